#pragma once

// The program's eight windows with real QtWebEngine panes, pointed at the station service
// of the test session, with scripted dialogs and a chosen starting mirror.
#include "app/frm_sintonia.h"
#include "app/windows.h"
#include "platform/clock.h"
#include "platform/fakes/fakeplatform.h"
#include "platform/proxycontrol.h"
#include "platform/webengineenvironment.h"
#include "platform/webenginepanefactory.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

struct EngineRig
{
    QTemporaryDir settings;
    QTemporaryDir temp;
    // The engine keeps its cache in this run's folder: nothing carries over between runs.
    WebEnginePaneFactory panes;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    ScriptedRandom random;
    SteadyClock clock;
    SystemWallClock wallClock;
    QtProxyControl proxy{panes};
    RecordingNotices recordedNotices;
    PlatformServices services;
    std::unique_ptr<SintoniaWindows> windows;

    // `notices` null: the notices are recorded in recordedNotices. A page that has not
    // loaded after `loadTimeoutMs` ends as a failed load (the program itself waits 30 s).
    explicit EngineRig(int startMirror, NoticeSink *notices = nullptr, int loadTimeoutMs = 10000);
    ~EngineRig();
    // The windows are destroyed and made again on the same settings, starting on mirror 1.
    void restart();
    TFrm_Sintonia *main() const { return windows->main(); }
    // Waits until the first catalogue has been applied to list 1.
    bool waitForCatalogue(int timeoutMs = 30000) const;
    // Waits until `done` holds (looked at every 50 ms) or `timeoutMs` has passed, in an
    // event loop that runs as the program's own does. Waiting in turns of handled events
    // and short sleeps (QTest::qWaitFor) held the engine's pages back: a player page that
    // loads in a fraction of a second took several seconds to start.
    static bool waitInLoop(const std::function<bool()> &done, int timeoutMs);
};

// The engine is prepared as the program prepares it, before the application object exists.
#define SINTONIA_WEBENGINE_TEST_MAIN(TestClass)                                                      \
    int main(int argc, char **argv)                                                                  \
    {                                                                                                \
        WebEngineEnvironment::prepare();                                                             \
        QApplication app(argc, argv);                                                                \
        TestClass test;                                                                              \
        return QTest::qExec(&test, argc, argv);                                                      \
    }
