// Long-term distribution fits.
#include "fatigue/engine/fits.h"

#include <cmath>
#include <vector>

#include "fatigue/engine/work_arrays.h"
#include "runtime/messages/messag.h"

// Fits and interpolates long-term stress distributions on Weibull paper, where ln S runs against
// ln(-ln Q). SFCHPR works on the caller's table alone and rescales when the top level's
// probability misses the window. SFWB2P and SFLOCP pass the program's work arrays to the two sf
// routines, which read the exceedance table without changing it. Results are preset, so an early
// return leaves zeros or a stated fallback.
void SFCHPR(const float* rsplev, const double* qlong, int n, float& xlimit, int& iswltd, float plo, float phi,
            float& scale, int& iflag, int& istat) {
  xlimit = 0;
  iswltd = 1;
  iflag = 0;
  istat = 0;
  if (n < 1) {
    istat = -1;
    scale = 1;
    return;
  }
  const float top = static_cast<float>(qlong[n - 1]);
  if (plo <= top && top <= phi) return;
  std::vector<float> x, y;
  for (int j = 0; j < n; ++j) {
    if (rsplev[j] <= xlimit) {
      MSGPUT("ERROR IN INPUT TO S/R SFCHPR:");
      MSGPUT("RSPLEV( $$$ ) = $$$$$$G$$$$$$");
      MSGINT(j + 1);
      MSGREA(rsplev[j]);
      MSGPUT("XLIMIT = $$$$$$G$$$$$$");
      MSGREA(xlimit);
      MSGUSE(5);
      continue;
    }
    const float q = static_cast<float>(qlong[j]);
    // Tested after rounding to float: a probability that rounds to 1 is dropped, since ln(-ln 1)
    // has no finite value.
    if (!(q > 0 && q < 1)) continue;
    x.push_back(std::log(rsplev[j] - xlimit));
    y.push_back(std::log(-static_cast<float>(std::log(qlong[j]))));
  }
  const int m = static_cast<int>(x.size());
  if (m == 0 || !(rsplev[n - 1] > 0)) {
    MSGPUT("ERROR IN INPUT TO S/R SFCHPR, NO LEGAL PAIRS");
    MSGPUT("OF RESPONSE AND PROBABILITY FOUND IN INPUT");
    MSGUSE(5);
    scale = 1;
    istat = -1;
    return;
  }
  // The arithmetic middle lies near the upper limit: 1e-8 and 1e-6 give t = 5.05e-7 and d = ln
  // 14.5 = 2.67.
  const float t = 0.5f * (plo + phi);
  const float d = std::log(-std::log(t));
  float r = 0;
  if (d <= y[0]) {
    r = 0.5f * std::exp(x[0]);
  } else if (d >= y[m - 1]) {
    r = 1.5f * std::exp(x[m - 1]);
  } else {
    int k = 1;
    while (k < m - 1 && !(d < y[k])) ++k;
    const float e = x[k - 1] + (x[k] - x[k - 1]) * (d - y[k - 1]) / (y[k] - y[k - 1]);
    r = std::exp(e);
  }
  // SCALE is input too: the incoming factor is multiplied by target amplitude over top level, so
  // it must be set before the call.
  scale = r * scale / rsplev[n - 1];
  iflag = 1;
}

void SFWB2P(int i1, int i2, float xn, float& scale, float& shape) {
  sf::TwoPointWeibull(sf::Work(), i1, i2, xn, scale, shape);
}

void sf::TwoPointWeibull(const WorkArrays& w, int i1, int i2, float xn, float& scale, float& shape) {
  scale = shape = 0;
  const int size = static_cast<int>(w.exc_count.size());
  if (i1 < 0 || i2 < 0 || i1 >= size || i2 >= size || !(xn > 0)) return;
  const float p1 = w.exc_count[i1] / xn, p2 = w.exc_count[i2] / xn;
  const float s1 = 2 * w.exc_stress_level[i1], s2 = 2 * w.exc_stress_level[i2];
  if (s2 <= 0 || p2 <= 0 || p1 <= 0 || s1 <= 0) return;
  // A probability of 1 or more has no point on the Weibull paper.
  if (p1 >= 1 || p2 >= 1) return;
  const float l1 = std::log(-std::log(p1)), l2 = std::log(-std::log(p2));
  const float r = l2 / l1;
  if (r == 1 || !std::isfinite(r)) return;
  // Eliminating the shape from both line equations gives ln A. With s1 = 10, s2 = 20 and -ln p = 2
  // and 4, r is 2, the scale 100 / 20 = 5 and the shape 1.
  scale = std::exp((r * std::log(s1) - std::log(s2)) / (r - 1));
  const float den = std::log(s2) - std::log(scale);
  shape = den == 0 ? 0.0f : l2 / den;
}

void SFLOCP(int n, float p, float xn, int& ilo, int& ihi, float& s, float& c) {
  sf::LocateProbability(sf::Work(), n, p, xn, ilo, ihi, s, c);
}

void sf::LocateProbability(const WorkArrays& w, int n, float p, float xn, int& ilo, int& ihi, float& s, float& c) {
  ilo = ihi = 0;
  s = c = 0;
  if (p <= 0 || p > 1 || n < 2 || n >= static_cast<int>(w.exc_probability.size())) return;
  int k = n - 1;
  for (int i = 1; i <= n - 1; ++i) {
    if (w.exc_probability[i] == p) {
      s = 2 * w.exc_stress_level[i];
      c = w.exc_count[i];
      ilo = ihi = i;
      return;
    }
    if (w.exc_probability[i] > p) {
      k = i;
      break;
    }
  }
  // Entry 0 is never used. P below entry 1 extrapolates from entries 1 and 2, P above the scanned
  // entries from the last two scanned.
  ilo = k == 1 ? 1 : k - 1;
  ihi = k == 1 ? 2 : k;
  c = p * xn;
  const float clo = w.exc_count[ilo], chi = w.exc_count[ihi];
  // On this return S stays 0, but ILO, IHI and C are already set.
  if (!(clo > 0 && chi > 0 && clo != chi && c > 0)) return;
  const float alo = w.exc_stress_level[ilo], ahi = w.exc_stress_level[ihi];
  // Amplitudes 50 and 30 at counts 100 and 10000 give, for C = 1000, the halfway amplitude 40 and
  // the range 80.
  s = 2 * (ahi + (alo - ahi) * (std::log(chi) - std::log(c)) / (std::log(chi) - std::log(clo)));
}
