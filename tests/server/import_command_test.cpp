// `sintonia-station-service --import FILE` as a user runs it: what it prints, its exit
// code, and the directory it leaves.
#include "directory/directory.h"
#include "command_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace station {
namespace {

using test::CommandRun;
using test::run_shell;

CommandRun run_import(const std::string &db, const std::string &file) {
  return run_shell(std::string("'") + STATION_SERVICE_PATH + "' --db '" + db + "' --import '" +
                   file + "' 2>&1");
}

class ImportCommand : public testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("import-command-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string db() const { return (dir_ / "sub" / "directory.sqlite").string(); }

  std::filesystem::path dir_;
};

TEST_F(ImportCommand, ImportsOnceAndSaysWhatItDid) {
  const std::string file = std::string(IMPORT_FIXTURES) + "/stations.pls";
  const CommandRun first = run_import(db(), file);
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(first.output, file + ": 2 added, 0 updated, 0 unchanged, 1 refused\n"
                                 "  refused entry 3: Title3 without File3\n");
  const CommandRun second = run_import(db(), file);
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.output.find("0 added, 0 updated, 2 unchanged, 1 refused"), std::string::npos)
      << second.output;
  Directory directory(db());
  EXPECT_EQ(directory.station_count(), 2);
}

TEST_F(ImportCommand, ANewDirectoryIsTheUsersOwn) {
  const CommandRun run = run_import(db(), std::string(IMPORT_FIXTURES) + "/stations.pls");
  ASSERT_EQ(run.status, 0) << run.output;
  struct stat status{};
  ASSERT_EQ(stat(db().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0077, 0u);
}

// Without --db the import fills the directory that scripts/run.sh and the desktop launcher
// start the service on, and --help names it.
TEST_F(ImportCommand, WithoutDbImportsIntoTheDirectoryTheServiceRunsOn) {
  const std::string home = (dir_ / "home").string();
  const std::string data = (dir_ / "data").string();
  const std::string in_home = home + "/.local/share/sintonia-station-service/directory.sqlite";
  const struct {
    std::string environment;
    std::string db;
  } cases[] = {
      {"env -u XDG_DATA_HOME HOME='" + home + "'", in_home},
      {"env HOME='" + home + "' XDG_DATA_HOME='" + data + "'",
       data + "/sintonia-station-service/directory.sqlite"},
      {"env HOME='" + home + "' XDG_DATA_HOME=relative", in_home},
  };
  const std::string file = std::string(IMPORT_FIXTURES) + "/stations.pls";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.environment);
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(data);
    const CommandRun run = run_shell("cd '" + dir_.string() + "' && " + c.environment + " '" +
                                     STATION_SERVICE_PATH + "' --import '" + file + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(std::filesystem::exists(c.db)) << run.output;
    EXPECT_EQ(Directory(c.db).station_count(), 2);
    // No directory of another name beside it, none under a relative data folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.db).parent_path() / "stations.db"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "relative"));
  }
  const CommandRun help = run_shell(std::string("'") + STATION_SERVICE_PATH + "' --help 2>&1");
  EXPECT_NE(help.output.find("$XDG_DATA_HOME/sintonia-station-service/directory.sqlite"),
            std::string::npos)
      << help.output;
}

TEST_F(ImportCommand, UnreadableFileLeavesNoDirectory) {
  const CommandRun run = run_import(db(), (dir_ / "missing.m3u").string());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("nothing imported: cannot read"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(db()));
}

TEST_F(ImportCommand, BrokenJsonWritesNothing) {
  const std::string file = (dir_ / "broken.json").string();
  FILE *out = std::fopen(file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  std::fputs("[{\"name\":\"a\",\"url\":\"http://127.0.0.1:9/a\"},{\"name\":", out);
  std::fclose(out);
  const CommandRun run = run_import(db(), file);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("nothing imported: not valid JSON"), std::string::npos) << run.output;
  if (std::filesystem::exists(db())) {
    Directory directory(db());
    EXPECT_TRUE(directory.imported_stations().empty());
  }
}

} // namespace
} // namespace station
