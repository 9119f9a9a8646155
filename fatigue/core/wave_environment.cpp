// The wave environment of a run: its modes, the ENV record and the helpers
// of its passes.
#include "fatigue/core/wave_environment.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf {

// Owns the wave environment of the run and keeps a view of plain pointers into it for the engine.
// SFGENV either restores the environment from the stored ENV record of a run or builds it from the
// current wave data, and a stored run gets its record at the end. Both ways first establish the
// counts, size the arrays by them, fill in directions and sea states, and finish with spectra and
// spreading. The view points into the environment's vectors, so it must be bound again after they
// are resized. Helpers for reading cells, numbering classes and pairs and forming the grid serve
// the check and the build alike.
WaveEnvironment& WaveEnv() {
  static WaveEnvironment e;
  return e;
}

void ResetWaveEnvironmentForTests() {
  // Replacing the environment gives up the arrays the view points into, so the view is emptied
  // along with it.
  WaveEnv() = WaveEnvironment{};
  Wave() = WaveView{};
}

std::function<bool()> SnapshotWaveEnvironmentForTests() {
  return [environment = WaveEnv(), view = Wave()] {
    WaveEnv() = environment;
    Wave() = view;
    return true;
  };
}

WaveView& Wave() {
  static WaveView w;
  return w;
}

namespace {

// The data of V when it holds at least N values, else none.
template <class T>
const T* Data(const std::vector<T>& v, long long n) {
  // A count of zero also gives null, which makes BindWaveView reject the environment as a whole.
  return n <= 0 || static_cast<long long>(v.size()) < n ? nullptr : v.data();
}

}  // namespace

void BindWaveView() { BindWaveView(WaveEnv(), Wave()); }

// The view is all or nothing: either every array holds what its count demands, or V is left empty.
// E must outlive V, and resizing a vector of E makes the pointers stale until the next call.
void BindWaveView(const WaveEnvironment& e, WaveView& v) {
  v = WaveView{};
  // The counts are widened so that products such as 8 * nomg * ntsp are formed in 64 bits.
  const long long ndir = e.NDIR, nomg = e.NOMG, ngrid = e.NGRID, nsea = e.NSEA, ndsp = e.NDSP, ntsp = e.NTSP;
  v.dir_probability = Data(e.dir_probability, ndir);
  v.dir_used_number = Data(e.dir_used_number, ndir);
  v.omega = Data(e.omega, nomg);
  // One element more than there are frequencies, because the table is indexed from 1.
  v.omega_table = Data(e.omega_table, nomg + 1);
  v.grid = Data(e.omega_grid, ngrid);
  v.unit_spectrum = Data(e.unit_spectrum, ngrid * ntsp);
  v.gamma_l = Data(e.gamma_l, ntsp);
  v.gamma_n = Data(e.gamma_n, ntsp);
  v.gamma_k = Data(e.gamma_a, ntsp);
  v.gamma_b = Data(e.gamma_b, ntsp);
  v.gamma_tail = Data(e.gamma_tail, 20 * ntsp);
  v.gamma_interval = Data(e.gamma_interval, 8 * nomg * ntsp);
  v.sea_hs = Data(e.sea_hs, nsea);
  v.sea_probability = Data(e.sea_probability, nsea);
  v.sea_class = Data(e.sea_class, nsea);
  v.sea_pair = Data(e.sea_pair, nsea);
  v.sea_dir = Data(e.sea_dir, nsea);
  v.pair_weight = Data(e.pair_weight, ndir * ndsp);
  v.result_case = Data(e.result_case_table, nomg * ndir);
  // The counts are tested as well as the pointers, and they are copied into V only after this
  // test, so an empty view does not carry counts without arrays.
  const bool whole = ndir > 0 && nomg > 0 && ngrid > 0 && nsea > 0 && ndsp > 0 && ntsp > 0 && v.dir_probability &&
                     v.dir_used_number && v.omega && v.omega_table && v.grid && v.unit_spectrum && v.gamma_l &&
                     v.gamma_n && v.gamma_k && v.gamma_b && v.gamma_tail && v.gamma_interval && v.sea_hs &&
                     v.sea_probability && v.sea_class && v.sea_pair && v.sea_dir && v.pair_weight && v.result_case;
  if (!whole) {
    v = WaveView{};
    return;
  }
  v.NDIR = e.NDIR;
  v.NDIRP = e.NDIRP;
  v.NOMG = e.NOMG;
  v.NGRID = e.NGRID;
  v.NSEA = e.NSEA;
  v.NDSP = e.NDSP;
  v.NTSP = e.NTSP;
  v.equal_frequencies = e.equal_frequencies != 0;
}

namespace wave {

bool IsNone(std::string_view name) { return FEqual(name, "NONE") || FEqual(name, "$NONE"); }

// The number of cells is the shortest of the height, period and probability lists. Those lists may
// be longer than that, so callers must loop to n and not to the size of a list. An absent field
// gives no cells.
Cells ReadCells(int rec) {
  Cells c;
  const Fld hsi = F("WST.HSI"), tzi = F("WST.TZI"), prb = F("WST.PRB"), spc = F("WST.SPC"), spr = F("WST.SPR");
  auto reals = [&](Fld f) {
    std::vector<float> v(static_cast<size_t>(kMaxCells), 0.0f);
    int n = kMaxCells;
    if (f.ok) DEDYAR(JGET, f.tab, rec, f.fld, 1, n, v);
    // The list is cut to the count DEDYAR hands back, clamped so that it stays within the buffer.
    v.resize(static_cast<size_t>(std::clamp(f.ok ? n : 0, 0, kMaxCells)));
    return v;
  };
  c.hs = reals(hsi);
  c.tz = reals(tzi);
  c.prb = reals(prb);
  c.n = static_cast<int>(std::min({c.hs.size(), c.tz.size(), c.prb.size()}));
  auto names = [&](Fld f) {
    // The block starts as blanks, so a name that is not read comes out as eight blanks. Names lie
    // end to end: the third one, j = 2, takes characters 16 to 23.
    std::string block(static_cast<size_t>(8 * std::max(c.n, 1)), ' ');
    int n = c.n;
    if (f.ok && c.n > 0) DEDYAC(JGET, f.tab, rec, f.fld, 1, n, {block.data(), c.n, 8});
    std::vector<std::string> v;
    for (int j = 0; j < c.n; ++j) v.push_back(block.substr(static_cast<size_t>(8 * j), 8));
    return v;
  };
  c.spc = names(spc);
  c.spr = names(spr);
  return c;
}

// Asks for the length of the list first and returns as many names as were read. Unlike ReadCells,
// the count does not depend on the height, period and probability lists.
std::vector<std::string> SpreadingNames(int rec) {
  const Fld spr = F("WST.SPR");
  int n = 0;
  if (spr.ok) DEDYNE(spr.tab, rec, spr.fld, n);
  n = std::clamp(n, 0, kMaxCells);
  std::string block(static_cast<size_t>(8 * std::max(n, 1)), ' ');
  int got = n;
  if (n > 0) DEDYAC(JGET, spr.tab, rec, spr.fld, 1, got, {block.data(), n, 8});
  std::vector<std::string> v;
  for (int j = 0; j < std::clamp(got, 0, n); ++j) v.push_back(block.substr(static_cast<size_t>(8 * j), 8));
  return v;
}

// Gives the number of a class with this shape and a period within 0.1 percent of PERIOD, or 0. For
// a period of 10.0 the search covers about 9.99 to 10.01, so 10.005 matches and 10.02 does not.
// The ordered periods of one shape make this a short range scan instead of a pass over all
// classes.
int ClassIndex::Find(float period, const std::string& shape) const {
  auto it = by_shape_.find(shape);
  if (it == by_shape_.end()) return 0;
  const float tol = 0.001f * period;
  const float width = std::fabs(tol);
  int best = 0;
  // The width is the magnitude of the tolerance, but the strict test uses the signed one, so a
  // period of zero or below matches nothing. Of several matches the lowest number wins, which is
  // the class opened first.
  for (auto c = it->second.lower_bound(period - width); c != it->second.end() && c->first <= period + width; ++c)
    if (std::fabs(period - c->first) < tol && (best == 0 || c->second < best)) best = c->second;
  return best;
}

// Does not look for an existing class; callers add only after Find has returned 0.
void ClassIndex::Add(float period, const std::string& shape, int number) {
  by_shape_[shape].emplace(period, number);
  ++count_;
}

// The angle tolerance is absolute and does not wrap around the circle, so directions a full turn
// apart are different pairs. The number returned is the position plus one, which leaves 0 free for
// "not found".
int PairList::Find(float a, const std::string& n) const {
  for (size_t p = 0; p < angle.size(); ++p)
    if (std::fabs(a - angle[p]) < kAngleTolerance && name[p] == n) return static_cast<int>(p) + 1;
  return 0;
}

void FormGrid(WaveEnvironment& e) {
  e.omega_grid.assign(static_cast<size_t>(std::max(e.NGRID, 0)), 0.0f);
  e.omega_table.assign(static_cast<size_t>(e.NOMG) + 1, 0.0);
  // Element 0 stays 0.0, so that frequency number k is found at subscript k.
  for (int k = 1; k <= e.NOMG; ++k) e.omega_table[static_cast<size_t>(k)] = e.omega[static_cast<size_t>(k - 1)];
  if (e.NGRID < 1 || e.NOMG < 1) return;
  const float first = e.omega.front(), last = e.omega[static_cast<size_t>(e.NOMG - 1)];
  e.omega_grid[0] = first;
  // With a single grid point the loop does not run, which avoids dividing by NGRID - 1 = 0.
  for (int m = 1; m < e.NGRID; ++m)
    e.omega_grid[static_cast<size_t>(m)] =
        first + static_cast<float>(m) * (last - first) / static_cast<float>(e.NGRID - 1);
}

// Values are compared exactly, pair by pair, so a frequency present three times is listed three
// times. The flag is set on each call that finds a match, but the report comes once for an
// environment object.
void CheckEqualFrequencies(WaveEnvironment& e) {
  std::vector<float> equal;
  for (int k = 0; k < e.NOMG; ++k)
    for (int l = k + 1; l < e.NOMG; ++l)
      if (e.omega[static_cast<size_t>(k)] == e.omega[static_cast<size_t>(l)]) {
        e.equal_frequencies = 1;
        equal.push_back(e.omega[static_cast<size_t>(k)]);
      }
  if (equal.empty() || e.equal_frequency_warned != 0) return;
  e.equal_frequency_warned = 1;
  auto f106 = [](float v) {
    char buf[16];
    int len = 0;
    WFRTOC(v, "R", "(F10.6)", 0, FText(buf), 10, len);
    return std::string(buf, 10);
  };
  auto rows = [&](const std::vector<float>& v) {
    // Six values to a line: 14 frequencies give lines of 6, 6 and 2.
    for (size_t i = 0; i < v.size(); i += 6) {
      std::string line;
      for (size_t j = i; j < std::min(v.size(), i + 6); ++j) line += (j > i ? " " : "") + f106(v[j]);
      MSGPUT(line);
      MSGUSE(0);
    }
  };
  Say(0, {" "});
  Say(1, {"*** WARNING ***"});
  MSGPUT("Two or more wave frequencies are of");
  MSGATX(1, "are equal magnitude.");
  MSGPUT("Number of frequencies =");
  MSGAIN(1, e.NOMG);
  MSGATX(0, ":");
  MSGUSE(0);
  rows(e.omega);
  // Up to four values fit on the line of the heading; more go into rows below it.
  if (equal.size() <= 4) {
    std::string line = "Equal frequencies:    ";
    for (size_t j = 0; j < equal.size(); ++j) line += (j ? " " : "") + f106(equal[j]);
    MSGPUT(line);
    MSGUSE(0);
  } else {
    Say(0, {"Equal frequencies:"});
    rows(equal);
  }
  Say(0, {""});
}

}  // namespace wave

namespace {

// Arrays of the environment for the current counts, all cleared.
void Allocate(WaveEnvironment& e) {
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // size. Assigning also clears what an earlier environment left in the vectors.
  auto f = [](std::vector<float>& v, long long n) { v.assign(static_cast<size_t>(std::max(n, 0LL)), 0.0f); };
  auto d = [](std::vector<double>& v, long long n) { v.assign(static_cast<size_t>(std::max(n, 0LL)), 0.0); };
  auto i = [](std::vector<int>& v, long long n) { v.assign(static_cast<size_t>(std::max(n, 0LL)), 0); };
  auto s = [](std::vector<std::string>& v, long long n) {
    // Eight blanks match the width at which the names are read and stored.
    v.assign(static_cast<size_t>(std::max(n, 0LL)), std::string(8, ' '));
  };
  const long long ndir = e.NDIR, nomg = e.NOMG, nsea = e.NSEA, ndsp = e.NDSP, ntsp = e.NTSP, ngrid = e.NGRID;
  f(e.dir_angle, ndir);
  f(e.dir_probability, ndir);
  i(e.dir_used_number, ndir);
  f(e.used_dir_angle, e.NDIRP);
  f(e.used_dir_probability, e.NDIRP);
  // The room shrinks from the 36 of the check to the used directions actually found, so it has to
  // be set again before another check.
  e.used_dir_room = e.NDIRP;
  s(e.dir_statistics_name, ndir);
  i(e.result_case_table, nomg * ndir);
  f(e.omega, nomg);
  d(e.omega_table, nomg + 1);
  f(e.omega_grid, ngrid);
  f(e.sea_hs, nsea);
  f(e.sea_probability, nsea);
  i(e.sea_class, nsea);
  i(e.sea_pair, nsea);
  i(e.sea_dir, nsea);
  f(e.pair_angle, ndsp);
  s(e.pair_spreading_name, ndsp);
  f(e.pair_weight, ndir * ndsp);
  f(e.class_period, ntsp);
  f(e.class_hs, ntsp);
  s(e.class_shape_name, ntsp);
  f(e.unit_spectrum, ngrid * ntsp);
  d(e.gamma_l, ntsp);
  d(e.gamma_n, ntsp);
  d(e.gamma_a, ntsp);
  d(e.gamma_b, ntsp);
  d(e.gamma_tail, 20 * ntsp);
  d(e.gamma_interval, 8 * nomg * ntsp);
  f(e.own_spreading_weight, ndir * ndir);
  i(e.coverage_count, 5 * ndir);
  f(e.uncovered_dir_angle, ndir);
}

// The lists of a record come in four lengths: prd and wds per direction, ang and spr per pair,
// spc, tzc and hsc per class, and ktz, kdi, kmw, hss and prs per sea state. nsz holds the eight
// counts.
struct EnvFields {
  Fld nam = F("ENV.NAM"), nsz = F("ENV.NSZ"), prd = F("ENV.PRD"), ang = F("ENV.ANG"), spr = F("ENV.SPR"),
      spc = F("ENV.SPC"), tzc = F("ENV.TZC"), hsc = F("ENV.HSC"), ktz = F("ENV.KTZ"), kdi = F("ENV.KDI"),
      kmw = F("ENV.KMW"), hss = F("ENV.HSS"), prs = F("ENV.PRS"), wds = F("ENV.WDS");
};

// The order is the layout of the stored record; SetCounts must take the values in the same order,
// or existing records are misread.
std::vector<int> Counts(const WaveEnvironment& e) {
  return {e.NDIR, e.NDIRP, e.NOMG, e.NGRID, e.NSEA, e.NSEA2, e.NDSP, e.NTSP};
}

// The ENV records of the run NAME (right-adjusted), in table order.
std::vector<int> EnvRecords(std::string_view name) {
  const Fld nam = F("ENV.NAM");
  std::vector<int> v;
  if (!nam.ok) return v;
  const std::string key = Right(name, 8);
  for (int rec = Next(nam, -1); rec > 0; rec = Next(nam, rec))
    if (Text(nam, rec, 8) == key) v.push_back(rec);
  return v;
}

// Stores the counts, sea states, classes, pairs and the directions' probabilities and statistics
// names. Angles, frequencies, grid, spectra and spreading are not written; ReadRunEnvironment gets
// them again from the wave data.
void Store(const WaveEnvironment& e) {
  const EnvFields f;
  // A live run's name is refused before a run: a record of the name is that
  // of a deleted or failed run.
  DeleteEnvironment(RunPar().run_name.view());
  // The two lists run in step: sizes[i] is the length of the list in fields[i]. An entry added to
  // one needs its partner at the same position in the other.
  const int sizes[12] = {e.NDIR, e.NDSP, e.NDSP, e.NTSP, e.NTSP, e.NTSP,
                         e.NSEA, e.NSEA, e.NSEA, e.NSEA, e.NSEA, e.NDIR};
  const int fields[12] = {f.prd.fld, f.ang.fld, f.spr.fld, f.spc.fld, f.tzc.fld, f.hsc.fld,
                          f.ktz.fld, f.kdi.fld, f.kmw.fld, f.hss.fld, f.prs.fld, f.wds.fld};
  int rec = -1, st = 0;
  if (f.nam.ok) DSRECV(f.nam.tab, 12, sizes, fields, rec, st);
  if (!f.nam.ok || st != 0) {
    MSGPUT("SFGENV: DS database error in creating new record");
    MSGATX(1, "for environmental data. Directory");
    MSGAIN(1, 1);
    MSGUSE(2);
    return;
  }
  SetText(f.nam, rec, RunPar().run_name.view(), 8);
  SetInts(f.nsz, rec, Counts(e));
  SetReals(f.prd, rec, e.dir_probability);
  SetReals(f.ang, rec, e.pair_angle);
  SetReals(f.tzc, rec, e.class_period);
  SetReals(f.hsc, rec, e.class_hs);
  SetReals(f.hss, rec, e.sea_hs);
  SetReals(f.prs, rec, e.sea_probability);
  SetInts(f.ktz, rec, e.sea_class);
  SetInts(f.kdi, rec, e.sea_pair);
  SetInts(f.kmw, rec, e.sea_dir);
  SetTexts(f.spr, rec, e.pair_spreading_name, 8);
  SetTexts(f.spc, rec, e.class_shape_name, 8);
  SetTexts(f.wds, rec, e.dir_statistics_name, 8);
}

// Takes a list of eight values without checking; ReadCounts tests the length first.
void SetCounts(WaveEnvironment& e, const std::vector<int>& c) {
  e.NDIR = c[0];
  e.NDIRP = c[1];
  e.NOMG = c[2];
  e.NGRID = c[3];
  e.NSEA = c[4];
  e.NSEA2 = c[5];
  e.NDSP = c[6];
  e.NTSP = c[7];
}

// The counts of the ENV record REC; false when they cannot describe the
// current wave directions.
bool ReadCounts(WaveEnvironment& e, int rec) {
  const EnvFields f;
  const std::vector<int> c = Ints(f.nsz, rec, 8);
  if (c.size() != 8) return false;
  // The counts go into E before they are judged, so on false the caller has to put the earlier
  // ones back.
  SetCounts(e, c);
  // The direction count must equal that of the database because angles and frequencies are read
  // from there. The upper limits hold before the arrays are allocated, so a bad record cannot ask
  // for huge ones. Classes cannot outnumber sea states, as each was opened by one.
  return e.NDIR == Count(F("FWD.DIR")) && e.NDIRP >= 0 && e.NDIRP <= e.NDIR && e.NOMG >= 0 &&
         e.NOMG <= kMaxFrequencies && e.NGRID == kGridPoints && e.NSEA >= 0 && e.NSEA <= kMaxSeaStates &&
         e.NSEA2 == e.NSEA && e.NDSP >= 0 && e.NDSP <= kMaxPairs && e.NTSP >= 0 && e.NTSP <= e.NSEA;
}

// The arrays of the ENV record; false when a sea state names a class, a
// pair or a direction that does not exist.
bool ReadBack(WaveEnvironment& e, int rec) {
  // The arrays must already have their sizes, which set how many values are asked for. A list
  // shorter than its array leaves the cleared rest in place, and a sea state left with class 0 is
  // then caught by the loop below.
  const EnvFields f;
  auto reals = [&](Fld fld, std::vector<float>& v) {
    const std::vector<float> r = Reals(fld, rec, static_cast<int>(v.size()));
    std::copy(r.begin(), r.end(), v.begin());
  };
  auto ints = [&](Fld fld, std::vector<int>& v) {
    const std::vector<int> r = Ints(fld, rec, static_cast<int>(v.size()));
    std::copy(r.begin(), r.end(), v.begin());
  };
  auto texts = [&](Fld fld, std::vector<std::string>& v) {
    const std::vector<std::string> r = Texts(fld, rec, 8, static_cast<int>(v.size()));
    std::copy(r.begin(), r.end(), v.begin());
  };
  reals(f.prd, e.dir_probability);
  reals(f.ang, e.pair_angle);
  reals(f.tzc, e.class_period);
  reals(f.hsc, e.class_hs);
  reals(f.hss, e.sea_hs);
  reals(f.prs, e.sea_probability);
  ints(f.ktz, e.sea_class);
  ints(f.kdi, e.sea_pair);
  ints(f.kmw, e.sea_dir);
  texts(f.spr, e.pair_spreading_name);
  texts(f.spc, e.class_shape_name);
  texts(f.wds, e.dir_statistics_name);
  // The three numbers serve as subscripts counted from 1, so one out of range would reach outside
  // the class, pair or direction arrays.
  for (int s = 0; s < e.NSEA; ++s) {
    const size_t k = static_cast<size_t>(s);
    if (e.sea_class[k] < 1 || e.sea_class[k] > e.NTSP || e.sea_pair[k] < 1 || e.sea_pair[k] > e.NDSP ||
        e.sea_dir[k] < 1 || e.sea_dir[k] > e.NDIR)
      return false;
  }
  return true;
}

}  // namespace

namespace {

// True, after the report, when E has no directions or no frequencies
// (status -1).
bool NoWaveData(const WaveEnvironment& e, int& status) {
  if (e.NDIR != 0 && e.NOMG != 0) return false;
  Say(2, {"SFGENV: No wave data found."});
  status = -1;
  return true;
}

// The arrays of E made for its counts; false after the report of a failed
// allocation (status -6).
bool Allocated(WaveEnvironment& e, int& status) {
  try {
    Allocate(e);
  } catch (const std::bad_alloc&) {
    Say(2, {"/SFGENV/ ERROR IN MEMORY ALLOCATION", " "});
    status = -6;
    return false;
  }
  return true;
}

}  // namespace

// Returns 0 when the environment is restored, 1 when the run has no record, -1 for a record that
// does not fit or is damaged or when the spectra fail, and -6 when memory runs out. A record
// without used directions or sea states also gives 0, but then no arrays are made.
int ReadRunEnvironment(std::string_view run_name, WaveEnvironment& e) {
  DataSetGuard guard(0);
  int st = 0;
  SETCDR(1, st);
  e.used_dir_angle.assign(36, 0.0f);
  e.used_dir_probability.assign(36, 0.0f);
  e.used_dir_room = 36;
  // Of several records of the name (databases made before a run's records
  // were kept together) the last is the run's.
  const std::vector<int> envs = EnvRecords(run_name);
  const int env = envs.empty() ? -1 : envs.back();
  if (env <= 0) return 1;
  // Kept because ReadCounts overwrites the counts even when it refuses the record.
  const std::vector<int> before = Counts(e);
  if (!ReadCounts(e, env)) {
    SetCounts(e, before);
    MSGPUT("SFGENV: The wave environment of run");
    MSGATX(1, Left(run_name));
    MSGATX(1, "does not fit the wave data of the database.");
    MSGUSE(2);
    return -1;
  }
  int status = 0;
  if (NoWaveData(e, status) || e.NDIRP == 0 || e.NSEA == 0) return status;
  if (!Allocated(e, status)) return status;
  if (!ReadBack(e, env)) {
    // With no sea states counted, the next binding leaves the engine an empty view instead of
    // damaged numbers.
    e.NSEA = e.NSEA2 = 0;
    MSGPUT("SFGENV: The wave environment of run");
    MSGATX(1, Left(run_name));
    MSGATX(1, "is damaged.");
    MSGUSE(2);
    return -1;
  }
  // Comes after ReadBack, whose probabilities and names it uses, and before the spectra, so that
  // frequencies and grid are in place.
  wave::ReadBackDirections(e);
  if (!wave::FormSpectra(e)) return -1;
  wave::FormSpreading(e);
  return 0;
}

void DeleteEnvironment(std::string_view name) {
  DataSetGuard guard(1);
  const Fld nam = F("ENV.NAM");
  // The record numbers are collected before the first deletion, so the walk through the table is
  // not disturbed by it.
  for (int rec : EnvRecords(name)) DEDELR(nam.tab, rec);
}

namespace {

// Builds E from the wave data of the database as now assigned (PUT: as a
// run stores it). False, with STATUS as SFGENV gives it, when it is not
// built whole.
bool Build(WaveEnvironment& e, bool put, int& status) {
  // The order is fixed: the check counts, the arrays are sized by those counts, and the direction
  // pass then fills them. The room of 36 must be set before the check, which refuses more used
  // directions than that.
  int st = 0;
  SETCDR(1, st);
  e.used_dir_angle.assign(36, 0.0f);
  e.used_dir_probability.assign(36, 0.0f);
  e.used_dir_room = 36;
  CheckWaveData(e, 0, status);
  if (status != 0) return false;
  // Without a used direction or sea state the result is false but the status stays 0, so a caller
  // that needs a whole environment must look at the result too.
  if (NoWaveData(e, status) || e.NDIRP == 0 || e.NSEA == 0) return false;
  if (!Allocated(e, status)) return false;
  if (wave::BuildDirections(e, put) != 0) {
    status = -1;
    return false;
  }
  if (!wave::FormSpectra(e)) {
    status = -1;
    return false;
  }
  wave::FormSpreading(e);
  return true;
}

}  // namespace

// Builds into the caller's E and leaves the run's own environment alone, provided E is another
// object. The sum of the direction probabilities is not checked. Status 0 can also mean that no
// direction is in use, so look at the counts before the arrays.
int CurrentEnvironment(WaveEnvironment& e) {
  DataSetGuard guard(0);
  int status = 0;
  Build(e, false, status);
  return status;
}

}  // namespace sf

// "GET" restores the environment of the run, "PUT" builds and stores it, and other modes build it
// without storing. STATUS is 0 or a negative value from the step that failed.
void SFGENV(std::string_view mode, int /*msgflag*/, int& status) {
  status = 0;
  // However the call ends, the engine's view shows what it leaves.
  struct Bind {
    // Running in a destructor covers every return below. As the first local object it is destroyed
    // last, when the environment has its final state.
    ~Bind() { sf::BindWaveView(); }
  } bind;
  sf::WaveEnvironment& e = sf::WaveEnv();
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(0);
  // Stays -1 unless DSDIRI gives directory 2 and the run is found there; "GET" then builds from
  // the current wave data.
  p.run_record = -1;
  {
    int unit = 0, dir = 0;
    FField text(72);
    DSDIRI(2, unit, dir, text);
    if (dir == 2) {
      int st = 0;
      SETCDR(2, st);
      p.run_record = sf::FindText(sf::F("RUN.NAM"), sf::Right(p.run_name.view(), 8));
    }
  }
  if (mode == "GET" && p.run_record >= 1) {
    status = sf::ReadRunEnvironment(p.run_name.view(), e);
    // Just status 1, no record for the run, falls through to a build. A record that is present but
    // unusable ends the call with its error and is not silently replaced by current data.
    if (status != 1) return;
    status = 0;
  }
  const bool put = mode == "PUT";
  // A failed build returns here, before Store deletes the run's earlier record, so that record is
  // kept.
  if (!sf::Build(e, put, status)) return;
  if (put) {
    sf::wave::AnalyseDirections(e);
    sf::Store(e);
  }
}
