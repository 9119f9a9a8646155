// Long-term response statistics of a stress point.
#include "fatigue/engine/longterm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/engine/fits.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "numerics/machine.h"

namespace sf {

LongTermOptions LongTermOptionsOf(const RunParameters& run, const RunParameters& request, float life) {
  LongTermOptions o;
  o.levels = run.lt_level_count > 0 ? run.lt_level_count : 10;
  o.fatigue_life = life;
  o.static_included = run.lt_static_included;
  o.exponent_count = std::clamp(run.lt_exponent_count, 0, 5);
  o.return_count = std::clamp(request.lt_return_period_count, 0, 5);
  for (size_t i = 0; i < 5; ++i) {
    o.exponents[i] = run.lt_exponents[i];
    o.return_periods[i] = request.lt_return_periods[i];
  }
  o.print_probabilities = request.ltr_print_probabilities;
  o.print_return_periods = request.ltr_print_return_periods;
  o.probability_weibull = run.lt_probability_weibull_fit;
  o.return_weibull = run.lt_return_weibull_fit;
  o.vtf_probability_mode = request.lt_vtf_probability_mode;
  o.vtf_exponent = std::fabs(request.lt_vtf_exponent);
  o.vtf_return_period = request.lt_vtf_return_period;
  o.vtf_direction = request.vtf_ltr_values[0];
  o.vtf_parameter = request.vtf_parameter;
  return o;
}

}  // namespace sf

namespace {

// The moments a statistic reads, in the work arrays W of its run over the
// wave view V: the check's, or a component's read back.
struct Source {
  sf::WorkArrays& w;
  const sf::WaveView& v;
  bool component = false;
  float m0(int s, int p) const { return component ? w.comp_m0_read[w.Pos2(s, w.NSEA, p)] : w.m0(s, p); }
  float m2(int s, int p) const { return component ? w.comp_m2_read[w.Pos2(s, w.NSEA, p)] : w.m2(s, p); }
  // The sea state of the largest stress of column COL (0: none).
  int governing(int col, int p) const {
    if (col < 1 || col > w.NDIRP + 1) return 0;
    return component ? w.comp_max_sea_state_read[w.Pos2(col, w.NDIRP + 1, p)] : w.smax_sea(col, p);
  }
};

// The long-term exceedance table of one point and direction column.
struct Table {
  int nlev = 0;
  std::vector<float> l0, l, exc, exc0;
  std::vector<double> q, q0;
  float ntot = 0, fbar = 0;
  bool data = false;
};

constexpr float kTwoPiInv = 0.15915494f;

// The top level and the initial levels; false when the point has no data.
bool Levels(const Source& src, int col, int p, double t, int nlev, Table& tab) {
  const sf::WaveView& v = src.v;
  const float eps = SMACHC(4);
  tab.nlev = std::clamp(nlev, 1, 200);
  const int g = src.governing(col, p);
  if (g < 1 || g > v.NSEA) return false;
  const float pg = v.sea_probability[g - 1], m0 = src.m0(g, p), m2 = src.m2(g, p);
  if (!(pg > 0) || !(m0 > eps)) return false;
  const float ng = static_cast<float>(pg * t * kTwoPiInv * std::sqrt(m2 / m0));
  // Fewer than one cycle gives no top amplitude.
  if (!(ng > 1)) return false;
  const float top = std::sqrt(2 * m0 * std::log(ng));
  tab.l0.resize(static_cast<size_t>(tab.nlev));
  for (int i = 1; i <= tab.nlev; ++i) tab.l0[i - 1] = static_cast<float>(i) * top / static_cast<float>(tab.nlev);
  tab.l = tab.l0;
  return true;
}

// The exceedances of the current levels over the sea states of the column;
// false when no cycle counts.
bool Exceedances(const Source& src, int col, int p, double t, Table& tab) {
  const sf::WaveView& v = src.v;
  const float eps = SMACHC(4), tiny = SMACHC(1);
  double sumpnu = 0;
  tab.ntot = 0;
  tab.exc.assign(static_cast<size_t>(tab.nlev), 0.0f);
  for (int k = 1; k <= v.NSEA; ++k) {
    const int j = v.sea_dir[k - 1];
    if (v.dir_probability[j - 1] < eps) continue;
    if (col != v.NDIRP + 1 && v.dir_used_number[j - 1] != col) continue;
    const float pk = v.sea_probability[k - 1], m0 = src.m0(k, p), m2 = src.m2(k, p);
    if (!(pk > 0) || !(m0 > eps)) continue;
    const float nu = std::sqrt(m2 / m0) * kTwoPiInv;
    const float nk = static_cast<float>(pk * t * nu);
    tab.ntot += nk;
    sumpnu += static_cast<double>(pk) * nu;
    const float sigma = std::sqrt(m0);
    for (int l = 0; l < tab.nlev; ++l) {
      const float e = std::exp(-0.5f * (tab.l[l] / sigma) * (tab.l[l] / sigma));
      const float c = e * nk;
      if (c == 0) break;
      tab.exc[l] += c;
    }
  }
  tab.fbar = sumpnu > 0 ? static_cast<float>(1.0 / sumpnu) : 0.0f;
  if (tab.ntot < tiny) return false;
  tab.q.resize(static_cast<size_t>(tab.nlev));
  for (int l = 0; l < tab.nlev; ++l) tab.q[l] = static_cast<double>(tab.exc[l]) / tab.ntot;
  return true;
}

// Builds the table, then rescales its levels until the top level's
// probability lies in the window [pw / 100, pw] (at most five checks).
// PW_OF gives the window from the table's mean period.
template <typename Window>
bool Build(const Source& src, int col, int p, double t, int nlev, Window pw_of, Table& tab, bool keep_first) {
  if (!Levels(src, col, p, t, nlev, tab)) return false;
  if (!Exceedances(src, col, p, t, tab)) return false;
  if (keep_first) {
    tab.exc0 = tab.exc;
    tab.q0 = tab.q;
  }
  float factor = 1;
  for (int checks = 0; checks < 5; ++checks) {
    const float pw = pw_of(tab.fbar);
    float xl = 0;
    int isw = 0, flag = 0, st = 0;
    SFCHPR(tab.l.data(), tab.q.data(), tab.nlev, xl, isw, pw / 100, pw, factor, flag, st);
    if (flag == 0 || st != 0) break;
    for (int i = 0; i < tab.nlev; ++i) tab.l[i] = factor * tab.l0[i];
    if (!Exceedances(src, col, p, t, tab)) return false;
  }
  tab.data = true;
  return true;
}

using Result = sf::LongTermPoint;

// Weibull method at the probability PX; ZERO_FLAT: a flat fit gives 0.
Result Weibull(const Table& tab, double px, bool zero_flat) {
  Result r;
  float par[4] = {};
  FITLTD(tab.l.data(), tab.q.data(), tab.nlev, 0, 1, par);
  r.scale = par[0];
  r.shape = par[1];
  const float tiny = SMACHC(1);
  if (par[1] <= tiny)
    r.sx = zero_flat ? 0 : par[0];
  else
    r.sx = par[0] * static_cast<float>(std::pow(-std::log(px), 1.0 / par[1]));
  r.exceedance = static_cast<float>(px * tab.ntot);
  return r;
}

// The two-point Weibull through levels K and J (from 1) into R; false
// where the pair gives none.
bool TwoPoint(const Table& tab, int k, int j, Result& r) {
  if (k < 1 || j < 1 || k > tab.nlev || j > tab.nlev) return false;
  const double pk = tab.exc[k - 1] / tab.ntot, pj = tab.exc[j - 1] / tab.ntot;
  const double sk = tab.l[k - 1], sj = tab.l[j - 1];
  if (!(sj > 0 && pj > 0 && pk > 0 && sk > 0) || pk >= 1 || pj >= 1) return false;
  const double lk = std::log(-std::log(pk)), lj = std::log(-std::log(pj));
  if (std::log(sk) == std::log(sj) || lk == lj) return false;
  const double shape = (lk - lj) / (std::log(sk) - std::log(sj));
  const double scale = std::exp(std::log(sk) - lk / shape);
  r.scale = static_cast<float>(scale);
  r.shape = static_cast<float>(shape);
  return true;
}

// The numerical method at the probability PX, the print's and the VTF's
// alike. The levels are searched for PX (over their probabilities in
// single precision): an exact hit gives its level and exceedance count;
// otherwise the amplitude is interpolated in the logarithm of the
// exceedances between the first level whose probability is below PX and
// the one before it (along the first two levels above the lowest level's
// probability, along the last two beyond the top level's), and is exceeded
// PX times the cycles. The amplitude is never below 0. Where the table
// cannot be read (PX outside (0, 1], a pair without two distinct positive
// exceedances), and for the Weibull parameters where the pair gives none,
// the values are those of the fit.
Result Numerical(const Table& tab, double px) {
  std::optional<Result> fitted;
  const auto fit = [&]() -> const Result& {
    if (!fitted) fitted = Weibull(tab, px, false);
    return *fitted;
  };
  if (!(px > 0 && px <= 1) || tab.nlev < 2) return fit();
  int k = 0, hit = 0;
  for (int l = 1; l <= tab.nlev; ++l) {
    const float q = static_cast<float>(tab.q[l - 1]);
    if (static_cast<float>(px) == q) {
      hit = l;
      break;
    }
    k = l;
    if (px > q) break;
  }
  Result r;
  int kk = 0, jj = 0;
  bool read = false;
  if (hit != 0) {
    r.sx = tab.l[hit - 1];
    r.exceedance = tab.exc[hit - 1];
    kk = hit == 1 ? 2 : hit, jj = hit == 1 ? 1 : hit - 1;
    read = true;
  } else {
    kk = std::max(k, 2), jj = kk - 1;
    const double c = px * tab.ntot, ej = tab.exc[jj - 1], ek = tab.exc[kk - 1];
    if (ej > 0 && ek > 0 && c > 0 && ej != ek) {
      r.sx = static_cast<float>(tab.l[jj - 1] + (tab.l[kk - 1] - tab.l[jj - 1]) * (std::log(ej) - std::log(c)) /
                                                    (std::log(ej) - std::log(ek)));
      r.exceedance = static_cast<float>(c);
      read = true;
    }
  }
  if (!read) r.sx = fit().sx, r.exceedance = fit().exceedance;
  r.sx = std::max(r.sx, 0.0f);
  if (!TwoPoint(tab, kk, jj, r)) r.scale = fit().scale, r.shape = fit().shape;
  return r;
}

double Seconds(float life) { return static_cast<double>(life) * 3.1536e7; }

}  // namespace

sf::LongTermPoint sf::NumericalLongTerm(std::span<const float> levels, std::span<const float> exceedances, float ntot,
                                        double px) {
  Table tab;
  tab.nlev = static_cast<int>(std::min(levels.size(), exceedances.size()));
  tab.l.assign(levels.begin(), levels.begin() + tab.nlev);
  tab.exc.assign(exceedances.begin(), exceedances.begin() + tab.nlev);
  tab.ntot = ntot;
  for (const float e : tab.exc) tab.q.push_back(static_cast<double>(e) / ntot);
  if (tab.nlev < 2 || !(ntot > 0)) return Result{};
  return Numerical(tab, px);
}

int sf::LongTermVtf(const Run& run, const LongTermOptions& o, bool weibull, int npnt, int ipass, int icol, float* out) {
  WorkArrays& w = run.work;
  const WaveView& v = run.wave;
  npnt = std::clamp(npnt, 0, 8);
  int max_point = 1;
  if (icol < 1 || icol > w.NVTF || w.vtf_lt_table.size() < 11) return max_point;
  if (ipass <= 1) {
    const double t = Seconds(o.fatigue_life);
    // All directions' column, or a used direction's; a direction that the
    // wave data no longer use has none, and no statistics.
    const int col = o.vtf_direction <= 1 ? v.NDIRP + 1 : o.vtf_direction - 1 <= v.NDIRP ? o.vtf_direction - 1 : 0;
    const Source src{w, v, true};
    float best_amp = -std::numeric_limits<float>::infinity(), best_max = best_amp;
    int amp_point = 1;
    for (int p = 1; p <= npnt; ++p) {
      Table tab;
      auto window = [&](float fbar) {
        if (o.vtf_probability_mode) return 1e-8f;
        const float r8 = fbar / (1e-8f * 3.1536e7f);
        return r8 > 0 ? fbar / (r8 * 3.1536e7f) : 1e-8f;
      };
      const bool data = Build(src, col, p, t, o.levels, window, tab, false);
      Result r;
      double px = 0;
      float retp = 0, plev = 0;
      if (data) {
        if (o.vtf_probability_mode) {
          px = std::pow(10.0, -o.vtf_exponent);
          retp = static_cast<float>(tab.fbar / (px * 3.1536e7));
          plev = -o.vtf_exponent;
        } else {
          px = tab.fbar / (o.vtf_return_period * 3.1536e7);
          retp = o.vtf_return_period;
          plev = static_cast<float>(std::log10(px));
        }
        r = weibull ? Weibull(tab, px, true) : Numerical(tab, px);
      }
      const float s0 = p <= static_cast<int>(w.static_stress_read.size()) ? w.static_stress_read[p - 1] : 0.0f;
      const float mx = o.static_included ? r.sx + s0 : r.sx, mn = o.static_included ? s0 - r.sx : -r.sx;
      float stadyn = 0;
      if (s0 != 0 && std::abs(mx / s0) <= 1000) stadyn = mx / s0;
      const float values[10] = {r.scale, r.shape, mx, mn, r.sx, stadyn, retp, plev, r.exceedance, s0};
      for (int k = 0; k < 10; ++k) w.vtf_lt(k + 1, p, icol) = values[k];
      if (r.sx > best_amp) best_amp = r.sx, amp_point = p;
      if (mx > best_max) best_max = mx, max_point = p;
    }
    for (int p = 1; p <= npnt; ++p) w.vtf_lt(11, p, icol) = static_cast<float>(amp_point);
  }
  static const int kCodes[11] = {4, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26};
  for (int p = 1; p <= npnt; ++p) {
    out[p - 1] = 0;
    for (int k = 0; k < 11; ++k)
      if (kCodes[k] == o.vtf_parameter) out[p - 1] = w.vtf_lt(k + 1, p, icol);
  }
  return max_point;
}

sf::LongTermLevels sf::LongTermPrint(const Run& run, const LongTermOptions& o, float& kept, int isel, int iall,
                                     int icol, int ipnt) {
  LongTermLevels out;
  WorkArrays& w = run.work;
  const WaveView& v = run.wave;
  const double t = Seconds(o.fatigue_life);
  const Source src{w, v, isel >= 1};
  const bool all_column = icol == v.NDIRP + 1;
  auto window = [&](float fbar) {
    if (!o.print_return_periods) return 1e-8f;
    const float f = (iall == 1 && !all_column && kept > 0) ? kept : fbar;
    const float r8 = f / (1e-8f * 3.1536e7f);
    return r8 > 0 ? f / (r8 * 3.1536e7f) : 1e-8f;
  };
  Table tab;
  out.data = Build(src, icol, ipnt, t, o.levels, window, tab, true);
  if (all_column && iall == 1) kept = tab.fbar;
  const int count = o.print_return_periods ? o.return_count : o.exponent_count;
  const float s0 =
      ipnt >= 1 && ipnt <= static_cast<int>(w.static_stress_read.size()) ? w.static_stress_read[ipnt - 1] : 0.0f;
  if (out.data) {
    float par[4] = {};
    FITLTD(tab.l0.data(), tab.q0.data(), tab.nlev, 0, 1, par);
    out.a0 = par[0];
    out.b0 = par[1];
    const float tiny = SMACHC(1);
    out.topexc = tab.exc0[tab.nlev - 1];
    const float q0 = static_cast<float>(tab.q0[tab.nlev - 1]);
    out.topexp = q0 > 0 ? -std::log10(q0) : 0.0f;
    out.topret = q0 > 0 ? tab.fbar / (q0 * 3.1536e7f) : 0.0f;
    out.topamp = out.b0 <= tiny ? out.a0 : out.a0 * std::pow(2.3025851f * out.topexp, 1 / out.b0);
    out.topneg = -out.topamp;
    for (int k = 0; k < std::min(count, 5); ++k) {
      double px = 0;
      if (o.print_probabilities) {
        px = std::pow(10.0, -o.exponents[k]);
        out.retp[k] = static_cast<float>(tab.fbar / (px * 3.1536e7));
        out.plog[k] = static_cast<float>(-o.exponents[k]);
      } else if (o.print_return_periods) {
        px = tab.fbar / (o.return_periods[k] * 3.1536e7);
        out.retp[k] = o.return_periods[k];
        out.plog[k] = static_cast<float>(-std::log10(px));
      }
      const bool numerical =
          (o.print_probabilities && !o.probability_weibull) || (o.print_return_periods && !o.return_weibull);
      const Result r = numerical ? Numerical(tab, px) : Weibull(tab, px, false);
      out.sx[k] = r.sx;
      out.nexc[k] = r.exceedance;
      out.wscale[k] = r.scale;
      out.wshape[k] = r.shape;
    }
  }
  for (int k = 0; k < std::min(count, 5); ++k) {
    out.smax[k] = o.static_included ? out.sx[k] + s0 : out.sx[k];
    out.smin[k] = o.static_included ? s0 - out.sx[k] : -out.sx[k];
    out.stadyn[k] = 0;
    if (s0 != 0 && std::abs(out.smax[k] / s0) <= 1000) out.stadyn[k] = out.smax[k] / s0;
  }
  return out;
}

namespace {

// SFLTRS's mean period of the all-directions column, kept between its calls.
float& KeptMeanPeriod() {
  static float kept = 0;
  return kept;
}

// SFLTWF and SFLTNF on the program's current run over "FATIGUE LIFE".
void CurrentVtf(bool weibull, int npnt, int ipass, int icol, float* out) {
  const sf::Run run = sf::CurrentRun();
  float life = 0;
  DAGERC("FATIGUE LIFE", life);
  sf::LongTermVtf(run, sf::LongTermOptionsOf(run.par, run.par, life), weibull, npnt, ipass, icol, out);
}

}  // namespace

void SFLTWF(int npnt, int ipass, int icol, float* out, int& istat) {
  istat = 0;
  CurrentVtf(true, npnt, ipass, icol, out);
}

void SFLTNF(int npnt, int ipass, int icol, float* out, int& istat) {
  istat = 0;
  CurrentVtf(false, npnt, ipass, icol, out);
}

void SFLTRS(int isel, int iall, int icol, int ipnt, float* sx, float* nexc, float* retp, float* plog, float* smax,
            float* smin, float* wscale, float* wshape, float* stadyn, float& topamp, float& topneg, float& topexc,
            float& topexp, float& topret, float& a0, float& b0, int& istat) {
  istat = 0;
  const sf::Run run = sf::CurrentRun();
  const sf::LongTermOptions o = sf::LongTermOptionsOf(run.par, run.par, run.par.fatigue_life);
  const sf::LongTermLevels l = sf::LongTermPrint(run, o, KeptMeanPeriod(), isel, iall, icol, ipnt);
  const float* from[8] = {l.sx, l.nexc, l.retp, l.plog, l.smax, l.smin, l.wscale, l.wshape};
  float* to[8] = {sx, nexc, retp, plog, smax, smin, wscale, wshape};
  for (int k = 0; k < 8; ++k) std::copy(from[k], from[k] + 5, to[k]);
  const int count = std::min(o.print_return_periods ? o.return_count : o.exponent_count, 5);
  std::copy(l.stadyn, l.stadyn + count, stadyn);
  if (!l.data) return;
  topamp = l.topamp;
  topneg = l.topneg;
  topexc = l.topexc;
  topexp = l.topexp;
  topret = l.topret;
  a0 = l.a0;
  b0 = l.b0;
}
