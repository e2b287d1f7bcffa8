// A relayed station that drops comes back by itself: the real program plays an imported
// station through the service's relay; the station closes every connection, refuses
// connections for a while and listens again on the same port. The tone is heard again
// within 5 s of its return, in the same player (the relay held its stream open), the page
// says it is reconnecting while the sound waits, and the desktop's media widget says
// Playing throughout.
#include "icecaststream.h"
#include "importedstation.h"
#include "soundmonitor.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <cmath>
#include <optional>

namespace {

constexpr double ToneHz = 660;
constexpr int ToneSeconds = 10;

// Where the station page's player is in its sound, in seconds; -1 without an answer.
double playerTime(QWidget *window)
{
    QWebEngineView *page = stationPage(window);
    const std::optional<QVariant> time =
        page ? evaluate(page, QStringLiteral("(function(){var a=document.getElementById('flusso');"
                                             "return a ? a.currentTime : -1;})()"))
             : std::nullopt;
    return time ? time->toDouble() : -1;
}

bool toneIn(const QByteArray &sound)
{
    return SoundMonitor::rms(sound) >= 0.05 && std::abs(SoundMonitor::frequency(sound) - ToneHz) < ToneHz * 0.02;
}

double secondsSince(std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - moment).count();
}

} // namespace

class TestE2eComeback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!SoundMonitor::available())
            QSKIP("needs the PulseAudio null sink of scripts/test-session.sh");
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs the private session bus of scripts/test-session.sh");
    }

    void stationThatDropsComesBackByItself()
    {
        // The player has a few seconds of sound ahead of it (Icecast's burst of 8 s and
        // what came while it started), so it may ride the drop out with no gap at all;
        // the tone must at the latest be back 5 s after the station's return.
        constexpr int refuseMs = 8000;
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, ToneSeconds);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        IcecastStream radio(mp3, ToneSeconds);
        radio.setTitles({"Artista - Canzone"}, 600);
        QVERIFY(radio.port() > 0);
        const QString name = QStringLiteral("Radio Prova Ritorno");
        ImportedService service;
        const QString failure = service.start(playlistOf(name, QStringLiteral("http://127.0.0.1:%1/live").arg(radio.port())),
                                              QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        MediaWidgetRig rig(QStringLiteral("comeback"));
        TFrm_Sintonia *w = rig.main();
        MprisProbe &probe = *rig.probe;
        QVERIFY(playNewStation(w, name));

        // The event loop runs while the page starts (recording holds it up).
        QTRY_VERIFY2_WITH_TIMEOUT(playerState(w).contains(QStringLiteral("paused=false")), qPrintable(playerState(w)), 30000);
        QElapsedTimer waited;
        waited.start();
        bool heard = false;
        while (!heard && waited.elapsed() < 20000)
            heard = toneIn(SoundMonitor::record(1000));
        QVERIFY2(heard, qPrintable(playerState(w)));
        QCOMPARE(probe.status(), QStringLiteral("Playing"));
        const double playedBefore = playerTime(w);

        const int before = radio.liveRequests();
        QVERIFY(radio.dropAndRefuse(refuseMs));
        const auto dropped = std::chrono::steady_clock::now();
        // Half seconds of sound from the drop until 15 s after the station's return (the
        // player's sound from before the drop has run out by then): the tone must be there
        // at the latest 5 s after the return, and from then on.
        constexpr double Within = 5.0;
        constexpr double Until = 15.0;
        QStringList statuses;
        QString whileSilent;
        double silentAt = -1;
        double backAfter = -1;  // the first tone heard from the return
        // A second without the tone (two half seconds running) later than Within. One half
        // second alone may hold the joint of the sound from before the drop and after the
        // return, a few milliseconds that bend the count of zero crossings; that is no loss.
        double lostAfter = -1;
        double missedAt = -1; // the half second without the tone just before, if any
        int reconnectedAfter = -1;
        while (secondsSince(dropped) < refuseMs / 1000.0 + Until + 5) {
            QTest::qWait(20);
            const double chunkStart = radio.listeningAgain() ? secondsSince(radio.listeningAgainAt()) : -1;
            const QByteArray sound = SoundMonitor::record(500);
            statuses << probe.status();
            if (SoundMonitor::rms(sound) < 0.01 && silentAt < 0) {
                silentAt = secondsSince(dropped);
                whileSilent = playerState(w);
            }
            if (chunkStart < 0)
                continue;
            if (reconnectedAfter < 0 && radio.liveRequests() > before)
                reconnectedAfter = int(chunkStart * 1000);
            const bool tone = toneIn(sound);
            if (tone && backAfter < 0)
                backAfter = chunkStart + 0.5;
            if (!tone && chunkStart >= Within && lostAfter < 0) {
                if (missedAt >= 0)
                    lostAfter = missedAt;
                missedAt = chunkStart;
            } else {
                missedAt = -1;
            }
            if (chunkStart >= Until)
                break;
        }
        QVERIFY(radio.listeningAgain());
        const double away = std::chrono::duration<double>(radio.listeningAgainAt() - dropped).count();
        const double playedAfter = playerTime(w);
        qInfo("station away %.1f s; silence from %.1f s after the drop; from the station's return: tone heard at "
              "%.1f s, relay back at %.1f s, tone lost at %.1f s; %d connections to it since; player at %.1f s before, "
              "%.1f s after; page while silent: %s",
              away, silentAt, backAfter, reconnectedAfter / 1000.0, lostAfter, radio.liveRequests() - before,
              playedBefore, playedAfter, qPrintable(whileSilent));
        QVERIFY2(backAfter >= 0 && backAfter <= Within,
                 qPrintable(QStringLiteral("tone back %1 s after the station's return; %2").arg(backAfter).arg(playerState(w))));
        QVERIFY2(lostAfter < 0, qPrintable(QStringLiteral("tone lost %1 s after the station's return").arg(lostAfter)));
        // The same player went on, on the relay's one new connection: its time ran on,
        // never from 0 again.
        QVERIFY2(playedAfter > playedBefore + refuseMs / 1000.0 + Until - 2,
                 qPrintable(QStringLiteral("%1 s, then %2 s").arg(playedBefore).arg(playedAfter)));
        QCOMPARE(radio.liveRequests() - before, 1);
        if (silentAt >= 0) // the page says why while the sound waits
            QVERIFY2(whileSilent.contains(QStringLiteral("note=Riconnessione in corso")), qPrintable(whileSilent));
        QCOMPARE(statuses.filter(QStringLiteral("Playing")).size(), statuses.size());
        QTRY_COMPARE_WITH_TIMEOUT(playerState(w).section(QStringLiteral(" note="), 1), QString(), 5000);
        QCOMPARE(probe.status(), QStringLiteral("Playing"));
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eComeback)
#include "test_e2e_comeback.moc"
