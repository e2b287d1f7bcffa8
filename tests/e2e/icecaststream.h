#pragma once

// An Icecast-like radio for the end-to-end tests, on 127.0.0.1 in a thread of its own
// (so that a test that blocks its event loop does not starve the listener): "/live" is
// an endless stream of one sine tone (MP3, or what the test gives), sent at about its own pace after a burst; "/listen.pls" is a playlist naming "/live".
// With titles set, a listener that asks for them (Icy-MetaData: 1) gets them as ICY
// metadata: a block after every MetaInterval bytes of sound, naming the title on air
// whenever it changed.
#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IcecastStream
{
public:
    // An MP3 of `seconds` of a sine tone at half of full scale, 22050 Hz mono; empty when
    // the encoder is missing.
    static QByteArray encodeTone(double hz, int seconds);
    // The same tone in Ogg Vorbis.
    static QByteArray encodeVorbisTone(double hz, int seconds);

    // `sound` holds `seconds` of sound of the content type.
    IcecastStream(QByteArray sound, int seconds, QByteArray contentType = "audio/mpeg");
    ~IcecastStream();
    IcecastStream(const IcecastStream &) = delete;
    IcecastStream &operator=(const IcecastStream &) = delete;

    static constexpr int MetaInterval = 8192;

    // The titles on air in turn, `secondsEach` seconds each from the first listener's
    // start; set before anyone listens.
    void setTitles(std::vector<std::string> titles, int secondsEach);

    // 0 when it could not listen.
    int port() const { return m_port; }
    int liveRequests() const { return m_live.load(); }
    long long bytesSent() const { return m_sent.load(); }

    // A station that goes away: every listener's connection is closed and the port stops
    // listening (connections are refused), and after `ms` it listens again on the same
    // port. Returns once it has gone; false when it could not.
    bool dropAndRefuse(int ms);
    // Whether it listens again after a drop, and since when.
    bool listeningAgain() const { return m_back.load(); }
    std::chrono::steady_clock::time_point listeningAgainAt() const;

private:
    bool listen(int port);
    void acceptLoop();
    void serve(int socket);
    void goAway();

    QByteArray m_mp3;
    int m_seconds = 1;
    QByteArray m_contentType;
    std::vector<std::string> m_titles;
    int m_secondsEach = 3;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_live{0};
    std::atomic<long long> m_sent{0};
    std::atomic<int> m_dropFor{-1}; // ms, asked of the acceptor
    std::atomic<bool> m_gone{false};
    std::atomic<bool> m_back{false};
    mutable std::mutex m_mutex;
    std::vector<int> m_clients; // open connections of listeners
    std::chrono::steady_clock::time_point m_backAt;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};
