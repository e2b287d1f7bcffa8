// One service at a time at a task that the services sharing a PostgreSQL database must not
// do at once (the copy of the community directory): a session advisory lock, taken
// without waiting on a connection of its own, so that the lock ends with the turn, or
// with the process however it ends. An SQLite file has one service: its turn is always
// there.
#pragma once

#include "directory/pg_schema.h"
#include "directory/sql_engine.h"
#include "directory/sql_statement.h"

#include <cstdint>
#include <memory>
#include <string>

namespace station {

// This service's turn at the task of advisory lock `key` in the directory at `location`,
// held while the value lives; nullptr when another service has it. Throws DirectoryError
// when the database cannot be reached.
inline std::shared_ptr<void> try_take_turn(const std::string &location, std::int64_t key) {
  if (!sql::is_postgresql_uri(location))
    return std::make_shared<int>(0);
  std::shared_ptr<sql::Engine> connection = sql::open_engine(location);
  sql::Statement taken(*connection, "SELECT CASE WHEN pg_try_advisory_lock(" +
                                        std::to_string(key) + ") THEN 1 ELSE 0 END");
  if (!taken.step() || taken.integer(0) != 1)
    return nullptr;
  return connection;
}

} // namespace station
