// Picture storage: buffers lent by the application, stored pictures as
// records of recorded packets, the B-tree directory at the end of each
// buffer, the buffer operations (begin and end storing, deletion, deletion by
// device), compaction, the announcement of stored pictures to their device
// and the plain recorder.
//
// Buffer words (1-based): 1 next buffer (handle, 0 last); 2 end of the record
// area as an offset (9 when empty); 3 the length N; 4 and 9 the upper limit
// of the record area; 5 words of deleted records; 6-8 zero; 10.. records;
// N-4.. N-2 the directory's control words (header node, free-node list,
// allocation top); N-1 the buffer's own handle; N the guard word 12345.
//
// Directory indexes count from word N-4 (index 1) downward; a block of n
// words is carved at index top - n + 1. The header node (10 words): 1 and 2
// the first and last leaf, 4 and 5 the key and value widths (1), 6 the root.
// A node (53 words): 1 and 2 the previous and next leaf (the header ends the
// chain), 3 the level (1 leaves), 4 the key count, 6-29 the keys and 30-53
// the values (record positions in leaves, child nodes above). An inner
// node's key is the smallest key below its child.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"

namespace gk {

namespace {

constexpr int kGuard = 12345;
constexpr int kNode = 53;
constexpr int kHeaderWords = 10;
constexpr int kKeys = 24;
constexpr int kRecordStart = 10;
constexpr int kMinBuffer = 500;
constexpr int kMovePiece = 30;
constexpr std::uint32_t kPictureBit = 1u << 30;
constexpr std::uint32_t kPickBit = 1u << 31;

int KeyOf(int slot, int picture) { return ((slot - 1) << 28) + picture; }

// Access to one buffer with every index checked: a word outside the buffer
// marks the buffer broken and reads as a scratch word.
class Buffer {
 public:
  explicit Buffer(int handle) : handle_(handle) {
    int n = 0;
    w_ = StoreWords(handle, n);
    n_ = n;
    broken_ = w_ == nullptr || n_ < kMinBuffer || w_[n_ - 1] != kGuard;
  }

  bool broken() const { return broken_; }
  void Break() { broken_ = true; }
  int handle() const { return handle_; }
  int size() const { return n_; }

  std::int32_t& W(std::int64_t i) {
    if (i < 1 || i > n_ || broken_) {
      broken_ = true;
      scratch_ = 0;
      return scratch_;
    }
    return w_[i - 1];
  }
  std::int32_t& S(std::int64_t i) { return W(static_cast<std::int64_t>(n_) - 5 + i); }
  std::int32_t& N(int b, int j) { return S(static_cast<std::int64_t>(b) + j - 1); }

  int Top() { return S(3); }
  int Header() { return S(1); }
  int Root() { return N(Header(), 6); }
  int Height() { return ValidNode(Root()) ? N(Root(), 3) : 1; }
  int End() { return W(2); }
  int Limit() { return W(4); }

  // A node index inside the carved area.
  bool ValidNode(int b) {
    const std::int64_t top = Top();
    const bool ok = b > top && static_cast<std::int64_t>(b) + kNode - 1 <= -kHeaderWords &&
                    static_cast<std::int64_t>(n_) - 5 + b >= kRecordStart;
    if (!ok) broken_ = true;
    return ok;
  }
  int Count(int b) {
    const int c = N(b, 4);
    if (c < 0 || c > kKeys) broken_ = true;
    return std::clamp(c, 0, kKeys);
  }
  std::int32_t& Key(int b, int i) { return N(b, 5 + i); }
  std::int32_t& Val(int b, int i) { return N(b, 29 + i); }

  // Free room for the next record: up to the upper limit, less the nodes a
  // later insertion may need.
  int Room() {
    const std::int64_t room =
        static_cast<std::int64_t>(Limit()) - End() - static_cast<std::int64_t>(kNode) * (Height() + 1);
    return static_cast<int>(std::clamp<std::int64_t>(room, 0, INT_MAX));
  }

  // A block of N words; 0 when no room is left.
  int Allocate(int n) {
    if (n == kNode && S(2) != 0) {
      const int b = S(2);
      if (!ValidNode(b)) return 0;
      S(2) = N(b, 1);
      return b;
    }
    const std::int64_t top = Top();
    const std::int64_t b = top - n + 1;
    const std::int64_t limit = static_cast<std::int64_t>(n_) + (top - n) - 13;
    if (limit < End() || static_cast<std::int64_t>(n_) - 5 + b < kRecordStart) return 0;
    S(3) = static_cast<int>(top - n);
    W(4) = W(9) = static_cast<int>(limit);
    return static_cast<int>(b);
  }
  void Free(int b) {
    N(b, 1) = S(2);
    N(b, 3) = 0;
    N(b, 4) = 0;
    S(2) = b;
  }

  // The leaf position of KEY, with the path of inner nodes and child slots.
  int Descend(int key, std::vector<std::pair<int, int>>& path) {
    path.clear();
    int b = Root();
    for (int guard = 0; guard < 64 && !broken_; ++guard) {
      if (!ValidNode(b)) return 0;
      if (N(b, 3) == 1) return b;
      const int c = Count(b);
      if (c == 0) {
        broken_ = true;
        return 0;
      }
      int lo = 1, hi = c;  // the last key <= KEY, else the first
      while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (Key(b, mid) <= key) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      path.emplace_back(b, lo);
      const int child = Val(b, lo);
      if (!ValidNode(child) || N(child, 3) != N(b, 3) - 1) {
        broken_ = true;
        return 0;
      }
      b = child;
    }
    broken_ = true;
    return 0;
  }
  // Position (1-based) of KEY in node B, or minus the insertion position.
  int Locate(int b, int key) {
    int lo = 1, hi = Count(b);
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      const int k = Key(b, mid);
      if (k == key) return mid;
      if (k < key) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    return -lo;
  }

  int Find(int key) {
    std::vector<std::pair<int, int>> path;
    const int leaf = Descend(key, path);
    if (broken_ || leaf == 0) return 0;
    const int i = Locate(leaf, key);
    return i > 0 ? Val(leaf, i) : 0;
  }

  // Inserts KEY with VALUE (a present key takes the new value); false when
  // no node could be had.
  bool Insert(int key, int value) {
    std::vector<std::pair<int, int>> path;
    int b = Descend(key, path);
    if (broken_ || b == 0) return false;
    int i = Locate(b, key);
    if (i > 0) {
      Val(b, i) = value;
      return true;
    }
    if (-i == 1) {
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (key < Key(it->first, it->second)) Key(it->first, it->second) = key;
        if (it->second != 1) break;
      }
    }
    int level = 0;
    for (;;) {
      Put(b, -i, key, value);
      if (Count(b) < kKeys) return !broken_;
      // Split: the first half stays, the rest goes to a new node.
      const int r = Allocate(kNode);
      if (r == 0) return false;
      const int c = Count(b), keep = (c + 1) / 2;
      N(r, 3) = N(b, 3);
      N(r, 4) = c - keep;
      N(r, 5) = 0;
      for (int j = keep + 1; j <= c; ++j) {
        Key(r, j - keep) = Key(b, j);
        Val(r, j - keep) = Val(b, j);
      }
      N(b, 4) = keep;
      if (N(b, 3) == 1) {
        const int next = N(b, 2);
        N(r, 1) = b;
        N(r, 2) = next;
        N(b, 2) = r;
        if (next == Header()) {
          N(Header(), 2) = r;
        } else {
          N(next, 1) = r;
        }
      } else {
        N(r, 1) = N(r, 2) = 0;
      }
      key = Key(r, 1);
      value = r;
      if (path.size() <= static_cast<size_t>(level)) {
        // A new root one level higher with the two halves.
        const int root = Allocate(kNode);
        if (root == 0) return false;
        N(root, 1) = N(root, 2) = 0;
        N(root, 3) = N(b, 3) + 1;
        N(root, 4) = 2;
        N(root, 5) = 0;
        Key(root, 1) = Key(b, 1);
        Val(root, 1) = b;
        Key(root, 2) = key;
        Val(root, 2) = r;
        N(Header(), 6) = root;
        return !broken_;
      }
      const auto [parent, slot] = path[path.size() - 1 - static_cast<size_t>(level)];
      ++level;
      b = parent;
      i = -(slot + 1);
    }
  }

  // Removes KEY; false when it is not there.
  bool Remove(int key) {
    std::vector<std::pair<int, int>> path;
    int b = Descend(key, path);
    if (broken_ || b == 0) return false;
    int i = Locate(b, key);
    if (i <= 0) return false;
    for (int level = 0;; ++level) {
      Cut(b, i);
      const bool root = path.size() == static_cast<size_t>(level);
      if (root) break;
      if (Count(b) > 0) return !broken_;
      // An empty node goes back to the free list and leaves its parent.
      if (N(b, 3) == 1) {
        const int prev = N(b, 1), next = N(b, 2);
        if (prev == Header()) {
          N(Header(), 1) = next;
        } else {
          N(prev, 2) = next;
        }
        if (next == Header()) {
          N(Header(), 2) = prev;
        } else {
          N(next, 1) = prev;
        }
      }
      Free(b);
      const auto [parent, slot] = path[path.size() - 1 - static_cast<size_t>(level)];
      b = parent;
      i = slot;
    }
    // The root: an inner root with one child gives way to it; an empty inner
    // root becomes an empty leaf.
    while (N(b, 3) > 1 && Count(b) <= 1 && !broken_) {
      if (Count(b) == 0) {
        N(b, 3) = 1;
        N(b, 1) = N(b, 2) = Header();
        N(Header(), 1) = N(Header(), 2) = b;
        break;
      }
      const int child = Val(b, 1);
      if (!ValidNode(child)) break;
      Free(b);
      N(Header(), 6) = child;
      b = child;
    }
    return !broken_;
  }

  // Keys and values of the leaves in key order.
  void Leaves(std::vector<std::pair<int, int>>& out) {
    out.clear();
    int b = N(Header(), 1);
    for (int guard = 0; b != Header() && !broken_; ++guard) {
      if (guard > n_ / kNode + 1 || !ValidNode(b) || N(b, 3) != 1) {
        broken_ = true;
        return;
      }
      for (int j = 1; j <= Count(b); ++j) out.emplace_back(Key(b, j), Val(b, j));
      b = N(b, 2);
    }
  }

 private:
  void Put(int b, int pos, int key, int value) {
    const int c = Count(b);
    for (int j = c; j >= pos; --j) {
      Key(b, j + 1) = Key(b, j);
      Val(b, j + 1) = Val(b, j);
    }
    Key(b, pos) = key;
    Val(b, pos) = value;
    N(b, 4) = c + 1;
  }
  void Cut(int b, int pos) {
    const int c = Count(b);
    for (int j = pos; j < c; ++j) {
      Key(b, j) = Key(b, j + 1);
      Val(b, j) = Val(b, j + 1);
    }
    N(b, 4) = c - 1;
  }

  int handle_;
  std::int32_t* w_ = nullptr;
  int n_ = 0;
  bool broken_ = false;
  std::int32_t scratch_ = 0;
};

// A broken buffer or directory: error 019 severity 4.
bool Broken(Buffer& b) {
  if (!b.broken()) return false;
  VXERR(194, b.handle());
  return true;
}

// The handles of the chain, from the list head; a cycle or an unknown handle
// is a broken chain.
bool Chain(std::vector<int>& out) {
  out.clear();
  int h = K().buf_head;
  while (h != 0) {
    int n = 0;
    std::int32_t* w = StoreWords(h, n);
    if (!w || n < kMinBuffer || std::find(out.begin(), out.end(), h) != out.end()) {
      VXERR(194, h);
      return false;
    }
    out.push_back(h);
    h = w[0];
  }
  return true;
}

struct RecorderState {
  int buffer = 0, start = 0, length = 0, used = 0;
  int selected_buffer = 0, selected_position = 0;
};

struct StorageState {
  Recorder recorder = nullptr;
  RecorderState plain;
};

StorageState& St() {
  static StorageState s;
  return s;
}

void SaveSwitches() {
  Kernel& k = K();
  k.saved_switches[0] = k.record1;
  k.saved_switches[1] = k.record2;
  k.saved_switches[2] = k.send_on;
}

void RestoreSwitches() {
  Kernel& k = K();
  k.record1 = k.saved_switches[0];
  k.record2 = k.saved_switches[1];
  k.send_on = k.saved_switches[2];
}

// Deletes the record at POS of buffer B: key word 0, its words counted free,
// its key out of the directory.
void FreeRecord(Buffer& b, int pos, int key) {
  b.W(pos + 1) = 0;
  b.W(5) += std::max(b.W(pos), 2);
  b.Remove(key);
}

// Moves the live records down over the deleted ones.
void Compact(Buffer& b) {
  Kernel& k = K();
  const int switches[3] = {k.record1, k.record2, k.send_on};
  int to = kRecordStart;
  const int end = b.End();
  for (int pos = kRecordStart; pos <= end && !b.broken();) {
    const int len = b.W(pos);
    if (len < 2 || static_cast<std::int64_t>(pos) + len - 1 > end) {
      b.Break();
      break;
    }
    const std::uint32_t word = static_cast<std::uint32_t>(b.W(pos + 1));
    if (word != 0 && to != pos) {
      const int key = KeyOf(static_cast<int>((word >> 28) & 3) + 1, static_cast<int>(word & 0x0FFFFFFF));
      VXANNC(b.handle(), pos, 1, 1);
      for (int done = 0; done < len; done += kMovePiece) {
        for (int j = done; j < std::min(len, done + kMovePiece); ++j) b.W(to + j) = b.W(pos + j);
      }
      b.Insert(key, to);
      VXANNC(b.handle(), to, 2, 2);
    }
    if (word != 0) to += len;
    pos += len;
  }
  b.W(2) = to - 1;
  b.W(5) = 0;
  k.record1 = switches[0];
  k.record2 = switches[1];
  k.send_on = switches[2];
}

void BeginStoring(int n) {
  Kernel& k = K();
  ControlPacket& c = Control();
  int buffer = 0, position = 0;
  const int key = KeyOf(k.cur_slot, n);
  std::vector<int> chain;
  if (!Chain(chain)) return;
  for (int h : chain) {
    Buffer b(h);
    if (Broken(b)) return;
    if (b.Find(key) != 0) {
      buffer = h;
      break;
    }
    if (Broken(b)) return;
  }
  if (buffer != 0) {
    VXERR(102, n);
    VXBUFD(3, n);
  }
  if (k.buf_cur == 0) return;
  int best = 0, best_room = -1;
  for (int h : chain) {
    Buffer b(h);
    if (Broken(b)) return;
    if (b.W(5) > b.Room()) Compact(b);
    if (Broken(b)) return;
    if (b.Room() > best_room) best = h, best_room = b.Room();
  }
  if (best == 0 || best_room < 10) {
    k.storing = 0;
    std::fill(c.w + 1, c.w + 7, 0);
    VXERR(13, n);
    return;
  }
  Buffer b(best);
  position = b.End() + 1;
  b.W(position) = 2;
  b.W(position + 1) = static_cast<std::int32_t>(kPictureBit | static_cast<std::uint32_t>(key));
  if (!b.Insert(key, position)) {
    if (Broken(b)) return;
    std::fill(c.w + 1, c.w + 7, 0);
    VXERR(13, n);
    return;
  }
  b.W(2) = position + 1;  // the header counts at once: an unfinished record stays whole
  const int room = std::max(b.Room() + 2, 2);
  if (Broken(b)) return;
  k.storing = position;
  k.storing_buf = best;
  k.storing_room = room;
  c.w[1] = best;
  c.w[2] = room;
  c.w[3] = 2;
  c.w[4] = 2;
  c.w[5] = best;
  c.w[6] = position;
  const int d = SlotWord(1);
  if (d == 4) {
    k.record1 = 1;
    k.send_on = 0;
  }
  if (d == 2 && k.background >= 0) k.record2 = 1;
}

void EndStoring() {
  Kernel& k = K();
  if (k.storing == 0) return;
  Buffer b(k.storing_buf);
  if (!Broken(b)) {
    const int len = std::clamp(Control().w[1], 2, k.storing_room);
    b.W(k.storing) = len;
    b.W(2) = k.storing + len - 1;
    Broken(b);
  }
  k.send_on = 1;
  k.storing = 0;
  k.storing_buf = 0;
  k.record1 = 0;
  k.record2 = 0;
}

void DeletePicture(int n) {
  int buffer = 0, position = 0;
  VXFIND(n, buffer, position);
  if (position == 0) return;
  Buffer b(buffer);
  VXANNC(buffer, position, 0, 0);
  VXORD1(9, n);
  FreeRecord(b, position, KeyOf(K().cur_slot, n));
  Broken(b);
  VXANNC(buffer, position, -1, 0);
}

void DeleteSlot(int slot) {
  std::vector<int> chain;
  if (!Chain(chain)) return;
  const int low = KeyOf(slot, 0), high = KeyOf(slot, 0) + (1 << 28);
  for (int h : chain) {
    Buffer b(h);
    if (Broken(b)) return;
    std::vector<std::pair<int, int>> leaves;
    b.Leaves(leaves);
    for (const auto& [key, pos] : leaves) {
      if (key >= low && key < high) FreeRecord(b, pos, key);
    }
    if (Broken(b)) return;
  }
}

}  // namespace

void SetRecorder(Recorder recorder) { St().recorder = recorder; }

void VXRECD(int kind) {
  if (St().recorder) {
    St().recorder(kind);
  } else {
    G1DRV(kind);
  }
}

void PlainRecorder(int kind) {
  RecorderState& r = St().plain;
  OrderPacket& o = Order();
  ControlPacket& c = Control();
  if (kind == kCallOrder) {
    if (r.buffer == 0) return;
    int n = 0;
    std::int32_t* w = StoreWords(r.buffer, n);
    const int count = std::clamp(o.w[kOrderCount], 0, kOrderWords - 2);
    if (!w || r.used + count + 1 > r.length || static_cast<std::int64_t>(r.start) + r.used + count > n) {
      o.w[kOrderStatus] = 1;
      return;
    }
    for (int i = 0; i <= count; ++i) w[r.start - 1 + r.used + i] = o.w[kOrderCount + i];
    r.used += count + 1;
    return;
  }
  if (kind == kCallControl) {
    switch (c.w[0] % 256) {
      case kCtlNewPicture: {
        int n = 0;
        r = RecorderState{};
        if (StoreWords(c.w[5], n) && c.w[6] >= 1 && c.w[2] >= 2 &&
            static_cast<std::int64_t>(c.w[6]) + c.w[2] - 1 <= n) {
          r.buffer = c.w[5];
          r.start = c.w[6];
          r.length = c.w[2];
          r.used = std::clamp(c.w[3], 0, c.w[2]);
        }
        break;
      }
      case kCtlAnnounce:
        r.selected_buffer = c.w[3];
        r.selected_position = c.w[4];
        break;
      case kCtlEndPicture: c.w[1] = r.buffer != 0 ? r.used : 0; break;
      default: break;
    }
    return;
  }
  if (kind == 5) {
    for (int i = 0; i < 10; ++i) o.w[kHitList + i] = 0;
    for (int i = 0; i < 9; ++i) o.w[kHitDescription + i] = 0;
  }
}

void VXBUFD(int operation, int argument) {
  switch (operation) {
    case 1: BeginStoring(argument); break;
    case 2: EndStoring(); break;
    case 3: DeletePicture(argument); break;
    case 4: DeleteSlot(argument); break;
    case 5: VXRECD(argument); break;
    case 6: VXERR(13, K().picture); break;
    default: break;
  }
}

bool PictureChain(std::vector<int>& out) { return Chain(out); }

bool StoredPictures(int handle, std::vector<std::pair<int, int>>& out) {
  out.clear();
  Buffer b(handle);
  if (Broken(b)) return false;
  b.Leaves(out);
  return !Broken(b);
}

void VXBFND(int handle, int& previous, int& found) {
  previous = 0;
  found = 0;
  std::vector<int> chain;
  if (!Chain(chain)) return;
  for (size_t i = 0; i < chain.size(); ++i) {
    if (chain[i] == handle) {
      found = 1;
      return;
    }
    previous = chain[i];
  }
}

void VXDINI(std::int32_t* buffer, int n) {
  // The control words at N-4: header, free list, allocation top.
  std::int32_t* store = buffer + (n - 5);
  store[1] = 0;
  store[2] = 0;
  const int h = -kHeaderWords + 1;
  const int b = h - kNode;
  if (static_cast<std::int64_t>(n) - 5 + b < kRecordStart) return;
  store[2] = -(kHeaderWords + kNode);
  store[0] = h;
  auto node = [&](int idx, int j) -> std::int32_t& { return store[idx + j - 2]; };
  for (int j = 1; j <= kHeaderWords; ++j) node(h, j) = 0;
  node(h, 1) = node(h, 2) = b;
  node(h, 4) = node(h, 5) = 1;
  node(h, 6) = b;
  for (int j = 1; j <= kNode; ++j) node(b, j) = 0;
  node(b, 1) = node(b, 2) = h;
  node(b, 3) = 1;
  node(b, 4) = 0;
}

void VXFIND(int n, int& buffer, int& position) {
  Kernel& k = K();
  buffer = 0;
  position = 0;
  n = VXRNGE(n, 1, kMaxPicture);
  std::vector<int> chain;
  if (!Chain(chain)) return;
  const int key = KeyOf(std::max(k.cur_slot, 1), n);
  for (int h : chain) {
    Buffer b(h);
    if (Broken(b)) return;
    const int pos = b.Find(key);
    if (Broken(b)) return;
    if (pos != 0) {
      buffer = h;
      position = pos;
      return;
    }
  }
  VXERR(92, n);
}

void VXANNC(int buffer, int position, int mark, int flags) {
  Kernel& k = K();
  if (flags & 1) {
    Buffer b(buffer);
    const std::uint32_t word = static_cast<std::uint32_t>(b.W(position + 1));
    if (Broken(b)) return;
    k.announce_prev = k.cur_type;
    SelectSlot(static_cast<int>((word >> 28) & 3) + 1);
  }
  if (mark >= 0) {
    SaveSwitches();
    const int d = SlotWord(1);
    if (d == 4) {
      k.record1 = 1;
      k.send_on = 0;
    }
    if (d == 2 && k.background >= 0) k.record2 = 1;
    ControlPacket& c = Control();
    c.w[1] = buffer;
    c.w[2] = mark;
    c.w[3] = buffer;
    c.w[4] = position;
    if (k.cur_slot > 0) VXCTRL(4, kCtlAnnounce);
  } else {
    RestoreSwitches();
  }
  if (flags & 2) VXSELD(k.announce_prev < 0 ? -1 : k.announce_prev);
}

bool CheckDirectories(std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  std::vector<int> chain;
  int h = K().buf_head;
  while (h != 0) {
    int n = 0;
    std::int32_t* w = StoreWords(h, n);
    if (!w || std::find(chain.begin(), chain.end(), h) != chain.end()) return fail("broken chain");
    chain.push_back(h);
    h = w[0];
  }
  for (int handle : chain) {
    Buffer b(handle);
    if (b.broken()) return fail("guard word");
    if (b.W(b.size() - 1) != handle) return fail("own handle");
    const int end = b.End();
    if (end < kRecordStart - 1 || end > b.Limit()) return fail("record area end");
    if (b.N(b.Header(), 4) != 1 || b.N(b.Header(), 5) != 1) return fail("header widths");
    // Every node reached from the root, in key order, levels falling by one.
    std::vector<std::pair<int, int>> inorder;
    std::vector<int> leaves;
    std::string problem;
    auto walk = [&](auto&& self, int node, int level, int low) -> void {
      if (!problem.empty()) return;
      if (!b.ValidNode(node)) return void(problem = "node outside the directory");
      if (b.N(node, 3) != level) return void(problem = "level");
      const int c = b.N(node, 4);
      if (c < 0 || c > kKeys - 1) return void(problem = "key count");
      if (c == 0 && (level != 1 || node != b.Root())) return void(problem = "empty node");
      for (int j = 1; j <= c; ++j) {
        if (j > 1 && b.Key(node, j) <= b.Key(node, j - 1)) return void(problem = "key order");
        if (b.Key(node, j) < low) return void(problem = "key below its separator");
      }
      if (level == 1) {
        leaves.push_back(node);
        for (int j = 1; j <= c; ++j) inorder.emplace_back(b.Key(node, j), b.Val(node, j));
        return;
      }
      for (int j = 1; j <= c; ++j) {
        const size_t before = inorder.size();
        self(self, b.Val(node, j), level - 1, b.Key(node, j));
        if (!problem.empty()) return;
        if (inorder.size() == before) return void(problem = "empty child");
      }
    };
    const int root = b.Root();
    if (!b.ValidNode(root)) return fail("root");
    walk(walk, root, b.N(root, 3), INT_MIN);
    if (!problem.empty()) return fail(problem);
    for (size_t i = 1; i < inorder.size(); ++i) {
      if (inorder[i].first <= inorder[i - 1].first) return fail("keys across nodes");
    }
    // The leaf chain from the header holds the same leaves in order.
    std::vector<std::pair<int, int>> chained;
    b.Leaves(chained);
    if (b.broken() || chained != inorder) return fail("leaf chain");
    if (b.N(b.Header(), 2) != leaves.back()) return fail("last leaf");
    // Free nodes inside the directory, no cycle.
    int free = b.S(2), guard = 0;
    while (free != 0) {
      if (!b.ValidNode(free) || ++guard > b.size() / kNode) return fail("free list");
      free = b.N(free, 1);
    }
    // Records: each live one has its key, each key its live record.
    size_t live = 0;
    for (int pos = kRecordStart; pos <= end;) {
      const int len = b.W(pos);
      if (len < 2 || static_cast<std::int64_t>(pos) + len - 1 > end) return fail("record length");
      const std::uint32_t word = static_cast<std::uint32_t>(b.W(pos + 1));
      if (word != 0) {
        if (!(word & kPictureBit)) return fail("record key word");
        const int key = static_cast<int>(word & 0x3FFFFFFF & ~kPictureBit);
        const auto it = std::find(inorder.begin(), inorder.end(), std::make_pair(key, pos));
        if (it == inorder.end()) return fail("record without its key");
        ++live;
      }
      pos += len;
    }
    if (live != inorder.size()) return fail("key without its record");
  }
  return true;
}

}  // namespace gk

using namespace gk;

void NITBUF(int* p, int n) {
  if (!VXENTR(6, 3)) return;
  Kernel& k = K();
  k.buf_kind = 1;
  int previous = 0, found = 0;
  const int known = StoreOf(p);
  if (known != 0) VXBFND(known, previous, found);
  if (found) {
    VXERR(22, 0);
    return;
  }
  n = CheckArg(2, n, kMinBuffer, INT_MAX);
  if (n < kMinBuffer) return;
  const int h = RegisterStore(p, n);
  p[0] = k.buf_head;
  p[1] = kRecordStart - 1;
  p[2] = n;
  p[4] = 0;
  VXDINI(p, n);
  p[n - 2] = h;
  p[n - 1] = kGuard;
  const int limit = n + p[n - 3] - 13;
  p[3] = p[8] = limit;
  p[5] = p[6] = p[7] = 0;
  k.buf_head = h;
  k.buf_cur = h;
  k.buf_mode = 1;
  SetListHead(h);
}

void RLSBUF(int* p) {
  if (!VXENTR(7, 3)) return;
  Kernel& k = K();
  const int h = StoreOf(p);
  int previous = 0, found = 0;
  if (h != 0) VXBFND(h, previous, found);
  if (!found) {
    VXERR(22, 0);
    return;
  }
  int n = 0;
  std::int32_t* w = StoreWords(h, n);
  if (previous == 0) {
    k.buf_head = w[0];
    SetListHead(k.buf_head);
  } else {
    int pn = 0;
    StoreWords(previous, pn)[0] = w[0];
  }
  // The devices forget the pictures of the buffer.
  Buffer b(h);
  const int end = b.End();
  for (int pos = kRecordStart; pos <= end && !b.broken();) {
    const int len = b.W(pos);
    if (len < 2) break;
    const std::uint32_t word = static_cast<std::uint32_t>(b.W(pos + 1));
    const int slot = static_cast<int>((word >> 28) & 3) + 1;
    if ((word & kPictureBit) && k.slots[slot - 1].position != 0) {
      VXANNC(h, pos, 0, 1);
      VXORD1(9, static_cast<int>(word & 0x0FFFFFFF));
      VXANNC(h, pos, -1, 2);
    }
    pos += len;
  }
  if (k.buf_cur == h) {
    k.buf_cur = 0;
    k.buf_mode = 0;
  }
  ForgetStore(h);
}

void RETAIN(int on) {
  if (!VXENTR(166, 3)) return;
  K().retain = CheckArg(1, on, 0, 1);
}

void LPSPIC(int n, int on) {
  if (!VXENTR(66, 1)) return;
  Kernel& k = K();
  n = CheckArg(1, n, 1, kMaxPicture);
  on = CheckArg(2, on, 0, 1);
  const int d = SlotWord(1);
  bool announced = false;
  int buffer = 0, position = 0;
  if (!(d == 2 && k.background < 0)) {
    if (n == k.picture && k.storing != 0) {
      buffer = k.storing_buf;
      position = k.storing;
    } else {
      VXFIND(n, buffer, position);
      if (position == 0) return;
    }
    Buffer b(buffer);
    std::uint32_t word = static_cast<std::uint32_t>(b.W(position + 1));
    word = on ? word | kPickBit : word & ~kPickBit;
    b.W(position + 1) = static_cast<std::int32_t>(word);
    if (Broken(b)) return;
    VXANNC(buffer, position, 0, 0);
    announced = true;
  }
  OrderPacket& o = Order();
  o.w[kOrderData] = on * 512 + 2;
  o.w[kOrderWord] = OrderWord(14, n, 0);
  o.w[kOrderCount] = 2;
  VXSEND();
  if (announced) VXANNC(buffer, position, -1, 0);
  if (d == 2) {
    ControlPacket& c = Control();
    c.w[1] = 0;
    VXCTRL(1, kCtlStatus);
    if (c.w[1] != 0) VXERR(c.w[1], n);
  }
}
