// The station directory: the stations, their click records and the per-edition settings
// of the catalogue, in an SQLite file or a PostgreSQL database (sql_engine.h).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace station {

namespace sql {
class Engine; // sql_engine.h
}

class DirectoryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A database server that cannot be reached or refuses the connection: a wrong URI or
// wrong credentials.
class DirectoryUnreachable : public DirectoryError {
public:
  using DirectoryError::DirectoryError;
};

// Times are seconds since the Unix epoch, UTC.
struct NewStation {
  std::string name;    // UTF-8
  std::string caption; // the short text of a list row, UTF-8
  std::string genre;
  std::int64_t created_at = 0;
};

struct Station {
  std::int64_t id = 0;
  std::string name;
  std::string caption;
  std::string genre;
  std::int64_t created_at = 0;
  // A copied station that has left the community directory: kept, with its id, for the
  // favourites and timetable entries that name it, but in no list and no search.
  bool hidden = false;
};

struct Click {
  std::int64_t station_id = 0;
  std::int64_t at = 0;
};

// A client counts one click per station in this many seconds, on every service that shares
// the directory.
inline constexpr std::int64_t kClickWindow = 3600;
// Clicks waiting to be written at most; a click past them is dropped, and counted.
inline constexpr std::size_t kClickQueueBound = 100000;

// How many new newsletter addresses one client may add in `period` seconds, on every service
// that shares the directory.
struct NewsletterLimit {
  std::string client;
  int per_client = 0;
  std::int64_t period = 0;
};

// The four closing fields of the catalogue, per edition (customisation
// number). They may hold the placeholders of catalogue.h.
struct Trailer {
  std::string partner_name;
  std::string sponsor_url;
  std::string extra_tab_caption;
  std::string extra_tab_url;

  bool operator==(const Trailer &) const = default;
};

// What an imported station plays, and what its page tells about it.
struct StationStream {
  std::string address;  // as the import file gave it: re-imports match on it
  std::string stream;   // what the player plays; may be a playlist address
  std::string homepage; // empty when unknown
  std::string country;  // two capital letters, or empty
  std::string codec;    // as the file named it, or empty
  std::int64_t bitrate = 0; // kbit/s, 0 when unknown
  // Of a station copied from the community directory, read from its facts and never
  // written with the stream: its logo (an https address) and its language, or empty.
  std::string logo{};
  std::string language{};

  bool operator==(const StationStream &) const = default;
};

struct ImportedStation {
  Station station;
  StationStream stream;
};

// What a station copied from the community radio directory has besides its stream.
struct CommunityFacts {
  std::string uuid;     // the directory's stationuuid: copies match on it
  std::string language; // as the directory names it, cleaned
  std::string tags;     // all of them, comma-separated, cleaned
  std::string favicon;  // the logo's address, or empty
  std::int64_t clickcount = 0; // the directory's clicks of its last day
  std::int64_t clicktrend = 0;

  bool operator==(const CommunityFacts &) const = default;
};

// The stream address of a copied station: not an address to fetch, the key that keeps
// it apart from imported ones.
inline std::string community_stream_key(const std::string &uuid) { return "community:" + uuid; }

// Imported stations are numbered from here on: apart from the demo stations
// and the test pages of the player (pages.h).
inline constexpr std::int64_t kFirstImportedId = 10001;

// A search of the directory: every given part must hold; empty parts hold for all.
struct StationQuery {
  std::string text;     // within the name, caption or genre (ASCII letters in any case)
  std::string country;  // the two-letter code
  std::string language; // within the language
  std::string tag;      // within the tags, or the genre of a station without tags
  std::string codec;    // the whole codec name, in any case
  std::int64_t min_bitrate = 0;
  int offset = 0;
  int limit = 50;
};

// One page of a search's results, the most popular first, with the count of all.
struct StationPage {
  std::vector<Station> stations;
  std::int64_t total = 0;
};

class ImportTransaction; // import_transaction.h

// A whole directory written in one transaction (the demo seed).
struct BulkLoad {
  std::vector<Station> stations; // with their ids
  std::vector<Click> clicks;
  std::vector<std::pair<int, Trailer>> editions;
  std::vector<std::pair<std::string, std::string>> meta;
};

// One connection, serialised by a mutex: every member may be called from
// any thread. Errors throw DirectoryError.
class Directory {
public:
  // path ":memory:" gives a private in-memory directory (tests); a libpq URI
  // (postgresql://...) a PostgreSQL database.
  explicit Directory(const std::string &path);
  ~Directory();
  Directory(const Directory &) = delete;
  Directory &operator=(const Directory &) = delete;

  int station_count();
  std::int64_t add_station(const NewStation &station);
  std::optional<Station> station(std::int64_t id);
  void add_clicks(std::span<const Click> clicks);
  // All or nothing.
  void load(const BulkLoad &bulk);
  // Clicks of one station, or of all stations when station_id is 0, with
  // since <= time <= until.
  std::int64_t click_count(std::int64_t station_id, std::int64_t since, std::int64_t until);

  // Stations clicked at least once in [since, until], or clicked in the community
  // directory's last day: most clicks first (the two counts added), equal counts by
  // increasing id. Hidden stations are left out.
  std::vector<Station> most_clicked(std::int64_t since, std::int64_t until, int limit);
  // Newest creation date first; equal dates by decreasing id. Hidden stations are left out.
  std::vector<Station> newest(int limit);

  // Stations whose name, caption or genre holds `text` (ASCII letters in any
  // case), by name; all stations for an empty text. Hidden stations are left out.
  std::vector<Station> search(const std::string &text, int limit);

  // The newsletter list. An address is kept once, whatever the case of its
  // letters; a full list takes no more.
  // A client past its limit (when one is given) adds nothing: TooMany.
  enum class Subscription { Added, AlreadyThere, ListFull, TooMany };
  Subscription subscribe(const std::string &address, std::int64_t now, int max_addresses,
                         const std::optional<NewsletterLimit> &limit = std::nullopt);
  bool subscribed(const std::string &address);
  // Seconds until the client may add an address again (0: now).
  std::int64_t newsletter_wait(const NewsletterLimit &limit, std::int64_t now);

  // The clicks of the player pages (directory_clicks.cpp). A click is queued and written
  // with the next batch: as it comes when batching is off, else by flush_clicks (once a
  // second, from the service's keeper) and before any read of clicks here. A click of a
  // client (empty: none, always counted) that had one of the same station counted in the
  // kClickWindow seconds before it, by any service on this directory, counts nothing.
  // False when kClickQueueBound clicks wait already: the click is dropped, and counted.
  bool queue_click(const Click &click, const std::string &client);
  // Writes the queued clicks in one transaction and gives how many. While the database
  // cannot be reached they stay queued; a batch it refuses is dropped. Never throws.
  std::size_t flush_clicks() noexcept;
  std::size_t queued_clicks();
  std::uint64_t dropped_clicks() const { return dropped_.load(); }
  // On by default for a PostgreSQL database, off for an SQLite file, whose clicks other
  // connections read at once.
  void batch_clicks(bool batched) { batched_.store(batched); }
  // At most `bound` clicks wait (kClickQueueBound unless told).
  void bound_click_queue(std::size_t bound) { bound_.store(bound); }
  // Write transactions made through this connection (tests, bench).
  std::uint64_t transactions() const { return transactions_.load(); }

  // Whether the connection to the database server was lost. Every call then fails at once
  // with DirectoryError, until reconnect() has made a new one: it connects without holding
  // the directory, so no other call waits on it; false when the server still cannot be
  // reached in `connect_timeout` seconds.
  bool lost();
  bool reconnect(int connect_timeout);
  // A statement that the database server has not answered in `deadline` fails, and the
  // connection counts as lost; kStatementDeadline of sql_engine.h unless told.
  void deadline_statements(std::chrono::milliseconds deadline);

  // Empty fields for an edition without settings.
  Trailer trailer(int edition);
  void set_trailer(int edition, const Trailer &trailer);

  // Imported stations (directory_streams.cpp).
  std::optional<StationStream> stream(std::int64_t station_id);
  std::vector<ImportedStation> imported_stations(); // by id
  // The imported station of a stream address.
  std::optional<ImportedStation> imported(const std::string &address);
  // Stations that are not hidden and match the query: the community directory's most
  // clicked first, then by name (directory_community.cpp).
  StationPage find(const StationQuery &query);
  // The community directory's facts of a copied station (directory_community.cpp).
  std::optional<CommunityFacts> community(std::int64_t station_id);
  // Copied stations that are not hidden.
  std::int64_t community_count();
  // Whether the directory still holds the demo stations of its first start.
  bool holds_demo();
  // Runs `work` in one transaction: all of its changes, or none when it
  // throws (the exception is passed on). Imports of services that share the database take
  // turns: this one waits for another's to end, however long, in short waits between which
  // the directory answers its other callers.
  void import_transaction(const std::function<void(ImportTransaction &)> &work);

  std::optional<std::string> meta(const std::string &key);
  void set_meta(const std::string &key, const std::string &value);

  // A number that differs after every change of the directory (through this
  // connection or another one), so that what is computed from it can be kept.
  std::uint64_t version();

private:
  struct QueuedClick {
    Click click;
    std::string client;
  };

  void in_transaction(const std::function<void()> &work);
  // With the directory's mutex held.
  std::size_t flush_locked() noexcept;
  bool write_batch(const std::deque<QueuedClick> &batch);

  const std::string location_;
  std::mutex mutex_;
  std::unique_ptr<sql::Engine> engine_;
  std::mutex queue_mutex_; // taken after mutex_, never before
  std::deque<QueuedClick> queue_;
  std::atomic<bool> batched_{false};
  std::atomic<std::size_t> bound_{kClickQueueBound};
  std::atomic<std::uint64_t> dropped_{0};
  std::atomic<std::uint64_t> transactions_{0};
  std::atomic<std::int64_t> deadline_ms_{0}; // 0: the engine's own
};

// The directory file at `path`, opened (and created when new) as the user's own: its
// folder is made when missing, and the file is readable by its owner only, also when an
// older version left it open to others. ":memory:" and a PostgreSQL URI as for Directory.
std::unique_ptr<Directory> open_user_directory(const std::string &path);

} // namespace station
