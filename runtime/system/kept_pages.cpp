#include "runtime/system/kept_pages.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rt {

namespace {

bool Zero(const unsigned char* p, std::size_t n) { return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0); }

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::abort();
}

// Whether the page of a private file mapping whose /proc/self/pagemap
// entry is E was written since it was mapped: it is present and no longer
// the file's page.
bool Written(std::uint64_t e) { return (e >> 63 & 1) && !(e >> 61 & 1); }

}  // namespace

std::function<void()> KeepPagesForTests(void* begin, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) / page * page, last = std::max(first, (at + size) / page * page);
  struct Kept {
    std::string head, tail;               // the bytes before the first and after the last whole page
    const unsigned char* copy = nullptr;  // the copy, mapped to be read
    std::size_t length = 0;
    std::vector<std::uint64_t> entries;
    ~Kept() {
      if (copy) ::munmap(const_cast<unsigned char*>(copy), length);
    }
  };
  auto k = std::make_shared<Kept>();
  auto* const base = static_cast<unsigned char*>(begin);
  const std::size_t before = std::min<std::size_t>(first - at, size);
  k->head.assign(reinterpret_cast<const char*>(base), before);
  if (last > first) {
    k->tail.assign(reinterpret_cast<const char*>(last), at + size - last);
    // The whole pages are copied to a file of their own (those of zeros
    // left as holes), which is then mapped privately in their place: a page
    // that the mapping still shares with the file was not written since.
    const int fd = ::memfd_create("kept-pages", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(last - first)) != 0) Fail("kept pages");
    std::vector<unsigned char> resident((last - first) / page, 1);  // pages never touched hold zeros
    ::mincore(reinterpret_cast<void*>(first), last - first, resident.data());
    for (std::uintptr_t p = first; p < last; p += page) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(p);
      if ((resident[(p - first) / page] & 1) && !Zero(bytes, page) &&
          ::pwrite(fd, bytes, page, static_cast<off_t>(p - first)) != static_cast<ssize_t>(page))
        Fail("kept pages");
    }
    k->length = last - first;
    void* copy = ::mmap(nullptr, k->length, PROT_READ, MAP_SHARED, fd, 0);
    if (copy == MAP_FAILED || ::mmap(reinterpret_cast<void*>(first), k->length, PROT_READ | PROT_WRITE,
                                     MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED)
      Fail("kept pages");
    k->copy = static_cast<const unsigned char*>(copy);
    ::close(fd);
    k->entries.resize((last - first) / page);
  }
  return [k, base, first, last, page] {
    std::memcpy(base, k->head.data(), k->head.size());
    if (last <= first) return;
    std::memcpy(reinterpret_cast<void*>(last), k->tail.data(), k->tail.size());
    // Only pages written at some time are compared with the copy (they
    // stay the process's own, put back where they differ: dropping them
    // would cost a fault at their next use).
    const int fd = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const std::size_t bytes = k->entries.size() * sizeof(std::uint64_t);
    if (fd < 0 || ::pread(fd, k->entries.data(), bytes, static_cast<off_t>(first / page * sizeof(std::uint64_t))) !=
                      static_cast<ssize_t>(bytes))
      Fail("kept pages");
    ::close(fd);
    for (std::size_t i = 0; i < k->entries.size(); ++i) {
      auto* p = reinterpret_cast<unsigned char*>(first + i * page);
      const unsigned char* was = k->copy + i * page;
      if (Written(k->entries[i]) && std::memcmp(p, was, page) != 0) std::memcpy(p, was, page);
    }
  };
}

}  // namespace rt
