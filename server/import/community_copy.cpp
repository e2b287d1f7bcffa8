#include "import/community_copy.h"

#include "directory/import_transaction.h"
#include "import/import_text.h"
#include "import/station_fields.h"
#include "import/station_json_reader.h"
#include "import/stream_address.h"
#include "text/ascii.h"

#include <ctime>
#include <unordered_map>

namespace station {

namespace {

constexpr std::size_t kListedRefusals = 5;
constexpr std::size_t kMaxUuidChars = 64;
constexpr std::size_t kMaxLanguageChars = 40;
constexpr std::size_t kMaxTagsChars = 200;
constexpr std::int64_t kMaxBitrate = 100000;

bool valid_uuid(std::string_view uuid) {
  if (uuid.empty() || uuid.size() > kMaxUuidChars)
    return false;
  for (const char c : uuid)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-'))
      return false;
  return true;
}

// Only a logo on https is shown: a page of this service may load nothing in the clear.
std::string favicon_address(std::string_view given) {
  const AddressCheck check = check_address(given);
  if (!check.error.empty() || !check.address.starts_with("https://"))
    return {};
  return check.address;
}

class PageWriter : public ReadSink {
public:
  PageWriter(ImportTransaction &transaction, CopyCounts &counts,
             std::unordered_set<std::string> &seen, std::vector<std::string> &fresh,
             std::int64_t now, std::int64_t run)
      : transaction_(transaction), counts_(counts), seen_(seen), fresh_(fresh), now_(now),
        run_(run) {}

  void entry(ImportEntry &&entry) override {
    ++counts_.read;
    if (!valid_uuid(entry.uuid))
      return refuse(std::move(entry.where), "no valid stationuuid");
    const std::string uuid = ascii::lower(entry.uuid);
    if (seen_.contains(uuid))
      return refuse(std::move(entry.where), "the same stationuuid as an earlier station");
    // The stream: the resolved address when it is usable, else the one given.
    AddressCheck check = check_address(entry.resolved);
    if (!check.error.empty())
      check = check_address(entry.address);
    if (!check.error.empty())
      return refuse(std::move(entry.where), check.error);
    seen_.insert(uuid);
    fresh_.push_back(uuid);

    Station station;
    StationStream stream;
    stream.address = community_stream_key(uuid);
    stream.stream = check.address;
    if (const AddressCheck home = check_address(entry.homepage); home.error.empty())
      stream.homepage = home.address;
    stream.country = country_code(entry.country);
    stream.codec = codec_name(entry.codec);
    stream.bitrate = entry.bitrate > 0 && entry.bitrate <= kMaxBitrate ? entry.bitrate : 0;

    CommunityFacts facts;
    facts.uuid = uuid;
    facts.language = clean_text(entry.language, kMaxLanguageChars);
    facts.tags = clean_text(entry.tags, kMaxTagsChars);
    facts.favicon = favicon_address(entry.favicon);
    stream.logo = facts.favicon;
    stream.language = facts.language;
    facts.clickcount = entry.clickcount;
    facts.clicktrend = entry.clicktrend;

    const auto old = transaction_.copied(uuid);
    std::string name = clean_text(entry.name, kMaxNameChars);
    if (name.empty())
      name = host_name(check.address);
    station.name = free_name(clean_text(page_safe_name(name), kMaxNameChars),
                             old ? old->station.id : 0);
    station.caption = fit_caption(station.name);
    station.genre = genre_from_tags(entry.tags);

    if (!old) {
      const std::int64_t changed = parse_change_time(entry.changed);
      station.created_at = changed > 0 && changed <= now_ ? changed : now_;
      station.hidden = true; // shown when the copy is good
      const std::int64_t id = transaction_.add(station, stream);
      transaction_.set_facts(id, facts, run_);
      ++counts_.added;
      return;
    }
    station.id = old->station.id;
    station.created_at = old->station.created_at;
    const bool same = station.name == old->station.name &&
                      station.caption == old->station.caption &&
                      station.genre == old->station.genre && stream == old->stream;
    if (!same)
      transaction_.update(station, stream);
    transaction_.set_facts(station.id, facts, run_);
    ++(same ? counts_.unchanged : counts_.updated);
  }

  void refused(Refusal &&refusal) override {
    ++counts_.read;
    refuse(std::move(refusal.where), std::move(refusal.reason));
  }

private:
  void refuse(std::string where, std::string reason) {
    ++counts_.refused;
    if (counts_.refusals.size() < kListedRefusals)
      counts_.refusals.push_back({std::move(where), std::move(reason)});
  }

  bool taken(const std::string &name, std::int64_t owner) {
    for (const auto &[id, address] : transaction_.holders_of(name))
      if (id != owner)
        return true;
    return false;
  }

  // `wanted`, or with the first free " (n)", as an import names its stations.
  std::string free_name(const std::string &wanted, std::int64_t owner) {
    return station::free_name(wanted, next_suffix_,
                              [&](const std::string &name) { return taken(name, owner); });
  }

  ImportTransaction &transaction_;
  CopyCounts &counts_;
  std::unordered_set<std::string> &seen_;
  std::vector<std::string> &fresh_; // seen first on this page
  std::int64_t now_;
  std::int64_t run_;
  NameSuffixes next_suffix_;
};

} // namespace

std::int64_t parse_change_time(std::string_view text) {
  // "2024-01-05 12:34:56"
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
      text[13] != ':' || text[16] != ':')
    return 0;
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) {
      if (text[i] < '0' || text[i] > '9')
        return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  std::tm tm{};
  tm.tm_year = number(0, 4) - 1900;
  tm.tm_mon = number(5, 2) - 1;
  tm.tm_mday = number(8, 2);
  tm.tm_hour = number(11, 2);
  tm.tm_min = number(14, 2);
  tm.tm_sec = number(17, 2);
  if (tm.tm_year < 70 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
      tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 || tm.tm_min > 59 || tm.tm_sec < 0 ||
      tm.tm_sec > 60)
    return 0;
  const std::time_t at = timegm(&tm);
  return at > 0 ? static_cast<std::int64_t>(at) : 0;
}

CommunityCopy::CommunityCopy(Directory &directory, std::int64_t now)
    : directory_(directory), now_(now) {
  // Every copy has a number of its own, kept in the directory across restarts.
  const auto last = directory_.meta("community_run");
  run_ = 1;
  if (last) {
    std::int64_t value = 0;
    for (const char c : *last)
      if (c >= '0' && c <= '9' && value < (std::int64_t{1} << 52))
        value = value * 10 + (c - '0');
    run_ = value + 1;
  }
  directory_.set_meta("community_run", std::to_string(run_));
}

CopyCounts CommunityCopy::add_page(std::string_view json, const ReadLimits &limits) {
  CopyCounts counts;
  std::vector<std::string> fresh;
  try {
    directory_.import_transaction([&](ImportTransaction &transaction) {
      PageWriter writer(transaction, counts, seen_, fresh, now_, run_);
      if (std::string error = read_station_json(json, limits, writer); !error.empty())
        throw DirectoryError(error);
    });
  } catch (const DirectoryError &e) {
    // Nothing of the page was written: its stations count as not seen.
    for (const auto &uuid : fresh)
      seen_.erase(uuid);
    CopyCounts failed;
    failed.error = e.what();
    return failed;
  }
  return counts;
}

std::string CommunityCopy::finish(std::size_t least) {
  if (seen_.size() < least)
    return "the directory listed " + std::to_string(seen_.size()) +
           " usable stations, fewer than " + std::to_string(least);
  const bool demo = directory_.holds_demo();
  directory_.import_transaction([&](ImportTransaction &transaction) {
    transaction.settle(run_);
    if (demo)
      transaction.drop_demo();
  });
  return {};
}

} // namespace station
