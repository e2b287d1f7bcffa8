// The search window slid out beside the news ticker, both where their placements put them at
// the bottom right of the work area: the ticker, kept above the others, covers the right of
// the search window, so the search form lays out its field and its "Cerca" in what stays in
// sight. Measured on the service's real search page, in the real engine.
#include "enginerig.h"
#include "news/frm_news.h"
#include "news/newsticker.h"
#include "platform/textfile.h"
#include "stationservice.h"
#include "web/frm_googlefinder.h"

#include <QTest>
#include <QWebEngineView>

namespace {

// The rectangle of the page's element `selector` in the page's coordinates; empty while the
// page has no such element.
QRect elementRect(QWebEngineView *view, const QString &selector)
{
    QVariant answer;
    bool answered = false;
    view->page()->runJavaScript(
        QStringLiteral("(function () { var e = document.querySelector('%1'); if (!e) return null;"
                       " var r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
            .arg(selector),
        [&](const QVariant &result) {
            answer = result;
            answered = true;
        });
    if (!QTest::qWaitFor([&answered] { return answered; }, 10000))
        return {};
    const QVariantList box = answer.toList();
    if (box.size() != 4)
        return {};
    return QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble()).toAlignedRect();
}

} // namespace

class TestE2eSearchStrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!StationService::available())
            QSKIP("needs the station service of scripts/test-session.sh");
    }

    void formClearOfTheTicker_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768);
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080);
        QTest::newRow("primary right of another screen, below a panel") << QRect(1920, 32, 1280, 992);
    }

    void formClearOfTheTicker()
    {
        QFETCH(QRect, workArea);
        EngineRig rig(1);
        QStringList options(53);
        options[19] = QStringLiteral("SI"); // the search window shows at start
        QCOMPARE(TextFile::writeLines(rig.settings.filePath(QStringLiteral("OpzSN.txt")), options), QString());
        rig.services.workArea = [workArea] { return workArea; };
        rig.restart();

        TFrm_GoogleFinder *finder = rig.main()->searchWindow();
        QVERIFY(finder->isVisible());
        finder->Image1Click(); // slides out
        QVERIFY(!finder->collapsed());
        auto *view = finder->findChild<QWebEngineView *>();
        QVERIFY(view);
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("Cerca nel web - Sintonia"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!finder->browser().busy(), 30000);

        // Both windows keep the places their placements give them.
        const QRect strip = finder->geometry();
        QCOMPARE(strip, QRect(workArea.right() + 1 - 392, workArea.bottom() + 1 - 40, 392, 40));
        const QRect ticker(rig.main()->news().restingPlace(), QSize(TFrm_News::ClientWidth, TFrm_News::ClientHeight));
        QCOMPARE(ticker, QRect(workArea.right() + 1 - 250, workArea.bottom() + 1 - 200, 250, 200));
        QVERIFY(strip.intersects(ticker));

        // The field and "Cerca" are whole, inside the strip and beside the ticker.
        const QPoint page = strip.topLeft() + view->mapTo(finder, QPoint(0, 0));
        for (const char *selector : {"input[type=text]", "input[type=submit]"}) {
            QRect control;
            QTRY_VERIFY_WITH_TIMEOUT((control = elementRect(view, QLatin1String(selector))).isValid(), 10000);
            // The field leaves room to see a word or two of what is typed.
            if (QLatin1String(selector) == QLatin1String("input[type=text]"))
                QVERIFY2(control.width() >= 60, qPrintable(QString::number(control.width())));
            const QRect onScreen = control.translated(page);
            QVERIFY2(QRect(QPoint(0, 0), view->size()).contains(control),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a page of %6x%7")
                                    .arg(QLatin1String(selector))
                                    .arg(control.x()).arg(control.y()).arg(control.width()).arg(control.height())
                                    .arg(view->width()).arg(view->height())));
            QVERIFY2(!onScreen.intersects(ticker),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 under the ticker at %6,%7")
                                    .arg(QLatin1String(selector))
                                    .arg(onScreen.x()).arg(onScreen.y()).arg(onScreen.width()).arg(onScreen.height())
                                    .arg(ticker.x()).arg(ticker.y())));
        }
    }
};

SINTONIA_WEBENGINE_TEST_MAIN(TestE2eSearchStrip)
#include "test_e2e_searchstrip.moc"
