// The SQLite engine of the station directory: one file (or ":memory:"), the directory's
// tables made and brought up to date when it opens.
#include "directory/engines.h"

#include "directory/directory.h"

#include <sqlite3.h>

namespace station::sql {

namespace {

constexpr int kSchemaVersion = 4;

constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS stations (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  caption TEXT NOT NULL,
  genre TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  hidden INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS clicks (
  station_id INTEGER NOT NULL REFERENCES stations(id) ON DELETE CASCADE,
  clicked_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS clicks_by_time ON clicks(clicked_at, station_id);
CREATE TABLE IF NOT EXISTS editions (
  id INTEGER PRIMARY KEY,
  partner_name TEXT NOT NULL DEFAULT '',
  sponsor_url TEXT NOT NULL DEFAULT '',
  extra_tab_caption TEXT NOT NULL DEFAULT '',
  extra_tab_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS newsletter (
  address TEXT PRIMARY KEY COLLATE NOCASE,
  subscribed_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS stations_by_name ON stations(name COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS streams (
  station_id INTEGER PRIMARY KEY REFERENCES stations(id) ON DELETE CASCADE,
  address TEXT NOT NULL UNIQUE,
  stream TEXT NOT NULL,
  homepage TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  codec TEXT NOT NULL DEFAULT '',
  bitrate INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS community (
  station_id INTEGER PRIMARY KEY REFERENCES stations(id) ON DELETE CASCADE,
  uuid TEXT NOT NULL UNIQUE,
  language TEXT NOT NULL DEFAULT '',
  tags TEXT NOT NULL DEFAULT '',
  favicon TEXT NOT NULL DEFAULT '',
  clickcount INTEGER NOT NULL DEFAULT 0,
  clicktrend INTEGER NOT NULL DEFAULT 0,
  seen_run INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS community_by_clicks ON community(clickcount);
CREATE TABLE IF NOT EXISTS click_gate (
  client TEXT NOT NULL,
  station_id INTEGER NOT NULL,
  counted_at INTEGER NOT NULL,
  PRIMARY KEY (client, station_id)
);
CREATE INDEX IF NOT EXISTS click_gate_by_time ON click_gate(counted_at);
CREATE TABLE IF NOT EXISTS newsletter_clients (
  client TEXT PRIMARY KEY,
  touched_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS newsletter_additions (
  client TEXT NOT NULL,
  added_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS newsletter_additions_by_client ON newsletter_additions(client, added_at);
CREATE INDEX IF NOT EXISTS newsletter_additions_by_time ON newsletter_additions(added_at);
)sql";

// What the schema has gained since its first version, for directories written before.
constexpr const char *kAfterColumns = R"sql(
CREATE INDEX IF NOT EXISTS stations_by_date ON stations(created_at);
)sql";

// What the search reads: one row per station that is not hidden, with everything a query
// may name, kept by triggers as the stations, their streams and their community facts
// change, so that a search reads one table in the order of its index.
#define SINTONIA_FINDER_ROW(id)                                                             \
  "DELETE FROM finder WHERE station_id = " id ";"                                           \
  " INSERT INTO finder (station_id, clicks, name, words, country, language, tags, codec,"   \
  " bitrate) SELECT s.id, COALESCE(c.clickcount, 0), s.name,"                               \
  " s.name || ' ' || s.caption || ' ' || s.genre, COALESCE(t.country, ''),"                 \
  " COALESCE(c.language, ''), COALESCE(c.tags, s.genre), COALESCE(t.codec, ''),"           \
  " COALESCE(t.bitrate, 0) FROM stations s LEFT JOIN streams t ON t.station_id = s.id"      \
  " LEFT JOIN community c ON c.station_id = s.id WHERE s.id = " id " AND s.hidden = 0;"

constexpr const char *kFinder =
    "CREATE TABLE finder (station_id INTEGER PRIMARY KEY, clicks INTEGER NOT NULL,"
    " name TEXT NOT NULL, words TEXT NOT NULL, country TEXT NOT NULL, language TEXT NOT NULL,"
    " tags TEXT NOT NULL, codec TEXT NOT NULL, bitrate INTEGER NOT NULL);"
    " CREATE INDEX finder_by_rank ON finder(clicks DESC, name COLLATE NOCASE, station_id);"
    " CREATE INDEX finder_by_country ON finder(country, clicks DESC);"
    " CREATE TRIGGER finder_station_added AFTER INSERT ON stations BEGIN "
    SINTONIA_FINDER_ROW("NEW.id") " END;"
    " CREATE TRIGGER finder_station_changed AFTER UPDATE ON stations BEGIN "
    SINTONIA_FINDER_ROW("NEW.id") " END;"
    " CREATE TRIGGER finder_station_gone AFTER DELETE ON stations BEGIN"
    " DELETE FROM finder WHERE station_id = OLD.id; END;"
    " CREATE TRIGGER finder_stream_added AFTER INSERT ON streams BEGIN "
    SINTONIA_FINDER_ROW("NEW.station_id") " END;"
    " CREATE TRIGGER finder_stream_changed AFTER UPDATE ON streams BEGIN "
    SINTONIA_FINDER_ROW("NEW.station_id") " END;"
    " CREATE TRIGGER finder_facts_added AFTER INSERT ON community BEGIN "
    SINTONIA_FINDER_ROW("NEW.station_id") " END;"
    " CREATE TRIGGER finder_facts_changed AFTER UPDATE ON community BEGIN "
    SINTONIA_FINDER_ROW("NEW.station_id") " END;"
    // Every station of a directory written before the search had its table.
    " INSERT INTO finder (station_id, clicks, name, words, country, language, tags, codec,"
    " bitrate) SELECT s.id, COALESCE(c.clickcount, 0), s.name,"
    " s.name || ' ' || s.caption || ' ' || s.genre, COALESCE(t.country, ''),"
    " COALESCE(c.language, ''), COALESCE(c.tags, s.genre), COALESCE(t.codec, ''),"
    " COALESCE(t.bitrate, 0) FROM stations s LEFT JOIN streams t ON t.station_id = s.id"
    " LEFT JOIN community c ON c.station_id = s.id WHERE s.hidden = 0;";
#undef SINTONIA_FINDER_ROW

class SqliteQuery final : public Query {
public:
  SqliteQuery(sqlite3 *db, const std::string &sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      throw DirectoryError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
  }
  ~SqliteQuery() override { sqlite3_finalize(stmt_); }
  SqliteQuery(const SqliteQuery &) = delete;
  SqliteQuery &operator=(const SqliteQuery &) = delete;

  void bind(int index, std::int64_t value) override {
    check(sqlite3_bind_int64(stmt_, index, value));
  }
  void bind(int index, const std::string &value) override {
    check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT));
  }
  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
      return true;
    if (rc == SQLITE_DONE)
      return false;
    throw DirectoryError(std::string("statement failed: ") + sqlite3_errmsg(db_));
  }
  void reset() override {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t integer(int column) override { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) override {
    const auto *data = sqlite3_column_text(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(reinterpret_cast<const char *>(data), static_cast<std::size_t>(size))
                : std::string();
  }

private:
  void check(int rc) {
    if (rc != SQLITE_OK)
      throw DirectoryError(std::string("cannot bind value: ") + sqlite3_errmsg(db_));
  }

  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

class SqliteEngine final : public Engine {
public:
  explicit SqliteEngine(const std::string &path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      throw DirectoryError("cannot open station directory " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 2000);
    try {
      exec("PRAGMA foreign_keys = ON");
      create_schema();
    } catch (...) {
      sqlite3_close(db_);
      db_ = nullptr;
      throw;
    }
  }
  ~SqliteEngine() override { sqlite3_close(db_); }
  SqliteEngine(const SqliteEngine &) = delete;
  SqliteEngine &operator=(const SqliteEngine &) = delete;

  std::unique_ptr<Query> prepare(const std::string &sql) override {
    return std::make_unique<SqliteQuery>(db_, sql);
  }
  void exec(const std::string &sql) override {
    char *error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw DirectoryError("station directory: " + message);
    }
  }
  void rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
  std::uint64_t version() override {
    // Changes through this connection, and (data_version) commits of others.
    SqliteQuery stmt(db_, "PRAGMA data_version");
    const auto others = stmt.step() ? static_cast<std::uint64_t>(stmt.integer(0)) : 0;
    return static_cast<std::uint64_t>(sqlite3_total_changes64(db_)) << 32 |
           (others & 0xFFFFFFFFu);
  }

  std::string nocase(const std::string &expr) override { return expr + " COLLATE NOCASE"; }
  // SQLite's LIKE folds the ASCII letters itself.
  std::string like(const std::string &expr, const std::string &pattern) override {
    return expr + " LIKE " + pattern + " ESCAPE '\\'";
  }
  std::string replace_into(const std::string &table, const std::vector<std::string> &columns,
                           const std::string &) override {
    std::string names, values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      names += (i ? ", " : "") + columns[i];
      values += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return "INSERT OR REPLACE INTO " + table + " (" + names + ") VALUES (" + values + ")";
  }

private:
  bool has_column(const char *table, const std::string &column) {
    SqliteQuery info(db_, std::string("PRAGMA table_info(") + table + ")");
    while (info.step())
      if (info.text(1) == column)
        return true;
    return false;
  }

  void create_schema() {
    SqliteQuery version(db_, "PRAGMA user_version");
    const std::int64_t found = version.step() ? version.integer(0) : 0;
    if (found > kSchemaVersion)
      throw DirectoryError("station directory was written by a newer service (schema " +
                           std::to_string(found) + ")");
    exec(kSchema);
    // A directory of an older service: its stations gain the mark of a station gone.
    if (!has_column("stations", "hidden"))
      exec("ALTER TABLE stations ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0");
    exec(kAfterColumns);
    SqliteQuery finder(db_,
                       "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'finder'");
    if (finder.step() && finder.integer(0) == 0) {
      exec("BEGIN");
      try {
        exec(kFinder);
        exec("COMMIT");
      } catch (...) {
        rollback();
        throw;
      }
    }
    exec("PRAGMA user_version = " + std::to_string(kSchemaVersion));
  }

  sqlite3 *db_ = nullptr;
};

} // namespace

std::unique_ptr<Engine> open_sqlite(const std::string &path) {
  return std::make_unique<SqliteEngine>(path);
}

} // namespace station::sql
