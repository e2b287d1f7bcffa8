// The PostgreSQL engine of the station directory, through libpq: the same tables as the
// SQLite file (the search's table in pg_search_schema.h), and a function that folds the
// ASCII letters as SQLite's NOCASE does, so that both engines compare and order alike:
// lower() in the "C" collation changes the 26 letters A to Z alone, byte by byte.
#include "directory/engines.h"

#include "directory/directory.h"
#include "directory/pg_schema.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>

namespace station::sql {

namespace {

// The tables of schema version kPgSchemaVersion, made where missing (pg_schema.h): several
// services may open one database at once.
constexpr const char *kSchema = R"sql(
CREATE OR REPLACE FUNCTION ascii_fold(t TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE STRICT
  PARALLEL SAFE AS $$ SELECT lower(t COLLATE "C") $$;
CREATE TABLE IF NOT EXISTS stations (
  id BIGINT PRIMARY KEY,
  name TEXT NOT NULL,
  caption TEXT NOT NULL,
  genre TEXT NOT NULL DEFAULT '',
  created_at BIGINT NOT NULL,
  hidden BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS clicks (
  station_id BIGINT NOT NULL REFERENCES stations(id) ON DELETE CASCADE,
  clicked_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS clicks_by_time ON clicks(clicked_at, station_id);
CREATE INDEX IF NOT EXISTS clicks_by_station ON clicks(station_id);
CREATE TABLE IF NOT EXISTS editions (
  id BIGINT PRIMARY KEY,
  partner_name TEXT NOT NULL DEFAULT '',
  sponsor_url TEXT NOT NULL DEFAULT '',
  extra_tab_caption TEXT NOT NULL DEFAULT '',
  extra_tab_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS newsletter (
  address TEXT NOT NULL,
  subscribed_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS newsletter_by_address
  ON newsletter ((ascii_fold(address) COLLATE "C"));
CREATE INDEX IF NOT EXISTS stations_by_name ON stations ((ascii_fold(name) COLLATE "C"));
-- Made with an earlier ascii_fold of the same results: built again with this one.
REINDEX INDEX newsletter_by_address;
REINDEX INDEX stations_by_name;
CREATE INDEX IF NOT EXISTS stations_by_date ON stations(created_at);
CREATE TABLE IF NOT EXISTS streams (
  station_id BIGINT PRIMARY KEY REFERENCES stations(id) ON DELETE CASCADE,
  address TEXT NOT NULL UNIQUE,
  stream TEXT NOT NULL,
  homepage TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  codec TEXT NOT NULL DEFAULT '',
  bitrate BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS community (
  station_id BIGINT PRIMARY KEY REFERENCES stations(id) ON DELETE CASCADE,
  uuid TEXT NOT NULL UNIQUE,
  language TEXT NOT NULL DEFAULT '',
  tags TEXT NOT NULL DEFAULT '',
  favicon TEXT NOT NULL DEFAULT '',
  clickcount BIGINT NOT NULL DEFAULT 0,
  clicktrend BIGINT NOT NULL DEFAULT 0,
  seen_run BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS community_by_clicks ON community(clickcount);
CREATE TABLE IF NOT EXISTS click_gate (
  client TEXT NOT NULL,
  station_id BIGINT NOT NULL,
  counted_at BIGINT NOT NULL,
  PRIMARY KEY (client, station_id)
);
CREATE INDEX IF NOT EXISTS click_gate_by_time ON click_gate(counted_at);
CREATE TABLE IF NOT EXISTS newsletter_clients (
  client TEXT PRIMARY KEY,
  touched_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS newsletter_additions (
  client TEXT NOT NULL,
  added_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS newsletter_additions_by_client ON newsletter_additions(client, added_at);
CREATE INDEX IF NOT EXISTS newsletter_additions_by_time ON newsletter_additions(added_at);
)sql";

// What every session of the service sets: a statement that runs longer fails.
constexpr const char *kSessionOptions = "-c statement_timeout=15000";

// libpq's message on one line.
std::string one_line(const char *message) {
  std::string line = message ? message : "unknown error";
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
    line.pop_back();
  for (auto &c : line)
    if (c == '\n')
      c = ' ';
  return line;
}

// The statement with ?N turned into $N, outside quoted text; `count` gets the highest N.
std::string numbered_parameters(const std::string &sql, int &count) {
  std::string out;
  count = 0;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      out += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    if (c != '?') {
      out += c;
      continue;
    }
    std::size_t end = i + 1;
    while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])))
      ++end;
    if (end == i + 1 || end - i > 4)
      throw DirectoryError("statement with an unnumbered parameter: " + sql);
    const int index = std::atoi(sql.c_str() + i + 1);
    if (index < 1)
      throw DirectoryError("statement with parameter 0: " + sql);
    count = std::max(count, index);
    out += '$';
    out.append(sql, i + 1, end - i - 1);
    i = end - 1;
  }
  return out;
}

constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;

class PgQuery final : public Query {
public:
  PgQuery(PGconn *conn, const std::string &sql) : conn_(conn) {
    int count = 0;
    sql_ = numbered_parameters(sql, count);
    values_.resize(static_cast<std::size_t>(count));
    bound_.resize(values_.size(), false);
    types_.resize(values_.size(), kText);
  }
  ~PgQuery() override { PQclear(result_); }
  PgQuery(const PgQuery &) = delete;
  PgQuery &operator=(const PgQuery &) = delete;

  void bind(int index, std::int64_t value) override { set(index, std::to_string(value), kInt8); }
  void bind(int index, const std::string &value) override {
    if (value.find('\0') != std::string::npos)
      throw DirectoryError("cannot bind value: text with a NUL character");
    set(index, value, kText);
  }
  bool step() override {
    if (!result_)
      run();
    return ++row_ < PQntuples(result_);
  }
  void reset() override {
    PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    std::fill(bound_.begin(), bound_.end(), false);
    std::fill(types_.begin(), types_.end(), kText);
  }
  std::int64_t integer(int column) override {
    if (!has(column) || PQgetisnull(result_, row_, column))
      return 0;
    return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
  }
  std::string text(int column) override {
    if (!has(column))
      return {};
    return std::string(PQgetvalue(result_, row_, column),
                       static_cast<std::size_t>(PQgetlength(result_, row_, column)));
  }

private:
  void set(int index, std::string value, Oid type) {
    if (index < 1 || static_cast<std::size_t>(index) > values_.size())
      throw DirectoryError("cannot bind value: no parameter " + std::to_string(index));
    const auto i = static_cast<std::size_t>(index - 1);
    values_[i] = std::move(value);
    bound_[i] = true;
    types_[i] = type;
  }
  bool has(int column) const {
    return result_ && row_ >= 0 && row_ < PQntuples(result_) && column >= 0 &&
           column < PQnfields(result_);
  }
  void run() {
    std::vector<const char *> values(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
      values[i] = bound_[i] ? values_[i].c_str() : nullptr;
    result_ = PQexecParams(conn_, sql_.c_str(), static_cast<int>(values.size()), types_.data(),
                           values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(result_);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string message =
          one_line(result_ ? PQresultErrorMessage(result_) : PQerrorMessage(conn_));
      PQclear(result_);
      result_ = nullptr;
      throw DirectoryError("statement failed: " + message);
    }
    row_ = -1;
  }

  PGconn *conn_;
  std::string sql_;
  std::vector<std::string> values_;
  std::vector<bool> bound_;
  std::vector<Oid> types_;
  PGresult *result_ = nullptr;
  int row_ = -1;
};

void ignore_notice(void *, const char *) {}

class PgEngine final : public Engine {
public:
  PgEngine(const std::string &uri, int connect_timeout) {
    // A server that vanishes holds no thread for long: no statement runs longer than
    // kStatementTimeout, and over TCP a silent peer is given up after some seconds. The
    // URI's own settings come last and win over these.
    const std::string timeout = std::to_string(std::max(connect_timeout, 1));
    const char *keys[] = {"connect_timeout", "client_encoding", "application_name",
                          "options", "keepalives", "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", "dbname", nullptr};
    const char *values[] = {timeout.c_str(), "UTF8", "sintonia-station-service",
                            kSessionOptions, "1", "10", "5", "3", "15000", uri.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      const std::string message = one_line(conn_ ? PQerrorMessage(conn_) : "out of memory");
      PQfinish(conn_);
      conn_ = nullptr;
      throw DirectoryUnreachable("cannot open station directory " + shown_location(uri) + ": " +
                                 message);
    }
    PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
    try {
      upgrade_pg_schema(*this, kSchema);
    } catch (...) {
      PQfinish(conn_);
      conn_ = nullptr;
      throw;
    }
  }
  ~PgEngine() override { PQfinish(conn_); }
  PgEngine(const PgEngine &) = delete;
  PgEngine &operator=(const PgEngine &) = delete;

  std::unique_ptr<Query> prepare(const std::string &sql) override {
    return std::make_unique<PgQuery>(conn_, sql);
  }
  void exec(const std::string &sql) override {
    PGresult *result = PQexec(conn_, sql.c_str());
    const auto status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      const std::string message =
          one_line(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
      PQclear(result);
      throw DirectoryError("station directory: " + message);
    }
    PQclear(result);
  }
  void rollback() noexcept override {
    if (!lost())
      PQclear(PQexec(conn_, "ROLLBACK"));
  }
  bool lost() override { return PQstatus(conn_) != CONNECTION_OK; }
  void lock_in_transaction(std::int64_t key) override {
    // The wait has no time limit; what follows it has the session's again.
    exec("SET LOCAL statement_timeout = 0; SELECT pg_advisory_xact_lock(" + std::to_string(key) +
         "); SET LOCAL statement_timeout = DEFAULT");
  }
  // The snapshot names the next transaction number and those still running: any commit
  // that changed something, here or elsewhere, changes it.
  std::uint64_t version() override {
    PgQuery stmt(conn_, "SELECT pg_current_snapshot()::text");
    return stmt.step() ? std::hash<std::string>{}(stmt.text(0)) : 0;
  }

  std::string nocase(const std::string &expr) override {
    return "ascii_fold(" + expr + ") COLLATE \"C\"";
  }
  std::string like(const std::string &expr, const std::string &pattern) override {
    return "ascii_fold(" + expr + ") LIKE ascii_fold(" + pattern + ") ESCAPE '\\'";
  }
  std::string replace_into(const std::string &table, const std::vector<std::string> &columns,
                           const std::string &key) override {
    std::string names, values, updates;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      names += (i ? ", " : "") + columns[i];
      values += (i ? ", ?" : "?") + std::to_string(i + 1);
      if (columns[i] != key)
        updates += (updates.empty() ? "" : ", ") + columns[i] + " = EXCLUDED." + columns[i];
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ") ON CONFLICT (" +
           key + ") DO UPDATE SET " + updates;
  }

private:
  PGconn *conn_ = nullptr;
};

} // namespace

std::unique_ptr<Engine> open_postgresql(const std::string &uri, int connect_timeout) {
  return std::make_unique<PgEngine>(uri, connect_timeout);
}

} // namespace station::sql
