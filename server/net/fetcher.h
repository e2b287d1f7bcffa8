// The service's one way out to the network: every document it fetches from another host
// (news feeds, playlists) comes through a Fetcher. libcurl's multi interface runs on a
// thread of the Fetcher's own, so a fetch never holds up the thread that asked for it.
//
// What every fetch is held to:
// - a deadline for the connection, for the whole fetch (head, body and redirects), and
//   for silence (no byte at all for a while);
// - at most max_header_bytes and max_header_lines of an answer's head, and max_bytes of
//   its body as decompressed (gzip and deflate are asked for);
// - http and https only, certificates checked against the system's store, never a proxy;
// - at most max_redirects redirects, each followed here and checked as the first address
//   was, never from https to http;
// - the address policy (address_policy.h), checked on the address each connection
//   actually goes to.
// Errors that quote another host's text are printable ASCII of bounded length.
#pragma once

#include "net/address_policy.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace station {

// The largest body a fetch takes unless its caller says otherwise.
inline constexpr std::size_t kMaxFetchBytes = 1024 * 1024;

struct FetchLimits {
  std::chrono::milliseconds connect_timeout{5000};
  std::chrono::milliseconds total_time{60000}; // the whole fetch, headers and redirects included
  std::chrono::milliseconds stall_time{10000}; // no byte at all for this long ends it
  std::size_t max_header_bytes = 16 * 1024;    // of one answer's head
  std::size_t max_header_lines = 100;
  std::size_t max_bytes = kMaxFetchBytes;      // of the body, as decompressed
  int max_redirects = 3;
};

struct FetchRequest {
  FetchRequest(std::string url_ = {}, FetchLimits limits_ = {}, Reach reach_ = Reach::Public,
               std::string user_agent_ = {})
      : url(std::move(url_)), limits(limits_), reach(reach_), user_agent(std::move(user_agent_)) {}

  std::string url;
  FetchLimits limits;
  Reach reach = Reach::Public;
  std::string user_agent; // empty: "sintonia-station-service"
};

struct FetchResult {
  std::string body;
  std::string error;        // empty on success
  std::string url;          // the address the body came from, after redirects
  std::string content_type; // as the answer gave it, printable ASCII
};

using FetchId = std::uint64_t;

// A stream (a station's sound) fetched as it comes, for as long as it runs: no deadline
// for the whole and no bound on its size, but the deadlines of connection and silence
// (stall_time, not counted while the receiver holds it paused), the bounds of the head,
// the redirects and the address policy as for any fetch. Its bytes come as sent, never
// decompressed, and the station is asked for its song titles ("Icy-MetaData: 1").
struct StreamHead {
  std::string url;          // after redirects
  std::string content_type; // printable ASCII
  std::string icy_metaint;  // the station's icy-metaint, printable ASCII; empty without
};

struct StreamHandlers {
  // Once, on the fetcher's thread, before the first bytes of a 200 answer.
  std::function<void(const StreamHead &)> head;
  // The next bytes, on the fetcher's thread. False: not taken now; the stream pauses
  // (nothing more is read from the station) until resume(), then the same bytes come
  // again.
  std::function<bool(std::string_view)> bytes;
  // Exactly once, at the end: an empty error when the station ended the stream.
  std::function<void(FetchResult)> done;
};

class Fetcher {
public:
  // Resolves the policy's allowed names (a blocking lookup, once) and starts the thread.
  // `ca_file`: certificates of the authorities to trust in place of the system's store
  // (for tests of https against a local upstream); empty: the system's store.
  explicit Fetcher(AddressPolicy policy = {}, std::string ca_file = {});
  ~Fetcher(); // cancels what runs (each gets its done call with error "cancelled"), joins
  Fetcher(const Fetcher &) = delete;
  Fetcher &operator=(const Fetcher &) = delete;

  using Done = std::function<void(FetchResult)>; // exactly once, on the fetcher's thread
  FetchId start(FetchRequest request, Done done); // never blocks on the network
  void cancel(FetchId id); // any thread; done("cancelled") if still running
  FetchId start_stream(FetchRequest request, StreamHandlers handlers); // never blocks
  void resume(FetchId id); // any thread: a paused stream reads on
  // Blocks until the fetch ends: for tests and for threads of their own, never from a
  // Done call.
  FetchResult get(FetchRequest request);
  void set_own_ports(std::vector<int> ports); // once the listeners are bound

  // The allowed entries of the policy that did not resolve to any address.
  const std::vector<std::string> &unresolved() const { return unresolved_; }

private:
  struct Impl;
  std::vector<std::string> unresolved_;
  std::unique_ptr<Impl> impl_;
};

} // namespace station
