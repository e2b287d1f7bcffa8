// Addresses the service may fetch from: http or https, printable ASCII, of
// bounded length.
#pragma once

#include "text/web_address.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace station {

inline constexpr std::size_t kMaxFeedUrl = 2048;

// An address "http(s)://host[:port][/path][?query]" in printable ASCII.
using FeedUrl = WebAddress;

// The address as parse_web_address reads it, when it has 1..kMaxFeedUrl bytes,
// each printable ASCII; otherwise nullopt.
std::optional<FeedUrl> parse_feed_url(std::string_view url);

} // namespace station
