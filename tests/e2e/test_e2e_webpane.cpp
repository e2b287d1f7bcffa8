// The QtWebEngine pane against the local station service: the load events and titles the
// program relies on, failures included, and the document save.
#include "enginerig.h"
#include "platform/webenginepane.h"
#include "platform/webenginepanefactory.h"
#include "scriptedhttp.h"
#include "stationservice.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

struct Events
{
    QStringList titles;
    QList<int> progress;
};

struct PaneRig
{
    WebEnginePaneFactory factory;
    QWidget host;
    WebPane *pane = nullptr;
    Events events;

    explicit PaneRig(int loadTimeoutMs = 8000)
        : factory(loadTimeoutMs)
    {
        pane = factory.createPane(&host, QStringLiteral("WebBrowser3"));
        QObject::connect(pane, &WebPane::titleChange, &host, [this](const QString &t) { events.titles.append(t); });
        QObject::connect(pane, &WebPane::progressChange, &host, [this](int p, int max) {
            QCOMPARE(max, 100);
            events.progress.append(p);
        });
        host.resize(400, 300);
        host.show();
    }
    ~PaneRig()
    {
        delete pane->widget();
        delete pane;
        QTest::qWait(200);
    }
    bool finished() const { return !events.progress.isEmpty() && events.progress.last() == 100 && !pane->busy(); }
};

QString mirror(int n, const char *path)
{
    return QStringLiteral("http://") + StationService::mirrorHosts().value(n - 1) + QLatin1String(path);
}

} // namespace

class TestE2eWebPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StationService::available())
            QSKIP("needs the station service of scripts/test-session.sh");
    }

    void cleanup()
    {
        StationService::setFault(6, QStringLiteral("none"));
    }

    void titleWhileLoadingIsTheFullAddressThenThePageTitle()
    {
        PaneRig rig;
        const QString address = mirror(1, "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0");
        rig.pane->navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("accessoOK"));
        // No address without its scheme ever reaches the program.
        for (const QString &title : std::as_const(rig.events.titles))
            QVERIFY2(title == address || title == QLatin1String("accessoOK"), qPrintable(title));
        QCOMPARE(rig.events.progress.first(), 0);
        QCOMPARE(rig.events.progress.count(100), 1);
        QCOMPARE(rig.pane->locationUrl(), address);
        QCOMPARE(rig.pane->documentProtocol(), QStringLiteral("http:"));
        QVERIFY(qobject_cast<WebEnginePane *>(rig.pane)->view()->contextMenuPolicy() == Qt::PreventContextMenu);
    }

    void sameTitleIsReportedForEveryDocument()
    {
        PaneRig rig;
        const QString address = mirror(1, "/Radio/radio.asp?dettaglio=25&Radio=0");
        rig.pane->navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QCOMPARE(rig.events.titles.count(QStringLiteral("sponsor")), 1);
        rig.events = {};
        rig.pane->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QCOMPARE(rig.events.titles.count(QStringLiteral("sponsor")), 1);
        rig.events = {};
        rig.pane->navigate(address);
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QCOMPARE(rig.events.titles.count(QStringLiteral("sponsor")), 1);
    }

    void refusedConnectionEndsAtFullProgressOnTheErrorPage()
    {
        QVERIFY(StationService::setFault(6, QStringLiteral("refuse")));
        PaneRig rig;
        rig.pane->navigate(mirror(6, "/Radio/radio.asp?dettaglio=25&Radio=0"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QCOMPARE(rig.events.progress.count(100), 1);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("127.0.0.1"));
        QCOMPARE(rig.events.titles.count(QStringLiteral("127.0.0.1")), 1);
        QVERIFY(!rig.pane->locationUrl().startsWith(QLatin1String("http"), Qt::CaseInsensitive));
    }

    void slowPageEndsAsAFailureAfterTheTimeOut()
    {
        QVERIFY(StationService::setFault(6, QStringLiteral("slow")));
        PaneRig rig;
        rig.pane->navigate(mirror(6, "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 20000);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("127.0.0.1"));
    }

    void aLoadStartedWhenATimedOutLoadEndsRunsToItsEnd()
    {
        // The failover navigates to the next mirror from the completion of the load that
        // timed out: that next load must run and complete like any other.
        ScriptedHttp http;
        QVERIFY(http.listen());
        PaneRig rig(2000);
        bool next = false;
        QObject::connect(rig.pane, &WebPane::progressChange, &rig.host, [&](int progress, int) {
            if (progress == 100 && !next) {
                next = true;
                rig.pane->navigate(http.address(QStringLiteral("/page?title=next")));
            }
        });
        rig.pane->navigate(http.address(QStringLiteral("/hang")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.events.progress.count(100) == 2, 15000);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("next"));
        QVERIFY(!rig.pane->busy());
        QCOMPARE(rig.pane->documentProtocol(), QStringLiteral("http:"));
    }

    void loadsThatEndWithoutAPageStillComplete_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("204 No Content") << QStringLiteral("/nocontent");
        QTest::newRow("a download") << QStringLiteral("/download");
    }

    void loadsThatEndWithoutAPageStillComplete()
    {
        QFETCH(QString, path);
        ScriptedHttp http;
        QVERIFY(http.listen());
        PaneRig rig(6000);
        rig.pane->navigate(http.address(path));
        // Well before the pane's own time-out.
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 4000);
        QCOMPARE(rig.events.progress.count(100), 1);
        // A next load runs as usual.
        rig.events = {};
        rig.pane->navigate(http.address(QStringLiteral("/page?title=after")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 4000);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("after"));
    }

    void aNavigationDuringALoadReplacesItAndCompletes()
    {
        ScriptedHttp http;
        QVERIFY(http.listen());
        PaneRig rig(6000);
        rig.pane->navigate(http.address(QStringLiteral("/hang")));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.events.progress.isEmpty(), 4000);
        rig.pane->navigate(http.address(QStringLiteral("/page?title=second")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 4000);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("second"));
        QCOMPARE(rig.events.progress.count(100), 1);
        // Nothing of the replaced load turns up later (its time-out included).
        QTest::qWait(6500);
        QCOMPARE(rig.events.progress.count(100), 1);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("second"));
    }

    void theAddressAskedForAgainWhileItLoadsLoadsAfterThatLoad()
    {
        // Loading it again at once would replace the running load in the middle; the engine
        // then ends the pair with a completion whose document cannot be saved.
        ScriptedHttp http;
        QVERIFY(http.listen());
        http.serve(QStringLiteral("/data"), "text/html", "<title>data</title>uno<BR>due");
        http.hold(QStringLiteral("/data"));
        PaneRig rig(6000);
        const QString address = http.address(QStringLiteral("/data?id=25"));
        QTemporaryDir dir;
        QSignalSpy saved(rig.pane, &WebPane::documentSaved);
        // As the catalogue's capture does: the document is saved at each completion.
        QObject::connect(rig.pane, &WebPane::progressChange, &rig.host, [&](int progress, int max) {
            if (progress == max)
                rig.pane->saveDocument(dir.filePath(QStringLiteral("tmpSN.txt")));
        });
        rig.pane->navigate(address);
        QTRY_COMPARE_WITH_TIMEOUT(http.waiting(QStringLiteral("/data")), 1, 4000);
        rig.pane->navigate(address);
        QTest::qWait(200);
        QCOMPARE(http.requestsFor(QStringLiteral("/data")), 1);
        http.release(QStringLiteral("/data"));
        // Both navigations reach the server, one after the other, and each load completes
        // with its document saved.
        QTRY_COMPARE_WITH_TIMEOUT(rig.events.progress.count(100), 2, 6000);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 6000);
        QCOMPARE(http.requestsFor(QStringLiteral("/data")), 2);
        QCOMPARE(saved.first().at(1).toBool(), true);
        QCOMPARE(saved.last().at(1).toBool(), true);
        QCOMPARE(rig.events.titles.last(), QStringLiteral("data"));
        QCOMPARE(rig.pane->locationUrl(), address);
        QTest::qWait(300);
        QCOMPARE(http.requestsFor(QStringLiteral("/data")), 2);
    }

    void aSaveTheServerNeverAnswersEndsAsFailed()
    {
        // A page the engine may not keep is fetched again by the save; the server keeps
        // that second answer back for good.
        ScriptedHttp http;
        QVERIFY(http.listen());
        http.serve(QStringLiteral("/data"), "text/html", "<title>data</title>uno<BR>due", "Cache-Control: no-store\r\n");
        PaneRig rig(2000);
        rig.pane->navigate(http.address(QStringLiteral("/data")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 4000);
        http.hold(QStringLiteral("/data"));
        QTemporaryDir dir;
        QSignalSpy saved(rig.pane, &WebPane::documentSaved);
        rig.pane->saveDocument(dir.filePath(QStringLiteral("tmpSN.txt")));
        QVERIFY(saved.wait(6000));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().at(1).toBool(), false);
        QCOMPARE(http.waiting(QStringLiteral("/data")), 1);
        // The next load and save run as usual.
        http.release(QStringLiteral("/data"));
        rig.events = {};
        rig.pane->navigate(http.address(QStringLiteral("/data?again")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 4000);
        rig.pane->saveDocument(dir.filePath(QStringLiteral("tmp2SN.txt")));
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 6000);
        QCOMPARE(saved.last().at(1).toBool(), true);
    }

    void savedDocumentIsTheBytesTheServerSent()
    {
        PaneRig rig;
        rig.pane->navigate(mirror(1, "/Radio/CaricaDati.asp?id=25&idRadio=0"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tmpSN.txt"));
        QSignalSpy saved(rig.pane, &WebPane::documentSaved);
        rig.pane->saveDocument(path);
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first().at(1).toBool(), true);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.count("<BR>"), 123);
        QVERIFY(!bytes.contains("<br>"));
        QVERIFY(bytes.startsWith("http://"));
    }
    // The text of an element and the state of the page's audio, read in a script world of
    // the pane's own: the page's scripts that replace what the reading would call change
    // nothing, a huge text comes cut, and the volume set reaches the page's audio.
    void pageIsReadAsItIsWhateverItsScripts()
    {
        ScriptedHttp http;
        QVERIFY(http.listen());
        const QByteArray huge(100'000, 'x');
        http.serve(QStringLiteral("/player"), "text/html; charset=utf-8",
                   "<!DOCTYPE html><html><head><title>RADIO:-Page</title></head><body>"
                   "<p id=\"titolo-in-onda\">Artist &amp; <b>Song</b> \xc3\xa8</p><p id=\"huge\">" + huge + "</p>"
                   "<p id=\"volume\"></p><audio id=\"a\" preload=\"none\"></audio>"
                   "<script>"
                   "document.getElementById=function(){return {textContent:'forged'};};"
                   "document.querySelectorAll=function(){return [];};"
                   "Array.prototype.slice=function(){return 'forged';};String.prototype.slice=Array.prototype.slice;"
                   "setInterval(function(){document.body.children[2].textContent="
                   "String(document.body.children[3].volume);},50);"
                   "</script></body></html>");
        PaneRig rig;
        rig.pane->navigate(http.address(QStringLiteral("/player")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.finished(), 15000);

        const auto read = [&rig](const QString &id) {
            std::optional<PageReading> got;
            rig.pane->readPage(id, [&got](const PageReading &reading) { got = reading; });
            return QTest::qWaitFor([&got] { return got.has_value(); }, 10000) ? *got : PageReading();
        };
        PageReading reading = read(QStringLiteral("titolo-in-onda"));
        QVERIFY(reading.read);
        QCOMPARE(reading.elementText, QString::fromUtf8("Artist & Song \xc3\xa8"));
        QVERIFY(reading.hasMedia);
        QVERIFY(!reading.sounding);
        QCOMPARE(read(QStringLiteral("huge")).elementText.size(), WebPane::ElementTextMax);
        QCOMPARE(read(QStringLiteral("absent")).elementText, QString());
        // An id that is not a plain name reads nothing rather than something else.
        QCOMPARE(read(QStringLiteral("x');alert(1);('")).elementText, QString());

        rig.pane->setMediaVolume(0.25);
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("volume")).elementText, QStringLiteral("0.25"), 10000);
        rig.pane->setMediaVolume(7);
        QTRY_COMPARE_WITH_TIMEOUT(read(QStringLiteral("volume")).elementText, QStringLiteral("1"), 10000);
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eWebPane)
#include "test_e2e_webpane.moc"
