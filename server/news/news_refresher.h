// Reads the configured news feeds into the store in the background: a round of every
// feed at once, side by side through the service's Fetcher, then one each interval. A
// slow feed holds up no other: each feed's headlines are taken as soon as they come. A
// feed that fails leaves its category's last good headlines in place.
#pragma once

#include "news/news_config.h"
#include "news/news_feed.h"
#include "net/fetcher.h"
#include "news/news_store.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace station {

struct RefreshSettings {
  std::chrono::milliseconds interval{std::chrono::minutes(15)};
  FetchLimits fetch{.max_bytes = kMaxFeedBytes};
};

class NewsRefresher {
public:
  // Told about every feed that failed, with the reason.
  using Report = std::function<void(const std::string &)>;

  // Starts the thread. `fetcher` outlives the refresher.
  NewsRefresher(Fetcher &fetcher, NewsStore &store, std::vector<FeedSource> feeds,
                RefreshSettings settings, Report report = {});
  ~NewsRefresher(); // stop()
  NewsRefresher(const NewsRefresher &) = delete;
  NewsRefresher &operator=(const NewsRefresher &) = delete;

  // Ends the wait, cancels the fetches under way and joins the thread.
  void stop();

  // Rounds complete so far; a wait until there are `count` of them, false
  // if there were not within `timeout`.
  std::uint64_t rounds();
  bool wait_for_rounds(std::uint64_t count, std::chrono::milliseconds timeout);

private:
  void run();
  bool round(); // false when stopped meanwhile
  void take(const FeedSource &feed, const FetchResult &fetched);

  Fetcher &fetcher_;
  NewsStore &store_;
  const std::vector<FeedSource> feeds_;
  const RefreshSettings settings_;
  const Report report_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::uint64_t rounds_ = 0;
  std::vector<FetchId> running_; // the round's fetches, to cancel on stop
  std::size_t pending_ = 0;      // the round's fetches whose result has not come
  std::deque<std::pair<std::size_t, FetchResult>> arrived_; // feed index, result
  std::thread thread_;
};

} // namespace station
