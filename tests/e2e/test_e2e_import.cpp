// Stations imported from a playlist play their real streams: the service imports a
// playlist whose station is an Icecast-like stream that the test serves, the client lists
// it among the new stations, and a click on its row plays it. An MP3 stream behind a PLS
// playlist is heard on the sink; an Ogg Vorbis stream, which this engine cannot play,
// gets a message on its page.
#include "enginerig.h"
#include "icecaststream.h"
#include "scriptedhttp.h"
#include "mprisprobe.h"
#include "platform/mprisnotice.h"
#include "playback/mediacontrol.h"
#include "playback/playback.h"
#include "service/cataloguecapture.h"
#include "soundmonitor.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double ToneHz = 660;
constexpr int ToneSeconds = 10;

QString servicePath() { return QStringLiteral(STATION_SERVICE_PATH); }

// A station service of its own over a directory that one playlist was imported into,
// on ports of its choice; the rigs made while it lives point at it.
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

    // Imports the M3U text, starts the service; an empty text when all went well.
    // `playlistHost` ("127.0.0.1:port") serves the station's playlist: the service
    // reads playlists on loopback only where it is told to.
    QString start(const QByteArray &m3u, const QString &playlistHost = {})
    {
        const QString playlist = m_work.filePath(QStringLiteral("stations.m3u"));
        QFile file(playlist);
        if (!file.open(QIODevice::WriteOnly) || file.write(m3u) != m3u.size())
            return QStringLiteral("cannot write the playlist");
        file.close();
        const QString db = m_work.filePath(QStringLiteral("directory.sqlite"));
        QProcess import;
        import.start(servicePath(), {QStringLiteral("--db"), db, QStringLiteral("--import"), playlist});
        if (!import.waitForFinished(30000))
            return QStringLiteral("the import did not end");
        const QByteArray report = import.readAllStandardOutput();
        if (import.exitCode() != 0 || !report.contains("1 added, 0 updated, 0 unchanged, 0 refused"))
            return QStringLiteral("import: ") + QString::fromUtf8(report);

        const QString ready = m_work.filePath(QStringLiteral("ready"));
        m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--db"), db, QStringLiteral("--mirror-ports"),
                              QStringLiteral("0,0,0,0,0,0"), QStringLiteral("--site-ports"),
                              QStringLiteral("0,0,0,0"), QStringLiteral("--ready-file"), ready,
                              QStringLiteral("--exit-with-parent"), QStringLiteral("--directory-source"),
                              QStringLiteral("none")};
        if (!playlistHost.isEmpty())
            arguments << QStringLiteral("--allow-fetch") << playlistHost;
        m_service.start(servicePath(), arguments);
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

QByteArray playlistOf(const QString &name, const QString &address)
{
    return QStringLiteral("#EXTM3U\r\n#EXTINF:-1,%1\r\n%2\r\n").arg(name, address).toUtf8();
}

// The only station is new and never played: the new-stations list has it in slot 1. The
// user opens the "New" tab and clicks the row; true once the program says it plays.
bool playNewStation(TFrm_Sintonia *w, const QString &name)
{
    if (!EngineRig::waitInLoop([&] { return w->catalogue().store().List3[1].Name == name; }, 30000))
        return false;
    auto *lists = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QWidget *newTab = w->findChild<QWidget *>(QStringLiteral("TabSheet5"));
    QWidget *row = w->findChild<QWidget *>(QStringLiteral("Lbl_3_1"));
    if (!lists || !newTab || !row)
        return false;
    lists->setCurrentWidget(newTab);
    if (!EngineRig::waitInLoop([&] { return row->isVisible(); }, 10000))
        return false;
    QTest::mouseClick(row, Qt::LeftButton);
    const QString hint = QStringLiteral("Stai ascoltando: \"%1\"").arg(name);
    return EngineRig::waitInLoop([&] { return w->playback().hint() == hint; }, 30000);
}

// The player's state on the station page: its error code, readiness, and the page's
// message to the user.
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
                           " + ' ready=' + a.readyState + ' network=' + a.networkState + ' paused=' + a.paused"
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

// An MP3 cut into `parts` pieces of about the same size, each cut at the start of a frame
// (a frame header with the first frame's version, layer and sample rate), so that the
// pieces played one after the other are the whole sound without a seam.
QList<QByteArray> splitAtFrames(const QByteArray &mp3, int parts)
{
    auto isHeaderAt = [&mp3](qsizetype i, char second, char rate) {
        return i + 2 < mp3.size() && mp3[i] == char(0xFF) && mp3[i + 1] == second
            && (mp3[i + 2] & 0x0C) == rate;
    };
    qsizetype first = 0;
    while (first + 2 < mp3.size() && !(mp3[first] == char(0xFF) && (mp3[first + 1] & 0xE0) == 0xE0))
        ++first;
    if (first + 2 >= mp3.size())
        return {mp3};
    const char second = mp3[first + 1];
    const char rate = char(mp3[first + 2] & 0x0C);
    QList<QByteArray> pieces;
    qsizetype start = first;
    for (int n = 1; n < parts; ++n) {
        qsizetype cut = first + (mp3.size() - first) * n / parts;
        while (cut < mp3.size() && !isHeaderAt(cut, second, rate))
            ++cut;
        pieces.append(mp3.mid(start, cut - start));
        start = cut;
    }
    pieces.append(mp3.mid(start));
    return pieces;
}

} // namespace

class TestE2eImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!SoundMonitor::available())
            QSKIP("needs the PulseAudio null sink of scripts/test-session.sh");
    }

    void importedStationPlaysItsStream()
    {
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, ToneSeconds);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        IcecastStream radio(mp3, ToneSeconds);
        QVERIFY(radio.port() > 0);

        // The station's address is itself a playlist, which names the stream.
        const QString name = QStringLiteral("Radio Prova Import");
        ImportedService service;
        const QString failure =
            service.start(playlistOf(name, QStringLiteral("http://127.0.0.1:%1/listen.pls").arg(radio.port())),
                          QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        EngineRig rig(1);
        TFrm_Sintonia *w = rig.main();
        QVERIFY(playNewStation(w, name));

        // The page's player starts on the stream (the event loop runs meanwhile: recording
        // below holds it up).
        QTRY_VERIFY2_WITH_TIMEOUT(playerState(w).contains(QStringLiteral("paused=false")),
                                  qPrintable(QStringLiteral("%1; %2 bytes sent").arg(playerState(w)).arg(radio.bytesSent())),
                                  20000);

        // The stream's own tone reaches the sink (the service's tone for this id would be
        // 220 Hz).
        double level = 0;
        QElapsedTimer waited;
        waited.start();
        while (level < 0.05 && waited.elapsed() < 20000)
            level = SoundMonitor::rms(SoundMonitor::record(1500));
        QVERIFY2(level >= 0.05, qPrintable(QStringLiteral("RMS %1 after %2 requests of the stream, %3 bytes sent; %4")
                                               .arg(level)
                                               .arg(radio.liveRequests())
                                               .arg(radio.bytesSent())
                                               .arg(playerState(w))));
        const QByteArray sound = SoundMonitor::record(1000);
        const double hz = SoundMonitor::frequency(sound);
        QVERIFY2(std::abs(hz - ToneHz) < ToneHz * 0.02,
                 qPrintable(QStringLiteral("%1 Hz, expected %2").arg(hz).arg(ToneHz)));
    }

    // The station's stream is relayed by the service, which reads its ICY titles; the song
    // on air reaches the desktop's media widget, the station's name as the artist.
    void songOnAirReachesTheMediaWidget()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs the private session bus of scripts/test-session.sh");
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, ToneSeconds);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        IcecastStream radio(mp3, ToneSeconds);
        const std::vector<std::string> songs{"Primo Artista - Prima Canzone", "Secondo Artista - Seconda Canzone"};
        radio.setTitles(songs, 4);
        QVERIFY(radio.port() > 0);
        const QString name = QStringLiteral("Radio Prova Titoli");
        ImportedService service;
        const QString failure = service.start(playlistOf(name, QStringLiteral("http://127.0.0.1:%1/live").arg(radio.port())),
                                              QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString player = QStringLiteral("org.mpris.MediaPlayer2.sintonia.import%1").arg(QCoreApplication::applicationPid());
        MprisNotice remote(player);
        EngineRig rig(1, &remote);
        TFrm_Sintonia *w = rig.main();
        w->media().setRemote(&remote);
        MprisProbe probe(player);
        QVERIFY(playNewStation(w, name));

        const auto title = [&probe] { return probe.metadata().value(QStringLiteral("xesam:title")).toString(); };
        const QStringList expected{QString::fromStdString(songs[0]), QString::fromStdString(songs[1])};
        QTRY_VERIFY2_WITH_TIMEOUT(expected.contains(title()),
                                  qPrintable(QStringLiteral("title \"%1\"; %2").arg(title(), playerState(w))), 30000);
        QCOMPARE(probe.metadata().value(QStringLiteral("xesam:artist")).toStringList(), QStringList{name});
        // The next song follows.
        const QString first = title();
        QTRY_VERIFY_WITH_TIMEOUT(title() != first && expected.contains(title()), 20000);
        // One connection to the station: the relay's; and the tone, without the titles
        // between its bytes, is heard.
        QCOMPARE(radio.liveRequests(), 1);
        QCOMPARE(probe.status(), QStringLiteral("Playing"));
        double hz = 0;
        QElapsedTimer waited;
        waited.start();
        while (std::abs(hz - ToneHz) >= ToneHz * 0.02 && waited.elapsed() < 20000)
            hz = SoundMonitor::frequency(SoundMonitor::record(1000));
        QVERIFY2(std::abs(hz - ToneHz) < ToneHz * 0.02, qPrintable(QStringLiteral("%1 Hz, expected %2").arg(hz).arg(ToneHz)));
    }

    void hlsStationPlaysThroughThePlayerScript()
    {
        if (!QFileInfo::exists(QFileInfo(servicePath()).absolutePath() + QStringLiteral("/web/hls.light.min.js")))
            QSKIP("the build could not fetch hls.js (no network at configure time)");
        // A live stream cut in segments (HLS): a playlist of ten 2-second MP3 segments of the
        // tone, served to pages of any origin as HLS servers do.
        ScriptedHttp hls;
        QVERIFY(hls.listen());
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, 20);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n";
        const QList<QByteArray> segments = splitAtFrames(mp3, 10);
        for (int n = 0; n < int(segments.size()); ++n) {
            hls.serve(QStringLiteral("/hls/%1.mp3").arg(n), "audio/mpeg", segments[n]);
            playlist += "#EXTINF:2.0,\n" + QByteArray::number(n) + ".mp3\n";
        }
        playlist += "#EXT-X-ENDLIST\n";
        hls.serve(QStringLiteral("/hls/index.m3u8"), "application/vnd.apple.mpegurl", playlist);

        // The service reads the playlist when the page is asked for; the page's player asks
        // for it next.
        QElapsedTimer since;
        since.start();
        QList<qint64> playlistAsked;
        connect(&hls, &ScriptedHttp::requested, this, [&](const QString &path) {
            if (path == QLatin1String("/hls/index.m3u8"))
                playlistAsked << since.elapsed();
        });

        const QString name = QStringLiteral("Radio Segmenti");
        ImportedService service;
        const QString failure = service.start(playlistOf(name, hls.address(QStringLiteral("/hls/index.m3u8"))),
                                              QStringLiteral("127.0.0.1:%1").arg(hls.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        EngineRig rig(1);
        TFrm_Sintonia *w = rig.main();
        QVERIFY(playNewStation(w, name));
        // A user waits no more than a moment for the player to start: from the page's
        // request to the player's own request for the playlist, well under 3 s.
        QVERIFY2(EngineRig::waitInLoop([&] { return playlistAsked.size() >= 2; }, 10000),
                 qPrintable(QStringLiteral("the playlist was asked for %1 times").arg(playlistAsked.size())));
        QVERIFY2(playlistAsked[1] - playlistAsked[0] < 3000,
                 qPrintable(QStringLiteral("the player asked for the playlist %1 ms after the page")
                                .arg(playlistAsked[1] - playlistAsked[0])));
        QTRY_VERIFY2_WITH_TIMEOUT(playerState(w).contains(QStringLiteral("paused=false")), qPrintable(playerState(w)),
                                  20000);
        double level = 0;
        QElapsedTimer waited;
        waited.start();
        while (level < 0.05 && waited.elapsed() < 20000) {
            QTest::qWait(200); // the segments are served from this thread
            level = SoundMonitor::rms(SoundMonitor::record(1000));
        }
        QVERIFY2(level >= 0.05, qPrintable(QStringLiteral("RMS %1, %2 segment requests; %3")
                                               .arg(level)
                                               .arg(hls.requestsFor(QStringLiteral("/hls/0.mp3")))
                                               .arg(playerState(w))));
        const double hz = SoundMonitor::frequency(SoundMonitor::record(1000));
        QVERIFY2(std::abs(hz - ToneHz) < ToneHz * 0.02,
                 qPrintable(QStringLiteral("%1 Hz, expected %2").arg(hz).arg(ToneHz)));
    }

    // An HLS stream whose segments carry ID3 tags with the song (as packed audio does: a tag
    // before the sound of each segment). The page reads them from hls.js and shows each
    // song when its segment plays, not when it is loaded: the player loads the whole
    // stream at once, yet the second song comes only after the first.
    void hlsSongOnAirReachesTheMediaWidget()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs the private session bus of scripts/test-session.sh");
        if (!QFileInfo::exists(QFileInfo(servicePath()).absolutePath() + QStringLiteral("/web/hls.light.min.js")))
            QSKIP("the build could not fetch hls.js (no network at configure time)");
        const auto bytes = [](std::initializer_list<int> values) {
            QByteArray out;
            for (const int v : values)
                out += char(v & 0xFF);
            return out;
        };
        const auto syncsafe = [&](qsizetype n) { return bytes({int(n >> 21) & 0x7F, int(n >> 14) & 0x7F, int(n >> 7) & 0x7F, int(n) & 0x7F}); };
        const auto plain = [&](qsizetype n) { return bytes({int(n >> 24), int(n >> 16), int(n >> 8), int(n)}); };
        // ID3v2.4 in UTF-8, and ID3v2.3 in UTF-16 with its byte order mark.
        const auto tag24 = [&](const QString &artist, const QString &title) {
            QByteArray frames;
            for (const auto &[id, text] : {std::pair{"TPE1", artist}, std::pair{"TIT2", title}}) {
                const QByteArray data = '\x03' + text.toUtf8();
                frames += id + syncsafe(data.size()) + QByteArray(2, '\0') + data;
            }
            return "ID3\x04" + QByteArray(2, '\0') + syncsafe(frames.size()) + frames;
        };
        const auto tag23 = [&](const QString &artist, const QString &title) {
            QByteArray frames;
            for (const auto &[id, text] : {std::pair{"TPE1", artist}, std::pair{"TIT2", title}}) {
                QByteArray data("\x01\xFF\xFE", 3);
                for (const QChar c : text)
                    data += bytes({c.unicode(), c.unicode() >> 8});
                frames += id + plain(data.size()) + QByteArray(2, '\0') + data;
            }
            return "ID3\x03" + QByteArray(2, '\0') + syncsafe(frames.size()) + frames;
        };
        const QString first = QStringLiteral("Primo Artista - Prima Canzone \u00e8 \u201cvera\u201d");
        const QString second = QStringLiteral("Secondo Artista - Seconda Canzone");

        // Ten 2-second segments of the tone: the first four with the first song, the others
        // with the second.
        ScriptedHttp hls;
        QVERIFY(hls.listen());
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, 20);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n";
        const QList<QByteArray> segments = splitAtFrames(mp3, 10);
        for (int n = 0; n < int(segments.size()); ++n) {
            const QByteArray tag = n < 4 ? tag24(first.section(QStringLiteral(" - "), 0, 0), first.section(QStringLiteral(" - "), 1))
                                         : tag23(second.section(QStringLiteral(" - "), 0, 0), second.section(QStringLiteral(" - "), 1));
            hls.serve(QStringLiteral("/hls/%1.mp3").arg(n), "audio/mpeg", tag + segments[n]);
            playlist += "#EXTINF:2.0,\n" + QByteArray::number(n) + ".mp3\n";
        }
        playlist += "#EXT-X-ENDLIST\n";
        hls.serve(QStringLiteral("/hls/index.m3u8"), "application/vnd.apple.mpegurl", playlist);

        const QString name = QStringLiteral("Radio Segmenti Titoli");
        ImportedService service;
        const QString failure = service.start(playlistOf(name, hls.address(QStringLiteral("/hls/index.m3u8"))),
                                              QStringLiteral("127.0.0.1:%1").arg(hls.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QString player = QStringLiteral("org.mpris.MediaPlayer2.sintonia.hls%1").arg(QCoreApplication::applicationPid());
        MprisNotice remote(player);
        EngineRig rig(1, &remote);
        TFrm_Sintonia *w = rig.main();
        w->media().setRemote(&remote);
        MprisProbe probe(player);
        QVERIFY(playNewStation(w, name));

        const auto title = [&probe] { return probe.metadata().value(QStringLiteral("xesam:title")).toString(); };
        // The station's name stands in until a song is known; the first one known is the first.
        QTRY_VERIFY2_WITH_TIMEOUT(!title().isEmpty() && title() != name,
                                  qPrintable(QStringLiteral("title \"%1\"; %2").arg(title(), playerState(w))), 30000);
        QCOMPARE(title(), first);
        QCOMPARE(probe.metadata().value(QStringLiteral("xesam:artist")).toStringList(), QStringList{name});
        QVERIFY2(hls.requestsFor(QStringLiteral("/hls/9.mp3")) > 0, "the player was expected to load ahead");
        QTRY_COMPARE_WITH_TIMEOUT(title(), second, 20000);

        // The page lists both, the newest first, each with its copy button.
        QString list;
        for (QWebEngineView *view : w->findChildren<QWebEngineView *>()) {
            if (!view->url().toString().contains(QStringLiteral("mostraRadio")))
                continue;
            bool answered = false;
            view->page()->runJavaScript(
                QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#titoli-recenti li'), function (li) {"
                               "  return li.querySelector('.titolo').textContent + '|' + li.querySelector('button').textContent;"
                               "}).join('\\n')"),
                [&](const QVariant &result) {
                    list = result.toString();
                    answered = true;
                });
            QVERIFY(QTest::qWaitFor([&] { return answered; }, 5000));
        }
        QCOMPARE(list, second + QStringLiteral("|Copia\n") + first + QStringLiteral("|Copia"));
    }

    void unplayableStreamGetsAMessage()
    {
        const QByteArray vorbis = IcecastStream::encodeVorbisTone(ToneHz, ToneSeconds);
        QVERIFY2(vorbis.size() > 1000, "libsndfile cannot encode Ogg Vorbis here");
        IcecastStream radio(vorbis, ToneSeconds, "audio/ogg");
        QVERIFY(radio.port() > 0);

        const QString name = QStringLiteral("Radio Vorbis");
        ImportedService service;
        // The service relays the stream: it is told it may reach the station on loopback.
        const QString failure = service.start(playlistOf(name, QStringLiteral("http://127.0.0.1:%1/live").arg(radio.port())),
                                              QStringLiteral("127.0.0.1:%1").arg(radio.port()));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        EngineRig rig(1);
        TFrm_Sintonia *w = rig.main();
        QVERIFY(playNewStation(w, name));
        QTRY_VERIFY2_WITH_TIMEOUT(playerState(w).contains(QStringLiteral("Ogg Vorbis")), qPrintable(playerState(w)),
                                  20000);
        QVERIFY(radio.liveRequests() >= 1);
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eImport)
#include "test_e2e_import.moc"
