/*
 * Keeps heap blocks in one table keyed by integer handles, so that callers hold a number instead
 * of a pointer. New blocks come from Allocate, which the resize also uses for handle 0, and
 * lookups go through Find, which checks the handle and the sort of block before any storage is
 * touched. A pointer got from PkWords or PkBytes holds until its block is freed or resized; after
 * a resize it has to be fetched again.
 */
#include "runtime/system/memblocks.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

struct Block {
  void* data = nullptr;
  int length = 0;  // words or bytes
  bool words = false;
};

struct Blocks {
  std::unordered_map<int, Block> live;
  int last = 0;  // last handle given; handles are not reused until they wrap

  ~Blocks() { Clear(); }
  void Clear() {
    for (auto& [h, b] : live) std::free(b.data);
    live.clear();
  }
};

Blocks& State() {
  static Blocks b;
  return b;
}

int NextHandle() {
  Blocks& s = State();
  do {
    // After INT_MAX the count starts again at 1, so 0 stays free to mean no block; the loop steps
    // over handles that are still live.
    s.last = s.last == INT_MAX ? 1 : s.last + 1;
  } while (s.live.count(s.last));
  return s.last;
}

// A new zeroed block; 0 when n < 0 or no memory.
int Allocate(int n, bool words) {
  if (n < 0) return 0;
  size_t bytes = static_cast<size_t>(n) * (words ? 4u : 1u);
  // A block of 0 elements still takes one byte, so it has an address and a handle of its own, with
  // length 0.
  void* p = std::calloc(bytes ? bytes : 1, 1);
  if (!p) return 0;
  // If the table cannot grow, no entry owns the storage yet, so it is freed here.
  try {
    int h = NextHandle();
    State().live.emplace(h, Block{p, n, words});
    return h;
  } catch (const std::bad_alloc&) {
    std::free(p);
    return 0;
  }
}

Block* Find(int index, bool words) {
  if (index == 0) return nullptr;
  auto& live = State().live;
  auto it = live.find(index);
  if (it == live.end() || it->second.words != words) return nullptr;
  return &it->second;
}

void Free(int& index, bool words) {
  Block* b = Find(index, words);
  if (!b) return;
  std::free(b->data);
  State().live.erase(index);
  index = 0;
}

}  // namespace

void PKALW1(int n, const void*, int& index) { index = Allocate(n, true); }
void PKALW2(int n, const void*, int& index) { index = Allocate(n, true); }
void PKFRW1(const void*, int& index) { Free(index, true); }
void PKFRW2(const void*, int& index) { Free(index, true); }

void PKREAW(int n, int, const void*, int& index, int& status) {
  status = 0;
  if (index == 0) {
    if (n <= 0) return;
    int h = Allocate(n, true);
    if (h == 0)
      status = 9999;
    else
      index = h;
    return;
  }
  Block* b = Find(index, true);
  if (!b) {
    status = 9999;
    return;
  }
  if (n <= 0) {
    Free(index, true);
    return;
  }
  size_t bytes = static_cast<size_t>(n) * 4u;
  // A failed realloc leaves the old storage as it was, which is why the entry is changed only
  // after the check.
  void* p = std::realloc(b->data, bytes);
  if (!p) {
    status = 9999;
    return;
  }
  // realloc does not clear what it adds: going from 3 to 5 words zeroes 8 bytes from byte 12 on.
  if (n > b->length)
    std::memset(static_cast<char*>(p) + static_cast<size_t>(b->length) * 4u, 0,
                static_cast<size_t>(n - b->length) * 4u);
  b->data = p;
  b->length = n;
}

void PKALBY(int n, const void*, int& index) { index = Allocate(n, false); }
void PKFRBY(const void*, int& index) { Free(index, false); }

int* PkWords(int index) {
  Block* b = Find(index, true);
  return b ? static_cast<int*>(b->data) : nullptr;
}

char* PkBytes(int index) {
  Block* b = Find(index, false);
  return b ? static_cast<char*>(b->data) : nullptr;
}

int PkLength(int index) {
  if (Block* b = Find(index, true)) return b->length;
  if (Block* b = Find(index, false)) return b->length;
  return 0;
}

namespace rt::polkav {
void ResetForTests() {
  State().Clear();
  State().last = 0;
}
}  // namespace rt::polkav
