// Full screen and the tray icon on a real desktop: an X server with a real window manager,
// and the desktop's tray host on the session bus, where the window manager and the tray
// decide what offscreen every window is simply granted.
#include "realdesktop.h"
#include "windowrig.h"

#include "app/windowmodes.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QWindow>

namespace {

constexpr int WmTimeoutMs = 10000;
const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The desktop's tray host in miniature: the StatusNotifierWatcher that Qt asks on the
// session bus before it shows its icon there as a StatusNotifierItem, and to which it then
// announces the item. It answers from a thread of its own, as a real host answers from its
// own process.
class FakeTrayHost : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered CONSTANT)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion CONSTANT)

signals:
    // For the test: the bus name that serves the new item, and its object path.
    void itemArrived(const QString &service, const QString &path);

public:
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &serviceOrPath)
    {
        // Items name either their bus name (with the usual path) or their path alone.
        const bool pathOnly = serviceOrPath.startsWith(QLatin1Char('/'));
        const QString service = pathOnly ? message().service() : serviceOrPath;
        const QString path = pathOnly ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        emit itemArrived(service, path);
    }
    void RegisterStatusNotifierHost(const QString &) {}
};

} // namespace

class TestDesktopModes : public QObject
{
    Q_OBJECT

public:
    explicit TestDesktopModes(const RealDesktop &desktop)
        : m_desktop(desktop)
    {
    }

private slots:
    // The host has to be there before the program's first tray icon: Qt looks for it once.
    void initTestCase()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray host"));
        if (!bus.isConnected())
            return;
        connect(&m_host, &FakeTrayHost::itemArrived, this,
                [this](const QString &service, const QString &path) { m_items << QStringList{service, path}; });
        m_hostUp = bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &m_host,
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
            && bus.registerService(WatcherService);
        m_host.moveToThread(&m_hostThread);
        m_hostThread.start();
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("tray host"));
        m_hostThread.quit();
        m_hostThread.wait();
    }

    void fullScreenFillsTheScreen()
    {
        if (!m_desktop.unavailable().isEmpty())
            QSKIP(qPrintable(m_desktop.unavailable()));
        WindowRig rig;
        TFrm_Sintonia *w = rig.main();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QWindow *window = w->windowHandle();
        // Framed: the window manager has taken the window.
        QTRY_VERIFY_WITH_TIMEOUT(!window->frameMargins().isNull(), WmTimeoutMs);
        const QRect screen = w->screen()->availableGeometry();
        const QPoint before = w->pos();
        const QSize normalFrame = window->frameGeometry().size();
        // The user can neither resize nor maximise the normal window.
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop.allowedActions(w->winId()).contains(QStringLiteral("MOVE")), WmTimeoutMs);
        for (const char *action : {"RESIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"})
            QVERIFY2(!m_desktop.allowedActions(w->winId()).contains(QLatin1String(action)), action);

        auto *panel = rig.find<QWidget>(QStringLiteral("Pnl_Tv"));
        auto *listening = rig.find<QWidget>(QStringLiteral("Pnl_Ascolta"));
        rig.find<QAction>(QStringLiteral("Atuttoschermo1"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry(), screen, WmTimeoutMs);
        // The panel fills the client area under the menu bar, the listening area all of it
        // but the banner strip.
        QTRY_COMPARE_WITH_TIMEOUT(panel->width(), w->width(), WmTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(panel->mapTo(w, QPoint(0, panel->height())).y(), w->height(), WmTimeoutMs);
        QCOMPARE(listening->geometry(), QRect(0, 0, panel->width(), panel->height() - 70));
        QCOMPARE(rig.find<QWidget>(QStringLiteral("Panel1"))->geometry(),
                 QRect(0, panel->height() - 70, panel->width(), 70));
        QVERIFY(m_desktop.allowedActions(w->winId()).contains(QStringLiteral("RESIZE")));

        rig.find<QAction>(QStringLiteral("Atuttoschermo1"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->frameGeometry().size(), normalFrame, WmTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(w->pos(), before, WmTimeoutMs);
        QCOMPARE(panel->size(), QSize(716, 477));
        QCOMPARE(listening->geometry(), QRect(1, 1, 559, 392));
        QTRY_VERIFY_WITH_TIMEOUT(!m_desktop.allowedActions(w->winId()).contains(QStringLiteral("RESIZE")),
                                 WmTimeoutMs);
    }

    // The tray host activates the icon (a click on it, for most hosts): "Ripristina".
    void activatingTheTrayIconBringsTheWindowBack()
    {
        if (!m_desktop.unavailable().isEmpty())
            QSKIP(qPrintable(m_desktop.unavailable()));
        if (!m_hostUp)
            QSKIP("needs the private session bus of scripts/test-session.sh, with no tray host on it");
        m_items.clear();
        WindowRig rig;
        TFrm_Sintonia *w = rig.main();
        QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY_WITH_TIMEOUT(!m_items.isEmpty(), WmTimeoutMs);
        const QStringList item = m_items.last();

        rig.find<QAction>(QStringLiteral("Riduciaicona1"))->trigger();
        QVERIFY(!w->isVisible());
        QSignalSpy restored(rig.find<QAction>(QStringLiteral("Ripristina1")), &QAction::triggered);
        QDBusMessage activate = QDBusMessage::createMethodCall(item[0], item[1], QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        activate << 10 << 10;
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray host")).asyncCall(activate);
        QTRY_VERIFY_WITH_TIMEOUT(w->isVisible(), WmTimeoutMs);
        QCOMPARE(restored.size(), 1);
    }

private:
    const RealDesktop &m_desktop;
    QThread m_hostThread;
    FakeTrayHost m_host;
    bool m_hostUp = false;
    QList<QStringList> m_items;
};

int main(int argc, char **argv)
{
    const RealDesktop desktop(QSize(1024, 768));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDesktopModes test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "test_desktop_modes.moc"
