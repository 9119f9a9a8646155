// A small run of the element and hotspot checks for the engine's tests, its
// fuzz target and benchmark: the settings the checks read in a model
// database, and a wave environment of two directions, six frequencies and
// three sea states with its work arrays and a fake case access.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/tests/engine_tables.h"
#include "fatigue/engine/work_arrays.h"

namespace engine_test {

constexpr int kFreq = 6, kDirs = 2, kSeas = 3;

// A model database on UNIT in PATH holding the settings of the checks
// (stress points, 20 years, no rainflow, the element's own system, the
// stress scaling factor SCALING); IERR 0 or the failing step's flag.
inline void OpenCheckSettings(int unit, const std::string& path, float scaling, int& ierr) {
  OpenModelDatabase(unit, path, ierr);
  if (ierr != 0) return;
  DEDYDF(ierr);
  DADCTB(ierr);
  int one = 1, st = 0;
  DASDIR("INSTALL", one);
  DEDCID(ierr);
  DADEIC("RAINFLOW OPTION", 0, " ", st);
  DADERC("FATIGUE LIFE", 20, " ", st);
  DADETC("FATIGUE CHECK POINTS", "STRS-PNT    ", " ", st);
  DADETC("COORD REF SYSTEM", "CURRENT-SUPERELEMENT", " ", st);
  DADERC("UNIT LEN FACTOR", 1, " ", st);
  DADERC("STRESS SCALING FACTOR", scaling, " ", st);
  DADEIC("EXCEEDENCE LEVELS", 10, " ", st);
}

// The run's wave environment: two directions (0.6, 0.4), six frequencies,
// two Pierson-Moskowitz classes of Tz 8 and 6 s on the grid (numerical
// integration), three sea states.
struct Wave {
  std::vector<float> prob = {0.6f, 0.4f}, omega, grid, spectrum, hs = {2, 3, 1.5f}, sp = {0.3f, 0.2f, 0.1f};
  std::vector<float> weight = {1, 0, 0, 1};
  std::vector<int> used = {1, 2}, cls = {1, 1, 2}, pair = {1, 2, 1}, dir = {1, 2, 1}, cases;
  std::vector<double> table = {0}, gl = {5, 5}, gn = {0, 0}, gk = {0, 0}, gb = {0, 0};
  sf::WaveView v;
  double S(int c, double w) const {
    const double tz = c == 1 ? 8 : 6;
    const double k = std::pow(2 * M_PI / tz, 4) / (4 * M_PI), b = std::pow(2 * M_PI / tz, 4) / M_PI;
    return k * std::pow(w, -5) * std::exp(-b * std::pow(w, -4));
  }
  Wave() {
    for (int f = 0; f < kFreq; ++f) omega.push_back(0.3f + 0.1f * f), table.push_back(omega.back());
    for (int g = 0; g < 201; ++g) grid.push_back(0.3f + 0.5f * g / 200);
    for (int c = 1; c <= 2; ++c)
      for (float g : grid) spectrum.push_back(static_cast<float>(S(c, g)));
    for (int d = 1; d <= kDirs; ++d)
      for (int f = 1; f <= kFreq; ++f) cases.push_back((d - 1) * kFreq + f);
    v.NDIR = kDirs, v.NDIRP = kDirs, v.NOMG = kFreq, v.NGRID = 201, v.NSEA = kSeas, v.NDSP = 2, v.NTSP = 2;
    v.dir_probability = prob.data(), v.dir_used_number = used.data(), v.omega = omega.data();
    v.omega_table = table.data(), v.grid = grid.data(), v.unit_spectrum = spectrum.data();
    v.gamma_l = gl.data(), v.gamma_n = gn.data(), v.gamma_k = gk.data(), v.gamma_b = gb.data();
    v.sea_hs = hs.data(), v.sea_probability = sp.data(), v.sea_class = cls.data(), v.sea_pair = pair.data();
    v.sea_dir = dir.data(), v.pair_weight = weight.data(), v.result_case = cases.data();
  }
};

// The result case of RES record IREC is case IREC, complex, at the wave
// frequency of the fixture's table (no encounter frequency given).
inline void Cases(int irec, int& kind, int& icmplx, int& ires, float&, float& omega, float&, int& status) {
  kind = 0, icmplx = 1, ires = irec, status = 0;
  omega = 0.3f + 0.1f * static_cast<float>((irec - 1) % kFreq);
}

// The run of the wave environment WAVE with NPOS positions: its work arrays
// and the fake case access.
inline bool StartRun(Wave& wave, int npos) {
  sf::Wave() = wave.v;
  sf::WorkArrays& w = sf::Work();
  w.NOMG = kFreq, w.NGRID = 201, w.NDIR = kDirs, w.NDIRP = kDirs, w.NSEA = kSeas, w.NTSP = 2, w.NPOS = npos;
  sf::SetCaseAccess(Cases);
  return sf::AllocateGroup(w, 1, 10) && sf::AllocateGroup(w, 2, 0) && sf::AllocateGroup(w, 4, 0) &&
         sf::AllocateGroup(w, 5, 1) && sf::AllocateGroup(w, 6, 1);
}

}  // namespace engine_test
