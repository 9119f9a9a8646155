// The hydrodynamic results of the DALMURIN example, written by the
// toolkit's fixture writer: a ship-like body at zero speed, with its
// first-order motions, excitation forces and sectional loads at five wave
// headings and 29 wave frequencies, its mass, restoring, added mass and
// damping matrices, and, in a second variant, difference-frequency
// excitation forces for two heading pairs. The example's generator and the
// tests share it: a test computes from these functions what the program
// must print.
#pragma once

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "interface_files/tests/hydro_fixture.h"

namespace example::ship {

using Complex = std::complex<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kGravity = 9.81, kDensity = 1025.0;
inline constexpr double kLength = 120.0, kBeam = 20.0, kDraught = 7.0, kBlock = 0.7, kWaterplane = 0.8;
inline constexpr double kGm = 1.5;  // metacentric height

// Headings (degrees) and frequencies (rad/s) of the file, in file order.
inline std::vector<double> Headings() { return {0, 45, 90, 135, 180}; }
inline std::vector<double> Frequencies() {
  std::vector<double> w;
  for (int j = 0; j <= 28; ++j) w.push_back(0.2 + 0.05 * j);
  return w;
}
// Section labels (x = -30, 0, 30 m) of the sectional loads.
inline std::vector<int> Sections() { return {1, 2, 3}; }

inline double Mass() { return kDensity * kLength * kBeam * kDraught * kBlock; }
inline double RollInertia() { return Mass() * (0.35 * kBeam) * (0.35 * kBeam); }
inline double PitchInertia() { return Mass() * (0.25 * kLength) * (0.25 * kLength); }

// A damped single-degree-of-freedom response of natural frequency WN and
// damping ratio ZETA, 1 for slow waves.
inline Complex Resonance(double w, double wn, double zeta) {
  const double r = w / wn;
  return 1.0 / Complex(1.0 - r * r, 2.0 * zeta * r);
}

// The motion transfer function of component C (1 surge, 2 sway, 3 heave,
// 4 roll, 5 pitch, 6 yaw; metres or radians per metre of wave amplitude)
// at heading H (degrees) and frequency W.
inline Complex Motion(int c, double h, double w) {
  const double b = h * kPi / 180.0, k = w * w / kGravity;
  const double along = 1.0 / (1.0 + std::pow(k * kLength * std::cos(b) / 4.0, 2));
  switch (c) {
    case 1: return Complex(0, std::cos(b)) / (1.0 + std::pow(k * kLength / 4.0, 2));
    case 2: return Complex(0, std::sin(b)) / (1.0 + std::pow(k * kBeam, 2));
    case 3: return Resonance(w, 0.75, 0.25) * along;
    case 4: return k * std::sin(b) * Resonance(w, 0.45, 0.08) / (1.0 + std::pow(k * kBeam / 2.0, 2));
    case 5: return k * std::cos(b) * Resonance(w, 0.8, 0.3) / (1.0 + std::pow(k * kLength / 5.0, 2));
    default: return 0.2 * k * std::sin(2.0 * b) / (1.0 + std::pow(k * kLength / 4.0, 2));
  }
}

// The wave excitation force or moment of component C (N, N m per metre).
inline Complex Force(int c, double h, double w) {
  const double b = h * kPi / 180.0, k = w * w / kGravity, rg = kDensity * kGravity;
  const double along = 1.0 / (1.0 + std::pow(k * kLength * std::cos(b) / 4.0, 2));
  const Complex phase(1.0, -0.2);
  switch (c) {
    case 1: return rg * kBeam * kDraught * std::cos(b) * k * kLength / 4.0 * along * phase;
    case 2: return rg * kLength * kDraught * std::sin(b) * k * kBeam / 2.0 * phase;
    case 3: return rg * kLength * kBeam * kWaterplane * along * phase;
    case 4: return rg * Mass() / kDensity * kGm * k * std::sin(b) * phase;
    case 5: return rg * kBeam * std::pow(kLength, 3) / 12.0 * kWaterplane * k * std::cos(b) * along * phase;
    default: return 0.1 * rg * kBeam * kLength * kLength * k * std::sin(2.0 * b) * along * phase;
  }
}

// The sectional load of component C in section S (1 to 3 at x = -30, 0,
// 30 m): shear forces and bending moments grow with the wave's slope and
// fall off for waves shorter than the ship.
inline Complex SectionLoad(int s, int c, double h, double w) {
  const double b = h * kPi / 180.0, k = w * w / kGravity, x = 30.0 * (s - 2);
  const double shape = k * kLength / (1.0 + std::pow(k * kLength / 6.0, 2));
  const double rg = kDensity * kGravity;
  const Complex wave = std::exp(Complex(0, -k * x * std::cos(b)));
  const double scale[6] = {
      0.02 * rg * kBeam * kDraught * kLength,   0.03 * rg * kDraught * kLength * kLength * std::fabs(std::sin(b)),
      0.05 * rg * kBeam * kLength * kLength,    0.01 * rg * kBeam * kBeam * kLength * kDraught * std::fabs(std::sin(b)),
      0.01 * rg * kBeam * std::pow(kLength, 3), 0.005 * rg * kDraught * std::pow(kLength, 3) * std::fabs(std::sin(b))};
  const double middle = s == 2 ? 1.0 : 0.6;
  return scale[c - 1] * middle * shape * wave;
}

// The hydrodynamic matrices: body mass (11), hydrostatic restoring (31),
// viscous damping (22), the restoring of a soft mooring (32), and at each
// frequency index J added mass (12) and potential damping (21); element E
// (from 1) column after column.
inline double MatrixValue(int type, int j, int e) {
  const int row = (e - 1) % 6, col = (e - 1) / 6;
  if (row != col) return 0.0;
  const double m = Mass(), ixx = RollInertia(), iyy = PitchInertia(), w = 0.2 + 0.05 * j;
  const double rg = kDensity * kGravity, awp = kLength * kBeam * kWaterplane;
  switch (type) {
    case 11: {
      const double d[6] = {m, m, m, ixx, iyy, iyy};
      return d[row];
    }
    case 31: {
      const double d[6] = {0, 0, rg * awp, rg * m / kDensity * kGm, rg * awp * kLength * kLength / 12.0, 0};
      return d[row];
    }
    case 32: {
      const double d[6] = {2.0e5, 2.0e5, 0, 0, 0, 1.0e8};
      return d[row];
    }
    case 22: {
      const double d[6] = {0, 0, 0, 0.1 * std::sqrt(rg * m / kDensity * kGm * 1.15 * ixx), 0, 0};
      return d[row];
    }
    case 12: {
      const double d[6] = {0.05 * m, 0.8 * m, m * (0.8 + 0.2 * std::exp(-w)), 0.15 * ixx, 0.8 * iyy, 0.8 * iyy};
      return d[row];
    }
    default: {
      const double hump = w * std::exp(-(w - 0.7) * (w - 0.7) / 0.18);
      const double d[6] = {0.05 * m * hump,   0.5 * m * hump,   0.6 * m * hump,
                           0.01 * ixx * hump, 0.5 * iyy * hump, 0.5 * iyy * hump};
      return d[row];
    }
  }
}

// Frequencies (rad/s) and heading pairs (degrees) of the second-order
// records of the second variant.
inline std::vector<double> PairFrequencies() { return {0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2}; }
struct HeadingPair {
  double first, second;
};
inline std::vector<HeadingPair> HeadingPairs() { return {{180, 180}, {135, 135}}; }

// The difference-frequency excitation of component C for the frequencies
// W1, W2 at heading pair P: Newman's approximation of the mean drift of
// a wall-sided ship, with a phase that grows with the frequency
// difference.
inline Complex DriftForce(int c, const HeadingPair& p, double w1, double w2) {
  const double b = p.first * kPi / 180.0, rg = kDensity * kGravity;
  const auto drift = [&](double w) {
    const double k = w * w / kGravity;
    return 0.5 * rg * kBeam * std::pow(k * kDraught, 2) / (1.0 + std::pow(k * kDraught, 2));
  };
  const double direction[6] = {
      -std::cos(b), std::sin(b), 0.1, 0.5 * kBeam * std::sin(b), 0.05 * kLength, 0.02 * kLength * std::sin(2.0 * b)};
  return direction[c - 1] * std::sqrt(drift(w1) * drift(w2)) * std::exp(Complex(0, 2.0 * (w1 - w2)));
}

// The results file: one body "SHIP" in one condition at zero speed, at the
// HEADINGS (degrees) and FREQUENCIES (rad/s), those of the example unless
// given; with SECOND_ORDER also the difference-frequency excitation.
inline kif::fixture::HydroModel Model(bool second_order, const std::vector<double>& headings = Headings(),
                                      const std::vector<double>& frequencies = Frequencies()) {
  kif::fixture::HydroModel h;
  h.gravity = kGravity;
  h.density = kDensity;
  const double m = Mass();
  std::vector<double> body(30, 0.0);
  body[0] = kLength;                        // CLENG
  body[1] = m;                              // BMASS
  body[3] = kLength * kBeam * kWaterplane;  // WPAREA
  body[4] = m / kDensity;                   // VOL
  body[7] = 2.0;                            // ZCG
  h.bodies = {{1, "Ship", "A ship-like body, 120 m long", 1, body}};
  h.conditions = {{1, 1, 0.0}};
  h.headings = headings;
  h.frequencies = frequencies;
  h.kinds = {"W1EXFORC", "W1MOTION", "W1SFORCE"};
  for (int s : Sections()) h.sections.push_back({1, s, double(s)});
  for (int type : {11, 31, 22, 32, 12, 21}) h.matrices.push_back({type, 1, 1});
  h.date = {"Written by the DALMURIN example's generator"};
  h.text = {"Ship-like body at zero forward speed"};
  h.value = [headings, frequencies](const std::string& kind, int, int i, int j, int item, int comp, bool imag) {
    const double hd = headings[static_cast<std::size_t>(i)], w = frequencies[static_cast<std::size_t>(j)];
    const Complex v = kind == "W1MOTION"   ? Motion(comp, hd, w)
                      : kind == "W1EXFORC" ? Force(comp, hd, w)
                                           : SectionLoad(item, comp, hd, w);
    return imag ? v.imag() : v.real();
  };
  h.matrix_value = [](int type, int, int, int j, int e) { return MatrixValue(type, j, e); };
  if (second_order) {
    for (const HeadingPair& p : HeadingPairs())
      for (double w1 : PairFrequencies())
        for (double w2 : PairFrequencies()) h.pairs.push_back({"W2EXFDIF", 1, p.first, p.second, w1, w2});
    const std::vector<kif::fixture::HydroPair> pairs = h.pairs;
    h.pair_value = [pairs](int p, int comp, bool imag) {
      const kif::fixture::HydroPair& q = pairs[static_cast<std::size_t>(p)];
      const Complex v = DriftForce(comp, {q.heading1, q.heading2}, q.freq1, q.freq2);
      return imag ? v.imag() : v.real();
    };
  }
  return h;
}

}  // namespace example::ship
