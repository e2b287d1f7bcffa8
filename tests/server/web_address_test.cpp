// The one reader of web addresses, and every place of the service that reads one.
#include "import/stream_address.h"
#include "net/fetch_address.h"
#include "news/news_feed.h"
#include "news/news_text.h"
#include "service/host_names.h"
#include "text/ascii.h"
#include "text/web_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace station {
namespace {

struct AddressCase {
  std::string text;
  bool read;
  bool tls;
  std::string host;
  int port;
  std::string target;
};

const std::vector<AddressCase> &address_cases() {
  static const std::vector<AddressCase> cases = {
      {"http://host.example", true, false, "host.example", 80, "/"},
      {"http://host.example/", true, false, "host.example", 80, "/"},
      {"HTTP://host.example/", true, false, "host.example", 80, "/"},
      {"hTTpS://Host.Example:8443/a/b?x=1#frammento", true, true, "Host.Example", 8443, "/a/b?x=1"},
      {"https://host.example?feed=rss2", true, true, "host.example", 443, "/?feed=rss2"},
      {"http://host.example#x", true, false, "host.example", 80, "/"},
      {"http://host.example.:81/", true, false, "host.example.", 81, "/"},
      {"http://127.0.0.1:47801/x.pls", true, false, "127.0.0.1", 47801, "/x.pls"},
      {"http://[::1]:80/", true, false, "::1", 80, "/"},
      {"http://[2001:db8::1]/a", true, false, "2001:db8::1", 80, "/a"},
      {"http://host.example:00080/", true, false, "host.example", 80, "/"},
      {"http://host.example:65535/", true, false, "host.example", 65535, "/"},
      {"http://a-b.example/", true, false, "a-b.example", 80, "/"},
      {"http://a_b.example/x", false, false, "", 0, ""},
      {"http://user@host.example/", false, false, "", 0, ""},
      {"http://user:pass@host.example/", false, false, "", 0, ""},
      {"http://@host.example/", false, false, "", 0, ""},
      {"http://host.example:99999/", false, false, "", 0, ""},
      {"http://host.example:000080/", false, false, "", 0, ""},
      {"http://host.example:0/", false, false, "", 0, ""},
      {"http://host.example:/", false, false, "", 0, ""},
      {"http://host.example:x/", false, false, "", 0, ""},
      {"http://host.example:80:80/", false, false, "", 0, ""},
      {"http://", false, false, "", 0, ""},
      {"http:///x", false, false, "", 0, ""},
      {"http://:80/", false, false, "", 0, ""},
      {"http://../", false, false, "", 0, ""},
      {"http://a..b/", false, false, "", 0, ""},
      {"http://" + std::string(64, 'a') + ".example/", false, false, "", 0, ""},
      {"http://" + std::string(250, 'a') + ".example/", false, false, "", 0, ""},
      {"http://[::1/", false, false, "", 0, ""},
      {"http://[::1]x/", false, false, "", 0, ""},
      {"http://[zz]/", false, false, "", 0, ""},
      {"http://[]/", false, false, "", 0, ""},
      {"http://host\\.example/", false, false, "", 0, ""},
      {"http:/host.example/", false, false, "", 0, ""},
      {"ftp://host.example/", false, false, "", 0, ""},
      {"javascript:alert(1)", false, false, "", 0, ""},
      {"/relative", false, false, "", 0, ""},
      {"", false, false, "", 0, ""},
  };
  return cases;
}

TEST(WebAddress, ReadsSchemeHostPortAndTarget) {
  for (const auto &c : address_cases()) {
    SCOPED_TRACE(c.text);
    const auto address = parse_web_address(c.text);
    ASSERT_EQ(address.has_value(), c.read);
    if (!address)
      continue;
    EXPECT_EQ(address->tls, c.tls);
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(address->target, c.target);
  }
}

TEST(WebAddress, HostAsWrittenAndPath) {
  EXPECT_EQ(parse_web_address("http://[::1]:8/a")->host_text(), "[::1]");
  EXPECT_EQ(parse_web_address("http://h.example/a/b.pls?c=d/e.mp3")->path(), "/a/b.pls");
  EXPECT_EQ(parse_web_address("http://h.example?c")->path(), "/");
}

// A feed whose one headline links to `link`: the link the reader keeps.
std::string kept_link(const std::string &link) {
  const auto feed = parse_feed("<rss version=\"2.0\"><channel><title>t</title><item><title>a</title>"
                               "<link>" + link + "</link></item></channel></rss>");
  return feed.headlines.size() == 1 ? feed.headlines[0].link : "?";
}

// The feeds the service fetches, the hosts it shows beside headlines, the links it
// keeps, the playlists it resolves and the origins it accepts all read an address as
// parse_web_address does.
TEST(WebAddress, EveryReaderAgrees) {
  const HostNames own({"host.example"});
  for (const auto &c : address_cases()) {
    SCOPED_TRACE(c.text);
    const auto address = parse_web_address(c.text);
    EXPECT_EQ(parse_feed_url(c.text).has_value(), c.read);
    EXPECT_EQ(link_host(c.text), address ? address->host_text() : "");
    const std::string link = kept_link(c.text);
    EXPECT_EQ(!link.empty(), c.read) << link;
    if (address) {
      EXPECT_EQ(link.substr(link.find(':')), c.text.substr(c.text.find(':')));
      EXPECT_TRUE(ascii::starts_with_nocase(link, address->tls ? "https:" : "http:"));
      EXPECT_EQ(link, ascii::lower(link.substr(0, link.find(':'))) + link.substr(link.find(':')));
    }
    // A playlist named at the end of the same address.
    const std::string playlist = c.text.substr(0, c.text.find_first_of("?#")) + "/x/List.PLS";
    EXPECT_EQ(names_playlist(playlist), c.read) << playlist;
    // Stricter still: only http and the service's own names; never what no one reads.
    if (own.accepts_origin(c.text)) {
      EXPECT_TRUE(address && !address->tls);
    }
  }
}

} // namespace
} // namespace station
