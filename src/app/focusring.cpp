#include "app/focusring.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QPainter>

namespace {

// A focus frame is no control of its own: assistive tools leave it out of the window's
// tree, and its parent is not told of it as a new child.
class Ring final : public QFocusFrame
{
public:
    using QFocusFrame::QFocusFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(FocusRing::outerColour(), FocusRing::OuterWidth, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
        painter.drawRect(outer);
        painter.setPen(QPen(FocusRing::innerColour(), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
};

QWidget *deepestProxy(QWidget *widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

} // namespace

FocusRing::FocusRing(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

QWidget *FocusRing::ringTarget(QWidget *focus)
{
    if (!focus || focus->isWindow())
        return nullptr;
    QWidget *target = focus;
    for (QWidget *up = target->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (deepestProxy(up) != focus || up->size() != target->size())
            break;
        target = up;
    }
    return target;
}

void FocusRing::follow(QWidget *focus)
{
    QWidget *target = ringTarget(focus);
    if (m_target && m_target != target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (!target) {
        if (m_ring)
            m_ring->hide();
        return;
    }
    if (!m_ring)
        m_ring = new Ring(target);
    else if (m_ring->parentWidget() != target)
        m_ring->setParent(target);
    target->installEventFilter(this);
    m_ring->setGeometry(target->rect());
    m_ring->raise();
    m_ring->show();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target && m_ring && m_ring->parentWidget() == m_target) {
        if (event->type() == QEvent::Resize)
            m_ring->setGeometry(m_target->rect());
        else if (event->type() == QEvent::ChildAdded)
            m_ring->raise(); // a control made later inside the target stays under the ring
    }
    return QObject::eventFilter(watched, event);
}
