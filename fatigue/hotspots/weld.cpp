/*
 * Stores weld normal lines and assigns them to elements or hotspots. SFWLDC either fills the
 * creation dialog from stored lines (Prime), shows a list, or checks the input and stores a row
 * (Create, through ByNodes or ByCoordinates). SFWLDA finds a stored line by name and writes its
 * row number into MEM.WNL or HOT.WNL, where 0 means no line, so a line has to be created before it
 * can be assigned. WeldState keeps dialog defaults between calls, and the run parameter
 * weld_line_switch tells whether the lines are in use. Status 1 marks refused input, and negative
 * values are passed on from failed reads.
 */
#include "fatigue/hotspots/weld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/lookup.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/transform.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "fatigue/hotspots/model_index.h"
#include "frame/helpers.h"
#include "frame/selections.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/format.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Lives as long as the program, so one command can see what an earlier one left;
// ResetWeldLinesForTests puts the starting values back.
struct WeldState {
  bool first_use = true;  // the description is "None" until a line is stored
  std::string description = "None";
  bool first_element_field = true;  // of the assignment dialog
};

WeldState& State() {
  static WeldState s;
  return s;
}

void Blank() { Say(0, {" "}); }

// The line's own logical: the use of weld normal lines in a check.
bool& UseSwitch() { return RunPar().weld_line_switch; }

// The outcome is chosen from STATUS alone, so a caller has to set it before this call; any value
// but 0 is reported as not accepted.
void Closing(int status) {
  if (status == 0) {
    Say(0, {"PROCESSING OF INPUT DATA COMPLETED", "STATUS: INPUT ACCEPTED AND SAVED", " "});
  } else {
    MSGPUT("PROCESSING OF INPUT DATA COMPLETED");
    MSGPUT("STATUS: INPUT NOT ACCEPTED. SEE MESSAGES");
    MSGATX(1, "ABOVE");
    MSGUSE(0);
  }
}

std::string I8(int v) { return Left(rt::EditI(v, 8)); }

void PutReal(std::string_view key, float v) {
  int st = 0;
  XSPREA(key, v, st);
}

// ---- creation ----

void Prime() {
  // Fills the creation dialog from the stored lines, going backwards from the last row. The last
  // line of each kind supplies the fields of its own kind, and the first line met also supplies
  // the name, text and Nodes/Coordinates choice. With W1 by nodes followed by W2 by coordinates,
  // the dialog opens on W2 but still offers the nodes of W1.
  WeldState& s = State();
  PutReal("NodSecAng", 45.0f);
  PutReal("CrdSecAng", 45.0f);
  int st = 0;
  XSPTXT("WnlTxt", s.description, st);
  // With a new database the 45 degree defaults above stay as they are.
  if (RunPar().new_database) return;
  const Fld nme = F("WNL.NME");
  bool nodes = false, coords = false;
  const char* crd_keys[6] = {"Pnt1-X", "Pnt1-Y", "Pnt1-Z", "Pnt2-X", "Pnt2-Y", "Pnt2-Z"};
  for (int rec = Previous(nme, -1); rec != -1 && !(nodes && coords); rec = Previous(nme, rec)) {
    const std::string name = Text(nme, rec, 12), text = Text(F("WNL.TXT"), rec, 132);
    s.description = std::string(FTrim(text));
    const std::vector<int> nod = Ints(F("WNL.NOD"), rec, 4);
    // ByCoordinates stores zero node numbers, which is how the two kinds are told apart. Fewer
    // than two stored numbers also counts as coordinates, so the node branch below can read nod[0]
    // and nod[1].
    const bool coordinate_line = nod.size() < 2 || (nod[0] == 0 && nod[1] == 0);
    const float angle = Real(F("WNL.ANG"), rec);
    if (coordinate_line && !coords) {
      PutReal("CrdSecAng", angle);
      const std::vector<float> crd = Reals(F("WNL.CRD"), rec, 6);
      for (size_t k = 0; k < 6 && k < crd.size(); ++k) PutReal(crd_keys[k], crd[k]);
      int ps = 0;
      XSPALT("Refsys",
             FEqual(Text(F("WNL.REF"), rec, 72), "HiLevSup") ? "Top level superelement" : "Current superelement", ps);
      if (!nodes) {
        XSPTXT("WldNrmlNam", FTrim(name), ps);
        XSPTXT("WnlTxt", s.description, ps);
        XSPALT("NrmlPnts", "Coordinates", ps);
      }
      coords = true;
    } else if (!coordinate_line && !nodes) {
      int ps = 0;
      XSPINT("NodeOne", nod[0], ps);
      XSPINT("NodeTwo", nod[1], ps);
      PutReal("NodSecAng", angle);
      if (!coords) {
        XSPTXT("WldNrmlNam", FTrim(name), ps);
        XSPTXT("WnlTxt", s.description, ps);
        XSPALT("NrmlPnts", "Nodes", ps);
      }
      nodes = true;
    }
  }
}

// The stored data of line REC, as reported when it is made active again.
void Report(int rec) {
  const std::string text(FTrim(Text(F("WNL.TXT"), rec, 132)));
  MSGPUT("Text: " + text.substr(0, std::min<size_t>(67, text.size())));
  // The first 67 characters share a line with "Text: "; a longer text continues on a line of its
  // own.
  if (text.size() > 67) {
    MSGPUT(" ");
    MSGATX(6, text.substr(67));
  }
  MSGUSE(0);
  Say(0, {"Pnt    Node  X-coordinate  Y-coordinate  Z-coordinate CoordRef SectorAngl"});
  const std::vector<int> nod = Ints(F("WNL.NOD"), rec, 4);
  const std::vector<float> crd = Reals(F("WNL.CRD"), rec, 6);
  const std::string ref = Pad(Text(F("WNL.REF"), rec, 72), 8);
  for (int k = 0; k < 2; ++k) {
    // Node 0, or a missing value, is a point given by coordinates and is printed as dashes.
    const int node = static_cast<size_t>(k) < nod.size() ? nod[static_cast<size_t>(k)] : 0;
    std::string line = k == 0 ? " 1" : " 2";
    line += " " + (node == 0 ? std::string("     -- ") : rt::EditI(node, 8));
    for (int c = 0; c < 3; ++c) {
      // The format fills all 13 characters, for example " 1.500000E+00", and leaves no room for a
      // terminating zero, so the string is built below with its length given.
      char buf[13];
      int len = 0;
      const size_t at = static_cast<size_t>(3 * k + c);
      WFRTOC(at < crd.size() ? crd[at] : 0.0f, "Right", "(1PE13.6)", 0, FText(buf), 13, len);
      line += " " + std::string(buf, 13);
    }
    // The reference system and the angle belong to the whole line, so they are printed on the row
    // of the first point and not repeated.
    if (k == 0) {
      char buf[10];
      int len = 0;
      WFRTOC(Real(F("WNL.ANG"), rec), "Left", "Pretty", 7, FText(buf), 10, len);
      line += " " + ref + " " + std::string(buf, 10);
    }
    MSGPUT(line);
    if (k == 1) MSGPUT(" ");
    MSGUSE(0);
  }
}

// The line of the dialog: two points, direction cosines and angle; false
// after a refusal (STATUS 1, reported) or a failed read (STATUS, END when
// no closing lines follow).
struct NewLine {
  // The two node numbers as entered, then the same nodes' internal numbers; all zero for a line
  // given by coordinates.
  std::array<int, 4> nodes{};
  // Point 1 then point 2, with coordinate c of point k (both from 0) at index 3 * k + c.
  std::array<float, 6> crd{};
  std::array<float, 3> cos{};
  float angle = 0;
  std::string ref = "1.LevSup";
};

// Status 1 from the dialog is a missing value, which the user can correct, so END stays false and
// Create prints the closing lines. A negative status is a failed read: END is set and Create
// returns at once.
bool ReadAngle(std::string_view key, NewLine& l, int& status, bool& end) {
  int st = 0;
  XSGREA(key, l.angle, st);
  if (st == 1) {
    Blank();
    hs::Line(1, {"!! Enter value of stress sector", "angle of WN line."});
    status = 1;
    return false;
  }
  if (st < 0) {
    SFRMSG("XSGREA", "Sfwldc", key, st);
    status = st;
    end = true;
    return false;
  }
  return true;
}

// Unit vector from point 1 to point 2: (10, 20, 30) to (9, 20, 30) gives (-1, 0, 0). For a length
// of 0.00001 or less the cosines stay zero, which avoids a division by zero. That can happen with
// nodes, since ByNodes compares their numbers and not their positions.
void Direction(NewLine& l) {
  const float d[3] = {l.crd[3] - l.crd[0], l.crd[4] - l.crd[1], l.crd[5] - l.crd[2]};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  l.cos = {0, 0, 0};
  if (len > 1.0e-5f)
    for (int k = 0; k < 3; ++k) l.cos[static_cast<size_t>(k)] = d[k] / len;
}

// Checks the numbers entered before it looks at the model, then turns them into internal numbers
// and reads the coordinates. L is complete only when this returns true; on false, STATUS and END
// tell Create how to finish.
bool ByNodes(NewLine& l, int& status, bool& end) {
  int one = 0, two = 0, st = 0;
  for (auto [key, v] : {std::pair{"NodeOne", &one}, std::pair{"NodeTwo", &two}}) {
    XSGINT(key, *v, st);
    if (st == 1) {
      Blank();
      hs::Line(1, {"!! Enter values for the node", "numbers."});
      status = 1;
      return false;
    }
    if (st < 0) {
      SFRMSG("XSGINT", "Sfwldc", key, st);
      status = st;
      end = true;
      return false;
    }
  }
  if (one == two) {
    Blank();
    MSGPUT("!! The nodes");
    MSGATX(1, I8(one));
    MSGATX(0, ",");
    MSGATX(1, I8(two));
    MSGATX(1, "are equal.");
    MSGATX(1, "Enter different node numbers.");
    MSGUSE(1);
    status = 1;
    return false;
  }
  const hs::ModelIndex& m = hs::Model();
  if (m.read_status != 0) {
    SFRMSG("GRES73", "Sfwldc", "GNODE", m.read_status);
    status = m.read_status;
    return false;
  }
  // The dialog gives the model's own node numbers, whereas the GCOORD records are read by internal
  // number, so both are looked up here and both are stored with the line.
  const auto a = m.node_internal.find(one), b = m.node_internal.find(two);
  if (a == m.node_internal.end() || b == m.node_internal.end()) {
    Blank();
    if (a == m.node_internal.end() && b == m.node_internal.end()) {
      hs::Line(1, {"!! Nodes", I8(one), "and", I8(two), "are not found in the model.", "Input ignored."});
    } else {
      hs::Line(1,
               {"!! Node", I8(a == m.node_internal.end() ? one : two), "is not found in the model.", "Input ignored."});
    }
    status = 1;
    return false;
  }
  FileRecord c;
  for (int k = 0; k < 2; ++k) {
    st = c.Read("GCOORD", {k == 0 ? a->second : b->second});
    // A record longer than the buffer is accepted, as the coordinates are in words 3 to 5 near its
    // start.
    if (st != 0 && st != kif::kLongerThanBuffer) {
      SFRMSG("GRES73", "Sfwldc", "GCOORD", st);
      status = st;
      return false;
    }
    for (int x = 0; x < 3; ++x) l.crd[static_cast<size_t>(3 * k + x)] = c.w(3 + x);
  }
  l.nodes = {one, two, a->second, b->second};
  l.ref = "1.LevSup";
  Direction(l);
  return ReadAngle("NodSecAng", l, status, end);
}

// Reads six coordinates and, when they are given in the top level system, converts them, so that
// the stored points and cosines refer to the superelement in either case.
bool ByCoordinates(NewLine& l, int& status, bool& end) {
  const char* keys[6] = {"Pnt1-X", "Pnt1-Y", "Pnt1-Z", "Pnt2-X", "Pnt2-Y", "Pnt2-Z"};
  for (int k = 0; k < 6; ++k) {
    int st = 0;
    XSGREA(keys[k], l.crd[static_cast<size_t>(k)], st);
    if (st == 1) {
      Blank();
      hs::Line(1, {"!! Enter coordinate values for", "the points defining the line."});
      status = 1;
      return false;
    }
    if (st < 0) {
      SFRMSG("XSGREA", "Sfwldc", keys[k], st);
      status = st;
      end = true;
      return false;
    }
  }
  // All three differences must be below the tolerance for the points to count as equal; a clear
  // difference along one axis is enough to pass. The test is made on the values as entered, before
  // any conversion.
  if (std::abs(l.crd[0] - l.crd[3]) < 1.0e-5f && std::abs(l.crd[1] - l.crd[4]) < 1.0e-5f &&
      std::abs(l.crd[2] - l.crd[5]) < 1.0e-5f) {
    Blank();
    hs::Line(1, {"!! The points", "defining the line are equal.", "Enter coordinates of two.", "different points."});
    status = 1;
    return false;
  }
  int st = 0;
  if (FTrim(hs::BufferAlt("Refsys", 30, st)) == "Top level superelement") {
    l.ref = "HiLevSup";
    double t[16], ti[16];
    int ts = 0;
    SFCTRN(t, ti, ts);
    for (int k = 0; k < 2; ++k) {
      // The fourth component 1 lets the 4 by 4 matrix add its translation. With x' = -y + 10, y' =
      // x + 20 and z' = z + 30, point (0, 1, 0) becomes (9, 20, 30).
      const double in[4] = {l.crd[static_cast<size_t>(3 * k)], l.crd[static_cast<size_t>(3 * k + 1)],
                            l.crd[static_cast<size_t>(3 * k + 2)], 1.0};
      double out[4];
      SFMMUL(t, in, out, 4, 4, 1);
      for (int x = 0; x < 3; ++x) l.crd[static_cast<size_t>(3 * k + x)] = static_cast<float>(out[x]);
    }
  } else {
    l.ref = "1.LevSup";
  }
  l.nodes = {0, 0, 0, 0};
  // Has to follow the conversion, otherwise the cosines would be in a different system from the
  // stored points.
  Direction(l);
  return ReadAngle("CrdSecAng", l, status, end);
}

// KEEP is set to ACTIVE whatever it was before, so "Only" on an inactive line also makes it active
// again.
void SetAllInactiveBut(Fld nme, int keep) {
  const Fld sta = F("WNL.STA");
  for (int rec = Next(nme, -1); rec != -1; rec = Next(nme, rec))
    SetText(sta, rec, rec == keep ? "ACTIVE" : "INACTIVE", 12);
}

// Works in two parts. A name already stored leads to a change of activity at most, and the other
// dialog values are not read. An unknown name leads to a new line, whose row is taken after the
// whole input has been accepted.
void Create(const std::string& action, int& status) {
  WeldState& s = State();
  int st = 0;
  FField field(12);
  FGTXTR("WldNrmlNam", field, st);
  FWLJUS(field);
  FField upper(12, field.view());
  WFEDIT(upper, "Upper");
  // Both are the upper case, left-justified name, so "w1" and "W1" are the same line. The padded
  // form is for lookup and storage, the trimmed one for messages.
  const std::string name(upper.view()), shown(upper.trimmed());
  if (st < 0) {
    MSGPUT("SFWLDC error from Glimro  STATUS: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    status = 1;
    return;
  }
  if (st == 1 || shown.empty()) {
    Blank();
    Say(1, {"Command CREATE WELD-NORMAL-LINE:", "No name given to the WN line. Enter name."});
    status = 1;
    return Closing(status);
  }
  const Fld nme = F("WNL.NME"), sta = F("WNL.STA");
  MSGPUT("  ");
  MSGPUT("PROCESSING INPUT DATA FOR WN LINE:");
  MSGATX(1, shown);
  // The heading is 34 characters, followed by a blank and the name, so the rule is as long as the
  // heading: 37 dashes for W1.
  MSGPUT(std::string(34 + shown.size() + 1, '-'));
  MSGUSE(0);
  // At most one of the three is true; Exclude goes before Only, and Only before Include.
  const bool exclude = action.find("Exclude") != std::string::npos;
  const bool only = !exclude && action.find("Only") != std::string::npos;
  const bool include = !exclude && !only && action.find("Include") != std::string::npos;
  const int existing = FindText(nme, name);
  if (existing != -1) {
    if (exclude) {
      SetText(sta, existing, "INACTIVE", 12);
      hs::Line(0, {"!! WN line", shown, "is made inactive.", "To delete line use DELETE command."});
      Blank();
    } else if (only) {
      SetAllInactiveBut(nme, existing);
      hs::Line(0, {"!! All WN lines except", shown, "are made inactive.", "To delete lines use DELETE command."});
      Blank();
    } else if (include) {
      if (Text(sta, existing, 12) == Pad("ACTIVE", 12)) {
        hs::Line(0, {"!! WN line", shown, "exists. Change name!"});
        Blank();
        status = 1;
      } else {
        // The stored points, angle and text are kept, and Report lists them because they may
        // differ from what the dialog shows.
        SetText(sta, existing, "ACTIVE", 12);
        hs::Line(0, {"!! WN line", shown, "is made active again with original", "data:"});
        Blank();
        Report(existing);
      }
    }
    return Closing(status);
  }
  if (exclude) {
    Blank();
    MSGPUT("!! No WN line exist. Action");
    MSGATX(1, "\"Exclude\" is ignored.");
    MSGUSE(0);
    status = 1;
    return Closing(status);
  }
  // A plain "+Acc" without a mode creates a line just as Include does. Other actions end here
  // without closing lines.
  if (!include && !only && action.find("+Acc") == std::string::npos) return;

  // A new line. "Only" makes the others inactive once it is stored.
  std::string text = hs::BufferText("WnlTxt", 132, st);
  // Trouble with the text does not refuse the line: a text that is too long is kept truncated, and
  // an undefined one becomes "None".
  if (st == -4 || st == -3) {
    Say(2, {"Text too long. Text is truncated."});
  } else if (st == 1) {
    Say(2, {"Undefined or too long text.", "Text put to 'None'."});
    text = "None";
  }
  const std::string alt(FTrim(hs::BufferAlt("NrmlPnts", 30, st)));
  NewLine l;
  bool end = false;
  // Any choice other than "Coordinates" is read as two nodes.
  const bool ok = alt == "Coordinates" ? ByCoordinates(l, status, end) : ByNodes(l, status, end);
  if (end) return;
  if (!ok) return Closing(status);
  // An angle outside the range is adjusted without a message: 120 is stored as 90 and -5 as 0.
  l.angle = std::clamp(l.angle, 0.0f, 90.0f);
  int rec = -1;
  DSRECN(nme.tab, rec, st);
  if (st != 0 || rec <= 0) {
    Say(2, {"SFWLDC Error from DS"});
    status = 1;
    return Closing(status);
  }
  // From now on SFWLDC no longer resets the description to "None" at the start of a command.
  s.first_use = false;
  s.description = std::string(FTrim(text)).empty() ? "None" : std::string(FTrim(text));
  SetText(nme, rec, name, 12);
  SetText(sta, rec, "ACTIVE", 12);
  SetText(F("WNL.TXT"), rec, s.description, 132);
  SetInts(F("WNL.NOD"), rec, l.nodes);
  SetReals(F("WNL.CRD"), rec, l.crd);
  SetReals(F("WNL.COS"), rec, l.cos);
  SetReal(F("WNL.ANG"), rec, l.angle);
  SetText(F("WNL.REF"), rec, l.ref, 72);
  // Done after the new row has its name, so a refused line leaves the activity of the others
  // unchanged.
  if (only) {
    SetAllInactiveBut(nme, rec);
    hs::Line(0, {"!! All WN lines except", shown, "are made inactive.", "Delete lines by DELETE command."});
    Blank();
  }
  int ps = 0;
  XSPINT("AllWNLine", 1, ps);
  XSPINT("WNLine", 1, ps);
  Closing(status);
}

// ---- assignment ----

void AssignToElements(int line, const std::string& line_name, int& status) {
  // Walks the element set named in the dialog with FSMBEG, FSMNXT and FSMEND. The first element is
  // fetched before anything is changed, so an unknown or empty set leaves the earlier assignment
  // in place.
  int st = 0;
  const std::string field = hs::BufferRight("MemNam", 8, st);
  int begin = 0;
  FSMBEG(field, begin);
  int rec = -1;
  // A negative BEGIN leaves REC at -1, so a set that could not be opened is handled like an empty
  // one.
  if (begin >= 0) FSMNXT(rec);
  if (rec == -1) {
    FSMEND();
    status = 1;
    Blank();
    const std::string t(FTrimBoth(field));
    if (t.empty()) {
      Say(1, {"Element selected does not exists."});
    } else if (frm::IsDefaultSet(t)) {
      Say(1, {"Current element selection is empty."});
    } else {
      hs::Line(1, {"Element", field, "does not exists."});
    }
    return;
  }
  SetText(F("WNL.SET"), line, Left(field), 12);
  const Fld nam = F("MEM.NAM"), wnl = F("MEM.WNL");
  // The new set replaces the old one instead of adding to it: a line on elements 1 and 2 that is
  // assigned to 2 and 3 ends up on 2 and 3. An element holds one line, so a different line it had
  // is overwritten below.
  for (int m = Next(wnl, -1); m != -1; m = Next(wnl, m))
    if (Int(wnl, m) == line) SetInt(wnl, m, 0);
  int count = 0;
  std::string last;
  for (; rec != -1; FSMNXT(rec)) {
    last = Text(nam, rec, 8);
    SetInt(wnl, rec, line);
    UseSwitch() = true;
    ++count;
  }
  FSMEND();
  if (count == 1) {
    hs::Line(0, {"Assigment of", line_name, "to element", Left(last)});
  } else {
    hs::Line(0, {line_name, "line assigned to", I8(count), "elements in element set", Left(field)});
  }
}

void AssignToHotspots(int line, const std::string& line_name, int& status) {
  const Fld nme = F("HOT.NME"), wnl = F("HOT.WNL");
  int n = 0;
  // One pass counts the hotspots and takes this line off those that have it, so the names selected
  // replace the earlier ones.
  for (int h = Next(nme, -1); h != -1; h = Next(nme, h)) {
    ++n;
    if (Int(wnl, h) == line) SetInt(wnl, h, 0);
  }
  if (n == 0) {
    Blank();
    Say(1, {"Assign Weld Normal Lines to hotspots:", "Hotspot table is empty. Input ignored"});
    return;
  }
  // Room for every name selected (the list offers each hotspot once).
  const int room = std::max(n, FiAiNumValues("HotNam"));
  // Name i occupies the 12 characters from position 12 * i, blank padded; the loop below cuts the
  // block the same way.
  std::string block(static_cast<size_t>(12 * room), ' ');
  int count = 0, st = 0;
  XSGTVC("HotNam", block.data(), 12, room, count, st);
  count = std::clamp(count, 0, room);
  if (count == 0 && st >= 0) {
    Blank();
    Say(1, {"Assign Weld Normal Lines to hotspots:", "No hotspots have been selected.", "Input ignored."});
    return;
  }
  // Only a negative status gets this far with no names, as the case above has taken the others. If
  // some names were read, they are processed whatever the status.
  if (st != 0 && count == 0) {
    hs::Line(2, {"Assignment of Weld Normal Line:", "No name selected or erroneous name."});
    status = 1;
    return;
  }
  int assigned = 0;
  std::string last;
  for (int i = 0; i < count; ++i) {
    // Brought to the form in which names are compared, upper case and left-justified in 12
    // characters.
    FField want(12, block.substr(static_cast<size_t>(12 * i), 12));
    WFEDIT(want, "Upper");
    WFEDIT(want, "Left");
    // Names are compared whole: a hotspot name is found only when it is
    // exactly the name given.
    const int h = FindText(nme, want.view());
    if (h == -1) {
      Blank();
      hs::Line(1,
               {"Assign Weld Normal Lines to hotspots:", "Hotspot", want.str(), "does not exists. Input name ignored"});
      continue;
    }
    SetInt(wnl, h, line);
    UseSwitch() = true;
    last = want.str();
    ++assigned;
  }
  if (assigned == 1) {
    hs::Line(0, {"Weld Normal Line", line_name, "assigned to hotspot", last});
  } else if (assigned > 1) {
    hs::Line(0, {"Weld Normal Line", line_name, "assigned to", I8(assigned), "hotspots."});
  }
}

// "Off" clears the switch and leaves the assignments stored. "On" by itself does not set the
// switch; that happens when an element or a hotspot receives the line. Any other choice does
// nothing.
void Assign(int& status) {
  int st = 0;
  const std::string sw(FTrim(hs::BufferAlt("WldnSwt", 25, st)));
  if (sw == "Off") {
    UseSwitch() = false;
    return;
  }
  if (sw != "On") return;
  int n = 0;
  SFELST("Wnl", n, st);
  if (n == 0) {
    hs::Line(2, {"Assign Weld Normal Line:", "Name list is empty"});
    status = 1;
    return;
  }
  std::string name = hs::BufferText("WnlNam", 12, st);
  if (st != 0) {
    hs::Line(2, {"Assignment of Weld Normal Line:", "No name selected or erroneous name."});
    status = 1;
    return;
  }
  FField upper(12, name);
  WFEDIT(upper, "Upper");
  WFEDIT(upper, "Left");
  // This row number, not the name, is what the elements and hotspots store.
  const int line = FindText(F("WNL.NME"), upper.view());
  if (line == -1) {
    Blank();
    hs::Line(1, {"The weld normal line", upper.str(), "does not exits. Input ignored"});
    return;
  }
  const std::string which(FTrim(hs::BufferAlt("EleHotSpc", 25, st)));
  if (which == "Element") {
    AssignToElements(line, upper.str(), status);
  } else if (which == "Hotspot") {
    AssignToHotspots(line, upper.str(), status);
  }
}

// After a selection (SELECT) the field is set to the default set name. Otherwise "Current" is
// offered, right-justified in 8 characters, on the first call or when the field is blank, and
// later calls put back what the user entered.
void PrimeElementField(bool select, int& status) {
  WeldState& s = State();
  std::string field(frm::kDefaultSet);
  if (!select) {
    int st = 0;
    const std::string read = hs::BufferRight("MemNam", 8, st);
    field = s.first_element_field || FTrim(read).empty() ? Right("Current", 8) : read;
    s.first_element_field = false;
  }
  int st = 0;
  XSPTXT("MemNam", field, st);
  if (st != 0) {
    Say(2, {"SFWLDA Error from DS"});
    status = 1;
  }
}

}  // namespace

void ResetWeldLinesForTests() { State() = WeldState{}; }

}  // namespace sf

void SFWLDC(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  // Actions for other commands are ignored and return status 0.
  if (a.find("+Wld+Nrml") == std::string::npos) return;
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  sf::WeldState& s = sf::State();
  // Until a line is stored in this session, a description that Prime read from an old row is
  // dropped again here.
  if (s.first_use) s.description = "None";
  if (a.find("+Wld+Nrml+Upd") != std::string::npos) {
    sf::Prime();
  } else if (a.find("+Sho") != std::string::npos) {
    sf::hs::Show(a, status);
  } else {
    sf::Create(a, status);
  }
}

void SFWLDA(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  // Update actions are sorted out before "Acc" is looked for, and an update that matches none of
  // the three cases does nothing. It therefore neither assigns a line nor reports an unknown
  // action.
  const bool upd = a.find("Upd") != std::string::npos;
  if (upd && (a.find("Wld+Nrml+Upd") != std::string::npos || a.find("Wld+Nrml+Mem+Upd") != std::string::npos)) {
    sf::PrimeElementField(false, status);
  } else if (upd && a.find("Sel+Upd") != std::string::npos) {
    sf::PrimeElementField(true, status);
  } else if (upd && a.find("+Sho") != std::string::npos) {
    sf::hs::Show(a, status);
  } else if (upd) {
  } else if (a.find("Acc") != std::string::npos) {
    sf::Assign(status);
  } else {
    sf::hs::NotImplemented("SFWLDA", a);
  }
}
