#include "fatigue/run/driver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "environment/sn_curves.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/stages.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/hotspots/capacity.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/output/dump.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/progress.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/reports/usage_summary.h"
#include "fatigue/run/workers.h"
#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/install.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/work.h"
#include "frame/selections.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/wf_padded.h"
#include "ui/callback.h"

namespace sf {

namespace {

struct DriverState {
  // The largest worst-sea-state usage factor since the program started.
  float sea_max = 0;
  // The work-array size of the last element.
  long long size = -1;
};

DriverState& D() {
  static DriverState d;
  return d;
}

// Real slot S (10 to 37) of the step marks.
float& Mark(int s) { return RunPar().step_marks[static_cast<size_t>(s - 10)]; }

void MarkTime() {
  SFTIME(Mark(20), Mark(36), Mark(28), 0);
  Mark(13) = Mark(36);
}

std::string Pretty(float value) {
  char buf[40];
  int len = 0;
  WFRTOC(value, "Left", "Pretty", 5, FText(buf), 40, len);
  return std::string(buf, static_cast<size_t>(std::clamp(len, 0, 40)));
}

struct Spectrum {
  const char* code;
  const char* name;
};
constexpr std::array<Spectrum, 5> kSpectra{{{"PDPM", "Pierson Moskowitz"},
                                            {"PDJO", "Jonswap"},
                                            {"PDGM", "General Gamma"},
                                            {"PDIS", "ISSC"},
                                            {"PDOH", "Ochi Hubble"}}};

struct TypeText {
  int type;
  const char* text;
};
constexpr std::array<TypeText, 10> kTypeTexts{{
    {20, "20-nodes solid brick, IHEX20..............: "},
    {21, "8-nodes solid brick, LHEX21...............: "},
    {24, "4-nodes qudarilateral thin shell, FQUS24..: "},
    {25, "3-nodes triangular thin shell, FTRS25.....: "},
    {26, "6-nodes triangular thick shell, SCTS26....: "},
    {28, "8-nodes qudarilateral thick shell, SCQS28.: "},
    {30, "15-nodes solid triangular prism, IPRI30...: "},
    {31, "10-nodes solid tetrahedron, ITET31........: "},
    {32, "6-nodes solid triangular prism, TPRI32....: "},
    {33, "4-nodes solid tetrahedron, ITETR33........: "},
}};

const char* PointsText(std::string_view points) {
  const std::string p = FPadded(points, 8);
  if (p == "STRS-PNT") return "........: Element stress points";
  if (p == "CORN-PNT") return "........: Element corner points";
  if (p == "SURF-PNT") return "........: Element surface points";
  if (p == "MID-PLAN" || p == "MEMBRANE") return "........: Element mid-planes ";
  return nullptr;
}

// The names of the spectrum kinds the run's classes use, in table order,
// in slots of 20.
std::string SpectrumList() {
  const WaveEnvironment& e = WaveEnv();
  std::string list;
  for (const Spectrum& s : kSpectra) {
    const bool used = std::any_of(e.class_shape_name.begin(), e.class_shape_name.begin() + std::max(e.NTSP, 0),
                                  [&](const std::string& n) { return n.substr(0, 4) == s.code; });
    if (used) list += FPadded(s.name, 20);
  }
  return FPadded(list, 100);
}

void CosineSpreadingReport() {
  const WaveEnvironment& e = WaveEnv();
  MSGPUT("WARNING Regarding Use of Cosine Wave");
  MSGATX(1, "Spreading Function for Current Run!");
  MSGPUT("=====================================");
  MSGATX(0, "===================================");
  MSGPUT("Total number of wave directions ...........");
  MSGATX(0, "..................:");
  MSGAIN(1, e.NDIR);
  MSGPUT("Wave directions with assigned probabilities");
  MSGATX(0, "..................:");
  MSGAIN(1, e.NDIRP);
  MSGPUT("Wave directions with assigned statistics data");
  MSGATX(0, "................:");
  MSGAIN(1, e.statistics_dir_count);
  MSGPUT("Wave directions with assigned cosine wave");
  MSGATX(1, "spreading functions:");
  MSGAIN(1, e.cosine_dir_count);
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Symmetric cosine wave spreading function is");
  MSGATX(1, "used but non-smooth or non-symmetric");
  MSGATX(1, "spreading of wave energy takes place due to:");
  if (e.even_spacing == 0) {
    MSGPUT("- Spacing of the wave directions (0 - 360");
    MSGATX(1, "deg) is not constant");
  }
  MSGPUT("- Available wave directions cover only partly");
  MSGATX(1, "the integration range of the cosine function");
  MSGATX(1, "(-90 to +90 deg. relative current");
  MSGATX(1, "direction)");
  MSGPUT(" ");
  MSGPUT("Apply results with care!");
  MSGPUT(" ");
  MSGUSE(0);
  WaveEnvironment& m = WaveEnv();
  std::vector<int> warned;
  for (int d = 1; d <= e.NDIR; ++d)
    if (m.coverage(1, d) != 0) warned.push_back(d);
  MSGPUT("The warning concerns the following");
  MSGATX(1, std::to_string(e.uncovered_dir_count));
  MSGATX(1, "directions:");
  for (size_t k = 0; k < warned.size(); ++k) {
    MSGATX(1, Pretty(e.uncovered_dir_angle[static_cast<size_t>(warned[k] - 1)] * kDegrees));
    MSGATX(0, k + 1 < warned.size() ? ", " : "");
  }
  MSGATX(1, "deg.");
  MSGUSE(0);
  MSGPUT(" ");
  MSGUSE(0);
  for (int d : warned) {
    MSGPUT("Direction");
    MSGATX(1, Pretty(e.uncovered_dir_angle[static_cast<size_t>(d - 1)] * kDegrees));
    MSGATX(1, "deg.:");
    if (m.coverage(2, d) == 0) {
      MSGPUT("* Available wave directions do not");
      MSGATX(1, "cover relative direction -90 deg.");
    }
    if (m.coverage(3, d) == 0) {
      MSGPUT("* Available wave directions do not");
      MSGATX(1, "cover relative direction +90 deg.");
    }
    if (m.coverage(4, d) != m.coverage(5, d)) {
      MSGPUT("* The number of available wave");
      MSGATX(1, "directions for left and right part");
      MSGATX(1, "of the spreading function differ:");
      MSGAIN(1, m.coverage(4, d));
      MSGATX(1, "at left(-90) side,");
      MSGAIN(1, m.coverage(5, d));
      MSGATX(1, "at right(+90) side");
    }
    MSGPUT(" ");
    MSGUSE(0);
  }
  MSGPUT("Wave Energy Spreading Weights:");
  MSGPUT("==============================");
  MSGUSE(0);
  const auto cell = [](float v) -> std::string {
    if (v == -1.0f) return "- ";
    if (v == 0.0f) return ".0 ";
    if (v == 1.0f) return "1. ";
    char b[32];
    std::snprintf(b, sizeof b, "%8.6f", static_cast<double>(v));
    return std::string(b).substr(1);
  };
  const auto line = [](std::string s) {
    s = std::string(FTrim(s));
    MSGPUT(s.empty() ? " " : s);
    MSGUSE(0);
  };
  for (int first = 1; first <= e.NDIR; first += 8) {
    const int last = std::min(first + 7, e.NDIR);
    if (first > 1) line(" ");
    line("           *** Main Wave Direction ***");
    std::string head = "WaveDir ";
    for (int i = first; i <= last; ++i) head += FPadded(Pretty(e.dir_angle[static_cast<size_t>(i - 1)] * kDegrees), 8);
    line(head);
    line(std::string(static_cast<size_t>(8 * (last - first + 1) + 7), '-'));
    for (int j = 1; j <= e.NDIR; ++j) {
      std::string row = FPadded(Pretty(e.dir_angle[static_cast<size_t>(j - 1)] * kDegrees), 8);
      for (int i = first; i <= last; ++i) row += FPadded(cell(m.own_weight(j, i)), 8);
      line(row);
    }
  }
  MSGPUT("---------------------------------------------");
  MSGATX(0, "----------------------------");
  MSGPUT(" ");
  MSGUSE(0);
}

// The run parameters turned into the engine's check and moment options,
// before each check.
void CheckOptionsFromRun(std::string_view name, int elemref) {
  RunParameters& p = RunPar();
  CheckOptions& o = Check();
  o.element_counter = p.check_object_index;
  o.save_results = p.save_results;
  o.static_stress = p.static_stress_switch;
  o.static_case = p.static_load_case;
  o.static_factor = p.static_load_factor;
  // Static stress added to the dynamic one leaves the stress ranges as
  // they are; scaling weights their compressive and tensile parts.
  MomentOptions& m = MomentOpts();
  m.factor_compression = p.static_added ? 1.0f : p.factor_limit_compression;
  m.factor_tension = p.static_added ? 1.0f : p.factor_limit_tension;
  o.weld_lines = p.weld_line_switch;
  o.vtf_output = p.vtf_unsaved_run;
  o.component_output = p.lt_stress_switch && p.lt_component_count > 0;
  o.component_codes.clear();
  o.component_names.clear();
  for (int k = 0; k < std::clamp(p.lt_component_count, 0, 10); ++k) {
    o.component_codes.push_back(p.lt_component_index[static_cast<size_t>(k)]);
    o.component_names.emplace_back(p.lt_component_names[static_cast<size_t>(k)].view());
  }
  o.vtf_component = std::string(p.vtf_run_component.view());
  o.lt_fit = p.weibull_parameters_switch;
  o.dump = p.dump_requested;
  o.dump_print = p.dump_in_progress;
  o.same_statistics = WaveEnv().same_statistics != 0;
  o.wide_band = p.wide_band_correction;
  o.element_text = FPadded(name, 8);
  o.element_side = std::string(p.element_side.view());
  o.element_ref = elemref;
  o.arrange.equal_factors = p.equal_factors;
  o.arrange.lt_scf_applied = p.lt_scf_applied;
  o.arrange.lt_stress_switch = p.lt_stress_switch;
  o.arrange.lt_global_system = p.lt_global_system;
}

// The external number of an element: its name read as a number, else its
// internal number.
int ObjectNumber(std::string_view name, int internal) {
  const std::string_view t = FTrimBoth(name);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : internal;
}

// The stress concentration factors of member IAREC: MEM.KFC, or entries 7,
// 13 and 19 of "SHELL SCF" when none is positive; the equal-factors flag.
void Factors(int iarec, const float* shell, float* scf) {
  const std::vector<float> k = Reals(F("MEM.KFC"), iarec, 3);
  for (int i = 0; i < 3; ++i) scf[i] = i < static_cast<int>(k.size()) ? k[static_cast<size_t>(i)] : 0.0f;
  if (!(scf[0] > 0 || scf[1] > 0 || scf[2] > 0)) {
    scf[0] = shell[6];
    scf[1] = shell[12];
    scf[2] = shell[18];
  }
  RunPar().equal_factors = scf[0] == scf[1] && scf[1] == scf[2];
}

// The thickness correction factors of the N positions of a shell (class
// 2): 1.0 for other classes. False when EFSNTK fails.
bool ThicknessFactors(int eclass, int n, const int* refs, std::string_view curve, float* rows, float unit,
                      float* factors) {
  std::fill(factors, factors + 10, 1.0f);
  if (eclass != 2) return true;
  for (int p = 0; p < n; ++p) {
    float t = 0;
    int st = 0;
    SFELTH(refs[p], t, st);
    int found = 0;
    EFSNLC(curve, found);
    float* row = rows + 3 * p;
    if (RunPar().library_curve || found != 0) {
      row[0] *= unit;
      row[1] *= unit;
    }
    EFSNTK(row, t, factors[p], st);
    if (st < 0) return false;
  }
  return true;
}

// The first strictly largest total damage of the N positions.
struct Worst {
  float usage = 0, cycles = 0;
  float weibull[3] = {};
  int position = 1, index = 1;
};
Worst WorstPosition(int n, const int* list) {
  WorkArrays& w = Work();
  Worst r;
  for (int p = 1; p <= n; ++p) {
    const float d = w.total_damage[static_cast<size_t>(p - 1)];
    if (!(d > r.usage)) continue;
    r.usage = d;
    r.cycles = w.total_cycles[static_cast<size_t>(p - 1)];
    for (int k = 1; k <= 3; ++k) r.weibull[k - 1] = w.weibull(k, p);
    r.position = list != nullptr ? list[p - 1] : p;
    r.index = p;
  }
  return r;
}

// The dump finishing of both drivers.
void FinishDump() {
  RunParameters& p = RunPar();
  if (!p.dump_requested || p.dump_in_progress) return;
  if (p.save_results) {
    // A dump that cannot be written (reported by SFPDMP) does not stop the
    // run, but the run's command did not do all its work.
    int st = 0;
    SFPDMP(st);
    if (st != 0) rt::CountFailure();
  } else {
    int failed = 0;
    for (int unit : {p.dump_unit, p.exceedance_unit}) {
      int ios = 0;
      if (unit > 0) BRCLPR(unit, ios);
      if (failed == 0) failed = ios;
    }
    if (failed != 0) {
      sf::dump::ReportWriteFailure(failed);
      rt::CountFailure();
      p.dump_requested = false;
      return;
    }
    MSGPUT(" ");
    MSGPUT("Dump print of fatigue results for run");
    MSGATX(1, FTrimBoth(p.run_name.view()));
    MSGATX(1, "completed");
    MSGUSE(0);
  }
  p.dump_requested = false;
}

// The settings both drivers read.
struct DriverSettings {
  std::string points;
  float life = 0, unit = 1;
  int elements = 0;
  float shell[24] = {};
};
DriverSettings ReadDriverSettings() {
  RunParameters& p = RunPar();
  p.check_object_index = 0;
  for (int s : {14, 22, 30})
    for (int k = 0; k < 6; ++k) Mark(s + k) = 0;
  p.max_stress_fraction = 0.5f;
  DriverSettings d;
  if (p.exceedence_levels == 0) p.exceedence_levels = IntSetting("EXCEEDENCE LEVELS");
  d.points = TextSetting("FATIGUE CHECK POINTS", 12);
  d.life = RealSetting("FATIGUE LIFE");
  d.elements = IntSetting("ELEMENTS SO FAR");
  int n = 0, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, d.shell, st);
  d.unit = RealSetting("UNIT LEN FACTOR");
  return d;
}

// The fatigue-check inputs of one check object.
struct Inputs {
  std::vector<float> mats, pars, thick;
  std::vector<char> names;
  float scf[3] = {}, factors[10] = {};
  std::string curve;
};
// The worst sea state of a check: its usage factor and cycles, the sea
// state and the position.
struct WorstSea {
  float usage = 0, cycles = 0;
  int state = 0, position = 0;
};

// The usage-factor values of a checked element or hotspot point NAME: its
// worst position R, the run's check points, the SURFACE, the inputs IN,
// the element class and the worst sea state.
UseValues CheckedUse(std::string_view name, const Worst& r, const DriverSettings& s, int surface, const Inputs& in,
                     int eclass, const WorstSea& sea) {
  UseValues v;
  v.member = name;
  v.usage = r.usage;
  v.cycles = r.cycles;
  v.position = r.position;
  v.weibull = r.weibull;
  v.points = s.points;
  v.surface = surface;
  v.run_record = RunPar().run_record;
  v.sn_curve = in.curve;
  v.scf = in.scf;
  v.thick = in.factors;
  v.element_class = eclass;
  v.sea_usage = sea.usage;
  v.sea_cycles = sea.cycles;
  v.sea_state = sea.state;
  v.sea_position = sea.position;
  return v;
}

// Material rows and S-N curve of N rows; STATUS of the failing step.
int ReadInputs(int iarec, std::string_view element, int n, Inputs& in) {
  const int rows = std::max(n, 1);
  in.mats.assign(static_cast<size_t>(20 * rows), 0.0f);
  in.pars.assign(static_cast<size_t>(10 * rows), 0.0f);
  in.thick.assign(static_cast<size_t>(3 * rows), 0.0f);
  in.names.assign(static_cast<size_t>(8 * rows), ' ');
  const std::vector<float> relpos(static_cast<size_t>(rows), 0.0f);
  int imax = 20, st = 0;
  FGTMRM("MAT", iarec, element, n, relpos.data(), imax, in.mats.data(), st);
  if (st != 0) return st;
  int npar = 10;
  SFGSNC(iarec, n, in.mats.data(), 20, npar, in.names.data(), 8, in.pars.data(), in.thick.data(), st);
  in.curve.assign(in.names.data(), 8);
  return st;
}

}  // namespace

int SaveModelDatabase() {
  int unit = 0, dir = 0, ierr = 0;
  char text[72];
  DSDIRI(2, unit, dir, FText(text));
  if (unit > 0) DSDBFS(unit, 2, ierr);
  return ierr;
}

void ResetDriversForTests() { D() = DriverState(); }

namespace {

// The run parameters that name the element under check.
struct ObjectFields {
  int record = 0, number = 0, index = 0, npos = 0, positions = 0;
  Chars<12> name;
  bool flag = false, equal_factors = false, library_curve = false;
};
ObjectFields TakeFields() {
  const RunParameters& p = RunPar();
  return {p.check_object_record, p.check_object_number, p.check_object_index, p.NPOS,         p.position_count,
          p.check_object_name,   p.object_flag,         p.equal_factors,      p.library_curve};
}
void PutFields(const ObjectFields& f) {
  RunParameters& p = RunPar();
  p.check_object_record = f.record;
  p.check_object_number = f.number;
  p.check_object_index = f.index;
  p.NPOS = f.npos;
  p.position_count = f.positions;
  p.check_object_name = f.name;
  p.object_flag = f.flag;
  p.equal_factors = f.equal_factors;
  p.library_curve = f.library_curve;
}

// One element of the run from its naming to its storing: what was read,
// what the check gives, and, when other threads compute, the check's own
// context and the messages of each step kept for the storing.
struct ElementJob {
  int member = 0;
  char name[8] = {};
  int type = 0, eclass = 0, isurf = 0, points = 0, npos = 0;
  int list[10] = {}, refs[27] = {};
  Inputs in;
  int status = 0;  // of the reading: not 0 ends the run at this element
  int iface = 0, ident[10] = {}, worst_sea = 0, worst_pos = 0, check_status = 0;
  float vtfv[10] = {}, worst = 0, worst_cycles = 0;
  // Kept while the run reads ahead.
  ObjectFields named, read;
  rt::MessageCapture naming, reading, computing;
  CheckContext context;
  bool done = true;
};

// Names element MEMBER and finds its positions.
void NameElement(int member, const DriverSettings& s, ElementJob& j) {
  RunParameters& p = RunPar();
  j.member = member;
  p.check_object_record = member;
  SFMNAM(member, FText(j.name));
  p.check_object_name.set(FTrimBoth(std::string_view(j.name, 8)));
  int count = 0, ierr = 0;
  SFGMEM(member, count, j.type, j.refs, 27);
  p.check_object_number = ObjectNumber(std::string_view(j.name, 8), j.refs[0]);
  ELBCLS(j.type, j.eclass, ierr);
  j.points = count;
  j.isurf = 0;
  std::fill(j.list, j.list + 10, 0);
  SFEPOS(FCut(s.points, 8), j.type, j.isurf, p.element_side.view(), j.points, j.npos, j.list);
  p.NPOS = p.position_count = j.npos;
}

// The capacity check before an element while results are saved: true when
// the run stops there.
bool CapacityStop() {
  const RunParameters& p = RunPar();
  if (!p.save_results || p.check_object_index < p.secured_element_count) return false;
  int flag = 0;
  SFCAPC("run", flag);
  return flag > 0;
}

// Reads the inputs of the element or point named NAME (member MEMBER,
// element ELEMENT, COUNT points, NPOS positions): its K-factors and
// thickness factors, and counts it as checked. Its status, 0 when it can be
// read further.
int ReadObjectInputs(const DriverSettings& s, int member, std::string_view name, std::string_view element, int count,
                     int npos, int eclass, const int* refs, Inputs& in) {
  RunParameters& p = RunPar();
  in = Inputs();
  if (const int st = ReadInputs(member, name, count, in); st != 0) return st;
  Factors(member, s.shell, in.scf);
  if (!ThicknessFactors(eclass, npos, refs, in.curve, in.thick.data(), s.unit, in.factors)) return -1;
  ++p.check_object_index;
  p.object_flag = false;
  CheckOptionsFromRun(element, refs[0]);
  return 0;
}

// Reads the element's inputs and stresses: its status, 0 when it can be
// computed.
int ReadElement(const DriverSettings& s, ElementJob& j) {
  RunParameters& p = RunPar();
  const WaveEnvironment& e = WaveEnv();
  const long long size = static_cast<long long>(j.npos) * e.NDIRP * e.NSEA * e.NOMG;
  int st = 0;
  if (size != D().size || p.check_object_index == 0) {
    D().size = size;
    SFALL2(st);
    if (st == 0) SFALL4(st);
    if (st != 0) return st;
  }
  int st5 = 0;
  SFALL5(std::max(p.lt_component_count, 1), st5);
  st = ReadObjectInputs(s, j.member, p.check_object_name.view(), std::string_view(j.name, 8), j.points, j.npos,
                        j.eclass, j.refs, j.in);
  if (st != 0) return st;
  std::fill(j.ident, j.ident + 10, 0);
  std::fill(j.vtfv, j.vtfv + 10, 0.0f);
  ReadElementCheck(j.type, j.in.scf, j.iface, st);
  return st;
}

void ComputeElement(ElementJob& j) {
  ComputeElementCheck(j.in.curve, j.in.pars.data(), j.in.factors, j.ident, j.worst, j.worst_cycles, j.worst_sea,
                      j.worst_pos, j.check_status);
  FlushStageTimes();
}

// The run's totals over the elements stored.
struct RunTotals {
  float run_max = 0;
  int progress = 0;
};

// Stores the checked element and reports it: 0, or the status that ends
// the run.
int StoreElement(const DriverSettings& s, ElementJob& j, RunTotals& t) {
  FiTerminatePoll();
  RunParameters& p = RunPar();
  int st = j.check_status;
  if (st == 0) CompleteElementCheck(j.type, j.vtfv, st);
  FlushStageTimes();
  if (st == 0 && TakeStoreFailure()) st = 1;
  if (st != 0) return st;
  const Worst r = WorstPosition(j.npos, j.list);
  p.max_point = r.index;
  SFPUSE(CheckedUse(std::string_view(j.name, 8), r, s, j.isurf, j.in, j.eclass,
                    {j.worst, j.worst_cycles, j.worst_sea, j.worst_pos}),
         t.run_max, D().sea_max);
  if (p.vtf_unsaved_run) {
    int st8 = 0;
    if (p.check_object_index == 1) SFALL8(1, st8);
    SFVTFL(j.member, p.position_count, j.isurf, 1, 1, j.list, s.life, j.vtfv, j.in.factors, j.in.scf, st8);
  }
  if (s.elements >= 10 && p.check_kind == "ELEMENT ") SFPROG(1, ++t.progress, s.elements);
  return 0;
}

// The element loop on the run's thread: 0 at its end or a capacity stop,
// else the status that ended it.
int CheckElements(const std::vector<int>& members, const DriverSettings& s, RunTotals& t) {
  ElementJob j;
  for (const int member : members) {
    if (member <= 0) continue;
    NameElement(member, s, j);
    if (CapacityStop()) break;
    int st = ReadElement(s, j);
    if (st == 0) ComputeElement(j);
    if (st == 0) st = StoreElement(s, j, t);
    if (st != 0) return st;
  }
  return 0;
}

// The objects read ahead for each computing thread: enough that the threads
// keep computing while the oldest check, which the storing waits for, takes
// longer than most.
constexpr size_t kAheadPerThread = 8;

// The jobs that the run's thread has read ahead, oldest first, each
// computed on the workers in a copy of the reading context with its
// messages kept; jobs stored are kept for the next ones. The jobs read
// ahead are computed before they go. Meanwhile the workers also read the
// next records of the results file apart (kif::SetReadApart): the reads
// asked for while objects are read are given to them after the next
// computing, in a few tasks.
template <class Job>
class ReadAhead {
 public:
  ReadAhead(int threads, size_t per_thread)
      : window_(per_thread * static_cast<size_t>(threads)), threads_(static_cast<size_t>(threads)), workers_(threads) {
    kif::SetReadApart([this](std::function<void()> read) { reads_.push_back(std::move(read)); });
  }
  ~ReadAhead() {
    kif::SetReadApart(nullptr);
    for (const std::unique_ptr<Job>& j : ahead_) workers_.Wait(j->done);
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  bool Room() const { return ahead_.size() < window_; }
  // Time to read ahead: nothing is, or there is room for one object for
  // each thread. Reading them together keeps the reading's tables at hand.
  bool Refill() const { return ahead_.empty() || window_ - ahead_.size() >= threads_; }
  bool Empty() const { return ahead_.empty(); }
  // The job of the next object, last of those read ahead.
  Job& Next() {
    if (spare_.empty()) {
      ahead_.push_back(std::make_unique<Job>());
    } else {
      ahead_.push_back(std::move(spare_.back()));
      spare_.pop_back();
    }
    return *ahead_.back();
  }
  Job& Oldest() { return *ahead_.front(); }
  // The oldest job is stored: kept for another object.
  void Stored() {
    spare_.push_back(std::move(ahead_.front()));
    ahead_.pop_front();
  }
  // Runs NAME and READ of J in the context READER, their messages kept
  // apart; a stop while reading gives status 1.
  template <class NameStep, class ReadStep>
  static void Read(CheckContext& reader, Job& j, NameStep name, ReadStep read) {
    const ContextScope in(reader);
    j.naming.Reset();
    j.reading.Reset();
    try {
      {
        const rt::CaptureScope keep(j.naming);
        name();
      }
      const rt::CaptureScope keep(j.reading);
      read();
    } catch (const rt::CapturedStop&) {
      j.status = 1;
    }
    FlushStageTimes();
  }
  // J's computing in a copy of READER, started on a worker by Compute.
  static void Copy(CheckContext& reader, Job& j) {
    CopyCheck(reader, j.context);
    j.computing.Reset();
  }
  template <class Work>
  void Compute(Job& j, Work work) {
    workers_.Submit([&j, work] { Run(j, work); }, j.done);
    PostReads();
  }
  // A, then B with what A left taken over by CARRY, computed as one task:
  // B is computed when A is.
  template <class Work, class Carry>
  void ComputePair(Job& a, Job& b, Work work, Carry carry) {
    workers_.Submit(
        [&a, &b, work, carry] {
          Run(a, work);
          if (a.check_status != 0) return;
          carry(a.context, b.context);
          Run(b, work);
        },
        a.done);
    PostReads();
  }
  // Waits for J's computing and delivers its messages.
  void Computed(Job& j) {
    workers_.Wait(j.done);
    j.computing.Deliver();
  }

 private:
  template <class Work>
  static void Run(Job& j, Work work) {
    const ContextScope in(j.context);
    const rt::CaptureScope keep(j.computing);
    try {
      work(j);
    } catch (const rt::CapturedStop&) {
      j.check_status = 1;
    }
  }

  // The reads asked for, in shares of a thread's (of a few reads at least).
  void PostReads() {
    const size_t share = std::max<size_t>((reads_.size() + threads_ - 1) / threads_, 8);
    for (size_t i = 0; i < reads_.size(); i += share) {
      const auto from = reads_.begin() + static_cast<std::ptrdiff_t>(i);
      auto reads = std::make_shared<std::vector<std::function<void()>>>(
          std::make_move_iterator(from),
          std::make_move_iterator(from + static_cast<std::ptrdiff_t>(std::min(share, reads_.size() - i))));
      workers_.Post([reads] {
        for (const std::function<void()>& read : *reads) read();
      });
    }
    reads_.clear();
  }

  std::deque<std::unique_ptr<Job>> ahead_;
  std::vector<std::unique_ptr<Job>> spare_;
  size_t window_, threads_;
  std::vector<std::function<void()>> reads_;  // asked for since the last computing given
  Workers workers_;
};

// The element loop with THREADS computing: the run's thread reads ahead in
// element order, in a context of its own, keeping the messages of each
// element; the elements are computed on the workers, each in a copy of the
// reading context; and the run's thread stores them in element order,
// delivering each element's messages where one thread would have written
// them, with the run parameters and the check's results of that element.
int CheckElementsOnThreads(const std::vector<int>& members, const DriverSettings& s, RunTotals& t, int threads) {
  CheckContext reader(CurrentContext());
  ReadAhead<ElementJob> ahead(threads, kAheadPerThread);
  ObjectFields fields = TakeFields();
  size_t next = 0;
  bool reading = true;
  const auto read_next = [&] {
    while (next < members.size() && members[next] <= 0) ++next;
    if (next == members.size()) {
      reading = false;
      return;
    }
    ElementJob& j = ahead.Next();
    PutFields(fields);
    ReadAhead<ElementJob>::Read(
        reader, j,
        [&] {
          NameElement(members[next++], s, j);
          j.named = TakeFields();
        },
        [&] { j.status = ReadElement(s, j); });
    j.read = fields = TakeFields();
    if (j.status == 0) {
      ReadAhead<ElementJob>::Copy(reader, j);
      ahead.Compute(j, ComputeElement);
    } else {
      reading = false;
    }
  };
  for (;;) {
    if (ahead.Refill())
      while (reading && ahead.Room()) read_next();
    if (ahead.Empty()) return 0;
    ElementJob& j = ahead.Oldest();
    PutFields(j.named);
    j.naming.Deliver();
    if (CapacityStop()) return 0;
    j.reading.Deliver();
    PutFields(j.read);
    if (j.status != 0) return j.status;
    ahead.Computed(j);
    AdoptCheck(j.context, CurrentContext());
    if (const int status = StoreElement(s, j, t); status != 0) return status;
    ahead.Stored();
  }
}

}  // namespace

int ElementDriver() {
  RunParameters& p = RunPar();
  const DriverSettings s = ReadDriverSettings();
  FWUSEF("MEMBER", "OFF");
  int st = 0;
  SFALL1(p.exceedence_levels, st);
  if (st != 0) return st;
  const bool vtf = p.vtf_requested && !p.vtf_print_in_progress;
  if (vtf && p.lt_component_count > 1) {
    p.vtf_written_components[0] = p.vtf_chosen_components[0];
    p.vtf_written_component_count = 1;
  }
  p.vtf_unsaved_run = false;
  if (vtf && !p.save_results && !FEqual(s.points, "HOTSPOTS")) {
    if (p.vtf_chosen_component_count > 0 && p.lt_component_count > 0) {
      for (int k = 0; k < std::min(p.lt_component_count, 10); ++k) {
        if (p.lt_component_names[static_cast<size_t>(k)] == p.vtf_chosen_components[0].view()) {
          p.vtf_run_component = p.vtf_chosen_components[0];
          p.vtf_written_components[0] = p.vtf_chosen_components[0];
          p.vtf_component_taken = 1;
          break;
        }
      }
    }
    p.vtf_unsaved_run = true;
    p.vtf_during_run = true;
    // A VTF file that cannot be begun is reported; the check goes on, but
    // the run's command did not do all its work.
    SFVTFF(1, 1, 1, 1, 0, st);
    if (st != 0) rt::CountFailure();
  }
  p.run_phase.set("ANA");
  const std::vector<int> members = RunMembers(p.run_record, p.member_total);
  const auto cleanup = [] { FSMEND(); };
  RunTotals t;
  TakeStoreFailure();
  const int threads = CheckThreads();
  st = threads > 1 ? CheckElementsOnThreads(members, s, t, threads) : CheckElements(members, s, t);
  if (st != 0) {
    cleanup();
    return st;
  }
  // Finishing.
  p.run_phase.set("POS");
  MSGPUT(" ");
  MSGPUT("Fatigue check completed - Sorting Results.......: Please Wait");
  MSGUSE(0);
  if (SFHUSE("MEMBER", p.run_record, t.run_max, D().sea_max) != 0) {
    cleanup();
    return 1;
  }
  if (vtf) {
    if (p.save_results) MarkTime();
    Mark(13) = Mark(36);
    SFVTFF(1, p.save_results ? 0 : 3, 1, 1, 1, st);
    if (st != 0) rt::CountFailure();
    p.vtf_requested = false;
  }
  FinishDump();
  cleanup();
  return 0;
}

namespace {

// The next point of the walk over the hotspots that are not inactive: t/2,
// 3t/2, then the hotspot itself. MEMBER -1 starts a walk and is -1 at its
// end. STATUS -1 when no hotspot exists or none is active.
struct Walk {
  int rec = -1;  // the walk's HOT record
};
Walk& W() {
  static Walk w;
  return w;
}

void NextHotspotPoint(int& member, std::string& hot_name, int& hot_record, int& number, int& status) {
  RunParameters& p = RunPar();
  DataSetGuard guard(2);
  const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
  if (!nme.ok || Count(nme) == 0) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Cannot Execute Hotspot Fatigue Check.");
    MSGATX(1, "NO Hotpots are present!!!");
    MSGUSE(1);
    status = -1;
    return;
  }
  if (member == -1) {
    int active = 0;
    for (int r = Next(nme, -1); r > 0; r = Next(nme, r))
      if (Text(sta, r, 12) == "ACTIVE      ") ++active;
    if (active == 0) {
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Cannot Execute Hotspot Fatigue Check.");
      MSGATX(1, "NO Hotpots are active!!!");
      MSGUSE(1);
      status = -1;
      return;
    }
    W().rec = -1;
  }
  ++p.point_index;
  std::string element;
  if (p.point_index == 2) {
    int r = W().rec;
    do {
      r = Next(nme, r);
    } while (r > 0 && Text(sta, r, 12) == "INACTIVE    ");
    if (r <= 0) {
      W().rec = -1;
      member = hot_record = -1;
      p.point_index = 1;
      number = 0;
      return;
    }
    W().rec = hot_record = r;
    ++number;
    element = Text(F("HOT.ELI"), r, 12);
  } else if (p.point_index == 3) {
    element = Text(F("HOT.ELJ"), W().rec, 12);
  } else {
    p.point_index = 1;
    element = Text(F("HOT.ELH"), W().rec, 12);
  }
  hot_record = W().rec;
  hot_name = Text(nme, W().rec, 12);
  p.check_object_name.set(element);
  member = FindText(F("MEM.NAM"), FPadded(FTrimBoth(element), 8));
  if (member == -1) member = FindText(F("MEM.NAM"), FPadded(element, 8));
}

}  // namespace

namespace {

// The run parameters that name the point under check.
struct PointFields {
  ObjectFields object;
  int point_index = 1;
};
PointFields TakePointFields() { return {TakeFields(), RunPar().point_index}; }
void PutPointFields(const PointFields& f) {
  PutFields(f.object);
  RunPar().point_index = f.point_index;
}

// The walk over the hotspots' points as far as read: its member, the
// hotspots and points begun, the element types checked.
struct HotspotWalk {
  int member = -1, number = 0, started = 0;
  int enabled[200] = {}, nenabled = 0;
};

// What naming the next point found: a point to check, the walk's end, or
// no hotspot to check.
enum class Named { kPoint, kEnd, kNone };

// One point of the walk from its naming to its storing, as ElementJob.
struct PointJob {
  Named named_as = Named::kPoint;
  int member = 0, hot_record = 0, number = 0, point_index = 1;
  std::string hot_name;
  char name[8] = {};
  int count = 0, type = 0, eclass = 0, refs[27] = {};
  bool first = false;  // the run's first point
  Inputs in;
  int status = 0;  // of the reading: not 0 ends the run at this point
  int iface = 0, ident[1] = {}, worst_sea = 0, worst_pos = 0, check_status = 0;
  float worst = 0, worst_cycles = 0;
  PointFields named, read;
  rt::MessageCapture naming, reading, computing;
  CheckContext context;
  // Computed on a worker: alone, or with the point before it, whose
  // amplitudes it takes.
  bool on_workers = false, with_previous = false, done = true;
};

// Names the next point of the walk whose element is in the model and of a
// type checked, reporting the points skipped.
Named NamePoint(HotspotWalk& k, PointJob& j) {
  RunParameters& p = RunPar();
  for (;;) {
    std::string hot_name;
    int hot_record = -1, wst = 0;
    NextHotspotPoint(k.member, hot_name, hot_record, k.number, wst);
    if (wst < 0) return Named::kNone;
    if (k.member == -1) {
      // A point whose element is missing is skipped; the walk goes on.
      if (hot_record == -1) return Named::kEnd;
      MSGPUT("Element");
      MSGATX(1, FTrimBoth(p.check_object_name.view()));
      MSGATX(1, "of hotspot");
      MSGATX(1, FTrimBoth(hot_name));
      MSGATX(1, "is not in the model; the point is skipped.");
      MSGUSE(1);
      k.member = 0;
      continue;
    }
    p.check_object_record = hot_record;
    p.check_object_name.set(FTrimBoth(hot_name));
    p.check_object_number = p.point_index;
    const int type = Int(F("MEM.TYP"), k.member);
    if (type < 1 || type > k.nenabled || k.enabled[type - 1] != type) continue;
    j.member = k.member;
    j.hot_record = hot_record;
    j.hot_name = hot_name;
    j.number = k.number;
    j.point_index = p.point_index;
    SFMNAM(j.member, FText(j.name));
    int ierr = 0;
    SFGMEM(j.member, j.count, j.type, j.refs, 27);
    ELBCLS(j.type, j.eclass, ierr);
    j.first = ++k.started == 1;
    p.NPOS = p.position_count = 1;
    return Named::kPoint;
  }
}

// Reads the point's inputs and stresses: its status, 0 when it can be
// computed.
int ReadPoint(const DriverSettings& s, PointJob& j) {
  RunParameters& p = RunPar();
  int st = 0;
  if (j.first) {
    const int nltc = std::max(p.lt_component_count, 1);
    SFALL2(st);
    if (st == 0) SFALL4(st);
    if (st == 0) SFALL5(nltc, st);
    if (st == 0) SFALL6(nltc, st);
    if (st != 0) return st;
  }
  st = ReadObjectInputs(s, j.member, std::string_view(j.name, 8), std::string_view(j.name, 8), j.count,
                        std::min(j.count, 10), j.eclass, j.refs, j.in);
  if (st != 0) return st;
  Check().hot_kind = j.point_index;
  Check().hot_record = j.hot_record;
  Check().hot_name = FPadded(j.hot_name, 12);
  ReadHotspotCheck(j.type, j.in.scf, j.iface, st);
  return st;
}

void ComputePoint(PointJob& j) {
  ComputeHotspotCheck(j.in.curve, j.in.pars.data(), j.in.factors, j.ident, j.worst, j.worst_cycles, j.worst_sea,
                      j.worst_pos, j.check_status);
  FlushStageTimes();
}

// The hotspot run's totals over the points stored, and the hotspot records
// of those not yet appended to the run.
struct PointTotals {
  float run_max = 0;
  int stored = 0;
  std::vector<int> batch;
};

// Stores the checked point and reports it: 0, or the status that ends the
// run.
int StorePoint(const DriverSettings& s, PointJob& j, PointTotals& t) {
  FiTerminatePoll();
  RunParameters& p = RunPar();
  int st = j.check_status;
  if (st == 0) CompleteHotspotCheck(j.type, st);
  FlushStageTimes();
  if (st == 0 && TakeStoreFailure()) st = 1;
  if (st != 0) return st;
  const Worst r = WorstPosition(1, nullptr);
  UseValues v = CheckedUse(std::string_view(j.name, 8), r, s, j.iface, j.in, j.eclass,
                           {j.worst, j.worst_cycles, j.worst_sea, j.worst_pos});
  v.position = j.point_index;
  v.hot_record = j.hot_record;
  v.point_number = j.number;
  v.point_index = j.point_index;
  SFPUSE(v, t.run_max, D().sea_max);
  ++t.stored;
  t.batch.push_back(j.hot_record);
  if (t.batch.size() == 1000) {
    SFRADR("HOT", p.run_record, t.batch.data(), 1000);
    t.batch.clear();
  }
  return 0;
}

// The point loop on the run's thread: 0 at its end or a capacity stop,
// else the status that ended it.
int CheckPoints(HotspotWalk& k, const DriverSettings& s, PointTotals& t) {
  PointJob j;
  for (;;) {
    const Named named = NamePoint(k, j);
    if (named == Named::kNone) return 1;
    if (named == Named::kEnd || CapacityStop()) return 0;
    int st = ReadPoint(s, j);
    if (st == 0) ComputePoint(j);
    if (st == 0) st = StorePoint(s, j, t);
    if (st != 0) return st;
  }
}

// The point loop with THREADS computing, as CheckElementsOnThreads. A
// point that computes from what the points before it left (the hotspot
// from its 3t/2 point's amplitudes) is computed on a worker right after the
// point before it when that point makes all it takes, else on the run's
// thread in its turn, after the point before it is stored.
int CheckPointsOnThreads(HotspotWalk& k, const DriverSettings& s, PointTotals& t, int threads) {
  CheckContext reader(CurrentContext());
  ReadAhead<PointJob> ahead(threads, kAheadPerThread);
  PointFields fields = TakePointFields();
  bool reading = true;
  // A point read whose computing waits for the point after it.
  PointJob* held = nullptr;
  const auto compute_held = [&] {
    if (held != nullptr) ahead.Compute(*held, ComputePoint);
    held = nullptr;
  };
  const auto read_next = [&] {
    PointJob& j = ahead.Next();
    PutPointFields(fields);
    j.named_as = Named::kPoint;
    j.status = 0;
    ReadAhead<PointJob>::Read(
        reader, j,
        [&] {
          j.named_as = NamePoint(k, j);
          j.named = TakePointFields();
        },
        [&] {
          if (j.named_as == Named::kPoint) j.status = ReadPoint(s, j);
        });
    j.read = fields = TakePointFields();
    j.on_workers = j.with_previous = false;
    if (j.named_as != Named::kPoint || j.status != 0) {
      reading = false;
      compute_held();
      return;
    }
    ReadAhead<PointJob>::Copy(reader, j);
    j.on_workers = !HotspotCheckNeedsCarry(j.context);
    if (j.on_workers) {
      compute_held();
      if (HotspotCheckMakesCarry(j.context)) {
        held = &j;
      } else {
        ahead.Compute(j, ComputePoint);
      }
    } else if (held != nullptr) {
      ahead.ComputePair(*held, j, ComputePoint, CarryHotspotCheck);
      held = nullptr;
      j.with_previous = true;
    }
  };
  for (;;) {
    if (ahead.Refill())
      while (reading && ahead.Room()) read_next();
    if (ahead.Empty()) return 0;
    PointJob& j = ahead.Oldest();
    if (&j == held) compute_held();
    PutPointFields(j.named);
    j.naming.Deliver();
    if (j.named_as == Named::kNone) return 1;
    if (j.named_as == Named::kEnd || CapacityStop()) return 0;
    j.reading.Deliver();
    PutPointFields(j.read);
    if (j.status != 0) return j.status;
    if (j.on_workers || j.with_previous) {
      // Computed with the point before it: done when that one was.
      if (j.with_previous) {
        j.computing.Deliver();
      } else {
        ahead.Computed(j);
      }
      CarryHotspotCheck(CurrentContext(), j.context);
    } else {
      CarryHotspotCheck(CurrentContext(), j.context);
      const ContextScope in(j.context);
      ComputePoint(j);
    }
    AdoptCheck(j.context, CurrentContext());
    if (const int status = StorePoint(s, j, t); status != 0) return status;
    ahead.Stored();
  }
}

}  // namespace

int HotspotDriver() {
  RunParameters& p = RunPar();
  const DriverSettings s = ReadDriverSettings();
  FWUSEF("MEMBER", "OFF");
  int st = 0;
  SFALL1(p.exceedence_levels, st);
  if (st != 0) return st;
  HotspotWalk k;
  DAGEIA("VERGOL ELEMENTS", 200, 1, k.nenabled, k.enabled, st);
  p.point_index = 1;
  p.run_phase.set("ANA");
  FSMEND();
  FSMBEG("", st);
  PointTotals t;
  TakeStoreFailure();
  const int threads = CheckThreads();
  st = threads > 1 ? CheckPointsOnThreads(k, s, t, threads) : CheckPoints(k, s, t);
  if (st != 0) {
    FSMEND();
    return st;
  }
  p.run_phase.set("POS");
  if (!t.batch.empty()) SFRADR("HOT", p.run_record, t.batch.data(), static_cast<int>(t.batch.size()));
  p.hotspot_count = t.stored;
  MSGPUT(" ");
  MSGPUT("Fatigue check completed - Sorting Results.......: Please Wait");
  MSGUSE(0);
  if (SFHUSE("HOTSPOTS", p.run_record, t.run_max, D().sea_max) != 0) {
    FSMEND();
    return 1;
  }
  FinishDump();
  FSMEND();
  return 0;
}

void RunDriver(int& status) {
  RunParameters& p = RunPar();
  const std::string name = TextSetting("RUN NAME", 8), text = TextSetting("RUN TEXT", 72);
  const float threshold = RealSetting("THRESHOLD");
  const std::string type = TextSetting("CHECK TYPE", 16), check = TextSetting("FATIGUE CHECK", 16);
  const std::string points = TextSetting("FATIGUE CHECK POINTS", 12);
  const std::string crs = TextSetting("COORD REF SYSTEM", 72);
  float life = RealSetting("FATIGUE LIFE"), failure = RealSetting("DAMAGE FAILURE CRITERION");
  if (failure < 0) failure = 1.0f;
  std::string adjusted = name;
  WFEDIT(FText(adjusted), "Right");
  const auto drop = [&] {
    status = 1;
    int st = 0;
    SFDRUN(adjusted, st);
  };
  if (check != FPadded("STOCHASTIC", 16)) {
    MSGPUT("Cannot perform fatigue analysis by Vergol");
    MSGATX(1, "since fatigue check type has been set to");
    MSGATX(1, FTrim(check));
    MSGUSE(2);
    drop();
    return;
  }
  MSGPUT(" ");
  MSGUSE(0);
  FSMEND();
  int result = 0;
  SFGSEL("", result);
  p.elements_so_far = IntSetting("ELEMENTS SO FAR");
  const std::string method = FPadded(IntSetting("RAINFLOW OPTION") == 0 ? "Spectral moments" : "Rainflow counting", 20);
  int envst = 0;
  SFGENV("PUT", 0, envst);
  const std::string spectra = SpectrumList();
  // A killed run comes back as before the run; a database that cannot be
  // saved takes no run.
  if (SaveModelDatabase() != 0) {
    status = 1;
    return;
  }
  RunDescription d;
  d.name.set(name);
  d.text.set(text);
  d.check_points.set(points);
  d.method.set(check);
  d.check_type.set(type);
  d.store_threshold = threshold;
  d.calculation.set(method);
  for (size_t k = 0; k < d.spectra.size(); ++k) d.spectra[k].set(std::string_view(spectra).substr(20 * k, 20));
  d.design_life = life;
  d.reference_system.set(crs);
  d.failure_level = failure;
  p.run_record = -1;
  SFRUNR("PUT", d);
  if (p.run_record < 1) {
    MSGPUT("The record of run");
    MSGATX(1, FTrimBoth(name));
    MSGATX(1, "could not be created.");
    MSGUSE(2);
    drop();
    return;
  }
  const bool hotspots = FEqual(points, "HOTSPOTS");
  if (p.elements_so_far == 0 && !hotspots) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Cannot Execute Element Fatigue Check. No");
    MSGATX(1, "Elements have been selected !!!");
    MSGUSE(1);
    drop();
    return;
  }
  if (envst != 0) {
    drop();
    return;
  }
  const WaveEnvironment& e = WaveEnv();
  if ((e.cosine_spreading_used != 0 || e.other_spreading_used != 0) && e.NDIR == 1) {
    MSGPUT(" ");
    MSGPUT("WARNING! Wave spreading is used but only");
    MSGATX(1, "ONE wave direction is available.");
    MSGPUT("Apply results with care!");
    MSGUSE(0);
  } else if (e.cosine_spreading_used != 0 && e.uncovered_dir_count > 0 && e.NDIR > 1) {
    CosineSpreadingReport();
  }
  MSGPUT("The type of fatigue check you selected is.......:");
  MSGATX(1, FTrim(check));
  MSGUSE(0);
  if (hotspots) {
    p.vtf_switches.fill(false);
    p.vtf_parameter = 0;
    p.output_choice[0] = p.output_choice[2] = 0;
    MSGPUT("The fatigue check is performed for selected.....:");
    MSGATX(1, "HOTSPOTS");
    const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
    const int all = nme.ok ? Count(nme) : 0;
    if (all == 0) {
      MSGUSE(0);
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Cannot Execute Hotspot Fatigue Check.");
      MSGATX(1, "No Hotpots are present!!!");
      MSGUSE(1);
      drop();
      return;
    }
    p.check_kind.set("HOTSPOT ");
    int active = 0;
    for (int r = Next(nme, -1); r > 0; r = Next(nme, r))
      if (Text(sta, r, 12) == "ACTIVE      ") ++active;
    if (active == 0) {
      MSGUSE(0);
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("Cannot Execute Hotspot Fatigue Check.");
      MSGATX(1, "No Hotpots are active!!!");
      MSGUSE(1);
      drop();
      return;
    }
    MSGPUT("The number of hotspots to be checked is.........:");
    MSGATX(1, std::to_string(active));
  } else {
    MSGPUT("The fatigue check is carried out for selected...:");
    MSGATX(1, "ELEMENTS");
    MSGPUT("The Fatigue check points are located at");
    if (const char* t = PointsText(points)) MSGATX(1, t);
    p.check_kind.set("ELEMENT ");
    const int ntypes = std::clamp(p.element_type_block[0], 0, 10);
    int sum = 0;
    for (int n = 1; n <= ntypes; ++n) sum += p.element_type_block[static_cast<size_t>(296 + n - 33)];
    if (sum != p.elements_so_far) {
      p.elements_so_far = sum;
      DACHIC("ELEMENTS SO FAR", sum);
    }
    MSGPUT("The number of elements to be checked is.........:");
    MSGATX(1, std::to_string(p.elements_so_far));
    for (int n = 1; n <= ntypes; ++n) {
      const int t = p.element_type_block[static_cast<size_t>(43 + n - 33)];
      for (const TypeText& tt : kTypeTexts)
        if (tt.type == t) {
          MSGPUT(std::string_view(tt.text, 43));
          MSGATX(1, std::to_string(p.element_type_block[static_cast<size_t>(296 + n - 33)]));
        }
    }
  }
  MSGUSE(0);
  MSGPUT(" ");
  MSGPUT("Performing fatigue check........................:");
  MSGATX(1, "Please Wait");
  MSGUSE(0);
  const int st = hotspots ? HotspotDriver() : ElementDriver();
  if (st != 0) {
    drop();
    return;
  }
  SFRPAR("PUT", p.run_record);
  // A run that could not be saved is no run: a later save does not keep it.
  if (SaveModelDatabase() != 0) drop();
}

}  // namespace sf
