#include "directory/sql_engine.h"

#include "directory/engines.h"

namespace station::sql {

bool is_postgresql_uri(const std::string &location) {
  return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string shown_location(const std::string &location) {
  if (!is_postgresql_uri(location))
    return location;
  const auto scheme = location.find("://");
  const auto at = location.find('@', scheme + 3);
  const auto colon = location.find(':', scheme + 3);
  if (at == std::string::npos || colon == std::string::npos || colon > at)
    return location;
  return location.substr(0, colon + 1) + "***" + location.substr(at);
}

std::unique_ptr<Engine> open_engine(const std::string &location, int connect_timeout) {
  return is_postgresql_uri(location) ? open_postgresql(location, connect_timeout)
                                     : open_sqlite(location);
}

} // namespace station::sql
