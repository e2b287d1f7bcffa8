// The relay of stations' streams to the player pages. A station's stream is fetched once
// (one connection to the station, through the service's Fetcher and its bounds) however
// many listen; each listener gets the sound from when it joined, as the station sent it,
// through a bounded body of its own. The song titles inside the stream are read on the
// way (icy_reader.h) and kept on a title board.
//
// A listener that stops taking its sound holds the station's stream paused (nothing more
// is read from the station); after max_lag it is let go and the others play on. The
// station's connection ends linger after the last listener left.
//
// A station that drops its stream (closes or resets it, falls silent) while listeners
// are attached is tried again every retry_every for up to grace, their answers held
// open meanwhile: when it answers again, its sound goes on in the same answers, so their
// players never start again. A station that answers with an HTTP error, or comes back
// with another type of sound, ends its listeners' answers at once, as does the end of
// the grace.
//
// The last sound of a station (at most backlog bytes) is kept, and each new listener
// gets it first, so that its player can start at once.
#pragma once

#include "net/address_policy.h"
#include "relay/title_board.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace station {

class Fetcher;
class PushBody;

struct RelayLimits {
  // Bytes waiting for one listener: about 6 s of a 320 kbit/s stream.
  std::size_t listener_buffer = 256 * 1024;
  std::chrono::milliseconds max_lag{5000};
  std::chrono::milliseconds linger{20000};
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds stall{10000}; // of the station
  std::size_t max_stations = 32;          // relayed at once
  std::size_t max_listeners = 32;         // of one station
  std::chrono::milliseconds tick{200};    // of the keeper of lags and lingers
  std::chrono::milliseconds retry_every{1000}; // a station out of reach is tried again
  std::chrono::milliseconds grace{20000}; // a station that dropped its stream may return
  std::size_t backlog = 64 * 1024;        // of the last sound, for new listeners
};

struct RelayJoin {
  int status = 200; // 200; 502: the station cannot be reached; 503: too many already
  std::string content_type;
  std::shared_ptr<PushBody> body; // with 200
  std::string error;              // printable ASCII, without 200
};

class RelayHub {
public:
  explicit RelayHub(Fetcher &fetcher, RelayLimits limits = {});
  ~RelayHub(); // ends every relay and its listeners' answers
  RelayHub(const RelayHub &) = delete;
  RelayHub &operator=(const RelayHub &) = delete;

  using Joined = std::function<void(RelayJoin)>;
  // A new listener of `station`, whose stream is at `address`: `done` once, from any
  // thread (before returning when the stream already plays), with its body or why not.
  void join(const std::string &station, const std::string &address, Reach reach, Joined done);
  // The head alone (a HEAD request): whether and what the station plays, without a
  // listener. A station already relayed answers at once; another is connected to, and
  // its opening goes to the backlog for the listener that follows. The answer's body is
  // an ended one.
  void ask(const std::string &station, const std::string &address, Reach reach, Joined done);

  StationTitles titles(const std::string &station) const { return board_->get(station); }
  std::size_t relayed() const; // stations with a connection now (or being connected)

  struct Relay;

private:
  void keep();
  void enter(const std::string &station, const std::string &address, Reach reach, Joined done,
             bool listen);

  Fetcher &fetcher_;
  const RelayLimits limits_;
  std::shared_ptr<TitleBoard> board_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Relay>> relays_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread keeper_;
};

} // namespace station
