// An independent computation of the long-term stress statistics of a point,
// from the formulas rather than from the engine, in double precision: the
// levels up to the most probable largest amplitude of the governing sea
// state, the Rayleigh exceedances of every sea state of the column summed
// over the exposure, the levels rescaled until the top level's probability
// per cycle lies in [1e-10, 1e-8], and the table read at the probability
// asked for: on its weighted least-squares Weibull line, or between the two
// levels about it.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "fatigue/run/tests/independent.h"

namespace sf::test::independent {

// One sea state of a point: its moments, its probability of occurrence
// (its direction's share included) and the number (from 1) of its wave
// direction among the directions that have a probability.
struct SeaMoments {
  double m0, m2, p;
  int direction;
};

// The sea states of the check X of CLIMATE, in the check's order.
inline std::vector<SeaMoments> SeasOf(const Climate& climate, const Expected& x) {
  std::vector<SeaMoments> v;
  int direction = 0;
  size_t k = 0;
  for (const double pd : climate.direction_probability) {
    if (pd <= 0) continue;
    ++direction;
    for (const SeaState& c : climate.cells) {
      v.push_back({x.m0[k], x.m2[k], c.p * pd, direction});
      ++k;
    }
  }
  return v;
}

// The stress amplitude exceeded with probability PX per stress cycle, over
// LIFE years of the sea states of DIRECTION (0 all of them), from its
// table of LEVELS levels: read on the Weibull line fitted to the table
// (WEIBULL), else interpolated in the logarithm of the exceedances between
// the two levels about PX, along the first two levels above the first
// level's probability and along the last two beyond the last level's, and
// not below 0. The governing sea state is the one of the largest expected
// maximum over CHECK_LIFE years (the run's design life; ties go to the
// later one).
inline double LongTermAmplitude(const std::vector<SeaMoments>& seas, int direction, int levels, double life,
                                double check_life, double px, bool weibull = true) {
  const auto in_column = [&](const SeaMoments& s) { return direction == 0 || s.direction == direction; };
  const SeaMoments* governing = nullptr;
  double largest = -1;
  for (const SeaMoments& s : seas) {
    if (!in_column(s) || s.p <= 0 || s.m0 <= 0) continue;
    const double n = check_life * 3.1536e7 / (2 * kPi * std::sqrt(s.m0 / s.m2)) * s.p;
    const double maximum = n > 1 ? std::sqrt(2 * s.m0 * std::log(n)) : 0.0;
    if (maximum >= largest) largest = maximum, governing = &s;
  }
  if (!governing) return 0;
  const double t = life * 3.1536e7;
  const double ng = governing->p * t / (2 * kPi) * std::sqrt(governing->m2 / governing->m0);
  const double top = std::sqrt(2 * governing->m0 * std::log(ng));
  const size_t n = static_cast<size_t>(levels);
  std::vector<double> level(n), exceeding(n), q(n);
  double total = 0;
  const auto table = [&](double factor) {
    total = 0;
    std::fill(exceeding.begin(), exceeding.end(), 0.0);
    for (size_t l = 0; l < n; ++l) level[l] = factor * static_cast<double>(l + 1) * top / levels;
    for (const SeaMoments& s : seas) {
      if (!in_column(s) || s.p <= 0 || s.m0 <= 0) continue;
      const double cycles = s.p * t * std::sqrt(s.m2 / s.m0) / (2 * kPi);
      total += cycles;
      for (size_t l = 0; l < n; ++l) exceeding[l] += cycles * std::exp(-0.5 * level[l] * level[l] / s.m0);
    }
    for (size_t l = 0; l < n; ++l) q[l] = exceeding[l] / total;
  };
  // The window [1e-10, 1e-8]: the top level moved to the amplitude of the
  // window's middle on the table's Weibull paper, at most five times.
  const double low = 1e-10, high = 1e-8, middle = std::log(-std::log(0.5 * (low + high)));
  table(1);
  for (int check = 0; check < 5; ++check) {
    if (q.back() >= low && q.back() <= high) break;
    std::vector<double> x, y;
    for (size_t l = 0; l < n; ++l)
      if (level[l] > 0 && q[l] > 0 && q[l] < 1) x.push_back(std::log(level[l])), y.push_back(std::log(-std::log(q[l])));
    if (x.empty()) break;
    double amplitude = 0;
    if (middle <= y.front()) {
      amplitude = 0.5 * std::exp(x.front());
    } else if (middle >= y.back()) {
      amplitude = 1.5 * std::exp(x.back());
    } else {
      size_t k = 1;
      while (middle >= y[k]) ++k;
      amplitude = std::exp(x[k - 1] + (x[k] - x[k - 1]) * (middle - y[k - 1]) / (y[k] - y[k - 1]));
    }
    table(amplitude / top);
  }
  if (!weibull) {
    // The first level whose probability is below PX and the one before it,
    // the first two or the last two beyond the table.
    size_t k = 1;
    while (k + 1 < n && q[k] >= px) ++k;
    const double c = px * total;
    return std::max(0.0, level[k - 1] + (level[k] - level[k - 1]) * (std::log(exceeding[k - 1]) - std::log(c)) /
                                            (std::log(exceeding[k - 1]) - std::log(exceeding[k])));
  }
  // The Weibull line y = a + b x, weighted by the square of the level's
  // number.
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (size_t l = 0; l < n; ++l) {
    if (!(level[l] > 0 && q[l] > 0)) continue;
    const double w = static_cast<double>((l + 1) * (l + 1)), x = std::log(level[l]), y = std::log(-std::log(q[l]));
    sw += w, sx += w * x, sy += w * y, sxx += w * x * x, sxy += w * x * y;
  }
  const double b = (sw * sxy - sx * sy) / (sw * sxx - sx * sx), a = (sxx * sy - sx * sxy) / (sw * sxx - sx * sx);
  return std::exp(-a / b) * std::pow(-std::log(px), 1 / b);
}

// The stress amplitude whose Rayleigh exceedances, summed over the sea
// states of DIRECTION (0 all of them), are PX times their cycles: the
// long-term distribution itself, without a table.
inline double RayleighRoot(const std::vector<SeaMoments>& seas, int direction, double px) {
  const auto share = [&](double s) {
    double cycles = 0, exceeding = 0;
    for (const SeaMoments& k : seas) {
      if ((direction != 0 && k.direction != direction) || k.p <= 0 || k.m0 <= 0) continue;
      const double rate = k.p * std::sqrt(k.m2 / k.m0);
      cycles += rate;
      exceeding += rate * std::exp(-0.5 * s * s / k.m0);
    }
    return cycles > 0 ? exceeding / cycles : 0.0;
  };
  double low = 0, high = 1;
  while (share(high) > px) high *= 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (low + high);
    (share(mid) > px ? low : high) = mid;
  }
  return 0.5 * (low + high);
}

}  // namespace sf::test::independent
