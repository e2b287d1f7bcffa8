// The event-driven HTTP server by itself: slow, idle and oversized clients
// cost it nothing that a well-behaved client would notice.
#include "http/answer_promise.h"
#include "http/http_server.h"
#include "raw_client.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::connect_to;
using test::exchange;
using test::read_all;

const std::string kGet = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class HttpServerTest : public ::testing::Test {
protected:
  void start(HttpServerSettings settings) {
    server_ = std::make_unique<HttpServer>(
        settings,
        [this](const HttpRequest &request) {
          HttpAnswer answer;
          answer.headers = {{"Content-Type", "text/plain"}};
          answer.set_body("page " + request.path);
          if (request.path == "/late")
            answer.delay = 400ms;
          if (request.path == "/big") { // far more than the sockets' buffers hold
            answer.body.reset();
            answer.length = 1u << 30;
            answer.generated = GeneratedBody{answer.length, [](std::uint64_t, std::size_t n, char *out) {
                                               std::fill_n(out, n, 'b');
                                               return n;
                                             }};
          }
          if (request.path.starts_with("/promised") || request.path == "/unkept") {
            answer.set_body("fallback");
            answer.delay = request.path == "/unkept" ? 300ms : 5000ms;
            answer.later = std::make_shared<AnswerPromise>();
            if (request.path == "/promised-now") {
              HttpAnswer given;
              given.set_body("given now");
              answer.later->fulfil(std::move(given));
            }
            const std::lock_guard lock(mutex_);
            promises_.push_back(answer.later);
            promised_.notify_all();
          }
          return answer;
        },
        [this](const HttpRequest &, int status) { refused_.push_back(status); });
    ASSERT_TRUE(server_->start(0));
    port_ = server_->port();
  }
  void TearDown() override {
    if (server_)
      server_->stop();
  }

  // The promise of the n-th request that got one (from 1), once it came.
  std::shared_ptr<AnswerPromise> promise(std::size_t n) {
    std::unique_lock lock(mutex_);
    if (!promised_.wait_for(lock, 3s, [&] { return promises_.size() >= n; }))
      return nullptr;
    return promises_[n - 1];
  }

  static HttpAnswer given(std::string text) {
    HttpAnswer answer;
    answer.set_body(std::move(text));
    return answer;
  }

  std::unique_ptr<HttpServer> server_;
  int port_ = 0;
  std::vector<int> refused_;
  std::mutex mutex_;
  std::condition_variable promised_;
  std::vector<std::shared_ptr<AnswerPromise>> promises_;
};

TEST_F(HttpServerTest, IdleAndTricklingClientsNeverKeepAPageFromBeingAnswered) {
  start({});
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) // more than the server keeps
    idle.push_back(connect_to(port_));
  std::vector<int> trickling;
  for (int i = 0; i < 20; ++i) {
    trickling.push_back(connect_to(port_));
    send(trickling.back(), "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  }
  for (int probe = 0; probe < 10; ++probe) {
    for (const int fd : trickling)
      send(fd, "X-A: b\r\n", 8, MSG_NOSIGNAL);
    const auto start = Clock::now();
    const auto answer = exchange(port_, kGet, 1000ms);
    ASSERT_TRUE(answer) << "probe " << probe;
    EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(answer->find("\r\n\r\npage /page"), std::string::npos);
    EXPECT_LT(Clock::now() - start, 1s);
  }
  for (const int fd : idle)
    close(fd);
  for (const int fd : trickling)
    close(fd);
}

TEST_F(HttpServerTest, ARequestMustArriveWholeBeforeItsDeadline) {
  HttpServerSettings settings;
  settings.request_time = 300ms;
  start(settings);
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  send(fd, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
  const auto start = Clock::now();
  // One header line every 50 ms: never idle, yet cut off.
  bool closed = false;
  while (!closed && Clock::now() - start < 3s) {
    closed = send(fd, "X-A: b\r\n", 8, MSG_NOSIGNAL) < 0;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char c;
      closed = recv(fd, &c, 1, 0) <= 0;
    }
  }
  EXPECT_TRUE(closed);
  EXPECT_GE(Clock::now() - start, 250ms);
  EXPECT_LT(Clock::now() - start, 1500ms);
  close(fd);
}

TEST_F(HttpServerTest, AnOversizedHeadIsRefusedWhileTheClientIsStillSending) {
  start({});
  const int fd = connect_to(port_);
  ASSERT_GE(fd, 0);
  std::thread sender([fd] {
    const std::string lines = [] {
      std::string text = "GET / HTTP/1.1\r\n";
      while (text.size() < 64 * 1024)
        text += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
      return text;
    }();
    // Up to 16 MB, until the server closes.
    for (int i = 0; i < 256; ++i)
      if (send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) < 0)
        return;
  });
  const auto answer = read_all(fd, 5000ms);
  sender.join();
  close(fd);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rfind("HTTP/1.1 431 ", 0), 0u) << answer->substr(0, 80);
  EXPECT_EQ(refused_, std::vector<int>{431});
}

TEST_F(HttpServerTest, ADelayedAnswerHoldsNobodyElse) {
  start({});
  const auto start = Clock::now();
  std::thread late([&] {
    const auto answer = exchange(port_, "GET /late HTTP/1.1\r\nHost: a\r\n\r\n", 3000ms);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("page /late"), std::string::npos);
    EXPECT_GE(Clock::now() - start, 400ms);
  });
  std::this_thread::sleep_for(50ms); // the late request first (not a synchronisation)
  const auto answer = exchange(port_, kGet, 1000ms);
  EXPECT_LT(Clock::now() - start, 350ms);
  ASSERT_TRUE(answer);
  late.join();
}

TEST_F(HttpServerTest, AnAnswerGivenLaterFromAnotherThreadHoldsNobodyElse) {
  start({});
  std::optional<std::string> promised;
  std::thread waiting([&] {
    promised = exchange(port_, "GET /promised HTTP/1.1\r\nHost: a\r\n\r\n", 4000ms);
  });
  const auto kept = promise(1);
  ASSERT_TRUE(kept);
  // Every other request is answered at once meanwhile.
  for (int i = 0; i < 5; ++i) {
    const auto start = Clock::now();
    const auto answer = exchange(port_, kGet, 1000ms);
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("page /page"), std::string::npos);
    EXPECT_LT(Clock::now() - start, 300ms);
  }
  std::thread([&] { kept->fulfil(given("given later")); }).join();
  kept->fulfil(given("given twice")); // only the first answer counts
  waiting.join();
  ASSERT_TRUE(promised);
  EXPECT_EQ(test::body_of(*promised), "given later");

  // Given while the handler still runs, before the server took the promise.
  const auto now = exchange(port_, "GET /promised-now HTTP/1.1\r\nHost: a\r\n\r\n", 1000ms);
  ASSERT_TRUE(now);
  EXPECT_EQ(test::body_of(*now), "given now");
}

TEST_F(HttpServerTest, AnUnkeptPromiseSendsTheFallbackAtItsDeadline) {
  start({});
  const auto start = Clock::now();
  const auto answer = exchange(port_, "GET /unkept HTTP/1.1\r\nHost: a\r\n\r\n", 3000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(test::body_of(*answer), "fallback");
  EXPECT_GE(Clock::now() - start, 300ms);
  // Kept after its deadline, it goes nowhere.
  const auto late = promise(1);
  ASSERT_TRUE(late);
  late->fulfil(given("too late"));
  EXPECT_TRUE(exchange(port_, kGet, 1000ms));
}

TEST_F(HttpServerTest, APromiseKeptAfterItsClientLeftOrTheServerStoppedGoesNowhere) {
  start({});
  const int gone = connect_to(port_);
  const std::string request = "GET /promised HTTP/1.1\r\nHost: a\r\n\r\n";
  ASSERT_EQ(send(gone, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  const auto first = promise(1);
  ASSERT_TRUE(first);
  close(gone);
  first->fulfil(given("to nobody"));
  EXPECT_TRUE(exchange(port_, kGet, 1000ms));

  const int waiting = connect_to(port_);
  ASSERT_EQ(send(waiting, request.data(), request.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(request.size()));
  const auto second = promise(2);
  ASSERT_TRUE(second);
  server_->stop();
  server_.reset();
  second->fulfil(given("after the end"));
  close(waiting);
}

TEST_F(HttpServerTest, ClientsThatNeverReadTheirAnswersAreEvictedOldestFirst) {
  HttpServerSettings settings;
  settings.max_connections = 16;
  start(settings);
  // The port full of requests for a large answer that nobody reads.
  std::vector<int> stalled;
  for (std::size_t i = 0; i < settings.max_connections; ++i) {
    stalled.push_back(connect_to(port_));
    ASSERT_GE(stalled.back(), 0);
    const std::string request = "GET /big HTTP/1.1\r\nHost: a\r\n\r\n";
    send(stalled.back(), request.data(), request.size(), MSG_NOSIGNAL);
    // Its answer started: the server has taken the request.
    pollfd p{stalled.back(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1) << i;
  }
  // A new client is answered, within a short time, the answers stuck longest
  // making room; new answers never stuck are kept.
  const auto start = Clock::now();
  std::optional<std::string> answer;
  while (Clock::now() - start < 2s && !(answer && answer->starts_with("HTTP/1.1 200 OK\r\n")))
    answer = exchange(port_, kGet, 1000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer->substr(0, 40);
  EXPECT_NE(answer->find("page /page"), std::string::npos);
  EXPECT_LT(Clock::now() - start, 2s);
  // The first of the stuck ones went (what was under way reaches it, then
  // the end); the last one is still there (its answer flows on when read).
  auto closed = [](int fd) {
    char buffer[65536];
    for (std::size_t read = 0; read < (64u << 20);) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0)
        return false;
      const auto n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0)
        return true;
      read += static_cast<std::size_t>(n);
    }
    return false;
  };
  EXPECT_TRUE(closed(stalled.front()));
  EXPECT_FALSE(closed(stalled.back()));
  for (const int fd : stalled)
    close(fd);
}

// The descriptors this process may still open, for a while: the rest are
// taken, and the limit is lowered so that there are not millions to take.
class DescriptorsTaken {
public:
  explicit DescriptorsTaken(int left) {
    getrlimit(RLIMIT_NOFILE, &old_);
    int highest = 0;
    if (DIR *folder = opendir("/proc/self/fd")) {
      while (const dirent *entry = readdir(folder))
        highest = std::max(highest, std::atoi(entry->d_name));
      closedir(folder);
    }
    rlimit low = old_;
    low.rlim_cur = static_cast<rlim_t>(highest + 64);
    setrlimit(RLIMIT_NOFILE, &low);
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
      taken_.push_back(fd);
    for (int i = 0; i < left && !taken_.empty(); ++i) {
      close(taken_.back());
      taken_.pop_back();
    }
  }
  ~DescriptorsTaken() { release(); }
  void release() {
    for (const int fd : taken_)
      close(fd);
    taken_.clear();
    setrlimit(RLIMIT_NOFILE, &old_);
  }

private:
  rlimit old_{};
  std::vector<int> taken_;
};

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST_F(HttpServerTest, WithoutDescriptorsItRestsAndServesAgainOnceThereAreSome) {
  start({});
  // Three clients' sockets, made while there are descriptors.
  std::vector<int> clients;
  for (int i = 0; i < 3; ++i)
    clients.push_back(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  {
    // Then no descriptor is left: their connections wait in the listener's
    // queue, the server has none to take them with.
    DescriptorsTaken taken(0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    for (const int fd : clients) {
      ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
      send(fd, kGet.data(), kGet.size(), MSG_NOSIGNAL);
    }
    const double before = cpu_seconds();
    std::this_thread::sleep_for(1s); // the span measured, not a synchronisation
    const double used = cpu_seconds() - before;
    EXPECT_LT(used, 0.15) << "CPU seconds in one second without descriptors";
    // Their connections were closed, so that they need not wait to hear it.
    for (const int fd : clients)
      EXPECT_EQ(read_all(fd, 100ms), std::string());
  }
  for (const int fd : clients)
    close(fd);
  const auto start = Clock::now();
  const auto answer = exchange(port_, kGet, 1000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer->substr(0, 40);
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(HttpServerTest, StopsListeningWhileKeepingThePortAndListensAgain) {
  start({});
  ASSERT_TRUE(server_->set_listening(false));
  EXPECT_EQ(connect_to(port_), -1);
  // Nobody else can take the port meanwhile.
  const int other = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port_));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  EXPECT_NE(bind(other, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  close(other);
  ASSERT_TRUE(server_->set_listening(true));
  const auto answer = exchange(port_, kGet, 1000ms);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
}

} // namespace
} // namespace station
