// The VTF file of one run: the model, the result blocks of its elements
// from the running check or from the stored results, the closing blocks.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/vtf.h"
#include "fatigue/output/vtf_internal.h"
#include "fatigue/reports/progress.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/stored_run.h"
#include "fatigue/run_store/work.h"
#include "frame/selections.h"
#include "interface_files/tables/eltype.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"

namespace sf {
namespace {

struct RunState {
  std::string fetched = "        ";  // the run fetched last
  float life = 0;
  std::string points, side;
};
RunState& RS() {
  static RunState s;
  return s;
}

void NoElements(std::string_view run) {
  MSGPUT("Print of results to vtf file for run");
  MSGATX(1, run);
  MSGATX(0, ": No elements found");
  MSGUSE(2);
}

// The usage records of the run by element name: the first of each.
std::unordered_map<std::string, int> UsageRecords(const RunParameters& p) {
  std::unordered_map<std::string, int> m;
  const Fld run = F("USE.RUN"), mem = F("USE.MEM");
  if (!run.ok || !mem.ok) return m;
  const int rec = p.run_record;
  for (int u = Next(run, -1); u > 0; u = Next(run, u))
    if (Int(run, u) == rec) m.emplace(std::string(FTrimBoth(Text(mem, u, 8))), u);
  return m;
}

// The K-factors and thickness corrections of MEMBER in the run: its usage
// record, else its own K-factors (or the shell defaults) and 1.0.
void Factors(int member, std::string_view name, const std::unordered_map<std::string, int>& uses, float* thick,
             float* scf) {
  std::fill(thick, thick + 10, 1.0f);
  const auto it = uses.find(std::string(FTrimBoth(name)));
  if (it != uses.end()) {
    const int u = it->second;
    const std::vector<float> t = Reals(F("USE.THC"), u, 10), k = Reals(F("USE.SCF"), u, 3);
    for (size_t i = 0; i < t.size() && i < 10; ++i) thick[i] = t[i];
    for (size_t i = 0; i < 3; ++i) scf[i] = i < k.size() ? k[i] : 0.0f;
    return;
  }
  const std::vector<float> k = Reals(F("MEM.KFC"), member, 3);
  for (size_t i = 0; i < 3; ++i) scf[i] = i < k.size() ? k[i] : 0.0f;
  if (!(scf[0] > 0 || scf[1] > 0 || scf[2] > 0)) {
    float shell[24] = {};
    int n = 0, st = 0;
    DAGERA("SHELL SCF", 24, 1, n, shell, st);
    scf[0] = shell[6];
    scf[1] = shell[12];
    scf[2] = shell[18];
  }
}

// What the writing takes of run D of the parameters P.
void Described(RunState& s, const RunDescription& d, const RunParameters& p) {
  s.fetched = std::string(d.name.view());
  s.life = d.design_life;
  s.points = FPadded(d.check_points.view(), 12);
  s.side = std::string(p.element_side.view());
}

// Fetches the run the check writes the file of, RIGHT (its name right-
// adjusted in 8); false when it cannot be (IERR set).
bool FetchRun(const Run& fatigue_run, const std::string& right, int& ierr) {
  RunParameters& p = fatigue_run.par;
  RunDescription d;
  d.name.set(right);
  RunDescriptionRecord(p, "GET", d);
  if (p.run_record <= 0) {
    ierr = 1;
    return false;
  }
  Described(RS(), d, p);
  return true;
}

// The stored results of element NAME (PDAM its damage per position); when
// they cannot be read, said, and zeros.
void ReadStoredResults(const Run& fatigue_run, std::string_view name, float* pdam) {
  int st = 0;
  VtfStoredResults(fatigue_run, pdam, st);
  if (st == 0) return;
  MSGPUT("The stored results of element");
  MSGATX(1, name);
  MSGATX(1, "cannot be read; it gets 0 in the VTF file.");
  MSGUSE(1);
  WorkArrays& w = fatigue_run.work;
  std::fill(w.total_damage.begin(), w.total_damage.end(), 0.0f);
  std::fill(w.total_cycles.begin(), w.total_cycles.end(), 0.0f);
  std::fill(pdam, pdam + 10, 0.0f);
}

// The long-term data of element NAME of the current component; when they
// cannot be read, said, and zeros. False when the run has no long-term
// data of the component, as the FIRST element shows.
bool ReadLongTerm(const Run& fatigue_run, std::string_view name, bool first) {
  int lst = 0;
  out::ReadComponent(fatigue_run, CurrentComponent(fatigue_run.par), lst);
  if (lst == -1 && first) return false;
  if (lst == 0) return true;
  MSGPUT("The long-term data of element");
  MSGATX(1, name);
  MSGATX(1, "cannot be read; it gets 0 in the VTF file.");
  MSGUSE(1);
  WorkArrays& w = fatigue_run.work;
  std::fill(w.comp_m0_read.begin(), w.comp_m0_read.end(), 0.0f);
  std::fill(w.comp_m2_read.begin(), w.comp_m2_read.end(), 0.0f);
  std::fill(w.comp_max_sea_state_read.begin(), w.comp_max_sea_state_read.end(), 0);
  return true;
}

bool ShellInSummary(const RunParameters& p) {
  for (int j = 1; j <= std::clamp(TypeSlot(p, 33), 0, 10); ++j) {
    const int t = TypeSlot(p, 43 + j);
    if (t == 24 || t == 25 || t == 26 || t == 28) return true;
  }
  return false;
}

}  // namespace

void out::ReadComponent(const Run& run, std::string_view comp, int& status) {
  RunParameters& p = run.par;
  const int taken = p.vtf_component_taken;
  p.vtf_component_taken = 0;
  status = 0;
  ReadRunComponent(run, comp, status);
  const bool own_tables = p.vtf_component_taken != 0;
  p.vtf_component_taken = taken;
  if (status == 0 && !own_tables) {
    WorkArrays& w = run.work;
    w.comp_m0_read = w.moment_m0;
    w.comp_m2_read = w.moment_m2;
  }
}

void ResetVtfForTests() {
  RS() = RunState();
  NewResultBlock() = false;
  GoverningPosition() = 1;
  Nodes() = NodeNumbers();
  ResetVtfCommandForTests();
}

}  // namespace sf

namespace sf {
namespace {

// Starts the writing of the VTF file of RUN: false when none is wanted. A
// new file starts its counters and element blocks anew (but for MODE 3).
bool Wanted(const Run& fatigue_run, int mode, int& ierr) {
  RunParameters& p = fatigue_run.par;
  ierr = 0;
  if (!p.vtf_switches[kVtfWanted]) return false;
  if (p.vtf_switches[kVtfNewFile] && mode != 3) {
    p.vtf_counters = {0, 0, 0};
    p.vtf_element_blocks.clear();
  }
  return true;
}

// The file of the run RUN (its name) as S describes it (see SFVTFF).
void WriteFile(const Run& fatigue_run, const RunState& s, const std::string& run, int icase, int mode, int icomp,
               int ipar, int idone, int& ierr) {
  RunParameters& p = fatigue_run.par;
  p.shell_present = ShellInSummary(p);
  if (FEqual(FCut(s.points, 8), "HOTSPOTS")) {
    MSGPUT(" ");
    MSGPUT("MESSAGE: Print of fatigue results in ViewTech");
    MSGATX(0, " File (VTF) format is requested. However,");
    MSGATX(0, " hotspot fatigue check results are NOT");
    MSGATX(0, " printed to the VTF file since they can not be");
    MSGATX(0, " displayed in Plivor");
    MSGUSE(0);
    return;
  }
  const auto finish = [&] {
    const bool two = p.shell_present && p.vtf_switches[kVtfPoint] && !FEqual(FCut(s.points, 8), "MID-PLAN") &&
                     !FEqual(FCut(s.points, 8), "MEMBRANE") && !(p.element_side == "BOTTOM") &&
                     !(p.element_side == "TOP");
    int st = 0;
    if (two) {
      WriteVtfGeometry(fatigue_run, 2, s.points, st);
      if (st == 0) WriteVtfGeometry(fatigue_run, 3, s.points, st);
    } else {
      WriteVtfGeometry(fatigue_run, p.element_side == "TOP" ? 3 : 2, s.points, st);
    }
    if (st != 0 && ierr == 0) ierr = st;
  };
  const auto close = [&] {
    const int we = out::TakeWriteError();
    const int cs = rt::CloseUnit(kVtfUnit);
    int cs2 = 0;
    if (p.vtf_value != 0) cs2 = rt::CloseUnit(kVtfSecondUnit, false);
    p.vtf_value = 0;
    const int io = we != 0 ? we : cs != 0 ? cs : cs2;
    if (ierr != 0 || io == 0) return;
    ierr = io;
    MSGPUT("Print of fatigue results to VTF file for run");
    MSGATX(1, run);
    MSGATX(1, "could not be written:");
    MSGOPR(io);
    MSGUSE(2);
  };
  if (mode == 3) {
    finish();
    close();
    if (idone != 0 && ierr == 0) {
      MSGPUT("Print of fatigue results to VTF file for run");
      MSGATX(1, run);
      MSGATX(1, "completed");
      MSGUSE(0);
    }
    return;
  }
  WriteVtfModel(fatigue_run, s.points, ierr);
  if (ierr != 0) {
    // What was written keeps the file readable: its geometry block.
    if (rt::InquireUnit(kVtfUnit).open) {
      const int keep = ierr;
      finish();
      close();
      ierr = keep;
    }
    return;
  }
  NewResultBlock() = true;
  if (mode == 1) return;
  const bool longterm = p.vtf_switches[kVtfLongTerm];
  const auto not_calculated = [&] {
    MSGPUT("Print long term response to VTF file: Long term");
    MSGATX(1, "fatigue has not been calculated for stress component");
    MSGATX(1, CurrentComponent(p));
    MSGATX(1, "in run");
    MSGATX(1, run);
    MSGATX(0, ". Results can not be printed.");
    MSGUSE(2);
    ierr = 1;
    finish();
    close();
    ierr = 1;
  };
  std::vector<int> members = RunMembers(p.run_record, std::numeric_limits<int>::max());
  if (members.empty()) {
    NoElements(run);
    ierr = -1;
    finish();
    close();
    ierr = -1;
    return;
  }
  if (ipar == 1) {
    int st = 0;
    AllocateWork(fatigue_run, 8, static_cast<int>(members.size()), st);
  }
  const int code = p.vtf_parameter;
  const bool factors_only = code >= 7 && code <= 10;
  const WaveEnvironment& e = fatigue_run.env;
  long long last_size = -1;
  int done = 0, element_index = 0;
  const std::unordered_map<std::string, int> uses = UsageRecords(p);
  int failed = 0;
  for (const int member : members) {
    if (member <= 0) continue;
    ++element_index;
    char name[8];
    SFMNAM(member, FText(name));
    int count = 0, type = 0, refs[27] = {};
    SFGMEM(member, count, type, refs, 27);
    int isurf = 0, npt = count, npos = 0, list[10] = {};
    SFEPOS(FCut(s.points, 8), type, isurf, p.element_side.view(), npt, npos, list);
    p.NPOS = p.position_count = npos;
    p.check_object_record = member;
    p.check_object_name.set(FTrimBoth(std::string_view(name, 8)));
    const std::string_view nt = FTrimBoth(std::string_view(name, 8));
    int number = 0;
    bool numeric = !nt.empty();
    for (char c : nt) numeric &= c >= '0' && c <= '9';
    if (numeric && nt.size() < 10) number = std::stoi(std::string(nt));
    p.check_object_number = numeric ? number : refs[0];
    const long long size = static_cast<long long>(npos) * e.NDIRP * e.NSEA * e.NOMG;
    if (size != last_size) {
      int st = 0;
      AllocateWork(fatigue_run, 2, 0, st);
      if (st == 0) AllocateWork(fatigue_run, 4, 0, st);
      if (st != 0) {
        ierr = st;
        failed = 1;
        break;
      }
      last_size = size;
    }
    float thick[10], scf[3] = {}, pdam[10] = {};
    Factors(member, std::string_view(name, 8), uses, thick, scf);
    if (!factors_only) ReadStoredResults(fatigue_run, nt, pdam);
    if (longterm && !ReadLongTerm(fatigue_run, nt, element_index == 1)) {
      FSMEND();
      not_calculated();
      return;
    }
    int st = 0;
    (void)icomp;
    VtfElementValues(fatigue_run, member, npos, isurf, ipar, element_index, list, s.life, pdam, thick, scf, st);
    ++done;
    if (members.size() >= 200 && p.check_kind == "ELEMENT ")
      ReportProgress(fatigue_run, icase, done, static_cast<int>(members.size()));
  }
  FSMEND();
  const int keep = ierr;
  finish();
  close();
  if (failed != 0 || keep != 0) ierr = keep;
  if (idone != 0 && ierr == 0) {
    MSGPUT("Print of fatigue results to VTF file for run");
    MSGATX(1, run);
    MSGATX(1, "completed");
    MSGUSE(0);
  }
}

}  // namespace
}  // namespace sf

void sf::WriteVtf(const Run& fatigue_run, int icase, int mode, int icomp, int ipar, int idone, int& ierr) {
  RunParameters& p = fatigue_run.par;
  if (!Wanted(fatigue_run, mode, ierr)) return;
  const std::string right(p.run_name.view());
  RunState& s = RS();
  // The run is read at the start of its file and whenever another run is
  // written.
  if ((mode == 1 || right != s.fetched || p.run_record <= 0) && !FetchRun(fatigue_run, right, ierr)) return;
  WriteFile(fatigue_run, s, std::string(FTrimBoth(right)), icase, mode, icomp, ipar, idone, ierr);
}

void sf::WriteStoredVtf(StoredRun& stored, int icase, int icomp, int ipar, int idone, int& ierr) {
  const Run fatigue_run = stored.run();
  if (!Wanted(fatigue_run, 0, ierr)) return;
  RunState s;
  Described(s, stored.description(), fatigue_run.par);
  WriteFile(fatigue_run, s, std::string(stored.name()), icase, 0, icomp, ipar, idone, ierr);
}

void SFVTFF(int icase, int mode, int icomp, int ipar, int idone, int& ierr) {
  using namespace sf;
  const Run current = CurrentRun();
  if (VtfForNextRun(current.par)) {
    WriteVtf(current, icase, mode, icomp, ipar, idone, ierr);
    return;
  }
  // A print of the stored run the VTF options name, opened over the run
  // parameters, which take its parameters as the run record fetch leaves
  // them.
  const std::string name(FTrimBoth(FCut(current.par.vtf_text_1.view(), 8)));
  int st = 0;
  const std::unique_ptr<StoredRun> stored = StoredRun::Open(name, current.par, st);
  if (!stored) {
    DataSetGuard guard(2);
    ierr = FindText(F("RUN.NAM"), Right(name, 8)) > 0 ? st : 1;
    return;
  }
  WriteStoredVtf(*stored, icase, icomp, ipar, idone, ierr);
  current.par = stored->par();
}
