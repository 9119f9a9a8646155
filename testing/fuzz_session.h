// A fuzz target's session started again, in the fuzzing process, for each
// input: every module the target touches is reset to its start, the target's
// scratch folder is emptied, and the session is started in it. Nothing of
// one input reaches the next, so that an input that fails fails alone too.
// (For the targets whose inputs start from a new database this is cheaper
// than a forked copy of a session started once: their inputs write much of
// the memory, which a forked copy pays page by page.)
//
//   static vtest::FuzzSession session("name", reset, start);
//   if (session.ready()) session.Run([&] { ...the input on the session... });
//
// With VTEST_FUZZ_TWICE set, each input runs twice in a row: the fuzzer stops
// when the second run leaves other files than the first, and the functions
// whose code only one of the runs reached are listed (a static made or a
// cache filled at first use, or state that the reset missed).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// The bounds of the inline 8-bit coverage counters of a libFuzzer build and
// the code address of each (null elsewhere). Taken in assembly: the
// instrumentation declares the sections' bound symbols itself, and a
// declaration here would be renamed.
__asm__(
    ".pushsection .data.rel.ro,\"aw\"\n"
    ".weak __start___sancov_cntrs\n"
    ".weak __stop___sancov_cntrs\n"
    ".weak __start___sancov_pcs\n"
    ".hidden __start___sancov_cntrs\n"
    ".hidden __stop___sancov_cntrs\n"
    ".hidden __start___sancov_pcs\n"
    ".balign 8\n"
    "vtest_session_counters:\n"
    ".quad __start___sancov_cntrs, __stop___sancov_cntrs\n"
    "vtest_session_pcs:\n"
    ".quad __start___sancov_pcs\n"
    ".popsection\n");
extern "C" char* const vtest_session_counters[2];
extern "C" const std::uintptr_t* const vtest_session_pcs;  // address and flags per counter
extern "C" void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out, std::size_t size) __attribute__((weak));

// Heap errors are reported without the stacks of the block's allocation and
// release, whose recording takes a tenth of an input's time. Run a crash
// input again with ASAN_OPTIONS=malloc_context_size=30 for the full report.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "malloc_context_size=0"; }

namespace vtest {

class FuzzSession {
 public:
  // The scratch folder is STEM_<pid> in /dev/shm, or in /tmp without it.
  // RESET puts every module the target touches as at program start; START
  // starts the session (false: it failed).
  FuzzSession(const std::string& stem, std::function<void()> reset, std::function<bool()> start)
      : reset_(std::move(reset)), start_(std::move(start)) {
    folder_ = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/" + stem + "_" +
              std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    twice_ = std::getenv("VTEST_FUZZ_TWICE") != nullptr;
    ready_ = Start();
  }
  ~FuzzSession() {
    std::error_code e;
    std::filesystem::remove_all(folder_, e);
  }
  FuzzSession(const FuzzSession&) = delete;
  FuzzSession& operator=(const FuzzSession&) = delete;

  bool ready() const { return ready_; }
  const std::string& folder() const { return folder_; }

  // Runs INPUT on a session started for it.
  void Run(const std::function<void()>& input) {
    if (!twice_) {
      if (Start()) input();
      return;
    }
    const Outcome first = Traced(input), second = Traced(input);
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < first.counters.size(); ++i) {
      if (first.counters[i] == second.counters[i] || !__sanitizer_symbolize_pc || !vtest_session_pcs) continue;
      char where[512] = "";
      __sanitizer_symbolize_pc(reinterpret_cast<void*>(vtest_session_pcs[2 * i]), "%F", where, sizeof where);
      const std::string what = std::string(first.counters[i] ? "first run only:" : "second run only:") + where;
      if (std::find(shown.begin(), shown.end(), what) != shown.end()) continue;
      shown.push_back(what);
      std::fprintf(stderr, "fuzz session: %s\n", what.c_str());
    }
    for (const auto& [path, bytes] : first.files) {
      auto other = second.files.find(path);
      if (other != second.files.end() && other->second == bytes) continue;
      std::fprintf(stderr, "fuzz session: %s differs the second time\n", path.c_str());
      std::abort();
    }
  }

 private:
  struct Outcome {
    std::vector<char> counters;  // reached or not, per counter
    std::map<std::string, std::string> files;
  };

  // The modules reset and the session started in the emptied folder; with
  // TRACED, the coverage counters cleared before the start (the reset's work
  // depends on what the last input left).
  bool Start(bool traced = false) {
    reset_();
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, e)) std::filesystem::remove_all(entry, e);
    char* const begin = vtest_session_counters[0];
    if (traced && begin) std::memset(begin, 0, static_cast<std::size_t>(vtest_session_counters[1] - begin));
    return start_();
  }

  Outcome Traced(const std::function<void()>& input) {
    char* const begin = vtest_session_counters[0];
    const std::size_t n = begin ? static_cast<std::size_t>(vtest_session_counters[1] - begin) : 0;
    if (Start(true)) input();
    Outcome o;
    for (std::size_t i = 0; i < n; ++i) o.counters.push_back(begin[i] != 0);
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, e)) {
      std::ifstream in(entry.path(), std::ios::binary);
      o.files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return o;
  }

  std::function<void()> reset_;
  std::function<bool()> start_;
  std::string folder_;
  bool ready_ = false;
  bool twice_ = false;
};

}  // namespace vtest
