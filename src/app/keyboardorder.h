#pragma once

#include <QList>

class QWidget;

// Tab order by regions of a window: Tab takes the window's focus stops region by region,
// in the order the regions are given, and within a region in the order of the focus
// chain. A stop that no region holds comes after the regions. What cannot be seen is no
// stop: a hidden control, or one that lies under a later sibling (or under a later sibling
// of one of its parents) that covers it whole.
namespace KeyboardOrder {

QList<QWidget *> stops(QWidget *window, const QList<QWidget *> &regions);

// Gives the focus to the stop after (or before) the one that has it, round the window;
// false when the window has no stop.
bool step(QWidget *window, const QList<QWidget *> &regions, bool forward);

// Whether a later sibling of `widget`, or of one of its parents below `window`, covers it whole.
bool covered(const QWidget *widget, const QWidget *window);

} // namespace KeyboardOrder
