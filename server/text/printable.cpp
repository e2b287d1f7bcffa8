#include "text/printable.h"

namespace station {

std::string printable_ascii(std::string_view text, std::size_t max_length, Blanks blanks) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const unsigned char lowest = blanks == Blanks::Keep ? 0x20 : 0x21;
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= lowest && byte < 0x7F) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
    if (out.size() >= max_length) {
      out.resize(max_length);
      out += "...";
      break;
    }
  }
  return out;
}

} // namespace station
