#include "playback/onairwatch.h"

#include "platform/clock.h"
#include "platform/webpane.h"
#include "playback/onairtitle.h"

#include <QPointer>

OnAirWatch::OnAirWatch(WebPane &pane, const Clock &clock, std::function<bool(const QString &)> fromService,
                       QObject *parent)
    : QObject(parent)
    , m_pane(pane)
    , m_clock(clock)
    , m_fromService(std::move(fromService))
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &OnAirWatch::PollTimer);
}

void OnAirWatch::start()
{
    ++m_generation;
    m_silentSince = -1;
    setTitle(QString());
    setSounding(true);
    m_poll.start();
}

void OnAirWatch::stop()
{
    ++m_generation;
    m_poll.stop();
    m_silentSince = -1;
    setTitle(QString());
    setSounding(true);
}

void OnAirWatch::PollTimer()
{
    const QString address = m_pane.locationUrl();
    if (!m_fromService || !m_fromService(address)) {
        // Another site's page: nothing is read from it, and it is taken as playing.
        setTitle(QString());
        m_silentSince = -1;
        setSounding(true);
        return;
    }
    QPointer<OnAirWatch> self(this);
    m_pane.readPage(QLatin1String(TitleElement),
                    [self, generation = m_generation, address](const PageReading &reading) {
                        if (self && self->m_generation == generation && self->m_pane.locationUrl() == address)
                            self->Read(reading);
                    });
}

void OnAirWatch::Read(const PageReading &reading)
{
    if (!reading.read)
        return;
    setTitle(OnAirTitle::clean(reading.elementText));
    if (!reading.hasMedia || reading.sounding) {
        m_silentSince = -1;
        setSounding(true);
        return;
    }
    const qint64 now = m_clock.nowMs();
    if (m_silentSince < 0)
        m_silentSince = now;
    else if (now - m_silentSince >= GivenUpAfterMs)
        setSounding(false);
}

void OnAirWatch::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged(title);
}

void OnAirWatch::setSounding(bool sounding)
{
    if (sounding == m_sounding)
        return;
    m_sounding = sounding;
    emit soundingChanged(sounding);
}
