// The bundled fatigue example's results file, written by the toolkit's
// fixture writer: a strip of 8-node solids (LHEX21, unit cubes along x)
// with 2 x 2 x 2 stress points, or of 4-node shells (FQUS24, unit squares
// in the plane z = 0) or 8-node thick shells (SCQS28, the same squares
// with nodes at the middle of their sides) with theirs, one isotropic
// material, complex
// stresses per wave direction and frequency, and static load cases. The
// example's generator and the run's tests share it.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "interface_files/tests/kif_fixture.h"

namespace example {

namespace kf = kif::fixture;

struct ModelOptions {
  int elements = 4;
  std::vector<double> angles = {0.0, 1.5707963267948966};  // radians
  int frequencies = 12;                                    // wave frequencies per direction
  double first_frequency = 0.25, frequency_step = 0.1;     // rad/s
  // Each direction's frequencies lie this much higher than those of the
  // direction before it (rad/s): lists of one length and other values.
  double direction_shift = 0;
  double young = 2.1e11;
  bool uniform = false;      // the same stress at every point of every element
  double gradient = 0;       // with uniform stresses: scaled by 1 + gradient c at coordinate c
  int gradient_axis = 0;     // of c: 0 x (along the strip), 1 y, 2 z
  double amplitude = 1.0e6;  // peak stress amplitude of direction 0 (N/m^2)
  // A superelement transformation of a quarter turn about z and a shift:
  // the superelement's point (x, y, z) lies at (y - 20, 10 - x, z - 30) of
  // the top level.
  bool transformed = false;
  // The stress along y as a share of the one along x, in phase (0: the
  // stress is uniaxial).
  double biaxial = 0;
  // Static load cases: each its load case number and the stress along x
  // at every point, and the transverse shear stresses szx and syz there.
  struct StaticCase {
    int number;
    double sxx;
    double szx = 0, syz = 0;
  };
  std::vector<StaticCase> statics;
  // All six components at every point, each of its own size and phase
  // (with the biaxial share unused).
  bool full_tensor = false;
  // Shells instead of solids, element E of thickness thicknesses[(E - 1) %
  // size]: node 2 x + y + 1 at (x, y, 0), y 0 or 1.
  bool shells = false;
  std::vector<double> thicknesses = {0.02};
  // The shells as 8-node thick shells: the nodes at the middle of the
  // sides follow the corners, those along y = 0, then along y = 1, then
  // those across the strip at x = 0, 1, ...
  bool curved = false;
  // The stresses (RVSTRESS) in double-width words.
  bool wide_stresses = false;
};

// The bundled example: four elements under waves from four directions a
// quarter turn apart, stressed enough for usage factors of some tenths.
inline ModelOptions ExampleOptions() {
  ModelOptions o;
  o.amplitude = 8.0e6;
  o.angles = {0.0, 1.5707963267948966, 3.141592653589793, 4.71238898038469};
  return o;
}

// The smallest complete case: one element, one direction at 0 rad, the
// same stress at every point.
inline ModelOptions MinimalOptions() {
  ModelOptions o;
  o.amplitude = 8.0e6;
  o.elements = 1;
  o.angles = {0.0};
  o.uniform = true;
  return o;
}

// Frequency Q (from 1) of direction D (from 0).
inline double Frequency(const ModelOptions& o, int q, int d = 0) {
  return o.first_frequency + o.frequency_step * (q - 1) + o.direction_shift * d;
}

// Coordinate AXIS (0 x, 1 y, 2 z) of stress point P (from 1) of element E:
// the points lie on a 2 x 2 x 2 Gauss grid of the unit cube from x = E - 1,
// x fastest, then y, then z.
inline double PointCoordinate(int e, int p, int axis) {
  const int level = ((p - 1) >> axis) & 1;
  return (axis == 0 ? e - 1 : 0) + 0.5 + (level == 0 ? -0.5 : 0.5) / std::sqrt(3.0);
}

// The complex stress (real part J 0, imaginary 1) of component K (1 sxx to
// 6 szx) at point P of element E, direction D (from 0) and frequency Q (from
// 1): a stress along x whose amplitude peaks near 0.6 rad/s, and its share
// along y.
inline double Stress(const ModelOptions& o, int e, int p, int d, int q, int k, int j) {
  if (o.full_tensor && k != 1) {
    static constexpr double kShare[7] = {0, 1, 0.6, 0.2, 0.35, 0.15, 0.1};
    const double phase = 1.1 * k + 0.2 * p + 0.05 * e;
    const double x = Stress(o, e, p, d, q, 1, 0), y = Stress(o, e, p, d, q, 1, 1);
    // The stress along x turned by the component's own phase.
    return kShare[k] * (j == 0 ? x * std::cos(phase) - y * std::sin(phase) : x * std::sin(phase) + y * std::cos(phase));
  }
  if (k == 2) return o.biaxial * Stress(o, e, p, d, q, 1, j);
  if (k != 1) return 0;
  const double w = Frequency(o, q, d);
  const double peak =
      o.amplitude * (1.0 + 0.5 * std::cos(static_cast<double>(d))) / (1.0 + 4.0 * (w - 0.6) * (w - 0.6));
  const double scale = o.uniform ? 1.0 + o.gradient * PointCoordinate(e, p, o.gradient_axis) : 1.0 + 0.1 * e + 0.02 * p;
  const double phase = 0.3 * q + 0.7 * d;
  return scale * peak * (j == 0 ? std::cos(phase) : std::sin(phase));
}

inline kf::Group Group(const std::string& name, int code, bool predefined = false) {
  kf::Group g;
  g.name = name;
  g.code = code;
  g.predefined = predefined;
  return g;
}

// Result case number of direction D (from 0) and frequency Q (from 1).
inline int CaseNumber(int d, int q) { return 100 * (d + 1) + q; }

// The solid elements of O in SE, their nodes, coordinates, material MAT
// and stress-point tables.
inline void Solids(const ModelOptions& o, const kf::Group& mat, kf::Superelement& se) {
  kf::Group node = Group("GNODE", 31, true), coord = Group("GCOORD", 21, true);
  const int nodes = 4 * (o.elements + 1);
  for (int n = 1; n <= nodes; ++n) {
    node.records.push_back(kf::Numbers({double(n), double(n), 6, 0}));
    const int k = (n - 1) % 4;
    coord.records.push_back(kf::Numbers({double(n), double((n - 1) / 4), double(k & 1), double(k >> 1)}));
  }
  kf::Group el = Group("GELMNT1", 31, true), ref = Group("GELREF1", 21, true);
  kf::Group points = Group("RDPOINTS", 2);
  const double g = 1 / std::sqrt(3.0);
  for (int e = 1; e <= o.elements; ++e) {
    const double b = 4.0 * (e - 1);
    // Nodes b + 1 .. b + 8 are the cube's corners, y fastest, then z, then
    // x. In this order the natural axes (xi, eta, zeta) run along x, y and z,
    // as the stress-point grid's i, j and k do.
    el.records.push_back(
        kf::Numbers({double(e), double(e), 21, 0, b + 6, b + 2, b + 1, b + 5, b + 8, b + 4, b + 3, b + 7}));
    ref.records.push_back(kf::Numbers({double(e), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    std::vector<double> w = {1, double(e), double(e), 21, 8, 20202, 0, 0};
    for (int p = 1; p <= 8; ++p) {
      w.push_back(p);
      for (int axis = 0; axis < 3; ++axis) w.push_back(PointCoordinate(e, p, axis));
    }
    points.records.push_back(kf::Numbers(w));
  }
  // The natural coordinates of each element's stress-point grid, referred to
  // by word 3 of its RDPOINTS: the reference, their count, then the k, j and
  // i levels.
  kf::Group grid = Group("RDIELCOR", 1);
  for (int e = 1; e <= o.elements; ++e) grid.records.push_back(kf::Numbers({double(e), 6, -g, g, -g, g, -g, g}));
  se.groups.insert(se.groups.end(), {node, coord, el, ref, mat, points, grid});
}

// The shell elements of O in SE, their nodes, coordinates and material
// MAT.
inline void Shells(const ModelOptions& o, const kf::Group& mat, kf::Superelement& se) {
  const int corners = 2 * (o.elements + 1), ne = o.elements;
  std::vector<std::array<double, 2>> at;
  for (int n = 1; n <= corners; ++n) at.push_back({double((n - 1) / 2), double((n - 1) % 2)});
  if (o.curved) {
    for (int y = 0; y < 2; ++y)
      for (int e = 1; e <= ne; ++e) at.push_back({e - 0.5, double(y)});
    for (int x = 0; x <= ne; ++x) at.push_back({double(x), 0.5});
  }
  kf::Group& node = kf::GroupOf(se, "GNODE", 31, true);
  kf::Group& coord = kf::GroupOf(se, "GCOORD", 21, true);
  for (size_t k = 0; k < at.size(); ++k) {
    const double n = static_cast<double>(k + 1);
    node.records.push_back(kf::Numbers({n, n, 6, 0}));
    coord.records.push_back(kf::Numbers({n, at[k][0], at[k][1], 0}));
  }
  for (int e = 1; e <= ne; ++e) {
    kf::Shell s;
    s.external = s.internal = s.geometry = e;
    const int a = 2 * (e - 1) + 1;
    s.nodes = {a, a + 2, a + 3, a + 1};
    if (o.curved) s.mid_nodes = {corners + e, corners + 2 * ne + e + 1, corners + ne + e, corners + 2 * ne + e};
    const double x = e - 1;
    s.xyz = {{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}}};
    s.thickness = o.thicknesses[static_cast<size_t>(e - 1) % o.thicknesses.size()];
    kf::AddShell(se, s);
  }
  se.groups.push_back(mat);
}

inline kf::Model FatigueModel(const ModelOptions& o = {}) {
  kf::Superelement se;
  se.groups.reserve(16);
  kf::Group ident = Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  se.groups.push_back(ident);
  kf::Group mat = Group("MISOSEL", 21);
  mat.records.push_back(kf::Numbers({1, o.young, 0.3, 7850, 1.2e-5, 0, 0, 0, 0}));
  if (o.shells) {
    Shells(o, mat, se);
  } else {
    Solids(o, mat, se);
  }
  const int npoints = !o.shells ? 8 : o.curved ? kf::kCurvedShellPoints : kf::kShellPoints;
  kf::Group rs = Group("RDSTRESS", 1);
  rs.records.push_back(kf::Numbers({1, 6, 1, 2, 3, 4, 5, 6}));
  kf::Group rd = Group("RDRESREF", 1), wd = Group("WDRESREF", 1, true),
            rv = Group("RVSTRESS", o.wide_stresses ? 202 : 2);
  for (size_t d = 0; d < o.angles.size(); ++d)
    for (int q = 1; q <= o.frequencies; ++q) {
      const int c = CaseNumber(static_cast<int>(d), q);
      const double w = Frequency(o, q, static_cast<int>(d));
      rd.records.push_back(kf::ResultReference(c, c, 2, true, {{5, 0, o.angles[d]}, {7, 0, w}}));
      wd.records.push_back(kf::Numbers({double(c), 0, 3, 1, 0, o.angles[d], 2, 0, w, 4, 0, w}));
      for (int e = 1; e <= o.elements; ++e) {
        std::vector<kf::PointStress> v;
        for (int p = 1; p <= npoints; ++p) {
          kf::PointStress s;
          for (int k = 1; k <= 6; ++k)
            s[static_cast<size_t>(k - 1)] = {Stress(o, e, p, static_cast<int>(d), q, k, 0),
                                             Stress(o, e, p, static_cast<int>(d), q, k, 1)};
          v.push_back(s);
        }
        rv.records.push_back(kf::ElementStresses(c, e, 1, 1, v, true));
      }
    }
  se.groups.insert(se.groups.end(), {rs, rd, wd, rv});
  // The static load cases after the wave cases.
  for (size_t k = 0; k < o.statics.size(); ++k) {
    std::map<int, std::vector<kf::PointStress>> stresses;
    for (int e = 1; e <= o.elements; ++e) {
      kf::PointStress s = kf::Biaxial(o.statics[k].sxx);
      s[4] = o.statics[k].szx;
      s[5] = o.statics[k].syz;
      stresses[e].assign(static_cast<size_t>(npoints), s);
    }
    kf::StaticLoadCase(se, CaseNumber(static_cast<int>(o.angles.size()), 1) + static_cast<int>(k), o.statics[k].number,
                       stresses);
  }
  if (o.transformed) {
    // The rotation by columns, then the shift.
    kf::Group t = Group("RSUPTRAN", 1);
    t.records.push_back(kf::Numbers({1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
    se.groups.push_back(t);
  }
  kf::Model m;
  m.superelements.push_back(se);
  return m;
}

}  // namespace example
