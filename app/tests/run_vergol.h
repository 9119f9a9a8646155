// Test support: runs the program in a folder and collects its output; the
// order of lines in it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

struct RunResult {
  int code;         // exit status; -1 when the program did not exit normally
  std::string out;  // standard output and standard error together
};

// The moment the program's clock stands at in the tests' runs (VERGOL_CLOCK,
// 16-DEC-2025 23:59:59 UTC) unless a test gives another: what they print and
// draw (a plot's title block draws its date) never depends on the day or
// the hour they run at.
inline constexpr const char* kFixedClock = "1765929599";

// What the environment of a run of the program takes besides the test's,
// set in the child process that starts it.
inline void SetRunEnvironment() {
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  setenv("VERGOL_CLOCK", kFixedClock, 1);
}

// A run of the program leaves no misuse report of its message module in a
// message log of DIR (a message whose lines overflowed the buffer).
inline void ExpectNoMisuseReport(const std::filesystem::path& dir) {
  std::error_code e;
  for (const auto& entry : std::filesystem::directory_iterator(dir, e)) {
    if (entry.path().extension() != ".MLG") continue;
    std::FILE* f = std::fopen(entry.path().c_str(), "r");
    if (!f) continue;
    std::string log;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) log.append(buf, n);
    std::fclose(f);
    if (log.find("ILLEGAL USE OF \"MESSAG\" MODULE") != std::string::npos)
      ADD_FAILURE() << "a misuse report of the message module in " << entry.path() << ":\n" << log;
  }
}

// Words meant for the program's developers reach the person nowhere: not in
// SHOWN, what a run wrote on standard output and standard error or (the
// lines "output: ..." of a window log) into the output window; WHERE names
// it in the failure.
inline void ExpectNoDevelopersWords(const std::string& shown, const std::string& where) {
  for (const char* words : {"FiCbkFill"}) {
    const std::size_t at = shown.find(words);
    if (at == std::string::npos) continue;
    const std::size_t from = shown.rfind('\n', at), to = shown.find('\n', at);
    ADD_FAILURE() << "a developer's words in " << where << ": "
                  << shown.substr(from == std::string::npos ? 0 : from + 1,
                                  to == std::string::npos ? std::string::npos : to - from - 1);
  }
}

// The same for the output window of a graphics-mode run whose window log
// LOG (VERGOL_WINDOW_LOG) kept what that window showed.
inline void ExpectNoDevelopersWordsInWindowLog(const std::filesystem::path& log) {
  std::FILE* f = std::fopen(log.c_str(), "r");
  if (!f) return;
  std::string shown;
  char line[4096];
  while (std::fgets(line, sizeof line, f))
    if (std::string_view(line).substr(0, 8) == "output: ") shown += line;
  std::fclose(f);
  ExpectNoDevelopersWords(shown, "the output window (" + log.string() + ")");
}

// What every run of the program is held to: no misuse report in a message
// log of DIR, no developer's words in OUT (its standard output and error)
// nor in the output window of a window log that the test asked for.
inline void ExpectSoundRun(const std::filesystem::path& dir, const std::string& out) {
  ExpectNoMisuseReport(dir);
  ExpectNoDevelopersWords(out, "the standard output or error");
  if (const char* log = std::getenv("VERGOL_WINDOW_LOG"); log && *log) ExpectNoDevelopersWordsInWindowLog(log);
}

// Runs VERGOL_EXE with ARGS in DIR, standard input from CONSOLE, its clock
// at kFixedClock; ENV: assignments NAME=value that its environment takes
// besides the test's, after those (VERGOL_CLOCK=: the machine's clock).
// A graphics-mode run without a window log of the test's gets one of its own
// (outside DIR), so that its output window is looked at too.
inline RunResult RunVergol(const std::filesystem::path& dir, const std::string& args,
                           const std::string& console = "/dev/null", const std::string& env = "") {
  static int runs = 0;
  const char* asked = std::getenv("VERGOL_WINDOW_LOG");
  const bool own_log = args.find("/DISPLAY-DEVICE=DUMMY") != std::string::npos && !(asked && *asked) &&
                       env.find("VERGOL_WINDOW_LOG") == std::string::npos;
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() /
      ("vergol-window-" + std::to_string(getpid()) + "-" + std::to_string(++runs) + ".log");
  const std::string cmd = "cd '" + dir.string() + "' && ASAN_OPTIONS=detect_leaks=0 VERGOL_CLOCK=" + kFixedClock + " " +
                          (own_log ? "VERGOL_WINDOW_LOG='" + log.string() + "' " : std::string()) + env +
                          " '" VERGOL_EXE "' " + args + " <'" + console + "' 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.out += buf;
  int st = pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  ExpectSoundRun(dir, r.out);
  if (own_log) {
    ExpectNoDevelopersWordsInWindowLog(log);
    std::error_code e;
    std::filesystem::remove(log, e);
  }
  return r;
}

// As RunVergol, with PREPARE called in the child process just before the
// program starts (to lower its limits or drop its privileges); a PREPARE
// that returns false ends the child with status 126.
inline RunResult RunVergolPrepared(const std::filesystem::path& dir, const std::string& args,
                                   const std::string& console, bool (*prepare)()) {
  RunResult r{-1, {}};
  int out[2];
  if (pipe(out) != 0) return r;
  const std::string cmd = "exec '" VERGOL_EXE "' " + args;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    const int in = open(console.c_str(), O_RDONLY);
    if (in < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    SetRunEnvironment();
    if (!prepare()) _exit(126);
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  ExpectSoundRun(dir, r.out);
  return r;
}

// The program started in DIR with ARGS, its standard input and its output
// (standard output and standard error together) through pipes, so that a
// test can type at its prompts, wait for its texts and signal it.
class VergolProcess {
 public:
  VergolProcess(const std::filesystem::path& dir, const std::string& args) : dir_(dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    const std::string cmd = "exec '" VERGOL_EXE "' " + args;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(in[1]);
      close(out[0]);
      SetRunEnvironment();
      if (chdir(dir.c_str()) != 0) _exit(127);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~VergolProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  VergolProcess(const VergolProcess&) = delete;
  VergolProcess& operator=(const VergolProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }

  // Reads the output until it holds TEXT after what was read before;
  // false at its end or after two minutes without output.
  bool ReadUntil(const std::string& text) {
    const size_t from = seen_;
    char buf[4096];
    while (output_.find(text, from) == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 120000) <= 0) return false;
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<size_t>(n));
    }
    seen_ = output_.find(text, from) + text.size();
    return true;
  }
  bool Send(const std::string& line) {
    return write(in_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  // Ends the input, reads the output to its end and waits for the process:
  // its exit status, -1 when it did not exit normally.
  int Wait() {
    if (in_ >= 0) close(in_);
    in_ = -1;
    char buf[4096];
    for (ssize_t n; out_ >= 0 && (n = read(out_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<size_t>(n));
    waitpid(pid_, &status_, 0);
    waited_ = true;
    ExpectSoundRun(dir_, output_);
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  // The signal that ended the process waited for; 0 when it exited.
  int Signal() const { return waited_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = 0;
  bool waited_ = false;
  std::string output_;
  size_t seen_ = 0;
};

// OUT with each line's leading blanks and star column dropped and its
// lines joined by a blank: a message's text as one, wherever the message
// module broke it.
inline std::string Flowed(const std::string& out) {
  std::istringstream in(out);
  std::string joined;
  for (std::string line; std::getline(in, line);) {
    const std::size_t from = line.find_first_not_of(" *");
    if (from != std::string::npos) joined += line.substr(from) + " ";
  }
  return joined;
}

// Whether OUT holds the LINES (texts) in the order given.
template <typename Lines = std::initializer_list<const char*>>
::testing::AssertionResult InOrder(const std::string& out, const Lines& lines) {
  std::size_t at = 0;
  for (const char* line : lines) {
    at = out.find(line, at);
    if (at == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << line << "\" not in its place in\n" << out;
  }
  return ::testing::AssertionSuccess();
}
