// What a page handler answers, before it is written to the connection.
#pragma once

#include "http/generated_body.h"
#include "http/push_body.h"

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace station {

struct Reply;

// A page that waits on work elsewhere (a playlist being read), answered when
// that ends. The reply it belongs to is sent instead if the finished page has
// not come within `wait`.
struct LaterReply {
  // Called once, by the service, with where the finished page goes; that may
  // be called from any thread.
  std::function<void(std::function<void(Reply)>)> start;
  std::chrono::milliseconds wait{0};
};

inline constexpr std::string_view kHtmlType = "text/html; charset=windows-1252";

struct Reply {
  int status = 200;
  std::string content_type{kHtmlType};
  // Pages the client saves from its cache (the catalogue) say how long they
  // may be kept; the others are revalidated, so a fault switch shows at once.
  std::string cache_control = "no-cache";
  std::string body; // the bytes as sent
  // Instead of `body` when set: bytes kept by the page (the catalogue), sent
  // without a copy.
  std::shared_ptr<const std::string> shared_body;
  std::string note; // for the request log: the fault that shaped the answer
  // Pages go out byte for byte, never compressed. Plain answers (the control
  // pages) may be compressed, and are also written in full when the port
  // closes its listener while answering, which exact pages are not.
  bool plain = false;
  // Sent instead of `body` when set.
  std::optional<GeneratedBody> generated;
  // Bytes that come over time (a relayed stream), instead of `body`.
  std::shared_ptr<PushBody> pushed;
  // A page that comes later; this reply is its stand-in at the deadline.
  std::shared_ptr<LaterReply> later;
};

// Text made safe inside HTML text and attribute values.
std::string html_escape(std::string_view text);

// A complete HTML page in Windows-1252 from UTF-8 title and body markup.
std::string html_document(std::string_view title, std::string_view body_markup,
                          std::string_view style = {});

Reply html_reply(int status, std::string_view title, std::string_view body_markup,
                 std::string_view style = {});

Reply not_found_reply();
Reply bad_request_reply(std::string_view reason);
Reply server_error_reply();

} // namespace station
