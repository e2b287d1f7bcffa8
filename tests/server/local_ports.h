// Ports on this machine's loopback address, as a test sees them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace station::test {

// Whether another program could bind the port on 127.0.0.1 now (without SO_REUSEADDR).
inline bool port_free(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0)
    return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  const bool bound = bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  close(s);
  return bound;
}

} // namespace station::test
