// Keeps the copy of the community radio directory in step, on a thread of its own: a
// copy at first start (or when the last good one is older than the interval), then one
// each interval. Of the services that share one database, one at a time copies, and a
// good copy by any of them counts for all. The station list is read page by page through the service's Fetcher
// and written as it comes (community_copy.h); no page of the service waits on it.
//
// The servers are tried in turn: the ones given, or those found through DNS in a random
// order. A server that fails (no answer, a bad page) gives its place to the next, which
// starts the copy again; when none is left the copy has failed and the last good copy
// stays. Every failure is reported in one line of printable ASCII.
#pragma once

#include "directory/directory.h"
#include "net/fetcher.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace station {

// Where the community directory's servers are found.
inline constexpr const char *kCommunityServersName = "all.api.radio-browser.info";

struct SyncSettings {
  // Base addresses ("https://host[:port]"), tried in this order; empty: `discover`.
  std::vector<std::string> servers;
  // The servers' base addresses in the order to try them.
  std::function<std::vector<std::string>()> discover;
  // Stations a page: each page is one transaction, which holds the directory's other
  // users (the pages of the service) for about a tenth of a second.
  std::size_t page_size = 5000;
  std::size_t max_stations = 300000; // a directory that never ends its list is cut here
  std::chrono::seconds interval{24 * 3600};
  std::chrono::seconds retry{3600}; // after a failed copy
  FetchLimits fetch{.connect_timeout = std::chrono::seconds(10),
                    .total_time = std::chrono::minutes(3),
                    .stall_time = std::chrono::seconds(30),
                    .max_bytes = 64u << 20};
  std::string user_agent; // empty: the fetcher's own
  // Services that share one database take turns: this service's turn at the copy, held
  // while the value lives, or nullptr while another service holds it (then the copy is
  // left to that one, and looked at again after `retry`). Empty: always this service's.
  std::function<std::shared_ptr<void>()> take_turn;
};

// Every server behind kCommunityServersName, in a random order, as https base addresses.
std::vector<std::string> discover_community_servers();

class CommunitySync {
public:
  using Report = std::function<void(const std::string &)>;

  // Nothing runs before start(). `fetcher` and `directory` outlive the sync.
  CommunitySync(Fetcher &fetcher, Directory &directory, SyncSettings settings, Report report);
  ~CommunitySync(); // stop()
  CommunitySync(const CommunitySync &) = delete;
  CommunitySync &operator=(const CommunitySync &) = delete;

  // Starts the thread.
  void start();
  // Ends the wait, cancels the fetch under way and joins the thread.
  void stop();

  // One whole copy on the calling thread; "" when it was good, else why it failed.
  std::string copy_once(std::int64_t now);

  // The server of the last good copy (also of an earlier run of the service), or empty.
  std::string server();

  // Copies ended so far, good or failed; a wait until there are `count`.
  std::uint64_t copies();
  bool wait_for_copies(std::uint64_t count, std::chrono::milliseconds timeout);

private:
  void run();
  std::int64_t due_in();
  // The body of one fetch, or nullopt with `error` set (also when stopped meanwhile).
  std::optional<std::string> fetch(const std::string &url, std::string &error);
  std::string copy_from(const std::string &server, class CommunityCopy &copy);

  Fetcher &fetcher_;
  Directory &directory_;
  const SyncSettings settings_;
  const Report report_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::uint64_t copies_ = 0;
  std::string server_; // of the last good copy
  std::thread thread_;
};

} // namespace station
