// The program by keyboard: where Tab goes in each window, that every focus stop shows
// the focus, that what cannot be seen cannot be reached, and the menu bar's keys. Real
// windows with fake panes, in the program's own look.
#include "app/darkpalette.h"
#include "app/desktoplook.h"
#include "app/focusring.h"
#include "windowrig.h"

#include "playback/playback.h"
#include "settings/frm_gestioneopzioni.h"
#include "settings/options.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A stop by its component name; a tab bar by the name of its page control.
QString stopName(const QWidget *w)
{
    if (!w)
        return QStringLiteral("<none>");
    if (qobject_cast<const QTabBar *>(w) && w->parentWidget())
        return w->parentWidget()->objectName() + QStringLiteral("/tabs");
    return w->objectName();
}

bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The stops that Tab (or Shift+Tab) reaches from `start`, until it comes back to it.
QStringList walk(QWidget *start, Qt::Key key = Qt::Key_Tab)
{
    start->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QStringList seen{stopName(QApplication::focusWidget())};
    for (int i = 0; i < 200; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, key);
        if (QApplication::focusWidget() == start)
            return seen;
        seen << stopName(QApplication::focusWidget());
    }
    seen << QStringLiteral("<no way back>");
    return seen;
}

enum class MainState { Start, Catalogue, Playing };

void bring(WindowRig &rig, MainState state)
{
    if (state == MainState::Start)
        return;
    QVERIFY(rig.deliverCatalogue(demoCatalogue(2, 15)));
    if (state == MainState::Playing)
        rig.main()->playback().RowClick(1, 1);
}

// What `window` shows at `place` (in its own coordinates), whatever the scale.
QImage picture(QWidget *window, const QRect &place = {})
{
    const QPixmap all = window->grab();
    const qreal scale = all.devicePixelRatio();
    const QRect area = place.isNull() ? window->rect() : place;
    return all.copy(QRect(area.topLeft() * scale, area.size() * scale)).toImage();
}

// What `window` shows of `stop` without the focus and with it: Tab onto it from the stop before.
std::pair<QImage, QImage> focusPictures(QWidget *window, QWidget *before, QWidget *stop)
{
    const QRect place(stop->mapTo(window, QPoint(0, 0)), stop->size());
    before->setFocus(Qt::TabFocusReason);
    const QImage without = picture(window, place);
    QTest::keyClick(before, Qt::Key_Tab);
    const QImage with = picture(window, place);
    return {without, with};
}

QStringList accessibleNamesUnder(QAccessibleInterface *iface, int depth = 0)
{
    QStringList names;
    if (!iface || depth > 40)
        return names;
    if (iface->object())
        names << iface->object()->objectName();
    for (int i = 0; i < iface->childCount(); ++i)
        names += accessibleNamesUnder(iface->child(i), depth + 1);
    return names;
}

} // namespace

class TestKeyboardWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DesktopLook::apply(); }

    void mainWindowOrder_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("order");
        const QStringList side{"ImgAvanti", "Lbl_SostieniSintonia", "Label2", "ImgIndietro", "Label3",
                               "PageControl1/tabs"};
        // List 1 fills from its last row up.
        const QStringList rows{"Lbl_1_15", "Lbl_1_14"};
        QTest::newRow("at start, the access page") << int(MainState::Start)
                                                   << QStringList{"Pnl_Ascolta/tabs", "WB_Principale"} + side;
        QTest::newRow("lists filled") << int(MainState::Catalogue)
                                      << QStringList{"Pnl_Ascolta/tabs", "WB_Principale"} + side + rows
                                             + QStringList{"WB_SponsorAggiuntivi"};
        // The listening pane now lies over the access page, which Tab no longer finds.
        QTest::newRow("playing") << int(MainState::Playing)
                                 << QStringList{"Pnl_Ascolta/tabs", "Wb_Radio", "WebBrowser2"} + side + rows
                                        + QStringList{"WB_SponsorAggiuntivi"};
    }

    void mainWindowOrder()
    {
        QFETCH(int, state);
        QFETCH(QStringList, order);
        WindowRig rig;
        QVERIFY(activate(rig.main()));
        bring(rig, MainState(state));
        QWidget *start = rig.main()->Pnl_Ascolta()->tabBar();
        QCOMPARE(walk(start), order);
        QStringList backwards{order.first()};
        for (qsizetype i = order.size() - 1; i > 0; --i)
            backwards << order[i];
        QCOMPARE(walk(start, Qt::Key_Backtab), backwards);
    }

    void catalogueOutOfReach()
    {
        WindowRig rig;
        QVERIFY(activate(rig.main()));
        bring(rig, MainState::Catalogue);
        QVERIFY(!rig.pane("WebBrowser3")->navigations().isEmpty());
        const QStringList tree = accessibleNamesUnder(QAccessible::queryAccessibleInterface(rig.main()));
        QVERIFY(tree.contains(QStringLiteral("WB_Principale")));
        QVERIFY(!tree.contains(QStringLiteral("WebBrowser3")));
        QVERIFY(!walk(rig.main()->Pnl_Ascolta()->tabBar()).contains(QStringLiteral("WebBrowser3")));
    }

    void optionsOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        const QStringList closing{"BitBtn1", "BitBtn2"};
        QTest::newRow("Opzioni di avvio")
            << 0 << QStringList{"PageControl1/tabs", "Chk_AvvioAutomatico", "Chk_EsecuzioneRadio", "Chk_Google", "Chk_Msn"} + closing;
        QStringList personal{"PageControl1/tabs"};
        for (int n = 1; n <= 15; ++n) {
            personal << QStringLiteral("BitBtn%1").arg(n <= 5 ? 7 + n : 16 + 2 * (n - 6))
                     << QStringLiteral("BitBtn%1").arg(n <= 5 ? 2 + n : 15 + 2 * (n - 6));
        }
        QTest::newRow("Radio personali") << 1 << personal + closing;
        // Tab leaves the timetable list for the page's check box and buttons.
        QTest::newRow("Radio in PlayList")
            << 2 << QStringList{"PageControl1/tabs", "StrGrd_TimerTmp", "Chk_Emittenti", "BitBtn13", "BitBtn14"} + closing;
    }

    void optionsOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        WindowRig rig;
        TFrm_GestioneOpzioni *dialog = rig.main()->options().dialog();
        dialog->PageControl1()->setCurrentIndex(page);
        QVERIFY(activate(dialog));
        QWidget *start = dialog->PageControl1()->tabBar();
        QCOMPARE(walk(start), order);
        QStringList backwards{order.first()};
        for (qsizetype i = order.size() - 1; i > 0; --i)
            backwards << order[i];
        QCOMPARE(walk(start, Qt::Key_Backtab), backwards);
        dialog->hide();
    }

    void everyStopShowsFocus_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("state");
        QTest::newRow("main window, playing") << QStringLiteral("Frm_Sintonia") << int(MainState::Playing);
        QTest::newRow("About box") << QStringLiteral("Frm_About") << int(MainState::Start);
        QTest::newRow("search strip") << QStringLiteral("Frm_GoogleFinder") << int(MainState::Start);
        QTest::newRow("options") << QStringLiteral("Frm_GestioneOpzioni") << int(MainState::Start);
    }

    void everyStopShowsFocus()
    {
        QFETCH(QString, window);
        QFETCH(int, state);
        WindowRig rig;
        QWidget *w = rig.window(window);
        QVERIFY(w);
        if (w == rig.main())
            QVERIFY(activate(w));
        bring(rig, MainState(state));
        QVERIFY(activate(w));
        QWidget *first = w->nextInFocusChain();
        while (first != w && !(first->focusPolicy() & Qt::TabFocus && first->isVisible() && !first->focusProxy()))
            first = first->nextInFocusChain();
        QVERIFY(first != w);
        const QStringList order = walk(first);
        QVERIFY(order.size() >= 2);
        QWidget *before = QApplication::focusWidget(); // the walk ends back on the first stop
        QStringList unseen;
        for (qsizetype i = 0; i < order.size(); ++i) {
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            const auto [without, with] = focusPictures(w, before, stop);
            if (without == with)
                unseen << stopName(stop);
            before = stop;
        }
        QCOMPARE(unseen, QStringList());
    }

    void focusColoursStandOut_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("against");
        QTest::addColumn<double>("least");
        const QPalette p = darkPalette();
        const QColor ring = FocusRing::outerColour();
        QTest::newRow("ring on the window") << ring << p.color(QPalette::Window) << 3.0;
        QTest::newRow("ring on a field") << ring << p.color(QPalette::Base) << 3.0;
        QTest::newRow("ring on a button") << ring << p.color(QPalette::Button) << 3.0;
        QTest::newRow("ring on a border") << ring << p.color(QPalette::Light) << 3.0;
        QTest::newRow("inner line on a selection") << FocusRing::innerColour() << p.color(QPalette::Highlight) << 3.0;
        QTest::newRow("inner line on a white page") << FocusRing::innerColour() << QColor(Qt::white) << 3.0;
        QTest::newRow("inner line on the band") << FocusRing::innerColour() << ring << 3.0;
        // Fusion draws its own focus outline from the highlight, a quarter darker.
        QTest::newRow("style's outline on the window")
            << p.color(QPalette::Highlight).darker(125) << p.color(QPalette::Window) << 3.0;
        QTest::newRow("active menu item on the menu") << p.color(QPalette::Highlight) << p.color(QPalette::Window) << 3.0;
        QTest::newRow("text of the active item")
            << p.color(QPalette::HighlightedText) << p.color(QPalette::Highlight) << 4.5;
        QTest::newRow("field border on the window") << DesktopLook::fieldBorder() << p.color(QPalette::Window) << 3.0;
        QTest::newRow("field border on the field") << DesktopLook::fieldBorder() << p.color(QPalette::Base) << 3.0;
    }

    void focusColoursStandOut()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, against);
        QFETCH(double, least);
        QVERIFY2(contrast(colour, against) >= least,
                 qPrintable(QStringLiteral("%1 on %2: %3").arg(colour.name(), against.name()).arg(contrast(colour, against))));
    }

    // A text field without the focus shows its border on the black window.
    void fieldWithoutFocusShowsItsBorder()
    {
        QWidget window;
        auto *field = new QLineEdit(&window);
        field->setGeometry(10, 10, 120, 22);
        auto *other = new QLineEdit(&window);
        other->setGeometry(10, 50, 120, 22);
        QVERIFY(activate(&window));
        other->setFocus();
        const QColor border = picture(&window, QRect(field->x() + field->width() / 2, field->y(), 1, 1)).pixelColor(0, 0);
        const QColor around = window.palette().color(QPalette::Window);
        QVERIFY2(contrast(border, around) >= 3.0, qPrintable(border.name() + QLatin1Char('/') + around.name()));
    }

    void menuTitlesKeepTheirTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("marked");
        // The mark goes on the first letter that no menu before took.
        QTest::newRow("Italiano") << 1 << QStringList{"&File", "&Lingua", "&Visualizza", "L&ink utili", "&Opzioni", "&Radio", "&?"};
        QTest::newRow("English") << 2 << QStringList{"&File", "&Language", "&View", "&Useful Links", "&Options", "&Radio", "&?"};
        QTest::newRow("Français") << 3 << QStringList{"&Fichier", "&Langue", "&Affiche", "L&iens utiles", "&Options", "&Radio", "&?"};
        QTest::newRow("Español") << 4 << QStringList{"&Archivo", "&Idioma", "&Ver", "&Enlaces útiles", "&Opciones", "&Radio", "&?"};
    }

    void menuTitlesKeepTheirTexts()
    {
        QFETCH(int, language);
        QFETCH(QStringList, marked);
        WindowRig rig;
        rig.main()->ApplyLanguage(language);
        const int keys[] = {1, 3, 7, 12, 14, 18, -1};
        QStringList titles;
        int k = 0;
        const QList<QAction *> menus = rig.main()->menuBar()->actions();
        for (QAction *menu : menus) {
            titles << menu->text();
            const QString expected = keys[k] < 0 ? QStringLiteral("?") : rig.main()->languageText().LanguageText(keys[k]);
            QCOMPARE(QString(menu->text()).remove(QLatin1Char('&')), expected);
            ++k;
        }
        QCOMPARE(titles, marked);
    }

    void f10OpensTheFirstMenu()
    {
        WindowRig rig;
        QVERIFY(activate(rig.main()));
        QTest::keyClick(rig.main(), Qt::Key_F10);
        auto *file = rig.find<QMenu>(QStringLiteral("File1"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), file, 2000);
        QCOMPARE(rig.main()->menuBar()->activeAction(), file->menuAction());
        // Its first item is highlighted: drawn otherwise than when no item is.
        QAction *first = rig.find<QAction>(QStringLiteral("Esci2"));
        QCOMPARE(file->activeAction(), first);
        const QRect place = file->actionGeometry(first);
        const QImage lit = file->grab(place).toImage();
        file->setActiveAction(nullptr);
        QVERIFY(file->grab(place).toImage() != lit);
        file->close();
    }

    void altLetterOpensItsMenu_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        const QList<std::tuple<const char *, int, Qt::Key, const char *>> rows{
            {"Alt+F", 1, Qt::Key_F, "File1"},     {"Alt+L", 1, Qt::Key_L, "Lingua1"},
            {"Alt+V", 1, Qt::Key_V, "Visualizza1"}, {"Alt+I", 1, Qt::Key_I, "Linkutili1"},
            {"Alt+O", 1, Qt::Key_O, "Opzioni1"},  {"Alt+R", 1, Qt::Key_R, "RadioMenu"},
            {"Alt+?", 1, Qt::Key_Question, "Help1"}, {"English Alt+U", 2, Qt::Key_U, "Linkutili1"},
            {"Español Alt+A", 4, Qt::Key_A, "File1"}, {"Español Alt+E", 4, Qt::Key_E, "Linkutili1"},
        };
        for (const auto &[row, language, key, menu] : rows)
            QTest::newRow(row) << language << int(key) << QString::fromLatin1(menu);
    }

    void altLetterOpensItsMenu()
    {
        QFETCH(int, language);
        QFETCH(int, key);
        QFETCH(QString, menu);
        WindowRig rig;
        rig.main()->ApplyLanguage(language);
        QVERIFY(activate(rig.main()));
        QTest::keyClick(rig.main(), Qt::Key(key), Qt::AltModifier);
        auto *expected = rig.find<QMenu>(menu);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::activePopupWidget(), expected, 2000);
        QCOMPARE(expected->activeAction(), expected->actions().first());
        expected->close();
    }
};

QTEST_MAIN(TestKeyboardWindow)
#include "test_keyboard_window.moc"
