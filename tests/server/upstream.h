// A small HTTP host for tests of what the service fetches: each request's target goes to
// the test's handler, which answers byte by byte as it likes (silent, trickling, endless
// heads, huge bodies, redirects). Every connection runs on a thread of its own and ends
// when the client leaves or the upstream is destroyed.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace station::test {

class Upstream {
public:
  // The connection of one request.
  class Peer {
  public:
    // False once the client has gone or the upstream stops.
    bool send(std::string_view bytes);
    // Waits; false when the upstream stops meanwhile.
    bool pause(std::chrono::milliseconds time);
    // Sends nothing more until the client leaves or the upstream stops.
    void stay_silent();
    // The connection ends with a reset (RST) in place of a close, once the handler returns.
    void reset();

  private:
    friend class Upstream;
    Peer(Upstream &upstream, int fd) : upstream_(upstream), fd_(fd) {}
    Upstream &upstream_;
    int fd_;
    bool reset_ = false;
  };
  using Handler = std::function<void(const std::string &target, Peer &peer)>;

  // Listens on `address` (127.0.0.1, or another loopback address such as 127.0.0.2), on
  // `port` when given (a station that comes back where it was), on a free one otherwise.
  explicit Upstream(Handler handler, std::string address = "127.0.0.1", int port = 0);
  ~Upstream();
  Upstream(const Upstream &) = delete;
  Upstream &operator=(const Upstream &) = delete;

  int port() const { return port_; }
  std::string url(std::string_view target) const;
  std::string allow_entry() const; // "address:port", for AddressPolicy::allowed
  std::uint64_t bytes_sent() const { return bytes_sent_; }
  int requests();
  std::string last_head(); // the head of the latest request
  bool wait_for_requests(int count, std::chrono::milliseconds timeout);

private:
  void accept_loop();
  void serve(int fd);

  Handler handler_;
  std::string address_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> bytes_sent_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  int requests_ = 0;
  std::string last_head_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A whole answer: status line, Content-Length, `headers` (each ending in "\r\n"), body.
std::string http_answer(int status, std::string_view body, std::string_view headers = {});
// A redirect answer to `location`.
std::string redirect_to(std::string_view location, int status = 302);

} // namespace station::test
