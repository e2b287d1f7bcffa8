#include "net/address_class.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace station {

namespace {

constexpr std::array<std::uint8_t, 12> kMappedPrefix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

IpAddress from_ipv4(const std::uint8_t *octets) {
  IpAddress address;
  std::memcpy(address.bytes.data(), kMappedPrefix.data(), kMappedPrefix.size());
  std::memcpy(address.bytes.data() + 12, octets, 4);
  address.ipv4 = true;
  return address;
}

IpAddress from_ipv6(const std::uint8_t *bytes) {
  IpAddress address;
  std::memcpy(address.bytes.data(), bytes, 16);
  return address;
}

bool prefix_is(const std::array<std::uint8_t, 16> &bytes, std::initializer_list<std::uint8_t> prefix) {
  std::size_t i = 0;
  for (const auto byte : prefix)
    if (bytes[i++] != byte)
      return false;
  return true;
}

AddressClass classify_ipv4(std::uint32_t a) {
  const auto in = [a](std::uint32_t network, int bits) {
    const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
    return (a & mask) == network;
  };
  if (a == 0xFFFFFFFFu)
    return AddressClass::Broadcast;
  if (in(0x00000000u, 8))
    return AddressClass::Unspecified;
  if (in(0x7F000000u, 8))
    return AddressClass::Loopback;
  if (in(0xA9FE0000u, 16))
    return AddressClass::LinkLocal;
  if (in(0x0A000000u, 8) || in(0xAC100000u, 12) || in(0xC0A80000u, 16) || in(0x64400000u, 10))
    return AddressClass::Private;
  if (in(0xE0000000u, 4))
    return AddressClass::Multicast;
  if (in(0xF0000000u, 4))
    return AddressClass::Reserved;
  return AddressClass::Public;
}

std::uint32_t ipv4_at(const std::array<std::uint8_t, 16> &bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// An IPv6 address that carries an IPv4 one to a translator leads where that one does,
// as far as the policy is concerned.
AddressClass embedded(std::uint32_t ipv4) {
  const auto inner = classify_ipv4(ipv4);
  return inner == AddressClass::Public ? AddressClass::Public : AddressClass::Reserved;
}

} // namespace

std::optional<IpAddress> parse_ip_literal(std::string_view text) {
  // inet_pton reads up to the first zero byte: "1.2.3.4\0junk" is not an address.
  if (text.empty() || text.size() > INET6_ADDRSTRLEN || text.find('\0') != text.npos)
    return std::nullopt;
  const std::string copy(text);
  std::uint8_t bytes[16];
  if (inet_pton(AF_INET, copy.c_str(), bytes) == 1)
    return from_ipv4(bytes);
  if (inet_pton(AF_INET6, copy.c_str(), bytes) == 1)
    return from_ipv6(bytes);
  return std::nullopt;
}

std::optional<IpEndpoint> endpoint_of(const sockaddr *address, std::size_t length) {
  if (!address)
    return std::nullopt;
  if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    sockaddr_in in;
    std::memcpy(&in, address, sizeof in);
    return IpEndpoint{from_ipv4(reinterpret_cast<const std::uint8_t *>(&in.sin_addr)),
                      ntohs(in.sin_port)};
  }
  if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    sockaddr_in6 in6;
    std::memcpy(&in6, address, sizeof in6);
    return IpEndpoint{from_ipv6(in6.sin6_addr.s6_addr), ntohs(in6.sin6_port)};
  }
  return std::nullopt;
}

AddressClass classify(const IpAddress &address) {
  const auto &b = address.bytes;
  if (prefix_is(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}))
    return classify_ipv4(ipv4_at(b, 12));
  if (prefix_is(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) {
    const auto low = ipv4_at(b, 12);
    if (low == 0)
      return AddressClass::Unspecified;
    if (low == 1)
      return AddressClass::Loopback;
    return embedded(low); // the old IPv4-compatible form
  }
  if (prefix_is(b, {0x00, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0})) // NAT64
    return embedded(ipv4_at(b, 12));
  if (prefix_is(b, {0x20, 0x02})) // 6to4
    return embedded(ipv4_at(b, 2));
  if (b[0] == 0xFF)
    return AddressClass::Multicast;
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80)
    return AddressClass::LinkLocal;
  if ((b[0] & 0xFE) == 0xFC || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0))
    return AddressClass::Private;
  return AddressClass::Public;
}

std::string endpoint_text(const IpEndpoint &endpoint) {
  char text[INET6_ADDRSTRLEN] = "";
  const auto &b = endpoint.address.bytes;
  if (endpoint.address.ipv4) {
    inet_ntop(AF_INET, b.data() + 12, text, sizeof text);
    return std::string(text) + ":" + std::to_string(endpoint.port);
  }
  inet_ntop(AF_INET6, b.data(), text, sizeof text);
  return "[" + std::string(text) + "]:" + std::to_string(endpoint.port);
}

} // namespace station
