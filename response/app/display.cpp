// The DISPLAY command: dialog updates, list fills and the graphs, with the
// items of the last display remembered for PLOT.
#include "response/app/display.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/helpers.h"
#include "environment/spreading.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "response/app/commands_internal.h"
#include "response/app/dialog_lists.h"
#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/bodies.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

using namespace resp::gr;
using resp::graph::kGraph;
using resp::graph::kPhase;
using resp::lists::CommonDirections;
using resp::lists::Names;
using resp::lists::Numbers;
using resp::lists::PutDirections;
using resp::lists::PutInts;
using resp::lists::PutTexts;
using resp::lists::ToCommon;

namespace {

constexpr int kRoom = 2000;
constexpr int kNameWidth = 72;
constexpr int kBodyWidth = 17;
// Also the number of forward speeds PCDISF reads, so a data set numbered above 10 counts as having
// none.
constexpr int kMaxBodies = 10;
constexpr int kMaxFroude = 10;
constexpr int kMaxSecondDirections = 360;

// One call: its action text and what it found.
struct Call {
  // Trimmed, so that the tests on its ending work. Has looks for a part anywhere in it, which
  // makes the order of tests matter wherever one part contains another.
  std::string act;
  bool multiple = false;  // bodies are chosen
  bool forward = false;   // the current data set has forward speeds
  int status = 0;
  bool Has(std::string_view part) const { return act.find(part) != std::string::npos; }
};

// True from one value upwards; an item that is present but empty is not held. Known is the test
// for mere presence in the dialog.
bool Held(std::string_view ident) { return resp::lists::Held(ident) > 0; }
// The dialog has the item IDENT, with a value or undefined.
bool Known(std::string_view ident) { return FiAiKnown(std::string(ident).c_str()) != 0; }

void Illegal(const std::string& act) { Say({"Callback to S/R PCDISF is illegal. Action code:", act}, 5); }

// Gives the message only; the caller has to set the status itself.
void Unrecognised(const std::string& alt, const std::string& act, std::string_view ident) {
  Say({"Programming error: PCDISF does not recognise", "the alternative: " + Trim(alt), "Action code: " + act,
       "Ident: " + std::string(ident)},
      5);
}

// Returns 1 so that a caller can report and set its status in one statement.
int NotSelected(std::string_view object) {
  Say({"No " + std::string(object) + " has been selected"}, 2);
  return 1;
}

int Empty(std::string_view object) {
  Say({"No " + std::string(object) + " exist"}, 2);
  return 1;
}

// ---- reading the data buffer ----

std::vector<std::string> Split(const std::string& buf, int width, int n) {
  // BUF must hold at least N rows, since substr throws when a start lies beyond the end. With
  // width 72, row 2 starts at 144. Blank rows are kept as empty strings.
  std::vector<std::string> out;
  for (int k = 0; k < n; ++k)
    out.push_back(
        Trim(std::string_view(buf).substr(static_cast<std::size_t>(k * width), static_cast<std::size_t>(width))));
  return out;
}

// The reads give the status of the data buffer.
std::vector<std::string> ReadTexts(std::string_view ident, int width, int room, int& st) {
  // The whole room is allocated blank beforehand, so rows that are not filled trim to nothing.
  std::string buf(static_cast<std::size_t>(width * room), ' ');
  int n = 0;
  st = 0;
  XSGTVC(ident, buf.data(), width, room, n, st);
  // A status other than 0 gives an empty list whatever N says. Callers must therefore look at ST
  // to tell a failed read from an empty selection.
  return Split(buf, width, st == 0 ? std::clamp(n, 0, room) : 0);
}
std::vector<float> ReadReals(std::string_view ident, int room, int& st) {
  std::vector<float> v(static_cast<std::size_t>(room));
  int n = 0;
  st = 0;
  XSGRVC(ident, v.data(), room, n, st);
  // As with the texts, a failed read gives an empty vector, and the count is held within the room
  // that was allocated.
  v.resize(st == 0 ? static_cast<std::size_t>(std::clamp(n, 0, room)) : 0);
  return v;
}
std::vector<int> ReadInts(std::string_view ident, int room, int& st) {
  std::vector<int> v(static_cast<std::size_t>(room));
  int n = 0;
  st = 0;
  XSGIVC(ident, v.data(), room, n, st);
  v.resize(st == 0 ? static_cast<std::size_t>(std::clamp(n, 0, room)) : 0);
  return v;
}
std::string ReadText(std::string_view ident, int width, int& st) {
  // The text is returned even when the read fails, so ST must be tested before it is used.
  std::string t(static_cast<std::size_t>(width), ' ');
  st = 0;
  XSGTXT(ident, FText(t), st);
  return Trim(t);
}
std::string ReadAlt(std::string_view ident, int& st) {
  std::string t(30, ' ');
  st = 0;
  XSGALT(ident, FText(t), st);
  return Trim(t);
}

// ---- remembering the items ----

std::string SingleKey(std::string_view ident) { return "DISPLAY ID " + std::string(ident); }
// The identifier is padded to 12 characters and a blank follows, so list keys have one fixed
// length: 11 + 12 + 1 = 24. Single items use the bare identifier instead, so the two forms must
// not be mixed when reading back.
std::string ListKey(std::string_view ident) { return "DISPLAY ID " + FPadded(ident, 12) + " "; }

void RememberText(std::string_view ident, const std::string& v) { DACHTC(SingleKey(ident), FPadded(v, 72)); }
void RememberInt(std::string_view ident, int v) { DACHIC(SingleKey(ident), v); }
void RememberReal(std::string_view ident, float v) { DACHRC(SingleKey(ident), v); }
// A wave direction under its own full key.
void RememberDirection(std::string_view ident, float v) {
  // Written through the array call with a count of one, but under the single key and not the
  // padded list key.
  int st = 0;
  DACHRA(SingleKey(ident), 1, &v, 1, st);
}
void RememberTexts(std::string_view ident, const std::vector<std::string>& v) {
  // The old list is removed first; otherwise a shorter new list would leave the tail of the old
  // one behind. An empty vector therefore just clears the key.
  DADLCA(ListKey(ident));
  std::string buf;
  for (const std::string& s : v) buf += FPadded(s, kNameWidth);
  int st = 0;
  if (!v.empty()) DACHCA(ListKey(ident), static_cast<int>(v.size()), buf.data(), kNameWidth, 1, st);
}
void RememberInts(std::string_view ident, const std::vector<int>& v) {
  // Same order as for texts: remove the old list, then write the new one if it has values.
  DADLIA(ListKey(ident));
  int st = 0;
  if (!v.empty()) DACHIA(ListKey(ident), static_cast<int>(v.size()), v.data(), 1, st);
}
void RememberReals(std::string_view ident, const std::vector<float>& v) {
  // Clearing first also matters for directions a dialog does not have, which callers pass as an
  // empty vector.
  DADLRA(ListKey(ident));
  int st = 0;
  if (!v.empty()) DACHRA(ListKey(ident), static_cast<int>(v.size()), v.data(), 1, st);
}

// ---- lists ----

bool SecondOrderExists() {
  // If the table name is unknown the count keeps its 0, so the answer is false and no error is
  // raised.
  int tab = 0, fld = 0, kind = 0, st = 0, n = 0;
  DSNAME(FPadded("2TC.NAM", 16), tab, fld, kind, st);
  if (st == 0) DSNREC(tab, n);
  return n > 0;
}

// An empty list is reported and gives 1 without touching the data buffer.
int PutNames(std::string_view ident, const std::vector<std::string>& v, std::string_view object) {
  return v.empty() ? Empty(object) : PutTexts(ident, v);
}
int PutNumbers(std::string_view ident, const std::vector<int>& v, std::string_view object) {
  return v.empty() ? Empty(object) : PutInts(ident, v);
}

int FillBodies(const Call& c) {
  // Without a choice of bodies there is nothing to fill, and that is a success.
  if (!c.multiple) return 0;
  ToCommon();
  std::vector<std::string> names = Names("SUP.NAM", "");
  if (c.Has("+Mat")) {
    std::string buf;
    for (const std::string& s : names) buf += FPadded(s, kNameWidth);
    // BODPAI writes its rows back into this buffer, so it is widened from the names present to all
    // 2000 rows. N goes in as the number of names and comes out as the number of rows to split.
    buf.resize(static_cast<std::size_t>(kRoom) * kNameWidth, ' ');
    int n = static_cast<int>(names.size()), st = 0;
    BODPAI(kRoom, buf.data(), kNameWidth, n, st);
    names = Split(buf, kNameWidth, std::clamp(n, 0, kRoom));
  }
  // The dialog may have a list of bodies or a single one; the list is preferred when the dialog
  // knows it.
  return PutNames(Known("MBody") ? "MBody" : "Body", names, "Body");
}

int FillDirections(const Call& c, std::size_t at) {
  std::string ident;
  // The force spectrum dialog takes one direction: in "Dis+SFD+Dir+Fil" the seven characters from
  // position 4 are "SFD+Dir", giving "WavDir". In "Dis+LTR+SFD+Dir+Fil" they are "LTR+SFD", so the
  // other branch gives "MWavDir". The length test keeps substr within the text.
  if (c.act.size() >= 11 && c.act.substr(4, 7) == "SFD+Dir") {
    ident = "WavDir";
  } else {
    const std::string part = c.act.substr(at + 1, 3);  // "Dir", "Di1" ... "Di6"
    const char which = part[2];
    // "Dir", "Di5" and "Di6" feed items that take several directions, so "+Di5+Fil" fills
    // "MWavDi5". The others take one, so "+Di1+Fil" fills "WavDi1".
    ident = (which == '6' || which == 'r' || which == '5' ? "MWav" : "Wav") + part;
  }
  int left = 0;
  const std::vector<float> dirs = CommonDirections(&left);
  // Directions that did not fit are only reported; those that did are still put.
  if (left > 0) Say({"Internal storage restriction hit.", std::to_string(left) + " wave directions not available."}, 1);
  return dirs.empty() ? Empty("Wave direction") : PutDirections(ident, dirs);
}

// Finds the list from the part of the action just before "Fil" and returns the status of the put.
// Some branches make the common area current, which PCDISF allows for with its KeepDirectory
// object.
int Fill(const Call& c) {
  if (c.Has("+Bdy+Fil")) return FillBodies(c);
  if (c.Has("+RVa+Fil")) {
    const std::vector<std::string> names = Names("TRC.NAM", "");
    // With second-order variables present, a missing first order is not a failure: the user is
    // told, nothing is put and the status stays 0.
    if (names.empty() && SecondOrderExists()) {
      Say({"No first order response variable exist"}, 1);
      return 0;
    }
    return PutNames("RVar", names, "Response variable");
  }
  for (const char* part : {"+RVS+Fil", "+RVC+Fil", "+RVG+Fil"})
    if (c.Has(part))
      return PutNames(std::string("RVa") + part[3], Names("2TC.NAM", ""), "Second order response variable");
  if (c.Has("+RVL+Fil")) return PutNames("RVar", Names("LTC.NAM", "RESPONSE"), "Response variable");
  if (c.Has("+SPL+Fil")) return PutNames("RVar", Names("LTC.NAM", "SLAMMING"), "Slamming stations");
  if (c.Has("+SPP+Fil")) {
    ToCommon();
    return PutNames("Spec", Names("SPP.NAM", ""), "Specific point");
  }
  for (const char* part : {"+Dir+Fil", "+Di1+Fil", "+Di2+Fil", "+Di3+Fil", "+Di4+Fil", "+Di5+Fil", "+Di6+Fil"})
    if (const std::size_t at = c.act.find(part); at != std::string::npos) return FillDirections(c, at);
  if (c.Has("+RCS+Fil")) return PutNumbers("RCSp", Numbers("RES-SPC-CROSS"), "Response Co spectrum");
  if (c.Has("+RSp+Fil")) return PutNumbers("RSpec", Numbers("RES-SPC-AUTO"), "Response spectrum");
  if (c.Has("+STR+Fil")) return PutNumbers("STR", Numbers("SHO-TRM-RESP"), "Short term response");
  if (c.Has("+SPC+Fil")) {
    ToCommon();
    return PutNames("SPC", Names("SPD.NAM", ""), "Speed-reduction curve");
  }
  if (c.Has("+Ele+Fil")) {
    std::vector<int> codes;
    // Row and column are packed into one number, giving 36 codes from 11 to 66; row 2, column 3 is
    // 23.
    for (int row = 1; row <= 6; ++row)
      for (int col = 1; col <= 6; ++col) codes.push_back(10 * row + col);
    return PutInts("Elem", codes);
  }
  Illegal(c.act);
  return 1;
}

// Resets the items the dialog holds, so that no earlier choice is carried over, and sets whether
// the body and Froude items are valid. The first failing call ends it with 1.
int Update(const Call& c) {
  int st = 0;
  if (c.Has("+RVa") && !c.Has("+LTR")) {
    // The second-order alternative is offered only when such variables exist. Long-term actions
    // are left out by the test above.
    XSVALD("Second", SecondOrderExists() ? -1 : 0, st);
    if (st != 0) return 1;
  }
  int reduct = 0, n = 0;
  for (const char* ident : {"MBody", "RVar", "RVaG", "SPC", "MWavDir", "MWavDi5", "MWavDi6", "Spec", "Body", "RCSp",
                            "RSpec", "STR", "Froude", "WavDir", "Freq", "Elem"}) {
    const std::string id = ident;
    // REDUCT keeps its 0 when the setting gives no value. The status of this read is dropped, as
    // ST is reset before it is used again.
    if (id == "Froude") DAGEIA("SPEED_REDUCT", 1, 1, n, &reduct, st);
    if (!Held(id)) continue;
    st = 0;
    if (id == "MBody" || id == "Body") {
      // Bodies are valid only when several can be chosen, and only then is the old choice
      // undefined.
      XSVALD(id, c.multiple ? -1 : 0, st);
      if (st == 0 && c.multiple) XSUNDF(id, st);
    } else if (id == "Froude") {
      // Froude numbers are switched off for a data set without forward speed, and for long-term
      // displays when SPEED_REDUCT is 1. Select repeats this condition, so the two must be changed
      // together.
      const bool off = (c.Has("Dis+LTR") && reduct == 1) || !c.forward;
      XSVALD(id, off ? 0 : -1, st);
      if (st == 0 && !off) XSUNDF(id, st);
    } else {
      XSUNDF(id, st);
    }
    if (st != 0) return 1;
  }
  return 0;
}

// The display "DALMURIN GRAPH" (and the second display of the phase
// graphs) made when missing.
bool EnsureDisplays() {
  // A display that is found is left as it is. Creation is tried only after a failed search, and
  // one failure ends the call.
  for (const char* name : {kGraph, kPhase}) {
    int type = 0, number = 0, st = 0;
    DWWFND("GRAPH", name, type, number, st);
    if (st == 0) continue;
    st = 0;
    DWNDIS("GRAPH", name, st);
    if (st != 0) return false;
  }
  return true;
}

// The selections common to every graph; false when the call ends.
struct Selection {
  // Empty means that no body was chosen and the current data set is drawn.
  std::vector<std::string> bodies;
  std::vector<float> dirs;
  std::vector<float> froude;
  // Records that the dialog had directions, so that Accept leaves the remembered ones alone when
  // it had none.
  bool dirs_held = false;
  bool froude_held = false;
};

// Reads bodies, directions and Froude numbers before anything is drawn. A negative read status
// gives false with the call's status still 0, and Accept then turns it into 1. A positive one
// leaves that list empty and goes on.
bool Select(Call& c, Selection& s) {
  int st = 0;
  if (c.multiple) {
    if (Held("MBody")) {
      s.bodies = ReadTexts("MBody", kBodyWidth, kMaxBodies, st);
      if (st < 0) return false;
      if (st == 0 && s.bodies.empty()) {
        c.status = NotSelected("Body");
        return false;
      }
    } else if (Known("MBody")) {
      // No body chosen: the current data set.
    } else {
      const std::string body = ReadText("Body", kBodyWidth, st);
      if (st < 0) return false;
      if (st == 0) s.bodies = {body};
    }
  }
  // No stale selection: a dialog without directions passes none.
  s.dirs_held = Held("MWavDir");
  if (s.dirs_held) {
    s.dirs = ReadReals("MWavDir", kRoom, st);
    if (st < 0) return false;
    if (st == 0 && s.dirs.empty()) {
      c.status = NotSelected("Wave direction");
      return false;
    }
  }
  int reduct = 0, n = 0;
  DAGEIA("SPEED_REDUCT", 1, 1, n, &reduct, st);
  s.froude_held = Held("Froude");
  // The values are ignored, even if held, in the cases where Update makes the item invalid.
  if (s.froude_held && !((c.Has("Dis+LTR") && reduct == 1) || !c.forward)) {
    s.froude = ReadReals("Froude", kMaxFroude, st);
    if (st < 0) return false;
    if (st == 0 && s.froude.empty()) {
      c.status = NotSelected("Froude number");
      return false;
    }
  }
  return true;
}

// The graph dialog's items as each graph reads them: a failure sets the
// call's status (1, or that of nothing selected) and gives false.
struct GraphItems {
  // A reference, so a status set by any reader here is at once the status of the whole call.
  Call& c;
  int st = 0;

  // The graph's status below 0 ends the call with STATUS 1.
  bool Failed(int graph_status) {
    // A graph status above 0 is no failure. The result is also true when the call's status was set
    // earlier.
    if (graph_status < 0) c.status = 1;
    return c.status != 0;
  }
  bool Names(const char* ident, const char* object, std::vector<std::string>& out) {
    out = ReadTexts(ident, kNameWidth, kRoom, st);
    // A negative status passes this test, but ReadTexts returns no rows then, so it is reported as
    // nothing selected.
    if (st > 0) {
      c.status = 1;
      return false;
    }
    if (out.empty()) {
      c.status = NotSelected(object);
      return false;
    }
    return true;
  }
  bool Ints(const char* ident, const char* object, std::vector<int>& out) {
    out = ReadInts(ident, kRoom, st);
    // Stricter than Names: any status other than 0 ends the call without the message about an
    // empty selection.
    if (st != 0) {
      c.status = 1;
      return false;
    }
    if (out.empty()) {
      c.status = NotSelected(object);
      return false;
    }
    return true;
  }
  bool Int(const char* ident, int& v) {
    // Returns false once the call's status is set, so callers can chain several reads and simply
    // return.
    st = 0;
    XSGINT(ident, v, st);
    if (st != 0) c.status = 1;
    return st == 0;
  }
  bool Real(const char* ident, float& v) {
    st = 0;
    XSGREA(ident, v, st);
    if (st != 0) c.status = 1;
    return st == 0;
  }
  // The alternative IDENT; false (status 1) when it cannot be read.
  bool Alt(const char* ident, std::string& out) {
    out = ReadAlt(ident, st);
    if (st != 0) c.status = 1;
    return st == 0;
  }
};

// Long-term responses or slamming against -log Q or the wave direction.
void GraphLongTerm(GraphItems& g, const Selection& s) {
  // Reads the items, draws, and remembers them only after the graph succeeded. A refused display
  // therefore keeps the items of the last good one, and the other graph functions mostly follow
  // the same order.
  Call& c = g.c;
  int gst = 0;
  const bool slam = c.Has("Sla");
  const char* ident = slam ? "Spec" : "RVar";
  std::vector<std::string> list;
  if (!g.Names(ident, slam ? "Specific point" : "Response variable", list)) return;
  std::string absc;
  if (!g.Alt("Absc", absc)) return;
  static constexpr std::string_view kAbsc[] = {"Log-Q", "Wave Direction"};
  // WFABBR gives the position of the alternative counted from 1, so 1 is "Log-Q" and 2 is "Wave
  // Direction".
  const int which = WFABBR(absc, kAbsc);
  float prob = 0;
  if (which == 1) {
    DISLTQ(slam, s.bodies, list, s.dirs, s.froude, gst);
  } else if (which == 2) {
    // The probability is read only for this abscissa, and below it is remembered only then. The
    // chosen directions are not passed, since the direction is the axis itself.
    if (!g.Real("Prob", prob)) return;
    DISLTD(slam, s.bodies, list, prob, s.froude, gst);
  } else {
    Unrecognised(absc, c.act, "Absc");
    c.status = 1;
    return;
  }
  if (g.Failed(gst)) return;
  RememberTexts(ident, list);
  RememberText("Absc", absc);
  if (which == 2) RememberReal("Prob", prob);
}

// Long-term second-order force spectra.
void GraphLongTermForces(GraphItems& g, const Selection& s) {
  int dof = 0, lseq = 0, useq = 0, gst = 0;
  float prob = 0;
  // The reads stop at the first failure, which has already set the call's status.
  if (!g.Int("DoF", dof) || !g.Real("Prob", prob) || !g.Int("LSeq", lseq) || !g.Int("USeq", useq)) return;
  DISLTS(s.bodies, dof, prob, s.dirs, lseq, useq, s.froude, gst);
  if (g.Failed(gst)) return;
  RememberInt("DoF", dof);
  RememberReal("Prob", prob);
  RememberInt("LSeq", lseq);
  RememberInt("USeq", useq);
}

// Elements of the added mass, potential or total damping matrix.
void GraphMatrix(GraphItems& g, const Selection& s) {
  Call& c = g.c;
  int gst = 0;
  // The tests are tried in turn, so an action with more than one of these parts takes the first.
  const char* kind = c.Has("+AdM") ? "ADDMASS" : c.Has("+Pot") ? "POTENTIA" : c.Has("+Tot") ? "DAMPING" : nullptr;
  if (!kind) {
    Say({"Programming error: PCDISF has no matrix kind in", "Action code: " + c.act}, 5);
    c.status = 1;
    return;
  }
  std::vector<int> elems;
  if (!g.Ints("Elem", "Matrix element", elems)) return;
  DISMAT(s.bodies, kind, elems, gst);
  if (g.Failed(gst)) return;
  RememberInts("Elem", elems);
}

// Response co-spectra, response spectra or short-term responses by number.
void GraphSpectra(GraphItems& g, const Selection& s) {
  Call& c = g.c;
  int gst = 0;
  // The same tests choose the item and the wording of the message, so a new kind has to be added
  // to both.
  const char* ident = c.Has("+RCS+Acc") ? "RCSp" : c.Has("+RSp+Acc") ? "RSpec" : "STR";
  const char* object = c.Has("+RCS+Acc")   ? "Response Co spectrum"
                       : c.Has("+RSp+Acc") ? "Response spectrum"
                                           : "Short term response";
  std::vector<int> numbers;
  if (!g.Ints(ident, object, numbers)) return;
  if (std::string(ident) == "STR")
    DISSTR(s.bodies, numbers, gst);
  else
    DISRSP(std::string(ident) == "RCSp", s.bodies, numbers, gst);
  if (g.Failed(gst)) return;
  RememberInts(ident, numbers);
}

// Speed-reduction curves.
void GraphSpeedCurves(GraphItems& g, const Selection& s) {
  Call& c = g.c;
  int gst = 0;
  std::vector<std::string> curves = ReadTexts("SPC", kNameWidth, kRoom, g.st);
  // Read directly and not through GraphItems::Names, so here a negative status also ends the call
  // with 1 instead of counting as nothing selected.
  if (g.st != 0) {
    c.status = 1;
    return;
  }
  if (curves.empty()) {
    c.status = NotSelected("speed-reduction curve");
    return;
  }
  DISSPD(s.bodies, curves, gst);  // its status is not examined
  RememberTexts("SPC", curves);
}

// A second-order response variable as a surface or contours over two wave
// directions (TYPE the alternative chosen, WHICH its number).
void GraphSecondOrderSurface(GraphItems& g, const Selection& s, const std::string& order, const std::string& type,
                             int which) {
  Call& c = g.c;
  int& st = g.st;
  int gst = 0;
  // This one flag chooses the items: a surface uses "RVaS" with "WavDi1" and "WavDi2", contours
  // use "RVaC" with "WavDi3" and "WavDi4".
  const bool surface = which == 1;
  const char* ident = surface ? "RVaS" : "RVaC";
  const char* d1 = surface ? "WavDi1" : "WavDi3";
  const char* d2 = surface ? "WavDi2" : "WavDi4";
  const std::string name = ReadText(ident, kNameWidth, st);
  // Only a negative status ends the call in these three reads; a positive one goes on with what
  // was read.
  if (st < 0) {
    c.status = 1;
    return;
  }
  float dir1 = 0, dir2 = 0;
  XSGREA(d1, dir1, st);
  if (st < 0) {
    c.status = 1;
    return;
  }
  XSGREA(d2, dir2, st);
  if (st < 0) {
    c.status = 1;
    return;
  }
  // The levels come from the settings for contours only; a surface gets zeros.
  const float low = surface ? 0.0f : RealSetting("RVAR CONTOUR LOW");
  const float high = surface ? 0.0f : RealSetting("RVAR CONTOUR HIGH");
  const float step = surface ? 0.0f : RealSetting("RVAR CONTOUR STEP");
  // Takes a single body, so only the first of several chosen ones is drawn.
  DISRVS(surface ? "Surface" : "Contour", s.bodies.empty() ? std::string() : s.bodies.front(), name, dir1, dir2, low,
         high, step, gst);
  if (g.Failed(gst)) return;
  RememberText(ident, name);
  RememberDirection(d1, dir1);
  RememberDirection(d2, dir2);
  RememberText("2ndType", type);
  RememberText("Order", order);
}

// Second-order response variables as graphs against one frequency, the
// other fixed.
void GraphSecondOrderLines(GraphItems& g, const Selection& s, const std::string& order, const std::string& type) {
  Call& c = g.c;
  int gst = 0;
  std::vector<std::string> list;
  if (!g.Names("RVaG", "Second order response variable", list)) return;
  // No stale selection: a dialog without the directions passes none.
  std::vector<float> dirs[2];
  const char* const keys[2] = {"MWavDi5", "MWavDi6"};
  for (int k = 0; k < 2; ++k) {
    // A direction item the dialog does not hold leaves its vector empty, whereas one that is held
    // but reads as empty is refused.
    if (!Held(keys[k])) continue;
    dirs[k] = ReadReals(keys[k], kMaxSecondDirections, g.st);
    if (g.st < 0) {
      c.status = 1;
      return;
    }
    if (g.st == 0 && dirs[k].empty()) {
      c.status = NotSelected("Wave direction");
      return;
    }
  }
  float fixval = 0;
  if (!g.Real("Fixval", fixval)) return;
  const int fixed = IntSetting("SECOND ORDER FIXED");
  // With the first frequency fixed the abscissa is 2, and with the second fixed it is 1. Fixed
  // value 3 takes the abscissa from the DIFX setting and any other value from the SUMX setting.
  const int absc = fixed == 1   ? 2
                   : fixed == 2 ? 1
                   : fixed == 3 ? IntSetting("SECOND ORDER DIFX")
                                : IntSetting("SECOND ORDER SUMX");
  DISRV2(s.bodies, list, dirs[0], dirs[1], fixed, fixval, absc, gst);
  if (g.Failed(gst)) return;
  RememberTexts("RVaG", list);
  // An empty vector here clears the directions remembered from an earlier display.
  RememberReals("MWavDi5", dirs[0]);
  RememberReals("MWavDi6", dirs[1]);
  RememberReal("Fixval", fixval);
  RememberText("2ndType", type);
  RememberText("Order", order);
}

// Response variables: first-order transfer functions, or second-order
// ones as a surface, contours or graphs.
void GraphVariables(GraphItems& g, const Selection& s) {
  int gst = 0;
  std::string order;
  if (!g.Alt("Order", order)) return;
  static constexpr std::string_view kOrders[] = {"First Order", "Second Order"};
  // Only a match with "First Order" takes this branch; any other result goes on as second order.
  if (WFABBR(order, kOrders) == 1) {
    std::vector<std::string> list;
    if (!g.Names("RVar", "Response variable", list)) return;
    DISRVA(s.bodies, list, s.dirs, s.froude, gst);
    if (g.Failed(gst)) return;
    RememberTexts("RVar", list);
    RememberText("Order", order);
    return;
  }
  std::string type;
  if (!g.Alt("2ndType", type)) return;
  static constexpr std::string_view kTypes[] = {"Surface", "Contour", "Graph"};
  const int which = WFABBR(type, kTypes);
  // Whatever is neither surface nor contour is drawn as graphs, including a text WFABBR does not
  // match.
  if (which == 1 || which == 2) {
    GraphSecondOrderSurface(g, s, order, type, which);
  } else {
    GraphSecondOrderLines(g, s, order, type);
  }
}

// Second-order force spectra at chosen frequencies.
void GraphForceSpectra(GraphItems& g, const Selection& s) {
  Call& c = g.c;
  int dof = 0, lseq = 0, useq = 0, gst = 0;
  float wdir = 0;
  if (!g.Int("DoF", dof) || !g.Real("WavDir", wdir)) return;
  // An emptied table holds no value: no frequency selected.
  std::vector<float> freqs = ReadReals("Freq", kRoom, g.st);
  int rows = static_cast<int>(freqs.size());
  // Works on the read status together with the row count, so that an emptied table gets as far as
  // the "not selected" message below and is not taken for a failed read.
  g.st = ui::ColumnStatus(g.st, rows);
  if (g.st > 0) {
    c.status = 1;
    return;
  }
  if (freqs.empty()) {
    c.status = NotSelected("Frequency");
    return;
  }
  // Read after the frequencies, so a missing frequency is reported before a fault in these two.
  if (!g.Int("LSeq", lseq) || !g.Int("USeq", useq)) return;
  DISSFD(s.bodies, freqs, dof, wdir, lseq, useq, s.froude, gst);
  if (g.Failed(gst)) return;
  RememberInt("DoF", dof);
  RememberDirection("WavDir", wdir);
  RememberReals("Freq", freqs);
  RememberInt("LSeq", lseq);
  RememberInt("USeq", useq);
}

// Specific points in a plane of the model.
void GraphSpecificPoints(GraphItems& g) {
  Call& c = g.c;
  int gst = 0;
  std::vector<std::string> list;
  if (!g.Names("Spec", "Specific point", list)) return;
  std::string plane;
  if (!g.Alt("Plane", plane)) return;
  static constexpr std::string_view kPlanes[] = {"XY Plane", "XZ Plane", "YZ Plane"};
  const int which = WFABBR(plane, kPlanes);
  // Tested before kPlanes is indexed with WHICH - 1, which would otherwise fall before the array.
  if (which < 1) {
    Unrecognised(plane, c.act, "Plane");
    c.status = 1;
    return;
  }
  // Done after the items are read and just before drawing, so that DISSPP runs with the common
  // area current.
  ToCommon();
  // The first two characters name the plane: "XY Plane" is passed as "XY".
  DISSPP(list, kPlanes[which - 1].substr(0, 2), gst);
  if (g.Failed(gst)) return;
  RememberTexts("Spec", list);
  // The full text from the table is stored, not what the dialog gave, which may be an
  // abbreviation.
  RememberText("Plane", std::string(kPlanes[which - 1]));
}

// Draws the graph of the matched part and remembers its items; the graph's
// status below 0 ends the call with STATUS 1.
void Graph(Call& c, const Selection& s) {
  GraphItems g{c};
  // The long-term tests must come first: "LTR+RVa+Acc" also contains "+RVa+Acc", and "LTR+SFD+Acc"
  // also contains "SFD+Acc", so the later branches would catch them.
  if (c.Has("LTR+RVa+Acc") || c.Has("LTR+Sla+Acc")) {
    GraphLongTerm(g, s);
  } else if (c.Has("LTR+SFD+Acc")) {
    GraphLongTermForces(g, s);
  } else if (c.Has("+Mat")) {
    GraphMatrix(g, s);
  } else if (c.Has("+RCS+Acc") || c.Has("+RSp+Acc") || c.Has("+STR+Acc")) {
    GraphSpectra(g, s);
  } else if (c.Has("+SPC+Acc")) {
    GraphSpeedCurves(g, s);
  } else if (c.Has("+RVa+Acc")) {
    GraphVariables(g, s);
  } else if (c.Has("SFD+Acc")) {
    GraphForceSpectra(g, s);
  } else if (c.Has("+SPP+Acc")) {
    GraphSpecificPoints(g);
  } else {
    Illegal(c.act);
    c.status = 1;
  }
}

// Prepares the displays, reads the common selections, draws between the begin and end calls, and
// remembers the selections if all went well. Each failure sets the call's status to 1.
void Accept(Call& c) {
  int st = 0;
  if (!EnsureDisplays()) {
    c.status = 1;
    return;
  }
  DWKCUR(-1);
  DWKVEC(-1);
  DWIDIS("GRAPH", kGraph, st);
  if (st == 0) DWSPRF(st);
  if (st != 0) {
    c.status = 1;
    return;
  }
  Selection s;
  // Done before DWBDRW, so a refused selection returns with no drawing begun and nothing to end.
  if (!Select(c, s)) {
    // Select can give false without a status when a read fails; without this the call would pass
    // as a success.
    if (c.status == 0) c.status = 1;
    return;
  }
  DWBDRW(st);
  if (st != 0) {
    c.status = 1;
    return;
  }
  DWBDIS("GRAPH", kGraph, st);
  if (st != 0) {
    c.status = 1;
  } else {
    std::string adjust = "Adjust";
    DWOGAD("PUT", FText(adjust));
    Graph(c, s);
    // The common selections are remembered after the graph's own items, and only if the graph set
    // no status.
    if (c.status == 0) {
      if (c.multiple) {
        RememberTexts("MBody", s.bodies);
        // The single-body item gets the first of the chosen bodies, or blanks when there is none.
        RememberText("Body", s.bodies.empty() ? std::string() : s.bodies.front());
      }
      if (s.dirs_held) RememberReals("MWavDir", s.dirs);
      if (c.forward && s.froude_held) RememberReals("Froude", s.froude);
    }
    // Reached after a failed graph too, so that every display begun is ended; the same holds for
    // DWEDRW and the drawing.
    DWEDIS(st);
    if (st != 0) c.status = 1;
  }
  DWEDRW(st);
  if (st != 0) c.status = 1;
}

}  // namespace

// Entry point of the command. It works out the two facts the dialogs depend on, choice of bodies
// and forward speed, then hands over by the ending of the action: "Upd", "Fil" or "Acc".
void PCDISF(FText action, int& status) {
  status = 0;
  Call c;
  c.act = Trim(action.view());
  // Held for the whole call, because several fills and the specific points make the common area's
  // directory current.
  KeepDirectory keep;
  // Bodies are chosen for matrix actions when MULTIPLE BODY is 1, and for any action when BODY ON
  // PLOT is 2.
  c.multiple = (c.Has("+Mat") && IntSetting("MULTIPLE BODY") == 1) || IntSetting("BODY ON PLOT") == 2;
  {
    int cur = 0, n = 0, st = 0;
    GETCDR(cur);
    std::vector<int> speeds(kMaxBodies, 0);
    DAGEIA("FORWARD SPEED", kMaxBodies, 1, n, speeds.data(), st);
    // Directory numbers count from 1, so data set 3 uses speeds[2]. A number outside the speeds
    // read, at most 10, means no forward speed. This is worked out before a fill can change the
    // current directory.
    c.forward = cur >= 1 && cur <= std::min(n, kMaxBodies) && speeds[static_cast<std::size_t>(cur - 1)] > 0;
  }
  const bool acc = resp::cmd::EndsWith(c.act, "Acc");
  if (resp::cmd::EndsWith(c.act, "Upd")) {
    c.status = Update(c);
  } else if (resp::cmd::EndsWith(c.act, "Fil")) {
    c.status = Fill(c);
  } else if (acc) {
    Accept(c);
  } else {
    Illegal(c.act);
    c.status = 1;
  }
  // The action is remembered only for a display that succeeded, so it stays in step with the
  // remembered items.
  if (acc && c.status == 0) {
    DACHTC("DISPLAY ACTION", c.act);
    DACHTC("DISPLAY ORIGIN", "DALMURIN FREQ");
  }
  status = c.status;
}
