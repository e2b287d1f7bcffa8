// The station service's copy of the community radio directory, end to end: the service
// copies a fake of the directory's API that the test serves, the client lists the
// directory's most-clicked station at the top of its most-clicked list, and a click on
// its row plays its stream, heard on the sink.
#include "enginerig.h"
#include "icecaststream.h"
#include "scriptedhttp.h"
#include "playback/playback.h"
#include "service/cataloguecapture.h"
#include "soundmonitor.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

constexpr double ToneHz = 550;
constexpr int ToneSeconds = 10;

QString servicePath() { return QStringLiteral(STATION_SERVICE_PATH); }

QByteArray stationJson(int n, const QString &name, const QString &url, int clicks)
{
    return QStringLiteral("{\"stationuuid\":\"%1-0000-4000-8000-000000000000\",\"name\":\"%2\","
                          "\"url\":\"%3\",\"url_resolved\":\"%3\",\"countrycode\":\"IT\","
                          "\"codec\":\"MP3\",\"bitrate\":128,\"tags\":\"test\",\"clickcount\":%4}")
        .arg(QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')), name, url)
        .arg(clicks)
        .toUtf8();
}

} // namespace

class TestE2eCommunity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!SoundMonitor::available())
            QSKIP("needs the PulseAudio null sink of scripts/test-session.sh");
    }

    void mostClickedStationOfTheDirectoryPlays()
    {
        const QByteArray mp3 = IcecastStream::encodeTone(ToneHz, ToneSeconds);
        QVERIFY2(mp3.size() > 1000, "libsndfile cannot encode MP3 here");
        IcecastStream radio(mp3, ToneSeconds);
        QVERIFY(radio.port() > 0);
        const QString live = QStringLiteral("http://127.0.0.1:%1/live").arg(radio.port());

        // The directory's API: one page of stations, the first of them the most clicked.
        const QString top = QStringLiteral("Radio Comunita Prima");
        ScriptedHttp api;
        QVERIFY(api.listen());
        api.serve(QStringLiteral("/json/stations"), "application/json",
                  "[" + stationJson(1, top, live, 5000) + ","
                      + stationJson(2, QStringLiteral("Radio Comunita Seconda"),
                                    QStringLiteral("http://127.0.0.1:9/other"), 10)
                      + "]");

        QTemporaryDir work;
        const QString ready = work.filePath(QStringLiteral("ready"));
        QProcess service;
        service.start(servicePath(),
                      {QStringLiteral("--db"), work.filePath(QStringLiteral("directory.sqlite")),
                       QStringLiteral("--mirror-ports"), QStringLiteral("0,0,0,0,0,0"),
                       QStringLiteral("--site-ports"), QStringLiteral("0,0,0,0"), QStringLiteral("--ready-file"),
                       ready, QStringLiteral("--exit-with-parent"), QStringLiteral("--directory-source"),
                       QStringLiteral("http://127.0.0.1:%1").arg(api.port()), QStringLiteral("--allow-fetch"),
                       QStringLiteral("127.0.0.1:%1").arg(api.port()), QStringLiteral("--allow-fetch"),
                       QStringLiteral("127.0.0.1:%1").arg(radio.port())});
        QVERIFY(service.waitForStarted(10000));
        QByteArray errors;
        // The API is served from this thread: the waits below let it answer.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         errors += service.readAllStandardError();
                         return errors.contains("2 stations copied");
                     },
                     30000),
                 errors.constData());
        QVERIFY(QFile::exists(ready));
        QFile readyFile(ready);
        QVERIFY(readyFile.open(QIODevice::ReadOnly));
        const QStringList hosts =
            QString::fromLatin1(readyFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(hosts.size(), 10);
        QStringList mirrorPorts, sitePorts;
        for (int i = 0; i < 10; ++i)
            (i < 6 ? mirrorPorts : sitePorts).append(hosts[i].section(QLatin1Char(':'), -1));
        qputenv("SINTONIA_TEST_MIRROR_PORTS", mirrorPorts.join(QLatin1Char(',')).toLatin1());
        qputenv("SINTONIA_TEST_SITE_PORTS", sitePorts.join(QLatin1Char(',')).toLatin1());

        {
            EngineRig rig(1);
            TFrm_Sintonia *w = rig.main();
            QTRY_COMPARE_WITH_TIMEOUT(w->catalogue().store().List1[15].Name, top, 30000);
            auto *lists = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            QWidget *mostClicked = w->findChild<QWidget *>(QStringLiteral("TabSheet1"));
            QWidget *row = w->findChild<QWidget *>(QStringLiteral("Lbl_1_15"));
            QVERIFY(lists && mostClicked && row);
            lists->setCurrentWidget(mostClicked);
            QTRY_VERIFY_WITH_TIMEOUT(row->isVisible(), 10000);
            QTest::mouseClick(row, Qt::LeftButton);
            const QString hint = QStringLiteral("Stai ascoltando: \"%1\"").arg(top);
            QTRY_COMPARE_WITH_TIMEOUT(w->playback().hint(), hint, 30000);

            // The stream's own tone reaches the sink.
            double level = 0;
            QElapsedTimer waited;
            waited.start();
            while (level < 0.05 && waited.elapsed() < 20000)
                level = SoundMonitor::rms(SoundMonitor::record(1500));
            QVERIFY2(level >= 0.05, qPrintable(QStringLiteral("RMS %1 after %2 requests of the stream")
                                                   .arg(level)
                                                   .arg(radio.liveRequests())));
            const double hz = SoundMonitor::frequency(SoundMonitor::record(1000));
            QVERIFY2(std::abs(hz - ToneHz) < ToneHz * 0.02,
                     qPrintable(QStringLiteral("%1 Hz, expected %2").arg(hz).arg(ToneHz)));
        }
        service.terminate();
        QVERIFY(service.waitForFinished(10000));
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eCommunity)
#include "test_e2e_community.moc"
