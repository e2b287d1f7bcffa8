// The stations and streams the player pages have read, kept so that a page can still be
// answered while the directory cannot be read (its database server restarting or gone).
// While it can, every page reads it afresh. Bounded: when full, it starts again empty.
// Thread-safe.
#pragma once

#include "directory/directory.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace station {

struct PlayedStation {
  Station station;
  std::optional<StationStream> stream;
};

class StationCache {
public:
  explicit StationCache(std::size_t capacity = 20000);

  // The station of `id` and its stream, read from the directory; nothing for a station it
  // does not hold. When the directory fails, the station as last read; for a station never
  // read, the directory's error is passed on.
  std::optional<PlayedStation> read(Directory &directory, std::int64_t id);
  std::size_t size() const;

private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::map<std::int64_t, PlayedStation> kept_;
};

// Without a cache: straight from the directory.
std::optional<PlayedStation> read_played_station(Directory &directory, std::int64_t id);

} // namespace station
