// The listening ports on 127.0.0.1 (the ten, or those this instance serves), each one
// HTTP server (http_server.h) that can stop listening (connections refused) and listen
// again while the service runs.
#pragma once

#include "pages/endpoint.h"
#include "http/http_server.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace station {

// Turns a port's listener off and on; the control pages use it.
class PortSwitch {
public:
  virtual ~PortSwitch() = default;
  // false with a message if the port could not listen again.
  virtual bool set_listening(Endpoint endpoint, bool on, std::string &error) = 0;
  // The port the endpoint is bound to.
  virtual int port(Endpoint endpoint) const = 0;
};

class Listeners final : public PortSwitch {
public:
  // Called on the port's server thread for every request it reads in full.
  using Dispatch = std::function<HttpAnswer(Endpoint, int port, const HttpRequest &)>;
  // Called for every request the HTTP layer refused itself, with its status.
  using Refused = std::function<void(Endpoint, int port, const HttpRequest &, int status)>;

  // ports in address-file order; 0 lets the system choose a free port. A port not in
  // `served` is never bound.
  Listeners(const std::array<int, kPortCount> &ports, Dispatch dispatch, Refused refused,
            HttpServerSettings settings = {}, std::array<bool, kPortCount> served = all_served());
  static std::array<bool, kPortCount> all_served() {
    std::array<bool, kPortCount> all;
    all.fill(true);
    return all;
  }
  ~Listeners() override;
  Listeners(const Listeners &) = delete;
  Listeners &operator=(const Listeners &) = delete;

  // Binds and starts every served port; false with a message on the first failure.
  bool start_all(std::string &error);
  bool serves(Endpoint endpoint) const;
  bool set_listening(Endpoint endpoint, bool on, std::string &error) override;
  // The bound port (the chosen one for 0), whether listening now or not; of a port not
  // served, the one asked for.
  int port(Endpoint endpoint) const override;
  // Stops every port and waits for the servers' threads.
  void stop_all();

private:
  struct Port {
    Endpoint endpoint;
    int requested = 0;
    bool served = true;
    std::unique_ptr<HttpServer> server;
  };
  std::array<Port, kPortCount> ports_;
  Dispatch dispatch_;
  Refused refused_;
  HttpServerSettings settings_;
};

} // namespace station
