#include "service/run.h"

#include "service/control.h"
#include "directory/directory.h"
#include "directory/pg_schema.h"
#include "directory/shared_turn.h"
#include "net/fetcher.h"
#include "relay/relay_hub.h"
#include "service/listeners.h"
#include "news/news_config.h"
#include "news/news_refresher.h"
#include "news/news_samples.h"
#include "service/request_log.h"
#include "directory/seed.h"
#include "directory/sql_engine.h"
#include "service/service.h"
#include "service/shutdown.h"
#include "import/stream_resolver.h"
#include "import/click_reporter.h"
#include "import/community_sync.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace station {

namespace {

constexpr const char *kName = "sintonia-station-service";

void complain(const std::string &message) {
  std::fprintf(stderr, "%s: %s\n", kName, message.c_str());
}

// Blocks the stop signals in this thread and so in every thread started
// later; the main thread takes them with sigwait.
sigset_t block_stop_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  return set;
}

// One line per port in address-file order; a port of another instance gets an empty
// line, which the client reads as "keep the default".
std::string address_list(const Listeners &listeners, const std::string &line_end) {
  std::string text;
  for (const auto endpoint : all_endpoints()) {
    if (listeners.serves(endpoint))
      text += "127.0.0.1:" + std::to_string(listeners.port(endpoint));
    text += line_end;
  }
  return text;
}

// Written under a temporary name and renamed, so that a reader never sees
// half a file. The content is a valid address file for the client.
bool write_ready_file(const std::string &path, const std::string &content) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out.flush())
      return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

std::string ready_line(const Listeners &listeners) {
  std::string line = "ready mirrors=";
  for (const auto endpoint : all_endpoints()) {
    if (endpoint == Endpoint{PortKind::Site, 1})
      line += " sites=";
    else if (endpoint_index(endpoint) > 0)
      line += ',';
    if (listeners.serves(endpoint))
      line += std::to_string(listeners.port(endpoint));
  }
  return line;
}

// What the fetcher may reach: the --allow-fetch entries, never the ports asked for.
AddressPolicy fetch_policy(const Options &options) {
  AddressPolicy policy;
  policy.allowed = options.allow_fetch;
  for (const int port : options.ports)
    if (port != 0)
      policy.own_ports.push_back(port);
  return policy;
}

// The ports bound here, and those asked for the other instances' ports.
std::vector<int> bound_ports(const Listeners &listeners) {
  std::vector<int> ports;
  for (const auto endpoint : all_endpoints())
    if (const int port = listeners.port(endpoint); port != 0)
      ports.push_back(port);
  return ports;
}

std::array<bool, kPortCount> served_ports(const Options &options) {
  std::array<bool, kPortCount> served{};
  for (int i = 0; i < kPortCount; ++i)
    served[static_cast<std::size_t>(i)] = serves(options, endpoint_at(i));
  return served;
}

std::unique_ptr<Directory> open_directory(const std::string &path) {
  auto directory = open_user_directory(path);
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  if (seed_if_new(*directory, now))
    complain("seeded a new demo directory in " + sql::shown_location(path));
  return directory;
}

} // namespace

int run_service(const Options &options) {
  const sigset_t stop_signals = block_stop_signals();
  const pid_t parent = getppid();
  if (options.exit_with_parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
      return 0;
  }

  RequestLog log;
  std::string error;
  if (!options.log_path.empty() && !log.open(options.log_path, error)) {
    complain(error);
    return 1;
  }

  std::unique_ptr<Directory> directory;
  try {
    directory = open_directory(directory_path(options));
  } catch (const DirectoryUnreachable &e) {
    complain(e.what());
    return 2;
  } catch (const DirectoryTooNew &e) {
    complain(e.what());
    return 2;
  } catch (const DirectoryError &e) {
    complain(e.what());
    return 1;
  }

  NewsStore news;
  if (!load_sample_news(news, error)) {
    complain(error);
    return 1;
  }
  FeedConfig feeds;
  if (!options.news_feeds.empty()) {
    feeds = read_feed_config(options.news_feeds);
    if (!feeds.error.empty()) {
      complain(feeds.error);
      return 1;
    }
  }

  // The service's one way out to the network: the news refresher fetches through it, and
  // the player pages resolve the playlists of imported stations through it.
  // It outlives everything below that uses it.
  Fetcher fetcher(fetch_policy(options));
  // The playlists of imported stations, read as their player pages ask.
  StreamCache streams(playlist_fetch(fetcher));
  // The streams of imported stations, relayed to their player pages with their song titles.
  RelayHub relays(fetcher);
  for (const auto &entry : fetcher.unresolved())
    complain("--allow-fetch " + entry + ": no address found; not allowed");

  // The copy of the community radio directory, kept in step in the background once the
  // ports listen, and the plays of its stations told to it.
  std::unique_ptr<CommunitySync> community;
  std::unique_ptr<ClickReporter> community_clicks;
  if (options.directory_copy) {
    const std::string agent = std::string(kName) + "/" + SINTONIA_SERVICE_VERSION;
    SyncSettings settings;
    settings.servers = options.directory_sources;
    settings.discover = discover_community_servers;
    settings.user_agent = agent;
    settings.take_turn = [location = directory_path(options)] {
      return try_take_turn(location, sql::kCopyLock);
    };
    community = std::make_unique<CommunitySync>(fetcher, *directory, std::move(settings), complain);
    community_clicks = std::make_unique<ClickReporter>(
        fetcher, [&community] { return community->server(); }, agent, complain);
  }

  FaultBoard faults(options.slow_ms);
  Shutdown shutdown;
  Service service(*directory, news, faults, log, options.control, HostNames(options.host_names));
  service.report_plays(community_clicks.get());
  service.trust_proxies(options.proxies);
  Listeners listeners(
      options.ports,
      [&service](Endpoint e, int port, const HttpRequest &request) {
        return service.dispatch(e, port, request);
      },
      [&service](Endpoint e, int port, const HttpRequest &request, int status) {
        service.refused(e, port, request, status);
      },
      HttpServerSettings{}, served_ports(options));
  if (!listeners.start_all(error)) {
    complain(error);
    return 1;
  }
  fetcher.set_own_ports(bound_ports(listeners));
  if (community)
    community->start();

  Placeholders sites;
  for (int n = 1; n <= kSiteCount; ++n)
    sites.emplace(endpoint_name({PortKind::Site, n}),
                  "127.0.0.1:" + std::to_string(listeners.port({PortKind::Site, n})));
  service.attach(listeners, sites, address_list(listeners, "\n"), &streams, &relays);

  for (const auto &fault : options.faults)
    if (!apply_fault(fault.endpoint, fault.mode, std::nullopt, faults, listeners, error)) {
      complain(error);
      return 1;
    }

  std::unique_ptr<NewsRefresher> refresher;
  if (!feeds.feeds.empty()) {
    RefreshSettings settings;
    settings.interval = std::chrono::seconds(options.news_interval_s);
    refresher =
        std::make_unique<NewsRefresher>(fetcher, news, std::move(feeds.feeds), settings, complain);
  }

  if (!options.ready_file.empty() &&
      !write_ready_file(options.ready_file, address_list(listeners, "\r\n"))) {
    complain("cannot write ready file " + options.ready_file);
    return 1;
  }
  std::printf("%s\n", ready_line(listeners).c_str());
  std::fflush(stdout);

  int signal = 0;
  while (sigwait(&stop_signals, &signal) != 0) {
  }
  shutdown.request();
  if (refresher)
    refresher->stop();
  if (community)
    community->stop();
  listeners.stop_all();
  return 0;
}

} // namespace station
