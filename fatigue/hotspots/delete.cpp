/*
 * Carries out the delete commands for runs, hotspots, weld normal lines and weld line assignments,
 * and counts the records behind the selection lists. SFDELU clears the status, makes data set 2
 * current and sends the action code to one routine; the "+Upd" actions prepare the dialog and the
 * "+Acc" actions change the model. The accept routines share a pattern: refuse an empty table or
 * selection, then treat the names one by one, so that one bad name sets status 1 while the others
 * are still deleted. Each change is noted through rt::NoteChange, and references to a deleted
 * record are removed along with it.
 */
#include "fatigue/hotspots/delete.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/capacity.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/run_store/lists.h"
#include "frame/helpers.h"
#include "frame/selections.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/failures.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Remembers across calls whether the weld dialog has been opened before; only PrimeWeld reads it.
struct DeleteState {
  bool first_call = true;
};

DeleteState& State() {
  static DeleteState s;
  return s;
}

void Blank() { Say(0, {" "}); }

// Writes 1 to a dialog key; the deletions do this for the list keys of the table they changed.
void PutOne(const char* key) {
  int st = 0;
  XSPINT(key, 1, st);
}

// The names selected in list KEY, LEN characters each (at most 800); false
// after a negative status.
bool Selected(std::string_view key, int len, int room, std::vector<std::string>& names, int& st) {
  // The names arrive as one block of ROOM slots of LEN characters: with LEN 12, the third name
  // starts at character 24.
  std::string block(static_cast<size_t>(len) * static_cast<size_t>(room), ' ');
  int count = 0;
  XSGTVC(key, block.data(), len, room, count, st);
  names.clear();
  // The count is held to the room of the block, since a larger one would read past its end.
  for (int i = 0; i < std::clamp(count, 0, room); ++i)
    names.push_back(block.substr(static_cast<size_t>(i) * static_cast<size_t>(len), static_cast<size_t>(len)));
  // A positive status is not a failure here; callers that want 0 must test ST themselves, as
  // DeleteLines does.
  return st >= 0;
}

void EnvironmentError(int st, int& status) {
  hs::GlimroError("SFDELU", "STATUS", st);
  status = 1;
}

// Every record of TAB whose field FLD holds ADDRESS gets 0 there.
void ClearAssignments(Fld f, int address) {
  // A negative address clears the field in every record, which is how "Delete Assignment" with
  // "All" uses it.
  for (int rec = Next(f, -1); rec != -1; rec = Next(f, rec))
    if (address < 0 || Int(f, rec) == address) SetInt(f, rec, 0);
}

// Deletes the selected runs by name. An unknown or refused name sets status 1 and the loop goes
// on, so the status can be 1 although other runs were deleted.
void DeleteRuns(int& status) {
  int n = 0, st = 0;
  SFNRUN("Exe", n, st);
  if (n == 0) {
    hs::Pieces({"Delete executed Run:", "Run name list is empty"});
    MSGUSE(2);
    status = 1;
    return;
  }
  std::vector<std::string> names;
  // The room is 800 or the number of values in the field, whichever is larger, so a long selection
  // is not cut.
  if (!Selected("RunNam", 8, std::max(800, FiAiNumValues("RunNam")), names, st) || names.empty()) {
    hs::Pieces({"Delete Run: Erroneous input.", "Have you selected a Run Name from list?"});
    MSGUSE(2);
    status = 1;
    return;
  }
  const Fld nam = F("RUN.NAM");
  for (const std::string& name : names) {
    // Run names are looked up right-aligned in 8 characters, unlike hotspot and line names, which
    // are left-aligned in 12.
    const std::string key = Right(name, 8);
    const int rec = FindText(nam, key);
    // Set before the test, so a name that is not found leaves the current run record at -1.
    RunPar().run_record = rec;
    if (rec == -1) {
      Blank();
      hs::Pieces({"Run", Left(name), "you are going to delete is not", "found. Please try again."});
      hs::Pieces({"If in doubt use command : PRINT RUN", "or PRINT RUN-OVERVIEW RUNS to see", "all existing runs"});
      MSGUSE(1);
      status = 1;
      continue;
    }
    // A nonzero DS means the run was left in place because it is not a fatigue run.
    int ds = 0;
    SFDRUN(key, ds);
    if (ds != 0) {
      MSGPUT("Run");
      MSGATX(1, Left(name));
      MSGATX(1, "is not a fatigue run and is not deleted.");
      MSGUSE(1);
      status = 1;
      continue;
    }
    rt::NoteChange();
    // Every run list, so that no dialog offers the deleted run.
    RefreshRunLists();
    hs::Pieces({"Run", Left(name), "deleted"});
    MSGUSE(0);
    int flag = 0;
    // Prints the directory utilisation after each deleted run; the status it gives does not change
    // that of the command.
    SFCAPC("del", flag);
  }
}

void DeleteHotspots(int& status) {
  int n = 0, st = 0;
  SFELST("AHt", n, st);
  if (n == 0) {
    hs::Pieces({"Delete Hotspot:", "Hotspot name list is empty"});
    MSGUSE(2);
    status = 1;
    return;
  }
  std::vector<std::string> names;
  if (!Selected("HotNam", 12, std::max(800, FiAiNumValues("HotNam")), names, st) || names.empty()) {
    hs::Pieces({"Delete Hotspot: Erroneous input.", "Have you selected a Hotspot from list?"});
    MSGUSE(2);
    status = 1;
    return;
  }
  const Fld nme = F("HOT.NME"), usehot = F("USE.HOT"), useint = F("USE.INT");
  for (const std::string& name : names) {
    // Must match the stored form exactly: left-aligned and padded with blanks to 12.
    const std::string left = Pad(Left(name), 12);
    const int rec = FindText(nme, left);
    if (rec == -1) {
      hs::Pieces({"Hotspot", Left(name), "you are going to delete is not", "found."});
      hs::Pieces({"Use Show button or command", "PRINT RUN-OVERVIEW HOTSPOTS to", "see current available hotspots."});
      MSGUSE(1);
      status = 1;
      continue;
    }
    // Rows that use the hotspot refer to it by record number, so they go before the hotspot record
    // itself.
    if (usehot.ok) {
      // The sort setting of USE.INT is switched on for the walk and the deletions and off
      // afterwards; the two calls belong together.
      if (useint.ok) DSSORT(useint.tab, useint.fld, JNONE, JSTON);
      // The rows are collected first and deleted in a second loop, because deleting the current
      // row would pull the ground from under Next.
      std::vector<int> gone;
      for (int u = Next(usehot, -1); u != -1; u = Next(usehot, u))
        if (Int(usehot, u) == rec) gone.push_back(u);
      for (int u : gone) DEDELR(usehot.tab, u);
      if (useint.ok) DSSORT(useint.tab, useint.fld, JNONE, JSTOFF);
    }
    DEDELR(nme.tab, rec);
    rt::NoteChange();
    PutOne("AllHot");
    PutOne("HotLst");
    hs::Pieces({"Hotspot", Left(name), "deleted."});
    MSGUSE(0);
  }
}

void DeleteLines(int& status) {
  int n = 0, st = 0;
  SFELST("AWn", n, st);
  if (n == 0) {
    hs::Pieces({"Delete Weld Normal Line:", "Name list is empty"});
    MSGUSE(2);
    status = 1;
    return;
  }
  std::vector<std::string> names;
  // Stricter than for runs and hotspots: any nonzero status refuses the whole selection.
  if (!Selected("WNLNam", 12, std::max(800, FiAiNumValues("WNLNam")), names, st) || st != 0 || names.empty()) {
    hs::Pieces({"Delete Weld Normal Line:", "No name selected or erroneous name"});
    MSGUSE(2);
    status = 1;
    return;
  }
  const Fld nme = F("WNL.NME");
  for (const std::string& name : names) {
    const int rec = FindText(nme, Pad(Left(name), 12));
    if (rec == -1) {
      Blank();
      hs::Pieces({"Weld Normal Line", Left(name), "you are going to delete is not", "found."});
      hs::Pieces({"Use Show button or command PRINT", "RUN-OVERVIEW WELD-NORMAL-LINES", "to see current available WN",
                  "lines."});
      MSGUSE(1);
      status = 1;
      continue;
    }
    DEDELR(nme.tab, rec);
    rt::NoteChange();
    PutOne("AllWNLine");
    PutOne("WNLine");
    hs::Pieces({"Weld Normal Line", Left(name), "and its assignments deleted."});
    MSGUSE(0);
    // Elements and hotspots hold the record number of their line. Those that pointed at the
    // deleted one are set to 0, or they would refer to a record that no longer exists.
    ClearAssignments(F("MEM.WNL"), rec);
    ClearAssignments(F("HOT.WNL"), rec);
  }
}

// Clears the weld normal line of each element in the named selection. FSMBEG opens the selection
// and FSMNXT steps through it until -1; FSMEND has to close it on both ways out.
void DeleteElementAssignments(int& status) {
  int st = 0;
  const std::string name = hs::BufferRight("MemNam", 8, st);
  FSMBEG(name, st);
  int rec = -1;
  if (st >= 0) FSMNXT(rec);
  if (rec == -1) {
    FSMEND();
    status = 1;
    Blank();
    const std::string t(FTrimBoth(name));
    if (t.empty()) {
      Say(1, {"Element selected does not exists."});
    } else if (frm::IsDefaultSet(t)) {
      // A typed element name and the default selection end up here alike; the text decides which
      // message fits.
      Say(1, {"Current element selection is empty."});
    } else {
      MSGPUT("Element");
      MSGATX(1, t);
      MSGATX(1, "does not exists.");
      MSGUSE(1);
    }
    return;
  }
  const Fld nam = F("MEM.NAM"), wnl = F("MEM.WNL");
  int count = 0;
  std::string last;
  for (; rec != -1; FSMNXT(rec)) {
    // The last name is kept for the message that names a single element.
    last = Text(nam, rec, 8);
    SetInt(wnl, rec, 0);
    ++count;
  }
  // Noted once for the whole selection: the loop has run at least once, since an empty selection
  // returned earlier.
  rt::NoteChange();
  FSMEND();
  if (count == 1) {
    hs::Pieces({"The assignment of Weld Normal Line", "to element", Left(last), "is deleted.",
                "Use 'Show' button to see", "current assignments."});
  } else {
    hs::Pieces({"The assigments of Weld Normal Line", "to current selection of", std::to_string(count),
                "elements are deleted.", "Use 'Show' button to see", "current assignments."});
  }
  MSGUSE(0);
}

// Clears the weld normal line of the selected hotspots; unknown names are reported and passed
// over.
void DeleteHotspotAssignments(int& status) {
  const Fld nme = F("HOT.NME"), wnl = F("HOT.WNL");
  const int n = Count(nme);
  if (n == 0) {
    Blank();
    hs::Pieces({"No hotspot is created. Input", "ignored."});
    MSGUSE(1);
    status = 1;
    return;
  }
  std::vector<std::string> names;
  int st = 0;
  // Room for at least as many names as there are hotspots. Only a negative status makes the read
  // fail.
  const bool read = Selected("HotNam", 12, std::max(n, FiAiNumValues("HotNam")), names, st);
  if (!read) {
    EnvironmentError(st, status);
    return;
  }
  if (names.empty()) {
    Blank();
    Say(1, {"Delete Weld Normal Line: Empty list", " erroneous name"});
    status = 1;
    return;
  }
  int count = 0;
  std::string last;
  for (const std::string& name : names) {
    // Hotspot names are stored in upper case and left-aligned, so the input takes the same form
    // before the lookup.
    FField upper(12, name);
    WFEDIT(upper, "Upper");
    WFEDIT(upper, "Left");
    const int rec = FindText(nme, upper.view());
    if (rec == -1) {
      Blank();
      hs::Pieces({"Hotspot", upper.str(), "does not exists. Input name", "ignored."});
      MSGUSE(1);
      status = 1;
      continue;
    }
    SetInt(wnl, rec, 0);
    rt::NoteChange();
    last = upper.str();
    ++count;
  }
  // With no assignment cleared nothing is said here, as each name was already reported in the
  // loop.
  if (count == 1) {
    hs::Pieces({"The assignment of Weld Normal", "Line to hotspot", last, "is deleted.", "Use 'Show' button to see",
                "current assignments."});
    MSGUSE(0);
  } else if (count > 1) {
    hs::Pieces({"The assigments of Weld Normal", "Line to", std::to_string(count), "selected hotspots are deleted.",
                "Use 'Show' button to see", "current assignments."});
    MSGUSE(0);
  }
}

// Reads two choices in turn: line or assignment, and for an assignment which objects. A negative
// status from either is reported with status 1; an unknown choice does nothing and leaves the
// status at 0.
void DeleteWeld(int& status) {
  int st = 0;
  const std::string what = hs::BufferAlt("DelWnlAlt", 25, st);
  if (st < 0) return EnvironmentError(st, status);
  if (FEqual(what, "Delete Line")) return DeleteLines(status);
  if (!FEqual(what, "Delete Assignment")) return;
  const std::string which = hs::BufferAlt("DelAssEleHot", 25, st);
  if (st < 0) return EnvironmentError(st, status);
  if (FEqual(which, "All")) {
    // The weld line switch is turned off only when all assignments go, not for single elements or
    // hotspots.
    RunPar().weld_line_switch = false;
    ClearAssignments(F("MEM.WNL"), -1);
    ClearAssignments(F("HOT.WNL"), -1);
    rt::NoteChange();
    hs::Pieces({"All assigments of Weld Normal Line to", "elements and hotspots are deleted.",
                "Use 'Show' button to check current", "assignments."});
    MSGUSE(0);
  } else if (FEqual(which, "Element")) {
    DeleteElementAssignments(status);
  } else if (FEqual(which, "Hotspot")) {
    DeleteHotspotAssignments(status);
  }
}

// Fills the element field when the weld dialog opens: "Current" on the first call, afterwards
// whatever the field already holds unless it is blank.
void PrimeWeld(int& status) {
  DeleteState& s = State();
  std::string field = Right("Current", 8);
  if (!s.first_call) {
    int st = 0;
    const std::string read = hs::BufferRight("MemNam", 8, st);
    if (!FTrim(read).empty()) field = read;
  }
  s.first_call = false;
  int st = 0;
  XSPTXT("MemNam", field, st);
  if (st != 0) return EnvironmentError(st, status);
  const Fld nme = F("WNL.NME");
  const int last = Previous(nme, -1);
  // When the last record is named "NONE", the dialog is answered with a message and status 1.
  if (last != -1 && Text(nme, last, 12) == Pad("NONE", 12)) {
    Say(1, {"No Weld Normal Lines exist."});
    status = 1;
  }
}

}  // namespace

void ResetDeleteForTests() { State() = DeleteState{}; }

}  // namespace sf

// Entry point of the delete command. It returns before touching anything when no model is open; an
// action code it does not know is reported with severity 3 and status 1.
void SFDELU(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  sf::RunParameters& p = sf::RunPar();
  if (a == "Del+Run+Upd") {
    // The plain update points the run parameters at the last run in the table.
    p.run_record = sf::Previous(sf::F("RUN.NAM"), -1);
  } else if (a == "Del+Run+Lst+Upd") {
    int n = 0, st = 0;
    SFNRUN("Exe", n, st);
    if (n > 0) {
      std::vector<std::string> names;
      sf::Selected("RunNam", 8, 800, names, st);
      const sf::Fld nam = sf::F("RUN.NAM");
      // With several runs selected the last of them becomes the current one; an empty selection
      // falls back to the last run in the table.
      p.run_record = names.empty() ? sf::Previous(nam, -1) : sf::FindText(nam, sf::Right(names.back(), 8));
    }
  } else if (a == "Del+Run+Acc") {
    sf::DeleteRuns(status);
  } else if (a == "Del+Hot+Upd" || a == "Del+Hot+Lst+Upd" || a == "Del+Wld+Lst+Upd" || a == "Del+Wld+Mem+Upd") {
  } else if (a == "Del+Hot+Sho+Upd" || a == "Del+Wld+Sho+Upd") {
    sf::hs::Show(a, status);
  } else if (a == "Del+Hot+Acc") {
    sf::DeleteHotspots(status);
  } else if (a == "Del+Wld+Upd") {
    sf::PrimeWeld(status);
  } else if (a == "Del+Wld+Sel+Upd") {
    int st = 0;
    XSPTXT("MemNam", frm::kDefaultSet, st);
    if (st != 0) {
      sf::Say(2, {"SFDELU Error from DS"});
      status = 1;
    }
  } else if (a == "Del+Wld+Acc") {
    sf::DeleteWeld(status);
  } else {
    MSGPUT("Callback to SFDELU is illegal. Action code:");
    MSGPUT(a);
    MSGUSE(3);
    status = 1;
  }
}

// Walks the table and counts all its records or only the active ones. An unknown kind gives count
// 0 and status 0, an empty table count 0 and status 1.
void SFELST(std::string_view kind, int& count, int& status) {
  count = 0;
  status = 0;
  const std::string k(FCut(kind, 3));
  sf::DataSetGuard guard(2);
  const bool weld = k == "AWn" || k == "Wnl";
  const sf::Fld nme = sf::F(weld ? "WNL.NME" : "HOT.NME"), sta = sf::F(weld ? "WNL.STA" : "HOT.STA");
  if (k != "AWn" && k != "Wnl" && k != "AHt" && k != "Hot") return;
  if (sf::Count(nme) == 0) {
    status = 1;
    return;
  }
  const bool active_only = k == "Hot" || k == "Wnl";
  for (int rec = sf::Next(nme, -1); rec != -1; rec = sf::Next(nme, rec))
    if (!active_only || sf::Text(sta, rec, 12) == sf::Pad("ACTIVE", 12)) ++count;
  // A table with records but no active one still counts as 1, so a count of 1 does not prove that
  // an active record exists.
  if (active_only && count == 0) count = 1;
}
