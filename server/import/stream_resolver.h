// The stream behind an imported station's address. An address that names a
// playlist (.m3u, .m3u8, .pls) is fetched and replaced by the first stream
// it lists, through playlists of playlists up to a depth; an HLS playlist
// (segments, "#EXT-X-" tags) is a stream of its own kind.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace station {

class Fetcher;

enum class StreamKind {
  Direct,     // an address the player can be given
  Hls,        // segmented HTTP live streaming
  Unresolved, // a playlist that gave no stream: see the note
};

struct ResolvedStream {
  std::string address;
  StreamKind kind = StreamKind::Direct;
  std::string note; // why it is unresolved

  bool operator==(const ResolvedStream &) const = default;
};

inline constexpr int kMaxPlaylistDepth = 4;
inline constexpr std::size_t kMaxPlaylistBytes = 64 * 1024;

// Fetches a playlist: its text, or nothing with `error` set.
using PlaylistFetch = std::function<std::optional<std::string>(const std::string &address,
                                                               std::string &error)>;

// The same without waiting: `done` is called once, from any thread, with the
// text or with nothing and why.
using PlaylistDone = std::function<void(std::optional<std::string> text, std::string error)>;
using AsyncPlaylistFetch = std::function<void(const std::string &address, PlaylistDone done)>;
using ResolveDone = std::function<void(ResolvedStream)>;

// Calls `done` once with the stream, when the last playlist on the way has
// been read (at once when the address names no playlist).
void resolve_stream(const std::string &address, AsyncPlaylistFetch fetch, ResolveDone done,
                    int max_depth = kMaxPlaylistDepth);

ResolvedStream resolve_stream(const std::string &address, const PlaylistFetch &fetch,
                              int max_depth = kMaxPlaylistDepth);

// A fetch that answers before it returns, as an asynchronous one.
AsyncPlaylistFetch inline_fetch(PlaylistFetch fetch);

// Playlists read through the service's fetcher: kMaxPlaylistBytes at most,
// 5 s for the whole of each, and addresses on the user's home network
// allowed (the stations are the user's own imports), loopback never.
AsyncPlaylistFetch playlist_fetch(Fetcher &fetcher);

// Resolutions kept for a while, so that every play of a station does not
// fetch its playlists again. Failed ones are kept too, for less long: a dead
// or hostile host is not asked again at every request. Plays of a station
// whose resolution is under way wait for that one. Safe to use from any
// thread; what is under way may outlive the cache.
class StreamCache {
public:
  explicit StreamCache(AsyncPlaylistFetch fetch, std::int64_t keep_seconds = 600,
                       std::int64_t keep_failed_seconds = 120);
  ~StreamCache();
  StreamCache(const StreamCache &) = delete;
  StreamCache &operator=(const StreamCache &) = delete;

  // A resolution still fresh at `now`.
  std::optional<ResolvedStream> cached(const std::string &address, std::int64_t now);
  // `done` once: before returning when the resolution is known, else from
  // the thread that ends it.
  void resolve(const std::string &address, std::int64_t now, ResolveDone done);
  // Waits for it (tests, and fetches that answer inline).
  ResolvedStream resolve(const std::string &address, std::int64_t now);

  static constexpr std::size_t kMaxEntries = 1000;

private:
  struct State;
  std::shared_ptr<State> state_;
};

} // namespace station
