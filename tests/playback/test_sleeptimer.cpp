// The sleep timer on an injected clock: it waits until ten seconds before its end, fades
// the volume down over them, then ends once and turns itself off; a new choice starts
// from now, and off in the middle of the fade gives the full volume back.
#include "platform/fakes/fakeplatform.h"
#include "playback/sleeptimer.h"

#include <QSignalSpy>
#include <QTest>

class TestSleepTimer : public QObject
{
    Q_OBJECT

private slots:
    void choices_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("set");
        for (int minutes : SleepTimer::Choices)
            QTest::addRow("%d minutes", minutes) << minutes << minutes;
        QTest::newRow("off") << 0 << 0;
        QTest::newRow("not offered") << 7 << 0;
        QTest::newRow("negative") << -15 << 0;
        QTest::newRow("one minute") << 1 << 0;
    }

    void choices()
    {
        QFETCH(int, minutes);
        QFETCH(int, set);
        FakeClock clock;
        SleepTimer timer(clock);
        QSignalSpy changed(&timer, &SleepTimer::minutesChanged);
        timer.set(minutes);
        QCOMPARE(timer.minutes(), set);
        QCOMPARE(changed.value(0).value(0).toInt(), set);
        QCOMPARE(timer.remainingMs(), set == 0 ? -1 : qint64(set) * 60'000);
        QCOMPARE(timer.waiting(), set != 0);
    }

    void fadesOverTheLastTenSecondsThenEnds()
    {
        FakeClock clock;
        SleepTimer timer(clock);
        QSignalSpy volume(&timer, &SleepTimer::volumeChanged);
        QSignalSpy expired(&timer, &SleepTimer::expired);
        timer.set(15);
        QCOMPARE(timer.wakeInMs(), 15 * 60'000 - SleepTimer::FadeMs); // asleep until the fade
        clock.now += 15 * 60'000 - SleepTimer::FadeMs - 1;
        timer.SleepTimerTimer(); // woken early: nothing yet
        QCOMPARE(volume.size(), 0);
        QVERIFY(timer.waiting());

        clock.now += 1 + SleepTimer::FadeMs / 4; // three quarters of the fade left
        timer.SleepTimerTimer();
        QCOMPARE(timer.volume(), 0.75);
        QCOMPARE(timer.wakeInMs(), SleepTimer::FadeStepMs);
        clock.now += SleepTimer::FadeMs / 2;
        timer.SleepTimerTimer();
        QCOMPARE(timer.volume(), 0.25);
        QCOMPARE(expired.size(), 0);
        QVERIFY(timer.waiting());

        clock.now += SleepTimer::FadeMs; // late: the end is past
        timer.SleepTimerTimer();
        QCOMPARE(expired.size(), 1);
        QCOMPARE(volume.last().value(0).toDouble(), 0.0);
        QCOMPARE(timer.minutes(), 0);
        QVERIFY(!timer.waiting());
        timer.SleepTimerTimer();
        QCOMPARE(expired.size(), 1);
        QCOMPARE(timer.volume(), 1.0); // the next station plays at its own volume
    }

    void offOrAnotherChoiceInTheFade()
    {
        FakeClock clock;
        SleepTimer timer(clock);
        QSignalSpy volume(&timer, &SleepTimer::volumeChanged);
        QSignalSpy expired(&timer, &SleepTimer::expired);
        timer.set(30);
        clock.now += 30 * 60'000 - SleepTimer::FadeMs / 2;
        timer.SleepTimerTimer();
        QCOMPARE(timer.volume(), 0.5);
        timer.set(45); // from now on
        QCOMPARE(volume.last().value(0).toDouble(), 1.0);
        QCOMPARE(timer.remainingMs(), 45 * 60'000);
        clock.now += 30 * 60'000;
        timer.SleepTimerTimer();
        QCOMPARE(expired.size(), 0);
        clock.now += 15 * 60'000 - SleepTimer::FadeMs / 2;
        timer.SleepTimerTimer();
        QCOMPARE(timer.volume(), 0.5);
        timer.set(0);
        QCOMPARE(timer.volume(), 1.0);
        clock.now += SleepTimer::FadeMs;
        timer.SleepTimerTimer();
        QCOMPARE(expired.size(), 0);
        QVERIFY(!timer.waiting());
    }
};

QTEST_GUILESS_MAIN(TestSleepTimer)
#include "test_sleeptimer.moc"
