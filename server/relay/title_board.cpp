#include "relay/title_board.h"

#include <algorithm>

namespace station {

void TitleBoard::set(const std::string &station, const std::string &title, std::int64_t now) {
  const std::lock_guard lock(mutex_);
  if (!entries_.contains(station) && entries_.size() >= kMaxStations) {
    // The station heard of longest ago makes room.
    const auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                         [](const auto &a, const auto &b) {
                                           return a.second.touched < b.second.touched;
                                         });
    entries_.erase(oldest);
  }
  Entry &entry = entries_[station];
  entry.touched = ++clock_;
  entry.on_air = title;
  if (title.empty())
    return;
  entry.recent.push_front({title, now});
  if (entry.recent.size() > kRecent)
    entry.recent.pop_back();
}

StationTitles TitleBoard::get(const std::string &station) const {
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(station);
  if (found == entries_.end())
    return {};
  return {found->second.on_air,
          std::vector<TitleSeen>(found->second.recent.begin(), found->second.recent.end())};
}

} // namespace station
