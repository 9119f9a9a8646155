/*
 * Holds the steps that the loops over elements and hotspots of a fatigue check share: screening
 * the S-N curves, preparing each object, picking its worst position and closing the run's dump.
 * State travels mainly in the run's parameters and in the engine's global options, which are
 * rewritten for each object. BeginCheck must come first, since it zeroes the object counter that
 * ReadObjectInputs raises and CapacityStop compares. The worst position is read from the work
 * arrays, so it must be taken before the next object's results replace them.
 */
#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <vector>

#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "environment/sn_curves.h"
#include "fatigue/core/records.h"
#include "fatigue/core/session.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/hotspots/capacity.h"
#include "fatigue/output/dump.h"
#include "fatigue/run/check_steps_internal.h"
#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/work.h"
#include "frame/selections.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/text/wf_padded.h"
#include "ui/callback.h"

namespace sf::drive {

namespace {

// The stress concentration factors of member IAREC and the equal-factors
// flag.
void Factors(RunParameters& p, int iarec, const float* shell, float* scf) {
  MemberFactors(iarec, shell, scf);
  // The comparison is exact. CheckOptionsFromRun hands the flag on to the arrangement of the
  // stresses, so it has to be set before that call.
  p.equal_factors = scf[0] == scf[1] && scf[1] == scf[2];
}

// The thickness correction factors of the N positions of a shell (class
// 2): 1.0 for other classes. False when EFSNTK fails.
bool ThicknessFactors(const RunParameters& par, int eclass, int n, const int* refs, std::string_view curve, float* rows,
                      float unit, float* factors) {
  // Ten factors are written whatever N is, so FACTORS must have room for ten, and a shell may not
  // have more positions than that.
  std::fill(factors, factors + 10, 1.0f);
  if (eclass != 2) return true;
  for (int p = 0; p < n; ++p) {
    float t = 0;
    int st = 0;
    SFELTH(refs[p], t, st);
    int found = 0;
    EFSNLC(curve, found);
    float* row = rows + 3 * p;
    // Only the first two values of the row are converted by UNIT, and they are changed in place: a
    // second pass over the same rows would scale them twice.
    if (par.library_curve || found != 0) {
      row[0] *= unit;
      row[1] *= unit;
    }
    EFSNTK(row, t, factors[p], st);
    // Only a negative status is a failure; a positive one lets the loop go on.
    if (st < 0) return false;
  }
  return true;
}

// Material rows and S-N curve of N rows; STATUS of the failing step.
int ReadInputs(int iarec, std::string_view element, int n, Inputs& in) {
  // At least one row is kept, so that N = 0 still leaves valid buffers and the eight characters
  // that the curve name is taken from below.
  const int rows = std::max(n, 1);
  in.mats.assign(static_cast<size_t>(20 * rows), 0.0f);
  in.pars.assign(static_cast<size_t>(10 * rows), 0.0f);
  in.thick.assign(static_cast<size_t>(3 * rows), 0.0f);
  in.names.assign(static_cast<size_t>(8 * rows), ' ');
  const std::vector<float> relpos(static_cast<size_t>(rows), 0.0f);
  int imax = 20, st = 0;
  FGTMRM("MAT", iarec, element, n, relpos.data(), imax, in.mats.data(), st);
  // The curve step takes the material rows as input, so it cannot run before them or after they
  // failed.
  if (st != 0) return st;
  int npar = 10;
  SFGSNC(iarec, n, in.mats.data(), 20, npar, in.names.data(), 8, in.pars.data(), in.thick.data(), st);
  // The name comes from the first row alone, blanks included; ThicknessFactors then looks up this
  // one curve for every position.
  in.curve.assign(in.names.data(), 8);
  return st;
}

}  // namespace

// Takes the member's own factors, with 0 for those not stored, and falls back to the shell
// defaults only when none of the three is positive. Stored factors 0, 0, 1.5 are thus kept as they
// are, while 0, 0, 0 gives entries 6, 12 and 18 of SHELL, which must hold at least 19 values.
void MemberFactors(int iarec, const float* shell, float* scf) {
  const std::vector<float> k = Reals(F("MEM.KFC"), iarec, 3);
  for (int i = 0; i < 3; ++i) scf[i] = i < static_cast<int>(k.size()) ? k[static_cast<size_t>(i)] : 0.0f;
  if (!(scf[0] > 0 || scf[1] > 0 || scf[2] > 0)) {
    scf[0] = shell[6];
    scf[1] = shell[12];
    scf[2] = shell[18];
  }
}

// Looks for the trimmed name first, so that a right-justified "      12" finds a member stored as
// "12      ", and then for the text as given. Returns -1 when neither is found.
int ElementMember(const std::string& element) {
  const int member = FindText(F("MEM.NAM"), FPadded(FTrimBoth(element), 8));
  return member != -1 ? member : FindText(F("MEM.NAM"), FPadded(element, 8));
}

HotspotPoints::HotspotPoints() { DAGEIA("VERGOL ELEMENTS", 200, 1, count_, types_, status_); }

// The list is indexed by type number: type T is checked when entry T, counted from 1, holds T
// itself. Type 21, for example, needs types_[20] == 21. The bound of 200 is the size asked for in
// the constructor.
bool HotspotPoints::Checked(int member) const {
  if (member == -1) return false;
  const int type = Int(F("MEM.TYP"), member);
  return type >= 1 && type <= std::min(count_, 200) && types_[type - 1] == type;
}

// Steps through the three points of each active hotspot in the order 2, 3, 1, then moves to the
// next record. The position is kept entirely in AT, so the caller starts with a fresh point and
// passes it back unchanged. At the end AT is reset and false returned.
bool HotspotPoints::Next(HotspotPoint& at) const {
  DataSetGuard guard(2);
  const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
  if (at.record == -1 || at.index == 1) {
    int r = nme.ok ? at.record : -1;
    // Inactive hotspots are passed over here, before any of their points is handed out; a record
    // number of 0 or less ends the search.
    do {
      r = nme.ok ? sf::Next(nme, r) : -1;
    } while (r > 0 && Text(sta, r, 12) == "INACTIVE    ");
    at = HotspotPoint();
    if (r <= 0) return false;
    at.record = r;
    at.index = 2;
  } else {
    // From 2 to 3, and from 3 to 1; index 1 then sends the next call to a new record.
    at.index = at.index == 2 ? 3 : 1;
  }
  static constexpr const char* kElement[] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  at.element = Text(F(kElement[at.index - 1]), at.record, 12);
  at.member = ElementMember(at.element);
  at.checked = Checked(at.member);
  return true;
}

// Returns false at the first curve too steep for the damage calculation, after telling the user
// which object has it. With the rainflow option on, no curve is looked at.
bool CurvesEvaluated(bool hotspots, bool wide_band) {
  if (IntSetting("RAINFLOW OPTION") != 0) return true;
  DataSetGuard guard(2);
  std::map<std::string, float> steepest;
  // True when the curve of MEMBER is evaluated; else told with OBJECT.
  const auto evaluated = [&](int member, std::string_view object) {
    const std::string name = MemberCurveName(member);
    // A curve is read only when its name is first met, so a model with thousands of elements on
    // one curve costs a single lookup.
    auto [at, added] = steepest.try_emplace(name, 0.0f);
    if (added) {
      // Curves are read from data set 1, members from data set 2; the inner scope keeps the switch
      // to this lookup.
      DataSetGuard curves(1);
      const int rec = FindText(F("SNC.NAM"), name);
      std::vector<float> par = rec > 0 ? Reals(F("SNC.PAR"), rec, 10) : std::vector<float>();
      // A curve that is missing or has fewer than ten parameters is filled up with zeros before
      // its slope is taken.
      par.resize(10, 0.0f);
      at->second = SteepestSlope(par.data());
    }
    // Written as a negated "less than" so that a slope that is not a number counts as too steep.
    const bool beyond = !(at->second < kSteepestSlope);
    // The second bound applies only with the wide-band correction. Its factor 0.926 - 0.033 k is
    // 0.827 at k = 3 and reaches zero near k = 28.06.
    if (!beyond && !(wide_band && !(at->second < kWideBandSlope))) return true;
    MSGPUT("S-N curve");
    MSGATX(1, FTrimBoth(name));
    MSGATX(1, "of");
    MSGATX(1, object);
    MSGATX(1, "has a segment of slope");
    MSGARE(1, at->second, "Pretty", 0);
    MSGATX(0, ",");
    if (beyond) {
      MSGATX(1, "which the damage of a fatigue check cannot evaluate: its slopes");
      MSGATX(1, "must be below");
      MSGATX(1, std::to_string(static_cast<int>(kSteepestSlope)));
      MSGATX(0, ".");
    } else {
      char bound[16];
      const auto end = std::to_chars(bound, bound + sizeof bound, kWideBandSlope, std::chars_format::fixed, 2).ptr;
      const std::string below(bound, end);
      MSGATX(1, "which the wide-band correction cannot take: its factor 0.926 -");
      MSGATX(1, "0.033 k is not positive from a slope of " + below + " and would remove the");
      MSGATX(1, "damage. Run with DEFINE WIDE-BAND-CORRECTION OFF, or keep the");
      MSGATX(1, "curve's slopes below " + below + ".");
    }
    MSGUSE(2);
    return false;
  };
  if (!hotspots) {
    FSMEND();
    int result = 0;
    SFGSEL("", result);
    bool ok = true;
    // FSMNXT starts from -1 and gives -1 again at the end. A negative selection result skips the
    // loop, and the function then returns true.
    for (int a = -1; result >= 0 && ok;) {
      FSMNXT(a);
      if (a == -1) break;
      ok = evaluated(a, "element " + std::string(FTrimBoth(Text(F("MEM.NAM"), a, 8))));
    }
    // Reached also when a curve stopped the loop early, so the scan is ended on both ways out.
    FSMEND();
    return ok;
  }
  const HotspotPoints points;
  for (HotspotPoint at; points.Next(at);)
    if (at.checked && !evaluated(at.member, "hotspot " + std::string(FTrimBoth(Text(F("HOT.NME"), at.record, 12)))))
      return false;
  return true;
}

// Counts each capped position once, even if both its moments are capped, and keeps the name of the
// first object only. It reads the work arrays, so call it while they still hold this object's
// moments.
void CapTally::Add(const Run& run, int npos, std::string_view object) {
  for (int p = 1; p <= npos; ++p) {
    const int capped = CappedMoments(run.work, run.wave, p);
    if (capped == 0) continue;
    if (positions++ == 0) first = object;
    moments |= capped;
  }
}

namespace {
// The cap of the moments as the note says it ("1e18").
std::string CapText() {
  char text[32];
  char* end = std::to_chars(text, text + sizeof text, kMomentCap, std::chars_format::scientific).ptr;
  std::string s(text, end);
  // Scientific format gives "1e+18"; the plus sign is dropped.
  std::erase(s, '+');
  return s;
}
}  // namespace

// Gives an empty string when nothing was capped. Otherwise the wording follows the count, the kind
// of run and the method: capping lowers a moment, so without rainflow the usage factor is called a
// lower bound.
std::string CapTally::Note(bool hotspots, bool rainflow) const {
  if (positions == 0) return "";
  const bool one = positions == 1;
  const std::string noun = hotspots ? (one ? "point" : "points") : (one ? "position" : "positions");
  const std::string which = moments == (kCappedM0 | kCappedM2) ? "m0 and m2" : moments == kCappedM2 ? "m2" : "m0";
  return "The stresses of " + std::to_string(positions) + " " + noun + (one ? ", " : ", the first ") +
         (hotspots ? "of " : "in ") + first + ", exceed what the check carries (" + which + " capped at " + CapText() +
         "): " +
         (rainflow ? (one ? "its cycles are formed from the capped moments."
                          : "their cycles are formed from the capped moments.")
          : one    ? "its usage factor is a lower bound."
                   : "their usage factors are lower bounds.");
}

DriverState& D() {
  static DriverState d;
  return d;
}

void MarkTime(RunParameters& p) {
  SFTIME(StepMark(p, 20), StepMark(p, 36), StepMark(p, 28), 0);
  // Mark 13 takes the value of mark 36, so the copy must follow the SFTIME call that is given mark
  // 36.
  StepMark(p, 13) = StepMark(p, 36);
}

// The options are global and outlast an object, so every field is set anew and the component lists
// are cleared before they are filled. Call it after the equal-factors flag and the object counter
// have been updated.
void CheckOptionsFromRun(const Run& run, std::string_view name, int elemref) {
  const RunParameters& p = run.par;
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
  // The clamp keeps the index within ten components and turns a negative count into none.
  for (int k = 0; k < std::clamp(p.lt_component_count, 0, 10); ++k) {
    o.component_codes.push_back(p.lt_component_index[static_cast<size_t>(k)]);
    o.component_names.emplace_back(p.lt_component_names[static_cast<size_t>(k)].view());
  }
  o.vtf_component = std::string(p.vtf_run_component.view());
  o.lt_fit = p.weibull_parameters_switch;
  o.dump = p.dump_requested;
  o.dump_print = p.dump_in_progress;
  o.same_statistics = run.env.same_statistics != 0;
  o.wide_band = p.wide_band_correction;
  o.element_text = FPadded(name, 8);
  o.element_side = std::string(p.element_side.view());
  o.element_ref = elemref;
  o.arrange.equal_factors = p.equal_factors;
  o.arrange.lt_scf_applied = p.lt_scf_applied;
  o.arrange.lt_stress_switch = p.lt_stress_switch;
  o.arrange.lt_global_system = p.lt_global_system;
}

// Uses the name as a number only if all of it, trimmed, is an integer that fits: " 45 " gives 45,
// while "12A", a blank name or an overflowing number gives INTERNAL.
int ObjectNumber(std::string_view name, int internal) {
  const std::string_view t = FTrimBoth(name);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : internal;
}

Worst WorstPosition(const Run& run, int n, const int* list) {
  WorkArrays& w = run.work;
  Worst r;
  for (int p = 1; p <= n; ++p) {
    const float d = w.total_damage[static_cast<size_t>(p - 1)];
    // Strictly greater, so the first of equal damages wins, and a damage that is not a number is
    // skipped. Damages 0.2, 0.7, 0.7 give index 2; with a LIST of 1, 5, 9 the position reported is
    // 5.
    if (!(d > r.usage)) continue;
    r.usage = d;
    r.cycles = w.total_cycles[static_cast<size_t>(p - 1)];
    for (int k = 1; k <= 3; ++k) r.weibull[k - 1] = w.weibull(k, p);
    r.position = list != nullptr ? list[p - 1] : p;
    r.index = p;
  }
  return r;
}

// A saved run is dumped here from its stored results; for an unsaved one only the dump's output
// units remain to be closed. The request is cleared on either path, so a second call does nothing.
void FinishDump(const Run& run) {
  RunParameters& p = run.par;
  if (!p.dump_requested || p.dump_in_progress) return;
  if (p.save_results) {
    // A dump that cannot be written (reported by SFPDMP) does not stop the
    // run, but the run's command did not do all its work.
    int st = 0;
    dump::DumpNamedRun(run.par, st);
    if (st != 0) rt::CountFailure();
  } else {
    int failed = 0;
    for (int unit : {p.dump_unit, p.exceedance_unit}) {
      int ios = 0;
      if (unit > 0) BRCLPR(unit, ios);
      // The first failure is kept, but the second unit is still closed.
      if (failed == 0) failed = ios;
    }
    if (failed != 0) {
      sf::dump::ReportWriteFailure(p, failed);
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

DriverSettings ReadDriverSettings(const Run& run) {
  RunParameters& p = run.par;
  p.check_object_index = 0;
  // Clears marks 14 to 19, 22 to 27 and 30 to 35, leaving alone marks 13, 20, 28 and 36, which
  // MarkTime uses.
  for (int s : {14, 22, 30})
    for (int k = 0; k < 6; ++k) StepMark(run.par, s + k) = 0;
  p.max_stress_fraction = 0.5f;
  DriverSettings d;
  // The general setting only fills in for a run that has no number of levels of its own.
  if (p.exceedence_levels == 0) p.exceedence_levels = IntSetting("EXCEEDENCE LEVELS");
  d.points = TextSetting("FATIGUE CHECK POINTS", 12);
  d.life = RealSetting("FATIGUE LIFE");
  d.elements = IntSetting("ELEMENTS SO FAR");
  d.rainflow = IntSetting("RAINFLOW OPTION") != 0;
  int n = 0, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, d.shell, st);
  d.unit = RealSetting("UNIT LEN FACTOR");
  return d;
}

int BeginCheck(const Run& run, DriverSettings& s) {
  // The settings come before the allocation because they may supply the number of exceedence
  // levels that it is given.
  s = ReadDriverSettings(run);
  FWUSEF("MEMBER", "OFF");
  int st = 0;
  AllocateWork(run, 1, run.par.exceedence_levels, st);
  return st;
}

UseValues CheckedUse(const Run& run, std::string_view name, const Worst& r, const DriverSettings& s, int surface,
                     const Inputs& in, int eclass, const WorstSea& sea) {
  UseValues v;
  v.member = name;
  v.usage = r.usage;
  v.cycles = r.cycles;
  // This is the position number as mapped through the caller's list, not the index into the work
  // arrays.
  v.position = r.position;
  v.weibull = r.weibull;
  v.points = s.points;
  v.surface = surface;
  v.run_record = run.par.run_record;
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

bool CapacityStop(const Run& run) {
  const RunParameters& p = run.par;
  // Objects below the secured count need no check: with 100 secured, the first call to
  // CapacityCheck comes at object 100. Unsaved runs skip it altogether.
  if (!p.save_results || p.check_object_index < p.secured_element_count) return false;
  int flag = 0;
  CapacityCheck(run, "run", flag);
  return flag > 0;
}

// The message is given on each call while the request is pending, so the caller should leave its
// loop at the first true.
bool StoppedBySignal() {
  if (FiTerminatePending() == 0) return false;
  MSGPUT("The fatigue check is stopped: the program is asked to end.");
  MSGUSE(1);
  return true;
}

// Returns 0, the status of the failed read, or -1 when the thickness factors fail. REFS needs at
// least one entry for any class, and for shells NPOS may not exceed the COUNT rows read.
int ReadObjectInputs(const Run& run, const DriverSettings& s, int member, std::string_view name,
                     std::string_view element, int count, int npos, int eclass, const int* refs, Inputs& in) {
  RunParameters& p = run.par;
  in = Inputs();
  if (const int st = ReadInputs(member, name, count, in); st != 0) return st;
  Factors(p, member, s.shell, in.scf);
  if (!ThicknessFactors(p, eclass, npos, refs, in.curve, in.thick.data(), s.unit, in.factors)) return -1;
  // Raised only once all inputs are in, so an object that fails above is not counted, and before
  // the options are copied, since they carry the counter.
  ++p.check_object_index;
  p.object_flag = false;
  CheckOptionsFromRun(run, element, refs[0]);
  return 0;
}

}  // namespace sf::drive
