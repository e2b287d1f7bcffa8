// Stations imported from a playlist play their real streams: the service imports a
// playlist whose station is an Icecast-like stream that the test serves, the client lists
// it among the new stations, and a click on its row plays it. An MP3 stream behind a PLS
// playlist is heard on the sink; an Ogg Vorbis stream, which this engine cannot play,
// gets a message on its page.
#include "icecaststream.h"
#include "importedstation.h"
#include "scriptedhttp.h"
#include "soundmonitor.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double ToneHz = 660;
constexpr int ToneSeconds = 10;

// Where the service keeps the player's scripts: beside its program.
QString serviceFolder() { return QFileInfo(QStringLiteral(STATION_SERVICE_PATH)).absolutePath(); }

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

        MediaWidgetRig rig(QStringLiteral("import"));
        TFrm_Sintonia *w = rig.main();
        MprisProbe &probe = *rig.probe;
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
        if (!QFileInfo::exists(serviceFolder() + QStringLiteral("/web/hls.light.min.js")))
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
        // A second may hold the joint of two segments, where the player can leave a few
        // milliseconds of silence that bends the count of zero crossings: listen again.
        double hz = 0;
        for (int attempt = 0; attempt < 3 && std::abs(hz - ToneHz) >= ToneHz * 0.02; ++attempt) {
            QTest::qWait(100);
            hz = SoundMonitor::frequency(SoundMonitor::record(1000));
        }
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
        if (!QFileInfo::exists(serviceFolder() + QStringLiteral("/web/hls.light.min.js")))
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

        MediaWidgetRig rig(QStringLiteral("hls"));
        TFrm_Sintonia *w = rig.main();
        MprisProbe &probe = *rig.probe;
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
        QWebEngineView *page = stationPage(w);
        QVERIFY(page);
        const std::optional<QVariant> list =
            evaluate(page, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#titoli-recenti li'), function (li) {"
                                          "  return li.querySelector('.titolo').textContent + '|' + li.querySelector('button').textContent;"
                                          "}).join('\\n')"));
        QVERIFY(list);
        QCOMPARE(list->toString(), second + QStringLiteral("|Copia\n") + first + QStringLiteral("|Copia"));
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
