#pragma once

// logind's manager on a private bus that stands in for the system bus: each Inhibit hands
// out the write end of a pipe; the test watches the read end to see when every copy of
// the lock is closed.
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>

class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    ~FakeLogind() override;

    // Points this process's system bus at its session bus and serves logind there; false
    // without a session bus.
    static bool useSessionBusAsSystemBus();
    bool serve();

    // "what|who|why|mode" of every Inhibit, in order.
    QStringList calls;
    // True once nobody holds the last lock handed out (and when none was).
    bool released() const;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode);

private:
    int m_readEnd = -1;
    bool m_serving = false;
};
