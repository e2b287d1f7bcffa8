// The head of an answer to a fetch, read line by line as curl hands it over (the status
// line, each header, the blank line that ends it; once more for each interim 1xx
// answer), within bounds of bytes and lines. No network here: the fetcher feeds it, and
// so can a test or a fuzzer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace station {

class AnswerHead {
public:
  enum class Next {
    More,   // keep reading the head
    Body,   // a 200 answer: its body follows
    Follow, // a redirect with a Location: follow it, the body is of no use
    Refuse, // refusal() says why
  };

  AnswerHead(std::size_t max_bytes, std::size_t max_lines)
      : max_bytes_(max_bytes), max_lines_(max_lines) {}

  // One line, with its line end. After Body, Follow or Refuse, only trailers may follow.
  Next take(std::string_view line);

  int status() const { return status_; }          // of the latest status line, 0 before
  bool complete() const { return complete_; }     // the final answer's head has ended
  const std::string &location() const { return location_; }         // as sent
  const std::string &content_type() const { return content_type_; } // printable ASCII
  const std::string &refusal() const { return refusal_; }           // printable ASCII

private:
  std::size_t max_bytes_;
  std::size_t max_lines_;
  std::size_t bytes_ = 0;
  std::size_t lines_ = 0;
  int status_ = 0;
  bool complete_ = false;
  std::string location_;
  std::string content_type_;
  std::string refusal_;
};

bool redirect_status(int status);

} // namespace station
