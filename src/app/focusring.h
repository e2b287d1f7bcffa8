#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

// A ring drawn round whatever has the keyboard focus, in every window of the program, so
// that each focus stop shows it the same way: links and pictures, web panes, tab bars and
// buttons alike. The ring lies inside the focused control, on top of it: a light band that
// stands out from the dark surroundings and a dark line within it that stands out from a
// light page.
class FocusRing final : public QObject
{
    Q_OBJECT

public:
    static QColor outerColour() { return QColor(0x9e, 0xcb, 0xff); }
    static QColor innerColour() { return QColor(Qt::black); }
    static constexpr int OuterWidth = 2;

    // Follows the application's focus from now on.
    explicit FocusRing(QObject *parent = nullptr);

    // The control the ring surrounds when `focus` has the focus: `focus` itself, or the
    // composite that hands its focus down to it and fills the same place (a web pane and
    // its view), never a window.
    static QWidget *ringTarget(QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *focus);

    QPointer<QWidget> m_ring;
    QPointer<QWidget> m_target;
};
