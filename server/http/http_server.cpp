#include "http/http_server.h"

#include "http/answer_promise.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace station {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char *kAddress = "127.0.0.1";
constexpr std::uint64_t kListenTag = std::uint64_t{1} << 62;
constexpr std::uint64_t kWakeTag = kListenTag + 1;
constexpr std::size_t kTurn = 256 * 1024;         // sent to one connection before the next
constexpr std::size_t kMaxLingerBytes = 64 * 1024; // read and dropped after an answer
constexpr int kAcceptsPerTurn = 64;
// How long the listener rests when the process has no descriptor left and
// none to spare: a queued connection cannot be taken, and watching the
// listener meanwhile would only wake the loop again at once.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

// A descriptor held in reserve, given up for a moment when the process has
// no other, to take a queued connection and close it.
int open_spare() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

// A socket bound to 127.0.0.1:port; listening unless `listening` is false
// (then it only holds the port: connections are refused).
int open_socket(int port, int &bound_port, bool listening = true) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return -1;
  // Not SO_REUSEPORT: a second service must fail to start, not share the port.
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, kAddress, &address.sin_addr);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
      (listening && listen(fd, SOMAXCONN) != 0) ||
      getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  bound_port = ntohs(address.sin_port);
  return fd;
}

void wake_loop(int wake_fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = write(wake_fd, &one, sizeof one);
}

} // namespace

class HttpServer::Loop {
public:
  Loop(HttpServerSettings settings, Handler handler, Refused refused)
      : settings_(std::move(settings)), handler_(std::move(handler)),
        refused_(std::move(refused)) {}

  ~Loop() {
    stop();
    if (mailbox_)
      mailbox_->close(); // before its descriptor goes
    const std::lock_guard lock(listen_mutex_);
    if (spare_fd_ >= 0)
      close(spare_fd_);
    if (listen_fd_ >= 0)
      close(listen_fd_);
    if (wake_fd_ >= 0)
      close(wake_fd_);
    if (epoll_fd_ >= 0)
      close(epoll_fd_);
  }

  bool start(int port) {
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_fd_ < 0 || wake_fd_ < 0)
      return false;
    mailbox_ = std::make_shared<AnswerMailbox>(wake_loop, wake_fd_);
    listen_fd_ = open_socket(port, port_);
    if (listen_fd_ < 0)
      return false;
    spare_fd_ = open_spare();
    listening_ = true;
    watch(wake_fd_, kWakeTag, EPOLLIN);
    watch(listen_fd_, kListenTag, EPOLLIN);
    thread_ = std::thread([this] { run(); });
    return true;
  }

  bool set_listening(bool on) {
    const std::lock_guard lock(listen_mutex_);
    if (on == listening_ || epoll_fd_ < 0)
      return true;
    int bound = 0;
    if (!on) {
      // The port stays bound without listening: the system refuses
      // connections, and no other program can take the port meanwhile.
      epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, listen_fd_, nullptr);
      shutdown(listen_fd_, SHUT_RDWR);
      const int reservation = open_socket(port_, bound, false);
      close(listen_fd_);
      listen_fd_ = reservation;
      listening_ = false;
      return reservation >= 0;
    }
    const int fd = open_socket(port_, bound);
    if (fd < 0)
      return false;
    if (listen_fd_ >= 0)
      close(listen_fd_);
    listen_fd_ = fd;
    listening_ = true;
    resting_ = false;
    watch(listen_fd_, kListenTag, EPOLLIN);
    return true;
  }

  int port() const {
    const std::lock_guard lock(listen_mutex_);
    return port_;
  }

  void stop() {
    if (!thread_.joinable())
      return;
    stopping_.store(true);
    wake_loop(wake_fd_);
    if (thread_.get_id() != std::this_thread::get_id())
      thread_.join();
    else
      thread_.detach();
  }

private:
  enum class Phase { Reading, Waiting, Writing, Lingering };

  struct Conn {
    int fd = -1;
    std::uint64_t serial = 0; // never reused, unlike the descriptor
    Phase phase = Phase::Reading;
    Clock::time_point started;
    Clock::time_point deadline;
    Clock::time_point moved; // while Writing: when the client last took some of the answer
    RequestReader reader;
    HttpAnswer pending; // while Waiting
    AnswerWriter writer;
    std::size_t lingered = 0;
  };

  void watch(int fd, std::uint64_t tag, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = tag;
    epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &event);
  }

  void interest(Conn &conn, std::uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = static_cast<std::uint64_t>(conn.fd);
    epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, conn.fd, &event);
  }

  void run() {
    std::vector<epoll_event> events(64);
    while (!stopping_.load()) {
      const int count = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()),
                                   next_timeout());
      if (count < 0 && errno != EINTR)
        break;
      for (int i = 0; i < count && !stopping_.load(); ++i) {
        const auto tag = events[static_cast<std::size_t>(i)].data.u64;
        const auto flags = events[static_cast<std::size_t>(i)].events;
        if (tag == kWakeTag) {
          std::uint64_t value = 0;
          [[maybe_unused]] const auto n = read(wake_fd_, &value, sizeof value);
          deliver();
          resume_pushed();
        } else if (tag == kListenTag) {
          accept_all();
        } else {
          const auto found = conns_.find(static_cast<int>(tag));
          if (found != conns_.end())
            on_event(*found->second, flags);
        }
      }
      expire();
      wake_listener();
    }
    for (auto &[fd, conn] : conns_)
      close(fd);
    conns_.clear();
  }

  int next_timeout() const {
    const auto now = Clock::now();
    auto wait = std::chrono::milliseconds(1000);
    auto until = [&](Clock::time_point when) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - now);
      wait = std::min(wait, std::max(left + std::chrono::milliseconds(1),
                                     std::chrono::milliseconds(0)));
    };
    for (const auto &[fd, conn] : conns_)
      until(conn->deadline);
    const std::lock_guard lock(listen_mutex_);
    if (resting_)
      until(rest_until_);
    return static_cast<int>(wait.count());
  }

  void accept_all() {
    const std::lock_guard lock(listen_mutex_);
    for (int n = 0; n < kAcceptsPerTurn && listening_; ++n) {
      sockaddr_in peer{};
      socklen_t length = sizeof peer;
      const int fd = accept4(listen_fd_, reinterpret_cast<sockaddr *>(&peer), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          if (shed_one())
            continue;
          rest_listener();
        }
        return;
      }
      if (conns_.size() >= settings_.max_connections && !evict_oldest()) {
        close(fd); // every connection is being answered: this one waits its turn elsewhere
        continue;
      }
      auto conn = std::make_unique<Conn>();
      conn->fd = fd;
      conn->serial = ++last_serial_;
      conn->started = Clock::now();
      conn->deadline = conn->started + settings_.request_time;
      conn->reader = RequestReader(settings_.limits);
      char text[INET_ADDRSTRLEN] = {};
      inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      conn->reader.request().client = text;
      watch(fd, static_cast<std::uint64_t>(fd), EPOLLIN | EPOLLRDHUP);
      conns_.emplace(fd, std::move(conn));
    }
  }

  // No descriptor left in the process: the spare one is given up to take
  // the first queued connection and close it at once, so that its client
  // hears at once instead of waiting, then taken back. False when there
  // was no spare, or another thread took the descriptor meanwhile.
  bool shed_one() {
    if (spare_fd_ < 0)
      return false;
    close(spare_fd_);
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
      close(fd);
    spare_fd_ = open_spare();
    return fd >= 0 && spare_fd_ >= 0;
  }

  // The level-triggered listener would wake the loop at once, again and
  // again, while no connection can be taken: it is not watched for a while.
  void rest_listener() {
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, listen_fd_, nullptr);
    resting_ = true;
    rest_until_ = Clock::now() + kAcceptRest;
  }

  void wake_listener() {
    const std::lock_guard lock(listen_mutex_);
    if (!resting_ || Clock::now() < rest_until_)
      return;
    resting_ = false;
    if (spare_fd_ < 0)
      spare_fd_ = open_spare();
    if (listening_)
      watch(listen_fd_, kListenTag, EPOLLIN);
  }

  // Makes room for a new connection: the one that has held its place
  // without moving longest goes. A client sending its request (or lingering
  // after its answer) counts from when it connected, one taking its answer
  // from when it last took some. So one that stopped reading its answer goes
  // before a fresh request, and one that reads on goes last.
  bool evict_oldest() {
    Conn *oldest = nullptr;
    Clock::time_point oldest_since;
    for (auto &[fd, conn] : conns_) {
      Clock::time_point since;
      if (conn->phase == Phase::Reading || conn->phase == Phase::Lingering)
        since = conn->started;
      else if (conn->phase == Phase::Writing)
        since = conn->moved;
      else
        continue;
      if (!oldest || since < oldest_since) {
        oldest = conn.get();
        oldest_since = since;
      }
    }
    if (!oldest)
      return false;
    drop(*oldest);
    return true;
  }

  void drop(Conn &conn) {
    const int fd = conn.fd;
    waiting_.erase(conn.serial);
    streaming_.erase(conn.serial);
    epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    conns_.erase(fd);
  }

  void on_event(Conn &conn, std::uint32_t flags) {
    if (flags & (EPOLLERR | EPOLLHUP)) {
      drop(conn);
      return;
    }
    switch (conn.phase) {
    case Phase::Reading: read_request(conn); break;
    case Phase::Writing: write_some(conn); break;
    case Phase::Lingering: linger(conn); break;
    case Phase::Waiting: break;
    }
  }

  void read_request(Conn &conn) {
    char buffer[4096];
    while (conn.reader.state() == RequestReader::State::Reading) {
      const auto n = recv(conn.fd, buffer, sizeof buffer, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        drop(conn);
        return;
      }
      if (n < 0)
        return;
      conn.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    HttpAnswer answer;
    if (conn.reader.state() == RequestReader::State::Done) {
      try {
        answer = handler_(conn.reader.request());
      } catch (const std::exception &e) {
        std::fprintf(stderr, "sintonia-station-service: %s\n", e.what());
        answer = status_answer(500);
      }
    } else {
      const int status = conn.reader.status();
      if (refused_)
        refused_(conn.reader.request(), status);
      answer = status_answer(status);
    }
    conn.reader = RequestReader(); // what was read is no longer needed
    if (answer.later) {
      // The handler answers later; meanwhile this connection waits and the
      // others are served. Without the promised answer by the deadline, the
      // answer given now goes out.
      const auto promise = std::move(answer.later);
      answer.later.reset();
      conn.phase = Phase::Waiting;
      conn.deadline = Clock::now() +
                      (answer.delay.count() > 0 ? answer.delay : settings_.request_time);
      conn.pending = std::move(answer);
      interest(conn, 0);
      waiting_.emplace(conn.serial, conn.fd);
      promise->bind(mailbox_, conn.serial);
      return;
    }
    if (answer.delay.count() > 0) {
      conn.phase = Phase::Waiting;
      conn.deadline = Clock::now() + answer.delay;
      conn.pending = std::move(answer);
      interest(conn, 0);
      return;
    }
    start_write(conn, std::move(answer));
  }

  void start_write(Conn &conn, HttpAnswer answer) {
    if (answer.pushed) {
      // A body that comes over time: the connection is written again when it has bytes.
      answer.pushed->bind([mailbox = mailbox_, serial = conn.serial] { mailbox->ready(serial); });
      streaming_.emplace(conn.serial, conn.fd);
    }
    conn.writer.start(std::move(answer));
    conn.phase = Phase::Writing;
    conn.moved = Clock::now();
    conn.deadline = Clock::now() + settings_.write_stall;
    interest(conn, EPOLLOUT);
    write_some(conn);
  }

  void write_some(Conn &conn) {
    const auto before = conn.writer.sent();
    switch (conn.writer.write(conn.fd, kTurn)) {
    case AnswerWriter::Progress::Blocked:
      if (conn.writer.sent() > before) {
        conn.moved = Clock::now();
        conn.deadline = conn.moved + settings_.write_stall;
      }
      return;
    case AnswerWriter::Progress::Waiting:
      // Nothing to send until the pushed body has bytes: no stall deadline meanwhile
      // (its writer ends it), and no event asked for but hang-ups.
      conn.moved = Clock::now();
      conn.deadline = Clock::time_point::max();
      interest(conn, 0);
      return;
    case AnswerWriter::Progress::Done: finish(conn); return;
    case AnswerWriter::Progress::Failed: drop(conn); return;
    }
  }

  // Pushed bodies that have bytes again.
  void resume_pushed() {
    for (const auto serial : mailbox_->take_ready()) {
      const auto streaming = streaming_.find(serial);
      if (streaming == streaming_.end())
        continue;
      const auto found = conns_.find(streaming->second);
      if (found == conns_.end() || found->second->serial != serial ||
          found->second->phase != Phase::Writing)
        continue;
      Conn &conn = *found->second;
      conn.deadline = Clock::now() + settings_.write_stall;
      interest(conn, EPOLLOUT);
      write_some(conn);
    }
  }

  // The answer is out: no more to send; what the client still sends is read
  // and dropped for a moment, so that closing does not reset the answer away.
  void finish(Conn &conn) {
    streaming_.erase(conn.serial);
    shutdown(conn.fd, SHUT_WR);
    conn.phase = Phase::Lingering;
    conn.deadline = Clock::now() + settings_.linger;
    conn.writer.clear();
    interest(conn, EPOLLIN | EPOLLRDHUP);
  }

  void linger(Conn &conn) {
    char buffer[4096];
    while (true) {
      const auto n = recv(conn.fd, buffer, sizeof buffer, 0);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
      if (n <= 0 || (conn.lingered += static_cast<std::size_t>(n)) > kMaxLingerBytes) {
        drop(conn);
        return;
      }
    }
  }

  // Answers given by their promises since the last turn.
  void deliver() {
    for (auto &[serial, answer] : mailbox_->take()) {
      const auto waiting = waiting_.find(serial);
      if (waiting == waiting_.end())
        continue; // gone, or answered at its deadline already
      const auto found = conns_.find(waiting->second);
      waiting_.erase(waiting);
      if (found == conns_.end() || found->second->serial != serial ||
          found->second->phase != Phase::Waiting)
        continue;
      answer.later.reset();
      answer.delay = {};
      found->second->pending = {};
      start_write(*found->second, std::move(answer));
    }
  }

  void expire() {
    const auto now = Clock::now();
    std::vector<int> due;
    for (const auto &[fd, conn] : conns_)
      if (conn->deadline <= now)
        due.push_back(fd);
    for (const int fd : due) {
      const auto found = conns_.find(fd);
      if (found == conns_.end())
        continue;
      Conn &conn = *found->second;
      if (conn.phase == Phase::Waiting) {
        waiting_.erase(conn.serial);
        start_write(conn, std::move(conn.pending));
      }
      else
        drop(conn); // too slow a request, a stalled answer, or the end of lingering
    }
  }

  const HttpServerSettings settings_;
  const Handler handler_;
  const Refused refused_;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  mutable std::mutex listen_mutex_;
  int listen_fd_ = -1;
  bool listening_ = false;
  int spare_fd_ = -1;
  bool resting_ = false; // the listener unwatched until rest_until_
  Clock::time_point rest_until_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::unordered_map<int, std::unique_ptr<Conn>> conns_;
  std::shared_ptr<AnswerMailbox> mailbox_;
  std::uint64_t last_serial_ = 0;
  std::unordered_map<std::uint64_t, int> waiting_; // serial -> descriptor
  std::unordered_map<std::uint64_t, int> streaming_; // of pushed bodies: serial -> descriptor
};

HttpServer::HttpServer(HttpServerSettings settings, Handler handler, Refused refused)
    : loop_(std::make_unique<Loop>(std::move(settings), std::move(handler), std::move(refused))) {}

HttpServer::~HttpServer() = default;

bool HttpServer::start(int port) { return loop_->start(port); }
bool HttpServer::set_listening(bool on) { return loop_->set_listening(on); }
int HttpServer::port() const { return loop_->port(); }
void HttpServer::stop() { loop_->stop(); }

} // namespace station
