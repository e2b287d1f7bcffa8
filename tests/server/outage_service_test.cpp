// Services on a PostgreSQL directory. Its server stops for 20 s and starts again: the
// access, catalogue and player pages are answered all along, each within a second, from
// what the service holds; the clicks made meanwhile are counted once the server is back.
// Two services share it: a client's click and newsletter limits hold across both.
// A server that stops answering while its connections stay open holds no call of the
// directory past its statements' deadline.
// The server is a throwaway cluster of the test's own (scripts/pg-cluster.sh), so that no
// other test loses its database; it runs when SINTONIA_TEST_PG says PostgreSQL is there.
#include "directory/directory.h"
#include "directory/directory_keeper.h"
#include "command_output.h"
#include "service_process.h"
#include "told_lines.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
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
  const auto run = test::run_shell("timeout 60 bash '" PG_CLUSTER_SCRIPT "' " + action + " '" +
                                   dir.string() + "'");
  if (run.status != 0)
    return std::nullopt;
  std::string out = run.output;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

// The server of the cluster whose data folder is `data` stopped (SIGSTOP), its postmaster
// and every process it started, as on a machine that hangs while its sockets stay open;
// they go on when resume() is called or the value ends, whatever the test met.
class Frozen {
public:
  explicit Frozen(const std::filesystem::path &data) {
    std::ifstream file(data / "postmaster.pid");
    pid_t postmaster = 0;
    if (!(file >> postmaster) || postmaster <= 0)
      return;
    // The postmaster first, so that it starts no process after the list is read.
    stop(postmaster);
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        continue;
      std::istringstream fields(line.substr(line.rfind(')') + 1));
      char state = 0;
      pid_t parent = 0;
      if (fields >> state >> parent && parent == postmaster)
        stop(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())));
    }
  }
  ~Frozen() { resume(); }
  Frozen(const Frozen &) = delete;
  Frozen &operator=(const Frozen &) = delete;

  std::size_t count() const { return stopped_.size(); }
  void resume() {
    for (const pid_t pid : stopped_)
      kill(pid, SIGCONT);
    stopped_.clear();
  }

private:
  void stop(pid_t pid) {
    if (pid > 0 && kill(pid, SIGSTOP) == 0)
      stopped_.push_back(pid);
  }

  std::vector<pid_t> stopped_;
};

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

// The server stops answering while its connections stay open: the statement waiting on it
// fails at its deadline, and so does the call queued behind it on the directory; the
// connection counts as lost and other calls fail at once; once the server answers again,
// the keeper connects again and writes the clicks kept meanwhile.
TEST_F(DirectoryOutageService, AFrozenServerHoldsNoCallPastTheDeadline) {
  constexpr auto kDeadline = 1500ms;
  // The deadline, the bounded request to stop the statement, and some slack.
  constexpr auto kBound = kDeadline + 3s;
  Directory directory(uri_);
  directory.deadline_statements(kDeadline);
  const auto id = directory.add_station({"Gelo", "c", "g", 1});
  test::ToldLines told;
  DirectoryKeeper keeper(directory, told.report(), 100ms);

  Frozen frozen(folder_ / "cluster" / "data");
  ASSERT_GE(frozen.count(), 2u) << "the server's processes were not found";
  struct Outcome {
    std::string error; // empty: answered
    Clock::duration took{};
  };
  const auto call = [&] {
    const auto start = Clock::now();
    try {
      directory.station(id);
      return Outcome{"", Clock::now() - start};
    } catch (const DirectoryError &e) {
      return Outcome{e.what(), Clock::now() - start};
    }
  };
  auto waiting = std::async(std::launch::async, call);
  auto queued = std::async(std::launch::async, call);
  const bool ended = waiting.wait_for(kBound) == std::future_status::ready &&
                     queued.wait_for(1s) == std::future_status::ready;
  if (!ended)
    frozen.resume(); // lets the calls end, so that the test does
  ASSERT_TRUE(ended) << "a call still waits on the frozen server";
  for (auto *future : {&waiting, &queued}) {
    const auto outcome = future->get();
    EXPECT_NE(outcome.error, "");
    EXPECT_LT(outcome.took, kBound);
  }
  EXPECT_TRUE(directory.lost());

  const auto start = Clock::now();
  EXPECT_THROW(directory.station(id), DirectoryError);
  EXPECT_TRUE(directory.queue_click({id, 1000}, "10.0.0.1"));
  EXPECT_EQ(directory.flush_clicks(), 0u);
  EXPECT_EQ(directory.queued_clicks(), 1u);
  EXPECT_LT(Clock::now() - start, 500ms);

  frozen.resume();
  const auto deadline = Clock::now() + 20s;
  while (clicks(id) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_EQ(clicks(id), 1);
  EXPECT_EQ(directory.station(id)->name, "Gelo");
  keeper.stop();
  EXPECT_NE(told.text().find("the database cannot be reached"), std::string::npos) << told.text();
  EXPECT_NE(told.text().find("connected again"), std::string::npos) << told.text();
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
