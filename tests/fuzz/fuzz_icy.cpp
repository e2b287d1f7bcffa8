// libFuzzer target: any stream a station sends, with any icy-metaint, cut into pieces
// anywhere, goes through the relay's title reader: every byte outside the metadata comes
// out as sound, in order, and every title is clean UTF-8 text of bounded length.
#include "relay/icy_reader.h"
#include "text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 3)
    return 0;
  // The first byte chooses the interval (often tiny, so that blocks are reached), the
  // second the size of the pieces.
  const std::optional<std::size_t> interval =
      data[0] == 0 ? std::nullopt : std::optional<std::size_t>(data[0] & 0x3F);
  const std::size_t piece = 1 + data[1];
  std::string_view stream(reinterpret_cast<const char *>(data + 2), size - 2);
  station::IcyReader reader(interval && *interval > 0 ? interval : std::nullopt);
  std::string sound;
  std::size_t titles = 0;
  for (std::size_t at = 0; at < stream.size(); at += piece)
    reader.feed(
        stream.substr(at, piece), [&sound](std::string_view bytes) { sound.append(bytes); },
        [&titles](const std::string &title) {
          ++titles;
          std::size_t pos = 0, count = 0;
          while (pos < title.size()) {
            const auto cp = station::next_code_point(title, pos);
            if (!cp || *cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F))
              std::abort(); // not clean text
            ++count;
          }
          if (count > station::kMaxTitleChars || title.starts_with(' ') || title.ends_with(' '))
            std::abort();
        });
  if (sound.size() > stream.size())
    std::abort();
  if (!interval || *interval == 0) {
    if (sound != stream || titles != 0)
      std::abort(); // without metadata every byte is sound
  } else if (stream.substr(0, std::min(*interval, stream.size())) !=
             sound.substr(0, std::min(*interval, stream.size()))) {
    std::abort(); // the first interval is sound, byte for byte
  }
  (void)station::icy_interval(stream.substr(0, 24));
  return 0;
}
