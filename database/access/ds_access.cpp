// Field look-up by name with a cache per directory, records in key order,
// the current-directory helpers and the database module's version.
#include "database/access/ds_access.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "database/ds_internal.h"
#include "runtime/registry/version.h"

namespace db {
namespace {

// Names found in one directory: the record of the name index that holds
// each. Every hit is checked against the store (a live record of the index
// table holding that name), so a directory closed and opened again, or
// another one under the same numbers, never gives stale numbers.
struct DirectoryNames {
  int id_tab = 0;
  std::unordered_map<std::string, int> record;
};

struct AccessState {
  int model_unit = 0;
  std::map<std::pair<int, int>, DirectoryNames> names;
};

AccessState& A() {
  static AccessState s;
  return s;
}

bool IsIndexTable(int t) {
  std::int32_t w[4];
  PackText("ID", 4, w);
  return t >= 1 && t <= DCT(kMXTAB) && TAB(t, kICODE) != 0 && std::equal(w, w + 4, &TAB(t, kNMTAB));
}

// The name index table of the current directory, 0 when it has none.
int IndexTable(DirectoryNames& names) {
  if (IsIndexTable(names.id_tab)) return names.id_tab;
  names.record.clear();
  names.id_tab = 0;
  for (int t = 1; t <= DCT(kMXTAB); ++t) {
    if (IsIndexTable(t)) {
      names.id_tab = t;
      break;
    }
  }
  return names.id_tab;
}

// Reads the three numbers of record A of the index when it is a live record
// of table IDT whose key is KEY (packed).
bool ReadEntry(int idt, int a, const std::int32_t* key, int* out) {
  const int fkey = TAB(idt, kIFFLD);
  const int ftbl = fkey > 0 ? FLD(fkey, kINFLD) : 0;
  if (fkey <= 0 || ftbl <= 0 || a <= 0) return false;
  if (!DSADOK(a, idt)) return false;
  int x = a;
  const int b = DSIADR(x);
  if (W(b) != a || W(b + 3) != idt) return false;
  const int kw = b + FLD(fkey, kIOFLD);
  if (!std::equal(key, key + 4, &W(kw))) return false;
  const int tw = b + FLD(ftbl, kIOFLD);
  for (int i = 0; i < 3; ++i) out[i] = W(tw + i);
  return true;
}

bool TwoOrders(int kind) { return kind == JIAK2 || kind == JAAK2; }

}  // namespace

void SetModelDatabaseUnit(int unit) { A().model_unit = unit; }
int ModelDatabaseUnit() { return A().model_unit; }

namespace access {
void ResetForTests() { A() = AccessState{}; }

std::function<bool()> SnapshotForTests() {
  return [kept = A()] {
    A() = kept;
    return true;
  };
}
}  // namespace access

}  // namespace db

using namespace db;

void DSNAME(std::string_view name, int& idtab, int& idfld, int& kdfld, int& status) {
  status = 0;
  std::string key(name.substr(0, std::min<std::size_t>(name.size(), 16)));
  key.resize(16, ' ');
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  if (dir < 1) {
    status = -1;
    return;
  }
  DirectoryNames& names = A().names[{unit, dir}];
  const int idt = IndexTable(names);
  if (idt == 0) {
    status = -1;
    return;
  }
  std::int32_t packed[4];
  PackText(key, 4, packed);
  int v[3];
  const auto hit = names.record.find(key);
  if (hit == names.record.end() || !ReadEntry(idt, hit->second, packed, v)) {
    int ipos = 0, a = JNOADR;
    DSFCKY(idt, TAB(idt, kIFFLD), key, ipos, a);
    if (a == JNOADR || !ReadEntry(idt, a, packed, v)) {
      status = -1;
      return;
    }
    names.record[key] = a;
  }
  idtab = v[0];
  idfld = v[1];
  kdfld = v[2];
}

void DSADIX(int idtab, int idfld, int jdirct, int ixkey, int& iarec) {
  const int level = Level();
  if (level < 1 || level > 5) Err(-2, "DSADIX");
  if (level == 5) {
    int ierr = 0;
    DSICKY(idtab, idfld, 0, 1, 0, ierr);
    const bool two = TwoOrders(FLD(idfld, kKDFLD));
    if (two ? (jdirct != JFORWD && jdirct != JREVER) : jdirct != JNONE) Err(-90, "DSADIX", {jdirct});
  }
  int nrec = 0;
  DSNREC(idtab, nrec);
  if (level >= 3 && (ixkey < 1 || ixkey > nrec)) Err(-91, "DSADIX", {ixkey, nrec, idtab});
  // Below level 5 the key checks that keep the index walk inside the store
  // are still made; a position outside the table gives no record.
  if (idfld < 1 || idfld > DCT(kMXFLD) || !IsKeyKind(FLD(idfld, kKDFLD))) Err(-92, "DSADIX", {idfld});
  if (FLD(idfld, kIDTBF) != idtab) Err(-84, "DSADIX", {idfld, idtab});
  if (ixkey < 1 || ixkey > nrec) {
    iarec = JNOADR;
    return;
  }
  const bool reverse = jdirct == JREVER && TwoOrders(FLD(idfld, kKDFLD));
  iarec = KeyEntry(idfld, reverse, ixkey);
}

void GETCDR(int& iddir) {
  int unit = 0;
  DSCDIR(unit, iddir);
}

void SETCDR(int iddir, int& status) { DSDIRC(A().model_unit, iddir, status); }

void VERSION_17(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"DS", "", "6.5-08", "10-FEB-2004"});
}
