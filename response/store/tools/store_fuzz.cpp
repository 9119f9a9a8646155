// Fuzz target of the response statistics stores: damaged control and data
// records reached through every accessor.
//
// A small model database is built once and saved: the common directory and
// one body directory with transfer functions (first and second order),
// matrices of the body and of a body pair, long-term responses, long-term
// fatigue, a workability analysis, speed-reduction curves with their
// directions, specific points and wave directions. Each input reopens it
// and is read as a sequence of steps: a step either damages a list of a
// control or data record (cut to a length, a value appended, an address
// replaced by any number or by a deleted record's, matrix dimensions, a data
// set's directory number) or calls an accessor with arguments from the
// input (directions, Froude numbers, counts, rooms, names, options). Output
// arrays are exactly the room the call is given, so that a write past it is
// a sanitizer report. Any crash, fatal stop, hang or sanitizer report is a
// finding.
//
// Rate: about 13 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui graphics/kernel database print dhs numerics interface_files environment \
//         response/store -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     response/store/tools/store_fuzz.cpp -o /tmp/store_fuzz
// Run:
//   mkdir -p /tmp/store_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./store_fuzz -max_total_time=600 -timeout=10 -rss_limit_mb=2048 /tmp/store_corpus
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "database/tools/fuzz_support.h"
#include "environment/tables.h"
#include "response/store/bodies.h"
#include "response/store/long_term.h"
#include "response/store/matrices.h"
#include "response/store/settings.h"
#include "response/store/store_internal.h"
#include "response/store/tables.h"
#include "response/store/transfer_functions.h"
#include "response/store/workability.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

namespace {

constexpr int kUnit = 10;

// In memory where there is a memory file system: the database syncs its file.
std::string Path() { return vtest::FuzzScratch(true) + "store_fuzz_" + std::to_string(getpid()) + ".MOD"; }

void Start() {
  rt::units::ResetForTests();
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  env::ResetForTests();
  fuzz::StartMessages("STORE_FUZZ_ECHO");
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  db::SetModelDatabaseUnit(kUnit);
}

void OpenDirectory(int dir, int mode) {
  std::string text(80, ' ');
  int mxtab = 96, mxfld = 288, msdir = 0, ierr = 0;
  DSDIRO(kUnit, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
}

using fuzz::ReadFile;
using fuzz::WriteFile;

void Control(const char* which, const char* name) {
  FField typ(16, "RIGID-MOTION"), txt(3 * 72, "Text");
  int cpx = 0, st = 0;
  float dep = 0;
  if (which[0] == '1') TRCACC("PUT", name, typ, txt, cpx, dep, st);
  if (which[0] == '2') TR2ACC("PUT", name, typ, txt, cpx, dep, st);
}

// The objects of the saved database, stored through the accessors.
void Fill() {
  const float v[6] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f};
  int st = 0;
  Control("1", "RV1");
  for (float dir : {0.0f, 90.0f, 180.0f}) {
    int n = 6;
    PUTTRF("RV1", dir, 0.0f, n, v, v, v, st);
  }
  Control("2", "Q1");
  FField txt(2 * 72, "Matrix");
  float par[8] = {};
  int npar = 0;
  for (const char* owner : {"SHIP", " 1. 2"}) {
    MACACC("PUT", owner, "ADDMASS", txt, npar, par, st);
    std::vector<float> m(36, 1.0f);
    PUTMAT(owner, "ADDMASS", 0.5f, 6, 6, m.data(), st);
    PUTMAT(owner, "ADDMASS", 0.7f, 6, 6, m.data(), st);
  }
  FField ltyp(16, "RESPONSE"), ltxt(3 * 72, "Long term");
  LTCACC("PUT", "LT1", ltyp, ltxt, st);
  for (float dir : {0.0f, 90.0f}) {
    int n = 3;
    PUTLTR("LT1", dir, 0.0f, n, v, v, 4, v, st);
  }
  FField ftxt(72, "Fatigue"), snc(8, "SN-D");
  int n = 1;
  float tdm[1] = {0.1f};
  FACACC("ALL", "F1", ftxt, snc, n, tdm, st);
  for (float dir : {0.0f, 90.0f}) PUTFAC("F1", dir, 0.0f, "SCAT1", 0.5f, 0.01f, 3, v, v, v, v, st);
  float dirs[2] = {0.0f, 90.0f}, occ[2] = {1, 2};
  char sca[16];
  FText(sca, 16).assign("SCAT1   SCAT2");
  n = 2;
  WACACC("PUT", "W1", ftxt, n, dirs, sca, 8, occ, st);
  for (const char* rva : {"RV1", "RV2"}) {
    n = 4;
    PUTWAC("W1", rva, 0.5f, n, v, st);
  }
  SETCDR(1, st);
  FField stxt(3 * 72, "Curve");
  for (const char* c : {"C1", "C2"}) {
    n = 3;
    SPDACC("PUT", c, stxt, n, std::span<float>(const_cast<float*>(v), 3), std::span<float>(const_cast<float*>(v), 3),
           st);
  }
  float d[2] = {90.0f, 180.0f};
  n = 2;
  SPCACC("ASSIGN", "C1", n, d, st);
  PUTSPP(1, "P1", "Point", v, st);
  FField wtxt(72, "Direction"), sta(8, "SCAT1");
  float prb = 0.5f;
  FWDACC("PUT", 90.0f, wtxt, prb, sta, st);
  SETCDR(2, st);
}

const std::vector<std::uint8_t>& Seed() {
  static const std::vector<std::uint8_t> seed = [] {
    Start();
    const std::string p = Path();
    std::remove(p.c_str());
    int mxdir = 4, ierr = 0, st = 0;
    DSDBFO(kUnit, JNEW, p, mxdir, ierr);
    OpenDirectory(1, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    DEFSUP(st);
    RSDTAB(st);
    EFDFUN(st);
    EFDFWD(st);
    EFDSNC(st);
    EFDWST(st);
    DEDCID(ierr);
    RSINCD(14, st);
    DACHIC("MULTIPLE BODY", 1);
    PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
    OpenDirectory(2, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    RSDTAB(st);
    DEDCID(ierr);
    SETCDR(1, st);
    PUTSUP("SHIP", 1, 1, "Ship", 0, 2, " 1-JAN-2024", 1, st);
    PUTSUP("TUG", 1, 2, "Tug", 0, 3, " 1-JAN-2024", 1, st);
    SETCDR(2, st);
    Fill();
    return fuzz::SaveAndTake(kUnit, p);
  }();
  return seed;
}

// The input with the values this target draws from it.
class In : public fuzz::ByteReader {
 public:
  using ByteReader::ByteReader;
  // A count of a few kinds: small, negative, large.
  int count() {
    switch (byte() % 5) {
      case 0: return byte() % 12;
      case 1: return -(byte() % 3);
      case 2: return 195 + byte() % 10;
      case 3: return byte() * 50;
      default: return byte() % 400;
    }
  }
  // A direction near a stored one, or anything.
  float direction() {
    switch (byte() % 4) {
      case 0: return 90.0f * static_cast<float>(byte() % 4);
      case 1: return 90.0f * static_cast<float>(byte() % 4) + 0.001f * static_cast<float>(byte() % 10);
      case 2: return static_cast<float>(word() % 100000) / 100.0f;
      default: {
        const int w = word();
        float f = 0;
        std::memcpy(&f, &w, 4);
        return f;
      }
    }
  }
  float real() { return byte() % 2 ? static_cast<float>(byte() % 10) / 10.0f : direction(); }
  const char* name() {
    static const char* const kNames[] = {"RV1", "Q1",   "LT1", "F1",   "W1",  "C1",     "C2",       "P1",
                                         "RV2", "NONE", "",    "SHIP", "TUG", "COMMON", "SHIP-TUG", "TUG-SHIP"};
    return kNames[byte() % 16];
  }
  const char* owner() {
    static const char* const kOwners[] = {"SHIP", " 1. 2", " 2. 1", "TUG", "ADD", "99.99"};
    return kOwners[byte() % 6];
  }
  const char* kind() {
    static const char* const kKinds[] = {"ADDMASS", "DAMPING", "POTENTIA", "RESTORIN", "XYZ"};
    return kKinds[byte() % 5];
  }
  const char* option() {
    static const char* const kOptions[] = {"GET", "PUT", "TDM", "ALL"};
    return kOptions[byte() % 4];
  }
};

// Lists that a step may damage: table name, list field, kind (0 reals, 1
// addresses, 2 names).
struct ListField {
  const char* key;   // key field of the control table, or nullptr for a data record
  const char* list;  // the list
  int kind;
};
const ListField kLists[] = {
    {"TRC.NAM", "TRC.DIR", 0}, {"TRC.NAM", "TRC.FWS", 0}, {"TRC.NAM", "TRC.TFD", 1}, {"2TC.NAM", "2TC.DI1", 0},
    {"2TC.NAM", "2TC.TFD", 1}, {"MAC.NAM", "MAC.FRQ", 0}, {"MAC.NAM", "MAC.MAD", 1}, {"LTC.NAM", "LTC.DIR", 0},
    {"LTC.NAM", "LTC.LTD", 1}, {"FAC.NAM", "FAC.SCA", 2}, {"FAC.NAM", "FAC.PRO", 0}, {"FAC.NAM", "FAC.FAD", 1},
    {"FAC.NAM", "FAC.TDM", 0}, {"WAC.NAM", "WAC.DIR", 0}, {"WAC.NAM", "WAC.SCA", 2}, {"WAC.NAM", "WAC.RVA", 2},
    {"WAC.NAM", "WAC.RMS", 0}, {"WAC.NAM", "WAC.WAD", 1}, {"SPD.NAM", "SPD.HS", 0},  {"SPC.NAM", "SPC.DIR", 0},
    {nullptr, "TRD.REA", 0},   {nullptr, "MAD.MAT", 0},   {nullptr, "LTD.XDM", 0},   {nullptr, "FAD.PDM", 0},
    {nullptr, "WAD.WAM", 0},
};

std::pair<int, int> Field(const char* name) {
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME(FPadded(name, 16), t, f, k, st);
  return st == 0 ? std::pair{t, f} : std::pair{0, 0};
}

// A record of the table of FIELD: the K-th in key order for a key field,
// the K-th live record for a data table.
int AnyRecord(int tab, int key, int k) {
  int n = 0;
  DSNREC(tab, n);
  if (n < 1) return JNOADR;
  if (key != 0) {
    int a = JNOADR;
    DSADIX(tab, key, JNONE, 1 + k % n, a);
    return a;
  }
  int a = JNOADR;
  DSADAD(tab, JALLNX, a);
  for (int i = 0; i < k % n && a != JNOADR; ++i) DSADAD(tab, JALLNX, a);
  return a;
}

void Damage(In& in) {
  const int dir = 1 + in.byte() % 2, st0 = 0;
  int st = st0;
  SETCDR(dir, st);
  const ListField& l = kLists[in.byte() % (sizeof kLists / sizeof kLists[0])];
  const auto [tab, fld] = Field(l.list);
  if (tab == 0) return;
  const int key = l.key != nullptr ? Field(l.key).second : 0;
  const int rec = AnyRecord(tab, key, in.byte());
  if (rec == JNOADR || !DSADOK(rec, tab)) return;
  switch (in.byte() % 5) {
    case 0: {  // cut to a length
      const int keep = in.byte() % 4;
      if (l.kind == 1) {
        std::vector<int> v = resp::Ints(tab, rec, fld);
        v.resize(std::min<std::size_t>(v.size(), keep));
        int n = static_cast<int>(v.size());
        DEDYIA(5, tab, rec, fld, 1, n, std::span<int>(v));
      } else if (l.kind == 2) {
        std::vector<std::string> v = resp::Names(tab, rec, fld, 8);
        std::string all;
        for (std::size_t k = 0; k < v.size() && k < static_cast<std::size_t>(keep); ++k) all += v[k];
        resp::ReplaceNames(tab, rec, fld, all.data(), static_cast<int>(all.size() / 8), 8);
      } else {
        std::vector<float> v = resp::Reals(tab, rec, fld);
        v.resize(std::min<std::size_t>(v.size(), keep));
        resp::ReplaceReals(tab, rec, fld, v.data(), static_cast<int>(v.size()));
      }
      break;
    }
    case 1:  // a value appended
      if (l.kind == 1) {
        resp::AppendInt(tab, rec, fld, in.word());
      } else if (l.kind == 2) {
        resp::AppendName(tab, rec, fld, in.name());
      } else {
        resp::AppendReal(tab, rec, fld, in.direction());
      }
      break;
    case 2: {  // an address replaced: any number, or a record of another table
      if (l.kind != 1) break;
      std::vector<int> v = resp::Ints(tab, rec, fld);
      if (v.empty()) break;
      const int other = AnyRecord(Field(kLists[in.byte() % 20].key).first, 0, in.byte());
      v[static_cast<std::size_t>(in.byte()) % v.size()] = in.byte() % 2 ? in.word() : other;
      int n = static_cast<int>(v.size());
      DEDYIA(5, tab, rec, fld, 1, n, std::span<int>(v));
      break;
    }
    case 3: {  // a data record deleted behind its control record
      if (l.kind != 1) break;
      const std::vector<int> v = resp::Ints(tab, rec, fld);
      if (v.empty()) break;
      const int a = v[static_cast<std::size_t>(in.byte()) % v.size()];
      for (const char* data : {"TRD.FRQ", "2TD.FR1", "MAD.DIM", "LTD.PAR", "FAD.HSV", "WAD.WAM"}) {
        const int t = Field(data).first;
        if (t != 0 && DSADOK(a, t)) DEDELR(t, a);
      }
      break;
    }
    default: {  // matrix dimensions and data-set directories
      const auto [mtab, dim] = Field("MAD.DIM");
      const int m = mtab != 0 ? AnyRecord(mtab, 0, in.byte()) : JNOADR;
      if (m != JNOADR) {
        int d[2] = {in.count(), in.count()}, two = 2;
        DSIAR1(JPUT, mtab, m, dim, d, 2, two);
      }
      SETCDR(1, st);
      const auto [stab, dds] = Field("SUP.DDS");
      const int s = AnyRecord(stab, Field("SUP.NAM").second, in.byte());
      int v = in.count();
      if (s != JNOADR && in.byte() % 4 == 0) DSIVA1(JPUT, stab, s, dds, v);
      break;
    }
  }
  SETCDR(2, st);
}

// Output arrays of exactly the room given.
struct Room {
  explicit Room(int n) : v(static_cast<std::size_t>(std::max(n, 0))) {}
  std::vector<float> v;
  std::span<float> span() { return v; }
  float* data() { return v.empty() ? nullptr : v.data(); }
};

void Call(In& in) {
  int st = 0, n = 0;
  const int room = std::max(in.count(), 0);
  Room a(room), b(room), c(room), d(room);
  switch (in.byte() % 24) {
    case 0: {
      FField typ(16), txt(3 * 72);
      int cpx = 0;
      float dep = 0;
      TRCACC(in.option(), in.name(), typ, txt, cpx, dep, st);
      break;
    }
    case 1: GETTRD(in.name(), in.direction(), in.real(), n, a.span(), b.span(), c.span(), st); break;
    case 2: {
      float re = 0, im = 0;
      GETTRV(in.name(), in.direction(), in.real(), in.real(), re, im, st);
      break;
    }
    case 3: {
      n = std::min(room, in.count());
      PUTTRF(in.name(), in.direction(), in.real(), n, a.data(), b.data(), c.data(), st);
      break;
    }
    case 4: {
      int ndir = 0, nfro = 0;
      TRFDFR(in.name(), ndir, a.span(), nfro, b.span(), st);
      break;
    }
    case 5: ENCFRQ(room, in.real(), in.direction(), a.data()); break;
    case 6: {
      std::string names(static_cast<std::size_t>(room) * 8, ' ');
      // SUP.TYP is an integer: its names are listed without a type only.
      static const char* const kFields[] = {"TRC.NAM", "SPP.NAM", "SPD.NAM", "SUP.NAM"};
      const int field = in.byte() % 4;
      RSTFNL(kFields[field], field < 3 && in.byte() % 2 ? "BASIC" : " ", room, n, names.data(), 8);
      break;
    }
    case 7:
      GETTR2(in.name(), in.direction(), in.direction(), in.real(), n, a.span(), b.span(), c.span(), d.span(), st);
      break;
    case 8: {
      FField txt(72), sta(8);
      float prb = in.real();
      FWDACC(in.option(), in.direction(), txt, prb, sta, st);
      break;
    }
    case 9: {
      FField txt(2 * 72);
      float par[8] = {};
      int npar = 0;
      MACACC(in.option(), in.owner(), in.kind(), txt, npar, par, st);
      break;
    }
    case 10:
      n = room;
      MATFRQ(in.owner(), in.kind(), n, a.data(), st);
      break;
    case 11: {
      int rows = in.byte() % 8, cols = in.byte() % 8;
      Room m(rows * cols);
      GETMAT(in.owner(), in.kind(), in.real(), rows, cols, m.data(), st);
      break;
    }
    case 12: {
      const int rows = in.byte() % 8, cols = in.byte() % 8;
      Room m(rows * cols);
      PUTMAT(in.owner(), in.kind(), in.real(), rows, cols, m.data(), st);
      break;
    }
    case 13: {
      float xyz[3] = {1, 2, 3};
      PUTSPP(in.byte() % 4, in.name(), "Point", xyz, st);
      FField txt(72);
      GETSPP(in.name(), txt, xyz, st);
      break;
    }
    case 14: {
      FField typ(16), txt(3 * 72);
      LTCACC(in.option(), in.name(), typ, txt, st);
      break;
    }
    case 15: {
      n = std::min(room, in.count());
      PUTLTR(in.name(), in.direction(), in.real(), n, a.data(), b.data(), std::min(room, in.count()), c.data(), st);
      break;
    }
    case 16: {
      int ndir = 0, nfro = 0;
      LTCDFR(in.name(), ndir, a.span(), nfro, b.span(), st);
      break;
    }
    case 17: {
      int npar = room;
      GETLTR(in.name(), in.direction(), in.real(), n, a.span(), b.span(), npar, c.data(), st);
      float x = 0;
      GETLTX(in.name(), in.direction(), in.real(), in.real(), x, st);
      break;
    }
    case 18: {
      FField txt(72), snc(8);
      n = room;
      FACACC(in.option(), in.name(), txt, snc, n, a.data(), st);
      break;
    }
    case 19:
      PUTFAC(in.name(), in.direction(), in.real(), in.name(), in.real(), in.real(), std::min(room, in.count()),
             a.data(), b.data(), c.data(), d.data(), st);
      break;
    case 20: {
      FField txt(72);
      std::string sca(static_cast<std::size_t>(room) * 8, ' ');
      n = room;
      WACACC(in.option(), in.name(), txt, n, a.data(), sca.data(), 8, b.data(), st);
      break;
    }
    case 21: {
      n = std::min(room, in.count());
      PUTWAC(in.name(), in.name(), in.real(), n, a.data(), st);
      std::string rva(static_cast<std::size_t>(room) * 8, ' ');
      n = room;
      WACRVL(in.name(), n, rva.data(), 8, st);
      float rms = 0;
      n = room;
      GETWAD(in.name(), in.name(), rms, n, a.data(), st);
      break;
    }
    case 22: {
      FField txt(3 * 72);
      n = room;
      SPDACC(in.option(), in.name(), txt, n, a.span(), b.span(), st);
      SETCDR(1, st);
      n = room;
      SPCACC(in.option(), in.name(), n, a.data(), st);
      SETCDR(2, st);
      break;
    }
    default: {
      std::string names(static_cast<std::size_t>(std::max(room, 4)) * 72, ' ');
      int count = std::min(4, std::max(room, 0));
      for (int k = 0; k < count; ++k) names.replace(static_cast<std::size_t>(k) * 72, 8, FPadded(in.name(), 8));
      BODPAI(room, names.data(), 72, count, st);
      char code[16], b1[17], b2[17];
      BODLST(in.name(), FText(code), FText(b1), FText(b2), st);
      SETBOD(in.name(), st);
      SETCDR(2, st);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t>& seed = Seed();
  Start();
  const std::string p = Path();
  WriteFile(p, seed);
  int mxdir = 0, ierr = 0;
  DSDBFO(kUnit, JOLD, p, mxdir, ierr);
  if (ierr != 0) return 0;
  OpenDirectory(1, JOLDRW);
  int one = 1;
  DASDIR("INSTALL", one);
  OpenDirectory(2, JOLDRW);
  In in(data, size);
  for (int steps = 0; in.more() && steps < 64; ++steps) {
    if (in.byte() % 3 == 0) {
      Damage(in);
    } else {
      Call(in);
    }
  }
  DSDBFS(kUnit, 5, ierr);
  std::remove(p.c_str());
  return 0;
}
