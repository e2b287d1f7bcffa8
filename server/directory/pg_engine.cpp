// The PostgreSQL engine of the station directory, through libpq: the same tables as the
// SQLite file (the search's table in pg_search_schema.h), and a function that folds the
// ASCII letters as SQLite's NOCASE does, so that both engines compare and order alike:
// lower() in the "C" collation changes the 26 letters A to Z alone, byte by byte.
#include "directory/engines.h"

#include "directory/directory.h"
#include "directory/pg_schema.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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
  for (auto &c : line) // libpq indents its hints with a tab after the line break
    if (std::isspace(static_cast<unsigned char>(c)))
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

using Clock = std::chrono::steady_clock;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// How long a request to stop a statement may hold its caller.
constexpr std::chrono::milliseconds kCancelWait{1000};
// The SQLSTATE of a lock not granted within lock_timeout.
constexpr const char *kLockNotAvailable = "55P03";

// Asks the server to stop the statement running on `conn`, waiting kCancelWait at most: a
// server that stopped answering the statement may not answer this request either, which
// then ends on its own thread, whenever the server comes back. One such request waits at a
// time.
void cancel_statement(PGconn *conn) {
  static std::atomic<bool> pending{false};
  if (pending.exchange(true))
    return;
  PGcancel *cancel = PQgetCancel(conn);
  if (!cancel) {
    pending = false;
    return;
  }
  struct Done {
    std::mutex mutex;
    std::condition_variable told;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  try {
    std::thread([cancel, done] {
      char error[256];
      PQcancel(cancel, error, sizeof error);
      PQfreeCancel(cancel);
      {
        const std::lock_guard lock(done->mutex);
        done->done = true;
      }
      done->told.notify_all();
      pending = false;
    }).detach();
  } catch (const std::system_error &) {
    PQfreeCancel(cancel);
    pending = false;
    return;
  }
  std::unique_lock lock(done->mutex);
  done->told.wait_for(lock, kCancelWait, [&] { return done->done; });
}

// The connection to the server, whose every statement has a deadline: sent without
// blocking, its answer awaited on the socket. A statement past its deadline is cancelled
// and the connection dropped, so that nothing waits on a server that stopped answering
// while its socket stays open (a frozen process, a host whose kernel still answers).
class Connection {
public:
  explicit Connection(PGconn *conn) : conn_(conn) {}
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  PGconn *get() const { return conn_; }
  bool lost() const { return !conn_ || PQstatus(conn_) != CONNECTION_OK; }
  void set_deadline(std::chrono::milliseconds deadline) {
    deadline_ = std::max(deadline, std::chrono::milliseconds(1));
  }

  // Sends a statement with `send` (a PQsend... call) and gives its last result, or throws
  // DirectoryError with `context` and the server's message; `sqlstate` gets the error's
  // code, when given.
  template <typename Send>
  Result run(const std::string &context, Send send, std::string *sqlstate = nullptr) {
    if (lost())
      throw DirectoryError(context + ": the connection to the database server was lost");
    if (!send(conn_))
      fail(context);
    const auto until = Clock::now() + deadline_;
    for (;;) {
      const int flushed = PQflush(conn_);
      if (flushed == 0)
        break;
      if (flushed < 0)
        fail(context);
      await(POLLIN | POLLOUT, until, context);
      if (!PQconsumeInput(conn_))
        fail(context);
    }
    Result last(nullptr, PQclear);
    std::optional<std::string> error;
    for (;;) {
      while (PQisBusy(conn_)) {
        await(POLLIN, until, context);
        if (!PQconsumeInput(conn_))
          fail(context);
      }
      Result result(PQgetResult(conn_), PQclear);
      if (!result)
        break;
      const auto status = PQresultStatus(result.get());
      if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && !error) {
        error = one_line(PQresultErrorMessage(result.get()));
        if (sqlstate) {
          const char *code = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
          *sqlstate = code ? code : "";
        }
      }
      last = std::move(result);
    }
    if (error)
      throw DirectoryError(context + ": " + *error);
    if (!last)
      fail(context);
    return last;
  }

private:
  // Until the socket is ready for `events`; past `until`, the statement and the connection
  // are given up.
  void await(short events, Clock::time_point until, const std::string &context) {
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0)
        break;
      pollfd ready{PQsocket(conn_), events, 0};
      if (ready.fd < 0)
        return; // libpq tells what went wrong
      const int got = poll(&ready, 1, static_cast<int>(std::min<long long>(left, 60'000)));
      if (got > 0 || (got < 0 && errno != EINTR))
        return;
    }
    cancel_statement(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw DirectoryError(context + ": the database server did not answer in " +
                         std::to_string(deadline_.count()) + " ms; its connection is given up");
  }
  // Throws libpq's message; a connection left in the middle of a statement is dropped, as
  // it cannot take another.
  [[noreturn]] void fail(const std::string &context) {
    const std::string message = one_line(PQerrorMessage(conn_));
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_ACTIVE) {
      PQfinish(conn_);
      conn_ = nullptr;
    }
    throw DirectoryError(context + ": " + message);
  }

  PGconn *conn_;
  std::chrono::milliseconds deadline_ = kStatementDeadline;
};

class PgQuery final : public Query {
public:
  PgQuery(Connection &conn, const std::string &sql) : conn_(conn) {
    int count = 0;
    sql_ = numbered_parameters(sql, count);
    values_.resize(static_cast<std::size_t>(count));
    bound_.resize(values_.size(), false);
    types_.resize(values_.size(), kText);
  }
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
    return ++row_ < PQntuples(result_.get());
  }
  void reset() override {
    result_.reset();
    row_ = -1;
    std::fill(bound_.begin(), bound_.end(), false);
    std::fill(types_.begin(), types_.end(), kText);
  }
  std::int64_t integer(int column) override {
    if (!has(column) || PQgetisnull(result_.get(), row_, column))
      return 0;
    return std::strtoll(PQgetvalue(result_.get(), row_, column), nullptr, 10);
  }
  std::string text(int column) override {
    if (!has(column))
      return {};
    return std::string(PQgetvalue(result_.get(), row_, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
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
    return result_ && row_ >= 0 && row_ < PQntuples(result_.get()) && column >= 0 &&
           column < PQnfields(result_.get());
  }
  void run() {
    std::vector<const char *> values(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
      values[i] = bound_[i] ? values_[i].c_str() : nullptr;
    result_ = conn_.run("statement failed", [&](PGconn *conn) {
      return PQsendQueryParams(conn, sql_.c_str(), static_cast<int>(values.size()),
                               types_.data(), values.data(), nullptr, nullptr, 0);
    });
    row_ = -1;
  }

  Connection &conn_;
  std::string sql_;
  std::vector<std::string> values_;
  std::vector<bool> bound_;
  std::vector<Oid> types_;
  Result result_{nullptr, PQclear};
  int row_ = -1;
};

void ignore_notice(void *, const char *) {}

// A new connection to the server at `uri`; throws DirectoryUnreachable.
PGconn *connect(const std::string &uri, int connect_timeout) {
  // A server that vanishes holds no thread for long: no statement runs longer than the
  // session's statement_timeout, over TCP a silent peer is given up after some seconds, and
  // a server that stops answering meets the statement's deadline (Connection). The URI's
  // own settings come last and win over these.
  const std::string timeout = std::to_string(std::max(connect_timeout, 1));
  const char *keys[] = {"connect_timeout", "client_encoding", "application_name",
                        "options", "keepalives", "keepalives_idle", "keepalives_interval",
                        "keepalives_count", "tcp_user_timeout", "dbname", nullptr};
  const char *values[] = {timeout.c_str(), "UTF8", "sintonia-station-service",
                          kSessionOptions, "1", "10", "5", "3", "15000", uri.c_str(), nullptr};
  PGconn *conn = PQconnectdbParams(keys, values, 1);
  if (!conn || PQstatus(conn) != CONNECTION_OK || PQsetnonblocking(conn, 1) != 0) {
    const std::string message = one_line(conn ? PQerrorMessage(conn) : "out of memory");
    PQfinish(conn);
    throw DirectoryUnreachable("cannot open station directory " + shown_location(uri) + ": " +
                               message);
  }
  PQsetNoticeProcessor(conn, ignore_notice, nullptr);
  return conn;
}

class PgEngine final : public Engine {
public:
  PgEngine(const std::string &uri, int connect_timeout) : conn_(connect(uri, connect_timeout)) {
    upgrade_pg_schema(*this, kSchema);
  }
  PgEngine(const PgEngine &) = delete;
  PgEngine &operator=(const PgEngine &) = delete;

  std::unique_ptr<Query> prepare(const std::string &sql) override {
    return std::make_unique<PgQuery>(conn_, sql);
  }
  void exec(const std::string &sql) override {
    conn_.run("station directory", [&](PGconn *conn) { return PQsendQuery(conn, sql.c_str()); });
  }
  void rollback() noexcept override {
    try {
      if (!lost())
        exec("ROLLBACK");
    } catch (...) {
    }
  }
  bool lost() override { return conn_.lost(); }
  void set_deadline(std::chrono::milliseconds deadline) override { conn_.set_deadline(deadline); }
  bool lock_in_transaction(std::int64_t key, std::chrono::milliseconds wait) override {
    exec("SET LOCAL lock_timeout = " + std::to_string(std::max<long long>(wait.count(), 1)));
    const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(key) + ")";
    std::string state;
    try {
      conn_.run(
          "station directory", [&](PGconn *conn) { return PQsendQuery(conn, lock.c_str()); },
          &state);
    } catch (const DirectoryError &) {
      if (state == kLockNotAvailable)
        return false;
      throw;
    }
    exec("SET LOCAL lock_timeout = DEFAULT");
    return true;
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
  Connection conn_;
};

} // namespace

std::unique_ptr<Engine> open_postgresql(const std::string &uri, int connect_timeout) {
  return std::make_unique<PgEngine>(uri, connect_timeout);
}

} // namespace station::sql
