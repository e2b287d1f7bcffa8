// The host names this service answers to, and the origins it takes forms
// and control requests from. The service listens on loopback, so any web
// page the user opens can send it requests; a page of another site that has
// its own name point at 127.0.0.1 (DNS rebinding) sends that name in the Host
// header, and is refused. Host names accepted, with or without a port:
//   127.0.0.1 and localhost,
//   names under .localhost and .test, which no public DNS server may give
//   out (RFC 6761), so that only this machine's own settings or proxies can
//   make them reach the service,
//   and the names given to the service (--host-name), for address files
//   that name the mirrors otherwise.
// Origins are stricter: other programs on this machine serve pages from
// 127.0.0.1 and .test names too, on ports of their own. Only the service's
// own pages are its origins: http on 127.0.0.1 or localhost at one of its
// own ports, and the names given to it (on any port, as a proxy may serve
// them).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station {

class HostNames {
public:
  explicit HostNames(std::vector<std::string> extra = {});

  // A Host header's value, "name" or "name:port".
  bool accepts(std::string_view host) const;
  // An Origin or Referer header's value ("http://name:port/..."): true when
  // it names a page of this service; "null" and other schemes do not.
  bool accepts_origin(std::string_view origin) const;

  // The ports the service listens on, once they are bound; until then no
  // address on loopback is one of its origins. Not thread-safe: called
  // before the first request is answered.
  void set_own_ports(std::vector<int> ports);

private:
  std::vector<std::string> extra_; // lower case
  std::vector<int> own_ports_;
};

} // namespace station
