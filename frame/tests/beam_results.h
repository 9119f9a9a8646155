// The standard beam frame with results for the node-result and member-force
// tests, and the loadcases of the database that name them.
//
// Node results: case 1 (real) X1(n) = (n, 2n, 3n, n/10, n/5, 3n/10) at
// every node but node 7, which lists the translations only (7, 14, 21);
// case 2 (real) X2(n) = X1(n) + 10, none at node 6; case 3 (complex) real
// parts X1(n), imaginary parts -X1(n). Velocities of case 1 at nodes 1 to
// 3, a reaction of case 1 at node 1.
//
// Element forces of the cantilever (elements 1 and 2 along x from 0 to 4),
// case 1, three result points at xi = -1, 0, 1: N 5, Vy 2, Vz -3, Mx 1,
// My 12 - 3x, Mz 2x - 8. Case 2 on element 1: N 8, 16, 32 at the three
// points. Case 2 on element 5 (length 4 along x, result points at -1,
// -0.5, 1): only the first point's forces (1, 3, 0, 0, 0, 5) count, with a
// uniform load of 1.5 along y over the whole element.
#pragma once

#include <cmath>
#include <vector>

#include "interface_files/tests/kif_fixture.h"

namespace frm::test {

inline std::vector<double> X1(int n) { return {1.0 * n, 2.0 * n, 3.0 * n, 0.1 * n, 0.2 * n, 0.3 * n}; }

inline std::vector<double> Forces(double x) { return {5, 2, -3, 1, 12 - 3 * x, 2 * x - 8}; }

inline kif::fixture::BeamSuperelement BeamWithResults() {
  using namespace kif::fixture;
  BeamSuperelement b = StandardBeamFrame();
  Group& dis = GroupOf(b, "RVNODDIS", 2);
  for (int n = 1; n <= 7; ++n) {
    std::vector<double> x = X1(n);
    if (n == 7) {
      dis.records.push_back(NodeResult(1, n, 2, 0, {x[0], x[1], x[2]}));
    } else {
      dis.records.push_back(NodeResult(1, n, 1, 0, x));
    }
    if (n != 6) {
      std::vector<double> x2 = x;
      for (double& v : x2) v += 10;
      dis.records.push_back(NodeResult(2, n, 1, 0, x2));
    }
    std::vector<double> c;
    for (double v : x) {
      c.push_back(v);
      c.push_back(-v);
    }
    dis.records.push_back(NodeResult(3, n, 1, 0, c));
  }
  Group& vel = GroupOf(b, "RVNODVEL", 2);
  for (int n = 1; n <= 3; ++n) vel.records.push_back(NodeResult(1, n, 1, 0, X1(n)));
  GroupOf(b, "RVNODREA", 2).records.push_back(NodeReaction(1, 1, 1, 0, {-1, -2, -3, -4, -5, -6}));
  Group& defs = GroupOf(b, "RDNODRES", 1);
  defs.records.push_back(ComponentDefinition(1, {1, 2, 3, 4, 5, 6}));
  defs.records.push_back(ComponentDefinition(2, {1, 2, 3}));
  GroupOf(b, "RDNODREA", 1).records.push_back(ComponentDefinition(1, {1, 2, 3, 4, 5, 6}));
  // Forces.
  GroupOf(b, "RDFORCES", 1).records.push_back(ComponentDefinition(1, {1, 2, 3, 10, 11, 12}));
  const std::vector<double> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Group& points = GroupOf(b, "RDPOINTS", 2);
  for (int e : {1, 2}) points.records.push_back(PointDefinition(1, e, 1, 3, 10103, 1, identity));
  points.records.push_back(PointDefinition(2, 5, 2, 3, 10103, 1, identity));
  Group& coords = GroupOf(b, "RDIELCOR", 1);
  coords.records.push_back(InternalCoordinates(1, {0, 0, -1, 0, 1}));
  coords.records.push_back(InternalCoordinates(2, {0, 0, -1, -0.5, 1}));
  Group& rv = GroupOf(b, "RVFORCES", 2);
  for (int e : {1, 2}) {
    std::vector<double> v;
    for (int k = 0; k < 3; ++k) {
      const std::vector<double> f = Forces(2.0 * (e - 1) + k);
      v.insert(v.end(), f.begin(), f.end());
    }
    rv.records.push_back(ElementForces(1, e, 1, 1, v));
  }
  rv.records.push_back(ElementForces(2, 5, 2, 1, {1, 3, 0, 0, 0, 5, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  rv.records.push_back(ElementForces(2, 1, 1, 1, {8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0}));
  GroupOf(b, "RBLODCMB", 1).records.push_back(LoadCombination(2, {{2, 1, 0}}));
  GroupOf(b, "BELOAD1", 52, true).records.push_back(BeamLoad(2, 5, 1, 0, 0, 0, {0, 1.5, 0}, {0, 1.5, 0}));
  return b;
}

}  // namespace frm::test
