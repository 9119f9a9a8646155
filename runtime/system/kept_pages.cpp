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

bool Zero(const unsigned char* p, std::size_t n) { return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0); }

// The resident pages from FIRST that are not in USED given back to the
// system, a run of them at a time.
void GiveBack(std::uintptr_t first, std::uintptr_t page, const std::vector<unsigned char>& resident,
              const std::map<std::size_t, std::string>& used) {
  const std::size_t n = resident.size();
  for (std::size_t i = 0; i < n;) {
    if (!(resident[i] & 1) || used.count(i)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < n && !used.count(j)) ++j;  // zero pages that are not resident may join the run
    ::madvise(reinterpret_cast<void*>(first + i * page), (j - i) * page, MADV_DONTNEED);
    i = j;
  }
}

}  // namespace

std::function<void()> KeepPagesForTests(void* begin, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto at = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t first = (at + page - 1) / page * page, last = std::max(first, (at + size) / page * page);
  struct Kept {
    std::string head, tail;                    // the bytes before the first and after the last whole page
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
      if ((k->resident[i] & 1) && !Zero(p, page)) k->pages[i].assign(reinterpret_cast<const char*>(p), page);
    }
    GiveBack(first, page, k->resident, k->pages);
  }
  return [k, base, first, last, page] {
    std::memcpy(base, k->head.data(), k->head.size());
    if (last <= first) return;
    std::memcpy(reinterpret_cast<void*>(last), k->tail.data(), k->tail.size());
    const std::size_t n = (last - first) / page;
    if (::mincore(reinterpret_cast<void*>(first), last - first, k->resident.data()) != 0)
      std::fill(k->resident.begin(), k->resident.end(), 1);
    // Pages that held zeros are cleared where written, and stay (giving
    // them back would stop every thread of the process, and the next input
    // would fault them in again).
    auto kept = k->pages.begin();
    for (std::size_t i = 0; i < n; ++i) {
      auto* p = reinterpret_cast<unsigned char*>(first + i * page);
      const bool used = kept != k->pages.end() && kept->first == i;
      if (used) {
        if (std::memcmp(p, kept->second.data(), page) != 0) std::memcpy(p, kept->second.data(), page);
        ++kept;
      } else if (k->resident[i] & 1) {
        if (!Zero(p, page)) std::memset(p, 0, page);
      }
    }
  };
}

}  // namespace rt
