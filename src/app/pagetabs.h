#pragma once

#include <QTabWidget>

// The page control of the listening area. Pages whose tabs are hidden are out of the
// user's reach: the arrow keys and the wheel on the tab bar and Ctrl+Tab step over hidden
// and disabled tabs, as the mouse cannot reach them either. The program itself may still
// make any page current.
class PageTabs final : public QTabWidget
{
    Q_OBJECT

public:
    explicit PageTabs(QWidget *parent = nullptr);

    // The first tab from `from` in steps of `step` (1 or -1) that shows and is enabled,
    // going round past the ends when `wrap`; -1 when there is none.
    static int nextReachable(const QTabBar *bar, int from, int step, bool wrap);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
