#include "directory/sql_engine.h"

#include "directory/engines.h"

namespace station::sql {

bool is_postgresql_uri(const std::string &location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Engine> open_engine(const std::string &location) {
  return is_postgresql_uri(location) ? open_postgresql(location) : open_sqlite(location);
}

} // namespace station::sql
