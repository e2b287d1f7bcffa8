#include "platform/screenreader.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusArgument>

namespace ScreenReader {

bool activeIn(const QVariantMap &status)
{
    // IsEnabled alone says only that some assistive tool may listen (an on-screen keyboard,
    // a magnifier); the pages' accessibility tree costs every page, so it waits for a reader.
    const QVariant value = status.value(QStringLiteral("ScreenReaderEnabled"));
    return value.metaType().id() == QMetaType::Bool && value.toBool();
}

bool active(const QDBusConnection &bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("GetAll"));
    ask << QStringLiteral("org.a11y.Status");
    // A desktop without the accessibility bus running has no screen reader either.
    ask.setAutoStartService(false);
    const QDBusMessage reply = bus.call(ask, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return false;
    const QVariant answer = reply.arguments().constFirst();
    if (answer.metaType() != QMetaType::fromType<QDBusArgument>())
        return false;
    const QDBusArgument argument = answer.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a{sv}"))
        return false;
    QVariantMap status;
    argument >> status;
    return activeIn(status);
}

} // namespace ScreenReader
