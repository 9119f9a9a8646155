// Node results over all nodes, member forces over all members and the
// member addresses of the elements (GTELEN "BY-ADR") over all members, for
// a chain of 10^3, 10^4 and 10^5 beam elements (one member per element,
// one real result case, three result points per element), side by side:
// the time per item should not grow with the model.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/frame_internal.h"
#include "frame/member_forces.h"
#include "frame/node_results.h"
#include "frame/outlines.h"
#include "frame/tables.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tools/fuzz_start.h"

namespace {

using namespace kif::fixture;

// What the timed loops need of a prepared chain: its element count, the record address of its
// loadcase in the common area and the member record addresses in element order.
struct Model {
  int elements = 0;
  int loadcase = -1;
  std::vector<int> members;
};

// Key kinds take 0 and 1000 where the other kinds take JNONE. The name is padded to 16 characters
// and the description left blank.
void Field(const char* name, int kind, int array, int text) {
  const bool key = kind == JCKEY || kind == JIKEY;
  int f = 0, kt = key ? 0 : JNONE;
  DSFLD(f, FPadded(name, 16), kind, kt, key ? 1000 : JNONE, array, text, std::string(72, ' '));
}

// The process number in the name keeps two runs at the same time apart. The directory is made on
// the first call, and the closing slash lets callers append a file name directly.
std::string Folder() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / ("frame_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(d);
    return d + "/";
  }();
  return dir;
}

// The database of every size: the common area with RES, one data set per
// size with its members.
void StartDatabase() {
  // The static initializer runs once per process, so unit 10 is opened a single time whichever
  // chain size is asked for first.
  static bool started = [] {
    DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, Folder() + "bench.MOD", mxdir, ierr);
    db::SetModelDatabaseUnit(10);
    std::string text(80, ' ');
    int mxtab = 60, mxfld = 300, msdir = 0;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    FDFRIF(ierr);
    FDFRES(ierr);
    DEDCID(ierr);
    return true;
  }();
  (void)started;
}

// Opens the results file of size N as file 1 and makes its data set
// current.
void Select(int n) {
  // The data set is one above the file's number because data set 1 is the common area: 10000
  // elements give number 2 and data set 3.
  const int number = n == 1000 ? 1 : n == 10000 ? 2 : 3;
  std::string st = FPadded("READ", 20);
  OPEN73(1, Folder(), "chain" + std::to_string(n), FPadded(".KIN", 72), FText(st));
  int isup = 1, ierr = 0;
  CSEL73(isup, ierr);
  SETCDR(1 + number, ierr);
}

// Builds a chain on its first request and keeps it for later ones. A kept chain still needs
// Select, since another size may have been made current in between. The returned reference stays
// valid when more sizes are added, because std::map does not move its elements.
const Model& Prepared(int n) {
  static std::map<int, Model> models;
  auto hit = models.find(n);
  if (hit != models.end()) {
    Select(n);
    return hit->second;
  }
  StartUp();
  StartDatabase();
  const int number = n == 1000 ? 1 : n == 10000 ? 2 : 3;  // results file and data set 1 + number
  BeamSuperelement b;
  for (int i = 0; i <= n; ++i) b.nodes.push_back({1000 + i, 1.0 * i, 0, 0});
  for (int e = 1; e <= n; ++e) {
    BeamElement el;
    el.external = 100000 + e;
    el.nodes = {e, e + 1};
    b.elements.push_back(el);
  }
  b.unit_vectors[1] = {0, 0, 1};
  b.cases = {{1, false}};
  Group& dis = GroupOf(b, "RVNODDIS", 2);
  for (int i = 1; i <= n + 1; ++i) dis.records.push_back(NodeResult(1, i, 1, 0, {1.0 * i, 0, 0, 0, 0, 0.5}));
  GroupOf(b, "RDNODRES", 1).records.push_back(ComponentDefinition(1, {1, 2, 3, 4, 5, 6}));
  GroupOf(b, "RDFORCES", 1).records.push_back(ComponentDefinition(1, {1, 2, 3, 10, 11, 12}));
  GroupOf(b, "RDIELCOR", 1).records.push_back(InternalCoordinates(1, {0, 0, -1, 0, 1}));
  Group& pts = GroupOf(b, "RDPOINTS", 2);
  Group& rv = GroupOf(b, "RVFORCES", 2);
  for (int e = 1; e <= n; ++e) {
    pts.records.push_back(PointDefinition(1, e, 1, 3, 10103, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // Eighteen values are six components at each of the three result points; here they equal the
    // element number.
    std::vector<double> v(18, 1.0 * e);
    rv.records.push_back(ElementForces(1, e, 1, 1, v));
  }
  const std::string name = "chain" + std::to_string(n);
  WriteFile(Folder() + name + ".KIN", KinBytes(BeamModel({b})));
  int ierr = 0;
  Model m;
  m.elements = n;
  // The loadcase in the common area.
  int s = 0;
  // The loadcase record belongs to the common area, so data set 1 must be current before the RES
  // fields are looked up. The sizes share that table, and the number in the name ("L1" to "L3")
  // tells their loadcases apart.
  SETCDR(1, s);
  frm::Field res = frm::Lookup("RES.NAM");
  const int sizes[3] = {0, 0, 0},
            ids[3] = {frm::Lookup("RES.ATR").fld, frm::Lookup("RES.IDR").fld, frm::Lookup("RES.REF").fld};
  DERECV(res.tab, 3, sizes, ids, m.loadcase, ierr);
  frm::PutText(res.tab, m.loadcase, res.fld, "      L" + std::to_string(number));
  frm::PutInt(res.tab, m.loadcase, frm::Lookup("RES.RIF").fld, 1);
  frm::PutInt(res.tab, m.loadcase, frm::Lookup("RES.IRS").fld, 1);
  // The members, named after their elements.
  std::string text(80, ' ');
  int mxtab = 20, mxfld = 100, msdir = 0;
  DSDIRO(10, 1 + number, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  DEDYDF(ierr);
  int t = 0;
  DSTAB(t, "MEM", JINIT, std::string(72, ' '));
  Field("MEM.NAM", JCKEY, JNONE, 8);
  Field("MEM.LEN", JRARV, JNONE, JNONE);
  Field("MEM.CON", JIARV, JNONE, JNONE);
  Field("MEM.COS", JRARF, 12, JNONE);
  DEDCID(ierr);
  // Lookup answers for the current data set, so the MEM addresses can be fetched only after this
  // size's table has been defined.
  frm::Field nam = frm::Lookup("MEM.NAM");
  const int mids[2] = {frm::Lookup("MEM.LEN").fld, frm::Lookup("MEM.CON").fld}, msizes[2] = {1, 1};
  const float cos[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int e = 1; e <= n; ++e) {
    int a = -1;
    DSRECV(nam.tab, 2, msizes, mids, a, ierr);
    // Element 1 gives "_100001", seven characters, moved right to fill eight. With 100000 elements
    // the last number is 200000, still six digits, so no name is cut.
    frm::PutText(nam.tab, a, nam.fld, frm::RightAdjusted("_" + std::to_string(100000 + e), 8));
    const float len = 1;
    frm::PutReals(nam.tab, a, mids[0], &len, 1);
    // MEM.CON gets the element's position in the chain, 1 to N, not its external number of 100000
    // + E.
    frm::PutInts(nam.tab, a, mids[1], &e, 1);
    frm::PutReals(nam.tab, a, frm::Lookup("MEM.COS").fld, cos, 12);
    m.members.push_back(a);
  }
  // Opens the file just written and leaves this size current, the same state a kept chain is
  // returned in.
  Select(n);
  return models[n] = std::move(m);
}

void NodeResults(benchmark::State& state) {
  // Preparation stands before the loop over the state, so building the chain is not part of the
  // measured time.
  const Model& m = Prepared(static_cast<int>(state.range(0)));
  std::string name(8, ' ');
  for (auto _ : state) {
    for (int node = 1; node <= m.elements + 1; ++node) {
      float r[6], c[12];
      int ical = 0, icpx = 0, ierr = 0;
      FGNRES(node, m.loadcase, 1, ical, icpx, FText(name), r, c, ierr);
      benchmark::DoNotOptimize(r[0]);
    }
  }
  // A chain has one node more than elements; counting it keeps the rate per item comparable
  // between sizes.
  state.SetItemsProcessed(state.iterations() * (m.elements + 1));
}

void MemberForces(benchmark::State& state) {
  const Model& m = Prepared(static_cast<int>(state.range(0)));
  std::string name(8, ' ');
  const float relpos[3] = {0, 0.3f, 1};
  for (auto _ : state) {
    for (int mem : m.members) {
      int elem[3], ierr = 0, ical = 0, icpx = 0;
      float xi[3], fr[18], fc[36];
      // FWMPOS turns the three relative positions into elements and coordinates within them, which
      // FGMFRC then takes. Both calls are timed together as the cost of one member.
      FWMPOS(mem, 3, relpos, elem, xi, ierr);
      FGMFRC(3, elem, xi, mem, m.loadcase, ical, icpx, FText(name), fr, fc, ierr);
      benchmark::DoNotOptimize(fr[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * m.elements);
}

void MemberAddresses(benchmark::State& state) {
  const Model& m = Prepared(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int mem : m.members) {
      // A member of the chain has a single element, so 150 entries are ample. The relative
      // positions have room for one more, as N segments have N + 1 bounds.
      int n = 0, ids[150], entries[150];
      float len[150], rel[151];
      GTELEN(mem, "BY-ADR", n, ids, len, rel, entries);
      benchmark::DoNotOptimize(ids[0]);
    }
  }
  state.SetItemsProcessed(state.iterations() * m.elements);
}

}  // namespace

// The sizes must be the three that Select and Prepared tell apart: a further one would fall to
// number 3 and share data set 4 with the chain of 100000.
BENCHMARK(NodeResults)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemberForces)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MemberAddresses)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
