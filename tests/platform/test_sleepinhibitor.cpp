// The sleep inhibitor: asked of logind while wanted, and given back by closing its lock,
// with a fake logind on a private bus that stands in for the system bus.
#include "fakelogind.h"
#include "platform/sleepinhibitor.h"

#include <QSignalSpy>
#include <QTest>

class TestSleepInhibitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The system bus of this process is the private session bus, where the fake lives.
        if (!FakeLogind::useSessionBusAsSystemBus())
            QSKIP("needs the private session bus of scripts/test-session.sh");
    }

    void heldWhileWantedAndReleasedByClosingTheLock()
    {
        FakeLogind logind;
        QVERIFY(logind.serve());

        SleepInhibitor inhibitor;
        QSignalSpy held(&inhibitor, &SleepInhibitor::held);
        inhibitor.setHeld(true, QStringLiteral("Registrazione in corso"));
        inhibitor.setHeld(true, QStringLiteral("again")); // already asked: nothing more
        QTRY_COMPARE_WITH_TIMEOUT(held.size(), 1, 5000);
        QCOMPARE(logind.calls, QStringList{"sleep|Sintonia|Registrazione in corso|block"});
        QVERIFY(inhibitor.isHeld());
        QVERIFY(!logind.released());

        inhibitor.setHeld(false);
        QVERIFY(!inhibitor.isHeld());
        QVERIFY(logind.released());

        // Given up before logind answered: the lock that comes is closed at once.
        inhibitor.setHeld(true);
        inhibitor.setHeld(false);
        QTRY_COMPARE_WITH_TIMEOUT(logind.calls.size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(logind.released(), 5000);
        QVERIFY(!inhibitor.isHeld());
    }

    void withoutLogindNothingIsHeld()
    {
        SleepInhibitor inhibitor;
        QSignalSpy held(&inhibitor, &SleepInhibitor::held);
        inhibitor.setHeld(true);
        QTest::qWait(200); // the call fails on its own time; nothing waits for it
        QCOMPARE(held.size(), 0);
        QVERIFY(!inhibitor.isHeld());
    }
};

QTEST_GUILESS_MAIN(TestSleepInhibitor)
#include "test_sleepinhibitor.moc"
