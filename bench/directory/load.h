// The load of the directory benchmark: many concurrent HTTP clients on one thread
// (epoll), each asking one request per connection, as the station service answers
// (it closes every connection after its answer). Connections come from spread loopback
// addresses (127.0.0.2 ...) so that the four-tuples of a long run do not run short.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Ask {
  int port = 0;
  std::string request; // the whole request, head and body
  int tag = 0;         // given back with its latency
};

struct Latency {
  int tag = 0;
  double ms = 0;
};

struct LoadResult {
  long answered = 0;     // whole answers with status 200
  long other_status = 0; // whole answers with another status
  long failed = 0;       // refused, reset, or no whole answer within the limit
  double seconds = 0;    // how long the load ran
  double cpu_seconds = 0; // the load's own CPU time (user and system)
  std::vector<Latency> latencies; // of the answered ones, when asked for

  double rate() const { return seconds > 0 ? static_cast<double>(answered) / seconds : 0; }
};

// Keeps `concurrency` requests open at all times for `length`; `next` gives each new
// one. A request without a whole answer within `limit` counts as failed. With `enough`
// above 0 the load ends as well once that many requests have ended.
LoadResult run_load(int concurrency, std::chrono::milliseconds length,
                    const std::function<Ask()> &next, bool keep_latencies = false,
                    long enough = 0,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

// "GET target HTTP/1.1" with the Host the service accepts for the port.
std::string get_request(const std::string &target, int port);

} // namespace bench
