// Whether a screen reader is running, as the accessibility bus answers: the decision on
// the properties, and the question to a stand-in accessibility bus on the test's session bus.
#include "platform/screenreader.h"
#include "platform/webengineenvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace {

// org.a11y.Status as the desktop's accessibility bus launcher serves it.
class FakeStatus final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool ScreenReaderEnabled MEMBER screenReader)
    Q_PROPERTY(bool IsEnabled MEMBER enabled)

public:
    bool screenReader = false;
    bool enabled = false;
};

// The stand-in on a connection of its own; its object answers from `thread` (the test's
// own thread cannot answer while it waits for the reply).
struct FakeA11yBus
{
    QDBusConnection connection;
    FakeStatus status;

    FakeA11yBus(bool screenReader, bool enabled, QThread *thread)
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-a11y")))
    {
        status.screenReader = screenReader;
        status.enabled = enabled;
        if (thread)
            status.moveToThread(thread);
        connection.registerObject(QStringLiteral("/org/a11y/bus"), &status, QDBusConnection::ExportAllProperties);
        connection.registerService(QStringLiteral("org.a11y.Bus"));
    }
    ~FakeA11yBus()
    {
        connection.unregisterService(QStringLiteral("org.a11y.Bus"));
        connection.unregisterObject(QStringLiteral("/org/a11y/bus"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-a11y"));
        if (status.thread() != QThread::currentThread()) {
            // Back to this thread, to be destroyed here.
            QMetaObject::invokeMethod(&status, [this, here = QThread::currentThread()] { status.moveToThread(here); },
                                      Qt::BlockingQueuedConnection);
        }
    }
};

// The thread the stand-in answers from; it outlives the stand-in, however the test ends.
struct AnsweringThread : QThread
{
    AnsweringThread() { start(); }
    ~AnsweringThread() override
    {
        quit();
        wait();
    }
};

} // namespace

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void decisionOnTheProperties_data()
    {
        QTest::addColumn<QVariantMap>("status");
        QTest::addColumn<bool>("active");
        QTest::newRow("screen reader on") << QVariantMap{{"ScreenReaderEnabled", true}, {"IsEnabled", false}} << true;
        QTest::newRow("other assistive tools only") << QVariantMap{{"ScreenReaderEnabled", false}, {"IsEnabled", true}}
                                                    << false;
        QTest::newRow("both off") << QVariantMap{{"ScreenReaderEnabled", false}, {"IsEnabled", false}} << false;
        QTest::newRow("nothing said") << QVariantMap() << false;
        QTest::newRow("not a boolean") << QVariantMap{{"ScreenReaderEnabled", QStringLiteral("true")}, {"IsEnabled", 1}}
                                       << false;
    }
    void decisionOnTheProperties()
    {
        QFETCH(QVariantMap, status);
        QFETCH(bool, active);
        QCOMPARE(ScreenReader::activeIn(status), active);
    }

    void engineFlagsFollowTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("screen reader") << QByteArray("--disable-features=A") << true
                                       << QByteArray("--disable-features=A --force-renderer-accessibility");
        QTest::newRow("none") << QByteArray("--disable-features=A") << false << QByteArray("--disable-features=A");
        QTest::newRow("empty flags") << QByteArray() << true << QByteArray("--force-renderer-accessibility");
        QTest::newRow("the user's choice stays") << QByteArray("--disable-renderer-accessibility") << true
                                                 << QByteArray("--disable-renderer-accessibility");
    }
    void engineFlagsFollowTheAnswer()
    {
        QFETCH(QByteArray, flags);
        QFETCH(bool, screenReader);
        QFETCH(QByteArray, expected);
        QCOMPARE(WebEngineEnvironment::withRendererAccessibility(flags, screenReader), expected);
    }

    void askedOnTheSessionBus_data()
    {
        QTest::addColumn<bool>("screenReader");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("active");
        QTest::newRow("screen reader") << true << false << true;
        QTest::newRow("other assistive tools only") << false << true << false;
        QTest::newRow("none") << false << false << false;
    }
    void askedOnTheSessionBus()
    {
        QFETCH(bool, screenReader);
        QFETCH(bool, enabled);
        QFETCH(bool, active);
        requireBus();
        AnsweringThread thread;
        FakeA11yBus fake(screenReader, enabled, &thread);
        QVERIFY(bus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")));
        QCOMPARE(ScreenReader::active(bus(), 2000), active);
    }

    void noServiceMeansNoScreenReader()
    {
        requireBus();
        if (bus().interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")))
            QSKIP("an accessibility bus runs on this session bus");
        QVERIFY(!ScreenReader::active(bus(), 2000));
    }

    void noAnswerInTimeMeansNoScreenReader()
    {
        requireBus();
        // The stand-in answers from this thread, which waits for the answer: none comes.
        FakeA11yBus fake(true, true, nullptr);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!ScreenReader::active(bus(), 300));
        QVERIFY2(waited.elapsed() < 2000, qPrintable(QString::number(waited.elapsed())));
    }

    void noBusMeansNoScreenReader()
    {
        const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                   QStringLiteral("no-bus"));
        QVERIFY(!ScreenReader::active(none, 300));
        QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    }

private:
    static QDBusConnection bus() { return QDBusConnection::sessionBus(); }
    static void requireBus()
    {
        if (!bus().isConnected())
            QSKIP("no session bus: run inside dbus-run-session");
    }
};

QTEST_GUILESS_MAIN(TestScreenReader)
#include "test_screenreader.moc"
