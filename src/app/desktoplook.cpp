#include "app/desktoplook.h"

#include "app/darkpalette.h"
#include "app/focusring.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion draws a field's border from the window colour, which on black gives a black field
// with a black border: the border is drawn again in a grey that shows.
class SintoniaStyle final : public QProxyStyle
{
public:
    SintoniaStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_FrameLineEdit || option->state.testFlag(State_HasFocus))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setPen(DesktopLook::fieldBorder());
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(option->rect.adjusted(0, 0, -1, -1), 2, 2);
        painter->restore();
    }
};

} // namespace

namespace DesktopLook {

void apply()
{
    if (qApp->findChild<FocusRing *>())
        return;
    QApplication::setStyle(new SintoniaStyle);
    QApplication::setPalette(darkPalette());
    new FocusRing(qApp);
}

} // namespace DesktopLook
