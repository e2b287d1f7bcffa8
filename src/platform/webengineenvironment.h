#pragma once

#include <QByteArray>
#include <QList>

// What the browser engine needs before the application object exists.
namespace WebEngineEnvironment {

// Disables the engine's sandbox when running as root (it refuses to start otherwise) and
// keeps the audio service inside the browser process: started as a process of its own,
// it lost about every second station's first stream on this desktop (the page played
// with its clock stuck at zero and no sound stream ever opened). The engine publishes no
// media player of its own on the session bus: the program's own player is the only one.
// Pages of one site share a page process, and the panes are composed in software. Flags
// already set in QTWEBENGINE_CHROMIUM_FLAGS and a QT_QUICK_BACKEND already chosen stay.
void prepare();

// `flags` with every feature of `features` in its one "--disable-features=" list: the
// engine reads only the last switch of a kind, so a second switch would undo the first.
// Features already listed, and every other flag, stay as they are.
QByteArray withFeaturesDisabled(const QByteArray &flags, const QList<QByteArray> &features);

// `flags` with the pages' accessibility tree built in the page processes when a screen
// reader is running, so that it reads the panes' pages; without one, `flags` as they are
// (the tree costs every page time and memory). A user's own renderer-accessibility flag
// stays and wins.
QByteArray withRendererAccessibility(const QByteArray &flags, bool screenReader);

// Puts withRendererAccessibility into the engine's flags. Called after the application
// object exists (the answer comes from the session bus) and before the first pane.
void prepareAccessibility(bool screenReader);

} // namespace WebEngineEnvironment
