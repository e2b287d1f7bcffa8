#pragma once

#include <QObject>
#include <QTimer>

#include <array>

class Clock;

// The sleep timer: set for a number of minutes, it fades the sound out over the last ten
// seconds and then says the time is up. It is never saved: every run starts with it off.
class SleepTimer final : public QObject
{
    Q_OBJECT

signals:
    // The volume 0..1 the sound should have: falling during the fade, 1 again when the
    // timer is turned off in the middle of it.
    void volumeChanged(double volume);
    // The time is up: the sound stops. The timer is off again.
    void expired();
    // The minutes set; 0: off.
    void minutesChanged(int minutes);

public:
    static constexpr std::array<int, 5> Choices{15, 30, 45, 60, 90};
    static constexpr qint64 FadeMs = 10'000;
    static constexpr int FadeStepMs = 200;

    explicit SleepTimer(const Clock &clock, QObject *parent = nullptr);

    // One of Choices, or anything else (0) for off; a new choice starts from now.
    void set(int minutes);
    int minutes() const { return m_minutes; }
    // Milliseconds left, or -1 when off.
    qint64 remainingMs() const;
    double volume() const { return m_volume; }
    bool waiting() const { return m_timer.isActive(); }
    // When the timer wakes next, in milliseconds from its last start; -1 when it does not.
    int wakeInMs() const { return m_timer.isActive() ? m_timer.interval() : -1; }
    // The timer's handler: the clock is read, and the fade, the end or the next wake-up follow.
    void SleepTimerTimer();

private:
    void setVolume(double volume);

    const Clock &m_clock;
    QTimer m_timer;
    int m_minutes = 0;
    qint64 m_endMs = 0;
    double m_volume = 1.0;
};
