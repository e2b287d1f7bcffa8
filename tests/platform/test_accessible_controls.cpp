// What assistive tools read of the clickable labels and of the labels that show a value:
// role, name, value and actions through QAccessible.
#include "platform/clickablelabel.h"
#include "platform/valuelabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>

class TestAccessibleControls : public QObject
{
    Q_OBJECT

private slots:
    void clickableLabels_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("name");
        QTest::newRow("station row") << "Radio Uno" << "" << "Radio Uno";
        QTest::newRow("picture with its name") << "" << "Avanti" << "Avanti";
        QTest::newRow("own name before the text") << "Sostieni Sintonia" << "Sostieni" << "Sostieni";
    }
    void clickableLabels()
    {
        QFETCH(QString, text);
        QFETCH(QString, accessibleName);
        QFETCH(QString, name);
        QWidget window;
        auto *label = new ClickableLabel(QStringLiteral("Lbl_1_1"), text, &window);
        label->setAccessibleName(accessibleName);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QAccessibleActionInterface *actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy clicked(label, &ClickableLabel::clicked);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
        label->setEnabled(false);
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 1);
    }

    void valueLabels_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::newRow("a station chosen") << "Radio Uno" << "Radio 3: Radio Uno";
        QTest::newRow("none chosen") << "" << "Radio 3:";
    }
    void valueLabels()
    {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QWidget window;
        auto *label = new ValueLabel(&window);
        label->setAccessibleName(QStringLiteral("Radio 3:"));
        label->setText(value);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Value), value);
        // A plain label keeps what Qt gives it.
        auto *plain = new QLabel(QStringLiteral("Radio 4:"), &window);
        QCOMPARE(QAccessible::queryAccessibleInterface(plain)->text(QAccessible::Value), QString());
    }
};

QTEST_MAIN(TestAccessibleControls)
#include "test_accessible_controls.moc"
