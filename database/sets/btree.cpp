// B-trees of integer keys whose nodes are records of the table D1BTRE. The
// items of a node are worked on in place in the page store.
#include <algorithm>
#include <cstring>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/sets_internal.h"
#include "database/sets/travem.h"
#include "runtime/messages/messag.h"

namespace db::sets {
namespace {

constexpr int kMax = 22;
constexpr int kHalf = 11;

struct TreeIds {
  int tab = 0, lev = 0, num = 0, lky = 0, typ = 0, apr = 0, asu = 0, ipr = 0, isu = 0, aky = 0, aad = 0;
};

TreeIds& T() {
  static TreeIds t;
  return t;
}

struct Head {
  int lev = 0, num = 0, lky = 0, typ = 0;
  int width() const { return lky + typ; }
};

// Deepest tree and longest key that a node may hold.
constexpr int kMaxLevel = 64;
constexpr int kMaxKey = 1000;

// A node that does not hold together stops the program: the items of a
// tree are worked on in place, and a damaged count, level or key length
// would take the work out of the node's arrays.
[[noreturn]] void Damaged(const char* what, int rec, const char* routine) {
  MSGPUT("B-TREE NODE $$$$$$$$$$$ DAMAGED: $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$");
  MSGINT(rec);
  MSGTXT(what);
  MSGSYS(routine);
}

// True when REC is a live node record.
bool IsNode(int rec) { return rec >= 1 && DSADOK(rec, T().tab); }

int WordCount(int rec, int field) { return DSFLDA(T().tab, rec, field).word_count(); }

// The head of node REC, checked: a live node whose level, count, key length
// and type fit its arrays.
Head GetHead(int rec, const char* routine) {
  Head h;
  const TreeIds& t = T();
  if (!IsNode(rec)) Damaged("not a node", rec, routine);
  DSIVA4(JGET, t.tab, rec, t.lev, h.lev, t.num, h.num, t.lky, h.lky, t.typ, h.typ);
  if (h.lev < 1 || h.lev > kMaxLevel) Damaged("level", rec, routine);
  if (h.num < 0 || h.num > kMax) Damaged("item count", rec, routine);
  if (h.typ != 0 && h.typ != 1) Damaged("tree type", rec, routine);
  if (h.lky < 1 || h.lky > kMaxKey) Damaged("key length", rec, routine);
  if (WordCount(rec, t.aky) != kMax * h.width() || WordCount(rec, t.aad) != kMax) Damaged("item arrays", rec, routine);
  return h;
}

// The head of node REC reached from a node of head UP (LEVEL_DOWN: one
// level below it): the same key length and type, and for a child the level
// below, so that every descent ends.
Head GetLinked(int rec, const Head& up, bool level_down, const char* routine) {
  const Head h = GetHead(rec, routine);
  if (h.lky != up.lky || h.typ != up.typ) Damaged("key length or type differs from its tree", rec, routine);
  if (level_down && h.lev != up.lev - 1) Damaged("level of a child", rec, routine);
  return h;
}

int Get(int rec, int field) {
  int v = 0;
  DSIVA1(JGET, T().tab, rec, field, v);
  return v;
}

void Set(int rec, int field, int v) { DSIVA1(JPUT, T().tab, rec, field, v); }

// The key and address arrays of a node, held in memory while the object
// lives.
class Items {
 public:
  Items(int rec, int width)
      : keys_(DSFLDA(T().tab, rec, T().aky)), addr_(DSFLDA(T().tab, rec, T().aad)), width_(width) {}
  const std::int32_t* key(int i) const { return keys_.view().data() + static_cast<std::ptrdiff_t>(i - 1) * width_; }
  int addr(int i) const { return addr_.view()[static_cast<std::size_t>(i - 1)]; }
  // Writes item I: WIDTH words of KEY (the sequence number included) and A.
  void put(int i, const std::int32_t* key, int a) {
    std::memmove(keys_.words().data() + static_cast<std::ptrdiff_t>(i - 1) * width_, key,
                 static_cast<std::size_t>(width_) * 4);
    addr_.words()[static_cast<std::size_t>(i - 1)] = a;
  }
  // Moves items FROM .. FROM + COUNT - 1 to start at TO.
  void move(int from, int to, int count) {
    if (count <= 0 || from == to) return;
    auto k = keys_.words();
    std::memmove(k.data() + static_cast<std::ptrdiff_t>(to - 1) * width_,
                 k.data() + static_cast<std::ptrdiff_t>(from - 1) * width_,
                 static_cast<std::size_t>(count) * static_cast<std::size_t>(width_) * 4);
    auto a = addr_.words();
    std::memmove(a.data() + (to - 1), a.data() + (from - 1), static_cast<std::size_t>(count) * 4);
  }
  std::vector<std::int32_t> copy(int i) const { return {key(i), key(i) + width_}; }

 private:
  db::FieldPlace keys_, addr_;
  int width_;
};

// Compares the searched (KEY, SEQ) with an item: <0 before, 0 equal, >0 after.
int Compare(const int* key, int seq, const std::int32_t* item, const Head& h) {
  for (int i = 0; i < h.lky; ++i) {
    if (key[i] != item[i]) return key[i] < item[i] ? -1 : 1;
  }
  if (seq == 0) return 0;
  if (h.typ == 1 && seq == item[h.lky]) return 0;
  if (seq == -2) return -1;
  if (seq == -1) return 1;
  if (h.typ != 1) return 0;
  return seq < item[h.lky] ? -1 : 1;
}

// True when (KEY, SEQ) comes strictly before ITEM in key order.
bool Before(const int* key, int seq, const std::int32_t* item, const Head& h) {
  for (int i = 0; i < h.lky; ++i) {
    if (key[i] != item[i]) return key[i] < item[i];
  }
  return h.typ == 1 && seq < item[h.lky];
}

struct Step {
  int rec, pos;
};

// Search from the root. The path holds each node and the position taken in
// it; in the leaf the last item that does not compare greater (0 when the
// key comes before every item). Returns true when that item compares equal.
bool Search(int root, const int* key, int seq, std::vector<Step>& path, const char* routine) {
  path.clear();
  int rec = root;
  Head h = GetHead(rec, routine);
  for (;;) {
    const Items it(rec, h.width());
    int low = 1, high = h.num + 1;
    while (low < high - 1) {
      const int mid = (low + high) / 2;
      if (Compare(key, seq, it.key(mid), h) < 0) {
        high = mid;
      } else {
        low = mid;
      }
    }
    if (h.lev > 1 && h.num > 0) {
      path.push_back({rec, low});
      rec = it.addr(low);
      h = GetLinked(rec, h, true, routine);
      continue;
    }
    if (h.num == 0) {
      path.push_back({rec, 0});
      return false;
    }
    const int c = Compare(key, seq, it.key(low), h);
    path.push_back({rec, c < 0 ? low - 1 : low});
    return c == 0;
  }
}

int NewNode(const Head& h) {
  const TreeIds& t = T();
  const int sizes[2] = {kMax * h.width(), kMax};
  const int ids[2] = {t.aky, t.aad};
  int rec = JNOADR, ierr = 0;
  DSRECV(t.tab, 2, sizes, ids, rec, ierr);
  if (ierr != 0) return JNOADR;
  int lev = h.lev, num = 0, lky = h.lky, typ = h.typ;
  DSIVA4(JPUT, t.tab, rec, t.lev, lev, t.num, num, t.lky, lky, t.typ, typ);
  int s1 = rec, s2 = rec, s3 = rec, s4 = rec;
  DSIVA4(JPUT, t.tab, rec, t.apr, s1, t.asu, s2, t.ipr, s3, t.isu, s4);
  return rec;
}

// The neighbour of NODE in the list of FIELD; a damaged link stops.
int Neighbour(int node, int field, const char* routine) {
  const int n = Get(node, field);
  if (!IsNode(n)) Damaged("list link", node, routine);
  return n;
}

// Links NODE after AFTER in the list of the fields PRE, SUC.
void LinkAfter(int after, int node, int pre, int suc) {
  const int next = Neighbour(after, suc, "D1BPUT");
  Set(node, pre, after);
  Set(node, suc, next);
  Set(next, pre, node);
  Set(after, suc, node);
}

void Unlink(int node, int pre, int suc) {
  const int p = Neighbour(node, pre, "D1BDEL"), s = Neighbour(node, suc, "D1BDEL");
  Set(p, suc, s);
  Set(s, pre, p);
  Set(node, pre, node);
  Set(node, suc, node);
}

// Copies items FROM .. FROM + COUNT - 1 of SRC into DST from item 1.
void CopyItems(int src, int dst, int from, int count, int width) {
  const Items s(src, width);
  Items d(dst, width);
  for (int i = 0; i < count; ++i) d.put(i + 1, s.key(from + i), s.addr(from + i));
}

// Splits the root into two nodes under it; false when no node could be had.
bool SplitRoot(int root) {
  const TreeIds& t = T();
  const Head h = GetHead(root, "D1BPUT");
  const int r = NewNode(h);
  if (r == JNOADR) return false;
  const int u = NewNode(h);
  if (u == JNOADR) {
    DSRECD(t.tab, r);
    return false;
  }
  CopyItems(root, r, 1, kHalf, h.width());
  CopyItems(root, u, kHalf + 1, kMax - kHalf, h.width());
  Set(r, t.num, kHalf);
  Set(u, t.num, kMax - kHalf);
  LinkAfter(root, r, t.apr, t.asu);
  LinkAfter(r, u, t.apr, t.asu);
  if (h.lev == 1) {
    LinkAfter(r, u, t.ipr, t.isu);
    Set(root, t.ipr, root);
    Set(root, t.isu, root);
  }
  std::vector<std::int32_t> first(static_cast<std::size_t>(h.width()), kD1bMinusInfinity);
  std::vector<std::int32_t> second;
  {
    const Items ui(u, h.width());
    second = ui.copy(1);
  }
  {
    Items ri(root, h.width());
    ri.put(1, first.data(), r);
    ri.put(2, second.data(), u);
  }
  Set(root, t.lev, h.lev + 1);
  Set(root, t.num, 2);
  return true;
}

// Splits the node at PATH[D], or the first full node above it; false when
// no node could be had.
bool Split(const std::vector<Step>& path, std::size_t d) {
  const TreeIds& t = T();
  const int node = path[d].rec;
  if (d == 0) return SplitRoot(node);
  const int parent = path[d - 1].rec, ppos = path[d - 1].pos;
  const Head ph = GetHead(parent, "D1BPUT");
  if (ph.num >= kMax) return Split(path, d - 1);
  {
    const Items pi(parent, ph.width());
    if (pi.addr(ppos) != node) {
      MSGPUT("B-tree parent item does not point to the node split");
      MSGSYS("D1BPUT");
    }
  }
  const Head h = GetHead(node, "D1BPUT");
  const int u = NewNode(h);
  if (u == JNOADR) return false;
  CopyItems(node, u, kHalf + 1, h.num - kHalf, h.width());
  Set(u, t.num, h.num - kHalf);
  Set(node, t.num, kHalf);
  LinkAfter(node, u, t.apr, t.asu);
  if (h.lev == 1) LinkAfter(node, u, t.ipr, t.isu);
  std::vector<std::int32_t> sep;
  {
    const Items ui(u, h.width());
    sep = ui.copy(1);
  }
  Items pi(parent, ph.width());
  pi.move(ppos + 1, ppos + 2, ph.num - ppos);
  pi.put(ppos + 1, sep.data(), u);
  Set(parent, t.num, ph.num + 1);
  return true;
}

// True when the path leads to the first leaf of the tree.
bool Leftmost(const std::vector<Step>& path) {
  for (std::size_t d = 0; d + 1 < path.size(); ++d) {
    if (path[d].pos != 1) return false;
  }
  return true;
}

// The last item of the leaf before LEAF in key order. Separators are not
// renewed when items go, so the item before position 1 of a leaf may lie
// in the previous leaf.
bool PreviousItem(const std::vector<Step>& path, std::vector<std::int32_t>& item, const char* routine) {
  if (Leftmost(path)) return false;
  const int leaf = path.back().rec;
  const int prev = Neighbour(leaf, T().ipr, routine);
  const Head h = GetLinked(prev, GetHead(leaf, routine), false, routine);
  if (h.num < 1) return false;
  const Items it(prev, h.width());
  item = it.copy(h.num);
  return true;
}

// The separator above the leaf of PATH: the item of the nearest node above
// whose position is not its first. False for the first leaf.
bool SeparatorAbove(const std::vector<Step>& path, std::vector<std::int32_t>& item) {
  for (std::size_t d = path.size() - 1; d-- > 0;) {
    if (path[d].pos > 1) {
      const Head h = GetHead(path[d].rec, "D1BPUT");
      const Items it(path[d].rec, h.width());
      item = it.copy(path[d].pos);
      return true;
    }
  }
  return false;
}

}  // namespace

void ResetTrees() { T() = TreeIds{}; }
std::function<bool()> SnapshotTrees() {
  return [kept = T()] {
    T() = kept;
    return true;
  };
}

}  // namespace db::sets

using namespace db::sets;

void D1BINI(std::string_view mode) {
  TreeIds& t = T();
  struct F {
    const char* name;
    int kind;
    const char* text;
    int TreeIds::*id;
  };
  static const F fields[] = {
      {"D1BLEV", JIVAR, "Level of the node in the tree", &TreeIds::lev},
      {"D1BNUM", JIVAR, "Number of records in this node", &TreeIds::num},
      {"D1BLKY", JIVAR, "Length of the key", &TreeIds::lky},
      {"D1BTYP", JIVAR, "B-tree type", &TreeIds::typ},
      {"D1BAPR", JAVAR, "All-nodes two way list. Pre pointer", &TreeIds::apr},
      {"D1BASU", JAVAR, "All-nodes two way list. Suc pointer", &TreeIds::asu},
      {"D1BIPR", JAVAR, "Info two way list. Pre pointer", &TreeIds::ipr},
      {"D1BISU", JAVAR, "Info two way list. Suc pointer", &TreeIds::isu},
      {"D1BAKY", JIARV, "Array of keys", &TreeIds::aky},
      {"D1BAAD", JAARV, "Addresses of either other nodes, or objects", &TreeIds::aad},
  };
  if (FEqual(mode, "INIT")) {
    DSTAB(t.tab, "D1BTRE", JINIT, "B-Tree for key sort");
    for (const F& f : fields) {
      int id = 0, kt = JNONE;
      DSFLD(id, f.name, f.kind, kt, JNONE, JNONE, JNONE, f.text);
      t.*(f.id) = id;
    }
  } else if (FEqual(mode, "RESTART")) {
    for (const F& f : fields) {
      int kind = 0, status = 0;
      DSNAME(f.name, t.tab, t.*(f.id), kind, status);
    }
  }
}

void D1BNEW(int type, int lkey, int& root) {
  if ((type != 0 && type != 1) || lkey < 1 || lkey > kMaxKey) {
    MSGPUT("B-tree type or key length out of range");
    MSGUSE(2);
    root = JNOADR;
    return;
  }
  Head h;
  h.lev = 1;
  h.lky = lkey;
  h.typ = type;
  root = NewNode(h);
}

void D1BPUT(int root, const int* key, int addr, int& added) {
  added = 0;
  std::vector<Step> path;
  const int typ = GetHead(root, "D1BPUT").typ;
  for (;;) {
    const bool found = Search(root, key, typ == 0 ? 0 : -1, path, "D1BPUT");
    if (typ == 0 && found) return;
    const int leaf = path.back().rec, pos = path.back().pos;
    const Head h = GetHead(leaf, "D1BPUT");
    if (h.num < kMax) {
      std::vector<std::int32_t> item(key, key + h.lky);
      Items it(leaf, h.width());
      if (h.typ == 1) {
        // One more than the sequence number of the item before it in key
        // order when that item has the same key.
        int seq = 1;
        std::vector<std::int32_t> before;
        if (pos >= 1) {
          before = it.copy(pos);
        } else {
          PreviousItem(path, before, "D1BPUT");
        }
        if (!before.empty() && std::equal(key, key + h.lky, before.data()))
          seq = before[static_cast<std::size_t>(h.lky)] + 1;
        // At the head of a leaf the item must not sort before the
        // separator that leads to the leaf (items with its key may have
        // gone since it was made).
        std::vector<std::int32_t> sep;
        if (pos == 0 && SeparatorAbove(path, sep) && std::equal(key, key + h.lky, sep.data())) {
          seq = std::max(seq, sep[static_cast<std::size_t>(h.lky)]);
        }
        item.push_back(seq);
      }
      it.move(pos + 1, pos + 2, h.num - pos);
      it.put(pos + 1, item.data(), addr);
      Set(leaf, T().num, h.num + 1);
      added = 1;
      return;
    }
    if (!Split(path, path.size() - 1)) {
      MSGPUT("B-tree node could not be created");
      MSGUSE(2);
      return;
    }
  }
}

void D1BDEL(int root, const int* key, int seq, int& removed) {
  removed = 0;
  const TreeIds& t = T();
  std::vector<Step> path;
  if (!Search(root, key, std::max(seq, 0), path, "D1BDEL")) {
    // Equal keys before the first item of the leaf: search that item again
    // by its own sequence number.
    std::vector<std::int32_t> before;
    const Head h = GetHead(root, "D1BDEL");
    if (h.typ != 1 || seq > 0 || path.back().pos != 0 || !PreviousItem(path, before, "D1BDEL")) return;
    if (!std::equal(key, key + h.lky, before.data())) return;
    if (!Search(root, before.data(), before[static_cast<std::size_t>(h.lky)], path, "D1BDEL")) return;
  }
  removed = -1;
  for (std::size_t d = path.size(); d-- > 0;) {
    const int node = path[d].rec, pos = path[d].pos;
    const Head h = GetHead(node, "D1BDEL");
    if (h.num == 1 && node != root) {
      Unlink(node, t.apr, t.asu);
      if (h.lev == 1) Unlink(node, t.ipr, t.isu);
      DSRECD(t.tab, node);
      continue;  // its item goes from the parent
    }
    Items it(node, h.width());
    it.move(pos + 1, pos, h.num - pos);
    Set(node, t.num, h.num - 1);
    if (node == root && h.num == 1 && h.lev > 1) {
      // A root without items is an empty leaf again.
      Set(root, t.lev, 1);
      Set(root, t.ipr, root);
      Set(root, t.isu, root);
    }
    break;
  }
}

void D1BNXT(int root, int* key, int& seq, int& addr, int& found) {
  found = 0;
  std::vector<Step> path;
  Search(root, key, std::max(seq, 0), path, "D1BNXT");
  // The next item: in the leaf, or the first of the next subtree.
  for (std::size_t d = path.size(); d-- > 0;) {
    const int node = path[d].rec;
    const Head h = GetHead(node, "D1BNXT");
    const int next = path[d].pos + 1;
    if (next > h.num) continue;
    int rec = node, at = next;
    for (Head hh = h; hh.lev > 1;) {
      const Items it(rec, hh.width());
      rec = it.addr(at);
      at = 1;
      hh = GetLinked(rec, hh, true, "D1BNXT");
    }
    const Head lh = GetHead(rec, "D1BNXT");
    if (lh.num < at) return;
    const Items it(rec, lh.width());
    // Each step must move forward, or a walk to the end would not end.
    if (!std::all_of(key, key + lh.lky, [](int k) { return k == kD1bMinusInfinity; }) &&
        !Before(key, std::max(seq, 0), it.key(at), lh)) {
      Damaged("items out of key order", rec, "D1BNXT");
    }
    std::copy(it.key(at), it.key(at) + lh.lky, key);
    seq = lh.typ == 1 ? it.key(at)[lh.lky] : 0;
    addr = it.addr(at);
    found = 1;
    return;
  }
}

void D1BKIL(int root) {
  const TreeIds& t = T();
  // The whole list is checked before the first node goes: a link to a node
  // of another tree, a broken back link or a ring that misses the root
  // must not delete what the tree does not own.
  const Head h = GetHead(root, "D1BKIL");
  int nrec = 0;
  DSNREC(t.tab, nrec);
  std::vector<int> nodes;
  for (int node = root;;) {
    const int next = Neighbour(node, t.asu, "D1BKIL");
    if (Get(next, t.apr) != node) Damaged("list link", node, "D1BKIL");
    if (next == root) break;
    GetLinked(next, h, false, "D1BKIL");
    if (static_cast<int>(nodes.size()) >= nrec) Damaged("list of nodes without end", root, "D1BKIL");
    nodes.push_back(next);
    node = next;
  }
  for (int node : nodes) DSRECD(t.tab, node);
  DSRECD(t.tab, root);
}

namespace db::sets {
int TreeTable() { return T().tab; }

void TreeShape(int root, int& type, int& lkey, const char* routine) {
  const Head h = GetHead(root, routine);
  type = h.typ;
  lkey = h.lky;
}

bool TreeHolds(int root, const int* key) {
  std::vector<Step> path;
  return Search(root, key, 0, path, "D1BSRC");
}
}  // namespace db::sets
