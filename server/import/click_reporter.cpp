#include "import/click_reporter.h"

#include "text/printable.h"

#include <vector>

namespace station {

namespace {

constexpr std::int64_t kDay = 86400;

} // namespace

ClickReporter::ClickReporter(Fetcher &fetcher, Server server, std::string user_agent,
                             Report report, std::size_t max_stations)
    : fetcher_(fetcher), server_(std::move(server)), user_agent_(std::move(user_agent)),
      report_(std::move(report)), max_stations_(max_stations) {}

ClickReporter::~ClickReporter() {
  std::vector<FetchId> running;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    running.assign(running_.begin(), running_.end());
  }
  for (const FetchId id : running)
    fetcher_.cancel(id);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return running_.empty(); });
}

bool ClickReporter::played(const std::string &uuid, std::int64_t now) {
  const std::string server = server_ ? server_() : std::string();
  if (server.empty() || uuid.empty())
    return false;
  {
    const std::lock_guard lock(mutex_);
    if (closing_)
      return false;
    if (const auto found = told_.find(uuid); found != told_.end() && found->second > now - kDay)
      return false;
    if (told_.size() >= max_stations_)
      std::erase_if(told_, [&](const auto &entry) { return entry.second <= now - kDay; });
    if (told_.size() >= max_stations_)
      return false;
    told_[uuid] = now;
  }
  FetchRequest request(server + "/json/url/" + uuid);
  request.limits.total_time = std::chrono::seconds(20);
  request.limits.max_bytes = 64 * 1024;
  request.user_agent = user_agent_;
  // The id is known only once start() returns, and the done call may come before (at
  // once, on this thread, from a fetcher that has stopped): both meet under the lock.
  auto id = std::make_shared<FetchId>(0);
  auto ended = std::make_shared<bool>(false);
  const FetchId started = fetcher_.start(std::move(request), [this, id, ended, uuid](FetchResult result) {
    if (!result.error.empty() && result.error != "cancelled" && report_)
      report_("community directory: click of " + printable_ascii(uuid, 64) + ": " +
              printable_ascii(result.error, kMaxQuote));
    {
      const std::lock_guard lock(mutex_);
      *ended = true;
      running_.erase(*id);
      ++ended_;
    }
    changed_.notify_all();
  });
  const std::lock_guard lock(mutex_);
  *id = started;
  if (!*ended)
    running_.insert(started);
  return true;
}

bool ClickReporter::wait_for_calls(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return ended_ >= count; });
}

} // namespace station
