// PRINT FATIGUE-RESULTS-DUMP: the run and the points whose stored results
// are dumped.
#include <string>

#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/dump.h"
#include "fatigue/reports/print_run.h"
#include "fatigue/reports/reports_common.h"
#include "frame/selections.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Serves the dialog of the dump command, choosing the work by the action text. Actions with "+Upd"
// refresh the element text and the element or hotspot states; "Pri+Dmp+Acc" looks up the chosen
// run and dumps it; other texts are reported as illegal. The flag kept here lasts between calls,
// so that a general update puts "Current" the first time and later keeps what the field holds.
bool& FirstOpening() {
  static bool first = true;
  return first;
}

// The application states of the run's check kind.
void KindStates(std::string_view kind) {
  // Setting one state clears the other, so the two exclude each other; another kind leaves both as
  // they were.
  if (FEqual(kind, "ELEMENT ")) {
    rep::Flags("SetAppState", {"ElementRun"});
    rep::Flags("ClrAppState", {"HotspotRun"});
  } else if (FEqual(kind, "HOTSPOT ")) {
    rep::Flags("SetAppState", {"HotspotRun"});
    rep::Flags("ClrAppState", {"ElementRun"});
  }
}

// STATUS is written only on failure, so a caller must have set it before.
bool PutName(std::string_view text, int& status) {
  int st = 0;
  XSPTXT("MemNam", rep::RightIn(text, 8), st);
  if (st == 0) return true;
  MSGPUT("SFDUMR Error from DS");
  MSGUSE(2);
  status = 1;
  return false;
}

}  // namespace

void ResetDumpCommandForTests() { FirstOpening() = true; }

}  // namespace sf

void SFDUMR(FText action, int& status) {
  using namespace sf;
  const OutputScope scope;
  const std::string a(FTrim(action.view()));
  if (!rep::ModelReady(status)) return;
  DataSetGuard guard(2);
  const Fld nam = F("RUN.NAM"), chk = F("RUN.CHK");
  if (a.find("+Upd") != std::string::npos) {
    status = 0;
    const int first = nam.ok ? Next(nam, -1) : -1;
    if (first <= 0) return;
    // The tests run from the specific actions to the general one: the last branch takes whatever
    // update text is left.
    if (a == "Pri+Dmp+Lst+Upd") {
      int count = 0, st = 0;
      SFNRUN("SEx", count, st);
      if (count <= 0) return;
      FField name(8);
      XSGTXT("PriDmpRunNam", name, st);
      const std::string want = rep::RightIn(rep::Trimmed(name.view()), 8);
      // A blank field means the first run; otherwise the name must match the stored form,
      // right-justified in 8 characters.
      const int rec = name.trimmed().empty() ? first : FindText(nam, want);
      if (rec <= 0) return;
      MakeCurrentRun(RunPar().run_record, Text(nam, rec, 8));
      KindStates(Text(chk, rec, 8));
    } else if (a.find("Sel+Upd") != std::string::npos) {
      PutName(frm::kDefaultSet, status);
    } else if (a.find("+Sho") != std::string::npos) {
      SFPRIU(action, status);
    } else {
      std::string text = "Current";
      if (!FirstOpening()) {
        FField now(8);
        int st = 0;
        XSGTXT("MemNam", now, st);
        if (!now.trimmed().empty()) text = rep::Trimmed(now.view());
      }
      FirstOpening() = false;
      if (!PutName(text, status)) return;
      KindStates(Text(chk, first, 8));
    }
    return;
  }
  if (a == "Pri+Dmp+Acc") {
    int count = 0, st = 0;
    SFNRUN("SEx", count, st);
    if (count <= 0) {
      rep::SayJoined(2, {"Dump print of fatigue check results:", "Run name list is empty"});
      status = 1;
      return;
    }
    FField name(8);
    XSGTXT("PriDmpRunNam", name, st);
    const int rec = FindText(nam, rep::RightIn(rep::Trimmed(name.view()), 8));
    if (rec <= 0) {
      MSGPUT(" ");
      MSGUSE(0);
      rep::SayJoined(
          1, {"The Run name", rep::Trimmed(name.view()), "you have given does not exist. Please",
              "try again. If in doubt use command:", "PRINT RUN or PRINT RUN-", "OVERVIEW to see all existing runs."});
      status = 1;
      return;
    }
    // The dump of the run as a value of its own, with the session's dump
    // options: the next run's dump stays as defined.
    RunParameters request = RunPar();
    request.check_kind.set(Text(chk, rec, 8));
    request.run_name.set(Text(nam, rec, 8));
    // With this flag set ChosenHotspots reads the dialog's list; without it every hotspot in the
    // table would be taken.
    request.dump_in_progress = true;
    request.dump_requested = false;
    int dst = 0;
    dump::DumpNamedRun(request, dst);
    // On success DumpNamedRun has replaced the request's parameters with those of the stored run,
    // so the name is read from there after the dump.
    MakeCurrentRun(rec, request.run_name.view());
    // Any failure becomes 1, also the -1 of a run without entries; returns that only give a
    // message, such as no print options, count as success.
    status = dst != 0 ? 1 : 0;
    return;
  }
  MSGPUT("Callback to SFDUMR is illegal. Action code:");
  MSGPUT(a);
  MSGUSE(3);
  status = 1;
}
