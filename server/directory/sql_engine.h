// What the station directory asks of a database: statements with numbered parameters
// (?1, ?2 ...) that give rows, plain SQL run as it is, and the few places where the SQL of
// its two engines, SQLite and PostgreSQL, differs. One engine serves one thread at a
// time (the directory's mutex). Failures throw DirectoryError.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace station::sql {

// How long a statement may wait for a database server's answer, by default: a little
// longer than the server's own limit of a statement, so that only a server that stopped
// answering meets it.
inline constexpr std::chrono::milliseconds kStatementDeadline{20000};

// A prepared statement. Parameters are numbered from 1; columns from 0.
class Query {
public:
  virtual ~Query() = default;
  virtual void bind(int index, std::int64_t value) = 0;
  virtual void bind(int index, const std::string &value) = 0;
  // Runs the statement on the first call; true while a row is available.
  virtual bool step() = 0;
  // Ready to run again, its parameters cleared.
  virtual void reset() = 0;
  // 0 and "" for NULL.
  virtual std::int64_t integer(int column) = 0;
  virtual std::string text(int column) = 0;
};

class Engine {
public:
  virtual ~Engine() = default;
  virtual std::unique_ptr<Query> prepare(const std::string &sql) = 0;
  // One or more statements without parameters.
  virtual void exec(const std::string &sql) = 0;
  // Ends the open transaction, if any, without its changes; never throws.
  virtual void rollback() noexcept = 0;
  // A number that differs after every change of the directory, through this connection
  // or another one.
  virtual std::uint64_t version() = 0;
  // Inside a transaction: waits up to `wait` until no other connection holds the advisory
  // lock `key` in a transaction of its own, and holds it until this transaction ends. False
  // when the wait ran out: the transaction then takes no statement but its rollback. Of an
  // SQLite file, whose writers take turns anyway: true at once.
  virtual bool lock_in_transaction(std::int64_t key, std::chrono::milliseconds wait) {
    (void)key;
    (void)wait;
    return true;
  }
  // Whether the connection to a database server was lost: every call then fails at once.
  virtual bool lost() { return false; }
  // A statement whose server has not answered in `deadline` is given up, and the connection
  // with it (lost). Of an SQLite file, which has no server: nothing.
  virtual void set_deadline(std::chrono::milliseconds deadline) { (void)deadline; }

  // `expr` compared and ordered with the 26 ASCII letters folded to lower case, other
  // characters byte for byte.
  virtual std::string nocase(const std::string &expr) = 0;
  // Whether `expr` matches the LIKE pattern `pattern` (escape character '\'), with the
  // ASCII letters folded as in nocase.
  virtual std::string like(const std::string &expr, const std::string &pattern) = 0;
  // An insert of `columns` (parameters ?1 ... in their order) that replaces the row
  // holding the same `key`.
  virtual std::string replace_into(const std::string &table,
                                   const std::vector<std::string> &columns,
                                   const std::string &key) = 0;
};

// The engine of `location`: a libpq URI (postgresql://... or postgres://...) opens a
// PostgreSQL database, anything else an SQLite file (":memory:": a private one). The
// directory's tables are made when missing. A server that does not answer in
// `connect_timeout` seconds cannot be reached.
std::unique_ptr<Engine> open_engine(const std::string &location, int connect_timeout = 10);

// Whether `location` names a PostgreSQL database rather than an SQLite file.
bool is_postgresql_uri(const std::string &location);
// `location` for messages: a URI's password replaced by ***.
std::string shown_location(const std::string &location);

} // namespace station::sql
