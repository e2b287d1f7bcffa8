#include "net/address_policy.h"

#include "text/numbers.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace station {

namespace {

const char *class_name(AddressClass kind) {
  switch (kind) {
  case AddressClass::Public:
    return "public";
  case AddressClass::Private:
    return "private";
  case AddressClass::LinkLocal:
    return "link-local";
  case AddressClass::Loopback:
    return "loopback";
  case AddressClass::Multicast:
    return "multicast";
  case AddressClass::Unspecified:
    return "unspecified";
  case AddressClass::Broadcast:
    return "broadcast";
  case AddressClass::Reserved:
    return "reserved";
  }
  return "?";
}

bool reach_allows(Reach reach, AddressClass kind) {
  if (kind == AddressClass::Public)
    return true;
  return reach == Reach::HomeNetwork &&
         (kind == AddressClass::Private || kind == AddressClass::LinkLocal);
}

// Addresses that lead to this machine, where the service itself listens.
bool leads_here(AddressClass kind) {
  return kind == AddressClass::Loopback || kind == AddressClass::Unspecified;
}

std::vector<IpAddress> resolve(const std::string &host) {
  if (const auto literal = parse_ip_literal(host))
    return {*literal};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0)
    return {};
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  std::vector<IpAddress> addresses;
  for (const addrinfo *at = found; at; at = at->ai_next)
    if (const auto endpoint = endpoint_of(at->ai_addr, at->ai_addrlen))
      addresses.push_back(endpoint->address);
  return addresses;
}

} // namespace

std::optional<HostPort> parse_host_port(std::string_view text) {
  std::string_view host;
  std::string_view port;
  if (text.starts_with('[')) {
    const auto close = text.find("]:");
    if (close == std::string_view::npos)
      return std::nullopt;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
    const auto address = parse_ip_literal(host);
    if (!address || address->ipv4)
      return std::nullopt;
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
      return std::nullopt;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.empty() || host.size() > 253)
      return std::nullopt;
    for (const char c : host)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.'))
        return std::nullopt;
  }
  const auto number = parse_decimal(port, 1, 65535);
  if (!number)
    return std::nullopt;
  return HostPort{std::string(host), static_cast<int>(*number)};
}

ConnectPolicy::ConnectPolicy(const AddressPolicy &policy, std::vector<std::string> *unresolved)
    : own_ports_(policy.own_ports) {
  for (const auto &entry : policy.allowed) {
    const auto parsed = parse_host_port(entry);
    const auto addresses = parsed ? resolve(parsed->host) : std::vector<IpAddress>{};
    if (addresses.empty() && unresolved)
      unresolved->push_back(entry);
    for (const auto &address : addresses)
      allowed_.push_back({address, parsed->port});
  }
}

ConnectPolicy::ConnectPolicy(std::vector<IpEndpoint> allowed, std::vector<int> own_ports)
    : allowed_(std::move(allowed)), own_ports_(std::move(own_ports)) {}

std::string ConnectPolicy::check(const IpEndpoint &to, Reach reach) const {
  const auto kind = classify(to.address);
  const auto refused = [&](const std::string &why) {
    return "address not allowed: " + endpoint_text(to) + " (" + why + ")";
  };
  if (leads_here(kind) && std::ranges::find(own_ports_, to.port) != own_ports_.end())
    return refused("a port of this service");
  const bool named = std::ranges::any_of(allowed_, [&](const IpEndpoint &entry) {
    return entry.port == to.port && entry.address.same_place(to.address);
  });
  if (named || reach_allows(reach, kind))
    return {};
  return refused(class_name(kind));
}

} // namespace station
