#pragma once

#include "platform/webpane.h"

#include <QTimer>
#include <QUrl>

#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

// A pane over QtWebEngine. The view is created on the first navigation, so panes that
// never show a page cost no renderer.
class WebEnginePane final : public WebPane
{
    Q_OBJECT

public:
    WebEnginePane(class WebEnginePaneFactory *factory, QWidget *parent, const QString &name, int loadTimeoutMs);
    ~WebEnginePane() override;

    QWidget *widget() override { return m_container; }
    void navigate(const QString &address) override;
    void refresh() override;
    bool goBack() override;
    bool goForward() override;
    QString locationUrl() const override;
    QString title() const override;
    bool busy() const override { return m_loading; }
    bool hasDocument() const override;
    QString documentProtocol() const override;
    void saveDocument(const QString &filePath) override;
    void handNewWindowsOver(bool on) override { m_handsNewWindowsOver = on; }
    bool handsNewWindowsOver() const { return m_handsNewWindowsOver; }
    void readPage(const QString &elementId, std::function<void(const PageReading &)> done) override;
    void setMediaVolume(double volume) override;

    QWebEngineView *view() const { return m_view; }

private:
    class PendingSave;
    void ensureView();
    // The view's page belongs to the profile of the pages made from now on.
    void ensureCurrentProfile();
    void connectPage();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onTitleChanged(const QString &title);
    void beginLoad();
    void finishLoad();
    void onLoadTimeout();
    void reportTitle(const QString &title);
    QString failedLoadTitle() const;
    void loadAgainWhenSaved();
    void saveEnded();
    // True when the view is loading `address` on the current profile.
    bool isLoading(const QUrl &address) const;

    WebEnginePaneFactory *m_factory;
    QWidget *m_container;
    QWebEngineView *m_view = nullptr; // owned by m_container
    QString m_navigated;
    // The address of the load running, the pane's own or one the engine began.
    QUrl m_loadingAddress;
    QString m_lastTitle;
    QTimer m_loadTimeout;
    bool m_loading = false;
    bool m_failed = false;
    bool m_titleReported = false;
    bool m_startReported = false;
    // The address of the last load stopped after its time-out.
    QUrl m_stoppedAddress;
    bool m_handsNewWindowsOver = false;
    // The address was asked for again while it loaded: it loads again after that load.
    bool m_loadAgain = false;
    int m_savesPending = 0;
};
