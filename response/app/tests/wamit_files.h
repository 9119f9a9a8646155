// A generator of WAMIT output files for the tests, the benchmark and the
// fuzz target: a declarative set (periods, headings, modes, panels, field
// points, which files) written line by line in the layouts the import
// reads; every nondimensional value is that of WamitValue, so a test can
// compute what the import must store.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace resp::test {

struct WamitSet {
  bool gdf = true;
  double length = 12.5, gravity = 9.80665;
  std::vector<double> periods = {4, 8, 16};  // seconds, in file order
  std::vector<double> headings = {0, 90};    // degrees
  int modes = 6;                             // modes 1..modes of forces, motions, matrices, mean drift
  // The files written, by extension: "1", "2", "3", "4", "5p", "6", "fpt",
  // "7x", "7y", "7z", "8", "9".
  std::vector<std::string> files = {"1", "3", "4", "5p", "6", "fpt", "7x", "7y", "7z", "8", "9"};
  int panel_parts = 2, panel_count = 3;  // the indices i and k of the panel pressures
  std::vector<std::array<double, 3>> points = {{0, 0, 0}, {5, 0, -5}};
};

// The nondimensional value of file EXT at period index P and heading index H
// (from 0) for the indices A and B of the line (mode and second mode, panel
// i and k, point and 0, ...); IMAG the imaginary part. Every index moves
// the value, so a value read from a wrong place shows.
inline double WamitValue(const std::string& ext, int p, int h, int a, int b, bool imag) {
  static const char* const kExt[] = {"1", "2", "3", "4", "5p", "6", "7x", "7y", "7z", "8", "9"};
  int code = 0;
  for (int k = 0; k < 11; ++k)
    if (ext == kExt[k]) code = k + 1;
  const double v = code + 0.1 * (p + 1) + 0.01 * (h + 1) + 0.001 * a + 0.0001 * b;
  return imag ? 0.25 - 0.5 * v : v;
}

// Writes the set as STEM + "." + extension.
inline void WriteWamit(const WamitSet& s, const std::string& stem) {
  auto has = [&](const char* e) {
    for (const std::string& f : s.files)
      if (f == e) return true;
    return false;
  };
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, " %15.8E", v);
    return std::string(b);
  };
  // A line of period, headings and indices, then modulus, phase, real and
  // imaginary part (or the real part alone).
  auto line = [&](std::ofstream& o, std::vector<double> head, double re, double im, bool with_im) {
    for (double v : head) o << num(v);
    o << num(std::hypot(re, im)) << num(std::atan2(im, re) * 57.29577951) << num(re);
    if (with_im) o << num(im);
    o << "\n";
  };
  const int np = static_cast<int>(s.periods.size()), nh = static_cast<int>(s.headings.size());
  if (s.gdf) {
    std::ofstream o(stem + ".GDF");
    o << " Geometry of the test body\n" << num(s.length) << num(s.gravity) << "\n 0 0\n 1\n";
  }
  if (has("1")) {
    std::ofstream o(stem + ".1");
    for (int p = 0; p < np; ++p)
      for (int i = 1; i <= s.modes; ++i)
        for (int j = 1; j <= s.modes; ++j)
          o << num(s.periods[p]) << " " << i << " " << j << num(WamitValue("1", p, 0, i, j, false))
            << num(WamitValue("1", p, 0, i, j, true)) << "\n";
  }
  for (const char* e : {"2", "3", "4"}) {
    if (!has(e)) continue;
    std::ofstream o(stem + "." + e);
    for (int p = 0; p < np; ++p)
      for (int h = 0; h < nh; ++h)
        for (int m = 1; m <= s.modes; ++m)
          line(o, {s.periods[p], s.headings[h], double(m)}, WamitValue(e, p, h, m, 0, false),
               WamitValue(e, p, h, m, 0, true), true);
  }
  if (has("5p")) {
    std::ofstream o(stem + ".5p");
    for (int p = 0; p < np; ++p)
      for (int h = 0; h < nh; ++h)
        for (int i = 1; i <= s.panel_parts; ++i)
          for (int k = 1; k <= s.panel_count; ++k)
            line(o, {s.periods[p], s.headings[h], double(i), double(k)}, WamitValue("5p", p, h, i, k, false),
                 WamitValue("5p", p, h, i, k, true), true);
  }
  for (const char* e : {"6", "7x", "7y", "7z"}) {
    if (!has(e)) continue;
    std::ofstream o(stem + "." + e);
    for (int p = 0; p < np; ++p)
      for (int h = 0; h < nh; ++h)
        for (int q = 1; q <= static_cast<int>(s.points.size()); ++q)
          line(o, {s.periods[p], s.headings[h], double(q)}, WamitValue(e, p, h, q, 0, false),
               WamitValue(e, p, h, q, 0, true), true);
  }
  if (has("fpt")) {
    std::ofstream o(stem + ".fpt");
    for (std::size_t q = 0; q < s.points.size(); ++q)
      o << " " << q + 1 << num(s.points[q][0]) << num(s.points[q][1]) << num(s.points[q][2]) << "\n";
  }
  // Drift: every pair of headings; equal headings are the ones read.
  for (const char* e : {"8", "9"}) {
    if (!has(e)) continue;
    std::ofstream o(stem + "." + e);
    const std::vector<int> modes = e[0] == '8' ? std::vector<int>{1, 2, 6} : [&] {
      std::vector<int> m;
      for (int k = 1; k <= s.modes; ++k) m.push_back(k);
      return m;
    }();
    for (int p = 0; p < np; ++p)
      for (int h1 = 0; h1 < nh; ++h1)
        for (int h2 = 0; h2 < nh; ++h2)
          for (int m : modes)
            line(o, {s.periods[p], s.headings[h1], s.headings[h2], double(m)}, WamitValue(e, p, h1, m, h2, false), 0.0,
                 false);
  }
}

}  // namespace resp::test
