// The two engines of the station directory (sql_engine.h), opened by open_engine.
#pragma once

#include "directory/sql_engine.h"

namespace station::sql {

// An SQLite file, made when missing; ":memory:" a private one.
std::unique_ptr<Engine> open_sqlite(const std::string &path);
// A PostgreSQL database through libpq, at a connection URI.
std::unique_ptr<Engine> open_postgresql(const std::string &uri, int connect_timeout);

} // namespace station::sql
