// Tells the community radio directory that one of its stations was played here, with its
// click call (/json/url/<stationuuid>), at most once per station a day, as the directory
// asks of its clients. The calls go out through the Fetcher in the background: played()
// never waits on the network, and a call that fails is one line of the log.
#pragma once

#include "net/fetcher.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace station {

class ClickReporter {
public:
  using Report = std::function<void(const std::string &)>;
  // The base address of the directory's server to tell, empty while none is known.
  using Server = std::function<std::string()>;

  ClickReporter(Fetcher &fetcher, Server server, std::string user_agent, Report report,
                std::size_t max_stations = 100000);
  ~ClickReporter(); // cancels the calls under way and waits for their end
  ClickReporter(const ClickReporter &) = delete;
  ClickReporter &operator=(const ClickReporter &) = delete;

  // Any thread. Whether a call was started: not for a station told within the last day,
  // nor while no server is known, nor when max_stations told today fill its memory.
  bool played(const std::string &uuid, std::int64_t now);

  // Calls ended so far; a wait until there are `count`.
  bool wait_for_calls(std::size_t count, std::chrono::milliseconds timeout);

private:
  Fetcher &fetcher_;
  const Server server_;
  const std::string user_agent_;
  const Report report_;
  const std::size_t max_stations_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::string, std::int64_t> told_; // uuid -> when
  std::set<FetchId> running_;
  std::size_t ended_ = 0;
  bool closing_ = false;
};

} // namespace station
