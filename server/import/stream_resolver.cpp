#include "import/stream_resolver.h"

#include "import/import_reader.h"
#include "import/stream_address.h"
#include "net/fetcher.h"

#include <future>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace station {

namespace {

ResolvedStream unresolved(const std::string &address, std::string note) {
  return {address, StreamKind::Unresolved, std::move(note)};
}

// The first http or https stream a playlist's text names, or empty.
std::string first_stream(const std::string &text) {
  ReadLimits limits;
  limits.max_entries = 100;
  const ReadResult read = read_import_text(text, limits);
  for (const auto &entry : read.entries) {
    const AddressCheck check = check_address(entry.address);
    if (check.error.empty())
      return check.address;
  }
  return {};
}

// One resolution under way: a playlist read, then the next, until a stream.
struct Resolution : std::enable_shared_from_this<Resolution> {
  std::string address;
  AsyncPlaylistFetch fetch;
  ResolveDone done;
  int max_depth = kMaxPlaylistDepth;
  std::string current;
  std::set<std::string> visited;
  int depth = 0;

  void step() {
    if (!names_playlist(current))
      return finish({current, StreamKind::Direct, {}});
    if (depth >= max_depth)
      return finish(unresolved(address, "playlists nested more than " +
                                            std::to_string(max_depth) + " deep"));
    if (!visited.insert(current).second)
      return finish(unresolved(address, "playlists that name each other"));
    fetch(current, [self = shared_from_this()](std::optional<std::string> text, std::string error) {
      self->read(text, error);
    });
  }

  void read(const std::optional<std::string> &text, const std::string &error) {
    if (!text)
      return finish(unresolved(address, "the playlist could not be read: " + error));
    if (text->find("#EXT-X-") != std::string::npos)
      return finish({current, StreamKind::Hls, {}});
    std::string next = first_stream(*text);
    if (next.empty())
      return finish(unresolved(address, "the playlist names no http or https stream"));
    current = std::move(next);
    ++depth;
    step();
  }

  void finish(ResolvedStream resolved) {
    auto call = std::move(done);
    fetch = nullptr; // what the fetch holds goes with it
    call(std::move(resolved));
  }
};

} // namespace

void resolve_stream(const std::string &address, AsyncPlaylistFetch fetch, ResolveDone done,
                    int max_depth) {
  auto resolution = std::make_shared<Resolution>();
  resolution->address = address;
  resolution->fetch = std::move(fetch);
  resolution->done = std::move(done);
  resolution->max_depth = max_depth;
  resolution->current = address;
  resolution->step();
}

AsyncPlaylistFetch inline_fetch(PlaylistFetch fetch) {
  return [fetch = std::move(fetch)](const std::string &address, PlaylistDone done) {
    std::string error;
    auto text = fetch(address, error);
    done(std::move(text), std::move(error));
  };
}

AsyncPlaylistFetch playlist_fetch(Fetcher &fetcher) {
  return [&fetcher](const std::string &address, PlaylistDone done) {
    FetchRequest request;
    request.url = address;
    request.reach = Reach::HomeNetwork;
    request.limits.connect_timeout = std::chrono::milliseconds(3000);
    request.limits.stall_time = std::chrono::milliseconds(3000);
    request.limits.total_time = std::chrono::milliseconds(5000);
    request.limits.max_bytes = kMaxPlaylistBytes;
    fetcher.start(std::move(request), [done = std::move(done)](FetchResult result) {
      if (result.error.empty())
        done(std::move(result.body), {});
      else
        done(std::nullopt, std::move(result.error));
    });
  };
}

ResolvedStream resolve_stream(const std::string &address, const PlaylistFetch &fetch,
                              int max_depth) {
  ResolvedStream out;
  resolve_stream(address, inline_fetch(fetch), [&out](ResolvedStream r) { out = std::move(r); },
                 max_depth);
  return out;
}

struct StreamCache::State {
  struct Entry {
    ResolvedStream resolved;
    std::int64_t at = 0;
  };

  AsyncPlaylistFetch fetch;
  std::int64_t keep_seconds = 0;
  std::int64_t keep_failed_seconds = 0;
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> entries;
  std::map<std::string, std::vector<ResolveDone>, std::less<>> under_way;

  std::optional<ResolvedStream> fresh(const std::string &address, std::int64_t now) const {
    const auto found = entries.find(address);
    if (found == entries.end())
      return std::nullopt;
    const auto age = now - found->second.at;
    const auto keep = found->second.resolved.kind == StreamKind::Unresolved ? keep_failed_seconds
                                                                             : keep_seconds;
    if (age < 0 || age >= keep)
      return std::nullopt;
    return found->second.resolved;
  }

  void ended(const std::string &address, std::int64_t now, const ResolvedStream &resolved) {
    std::vector<ResolveDone> waiting;
    {
      const std::lock_guard lock(mutex);
      if (entries.size() >= kMaxEntries)
        entries.clear();
      entries.insert_or_assign(address, Entry{resolved, now});
      const auto found = under_way.find(address);
      if (found != under_way.end()) {
        waiting = std::move(found->second);
        under_way.erase(found);
      }
    }
    for (auto &done : waiting)
      done(resolved);
  }
};

StreamCache::StreamCache(AsyncPlaylistFetch fetch, std::int64_t keep_seconds,
                         std::int64_t keep_failed_seconds)
    : state_(std::make_shared<State>()) {
  state_->fetch = std::move(fetch);
  state_->keep_seconds = keep_seconds;
  state_->keep_failed_seconds = keep_failed_seconds;
}

StreamCache::~StreamCache() = default;

std::optional<ResolvedStream> StreamCache::cached(const std::string &address, std::int64_t now) {
  const std::lock_guard lock(state_->mutex);
  return state_->fresh(address, now);
}

void StreamCache::resolve(const std::string &address, std::int64_t now, ResolveDone done) {
  if (!names_playlist(address))
    return done({address, StreamKind::Direct, {}});
  std::optional<ResolvedStream> known;
  {
    const std::lock_guard lock(state_->mutex);
    known = state_->fresh(address, now);
    if (!known) {
      auto &waiting = state_->under_way[address];
      waiting.push_back(std::move(done));
      if (waiting.size() > 1)
        return; // shares the resolution under way
    }
  }
  if (known)
    return done(std::move(*known));
  resolve_stream(address, state_->fetch,
                 [state = state_, address, now](ResolvedStream resolved) {
                   state->ended(address, now, resolved);
                 });
}

ResolvedStream StreamCache::resolve(const std::string &address, std::int64_t now) {
  std::promise<ResolvedStream> promise;
  auto result = promise.get_future();
  resolve(address, now, [&promise](ResolvedStream r) { promise.set_value(std::move(r)); });
  return result.get();
}

} // namespace station
