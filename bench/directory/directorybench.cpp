// sintonia-directory-bench: the station directory for many users. One station service
// instance on an SQLite file against several instances on one PostgreSQL database.
//
//   sintonia-directory-bench [--seconds S] [--stations N] [--instances K]
//                            [--clients C] [--pg-fsync on|off] [--only sqlite|postgresql]
//                            [--service PATH] [--keep]
//
// For each setup: a directory of N generated stations (default 100 000) imported through
// the service's own --import (timed), then, with the copy of the community directory off:
//   - the catalogue page of the mirrors, requests per second, C concurrent clients
//     (default 64) spread over the instances and their mirror ports;
//   - player pages per second, each of another station, so that every view is a click
//     the service counts (the click gate counts one view per client and station an hour,
//     and every loopback address is the same client); the clicks the directory holds
//     afterwards are counted too;
//   - the latency of the "Ricerca radio" search page, one request at a time, for a set
//     of queries: median and 95th percentile.
// Each phase prints the CPU its processes used, in cores (CPU seconds per second): every
// instance, PostgreSQL (its server and backends), the load generator itself, and the
// whole machine. The service answers one request per connection, so every request is a
// new connection. Figures only: nothing here fails.
#include "cpu.h"
#include "load.h"
#include "services.h"

#include "directory/directory.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kCatalogue = "/Radio/CaricaDati.asp?id=25&idRadio=0";
const std::string kPlayer = "/Radio/mostraRadio.asp?Id=";
const std::string kSearch = "/Radio/ricercaRadio.asp?";

struct Settings {
  std::string binary = SINTONIA_STATION_SERVICE;
  std::string cluster_script = SINTONIA_SOURCE_DIR "/scripts/pg-cluster.sh";
  int seconds = 5;
  int stations = 100000;
  int instances = 3;
  int clients = 64;
  bool pg_fsync = true;
  std::string only;
  bool keep = false;
};

// ---- the stations ----

const char *const kWords[] = {"Onda",  "Stella", "Blu",   "Nord",    "Sud",   "Libera", "Centrale",
                              "Mare",  "Monte",  "Notte", "Sole",    "Luna",  "Vento",  "Aurora",
                              "Valle", "Porto",  "Isola", "Collina", "Fiume", "Lago"};
const char *const kCountries[] = {"IT", "DE", "FR", "ES", "GB", "US", "AT", "CH", "NL", "BE",
                                  "PT", "PL", "SE", "NO", "DK", "FI", "IE", "GR", "CZ", "HU"};
const char *const kLanguages[] = {"italian", "german", "french",  "spanish", "english",
                                  "dutch",   "polish", "swedish", "greek",   "czech"};
const char *const kTags[] = {"pop",  "rock",  "jazz",   "news",  "talk",
                             "classical", "dance", "folk", "oldies", "sport"};
const char *const kCodecs[] = {"MP3", "MP3", "AAC", "AAC+", "OGG"};
const int kBitrates[] = {64, 96, 128, 128, 192, 256, 320};

template <typename T, std::size_t N> const T &pick(const T (&list)[N], long i) {
  return list[static_cast<std::size_t>(i) % N];
}

// A station list as the community radio directory gives it.
void write_stations(const std::string &path, int count) {
  std::ofstream out(path, std::ios::binary);
  out << "[\n";
  for (long i = 1; i <= count; ++i) {
    const long h = (i * 2654435761L) >> 7; // spreads the fields apart from the number
    out << "{\"stationuuid\":\"00000000-0000-4000-8000-" << std::string(12 - std::to_string(i).size(), '0')
        << i << "\",\"name\":\"Radio " << pick(kWords, h) << ' ' << pick(kWords, h / 20) << ' ' << i
        << "\",\"url\":\"http://radio" << i << ".example.net/live.mp3\",\"url_resolved\":\"http://radio"
        << i << ".example.net/live.mp3\",\"homepage\":\"http://radio" << i
        << ".example.net/\",\"favicon\":\"\",\"tags\":\"" << pick(kTags, h / 7) << ','
        << pick(kTags, h / 11) << "\",\"countrycode\":\"" << pick(kCountries, h / 13)
        << "\",\"language\":\"" << pick(kLanguages, h / 17) << "\",\"codec\":\""
        << pick(kCodecs, h / 19) << "\",\"bitrate\":" << pick(kBitrates, h / 23)
        << ",\"lastchangetime\":\"2026-05-17 12:00:00\",\"clickcount\":" << h % 97
        << ",\"clicktrend\":0}" << (i < count ? ",\n" : "\n");
  }
  out << "]\n";
}

const char *const kQueries[] = {
    "cerca=onda",
    "cerca=stella+nord",
    "cerca=zzqx",
    "paese=IT",
    "lingua=german",
    "genere=jazz",
    "codec=aac&bitrate=192",
    "cerca=radio&paese=FR&genere=rock&bitrate=128",
    "cerca=radio",
    "cerca=radio&pagina=500",
    "cerca=99999",
    "paese=DE&lingua=german&codec=mp3",
};

// ---- one setup ----

struct Setup {
  std::string name;
  std::string db;
  std::vector<bench::Instance> instances;
  bool postgresql = false;
};

struct Phase {
  bench::LoadResult load;
  std::vector<double> instance_cores;
  double service_cores = 0;
  double pg_cores = 0;
  double load_cores = 0;
  double machine_cores = 0;
  std::string others; // the busiest other processes, "name cores, ..."
};

// The processes outside the benchmark that used at least 0.05 cores, busiest first.
std::string busiest_others(const std::map<pid_t, double> &before,
                           const std::map<pid_t, double> &after, const std::vector<pid_t> &ours,
                           double wall) {
  std::map<std::string, double> by_name;
  for (const auto &[pid, seconds] : after) {
    if (std::find(ours.begin(), ours.end(), pid) != ours.end())
      continue;
    const auto found = before.find(pid);
    const double used = seconds - (found == before.end() ? 0 : found->second);
    if (used > 0)
      by_name[bench::command_of(pid)] += used / wall;
  }
  std::vector<std::pair<double, std::string>> busiest;
  for (const auto &[name, cores] : by_name)
    if (cores >= 0.05)
      busiest.emplace_back(cores, name);
  std::sort(busiest.rbegin(), busiest.rend());
  std::string text;
  for (std::size_t i = 0; i < std::min<std::size_t>(3, busiest.size()); ++i) {
    char item[96];
    std::snprintf(item, sizeof item, "%s%s %.2f", i ? ", " : "", busiest[i].second.c_str(),
                  busiest[i].first);
    text += item;
  }
  return text;
}

Phase measure(const Setup &setup, int clients, std::chrono::milliseconds length,
              const std::function<bench::Ask()> &next, bool latencies = false, long enough = 0,
              std::chrono::milliseconds limit = 5000ms) {
  Phase phase;
  const auto all_before = bench::all_processes_cpu();
  std::vector<double> before;
  for (const auto &instance : setup.instances)
    before.push_back(bench::process_cpu_seconds(instance.pid));
  const auto pg_pids =
      setup.postgresql ? bench::with_children(bench::cluster_server_pid()) : std::vector<pid_t>{};
  const double pg_before = bench::group_cpu_seconds(pg_pids);
  const auto machine_before = bench::machine_cpu();
  phase.load = bench::run_load(clients, length, next, latencies, enough, limit);
  const auto machine_after = bench::machine_cpu();
  const auto all_after = bench::all_processes_cpu();
  const double wall = phase.load.seconds;
  for (std::size_t i = 0; i < setup.instances.size(); ++i) {
    const double cores =
        (bench::process_cpu_seconds(setup.instances[i].pid) - before[i]) / wall;
    phase.instance_cores.push_back(cores);
    phase.service_cores += cores;
  }
  // The server's processes at the end: backends and autovacuum workers started meanwhile
  // count whole.
  auto pg_after =
      setup.postgresql ? bench::with_children(bench::cluster_server_pid()) : std::vector<pid_t>{};
  for (const auto pid : pg_pids)
    if (std::find(pg_after.begin(), pg_after.end(), pid) == pg_after.end())
      pg_after.push_back(pid);
  phase.pg_cores = (bench::group_cpu_seconds(pg_after) - pg_before) / wall;
  phase.load_cores = phase.load.cpu_seconds / wall;
  phase.machine_cores = (machine_after.busy - machine_before.busy) / wall;
  std::vector<pid_t> ours = pg_after;
  ours.push_back(getpid());
  for (const auto &instance : setup.instances)
    ours.push_back(instance.pid);
  phase.others = busiest_others(all_before, all_after, ours, wall);
  return phase;
}

// The machine's busy cores that none of the benchmark's processes used: the kernel's
// interrupts, and whatever else runs on the machine meanwhile.
double other_cores(const Phase &phase) {
  return std::max(0.0, phase.machine_cores - phase.service_cores - phase.pg_cores -
                           phase.load_cores);
}

void print_cpu(const Phase &phase, bool postgresql) {
  std::printf("      CPU in cores: instances %.2f (", phase.service_cores);
  for (std::size_t i = 0; i < phase.instance_cores.size(); ++i)
    std::printf("%s%.2f", i ? " " : "", phase.instance_cores[i]);
  std::printf(")");
  if (postgresql)
    std::printf(", PostgreSQL %.2f", phase.pg_cores);
  std::printf(", load generator %.2f, other %.2f, machine %.2f of %u\n", phase.load_cores,
              other_cores(phase), phase.machine_cores, std::thread::hardware_concurrency());
  if (!phase.others.empty())
    std::printf("      busiest other processes: %s\n", phase.others.c_str());
  if (phase.load.answered > 0) {
    const double per = 1e6 / phase.load.rate(); // microseconds of one core per request
    std::printf("      CPU per request: instances %.0f us", phase.service_cores * per);
    if (postgresql)
      std::printf(", PostgreSQL %.0f us", phase.pg_cores * per);
    std::printf(", load generator %.0f us\n", phase.load_cores * per);
  }
}

void print_load(const char *what, const Phase &phase, const char *unit) {
  std::printf("    %-22s %8.0f %s", what, phase.load.rate(), unit);
  if (phase.load.other_status || phase.load.failed)
    std::printf("  (%ld other status, %ld without answer)", phase.load.other_status,
                phase.load.failed);
  std::printf("\n");
}

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The clicks the directory holds since `since`, once they have stopped growing (clicks
// may be written in batches, a second's worth at a time): at most 30 s of waiting, and none
// while nothing at all has come.
std::int64_t settled_clicks(const std::string &db, std::int64_t since) {
  try {
    // An SQLite file may be locked a moment by the service's writes.
    std::unique_ptr<station::Directory> opened;
    for (int attempt = 0; !opened; ++attempt) {
      try {
        opened = std::make_unique<station::Directory>(db);
      } catch (const station::DirectoryError &) {
        if (attempt == 50)
          throw;
        std::this_thread::sleep_for(200ms);
      }
    }
    auto &directory = *opened;
    std::int64_t last = -1;
    auto stable_since = Clock::now();
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until) {
      std::int64_t count = last;
      try {
        count = directory.click_count(0, since, unix_now() + 60);
      } catch (const station::DirectoryError &) {
        // locked a moment: asked again
      }
      if (count != last) {
        last = count;
        stable_since = Clock::now();
      } else if (count > 0 && Clock::now() - stable_since >= 3s) {
        break;
      }
      std::this_thread::sleep_for(250ms);
    }
    return last;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cannot count the clicks: %s\n", e.what());
    return -1;
  }
}

// The ids of the imported stations: the first and how many follow it without a gap.
std::pair<std::int64_t, std::int64_t> imported_ids(const std::string &db) {
  try {
    station::Directory directory(db);
    const auto first = directory.imported("http://radio1.example.net/live.mp3");
    if (!first)
      return {0, 0};
    return {first->station.id, directory.station_count()};
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cannot read the directory: %s\n", e.what());
    return {0, 0};
  }
}

struct Figures {
  double import_seconds = 0;
  Phase catalogue;
  Phase clicks;
  double clicks_counted = 0; // per second
  double search_median = 0;
  double search_p95 = 0;
  bool ran = false;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

Figures run_phases(const Setup &setup, const Settings &settings) {
  Figures figures;
  figures.ran = true;
  const auto length = std::chrono::milliseconds(settings.seconds * 1000);
  std::vector<int> mirror_ports;
  // Interleaved, so that consecutive clients go to different instances.
  for (std::size_t i = 0; i < 6; ++i)
    for (const auto &instance : setup.instances)
      if (i < instance.mirror_ports.size())
        mirror_ports.push_back(instance.mirror_ports[i]);
  std::size_t turn = 0;
  const auto next_port = [&] { return mirror_ports[turn++ % mirror_ports.size()]; };

  // Catalogue: a second to fill the caches, then the measure.
  const std::function<bench::Ask()> catalogue = [&] {
    const int port = next_port();
    return bench::Ask{port, bench::get_request(kCatalogue, port)};
  };
  measure(setup, settings.clients, 1000ms, catalogue);
  figures.catalogue = measure(setup, settings.clients, length, catalogue);
  print_load("catalogue", figures.catalogue, "requests/s");
  print_cpu(figures.catalogue, setup.postgresql);

  // Player pages, each of the next imported station.
  const auto [first_id, count] = imported_ids(setup.db);
  if (count > 0) {
    std::int64_t offset = 0;
    const std::function<bench::Ask()> player = [&] {
      const int port = next_port();
      const auto id = first_id + (offset++ % std::min<std::int64_t>(count, settings.stations));
      return bench::Ask{port, bench::get_request(kPlayer + std::to_string(id), port)};
    };
    const auto since = unix_now() - 1;
    figures.clicks = measure(setup, settings.clients, length, player);
    const auto counted = settled_clicks(setup.db, since);
    figures.clicks_counted = static_cast<double>(counted) / figures.clicks.load.seconds;
    print_load("player pages (clicks)", figures.clicks, "pages/s");
    std::printf("    %-22s %8.0f clicks/s in the directory (%lld of %ld pages)\n", "",
                figures.clicks_counted, static_cast<long long>(counted),
                figures.clicks.load.answered);
    print_cpu(figures.clicks, setup.postgresql);
  } else {
    std::printf("    player pages: the imported stations were not found\n");
  }

  // Search: one request at a time, the queries in turn.
  int query = 0;
  const std::function<bench::Ask()> search = [&] {
    const int port = next_port();
    const int tag = query++ % static_cast<int>(std::size(kQueries));
    return bench::Ask{port, bench::get_request(kSearch + std::string(kQueries[tag]), port), tag};
  };
  constexpr int kRounds = 5;
  const auto searched = measure(setup, 1, 120s, search, true,
                                kRounds * static_cast<long>(std::size(kQueries)), 30000ms);
  std::vector<double> all;
  std::map<int, std::vector<double>> by_query;
  for (const auto &l : searched.load.latencies) {
    all.push_back(l.ms);
    by_query[l.tag].push_back(l.ms);
  }
  figures.search_median = percentile(all, 0.5);
  figures.search_p95 = percentile(all, 0.95);
  int slowest = -1;
  double slowest_median = 0;
  for (const auto &[tag, times] : by_query)
    if (percentile(times, 0.5) > slowest_median) {
      slowest_median = percentile(times, 0.5);
      slowest = tag;
    }
  std::printf("    search \"Ricerca radio\" median %.1f ms, 95th percentile %.1f ms (%zu requests, "
              "%zu queries",
              figures.search_median, figures.search_p95, all.size(), std::size(kQueries));
  if (slowest >= 0)
    std::printf("; slowest %s: median %.1f ms", kQueries[slowest], slowest_median);
  std::printf(")\n");
  if (searched.load.other_status || searched.load.failed)
    std::printf("      (%ld other status, %ld without answer)\n", searched.load.other_status,
                searched.load.failed);
  print_cpu(searched, setup.postgresql);
  std::fflush(stdout);
  return figures;
}

bool import_stations(const Settings &settings, const std::string &db, const std::string &file,
                     const std::string &folder, Figures &figures) {
  const auto run = bench::run_program({settings.binary, "--db", db, "--import", file},
                                      folder + "/import.log", std::chrono::seconds(1800));
  figures.import_seconds = run.seconds;
  std::printf("    import of %d stations (--import, one transaction): %.1f s, exit %d\n",
              settings.stations, run.seconds, run.exit_code);
  std::fflush(stdout);
  return run.exit_code == 0;
}

void stop_instances(Setup &setup) {
  for (auto &instance : setup.instances)
    bench::stop_instance(instance);
  setup.instances.clear();
}

Figures run_sqlite(const Settings &settings, const std::string &work, const std::string &file) {
  Figures figures;
  Setup setup{"SQLite", work + "/directory.sqlite", {}, false};
  std::printf("\nSQLite, 1 instance (%s):\n", setup.db.c_str());
  if (!import_stations(settings, setup.db, file, work, figures))
    return figures;
  auto instance = bench::start_instance({settings.binary, setup.db, work, "sqlite-1", {}});
  if (!instance)
    return figures;
  setup.instances.push_back(*instance);
  std::printf("    1 instance, %zu mirror ports\n", instance->mirror_ports.size());
  const double import_seconds = figures.import_seconds;
  figures = run_phases(setup, settings);
  figures.import_seconds = import_seconds;
  stop_instances(setup);
  return figures;
}

// A program of the newest PostgreSQL installed, or "".
std::string pg_program(const std::string &name) {
  std::filesystem::path newest;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
    if (std::filesystem::exists(entry.path() / "bin" / name) &&
        (newest.empty() || std::atoi(entry.path().filename().c_str()) >
                               std::atoi(newest.filename().c_str())))
      newest = entry.path();
  return newest.empty() ? std::string() : (newest / "bin" / name).string();
}

// The throwaway cluster runs without fsync; a service in use writes its clicks
// durably, as SQLite does by default: the server is started again with fsync on.
bool turn_fsync_on(const std::string &cluster, const std::string &uri) {
  const std::string found = pg_program("pg_ctl");
  const char *pg_ctl = found.c_str();
  const std::string owner = getuid() == 0 ? "runuser -u sintonia-pg -- " : "";
  const std::string command = "timeout 60 " + owner + pg_ctl + " --pgdata='" + cluster +
                              "/data' --wait --timeout=30 --silent -o \"-c listen_addresses='' "
                              "-c unix_socket_directories='" + cluster +
                              "/socket' -c fsync=on\" restart >/dev/null 2>&1";
  if (found.empty() || std::system(command.c_str()) != 0)
    return false;
  const std::string psql = pg_program("psql");
  FILE *pipe = popen((psql + " '" + uri + "' -Atc 'SHOW fsync' 2>/dev/null").c_str(), "r");
  if (!pipe)
    return false;
  char answer[16] = {};
  const bool read = std::fgets(answer, sizeof answer, pipe) != nullptr;
  pclose(pipe);
  return read && std::string(answer).starts_with("on");
}

// The tables' statistics brought up to date after the import, as autovacuum soon would:
// the phases then measure the directory in use, not its first analysis.
bool analyse(const std::string &uri) {
  const auto started = Clock::now();
  const std::string psql = pg_program("psql");
  const bool done = !psql.empty() &&
                    std::system(("timeout 600 " + psql + " '" + uri +
                                 "' -qc 'VACUUM ANALYZE' >/dev/null 2>&1")
                                    .c_str()) == 0;
  std::printf("    VACUUM ANALYZE after the import: %.1f s%s\n",
              std::chrono::duration<double>(Clock::now() - started).count(),
              done ? "" : ", failed");
  return done;
}

Figures run_postgresql(const Settings &settings, const std::string &work, const std::string &file) {
  Figures figures;
  const std::string cluster = work + "/cluster";
  std::printf("\nPostgreSQL, %d instances on one database (cluster in %s, fsync %s):\n",
              settings.instances, cluster.c_str(), settings.pg_fsync ? "on" : "off");
  const auto uri = bench::start_cluster(settings.cluster_script, cluster);
  if (!uri) {
    std::printf("    the PostgreSQL cluster did not start\n");
    return figures;
  }
  if (settings.pg_fsync && !turn_fsync_on(cluster, *uri)) {
    std::printf("    the PostgreSQL server did not start again with fsync on\n");
    bench::stop_cluster();
    return figures;
  }
  Setup setup{"PostgreSQL", *uri, {}, true};
  if (import_stations(settings, setup.db, file, work, figures) && analyse(*uri)) {
    // Each instance its share of the six mirrors (the first one the sites too), as
    // instances on mirror hosts of their own run; a service that cannot serve only some
    // mirrors serves all six in every instance.
    const bool split = settings.instances <= 6 && bench::service_knows(settings.binary, "--mirror N");
    bool started = true;
    for (int i = 1; i <= settings.instances && started; ++i) {
      std::vector<std::string> extra;
      for (int mirror = i; split && mirror <= 6; mirror += settings.instances)
        extra.insert(extra.end(), {"--mirror", std::to_string(mirror)});
      if (split && i == 1)
        extra.emplace_back("--sites");
      auto instance = bench::start_instance(
          {settings.binary, setup.db, work, "postgresql-" + std::to_string(i), extra});
      started = instance.has_value();
      if (instance)
        setup.instances.push_back(*instance);
    }
    if (started) {
      std::printf("    %zu instances, %s\n", setup.instances.size(),
                  split ? "each serving its share of the six mirrors (--mirror N)"
                        : "each serving all six mirrors");
      const double import_seconds = figures.import_seconds;
      figures = run_phases(setup, settings);
      figures.import_seconds = import_seconds;
    }
  }
  stop_instances(setup);
  bench::stop_cluster();
  return figures;
}

// Where a setup's rate stops, from its phase's CPU.
void say_limit(const char *what, const Phase &phase) {
  const double cores = std::thread::hardware_concurrency();
  std::printf("    %-22s machine %.2f of %.0f cores: instances %.2f, PostgreSQL %.2f, load "
              "generator %.2f, other %.2f: ",
              what, phase.machine_cores, cores, phase.service_cores, phase.pg_cores,
              phase.load_cores, other_cores(phase));
  if (phase.load_cores >= 0.9)
    std::printf("the load generator's thread is full\n");
  else if (phase.pg_cores >= 0.9)
    std::printf("PostgreSQL is full\n");
  else if (phase.machine_cores >= 0.85 * cores)
    std::printf("the cores are full\n");
  else
    std::printf("the cores are not full, the requests wait (commits, locks)\n");
}

// What one core of each part answers, from the CPU each request cost it.
void say_per_core(const char *what, const Phase &phase, const char *unit, bool postgresql) {
  const double rate = phase.load.rate();
  if (rate <= 0)
    return;
  std::printf("    %-22s one instance core %7.0f %s", what,
              phase.service_cores > 0 ? rate / phase.service_cores : 0.0, unit);
  if (postgresql && phase.pg_cores > 0.01)
    std::printf(", one PostgreSQL core %7.0f %s", rate / phase.pg_cores, unit);
  std::printf("\n");
}

} // namespace

int main(int argc, char **argv) {
  bench::stop_all_on_signals();
  std::signal(SIGPIPE, SIG_IGN);
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (name == "--keep") {
      settings.keep = true;
      continue;
    }
    ++i;
    if (name == "--service")
      settings.binary = value;
    else if (name == "--seconds")
      settings.seconds = std::clamp(std::atoi(value.c_str()), 1, 3600);
    else if (name == "--stations")
      settings.stations = std::clamp(std::atoi(value.c_str()), 1, 10000000);
    else if (name == "--instances")
      settings.instances = std::clamp(std::atoi(value.c_str()), 1, 32);
    else if (name == "--clients")
      settings.clients = std::clamp(std::atoi(value.c_str()), 1, 4096);
    else if (name == "--pg-fsync")
      settings.pg_fsync = value != "off";
    else if (name == "--only")
      settings.only = value;
    else {
      std::fprintf(stderr, "usage: %s [--seconds S] [--stations N] [--instances K] [--clients C] "
                           "[--pg-fsync on|off] [--only sqlite|postgresql] [--service PATH] "
                           "[--keep]\n",
                   argv[0]);
      return 2;
    }
  }
  const std::string work = bench::make_work_folder(settings.keep);
  if (work.empty()) {
    std::fprintf(stderr, "cannot make a work folder\n");
    return 1;
  }
  // A copy of the service, which a build in the same tree cannot replace under the run.
  const std::string copy = work + "/sintonia-station-service";
  std::error_code copied;
  std::filesystem::copy_file(settings.binary, copy, copied);
  if (copied) {
    std::fprintf(stderr, "cannot copy %s: %s\n", settings.binary.c_str(),
                 copied.message().c_str());
    bench::stop_all();
    return 1;
  }
  const std::string binary = settings.binary;
  settings.binary = copy;
  const std::string file = work + "/stations.json";
  write_stations(file, settings.stations);
  std::printf("sintonia-directory-bench: %s\n%u cores; %d s per phase, %d clients, %d stations "
              "(%.1f MB JSON)\n",
              binary.c_str(), std::thread::hardware_concurrency(), settings.seconds,
              settings.clients, settings.stations,
              static_cast<double>(std::filesystem::file_size(file)) / (1 << 20));
  std::fflush(stdout);

  Figures sqlite;
  Figures pg;
  if (settings.only.empty() || settings.only == "sqlite")
    sqlite = run_sqlite(settings, work, file);
  if (settings.only.empty() || settings.only == "postgresql")
    pg = run_postgresql(settings, work, file);

  if (sqlite.ran && pg.ran) {
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    const double catalogue = ratio(pg.catalogue.load.rate(), sqlite.catalogue.load.rate());
    const double pages = ratio(pg.clicks.load.rate(), sqlite.clicks.load.rate());
    const double clicks = ratio(pg.clicks_counted, sqlite.clicks_counted);
    std::printf("\n%d instances on PostgreSQL / 1 on SQLite (goal 2.5):\n", settings.instances);
    std::printf("  catalogue %.2f, player pages %.2f, clicks counted %.2f\n", catalogue, pages,
                clicks);
    std::printf("  where the limit sits (\"other\": the kernel's loopback TCP and other "
                "programs on the machine):\n");
    say_limit("catalogue, SQLite", sqlite.catalogue);
    say_limit("catalogue, PostgreSQL", pg.catalogue);
    say_limit("clicks, SQLite", sqlite.clicks);
    say_limit("clicks, PostgreSQL", pg.clicks);
    std::printf("  CPU per request, as rates per core:\n");
    say_per_core("catalogue, SQLite", sqlite.catalogue, "requests/s", false);
    say_per_core("catalogue, PostgreSQL", pg.catalogue, "requests/s", true);
    say_per_core("clicks, SQLite", sqlite.clicks, "pages/s", false);
    say_per_core("clicks, PostgreSQL", pg.clicks, "pages/s", true);
  }
  bench::stop_all();
  return 0;
}
