// Runs a command line through the shell and takes what it prints and its exit code.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace station::test {

struct CommandRun {
  int status = -1; // the exit code; -1 when the command did not exit by itself
  std::string output;
};

// `command` through the shell: its standard output (add "2>&1" for its errors too) and
// exit code. The command sets its own time limit ("timeout 30 ...") where it may hang.
inline CommandRun run_shell(const std::string &command) {
  CommandRun run;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe)
    return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.output.append(buffer, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

} // namespace station::test
