#include "import/community_sync.h"

#include "import/community_copy.h"
#include "import/name_lookup.h"
#include "text/printable.h"

#include <algorithm>
#include <optional>
#include <random>

namespace station {

namespace {

constexpr const char *kCopiedAtKey = "community_copied_at";
constexpr const char *kServerKey = "community_server";

std::int64_t seconds_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::int64_t number_of(const std::optional<std::string> &text) {
  std::int64_t value = 0;
  if (text)
    for (const char c : *text)
      if (c >= '0' && c <= '9' && value < (std::int64_t{1} << 52))
        value = value * 10 + (c - '0');
  return value;
}

} // namespace

std::vector<std::string> discover_community_servers() {
  std::vector<std::string> servers;
  for (const auto &name : names_behind(kCommunityServersName))
    servers.push_back("https://" + name);
  std::shuffle(servers.begin(), servers.end(), std::mt19937(std::random_device{}()));
  return servers;
}

CommunitySync::CommunitySync(Fetcher &fetcher, Directory &directory, SyncSettings settings,
                             Report report)
    : fetcher_(fetcher), directory_(directory), settings_(std::move(settings)),
      report_(std::move(report)) {
  server_ = directory_.meta(kServerKey).value_or("");
}

CommunitySync::~CommunitySync() { stop(); }

std::string CommunitySync::server() {
  const std::lock_guard lock(mutex_);
  return server_;
}

void CommunitySync::start() { thread_ = std::thread([this] { run(); }); }

void CommunitySync::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

std::uint64_t CommunitySync::copies() {
  const std::lock_guard lock(mutex_);
  return copies_;
}

bool CommunitySync::wait_for_copies(std::uint64_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return copies_ >= count; });
}

// Seconds until the last good copy (of an earlier run, or of another service on the same
// database) is as old as `interval`; 0 when there is none or it is older.
std::int64_t CommunitySync::due_in() {
  const std::int64_t interval = settings_.interval.count();
  const std::int64_t last = number_of(directory_.meta(kCopiedAtKey));
  return last > 0 ? std::clamp<std::int64_t>(last + interval - seconds_now(), 0, interval) : 0;
}

void CommunitySync::run() {
  const std::int64_t interval = settings_.interval.count();
  std::int64_t wait = 0;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      if (changed_.wait_for(lock, std::chrono::seconds(wait), [&] { return stopping_; }))
        return;
    }
    std::string error;
    try {
      // A good copy younger than the interval is waited out, whoever made it.
      if ((wait = due_in()) > 0)
        continue;
      const auto turn = settings_.take_turn ? settings_.take_turn() : std::make_shared<int>(0);
      if (!turn) {
        if (report_)
          report_("community directory: another service is copying it; this one leaves it");
        wait = std::min<std::int64_t>(settings_.retry.count(), interval);
        continue;
      }
      // The other service may have ended a copy just before this one had its turn.
      if ((wait = due_in()) > 0)
        continue;
      error = copy_once(seconds_now());
    } catch (const std::exception &e) {
      error = e.what();
    }
    if (!error.empty() && report_)
      report_("community directory: " + printable_ascii(error, 300) +
              "; the last good copy stays");
    {
      const std::lock_guard lock(mutex_);
      ++copies_;
    }
    changed_.notify_all();
    wait = error.empty() ? interval : std::min<std::int64_t>(settings_.retry.count(), interval);
  }
}

std::optional<std::string> CommunitySync::fetch(const std::string &url, std::string &error) {
  FetchRequest request;
  request.url = url;
  request.limits = settings_.fetch;
  request.user_agent = settings_.user_agent;
  std::optional<FetchResult> result;
  const FetchId id = fetcher_.start(std::move(request), [this, &result](FetchResult done) {
    {
      const std::lock_guard lock(mutex_);
      result = std::move(done);
    }
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return result || stopping_; });
  if (!result) {
    lock.unlock();
    fetcher_.cancel(id);
    lock.lock();
    changed_.wait(lock, [&] { return result.has_value(); });
  }
  if (!result->error.empty()) {
    error = result->error;
    return std::nullopt;
  }
  return std::move(result->body);
}

std::string CommunitySync::copy_from(const std::string &server, CommunityCopy &copy) {
  ReadLimits limits;
  limits.max_entries = settings_.page_size;
  limits.max_depth = 8;
  for (std::size_t offset = 0; offset < settings_.max_stations; offset += settings_.page_size) {
    const std::string url = server + "/json/stations?hidebroken=true&limit=" +
                            std::to_string(settings_.page_size) +
                            "&offset=" + std::to_string(offset);
    std::string error;
    const auto body = fetch(url, error);
    if (!body)
      return "page at " + std::to_string(offset) + ": " + error;
    const CopyCounts counts = copy.add_page(*body, limits);
    if (!counts.error.empty())
      return "page at " + std::to_string(offset) + ": " + counts.error;
    if (counts.refused > 0 && report_) {
      const auto &first = counts.refusals.front();
      report_("community directory: " + printable_ascii(server, 100) + " page at " +
              std::to_string(offset) + ": " + std::to_string(counts.refused) +
              " stations left out, first " + printable_ascii(first.where, 40) + ": " +
              printable_ascii(first.reason, 120));
    }
    if (counts.read < settings_.page_size)
      return {};
  }
  return {};
}

std::string CommunitySync::copy_once(std::int64_t now) {
  std::vector<std::string> servers = settings_.servers;
  if (servers.empty() && settings_.discover)
    servers = settings_.discover();
  if (servers.empty())
    return std::string("no server of the directory found (") + kCommunityServersName + ")";
  CommunityCopy copy(directory_, now);
  // A copy must not shrink to less than half of the last good one in a day: a server
  // that lists so few is taken as broken.
  const auto least = static_cast<std::size_t>(std::max<std::int64_t>(1, directory_.community_count() / 2));
  for (const auto &server : servers) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_)
        return "stopped";
    }
    copy.restart();
    std::string error = copy_from(server, copy);
    if (error.empty()) {
      error = copy.finish(least);
      if (error.empty()) {
        directory_.set_meta(kCopiedAtKey, std::to_string(now));
        directory_.set_meta(kServerKey, server);
        {
          const std::lock_guard lock(mutex_);
          server_ = server;
        }
        if (report_)
          report_("community directory: " + std::to_string(copy.seen()) + " stations copied from " +
                  printable_ascii(server, 100));
        return {};
      }
    }
    if (report_)
      report_("community directory: " + printable_ascii(server, 100) + ": " +
              printable_ascii(error, 300) + (&server == &servers.back() ? "" : "; trying the next server"));
  }
  return "no server gave a good copy";
}

} // namespace station
