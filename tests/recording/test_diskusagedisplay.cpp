// The disk-usage labels of the recording page: each figure in its own label.
#include "recording/diskusagedisplay.h"

#include <QAccessible>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>

#include <cmath>
#include <QTest>
#include <QWidget>

class TestDiskUsageDisplay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void eachFigureGoesToItsLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        // Total 8 GiB, of which 3 GiB free, so 5 GiB used; a file of 1536 bytes: four
        // different texts, so that no two labels can be swapped unnoticed.
        QTest::newRow("total") << "Lbl_Total" << "8 Gb";
        QTest::newRow("free") << "Lbl_Free" << "3 Gb";
        QTest::newRow("used") << "Lbl_Used" << "5 Gb";
        QTest::newRow("file") << "Lbl_Filesize" << "1.5 Kb";
    }
    void eachFigureGoesToItsLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        const qint64 gib = qint64(1) << 30;
        QWidget page;
        DiskUsageDisplay display(&page);
        display.show({1536, 3 * gib, 8 * gib});
        auto *shown = page.findChild<QLabel *>(label);
        QVERIFY(shown);
        QCOMPARE(shown->text(), text);
    }

    // The pie's percentages: readable beside it on the page's black, and in the
    // accessibility tree, which does not see into the chart.
    void thePiesPercentagesAreReadable()
    {
        const qint64 gib = qint64(1) << 30;
        QWidget page;
        DiskUsageDisplay display(&page);
        display.show({gib, 3 * gib, 8 * gib});
        auto *view = page.findChild<QChartView *>(QStringLiteral("Chart2"));
        QVERIFY(view);
        auto *series = qobject_cast<QPieSeries *>(view->chart()->series().value(0));
        QVERIFY(series);
        QStringList percentages;
        for (QPieSlice *slice : series->slices()) {
            QVERIFY2(contrast(slice->labelColor(), Qt::black) >= 4.5, qPrintable(slice->labelColor().name()));
            percentages.append(slice->label());
        }
        QCOMPARE(percentages.size(), 3);
        QVERIFY(percentages.at(1).endsWith(QStringLiteral(" %")));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("File size: %1, Free disk space: %2, Usage disk space: %3")
                     .arg(percentages.at(0), percentages.at(1), percentages.at(2)));
    }

private:
    // The contrast ratio of two colours by their relative luminance.
    static double contrast(const QColor &a, const QColor &b)
    {
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        const double la = luminance(a);
        const double lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
};

QTEST_MAIN(TestDiskUsageDisplay)
#include "test_diskusagedisplay.moc"
