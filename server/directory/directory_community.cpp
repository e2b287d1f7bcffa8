// The stations copied from the community radio directory: what they have besides their
// stream, and the end of a copy that hides the stations it no longer found.
#include "directory/directory.h"

#include "directory/import_transaction.h"
#include "directory/sql_statement.h"

#include <algorithm>
#include <functional>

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
  Statement stmt(*engine_, kFactsColumns);
  stmt.bind(1, station_id);
  if (!stmt.step())
    return std::nullopt;
  return read_facts(stmt);
}

namespace {

// Up to this many matches a search finds them all before it orders them; past it, it
// reads them in the order of the results.
constexpr std::int64_t kFewMatches = 2000;

// `text` as a LIKE pattern that matches it anywhere, its own wildcards escaped; empty
// for an empty text.
std::string within(const std::string &text) {
  return text.empty() ? std::string() : sql::contains_pattern(text);
}

} // namespace

StationPage Directory::find(const StationQuery &query) {
  const std::lock_guard lock(mutex_);
  // Only the parts given, so that the planner may use the indexes of the rest.
  std::string where = " WHERE 1 = 1";
  std::vector<std::string> texts;
  // `condition` makes the part's condition of its parameter.
  const auto part = [&](const std::string &value,
                        const std::function<std::string(const std::string &)> &condition) {
    if (value.empty())
      return;
    texts.push_back(value);
    where += " AND " + condition("?" + std::to_string(texts.size()));
  };
  sql::Engine &engine = *engine_;
  part(within(query.text), [&](const std::string &p) { return engine.like("f.words", p); });
  part(query.country, [](const std::string &p) { return "f.country = " + p; });
  part(within(query.language), [&](const std::string &p) { return engine.like("f.language", p); });
  part(within(query.tag), [&](const std::string &p) { return engine.like("f.tags", p); });
  part(query.codec,
       [&](const std::string &p) { return engine.nocase("f.codec") + " = " + engine.nocase(p); });
  const int bitrate_index = static_cast<int>(texts.size()) + 1;
  if (query.min_bitrate > 0)
    where += " AND f.bitrate >= ?" + std::to_string(bitrate_index);
  const auto bind = [&](Statement &stmt) {
    for (std::size_t i = 0; i < texts.size(); ++i)
      stmt.bind(static_cast<int>(i) + 1, texts[i]);
    if (query.min_bitrate > 0)
      stmt.bind(bitrate_index, query.min_bitrate);
  };

  StationPage page;
  Statement count(engine, "SELECT COUNT(*) FROM finder f" + where);
  bind(count);
  page.total = count.step() ? count.integer(0) : 0;
  if (page.total == 0 || query.limit <= 0)
    return page;
  // Few matches are found first and then ordered: walking the index of the order, which
  // serves many matches, would read nearly every station before it had found a page of few.
  const bool few = page.total <= kFewMatches;
  const std::string found = few ? "WITH m AS MATERIALIZED (SELECT f.station_id, f.clicks, f.name"
                                  " FROM finder f" + where + ") "
                                : std::string();
  const std::string from = few ? " FROM m f" : " FROM finder f" + where;
  Statement stmt(engine, found + "SELECT s.id, s.name, s.caption, s.genre, s.created_at, s.hidden"
                         " FROM (SELECT f.station_id, f.clicks, f.name" + from +
                             " ORDER BY f.clicks DESC, " + engine.nocase("f.name") +
                             ", f.station_id LIMIT ?20 OFFSET ?21) r"
                             " JOIN stations s ON s.id = r.station_id ORDER BY r.clicks DESC, " +
                             engine.nocase("r.name") + ", r.station_id");
  bind(stmt);
  stmt.bind(20, std::int64_t{query.limit}).bind(21, std::int64_t{std::max(query.offset, 0)});
  while (stmt.step())
    page.stations.push_back({stmt.integer(0), stmt.text(1), stmt.text(2), stmt.text(3),
                             stmt.integer(4), stmt.integer(5) != 0});
  return page;
}

std::int64_t Directory::community_count() {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, "SELECT COUNT(*) FROM community c JOIN stations s ON s.id = c.station_id"
                      " WHERE s.hidden = 0");
  return stmt.step() ? stmt.integer(0) : 0;
}

std::optional<ImportedStation> ImportTransaction::copied(const std::string &uuid) {
  return imported(community_stream_key(uuid));
}

std::optional<CommunityFacts> ImportTransaction::facts(std::int64_t station_id) {
  if (!facts_)
    facts_.emplace(engine_, kFactsColumns);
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
    set_facts_.emplace(engine_, engine_.replace_into("community",
                                                     {"station_id", "uuid", "language", "tags",
                                                      "favicon", "clickcount", "clicktrend",
                                                      "seen_run"},
                                                     "station_id"));
  set_facts_->bind(1, station_id).bind(2, facts.uuid).bind(3, facts.language).bind(4, facts.tags);
  set_facts_->bind(5, facts.favicon).bind(6, facts.clickcount).bind(7, facts.clicktrend);
  set_facts_->bind(8, run).step();
  set_facts_->reset();
}

std::int64_t ImportTransaction::settle(std::int64_t run) {
  Statement show(engine_, "UPDATE stations SET hidden = (SELECT CASE WHEN c.seen_run = ?1"
                          " THEN 0 ELSE 1 END FROM community c"
                      " WHERE c.station_id = stations.id)"
                      " WHERE id IN (SELECT station_id FROM community)");
  show.bind(1, run).step();
  Statement shown(engine_, "SELECT COUNT(*) FROM community WHERE seen_run = ?1");
  shown.bind(1, run);
  return shown.step() ? shown.integer(0) : 0;
}

} // namespace station
