// The song titles inside a station's stream: what the relay passes on as sound and what
// it takes as titles, for streams as stations send them and as they should not.
#include "relay/icy_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace station {
namespace {

// One metadata block as a station sends it: the length byte, the text, NUL padding.
std::string meta(std::string_view text) {
  const std::size_t blocks = (text.size() + 15) / 16;
  std::string out(1, static_cast<char>(blocks));
  out += text;
  out.append(blocks * 16 - text.size(), '\0');
  return out;
}

struct Read {
  std::string sound;
  std::vector<std::string> titles;
};

// The stream fed in pieces of `piece` bytes.
Read read(std::optional<std::size_t> interval, std::string_view stream, std::size_t piece) {
  IcyReader reader(interval);
  Read r;
  while (!stream.empty()) {
    const auto n = std::min(piece, stream.size());
    reader.feed(
        stream.substr(0, n), [&r](std::string_view bytes) { r.sound.append(bytes); },
        [&r](const std::string &title) { r.titles.push_back(title); });
    stream.remove_prefix(n);
  }
  return r;
}

TEST(IcyReader, IntervalHeader) {
  const std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
      {"16000", 16000},       {" 8192 \r\n", 8192}, {"1", 1},
      {"1048576", 1048576},   {"1048577", {}},      {"0", {}},
      {"2147483648", {}},     {"4294967312", {}},   {"abc", {}},
      {"-16", {}},            {"+16", {}},          {"", {}},
      {"16 000", {}},         {"0x10", {}},         {"99999999999999999999999", {}},
  };
  for (const auto &[value, expected] : cases)
    EXPECT_EQ(icy_interval(value), expected) << "'" << value << "'";
}

TEST(IcyReader, TitleInsideABlock) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"StreamTitle='Artist - Song';", "Artist - Song"},
      {"StreamTitle='A';StreamUrl='http://x/';", "A"},
      {std::string("StreamTitle='Rock';n roll';\0\0\0", 28), "Rock';n roll"},
      {"StreamTitle='It's \"quoted\"';", "It's \"quoted\""},
      {"StreamTitle='';", ""},
      {"StreamUrl='http://x/';", {}},
      {"", {}},
      {"StreamTitle='no end", "no end"},
      {"StreamTitle='lies';garbage", "lies"},
  };
  for (const auto &[block, expected] : cases)
    EXPECT_EQ(stream_title(block), expected) << block;
}

TEST(IcyReader, TitlesAreCleanText) {
  const std::string big(1024 * 1024, 'x');
  std::string e_grave_300;
  for (int n = 0; n < 300; ++n)
    e_grave_300 += "\xC3\xA8";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Caff\xC3\xA8 \xE2\x80\x93 \xC3\x9C", "Caff\xC3\xA8 \xE2\x80\x93 \xC3\x9C"}, // UTF-8
      {"Caff\xE8 \xFC", "Caff\xC3\xA8 \xC3\xBC"},            // Latin-1
      {"Caff\xC3\xA8 \xE8", "Caff\xC3\x83\xC2\xA8 \xC3\xA8"}, // not all UTF-8: Latin-1
      {std::string("A\0B", 3), "AB"},
      {"A\x01\x1B[31mB\x7F", "A[31mB"},
      {"A\xC2\x85" "B", "AB"},                                // C1 control
      {"evil\xE2\x80\xAE" "txt.exe", "eviltxt.exe"},          // direction override
      {"  A \t\r\n B  ", "A B"},
      {"It's \"x\" ';", "It's \"x\" ';"},
      {big, std::string(kMaxTitleChars, 'x')},
      {e_grave_300, e_grave_300.substr(0, 2 * kMaxTitleChars)},
      {"\x01\x02", ""},
  };
  for (const auto &[raw, expected] : cases)
    EXPECT_EQ(clean_title(raw), expected) << raw.substr(0, 40);
}

TEST(IcyReader, SoundPassesUnchangedAndTitlesComeOnce) {
  const std::string a(16, 'a'), b(16, 'b'), c(16, 'c');
  std::string lying = a + '\xFF' + "StreamTitle='Liar';" + std::string(5000, 'z');
  std::string every_block;
  std::string every_sound;
  std::vector<std::string> every_title;
  for (int n = 0; n < 1000; ++n) {
    every_block += "s" + meta("StreamTitle='T" + std::to_string(n) + "';");
    every_sound += "s";
    every_title.push_back("T" + std::to_string(n));
  }
  const std::string huge = "StreamTitle='" + std::string(1024 * 1024, 'x');
  std::string huge_stream = a;
  for (std::size_t at = 0; at < huge.size(); at += 4080)
    huge_stream += meta(huge.substr(at, 4080)) + b;

  struct Case {
    const char *name;
    std::optional<std::size_t> interval;
    std::string stream;
    std::string sound;
    std::vector<std::string> titles;
  };
  const std::vector<Case> cases = {
      {"titles between sound", 16,
       a + meta("StreamTitle='One';") + b + meta("StreamTitle='Two';StreamUrl='';") + c,
       a + b + c, {"One", "Two"}},
      {"a title repeated is not new", 16,
       a + meta("StreamTitle='One';") + b + meta("StreamTitle='One';") + c, a + b + c, {"One"}},
      {"empty blocks between sound", 16, a + '\0' + b + '\0' + c, a + b + c, {}},
      {"a title cleared", 16, a + meta("StreamTitle='One';") + b + meta("StreamTitle='';") + c,
       a + b + c, {"One", ""}},
      {"no interval: metadata sent unasked is sound", std::nullopt,
       a + meta("StreamTitle='One';") + b, a + meta("StreamTitle='One';") + b, {}},
      // The block claims 4080 bytes: they are taken as metadata, then 16 bytes of sound,
      // then a 'z' read as a length swallows the rest.
      {"a block that lies about its length", 16, lying, a + std::string(16, 'z'), {"Liar"}},
      {"a title every block", 1, every_block, every_sound, every_title},
      {"a title of 1 MB", 16, huge_stream, a + std::string((huge.size() + 4079) / 4080 * 16, 'b'),
       {std::string(kMaxTitleChars, 'x')}},
  };
  for (const auto &row : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                    row.stream.size()}) {
      const auto r = read(row.interval, row.stream, std::max<std::size_t>(piece, 1));
      EXPECT_EQ(r.sound, row.sound) << row.name << ", pieces of " << piece;
      EXPECT_EQ(r.titles, row.titles) << row.name << ", pieces of " << piece;
    }
  }
}

} // namespace
} // namespace station
