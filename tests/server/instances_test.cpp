// The service as several instances: one that serves some of the mirrors only, and three
// instances over one PostgreSQL database (the one SINTONIA_TEST_PG names; each test makes a
// database of its own there) that see each other's clicks and imports.
#include "service_process.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace station {
namespace {

using test::ServiceProcess;

const std::string kAccess = "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0";

httplib::Result get(int port, const std::string &target) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(10, 0);
  return client.Get(target.c_str());
}

// Whether another program could bind the port now (without SO_REUSEADDR).
bool port_free(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  const bool bound = bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  close(s);
  return bound;
}

// Ten ports free a moment ago, as the system chose them.
std::array<int, 10> free_ports() {
  std::array<int, 10> ports{};
  std::array<int, 10> sockets{};
  for (std::size_t i = 0; i < ports.size(); ++i) {
    sockets[i] = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bind(sockets[i], reinterpret_cast<const sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(sockets[i], reinterpret_cast<sockaddr *>(&address), &size);
    ports[i] = ntohs(address.sin_port);
  }
  for (const int s : sockets)
    close(s);
  return ports;
}

std::string joined(const std::array<int, 10> &ports, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < from + count; ++i)
    text += (i == from ? "" : ",") + std::to_string(ports[i]);
  return text;
}

TEST(Instances, AnInstanceBindsAndAnnouncesOnlyItsMirrors) {
  const auto ports = free_ports();
  ServiceProcess service;
  std::string error;
  ASSERT_TRUE(service.start({"--mirror-ports", joined(ports, 0, 6), "--site-ports",
                             joined(ports, 6, 4), "--mirror", "5", "--mirror", "2", "--control"},
                            error))
      << error;
  const std::string p2 = std::to_string(ports[1]), p5 = std::to_string(ports[4]);
  EXPECT_EQ(test::read_file(service.ready_file()),
            "\r\n127.0.0.1:" + p2 + "\r\n\r\n\r\n127.0.0.1:" + p5 + "\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(service.standard_output(), "ready mirrors=," + p2 + ",,," + p5 + ", sites=,,,\n");
  for (const int served : {ports[1], ports[4]}) {
    const auto access = get(served, kAccess);
    ASSERT_TRUE(access) << served;
    EXPECT_EQ(access->status, 200);
    const auto listed = get(served, "/_control/ports");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->body, "\n127.0.0.1:" + p2 + "\n\n\n127.0.0.1:" + p5 + "\n\n\n\n\n\n");
    // A port of another instance cannot be switched here.
    const auto fault = get(served, "/_control/fault?mirror=1&mode=refuse");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->status, 500);
    EXPECT_EQ(fault->body, "mirror1 is not served by this instance\n");
  }
  for (const std::size_t other : {0u, 2u, 3u, 5u, 6u, 7u, 8u, 9u})
    EXPECT_TRUE(port_free(ports[other])) << "port " << other + 1 << " is bound";
  EXPECT_EQ(service.stop(), 0);
}

} // namespace
} // namespace station
