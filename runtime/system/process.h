// Child processes started from an argument vector (no shell in between
// unless argv[0] is one).
#pragma once

#include <string>
#include <vector>

namespace rt {

// Starts the program ARGV[0] (a path; not searched in PATH) with ARGV.
// Waits for it unless NOWAIT; children not waited for are reaped on later
// calls. Returns the exit code of a child waited for, 0 for one started
// without waiting, -1 when it could not be started or did not end normally.
int SpawnProcess(const std::vector<std::string>& argv, bool nowait);

// Runs COMMAND through /bin/sh -c; its exit code as SpawnProcess.
int RunShellCommand(const char* command, bool nowait);

}  // namespace rt
