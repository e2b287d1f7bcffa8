// What several services on one directory share: the clicks of the player pages written in
// batches, and the click and newsletter limits held by the directory for every service.
// Two Directory objects on one database are two services. Each case runs on an SQLite file
// and, when SINTONIA_TEST_PG gives a PostgreSQL server, on a database of its own there.
#include "directory/directory.h"
#include "directory/directory_keeper.h"
#include "directory/sql_engine.h"
#include "engine_case.h"
#include "pg_test_database.h"
#include "told_lines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <filesystem>
#include <thread>

namespace station {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;

class SharedDirectory : public test::EngineCase {
protected:
  // A database of the cluster of this suite's own.
  std::string postgres_location() override {
    return test::fresh_database("sintonia_shared_test");
  }
  // A new service's connection to the case's directory, with `stations` stations when new.
  std::unique_ptr<Directory> open(int stations = 0) {
    auto directory = std::make_unique<Directory>(location_);
    for (int i = 1; i <= stations; ++i)
      directory->add_station({"S" + std::to_string(i), "c", "g", kNow});
    return directory;
  }
  std::int64_t rows(const std::string &table) {
    return test::integer_of(*sql::open_engine(location_), "SELECT COUNT(*) FROM " + table);
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, SharedDirectory, testing::Values("sqlite", "postgresql"),
                         [](const auto &engine) { return engine.param; });

TEST_P(SharedDirectory, ABurstOfClicksIsOneTransaction) {
  auto service = open(20);
  auto other = open();
  service->batch_clicks(true);
  const auto before = service->transactions();
  constexpr int kThreads = 4, kEach = 150;
  std::vector<std::thread> pages;
  for (int t = 0; t < kThreads; ++t)
    pages.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        EXPECT_TRUE(service->queue_click({1 + (i % 20), kNow + i},
                                         "10.0." + std::to_string(t) + "." + std::to_string(i)));
    });
  for (auto &page : pages)
    page.join();
  EXPECT_EQ(service->transactions(), before); // nothing written yet
  EXPECT_EQ(other->click_count(0, 0, kNow + kEach), 0);
  EXPECT_EQ(service->queued_clicks(), std::size_t{kThreads * kEach});

  EXPECT_EQ(service->flush_clicks(), std::size_t{kThreads * kEach});
  EXPECT_EQ(service->transactions(), before + 1);
  EXPECT_EQ(other->click_count(0, 0, kNow + kEach), kThreads * kEach);
  EXPECT_EQ(service->queued_clicks(), 0u);
  EXPECT_EQ(service->dropped_clicks(), 0u);
}

TEST_P(SharedDirectory, ItsOwnReadsSeeItsQueuedClicksAtOnce) {
  auto service = open(3);
  service->batch_clicks(true);
  const auto version = service->version();
  ASSERT_TRUE(service->queue_click({2, kNow}, "10.0.0.1"));
  EXPECT_NE(service->version(), version); // the catalogue is made again
  ASSERT_TRUE(service->queue_click({3, kNow}, "10.0.0.1"));
  ASSERT_TRUE(service->queue_click({3, kNow}, "10.0.0.2"));
  const auto top = service->most_clicked(0, kNow, 15);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].id, 3);
  ASSERT_TRUE(service->queue_click({1, kNow}, ""));
  EXPECT_EQ(service->click_count(0, 0, kNow), 4);
}

TEST_P(SharedDirectory, AFullQueueDropsAndCountsWhatComesOver) {
  auto service = open(1);
  service->batch_clicks(true);
  service->bound_click_queue(50);
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(service->queue_click({1, kNow + i}, "")) << i;
  EXPECT_FALSE(service->queue_click({1, kNow + 50}, ""));
  EXPECT_FALSE(service->queue_click({1, kNow + 51}, ""));
  EXPECT_EQ(service->dropped_clicks(), 2u);
  EXPECT_EQ(service->click_count(1, 0, kNow + 100), 50);
  EXPECT_TRUE(service->queue_click({1, kNow + 52}, "")); // room again
}

TEST_P(SharedDirectory, TheKeeperWritesTheQueueEachPeriodAndTellsWhatWasDropped) {
  using namespace std::chrono_literals;
  auto service = open(1);
  auto other = open();
  service->batch_clicks(true);
  service->bound_click_queue(2);
  test::ToldLines told;
  DirectoryKeeper keeper(*service, told.report(), 100ms);
  int queued = 0;
  for (int i = 0; i < 5; ++i)
    queued += service->queue_click({1, kNow + i}, "");
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (other->click_count(1, 0, kNow + 10) < queued &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_GE(queued, 2);
  EXPECT_EQ(other->click_count(1, 0, kNow + 10), queued);
  keeper.stop();
  if (queued < 5) { // the keeper may have written some before the queue was full
    EXPECT_NE(told.text().find(std::to_string(5 - queued) + " clicks dropped"), std::string::npos)
        << told.text();
  }
}

TEST_P(SharedDirectory, AClickOfAStationRemovedMeanwhileSpoilsNoBatch) {
  auto service = open(2);
  service->batch_clicks(true);
  ASSERT_TRUE(service->queue_click({1, kNow}, "10.0.0.1"));
  ASSERT_TRUE(service->queue_click({99, kNow}, "10.0.0.1")); // no such station
  ASSERT_TRUE(service->queue_click({2, kNow}, "10.0.0.1"));
  EXPECT_EQ(service->flush_clicks(), 3u);
  EXPECT_EQ(service->click_count(0, 0, kNow), 2);
  EXPECT_EQ(service->dropped_clicks(), 0u);
}

TEST_P(SharedDirectory, OneClickPerClientAndStationAnHourOnEveryService) {
  auto one = open(3);
  auto two = open();
  struct Step {
    Directory *service;
    std::int64_t station;
    std::string client;
    std::int64_t at;
    bool counts;
  };
  const std::vector<Step> steps = {
      {one.get(), 1, "10.0.0.1", kNow, true},
      {two.get(), 1, "10.0.0.1", kNow + 10, false},                  // another service
      {one.get(), 1, "10.0.0.1", kNow + 20, false},                  // the same one
      {two.get(), 1, "10.0.0.2", kNow + 20, true},                   // another client
      {two.get(), 2, "10.0.0.1", kNow + 20, true},                   // another station
      {two.get(), 1, "10.0.0.1", kNow + kClickWindow - 1, false},    // the window's last second
      {two.get(), 1, "10.0.0.1", kNow + kClickWindow, true},         // the window has passed
      {one.get(), 1, "10.0.0.1", kNow + kClickWindow + 5, false},    // ... and begun again
      {one.get(), 1, "10.0.0.1", kNow - 100, false},                 // a clock set back
      {one.get(), 1, "", kNow + 30, true},                           // no client: no limit
      {two.get(), 1, "", kNow + 30, true},
  };
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched ? "batched" : "one by one");
    one->batch_clicks(batched);
    two->batch_clicks(batched);
    const std::int64_t shift = batched ? 10 * kClickWindow : 0;
    std::int64_t counted = one->click_count(1, 0, INT64_MAX) + one->click_count(2, 0, INT64_MAX);
    for (const auto &s : steps) {
      ASSERT_TRUE(s.service->queue_click({s.station, s.at + shift}, s.client));
      if (batched)
        s.service->flush_clicks();
      counted += s.counts;
      EXPECT_EQ(one->click_count(1, 0, INT64_MAX) + one->click_count(2, 0, INT64_MAX), counted)
          << s.client << " " << s.station << " @" << s.at - kNow;
    }
  }
  // Only what the window can still meet is kept of the limit.
  EXPECT_LE(rows("click_gate"), 3);
}

TEST_P(SharedDirectory, NewsletterShareOfAClientOnEveryService) {
  auto one = open();
  auto two = open();
  const NewsletterLimit limit{"10.0.0.1", 5, 3600};
  using S = Directory::Subscription;
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ((i % 2 ? two : one)->subscribe("a" + std::to_string(i) + "@x.it", kNow + i, 100, limit),
              S::Added)
        << i;
  EXPECT_EQ(two->subscribe("a5@x.it", kNow + 10, 100, limit), S::TooMany);
  EXPECT_EQ(one->subscribe("a5@x.it", kNow + 10, 100, limit), S::TooMany);
  EXPECT_FALSE(one->subscribed("a5@x.it"));
  EXPECT_EQ(two->newsletter_wait(limit, kNow + 10), 3600 - 10);
  EXPECT_EQ(one->subscribe("A0@X.IT", kNow + 10, 100, limit), S::AlreadyThere);
  EXPECT_EQ(two->subscribe("b@x.it", kNow + 10, 100, NewsletterLimit{"10.0.0.2", 5, 3600}), S::Added);
  EXPECT_EQ(two->subscribe("c@x.it", kNow + 10, 100), S::Added); // no limit told
  // An hour after its first, the client may add one more.
  EXPECT_EQ(two->newsletter_wait(limit, kNow + 3600), 0);
  EXPECT_EQ(two->subscribe("a5@x.it", kNow + 3600, 100, limit), S::Added);
  EXPECT_EQ(one->subscribe("a6@x.it", kNow + 3600, 100, limit), S::TooMany);
  // What no period can meet any more is gone: the client's first addition.
  EXPECT_EQ(rows("newsletter_additions"), 6);
}

TEST_P(SharedDirectory, NewsletterShareHoldsWhenServicesAddAtOnce) {
  constexpr int kServices = 3, kEach = 4;
  std::vector<std::unique_ptr<Directory>> services;
  for (int s = 0; s < kServices; ++s)
    services.push_back(open());
  const NewsletterLimit limit{"10.0.0.9", 5, 3600};
  std::atomic<int> added{0};
  std::vector<std::thread> threads;
  for (int s = 0; s < kServices; ++s)
    threads.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i)
        if (services[s]->subscribe("s" + std::to_string(s) + "n" + std::to_string(i) + "@x.it",
                                   kNow, 100, limit) == Directory::Subscription::Added)
          ++added;
    });
  for (auto &thread : threads)
    thread.join();
  EXPECT_EQ(added.load(), 5);
}

} // namespace
} // namespace station
