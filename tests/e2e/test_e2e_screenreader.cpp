// The real program as a screen reader meets it: on an X display of the test's own, with the
// desktop's accessibility bus running and a screen reader announced on it before the
// program starts, the program's accessibility tree is read through libatspi, the library
// screen readers read it with. The station rows and the links are buttons whose press does
// what a click does, the catalogue pane is nowhere in the tree, and the page a row opens in
// the listening pane is read as text.
#include "platform/screenreader.h"
#include "platform/textfile.h"
#include "realdesktop.h"
#include "stationservice.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atspi/atspi.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int CallTimeoutMs = 5000;
constexpr int MaxDepth = 64;
constexpr int MaxNodes = 20000;

struct Unref
{
    void operator()(void *object) const { g_object_unref(object); }
};
using Node = std::unique_ptr<AtspiAccessible, Unref>;

// The text libatspi hands over, taken and freed; an error reads as no text.
QString take(gchar *text, GError *error)
{
    if (error)
        g_error_free(error);
    const QString taken = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return taken;
}

QString nameOf(AtspiAccessible *node)
{
    GError *error = nullptr;
    gchar *name = atspi_accessible_get_name(node, &error);
    return take(name, error);
}

QString descriptionOf(AtspiAccessible *node)
{
    GError *error = nullptr;
    gchar *description = atspi_accessible_get_description(node, &error);
    return take(description, error);
}

AtspiRole roleOf(AtspiAccessible *node)
{
    GError *error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(node, &error);
    if (error) {
        g_error_free(error);
        return ATSPI_ROLE_INVALID;
    }
    return role;
}

bool showing(AtspiAccessible *node)
{
    AtspiStateSet *states = atspi_accessible_get_state_set(node);
    if (!states)
        return false;
    const bool on = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return on;
}

// The whole text of a node that has the text interface; empty for one that has not.
QString textOf(AtspiAccessible *node)
{
    AtspiText *text = atspi_accessible_get_text_iface(node);
    if (!text)
        return {};
    GError *error = nullptr;
    const gint count = atspi_text_get_character_count(text, &error);
    QString whole;
    if (!error && count > 0) {
        gchar *chars = atspi_text_get_text(text, 0, count, &error);
        whole = take(chars, error);
        error = nullptr;
    }
    if (error)
        g_error_free(error);
    g_object_unref(text);
    return whole;
}

// The index of the action that presses, clicks or follows the node; -1 when it has none.
int pressAction(AtspiAccessible *node)
{
    AtspiAction *action = atspi_accessible_get_action_iface(node);
    if (!action)
        return -1;
    int found = -1;
    GError *error = nullptr;
    const gint count = atspi_action_get_n_actions(action, &error);
    for (gint i = 0; !error && i < count && found < 0; ++i) {
        const QString name = take(atspi_action_get_action_name(action, i, &error), nullptr).toLower();
        if (!error && (name == QLatin1String("press") || name == QLatin1String("click") || name == QLatin1String("jump")))
            found = i;
    }
    if (error)
        g_error_free(error);
    g_object_unref(action);
    return found;
}

bool press(AtspiAccessible *node)
{
    const int index = pressAction(node);
    AtspiAction *action = index < 0 ? nullptr : atspi_accessible_get_action_iface(node);
    if (!action)
        return false;
    GError *error = nullptr;
    const bool done = atspi_action_do_action(action, index, &error);
    if (error)
        g_error_free(error);
    g_object_unref(action);
    return done && !error;
}

std::vector<Node> childrenOf(AtspiAccessible *node)
{
    std::vector<Node> children;
    GError *error = nullptr;
    const gint count = atspi_accessible_get_child_count(node, &error);
    if (error) {
        g_error_free(error);
        return children;
    }
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(node, i, &error);
        if (error) {
            g_error_free(error);
            error = nullptr;
        }
        if (child)
            children.emplace_back(child);
    }
    return children;
}

// Visits `node` and what lies below it, depth first, until `visit` answers true; a tree
// that never ends (a cycle, a runaway page) is cut at a depth and a number of nodes.
// True when a visit answered true.
bool walkWithin(AtspiAccessible *node, const std::function<bool(AtspiAccessible *)> &visit, int &budget, int depth)
{
    if (--budget < 0 || depth > MaxDepth)
        return false;
    if (visit(node))
        return true;
    for (const Node &child : childrenOf(node))
        if (walkWithin(child.get(), visit, budget, depth + 1))
            return true;
    return false;
}

bool walk(AtspiAccessible *node, const std::function<bool(AtspiAccessible *)> &visit)
{
    int budget = MaxNodes;
    return walkWithin(node, visit, budget, 0);
}

// The first node at or below `root` for which `match` holds, with a reference of its own.
Node findNode(AtspiAccessible *root, const std::function<bool(AtspiAccessible *)> &match)
{
    Node found;
    walk(root, [&](AtspiAccessible *node) {
        if (!match(node))
            return false;
        found.reset(static_cast<AtspiAccessible *>(g_object_ref(node)));
        return true;
    });
    return found;
}

// The application on the desktop whose process is `pid`. Nothing is cached: every question
// goes to the program, so a loop that asks again sees what is there now.
Node application(qint64 pid)
{
    Node desktop(atspi_get_desktop(0));
    if (!desktop)
        return {};
    atspi_accessible_clear_cache(desktop.get());
    for (Node &app : childrenOf(desktop.get())) {
        GError *error = nullptr;
        const guint appPid = atspi_accessible_get_process_id(app.get(), &error);
        if (error) {
            g_error_free(error);
            continue;
        }
        if (appPid == pid) {
            atspi_accessible_set_cache_mask(app.get(), ATSPI_CACHE_NONE);
            return std::move(app);
        }
    }
    return {};
}

bool isButton(AtspiAccessible *node)
{
    const AtspiRole role = roleOf(node);
    return role == ATSPI_ROLE_PUSH_BUTTON || role == ATSPI_ROLE_LINK;
}

// The rows on screen of the station lists: what has a name and tells what it does under the
// lists' panel, apart from the tabs that choose the list. Found whatever their role, so that
// a row an assistive tool could not press is seen as such.
std::vector<Node> stationRows(AtspiAccessible *app)
{
    std::vector<Node> rows;
    const Node lists = findNode(app, [](AtspiAccessible *node) {
        return nameOf(node) == QLatin1String("Liste delle emittenti");
    });
    if (!lists)
        return rows;
    walk(lists.get(), [&rows, &lists](AtspiAccessible *node) {
        const AtspiRole role = roleOf(node);
        if (role == ATSPI_ROLE_PAGE_TAB_LIST)
            return false;
        if (node != lists.get() && role != ATSPI_ROLE_PAGE_TAB && showing(node) && !nameOf(node).isEmpty()
            && !descriptionOf(node).isEmpty())
            rows.emplace_back(static_cast<AtspiAccessible *>(g_object_ref(node)));
        return false;
    });
    return rows;
}

// The button named `name`, in any case: the links' captions follow the language's texts.
Node namedButton(AtspiAccessible *app, const QString &name)
{
    return findNode(app, [&name](AtspiAccessible *node) {
        return isButton(node) && nameOf(node).compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool isDocument(AtspiAccessible *node)
{
    const AtspiRole role = roleOf(node);
    return role == ATSPI_ROLE_DOCUMENT_WEB || role == ATSPI_ROLE_DOCUMENT_FRAME;
}

// The texts (text interface, else name) of the nodes inside the documents below `root`.
QStringList documentTexts(AtspiAccessible *root)
{
    QStringList texts;
    walk(root, [&texts](AtspiAccessible *node) {
        if (!isDocument(node))
            return false;
        walk(node, [&texts](AtspiAccessible *inside) {
            QString text = textOf(inside).trimmed();
            if (text.isEmpty())
                text = nameOf(inside).trimmed();
            if (!text.isEmpty())
                texts.append(text);
            return false;
        });
        return false;
    });
    return texts;
}

// Every name and text anywhere in the application's tree.
QStringList allTexts(AtspiAccessible *app)
{
    QStringList texts;
    walk(app, [&texts](AtspiAccessible *node) {
        texts << nameOf(node) << textOf(node);
        return false;
    });
    return texts;
}

bool anyContains(const QStringList &texts, const QString &part)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&part](const QString &t) { return t.contains(part); });
}

// Requests to any mirror whose path starts with `path`, since log line `from`.
int mirrorRequests(int from, const QString &path)
{
    const QStringList log = StationService::logLines(from);
    int count = 0;
    for (int mirror = 1; mirror <= 6; ++mirror)
        count += int(StationService::requests(log, mirror, path).size());
    return count;
}

} // namespace

class TestE2eScreenReader : public QObject
{
    Q_OBJECT

public:
    explicit TestE2eScreenReader(const RealDesktop &desktop)
        : m_desktop(desktop)
    {
    }

private slots:
    void initTestCase()
    {
        if (!m_desktop.unavailable().isEmpty())
            QSKIP(qPrintable(m_desktop.unavailable()));
        if (!StationService::available())
            QSKIP("needs the station service of scripts/test-session.sh");
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            QSKIP("needs the private session bus of scripts/test-session.sh");
        const QString launcher = QStandardPaths::findExecutable(QStringLiteral("at-spi-bus-launcher"),
                                                                {QStringLiteral("/usr/libexec"),
                                                                 QStringLiteral("/usr/lib/at-spi2-core")});
        QVERIFY2(!launcher.isEmpty(), "the accessibility bus (at-spi2-core) is not installed");

        // The accessibility bus of this session, as a desktop starts it. Its settings stay in
        // memory: the announced screen reader must not outlive the test in the user's settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_bus.setProcessEnvironment(env);
        m_bus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_bus.setStandardOutputFile(QProcess::nullDevice());
        m_bus.start(launcher, {QStringLiteral("--launch-immediately")});
        QVERIFY(m_bus.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(session.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")), 15000);

        // A screen reader says it runs, as Orca does on start.
        QDBusMessage announce = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        announce << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled")
                 << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage answer = session.call(announce, QDBus::Block, CallTimeoutMs);
        QVERIFY2(answer.type() == QDBusMessage::ReplyMessage, qPrintable(answer.errorMessage()));
        QVERIFY(ScreenReader::active(session, CallTimeoutMs));

        QCOMPARE(atspi_init(), 0);
        m_atspi = true;
        atspi_set_timeout(CallTimeoutMs, 3 * CallTimeoutMs);
    }

    void cleanupTestCase()
    {
        stopProgram();
        if (m_atspi)
            atspi_exit();
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(10000))
                m_bus.kill();
        }
    }

    void programReadByScreenReader()
    {
        QVERIFY(m_config.isValid());
        QVERIFY(QDir(m_config.path()).mkpath(QStringLiteral("sintonia")));
        QCOMPARE(TextFile::writeLines(m_config.filePath(QStringLiteral("sintonia/ServerSN.txt")),
                                      StationService::serverFileLines()), QString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.remove(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        env.remove(QStringLiteral("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"));
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(QStringLiteral(SINTONIA_BINARY), {});
        QVERIFY(m_program.waitForStarted(10000));

        // The program joins the accessibility bus, and its lists fill.
        Node app;
        QTRY_VERIFY_WITH_TIMEOUT((app = application(m_program.processId())) != nullptr, 30000);
        std::vector<Node> rows;
        QTRY_VERIFY_WITH_TIMEOUT(!(rows = stationRows(app.get())).empty(), 60000);

        // Rows and links are buttons a screen reader can press.
        for (const Node &row : rows) {
            QVERIFY2(isButton(row.get()), qPrintable(nameOf(row.get())));
            QVERIFY2(pressAction(row.get()) >= 0, qPrintable(nameOf(row.get())));
        }
        const QStringList links{QStringLiteral("Sostieni Sintonia"), QStringLiteral("Ricerca radio"),
                                QStringLiteral("Visualizza tutte")};
        for (const QString &link : links) {
            const Node button = namedButton(app.get(), link);
            QVERIFY2(button, qPrintable(link));
            QVERIFY2(pressAction(button.get()) >= 0, qPrintable(link));
        }

        // The catalogue pane loads its raw lines out of sight: none of them is in the tree.
        QVERIFY(!anyContains(allTexts(app.get()), QStringLiteral("mostraRadio.asp")));

        // Pressing a link opens what a click opens: the list of all stations.
        int logStart = StationService::logLineCount();
        QVERIFY(press(namedButton(app.get(), QStringLiteral("Visualizza tutte")).get()));
        QTRY_VERIFY_WITH_TIMEOUT(mirrorRequests(logStart, QStringLiteral("/Radio/elencoAltre.asp")) > 0, 20000);

        // Pressing a row plays its station: its player page comes into the listening pane,
        // and the screen reader reads the page's heading, the station's name, which the row
        // tells in its description.
        rows = stationRows(app.get());
        QVERIFY(!rows.empty());
        AtspiAccessible *row = rows.front().get();
        const QString told = descriptionOf(row);
        QVERIFY2(told.contains(QLatin1String(": ")), qPrintable(told));
        const QString station = told.section(QStringLiteral(": "), 1);
        QVERIFY(!station.isEmpty());
        logStart = StationService::logLineCount();
        QVERIFY(press(row));
        QTRY_VERIFY_WITH_TIMEOUT(mirrorRequests(logStart, QStringLiteral("/Radio/mostraRadio.asp?Id=")) > 0, 20000);

        const Node listening = findNode(app.get(), [](AtspiAccessible *node) {
            return nameOf(node) == QLatin1String("Pagina della radio");
        });
        QVERIFY(listening);
        QStringList texts;
        QTRY_VERIFY2_WITH_TIMEOUT((texts = documentTexts(listening.get())).contains(station),
                                  qPrintable(QStringLiteral("\"%1\" not among: %2")
                                                 .arg(station, texts.join(QLatin1String(" | ")))),
                                  30000);

        // Nor is the catalogue there once the lists have been used.
        QVERIFY(!anyContains(allTexts(app.get()), QStringLiteral("mostraRadio.asp")));
        stopProgram();
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 0);
    }

private:
    void stopProgram()
    {
        if (m_program.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(15000))
            m_program.kill();
    }

    const RealDesktop &m_desktop;
    QTemporaryDir m_config;
    QProcess m_bus;
    QProcess m_program;
    bool m_atspi = false;
};

int main(int argc, char **argv)
{
    // The display exists before anything connects to it: the accessibility bus names its
    // address on the display's root window, and the program shows its window there.
    RealDesktop desktop(QSize(1024, 768));
    QCoreApplication app(argc, argv);
    TestE2eScreenReader test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "test_e2e_screenreader.moc"
