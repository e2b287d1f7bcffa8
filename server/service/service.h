// The request dispatcher shared by all ports: the host check, control pages,
// faults, pages, the request log, and the answer as it goes out.
#pragma once

#include "pages/catalogue_cache.h"
#include "pages/click_gate.h"
#include "service/control.h"
#include "directory/directory.h"
#include "directory/directory_keeper.h"
#include "pages/endpoint.h"
#include "pages/faults.h"
#include "service/host_names.h"
#include "http/forwarded_client.h"
#include "http/http_server.h"
#include "news/news_store.h"
#include "pages/newsletter_gate.h"
#include "pages/pages.h"
#include "pages/station_cache.h"
#include "service/request_log.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace station {

class Service {
public:
  Service(Directory &directory, const NewsStore &news, FaultBoard &faults, RequestLog &log,
          bool control_enabled, HostNames hosts = HostNames());

  // Once the ports are bound: their switch, the sites' hosts and the text of
  // the ports page. Requests before this get 503.
  // `streams` resolves imported stations' playlists (none: not at all); `relays` relays
  // their streams (none: their pages play the stations' own addresses).
  // Before attach(): the plays of copied stations are told to the community directory.
  void report_plays(ClickReporter *reporter) { community_clicks_ = reporter; }
  // Before attach(): the reverse proxies whose requests count as the visitor they name.
  void trust_proxies(std::vector<InetAddress> proxies) { proxies_ = std::move(proxies); }
  void attach(PortSwitch &ports, const Placeholders &sites, const std::string &addresses,
              StreamCache *streams = nullptr, RelayHub *relays = nullptr);

  // Thread-safe; called on the servers' threads.
  HttpAnswer dispatch(Endpoint endpoint, int port, const HttpRequest &request);
  // Logs a request the HTTP layer refused itself.
  void refused(Endpoint endpoint, int port, const HttpRequest &request, int status);

  // The HTTP answer of a page's reply to this request: the whole body, a
  // range of a generated one (206, 416), or only the head for HEAD.
  static HttpAnswer to_answer(const Reply &reply, const HttpRequest &request);

private:
  Reply answer(Endpoint endpoint, int port, const HttpRequest &request, const FaultState &fault,
               bool control, std::int64_t now);
  void log(Endpoint endpoint, int port, const HttpRequest &request, int status,
           const std::string &note);

  Directory &directory_;
  const NewsStore &news_;
  FaultBoard &faults_;
  RequestLog &log_;
  const bool control_enabled_;
  HostNames hosts_; // its own ports are set once, by attach()
  std::vector<InetAddress> proxies_;
  ClickGate clicks_;
  NewsletterGate newsletter_;
  CatalogueCache catalogue_;
  StationCache stations_;
  std::unique_ptr<PageContext> pages_;
  std::unique_ptr<ControlContext> control_;
  ClickReporter *community_clicks_ = nullptr;
  std::atomic<bool> attached_{false};
  // Writes the player pages' clicks once a second and connects again to a database
  // server that went away; stopped first, writing what is still queued.
  DirectoryKeeper keeper_;
};

} // namespace station
