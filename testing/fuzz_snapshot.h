// A fuzz target's session set up once, and each input run on it put back as
// it was.
//
// The session (started, a model transferred, records stored: what BUILD
// does) is set up in the fuzzing process, in a scratch folder of its own
// that is made the current folder; then KEEP keeps the state of every
// module, and the files of the folder are kept (their content, the
// descriptors open on them and their offsets, the content of the scratch
// files removed at their opening). Before each input the modules and the
// files are put back: files that an input made are removed, descriptors it
// opened are closed, changed files get their content again, and a file or
// descriptor of the session that it closed, removed or replaced is made
// again. Where a module cannot be put back (a unit the session holds was
// closed), the session is set up again from the start.
//
//   static vtest::SessionSnapshot session("name", [] { ...set up... }, [] { return Keep(); });
//   session.Run([&] { ...the input on the session... });
//
// With VTEST_FUZZ_TWICE set, each input runs twice in a row: the fuzzer stops
// when the second run leaves other files than the first, and the functions
// whose code only one of the runs reached are listed (a static made or a
// cache filled at first use, or state that was not put back). With
// VTEST_FUZZ_PER_INPUT set, the session is set up again for each input
// instead (the way of before, to compare rates with); with VTEST_FUZZ_BUILDS
// set, the number of set-ups is printed at the end (more than one: inputs
// that could not be put back).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "testing/fuzz_scratch.h"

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

class SessionSnapshot {
 public:
  // The scratch folder is STEM_<pid> in the folder of FuzzScratch(true).
  // BUILD sets the session up from program start; KEEP keeps the modules'
  // state and returns what puts it back (which returns false when it could
  // not).
  SessionSnapshot(const std::string& stem, std::function<void()> build, std::function<std::function<bool()>()> keep)
      : build_(std::move(build)), keep_(std::move(keep)) {
    folder_ = FuzzScratch(true) + stem + "_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    twice_ = std::getenv("VTEST_FUZZ_TWICE") != nullptr;
    per_input_ = std::getenv("VTEST_FUZZ_PER_INPUT") != nullptr;
    Build();
  }
  ~SessionSnapshot() {
    if (std::getenv("VTEST_FUZZ_BUILDS")) std::fprintf(stderr, "fuzz session: set up %d times\n", builds_);
    std::error_code e;
    std::filesystem::remove_all(folder_, e);
  }
  SessionSnapshot(const SessionSnapshot&) = delete;
  SessionSnapshot& operator=(const SessionSnapshot&) = delete;

  // Runs INPUT on the session as it was set up.
  void Run(const std::function<void()>& input) {
    if (!twice_) {
      Ready();
      input();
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
    if (first.files.size() != second.files.size()) {
      std::fprintf(stderr, "fuzz session: the second time leaves other files\n");
      std::abort();
    }
  }

 private:
  struct File {
    std::string path;
    ino_t ino;
    std::string bytes;
    std::shared_ptr<const char> view;  // the file's first bytes.size() bytes, mapped (null when empty)
  };
  // A descriptor open on a file of the folder (PATH) or on a scratch file
  // removed at its opening (its BYTES kept).
  struct Descriptor {
    int fd;
    int flags;
    ino_t ino;
    off_t at;
    std::string path;
    std::string bytes;
  };
  struct Outcome {
    std::vector<char> counters;  // reached or not, per counter
    std::map<std::string, std::string> files;
  };

  // The session as set up: put back, or set up again.
  void Ready() {
    if (per_input_ || !Restore()) Build();
  }

  Outcome Traced(const std::function<void()>& input) {
    Ready();
    char* const begin = vtest_session_counters[0];
    const std::size_t n = begin ? static_cast<std::size_t>(vtest_session_counters[1] - begin) : 0;
    if (begin) std::memset(begin, 0, n);
    input();
    Outcome o;
    for (std::size_t i = 0; i < n; ++i) o.counters.push_back(begin[i] != 0);
    for (const std::string& p : Names()) ReadAll(p, o.files[p]);
    return o;
  }

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "fuzz session: %s\n", what);
    std::abort();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, e)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool ReadAll(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    if (struct stat st{}; ::fstat(fd, &st) == 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return true;
  }

  // The first SIZE bytes of the file of FD mapped to be read.
  static std::shared_ptr<const char> Map(int fd, std::size_t size) {
    void* p = size ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (p == MAP_FAILED) return nullptr;
    return {static_cast<const char*>(p), [size](const char* q) { ::munmap(const_cast<char*>(q), size); }};
  }

  // The file of FD made BYTES again, writing only the pieces that differ;
  // VIEW, when given, maps the file (at least BYTES long) and spares reading
  // it.
  static bool PutBack(int fd, const std::string& bytes, const char* view = nullptr) {
    constexpr std::size_t kPiece = 65536;
    char now[kPiece];
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
      const std::size_t n = std::min(kPiece, bytes.size() - at);
      if (view && std::memcmp(view + at, bytes.data() + at, n) == 0) continue;
      const ssize_t got = view ? -1 : ::pread(fd, now, n, static_cast<off_t>(at));
      if (got == static_cast<ssize_t>(n) && std::memcmp(now, bytes.data() + at, n) == 0) continue;
      for (std::size_t put = 0; put < n;) {
        const ssize_t w = ::pwrite(fd, bytes.data() + at + put, n - put, static_cast<off_t>(at + put));
        if (w <= 0) return false;
        put += static_cast<std::size_t>(w);
      }
    }
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
  }

  // The descriptors open in the process, but the standard ones.
  static std::vector<int> Open() {
    std::vector<int> fds;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return fds;
    const int own = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
      const int fd = std::atoi(e->d_name);
      if (fd > 2 && fd != own) fds.push_back(fd);
    }
    ::closedir(d);
    return fds;
  }

  // Whether FD is open on a file of the scratch folder or on a scratch file
  // of the program's (removed at its opening).
  bool OnScratch(int fd) const {
    char link[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    if (n <= 0) return false;
    const std::string path(link, static_cast<std::size_t>(n));
    return path.compare(0, folder_.size() + 1, folder_ + "/") == 0 ||
           path.find("/vergol-scratch-") != std::string::npos;
  }

  // A file put back gets a modification time of its own, which any write
  // changes: a file that still has it is as the session left it.
  static constexpr time_t kMark = 86400;
  static constexpr struct timespec kMarks[2] = {{0, UTIME_OMIT}, {kMark, 0}};
  static bool Untouched(const struct stat& st, std::size_t size) {
    return st.st_mtim.tv_sec == kMark && st.st_mtim.tv_nsec == 0 && st.st_size == static_cast<off_t>(size);
  }

  // The session set up in the emptied scratch folder, and kept: the
  // modules, the folder's files and the descriptors open on them.
  void Build() {
    ++builds_;
    put_back_ = nullptr;
    for (const std::string& p : Names()) {
      std::error_code e;
      std::filesystem::remove_all(p, e);
    }
    build_();
    if (per_input_) return;
    put_back_ = keep_();
    files_.clear();
    for (const std::string& p : Names()) {
      struct stat st {};
      if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      File f{p, st.st_ino, {}, nullptr};
      if (!ReadAll(p, f.bytes)) continue;
      if (const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        f.view = Map(fd, f.bytes.size());
        ::close(fd);
      }
      ::utimensat(AT_FDCWD, p.c_str(), kMarks, 0);
      files_.push_back(std::move(f));
    }
    descriptors_.clear();
    for (int fd : Open()) {
      struct stat st {};
      if (!OnScratch(fd) || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      Descriptor d{fd, ::fcntl(fd, F_GETFL) & (O_ACCMODE | O_APPEND), st.st_ino, ::lseek(fd, 0, SEEK_CUR), {}, {}};
      for (const File& f : files_)
        if (f.ino == st.st_ino) d.path = f.path;
      if (d.path.empty()) {
        d.bytes.resize(static_cast<std::size_t>(st.st_size));
        if (::pread(fd, d.bytes.data(), d.bytes.size(), 0) != st.st_size) Fail("cannot keep a scratch file");
        ::futimens(fd, kMarks);
      }
      descriptors_.push_back(std::move(d));
    }
  }

  // FD made a descriptor on a file of its own again (of PATH, else a new one
  // removed at once).
  void Reopen(Descriptor& d) {
    int fd = -1;
    if (!d.path.empty()) {
      fd = ::open(d.path.c_str(), d.flags | O_CLOEXEC);
    } else {
      const std::string name = folder_ + "/.kept";
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd >= 0 && (::unlink(name.c_str()) != 0 || !PutBack(fd, d.bytes) || ::futimens(fd, kMarks) != 0)) fd = -1;
    }
    if (fd < 0 || ::dup2(fd, d.fd) != d.fd) Fail("cannot open a file of the session again");
    if (fd != d.fd) ::close(fd);
    ::fcntl(d.fd, F_SETFD, FD_CLOEXEC);
    struct stat st {};
    ::fstat(d.fd, &st);
    d.ino = st.st_ino;
  }

  // The session put back; false when a module could not be.
  bool Restore() {
    if (!put_back_ || !put_back_()) return false;
    // Descriptors the input left open on files of its own are closed.
    for (int fd : Open()) {
      bool kept = false;
      for (const Descriptor& d : descriptors_) kept = kept || d.fd == fd;
      if (!kept && OnScratch(fd)) ::close(fd);
    }
    // The folder's files: new ones removed, changed ones made as they were,
    // replaced or removed ones made again.
    for (const std::string& p : Names()) {
      bool known = false;
      for (const File& f : files_) known = known || f.path == p;
      std::error_code e;
      if (!known) std::filesystem::remove_all(p, e);
    }
    for (File& f : files_) {
      struct stat st {};
      const bool same = ::stat(f.path.c_str(), &st) == 0 && st.st_ino == f.ino;
      if (same && Untouched(st, f.bytes.size())) continue;
      if (!same) ::unlink(f.path.c_str());
      const int fd = ::open(f.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      const char* view = same && st.st_size >= static_cast<off_t>(f.bytes.size()) ? f.view.get() : nullptr;
      if (fd < 0 || !PutBack(fd, f.bytes, view) || ::futimens(fd, kMarks) != 0 || ::fstat(fd, &st) != 0)
        Fail("cannot put back a file of the session");
      if (!same) f.view = Map(fd, f.bytes.size());
      ::close(fd);
      f.ino = st.st_ino;
    }
    // The descriptors on them as they were, and the removed scratch files.
    for (Descriptor& d : descriptors_) {
      struct stat st {};
      ino_t want = d.ino;
      for (const File& f : files_)
        if (f.path == d.path) want = f.ino;
      if (::fstat(d.fd, &st) != 0 || st.st_ino != want || (d.path.empty() && st.st_nlink != 0)) {
        Reopen(d);
      } else if (d.path.empty() && !Untouched(st, d.bytes.size())) {
        if (!PutBack(d.fd, d.bytes) || ::futimens(d.fd, kMarks) != 0) Fail("cannot put back a scratch file");
      }
      ::lseek(d.fd, d.at, SEEK_SET);
    }
    return true;
  }

  std::string folder_;
  std::function<void()> build_;
  std::function<std::function<bool()>()> keep_;
  std::function<bool()> put_back_;
  std::vector<File> files_;
  std::vector<Descriptor> descriptors_;
  bool twice_ = false;
  bool per_input_ = false;
  int builds_ = 0;
};

}  // namespace vtest
