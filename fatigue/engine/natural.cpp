// Natural coordinates of points in elements and their global points.
#include "fatigue/engine/natural.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fatigue/engine/layers.h"
#include "fatigue/engine/reports.h"
#include "fatigue/engine/tensors.h"
#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/coords.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/invmap.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

namespace {

// Finds the natural coordinates of a global point in an element, and the reverse. XHZ330 and
// XHZ230 choose a shape from the type number and hand the Newton search to Solve, which maps a
// guess, inverts a differenced Jacobian and, where needed, clamps to the element or moves to a
// surface; types 25 and 33 bypass it through closed forms. The reverse path reads the geometry
// with ReadElementGeometry and passes it to MapNatural, which shares Map with the search. The step
// length in PreviousStep carries over from one call of Solve to the next.
enum class Shape { kNone, kHex, kPrism, kTet, kQuadShell, kTriShell };

// Types 25 and 33 give kNone because they are handled in closed form before a shape is asked for.
// A new iterated type needs a case both here and in Map: known only here, it would map to the
// origin with status 0.
Shape ShapeOf(int itype) {
  switch (itype) {
    case 20:
    case 21: return Shape::kHex;
    case 30:
    case 32: return Shape::kPrism;
    case 31: return Shape::kTet;
    case 24:
    case 28: return Shape::kQuadShell;
    case 26: return Shape::kTriShell;
    default: return Shape::kNone;
  }
}

// The arrays are borrowed and must outlive the search. THK is null for solids, which works because
// Map passes it on only for the shell types 24, 26 and 28.
struct Element {
  int type;
  const double *x, *y, *z, *thk;
  int iel, iw;
};

// The dependent fourth coordinate.
double Fourth(Shape s, const double* n) {
  // For these two N[2] is zeta and stays out of the sum. Hexahedra and quadrilaterals have no
  // dependent coordinate and get 0 as a filler.
  if (s == Shape::kPrism || s == Shape::kTriShell) return 1 - n[0] - n[1];
  if (s == Shape::kTet) return 1 - n[0] - n[1] - n[2];
  return 0;
}

// The global point of the natural coordinates N.
void Map(const Element& e, const double* n, double* out, int& status) {
  status = 0;
  double x = 0, y = 0, z = 0, l3 = 0;
  // Types 30 and 31 get their dependent coordinate from N here, so a caller that moves L1 by h
  // moves the dependent one by -h and the sum stays 1.
  switch (e.type) {
    case 20: XYZ20(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], e.iel, e.iw, 0); break;
    case 21: XYZ08(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], e.iel, e.iw, 0); break;
    case 30: XYZ15(x, y, z, e.x, e.y, e.z, n[0], n[1], 1 - n[0] - n[1], n[2], e.iel, e.iw, 0); break;
    case 32: XYZ06(x, y, z, e.x, e.y, e.z, n[0], n[1], l3, n[2], e.iel, e.iw, 0); break;
    case 31: XYZ10(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], 1 - n[0] - n[1] - n[2], e.iel, e.iw, 0); break;
    case 24: XYZ204(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], e.thk, e.iel, e.iw, 0, status); break;
    case 26: XYZ206(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], e.thk, e.iel, e.iw, 0, status); break;
    case 28: XYZ208(x, y, z, e.x, e.y, e.z, n[0], n[1], n[2], e.thk, e.iel, e.iw, 0, status); break;
    default: break;
  }
  // Only the shell mappings report a status. It is made negative so that failures share one sign:
  // 3 leaves as -3.
  if (status > 0) status = -status;
  out[0] = x, out[1] = y, out[2] = z;
}

// The mapped point and the inverse of the Jacobian J(k, l) = dx_l / dn_k
// (by central differences of the mapping), DET its determinant.
void MapAndInverse(const Element& e, const double* n, double* x, double* inv, double& det, int& status) {
  Map(e, n, x, status);
  if (status != 0) return;
  double j[9];
  const double h = 1e-6;
  for (int k = 0; k < 3; ++k) {
    double a[3] = {n[0], n[1], n[2]}, b[3] = {n[0], n[1], n[2]}, xa[3], xb[3];
    a[k] += h;
    b[k] -= h;
    Map(e, a, xa, status);
    if (status == 0) Map(e, b, xb, status);
    if (status != 0) return;
    // Stored by columns: row k is the natural direction, column l the global axis. Where x = 2 xi,
    // the difference 4e-6 over 2e-6 gives 2.
    for (int l = 0; l < 3; ++l) j[k + 3 * l] = (xa[l] - xb[l]) / (2 * h);
  }
  det = j[0] * (j[4] * j[8] - j[7] * j[5]) - j[3] * (j[1] * j[8] - j[7] * j[2]) + j[6] * (j[1] * j[5] - j[4] * j[2]);
  double scale = 0;
  for (double v : j) scale = std::max(scale, std::abs(v));
  // The limit grows with the cube of the largest entry, as the determinant does, so element size
  // does not matter: entries up to 0.01 give 1e-18. The negated comparison also stops a Jacobian
  // of zeros and a determinant that is not a number. INV is not filled then.
  if (!(std::abs(det) > 1e-12 * scale * scale * scale)) {
    status = -1;
    return;
  }
  double work[12];
  int ipvt[3];
  SFDINV(j, 3, inv, work, ipvt, status);
}

void Line(int iw, const std::string& text) { rt::UnitLine(iw, text); }

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%14.6E", v);
  return b;
}

void ErrorBlock(std::string_view name, std::string_view kind, int status, const double* n, const double* target,
                int iel, int itype, int iw) {
  Line(iw, std::string(" *** ERROR RETURN FROM ") + std::string(name) + " ***");
  Line(iw, "     ERROR FLAG =" + std::to_string(status));
  Line(iw, std::string("    NOT POSSIBLE TO FIND XI, ET AND ZE. ") + std::string(kind));
  Line(iw, " XI,ET,ZE:" + Num(n[0]) + Num(n[1]) + Num(n[2]));
  Line(iw, "    FOR POINT WITH COORDINATES X,Y AND Z:" + Num(target[0]) + Num(target[1]) + Num(target[2]));
  Line(iw, "    IF NODE IS FOUND LATER IN ANOTHER ELEMENT, DISREGARD");
  Line(iw, " THIS ERROR MESSAGE.");
  // NAME is compared with the exact spelling, so any other name is reported as the shell solver.
  const bool solid = name == "XHZ330";
  Line(iw, std::string(solid ? " LEAVING XHZ330 FOR (SOLID) ELEMENT NO:" : " LEAVING XHZ230 FOR (SHELL) ELEMENT NO:") +
               std::to_string(iel) + " OF TYPE:" + std::to_string(itype));
}

// Area or volume coordinates L (COUNT of them) below -TOL set to 0 and the
// rest scaled to sum 1; with all but one below, that one is 1.
void ClampSimplex(double* l, int count, double tol) {
  int below = 0;
  for (int i = 0; i < count; ++i)
    if (l[i] < -tol) ++below;
  if (below == 0) return;
  if (below >= count - 1) {
    for (int i = 0; i < count; ++i) l[i] = l[i] < -tol ? 0 : 1;
    return;
  }
  // For (-0.2, 0.5, 0.7) the kept values add up to 1.2 and end as (0, 0.417, 0.583). A value
  // between -TOL and 0 is not zeroed, only scaled with the rest.
  double s = 0;
  for (int i = 0; i < count; ++i) {
    if (l[i] < -tol) l[i] = 0;
    s += l[i];
  }
  if (s > 0)
    for (int i = 0; i < count; ++i) l[i] /= s;
}

// Sets area or volume coordinate K (from 0) to 0 and scales the others.
void ZeroSimplex(double* l, int count, int k) {
  l[k] = 0;
  double s = 0;
  for (int i = 0; i < count; ++i) s += l[i];
  // (0.2, 0.3, 0.5) with K = 0 becomes (0, 0.375, 0.625). When K held the whole sum, as in (1, 0,
  // 0), nothing is left to scale and the division by zero is skipped.
  if (s > 0)
    for (int i = 0; i < count; ++i) l[i] /= s;
}

// The coordinates N (with the dependent one in N[3]) put on surface ISURF.
void Force(int itype, Shape s, int isurf, double* n) {
  auto simplex = [&](int count, auto&& f) {
    // The dependent coordinate goes where the surface numbers expect it, third for prisms and
    // fourth for tetrahedra. Only the independent ones are copied back, since the end of Force
    // derives the other again.
    double l[4] = {n[0], n[1], s == Shape::kTet ? n[2] : Fourth(s, n), s == Shape::kTet ? Fourth(s, n) : 0};
    f(l);
    n[0] = l[0], n[1] = l[1];
    if (s == Shape::kTet) n[2] = l[2];
    (void)count;
  };
  if (itype == 20) {
    // Odd codes take the -1 side and even codes the +1 side of axis (ISURF - 1) / 2: 3 sets eta =
    // -1, 6 sets zeta = 1.
    if (isurf >= 1 && isurf <= 6) n[(isurf - 1) / 2] = isurf % 2 ? -1 : 1;
  } else if (itype == 21) {
    // Type 21 numbers its faces in another order than type 20, hence the tables. Entry 0 is
    // padding, as codes start at 1. Code 1 sets zeta = 1, code 5 sets xi = 1.
    static const int axis[7] = {0, 2, 1, 0, 1, 0, 2};
    static const double val[7] = {0, 1, 1, -1, -1, 1, -1};
    if (isurf >= 1 && isurf <= 6) n[axis[isurf]] = val[isurf];
  } else if (s == Shape::kQuadShell || s == Shape::kTriShell) {
    if (isurf == 1) n[2] = -1;
    if (isurf == 2) n[2] = 1;
  } else if (s == Shape::kTet) {
    if (isurf >= 1 && isurf <= 4) simplex(4, [&](double* l) { ZeroSimplex(l, 4, isurf - 1); });
  } else if (s == Shape::kPrism) {
    int side = 0, level = 0, corner = 0;
    if (isurf >= 1 && isurf <= 3) side = isurf;
    if (isurf == 4 || isurf == 5) level = isurf;
    // Two digits name an edge by level and side: 42 sets zeta = -1 and L2 = 0.
    if (isurf >= 41 && isurf <= 53) level = isurf / 10, side = isurf % 10;
    // Three digits name a corner by its level and the two coordinates that vanish: 523 sets zeta =
    // 1 and L2 = L3 = 0, so L1 = 1.
    if (isurf >= 412 && isurf <= 523) level = isurf / 100, corner = isurf % 100;
    if (side >= 1 && side <= 3) simplex(3, [&](double* l) { ZeroSimplex(l, 3, side - 1); });
    if (corner != 0) {
      // 23 puts the point at L1 = 1, 13 at L2 = 1, 12 at L3 = 1.
      const int one = corner == 23 ? 0 : corner == 13 ? 1 : 2;
      simplex(3, [&](double* l) { l[0] = l[1] = l[2] = 0, l[one] = 1; });
    }
    if (level == 4) n[2] = -1;
    if (level == 5) n[2] = 1;
  }
  n[3] = Fourth(s, n);
}

// The length of the last Newton step, kept between calls: the first round of a search is compared
// with the last step of the search before it, so the number of rounds can depend on the order of
// calls.
double& PreviousStep() {
  static double step = 0;
  return step;
}

// The scheme shared by the solid and shell solvers.
void Solve(std::string_view name, const Element& e, Shape s, double* n, double* p, int isurf, const double* target,
           double eps, double tol, bool aux, double* second, int& clamp, int& solver, int& status) {
  status = 0;
  clamp = 0;
  solver = 0;
  std::fill(second, second + 4, 0.0);
  std::copy(target, target + 3, p);
  const double bound = 1 + tol;
  // The triangle starts at its centroid, where L3 is 1/3 too. A tetrahedron starts at its fourth
  // vertex, as L1 = L2 = L3 = 0 makes L4 = 1.
  if (s == Shape::kPrism || s == Shape::kTriShell) {
    n[0] = n[1] = 1.0 / 3, n[2] = 0;
  } else {
    n[0] = n[1] = n[2] = 0;
  }
  n[3] = Fourth(s, n);
  double mapped[3] = {0, 0, 0};
  if (aux) std::copy(p, p + 3, mapped);
  // PHASE 0 covers the free search and its clamped restarts, PHASE 1 the pass on the requested
  // surface. Each pass of the outer loop is a full inner iteration that goes on from the current
  // N.
  int phase = 0, restarts = 0;
  double& prev = PreviousStep();
  const bool hex = s == Shape::kHex || s == Shape::kQuadShell;
  while (true) {
    int passes = 0;
    // Each round is one Newton step, 50 at most; round 51 only sorts out the result and leaves
    // STATUS -50.
    for (int iter = 1;; ++iter) {
      if (iter > 50) {
        // The iteration limit: outside a generous domain the free result
        // counts as clamped.
        int inside = 0, ierr = 0;
        CHCK30(inside, n[0], n[1], n[2], 1.0 / 3, e.type, e.iel, e.iw, 0, ierr);
        if (inside == 0) {
          std::copy(n, n + 4, second);
          clamp = 1;
          std::copy(mapped, mapped + 3, p);
        }
        solver = 1;
        status = 1 - 51;
        return;
      }
      // On the surface pass the original target is dropped, since Newton would otherwise pull N
      // back off the surface.
      if (phase == 1) {
        std::copy(mapped, mapped + 3, p);
        Force(e.type, s, isurf, n);
      }
      if (hex && iter == 2 && aux) {
        // Leaves the largest coordinate at about 1.11 or less: (1.8, 0.9, 0) is divided by 1.62
        // and gives (1.111, 0.556, 0). A point well inside moves outwards, 0.5 to 0.556.
        const double m = 0.8999999761581421 * std::max({1.0, std::abs(n[0]), std::abs(n[1]), std::abs(n[2])});
        for (int k = 0; k < 3; ++k) n[k] /= m;
      }
      if (clamp != 0 || (aux && (s == Shape::kPrism || s == Shape::kTet))) {
        if (hex) {
          if (std::abs(n[0]) > 1 || std::abs(n[1]) > 1 || std::abs(n[2]) > 1) {
            std::copy(mapped, mapped + 3, p);
            for (int k = 0; k < 3; ++k) n[k] = std::clamp(n[k], -1.0, 1.0);
          }
        } else if (s == Shape::kTet) {
          double l[4] = {n[0], n[1], n[2], Fourth(s, n)};
          ClampSimplex(l, 4, tol);
          n[0] = l[0], n[1] = l[1], n[2] = l[2];
        } else {
          double l[3] = {n[0], n[1], Fourth(s, n)};
          ClampSimplex(l, 3, tol);
          n[0] = l[0], n[1] = l[1];
          n[2] = std::clamp(n[2], -1.0, 1.0);
        }
        n[3] = Fourth(s, n);
      }
      double x[3], inv[9], det = 0;
      MapAndInverse(e, n, x, inv, det, status);
      // For the other types a negative determinant is let through, as the Newton step needs only
      // an inverse that exists.
      if (status == 0 && det < 0 && (e.type == 21 || s == Shape::kQuadShell || s == Shape::kTriShell)) status = -2;
      if (status != 0) {
        ErrorBlock(name, "DETERMINANT= ZERO.", status, n, target, e.iel, e.type, e.iw);
        return;
      }
      // With the point just mapped as the target, the difference below is zero. N then stays where
      // clamping, scaling or Force put it, and the remaining rounds only have to settle.
      if ((iter == 2 && aux) || (iter == 1 && (clamp != 0 || phase == 1))) std::copy(x, x + 3, p);
      double d[3] = {x[0] - p[0], x[1] - p[1], x[2] - p[2]}, delta[3];
      // J has the natural directions as rows, so the step needs the transposed inverse: column k
      // of INV times the difference gives delta k.
      for (int k = 0; k < 3; ++k) delta[k] = inv[0 + 3 * k] * d[0] + inv[1 + 3 * k] * d[1] + inv[2 + 3 * k] * d[2];
      for (int k = 0; k < 3; ++k) n[k] -= delta[k];
      n[3] = Fourth(s, n);
      std::copy(x, x + 3, mapped);
      const double step = std::pow(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2], 0.5);
      // What is tested is the change in step length, not the length itself. Two rounds must pass,
      // not necessarily in a row, so one chance match with the previous step does not end the
      // search.
      const bool settled = !(std::abs(prev - step) > eps);
      prev = step;
      if (settled && ++passes == 2) break;
    }
    if (phase == 1) {
      // The last Newton update came after the last Force, so N is put back on the surface and P is
      // mapped afresh to agree with it.
      Force(e.type, s, isurf, n);
      Map(e, n, p, status);
      return;
    }
    // Only the first pass is free. Saving it once keeps SECOND at the unclamped coordinates
    // through all the restarts.
    if (restarts == 0) {
      std::copy(n, n + 4, second);
      std::copy(mapped, mapped + 3, p);
    }
    if (isurf == -2) return;
    bool accepted = true;
    if (hex) {
      accepted = std::abs(n[0]) <= bound && std::abs(n[1]) <= bound && std::abs(n[2]) <= bound;
    } else if (s == Shape::kTet) {
      accepted = n[0] >= -tol && n[1] >= -tol && n[2] >= -tol && n[3] >= -tol;
      // A tetrahedron gets no clamped restart: N stays as found, P is the last mapped point, and
      // CLAMP tells the caller that the point lies outside.
      if (!accepted) {
        clamp = 1;
        ErrorBlock(name, "VALUES NOT CONVERGING.", status, n, target, e.iel, e.type, e.iw);
        return;
      }
    } else {
      accepted = std::abs(n[2]) <= bound && n[0] >= -tol && n[1] >= -tol && n[3] >= -tol;
    }
    if (!accepted) {
      if (++restarts > 50) {
        ErrorBlock(name, "VALUES NOT CONVERGING.", status, n, target, e.iel, e.type, e.iw);
        return;
      }
      // Example for a hexahedron without a surface code: a free result (1.4, 0.2, -0.3) is saved
      // in SECOND, the next pass clamps N to (1, 0.2, -0.3), and P becomes the mapped point of
      // that.
      clamp = 1;
      continue;
    }
    if (isurf > 0) {
      if (s == Shape::kQuadShell || s == Shape::kTriShell) {
        // Already on a surface.
        if (std::abs(n[2]) > 1 - 1e-6 && std::abs(n[2]) < 1 + 1e-6) {
          std::copy(mapped, mapped + 3, p);
          return;
        }
      }
      // The surface pass starts only from an accepted N, so Force moves a point that already lies
      // in the element within the tolerance.
      phase = 1;
      continue;
    }
    if (clamp != 0) std::copy(mapped, mapped + 3, p);
    if (clamp == 0) std::copy(n, n + 3, second);
    return;
  }
}

}  // namespace

void XHZ330(double& xi, double& eta, double& zeta, double* p, int isurf, const double* x, const double* y,
            const double* z, const double* target, double eps, double tol, std::string_view key, int itype, int iel,
            int, int iw, int, double* second, int& clamp, int& solver, int& status) {
  // Only the first six characters of KEY take part in the comparison.
  const bool aux = FEqual(key.substr(0, std::min<size_t>(6, key.size())), "Id-aux");
  double n[4] = {0, 0, 0, 0};
  if (itype == 33) {
    status = 0;
    clamp = solver = 0;
    XHZ04(n[0], n[1], n[2], n[3], x, y, z, target[0], target[1], target[2], iel, iw, 0, status);
    if (status != 0) {
      ErrorBlock("XHZ330", "DETERMINANT= ZERO.", status, n, target, iel, itype, iw);
      return;
    }
    std::copy(n, n + 4, second);
    std::copy(target, target + 3, p);
    // This type is only flagged, not clamped: the coordinates are returned as found and P stays
    // the target.
    if (isurf != -2 && (n[0] < -tol || n[1] < -tol || n[2] < -tol || n[3] < -tol)) clamp = 1;
    xi = n[0], eta = n[1], zeta = n[2];
    return;
  }
  const Shape s = ShapeOf(itype);
  if (s == Shape::kNone || s == Shape::kQuadShell || s == Shape::kTriShell) {
    status = -1;
    return;
  }
  const Element e{itype, x, y, z, nullptr, iel, iw};
  Solve("XHZ330", e, s, n, p, isurf, target, eps, tol, aux, second, clamp, solver, status);
  xi = n[0], eta = n[1], zeta = n[2];
}

void XHZ230(double& xi, double& eta, double& zeta, double* p, int isurf, const double* x, const double* y,
            const double* z, const double* thk, const double* target, double eps, double tol, std::string_view key,
            int itype, int iel, int, int iw, int, int& solver, double* second, int& clamp, int& status) {
  const bool aux = FEqual(key.substr(0, std::min<size_t>(6, key.size())), "Id-aux");
  double n[4] = {0, 0, 0, 0};
  if (itype == 25) {
    status = 0;
    clamp = solver = 0;
    double t[3] = {target[0], target[1], target[2]};
    // The target is replaced before the inversion, so the coordinates found belong to the point
    // SFLOC3 returns, not to the original one.
    if (isurf > 0) {
      SFLOC3(iel, isurf, x, y, z, thk[0], target[0], target[1], target[2], t, status);
      if (status != 0) return;
    }
    double px = t[0], py = t[1], pz = t[2];
    // N holds (L1, L2, zeta, L3) while SFTRI3 takes (L1, L2, L3, zeta), hence n[3] before n[2].
    SFTRI3(n[0], n[1], n[3], n[2], x, y, z, thk, px, py, pz, iel, 0, iw, 0, status);
    if (status != 0) return;
    second[0] = n[0], second[1] = n[1], second[2] = n[2], second[3] = n[3];
    std::copy(t, t + 3, p);
    // The closed form uses a fixed tolerance of 1e-6 instead of TOL. SECOND was filled above and
    // keeps the free values; P is then recomputed from the clamped ones by the reverse direction
    // of SFTRI3.
    if (isurf != -2 && (std::abs(n[2]) > 1 + 1e-6 || n[0] < -1e-6 || n[1] < -1e-6 || n[3] < -1e-6)) {
      clamp = 1;
      double l[3] = {n[0], n[1], n[3]};
      ClampSimplex(l, 3, 1e-6);
      n[0] = l[0], n[1] = l[1], n[3] = l[2];
      n[2] = std::clamp(n[2], -1.0, 1.0);
      SFTRI3(n[0], n[1], n[3], n[2], x, y, z, thk, p[0], p[1], p[2], iel, 1, iw, 0, status);
    }
    xi = n[0], eta = n[1], zeta = n[2];
    return;
  }
  const Shape s = ShapeOf(itype);
  if (s != Shape::kQuadShell && s != Shape::kTriShell) {
    status = -1;
    return;
  }
  const Element e{itype, x, y, z, thk, iel, iw};
  Solve("XHZ230", e, s, n, p, isurf, target, eps, tol, aux, second, clamp, solver, status);
  xi = n[0], eta = n[1], zeta = n[2];
}

void SFTRI3(double& l1, double& l2, double& l3, double& zeta, const double* x, const double* y, const double* z,
            const double* thk, double& px, double& py, double& pz, int iel, int idir, int iw, int, int& status) {
  status = 0;
  double t[9];
  int ierr = 0;
  DIRC30(t, x, y, z, iw, ierr);
  if (ierr != 0) status = ierr;
  const double h = thk[0] / 2;
  // Rows (1, 1, 1, 0), (x1, x2, x3, nx t/2), ... by columns.
  const double a[16] = {1, x[0], y[0], z[0], 1, x[1], y[1], z[1], 1, x[2], y[2], z[2], 0, t[2] * h, t[5] * h, t[8] * h};
  double inv[16], work[20];
  int ipvt[4], st = 0;
  SFDINV(a, 4, inv, work, ipvt, st);
  // det A = the triangle's doubled area times the thickness's half.
  double lu[16];
  std::copy(a, a + 16, lu);
  int piv[4];
  SFDLUD(lu, piv, 4, st);
  double det = 0;
  if (st == 0) {
    det = 1;
    // The pivot of step k is read from row piv[k], so the product lacks the sign of the row
    // exchanges. Each pair out of order flips it: (1, 0, 2, 3) has one such pair and changes the
    // sign once.
    for (int k = 0; k < 4; ++k) det *= lu[piv[k] + 4 * k];
    // The sign of the row order.
    int perm[4] = {piv[0], piv[1], piv[2], piv[3]};
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j)
        if (perm[i] > perm[j]) det = -det;
  }
  if (det < 0) status = -1;
  // Comes after the sign test so that a tiny negative determinant ends as -2, not -1. The limit is
  // absolute and so depends on the length unit: doubled area 0.001 with thickness 0.01 gives 5e-6
  // and is refused.
  if (st != 0 || std::abs(det) < 1e-5) status = -2;
  if (status == -1 || status == -2) {
    Line(iw, " *** ERROR RETURN FROM XHZ03");
    Line(iw, "     ERROR FLAG = " + std::to_string(status));
    Line(iw, "     WITH INPUT PARAMETERS:");
    Line(iw, " XGP, YGP, ZGP: " + Num(px) + Num(py) + Num(pz));
    Line(iw, "     X-COORD  : " + Num(x[0]) + Num(x[1]) + Num(x[2]));
    Line(iw, "     Y-COORD  : " + Num(y[0]) + Num(y[1]) + Num(y[2]));
    Line(iw, "     Z-COORD  : " + Num(z[0]) + Num(z[1]) + Num(z[2]));
    Line(iw, "     IEL      : " + std::to_string(iel));
    Line(iw, " LEAVING SUBROUTINE XHZ03");
    return;
  }
  if (idir == 0) {
    const double v[4] = {1, px, py, pz};
    double r[4] = {};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) r[i] += inv[i + 4 * k] * v[k];
    l1 = r[0], l2 = r[1], l3 = r[2], zeta = r[3];
  } else {
    const double v[4] = {l1, l2, l3, zeta};
    double r[4] = {};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) r[i] += a[i + 4 * k] * v[k];
    // r[0] is the sum of the three area coordinates and is dropped; input that does not add up to
    // 1 is not corrected.
    px = r[1], py = r[2], pz = r[3];
  }
}

namespace sf {

ElementGeometry ReadElementGeometry(int iel, int isup) {
  ElementGeometry g;
  std::vector<float> buf(100);
  int nw = 0, ierr = 0, ref[1] = {iel};
  GRES73("GELMNT1", nw, ref, 1, buf.data(), 100, ierr);
  // Six words are the least that hold one node number, as these start at word 5, counted from 0.
  if (ierr != 0 || nw < 6) {
    g.status = ierr != 0 ? ierr : -1;
    g.missing = true;
    g.failed = "GRES73";
    g.line1 = "Could not find element among the GELMNT1 records";
    return g;
  }
  g.external = static_cast<int>(std::lround(buf[1]));
  g.type = static_cast<int>(std::lround(buf[3]));
  ELBCLS(g.type, g.eclass, ierr);
  ELBNNE(g.type, g.nnod, ierr);
  // Limited by the words the record has and by the arrays' 27 places: a record of 13 words gives 8
  // nodes at most.
  g.nnod = std::clamp(std::min(g.nnod, nw - 5), 0, 27);
  for (int i = 0; i < g.nnod; ++i) {
    float w[8];
    int cw = 0, r1[1] = {static_cast<int>(std::lround(buf[5 + i]))};
    GRES73("GCOORD", cw, r1, 1, w, 8, ierr);
    // A record longer than the buffer is fine, as only words 2 to 4 are used. Other errors return
    // without report lines, and SFHXYZ then prints nothing.
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) {
      g.status = ierr;
      return g;
    }
    g.x[i] = g.raw_x[i] = w[2], g.y[i] = g.raw_y[i] = w[3], g.z[i] = g.raw_z[i] = w[4];
  }
  // Other classes are finished here, with zero thicknesses and the nodes where they were read.
  if (g.eclass != 2 && g.eclass != 3 && g.eclass != 13) return g;
  int refs[8], nref = 0;
  KIFGF1("GEONO", iel, 8, nref, refs, ierr);
  if ((ierr != 0 && ierr != 1) || nref < 1) {
    g.status = ierr != 0 ? ierr : -1;
    g.failed = "KIFGF1";
    g.line1 = "Could not find nodal thicknesses for shell element in";
    g.line2 = "global model.";
    return g;
  }
  if (g.eclass == 13) {
    // The element's geometry reference is its layup.
    int necc = 0, st = 0;
    double off[27] = {}, vec[81] = {};
    THILAY(g.external, iel, g.type, refs[0], isup, g.nnod, g.raw_x, g.raw_y, g.raw_z, necc, g.thk, off, vec, st);
    if (st != 0) {
      g.status = st;
      g.failed = "THILAY";
      g.line1 = "Could not find nodal thicknesses or eccentricities for";
      g.line2 = "layered shell element in global model.";
      return g;
    }
    for (int i = 0; i < necc && i < g.nnod; ++i)
      g.x[i] += vec[3 * i], g.y[i] += vec[3 * i + 1], g.z[i] += vec[3 * i + 2];
    return g;
  }
  for (int i = 0; i < g.nnod; ++i) {
    float w[8];
    // One reference for each node is used node by node; with any other count the first serves all
    // nodes.
    int tw = 0, r1[1] = {refs[nref == g.nnod ? i : 0]};
    GRES73("GELTH", tw, r1, 1, w, 8, ierr);
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) {
      g.status = ierr;
      g.failed = "GRES73";
      g.line1 = "Could not find nodal thicknesses for shell element in";
      g.line2 = "global model.";
      return g;
    }
    g.thk[i] = w[2];
  }
  KIFGF1("ECCNO", iel, 8, nref, refs, ierr);
  if (ierr != 0 && ierr != 1) {
    g.status = ierr;
    g.failed = "KIFGF1";
    g.line1 = "Program / Result Interface File problems when trying to";
    g.line2 = "find possible nodal eccentricities in global model.";
    return g;
  }
  // Eccentricities are optional: no references, or one that is not positive, leaves the node in
  // place. The raw coordinates are not touched by the move.
  for (int i = 0; i < g.nnod && nref > 0; ++i) {
    const int r = refs[nref == g.nnod ? i : 0];
    if (r <= 0) continue;
    float w[8];
    int ew = 0, r1[1] = {r};
    GRES73("GECCEN", ew, r1, 1, w, 8, ierr);
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) {
      g.status = ierr;
      g.failed = "GRES73";
      g.line1 = "Could not find nodal eccentricities for shell element in";
      g.line2 = "global model.";
      return g;
    }
    g.x[i] += w[2], g.y[i] += w[3], g.z[i] += w[4];
  }
  return g;
}

// XI is ordered (L1, L2, L3, zeta) for prisms and triangles, unlike the (L1, L2, zeta) returned by
// the searches, so their results need rearranging before they are passed here. Type 26 ignores
// XI[2].
void MapNatural(const ElementGeometry& g, const double* xi, double* xyz, int& status) {
  status = 0;
  xyz[0] = xyz[1] = xyz[2] = 0;
  GCON30();
  const int iw = 6;
  double x = 0, y = 0, z = 0;
  switch (g.type) {
    case 25: {
      double l1 = xi[0], l2 = xi[1], l3 = xi[2], zeta = xi[3];
      SFTRI3(l1, l2, l3, zeta, g.x, g.y, g.z, g.thk, x, y, z, g.external, 1, iw, 0, status);
      break;
    }
    case 26: {
      XYZ206(x, y, z, g.x, g.y, g.z, xi[0], xi[1], xi[3], g.thk, g.external, iw, 0, status);
      break;
    }
    case 30: XYZ15(x, y, z, g.x, g.y, g.z, xi[0], xi[1], xi[2], xi[3], g.external, iw, 0); break;
    case 31: XYZ10(x, y, z, g.x, g.y, g.z, xi[0], xi[1], xi[2], xi[3], g.external, iw, 0); break;
    case 32: {
      double l3 = xi[2];
      XYZ06(x, y, z, g.x, g.y, g.z, xi[0], xi[1], l3, xi[3], g.external, iw, 0);
      break;
    }
    case 33: XYZ04(x, y, z, g.x, g.y, g.z, xi[0], xi[1], xi[2], g.external, iw, 0); break;
    default: {
      if (ShapeOf(g.type) == Shape::kNone) return;
      const Element e{g.type, g.x, g.y, g.z, g.thk, g.external, iw};
      const double n[3] = {xi[0], xi[1], xi[2]};
      double out[3];
      Map(e, n, out, status);
      x = out[0], y = out[1], z = out[2];
    }
  }
  // On failure XYZ keeps the zeros set at the start.
  if (status != 0) return;
  xyz[0] = x, xyz[1] = y, xyz[2] = z;
}

// Puts the carried step length back to its initial value, so that a search does not depend on
// those run before it.
void ResetNaturalForTests() { PreviousStep() = 0; }

}  // namespace sf

// Every failure is reduced to STATUS 1 with XYZ at zero. Only a geometry failure that carries text
// is reported from here; a failed mapping returns without a call to SFSREP.
void SFHXYZ(int iel, const double* xi, double* xyz, int& status) {
  status = 0;
  xyz[0] = xyz[1] = xyz[2] = 0;
  const sf::ElementGeometry g = sf::ReadElementGeometry(iel);
  if (g.status != 0) {
    if (!g.line1.empty()) {
      const std::string_view labels[3] = {"EXTERNAL ELEMENT NO.:", "INTERNAL ELEMENT NO.:", "ELEMENT TYPE:"};
      const int values[3] = {g.external, iel, g.type};
      SFSREP("SFHXYZ", g.failed, g.line1, g.line2, labels, values, 3, g.status);
    }
    status = 1;
    return;
  }
  int st = 0;
  sf::MapNatural(g, xi, xyz, st);
  if (st != 0) status = 1;
}
