// Return pressed on a control of the options dialog, the station picker and the news
// settings: a focused button is pressed itself; elsewhere the dialog's default button (if
// any) takes it. Real windows with fake panes and scripted boxes, keys sent to the widget
// that has the focus.
#include "windowrig.h"

#include "platform/textfile.h"
#include "settings/frm_gestioneopzioni.h"
#include "settings/optionsfile.h"
#include "settings/options.h"
#include "settings/personalpick.h"
#include "settings/stationpicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

QByteArray confirmationPage(qint32 id, const QByteArray &name)
{
    QList<QByteArray> page(45, QByteArray("<p>"));
    page[38] = QByteArray::number(id);
    page[40] = name;
    page[42] = name.left(2);
    return page.join("\r\n") + "\r\n";
}

QString messengerLine(const WindowRig &rig)
{
    return TextFile::readLines(rig.settingsFile(OptionsFile::FileName)).value_or(QStringList{}).value(20);
}

// Gives `name` of `window` the keyboard focus and presses Return there.
bool returnOn(QWidget *window, const QString &name)
{
    auto *target = window->findChild<QWidget *>(name);
    if (!target)
        return false;
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    target->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != target)
        return false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return true;
}

// Runs `act` once `window` has shown, from its own event loop if it is modal.
void whenShown(QWidget *window, std::function<void()> act)
{
    auto *poll = new QTimer(window);
    QObject::connect(poll, &QTimer::timeout, window, [window, poll, act = std::move(act)] {
        if (!window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start(5);
}

} // namespace

class TestReturnKeyWindow : public QObject
{
    Q_OBJECT

    TFrm_GestioneOpzioni *dialog(WindowRig &rig) { return rig.main()->options().dialog(); }

    // Opens the options dialog on `page`, runs `inside` on it and closes it if it is still
    // open; true when `inside` ran.
    bool withDialog(WindowRig &rig, int page, const std::function<void(TFrm_GestioneOpzioni *)> &inside)
    {
        bool ran = false;
        QTimer::singleShot(0, dialog(rig), [&] {
            ran = true;
            inside(dialog(rig));
            if (dialog(rig)->isVisible())
                dialog(rig)->reject();
        });
        rig.main()->ShowOptions(page);
        return ran;
    }

private slots:
    void init() { qputenv("XDG_CONFIG_HOME", QByteArray()); }

    void returnInTheOptionsDialog_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("outcome"); // left, saved, open
        QTest::newRow("Esci senza salvare") << 0 << "BitBtn1" << "left";
        QTest::newRow("Salva ed esci") << 0 << "BitBtn2" << "saved";
        QTest::newRow("a switch: the default button") << 0 << "Chk_Msn" << "saved";
        QTest::newRow("Seleziona") << 0 << "SpeedButton1" << "open";
        QTest::newRow("Cancella of a personal station") << 1 << "BitBtn8" << "open";
        QTest::newRow("Cancella emittente") << 2 << "BitBtn13" << "open";
        QTest::newRow("Attiva timer: the default button") << 2 << "Chk_Emittenti" << "saved";
        QTest::newRow("the timetable list: edits the time") << 2 << "StrGrd_TimerTmp" << "open";
    }

    void returnInTheOptionsDialog()
    {
        QFETCH(int, page);
        QFETCH(QString, focused);
        QFETCH(QString, outcome);
        WindowRig rig;
        QVERIFY(withDialog(rig, 0, [](TFrm_GestioneOpzioni *d) { d->accept(); }));
        QCOMPARE(messengerLine(rig), QStringLiteral("SI"));

        bool stillOpen = false;
        QVERIFY(withDialog(rig, page, [&](TFrm_GestioneOpzioni *d) {
            d->check("Chk_Msn")->setChecked(false);
            // "Seleziona" shows with a ticked start-up switch; a picker left at once.
            d->check("Chk_EsecuzioneRadio")->setChecked(true);
            auto *picker = static_cast<QDialog *>(rig.window(QStringLiteral("Frm_RadioPersonale")));
            whenShown(picker, [picker] { picker->reject(); });
            if (auto *grid = d->findChild<QTableView *>(QStringLiteral("StrGrd_TimerTmp")))
                grid->setCurrentIndex(grid->model()->index(0, 0));
            QVERIFY(returnOn(d, focused));
            stillOpen = d->isVisible();
        }));
        QCOMPARE(stillOpen, outcome == QLatin1String("open"));
        QCOMPARE(messengerLine(rig), outcome == QLatin1String("saved") ? QStringLiteral("NO") : QStringLiteral("SI"));
        if (focused == QLatin1String("StrGrd_TimerTmp"))
            QCOMPARE(rig.dialogs.inputTitles, QStringList{QStringLiteral("Orario di attivazione")});
    }

    void returnInTheStationPicker_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Salva ed esci") << "BitBtn2" << true << true;
        QTest::newRow("Esci senza salvare") << "BitBtn1" << false << true;
        QTest::newRow("the page: nothing") << "WebBrowser1" << false << false;
    }

    // "Cambia" pressed with Return opens the picker, where Return presses the focused
    // button too.
    void returnInTheStationPicker()
    {
        QFETCH(QString, focused);
        QFETCH(bool, picked);
        QFETCH(bool, closed);
        WindowRig rig;
        auto *picker = qobject_cast<StationPicker *>(rig.window(QStringLiteral("Frm_RadioPersonale")));
        bool pickerShown = false;
        bool pickerClosed = false;
        bool optionsOpen = false;
        QVERIFY(withDialog(rig, 1, [&](TFrm_GestioneOpzioni *d) {
            whenShown(picker, [&] {
                pickerShown = true;
                auto *browser = static_cast<FakeWebPane *>(&picker->browser());
                browser->setSaveResult(true, confirmationPage(73, "Radio Tasto"));
                browser->finishLoad(PersonalPick::confirmationTitle());
                QVERIFY(returnOn(picker, focused));
                pickerClosed = !picker->isVisible();
                if (picker->isVisible())
                    picker->reject();
            });
            QVERIFY(returnOn(d, QStringLiteral("BitBtn3")));
            optionsOpen = d->isVisible();
            if (optionsOpen)
                QCOMPARE(d->stationLabel(1)->text(), picked ? QStringLiteral("Radio Tasto") : QString());
        }));
        QVERIFY(pickerShown);
        QVERIFY(optionsOpen);
        QCOMPARE(pickerClosed, closed);
        QVERIFY(rig.dialogs.shown.isEmpty());
    }

    void returnOnChiudiOfTheNewsSettings()
    {
        WindowRig rig;
        auto *settings = qobject_cast<QDialog *>(rig.window(QStringLiteral("Frm_GestioneNews")));
        QVERIFY(settings);
        bool closed = false;
        QTimer::singleShot(0, settings, [&] {
            QVERIFY(returnOn(settings, QStringLiteral("SpeedButton16")));
            closed = !settings->isVisible();
            if (settings->isVisible())
                settings->reject();
        });
        rig.find<QAction>(QStringLiteral("NewseMeteo1"))->trigger();
        QVERIFY(closed);
        QVERIFY(QFile::exists(rig.settingsFile("NewsSN.txt")));
    }
};

QTEST_MAIN(TestReturnKeyWindow)
#include "test_return_key_window.moc"
