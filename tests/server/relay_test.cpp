// The relay in-process, against stations the tests start on loopback: one connection to
// a station however many listen, the sound passed on unchanged from each listener's
// join, titles on the board, laggards let go, the station left when nobody listens, and
// stations that lie or lead nowhere.
#include "relay/relay_hub.h"

#include "http/push_body.h"
#include "eventually.h"
#include "icy_station.h"
#include "net/fetcher.h"
#include "relay/icy_reader.h"
#include "relay/sound_backlog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <future>
#include <thread>
#include <vector>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::eventually;
using test::Upstream;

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

// A station's sound for `time`: the head, then bytes counting as in serve_icy, a title
// `title` after every 1000; the bytes of sound sent are added to `sent`.
void icy_for(Upstream::Peer &peer, std::chrono::milliseconds time, const std::string &title,
             std::atomic<std::size_t> &sent, std::string_view type = "audio/mpeg") {
  if (!peer.send("HTTP/1.0 200 OK\r\nContent-Type: " + std::string(type) +
                 "\r\nicy-metaint: 1000\r\n\r\n"))
    return;
  const auto until = Clock::now() + time;
  std::string sound(1000, '\0');
  for (std::uint64_t count = 0; Clock::now() < until;) {
    for (auto &c : sound)
      c = static_cast<char>(count++ % 251);
    if (!peer.send(sound + test::icy_block("StreamTitle='" + title + "';")) || !peer.pause(5ms))
      return;
    sent += sound.size();
  }
}

// How a station drops the stream of its first connection, and what it does after.
enum class Drop {
  Close,            // closes it, and answers again at once
  Reset,            // resets it (RST), and answers again at once
  Stall,            // falls silent with the connection open
  Refuse,           // stops listening, refuses connections for a while, then listens again
  ErrorOnReturn,    // closes it, then answers 404
  OtherTypeOnReturn, // closes it, then sends another type of sound
  NeverBack,        // closes it, then closes every connection without an answer
};

struct DropCase {
  const char *name;
  Drop drop;
  bool continues; // the listener's answer goes on with the station's new sound
};

class RelayDrop : public ::testing::TestWithParam<DropCase> {};

TEST_P(RelayDrop, AListenersAnswerRidesOutAShortDropOrEndsOnARefusal) {
  const auto kind = GetParam().drop;
  RelayLimits limits = quick_limits();
  limits.stall = 1000ms;
  limits.retry_every = 200ms;
  limits.grace = 3000ms;
  std::atomic<int> connections{0};
  std::atomic<std::size_t> first_sent{0};
  std::atomic<std::size_t> later_sent{0};
  std::atomic<bool> dropped{false};
  const auto handler = [&](const std::string &, Upstream::Peer &peer) {
    const int n = ++connections;
    if (n == 1) {
      icy_for(peer, kind == Drop::Refuse ? 60s : 400ms, "Prima", first_sent);
      if (kind == Drop::Reset)
        peer.reset();
      if (kind == Drop::Stall) {
        dropped = true;
        peer.stay_silent();
      }
      dropped = true;
      return;
    }
    switch (kind) {
    case Drop::ErrorOnReturn:
      return (void)peer.send(test::http_answer(404, "gone"));
    case Drop::OtherTypeOnReturn:
      return icy_for(peer, 60s, "Ogg", later_sent, "application/ogg");
    case Drop::NeverBack:
      return;
    default:
      return icy_for(peer, 60s, "Ritorno", later_sent);
    }
  };
  std::optional<Upstream> radio(std::in_place, handler);
  const int port = radio->port();
  Fetcher fetcher(AddressPolicy{{radio->allow_entry()}, {}});
  RelayHub hub(fetcher, limits);

  auto listener = join(hub, "20", radio->url("/live"));
  ASSERT_EQ(listener.status, 200) << listener.error;
  std::string heard = listen(*listener.body, 5000);
  ASSERT_GE(heard.size(), 5000u);
  if (kind == Drop::Refuse) {
    radio.reset(); // its connections close, and the port refuses
    dropped = true;
    std::this_thread::sleep_for(800ms);
    radio.emplace(handler, "127.0.0.1", port);
    ASSERT_EQ(radio->port(), port);
  }
  ASSERT_TRUE(eventually([&] { return dropped.load(); }));
  const auto drop = Clock::now();

  bool ended = false;
  ASSERT_TRUE(eventually([&] {
    heard += take(*listener.body, &ended);
    return ended || heard.size() >= first_sent + 20000;
  }, 8000ms)) << heard.size() << " bytes heard";
  const auto waited = Clock::now() - drop;
  if (GetParam().continues) {
    EXPECT_FALSE(ended);
    // The first connection's sound, then the second's from its start, nothing else.
    std::size_t restart = 1;
    while (restart < heard.size() &&
           static_cast<unsigned char>(heard[restart]) ==
               (static_cast<unsigned char>(heard[restart - 1]) + 1) % 251)
      ++restart;
    ASSERT_LT(restart, heard.size());
    EXPECT_GE(restart, 5000u);
    EXPECT_EQ(heard[restart], '\0');
    EXPECT_TRUE(test::continues_count(heard.substr(restart)));
    ASSERT_TRUE(eventually([&] { return hub.titles("20").on_air == "Ritorno"; }));
    EXPECT_EQ(hub.titles("20").recent.at(1).text, "Prima"); // titles go on
    EXPECT_EQ(hub.relayed(), 1u);
  } else {
    EXPECT_TRUE(ended);
    if (kind == Drop::NeverBack) {
      EXPECT_GE(waited, limits.grace - limits.retry_every - 100ms); // tried meanwhile
      EXPECT_GE(connections.load(), 5);
    } else {
      EXPECT_LT(waited, limits.grace / 2); // at once, not tried again
      EXPECT_EQ(connections.load(), 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RelayDrop,
    ::testing::Values(DropCase{"Close", Drop::Close, true}, DropCase{"Reset", Drop::Reset, true},
                      DropCase{"Stall", Drop::Stall, true}, DropCase{"Refuse", Drop::Refuse, true},
                      DropCase{"ErrorOnReturn", Drop::ErrorOnReturn, false},
                      DropCase{"OtherTypeOnReturn", Drop::OtherTypeOnReturn, false},
                      DropCase{"NeverBack", Drop::NeverBack, false}),
    [](const auto &kind) { return std::string(kind.param.name); });

// Bytes counting as in serve_icy from `count`, without titles.
std::string counting(std::uint64_t &count, std::size_t size) {
  std::string out(size, '\0');
  for (auto &c : out)
    c = static_cast<char>(count++ % 251);
  return out;
}

TEST(Relay, ALateListenerGetsTheLastSoundAtOnceAndNoMoreThanTheBacklog) {
  // A burst of 100 KB, then a trickle of 100 bytes every 50 ms.
  Upstream radio([](const std::string &, Upstream::Peer &peer) {
    std::uint64_t count = 0;
    if (!peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n") ||
        !peer.send(counting(count, 100000)))
      return;
    while (peer.pause(50ms) && peer.send(counting(count, 100))) {
    }
  });
  Fetcher fetcher(AddressPolicy{{radio.allow_entry()}, {}});
  RelayLimits limits = quick_limits();
  limits.backlog = 32 * 1024;
  RelayHub hub(fetcher, limits);

  auto first = join(hub, "30", radio.url("/live"));
  ASSERT_EQ(first.status, 200);
  const auto first_sound = listen(*first.body, 100000);
  ASSERT_GE(first_sound.size(), 100000u);

  auto late = join(hub, "30", radio.url("/live"));
  ASSERT_EQ(late.status, 200);
  const auto at_once = take(*late.body); // nothing waited for
  EXPECT_EQ(at_once.size(), limits.backlog);
  EXPECT_TRUE(test::continues_count(at_once));
  // The most recent sound: what the first heard last, and the live sound follows it.
  const auto first_now = first_sound + take(*first.body);
  ASSERT_GE(first_now.size(), at_once.size());
  const auto at = first_now.find(at_once.substr(0, 300), first_now.size() - at_once.size() - 2000);
  EXPECT_NE(at, std::string::npos);
  const auto more = at_once + listen(*late.body, 300, 2000ms);
  EXPECT_GT(more.size(), at_once.size());
  EXPECT_TRUE(test::continues_count(more));
  EXPECT_EQ(radio.requests(), 1);
}

TEST(Relay, AskingTheHeadTakesNoListenersPlaceNorTheStationsOpening) {
  // The station's opening: a burst of 20 KB, then nothing more for a while.
  Upstream radio([](const std::string &, Upstream::Peer &peer) {
    std::uint64_t count = 0;
    if (peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/aacp\r\n\r\n") &&
        peer.send(counting(count, 20000)))
      peer.stay_silent();
  });
  Fetcher fetcher(AddressPolicy{{radio.allow_entry()}, {}});
  RelayHub hub(fetcher, quick_limits());

  std::promise<RelayJoin> asked;
  hub.ask("40", radio.url("/live"), Reach::HomeNetwork,
          [&asked](RelayJoin j) { asked.set_value(std::move(j)); });
  auto head = asked.get_future();
  ASSERT_EQ(head.wait_for(5s), std::future_status::ready);
  const auto answer = head.get();
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.content_type, "audio/aacp");
  ASSERT_TRUE(answer.body);
  bool ended = false;
  EXPECT_TRUE(take(*answer.body, &ended).empty());
  EXPECT_TRUE(ended);

  // The listener who follows gets the whole opening, from the stream's first byte.
  std::this_thread::sleep_for(200ms);
  auto listener = join(hub, "40", radio.url("/live"));
  ASSERT_EQ(listener.status, 200);
  const auto sound = listen(*listener.body, 20000, 2000ms);
  EXPECT_EQ(sound.size(), 20000u);
  EXPECT_EQ(sound[0], '\0');
  EXPECT_TRUE(test::continues_count(sound));
  EXPECT_EQ(radio.requests(), 1);

  // Asked again while it plays: at once, from what the relay knows.
  std::promise<RelayJoin> again;
  hub.ask("40", radio.url("/live"), Reach::HomeNetwork,
          [&again](RelayJoin j) { again.set_value(std::move(j)); });
  auto second = again.get_future();
  ASSERT_EQ(second.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(second.get().content_type, "audio/aacp");
  EXPECT_EQ(radio.requests(), 1);
}

TEST(Relay, AStationWhoseAddressChangesWhileItIsAwayEndsItsListenersAtOnce) {
  std::atomic<int> connections{0};
  std::atomic<std::size_t> sent{0};
  Upstream away([&](const std::string &, Upstream::Peer &peer) {
    if (++connections == 1)
      icy_for(peer, 300ms, "Prima", sent); // then closes, and every later connection too
  });
  Upstream moved([](const std::string &, Upstream::Peer &peer) {
    test::serve_icy(peer, {1000, 5ms, 1000ms, "Nuova "});
  });
  Fetcher fetcher(AddressPolicy{{away.allow_entry(), moved.allow_entry()}, {}});
  RelayLimits limits = quick_limits();
  limits.retry_every = 200ms;
  limits.grace = 10000ms;
  RelayHub hub(fetcher, limits);

  auto old_listener = join(hub, "21", away.url("/live"));
  ASSERT_EQ(old_listener.status, 200);
  ASSERT_GE(listen(*old_listener.body, 5000).size(), 5000u);
  ASSERT_TRUE(away.wait_for_requests(2, 5000ms)); // away, and tried again
  const auto changed = Clock::now();
  auto new_listener = join(hub, "21", moved.url("/live"));
  ASSERT_EQ(new_listener.status, 200);
  bool ended = false;
  EXPECT_TRUE(eventually([&] {
    take(*old_listener.body, &ended);
    return ended;
  }, 3000ms));
  EXPECT_LT(Clock::now() - changed, limits.grace / 4);
  EXPECT_GE(listen(*new_listener.body, 5000).size(), 5000u);
}

struct BacklogCase {
  const char *what;
  std::size_t capacity;
  std::vector<std::string> added;
  std::string type;
  std::string expected;
};

TEST(SoundBacklog, KeepsTheLastSoundAndGivesMpegAudioFromAFrameHeader) {
  const std::string frame = "\xFF\xFB\x90\x64"; // the head of an MP3 frame
  const std::vector<BacklogCase> cases = {
      {"the stream from its start, its opening as it is", 16, {"ID3", "tag" + frame}, "audio/mpeg",
       "ID3tag" + frame},
      {"cut: MP3 from the first frame header", 10, {"abcdefgh", "xy" + frame + "zz"}, "audio/mpeg",
       frame + "zz"},
      {"cut: AAC in ADTS too", 8, {"0123456789", "q\xFF\xF1pp"}, "audio/aacp; x=1", "\xFF\xF1pp"},
      {"cut: no frame header in it, all of it", 6, {"0123456789"}, "audio/mpeg", "456789"},
      {"cut: other types as they are", 6, {"OggS01", "2345"}, "application/ogg", "012345"},
      {"bounded across the ring's end, the oldest leaving first", 5, {"abc", "def", "gh"}, "audio/ogg",
       "defgh"},
      {"no room at all: nothing kept", 0, {"abc"}, "audio/mpeg", ""},
  };
  for (const auto &c : cases) {
    SoundBacklog backlog(c.capacity);
    for (const auto &piece : c.added)
      backlog.add(piece);
    EXPECT_LE(backlog.size(), c.capacity) << c.what;
    EXPECT_EQ(backlog.recent(c.type), c.expected) << c.what;
  }
  SoundBacklog cleared(8);
  cleared.add("0123456789");
  cleared.clear();
  cleared.add("ab" + frame);
  EXPECT_EQ(cleared.recent("audio/mpeg"), "ab" + frame); // a new start after a clear
}

} // namespace
} // namespace station
