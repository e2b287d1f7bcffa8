// The real windows against the local station service: a station picked on the service's
// own picker page and saved is, after a new start, the first favourite, and a click on it
// plays it.
#include "enginerig.h"
#include "platform/webenginepane.h"
#include "playback/playback.h"
#include "settings/options.h"
#include "settings/personalpick.h"
#include "stationservice.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

class TestE2eFavourites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StationService::available())
            QSKIP("needs the station service of scripts/test-session.sh");
    }

    void pickSaveRestartAndPlay()
    {
        EngineRig rig(1);
        TRadio picked;
        bool pickerDone = false;
        QTimer::singleShot(0, rig.main(), [&] {
            TFrm_GestioneOpzioni *dialog = rig.main()->options().dialog();
            QTimer::singleShot(0, rig.main(), [&] {
                StationPicker *picker = nullptr;
                for (QWidget *w : rig.windows->all())
                    if (w->objectName() == QLatin1String("Frm_RadioPersonale"))
                        picker = qobject_cast<StationPicker *>(w);
                const auto close = qScopeGuard([&] {
                    pickerDone = true;
                    if (picker && picker->isVisible())
                        picker->reject();
                });
                QVERIFY(picker && picker->isVisible());
                // The search page, then a click on its first station.
                QTRY_COMPARE_WITH_TIMEOUT(picker->lastTitle(), QStringLiteral("Selezione radio personale"), 30000);
                auto *view = picker->findChild<QWebEngineView *>();
                QVERIFY(view);
                QTRY_VERIFY_WITH_TIMEOUT(!picker->browser().busy(), 30000);
                view->page()->runJavaScript(
                    QStringLiteral("document.querySelector('a[href*=\"confermaRadioPersonale\"]').click()"));
                QTRY_COMPARE_WITH_TIMEOUT(picker->lastTitle(), PersonalPick::confirmationTitle(), 30000);
                picker->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
            });
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
            picked = *rig.main()->options().dialogSlots().slot(1);
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        });
        rig.main()->ShowOptions(1);
        QVERIFY(pickerDone);
        QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.shown.join(QLatin1Char('|'))));
        QVERIFY2(rig.dialogs.errors.isEmpty(), qPrintable(rig.dialogs.errors.join(QLatin1Char('|'))));
        QVERIFY(picked.Id > 0);
        QVERIFY(!picked.Name.isEmpty());

        rig.restart();
        auto *entry = rig.main()->findChild<QLabel *>(QStringLiteral("Lbl_2_1"));
        QVERIFY(entry && !entry->isHidden());
        QCOMPARE(entry->text(), picked.Caption);
        QVERIFY(rig.main()->findChild<QLabel *>(QStringLiteral("Lbl_2_2"))->isHidden());

        const int logStart = StationService::logLineCount();
        QTest::mouseClick(entry, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(rig.main()->playback().hint(),
                                  QStringLiteral("Stai ascoltando: \"%1\"").arg(picked.Name), 30000);
        QCOMPARE(rig.main()->playback().NowPlayingCode(), 21);
        QVERIFY(!StationService::requests(StationService::logLines(logStart), 1,
                                          QStringLiteral("/Radio/mostraRadio.asp?Id=%1").arg(picked.Id))
                     .isEmpty());
    }

    // The picker's search at its 544 x 390, by keyboard alone: the form fits its width with
    // every field labelled, the first station shows without scrolling, a search typed and
    // sent with Return finds, and Tab then Return on a station leads to the confirmation.
    void pickerSearchFitsAndWorksByKeyboard()
    {
        EngineRig rig(1);
        bool pickerDone = false;
        QTimer::singleShot(0, rig.main(), [&] {
            TFrm_GestioneOpzioni *dialog = rig.main()->options().dialog();
            QTimer::singleShot(0, rig.main(), [&] {
                StationPicker *picker = nullptr;
                for (QWidget *w : rig.windows->all())
                    if (w->objectName() == QLatin1String("Frm_RadioPersonale"))
                        picker = qobject_cast<StationPicker *>(w);
                const auto close = qScopeGuard([&] {
                    pickerDone = true;
                    if (picker && picker->isVisible())
                        picker->reject();
                });
                QVERIFY(picker && picker->isVisible());
                QCOMPARE(picker->size(), QSize(544, 390));
                QTRY_COMPARE_WITH_TIMEOUT(picker->lastTitle(), QStringLiteral("Selezione radio personale"), 30000);
                auto *view = picker->findChild<QWebEngineView *>();
                QVERIFY(view);
                QTRY_VERIFY_WITH_TIMEOUT(!picker->browser().busy(), 30000);
                const auto ask = [view](const QString &script) {
                    QVariant answer;
                    bool answered = false;
                    view->page()->runJavaScript(script, [&](const QVariant &result) {
                        answer = result;
                        answered = true;
                    });
                    return QTest::qWaitFor([&answered] { return answered; }, 10000) ? answer : QVariant();
                };
                QCOMPARE(ask(QStringLiteral("document.documentElement.scrollWidth <= window.innerWidth")), QVariant(true));
                QCOMPARE(ask(QStringLiteral("Array.from(document.querySelectorAll('form input[type=text], form select'))"
                                            ".every(function (e) { return document.querySelector('label[for=\"' + e.id + '\"]'); })")),
                         QVariant(true));
                QCOMPARE(ask(QStringLiteral("document.querySelector('a[href*=\"confermaRadioPersonale\"]')"
                                            ".getBoundingClientRect().bottom <= window.innerHeight")),
                         QVariant(true));

                // Type a search and send it with Return.
                view->setFocus();
                ask(QStringLiteral("document.getElementById('cerca').focus(); true"));
                QTRY_COMPARE_WITH_TIMEOUT(ask(QStringLiteral("document.activeElement.id")), QVariant(QStringLiteral("cerca")), 5000);
                QWidget *keys = view->focusProxy() ? view->focusProxy() : view;
                QTest::keyClicks(keys, QStringLiteral("Radio"));
                QTest::keyClick(keys, Qt::Key_Return);
                QTRY_VERIFY_WITH_TIMEOUT(view->url().toString().contains(QStringLiteral("cerca=Radio")), 30000);
                QTRY_VERIFY_WITH_TIMEOUT(!picker->browser().busy(), 30000);
                QTRY_COMPARE_WITH_TIMEOUT(ask(QStringLiteral("!!document.querySelector('a[href*=\"confermaRadioPersonale\"]')")),
                                          QVariant(true), 10000);

                // Tab to the first station, Return to pick it.
                for (int n = 0; n < 20; ++n) {
                    if (ask(QStringLiteral("document.activeElement.tagName")) == QVariant(QStringLiteral("A")))
                        break;
                    QTest::keyClick(keys, Qt::Key_Tab);
                }
                QCOMPARE(ask(QStringLiteral("document.activeElement.href.indexOf('confermaRadioPersonale') >= 0")), QVariant(true));
                QTest::keyClick(keys, Qt::Key_Return);
                QTRY_COMPARE_WITH_TIMEOUT(picker->lastTitle(), PersonalPick::confirmationTitle(), 30000);
            });
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn3"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        rig.main()->ShowOptions(1);
        QVERIFY(pickerDone);
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eFavourites)
#include "test_e2e_favourites.moc"
