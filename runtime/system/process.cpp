/*
 * Starts child processes and either waits for their exit code or notes their ids in a list. The
 * list is gone through at the start of each SpawnProcess call, so a finished child that was not
 * waited for stays a zombie until another one is started.
 */
#include "runtime/system/process.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

extern char** environ;

namespace rt {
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
                              // WNOHANG gives 0 for a child that still runs, which keeps it in the
                              // list.
                              pid_t r = waitpid(pid, &st, WNOHANG);
                              // Finished, or no longer our child.
                              return r == pid || (r < 0 && errno == ECHILD);
                            }),
             pids.end());
}

}  // namespace

int SpawnProcess(const std::vector<std::string>& argv, bool nowait) {
  ReapFinished();
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<std::string> args(argv);  // posix_spawn wants writable texts
  std::vector<char*> ptrs;
  ptrs.reserve(args.size() + 1);
  for (auto& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  std::fflush(nullptr);  // our buffered output comes before the child's
  pid_t pid = 0;
  if (posix_spawn(&pid, ptrs[0], nullptr, nullptr, ptrs.data(), environ) != 0) return -1;
  if (nowait) {
    Pending().push_back(pid);
    return 0;
  }
  int st = 0;
  // A signal caught during the wait gives EINTR, and the child is then waited for again.
  while (waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int RunShellCommand(const char* command, bool nowait) {
  if (!command) return -1;
  return SpawnProcess({"/bin/sh", "-c", command}, nowait);
}

}  // namespace rt
