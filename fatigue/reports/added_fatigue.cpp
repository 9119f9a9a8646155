/*
 * Handles the dialog that adds the fatigues of several runs, with one factor for each. SFPRAD
 * takes the action text: an update sets the dialog states or goes to Fill, an accept goes to
 * Accept. Fill writes proposed values back into the dialog, and Accept reads names and factors
 * from it again, so the two share nothing but the dialog's fields. Accept drops the runs that do
 * not fit and puts the rest in Kept, where AcceptedAddedFatigue finds them. For a VTF file it goes
 * on to VtfChoice, which checks the options and stores the file name in the settings.
 */
#include "fatigue/reports/added_fatigue.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/run_store/stored_run.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf {
namespace {

// The one accepted selection of the program, made empty at the first call. Accept replaces it as a
// whole, so a reader finds either the old selection or the new one.
AddedFatigue& Kept() {
  static AddedFatigue a;
  return a;
}

void States(std::string_view key, std::initializer_list<std::string_view> names) { rep::Flags(key, names); }

void GlimroError(int st) {
  MSGPUT("SFPRIU Error from Glimro  STATUS:");
  MSGATX(1, std::to_string(st));
  MSGUSE(2);
}

// ST is set to 0 before the read, so a caller can use one status for several reads, but must test
// it before the next call.
std::string Alt(std::string_view key, int& st) {
  FField v(40);
  st = 0;
  XSGALT(key, v, st);
  return std::string(v.trimmed());
}
float Real(std::string_view key) {
  float v = 0;
  int st = 0;
  XSGREA(key, v, st);
  return v;
}

// The run names of the dialog, blank entries left out. They come as one block of 100 entries of 12
// characters without separators, so entry i starts at i * 12: the third one fills characters 24 to
// 35. The names keep their padding; callers cut them to the 8 characters of a run name.
std::vector<std::string> Names(bool hot) {
  constexpr int kRoom = 100, kLen = 12;
  std::string block(static_cast<size_t>(kRoom * kLen), ' ');
  int n = 0, st = 0;
  XSGTVC(hot ? "PriAddHotRunNam" : "PriAddEleRunNam", block.data(), kLen, kRoom, n, st);
  std::vector<std::string> names;
  for (int i = 0; i < std::clamp(n, 0, kRoom); ++i) {
    const std::string raw = block.substr(static_cast<size_t>(i * kLen), kLen);
    if (!FTrim(raw).empty()) names.push_back(raw);
  }
  return names;
}

int Fill() {
  int st = 0;
  const std::string type = Alt("PriAddFatTyp", st);
  if (type != "Element" && type != "Hotspot") return 0;
  const bool hot = type == "Hotspot";
  const std::vector<std::string> names = Names(hot);
  if (names.empty()) {
    States("ClrAppState", {"PrintAddRes", "PrintAddEle", "PrintAddHot"});
    return 0;
  }
  const Fld nam = F("RUN.NAM"), dfl = F("RUN.DFL");
  float sum = 0;
  for (const std::string& n : names) {
    const int rec = FindText(nam, rep::RightIn(n.substr(0, 8), 8));
    // The qualified name takes the read of a database field; plain Real is the dialog read above.
    if (rec > 0) sum += sf::Real(dfl, rec);
  }
  const int count = static_cast<int>(names.size());
  XSPREA(hot ? "PriAddHotFatLif" : "PriAddEleFatLif", sum / static_cast<float>(count), st);
  if (st != 0) return 0;
  // Equal shares as a proposal: four runs get 0.25 each. The user can change them before the
  // accept, which reads them back from the dialog.
  std::vector<float> factors(static_cast<size_t>(count), 1.0f / static_cast<float>(count));
  int stored = 0;
  XSPRVC(hot ? "PriAddHotFac" : "PriAddEleFac", factors.data(), count, stored, st);
  if (st != 0) return 0;
  if (hot) {
    States("ClrAppState", {"PrintAddEle"});
    States("SetAppState", {"PrintAddRes", "PrintAddHot"});
  } else {
    FField vtf(72);
    // This setting is written by VtfChoice, so the file name of the last accepted VTF print is
    // proposed again.
    DAGETC("VTF FIL NAME USAGE FACTOR", vtf);
    XSPTXT("PriAddVtfNam", vtf.view(), st);
    States("ClrAppState", {"PrintAddHot"});
    States("SetAppState", {"PrintAddRes", "PrintAddEle"});
  }
  return 0;
}

// The wave environment of the current run (as the program's run
// parameters name it) into E, else, without a run of that name, that of
// the wave data as now assigned: the status of reading or building it.
int CurrentRunEnvironment(std::unique_ptr<StoredRun>& stored, WaveEnvironment& e) {
  const std::string name(RunPar().run_name.view());
  int rec = -1;
  {
    DataSetGuard guard(2);
    rec = FindText(F("RUN.NAM"), Right(name, 8));
  }
  MakeCurrentRun(rec, name);
  if (rec < 1) return CurrentEnvironment(e);
  int st = 0;
  stored = StoredRun::Open(name, st);
  return st;
}

// The VTF choice of the element runs; 1 on a failed read. The choice
// serves the checks and messages here: what the next run writes stays as
// defined.
int VtfChoice() {
  RunParameters choice = RunPar();
  RunParameters& p = choice;
  p.vtf_switches.fill(false);
  p.vtf_switches[0] = true;  // output to a VTF file
  p.vtf_parameter = 0;
  p.vtf_direction = 0;
  FField name(72);
  int st = 0;
  XSGTXT("PriAddVtfNam", name, st);
  if (st != 0) {
    GlimroError(st);
    return 1;
  }
  FField ext(11);
  DAGETC("VTF FIL EXT", ext);
  // Unlike CHOICE, which is dropped on return, these settings outlive the call.
  DACHTC("VTF FIL PRFX", " ");
  DACHTC("VTF FIL NAME", name.view());
  DACHTC("VTF FIL EXT", ext.view());
  DACHTC("VTF FIL NAME USAGE FACTOR", name.view());
  // The name starts with a blank, the same as the prefix set above: name R1ADD and extension VTF
  // give " R1ADD.VTF".
  p.vtf_file_name.set(std::string(" ") + std::string(name.trimmed()) + "." + std::string(FCut(ext.trimmed(), 10)));
  // The place of V in NAMES counted from 1, or 0 when it is not there: "Stress Cycles" in the list
  // for element results gives 3.
  auto code = [](const std::string& v, std::initializer_list<const char*> names) {
    int i = 1;
    for (const char* n : names) {
      if (v == n) return i;
      ++i;
    }
    return 0;
  };
  const std::string res = Alt("PriAddVtfRes", st);
  // The comma expression sends the message first and then returns 1.
  if (st < 0) return GlimroError(st), 1;
  if (res == "Element Results") {
    p.vtf_switches[1] = true;
    p.vtf_parameter = code(Alt("PriAddVtfResEle", st), {"Max Usage Factor", "Fatigue Life", "Stress Cycles"});
  } else if (res == "Element Fatigue Point Results") {
    p.vtf_switches[2] = true;
    const std::string pnt = Alt("PriAddVtfResPnt", st);
    if (pnt == "Accumulated Damage") {
      p.vtf_switches[3] = true;
      p.vtf_parameter = code(Alt("PriAddVtfAccDam", st), {"Usage Factor", "Fatigue Life", "Stress Cycles"});
    } else if (pnt == "Part Damage") {
      p.vtf_switches[4] = true;
      if (Alt("PriAddVtfPartDam", st) == "Wave Direction") {
        p.vtf_switches[5] = true;
        std::unique_ptr<StoredRun> stored;
        WaveEnvironment current;
        if (CurrentRunEnvironment(stored, current) != 0) return 1;
        float d = 0;
        XSGREA("PriAddVtfWavDir", d, st);
        if (st != 0) return GlimroError(st), 1;
        // A reference, not a copy: it points into STORED or CURRENT, both of which live to the end
        // of this block.
        const WaveEnvironment& e = stored ? stored->run().env : current;
        int index = -1;
        for (int i = 1; i <= e.NDIR && i <= static_cast<int>(e.dir_angle.size()); ++i) {
          // The angle is turned from radians to degrees and rounded to hundredths, so that it can
          // be compared with the number in the dialog: 0.7853982 becomes 4500 and then 45.00. The
          // tolerance below covers only float noise, so 45.01 does not match it.
          float deg =
              static_cast<float>(std::lround(e.dir_angle[static_cast<size_t>(i - 1)] * 100.0f * 57.2957763671875f)) /
              100.0f;
          if (std::fabs(deg) < 0.001f) deg = 0;
          if (std::fabs(deg - d) <= 0.0001f) {
            // Three outcomes: the direction's number from 1, -2 for a direction that is there but
            // has probability 0, and -1, the starting value, when no angle matches. The messages
            // below depend on the difference.
            index = e.dir_probability[static_cast<size_t>(i - 1)] > 0 ? i : -2;
            break;
          }
        }
        p.vtf_direction = index;
        if (index > 0) {
          // The 10 sets the results of one direction apart from the codes 1 to 3 used above:
          // "Damage Fraction" gives 12.
          p.vtf_parameter =
              10 + code(Alt("PriAddVtfPartWav", st), {"Usage Factor", "Damage Fraction", "Stress Cycles"});
        } else {
          MSGPUT(" ");
          MSGUSE(0);
          MSGPUT("Print added part damages to VTF");
          MSGATX(1, "file. Wave direction");
          MSGARE(1, d, "Pretty", 5);
          MSGATX(0, ":");
          MSGPUT(index == -1 ? "Direction is not valid." : "Wave direction has not been");
          if (index == -2) MSGATX(1, "analysed in the run.");
          MSGATX(1, "Print is cancelled.");
          MSGPUT(" ");
          MSGUSE(1);
          // Clears what was chosen so far, the file output switch included. The function still
          // returns 0, as the dialog itself was read without error.
          p.vtf_switches.fill(false);
          p.vtf_parameter = 0;
          p.vtf_direction = 0;
        }
      }
    }
  }
  return 0;
}

int Accept() {
  int st = 0;
  const std::string type = Alt("PriAddFatTyp", st);
  if (type != "Element" && type != "Hotspot") return 0;
  const bool hot = type == "Hotspot";
  const char* head = hot ? "Add run fatigues of hotspots:" : "Add run fatigues of elements:";
  const std::vector<std::string> names = Names(hot);
  std::vector<float> factors(100, 0.0f);
  int m = 0;
  XSGRVC(hot ? "PriAddHotFac" : "PriAddEleFac", factors.data(), 100, m, st);
  m = std::clamp(m, 0, 100);
  if (names.empty()) {
    MSGPUT(head);
    MSGPUT("No runs have been entered.");
    MSGATX(1, "Print is ignored.");
    MSGUSE(1);
    return 0;
  }
  // Factors belong to runs by position only, so a differing count refuses the whole input: three
  // runs with two factors could not be paired.
  if (m != static_cast<int>(names.size())) {
    MSGPUT(head);
    MSGPUT("The number run factors");
    MSGAIN(1, m);
    MSGATX(1, "does not coincide with the number");
    MSGATX(1, "of runs to be added.");
    MSGATX(1, "Input ignored.");
    MSGUSE(1);
    return 0;
  }
  AddedFatigue a;
  a.hotspots = hot;
  const Fld nam = F("RUN.NAM"), chk = F("RUN.CHK"), fcp = F("RUN.FCP");
  std::string first_position, first_name;
  // A run that does not fit is reported and skipped, and the others go on. Its factor goes with it
  // and the rest are not rescaled: with 0.5, 0.3 and 0.2, losing the second run leaves 0.5 and
  // 0.2.
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string run = rep::RightIn(names[i].substr(0, 8), 8);
    const std::string shown = rep::Trimmed(names[i]);
    const int rec = FindText(nam, run);
    if (rec < 1) {
      rep::SayJoined(1, {"The Run name", shown, "you have given does not exist.", "Run name is ignored."});
      continue;
    }
    const std::string kind = Text(chk, rec, 8), position = Text(fcp, rec, 8);
    if (!FEqual(kind, hot ? "HOTSPOT" : "ELEMENT")) {
      MSGPUT(head);
      MSGPUT("Run");
      MSGATX(1, shown);
      MSGATX(1, hot ? "is not a hotspot fatigue" : "is not an element fatigue");
      MSGATX(1, "check. Run ignored.");
      MSGUSE(1);
      continue;
    }
    if (!hot) {
      // The first run accepted, not the first one entered, sets the position that later element
      // runs must share. Hotspot runs are not compared.
      if (a.runs.empty()) {
        first_position = rep::Trimmed(position);
        first_name = shown;
      } else if (!FEqual(position, first_position)) {
        MSGPUT(head);
        MSGPUT("Fatigue check position");
        for (const std::string& part :
             {rep::Trimmed(position), std::string("of run"), shown, std::string("differs from position"),
              first_position, std::string("of run"), first_name})
          MSGATX(1, part);
        MSGATX(0, ". Run ignored.");
        MSGUSE(1);
        continue;
      }
    }
    a.runs.push_back(run);
    a.factors.push_back(factors[i]);
  }
  if (a.runs.empty()) {
    MSGPUT(head);
    MSGPUT(hot ? "No runs are hotpost fatigue check" : "No runs are element fatigue check");
    MSGATX(1, "runs. Print is ignored.");
    MSGUSE(1);
    return 0;
  }
  if (!hot) {
    const std::string sel = Alt("PriAddEleSel", st);
    if (st < 0) return GlimroError(st), 1;
    if (sel == "Print to VTF File") {
      a.vtf = true;
      // Kept before the VTF options are read, so the selection stays even when VtfChoice returns
      // 1.
      Kept() = a;
      return VtfChoice();
    }
    if (sel != "Table Print") return 0;
  }
  const std::string pre = hot ? "PriAddHot" : "PriAddEle";
  const std::string format = Alt(pre + "Format", st);
  if (st < 0) return GlimroError(st), 1;
  // Any text other than "Summary" gives the full print.
  a.format.set(format == "Summary" ? "SUMMARY" : "FULL");
  const std::string prior = Alt(pre + "Prior", st);
  if (st < 0) return GlimroError(st), 1;
  if (prior == "Worst usage factor" || prior == "Worst Usage Factor") {
    a.priority.set("MWL");
  } else if (prior == "Selected elements" || prior == "Selected hotspots") {
    a.priority.set("FEL");
  } else {
    MSGPUT(" ");
    MSGPUT("You have requested a print of fatigue");
    MSGATX(1, "check results. Use option");
    MSGPUT("WORST-USAGE-FACTOR or");
    MSGATX(1, "SELECTED-ELEMENTS-OR-HOTSPOTS");
    MSGUSE(0);
    return 1;
  }
  const std::string range = Alt(pre + "Range", st);
  if (st < 0) return GlimroError(st), 1;
  if (range == "Above") {
    a.range.set("ABOVE");
    // The side that is not used stays 0, so the limits have a meaning only together with the range
    // word.
    a.limits = {Real(pre + "Above"), 0};
  } else if (range == "Below") {
    a.range.set("BELOW");
    a.limits = {0, Real(pre + "Below")};
  } else if (range == "Between") {
    a.range.set("BETWEEN");
    a.limits = {Real(pre + "Minimum"), Real(pre + "Maximum")};
  }
  if (hot) a.sort = Alt("PriAddHotSortUF", st);
  // Every refusal returns before this point and leaves the selection accepted earlier in place.
  Kept() = a;
  return 0;
}

}  // namespace

// The reference is to the kept object itself: a later accept changes what its holder sees.
const AddedFatigue& AcceptedAddedFatigue() { return Kept(); }
void ResetAddedFatigueForTests() { Kept() = AddedFatigue{}; }

}  // namespace sf

void SFPRAD(FText action, int& status) {
  using namespace sf;
  const OutputScope scope;
  status = 0;
  DataSetGuard guard(0);
  int st = 0;
  if (!rep::ModelReady(st)) {
    status = st;
    return;
  }
  // Set after the model check, so that the run lookups in Fill and Accept work on data set 2.
  DataSetGuard model(2);
  const std::string_view a = FTrim(action.view());
  // Other actions with "+Upd" end here with status 0 and do nothing.
  if (a.find("+Upd") != std::string_view::npos) {
    if (a == "Pri+Add+Upd") {
      States("SetAppState", {"PrintAddRes", "PrintAddEle", "PrintAddHot"});
    } else if (a == "Pri+Add+Run+Upd") {
      status = Fill();
    }
  } else if (a.find("+Acc") != std::string_view::npos) {
    status = Accept();
  }
}
