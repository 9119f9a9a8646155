#include "runtime/system/kept_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rt {

namespace {

bool Zero(const unsigned char* p, std::size_t n) {
  return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

}  // namespace

std::function<void()> KeepPagesForTests(void* begin, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) / page * page, last = std::max(first, (at + size) / page * page);
  struct Kept {
    std::string head, tail;           // the bytes before the first and after the last whole page
    std::map<std::size_t, std::string> pages;  // the pages in use by index; the others held zeros
    std::vector<unsigned char> resident;
  };
  auto k = std::make_shared<Kept>();
  auto* const base = static_cast<unsigned char*>(begin);
  const std::size_t before = std::min<std::size_t>(first - at, size);
  k->head.assign(reinterpret_cast<const char*>(base), before);
  if (last > first) {
    const std::size_t after = at + size - last;
    k->tail.assign(reinterpret_cast<const char*>(last), after);
    const std::size_t n = (last - first) / page;
    k->resident.resize(n);
    if (::mincore(reinterpret_cast<void*>(first), last - first, k->resident.data()) != 0)
      std::fill(k->resident.begin(), k->resident.end(), 1);
    for (std::size_t i = 0; i < n; ++i) {
      auto* p = reinterpret_cast<unsigned char*>(first + i * page);
      if (!(k->resident[i] & 1)) continue;
      if (Zero(p, page)) {
        ::madvise(p, page, MADV_DONTNEED);
      } else {
        k->pages[i].assign(reinterpret_cast<const char*>(p), page);
      }
    }
  }
  return [k, base, first, last, page] {
    std::memcpy(base, k->head.data(), k->head.size());
    if (last <= first) return;
    std::memcpy(reinterpret_cast<void*>(last), k->tail.data(), k->tail.size());
    const std::size_t n = (last - first) / page;
    if (::mincore(reinterpret_cast<void*>(first), last - first, k->resident.data()) != 0)
      std::fill(k->resident.begin(), k->resident.end(), 1);
    auto kept = k->pages.begin();
    for (std::size_t i = 0; i < n; ++i) {
      auto* p = reinterpret_cast<unsigned char*>(first + i * page);
      const bool used = kept != k->pages.end() && kept->first == i;
      if (used) {
        if (std::memcmp(p, kept->second.data(), page) != 0) std::memcpy(p, kept->second.data(), page);
        ++kept;
      } else if (k->resident[i] & 1) {
        ::madvise(p, page, MADV_DONTNEED);
      }
    }
  };
}

}  // namespace rt
