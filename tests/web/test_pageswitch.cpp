// The page switch of the listening area with fake panes: which section panes are loaded,
// parked on the blank page and brought back, in what order, and the layouts before and
// after a station played.
#include "windowrig.h"

#include "playback/playback.h"
#include "web/pageswitch.h"

#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

namespace {

const QString Community = QStringLiteral("WB_Community: http://127.0.0.1:47810/plugin/fb/");
const QString New = QStringLiteral("WB_New: http://127.0.0.1:47810/plugin/news/");
const QString Banner = QStringLiteral("WebBrowser2: http://127.0.0.1:47801/Radio/radio.asp?dettaglio=25&Radio=0");
const QString Video = QStringLiteral("WB_Video: http://127.0.0.1:47801/Radio/Video.asp");
const QString Forum = QStringLiteral("WB_Forum: http://127.0.0.1:47811/Forum");
const QString Hotel = QStringLiteral("WB_Hotel: http://127.0.0.1:47810/plugin/vacanze/");

// The section panes, in the order of PageSwitch::Section.
constexpr const char *SectionPanes[] = {"WB_Video", "WB_Forum", "WB_Hotel", "WB_Community", "WB_New"};

// Only what the section panes and the banner pane were asked.
QStringList sectionJournal(const QStringList &journal)
{
    QStringList out;
    for (const QString &line : journal)
        if (line.startsWith(QLatin1String("WB_")) || line.startsWith(QLatin1String("WebBrowser2")))
            out << line;
    return out;
}

} // namespace

class TestPageSwitch : public QObject
{
    Q_OBJECT

    static void finishLoads(WindowRig &rig)
    {
        for (const char *name : {"WB_Video", "WB_Forum", "WB_Hotel", "WB_Community", "WB_New"})
            if (rig.pane(name)->busy())
                rig.pane(name)->emitProgress(WebPane::ProgressMax);
    }

private slots:
    // The first switch fetches both pages; one that is to be parked at once is parked when
    // its page has arrived, so one step back finds it later.
    void aPaneParkedWhileLoadingIsParkedWhenItsPageArrives()
    {
        WindowRig rig;
        rig.main()->Pnl_Ascolta()->setCurrentIndex(5);
        rig.panes.journal.clear();
        rig.pane("WB_New")->emitProgress(WebPane::ProgressMax);
        QCOMPARE(rig.panes.journal, QStringList{"WB_New: about:blank"});
        rig.pane("WB_New")->emitProgress(WebPane::ProgressMax);
        rig.panes.journal.clear();
        rig.main()->Pnl_Ascolta()->setCurrentIndex(6);
        QCOMPARE(sectionJournal(rig.panes.journal), (QStringList{Banner, "WB_New: back"}));
        QCOMPARE(rig.pane("WB_New")->locationUrl(), rig.main()->pageSwitch().address(PageSwitch::New));
    }

    // Switched away and back before its page arrived: it simply stays on its page.
    void aPaneBackBeforeItsPageArrivedStaysOnIt()
    {
        WindowRig rig;
        rig.main()->Pnl_Ascolta()->setCurrentIndex(5);
        rig.main()->Pnl_Ascolta()->setCurrentIndex(6);
        rig.panes.journal.clear();
        rig.pane("WB_New")->emitProgress(WebPane::ProgressMax);
        QVERIFY(rig.panes.journal.isEmpty());
        QCOMPARE(rig.pane("WB_New")->locationUrl(), rig.main()->pageSwitch().address(PageSwitch::New));
    }

    void switches_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QStringList>("lastSwitch"); // what the last switch asked of the panes
        QTest::addColumn<bool>("banner");            // the banner strip after it

        QTest::newRow("first to recording") << QList<int>{1} << QStringList{Community, New} << false;
        // A pane still loading its page is parked once the page is there (see below).
        QTest::newRow("first to community") << QList<int>{5} << QStringList{Community, New, Banner} << true;
        QTest::newRow("first to video") << QList<int>{2} << QStringList{Community, New, Banner, Video} << true;
        QTest::newRow("back to listening parks community")
            << QList<int>{5, 0} << QStringList{"WB_Community: about:blank"} << false;
        QTest::newRow("community again comes back once")
            << QList<int>{5, 0, 5} << QStringList{Banner, "WB_Community: back"} << true;
        QTest::newRow("community to new leaves community on its page")
            << QList<int>{5, 6} << QStringList{Banner, "WB_New: back"} << true;
        QTest::newRow("sudoku parks community, not new")
            << QList<int>{6, 8} << QStringList{Banner, "WB_Community: about:blank"} << true;
        QTest::newRow("parked twice, brought back to its page")
            << QList<int>{5, 0, 8, 5} << QStringList{Banner, "WB_Community: back"} << true;
        QTest::newRow("recording changes no pane") << QList<int>{5, 1} << QStringList{} << false;
        // The pages whose tabs are hidden, should one become active, and the panes they park.
        const QString video = QStringLiteral("WB_Video: about:blank");
        const QString forum = QStringLiteral("WB_Forum: about:blank");
        const QString hotel = QStringLiteral("WB_Hotel: about:blank");
        QTest::newRow("first to forum") << QList<int>{3} << QStringList{Community, New, Forum} << false;
        QTest::newRow("first to holiday") << QList<int>{4} << QStringList{Community, New, Hotel} << false;
        QTest::newRow("catalogue changes no pane") << QList<int>{5, 7} << QStringList{} << false;
        QTest::newRow("listening parks video") << QList<int>{2, 0} << QStringList{video} << false;
        QTest::newRow("listening parks forum") << QList<int>{3, 0} << QStringList{forum} << false;
        QTest::newRow("listening parks holiday") << QList<int>{4, 0} << QStringList{hotel} << false;
        QTest::newRow("video parks forum") << QList<int>{3, 2} << QStringList{Banner, forum, Video} << true;
        QTest::newRow("video parks holiday") << QList<int>{4, 2} << QStringList{Banner, hotel, Video} << true;
        QTest::newRow("forum parks video") << QList<int>{2, 3} << QStringList{video, Forum} << false;
        QTest::newRow("forum parks holiday") << QList<int>{4, 3} << QStringList{hotel, Forum} << false;
        QTest::newRow("holiday parks video") << QList<int>{2, 4} << QStringList{video, Hotel} << false;
        QTest::newRow("holiday parks forum") << QList<int>{3, 4} << QStringList{forum, Hotel} << false;
        QTest::newRow("community parks video") << QList<int>{2, 5} << QStringList{Banner, video, "WB_Community: back"} << true;
        QTest::newRow("community parks forum") << QList<int>{3, 5} << QStringList{Banner, forum, "WB_Community: back"} << true;
        QTest::newRow("community parks holiday") << QList<int>{4, 5} << QStringList{Banner, hotel, "WB_Community: back"} << true;
        QTest::newRow("new parks video") << QList<int>{2, 6} << QStringList{Banner, video, "WB_New: back"} << true;
        QTest::newRow("new parks forum") << QList<int>{3, 6} << QStringList{Banner, forum, "WB_New: back"} << true;
        QTest::newRow("new parks holiday") << QList<int>{4, 6} << QStringList{Banner, hotel, "WB_New: back"} << true;
        QTest::newRow("sudoku parks video") << QList<int>{2, 8} << QStringList{Banner, video} << true;
        QTest::newRow("sudoku parks forum") << QList<int>{3, 8} << QStringList{Banner, forum} << true;
        QTest::newRow("sudoku parks holiday") << QList<int>{4, 8} << QStringList{Banner, hotel} << true;
        QTest::newRow("video comes back once")
            << QList<int>{2, 5, 2} << QStringList{Banner, "WB_Community: about:blank", "WB_Video: back"} << true;
        QTest::newRow("forum comes back once")
            << QList<int>{3, 5, 3} << QStringList{"WB_Community: about:blank", "WB_Forum: back"} << false;
        QTest::newRow("holiday comes back once")
            << QList<int>{4, 6, 4} << QStringList{"WB_New: about:blank", "WB_Hotel: back"} << false;
    }

    // With the banner strip below it, the Sudoku page still shows all its controls whole,
    // "Completa per me!!!" included.
    void theSudokuPageClearsTheBanner()
    {
        WindowRig rig;
        rig.main()->show();
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        QWidget *sudoku = rig.find(QStringLiteral("Tb_Sudoku"));
        tabs->setCurrentWidget(sudoku);
        QWidget *banner = rig.find(QStringLiteral("Panel1"));
        QVERIFY(banner->isVisible());
        QWidget *pnlTv = banner->parentWidget();
        const QRect bannerPlace = banner->geometry();
        for (const char *name : {"Btn_Complete4Me", "Btn_NewGame", "Pnl_TastiSudoku", "Rg_SudokuLevel", "Sg_Sudoku2"}) {
            auto *control = sudoku->findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(control, name);
            QVERIFY2(sudoku->rect().contains(control->geometry()), qPrintable(QString::fromLatin1(name) + QLatin1Char(' ') + QString::number(sudoku->height())));
            const QRect onPanel(control->mapTo(pnlTv, QPoint(0, 0)), control->size());
            QVERIFY2(!onPanel.intersects(bannerPlace), name);
        }
    }

    void switches()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, lastSwitch);
        QFETCH(bool, banner);
        WindowRig rig;
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        for (int i = 0; i < pages.size(); ++i) {
            if (i == pages.size() - 1)
                rig.panes.journal.clear();
            tabs->setCurrentIndex(pages[i]);
            // Pages load between the user's switches, except after the last one.
            if (i < pages.size() - 1)
                finishLoads(rig);
        }
        QCOMPARE(sectionJournal(rig.panes.journal), lastSwitch);
        QCOMPARE(!rig.find<QWidget>(QStringLiteral("Panel1"))->isHidden(), banner);
        QCOMPARE(tabs->geometry(), banner ? QRect(1, 1, 559, 392) : QRect(1, 1, 559, 459));
        // Once the pages are there, each section pane is parked exactly when it is marked so,
        // and shows its page otherwise.
        finishLoads(rig);
        const PageSwitch &sw = rig.main()->pageSwitch();
        for (int s = 0; s < PageSwitch::SectionCount; ++s) {
            const auto section = PageSwitch::Section(s);
            const QString location = rig.pane(SectionPanes[s])->locationUrl();
            QCOMPARE(location == QLatin1String("about:blank"), sw.blanked(section));
            if (sw.loaded(section) && !sw.blanked(section))
                QCOMPARE(location, sw.address(section));
            if (!sw.loaded(section))
                QVERIFY(location.isEmpty());
        }
    }

    void afterAStationThePageSwitchLeavesTheLayout()
    {
        WindowRig rig;
        rig.main()->playback().PlayStationById(5);
        const QRect playing = rig.main()->Pnl_Ascolta()->geometry();
        rig.panes.journal.clear();
        rig.main()->Pnl_Ascolta()->setCurrentIndex(5);
        QCOMPARE(rig.main()->Pnl_Ascolta()->geometry(), playing);
        QVERIFY(!sectionJournal(rig.panes.journal).contains(Banner));
        rig.main()->Pnl_Ascolta()->setCurrentIndex(1);
        QCOMPARE(rig.main()->Pnl_Ascolta()->geometry(), playing);
    }

    // Many switches with pages still loading: the marks and the panes agree at the end.
    void manyFastSwitchesLeaveMarksAndPanesAgreeing()
    {
        WindowRig rig;
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        const int visible[] = {0, 1, 5, 6, 8};
        QRandomGenerator random(7);
        for (int i = 0; i < 200; ++i) {
            tabs->setCurrentIndex(visible[random.bounded(5)]);
            if (random.bounded(2))
                finishLoads(rig);
        }
        finishLoads(rig);
        const PageSwitch &sw = rig.main()->pageSwitch();
        const struct { PageSwitch::Section section; const char *pane; } sections[] = {
            {PageSwitch::Community, "WB_Community"}, {PageSwitch::New, "WB_New"}};
        for (const auto &s : sections) {
            QVERIFY(sw.loaded(s.section));
            const QString location = rig.pane(s.pane)->locationUrl();
            QCOMPARE(location == QLatin1String("about:blank"), sw.blanked(s.section));
            if (!sw.blanked(s.section))
                QCOMPARE(location, sw.address(s.section));
        }
    }

    // The tabs of the video, forum, holiday and catalogue pages are hidden: no key on the
    // tab bar reaches them.
    void keysReachOnlyTheTabsThatShow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("to");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("right from recording") << 1 << Qt::Key_Right << none << 5;
        QTest::newRow("left from community") << 5 << Qt::Key_Left << none << 1;
        QTest::newRow("right from new software") << 6 << Qt::Key_Right << none << 8;
        QTest::newRow("left from sudoku") << 8 << Qt::Key_Left << none << 6;
        QTest::newRow("right at the end") << 8 << Qt::Key_Right << none << 8;
        QTest::newRow("left at the start") << 0 << Qt::Key_Left << none << 0;
        QTest::newRow("ctrl+right from recording") << 1 << Qt::Key_Right << ctrl << 5;
        QTest::newRow("home") << 5 << Qt::Key_Home << none << 5;
        QTest::newRow("end") << 5 << Qt::Key_End << none << 5;
        QTest::newRow("ctrl+tab from recording") << 1 << Qt::Key_Tab << ctrl << 5;
        QTest::newRow("ctrl+tab from new software") << 6 << Qt::Key_Tab << ctrl << 8;
        QTest::newRow("ctrl+tab round from sudoku") << 8 << Qt::Key_Tab << ctrl << 0;
        QTest::newRow("ctrl+shift+tab from community") << 5 << Qt::Key_Backtab << ctrlShift << 1;
        QTest::newRow("ctrl+shift+tab from sudoku") << 8 << Qt::Key_Backtab << ctrlShift << 6;
        QTest::newRow("ctrl+shift+tab round from listening") << 0 << Qt::Key_Backtab << ctrlShift << 8;
    }

    void keysReachOnlyTheTabsThatShow()
    {
        QFETCH(int, from);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, to);
        WindowRig rig;
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        tabs->setCurrentIndex(from);
        rig.panes.journal.clear();
        QTest::keyClick(tabs->tabBar(), key, modifiers);
        QCOMPARE(tabs->currentIndex(), to);
        QCOMPARE(tabs->tabBar()->currentIndex(), to);
        for (const QString &hidden : {Video, Forum, Hotel})
            QVERIFY2(!rig.panes.journal.contains(hidden), qPrintable(hidden));
    }

    // Walking the whole bar with the arrows and the wheel, both ways, shows only pages whose
    // tabs show, and never fetches the pages of the hidden ones.
    void walkingTheTabBarStaysOnTabsThatShow()
    {
        WindowRig rig;
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        QTabBar *bar = tabs->tabBar();
        QList<int> visited;
        const auto wheel = [bar](int delta) {
            QWheelEvent event(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &event);
        };
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(bar, Qt::Key_Right);
            visited << tabs->currentIndex();
        }
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(bar, Qt::Key_Left);
            visited << tabs->currentIndex();
        }
        for (int i = 0; i < 10; ++i) {
            wheel(-120);
            visited << tabs->currentIndex();
        }
        for (int i = 0; i < 10; ++i) {
            wheel(120);
            visited << tabs->currentIndex();
        }
        QCOMPARE(visited, (QList<int>{1, 5, 6, 8, 8, 8, 8, 8, 8, 8, 6, 5, 1, 0, 0, 0, 0, 0, 0, 0,
                                      1, 5, 6, 8, 8, 8, 8, 8, 8, 8, 6, 5, 1, 0, 0, 0, 0, 0, 0, 0}));
        for (const QString &hidden : {Video, Forum, Hotel})
            QVERIFY2(!rig.panes.journal.contains(hidden), qPrintable(hidden));
    }

    // The catalogue's tab, once the catalogue shows it, is reached like the others.
    void theCatalogueTabIsReachedOnceItShows()
    {
        WindowRig rig;
        QVERIFY(rig.deliverCatalogue(demoCatalogue(15, 15, {"", "", "Partner TV", "http://tv.example/"})));
        QTabWidget *tabs = rig.main()->Pnl_Ascolta();
        tabs->setCurrentIndex(6);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 7);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Right);
        QCOMPARE(tabs->currentIndex(), 8);
        QTest::keyClick(tabs->tabBar(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(tabs->currentIndex(), 7);
    }

    void loadingLabelsFollowProgress()
    {
        WindowRig rig;
        auto *label = rig.find<QLabel>(QStringLiteral("Lbl_CaricamentoCommunity"));
        rig.pane("WB_Community")->emitProgress(40);
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Caricamento in corso"));
        rig.pane("WB_Community")->emitProgress(100);
        QVERIFY(label->isHidden());
        rig.pane("Wb_Catalogo")->emitProgress(0);
        QVERIFY(!rig.find<QLabel>(QStringLiteral("Lbl_caricamentoCatalogo"))->isHidden());
    }

    void locationRules()
    {
        WindowRig rig;
        FakeWebPane *forum = rig.pane("WB_Forum");
        forum->setLocation(QStringLiteral("HTTP://127.0.0.1:47812/altro"));
        forum->emitTitle(QStringLiteral("x"));
        QCOMPARE(forum->navigations(), QStringList{"http://127.0.0.1:47811/Forum"});
        forum->setLocation(QStringLiteral("about:blank"));
        forum->emitTitle(QStringLiteral("y"));
        QCOMPARE(forum->navigations().size(), 1);

        FakeWebPane *hotel = rig.pane("WB_Hotel");
        hotel->setLocation(QStringLiteral("http://elsewhere.example/"));
        hotel->emitTitle(QStringLiteral("x"));
        QCOMPARE(hotel->navigations(), QStringList{"http://127.0.0.1:47810/plugin/vacanze/"});
        // Its own page does not bring itself back again.
        hotel->emitTitle(QStringLiteral("Vacanze"));
        QCOMPARE(hotel->navigations().size(), 1);
    }
};

QTEST_MAIN(TestPageSwitch)
#include "test_pageswitch.moc"
