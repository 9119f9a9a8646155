// Natural coordinates of points in elements, their global points, and the
// layered shell thicknesses.
#include "fatigue/engine/natural.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "fatigue/engine/layers.h"
#include "fatigue/engine/tests/engine_fixture.h"
#include "interface_files/geometry/coords.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/shape.h"
#include "testing/message_capture.h"

namespace {

// A 20-node hexahedron: the natural cube mapped by an affine map with a
// skew.
struct Hex20 {
  // Sized for 27 nodes; the constructor fills the first 20 and the rest stay zero.
  double x[27] = {}, y[27] = {}, z[27] = {};
  Hex20() {
    for (int i = 0; i < 20; ++i) {
      const double a = geo::kHex20Nodes[i][0], b = geo::kHex20Nodes[i][1], c = geo::kHex20Nodes[i][2];
      x[i] = 10 + 2 * a + 0.3 * b;
      y[i] = -5 + 1.5 * b + 0.2 * c;
      z[i] = 3 + c + 0.1 * a;
    }
  }
  // Same map as the nodes. Being affine, it is reproduced exactly by the 20-node shape functions,
  // so the natural coordinates put in here are the ones the solver must find again. Change both
  // formulas together.
  std::array<double, 3> At(double a, double b, double c) const {
    return {10 + 2 * a + 0.3 * b, -5 + 1.5 * b + 0.2 * c, 3 + c + 0.1 * a};
  }
};

// Outputs of one XHZ330 call. The start values of the three flags differ from every value the
// tests expect, so a flag left unset fails its comparison.
struct Result {
  double n[3] = {}, p[3] = {}, second[4] = {};
  int clamp = -1, solver = -1, status = -9;
};

Result Solve(const Hex20& h, std::array<double, 3> target, int isurf, double eps = 1e-6) {
  Result r;
  GCON30();
  // The 0.001 is the acceptance tolerance: a coordinate of 1.0005 exceeds the cube by 0.0005 and
  // is kept, while 1.8 is clamped to 1.
  XHZ330(r.n[0], r.n[1], r.n[2], r.p, isurf, h.x, h.y, h.z, target.data(), eps, 0.001, "Id-hot      ", 20, 1, 20, 6, 0,
         r.second, r.clamp, r.solver, r.status);
  return r;
}

TEST(NaturalCoordinates, Hexahedron20) {
  test_stub::ClearCaptured();
  sf::ResetNaturalForTests();
  const Hex20 h;
  struct Case {
    std::array<double, 3> nat;  // where the target lies
    int isurf;
    std::array<double, 3> want;
    int clamp;
  } cases[] = {
      {{0, 0, 0}, 0, {0, 0, 0}, 0},  // the centre
      {{0.3, -0.5, 0.7}, 0, {0.3, -0.5, 0.7}, 0},
      {{1.0005, 0.2, 0}, 0, {1.0005, 0.2, 0}, 0},  // within the acceptance tolerance
      {{1.8, 0.2, -0.4}, 0, {1, 0.2, -0.4}, 1},    // outside: clamped
      {{0.3, -0.5, 0.7}, 6, {0.3, -0.5, 1}, 0},    // moved onto the top face
  };
  for (const Case& c : cases) {
    const Result r = Solve(h, h.At(c.nat[0], c.nat[1], c.nat[2]), c.isurf);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.clamp, c.clamp) << c.nat[0];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.n[k], c.want[k], 1e-6) << c.nat[0] << " " << k;
    // The global point must belong to the final coordinates, not to the target. For the clamped
    // case x is 10 + 2 + 0.06 = 12.06, although the target lies at 13.66.
    const auto p = h.At(c.want[0], c.want[1], c.want[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.p[k], p[k], 1e-6);
    // The free iteration keeps the target's own coordinates.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.second[k], c.isurf == 6 && k == 2 ? 0.7 : c.nat[k], 1e-6);
  }
  // Without the acceptance test the free result stands.
  const Result free = Solve(h, h.At(1.8, 0, 0), -2);
  EXPECT_NEAR(free.n[0], 1.8, 1e-6);
  EXPECT_EQ(free.clamp, 0);
  // An iteration that never settles stops at the limit of 50.
  const Result limit = Solve(h, h.At(0.2, 0.2, 0.2), 0, -1);
  // With a tolerance of -1 no step size can be small enough, so the iteration runs to its limit;
  // the status is minus that count.
  EXPECT_EQ(limit.status, -50);
  EXPECT_EQ(limit.solver, 1);
}

TEST(NaturalCoordinates, TetrahedronAndFlatTriangle) {
  sf::ResetNaturalForTests();
  GCON30();
  // Unit tetrahedron on the first four nodes. Its first three also serve as the flat triangle in
  // the plane z = 0 further down.
  const double x[27] = {0, 1, 0, 0}, y[27] = {0, 0, 1, 0}, z[27] = {0, 0, 0, 1};
  double n[3], p[3], second[4];
  int clamp = 0, solver = 0, st = 0;
  // Outside the element: the volume coordinates here are 1 - 0.6 - 0.6 + 0.1 = -0.1, then 0.6, 0.6
  // and -0.1.
  const double out[3] = {0.6, 0.6, -0.1};
  XHZ330(n[0], n[1], n[2], p, 0, x, y, z, out, 1e-6, 0.001, "Id-hot", 33, 1, 4, 6, 0, second, clamp, solver, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(clamp, 1);
  // Volume coordinates sum to one; the target's own (one negative).
  EXPECT_NEAR(second[0] + second[1] + second[2] + second[3], 1, 1e-12);
  EXPECT_LT(std::min({second[0], second[1], second[2], second[3]}), 0);
  // The flat triangle of thickness 0.2: the point 0.05 above the plane.
  const double thk[27] = {0.2, 0.2, 0.2};
  const double t3[3] = {0.25, 0.25, 0.05};
  double m[3];
  XHZ230(m[0], m[1], m[2], p, 0, x, y, z, thk, t3, 1e-6, 0.001, "Id-hot", 25, 1, 3, 6, 0, solver, second, clamp, st);
  EXPECT_EQ(st, 0);
  // Height over half the thickness: 0.05 / 0.1 = 0.5.
  EXPECT_NEAR(m[2], 0.5, 1e-9);
  // The area coordinates are in slots 0, 1 and 3, so slot 2 stays out of the sum.
  EXPECT_NEAR(second[0] + second[1] + second[3], 1, 1e-9);
  // Thickness 0: refused also for the natural-to-global direction.
  const double none[3] = {0, 0, 0};
  double l1 = 0.3, l2 = 0.3, l3 = 0.4, ze = 0, px = 0, py = 0, pz = 0;
  SFTRI3(l1, l2, l3, ze, x, y, z, none, px, py, pz, 1, 1, 6, 0, st);
  EXPECT_EQ(st, -2);
}

TEST(NaturalCoordinates, QuadrilateralShellSurfaces) {
  sf::ResetNaturalForTests();
  GCON30();
  const double x[27] = {0, 2, 2, 0}, y[27] = {0, 0, 1, 1}, z[27] = {0, 0, 0, 0}, thk[27] = {0.2, 0.2, 0.2, 0.2};
  // In the 2 by 1 rectangle of thickness 0.2 this gives (1.5 - 1) / 1 = 0.5, (0.25 - 0.5) / 0.5 =
  // -0.5 and 0.03 / 0.1 = 0.3. The checks take magnitudes, leaving the orientation of the natural
  // axes open.
  const double target[3] = {1.5, 0.25, 0.03};
  double n[3], p[3], second[4];
  int clamp = 0, solver = 0, st = 0;
  XHZ230(n[0], n[1], n[2], p, 0, x, y, z, thk, target, 1e-6, 0.001, "Id-hot", 24, 1, 4, 6, 0, solver, second, clamp,
         st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(std::abs(n[0]), 0.5, 1e-6);
  EXPECT_NEAR(std::abs(n[1]), 0.5, 1e-6);
  EXPECT_NEAR(std::abs(n[2]), 0.3, 1e-6);
  // Surface 2 moves the point through the thickness to a face, 0.1 from the mid-plane, while its
  // in-plane position stays.
  XHZ230(n[0], n[1], n[2], p, 2, x, y, z, thk, target, 1e-6, 0.001, "Id-hot", 24, 1, 4, 6, 0, solver, second, clamp,
         st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(std::abs(n[2]), 1, 1e-9);
  EXPECT_NEAR(std::abs(p[2]), 0.1, 1e-6);
  EXPECT_NEAR(p[0], 1.5, 1e-6);
}

TEST(GlobalPoints, ShellThicknessEccentricityAndSolids) {
  engine_test::Kin kin(engine_test::EngineModel());
  ASSERT_TRUE(kin.ok);
  test_stub::ClearCaptured();
  struct Case {
    int iel;
    std::array<double, 4> nat;
    std::array<double, 3> want;
    int status;
  } cases[] = {
      // FQUS24 offset by 0.01, thickness 0.2: the centre of one surface.
      {1, {0, 0, 1, 0}, {0.5, 0.5, 0.11}, 0},
      {1, {0, 0, -1, 0}, {0.5, 0.5, -0.09}, 0},
      // SCQS28 thickness 0.3, no offset.
      {2, {0, 0, 0, 0}, {0.5, 0.5, 0}, 0},
      {4, {0, 0, 0, 0}, {2.5, 0.5, 0.5}, 0},
      {99, {0, 0, 0, 0}, {0, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    // Start values no case expects: for the unknown element 99 the zeros are checked too, so
    // SFHXYZ must clear the point even when it fails.
    double xyz[3] = {7, 7, 7};
    int st = -1;
    SFHXYZ(c.iel, c.nat.data(), xyz, st);
    EXPECT_EQ(st, c.status) << c.iel;
    // Magnitudes only, so the side of the shell is not checked. The first two cases still differ
    // through the offset: 0.1 + 0.01 = 0.11 against 0.1 - 0.01 = 0.09.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::abs(xyz[k]), std::abs(c.want[k]), 1e-6) << c.iel << " " << k;
  }
  EXPECT_TRUE(test_stub::Captured("Could not find element among the GELMNT1 records"));
}

TEST(LayeredShells, ThicknessOffsetAndRefusals) {
  engine_test::Kin kin(engine_test::LayerModel());
  ASSERT_TRUE(kin.ok);
  test_stub::ClearCaptured();
  // A flat quadrilateral of 8 nodes in the plane z = 0.
  const double x[27] = {0, 1, 2, 2, 2, 1, 0, 0}, y[27] = {0, 0, 0, 1, 2, 2, 2, 1}, z[27] = {};
  struct Case {
    int layref;
    double thk, off;
    // The count of eccentric nodes is 0 or all 8; layup 2 reports 8 although its offset is zero,
    // so the count cannot be inferred from the offsets.
    int necc, status;
  } cases[] = {
      {1, 20, 0, 0, 0}, {2, 20, 0, 8, 0}, {3, 20, 5, 8, 0}, {4, 12, 0, 0, 0}, {5, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    double thk[27] = {}, off[27] = {}, vec[81] = {};
    int necc = -1, st = 9;
    THILAY(1001, 1, 35, c.layref, 1, 8, x, y, z, necc, thk, off, vec, st);
    EXPECT_EQ(st, c.status) << c.layref;
    // For a refused layup only the status is checked, not the output arrays.
    if (c.status != 0) continue;
    EXPECT_EQ(necc, c.necc) << c.layref;
    for (int n = 0; n < 8; ++n) {
      EXPECT_NEAR(thk[n], c.thk, 1e-6) << c.layref;
      EXPECT_NEAR(off[n], c.off, 1e-6) << c.layref;
      // Three components per node. The element lies in z = 0, so its normal is along z and the
      // offset appears in the third component, with either sign.
      EXPECT_NEAR(std::abs(vec[3 * n + 2]), std::abs(c.off), 1e-6);
    }
  }
  EXPECT_TRUE(test_stub::Captured("No. of layers in a layered shell element in the global model"));
}

}  // namespace
