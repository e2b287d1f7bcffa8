#include "import/name_lookup.h"

#include "text/web_address.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

namespace station {

std::vector<std::string> names_behind(const std::string &host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host.c_str(), "443", &hints, &found) != 0)
    return {};
  std::vector<std::string> names;
  for (const addrinfo *a = found; a; a = a->ai_next) {
    char name[NI_MAXHOST] = {};
    if (getnameinfo(a->ai_addr, a->ai_addrlen, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0)
      continue;
    std::string text(name);
    // Only a name that reads as the host of an address is a server to try.
    const auto address = parse_web_address("https://" + text);
    if (!address || address->host != text || address->port_given)
      continue;
    if (std::find(names.begin(), names.end(), text) == names.end())
      names.push_back(std::move(text));
  }
  freeaddrinfo(found);
  return names;
}

} // namespace station
