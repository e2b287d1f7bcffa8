// The processes of the directory benchmark: station service instances, imports, and a
// throwaway PostgreSQL cluster (scripts/pg-cluster.sh). Whatever is started here is
// stopped again when the benchmark ends, also on SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Blocks the stop signals in this thread (call first, before any other thread) and
// stops everything registered when one comes, then exits.
void stop_all_on_signals();
// Stops the instances and the cluster still running, and removes the work folder.
void stop_all();

struct Instance {
  pid_t pid = -1;
  std::vector<int> ports;        // the ten ports, mirrors 1..6 then the sites; 0: not served
  std::vector<int> mirror_ports; // those of the mirrors it serves
  std::string log;               // its standard output and error
};

struct InstanceSetup {
  std::string binary;
  std::string db;
  std::string folder; // for its ready file and log
  std::string name;
  std::vector<std::string> extra; // more options
};

// Starts an instance on free ports; waits at most `limit` for its ready file.
std::optional<Instance> start_instance(const InstanceSetup &setup,
                                       std::chrono::seconds limit = std::chrono::seconds(60));
void stop_instance(Instance &instance);

struct Run {
  int exit_code = -1; // -1: killed at the limit
  double seconds = 0;
};
// Runs the program with `args`, its output appended to `log`, killed after `limit`.
Run run_program(const std::vector<std::string> &args, const std::string &log,
                std::chrono::seconds limit);

// The work folder, made open to pass through (the PostgreSQL server runs as another
// user when the benchmark runs as root); removed by stop_all unless `keep`.
std::string make_work_folder(bool keep);

// A cluster in `dir` started with `script`: its libpq URI, or nothing (the reason on
// standard error).
std::optional<std::string> start_cluster(const std::string &script, const std::string &dir);
void stop_cluster();
// The PostgreSQL server's process id, read from its pid file.
pid_t cluster_server_pid();

// Whether the binary's --help names `option`.
bool service_knows(const std::string &binary, const std::string &option);

} // namespace bench
