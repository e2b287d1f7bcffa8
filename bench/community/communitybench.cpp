// Time and peak memory of the station service's copy of the community radio directory:
// a first copy of 50 000 stations into a new directory and an update of it (a tenth
// changed, a twentieth added, a twentieth gone), each in a process of its own, read in
// pages of 5 000 as the service reads them; then search times over 100 000 stations.
// Prints its figures; never fails on time.
#include "directory/directory.h"
#include "directory/seed.h"
#include "import/community_copy.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace station;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::size_t kPage = 5000; // as the service reads them
const char *const kCountries[] = {"IT", "FR", "DE", "ES", "US", "GB", "BR", "JP", "IN", "NL"};
const char *const kLanguages[] = {"italian", "french", "german", "spanish", "english"};
const char *const kTags[] = {"jazz", "rock", "pop", "news", "classical", "talk", "dance", "folk"};
const char *const kCodecs[] = {"MP3", "AAC", "OGG", "AAC+"};
const char *const kWords[] = {"Radio", "Onda", "Stazione", "Musica", "Voce", "Città", "Notte",
                              "Sole", "Mare", "Libera", "Centrale", "Nova"};

// Station n of a directory of `version` (0: first, 1: the update).
std::string station(std::size_t n, int version) {
  char uuid[40];
  std::snprintf(uuid, sizeof uuid, "%08zx-0000-4000-8000-%012zx", n, n);
  std::string name = std::string(kWords[n % 12]) + " " + kWords[(n / 12) % 12] + " " +
                     std::to_string(n % 997);
  if (version == 1 && n % 10 == 0)
    name += " Nuova";
  return std::string("{\"changeuuid\":\"") + uuid + "\",\"stationuuid\":\"" + uuid +
         "\",\"serveruuid\":null,\"name\":\"" + name + "\",\"url\":\"http://stream" +
         std::to_string(n) + ".example.org:8000/live\",\"url_resolved\":\"http://stream" +
         std::to_string(n) + ".example.org:8000/live\",\"homepage\":\"https://www.station" +
         std::to_string(n) + ".example.org/\",\"favicon\":\"https://www.station" +
         std::to_string(n) + ".example.org/favicon.ico\",\"tags\":\"" + kTags[n % 8] + "," +
         kTags[(n / 8) % 8] + ",hits\",\"country\":\"Country\",\"countrycode\":\"" +
         kCountries[n % 10] + "\",\"iso_3166_2\":null,\"state\":\"\",\"language\":\"" +
         kLanguages[n % 5] + "\",\"languagecodes\":\"\",\"votes\":" + std::to_string(n % 300) +
         ",\"lastchangetime\":\"2023-11-01 10:00:00\",\"lastchangetime_iso8601\":"
         "\"2023-11-01T10:00:00Z\",\"codec\":\"" + kCodecs[n % 4] + "\",\"bitrate\":" +
         std::to_string(32 * (1 + n % 10)) + ",\"hls\":0,\"lastcheckok\":1,\"clickcount\":" +
         std::to_string((n * 7919) % 5000) + ",\"clicktrend\":" + std::to_string(n % 7) +
         ",\"ssl_error\":0,\"geo_lat\":null,\"geo_long\":null,\"has_extended_info\":false}";
}

// The stations of a version: the update drops every twentieth and adds as many.
std::vector<std::size_t> numbers(std::size_t count, int version) {
  std::vector<std::size_t> list;
  for (std::size_t n = 0; n < count; ++n)
    if (version == 0 || n % 20 != 1)
      list.push_back(n);
  if (version == 1)
    for (std::size_t n = count; n < count + count / 20; ++n)
      list.push_back(n);
  return list;
}

void copy(const std::string &path, std::size_t count, int version) {
  auto directory = open_user_directory(path);
  seed_if_new(*directory, kNow);
  CommunityCopy copy(*directory, kNow);
  ReadLimits limits;
  limits.max_entries = kPage;
  limits.max_depth = 8;
  const auto list = numbers(count, version);
  for (std::size_t first = 0; first < list.size(); first += kPage) {
    std::string page = "[";
    for (std::size_t i = first; i < std::min(list.size(), first + kPage); ++i)
      page += (i > first ? "," : "") + station(list[i], version);
    page += "]";
    const CopyCounts counts = copy.add_page(page, limits);
    if (!counts.error.empty()) {
      std::fprintf(stderr, "page at %zu: %s\n", first, counts.error.c_str());
      std::exit(1);
    }
  }
  if (const std::string error = copy.finish(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

// Runs `work` in a child process: its wall time and peak resident memory.
void measure(const char *what, const std::function<void()> &work) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-34s %7.2f s  peak %6.1f MB%s\n", what, seconds, usage.ru_maxrss / 1024.0,
              WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "  FAILED");
}

double search_ms(Directory &directory, const StationQuery &query, int runs = 20) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    const auto page = directory.find(query);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (page.stations.size() > static_cast<std::size_t>(query.limit))
      std::exit(1);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50000;
  char pattern[] = "/tmp/sintonia-community-bench.XXXXXX";
  const char *folder = mkdtemp(pattern);
  if (!folder)
    return 1;
  const std::string path = std::string(folder) + "/directory.sqlite";
  std::printf("community directory copy of %zu stations, pages of %zu\n", count, kPage);
  measure("first copy", [&] { copy(path, count, 0); });
  measure("update (10% changed, 5% new, 5% gone)", [&] { copy(path, count, 1); });

  // Search over twice as many.
  const std::string big = std::string(folder) + "/big.sqlite";
  measure("first copy for the search", [&] { copy(big, 2 * count, 0); });
  auto directory = open_user_directory(big);
  std::printf("search over %lld stations (median of 20, one page of 50 with the count):\n",
              static_cast<long long>(directory->community_count()));
  const auto query = [](std::string text, std::string country, std::string language,
                        std::string tag, std::string codec, std::int64_t bitrate) {
    StationQuery q;
    q.text = std::move(text);
    q.country = std::move(country);
    q.language = std::move(language);
    q.tag = std::move(tag);
    q.codec = std::move(codec);
    q.min_bitrate = bitrate;
    return q;
  };
  const struct {
    const char *what;
    StationQuery query;
  } cases[] = {
      {"all stations", query("", "", "", "", "", 0)},
      {"name \"onda\"", query("onda", "", "", "", "", 0)},
      {"name \"rare\" (no match)", query("rare", "", "", "", "", 0)},
      {"country IT", query("", "IT", "", "", "", 0)},
      {"language german", query("", "", "german", "", "", 0)},
      {"tag jazz", query("", "", "", "jazz", "", 0)},
      {"codec aac, 192 kbit/s or more", query("", "", "", "", "aac", 192)},
      {"name, country, tag, bitrate", query("radio", "FR", "", "rock", "", 128)},
  };
  for (const auto &c : cases)
    std::printf("  %-34s %7.2f ms\n", c.what, search_ms(*directory, c.query));
  if (!std::getenv("SINTONIA_BENCH_KEEP"))
    std::filesystem::remove_all(folder);
  else
    std::printf("kept %s\n", folder);
  return 0;
}
