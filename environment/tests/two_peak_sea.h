// Test support: the two-peak spectrum (full form) computed here in double
// precision, independently of the library: its peaks' parameters, and the
// sea normalised once, each peak scaled to its height and their sum to the
// significant height by their integrals over all frequencies.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace vtest {

constexpr double kTwoPeakPi = 3.14159265358979324;

// The peak parameters of the full form of significant height HS, peak
// period TP and gravity G: P(0..5) the dominating peak, P(6..11) the other,
// each (Hs, Tp, gamma, N, M, G0).
inline void FullPeaks(double hs, double tp, double g, double* p) {
  const double tf = 6.6 * std::cbrt(hs);
  const double n = 0.5 * std::sqrt(hs) + 3.2;
  auto g0 = [](double nn, double mm) { return mm * std::pow(nn / mm, (nn - 1) / mm) / std::tgamma((nn - 1) / mm); };
  double r, gamma1, m2, tp2;
  if (tp <= tf) {
    const double el = (tf - tp) / (tf - 2 * std::sqrt(hs));
    r = 0.7 + 0.3 * std::exp(-std::pow(el / 0.5, 2));
    gamma1 = 35 * (1 + 3.5 * std::exp(-hs)) * std::pow(2 * kTwoPeakPi * r * hs / (g * tp * tp), 0.857);
    m2 = 4;
    tp2 = tf + 2;
  } else {
    const double eu = (tp - tf) / (25 - tf);
    r = 0.6 + 0.4 * std::exp(-std::pow(eu / 0.3, 2));
    gamma1 = 35 * (1 + 3.5 * std::exp(-hs)) * std::pow(2 * kTwoPeakPi * hs / (g * tf * tf), 0.857) * (1 + 6 * eu);
    m2 = 4 * (1 - 0.7 * std::exp(-hs / 3));
    const double hs2 = std::sqrt(1 - r * r) * hs, s4 = 0.08 * (1 - std::exp(-hs / 3));
    tp2 = std::pow(16 * s4 * std::pow(0.4, n) / (g0(n, m2) * hs2 * hs2), -1 / (n - 1));
  }
  const double v[12] = {r * hs, tp, gamma1, n, 4, g0(n, 4), std::sqrt(1 - r * r) * hs, tp2, 1, n, m2, g0(n, m2)};
  for (int i = 0; i < 12; ++i) p[i] = v[i];
}

// The full form of significant height HS, peak period TP and gravity G
// normalised once: each peak's shape scaled to its height, then their sum
// to HS, each by its integral over all frequencies (the trapezoid in the
// logarithm of the frequency, fine enough to be exact to 1e-7 here); or,
// given the ascending frequencies GRID, each by its trapezoid over them
// (the levels of a spectrum stored over GRID before they were formed
// once). Its ordinate at W and its moment of order K over LO to HI.
class TwoPeakSea {
 public:
  TwoPeakSea(double hs, double tp, double g = 9.81, const std::vector<double>& grid = {}) {
    FullPeaks(hs, tp, g, p_);
    const double w1 = 2 * kTwoPeakPi / p_[1], w2 = 2 * kTwoPeakPi / p_[7];
    const auto area = [&](const std::function<double(double)>& f) {
      if (grid.empty()) return Integral(f, 0.02 * std::min(w1, w2), 2000 * std::max(w1, w2));
      double m = 0;
      for (std::size_t i = 0; i + 1 < grid.size(); ++i)
        m += (grid[i + 1] - grid[i]) * (f(grid[i]) + f(grid[i + 1])) / 2;
      return m;
    };
    level_[0] = p_[0] * p_[0] / 16 / area([&](double w) { return Shape(0, w); });
    level_[1] = p_[6] * p_[6] / 16 / area([&](double w) { return Shape(1, w); });
    total_ = hs * hs / 16 / area([&](double w) { return (*this)(w); });
  }
  double operator()(double w) const { return total_ * (level_[0] * Shape(0, w) + level_[1] * Shape(1, w)); }
  double Moment(int k, double lo, double hi) const {
    return Integral([&](double w) { return (*this)(w)*std::pow(w, k); }, lo, hi);
  }
  double Peak(int j) const { return 2 * kTwoPeakPi / p_[6 * j + 1]; }

 private:
  double Shape(int j, double w) const {
    const double* q = p_ + 6 * j;
    const double fn = w * q[1] / (2 * kTwoPeakPi), sigma = fn < 1 ? 0.07 : 0.09;
    return q[5] * std::pow(fn, -q[3]) * std::exp(-(q[3] / q[4]) * std::pow(fn, -q[4])) *
           std::pow(q[2], std::exp(-(fn - 1) * (fn - 1) / (2 * sigma * sigma)));
  }
  static double Integral(const std::function<double(double)>& f, double lo, double hi) {
    const int n = 100000;
    const double h = std::log(hi / lo) / n;
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
      const double w = lo * std::exp(h * i);
      sum += (i == 0 || i == n ? 0.5 : 1.0) * f(w) * w;
    }
    return sum * h;
  }
  double p_[12];
  double level_[2] = {1, 1}, total_ = 1;
};

}  // namespace vtest
