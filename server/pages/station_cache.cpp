#include "pages/station_cache.h"

namespace station {

std::optional<PlayedStation> read_played_station(Directory &directory, std::int64_t id) {
  auto station = directory.station(id);
  if (!station)
    return std::nullopt;
  return PlayedStation{std::move(*station), directory.stream(id)};
}

StationCache::StationCache(std::size_t capacity) : capacity_(capacity) {}

std::optional<PlayedStation> StationCache::read(Directory &directory, std::int64_t id) {
  std::optional<PlayedStation> read;
  try {
    read = read_played_station(directory, id);
  } catch (const DirectoryError &) {
    const std::lock_guard lock(mutex_);
    const auto found = kept_.find(id);
    if (found == kept_.end())
      throw;
    return found->second;
  }
  const std::lock_guard lock(mutex_);
  if (!read) {
    kept_.erase(id);
    return read;
  }
  if (kept_.size() >= capacity_ && !kept_.contains(id))
    kept_.clear();
  kept_.insert_or_assign(id, *read);
  return read;
}

std::size_t StationCache::size() const {
  const std::lock_guard lock(mutex_);
  return kept_.size();
}

} // namespace station
