// Key trees: the record addresses of a table in key order, kept in blocks of
// LBLCK slots that are records of the field's key table; key search, and
// sorting switched off and on.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/system/assert.h"

using namespace db;

namespace {

struct Tree {
  int idfld;
  int kt;        // key table
  int B;         // slots per block
  int off;       // key offset in the record, words
  int nw;        // key words
  bool reverse;  // the reverse tree (compared from the last word)
  int& root() const { return RCA(kt, reverse ? kIATB2 : kIATBL); }
  int levels() const { return RCA(kt, kNLEVL); }
};

int KeyWords(int idfld) {
  const int kind = FLD(idfld, kKDFLD);
  if (kind == JIKEY || kind == JAKEY) return 1;
  if (kind == JCKEY) return (FLD(idfld, kLSFLD) + 3) / 4;
  return FLD(idfld, kLAFLD);
}

bool TwoTrees(int kind) { return kind == JIAK2 || kind == JAAK2; }

Tree MakeTree(int idfld, bool reverse) {
  return Tree{idfld, FLD(idfld, kIKTAB), FLD(idfld, kLBLCK), FLD(idfld, kIOFLD), KeyWords(idfld), reverse};
}

std::int64_t Pow(int b, int e) {
  std::int64_t r = 1;
  for (int i = 0; i < e; ++i) {
    r *= b;
    if (r > (std::int64_t{1} << 40)) return r;
  }
  return r;
}

int At(int a) {
  int x = a;
  return DSIADR(x);
}

// Block word of the slot of position pos; HEAD receives the leaf's head.
int SlotWord(const Tree& t, int pos, int* head = nullptr, int* index = nullptr) {
  int block = t.root();
  std::int64_t r = pos;
  for (int l = t.levels() - 1; l >= 1; --l) {
    const std::int64_t span = Pow(t.B, l);
    const std::int64_t j = (r - 1) / span;
    r -= j * span;
    const int hb = At(block);
    if (W(hb + 4) < t.B + 6 || j < 0 || j >= t.B) Err(-3, "DSIKBL", {block, W(hb + 4)});
    block = W(hb + 5 + static_cast<int>(j));
    if (block <= 0) Err(-2, "DSIKBL");
  }
  int a = block;
  const int b = DSIADR(a);
  // A leaf too short for its slots belongs to a damaged file.
  if (W(b + 4) < t.B + 6 || r < 1 || r > t.B) Err(-3, "DSIKBL", {block, W(b + 4)});
  if (head) *head = b;
  if (index) *index = static_cast<int>(r);
  return b + 5 + static_cast<int>(r - 1);
}

int GetEntry(const Tree& t, int pos) { return W(SlotWord(t, pos)); }

void SetEntry(const Tree& t, int pos, int value) {
  int head = 0;
  const int w = SlotWord(t, pos, &head);
  W(w) = value;
  // Marked at once: another translation could replace the page first.
  const int p = (head - 1) / kPage;
  CDPAG(p) = -1;
  Touch(p);
}

// Compares KEY with the key of record a: <0, 0, >0.
int CompareKey(const Tree& t, const std::int32_t* key, int a) {
  const int b = At(a) + t.off;
  if (!t.reverse) {
    for (int i = 0; i < t.nw; ++i) {
      const std::int32_t x = key[i], y = W(b + i);
      if (x != y) return x < y ? -1 : 1;
    }
  } else {
    for (int i = t.nw - 1; i >= 0; --i) {
      const std::int32_t x = key[i], y = W(b + i);
      if (x != y) return x < y ? -1 : 1;
    }
  }
  return 0;
}

// Binary search of DSIFND.
void Find(int mode, const Tree& t, int n, const std::int32_t* key, int& iarec, int& ipos) {
  const int given = iarec;
  if (n < 1) {
    iarec = -1;
    ipos = mode == 3 ? 0 : 1;
    return;
  }
  if ((RCA(t.kt, kISKEY) & (t.reverse ? 2 : 1)) == 0) Err(-2, "DSIFND");
  // The leaf in use is located again only when the position leaves it; it
  // is not held, so that a block of a few pages still serves the search.
  int leaf = -1, leaf_lo = 1, leaf_hi = 0;
  auto entry = [&](int pos) {
    if (pos < leaf_lo || pos > leaf_hi) {
      int head = 0, r = 0;
      SlotWord(t, pos, &head, &r);
      leaf = W(head);
      leaf_lo = pos - r + 1;
      leaf_hi = leaf_lo + t.B - 1;
    }
    return W(At(leaf) + 5 + (pos - leaf_lo));
  };
  auto walk_back = [&](int from) {
    for (int p = from; p >= 1; --p) {
      const int a = entry(p);
      if (CompareKey(t, key, a) != 0) break;
      if (a == given) {
        ipos = p;
        iarec = a;
        return;
      }
    }
    ipos = 0;
    iarec = -1;
  };
  if (mode == 1) {
    const int a = entry(1);
    const int c = CompareKey(t, key, a);
    if (c < 0) {
      iarec = -1;
      ipos = 1;
      return;
    }
    if (c == 0) {
      iarec = a;
      ipos = 1;
      return;
    }
  } else {
    const int a = entry(n);
    const int c = CompareKey(t, key, a);
    if (c > 0) {
      iarec = -1;
      ipos = mode == 2 ? n + 1 : 0;
      return;
    }
    if (c == 0) {
      if (mode == 2) {
        iarec = a;
        ipos = n;
        return;
      }
      if (a == given) {
        ipos = n;
        iarec = a;
        return;
      }
      walk_back(n);
      return;
    }
  }
  int lo = 0, hi = n + 1, seen = -1;
  while (hi > lo + 1) {
    const int mid = lo + (hi - lo) / 2;
    const int a = entry(mid);
    const int c = CompareKey(t, key, a);
    if (c < 0) {
      hi = mid;
    } else if (c > 0) {
      lo = mid;
    } else {
      seen = a;
      if (mode == 1) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  }
  if (mode == 1) {
    ipos = hi;
    iarec = seen;
  } else if (mode == 2) {
    if (seen != -1) {
      ipos = lo;
      iarec = seen;
    } else {
      ipos = lo + 1;
      iarec = -1;
    }
  } else {
    if (seen == -1) {
      ipos = 0;
      iarec = -1;
    } else if (seen == given) {
      ipos = lo;
      iarec = seen;
    } else {
      walk_back(lo);
    }
  }
}

// Moves the entry at P1 to P2; the entries between shift one place toward
// P1, a leaf at a time, each leaf passing its boundary entry on.
void Move(const Tree& t, int p1, int p2) {
  if (p1 == p2) return;
  const int e = GetEntry(t, p1);
  auto dirty = [](int head) {
    const int p = (head - 1) / kPage;
    CDPAG(p) = -1;
    Touch(p);
  };
  int p = p1;
  if (p1 < p2) {
    while (p < p2) {
      int head = 0, r = 0;
      const int w = SlotWord(t, p, &head, &r);
      const int q = std::min(p2, p + (t.B - r));  // last position of this leaf in the range
      if (q > p) {
        std::memmove(&W(w), &W(w + 1), static_cast<std::size_t>(q - p) * 4);
        dirty(head);
      }
      if (q < p2) SetEntry(t, q, GetEntry(t, q + 1));
      p = q + 1;
    }
  } else {
    while (p > p2) {
      int head = 0, r = 0;
      const int w = SlotWord(t, p, &head, &r);
      const int q = std::max(p2, p - (r - 1));  // first position of this leaf in the range
      if (q < p) {
        std::memmove(&W(w - (p - q) + 1), &W(w - (p - q)), static_cast<std::size_t>(p - q) * 4);
        dirty(head);
      }
      if (q > p2) SetEntry(t, q, GetEntry(t, q - 1));
      p = q - 1;
    }
  }
  SetEntry(t, p2, e);
}

// A new block of the key table: B slots holding -1. An area that came out
// longer keeps its words behind the slots as they were.
int NewBlock(const Tree& t, int& ierr) {
  int len = t.B + 6, idx = 0, a = -1;
  DSIDAL(len, idx, a, ierr);
  if (ierr != 0) return -1;
  DSIRLK(t.kt, len, idx, a);
  const int b = At(a);
  for (int j = 0; j < t.B; ++j) W(b + 5 + j) = -1;
  MarkModified(a);
  return a;
}

void FreeBlock(const Tree& t, int a) {
  DSIRCD(t.kt, At(a), a);
  DSIDLB(0, a);
}

// Only the B slots count: the words behind them hold anything.
bool AllFree(const Tree& t, int a) {
  const int b = At(a);
  for (int j = 0; j < t.B; ++j) {
    if (W(b + 5 + j) != -1) return false;
  }
  return true;
}

// Empties position n (the last) of a tree: the leaf and the blocks above it
// that hold nothing else are freed; with shrink the root's first child
// becomes the root.
void EmptyLast(const Tree& t, int n, bool lastleaf, bool shrink) {
  const int L = t.levels();
  std::vector<std::pair<int, int>> path;  // block, slot index within it
  int block = t.root();
  std::int64_t r = n;
  for (int l = L - 1; l >= 0; --l) {
    const std::int64_t span = Pow(t.B, l);
    const std::int64_t j = (r - 1) / span;
    r -= j * span;
    path.emplace_back(block, static_cast<int>(j));
    if (l > 0) block = W(At(block) + 5 + static_cast<int>(j));
  }
  const auto [leaf, slot] = path.back();
  W(At(leaf) + 5 + slot) = -1;
  MarkModified(leaf);
  if (lastleaf) {
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i) {
      const int blk = path[static_cast<std::size_t>(i)].first;
      if (!AllFree(t, blk)) break;
      FreeBlock(t, blk);
      if (i == 0) {
        t.root() = -1;
      } else {
        const auto [parent, ps] = path[static_cast<std::size_t>(i - 1)];
        W(At(parent) + 5 + ps) = -1;
        MarkModified(parent);
      }
    }
  }
  if (shrink && t.root() != -1) {
    const int old = t.root();
    const int first = W(At(old) + 5);
    if (L > 1 || n == 1) {
      t.root() = first;
      FreeBlock(t, old);
    }
  }
}

// A tree of N positions loses a level when position N goes: the last one,
// or when the rest fits the level below (never below one level while
// positions remain).
bool Shrinks(int n, int b, int levels) { return n == 1 || (levels >= 2 && n - 1 <= Pow(b, levels - 1)); }

// The rule of a tree's levels: none for no positions, else the fewest (one
// at least) whose blocks of B slots hold the N positions. Appends and
// removals keep it (a damaged file may break it before).
bool LevelsFit(int n, int b, int levels) {
  if (n == 0) return levels == 0;
  return levels >= 1 && n <= Pow(b, levels) && (levels == 1 || n > Pow(b, levels - 1));
}

std::vector<Tree> TreesOf(int idfld) {
  std::vector<Tree> v{MakeTree(idfld, false)};
  if (TwoTrees(FLD(idfld, kKDFLD))) v.push_back(MakeTree(idfld, true));
  return v;
}

// Appends record a at position n of every tree of one field; false with
// ierr set when a block cannot be had (then nothing of this field changed).
bool AppendField(int idfld, int n, int a, int& ierr) {
  const int kt = FLD(idfld, kIKTAB);
  const int B = FLD(idfld, kLBLCK);
  const int L = RCA(kt, kNLEVL);
  const bool grow = L == 0 || n > Pow(B, L);
  const bool newleaf = n % B == 1;
  const std::vector<Tree> trees = TreesOf(idfld);
  // Blocks a tree needs: a new root when it grows, then one per level on the
  // path to position n whose slot is empty.
  std::vector<int> fresh;
  const int levels = grow ? L + 1 : L;
  auto release = [&]() {
    for (int blk : fresh) FreeBlock(trees[0], blk);
  };
  if (newleaf) {
    const int per_tree = grow ? levels : 0;
    for (std::size_t ti = 0; ti < trees.size(); ++ti) {
      int need = per_tree;
      if (!grow) {
        // Path slots that are empty: the levels below the deepest existing block.
        need = 0;
        int block = trees[ti].root();
        std::int64_t r = n;
        for (int l = L - 1; l >= 1; --l) {
          const std::int64_t span = Pow(B, l);
          const std::int64_t j = (r - 1) / span;
          r -= j * span;
          const int child = W(At(block) + 5 + static_cast<int>(j));
          if (child == -1) {
            need = l;
            break;
          }
          block = child;
        }
      }
      for (int i = 0; i < need; ++i) {
        const int blk = NewBlock(trees[ti], ierr);
        if (blk < 0) {
          release();
          return false;
        }
        fresh.push_back(blk);
      }
    }
  }
  VERGOL_ASSERT(!LevelsFit(n - 1, B, L) || LevelsFit(n, B, levels));
  if (grow) RCA(kt, kNLEVL) = levels;
  std::size_t next = 0;
  for (const Tree& t : trees) {
    if (newleaf) {
      if (grow) {
        const int nr = fresh[next++];
        W(At(nr) + 5) = t.root();
        MarkModified(nr);
        t.root() = nr;
      }
      int block = t.root();
      std::int64_t r = n;
      for (int l = levels - 1; l >= 1; --l) {
        const std::int64_t span = Pow(B, l);
        const std::int64_t j = (r - 1) / span;
        r -= j * span;
        int child = W(At(block) + 5 + static_cast<int>(j));
        if (child == -1) {
          child = fresh[next++];
          W(At(block) + 5 + static_cast<int>(j)) = child;
          MarkModified(block);
        }
        block = child;
      }
    }
    SetEntry(t, n, a);
  }
  return true;
}

void CheckKeyField(const char* routine, int idtab, int idfld) {
  if (Cur() < 1) Err(-71, routine);
  if (idtab < 1 || idtab > DCT(kMXTAB) || TAB(idtab, kICODE) == 0) Err(-36, routine, {idtab, DCT(kMXTAB)});
  if (idfld < 1 || idfld > DCT(kMXFLD)) Err(-41, routine, {idfld, DCT(kMXFLD)});
  if (!IsKeyKind(FLD(idfld, kKDFLD))) Err(-92, routine, {idfld});
  if (FLD(idfld, kIDTBF) != idtab) Err(-84, routine, {idfld, idtab});
}

}  // namespace

namespace db {

void DSIKYA(int nokey, int idtab, int n, int iarec, int& ierr) {
  ierr = 0;
  std::vector<int> done;
  int count = 0;
  auto undo = [&]() {
    for (int f : done) {
      const int kt = FLD(f, kIKTAB), B = FLD(f, kLBLCK), L = RCA(kt, kNLEVL);
      const bool lastleaf = n % B == 1;
      const bool shrink = Shrinks(n, B, L);
      for (const Tree& t : TreesOf(f)) EmptyLast(t, n, lastleaf, shrink);
      VERGOL_ASSERT(!LevelsFit(n, B, L) || LevelsFit(n - 1, B, shrink ? L - 1 : L));
      if (shrink) RCA(kt, kNLEVL) = L - 1;
    }
  };
  for (int f = TAB(idtab, kIFKEY); f > 0 && count < nokey; f = FLD(f, kINFLD)) {
    const int kind = FLD(f, kKDFLD);
    if (!IsKeyKind(kind)) continue;
    ++count;
    // The initial key sorts after all others.
    const int nw = KeyWords(f);
    std::vector<std::int32_t> key(static_cast<std::size_t>(nw));
    if (kind == JIKEY || kind == JAKEY) {
      int k = 1;
      if (n > 1) {
        const Tree t = MakeTree(f, false);
        const int prev = GetEntry(t, n - 1);
        const int last = W(At(prev) + t.off);
        if (last == JMXINT) {
          InfoMessage({"Failed to CREATE a RECORD", "The next integer KEY would exceed 2147483647",
                       "IDTAB = " + std::to_string(idtab) + " and IDFLD = " + std::to_string(f)});
          ierr = -9;
          undo();
          return;
        }
        k = last + 1;
      }
      key[0] = k;
    } else if (kind == JCKEY) {
      std::fill(key.begin(), key.end(), 0x7E7E7E7E);
    } else {
      std::fill(key.begin(), key.end(), JMXINT);
    }
    if (!AppendField(f, n, iarec, ierr)) {
      undo();
      return;
    }
    done.push_back(f);
    const int b = At(iarec) + FLD(f, kIOFLD);
    std::copy(key.begin(), key.end(), &W(b));
    MarkModified(iarec);
  }
}

void DSIKYD(int idel, int nokey, int idtab, int n, int iarec) {
  int count = 0;
  for (int f = TAB(idtab, kIFKEY); f > 0 && count < nokey; f = FLD(f, kINFLD)) {
    const int kind = FLD(f, kKDFLD);
    if (!IsKeyKind(kind)) continue;
    ++count;
    const int kt = FLD(f, kIKTAB), B = FLD(f, kLBLCK), L = RCA(kt, kNLEVL);
    if (RCA(kt, kISKEY) != (TwoTrees(kind) ? 3 : 1)) Err(-98, "DSIKYD", {f});
    const bool lastleaf = n % B == 1;
    const bool shrink = Shrinks(n, B, L);
    for (const Tree& t : TreesOf(f)) {
      if (idel == 1) {
        std::vector<std::int32_t> key(static_cast<std::size_t>(t.nw));
        const int b = At(iarec) + t.off;
        std::copy(&W(b), &W(b) + t.nw, key.begin());
        int a = iarec, p = 0;
        Find(3, t, n, key.data(), a, p);
        if (p < 1) Err(-2, "DSIKYD");
        if (p < n) Move(t, p, n);
      }
      EmptyLast(t, n, lastleaf, shrink);
    }
    VERGOL_ASSERT(!LevelsFit(n, B, L) || LevelsFit(n - 1, B, shrink ? L - 1 : L));
    if (shrink) RCA(kt, kNLEVL) = L - 1;
  }
}

void DSIKYX(int idtab, int iarec, int iword, int idfld, int nw, const std::int32_t* newkey) {
  const int n = RCA(idtab, kNOREC);
  std::vector<std::int32_t> old(&W(iword), &W(iword) + nw);
  std::vector<std::int32_t> nk(newkey, newkey + nw);
  const int kt = FLD(idfld, kIKTAB);
  for (const Tree& t : TreesOf(idfld)) {
    if ((RCA(kt, kISKEY) & (t.reverse ? 2 : 1)) == 0) continue;
    int a = iarec, pold = 0;
    Find(3, t, n, old.data(), a, pold);
    if (pold < 1) Err(-2, "DSIKYX");
    const int np = pold == n ? n - 1 : n;
    int b = -1, pnew = 0;
    Find(2, t, np, nk.data(), b, pnew);
    if (b != -1) ++pnew;
    if (pnew > pold) --pnew;
    if (pnew != pold) Move(t, pold, pnew);
  }
}

}  // namespace db

void DSICKY(int idtab, int idfld, int ktype, int isort, int lkey, int& ierr) {
  ierr = 0;
  DSICTB(1, idtab, ierr);
  DSICFL(1, idfld, ierr);
  if (FLD(idfld, kIDTBF) != idtab) Err(-84, "DSICKY", {idfld, idtab});
  const int kind = FLD(idfld, kKDFLD);
  switch (ktype) {
    case 0:
      if (!IsKeyKind(kind)) Err(-92, "DSICKY", {idfld});
      break;
    case 1:
      if (kind != JIKEY && kind != JAKEY) Err(-93, "DSICKY", {idfld});
      break;
    case 2:
      if (kind != JCKEY) Err(-94, "DSICKY", {idfld});
      if (lkey < FLD(idfld, kLSFLD)) Err(-96, "DSICKY", {lkey, FLD(idfld, kLSFLD), idtab, idfld});
      break;
    case 3:
      if (kind != JIAKY && kind != JIAK2 && kind != JAAKY && kind != JAAK2) Err(-95, "DSICKY", {idfld});
      if (lkey < FLD(idfld, kLAFLD)) Err(-97, "DSICKY", {lkey, FLD(idfld, kLAFLD), idtab, idfld});
      break;
    default: Err(-2, "DSICKY");
  }
  if (isort != 0 && RCA(FLD(idfld, kIKTAB), kISKEY) < 1) Err(-98, "DSICKY", {idfld});
}

void DSFCKY(int idtab, int idfld, std::string_view ckey, int& ipos, int& iarec) {
  int ierr = 0;
  if (Level() == 5) DSICKY(idtab, idfld, 2, 1, static_cast<int>(ckey.size()), ierr);
  CheckKeyField("DSFCKY", idtab, idfld);
  if (FLD(idfld, kKDFLD) != JCKEY) Err(-94, "DSFCKY", {idfld});
  const int nw = KeyWords(idfld);
  std::int32_t key[JMXCKY / 4];
  PackText(ckey.substr(0, std::min<std::size_t>(ckey.size(), static_cast<std::size_t>(4 * nw))), nw, key);
  iarec = -1;
  Find(1, MakeTree(idfld, false), RCA(idtab, kNOREC), key, iarec, ipos);
}

void DSFIKY(int idtab, int idfld, int ikey, int& ipos, int& iarec) {
  int ierr = 0;
  if (Level() == 5) DSICKY(idtab, idfld, 1, 1, 1, ierr);
  CheckKeyField("DSFIKY", idtab, idfld);
  if (KeyWords(idfld) != 1) Err(-93, "DSFIKY", {idfld});
  std::int32_t key = ikey;
  iarec = -1;
  Find(1, MakeTree(idfld, false), RCA(idtab, kNOREC), &key, iarec, ipos);
}

void DSKIA1(int idtab, int idfld, int jdirct, const int* ikeys, int nkey, int& ipos, int& iarec) {
  int ierr = 0;
  if (Level() == 5) DSICKY(idtab, idfld, 3, 1, nkey, ierr);
  CheckKeyField("DSKIA1", idtab, idfld);
  const int kind = FLD(idfld, kKDFLD);
  if (kind != JIAKY && kind != JIAK2 && kind != JAAKY && kind != JAAK2) Err(-95, "DSKIA1", {idfld});
  if (nkey < FLD(idfld, kLAFLD)) Err(-97, "DSKIA1", {nkey, FLD(idfld, kLAFLD), idtab, idfld});
  if (TwoTrees(kind) ? (jdirct != JFORWD && jdirct != JREVER) : jdirct != JNONE) Err(-90, "DSKIA1", {jdirct});
  iarec = -1;
  Find(1, MakeTree(idfld, jdirct == JREVER), RCA(idtab, kNOREC), reinterpret_cast<const std::int32_t*>(ikeys), iarec,
       ipos);
}

int DSFKEY(std::string_view name, int kind, const int* ikey, std::string_view ckey, int& ierr) {
  int idtab = 0, idfld = 0, ek = 0;
  if (!NameLookup(name, idtab, idfld, ek) || idfld < 1) {
    ierr = 2;
    return -1;
  }
  int ipos = 0, iarec = -1;
  if (kind == 1) {
    DSFIKY(idtab, idfld, ikey[0], ipos, iarec);
  } else if (kind > 1) {
    const int jd = FEqual(ckey, "FORWARD") ? JFORWD : FEqual(ckey, "REVERSE") ? JREVER : JNONE;
    DSKIA1(idtab, idfld, jd, ikey, kind, ipos, iarec);
  } else {
    DSFCKY(idtab, idfld, ckey, ipos, iarec);
  }
  ierr = iarec == -1 ? 1 : 0;
  return iarec;
}

void DSISR1(int n, const int* keys, int* tags) { DSISRN(n, 1, keys, tags); }

void DSISRN(int n, int nw, const int* keys, int* tags) {
  if (n < 2) return;
  std::stable_sort(tags, tags + n, [&](int a, int b) {
    return std::lexicographical_compare(keys + a - 1, keys + a - 1 + nw, keys + b - 1, keys + b - 1 + nw);
  });
}

void DSSORT(int idtab, int idfld, int jdirct, int jsort) {
  int ierr = 0;
  if (Level() == 5) DSICKY(idtab, idfld, 0, 0, 0, ierr);
  CheckKeyField("DSSORT", idtab, idfld);
  const int kind = FLD(idfld, kKDFLD);
  if (TwoTrees(kind) ? (jdirct != JFORWD && jdirct != JREVER) : jdirct != JNONE) Err(-90, "DSSORT", {jdirct});
  if (jsort != JSTOFF && jsort != JSTON) Err(-38, "DSSORT", {jsort});
  const int kt = FLD(idfld, kIKTAB);
  const int bit = jdirct == JREVER ? 2 : 1;
  int& s = RCA(kt, kISKEY);
  if (jsort == JSTOFF) {
    s &= ~bit;
    return;
  }
  if (s & bit) return;
  DSIKSR(idtab, idfld, jdirct, KeyWords(idfld));
  s |= bit;
}

namespace db {

int KeyEntry(int idfld, bool reverse, int pos) { return GetEntry(MakeTree(idfld, reverse), pos); }

int KeyRecordAt(int idtab, int idfld, int jdirct, int pos) {
  CheckKeyField("DSKXAD", idtab, idfld);
  const int kind = FLD(idfld, kKDFLD);
  if (TwoTrees(kind) ? (jdirct != JFORWD && jdirct != JREVER && jdirct != JNONE) : jdirct == JREVER) {
    Err(-89, "DSKXAD", {jdirct});
  }
  const int n = RCA(idtab, kNOREC);
  if (pos < 1 || pos > n) Err(-91, "DSKXAD", {pos, n, idtab});
  return KeyEntry(idfld, jdirct == JREVER, pos);
}

// Calls VISIT(pos, word) with the block word of the slot of every position
// 1..N in order, descending the tree once per leaf (VISIT brings no page
// in). A leaf whose slots VISIT changed (it returned true) is marked.
template <class F>
void ForEachSlot(const Tree& t, int n, F visit) {
  for (int pos = 1; pos <= n;) {
    int head = 0, index = 0;
    const int w = SlotWord(t, pos, &head, &index);
    const int last = std::min(n, pos + (t.B - index));
    bool changed = false;
    for (int p = pos; p <= last; ++p) changed = visit(p, w + (p - pos)) || changed;
    if (changed) {
      const int page = (head - 1) / kPage;
      CDPAG(page) = -1;
      Touch(page);
    }
    pos = last + 1;
  }
}

// Sorts one tree of a key field on a copy of its keys: the tree is walked
// leaf by leaf and the keys are read in record order, so that each page is
// brought in about once, and sorted in memory outside the block. Equal keys
// keep their order.
void DSIKSR(int idtab, int idfld, int jdirct, int nw) {
  Tree t = MakeTree(idfld, jdirct == JREVER);
  t.nw = nw;
  const int n = RCA(idtab, kNOREC);
  if (n < 2) return;
  const std::size_t count = static_cast<std::size_t>(n), width = static_cast<std::size_t>(nw);
  std::vector<int> addr(count), order(count);
  ForEachSlot(t, n, [&](int pos, int word) {
    addr[static_cast<std::size_t>(pos - 1)] = W(word);
    return false;
  });
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int x, int y) { return addr[static_cast<std::size_t>(x)] < addr[static_cast<std::size_t>(y)]; });
  // Key words in comparison order.
  std::vector<std::int32_t> keys(count * width);
  for (int i : order) {
    const int b = At(addr[static_cast<std::size_t>(i)]) + t.off;
    std::int32_t* out = &keys[static_cast<std::size_t>(i) * width];
    for (int k = 0; k < nw; ++k) out[k] = W(b + (t.reverse ? nw - 1 - k : k));
  }
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    const std::int32_t* kx = &keys[static_cast<std::size_t>(x) * width];
    const std::int32_t* ky = &keys[static_cast<std::size_t>(y) * width];
    return std::lexicographical_compare(kx, kx + nw, ky, ky + nw);
  });
  ForEachSlot(t, n, [&](int pos, int word) {
    const int a = addr[static_cast<std::size_t>(order[static_cast<std::size_t>(pos - 1)])];
    if (W(word) == a) return false;
    W(word) = a;
    return true;
  });
}

}  // namespace db
