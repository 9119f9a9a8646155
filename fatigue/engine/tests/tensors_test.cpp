// Principal stresses, tensor rotation, point matrices, the LU inverse and
// the shell-surface projection.
#include "fatigue/engine/tensors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "testing/message_capture.h"

namespace {

// Eigenvalues of a symmetric 3 x 3 matrix by cyclic Jacobi rotations.
std::array<double, 3> Jacobi(std::array<double, 9> a) {
  // The sweep count is fixed and there is no convergence test. Once the off-diagonal terms have
  // vanished, the skip below turns the remaining sweeps into cheap no-ops.
  for (int sweep = 0; sweep < 50; ++sweep)
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        const double apq = a[p + 3 * q];
        // Theta divides by apq, so a term that is already zero, as in a diagonal matrix, has to be
        // passed over.
        if (std::abs(apq) < 1e-300) continue;
        const double theta = (a[q + 3 * q] - a[p + 3 * p]) / (2 * apq);
        // The smaller root of t^2 + 2 theta t - 1 = 0, which makes the new (p, q) term zero. It
        // keeps |t| <= 1, a turn of at most 45 degrees; equal diagonal terms give theta = 0 and t
        // = 1.
        const double t = (theta >= 0 ? 1 : -1) / (std::abs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        // Columns first, then rows: only the two together form J^T A J, which keeps the matrix
        // symmetric and its eigenvalues unchanged.
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k + 3 * p], akq = a[k + 3 * q];
          a[k + 3 * p] = c * akp - s * akq;
          a[k + 3 * q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p + 3 * k], aqk = a[q + 3 * k];
          a[p + 3 * k] = c * apk - s * aqk;
          a[q + 3 * k] = s * apk + c * aqk;
        }
      }
  std::array<double, 3> e = {a[0], a[4], a[8]};
  // Largest first, the order in which SFPRST returns its principal values, so the two can be
  // compared index by index.
  std::sort(e.begin(), e.end(), std::greater<>());
  return e;
}

TEST(PrincipalStresses, TableOfTensors) {
  struct Case {
    std::array<double, 6> t;
    std::array<double, 3> p;
  } cases[] = {
      {{10, 0, 0, 0, 0, 0}, {10, 0, 0}},       // uniaxial tension
      {{-10, 0, 0, 0, 0, 0}, {0, 0, -10}},     // uniaxial compression
      {{7, 7, 7, 0, 0, 0}, {7, 7, 7}},         // hydrostatic
      {{0, 0, 0, 5, 0, 0}, {5, 0, -5}},        // pure shear
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0}},         // zero
      {{100, 0, 0, 1e-7, 0, 0}, {100, 0, 0}},  // a negligible component is ignored
  };
  for (const Case& c : cases) {
    double p[3], d[9];
    SFPRST(c.t.data(), p, d);
    // The tolerance grows with the value but keeps a floor for expected zeros: 1e-9 at 0, about
    // 1e-7 at 100.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.p[k], 1e-9 * (1 + std::abs(c.p[k]))) << c.t[0] << " " << k;
  }
}

TEST(PrincipalStresses, AgreeWithJacobiAndGiveEigenvectors) {
  // The fixed seed repeats the same tensors in each run, so the n printed on failure identifies
  // the case.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-100, 100);
  for (int n = 0; n < 200; ++n) {
    double t[6];
    for (double& v : t) v = u(rng);
    // With components (a, a, c, 0, x, y), a is itself a principal value, along (y, -x, 0).
    if (n % 4 == 1) t[1] = t[0], t[3] = 0;  // two equal principal values
    double p[3], d[9];
    SFPRST(t, p, d);
    // The six components are ordered xx, yy, zz, xy, xz, yz.
    const std::array<double, 9> a = {t[0], t[3], t[4], t[3], t[1], t[5], t[4], t[5], t[2]};
    const auto e = Jacobi(a);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], e[k], 1e-6) << n;
    for (int k = 0; k < 3; ++k) {
      // Direction k lies in d with a stride of 3, not in three consecutive words.
      const double v[3] = {d[k], d[k + 3], d[k + 6]};
      EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0, 1e-9);
      for (int i = 0; i < 3; ++i) {
        // Checking A v = p v ties each direction to its own principal value and accepts either
        // sign of v.
        const double av = a[i] * v[0] + a[i + 3] * v[1] + a[i + 6] * v[2];
        EXPECT_NEAR(av, p[k] * v[i], 1e-5) << n << " direction " << k;
      }
    }
  }
}

TEST(PrincipalStresses, DiagonalMatrixGivesTheAxes) {
  const double a[9] = {3, 0, 0, 0, 2, 0, 0, 0, 1}, e[3] = {3, 2, 1};
  double v[9];
  SFEIGV(a, e, v);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // An eigenvector's sign is arbitrary, hence the absolute values.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(std::abs(v[i]), id[i], 1e-12);
}

TEST(TensorRotation, IdentityAndQuarterTurn) {
  const float t[6] = {1, 2, 3, 4, 5, 6};
  const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float out[6];
  SFTROT(t, id, out);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[i], t[i]);
  // Axes turned 90 degrees about z: local x is global y, local y is -x.
  const float r[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  SFTRST(t, r, out);
  // With x' = y and y' = -x: xx' = yy = 2, yy' = xx = 1, xy' = -xy = -4, xz' = yz = 6 and yz' =
  // -xz = -5.
  const float want[6] = {2, 1, 3, -4, 6, -5};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-6) << i;
}

TEST(PointMatrices, IdentityFlagNeedsTheIdentity) {
  struct Case {
    std::array<float, 9> words;  // row by row
    int flag;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 1},
      {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, 0},  // half a turn about z: diagonal product 1
      {{0, 1, 0, -1, 0, 0, 0, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    float rec[12] = {0, 0, 0};
    // The nine matrix words follow three leading words of the record.
    std::copy(c.words.begin(), c.words.end(), rec + 3);
    float m[9];
    // Starts at a value no case expects, so a flag left unset fails.
    int flag = -1;
    SFPTRM(1, 4, 0, rec, m, flag);
    EXPECT_EQ(flag, c.flag);
    // Returned by columns: m(i, j) = row i, column j of the words.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(m[i + 3 * j], c.words[3 * i + j]);
  }
}

TEST(LuInverse, InverseAndSingular) {
  const double a[9] = {4, 2, 0, 1, 3, 1, 2, 0, 5};
  double inv[9], work[12];
  int ipvt[3], st = 1;
  SFDINV(a, 3, inv, work, ipvt, st);
  ASSERT_EQ(st, 0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      // Both matrices are stored by columns; the product must be the identity.
      for (int k = 0; k < 3; ++k) s += a[i + 3 * k] * inv[k + 3 * j];
      EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
    }
  // The determinant is 1 * 4 - 2 * 2 = 0. A singular matrix reports -2, an order of 0 reports -1.
  const double sing[4] = {1, 2, 2, 4};
  SFMINV(sing, 2, inv, work, ipvt, st);
  EXPECT_EQ(st, -2);
  SFDINV(sing, 0, inv, work, ipvt, st);
  EXPECT_EQ(st, -1);
}

TEST(ShellSurface, MovesAlongTheNormalAndRefusesALine) {
  test_stub::ClearCaptured();
  const double x[3] = {0, 2, 0}, y[3] = {0, 0, 2}, z[3] = {1, 1, 1};
  double r[3] = {};
  int st = 0;
  // The triangle lies in the plane z = 1, so side 2 moves the point up by half the thickness: 1 +
  // 0.4 / 2 = 1.2.
  SFLOC3(7, 2, x, y, z, 0.4, 0.5, 0.5, 1.0, r, st);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(r[0], 0.5, 1e-6);
  EXPECT_NEAR(r[1], 0.5, 1e-6);
  EXPECT_NEAR(r[2], 1.2, 1e-6);
  // Side 1 goes the other way. The point starts at height 3, yet the result is 1 - 0.2 = 0.8: the
  // offset is measured from the triangle's plane.
  SFLOC3(7, 1, x, y, z, 0.4, 0.5, 0.5, 3.0, r, st);
  EXPECT_NEAR(r[2], 0.8, 1e-6);
  // Three points on one line have no normal. The marker 99 shows that the refusal leaves the
  // result untouched.
  const double lx[3] = {0, 1, 2}, ly[3] = {0, 0, 0};
  r[0] = 99;
  SFLOC3(12, 1, lx, ly, z, 0.4, 0.5, 0.5, 1.0, r, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(r[0], 99);
  EXPECT_TRUE(test_stub::Captured("Element     12 does not span a triangle"));
}

}  // namespace
