// The song on air: how a title from a page is made plain and short, which pages are asked
// for it, and how the watch reads it and tells a page whose sound was given up.
#include "platform/fakes/fakeplatform.h"
#include "platform/fakes/fakewebpane.h"
#include "playback/onairtitle.h"
#include "playback/onairwatch.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

const QString Station = QStringLiteral("http://127.0.0.1:47801/Radio/mostraRadio.asp?Id=7");
const QStringList Mirrors{QStringLiteral("127.0.0.1:47801"), QStringLiteral("radio.example:8080"),
                          QStringLiteral("mirror.example")};

struct WatchRig
{
    WatchRig()
        : pane(&parent, QStringLiteral("Wb_Radio"))
        , watch(pane, clock, [](const QString &address) { return OnAirTitle::fromMirror(address, Mirrors); })
    {
    }
    // One poll of the page, answered.
    void poll()
    {
        const int before = pane.reads();
        watch.PollTimer();
        if (pane.reads() > before)
            QCoreApplication::processEvents();
    }
    QWidget parent;
    FakeWebPane pane;
    FakeClock clock;
    OnAirWatch watch;
};

} // namespace

class TestOnAir : public QObject
{
    Q_OBJECT

private slots:
    void clean_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << "Artist - Song" << "Artist - Song";
        QTest::newRow("blanks at the ends and inside") << "  A \t\t B\r\n C  " << "A B C";
        QTest::newRow("controls dropped") << QStringLiteral("A\u0001B\u0000C\u007fD\u0090E") << "ABCDE";
        QTest::newRow("direction overrides dropped") << QStringLiteral("\u202eevil\u202c \u2066x\u2069\ufeff")
                                                     << "evil x";
        QTest::newRow("quotes and markup stay text") << "It's \"<b>';</b>\" &amp;" << "It's \"<b>';</b>\" &amp;";
        QTest::newRow("page signals stay text") << "RADIO:-Evil" << "RADIO:-Evil";
        QTest::newRow("only controls") << QStringLiteral("\u0001\u0002 \n") << "";
        QTest::newRow("lone surrogate dropped") << QString(QChar(0xD800)) + QStringLiteral("x") << "x";
        QTest::newRow("accents kept") << QString::fromUtf8("Caffè – Però") << QString::fromUtf8("Caffè – Però");
    }

    void clean()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(OnAirTitle::clean(text), clean);
    }

    void cutToAFewHundredCharactersWhole()
    {
        QCOMPARE(OnAirTitle::clean(QString(1'000'000, QLatin1Char('x'))).size(), OnAirTitle::MaxLength);
        // A character of two units at the cut is left out, not split.
        const QString emoji = QString::fromUtf8("\U0001F3B5");
        const QString cut = OnAirTitle::clean(QString(OnAirTitle::MaxLength - 1, QLatin1Char('a')) + emoji);
        QCOMPARE(cut.size(), OnAirTitle::MaxLength - 1);
        QVERIFY(!cut.back().isSurrogate());
    }

    void fromMirror_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("a mirror's page") << Station << true;
        QTest::newRow("mirror with its port") << "http://radio.example:8080/relay/3" << true;
        QTest::newRow("host case") << "http://RADIO.example:8080/x" << true;
        QTest::newRow("default port") << "http://mirror.example/Radio/x.asp" << true;
        QTest::newRow("same host, other port") << "http://127.0.0.1:47810/" << false;
        QTest::newRow("other host") << "http://evil.example/" << false;
        QTest::newRow("https") << "https://127.0.0.1:47801/" << false;
        QTest::newRow("user info") << "http://x@127.0.0.1:47801/" << false;
        QTest::newRow("blank page") << "about:blank" << false;
        QTest::newRow("empty") << "" << false;
    }

    void fromMirror()
    {
        QFETCH(QString, address);
        QFETCH(bool, mirror);
        QCOMPARE(OnAirTitle::fromMirror(address, Mirrors), mirror);
    }

    void readsTheSongOfServicePagesOnly()
    {
        WatchRig rig;
        QSignalSpy titles(&rig.watch, &OnAirWatch::titleChanged);
        rig.pane.navigate(Station);
        rig.watch.start();
        QVERIFY(rig.watch.polling());
        rig.pane.setElementText(QLatin1String(OnAirWatch::TitleElement), QStringLiteral(" Song\none "));
        rig.poll();
        QCOMPARE(rig.watch.title(), QStringLiteral("Song one"));
        rig.poll(); // the same song is told once
        QCOMPARE(titles.size(), 1);

        // Another site's page is not asked, and names no song.
        rig.pane.navigate(QStringLiteral("http://evil.example/"));
        const int reads = rig.pane.reads();
        rig.poll();
        QCOMPARE(rig.pane.reads(), reads);
        QCOMPARE(rig.watch.title(), QString());

        // The element gone: no song.
        rig.pane.navigate(Station);
        rig.poll();
        QCOMPARE(rig.watch.title(), QStringLiteral("Song one"));
        rig.pane.setElementText(QLatin1String(OnAirWatch::TitleElement), QString());
        rig.poll();
        QCOMPARE(rig.watch.title(), QString());

        rig.watch.stop();
        QVERIFY(!rig.watch.polling());
    }

    void aReadingOfAnEarlierPlayIsDropped()
    {
        WatchRig rig;
        rig.pane.navigate(Station);
        rig.watch.start();
        rig.pane.setElementText(QLatin1String(OnAirWatch::TitleElement), QStringLiteral("Old song"));
        rig.watch.PollTimer(); // asked, not yet answered
        rig.watch.start();      // a new station meanwhile
        QCoreApplication::processEvents();
        QCOMPARE(rig.watch.title(), QString());
        // Nor one of a page left meanwhile.
        rig.watch.PollTimer();
        rig.pane.navigate(Station + QStringLiteral("8"));
        QCoreApplication::processEvents();
        QCOMPARE(rig.watch.title(), QString());
    }

    void soundGivenUpAfterAMinuteOfSilence()
    {
        WatchRig rig;
        QSignalSpy sounding(&rig.watch, &OnAirWatch::soundingChanged);
        rig.pane.navigate(Station);
        rig.watch.start();
        rig.pane.setMedia(true, false); // between two tries of a reconnecting page
        rig.poll();
        rig.clock.now += OnAirWatch::GivenUpAfterMs - 1;
        rig.poll();
        QVERIFY(rig.watch.sounding());
        rig.pane.setMedia(true, true); // it plays again
        rig.poll();
        rig.pane.setMedia(true, false);
        rig.poll();
        rig.clock.now += OnAirWatch::GivenUpAfterMs;
        rig.poll();
        QVERIFY(!rig.watch.sounding());
        QCOMPARE(sounding.size(), 1);
        rig.pane.setMedia(true, true);
        rig.poll();
        QVERIFY(rig.watch.sounding());
        // A page without audio, or a new station, is never taken as given up.
        rig.pane.setMedia(false, false);
        rig.poll();
        rig.clock.now += 10 * OnAirWatch::GivenUpAfterMs;
        rig.poll();
        QVERIFY(rig.watch.sounding());
    }
};

QTEST_MAIN(TestOnAir)
#include "test_onair.moc"
