#include "environment/formable.h"

#include <algorithm>
#include <cmath>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/env_internal.h"
#include "environment/spectra.h"
#include "numerics/gamma.h"
#include "numerics/machine.h"

namespace {

constexpr int kRunGrid = 201;
constexpr int kMoments = 4, kInterpolation = 2;
constexpr const char* kNotFinite = "its values are not finite numbers";

bool AllFinite(std::span<const double> v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}
bool AllFinite(std::span<const float> v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// The fault of a trial that formed values, FINITE telling whether they all
// are.
std::string Fault(const num::ErrorTrial& trial, bool finite) {
  if (trial.failed()) return trial.report();
  return finite ? std::string() : std::string(kNotFinite);
}

}  // namespace

namespace env {

void GammaTables(int m, int f, int p, double l, double n, const double* w, double b, double* tc, double* tt,
                 double* ti) {
  const double r = 1.0 / n, a = l * r, bb = a - r;
  const double t = b * std::pow(w[f], -n);
  for (int i = 0; i <= m; ++i) {
    tc[i] = 0;
    for (int q = 1; q <= p; ++q) tc[i + 5 * q] = DGAMMA(bb - i * r + q);
  }
  for (int j = 0; j <= m; ++j)
    for (int q = 0; q <= p; ++q) tt[j + 5 * q] = DGAMIC(bb - j * r + q, t);
  for (int k = 1; k <= f; ++k) {
    const double u = b * std::pow(w[k], -n);
    for (int mm = 1; mm <= m + p + 1; ++mm) ti[(mm - 1) + 8 * (k - 1)] = DGAMIC(a - mm * r, u);
  }
}

std::string GammaFault(float l, float n, std::span<const float> periods, std::span<const float> omega) {
  num::ErrorTrial trial;
  bool finite = true;
  const int f = static_cast<int>(omega.size());
  std::vector<double> w(omega.size() + 1, 0.0);
  std::copy(omega.begin(), omega.end(), w.begin() + 1);
  const std::vector<float> grid = RunGrid(omega);
  std::vector<float> s(grid.size());
  std::vector<double> tc(20, 0.0), tt(20, 0.0), ti(8 * omega.size(), 0.0);
  // A run forms the closed form for these exponents only.
  const bool closed = l > 3 && n > 0;
  for (std::size_t k = 0; k < periods.size() && finite && !trial.failed(); ++k) {
    const float t = periods[k];
    if (std::find(periods.begin(), periods.begin() + static_cast<long>(k), t) != periods.begin() + static_cast<long>(k))
      continue;
    // The ordinates carry a run only where the closed form does not.
    if (!grid.empty()) {
      EFGGSP(kRunGrid, grid.data(), 1.0f, t, l, n, s.data());
      finite = closed || AllFinite(s);
    }
    if (!closed || !(t > 0)) continue;
    double a = 0, b = 0;
    EFGGNC(t, l, n, a, b);
    finite = finite && std::isfinite(a) && std::isfinite(b);
    if (f > 0) {
      GammaTables(kMoments, f, kInterpolation, l, n, w.data(), b, tc.data(), tt.data(), ti.data());
      finite = finite && AllFinite(tc) && AllFinite(tt) && AllFinite(ti);
    } else {
      // Without frequencies: the complete values, which need none.
      const double r = 1.0 / n, bb = (l - 1) * r;
      for (int i = 0; i <= kMoments; ++i)
        for (int q = 1; q <= kInterpolation; ++q) finite = finite && std::isfinite(DGAMMA(bb - i * r + q));
    }
  }
  return Fault(trial, finite);
}

float OchiShapeBound() {
  double xmin = 0, xmax = 0;
  D9GAML(xmin, xmax);
  return static_cast<float>(std::floor(xmax * 100) / 100);
}

std::string OchiFault(float hs1, float tp1, float lambda1, float hs2, float tp2, float lambda2,
                      std::span<const float> omega) {
  num::ErrorTrial trial;
  bool finite = std::isfinite(DGAMMA(lambda1)) && std::isfinite(DGAMMA(lambda2));
  if (!trial.failed() && !omega.empty()) {
    std::vector<float> s(omega.size());
    float hs = 0, tz = 0;
    EFOCHI(static_cast<int>(omega.size()), omega.data(), hs1, tp1, lambda1, hs2, tp2, lambda2, hs, tz, s.data());
    finite = finite && std::isfinite(hs) && std::isfinite(tz) && AllFinite(s);
  }
  return Fault(trial, finite);
}

std::vector<float> RunFrequencies() {
  constexpr int kRoom = 250;
  const Field omg = Lookup("FWD.OMG");
  if (!omg.found) return {};
  int rec = -1;
  DSADAD(omg.tab, JALLNX, rec);
  if (rec <= 0) return {};
  std::vector<float> w(kRoom);
  w.resize(static_cast<std::size_t>(std::clamp(GetReals(omg.tab, rec, omg.fld, w.data(), kRoom), 0, kRoom)));
  return w;
}

std::vector<float> RunGrid(std::span<const float> omega) {
  if (omega.empty()) return {};
  std::vector<float> grid(kRunGrid);
  const float first = omega.front(), last = omega.back();
  grid[0] = first;
  for (int m = 1; m < kRunGrid; ++m)
    grid[static_cast<std::size_t>(m)] =
        first + static_cast<float>(m) * (last - first) / static_cast<float>(kRunGrid - 1);
  return grid;
}

}  // namespace env
