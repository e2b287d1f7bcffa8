// The song titles a station sends inside its stream (ICY metadata). Asked for with
// "Icy-MetaData: 1", a station that can says "icy-metaint: N" in its head and then sends N
// bytes of sound, one length byte L, L * 16 bytes of metadata ("StreamTitle='...';"),
// N bytes of sound again, and so on. The reader takes the stream in pieces of any size,
// passes every byte of sound on unchanged and in order, and yields each new title as
// clean UTF-8. No network here: the relay feeds it, and so can a test or a fuzzer.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace station {

// The bounds of icy-metaint that are read; any other value (0, 2^31, not a number) means
// no metadata: the whole stream is sound.
inline constexpr std::size_t kMaxIcyInterval = 1024 * 1024;
// The most characters of a title kept.
inline constexpr std::size_t kMaxTitleChars = 256;

// The interval an icy-metaint header value names; nothing when there is none to read.
std::optional<std::size_t> icy_interval(std::string_view header_value);

// The title inside one metadata block (its padding included), raw; nothing when the
// block names no StreamTitle.
std::optional<std::string> stream_title(std::string_view block);

// Outside title bytes as text to show: UTF-8 as it is, anything else read as Latin-1;
// control and direction-changing characters dropped, blanks folded to one space, ends
// trimmed, at most kMaxTitleChars characters.
std::string clean_title(std::string_view raw);

class IcyReader {
public:
  using Sound = std::function<void(std::string_view)>;
  using Title = std::function<void(const std::string &)>; // a new title; empty: none now

  // `interval`: of icy_interval(), or nothing for a stream without metadata.
  explicit IcyReader(std::optional<std::size_t> interval) : interval_(interval) {
    left_ = interval.value_or(0);
  }

  // The next bytes of the stream.
  void feed(std::string_view bytes, const Sound &sound, const Title &title);

  const std::string &title() const { return title_; }

private:
  enum class Part { Sound, Length, Meta };

  std::optional<std::size_t> interval_;
  Part part_ = Part::Sound;
  std::size_t left_ = 0; // of the sound or metadata under way
  std::string block_;
  std::string title_;
};

} // namespace station
