// The stations copied from the community radio directory: what they have besides their
// stream, and the end of a copy that hides the stations it no longer found.
#include "directory/directory.h"

#include "directory/import_transaction.h"
#include "directory/sql_statement.h"

namespace station {

using sql::Statement;

namespace {

constexpr const char *kFactsColumns =
    "SELECT uuid, language, tags, favicon, clickcount, clicktrend FROM community"
    " WHERE station_id = ?1";

CommunityFacts read_facts(Statement &stmt) {
  return {stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3), stmt.integer(4), stmt.integer(5)};
}

} // namespace

std::optional<CommunityFacts> Directory::community(std::int64_t station_id) {
  const std::lock_guard lock(mutex_);
  Statement stmt(db_, kFactsColumns);
  stmt.bind(1, station_id);
  if (!stmt.step())
    return std::nullopt;
  return read_facts(stmt);
}

std::int64_t Directory::community_count() {
  const std::lock_guard lock(mutex_);
  Statement stmt(db_, "SELECT COUNT(*) FROM community c JOIN stations s ON s.id = c.station_id"
                      " WHERE s.hidden = 0");
  return stmt.step() ? stmt.integer(0) : 0;
}

std::optional<ImportedStation> ImportTransaction::copied(const std::string &uuid) {
  return imported(community_stream_key(uuid));
}

std::optional<CommunityFacts> ImportTransaction::facts(std::int64_t station_id) {
  if (!facts_)
    facts_.emplace(db_, kFactsColumns);
  facts_->bind(1, station_id);
  std::optional<CommunityFacts> found;
  if (facts_->step())
    found = read_facts(*facts_);
  facts_->reset();
  return found;
}

void ImportTransaction::set_facts(std::int64_t station_id, const CommunityFacts &facts,
                                  std::int64_t run) {
  if (!set_facts_)
    set_facts_.emplace(db_, "INSERT OR REPLACE INTO community (station_id, uuid, language, tags,"
                            " favicon, clickcount, clicktrend, seen_run)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  set_facts_->bind(1, station_id).bind(2, facts.uuid).bind(3, facts.language).bind(4, facts.tags);
  set_facts_->bind(5, facts.favicon).bind(6, facts.clickcount).bind(7, facts.clicktrend);
  set_facts_->bind(8, run).step();
  set_facts_->reset();
}

std::int64_t ImportTransaction::settle(std::int64_t run) {
  Statement show(db_, "UPDATE stations SET hidden = (SELECT c.seen_run != ?1 FROM community c"
                      " WHERE c.station_id = stations.id)"
                      " WHERE id IN (SELECT station_id FROM community)");
  show.bind(1, run).step();
  Statement shown(db_, "SELECT COUNT(*) FROM community WHERE seen_run = ?1");
  shown.bind(1, run);
  return shown.step() ? shown.integer(0) : 0;
}

} // namespace station
