#include "app/pagetabs.h"

#include <QKeyEvent>
#include <QStyle>
#include <QTabBar>
#include <QWheelEvent>

namespace {

class PageTabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
            QTabBar::keyPressEvent(event);
            return;
        }
        const bool back = event->key() == (isRightToLeft() ? Qt::Key_Right : Qt::Key_Left);
        step(back ? -1 : 1);
    }

    // A notched wheel steps from tab to tab; a touch pad's pixel scrolling only scrolls
    // the bar, which QTabBar does.
    void wheelEvent(QWheelEvent *event) override
    {
        if (!style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, this)
            || event->device()->capabilities().testFlag(QInputDevice::Capability::PixelScroll)) {
            QTabBar::wheelEvent(event);
            return;
        }
        m_wheel += event->angleDelta();
        const int x = m_wheel.x() / QWheelEvent::DefaultDeltasPerStep;
        const int y = m_wheel.y() / QWheelEvent::DefaultDeltasPerStep;
        int offset = 0;
        if (x > 0 || y > 0)
            offset = -1;
        else if (x < 0 || y < 0)
            offset = 1;
        if (offset != 0)
            m_wheel = {};
        if (offset != 0 && step(offset)) {
            event->accept();
            return;
        }
        event->ignore();
    }

private:
    bool step(int offset)
    {
        const int next = PageTabs::nextReachable(this, currentIndex(), offset, false);
        if (next < 0)
            return false;
        setCurrentIndex(next);
        return true;
    }

    QPoint m_wheel;
};

} // namespace

PageTabs::PageTabs(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new PageTabBar(this));
}

int PageTabs::nextReachable(const QTabBar *bar, int from, int step, bool wrap)
{
    const int count = bar->count();
    int index = from;
    for (int passed = 0; passed < count; ++passed) {
        index += step;
        if (index < 0 || index >= count) {
            if (!wrap)
                return -1;
            index = (index + count) % count;
        }
        if (bar->isTabVisible(index) && bar->isTabEnabled(index))
            return index;
    }
    return -1;
}

// Ctrl+Tab and Ctrl+Shift+Tab go round the reachable pages.
void PageTabs::keyPressEvent(QKeyEvent *event)
{
    const bool cycle = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                       && event->modifiers().testFlag(Qt::ControlModifier);
    if (!cycle) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    const bool back = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
    const int next = nextReachable(tabBar(), currentIndex(), back ? -1 : 1, true);
    if (next >= 0 && next != currentIndex())
        setCurrentIndex(next);
}
