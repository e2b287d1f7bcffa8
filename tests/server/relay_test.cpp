// The relay in-process, against stations the tests start on loopback: one connection to
// a station however many listen, the sound passed on unchanged from each listener's
// join, titles on the board, laggards let go, the station left when nobody listens, and
// stations that lie or lead nowhere.
#include "relay/relay_hub.h"

#include "http/push_body.h"
#include "icy_station.h"
#include "net/fetcher.h"
#include "relay/icy_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Upstream;

template <typename F> bool eventually(F done, std::chrono::milliseconds limit = 5000ms) {
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > until)
      return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

RelayJoin join(RelayHub &hub, const std::string &station, const std::string &address) {
  std::promise<RelayJoin> joined;
  auto future = joined.get_future();
  hub.join(station, address, Reach::HomeNetwork,
           [&joined](RelayJoin j) { joined.set_value(std::move(j)); });
  if (future.wait_for(10s) != std::future_status::ready)
    return {0, {}, nullptr, "no answer"};
  return future.get();
}

// Reads what the body has, as the server would; the body's end is `ended`.
std::string take(PushBody &body, bool *ended = nullptr) {
  std::string out;
  char buffer[16384];
  while (true) {
    std::size_t count = 0;
    const auto read = body.read(buffer, sizeof buffer, count);
    out.append(buffer, count);
    if (read != PushBody::Read::Bytes) {
      if (ended)
        *ended = read == PushBody::Read::End;
      return out;
    }
  }
}

// Reads the body until it holds `bytes`, or the time is up.
std::string listen(PushBody &body, std::size_t bytes, std::chrono::milliseconds limit = 5000ms) {
  std::string out;
  eventually([&] {
    out += take(body);
    return out.size() >= bytes;
  }, limit);
  return out;
}

RelayLimits quick_limits() {
  RelayLimits limits;
  limits.linger = 400ms;
  limits.max_lag = 600ms;
  limits.stall = 2000ms;
  limits.tick = 50ms;
  return limits;
}

TEST(Relay, ListenersShareOneConnectionAndEachHearsTheSoundFromItsJoin) {
  Upstream radio([](const std::string &, Upstream::Peer &peer) {
    test::serve_icy(peer, {1000, 5ms, 300ms, "Canzone "});
  });
  Fetcher fetcher(AddressPolicy{{radio.allow_entry()}, {}});
  RelayHub hub(fetcher, quick_limits());

  auto first = join(hub, "10001", radio.url("/live"));
  ASSERT_EQ(first.status, 200) << first.error;
  EXPECT_EQ(first.content_type, "audio/mpeg");
  const auto first_sound = listen(*first.body, 100000);
  auto second = join(hub, "10001", radio.url("/live"));
  ASSERT_EQ(second.status, 200) << second.error;
  const auto second_sound = listen(*second.body, 100000);
  const auto first_more = listen(*first.body, 100000);

  EXPECT_GE(first_sound.size(), 100000u);
  EXPECT_TRUE(test::continues_count(first_sound + first_more)) << "sound changed on the way";
  EXPECT_TRUE(test::continues_count(second_sound));
  // The second joined later: its sound is a later part of the same stream.
  EXPECT_NE(second_sound.substr(0, 64), first_sound.substr(0, 64));
  EXPECT_EQ(radio.requests(), 1);
  EXPECT_EQ(hub.relayed(), 1u);
  EXPECT_NE(radio.last_head().find("Icy-MetaData: 1"), std::string::npos);

  // Titles come, the one on air first, each once.
  ASSERT_TRUE(eventually([&] { return hub.titles("10001").recent.size() >= 3; }));
  const auto titles = hub.titles("10001");
  EXPECT_EQ(titles.on_air, titles.recent.front().text);
  EXPECT_TRUE(titles.on_air.starts_with("Canzone "));
  EXPECT_NE(titles.recent[0].text, titles.recent[1].text);
  EXPECT_GT(titles.recent[0].at, 1700000000);
  EXPECT_TRUE(hub.titles("10002").on_air.empty());

  // Both leave: the station's connection ends after a while, and the titles stay.
  first.body.reset();
  second.body.reset();
  EXPECT_TRUE(eventually([&] { return hub.relayed() == 0; }));
  EXPECT_FALSE(hub.titles("10001").on_air.empty());
  auto again = join(hub, "10001", radio.url("/live"));
  ASSERT_EQ(again.status, 200);
  EXPECT_EQ(radio.requests(), 2);
}

TEST(Relay, AListenerThatStopsTakingItsSoundIsLetGoAndTheOthersPlayOn) {
  Upstream radio([](const std::string &, Upstream::Peer &peer) {
    test::serve_icy(peer, {1000, 2ms, 1000ms, "Canzone "});
  });
  Fetcher fetcher(AddressPolicy{{radio.allow_entry()}, {}});
  RelayHub hub(fetcher, quick_limits());
  auto reader = join(hub, "10001", radio.url("/live"));
  auto laggard = join(hub, "10001", radio.url("/live"));
  ASSERT_EQ(reader.status, 200);
  ASSERT_EQ(laggard.status, 200);
  // The reader reads on; the laggard never reads. It fills, holds the stream back for
  // max_lag, and is let go: its body ends.
  std::string heard;
  ASSERT_TRUE(eventually([&] {
    heard += take(*reader.body);
    return laggard.body->room() == 0;
  }));
  const auto full = Clock::now();
  eventually([&] {
    heard += take(*reader.body);
    return Clock::now() - full > 1500ms;
  }, 2000ms);
  bool laggard_ended = false;
  take(*laggard.body, &laggard_ended);
  EXPECT_TRUE(laggard_ended);
  const auto before = heard.size();
  heard += listen(*reader.body, 500000);
  EXPECT_GE(heard.size() - before, 500000u);
  EXPECT_TRUE(test::continues_count(heard));
}

TEST(Relay, AListenerWaitsWhileAStationOutOfReachIsTriedAgain) {
  std::atomic<bool> down{true};
  Upstream radio([&down](const std::string &, Upstream::Peer &peer) {
    if (!down) // while down, the connection closes without an answer
      test::serve_icy(peer, {1000, 5ms, 1000ms, "Canzone "});
  });
  Fetcher fetcher(AddressPolicy{{radio.allow_entry()}, {}});
  RelayHub hub(fetcher, quick_limits());
  auto joined = std::async(std::launch::async, [&] { return join(hub, "7", radio.url("/live")); });
  ASSERT_TRUE(radio.wait_for_requests(2, 5000ms)); // tried again
  const auto back = Clock::now();
  down = false;
  const auto answer = joined.get();
  EXPECT_EQ(answer.status, 200) << answer.error;
  EXPECT_LT(Clock::now() - back, 2000ms);
}

TEST(Relay, StationsThatLieOrLeadNowhereLeaveTheRelayServing) {
  Upstream hostile([](const std::string &target, Upstream::Peer &peer) {
    if (target == "/loop")
      return (void)peer.send(test::redirect_to("/loop"));
    if (target == "/missing")
      return (void)peer.send(test::http_answer(404, "no"));
    if (target == "/liar") { // lengths that lie, titles of 1 MB, a title every 10 ms
      peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-metaint: 100\r\n\r\n");
      const std::string huge = "StreamTitle='" + std::string(1024 * 1024, 'x');
      for (int n = 0;; ++n) {
        std::string piece(100, 's');
        if (n % 3 == 0)
          piece += '\xFF' + std::string("StreamTitle='short';"); // claims 4080 bytes
        else if (n % 3 == 1)
          piece += test::icy_block(huge.substr(0, 4080));
        else
          piece += test::icy_block("StreamTitle='T" + std::to_string(n) + "\x01\";';");
        if (!peer.send(piece) || !peer.pause(10ms))
          return;
      }
    }
    if (target == "/bad-metaint") {
      peer.send("HTTP/1.0 200 OK\r\nicy-metaint: 2147483648\r\n\r\n");
      while (peer.send(test::icy_block("StreamTitle='unasked';")) && peer.pause(5ms)) {
      }
    }
  });
  Fetcher fetcher(AddressPolicy{{hostile.allow_entry()}, {}});
  RelayHub hub(fetcher, quick_limits());

  const auto loop = join(hub, "1", hostile.url("/loop"));
  EXPECT_EQ(loop.status, 502);
  EXPECT_EQ(loop.error, "more than 3 redirects");
  const auto missing = join(hub, "2", hostile.url("/missing"));
  EXPECT_EQ(missing.status, 502);
  EXPECT_EQ(missing.error, "HTTP status 404");
  const auto refused = join(hub, "3", "http://127.0.0.1:9/");
  EXPECT_EQ(refused.status, 502);

  auto liar = join(hub, "4", hostile.url("/liar"));
  ASSERT_EQ(liar.status, 200);
  EXPECT_FALSE(listen(*liar.body, 2000).empty()); // sound goes on
  ASSERT_TRUE(eventually([&] { return hub.titles("4").recent.size() == TitleBoard::kRecent; }));
  for (const auto &title : hub.titles("4").recent) {
    EXPECT_LE(title.text.size(), kMaxTitleChars);
    EXPECT_EQ(title.text.find('\x01'), std::string::npos);
  }

  auto unasked = join(hub, "5", hostile.url("/bad-metaint"));
  ASSERT_EQ(unasked.status, 200);
  EXPECT_EQ(unasked.content_type, "audio/mpeg");
  const auto sound = listen(*unasked.body, 1000);
  EXPECT_NE(sound.find("StreamTitle='unasked';"), std::string::npos); // all of it is sound
  EXPECT_TRUE(hub.titles("5").on_air.empty());
}

} // namespace
} // namespace station
