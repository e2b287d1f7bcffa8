// What kind of place an IP address leads to: the open internet, the home network, this
// machine. The fetcher's address policy is decided on it, for the address a connection
// actually goes to.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace station {

enum class AddressClass {
  Public,
  Private,     // 10/8, 172.16/12, 192.168/16, 100.64/10, fc00::/7, fec0::/10
  LinkLocal,   // 169.254/16, fe80::/10
  Loopback,    // 127/8, ::1
  Multicast,   // 224/4, ff00::/8
  Unspecified, // 0/8, ::
  Broadcast,   // 255.255.255.255
  Reserved,    // the rest of 240/4; IPv6 with an IPv4 address inside that is not public
};

// An IPv4 or IPv6 address, IPv4 held in its IPv6-mapped form (::ffff:a.b.c.d), so that
// the two spellings of one IPv4 address are equal.
struct IpAddress {
  std::array<std::uint8_t, 16> bytes{};
  bool ipv4 = false; // reached as an IPv4 address (AF_INET); written "a.b.c.d"

  bool same_place(const IpAddress &other) const { return bytes == other.bytes; }
};

struct IpEndpoint {
  IpAddress address;
  int port = 0;
};

// "a.b.c.d" or an IPv6 address (without brackets); nullopt for anything else.
std::optional<IpAddress> parse_ip_literal(std::string_view text);
// The address and port of an AF_INET or AF_INET6 socket address.
std::optional<IpEndpoint> endpoint_of(const sockaddr *address, std::size_t length);

AddressClass classify(const IpAddress &address);

// "127.0.0.1:47801", "[::1]:80".
std::string endpoint_text(const IpEndpoint &endpoint);

} // namespace station
