// The service with its copy of the community radio directory made from a fake of the
// directory's API: the catalogue's lists come from the copy and its player pages play the
// copied streams, while every port answers from the start; a play is told to the directory.
#include "community_fake.h"
#include "raw_client.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using test::list_of;
using test::station_json;
using test::station_uuid;

const std::string kCatalogue = "/Radio/CaricaDati.asp?id=25&idRadio=0";

std::vector<std::string> fields_of(const std::string &body) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const auto next = body.find("<BR>", at);
    fields.push_back(body.substr(at, next == std::string::npos ? next : next - at));
    if (next == std::string::npos)
      return fields;
    at = next + 4;
  }
}

std::string get_body(int port, const std::string &target) {
  const auto answer =
      test::exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                     5s);
  return answer ? test::body_of(*answer) : std::string();
}

TEST(CommunityService, ListsAndPlayerPagesComeFromTheCopy) {
  test::FakeDirectory fake;
  fake.set_stations({station_json(station_uuid(1), "Radio Poco", "http://a.example/poco.mp3", 5),
                     station_json(station_uuid(2), "Radio Molto", "http://b.example/molto.mp3", 900),
                     station_json(station_uuid(3), "Radio Medio", "http://c.example/medio.mp3", 40)});
  test::ServiceProcess service;
  std::string error;
  ASSERT_TRUE(service.start({"--directory-source", fake.base(), "--allow-fetch",
                             fake.upstream().allow_entry()},
                            error))
      << error;
  const int mirror = service.port(0);
  // Served at once, from the demo, while the copy is made.
  EXPECT_FALSE(get_body(mirror, kCatalogue).empty());

  ASSERT_TRUE(fake.upstream().wait_for_requests(1, 10s));
  // The copy is written after its last page came: the catalogue shows it soon after.
  std::vector<std::string> fields;
  const auto until = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < until) {
    fields = fields_of(get_body(mirror, kCatalogue));
    // The log's line comes right after the copy is written.
    if (fields.size() > 1 && fields[1] == "Radio Molto" &&
        service.standard_error().find("stations copied") != std::string::npos)
      break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_GT(fields.size(), 9u);
  EXPECT_EQ(fields[1], "Radio Molto");
  EXPECT_EQ(fields[5], "Radio Medio");
  EXPECT_EQ(fields[9], "Radio Poco");
  EXPECT_NE(service.standard_error().find("community directory: 3 stations copied from "),
            std::string::npos)
      << service.standard_error();
  EXPECT_NE(fake.upstream().last_head().find("User-Agent: sintonia-station-service/"),
            std::string::npos);

  // Its player page plays the copied stream (straight, or relayed by the service), not a
  // demo tone.
  const std::string player = fields[0];
  const auto path = player.find("/Radio/");
  ASSERT_NE(path, std::string::npos) << player;
  const std::string page = get_body(mirror, player.substr(path));
  EXPECT_NE(page.find("<title>Radio Molto</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("<audio id=\"flusso\" autoplay"), std::string::npos) << page;
  EXPECT_EQ(page.find("/stream/"), std::string::npos) << page;

  // The play is told to the directory once, in the background.
  ASSERT_TRUE(fake.wait_for_targets(2, 10s));
  EXPECT_EQ(fake.targets().back(), "/json/url/" + station_uuid(2));
  get_body(mirror, player.substr(path));
  EXPECT_FALSE(fake.wait_for_targets(3, 500ms));
}

} // namespace
} // namespace station
