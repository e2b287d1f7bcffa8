// No sleep while a station plays: the main window, with fake panes, holds logind's idle and
// sleep inhibitor (a fake logind on the private bus) from the first play until a pause, a
// stop or a page that gives its sound up, and takes it again when the sound comes back.
#include "app/frm_sintonia.h"
#include "fakelogind.h"
#include "windowrig.h"
#include "platform/sleepinhibitor.h"
#include "playback/mediacontrol.h"
#include "playback/onairwatch.h"
#include "playback/playback.h"

#include <QTest>

namespace {

constexpr int BusTimeoutMs = 5000;

struct Rig : WindowRig
{
    Rig() { catalogueApplied = deliverCatalogue(demoCatalogue(15, 15)); }
    FakeWebPane *radio() const { return pane("Wb_Radio"); }
    MediaControl &media() const { return main()->media(); }
    SleepInhibitor &inhibitor() const { return *main()->listeningInhibitor(); }
    void play() const { QTest::mouseClick(find<QWidget>(QStringLiteral("Lbl_1_15")), Qt::LeftButton); }
    // One reading of the station's page, answered (the fake pane answers on the next turn
    // of the event loop).
    void readPage() const
    {
        main()->playback().onAir()->PollTimer();
        QCoreApplication::processEvents();
    }
    bool catalogueApplied = false;
};

} // namespace

class TestListeningInhibitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!FakeLogind::useSessionBusAsSystemBus())
            QSKIP("needs the private session bus of scripts/test-session.sh");
    }

    void heldWhilePlaying()
    {
        FakeLogind logind;
        QVERIFY(logind.serve());
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        QVERIFY(!rig.inhibitor().isHeld());

        rig.play();
        QTRY_VERIFY_WITH_TIMEOUT(rig.inhibitor().isHeld(), BusTimeoutMs);
        QCOMPARE(logind.calls, QStringList{"idle:sleep|Sintonia|Ascolto di una radio in corso|block"});
        QVERIFY(!logind.released());

        // Pause lets the machine sleep; play holds it again; stop lets it sleep.
        rig.media().command(Media::Command::Pause);
        QVERIFY(!rig.inhibitor().isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(logind.released(), BusTimeoutMs); // the last copy of the lock goes with its reply
        rig.media().command(Media::Command::Play);
        QTRY_VERIFY_WITH_TIMEOUT(rig.inhibitor().isHeld(), BusTimeoutMs);
        QVERIFY(!logind.released());
        rig.media().command(Media::Command::Stop);
        QVERIFY(!rig.inhibitor().isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(logind.released(), BusTimeoutMs); // the last copy of the lock goes with its reply
        QCOMPARE(logind.calls.size(), 2);
    }

    void releasedWhenThePageGivesItsSoundUp()
    {
        FakeLogind logind;
        QVERIFY(logind.serve());
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.play();
        rig.radio()->finishLoad(QStringLiteral("Player"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.inhibitor().isHeld(), BusTimeoutMs);

        // The page's audio stops and stays stopped for a minute: given up.
        rig.radio()->setMedia(true, false);
        rig.readPage();
        rig.clock.now += OnAirWatch::GivenUpAfterMs / 2;
        rig.readPage();
        QVERIFY(rig.inhibitor().isHeld()); // a reconnecting page tries again well within that
        rig.clock.now += OnAirWatch::GivenUpAfterMs / 2;
        rig.readPage();
        QVERIFY(!rig.inhibitor().isHeld());
        QTRY_VERIFY_WITH_TIMEOUT(logind.released(), BusTimeoutMs);
        QCOMPARE(rig.media().state().status, Media::Status::Playing);

        // The sound comes back, or another station plays: held again.
        rig.radio()->setMedia(true, true);
        rig.readPage();
        QTRY_VERIFY_WITH_TIMEOUT(rig.inhibitor().isHeld(), BusTimeoutMs);
        QCOMPARE(logind.calls.size(), 2);
    }
};

QTEST_MAIN(TestListeningInhibitor)
#include "test_listening_inhibitor.moc"
