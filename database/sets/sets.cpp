// Named sets of database records: one DM record per set with one type
// entry, the members in an object tree (or, for a complement set, the
// records left out), optionally a sort tree; three slots for open sets.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/sets_internal.h"
#include "database/sets/travem.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"

namespace db::sets {
namespace {

constexpr int kSlots = 3;
// Bounds the key buffer of a slot. Read rejects a stored key length above it, so D1BNXT cannot
// write past Slot::key when it moves the sort cursor.
constexpr int kMaxSortKey = 10;

struct SetIds {
  int tab = 0, ntyp = 0, typs = 0, idir = 0, idr2 = 0, narr = 0, cmpl = 0, tyid = 0, btre = 0, sbtr = 0, styp = 0,
      nkey = 0, ubtr = 0, utyp = 0, nam = 0;
};

// The type entry of a set.
struct Entry {
  // The defaults describe an empty set: cmpl -1 means the object tree lists members, and -1 in
  // btre or sbtr means no tree. DMADDT relies on them and fills in just the type and directories.
  int typs = 0, idir = 0, idr2 = 0, narr = 0, cmpl = -1, tyid = 1, btre = -1, sbtr = -1, styp = 0, nkey = 0, ubtr = -1,
      utyp = 0;
};

// A slot is free while iset is -1. Hold reserves one by setting iset alone; DMOPEN sets open as
// well. The rest is the cursor of an enumeration, valid once Start has set selected.
struct Slot {
  int iset = -1;
  bool open = false;
  bool selected = false;  // a type chosen by DMFRST
  Entry entry;
  // Counts from 1 along the listed members and is compared with narr, so the plain walk ends once
  // it exceeds the count.
  int position = 1;
  int last = -1;
  // The cursor in the sort tree is key and seq together, because equal sort keys are told apart by
  // their sequence number.
  std::array<int, kMaxSortKey> key{};
  int seq = 0;
  bool ended = false;
};

struct SetState {
  SetIds ids;
  std::array<Slot, kSlots> slots;
};

// A function-local static is built on first use, so callers do not depend on the initialization
// order of other translation units.
SetState& S() {
  static SetState s;
  return s;
}

void Say(const char* text) {
  MSGPUT(text);
  MSGUSE(-1);
}

// Saves every database and stops: a misuse that cannot be answered.
[[noreturn]] void Stop(const char* text, const char* routine) {
  int ierr = 0;
  // The save comes first because MSGSYS does not return.
  DSDBFS(0, 0, ierr);
  MSGPUT(text);
  MSGSYS(routine);
}

// A set record that does not hold together stops the program: its trees
// and counts steer walks of the store.
[[noreturn]] void Damaged(int iset, const char* what, const char* routine) {
  MSGPUT("DS SET RECORD $$$$$$$$$$$ DAMAGED: $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$");
  MSGINT(iset);
  MSGTXT(what);
  MSGSYS(routine);
}

// Callers check this count before Read: a record from DMNEWS has a count of 0 and its entry fields
// are not written until DMADDT.
int NumberOfTypes(int iset, const char* routine) {
  int n = 0;
  DSIVA1(JGET, S().ids.tab, iset, S().ids.ntyp, n);
  if (n != 0 && n != 1) Damaged(iset, "number of types", routine);
  return n;
}

// The tree of ROOT must be of TYPE with a key length of 1 to MAXKEY.
int CheckTree(int iset, int root, int type, int maxkey, const char* routine) {
  int typ = 0, lky = 0;
  TreeShape(root, typ, lky, routine);
  if (typ != type || lky > maxkey) Damaged(iset, "tree of another kind", routine);
  return lky;
}

// The type entry, checked: counts in range, the trees of their kinds.
Entry Read(int iset, const char* routine) {
  const SetIds& d = S().ids;
  Entry e;
  DSIVA6(JGET, d.tab, iset, d.typs, e.typs, d.idir, e.idir, d.idr2, e.idr2, d.narr, e.narr, d.cmpl, e.cmpl, d.tyid,
         e.tyid);
  DSIVA6(JGET, d.tab, iset, d.btre, e.btre, d.sbtr, e.sbtr, d.styp, e.styp, d.nkey, e.nkey, d.ubtr, e.ubtr, d.utyp,
         e.utyp);
  if (e.cmpl != 0 && e.cmpl != -1) Damaged(iset, "complement flag", routine);
  if (e.styp != 0 && e.styp != 3 && e.styp != 5) Damaged(iset, "sort type", routine);
  // Without an object tree nothing can be listed, so the stored count must be 0.
  if (e.btre == -1) {
    if (e.narr != 0) Damaged(iset, "number of objects", routine);
  } else {
    CheckTree(iset, e.btre, 0, 1, routine);
    // A tree of N nodes holds at most 22 N items.
    int nodes = 0;
    DSNREC(TreeTable(), nodes);
    // Dividing avoids the overflow that 22 * nodes could give. The bound is coarse, as nodes
    // counts the whole table and the division rounds down: with 2 nodes a count of 65 passes and
    // 66 is rejected.
    if (e.narr < 0 || e.narr / 22 > nodes) Damaged(iset, "number of objects", routine);
  }
  // A sorted set needs a tree of type 1, whose key length equals nkey and which is not the object
  // tree. Were they the same, DropSort would delete the members along with the order.
  if (e.styp != 0) {
    if (e.sbtr == -1 || e.sbtr == e.btre || e.nkey < 1 || e.nkey > kMaxSortKey ||
        CheckTree(iset, e.sbtr, 1, kMaxSortKey, routine) != e.nkey) {
      Damaged(iset, "sort tree", routine);
    }
  } else if (e.sbtr != -1 && (e.sbtr == e.btre || CheckTree(iset, e.sbtr, 1, kMaxSortKey, routine) < 1)) {
    Damaged(iset, "sort tree", routine);
  }
  return e;
}

// The entry comes by value because DSIVA6 takes its values by reference for both directions, so it
// needs variables it may write to.
void Write(int iset, Entry e) {
  const SetIds& d = S().ids;
  DSIVA6(JPUT, d.tab, iset, d.typs, e.typs, d.idir, e.idir, d.idr2, e.idr2, d.narr, e.narr, d.cmpl, e.cmpl, d.tyid,
         e.tyid);
  DSIVA6(JPUT, d.tab, iset, d.btre, e.btre, d.sbtr, e.sbtr, d.styp, e.styp, d.nkey, e.nkey, d.ubtr, e.ubtr, d.utyp,
         e.utyp);
}

// The set's type entry when it has one of TYPE.
bool EntryOf(int iset, int type, Entry& e, const char* routine) {
  // On false the caller must not use e: it is untouched when the set has no type, and holds the
  // other type's entry when the types differ.
  if (NumberOfTypes(iset, routine) < 1) return false;
  e = Read(iset, routine);
  return e.typs == type;
}

// A dir of -1 matches whatever is stored, and dir2 is then ignored too.
bool Matches(const Entry& e, int dir, int dir2) { return dir == -1 || (e.idir == dir && e.idr2 == dir2); }

// Finds slots taken by DMOPEN; one merely reserved by Hold is not reported, so it cannot be
// enumerated by accident.
Slot* OpenSlot(int iset) {
  for (Slot& s : S().slots) {
    if (s.iset == iset && s.open) return &s;
  }
  return nullptr;
}

// A slot for the duration of a call: the set's own when it is open, else a
// free one. Released at the end of the call.
class Hold {
 public:
  explicit Hold(int iset) {
    // slot_ stays null here, so the destructor leaves the caller's open slot and its cursor alone.
    if (OpenSlot(iset)) {
      ok_ = true;
      return;
    }
    for (Slot& s : S().slots) {
      if (s.iset == -1) {
        // open stays false, so a nested Hold or a DMOPEN on the same set takes a second slot.
        // RoomForTwo allows for this.
        s.iset = iset;
        slot_ = &s;
        ok_ = true;
        return;
      }
    }
    Say("TOO MANY OPEN SETS");
  }
  ~Hold() {
    if (slot_) *slot_ = Slot{};
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  bool ok() const { return ok_; }

 private:
  Slot* slot_ = nullptr;
  bool ok_ = false;
};

int FreeSlots() {
  int n = 0;
  for (const Slot& s : S().slots) n += s.iset == -1 ? 1 : 0;
  return n;
}

// Must follow a change of membership, since the sort tree would otherwise list the old members. It
// also stores the whole entry, and Clear and Change rely on that to save their own changes to
// narr, btre and cmpl.
void DropSort(int iset, Entry& e) {
  if (e.sbtr != -1) D1BKIL(e.sbtr);
  e.sbtr = -1;
  e.styp = 0;
  e.ubtr = -1;
  e.utyp = 0;
  Write(iset, e);
}

// Empties the set's entry (FULL: every record of the table instead).
void Clear(int iset, Entry& e, bool full) {
  if (e.btre != -1) D1BKIL(e.btre);
  e.btre = -1;
  e.narr = 0;
  // With no tree and a count of 0, the flag alone decides the meaning: 0 leaves out no record and
  // so holds the whole table, -1 lists no member and so is empty.
  e.cmpl = full ? 0 : -1;
  DropSort(iset, e);
}

// Adds (INSERT) or removes OBJ in the object tree of the entry.
void Change(int iset, Entry& e, int obj, bool insert) {
  const int key = obj;
  int delta = 0;
  if (insert) {
    if (e.btre == -1) {
      D1BNEW(0, 1, e.btre);
      // Without a tree the set stays as it was, and the missing root is put back to the -1 that
      // the entry uses.
      if (e.btre == JNOADR) {
        e.btre = -1;
        return;
      }
      // The root is stored at once, because the return on a zero delta below writes nothing and
      // the new tree would then belong to no record.
      Write(iset, e);
    }
    int added = 0;
    D1BPUT(e.btre, &key, 0, added);
    delta = added;
  } else if (e.narr > 0 && e.btre != -1) {
    int removed = 0;
    D1BDEL(e.btre, &key, 0, removed);
    // D1BDEL reports -1 for a deletion, so the result can be added to the count as it is: 5 + (-1)
    // gives 4.
    delta = removed;
  }
  // Adding a present object or removing an absent one changes nothing, so the sort tree survives.
  if (delta == 0) return;
  e.narr += delta;
  DropSort(iset, e);
}

// The next member after the cursor of SLOT; -1 at the end.
int Next(Slot& s) {
  if (!s.selected || s.ended) return -1;
  const Entry& e = s.entry;
  int obj = -1;
  // The stored sort types 3 and 5 are odd and 0 means unsorted. The direction does not matter
  // here, as DMSRTF has already put it into the keys.
  if (e.styp % 2 == 1 && e.sbtr != -1) {
    int addr = -1, found = 0;
    D1BNXT(e.sbtr, s.key.data(), s.seq, addr, found);
    if (found) obj = addr;
  } else if (e.cmpl == 0) {
    int a = s.last;
    for (;;) {
      DSADAD(e.typs, JALLNX, a);
      if (a == JNOADR) break;
      // Going on from a, not from s.last, steps past the left-out record. With records 10, 20 and
      // 30 in the table and 20 listed, the walk gives 10 and then 30.
      if (e.narr > 0 && e.btre != -1 && TreeHolds(e.btre, &a)) continue;
      obj = a;
      break;
    }
  } else if (s.position <= e.narr && e.btre != -1) {
    // The cursor is rebuilt from the last member returned, so it does not depend on tree nodes
    // that may have changed between calls. With members 5, 9 and 12 and last 5, the next is 9.
    int key = s.last == -1 ? kD1bMinusInfinity : s.last, seq = 0, addr = 0, found = 0;
    D1BNXT(e.btre, &key, seq, addr, found);
    if (found) {
      // In the object tree the member is the key and the stored address is just 0. In the sort
      // tree it is the other way round.
      obj = key;
      ++s.position;
    }
  }
  if (obj == -1) {
    // The end is remembered, so further calls return -1 without a search until Start resets the
    // slot.
    s.ended = true;
  } else {
    s.last = obj;
  }
  return obj;
}

void Start(Slot& s, const Entry& e) {
  s.selected = true;
  s.entry = e;
  s.position = 1;
  s.last = -1;
  // Key and sequence number at minus infinity place the cursor before the first item of the sort
  // tree.
  s.key.fill(kD1bMinusInfinity);
  s.seq = kD1bMinusInfinity;
  s.ended = false;
}

// Every member of the entry, in enumeration order.
std::vector<int> Members(const Entry& e) {
  // A local slot keeps this walk apart from the three shared ones and from a cursor the caller may
  // have open. The result is a copy, so callers can change the trees while they loop over it.
  Slot s;
  Start(s, e);
  std::vector<int> out;
  for (int obj = Next(s); obj != -1; obj = Next(s)) out.push_back(obj);
  return out;
}

}  // namespace

void ResetForTests() {
  S() = SetState{};
  ResetTrees();
}

std::function<bool()> SnapshotForTests() {
  // The state is copied into the closure when the snapshot is taken, so later changes do not reach
  // it.
  return [kept = S(), trees = SnapshotTrees()] {
    S() = kept;
    return trees();
  };
}

}  // namespace db::sets

using namespace db::sets;

void DMINIT(std::string_view mode) {
  SetIds& d = S().ids;
  // Ties a field name to the member that keeps its number, so that INIT and RESTART work from one
  // list.
  struct F {
    const char* name;
    const char* text;
    int SetIds::*id;
  };
  static const F fields[] = {
      {"DMNTYP", "Number of types in the set", &SetIds::ntyp},
      {"DMTYPS", "Object type", &SetIds::typs},
      {"DMIDIR", "Object directory", &SetIds::idir},
      {"DMIDR2", "Object directory sub-identificator", &SetIds::idr2},
      {"DMNARR", "Number of objects", &SetIds::narr},
      {"DMCMPL", "Complement", &SetIds::cmpl},
      {"DMTYID", "Internal ident of typ/dir/dir2", &SetIds::tyid},
      {"DMBTRE", "B-Tree for objects", &SetIds::btre},
      {"DMSBTR", "Sort B-tree", &SetIds::sbtr},
      {"DMSTYP", "Sort type variable", &SetIds::styp},
      {"DMNKEY", "Number of values in sort key", &SetIds::nkey},
      {"DMUBTR", "Update B-tree", &SetIds::ubtr},
      {"DMUTYP", "Update type", &SetIds::utyp},
  };
  if (FEqual(mode, "INIT")) {
    DSTAB(d.tab, "DM", JINIT, "DS implementation of set");
    for (const F& f : fields) {
      int id = 0, kt = JNONE;
      DSFLD(id, f.name, JIVAR, kt, JNONE, JNONE, JNONE, f.text);
      d.*(f.id) = id;
    }
    int kt = 0;
    d.nam = 0;
    DSFLD(d.nam, "SET.NAM", JCKEY, kt, 100, JNONE, 8, "Name of Set.");
  } else if (FEqual(mode, "RESTART")) {
    for (const F& f : fields) {
      int kind = 0, status = 0;
      DSNAME(f.name, d.tab, d.*(f.id), kind, status);
    }
    // Zero marks the number as unknown; DMSETN looks it up on its first search of a table that has
    // records.
    d.nam = 0;
  }
}

void DMSETN(std::string_view name, int type, int& iset, int& found) {
  found = 0;
  SetIds& d = S().ids;
  int nrec = 0;
  DSNREC(d.tab, nrec);
  if (nrec == 0) return;
  if (d.nam == 0) {
    int t = 0, kind = 0, status = 0;
    DSNAME("SET.NAM", t, d.nam, kind, status);
  }
  // Stored names have 8 characters, so a longer name is cut and a shorter one padded with blanks:
  // "AB" is searched as "AB" and six blanks.
  std::string key(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  key.resize(8, ' ');
  int ipos = 0, a = JNOADR;
  DSFCKY(d.tab, d.nam, key, ipos, a);
  // Several sets may share a name and differ in type. They are neighbours in the name index, so
  // the walk starts at the position found and ends at the first other name.
  for (int pos = ipos; pos >= 1 && pos <= nrec; ++pos) {
    int r = JNOADR;
    DSADIX(d.tab, d.nam, JNONE, pos, r);
    char stored[8];
    int nchar = 0;
    DSCVA1(JGET, d.tab, r, d.nam, FText(stored), nchar);
    if (std::string_view(stored, 8) != key) return;
    Entry e;
    if (EntryOf(r, type, e, "DMSETN")) {
      iset = r;
      found = 1;
      return;
    }
  }
}

void DMNEWS(int& iset) {
  int ierr = 0;
  DSRECN(S().ids.tab, iset, ierr);
  if (ierr != 0) {
    iset = -1;
    return;
  }
  int zero = 0;
  // An explicit 0 makes the set readable as one without a type, which is what DMADDT requires.
  DSIVA1(JPUT, S().ids.tab, iset, S().ids.ntyp, zero);
}

void DMADDT(int iset, int dir, int dir2, int type) {
  if (NumberOfTypes(iset, "DMADDT") >= 1) Stop("DS SET MODULE HANDLES ONLY ONE DATATYPE IN THE SET", "DMADDT");
  int one = 1;
  DSIVA1(JPUT, S().ids.tab, iset, S().ids.ntyp, one);
  Entry e;
  e.typs = type;
  e.idir = dir;
  e.idr2 = dir2;
  Write(iset, e);
  if (Slot* s = OpenSlot(iset); s && s->selected) s->entry = e;
}

namespace {
// DMADDO (MEMBER) and DMADDX.
void AddOrExclude(int iset, int dir, int dir2, int type, int obj, bool member, const char* routine) {
  Hold hold(iset);
  if (!hold.ok()) return;
  Entry e;
  if (!EntryOf(iset, type, e, routine)) return;
  if (!Matches(e, dir, dir2)) {
    // The set already has its one entry here, so DMADDT stops the program: adding a member from
    // another directory is fatal, while excluding one changes nothing.
    if (member) DMADDT(iset, dir, dir2, type);
    return;
  }
  // The object tree lists the members (DMCMPL -1) or the records left out.
  const bool insert = member == (e.cmpl == -1);
  Change(iset, e, obj, insert);
}
}  // namespace

void DMADDO(int iset, int dir, int dir2, int type, int obj) {
  AddOrExclude(iset, dir, dir2, type, obj, true, "DMADDO");
}

void DMADDX(int iset, int dir, int dir2, int type, int obj) {
  AddOrExclude(iset, dir, dir2, type, obj, false, "DMADDX");
}

void DMREMO(int iset, int dir, int dir2, int type) {
  Hold hold(iset);
  if (!hold.ok()) return;
  Entry e;
  if (!EntryOf(iset, type, e, "DMREMO") || !Matches(e, dir, dir2)) return;
  // A complement set also goes back to listing its members, so later additions are inserted into a
  // new tree.
  Clear(iset, e, false);
}

namespace {

// The members of B's entry, with the entry; false when B has none. B is
// opened as the routines of set algebra do, and closed again.
bool OperandMembers(int isetb, Entry& e, std::vector<int>& members, bool& full, const char* routine) {
  DMOPEN(isetb);
  const bool has = NumberOfTypes(isetb, routine) >= 1;
  if (has) {
    e = Read(isetb, routine);
    // A complement set without exceptions is the whole table. It is flagged instead of enumerated,
    // and the callers answer it with a single Clear.
    full = e.cmpl == 0 && e.narr == 0;
    if (!full) members = Members(e);
  }
  DMCLOS(isetb);
  return has;
}

// Room for A's slot and B's: false (and a message) when the open sets
// leave too few.
bool RoomForTwo(int iseta, int isetb) {
  // A set that is not open needs a slot of its own. With neither open, 2 are needed, and one free
  // slot is refused before anything is changed. It also covers the Hold inside AddOrExclude, which
  // runs after B's slot is released.
  const int need = (OpenSlot(iseta) ? 0 : 1) + (OpenSlot(isetb) ? 0 : 1);
  if (FreeSlots() >= need) return true;
  Say("TOO MANY OPEN SETS");
  return false;
}

}  // namespace

void DMDIFF(int iseta, int isetb) {
  if (!RoomForTwo(iseta, isetb)) return;
  Hold hold(iseta);
  Entry b;
  std::vector<int> members;
  bool full = false;
  // B's members are copied out before A changes, so the loop below does not walk a tree it is
  // deleting from, even when both are the same set.
  const bool has = OperandMembers(isetb, b, members, full, "DMDIFF");
  Entry a;
  if (NumberOfTypes(iseta, "DMDIFF") < 1) return;
  a = Read(iseta, "DMDIFF");
  DropSort(iseta, a);
  // The directories are compared exactly, without the -1 wildcard of Matches. A has lost its sort
  // order by now even if nothing is subtracted.
  if (!has || b.typs != a.typs || b.idir != a.idir || b.idr2 != a.idr2) return;
  if (full) {
    Clear(iseta, a, false);
    return;
  }
  for (int obj : members) AddOrExclude(iseta, a.idir, a.idr2, a.typs, obj, false, "DMDIFF");
}

void DMUNIO(int iseta, int isetb) {
  if (!RoomForTwo(iseta, isetb)) return;
  Hold hold(iseta);
  if (NumberOfTypes(iseta, "DMUNIO") >= 1) {
    Entry a = Read(iseta, "DMUNIO");
    // Dropped before B is read, so if both are the same set, B is not walked along a deleted sort
    // tree.
    DropSort(iseta, a);
  }
  Entry b;
  std::vector<int> members;
  bool full = false;
  if (!OperandMembers(isetb, b, members, full, "DMUNIO")) return;
  Entry a;
  const bool has = EntryOf(iseta, b.typs, a, "DMUNIO") && Matches(a, b.idir, b.idr2);
  if (full) {
    if (has) Clear(iseta, a, true);
    return;
  }
  // Gives an A without a type the entry of B. If A already has a different entry, DMADDT stops the
  // program.
  if (!has) DMADDT(iseta, b.idir, b.idr2, b.typs);
  for (int obj : members) AddOrExclude(iseta, b.idir, b.idr2, b.typs, obj, true, "DMUNIO");
}

void DMMEMB(int iset, int dir, int dir2, int type, int& all, int& narr) {
  all = 0;
  narr = 0;
  Hold hold(iset);
  if (!hold.ok()) return;
  Entry e;
  if (!EntryOf(iset, type, e, "DMMEMB") || !Matches(e, dir, dir2)) return;
  all = e.cmpl == 0 ? 1 : 0;
  narr = e.narr;
}

void DMSRTF(int iset, int dir, int dir2, int type, int nkey, int ascend, int /*ignored*/, DmKeyFunction keyfun,
            int arg) {
  Hold hold(iset);
  if (!hold.ok()) return;
  Entry e;
  if (!EntryOf(iset, type, e, "DMSRTF") || !Matches(e, dir, dir2)) return;
  // An existing order is kept whatever keys or direction are asked for. A change of membership
  // clears styp, and the set can then be sorted anew.
  if (e.styp % 2 == 1) return;
  if (nkey < 1 || nkey > kMaxSortKey) {
    Say("SORT KEY LENGTH OUT OF RANGE 1 TO 10");
    return;
  }
  const std::vector<int> members = Members(e);
  if (e.sbtr != -1) D1BKIL(e.sbtr);
  D1BNEW(1, nkey, e.sbtr);
  if (e.sbtr == JNOADR) {
    e.sbtr = -1;
    return;
  }
  std::array<int, kMaxSortKey> key{};
  for (int obj : members) {
    // The key routine takes its arguments by reference, so it gets copies and cannot alter obj or
    // the entry.
    int d1 = e.idir, d2 = e.idr2, t = e.typs, o = obj, a = arg;
    key.fill(0);
    keyfun(d1, d2, t, o, a, key.data());
    if (ascend == 0) {
      // Descending order is an ascending tree of negated keys: 3 and 7 become -3 and -7, so 7
      // comes first. INT_MIN has no positive counterpart and becomes INT_MAX, since negating it
      // would overflow.
      for (int k = 0; k < nkey; ++k)
        key[static_cast<std::size_t>(k)] =
            key[static_cast<std::size_t>(k)] == INT_MIN ? INT_MAX : -key[static_cast<std::size_t>(k)];
    }
    int added = 0;
    D1BPUT(e.sbtr, key.data(), obj, added);
  }
  e.styp = ascend != 0 ? 3 : 5;
  e.nkey = nkey;
  // Stored after the tree is filled, so the record never names a half-built order.
  Write(iset, e);
}

void DMOPEN(int iset) {
  // -1 marks a free slot, so it cannot also stand for an open set.
  if (iset == -1) {
    Say("CANNOT OPEN NONE-SET");
    return;
  }
  if (OpenSlot(iset)) {
    Say("SET ALREADY OPENED");
    return;
  }
  for (Slot& s : S().slots) {
    if (s.iset == -1) {
      s = Slot{};
      s.iset = iset;
      s.open = true;
      return;
    }
  }
  Say("TOO MANY OPENED SETS");
}

void DMFRST(int iset, int type) {
  Slot* s = OpenSlot(iset);
  if (!s) {
    Say("SET NOT OPEN");
    return;
  }
  Entry e;
  if (EntryOf(iset, type, e, "DMFRST")) {
    Start(*s, e);
  } else {
    // Ends an earlier enumeration of the slot, so DMNEXT reports the end at once instead of going
    // on with the previous type.
    s->selected = false;
  }
}

void DMNEXT(int iset, int& dir, int& dir2, int& type, int& obj) {
  Slot* s = OpenSlot(iset);
  if (!s) {
    Say("SET NOT OPEN");
    dir = dir2 = type = obj = -1;
    return;
  }
  if (!s->selected) {
    dir = -1;
    type = 0;
    obj = -1;
    return;
  }
  // The entry as stored now: members may have changed since DMFRST.
  const Entry now = Read(iset, "DMNEXT");
  // The count and the root are refreshed while the cursor stays, so the walk resumes after the
  // last object returned and does not use a tree that has been deleted.
  s->entry.narr = now.narr;
  s->entry.btre = now.btre;
  if (s->entry.sbtr != now.sbtr) s->entry.styp = 0;  // the sort tree was dropped
  dir = s->entry.idir;
  dir2 = s->entry.idr2;
  type = s->entry.typs;
  obj = Next(*s);
}

void DMCLOS(int iset) {
  Slot* s = OpenSlot(iset);
  if (!s) {
    Say("SET NOT OPEN");
    return;
  }
  *s = Slot{};
}

std::vector<int> db::sets::Members(int iset, int type) {
  std::vector<int> members;
  // If no slot is free, the calls below report the set as not open and DMNEXT returns -1, so the
  // loop ends and the result is empty.
  DMOPEN(iset);
  DMFRST(iset, type);
  for (;;) {
    int dir = 0, dir2 = 0, t = 0, obj = -1;
    DMNEXT(iset, dir, dir2, t, obj);
    if (obj == -1) break;
    members.push_back(obj);
  }
  DMCLOS(iset);
  return members;
}

void VERSION_15(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"TRAVEM", "", "1.2-02", "10-FEB-2004"});
}
