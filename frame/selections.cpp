/*
 * Turns a selection word into an iteration over the records of the member, joint or loadcase
 * table. Begin, Next and End serve all three families; a Family constant gives them the fields,
 * messages and state, and the public FS routines just pass the right one. Begin leaves one of
 * three forms in the family's Selection: a single record (mode 0, address in cursor), a set (mode
 * 1, walk above 0) or the whole table (mode 1, walk 0). Next and End act on that shared state, so
 * a second begin on the same family replaces the first iteration. FSMCPY resolves words in the
 * same order but fills a set at once.
 */
#include "frame/selections.h"

#include <string>

#include "database/ds.h"
#include "database/sets/travem.h"
#include "frame/frame_internal.h"
#include "frame/state.h"
#include "frame/tables.h"
#include "runtime/messages/messag.h"

namespace {

enum class Kind { kMember, kJoint, kLoadcase };

// Holds what differs between the families, so that the iteration code is written once. The state
// function returns a reference: Begin, Next and End of a family work on the same object.
struct Family {
  Kind kind;
  const char* name_field;  // the name field of the table
  const char* key_field;   // records with a negative value are skipped
  const char* not_defined;
  const char* not_defined_next;
  const char* missing;  // "... $$$$$$$$ does not exist."
  frm::Selection& (*state)();
};

const Family kMembers{Kind::kMember,
                      "MEM.NAM",
                      "MEM.KEY",
                      "A Selection of Members is not defined.",
                      "A Selection of Members is not defined.",
                      "Member $$$$$$$$ does not exist.",
                      frm::MemberSelection};
const Family kJoints{Kind::kJoint,
                     "JNT.NAM",
                     "JNT.KEY",
                     "A Selection of Joints is not defined.",
                     "A Selection of Joints is not defined.",
                     "Joint $$$$$$$$ does not exist.",
                     frm::JointSelection};
// The key field is null because a whole table is walked for members and joints only, so no
// loadcase key is looked up.
const Family kLoadcases{Kind::kLoadcase,
                        "RES.NAM",
                        nullptr,
                        "A Selection of Load cases is not defined.",
                        "A Selection of Loadcases is not defined.",
                        "Loadcase $$$$$$$$ does not exist.",
                        frm::LoadcaseSelection};

void Say(const char* text) {
  MSGPUT(text);
  MSGUSE(1);
}

void SayName(const char* text, std::string_view name) {
  MSGPUT(text);
  MSGTXT(name);
  MSGUSE(1);
}

// Loadcases take "All" as the current selection and "ALL" as a name.
bool IsCurrentWord(const std::string& s, Kind kind) {
  return frm::IsCurrentWord(s) || (kind == Kind::kLoadcase && s == "     All");
}

bool IsAllWord(const std::string& s, Kind kind) { return kind != Kind::kLoadcase && frm::IsAllWord(s); }

// The data set of the family's table: the common area for loadcases.
int DataSetOf(const Family& f) { return f.kind == Kind::kLoadcase ? 1 : frm::CurrentDataSet(); }

// Sorts set SET by name, opens it and positions it before its first
// object.
void OpenSorted(const Family& f, int set) {
  const int ds = DataSetOf(f);
  // The switch comes before the lookup, so that the name field is resolved in the family's own
  // data set.
  frm::DataSetSwitch sw(ds);
  const frm::Field name = frm::Lookup(f.name_field);
  DMSRTF(set, ds, 0, name.tab, 2, 1, 0, FSNKEY, name.fld);
  DMOPEN(set);
  DMFRST(set, name.tab);
}

// The set named NAME that holds objects of the family's table: its
// address, -1 when there is none, or UNCHANGED when the database holds no
// sets at all.
int FindSet(const Family& f, std::string_view name, int unchanged, bool& found) {
  frm::DataSetSwitch sw(DataSetOf(f));
  found = false;
  const frm::Field sets = frm::Lookup("SET.NAM");
  const frm::Field table = frm::Lookup(f.name_field);
  // FOUND is still false here. The caller gets its own value back, which lets Begin tell "no sets
  // at all" from -1, "no such set".
  if (!sets.found || !table.found) return unchanged;
  int nrec = 0;
  DSNREC(sets.tab, nrec);
  if (nrec == 0) return unchanged;
  int iset = -1, hit = 0;
  DMSETN(name, table.tab, iset, hit);
  found = hit != 0;
  return found ? iset : -1;
}

// True when the data set has a set table.
bool HasSets(const Family& f) {
  frm::DataSetSwitch sw(DataSetOf(f));
  return frm::Lookup("SET.NAM").found;
}

int FindRecord(const Family& f, const std::string& name) {
  frm::DataSetSwitch sw(DataSetOf(f));
  return frm::FindByName(f.name_field, name);
}

// Tries the word as current selection, as ALL, as a record name and last as a set name, so a
// record hides a set of the same name.
void Begin(const Family& f, std::string_view selection, int& status) {
  frm::Selection& s = f.state();
  const std::string word = FPadded(selection, 8);
  if (f.kind != Kind::kLoadcase) status = 0;
  if (IsCurrentWord(word, f.kind)) {
    if (f.kind == Kind::kMember) {
      if (const frm::CurrentSelectionUse use = frm::CurrentUse()) use();
      // Set 0 means no current set yet. If DEFAULT exists it becomes the current set and stays so
      // for later iterations; if the database has no sets, set stays 0 and the member walk below
      // takes the whole table.
      if (s.set == 0) {
        bool found = false;
        const int set = FindSet(f, frm::kDefaultSet, s.set, found);
        if (found) s.set = set;
      }
    } else if (f.kind == Kind::kJoint && s.set <= 0) {
      // Joints have no fallback on the whole table: without a current set and without DEFAULT the
      // begin fails.
      if (!HasSets(f)) {
        s.cursor = -1;
        Say(f.not_defined);
        status = -1;
        return;
      }
      bool found = false;
      const int set = FindSet(f, frm::kDefaultSet, s.set, found);
      if (!found) {
        Say(f.not_defined);
        status = -1;
        return;
      }
      s.set = set;
    }
    if (s.set > 0) {
      OpenSorted(f, s.set);
      s.mode = 1;
      // Next and End look at walk, not at set, so that a named set or ALL can be iterated without
      // touching the current selection.
      s.walk = s.set;
      status = 0;
    } else if (s.set == 0 && f.kind == Kind::kMember) {
      s.mode = 1;
      // A cursor of -1 makes NextRecord start at the top of the table.
      s.cursor = -1;
      s.walk = 0;
    } else {
      Say(f.not_defined);
      status = -1;
    }
    return;
  }
  // ALL is walked by this iteration alone, as a set named is: the current
  // selection stays as it is.
  if (IsAllWord(word, f.kind)) {
    s.mode = 1;
    s.cursor = -1;
    s.walk = 0;
    status = 0;
    return;
  }
  const int a = FindRecord(f, word);
  if (a != -1) {
    s.cursor = a;
    s.mode = 0;
    // The status is the record address, so callers must test for a negative status, not for a
    // non-zero one.
    status = a;
    return;
  }
  // Loadcases stop here: a name that is no loadcase record is not tried as a set.
  if (f.kind == Kind::kLoadcase) {
    SayName(f.missing, word);
    status = -1;
    return;
  }
  // A set named is walked by this iteration alone: the current selection
  // stays as it is, also when the name matches nothing.
  bool found = false;
  const int set = FindSet(f, word, -1, found);
  if (found) {
    OpenSorted(f, set);
    s.mode = 1;
    s.walk = set;
    status = 0;
    return;
  }
  SayName(f.missing, word);
  status = -1;
}

// The next record of the family's table after CURSOR whose KEY is not
// negative; -1 at the end.
int NextRecord(const Family& f, int cursor) {
  const frm::Field name = frm::Lookup(f.name_field);
  const frm::Field key = frm::Lookup(f.key_field);
  if (!name.found) return -1;
  int a = cursor;
  // Steps over records with a negative key. It ends at the first usable record or at -1, and
  // without a key field no record is skipped.
  for (;;) {
    DSADAD(name.tab, JALLNX, a);
    if (a == -1 || !key.found || frm::GetInt(name.tab, a, key.fld) >= 0) return a;
  }
}

// Gives the next address in the form Begin chose. A single record at address 12 gives 12, then -1,
// because the cursor is cleared once it has been handed out.
void Next(const Family& f, int& iarec) {
  frm::Selection& s = f.state();
  if (s.mode == 0) {
    // For joints a cursor of 0 counts as no selection and is answered with the message, not
    // returned as an address.
    if (f.kind == Kind::kJoint && s.cursor == 0) {
      Say(f.not_defined_next);
      iarec = -1;
      return;
    }
    iarec = s.cursor;
    if (s.cursor != -1) s.cursor = -1;
    return;
  }
  if (s.walk > 0) {
    frm::DataSetSwitch sw(DataSetOf(f));
    // The object starts at -1, the value that ends the caller's loop.
    int dir = 0, dir2 = 0, type = 0, obj = -1;
    DMNEXT(s.walk, dir, dir2, type, obj);
    iarec = obj;
    return;
  }
  if (s.walk == 0 && f.kind != Kind::kLoadcase) {
    s.cursor = NextRecord(f, s.cursor);
    iarec = s.cursor;
    return;
  }
  Say(f.not_defined_next);
  iarec = -1;
}

// Closes the set that OpenSorted opened, in the same data set. A single record or a table walk has
// nothing to close.
void End(const Family& f) {
  frm::Selection& s = f.state();
  if (s.mode == 1) {
    if (s.walk > 0) {
      frm::DataSetSwitch sw(DataSetOf(f));
      DMCLOS(s.walk);
    } else if (s.walk == 0 && f.kind == Kind::kMember) {
      s.cursor = -1;
    }
  }
  s.mode = 0;
}

}  // namespace

bool frm::IsCurrentWord(std::string_view word) {
  // Padding makes an empty word equal to eight blanks, which means the current selection.
  const std::string w = FPadded(word, 8);
  return w == " CURRENT" || w == " Current" || w == "        ";
}

bool frm::IsAllWord(std::string_view word) {
  const std::string w = FPadded(word, 8);
  return w == "     ALL" || w == "     All";
}

bool frm::IsSelectionWord(std::string_view name) {
  // Brings the name to the form the exact comparisons expect: "all" becomes "     ALL". Blank is
  // excluded below because IsCurrentWord would accept it.
  const std::string word = frm::RightAdjusted(Upper(FTrimBoth(name)), 8);
  return word != "        " && (IsCurrentWord(word) || IsAllWord(word));
}

bool frm::IsDefaultSet(std::string_view name) { return FTrimBoth(name) == FTrimBoth(kDefaultSet); }

void FSMBEG(std::string_view selection, int& status) { Begin(kMembers, selection, status); }
void FSMNXT(int& iarec) { Next(kMembers, iarec); }
void FSMEND() { End(kMembers); }
void FSJBEG(std::string_view selection, int& status) { Begin(kJoints, selection, status); }
void FSJNXT(int& iarec) { Next(kJoints, iarec); }
void FSJEND() { End(kJoints); }
void FSLBEG(std::string_view selection, int& status) { Begin(kLoadcases, selection, status); }
void FSLNXT(int& iarec) { Next(kLoadcases, iarec); }
void FSLEND() { End(kLoadcases); }

// Empties or creates the target set, then fills it from the word, trying current, ALL, record and
// set in the order Begin uses.
void FSMCPY(std::string_view selection, std::string_view name, int& status) {
  status = 0;
  frm::Selection& s = frm::MemberSelection();
  const int ds = frm::CurrentDataSet();
  const frm::Field mem = frm::Lookup("MEM.NAM");
  const frm::Field sets = frm::Lookup("SET.NAM");
  if (!mem.found || !sets.found) {
    Say(kMembers.not_defined);
    status = -1;
    return;
  }
  bool found = false;
  int target = FindSet(kMembers, name, -1, found);
  // A target that is the current set is left as it stands; emptying it would lose the members a
  // CURRENT copy has to read.
  if (found && target == s.set) return;
  if (found) {
    DMREMO(target, ds, 0, mem.tab);
  } else {
    DMNEWS(target);
    // A set the database cannot make (a full disk) has been told there.
    if (target <= 0) {
      status = -1;
      return;
    }
    // FindSet matches on both the table and the name, so a new set gets both before members go in.
    DMADDT(target, ds, 0, mem.tab);
    frm::PutText(sets.tab, target, sets.fld, FPadded(name, 8));
  }
  const std::string word = FPadded(selection, 8);
  if (IsCurrentWord(word, Kind::kMember)) {
    if (s.set > 0) {
      // The target holds no members at this point, so the union amounts to a copy.
      DMUNIO(target, s.set);
    } else {
      Say(kMembers.not_defined);
      status = -1;
    }
    return;
  }
  if (IsAllWord(word, Kind::kMember)) {
    // NextRecord leaves out records with a negative key, as the ALL iteration does.
    for (int a = NextRecord(kMembers, -1); a != -1; a = NextRecord(kMembers, a)) DMADDO(target, ds, 0, mem.tab, a);
    return;
  }
  const int a = frm::FindByKey(mem.tab, mem.fld, word);
  if (a != -1) {
    DMADDO(target, ds, 0, mem.tab, a);
    return;
  }
  const int source = FindSet(kMembers, word, -1, found);
  if (found) {
    DMUNIO(target, source);
    return;
  }
  SayName(kMembers.missing, word);
  status = -1;
}

void FWUSEF(std::string_view kind, std::string_view onoff) {
  // Any text but "OFF" switches the sorting on.
  const int code = FTrim(onoff) == "OFF" ? JSTOFF : JSTON;
  auto sort = [code](const char* field) {
    const frm::Field f = frm::Lookup(field);
    // A table that is not in the data set is passed over silently.
    if (f.found) DSSORT(f.tab, f.fld, JNONE, code);
  };
  if (FTrim(kind) == "MEMBER") {
    sort("USE.INT");
    return;
  }
  sort("PCH.NAM");
  sort("USE.INT");
  sort("USB.INT");
}
