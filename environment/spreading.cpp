/*
 * Shares a sea state over the analysis directions and turns angular frequencies into other
 * abscissas. EFRDIR measures the directions from the main one, sorts them, lets EFCOSW weigh those
 * in the half circle around it and puts the weights back in the caller's order. EFSYMS converts
 * through EFGRAV, which on finite depth gets the wave number from EFWNUM. The gravity is one
 * static value kept after its first reading, so later changes of the setting are not seen.
 */
#include "environment/spreading.h"

#include <cmath>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/helpers.h"
#include "runtime/messages/messag.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 57.29578f;

void Mismatch(int found, int expected, float main) {
  MSGPUT("Error in correspondence relative and main wave directions");
  MSGPUT("Only $$$$ of $$$$ matches for main direction $$$$$F$$$");
  MSGINT(found);
  MSGINT(expected);
  MSGREA(main * kDegrees);
  MSGUSE(2);
}

// The integral of cos^n from 0 to theta.
float CosinePowerIntegral(int n, float theta) {
  const float c = std::cos(theta), s = std::sin(theta);
  float in = n % 2 == 0 ? theta : s;
  // The reduction formula lowers the power by two a step, so even powers start from theta, the
  // integral of cos^0, and odd ones from sin. For n = 2 and theta = pi/2 the single step gives 0 +
  // 1/2 * pi/2 = 0.785.
  for (int k = n % 2 == 0 ? 2 : 3; k <= n; k += 2) {
    const float kk = static_cast<float>(k);
    in = std::pow(c, kk - 1) * s / kk + ((kk - 1) / kk) * in;
  }
  return in;
}

// The gravity of the abscissa conversion, read once.
struct Gravity {
  bool read = false;
  float g = 9.81f;
};

Gravity& Grav() {
  static Gravity s;
  return s;
}

}  // namespace

void env::ResetSpreadingForTests() { Grav() = Gravity{}; }

void EFRDIR(int kind, int power, const float* reldir, const float* relw, int ndir, const float* dir, float main,
            float tol, float* w, int& status) {
  status = 0;
  const int n = std::max(ndir, 0);
  std::vector<float> rel(static_cast<std::size_t>(n)), sorted(static_cast<std::size_t>(n), 0.0f);
  std::vector<int> index(static_cast<std::size_t>(n));
  int nrel = 0;
  for (int i = 0; i < n; ++i) {
    float r = dir[i] - main;
    // Takes off or adds one turn at most, so DIR and MAIN must not lie further apart than about a
    // turn. With MAIN 0 a direction of 350 degrees becomes -10.
    if (r > 3 * kPi / 2 - tol) r -= kTwoPi;
    if (r < -(kPi / 2 + tol)) r += kTwoPi;
    rel[static_cast<std::size_t>(i)] = r;
    if (r < kPi / 2 + tol) ++nrel;
  }
  if (kind == 1) {
    int ones = 0;
    for (int i = 0; i < n; ++i) {
      w[i] = std::fabs(rel[static_cast<std::size_t>(i)]) < tol ? 1.0f : 0.0f;
      if (w[i] == 1.0f) ++ones;
    }
    if (ones != 1) {
      Mismatch(ones, 1, main);
      status = -1;
    }
    return;
  }
  // Ascending order puts the NREL directions within pi/2 of MAIN first; those after them keep
  // weight 0. The index holds one-based original positions for the last loop.
  EFISRT(1, n, rel.data(), index.data());
  if (kind == 0) {
    float wsum = 0;
    EFCOSW(power, rel.data(), nrel, sorted.data(), wsum);
  } else {
    int matches = 0;
    for (int j = 0; j < n; ++j)
      for (int m = 0; m < kind; ++m)
        if (std::fabs(rel[static_cast<std::size_t>(j)] - reldir[m]) < tol) {
          ++matches;
          sorted[static_cast<std::size_t>(j)] = relw[m];
        }
    if (matches != kind) {
      Mismatch(matches, kind, main);
      status = -1;
    }
  }
  for (int j = 0; j < n; ++j) w[index[static_cast<std::size_t>(j)] - 1] = sorted[static_cast<std::size_t>(j)];
}

void EFCOSW(int power, float* ang, int n, float* w, float& wsum) {
  wsum = 0;
  for (int i = 0; i < n; ++i) ang[i] = std::clamp(ang[i], -kPi / 2, kPi / 2);
  for (int i = 0; i < n; ++i) {
    // The outer cells reach to -pi/2 and pi/2, so the cells cover the half circle without gaps.
    // Angles -90, 0 and 90 degrees with power 2 have inner bounds at -45 and 45, integrals 0.143,
    // 1.285 and 0.143, and weights 0.09, 0.82 and 0.09.
    const float lo = i == 0 ? -kPi / 2 : (ang[i - 1] + ang[i]) / 2;
    const float hi = i == n - 1 ? kPi / 2 : (ang[i] + ang[i + 1]) / 2;
    w[i] = std::fabs(CosinePowerIntegral(power, hi) - CosinePowerIntegral(power, lo));
    wsum += w[i];
  }
  if (wsum > 0)
    for (int i = 0; i < n; ++i) w[i] /= wsum;
}

void EFGDIR(int capacity, int& nret, float* angles, int& nleft) {
  nret = nleft = 0;
  const env::Field dir = env::Lookup("FWD.DIR"), ang = env::Lookup("FWD.ANG");
  if (!dir.found || !ang.found) return;
  int nrec = 0;
  DSNREC(dir.tab, nrec);
  nret = std::min(std::max(capacity, 0), nrec);
  for (int i = 1; i <= nret; ++i) {
    int a = -1;
    DSADIX(dir.tab, dir.fld, JNONE, i, a);
    float rad = 0;
    DSRVA1(JGET, dir.tab, a, ang.fld, rad);
    float deg = static_cast<float>(std::lround(rad * 100 * kDegrees)) / 100;
    if (std::fabs(deg) < 0.001f) deg = 0;
    angles[i - 1] = deg;
  }
  nleft = std::max(nrec - capacity, 0);
}

void EFWNUM(float omega, float& k, float g, float depth, float tol, int& iterations) {
  tol = std::max(tol, 1e-5f);
  if (omega == 0 || g <= 0) {
    k = 0;
    iterations = 1000;
    return;
  }
  const float k0 = omega * omega / g;
  k = k0;
  iterations = 0;
  // From k0 * depth = 20 on, tanh is 1 in single precision, so the deep-water value already is the
  // answer.
  if (!(depth > 0) || !(k0 * depth < 20)) return;
  while (iterations < 200) {
    const float t = std::tanh(k * depth);
    // Newton step on k0 / k - tanh(k depth) = 0. The start k0 lies below the root of this falling
    // convex function, so the steps climb towards it and the signed dk / k can serve as the stop
    // test. Omega 1, g 9.81 and depth 10 start at 0.1019 and first step by 0.0166.
    const float dk = (k0 / k - t) / ((1 - t * t) * depth + k0 / (k * k));
    k += dk;
    ++iterations;
    if (dk / k <= tol) break;
  }
}

float EFGRAV(int kind, float x, float depth) {
  Gravity& s = Grav();
  if (!s.read) {
    DAGERC("GRAVITY", s.g);
    s.read = true;
  }
  if (kind == 2) return kTwoPi / x;
  if (kind == 3) {
    if (depth > 0) {
      float k = 0;
      int it = 0;
      EFWNUM(x, k, s.g, depth, 0, it);
      return kTwoPi / k;
    }
    return kTwoPi / (x * x / s.g);
  }
  return x;
}

void EFSYMS(int kind, float depth, int n, float* x, float* y) {
  if (kind != 2 && kind != 3) return;
  // Converts and swaps in pairs from both ends, which leaves the middle value of an odd N for the
  // line after the loop. Frequencies 0.5 and 1 become periods 6.28 and 12.57.
  for (int i = 0; i < n / 2; ++i) {
    const int j = n - 1 - i;
    const float xi = EFGRAV(kind, x[i], depth), xj = EFGRAV(kind, x[j], depth);
    x[i] = xj;
    x[j] = xi;
    std::swap(y[i], y[j]);
  }
  if (n % 2 == 1) x[n / 2] = EFGRAV(kind, x[n / 2], depth);
}
