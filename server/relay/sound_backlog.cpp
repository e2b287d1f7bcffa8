#include "relay/sound_backlog.h"

#include <algorithm>
#include <cctype>

namespace station {

namespace {

bool frames_of_mpeg(std::string_view content_type) {
  std::string type;
  for (const char c : content_type.substr(0, content_type.find(';')))
    if (c != ' ')
      type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "audio/mpeg" || type == "audio/mp3" || type == "audio/aac" ||
         type == "audio/aacp" || type == "audio/x-aac";
}

// The eleven set bits that begin an MPEG audio frame header (twelve for ADTS).
bool frame_sync(std::string_view bytes, std::size_t at) {
  return at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF &&
         (static_cast<unsigned char>(bytes[at + 1]) & 0xE0) == 0xE0;
}

} // namespace

void SoundBacklog::add(std::string_view sound) {
  const std::size_t capacity = ring_.size();
  if (capacity == 0 || sound.empty())
    return;
  if (sound.size() >= capacity) {
    cut_ = cut_ || size_ > 0 || sound.size() > capacity;
    sound.remove_prefix(sound.size() - capacity);
    std::copy(sound.begin(), sound.end(), ring_.begin());
    start_ = 0;
    size_ = capacity;
    return;
  }
  const std::size_t over = size_ + sound.size() > capacity ? size_ + sound.size() - capacity : 0;
  if (over > 0) {
    cut_ = true;
    start_ = (start_ + over) % capacity;
    size_ -= over;
  }
  std::size_t at = (start_ + size_) % capacity;
  for (const char c : sound) {
    ring_[at] = c;
    at = at + 1 == capacity ? 0 : at + 1;
  }
  size_ += sound.size();
}

void SoundBacklog::clear() {
  start_ = 0;
  size_ = 0;
  cut_ = false;
}

std::string SoundBacklog::recent(std::string_view content_type) const {
  std::string out;
  out.reserve(size_);
  const std::size_t first = std::min(size_, ring_.size() - start_);
  out.append(ring_.data() + start_, first);
  out.append(ring_.data(), size_ - first);
  if (!cut_ || !frames_of_mpeg(content_type))
    return out;
  for (std::size_t at = 0; at + 1 < out.size(); ++at)
    if (frame_sync(out, at))
      return out.substr(at);
  return out; // no frame found: not the sound its type says, passed on as it is
}

} // namespace station
