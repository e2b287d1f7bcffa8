// The download of one document (a news feed, a playlist) over http or https:
// time-outs, a size limit, a few redirects at most, and a way for another
// thread to cut it short.
#pragma once

#include "net/fetcher.h"
#include "text/web_address.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class ClientImpl;
} // namespace httplib

namespace station {

inline constexpr std::size_t kMaxFeedUrl = 2048;

// An address "http(s)://host[:port][/path][?query]" in printable ASCII.
using FeedUrl = WebAddress;

// The address as parse_web_address reads it, when it has 1..kMaxFeedUrl bytes,
// each printable ASCII; otherwise nullopt.
std::optional<FeedUrl> parse_feed_url(std::string_view url);

// Cuts the download in progress short, and every later one, from any thread.
class FetchCancel {
public:
  void cancel();
  bool cancelled() const;

private:
  friend class ActiveFetch;
  mutable std::mutex mutex_;
  bool cancelled_ = false;
  httplib::ClientImpl *client_ = nullptr;
};

// GET of `url`: success only for a 200 answer of at most max_bytes after at
// most max_redirects redirects (never from https to http).
FetchResult fetch_feed(std::string_view url, const FetchLimits &limits, FetchCancel &cancel);

} // namespace station
