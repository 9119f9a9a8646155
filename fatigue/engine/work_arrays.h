// The work arrays of a fatigue check: program-wide, sized from the counts of
// the run (wave environment, check positions of the current element, long-
// term components) in eight groups, each (re)allocated as a whole.
//
// Arrays are column-major with the first index fastest; the accessors take
// indices as the tables of the work arrays give them (from 1, or from 0 for
// the exceedance levels and the moment orders).
#pragma once

#include <cstddef>
#include <vector>

namespace sf {

struct WorkArrays {
  // Counts of the last allocation of each group.
  int NEXC = 0, NOMG = 0, NGRID = 0, NDIR = 0, NDIRP = 0, NSEA = 0, NTSP = 0, NPOS = 0, NLTC = 0, NLTP = 0, NVTF = 0;

  // Group 1: exceedance tables and spectral work vectors.
  std::vector<float> exc_probability, exc_stress_level, exc_count;  // (0:NEXC)
  std::vector<float> exc_count_by_dir;                              // (0:NEXC, NDIRP)
  std::vector<float> grid_frequency_dir;                            // (NGRID)
  std::vector<float> tf_modulus;                                    // (NOMG)
  std::vector<float> response_spectrum;                             // (NGRID)
  std::vector<float> spectrum_response;                             // (NGRID, NTSP, NDIR)
  std::vector<float> spectrum_moments;                              // (0:4, NTSP, NDIR)
  std::vector<float> hotspot_stress_tf, hotspot_stress_tf_lt;       // (12, NOMG, NDIR)
  std::vector<double> encounter_frequency;                          // (NOMG, NDIR)
  std::vector<double> tf_squared;                                   // (0:NOMG)
  std::vector<double> tf_spline;                                    // (0:3, 0:NOMG+1)

  // Group 2: per-position results of the current element.
  std::vector<int> max_stress_sea_state;                                          // (NDIRP+1, NPOS)
  std::vector<float> max_stress;                                                  // (NDIRP+1, NPOS)
  std::vector<float> weibull_parameters;                                          // (3, NPOS)
  std::vector<float> moment_m0, moment_m1, moment_m2, moment_m4;                  // (NSEA, NPOS)
  std::vector<float> stress_tf_sp1, stress_tf_sp2, stress_tf_sp3, stress_tf_spm;  // (NOMG, NDIR, NPOS)
  std::vector<float> comp_m0_read, comp_m2_read;                                  // (NSEA, NPOS)
  std::vector<float> static_stress_read;                                          // (NPOS)
  std::vector<int> comp_max_sea_state_read;                                       // (NDIRP+1, NPOS)

  // Group 4: cycles and damage.
  std::vector<float> total_damage, total_cycles;          // (NPOS)
  std::vector<float> damage_by_dir, cycles_by_dir;        // (NDIRP, NPOS)
  std::vector<float> sea_state_damage, sea_state_cycles;  // (NSEA, NPOS)

  // Group 5: per long-term stress component.
  std::vector<float> comp_moment_m0, comp_moment_m2;  // (NSEA, NPOS, NLTC)
  std::vector<float> comp_stress_tf;                  // (NOMG, NDIR, NPOS, NLTC)
  std::vector<float> comp_static_stress;              // (NPOS, NLTC)
  std::vector<int> comp_max_sea_state;                // (NDIRP+1, NPOS, NLTC)
  std::vector<float> comp_max_stress;                 // (NDIRP+1, NPOS, NLTC)

  // Group 6: hotspot transfer functions.
  std::vector<float> hotspot_tf_modulus;  // (NOMG, NDIR)
  std::vector<float> comp_hotspot_tf;     // (NOMG, NDIR, NLTC)

  // Group 7: long-term response output tables.
  std::vector<float> lt_point_values;                // (NLTP)
  std::vector<std::vector<float>> lt_heading_table;  // 7 x (NLTP, NDIRP+1)
  std::vector<std::vector<float>> lt_level_table;    // 10 x (5, NLTP, NDIRP+1)

  // Group 8: long-term statistics of the VTF output.
  std::vector<std::vector<float>> vtf_lt_table;  // 11 x (8, NVTF)

  // ---- Element accessors (indices as in the tables) ----
  std::size_t Pos2(int i, int n1, int j) const { return static_cast<std::size_t>((i - 1) + n1 * (j - 1)); }
  float& m0(int sea, int pos) { return moment_m0[Pos2(sea, NSEA, pos)]; }
  float& m1(int sea, int pos) { return moment_m1[Pos2(sea, NSEA, pos)]; }
  float& m2(int sea, int pos) { return moment_m2[Pos2(sea, NSEA, pos)]; }
  float& m4(int sea, int pos) { return moment_m4[Pos2(sea, NSEA, pos)]; }
  float& spm(int f, int d, int pos) {
    return stress_tf_spm[Pos2(f, NOMG, d) + static_cast<std::size_t>(NOMG) * NDIR * (pos - 1)];
  }
  float& comp_tf(int f, int d, int pos, int k) {
    return comp_stress_tf[Pos2(f, NOMG, d) + static_cast<std::size_t>(NOMG) * NDIR * ((pos - 1) + NPOS * (k - 1))];
  }
  double& encounter(int f, int d) { return encounter_frequency[Pos2(f, NOMG, d)]; }
  float& smax(int col, int pos) { return max_stress[Pos2(col, NDIRP + 1, pos)]; }
  int& smax_sea(int col, int pos) { return max_stress_sea_state[Pos2(col, NDIRP + 1, pos)]; }
  float& sea_damage(int sea, int pos) { return sea_state_damage[Pos2(sea, NSEA, pos)]; }
  float& sea_cycles(int sea, int pos) { return sea_state_cycles[Pos2(sea, NSEA, pos)]; }
  float& dir_damage(int d, int pos) { return damage_by_dir[Pos2(d, NDIRP, pos)]; }
  float& dir_cycles(int d, int pos) { return cycles_by_dir[Pos2(d, NDIRP, pos)]; }
  float& weibull(int k, int pos) { return weibull_parameters[Pos2(k, 3, pos)]; }
  float& comp_m0(int sea, int pos, int k) {
    return comp_moment_m0[Pos2(sea, NSEA, pos) + static_cast<std::size_t>(NSEA) * NPOS * (k - 1)];
  }
  float& comp_m2(int sea, int pos, int k) {
    return comp_moment_m2[Pos2(sea, NSEA, pos) + static_cast<std::size_t>(NSEA) * NPOS * (k - 1)];
  }
  float& comp_smax(int col, int pos, int k) {
    return comp_max_stress[Pos2(col, NDIRP + 1, pos) + static_cast<std::size_t>(NDIRP + 1) * NPOS * (k - 1)];
  }
  int& comp_smax_sea(int col, int pos, int k) {
    return comp_max_sea_state[Pos2(col, NDIRP + 1, pos) + static_cast<std::size_t>(NDIRP + 1) * NPOS * (k - 1)];
  }
  float& comp_static(int pos, int k) { return comp_static_stress[Pos2(pos, NPOS, k)]; }
  float& spectrum_resp(int g, int c, int d) {
    return spectrum_response[Pos2(g, NGRID, c) + static_cast<std::size_t>(NGRID) * NTSP * (d - 1)];
  }
  float& spectrum_moment(int m, int c, int d) {
    return spectrum_moments[static_cast<std::size_t>(m + 5 * (c - 1) + 5 * NTSP * (d - 1))];
  }
  float& hotspot_tf(int v, int f, int d) {
    return hotspot_stress_tf[static_cast<std::size_t>((v - 1) + 12 * Pos2(f, NOMG, d))];
  }
  float& hotspot_tf_lt(int v, int f, int d) {
    return hotspot_stress_tf_lt[static_cast<std::size_t>((v - 1) + 12 * Pos2(f, NOMG, d))];
  }
  float& hot_modulus(int f, int d) { return hotspot_tf_modulus[Pos2(f, NOMG, d)]; }
  float& comp_hot_tf(int f, int d, int k) {
    return comp_hotspot_tf[Pos2(f, NOMG, d) + static_cast<std::size_t>(NOMG) * NDIR * (k - 1)];
  }
  float& vtf_lt(int table, int point, int col) {
    return vtf_lt_table[static_cast<std::size_t>(table - 1)][Pos2(point, 8, col)];
  }
};

// The program's work arrays.
WorkArrays& Work();

// Allocates group G (1 to 8) anew from the counts of W (NEXC, NLTC, NLTP
// or NVTF given as COUNT): REAL and DOUBLE arrays 0, INTEGER arrays 1,
// except those that are not cleared. False when the storage cannot be had
// (the group is then unusable).
bool AllocateGroup(WorkArrays& w, int g, int count);

void ResetWorkArraysForTests();

}  // namespace sf
