// The clicks of the player pages, written in batches, and the connection made again after
// the database server went away.
#include "directory/directory.h"

#include "directory/sql_engine.h"
#include "directory/sql_statement.h"

#include <algorithm>

namespace station {

using sql::Statement;

bool Directory::queue_click(const Click &click, const std::string &client) {
  {
    const std::lock_guard lock(queue_mutex_);
    if (queue_.size() >= bound_.load()) {
      ++dropped_;
      return false;
    }
    queue_.push_back({click, client});
  }
  if (!batched_.load()) {
    const std::lock_guard lock(mutex_);
    flush_locked();
  }
  return true;
}

std::size_t Directory::flush_clicks() noexcept {
  const std::lock_guard lock(mutex_);
  return flush_locked();
}

std::size_t Directory::queued_clicks() {
  const std::lock_guard lock(queue_mutex_);
  return queue_.size();
}

std::size_t Directory::flush_locked() noexcept {
  std::deque<QueuedClick> batch;
  {
    const std::lock_guard lock(queue_mutex_);
    if (queue_.empty())
      return 0;
    batch.swap(queue_);
  }
  try {
    if (!engine_->lost() && write_batch(batch))
      return batch.size();
  } catch (...) {
  }
  if (!engine_->lost()) {
    // The database refused the batch itself: kept, it would be refused again and again.
    dropped_ += batch.size();
    return 0;
  }
  // Written after the connection is made again, the oldest first; the newest past the
  // bound are dropped.
  const std::lock_guard lock(queue_mutex_);
  for (auto &later : queue_)
    batch.push_back(std::move(later));
  if (const auto bound = bound_.load(); batch.size() > bound) {
    dropped_ += batch.size() - bound;
    batch.resize(bound);
  }
  queue_.swap(batch);
  return 0;
}

bool Directory::write_batch(const std::deque<QueuedClick> &batch) {
  in_transaction([&] {
    // A client's click counts when no click of it on the station was counted in the window
    // before, here or by another service: the row is written (and returned) only then.
    Statement gate(*engine_,
                   "INSERT INTO click_gate (client, station_id, counted_at) VALUES (?1, ?2, ?3)"
                   " ON CONFLICT (client, station_id) DO UPDATE SET counted_at = excluded.counted_at"
                   " WHERE click_gate.counted_at <= excluded.counted_at - ?4 RETURNING station_id");
    // A station removed since its click was queued takes none.
    Statement insert(*engine_, "INSERT INTO clicks (station_id, clicked_at) SELECT ?1, ?2"
                               " WHERE EXISTS (SELECT 1 FROM stations WHERE id = ?1)");
    std::int64_t latest = 0;
    for (const auto &queued : batch) {
      latest = std::max(latest, queued.click.at);
      if (!queued.client.empty()) {
        gate.bind(1, queued.client).bind(2, queued.click.station_id).bind(3, queued.click.at);
        gate.bind(4, kClickWindow);
        const bool counts = gate.step();
        gate.reset();
        if (!counts)
          continue;
      }
      insert.bind(1, queued.click.station_id).bind(2, queued.click.at).step();
      insert.reset();
    }
    // What no click can meet any more.
    Statement old(*engine_, "DELETE FROM click_gate WHERE counted_at <= ?1");
    old.bind(1, latest - kClickWindow).step();
  });
  return true;
}

bool Directory::lost() {
  const std::lock_guard lock(mutex_);
  return engine_->lost();
}

bool Directory::reconnect(int connect_timeout) {
  if (!lost())
    return true;
  std::unique_ptr<sql::Engine> fresh;
  try {
    fresh = sql::open_engine(location_, connect_timeout);
  } catch (const DirectoryError &) {
    return false;
  }
  if (const auto deadline = deadline_ms_.load(); deadline > 0)
    fresh->set_deadline(std::chrono::milliseconds(deadline));
  {
    const std::lock_guard lock(mutex_);
    engine_.swap(fresh);
  }
  return true; // the lost connection is closed here, outside the directory's mutex
}

void Directory::deadline_statements(std::chrono::milliseconds deadline) {
  const std::lock_guard lock(mutex_);
  deadline_ms_.store(std::max<std::int64_t>(deadline.count(), 1));
  engine_->set_deadline(deadline);
}

} // namespace station
