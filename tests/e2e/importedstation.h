#pragma once

// A station imported from a playlist into a station service of the test's own, and the
// program playing it: what the tests of imported stations share.
#include "enginerig.h"
#include "mprisprobe.h"
#include "platform/mprisnotice.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

class QWebEngineView;
class QWidget;

// A station service of its own over a directory that one playlist was imported into,
// on ports of its choice; the rigs made while it lives point at it.
class ImportedService
{
public:
    ~ImportedService();

    // Imports the M3U text, starts the service; an empty text when all went well.
    // `playlistHost` ("127.0.0.1:port") serves the station's playlist or stream: the
    // service reads on loopback only where it is told to.
    QString start(const QByteArray &m3u, const QString &playlistHost = {});

private:
    QTemporaryDir m_work;
    QProcess m_service;
};

// An M3U playlist of one station.
QByteArray playlistOf(const QString &name, const QString &address);

// The only station is new and never played: the new-stations list has it in slot 1. The
// user opens the "New" tab and clicks the row; true once the program says it plays.
bool playNewStation(TFrm_Sintonia *w, const QString &name);

// The view showing the station page, or null.
QWebEngineView *stationPage(QWidget *window);

// What `script` gives in `page`; none when it does not answer within 5 s.
std::optional<QVariant> evaluate(QWebEngineView *page, const QString &script);

// The player's state on the station page: its error code, readiness, and the page's
// message to the user.
QString playerState(QWidget *window);

// The program on a rig whose media-widget notices go to an MPRIS player of its own
// ("org.mpris.MediaPlayer2.sintonia.<tag><process id>"), and a probe that reads that
// player on the session bus.
struct MediaWidgetRig
{
    explicit MediaWidgetRig(const QString &tag);

    QString player;
    MprisNotice remote;
    EngineRig rig;
    // Made once the program sends its notices to `remote`.
    std::optional<MprisProbe> probe;

    TFrm_Sintonia *main() const { return rig.main(); }
};
