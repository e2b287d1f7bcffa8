#include "platform/webenginepane.h"

#include "platform/paneaddress.h"
#include "platform/webenginepanefactory.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace {

// The page a new-window request gets when the pane hands such requests to the desktop:
// it takes the first address asked for, reports it, and goes.
class HandOverPage final : public QWebEnginePage
{
public:
    HandOverPage(QWebEngineProfile *profile, WebEnginePane *pane)
        : QWebEnginePage(profile, pane)
        , m_pane(pane)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            emit m_pane->newWindowRequested(url.toString());
            deleteLater();
        }
        return false;
    }

private:
    WebEnginePane *m_pane;
    bool m_done = false;
};

// Pages never open windows of their own; a pane may hand the addresses to the desktop.
class NoWindowsPage final : public QWebEnginePage
{
public:
    NoWindowsPage(QWebEngineProfile *profile, QObject *parent, WebEnginePane *pane)
        : QWebEnginePage(profile, parent)
        , m_pane(pane)
    {
    }

protected:
    QWebEnginePage *createWindow(WebWindowType) override
    {
        return m_pane->handsNewWindowsOver() ? new HandOverPage(profile(), m_pane) : nullptr;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }

private:
    WebEnginePane *m_pane;
};

} // namespace

// One save of the pane's document, from the request to the engine to its one report.
class WebEnginePane::PendingSave final : public QObject
{
public:
    PendingSave(WebEnginePane *pane, QString path, int deadlineMs)
        : QObject(pane)
        , m_pane(pane)
        , m_path(std::move(path))
    {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { end(false); });
        m_deadline.start(deadlineMs);
        ++pane->m_savesPending;
    }
    ~PendingSave() override
    {
        // A pane that goes leaves no download of its own behind in the engine.
        if (request && !request->isFinished())
            request->cancel();
    }

    void end(bool ok)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_deadline.stop();
        disconnect(requested);
        if (request && !request->isFinished())
            request->cancel();
        // Reported once the engine has finished its own handling of the download.
        QMetaObject::invokeMethod(m_pane, [pane = m_pane, path = m_path, ok] {
            emit pane->documentSaved(path, ok);
            pane->saveEnded();
        }, Qt::QueuedConnection);
        deleteLater();
    }

    QMetaObject::Connection requested;
    QPointer<QWebEngineDownloadRequest> request;

private:
    WebEnginePane *m_pane;
    QString m_path;
    QTimer m_deadline;
    bool m_ended = false;
};

WebEnginePane::WebEnginePane(WebEnginePaneFactory *factory, QWidget *parent, const QString &name,
                             int loadTimeoutMs)
    : WebPane(parent)
    , m_factory(factory)
    , m_container(new QWidget(parent))
{
    setObjectName(name);
    m_container->setObjectName(name);
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loadTimeout.setSingleShot(true);
    m_loadTimeout.setInterval(loadTimeoutMs);
    connect(&m_loadTimeout, &QTimer::timeout, this, &WebEnginePane::onLoadTimeout);
}

WebEnginePane::~WebEnginePane() = default;

void WebEnginePane::ensureView()
{
    if (m_view) {
        ensureCurrentProfile();
        return;
    }
    QWebEngineProfile *profile = m_factory->profile();
    m_view = new QWebEngineView(m_container);
    m_view->setPage(new NoWindowsPage(profile, m_view, this));
    m_view->setContextMenuPolicy(Qt::PreventContextMenu);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_container->layout()->addWidget(m_view);
    // Shown at once rather than when the layout next runs, so that the page is visible to
    // the engine from its first load.
    m_view->show();
    m_container->setFocusProxy(m_view);
    // The page takes the focus: assistive tools announce it by the pane's name.
    m_view->setAccessibleName(m_container->accessibleName());
    connectPage();
}

void WebEnginePane::ensureCurrentProfile()
{
    QWebEngineProfile *profile = m_factory->profile();
    QWebEnginePage *old = m_view->page();
    if (old->profile() == profile)
        return;
    // What the old page still plays stops with it; the next load runs on the new profile.
    old->disconnect(this);
    m_view->setPage(new NoWindowsPage(profile, m_view, this));
    old->deleteLater();
    connectPage();
}

void WebEnginePane::connectPage()
{
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, &WebEnginePane::onLoadingChanged);
    connect(m_view->page(), &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (m_loading && progress < ProgressMax)
            emit progressChange(progress, ProgressMax);
    });
    connect(m_view->page(), &QWebEnginePage::titleChanged, this, &WebEnginePane::onTitleChanged);
}

bool WebEnginePane::isLoading(const QUrl &address) const
{
    return m_view && m_loading && m_loadingAddress == address && m_view->page()->profile() == m_factory->profile();
}

void WebEnginePane::navigate(const QString &address)
{
    if (isLoading(QUrl(address))) {
        // The same address is already on its way. Loading it again now would replace that
        // load in the middle, and the engine then ends the pair with one completion whose
        // save never ends. The running load comes to its end first, with a full time of
        // its own; the address is loaded again once that load and the saves begun at its
        // end are done.
        m_navigated = address;
        m_loadAgain = true;
        m_loadTimeout.start();
        return;
    }
    m_loadAgain = false;
    ensureView();
    m_navigated = address;
    m_loadingAddress = QUrl(address);
    // The load is ours from here on. The engine reports no new start when it replaces a
    // load that is still running, and a load it stopped may still report its end later.
    beginLoad();
    m_view->load(QUrl(address));
}

void WebEnginePane::beginLoad()
{
    m_loading = true;
    m_failed = false;
    m_titleReported = false;
    m_startReported = false;
    m_loadTimeout.start();
}

void WebEnginePane::refresh()
{
    if (!m_view)
        return;
    if (m_view->page()->profile() != m_factory->profile()) {
        // A reload after a change of proxy is a new load on the new profile.
        const QUrl url = m_view->url();
        ensureCurrentProfile();
        m_view->load(url);
        return;
    }
    m_view->reload();
}

bool WebEnginePane::goBack()
{
    if (!m_view || !m_view->history()->canGoBack())
        return false;
    m_view->back();
    return true;
}

bool WebEnginePane::goForward()
{
    if (!m_view || !m_view->history()->canGoForward())
        return false;
    m_view->forward();
    return true;
}

QString WebEnginePane::locationUrl() const
{
    if (m_failed)
        return QString::fromLatin1(PaneAddress::ErrorPageLocation);
    if (!m_view)
        return m_navigated;
    const QUrl url = m_view->url();
    if (url.isEmpty())
        return m_navigated;
    return QUrl(m_navigated) == url ? m_navigated : url.toString();
}

QString WebEnginePane::title() const
{
    return m_lastTitle;
}

bool WebEnginePane::hasDocument() const
{
    return m_view && !m_view->url().isEmpty();
}

QString WebEnginePane::documentProtocol() const
{
    if (!hasDocument())
        return {};
    if (m_failed)
        return QStringLiteral("chrome-error:");
    return m_view->url().scheme() + QLatin1Char(':');
}

void WebEnginePane::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // The engine's own error page belongs to the load that failed: only the failure counts.
    if (info.isErrorPage() && info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A load the pane did not begin itself: a reload, the history, a page's own link.
        if (!m_loading) {
            beginLoad();
            m_loadingAddress = info.url();
        }
        if (!m_startReported) {
            m_startReported = true;
            emit progressChange(0, ProgressMax);
        }
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (m_loading)
            finishLoad();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (m_loading) {
            m_failed = true;
            finishLoad();
        }
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // The end of a load stopped after its time-out, reported late: the pane has moved on.
        if (!m_loading || (!m_stoppedAddress.isEmpty() && info.url() == m_stoppedAddress
                           && info.url() != QUrl(m_navigated)))
            break;
        // The load ended without a document of its own (204 No Content, a download, an
        // aborted navigation): for the program it is a load that failed.
        m_failed = true;
        finishLoad();
        break;
    }
}

QString WebEnginePane::failedLoadTitle() const
{
    // The title the engine's error page carries: the host that could not be reached.
    const QUrl url(m_navigated);
    return url.host().isEmpty() ? m_navigated : url.host();
}

void WebEnginePane::onTitleChanged(const QString &title)
{
    const QString mapped = PaneAddress::titleForProgram(title, m_view->url(), m_navigated);
    // The error page's title has already been reported when the load failed.
    if (m_failed && mapped == m_lastTitle)
        return;
    reportTitle(mapped);
}

void WebEnginePane::reportTitle(const QString &title)
{
    m_lastTitle = title;
    m_titleReported = true;
    emit titleChange(title);
}

void WebEnginePane::finishLoad()
{
    m_loading = false;
    m_loadTimeout.stop();
    if (m_failed) {
        if (m_lastTitle != failedLoadTitle())
            reportTitle(failedLoadTitle());
    }
    else if (!m_titleReported)
        reportTitle(PaneAddress::titleForProgram(m_view->title(), m_view->url(), m_navigated));
    emit progressChange(ProgressMax, ProgressMax);
    if (m_loadAgain)
        QMetaObject::invokeMethod(this, &WebEnginePane::loadAgainWhenSaved, Qt::QueuedConnection);
}

void WebEnginePane::loadAgainWhenSaved()
{
    if (!m_loadAgain || m_savesPending > 0 || m_loading)
        return;
    m_loadAgain = false;
    navigate(m_navigated);
}

void WebEnginePane::saveEnded()
{
    --m_savesPending;
    if (m_loadAgain && m_savesPending == 0)
        QMetaObject::invokeMethod(this, &WebEnginePane::loadAgainWhenSaved, Qt::QueuedConnection);
}

void WebEnginePane::onLoadTimeout()
{
    if (!m_loading || !m_view)
        return;
    // The engine is stopped before the end is reported: whoever takes the end as the cue
    // for a next load must find that load running, not stopped along with this one.
    m_failed = true;
    m_loading = false;
    m_loadAgain = false; // the address asked for again timed out along with it
    m_stoppedAddress = QUrl(m_navigated);
    m_view->stop();
    finishLoad();
}

void WebEnginePane::saveDocument(const QString &filePath)
{
    if (!hasDocument() || m_failed) {
        QMetaObject::invokeMethod(this, [this, filePath] { emit documentSaved(filePath, false); },
                                  Qt::QueuedConnection);
        return;
    }
    // Every save ends with one report, also when the engine never hands the download over or
    // never finishes it: after the pane's load time it is given up as failed.
    auto *save = new PendingSave(this, filePath, m_loadTimeout.interval());
    QWebEngineProfile *profile = m_view->page()->profile();
    QWebEnginePage *page = m_view->page();
    save->requested = connect(profile, &QWebEngineProfile::downloadRequested, save,
                              [save, page](QWebEngineDownloadRequest *request) {
        if (request->page() != page || !request->isSavePageDownload() || save->request)
            return;
        disconnect(save->requested);
        save->request = request;
        connect(request, &QWebEngineDownloadRequest::isFinishedChanged, save, [save, request] {
            if (request->isFinished())
                save->end(request->state() == QWebEngineDownloadRequest::DownloadCompleted);
        });
        request->accept();
    });
    page->save(filePath, QWebEngineDownloadRequest::SingleHtmlSaveFormat);
}

namespace {

// An element id as a script literal; an id of other characters names no element.
QString idLiteral(const QString &id)
{
    const bool plain = !id.isEmpty() && id.size() <= 64 && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
    });
    return QLatin1Char('"') + (plain ? id : QString()) + QLatin1Char('"');
}

} // namespace

// The scripts run in a world of their own: the page's scripts share the document with
// them, never the functions they call.
void WebEnginePane::readPage(const QString &elementId, std::function<void(const PageReading &)> done)
{
    if (!m_view || !done)
        return;
    const QString script = QStringLiteral(
        "(function(){var e=document.getElementById(%1);var t=e?String(e.textContent):'';"
        "if(t.length>%2)t=t.slice(0,%2);var m=document.querySelectorAll('audio,video');var s=false;"
        "for(var i=0;i<m.length;i++){var a=m[i];if(!a.paused&&!a.ended&&!a.error)s=true;}"
        "return [t,m.length>0,s];})()")
                               .arg(idLiteral(elementId))
                               .arg(ElementTextMax);
    QPointer<WebEnginePane> self(this);
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, done](const QVariant &result) {
        if (!self)
            return;
        const QVariantList parts = result.toList();
        if (result.typeId() != QMetaType::QVariantList || parts.size() != 3
            || parts[0].typeId() != QMetaType::QString || parts[1].typeId() != QMetaType::Bool
            || parts[2].typeId() != QMetaType::Bool)
            return; // not what the script returns: nothing was read
        PageReading reading;
        reading.read = true;
        reading.elementText = parts[0].toString().left(ElementTextMax);
        reading.hasMedia = parts[1].toBool();
        reading.sounding = parts[2].toBool();
        done(reading);
    });
}

void WebEnginePane::setMediaVolume(double volume)
{
    if (!m_view)
        return;
    const double v = std::clamp(volume, 0.0, 1.0);
    m_view->page()->runJavaScript(
        QStringLiteral("document.querySelectorAll('audio,video').forEach(function(a){a.volume=%1;});")
            .arg(QString::number(v, 'f', 3)),
        QWebEngineScript::ApplicationWorld);
}
