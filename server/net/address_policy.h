// Where the service's fetches may connect: the open internet, the home network for
// stations a user imported, and the addresses a test names. Decided on the address a
// connection actually goes to, so a name that resolves somewhere else next time gains
// nothing.
#pragma once

#include "net/address_class.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

// Public: the open internet only. HomeNetwork: private and link-local addresses too,
// never loopback.
enum class Reach { Public, HomeNetwork };

struct AddressPolicy {                // what fetches may connect to
  std::vector<std::string> allowed;   // "--allow-fetch HOST:PORT" entries, as given
  std::vector<int> own_ports;         // the service's ports: never, whatever else says
};

struct HostPort {
  std::string host; // a name, an IPv4 address, or an IPv6 address without its brackets
  int port = 0;
};

// "name:port", "a.b.c.d:port" or "[v6]:port", port 1..65535; nullopt otherwise.
std::optional<HostPort> parse_host_port(std::string_view text);

// The policy with its allowed entries resolved to addresses.
class ConnectPolicy {
public:
  ConnectPolicy() = default;
  // Resolves each allowed entry once (a blocking name lookup); the entries that do not
  // parse or resolve are added to `unresolved`.
  explicit ConnectPolicy(const AddressPolicy &policy, std::vector<std::string> *unresolved = nullptr);
  ConnectPolicy(std::vector<IpEndpoint> allowed, std::vector<int> own_ports);

  void set_own_ports(std::vector<int> ports) { own_ports_ = std::move(ports); }

  // Empty when a connection to `to` is allowed; otherwise the error, as
  // "address not allowed: 127.0.0.1:47801 (loopback)".
  std::string check(const IpEndpoint &to, Reach reach) const;

private:
  std::vector<IpEndpoint> allowed_;
  std::vector<int> own_ports_;
};

} // namespace station
