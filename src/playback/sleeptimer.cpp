#include "playback/sleeptimer.h"

#include "platform/clock.h"

#include <algorithm>

SleepTimer::SleepTimer(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SleepTimer::SleepTimerTimer);
}

void SleepTimer::set(int minutes)
{
    if (std::find(Choices.cbegin(), Choices.cend(), minutes) == Choices.cend())
        minutes = 0;
    m_minutes = minutes;
    m_timer.stop();
    setVolume(1.0);
    if (minutes != 0) {
        m_endMs = m_clock.nowMs() + qint64(minutes) * 60'000;
        SleepTimerTimer();
    }
    emit minutesChanged(minutes);
}

qint64 SleepTimer::remainingMs() const
{
    return m_minutes == 0 ? -1 : std::max<qint64>(0, m_endMs - m_clock.nowMs());
}

void SleepTimer::SleepTimerTimer()
{
    if (m_minutes == 0)
        return;
    const qint64 remaining = m_endMs - m_clock.nowMs();
    if (remaining <= 0) {
        m_minutes = 0;
        m_timer.stop();
        setVolume(0.0);
        emit expired();
        m_volume = 1.0; // what plays next plays at its own volume
        emit minutesChanged(0);
        return;
    }
    if (remaining <= FadeMs) {
        setVolume(double(remaining) / double(FadeMs));
        m_timer.start(int(std::min<qint64>(FadeStepMs, remaining)));
        return;
    }
    m_timer.start(int(remaining - FadeMs));
}

void SleepTimer::setVolume(double volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    emit volumeChanged(volume);
}
