// Response spectral moments and long-term levels of a check position.
#include "fatigue/engine/moments.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "environment/helpers.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/fits.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"

namespace sf {

// The reference leads into the current context, so an assignment through it changes what
// SeaSpectrum, ForwardSpeedWarning, SFRMOM and SFSMOM read next, and another current context
// brings its own options.
MomentOptions& MomentOpts() { return CurrentContext().moments; }

// The comparison with 0 is exact, so even a tiny off-diagonal weight makes the run short-crested.
int ShortCrested(const WaveView& w) {
  for (int j = 1; j <= w.NDSP; ++j)
    for (int i = 1; i <= w.NDIR; ++i)
      if (i != j && w.pair_weight[(i - 1) + w.NDIR * (j - 1)] != 0) return 1;
  return 0;
}

bool SeaSpectrum(int isea) {
  const WaveView& v = Wave();
  return MomentOpts().sea_spectrum || std::lround(v.gamma_n[v.sea_class[isea - 1] - 1]) == 0;
}

// One class with an exponent that rounds to 0 is enough to keep the warning back, because SFRMOM
// integrates that class numerically.
void ForwardSpeedWarning(int rainflow, int& warned) {
  const WaveView& v = Wave();
  bool numeric = rainflow != 0;
  for (int c = 1; c <= v.NTSP; ++c)
    if (std::lround(v.gamma_n[c - 1]) == 0) numeric = true;
  if (numeric || !MomentOpts().forward_speed || warned != 0) return;
  MSGPUT("Warning: Forward speed is not");
  MSGATX(1, "supported with gamma integration.");
  MSGUSE(2);
  warned = 1;
}

int CappedMoments(WorkArrays& w, const WaveView& v, int pos) {
  int capped = 0;
  if (pos < 1 || pos > w.NPOS || v.sea_probability == nullptr) return 0;
  for (int s = 1; s <= std::min(v.NSEA, w.NSEA); ++s) {
    if (!(v.sea_probability[s - 1] > 0)) continue;
    // SFSMOM limits with min, so a capped moment equals kMomentCap exactly and a plain
    // greater-than would miss it.
    if (w.m0(s, pos) >= kMomentCap) capped |= kCappedM0;
    if (w.m2(s, pos) >= kMomentCap) capped |= kCappedM2;
  }
  return capped;
}

}  // namespace sf

// Forms the moments for unit wave height; SFSMOM brings in the height later. The arrays filled
// here have no index for component or position, so SFSMOM must be called for the same K and IPOS
// before the next call overwrites them.
void SFRMOM(int k, int ipos, int short_crested, int rainflow, int& warned, int& status) {
  status = 0;
  const sf::WaveView& v = sf::Wave();
  sf::WorkArrays& w = sf::Work();
  const float eps = SMACHC(4);
  const bool forward = sf::MomentOpts().forward_speed;
  std::vector<float> h(static_cast<size_t>(v.NOMG));
  std::vector<double> table(v.omega_table, v.omega_table + v.NOMG + 1);
  bool numeric = rainflow != 0;
  for (int c = 1; c <= v.NTSP; ++c)
    if (std::lround(v.gamma_n[c - 1]) == 0) numeric = true;
  sf::ForwardSpeedWarning(rainflow, warned);
  int u = 0;
  for (int d = 1; d <= v.NDIR; ++d) {
    // Clearing comes before the skip below, so a skipped direction adds 0 in SFSMOM and not the
    // values of an earlier position.
    for (int c = 1; c <= v.NTSP; ++c)
      for (int m = 0; m <= 4; ++m) w.spectrum_moment(m, c, d) = 0;
    // With spreading, a direction of zero probability still receives energy from sea states of
    // other main directions, so it is skipped only in long-crested seas.
    if (short_crested == 0 && v.dir_probability[d - 1] < eps) continue;
    // Transfer functions and encounter frequencies are stored by the count of directions taken,
    // moments by direction number: if direction 1 is skipped, direction 2 reads column 1 but
    // writes to 2.
    ++u;
    w.tf_squared[0] = 0;
    for (int f = 1; f <= v.NOMG; ++f) {
      h[f - 1] = k == 0 ? w.spm(f, u, ipos) : w.comp_tf(f, u, ipos, k);
      w.tf_squared[f] = static_cast<double>(h[f - 1]) * h[f - 1];
    }
    // Evaluation frequencies of the numerical integration: the grid, or its
    // image at the encounter frequencies of the direction.
    if (numeric) {
      if (forward) {
        std::vector<double> enc(static_cast<size_t>(v.NOMG)), out(static_cast<size_t>(v.NGRID));
        for (int f = 1; f <= v.NOMG; ++f) enc[f - 1] = w.encounter(f, u);
        EFINT1(v.NOMG, v.omega, enc.data(), v.NGRID, v.grid, out.data());
        for (int g = 0; g < v.NGRID; ++g) w.grid_frequency_dir[g] = static_cast<float>(out[g]);
      } else {
        std::copy(v.grid, v.grid + v.NGRID, w.grid_frequency_dir.begin());
      }
    }
    // The interpolation depends on the class's exponent only: classes of
    // one exponent share it.
    double spline_ng = std::numeric_limits<double>::quiet_NaN();
    for (int c = 1; c <= v.NTSP; ++c) {
      const double ng = v.gamma_n[c - 1];
      float* rs = &w.spectrum_resp(1, c, d);
      if (rainflow == 0 && std::lround(ng) != 0) {
        std::fill(rs, rs + v.NGRID, 0.0f);
        // NaN is unequal to every number, so the first closed-form class always builds the
        // interpolation.
        if (ng != spline_ng) {
          std::copy(v.omega_table, v.omega_table + v.NOMG + 1, table.begin());
          SFINTP(ng, 2, v.NOMG, table.data(), w.tf_squared.data(), w.tf_spline.data(), v.equal_frequencies);
          spline_ng = ng;
        }
        for (int m : {0, 1, 2, 4}) {
          // For the components, moments 1 and 4 keep the 0 set at the top of the direction loop.
          if (k != 0 && (m == 1 || m == 4)) continue;
          double r = 0;
          SFSPCL(r, m, 4, 2, v.NOMG, v.gamma_k[c - 1], w.tf_spline.data(), v.gamma_tail + 20 * (c - 1),
                 v.gamma_interval + static_cast<size_t>(8) * v.NOMG * (c - 1));
          w.spectrum_moment(m, c, d) = static_cast<float>(std::max(r, 0.0));
        }
      } else {
        EFINT2(v.NOMG, v.omega, h.data(), v.NGRID, v.grid, v.unit_spectrum + static_cast<size_t>(v.NGRID) * (c - 1),
               rs);
        float m0 = 0, m1 = 0, m2 = 0, m4 = 0, hs = 0, tz = 0, e = 0;
        EFSMOM(v.NGRID, v.grid, w.grid_frequency_dir.data(), rs, m0, m1, m2, m4, hs, tz, e);
        w.spectrum_moment(0, c, d) = std::max(m0, 0.0f);
        w.spectrum_moment(1, c, d) = std::max(m1, 0.0f);
        w.spectrum_moment(2, c, d) = std::max(m2, 0.0f);
        w.spectrum_moment(4, c, d) = std::max(m4, 0.0f);
      }
    }
  }
}

// Sums the class moments of SFRMOM over the directions, finds the static factor from that unscaled
// sum, and only then applies the factors. A main direction of negligible probability returns early
// with zero moments and F and FS at 1.
void SFSMOM(int k, int ipos, int isea, int iprin, const float* thickness, const float* stat, const double* dirs,
            int& idiru, float& m0, float& m1, float& m2, float& m4, float& um0, float& um2, float& f, float& fs,
            int& status) {
  status = 0;
  const sf::WaveView& v = sf::Wave();
  sf::WorkArrays& w = sf::Work();
  const float eps = SMACHC(4);
  const bool spectrum = sf::SeaSpectrum(isea);
  if (spectrum) std::fill(w.response_spectrum.begin(), w.response_spectrum.end(), 0.0f);
  m0 = m1 = m2 = m4 = um0 = um2 = 0;
  f = fs = 1;
  const float hs = v.sea_hs[isea - 1];
  const int c = v.sea_class[isea - 1], pair = v.sea_pair[isea - 1], d0 = v.sea_dir[isea - 1];
  idiru = v.dir_used_number[d0 - 1];
  if (v.dir_probability[d0 - 1] < eps) return;
  for (int d = 1; d <= v.NDIR; ++d) {
    // Moments grow with the square of the wave height: height 3 and spreading weight 0.25 give 9 x
    // 0.25 = 2.25.
    const float wt = hs * hs * v.pair_weight[(d - 1) + v.NDIR * (pair - 1)];
    if (wt == 0) continue;
    m0 += wt * w.spectrum_moment(0, c, d);
    m1 += wt * w.spectrum_moment(1, c, d);
    m2 += wt * w.spectrum_moment(2, c, d);
    m4 += wt * w.spectrum_moment(4, c, d);
    if (!spectrum) continue;
    const float* rs = &w.spectrum_resp(1, c, d);
    for (int g = 0; g < v.NGRID; ++g) w.response_spectrum[g] += wt * rs[g];
  }
  const sf::MomentOptions& o = sf::MomentOpts();
  // The range passed on is about 8.58 times the square root of the unscaled m0, so m0 must not be
  // scaled yet.
  if (k == 0 && o.static_stress)
    SFSTCF(iprin, stat, 2 * std::sqrt(2 * m0 * 9.2103405f), dirs, o.factor_compression, o.factor_tension, fs);
  const float scale = fs * thickness[ipos - 1];
  um0 = m0;
  um2 = m2;
  // Stress scales linearly and moments quadratically: FS 0.8 and thickness factor 1.1 give 0.88,
  // so F is 0.7744. F itself is not capped, so at the cap m0 is less than UM0 x F.
  f = scale * scale;
  m0 = std::min(m0 * f, sf::kMomentCap);
  m1 *= f;
  m2 = std::min(m2 * f, sf::kMomentCap);
  m4 *= f;
}

void SFLTLV(int ipos, float life, float& scale, float& shape, float& range, int& status) {
  status = 0;
  scale = shape = range = 0;
  const sf::WaveView& v = sf::Wave();
  sf::WorkArrays& w = sf::Work();
  const float eps = SMACHC(4);
  // Multiplied by sqrt(m2 / m0) and a probability, this gives a cycle count over the life; 20
  // years give about 1.004e8.
  const float ns = life * 3.1536e7f * 0.15915494f;
  const int top = w.smax_sea(v.NDIRP + 1, ipos);
  if (top < 1 || top > v.NSEA) return;
  const float ptop = v.sea_probability[top - 1], m0t = w.m0(top, ipos), m2t = w.m2(top, ipos);
  // The negated comparisons also turn away NaN, and the m0 test guards the division below.
  if (!(ptop > 0) || !(m0t > eps)) return;
  const float n = std::sqrt(m2t / m0t) * ptop * ns;
  // Fewer than one zero crossing gives no level.
  if (!(n > 1)) return;
  // The amplitude exceeded once in n Rayleigh-distributed cycles: m0 100 and n 1e6 give sqrt(200 x
  // 13.816), about 52.6.
  const float a = std::sqrt(2 * m0t * std::log(n));
  float lev[10], ranges[10];
  double count[10] = {}, total = 0;
  for (int i = 0; i < 10; ++i) {
    lev[i] = a * static_cast<float>(i + 1) / 10;
    ranges[i] = 2 * lev[i];
  }
  for (int s = 1; s <= v.NSEA; ++s) {
    const float m0 = w.m0(s, ipos), m2 = w.m2(s, ipos);
    if (v.dir_probability[v.sea_dir[s - 1] - 1] < eps || !(m0 > eps)) continue;
    const float nsea = std::sqrt(m2 / m0) * v.sea_probability[s - 1] * ns;
    total += nsea;
    const float sigma = std::sqrt(m0);
    for (int i = 0; i < 10; ++i) {
      const float e = std::exp(-(lev[i] / sigma) * (lev[i] / sigma) / 2);
      // The levels ascend, so once the product underflows to 0 the higher ones would add nothing
      // either.
      if (e * nsea == 0) break;
      count[i] += e * nsea;
    }
  }
  if (!(total > 0)) return;
  double q[10];
  // Dividing by the cycles of all the sea states counted turns the counts into exceedance
  // probabilities per cycle, which do not increase from level to level.
  for (int i = 0; i < 10; ++i) q[i] = count[i] / total;
  float par[4] = {};
  // The fit takes ranges, twice the amplitudes used for the exceedances, so the scale belongs to
  // stress ranges.
  FITLTD(ranges, q, 10, 0, 1, par);
  scale = par[0];
  shape = par[1];
  range = ranges[9];
}
