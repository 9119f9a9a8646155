// Test support: runs the program in a folder and collects its output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct RunResult {
  int code;         // exit status; -1 when the program did not exit normally
  std::string out;  // standard output and standard error together
};

// Runs VERGOL_EXE with ARGS in DIR, standard input from CONSOLE.
inline RunResult RunVergol(const std::filesystem::path& dir, const std::string& args,
                           const std::string& console = "/dev/null") {
  const std::string cmd =
      "cd '" + dir.string() + "' && ASAN_OPTIONS=detect_leaks=0 '" VERGOL_EXE "' " + args + " <'" + console + "' 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
