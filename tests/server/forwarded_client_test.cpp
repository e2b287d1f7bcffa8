// Who a request comes from behind a reverse proxy: the proxy's forwarding headers,
// believed from the proxies named only, and read strictly.
#include "http/forwarded_client.h"
#include "pages/client_address.h"

#include <gtest/gtest.h>

namespace station {
namespace {

constexpr const char *kProxy = "127.0.0.1";
constexpr const char *kOtherProxy = "2001:db8::1:2"; // named, but the service listens on IPv4
constexpr const char *kStranger = "192.0.2.50";

std::vector<InetAddress> proxies() {
  return {*parse_inet_address(kProxy), *parse_inet_address("10.0.0.2"),
          *parse_inet_address(kOtherProxy)};
}

HttpRequest request_from(const std::string &peer,
                         std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest request;
  request.client = peer;
  request.headers = std::move(headers);
  return request;
}

struct Case {
  const char *name;
  std::string peer;
  std::vector<std::pair<std::string, std::string>> headers; // names in lower case
  std::string client;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

const std::string kLongClaims = [] {
  std::string text;
  while (text.size() < kMaxForwardedLength)
    text += "203.0.113.9, ";
  return text + "198.51.100.1";
}();

class ForwardedClient : public ::testing::TestWithParam<Case> {};

TEST_P(ForwardedClient, IsTheProxysWordOrThePeer) {
  const auto &c = GetParam();
  EXPECT_EQ(forwarded_client(request_from(c.peer, c.headers), proxies()), c.client);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ForwardedClient,
    ::testing::Values(
        // Whose word counts.
        Case{"ProxyWithoutHeader", kProxy, {}, kProxy},
        Case{"ProxySaysWho", kProxy, {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
        Case{"SecondProxy", "10.0.0.2", {{"x-forwarded-for", "198.51.100.1"}}, "198.51.100.1"},
        Case{"StrangerIsIgnored", kStranger, {{"x-forwarded-for", "198.51.100.1"}}, kStranger},
        Case{"StrangerForwardedIsIgnored", kStranger, {{"forwarded", "for=198.51.100.1"}},
             kStranger},
        Case{"StrangerOnLoopbackIsIgnored", "127.0.0.2", {{"x-forwarded-for", "198.51.100.1"}},
             "127.0.0.2"},
        Case{"OtherHeadersMeanNothing", kProxy, {{"x-real-ip", "198.51.100.1"}}, kProxy},
        // Only the last entry is the proxy's; what the visitor put before it is not read.
        Case{"SpoofedEarlierEntry", kProxy, {{"x-forwarded-for", "203.0.113.9, 203.0.113.10, 198.51.100.1"}},
             "198.51.100.1"},
        Case{"JunkEarlierEntries", kProxy,
             {{"x-forwarded-for", "localhost,,[::1]:x , 198.51.100.1"}}, "198.51.100.1"},
        Case{"BlanksAroundTheLast", kProxy, {{"x-forwarded-for", "203.0.113.9,\t198.51.100.1 "}},
             "198.51.100.1"},
        Case{"IPv4WithPort", kProxy, {{"x-forwarded-for", "198.51.100.1:4711"}}, "198.51.100.1"},
        // IPv6 forms, each one client whatever way it is written.
        Case{"IPv6", kProxy, {{"x-forwarded-for", "2001:DB8:0:0::7"}}, "2001:db8::7"},
        Case{"IPv6Bracketed", kProxy, {{"x-forwarded-for", "[2001:db8::7]"}}, "2001:db8::7"},
        Case{"IPv6WithPort", kProxy, {{"x-forwarded-for", "[2001:db8::7]:4711"}}, "2001:db8::7"},
        Case{"IPv4Mapped", kProxy, {{"x-forwarded-for", "::ffff:198.51.100.1"}}, "198.51.100.1"},
        Case{"IPv6Loopback", kProxy, {{"x-forwarded-for", "::1"}}, "::1"},
        // Not one address: the peer.
        Case{"Name", kProxy, {{"x-forwarded-for", "visitor.example.net"}}, kProxy},
        Case{"Unknown", kProxy, {{"x-forwarded-for", "unknown"}}, kProxy},
        Case{"Empty", kProxy, {{"x-forwarded-for", ""}}, kProxy},
        Case{"EmptyLastEntry", kProxy, {{"x-forwarded-for", "198.51.100.1, "}}, kProxy},
        Case{"TwoAddressesWithoutComma", kProxy,
             {{"x-forwarded-for", "198.51.100.1 198.51.100.2"}}, kProxy},
        Case{"OctetTooLarge", kProxy, {{"x-forwarded-for", "198.51.100.256"}}, kProxy},
        Case{"ShortIPv4", kProxy, {{"x-forwarded-for", "127.1"}}, kProxy},
        Case{"PortTooLarge", kProxy, {{"x-forwarded-for", "198.51.100.1:65536"}}, kProxy},
        Case{"PortMissing", kProxy, {{"x-forwarded-for", "198.51.100.1:"}}, kProxy},
        Case{"PortNotDecimal", kProxy, {{"x-forwarded-for", "198.51.100.1:http"}}, kProxy},
        Case{"IPv4Bracketed", kProxy, {{"x-forwarded-for", "[198.51.100.1]"}}, kProxy},
        Case{"UnclosedBracket", kProxy, {{"x-forwarded-for", "[2001:db8::7"}}, kProxy},
        Case{"AfterTheBracket", kProxy, {{"x-forwarded-for", "[2001:db8::7]x"}}, kProxy},
        Case{"Zone", kProxy, {{"x-forwarded-for", "fe80::1%eth0"}}, kProxy},
        Case{"ControlBytes", kProxy, {{"x-forwarded-for", std::string("198.51.100.1\0", 13)}},
             kProxy},
        Case{"Overlong", kProxy, {{"x-forwarded-for", kLongClaims}}, kProxy},
        Case{"TwoHeaders", kProxy,
             {{"x-forwarded-for", "198.51.100.1"}, {"x-forwarded-for", "198.51.100.2"}}, kProxy},
        // Forwarded: the for= of the last element.
        Case{"Forwarded", kProxy, {{"forwarded", "for=198.51.100.1"}}, "198.51.100.1"},
        Case{"ForwardedWithMore", kProxy,
             {{"forwarded", "proto=https;For=198.51.100.1;by=127.0.0.1;host=a.test"}},
             "198.51.100.1"},
        Case{"ForwardedQuotedIPv6", kProxy, {{"forwarded", "for=\"[2001:db8:cafe::17]:4711\""}},
             "2001:db8:cafe::17"},
        Case{"ForwardedQuotedIPv4Port", kProxy, {{"forwarded", "for=\"198.51.100.1:4711\""}},
             "198.51.100.1"},
        Case{"ForwardedHiddenPort", kProxy, {{"forwarded", "for=\"198.51.100.1:_a1\""}},
             "198.51.100.1"},
        Case{"ForwardedSpoofedEarlier", kProxy,
             {{"forwarded", "for=\"203.0.113.9;for=1.2.3.4,\", for=198.51.100.1"}}, "198.51.100.1"},
        Case{"ForwardedLastIsTheProxys", kProxy,
             {{"forwarded", "for=198.51.100.1, for=203.0.113.9"}}, "203.0.113.9"},
        Case{"ForwardedEmptyElementsAtTheEnd", kProxy, {{"forwarded", "for=198.51.100.1 , ,"}},
             "198.51.100.1"},
        Case{"ForwardedBareIPv6", kProxy, {{"forwarded", "for=\"2001:db8::7\""}}, kProxy},
        Case{"ForwardedUnquotedIPv6", kProxy, {{"forwarded", "for=[2001:db8::7]"}}, kProxy},
        Case{"ForwardedUnknown", kProxy, {{"forwarded", "for=unknown"}}, kProxy},
        Case{"ForwardedHiddenNode", kProxy, {{"forwarded", "for=_gazonk"}}, kProxy},
        Case{"ForwardedTwoFors", kProxy, {{"forwarded", "for=198.51.100.1;for=203.0.113.9"}},
             kProxy},
        Case{"ForwardedNoFor", kProxy, {{"forwarded", "for=198.51.100.1, proto=https"}}, kProxy},
        Case{"ForwardedUnclosedQuote", kProxy, {{"forwarded", "for=\"198.51.100.1"}}, kProxy},
        Case{"ForwardedNoSeparator", kProxy, {{"forwarded", "for=198.51.100.1 by=a"}}, kProxy},
        Case{"ForwardedNoValue", kProxy, {{"forwarded", "for="}}, kProxy},
        Case{"ForwardedBrokenEarlier", kProxy, {{"forwarded", "for=\"x, for=198.51.100.1"}},
             kProxy},
        Case{"TwoForwarded", kProxy,
             {{"forwarded", "for=198.51.100.1"}, {"forwarded", "for=198.51.100.1"}}, kProxy},
        // Both headers: they must agree.
        Case{"BothAgree", kProxy,
             {{"x-forwarded-for", "198.51.100.1"}, {"forwarded", "for=\"198.51.100.1:80\""}},
             "198.51.100.1"},
        Case{"BothDisagree", kProxy,
             {{"forwarded", "for=203.0.113.9"}, {"x-forwarded-for", "198.51.100.1"}}, kProxy},
        Case{"BothOneBroken", kProxy,
             {{"x-forwarded-for", "198.51.100.1"}, {"forwarded", "for=unknown"}}, kProxy}),
    [](const ::testing::TestParamInfo<Case> &row) { return std::string(row.param.name); });

TEST(ForwardedClientProxies, NoProxyNoForwarding) {
  const auto request = request_from(kProxy, {{"x-forwarded-for", "198.51.100.1"}});
  EXPECT_EQ(forwarded_client(request, {}), kProxy);
}

TEST(ForwardedClientProxies, AProxyIsOneAddressHoweverWritten) {
  const auto request = request_from("127.0.0.1", {{"x-forwarded-for", "198.51.100.1"}});
  EXPECT_EQ(forwarded_client(request, {*parse_inet_address("::ffff:127.0.0.1")}), "198.51.100.1");
  EXPECT_EQ(forwarded_client(request, {*parse_inet_address("::1")}), "127.0.0.1");
  for (const char *bad : {"localhost", "[::1]", "127.0.0.1:80", "127.1", "", "::1%lo", " ::1"})
    EXPECT_FALSE(parse_inet_address(bad)) << bad;
}

TEST(ForwardedClientProxies, AForwardedLoopbackIsStillThisMachine) {
  // The proxy's own machine stays one client, however many addresses it uses.
  for (const char *address : {"127.0.0.1", "127.3.4.5", "::1", "[::1]:80", "::ffff:127.0.0.9"}) {
    const auto request = request_from(kProxy, {{"x-forwarded-for", address}});
    EXPECT_EQ(client_of(forwarded_client(request, proxies())), "loopback") << address;
  }
  const auto visitor = request_from(kProxy, {{"x-forwarded-for", "198.51.100.1"}});
  EXPECT_EQ(client_of(forwarded_client(visitor, proxies())), "198.51.100.1");
}

} // namespace
} // namespace station
