// The service as several instances: one that serves some of the mirrors only, and three
// instances over one PostgreSQL database (the one SINTONIA_TEST_PG names; each test makes a
// database of its own there) that see each other's clicks and imports.
#include "directory/directory.h"
#include "directory/pg_schema.h"
#include "directory/sql_engine.h"
#include "directory/sql_statement.h"
#include "command_output.h"
#include "eventually.h"
#include "local_ports.h"
#include "pg_test_database.h"
#include "service_process.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace station {
namespace {

using test::fresh_database;
using test::integer_of;
using test::port_free;
using test::ServiceProcess;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kAccess = "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0";
const std::string kCatalogue = "/Radio/CaricaDati.asp?id=25&idRadio=0";

httplib::Result get(int port, const std::string &target) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(10, 0);
  return client.Get(target.c_str());
}

// Ten ports free a moment ago, as the system chose them.
std::array<int, 10> free_ports() {
  std::array<int, 10> ports{};
  std::array<int, 10> sockets{};
  for (std::size_t i = 0; i < ports.size(); ++i) {
    sockets[i] = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bind(sockets[i], reinterpret_cast<const sockaddr *>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(sockets[i], reinterpret_cast<sockaddr *>(&address), &size);
    ports[i] = ntohs(address.sin_port);
  }
  for (const int s : sockets)
    close(s);
  return ports;
}

std::string joined(const std::array<int, 10> &ports, std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t i = from; i < from + count; ++i)
    text += (i == from ? "" : ",") + std::to_string(ports[i]);
  return text;
}

TEST(Instances, AnInstanceBindsAndAnnouncesOnlyItsMirrors) {
  const auto ports = free_ports();
  ServiceProcess service;
  std::string error;
  ASSERT_TRUE(service.start({"--mirror-ports", joined(ports, 0, 6), "--site-ports",
                             joined(ports, 6, 4), "--mirror", "5", "--mirror", "2", "--control"},
                            error))
      << error;
  const std::string p2 = std::to_string(ports[1]), p5 = std::to_string(ports[4]);
  EXPECT_EQ(test::read_file(service.ready_file()),
            "\r\n127.0.0.1:" + p2 + "\r\n\r\n\r\n127.0.0.1:" + p5 + "\r\n\r\n\r\n\r\n\r\n\r\n");
  EXPECT_EQ(service.standard_output(), "ready mirrors=," + p2 + ",,," + p5 + ", sites=,,,\n");
  for (const int served : {ports[1], ports[4]}) {
    const auto access = get(served, kAccess);
    ASSERT_TRUE(access) << served;
    EXPECT_EQ(access->status, 200);
    const auto listed = get(served, "/_control/ports");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->body, "\n127.0.0.1:" + p2 + "\n\n\n127.0.0.1:" + p5 + "\n\n\n\n\n\n");
    // A port of another instance cannot be switched here.
    const auto fault = get(served, "/_control/fault?mirror=1&mode=refuse");
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->status, 500);
    EXPECT_EQ(fault->body, "mirror1 is not served by this instance\n");
  }
  for (const std::size_t other : {0u, 2u, 3u, 5u, 6u, 7u, 8u, 9u})
    EXPECT_TRUE(port_free(ports[other])) << "port " << other + 1 << " is bound";
  EXPECT_EQ(service.stop(), 0);
}

// Services on one PostgreSQL database: the test cluster's, in a database of each test's own.
class SharedDatabase : public testing::Test {
protected:
  void SetUp() override {
    if (test::test_cluster().empty())
      GTEST_SKIP() << "SINTONIA_TEST_PG names no PostgreSQL database";
    folder_ = std::filesystem::temp_directory_path() /
              ("station-instances-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    if (!folder_.empty())
      std::filesystem::remove_all(folder_);
  }

  // An M3U playlist of `count` stations named `prefix` 1..count.
  std::string playlist(const std::string &name, const std::string &prefix, int count) const {
    const auto path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    out << "#EXTM3U\r\n";
    for (int i = 1; i <= count; ++i)
      out << "#EXTINF:-1," << prefix << " " << i << "\r\nhttp://" << prefix << i
          << ".example/stream\r\n";
    return path.string();
  }

  std::filesystem::path folder_;
};

using Exit = test::CommandRun;

// The service with `args`, its standard output and error together; killed after 60 s.
Exit run_service(const std::string &args) {
  return test::run_shell("timeout 60 '" + std::string(STATION_SERVICE_PATH) + "' " + args + " 2>&1");
}

std::vector<std::string> catalogue_lines(int port) {
  std::vector<std::string> lines;
  const auto page = get(port, kCatalogue);
  if (!page || page->status != 200)
    return lines;
  const std::string &body = page->body;
  std::size_t from = 0;
  while (true) {
    const auto at = body.find("<BR>", from);
    lines.push_back(body.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos)
      return lines;
    from = at + 4;
  }
}

// The name of the first station of the most-clicked list that `port` serves.
std::string most_clicked_first(int port) {
  const auto lines = catalogue_lines(port);
  return lines.size() > 1 ? lines[1] : "(no catalogue)";
}

TEST_F(SharedDatabase, ThreeInstancesStartAtOnceOnAnEmptyDatabase) {
  const std::string uri = fresh_database("sintonia_three_at_once_test");
  std::array<ServiceProcess, 3> services;
  std::array<std::string, 3> errors;
  std::array<bool, 3> ready{};
  for (std::size_t i = 0; i < services.size(); ++i)
    ready[i] = services[i].launch({"--db", uri, "--mirror", std::to_string(i + 1)}, errors[i]);
  for (std::size_t i = 0; i < services.size(); ++i)
    ready[i] = ready[i] && services[i].wait_until_ready(errors[i], 30s);
  int seeded = 0;
  for (std::size_t i = 0; i < services.size(); ++i) {
    ASSERT_TRUE(ready[i]) << "instance " << i + 1 << ": " << errors[i];
    seeded += services[i].standard_error().find("seeded a new demo directory") != std::string::npos;
  }
  EXPECT_EQ(seeded, 1);
  auto engine = sql::open_engine(uri);
  EXPECT_EQ(sql::pg_schema_version(*engine), sql::kPgSchemaVersion);
  Directory directory(uri);
  EXPECT_TRUE(directory.holds_demo());
  for (std::size_t i = 0; i < services.size(); ++i) {
    const auto access = get(services[i].port(static_cast<int>(i)), kAccess);
    ASSERT_TRUE(access) << "mirror " << i + 1 << " on " << services[i].port(static_cast<int>(i))
                        << ": " << test::read_file(services[i].ready_file());
    EXPECT_EQ(access->status, 200);
    EXPECT_EQ(services[i].stop(), 0);
  }
}

TEST_F(SharedDatabase, ADatabaseOfANewerServiceIsRefusedWithExitCode2) {
  const std::string uri = fresh_database("sintonia_newer_schema_test");
  const std::string newer = "station directory was written by a newer service (schema 7, this "
                            "service knows " + std::to_string(sql::kPgSchemaVersion) + ")";
  {
    Directory directory(uri);
    directory.set_meta("schema_version", "7");
  }
  const Exit service =
      run_service("--mirror-ports 0,0,0,0,0,0 --site-ports 0,0,0,0 --directory-source none --db '" +
                  uri + "'");
  EXPECT_EQ(service.status, 2) << service.output;
  EXPECT_EQ(service.output, "sintonia-station-service: " + newer + "\n");
  const Exit import = run_service("--db '" + uri + "' --import '" + playlist("one.m3u", "Uno", 1) + "'");
  EXPECT_EQ(import.status, 2) << import.output;
  EXPECT_NE(import.output.find(newer), std::string::npos) << import.output;
}

// Three instances, one mirror each, over one database: what one counts or imports shows
// in the lists of all three within 2 s.
TEST_F(SharedDatabase, ClicksAndImportsShowOnEveryInstanceWithinTwoSeconds) {
  const std::string uri = fresh_database("sintonia_three_mirrors_test");
  // Imported stations only (the demo goes), none of them clicked yet.
  const Exit imported = run_service("--db '" + uri + "' --import '" + playlist("first.m3u", "Alfa", 3) + "'");
  ASSERT_EQ(imported.status, 0) << imported.output;

  std::array<ServiceProcess, 3> services;
  std::array<int, 3> ports{};
  for (std::size_t i = 0; i < services.size(); ++i) {
    std::string error;
    ASSERT_TRUE(services[i].start({"--db", uri, "--mirror", std::to_string(i + 1)}, error)) << error;
    ports[i] = services[i].port(static_cast<int>(i));
    EXPECT_EQ(most_clicked_first(ports[i]), "");
  }

  // A play on mirror 1 of the second station.
  const auto player = get(ports[0], "/Radio/mostraRadio.asp?Id=" + std::to_string(kFirstImportedId + 1));
  ASSERT_TRUE(player);
  ASSERT_EQ(player->status, 200);
  const auto clicked = Clock::now();
  for (std::size_t i = 0; i < services.size(); ++i)
    EXPECT_TRUE(test::eventually([&] { return most_clicked_first(ports[i]) == "Alfa 2"; },
                                 2000ms - std::chrono::duration_cast<std::chrono::milliseconds>(
                                              Clock::now() - clicked)))
        << "mirror " << i + 1 << " shows " << most_clicked_first(ports[i]);

  // An import beside them.
  const Exit more = run_service("--db '" + uri + "' --import '" + playlist("more.m3u", "Gamma", 1) + "'");
  ASSERT_EQ(more.status, 0) << more.output;
  const auto done = Clock::now();
  for (std::size_t i = 0; i < services.size(); ++i) {
    const auto shows = [&] {
      const auto lines = catalogue_lines(ports[i]);
      return std::find(lines.begin(), lines.end(), "Gamma 1") != lines.end();
    };
    EXPECT_TRUE(test::eventually(
        shows, 2000ms - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - done)))
        << "mirror " << i + 1;
  }
  for (auto &service : services)
    EXPECT_EQ(service.stop(), 0);
}

// kill -9 of an import in the middle of its writing: the directory is as before it.
TEST_F(SharedDatabase, AnImportKilledMidwayLeavesNothingHalfWritten) {
  const std::string uri = fresh_database("sintonia_killed_import_test");
  const Exit first = run_service("--db '" + uri + "' --import '" + playlist("first.m3u", "Alfa", 2) + "'");
  ASSERT_EQ(first.status, 0) << first.output;
  auto watcher = sql::open_engine(uri);
  const auto stations = [&] { return integer_of(*watcher, "SELECT COUNT(*) FROM stations"); };
  const auto before = stations();
  ASSERT_EQ(before, 2);

  constexpr int kLarge = 8000;
  const std::string large = playlist("large.m3u", "Beta", kLarge);
  const std::string db_argument = "--db=" + uri, import_argument = "--import=" + large;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(STATION_SERVICE_PATH, STATION_SERVICE_PATH, db_argument.c_str(), import_argument.c_str(),
          static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Killed once its transaction has written (it holds a transaction number), and well
  // before it could end.
  const std::string writing = "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                              " AND pid <> pg_backend_pid() AND backend_xid IS NOT NULL";
  const bool caught = test::eventually([&] { return integer_of(*watcher, writing) > 0; }, 20s);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(caught) << "the import was never seen writing";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the import ended first";
  // The server ends the killed connection's transaction.
  const std::string others = "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                             " AND pid <> pg_backend_pid()";
  EXPECT_TRUE(test::eventually([&] { return integer_of(*watcher, others) == 0; }, 10s));
  EXPECT_EQ(stations(), before);
  EXPECT_EQ(integer_of(*watcher, "SELECT COUNT(*) FROM streams"), before);

  // Run whole, the same import writes all of it.
  const Exit again = run_service("--db '" + uri + "' --import '" + large + "'");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(stations(), before + kLarge);
}

} // namespace
} // namespace station
