// The catalogue captured by the real engine's pane when it is asked for a second time while
// the first answer is still on its way: before the first load has finished, and after it
// finished but before its save was written. A server of any caching kind: none, no-store,
// private with a lifetime.
#include "enginerig.h"
#include "platform/fakes/fakeplatform.h"
#include "platform/webenginepanefactory.h"
#include "scriptedhttp.h"
#include "service/capture.h"
#include "service/cataloguecapture.h"
#include "windowrig.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// When the catalogue is asked for the second time.
enum class Moment { ServerHolds, AtOnce, Started, Title, Finished, AccessDone };
Q_DECLARE_METATYPE(Moment)

namespace {

const QString CataloguePath = QStringLiteral("/Radio/CaricaDati.asp");

struct CaptureRig
{
    QTemporaryDir temp;
    WebEnginePaneFactory factory{8000, temp.filePath(QStringLiteral("engine"))};
    QWidget host;
    WebPane *pane = nullptr;
    ScriptedDialogs dialogs;
    std::unique_ptr<CatalogueCapture> capture;

    CaptureRig()
    {
        pane = factory.createPane(&host, QStringLiteral("WebBrowser3"));
        capture = std::make_unique<CatalogueCapture>(*pane, dialogs, &host, temp.path() + QLatin1Char('/'));
        host.resize(400, 300);
        host.show();
    }
    ~CaptureRig()
    {
        capture.reset();
        delete pane->widget();
        delete pane;
        QTest::qWait(200);
    }
    // RequestCatalogue as the mirrors make it: the store emptied, then the pane navigated.
    void request(const QString &address)
    {
        capture->Reset();
        pane->navigate(address);
    }
};

} // namespace

class TestE2eCatalogueCapture : public QObject
{
    Q_OBJECT

private slots:
    void secondRequestOfTheSameAddressIsCaptured_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<Moment>("moment");
        const QList<QPair<const char *, QByteArray>> servers = {
            {"no caching headers", QByteArray()},
            {"no-store", "Cache-Control: no-store\r\n"},
            {"private, max-age=60", "Cache-Control: private, max-age=60\r\n"},
        };
        const QList<QPair<const char *, Moment>> moments = {
            {"before the server answered", Moment::ServerHolds},
            {"when the load started", Moment::Started},
            {"when the title arrived", Moment::Title},
            {"after the load finished, before its save was written", Moment::Finished},
            {"when the access page beside it finished", Moment::AccessDone},
        };
        for (const auto &[server, headers] : servers)
            for (const auto &[moment, when] : moments)
                QTest::addRow("%s, %s", server, moment) << headers << false << when;
        // A page the engine keeps: on the next start of the program it comes from the cache,
        // and the first load ends within moments.
        const QByteArray kept = "Cache-Control: private, max-age=60\r\n";
        QTest::addRow("kept, at once") << kept << true << Moment::AtOnce;
        for (const auto &[moment, when] : moments)
            if (when != Moment::ServerHolds)
                QTest::addRow("kept, %s", moment) << kept << true << when;
    }

    void secondRequestOfTheSameAddressIsCaptured()
    {
        QFETCH(QByteArray, headers);
        QFETCH(bool, cached);
        QFETCH(Moment, moment);
        ScriptedHttp http;
        QVERIFY(http.listen());
        http.serve(CataloguePath, "text/html", demoCatalogue(15, 15), headers);
        const QString address = http.address(CataloguePath + QStringLiteral("?id=25&idRadio=0"));
        CaptureRig rig;
        QSignalSpy parsed(rig.capture.get(), &CatalogueCapture::catalogueParsed);
        if (cached) {
            rig.request(address);
            QVERIFY(parsed.wait(10000));
            parsed.clear();
        }

        bool again = false;
        const auto requestAgain = [&] {
            if (again)
                return;
            again = true;
            rig.request(address);
        };
        QObject::connect(rig.pane, &WebPane::progressChange, &rig.host, [&](int progress, int max) {
            if (moment == Moment::Started && progress == 0)
                requestAgain();
            if (moment == Moment::Finished && progress == max && !again) {
                // The capture, connected first, has just begun to save; a save that fetches
                // the page again waits at the server for a while.
                QVERIFY(rig.capture->captureInFlight());
                http.hold(CataloguePath);
                requestAgain();
                QTimer::singleShot(300, &http, [&http] { http.release(CataloguePath); });
            }
        });
        QObject::connect(rig.pane, &WebPane::titleChange, &rig.host, [&] {
            if (moment == Moment::Title)
                requestAgain();
        });
        if (moment == Moment::ServerHolds)
            http.hold(CataloguePath);
        // As at start: the access page loads beside the catalogue, from the same server.
        std::unique_ptr<WebPane> access(rig.factory.createPane(&rig.host, QStringLiteral("WB_Principale")));
        QObject::connect(access.get(), &WebPane::progressChange, &rig.host, [&](int progress, int max) {
            if (moment == Moment::AccessDone && progress == max)
                requestAgain();
        });
        access->navigate(http.address(QStringLiteral("/page?title=accessoOK")));
        rig.request(address);
        if (moment == Moment::AtOnce)
            requestAgain();
        if (moment == Moment::ServerHolds) {
            QTRY_COMPARE_WITH_TIMEOUT(http.waiting(CataloguePath), 1, 8000);
            requestAgain();
            QTest::qWait(100);
            http.release(CataloguePath);
        }
        QTRY_VERIFY_WITH_TIMEOUT(again, 8000);

        QVERIFY(parsed.wait(10000) || parsed.count() > 0);
        QCOMPARE(rig.capture->store().List1[15].Name, QStringLiteral("Name 101"));
        QCOMPARE(rig.capture->store().List1[1].Name, QStringLiteral("Name 115"));
        QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.shown.join(QLatin1Char('|'))));
        QVERIFY2(rig.dialogs.errors.isEmpty(), qPrintable(rig.dialogs.errors.join(QLatin1Char('|'))));
        QVERIFY(QFile::exists(rig.temp.filePath(QLatin1String(Capture::ConvertedCatalogueFile))));
        // Nothing of the first request turns up later to empty or replace it.
        QTest::qWait(500);
        QCOMPARE(rig.capture->store().List1[15].Name, QStringLiteral("Name 101"));
        QVERIFY(!rig.capture->captureInFlight());
        delete access->widget();
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eCatalogueCapture)
#include "test_e2e_cataloguecapture.moc"
