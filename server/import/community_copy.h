// The copy of the community radio directory in the station directory, written page by
// page as the directory's JSON station list comes: each page in one transaction, its
// stations matched by their stationuuid, so that a second copy updates and adds. The
// stations are kept with the rules of an import (import_text.h, station_fields.h).
//
// A copy is good once finish() says so: only then are the copied stations it did not see
// hidden and the demo directory dropped. Stations it added stay hidden until then, so a
// copy that fails half-way leaves what the lists show as the last good copy left it.
#pragma once

#include "directory/directory.h"
#include "import/import_entry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace station {

struct CopyCounts {
  std::size_t read = 0; // entries of the page, refused ones included
  std::size_t added = 0;
  std::size_t updated = 0;
  std::size_t unchanged = 0;
  std::size_t refused = 0;
  std::vector<Refusal> refusals; // the first few
  std::string error;             // the page is unusable: nothing of it was written
};

class CommunityCopy {
public:
  // Stations new to the directory are dated by their lastchangetime, or `now`.
  CommunityCopy(Directory &directory, std::int64_t now);

  // One page of the station list.
  CopyCounts add_page(std::string_view json, const ReadLimits &limits);
  // The copy starts again from its first page (from another server): the stations seen
  // so far may come again.
  void restart() { seen_.clear(); }
  std::size_t seen() const { return seen_.size(); }

  // Ends a copy that read every page: the copied stations it did not see are hidden,
  // those it saw shown, and the demo directory dropped. A copy that saw fewer than
  // `least` stations changes nothing of that and says why.
  std::string finish(std::size_t least = 1);

private:
  Directory &directory_;
  std::int64_t now_;
  std::int64_t run_ = 0;
  std::unordered_set<std::string> seen_;
};

// "YYYY-MM-DD hh:mm:ss" (UTC) as seconds since the epoch; 0 when it is not such a time.
std::int64_t parse_change_time(std::string_view text);

} // namespace station
