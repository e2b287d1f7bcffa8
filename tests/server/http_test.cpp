// The HTTP layer's pieces: reading a request within its limits, the Range
// header, the host names the service answers to.
#include "service/host_names.h"
#include "http/http_range.h"
#include "http/http_request.h"

#include <gtest/gtest.h>

namespace station {
namespace {

struct Read {
  RequestReader::State state;
  int status;
  HttpRequest request;
};

// The bytes fed in pieces of `piece` bytes, as a slow client sends them.
Read read_request(const std::string &bytes, std::size_t piece = 7, HttpLimits limits = {}) {
  RequestReader reader(limits);
  for (std::size_t at = 0; at < bytes.size() && reader.state() == RequestReader::State::Reading;
       at += piece)
    reader.feed(std::string_view(bytes).substr(at, piece));
  return {reader.state(), reader.status(), reader.request()};
}

TEST(RequestReader, RefusesWhatPassesALimitOrIsMalformed) {
  const std::string host = "Host: 127.0.0.1:47801\r\n";
  std::string many_headers = "GET / HTTP/1.1\r\n" + host;
  for (int i = 0; i < 48; ++i)
    many_headers += "X-" + std::to_string(i) + ": a\r\n";
  struct Case {
    std::string name;
    std::string bytes;
    int status; // 0: read in full
  };
  const std::vector<Case> cases = {
      {"plain GET", "GET /a?b=1 HTTP/1.1\r\n" + host + "\r\n", 0},
      {"HTTP/1.0 without Host", "GET / HTTP/1.0\r\n\r\n", 0},
      {"bare LF", "GET / HTTP/1.1\n" + host + "\n", 0},
      {"form POST", "POST /f HTTP/1.1\r\n" + host + "Content-Length: 5\r\n\r\nemail", 0},
      {"long request line", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n", 414},
      {"endless request line", "GET /" + std::string(100000, 'a'), 414},
      {"long header line", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a') + "\r\n", 431},
      {"header block too big",
       "GET / HTTP/1.1\r\n" + std::string(40, 'X') + ": " + std::string(4000, 'a') + "\r\n" +
           std::string(40, 'Y') + ": " + std::string(4000, 'a') + "\r\nZ: " +
           std::string(200, 'a') + "\r\n",
       431},
      {"too many headers", many_headers + "\r\n", 431},
      {"HTTP/1.1 without Host", "GET / HTTP/1.1\r\n\r\n", 400},
      {"two Hosts", "GET / HTTP/1.1\r\n" + host + host + "\r\n", 400},
      {"chunked body", "POST /f HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", 411},
      {"POST without length", "POST /f HTTP/1.1\r\n" + host + "\r\n", 411},
      {"body too big", "POST /f HTTP/1.1\r\n" + host + "Content-Length: 268435456\r\n\r\n", 413},
      {"packed body", "POST /f HTTP/1.1\r\n" + host + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\n", 415},
      {"GET with a body", "GET / HTTP/1.1\r\n" + host + "Content-Length: 4\r\n\r\nabcd", 400},
      {"lengths disagree", "POST /f HTTP/1.1\r\n" + host + "Content-Length: 4\r\nContent-Length: 5\r\n\r\n", 400},
      {"negative length", "POST /f HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n", 400},
      {"PUT", "PUT / HTTP/1.1\r\n" + host + "\r\n", 405},
      {"unknown method", "BREW / HTTP/1.1\r\n" + host + "\r\n", 501},
      {"HTTP/2", "GET / HTTP/2.0\r\n" + host + "\r\n", 505},
      {"absolute target", "GET http://a/ HTTP/1.1\r\n" + host + "\r\n", 400},
      {"raw byte in target", "GET /\xE0 HTTP/1.1\r\n" + host + "\r\n", 400},
      {"NUL in path", "GET /a%00b HTTP/1.1\r\n" + host + "\r\n", 400},
      {"folded header", "GET / HTTP/1.1\r\n" + host + " folded\r\n\r\n", 400},
      {"header without colon", "GET / HTTP/1.1\r\n" + host + "nocolon\r\n\r\n", 400},
      {"control in value", "GET / HTTP/1.1\r\n" + host + "X: a\x01" "b\r\n\r\n", 400},
      {"no version", "GET /\r\n\r\n", 400},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, c.bytes.size()}) {
      const auto read = read_request(c.bytes, std::max<std::size_t>(piece, 1));
      if (c.status == 0) {
        EXPECT_EQ(read.state, RequestReader::State::Done);
      } else {
        EXPECT_EQ(read.state, RequestReader::State::Failed);
        EXPECT_EQ(read.status, c.status);
      }
    }
  }
}

TEST(RequestReader, DecodesPathQueryAndFormAsThePagesExpect) {
  const auto read = read_request(
      "POST /radio/Segnala%20Indirizzo.asp?a=1&b=x%2By+z&flag&=v&a=2 HTTP/1.1\r\n"
      "Host: m1.sintonia.test:47801\r\nCONTENT-TYPE: application/x-www-form-urlencoded\r\n"
      "Content-Length: 23\r\n\r\nemail=a%40b.it&c=%zz%4GEXTRA");
  ASSERT_EQ(read.state, RequestReader::State::Done);
  const auto &r = read.request;
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/radio/Segnala Indirizzo.asp");
  EXPECT_EQ(r.target, "/radio/Segnala%20Indirizzo.asp?a=1&b=x%2By+z&flag&=v&a=2");
  EXPECT_EQ(r.body, "email=a%40b.it&c=%zz%4G"); // only Content-Length bytes
  ASSERT_NE(r.header("host"), nullptr);
  EXPECT_EQ(*r.header("host"), "m1.sintonia.test:47801");
  const QueryParams expected = {{"a", "1"},     {"a", "2"},         {"b", "x+y+z"}, {"flag", ""},
                                {"", "v"},      {"email", "a@b.it"}, {"c", "%zz%4G"}};
  EXPECT_EQ(r.params, expected);
}

TEST(ResolveRange, OneRangeInPartAnythingElseWholeOrUnsatisfiable) {
  using Kind = RangeAnswer::Kind;
  struct Case {
    const char *header; // nullptr: no header
    std::uint64_t size;
    Kind kind;
    std::uint64_t first, last;
  };
  const std::vector<Case> cases = {
      {nullptr, 100, Kind::Whole, 0, 0},
      {"bytes=0-9", 100, Kind::Part, 0, 9},
      {"bytes=90-", 100, Kind::Part, 90, 99},
      {"bytes=90-1000", 100, Kind::Part, 90, 99},
      {"bytes=-10", 100, Kind::Part, 90, 99},
      {"bytes=-1000", 100, Kind::Part, 0, 99},
      {" bytes=5-5 ", 100, Kind::Part, 5, 5},
      {"bytes=100-", 100, Kind::Unsatisfiable, 0, 0},
      {"bytes=100-200", 100, Kind::Unsatisfiable, 0, 0},
      {"bytes=-0", 100, Kind::Unsatisfiable, 0, 0},
      {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
      {"bytes=0-1,5-6", 100, Kind::Whole, 0, 0},
      {"bytes=9-1", 100, Kind::Whole, 0, 0},
      {"bytes=a-b", 100, Kind::Whole, 0, 0},
      {"bytes=-", 100, Kind::Whole, 0, 0},
      {"bytes=99999999999999999999-", 100, Kind::Whole, 0, 0},
      {"items=0-1", 100, Kind::Whole, 0, 0},
      {"bytes=0-18446744073709551615", 100, Kind::Whole, 0, 0}, // 20 digits: ignored
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.header ? c.header : "(none)");
    const std::string header = c.header ? c.header : "";
    const auto answer = resolve_range(c.header ? &header : nullptr, c.size);
    EXPECT_EQ(answer.kind, c.kind);
    if (c.kind == Kind::Part) {
      EXPECT_EQ(answer.first, c.first);
      EXPECT_EQ(answer.last, c.last);
    }
  }
}

TEST(HostNames, LoopbackReservedAndGivenNamesOnlyOwnPagesAsOrigins) {
  const HostNames hosts({"Radio.Example.org"});
  struct Case {
    std::string host;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1", true},
      {"127.0.0.1:47801", true},
      {"localhost:47801", true},
      {"LocalHost", true},
      {"m1.sintonia.test:47801", true},
      {"mirror4.test:8080", true},
      {"a.localhost", true},
      {"radio.example.org:80", true},
      {"attacker.example", false},
      {"attacker.example:47801", false},
      {"127.0.0.1.attacker.example", false},
      {"test", false},
      {"sintonia.test.attacker.example", false},
      {"a..test", false},
      {"-a.test", false},
      {"127.0.0.2", false},
      {"127.0.0.1:0", false},
      {"127.0.0.1:65536", false},
      {"127.0.0.1:", false},
      {"127.0.0.1:80x", false},
      {"[::1]:47801", false},
      {"", false},
      {"a_b.test", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(hosts.accepts(c.host), c.accepted) << c.host;

  // Origins: the service's own pages only. Its ports here: 8080, 47801 and 47810.
  HostNames own = hosts;
  own.set_own_ports({8080, 47801, 47810});
  const std::vector<Case> origins = {
      {"http://127.0.0.1:47810", true},
      {"http://localhost:47801/Radio/x.asp?a=1", true},
      {"HTTP://LocalHost:47801", true},
      {"Http://Radio.Example.org:8080/", true},
      {"http://radio.example.org/", true}, // a given name, on any port
      {"http://radio.example.org:3000/x", true},
      // Other programs' pages on this machine.
      {"http://127.0.0.1:47811", false},
      {"http://127.0.0.1:3000/", false},
      {"http://127.0.0.1", false},
      {"http://localhost/", false},
      {"http://m1.sintonia.test:47801/Radio/x.asp?a=1", false},
      {"http://attacker.test:3000/", false},
      {"http://a.localhost:47801/", false},
      {"http://127.0.0.2:47801/", false},
      {"http://attacker.example", false},
      {"http://attacker.example:47801", false},
      {"http://127.0.0.1:47810@attacker.example/", false},
      {"https://127.0.0.1:47810", false},
      {"null", false},
      {"", false},
      // Only the scheme, the host and the port count: the rest of a Referer is not looked at.
      {"http://127.0.0.1:47801/a b\x01\xC3\xA0", true},
      {"http://localhost:47801?x=1", true},
      {"http://localhost:47801#top", true},
      {"http://localhost:08080/", true},
      {"http://localhost:047801/", false},
      {"http://localhost:0/", false},
      {"http://localhost:99999/", false},
      {"http://localhost:/", false},
      {"http://localhost:47801:47801/", false},
      {"http://localhost.:47801/", false},
      {"http://a_b.test/", false},
      {"http://user@localhost:47801/", false},
      {"http://@localhost:47801/", false},
      {"http://localhost:47801\\@attacker.example/", false},
      {"http://[::1]:47801/", false},
      {"http://127.1:47801/", false},
      {"http:/localhost:47801", false},
      {"http:localhost:47801", false},
      {"http://", false},
      {" http://localhost:47801", false},
      {"http://localhost:47801 /", false},
      {"ws://localhost:47801", false},
  };
  for (const auto &c : origins)
    EXPECT_EQ(own.accepts_origin(c.host), c.accepted) << c.host;
  // Before its ports are bound, the service has no origin on loopback.
  EXPECT_FALSE(hosts.accepts_origin("http://127.0.0.1:47810"));
  EXPECT_TRUE(hosts.accepts_origin("http://radio.example.org/"));
}

} // namespace
} // namespace station
