// The menu links, the About box and the search window, with a recording shell.
#include "windowrig.h"

#include "platform/clickablelabel.h"
#include "platform/textfile.h"
#include "settings/options.h"
#include "web/frm_about.h"
#include "web/frm_googlefinder.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

class TestWebWindows : public QObject
{
    Q_OBJECT

private slots:
    void menuLinksOpenTheirAddresses_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("address");
        QTest::newRow("maker") << "NVentagliocom1" << "http://127.0.0.1:47811/";
        QTest::newRow("product") << "SintoniaversioneWeb1" << "http://127.0.0.1:47810/";
        QTest::newRow("sister") << "NDuemarcecom1" << "http://127.0.0.1:47813/";
        QTest::newRow("graphology") << "Grafologa1" << "http://www.grafologia.it/";
        QTest::newRow("media player") << "WindowsMediaPlayer1"
                                      << "http://www.microsoft.com/windows/windowsmedia/9series/gettingstarted/"
                                         "download/download.asp";
        QTest::newRow("real player") << "RealPlayer1"
                                     << "http://www.real.com/real/realone/intl/focus.html?loc=it&lang=en&tagtype=ie&"
                                        "type=dlrhap_rh";
        QTest::newRow("donation") << "SostieniSintonia1" << "http://127.0.0.1:47811/Pagamenti/Donazioni.htm";
        QTest::newRow("advertising") << "PubblicitsuSintonia1" << "http://127.0.0.1:47810/pubblicitasoftware.asp";
        QTest::newRow("forum") << "Helpforum1" << "http://127.0.0.1:47812/forum";
    }

    void menuLinksOpenTheirAddresses()
    {
        QFETCH(QString, item);
        QFETCH(QString, address);
        WindowRig rig;
        rig.find<QAction>(item)->trigger();
        QCOMPARE(rig.shell.opened, QStringList{address});
    }

    void theDonationLabel()
    {
        WindowRig rig;
        emit rig.find<ClickableLabel>(QStringLiteral("Lbl_SostieniSintonia"))->clicked();
        QCOMPARE(rig.shell.opened, QStringList{"http://127.0.0.1:47811/Pagamenti/Donazioni.htm"});
    }

    void theAboutBox()
    {
        WindowRig rig;
        auto *about = static_cast<TFrm_About *>(rig.window(QStringLiteral("Frm_About")));
        QCOMPARE(about->size(), QSize(400, 312));
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("Sintonia - Versione: 4.5"));
        emit about->findChild<ClickableLabel *>(QStringLiteral("Label8"))->clicked();
        emit about->findChild<ClickableLabel *>(QStringLiteral("Lbl_Forum2"))->clicked();
        QCOMPARE(rig.shell.opened, (QStringList{"http://127.0.0.1:47811/", "http://127.0.0.1:47812/Forum"}));
    }

    void searchWindowPlace_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 740);
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1040);
        QTest::newRow("primary right of another screen") << QRect(1920, 0, 1280, 984);
        QTest::newRow("primary below another screen") << QRect(0, 1080, 1920, 1040);
    }

    void searchWindowPlace()
    {
        QFETCH(QRect, workArea);
        WindowRig rig;
        rig.workArea = workArea;
        rig.restart();
        TFrm_GoogleFinder *finder = rig.main()->searchWindow();
        const int right = workArea.x() + workArea.width();
        const int top = workArea.y() + workArea.height() - 40;
        QCOMPARE(finder->size(), QSize(392, 40));
        QCOMPARE(finder->pos(), QPoint(right - 17, top));
        QVERIFY(finder->collapsed());
        finder->Image1Click();
        QCOMPARE(finder->pos(), QPoint(right - 392, top));
        finder->Image1Click();
        QCOMPARE(finder->pos(), QPoint(right - 17, top));
    }

    // What a search page opens in a new window reaches the user's browser only when it is
    // a web page, whatever the letter case of its scheme.
    void searchWindowHandsOverOnlyWebPages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.google.com/search?q=radio" << true;
        QTest::newRow("http") << "http://radio.example/" << true;
        QTest::newRow("HTTP in capitals") << "HTTP://RADIO.EXAMPLE/" << true;
        QTest::newRow("HtTpS mixed") << "HtTpS://radio.example/a?b=c" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("FILE in capitals") << "FILE:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:someone@example.com" << false;
        QTest::newRow("ftp") << "ftp://files.example/x" << false;
        QTest::newRow("network share") << "smb://server/share" << false;
        QTest::newRow("desktop entry") << "/usr/share/applications/x.desktop" << false;
        QTest::newRow("nothing") << "" << false;
    }

    void searchWindowHandsOverOnlyWebPages()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        WindowRig rig;
        TFrm_GoogleFinder *finder = rig.main()->searchWindow();
        emit finder->browser().newWindowRequested(address);
        QCOMPARE(rig.shell.opened, opened ? QStringList{address} : QStringList{});
    }

    void searchWindowFollowsTheSwitch()
    {
        WindowRig rig;
        QStringList options(53);
        options[19] = QStringLiteral("SI");
        TextFile::writeLines(rig.settingsFile("OpzSN.txt"), options);
        rig.restart();
        TFrm_GoogleFinder *finder = rig.main()->searchWindow();
        QVERIFY(finder->isVisible());
        auto *browser = static_cast<FakeWebPane *>(&finder->browser());
        QCOMPARE(browser->navigations(), QStringList{"http://127.0.0.1:47801/radio/GoogleFinder.htm"});
        QVERIFY(browser->handsNewWindowsOver());
        // The results of a search open in the user's browser.
        emit browser->newWindowRequested(QStringLiteral("https://www.google.com/search?q=radio"));
        QCOMPARE(rig.shell.opened, QStringList{"https://www.google.com/search?q=radio"});

        // Hidden at start, it loads nothing; with the switch off, its handle hides it.
        WindowRig off;
        TFrm_GoogleFinder *hidden = off.main()->searchWindow();
        QVERIFY(!hidden->isVisible());
        QVERIFY(static_cast<FakeWebPane *>(&hidden->browser())->navigations().isEmpty());
        hidden->show();
        hidden->Image1Click();
        QVERIFY(!hidden->isVisible());
    }

    // The About box keeps its fixed size and shows every text whole: each label gets the
    // height its text needs at its width, and lies inside the box. Run also at 200 %
    // (QT_SCALE_FACTOR=2) by CTest.
    void theAboutBoxFitsItsTexts()
    {
        WindowRig rig;
        auto *about = static_cast<TFrm_About *>(rig.window(QStringLiteral("Frm_About")));
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->size(), QSize(400, 312));
        for (QWidget *control : about->findChildren<QWidget *>()) {
            const QString what = control->objectName() + QStringLiteral(" at ")
                                 + QString::number(control->x()) + QLatin1Char(',') + QString::number(control->y())
                                 + QLatin1Char(' ') + QString::number(control->width()) + QLatin1Char('x')
                                 + QString::number(control->height());
            QVERIFY2(about->rect().contains(control->geometry()), qPrintable(what));
            auto *label = qobject_cast<QLabel *>(control);
            if (label && label->wordWrap()) {
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(what + QStringLiteral(" needs ") + QString::number(label->heightForWidth(label->width()))));
            } else {
                const QSize needed = control->minimumSizeHint().expandedTo(label ? control->sizeHint() : QSize());
                QVERIFY2(needed.width() <= control->width() && needed.height() <= control->height(),
                         qPrintable(what + QStringLiteral(" needs ") + QString::number(needed.width()) + QLatin1Char('x')
                                    + QString::number(needed.height())));
            }
        }
    }

    // Ctrl+F in the main window slides the search window out and gives its form the
    // keyboard; Escape there gives the keyboard back, and the window stays out.
    void searchWindowIsReachedByKeyboard()
    {
        WindowRig rig;
        QStringList options(53);
        options[19] = QStringLiteral("SI");
        TextFile::writeLines(rig.settingsFile("OpzSN.txt"), options);
        rig.restart();
        TFrm_GoogleFinder *finder = rig.main()->searchWindow();
        QVERIFY(finder->isVisible() && finder->collapsed());
        rig.main()->show();
        rig.main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig.main()));
        QTest::keySequence(rig.main(), QKeySequence::Find);
        QVERIFY(!finder->collapsed());
        QTRY_VERIFY_WITH_TIMEOUT(finder->isActiveWindow(), 2000);
        QCOMPARE(QApplication::focusWidget(), finder->browser().widget());
        QTest::keyClick(finder->browser().widget(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(rig.main()->isActiveWindow(), 2000);
        QVERIFY(!finder->collapsed());
    }
};

QTEST_MAIN(TestWebWindows)
#include "test_web_windows.moc"
