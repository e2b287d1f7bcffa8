#include "cpu.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

double ticks_per_second() {
  static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return ticks > 0 ? ticks : 100.0;
}

// The fields of /proc/PID/stat after the command's closing parenthesis.
std::vector<std::string> stat_fields(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const auto close = line.rfind(')');
  std::vector<std::string> fields;
  if (close == std::string::npos)
    return fields;
  std::istringstream rest(line.substr(close + 1));
  for (std::string field; rest >> field;)
    fields.push_back(field);
  return fields;
}

// The ids of the processes running now, from the numbered folders of /proc.
std::vector<pid_t> process_ids() {
  std::vector<pid_t> pids;
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
    const auto name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    pids.push_back(static_cast<pid_t>(std::atol(name.c_str())));
  }
  return pids;
}

} // namespace

double process_cpu_seconds(pid_t pid) {
  // After the command: state(0) ppid(1) ... utime(11) stime(12).
  const auto fields = stat_fields(pid);
  if (fields.size() < 13)
    return 0;
  return (std::strtod(fields[11].c_str(), nullptr) + std::strtod(fields[12].c_str(), nullptr)) /
         ticks_per_second();
}

std::vector<pid_t> with_children(pid_t parent) {
  std::vector<pid_t> pids{parent};
  for (const auto pid : process_ids()) {
    const auto fields = stat_fields(pid);
    if (fields.size() > 1 && std::atol(fields[1].c_str()) == parent)
      pids.push_back(pid);
  }
  return pids;
}

std::map<pid_t, double> all_processes_cpu() {
  std::map<pid_t, double> cpu;
  for (const auto pid : process_ids())
    cpu[pid] = process_cpu_seconds(pid);
  return cpu;
}

std::string command_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

double group_cpu_seconds(const std::vector<pid_t> &pids) {
  double sum = 0;
  for (const auto pid : pids)
    sum += process_cpu_seconds(pid);
  return sum;
}

MachineCpu machine_cpu() {
  std::ifstream in("/proc/stat");
  std::string label;
  in >> label; // "cpu"
  // user nice system idle iowait irq softirq steal
  double values[8] = {};
  for (double &value : values)
    in >> value;
  MachineCpu cpu;
  for (const double value : values)
    cpu.total += value;
  cpu.busy = cpu.total - values[3] - values[4];
  cpu.busy /= ticks_per_second();
  cpu.total /= ticks_per_second();
  return cpu;
}

} // namespace bench
