#include "fakelogind.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString Connection = QStringLiteral("fake-logind");
const QString Service = QStringLiteral("org.freedesktop.login1");
} // namespace

FakeLogind::~FakeLogind()
{
    if (m_serving) {
        QDBusConnection bus(Connection);
        bus.unregisterService(Service);
        bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        QDBusConnection::disconnectFromBus(Connection);
    }
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}

bool FakeLogind::useSessionBusAsSystemBus()
{
    const QByteArray session = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session.isEmpty())
        return false;
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", session);
    return true;
}

bool FakeLogind::serve()
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, Connection);
    m_serving = bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots)
        && bus.registerService(Service);
    return m_serving;
}

bool FakeLogind::released() const
{
    if (m_readEnd < 0)
        return true;
    char byte;
    return ::read(m_readEnd, &byte, 1) == 0;
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(const QString &what, const QString &who, const QString &why,
                                            const QString &mode)
{
    calls << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    if (m_readEnd >= 0)
        ::close(m_readEnd);
    m_readEnd = ends[0];
    ::fcntl(m_readEnd, F_SETFL, O_NONBLOCK);
    QDBusUnixFileDescriptor lock(ends[1]); // keeps a copy of its own
    ::close(ends[1]);
    return lock;
}
