#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/moments.h"
#include "environment/spectra.h"
#include "environment/spreading.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/spectral_internal.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace resp::compute {

namespace {

// The points of the reference grid of a grid W and the ascending
// frequencies TW of a transfer function (see ReferenceGridOf), with the
// data they were formed of (a user spectrum's table frequencies or a
// parametric spectrum's peak points among them). Per point: its
// trapezoidal weight, the interval K of TW that holds it, its distance
// from TW(K), and where its density is found: at W's subdivision SOURCE,
// or, for SOURCE -1 - e, at EXTRA(e).
struct ReferenceGrid {
  std::vector<float> w, tw, knots;
  std::vector<double> weight, offset;
  std::vector<int> interval, source;
  std::vector<float> extra;
};

// The reference m0 of a wave spectrum on a reference grid, per interval
// k of its transfer function's frequencies TW: the sums of weight times
// density times the distance from TW(k) to the powers 0, 1 and 2.
struct IntervalSums {
  std::vector<float> tw;
  std::vector<double> p0, p1, p2;
};

// The densities of a wave spectrum at its grid's subdivisions, from its
// definition (FORMULA, of the form FORM) or, where that does not give its
// stored densities, linear between them, and its interval sums on
// reference grids; with the data they were formed of.
struct DensityEntry {
  std::string type;
  std::vector<float> par, w, s, table_w, table_s;
  bool formula = false;
  int form = 0;
  std::vector<float> sub;
  std::vector<IntervalSums> sums;
};

// The module state: the caches of the running request.
struct State {
  bool caching = true;
  std::map<std::tuple<std::string, float, float>, TransferData> transfers;
  std::map<ShortTermKey, ShortTerm> short_terms;
  // Compared by content, so kept whatever the caching switch.
  std::vector<ReferenceGrid> references;
  std::map<std::string, DensityEntry> densities;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void ClearRequestCaches() {
  S().transfers.clear();
  S().short_terms.clear();
  S().references.clear();
  S().densities.clear();
}

void SetCaching(bool on) {
  S().caching = on;
  ClearRequestCaches();
}

bool Caching() { return S().caching; }

std::map<ShortTermKey, ShortTerm>& ShortTermCache() { return S().short_terms; }

bool LoadSpectrum(std::string_view name, WaveSpectrum& spec) {
  const DataSetGuard guard;
  guard.Common();
  spec.name = FPadded(name, 8);
  std::string type(16, ' '), text(216, ' ');
  int scale[2] = {0, 0}, npar = 9, st = 0;
  spec.par.assign(9, 0.0f);
  EFPDWC("GET", spec.name, FText(type), FText(text), scale, npar, spec.par.data(), st);
  if (st != 0) {
    if (!EFFEXT("FUN.NAM", " ", spec.name)) return false;
    npar = 9;
    EFPFUN("GET", spec.name, FText(type), FText(text), scale, npar, spec.par.data(), st);
    if (st != 0) return false;
  }
  spec.type = Trimmed(type);
  spec.w.clear();
  spec.s.clear();
  spec.table_w.clear();
  spec.table_s.clear();
  spec.fetched = 0;
  if (spec.gamma() || spec.directional()) return true;
  std::vector<float> x(kGridPoints), y(kGridPoints);
  int n = 0;
  EFGFRA(spec.name, n, x.data(), y.data(), st);
  if (st != 0) return false;
  n = std::clamp(n, 0, kGridPoints);
  spec.fetched = n;
  if (spec.type == "WAV-SPC-USER" && n >= 2) {
    spec.table_w.assign(x.begin(), x.begin() + n);
    spec.table_s.assign(y.begin(), y.begin() + n);
    spec.w.assign(kGridPoints, 0.0f);
    spec.s.assign(kGridPoints, 0.0f);
    UserGrid(n, x.data(), y.data(), spec.w.data(), spec.s.data());
  } else {
    spec.w.assign(x.begin(), x.begin() + n);
    spec.s.assign(y.begin(), y.begin() + n);
  }
  return true;
}

int DefinitionForms(const WaveSpectrum& spec) { return spec.type == "WAV-SPC-TH" ? 2 : 1; }

bool DefinedDensities(const WaveSpectrum& spec, const std::vector<float>& x, std::vector<float>& s, int form,
                      std::string* fault) {
  const int n = static_cast<int>(x.size());
  s.assign(x.size(), 0.0f);
  if (spec.type == "WAV-SPC-USER") {
    const std::vector<float>&tw = spec.table_w, &ts = spec.table_s;
    if (tw.size() < 2 || ts.size() != tw.size()) return false;
    for (std::size_t j = 0; j < x.size(); ++j) {
      const std::size_t above = static_cast<std::size_t>(std::upper_bound(tw.begin(), tw.end(), x[j]) - tw.begin());
      if (above == 0 || above == tw.size()) {
        s[j] = above == 0 ? ts.front() : ts.back();
        continue;
      }
      const std::size_t k = above - 1;
      s[j] = ts[k] + (x[j] - tw[k]) * (ts[above] - ts[k]) / (tw[above] - tw[k]);
    }
    return true;
  }
  if (spec.par.size() < 9) return false;
  const std::vector<float>& p = spec.par;
  float hs = p[1], t = p[2], alpha = p[4], wp = p[3];
  int st = 0;
  num::ErrorTrial trial(num::ErrorTrial::Warnings::kDeliver);
  if (spec.type == "WAV-SPC-PM") {
    EFSPEC(1, n, x.data(), s.data(), hs, t, alpha, wp, 0.0f, 0, 0, 0, 0, st);
  } else if (spec.type == "WAV-SPC-ISSC") {
    EFSPEC(4, n, x.data(), s.data(), hs, t, alpha, wp, 0.0f, 0, 0, 0, 0, st);
  } else if (spec.type == "WAV-SPC-JONSWAP") {
    // By its Phillips constant and peak frequency, whatever it was given
    // by, under the gravity they were formed with.
    const float g = env::JonswapGravity(hs, alpha, wp, p[5], p[6], p[7]);
    EFSPEC(12, n, x.data(), s.data(), hs, t, alpha, wp, 0.0f, p[5], p[6], p[7], g > 0 ? g : Real("GRAVITY"), st);
  } else if (spec.type == "WAV-SPC-TH") {
    if (form == 0)
      EFSPEC(3, n, x.data(), s.data(), hs, t, alpha, wp, 0.0f, 0, 0, 0, Real("GRAVITY"), st);
    else
      env::TwoPeakOnGrid(static_cast<int>(spec.w.size()), spec.w.data(), n, x.data(), hs, wp, Real("GRAVITY"),
                         s.data());
  } else if (spec.type == "WAV-SPC-OCHIHUBB") {
    float h = 0, tz = 0;
    EFOCHI(n, x.data(), p[3], p[4], p[5], p[6], p[7], p[8], h, tz, s.data());
  } else {
    return false;
  }
  if (trial.failed() && fault != nullptr) *fault = trial.report();
  return st == 0 && !trial.failed();
}

bool LoadDirection(const WaveSpectrum& spec, float dir, std::vector<float>& w, std::vector<float>& s) {
  const DataSetGuard guard;
  guard.Common();
  w.assign(kGridPoints, 0.0f);
  s.assign(kGridPoints, 0.0f);
  int n = kGridPoints, st = 0;
  EFGDWS(spec.name, dir, n, w.data(), s.data(), st);
  if (st != 0) return false;
  n = std::clamp(n, 0, kGridPoints);
  w.resize(static_cast<std::size_t>(n));
  s.resize(static_cast<std::size_t>(n));
  return true;
}

bool FetchTransfer(std::string_view name, float dir, float fro, TransferData& t) {
  const std::string key = FPadded(name, 8);
  if (S().caching) {
    auto it = S().transfers.find({key, dir, fro});
    if (it != S().transfers.end()) {
      t = it->second;
      return true;
    }
  }
  t.w.assign(kGridPoints, 0.0f);
  t.re.assign(kGridPoints, 0.0f);
  t.im.assign(kGridPoints, 0.0f);
  int n = 0, st = 0;
  GETTRD(key, dir, fro, n, t.w, t.re, t.im, st);
  if (st != 0) return false;
  n = std::clamp(n, 0, kGridPoints);
  t.w.resize(static_cast<std::size_t>(n));
  t.re.resize(static_cast<std::size_t>(n));
  t.im.resize(static_cast<std::size_t>(n));
  t.name = Trimmed(key);
  t.dir = dir;
  if (S().caching) S().transfers[{key, dir, fro}] = t;
  return true;
}

bool LoadSpreading(std::string_view name, Spreading& spr) {
  spr = Spreading{};
  spr.name = Trimmed(name);
  if (spr.none()) return true;
  const DataSetGuard guard;
  guard.Common();
  std::string type(16, ' '), text(216, ' ');
  std::vector<float> par(9, 0.0f);
  int scale[2] = {0, 0}, npar = 9, st = 0;
  EFPFUN("GET", FPadded(name, 8), FText(type), FText(text), scale, npar, par.data(), st);
  if (st != 0) return false;
  spr.type = Trimmed(type);
  spr.exponent = static_cast<int>(std::lround(par[0]));
  if (spr.type != "WAV-SPR-COS") {
    std::vector<float> x(kGridPoints), y(kGridPoints);
    int n = 0;
    EFGFRA(FPadded(name, 8), n, x.data(), y.data(), st);
    n = std::clamp(n, 0, kGridPoints);
    spr.angles.assign(x.begin(), x.begin() + n);
    spr.values.assign(y.begin(), y.begin() + n);
  }
  return true;
}

bool SpreadWeights(const Spreading& spr, float dir0, const std::vector<float>& dirs, std::vector<float>& w) {
  const std::size_t n = dirs.size();
  w.assign(n, 0.0f);
  if (n == 0) return true;
  const float tol_deg = Real("TOLER DIR DEG");
  const float tol = tol_deg * kDegToRad;
  const float two_pi = 2.0f * kPi;
  float theta0 = dir0 * kDegToRad;
  if (theta0 < 0.0f) theta0 += two_pi;
  const bool cos = spr.type == "WAV-SPR-COS";
  const bool half = std::fabs(dirs.back() - dirs.front()) <= 180.0f + tol_deg;
  int st = 0;
  if (cos && half) {
    std::vector<float> list;
    for (float d : dirs) list.push_back(d * kDegToRad);
    for (std::size_t k = 0; k < n; ++k) list.push_back(list[k] < kPi ? list[k] + kPi : list[k] - kPi);
    std::vector<int> place(2 * n, -1);
    std::vector<float> taken;
    for (std::size_t k = 0; k < 2 * n; ++k) {
      float d = std::fmod(std::fabs(list[k] - theta0), two_pi);
      d = std::min(d, two_pi - d);
      // Within the direction tolerance of 90 degrees counts as 90 degrees,
      // on both sides alike.
      if (d <= kPi / 2 + tol) {
        place[k] = static_cast<int>(taken.size());
        taken.push_back(list[k]);
      }
    }
    std::vector<float> wt(taken.size(), 0.0f);
    EFRDIR(0, spr.exponent, nullptr, nullptr, static_cast<int>(taken.size()), taken.data(), theta0, tol, wt.data(), st);
    for (std::size_t k = 0; k < n; ++k) {
      if (place[k] >= 0) w[k] += wt[static_cast<std::size_t>(place[k])];
      if (place[n + k] >= 0) w[k] += wt[static_cast<std::size_t>(place[n + k])];
    }
    return true;
  }
  std::vector<float> rad;
  for (float d : dirs) {
    float r = d * kDegToRad;
    if (r < 0.0f) r += two_pi;
    rad.push_back(r);
  }
  if (cos) {
    EFRDIR(0, spr.exponent, nullptr, nullptr, static_cast<int>(n), rad.data(), theta0, tol, w.data(), st);
  } else {
    EFRDIR(static_cast<int>(spr.angles.size()), 0, spr.angles.data(), spr.values.data(), static_cast<int>(n),
           rad.data(), theta0, tol, w.data(), st);
  }
  return st == 0;
}

std::vector<float> CircleShares(const std::vector<float>& dirs) {
  const std::size_t n = dirs.size();
  std::vector<float> w(n, 0.0f);
  for (std::size_t k = 0; k < n; ++k) {
    const float before = k == 0 ? dirs[n - 1] - 360.0f : dirs[k - 1];
    const float after = k + 1 == n ? dirs[0] + 360.0f : dirs[k + 1];
    w[k] = (after - before) / 2.0f / 360.0f;
  }
  return w;
}

namespace {

// Refuses the moments of T under SPEC for WHY (its lines); false.
bool NotFormed(const TransferData& t, const WaveSpectrum& spec, std::vector<std::string> why) {
  why.insert(why.begin(), "Response variable " + t.name + " " + AtDirection(t.dir) + " under wave spectrum " +
                              Trimmed(spec.name) + ":");
  why.emplace_back("No result is formed from it");
  NotKept(why);
  return false;
}
bool NotFormed(const TransferData& t, const WaveSpectrum& spec, const std::string& why) {
  return NotFormed(t, spec, std::vector<std::string>{why});
}

// Fewer grid points than this on a transfer function's frequency range
// cannot resolve its response.
constexpr int kMinPointsOnTransfer = 10;
// The relative difference of m0 from that of the reference grid beyond
// which a frequency grid cannot resolve a response.
constexpr double kGridTolerance = 0.02;
// The points the reference grid adds evenly inside each interval of the
// grid and of the transfer function's frequencies.
constexpr int kInnerPoints = 7;
// The relative difference from the stored densities, of the largest
// density of the definition, up to which a formula is taken to give them.
constexpr float kDefinitionTolerance = 1e-4f;
// A parametric spectrum's peak narrower than this many of the reference
// grid's steps of W is given points of its own, kPeakSteps to a width, out
// to where it falls to kPeakShare of its height (a JONSWAP peak factor to
// 1 + kPeakShare).
constexpr double kPeakWidthSteps = 4;
constexpr int kPeakSteps = 8;
constexpr double kPeakShare = 1e-4;

// The number of the frequencies W that lie within the frequency range of
// the transfer function T (its ends included, to single-precision rounding).
int GridPointsOn(const TransferData& t, const std::vector<float>& w) {
  if (t.w.empty()) return 0;
  const auto range = std::minmax_element(t.w.begin(), t.w.end());
  const float lo = *range.first, hi = *range.second;
  const float tol = 1e-5f * std::max(std::fabs(lo), std::fabs(hi));
  return static_cast<int>(std::count_if(w.begin(), w.end(), [&](float x) { return x >= lo - tol && x <= hi + tol; }));
}

// The response ordinates of the transfer function T under the densities S
// at the ascending frequencies G: |H|^2 S, or D S for the drift, with |H|
// (D) linear between T's frequencies.
std::vector<float> Ordinates(const TransferData& t, bool drift, const std::vector<float>& g,
                             const std::vector<float>& s) {
  std::vector<float> out(g.size(), 0.0f);
  const int nt = static_cast<int>(t.w.size()), ng = static_cast<int>(g.size());
  if (nt == 0 || ng < 2) return out;
  if (drift) {
    EFINT4(nt, t.w.data(), t.re.data(), ng, g.data(), s.data(), out.data());
  } else {
    std::vector<float> mod(t.w.size());
    for (std::size_t k = 0; k < t.w.size(); ++k) mod[k] = Modulus(t.re[k], t.im[k]);
    EFINT2(nt, t.w.data(), mod.data(), ng, g.data(), s.data(), out.data());
  }
  return out;
}

// The angle A brought into (-pi, pi].
double Turn(double a) {
  constexpr double kTwoPi = 6.283185307179586;
  return a - kTwoPi * std::ceil(a / kTwoPi - 0.5);
}

// The phase of T (radians) at the ascending frequencies U: its own where U
// holds one of its frequencies, else linear between its neighbours the
// shorter way round, and that of its first or last frequency beyond them.
std::vector<double> PhaseAt(const TransferData& t, const std::vector<float>& u) {
  std::vector<double> out(u.size(), 0.0);
  if (t.w.empty()) return out;
  const auto phase = [&](std::size_t k) { return std::atan2(static_cast<double>(t.im[k]), t.re[k]); };
  std::size_t k = 0;
  for (std::size_t j = 0; j < u.size(); ++j) {
    while (k + 1 < t.w.size() && u[j] >= t.w[k + 1]) ++k;
    if (u[j] <= t.w[k] || k + 1 == t.w.size()) {
      out[j] = phase(k);
      continue;
    }
    const double f = (static_cast<double>(u[j]) - t.w[k]) / (static_cast<double>(t.w[k + 1]) - t.w[k]);
    out[j] = phase(k) + f * Turn(phase(k + 1) - phase(k));
  }
  return out;
}

}  // namespace

CoParts CoPartsAt(const TransferData& t1, const TransferData& t2, const std::vector<float>& g) {
  CoParts out{std::vector<float>(g.size(), 0.0f), std::vector<float>(g.size(), 0.0f),
              std::vector<float>(g.size(), 1.0f)};
  const int ng = static_cast<int>(g.size());
  if (t1.w.empty() || t2.w.empty() || ng < 2) return out;
  // The moduli at G as the response spectra have them.
  std::vector<float>&mod1 = out.mod1, &mod2 = out.mod2;
  for (const auto& [t, mod] : {std::pair{&t1, &mod1}, std::pair{&t2, &mod2}}) {
    std::vector<float> m(t->w.size());
    for (std::size_t k = 0; k < m.size(); ++k) m[k] = Modulus(t->re[k], t->im[k]);
    EFINT3(static_cast<int>(m.size()), ng, t->w.data(), m.data(), g.data(), mod->data());
  }
  // The phase difference at the frequencies of both, turned the shorter
  // way from each to the next, then linear between them.
  std::vector<float> u(t1.w);
  u.insert(u.end(), t2.w.begin(), t2.w.end());
  std::sort(u.begin(), u.end());
  u.erase(std::unique(u.begin(), u.end()), u.end());
  const std::vector<double> p1 = PhaseAt(t1, u), p2 = PhaseAt(t2, u);
  std::vector<float> d(u.size());
  double last = 0;
  for (std::size_t k = 0; k < u.size(); ++k) {
    const double here = p1[k] - p2[k];
    last = k == 0 ? Turn(here) : last + Turn(here - (p1[k - 1] - p2[k - 1]));
    d[k] = static_cast<float>(last);
  }
  std::vector<float> diff(g.size());
  EFINT3(static_cast<int>(u.size()), ng, u.data(), d.data(), g.data(), diff.data());
  for (std::size_t j = 0; j < g.size(); ++j) out.cos[j] = std::cos(diff[j]);
  return out;
}

std::vector<float> CoOrdinates(const TransferData& t1, const TransferData& t2, const std::vector<float>& g,
                               const std::vector<float>& s) {
  const CoParts p = CoPartsAt(t1, t2, g);
  std::vector<float> out(g.size(), 0.0f);
  if (t1.w.empty() || t2.w.empty() || g.size() < 2) return out;
  for (std::size_t j = 0; j < g.size(); ++j) out[j] = p.mod1[j] * p.mod2[j] * s[j] * p.cos[j];
  return out;
}

namespace {

// m0 of the ordinates Y at the frequencies G by the trapezoidal rule.
double TrapezoidM0(const std::vector<float>& g, const std::vector<float>& y) {
  double m = 0;
  for (std::size_t i = 0; i + 1 < g.size(); ++i)
    m += 0.5 * std::fabs(static_cast<double>(g[i + 1]) - g[i]) * (static_cast<double>(y[i]) + y[i + 1]);
  return m;
}

// The subdivisions of the ascending frequencies W: W's and kInnerPoints
// more evenly inside each of its intervals, W(i) at position
// i (kInnerPoints + 1).
std::vector<float> Subdivisions(const std::vector<float>& w) {
  std::vector<float> g;
  if (w.empty()) return g;
  g.reserve((w.size() - 1) * (kInnerPoints + 1) + 1);
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    for (int k = 0; k <= kInnerPoints; ++k)
      g.push_back(w[i] + static_cast<float>(k) / (kInnerPoints + 1) * (w[i + 1] - w[i]));
  g.push_back(w.back());
  return g;
}

// The densities S on the ascending grid W linear between its points, at
// the ascending frequencies X within its range.
std::vector<float> LinearDensities(const std::vector<float>& w, const std::vector<float>& s,
                                   const std::vector<float>& x) {
  std::vector<float> out(x.size(), 0.0f);
  std::size_t i = 0;
  for (std::size_t j = 0; j < x.size(); ++j) {
    while (i + 2 < w.size() && x[j] > w[i + 1]) ++i;
    const float h = w[i + 1] - w[i];
    const float f = h > 0 ? std::clamp((x[j] - w[i]) / h, 0.0f, 1.0f) : 0.0f;
    out[j] = s[i] * (1.0f - f) + s[i + 1] * f;
  }
  return out;
}

// Points at a parametric spectrum's narrow peaks on the grid W, at their
// own widths: a JONSWAP peak factor gamma^exp(-z^2/2), z the distance
// from wp in widths sigma_a wp below it and sigma_b wp above; an
// Ochi-Hubble part, about a normal peak in ln w at 2 pi / Tp of width 1 /
// (2 sqrt(4 lambda + 1)). A peak that W's subdivisions resolve (at least
// kPeakWidthSteps of them to its narrower width) has none.
std::vector<float> PeakPoints(const WaveSpectrum& spec, const std::vector<float>& w) {
  std::vector<float> out;
  if (spec.par.size() < 9 || w.size() < 2) return out;
  double step = 0;
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    step = std::max(step, (static_cast<double>(w[i + 1]) - w[i]) / (kInnerPoints + 1));
  // The points at Z widths from the peak out to REACH widths, AT(Z) their
  // frequencies, when the narrower width NARROW (rad/s) is not resolved.
  const auto add = [&](double narrow, double reach, const auto& at) {
    if (!(narrow > 0) || !(narrow < kPeakWidthSteps * step) || !(reach > 0)) return;
    const int n = static_cast<int>(std::ceil(reach * kPeakSteps));
    for (int k = -n; k <= n; ++k) {
      const double x = at(static_cast<double>(k) / kPeakSteps);
      if (x > 0 && x < FLT_MAX) out.push_back(static_cast<float>(x));
    }
  };
  const std::vector<float>& p = spec.par;
  if (spec.type == "WAV-SPC-JONSWAP") {
    const double wp = p[3], lg = std::fabs(std::log(static_cast<double>(p[5])));
    const double below = p[6] * wp, above = p[7] * wp;
    if (lg > kPeakShare)
      add(std::min(below, above), std::sqrt(2 * std::log(lg / kPeakShare)),
          [&](double z) { return wp + z * (z < 0 ? below : above); });
  } else if (spec.type == "WAV-SPC-OCHIHUBB") {
    for (int part = 0; part < 2; ++part) {
      const double tp = p[static_cast<std::size_t>(4 + 3 * part)], l = p[static_cast<std::size_t>(5 + 3 * part)];
      if (!(tp > 0) || !(l > 0)) continue;
      const double wp = 6.283185307179586 / tp, width = 1 / (2 * std::sqrt(4 * l + 1));
      add(wp * width, std::sqrt(2 * std::log(1 / kPeakShare)), [&](double z) { return wp * std::exp(z * width); });
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The reference grid of the grid W and the ascending frequencies TW of a
// transfer function: the subdivisions of W and of TW and the frequencies
// KNOTS (a user spectrum's table, a parametric spectrum's narrow peaks)
// from the higher of W's and TW's first frequencies to the lower of their
// last, where the response is not 0; with the weights of the trapezoidal
// rule.
ReferenceGrid ReferenceGridOf(const std::vector<float>& w, const std::vector<float>& tw,
                              const std::vector<float>& knots) {
  ReferenceGrid rg{w, tw, knots, {}, {}, {}, {}, {}};
  if (w.size() < 2 || tw.size() < 2) return rg;
  const float lo = std::max(w.front(), tw.front()), hi = std::min(w.back(), tw.back());
  if (!(lo < hi)) return rg;
  // A point: its frequency and its subdivision of W, or -1.
  struct Point {
    float x;
    int sub;
  };
  const std::vector<float> sub = Subdivisions(w), on_t = Subdivisions(tw);
  std::vector<Point> p;
  p.reserve(sub.size() + on_t.size() + knots.size() + 2);
  for (std::size_t i = 0; i < sub.size(); ++i)
    if (sub[i] >= lo && sub[i] <= hi) p.push_back({sub[i], static_cast<int>(i)});
  for (const std::vector<float>* v : {&on_t, &knots})
    for (float x : *v)
      if (x >= lo && x <= hi) p.push_back({x, -1});
  std::stable_sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  p.erase(std::unique(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x == b.x; }), p.end());
  std::size_t k = 0;
  for (std::size_t j = 0; j < p.size(); ++j) {
    const double below = j > 0 ? static_cast<double>(p[j].x) - p[j - 1].x : 0.0;
    const double above = j + 1 < p.size() ? static_cast<double>(p[j + 1].x) - p[j].x : 0.0;
    while (k + 2 < tw.size() && p[j].x >= tw[k + 1]) ++k;
    rg.weight.push_back(0.5 * (below + above));
    rg.interval.push_back(static_cast<int>(k));
    rg.offset.push_back(static_cast<double>(p[j].x) - tw[k]);
    if (p[j].sub >= 0) {
      rg.source.push_back(p[j].sub);
    } else {
      rg.source.push_back(-1 - static_cast<int>(rg.extra.size()));
      rg.extra.push_back(p[j].x);
    }
  }
  return rg;
}

// The reference grid of W, TW and KNOTS, formed once: a request meets the
// same grid and transfer functions at every sea state.
const ReferenceGrid& CachedReferenceGrid(const std::vector<float>& w, const std::vector<float>& tw,
                                         const std::vector<float>& knots) {
  std::vector<ReferenceGrid>& cache = S().references;
  for (const ReferenceGrid& e : cache)
    if (e.tw == tw && e.w == w && e.knots == knots) return e;
  constexpr std::size_t kEntries = 64;
  if (cache.size() >= kEntries) cache.clear();
  cache.push_back(ReferenceGridOf(w, tw, knots));
  return cache.back();
}

// The densities of SPEC (grid W, stored densities S) at W's subdivisions,
// formed once per spectrum and grid: from its definition, else linear
// between the stored densities. A user spectrum's table is its
// definition, the grid's densities made of it; a formula gives them where
// it meets them at W's points within kDefinitionTolerance of its own
// largest density, which a peak that W misses does not hide; of the forms
// a spectrum may have been formed by, the first that meets them.
DensityEntry& CachedDensities(const WaveSpectrum& spec, const std::vector<float>& w, const std::vector<float>& s) {
  DensityEntry& e = S().densities[spec.name];
  if (!e.w.empty() && e.type == spec.type && e.par == spec.par && e.w == w && e.s == s && e.table_w == spec.table_w &&
      e.table_s == spec.table_s)
    return e;
  e = DensityEntry{spec.type, spec.par, w, s, spec.table_w, spec.table_s, false, 0, {}, {}};
  const std::vector<float> sub = Subdivisions(w);
  std::vector<float> defined;
  std::string fault;
  for (int form = 0; form < DefinitionForms(spec) && !e.formula; ++form) {
    if (!DefinedDensities(spec, sub, defined, form, &fault)) continue;
    float top = 0, off = 0;
    for (float own : defined) top = std::max(top, std::fabs(own));
    for (std::size_t i = 0; i < w.size(); ++i) {
      const float stored = s[i], own = defined[i * (kInnerPoints + 1)];
      top = std::max(top, std::fabs(stored));
      off = std::max(off, std::fabs(own - stored));
    }
    const bool finite = std::all_of(defined.begin(), defined.end(), [](float x) { return std::isfinite(x); });
    e.formula = finite && (spec.type == "WAV-SPC-USER" || off <= kDefinitionTolerance * top);
    e.form = form;
  }
  if (!e.formula && !fault.empty()) {
    MSGPUT("The record of wave spectrum");
    MSGATX(1, Trimmed(spec.name));
    MSGATX(1, "is damaged: its parameters cannot be formed (" + fault + ").");
    MSGPUT("Its stored densities are used.");
    MSGUSE(1);
  }
  e.sub = e.formula ? std::move(defined) : LinearDensities(w, s, sub);
  return e;
}

// The interval sums of the spectrum of E (SPEC) on the reference grid RG,
// formed once per spectrum and transfer function frequencies: the
// densities at its points other than W's subdivisions come from the
// spectrum's definition, or linear between its stored densities as in E.
const IntervalSums& CachedSums(DensityEntry& e, const WaveSpectrum& spec, const ReferenceGrid& rg) {
  for (const IntervalSums& m : e.sums)
    if (m.tw == rg.tw) return m;
  constexpr std::size_t kSets = 16;
  if (e.sums.size() >= kSets) e.sums.clear();
  std::vector<float> extra;
  if (!e.formula || !DefinedDensities(spec, rg.extra, extra, e.form)) extra = LinearDensities(e.w, e.s, rg.extra);
  IntervalSums m{rg.tw, {}, {}, {}};
  const std::size_t n = rg.tw.size() > 1 ? rg.tw.size() - 1 : 0;
  m.p0.assign(n, 0.0);
  m.p1.assign(n, 0.0);
  m.p2.assign(n, 0.0);
  for (std::size_t j = 0; j < rg.weight.size(); ++j) {
    const int from = rg.source[j];
    const double d = from >= 0 ? e.sub[static_cast<std::size_t>(from)] : extra[static_cast<std::size_t>(-1 - from)];
    const double v = rg.weight[j] * d, x = rg.offset[j];
    const std::size_t k = static_cast<std::size_t>(rg.interval[j]);
    m.p0[k] += v;
    m.p1[k] += v * x;
    m.p2[k] += v * x * x;
  }
  e.sums.push_back(std::move(m));
  return e.sums.back();
}

std::string Number(float x) {
  char t[32];
  std::snprintf(t, sizeof t, "%g", static_cast<double>(x));
  return t;
}

std::string Exponent(double x) {
  char t[32];
  std::snprintf(t, sizeof t, "%.3E", x);
  return t;
}

// The reference m0 of the transfer function T (the drift if DRIFT) under
// the wave spectrum SPEC on its grid W (densities S): the trapezoidal rule
// on the reference grid of W and T's frequencies (and the spectrum's table
// or narrow peaks), |H| (D) linear between T's frequencies and 0 beyond
// them, the spectrum's densities from its definition.
double ReferenceM0(const TransferData& t, const WaveSpectrum& spec, const std::vector<float>& w,
                   const std::vector<float>& s, bool drift) {
  // T's frequencies in ascending order with its modulus (drift) there.
  std::vector<std::pair<float, float>> h;
  h.reserve(t.w.size());
  for (std::size_t k = 0; k < t.w.size(); ++k) h.emplace_back(t.w[k], drift ? t.re[k] : Modulus(t.re[k], t.im[k]));
  if (!std::is_sorted(h.begin(), h.end())) std::stable_sort(h.begin(), h.end());
  std::vector<float> tw(h.size());
  for (std::size_t k = 0; k < h.size(); ++k) tw[k] = h[k].first;
  const ReferenceGrid& rg =
      CachedReferenceGrid(w, tw, spec.type == "WAV-SPC-USER" ? spec.table_w : PeakPoints(spec, w));
  DensityEntry& densities = CachedDensities(spec, w, s);
  const IntervalSums& m = CachedSums(densities, spec, rg);
  double fine = 0;
  for (std::size_t k = 0; k < m.p0.size(); ++k) {
    const double span = static_cast<double>(tw[k + 1]) - tw[k];
    const double a = h[k].second, b = span > 0 ? (h[k + 1].second - a) / span : 0.0;
    fine += drift ? a * m.p0[k] + b * m.p1[k] : a * a * m.p0[k] + 2 * a * b * m.p1[k] + b * b * m.p2[k];
  }
  return fine;
}

// Whether the grid W of the wave spectrum SPEC (densities S) resolves the
// response of the transfer function T whose ordinates on W are OUT: at
// least kMinPointsOnTransfer of its points on T's frequency range, and its
// m0 within kGridTolerance of the reference m0. False after a report that
// names the grid's range, the variable and the count or both m0s.
bool Resolved(const TransferData& t, const WaveSpectrum& spec, const std::vector<float>& w, const std::vector<float>& s,
              bool drift, const std::vector<float>& out) {
  if (spec.gamma() || spec.directional() || w.empty()) return true;
  // The texts of a report, formed for a refusal only.
  const auto head = [&] {
    return "Response variable " + t.name + " " + AtDirection(t.dir) + " under wave spectrum " + Trimmed(spec.name) +
           ":";
  };
  const auto range = [&] { return "the frequency range " + Number(w.front()) + " to " + Number(w.back()) + " rad/s"; };
  const auto tf = [&] {
    if (t.w.empty()) return std::string("none");
    const auto [lo, hi] = std::minmax_element(t.w.begin(), t.w.end());
    return Number(*lo) + " to " + Number(*hi) + " rad/s";
  };
  const int on = GridPointsOn(t, w);
  if (on < kMinPointsOnTransfer) {
    NotKept({head(), range() + " puts " + std::to_string(on) + " of its " + std::to_string(w.size()) + " grid points",
             "on the frequencies of its transfer function, " + tf() + ":",
             "fewer than " + std::to_string(kMinPointsOnTransfer) +
                 ", the grid cannot resolve it. No result is formed from it"});
    return false;
  }
  if (w.size() < 2 || s.size() != w.size() || !std::is_sorted(w.begin(), w.end())) return true;
  const double fine = ReferenceM0(t, spec, w, s, drift);
  const double on_grid = TrapezoidM0(w, out);
  // Not finite numbers are refused after the check. Below the least
  // normal single both are 0, as a single holds them.
  if (!std::isfinite(on_grid) || !(std::fabs(on_grid - fine) > kGridTolerance * std::fabs(fine))) return true;
  if (std::fabs(on_grid) < FLT_MIN && std::fabs(fine) < FLT_MIN) return true;
  NotKept({head(), range() + " gives m0 " + Exponent(on_grid) + " on its " + std::to_string(w.size()) + " grid points",
           "and " + Exponent(fine) + " on a finer grid with the frequencies of its transfer function,",
           tf() + ": more than " + Number(static_cast<float>(100 * kGridTolerance)) + " % apart, the grid",
           "cannot resolve it. No result is formed from it"});
  return false;
}

}  // namespace

bool Moments(const TransferData& t, const WaveSpectrum& spec, const std::vector<float>& w, const std::vector<float>& s,
             bool drift, float fro, float dir0, float* m, std::vector<float>* rs) {
  std::fill_n(m, 4, 0.0f);
  const int nt = static_cast<int>(t.w.size());
  const std::string beyond = drift ? "its drift spectrum D S is beyond single precision"
                                   : "its response spectrum |H|^2 S is beyond single precision";
  const std::string moments = "its spectral moments are not finite numbers within single precision";
  if (spec.gamma()) {
    std::vector<float> mod(t.w.size());
    for (std::size_t k = 0; k < t.w.size(); ++k) {
      mod[k] = drift ? t.re[k] : t.re[k] * t.re[k] + t.im[k] * t.im[k];
    }
    if (!AllFit(mod)) return NotFormed(t, spec, "its squared transfer function |H|^2 is beyond single precision");
    float mm[3] = {0, 0, 0};
    int ierr = 0;
    num::ErrorTrial trial(num::ErrorTrial::Warnings::kDeliver);
    EFSMDR(nt, t.w.data(), mod.data(), spec.par[1], spec.par[2], spec.par[4], spec.par[5], mm, ierr);
    if (trial.failed())
      return NotFormed(
          t, spec,
          {"its record is damaged: General Gamma with L = " + Number(spec.par[4]) + " and N = " + Number(spec.par[5]),
           "cannot be formed (" + trial.report() + ")"});
    if (ierr != 0) {
      // After the limit's own lines, the variable, its heading and count.
      char at[24];
      std::snprintf(at, sizeof at, " at %.1f ", static_cast<double>(t.dir));
      const std::string limit = std::to_string(env::kGammaFrequencies);
      // A co-spectrum gives a frequency twice where one variable's range
      // ends inside the other's.
      std::vector<float> distinct = t.w;
      std::sort(distinct.begin(), distinct.end());
      const auto held = std::unique(distinct.begin(), distinct.end()) - distinct.begin();
      const std::string count = t.with.empty() || held == nt
                                    ? std::to_string(nt) + " frequencies"
                                    : std::to_string(held) + " frequencies together, " + std::to_string(nt) +
                                          " with the ends of their ranges";
      // The rest broken into lines by the message module.
      MSGPUT(t.with.empty() ? t.name + at + "holds" : t.name + " and " + t.with + at + "hold");
      MSGATX(1, count + (t.with.empty() || held != nt ? "" : " together") + "; a general gamma sea takes at most " +
                    limit + " (a co-spectrum: " + limit + " for both variables together)");
      MSGPUT("The moments of the general gamma spectrum " + Trimmed(spec.name) + " are not formed");
      MSGPUT("No result is stored for it");
      MSGUSE(2);
      return false;
    }
    if (!AllFit(mm)) return NotFormed(t, spec, moments);
    std::copy_n(mm, 3, m);
    if (rs != nullptr) rs->clear();
    return true;
  }
  const int ns = static_cast<int>(w.size());
  std::vector<float> out = Ordinates(t, drift, w, s);
  if (!Resolved(t, spec, w, s, drift, out)) return false;
  if (!AllFit(out)) return NotFormed(t, spec, beyond);
  std::vector<float> we(w);
  ENCFRQ(ns, fro, dir0 * kDegToRad, we.data());
  float hs = 0, tz = 0, eps = 0;
  EFSMOM(ns, w.data(), we.data(), out.data(), m[0], m[1], m[2], m[3], hs, tz, eps);
  if (!AllFit({m, 4})) {
    std::fill_n(m, 4, 0.0f);
    return NotFormed(t, spec, moments);
  }
  if (rs != nullptr) rs->swap(out);
  return true;
}

}  // namespace resp::compute
