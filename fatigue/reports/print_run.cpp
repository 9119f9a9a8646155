/*
 * Carries out the print and display actions for fatigue check runs. SFPRIU takes an action code
 * and sends it to a dialog update, a print of results, an overview or the table of runs that
 * SFPRUN builds. The choices of an accepted print are kept in one static state, from which later
 * dialog updates put the thresholds back and overviews take the priority. A result print must
 * first find the run by name and open its stored form, because the run's check type and check
 * points decide which options are read and whether they are accepted.
 */
#include "fatigue/reports/print_run.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/reports/overview.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/reports/results_print.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/run_store/stored_run.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

using rep::SayJoined;
using rep::Trimmed;

// The options outlive a call and link one action to the next. The run description is replaced each
// time PrintResults opens a run.
struct State {
  PrintOptions options;
  RunDescription run;  // the run values as SFRUNR gave them
};

// The static inside the function is built at its first use, so it does not depend on the start-up
// order of other globals.
State& S() {
  static State s;
  return s;
}

// The Show actions of other dialogs and the overview actions.
constexpr const char* kShow[] = {"Cre+Hot+Sho+Upd",      "Del+Hot+Sho+Upd",        "Cre+Wld+Nrml+Sho+Upd",
                                 "Ass+Wld+Nrml+Sho+Upd", "Del+Wld+Sho+Upd",        "Pri+Dmp+Sho+Upd",
                                 "Ass+Fat+Mem+Sho+Upd",  "Ass+Fat+Mem+STy+Sho+Upd"};
// CODE is the middle part of an action such as "Pri+OvH+Acc", and FLAG is the index it switches on
// in the overview selection. IsOverview and ShowOrOverview use the same table, so a new overview
// needs one entry.
struct OverviewAction {
  const char* code;
  Overview flag;
};
constexpr OverviewAction kOverviewCodes[] = {
    {"OvR", kOvRuns},     {"OvH", kOvHotspots},       {"OvE", kOvElements}, {"OvS", kOvSets}, {"OvW", kOvWeldLines},
    {"OvK", kOvKFactors}, {"OvD", kOvWaveDirections}, {"OvP", kOvLongTerm}, {"OvA", kOvAll},  {"OvM", kOvMaterial}};

bool IsShow(std::string_view a) {
  return std::any_of(std::begin(kShow), std::end(kShow), [&](const char* s) { return FEqual(a, s); });
}
bool IsOverview(std::string_view a) {
  return std::any_of(std::begin(kOverviewCodes), std::end(kOverviewCodes),
                     [&](const OverviewAction& o) { return FEqual(a, std::string("Pri+") + o.code + "+Acc"); });
}
// Finds PART at any place in the code, so a short part must not also occur inside another word of
// the action.
bool Contains(std::string_view a, std::string_view part) { return a.find(part) != std::string_view::npos; }

void GlimroError(int st) {
  MSGPUT("SFPRIU Error from Glimro  STATUS:");
  MSGATX(1, std::to_string(st));
  MSGUSE(2);
}

// Reads a text under KEY into a field of N; false (after the message) on a
// negative status when CHECKED.
bool ReadText(std::string_view key, std::string& out, int n, bool alternative, bool checked) {
  // With CHECKED a negative status leaves OUT as it was. Without it the field is copied whatever
  // the status, and the caller has to cope with an empty text.
  FField v(n);
  int st = 0;
  if (alternative) {
    XSGALT(key, v, st);
  } else {
    XSGTXT(key, v, st);
  }
  if (checked && st < 0) {
    GlimroError(st);
    return false;
  }
  out = std::string(v.view());
  return true;
}
float ReadReal(std::string_view key) {
  // The status is dropped, so a field the dialog does not deliver reads as 0.
  float v = 0;
  int st = 0;
  XSGREA(key, v, st);
  return v;
}
void PutReal(std::string_view key, float v) {
  int st = 0;
  XSPREA(key, v, st);
}

// The number of executed runs.
int RunCount() {
  int count = 0, st = 0;
  SFNRUN("Exe", count, st);
  return count;
}

void ShowOrOverview(FText action, OverviewSelection& sel) {
  const std::string_view a = action.view();
  // The length test protects substr, which throws when the start lies beyond the end. In
  // "Pri+OvH+Acc" the three characters from index 4 are "OvH"; in the Show actions that place
  // holds words such as "Hot" or "Wld", which match no overview code.
  if (a.size() >= 7) {
    const std::string_view code = a.substr(4, 3);
    for (const OverviewAction& o : kOverviewCodes)
      if (code == o.code) sel[o.flag] = 1;
  }
  // A Show action names the object that was changed, and that object selects the overview.
  // "Ass+Fat+Mem+STy+Sho+Upd", for example, leads to the K-factors.
  if (Contains(a, "Sho")) {
    if (Contains(a, "Hot")) {
      sel[kOvHotspots] = 1;
    } else if (Contains(a, "Wld")) {
      sel[kOvWeldLines] = 1;
    } else if (Contains(a, "Dmp")) {
      sel[kOvElements] = 1;
    } else if (Contains(a, "Fat+Mem")) {
      sel[kOvKFactors] = 1;
    }
  }
  SFPROW(action, S().options.priority.view(), sel);
}

// The thresholds of the last accepted print back into the dialog.
void PutThresholds() {
  // Just the fields that belong to the stored range are written. BETWEEN uses both values, the
  // first as minimum, and the other two ranges use the first value.
  PrintOptions& o = S().options;
  if (o.range == "ABOVE") {
    PutReal("Above", o.thresholds[0]);
  } else if (o.range == "BELOW") {
    PutReal("Below", o.thresholds[0]);
  } else if (o.range == "BETWEEN") {
    PutReal("Minimum", o.thresholds[0]);
    PutReal("Maximum", o.thresholds[1]);
  } else {
    // Before a print has been accepted, or with another range, the dialog gets 0.8 as upper and
    // 0.5 as lower default. The stored thresholds are cleared, so these defaults are not taken for
    // accepted values.
    PutReal("Above", 0.8f);
    PutReal("Maximum", 0.8f);
    PutReal("Below", 0.5f);
    PutReal("Minimum", 0.5f);
    o.thresholds = {0, 0};
  }
}

int DialogUpdate(std::string_view action) {
  const bool display = action.substr(0, 3) == "Dis";
  // Actions with "+Lst" leave the threshold fields as they stand in the dialog. The other updates
  // restore them, even when there are no runs.
  if (!Contains(action, "+Lst")) PutThresholds();
  if (RunCount() == 0) return 0;
  std::string name;
  ReadText("RunNam", name, 8, false, false);
  // Run names are looked up right-adjusted in eight characters, so "R1" becomes six blanks and
  // "R1" before FindText sees it.
  name = rep::RightIn(name, 8);
  const Fld nam = F("RUN.NAM");
  int rec = -1;
  if (Trimmed(name).empty()) {
    // With no name given, the run that Previous delivers when started from -1 is taken, and its
    // name is stored as the chosen run.
    rec = Previous(nam, -1);
    if (rec < 1) {
      SayJoined(1, {"No Fatigue Check Results exist."});
      return 0;
    }
    S().options.run_name.set(Text(nam, rec, 8));
  } else {
    // A name that is not found leaves REC below 1. The update still goes on: RunCheckPoints then
    // falls back on the current setting, and the saved parameters further down are not read.
    rec = FindText(nam, name);
  }
  MakeCurrentRun(rec, RunPar().run_name.view());
  const bool hotspots = FEqual(RunCheckPoints(rec), "HOTSPOTS");
  int st = 0;
  XSPALT("Print", hotspots ? "Hotspot" : "Element", st);
  // One flag is set and the opposite one cleared in the same step, so the dialog does not show
  // element and hotspot options together.
  rep::Flags("SetAppFlag", {hotspots ? "HotRun" : "EleRun"});
  rep::Flags("ClrAppFlag", {hotspots ? "EleRun" : "HotRun"});
  if (!display) return 0;

  // The display flags from the run's own saved parameters.
  bool saved = false;
  int weibull = 0;
  if (rec > 0) {
    // RUN.IRZ holds the lengths of the saved arrays: the first for the integers, the third for the
    // logicals. They are clamped to 650 and 100, so a negative or oversized length cannot drive
    // the reads.
    std::vector<int> sizes = Ints(F("RUN.IRZ"), rec, 4);
    sizes.resize(4, 0);
    const std::vector<int> ints = Ints(F("RUN.IRS"), rec, std::clamp(sizes[0], 0, 650));
    const std::vector<int> logs = Ints(F("RUN.LRS"), rec, std::clamp(sizes[2], 0, 100));
    // The results count as saved when the tenth logical exists and is not 1. A run with fewer than
    // ten logicals is treated here as having nothing to display.
    saved = logs.size() >= 10 && logs[9] != 1;
    weibull = ints.empty() ? 0 : ints[0];
  }
  // Each of the three flags goes into exactly one of the lists. A saved element run with WEIBULL
  // equal to 0 sets DispFat and DispElmt and clears DispWeib.
  std::vector<std::string_view> set, clear;
  (saved ? set : clear).push_back("DispFat");
  (saved && weibull != 0 ? set : clear).push_back("DispWeib");
  (hotspots ? clear : set).push_back("DispElmt");
  // The dialog takes the names as one block of three fields of 12 characters, 36 in all. Missing
  // names become blank fields, so the block has its full length even for an empty list.
  auto vector3 = [](const std::vector<std::string_view>& v) {
    std::string block;
    for (size_t i = 0; i < 3; ++i) block += FPadded(i < v.size() ? v[i] : "", 12);
    return block;
  };
  int stored = 0;
  const std::string s = vector3(set), c = vector3(clear);
  XSPTVC("SetAppFlag", s.data(), 12, 3, stored, st);
  XSPTVC("ClrAppFlag", c.data(), 12, 3, stored, st);
  return 0;
}

int PrintResults(std::string_view action) {
  State& state = S();
  PrintOptions& o = state.options;
  if (RunCount() == 0) {
    SayJoined(2, {"Print of fatigue check results:", "Run name list is empty"});
    return 1;
  }
  std::string name;
  // This read is checked, unlike the one in DialogUpdate: a print has no fallback run, so a failed
  // read ends it with status 1.
  if (!ReadText("RunNam", name, 8, false, true)) return 1;
  name = rep::RightIn(name, 8);
  o.run_name.set(name);
  const Fld nam = F("RUN.NAM");
  const int rec = FindText(nam, name);
  MakeCurrentRun(rec, RunPar().run_name.view());
  if (rec < 1) {
    SayJoined(0, {" "});
    const std::string shown = Trimmed(name);
    MSGPUT("The Run name");
    for (std::string_view part :
         {std::string_view(shown), std::string_view("you have given does not exist. Please"),
          std::string_view("try again. If in doubt use command:"),
          std::string_view("PRINT RUN or PRINT RUN-OVERVIEW to"), std::string_view("see all existing runs.")})
      MSGATX(1, part);
    MSGPUT(" ");
    MSGUSE(1);
    return 1;
  }
  o.check_points.set(Text(F("RUN.FCP"), rec, 8));
  // The check points come from the run, while the hotspot table shows what exists now. A hotspot
  // run cannot be printed once that table is empty, even though its own record is still there.
  if (Count(F("HOT.NME")) == 0 && o.check_points == "HOTSPOTS") {
    MSGPUT("Display of hotspot results for run");
    MSGATX(1, Trimmed(name) + ": Hotspot table is empty, results can not be");
    MSGATX(1, "printed");
    MSGUSE(2);
    // The command's status stays 0; the program's tells that nothing printed.
    rt::CountFailure();
    return 0;
  }
  // The run printed, as a value of its own.
  int st = 0;
  const std::unique_ptr<StoredRun> stored = StoredRun::Open(name, st);
  if (!stored) return 1;
  // The description is copied into the state before the options are read, because the check type
  // in it decides which of them apply.
  state.run = stored->description();
  MakeCurrentRun(rec, name);

  std::string format;
  if (!ReadText("Format", format, 7, true, true)) return 1;
  if (FEqual(format, "Full")) format = "FULL";
  if (FEqual(format, "Summary")) format = "SUMMARY";
  o.format.set(format);

  const bool fatigue = state.run.check_type == "FATIGUE";
  if (fatigue) {
    // The Pri+Ucf action is turned away for fatigue runs with a pointer to the right command.
    // Pri+Fcf goes on to the options.
    if (FEqual(action, "Pri+Ucf+Acc")) {
      MSGPUT(" ");
      MSGPUT("You have requested a print of");
      MSGATX(1, Trimmed(state.run.check_type.view()));
      MSGATX(1, "check results. Please use command:");
      MSGATX(1, "PRINT FATIGUE-CHECK-RESULTS.");
      MSGUSE(0);
      return 1;
    }
    std::string kind;
    ReadText("Print", kind, 16, true, false);
    if (FEqual(kind, "Element")) {
      o.kind.set("ELEMENT");
      o.kind_code.set("ELM");
    } else if (FEqual(kind, "Hotspot")) {
      o.kind.set("HOTSPOT");
      o.kind_code.set("HOT");
    }
    // The run decides the kind in any case.
    const bool hot_run = o.check_points == "HOTSPOTS";
    o.kind.set(hot_run ? "HOTSPOT" : "ELEMENT");
    o.kind_code.set(hot_run ? "HOT" : "ELM");
    std::string priority;
    // Hotspot and element prints keep their priority in different dialog fields, so the run's kind
    // must be settled before this read.
    ReadText(hot_run ? "HotPriority" : "ElmPriority", priority, 32, true, false);
    const std::string_view pr = FTrim(priority);
    // Both ways of writing each option are matched exactly and become a three-letter code. A text
    // outside these pairs ends the print with status 1, and the earlier stored priority is kept.
    if (pr == "Worst usage factor" || pr == "Worst Usage Factor") {
      o.priority.set("MWL");
    } else if (pr == "Selected elements" || pr == "Selected hotspots") {
      o.priority.set("FEL");
    } else if (pr == "Worst Sea State" || pr == "Worst sea state") {
      o.priority.set("WSS");
    } else {
      MSGPUT(" ");
      MSGPUT("You have requested a print of $$$$$$$ check results");
      MSGTXT(state.run.check_type.view());
      MSGPUT("use option WORST-USAGE-FACTOR or SELECTED-ELEMENTS-OR-HOTSPOTS");
      MSGUSE(0);
      return 1;
    }
  }

  std::string range;
  ReadText("Range", range, 7, true, false);
  // A blank range is replaced by ABOVE before the tests. A range with one limit keeps it in the
  // first place with 0 in the second, the layout that PutThresholds expects when it writes the
  // values back.
  if (Trimmed(range).empty()) range = "ABOVE";
  if (FEqual(range, "Above")) {
    o.range.set("ABOVE");
    o.thresholds = {ReadReal("Above"), 0};
  } else if (FEqual(range, "Below")) {
    o.range.set("BELOW");
    o.thresholds = {ReadReal("Below"), 0};
  } else if (FEqual(range, "Between")) {
    o.range.set("BETWEEN");
    o.thresholds = {ReadReal("Minimum"), ReadReal("Maximum")};
  } else {
    // Another range is stored as given with both limits at zero. On the next update PutThresholds
    // then shows its defaults.
    o.range.set(range);
    o.thresholds = {0, 0};
  }
  std::string sort;
  if (!ReadText("SortUF", sort, 40, true, true)) return 1;
  o.sort_option = FEqual(sort, "Hotspots and interpolation points") ? 2 : 1;

  // For a run of another check type the choices have been stored by now, but no table is printed
  // and the status is 0.
  if (!fatigue) return 0;
  // The job gathers the user's choices from the options and the run's properties from its
  // description, so the table printer does not depend on the static state.
  ResultPrint job;
  job.format = o.format;
  job.requested = o.kind_code;
  job.priority = o.priority;
  job.range = o.range;
  job.thresholds = o.thresholds;
  job.run_name = o.run_name;
  job.method = state.run.method;
  job.calculation = state.run.calculation;
  job.spectra = state.run.spectra;
  job.design_life = state.run.design_life;
  job.reference_system = state.run.reference_system;
  job.sort_option = o.sort_option;
  job.failure_level = state.run.failure_level;
  PrintResultTable(stored->run(), job, st);
  // The format is taken back from the job even when the print fails, so the state holds the format
  // the job ended with.
  o.format = job.format;
  if (st != 0) {
    MSGPUT("Error return from SFPRTB.  ISTAT: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    return 1;
  }
  return 0;
}

}  // namespace

// This is a reference to the live options, so a change made through it affects later updates,
// overviews and prints.
PrintOptions& PrintState() { return S().options; }

void ResetPrintRunForTests() { S() = State{}; }

std::string RunCheckPoints(int run) {
  const Fld use = F("USE.RUN"), key = F("USE.INT"), fcp = F("USE.FCP");
  const int n = Count(use);
  if (n > 0 && key.ok && run > 0) {
    // KeyRecordAt addresses records by their position in the sorted key, so the sort has to be on
    // first. It is left on when this function returns.
    DSSORT(key.tab, key.fld, JNONE, JSTON);
    // The search goes from the last position to the first and stops at the first hit. If the
    // positions hold runs 1, 2, 1, then run 1 is answered from position 3 and run 2 from position
    // 2.
    for (int pos = n; pos >= 1; --pos) {
      const int rec = db::KeyRecordAt(key.tab, key.fld, JNONE, pos);
      if (Int(use, rec) == run) return Text(fcp, rec, 8);
    }
  }
  // A run without use records, or a record below 1, gets the check points currently set in the
  // model.
  FField v(8);
  DAGETC("FATIGUE CHECK POINTS", v);
  return std::string(v.view());
}

}  // namespace sf

void SFPRIU(FText action, int& status) {
  using namespace sf;
  const OutputScope scope;
  status = 0;
  OverviewSelection sel{};
  const std::string_view a = action.view();
  DataSetGuard guard(0);
  int st = 0;
  if (!rep::ModelReady(st)) {
    status = st;
    return;
  }
  int set_st = 0;
  SETCDR(2, set_st);
  const Fld nam = F("RUN.NAM");
  if (!nam.ok) return;
  const int runs = Count(nam);
  const bool overview = IsShow(a) || IsOverview(a);
  // With no runs a dialog update has nothing to show and ends quietly with status 0. The Show
  // actions also end in "+Upd", so they are exempted first; their overviews make sense without
  // runs.
  if (!overview && Contains(a, "+Upd") && runs == 0) return;

  if (FEqual(a, "Pri+Fcf+Upd") || FEqual(a, "Pri+Fcf+Lst+Upd") || FEqual(a, "Dis+Fcr+Upd") ||
      FEqual(a, "Dis+Fcr+Lst+Upd")) {
    status = DialogUpdate(FTrim(a));
  } else if (FEqual(a, "Pri+Ucf+Acc") || FEqual(a, "Pri+Fcf+Acc")) {
    status = PrintResults(FTrim(a));
  } else if (overview) {
    ShowOrOverview(action, sel);
  } else if (a.substr(0, std::min<size_t>(7, a.size())) == "Pri+Run") {
    SFPRUN(st);
    if (st == 0) SayJoined(0, {"Print Run finished"});
  } else {
    MSGPUT("Callback to S/R SFPRIU is illegal. Action code:");
    MSGATX(1, FTrim(a));
    MSGUSE(3);
    status = 1;
  }
}

void SFPRUN(int& status) {
  using namespace sf;
  status = 0;
  DataSetGuard guard(0);
  if (!rep::ModelReady(status)) return;
  DataSetGuard model(2);
  int st = 0, table = 0, exists = 0;
  PTSTRT();
  PTDTAB("PRIRUN", 3, table, exists, st);
  // PTDTAB reports through EXISTS that a table of this name is already defined. It is then deleted
  // and defined again, until the definition is a new one.
  while (exists == 1) {
    PTDELT("PRIRUN", st);
    PTDTAB("PRIRUN", 3, table, exists, st);
  }
  PTTHDR(table, "Print of runs", st);
  PTBREC(table, st);
  PTSLIN(table, 1, st);
  PTDFLD(table, 1, 1, "Name", "Run name", "A", st);
  PTFWID(table, 1, 1, 8, 0, st);
  PTDFLD(table, 1, 2, "Text", "Run text", "A", st);
  PTFWID(table, 1, 2, 20, 0, st);
  PTEREC(table, st);
  PTETAB(table, st);
  PTATAB("PRIRUN", table, st);
  if (st != 0) {
    prt::ReportFailure("PRIRUN", "PTATAB", st);
    // The status is saved before PTDELT, which writes its own result into ST and would hide the
    // failure.
    status = st;
    PTDELT("PRIRUN", st);
    return;
  }
  PTSMOD(table, 0, st);
  bool stopped = false;
  // After each line the lambda asks whether output was stopped, and from then on it ignores
  // further calls. The code below can therefore print line after line without testing for a stop.
  auto line = [&](std::string_view text) {
    if (stopped) return;
    PTPLIN(table, FPadded(text, 72), st);
    stopped = PTSTOP();
  };
  line("");
  line("");
  const Fld nam = F("RUN.NAM"), txt = F("RUN.TXT"), rws = F("RUN.RWS"), nfl = F("RUN.NFL");
  const int runs = Count(nam);
  if (runs == 0) {
    line("* No runs are executed or all runs are deleted.");
    SayJoined(0, {" "});
    SayJoined(1, {"No Runs exist. To perform a fatigue check,", "use command: RUN FATIGUE-CHECK and then select",
                  "the type of check to be executed."});
  } else {
    line("Current selection of executed Runs");
    line("**********************************");
    line("");
    for (int i = 1; i <= runs && !stopped; ++i) {
      const int rec = db::KeyRecordAt(nam.tab, nam.fld, JNONE, i);
      PTRESV(table, 7, 1, st);
      const bool hot = FEqual(RunCheckPoints(rec), "HOTSPOTS");
      const std::vector<int> logs = Ints(F("RUN.LRS"), rec, 100);
      // Part results count as not saved when the tenth logical is present and equals 1. A shorter
      // record is reported as saved.
      const bool saved = !(logs.size() >= 10 && logs[9] == 1);
      // The number checked stays 0 when the field RUN.RWS is missing, and a negative count is
      // printed as 0.
      int entries = 0;
      if (rws.ok) DEDYNE(rws.tab, rec, rws.fld, entries);
      auto left8 = [](int v) { return FPadded(std::to_string(v), 8); };
      line("Run Name : " + Trimmed(Text(nam, rec, 8)));
      // The label takes 11 characters, so 61 characters of run text fill the 72 columns of a line.
      line("Run Text : " + Text(txt, rec, 72).substr(0, 61));
      line(std::string("Run Type : ") + (hot ? "HOTSPOT FATIGUE CHECK" : "ELEMENT FATIGUE CHECK"));
      line(std::string("Part results saved : ") + (saved ? "YES" : "NO"));
      line("");
      line(std::string(hot ? "Number of hotspots and interpolation points checked :"
                           : "Number of elements checked ........................ :") +
           " " + left8(std::max(entries, 0)));
      line(std::string(hot ? "Number of hotspots and interpolation points failed  :"
                           : "Number of elements failed ......................... :") +
           " " + left8(Int(nfl, rec)));
      for (const std::string& note : NoteLines(RunNote(rec))) line(note);
      line(std::string(53, '-'));
      line("");
    }
  }
  // A failure at the end of output gives status -1. The table is deleted in either case, so the
  // next call does not meet a leftover definition.
  if (prt::EndOutput("PRIRUN") != 0) status = -1;
  PTDELT("PRIRUN", st);
}
