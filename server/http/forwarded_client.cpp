#include "http/forwarded_client.h"

#include "text/ascii.h"
#include "text/numbers.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace station {

namespace {

constexpr std::size_t kIpv6TextMax = 45; // "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"

std::optional<InetAddress> parse_ipv4(std::string_view text) {
  if (text.empty() || text.size() > 15 || text.find('\0') != std::string_view::npos)
    return std::nullopt;
  const std::string copy(text);
  in_addr v4{};
  if (inet_pton(AF_INET, copy.c_str(), &v4) != 1)
    return std::nullopt;
  InetAddress address{};
  address[10] = 0xFF;
  address[11] = 0xFF;
  std::memcpy(address.data() + 12, &v4, 4);
  return address;
}

std::optional<InetAddress> parse_ipv6(std::string_view text) {
  if (text.empty() || text.size() > kIpv6TextMax || text.find('\0') != std::string_view::npos)
    return std::nullopt;
  const std::string copy(text);
  in6_addr v6{};
  if (inet_pton(AF_INET6, copy.c_str(), &v6) != 1)
    return std::nullopt;
  InetAddress address{};
  std::memcpy(address.data(), &v6, 16);
  return address;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_alnum(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A port after a node's address: decimal, or Forwarded's obfuscated "_name".
bool is_port(std::string_view text, bool obfuscated_too) {
  if (obfuscated_too && text.size() > 1 && text[0] == '_')
    return std::all_of(text.begin() + 1, text.end(), [](char c) {
      return is_alnum(c) || c == '.' || c == '_' || c == '-';
    });
  return text.size() <= 5 && std::all_of(text.begin(), text.end(), is_digit) &&
         parse_decimal(text, 0, 65535).has_value();
}

enum class Header { XForwardedFor, Forwarded };

// One node: an address with an optional port, as `header` writes it.
std::optional<InetAddress> parse_node(std::string_view text, Header header) {
  const bool forwarded = header == Header::Forwarded;
  if (text.starts_with('[')) {
    const auto close = text.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    const auto rest = text.substr(close + 1);
    if (!rest.empty() && !(rest[0] == ':' && is_port(rest.substr(1), forwarded)))
      return std::nullopt;
    return parse_ipv6(text.substr(1, close - 1));
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    return parse_ipv4(text);
  if (text.find(':', colon + 1) == std::string_view::npos) {
    if (!is_port(text.substr(colon + 1), forwarded))
      return std::nullopt;
    return parse_ipv4(text.substr(0, colon));
  }
  // Several colons: a bare IPv6 address, which only X-Forwarded-For writes so.
  return forwarded ? std::nullopt : parse_ipv6(text);
}

// X-Forwarded-For: the last entry of its list.
std::optional<InetAddress> from_x_forwarded_for(std::string_view value) {
  const auto comma = value.rfind(',');
  const auto last = comma == std::string_view::npos ? value : value.substr(comma + 1);
  return parse_node(ascii::trim_blanks(last), Header::XForwardedFor);
}

bool token_char(char c) {
  constexpr std::string_view kSigns = "!#$%&'*+-.^_`|~";
  return is_alnum(c) || kSigns.find(c) != std::string_view::npos;
}

// Reads a Forwarded value: its elements split by commas, each of pairs token=value split
// by semicolons, a value a token or a quoted string. Quoted strings may hold commas and
// semicolons, so the value is read from its start to find its last element.
class ForwardedReader {
public:
  explicit ForwardedReader(std::string_view text) : text_(text) {}

  // The for= of the last element; nothing when the value breaks the grammar, or that
  // element has no for= or two.
  std::optional<std::string> last_for() {
    std::optional<std::string> found;
    int count = 0;
    while (true) {
      skip_blanks();
      if (!at_end() && peek() != ',') { // not an empty element, which a list may hold
        found.reset();
        count = 0;
        if (!read_element(found, count))
          return std::nullopt;
        skip_blanks();
      }
      if (at_end())
        break;
      if (peek() != ',')
        return std::nullopt;
      ++at_;
    }
    if (count != 1)
      return std::nullopt;
    return found;
  }

private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return text_[at_]; }
  void skip_blanks() {
    while (!at_end() && (peek() == ' ' || peek() == '\t'))
      ++at_;
  }

  bool read_element(std::optional<std::string> &found, int &count) {
    while (true) {
      if (!at_end() && peek() != ';' && peek() != ',' && peek() != ' ' && peek() != '\t') {
        std::string name, value;
        if (!read_pair(name, value))
          return false;
        if (ascii::equals_nocase(name, "for")) {
          found = std::move(value);
          ++count;
        }
      }
      skip_blanks();
      if (at_end() || peek() != ';')
        return true;
      ++at_;
      skip_blanks();
    }
  }

  bool read_pair(std::string &name, std::string &value) {
    const auto start = at_;
    while (!at_end() && token_char(peek()))
      ++at_;
    if (at_ == start || at_end() || peek() != '=')
      return false;
    name = text_.substr(start, at_ - start);
    ++at_;
    if (!at_end() && peek() == '"')
      return read_quoted(value);
    const auto value_start = at_;
    while (!at_end() && token_char(peek()))
      ++at_;
    if (at_ == value_start)
      return false;
    value = text_.substr(value_start, at_ - value_start);
    return true;
  }

  bool read_quoted(std::string &value) {
    ++at_; // the opening quote
    while (!at_end()) {
      const auto byte = static_cast<unsigned char>(peek());
      ++at_;
      if (byte == '"')
        return true;
      if (byte == '\\') {
        if (at_end())
          return false;
        const auto escaped = static_cast<unsigned char>(peek());
        if (escaped < 0x20 && escaped != '\t')
          return false;
        if (escaped == 0x7F)
          return false;
        value += static_cast<char>(escaped);
        ++at_;
        continue;
      }
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
        return false;
      value += static_cast<char>(byte);
    }
    return false; // no closing quote
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::optional<InetAddress> from_forwarded(std::string_view value) {
  const auto node = ForwardedReader(value).last_for();
  if (!node)
    return std::nullopt;
  return parse_node(*node, Header::Forwarded);
}

} // namespace

std::optional<InetAddress> parse_inet_address(std::string_view text) {
  if (text.find(':') != std::string_view::npos)
    return parse_ipv6(text);
  return parse_ipv4(text);
}

std::string inet_address_text(const InetAddress &address) {
  in6_addr v6{};
  std::memcpy(&v6, address.data(), 16);
  char text[INET6_ADDRSTRLEN] = {};
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    in_addr v4{};
    std::memcpy(&v4, address.data() + 12, 4);
    inet_ntop(AF_INET, &v4, text, sizeof text);
  } else {
    inet_ntop(AF_INET6, &v6, text, sizeof text);
  }
  return text;
}

std::string forwarded_client(const HttpRequest &request, const std::vector<InetAddress> &proxies) {
  if (proxies.empty())
    return request.client;
  const auto peer = parse_inet_address(request.client);
  if (!peer || std::find(proxies.begin(), proxies.end(), *peer) == proxies.end())
    return request.client;

  const std::string *x_forwarded_for = nullptr;
  const std::string *forwarded = nullptr;
  for (const auto &[name, value] : request.headers) {
    const std::string **slot = name == "x-forwarded-for" ? &x_forwarded_for
                               : name == "forwarded"     ? &forwarded
                                                         : nullptr;
    if (!slot)
      continue;
    if (*slot || value.size() > kMaxForwardedLength)
      return request.client; // twice, or too long to be a proxy's
    *slot = &value;
  }
  std::optional<InetAddress> client;
  if (x_forwarded_for) {
    client = from_x_forwarded_for(*x_forwarded_for);
    if (!client)
      return request.client;
  }
  if (forwarded) {
    const auto named = from_forwarded(*forwarded);
    if (!named || (client && *client != *named))
      return request.client;
    client = named;
  }
  return client ? inet_address_text(*client) : request.client;
}

} // namespace station
