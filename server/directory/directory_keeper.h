// Keeps a directory in step in the background: writes its queued clicks once a period, and
// when its database server went away, makes the connection again, waiting longer after each
// failed try (up to kMaxBackoff), and tells when it was lost and when it is back. Stopping
// writes what is queued once more.
#pragma once

#include "directory/directory.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace station {

class DirectoryKeeper {
public:
  using Complain = std::function<void(const std::string &)>;
  static constexpr std::chrono::milliseconds kFirstBackoff{500};
  static constexpr std::chrono::milliseconds kMaxBackoff{8000};
  static constexpr int kConnectTimeout = 3; // seconds

  DirectoryKeeper(Directory &directory, Complain complain,
                  std::chrono::milliseconds period = std::chrono::seconds(1));
  ~DirectoryKeeper();
  DirectoryKeeper(const DirectoryKeeper &) = delete;
  DirectoryKeeper &operator=(const DirectoryKeeper &) = delete;

  void stop();

private:
  void run();
  void keep();

  Directory &directory_;
  const Complain complain_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  // Of the thread only.
  bool lost_ = false;
  std::chrono::milliseconds backoff_ = kFirstBackoff;
  std::chrono::steady_clock::time_point next_try_{};
  std::uint64_t dropped_ = 0;
  std::thread thread_; // last: started once the rest is ready
};

} // namespace station
