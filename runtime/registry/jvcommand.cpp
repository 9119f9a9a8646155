// Running an operating-system command through the shell.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/registry/jumvel.h"

extern char** environ;

namespace {

// Children started without waiting; reaped on later calls.
std::vector<pid_t>& Pending() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapFinished() {
  auto& pids = Pending();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int st = 0;
                              pid_t r = waitpid(pid, &st, WNOHANG);
                              // Finished, or no longer our child.
                              return r == pid || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

}  // namespace

// The command line goes to the shell as one argument, so it has no length
// limit beyond the system's own. A failed start is silent.
void JvRunCommand(const char* command, int nowait) {
  ReapFinished();
  if (!command) return;
  std::fflush(nullptr);  // our buffered output comes before the command's
  char shell[] = "/bin/sh";
  char flag[] = "-c";
  std::vector<char> cmd(command, command + std::strlen(command) + 1);
  char* argv[] = {shell, flag, cmd.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) != 0) return;
  if (nowait) {
    Pending().push_back(pid);
    return;
  }
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
}
