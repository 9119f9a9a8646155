// A small results interface file for the engine tests and its fuzz target: shells of types 24,
// 28 and 26 and a solid of type 21 with stress-point grids, internal grid
// coordinates, component definitions and stress records of complex result
// cases, written by the toolkit's fixture writer.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interface_files/tests/kif_fixture.h"

namespace engine_test {

using kif::fixture::Group;
using kif::fixture::Model;
using kif::fixture::Numbers;

inline const double kG = 1 / std::sqrt(3.0);

// The stress value of result case C, element E, point P, record component K
// and part J (0 real, 1 imaginary).
inline double StressValue(int c, int e, int p, int k, int j) {
  return 10.0 * std::sin(0.7 * c + 1.1 * e + 0.37 * p + 0.53 * k + 1.9 * j) + 3.0 * k;
}

// The real static stress of case C (31 or 32), element E, point P and
// component K.
inline double StaticValue(int c, int e, int p, int k) { return 5.0 * std::cos(0.3 * c + 0.9 * e + 0.41 * p) + k; }

struct FixtureOptions {
  int cases = 2;
  bool statics = false;         // result references, static cases 31, 32 and their combination 33
  bool transformation = false;  // an RSUPTRAN record: a shift by (10, 20, 30)
  bool in_phase = false;        // imaginary parts half the real ones
  bool layered = false;         // two layered shells without stresses
};

// The stress value of the options' model.
inline double CaseValue(const FixtureOptions& o, int c, int e, int p, int k, int j) {
  return o.in_phase && j == 1 ? 0.5 * StressValue(c, e, p, k, 0) : StressValue(c, e, p, k, j);
}

// Elements (internal numbers): 1 FQUS24 on nodes 1-4 (the unit square at z
// = 0), 2 SCQS28 and 3 SCTS26 on the same corners, 4 LHEX21 on nodes 5-12
// (the cube [2, 3] x [0, 1] x [0, 1]). Shell grids have two levels through
// the thickness at -0.5 and 0.5 (points 0.05 below and above the plane);
// in-plane levels at -+1/sqrt(3). RDSTRESS 1 has the codes 1 to 6, 2 the
// codes 1, 2 and 4.
inline Model EngineModel(const FixtureOptions& o = {}) {
  Model m;
  kif::fixture::Superelement se;
  se.groups.reserve(32);  // the references below stay valid
  auto group = [&](const std::string& name, int code, bool predefined) -> Group& {
    Group g;
    g.name = name;
    g.code = code;
    g.predefined = predefined;
    se.groups.push_back(g);
    return se.groups.back();
  };
  const double xyz[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0},
                             {3, 1, 0}, {2, 1, 0}, {2, 0, 1}, {3, 0, 1}, {3, 1, 1}, {2, 1, 1}};
  Group& gnode = group("GNODE", 31, true);
  for (int n = 1; n <= 12; ++n) gnode.records.push_back(Numbers({100.0 + n, double(n), 6, 0}));
  Group& gcoord = group("GCOORD", 21, true);
  for (int n = 1; n <= 12; ++n)
    gcoord.records.push_back(Numbers({double(n), xyz[n - 1][0], xyz[n - 1][1], xyz[n - 1][2]}));
  Group& gel = group("GELMNT1", 31, true);
  gel.records.push_back(Numbers({11, 1, 24, 0, 1, 2, 3, 4}));
  gel.records.push_back(Numbers({12, 2, 28, 0, 1, 2, 3, 4, 1, 2, 3, 4}));
  gel.records.push_back(Numbers({13, 3, 26, 0, 1, 2, 3, 1, 2, 3}));
  gel.records.push_back(Numbers({14, 4, 21, 0, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Thicknesses 0.2 (elements 1) and 0.3 (2, 3); element 1 offset by 0.01
  // along z.
  Group& gref = group("GELREF1", 21, true);
  gref.records.push_back(Numbers({1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 0}));
  gref.records.push_back(Numbers({2, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0}));
  gref.records.push_back(Numbers({3, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0}));
  gref.records.push_back(Numbers({4, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  Group& gth = group("GELTH", 21, true);
  gth.records.push_back(Numbers({1, 0.2, 5, 0}));
  gth.records.push_back(Numbers({2, 0.3, 5, 0}));
  Group& gecc = group("GECCEN", 21, true);
  gecc.records.push_back(Numbers({1, 0.0, 0.0, 0.01}));
  Group& rv = group("RVSTRESS", 2, false);
  const int npts[4] = {8, 8, 6, 8};
  for (int c = 1; c <= o.cases; ++c)
    for (int e = 1; e <= 4; ++e) {
      std::vector<double> v = {double(c), double(e), 1, 1};
      for (int p = 1; p <= npts[e - 1]; ++p)
        for (int k = 1; k <= 6; ++k)
          for (int j = 0; j < 2; ++j) v.push_back(CaseValue(o, c, e, p, k, j));
      rv.records.push_back(Numbers(v));
    }
  Group& rs = group("RDSTRESS", 1, false);
  rs.records.push_back(Numbers({1, 6, 1, 2, 3, 4, 5, 6}));
  rs.records.push_back(Numbers({2, 3, 1, 2, 4}));
  Group& rp = group("RDPOINTS", 2, false);
  Group& rc = group("RDIELCOR", 1, false);
  const double g = kG;
  // Quadrilateral shells: 2 x 2 x 2 points.
  auto shell_points = [&](int iel, int type) {
    std::vector<double> w = {1, double(iel), double(iel), double(type), 8, 20202, 0, 0};
    int p = 1;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          w.push_back(p++);
          w.push_back(0.5 + (i == 0 ? -0.5 : 0.5) * g);
          w.push_back(0.5 + (j == 0 ? -0.5 : 0.5) * g);
          w.push_back(k == 0 ? -0.05 : 0.05);
        }
    rp.records.push_back(Numbers(w));
  };
  shell_points(1, 24);
  shell_points(2, 28);
  // The triangle: two levels of three points (grid 2 x 1 x 3).
  {
    std::vector<double> w = {1, 3, 3, 26, 6, 20103, 0, 0};
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 3; ++i) {
        w.push_back(3 * k + i + 1);
        w.push_back(0.2 + 0.3 * i);
        w.push_back(0.2);
        w.push_back(k == 0 ? -0.05 : 0.05);
      }
    rp.records.push_back(Numbers(w));
  }
  // The hexahedron: 2 x 2 x 2 points at -+1/sqrt(3).
  {
    std::vector<double> w = {1, 4, 4, 21, 8, 20202, 0, 0};
    int p = 1;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          w.push_back(p++);
          w.push_back(2.5 + (i == 0 ? -0.5 : 0.5) * g);
          w.push_back(0.5 + (j == 0 ? -0.5 : 0.5) * g);
          w.push_back(0.5 + (k == 0 ? -0.5 : 0.5) * g);
        }
    rp.records.push_back(Numbers(w));
  }
  rc.records.push_back(Numbers({1, 6, -0.5, 0.5, -g, g, -g, g}));
  rc.records.push_back(Numbers({2, 6, -0.5, 0.5, -g, g, -g, g}));
  rc.records.push_back(Numbers({3, 5, -0.5, 0.5, 0, -0.5, 0, 0.5}));
  rc.records.push_back(Numbers({4, 6, -g, g, -g, g, -g, g}));
  if (o.statics) {
    Group& rr = group("RDRESREF", 1, false);
    for (int c = 1; c <= o.cases; ++c) rr.records.push_back(Numbers({double(c), 0, 100.0 + c, 1}));
    for (int c = 31; c <= 33; ++c) rr.records.push_back(Numbers({double(c), 0, 100.0 + c, 0}));
    for (int c = 31; c <= 32; ++c)
      for (int e = 1; e <= 4; ++e) {
        std::vector<double> v = {double(c), double(e), 1, 1};
        for (int p = 1; p <= npts[e - 1]; ++p)
          for (int k = 1; k <= 6; ++k) v.push_back(StaticValue(c, e, p, k));
        rv.records.push_back(Numbers(v));
      }
    group("RDRESCMB", 1, false).records.push_back(Numbers({33, 0, 0, 31, 0.5, 0, 32, 1.5, 0}));
  }
  if (o.layered) {
    // Elements 5 and 6 (external 15, 16), 8-node layered quadrilaterals on
    // the square [0, 20] x [0, 20] at z = 100 (nodes 13-20, corners and
    // mid-sides around). Element 5's layup: plates of 10 at offsets 0 and
    // 10, so 20 thick with its middle 5 above the nodes; element 6 names
    // a layup that does not exist.
    const double sq[8][2] = {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {20, 20}, {10, 20}, {0, 20}, {0, 10}};
    for (int n = 13; n <= 20; ++n) {
      gnode.records.push_back(Numbers({100.0 + n, double(n), 6, 0}));
      gcoord.records.push_back(Numbers({double(n), sq[n - 13][0], sq[n - 13][1], 100}));
    }
    gel.records.push_back(Numbers({15, 5, 35, 0, 13, 14, 15, 16, 17, 18, 19, 20}));
    gel.records.push_back(Numbers({16, 6, 35, 0, 13, 14, 15, 16, 17, 18, 19, 20}));
    gref.records.push_back(Numbers({5, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}));
    gref.records.push_back(Numbers({6, 1, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0}));
    gth.records.push_back(Numbers({3, 10, 0, 0}));
    group("GSLAYER", 1, false).records.push_back(Numbers({1, 2, 1, 2}));
    Group& plate = group("GSLPLATE", 1, false);
    plate.records.push_back(Numbers({1, 0, 0, 1, 0, 1, 3}));
    plate.records.push_back(Numbers({2, 0, 0, 1, 1, 1, 3}));
    group("GECC", 1, false).records.push_back(Numbers({1, 1, 10}));
  }
  if (o.transformation) {
    Group& t = group("RSUPTRAN", 1, false);
    t.records.push_back(Numbers({1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
  }
  m.superelements.push_back(std::move(se));
  return m;
}

// Layer records: GSLAYER (reference, count, layers), GSLPLATE (reference,
// 0, 0, NE, offsets, NT, thicknesses), GSLSTIFF (the same with one cross
// section), GELTH, GBARM, GECC (reference, kind, offset).
inline kif::fixture::Model LayerModel() {
  using kif::fixture::Numbers;
  kif::fixture::Model m;
  kif::fixture::Superelement se;
  se.groups.reserve(32);  // the references below stay valid
  auto group = [&](const std::string& name, int code) -> kif::fixture::Group& {
    kif::fixture::Group g;
    g.name = name;
    g.code = code;
    se.groups.push_back(g);
    return se.groups.back();
  };
  group("GNODE", 31).records.push_back(Numbers({101, 1, 6, 0}));
  auto& lay = group("GSLAYER", 1);
  lay.records.push_back(Numbers({1, 1, 1}));     // one plate of 20
  lay.records.push_back(Numbers({2, 2, 2, 3}));  // two plates of 10, offsets -5 and +5
  lay.records.push_back(Numbers({3, 2, 6, 4}));  // offsets 0 and +10
  lay.records.push_back(Numbers({4, 1, 5}));     // a stiffener
  std::vector<double> many = {5, 101};
  for (int i = 0; i < 101; ++i) many.push_back(1);
  lay.records.push_back(Numbers(many));
  auto& plate = group("GSLPLATE", 1);
  plate.records.push_back(Numbers({1, 0, 0, 1, 0, 1, 1}));
  plate.records.push_back(Numbers({2, 0, 0, 1, 1, 1, 2}));
  plate.records.push_back(Numbers({3, 0, 0, 1, 2, 1, 2}));
  plate.records.push_back(Numbers({4, 0, 0, 1, 3, 1, 2}));
  plate.records.push_back(Numbers({6, 0, 0, 1, 0, 1, 2}));
  group("GSLSTIFF", 1).records.push_back(Numbers({5, 0, 0, 1, 0, 1, 7}));
  auto& th = group("GELTH", 21);
  th.records.push_back(Numbers({1, 20, 0, 0}));
  th.records.push_back(Numbers({2, 10, 0, 0}));
  group("GBARM", 21).records.push_back(Numbers({7, 12, 1, 1}));
  auto& ecc = group("GECC", 1);
  ecc.records.push_back(Numbers({1, 1, -5}));
  ecc.records.push_back(Numbers({2, 1, 5}));
  ecc.records.push_back(Numbers({3, 1, 10}));
  m.superelements.push_back(std::move(se));
  return m;
}

}  // namespace engine_test
