// Services on a PostgreSQL directory. Its server stops for 20 s and starts again: the
// access, catalogue and player pages are answered all along, each within a second, from
// what the service holds; the clicks made meanwhile are counted once the server is back.
// Two services share it: a client's click and newsletter limits hold across both.
// The server is a throwaway cluster of the test's own (scripts/pg-cluster.sh), so that no
// other test loses its database; it runs when SINTONIA_TEST_PG says PostgreSQL is there.
#include "directory/directory.h"
#include "service_process.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::ServiceProcess;

const std::string kAccess = "/radio/AccessoSintonia.asp?versione=4.5&Personalizzazione=25&Radio=0";
const std::string kCatalogue = "/Radio/CaricaDati.asp?id=25&idRadio=0";
std::string player(int id) { return "/Radio/mostraRadio.asp?Id=" + std::to_string(id); }

// Runs pg-cluster.sh with `action` on `dir`; its standard output, or nothing when it failed.
std::optional<std::string> cluster(const std::string &action, const std::filesystem::path &dir) {
  const std::string command = "timeout 60 bash '" PG_CLUSTER_SCRIPT "' " + action + " '" +
                              dir.string() + "'";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return std::nullopt;
  std::string out;
  char buffer[1024];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, got);
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

struct Answer {
  int status = 0; // 0: no answer
  Clock::duration took{};
};

Answer ask(int port, const std::string &target, const std::string &method = "GET") {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(5, 0);
  const auto start = Clock::now();
  const auto result = method == "HEAD" ? client.Head(target) : client.Get(target);
  return {result ? result->status : 0, Clock::now() - start};
}

class DirectoryOutageService : public testing::Test {
protected:
  void SetUp() override {
    const char *given = std::getenv("SINTONIA_TEST_PG");
    if (!given || !*given)
      GTEST_SKIP() << "SINTONIA_TEST_PG is not set: PostgreSQL is not there to stop";
    char pattern[] = "/tmp/station-outage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    chmod(folder_.c_str(), 0711); // the server may run as another user
    const auto uri = cluster("start", folder_ / "cluster");
    ASSERT_TRUE(uri) << "the test's PostgreSQL cluster did not start";
    uri_ = *uri;
  }
  void TearDown() override {
    if (!folder_.empty()) {
      cluster("stop", folder_ / "cluster");
      std::filesystem::remove_all(folder_);
    }
  }
  std::int64_t clicks(int id) {
    Directory directory(uri_);
    return directory.click_count(id, 0, INT64_MAX);
  }

  std::filesystem::path folder_;
  std::string uri_;
};

TEST_F(DirectoryOutageService, PagesAnsweredWhileTheDatabaseIsDownAndClicksCountedAfter) {
  ServiceProcess service;
  std::string error;
  ASSERT_TRUE(service.start({"--db", uri_}, error)) << error;
  const int mirror = service.port(0);
  constexpr int kStations = 8; // read before, clicked during the outage
  constexpr int kUnseen = 30;  // never read before
  // What the service holds: the catalogue, and the stations' pages (HEAD counts no click).
  ASSERT_EQ(ask(mirror, kCatalogue).status, 200);
  for (int id = 1; id <= kStations; ++id)
    ASSERT_EQ(ask(mirror, player(id), "HEAD").status, 200) << id;
  std::vector<std::int64_t> before;
  for (int id = 1; id <= kStations; ++id)
    before.push_back(clicks(id));

  ASSERT_TRUE(cluster("pause", folder_ / "cluster")) << "the server did not stop";
  const auto stopped = Clock::now();
  int asked = 0, id = 0;
  while (Clock::now() - stopped < 20s) {
    struct Page {
      std::string target;
      int status;
    };
    const std::vector<Page> pages = {{kAccess, 200},
                                     {kCatalogue, 200},
                                     {player(1 + id++ % kStations), 200},
                                     {player(kUnseen), 500}};
    for (const auto &page : pages) {
      const auto answer = ask(mirror, page.target);
      EXPECT_EQ(answer.status, page.status) << page.target;
      EXPECT_LT(answer.took, 1s) << page.target;
      ++asked;
    }
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GT(asked, 100);
  ASSERT_TRUE(cluster("resume", folder_ / "cluster")) << "the server did not start again";

  // Every station played during the outage has its one click, written once the service is
  // connected again.
  const auto deadline = Clock::now() + 20s;
  auto counted = [&] {
    for (int i = 1; i <= kStations; ++i)
      if (clicks(i) != before[static_cast<std::size_t>(i - 1)] + 1)
        return false;
    return true;
  };
  while (!counted() && Clock::now() < deadline)
    std::this_thread::sleep_for(200ms);
  for (int i = 1; i <= kStations; ++i)
    EXPECT_EQ(clicks(i), before[static_cast<std::size_t>(i - 1)] + 1) << "station " << i;
  EXPECT_EQ(ask(mirror, player(kUnseen)).status, 200);
  EXPECT_EQ(ask(mirror, kCatalogue).status, 200);
  EXPECT_EQ(service.stop(), 0);
  EXPECT_NE(service.standard_error().find("station directory: connected again"), std::string::npos)
      << service.standard_error();
}

TEST_F(DirectoryOutageService, TwoServicesHoldOneClientsLimitsTogether) {
  ServiceProcess one, two;
  std::string error;
  ASSERT_TRUE(one.start({"--db", uri_}, error)) << error;
  ASSERT_TRUE(two.start({"--db", uri_}, error)) << error;
  const int first = one.port(0), second = two.port(0);
  // "Radio Semaforo" (38): viewed on both, by this machine, one click.
  const auto before = clicks(38);
  EXPECT_EQ(ask(first, player(38)).status, 200);
  EXPECT_EQ(ask(second, player(38)).status, 200);
  // A catalogue asked of each writes what its service has queued.
  EXPECT_EQ(ask(first, kCatalogue).status, 200);
  EXPECT_EQ(ask(second, kCatalogue).status, 200);
  EXPECT_EQ(clicks(38), before + 1);

  // Five new newsletter addresses an hour from this machine, whichever service takes them.
  auto subscribe = [](int port, int n) {
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(5, 0);
    const auto result = client.Post("/radio/SegnalaIndirizzo.asp",
                                    "email=both" + std::to_string(n) + "%40example.it",
                                    "application/x-www-form-urlencoded");
    return result ? result->status : 0;
  };
  std::vector<int> statuses;
  for (int n = 0; n < 8; ++n)
    statuses.push_back(subscribe(n % 2 ? second : first, n));
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 429, 429, 429}));
  EXPECT_EQ(one.stop(), 0);
  EXPECT_EQ(two.stop(), 0);
}

} // namespace
} // namespace station
