// The real program started many times in a row, with the access succeeding on a mirror
// other than the first, so that the catalogue is asked for twice within moments: every
// start must fill the lists, against the local station service and against a plain server
// that sends other caching headers or none.
#include "platform/textfile.h"
#include "scriptedhttp.h"
#include "stationservice.h"
#include "windowrig.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

const QString CataloguePath = QStringLiteral("/Radio/CaricaDati.asp");
const QString AccessPath = QStringLiteral("/radio/AccessoSintonia.asp");

int startsPerServer()
{
    const int n = qEnvironmentVariableIntValue("SINTONIA_TEST_STARTS");
    return n > 0 ? n : 20;
}

struct Start
{
    bool captured = false;
    int exitCode = -1;
    QByteArray trace;
};

// One start of the program on `mirrors` (hosts of mirrors 1..6), until its lists are filled
// or 20 s have passed; then the session ends it.
Start startOnce(const QStringList &mirrors)
{
    Start result;
    QTemporaryDir config;
    QTemporaryDir runtime;
    QDir(config.path()).mkpath(QStringLiteral("sintonia"));
    QStringList lines = mirrors;
    lines += StationService::siteHosts();
    if (!TextFile::writeLines(config.filePath(QStringLiteral("sintonia/ServerSN.txt")), lines).isEmpty())
        return result;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    // A private temporary folder of this start alone: its capture files are looked at.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("SINTONIA_STARTUP_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SINTONIA_BINARY), {});
    if (!program.waitForStarted(10000))
        return result;
    const QString converted = runtime.filePath(QStringLiteral("sintonia/tmp1SN.txt"));
    // The access completes, which asks for the catalogue again and empties the lists; then
    // the lists are filled.
    result.captured = QTest::qWaitFor([&] {
        result.trace += program.readAllStandardError();
        const qsizetype access = result.trace.indexOf("sintonia-trace access-complete");
        return access >= 0 && result.trace.indexOf("sintonia-trace catalogue-filled", access) >= 0
            && QFile::exists(converted);
    }, 20000);
    // A program that ended by itself has no process id left: no signal then (0 would reach
    // the whole process group, this test included).
    if (program.state() == QProcess::Running && program.processId() > 0)
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if ((program.state() == QProcess::NotRunning || program.waitForFinished(15000)) && program.exitStatus() == QProcess::NormalExit)
        result.exitCode = program.exitCode();
    else
        program.kill();
    result.trace += program.readAllStandardError();
    return result;
}

} // namespace

class TestE2eStarts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StationService::available())
            QSKIP("needs the station service of scripts/test-session.sh");
    }

    void everyStartFillsTheLists_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QByteArray>("headers");
        QTest::newRow("the station service") << QStringLiteral("service") << QByteArray();
        QTest::newRow("no caching headers") << QStringLiteral("plain") << QByteArray();
        QTest::newRow("no-store") << QStringLiteral("plain") << QByteArray("Cache-Control: no-store\r\n");
    }

    void cleanup()
    {
        StationService::setFault(1, QStringLiteral("none"));
    }

    void everyStartFillsTheLists()
    {
        QFETCH(QString, server);
        QFETCH(QByteArray, headers);
        // Mirror 1 answers the access page with another title: the access succeeds on another
        // mirror on every start, and the catalogue is asked for a second time there (of the
        // same address when the start was there, of another mirror's when it was on 1).
        QStringList mirrors;
        std::vector<std::unique_ptr<ScriptedHttp>> plain;
        if (server == QLatin1String("service")) {
            QVERIFY(StationService::setFault(1, QStringLiteral("title")));
            mirrors = StationService::mirrorHosts();
        } else {
            for (int n = 1; n <= 6; ++n) {
                auto http = std::make_unique<ScriptedHttp>();
                QVERIFY(http->listen());
                const QByteArray title = n == 1 ? "occupato" : "accessoOK";
                http->serve(AccessPath, "text/html; charset=windows-1252",
                            "<html><head><title>" + title + "</title></head><body>ok</body></html>", headers);
                http->serve(CataloguePath, "text/html; charset=windows-1252", demoCatalogue(15, 15), headers);
                mirrors += QStringLiteral("127.0.0.1:%1").arg(http->port());
                plain.push_back(std::move(http));
            }
        }
        const int starts = startsPerServer();
        int captured = 0;
        QStringList lost;
        for (int i = 1; i <= starts; ++i) {
            const Start start = startOnce(mirrors);
            if (start.exitCode != 0)
                qInfo("start %d did not end cleanly; it said:\n%s", i, start.trace.right(6000).constData());
            QCOMPARE(start.exitCode, 0);
            QVERIFY2(start.trace.contains("sintonia-trace access-complete"), start.trace.constData());
            if (start.captured)
                ++captured;
            else {
                lost.append(QString::number(i));
                qInfo("start %d lost its lists; it said:\n%s", i, start.trace.right(6000).constData());
            }
        }
        qInfo("%s: the lists were filled on %d of %d starts", QTest::currentDataTag(), captured, starts);
        QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("lists lost on start ") + lost.join(QLatin1String(", "))));
    }
};

QTEST_GUILESS_MAIN(TestE2eStarts)
#include "test_e2e_starts.moc"
