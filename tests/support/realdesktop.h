#pragma once

// A desktop of the test's own: an X server in memory (Xvfb) on a free display and a real
// window manager (metacity) on it. Offscreen every window gets whatever it asks for; here
// the window manager decides, as on a user's desktop, whether a window may be maximised
// and how large it becomes.
#include <QSize>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class RealDesktop
{
public:
    // Made before the application object: starts both and points Qt's xcb platform at the
    // display. When either is missing or does not come up, `unavailable()` says why and the
    // application falls back to offscreen, so that the tests can skip.
    explicit RealDesktop(const QSize &screen);
    ~RealDesktop();
    RealDesktop(const RealDesktop &) = delete;
    RealDesktop &operator=(const RealDesktop &) = delete;

    QString unavailable() const { return m_unavailable; }

    // The names of the actions the window manager allows on the X window `window`
    // (_NET_WM_ALLOWED_ACTIONS, without the "_NET_WM_ACTION_" prefix).
    QStringList allowedActions(unsigned long window) const;

private:
    bool startServer(const QSize &screen);
    bool startWindowManager();
    bool waitForWindowManager(int timeoutMs) const;

    QString m_display;
    QString m_unavailable;
    pid_t m_server = 0;
    pid_t m_windowManager = 0;
};
