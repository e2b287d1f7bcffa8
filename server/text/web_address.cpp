#include "text/web_address.h"

#include "text/ascii.h"
#include "text/numbers.h"

#include <algorithm>

namespace station {

namespace {

bool label_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool ipv6_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

bool host_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxHostChars)
    return false;
  if (name.ends_with('.'))
    name.remove_suffix(1);
  while (true) {
    const auto dot = name.find('.');
    const auto label = name.substr(0, dot);
    if (label.empty() || label.size() > 63 || !std::all_of(label.begin(), label.end(), label_char))
      return false;
    if (dot == std::string_view::npos)
      return true;
    name.remove_prefix(dot + 1);
  }
}

} // namespace

std::string WebAddress::host_text() const {
  return host.find(':') == std::string::npos ? host : "[" + host + "]";
}

std::string_view WebAddress::path() const {
  return std::string_view(target).substr(0, target.find('?'));
}

std::optional<WebAddress> parse_web_address(std::string_view text) {
  WebAddress address;
  if (ascii::starts_with_nocase(text, "https://")) {
    address.tls = true;
    text.remove_prefix(8);
  } else if (ascii::starts_with_nocase(text, "http://")) {
    text.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  text = text.substr(0, text.find('#'));
  const auto path_at = text.find_first_of("/?");
  const std::string_view authority = text.substr(0, path_at);
  if (path_at == std::string_view::npos)
    address.target = "/";
  else
    address.target = (text[path_at] == '?' ? "/" : "") + std::string(text.substr(path_at));

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    host = authority.substr(1, close - 1);
    const auto rest = authority.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':'))
      return std::nullopt;
    address.port_given = !rest.empty();
    port = rest.substr(address.port_given ? 1 : 0);
    if (host.find(':') == std::string_view::npos || host.size() > kMaxHostChars ||
        !std::all_of(host.begin(), host.end(), ipv6_char))
      return std::nullopt;
  } else {
    const auto colon = authority.find(':');
    host = authority.substr(0, colon);
    address.port_given = colon != std::string_view::npos;
    if (address.port_given)
      port = authority.substr(colon + 1);
    if (!host_name(host))
      return std::nullopt;
  }
  address.host = host;
  if (address.port_given) {
    const auto given = port.size() <= 5 ? parse_decimal(port, 1, 65535) : std::nullopt;
    if (!given)
      return std::nullopt;
    address.port = static_cast<int>(*given);
  } else {
    address.port = address.tls ? 443 : 80;
  }
  return address;
}

} // namespace station
