#include "directory/directory_keeper.h"

#include <algorithm>

namespace station {

DirectoryKeeper::DirectoryKeeper(Directory &directory, Complain complain,
                                 std::chrono::milliseconds period)
    : directory_(directory), complain_(std::move(complain)), period_(period),
      thread_([this] { run(); }) {}

DirectoryKeeper::~DirectoryKeeper() { stop(); }

void DirectoryKeeper::stop() {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable())
      return;
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable())
    thread_.join();
  directory_.flush_clicks();
}

void DirectoryKeeper::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, period_, [this] { return stopping_; });
    if (stopping_)
      break;
    lock.unlock();
    keep();
    lock.lock();
  }
}

void DirectoryKeeper::keep() {
  if (directory_.lost()) {
    const auto now = std::chrono::steady_clock::now();
    if (!lost_) {
      lost_ = true;
      backoff_ = kFirstBackoff;
      next_try_ = now;
      complain_("station directory: the database cannot be reached; clicks are kept (" +
                std::to_string(directory_.queued_clicks()) + " waiting)");
    }
    if (now < next_try_)
      return;
    if (!directory_.reconnect(kConnectTimeout)) {
      next_try_ = std::chrono::steady_clock::now() + backoff_;
      backoff_ = std::min(backoff_ * 2, kMaxBackoff);
      return;
    }
  }
  if (lost_) {
    lost_ = false;
    complain_("station directory: connected again; writing " +
              std::to_string(directory_.queued_clicks()) + " kept clicks");
  }
  directory_.flush_clicks();
  const auto dropped = directory_.dropped_clicks();
  if (dropped != dropped_) {
    complain_("station directory: " + std::to_string(dropped - dropped_) +
              " clicks dropped: the queue of clicks to write was full");
    dropped_ = dropped;
  }
}

} // namespace station
