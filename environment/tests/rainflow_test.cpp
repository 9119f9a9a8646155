// Rainflow damage by simulation: the counting against a plain rainflow
// count, the generator's sequence, the transform against a direct sum, the
// variance of the simulated series and the damage against Miner's sum and
// the narrow-band closed form.
#include "environment/rainflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/system/units.h"
#include "testing/message_capture.h"

namespace {

constexpr double kPi = 3.14159265358979324;

std::vector<float> Count(const std::vector<float>& tp) {
  std::vector<float> r(tp.size() + 1);
  int nr = -1;
  EFRFCN(tp.data(), static_cast<int>(tp.size()), r.data(), nr);
  r.resize(static_cast<size_t>(std::max(nr, 0)));
  return r;
}

TEST(RainflowCount, TurningPointExamples) {
  struct Case {
    std::vector<float> tp, ranges;
  };
  const Case cases[] = {{{-2, 1, -3, 5, -1, 3, -4, 4, -2}, {4, 3, 7, 9}},
                        {{0, 10, 2, 8, 1, 9}, {6, 10}},
                        {{0, 5, 0, 5, 0}, {5, 5}},
                        {{3, 3, 3, 3}, {}},
                        {{1, 2}, {}},
                        {{}, {}}};
  for (const Case& c : cases) EXPECT_EQ(Count(c.tp), c.ranges);
}

// Full rainflow cycles of a periodic history: from its highest point round
// to it again, each range closed by a larger one is a cycle; the highest
// and lowest points make the last.
std::vector<float> PeriodicRainflow(std::vector<float> h) {
  std::rotate(h.begin(), std::max_element(h.begin(), h.end()), h.end());
  h.push_back(h.front());
  std::vector<float> stack, ranges;
  for (float p : h) {
    stack.push_back(p);
    while (stack.size() >= 4) {
      const size_t n = stack.size();
      const float x = std::fabs(stack[n - 1] - stack[n - 2]), y = std::fabs(stack[n - 2] - stack[n - 3]);
      if (x < y) break;
      ranges.push_back(y);
      stack.erase(stack.end() - 3, stack.end() - 1);
    }
  }
  if (stack.size() == 3) ranges.push_back(std::fabs(stack[0] - stack[1]));
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

TEST(RainflowCount, AgreesWithAPlainRainflowCountOfThePeriodicHistory) {
  std::mt19937 gen(7);
  for (int trial = 0; trial < 300; ++trial) {
    // Alternating valleys and peaks of distinct heights; the last point is
    // not part of the history.
    const int pairs = 1 + static_cast<int>(gen() % 12);
    std::vector<float> tp;
    std::uniform_int_distribution<int> level(1, 1000);
    for (int i = 0; i < pairs; ++i) {
      tp.push_back(static_cast<float>(-level(gen)));
      tp.push_back(static_cast<float>(level(gen)));
    }
    std::vector<float> history = tp;
    tp.push_back(static_cast<float>(-level(gen)));
    std::vector<float> got = Count(tp);
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, PeriodicRainflow(history)) << "trial " << trial;
  }
}

TEST(TurningPoints, EndsAndPlateausAreNone) {
  const std::vector<float> x = {0, 2, 1, 1, 3, 3, 3, -1, 4, 4};
  std::vector<float> tp(x.size());
  int n = -1;
  EFTURN(x.data(), static_cast<int>(x.size()), tp.data(), n);
  tp.resize(static_cast<size_t>(n));
  EXPECT_EQ(tp, (std::vector<float>{2, -1}));
  EFTURN(x.data(), 2, tp.data(), n);
  EXPECT_EQ(n, 0);
}

TEST(Generator, SequenceOfTheSeedAndContinuation) {
  Ran2State s;
  int init = 1, idum = 123456;
  EXPECT_NEAR(EFRUNI(0, 1, init, idum, s), 0.8767186, 5e-8);  // the discarded draw
  EXPECT_EQ(idum, 123456);
  EXPECT_EQ(init, 0);
  EXPECT_NEAR(EFRUNI(0, 1, init, idum, s), 0.2420069, 5e-8);
  EXPECT_NEAR(EFRUNI(0, 1, init, idum, s), 0.1895816, 5e-8);
  float phi[3];
  EFRPHS(3, 123456, phi);
  EXPECT_NEAR(phi[0], 0.2420069 * 6.2831855, 1e-6);
  EXPECT_NEAR(phi[1], 0.1895816 * 6.2831855, 1e-6);
  // A negative value initialises; a non-negative one continues.
  Ran2State t;
  int d = -1;
  std::vector<float> u;
  for (int i = 0; i < 1000; ++i) u.push_back(RAN2(d, t));
  for (float v : u) {
    EXPECT_GT(v, 0.0f);
    EXPECT_LT(v, 1.0f);
  }
  EXPECT_GE(d, 0);
  const Ran2State copy = t;
  int d2 = d;
  Ran2State again = copy;
  EXPECT_EQ(RAN2(d, t), RAN2(d2, again));
}

// The direct sum of the transform with the scaling 1/sqrt(n).
std::vector<std::complex<double>> Dft(const std::vector<std::complex<double>>& v, int sign) {
  const size_t n = v.size();
  std::vector<std::complex<double>> out(n);
  for (size_t k = 0; k < n; ++k)
    for (size_t j = 0; j < n; ++j) out[k] += v[j] * std::polar(1.0, sign * 2 * kPi * double(j * k) / double(n));
  for (auto& c : out) c /= std::sqrt(double(n));
  return out;
}

TEST(Transform, AgainstTheDirectSumAndBack) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int n : {2, 8, 64}) {
    for (int sign : {1, -1}) {
      // Real data: the first half of the transform.
      std::vector<float> data(static_cast<size_t>(n) + 2);
      std::vector<std::complex<double>> v(static_cast<size_t>(n));
      for (int j = 0; j < n; ++j) v[static_cast<size_t>(j)] = data[static_cast<size_t>(j)] = u(gen);
      const std::vector<float> input(data.begin(), data.begin() + n);
      FOUR2(data.data(), &n, 1, sign, 0);
      const auto want = Dft(v, sign);
      for (int k = 0; k <= n / 2; ++k) {
        EXPECT_NEAR(data[2 * static_cast<size_t>(k)], want[static_cast<size_t>(k)].real(), 2e-6) << n << " " << k;
        EXPECT_NEAR(data[2 * static_cast<size_t>(k) + 1], want[static_cast<size_t>(k)].imag(), 2e-6) << n << " " << k;
      }
      FOUR2(data.data(), &n, 1, -sign, -1);
      for (int j = 0; j < n; ++j) EXPECT_NEAR(data[static_cast<size_t>(j)], input[static_cast<size_t>(j)], 2e-6);
      // Complex data.
      std::vector<float> cdata(2 * static_cast<size_t>(n));
      for (int j = 0; j < n; ++j) {
        v[static_cast<size_t>(j)] = {u(gen), u(gen)};
        cdata[2 * static_cast<size_t>(j)] = static_cast<float>(v[static_cast<size_t>(j)].real());
        cdata[2 * static_cast<size_t>(j) + 1] = static_cast<float>(v[static_cast<size_t>(j)].imag());
      }
      FOUR2(cdata.data(), &n, 1, sign, 1);
      const auto cwant = Dft(v, sign);
      for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(cdata[2 * static_cast<size_t>(k)], cwant[static_cast<size_t>(k)].real(), 2e-6);
        EXPECT_NEAR(cdata[2 * static_cast<size_t>(k) + 1], cwant[static_cast<size_t>(k)].imag(), 2e-6);
      }
    }
  }
}

TEST(Transform, TwoDimensionsAndRefusedArguments) {
  // 4 x 2 complex values: the transform of each dimension in turn.
  const int nn[2] = {4, 2};
  std::vector<std::complex<double>> v(8);
  std::vector<float> data(16);
  for (int j = 0; j < 8; ++j) {
    v[static_cast<size_t>(j)] = {std::sin(j + 1.0), std::cos(2.0 * j)};
    data[2 * static_cast<size_t>(j)] = static_cast<float>(v[static_cast<size_t>(j)].real());
    data[2 * static_cast<size_t>(j) + 1] = static_cast<float>(v[static_cast<size_t>(j)].imag());
  }
  FOUR2(data.data(), nn, 2, -1, 1);
  for (int k2 = 0; k2 < 2; ++k2)
    for (int k1 = 0; k1 < 4; ++k1) {
      std::complex<double> s;
      for (int j2 = 0; j2 < 2; ++j2)
        for (int j1 = 0; j1 < 4; ++j1)
          s += v[static_cast<size_t>(j1 + 4 * j2)] * std::polar(1.0, -2 * kPi * (j1 * k1 / 4.0 + j2 * k2 / 2.0));
      s /= std::sqrt(8.0);
      EXPECT_NEAR(data[2 * static_cast<size_t>(k1 + 4 * k2)], s.real(), 2e-6);
      EXPECT_NEAR(data[2 * static_cast<size_t>(k1 + 4 * k2) + 1], s.imag(), 2e-6);
    }
  // Refused arguments write one line on the log and change nothing.
  std::vector<std::string> log;
  auto old = rt::SetLineWriter([&](int unit, std::string_view line) {
    if (unit == 6) log.emplace_back(line);
  });
  std::vector<float> keep = data;
  const int six = 6;
  FOUR2(data.data(), &six, 1, 1, 1);
  FOUR2(data.data(), nn, 0, 1, 1);
  FOUR2(data.data(), nn, 2, 2, 1);
  FOUR2(data.data(), nn, 1, 1, 3);
  rt::SetLineWriter(old);
  EXPECT_EQ(data, keep);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "ERROR IN FOUR2.  N( 1) =          6 IS NOT A POWER OF TWO.",
                     "ERROR IN FOUR2.  EITHER NDIM =         0 OR ISIGN =         1 OR IFORM =         1 HAS AN "
                     "ILLEGAL VALUE.",
                     "ERROR IN FOUR2.  EITHER NDIM =         2 OR ISIGN =         2 OR IFORM =         1 HAS AN "
                     "ILLEGAL VALUE.",
                     "ERROR IN FOUR2.  EITHER NDIM =         1 OR ISIGN =         1 OR IFORM =         3 HAS AN "
                     "ILLEGAL VALUE."}));
}

TEST(Interpolation, TableValuesAndEnds) {
  const float xs[] = {1, 2, 4}, ys[] = {10, 20, 0};
  struct Case {
    float x0;
    int low, high;
    float y;
  };
  const Case cases[] = {{1.5f, 3, 3, 15}, {3, 3, 3, 10}, {4, 3, 3, 99}, {4, 2, 2, 0},  {5, 1, 1, -10}, {0, 3, 3, -7},
                        {0, 2, 2, 10},    {0, 1, 1, 0},  {1, 3, 3, 10}, {2, 3, 3, 20}, {6, 3, 3, 99}};
  for (const Case& c : cases) {
    float y = 0;
    EFLINX(xs, ys, 3, c.x0, -7, 99, c.low, c.high, y);
    EXPECT_FLOAT_EQ(y, c.y) << c.x0 << " " << c.low;
  }
  float y = 0;
  EFLINX(xs, ys, 1, 55, 0, 0, 3, 3, y);  // one point: a flat table
  EXPECT_EQ(y, 10.0f);
  const float desc[] = {5, 3, 1};
  int j = -1;
  for (auto [x0, want] : {std::pair{6.0f, 0}, std::pair{4.0f, 1}, std::pair{2.0f, 2}, std::pair{0.5f, 3}}) {
    EFBSRC(desc, 3, x0, j);
    EXPECT_EQ(j, want) << x0;
  }
  for (auto [x0, want] : {std::pair{0.5f, 0}, std::pair{1.0f, 1}, std::pair{3.0f, 2}, std::pair{4.0f, 3}}) {
    EFBSRC(xs, 3, x0, j);
    EXPECT_EQ(j, want) << x0;
  }
}

// The simulated series of a spectrum table, as the damage routine makes it.
std::vector<float> Series(const std::vector<float>& w, const std::vector<float>& s, int seed, int n, float dt,
                          double& dw, double& area) {
  const int k = 1 << n, nf = k / 2 + 1;
  dw = 6.2831855f * (1.0f / (static_cast<float>(k) * dt));
  std::vector<float> spk(static_cast<size_t>(nf)), phi(static_cast<size_t>(nf)), data(static_cast<size_t>(k) + 2);
  area = 0;
  for (int j = 0; j < nf; ++j) {
    EFLINX(w.data(), s.data(), static_cast<int>(w.size()), static_cast<float>(j * dw), 0, 0, 3, 3,
           spk[static_cast<size_t>(j)]);
    area += spk[static_cast<size_t>(j)];
  }
  area *= dw;
  EFRPHS(nf, seed, phi.data());
  EFRAMP(nf, static_cast<float>(dw), phi.data(), spk.data(), data.data());
  EFRIFT(data.data(), k, 0);
  data.resize(static_cast<size_t>(k));
  return data;
}

TEST(Simulation, VarianceOfTheSeriesIsTheAreaOfTheSpectrum) {
  // A spectrum that is zero at frequency 0 and at the Nyquist frequency.
  const std::vector<float> w = {0.2f, 0.6f, 1.0f, 2.0f}, s = {0, 3, 1, 0};
  for (int seed : {1, 77, 123456, 1571985}) {
    double dw = 0, area = 0;
    const std::vector<float> x = Series(w, s, seed, 12, 0.2f, dw, area);
    double mean2 = 0;
    for (float v : x) mean2 += double(v) * v;
    mean2 /= static_cast<double>(x.size());
    EXPECT_NEAR(mean2, area, 1e-5 * area) << seed;
  }
}

TEST(Simulation, DamageIsMinersSumOverTheCountedRanges) {
  const std::vector<float> w = {0.3f, 0.8f, 1.2f, 2.5f}, s = {0, 4.0e12f, 2.0e12f, 0};
  // Two segments: logA 30 with m 3 above the knee at 5e6, logA 40 with m 5
  // below it, no threshold; ranges in the unit of the spectrum's square root.
  const float seg[9] = {30.0f, 3, 40.0f, 5, 5.0e6f, 0, 0, 0, 0};
  const int n = 12, k = 1 << n;
  std::vector<float> ranges(static_cast<size_t>(k) / 2);
  float dam = 0, dam2 = 0;
  int ncyc = 0, ncyc2 = 0, ierr = 9;
  fd_rfcdam(s.data(), w.data(), 4, 4711, n, 0.25f, 2, seg, 1.5f, dam, ncyc, 1, ranges.data(), ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ncyc, 100);
  double miner = 0;
  for (int i = 0; i < ncyc; ++i) {
    const double r = 1.5 * ranges[static_cast<size_t>(i)];  // scaled after the copy
    miner += r > 5.0e6 ? std::pow(r, 3) / 1e30 : std::pow(r, 5) / 1e40;
  }
  miner /= k * 0.25;
  EXPECT_NEAR(dam, miner, 1e-5 * miner);
  fd_rfcdam(s.data(), w.data(), 4, 4711, n, 0.25f, 2, seg, 1.5f, dam2, ncyc2, 0, nullptr, ierr);
  EXPECT_EQ(dam2, dam);  // the same seed, the same damage
  EXPECT_EQ(ncyc2, ncyc);
  fd_rfcdam(s.data(), w.data(), 4, 4712, n, 0.25f, 2, seg, 1.5f, dam2, ncyc2, 0, nullptr, ierr);
  EXPECT_NE(dam2, dam);
}

// Ranges in N/m^2 on steep segments: a slope of 40 (or 300) below a knee
// of 1E7 whose range to that power and whose intercept lie beyond the
// doubles; Miner's sum in long double against the damage, and one beyond
// the single-precision reals held at the largest of them.
TEST(Simulation, SteepSegmentsGiveMinersSumAndAnOverflowIsHeld) {
  const std::vector<float> w = {0.3f, 0.8f, 1.2f, 2.5f}, s = {0, 4.0e12f, 2.0e12f, 0};
  const int n = 12, k = 1 << n;
  const float scale = 4;  // ranges about the knee
  const struct { float m2, loga1; } cases[] = {{40, 30}, {300, 30}, {40, -300}};
  for (const auto& c : cases) {
    // logA2 aligned with the first segment at the knee.
    const float knee = 1e7f, loga2 = c.loga1 + (c.m2 - 3) * 7;
    const float seg[9] = {c.loga1, 3, loga2, c.m2, knee, 0, 0, 0, 0};
    std::vector<float> ranges(static_cast<size_t>(k) / 2);
    float dam = 0;
    int ncyc = 0, ierr = 9;
    fd_rfcdam(s.data(), w.data(), 4, 4711, n, 0.25f, 2, seg, scale, dam, ncyc, 1, ranges.data(), ierr);
    ASSERT_EQ(ierr, 0);
    long double miner = 0;
    int below = 0;
    for (int i = 0; i < ncyc; ++i) {
      const long double r = static_cast<long double>(scale * ranges[static_cast<size_t>(i)]);
      const bool upper = r > knee;
      below += upper ? 0 : 1;
      miner += std::pow(r, upper ? 3.0L : static_cast<long double>(c.m2)) /
               std::pow(10.0L, static_cast<long double>(upper ? c.loga1 : loga2));
    }
    miner /= k * 0.25L;
    ASSERT_GT(below, 10) << c.m2;
    ASSERT_LT(below, ncyc) << c.m2;
    if (miner < std::numeric_limits<float>::max())
      EXPECT_NEAR(dam, static_cast<double>(miner), 1e-5 * static_cast<double>(miner)) << c.m2;
    else
      EXPECT_EQ(dam, std::numeric_limits<float>::max()) << c.m2;
  }
}

TEST(Simulation, ThreadsSimulateAtOnceWithTheDamageOfTheirSeeds) {
  const std::vector<float> w = {0.3f, 0.8f, 1.2f, 2.5f}, s = {0, 4.0f, 2.0f, 0};
  const float seg[9] = {12, 3, 0, 0, 0, 0, 0, 0, 0};
  auto damage = [&](int seed, int n) {
    float dam = 0;
    int ncyc = 0, ierr = 0;
    fd_rfcdam(s.data(), w.data(), 4, seed, n, 0.2f, 1, seg, 1, dam, ncyc, 0, nullptr, ierr);
    return dam;
  };
  const float alone[2] = {damage(11, 13), damage(22, 12)};
  float together[2][20];
  std::thread a([&] {
    for (float& d : together[0]) d = damage(11, 13);
  });
  std::thread b([&] {
    for (float& d : together[1]) d = damage(22, 12);
  });
  a.join();
  b.join();
  for (int t = 0; t < 2; ++t)
    for (float d : together[t]) EXPECT_EQ(d, alone[t]);
}

TEST(Simulation, NarrowBandDamageNearTheRayleighClosedForm) {
  // A narrow band about 1 rad/s on one slope: rainflow over a long series
  // comes close to the narrow-band damage nu0 (2 sqrt(2 m0))^m Gamma(1 + m/2)
  // / K per second.
  const std::vector<float> w = {0.95f, 1.0f, 1.05f}, s = {0, 2.0f, 0};
  const float seg[9] = {12.0f, 3, 0, 0, 0, 0, 0, 0, 0};
  float dam = 0;
  int ncyc = 0, ierr = 0;
  fd_rfcdam(s.data(), w.data(), 3, 123456, 16, 0.5f, 1, seg, 1.0f, dam, ncyc, 0, nullptr, ierr);
  ASSERT_EQ(ierr, 0);
  const double m0 = 0.1, m2 = 0.1 * (1 + 0.05 * 0.05 / 6);  // of the triangle
  const double nu0 = std::sqrt(m2 / m0) / (2 * kPi);
  const double narrow = nu0 * std::pow(2 * std::sqrt(2 * m0), 3) * std::tgamma(2.5) / 1e12;
  EXPECT_NEAR(dam / narrow, 1.0, 0.1);
}

TEST(Simulation, RefusedArgumentsAndTheDamageOfKindsAndThresholds) {
  const std::vector<float> w = {0.5f, 1.0f}, s = {1, 1};
  const float seg[9] = {12, 3, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    int seed, n;
    float dt;
    const char* line;
  };
  const Case cases[] = {{0, 12, 0.2f, "/fd_rfcdam/ RAINFLOW SEED 0 is outside 1 to 1571985"},
                        {-5, 12, 0.2f, "/fd_rfcdam/ RAINFLOW SEED -5 is outside 1 to 1571985"},
                        {1571986, 12, 0.2f, "/fd_rfcdam/ RAINFLOW SEED 1571986 is outside 1 to 1571985"},
                        {5, 0, 0.2f, "/fd_rfcdam/ RAINFLOW NOF STEPS 0 is outside 1 to 30"},
                        {5, 31, 0.2f, "/fd_rfcdam/ RAINFLOW NOF STEPS 31 is outside 1 to 30"},
                        {5, 12, 0.0f, "/fd_rfcdam/ RAINFLOW TIME STEPS 0.000000 is outside the positive numbers"}};
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    float dam = 5;
    int ncyc = 5, ierr = 0;
    fd_rfcdam(s.data(), w.data(), 2, c.seed, c.n, c.dt, 1, seg, 1, dam, ncyc, 0, nullptr, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(dam, 0.0f);
    EXPECT_EQ(test_stub::CapturedLines(), std::vector<std::string>{c.line});
  }
  // No spectrum, no damage.
  float dam = 5;
  int ncyc = 0, ierr = 9;
  fd_rfcdam(s.data(), w.data(), 0, 5, 12, 0.2f, 1, seg, 1, dam, ncyc, 0, nullptr, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dam, 0.0f);
  // A series with the ranges 2, 4 and 6: the segments and the
  // threshold by kind.
  const std::vector<float> x = {0, -1, 1, -2, 2, -3, 3, -4, 0};
  struct Kind {
    int kind;
    float seg[9];
    double sum;  // of 1/N over the cycles
  };
  const Kind kinds[] = {
      {1, {0, 3, 0, 0, 0, 0, 0, 0, 3}, std::pow(4, 3) + std::pow(6, 3)},
      {2, {0, 3, 1, 5, 5, 0, 0, 0, 3}, std::pow(4, 5) / 10 + std::pow(6, 3)},
      {3, {0, 3, 1, 5, 5, 2, 7, 3, 0}, std::pow(2, 7) / 100 + std::pow(4, 5) / 10 + std::pow(6, 3)},
  };
  for (const Kind& kd : kinds) {
    std::vector<float> ranges(4);
    rfcdam(x.data(), 9, 0.5f, kd.kind, kd.seg, 1, dam, ncyc, 1, ranges.data(), ierr);
    EXPECT_EQ(ncyc, 3);
    EXPECT_NEAR(dam, kd.sum / (9 * 0.5), 1e-5 * kd.sum) << kd.kind;
  }
}

}  // namespace
