// The sleep timer in the "Radio" menu of the main window, with fake panes and an injected
// clock: chosen from the menu (by mouse or by key), in the four languages, it fades the
// listening pane out over its last ten seconds and then stops it as the media controls' Stop
// does; it is never saved.
#include "app/frm_sintonia.h"
#include "app/sleeptimermenu.h"
#include "windowrig.h"
#include "platform/notice.h"
#include "playback/mediacontrol.h"
#include "playback/playback.h"
#include "playback/sleeptimer.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

struct Rig : WindowRig
{
    Rig() { catalogueApplied = deliverCatalogue(demoCatalogue(15, 15)); }
    FakeWebPane *radio() const { return pane("Wb_Radio"); }
    SleepTimer &timer() const { return main()->sleepTimer(); }
    Playback &playback() const { return main()->playback(); }
    QMenu *menu() const { return find<QMenu>(QLatin1String(SleepTimerMenu::MenuName)); }
    QAction *item(int minutes) const { return find<QAction>(QStringLiteral("Spegnimento_%1").arg(minutes)); }
    QStringList texts() const
    {
        QStringList all{menu()->title()};
        for (QAction *a : menu()->actions())
            all << a->text();
        return all;
    }
    bool catalogueApplied = false;
};

} // namespace

class TestSleepTimerWindow : public QObject
{
    Q_OBJECT

private slots:
    void inTheRadioMenuInEveryLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("Italiano") << 1
                                  << QStringList{"&Spegnimento automatico", "&Disattivato", "&15 minuti", "&30 minuti",
                                                 "&45 minuti", "&60 minuti", "&90 minuti"};
        QTest::newRow("English") << 2
                                 << QStringList{"&Sleep timer", "&Off", "&15 minutes", "&30 minutes", "&45 minutes",
                                                "&60 minutes", "&90 minutes"};
        QTest::newRow("Français") << 3
                                  << QStringList{QString::fromUtf8("&Arrêt programmé"), QString::fromUtf8("&Désactivé"),
                                                 "&15 minutes", "&30 minutes", "&45 minutes", "&60 minutes",
                                                 "&90 minutes"};
        QTest::newRow("Español") << 4
                                 << QStringList{QString::fromUtf8("&Apagado automático"), "&Desactivado", "&15 minutos",
                                                "&30 minutos", "&45 minutos", "&60 minutos", "&90 minutos"};
    }

    void inTheRadioMenuInEveryLanguage()
    {
        QFETCH(int, language);
        QFETCH(QStringList, texts);
        Rig rig;
        rig.main()->ApplyLanguage(language);
        QCOMPARE(rig.texts(), texts);
        // The last entry of the "Radio" menu, after a separator; "off" checked at start.
        const QList<QAction *> radio = rig.find<QMenu>(QStringLiteral("RadioMenu"))->actions();
        QCOMPARE(radio.last(), rig.menu()->menuAction());
        QVERIFY(radio[radio.size() - 2]->isSeparator());
        QVERIFY(rig.item(0)->isChecked());
        // What assistive tools read: the texts without their marks.
        QCOMPARE(rig.menu()->accessibleName(), QString(texts[0]).remove(QLatin1Char('&')));
        rig.menu()->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(rig.menu()));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(rig.menu());
        QVERIFY(accessible);
        QCOMPARE(accessible->childCount(), int(texts.size()) - 1);
        for (int i = 0; i < accessible->childCount(); ++i)
            QCOMPARE(accessible->child(i)->text(QAccessible::Name), QString(texts[i + 1]).remove(QLatin1Char('&')));
        rig.menu()->close();
        // Each entry has a mark of its own.
        QStringList marks;
        for (const QString &text : texts.mid(1))
            marks << text.mid(text.indexOf(QLatin1Char('&')) + 1, 1).toLower();
        marks.removeDuplicates();
        QCOMPARE(marks.size(), texts.size() - 1);
    }

    void chosenByKeyFadesThenStops()
    {
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        rig.playback().setMessengerOption(true);
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("Lbl_1_15")), Qt::LeftButton);
        rig.radio()->finishLoad(QStringLiteral("Player"));
        QCOMPARE(rig.main()->media().state().status, Media::Status::Playing);

        // Alt+R, the timer's letter, the digit of 30 minutes.
        rig.main()->show();
        rig.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.main()));
        QTest::keyClick(rig.main(), Qt::Key_R, Qt::AltModifier);
        auto *radio = rig.find<QMenu>(QStringLiteral("RadioMenu"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), radio, 2000);
        QTest::keyClick(radio, Qt::Key_S);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), rig.menu(), 2000);
        QTest::keyClick(rig.menu(), Qt::Key_3);
        QTRY_COMPARE_WITH_TIMEOUT(rig.timer().minutes(), 30, 2000);
        QVERIFY(rig.item(30)->isChecked());

        // Ten seconds before the end the sound fades; at the end it stops as Stop does.
        rig.clock.now += 30 * 60'000 - SleepTimer::FadeMs / 2;
        rig.timer().SleepTimerTimer();
        QCOMPARE(rig.radio()->volumes(), QList<double>{0.5});
        QCOMPARE(rig.main()->media().state().status, Media::Status::Playing);
        const qsizetype notices = rig.notices.records.size();
        rig.radio()->clearNavigations();
        rig.clock.now += SleepTimer::FadeMs / 2;
        rig.timer().SleepTimerTimer();
        QCOMPARE(rig.radio()->volumes().last(), 0.0);
        QCOMPARE(rig.main()->media().state().status, Media::Status::Stopped);
        QCOMPARE(rig.radio()->navigations(), QStringList{QStringLiteral("about:blank")});
        QCOMPARE(rig.notices.records.size(), notices + 1);
        QVERIFY(!Notice::read(rig.notices.records.last()).playing);
        QVERIFY(rig.item(0)->isChecked());

        // Nothing of it is kept for the next start.
        rig.item(90)->trigger();
        QCOMPARE(rig.timer().minutes(), 90);
        rig.restart();
        QCOMPARE(rig.timer().minutes(), 0);
        QVERIFY(rig.item(0)->isChecked());
    }

    void offInTheFadeGivesTheVolumeBack()
    {
        Rig rig;
        QVERIFY(rig.catalogueApplied);
        QTest::mouseClick(rig.find<QWidget>(QStringLiteral("Lbl_1_15")), Qt::LeftButton);
        rig.item(15)->trigger();
        rig.clock.now += 15 * 60'000 - SleepTimer::FadeMs / 4;
        rig.timer().SleepTimerTimer();
        rig.item(0)->trigger();
        QCOMPARE(rig.radio()->volumes(), (QList<double>{0.25, 1.0}));
        rig.clock.now += SleepTimer::FadeMs;
        rig.timer().SleepTimerTimer();
        QCOMPARE(rig.main()->media().state().status, Media::Status::Playing);
    }
};

QTEST_MAIN(TestSleepTimerWindow)
#include "test_sleeptimer_window.moc"
