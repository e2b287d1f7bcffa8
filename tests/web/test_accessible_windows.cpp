// What assistive tools read in the main window and the options dialog: each control's
// role, name, value and press action through QAccessible, as a table per window.
#include "windowrig.h"

#include "platform/textfile.h"
#include "settings/frm_gestioneopzioni.h"
#include "settings/optionsfile.h"
#include "settings/options.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct Reading
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString value;
    bool pressable = false;
};

Reading read(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return {};
    QAccessibleActionInterface *actions = accessible->actionInterface();
    return {accessible->role(), accessible->text(QAccessible::Name), accessible->text(QAccessible::Value),
            actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction())};
}

void press(QWidget *control)
{
    QAccessible::queryAccessibleInterface(control)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
}

} // namespace

class TestAccessibleWindows : public QObject
{
    Q_OBJECT

    void addColumns()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("pressable");
    }

    void compareReading(QWidget *window)
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, pressable);
        auto *widget = window->findChild<QWidget *>(control);
        QVERIFY2(widget, qPrintable(control));
        const Reading reading = read(widget);
        QCOMPARE(reading.role, QAccessible::Role(role));
        QCOMPARE(reading.name, name);
        QCOMPARE(reading.value, value);
        QCOMPARE(reading.pressable, pressable);
    }

private slots:
    void mainWindow_data()
    {
        addColumns();
        const int button = QAccessible::Button;
        QTest::newRow("listening pages") << "Pnl_Ascolta" << int(QAccessible::Client) << "Pagine di ascolto" << "" << false;
        QTest::newRow("donation link") << "Lbl_SostieniSintonia" << button << "Sostieni Sintonia" << "" << true;
        QTest::newRow("search link") << "Label2" << button << "Ricerca Radio" << "" << true;
        QTest::newRow("all stations link") << "Label3" << button << "Visualizza tutte" << "" << true;
        QTest::newRow("forward arrow") << "ImgAvanti" << button << "Avanti" << "" << true;
        QTest::newRow("back arrow") << "ImgIndietro" << button << "Indietro" << "" << true;
        QTest::newRow("station row") << "Lbl_1_15" << button << "Caption 101" << "" << true;
        QTest::newRow("radio pane") << "Wb_Radio" << int(QAccessible::Client) << "Pagina della radio" << "" << false;
        QTest::newRow("access pane") << "WB_Principale" << int(QAccessible::Client) << "Pagina di accesso" << "" << false;
        QTest::newRow("banner pane") << "WebBrowser2" << int(QAccessible::Client) << "Banner" << "" << false;
        QTest::newRow("sponsor pane") << "WB_SponsorAggiuntivi" << int(QAccessible::Client) << "Sponsor" << "" << false;
        QTest::newRow("catalogue page pane") << "Wb_Catalogo" << int(QAccessible::Client) << "Catalogo" << "" << false;
        QTest::newRow("news pane") << "WB_New" << int(QAccessible::Client) << QString::fromUtf8("Novità software") << ""
                                   << false;
    }
    void mainWindow()
    {
        WindowRig rig;
        QVERIFY(rig.deliverCatalogue(demoCatalogue(2, 1)));
        compareReading(rig.main());
    }

    // The press action of a link or a row does what a click does.
    void pressingALinkOpensIt()
    {
        WindowRig rig;
        press(rig.find(QStringLiteral("Lbl_SostieniSintonia")));
        QCOMPARE(rig.shell.opened, QStringList{"http://127.0.0.1:47811/Pagamenti/Donazioni.htm"});
    }

    void pressingAStationRowPlaysIt()
    {
        WindowRig rig;
        QVERIFY(rig.deliverCatalogue(demoCatalogue(2, 1)));
        FakeWebPane *radio = rig.pane("Wb_Radio");
        radio->clearNavigations();
        press(rig.find(QStringLiteral("Lbl_1_15")));
        QCOMPARE(radio->navigations().size(), 1);
        QVERIFY2(radio->navigations().value(0).endsWith(QStringLiteral("?Id=101")), qPrintable(radio->navigations().value(0)));
    }

    void optionsDialog_data()
    {
        addColumns();
        const int button = QAccessible::Button;
        const int text = QAccessible::StaticText;
        QTest::newRow("change 1") << "BitBtn3" << button << "Cambia radio 1" << "" << true;
        QTest::newRow("clear 1") << "BitBtn8" << button << "Cancella radio 1" << "" << true;
        QTest::newRow("change 3") << "BitBtn5" << button << "Cambia radio 3" << "" << true;
        QTest::newRow("clear 3") << "BitBtn10" << button << "Cancella radio 3" << "" << true;
        QTest::newRow("change 6") << "BitBtn15" << button << "Cambia radio 6" << "" << true;
        QTest::newRow("clear 15") << "BitBtn34" << button << "Cancella radio 15" << "" << true;
        QTest::newRow("station 3") << "Lbl_Radio3" << text << "Radio 3: Tre" << "Tre" << false;
        QTest::newRow("station 15") << "Lbl_Radio15" << text << "Radio 15: Quindici" << "Quindici" << false;
        QTest::newRow("no station 4") << "Lbl_Radio4" << text << "Radio 4:" << "" << false;
        QTest::newRow("start-up station") << "Lbl_NomeRadio" << text << "Radio all'avvio: Radio Uno" << "Radio Uno"
                                          << false;
    }
    void optionsDialog()
    {
        OptionsFile::Record record;
        record.playAtStart = true;
        record.startupId = 1;
        record.startupName = QStringLiteral("Radio Uno");
        *record.stations.slot(3) = TRadio{33, QStringLiteral("Tre"), QStringLiteral("Terza")};
        *record.stations.slot(15) = TRadio{155, QStringLiteral("Quindici"), QStringLiteral("Quindicesima")};
        WindowRig rig;
        QCOMPARE(TextFile::writeLines(rig.settingsFile(OptionsFile::FileName), OptionsFile::compose(record)), QString());
        rig.restart();
        withDialog(rig, [this](TFrm_GestioneOpzioni *dialog) { compareReading(dialog); });
    }

    // The thirty buttons are told apart in the language in use too.
    void buttonNamesFollowTheLanguage()
    {
        WindowRig rig;
        rig.find<QAction>(QStringLiteral("Francese1"))->trigger(); // English
        withDialog(rig, [](TFrm_GestioneOpzioni *dialog) {
            QCOMPARE(read(dialog->findChild<QPushButton *>(QStringLiteral("BitBtn3"))).name,
                     QStringLiteral("Change radio 1"));
            QCOMPARE(read(dialog->findChild<QPushButton *>(QStringLiteral("BitBtn34"))).name,
                     QStringLiteral("Delete radio 15"));
            QSet<QString> names;
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->property("tag").toInt() > 0)
                    names.insert(read(b).name);
            QCOMPARE(names.size(), 30);
        });
    }

    // Qt's own dialog buttons speak the interface language, from the start and after a change.
    void qtsOwnButtonsSpeakTheLanguage_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("no");
        QTest::newRow("English") << "Francese1" << "Cancel" << "No";
        QTest::newRow("Français") << "Inglese1" << "Annuler" << "Non";
        QTest::newRow("Español") << "Spagnolo1" << "Cancelar" << "No";
        QTest::newRow("Italiano") << "Italiano1" << "Annulla" << "No";
    }
    void qtsOwnButtonsSpeakTheLanguage()
    {
        QFETCH(QString, item);
        QFETCH(QString, cancel);
        QFETCH(QString, no);
        WindowRig rig;
        QDialogButtonBox italian(QDialogButtonBox::Cancel);
        QCOMPARE(italian.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
        rig.find<QAction>(item)->trigger();
        QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::No);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
        QCOMPARE(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), no);
    }

private:
    // Runs `inside` while the options dialog is shown on its first page.
    void withDialog(WindowRig &rig, const std::function<void(TFrm_GestioneOpzioni *)> &inside)
    {
        bool ran = false;
        TFrm_GestioneOpzioni *dialog = rig.main()->options().dialog();
        QTimer::singleShot(0, rig.main(), [&] {
            ran = true;
            inside(dialog);
            dialog->reject();
        });
        rig.main()->ShowOptions(1);
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestAccessibleWindows)
#include "test_accessible_windows.moc"
