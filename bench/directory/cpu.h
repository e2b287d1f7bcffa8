// CPU time of processes and of the whole machine, read from /proc, for the directory
// benchmark's account of where the cores went.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// User and system seconds the process has used so far; 0 when it is gone.
double process_cpu_seconds(pid_t pid);

// The process and its children (PostgreSQL's server and its backends).
std::vector<pid_t> with_children(pid_t parent);

// CPU seconds of a group of processes, summed.
double group_cpu_seconds(const std::vector<pid_t> &pids);

// CPU seconds of every process on the machine, by process id.
std::map<pid_t, double> all_processes_cpu();
// The command name of the process ("" when gone).
std::string command_of(pid_t pid);

// Busy and total CPU seconds of the machine, all cores together.
struct MachineCpu {
  double busy = 0;
  double total = 0;
};
MachineCpu machine_cpu();

} // namespace bench
