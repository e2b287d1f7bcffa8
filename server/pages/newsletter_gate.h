// How many new addresses the newsletter takes from one client: at most
// kNewsletterPerClient in kNewsletterPeriod seconds, so that no client can
// fill the list. Every loopback address is one client (client_address.h).
// Thread-safe. This is the cheap first check of one service: the directory, written by
// every service that shares it, has the last word (Directory::subscribe with limit()).
#pragma once

#include "directory/directory.h" // NewsletterLimit

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace station {

inline constexpr int kNewsletterPerClient = 5;
inline constexpr std::int64_t kNewsletterPeriod = 3600; // seconds

class NewsletterGate {
public:
  explicit NewsletterGate(int per_client = kNewsletterPerClient,
                          std::int64_t period = kNewsletterPeriod,
                          std::size_t max_clients = 4096);

  // Whether the client at the peer address may add an address at `now`;
  // counts it when it may.
  bool admit(const std::string &peer, std::int64_t now);
  // Seconds until that client may add one again (0: now).
  std::int64_t wait(const std::string &peer, std::int64_t now);
  // The same limit of the client at the peer address, for the directory to hold.
  NewsletterLimit limit(const std::string &peer) const;

private:
  void forget_old(std::deque<std::int64_t> &times, std::int64_t now) const;

  const int per_client_;
  const std::int64_t period_;
  const std::size_t max_clients_;
  std::mutex mutex_;
  std::map<std::string, std::deque<std::int64_t>> added_; // times of the latest additions
};

} // namespace station
