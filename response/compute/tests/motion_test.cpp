// The rigid-body equation of motion.
#include "response/compute/motion.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>

#include "response/compute/tests/compute_fixture.h"
#include "response/store/matrices.h"

namespace {

using C = std::complex<double>;
// The index in this array is the degree of freedom m in all the formulas below, and FORCE1 to
// FORCE6 follow the same order.
const char* const kMotions[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
// The excitation forces are stored at these frequencies, and so are the added mass and damping
// matrices.
const std::vector<float> kFe = {0.4f, 0.6f, 0.8f, 1.0f, 1.2f};

// Creates the control record of matrix KIND of OWNER.
void Control(const std::string& owner, const char* kind) {
  std::string txt(2 * 72, ' ');
  float par[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int npar = 8, st = 0;
  MACACC("PUT", owner, kind, FText(txt), npar, par, st);
}

// Diagonal values of the matrices of body B at frequency W.
double Mass(int b, int m) { return 10.0 * b + m + 1; }
// This is the total stiffness. Body stores it in two parts, RESTORIN with 3 less and ANCHORIN with
// 3, so a match also shows that the two are added: 14 + 3 = 17 for the heave of body 0.
double Stiff(int b, int m) { return 40.0 * b + 5 * m + 7; }
double Viscous(int, int m) { return 0.5 + 0.1 * m; }
// Added, Damping and Force are linear in w, so linear interpolation between two frequencies
// reproduces them: the heave of body 0 has 2.0 at 0.6 and 2.2 at 0.8, which gives 2.1 at 0.7.
double Added(int b, int m, double w) { return 1.0 + 0.2 * m + b + w; }
double Damping(int, int m, double w) { return 0.3 + 0.05 * m * w; }
C Force(int b, int m, double w) { return C(1.0 + m + b + w, 0.5 * w - 0.1 * m); }

class Motion : public resp::test::ComputeDatabase {
 protected:
  // Body B (from 0) with its diagonal matrices, forces and motions holding
  // STORED points.
  void Body(const std::string& name, int b, const std::vector<float>& stored, bool coupled = false) {
    AddBody(name);
    auto diag = [&](const char* kind, float freq, const std::function<double(int)>& v, const std::string& owner) {
      std::vector<float> m(36, 0.0f);
      // In a 6 x 6 array the diagonal elements lie 7 apart: 0, 7, 14 up to 35.
      for (int i = 0; i < 6; ++i) m[static_cast<std::size_t>(7 * i)] = static_cast<float>(v(i));
      int st = 0;
      Control(owner, kind);
      PUTMAT(owner, kind, freq, 6, 6, m.data(), st);
      ASSERT_EQ(st, 0) << kind;
    };
    // Without coupling the matrices are filed under SHIP whatever NAME is, so a single body has to
    // be called SHIP for the two to agree.
    const std::string owner = coupled ? name : "SHIP";
    diag(
        "BODYMASS", 0, [&](int m) { return Mass(b, m); }, owner);
    diag(
        "RESTORIN", 0, [&](int m) { return Stiff(b, m) - 3; }, owner);
    diag(
        "ANCHORIN", 0, [&](int) { return 3.0; }, owner);
    diag(
        "VISCOUS", 0, [&](int m) { return Viscous(b, m); }, owner);
    for (float w : kFe) {
      diag(
          "ADDMASS", w, [&](int m) { return Added(b, m, w); }, owner);
      diag(
          "POTENTIA", w, [&](int m) { return Damping(b, m, w); }, owner);
    }
    for (int m = 0; m < 6; ++m) {
      Transfer("FORCE" + std::to_string(m + 1), "EXCITATION-FORCE", {0}, {0}, kFe, [&](float, float, float w) {
        const C f = Force(b, m, w);
        return std::pair<float, float>(static_cast<float>(f.real()), static_cast<float>(f.imag()));
      });
      // The stored motion (w, -w) is a marker: a point that still holds it after a run was kept,
      // not solved.
      Transfer(kMotions[m], "RIGID-MOTION", {0}, {0}, stored,
               [](float, float, float w) { return std::pair<float, float>(w, -w); });
    }
  }
  // The motion of one uncoupled body at W with the given values.
  static C Diagonal(int b, int m, double w, C f, double a, double bp) {
    // Stiffness less w squared times the total mass is the real part, w times the total damping
    // the imaginary part. For the heave of body 0 at w = 1 this is 17 - (3 + 2.4) = 11.6 and 0.7 +
    // 0.4 = 1.1, under a force of 4 + 0.3i.
    return f / C(Stiff(b, m) - w * w * (Mass(b, m) + a), w * (Viscous(b, m) + bp));
  }
  // Reads the motion from the current data set, so with several bodies the caller selects the body
  // with Use first.
  static void ExpectMotion(const std::string& motion, const std::vector<double>& w,
                           const std::function<C(double)>& want) {
    const Data d = Get(motion, 0, 0);
    // The loop below indexes the stored points by the positions of W, so a differing count has to
    // stop here.
    ASSERT_EQ(d.w.size(), w.size()) << motion;
    for (std::size_t k = 0; k < w.size(); ++k) {
      EXPECT_NEAR(d.w[k], w[k], 1e-6) << motion;
      // The expected value is taken at the stored frequency, which keeps its single precision
      // rounding out of the comparison.
      const C x = want(d.w[k]);
      EXPECT_NEAR(d.re[k], x.real(), 1e-5 * (1 + std::abs(x))) << motion << " w=" << d.w[k];
      EXPECT_NEAR(d.im[k], x.imag(), 1e-5 * (1 + std::abs(x))) << motion << " w=" << d.w[k];
    }
  }
};

TEST_F(Motion, OneBodyAtTheExcitationFrequencies) {
  DACHTC("BODY NAME", "SHIP");
  Body("SHIP", 0, {0.1f, 0.2f});
  const float dir[1] = {0.0f};
  int st = 9;
  // Option 2 without given frequencies solves at those of the excitation forces. The points stored
  // at 0.1 and 0.2 must be gone afterwards, as exactly five are expected.
  RUNEQU(2, nullptr, 0, dir, 1, st);
  EXPECT_EQ(st, 0);
  for (int m = 0; m < 6; ++m) {
    ExpectMotion(kMotions[m], {0.4, 0.6, 0.8, 1.0, 1.2},
                 [m](double w) { return Diagonal(0, m, w, Force(0, m, w), Added(0, m, w), Damping(0, m, w)); });
  }
}

TEST_F(Motion, GivenFrequenciesSnapInterpolateAndMerge) {
  DACHTC("BODY NAME", "SHIP");
  std::vector<float> stored;
  for (int i = 0; i < 10; ++i) stored.push_back(0.35f + 0.1f * static_cast<float>(i));
  Body("SHIP", 0, stored);
  // 0.6004 snaps to 0.6; 0.7 lies halfway; 1.15 replaces the stored 1.15.
  std::vector<float> given = {0.6004f, 0.7f, 1.15f};
  const float dir[1] = {0.0f};
  int st = 9;
  // The frequency array is also output: the snapped value is written back into it.
  RUNEQU(1, given.data(), 3, dir, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(given[0], 0.6f);
  auto mean = [](const std::function<double(double)>& f) { return (f(0.6) + f(0.8)) / 2; };
  for (int m = 0; m < 6; ++m) {
    const Data d = Get(kMotions[m], 0, 0);
    // Ten stored points from 0.35 to 1.25, plus 0.6 and 0.7, make 12; 1.15 takes the place of a
    // stored one and adds none.
    ASSERT_EQ(d.w.size(), 12u) << kMotions[m];
    EXPECT_TRUE(std::is_sorted(d.w.begin(), d.w.end()));
    for (std::size_t k = 0; k < d.w.size(); ++k) {
      const double w = d.w[k];
      C want(w, -w);  // a stored point kept
      if (std::fabs(w - 0.6) < 1e-6) want = Diagonal(0, m, w, Force(0, m, w), Added(0, m, w), Damping(0, m, w));
      if (std::fabs(w - 0.7) < 1e-6) {
        const C f = (Force(0, m, 0.6) + Force(0, m, 0.8)) / 2.0;
        want = Diagonal(0, m, w, f, mean([m](double x) { return Added(0, m, x); }),
                        mean([m](double x) { return Damping(0, m, x); }));
      }
      if (std::fabs(w - 1.15) < 1e-6) {
        // 1.15 lies three quarters of the way from 1.0 to 1.2, hence the weights 0.25 and 0.75.
        const C f = (Force(0, m, 1.0) * 0.25 + Force(0, m, 1.2) * 0.75);
        want = Diagonal(0, m, w, f, Added(0, m, 1.0) * 0.25 + Added(0, m, 1.2) * 0.75,
                        Damping(0, m, 1.0) * 0.25 + Damping(0, m, 1.2) * 0.75);
      }
      EXPECT_NEAR(d.re[k], want.real(), 2e-4 * (1 + std::abs(want))) << kMotions[m] << " w=" << w;
      EXPECT_NEAR(d.im[k], want.imag(), 2e-4 * (1 + std::abs(want))) << kMotions[m] << " w=" << w;
    }
  }
  // Outside the excitation frequencies the run ends and stores nothing.
  std::vector<float> outside = {1.2f, 1.3f};
  // 1.2 is the last excitation frequency and still valid; 1.3 alone makes the whole run fail.
  RUNEQU(1, outside.data(), 2, dir, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("is outside the frequency range of the excitation forces"));
  EXPECT_EQ(Get("HEAVE", 0, 0).w.size(), 12u);
}

TEST_F(Motion, TwoBodiesSolveTheCoupledSystem) {
  DACHIC("MULTIPLE BODY", 1);
  Body("B1", 0, {0.5f}, true);
  Body("B2", 1, {0.5f}, true);
  // Coupling: added mass and damping between the heaves.
  Use(1);
  for (float w : kFe) {
    for (const char* owner : {" 1. 2", " 2. 1"}) {
      std::vector<float> a(36, 0.0f), b(36, 0.0f);
      // Element 14 is row 2, column 2, the heave-heave term. Both owners get the same values, so
      // the coupled system is symmetric and z12 below serves for both off-diagonal terms.
      a[2 * 6 + 2] = 0.7f * w;
      b[2 * 6 + 2] = 0.2f;
      int st = 0;
      Control(owner, "ADDMASS");
      Control(owner, "POTENTIA");
      PUTMAT(owner, "ADDMASS", w, 6, 6, a.data(), st);
      PUTMAT(owner, "POTENTIA", w, 6, 6, b.data(), st);
    }
  }
  const float dir[1] = {0.0f};
  int st = 9;
  RUNEQU(2, nullptr, 0, dir, 1, st);
  EXPECT_EQ(st, 0);
  // The heaves of the two bodies from the 2 x 2 system; every other degree
  // of freedom is uncoupled.
  auto heave = [](int body, double w) {
    const C z11(Stiff(0, 2) - w * w * (Mass(0, 2) + Added(0, 2, w)), w * (Viscous(0, 2) + Damping(0, 2, w)));
    const C z22(Stiff(1, 2) - w * w * (Mass(1, 2) + Added(1, 2, w)), w * (Viscous(1, 2) + Damping(1, 2, w)));
    const C z12(-w * w * 0.7 * w, w * 0.2);
    // Cramer's rule for the 2 x 2 system. At w = 1 the coupling term z12 is -0.7 + 0.2i.
    const C f1 = Force(0, 2, w), f2 = Force(1, 2, w), det = z11 * z22 - z12 * z12;
    return body == 0 ? (f1 * z22 - z12 * f2) / det : (z11 * f2 - z12 * f1) / det;
  };
  for (int b = 0; b < 2; ++b) {
    // Data sets 2 and 3 hold the motions of B1 and B2.
    Use(b == 0 ? 2 : 3);
    ExpectMotion("HEAVE", {0.4, 0.6, 0.8, 1.0, 1.2}, [&](double w) { return heave(b, w); });
    // Pitch has no coupling term, so each body must still give its single-body result.
    ExpectMotion("PITCH", {0.4, 0.6, 0.8, 1.0, 1.2},
                 [&](double w) { return Diagonal(b, 4, w, Force(b, 4, w), Added(b, 4, w), Damping(b, 4, w)); });
  }
}

// The three failures build on each other: each step adds to the database what the previous run
// lacked, so their order matters.
TEST_F(Motion, FailuresEndTheRunWithAMessage) {
  DACHTC("BODY NAME", "SHIP");
  AddBody("SHIP");
  const float dir[1] = {0.0f};
  int st = 0;
  RUNEQU(2, nullptr, 0, dir, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Number of excitation forces is not 6"));
  // Forces but no matrices: a zero system.
  for (int m = 0; m < 6; ++m) {
    Transfer("FORCE" + std::to_string(m + 1), "EXCITATION-FORCE", {0}, {0}, kFe,
             [](float, float, float) { return std::pair<float, float>(1, 0); });
  }
  RUNEQU(2, nullptr, 0, dir, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("Singular system of equations for frequency"));
  DACHIC("MULTIPLE BODY", 1);
  // With SHIP these make four bodies, one more than the solver takes.
  for (const char* b : {"B2", "B3", "B4"}) AddBody(b);
  RUNEQU(2, nullptr, 0, dir, 1, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("The equation solver takes 1 to 3 bodies"));
}

}  // namespace
