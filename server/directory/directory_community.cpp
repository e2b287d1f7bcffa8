// The stations copied from the community radio directory: what they have besides their
// stream, and the end of a copy that hides the stations it no longer found.
#include "directory/directory.h"

#include "directory/import_transaction.h"
#include "directory/sql_statement.h"

#include <algorithm>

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

namespace {

// `text` as a LIKE pattern that matches it anywhere, its own wildcards escaped; empty
// for an empty text.
std::string within(const std::string &text) {
  if (text.empty())
    return {};
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\')
      pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

constexpr const char *kFindFrom =
    " FROM stations s LEFT JOIN streams t ON t.station_id = s.id"
    " LEFT JOIN community c ON c.station_id = s.id"
    " WHERE s.hidden = 0"
    " AND (?1 = '' OR s.name LIKE ?1 ESCAPE '\\' OR s.caption LIKE ?1 ESCAPE '\\'"
    "      OR s.genre LIKE ?1 ESCAPE '\\')"
    " AND (?2 = '' OR t.country = ?2)"
    " AND (?3 = '' OR c.language LIKE ?3 ESCAPE '\\')"
    " AND (?4 = '' OR c.tags LIKE ?4 ESCAPE '\\' OR (c.tags IS NULL AND s.genre LIKE ?4 ESCAPE '\\'))"
    " AND (?5 = '' OR t.codec = ?5 COLLATE NOCASE)"
    " AND (?6 = 0 OR t.bitrate >= ?6)";

void bind_query(Statement &stmt, const StationQuery &query) {
  stmt.bind(1, within(query.text)).bind(2, query.country).bind(3, within(query.language));
  stmt.bind(4, within(query.tag)).bind(5, query.codec).bind(6, query.min_bitrate);
}

} // namespace

StationPage Directory::find(const StationQuery &query) {
  const std::lock_guard lock(mutex_);
  StationPage page;
  Statement count(db_, (std::string("SELECT COUNT(*)") + kFindFrom).c_str());
  bind_query(count, query);
  page.total = count.step() ? count.integer(0) : 0;
  if (page.total == 0 || query.limit <= 0)
    return page;
  Statement stmt(db_, (std::string("SELECT s.id, s.name, s.caption, s.genre, s.created_at, s.hidden") +
                       kFindFrom +
                       " ORDER BY COALESCE(c.clickcount, 0) DESC, s.name COLLATE NOCASE, s.id"
                       " LIMIT ?7 OFFSET ?8")
                          .c_str());
  bind_query(stmt, query);
  stmt.bind(7, std::int64_t{query.limit}).bind(8, std::int64_t{std::max(query.offset, 0)});
  while (stmt.step())
    page.stations.push_back({stmt.integer(0), stmt.text(1), stmt.text(2), stmt.text(3),
                             stmt.integer(4), stmt.integer(5) != 0});
  return page;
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
