// The service on a PostgreSQL directory (--db postgresql://...): it starts on the test
// database that SINTONIA_TEST_PG names, and a URI it cannot use stops it at once with a
// clear message and exit code 2.
#include "directory/directory.h"
#include "directory/sql_engine.h"
#include "command_output.h"
#include "pg_test_database.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace station {
namespace {

using Exit = test::CommandRun;
using test::test_cluster;
using test::with_setting;

// The service with `db`, its standard output and error together; killed after 30 s.
Exit run_with_db(const std::string &db) {
  return test::run_shell(std::string("timeout 30 '") + STATION_SERVICE_PATH +
                         "' --mirror-ports 0,0,0,0,0,0 --site-ports 0,0,0,0"
                         " --directory-source none --db '" + db + "' 2>&1");
}

TEST(DirectoryUri, AnUnusableDatabaseStopsTheServiceWithExitCode2) {
  struct Case {
    const char *what;
    std::string uri;
    bool needs_cluster;
  };
  const std::string cluster = test_cluster();
  const std::vector<Case> cases = {
      {"no server", "postgresql://sintonia:secret@127.0.0.1:1/sintonia", false},
      {"no such host", "postgresql://sintonia@host.invalid/sintonia?connect_timeout=5", false},
      {"an unknown user", with_setting(cluster, "user=nobody_here"), true},
      {"an unknown database", with_setting(cluster, "dbname=no_such_database"), true},
  };
  for (const auto &c : cases) {
    if (c.needs_cluster && cluster.empty())
      continue;
    const Exit run = run_with_db(c.uri);
    EXPECT_EQ(run.status, 2) << c.what << ": " << run.output;
    EXPECT_NE(run.output.find("sintonia-station-service: cannot open station directory "),
              std::string::npos)
        << c.what << ": " << run.output;
    EXPECT_EQ(run.output.find("secret"), std::string::npos) << c.what << ": " << run.output;
  }
}

TEST(DirectoryUri, StartsAndSeedsOnPostgresql) {
  if (test_cluster().empty())
    GTEST_SKIP() << "SINTONIA_TEST_PG names no PostgreSQL database";
  // A database of its own, apart from the other tests that use the cluster.
  std::string uri;
  try {
    uri = test::fresh_database("sintonia_service_test");
  } catch (const DirectoryError &e) {
    FAIL() << "cannot make the test database: " << e.what();
  }
  {
    test::ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start({"--db", uri}, error)) << error;
    EXPECT_EQ(service.stop(), 0);
  }
  Directory directory(uri);
  EXPECT_GE(directory.station_count(), 40); // the demo directory of a first start
  EXPECT_TRUE(directory.holds_demo());
}

} // namespace
} // namespace station
