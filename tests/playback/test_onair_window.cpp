// The song on air in the main window, with fake panes: read from the station's page, it
// reaches the media controls, the tray's hint and, while the window waits in the tray, one
// notification per song; it is only ever text, never a signal of the page.
#include "app/frm_sintonia.h"
#include "windowrig.h"
#include "platform/notice.h"
#include "playback/mediacontrol.h"
#include "playback/onairwatch.h"
#include "playback/playback.h"

#include <QSystemTrayIcon>
#include <QTextDocument>
#include <QTest>

namespace {

constexpr int ReadTimeoutMs = 5000; // two polls and more
const QString Element = QLatin1String(OnAirWatch::TitleElement);

struct Rig : WindowRig
{
    Rig() { catalogueApplied = deliverCatalogue(demoCatalogue(15, 15)); }
    FakeWebPane *radio() const { return pane("Wb_Radio"); }
    Playback &playback() const { return main()->playback(); }
    Media::State state() const { return main()->media().state(); }
    // Row 15 of list 1, "Name 101", played and its page complete.
    void playFirst() const
    {
        QTest::mouseClick(find<QWidget>(QStringLiteral("Lbl_1_15")), Qt::LeftButton);
        radio()->finishLoad(QStringLiteral("Player"));
    }
    // One reading of the page now, rather than at the next poll; the fake pane answers on
    // the next turn of the event loop.
    void read() const
    {
        playback().onAir()->PollTimer();
        QCoreApplication::processEvents();
    }
    bool catalogueApplied = false;
};

} // namespace

class TestOnAirWindow : public QObject
{
    Q_OBJECT

private slots:
    void songReachesTheDesktop()
    {
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.playFirst();
        QCOMPARE(rig.notifier.shown, QStringList{QStringLiteral("Sintonia | Stai ascoltando: \"Name 101\"")});
        QCOMPARE(rig.state().title, QStringLiteral("Name 101"));
        QCOMPARE(rig.state().artist, QStringLiteral("Name 101"));

        // The page shows a song: read within two polls, without anything else asked.
        rig.radio()->setElementText(Element, QStringLiteral("Artist\u0007 - <b>Song</b>"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.state().title, QStringLiteral("Artist - <b>Song</b>"), ReadTimeoutMs);
        QCOMPARE(rig.state().artist, QStringLiteral("Name 101"));
        QCOMPARE(rig.playback().hint(), QStringLiteral("Stai ascoltando: \"Name 101\""));
        // The tray's hint: the now-playing text, then the song, shown as plain text.
        const QString tip = rig.main()->tray()->toolTip();
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), QStringLiteral("Stai ascoltando: \"Name 101\"\nArtist - <b>Song</b>"));

        // The window waits hidden in the tray: one notification per song, none for a song
        // read again.
        QVERIFY(!rig.main()->isVisible());
        QCOMPARE(rig.notifier.shown.size(), 2);
        QCOMPARE(rig.notifier.shown.last(), QStringLiteral("Sintonia | Artist - <b>Song</b>\nName 101"));
        rig.radio()->setElementText(Element, QStringLiteral("Second song"));
        rig.read();
        QCOMPARE(rig.notifier.shown.size(), 3);
        QCOMPARE(rig.notifier.shown.last(), QStringLiteral("Sintonia | Second song\nName 101"));
        rig.read();
        QCOMPARE(rig.notifier.shown.size(), 3);

        // In sight, the window tells no one.
        rig.main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.main()));
        rig.radio()->setElementText(Element, QStringLiteral("Third song"));
        rig.read();
        QCOMPARE(rig.state().title, QStringLiteral("Third song"));
        QCOMPARE(rig.notifier.shown.size(), 3);

        // The song gone from the page: the station is the title again.
        rig.radio()->setElementText(Element, QString());
        rig.read();
        QCOMPARE(rig.state().title, QStringLiteral("Name 101"));
        QCOMPARE(rig.main()->tray()->toolTip(), QStringLiteral("Stai ascoltando: \"Name 101\""));
    }

    void pauseKeepsTheStationStopNamesNothing()
    {
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.playFirst();
        rig.radio()->setElementText(Element, QStringLiteral("Song"));
        rig.read();
        QCOMPARE(rig.state().title, QStringLiteral("Song"));
        rig.main()->media().command(Media::Command::Pause);
        QCOMPARE(rig.state().status, Media::Status::Paused);
        QCOMPARE(rig.state().title, QStringLiteral("Name 101"));
        QCOMPARE(rig.state().artist, QStringLiteral("Name 101"));
        QVERIFY(!rig.playback().onAir()->polling());
        rig.main()->media().command(Media::Command::Stop);
        QCOMPARE(rig.state().title, QString());
        QCOMPARE(rig.state().artist, QString());
    }

    // Whatever the song is called, it never does what a page's title does.
    void aSongIsNeverASignal_data()
    {
        QTest::addColumn<QString>("song");
        QTest::newRow("announced name") << "RADIO:-Evil";
        QTest::newRow("announced name, lower case") << "radio:-evil";
        QTest::newRow("loading title") << "caricamento";
        QTest::newRow("access title") << "accessoOK";
    }

    void aSongIsNeverASignal()
    {
        QFETCH(QString, song);
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.playback().setMessengerOption(true);
        rig.playFirst();
        const qsizetype notices = rig.notices.records.size();
        rig.radio()->setElementText(Element, song);
        rig.read();
        QCOMPARE(rig.state().title, song);
        QCOMPARE(rig.playback().NowPlayingCode(), 15);
        QCOMPARE(rig.playback().AnnouncedName(), QString());
        QVERIFY(!rig.playback().reloadArmed());
        QCOMPARE(rig.notices.records.size(), notices);
        QCOMPARE(rig.playback().hint(), QStringLiteral("Stai ascoltando: \"Name 101\""));
        QCOMPARE(rig.state().artist, QStringLiteral("Name 101"));
    }

    void pagesOfOtherSitesAreNotAsked()
    {
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.dialogs.inputAnswers = {QStringLiteral("http://radio.example/player")};
        rig.playback().OpenPersonalAddress();
        QCOMPARE(rig.radio()->navigations().last(), QStringLiteral("http://radio.example/player"));
        rig.radio()->setElementText(Element, QStringLiteral("Song"));
        rig.radio()->finishLoad(QStringLiteral("Player"));
        QVERIFY(rig.playback().onAir()->polling());
        QTest::qWait(OnAirWatch::PollMs + 500);
        QCOMPARE(rig.radio()->reads(), 0);
        QCOMPARE(rig.state().title, QStringLiteral("Radio personale"));
    }
};

QTEST_MAIN(TestOnAirWindow)
#include "test_onair_window.moc"
