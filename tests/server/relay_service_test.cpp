// The service as a process relaying imported stations from an Icecast-like station the
// test starts: the player page plays the relay and shows the titles, the sound passes
// unchanged, two listeners make one connection to the station, and stations that lie or
// lead nowhere leave the service serving.
#include "directory/directory.h"
#include "icy_station.h"
#include "raw_client.h"
#include "service_process.h"
#include "upstream.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <map>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ServiceProcess;
using test::Upstream;

const std::string kAccess = "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0";

std::string get_request(const std::string &target, int port) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
}

// Listens to a stream for `time`: the head and the body bytes that came.
struct Heard {
  std::string head;
  std::string body;
};
Heard listen(int port, const std::string &target, std::chrono::milliseconds time) {
  Heard heard;
  const int fd = test::connect_to(port);
  if (fd < 0)
    return heard;
  const auto request = get_request(target, port);
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  const auto until = Clock::now() + time;
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0)
      continue;
    char buffer[65536];
    const auto n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
      break;
    all.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  const auto end = all.find("\r\n\r\n");
  if (end == std::string::npos)
    return {all, {}};
  return {all.substr(0, end + 4), all.substr(end + 4)};
}

class RelayService : public ::testing::Test {
protected:
  // A service over a directory into which stations with these addresses were imported.
  void start(const std::vector<std::string> &addresses, const std::vector<std::string> &allowed) {
    const auto list = service_.folder() / "stations.m3u";
    {
      std::ofstream out(list, std::ios::binary);
      out << "#EXTM3U\n";
      for (std::size_t n = 0; n < addresses.size(); ++n)
        out << "#EXTINF:-1,Stazione " << n + 1 << "\n" << addresses[n] << "\n";
    }
    std::filesystem::create_directories(service_.db_file().parent_path());
    const std::string command = "'" + std::string(STATION_SERVICE_PATH) + "' --db '" +
                                service_.db_file().string() + "' --import '" + list.string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    {
      Directory directory(service_.db_file().string());
      for (const auto &imported : directory.imported_stations())
        ids_[imported.stream.stream] = imported.station.id;
    }
    ASSERT_EQ(ids_.size(), addresses.size());
    std::vector<std::string> extra;
    for (const auto &entry : allowed) {
      extra.push_back("--allow-fetch");
      extra.push_back(entry);
    }
    std::string error;
    ASSERT_TRUE(service_.start(extra, error)) << error;
  }

  int mirror() const { return service_.port(0); }
  std::string get(const std::string &target) {
    const auto answer = test::exchange(mirror(), get_request(target, mirror()), 5000ms);
    return answer ? *answer : std::string();
  }

  ServiceProcess service_;
  std::map<std::string, std::int64_t> ids_; // by stream address
};

TEST_F(RelayService, ThePlayerPlaysTheRelayWhichPassesTheSoundAndPublishesTheTitles) {
  Upstream radio([](const std::string &, Upstream::Peer &peer) {
    test::serve_icy(peer, {1000, 5ms, 1000ms, "Canzone \xE8 "}); // Latin-1 titles
  });
  const std::string tone = "http://127.0.0.1:47801/stream/5.wav";
  start({radio.url("/live"), tone}, {radio.allow_entry()});
  const auto id = ids_.at(radio.url("/live"));
  const std::string relay = "/relay/" + std::to_string(id);

  const auto page = get("/Radio/mostraRadio.asp?Id=" + std::to_string(id));
  EXPECT_NE(page.find("src=\"" + relay + "\""), std::string::npos) << page;
  EXPECT_NE(page.find("<span id=\"titolo-in-onda\"></span>"), std::string::npos);
  EXPECT_NE(page.find("<title>Stazione 1</title>"), std::string::npos);
  EXPECT_EQ(page.find("innerHTML"), std::string::npos);
  // The service's own tone plays directly, as ever.
  const auto tone_page = get("/Radio/mostraRadio.asp?Id=" + std::to_string(ids_.at(tone)));
  EXPECT_NE(tone_page.find("src=\"" + tone + "\""), std::string::npos);
  EXPECT_EQ(tone_page.find("/relay/"), std::string::npos);

  // Two listeners at once: one connection to the station, the sound unchanged.
  auto second = std::async(std::launch::async, [&] { return listen(mirror(), relay, 2500ms); });
  const auto first = listen(mirror(), relay, 2500ms);
  const auto other = second.get();
  for (const auto *heard : {&first, &other}) {
    EXPECT_EQ(test::status_of(heard->head), 200) << heard->head;
    EXPECT_NE(heard->head.find("Content-Type: audio/mpeg"), std::string::npos);
    EXPECT_EQ(heard->head.find("Content-Length"), std::string::npos);
    EXPECT_GT(heard->body.size(), 100000u);
    EXPECT_TRUE(test::continues_count(heard->body)) << "the sound changed on the way";
  }
  EXPECT_EQ(radio.requests(), 1);

  // The titles: the one on air and those before it, with their times, as clean text.
  std::string titles;
  const auto until = Clock::now() + 5s;
  while (Clock::now() < until) {
    titles = test::body_of(get(relay + "/titoli"));
    if (titles.find("},{") != std::string::npos)
      break;
    std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(titles.starts_with("{\"in_onda\":\"Canzone \\u00e8 ")) << titles;
  EXPECT_NE(titles.find("\"recenti\":[{\"titolo\":\"Canzone \\u00e8 "), std::string::npos);
  EXPECT_NE(titles.find("\"ora\":1"), std::string::npos);
  EXPECT_NE(titles.find("},{"), std::string::npos) << titles;
}

TEST_F(RelayService, StationsThatLieOrLeadNowhereLeaveTheServiceServing) {
  Upstream hostile([](const std::string &target, Upstream::Peer &peer) {
    if (target == "/loop")
      return (void)peer.send(test::redirect_to("/loop"));
    if (target == "/missing")
      return (void)peer.send(test::http_answer(404, "no"));
    if (target == "/forbidden")
      return (void)peer.send(test::http_answer(403, "no"));
    if (target == "/liar") { // lying lengths, 1 MB titles, a title every 10 ms
      peer.send("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-metaint: 100\r\n\r\n");
      const std::string huge = "StreamTitle='<b>" + std::string(1024 * 1024, 'x');
      for (int n = 0;; ++n) {
        std::string piece(100, 's');
        if (n % 3 == 0)
          piece += '\xFF' + std::string("StreamTitle='short';");
        else if (n % 3 == 1)
          piece += test::icy_block(huge.substr(0, 4080));
        else
          piece += test::icy_block("StreamTitle='T\x01\"</script>" + std::to_string(n) + "';");
        if (!peer.send(piece) || !peer.pause(10ms))
          return;
      }
    }
  });
  start({hostile.url("/loop"), hostile.url("/liar"), hostile.url("/missing"),
         hostile.url("/forbidden")},
        {hostile.allow_entry()});
  const auto loop = "/relay/" + std::to_string(ids_.at(hostile.url("/loop")));
  const auto liar = "/relay/" + std::to_string(ids_.at(hostile.url("/liar")));

  auto looped = std::async(std::launch::async, [&] { return listen(mirror(), loop, 8000ms); });
  auto lied = std::async(std::launch::async, [&] { return listen(mirror(), liar, 3000ms); });
  // Meanwhile every other page comes at once.
  for (int n = 0; n < 10; ++n) {
    const auto started = Clock::now();
    EXPECT_EQ(test::status_of(get(kAccess)), 200);
    EXPECT_LT(Clock::now() - started, 500ms);
    std::this_thread::sleep_for(100ms);
  }
  const auto loop_heard = looped.get();
  EXPECT_EQ(test::status_of(loop_heard.head), 502) << loop_heard.head;
  // A station's own refusal reaches the page as it is, so that it stops trying.
  for (const auto &[target, status] : {std::pair{"/missing", 404}, std::pair{"/forbidden", 403}}) {
    const auto refused = "/relay/" + std::to_string(ids_.at(hostile.url(target)));
    EXPECT_EQ(test::status_of(get(refused)), status) << target;
  }
  const auto liar_heard = lied.get();
  EXPECT_EQ(test::status_of(liar_heard.head), 200);
  EXPECT_GT(liar_heard.body.size(), 1000u);
  const auto titles = test::body_of(get(liar + "/titoli"));
  EXPECT_TRUE(titles.starts_with("{\"in_onda\":\"")) << titles.substr(0, 300);
  EXPECT_LT(titles.size(), 11u * 6 * 256 + 1000); // ten titles of 256 characters at most
  EXPECT_EQ(titles.find('<'), std::string::npos);
  EXPECT_EQ(titles.find('\x01'), std::string::npos);
  EXPECT_EQ(test::status_of(get(kAccess)), 200);
}

} // namespace
} // namespace station
