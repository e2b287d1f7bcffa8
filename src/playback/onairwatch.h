#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Clock;
class WebPane;
struct PageReading;

// Reads the song on air from the station's player page in the listening pane, every two
// seconds while a station plays: the text of the page's element "titolo-in-onda", asked
// only of pages of the station service's own mirrors. It also tells when the page's
// sound has stopped for good: the page holds audio and none of it has played for a minute
// (a page that reconnects tries again well within that).
class OnAirWatch final : public QObject
{
    Q_OBJECT

signals:
    // The song changed; empty: none known.
    void titleChanged(const QString &title);
    // The page's sound was given up, or came back.
    void soundingChanged(bool sounding);

public:
    static constexpr int PollMs = 2000;
    static constexpr qint64 GivenUpAfterMs = 60'000;
    static constexpr char TitleElement[] = "titolo-in-onda";

    // `fromService`: whether a page address is one of the service's own.
    OnAirWatch(WebPane &pane, const Clock &clock, std::function<bool(const QString &)> fromService,
               QObject *parent = nullptr);

    // A station went into the pane: no song is known until one is read.
    void start();
    // Nothing plays any more.
    void stop();
    // The timer's handler: asks the page.
    void PollTimer();

    QString title() const { return m_title; }
    bool sounding() const { return m_sounding; }
    bool polling() const { return m_poll.isActive(); }

private:
    void Read(const PageReading &reading);
    void setTitle(const QString &title);
    void setSounding(bool sounding);

    WebPane &m_pane;
    const Clock &m_clock;
    std::function<bool(const QString &)> m_fromService;
    QTimer m_poll;
    QString m_title;
    bool m_sounding = true;
    qint64 m_silentSince = -1;
    quint64 m_generation = 0; // a reading of an earlier play, or of another page, is dropped
};
