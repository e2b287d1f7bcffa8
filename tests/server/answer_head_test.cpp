// The head of a fetched answer, line by line as curl hands it over.
#include "net/answer_head.h"

#include <gtest/gtest.h>

#include <vector>

namespace station {
namespace {

using Next = AnswerHead::Next;

struct Read {
  Next next = Next::More;
  AnswerHead head{0, 0};
};

Read read(const std::vector<std::string> &lines, std::size_t max_bytes = 16384,
          std::size_t max_lines = 100) {
  Read r{Next::More, AnswerHead(max_bytes, max_lines)};
  for (const auto &line : lines) {
    r.next = r.head.take(line);
    if (r.next != Next::More)
      break;
  }
  return r;
}

TEST(AnswerHead, StatusRedirectsAndRefusals) {
  struct Case {
    const char *name;
    std::vector<std::string> lines;
    Next next;
    int status;
    std::string location;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"ok", {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "\r\n"}, Next::Body, 200, "", ""},
      {"interim first", {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"},
       Next::Body, 200, "", ""},
      {"redirect", {"HTTP/1.1 301 Moved\r\n", "LOCATION:  /next \r\n", "\r\n"}, Next::Follow, 301,
       "/next", ""},
      {"redirect, bare line ends", {"HTTP/1.0 307 X\n", "Location: b\n", "\n"}, Next::Follow, 307,
       "b", ""},
      {"redirect without a Location", {"HTTP/1.1 302 Found\r\n", "\r\n"}, Next::Refuse, 302, "",
       "HTTP status 302"},
      {"Location of an interim answer is dropped",
       {"HTTP/1.1 103 Early\r\n", "Location: /early\r\n", "\r\n", "HTTP/1.1 302 Found\r\n", "\r\n"},
       Next::Refuse, 302, "", "HTTP status 302"},
      {"not found", {"HTTP/1.1 404 Not Found\r\n", "\r\n"}, Next::Refuse, 404, "", "HTTP status 404"},
      {"Location on a 200 is no redirect", {"HTTP/1.1 200 OK\r\n", "Location: /x\r\n", "\r\n"},
       Next::Body, 200, "/x", ""},
      {"no status line", {"Server: x\r\n", "\r\n"}, Next::Refuse, 0, "", "no HTTP answer"},
      {"status of four digits", {"HTTP/1.1 2000 OK\r\n", "\r\n"}, Next::Refuse, 0, "",
       "no HTTP answer"},
      {"lines over the bound",
       std::vector<std::string>(101, "X: y\r\n"), Next::Refuse, 0, "",
       "answer head of more than 100 lines"},
      {"bytes over the bound",
       {"HTTP/1.1 200 OK\r\n", "X: " + std::string(16384, 'a') + "\r\n"}, Next::Refuse, 200, "",
       "answer head larger than 16384 bytes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = read(c.lines);
    EXPECT_EQ(r.next, c.next);
    EXPECT_EQ(r.head.status(), c.status);
    EXPECT_EQ(r.head.location(), c.location);
    EXPECT_EQ(r.head.refusal(), c.refusal);
  }
}

TEST(AnswerHead, BoundsCountEveryByteAndLineUpToTheLimit) {
  const std::string status = "HTTP/1.1 200 OK\r\n";
  const std::string filler = "X: " + std::string(100 - status.size() - 2 - 5, 'a') + "\r\n";
  // Exactly 100 bytes with the blank line: at the bound, still read.
  EXPECT_EQ(read({status, filler, "\r\n"}, 100).next, Next::Body);
  EXPECT_EQ(read({status, filler + "b", "\r\n"}, 100).next, Next::Refuse);
  EXPECT_EQ(read({status, "A: 1\r\n", "\r\n"}, 16384, 3).next, Next::Body);
  EXPECT_EQ(read({status, "A: 1\r\n", "B: 2\r\n", "\r\n"}, 16384, 3).next, Next::Refuse);
  // Trailers after a chunked body count too.
  auto r = read({status, "\r\n"}, 100);
  EXPECT_EQ(r.head.take("T: " + std::string(50, 't') + "\r\n"), Next::More);
  EXPECT_EQ(r.head.take("T: " + std::string(50, 't') + "\r\n"), Next::Refuse);
}

TEST(AnswerHead, ContentTypeIsKeptPrintable) {
  const auto r = read({"HTTP/1.1 200 OK\r\n", "Content-Type: text/xml\x1b[2J; a=\xE9\r\n", "\r\n"});
  EXPECT_EQ(r.head.content_type(), "text/xml%1B[2J; a=%E9");
}

} // namespace
} // namespace station
