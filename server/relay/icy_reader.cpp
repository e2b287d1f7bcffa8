#include "relay/icy_reader.h"

#include "text/numbers.h"
#include "text/utf8.h"

#include <algorithm>

namespace station {

namespace {

constexpr std::string_view kTitleKey = "StreamTitle='";

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether a title that ended just before `rest` really ended there: nothing but padding
// follows, or the next key ("StreamUrl='").
bool ends_title(std::string_view rest) {
  if (rest.find_first_not_of(std::string_view(" \t\r\n\0", 5)) == std::string_view::npos)
    return true;
  std::size_t n = 0;
  while (n < rest.size() && letter(rest[n]))
    ++n;
  return n > 0 && rest.substr(n).starts_with("='");
}

bool shown(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
    return false;
  if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
      (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF)
    return false; // zero-width, line and paragraph separators, direction changes
  if (cp >= 0xFFF9 && cp <= 0xFFFB)
    return false;
  return true;
}

bool blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0xA0; }

} // namespace

std::optional<std::size_t> icy_interval(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' ||
                            value.back() == '\n'))
    value.remove_suffix(1);
  const auto number = parse_decimal(value, 1, static_cast<std::int64_t>(kMaxIcyInterval));
  if (!number)
    return std::nullopt;
  return static_cast<std::size_t>(*number);
}

std::optional<std::string> stream_title(std::string_view block) {
  const auto key = block.find(kTitleKey);
  if (key == std::string_view::npos)
    return std::nullopt;
  const std::string_view rest = block.substr(key + kTitleKey.size());
  // A quote or "';" inside the title is taken as part of it unless what follows ends it.
  for (std::size_t at = rest.find("';"); at != std::string_view::npos;
       at = rest.find("';", at + 1))
    if (ends_title(rest.substr(at + 2)))
      return std::string(rest.substr(0, at));
  // No proper end: the first "';", else up to the last quote, else all that came.
  if (const auto first = rest.find("';"); first != std::string_view::npos)
    return std::string(rest.substr(0, first));
  const auto last = rest.rfind('\'');
  std::string_view title = last == std::string_view::npos ? rest : rest.substr(0, last);
  while (!title.empty() && title.back() == '\0')
    title.remove_suffix(1);
  return std::string(title);
}

std::string clean_title(std::string_view raw) {
  std::u32string points;
  if (valid_utf8(raw)) {
    std::size_t pos = 0;
    while (pos < raw.size())
      if (const auto cp = next_code_point(raw, pos))
        points.push_back(*cp);
  } else {
    for (const char c : raw)
      points.push_back(static_cast<unsigned char>(c)); // Latin-1
  }
  std::string out;
  std::size_t count = 0;
  bool pending_blank = false;
  for (const char32_t cp : points) {
    if (count >= kMaxTitleChars)
      break;
    if (blank(cp)) {
      pending_blank = count > 0;
      continue;
    }
    if (!shown(cp))
      continue;
    if (pending_blank && count + 1 < kMaxTitleChars) {
      out += ' ';
      ++count;
    }
    pending_blank = false;
    append_utf8(out, cp);
    ++count;
  }
  return out;
}

void IcyReader::feed(std::string_view bytes, const Sound &sound, const Title &title) {
  if (!interval_) {
    if (!bytes.empty())
      sound(bytes);
    return;
  }
  while (!bytes.empty()) {
    switch (part_) {
    case Part::Sound: {
      const auto n = std::min(left_, bytes.size());
      sound(bytes.substr(0, n));
      bytes.remove_prefix(n);
      left_ -= n;
      if (left_ == 0)
        part_ = Part::Length;
      break;
    }
    case Part::Length:
      left_ = static_cast<unsigned char>(bytes.front()) * std::size_t{16};
      bytes.remove_prefix(1);
      block_.clear();
      part_ = left_ > 0 ? Part::Meta : Part::Sound;
      if (left_ == 0)
        left_ = *interval_;
      break;
    case Part::Meta: {
      const auto n = std::min(left_, bytes.size());
      block_.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      left_ -= n;
      if (left_ > 0)
        break;
      if (const auto raw = stream_title(block_)) {
        if (auto text = clean_title(*raw); text != title_) {
          title_ = std::move(text);
          title(title_);
        }
      }
      block_.clear();
      part_ = Part::Sound;
      left_ = *interval_;
      break;
    }
    }
  }
}

} // namespace station
