#include "realdesktop.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StartTimeoutMs = 10000;

// Starts `command` with its output thrown away; it ends with this process, however this
// process ends. Called before the application object exists, while this process has one
// thread only.
pid_t spawn(const QList<QByteArray> &command, const QList<QPair<QByteArray, QByteArray>> &environment = {})
{
    std::vector<char *> argv;
    for (const QByteArray &arg : command)
        argv.push_back(const_cast<char *>(arg.constData()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (const auto &[name, value] : environment)
        setenv(name.constData(), value.constData(), 1);
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop(pid_t pid, int signal)
{
    if (pid <= 0)
        return;
    kill(pid, signal);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

bool running(pid_t pid)
{
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

Connection connectTo(const QString &display)
{
    Connection c(xcb_connect(display.toLocal8Bit().constData(), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(c.get()))
        c.reset();
    return c;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property of `window`, empty when it is not set.
QList<uint32_t> property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr), &free);
    QList<uint32_t> values;
    if (!reply || reply->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values << data[i];
    return values;
}

} // namespace

RealDesktop::RealDesktop(const QSize &screen)
{
    if (startServer(screen) && startWindowManager()) {
        qputenv("DISPLAY", m_display.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

RealDesktop::~RealDesktop()
{
    stop(m_windowManager, SIGKILL);
    stop(m_server, SIGTERM); // the X server removes its lock file and socket on the way out
}

// The X server picks a free display itself and writes its number once it accepts clients.
bool RealDesktop::startServer(const QSize &screen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        m_unavailable = QStringLiteral("Xvfb is not installed");
        return false;
    }
    int ready[2];
    if (pipe(ready) != 0) {
        m_unavailable = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height()) + "x24";
    m_server = spawn({"Xvfb", "-displayfd", QByteArray::number(ready[1]), "-screen", "0", size, "-nolisten", "tcp"});
    close(ready[1]);
    QByteArray number;
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!number.endsWith('\n')) {
        pollfd fd{ready[0], POLLIN, 0};
        if (poll(&fd, 1, int(deadline.remainingTime())) <= 0)
            break;
        char c;
        if (read(ready[0], &c, 1) != 1)
            break;
        number += c;
    }
    close(ready[0]);
    if (!number.endsWith('\n')) {
        m_unavailable = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool RealDesktop::startWindowManager()
{
    if (QStandardPaths::findExecutable(QStringLiteral("metacity")).isEmpty()) {
        m_unavailable = QStringLiteral("metacity is not installed");
        return false;
    }
    // Its settings stay in memory, and it starts no accessibility bus that would outlive
    // the test's session bus.
    m_windowManager = spawn({"metacity", "--sm-disable", "--compositor=none"},
                            {{"DISPLAY", m_display.toLocal8Bit()}, {"GSETTINGS_BACKEND", "memory"},
                             {"NO_AT_BRIDGE", "1"}});
    if (!waitForWindowManager(StartTimeoutMs)) {
        m_unavailable = QStringLiteral("metacity did not take over the display");
        return false;
    }
    return true;
}

// A window manager that has taken over names its check window on the root window
// (_NET_SUPPORTING_WM_CHECK); the root window's property changes are the events awaited.
bool RealDesktop::waitForWindowManager(int timeoutMs) const
{
    const Connection c = connectTo(m_display);
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c.get(), root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t check = atom(c.get(), "_NET_SUPPORTING_WM_CHECK");
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!property(c.get(), root, check, XCB_ATOM_WINDOW).isEmpty())
            return true;
        if (!running(m_windowManager))
            return false;
        pollfd fd{xcb_get_file_descriptor(c.get()), POLLIN, 0};
        if (poll(&fd, 1, int(deadline.remainingTime())) <= 0)
            return false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(c.get()))
            free(event);
        if (xcb_connection_has_error(c.get()))
            return false;
    }
}

QStringList RealDesktop::allowedActions(unsigned long window) const
{
    QStringList names;
    const Connection c = connectTo(m_display);
    if (!c)
        return names;
    const QList<uint32_t> actions
        = property(c.get(), xcb_window_t(window), atom(c.get(), "_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM);
    for (const uint32_t action : actions) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
            xcb_get_atom_name_reply(c.get(), xcb_get_atom_name(c.get(), action), nullptr), &free);
        if (reply)
            names << QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()))
                         .remove(QLatin1String("_NET_WM_ACTION_"));
    }
    return names;
}
