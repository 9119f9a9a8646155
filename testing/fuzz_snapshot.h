// A fuzz target's state made once, and each input run on a copy of it.
//
// The state (a session started, a model transferred) is built in the fuzzing
// process, in a scratch folder of its own that is made the current folder.
// Every input then runs in a child process forked from it, so that what the
// input changes in memory goes with the child; before each input the files
// of the scratch folder are put back as the state left them (their content,
// the offsets of the descriptors the state holds open on them; new files
// removed). A file that an input replaced or removed, and that the state may
// hold open, makes the state be built again.
//
// The child's coverage counters are copied back into the fuzzing process, so
// that the fuzzer sees what the input reached (the operands of comparisons,
// which guide some of its mutations, stay in the child). A child that
// crashes or stops the program has written the fuzzer's report and the input
// (libFuzzer's handlers run in it too); the fuzzing process then stops as
// well. A child that hangs is the fuzzing process's timeout.
//
//   static vtest::ForkSnapshot state("name", [] { ...build the state... });
//   state.Run([&] { ...the input on the state... });
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

// The bounds of the inline 8-bit coverage counters of a libFuzzer build
// (null elsewhere). Taken in assembly: the instrumentation declares the
// section's bound symbols itself, and a declaration here would be renamed.
__asm__(
    ".pushsection .data.rel.ro,\"aw\"\n"
    ".weak __start___sancov_cntrs\n"
    ".weak __stop___sancov_cntrs\n"
    ".hidden __start___sancov_cntrs\n"
    ".hidden __stop___sancov_cntrs\n"
    ".balign 8\n"
    "vtest_fuzz_counters:\n"
    ".quad __start___sancov_cntrs, __stop___sancov_cntrs\n"
    ".popsection\n");
extern "C" char* const vtest_fuzz_counters[2];

// Where an address lies (AddressSanitizer's; null without it).
extern "C" const char* __asan_locate_address(void* addr, char* name, std::size_t name_size, void** region_address,
                                             std::size_t* region_size) __attribute__((weak));

// Heap errors are reported without the stacks of the block's allocation and
// release: recording them made each input's process copy the pages of the
// sanitizer's stack store that it wrote to, about half of its time. Run a
// crash input again with ASAN_OPTIONS=malloc_context_size=30 for the full
// report.
extern "C" __attribute__((used)) const char* __asan_default_options() { return "malloc_context_size=0"; }

namespace vtest {

class ForkSnapshot {
 public:
  // The scratch folder is STEM_<pid> in /dev/shm, or in /tmp without it.
  ForkSnapshot(const std::string& stem, std::function<void()> build) : build_(std::move(build)) {
    folder_ = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/" + stem + "_" +
              std::to_string(::getpid());
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    begin_ = vtest_fuzz_counters[0];
    if (begin_ && vtest_fuzz_counters[1] > begin_) {
      counters_ = static_cast<std::size_t>(vtest_fuzz_counters[1] - begin_);
      void* m = ::mmap(nullptr, counters_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (m == MAP_FAILED) Fail("no shared memory for the coverage counters");
      shared_ = static_cast<char*>(m);
    }
    Build();
  }
  ~ForkSnapshot() {
    if (::getpid() != owner_) return;  // a child that ends the program
    std::error_code e;
    std::filesystem::remove_all(folder_, e);
  }
  ForkSnapshot(const ForkSnapshot&) = delete;
  ForkSnapshot& operator=(const ForkSnapshot&) = delete;

  const std::string& folder() const { return folder_; }

  // Runs INPUT in a child on the state. The child says that the input is
  // done before it ends; its ending (the system freeing its pages) goes on
  // beside the next input.
  void Run(const std::function<void()>& input) {
    Reap();
    if (!Restore()) Build();
    Quiesce();
    int done[2];
    if (::pipe2(done, O_CLOEXEC) != 0) Fail("no pipe");
    const pid_t pid = ::fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(done[0]);
      input();
      if (shared_) std::memcpy(shared_, begin_, counters_);
      const char one = 1;
      if (::write(done[1], &one, 1) != 1) ::_exit(3);
      ::_exit(0);
    }
    ::close(done[1]);
    char one = 0;
    ssize_t got;
    while ((got = ::read(done[0], &one, 1)) < 0 && errno == EINTR) {
    }
    ::close(done[0]);
    if (got == 1) {
      if (shared_) std::memcpy(begin_, shared_, counters_);
      children_.push_back(pid);
      return;
    }
    Check(pid);
    Fail("the input's process ended without finishing");
  }

 private:
  struct File {
    std::string path;
    ino_t ino;
    std::string bytes;
  };
  struct Offset {
    int fd;
    off_t at;
  };

  // Waits for the process PID; a crash or a stop of it stops the fuzzer.
  static void Check(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
      std::fprintf(stderr, "fuzz snapshot: the input's process ended by signal %d\n", WTERMSIG(status));
      std::abort();
    }
    if (WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "fuzz snapshot: the input's process ended with status %d\n", WEXITSTATUS(status));
      std::abort();
    }
  }

  // The children of finished inputs that have ended collected.
  void Reap() {
    for (auto it = children_.begin(); it != children_.end();) {
      int status = 0;
      if (::waitpid(*it, &status, WNOHANG) == 0) {
        ++it;
        continue;
      }
      it = children_.erase(it);
    }
  }

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "fuzz snapshot: %s\n", what);
    std::abort();
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, e)) names.push_back(entry.path().string());
    return names;
  }

  static bool ReadAll(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return true;
  }

  static bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t put = 0; put < bytes.size();) {
      const ssize_t n = ::write(fd, bytes.data() + put, bytes.size() - put);
      if (n <= 0) return false;
      put += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Waits (a second at most) until every other thread of the process sleeps,
  // as libFuzzer's memory watch does between its looks: the child has only
  // the forking thread, and a thread caught in the middle of an allocation
  // (the watch's own start) would leave the child's allocator locked.
  static void Quiesce() {
    for (int tries = 0; tries < 1000; ++tries) {
      bool quiet = true;
      std::error_code e;
      for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", e)) {
        if (std::atoi(task.path().filename().c_str()) == ::gettid()) continue;
        std::string call;
        ReadAll(task.path().string() + "/syscall", call);
        const long nr = std::atol(call.c_str());
        quiet = quiet && call.compare(0, 7, "running") != 0 && (nr == SYS_nanosleep || nr == SYS_clock_nanosleep);
      }
      if (quiet) return;
      ::usleep(1000);
    }
  }

  // A file put back gets a modification time of its own, which any write
  // changes: a file that still has it is as the state left it.
  static constexpr time_t kMark = 86400;
  static void Mark(const std::string& path) {
    const struct timespec t[2] = {{0, UTIME_OMIT}, {kMark, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
  }
  static bool Untouched(const struct stat& st, std::size_t size) {
    return st.st_mtim.tv_sec == kMark && st.st_mtim.tv_nsec == 0 && st.st_size == static_cast<off_t>(size);
  }

  // The state as it is now: the folder's files and the offsets of the
  // descriptors open on them.
  void Take() {
    files_.clear();
    offsets_.clear();
    for (const std::string& p : Names()) {
      struct stat st {};
      if (::lstat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      File f{p, st.st_ino, {}};
      if (!ReadAll(p, f.bytes)) continue;
      Mark(p);
      files_.push_back(std::move(f));
    }
    std::error_code e;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", e)) {
      const int fd = std::atoi(entry.path().filename().c_str());
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      for (const File& f : files_)
        if (f.ino == st.st_ino) offsets_.push_back({fd, ::lseek(fd, 0, SEEK_CUR)});
    }
  }

  // Builds the state in the emptied scratch folder.
  void Build() {
    for (const std::string& p : Names()) {
      std::error_code e;
      std::filesystem::remove_all(p, e);
    }
    build_();
    Take();
    Thin();
  }

  // Gives the pages of the large heap blocks that hold only zeros back to the
  // system: they read as zeros again, and neither the fork nor a child's
  // first write to them has to copy them; later writes get huge pages where
  // the system has them. (Needs AddressSanitizer, which says where the heap
  // is; without it nothing is given back.)
  __attribute__((no_sanitize("address"))) static void Thin() {
    if (!__asan_locate_address) return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return;
    char line[512];
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> blocks;
    while (std::fgets(line, sizeof line, maps)) {
      unsigned long a = 0, b = 0, off = 0, inode = 0;
      char perm[5] = {}, dev[16] = {};
      if (std::sscanf(line, "%lx-%lx %4s %lx %15s %lu", &a, &b, perm, &off, dev, &inode) != 6) continue;
      if (std::strcmp(perm, "rw-p") == 0 && inode == 0 && b - a >= (std::size_t{1} << 20)) blocks.emplace_back(a, b);
    }
    std::fclose(maps);
    std::vector<unsigned char> resident;
    for (const auto& [begin, end] : blocks) {
      const std::uintptr_t a = begin, b = end;
      char name[8];
      void* region = nullptr;
      std::size_t size = 0;
      const char* kind = __asan_locate_address(reinterpret_cast<void*>((a + b) / 2), name, sizeof name, &region, &size);
      if (!kind || std::strcmp(kind, "heap") != 0) continue;
      resident.resize((b - a) / page);
      if (::mincore(reinterpret_cast<void*>(a), b - a, resident.data()) != 0) continue;
      std::size_t run = 0;
      auto drop = [&](std::size_t end) {
        if (run < end) ::madvise(reinterpret_cast<void*>(a + run * page), (end - run) * page, MADV_DONTNEED);
      };
      for (std::size_t i = 0; i < resident.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned long*>(a + i * page);
        bool zero = (resident[i] & 1) != 0;
        for (std::size_t w = 0; zero && w < page / sizeof(unsigned long); ++w) zero = p[w] == 0;
        if (!zero) {
          drop(i);
          run = i + 1;
        }
      }
      drop(resident.size());
      ::madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
    }
  }

  // Puts the folder back; false when a file of the state had been replaced
  // or removed (it is made again with its content).
  bool Restore() {
    for (const std::string& p : Names()) {
      bool known = false;
      for (const File& f : files_) known = known || f.path == p;
      std::error_code e;
      if (!known) std::filesystem::remove_all(p, e);
    }
    bool same = true;
    for (File& f : files_) {
      struct stat st {};
      if (::stat(f.path.c_str(), &st) == 0 && st.st_ino == f.ino && Untouched(st, f.bytes.size())) continue;
      const int fd = ::open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0 || ::fstat(fd, &st) != 0 || !WriteAll(fd, f.bytes)) Fail("cannot put back a file of the state");
      ::close(fd);
      same = same && st.st_ino == f.ino;
      f.ino = st.st_ino;
      Mark(f.path);
    }
    for (const Offset& o : offsets_) ::lseek(o.fd, o.at, SEEK_SET);
    return same;
  }

  const pid_t owner_ = ::getpid();
  std::string folder_;
  std::function<void()> build_;
  std::vector<File> files_;
  std::vector<Offset> offsets_;
  std::vector<pid_t> children_;
  char* begin_ = nullptr;
  std::size_t counters_ = 0;
  char* shared_ = nullptr;
};

}  // namespace vtest
