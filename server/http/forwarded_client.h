// Who sent a request that came through a reverse proxy of the service's own.
//
// Behind a proxy every request's peer is the proxy, so the limits that count per client
// would hold for all visitors together. A proxy named to the service (--proxy) says who
// its visitor is in a header it sets; every other peer is its own client, and whatever
// such a peer sends in those headers is ignored, or a visitor could choose their client.
//
// The headers, read strictly (anything else, and the peer is the client):
// - X-Forwarded-For: a list of addresses, of which only the last counts, the one the
//   proxy wrote; earlier entries are what the visitor claimed and are never looked at.
//   The last is an IPv4 address ("192.0.2.7", or with a port "192.0.2.7:4711") or an
//   IPv6 one ("2001:db8::7", "[2001:db8::7]" or "[2001:db8::7]:4711").
// - Forwarded: the for= of its last element, an IPv4 address or a bracketed IPv6 one,
//   either with an optional port ("for=192.0.2.7", for="[2001:db8::7]:4711").
// Each header at most once and at most kMaxForwardedLength bytes long. Neither header
// wins over the other: only one of them may be the proxy's, and the service cannot tell
// which, so when both come they must name the same address.
#pragma once

#include "http/http_request.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// An IPv4 or IPv6 address, an IPv4 address in its IPv4-mapped IPv6 form.
using InetAddress = std::array<unsigned char, 16>;

inline constexpr std::size_t kMaxForwardedLength = 512;

// "192.0.2.7", "2001:db8::7", "::ffff:192.0.2.7"; nothing for anything else (a name,
// brackets, a port, a zone).
std::optional<InetAddress> parse_inet_address(std::string_view text);

// The address as text: dotted for IPv4 (an IPv4-mapped address too), otherwise IPv6's
// shortest form in lower case. Each address has one text, so one client one name.
std::string inet_address_text(const InetAddress &address);

// The address of the visitor that `request` comes from: the address the proxy gave when
// its peer (request.client) is one of `proxies`, otherwise the peer's own.
std::string forwarded_client(const HttpRequest &request, const std::vector<InetAddress> &proxies);

} // namespace station
