// DISPLAY STRESS-TRANSFER-FUNCTION: the dialog's reactions and its accept,
// which computes every chosen combination of point, component and wave
// direction and writes it as a curve series of a CurvePlot VTF file (or
// gathers the curves for the program's own graph display).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/reports_common.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// One accept may form this many functions and no more: 10000 passes, 10001 is refused. The refusal
// in Accept spells the number out in its text, so the two change together.
constexpr int kMaxFunctions = 10000;
constexpr const char* kHead = "Display Stress Transfer Functions:";
// Indexed by the position kind 0 to 4, in the order of the names in PositionIndex; a change of
// order in one list needs the same in the other.
constexpr const char* kCodes[5] = {"STRS-PNT", "SURF-PNT", "CORN-PNT", "MID-PLAN", "MEMBRANE"};

// What the dialog remembers between its actions. Each action is a separate call of SFDIST, so
// anything a later one needs has to be kept here or in StressDisplay().
struct Transfer {
  // Set by ElementOk when an element passes, and left alone when one fails, so the last good
  // element stays current. External 0 means that none has passed yet.
  int external = 0, internal = 0;  // the current display element
  int position = 0;
  bool file_new = true;  // the last accepted file status was "New"
  std::string alternative = "Plivor";
  // Handed to SFVTFT by reference, which raises it. Accept starts it at 0 for a new file and takes
  // it from the file's contents otherwise.
  int counter = 0;  // the last 2-D plot series block
  // Cleared when both first-drawing calls have succeeded, so a failed attempt is made again at the
  // next accept.
  bool first_drawing = true;
  // The curves gathered for the own graph display: labels and values.
  std::vector<std::vector<std::string>> labels;
  // Runs parallel to the labels: entry i of both belongs to the same function. Both are emptied
  // together at the start of an accept for the own display.
  std::vector<std::vector<float>> curves;
};
Transfer& T() {
  static Transfer t;
  return t;
}

bool Has(std::string_view a, std::string_view part) { return a.find(part) != std::string_view::npos; }

void Say(int sev, std::initializer_list<std::string_view> parts) { rep::SayJoined(sev, parts); }

// XSPTVC is given a bare pointer and the width 18, so the name is padded to that width first;
// "VtfShell" has only 8 characters.
void AppState(std::string_view key, std::string_view name) {
  const std::string block = FPadded(name, 18);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), 18, 1, stored, st);
}

void Undefine(std::initializer_list<std::string_view> keys) {
  int st = 0;
  for (std::string_view k : keys) XSUNDF(k, st);
}

// An unknown text gives 0 as well, the same as "Result point", so only KNOWN tells them apart.
// Select refuses an unknown text; the two dialog reactions go on with position 0.
int PositionIndex(const std::string& alt, bool& known) {
  static const char* const kNames[5] = {"Result point", "Surface", "Corner", "Middle plane", "Membrane"};
  for (int i = 0; i < 5; ++i)
    if (FEqual(alt, kNames[i])) {
      known = true;
      return i;
    }
  // The plural is a second accepted spelling of kind 0.
  known = FEqual(alt, "Result points");
  return 0;
}

// The element check's failure: reported here for the statuses it leaves
// unreported; true on success.
bool ElementOk(int element, int& type, int& dim, int& npoints, int& status) {
  Transfer& t = T();
  int ext = 0, iel = 0, eclass = 0, nodes = 0, st = 0;
  SFELCH(element, ext, iel, type, eclass, nodes, dim, npoints, st);
  // The shared state changes on success only. The points stored are the full number of the
  // element; callers that work with the middle plane or membrane halve it afterwards.
  if (st == 0) {
    t.external = ext;
    t.internal = iel;
    StressDisplay().type = type;
    StressDisplay().points = npoints;
    return true;
  }
  // The caller's status becomes 1 whatever the cause. A negative code has been reported by SFELCH
  // already, so a message here would be a second one.
  status = 1;
  if (st < 0) return false;
  const std::string n = std::to_string(element);
  if (st == 7200) Say(2, {kHead, "Element", n, "is not a Vergol element."});
  if (st == 7210) Say(2, {kHead, "Element", n, "is not found in current model."});
  if (st != 7200 && st != 7210) Say(2, {kHead, "Error reading element data in subroutine", "SFDIST."});
  return false;
}

// Position kinds 3 and 4 exist for shells (dimension 2) only. For another element the dialog is
// moved back to "Result point" and the remembered position with it, so that the two agree.
void Shell(int dim) {
  AppState(dim == 2 ? "SetAppState" : "ClrAppState", "VtfShell");
  if (dim == 2) return;
  Transfer& t = T();
  if (t.position == 3 || t.position == 4) {
    int st = 0;
    XSPALT("StrPos", "Result point", st);
    t.position = 0;
    SFSPNT(st);
  }
}

// Update step 6: the element check of the element typed.
void CheckTyped(int element) {
  // The check's status stays local: an element that fails while it is being typed is reported, but
  // does not fail the update. DIM starts at 0, which Shell treats as no shell.
  int type = 0, dim = 0, npoints = 0, st = 0;
  ElementOk(element, type, dim, npoints, st);
  Shell(dim);
}

std::vector<std::string> Texts(std::string_view key, int width, int room, int& st) {
  return out::DialogTexts(key, width, room, st);
}

// The wave directions of KEY, each matched within 0.1 degrees to one of
// environment E; false after the messages.
bool Directions(const WaveEnvironment& e, std::string_view key, std::vector<float>& dirs) {
  int n = 0, len = 0, st = 0;
  XSGNVL(key, n, len, st);
  // The length asked for first sizes the buffer. At least one place is kept so that the read below
  // has a valid address even for an empty list.
  std::vector<float> v(static_cast<size_t>(std::max(n, 1)));
  XSGRVC(key, v.data(), static_cast<int>(v.size()), n, st);
  if (st != 0 || n <= 0) {
    Say(2, {kHead, "No wave direction selected"});
    XSNTRY(1);
    return false;
  }
  // The loop goes on after an undefined direction, so one accept reports them all instead of the
  // first alone.
  bool ok = true;
  for (int i = 0; i < n; ++i) {
    const float d = v[static_cast<size_t>(i)];
    // A direction found stands for the stored one it matches.
    int found = -1;
    // The first stored direction within the tolerance wins. The stored angles are radians: with
    // 1.5707964 stored, 90.05 typed matches and is handed on as about 90.0, while 90.2 is
    // reported. A direction typed twice is kept twice and gives two curves.
    for (int k = 0; k < e.NDIR && found < 0; ++k)
      if (std::fabs(d - 57.2957764 * e.dir_angle[static_cast<size_t>(k)]) < 0.1) found = k;
    if (found >= 0) {
      dirs.push_back(static_cast<float>(57.2957764 * e.dir_angle[static_cast<size_t>(found)]));
      continue;
    }
    ok = false;
    MSGPUT(kHead);
    MSGATX(1, "Wave direction");
    MSGATX(1, FTrim(out::PrettyLeft(d, 6, 20)));
    MSGATX(1, "is undefined.");
    MSGPUT("Defined directions:");
    for (int k = 0; k < e.NDIR; ++k)
      MSGATX(1, FTrim(out::PrettyLeft(static_cast<float>(57.2957764 * e.dir_angle[static_cast<size_t>(k)]), 6, 20)));
    MSGUSE(2);
  }
  return ok;
}

// The components of KEY accepted by the current component list.
bool Components(std::string_view key, std::vector<std::string>& comps) {
  int st = 0;
  const std::vector<std::string> given = Texts(key, 8, 24, st);
  if (given.empty()) {
    Say(2, {kHead, "No stress component selected"});
    return false;
  }
  // The names that hold now are asked for at each check, not remembered, so the selection is
  // judged against the current list.
  std::vector<std::string> list;
  int shortfall = 0;
  SFFTXT("Str", 8, 24, list, shortfall);
  bool ok = true;
  for (const std::string& g : given) {
    const int k = ComponentIndex(g);
    bool known = false;
    // Both sides are compared as short names, so a long name typed matches a short one in the
    // list. ComponentIndex gives 0 for an unknown name; the test k > 0 keeps that from being
    // looked up or matched.
    for (const std::string& l : list) known = known || (k > 0 && FEqual(l, ComponentShortName(k)));
    if (known) {
      // The spelling given is kept; TransferFunction writes the short name back into its own copy
      // later.
      comps.push_back(g);
    } else {
      Say(2, {kHead, "Stress component", g, "is unknown"});
      ok = false;
    }
  }
  return ok;
}

// The element points of KEY within 1 to N (WARN: dropped ones reported).
bool Points(std::string_view key, int n, bool warn, int element, std::vector<int>& points) {
  // At most ten points are read from the dialog field.
  int v[10] = {}, count = 0, st = 0;
  XSGIVC(key, v, 10, count, st);
  if (st != 0 || count <= 0) {
    Say(2, {kHead, "No element stress point selected"});
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (v[i] >= 1 && v[i] <= n) {
      points.push_back(v[i]);
    } else if (warn) {
      Say(1, {kHead, "Stress point", std::to_string(v[i]), "is not relevant for element", std::to_string(element),
              "and is disregarded"});
    }
  }
  // True even when every point was dropped. The empty list then makes the product in Accept 0, and
  // that is where the action ends.
  return true;
}

// One selected hotspot, with what TransferFunction needs of it. The three elements are indexed by
// point number less one: point 2, the t/2 point, has its element in elements[1].
struct Hotspot {
  std::string name;
  int record = 0;
  int elements[3] = {};  // of the hotspot point, the t/2 and the 3t/2 point
};

// The selected hotspots of the table HOT; false when one is missing.
bool FindHotspots(const std::vector<std::string>& names, bool accept, std::vector<Hotspot>& found) {
  // The guard lives until the return, so each HOT field below is looked up and read under it.
  DataSetGuard guard(2);
  const Fld nme = F("HOT.NME");
  bool ok = true;
  for (const std::string& n : names) {
    // The record's text is read 12 wide and compared exactly, so the name is brought to the same
    // width; upper and lower case differ.
    const std::string want = FPadded(n, 12);
    // -1 stands for not found and ends the search at the first match, so the first of two equal
    // names is taken. Without the name field the loop does not run and each name is reported
    // missing.
    int rec = -1;
    for (int r = nme.ok ? Next(nme, -1) : -1; r > 0 && rec < 0; r = Next(nme, r))
      if (Text(nme, r, 12) == want) rec = r;
    if (rec < 0) {
      Say(2, {kHead, "Input hotspot", n, accept ? "is not found" : "is not found."});
      ok = false;
      continue;
    }
    Hotspot h;
    h.name = n;
    h.record = rec;
    const char* const fields[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
    for (int k = 0; k < 3; ++k) {
      int st = 0;
      const int v = WFCTOI(FTrimBoth(Text(F(fields[k]), rec, 12)), st);
      // A field that is not a number gives element 0, and the hotspot is still kept.
      h.elements[k] = st == 0 ? v : 0;
    }
    found.push_back(h);
  }
  return ok;
}

// A missing name field counts as an empty table, so callers need no test of their own.
int HotspotCount() {
  DataSetGuard guard(2);
  const Fld nme = F("HOT.NME");
  return nme.ok ? Count(nme) : 0;
}

// Reactions to the accept of a part dialog: origin and system go into the shared display state and
// the element is checked. Nothing is computed; the final accept reads the dialog again in Select.
void InDialog(const std::string& a, int& status) {
  Transfer& t = T();
  DisplayState& d = StressDisplay();
  int st = 0;
  if (a == "Dis+Str+Kin+Acc" || a == "Dis+Str+Kin+Nam+Acc") {
    d.source = 0;
    d.system = 0;
    int element = 0;
    XSGINT("KinEle", element, st);
    if (st != 0) {
      // An element field that cannot be read is cleared, and the read's own status goes back to
      // the caller.
      Undefine({"KinEle"});
      status = st;
      return;
    }
    int type = 0, dim = 0, npoints = 0;
    ElementOk(element, type, dim, npoints, status);
  } else if (a == "Dis+Str+Ele+Ref+Acc" || a == "Dis+Str+Ele+Acc" || a == "Dis+Str+Ele+Nam+Acc") {
    d.source = 1;
    // Any text but "Global" counts as local here, where Select refuses an unknown one.
    d.system = out::DialogAlt("StrRef", st) == "Global" ? 1 : 0;
    bool known = false;
    t.position = PositionIndex(out::DialogAlt("StrPos", st), known);
    int element = 0;
    XSGINT("DisEle", element, st);
    if (st != 0) {
      Undefine({"DisEle"});
      status = st;
      return;
    }
    int type = 0, dim = 0, npoints = 0;
    if (!ElementOk(element, type, dim, npoints, status)) return;
    if (dim != 2 && (t.position == 3 || t.position == 4)) t.position = 0;
    // These two kinds have one point for each pair of element points: 8 become 4. It must follow
    // ElementOk, which has just stored the full number.
    if (t.position == 3 || t.position == 4) d.points = npoints / 2;
    AppState(dim == 2 ? "SetAppState" : "ClrAppState", "VtfShell");
  } else if (a == "Dis+Str+Hot+Acc") {
    d.source = 2;
    d.system = 1;
    int count = 0;
    SFELST("Hot", count, st);
    if (count == 0) {
      Say(2, {kHead, "Hotspot name list is empty"});
      status = 1;
      return;
    }
    const std::vector<std::string> names = Texts("HotLst", 12, 200, st);
    if (names.empty()) {
      Say(2, {kHead, "No Hotspot point selected"});
      XSNTRY(1);
      return;
    }
    if (HotspotCount() == 0) {
      Say(1, {"Display Stress Transfer Functions of", "hotspots: Hotspots name list is empty"});
      status = 1;
      return;
    }
    std::vector<Hotspot> found;
    // The records found are dropped: this is a check of the names only, and Select looks them up
    // again.
    if (!FindHotspots(names, false, found)) status = 1;
  }
}

// Each update first shows the file name and status of the last accept, then handles its own step.
void Update(const std::string& a, int& status) {
  Transfer& t = T();
  DisplayState& d = StressDisplay();
  int st = 0;
  FField name(72);
  DAGETC("VTF FIL NAME STRESS TRANSFER", name.text());
  XSPTXT("VtfNam", FTrim(name.view()), st);
  XSPALT("DisStfVtfFil", t.file_new ? "New" : "Old", st);
  if (a == "Dis+Str+Upd") {
    static const char* const kOrigins[3] = {"KIN File", "Element", "Hotspot"};
    // The source is shared state set elsewhere too, so it is held within 0 to 2 before it indexes
    // the names.
    XSPALT("SelEleHot", kOrigins[std::clamp(d.source, 0, 2)], st);
    // The results-file and element parts of the dialog share one current element, so both fields
    // get it; 0 is not shown.
    if (t.external > 0) {
      XSPINT("KinEle", t.external, st);
      XSPINT("DisEle", t.external, st);
    }
  } else if (a == "Dis+Str+Hot+Upd") {
    d.source = 2;
    d.system = 1;
  } else if (a == "Dis+Str+Ele+Update+Upd") {
    bool known = false;
    t.position = PositionIndex(out::DialogAlt("StrPos", st), known);
    int element = 0;
    XSGINT("DisEle", element, st);
    if (st != 0) {
      // Points and components depend on the element, so they are cleared with it, for both the
      // local and the global system.
      Undefine({"DisEle", "LocStrPnt", "LocStrCmp", "GloStrPnt", "GloStrCmp"});
      status = st;
      return;
    }
    CheckTyped(element);
  } else if (a == "Dis+Str+Kin+Update+Upd") {
    int element = 0;
    XSGINT("KinEle", element, st);
    if (st != 0) {
      Undefine({"KinEle", "KinStrPnt", "KinStrCmp"});
      status = st;
      return;
    }
    CheckTyped(element);
  }
}

// The selection of one accept.
struct Selection {
  // For hotspots the element and position stay 0: each hotspot brings its own three elements.
  int origin = 0, frame = 0, position = 0, element = 0;
  std::vector<int> points;
  std::vector<std::string> components;
  std::vector<float> directions;
  std::vector<Hotspot> hotspots;
  // Indexed by point number less one, as are the elements of a Hotspot.
  bool hot_points[3] = {false, false, false};  // hotspot, t/2, 3t/2
};

// Reads and checks the selection; false when the action ends (STATUS set).
bool Select(const Run& run, Selection& s, int& status) {
  Transfer& t = T();
  DisplayState& d = StressDisplay();
  int st = 0;
  const std::string origin = out::DialogAlt("SelEleHot", st);
  // A text that is none of the three gives -1, which is refused before anything of the display
  // state changes.
  s.origin = origin == "KIN File" ? 0 : origin == "Element" ? 1 : origin == "Hotspot" ? 2 : -1;
  if (s.origin < 0) {
    Say(2, {kHead, "Input option", origin, "is unknown."});
    return false;
  }
  bool ok = true;
  if (s.origin == 0) {
    d.source = 0;
    d.system = 0;
    // The element is not read from the dialog again here; it and the number of points are those of
    // the last element check.
    s.element = t.external;
    // The call stands left of "&& ok" so that it runs even after an earlier failure. All
    // complaints about a selection thus come in one accept; turned round, the first would hide the
    // rest.
    ok = Points("KinStrPnt", d.points, true, s.element, s.points) && ok;
    ok = Components("KinStrCmp", s.components) && ok;
    ok = Directions(run.env, "KinWavDir", s.directions) && ok;
  } else if (s.origin == 1) {
    d.source = 1;
    const std::string ref = out::DialogAlt("StrRef", st);
    s.frame = ref == "Local" ? 0 : ref == "Global" ? 1 : -1;
    if (s.frame < 0) {
      Say(2, {kHead, "Input option", ref, "is unknown"});
      ok = false;
      s.frame = 0;
    }
    d.system = s.frame;
    bool known = false;
    const std::string pos = out::DialogAlt("StrPos", st);
    s.position = PositionIndex(pos, known);
    if (!known) {
      Say(2, {kHead, "Input option", pos, "is unknown"});
      ok = false;
    }
    // The two systems have separate dialog fields: "Loc" gives LocStrPnt, LocStrCmp and LocWavDir,
    // "Glo" the same with its prefix.
    const std::string side = s.frame == 0 ? "Loc" : "Glo";
    std::vector<int> typed;
    // Read now but judged below, since the valid range is known only after the element check.
    int v[10] = {}, count = 0;
    XSGIVC(side + "StrPnt", v, 10, count, st);
    if (st != 0 || count <= 0) {
      Say(2, {kHead, "No element stress point selected"});
      ok = false;
    }
    XSGINT("DisEle", s.element, st);
    if (st != 0) {
      Undefine({"DisEle"});
      status = st;
      return false;
    }
    int type = 0, dim = 0, npoints = 0;
    if (!ElementOk(s.element, type, dim, npoints, status)) return false;
    if (dim != 2 && (s.position == 3 || s.position == 4)) {
      Say(1, {kHead, "'Middle plane' and 'Membrane'", "options applicable only for shell",
              "elements. 'Stress point' option", "applied."});
      // Must come before the halving below: an element that is no shell, with 8 points, falls back
      // to kind 0 and keeps all 8.
      s.position = 0;
    }
    // With 8 points a typed 4 is kept for the middle plane and a typed 5 is dropped. Points
    // outside the range are dropped here without the warning that Points gives.
    if (s.position == 3 || s.position == 4) npoints /= 2;
    for (int i = 0; i < count; ++i)
      if (v[i] >= 1 && v[i] <= npoints) s.points.push_back(v[i]);
    ok = Components(side + "StrCmp", s.components) && ok;
    ok = Directions(run.env, side + "WavDir", s.directions) && ok;
  } else {
    d.source = 2;
    d.system = 1;
    s.frame = 1;
    int count = 0;
    SFELST("Hot", count, st);
    if (count == 0) {
      status = 1;
      return false;
    }
    const std::vector<std::string> pts = Texts("HotStrPnt", 8, 3, st);
    if (pts.empty()) Say(2, {kHead, "No hotspot stress point selected"});
    // An unknown point name is reported and skipped, without failing the selection. If none
    // remains, the product in Accept is 0.
    for (const std::string& p : pts) {
      if (p == "Hotspot") {
        s.hot_points[0] = true;
      } else if (p == "1t/2") {
        s.hot_points[1] = true;
      } else if (p == "3t/2") {
        s.hot_points[2] = true;
      } else {
        Say(2, {kHead, "Hotspot stress point", p, "is unknown"});
      }
    }
    const std::vector<std::string> names = Texts("HotLst", 12, 200, st);
    if (names.empty()) {
      Say(2, {kHead, "No Hotspot point selected"});
      return false;
    }
    if (HotspotCount() == 0) {
      Say(1, {"Display Stress Transfer Functions", "of hotspots: No hotspots exist"});
      status = 1;
      return false;
    }
    ok = FindHotspots(names, true, s.hotspots) && ok;
    ok = Components("HotStrCmp", s.components) && ok;
    ok = Directions(run.env, "HotWavDir", s.directions) && ok;
  }
  if (!ok) {
    status = 1;
    return false;
  }
  // Remembered only when the whole selection holds, so a refused accept leaves the position as it
  // was.
  t.position = s.position;
  return true;
}

// One function handed on: to the VTF file or to the curve table.
struct Output {
  bool vtf = true;
  // SFVTFT turns this to "OLD" once a block is open, so one Output has to serve all functions of
  // an accept.
  FField file_status{20};
  std::vector<float> x;
};

// N is taken from the values; the x values have the same length because Accept sizes one from the
// other.
void HandOn(Output& o, const Selection& s, int element, const std::string& hotname, int point,
            const std::string& component, float direction, const std::vector<float>& values) {
  Transfer& t = T();
  const int n = static_cast<int>(values.size());
  if (o.vtf) {
    int st = 0;
    const std::string code = s.origin == 2 ? "HOTSPOTS" : s.origin == 1 ? kCodes[s.position] : "STRS-PNT";
    SFVTFT(o.file_status, kVtfUnit, t.counter, s.origin, element, hotname, s.frame, code, point, component, direction,
           "Frequency", n, o.x.data(), values.data(), st);
    return;
  }
  t.labels.push_back({FPadded(component, 20), FPadded("El " + std::to_string(element), 20),
                      FPadded("Pnt" + std::to_string(point), 20),
                      FPadded("WDir " + std::string(FTrim(out::PrettyLeft(direction, 6, 20))), 20)});
  t.curves.push_back(values);
}

// The selection is checked and counted before the file is opened, so a refused one leaves the file
// untouched. Then each function is formed into one reused buffer and handed on at once, and the
// file is closed or the graph display made ready.
void Accept(const Run& run, int& status) {
  Transfer& t = T();
  Selection s;
  if (!Select(run, s, status)) return;
  // For hotspots a chosen point counts once for each hotspot. Two points of 3 hotspots with 4
  // components and 2 directions make 2 x 3 x 4 x 2 = 48 functions.
  const size_t per_point =
      s.origin == 2 ? static_cast<size_t>(std::count(s.hot_points, s.hot_points + 3, true)) * s.hotspots.size()
                    : s.points.size();
  const size_t count = per_point * s.components.size() * s.directions.size();
  static const char* const kTitles[3] = {
      "Display KIN File Stress Transfer:", "Display Element Stress Transfer:", "Display Hotspot Stress Transfer:"};
  MSGPUT(" ");
  MSGUSE(0);
  if (count > kMaxFunctions) {
    Say(2, {kTitles[s.origin], "Function:", std::to_string(count), "transfer functions selected.",
            "The number cannot exceed 10000."});
    return;
  }
  if (count == 0) {
    Say(2, {kTitles[s.origin], "Function:", "No transfer functions selected."});
    return;
  }
  Say(0, {kTitles[s.origin], "Function:", std::to_string(count), "transfer functions selected"});
  const WaveEnvironment& e = run.env;
  Output o;
  // Never more than the frequencies stored, even if NOMG is larger. The buffer for the values gets
  // the same length.
  o.x.assign(e.omega.begin(), e.omega.begin() + std::min<size_t>(e.omega.size(), static_cast<size_t>(e.NOMG)));
  std::vector<float> values(o.x.size());
  int st = 0;
  const std::string alt = out::DialogAlt("DisId", st);
  // An unreadable or other text keeps the last choice, which is "Plivor" at program start.
  if (st == 0 && (alt == "Plivor" || alt == "Vergol")) t.alternative = alt;
  o.vtf = t.alternative != "Vergol";
  const std::string code = s.origin == 2 ? "HOTSPOTS" : s.origin == 1 ? kCodes[s.position] : "STRS-PNT";
  DACHTC("FATIGUE CHECK POINTS", code);
  if (o.vtf) {
    FField name(72);
    XSGTXT("VtfNam", name, st);
    const std::string n(FTrimBoth(name.view()));
    if (st != 0 || n.empty()) {
      Say(2, {kHead, "Error reading name of Vtf file."});
      status = 1;
      return;
    }
    if (!out::FileNameOk(n, 72, "The VTF file name")) {
      status = 1;
      return;
    }
    // The curves go to a file of their own: the next run's VTF file stays
    // the one its definition named.
    DACHTC("VTF FIL NAME STRESS TRANSFER", n);
    // Kept for the next update even if the opening below fails.
    t.file_new = out::DialogAlt("DisStfVtfFil", st) == "New";
    o.file_status.text().assign(t.file_new ? "NEW" : "OLD");
    int ierr = 0;
    OpenVtfFile(run, o.file_status, "CurvePlot", code, ierr, n);
    // Failure shows in the status text or in the unit not being open; IERR is not looked at.
    if (FEqual(o.file_status.view(), "UNKNOWN") || !rt::InquireUnit(kVtfUnit).open) {
      status = 1;
      return;
    }
    // Asked after the opening, as it depends on how the file was opened: numbering starts afresh
    // in a new file, and goes on from the last block found in an existing one.
    if (FEqual(o.file_status.view(), "NEW"))
      t.counter = 0;
    else
      ContinueSeriesNumbering(rt::InquireUnit(kVtfUnit).file, t.counter);
  } else {
    t.labels.clear();
    t.curves.clear();
  }
  for (const std::string& comp : s.components)
    for (float dir : s.directions) {
      if (s.origin != 2) {
        for (int p : s.points) {
          // A fresh copy for each call, because the short name is written back into it; the copy,
          // not the typed name, labels the curve.
          FField c(8, comp);
          TransferFunction(run, s.origin, s.frame, s.position, s.element, 0, p, c, dir, values.data(), st);
          // A function that could not be formed (its report given) is not
          // written or drawn.
          if (st != 0) {
            // The action ends with status 1, but the remaining functions are still formed and
            // handed on.
            status = 1;
            continue;
          }
          HandOn(o, s, s.element, "", p, std::string(FTrim(c.view())), dir, values);
        }
        continue;
      }
      for (const Hotspot& h : s.hotspots)
        for (int p : {2, 3, 1}) {
          FField c(8, comp);
          // All three points are formed even if only the hotspot's own is chosen, since it needs
          // the two before it. A failure gives up this hotspot alone, for this component and
          // direction.
          TransferFunction(run, 2, 1, 0, h.elements[p - 1], h.record, p, c, dir, values.data(), st);
          if (st != 0) {  // the hotspot's own point is formed from the other two
            status = 1;
            break;
          }
          if (s.hot_points[p - 1])
            HandOn(o, s, h.elements[p - 1], h.name, p, std::string(FTrim(c.view())), dir, values);
        }
    }
  if (o.vtf) {
    out::Raw(kVtfUnit, " ");
    // Asked after the last line and before the close, and the close is tested separately, so a
    // failure of either is reported. The status of each SFVTFT call is not looked at in HandOn.
    const int ws = out::TakeWriteError();
    const int cs = rt::CloseUnit(kVtfUnit);
    if (ws != 0 || cs != 0) {
      Say(2, {kHead, "Error writing the VTF file", std::string(run.par.vtf_file_name.trimmed())});
      status = 1;
    }
    return;
  }
  // The own graph display: made ready, nothing drawn.
  DWKCUR(-1);
  DWKVEC(-1);
  int ds = 0;
  DWIDIS("GRAPH", "VERGOL GRAPH", ds);
  // Each step runs only if those before it succeeded, so the first failure ends the chain and
  // becomes status 1.
  if (ds == 0) DWSPRF(ds);
  if (ds == 0 && t.first_drawing) {
    DWBDRW(ds);
    if (ds == 0) DWBDIS("GRAPH", "VERGOL GRAPH", ds);
    if (ds == 0) t.first_drawing = false;
  }
  if (ds == 0) {
    FField adjust(8, "Adjust");
    DWOGAD("PUT", adjust);
  }
  if (ds != 0) status = 1;
}

}  // namespace

void ResetStressTransferForTests() {
  T() = Transfer();
  ResetSeriesForTests();
  ResetComputeForTests();
}

}  // namespace sf

void SFDIST(FText action, int& status) {
  using namespace sf;
  const std::string a(FTrim(action.view()));
  if (!ModelOpen(status)) {
    status = 1;
    return;
  }
  // Without directions or frequencies the environment is asked for first, before the run is taken,
  // so that Select and Accept work with what it gives.
  if (WaveEnv().NDIR == 0 || WaveEnv().NOMG == 0) {
    int st = 0;
    SFGENV("NON", 0, st);
  }
  // The curves' VTF file is the display's own: what it opens and counts
  // stays in a copy of the run parameters, the next run's VTF options as
  // defined.
  const Run program = CurrentRun();
  RunParameters own = program.par;
  const Run run{own, program.env, program.wave, program.work};
  // The order of the tests matters: "+Sel+Acc" contains "+Acc" too, so the final accept has to be
  // tested before the accepts of the part dialogs. An action with none of these endings does
  // nothing further.
  if (Has(a, "+Upd")) {
    Update(a, status);
  } else if (Has(a, "+Sel+Acc")) {
    Accept(run, status);
  } else if (Has(a, "+Acc")) {
    InDialog(a, status);
  }
}
