// Which views of a player page count as clicks: one per client and station
// in kClickWindow seconds, every loopback address being one client
// (client_address.h). Reloads, floods and pages of other web
// sites loading the player in a loop add nothing more. Thread-safe.
// This is the cheap first check of one service: the directory, written by every
// service that shares it, has the last word (Directory::queue_click).
#pragma once

#include "directory/directory.h" // kClickWindow

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace station {

class ClickGate {
public:
  // capacity: client and station pairs remembered at most; when that many
  // are inside their window no further click counts until one leaves it.
  explicit ClickGate(std::size_t capacity = 65536, std::int64_t window = kClickWindow);

  // Whether a view from the peer address `client` at `now` (seconds)
  // counts; remembers it when it does.
  bool admit(const std::string &client, std::int64_t station, std::int64_t now);

private:
  void forget_before(std::int64_t since);

  const std::size_t capacity_;
  const std::int64_t window_;
  std::mutex mutex_;
  std::map<std::pair<std::string, std::int64_t>, std::int64_t> last_; // -> time counted
};

} // namespace station
