#include "net/fetch_address.h"

namespace station {

std::optional<FeedUrl> parse_feed_url(std::string_view url) {
  if (url.empty() || url.size() > kMaxFeedUrl)
    return std::nullopt;
  for (const char c : url)
    if (c <= ' ' || c > '~')
      return std::nullopt;
  return parse_web_address(url);
}

} // namespace station
