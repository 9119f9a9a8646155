// Drives a session of the fatigue core without a test framework (tests,
// the fuzz target and the benchmark share it): the modules reset, a model
// database started as the session starts it, results interface files of
// solid elements written by the toolkit's fixture writer, the results-file
// commands through their callbacks with their dialog values, and wave
// directions and statistics stored in the common area.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/transfer.h"
#include "fatigue/core/wave_environment.h"
#include "frame/state.h"
#include "graphics/kernel/kernel_testing.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/machine.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/dates.h"
#include "runtime/system/failures.h"
#include "runtime/system/files.h"
#include "runtime/system/memblocks.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace sf::test {

namespace kf = kif::fixture;

// A results file of one LHEX21 solid (external number 1001) on eight nodes
// (external 101 to 108) with material 1, and NFREQ complex result cases per
// wave direction of ANGLES (radians): case number 100 d + f, frequency 0.2 f.
struct SolidFile {
  std::vector<double> angles = {0.5};
  int nfreq = 3;
  int case_base = 100;  // case number case_base (d + 1) + f
  // Static load cases: (case number, external number).
  std::vector<std::pair<int, int>> statics{};
  // Beam elements (type 15, not treated) numbered after the solid, and the
  // solid last instead of first.
  int beams = 0;
  bool solid_last = false;
  double young = 2.1e11;
  bool sets = true;
  // Further groups added as they stand.
  std::vector<kf::Group> extra{};
};

inline kf::Group Group(const std::string& name, int code, bool predefined = false) {
  kf::Group g;
  g.name = name;
  g.code = code;
  g.predefined = predefined;
  return g;
}

// The result cases of FILE: RDRESREF, WDRESREF and TDRESREF.
inline void ResultCases(const SolidFile& f, kf::Superelement& se) {
  kf::Group rd = Group("RDRESREF", 1), wd = Group("WDRESREF", 1, true), td = Group("TDRESREF", 41, true);
  for (size_t d = 0; d < f.angles.size(); ++d)
    for (int q = 1; q <= f.nfreq; ++q) {
      const int c = f.case_base * static_cast<int>(d + 1) + q;
      rd.records.push_back(kf::Numbers({double(c), 0, double(c), 2, 1, 2, 5, 0, f.angles[d], 7, 0, 0.2 * q}));
      wd.records.push_back(kf::Numbers({double(c), 0, 1, 2, 0, 0.2 * q}));
      if (q == 1) td.records.push_back(kf::NameRecord(c, "FIRST" + std::to_string(d + 1), 8, {"First frequency"}, 40));
    }
  for (auto [c, external] : f.statics) rd.records.push_back(kf::Numbers({double(c), 0, double(external), 0, 0, 0}));
  se.groups.push_back(rd);
  se.groups.push_back(wd);
  se.groups.push_back(td);
}

inline kf::Group Material(double young) {
  kf::Group mat = Group("MISOSEL", 21);
  mat.records.push_back(kf::Numbers({1, young, 0.3, 7850, 1.2e-5, 0, 0, 0, 0}));
  return mat;
}

inline kf::Model SolidModel(const SolidFile& f) {
  kf::Superelement se;
  kf::Group node = Group("GNODE", 31, true), coord = Group("GCOORD", 21, true), bc = Group("BNBCD", 21);
  for (int n = 1; n <= 8; ++n) {
    node.records.push_back(kf::Numbers({100.0 + n, double(n), 6, 123456}));
    coord.records.push_back(
        kf::Numbers({double(n), double((n - 1) & 1), double(((n - 1) >> 1) & 1), double(((n - 1) >> 2) & 1)}));
  }
  bc.records.push_back(kf::Numbers({1, 6, 1, 1, 1, 1, 1, 1}));
  kf::Group tdnode = Group("TDNODE", 41, true);
  tdnode.records.push_back(kf::NameRecord(8, "corner", 8, {"The far corner"}, 40));
  kf::Group el = Group("GELMNT1", 31, true), ref = Group("GELREF1", 21, true);
  const int solid = f.solid_last ? f.beams + 1 : 1;
  for (int e = 1; e <= f.beams + 1; ++e) {
    if (e == solid) {
      el.records.push_back(kf::Numbers({1001, double(e), 21, 0, 1, 2, 4, 3, 5, 6, 8, 7}));
    } else {
      el.records.push_back(kf::Numbers({2000.0 + e, double(e), 15, 0, 1, 2}));
    }
    ref.records.push_back(kf::Numbers({double(e), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  // RDPOINTS (1, element): 8 stress points in 2 x 2 x 2, the axes given.
  kf::Group points = Group("RDPOINTS", 2);
  std::vector<double> p = {1, double(solid), 0, 0, 8, 20202, 1, 0};
  while (p.size() < 40) p.push_back(0.5);
  for (int k = 1; k <= 12; ++k) p.push_back(k * 0.01);
  points.records.push_back(kf::Numbers(p));
  kf::Group ident = Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  se.groups = {ident, node, coord, bc, tdnode, el, ref, Material(f.young), points};
  ResultCases(f, se);
  if (f.sets) {
    kf::Group members = Group("GSETMEMB", 2), names = Group("TDSETNAM", 41, true);
    members.records.push_back(kf::Numbers({1, 1, 2, 0, 1}));
    members.records.push_back(kf::Numbers({2, 1, 1, 0, 1, 2, 3, 99}));
    names.records.push_back(kf::NameRecord(1, "SOLIDS", 8, {}, 0));
    names.records.push_back(kf::NameRecord(2, "BASE", 8, {}, 0));
    se.groups.push_back(members);
    se.groups.push_back(names);
  }
  for (const kf::Group& g : f.extra) se.groups.push_back(g);
  kf::Model m;
  m.superelements.push_back(se);
  return m;
}

// A strip of ELEMENTS LHEX21 solids, element e on the nodes 4e + 1 ... 4e + 8
// of a row of unit cubes, one direction with three frequencies.
inline kf::Model SolidStrip(int elements) {
  kf::Superelement se;
  kf::Group node = Group("GNODE", 31, true), coord = Group("GCOORD", 21, true);
  const int nodes = 4 * (elements + 1);
  for (int n = 1; n <= nodes; ++n) {
    node.records.push_back(kf::Numbers({double(n), double(n), 6, 0}));
    const int k = (n - 1) % 4;
    coord.records.push_back(kf::Numbers({double(n), double((n - 1) / 4), double(k & 1), double(k >> 1)}));
  }
  kf::Group el = Group("GELMNT1", 31, true), ref = Group("GELREF1", 21, true);
  for (int e = 1; e <= elements; ++e) {
    const double b = 4.0 * (e - 1);
    el.records.push_back(
        kf::Numbers({double(e), double(e), 21, 0, b + 1, b + 2, b + 4, b + 3, b + 5, b + 6, b + 8, b + 7}));
    ref.records.push_back(kf::Numbers({double(e), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  kf::Group ident = Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  se.groups = {ident, node, coord, el, ref, Material(2.1e11)};
  ResultCases(SolidFile{}, se);
  kf::Model m;
  m.superelements.push_back(se);
  return m;
}

// Every module of the session as at program start.
inline void ResetModules() {
  sf::ResetForTests();
  frm::ResetForTests();
  env::ResetForTests();
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  db::sets::ResetForTests();
  kif::ResetForTests();
  dhs::ResetForTests();
  prt::tabris::ResetForTests();
  prt::tabrix::ResetForTests();
  gk::ResetForTests();
  ui::databuf::ResetForTests();
  rt::units::ResetForTests();
}

// Starts the message module as the program does, its output and printed
// lines going nowhere (the tests capture them instead).
inline void QuietMessages() {
  rt::messag::ResetForTests();
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);
  rt::SetOutputHook([](int, std::string_view) {});
  rt::SetLineWriter([](int, std::string_view) {});
}

// Every module of the session and the runtime below it as at program start,
// messages quiet, the clocks fixed: nothing one session kept reaches the
// next, and each writes the same bytes (the fuzz targets start a session for
// each input).
inline void ResetProgram() {
  rt::FixClockForTests(1700000000);
  ResetModules();
  rt::files::ResetForTests();
  rt::bresko::ResetForTests();
  rt::polkav::ResetForTests();
  rt::runstart::ResetForTests();
  rt::ResetFailuresForTests();
  rt::OutputResetForTests();
  num::ResetErrorStateForTests();
  QuietMessages();
}

// Every module that ResetProgram resets kept as it is now (a session set up);
// calling the result puts them back, false when one could not be. The
// graphics kernel and the environment are not kept: a target that uses them
// after its set-up keeps them itself.
inline std::function<bool()> SnapshotProgram() {
  std::vector<std::function<bool()>> kept = {
      sf::SnapshotForTests(),          frm::SnapshotForTests(),          db::SnapshotForTests(),
      db::access::SnapshotForTests(),  db::settings::SnapshotForTests(), db::sets::SnapshotForTests(),
      kif::SnapshotForTests(),         dhs::SnapshotForTests(),          prt::tabris::SnapshotForTests(),
      prt::tabrix::SnapshotForTests(), ui::databuf::SnapshotForTests(),  rt::units::SnapshotForTests(),
      rt::files::SnapshotForTests(),   rt::bresko::SnapshotForTests(),   rt::runstart::SnapshotForTests(),
      rt::SnapshotFailuresForTests(),  rt::OutputSnapshotForTests(),     num::SnapshotErrorStateForTests(),
      rt::messag::SnapshotForTests()};
  return [kept] {
    bool all = true;
    for (const auto& put : kept) all = put() && all;
    return all;
  };
}

// A session of the benchmarks in a scratch folder of its own, named after
// STEM: the folder made current, the modules reset and messages quiet; at
// the end the session and the results file closed and the folder removed.
class ScratchSession {
 public:
  explicit ScratchSession(const std::string& stem)
      : dir_(std::filesystem::temp_directory_path() / stem), old_(std::filesystem::current_path()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    ResetModules();
    QuietMessages();
  }
  ~ScratchSession() {
    SFCLOS();
    int st = 0;
    CLOS73(0, st);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  ScratchSession(const ScratchSession&) = delete;
  ScratchSession& operator=(const ScratchSession&) = delete;

 private:
  std::filesystem::path dir_, old_;
};

inline int Call(void (*cbk)(FText, int&), const std::string& action) {
  std::string a = action;
  int status = -99;
  cbk(FText(a), status);
  return status;
}
inline void Put(const std::string& key, const std::string& text) {
  int st = 0;
  XSPTXT(key, text, st);
}
inline void PutAlt(const std::string& key, const std::string& text) {
  int st = 0;
  XSPALT(key, text, st);
}
inline void PutInt(const std::string& key, int v) {
  FiAiDelete(key.c_str());
  int st = 0;
  XSPINT(key, v, st);
}

// Starts the session on a new (STATUS "New") or old database MODEL in the
// current folder.
inline int StartSession(const std::string& status = "New", const std::string& model = "T") {
  Put("Prefix", " ");
  Put("Model", model);
  PutAlt("Status", status);
  Put("Device", "Unknown");
  return Call(SFINIT, "Initiate+Acc");
}
// FILE OPEN of NAME.KIN in the current folder.
inline int OpenResults(const std::string& name) {
  Put("Prefix", " ");
  Put("Name", name);
  PutAlt("Format", "KIN Direct Access");
  return Call(SFRESF, "Fil+Opn+Acc");
}
// FILE TRANSFER of the first superelement as MODEL.
inline int TransferResults(const std::string& model = "MODEL") {
  if (int st = Call(SFRESF, "Fil+Tra+Upd"); st != 0) return st;
  PutInt("Super", 1);
  Put("SupNam", model);
  Put("Text", "Wave loads");
  return Call(SFRESF, "Fil+Tra+Acc");
}

// A FWD record of the common area at DEGREES with wave statistics STATISTICS.
inline int WaveDirection(float degrees, float prb, const std::string& statistics,
                         std::vector<float> omega = {0.2f, 0.4f, 0.6f}) {
  DataSetGuard guard(1);
  const Fld dir = F("FWD.DIR"), res = F("FWD.RES"), omg = F("FWD.OMG");
  const int n = static_cast<int>(omega.size());
  const int sizes[2] = {n, n}, fields[2] = {res.fld, omg.fld};
  int rec = -1, st = 0;
  DSRECV(dir.tab, 2, sizes, fields, rec, st);
  if (st != 0) return -1;
  SetInt(dir, rec, 36000 + Nearest(100.0 * degrees));
  SetReal(F("FWD.ANG"), rec, degrees / kDegrees);
  SetReal(F("FWD.PRB"), rec, prb);
  SetText(F("FWD.STA"), rec, statistics, 8);
  SetReals(omg, rec, omega);
  SetInts(res, rec, std::vector<int>(omega.size(), 0));
  return rec;
}

// Every wave direction of the common area with probability PRB and the
// wave statistics STATISTICS.
inline void AssignDirections(float prb, const std::string& statistics) {
  DataSetGuard guard(1);
  const Fld dir = F("FWD.DIR");
  for (int rec = Next(dir, -1); rec > 0; rec = Next(dir, rec)) {
    SetReal(F("FWD.PRB"), rec, prb);
    SetText(F("FWD.STA"), rec, statistics, 8);
  }
}

// Long-term response of the next run at the probabilities 10^-4 and 10^-8
// with the Weibull fit over 20 exceedance levels.
inline void LongTermProbabilities() {
  RunParameters& p = RunPar();
  p.lt_response_switch = true;
  p.lt_probability_switch = true;
  p.lt_exponents = {4, 8, 0, 0, 0};
  p.lt_exponent_count = 2;
  p.lt_probability_weibull_fit = true;
  p.lt_level_count = 20;
}

// A cell of a wave statistics: Hs, Tz, probability, spectrum shape and
// spreading function.
struct Cell {
  float hs, tz, p;
  std::string shape = "PDPM1", spreading = "NONE";
};

// A WST record of the common area of type TYPE with the cells; false when
// it cannot be stored.
inline bool WaveStatistics(const std::string& name, const std::vector<Cell>& cells,
                           const std::string& type = "SCATTER") {
  DataSetGuard guard(1);
  const Fld nam = F("WST.NAM"), par = F("WST.PAR");
  int room = 0, rec = -1, st = 0;
  DERECV(nam.tab, 1, &room, &par.fld, rec, st);
  if (st != 0) return false;
  SetText(nam, rec, name, 8);
  SetText(F("WST.TYP"), rec, type, 16);
  std::vector<float> hs, tz, p;
  std::string spc, spr;
  for (const Cell& c : cells) {
    hs.push_back(c.hs);
    tz.push_back(c.tz);
    p.push_back(c.p);
    spc += Pad(c.shape, 8);
    spr += Pad(c.spreading, 8);
  }
  const int n = static_cast<int>(cells.size());
  for (auto [f, v] : {std::pair{F("WST.HSI"), &hs}, std::pair{F("WST.TZI"), &tz}, std::pair{F("WST.PRB"), &p}}) {
    int m = n;
    DEDYAR(JPUT, f.tab, rec, f.fld, 1, m, *v);
  }
  for (auto [f, t] : {std::pair{F("WST.SPC"), &spc}, std::pair{F("WST.SPR"), &spr}}) {
    int m = n;
    DEDYAC(JPUT, f.tab, rec, f.fld, 1, m, db::TextArray{t->data(), n, 8});
  }
  return true;
}

}  // namespace sf::test
