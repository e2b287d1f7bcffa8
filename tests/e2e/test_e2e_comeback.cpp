// A relayed station that drops comes back by itself: the real program plays an imported
// station through the service's relay; the station closes every connection, refuses
// connections for a while and listens again on the same port. The tone is heard again
// within 5 s of its return, in the same player (the relay held its stream open), the page
// says it is reconnecting while the sound waits, and the desktop's media widget says
// Playing throughout.
#include "enginerig.h"
#include "icecaststream.h"
#include "mprisprobe.h"
#include "platform/mprisnotice.h"
#include "playback/mediacontrol.h"
#include "playback/playback.h"
#include "service/cataloguecapture.h"
#include "soundmonitor.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <chrono>
#include <cmath>

namespace {

constexpr double ToneHz = 660;
constexpr int ToneSeconds = 10;

// A station service of its own over a directory that one station was imported into, on
// ports of its choice, allowed to reach `allowed` ("127.0.0.1:port"); the rigs made while
// it lives point at it.
class ImportedService
{
public:
    ~ImportedService()
    {
        if (m_service.state() != QProcess::NotRunning) {
            m_service.terminate();
            m_service.waitForFinished(10000);
        }
    }

    // An empty text when all went well.
    QString start(const QString &name, const QString &address, const QString &allowed)
    {
        const QString playlist = m_work.filePath(QStringLiteral("stations.m3u"));
        QFile file(playlist);
        const QByteArray m3u = QStringLiteral("#EXTM3U\r\n#EXTINF:-1,%1\r\n%2\r\n").arg(name, address).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(m3u) != m3u.size())
            return QStringLiteral("cannot write the playlist");
        file.close();
        const QString db = m_work.filePath(QStringLiteral("directory.sqlite"));
        QProcess import;
        import.start(QStringLiteral(STATION_SERVICE_PATH), {QStringLiteral("--db"), db, QStringLiteral("--import"), playlist});
        if (!import.waitForFinished(30000))
            return QStringLiteral("the import did not end");
        const QByteArray report = import.readAllStandardOutput();
        if (import.exitCode() != 0 || !report.contains("1 added, 0 updated, 0 unchanged, 0 refused"))
            return QStringLiteral("import: ") + QString::fromUtf8(report);

        const QString ready = m_work.filePath(QStringLiteral("ready"));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_service.start(QStringLiteral(STATION_SERVICE_PATH),
                        {QStringLiteral("--db"), db, QStringLiteral("--mirror-ports"), QStringLiteral("0,0,0,0,0,0"),
                         QStringLiteral("--site-ports"), QStringLiteral("0,0,0,0"), QStringLiteral("--ready-file"), ready,
                         QStringLiteral("--exit-with-parent"), QStringLiteral("--directory-source"), QStringLiteral("none"),
                         QStringLiteral("--allow-fetch"), allowed});
        if (!m_service.waitForStarted(10000) || !QTest::qWaitFor([&] { return QFile::exists(ready); }, 15000))
            return QStringLiteral("the service did not start");
        QFile readyFile(ready);
        if (!readyFile.open(QIODevice::ReadOnly))
            return QStringLiteral("no ready file");
        const QStringList hosts =
            QString::fromLatin1(readyFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (hosts.size() != 10)
            return QStringLiteral("ready file: ") + hosts.join(QLatin1Char(' '));
        QStringList mirrorPorts, sitePorts;
        for (int i = 0; i < 10; ++i)
            (i < 6 ? mirrorPorts : sitePorts).append(hosts[i].section(QLatin1Char(':'), -1));
        qputenv("SINTONIA_TEST_MIRROR_PORTS", mirrorPorts.join(QLatin1Char(',')).toLatin1());
        qputenv("SINTONIA_TEST_SITE_PORTS", sitePorts.join(QLatin1Char(',')).toLatin1());
        return {};
    }

private:
    QTemporaryDir m_work;
    QProcess m_service;
};

// The only station is new: the user opens the "New" tab and clicks its row; true once the
// program says it plays.
bool playNewStation(TFrm_Sintonia *w, const QString &name)
{
    if (!QTest::qWaitFor([&] { return w->catalogue().store().List3[1].Name == name; }, 30000))
        return false;
    auto *lists = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QWidget *newTab = w->findChild<QWidget *>(QStringLiteral("TabSheet5"));
    QWidget *row = w->findChild<QWidget *>(QStringLiteral("Lbl_3_1"));
    if (!lists || !newTab || !row)
        return false;
    lists->setCurrentWidget(newTab);
    if (!QTest::qWaitFor([&] { return row->isVisible(); }, 10000))
        return false;
    QTest::mouseClick(row, Qt::LeftButton);
    const QString hint = QStringLiteral("Stai ascoltando: \"%1\"").arg(name);
    return QTest::qWaitFor([&] { return w->playback().hint() == hint; }, 30000);
}

// The station page's player and its message to the user.
QString playerState(QWidget *window)
{
    for (QWebEngineView *view : window->findChildren<QWebEngineView *>()) {
        if (!view->url().toString().contains(QStringLiteral("mostraRadio")))
            continue;
        QString state = QStringLiteral("no answer");
        bool answered = false;
        view->page()->runJavaScript(
            QStringLiteral("(function(){var a=document.getElementById('flusso');"
                           "var n=document.getElementById('avviso');"
                           "return a ? 'src=' + a.src + ' error=' + (a.error ? a.error.code : 0)"
                           " + ' ready=' + a.readyState + ' paused=' + a.paused"
                           " + ' note=' + (n && !n.hidden ? n.textContent : '')"
                           " : 'no player: ' + document.body.innerText;})()"),
            [&](const QVariant &result) {
                state = result.toString();
                answered = true;
            });
        if (!QTest::qWaitFor([&] { return answered; }, 5000))
            state = QStringLiteral("no answer");
        return state;
    }
    return QStringLiteral("no player page");
}

// Where the station page's player is in its sound, in seconds; -1 without an answer.
double playerTime(QWidget *window)
{
    for (QWebEngineView *view : window->findChildren<QWebEngineView *>()) {
        if (!view->url().toString().contains(QStringLiteral("mostraRadio")))
            continue;
        double time = -1;
        bool answered = false;
        view->page()->runJavaScript(QStringLiteral("(function(){var a=document.getElementById('flusso');"
                                                   "return a ? a.currentTime : -1;})()"),
                                    [&](const QVariant &result) {
                                        time = result.toDouble();
                                        answered = true;
                                    });
        return QTest::qWaitFor([&] { return answered; }, 5000) ? time : -1;
    }
    return -1;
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
        const QString failure = service.start(name, QStringLiteral("http://127.0.0.1:%1/live").arg(radio.port()),
                                              QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString player = QStringLiteral("org.mpris.MediaPlayer2.sintonia.comeback%1").arg(QCoreApplication::applicationPid());
        MprisNotice remote(player);
        EngineRig rig(1, &remote);
        TFrm_Sintonia *w = rig.main();
        w->media().setRemote(&remote);
        MprisProbe probe(player);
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
        double lostAfter = -1;  // a half second without the tone later than Within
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
            if (!tone && chunkStart >= Within && lostAfter < 0)
                lostAfter = chunkStart;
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
