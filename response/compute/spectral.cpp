#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/moments.h"
#include "environment/spreading.h"
#include "response/compute/compute_internal.h"
#include "response/compute/spectral_internal.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace resp::compute {

namespace {

// The weights of the reference m0 of a transfer function on a grid (see
// ReferenceWeights), with the data they were formed of.
struct ReferenceEntry {
  std::string name;
  float dir;
  bool drift;
  std::vector<float> tw, re, im, w;
  std::vector<double> c;
};

// The module state: the caches of the running request.
struct State {
  bool caching = true;
  std::map<std::tuple<std::string, float, float>, TransferData> transfers;
  std::map<ShortTermKey, ShortTerm> short_terms;
  // Compared by content, so kept whatever the caching switch.
  std::vector<ReferenceEntry> references;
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
  spec.fetched = 0;
  if (spec.gamma() || spec.directional()) return true;
  std::vector<float> x(kGridPoints), y(kGridPoints);
  int n = 0;
  EFGFRA(spec.name, n, x.data(), y.data(), st);
  if (st != 0) return false;
  n = std::clamp(n, 0, kGridPoints);
  spec.fetched = n;
  if (spec.type == "WAV-SPC-USER" && n >= 2) {
    spec.w.assign(kGridPoints, 0.0f);
    spec.s.assign(kGridPoints, 0.0f);
    UserGrid(n, x.data(), y.data(), spec.w.data(), spec.s.data());
  } else {
    spec.w.assign(x.begin(), x.begin() + n);
    spec.s.assign(y.begin(), y.begin() + n);
  }
  return true;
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

// Refuses the moments of T under SPEC for WHY; false.
bool NotFormed(const TransferData& t, const WaveSpectrum& spec, const std::string& why) {
  NotKept(
      {"Response variable " + t.name + " " + AtDirection(t.dir) + " under wave spectrum " + Trimmed(spec.name) + ":",
       why, "No result is formed from it"});
  return false;
}

// Fewer grid points than this on a transfer function's frequency range
// cannot resolve its response.
constexpr int kMinPointsOnTransfer = 10;
// The relative difference of m0 from that of the reference grid beyond
// which a frequency grid cannot resolve a response.
constexpr double kGridTolerance = 0.02;
// The points the reference grid adds evenly inside each grid interval.
constexpr int kInnerPoints = 3;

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

// m0 of the ordinates Y at the frequencies G by the trapezoidal rule.
double TrapezoidM0(const std::vector<float>& g, const std::vector<float>& y) {
  double m = 0;
  for (std::size_t i = 0; i + 1 < g.size(); ++i)
    m += 0.5 * std::fabs(static_cast<double>(g[i + 1]) - g[i]) * (static_cast<double>(y[i]) + y[i + 1]);
  return m;
}

// The weights C of m0 on the reference of the grid W for the transfer
// function T: m0 = sum of C[i] S[i] for the densities S on W. The reference
// holds W's points, kInnerPoints more evenly inside each of its intervals
// and T's frequencies inside W's range, the densities linear between W's
// points, and takes m0 by the trapezoidal rule; being linear in S, it is
// formed once for T and W and serves every sea state.
std::vector<double> ReferenceWeights(const TransferData& t, bool drift, const std::vector<float>& w) {
  // A point of the reference: its frequency, the interval I of W that
  // holds it and its fraction F in it.
  struct Point {
    float x;
    std::size_t i;
    float f;
  };
  std::vector<Point> p;
  p.reserve(w.size() * (kInnerPoints + 1) + t.w.size());
  for (std::size_t i = 0; i + 1 < w.size(); ++i)
    for (int k = 0; k <= kInnerPoints; ++k) {
      const float f = static_cast<float>(k) / (kInnerPoints + 1);
      p.push_back({w[i] + f * (w[i + 1] - w[i]), i, f});
    }
  p.push_back({w.back(), w.size() - 2, 1.0f});
  for (float x : t.w) {
    if (!(x > w.front() && x < w.back())) continue;
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(w.begin(), w.end(), x) - w.begin()) - 1;
    const float h = w[i + 1] - w[i];
    p.push_back({x, i, h > 0 ? (x - w[i]) / h : 0.0f});
  }
  std::stable_sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  p.erase(std::unique(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x == b.x; }), p.end());
  std::vector<float> g;
  g.reserve(p.size());
  for (const Point& q : p) g.push_back(q.x);
  // The ordinates under a density of 1.
  const std::vector<float> h = Ordinates(t, drift, g, std::vector<float>(g.size(), 1.0f));
  std::vector<double> c(w.size(), 0.0);
  for (std::size_t j = 0; j < p.size(); ++j) {
    const double below = j > 0 ? static_cast<double>(g[j]) - g[j - 1] : 0.0;
    const double above = j + 1 < p.size() ? static_cast<double>(g[j + 1]) - g[j] : 0.0;
    const double weight = 0.5 * (below + above) * h[j];
    c[p[j].i] += weight * (1.0 - p[j].f);
    c[p[j].i + 1] += weight * p[j].f;
  }
  return c;
}

// The reference weights of T on W, formed once: a request meets the same
// transfer functions and grid at every sea state.
const std::vector<double>& CachedReferenceWeights(const TransferData& t, bool drift, const std::vector<float>& w) {
  std::vector<ReferenceEntry>& cache = S().references;
  for (const ReferenceEntry& e : cache)
    if (e.dir == t.dir && e.drift == drift && e.name == t.name && e.tw == t.w && e.re == t.re && e.im == t.im &&
        e.w == w)
      return e.c;
  constexpr std::size_t kEntries = 64;
  if (cache.size() >= kEntries) cache.clear();
  cache.push_back({t.name, t.dir, drift, t.w, t.re, t.im, w, ReferenceWeights(t, drift, w)});
  return cache.back().c;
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

// Whether the grid W of the wave spectrum SPEC (densities S) resolves the
// response of the transfer function T whose ordinates on W are OUT: at
// least kMinPointsOnTransfer of its points on T's frequency range, and its
// m0 within kGridTolerance of the m0 on the reference grid. False after a
// report that names the grid's range, the variable and the count or both
// m0s.
bool Resolved(const TransferData& t, const WaveSpectrum& spec, const std::vector<float>& w, const std::vector<float>& s,
              bool drift, const std::vector<float>& out) {
  if (spec.gamma() || spec.directional() || w.empty()) return true;
  std::string tf = "none";
  if (!t.w.empty()) {
    const auto [lo, hi] = std::minmax_element(t.w.begin(), t.w.end());
    tf = Number(*lo) + " to " + Number(*hi) + " rad/s";
  }
  const std::string head =
      "Response variable " + t.name + " " + AtDirection(t.dir) + " under wave spectrum " + Trimmed(spec.name) + ":";
  const std::string range = "the frequency range " + Number(w.front()) + " to " + Number(w.back()) + " rad/s";
  const int on = GridPointsOn(t, w);
  if (on < kMinPointsOnTransfer) {
    NotKept(
        {head, range + " puts " + std::to_string(on) + " of its " + std::to_string(w.size()) + " grid points",
         "on the frequencies of its transfer function, " + tf + ": fewer than " + std::to_string(kMinPointsOnTransfer),
         "cannot resolve it. No result is formed from it"});
    return false;
  }
  if (w.size() < 2 || s.size() != w.size() || !std::is_sorted(w.begin(), w.end())) return true;
  const std::vector<double>& c = CachedReferenceWeights(t, drift, w);
  double fine = 0;
  for (std::size_t i = 0; i < w.size(); ++i) fine += c[i] * s[i];
  const double on_grid = TrapezoidM0(w, out);
  // Not finite numbers are refused after the check.
  if (!(std::fabs(on_grid - fine) > kGridTolerance * std::fabs(fine))) return true;
  NotKept({head, range + " gives m0 " + Exponent(on_grid) + " on its " + std::to_string(w.size()) + " grid points",
           "and " + Exponent(fine) + " on a finer grid with the frequencies of its transfer function,",
           tf + ": more than 2 % apart, the grid", "cannot resolve it. No result is formed from it"});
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
    EFSMDR(nt, t.w.data(), mod.data(), spec.par[1], spec.par[2], spec.par[4], spec.par[5], mm, ierr);
    if (ierr != 0) {
      MSGPUT("The moments of the general gamma spectrum $$$$$$$$ are not formed");
      MSGTXT(Trimmed(spec.name));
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
