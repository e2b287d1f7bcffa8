// Who a client is, for the limits that count per client (click_gate.h,
// newsletter_gate.h). The service listens on loopback, where any local
// program may connect from any address of 127.0.0.0/8 (or ::1) it likes:
// counted by address, one program would be a hundred clients. So every
// loopback peer is the same client, this machine. Behind a reverse proxy named with
// --proxy, the address given here is the visitor the proxy names (forwarded_client.h).
#pragma once

#include <string>
#include <string_view>

namespace station {

// The client a peer address ("127.0.0.1", "::1", "192.0.2.7") counts as:
// "loopback" for every loopback address, the address itself otherwise.
std::string client_of(std::string_view peer);

} // namespace station
