// The address classes and the policy the fetcher decides each connection on.
#include "net/address_class.h"
#include "net/address_policy.h"

#include <gtest/gtest.h>

namespace station {
namespace {

TEST(AddressClass, OfEachKindOfAddress) {
  struct Case {
    const char *address;
    AddressClass kind;
  };
  const Case cases[] = {
      {"8.8.8.8", AddressClass::Public},
      {"172.32.0.1", AddressClass::Public},
      {"100.128.0.1", AddressClass::Public},
      {"10.1.2.3", AddressClass::Private},
      {"172.16.0.1", AddressClass::Private},
      {"172.31.255.255", AddressClass::Private},
      {"192.168.1.1", AddressClass::Private},
      {"100.64.0.1", AddressClass::Private},
      {"127.0.0.1", AddressClass::Loopback},
      {"127.255.255.254", AddressClass::Loopback},
      {"169.254.169.254", AddressClass::LinkLocal},
      {"224.0.0.1", AddressClass::Multicast},
      {"239.255.255.250", AddressClass::Multicast},
      {"0.0.0.0", AddressClass::Unspecified},
      {"0.1.2.3", AddressClass::Unspecified},
      {"255.255.255.255", AddressClass::Broadcast},
      {"240.0.0.1", AddressClass::Reserved},
      {"2a00:1450:4001::1", AddressClass::Public},
      {"::", AddressClass::Unspecified},
      {"::1", AddressClass::Loopback},
      {"fe80::1", AddressClass::LinkLocal},
      {"febf::1", AddressClass::LinkLocal},
      {"fc00::1", AddressClass::Private},
      {"fd12:3456::1", AddressClass::Private},
      {"fec0::1", AddressClass::Private},
      {"ff02::1", AddressClass::Multicast},
      // IPv4 inside IPv6: mapped, compatible, NAT64, 6to4.
      {"::ffff:127.0.0.1", AddressClass::Loopback},
      {"::ffff:10.0.0.1", AddressClass::Private},
      {"::ffff:169.254.1.1", AddressClass::LinkLocal},
      {"::ffff:0.0.0.0", AddressClass::Unspecified},
      {"::ffff:224.0.0.1", AddressClass::Multicast},
      {"::ffff:8.8.8.8", AddressClass::Public},
      {"::127.0.0.1", AddressClass::Reserved},
      {"64:ff9b::127.0.0.1", AddressClass::Reserved},
      {"64:ff9b::8.8.8.8", AddressClass::Public},
      {"2002:c0a8:0101::1", AddressClass::Reserved},
      {"2002:0808:0808::1", AddressClass::Public},
  };
  for (const auto &c : cases) {
    const auto address = parse_ip_literal(c.address);
    ASSERT_TRUE(address) << c.address;
    EXPECT_EQ(classify(*address), c.kind) << c.address;
  }
  using namespace std::string_view_literals;
  for (const std::string_view bad : {""sv, "localhost"sv, "1.2.3"sv, "1.2.3.4.5"sv, "[::1]"sv,
                                     "::ffff:1.2.3.256"sv, "1.2.3.4\0.5"sv, "::1\0"sv})
    EXPECT_FALSE(parse_ip_literal(bad)) << bad;
}

TEST(AddressClass, EndpointText) {
  EXPECT_EQ(endpoint_text({*parse_ip_literal("127.0.0.1"), 47801}), "127.0.0.1:47801");
  EXPECT_EQ(endpoint_text({*parse_ip_literal("::1"), 80}), "[::1]:80");
  EXPECT_EQ(endpoint_text({*parse_ip_literal("::ffff:127.0.0.1"), 80}), "[::ffff:127.0.0.1]:80");
}

TEST(AddressPolicy, HostPortEntries) {
  struct Case {
    const char *text;
    const char *host; // nullptr: refused
    int port;
  };
  const Case cases[] = {
      {"127.0.0.1:8080", "127.0.0.1", 8080},
      {"[::1]:443", "::1", 443},
      {"feeds.example:80", "feeds.example", 80},
      {"localhost:65535", "localhost", 65535},
      {"host", nullptr, 0},
      {"host:", nullptr, 0},
      {"host:0", nullptr, 0},
      {"host:65536", nullptr, 0},
      {"host:+80", nullptr, 0},
      {":80", nullptr, 0},
      {"::1:80", nullptr, 0},
      {"[::1]", nullptr, 0},
      {"[127.0.0.1]:80", nullptr, 0},
      {"[::1]x:80", nullptr, 0},
      {"a b:80", nullptr, 0},
      {"user@host:80", nullptr, 0},
  };
  for (const auto &c : cases) {
    const auto parsed = parse_host_port(c.text);
    ASSERT_EQ(parsed.has_value(), c.host != nullptr) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->host, c.host);
      EXPECT_EQ(parsed->port, c.port);
    }
  }
}

TEST(AddressPolicy, DecidesOnTheAddressAndItsReach) {
  const auto at = [](const char *address, int port) {
    return IpEndpoint{*parse_ip_literal(address), port};
  };
  const ConnectPolicy policy({at("127.0.0.1", 9000), at("10.0.0.5", 8000), at("127.0.0.1", 47801),
                              at("0.0.0.0", 47802)},
                             {47801, 47802});
  struct Case {
    IpEndpoint to;
    Reach reach;
    const char *error; // "" when allowed
  };
  const Case cases[] = {
      {at("8.8.8.8", 80), Reach::Public, ""},
      {at("2a00:1450:4001::1", 443), Reach::Public, ""},
      {at("192.168.1.10", 8000), Reach::Public, "address not allowed: 192.168.1.10:8000 (private)"},
      {at("192.168.1.10", 8000), Reach::HomeNetwork, ""},
      {at("fd00::5", 8000), Reach::HomeNetwork, ""},
      {at("169.254.169.254", 80), Reach::Public, "address not allowed: 169.254.169.254:80 (link-local)"},
      {at("169.254.1.1", 80), Reach::HomeNetwork, ""},
      {at("127.0.0.1", 8000), Reach::HomeNetwork, "address not allowed: 127.0.0.1:8000 (loopback)"},
      {at("::1", 8000), Reach::HomeNetwork, "address not allowed: [::1]:8000 (loopback)"},
      {at("::ffff:127.0.0.1", 8000), Reach::Public,
       "address not allowed: [::ffff:127.0.0.1]:8000 (loopback)"},
      {at("0.0.0.0", 80), Reach::HomeNetwork, "address not allowed: 0.0.0.0:80 (unspecified)"},
      {at("224.0.0.1", 80), Reach::HomeNetwork, "address not allowed: 224.0.0.1:80 (multicast)"},
      {at("255.255.255.255", 80), Reach::HomeNetwork,
       "address not allowed: 255.255.255.255:80 (broadcast)"},
      // Named with --allow-fetch: allowed whatever their class, on their port only.
      {at("127.0.0.1", 9000), Reach::Public, ""},
      {at("::ffff:127.0.0.1", 9000), Reach::Public, ""},
      {at("127.0.0.1", 9001), Reach::Public, "address not allowed: 127.0.0.1:9001 (loopback)"},
      {at("10.0.0.5", 8000), Reach::Public, ""},
      // The service's own ports: never, even when named.
      {at("127.0.0.1", 47801), Reach::Public,
       "address not allowed: 127.0.0.1:47801 (a port of this service)"},
      {at("127.0.0.2", 47801), Reach::HomeNetwork,
       "address not allowed: 127.0.0.2:47801 (a port of this service)"},
      {at("0.0.0.0", 47802), Reach::Public,
       "address not allowed: 0.0.0.0:47802 (a port of this service)"},
      {at("8.8.8.8", 47801), Reach::Public, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(policy.check(c.to, c.reach), c.error) << endpoint_text(c.to);
}

TEST(AddressPolicy, AllowedEntriesAreResolvedOnce) {
  std::vector<std::string> unresolved;
  ConnectPolicy policy(AddressPolicy{{"localhost:9000", "[::1]:9001", "bad entry", "host:0"}, {}},
                       &unresolved);
  EXPECT_EQ(unresolved, (std::vector<std::string>{"bad entry", "host:0"}));
  EXPECT_EQ(policy.check({*parse_ip_literal("127.0.0.1"), 9000}, Reach::Public), "");
  EXPECT_EQ(policy.check({*parse_ip_literal("::1"), 9001}, Reach::Public), "");
  EXPECT_NE(policy.check({*parse_ip_literal("127.0.0.1"), 9001}, Reach::Public), "");
  policy.set_own_ports({9000});
  EXPECT_NE(policy.check({*parse_ip_literal("127.0.0.1"), 9000}, Reach::Public), "");
}

} // namespace
} // namespace station
