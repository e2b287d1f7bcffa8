#include "directory/directory.h"

#include "directory/sql_statement.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace station {

using sql::Statement;

namespace {

constexpr const char *kStationColumns =
    "s.id, s.name, s.caption, s.genre, s.created_at, s.hidden";

Station read_station(Statement &stmt) {
  return {stmt.integer(0), stmt.text(1),    stmt.text(2),
          stmt.text(3),    stmt.integer(4), stmt.integer(5) != 0};
}

} // namespace

Directory::Directory(const std::string &path)
    : location_(path), engine_(sql::open_engine(path)), batched_(sql::is_postgresql_uri(path)) {}

Directory::~Directory() {
  const std::lock_guard lock(mutex_);
  flush_locked();
}

int Directory::station_count() {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, "SELECT COUNT(*) FROM stations");
  return stmt.step() ? static_cast<int>(stmt.integer(0)) : 0;
}

std::int64_t Directory::add_station(const NewStation &station) {
  const std::lock_guard lock(mutex_);
  // The next number after the highest, as SQLite numbers its rows.
  Statement stmt(*engine_, "INSERT INTO stations (id, name, caption, genre, created_at)"
                           " SELECT COALESCE(MAX(id), 0) + 1, ?1, ?2, ?3, ?4 FROM stations"
                           " RETURNING id");
  stmt.bind(1, station.name).bind(2, station.caption).bind(3, station.genre);
  stmt.bind(4, station.created_at);
  if (!stmt.step())
    throw DirectoryError("station directory: no number for a new station");
  return stmt.integer(0);
}

std::optional<Station> Directory::station(std::int64_t id) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, (std::string("SELECT ") + kStationColumns +
                       " FROM stations s WHERE s.id = ?1")
                          .c_str());
  stmt.bind(1, id);
  if (!stmt.step())
    return std::nullopt;
  return read_station(stmt);
}

void Directory::in_transaction(const std::function<void()> &work) {
  ++transactions_;
  engine_->exec("BEGIN");
  try {
    work();
    engine_->exec("COMMIT");
  } catch (...) {
    engine_->rollback();
    throw;
  }
}

namespace {

void insert_clicks(sql::Engine &engine, std::span<const Click> clicks) {
  Statement stmt(engine, "INSERT INTO clicks (station_id, clicked_at) VALUES (?1, ?2)");
  for (const auto &click : clicks) {
    stmt.bind(1, click.station_id).bind(2, click.at).step();
    stmt.reset();
  }
}

std::string edition_upsert(sql::Engine &engine) {
  return engine.replace_into(
      "editions", {"id", "partner_name", "sponsor_url", "extra_tab_caption", "extra_tab_url"},
      "id");
}

std::string meta_upsert(sql::Engine &engine) {
  return engine.replace_into("meta", {"key", "value"}, "key");
}

} // namespace

void Directory::add_clicks(std::span<const Click> clicks) {
  const std::lock_guard lock(mutex_);
  in_transaction([&] { insert_clicks(*engine_, clicks); });
}

void Directory::load(const BulkLoad &bulk) {
  const std::lock_guard lock(mutex_);
  in_transaction([&] {
    Statement station(*engine_, "INSERT INTO stations (id, name, caption, genre, created_at)"
                           " VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto &s : bulk.stations) {
      station.bind(1, s.id).bind(2, s.name).bind(3, s.caption).bind(4, s.genre);
      station.bind(5, s.created_at).step();
      station.reset();
    }
    insert_clicks(*engine_, bulk.clicks);
    Statement edition(*engine_, edition_upsert(*engine_));
    for (const auto &[id, t] : bulk.editions) {
      edition.bind(1, std::int64_t{id}).bind(2, t.partner_name).bind(3, t.sponsor_url);
      edition.bind(4, t.extra_tab_caption).bind(5, t.extra_tab_url).step();
      edition.reset();
    }
    Statement meta(*engine_, meta_upsert(*engine_));
    for (const auto &[key, value] : bulk.meta) {
      meta.bind(1, key).bind(2, value).step();
      meta.reset();
    }
  });
}

std::int64_t Directory::click_count(std::int64_t station_id, std::int64_t since,
                                    std::int64_t until) {
  const std::lock_guard lock(mutex_);
  flush_locked();
  Statement stmt(*engine_, "SELECT COUNT(*) FROM clicks WHERE clicked_at BETWEEN ?1 AND ?2 "
                      "AND (?3 = 0 OR station_id = ?3)");
  stmt.bind(1, since).bind(2, until).bind(3, station_id);
  return stmt.step() ? stmt.integer(0) : 0;
}

std::vector<Station> Directory::most_clicked(std::int64_t since, std::int64_t until, int limit) {
  const std::lock_guard lock(mutex_);
  flush_locked();
  // The candidates: every station played here in the window, and the community
  // directory's most clicked (a few more than asked for, as some may be hidden).
  Statement stmt(*engine_, (std::string("WITH here AS (SELECT station_id, COUNT(*) AS n FROM clicks"
                                   " WHERE clicked_at BETWEEN ?1 AND ?2 GROUP BY station_id),"
                                   " there AS (SELECT station_id, clickcount FROM community"
                                   " WHERE clickcount > 0 ORDER BY clickcount DESC LIMIT ?4),"
                                   " candidates AS (SELECT station_id FROM here UNION"
                                   " SELECT station_id FROM there)"
                                   " SELECT ") +
                       kStationColumns +
                       ", COALESCE(h.n, 0) + COALESCE(t.clickcount, 0) AS score"
                       " FROM candidates k JOIN stations s ON s.id = k.station_id"
                       " LEFT JOIN here h ON h.station_id = s.id"
                       " LEFT JOIN there t ON t.station_id = s.id"
                       " WHERE s.hidden = 0 ORDER BY score DESC, s.id ASC LIMIT ?3")
                          .c_str());
  stmt.bind(1, since).bind(2, until).bind(3, std::int64_t{limit});
  stmt.bind(4, std::int64_t{limit} * 4 + 16);
  std::vector<Station> stations;
  while (stmt.step())
    stations.push_back(read_station(stmt));
  return stations;
}

std::vector<Station> Directory::newest(int limit) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, (std::string("SELECT ") + kStationColumns +
                       " FROM stations s WHERE s.hidden = 0"
                       " ORDER BY s.created_at DESC, s.id DESC LIMIT ?1")
                          .c_str());
  stmt.bind(1, std::int64_t{limit});
  std::vector<Station> stations;
  while (stmt.step())
    stations.push_back(read_station(stmt));
  return stations;
}

std::vector<Station> Directory::search(const std::string &text, int limit) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, std::string("SELECT ") + kStationColumns +
                               " FROM stations s WHERE s.hidden = 0 AND (" +
                               engine_->like("s.name", "?1") + " OR " +
                               engine_->like("s.caption", "?1") + " OR " +
                               engine_->like("s.genre", "?1") + ") ORDER BY " +
                               engine_->nocase("s.name") + ", s.id LIMIT ?2");
  stmt.bind(1, sql::contains_pattern(text)).bind(2, std::int64_t{limit});
  std::vector<Station> stations;
  while (stmt.step())
    stations.push_back(read_station(stmt));
  return stations;
}

Directory::Subscription Directory::subscribe(const std::string &address, std::int64_t now,
                                             int max_addresses,
                                             const std::optional<NewsletterLimit> &limit) {
  const std::lock_guard lock(mutex_);
  auto result = Subscription::Added;
  in_transaction([&] {
    if (limit) {
      // The client's row, written first, holds every other service's subscription of the
      // same client until this one ends: its additions are counted one service at a time.
      Statement client(*engine_, "INSERT INTO newsletter_clients (client, touched_at)"
                                 " VALUES (?1, ?2) ON CONFLICT (client) DO UPDATE"
                                 " SET touched_at = excluded.touched_at");
      client.bind(1, limit->client).bind(2, now).step();
    }
    Statement known(*engine_, "SELECT COUNT(*) FROM newsletter WHERE " +
                                  engine_->nocase("address") + " = " + engine_->nocase("?1"));
    known.bind(1, address);
    if (known.step() && known.integer(0) > 0) {
      result = Subscription::AlreadyThere;
      return;
    }
    Statement count(*engine_, "SELECT COUNT(*) FROM newsletter");
    if (count.step() && count.integer(0) >= max_addresses) {
      result = Subscription::ListFull;
      return;
    }
    if (limit) {
      Statement added(*engine_, "SELECT COUNT(*) FROM newsletter_additions WHERE client = ?1"
                                " AND added_at > ?2 AND added_at <= ?3");
      added.bind(1, limit->client).bind(2, now - limit->period).bind(3, now);
      if (added.step() && added.integer(0) >= limit->per_client) {
        result = Subscription::TooMany;
        return;
      }
    }
    // Another service may add the same address between the look above and here: then it
    // is there, and this one adds nothing.
    Statement insert(*engine_, "INSERT INTO newsletter (address, subscribed_at) VALUES (?1, ?2)"
                               " ON CONFLICT DO NOTHING RETURNING 1");
    if (!insert.bind(1, address).bind(2, now).step()) {
      result = Subscription::AlreadyThere;
      return;
    }
    if (limit) {
      Statement addition(*engine_,
                         "INSERT INTO newsletter_additions (client, added_at) VALUES (?1, ?2)");
      addition.bind(1, limit->client).bind(2, now).step();
      // What no limit counts any more.
      Statement old(*engine_, "DELETE FROM newsletter_additions WHERE added_at <= ?1");
      old.bind(1, now - limit->period).step();
      Statement idle(*engine_, "DELETE FROM newsletter_clients WHERE touched_at <= ?1");
      idle.bind(1, now - limit->period).step();
    }
  });
  return result;
}

std::int64_t Directory::newsletter_wait(const NewsletterLimit &limit, std::int64_t now) {
  const std::lock_guard lock(mutex_);
  Statement added(*engine_, "SELECT COUNT(*), MIN(added_at) FROM newsletter_additions"
                            " WHERE client = ?1 AND added_at > ?2 AND added_at <= ?3");
  added.bind(1, limit.client).bind(2, now - limit.period).bind(3, now);
  if (!added.step() || added.integer(0) < limit.per_client)
    return 0;
  return std::max<std::int64_t>(added.integer(1) + limit.period - now, 0);
}

bool Directory::subscribed(const std::string &address) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, "SELECT COUNT(*) FROM newsletter WHERE " + engine_->nocase("address") +
                               " = " + engine_->nocase("?1"));
  stmt.bind(1, address);
  return stmt.step() && stmt.integer(0) > 0;
}

Trailer Directory::trailer(int edition) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, "SELECT partner_name, sponsor_url, extra_tab_caption, extra_tab_url"
                      " FROM editions WHERE id = ?1");
  stmt.bind(1, std::int64_t{edition});
  if (!stmt.step())
    return {};
  return {stmt.text(0), stmt.text(1), stmt.text(2), stmt.text(3)};
}

void Directory::set_trailer(int edition, const Trailer &trailer) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, edition_upsert(*engine_));
  stmt.bind(1, std::int64_t{edition}).bind(2, trailer.partner_name).bind(3, trailer.sponsor_url);
  stmt.bind(4, trailer.extra_tab_caption).bind(5, trailer.extra_tab_url).step();
}

std::optional<std::string> Directory::meta(const std::string &key) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, "SELECT value FROM meta WHERE key = ?1");
  stmt.bind(1, key);
  if (!stmt.step())
    return std::nullopt;
  return stmt.text(0);
}

void Directory::set_meta(const std::string &key, const std::string &value) {
  const std::lock_guard lock(mutex_);
  Statement stmt(*engine_, meta_upsert(*engine_));
  stmt.bind(1, key).bind(2, value).step();
}

std::uint64_t Directory::version() {
  const std::lock_guard lock(mutex_);
  // What is computed from the clicks sees this service's own at once.
  flush_locked();
  return engine_->version();
}

std::unique_ptr<Directory> open_user_directory(const std::string &path) {
  if (path == ":memory:" || sql::is_postgresql_uri(path))
    return std::make_unique<Directory>(path);
  const auto parent = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!parent.empty())
    std::filesystem::create_directories(parent, error);
  if (error)
    throw DirectoryError("cannot create " + parent.string() + ": " + error.message());
  auto directory = std::make_unique<Directory>(path);
  chmod(path.c_str(), 0600);
  return directory;
}

} // namespace station
