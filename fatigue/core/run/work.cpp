/*
 * Prepares the engine's shared state for a run from the wave environment and the run parameters.
 * The SFALL routines size one group of work arrays each, through a common helper that first
 * refreshes the counts; BindWaveView points the engine's wave view at the environment's tables.
 */
#include "fatigue/core/run/work.h"

#include <string>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/work_arrays.h"
#include "runtime/messages/messag.h"

namespace {

// Every call rewrites all the counts, whichever group it allocates, so the environment and NPOS
// must be final before the first group. The status is 0, or -6 after a message naming the routine,
// such as /SFALL3/.
void Allocate(int group, int count, int& status) {
  status = 0;
  const sf::WaveEnvironment& e = sf::WaveEnv();
  sf::WorkArrays& w = sf::Work();
  w.NOMG = e.NOMG;
  w.NGRID = e.NGRID;
  w.NDIR = e.NDIR;
  w.NDIRP = e.NDIRP;
  w.NSEA = e.NSEA;
  w.NTSP = e.NTSP;
  w.NPOS = sf::RunPar().NPOS;
  if (sf::AllocateGroup(w, group, count)) return;
  MSGPUT("/SFALL" + std::to_string(group) + "/ ERROR IN MEMORY ALLOCATION");
  MSGPUT(" ");
  MSGUSE(2);
  status = -6;
}

// data() of an empty vector need not be null, so the test here gives an absent table one clear
// mark.
template <class T>
const T* Data(const std::vector<T>& v) {
  return v.empty() ? nullptr : v.data();
}

}  // namespace

void SFALL1(int nexc, int& status) { Allocate(1, nexc, status); }
void SFALL2(int& status) { Allocate(2, 0, status); }
void SFALL3(int nexc, int& status) { Allocate(3, nexc, status); }
void SFALL4(int& status) { Allocate(4, 0, status); }
void SFALL5(int nltc, int& status) { Allocate(5, nltc, status); }
void SFALL6(int nltc, int& status) { Allocate(6, nltc, status); }
void SFALL7(int nltp, int& status) { Allocate(7, nltp, status); }
void SFALL8(int nvtf, int& status) { Allocate(8, nvtf, status); }

namespace sf {

// The view borrows the tables: once a vector of the environment is resized or replaced its pointer
// dangles, and the view must be bound again.
void BindWaveView() {
  const WaveEnvironment& e = WaveEnv();
  WaveView& v = Wave();
  // Cleared first, so that a field not set below keeps nothing from an earlier binding.
  v = WaveView{};
  v.NDIR = e.NDIR;
  v.NDIRP = e.NDIRP;
  v.NOMG = e.NOMG;
  v.NGRID = e.NGRID;
  v.NSEA = e.NSEA;
  v.NDSP = e.NDSP;
  v.NTSP = e.NTSP;
  v.dir_probability = Data(e.dir_probability);
  v.dir_used_number = Data(e.dir_used_number);
  v.omega = Data(e.omega);
  v.omega_table = Data(e.omega_table);
  v.grid = Data(e.omega_grid);
  v.unit_spectrum = Data(e.unit_spectrum);
  v.gamma_l = Data(e.gamma_l);
  v.gamma_n = Data(e.gamma_n);
  v.gamma_k = Data(e.gamma_a);
  v.gamma_b = Data(e.gamma_b);
  v.gamma_complete = Data(e.gamma_complete);
  v.gamma_tail = Data(e.gamma_tail);
  v.gamma_interval = Data(e.gamma_interval);
  v.sea_hs = Data(e.sea_hs);
  v.sea_probability = Data(e.sea_probability);
  v.sea_class = Data(e.sea_class);
  v.sea_pair = Data(e.sea_pair);
  v.sea_dir = Data(e.sea_dir);
  v.pair_weight = Data(e.pair_weight);
  v.result_case = Data(e.result_case_table);
  v.equal_frequencies = e.equal_frequencies != 0;
}

}  // namespace sf
