// Response spectra, co-spectra and short-term responses.
#include "response/compute/response_spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "database/settings/readers.h"
#include "environment/helpers.h"
#include "environment/moments.h"
#include "environment/spectra.h"
#include "response/compute/spectra.h"
#include "response/compute/tests/compute_fixture.h"
#include "runtime/system/failures.h"

namespace {

using resp::test::Pad;

class ResponseSpectra : public resp::test::ComputeDatabase {
 protected:
  void SetUp() override {
    ComputeDatabase::SetUp();
    // Unit-Hs Pierson-Moskowitz spectra PM1 .. PM3 with Tz 5, 7, 9 on the
    // default grid 0.1 .. 1.0 rad/s.
    Text("Name", "PM");
    Text("Descr", "series");
    Real("PTzMin", 5);
    Real("PTzMax", 9);
    Real("PInc", 2);
    int st = 0;
    CREPM(1, st);
    ASSERT_EQ(st, 0);
    body_ = AddBody("SHIP");
    // |H| = 2 over frequencies beyond the grid, at every direction.
    Transfer("HEAVE", "RIGID-MOTION", dirs_, {0.0f}, {0.05f, 1.0f, 4.0f},
             [](float, float, float) { return std::pair<float, float>(1.2f, 1.6f); });
    Transfer("DRIFT", "MEAN-DRIFT-FORCE", dirs_, {0.0f}, {0.05f, 1.0f, 4.0f},
             [](float, float, float) { return std::pair<float, float>(3.0f, 0.0f); });
  }
  // Trapezoid moments m0, m1, m2, m4 of a stored spectrum at Froude 0.
  static std::vector<double> Trapezoid(const std::string& name) {
    const int was = Current();
    Use(1);
    const Fun f = GetFunction(name);
    Use(was);
    std::vector<double> m(4, 0.0);
    const int pw[4] = {0, 1, 2, 4};
    for (std::size_t i = 0; i + 1 < f.x.size(); ++i) {
      for (int j = 0; j < 4; ++j) {
        m[static_cast<std::size_t>(j)] +=
            (f.x[i + 1] - f.x[i]) * (f.y[i] * std::pow(f.x[i], pw[j]) + f.y[i + 1] * std::pow(f.x[i + 1], pw[j])) / 2;
      }
    }
    return m;
  }
  static std::string Specs(std::initializer_list<const char*> names) {
    std::string s;
    for (const char* n : names) s += Pad(n, 72);
    return s;
  }
  int body_ = 0;
  std::vector<float> dirs_ = {0, 30, 60, 90, 120, 150, 180};
};

TEST_F(ResponseSpectra, ConstantTransferFunctionScalesTheWaveSpectrum) {
  const std::vector<double> m = Trapezoid("PM2");
  Use(body_);
  const std::string specs = Specs({"PM1", "PM2"});
  const float main[] = {30.0f, 45.0f};
  int ierr = 9;
  RSCRSP(1, "HEAVE", " ", 2, 2, main, specs.data(), "NONE", ierr);
  // 45 degrees is no direction of the transfer function: two results, and
  // the direction skipped said.
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("Response variable HEAVE has no values at direction 45.0:"));
  EXPECT_TRUE(Said("no response spectrum is created there"));
  const Fun f = GetFunction("INRS   2");
  ASSERT_TRUE(f.found);
  EXPECT_FALSE(GetFunction("INRS   3").found);
  EXPECT_EQ(f.type, Pad("RES-SPC-AUTO", 16));
  EXPECT_EQ(f.text.substr(0, 72), Pad("HEAVE  Dir=30.0  PM2", 72));
  ASSERT_EQ(f.par.size(), 10u);
  EXPECT_EQ(f.par[0], 201.0f);
  for (int j = 0; j < 4; ++j)
    EXPECT_NEAR(f.par[static_cast<std::size_t>(j + 1)], 4 * m[static_cast<std::size_t>(j)],
                1e-4 * 4 * m[static_cast<std::size_t>(j)]);
  EXPECT_NEAR(f.par[5], 2 * 4 * std::sqrt(m[0]), 1e-4);
  EXPECT_NEAR(f.par[6], 2 * M_PI * std::sqrt(m[0] / m[2]), 1e-3);
  EXPECT_NEAR(f.par[7], std::sqrt(1 - m[2] * m[2] / (m[0] * m[3])), 1e-3);
  EXPECT_EQ(f.x.size(), 201u);
  EXPECT_TRUE(Said("Created response spectrum"));
  EXPECT_TRUE(Said("  Number:    2 using: HEAVE  Dir=30.0  PM2"));
  // The transfer function reaches beyond the spectra's frequencies.
  EXPECT_TRUE(Said("Frequency range of wavespectrum: PM2 is not consistent with frequency range"));
  EXPECT_TRUE(Said("of transfer function HEAVE"));
  // The counters count per data set.
  int n = 1, counter = 0, st = 0;
  DAGEIA("MAX_RE_SPEC", 1, body_, n, &counter, st);
  EXPECT_EQ(counter, 2);
  DAGEIA("MAX_RE_SPEC", 1, 1, n, &counter, st);
  EXPECT_EQ(counter, 0);
}

// A transfer function whose square no single holds (|H| above 2E19 at 60
// degrees): its response spectrum, co-spectrum and short-term response
// there are refused naming the variable, the direction and the spectrum,
// and the command counts as failed; at 30 degrees, where it is HEAVE's,
// they are HEAVE's. Nothing stored is not a finite number.
TEST_F(ResponseSpectra, ResultsBeyondSinglePrecisionAreRefused) {
  Transfer("BIG", "RIGID-MOTION", dirs_, {0.0f}, {0.05f, 1.0f, 4.0f},
           [](float d, float, float) { return std::pair<float, float>(d == 60.0f ? 2.0e19f : 1.2f, 1.6f); });
  Use(body_);
  const std::string specs = Specs({"PM2"});
  const float main[] = {30.0f, 60.0f};
  const int failures = rt::FailureCount();
  int ierr = 9;
  RSCRSP(1, "BIG", " ", 2, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, -1);
  RSCRSP(1, "HEAVE", " ", 1, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, 0);
  RSCRSP(2, "BIG", "HEAVE", 2, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("Response variable BIG at direction 60.0 under wave spectrum PM2:"));
  EXPECT_TRUE(Said("its response spectrum |H|^2 S is beyond single precision"));
  EXPECT_GT(rt::FailureCount(), failures);
  // Spectrum 1 is BIG's at 30 degrees, 2 HEAVE's, co-spectrum 1 at 30 degrees.
  const Fun big = GetFunction("INRS   1"), heave = GetFunction("INRS   2"), cross = GetFunction("INRC   1");
  ASSERT_TRUE(big.found && heave.found && cross.found);
  EXPECT_FALSE(GetFunction("INRS   3").found);
  EXPECT_FALSE(GetFunction("INRC   2").found);
  EXPECT_EQ(big.text.substr(0, 72), Pad("BIG  Dir=30.0  PM2", 72));
  EXPECT_EQ(big.par, heave.par);
  EXPECT_EQ(big.y, heave.y);
  for (const Fun* f : {&big, &heave, &cross})
    for (float v : f->par) EXPECT_TRUE(std::isfinite(v));
  // The short-term response: refused at 60 degrees, HEAVE's at 30.
  float tzsea = 0, tz = 9, r = 9, tz1 = 0, r1 = 0;
  STRDIR("BIG", 60.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 0, tzsea, tz, r, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r, 0.0f);
  EXPECT_EQ(tz, 0.0f);
  STRDIR("BIG", 30.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 0, tzsea, tz, r, ierr);
  EXPECT_EQ(ierr, 0);
  STRDIR("HEAVE", 30.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 0, tzsea, tz1, r1, ierr);
  EXPECT_EQ(r, r1);
  EXPECT_EQ(tz, tz1);
}

// A transfer function 5E10 times HEAVE's, whose moments fit in a single
// but whose products m0 m4, m1^2 and m0(1) m0(2) do not: its response
// spectra (long-crested, short-crested and under a general gamma spectrum)
// and its co-spectra are stored, with the moments 2.5E21 times HEAVE's,
// HEAVE's period and bandwidth and 5E10 times its significant response,
// against the moments of the wave spectrum formed here; the correlation of
// BIG with itself and with HEAVE is 1, as is that of HEAVE with itself.
TEST_F(ResponseSpectra, LargeResponsesKeepTheirDerivedValues) {
  constexpr double kScale = 5.0e10;
  Transfer("BIG", "RIGID-MOTION", dirs_, {0.0f}, {0.05f, 1.0f, 4.0f}, [](float, float, float) {
    return std::pair<float, float>(static_cast<float>(1.2 * kScale), static_cast<float>(1.6 * kScale));
  });
  Use(1);
  Function("GAM", "WAV-SPC-GAMMA", {0, 2.0f, 8.0f, 0, 5, 4});
  Function("COS2", "WAV-SPR-COS", {2});
  Use(body_);
  // The wave spectrum's moments, |H|^2 = 4 for HEAVE.
  const std::vector<double> pm = Trapezoid("PM2");
  const float main[] = {30.0f};
  const struct {
    const char* what;
    const char* spec;
    const char* spr;
  } cases[] = {
      {"long-crested", "PM2", "NONE"},
      {"short-crested", "PM2", "COS2"},
      {"general gamma", "GAM", "NONE"},
  };
  int number = 0, cross = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string specs = Specs({c.spec});
    for (const char* var : {"HEAVE", "BIG"}) {
      int ierr = 9;
      RSCRSP(1, var, " ", 1, 1, main, specs.data(), c.spr, ierr);
      EXPECT_EQ(ierr, 0) << var;
    }
    const Fun heave = GetFunction("INRS" + std::string(3, ' ') + std::to_string(++number));
    const Fun big = GetFunction("INRS" + std::string(3, ' ') + std::to_string(++number));
    ASSERT_TRUE(heave.found && big.found);
    ASSERT_EQ(big.par.size(), 10u);
    for (std::size_t k = 1; k <= 4; ++k) {
      const double want = kScale * kScale * heave.par[k];
      EXPECT_NEAR(big.par[k], want, 1e-5 * std::fabs(want)) << k;
    }
    if (std::string(c.spec) == "PM2") {
      for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(heave.par[k + 1], 4 * pm[k], 1e-4 * 4 * pm[k]) << k;
    }
    const double m0 = big.par[1], m1 = big.par[2], m2 = big.par[3], m4 = big.par[4];
    const bool closed = std::string(c.spec) == "GAM" || std::string(c.spr) != "NONE";
    EXPECT_GT(closed ? m1 * m1 : m0 * m4, 3.4e38);
    EXPECT_NEAR(big.par[5], 4 * std::sqrt(m0), 1e-5 * 4 * std::sqrt(m0));
    EXPECT_NEAR(big.par[6], 2 * M_PI * std::sqrt(m0 / m2), 1e-5 * big.par[6]);
    const double bw = closed ? std::sqrt(1 - m1 * m1 / (m0 * m2)) : std::sqrt(1 - m2 * m2 / (m0 * m4));
    EXPECT_GT(bw, 0.1);
    EXPECT_NEAR(big.par[7], bw, 1e-4);
    EXPECT_NEAR(big.par[7], heave.par[7], 1e-4);
    // The co-spectra.
    for (const auto& [r1, r2] : {std::pair{"BIG", "BIG"}, std::pair{"BIG", "HEAVE"}, std::pair{"HEAVE", "HEAVE"}}) {
      int ierr = 9;
      RSCRSP(2, r1, r2, 1, 1, main, specs.data(), c.spr, ierr);
      EXPECT_EQ(ierr, 0) << r1 << "-" << r2;
      const Fun f = GetFunction("INRC" + std::string(3, ' ') + std::to_string(++cross));
      ASSERT_TRUE(f.found) << r1 << "-" << r2;
      EXPECT_NEAR(f.par[2], 1.0f, 1e-5) << r1 << "-" << r2;
    }
  }
  // The short-term value is the significant response of the spectrum.
  float tzsea = 0, tz = 0, r = 0;
  int ierr = 9;
  STRDIR("BIG", 30.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 0, tzsea, tz, r, ierr);
  EXPECT_EQ(ierr, 0);
  const Fun first = GetFunction("INRS   2");
  EXPECT_FLOAT_EQ(r, first.par[5]);
  EXPECT_FLOAT_EQ(tz, first.par[6]);
}

// A response whose m0 single precision holds on neither grid as a normal
// number is 0 on both, no grid that cannot resolve it: |H| 1e-12 on 0.1 to
// 0.25 rad/s, where the sea of 7 s has densities below 1e-21, whose
// ordinates on the grid are 0 in single precision and whose m0 on the
// finer grid is about 1e-48. Its response spectrum, its co-spectrum with
// HEAVE and its short-term value are kept, m0 0. One of |H| 1e-17 times
// HEAVE's over the grid keeps its moments, 1e-34 times HEAVE's.
TEST_F(ResponseSpectra, AResponseBelowTheLeastNormalSingleIsKeptAtZero) {
  Transfer("LOW", "RIGID-MOTION", dirs_, {0.0f}, {0.1f, 0.18f, 0.25f},
           [](float, float, float) { return std::pair<float, float>(0.6e-12f, 0.8e-12f); });
  Transfer("SMALL", "RIGID-MOTION", dirs_, {0.0f}, {0.05f, 1.0f, 4.0f},
           [](float, float, float) { return std::pair<float, float>(1.2e-17f, 1.6e-17f); });
  Use(body_);
  const std::string specs = Specs({"PM2"});
  const float main[] = {30.0f};
  int ierr = 9;
  RSCRSP(1, "HEAVE", " ", 1, 1, main, specs.data(), "NONE", ierr);
  ASSERT_EQ(ierr, 0);
  const Fun heave = GetFunction("INRS   1");
  ASSERT_TRUE(heave.found);
  const struct {
    const char* var;
    double m0;
  } cases[] = {{"LOW", 0.0}, {"SMALL", 1e-34 * heave.par[1]}};
  int number = 1, cross = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.var);
    test_stub::ClearCaptured();
    const int failures = rt::FailureCount();
    RSCRSP(1, c.var, " ", 1, 1, main, specs.data(), "NONE", ierr);
    EXPECT_EQ(ierr, 0);
    const Fun f = GetFunction("INRS" + std::string(3, ' ') + std::to_string(++number));
    ASSERT_TRUE(f.found);
    EXPECT_NEAR(f.par[1], c.m0, 1e-4 * c.m0);
    RSCRSP(2, c.var, "HEAVE", 1, 1, main, specs.data(), "NONE", ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(GetFunction("INRC" + std::string(3, ' ') + std::to_string(++cross)).found);
    float tzsea = 0, tz = 0, r = 9;
    STRDIR(c.var, 30.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 0, tzsea, tz, r, ierr);
    EXPECT_EQ(ierr, 0);
    if (c.m0 == 0) {
      EXPECT_EQ(r, 0.0f);
    }
    EXPECT_FALSE(Said("cannot resolve it. No result is formed from it"));
    EXPECT_EQ(rt::FailureCount(), failures);
  }
}

// A wave spectrum's grid that puts fewer than 10 of its points on the
// frequencies of a transfer function, or on which m0 of a response is more
// than 2 % from m0 on a finer grid, cannot resolve it: the response
// spectrum and the short-term value are refused, naming the grid's range,
// the variable and the count or both m0s, and counted as refused; ten
// points on a narrow transfer function do not make it resolved. The
// general gamma spectrum (closed form on the transfer function's
// frequencies) and a directional spectrum (its own frequencies) have no
// such grid.
TEST_F(ResponseSpectra, AGridThatCannotResolveTheTransferFunctionIsRefused) {
  // The default grid 0.1 .. 1.0 rad/s has a point every 0.0045 rad/s: 9 of
  // them on 0.4 .. 0.44, 10 on 0.4 .. 0.4455, whose ends they miss by up to
  // half a step.
  for (const auto& [name, hi] : {std::pair{"NARROW9", 0.44f}, std::pair{"NARROW10", 0.4455f}})
    Transfer(name, "RIGID-MOTION", dirs_, {0.0f}, {0.4f, hi},
             [](float, float, float) { return std::pair<float, float>(1.0f, 0.0f); });
  Use(1);
  Function("GAM", "WAV-SPC-GAMMA", {0, 2.0f, 8.0f, 0, 5, 4});
  Text("Name", "WIDE");
  Text("Descr", "user spectrum, wide");
  Reals("Freq", {0.1f, 1000.0f});
  Reals("Dens", {1.0f, 1.0f});
  int st = 9;
  CREUSR(st);
  ASSERT_EQ(st, 0);
  Text("Name", "D2");
  std::vector<float> head, freq, dens;
  for (float d : dirs_)
    for (float w : {0.4f, 0.42f, 0.44f}) head.push_back(d), freq.push_back(w), dens.push_back(1.0f);
  Reals("Head", head);
  Reals("Freq-2D", freq);
  Reals("Dens-2D", dens);
  CREU2D(st);
  ASSERT_EQ(st, 0);
  Use(body_);
  const struct {
    const char* what;
    const char* var;
    const char* spec;
    const char* said;  // how the refusal begins its second line, else empty
  } cases[] = {
      {"9 points of the grid", "NARROW9", "PM2", "the frequency range 0.1 to 1 rad/s puts 9 of its 201 grid points"},
      {"10 points of the grid on a narrow function", "NARROW10", "PM2", "the frequency range 0.1 to 1 rad/s gives m0 "},
      {"a function constant over the grid", "HEAVE", "PM2", ""},
      {"a user spectrum over 0.1 to 1000 rad/s", "HEAVE", "WIDE",
       "the frequency range 0.1 to 1000 rad/s puts 1 of its 201 grid points"},
      {"a general gamma spectrum", "NARROW9", "GAM", ""},
      {"a directional spectrum of three frequencies", "NARROW9", "D2", ""},
  };
  const float main[] = {30.0f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_stub::ClearCaptured();
    const bool refused = *c.said != '\0';
    const int before = rt::FailureCount();
    int counter = 0, n = 1;
    DAGEIA("MAX_RE_SPEC", 1, body_, n, &counter, st);
    const std::string specs = Specs({c.spec});
    int ierr = 9;
    RSCRSP(1, c.var, " ", 1, 1, main, specs.data(), "NONE", ierr);
    EXPECT_EQ(ierr, refused ? -1 : 0);
    char next[16];
    std::snprintf(next, sizeof next, "INRS%4d", counter + 1);
    EXPECT_EQ(GetFunction(next).found, !refused);
    if (std::string(c.spec) != "D2") {
      float tzsea = 0, tz = 9, r = 9;
      STRDIR(c.var, 30.0f, 0.0f, 0, nullptr, c.spec, "NONE", nullptr, 0, tzsea, tz, r, ierr);
      EXPECT_EQ(ierr, refused ? -1 : 0);
      EXPECT_EQ(r > 0.0f, !refused) << r;
    }
    EXPECT_EQ(rt::FailureCount(), before + (refused ? 2 : 0));
    if (refused) {
      EXPECT_TRUE(
          Said("Response variable " + std::string(c.var) + " at direction 30.0 under wave spectrum " + c.spec + ":"));
      bool named = false;
      for (const std::string& l : test_stub::CapturedLines()) named = named || l.rfind(c.said, 0) == 0;
      EXPECT_TRUE(named);
      EXPECT_TRUE(Said("cannot resolve it. No result is formed from it"));
    }
  }
  // The drift force's integrand D S is checked the same way.
  Transfer("DRIFT10", "MEAN-DRIFT-FORCE", dirs_, {0.0f}, {0.4f, 0.4455f},
           [](float, float, float) { return std::pair<float, float>(3.0f, 0.0f); });
  for (const auto& [var, refused] : {std::pair{"DRIFT10", true}, std::pair{"DRIFT", false}}) {
    test_stub::ClearCaptured();
    float tzsea = 0, tz = 0, r = 0;
    int ierr = 9;
    STRDIR(var, 30.0f, 0.0f, 0, nullptr, "PM2", "NONE", nullptr, 1, tzsea, tz, r, ierr);
    EXPECT_EQ(ierr, refused ? -1 : 0) << var;
    EXPECT_EQ(Said("cannot resolve it. No result is formed from it"), refused) << var;
  }
}

// The grid check compares m0 on the spectrum's grid with m0 on a finer
// grid that holds the transfer function's frequencies: a smooth transfer
// function given at 201 frequencies is kept at 1.5 times its range; a
// lightly damped one whose 29 frequencies cluster at its resonance is
// refused on a wide grid of about its mean step, which misses the peak,
// and kept on a narrow one. Against integrals computed here.
TEST_F(ResponseSpectra, TheGridCheckMeasuresTheResponseOnAFinerGrid) {
  std::vector<float> smooth, clustered = {0.2f,   0.3f,   0.4f, 0.44f,  0.46f,  0.47f,  0.48f, 0.485f, 0.49f, 0.493f,
                                          0.496f, 0.498f, 0.5f, 0.502f, 0.504f, 0.507f, 0.51f, 0.515f, 0.52f, 0.53f,
                                          0.54f,  0.56f,  0.6f, 0.7f,   0.8f,   0.9f,   1.0f,  1.1f,   1.2f};
  for (int i = 0; i <= 200; ++i) smooth.push_back(0.4f + 0.6f * static_cast<float>(i) / 200);
  const auto smooth_h = [](double w) { return std::complex<double>(1 + w, 0.3 * w * w); };
  const auto resonance = [](double w) {
    const double r = w / 0.5;
    return 1.0 / std::complex<double>(1 - r * r, 2 * 0.02 * r);
  };
  Use(body_);
  Transfer("SMOOTH", "RIGID-MOTION", dirs_, {0.0f}, smooth, [&](float, float, float w) {
    const std::complex<double> h = smooth_h(w);
    return std::pair<float, float>(static_cast<float>(h.real()), static_cast<float>(h.imag()));
  });
  Transfer("RESON", "RIGID-MOTION", dirs_, {0.0f}, clustered, [&](float, float, float w) {
    const std::complex<double> h = resonance(w);
    return std::pair<float, float>(static_cast<float>(h.real()), static_cast<float>(h.imag()));
  });
  // Unit Pierson-Moskowitz seas of Tz 12 s on a wide grid (201 points at
  // the clustered function's mean step) and on 0.1 .. 1.0 rad/s.
  const float wide_lo = 0.12f, wide_hi = 0.12f + 200.0f / 28.0f;
  for (const auto& [name, lo, hi] : {std::tuple{"PMW", wide_lo, wide_hi}, std::tuple{"PMN", 0.1f, 1.0f}}) {
    int st = 0;
    DACHRA("LOWER FREQ", 1, &lo, body_, st);
    DACHRA("UPPER FREQ", 1, &hi, body_, st);
    Text("Name", name);
    Text("Descr", "unit sea");
    Real("PHs", 1.0f);
    Real("PTz", 12.0f);
    CREPM(3, st);
    ASSERT_EQ(st, 0);
  }
  Use(body_);
  const auto pm = [](double w, double tz) {
    const double wp = 4.4610615 / tz;
    return 5.0 / 16.0 * std::pow(wp, 4) / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4));
  };
  // |H| linear between the frequencies F of the function H, 0 beyond them.
  const auto modulus = [](const std::vector<float>& f, const auto& h, double w) {
    if (w < f.front() || w > f.back()) return 0.0;
    std::size_t j = 0;
    while (j + 2 < f.size() && w > f[j + 1]) ++j;
    const double a = std::abs(h(f[j])), b = std::abs(h(f[j + 1]));
    return a + (b - a) * (w - f[j]) / (f[j + 1] - f[j]);
  };
  const struct {
    const char* what;
    const char* var;
    const std::vector<float>* f;
    std::function<std::complex<double>(double)> h;
    const char* spec;
    double tz, lo, hi;
    bool kept;
    double within;  // of the fine integral, when kept
  } cases[] = {
      {"a smooth function at 1.5 times its range", "SMOOTH", &smooth, smooth_h, "PM2", 7, 0.1, 1.0, true, 1e-3},
      {"a resonance on a wide grid", "RESON", &clustered, resonance, "PMW", 12, wide_lo, wide_hi, false, 0},
      {"a resonance on a narrow grid", "RESON", &clustered, resonance, "PMN", 12, 0.1, 1.0, true, 5e-3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto response = [&](double w) { return std::pow(modulus(*c.f, c.h, w), 2) * pm(w, c.tz); };
    double fine = 0;
    const double flo = std::max<double>(c.lo, c.f->front()), fhi = std::min<double>(c.hi, c.f->back());
    for (int i = 0; i < 200000; ++i) {
      const double a = flo + (fhi - flo) * i / 200000, b = flo + (fhi - flo) * (i + 1) / 200000;
      fine += (b - a) * (response(a) + response(b)) / 2;
    }
    double grid = 0;
    for (int i = 0; i < 200; ++i) {
      const double a = c.lo + (c.hi - c.lo) * i / 200, b = c.lo + (c.hi - c.lo) * (i + 1) / 200;
      grid += (b - a) * (response(a) + response(b)) / 2;
    }
    test_stub::ClearCaptured();
    float tzsea = 0, tz = 0, r = 0;
    int ierr = 9;
    STRDIR(c.var, 30.0f, 0.0f, 0, nullptr, c.spec, "NONE", nullptr, 0, tzsea, tz, r, ierr);
    EXPECT_EQ(ierr, c.kept ? 0 : -1);
    if (c.kept) {
      EXPECT_NEAR(r * r / 16, fine, c.within * fine);
      continue;
    }
    // The refusal names both m0s: the grid's, far from the integral, and
    // the finer grid's, near it.
    const std::string line = Flowed();
    const std::size_t at = line.find(" gives m0 ");
    ASSERT_NE(at, std::string::npos) << line;
    const double on_grid = std::strtod(line.c_str() + at + 10, nullptr);
    EXPECT_NEAR(on_grid, grid, 2e-3 * grid) << line;
    EXPECT_GT(std::fabs(on_grid - fine), 0.2 * fine) << line;
    const std::size_t and_at = line.find(" grid points and ", at);
    ASSERT_NE(and_at, std::string::npos) << line;
    const double finer = std::strtod(line.c_str() + and_at + 17, nullptr);
    EXPECT_NEAR(finer, fine, 0.01 * fine) << line;
    EXPECT_TRUE(Said("cannot resolve it. No result is formed from it"));
  }
}

// A co-spectrum of a variable with itself is its response spectrum:
// correlation 1 and covariance its variance, also where the phase turns by
// about 90 degrees between two frequencies of a lightly damped resonance,
// long-crested and under cos-2 spreading.
TEST_F(ResponseSpectra, CoSpectrumOfAVariableWithItselfHasCorrelationOne) {
  std::vector<float> w;
  for (int k = 0; k <= 18; ++k) w.push_back(0.1f + 0.05f * static_cast<float>(k));
  Transfer("RESON", "RIGID-MOTION", dirs_, {0.0f}, w, [](float, float, float f) {
    const std::complex<double> h = 1.0 / std::complex<double>(1 - f * f / 0.25, 2 * 0.02 * f / 0.5);
    return std::pair<float, float>(static_cast<float>(h.real()), static_cast<float>(h.imag()));
  });
  Use(1);
  Function("COS2", "WAV-SPR-COS", {2});
  Use(body_);
  const std::string specs = Specs({"PM1"});
  const float main[] = {0.0f};
  int number = 0;
  for (const char* var : {"HEAVE", "RESON"}) {
    for (const char* spr : {"NONE", "COS2"}) {
      SCOPED_TRACE(std::string(var) + " " + spr);
      int ierr = 9;
      RSCRSP(2, var, var, 1, 1, main, specs.data(), spr, ierr);
      EXPECT_EQ(ierr, 0);
      RSCRSP(1, var, " ", 1, 1, main, specs.data(), spr, ierr);
      EXPECT_EQ(ierr, 0);
      char co[16], auto_[16];
      std::snprintf(co, sizeof co, "INRC%4d", ++number);
      std::snprintf(auto_, sizeof auto_, "INRS%4d", number);
      const Fun f = GetFunction(co), a = GetFunction(auto_);
      ASSERT_TRUE(f.found);
      EXPECT_EQ(f.par[2], 1.0f);
      EXPECT_EQ(f.par[1], f.par[3]);
      EXPECT_EQ(f.par[3], f.par[4]);
      EXPECT_EQ(f.par[3], a.par[1]);
      EXPECT_EQ(f.par[5] + f.par[6] + f.par[7], 0.0f);
      EXPECT_EQ(f.y, a.y);
    }
  }
  // A constant transfer function under spreading weights summing to 1
  // gives the long-crested covariance.
  EXPECT_NEAR(GetFunction("INRC   2").par[1], GetFunction("INRC   1").par[1], 1e-4);
}

// The grid check takes a user spectrum linear between its own points: a
// narrow peak between the points of its 201-point grid, which the grid
// misses, is refused, the finer grid's m0 holding it, also one over a
// floor of 1e-6 beside table points that are grid points (0.55 and 0.557
// of 0.2 to 1.6); the same spectrum without the peak is kept. A stored
// spectrum whose formula does not give its densities (written otherwise,
// say with another gravity) is taken linear between its densities, as its
// grid has it, and kept.
TEST_F(ResponseSpectra, TheGridCheckTakesTheSpectrumFromItsOwnDefinition) {
  Use(1);
  // HEAVE's |H| is 2 over the user spectra's 0.1 .. 1.0 rad/s, whose grid
  // steps 0.0045 rad/s: the peak from 0.5 to 0.5004 lies between 0.496
  // and 0.5005. Its points lie closer than the default frequency
  // tolerance, which would take them for one: a finer one while the
  // spectra are made.
  const float tolerance = RealSetting("TOLERANCE FR");
  DACHRC("TOLERANCE FR", 1e-4f);
  const std::vector<float> flat_w = {0.1f, 0.5f, 0.5004f, 1.0f}, flat_s = {1.0f, 1.0f, 1.0f, 1.0f};
  for (const auto& [name, w, s] : {std::tuple{"SPIKE", std::vector<float>{0.1f, 0.5f, 0.5002f, 0.5004f, 1.0f},
                                              std::vector<float>{1.0f, 1.0f, 1001.0f, 1.0f, 1.0f}},
                                   std::tuple{"FOOT", std::vector<float>{0.2f, 0.55f, 0.553f, 0.557f, 1.6f},
                                              std::vector<float>{1e-6f, 1e-6f, 5.0f, 1e-6f, 1e-6f}},
                                   std::tuple{"FLAT", flat_w, flat_s}}) {
    Text("Name", name);
    Text("Descr", "user");
    Reals("Freq", w);
    Reals("Dens", s);
    int st = 9;
    CREUSR(st);
    ASSERT_EQ(st, 0);
  }
  DACHRC("TOLERANCE FR", tolerance);
  // A Pierson-Moskowitz record of 3 m, 8 s holding twice its densities.
  std::vector<float> grid(201), pm(201);
  float hs = 3.0f, tz = 8.0f, alpha = 0.0f, wp = 0.0f;
  int st = 0;
  EFLINS(1.0f, 0.1f, grid.data(), 201);
  EFSPEC(1, 201, grid.data(), pm.data(), hs, tz, alpha, wp, 0.0f, 0, 0, 0, 9.81f, st);
  for (float& v : pm) v *= 2;
  Function("TWICE", "WAV-SPC-PM", {201, 3, 8, wp}, grid, pm);
  Use(body_);
  const struct {
    const char* spec;
    bool kept;
    double m0;  // of HEAVE on the grid, and on the finer one when refused
    double finer;
  } cases[] = {
      {"SPIKE", false, 4 * 0.9, 4 * (0.9 + 0.2)},
      {"FOOT", false, 4 * 1.4e-6, 4 * (1.4e-6 + 5 * 0.007 / 2)},
      {"FLAT", true, 4 * 0.9, 0},
      {"TWICE", true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    test_stub::ClearCaptured();
    float tzsea = 0, tzr = 0, r = 0;
    int ierr = 9;
    STRDIR("HEAVE", 30.0f, 0.0f, 0, nullptr, c.spec, "NONE", nullptr, 0, tzsea, tzr, r, ierr);
    EXPECT_EQ(ierr, c.kept ? 0 : -1);
    if (c.kept) {
      const double m0 = c.m0 > 0 ? c.m0 : 4 * Trapezoid(c.spec)[0];
      EXPECT_NEAR(r * r / 16, m0, 1e-4 * m0);
      continue;
    }
    const std::string text = Flowed();
    const std::size_t at = text.find(" gives m0 ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::strtod(text.c_str() + at + 10, nullptr), c.m0, 1e-3 * c.m0) << text;
    const std::size_t and_at = text.find(" grid points and ", at);
    ASSERT_NE(and_at, std::string::npos) << text;
    EXPECT_NEAR(std::strtod(text.c_str() + and_at + 17, nullptr), c.finer, 1e-3 * c.finer) << text;
  }
}

TEST_F(ResponseSpectra, RefusedRequestsStoreNothing) {
  const std::string specs = Specs({"PM1"});
  const float main[] = {0.0f};
  int ierr = 0;
  RSCRSP(1, "DRIFT", " ", 1, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(Said("Cannot create response spectrum for drift forces"));
  RSCRSP(3, "HEAVE", " ", 1, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("RSCRSP called with illegal IOPT: 3"));
  // A tabulated spreading function that does not match the directions.
  Use(1);
  Function("TAB", "WAV-SPR-USER", {3}, {-0.1f, 0.0f, 0.1f}, {0.2f, 0.6f, 0.2f});
  Use(body_);
  RSCRSP(1, "HEAVE", " ", 1, 1, main, specs.data(), "TAB", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("Error in correspondence relative and main wave directions"));
  // The counter stops at 9999.
  int full = 9999, st = 0;
  DACHIA("MAX_RE_SPEC", 1, &full, body_, st);
  RSCRSP(1, "HEAVE", " ", 1, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("The counter of results of this data set has reached 9999"));
  std::vector<char> names(20 * 8);
  int n = 0;
  EFFLNA("FUN.NAM", "RES-SPC", 20, n, names.data(), 8);
  EXPECT_EQ(n, 0);
}

TEST_F(ResponseSpectra, GammaSpectrumStoresMomentsWithoutOrdinates) {
  Use(1);
  Function("GAM", "WAV-SPC-GAMMA", {0, 2.0f, 8.0f, 0, 5, 4});
  Use(body_);
  const std::string specs = Specs({"GAM"});
  const float main[] = {90.0f};
  int ierr = 9;
  RSCRSP(1, "HEAVE", " ", 1, 1, main, specs.data(), "NONE", ierr);
  EXPECT_EQ(ierr, 0);
  const Fun f = GetFunction("INRS   1");
  ASSERT_TRUE(f.found);
  EXPECT_TRUE(f.x.empty());
  const float w[] = {0.05f, 1.0f, 4.0f}, h2[] = {4.0f, 4.0f, 4.0f};
  float m[3];
  EFSMDR(3, w, h2, 2.0f, 8.0f, 5, 4, m, ierr);
  EXPECT_FLOAT_EQ(f.par[1], m[0]);
  EXPECT_FLOAT_EQ(f.par[3], m[2]);
  EXPECT_EQ(f.par[4], 0.0f);
  EXPECT_NEAR(f.par[7], std::sqrt(1 - m[1] * m[1] / (m[0] * m[2])), 1e-5);
}

TEST_F(ResponseSpectra, ShortTermResponseHoldsPeriodAndSignificantValuePerSeaState) {
  Use(body_);
  const std::string specs = Specs({"PM1", "PM2", "PM3"});
  const float main[] = {0.0f, 90.0f};
  for (const char* var : {"HEAVE", "DRIFT"}) {
    int ierr = 9;
    SHTRSP(var, 2, 3, main, specs.data(), "NONE", ierr);
    EXPECT_EQ(ierr, 0) << var;
  }
  struct Case {
    const char* name;
    bool drift;
  };
  for (const Case& c : {Case{"ISTR   1", false}, Case{"ISTR   2", false}, Case{"ISTR   4", true}}) {
    const Fun f = GetFunction(c.name);
    ASSERT_TRUE(f.found) << c.name;
    EXPECT_EQ(f.par, std::vector<float>{3.0f});
    ASSERT_EQ(f.x.size(), 3u);
    EXPECT_EQ(f.text.substr(144, 72),
              Pad(c.drift ? "Expected value (unit per HS*HS)" : "Significant response (unit per HS)", 72));
    for (int j = 0; j < 3; ++j) {
      const std::string spec = "PM" + std::to_string(j + 1);
      const std::vector<double> m = Trapezoid(spec);
      EXPECT_FLOAT_EQ(f.x[static_cast<std::size_t>(j)], 5.0f + 2.0f * static_cast<float>(j));
      const double want = c.drift ? 2 * 3 * m[0] : 2 * 4 * std::sqrt(m[0]);
      EXPECT_NEAR(f.y[static_cast<std::size_t>(j)], want, 1e-4 * want) << c.name << " " << spec;
    }
  }
  EXPECT_TRUE(Said("  Number:    1  using: HEAVE  Dir=0.0  PM1-PM3"));
}

TEST_F(ResponseSpectra, SpreadingOverAHalfCircleWeighsOppositeDirections) {
  Use(1);
  Function("COS2", "WAV-SPR-COS", {2});
  Use(body_);
  const float dirs[] = {180, 210, 240, 270, 300, 330, 360};
  std::string typ(16, ' ');
  float w[7];
  int ierr = 9;
  STRSPR(300.0f, 7, dirs, "COS2", FText(typ), w, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(typ, Pad("WAV-SPR-COS", 16));
  double sum = 0;
  for (float x : w) sum += x;
  EXPECT_NEAR(sum, 1.0, 1e-5);
  EXPECT_GT(w[0], 0.0f);  // through its opposite, 0 degrees
  EXPECT_GT(w[1], 0.0f);  // through 30 degrees
  EXPECT_GT(w[4], w[3]);
  // The short-term value under spreading of a constant transfer function is
  // the long-crested one.
  float tzsea = 0, tz1 = 0, r1 = 0, tz2 = 0, r2 = 0;
  const float all[] = {0, 30, 60, 90, 120, 150, 180};
  STRSPR(90.0f, 7, all, "COS2", FText(typ), w, ierr);
  STRDIR("HEAVE", 90.0f, 0.0f, 7, all, "PM2", "NONE", w, 0, tzsea, tz1, r1, ierr);
  STRDIR("HEAVE", 90.0f, 0.0f, 7, all, "PM2", "COS2", w, 0, tzsea, tz2, r2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(tzsea, 7.0f);
  EXPECT_NEAR(r2, r1, 1e-5);
  EXPECT_NEAR(tz2, tz1, 1e-4);
}

// The cos-n weights of directions DIRS (degrees, spanning a half circle)
// about the main direction DIR0, computed apart: the directions and their
// opposites at most 90 degrees from DIR0 are taken, each gets the integral
// of cos^n over its sector (bounded by the midpoints between neighbours and
// by -90 and 90 degrees), and a direction's weight is its own plus its
// opposite's.
std::vector<double> HalfCircleWeights(const std::vector<double>& dirs, double dir0, int power) {
  struct Entry {
    double rel;
    std::size_t k;
  };
  const std::size_t n = dirs.size();
  std::vector<Entry> taken;
  for (std::size_t e = 0; e < 2 * n; ++e) {
    const double d = e < n ? dirs[e] : dirs[e - n] < 180 ? dirs[e - n] + 180 : dirs[e - n] - 180;
    const double rel = std::remainder(d - dir0, 360.0);
    if (std::fabs(rel) <= 90.0 + 1e-9) taken.push_back({rel, e % n});
  }
  std::stable_sort(taken.begin(), taken.end(), [](const Entry& a, const Entry& b) { return a.rel < b.rel; });
  const auto integral = [power](double a, double b) {  // of cos^n, degrees to radians, Simpson's rule
    const int m = 2000;
    const double lo = a * M_PI / 180, h = (b - a) * M_PI / 180 / m;
    double sum = 0;
    for (int i = 0; i <= m; ++i) sum += (i == 0 || i == m ? 1 : i % 2 ? 4 : 2) * std::pow(std::cos(lo + i * h), power);
    return sum * h / 3;
  };
  std::vector<double> w(n, 0.0);
  double total = 0;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const double lo = i == 0 ? -90 : (taken[i - 1].rel + taken[i].rel) / 2;
    const double hi = i + 1 == taken.size() ? 90 : (taken[i].rel + taken[i + 1].rel) / 2;
    const double part = integral(lo, hi);
    w[taken[i].k] += part;
    total += part;
  }
  for (double& x : w) x /= total;
  return w;
}

// Directions every 45 degrees over a half circle: the entries exactly 90
// degrees from the main direction count on both sides, for the spreading
// set-up of the short-term statistics and for a response spectrum. The
// two entries of 180 degrees (its own and that of 0) may share its sector
// in either order: their sum is compared, and the transfer function is the
// same at 0 and 180 degrees.
TEST_F(ResponseSpectra, HalfCircleTakesBothEntriesNinetyDegreesAway) {
  Use(1);
  Function("COS2", "WAV-SPR-COS", {2});
  Use(body_);
  const std::vector<float> dirs = {0, 45, 90, 135, 180};
  const float modulus[] = {1, 2, 3, 4, 1};
  Transfer("HALF", "RIGID-MOTION", dirs, {0.0f}, {0.05f, 1.0f, 4.0f},
           [&](float d, float, float) { return std::pair<float, float>(modulus[static_cast<int>(d / 45)], 0.0f); });
  const double m0 = Trapezoid("PM2")[0];
  const std::string specs = Specs({"PM2"});
  int number = 0;
  for (const float main : {135.0f, 180.0f}) {
    SCOPED_TRACE(main);
    const std::vector<double> want = HalfCircleWeights({0, 45, 90, 135, 180}, main, 2);
    std::string typ(16, ' ');
    float w[5];
    int ierr = 9;
    STRSPR(main, 5, dirs.data(), "COS2", FText(typ), w, ierr);
    EXPECT_EQ(ierr, 0);
    for (int k = 1; k < 4; ++k) EXPECT_NEAR(w[k], want[static_cast<std::size_t>(k)], 1e-5) << dirs[k];
    EXPECT_NEAR(w[0] + w[4], want[0] + want[4], 1e-5);
    double sum = 0;
    for (std::size_t k = 0; k < 5; ++k) sum += want[k] * modulus[k] * modulus[k];
    ierr = 9;
    RSCRSP(1, "HALF", " ", 1, 1, &main, specs.data(), "COS2", ierr);
    EXPECT_EQ(ierr, 0);
    const Fun f = GetFunction("INRS   " + std::to_string(++number));
    ASSERT_TRUE(f.found);
    EXPECT_NEAR(f.par[1], sum * m0, 1e-5 * sum * m0);
  }
}

TEST_F(ResponseSpectra, CreateStepsReadTheDialogAndRefuseEmptyLists) {
  Reals("WavDir", {0.0f});
  Texts("WavSpc", {"PM1"}, 72);
  Text("WavSpr", "NONE");
  Texts("ResNam", {"HEAVE"}, 8);
  int st = 9;
  CRERSP("Cre+RSp+Acc", st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(GetFunction("INRS   1").found);
  Text("Resp1", "HEAVE");
  Text("Resp2", "HEAVE");
  CRERSP("Cre+RCS+Acc", st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(GetFunction("INRC   1").found);
  Text("Prefix", "PM");
  Int("MinS", 1);
  Int("MaxS", 3);
  CRESTR("Cre+STR+Acc", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(GetFunction("ISTR   1").x.size(), 3u);
  Int("MaxS", 30);
  CRESTR("Cre+STR+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("A short term response holds at most 25 sea states; "));
  Text("WavSpr", "NOSUCH");
  CRERSP("Cre+RSp+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Wave spreading function NOSUCH does not exist."));
  Reals("WavDir", {});
  CRERSP("Cre+RSp+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("No wave directions selected."));
}

}  // namespace
