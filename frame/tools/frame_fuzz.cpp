// Fuzz target of the frame library's readers of the results file: the
// beam frame of the tests with node results, element forces and element
// loads is damaged by the input (record words set, records cut or
// lengthened), written, selected as the input file and read through the
// node results (FGNRES), the member forces (FGMFRC, interpolation and
// statics) and the element loads (FWELOD). Nothing may crash, hang or read
// out of bounds.
//
// Rate: about 5.6 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime ui database print dhs numerics interface_files graphics/kernel environment frame \
//          -name '*.cpp' | grep -v -E '/(tests|benchmarks|tools)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp frame/tools/frame_fuzz.cpp -o /tmp/frame_fuzz
//   mkdir -p /tmp/frame_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./frame_fuzz -max_total_time=300 -max_len=512 frame_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/element_loads.h"
#include "frame/frame_internal.h"
#include "frame/member_forces.h"
#include "frame/node_results.h"
#include "frame/tables.h"
#include "frame/tests/beam_results.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tools/fuzz_start.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"

namespace {

using namespace kif::fixture;

struct Input : vtest::FuzzInput {
  double value() {
    static constexpr double kSpecial[] = {0,  -1, 1,  2,   3,   5,   6,     7,    9,     12,           15,
                                          23, 50, 99, 100, 101, 128, 10103, 1e30, -1e30, 2147483647.0, -2147483647.0};
    return pick(kSpecial);
  }
};

void Field(const char* name, int kind, int array, int text) {
  const bool key = kind == JCKEY || kind == JIKEY;
  int f = 0, kt = key ? 0 : JNONE;
  DSFLD(f, FPadded(name, 16), kind, kt, key ? 1000 : JNONE, array, text, std::string(72, ' '));
}

// The database once: RES with three loadcases and two combinations, a
// data set with two members (the cantilever and the loaded element).
struct Database {
  int lc[5] = {};
  int members[2] = {};
};

const Database& Db() {
  static Database d = [] {
    Database db;
    DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
    const std::string file = vtest::FuzzScratch() + "frame_fuzz_" + std::to_string(getpid()) + ".MOD";
    int mxdir = 4, ierr = 0;
    DSDBFO(10, JNEW, file, mxdir, ierr);
    db::SetModelDatabaseUnit(10);
    std::string text(80, ' ');
    for (int dir = 1; dir <= 2; ++dir) {
      int mxtab = 60, mxfld = 300, msdir = 0;
      DSDIRO(10, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
      DEDIDT(ierr);
      DEDYDF(ierr);
      if (dir == 1) {
        DADCTB(ierr);
        int one = 1;
        DASDIR("INSTALL", one);
        FDFRIF(ierr);
        FDFRES(ierr);
      } else {
        int t = 0;
        DSTAB(t, "MEM", JINIT, std::string(72, ' '));
        Field("MEM.NAM", JCKEY, JNONE, 8);
        Field("MEM.LEN", JRARV, JNONE, JNONE);
        Field("MEM.CON", JIARV, JNONE, JNONE);
        Field("MEM.COS", JRARF, 12, JNONE);
      }
      DEDCID(ierr);
    }
    unlink(file.c_str());
    DADEIC("ELEMENT LOADS EXIST", 1, " ", ierr);
    int st = 0;
    SETCDR(1, st);
    auto loadcase = [](int irs, int cpx) {
      frm::Field res = frm::Lookup("RES.NAM");
      const int sizes[3] = {0, 0, 0},
                ids[3] = {frm::Lookup("RES.ATR").fld, frm::Lookup("RES.IDR").fld, frm::Lookup("RES.REF").fld};
      int a = -1, e = 0;
      DERECV(res.tab, 3, sizes, ids, a, e);
      frm::PutText(res.tab, a, res.fld, "      L" + std::to_string(irs));
      frm::PutInt(res.tab, a, frm::Lookup("RES.RIF").fld, 1);
      frm::PutInt(res.tab, a, frm::Lookup("RES.IRS").fld, irs);
      frm::PutInt(res.tab, a, frm::Lookup("RES.CPX").fld, cpx);
      return a;
    };
    for (int i = 0; i < 3; ++i) db.lc[i] = loadcase(i + 1, i == 2 ? 1 : 0);
    for (int c = 0; c < 2; ++c) {
      const int a = loadcase(10 + c, c);
      frm::Field res = frm::Lookup("RES.NAM");
      int n = 3;
      std::vector<int> recs = {db.lc[0], db.lc[1], db.lc[2]};
      std::vector<float> fac = {1, 2, 0.5f}, pha = {0, 1.5f, 3};
      frm::PutInt(res.tab, a, frm::Lookup("RES.CNB").fld, 3);
      frm::PutInt(res.tab, a, frm::Lookup("RES.CAL").fld, c == 0 ? 0 : 106);
      DEDYIA(JPUT, res.tab, a, frm::Lookup("RES.CNM").fld, 1, n, recs);
      n = 3;
      DEDYAR(JPUT, res.tab, a, frm::Lookup("RES.CFC").fld, 1, n, fac);
      n = 3;
      DEDYAR(JPUT, res.tab, a, frm::Lookup("RES.CPH").fld, 1, n, pha);
      db.lc[3 + c] = a;
    }
    SETCDR(2, st);
    auto member = [](std::vector<int> con, std::vector<float> len) {
      frm::Field nam = frm::Lookup("MEM.NAM");
      const int ids[2] = {frm::Lookup("MEM.LEN").fld, frm::Lookup("MEM.CON").fld};
      const int sizes[2] = {static_cast<int>(len.size()), static_cast<int>(con.size())};
      int a = -1, e = 0;
      DSRECV(nam.tab, 2, sizes, ids, a, e);
      frm::PutReals(nam.tab, a, ids[0], len.data(), static_cast<int>(len.size()));
      frm::PutInts(nam.tab, a, ids[1], con.data(), static_cast<int>(con.size()));
      const float cos[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
      frm::PutReals(nam.tab, a, frm::Lookup("MEM.COS").fld, cos, 12);
      return a;
    };
    db.members[0] = member({1, 2}, {2, 2});
    db.members[1] = member({5, -1}, {4, 2});
    return db;
  }();
  return d;
}

// The model with results and loads, damaged by the input.
Model Damaged(Input& in) {
  BeamSuperelement b = frm::test::BeamWithResults();
  GroupOf(b, "BELLO2", 52, true).records.push_back(BeamLoad3(2, 4, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}));
  GroupOf(b, "BELOAD1", 52, true).records.push_back(BeamLoad(2, 5, 2, 1, 0.5, 0.5, {1, 1, 1}, {2, 2, 2}));
  GroupOf(b, "RBLODCMB", 1).records.push_back(LoadCombination(3, {{2, 1, 0.5}}));
  Model m = BeamModel({b});
  std::vector<Group*> groups;
  for (Group& g : m.superelements[0].groups) groups.push_back(&g);
  DamageRecords(in, groups, 24, 40, 48);
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  const Database& db = Db();
  Input in{data, size};
  const Model m = Damaged(in);
  const std::string dir = vtest::FuzzScratch(), name = "frame_fuzz_" + std::to_string(getpid());
  if (!WriteFile(dir + name + ".KIN", KinBytes(m))) return 0;
  std::string st = FPadded("READ", 20);
  OPEN73(1, dir, name, FPadded(".KIN", 72), FText(st));
  int isup = 1, ierr = 0;
  CSEL73(isup, ierr);
  // Node results of every loadcase and combination.
  std::string nm(8, ' ');
  for (int rec : db.lc)
    for (int node : {1, 3, 6, 7, 9})
      for (int kind : {1, 2, 4}) {
        float r[6], c[12];
        int ical = 0, icpx = 0;
        FGNRES(node, rec, kind, ical, icpx, FText(nm), r, c, ierr);
      }
  // Member forces at positions along both members.
  const float relpos[6] = {0, 0.1f, 0.25f, 0.5f, 0.8f, 1};
  for (int mem : db.members) {
    int elem[6];
    float xi[6], fr[36], fc[72];
    FWMPOS(mem, 6, relpos, elem, xi, ierr);
    for (int rec : db.lc) {
      int ical = 0, icpx = 0;
      FGMFRC(6, elem, xi, mem, rec, ical, icpx, FText(nm), fr, fc, ierr);
    }
  }
  // Element loads of every element for the combinations of the file.
  float comb[100];
  for (int rcase : {2, 3}) {
    int nw = 0;
    GRES73("RBLODCMB", nw, &rcase, 1, comb, 100, ierr);
    if (ierr != 0 && ierr != 7351 && ierr != 7352) continue;
    for (int el = 1; el <= 6; ++el)
      for (int cpx : {0, 1}) {
        float l = 0, le = 0, t[9];
        frm::ElementLoads loads;
        loads.capacity = 1 + in.byte() % 60;
        FWELOD(el, comb, std::min(std::max(nw, 0), 100), cpx, 1, l, le, t, loads, ierr);
      }
  }
  int e = 0;
  CLOS73(0, e);
  unlink((dir + name + ".KIN").c_str());
  return 0;
}
