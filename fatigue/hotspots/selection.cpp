/*
 * Turns element selection commands into changes of a stored, named set of elements. SFSELE
 * dispatches on a tag in the action text: it fills the list of sets, looks up a working set by
 * name, primes the dialog's values or applies a selection. Applying has two stages: a criterion
 * first collects records, a set or a picker in a Found, and only when nothing was refused is the
 * target set made if missing and then edited. The working set in State() and the frame's member
 * selection both hold set records and are moved together when a selection is applied. Data set 2
 * must be in force for the set calls, which SFSELE arranges with a guard before it dispatches.
 */
#include "fatigue/hotspots/selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/lookup.h"
#include "fatigue/core/records.h"
#include "fatigue/core/transfer.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "frame/display.h"
#include "frame/helpers.h"
#include "frame/selections.h"
#include "frame/state.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"
#include "ui/journal.h"

namespace sf {
namespace {

struct SelectionState {
  // Record of the set in SET.NAM that is being edited; 0 means none, so users test for a value
  // above 0.
  int working = 0;
  // The process's current selection is set by a selection command: its
  // uses of CURRENT need no note in the journal.
  bool settled = false;
};

// One state for the whole process, made on first use; ResetElementSelectionForTests puts it back
// by assignment.
SelectionState& State() {
  static SelectionState s;
  return s;
}

// Passed to the DM set calls together with the element table; it must stay the value the guard in
// SFSELE is given.
constexpr int kDataSet = 2;

// Labels the "Typ" criterion accepts, compared exactly, with the type number held in MEM.TYP.
// SFMTYP takes 0 as "label not found", so no entry may have the number 0.
constexpr std::array<std::pair<const char*, int>, 10> kTypeNames = {{{"FQUS24", 24},
                                                                     {"FTRS25", 25},
                                                                     {"SCTS26", 26},
                                                                     {"SCQS28", 28},
                                                                     {"TPRI32", 32},
                                                                     {"IHEX20", 20},
                                                                     {"LHEX21", 21},
                                                                     {"IPRI30", 30},
                                                                     {"ITET31", 31},
                                                                     {"TETR33", 33}}};

// kOther stands for a mode text that was not recognised. Apply then leaves the elements of the set
// alone, but still makes the set when it is missing and makes it current.
enum class Mode { kOnly, kInclude, kExclude, kIntersection, kOther };

std::string DefaultName() { return std::string(frm::kDefaultSet); }

std::string SetName(int iset) { return Text(F("SET.NAM"), iset, 8); }

// Without a MEM.KEY field every record counts as selectable; with it, a negative key keeps the
// element out of the criteria.
bool Selectable(Fld key, int rec) { return !key.ok || Int(key, rec) >= 0; }

// The elements whose MEM.KEY is not negative, in table order.
std::vector<int> AllElements() {
  const Fld nam = F("MEM.NAM"), key = F("MEM.KEY");
  std::vector<int> v;
  // Next starts from -1 and also returns -1 after the last record, so an empty table gives an
  // empty list.
  for (int rec = Next(nam, -1); rec != -1; rec = Next(nam, rec))
    if (Selectable(key, rec)) v.push_back(rec);
  return v;
}

// Set and element names are stored right-adjusted, so NAME is moved left before it is joined to
// the words around it. SEV goes to MSGUSE as the severity.
void SayNamed(int sev, std::string_view head, std::string_view name, std::string_view tail) {
  MSGPUT(head);
  MSGATX(1, Left(name));
  MSGATX(1, tail);
  MSGUSE(sev);
}

// The number of elements of the set WS.
int SetCount(int ws) {
  const Fld memnam = F("MEM.NAM");
  int all = 0, narr = 0;
  DMMEMB(ws, kDataSet, 0, memnam.tab, all, narr);
  // With ALL zero, NARR is the count itself. Otherwise the set takes the whole table and NARR
  // counts the exceptions: of 100 element records with NARR 3 the set has 97, and with NARR 0 it
  // has 100.
  if (all == 0) return narr;
  const int records = Count(memnam);
  return narr > 0 ? records - narr : records;
}

// COUNT, the number of elements of the selection NAME: SAY gives the count
// line, STORE keeps it in "ELEMENTS SO FAR".
void TellCount(const std::string& name, int count, bool say, bool store) {
  if (say) {
    // Dots fill the name up to 8 characters so that the counts line up: "DEFAULT" has 7 and gets
    // one dot. The max keeps a longer name from giving a negative length, which would become a
    // huge size_t.
    const std::string trimmed(FTrimBoth(name));
    MSGPUT("Number of Elements in " + trimmed + " selection" +
           std::string(static_cast<size_t>(std::max(0, 8 - static_cast<int>(trimmed.size()))), '.') +
           ".............: " + std::to_string(count));
    MSGUSE(0);
  }
  if (store) DACHIC("ELEMENTS SO FAR", count);
}

// The count of the working set, stored (TellCount).
void CountSelection(bool say) {
  // With no working set there is nothing to count, and the stored number stays as it was.
  const int ws = State().working;
  if (ws > 0) TellCount(SetName(ws), SetCount(ws), say, true);
}

void ListSets() {
  const Fld setnam = F("SET.NAM"), memnam = F("MEM.NAM");
  if (!setnam.ok) return;
  std::string names;
  int n = 0;
  for (int rec = Next(setnam, -1); rec != -1; rec = Next(setnam, rec)) {
    const std::string name = Text(setnam, rec, 8);
    if (frm::IsDefaultSet(name)) continue;
    // The name is looked up again with the element table. A record is listed only when the lookup
    // comes back to that same record, which drops sets not found for elements and further records
    // that share a name.
    int iset = -1, found = 0;
    DMSETN(name, memnam.tab, iset, found);
    if (found == 0 || iset != rec) continue;
    // Names are joined without separators; XSPTVC gets the width 8 and the count N to cut them
    // apart, so each must be exactly 8 characters long.
    names += name;
    ++n;
  }
  int stored = 0, st = 0;
  if (n > 0) {
    // The old list is deleted before the new one is stored, so a shorter list cannot keep entries
    // of a longer one. With no names the key is made undefined instead.
    FiAiDelete("ElementSet");
    XSPTVC("ElementSet", names.data(), 8, n, stored, st);
  } else {
    XSUNDF("ElementSet", st);
  }
}

// Whether SELECT SET ELEMENTS may edit the set NAME: not the set of an
// element run, which keeps what the run checked and goes with it, nor a
// word of the selection, which no command could name as a set. DEFAULT is
// the selection's own set. SAY tells a refusal.
bool SetNameFree(const std::string& name, bool say) {
  const std::string word(FTrimBoth(name));
  if (frm::IsDefaultSet(word)) return true;
  const bool selection_word = frm::IsSelectionWord(word);
  const Fld run = F("RUN.NAM");
  // The run table is searched only when the word is not a selection word. An IRUN of -1 therefore
  // means either "no such run" or "not searched", and the next line needs SELECTION_WORD to tell
  // them apart.
  const int irun = selection_word || !run.ok ? -1 : FindText(run, Right(word, 8));
  // RUN.CHK is compared over its full 8 characters, hence the trailing blank. A set named like a
  // run of another kind may be edited.
  if (!selection_word && (irun == -1 || Text(F("RUN.CHK"), irun, 8) != "ELEMENT ")) return true;
  if (say) {
    MSGPUT(word);
    MSGATX(1, selection_word ? "is a word of the element selection; choose another set name"
                             : "is the element set of run " + word);
    MSGUSE(1);
  }
  return false;
}

// Makes the set under "SetNam" the working set, silently: a name that SetNameFree refuses, or one
// with no set, leaves the state as it is. An unset or blank name means the default set.
void WorkingByName() {
  if (!F("SET.NAM").ok) return;
  int st = 0;
  std::string name = hs::BufferRight("SetNam", 8, st);
  if (st != 0 || FTrim(name).empty()) name = DefaultName();
  if (!SetNameFree(name, false)) return;
  const int iset = FindElementSet(name);
  if (iset > 0) {
    State().working = iset;
    frm::Selection& cur = frm::MemberSelection();
    // The current selection is filled only when it has none; looking up a name in the dialog must
    // not replace a selection already made.
    if (cur.set <= 0) cur.set = iset;
  }
}

void Prime(std::string_view action) {
  int st = 0;
  // Chosen before the block below can set the working set. A first call that finds a stored set
  // therefore still offers "All", and the next one offers "Current".
  XSPALT("MemOpt", State().working > 0 ? "Current" : "All", st);
  frm::Selection& cur = frm::MemberSelection();
  if (action.find("+Set") != std::string_view::npos) {
    // The name offered is that of the current selection, failing that of the working set, failing
    // that the default.
    std::string name = DefaultName();
    if (cur.set > 0 && F("SET.NAM").ok) {
      name = SetName(cur.set);
    } else if (State().working > 0) {
      name = SetName(State().working);
    }
    XSPTXT("SetNam", name, st);
    const int iset = FindElementSet(name);
    if (iset > 0) {
      State().working = iset;
      if (cur.set <= 0) cur.set = iset;
    }
  }
  const float* e = ModelExtents();
  // The order of the keys must match that of ModelExtents: low and high of X, then of Y, then of
  // Z. Apply reads the same keys in the same order for the Volume criterion.
  const char* keys[6] = {"LX", "HX", "LY", "HY", "LZ", "HZ"};
  for (int k = 0; k < 6; ++k) XSPREA(keys[k], e[k], st);
}

// A member picker of the frame library: it changes the set it is given.
using Picker = void (*)(std::string_view mode, int iset, int ids, int ids2, int& status);

// What a criterion found: records, or a set to unite with or subtract, or
// the picker that changes the set itself.
struct Found {
  // Used by Apply only when neither empty_all nor set applies. A record may occur more than once,
  // as FSMJNT shows.
  std::vector<int> records;
  int set = -1;
  bool empty_all = false;  // every record (add) or none left (Exclude)
  bool nothing = false;    // leaves the set as it is
  Picker picker = nullptr;
};

// A null result sends Apply on to its "not implemented" message, so a new picker needs an entry
// here and no new branch there.
Picker PickerOf(std::string_view option) {
  if (option == "Graphic Pick") return FSMPNT;
  if (option == "Window") return FSMWIN;
  if (option == "Line") return FSMJLN;
  if (option == "With Section") return FSMSEC;
  return nullptr;
}

// The mode in the words the pickers are given. Apply never attaches a picker under kOther, so the
// empty text does not reach one.
const char* ModeText(Mode mode) {
  switch (mode) {
    case Mode::kOnly: return "Only";
    case Mode::kInclude: return "Include";
    case Mode::kExclude: return "Exclude";
    case Mode::kIntersection: return "Intersection";
    case Mode::kOther: break;
  }
  return "";
}

// The elements of the group FIRST, FIRST + STEP, ... LAST that exist.
void Group(Found& f, int& status) {
  // First 1 and last 0 make an empty group as long as neither key supplies a number.
  int first = 1, last = 0, step = 1, s1 = 0, s2 = 0, s3 = 0;
  XSGINT("FirstM", first, s1);
  XSGINT("LastM", last, s2);
  XSGINT("StepM", step, s3);
  if (s3 != 0 || step < 1) {
    Say(1, {"Group step not specified or below 1."});
    status = 1;
    return;
  }
  const Fld nam = F("MEM.NAM"), key = F("MEM.KEY");
  // Counts the numbers of the group with LAST included: 10 to 20 by 5 gives (10 + 5) / 5 = 3, that
  // is 10, 15 and 20; up to 19 it gives 14 / 5 = 2. A LAST below FIRST gives 0 or less and the
  // loop does not run. The 64-bit arithmetic keeps extreme limits from overflowing.
  const long long n = (static_cast<long long>(last) - first + step) / step;
  for (long long k = 0; k < n; ++k) {
    const long long number = first + k * step;
    // Element names have 8 characters, so the largest number that fits is 99999999 and, with its
    // sign, the smallest is -9999999.
    if (number > 99999999LL || number < -9999999LL) continue;
    const int rec = FindText(nam, NumberName(static_cast<int>(number)));
    if (rec != -1 && Selectable(key, rec)) f.records.push_back(rec);
  }
}

// Takes the elements whose nodes all lie within the tolerance of the plane through three named
// nodes. Missing names, unknown nodes and three nodes that define no plane are refused with status
// 1 before any element is looked at.
void Plane(Found& f, int& status) {
  const Fld jntnam = F("JNT.NAM"), xyz = F("JNT.XYZ");
  float p[3][3] = {};
  const char* keys[3] = {"Pnt1", "Pnt2", "Pnt3"};
  for (int k = 0; k < 3; ++k) {
    int st = 0;
    const std::string name = hs::BufferRight(keys[k], 8, st);
    if (st != 0) {
      Say(1, {"Node name not specified."});
      status = 1;
      return;
    }
    const int rec = FindText(jntnam, name);
    if (rec == -1) {
      SayNamed(1, "No node with this name:", name, "");
      status = 1;
      return;
    }
    const std::vector<float> c = Reals(xyz, rec, 3);
    for (size_t i = 0; i < c.size() && i < 3; ++i) p[k][i] = c[i];
  }
  float tol = 1.0f;
  int st = 0;
  XSGREA("PntTol", tol, st);
  // A negative status is a refusal, while status 1 falls back to a tolerance of 1.0 below.
  if (st < 0) {
    Say(1, {"Tolerance not specified."});
    status = 1;
    return;
  }
  if (st == 1) tol = 1.0f;
  int flag = 0;
  float plane[4] = {};
  PLANE3(p[0], p[1], p[2], tol, 0.05f, flag, plane);
  if (flag == 0) {
    Say(1, {"Nodes does Not define a Plane."});
    status = 1;
    return;
  }
  const std::vector<int> types = hs::TreatedTypes();
  const Fld typ = F("MEM.TYP"), jnt = F("MEM.JNT");
  for (int rec : AllElements()) {
    const int type = Int(typ, rec);
    if (!hs::Treated(types, type)) continue;
    int nnod = 0, es = 0;
    ELTNND(type, nnod, es);
    if (es != 0) continue;
    const std::vector<int> joints = Ints(jnt, rec, 20);
    // An element with no stored joints must start as outside, since the loop would find nothing to
    // reject it.
    bool inside = !joints.empty();
    for (int k = 0; k < nnod && k < static_cast<int>(joints.size()) && inside; ++k) {
      const int joint = joints[static_cast<size_t>(k)];
      if (joint <= 0) {
        inside = false;
        break;
      }
      const std::vector<float> c = Reals(xyz, joint, 3);
      if (c.size() < 3) {
        inside = false;
        break;
      }
      float q[3], dist = 0, side = 0;
      PNTPLN(c.data(), plane, 3, q, dist, side);
      // The absolute value treats both sides of the plane alike, and the limit itself is inside:
      // with tolerance 1.0 a distance of -1.0 is taken and 1.2 is not.
      if (std::abs(dist) > tol) inside = false;
    }
    if (inside) f.records.push_back(rec);
  }
}

// A mode tag in the action wins over the dialog; "Sel+Exclude+Acc" gives kExclude without looking
// at "MemInc". That key is read only when the action carries none of the four tags.
Mode ModeOf(std::string_view action, bool& read_from_key) {
  read_from_key = false;
  if (action.find("+Include+Acc") != std::string_view::npos) return Mode::kInclude;
  if (action.find("+Exclude+Acc") != std::string_view::npos) return Mode::kExclude;
  if (action.find("+Only+Acc") != std::string_view::npos) return Mode::kOnly;
  if (action.find("+Intersect+Acc") != std::string_view::npos) return Mode::kIntersection;
  read_from_key = true;
  int st = 0;
  const std::string m(FTrim(hs::BufferText("MemInc", 12, st)));
  if (m == "Include") return Mode::kInclude;
  if (m == "Exclude") return Mode::kExclude;
  if (m == "Only") return Mode::kOnly;
  return Mode::kOther;
}

// The set named like a name field: united or subtracted.
bool NamedSet(Found& f, const std::string& name, Mode mode, int& status) {
  // False means that no such set exists, and the caller words that message. The refused
  // intersection returns true with STATUS set, so that the caller does not report a missing set on
  // top of it.
  const int iset = FindElementSet(name);
  if (iset <= 0) return false;
  if (mode == Mode::kIntersection) {
    Say(1, {"Set intersection not implemented"});
    status = 1;
    return true;
  }
  f.set = iset;
  return true;
}

void Apply(std::string_view action, int& status) {
  int st = 0, first = 0;
  XSGINT("FirstSelectn", first, st);
  // A key that could not be read counts as "not the first selection".
  if (st != 0) first = 0;
  const std::string option(FTrim(hs::BufferAlt("MemOpt", 20, st)));
  bool from_key = false;
  Mode mode = ModeOf(action, from_key);
  // The first selection of a dialog replaces what the set held, so Include becomes Only there.
  // Actions that begin with "Sel" keep the mode they name.
  if (action.substr(0, 3) != "Sel" && first != 0 && mode == Mode::kInclude) mode = Mode::kOnly;
  const Fld setnam = F("SET.NAM"), memnam = F("MEM.NAM");
  std::string name = DefaultName();
  if (action.find("+Set") != std::string_view::npos) {
    const std::string n = hs::BufferRight("SetNam", 8, st);
    // An unset or blank name keeps the default set.
    if (st == 0 && !FTrim(n).empty()) name = n;
  }
  if (!setnam.ok || !memnam.ok) {
    Say(1, {"A Selection of Members is not defined."});
    status = 1;
    return;
  }
  if (!SetNameFree(name, true)) {
    status = 1;
    return;
  }
  const bool say = action.substr(0, 3) == "Sel";
  // Not positive when the set does not exist yet. It is made only further down, after the
  // criterion has been accepted, so that a refused command leaves no new set behind.
  int ws = FindElementSet(name);
  frm::Selection& cur = frm::MemberSelection();

  // What the criterion takes; a refusal changes no set.
  Found f;
  if (mode == Mode::kOther) {
    f.nothing = true;
  } else if (option == "All") {
    if (mode == Mode::kExclude) {
      f.empty_all = true;
    } else {
      f.records = AllElements();
    }
  } else if (option == "Element") {
    const std::string el = hs::BufferRight("Element", 8, st);
    // Elements come first: a name that is both an element and a set selects the element.
    const int rec = FindText(memnam, el);
    if (rec != -1) {
      f.records.push_back(rec);
    } else if (!NamedSet(f, el, mode, status)) {
      SayNamed(1, "Element", el, "does not exist.");
      status = 1;
    }
  } else if (option == "Current") {
    if (mode == Mode::kExclude) {
      f.empty_all = true;
    } else {
      f.nothing = true;
    }
  } else if (option == "Set") {
    const std::string sel = hs::BufferRight("SelNam", 8, st);
    // A set cannot be its own source here: under Only the target is cleared before the source is
    // united with it, which would lose the elements.
    if (ws > 0 && FEqual(sel, SetName(ws))) {
      SayNamed(1, "Selection Name and Set Name are identical:", sel, "");
      status = 1;
      return;
    }
    if (!NamedSet(f, sel, mode, status)) {
      SayNamed(1, "Set", sel, "does not exist.");
      status = 1;
    }
  } else if (option == "Group") {
    Group(f, status);
  } else if (option == "Plane") {
    Plane(f, status);
  } else if (option == "Volume") {
    float b[6] = {};
    const char* keys[6] = {"LX", "HX", "LY", "HY", "LZ", "HZ"};
    for (int k = 0; k < 6; ++k) XSGREA(keys[k], b[k], st);
    SFSVOL(b, f.records, status);
  } else if (option == "Connected to Node" || option == "Connected to node" || option == "Connected node") {
    FSMJNT(f.records, status);
  } else if (option == "Element Type") {
    SFMTYP("Typ", f.records, status);
  } else if (option == "With Material") {
    SFMTYP("Mat", f.records, status);
  } else if (option == "With Thickness") {
    SFMTYP("Thc", f.records, status);
  } else if (option == "With SN Curve") {
    // SFMTYP takes the short code both as the criterion and as the key of its value, so these four
    // texts must match the ones it tests for.
    SFMTYP("Snc", f.records, status);
  } else if (Picker p = PickerOf(option)) {
    f.picker = p;
  } else {
    MSGPUT("SFSELE Option not implemented:");
    MSGATX(1, option);
    MSGUSE(1);
    return;
  }
  if (status != 0) return;

  // Only or Include CURRENT on the selection's own set changes no set and
  // nothing stored: the selection is again as a process finds it at its
  // start, CURRENT the set DEFAULT, or every element where none is stored.
  if (option == "Current" && (mode == Mode::kOnly || mode == Mode::kInclude) && frm::IsDefaultSet(name)) {
    State().working = 0;
    cur.set = 0;
    State().settled = true;
    TellCount(name, ws > 0 ? SetCount(ws) : static_cast<int>(AllElements().size()), say, false);
    return;
  }

  // The working set: made when missing, then the current selection.
  if (ws <= 0) {
    DMNEWS(ws);
    if (ws <= 0) {
      Say(2, {"SFSELE Error from DS"});
      status = 1;
      return;
    }
    // FindElementSet looks a set up by its name and the element table, so the new set is given
    // both before it is used.
    DMADDT(ws, kDataSet, 0, memnam.tab);
    SetText(setnam, ws, name, 8);
  }
  // Kept for the case that a picker refuses; these values must be read before the three
  // assignments below.
  const int was_working = State().working, was_current = cur.set;
  const bool was_settled = State().settled;
  State().working = ws;
  cur.set = ws;
  State().settled = true;
  if (f.picker && !f.nothing) {
    // The picker changes the set itself; its refusal puts the set and the
    // selection back.
    const std::vector<int> kept = db::sets::Members(ws, memnam.tab);
    if (mode == Mode::kOnly) DMREMO(ws, kDataSet, 0, memnam.tab);
    RefreshSetLists();
    int picked = 0;
    f.picker(ModeText(mode), ws, kDataSet, 0, picked);
    if (picked != 0) {
      // Clears first, since the picker may have changed the set before it refused, then adds the
      // kept records one by one.
      DMREMO(ws, kDataSet, 0, memnam.tab);
      for (int rec : kept) DMADDO(ws, kDataSet, 0, memnam.tab, rec);
      State().working = was_working;
      cur.set = was_current;
      State().settled = was_settled;
      status = picked;
      return;
    }
    CountSelection(say);
    return;
  }
  // "Only what is selected now" on a named set keeps its elements. Without this return the removal
  // below would empty it.
  if (mode == Mode::kOnly && option == "Current") {
    CountSelection(say);
    return;
  }
  if (mode == Mode::kOnly) DMREMO(ws, kDataSet, 0, memnam.tab);
  RefreshSetLists();
  if (!f.nothing && mode != Mode::kIntersection) {
    const bool add = mode != Mode::kExclude;
    if (f.empty_all) {
      DMREMO(ws, kDataSet, 0, memnam.tab);
    } else if (f.set > 0) {
      if (add) {
        if (f.set != ws) DMUNIO(ws, f.set);
      } else if (f.set == ws) {
        // A set minus itself is empty. Option Element can bring this about when its text is the
        // name of the target set.
        DMREMO(ws, kDataSet, 0, memnam.tab);
      } else {
        DMDIFF(ws, f.set);
      }
    } else {
      for (int rec : f.records) {
        if (add) {
          DMADDO(ws, kDataSet, 0, memnam.tab, rec);
        } else {
          // DMADDX enters the record as an exception of the set, the counterpart of DMADDO above.
          DMADDX(ws, kDataSet, 0, memnam.tab, rec);
        }
      }
    }
  }
  CountSelection(say);
}

}  // namespace

// Gives -1 also when the set or element table is missing or no set is stored, so callers need no
// check of their own and test for a result above 0.
int FindElementSet(std::string_view name) {
  const Fld setnam = F("SET.NAM"), memnam = F("MEM.NAM");
  if (!setnam.ok || !memnam.ok || Count(setnam) == 0) return -1;
  int iset = -1, found = 0;
  DMSETN(name, memnam.tab, iset, found);
  return found != 0 ? iset : -1;
}

// Does not mark the state as settled: each use of CURRENT asks for the note again until Apply has
// set a selection. Looking up a name or priming the dialog does not settle it either.
void NoteCurrentSelectionUse() {
  if (!State().settled)
    FiJnlNoteAhead("CURRENT in this session: the selection stored before it", "SELECT ELEMENTS ONLY CURRENT");
}

void ResetElementSelectionForTests() { State() = SelectionState{}; }

// Returned by reference, so the rest of the library can read and also replace the working set.
int& hs::WorkingSet() { return State().working; }

}  // namespace sf

void SFSELE(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(sf::kDataSet);
  // The tags are tested in this order and the first one found decides. Further tags such as "+Set"
  // or "+Only" are read later by Prime, Apply and ModeOf.
  if (a.find("+Fil") != std::string::npos) {
    sf::ListSets();
    sf::CountSelection(false);
  } else if (a.find("+Nam") != std::string::npos) {
    sf::WorkingByName();
    sf::CountSelection(false);
  } else if (a.find("+Upd") != std::string::npos) {
    sf::Prime(a);
    sf::CountSelection(false);
  } else if (a.find("+Acc") != std::string::npos) {
    sf::Apply(a, status);
  } else {
    sf::hs::NotImplemented("SFSELE", a);
  }
}

// Works on the results file, not on the tables: MEM.CON gives the internal element number, its
// GELMNT1 record the type and node numbers, and GCOORD the coordinates. After an error FOUND may
// hold part of the answer; the caller must look at STATUS first, as Apply does.
void SFSVOL(const float* b, std::vector<int>& found, int& status) {
  const sf::Fld con = sf::F("MEM.CON");
  sf::FileRecord e, c;
  for (int rec : sf::AllElements()) {
    const std::vector<int> refs = sf::Ints(con, rec, 3);
    const int internal = refs.empty() ? 0 : refs[0];
    int st = e.Read("GELMNT1", {internal});
    int nnod = 0, es = 0;
    // A record longer than the buffer counts as read; any other status but 0 is an error.
    if (st == 0 || st == kif::kLongerThanBuffer) ELTNND(e.i(4), nnod, es);
    if ((st != 0 && st != kif::kLongerThanBuffer) || es != 0) {
      MSGPUT("Error in SFSVOL");
      MSGPUT("Element $$$$$$$$");
      MSGINT(internal);
      MSGUSE(1);
      status = 1;
      return;
    }
    // An element type without nodes must not pass as lying inside.
    bool inside = nnod > 0;
    for (int k = 0; k < nnod && inside; ++k) {
      st = c.Read("GCOORD", {e.i(6 + k)});
      if (st != 0 && st != kif::kLongerThanBuffer) {
        MSGPUT("Error in SFSVOL");
        MSGPUT("Element $$$$$$$$");
        // The element's own number, the one SFMTYP turns into a name. The message above has to use
        // the internal number, because there the element record may not have been read.
        MSGINT(e.i(2));
        MSGUSE(1);
        status = 1;
        return;
      }
      const float x = c.w(3), y = c.w(4), z = c.w(5);
      // The faces of the box belong to it: with LX 0 and HX 10 a node at x = 10 is inside. The
      // first node outside ends the loop.
      inside = b[0] <= x && x <= b[1] && b[2] <= y && y <= b[3] && b[4] <= z && z <= b[5];
    }
    if (inside) found.push_back(rec);
  }
}

// Walks the node selection as FSJBEG, then FSJNXT until it gives -1, then FSJEND. A negative
// answer from FSJBEG returns before the walk has started, so FSJEND is not called.
void FSMJNT(std::vector<int>& found, int& status) {
  int st = 0;
  const std::string name = sf::hs::BufferRight("JntCon", 8, st);
  if (st < 0) {
    sf::hs::GlimroError("FSMJNT", "STATUS", st);
    status = 1;
    return;
  }
  int begin = 0;
  FSJBEG(name, begin);
  if (begin < 0) {
    status = 1;
    return;
  }
  const sf::Fld jntmem = sf::F("JNT.MEM"), key = sf::F("MEM.KEY");
  int nodes = 0;
  for (int node = -1;;) {
    FSJNXT(node);
    if (node == -1) break;
    ++nodes;
    // An element is added once for each selected node that lists it: one listed at 4 of them
    // appears 4 times in FOUND, and callers must accept the repeats.
    for (int m : sf::Ints(jntmem, node, 5000))
      if (m > 0 && sf::Selectable(key, m)) found.push_back(m);
  }
  FSJEND();
  // No node at all is a refusal, while nodes without selectable elements give status 0 and an
  // empty result.
  if (nodes == 0) status = 1;
}

void SFMTYP(std::string_view criterion, std::vector<int>& found, int& status) {
  const std::string c(FTrim(criterion));
  int st = 0;
  // Thickness is read as a number and the other criteria as text, but both leave their status in
  // ST, so the two checks below serve all four.
  const std::string value = c == "Thc" ? std::string() : sf::hs::BufferText(c, 8, st);
  float thickness = 0;
  if (c == "Thc") XSGREA("Thc", thickness, st);
  if (st == 1) {
    const char* what = c == "Mat"   ? "Material Name is not specified."
                       : c == "Typ" ? "Element Type is not specified."
                       : c == "Thc" ? "Element thickness is not specified."
                                    : "SN curve is not specified.";
    sf::Say(1, {what});
    status = 1;
    return;
  }
  if (st < 0) {
    sf::hs::GlimroError("SFMTYP", "ISTAT", st);
    status = 1;
    return;
  }
  const std::vector<int> types = sf::hs::TreatedTypes();
  const sf::Fld typ = sf::F("MEM.TYP");
  if (c == "Mat" || c == "Snc") {
    // Materials are named by right-adjusted numbers, S-N curves left-adjusted.
    const auto form = [&c](std::string_view n) { return c == "Mat" ? sf::Right(n, 8) : sf::Pad(sf::Left(n), 8); };
    const std::string name = form(value);
    int dir = 0, rec = -1, found_status = 0;
    SFCADR(c == "Mat" ? "MAT" : "SNC", name, dir, rec, found_status);
    if (found_status != 0) {
      sf::SayNamed(1, c == "Mat" ? "Material" : "SN curve", name, "does not exist.");
      // Status -2 ends the search. After any other failure the message stands but the search goes
      // on, since elements are compared by the name they carry and not by the record REC.
      if (found_status == -2) {
        status = 1;
        return;
      }
    }
    const sf::Fld mat = sf::F("MEM.MAT"), fck = sf::F("MEM.FCK"), possnc = sf::F("POS.SNC"), memsnc = sf::F("MEM.SNC");
    for (int m : sf::AllElements()) {
      std::vector<std::string> names;
      if (c == "Mat") {
        names = sf::Texts(mat, m, 8, 5);
      } else if (fck.ok) {
        const int pos = sf::Int(fck, m);
        if (pos > 0) names = sf::Texts(possnc, pos, 8, 10);
      } else if (memsnc.ok) {
        names = sf::Texts(memsnc, m, 8, 10);
      }
      // Stored names go through the same adjustment as the wanted one, so a difference in
      // adjustment does not matter. One match among an element's names is enough.
      if (std::any_of(names.begin(), names.end(), [&](const std::string& n) { return FEqual(form(n), name); }))
        found.push_back(m);
    }
    return;
  }
  if (c == "Typ") {
    const std::string t(FTrimBoth(value));
    int type = 0;
    for (const auto& [label, number] : sf::kTypeNames)
      if (t == label) type = number;
    if (type == 0) {
      sf::SayNamed(1, "Element type", t, "is not a Vergol element.");
      status = 1;
      return;
    }
    // A known type outside the treated ones is no error: nothing is found and the status stays 0.
    if (!sf::hs::Treated(types, type)) return;
    for (int m : sf::AllElements())
      if (sf::Int(typ, m) == type) found.push_back(m);
    return;
  }
  // Thickness: the shell elements of the results file with exactly that
  // thickness.
  int n = 0, maxref[3] = {}, nref = 0;
  GNRC73("GELMNT1", n, maxref, nref, st);
  if (st != 0) return;
  const sf::Fld nam = sf::F("MEM.NAM"), key = sf::F("MEM.KEY");
  sf::FileRecord e, r, g;
  for (int i = 1; i <= n; ++i) {
    if (e.Read("GELMNT1", {i}) != 0) break;
    const int type = e.i(4);
    int eclass = 0, es = 0;
    ELTCLS(type, eclass, es);
    if (es != 0 || eclass != 2 || !sf::hs::Treated(types, type)) continue;
    // The thickness is two steps away: the element's entry 3 leads to its GELREF1 record, whose
    // entry 10 leads to the GELTH record. An element whose chain breaks is passed over.
    st = r.Read("GELREF1", {e.i(3)});
    if (st != 0 && st != kif::kLongerThanBuffer) continue;
    st = g.Read("GELTH", {r.i(10)});
    if (st != 0 && st != kif::kLongerThanBuffer) continue;
    // Exact comparison without tolerance: asking for 20 does not find an element of 20.01.
    if (g.w(3) != thickness) continue;
    // The results file knows elements by number, so the record is found by the name made from it.
    // Elements missing from the table or with a negative key are left out.
    const int m = sf::FindText(nam, sf::NumberName(e.i(2)));
    if (m != -1 && sf::Selectable(key, m)) found.push_back(m);
  }
}
