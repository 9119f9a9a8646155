// Moments per direction and class, per sea state, and long-term levels.
#include "fatigue/engine/moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "numerics/gamma.h"
#include "testing/message_capture.h"

namespace {

// A wave environment of two directions (probabilities 0.6 and 0.4, or 0
// for the second), ten frequencies, one Pierson-Moskowitz class (Tz 8 s)
// in gamma form or not, and sea states given by the test; two spreading
// pairs (long-crested unless CROSS).
struct Env {
  std::vector<float> prob = {0.6f, 0.4f}, omega, grid, spectrum, hs, sp, weight;
  std::vector<int> used = {1, 2}, cls, pair, dir;
  std::vector<double> table, gl = {5}, gn = {4}, gk, gb, tt, ti;
  sf::WaveView v;

  explicit Env(bool gamma, bool cross = false) {
    const double k = std::pow(2 * M_PI / 8, 4) / (4 * M_PI), b = std::pow(2 * M_PI / 8, 4) / M_PI;
    gk = {k};
    gb = {b};
    if (!gamma) gn = {0};
    table = {0};
    for (int f = 0; f < 10; ++f) {
      omega.push_back(0.25f + 0.1f * f);
      table.push_back(omega.back());
    }
    for (int g = 0; g < 201; ++g) {
      grid.push_back(0.25f + 0.9f * g / 200);
      const double x = grid.back();
      spectrum.push_back(static_cast<float>(k * std::pow(x, -5) * std::exp(-b * std::pow(x, -4))));
    }
    tt.assign(20, 0);
    ti.assign(80, 0);
    SFGAMF(4, 10, 2, 5, 4, table.data(), b, tt.data(), ti.data());
    weight = {1, cross ? 0.5f : 0.0f, 0, 1};
    v.NDIR = 2, v.NDIRP = 2, v.NOMG = 10, v.NGRID = 201, v.NDSP = 2, v.NTSP = 1;
  }
  void Seas(std::vector<float> h, std::vector<float> p, std::vector<int> d) {
    hs = h, sp = p, dir = d;
    cls.assign(h.size(), 1);
    pair = d;
    v.NSEA = static_cast<int>(h.size());
    v.dir_probability = prob.data(), v.dir_used_number = used.data(), v.omega = omega.data();
    v.omega_table = table.data(), v.grid = grid.data(), v.unit_spectrum = spectrum.data();
    v.gamma_l = gl.data(), v.gamma_n = gn.data(), v.gamma_k = gk.data(), v.gamma_b = gb.data();
    v.gamma_tail = tt.data(), v.gamma_interval = ti.data();
    v.sea_hs = hs.data(), v.sea_probability = sp.data(), v.sea_class = cls.data(), v.sea_pair = pair.data();
    v.sea_dir = dir.data(), v.pair_weight = weight.data();
    sf::Wave() = v;
    sf::WorkArrays& w = sf::Work();
    w = sf::WorkArrays();
    w.NOMG = 10, w.NGRID = 201, w.NDIR = 2, w.NDIRP = 2, w.NSEA = v.NSEA, w.NTSP = 1, w.NPOS = 1;
    for (int g : {1, 2, 4}) ASSERT_TRUE(sf::AllocateGroup(w, g, 10));
    ASSERT_TRUE(sf::AllocateGroup(w, 5, 1));
  }
};

TEST(SeaStateMoments, HeightsWeightsFactorsAndCaps) {
  test_stub::ClearCaptured();
  Env e(true, true);
  e.Seas({2, 3}, {0.5f, 0.5f}, {1, 2});
  sf::WorkArrays& w = sf::Work();
  // Transfer functions: |H| = 1 + f in direction 1 and 2 (1 + f) in 2.
  for (int f = 1; f <= 10; ++f) {
    w.spm(f, 1, 1) = static_cast<float>(1 + f);
    w.spm(f, 2, 1) = static_cast<float>(2 * (1 + f));
  }
  int warned = 0, st = 0;
  sf::MomentOpts() = {};
  SFRMOM(0, 1, sf::ShortCrested(e.v), 0, warned, st);
  ASSERT_EQ(sf::ShortCrested(e.v), 1);
  const float d1 = w.spectrum_moment(0, 1, 1), d2 = w.spectrum_moment(0, 1, 2);
  EXPECT_NEAR(d2, 4 * d1, 1e-5 * d2);
  const float thick[1] = {1.5f}, stat[6] = {};
  float m0, m1, m2, m4, um0, um2, f, fs;
  int idiru = 0;
  SFSMOM(0, 1, 1, 1, thick, stat, nullptr, idiru, m0, m1, m2, m4, um0, um2, f, fs, st);
  EXPECT_EQ(idiru, 1);
  // Sea state 1: H^2 (weight 1 x direction 1 + weight 0.5 x direction 2).
  EXPECT_NEAR(um0, 4 * (d1 + 0.5f * d2), 1e-5 * um0);
  EXPECT_FLOAT_EQ(f, 1.5f * 1.5f);
  EXPECT_NEAR(m0, um0 * f, 1e-5 * m0);
  EXPECT_NEAR(m4, 4 * (w.spectrum_moment(4, 1, 1) + 0.5f * w.spectrum_moment(4, 1, 2)) * f, 1e-5 * m4);
  // A sea state whose main direction has no probability gives nothing.
  e.prob[1] = 0;
  e.Seas({2, 3}, {0.5f, 0.5f}, {1, 2});
  SFSMOM(0, 1, 2, 1, thick, stat, nullptr, idiru, m0, m1, m2, m4, um0, um2, f, fs, st);
  EXPECT_EQ(m0, 0);
  // m0 and m2 are capped at 1e18, m1 and m4 are not.
  e.prob[1] = 0.4f;
  e.Seas({1e8f}, {1}, {1});
  for (int f2 = 1; f2 <= 10; ++f2) w.spm(f2, 1, 1) = 1e3f;
  SFRMOM(0, 1, 0, 0, warned, st);
  SFSMOM(0, 1, 1, 1, thick, stat, nullptr, idiru, m0, m1, m2, m4, um0, um2, f, fs, st);
  EXPECT_EQ(m0, 1e18f);
  EXPECT_EQ(m2, 1e18f);
  EXPECT_GT(m4, 1e18f);
}

TEST(SeaStateMoments, NumericalIntegrationOnTheGrid) {
  // |H| = 3 everywhere: m0 = 9 times the spectrum's integral over the grid.
  Env e(false);
  e.Seas({1}, {1}, {1});
  for (int f = 1; f <= 10; ++f) sf::Work().spm(f, 1, 1) = 3;
  int warned = 0, st = 0;
  SFRMOM(0, 1, 0, 0, warned, st);
  const double k = e.gk[0], b = e.gb[0];
  auto part = [&](double w) { return k / 4 * std::pow(b, -1.0) * DGAMIC(1.0, b * std::pow(w, -4)); };
  const double want = 9 * (part(1.15) - part(0.25));
  EXPECT_NEAR(sf::Work().spectrum_moment(0, 1, 1), want, 1e-3 * want);
  // The response spectrum is kept for the sea states.
  EXPECT_NEAR(sf::Work().spectrum_resp(101, 1, 1), 9 * e.spectrum[100], 1e-4 * e.spectrum[100]);
}

// With forward speed the numerical integration raises the encounter
// frequencies, interpolated linearly in the wave frequency, to the powers
// of the moments; on a grid that starts above the first wave frequency (the
// first direction's grid, the last direction's frequencies) node 1 takes
// the encounter frequency interpolated at it. Against a trapezoid computed
// here on the same grid.
TEST(SeaStateMoments, ForwardSpeedOnAGridAboveTheFirstFrequency) {
  Env e(false);
  const double k = e.gk[0], b = e.gb[0];
  e.grid.clear();
  e.spectrum.clear();
  for (int g = 0; g < 201; ++g) {
    e.grid.push_back(0.55f + 0.6f * g / 200);
    const double x = e.grid.back();
    e.spectrum.push_back(static_cast<float>(k * std::pow(x, -5) * std::exp(-b * std::pow(x, -4))));
  }
  e.Seas({1}, {1}, {1});
  sf::WorkArrays& w = sf::Work();
  std::vector<double> h, enc;
  for (int f = 1; f <= 10; ++f) {
    const double om = e.omega[static_cast<size_t>(f - 1)];
    h.push_back(2 + om);
    enc.push_back(om * (1 + 0.6 * om));
    w.spm(f, 1, 1) = static_cast<float>(h.back());
    for (int u : {1, 2}) w.encounter(f, u) = enc.back();
  }
  const auto at = [&](const std::vector<double>& y, double x) {
    std::size_t j = 0;
    while (j + 2 < e.omega.size() && x > e.omega[j + 1]) ++j;
    return y[j] + (x - e.omega[j]) * (y[j + 1] - y[j]) / (e.omega[j + 1] - e.omega[j]);
  };
  double want[5] = {};
  for (int g = 0; g < 201; ++g) {
    const double x = e.grid[static_cast<size_t>(g)], r = std::pow(at(h, x), 2) * e.spectrum[static_cast<size_t>(g)];
    const double weight = (g == 0 || g == 200 ? 0.5 : 1.0) * (e.grid[1] - e.grid[0]);
    for (int m : {0, 1, 2, 4}) want[m] += weight * r * std::pow(at(enc, x), m);
  }
  sf::MomentOpts() = {};
  sf::MomentOpts().forward_speed = true;
  int warned = 0, st = 0;
  SFRMOM(0, 1, 0, 0, warned, st);
  sf::MomentOpts() = {};
  EXPECT_NEAR(w.grid_frequency_dir[0], at(enc, 0.55), 1e-5);
  for (int m : {0, 1, 2, 4}) EXPECT_NEAR(w.spectrum_moment(m, 1, 1), want[m], 2e-5 * want[m]) << m;
}

TEST(LongTermLevels, OneSeaStateGivesARayleighWeibull) {
  test_stub::ClearCaptured();
  Env e(true);
  e.Seas({1}, {1}, {1});
  sf::WorkArrays& w = sf::Work();
  w.m0(1, 1) = 100;
  w.m2(1, 1) = 1;
  w.smax_sea(3, 1) = 1;
  float scale = 0, shape = 0, range = 0;
  int st = 0;
  SFLTLV(1, 20, scale, shape, range, st);
  EXPECT_NEAR(shape, 2, 1e-4);
  EXPECT_NEAR(scale, 2 * std::sqrt(200.0), 1e-4 * 28.28427);
  const double n = std::sqrt(0.01) * 20 * 3.1536e7 / (2 * M_PI);
  EXPECT_NEAR(range, 2 * std::sqrt(200 * std::log(n)), 1e-3);
  // Doubling the stresses doubles the levels.
  w.m0(1, 1) = 400;
  w.m2(1, 1) = 4;
  float scale2 = 0, range2 = 0;
  SFLTLV(1, 20, scale2, shape, range2, st);
  EXPECT_NEAR(range2, 2 * range, 1e-3);
  EXPECT_NEAR(scale2, 2 * scale, 1e-3);
  // A worst sea state of probability 0: nothing.
  e.sp[0] = 0;
  e.Seas({1}, {0}, {1});
  w.m0(1, 1) = 100;
  w.smax_sea(3, 1) = 1;
  SFLTLV(1, 20, scale, shape, range, st);
  EXPECT_EQ(scale, 0);
  EXPECT_EQ(range, 0);
}

}  // namespace
