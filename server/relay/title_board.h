// The song titles of the relayed stations: the one on air and the last ones, kept for
// each station after its relay ends, a bounded number of stations at most. Safe from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace station {

struct TitleSeen {
  std::string text;     // clean UTF-8 (icy_reader.h)
  std::int64_t at = 0;  // seconds since the epoch, when it came
  bool operator==(const TitleSeen &) const = default;
};

struct StationTitles {
  std::string on_air;             // empty when none is known
  std::vector<TitleSeen> recent;  // newest first, the one on air included
};

class TitleBoard {
public:
  static constexpr std::size_t kRecent = 10;
  static constexpr std::size_t kMaxStations = 1000;

  // A new title of the station's stream; empty: none on air now.
  void set(const std::string &station, const std::string &title, std::int64_t now);
  StationTitles get(const std::string &station) const;

private:
  struct Entry {
    std::string on_air;
    std::deque<TitleSeen> recent;
    std::uint64_t touched = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::uint64_t clock_ = 0;
};

} // namespace station
