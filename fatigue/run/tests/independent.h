// An independent computation of the fatigue check of the example model,
// from the formulas rather than from the engine: the spectral moments of the
// interpolated squared transfer function against each sea state's
// Pierson-Moskowitz (or general gamma) spectrum by quadrature, the
// directional spreading by
// cosine-power cells, and the narrow-band damage by quadrature of the
// Rayleigh distribution of stress ranges over the S-N curve. The stress
// amplitude at each frequency is the largest response the phase search
// meets, as the check takes it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "examples/fatigue/example_model.h"

namespace sf::test::independent {

constexpr double kPi = std::numbers::pi;

// Gauss-Legendre nodes and weights of order N on [-1, 1].
struct Gauss {
  std::vector<double> x, w;
  explicit Gauss(int n) {
    for (int i = 1; i <= n; ++i) {
      double z = std::cos(kPi * (i - 0.25) / (n + 0.5)), dp = 0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
          p0 = p1, p1 = p2;
        }
        dp = n * (z * p1 - p0) / (z * z - 1);
        const double dz = p1 / dp;
        z -= dz;
        if (std::abs(dz) < 1e-15) break;
      }
      x.push_back(z);
      w.push_back(2 / ((1 - z * z) * dp * dp));
    }
  }
  double Integrate(const std::function<double(double)>& f, double a, double b, int pieces = 16) const {
    double sum = 0;
    for (int k = 0; k < pieces; ++k) {
      const double lo = a + (b - a) * k / pieces, hi = a + (b - a) * (k + 1) / pieces;
      for (size_t i = 0; i < x.size(); ++i) sum += w[i] * (hi - lo) / 2 * f((lo + hi) / 2 + (hi - lo) / 2 * x[i]);
    }
    return sum;
  }
};

inline const Gauss& Quadrature() {
  static const Gauss g(24);
  return g;
}

// The largest of VALUE(phi) as the phase search finds it: five phases 72
// degrees apart, then around the best so far 3, 3, 4 and 1 steps of 24, 8,
// 2 and 2 degrees (a strictly larger value moves the best). Of a response
// Re((a + i b) e^(i phi)) it lies within half a degree of the peak, so up
// to 4e-5 below the modulus.
inline double SearchedMaximum(const std::function<double(double)>& value) {
  constexpr int kCounts[5] = {5, 3, 3, 4, 1};
  double best = -1, phase = 0, step = 2 * kPi / 5;
  const auto try_at = [&](double phi) {
    const double v = value(phi);
    if (v > best) best = v, phase = phi;
  };
  for (int i = 0; i < kCounts[0]; ++i) try_at(i * step);
  for (int l = 1; l < 5; ++l) {
    const double start = phase - step / 2;
    step /= kCounts[l];
    for (int i = 0; i <= kCounts[l]; ++i) try_at(start + i * step);
  }
  return best;
}

// The amplitude of the response Re((RE + i IM) e^(i phi)) as the search
// finds it.
inline double SearchedAmplitude(double re, double im) {
  return SearchedMaximum([&](double phi) { return std::abs(re * std::cos(phi) - im * std::sin(phi)); });
}

// A stress tensor whose principal directions are the axes: the complex
// normal stresses along x, y and z.
struct AxialStresses {
  std::array<double, 3> re{}, im{};
};

// The principal stress the check takes of the tensor S at phase PHI: the
// largest, or with a weld normal W (unit, within the sector of half angle
// DEGREES) the first from the largest whose direction lies within the
// sector, else the one whose direction lies nearest W.
inline double ChosenPrincipal(const AxialStresses& s, double phi, const double* w = nullptr, double degrees = 0) {
  std::array<std::pair<double, int>, 3> p;
  for (int a = 0; a < 3; ++a) p[a] = {s.re[a] * std::cos(phi) - s.im[a] * std::sin(phi), a};
  std::stable_sort(p.begin(), p.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  if (!w) return p[0].first;
  const double limit = std::abs(std::cos(degrees * kPi / 180));
  for (const auto& [v, a] : p)
    if (std::abs(w[a]) >= limit) return v;
  int nearest = 0;
  for (int k = 1; k < 3; ++k)
    if (std::abs(w[p[k].second]) > std::abs(w[p[nearest].second])) nearest = k;
  return p[nearest].first;
}

// The response amplitude the check takes of S: the largest magnitude of
// the chosen principal stress over the phase search.
inline double TensorAmplitude(const AxialStresses& s, const double* w = nullptr, double degrees = 0) {
  return SearchedMaximum([&](double phi) { return std::abs(ChosenPrincipal(s, phi, w, degrees)); });
}

// The factor on the stress ranges of a sea state with static stress STATIC
// (the principal static stress of largest magnitude) under a dynamic
// response of variance M0: the range exceeded with probability 1e-4 about
// the static stress, its tensile part weighted by TENSION and its
// compressive part by COMPRESSION.
inline double StaticWeight(double stat, double m0, double compression, double tension) {
  const double range = 2 * std::sqrt(2 * m0 * 9.2103405);
  const double t = std::max(stat + range / 2, 0.0), c = std::max(range / 2 - stat, 0.0);
  return t + c <= 0 ? 1.0 : (t * tension + c * compression) / (t + c);
}

// The parabola through (x0, y0), (x1, y1), (x2, y2) at X.
inline double Parabola(double x, double x0, double x1, double x2, double y0, double y1, double y2) {
  return y0 * (x - x1) * (x - x2) / ((x0 - x1) * (x0 - x2)) + y1 * (x - x0) * (x - x2) / ((x1 - x0) * (x1 - x2)) +
         y2 * (x - x0) * (x - x1) / ((x2 - x0) * (x2 - x1));
}

// The general gamma spectrum A w^-L exp(-B w^-N) of unit significant
// height and zero-crossing period TZ: m0 = 1/16 and 2 pi sqrt(m0 / m2) =
// TZ (L 5 and N 4: Pierson-Moskowitz), at X; its constants from the
// logarithms of the gamma functions.
inline double GammaSpectrum(double x, double tz, double l, double n) {
  if (x <= 0) return 0.0;
  const double lw = std::log(2 * kPi / tz), g1 = std::lgamma((l - 1) / n), g3 = std::lgamma((l - 3) / n);
  const double la = std::log(n / 16) + (l - 1) * lw + (l - 3) / 2 * g1 - (l - 1) / 2 * g3;
  const double lb = n * lw + n / 2 * (g1 - g3);
  return std::exp(la - l * std::log(x) - std::exp(lb - n * std::log(x)));
}

// The moment of order M of the squared transfer function Y at the
// frequencies W, interpolated piecewise by parabolas (the mean of the two
// through neighbouring points inside, a parabola in w^-N through zero
// beyond the last frequency), against the general gamma spectrum (L, N;
// Pierson-Moskowitz by default) of unit significant height and
// zero-crossing period TZ, from 0 to infinity. The steeper the spectrum,
// the more pieces the quadrature takes.
inline double Moment(const std::vector<double>& w0, const std::vector<double>& y0, double tz, int m, double l = 5,
                     double ng = 4) {
  const Gauss& gauss = Quadrature();
  std::vector<double> w = {0}, y = {0};
  w.insert(w.end(), w0.begin(), w0.end());
  y.insert(y.end(), y0.begin(), y0.end());
  const int n = static_cast<int>(w0.size());
  const int steep = static_cast<int>(std::ceil(std::max(ng, l) / 8));
  const auto spectrum = [&](double x) { return GammaSpectrum(x, tz, l, ng); };
  double sum = 0;
  for (int r = 1; r <= n; ++r) {
    const auto yi = [&](double x) {
      if (r == 1) return Parabola(x, w[0], w[1], w[2], y[0], y[1], y[2]);
      if (r == n) return Parabola(x, w[n - 2], w[n - 1], w[n], y[n - 2], y[n - 1], y[n]);
      return (Parabola(x, w[r - 2], w[r - 1], w[r], y[r - 2], y[r - 1], y[r]) +
              Parabola(x, w[r - 1], w[r], w[r + 1], y[r - 1], y[r], y[r + 1])) /
             2;
    };
    sum += gauss.Integrate([&](double x) { return yi(x) * spectrum(x) * std::pow(x, m); }, w[r - 1], w[r], 16 * steep);
  }
  // The tail in t = 1/w, the parabola in (w / W(n))^-N (the same curve as
  // in w^-N).
  const double u1 = std::pow(w[n - 1] / w[n], -ng);
  const auto tail = [&](double t) {
    if (t <= 0) return 0.0;
    const double u = std::pow(t * w[n], ng);
    const double yt = Parabola(u, 0, u1, 1, 0, y[n - 1], y[n]);
    return yt * spectrum(1 / t) * std::pow(t, -m) / (t * t);
  };
  sum += gauss.Integrate(tail, 0, 1 / w[n], 32 * steep);
  return sum;
}

// The share of the cosine-power spreading cos^N about direction MAIN of each
// direction of ANGLES (radians): the directions within a quarter turn of
// MAIN take the integral of cos^N over their cells (from the midpoints to
// their neighbours, the quarter turns at the ends), the others nothing;
// N 0 is long-crested sea.
inline std::vector<double> SpreadingWeights(const std::vector<double>& angles, double main, int n) {
  const double tol = 1e-3;
  std::vector<double> w(angles.size(), 0.0);
  std::vector<std::pair<double, size_t>> rel;
  for (size_t i = 0; i < angles.size(); ++i) {
    double r = std::remainder(angles[i] - main, 2 * kPi);
    if (n == 0) {
      if (std::abs(r) < tol) w[i] = 1;
      continue;
    }
    if (std::abs(r) < kPi / 2 + tol) rel.emplace_back(std::clamp(r, -kPi / 2, kPi / 2), i);
  }
  if (n == 0) return w;
  std::sort(rel.begin(), rel.end());
  double sum = 0;
  for (size_t j = 0; j < rel.size(); ++j) {
    const double lo = j == 0 ? -kPi / 2 : (rel[j - 1].first + rel[j].first) / 2;
    const double hi = j + 1 == rel.size() ? kPi / 2 : (rel[j].first + rel[j + 1].first) / 2;
    const double cell = Quadrature().Integrate([&](double t) { return std::pow(std::cos(t), n); }, lo, hi, 8);
    w[rel[j].second] = cell;
    sum += cell;
  }
  for (double& v : w) v /= sum;
  return w;
}

// An S-N curve of one to three segments: N = 10^loga1 S^-m1 for stress
// ranges above S1, 10^loga2 S^-m2 from S2 to S1, 10^loga3 S^-m3 below S2.
// m2 0: one segment, cut off at S1 when S1 is given; m3 0: two, the second
// cut off at S2 when S2 is given (no damage below a cut-off).
struct SnCurve {
  double m1, loga1, s1 = 0, m2 = 0, loga2 = 0, s2 = 0, m3 = 0, loga3 = 0;
};

// The expected damage of one stress cycle whose ranges follow the
// Rayleigh distribution of a narrow-band response of variance M0: the
// density times 1/N(S) formed in logarithms (a steep slope's S^m and 10^a
// lie beyond the doubles), integrated over each segment's ranges up to far
// beyond the peak of its integrand.
inline double DamagePerCycle(double m0, const SnCurve& c) {
  const double s = std::sqrt(m0);
  const auto f = [&](double r, double m, double loga) {
    return std::exp(std::log(r / (4 * m0)) - r * r / (8 * m0) + m * std::log(r) - loga * std::log(10.0));
  };
  struct Segment {
    double m, loga, lo, hi;
  };
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Segment> segments;
  if (c.m2 == 0) {
    segments = {{c.m1, c.loga1, c.s1, inf}};
  } else if (c.m3 == 0 || c.s2 == 0) {
    segments = {{c.m1, c.loga1, c.s1, inf}, {c.m2, c.loga2, c.m3 == 0 ? c.s2 : 0, c.s1}};
  } else {
    segments = {{c.m1, c.loga1, c.s1, inf}, {c.m2, c.loga2, c.s2, c.s1}, {c.m3, c.loga3, 0, c.s2}};
  }
  double sum = 0;
  for (const Segment& g : segments) {
    const double end = std::min(g.hi, (40 + 2 * std::sqrt(g.m + 1)) * s);
    if (g.lo < end) sum += Quadrature().Integrate([&](double r) { return f(r, g.m, g.loga); }, g.lo, end, 64);
  }
  return sum;
}

// One cell of a scatter diagram with the Pierson-Moskowitz spectrum.
struct SeaState {
  double hs, tz, p;
};

// The wave climate: the cells on every direction of the model with the
// direction's probability, spread by cos^POWER (0: long-crested), each of
// the general gamma spectrum of L and N (Pierson-Moskowitz by default).
struct Climate {
  std::vector<SeaState> cells;
  std::vector<double> direction_probability;  // per direction of the model
  int power = 0;
  double l = 5, n = 4;
};

struct Expected {
  double damage = 0, cycles = 0;
  // Per sea state (directions, then cells): m0 and m2, and the damage and
  // cycles weighted by its probability.
  std::vector<double> m0, m2, damages, cycles_by_sea;
};

// How the check at a point sees its stresses: the amplitude of each
// frequency Q (from 1) of direction D (from 0); the factor on the stress
// ranges of a sea state of response variance M0 before the thickness
// factor; the thickness factor.
struct Response {
  std::function<double(int d, int q)> amplitude;
  std::function<double(double m0)> range_factor;
  double thickness = 1;
};

// The usage factor, cycles and per-sea-state m0 (scaled) of the response
// R of a point of the model O over LIFE years.
inline Expected Check(const example::ModelOptions& o, const Climate& climate, const SnCurve& curve, const Response& r,
                      double life) {
  Expected x;
  const double t = life * 3.1536e7;
  const size_t nd = o.angles.size();
  // m0 and m2 of each direction's transfer function, at its own
  // frequencies, under each cell.
  std::vector<std::vector<std::array<double, 2>>> unit(nd);
  for (size_t d = 0; d < nd; ++d) {
    std::vector<double> w, y;
    for (int q = 1; q <= o.frequencies; ++q)
      w.push_back(static_cast<float>(example::Frequency(o, q, static_cast<int>(d))));
    for (int q = 1; q <= o.frequencies; ++q) {
      const double amplitude = r.amplitude(static_cast<int>(d), q);
      y.push_back(amplitude * amplitude);
    }
    for (const SeaState& c : climate.cells)
      unit[d].push_back({Moment(w, y, c.tz, 0, climate.l, climate.n), Moment(w, y, c.tz, 2, climate.l, climate.n)});
  }
  for (size_t d = 0; d < nd; ++d) {
    const double pd = climate.direction_probability[d];
    if (pd <= 0) continue;
    const std::vector<double> spread = SpreadingWeights(o.angles, o.angles[d], climate.power);
    for (size_t c = 0; c < climate.cells.size(); ++c) {
      const SeaState& s = climate.cells[c];
      double m0 = 0, m2 = 0;
      for (size_t j = 0; j < nd; ++j) {
        m0 += spread[j] * s.hs * s.hs * unit[j][c][0];
        m2 += spread[j] * s.hs * s.hs * unit[j][c][1];
      }
      const double f = (r.range_factor ? r.range_factor(m0) : 1.0) * r.thickness;
      m0 *= f * f;
      m2 *= f * f;
      x.m0.push_back(m0);
      x.m2.push_back(m2);
      // No response: no cycles, no damage.
      const double cycles = m0 > 0 ? t * std::sqrt(m2 / m0) / (2 * kPi) * s.p * pd : 0.0;
      const double damage = m0 > 0 ? cycles * DamagePerCycle(m0, curve) : 0.0;
      x.cycles_by_sea.push_back(cycles);
      x.damages.push_back(damage);
      x.cycles += cycles;
      x.damage += damage;
    }
  }
  return x;
}

// The same for point P of element E of the model O, its stress along x
// scaled by K.
inline Expected Check(const example::ModelOptions& o, const Climate& climate, const SnCurve& curve, int e, int p,
                      double life, double k = 1) {
  Response r;
  r.amplitude = [&](int d, int q) {
    const double re = k * static_cast<float>(example::Stress(o, e, p, d, q, 1, 0));
    const double im = k * static_cast<float>(example::Stress(o, e, p, d, q, 1, 1));
    return SearchedAmplitude(re, im);
  };
  return Check(o, climate, curve, r, life);
}

}  // namespace sf::test::independent
