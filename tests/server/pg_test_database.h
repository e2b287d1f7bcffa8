// The PostgreSQL cluster of the tests (the libpq URI in SINTONIA_TEST_PG) and databases of
// a test's own on it.
#pragma once

#include "directory/sql_engine.h"
#include "directory/sql_statement.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace station::test {

// The test cluster's URI; empty when SINTONIA_TEST_PG names none.
inline std::string test_cluster() {
  const char *uri = std::getenv("SINTONIA_TEST_PG");
  return uri ? uri : "";
}

// `uri` with one more setting in its query ("dbname=...", "user=...").
inline std::string with_setting(const std::string &uri, const std::string &setting) {
  return uri + (uri.find('?') == std::string::npos ? "?" : "&") + setting;
}

// A new, empty database `name` on the test cluster, made again if a run before left one:
// its URI. Throws DirectoryError when the cluster cannot make it.
inline std::string fresh_database(const std::string &name) {
  const std::string cluster = test_cluster();
  // The cluster's maintenance database, apart from the test database other tests empty.
  auto admin = sql::open_engine(with_setting(cluster, "dbname=postgres"));
  admin->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  admin->exec("CREATE DATABASE " + name);
  return with_setting(cluster, "dbname=" + name);
}

// The number the first row of `query` starts with; -1 without a row.
inline std::int64_t integer_of(sql::Engine &engine, const std::string &query) {
  sql::Statement statement(engine, query);
  return statement.step() ? statement.integer(0) : -1;
}

} // namespace station::test
