// The command line of sintonia-station-service.
#pragma once

#include "http/forwarded_client.h"
#include "pages/endpoint.h"
#include "pages/faults.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace station {

struct FaultSetting {
  Endpoint endpoint;
  FaultMode mode = FaultMode::None;
};

struct Options {
  // Address-file order: mirrors 1..6, then the four sites. 0 = any free port.
  std::array<int, kPortCount> ports{47801, 47802, 47803, 47804, 47805,
                                    47806, 47810, 47811, 47812, 47813};
  std::string db_path;    // empty: the default of default_db_path()
  std::string log_path;   // empty: no log file (the control page still has it)
  std::string ready_file; // empty: none
  std::string import_path; // set: import this file into the directory and exit
  std::vector<FaultSetting> faults;
  // The mirrors this instance serves (--mirror, 1..6, in the order given) and whether it
  // serves the four sites (--sites); neither given: all ten ports.
  std::vector<int> mirrors;
  bool sites = false;
  std::vector<std::string> host_names; // more names the Host header may give (host_names.h)
  // The reverse proxies in front of this instance (--proxy): a request from one of them is
  // counted as the visitor its proxy names (forwarded_client.h).
  std::vector<InetAddress> proxies;
  std::vector<std::string> allow_fetch; // "HOST:PORT" the fetcher may reach whatever its class
  // The community radio directory's servers, tried in this order ("http(s)://host[:port]");
  // empty: found through DNS. directory_copy false (--directory-source none): no copy at all.
  std::vector<std::string> directory_sources;
  bool directory_copy = true;
  int slow_ms = 20000;
  std::string news_feeds;        // empty: only the sample news, no network
  int news_interval_s = 15 * 60; // between two reads of the news feeds
  bool control = false;
  bool exit_with_parent = false;
  bool help = false;
};

inline constexpr int kMinNewsIntervalS = 10;
inline constexpr int kMaxNewsIntervalS = 24 * 60 * 60;

struct ParsedOptions {
  Options options;
  std::string error; // empty when the command line was valid
};

// Whether the instance of `options` serves `endpoint`: listens on its port and names it in
// its ready line, ready file and ports page.
bool serves(const Options &options, Endpoint endpoint);

// args: the arguments after the program name.
ParsedOptions parse_options(const std::vector<std::string_view> &args);

std::string usage_text();

// $XDG_DATA_HOME/sintonia-station-service/directory.sqlite, or under
// ~/.local/share when XDG_DATA_HOME is unset or not absolute: the station directory that
// scripts/run.sh and the desktop launcher start the service on.
std::string default_db_path(const char *xdg_data_home, const char *home);

// The directory file the options name: --db, or else the default for this user.
std::string directory_path(const Options &options);

} // namespace station
