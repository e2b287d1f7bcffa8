// An answer as the HTTP server sends it, and what sends it in turns over a
// non-blocking socket.
#pragma once

#include "http/generated_body.h"
#include "http/push_body.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace station {

class AnswerPromise;

struct HttpAnswer {
  int status = 200;
  // Besides Content-Length and Connection, which the server writes.
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<const std::string> body; // sent from `offset`, `length` bytes
  std::optional<GeneratedBody> generated;  // instead of body
  // Instead of body and generated: bytes that come over time, sent without a
  // Content-Length until the body ends or the connection does.
  std::shared_ptr<PushBody> pushed;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool head_only = false; // HEAD: the headers of the answer, no body
  // Sent after this long: the answer is held back (a slow fault), or, with
  // `later`, it is the answer sent if the promised one has not come by then.
  std::chrono::milliseconds delay{0};
  std::shared_ptr<AnswerPromise> later;

  // A whole body.
  void set_body(std::string bytes);
};

// "OK", "Not Found", ... for the statuses this service sends.
std::string_view status_reason(int status);

// A short text/plain answer with the status and its reason.
HttpAnswer status_answer(int status);

// Sends one answer, head then body, on a connection that is closed after it.
class AnswerWriter {
public:
  // Waiting: a pushed body has no bytes yet; its readable call comes when it has.
  enum class Progress { Blocked, Waiting, Done, Failed };

  void start(HttpAnswer answer);
  // Sends what the socket takes now, at most about `turn` bytes.
  Progress write(int fd, std::size_t turn);
  // Frees what the answer held.
  void clear();
  // Bytes sent so far, head and body.
  std::uint64_t sent() const { return head_sent_ + body_sent_; }

private:
  std::string_view next_bytes(bool &failed, bool &waiting);

  HttpAnswer answer_;
  std::string head_;
  std::size_t head_sent_ = 0;
  std::uint64_t body_sent_ = 0;
  std::string piece_; // of a generated body
  std::size_t piece_sent_ = 0;
};

} // namespace station
