// A PostgreSQL directory whose connection is cut under it (the server ends the session, as
// on a restart): every call fails at once, the pages answer from what the service holds,
// clicks wait in their queue, and the connection is made again, by hand or by the keeper,
// which then writes them. Runs when SINTONIA_TEST_PG gives a PostgreSQL server.
#include "directory/directory.h"
#include "directory/directory_keeper.h"
#include "directory/sql_engine.h"
#include "directory/sql_statement.h"
#include "pages/catalogue_cache.h"
#include "pages/station_cache.h"
#include "pg_test_database.h"
#include "told_lines.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace station {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kNow = 1'700'000'000;

// A server on loopback that takes connections and never says a word, as a database server
// whose machine stopped answering.
class SilentServer {
public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        listen(fd_, 8) != 0 || getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, 50) == 1) {
          const int peer = accept(fd_, nullptr, nullptr);
          if (peer >= 0) {
            const std::lock_guard lock(mutex_);
            peers_.push_back(peer);
            ++accepted_;
          }
        }
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
    for (const int peer : peers_)
      close(peer);
    if (fd_ >= 0)
      close(fd_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::mutex mutex_;
  std::vector<int> peers_;
  std::thread thread_;
};

// The value of `key` in a libpq URI's query, or nothing.
std::string uri_setting(const std::string &uri, const std::string &key) {
  const auto query = uri.find('?');
  if (query == std::string::npos)
    return {};
  std::size_t at = query + 1;
  while (at < uri.size()) {
    const auto end = std::min(uri.find('&', at), uri.size());
    const auto pair = uri.substr(at, end - at);
    if (pair.starts_with(key + "="))
      return pair.substr(key.size() + 1);
    at = end + 1;
  }
  return {};
}

class DirectoryOutage : public testing::Test {
protected:
  void SetUp() override {
    admin_ = test::test_cluster();
    if (admin_.empty())
      GTEST_SKIP() << "SINTONIA_TEST_PG names no PostgreSQL database";
    try {
      test::fresh_database("sintonia_outage_test");
    } catch (const DirectoryError &e) {
      FAIL() << "cannot make the test database: " << e.what();
    }
    // Its own name, so that only its sessions are ended.
    name_ = "sintonia-outage-" + std::to_string(getpid());
    location_ = test::with_setting(admin_, "dbname=sintonia_outage_test&application_name=" + name_);
  }

  // Ends every session of the directories under test, as a server restart does.
  void cut() {
    auto engine = sql::open_engine(admin_);
    sql::Statement end(*engine, "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity"
                                " WHERE application_name = ?1");
    end.bind(1, name_);
    ASSERT_TRUE(end.step());
    ASSERT_GE(end.integer(0), 1);
  }

  std::string admin_, name_, location_;
};

TEST_F(DirectoryOutage, PagesAnswerFromWhatTheServiceHoldsAndClicksWait) {
  Directory directory(location_);
  for (int i = 1; i <= 3; ++i)
    directory.add_station({"S" + std::to_string(i), "c", "g", kNow});
  StationCache stations;
  CatalogueCache catalogue;
  ASSERT_TRUE(stations.read(directory, 1));
  const auto page = catalogue.body(directory, 25, kNow, "h:1", {});

  cut();
  const auto start = Clock::now();
  EXPECT_THROW(directory.station(1), DirectoryError);
  EXPECT_TRUE(directory.lost());
  EXPECT_THROW(directory.station(1), DirectoryError); // at once, not a new connection
  const auto kept = stations.read(directory, 1);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->station.name, "S1");
  EXPECT_THROW(stations.read(directory, 2), DirectoryError); // never read: no page
  EXPECT_EQ(catalogue.body(directory, 25, kNow + 5, "h:1", {}), page);
  EXPECT_THROW(catalogue.body(directory, 25, kNow + 5, "h:2", {}), DirectoryError);
  ASSERT_TRUE(directory.queue_click({2, kNow}, "10.0.0.1"));
  ASSERT_TRUE(directory.queue_click({3, kNow}, "10.0.0.1"));
  EXPECT_EQ(directory.flush_clicks(), 0u);
  EXPECT_EQ(directory.queued_clicks(), 2u);
  EXPECT_EQ(directory.dropped_clicks(), 0u);
  EXPECT_LT(Clock::now() - start, 2s);

  ASSERT_TRUE(directory.reconnect(3));
  EXPECT_FALSE(directory.lost());
  EXPECT_EQ(directory.click_count(0, 0, kNow), 2);
  EXPECT_EQ(directory.queued_clicks(), 0u);
  EXPECT_EQ(stations.read(directory, 2)->station.name, "S2");
}

TEST_F(DirectoryOutage, TheKeeperConnectsAgainAndWritesTheQueuedClicks) {
  Directory directory(location_);
  directory.add_station({"S1", "c", "g", kNow});
  test::ToldLines told;
  DirectoryKeeper keeper(directory, told.report(), 100ms);
  cut();
  ASSERT_TRUE(directory.queue_click({1, kNow}, "10.0.0.1"));
  Directory other(location_);
  const auto deadline = Clock::now() + 15s;
  while (other.click_count(1, 0, kNow) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(other.click_count(1, 0, kNow), 1);
  EXPECT_FALSE(directory.lost());
  keeper.stop();
  EXPECT_NE(told.text().find("the database cannot be reached"), std::string::npos) << told.text();
  EXPECT_NE(told.text().find("connected again"), std::string::npos) << told.text();
}

TEST_F(DirectoryOutage, NoCallWaitsWhileTheConnectionIsMadeAgain) {
  // The silent server first, then the test's: each connection first waits there for its
  // time limit (2 s), then reaches the real one.
  const std::string socket = uri_setting(admin_, "host");
  if (socket.empty() || socket[0] != '/')
    GTEST_SKIP() << "SINTONIA_TEST_PG names no server on a Unix socket";
  SilentServer silent;
  ASSERT_NE(silent.port(), 0);
  const std::string port = uri_setting(admin_, "port");
  const std::string location =
      "postgresql:///sintonia_outage_test?host=127.0.0.1," + socket + "&port=" +
      std::to_string(silent.port()) + "," + (port.empty() ? "5432" : port) +
      "&user=" + uri_setting(admin_, "user") + "&connect_timeout=2&application_name=" + name_;
  Directory directory(location);
  directory.add_station({"S1", "c", "g", kNow});
  cut();
  EXPECT_THROW(directory.station(1), DirectoryError);
  ASSERT_TRUE(directory.lost());

  const int before = silent.accepted();
  std::atomic<bool> connected{false};
  std::thread keeper([&] { connected = directory.reconnect(3); });
  const auto deadline = Clock::now() + 5s;
  while (silent.accepted() == before && Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_GT(silent.accepted(), before) << "the new connection never reached the silent server";
  // While the new connection waits on the silent server, calls fail at once.
  const auto start = Clock::now();
  EXPECT_THROW(directory.station(1), DirectoryError);
  EXPECT_TRUE(directory.queue_click({1, kNow}, "10.0.0.1"));
  EXPECT_EQ(directory.flush_clicks(), 0u);
  EXPECT_LT(Clock::now() - start, 500ms);
  EXPECT_FALSE(connected.load());
  keeper.join();
  ASSERT_TRUE(connected.load());
  EXPECT_EQ(directory.station(1)->name, "S1");
  EXPECT_EQ(directory.click_count(1, 0, kNow), 1);
}

} // namespace
} // namespace station
