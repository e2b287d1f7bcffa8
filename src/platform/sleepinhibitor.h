#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

// Keeps the machine from sleeping while something must not be cut short (a recording, a
// station that plays): logind's inhibitor on the system bus, asked for without waiting.
// Without logind, nothing happens.
class SleepInhibitor final : public QObject
{
    Q_OBJECT

signals:
    // logind has granted the inhibitor.
    void held();

public:
    // `what`: what logind is asked to hold off, "sleep" or "idle:sleep".
    explicit SleepInhibitor(QObject *parent = nullptr) : SleepInhibitor(QStringLiteral("sleep"), parent) {}
    SleepInhibitor(QString what, QObject *parent) : QObject(parent), m_what(std::move(what)) {}

    void setHeld(bool on, const QString &why = {});
    bool isHeld() const { return m_lock.isValid(); }

private:
    QString m_what;
    QDBusUnixFileDescriptor m_lock; // sleep is blocked while it is open
    bool m_wanted = false;
    quint64 m_request = 0;
};
