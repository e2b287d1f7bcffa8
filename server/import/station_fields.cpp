#include "import/station_fields.h"

#include "import/import_text.h"
#include "text/ascii.h"
#include "text/web_address.h"

#include <algorithm>

namespace station {

namespace {

constexpr std::size_t kMaxCodecChars = 16;

} // namespace

std::string country_code(std::string_view text) {
  if (text.size() != 2)
    return {};
  std::string code;
  for (char c : text) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    if (c < 'A' || c > 'Z')
      return {};
    code += c;
  }
  return code;
}

std::string codec_name(std::string_view text) {
  std::string codec;
  for (const char c : text) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' ||
                         c == '/' || c == ' ';
    if (allowed)
      codec += c;
  }
  return clean_text(codec, kMaxCodecChars);
}

std::string host_name(const std::string &address) {
  const auto url = parse_web_address(address);
  const std::string host = url ? clean_text(url->host, kMaxNameChars) : std::string();
  return host.empty() ? std::string("Radio") : host;
}

std::string page_safe_name(std::string name) {
  const std::string folded = ascii::lower(name);
  if (folded == "caricamento")
    return "Radio " + name;
  if (folded.starts_with("radio:-"))
    name.insert(6, " ");
  return name;
}

std::string free_name(const std::string &wanted, NameSuffixes &suffixes,
                      const std::function<bool(const std::string &)> &taken) {
  if (!taken(wanted))
    return wanted;
  std::size_t &n = suffixes[ascii::lower(wanted)];
  for (n = std::max<std::size_t>(n, 2);; ++n) {
    const std::string suffix = " (" + std::to_string(n) + ")";
    const std::string name = clean_text(wanted, kMaxNameChars - suffix.size()) + suffix;
    if (!taken(name))
      return name;
  }
}

} // namespace station
