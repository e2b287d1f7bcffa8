// The service behind a reverse proxy on its own machine: with --proxy the visitors the
// proxy names are clients of their own for the click limit; without it, everything from
// the proxy is one client.
#include "directory/directory.h"
#include "service_process.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace station {
namespace {

using test::ServiceProcess;

// Player page views of one station, each from the visitor its X-Forwarded-For names.
struct Views {
  const char *name;
  bool behind_proxy;                   // started with --proxy 127.0.0.1
  std::vector<std::string> forwarded;  // one view per entry, with this header
  std::int64_t clicks;
};

int get_player(int port, int station, const std::string &forwarded) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(10, 0);
  const auto result = client.Get("/Radio/mostraRadio.asp?Id=" + std::to_string(station),
                                 {{"X-Forwarded-For", forwarded}});
  return result ? result->status : -1;
}

TEST(BehindAProxy, ClicksCountPerForwardedVisitor) {
  const std::vector<Views> cases = {
      {"two visitors", true, {"198.51.100.1", "198.51.100.2"}, 2},
      {"one visitor twice", true, {"198.51.100.1", "198.51.100.1"}, 1},
      {"one visitor claiming others first", true,
       {"203.0.113.1, 198.51.100.1", "203.0.113.2, 198.51.100.1"}, 1},
      {"two visitors, no --proxy", false, {"198.51.100.1", "198.51.100.2"}, 1},
  };
  ServiceProcess proxied, direct;
  std::string error;
  ASSERT_TRUE(proxied.start({"--proxy", "127.0.0.1"}, error)) << error;
  ASSERT_TRUE(direct.start({}, error)) << error;

  // Each case views a station of its own.
  const int first_station = 36;
  auto clicks = [&](const ServiceProcess &service, std::size_t i) {
    Directory directory(service.db_file().string());
    return directory.click_count(first_station + static_cast<int>(i), 0, INT64_MAX);
  };
  std::vector<std::int64_t> before;
  for (std::size_t i = 0; i < cases.size(); ++i)
    before.push_back(clicks(cases[i].behind_proxy ? proxied : direct, i));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto &c = cases[i];
    auto &service = c.behind_proxy ? proxied : direct;
    for (const auto &forwarded : c.forwarded)
      ASSERT_EQ(get_player(service.port(0), first_station + static_cast<int>(i), forwarded), 200)
          << c.name;
  }
  // Stopped, a service has written every click it counted.
  ASSERT_EQ(proxied.stop(), 0);
  ASSERT_EQ(direct.stop(), 0);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(clicks(cases[i].behind_proxy ? proxied : direct, i) - before[i], cases[i].clicks)
        << cases[i].name;
}

} // namespace
} // namespace station
