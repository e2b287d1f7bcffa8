#include "importedstation.h"

#include "playback/mediacontrol.h"
#include "playback/playback.h"
#include "service/cataloguecapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QString servicePath() { return QStringLiteral(STATION_SERVICE_PATH); }

} // namespace

ImportedService::~ImportedService()
{
    if (m_service.state() != QProcess::NotRunning) {
        m_service.terminate();
        m_service.waitForFinished(10000);
    }
}

QString ImportedService::start(const QByteArray &m3u, const QString &playlistHost)
{
    const QString playlist = m_work.filePath(QStringLiteral("stations.m3u"));
    QFile file(playlist);
    if (!file.open(QIODevice::WriteOnly) || file.write(m3u) != m3u.size())
        return QStringLiteral("cannot write the playlist");
    file.close();
    const QString db = m_work.filePath(QStringLiteral("directory.sqlite"));
    QProcess import;
    import.start(servicePath(), {QStringLiteral("--db"), db, QStringLiteral("--import"), playlist});
    if (!import.waitForFinished(30000))
        return QStringLiteral("the import did not end");
    const QByteArray report = import.readAllStandardOutput();
    if (import.exitCode() != 0 || !report.contains("1 added, 0 updated, 0 unchanged, 0 refused"))
        return QStringLiteral("import: ") + QString::fromUtf8(report);

    const QString ready = m_work.filePath(QStringLiteral("ready"));
    m_service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--db"), db, QStringLiteral("--mirror-ports"),
                          QStringLiteral("0,0,0,0,0,0"), QStringLiteral("--site-ports"),
                          QStringLiteral("0,0,0,0"), QStringLiteral("--ready-file"), ready,
                          QStringLiteral("--exit-with-parent"), QStringLiteral("--directory-source"),
                          QStringLiteral("none")};
    if (!playlistHost.isEmpty())
        arguments << QStringLiteral("--allow-fetch") << playlistHost;
    m_service.start(servicePath(), arguments);
    if (!m_service.waitForStarted(10000) || !QTest::qWaitFor([&] { return QFile::exists(ready); }, 15000))
        return QStringLiteral("the service did not start");
    QFile readyFile(ready);
    if (!readyFile.open(QIODevice::ReadOnly))
        return QStringLiteral("no ready file");
    const QStringList hosts =
        QString::fromLatin1(readyFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    if (hosts.size() != 10)
        return QStringLiteral("ready file: ") + hosts.join(QLatin1Char(' '));
    QStringList mirrorPorts, sitePorts;
    for (int i = 0; i < 10; ++i)
        (i < 6 ? mirrorPorts : sitePorts).append(hosts[i].section(QLatin1Char(':'), -1));
    qputenv("SINTONIA_TEST_MIRROR_PORTS", mirrorPorts.join(QLatin1Char(',')).toLatin1());
    qputenv("SINTONIA_TEST_SITE_PORTS", sitePorts.join(QLatin1Char(',')).toLatin1());
    return {};
}

QByteArray playlistOf(const QString &name, const QString &address)
{
    return QStringLiteral("#EXTM3U\r\n#EXTINF:-1,%1\r\n%2\r\n").arg(name, address).toUtf8();
}

bool playNewStation(TFrm_Sintonia *w, const QString &name)
{
    if (!EngineRig::waitInLoop([&] { return w->catalogue().store().List3[1].Name == name; }, 30000))
        return false;
    auto *lists = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    QWidget *newTab = w->findChild<QWidget *>(QStringLiteral("TabSheet5"));
    QWidget *row = w->findChild<QWidget *>(QStringLiteral("Lbl_3_1"));
    if (!lists || !newTab || !row)
        return false;
    lists->setCurrentWidget(newTab);
    if (!EngineRig::waitInLoop([&] { return row->isVisible(); }, 10000))
        return false;
    QTest::mouseClick(row, Qt::LeftButton);
    const QString hint = QStringLiteral("Stai ascoltando: \"%1\"").arg(name);
    return EngineRig::waitInLoop([&] { return w->playback().hint() == hint; }, 30000);
}

QWebEngineView *stationPage(QWidget *window)
{
    for (QWebEngineView *view : window->findChildren<QWebEngineView *>()) {
        if (view->url().toString().contains(QStringLiteral("mostraRadio")))
            return view;
    }
    return nullptr;
}

std::optional<QVariant> evaluate(QWebEngineView *page, const QString &script)
{
    QVariant value;
    bool answered = false;
    page->page()->runJavaScript(script, [&](const QVariant &result) {
        value = result;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, 5000))
        return std::nullopt;
    return value;
}

QString playerState(QWidget *window)
{
    QWebEngineView *page = stationPage(window);
    if (!page)
        return QStringLiteral("no player page");
    const std::optional<QVariant> state =
        evaluate(page, QStringLiteral("(function(){var a=document.getElementById('flusso');"
                                      "var n=document.getElementById('avviso');"
                                      "return a ? 'src=' + a.src + ' error=' + (a.error ? a.error.code : 0)"
                                      " + ' ready=' + a.readyState + ' network=' + a.networkState + ' paused=' + a.paused"
                                      " + ' note=' + (n && !n.hidden ? n.textContent : '')"
                                      " : 'no player: ' + document.body.innerText;})()"));
    return state ? state->toString() : QStringLiteral("no answer");
}

MediaWidgetRig::MediaWidgetRig(const QString &tag)
    : player(QStringLiteral("org.mpris.MediaPlayer2.sintonia.%1%2").arg(tag).arg(QCoreApplication::applicationPid()))
    , remote(player)
    , rig(1, &remote)
{
    rig.main()->media().setRemote(&remote);
    probe.emplace(player);
}
