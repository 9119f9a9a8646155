/*
 * Checks shape functions and their derivatives, mostly through properties that need no second copy
 * of the formulas. Families() gives each element family its node positions and one common call, so
 * a single test can demand 1 at a function's own node, 0 at the others and a sum of 1 at a general
 * point. The derivative routines are then compared with CentralDiff of those same shape functions,
 * so a wrong function is best looked for in the node test first. Hand-worked values and the exact
 * trace lines of TPDE30 complete the checks.
 */
#include "interface_files/geometry/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "geo_fixture.h"

namespace {

using Coords = std::vector<double>;

// One family: node count, natural coordinates of its nodes, and N at a point.
struct Family {
  const char* name;
  int nodes;
  // Entry i is the node of function i, so the order here must be the numbering the shape routine
  // uses; two nodes swapped would fail the 1-or-0 test.
  std::vector<Coords> at;
  // Takes the independent coordinates only; for prisms and tetrahedra the lambda works out the
  // last area or volume coordinate as 1 minus the others. It writes as many values as the family
  // has nodes.
  std::function<void(const Coords&, double*)> shape;
};

std::vector<Family> Families() {
  std::vector<Family> f;
  f.push_back({"quad4", 4, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, [](const Coords& c, double* n) {
                 geo::ShapeQuad4(c[0], c[1], n);
               }});
  std::vector<Coords> q8;
  for (int i = 0; i < 8; ++i) q8.push_back({geo::kQuad8Xi[i], geo::kQuad8Eta[i]});
  f.push_back({"quad8", 8, q8, [](const Coords& c, double* n) { geo::ShapeQuad8(c[0], c[1], n); }});
  // Corners first, then midsides: node 4 at (0.5, 0.5) lies between nodes 1 and 2, node 5 between
  // 2 and 3, node 6 between 3 and 1.
  f.push_back({"tri6", 6, {{1, 0}, {0, 1}, {0, 0}, {0.5, 0.5}, {0, 0.5}, {0.5, 0}}, [](const Coords& c, double* n) {
                 geo::ShapeTri6(c[0], c[1], n);
               }});
  std::vector<Coords> h8, h20;
  for (auto& p : geo::kHex8Nodes) h8.push_back({p[0], p[1], p[2]});
  for (auto& p : geo::kHex20Nodes) h20.push_back({p[0], p[1], p[2]});
  f.push_back({"hex8", 8, h8, [](const Coords& c, double* n) { geo::ShapeHex8(c[0], c[1], c[2], n); }});
  f.push_back({"hex20", 20, h20, [](const Coords& c, double* n) { geo::ShapeHex20(c[0], c[1], c[2], n); }});
  f.push_back({"prism6",
               6,
               {{1, 0, -1}, {0, 1, -1}, {0, 0, -1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 1}},
               [](const Coords& c, double* n) { geo::ShapePrism6(c[0], c[1], 1 - c[0] - c[1], c[2], n); }});
  std::vector<Coords> p15;
  // Unlike tri6, one end face goes round its edge with corners and midsides alternating. The ring
  // gives nodes 1-6 at -1 and 10-15 at +1, with the three mid-height corner nodes 7-9 between
  // them.
  const Coords ring[6] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
  for (auto& r : ring) p15.push_back({r[0], r[1], -1});
  p15.push_back({1, 0, 0});
  p15.push_back({0, 1, 0});
  p15.push_back({0, 0, 0});
  for (auto& r : ring) p15.push_back({r[0], r[1], 1});
  f.push_back({"prism15", 15, p15,
               [](const Coords& c, double* n) { geo::ShapePrism15(c[0], c[1], 1 - c[0] - c[1], c[2], n); }});
  f.push_back({"tet4", 4, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}, [](const Coords& c, double* n) {
                 geo::ShapeTet4(c[0], c[1], c[2], 1 - c[0] - c[1] - c[2], n);
               }});
  f.push_back({"tet10",
               10,
               {{1, 0, 0},
                {0.5, 0.5, 0},
                {0, 1, 0},
                {0, 0.5, 0.5},
                {0, 0, 1},
                {0.5, 0, 0.5},
                {0.5, 0, 0},
                {0, 0.5, 0},
                {0, 0, 0.5},
                {0, 0, 0}},
               [](const Coords& c, double* n) { geo::ShapeTet10(c[0], c[1], c[2], 1 - c[0] - c[1] - c[2], n); }});
  return f;
}

TEST_F(GeoTest, PartitionOfUnityAndKroneckerForAllFamilies) {
  // Two-dimensional families ignore the third number. The points need not lie inside the element,
  // since the sum is 1 as an identity: tet4 at the first point gives 0.21 + 0.13 - 0.4 + 1.06 = 1.
  const Coords inner[3] = {{0.21, 0.13, -0.4}, {0.05, 0.6, 0.3}, {0.3, 0.3, 0.1}};
  for (const auto& f : Families()) {
    // Room for the largest family, hex20; a family with more nodes needs a longer array here.
    double n[20];
    for (int j = 0; j < f.nodes; ++j) {
      f.shape(f.at[j], n);
      for (int i = 0; i < f.nodes; ++i) EXPECT_NEAR(n[i], i == j ? 1.0 : 0.0, 1e-15) << f.name << " node " << j + 1;
    }
    for (const auto& c : inner) {
      f.shape(c, n);
      double s = 0;
      for (int i = 0; i < f.nodes; ++i) s += n[i];
      EXPECT_NEAR(s, 1.0, 1e-15) << f.name;
    }
  }
}

TEST_F(GeoTest, ClosedFormValues) {
  double d1[8], d2[8], n[8];
  DS0630(d1, d2, n, 1.0 / 3, 1.0 / 3);
  // At the centroid all three area coordinates are 1/3: a corner gives L(2L - 1) = 1/3 * (-1/3) =
  // -1/9, a midside 4 * 1/3 * 1/3 = 4/9.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], i < 3 ? -1.0 / 9 : 4.0 / 9, 1e-15);
  DS0830(d1, d2, n, 0, 0, geo::kQuad8Xi, geo::kQuad8Eta);
  // Corners and midsides alternate in this numbering, so odd indices are midsides. The sum is
  // still 4 * 0.5 - 4 * 0.25 = 1.
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(n[i], i % 2 ? 0.5 : -0.25, 1e-15);
  // Before the table is filled every function is zero.
  geo::ResetForTests();
  // n[0] still holds -0.25 from the call above, so the zero expected next proves that the routine
  // wrote it.
  geo::ShapeHex8(0.1, 0.2, 0.3, n);
  EXPECT_EQ(n[0], 0.0);
}

// Central difference of F along coordinate K.
double CentralDiff(const std::function<double(const Coords&)>& f, Coords c, int k) {
  // A compromise: the truncation error goes with h squared, about 1e-12, while rounding of values
  // near 1 divided by 2h gives about 1e-10. Both stay well under the tolerance of 1e-8; a much
  // smaller h would let rounding take over.
  const double h = 1e-6;
  Coords a = c, b = c;
  a[k] += h;
  b[k] -= h;
  return (f(a) - f(b)) / (2 * h);
}

TEST_F(GeoTest, DerivativesEqualCentralDifferences) {
  const Coords p = {0.23, 0.31, -0.37};
  const double tol = 1e-8;
  {  // 20-node hexahedron
    double dx[20], dy[20], dz[20];
    DSHP30(dx, dy, dz, p[0], p[1], p[2]);
    for (int i = 0; i < 20; ++i) {
      auto f = [i](const Coords& c) {
        double n[20];
        geo::ShapeHex20(c[0], c[1], c[2], n);
        return n[i];
      };
      EXPECT_NEAR(dx[i], CentralDiff(f, p, 0), tol);
      EXPECT_NEAR(dy[i], CentralDiff(f, p, 1), tol);
      EXPECT_NEAR(dz[i], CentralDiff(f, p, 2), tol);
    }
  }
  {  // 15-node prism, L3 dependent
    double d1[15], d2[15], dz[15];
    // The lambda below works out L3 again from the shifted coordinates, so the derivatives
    // expected are total ones: a step in L1 also lowers L3 by the same amount.
    DSHR30(d1, d2, dz, p[0], p[1], 1 - p[0] - p[1], p[2]);
    for (int i = 0; i < 15; ++i) {
      auto f = [i](const Coords& c) {
        double n[15];
        geo::ShapePrism15(c[0], c[1], 1 - c[0] - c[1], c[2], n);
        return n[i];
      };
      EXPECT_NEAR(d1[i], CentralDiff(f, p, 0), tol) << i;
      EXPECT_NEAR(d2[i], CentralDiff(f, p, 1), tol) << i;
      EXPECT_NEAR(dz[i], CentralDiff(f, p, 2), tol) << i;
    }
  }
  {  // 10-node tetrahedron, L4 dependent
    const Coords t = {0.2, 0.15, 0.3};
    double d1[10], d2[10], d3[10];
    DT1030(d1, d2, d3, t[0], t[1], t[2], 1 - t[0] - t[1] - t[2]);
    for (int i = 0; i < 10; ++i) {
      auto f = [i](const Coords& c) {
        double n[10];
        geo::ShapeTet10(c[0], c[1], c[2], 1 - c[0] - c[1] - c[2], n);
        return n[i];
      };
      EXPECT_NEAR(d1[i], CentralDiff(f, t, 0), tol) << i;
      EXPECT_NEAR(d2[i], CentralDiff(f, t, 1), tol) << i;
      EXPECT_NEAR(d3[i], CentralDiff(f, t, 2), tol) << i;
    }
  }
  {  // 6-node prism, 6-node triangle and 8-node quadrilateral
    double dn[18], t1[6], t2[6], s6[6], q1[8], q2[8], s8[8];
    // The last three arguments are the identifier, the print unit and the print level, as the
    // trace test below shows; level 0 is used here for the numbers alone.
    TPDE30(dn, p[0], p[1], p[2], 1, 6, 0);
    DS0630(t1, t2, s6, p[0], p[1]);
    DS0830(q1, q2, s8, p[0], p[1], geo::kQuad8Xi, geo::kQuad8Eta);
    for (int i = 0; i < 6; ++i) {
      auto f = [i](const Coords& c) {
        double n[6];
        geo::ShapePrism6(c[0], c[1], 1 - c[0] - c[1], c[2], n);
        return n[i];
      };
      // dn holds one direction after the other, six functions each: dn[8] is the third function's
      // derivative along the second coordinate.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(dn[i + 6 * k], CentralDiff(f, p, k), tol);
      auto g = [i](const Coords& c) {
        double n[6];
        geo::ShapeTri6(c[0], c[1], n);
        return n[i];
      };
      EXPECT_NEAR(t1[i], CentralDiff(g, p, 0), tol);
      EXPECT_NEAR(t2[i], CentralDiff(g, p, 1), tol);
    }
    for (int i = 0; i < 8; ++i) {
      auto f = [i](const Coords& c) {
        double n[8];
        geo::ShapeQuad8(c[0], c[1], n);
        return n[i];
      };
      EXPECT_NEAR(q1[i], CentralDiff(f, p, 0), tol);
      EXPECT_NEAR(q2[i], CentralDiff(f, p, 1), tol);
    }
  }
}

TEST_F(GeoTest, PrismDerivativeTrace) {
  double dn[18];
  TPDE30(dn, 0.2, 0.3, 0.5, 12, 7, 6);
  EXPECT_EQ(lines_, (std::vector<std::string>{"", " " + std::string(100, '-'), " ENTERING SUBROUTINE TPDE30", "",
                                              " LEAVING SUBROUTINE TPDE30"}));
  // Drops the lines of the level 6 call, so that the indices below count from the first line of
  // the level 8 call.
  Clear();
  TPDE30(dn, 0.2, 0.3, 0.5, 12, 7, 8);
  // 23 lines: the terms are the blocks in printing order, so the 6 node rows take indices 16 to 21
  // and the closing rule index 22.
  ASSERT_EQ(lines_.size(), 3u + 7 + 2 + 4 + 6 + 1);
  EXPECT_EQ(lines_[3], "     WITH INPUT PARAMETERS:");
  EXPECT_EQ(lines_[4], "     AL1    : 0.2000E+00");
  EXPECT_EQ(lines_[7], "     ID     :  12");
  EXPECT_EQ(lines_[15], "         L1            L2           ZETA ");
  // Row of node 1, whose function is L1(1 - zeta)/2: along L1 it is (1 - 0.5)/2 = 0.25, along L2
  // zero, along zeta -0.2/2 = -0.1. The negative number is printed without the zero before its
  // point.
  EXPECT_EQ(lines_[16], "      0.2500E+00    0.0000E+00    -.1000E+00");
  EXPECT_EQ(lines_.back(), " " + std::string(100, '-'));
  EXPECT_EQ(units_[0], 7);
}

}  // namespace
