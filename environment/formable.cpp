/*
 * Tries out a wave spectrum before it is used: the checks form its values under a num::ErrorTrial,
 * which catches fatal reports, and test the results for infinities and NaN. GammaFault and
 * OchiFault both end in Fault, which gives the reason as text, or an empty string when nothing
 * went wrong. RunFrequencies and RunGrid supply the frequencies over which a trial can be made.
 */
#include "environment/formable.h"

#include <algorithm>
#include <cmath>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/env_internal.h"
#include "environment/moments.h"
#include "environment/spectra.h"
#include "numerics/gamma.h"
#include "numerics/machine.h"

namespace {

constexpr int kRunGrid = 201;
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
  // A caught report takes precedence, since it names the cause while the finiteness test only sees
  // the result.
  if (trial.failed()) return trial.report();
  return finite ? std::string() : std::string(kNotFinite);
}

}  // namespace

namespace env {

void GammaTables(int m, int f, int p, double l, double n, const double* w, double b, double* tt, double* ti) {
  for (int j = 0; j <= m; ++j) {
    tt[j] = 0;
    // TT is column-major with five rows, so TT(2, 1) lands on tt[7]. M up to 4 and P up to 3 fit
    // the 20 entries GammaFault provides.
    for (int q = 1; q <= p; ++q) tt[j + 5 * q] = TailMoment(j, q, l, n, w[f], b);
  }
  // The intervals need the powers 0 to M + P, so the 8 rows suffice only while M + P is at most 7.
  IntervalMoments(m + p, f, l, n, w, b, ti, 8);
}

std::string GammaMomentFault(double l, double n, int moments) {
  // The tail of the highest moment, where the transfer function decays as
  // w^-N, converges only for L + N above the order + 1.
  if (l + n > moments + 1) return {};
  return "the spectral moment of order " + std::to_string(moments) + " of a response is infinite: L + N must exceed " +
         std::to_string(moments + 1);
}

std::string GammaFault(float l, float n, std::span<const float> periods, std::span<const float> omega, int moments,
                       int interpolation) {
  num::ErrorTrial trial;
  bool finite = true;
  const int f = static_cast<int>(omega.size());
  std::vector<double> w(omega.size() + 1, 0.0);
  std::copy(omega.begin(), omega.end(), w.begin() + 1);
  const std::vector<float> grid = RunGrid(omega);
  std::vector<float> s(grid.size());
  // Lower orders leave some entries unwritten; the zeros there let the finiteness test below cover
  // the whole tables.
  std::vector<double> tt(20, 0.0), ti(8 * omega.size(), 0.0);
  // A run forms the closed form for these exponents only.
  const bool closed = l > 3 && n > 0;
  if (closed) {
    const std::string why = GammaMomentFault(l, n, moments);
    if (!why.empty()) return why;
  }
  for (std::size_t k = 0; k < periods.size() && finite && !trial.failed(); ++k) {
    const float t = periods[k];
    // A period met earlier in the list is skipped, as it would form the same values again: of 8,
    // 10, 8 the last is passed over.
    if (std::find(periods.begin(), periods.begin() + static_cast<long>(k), t) != periods.begin() + static_cast<long>(k))
      continue;
    // The ordinates carry a run only where the closed form does not.
    if (!grid.empty()) {
      EFGGSP(kRunGrid, grid.data(), 1.0f, t, l, n, s.data());
      finite = closed || AllFinite(s);
    }
    // The negated comparison leaves out a NaN period as well as zero and negative ones.
    if (!closed || !(t > 0)) continue;
    double a = 0, b = 0;
    EFGGNC(t, l, n, a, b);
    finite = finite && std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0;
    if (finite && f > 0) {
      GammaTables(moments, f, interpolation, l, n, w.data(), b, tt.data(), ti.data());
      finite = AllFinite(tt) && AllFinite(ti);
    }
  }
  return Fault(trial, finite);
}

float OchiShapeBound() {
  double xmin = 0, xmax = 0;
  D9GAML(xmin, xmax);
  // Rounding down keeps the bound within the limit D9GAML gives: 171.627 would become 171.62, not
  // 171.63.
  return static_cast<float>(std::floor(xmax * 100) / 100);
}

std::string OchiFault(float hs1, float tp1, float lambda1, float hs2, float tp2, float lambda2,
                      std::span<const float> omega) {
  num::ErrorTrial trial;
  bool finite = std::isfinite(DGAMMA(lambda1)) && std::isfinite(DGAMMA(lambda2));
  // The ordinates are formed only when the gamma functions raised no fatal report.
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
  // The lower clamp matters before the cast, where a negative count would turn into a huge size.
  w.resize(static_cast<std::size_t>(std::clamp(GetReals(omg.tab, rec, omg.fld, w.data(), kRoom), 0, kRoom)));
  return w;
}

std::vector<float> RunGrid(std::span<const float> omega) {
  if (omega.empty()) return {};
  std::vector<float> grid(kRunGrid);
  const float first = omega.front(), last = omega.back();
  grid[0] = first;
  // Each point is worked out from the first frequency, so rounding errors do not add up. From 0.2
  // to 2.2 the step is 0.01 and point 100 is 1.2; a single frequency gives 201 equal points.
  for (int m = 1; m < kRunGrid; ++m)
    grid[static_cast<std::size_t>(m)] =
        first + static_cast<float>(m) * (last - first) / static_cast<float>(kRunGrid - 1);
  return grid;
}

}  // namespace env
