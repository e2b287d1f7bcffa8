#include "platform/webengineenvironment.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

namespace WebEngineEnvironment {

namespace {

void addFlag(QByteArray &flags, const QByteArray &flag)
{
    if (!flags.isEmpty())
        flags += ' ';
    flags += flag;
}

} // namespace

QByteArray withFeaturesDisabled(const QByteArray &flags, const QList<QByteArray> &features)
{
    static const QByteArray Switch = "--disable-features=";
    static const QByteArray Enable = "--enable-features=";
    QList<QByteArray> kept;
    QList<QByteArray> listed;
    QList<QByteArray> enabled;
    for (const QByteArray &word : flags.split(' ')) {
        if (word.isEmpty())
            continue;
        if (word.startsWith(Enable))
            enabled += word.mid(Enable.size()).split(',');
        if (!word.startsWith(Switch)) {
            kept.append(word);
            continue;
        }
        // Several switches of this kind: their lists become one.
        for (const QByteArray &feature : word.mid(Switch.size()).split(','))
            if (!feature.isEmpty() && !listed.contains(feature))
                listed.append(feature);
    }
    // A feature the user enabled by name stays enabled.
    for (const QByteArray &feature : features)
        if (!listed.contains(feature) && !enabled.contains(feature))
            listed.append(feature);
    kept.append(Switch + listed.join(','));
    return kept.join(' ');
}

QByteArray withRendererAccessibility(const QByteArray &flags, bool screenReader)
{
    if (!screenReader || flags.contains("renderer-accessibility"))
        return flags;
    QByteArray with = flags;
    addFlag(with, "--force-renderer-accessibility");
    return with;
}

void prepareAccessibility(bool screenReader)
{
    if (!screenReader)
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withRendererAccessibility(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), true));
    // Some releases of the engine keep its accessibility off on Linux unless told.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

void prepare()
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // The engine's own media player on the session bus (org.mpris.MediaPlayer2.chromium...)
    // would stand beside the program's and pause the sound behind its back.
    flags = withFeaturesDisabled(flags, {"AudioServiceOutOfProcess", "HardwareMediaKeyHandling"});
    // The station service's pages are one site: they share one page process instead of
    // one each (about 25 MB a pane that ever loaded a page). Pages of other sites keep
    // processes of their own.
    if (!flags.contains("process-per-") && !flags.contains("renderer-process-limit")
        && !flags.contains("single-process"))
        addFlag(flags, "--process-per-site");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The panes are composed in software: a radio's pages need no 3D, and composing them
    // through OpenGL cost the main process about 45 MB on a desktop without a GPU.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qgetenv("QT_QUICK_BACKEND") == "software") {
        // Nothing draws with OpenGL then: on X11 the window system's OpenGL is not even
        // loaded (with Mesa's software renderer and LLVM, about 30 MB).
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
    } else {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
}

} // namespace WebEngineEnvironment
