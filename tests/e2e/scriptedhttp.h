#pragma once

// A tiny HTTP server for the pane's end-to-end tests, with answers a real server gives
// now and then: none at all, "204 No Content", a download instead of a page.
//   /hang            never answers
//   /nocontent       204 No Content
//   /download        a file sent as an attachment
//   /page?title=T    a page titled T
// and whatever the test adds with serve(), open to pages of any origin. A test can hold
// the answers to a path back and let them go when it chooses.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

class ScriptedHttp final : public QObject
{
    Q_OBJECT

signals:
    // A request for `path` arrived (held or answered).
    void requested(const QString &path);

public:
    explicit ScriptedHttp(QObject *parent = nullptr);
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QString address(const QString &pathAndQuery) const;
    // `headers`: further header lines, each ending in CR LF ("Cache-Control: no-store\r\n").
    void serve(const QString &path, const QByteArray &contentType, const QByteArray &body,
               const QByteArray &headers = {});
    int requestsFor(const QString &path) const { return m_requests.value(path); }

    // Requests for `path` wait, unanswered, until released.
    void hold(const QString &path) { m_held.insert(path); }
    // Answers the requests for `path` that wait, and the later ones at once.
    void release(const QString &path);
    int waiting(const QString &path) const;

private:
    void accept();
    void answer(QTcpSocket *client, const QString &pathAndQuery);

    QTcpServer m_server;
    struct File
    {
        QByteArray contentType;
        QByteArray body;
        QByteArray headers;
    };
    QHash<QString, File> m_files;
    QHash<QString, int> m_requests;
    QSet<QString> m_held;
    struct Waiting
    {
        QPointer<QTcpSocket> client;
        QString path;
        QString pathAndQuery;
    };
    QList<Waiting> m_waiting;
};
