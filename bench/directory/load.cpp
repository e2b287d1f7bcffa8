#include "load.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSourceAddresses = 200; // 127.0.0.2 .. 127.0.0.201

struct Conn {
  int fd = -1;
  std::string request;
  int tag = 0;
  std::size_t sent = 0;
  std::string head; // the first bytes of the answer
  Clock::time_point started;
  bool connected = false;
};

double thread_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto seconds = [](const timeval &t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int status_of(const std::string &head) {
  if (head.size() < 12 || head.compare(0, 5, "HTTP/") != 0)
    return 0;
  return std::atoi(head.substr(9, 3).c_str());
}

class Load {
public:
  Load(const std::function<Ask()> &next, bool keep_latencies, long enough,
       std::chrono::milliseconds limit)
      : next_(next), keep_latencies_(keep_latencies), enough_(enough), limit_(limit) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
  }
  ~Load() {
    for (auto &[fd, conn] : conns_)
      close(fd);
    close(epoll_);
  }

  LoadResult run(int concurrency, std::chrono::milliseconds length) {
    const double cpu_before = thread_cpu_seconds();
    const auto start = Clock::now();
    const auto until = start + length;
    for (int i = 0; i < concurrency; ++i)
      open_one();
    std::vector<epoll_event> events(256);
    auto next_sweep = start + std::chrono::milliseconds(200);
    while (Clock::now() < until && !ended()) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      const int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()),
                                   static_cast<int>(std::max<long>(1, std::min<long>(left, 100))));
      const auto now = Clock::now();
      for (int i = 0; i < count && now < until; ++i) {
        const auto &event = events[static_cast<std::size_t>(i)];
        const auto found = conns_.find(event.data.fd);
        if (found != conns_.end())
          on_event(*found->second, event.events);
      }
      if (now >= next_sweep) {
        next_sweep = now + std::chrono::milliseconds(200);
        sweep(now);
      }
      while (static_cast<int>(conns_.size()) < concurrency && Clock::now() < until &&
             !ended(static_cast<long>(conns_.size())))
        open_one();
    }
    result_.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result_.cpu_seconds = thread_cpu_seconds() - cpu_before;
    return result_;
  }

private:
  // Whether `enough` requests have ended, or will have with the `open` ones.
  bool ended(long open = 0) const {
    return enough_ > 0 &&
           result_.answered + result_.other_status + result_.failed + open >= enough_;
  }

  void open_one() {
    const Ask ask = next_();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      ++result_.failed;
      return;
    }
    const int on = 1;
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7F000002u + static_cast<std::uint32_t>(source_++ % kSourceAddresses));
    bind(fd, reinterpret_cast<const sockaddr *>(&source), sizeof source);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(ask.port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) < 0 &&
        errno != EINPROGRESS) {
      close(fd);
      ++result_.failed;
      return;
    }
    auto conn = std::make_unique<Conn>();
    conn->fd = fd;
    conn->request = ask.request;
    conn->tag = ask.tag;
    conn->started = Clock::now();
    epoll_event event{};
    event.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    conns_.emplace(fd, std::move(conn));
  }

  void finish(Conn &conn, bool whole) {
    const int status = whole ? status_of(conn.head) : 0;
    if (status == 200) {
      ++result_.answered;
      if (keep_latencies_)
        result_.latencies.push_back(
            {conn.tag,
             std::chrono::duration<double, std::milli>(Clock::now() - conn.started).count()});
    } else if (status != 0) {
      ++result_.other_status;
    } else {
      ++result_.failed;
    }
    const int fd = conn.fd;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    conns_.erase(fd);
  }

  void on_event(Conn &conn, std::uint32_t flags) {
    if (!conn.connected && (flags & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(conn.fd, SOL_SOCKET, SO_ERROR, &error, &size);
      if (error != 0) {
        finish(conn, false);
        return;
      }
      conn.connected = true;
    }
    if (conn.connected && conn.sent < conn.request.size()) {
      const auto n = send(conn.fd, conn.request.data() + conn.sent, conn.request.size() - conn.sent,
                          MSG_NOSIGNAL);
      if (n < 0 && errno != EAGAIN) {
        finish(conn, false);
        return;
      }
      conn.sent += n > 0 ? static_cast<std::size_t>(n) : 0;
      if (conn.sent == conn.request.size()) {
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = conn.fd;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, conn.fd, &event);
      }
    }
    if (!(flags & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
      return;
    char buffer[65536];
    while (true) {
      const auto n = recv(conn.fd, buffer, sizeof buffer, 0);
      if (n > 0) {
        if (conn.head.size() < 16)
          conn.head.append(buffer, static_cast<std::size_t>(std::min<long>(n, 16)));
        continue;
      }
      if (n == 0) {
        finish(conn, true); // the service closes after the whole answer
        return;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK)
        return;
      finish(conn, false);
      return;
    }
  }

  void sweep(Clock::time_point now) {
    std::vector<int> late;
    for (const auto &[fd, conn] : conns_)
      if (now - conn->started > limit_)
        late.push_back(fd);
    for (const int fd : late)
      finish(*conns_.at(fd), false);
  }

  const std::function<Ask()> &next_;
  const bool keep_latencies_;
  const long enough_;
  const std::chrono::milliseconds limit_;
  int epoll_ = -1;
  unsigned source_ = 0;
  std::map<int, std::unique_ptr<Conn>> conns_;
  LoadResult result_;
};

} // namespace

LoadResult run_load(int concurrency, std::chrono::milliseconds length,
                    const std::function<Ask()> &next, bool keep_latencies, long enough,
                    std::chrono::milliseconds limit) {
  Load load(next, keep_latencies, enough, limit);
  return load.run(concurrency, length);
}

std::string get_request(const std::string &target, int port) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

} // namespace bench
