#include "app/keyboardorder.h"

#include <QApplication>
#include <QFocusFrame>
#include <QWidget>

#include <algorithm>

namespace KeyboardOrder {

namespace {

bool isStop(const QWidget *widget, const QWidget *window)
{
    return widget != window && widget->window() == window && !widget->focusProxy()
           && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(window)
           && !covered(widget, window);
}

int regionOf(const QWidget *widget, const QList<QWidget *> &regions)
{
    for (qsizetype r = 0; r < regions.size(); ++r) {
        if (regions[r] && (regions[r] == widget || regions[r]->isAncestorOf(widget)))
            return int(r);
    }
    return int(regions.size());
}

} // namespace

bool covered(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window && !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        const QObjectList &siblings = parent->children();
        const qsizetype at = siblings.indexOf(w);
        for (qsizetype i = at + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings[i]);
            if (above && !above->isWindow() && !qobject_cast<const QFocusFrame *>(above)
                && above->isVisibleTo(window) && above->geometry().contains(w->geometry()))
                return true;
        }
    }
    return false;
}

QList<QWidget *> stops(QWidget *window, const QList<QWidget *> &regions)
{
    QList<QWidget *> found;
    QWidget *w = window->nextInFocusChain();
    for (int guard = 0; w && w != window && guard < 100000; ++guard, w = w->nextInFocusChain()) {
        if (isStop(w, window))
            found.append(w);
    }
    std::stable_sort(found.begin(), found.end(), [&regions](const QWidget *a, const QWidget *b) {
        return regionOf(a, regions) < regionOf(b, regions);
    });
    return found;
}

bool step(QWidget *window, const QList<QWidget *> &regions, bool forward)
{
    const QList<QWidget *> all = stops(window, regions);
    if (all.isEmpty())
        return false;
    QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < all.size() && at < 0; ++i) {
        if (all[i] == focus || all[i]->isAncestorOf(focus))
            at = i;
    }
    qsizetype next = 0;
    if (at >= 0)
        next = (at + (forward ? 1 : all.size() - 1)) % all.size();
    else if (!forward)
        next = all.size() - 1;
    all[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace KeyboardOrder
