// The version of a PostgreSQL directory's tables, and the advisory locks by which the
// services that share one database take turns. The version is kept in the meta table
// under "schema_version": a database without it was made before versions were kept (or
// is new). A service brings an older version up to its own under kSchemaLock, in one
// transaction, so that several services may start on one database at once; it refuses a
// newer one, whose tables it does not know. Whoever changes the tables raises
// kPgSchemaVersion and makes the change an upgrade from the version before.
#pragma once

#include "directory/directory.h"
#include "directory/pg_search_schema.h"
#include "directory/sql_statement.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

namespace station {

// A directory whose tables a newer service wrote.
class DirectoryTooNew : public DirectoryError {
public:
  using DirectoryError::DirectoryError;
};

namespace sql {

// 2: the search's table kept by triggers, with its indexes (pg_search_schema.h), and
//    ascii_fold by lower() in the "C" collation, which folds the ASCII letters alone.
inline constexpr std::int64_t kPgSchemaVersion = 2;

// Advisory lock keys, one per shared task.
inline constexpr std::int64_t kSchemaLock = 7531902415;  // making and upgrading the tables
inline constexpr std::int64_t kImportLock = 7531902416;  // each import's transaction
inline constexpr std::int64_t kCopyLock = 7531902417;    // a whole community directory copy

// The schema version the database holds; 0 when it holds none.
inline std::int64_t pg_schema_version(Engine &engine) {
  // Read from the catalogue as a table, as it is now: a name lookup (to_regclass) may see it
  // as it was when the transaction began, before another service's tables were made.
  Statement table(engine, "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema ="
                          " current_schema() AND table_name = 'meta'");
  if (!table.step() || table.integer(0) == 0)
    return 0;
  Statement found(engine, "SELECT value FROM meta WHERE key = 'schema_version'");
  if (!found.step())
    return 0;
  const std::string text = found.text(0);
  std::int64_t version = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || version > 1'000'000'000)
      throw DirectoryError("station directory: unreadable schema version \"" +
                           text.substr(0, 20) + "\"");
    version = version * 10 + (c - '0');
  }
  if (text.empty())
    throw DirectoryError("station directory: empty schema version");
  return version;
}

// Says once in the process's log when the search has no trigram indexes, since the server
// would not make the pg_trgm extension: every search then reads all the stations.
inline void tell_when_search_is_slow(Engine &engine) {
  static std::atomic<bool> told{false};
  Statement found(engine, kPgSearchHasTrigrams);
  if (found.step() && found.integer(0) == 0 && !told.exchange(true))
    std::fprintf(stderr, "station directory: the pg_trgm extension could not be made, the"
                         " station search reads every station (slower)\n");
}

// Brings the database's tables to kPgSchemaVersion with `tables` (statements that make
// what is missing, safe to run again) and the search's table after them; throws
// DirectoryTooNew for a newer version.
inline void upgrade_pg_schema(Engine &engine, const std::string &tables) {
  const auto too_new = [](std::int64_t found) {
    return DirectoryTooNew("station directory was written by a newer service (schema " +
                           std::to_string(found) + ", this service knows " +
                           std::to_string(kPgSchemaVersion) + ")");
  };
  // Most starts find their own version: no lock then.
  const std::int64_t seen = pg_schema_version(engine);
  if (seen == kPgSchemaVersion) {
    tell_when_search_is_slow(engine);
    return;
  }
  if (seen > kPgSchemaVersion)
    throw too_new(seen);
  engine.exec("BEGIN");
  try {
    engine.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")");
    // Another service may have upgraded it while this one waited.
    const std::int64_t found = pg_schema_version(engine);
    if (found > kPgSchemaVersion)
      throw too_new(found);
    if (found < kPgSchemaVersion) {
      engine.exec(tables);
      engine.exec(kPgSearchSchema);
      Statement mark(engine, engine.replace_into("meta", {"key", "value"}, "key"));
      mark.bind(1, std::string("schema_version"))
          .bind(2, std::to_string(kPgSchemaVersion))
          .step();
    }
    engine.exec("COMMIT");
  } catch (...) {
    engine.rollback();
    throw;
  }
  tell_when_search_is_slow(engine);
}

} // namespace sql
} // namespace station
