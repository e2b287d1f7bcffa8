#include "platform/valuelabel.h"

#include <QAccessibleWidget>
#include <QLabel>

namespace {

class AccessibleValueLabel final : public QAccessibleWidget
{
public:
    explicit AccessibleValueLabel(QLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString value = static_cast<QLabel *>(widget())->text();
        switch (t) {
        case QAccessible::Value:
            return value;
        case QAccessible::Name: {
            const QString name = widget()->accessibleName();
            if (value.isEmpty())
                return name;
            return name.isEmpty() ? value : name + QLatin1Char(' ') + value;
        }
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className != QLatin1String("ValueLabel") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleValueLabel(static_cast<QLabel *>(object));
}

} // namespace

ValueLabel::ValueLabel(QWidget *parent)
    : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFor);
        return true;
    }();
    Q_UNUSED(installed);
}
