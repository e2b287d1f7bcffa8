#include "platform/returnpressesbutton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

class ReturnPressesButton final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!isReturn || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->isEnabled())
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void pressButtonsOnReturn(QWidget *window)
{
    auto *filter = new ReturnPressesButton(window);
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        button->installEventFilter(filter);
}
