// The fetcher against upstream hosts on loopback that each test starts: its bounds on
// time, heads and bodies, its redirects, its address policy and its cancelling.
#include "net/fetcher.h"

#include "raw_client.h"
#include "upstream.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Upstream;

constexpr std::uint64_t kFlood = 300ull * 1024 * 1024;

// Sends `piece` again and again, until `total` bytes or the client leaves.
void flood(Upstream::Peer &peer, const std::string &piece, std::uint64_t total = kFlood) {
  for (std::uint64_t sent = 0; sent < total && peer.send(piece); sent += piece.size()) {
  }
}

// The answers of the limit cases, by target.
void limit_cases(const std::string &target, Upstream::Peer &peer) {
  if (target == "/silent")
    return peer.stay_silent();
  if (target == "/trickle") { // one byte of the head at a time, never the end of it
    const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(1000, 'x');
    for (const char c : head)
      if (!peer.send(std::string(1, c)) || !peer.pause(50ms))
        return;
    return;
  }
  if (target == "/header-flood") {
    peer.send("HTTP/1.1 200 OK\r\n");
    return flood(peer, "X-Fill: " + std::string(8 * 1024, 'a') + "\r\n");
  }
  if (target == "/header-lines") {
    std::string head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 101; ++i)
      head += "X-Line: " + std::to_string(i) + "\r\n";
    peer.send(head + "Content-Length: 2\r\n\r\nok");
    return;
  }
  if (target == "/status-flood") {
    peer.send("HTTP/1.1 200 ");
    return flood(peer, std::string(64 * 1024, 'x'));
  }
  if (target == "/body-flood") {
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFlood) + "\r\n\r\n");
    return flood(peer, std::string(64 * 1024, 'b'));
  }
  if (target == "/endless-chunks") {
    peer.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    return flood(peer, "1000\r\n" + std::string(0x1000, 'c') + "\r\n");
  }
  if (target == "/gzip-bomb") {
    const auto packed = test::gzip_of_zeros(64 * 1024 * 1024);
    peer.send(test::http_answer(200, packed, "Content-Encoding: gzip\r\n"));
    return;
  }
  if (target == "/slow-body") { // bytes keep coming, the whole never does
    peer.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
    while (peer.send("x") && peer.pause(50ms)) {
    }
    return;
  }
  if (target == "/no-location")
    return static_cast<void>(peer.send(test::http_answer(302, "")));
  if (target == "/error")
    return static_cast<void>(peer.send(test::http_answer(500, "oops")));
  if (target == "/not-http")
    return static_cast<void>(peer.send("SSH-2.0-OpenSSH\r\n\r\n"));
  peer.send(test::http_answer(404, ""));
}

#if !defined(__SANITIZE_ADDRESS__) // the sanitizers' own memory would be counted
// The most memory this process has held, from /proc.
long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  return -1;
}
#endif

struct LimitCase {
  const char *target;
  std::function<void(FetchLimits &)> limits;
  std::string error;
  std::chrono::milliseconds at_least;
  std::chrono::milliseconds within;
};

TEST(FetcherLimits, EachBoundEndsTheFetchInTime) {
  Upstream upstream(limit_cases);
  Fetcher fetcher(AddressPolicy{{upstream.allow_entry()}, {}});
  const auto none = [](FetchLimits &) {};
  const std::vector<LimitCase> cases = {
      {"/silent", [](FetchLimits &l) { l.stall_time = 300ms; }, "no byte within 300 ms", 250ms, 3s},
      // Bytes keep coming, so the silence bound never ends it; the whole-fetch bound does.
      {"/trickle",
       [](FetchLimits &l) {
         l.total_time = 1000ms;
         l.stall_time = 300ms;
       },
       "not complete within 1000 ms", 950ms, 3s},
      {"/slow-body", [](FetchLimits &l) { l.total_time = 800ms; }, "not complete within 800 ms",
       750ms, 3s},
      {"/header-flood", none, "answer head larger than 16384 bytes", 0ms, 5s},
      {"/header-lines", none, "answer head of more than 100 lines", 0ms, 5s},
      {"/status-flood", none, "answer head larger than 16384 bytes", 0ms, 5s},
      {"/body-flood", [](FetchLimits &l) { l.max_bytes = 4096; }, "larger than 4096 bytes", 0ms, 5s},
      {"/endless-chunks", none, "larger than 1048576 bytes", 0ms, 5s},
      {"/gzip-bomb", none, "larger than 1048576 bytes", 0ms, 5s},
      {"/no-location", none, "HTTP status 302", 0ms, 5s},
      {"/error", none, "HTTP status 500", 0ms, 5s},
      {"/missing", none, "HTTP status 404", 0ms, 5s},
      {"/not-http", none, "download failed: ", 0ms, 5s},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    const auto sent_before = upstream.bytes_sent();
    FetchRequest request{upstream.url(c.target), {}, Reach::Public};
    c.limits(request.limits);
    const auto start = Clock::now();
    const auto result = fetcher.get(request);
    const auto took = Clock::now() - start;
    EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << result.error;
    EXPECT_EQ(result.body, "");
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.within);
    // A flood is cut off early: what the upstream got out is the socket buffers' worth,
    // not its 300 MB.
    EXPECT_LT(upstream.bytes_sent() - sent_before, 16u * 1024 * 1024);
  }
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(peak_rss_kib(), 64 * 1024); // the whole test process, upstream included
#endif
}

TEST(FetcherLimits, ConnectionThatIsNeverTakenTimesOut) {
  // A listener whose queue is full drops further connection requests unanswered.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), size), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size), 0);
  const int port = ntohs(address.sin_port);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(100ms); // the fillers' handshakes, which nothing signals

  const std::string entry = "127.0.0.1:" + std::to_string(port);
  Fetcher fetcher(AddressPolicy{{entry}, {}});
  FetchRequest request{"http://" + entry + "/", {}, Reach::Public};
  request.limits.connect_timeout = 400ms;
  const auto start = Clock::now();
  const auto result = fetcher.get(request);
  const auto took = Clock::now() - start;
  EXPECT_EQ(result.error, "cannot connect within 400 ms");
  EXPECT_GE(took, 350ms);
  EXPECT_LT(took, 3s);
  for (const int fd : fillers)
    close(fd);
  close(listener);
}

TEST(Fetcher, GetsBodiesAndSaysWhoItIs) {
  const std::string feed = "<rss><channel><item><title>Una</title></item></channel></rss>";
  Upstream upstream([&](const std::string &target, Upstream::Peer &peer) {
    if (target == "/feed.xml")
      peer.send(test::http_answer(200, feed, "Content-Type: application/rss+xml\r\n"));
    else if (target == "/zeros")
      peer.send(test::http_answer(200, test::gzip_of_zeros(kMaxFetchBytes),
                                  "Content-Encoding: gzip\r\n"));
    else
      peer.send(test::http_answer(404, ""));
  });
  Fetcher fetcher(AddressPolicy{{upstream.allow_entry()}, {}});

  auto result = fetcher.get({upstream.url("/feed.xml"), {}, Reach::Public});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.body, feed);
  EXPECT_EQ(result.url, upstream.url("/feed.xml"));
  EXPECT_EQ(result.content_type, "application/rss+xml");
  const auto head = upstream.last_head();
  EXPECT_NE(head.find("\r\nUser-Agent: sintonia-station-service\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAccept-Encoding: gzip, deflate\r\n"), std::string::npos) << head;

  result = fetcher.get({upstream.url("/zeros"), {}, Reach::Public});
  EXPECT_EQ(result.error, "");
  // Unpacked, and exactly the largest body allowed.
  EXPECT_EQ(result.body.size(), kMaxFetchBytes);
  EXPECT_EQ(result.body.find_first_not_of('\0'), std::string::npos);

  for (const char *bad : {"file:///etc/passwd", "ftp://127.0.0.1/", "http://user@127.0.0.1/", ""}) {
    result = fetcher.get({bad, {}, Reach::Public});
    EXPECT_EQ(result.error.rfind("not an http(s) address: ", 0), 0u) << bad << ": " << result.error;
  }
}

TEST(Fetcher, EnvironmentProxyIsNotUsed) {
  Upstream upstream([](const std::string &, Upstream::Peer &peer) {
    peer.send(test::http_answer(200, "direct"));
  });
  Upstream proxy([](const std::string &, Upstream::Peer &peer) {
    peer.send(test::http_answer(200, "through the proxy"));
  });
  Fetcher fetcher(AddressPolicy{{upstream.allow_entry(), proxy.allow_entry()}, {}});
  setenv("http_proxy", proxy.url("").c_str(), 1);
  setenv("ALL_PROXY", proxy.url("").c_str(), 1);
  const auto result = fetcher.get({upstream.url("/"), {}, Reach::Public});
  unsetenv("http_proxy");
  unsetenv("ALL_PROXY");
  EXPECT_EQ(result.body, "direct");
  EXPECT_EQ(proxy.requests(), 0);
}

// Redirects within one upstream, and out of it to `other`.
class Redirects {
public:
  Redirects()
      : other_([](const std::string &, Upstream::Peer &peer) {
          peer.send(test::http_answer(200, "other"));
        }),
        upstream_([this](const std::string &target, Upstream::Peer &peer) { answer(target, peer); }) {}

  Upstream &upstream() { return upstream_; }
  Upstream &other() { return other_; }
  std::string escape_location() const { return "\x1b]0;owned\x07\x1b[2J/\r"; }

private:
  void answer(const std::string &target, Upstream::Peer &peer) {
    const std::string self = "http://127.0.0.1:" + std::to_string(upstream_.port());
    if (target == "/r1")
      peer.send(test::redirect_to("/r2", 301)); // rooted
    else if (target == "/r2")
      peer.send(test::redirect_to(self + "/dir/a", 302)); // absolute
    else if (target == "/dir/a")
      peer.send(test::redirect_to("b?x=1", 307)); // relative
    else if (target == "/dir/b?x=1")
      peer.send(test::http_answer(200, "end of the chain"));
    else if (target == "/loop")
      peer.send(test::redirect_to("/loop"));
    else if (target == "/to-other")
      peer.send(test::redirect_to(other_.url("/")));
    else if (target == "/to-other-by-name")
      peer.send(test::redirect_to("http://localhost:" + std::to_string(other_.port()) + "/"));
    else if (target == "/to-file")
      peer.send(test::redirect_to("file:///etc/passwd"));
    else if (target == "/to-escapes")
      peer.send(test::redirect_to(escape_location()));
    else
      peer.send(test::http_answer(404, ""));
  }

  Upstream other_;
  Upstream upstream_; // last: it answers only while `other_` exists
};

TEST(FetcherRedirects, FollowedAndCheckedHopByHop) {
  Redirects site;
  Fetcher fetcher(AddressPolicy{{site.upstream().allow_entry()}, {}});
  struct Case {
    const char *target;
    std::string body;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/r1", "end of the chain", ""},
      {"/loop", "", "more than 3 redirects"},
      // Only the first hop's address is allowed: the second is refused when it connects,
      // by the address it goes to, whatever name led there.
      {"/to-other", "", "address not allowed: " + site.other().allow_entry() + " (loopback)"},
      {"/to-other-by-name", "", "address not allowed: "},
      {"/to-file", "", "redirected to an address that is not http(s): file:///etc/passwd"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.target);
    const auto result = fetcher.get({site.upstream().url(c.target), {}, Reach::Public});
    EXPECT_EQ(result.error.substr(0, c.error.size()), c.error) << result.error;
    EXPECT_EQ(result.body, c.body);
  }
  EXPECT_EQ(site.other().requests(), 0);
  EXPECT_EQ(fetcher.get({site.upstream().url("/r1"), {}, Reach::Public}).url,
            site.upstream().url("/dir/b?x=1"));
}

TEST(FetcherRedirects, LocationWithEscapesIsQuotedPrintable) {
  Redirects site;
  Fetcher fetcher(AddressPolicy{{site.upstream().allow_entry()}, {}});
  const auto result = fetcher.get({site.upstream().url("/to-escapes"), {}, Reach::Public});
  ASSERT_NE(result.error, "");
  for (const char c : result.error)
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c) << " in " << result.error;
  EXPECT_LE(result.error.size(), 300u);
}

TEST(FetcherPolicy, OwnPortsAreNeverReachedEvenWhenAllowed) {
  Redirects site;
  const int own = site.other().port();
  Fetcher fetcher(AddressPolicy{{site.upstream().allow_entry(), site.other().allow_entry()}, {}});
  EXPECT_EQ(fetcher.get({site.upstream().url("/to-other"), {}, Reach::Public}).body, "other");
  fetcher.set_own_ports({own});
  const std::string refused = "address not allowed: 127.0.0.1:" + std::to_string(own) +
                              " (a port of this service)";
  EXPECT_EQ(fetcher.get({site.other().url("/"), {}, Reach::HomeNetwork}).error, refused);
  EXPECT_EQ(fetcher.get({site.upstream().url("/to-other"), {}, Reach::Public}).error, refused);
  EXPECT_EQ(site.other().requests(), 1);
}

TEST(FetcherPolicy, LoopbackIsRefusedUnlessAllowed) {
  Upstream upstream([](const std::string &, Upstream::Peer &peer) {
    peer.send(test::http_answer(200, "here"));
  });
  Fetcher fetcher;
  for (const auto reach : {Reach::Public, Reach::HomeNetwork}) {
    EXPECT_EQ(fetcher.get({upstream.url("/"), {}, reach}).error,
              "address not allowed: " + upstream.allow_entry() + " (loopback)");
    EXPECT_EQ(fetcher.get({"http://localhost:" + std::to_string(upstream.port()) + "/", {}, reach})
                  .error.rfind("address not allowed: ", 0),
              0u);
  }
  EXPECT_EQ(upstream.requests(), 0);
}

// An https upstream with the test's own certificate for 127.0.0.1.
class TlsUpstream {
public:
  explicit TlsUpstream(const std::string &redirect_to)
      : server_(TLS_DIR "/upstream.crt", TLS_DIR "/upstream.key") {
    server_.Get("/feed", [](const auto &, auto &response) { response.set_content("secure", "text/plain"); });
    server_.Get("/down", [redirect_to](const auto &, auto &response) {
      response.set_redirect(redirect_to, 302);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TlsUpstream() {
    while (!server_.is_running() && thread_.joinable() && port_ > 0)
      std::this_thread::yield();
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string &path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }
  std::string allow_entry() const { return "127.0.0.1:" + std::to_string(port_); }

private:
  httplib::SSLServer server_;
  int port_ = -1;
  std::thread thread_;
};

TEST(FetcherTls, CertificatesCheckedAndNeverDownToHttp) {
  Upstream plain([](const std::string &, Upstream::Peer &peer) {
    peer.send(test::http_answer(200, "plain"));
  });
  TlsUpstream secure(plain.url("/"));
  const AddressPolicy policy{{secure.allow_entry(), plain.allow_entry()}, {}};

  Fetcher trusting(policy, TLS_DIR "/upstream.crt");
  auto result = trusting.get({secure.url("/feed"), {}, Reach::Public});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.body, "secure");
  result = trusting.get({secure.url("/down"), {}, Reach::Public});
  EXPECT_EQ(result.error, "redirected from https to http: " + plain.url("/"));
  EXPECT_EQ(plain.requests(), 0);

  Fetcher system_store(policy);
  result = system_store.get({secure.url("/feed"), {}, Reach::Public});
  EXPECT_EQ(result.error.rfind("certificate not accepted: ", 0), 0u) << result.error;
  EXPECT_EQ(result.body, "");
}

TEST(FetcherThread, FetchesSideBySideAndCancels) {
  Upstream upstream([](const std::string &target, Upstream::Peer &peer) {
    if (target == "/silent")
      return peer.stay_silent();
    peer.send(test::http_answer(200, "quick"));
  });
  auto fetcher = std::make_unique<Fetcher>(AddressPolicy{{upstream.allow_entry()}, {}});
  std::promise<FetchResult> silent_done;
  std::promise<FetchResult> quick_done;
  std::atomic<int> calls{0};
  const auto silent = fetcher->start({upstream.url("/silent"), {}, Reach::Public},
                                     [&](FetchResult r) {
                                       ++calls;
                                       silent_done.set_value(std::move(r));
                                     });
  ASSERT_TRUE(upstream.wait_for_requests(1, 5s));
  const auto start = Clock::now();
  fetcher->start({upstream.url("/quick"), {}, Reach::Public},
                 [&](FetchResult r) { quick_done.set_value(std::move(r)); });
  auto quick = quick_done.get_future();
  ASSERT_EQ(quick.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(quick.get().body, "quick");
  EXPECT_LT(Clock::now() - start, 2s); // not behind the silent one

  auto cancelled = silent_done.get_future();
  fetcher->cancel(silent);
  ASSERT_EQ(cancelled.wait_for(2s), std::future_status::ready);
  EXPECT_EQ(cancelled.get().error, "cancelled");
  fetcher->cancel(silent); // no second call
  EXPECT_EQ(fetcher->get({upstream.url("/quick"), {}, Reach::Public}).body, "quick");
  EXPECT_EQ(calls, 1);

  // The destructor ends what still runs, each with its one call.
  std::vector<std::string> errors;
  for (int i = 0; i < 3; ++i)
    fetcher->start({upstream.url("/silent"), {}, Reach::Public},
                   [&](FetchResult r) { errors.push_back(r.error); }); // on the fetcher's thread
  ASSERT_TRUE(upstream.wait_for_requests(5, 5s));
  const auto stopping = Clock::now();
  fetcher.reset();
  EXPECT_LT(Clock::now() - stopping, 1s);
  EXPECT_EQ(errors, std::vector<std::string>(3, "cancelled"));
}

} // namespace
} // namespace station
