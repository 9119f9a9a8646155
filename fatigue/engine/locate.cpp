// Points located in elements, members walked, corner stresses interpolated
// at hotspot points.
#include "fatigue/engine/locate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/engine/hotspots.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/natural.h"
#include "fatigue/engine/positions.h"
#include "fatigue/engine/reports.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/stresses.h"
#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {

// Finds the element that holds a point and interpolates corner stresses to hotspot points. SFNXEL
// hands out the selection one member per call; SFSMEL solves for the point's natural coordinates
// in those elements, or in one given element, and can turn a match into corner weights. SFEXHO
// locates a hotspot point on the call with direction and frequency 1 and keeps type and weights
// for its later calls. The selection and those weights are single shared objects, so two walks or
// two points cannot be interleaved.
MemberSelection& Members() {
  static MemberSelection m;
  return m;
}

namespace {

// The interpolation state of the current hotspot point.
struct HotPoint {
  int type = 0;
  float w[8] = {};
};

HotPoint& Hot() {
  static HotPoint h;
  return h;
}

}  // namespace

void HotspotWeights(int& type, float* w) {
  type = Hot().type;
  std::copy(Hot().w, Hot().w + 8, w);
}

namespace {

// The same ten types as the layout table and SFCWGT; a type added here has to be added there too,
// or it gets no positions or no weights.
bool Supported(int type) {
  switch (type) {
    case 20:
    case 21:
    case 24:
    case 25:
    case 26:
    case 28:
    case 30:
    case 31:
    case 32:
    case 33: return true;
    default: return false;
  }
}

double Snap(double v) { return std::abs(v) < 1e-6 ? 0 : v; }

}  // namespace

int SuperelementIndex() {
  if (sf::CurrentDataSet() <= 0) return 0;  // no model database open
  const sf::DataSetGuard common(1);
  const sf::Fld idx = sf::F("SUP.IDX");
  const int first = sf::Next(idx, -1);
  return first > 0 ? sf::Int(idx, first) : 0;
}

void ResetLocateForTests() {
  Members() = MemberSelection();
  Hot() = HotPoint();
}

}  // namespace sf

// elem keeps the caller's value when no member or no MEM.CON record is found, so test member
// first.
void SFNXEL(int& member, int& elem, int& status) {
  status = 0;
  member = -1;
  sf::MemberSelection& s = sf::Members();
  const sf::ModelField key = sf::LookupField("MEM.KEY"), con = sf::LookupField("MEM.CON"),
                       nsp = sf::LookupField("MEM.NSP");
  if (s.mode == 0) {
    member = s.single;
    // Consumed by the call, so the next one returns -1 and ends the walk.
    s.single = -1;
  } else if (s.set > 0) {
    int dir = 0, dir2 = 0, type = 0, obj = -1;
    DMNEXT(s.set, dir, dir2, type, obj);
    member = obj > 0 ? obj : -1;
  } else if (s.set == 0) {
    if (!con.found) return;
    int a = s.position;
    for (;;) {
      DSADAD(con.tab, JALLNX, a);
      if (a <= 0) break;
      int k = 0;
      // Records with a negative key are passed over; without the key field k stays 0 and each
      // record counts.
      if (key.found) DSIVA1(JGET, key.tab, a, key.fld, k);
      if (k >= 0) break;
    }
    // At the end the position returns to -1, its start value, so the next walk begins afresh; a
    // walk left early resumes where it stopped.
    s.position = a > 0 ? a : -1;
    member = a > 0 ? a : -1;
  } else {
    MSGPUT("A Selection of Members is not defined.");
    MSGUSE(1);
    status = 1;
    return;
  }
  if (member > 0 && con.found && DSADOK(member, con.tab)) {
    int c[5] = {}, used = 0;
    DSIAR1(JGET, con.tab, member, con.fld, c, 5, used);
    elem = c[0];
    if (nsp.found && DSADOK(member, nsp.tab))
      DSIVA1(JGET, nsp.tab, member, nsp.fld, sf::CurrentRun().par.position_count);
  }
}

// Takes elements one by one through cheap tests, then the solver, then the tolerance check. With
// mode 1 an element that does not hold the point returns status 0 with found[0] 0, so a caller
// must read found[0] and not only the status.
void SFSMEL(std::string_view key, double tol, double* point, int elem, int& mode, int isurf, int* found, int capacity,
            double* xi, double* second, double* onpoint, double* w, double* nearest, int& clamp, int& solver,
            int& status) {
  status = 0;
  solver = 0;
  if (capacity >= 1) found[0] = 0;
  double best = 1e8;
  GCON30();
  const int isup = sf::SuperelementIndex();
  // point is overwritten for each solved element, so the search measures against this copy.
  const double target[3] = {point[0], point[1], point[2]};
  int iel = elem, last_external = 0;
  for (;;) {
    if (mode != 1) {
      int member = -1, st = 0;
      SFNXEL(member, iel, st);
      if (st != 0) {  // no selection defined
        status = st;
        return;
      }
      if (member == -1) return;  // the end of the selection
    }
    const sf::ElementGeometry g = sf::ReadElementGeometry(iel, isup);
    if (g.status != 0) {
      if (g.missing) {
        MSGPUT("ERROR: Could not find element definition");
        MSGPUT("       Superelement: $$$$$$, Ext.Element: $$$$$$");
        MSGINT(isup);
        MSGINT(last_external);
        MSGPUT("       Internal Element no.: $$$$$$");
        MSGINT(iel);
        MSGUSE(2);
      } else if (!g.line1.empty()) {
        const std::string_view labels[4] = {"EXTERNAL ELEMENT NO.:", "INTERNAL ELEMENT NO.:", "ELEMENT TYPE:",
                                            "SUPERELEMENT REF. TO SUPEREL. IN GLOB. MODEL.:"};
        const int values[4] = {g.external, iel, g.type, isup};
        SFSREP("SFSMEL", g.failed, g.line1, g.line2, labels, values, 4, g.status);
      }
      status = g.status;
      return;
    }
    last_external = g.external;
    if (!sf::Supported(g.type)) {
      if (mode == 1) {
        MSGPUT("* Selected element is an element type not supported by VERGOL.");
        MSGPUT("  Element number: $$$$$,  Element type: $$$");
        MSGINT(g.external);
        MSGINT(g.type);
        MSGPUT("  A search for elements containing the point is started.");
        MSGUSE(0);
        // Written back to the caller, who sees by mode 0 that the answer came from the selection
        // and not from elem.
        mode = 0;
        continue;
      }
      if (mode == 0) continue;
    }
    const bool solid = g.eclass == 5, shell = g.eclass == 2 || g.eclass == 3 || g.eclass == 13;
    if (!solid && !shell) {
      if (mode == 1) return;
      continue;
    }
    // The box of the nodes (shells: +- their thickness), widened by half its
    // extent on every side.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    // A flat shell has no extent across its plane; the thickness added on both sides gives it one.
    for (int n = 0; n < g.nnod; ++n) {
      const double c[3] = {g.x[n], g.y[n], g.z[n]}, t = shell ? g.thk[n] : 0;
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], c[a] - t), hi[a] = std::max(hi[a], c[a] + t);
    }
    double diag = 0;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
      const double ext = hi[a] - lo[a];
      diag += ext * ext;
      // Nodes from 0 to 10 accept targets from -5 to 15. This is only a screen that spares solver
      // calls; CHCK30 decides.
      inside = inside && target[a] >= lo[a] - ext / 2 && target[a] <= hi[a] + ext / 2;
    }
    diag = std::sqrt(diag);
    // Below 0 the nearest element is wanted even when the point lies outside it, so the screen is
    // ignored.
    if (!inside && isurf >= 0) {
      if (mode == 1) return;
      continue;
    }
    double n[3] = {}, p[3] = {}, sec[4] = {};
    int st = 0, flag = 0, solve = 0;
    if (solid) {
      XHZ330(n[0], n[1], n[2], p, isurf, g.x, g.y, g.z, target, 1e-6, tol, key, g.type, iel, g.nnod, 0, 0, sec, flag,
             solve, st);
    } else {
      // Layered shells are solved as the curved shells of their node layout.
      const int as = g.type == 34 ? 26 : g.type == 35 ? 28 : g.type;
      XHZ230(n[0], n[1], n[2], p, isurf, g.x, g.y, g.z, g.thk, target, 1e-6, tol, key, as, iel, g.nnod, 0, 0, solve,
             sec, flag, st);
    }
    clamp = flag;
    solver = solve;
    // A failed solve only rules the element out; status stays 0.
    if (st != 0 || solve != 0) {
      if (mode == 1) return;
      continue;
    }
    for (int k = 0; k < 4; ++k) second[k] = sf::Snap(sec[k]);
    // Scales the tolerance by element size: a cube of side 2 has diagonal 3.4641, so tol 0.001
    // gives 0.001 * 1.73205 / 3.4641 = 0.0005. Larger elements get a smaller value; a diagonal of
    // 0 divides by 1.
    const double rel = tol * (solid ? 1.73205 : 1.41421) / (diag > 0 ? diag : 1);
    const double* chk = isurf < 0 ? second : n;
    int match = 0, cst = 0;
    CHCK30(match, chk[0], chk[1], chk[2], rel, g.type, iel, 0, 0, cst);
    xi[0] = sf::Snap(n[0]), xi[1] = sf::Snap(n[1]), xi[2] = sf::Snap(n[2]);
    xi[3] = sf::Snap(g.type == 31 || g.type == 33 ? 1 - n[0] - n[1] - n[2] : 1 - n[0] - n[1]);
    for (int a = 0; a < 3; ++a) onpoint[a] = sf::Snap(p[a]), point[a] = onpoint[a];
    const double dist = std::sqrt((target[0] - p[0]) * (target[0] - p[0]) + (target[1] - p[1]) * (target[1] - p[1]) +
                                  (target[2] - p[2]) * (target[2] - p[2]));
    // Strictly less, so of equally near elements the first is kept. Elements that fail the match
    // test below take part too.
    if (dist < best) {
      best = dist;
      const double rec[14] = {
          double(g.external), dist, p[0], p[1], p[2], xi[0], xi[1], xi[2], xi[3], sec[0], sec[1], sec[2], sec[3],
          double(g.type)};
      std::copy(rec, rec + 14, nearest);
    }
    if (match == 1) {
      // One slot holds the count: capacity 4 stores three elements, and later matches are neither
      // stored nor counted.
      if (capacity >= 1 && found[0] + 1 < capacity) found[++found[0]] = g.external;
      // Mode 0 never computes weights, and xi, second and onpoint end up as those of the last
      // element solved, matched or not.
      if (mode == 0) continue;
      if (!(mode == 1 && isurf == -1)) SFCWGT(g.type, xi, w);
      return;
    }
    if (mode == 1) return;
  }
}

// The call with idir 1 and ifr 1 has to come first for each point: later calls reuse the type and
// weights it left in Hot() and do not set isurf.
void SFEXHO(int idir, int ifr, int hotrec, int kindno, int iel, int nval, int icmplx, int ncorn, const int* list,
            int nwords, const float* corner, float* point, int& isurf, int& status) {
  status = 0;
  std::fill(point, point + nval, 0.0f);
  static constexpr const char* labels[3] = {"Id-hot      ", "Id-t/2      ", "Id-3t/2     "};
  const int kind = std::clamp(kindno, 1, 3);
  sf::HotPoint& h = sf::Hot();
  const sf::ModelField nme = sf::LookupField("HOT.NME");
  int nrec = 0;
  if (nme.found) DSNREC(nme.tab, nrec);
  if (nrec <= 0) {
    MSGPUT("EERROR RETURN FROM S/R SFEXCO:");
    MSGATX(1, "No hotspots exist in data base");
    status = -2;
    return;
  }
  auto report = [&](std::string_view routine) {
    MSGPUT("ERROR RETURN FROM $$$$$$$$.");
    MSGTXT(routine);
    MSGPUT("INTERPOLATION OF CORNER STRESSES TO POINT IS NOT PERFORMED.");
    MSGPUT("ELEMENT NUMBER : $$$$$$");
    MSGINT(iel);
    MSGPUT("ELEMENT TYPE   : $$$$$$");
    MSGINT(h.type);
    MSGUSE(2);
    status = -1;
  };
  if (idir == 1 && ifr == 1) {
    // Drops the previous point's type and weights, so that after a failed location later calls
    // cannot interpolate with them.
    h = sf::HotPoint();
    const char* sur[3] = {"HOT.SUH", "HOT.SUI", "HOT.SUJ"};
    const char* co[3] = {"HOT.COH", "HOT.COI", "HOT.COJ"};
    const sf::ModelField ref = sf::LookupField("HOT.REF"), fs = sf::LookupField(sur[kind - 1]),
                         fc = sf::LookupField(co[kind - 1]);
    if (!fc.found || !DSADOK(hotrec, fc.tab)) {
      report("SFEXHO");
      return;
    }
    if (ref.found) {
      std::string r(72, ' ');
      int nchar = 72;
      DSCVA1(JGET, ref.tab, hotrec, ref.fld, FText(r), nchar);
      DACHTC("COORD REF SYSTEM", r);
    }
    isurf = 0;
    if (fs.found) DSIVA1(JGET, fs.tab, hotrec, fs.fld, isurf);
    double pt[3] = {0, 0, 0};
    int used = 0;
    DSDAR1(JGET, fc.tab, hotrec, fc.fld, pt, 3, used);
    float buf[30];
    int nw = 0, ierr = 0, r1[1] = {iel};
    GRES73("GELMNT1", nw, r1, 1, buf, 30, ierr);
    // A record longer than the buffer is accepted, since only its first four words are used.
    if ((ierr != 0 && ierr != kif::kLongerThanBuffer) || nw < 4) {
      MSGPUT("Error in SFEXHO reading the element record GELMNT1.");
      MSGUSE(2);
      return;  // the point values stay 0
    }
    // Stored before the element number is checked, so the report can print the type.
    h.type = static_cast<int>(std::lround(buf[3]));
    if (static_cast<int>(std::lround(buf[2])) != iel) {
      report("SFEXHO");
      return;
    }
    // The points are stored in the element's own superelement system (the
    // hotspot's definition turns top-level input into it), as the element
    // search needs them, whatever HOT.REF says.
    int mode = 1, found[4] = {}, clamp = 0, solver = 0, st = 0;
    double xi[4], second[4], on[3], w[8] = {}, nearest[14];
    // mode goes in by reference: for an unsupported type SFSMEL sets it to 0 and may find the
    // point in another element, whose weights would not belong to these corner values; the test
    // after the call refuses that.
    SFSMEL(labels[kind - 1], 0.001, pt, iel, mode, isurf, found, 4, xi, second, on, w, nearest, clamp, solver, st);
    // A point that is not in its element has no weights: a failure.
    if (st != 0 || found[0] < 1 || mode != 1) {
      report("SFSMEL");
      return;
    }
    for (int k = 0; k < 8; ++k) h.w[k] = static_cast<float>(w[k]);
  }
  int st = 0;
  SFHINT(h.type, nval, icmplx, ncorn, list, h.w, corner, nwords, point, st);
  if (st < 0) report("SFHINT");
}
