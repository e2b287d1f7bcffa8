#include "relay/relay_hub.h"

#include "http/push_body.h"
#include "net/fetcher.h"
#include "relay/icy_reader.h"
#include "relay/sound_backlog.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace station {

namespace {

using Clock = std::chrono::steady_clock;

// Room a listener must have for the next piece from the station (curl hands over at
// most this much at a time).
constexpr std::size_t kPiece = 16 * 1024;

// Whether a station that failed before answering may answer on a second try: it was out
// of reach, not refusing (an HTTP error, redirects without end, an address not allowed).
bool worth_retrying(const std::string &error) {
  for (const std::string_view final_error :
       {"HTTP status", "more than", "redirected", "address not allowed", "not an http",
        "answer head", "no HTTP answer", "certificate"})
    if (error.starts_with(final_error))
      return false;
  return true;
}

std::int64_t epoch_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

// The station's type of sound, when it names one; MP3 otherwise.
std::string sound_type(const std::string &given) {
  if (given.size() <= 100 && (starts_with_nocase(given, "audio/") ||
                              starts_with_nocase(given, "application/ogg")))
    return given;
  return "audio/mpeg";
}

} // namespace

struct RelayHub::Relay {
  // Connecting: listeners wait for the station's answer; a station out of reach is
  // tried again every retry_every while they wait (its page asks again meanwhile).
  // Returning: the station dropped a stream that had listeners, whose answers wait open
  // while it is tried again.
  enum class Phase { Connecting, Playing, Returning, Ended };

  struct Waiter {
    Joined done;
    bool listen = true; // false: the head alone
  };

  std::mutex mutex;
  std::string station;
  std::string address;
  Reach reach = Reach::Public;
  Fetcher *fetcher = nullptr;
  std::shared_ptr<TitleBoard> board;
  RelayLimits limits;
  FetchId id = 0;
  Phase phase = Phase::Connecting;
  std::vector<Waiter> joiners; // while connecting or returning
  std::vector<std::weak_ptr<PushBody>> listeners;
  std::optional<IcyReader> reader;
  SoundBacklog backlog;
  std::string content_type;
  bool paused = false;  // the station's transfer, until resumed
  bool holding = false; // a full listener holds the stream back since held_since
  Clock::time_point held_since;
  bool idle = false; // no listener since idle_since
  Clock::time_point idle_since;
  std::string error;
  Clock::time_point waited_since; // of the listeners waiting while connecting
  Clock::time_point down_since;   // of the stream dropped, while returning
  bool retry_due = false;         // the station is tried again at retry_at
  Clock::time_point retry_at;

  static constexpr auto kRetryFor = std::chrono::milliseconds(10000);

  // Connects to the station; its calls keep the relay alive until the last one.
  static void start(const std::shared_ptr<Relay> &self) {
    FetchLimits fetch;
    fetch.connect_timeout = self->limits.connect;
    fetch.stall_time = self->limits.stall;
    StreamHandlers handlers{
        [self](const StreamHead &head) { self->on_head(self, head); },
        [self](std::string_view bytes) { return self->on_bytes(bytes); },
        [self](FetchResult result) { self->on_done(result); }};
    const auto id = self->fetcher->start_stream(FetchRequest(self->address, fetch, self->reach),
                                                std::move(handlers));
    bool left = false;
    {
      const std::lock_guard lock(self->mutex);
      self->id = id;
      left = self->phase == Phase::Ended; // left by the hub while this try was being made
    }
    if (left)
      self->fetcher->cancel(id);
  }

  // Of the locked relay: a body for a new listener (the backlog in it first), or why not.
  RelayJoin add_listener(const std::shared_ptr<Relay> &self, bool listen) {
    if (!listen) {
      auto ended = std::make_shared<PushBody>(1);
      ended->finish();
      return {200, content_type, std::move(ended), {}};
    }
    if (listeners.size() >= limits.max_listeners)
      return {503, {}, nullptr, "too many listeners of this station"};
    auto body = std::make_shared<PushBody>(limits.listener_buffer);
    body->set_on_room([weak = std::weak_ptr<Relay>(self)] {
      if (const auto relay = weak.lock())
        relay->room_came();
    });
    body->push(backlog.recent(content_type));
    listeners.push_back(body);
    idle = false;
    return {200, content_type, std::move(body), {}};
  }

  // Of the locked relay: drops the listeners whose answers are gone.
  void prune(Clock::time_point now) {
    std::erase_if(listeners, [](const auto &weak) { return weak.expired(); });
    if (listeners.empty() && !idle) {
      idle = true;
      idle_since = now;
    }
  }

  void room_came() {
    bool resume = false;
    {
      const std::lock_guard lock(mutex);
      resume = paused && phase == Phase::Playing;
      paused = false;
    }
    if (resume)
      fetcher->resume(id);
  }

  // Of the locked relay: over, with this error; what waited is handed out to be told.
  void end_locked(std::string why, std::vector<Waiter> &waiting,
                  std::vector<std::weak_ptr<PushBody>> &bodies) {
    phase = Phase::Ended;
    retry_due = false;
    error = std::move(why);
    waiting.swap(joiners);
    bodies.swap(listeners);
  }

  void tell_ended(std::vector<Waiter> &waiting, std::vector<std::weak_ptr<PushBody>> &bodies) {
    for (auto &waiter : waiting)
      waiter.done({502, {}, nullptr, error});
    for (const auto &weak : bodies)
      if (const auto body = weak.lock())
        body->finish();
  }

  void on_head(const std::shared_ptr<Relay> &self, const StreamHead &head) {
    std::vector<std::pair<Joined, RelayJoin>> answers;
    std::vector<Waiter> waiting;
    std::vector<std::weak_ptr<PushBody>> bodies;
    bool refused = false;
    {
      const std::lock_guard lock(mutex);
      if (phase == Phase::Ended)
        return;
      const std::string type = sound_type(head.content_type);
      if (phase == Phase::Returning && type != content_type) {
        // Another sound in the same answer is one its listeners' players cannot go on with.
        end_locked("the station came back with another type of sound", waiting, bodies);
        refused = true;
      } else {
        if (phase == Phase::Returning)
          backlog.clear(); // the sound from before the drop is stale
        phase = Phase::Playing;
        paused = false;
        holding = false;
        content_type = type;
        reader.emplace(icy_interval(head.icy_metaint));
        for (auto &waiter : joiners)
          answers.emplace_back(std::move(waiter.done), add_listener(self, waiter.listen));
        joiners.clear();
      }
    }
    if (refused) {
      fetcher->cancel(id);
      tell_ended(waiting, bodies);
    }
    for (auto &[joined, answer] : answers)
      joined(std::move(answer));
  }

  bool on_bytes(std::string_view bytes) {
    const std::lock_guard lock(mutex);
    if (phase != Phase::Playing)
      return true; // being left: nothing goes on
    prune(Clock::now());
    std::vector<std::shared_ptr<PushBody>> bodies;
    for (const auto &weak : listeners)
      if (auto body = weak.lock()) {
        if (!body->has_room(bytes.size())) {
          // Someone is full: the station waits until it has room (the keeper lets a
          // laggard go).
          if (!holding)
            held_since = Clock::now();
          holding = true;
          paused = true;
          return false;
        }
        bodies.push_back(std::move(body));
      }
    paused = false;
    holding = false;
    reader->feed(
        bytes,
        [this, &bodies](std::string_view sound) {
          backlog.add(sound);
          for (const auto &body : bodies)
            body->push(sound);
        },
        [this](const std::string &title) { board->set(station, title, epoch_seconds()); });
    return true;
  }

  // Of the locked relay: whether anyone still waits on the station.
  bool wanted(Clock::time_point now) {
    prune(now);
    return !listeners.empty() || !joiners.empty();
  }

  void on_done(const FetchResult &result) {
    std::vector<Waiter> waiting;
    std::vector<std::weak_ptr<PushBody>> bodies;
    {
      const std::lock_guard lock(mutex);
      if (phase == Phase::Ended)
        return;
      const auto now = Clock::now();
      const bool may_return = worth_retrying(result.error) && result.error != "cancelled";
      if (phase == Phase::Connecting && !joiners.empty() && may_return &&
          now - waited_since + limits.retry_every < kRetryFor) {
        // Out of reach for now: listeners wait on, and the keeper tries again.
        retry_due = true;
        retry_at = now + limits.retry_every;
        return;
      }
      if (phase == Phase::Playing && may_return && wanted(now)) {
        // Dropped under its listeners: they wait, and the station is tried again at once.
        phase = Phase::Returning;
        down_since = now;
        retry_due = true;
        retry_at = now;
        return;
      }
      if (phase == Phase::Returning && may_return && wanted(now) &&
          now - down_since + limits.retry_every < limits.grace) {
        retry_due = true;
        retry_at = now + limits.retry_every;
        return;
      }
      end_locked(result.error.empty() ? "the station ended its stream" : result.error, waiting,
                 bodies);
    }
    tell_ended(waiting, bodies);
  }

  // The keeper's turn: laggards let go, a pause that nobody holds any more ended, and the
  // station left once nobody listened for a while. True when the relay is over.
  bool keep(const std::shared_ptr<Relay> &self, Clock::time_point now) {
    bool resume = false;
    bool cancel = false;
    bool retry = false;
    std::vector<std::shared_ptr<PushBody>> dropped;
    {
      const std::lock_guard lock(mutex);
      if (phase == Phase::Ended)
        return true;
      if (phase == Phase::Returning && retry_due && !wanted(now)) {
        // Everyone left while the station was away: nothing to try again for.
        phase = Phase::Ended;
        retry_due = false;
        error = "the station ended its stream";
        return true;
      }
      if (retry_due && now >= retry_at) {
        retry_due = false;
        retry = true;
      }
      prune(now);
      if (phase == Phase::Playing && paused) {
        const bool too_long = holding && now - held_since >= limits.max_lag;
        bool all_have_room = true;
        std::erase_if(listeners, [&](const auto &weak) {
          const auto body = weak.lock();
          if (!body || body->room() >= kPiece)
            return false;
          if (!too_long) {
            all_have_room = false;
            return false;
          }
          dropped.push_back(body);
          return true;
        });
        if (all_have_room) {
          paused = false;
          resume = true;
        }
        prune(now);
      }
      if (phase == Phase::Playing && joiners.empty() && idle && now - idle_since >= limits.linger)
        cancel = true;
    }
    for (const auto &body : dropped)
      body->finish();
    if (retry)
      start(self);
    if (cancel)
      fetcher->cancel(id); // its done call ends the relay
    else if (resume)
      fetcher->resume(id);
    return false;
  }

  // Left by the hub: the connection cancelled, and whoever waits told at once (a relay
  // between two tries has no connection whose end would tell them).
  void end() {
    std::vector<Waiter> waiting;
    std::vector<std::weak_ptr<PushBody>> bodies;
    FetchId running = 0;
    {
      const std::lock_guard lock(mutex);
      running = id;
      if (phase != Phase::Ended)
        end_locked("cancelled", waiting, bodies);
    }
    fetcher->cancel(running);
    tell_ended(waiting, bodies);
  }
};

RelayHub::RelayHub(Fetcher &fetcher, RelayLimits limits)
    : fetcher_(fetcher), limits_(limits), board_(std::make_shared<TitleBoard>()) {
  keeper_ = std::thread([this] { keep(); });
}

RelayHub::~RelayHub() {
  std::map<std::string, std::shared_ptr<Relay>> relays;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    relays.swap(relays_);
  }
  wake_.notify_all();
  keeper_.join();
  for (const auto &[station, relay] : relays)
    relay->end();
}

void RelayHub::join(const std::string &station, const std::string &address, Reach reach,
                    Joined done) {
  enter(station, address, reach, std::move(done), true);
}

void RelayHub::ask(const std::string &station, const std::string &address, Reach reach,
                   Joined done) {
  enter(station, address, reach, std::move(done), false);
}

void RelayHub::enter(const std::string &station, const std::string &address, Reach reach,
                     Joined done, bool listen) {
  std::shared_ptr<Relay> relay;
  std::shared_ptr<Relay> replaced;
  bool start = false;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_)
      return done({503, {}, nullptr, "the service is stopping"});
    const auto found = relays_.find(station);
    if (found != relays_.end()) {
      const std::lock_guard relay_lock(found->second->mutex);
      if (found->second->phase != Relay::Phase::Ended && found->second->address == address)
        relay = found->second;
      else
        replaced = found->second;
    }
    if (!relay) {
      if (replaced)
        relays_.erase(station);
      if (relays_.size() >= limits_.max_stations)
        return done({503, {}, nullptr, "too many stations relayed at once"});
      relay = std::make_shared<Relay>();
      relay->station = station;
      relay->address = address;
      relay->reach = reach;
      relay->fetcher = &fetcher_;
      relay->board = board_;
      relay->limits = limits_;
      // A new listener's body takes the backlog and still has room for the next piece.
      relay->backlog = SoundBacklog(std::min(
          limits_.backlog, limits_.listener_buffer > kPiece ? limits_.listener_buffer - kPiece : 0));
      relays_.emplace(station, relay);
      start = true;
    }
  }
  if (replaced)
    replaced->end(); // the station's address changed
  {
    const std::lock_guard lock(relay->mutex);
    if (relay->phase == Relay::Phase::Connecting || relay->phase == Relay::Phase::Returning) {
      if (relay->joiners.empty() && relay->phase == Relay::Phase::Connecting)
        relay->waited_since = Clock::now();
      relay->joiners.push_back({std::move(done), listen});
      done = nullptr;
    }
  }
  if (start)
    Relay::start(relay);
  if (!done)
    return;
  RelayJoin answer;
  {
    const std::lock_guard lock(relay->mutex);
    answer = relay->phase == Relay::Phase::Ended ? RelayJoin{502, {}, nullptr, relay->error}
                                                 : relay->add_listener(relay, listen);
  }
  done(std::move(answer));
}

std::size_t RelayHub::relayed() const {
  const std::lock_guard lock(mutex_);
  return relays_.size();
}

void RelayHub::keep() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, limits_.tick, [this] { return stopping_; });
    if (stopping_)
      break;
    std::vector<std::pair<std::string, std::shared_ptr<Relay>>> relays(relays_.begin(),
                                                                       relays_.end());
    lock.unlock();
    std::vector<std::pair<std::string, std::shared_ptr<Relay>>> over;
    const auto now = Clock::now();
    for (const auto &[station, relay] : relays)
      if (relay->keep(relay, now))
        over.emplace_back(station, relay);
    lock.lock();
    for (const auto &[station, relay] : over) {
      const auto found = relays_.find(station);
      if (found != relays_.end() && found->second == relay)
        relays_.erase(found);
    }
  }
}

} // namespace station
