/*
 * Turns the dialog input for a fatigue point into coordinates, an element and neutral element
 * coordinates, and reports the outcome in messages. SFHPNT fills one PointCall and passes it from
 * step to step: read the input, echo it, check the element, turn element coordinates into a point,
 * then place by node or by coordinates. The steps write straight into the caller's HotPoint and
 * IERR. Refused input may still leave a suggested element in the HotPoint, so IERR has to be
 * looked at first. The other routines find an element face, maintain the state names of the dialog
 * and project a point onto a line.
 */
#include "fatigue/hotspots/placement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/core/lookup.h"
#include "fatigue/core/records.h"
#include "fatigue/core/transform.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/natural.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "fatigue/hotspots/model_index.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace sf {
namespace {

// Transformation kept between calls: T takes top level coordinates into the system the points are
// stored in, TINV takes them back for display. SFHPNT fills both once and later calls reuse them.
struct PlacementState {
  bool have_transform = false;
  double t[16] = {}, tinv[16] = {};
};

// The static inside the function gives one state for the whole process, so a change made through
// the reference is seen by every later call.
PlacementState& State() {
  static PlacementState s;
  return s;
}

// The point kinds: alternative key, label, suffix of the keys, labels of
// the element and the node in read reports.
struct Kind {
  const char* key;
  const char* label;
  // Appended to a key stem to form the dialog key: "X" becomes "X-hot" and "Elno" becomes
  // "Elno-t/2".
  const char* suffix;
  const char* element;
  const char* node;
  // True for the point that needs no element: no element number is read, and placement ends as
  // soon as its coordinates are known.
  bool aux;
};

constexpr Kind kKinds[4] = {{"Id-hot", "HOTSPOT", "-hot", "Element-hot", "Node-hot", false},
                            {"Id-t/2", "INTERPOLATION POINT T/2", "-t/2", "Element-t/2", "Node-t/2", false},
                            {"Id-3t/2", "INTERPOLATION POINT 3T/2", "-3t/2", "Element-3t/2", "Node-3t/2", false},
                            {"Id-aux", "AUXILIARY POINT", "-aux", "", "Node-aux", true}};

// Null for an unknown key, which SFHPNT answers with IERR 1 and no message. Otherwise the pointer
// goes into the constant table, so it stays valid after the call.
const Kind* KindOf(std::string_view key) {
  for (const Kind& k : kKinds)
    if (FTrim(key) == k.key) return &k;
  return nullptr;
}

// Search tolerance of the placement steps; SFHFAC passes a tighter 0.0001 of its own.
constexpr double kTolerance = 0.001;
// Length of the result array given to the search. Its first slot holds the count, which leaves
// room for 999 element numbers.
constexpr int kCandidates = 1000;

// Numbers in the form 1PE18.11 after one blank each.
void Values(std::string_view head, std::initializer_list<double> v) {
  MSGPUT(head);
  for (double x : v) MSGADP(1, x, "(1PE18.11)", 0);
}

bool TopLevel() {
  FField ref(72);
  DAGETC("COORD REF SYSTEM", ref);
  return FEqual(ref.view(), "HIGHEST-SUPERELEMENT");
}

// P (3) in the top level system (the inverse transformation) or as it is.
std::array<double, 3> Shown(const std::array<double, 3>& p, bool top) {
  if (!top) return p;
  // The fourth component 1 lets the 4 by 4 matrix carry a translation as well as a rotation; it is
  // dropped again from the result.
  const double in[4] = {p[0], p[1], p[2], 1.0};
  double out[4];
  SFMMUL(State().tinv, in, out, 4, 4, 1);
  return {out[0], out[1], out[2]};
}

// XI is in the order of the element search, where "Triang" has L1, L2, Zeta, L3. That is why index
// 3 is printed before index 2. PointCall::xin uses L1, L2, L3, Zeta instead, so it must not be
// passed here for that shape.
void NeutralLines(std::string_view prefix, const std::string& shape, const double* xi) {
  if (shape == "Triang") {
    Values(std::string(prefix) + "L1,L2,L3,Ze =", {xi[0], xi[1], xi[3]});
    // The 17 blanks match a prefix of four characters plus "L1,L2,L3,Ze =", so the fourth value
    // lines up under the first.
    MSGPUT(std::string(17, ' '));
    MSGADP(1, xi[2], "(1PE18.11)", 0);
  } else if (shape == "Tetra") {
    Values(std::string(prefix) + "L1,L2,L3,L4 =", {xi[0], xi[1], xi[2], xi[3]});
  } else {
    Values(std::string(prefix) + "Xi,Eta,Zeta =", {xi[0], xi[1], xi[2]});
  }
}

// The element search of the engine around a point: MODE 1 the element
// IEL, 0 every fatigue element; SURF a face to move onto.
struct Search {
  // Slot 0 is the number of elements found; their numbers follow from slot 1.
  int found[kCandidates] = {};
  // ON is the point on the element or face and XI its neutral coordinates, while SECOND belongs to
  // the input point when that lies outside. NEAREST holds the closest element, the distance, X, Y,
  // Z of the closest point in slots 2 to 4 and its neutral coordinates from slot 5.
  double point[3] = {}, xi[4] = {}, second[4] = {}, on[3] = {}, w[8] = {}, nearest[14] = {};
  // A nonzero SOLVER or STATUS is taken as a search that did not converge.
  int mode = 1, clamp = 0, solver = 0, status = 0;
};

// IEL is the internal element number with MODE 1 and is given as 0 with MODE 0. SURF is -1 when no
// face is asked for. Callers start from a fresh Search, so no result of an earlier point remains
// in it.
void Locate(std::string_view key, const std::array<double, 3>& p, int iel, int mode, int surf, double tol, Search& s) {
  std::copy(p.begin(), p.end(), s.point);
  s.mode = mode;
  SFSMEL(Pad(key, 12), tol, s.point, iel, s.mode, surf, s.found, kCandidates, s.xi, s.second, s.on, s.w, s.nearest,
         s.clamp, s.solver, s.status);
}

// The candidates of a search as a message.
void Candidates(const std::vector<int>& list, std::string_view what, int node) {
  // LIST must not be empty. NODE above 0 selects the wording for a node and then WHAT is not used;
  // 0 selects the wording for a point.
  if (list.size() == 1) {
    MSGPUT("!!! Element");
    MSGAIN(1, list[0]);
    if (node > 0) {
      MSGATX(1, "contains node");
      MSGAIN(1, node);
      MSGATX(1, ". Enter element and re-enter input.");
    } else {
      MSGATX(1, "contains the point. Enter element and");
      MSGATX(1, "re-enter input.");
    }
  } else {
    MSGPUT("!!!");
    MSGAIN(1, static_cast<int>(list.size()));
    if (node > 0) {
      MSGATX(1, "VERGOL elements contain node");
      MSGAIN(1, node);
      MSGATX(0, ".");
    } else {
      MSGATX(1, what);
    }
    MSGPUT(node > 0 ? "Select one of the elements below and" : "    Select one of the elements below and");
    MSGATX(1, "re-enter input.");
    for (int e : list) {
      MSGPUT("    Element:");
      MSGAIN(1, e);
    }
  }
  MSGUSE(0);
}

}  // namespace

// FACES is the test used by the callers: 0 means that a hotspot cannot lie in an element of this
// type.
HotType HotTypeOf(int type) {
  switch (type) {
    case 20: return {"IHEX20", "Quadri", 6};
    case 21: return {"LHEX21", "Quadri", 6};
    case 24: return {"FQUS24", "Quadri", 6};
    case 25: return {"FTRS25", "Triang", 5};
    case 26: return {"SCTS26", "Triang", 5};
    case 28: return {"SCQS28", "Quadri", 6};
    case 30: return {"IPRI30", "Triang", 5};
    case 31: return {"ITET31", "Tetra", 4};
    case 32: return {"TPRI32", "Triang", 5};
    case 33: return {"TETR33", "Tetra", 4};
    default: return {"", "", 0};
  }
}

// After this the next SFHPNT fetches the transformation again instead of reusing the matrices of
// an earlier test.
void ResetPlacementForTests() { State() = PlacementState{}; }

}  // namespace sf

namespace sf {
namespace {

// One point being placed: its kind, the input alternative, what was read
// and the element it names.
struct PointCall {
  // P and IERR refer to the arguments of SFHPNT, so whatever a step writes is at once the caller's
  // result. The object must not outlive that call.
  PointCall(std::string_view k, const Kind& kd, HotPoint& pt, int& e) : key(k), kind(kd), p(pt), ierr(e) {}
  std::string_view key;
  const Kind& kind;
  HotPoint& p;
  int& ierr;
  bool node_alt = false, coord_alt = false, elco_alt = false;
  bool top = false;    // coordinates shown in the top level system
  bool first = false;  // the first placement, not a move to a surface
  std::string sfx;
  int elno = 0, node = 0;
  // Holds the values as typed until PlaceAtCoordinates converts them from the top level system;
  // for element coordinates it is filled by ElementCoordinatesPoint.
  std::array<double, 3> in{};   // the point's coordinates
  // Order L1, L2, L3, Zeta for "Triang", L1 to L4 for "Tetra", and Xi, Eta, Zeta, 0 otherwise.
  std::array<double, 4> xin{};  // its neutral element coordinates as given
  // Set by CheckGivenElement and cleared again by OfferNodeElements when the node is not one of
  // the element's.
  bool given = false;           // the element given is a fatigue element
  const hs::FileElement* element = nullptr;
};

// The element number and the node or the point's coordinates of the
// alternative; false (IERR the read status) when one cannot be read.
bool ReadPointInput(PointCall& c) {
  const HotPoint& p = c.p;
  int st = 0;
  if (!c.kind.aux) {
    // Each alternative has its own element field in the dialog, for example "Elno-hot" with a
    // node, "Elco-hot" with coordinates and "EleN-hot" with element coordinates.
    const std::string ek = (c.node_alt ? "Elno" : c.coord_alt ? "Elco" : "EleN") + c.sfx;
    XSGINT(ek, c.elno, st);
    if (st != 0) {
      SFRMSG("XSGINT", "SFHPNT", c.kind.element, st);
      c.ierr = st;
      return false;
    }
  }
  if (c.node_alt) {
    XSGINT("Nodn" + c.sfx, c.node, st);
    if (st != 0) {
      SFRMSG("XSGINT", "SFHPNT", c.kind.node, st);
      c.ierr = st;
      return false;
    }
    return true;
  }
  using Keys = std::array<std::string, 3>;
  const std::string& sfx = c.sfx;
  // The shape is the one the caller left in P, since CheckGivenElement replaces it only after the
  // reading. The blank in "Zeta " belongs to the key of the "Triang" field and sets it apart from
  // the "Zeta" key of the last case.
  const Keys keys = c.coord_alt           ? Keys{"X" + sfx, "Y" + sfx, "Z" + sfx}
                    : p.shape == "Triang" ? Keys{"A1" + sfx, "A2" + sfx, "Zeta " + sfx}
                    : p.shape == "Tetra"  ? Keys{"V1" + sfx, "V2" + sfx, "V3" + sfx}
                                          : Keys{"Xi" + sfx, "Eta" + sfx, "Zeta" + sfx};
  double v[3] = {};
  for (int k = 0; k < 3; ++k) {
    XSGDBL(keys[static_cast<size_t>(k)], v[k], st);
    if (st != 0) {
      SFRMSG("XSGREA", "SFHPNT", keys[static_cast<size_t>(k)], st);
      c.ierr = st;
      return false;
    }
  }
  if (c.coord_alt) {
    c.in = {v[0], v[1], v[2]};
  } else if (p.shape == "Triang") {
    // Only L1 and L2 are typed; L3 follows because area coordinates sum to 1. Input 0.2 and 0.3
    // gives L3 = 0.5, and Zeta goes last.
    c.xin = {v[0], v[1], 1.0 - v[0] - v[1], v[2]};
  } else if (p.shape == "Tetra") {
    // The fourth volume coordinate is the remainder to 1: 0.1, 0.2 and 0.3 give 0.4.
    c.xin = {v[0], v[1], v[2], 1.0 - v[0] - v[1] - v[2]};
  } else {
    c.xin = {v[0], v[1], v[2], 0.0};
  }
  return true;
}

// The echo of the input.
void EchoPointInput(const PointCall& c) {
  // Runs before any conversion, so the coordinates appear exactly as the user typed them, in
  // whichever system is selected.
  const HotPoint& p = c.p;
  if (c.node_alt) {
    MSGPUT("Node number =");
    MSGAIN(1, c.node);
    if (!c.kind.aux) {
      MSGATX(0, ", Element number =");
      MSGAIN(1, c.elno);
    }
  } else if (c.coord_alt) {
    MSGPUT(c.kind.aux ? "Input point: Coordinates (IP)." : "Input point: Coordinates (IP), element (IE)");
    Values("IP: X,Y,Z coord =", {c.in[0], c.in[1], c.in[2]});
    if (!c.kind.aux) {
      MSGPUT("IE: Element no. =");
      MSGAIN(1, c.elno);
    }
  } else {
    const std::array<double, 4>& xin = c.xin;
    MSGPUT("Input point: Neutral Element coordinates");
    MSGATX(1, "(IP), element (IE)");
    MSGATX(0, p.shape == "Triang" ? ", Li=Ai/A:" : p.shape == "Tetra" ? ", Li=Vi/V:" : ":");
    if (p.shape == "Triang") {
      Values("IP: L1,L2,L3,Ze =", {xin[0], xin[1], xin[2]});
      MSGPUT(std::string(17, ' '));
      MSGADP(1, xin[3], "(1PE18.11)", 0);
    } else if (p.shape == "Tetra") {
      Values("IP: L1,L2,L3,L4 =", {xin[0], xin[1], xin[2]});
      MSGPUT(std::string(17, ' '));
      MSGADP(1, xin[3], "(1PE18.11)", 0);
    } else {
      Values("IP: Xi,Eta,Zeta =", {xin[0], xin[1], xin[2]});
    }
    MSGPUT("IE: Element no. =");
    MSGAIN(1, c.elno);
  }
  MSGUSE(0);
}

// The element given: a fatigue element of the model takes the point
// (its internal number and shape); else IERR 1 with a message, and the
// elements are searched for (false when they cannot be, for element
// coordinates).
bool CheckGivenElement(PointCall& c) {
  HotPoint& p = c.p;
  // Zero is a request to search, not a failure: IERR becomes 1 but true lets the placement go on
  // and offer elements. SFHPNT stops element coordinates itself in this case, as they mean nothing
  // without an element.
  if (c.elno == 0) {
    MSGPUT("!!! Zero is given as element number.");
    MSGATX(1, "Elements containing the point is");
    MSGPUT("    searched for by VERGOL.");
    MSGUSE(0);
    c.ierr = 1;
    return true;
  }
  c.element = hs::ElementOf(c.elno);
  const HotType ht = c.element ? HotTypeOf(c.element->type) : HotType{"", "", 0};
  if (c.element && ht.faces > 0) {
    c.given = true;
    // The searches need the internal number, while messages and P.ELNO use the external one. The
    // shape now follows the element and replaces the one the caller set.
    p.iel = c.element->internal;
    p.shape = ht.shape;
    return true;
  }
  // An element of a type that cannot hold a hotspot is dropped here too, so ELEMENT is null
  // whenever GIVEN is false at this stage.
  c.element = nullptr;
  MSGPUT("!!! Element");
  MSGAIN(1, c.elno);
  MSGATX(1, "is not in the model or is not a");
  MSGATX(1, "VERGOL element.");
  if (c.node_alt) {
    MSGPUT("    Elements containing node");
    MSGAIN(1, c.node);
    MSGATX(1, "is searched for by VERGOL.");
  } else if (c.coord_alt) {
    MSGPUT("    Elements containing the point is");
    MSGATX(1, "searched for by VERGOL.");
  }
  MSGUSE(0);
  c.ierr = 1;
  // A node or a point can still be searched for without the element; element coordinates cannot.
  return !c.elco_alt;
}

// Element coordinates in range, then the point of the element as the
// point's coordinates; false (IERR set) when out of range or not found.
bool ElementCoordinatesPoint(PointCall& c) {
  const HotPoint& p = c.p;
  const std::array<double, 4>& xin = c.xin;
  // The slack of 0.001 accepts rounded input on a face or edge: Xi = 1.0005 passes and 1.002 is
  // refused.
  auto within = [](double v, double lo, double hi) { return v >= lo - 0.001 && v <= hi + 0.001; };
  bool ok = true;
  if (p.shape == "Triang") {
    // Checking the derived L3 also enforces L1 + L2 <= 1: 0.7 and 0.4 give L3 = -0.1, which is
    // refused.
    ok = within(xin[0], 0, 1) && within(xin[1], 0, 1) && within(xin[2], 0, 1) && within(xin[3], -1, 1);
  } else if (p.shape == "Tetra") {
    for (double v : xin) ok = ok && within(v, 0, 1);
  } else {
    for (int k = 0; k < 3; ++k) ok = ok && within(xin[static_cast<size_t>(k)], -1, 1);
  }
  if (!ok) {
    const std::string& sfx = c.sfx;
    const std::string point = sfx == "-hot" ? "" : sfx == "-t/2" ? "point t/2:" : "point 3t/2:";
    if (sfx == "-hot") {
      MSGPUT("!!! Input error for hotspot:");
    } else {
      MSGPUT(p.shape == "Tetra" && sfx == "-t/2" ? "!! Input error for interpolation"
                                                 : "!!! Input error for interpolation");
      MSGATX(1, point);
    }
    if (p.shape == "Triang") {
      MSGPUT("Element coordinates are out of range.");
      MSGATX(1, "L1, L2 must be >= 0, <= 1, and L1 +");
      MSGATX(1, "L2 must be <= 1. Zeta must be");
      MSGATX(1, ">= -1, <= 1.");
      Values("Input values:", {xin[0], xin[1], xin[2], xin[3]});
    } else if (p.shape == "Tetra") {
      MSGPUT("    Element coordinates out of range.");
      MSGATX(1, "L1, L2, L3 must be >= 0, <= 1, and");
      MSGPUT("    L1 + L2 + L3 must be <= 1.");
      Values("    Input data:", {xin[0], xin[1], xin[2], xin[3]});
    } else {
      MSGPUT("    Element coordinates out of range.");
      MSGATX(1, "Xi, Eta, Zeta must be >= -1, <= 1.");
      Values("    Input data:", {xin[0], xin[1], xin[2]});
    }
    MSGUSE(0);
    c.ierr = 1;
    return false;
  }
  double xyz[3] = {};
  int st = 0;
  // Needs P.IEL, so CheckGivenElement must have accepted the element before this.
  SFHXYZ(p.iel, xin.data(), xyz, st);
  if (st != 0) {
    c.ierr = st;
    return false;
  }
  // The result is already in the system the points are stored in, which is why PlaceAtCoordinates
  // converts only typed coordinates.
  c.in = {xyz[0], xyz[1], xyz[2]};
  // A move to a surface repeats the whole placement, so the calculated coordinates are reported
  // only the first time.
  if (c.first) {
    MSGPUT("    Calculated XYZ coordinates of point");
    MSGATX(1, c.top ? "(in top level system):" : "(in 1. level system):");
    const auto s = Shown(c.in, c.top);
    Values("    X,Y,Z coord =", {s[0], s[1], s[2]});
    MSGUSE(0);
  }
  return true;
}

// A node not of the element given, or with no element given: IERR 1, and
// the fatigue elements at internal node INODE are offered (the first one
// taken when it is the only one).
void OfferNodeElements(PointCall& c, int inode) {
  HotPoint& p = c.p;
  const hs::ModelIndex& m = hs::Model();
  // ELEMENT may be read here because GIVEN is set only together with it. INODE is the internal
  // number, as are the entries of the element's node list.
  if (c.given && std::find(c.element->nodes.begin(), c.element->nodes.end(), inode) == c.element->nodes.end()) {
    MSGPUT("!!! Node");
    MSGAIN(1, c.node);
    MSGATX(1, "is not a node of element");
    MSGAIN(1, c.elno);
    MSGATX(0, ".");
    MSGPUT("    Elements containing the node is searched");
    MSGATX(1, "for by VERGOL.");
    MSGUSE(0);
    c.ierr = 1;
    // Clearing GIVEN sends this case on to the search below and tells PlaceAtNode to stop
    // afterwards.
    c.given = false;
  }
  // The node belongs to the element given: IERR is left as it is and nothing is offered.
  if (c.given) return;
  std::vector<int> list;
  const auto at = m.node_elements.find(inode);
  if (at != m.node_elements.end())
    for (int idx : at->second) {
      const hs::FileElement& e = m.elements[static_cast<size_t>(idx)];
      // Elements that cannot hold a hotspot are passed over, and an external number already in the
      // list is not offered twice.
      if (HotTypeOf(e.type).faces > 0 && std::find(list.begin(), list.end(), e.external) == list.end())
        list.push_back(e.external);
    }
  // Even a single match counts as refused: the user has to enter the element and submit the input
  // again.
  c.ierr = 1;
  if (list.empty()) {
    MSGPUT("!!! No VERGOL elements are connected to");
    MSGATX(1, "node");
    MSGAIN(1, c.node);
    MSGUSE(0);
    return;
  }
  // The first candidate goes into P.ELNO even when there are several, but the text for the dialog
  // field is filled in only when the choice is unique.
  p.elno = list[0];
  Candidates(list, "", c.node);
  if (list.size() > 1) return;
  p.eltxt = Pad(NumberName(p.elno), 12);
}

// The node's place in its element: the neutral coordinates found on the
// first placement, or the point moved onto the surface asked for.
void ReportNodePoint(PointCall& c) {
  HotPoint& p = c.p;
  if (c.first) {
    Search s;
    // The coordinates of the node are known from the model; the search is used here to obtain the
    // neutral ones, with no face asked for.
    Locate(c.key, p.xyz, p.iel, 1, -1, kTolerance, s);
    std::copy(s.xi, s.xi + 4, p.xi.begin());
    MSGPUT("    Coordinates of node");
    MSGATX(1, c.top ? "(XYZ in top level system" : "(XYZ in 1. level system");
    MSGATX(0, p.shape == "Triang" ? ", Li=Ai/A):" : p.shape == "Tetra" ? ", Li=Vi/V):" : "):");
    const auto sh = Shown(p.xyz, c.top);
    Values("    X,Y,Z coord =", {sh[0], sh[1], sh[2]});
    MSGPUT("Neutral element coordinates calcutaed by");
    MSGATX(0, " iterations:");
    NeutralLines("    ", p.shape, p.xi.data());
    // With SURF 0 neither branch runs, so P.XI keeps the values it had on entry.
    MSGUSE(0);
  } else if (p.surf > 0) {
    Search s;
    Locate(c.key, p.xyz, p.iel, 1, p.surf, kTolerance, s);
    std::copy(s.xi, s.xi + 4, p.xi.begin());
    // The stored coordinates become those of the point on the face, so P no longer lies at the
    // node although P.NODE still names it.
    p.xyz = {s.on[0], s.on[1], s.on[2]};
    MSGPUT("  ");
    MSGPUT(c.kind.label);
    MSGATX(1, "is moved to surface");
    MSGAIN(1, p.surf);
    MSGATX(1, "of element");
    MSGAIN(1, c.elno);
    MSGPUT("XYZ and neutral element coordinates");
    MSGATX(1, "of the moved point, MP:");
    const auto sh = Shown(p.xyz, c.top);
    Values("MP: X,Y,Z coord =", {sh[0], sh[1], sh[2]});
    NeutralLines("MP: ", p.shape, p.xi.data());
    MSGUSE(0);
  }
}

// The point at a node of the model (of the element given, for a point that
// is not auxiliary).
void PlaceAtNode(PointCall& c) {
  HotPoint& p = c.p;
  const hs::ModelIndex& m = hs::Model();
  const auto it = m.node_internal.find(c.node);
  if (it == m.node_internal.end()) {
    MSGPUT("!!! Node");
    MSGAIN(1, c.node);
    MSGATX(1, "is not contained in the model.");
    MSGUSE(0);
    c.ierr = 1;
    return;
  }
  const int inode = it->second;
  if (!c.kind.aux) {
    // Must come before the coordinates are read: without a valid element the call ends here, and
    // P.NODE stays -1.
    OfferNodeElements(c, inode);
    if (!c.given) return;
  }
  FileRecord r;
  // A record longer than the buffer is accepted, as only words 3 to 5, the coordinates, are used.
  const int st = r.Read("GCOORD", {inode});
  if (st != 0 && st != kif::kLongerThanBuffer) {
    SFRMSG("GRES73", "SFHPNT", "GCOORD", st);
    c.ierr = st;
    return;
  }
  p.node = c.node;
  p.xyz = {r.w(3), r.w(4), r.w(5)};
  // P.ELNO remains 0 for an auxiliary point.
  if (c.kind.aux) return;
  p.elno = c.elno;
  p.eltxt = Pad(NumberName(c.elno), 12);
  ReportNodePoint(c);
}

// The point in the element given: its neutral coordinates, or a message
// (IERR 1) when the search does not converge or the point lies outside.
void PlaceInGivenElement(PointCall& c) {
  HotPoint& p = c.p;
  Search s;
  Locate(c.key, c.in, p.iel, 1, p.surf, kTolerance, s);
  const bool inside = s.found[0] >= 1;
  // Tested before INSIDE, because a search that did not converge has no closest point worth
  // printing.
  if (s.solver != 0 || s.status != 0) {
    MSGPUT("!!! Convergence is not obtained when");
    MSGATX(1, "iterating for normalized coordinates");
    MSGPUT("    of the point. The point may be too far");
    MSGATX(1, "outside the input element.");
    MSGPUT("    Input must be corrected");
    MSGUSE(0);
    c.ierr = 1;
  } else if (!inside) {
    MSGPUT("!!! Input point is outside input element.");
    MSGATX(1, "Input must be corrected. Below");
    MSGPUT("    is printed XYZ and neutral element");
    MSGATX(1, "coordinates of input point (IP)");
    MSGPUT("    and the point at element surface (EP)");
    MSGATX(1, "closest to the input point.");
    const auto ip = Shown(c.in, c.top);
    Values("IP: X,Y,Z coord =", {ip[0], ip[1], ip[2]});
    // SECOND describes the input point and XI, printed further down, the closest point on the
    // element; exchanging them would mislabel both lines.
    NeutralLines("IP: ", p.shape, s.second);
    const auto ep = Shown({s.on[0], s.on[1], s.on[2]}, c.top);
    Values("EP: X,Y,Z coord =", {ep[0], ep[1], ep[2]});
    NeutralLines("EP: ", p.shape, s.xi);
    MSGUSE(0);
    c.ierr = 1;
  } else {
    std::copy(s.xi, s.xi + 4, p.xi.begin());
    // On the first placement SURF is -1, so the move below can only happen on a later call with a
    // face number.
    if (c.first && c.coord_alt) {
      MSGPUT("    Iterated values: Neutral element and");
      MSGATX(1, "XYZ coordinates");
      NeutralLines("    ", p.shape, p.xi.data());
      const auto sh = Shown(c.in, c.top);
      Values("    X,Y,Z coord =", {sh[0], sh[1], sh[2]});
      MSGUSE(0);
    } else if (p.surf > 0) {
      // Replaces the input coordinates that PlaceAtCoordinates stored by the point on the face.
      p.xyz = {s.on[0], s.on[1], s.on[2]};
      MSGPUT("  ");
      MSGPUT("!!!");
      MSGATX(1, c.kind.label);
      MSGATX(1, "is moved to surface");
      MSGAIN(1, p.surf);
      MSGATX(1, "of element");
      MSGAIN(1, c.elno);
      MSGPUT("    Iterated values of moved point:");
      MSGATX(1, "Neutral element and XYZ coordinates");
      NeutralLines("    ", p.shape, p.xi.data());
      const auto sh = Shown(p.xyz, c.top);
      Values("    X,Y,Z coord =", {sh[0], sh[1], sh[2]});
      MSGUSE(0);
    }
    // Set only on success, so after a refusal P.ELNO is still 0 and the element text is left
    // alone.
    p.elno = c.elno;
  }
}

// No element given: IERR 1, and the fatigue elements holding the point are
// offered, or the closest element and point reported when none does.
void SearchPointElements(PointCall& c) {
  HotPoint& p = c.p;
  Search s;
  Locate(c.key, c.in, 0, 0, -1, kTolerance, s);
  // Slot 0 is the count and is limited to 999 so that the copy stays inside the array. A count of
  // 2 copies slots 1 and 2; 0 or less gives an empty list.
  const std::vector<int> list(s.found + 1, s.found + 1 + std::clamp(s.found[0], 0, kCandidates - 1));
  // Holds for a successful search too, since the user must confirm an element before the point is
  // placed.
  c.ierr = 1;
  if (!list.empty()) {
    p.elno = list[0];
    Candidates(list, "VERGOL elements contain the point.", 0);
    return;
  }
  MSGPUT("!!! No VERGOL elements contain the input");
  MSGATX(1, "point. Input must be corrected.");
  MSGPUT("    Below is printed 1) closest element");
  MSGATX(1, "(CE) to the point, 2) distance");
  MSGPUT("    (DP) to the point, 3) XYZ and neutral");
  MSGATX(1, "element coordinates of a) input");
  MSGPUT("    point IP and b) element point EP");
  MSGATX(1, "(closest to the input point).");
  MSGPUT("CE: Element no. =");
  MSGAIN(1, static_cast<int>(s.nearest[0]));
  Values("DP: Distance    =", {s.nearest[1]});
  MSGATX(1, "(point IP - point EP in global");
  MSGATX(1, "units).");
  const auto ip = Shown(c.in, c.top);
  Values("IP: X,Y,Z coord =", {ip[0], ip[1], ip[2]});
  const hs::FileElement* ce = hs::ElementOf(static_cast<int>(s.nearest[0]));
  // The shape decides how the neutral coordinates are labelled, so it is taken from the closest
  // element; that of P serves only when the element is not in the model index.
  const std::string shape = ce ? HotTypeOf(ce->type).shape : p.shape;
  const auto ep = Shown({s.nearest[2], s.nearest[3], s.nearest[4]}, c.top);
  Values("EP: X,Y,Z coord =", {ep[0], ep[1], ep[2]});
  NeutralLines("EP: ", shape, s.nearest + 5);
  MSGUSE(0);
}

// The point at its coordinates (given, or from element coordinates), in
// the element given or in those that hold it.
void PlaceAtCoordinates(PointCall& c) {
  HotPoint& p = c.p;
  // Only typed coordinates can be in the top level system; a point calculated from element
  // coordinates would be transformed once too often.
  if (c.top && c.coord_alt) {
    const double h[4] = {c.in[0], c.in[1], c.in[2], 1.0};
    double o[4];
    SFMMUL(State().t, h, o, 4, 4, 1);
    c.in = {o[0], o[1], o[2]};
  }
  p.xyz = c.in;
  if (c.kind.aux) return;
  if (c.given) {
    PlaceInGivenElement(c);
  } else {
    SearchPointElements(c);
  }
  // Also covers an element offered by the search, which then appears in the dialog field although
  // IERR is 1.
  if (p.elno != 0) p.eltxt = Pad(NumberName(p.elno), 12);
}

}  // namespace
}  // namespace sf

void SFHPNT(std::string_view key, std::string_view alt, sf::HotPoint& p, int& ierr) {
  ierr = 0;
  // Clears the results of an earlier call. SURF and SHAPE are input and are left alone, while IEL,
  // XI and ELTXT keep their old values unless a later step sets them.
  p.elno = 0;
  p.node = -1;
  p.xyz = {0, 0, 0};
  const sf::Kind* kind = sf::KindOf(key);
  if (!kind) {
    ierr = 1;
    return;
  }
  sf::PointCall c{key, *kind, p, ierr};
  const std::string a(FTrim(alt));
  c.node_alt = a == "Node", c.coord_alt = a == "Coordinates", c.elco_alt = a == "Element Coordinates";
  c.top = sf::TopLevel();
  sf::PlacementState& ps = sf::State();
  if (!ps.have_transform) {
    int st = 0;
    SFCTRN(ps.t, ps.tinv, st);
    GCON30();
    ps.have_transform = true;
  }
  // SURF -1 marks the first placement, with echo and full report. A later call with a face number
  // above 0 moves the point onto that face.
  c.first = p.surf == -1;
  c.sfx = kind->suffix;
  sf::Say(0, {"  ", kind->label});
  // An auxiliary point has no element, so element coordinates are refused for it along with
  // unknown alternatives.
  if (!c.node_alt && !c.coord_alt && !(c.elco_alt && !kind->aux)) {
    MSGPUT("!!! No input alternative given for the point.");
    MSGUSE(0);
    ierr = 1;
    return;
  }
  if (!sf::ReadPointInput(c)) return;
  if (c.first) sf::EchoPointInput(c);
  if (!kind->aux && !sf::CheckGivenElement(c)) return;
  // CheckGivenElement lets element number 0 through, so it has to be stopped here before the
  // coordinates are used.
  if (c.elco_alt && (c.elno == 0 || !sf::ElementCoordinatesPoint(c))) return;
  if (c.node_alt) {
    sf::PlaceAtNode(c);
  } else {
    sf::PlaceAtCoordinates(c);
  }
}

void SFHFAC(int elno, int iel, const double* xyz, int& surf, int& ierr) {
  ierr = 0;
  sf::FileRecord r;
  const int st = r.Read("GELMNT1", {iel});
  if (st != 0 && st != kif::kLongerThanBuffer) {
    MSGPUT("ERROR: Could not find element definition");
    MSGPUT("       Element no.:");
    MSGAIN(1, elno);
    MSGATX(1, "Status:");
    MSGAIN(1, elno);
    MSGAIN(1, st);
    MSGUSE(2);
    ierr = -1;
    return;
  }
  const int type = r.i(4);
  int eclass = 0, es = 0;
  ELTCLS(type, eclass, es);
  GCON30();
  // Remains -2 when the element is of a class or type that none of the cases below handle.
  surf = -2;
  sf::Search s;
  // No face is asked for, so XI describes the point of the element itself, and the cases below
  // work from these neutral coordinates.
  sf::Locate("Id-aux", {xyz[0], xyz[1], xyz[2]}, iel, 1, -1, 1.0e-4, s);
  const double tol = 1.0e-4;
  const bool outside = s.found[0] < 1;
  if (eclass == 2) {
    const double zeta = s.xi[2];
    // Class 2 needs only the sign of Zeta: 0 within 0.0001 of the middle, 2 on the positive side,
    // 1 on the negative side.
    surf = std::abs(zeta) < tol ? 0 : zeta > 0 ? 2 : 1;
    return;
  }
  if (eclass != 5) return;
  // For these types no face is worked out and 0 is returned.
  if (type == 31 || type == 33) {
    surf = 0;
    return;
  }
  if (type == 30 || type == 32) {
    const double l1 = s.xi[0], l2 = s.xi[1], zeta = s.xi[2], l3 = s.xi[3];
    if (!outside) {
      surf = zeta < -tol ? 4 : 5;
      return;
    }
    if (l1 > -tol && l2 > -tol && l3 > -tol) {
      if (zeta < -tol) {
        surf = 4;
      } else if (zeta > tol) {
        surf = 5;
      } else if (l1 == l2 && l2 == l3) {
        surf = 0;
      } else {
        // The side is the one whose area coordinate is smallest, with ties going to the lower
        // number: 0.2, 0.5, 0.3 gives side 1.
        surf = l1 <= l2 && l1 <= l3 ? 1 : l2 <= l3 ? 2 : 3;
      }
      return;
    }
    // Here at least one area coordinate is -0.0001 or lower, so the point lies beyond a side. The
    // two digit codes join the end face and that side: Zeta 0.5 with L1 = -0.1, L2 = 0.6 and L3 =
    // 0.5 gives 5 * 10 + 1 = 51.
    const int side = zeta > 0 ? 5 : 4;
    if (std::abs(l3) < tol && l1 > tol && std::abs(l2) < tol) {
      surf = side * 100 + 23;
    } else if (std::abs(l3) < tol && l2 > tol && std::abs(l1) < tol) {
      surf = side * 100 + 13;
    } else if (std::abs(l2) <= tol && l3 > tol && std::abs(l1) < tol) {
      surf = side * 100 + 12;
    } else if (l3 > tol && l1 < tol && l2 > tol) {
      surf = side * 10 + 1;
    } else if (l3 > tol && l2 < tol && l1 > tol) {
      surf = side * 10 + 2;
    } else if (l2 > tol && l3 < tol && l1 > tol) {
      surf = side * 10 + 3;
    } else {
      surf = 0;
    }
    return;
  }
  if (type == 20 || type == 21) {
    int k = 0;
    // Picks the axis on which the point lies furthest out; >= lets the later axis win a tie.
    for (int i = 1; i < 3; ++i)
      if (std::abs(s.xi[i]) >= std::abs(s.xi[k])) k = i;
    const bool plus = s.xi[k] > 0;
    // Rows are Xi, Eta, Zeta and columns the negative and positive side. The two types number
    // their faces differently: 0.2, -0.98, 0.5 selects Eta negative, which is face 3 for type 20
    // and face 4 for type 21.
    static const int faces20[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    static const int faces21[3][2] = {{3, 5}, {4, 2}, {6, 1}};
    surf = (type == 20 ? faces20 : faces21)[k][plus ? 1 : 0];
  }
}

std::array<std::string, 42> SFHSTN(const std::array<std::string, 6>& ias) {
  static const char* const names[14] = {"NoVergolEle", "Quadri", "Triang", "Tetra",  "FQUS24", "FTRS25", "SCTS26",
                                        "SCQS28",      "IHEX20", "LHEX21", "IPRI30", "ITET31", "TPRI32", "TETR33"};
  static const char* const prefixes[3] = {"Hot-", "1t2-", "3t2-"};
  std::array<std::string, 42> list;
  // Names are laid out by point and then by element name, so "1t2-Quadri" is entry 14 * 1 + 1 =
  // 15.
  for (int p = 0; p < 3; ++p)
    for (int n = 0; n < 14; ++n)
      list[static_cast<size_t>(14 * p + n)] = sf::Pad(std::string(prefixes[p]) + names[n], 18);
  for (const std::string& s : ias) {
    // An unused entry of IAS is blank and must not be matched against names already blanked.
    if (FTrim(s).empty()) continue;
    for (std::string& l : list)
      if (FEqual(l, s)) {
        l = std::string(18, ' ');
        // The 42 names are all different, so the first match is the only one.
        break;
      }
  }
  return list;
}

void SFHNCO(std::string_view action, std::string_view mode, int& elno, std::array<std::string, 6>& ias,
            std::array<std::string, 3>& shapes, int& status) {
  status = 0;
  // The length test comes first so that the four characters from position 7 are all there. Another
  // action returns with status 0 and changes nothing.
  if (action.size() < 11 || action.substr(7, 4) != "+Ele") return;
  const std::vector<int> types = sf::hs::TreatedTypes();
  struct Point {
    const char* part;
    const char* key;
    const char* number;
    const char* prefix;
    // Index in IAS of the shape state of this point; the type state follows it. Half of it is the
    // index in SHAPES, so "3t2-" uses 4, 5 and 2.
    int pair;
  } const points[3] = {{"Ele+Hot", "EleN-hot", "ElN-hot", "Hot-", 0},
                       {"Ele+1t2", "EleN-t/2", "ElN-t/2", "1t2-", 2},
                       {"Ele+3t2", "EleN-3t/2", "ElN-3t/2", "3t2-", 4}};
  const Point* pt = nullptr;
  for (const Point& p : points)
    if (action.find(p.part) != std::string_view::npos) pt = &p;
  if (!pt) return;
  bool read = true;
  if (FTrim(mode) == "Acc") {
    int st = 0;
    XSGINT(pt->key, elno, st);
    if (st != 0) {
      SFRMSG("XSGINT", "SFHNCO", std::to_string(elno), st);
      status = st;
      // After a failed read IAS and SHAPES are left as they were, and the states are still sent so
      // that the dialog matches them.
      read = false;
    }
  }
  if (read) {
    const sf::hs::FileElement* e = sf::hs::ElementOf(elno);
    const sf::HotType ht = e ? sf::HotTypeOf(e->type) : sf::HotType{"", "", 0};
    // The type must be able to hold a hotspot and also be among those treated at present;
    // otherwise the point gets "NoVergolEle" and a blank type state.
    if (e && ht.faces > 0 && sf::hs::Treated(types, e->type)) {
      shapes[static_cast<size_t>(pt->pair / 2)] = ht.shape;
      ias[static_cast<size_t>(pt->pair)] = sf::Pad(std::string(pt->prefix) + ht.shape, 18);
      ias[static_cast<size_t>(pt->pair + 1)] = sf::Pad(std::string(pt->prefix) + ht.name, 18);
    } else {
      ias[static_cast<size_t>(pt->pair)] = sf::Pad(std::string(pt->prefix) + "NoVergolEle", 18);
      ias[static_cast<size_t>(pt->pair + 1)] = std::string(18, ' ');
    }
  }
  int st = 0, stored = 0;
  XSPTXT("ElNum", std::to_string(elno), st);
  XSPINT(pt->number, elno, st);
  // Built from the updated IAS, so a state about to be set is not in the list to clear.
  const std::array<std::string, 42> clear = SFHSTN(ias);
  std::string block;
  // The names go over as one block without separators, 18 characters each, so every entry must
  // have exactly that width.
  for (const std::string& s : clear) block += s;
  XSPTVC("ClrAppState", block.data(), 18, 42, stored, st);
  block.clear();
  for (const std::string& s : ias) block += sf::Pad(s, 18);
  XSPTVC("SetAppState", block.data(), 18, 6, stored, st);
  if (status != 0) {
    MSGPUT("Error return from SFHNCO.");
    MSGAIN(1, status);
    MSGUSE(2);
  }
}

// PP must not be the array P, because the distance is taken from P after PP is written.
void SFHLIN(const double* p, const double* q, const double* r, int n, double* pp, double& dp, double& rd) {
  double dd = 0, pd = 0;
  for (int i = 0; i < n; ++i) {
    const double d = r[i] - q[i];
    dd += d * d;
    pd += (p[i] - q[i]) * d;
  }
  // Projection of P - Q on R - Q, not limited to 0 to 1, so the point may fall beyond either end.
  // With Q = (0,0), R = (4,0) and P = (3,2) this is 12 / 16 = 0.75, giving PP = (3,0) and DP = 2.
  // When Q and R coincide, 0 avoids the division and PP is Q.
  rd = dd > 0 ? pd / dd : 0.0;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    pp[i] = (1 - rd) * q[i] + rd * r[i];
    s += (pp[i] - p[i]) * (pp[i] - p[i]);
  }
  dp = std::sqrt(s);
}
