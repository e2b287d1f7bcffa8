// A case that runs on either engine: parameter "sqlite" gives it a directory file in a
// folder of its own, removed afterwards; "postgresql" a database on the test cluster
// (SINTONIA_TEST_PG), made ready by the fixture's postgres_location(), or a skip when the
// cluster is not named.
#pragma once

#include "directory/directory.h"
#include "pg_test_database.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace station::test {

class EngineCase : public testing::TestWithParam<std::string> {
protected:
  // The case's PostgreSQL database, ready and empty: its URI. Throws DirectoryError.
  virtual std::string postgres_location() = 0;

  void SetUp() override {
    if (GetParam() == "postgresql") {
      if (test_cluster().empty())
        GTEST_SKIP() << "SINTONIA_TEST_PG names no PostgreSQL database";
      try {
        location_ = postgres_location();
      } catch (const DirectoryError &e) {
        FAIL() << "cannot ready the PostgreSQL test database: " << e.what();
      }
      return;
    }
    char pattern[] = "/tmp/station-directory-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    location_ = (folder_ / "stations.db").string();
  }
  void TearDown() override {
    if (!folder_.empty())
      std::filesystem::remove_all(folder_);
  }

  std::string location_;
  std::filesystem::path folder_;
};

} // namespace station::test
