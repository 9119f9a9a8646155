// Where a fuzz target keeps its scratch files: the folder that TMPDIR
// names (scripts/fuzz.sh gives each target a folder of its own and removes
// it after the run), else /tmp, or the memory-backed /dev/shm where the
// target prefers it and may write there. The folder ends in "/".
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vtest {

inline std::string FuzzScratch(bool in_memory = false) {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return std::string(tmp) + "/";
  return in_memory && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
}

}  // namespace vtest
