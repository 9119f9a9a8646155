/*
 * Reads displacements, velocities, accelerations or reactions of a node and superposes them for
 * load combinations. FGNRES is the entry for a RES record: it calls FGNRSB once for a basic
 * loadcase, or once per component and adds each result through AddComponent. FGNRSB goes to a data
 * set when the file number is negative and to the results file otherwise. AddComponent decides
 * whether a part goes to the real or the complex sum and leaves the arithmetic to FWADDV. The last
 * RES record and the results-file definitions stay in static state between calls. ReadLoadcase,
 * ReadComponent and AddComponent also serve the member forces.
 */
#include "frame/node_results.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "frame/frame_internal.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

// Adds FAC * exp(i PHI) * VIN to VOUT, which the caller must have set beforehand. KIN and KOUT
// give the layout: 0 real, 1 real and imaginary parts in pairs, 2 all real parts and then all
// imaginary parts. FAC = 2 and PHI = pi/2 turn a real 3 into 0 + 6i.
void FWADDV(int n, int kin, const float* vin, float fac, float phi, int kout, float* vout, int& ierr) {
  ierr = 0;
  if (n < 1) {
    ierr = -1;
    return;
  }
  if (kin < 0 || kin > 2) {
    ierr = -2;
    return;
  }
  if (kout < 0 || kout > 2) {
    ierr = -3;
    return;
  }
  const float c = std::cos(phi), s = std::sin(phi);
  for (int k = 0; k < n; ++k) {
    float a = 0, b = 0;
    switch (kin) {
      case 0: a = vin[k]; break;
      case 1:
        a = vin[2 * k];
        b = vin[2 * k + 1];
        break;
      default:
        a = vin[k];
        b = vin[n + k];
        break;
    }
    // Each product in single precision before it is added.
    const float ca = fac * c * a, sb = fac * s * b, sa = fac * s * a, cb = fac * c * b;
    switch (kout) {
      // A real target takes the real part of the product and drops the rest.
      case 0: vout[k] += ca - sb; break;
      case 1:
        vout[2 * k] += ca - sb;
        vout[2 * k + 1] += sa + cb;
        break;
      default:
        vout[k] += ca - sb;
        vout[n + k] += sa + cb;
        break;
    }
  }
}

namespace {

using frm::Found;
using frm::Round;
using frm::Word;

// What the results-file route keeps between calls: the file selected and
// the input generation at that time, the result case with its complex
// flag, the component definition with the position of each code.
struct FileCache {
  int file = 0;
  unsigned long long generation = ~0ull;
  int rcase = 0;
  int complex = 0;
  // Kept along with the number because reactions and the other results have their definitions in
  // different groups, where the same number can mean different components.
  std::string compgroup;
  int compdef = 0;
  // Place of the codes 1 to 6 among a record's values, counted from 1; 0 when absent.
  int pos[6] = {0, 0, 0, 0, 0, 0};
};

// The RES record of the last FGNRES call.
struct ResCache {
  // FGNRES returns early on -1, so this start value cannot match a request and the first call
  // reads the record.
  int irec = -1;
  std::string name;
  int cpx = 0, cal = 0, cnb = 0, rif = 0, irs = 0;
};

struct NodeState {
  FileCache file;
  ResCache res;
};

NodeState& S() {
  static NodeState s;
  return s;
}

const char* const kNodeGroups[4] = {"RVNODDIS", "RVNODVEL", "RVNODACC", "RVNODREA"};
// Three texts are enough: for reactions FileRoute returns before it would look one up.
const char* const kReadErrors[3] = {"Error reading Node Displacements.", "Error reading Node Velocities.",
                                    "Error reading Node Accelerations."};

// The component definition printed is the one in the cache, which at this point may still be that
// of an earlier record.
void ReadError(const char* first, int status, int inode, int irif, int irs) {
  const FileCache& f = S().file;
  std::string text(72, ' ');
  MSGT73(status, FText(text));
  MSGPUT(first);
  MSGPUT(FTrim(text));
  MSGUSE(3);
  MSGPUT("Node $$$$$$$ ");
  MSGINT(inode);
  MSGPUT("Result file $$$$$$$$$.");
  MSGINT(irif);
  MSGPUT("Result case $$$$$$$$$.");
  MSGINT(irs);
  MSGUSE(0);
  MSGPUT("Displacement component definition $$$$$$$$$.");
  MSGINT(f.compdef);
  MSGPUT("Transformation $$$$$$$$$.");
  MSGINT(0);
  MSGUSE(0);
}

void Kind(int kind) {
  MSGPUT("Error in input argument MTYP: $$$$ ");
  MSGINT(kind);
  MSGUSE(3);
}

// The loadcase is checked before the kind, so an unknown one gives -2 even for reactions. The
// complex flag read from RES decides whether the six values go to R or the twelve to C.
void DatabaseRoute(int inode, int kind, int irif, int irs, float* r, float* c, int& ierr) {
  // The next results-file call reads its result case again.
  S().file.rcase = 0;
  ierr = 0;
  const int noted = frm::CurrentDataSet();
  int cal = 0, cpx = 0;
  {
    frm::DataSetSwitch sw(1);
    const frm::Field key = frm::Lookup("RES.IRS");
    if (!key.found) {
      MSGPUT("Error getting DS Identifier, Status $$$$$$$$ ");
      MSGINT(-1);
      MSGUSE(3);
      ierr = -1;
      return;
    }
    const int a = frm::FindByInt(key.tab, key.fld, irs);
    if (a == -1) {
      MSGPUT("Loadcase $$$$$$$$ not found. Status $$$$$$$$ ");
      MSGINT(irs);
      MSGINT(0);
      MSGUSE(2);
      ierr = -2;
      return;
    }
    cal = frm::GetInt(key.tab, a, frm::Lookup("RES.CAL").fld);
    cpx = frm::GetInt(key.tab, a, frm::Lookup("RES.CPX").fld);
  }
  (void)cal;
  if (kind == 4) {
    // The database holds no reactions: no result at the node.
    ierr = 1;
    return;
  }
  if (kind < 1 || kind > 3) {
    Kind(kind);
    ierr = -1;
    return;
  }
  if (!frm::DataSetExists(-irif)) {
    MSGPUT("Error setting DS Directory, Status $$$$$$$$ ");
    MSGINT(-1);
    MSGUSE(3);
    ierr = -1;
    return;
  }
  frm::DataSetSwitch sw(-irif);
  static const char* const kTables[3] = {"DIS", "VEL", "ACC"};
  const std::string table = kTables[kind - 1];
  const frm::Field key = frm::Lookup(table + ".KEY"), vec = frm::Lookup(table + ".VEC");
  if (!key.found || !vec.found) {
    MSGPUT("Error getting DS Identifier, Status $$$$$$$$ ");
    MSGINT(-1);
    MSGUSE(3);
    ierr = -1;
    return;
  }
  const int keys[2] = {irs, inode};
  int ipos = 0, a = -1;
  // The record is found by result case and node together; having none is status 1, without a
  // message.
  DSKIA1(key.tab, key.fld, JNONE, keys, 2, ipos, a);
  if (a == -1) {
    ierr = 1;
    return;
  }
  if (cpx == 0) frm::GetReals(key.tab, a, vec.fld, r, 6);
  if (cpx == 1) frm::GetReals(key.tab, a, vec.fld, c, 12);
  (void)noted;
}

void FileRoute(int inode, int kind, int irif, int irs, float* r, float* c, int& ierr) {
  ierr = 0;
  FileCache& f = S().file;
  // A new file or a new input generation makes the held result case and component definition
  // worthless, so both are dropped before the file is selected.
  if (irif != f.file || f.generation != kif::InputGeneration()) {
    f = FileCache{};
    const int st = frm::SelectFile(irif, f.file, f.generation);
    if (st != 0) {
      ReadError("Error changing Loadset.", st, inode, irif, irs);
      ierr = st;
      return;
    }
  }
  if (kind < 1 || kind > 4) {
    Kind(kind);
    ierr = -1;
    return;
  }
  std::vector<float> buf(2000);
  int nw = 0, st = 0;
  const int ref[2] = {irs, inode};
  GRES73(kNodeGroups[kind - 1], nw, ref, 2, buf.data(), 2000, st);
  if (!Found(st)) {
    // A positive status means that the node has no such result. Only velocities and accelerations
    // give a message for it.
    if (st > 0) {
      if (kind == 2 || kind == 3) {
        MSGPUT(kind == 2 ? "Node without Velocities: $$$$$$$ " : "Node without Accelerations: $$$$$$$ ");
        MSGINT(inode);
        MSGUSE(1);
      }
      ierr = 1;
      return;
    }
    // For reactions a failed read is treated as no result as well, without a message.
    if (kind == 4) {
      ierr = 1;
      return;
    }
    ReadError(kReadErrors[kind - 1], st, inode, irif, irs);
    ierr = st;
    return;
  }
  nw = std::clamp(nw, 0, 2000);
  // Word numbers count from 1; beyond the words read the value is 0, so a short record gives
  // zeros.
  auto word = [&](int w) { return w >= 1 && w <= nw ? buf[static_cast<size_t>(w - 1)] : 0.0f; };
  // The complex flag is word 6 of the case record and is read again only when the result case
  // changes. A shorter record counts as real.
  if (irs != f.rcase) {
    float rr[50];
    int n2 = 0, one = irs;
    GRES73("RDRESREF", n2, &one, 1, rr, 50, st);
    if (!Found(st)) {
      ReadError("Error reading Result case information.", st, inode, irif, irs);
      ierr = st;
      return;
    }
    f.rcase = irs;
    f.complex = n2 >= 6 ? Round(rr[5]) : 0;
  }
  const std::string group = kind == 4 ? "RDNODREA" : "RDNODRES";
  const int compdef = Round(word(4));
  if (compdef != f.compdef || group != f.compgroup) {
    float cd[50];
    int n3 = 0, ref3 = compdef;
    GRES73(group, n3, &ref3, 1, cd, 50, st);
    if (!Found(st)) {
      ReadError("Error reading Displacement component definition.", st, inode, irif, irs);
      ierr = st;
      return;
    }
    n3 = std::clamp(n3, 0, 50);
    const int count = n3 >= 3 ? std::clamp(Round(cd[2]), 0, n3 - 3) : 0;
    std::fill(f.pos, f.pos + 6, 0);
    // The first component with a given code wins and codes outside 1 to 6 are skipped. Codes 3, 1
    // give POS = 2, 0, 1, 0, 0, 0.
    for (int p = 1; p <= count; ++p) {
      const int code = Round(cd[2 + p]);
      if (code >= 1 && code <= 6 && f.pos[code - 1] == 0) f.pos[code - 1] = p;
    }
    f.compdef = compdef;
    f.compgroup = group;
  }
  // Reaction records have one more leading word. The transformation flag is therefore word 5 or,
  // for reactions, word 6, and the values follow it.
  const int shift = kind == 4 ? 1 : 0;
  const int trans = Round(word(5 + shift));
  static const int kDof[6] = {1, 2, 3, 4, 5, 6};
  if (f.complex == 0) {
    std::fill(r, r + 6, 0.0f);
    for (int i = 0; i < 6; ++i)
      if (f.pos[i] > 0) r[i] = word(5 + shift + f.pos[i]);
    if (trans == 1) TRNDIS(inode, 0, kDof, 6, r, st);
  } else if (f.complex == 1) {
    std::fill(c, c + 12, 0.0f);
    for (int i = 0; i < 6; ++i) {
      if (f.pos[i] == 0) continue;
      // Complex values are pairs in the record but separate halves in C. Component 3 is read from
      // words 10 and 11, or from 11 and 12 for reactions.
      c[i] = word(4 + shift + 2 * f.pos[i]);
      c[i + 6] = word(5 + shift + 2 * f.pos[i]);
    }
    // The two halves are separate real vectors for TRNDIS, so each is transformed on its own.
    if (trans == 1) {
      TRNDIS(inode, 0, kDof, 6, c, st);
      TRNDIS(inode, 0, kDof, 6, c + 6, st);
    }
  }
}

}  // namespace

void frm::ResetNodeResultsForTests() { S() = NodeState{}; }
// Holds its own copy of the state, taken now, and puts it back whenever it is called.
std::function<bool()> frm::SnapshotNodeResultsForTests() {
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

// A node without a result leaves R and C as they were, so callers clear them first.
void FGNRSB(int inode, int kind, int irif, int irs, float* r, float* c, int& ierr) {
  if (irif < 0)
    DatabaseRoute(inode, kind, irif, irs, r, c, ierr);
  else
    FileRoute(inode, kind, irif, irs, r, c, ierr);
}

namespace {

const char* const kNoResults[3] = {"No displacements found for earthquake loadcase $$$$$$$$$$$$",
                                   "No velocities found for earthquake loadcase $$$$$$$$$$$$",
                                   "No accelerations found for earthquake loadcase $$$$$$$$$$$$"};
const char* const kNotCalculated[3] = {"No displacements calculated for earthquake loadcase",
                                       "No velocities calculated for earthquake loadcase",
                                       "No accelerations calculated for earthquake loadcase"};

void Names(const char* first, const std::string& combination, const std::string& component) {
  MSGPUT(first);
  MSGPUT("Load combination: $$$$$$$$$$$$");
  MSGTXT(FTrim(combination));
  MSGPUT("Basic loadcase:   $$$$$$$$$$$$");
  MSGTXT(FTrim(component));
  MSGUSE(2);
}

}  // namespace

namespace frm {

// Reads from whichever data set is current; callers switch to data set 1 first. IREC is not
// checked here.
Loadcase ReadLoadcase(int irec) {
  const Field nam = Lookup("RES.NAM");
  Loadcase l;
  l.name = GetText(nam.tab, irec, nam.fld, 8);
  l.cpx = GetInt(nam.tab, irec, Lookup("RES.CPX").fld);
  l.cal = GetInt(nam.tab, irec, Lookup("RES.CAL").fld);
  l.cnb = GetInt(nam.tab, irec, Lookup("RES.CNB").fld);
  l.rif = GetInt(nam.tab, irec, Lookup("RES.RIF").fld);
  l.irs = GetInt(nam.tab, irec, Lookup("RES.IRS").fld);
  return l;
}

// J counts from 1. Record number, factor and phase come from the J-th entries of three parallel
// lists. A number that is no valid record of the table comes back as -1, which callers report as
// an illegal combination.
Component ReadComponent(int irec, int j) {
  const Field cnm = Lookup("RES.CNM");
  Component k;
  int one = 1;
  DEDYIA(JGET, cnm.tab, irec, cnm.fld, j, one, std::span<int>(&k.irec, 1));
  // Set back before each read in case the call before changed it.
  one = 1;
  DEDYAR(JGET, cnm.tab, irec, Lookup("RES.CFC").fld, j, one, std::span<float>(&k.factor, 1));
  one = 1;
  DEDYAR(JGET, cnm.tab, irec, Lookup("RES.CPH").fld, j, one, std::span<float>(&k.phase, 1));
  if (DSADOK(k.irec, cnm.tab))
    k.loadcase = ReadLoadcase(k.irec);
  else
    k.irec = -1;
  return k;
}

}  // namespace frm

// ICAL, ICPX and NAME are set even when the results are missing, but not for IREC = -1. If a
// combination stops early, R and C keep the sum of the components added so far.
void FGNRES(int inode, int irec, int kind, int& ical, int& icpx, FText name, float* r, float* c, int& ierr) {
  std::fill(r, r + 6, 0.0f);
  std::fill(c, c + 12, 0.0f);
  if (irec == -1) {
    ierr = -1;
    return;
  }
  ResCache& res = S().res;
  // The record number alone is the key, since RES is read from data set 1 here regardless of the
  // caller's data set.
  if (irec != res.irec) {
    frm::DataSetSwitch sw(1);
    const frm::Loadcase l = frm::ReadLoadcase(irec);
    res = ResCache{irec, l.name, l.cpx, l.cal, l.cnb, l.rif, l.irs};
  }
  name.assign(res.name);
  icpx = res.cpx;
  ical = res.cal;
  // Keeps the index inside the message tables, which have three entries, for kind 4 and for
  // invalid kinds.
  const int k = std::clamp(kind, 1, 3) - 1;
  if (res.cnb == 0) {
    FGNRSB(inode, kind, res.rif, res.irs, r, c, ierr);
    if (ierr == 0) return;
    // Missing displacements or reactions are an ordinary outcome and return 1 without a message.
    // Missing velocities or accelerations go on to -3 for an earthquake loadcase, else to -4.
    if (ierr == 1 && (kind == 1 || kind == 4)) return;
    if (res.cal == 10) {
      MSGPUT(kNoResults[k]);
      MSGTXT(FTrim(res.name));
      MSGUSE(2);
      ierr = -3;
      return;
    }
    ierr = -4;
    return;
  }
  const ResCache comb = res;
  for (int j = 1; j <= comb.cnb; ++j) {
    // Fresh zeros for each component keep values of the previous one out of the sum.
    float x[6] = {}, y[12] = {};
    frm::Component part;
    {
      frm::DataSetSwitch sw(1);
      part = frm::ReadComponent(irec, j);
    }
    const frm::Loadcase& l = part.loadcase;
    if (part.irec == -1) {
      Names("Illegal load combination detected:", comb.name, " ");
      ierr = -2;
      return;
    }
    int st = 0;
    FGNRSB(inode, kind, l.rif, l.irs, x, y, st);
    // Unlike FGMFRC, which accepts positions without forces, one component without a result at the
    // node ends the whole combination here.
    if (st == 1 && (kind == 1 || kind == 4)) {
      if (l.cal == 10) {
        Names("Support reactions not available for earthquake loadcase", comb.name, l.name);
        ierr = -3;
        return;
      }
      ierr = 1;
      return;
    }
    if (st != 0) {
      if (l.cal == 10) {
        Names(kNotCalculated[k], comb.name, l.name);
        ierr = -3;
        return;
      }
      ierr = st;
      return;
    }
    if (!frm::AddComponent(6, comb.cal, comb.cpx, l, part.factor, part.phase, x, y, r, c)) {
      Names("Illegal load combination detected:", comb.name, l.name);
      ierr = -2;
      return;
    }
  }
  ierr = 0;
}

namespace frm {

// Chooses the target by the kinds of component and combination; false means a component that is
// itself neither real nor complex (flag 0 or 1). FWADDV adds to R or C, so both must be cleared
// before the first component.
bool AddComponent(int n, int comb_cal, int comb_cpx, const Loadcase& part, float f, float phi, const float* x,
                  const float* y, float* r, float* c) {
  int st = 0;
  if (part.cpx == 0) {
    // A real earthquake component goes to the complex sum with its phase ignored. In a combination
    // of type 106 with complex flag 1 the phase turns the real value into a complex one. Otherwise
    // R gains f * cos(phi) * x, so a phase of pi subtracts.
    if (part.cal == 10)
      FWADDV(n, 0, x, f, 0.0f, 2, c, st);
    else if (comb_cal == 106 && comb_cpx == 1)
      FWADDV(n, 0, x, f, phi, 2, c, st);
    else
      FWADDV(n, 0, x, f, phi, 0, r, st);
    return true;
  }
  if (part.cpx == 1) {
    // A real combination takes the real part after the phase shift: 3 + 4i with factor 1 and phase
    // pi/2 adds -4. A complex one takes the scaled value and leaves the phase out.
    if (comb_cpx == 0 || comb_cpx == 3)
      FWADDV(n, 2, y, f, phi, 0, r, st);
    else if (comb_cpx == 1 || comb_cpx == 2)
      FWADDV(n, 2, y, f, 0.0f, 2, c, st);
    return true;
  }
  return false;
}

}  // namespace frm
