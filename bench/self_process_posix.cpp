/*
 * Forks, re-executes the running binary through /proc/self/exe and collects the child's standard
 * output from a pipe. The parent reads to the end before it waits, so a child that writes more
 * than the pipe holds does not block.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "bench/self_process.h"

namespace bench {

bool RunThisProgram(const std::vector<std::string>& arguments, std::string* output, std::string* problem) {
  std::vector<char*> argv;
  std::string name = "brellin-bench";
  argv.push_back(&name[0]);
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(&argument[0]);
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) {
    *problem = "pipe failed";
    return false;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  // While the parent kept its own write end open, read could not report end of file.
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    *problem = "fork failed";
    return false;
  }
  output->clear();
  char buffer[256];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) output->append(buffer, size_t(got));
  close(fds[0]);
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  return true;
}

}  // namespace bench
