// Spreading weights against integrals computed here, wave directions of
// FWD, and the dispersion relation.
#include "environment/spreading.h"

#include <cmath>
#include <vector>

#include "environment/tests/env_fixture.h"

namespace env::test {
namespace {

constexpr double kPi = 3.14159265358979324;
constexpr float kRad = 0.017453292f;

// The integral of cos^n over [a, b] by the midpoint rule on 20000 cells.
double CosPower(int n, double a, double b) {
  const int m = 20000;
  double s = 0;
  // Sampling at cell midpoints keeps the error far below the tolerances used here. With n = 0 the
  // sum is m and the result is the width b - a.
  for (int i = 0; i < m; ++i) s += std::pow(std::cos(a + (b - a) * (i + 0.5) / m), n);
  return s * (b - a) / m;
}

struct Weights {
  std::vector<float> w;
  int status;
};

// Calls EFRDIR with directions in degrees, converted here to radians; reldir is passed on
// unchanged and must already be in radians.
Weights Rdir(int kind, int power, const std::vector<float>& reldir, const std::vector<float>& relw,
             const std::vector<float>& deg, float main_deg) {
  std::vector<float> dir;
  for (float d : deg) dir.push_back(d * kRad);
  // Weights start at -1 and the status at 9, values no test expects, so an output left unset shows
  // up.
  Weights r{std::vector<float>(deg.size(), -1.0f), 9};
  // The matching tolerance is 0.005 degrees, also given in radians.
  EFRDIR(kind, power, reldir.data(), relw.data(), static_cast<int>(dir.size()), dir.data(), main_deg * kRad,
         0.005f * kRad, r.w.data(), r.status);
  return r;
}

TEST(CosinePower, CellIntegralsOfEvenAndOddPowers) {
  // Cell borders lie halfway between neighbouring angles, and the outer cells end at the half
  // plane. The angles -90, -45, 0, 45 and 90 thus get widths 22.5, 45, 45, 45 and 22.5 degrees.
  const double cells[] = {-90, -67.5, -22.5, 22.5, 67.5, 90};
  for (int power : {0, 1, 2, 3, 4, 7}) {
    std::vector<float> ang = {-90 * kRad, -45 * kRad, 0, 45 * kRad, 90 * kRad}, w(5);
    float wsum = 0;
    // wsum returns the integral over the whole half plane, for example pi / 2 for power 2, and the
    // weights are the cell integrals divided by it.
    EFCOSW(power, ang.data(), 5, w.data(), wsum);
    const double total = CosPower(power, -kPi / 2, kPi / 2);
    EXPECT_NEAR(wsum, total, 1e-5) << power;
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(w[i], CosPower(power, cells[i] * kPi / 180, cells[i + 1] * kPi / 180) / total, 2e-6) << power;
    if (power == 0) {  // the cell widths
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], (cells[i + 1] - cells[i]) / 180, 1e-6);
    }
    if (power == 2) {
      const float want[] = {0.012460f, 0.25f, 0.475079f, 0.25f, 0.012460f};
      for (int i = 0; i < 5; ++i) EXPECT_NEAR(w[i], want[i], 1e-6);
    }
  }
  // Angles beyond the half plane are clamped in the caller's array.
  std::vector<float> ang = {-2.0f, 0.0f, 2.0f}, w(3);
  float wsum = 0;
  EFCOSW(2, ang.data(), 3, w.data(), wsum);
  // -2 and 2 radians are about 115 degrees from the middle. EFCOSW overwrites its input, so a
  // caller that needs the original angles must keep a copy.
  EXPECT_FLOAT_EQ(ang[0], -1.5707964f);
  EXPECT_FLOAT_EQ(ang[2], 1.5707964f);
}

TEST(Spreading, LongCrestedSea) {
  Weights r = Rdir(1, 0, {}, {}, {0, 90, 180, 270}, 90);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.w, (std::vector<float>{0, 1, 0, 0}));
  test_stub::ClearCaptured();
  // 90.001 is within 0.005 degrees of 90, so two directions match where one is expected. Both
  // still get weight 1, and the status and the message report the surplus.
  r = Rdir(1, 0, {}, {}, {0, 90, 90.001f, 270}, 90);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.w, (std::vector<float>{0, 1, 1, 0}));
  EXPECT_TRUE(test_stub::Captured("Error in correspondence relative and main wave directions"));
  EXPECT_TRUE(test_stub::Captured("Only    2 of    1 matches for main direction    90.000"));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
}

TEST(Spreading, CosinePowerAroundTheMainDirection) {
  // Directions given out of order, one opposite to the main direction, and
  // main + 350 taken as main - 10.
  const Weights r = Rdir(0, 2, {}, {}, {75, -15, 210, 30, 120, -60}, 30);
  EXPECT_EQ(r.status, 0);
  const double b[] = {-90, -67.5, -22.5, 22.5, 67.5, 90};
  // Relative to 30 the directions are 45, -45, 180, 0, 90 and -90, so five of them form the cells
  // of the test above. Weights come back in the caller's order, hence the mixed indices below.
  auto cell = [&](int i) { return CosPower(2, b[i] * kPi / 180, b[i + 1] * kPi / 180) / (kPi / 2); };
  EXPECT_NEAR(r.w[5], cell(0), 2e-6);  // -90 relative
  EXPECT_NEAR(r.w[1], cell(1), 2e-6);
  EXPECT_NEAR(r.w[3], cell(2), 2e-6);
  EXPECT_NEAR(r.w[0], cell(3), 2e-6);
  EXPECT_NEAR(r.w[4], cell(4), 2e-6);
  EXPECT_EQ(r.w[2], 0.0f);  // opposite
  const Weights wrap = Rdir(0, 2, {}, {}, {30 + 350, 30, 40}, 30);
  EXPECT_FLOAT_EQ(wrap.w[0], wrap.w[2]);
  // The relative angles are -10, 0 and 10. The outer cell runs from -90 to the border at -5, so
  // outer directions take all the weight out to the half plane.
  EXPECT_NEAR(wrap.w[0], CosPower(2, -kPi / 2, -5 * kPi / 180) / (kPi / 2), 2e-6);
}

TEST(Spreading, UserPoints) {
  const std::vector<float> reldir = {-0.5f, 0.0f, 0.5f}, relw = {0.25f, 0.5f, 0.25f};
  // Half a radian in degrees, about 28.65, to place directions exactly on the user points.
  const float d = 0.5f / kRad;
  // Weights follow the relative angle and not the position in the list. The direction at 190
  // matches no point and gets 0, yet the status is 0 because all three points were matched.
  Weights r = Rdir(3, 0, reldir, relw, {10 + 180, 10 + d, 10, 10 - d}, 10);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.w, (std::vector<float>{0, 0.25f, 0.5f, 0.25f}));
  test_stub::ClearCaptured();
  // The last direction is 0.1 radian from the nearest point, far outside the tolerance, so it gets
  // 0 and one point stays unmatched.
  r = Rdir(3, 0, reldir, relw, {10 + d, 10, 10 - 0.4f / kRad}, 10);
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.w, (std::vector<float>{0.25f, 0.5f, 0}));
  EXPECT_TRUE(test_stub::Captured("Only    2 of    3 matches for main direction    10.000"));
}

TEST(Dispersion, WaveNumbers) {
  struct Case {
    float omega, depth;
    double k;
    int iterations;
  };
  // The relation is omega^2 = g k tanh(k depth). At depth 1000 tanh is 1 and k = 1 / 9.81 needs no
  // iteration; depth 0 gives the same deep water result. At depth 10, 9.81 * 0.1215823 *
  // tanh(1.215823) is 1.
  const Case cases[] = {{1.0f, 1000.0f, 1 / 9.81, 0}, {1.0f, 10.0f, 0.1215823, 4}, {1.0f, 0.0f, 1 / 9.81, 0}};
  for (const Case& c : cases) {
    float k = 0;
    int it = -1;
    EFWNUM(c.omega, k, 9.81f, c.depth, 0, it);
    EXPECT_NEAR(k, c.k, 2e-7) << c.depth;
    EXPECT_EQ(it, c.iterations) << c.depth;
  }
  // Shallow water satisfies the relation within the tolerance.
  for (float depth : {2.0f, 10.0f, 40.0f}) {
    float k = 0;
    int it = 0;
    EFWNUM(0.8f, k, 9.81f, depth, 1e-6f, it);
    EXPECT_NEAR(9.81 * k * std::tanh(k * depth), 0.64, 2e-5) << depth;
  }
  // k starts at 5 to show that zero frequency sets it to 0; the iteration count then comes back as
  // 1000.
  float k = 5;
  int it = 0;
  EFWNUM(0.0f, k, 9.81f, 10.0f, 0, it);
  EXPECT_EQ(k, 0.0f);
  EXPECT_EQ(it, 1000);
}

using Directions = EnvDatabase;

TEST_F(Directions, AnglesInKeyOrderWithinTheCapacity) {
  const Field dir = Lookup("FWD.DIR"), ang = Lookup("FWD.ANG");
  const int sizes[2] = {2, 2}, fields[2] = {Lookup("FWD.OMG").fld, Lookup("FWD.RES").fld};
  for (double deg : {180.0, 0.0004, 90.004, -30.0, 270.0}) {
    int a = -1, ierr = 0;
    DSRECV(dir.tab, 2, sizes, fields, a, ierr);
    // The key is the angle plus 360 in hundredths of a degree, which keeps negative angles
    // positive: -30 gives 33000, 0.0004 gives 36000 and 90.004 gives 45000.
    int key = static_cast<int>(std::lround((deg + 360) * 100));
    float rad = static_cast<float>(deg / 57.29578);
    DSIVA1(JPUT, dir.tab, a, dir.fld, key);
    DSRVA1(JPUT, dir.tab, a, ang.fld, rad);
  }
  float angles[5] = {};
  int nret = 0, nleft = 0;
  EFGDIR(5, nret, angles, nleft);
  EXPECT_EQ(nret, 5);
  EXPECT_EQ(nleft, 0);
  // Ascending although the records were added in another order, and in degrees although they hold
  // radians; 0.0004 and 90.004 come back as 0 and 90.
  const float want[] = {-30, 0, 90, 180, 270};
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(angles[i], want[i]);
  // Room for two of the five: two are returned and nleft counts the other three.
  EFGDIR(2, nret, angles, nleft);
  EXPECT_EQ(nret, 2);
  EXPECT_EQ(nleft, 3);
}

TEST_F(Directions, AbscissasAsPeriodsOrWaveLengths) {
  // Gravity comes from the settings at the first conversion and is kept.
  DACHRC("GRAVITY", 10.0f);
  std::vector<float> x = {0.5f, 1.0f, 2.0f}, y = {1, 2, 3};
  // Periods are 2 pi / omega, so rising frequencies give falling periods. Both arrays are reversed
  // to keep the abscissas ascending and each ordinate with its own abscissa.
  EFSYMS(2, 0, 3, x.data(), y.data());
  EXPECT_FLOAT_EQ(x[0], 3.1415927f);
  EXPECT_FLOAT_EQ(x[1], 6.2831855f);
  EXPECT_FLOAT_EQ(x[2], 12.566371f);
  EXPECT_EQ(y, (std::vector<float>{3, 2, 1}));
  // Wave lengths in deep and in shallow water.
  x = {0.5f, 1.0f, 2.0f, 4.0f};
  y = {1, 2, 3, 4};
  EFSYMS(3, 0, 4, x.data(), y.data());
  EXPECT_EQ(y, (std::vector<float>{4, 3, 2, 1}));
  // The deep water length is 2 pi g / omega^2 with g = 10; the first entry now belongs to omega =
  // 4, the last to omega = 0.5.
  EXPECT_FLOAT_EQ(x[0], static_cast<float>(2 * kPi * 10 / 16));
  EXPECT_FLOAT_EQ(x[3], static_cast<float>(2 * kPi * 10 / 0.25));
  DACHRC("GRAVITY", 9.81f);
  float k = 0;
  int it = 0;
  EFWNUM(1.0f, k, 10.0f, 10.0f, 0, it);
  // Matches a wave number computed with gravity 10, although the setting was changed to 9.81
  // above.
  EXPECT_FLOAT_EQ(EFGRAV(3, 1.0f, 10.0f), 6.2831855f / k);
  EXPECT_EQ(EFGRAV(1, 1.5f, 10.0f), 1.5f);
  x = {1.0f, 2.0f};
  // Option 1 keeps frequencies, so nothing is converted or reversed.
  EFSYMS(1, 0, 2, x.data(), y.data());
  EXPECT_EQ(x, (std::vector<float>{1.0f, 2.0f}));
}

}  // namespace
}  // namespace env::test
