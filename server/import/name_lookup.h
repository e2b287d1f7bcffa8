// The names behind a host name: each of its addresses looked up in reverse, as the
// community radio directory asks its clients to find its servers
// (all.api.radio-browser.info gives the addresses of every server; each address's own
// name is the server to talk to, over https with a certificate of that name).
#pragma once

#include <string>
#include <vector>

namespace station {

// Blocking: for a thread of its own. Each name once, in the order of the addresses;
// names that are no plausible host names are left out. Empty when the lookup fails.
std::vector<std::string> names_behind(const std::string &host);

} // namespace station
