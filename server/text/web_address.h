// The one reader of web addresses ("http(s)://host[:port][/path][?query][#fragment]") in
// the service: the feeds and playlists it fetches, the links of headlines, the Origin and
// Referer headers it checks, the playlists it resolves. Every caller reads the same
// scheme, host and port from the same text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace station {

struct WebAddress {
  bool tls = false;   // https
  std::string host;   // as written; an IPv6 address without its brackets
  int port = 0;       // as written, or the scheme's own (80, 443)
  bool port_given = false;
  std::string target; // the path and query, at least "/"; the fragment is dropped

  // The host as it is written in an address: an IPv6 address in brackets.
  std::string host_text() const;
  // The path of `target`, without the query.
  std::string_view path() const;
};

inline constexpr std::size_t kMaxHostChars = 253;

// nullopt unless the text starts with "http://" or "https://" (in any case), followed by
// a host and an optional port, then nothing or '/', '?' or '#'. The host is a name of
// dot-separated labels of 1..63 letters, digits and hyphens (one dot may end it), at most
// 253 characters, or an IPv6 address in brackets; the port 1..65535 in at most five
// digits. A user name or password ('@') is refused. The path, query and fragment are
// taken as they are: a caller that sends or shows them checks their bytes.
std::optional<WebAddress> parse_web_address(std::string_view text);

} // namespace station
