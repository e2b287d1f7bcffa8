// The service's command line.
#include "service/options.h"

#include <gtest/gtest.h>

namespace station {
namespace {

ParsedOptions parse(std::vector<std::string_view> args) { return parse_options(args); }

TEST(Options, Defaults) {
  const auto parsed = parse({});
  ASSERT_EQ(parsed.error, "");
  const std::array<int, kPortCount> ports{47801, 47802, 47803, 47804, 47805,
                                          47806, 47810, 47811, 47812, 47813};
  EXPECT_EQ(parsed.options.ports, ports);
  EXPECT_EQ(parsed.options.slow_ms, 20000);
  EXPECT_FALSE(parsed.options.control);
  EXPECT_EQ(parsed.options.news_feeds, ""); // sample news only, no network
  EXPECT_EQ(parsed.options.news_interval_s, 900);
}

TEST(Options, NewsFeedsAndTheirInterval) {
  const auto parsed = parse({"--news-feeds", "/etc/sintonia/feeds.txt", "--news-interval=60"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.news_feeds, "/etc/sintonia/feeds.txt");
  EXPECT_EQ(parsed.options.news_interval_s, 60);
  EXPECT_NE(usage_text().find("--news-feeds FILE"), std::string::npos);
}

TEST(Options, AddressesTheFetcherMayReach) {
  const auto parsed = parse({"--allow-fetch", "127.0.0.1:8080", "--allow-fetch=[::1]:443",
                             "--allow-fetch", "feeds.test:80"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.allow_fetch,
            (std::vector<std::string>{"127.0.0.1:8080", "[::1]:443", "feeds.test:80"}));
  EXPECT_TRUE(parse({}).options.allow_fetch.empty());
  EXPECT_NE(usage_text().find("--allow-fetch HOST:PORT"), std::string::npos);
}

TEST(Options, ReverseProxies) {
  EXPECT_TRUE(parse({}).options.proxies.empty());
  const auto parsed = parse({"--proxy", "127.0.0.1", "--proxy=::1", "--proxy", "2001:DB8::5"});
  ASSERT_EQ(parsed.error, "");
  std::vector<std::string> named;
  for (const auto &address : parsed.options.proxies)
    named.push_back(inet_address_text(address));
  EXPECT_EQ(named, (std::vector<std::string>{"127.0.0.1", "::1", "2001:db8::5"}));
  EXPECT_EQ(parse({"--proxy", "proxy.example.net"}).error,
            "--proxy: not an IP address: proxy.example.net");
  EXPECT_NE(usage_text().find("--proxy ADDRESS"), std::string::npos);
}

TEST(Options, CommunityDirectorySource) {
  const auto found = parse({});
  EXPECT_TRUE(found.options.directory_copy); // the real directory, its servers found through DNS
  EXPECT_TRUE(found.options.directory_sources.empty());

  const auto none = parse({"--directory-source", "none"});
  ASSERT_EQ(none.error, "");
  EXPECT_FALSE(none.options.directory_copy);

  // Servers tried in order; the last word holds, so a test may name its own after "none".
  const auto two = parse({"--directory-source", "none", "--directory-source", "http://127.0.0.1:8080",
                          "--directory-source=https://de1.api.radio-browser.info"});
  ASSERT_EQ(two.error, "");
  EXPECT_TRUE(two.options.directory_copy);
  EXPECT_EQ(two.options.directory_sources,
            (std::vector<std::string>{"http://127.0.0.1:8080", "https://de1.api.radio-browser.info"}));
  EXPECT_FALSE(parse({"--directory-source", "http://a.test", "--directory-source", "none"})
                   .options.directory_copy);

  for (const char *bad : {"ftp://a.test", "a.test", "http://a.test/json", "http://u@a.test", ""})
    EXPECT_NE(parse({"--directory-source", bad}).error, "") << bad;
  EXPECT_NE(usage_text().find("--directory-source URL|none"), std::string::npos);
}

TEST(Options, PortsFaultsAndPaths) {
  const auto parsed = parse({"--port-base", "48800", "--site-ports=1,2,3,0", "--db", "/tmp/x.db",
                             "--log=/tmp/l", "--fault", "2=refuse", "--fault", "site3=slow",
                             "--fault=mirror6=title", "--slow-ms", "250", "--control",
                             "--ready-file", "/tmp/r", "--exit-with-parent"});
  ASSERT_EQ(parsed.error, "");
  const auto &o = parsed.options;
  const std::array<int, kPortCount> ports{48801, 48802, 48803, 48804, 48805, 48806, 1, 2, 3, 0};
  EXPECT_EQ(o.ports, ports);
  EXPECT_EQ(o.db_path, "/tmp/x.db");
  EXPECT_EQ(o.log_path, "/tmp/l");
  EXPECT_EQ(o.ready_file, "/tmp/r");
  EXPECT_EQ(o.slow_ms, 250);
  EXPECT_TRUE(o.control);
  EXPECT_TRUE(o.exit_with_parent);
  ASSERT_EQ(o.faults.size(), 3u);
  EXPECT_EQ(o.faults[0].endpoint, (Endpoint{PortKind::Mirror, 2}));
  EXPECT_EQ(o.faults[0].mode, FaultMode::Refuse);
  EXPECT_EQ(o.faults[1].endpoint, (Endpoint{PortKind::Site, 3}));
  EXPECT_EQ(o.faults[1].mode, FaultMode::Slow);
  EXPECT_EQ(o.faults[2].mode, FaultMode::Title);
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
  const std::vector<std::vector<std::string_view>> bad = {
      {"--mirror-ports", "1,2,3"},
      {"--mirror-ports", "1,2,3,4,5,x"},
      {"--mirror-ports", "1,2,3,4,5,65536"},
      {"--site-ports", "1,2,3,4,5"},
      {"--mirror-ports", "0,0,0,0,0,0", "--site-ports", "5,6,7,5"},
      {"--port-base", "65530"},
      {"--port-base", "-1"},
      {"--fault", "7=refuse"},
      {"--fault", "1=explode"},
      {"--fault", "refuse"},
      {"--slow-ms", "600001"},
      {"--news-feeds"},
      {"--news-feeds="},
      {"--news-interval", "9"},
      {"--news-interval", "86401"},
      {"--news-interval", "15m"},
      {"--db"},
      {"--db="},
      {"--allow-fetch", "127.0.0.1"},
      {"--allow-fetch", "127.0.0.1:0"},
      {"--allow-fetch", "[::1]"},
      {"--allow-fetch="},
      {"--proxy", "localhost"},
      {"--proxy", "[::1]"},
      {"--proxy", "127.0.0.1:8080"},
      {"--proxy", "127.0.0.0/8"},
      {"--proxy="},
      {"--proxy"},
      {"--frobnicate", "1"},
  };
  for (const auto &args : bad) {
    const auto parsed = parse(args);
    EXPECT_NE(parsed.error, "") << args[0] << (args.size() > 1 ? args[1] : "");
  }
}

// Which ports an instance serves: "m" a mirror, "s" a site, "-" a port left to another
// instance, in address-file order; or the start of the error.
TEST(Options, MirrorsAndSitesOfAnInstance) {
  struct Case {
    std::vector<std::string_view> args;
    std::string served;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, "mmmmmmssss", ""},
      {{"--mirror", "3"}, "--m-------", ""},
      {{"--mirror=6", "--mirror", "1"}, "m----m----", ""},
      {{"--mirror", "2", "--sites"}, "-m----ssss", ""},
      {{"--sites"}, "------ssss", ""},
      {{"--mirror", "1", "--mirror", "2", "--mirror", "3", "--mirror", "4", "--mirror", "5",
        "--mirror", "6", "--sites"},
       "mmmmmmssss", ""},
      // Only the ports served must differ.
      {{"--mirror", "1", "--mirror-ports", "5,5,5,5,5,5", "--site-ports", "5,5,5,5"},
       "m---------", ""},
      {{"--mirror", "0"}, "", "--mirror: a mirror is numbered 1..6"},
      {{"--mirror", "7"}, "", "--mirror: a mirror is numbered 1..6"},
      {{"--mirror", "-1"}, "", "--mirror: a mirror is numbered 1..6"},
      {{"--mirror", "two"}, "", "--mirror: a mirror is numbered 1..6"},
      {{"--mirror="}, "", "--mirror: a mirror is numbered 1..6"},
      {{"--mirror"}, "", "--mirror: missing value"},
      {{"--mirror", "4", "--mirror=4"}, "", "--mirror: mirror 4 given twice"},
      {{"--mirror", "1", "--mirror", "2", "--mirror-ports", "5,5,0,0,0,0"}, "", "port 5 given twice"},
      {{"--mirror", "1", "--fault", "2=refuse"}, "", "--fault: mirror2 is not served by this instance"},
      {{"--mirror", "1", "--fault", "product=slow"}, "", "--fault: product is not served by this instance"},
      {{"--sites", "--fault", "maker=title"}, "------ssss", ""},
  };
  for (const auto &c : cases) {
    std::string args;
    for (const auto arg : c.args)
      args += std::string(arg) + " ";
    const auto parsed = parse(c.args);
    EXPECT_EQ(parsed.error, c.error) << args;
    if (!c.error.empty())
      continue;
    std::string served;
    for (const auto endpoint : all_endpoints())
      served += !serves(parsed.options, endpoint)            ? '-'
                : endpoint.kind == PortKind::Mirror ? 'm'
                                                    : 's';
    EXPECT_EQ(served, c.served) << args;
  }
  EXPECT_NE(usage_text().find("--mirror N"), std::string::npos);
  EXPECT_NE(usage_text().find("--sites"), std::string::npos);
}

TEST(Options, DefaultDirectoryPath) {
  EXPECT_EQ(default_db_path("/x/data", "/home/u"), "/x/data/sintonia-station-service/directory.sqlite");
  EXPECT_EQ(default_db_path(nullptr, "/home/u"),
            "/home/u/.local/share/sintonia-station-service/directory.sqlite");
  EXPECT_EQ(default_db_path("relative", "/home/u"),
            "/home/u/.local/share/sintonia-station-service/directory.sqlite");
}

} // namespace
} // namespace station
