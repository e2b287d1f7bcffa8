// The most recent sound of a relayed station, kept so that a listener who joins gets a
// few seconds at once and its player can start without waiting for the live trickle.
// Bounded: it holds at most its capacity, the oldest bytes leaving first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace station {

class SoundBacklog {
public:
  explicit SoundBacklog(std::size_t capacity = 0) : ring_(capacity) {}

  void add(std::string_view sound);
  void clear();
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return ring_.size(); }

  // The sound kept, for a new listener. While it still holds the stream from its very
  // start, all of it (a stream's opening may carry its headers); once the oldest bytes
  // were let go, MPEG audio (MP3, AAC in ADTS) from its first frame header, so that the
  // player does not begin on the tail of a frame.
  std::string recent(std::string_view content_type) const;

private:
  std::vector<char> ring_;
  std::size_t start_ = 0; // of the oldest byte
  std::size_t size_ = 0;
  bool cut_ = false; // bytes were let go since the start or the last clear
};

} // namespace station
