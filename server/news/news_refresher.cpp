#include "news/news_refresher.h"

#include "text/printable.h"

namespace station {

NewsRefresher::NewsRefresher(Fetcher &fetcher, NewsStore &store, std::vector<FeedSource> feeds,
                             RefreshSettings settings, Report report)
    : fetcher_(fetcher), store_(store), feeds_(std::move(feeds)), settings_(settings),
      report_(std::move(report)) {
  thread_ = std::thread([this] { run(); });
}

NewsRefresher::~NewsRefresher() { stop(); }

void NewsRefresher::stop() {
  std::vector<FetchId> running;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    running = running_;
  }
  changed_.notify_all();
  for (const auto id : running)
    fetcher_.cancel(id);
  if (thread_.joinable())
    thread_.join();
}

std::uint64_t NewsRefresher::rounds() {
  const std::lock_guard lock(mutex_);
  return rounds_;
}

bool NewsRefresher::wait_for_rounds(std::uint64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return rounds_ >= count; });
}

void NewsRefresher::run() {
  while (round()) {
    std::unique_lock lock(mutex_);
    ++rounds_;
    changed_.notify_all();
    if (changed_.wait_for(lock, settings_.interval, [this] { return stopping_; }))
      return;
  }
}

bool NewsRefresher::round() {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_)
      return false;
    running_.clear();
    pending_ = feeds_.size();
  }
  for (std::size_t i = 0; i < feeds_.size(); ++i) {
    // Started without the lock: a fetcher that has stopped answers at once, here.
    const auto id = fetcher_.start({feeds_[i].url, settings_.fetch, Reach::Public},
                                   [this, i](FetchResult result) {
                                     {
                                       const std::lock_guard lock(mutex_);
                                       arrived_.emplace_back(i, std::move(result));
                                       --pending_;
                                     }
                                     changed_.notify_all();
                                   });
    bool stopping = false;
    {
      const std::lock_guard lock(mutex_);
      running_.push_back(id);
      stopping = stopping_;
    }
    if (stopping) // stop() may have looked at running_ before this one was in it
      fetcher_.cancel(id);
  }
  // Each feed as it comes; the round ends when every fetch has answered, even one that
  // was cancelled, so that no call on this refresher comes after it is gone.
  while (true) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !arrived_.empty() || pending_ == 0; });
    if (arrived_.empty()) {
      running_.clear();
      return !stopping_; // a round cut short does not count
    }
    auto [index, fetched] = std::move(arrived_.front());
    arrived_.pop_front();
    const bool stopping = stopping_;
    lock.unlock();
    if (!stopping)
      take(feeds_[index], fetched);
  }
}

void NewsRefresher::take(const FeedSource &feed, const FetchResult &fetched) {
  std::string error = fetched.error;
  if (error.empty()) {
    auto parsed = parse_feed(fetched.body);
    if (parsed.error.empty())
      store_.set_feed(feed.category, feed.url, std::move(parsed.headlines));
    error = std::move(parsed.error);
  }
  if (!error.empty() && report_)
    report_("news feed " + printable_ascii(feed.url, kMaxQuote) + " (category " +
            std::to_string(feed.category) + "): " + error);
}

} // namespace station
