// Component slots and the response over the phase angle.
#include "fatigue/engine/phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fatigue/engine/phase_internal.h"
#include "fatigue/engine/phase_vector.h"

namespace {

struct Search {
  float steps[sf::kPhaseLevels];
  Search() { sf::PhaseSteps(steps); }
};

TEST(ComponentSlots, MapAndPlace) {
  const int codes[7] = {1, 2, 3, 4, 5, 6, 7};
  int map[7], kept = 0, st = 1;
  SFCMPM(codes, 7, kept, map, st);
  EXPECT_EQ(kept, 6);
  EXPECT_EQ(map[6], -1);
  // A complex point of codes (1, 2, 4): pairs into slots 1, 2 and 4.
  const int c3[3] = {1, 2, 4};
  SFCMPM(c3, 3, kept, map, st);
  const float v[6] = {1, 2, 3, 4, 5, 6};
  float out[12];
  SFCMPS(v, 6, 3, map, 1, 6, out, st);
  EXPECT_EQ(st, 0);
  const float want[12] = {1, 2, 3, 4, 0, 0, 5, 6, 0, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], want[i]) << i;
  const int bad[1] = {7};
  SFCMPS(v, 6, 1, bad, 0, 6, out, st);
  EXPECT_EQ(st, -3);
  SFCMPS(v, 0, 1, map, 0, 6, out, st);
  EXPECT_EQ(st, -1);
}

TEST(PhaseSearch, ComplexUniaxialAmplitudeIsTheModulus) {
  const Search s;
  // xx = 3 + 4i: |Re((3 + 4i) e^(i phi))| peaks at 5.
  const float t[12] = {3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  float amp = 0, phase = 0;
  double p[3], d[9];
  int idx = 0, st = 1;
  SFPMAX(0, 1, sf::kPhaseLevels, sf::kPhaseCounts, s.steps, 0, nullptr, t, amp, p, d, phase, idx, st);
  EXPECT_NEAR(amp, 5.0f, 5 * 2e-4);  // within the last step of 2 degrees
  EXPECT_EQ(idx, 1);
  EXPECT_NEAR(std::abs(3 * std::cos(phase) - 4 * std::sin(phase)), amp, 1e-5);
  // Over every phase of the stress the search ends within half a degree of
  // the peak: the amplitude is the modulus times cos(delta), delta <= 0.5
  // degrees, never more than the modulus.
  for (double theta = 0; theta < 360; theta += 7.3) {
    const double r = theta * M_PI / 180;
    const float u[12] = {static_cast<float>(5 * std::cos(r)), static_cast<float>(5 * std::sin(r))};
    SFPMAX(0, 1, sf::kPhaseLevels, sf::kPhaseCounts, s.steps, 0, nullptr, u, amp, p, d, phase, idx, st);
    EXPECT_LE(amp, 5 * (1 + 1e-6)) << theta;
    EXPECT_GE(amp, 5 * std::cos(0.5 * M_PI / 180) * (1 - 1e-6)) << theta;
  }
}

TEST(PhaseSearch, RealTensorsAndZeroImaginaryParts) {
  const Search s;
  struct Case {
    std::vector<float> t;
    float amp;
  } cases[] = {
      {{50, 0, 0, 0, 0, 0}, 50},
      {{-50, 0, 0, 0, 0, 0}, 50},    // uniaxial compression: its magnitude
      {{-50, -20, 0, 0, 0, 0}, 50},  // purely compressive: at phase pi
      {{10, -30, 0, 0, 0, 0}, 30},
  };
  for (const Case& c : cases) {
    float amp = 0, phase = 0, campl = 0;
    double p[3], d[9];
    int idx = 0, st = 0;
    SFPMAX(0, 0, sf::kPhaseLevels, sf::kPhaseCounts, s.steps, 0, nullptr, c.t.data(), amp, p, d, phase, idx, st);
    EXPECT_FLOAT_EQ(amp, c.amp);
    std::vector<float> cx(12, 0.0f);
    for (int k = 0; k < 6; ++k) cx[2 * k] = c.t[k];
    SFPMAX(0, 1, sf::kPhaseLevels, sf::kPhaseCounts, s.steps, 0, nullptr, cx.data(), campl, p, d, phase, idx, st);
    EXPECT_FLOAT_EQ(campl, amp) << c.t[0];
  }
}

TEST(PhaseSearch, WeldNormalChoosesThePrincipalStress) {
  const Search s;
  // Principal stresses 100 along x, 40 along y and 10 along z.
  const float t[6] = {100, 40, 10, 0, 0, 0};
  struct Case {
    float w[3];
    float angle;
    float amp;
    int idx;
  } cases[] = {
      {{0, 1, 0}, 45, 40, 2},  // y within 45 degrees of the weld normal
      {{1, 0, 0}, 45, 100, 1},
      {{0, 0.8f, 0.6f}, 10, 40, 2},  // none within 10 degrees: the nearest (y)
      {{0.6f, 0, 0.8f}, 30, 10, 0},  // z within 30 degrees (at phase pi it is the first)
  };
  for (const Case& c : cases) {
    float amp = 0, phase = 0;
    double p[3], d[9];
    int idx = 0, st = 0;
    SFPMAX(1, 0, sf::kPhaseLevels, sf::kPhaseCounts, s.steps, c.angle, c.w, t, amp, p, d, phase, idx, st);
    if (c.idx != 0) {
      EXPECT_EQ(idx, c.idx) << c.w[0] << c.w[1] << c.w[2];
    }
    EXPECT_NEAR(amp, c.amp, 1e-4);
  }
}

TEST(PhaseSearch, NamedComponents) {
  const Search s;
  const float real[6] = {10, -20, 5, 3, 0, -4};
  const float stat[6] = {1, 2, 3, 0, 0, 0};
  struct Case {
    const char* name;
    float amp;
  } cases[] = {
      {"Sxx", 10}, {"Syy", -20}, {"Syz", -4}, {"Abc", 0}, {"Seq", std::sqrt(0.5f * (900 + 625 + 25 + 6 * (9 + 16)))}};
  for (const Case& c : cases) {
    float amp = -1, phase = -1, sval = -1;
    int st = 0;
    SFCMAX(1, 1, c.name, 0, sf::kPhaseLevels, sf::kPhaseCounts, 1, s.steps, real, stat, amp, phase, sval, st);
    EXPECT_NEAR(amp, c.amp, 1e-4) << c.name;
  }
  // The static value on the first direction and frequency only.
  float amp = 0, phase = 0, sval = 0;
  int st = 0;
  SFLTCP(1, 1, "Szz", 0, sf::kPhaseLevels, sf::kPhaseCounts, 1, s.steps, real, stat, amp, phase, sval, st);
  EXPECT_EQ(sval, 3);
  SFLTCP(2, 1, "Szz", 0, sf::kPhaseLevels, sf::kPhaseCounts, 1, s.steps, real, stat, amp, phase, sval, st);
  EXPECT_EQ(sval, 0);
  // Complex: |Re((6 + 8i) e^(i phi))| peaks at 10.
  float cx[12] = {};
  cx[2] = 6;
  cx[3] = 8;
  SFCMAX(1, 1, "Syy", 1, sf::kPhaseLevels, sf::kPhaseCounts, 0, s.steps, cx, stat, amp, phase, sval, st);
  EXPECT_NEAR(amp, 10, 10 * 2e-4);
}

}  // namespace

namespace {

// Within 4 units in the last place of single precision, or 1e-7 of the
// largest value LARGEST.
bool Agree(float a, float b, float largest) {
  std::int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::abs(static_cast<long long>(ia) - ib) <= 4 || std::abs(a - b) <= 1e-7f * largest;
}

TEST(VectorPhaseSearch, AgreesWithTheScalarSearchOnEveryLaneWidth) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> u(-1, 1);
  // Families of tensors (12 values: real and imaginary part of Sxx, Syy,
  // Szz, Sxy, Szx, Syz), 1003 of each: no multiple of the lanes.
  struct Family {
    const char* name;
    std::function<void(float*)> make;
  } families[] = {
      {"general",
       [&](float* t) {
         for (int k = 0; k < 12; ++k) t[k] = 100 * u(g);
       }},
      {"uniaxial", [&](float* t) { t[0] = 100 * u(g), t[1] = 100 * u(g); }},
      // Three equal principal stresses at every phase.
      {"hydrostatic", [&](float* t) { t[0] = t[2] = t[4] = 50 * u(g), t[1] = t[3] = t[5] = 50 * u(g); }},
      // Two equal principal stresses: the largest or the smallest pair.
      {"equal biaxial", [&](float* t) { t[0] = t[2] = 80 * u(g), t[1] = t[3] = 80 * u(g), t[4] = u(g), t[5] = u(g); }},
      {"pure shear", [&](float* t) { t[6] = 70 * u(g), t[7] = 70 * u(g); }},
      {"in phase",
       [&](float* t) {
         for (int k = 0; k < 12; k += 2) t[k] = 90 * u(g);
       }},
      {"tiny",
       [&](float* t) {
         for (int k = 0; k < 12; ++k) t[k] = 1e-30f * u(g);
       }},
      {"huge",
       [&](float* t) {
         for (int k = 0; k < 12; ++k) t[k] = 1e30f * u(g);
       }},
      {"one small component",
       [&](float* t) {
         for (int k = 0; k < 12; ++k) t[k] = 100 * u(g);
         t[9] = 1e-7f;
       }},
      {"zero", [](float*) {}},
  };
  float steps[sf::kPhaseLevels];
  sf::PhaseSteps(steps);
  const int n = 1003;
  for (const Family& f : families) {
    std::vector<float> t(12 * n, 0.0f), scalar(n), vec(n);
    for (int i = 0; i < n; ++i) f.make(t.data() + 12 * i);
    float largest = 0;
    for (int i = 0; i < n; ++i) {
      float phase = 0;
      double p[3];
      int idx = 0, st = 0;
      SFPMAX(0, 1, sf::kPhaseLevels, sf::kPhaseCounts, steps, 0, nullptr, t.data() + 12 * i, scalar[i], p, nullptr,
             phase, idx, st);
      largest = std::max(largest, scalar[i]);
    }
    for (int lanes : {2, 4, 8}) {
      if (!sf::VectorSearch(lanes, n, t.data(), vec.data())) continue;
      int apart = 0;
      for (int i = 0; i < n; ++i)
        if (!Agree(scalar[i], vec[i], largest)) ++apart;
      EXPECT_EQ(apart, 0) << f.name << " on " << lanes << " lanes";
    }
    sf::LargestPrincipalAmplitudes(sf::PhasePath::kScalar, n, t.data(), vec.data());
    EXPECT_EQ(vec, scalar) << f.name;
  }
}

TEST(VectorPhaseSearch, TensorsWithoutNumbersTakeTheScalarSearch) {
  std::vector<float> t(12 * 9, 1.0f), amp(9), one(1);
  t[12 * 4 + 3] = std::numeric_limits<float>::quiet_NaN();
  sf::LargestPrincipalAmplitudes(sf::PhasePath::kVector, 9, t.data(), amp.data());
  for (int i = 0; i < 9; ++i) {
    sf::LargestPrincipalAmplitudes(sf::PhasePath::kScalar, 1, t.data() + 12 * i, one.data());
    if (i == 4) {
      EXPECT_TRUE(std::isnan(amp[i]));
      EXPECT_TRUE(std::isnan(one[0]));
    } else {
      EXPECT_EQ(amp[i], one[0]) << i;
    }
  }
}

}  // namespace
