#include "services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Registry {
  std::mutex mutex;
  std::vector<pid_t> children;
  std::string cluster_script;
  std::string cluster_dir;
  std::string work;
  bool keep = false;
};

Registry &registry() {
  static Registry r;
  return r;
}

void forget_child(pid_t pid) {
  auto &r = registry();
  const std::lock_guard lock(r.mutex);
  std::erase(r.children, pid);
}

// Waits for the child at most `limit`; true when it has ended.
bool wait_child(pid_t pid, std::chrono::milliseconds limit, int *status = nullptr) {
  const auto until = Clock::now() + limit;
  while (true) {
    int s = 0;
    const pid_t done = waitpid(pid, &s, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) {
      if (status)
        *status = s;
      return true;
    }
    if (Clock::now() >= until)
      return false;
    std::this_thread::sleep_for(10ms);
  }
}

void end_child(pid_t pid) {
  kill(pid, SIGTERM);
  if (!wait_child(pid, 10s)) {
    kill(pid, SIGKILL);
    wait_child(pid, 5s);
  }
}

pid_t spawn(const std::vector<std::string> &args, const std::string &log) {
  std::vector<char *> argv;
  for (const auto &arg : args)
    argv.push_back(const_cast<char *>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid > 0) {
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    r.children.push_back(pid);
  }
  return pid;
}

std::string shell_quote(const std::string &text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string output_of(const std::string &command) {
  std::string text;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe))
      text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

} // namespace

void stop_all_on_signals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::thread([stops] {
    int signal = 0;
    if (sigwait(&stops, &signal) != 0)
      return;
    std::fprintf(stderr, "stopping on signal %d\n", signal);
    stop_all();
    _exit(128 + signal);
  }).detach();
}

void stop_all() {
  // Once: from the signal's thread or at the end of main, whichever comes first; the
  // other waits here (until the process ends, after a signal).
  static std::mutex stopping;
  const std::lock_guard once(stopping);
  std::vector<pid_t> children;
  {
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    children = r.children;
  }
  for (const pid_t pid : children)
    kill(pid, SIGTERM);
  for (const pid_t pid : children) {
    end_child(pid);
    forget_child(pid);
  }
  stop_cluster();
  auto &r = registry();
  const std::lock_guard lock(r.mutex);
  if (!r.work.empty() && !r.keep) {
    std::error_code ignored;
    std::filesystem::remove_all(r.work, ignored);
    r.work.clear();
  }
}

std::optional<Instance> start_instance(const InstanceSetup &setup, std::chrono::seconds limit) {
  const std::string ready = setup.folder + "/" + setup.name + ".ready";
  Instance instance;
  instance.log = setup.folder + "/" + setup.name + ".log";
  std::filesystem::remove(ready);
  std::vector<std::string> args{setup.binary,      "--mirror-ports", "0,0,0,0,0,0",
                                "--site-ports",   "0,0,0,0",        "--db",
                                setup.db,          "--ready-file",   ready,
                                "--exit-with-parent", "--directory-source", "none"};
  args.insert(args.end(), setup.extra.begin(), setup.extra.end());
  instance.pid = spawn(args, instance.log);
  if (instance.pid < 0)
    return std::nullopt;
  const auto until = Clock::now() + limit;
  while (!std::filesystem::exists(ready)) {
    int status = 0;
    if (Clock::now() >= until || waitpid(instance.pid, &status, WNOHANG) == instance.pid) {
      std::fprintf(stderr, "%s did not start; its log %s:\n%s", setup.name.c_str(),
                   instance.log.c_str(), output_of("tail -5 " + shell_quote(instance.log)).c_str());
      stop_instance(instance);
      return std::nullopt;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::ifstream in(ready);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.rfind(':');
    instance.ports.push_back(colon == std::string::npos ? 0
                                                        : std::atoi(line.c_str() + colon + 1));
  }
  for (std::size_t i = 0; i < std::min<std::size_t>(6, instance.ports.size()); ++i)
    if (instance.ports[i] > 0)
      instance.mirror_ports.push_back(instance.ports[i]);
  return instance;
}

void stop_instance(Instance &instance) {
  if (instance.pid <= 0)
    return;
  end_child(instance.pid);
  forget_child(instance.pid);
  instance.pid = -1;
}

Run run_program(const std::vector<std::string> &args, const std::string &log,
                std::chrono::seconds limit) {
  Run run;
  const auto start = Clock::now();
  const pid_t pid = spawn(args, log);
  if (pid < 0)
    return run;
  int status = 0;
  if (wait_child(pid, limit, &status)) {
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    kill(pid, SIGKILL);
    wait_child(pid, 5s);
  }
  forget_child(pid);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

std::string make_work_folder(bool keep) {
  char pattern[] = "/tmp/sintonia-directory-bench.XXXXXX";
  if (!mkdtemp(pattern))
    return {};
  chmod(pattern, 0711);
  auto &r = registry();
  const std::lock_guard lock(r.mutex);
  r.work = pattern;
  r.keep = keep;
  return r.work;
}

std::optional<std::string> start_cluster(const std::string &script, const std::string &dir) {
  {
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    r.cluster_script = script;
    r.cluster_dir = dir;
  }
  std::string uri = output_of("timeout 180 bash " + shell_quote(script) + " start " +
                              shell_quote(dir));
  while (!uri.empty() && (uri.back() == '\n' || uri.back() == '\r'))
    uri.pop_back();
  if (!uri.starts_with("postgresql://"))
    return std::nullopt;
  return uri;
}

void stop_cluster() {
  std::string script;
  std::string dir;
  {
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    script.swap(r.cluster_script);
    dir.swap(r.cluster_dir);
  }
  if (script.empty())
    return;
  if (std::system(("timeout 120 bash " + shell_quote(script) + " stop " + shell_quote(dir))
                      .c_str()) != 0)
    std::fprintf(stderr, "the PostgreSQL cluster in %s may still run\n", dir.c_str());
}

pid_t cluster_server_pid() {
  std::string dir;
  {
    auto &r = registry();
    const std::lock_guard lock(r.mutex);
    dir = r.cluster_dir;
  }
  std::ifstream in(dir + "/data/postmaster.pid");
  long pid = 0;
  in >> pid;
  return static_cast<pid_t>(pid);
}

bool service_knows(const std::string &binary, const std::string &option) {
  return output_of(shell_quote(binary) + " --help 2>&1").find(option) != std::string::npos;
}

} // namespace bench
