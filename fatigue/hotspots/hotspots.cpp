/*
 * Creates hotspots from the dialog and keeps their active state, and handles the element check
 * position used when a run checks elements instead. SFHOTS routes the action code: updates fill
 * the dialog from stored records, while accepts read the dialog, check it and write to the model.
 * A hotspot consists of four points, held in a module state that outlives the call; OpenDialog
 * loads it from the last stored hotspot, SFHNCO edits its element data, and Accept completes the
 * points before Store writes them. Status 1 marks a refusal.
 */
#include "fatigue/hotspots/hotspots.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/transform.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "fatigue/hotspots/model_index.h"
#include "fatigue/hotspots/placement.h"
#include "frame/helpers.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/format.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Indices into the points, alternatives and key tables. Loops to 3 cover the hotspot and the two
// interpolation points; only loops to 4 include the auxiliary point.
constexpr int kHot = 0, kHalf = 1, kThreeHalf = 2, kAux = 3;

// The point kinds of the dialog: alternative key and key suffix.
struct PointKeys {
  const char* alt;
  const char* suffix;
  // These three are empty for the auxiliary point, which is not given by element coordinates.
  const char* give_element;
  const char* give_coordinates;
  // The action passed to SFHNCO when a stored hotspot is shown again, so that it fills the boxes
  // of the right point.
  const char* coordinates_action;
};
// The order must follow the point indices above.
constexpr PointKeys kKeys[4] = {{"Id-hot", "-hot", "GivEleHot", "GivCrdHot", "Cre+Hot+Ele+Hot+Upd"},
                                {"Id-t/2", "-t/2", "GivEle1t/2", "GivCrd1t/2", "Cre+Hot+Ele+1t2+Upd"},
                                {"Id-3t/2", "-3t/2", "GivEle3t/2", "GivCrd3t/2", "Cre+Hot+Ele+3t2+Upd"},
                                {"Id-aux", "-aux", "", "", ""}};

// The dialog's working data between callbacks. It has to survive the call, because element
// coordinates are accepted by an action of their own before the hotspot itself is.
struct HotspotState {
  bool first_open = true;
  std::array<HotPoint, 4> points;
  // How each point was given: 1 node, 2 coordinates, 3 element coordinates, 0 anything else,
  // including a skipped auxiliary point.
  std::array<int, 4> alt{};
  // Six texts of 18 characters that travel with the element coordinates and are stored in HOT.IAS.
  std::array<std::string, 6> ias = {std::string(18, ' '), std::string(18, ' '), std::string(18, ' '),
                                    std::string(18, ' '), std::string(18, ' '), std::string(18, ' ')};
  std::array<std::string, 3> shapes = {"Quadri", "Quadri", "Quadri"};
  // Transformation and its inverse, 4 by 4; they are filled only when the top level superelement
  // is the reference.
  double t[16] = {}, tinv[16] = {};
};

HotspotState& State() {
  static HotspotState s;
  return s;
}

// The inverse of the choice made in OpenDialog; these codes are stored in HOT.ALT, so they must
// not be renumbered.
int AltCode(std::string_view alt) {
  const std::string a(FTrim(alt));
  return a == "Node" ? 1 : a == "Coordinates" ? 2 : a == "Element Coordinates" ? 3 : 0;
}

// The status is dropped: after a failed read the result is empty and matches none of the
// alternatives.
std::string Alt(std::string_view key) {
  int st = 0;
  return std::string(FTrim(hs::BufferAlt(key, 30, st)));
}

void Put(std::string_view key, std::string_view text) {
  int st = 0;
  XSPTXT(key, text, st);
}
void PutAlt(std::string_view key, std::string_view text) {
  int st = 0;
  XSPALT(key, text, st);
}
void PutInt(std::string_view key, int v) {
  int st = 0;
  XSPINT(key, v, st);
}
void PutDbl(std::string_view key, double v) {
  int st = 0;
  XSPDBL(key, v, st);
}

// Reads a real array field and returns exactly ROOM values, whatever the record holds.
std::vector<double> Doubles(Fld f, int rec, int room) {
  std::vector<double> v(static_cast<size_t>(room), 0.0);
  int used = 0;
  DSDAR1(JGET, f.tab, rec, f.fld, v.data(), room, used);
  // Shrinking to the used length and growing again sets the rest to zero: 2 values used with room
  // for 3 give the two and a 0.
  v.resize(static_cast<size_t>(std::clamp(used, 0, room)));
  v.resize(static_cast<size_t>(room), 0.0);
  return v;
}
void SetDoubles(Fld f, int rec, const double* v, int n) {
  int used = n;
  // The same call reads and writes, so it takes a non-const pointer; with JPUT the values are
  // handed over for writing.
  DSDAR1(JPUT, f.tab, rec, f.fld, const_cast<double*>(v), n, used);
}

// ---- the element check position ----

void ElementCheckUpdate() {
  // Shows the choices of the latest run that did not check hotspots; runs are searched from the
  // last one backwards. A new database or a table without such a run leaves the boxes as they are.
  const RunParameters& p = RunPar();
  if (p.new_database) return;
  const Fld nam = F("RUN.NAM"), fcp = F("RUN.FCP"), fcs = F("RUN.FCS"), crs = F("RUN.CRS");
  int rec = Previous(nam, -1);
  for (; rec != -1; rec = Previous(nam, rec))
    if (Text(fcp, rec, 8) != "HOTSPOTS") break;
  if (rec == -1) return;
  const std::string code(FTrim(Text(fcp, rec, 8)));
  std::string side_box = "StrsElSide";
  // Each position has its own side box; the middle plane and the membrane have none, so the name
  // is emptied for them.
  if (code == "CORN-PNT") {
    PutAlt("Elpos", "Element corners");
    side_box = "CornElSide";
  } else if (code == "SURF-PNT") {
    PutAlt("Elpos", "Element surfaces");
    side_box = "SurfElSide";
  } else if (code == "MID-PLAN") {
    PutAlt("Elpos", "Element middle plane");
    side_box.clear();
  } else if (code == "MEMBRANE") {
    PutAlt("Elpos", "Element membrane");
    side_box.clear();
  } else {
    PutAlt("Elpos", "Element stress points");
  }
  if (!side_box.empty()) {
    const std::string side(FTrim(Text(fcs, rec, 8)));
    // A stored side other than TOP or BOTTOM shows as both sides.
    PutAlt(side_box, side == "TOP" ? "+z side" : side == "BOTTOM" ? "-z side" : "Both sides");
  }
  PutAlt("Refsys",
         FEqual(Text(crs, rec, 72), "HIGHEST-SUPERELEMENT") ? "Top level superelement" : "Current superelement");
}

// Translates the dialog texts into the codes that ElementCheckUpdate reads back. A choice that
// matches nothing is taken as stress points, and a side other than +z or -z as both.
void ElementCheckAccept() {
  struct Position {
    const char* alternative;
    const char* code;
    const char* side_box;
  } const positions[5] = {{"Element stress points", "STRS-PNT", "StrsElSide"},
                          {"Element surfaces", "SURF-PNT", "SurfElSide"},
                          {"Element corners", "CORN-PNT", "CornElSide"},
                          {"Element middle plane", "MID-PLAN", nullptr},
                          {"Element membrane", "MEMBRANE", nullptr}};
  const std::string choice = Alt("Elpos");
  const Position* pos = &positions[0];
  for (const Position& p : positions)
    if (choice == p.alternative) pos = &p;
  RunParameters& p = RunPar();
  std::string side;
  if (pos->side_box) {
    const std::string s = Alt(pos->side_box);
    side = s == "+z side" ? "TOP" : s == "-z side" ? "BOTTOM" : "BOTH";
  }
  // Empty for positions without a side box, which also turns off the both-sides option on the next
  // line.
  p.element_side.set(side);
  p.run_options[0] = side == "BOTH";
  DACHTC("FATIGUE CHECK POINTS", pos->code);
  DACHTC("ELEMENT CHECK POSITION", pos->code);
  DACHTC("COORD REF SYSTEM",
         Alt("Refsys") == "Top level superelement" ? "HIGHEST-SUPERELEMENT" : "CURRENT-SUPERELEMENT");
}

// ---- the hotspot dialog ----

// The face count of the type of element ELTXT (its MEM record).
int FacesOf(const std::string& eltxt) {
  const Fld nam = F("MEM.NAM"), typ = F("MEM.TYP");
  // Element texts are kept left-aligned in 12 characters but looked up right-aligned in 8, so the
  // first 8 are taken and shifted. An unknown element gives 0 faces.
  const int rec = FindText(nam, Right(Left(eltxt).substr(0, std::min<size_t>(8, Left(eltxt).size())), 8));
  return rec == -1 ? 0 : HotTypeOf(Int(typ, rec)).faces;
}

// Keeps the three number boxes of a point in step. The lowest value of the third is 1 and of the
// others 0, so a number of 0 gives 0, 0 and 1.
void PutElementNumbers(int k, int number) {
  const std::string sfx = kKeys[k].suffix;
  PutInt("Elno" + sfx, std::max(number, 0));
  PutInt("Elco" + sfx, std::max(number, 0));
  PutInt("EleN" + sfx, std::max(number, 1));
}

// Fills the dialog from the last stored hotspot. On a new database the first opening only zeroes
// the element numbers; with no hotspot stored, the numbers in the module state are shown.
void OpenDialog(std::string_view action) {
  HotspotState& s = State();
  if (RunPar().new_database && s.first_open) {
    for (int k = 0; k < 3; ++k) {
      const std::string sfx = kKeys[k].suffix;
      PutInt("Elno" + sfx, 0);
      PutInt("Elco" + sfx, 0);
      PutInt("EleN" + sfx, 1);
    }
    s.first_open = false;
    return;
  }
  const Fld nme = F("HOT.NME");
  if (Count(nme) == 0) {
    for (int k = 0; k < 3; ++k) PutElementNumbers(k, s.points[static_cast<size_t>(k)].elno);
    s.first_open = false;
    return;
  }
  s.first_open = false;
  // The record is first copied into the module state and the boxes are filled from there, so a
  // following accept starts from the same values.
  const int rec = Previous(nme, -1);
  const std::string name = Text(nme, rec, 12), text = Text(F("HOT.TXT"), rec, 72), ref = Text(F("HOT.REF"), rec, 72);
  const char* nd[4] = {"HOT.NDH", "HOT.NDI", "HOT.NDJ", "HOT.NDA"};
  const char* el[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  const char* co[4] = {"HOT.COH", "HOT.COI", "HOT.COJ", "HOT.COA"};
  const char* xi[3] = {"HOT.XIH", "HOT.XII", "HOT.XIJ"};
  std::array<int, 3> faces{};
  for (int k = 0; k < 4; ++k) {
    HotPoint& p = s.points[static_cast<size_t>(k)];
    p.node = Int(F(nd[k]), rec);
    const std::vector<double> c = Doubles(F(co[k]), rec, 3);
    std::copy(c.begin(), c.end(), p.xyz.begin());
    // The auxiliary point has only a node and coordinates; the record holds no element or element
    // coordinates for it.
    if (k == kAux) continue;
    p.eltxt = Text(F(el[k]), rec, 12);
    int st = 0;
    p.elno = WFCTOI(Left(p.eltxt), st);
    const std::vector<double> x = Doubles(F(xi[k]), rec, 4);
    std::copy(x.begin(), x.end(), p.xi.begin());
    faces[static_cast<size_t>(k)] = FacesOf(p.eltxt);
  }
  const std::vector<int> alts = Ints(F("HOT.ALT"), rec, 4);
  // A record with fewer than four codes is filled up with 0, which shows as "Node" for the first
  // three points.
  for (size_t k = 0; k < 4; ++k) s.alt[k] = k < alts.size() ? alts[k] : 0;
  const std::vector<std::string> ias = Texts(F("HOT.IAS"), rec, 18, 6);
  for (size_t k = 0; k < 6; ++k) s.ias[k] = k < ias.size() ? ias[k] : std::string(18, ' ');

  Put("HotNam", FTrim(name));
  Put("HotTxt", FTrim(text));
  PutAlt("Refsys", FEqual(ref, "HIGHEST-SUPERELEMENT") ? "Top level superelement" : "Current superelement");
  for (int k = 0; k < 3; ++k) {
    HotPoint& p = s.points[static_cast<size_t>(k)];
    const int a = s.alt[static_cast<size_t>(k)];
    std::string choice = "Node";
    if (a == 2) {
      choice = "Coordinates";
    } else if (a == 3) {
      // SFHNCO gets a copy of the element number, so showing the dialog does not change the stored
      // point.
      int st = 0, elno = p.elno;
      SFHNCO(kKeys[k].coordinates_action, "Upd", elno, s.ias, s.shapes, st);
      PutAlt(kKeys[k].give_element, "Element");
      PutAlt(kKeys[k].give_coordinates, "Coordinates");
      choice = "Element Coordinates";
    }
    PutAlt(kKeys[k].alt, choice);
  }
  const int aux = s.alt[kAux];
  // A code other than 1 or 2 means that the auxiliary point was skipped.
  if (aux == 1 || aux == 2) {
    PutAlt("Sel-aux", "Enter");
    PutAlt("Id-aux", aux == 2 ? "Coordinates" : "Node");
  } else {
    PutAlt("Sel-aux", "Skip");
  }
  for (int k = 0; k < 4; ++k) {
    const HotPoint& p = s.points[static_cast<size_t>(k)];
    const std::string sfx = kKeys[k].suffix;
    if (k != kAux) PutElementNumbers(k, p.elno);
    PutInt("Nodn" + sfx, p.node);
    PutDbl("X" + sfx, p.xyz[0]);
    PutDbl("Y" + sfx, p.xyz[1]);
    PutDbl("Z" + sfx, p.xyz[2]);
    if (k == kAux) continue;
    const int f = faces[static_cast<size_t>(k)];
    // The face count of the element decides which coordinate boxes exist; with any other count
    // none are filled.
    if (f == 6) {
      PutDbl("Xi" + sfx, p.xi[0]);
      PutDbl("Eta" + sfx, p.xi[1]);
      PutDbl("Zeta" + sfx, p.xi[2]);
    } else if (f == 5) {
      PutDbl("A1" + sfx, p.xi[0]);
      PutDbl("A2" + sfx, p.xi[1]);
      // The third area coordinate is the fourth stored value and Zeta the third: stored 0.2, 0.3,
      // 0.5, 0.5 would show A1 0.2, A2 0.3, A3 0.5 and Zeta 0.5.
      PutDbl("A3" + sfx, p.xi[3]);
      // This key has a blank before the suffix, "Zeta -hot", and is thereby distinct from the key
      // for six faces.
      PutDbl("Zeta " + sfx, p.xi[2]);
    } else if (f == 4) {
      for (int c = 0; c < 4; ++c) PutDbl("V" + std::to_string(c + 1) + sfx, p.xi[static_cast<size_t>(c)]);
    }
  }
  (void)action;
}

// Closes each accept that got as far as the name check, except when Store itself fails and reports
// on its own.
void FinalReport(const std::string& name, int status) {
  MSGPUT(" ");
  MSGPUT("PROCESSING OF INPUT DATA COMPLETED FOR");
  if (status == 0) {
    MSGATX(1, " HOTSPOT:");
    MSGATX(1, name);
    MSGPUT("STATUS: INPUT ACCEPTED AND SAVED");
    MSGPUT(" ");
  } else {
    MSGATX(1, "HOTSPOT:");
    MSGATX(1, name);
    MSGPUT("STATUS: INPUT NOT ACCEPTED. SEE MESSAGES");
    MSGATX(1, "ABOVE");
  }
  MSGUSE(0);
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A blank line, then PIECES, as two messages.
void SaidLine(std::initializer_list<std::string_view> pieces) {
  Say(0, {" "});
  hs::Line(0, pieces);
}

std::string E18(double v) { return rt::EditE(v, 18, 11, 1); }

// The geometry checks of the three points; they inform only.
void GeometryChecks(bool top) {
  const HotspotState& s = State();
  const auto& h = s.points[kHot].xyz;
  const auto& i = s.points[kHalf].xyz;
  const auto& j = s.points[kThreeHalf].xyz;
  // The tolerance is an absolute distance in model units, not scaled to the size of the model.
  const double d1 = Distance(h, i), d2 = Distance(h, j), d3 = Distance(i, j), tol = 1.0e-5;
  // The interpolation points are compared first, so that three coinciding points give one message
  // instead of several.
  if (d3 < tol) {
    if (d1 < tol) {
      SaidLine({"!!! All points are at the same position."});
    } else {
      SaidLine({"!!! The interpolation points are at the", "same position."});
    }
  } else if (d1 < tol) {
    SaidLine({"!!! Hotspot and interpolation point t/2", "are at the same position."});
  } else if (d2 < tol) {
    SaidLine({"!!! Hotspot and interpolation point 3t/2", "are at the same position."});
  }
  if (d2 < d1) SaidLine({"!!! Interpolation point 3t/2 is closest", "to the hotspot."});
  // Coinciding points leave before the line check, because they span no line to measure from.
  if (d1 < tol || d2 < tol || d3 < tol) return;
  double pp[3], dp = 0, rd = 0;
  // Finds the foot of the t/2 point on the line from the hotspot to 3t/2. With the hotspot at
  // (0,0,0), 3t/2 at (4,0,0) and t/2 at (1,1,0), PP is (1,0,0), DP 1 and RD 0.25.
  SFHLIN(i.data(), h.data(), j.data(), 3, pp, dp, rd);
  if (dp <= tol) return;
  double shown[3] = {pp[0], pp[1], pp[2]};
  if (top) {
    // The fourth component 1 makes the translation part of the matrix count; the point is printed
    // in the reference system the user chose.
    const double in[4] = {pp[0], pp[1], pp[2], 1.0};
    double out[4];
    SFMMUL(s.tinv, in, out, 4, 4, 1);
    std::copy(out, out + 3, shown);
  }
  MSGPUT(" ");
  MSGPUT("!!! The hotspot and the interpolation");
  MSGATX(1, "points are not on a straight line.");
  for (const char* l : {"                    T/2", "                     *", "                +    .        +",
                        "            +        . DP              +", "        +      RD    .                          +",
                        "     *---------------|----------------------------------*",
                        "   Hotspot           PP                                3T/2"})
    MSGPUT(Pad(l, 63));
  MSGPUT(" ");
  MSGPUT("PP: Point at Hotspot-3T/2 line");
  MSGATX(1, "with shortest distance to T/2");
  MSGPUT("DP: Distance PP - T/2");
  MSGPUT("RD: Relative distance of PP from Hotspot");
  MSGPUT("    (RD = 0: PP at Hotspot, RD = 1: PP");
  MSGATX(1, "at 3T/2)");
  MSGPUT("    DP, RD      =" + E18(dp) + E18(rd));
  MSGPUT("    PP: X,Y,Z   =" + E18(shown[0]) + E18(shown[1]) + E18(shown[2]));
  MSGUSE(0);
}

// Stores the hotspot NAME of the module state; the record, or -1 after a
// failed read of the description.
int Store(const std::string& name, const std::string& ref, int trn, int& status) {
  const HotspotState& s = State();
  int st = 0;
  const std::string text = hs::BufferText("HotTxt", 72, st);
  // The description is read before a record is made, so a failed read leaves no half-filled
  // hotspot behind.
  if (st < 0) {
    MSGPUT("FCPRIU Error from Glimro  STATUS: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    status = 1;
    return -1;
  }
  const Fld nme = F("HOT.NME");
  int rec = -1;
  DSRECN(nme.tab, rec, st);
  if (st != 0 || rec <= 0) {
    Say(2, {"SFHOTS Error from DS"});
    status = 1;
    return -1;
  }
  SetText(nme, rec, name, 12);
  SetText(F("HOT.STA"), rec, "ACTIVE", 12);
  // A blank description is stored as "None", so the field is not empty.
  SetText(F("HOT.TXT"), rec, FTrim(text).empty() ? "None" : std::string(FTrim(text)), 72);
  SetText(F("HOT.REF"), rec, ref, 72);
  SetInt(F("HOT.TRN"), rec, trn);
  // A new hotspot starts with -1, whereas a deleted weld line assignment leaves 0.
  SetInt(F("HOT.WNL"), rec, -1);
  const char* nd[4] = {"HOT.NDH", "HOT.NDI", "HOT.NDJ", "HOT.NDA"};
  const char* el[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  const char* co[4] = {"HOT.COH", "HOT.COI", "HOT.COJ", "HOT.COA"};
  const char* su[3] = {"HOT.SUH", "HOT.SUI", "HOT.SUJ"};
  const char* xi[3] = {"HOT.XIH", "HOT.XII", "HOT.XIJ"};
  for (int k = 0; k < 4; ++k) {
    const HotPoint& p = s.points[static_cast<size_t>(k)];
    SetInt(F(nd[k]), rec, p.node);
    SetDoubles(F(co[k]), rec, p.xyz.data(), 3);
    if (k == kAux) continue;
    SetText(F(el[k]), rec, p.eltxt, 12);
    SetInt(F(su[k]), rec, p.surf);
    SetDoubles(F(xi[k]), rec, p.xi.data(), 4);
  }
  SetInts(F("HOT.ALT"), rec, s.alt);
  SetTexts(F("HOT.IAS"), rec, std::vector<std::string>(s.ias.begin(), s.ias.end()), 18);
  PutInt("AllHot", 1);
  PutInt("HotLst", 1);
  return rec;
}

// Goes through the whole table: KEEP becomes active even if it was not, and all others inactive.
void SetAllInactiveBut(int keep) {
  const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
  for (int rec = Next(nme, -1); rec != -1; rec = Next(nme, rec))
    SetText(sta, rec, rec == keep ? "ACTIVE" : "INACTIVE", 12);
}

// Creates a hotspot or changes the state of an existing one. The name is checked first, then
// whether it exists; only a new name leads on to the points, the geometry checks and Store.
// Refusals before Store leave the hotspot table unchanged.
void Accept(const std::string& action, int& status) {
  HotspotState& s = State();
  RunParameters& rp = RunPar();
  // Written before the name is checked, so a refused hotspot still switches the check points to
  // hotspots.
  DACHTC("FATIGUE CHECK POINTS", "HOTSPOTS");
  rp.run_options[0] = false;
  int st = 0;
  FField field(12);
  FGTXTR("HotNam", field, st);
  // The name comes back right-aligned and is turned to the left, then put in upper case, to match
  // the form in the table.
  FWLJUS(field);
  FField upper(12, field.view());
  WFEDIT(upper, "Upper");
  const std::string name(upper.view());
  const std::string shown(FTrim(name));
  if (st < 0) {
    MSGPUT("FCPRIU Error from Glimro  STATUS: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    status = 1;
    return;
  }
  if (st == 1 || shown.empty()) {
    Say(0, {"!!! No Hotspot name. Enter name."});
    status = 1;
    FinalReport(shown, status);
    return;
  }
  const std::string trans = Alt("Trans");
  // Anything but "No" counts as 1, also an empty answer.
  const int trn = trans == "No" ? 0 : 1;
  DACHIC("COMMON REF SYSTEM", trn);
  const bool top = Alt("Refsys") == "Top level superelement";
  const std::string ref = top ? "HIGHEST-SUPERELEMENT" : "CURRENT-SUPERELEMENT";
  if (top) {
    int ts = 0;
    // Needed before GeometryChecks, which uses the inverse to print its point.
    SFCTRN(s.t, s.tinv, ts);
  }
  DACHTC("COORD REF SYSTEM", ref);
  MSGPUT("  ");
  MSGPUT("PROCESSING INPUT DATA FOR HOTSPOT:");
  MSGATX(1, shown);
  MSGPUT(std::string(43, '-'));
  MSGUSE(0);

  const Fld nme = F("HOT.NME"), sta = F("HOT.STA");
  const int existing = FindText(nme, name);
  // Skips the eight characters of "Cre+Hot+", so "Cre+Hot+Include+Acc" leaves "Include+Acc".
  const std::string word = action.size() > 8 ? action.substr(8) : "";
  const bool exclude = word.rfind("Exclude", 0) == 0, only = word.rfind("Only", 0) == 0;
  const bool include = action.find("Include") != std::string::npos;
  // For an existing name only the active state changes; the points in the dialog are not read.
  // Including one that is already active, or giving no known word, is refused.
  if (existing != -1) {
    if (exclude) {
      SetText(sta, existing, "INACTIVE", 12);
      hs::Line(0, {"Hotspot", shown, "is made inactive"});
    } else if (only) {
      SetAllInactiveBut(existing);
      hs::Line(0, {"All hotspots except hotspot", shown, "are made inactive"});
    } else if (include) {
      if (Text(sta, existing, 12) == Pad("ACTIVE", 12)) {
        hs::Line(0, {"!!! Hotspot", shown, "exists and is active. Change hotspot", "name!"});
        status = 1;
      } else {
        SetText(sta, existing, "ACTIVE", 12);
        hs::Line(0, {"Hotspot", shown, "is inactive but is made active again", "with the same data."});
      }
    } else {
      status = 1;
    }
    FinalReport(shown, status);
    return;
  }
  if (exclude) {
    MSGPUT("!!! No Hotspots exist. Action \"Exclude\"");
    MSGATX(1, "is ignored.");
    MSGUSE(0);
    status = 1;
    FinalReport(shown, status);
    return;
  }
  if (!include && !only) {
    status = 1;
    FinalReport(shown, status);
    return;
  }

  // The points.
  const char* keys[4] = {"Id-hot", "Id-t/2", "Id-3t/2", "Id-aux"};
  // One error per point: all are tried before the command gives up, so a single accept reports on
  // each of them.
  std::array<int, 4> errors{};
  for (int k = 0; k < 3; ++k) {
    HotPoint& p = s.points[static_cast<size_t>(k)];
    const std::string alt = Alt(keys[k]);
    // Surface -1 means not yet chosen; an auxiliary point can settle it further down.
    p.surf = -1;
    p.shape = s.shapes[static_cast<size_t>(k)];
    SFHPNT(keys[k], alt, p, errors[static_cast<size_t>(k)]);
    s.alt[static_cast<size_t>(k)] = AltCode(alt);
  }
  const std::string aux = Alt("Sel-aux");
  HotPoint& ap = s.points[kAux];
  if (aux == "Skip") {
    // A skipped point is reset so that no data of an earlier hotspot is stored with this one; node
    // -1 marks it as absent and the surfaces of the others become 0.
    ap = HotPoint{};
    ap.node = -1;
    s.alt[kAux] = 0;
    for (int k = 0; k < 3; ++k) s.points[static_cast<size_t>(k)].surf = 0;
  } else if (aux == "Enter") {
    const std::string alt = Alt("Id-aux");
    ap.surf = -1;
    SFHPNT("Id-aux", alt, ap, errors[kAux]);
    const int code = AltCode(alt);
    // Element coordinates are not kept as a choice for the auxiliary point, so code 3 is stored as
    // 0.
    s.alt[kAux] = code == 3 ? 0 : code;
  }
  for (int e : errors)
    if (e != 0) status = 1;
  if (status != 0) {
    FinalReport(shown, status);
    return;
  }
  // Information only; the hotspot is still stored.
  if (s.points[kHalf].elno == s.points[kThreeHalf].elno) {
    MSGPUT(" ");
    MSGPUT("!!! The integration points are located in");
    MSGATX(1, "the same element.");
    MSGPUT("    Hotspot element  :");
    MSGAIN(1, s.points[kHot].elno);
    MSGPUT("    Point t/2 element:");
    MSGAIN(1, s.points[kHalf].elno);
    MSGATX(0, ", Point 3t/2 element:");
    MSGAIN(1, s.points[kThreeHalf].elno);
    MSGUSE(0);
  }
  // Second pass, once the auxiliary point is known: its position selects the surface of each
  // element, and the point is worked out again on that surface. Where SFHFAC finds none, the
  // result of the first pass stands.
  if (aux == "Enter") {
    for (int k = 0; k < 3; ++k) {
      HotPoint& p = s.points[static_cast<size_t>(k)];
      int surf = -1, fe = 0;
      SFHFAC(p.elno, p.iel, ap.xyz.data(), surf, fe);
      if (fe != 0) continue;
      p.surf = surf;
      SFHPNT(keys[k], Alt(keys[k]), p, errors[static_cast<size_t>(k)]);
      if (errors[static_cast<size_t>(k)] != 0) status = 1;
    }
    if (status != 0) {
      FinalReport(shown, status);
      return;
    }
  }
  GeometryChecks(top);
  const int rec = Store(name, ref, trn, status);
  if (rec == -1) return;
  if (only) {
    // Must follow Store, because the new record has to exist to be the one that stays active.
    SetAllInactiveBut(rec);
    hs::Line(0, {"All hotspots except hotspot", shown, "are made inactive"});
  }
  FinalReport(shown, status);
}

}  // namespace

void ResetHotspotCommandForTests() { State() = HotspotState{}; }

}  // namespace sf

// Entry point of the create command. The order of the tests matters, since the codes contain one
// another: "Cre+Hot+Upd" opens the dialog, "Cre+Hot+Ele+Hot+Upd" has "+Ele" in that place and goes
// to the element coordinates, and the remaining "+Hot" codes are accepts.
void SFHOTS(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  const bool hot = a.size() >= 7 && a.substr(3, 4) == "+Hot";
  if (a == "Cre+Elm+Upd") {
    sf::ElementCheckUpdate();
  } else if (a == "Cre+Elm+Acc") {
    sf::ElementCheckAccept();
  } else if (hot && a.size() >= 11 && a.substr(7, 4) == "+Upd") {
    sf::OpenDialog(a);
  } else if (a.find("+Sho") != std::string::npos) {
    sf::hs::Show(a, status);
  } else if (a.find("Ele+Hot") != std::string::npos || a.find("Ele+1t2") != std::string::npos ||
             a.find("Ele+3t2") != std::string::npos) {
    sf::HotspotState& s = sf::State();
    // The part after "Ele+" names the point: Hot is 0, 1t2 is 1 and 3t2 is 2.
    const int k = a.find("Ele+Hot") != std::string::npos ? 0 : a.find("Ele+1t2") != std::string::npos ? 1 : 2;
    int elno = s.points[static_cast<size_t>(k)].elno;
    SFHNCO(a, "Acc", elno, s.ias, s.shapes, status);
    // SFHNCO takes the element number in and may change it; the result is kept for the accept of
    // the hotspot that follows.
    s.points[static_cast<size_t>(k)].elno = elno;
  } else if (hot) {
    sf::Accept(a, status);
  }
}
