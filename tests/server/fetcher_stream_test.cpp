// The fetcher's streams (a station's sound): handed over as they come for as long as they
// run, asked for their song titles, held paused by a receiver that is full without
// reading more from the station, and ended by a station that falls silent.
#include "net/fetcher.h"

#include "upstream.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Upstream;

// A station: an endless body of 'a' in pieces of 4 KB, sent as fast as it is taken.
void endless(const std::string &target, Upstream::Peer &peer) {
  if (target == "/silent-later") {
    peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\nfirst");
    return peer.stay_silent();
  }
  if (target == "/icy")
    peer.send("ICY 200 OK\r\nicy-metaint: 8192\r\nContent-Type: audio/mpeg\r\n\r\n");
  else if (target == "/moved")
    return (void)peer.send(test::redirect_to("/stream"));
  else
    peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nIcy-MetaInt:  16000 \r\n\r\n");
  const std::string piece(4096, 'a');
  while (peer.send(piece)) {
  }
}

// What a stream's receiver saw.
struct Seen {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<StreamHead> head;
  std::uint64_t bytes = 0;
  bool all_a = true;
  std::optional<FetchResult> end;
  std::size_t take_until = SIZE_MAX; // bytes taken before it says it is full
  std::atomic<int> refused{0};

  StreamHandlers handlers() {
    return {[this](const StreamHead &h) {
              const std::lock_guard lock(mutex);
              head = h;
              changed.notify_all();
            },
            [this](std::string_view b) {
              const std::lock_guard lock(mutex);
              if (bytes + b.size() > take_until) {
                ++refused;
                return false;
              }
              bytes += b.size();
              all_a = all_a && b.find_first_not_of('a') == std::string_view::npos;
              changed.notify_all();
              return true;
            },
            [this](FetchResult r) {
              const std::lock_guard lock(mutex);
              end = std::move(r);
              changed.notify_all();
            }};
  }
  template <typename F> bool wait(F done, std::chrono::milliseconds limit = 5000ms) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, done);
  }
};

FetchRequest stream_request(const std::string &url) {
  FetchLimits limits;
  limits.total_time = 300ms; // of no account for a stream
  limits.stall_time = 500ms;
  return FetchRequest(url, limits, Reach::HomeNetwork);
}

double cpu_seconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

TEST(FetcherStream, RunsPastTheWholeFetchDeadlineAndAsksForTitles) {
  for (const std::string target : {"/stream", "/icy", "/moved"}) {
    Upstream station(endless);
    Fetcher fetcher(AddressPolicy{{station.allow_entry()}, {}});
    Seen seen;
    const auto id = fetcher.start_stream(stream_request(station.url(target)), seen.handlers());
    ASSERT_TRUE(seen.wait([&] { return seen.head.has_value() || seen.end.has_value(); }))
        << target;
    ASSERT_TRUE(seen.head.has_value()) << target << ": " << seen.end->error;
    EXPECT_EQ(seen.head->icy_metaint, target == "/icy" ? "8192" : "16000") << target;
    EXPECT_EQ(seen.head->content_type, "audio/mpeg");
    EXPECT_NE(station.last_head().find("Icy-MetaData: 1"), std::string::npos) << target;
    EXPECT_EQ(station.last_head().find("Accept-Encoding"), std::string::npos) << target;
    std::this_thread::sleep_for(600ms); // twice the whole-fetch deadline
    {
      const std::lock_guard lock(seen.mutex);
      EXPECT_FALSE(seen.end.has_value()) << target << ": " << seen.end->error;
      EXPECT_GT(seen.bytes, 1000000u);
      EXPECT_TRUE(seen.all_a);
    }
    fetcher.cancel(id);
    ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
    EXPECT_EQ(seen.end->error, "cancelled");
  }
}

TEST(FetcherStream, AFullReceiverPausesTheStreamWithoutReadingOnOrEndingIt) {
  Upstream station(endless);
  Fetcher fetcher(AddressPolicy{{station.allow_entry()}, {}});
  Seen seen;
  seen.take_until = 256 * 1024;
  const auto id = fetcher.start_stream(stream_request(station.url("/stream")), seen.handlers());
  ASSERT_TRUE(seen.wait([&] { return seen.refused > 0; }));
  const auto sent_when_full = station.bytes_sent();
  const double cpu_before = cpu_seconds();
  std::this_thread::sleep_for(1500ms); // three times the silence deadline
  const double cpu_paused = cpu_seconds() - cpu_before;
  {
    const std::lock_guard lock(seen.mutex);
    EXPECT_FALSE(seen.end.has_value()) << seen.end->error;
    EXPECT_LE(seen.bytes, 256u * 1024);
    EXPECT_GT(seen.bytes, 128u * 1024);
  }
  // Nothing more read than the sockets' buffers hold, and no busy waiting meanwhile.
  EXPECT_LT(station.bytes_sent() - sent_when_full, 16u * 1024 * 1024);
  EXPECT_LT(cpu_paused, 0.3);
  // Room again: the held bytes come first, then the stream reads on.
  {
    const std::lock_guard lock(seen.mutex);
    seen.take_until = SIZE_MAX;
  }
  fetcher.resume(id);
  ASSERT_TRUE(seen.wait([&] { return seen.bytes > 1024u * 1024; }));
  EXPECT_TRUE(seen.all_a);
  EXPECT_FALSE(seen.end.has_value());
}

TEST(FetcherStream, AStationThatFallsSilentEndsItsStream) {
  Upstream station(endless);
  Fetcher fetcher(AddressPolicy{{station.allow_entry()}, {}});
  Seen seen;
  const auto started = Clock::now();
  fetcher.start_stream(stream_request(station.url("/silent-later")), seen.handlers());
  ASSERT_TRUE(seen.wait([&] { return seen.end.has_value(); }));
  EXPECT_EQ(seen.end->error, "no byte within 500 ms");
  EXPECT_LT(Clock::now() - started, 2s);
}

} // namespace
} // namespace station
