#include "pages/client_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace station {

std::string client_of(std::string_view peer) {
  const std::string text(peer);
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127 ? "loopback" : text;
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127))
      return "loopback";
  }
  return text;
}

} // namespace station
