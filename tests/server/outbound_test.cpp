// The service as a process against playlist hosts that are slow, silent,
// flooding or hostile: the player pages of imported stations wait for their
// playlists without holding their port, and no playlist leads the service
// back into its own pages (SINTONIA_TEST_SERVICE names another binary to try).
#include "directory/directory.h"
#include "raw_client.h"
#include "service_process.h"
#include "upstream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::exchange;
using test::ServiceProcess;
using test::Upstream;

const std::string kAccess = "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0";

std::string get_request(const std::string &target, int port,
                        const std::string &more_headers = {}) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
         more_headers + "\r\n";
}

std::string player_target(std::int64_t id) {
  return "/Radio/mostraRadio.asp?Id=" + std::to_string(id);
}

// The largest resident size the process reached, in kB; 0 when unknown.
long peak_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:"))
      return std::stol(line.substr(6));
  return 0;
}

// A service over a directory into which stations with the given stream
// addresses were imported, allowed to fetch from `upstream`.
class Outbound : public ::testing::Test {
protected:
  void start(const std::vector<std::string> &addresses, const Upstream &upstream,
             std::vector<std::string> extra = {}) {
    const auto list = service_.folder() / "stations.m3u";
    {
      std::ofstream out(list, std::ios::binary);
      out << "#EXTM3U\n";
      for (std::size_t n = 0; n < addresses.size(); ++n)
        out << "#EXTINF:-1,Stazione " << n + 1 << "\n" << addresses[n] << "\n";
    }
    std::filesystem::create_directories(service_.db_file().parent_path());
    const std::string command = "'" + std::string(service_path()) + "' --db '" +
                                service_.db_file().string() + "' --import '" + list.string() +
                                "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    {
      Directory directory(service_.db_file().string());
      for (const auto &imported : directory.imported_stations())
        ids_.push_back(imported.station.id);
    }
    ASSERT_EQ(ids_.size(), addresses.size());
    // An older service that knows no address policy reaches loopback anyway.
    if (knows_allow_fetch()) {
      extra.push_back("--allow-fetch");
      extra.push_back(upstream.allow_entry());
    }
    std::string error;
    ASSERT_TRUE(service_.start(extra, error)) << error;
  }

  static const char *service_path() {
    const char *other = std::getenv("SINTONIA_TEST_SERVICE");
    return other && *other ? other : STATION_SERVICE_PATH;
  }

  static bool knows_allow_fetch() {
    const std::string command = "'" + std::string(service_path()) + "' --help 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
      return true;
    std::string help;
    char buffer[4096];
    while (const auto n = fread(buffer, 1, sizeof buffer, pipe))
      help.append(buffer, n);
    pclose(pipe);
    return help.find("--allow-fetch") != std::string::npos;
  }

  int mirror(int n) const { return service_.port(n - 1); }

  // The slowest of the access pages asked of mirror 1 every 50 ms until
  // `done` is ready; every one must be answered.
  template <typename T> Clock::duration slowest_access_while(std::future<T> &done) {
    Clock::duration slowest{};
    int asked = 0;
    while (done.wait_for(50ms) != std::future_status::ready) {
      const auto start = Clock::now();
      const auto answer = exchange(mirror(1), get_request(kAccess, mirror(1)), 5000ms);
      EXPECT_TRUE(answer && test::status_of(*answer) == 200) << "access page " << asked;
      slowest = std::max(slowest, Clock::now() - start);
      ++asked;
    }
    EXPECT_GT(asked, 10);
    return slowest;
  }

  std::future<std::optional<std::string>> player_page(int mirror_port, std::int64_t id,
                                                      const std::string &more_headers = {}) {
    return std::async(std::launch::async, [mirror_port, id, more_headers] {
      return exchange(mirror_port, get_request(player_target(id), mirror_port, more_headers),
                      20000ms);
    });
  }

  std::string log() const { return test::read_file(service_.log_file()); }

  ServiceProcess service_;
  std::vector<std::int64_t> ids_;
};

TEST_F(Outbound, APlaylistHostThatTricklesHoldsUpNoOtherPage) {
  Upstream host([](const std::string &, Upstream::Peer &peer) {
    // One byte of the head every 400 ms, for as long as the client listens.
    for (const char c : std::string("HTTP/1.1 200 OK\r\nX-Padding: ") + std::string(1000, 'a'))
      if (!peer.send(std::string_view(&c, 1)) || !peer.pause(400ms))
        return;
  });
  start({host.url("/slow.pls")}, host);

  const auto started = Clock::now();
  auto page = player_page(mirror(1), ids_[0]);
  const auto slowest = slowest_access_while(page);
  const auto answer = page.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(test::status_of(*answer), 200);
  // The station's message, in time, instead of a page that never comes.
  EXPECT_NE(answer->find("id=\"avviso\" class=\"avviso\">"), std::string::npos);
  EXPECT_LT(Clock::now() - started, 8s);
  EXPECT_LT(slowest, 500ms) << "an access page waited on the playlist host";
}

TEST_F(Outbound, PlaysOfASilentPlaylistShareOneFetchAndHoldUpNoOtherPage) {
  Upstream host([](const std::string &, Upstream::Peer &peer) { peer.stay_silent(); });
  start({host.url("/silent.pls")}, host);

  // Five pages of other sites open the player at once.
  std::vector<std::future<std::optional<std::string>>> pages;
  for (int n = 0; n < 5; ++n)
    pages.push_back(player_page(mirror(1), ids_[0], "Sec-Fetch-Site: cross-site\r\n"));
  const auto slowest = slowest_access_while(pages.back());
  for (auto &page : pages) {
    const auto answer = page.get();
    ASSERT_TRUE(answer);
    EXPECT_NE(answer->find("id=\"avviso\" class=\"avviso\">"), std::string::npos);
  }
  EXPECT_LT(slowest, 500ms);
  EXPECT_EQ(host.requests(), 1);
  // Known to fail for a while: the next play does not ask the host again.
  const auto again = exchange(mirror(2), get_request(player_target(ids_[0]), mirror(2)), 2000ms);
  ASSERT_TRUE(again);
  EXPECT_NE(again->find("id=\"avviso\" class=\"avviso\">"), std::string::npos);
  EXPECT_EQ(host.requests(), 1);
}

TEST_F(Outbound, PlaylistsLeadNeverBackIntoTheServicesOwnPages) {
  // Each station's playlist sends the service on to the next station's player
  // page on the next mirror, and the last one to a control page.
  std::mutex mutex;
  std::map<std::string, std::string> next; // target -> Location
  Upstream host([&](const std::string &target, Upstream::Peer &peer) {
    std::string location;
    {
      const std::lock_guard lock(mutex);
      location = next[target];
    }
    peer.send(test::redirect_to(location));
  });
  std::vector<std::string> addresses;
  for (int n = 1; n <= 6; ++n)
    addresses.push_back(host.url("/loop" + std::to_string(n) + ".pls"));
  start(addresses, host, {"--control"});
  {
    const std::lock_guard lock(mutex);
    for (int n = 1; n <= 5; ++n)
      next["/loop" + std::to_string(n) + ".pls"] =
          "http://127.0.0.1:" + std::to_string(mirror(n + 1)) + player_target(ids_[n]) + "&x.pls";
    next["/loop6.pls"] =
        "http://127.0.0.1:" + std::to_string(mirror(1)) + "/_control/fault?mirror=2&mode=refuse";
  }

  // One page of another site opens each station once.
  for (int n = 0; n < 6; ++n) {
    const auto answer = exchange(mirror(n + 1),
                                 get_request(player_target(ids_[n]), mirror(n + 1),
                                             "Sec-Fetch-Site: cross-site\r\n"),
                                 10000ms);
    ASSERT_TRUE(answer) << "station " << n + 1;
    EXPECT_NE(answer->find("id=\"avviso\" class=\"avviso\">"), std::string::npos);
  }
  EXPECT_EQ(host.requests(), 6);
  // Nothing goes on by itself afterwards, and no control page was reached.
  const std::string before = log();
  const auto lines = std::count(before.begin(), before.end(), '\n');
  std::this_thread::sleep_for(4s); // a loop would come round every few seconds
  const std::string after = log();
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), lines) << after;
  EXPECT_EQ(after.find("_control"), std::string::npos) << after;
  EXPECT_EQ(host.requests(), 6);
  const auto mirror2 = exchange(mirror(2), get_request(kAccess, mirror(2)), 2000ms);
  ASSERT_TRUE(mirror2);
  EXPECT_EQ(test::status_of(*mirror2), 200);
}

struct FloodCase {
  const char *what;
  std::string first; // sent once
  std::string again; // then over and over, up to 300 MB
};

class Flood : public Outbound, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(Flood, AFloodingPlaylistHostCostsTheServiceNoMemory) {
  const FloodCase &c = GetParam();
  Upstream host([&c](const std::string &, Upstream::Peer &peer) {
    if (!peer.send(c.first))
      return;
    for (std::size_t sent = 0; sent < 300u * 1024 * 1024; sent += c.again.size())
      if (!peer.send(c.again))
        return;
  });
  start({host.url("/flood.pls")}, host);

  const auto answer =
      exchange(mirror(1), get_request(player_target(ids_[0]), mirror(1)), 20000ms);
  ASSERT_TRUE(answer);
  EXPECT_NE(answer->find("id=\"avviso\" class=\"avviso\">"), std::string::npos);
  EXPECT_LT(peak_kb(service_.pid()), 64 * 1024);
  EXPECT_LT(host.bytes_sent(), 16u * 1024 * 1024) << "the service read on";
}

INSTANTIATE_TEST_SUITE_P(
    Outbound, Flood,
    ::testing::Values(FloodCase{"header_lines", "HTTP/1.1 200 OK\r\n",
                                "X-Filler: " + std::string(7000, 'a') + "\r\n"},
                      FloodCase{"status_line", "HTTP/1.1 200 ", std::string(64 * 1024, 'O')}),
    [](const ::testing::TestParamInfo<FloodCase> &row) { return std::string(row.param.what); });

} // namespace
} // namespace station
