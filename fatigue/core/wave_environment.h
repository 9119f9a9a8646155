// The wave environment of a run: wave directions, angular frequencies and
// sea states with their probabilities, spectrum classes (a period and a
// spectrum shape) with their spectra on a 201-point grid and, for spectra of
// gamma form, the gamma-function tables of the closed-form moments, and
// spreading pairs (a main direction and a spreading function) with the
// weight of every direction.
//
// SFGENV builds it from the current wave data ("NON"), builds it and stores
// it as the run's ENV record ("PUT"), or reads a stored run's record back
// ("GET"). Every reader sees the environment of the last call, the engine's
// view of it included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sf {

struct WaveEnvironment {
  // Counts.
  int NDIR = 0;   // wave directions (FWD records)
  int NDIRP = 0;  // directions of nonzero probability
  int NOMG = 0;   // angular frequencies, the same for every direction
  int NGRID = 0;  // spectrum grid points, 201
  int NSEA = 0;   // sea states over all used directions
  int NSEA2 = 0;  // a second copy of NSEA
  int NDSP = 0;   // spreading pairs
  int NTSP = 0;   // spectrum classes

  // Directions, in FWD record order (index from 0).
  std::vector<float> dir_angle;                  // radians
  std::vector<float> dir_probability;            // FWD.PRB
  std::vector<int> dir_used_number;              // 1..NDIRP, 0 when unused
  std::vector<std::string> dir_statistics_name;  // FWD.STA, 8 characters
  // The wave-direction list: angle and probability of each used direction;
  // used_dir_room is the room its caller gave it.
  std::vector<float> used_dir_angle, used_dir_probability;
  int used_dir_room = 0;

  // Frequencies.
  std::vector<int> result_case_table;  // NOMG x NDIR, column i the RES records of direction i
  std::vector<float> omega;            // NOMG angular frequencies
  std::vector<double> omega_table;     // 0 and the frequencies (NOMG + 1)
  std::vector<float> omega_grid;       // NGRID frequencies from the first to the last

  // Sea states (NSEA).
  std::vector<float> sea_hs, sea_probability;
  std::vector<int> sea_class, sea_pair, sea_dir;  // numbers from 1

  // Spreading pairs (NDSP).
  std::vector<float> pair_angle;
  std::vector<std::string> pair_spreading_name;
  std::vector<float> pair_weight;  // NDIR x NDSP

  // Spectrum classes (NTSP).
  std::vector<float> class_period, class_hs;
  std::vector<std::string> class_shape_name;
  std::vector<float> unit_spectrum;  // NGRID x NTSP, unit significant height
  std::vector<double> gamma_l, gamma_n, gamma_a, gamma_b;
  std::vector<double> gamma_tail;      // 5 x 4 x NTSP
  std::vector<double> gamma_interval;  // 8 x NOMG x NTSP

  // Direction analysis (mode PUT).
  std::vector<float> own_spreading_weight;  // NDIR x NDIR
  std::vector<int> coverage_count;          // 5 x NDIR
  std::vector<float> uncovered_dir_angle;   // NDIR

  int same_statistics = 0;
  int equal_frequencies = 0;
  int equal_frequency_warned = 0;
  int even_spacing = 0;
  int cosine_spreading_used = 0;
  int other_spreading_used = 0;
  int statistics_dir_count = 0;
  int cosine_dir_count = 0;
  int uncovered_dir_count = 0;
  // The wave direction chosen by a print or file command (0: none).
  int selected_wave_dir = 0;

  // Element accessors with indices from 1.
  int& result_case(int k, int i) { return result_case_table[static_cast<size_t>((k - 1) + NOMG * (i - 1))]; }
  float& weight(int i, int p) { return pair_weight[static_cast<size_t>((i - 1) + NDIR * (p - 1))]; }
  float& spectrum(int g, int c) { return unit_spectrum[static_cast<size_t>((g - 1) + NGRID * (c - 1))]; }
  double& tt(int j, int q, int c) { return gamma_tail[static_cast<size_t>(j + 5 * q + 20 * (c - 1))]; }
  double& ti(int m, int k, int c) {
    return gamma_interval[static_cast<size_t>((m - 1) + 8 * (k - 1) + 8 * NOMG * (c - 1))];
  }
  float& own_weight(int j, int i) { return own_spreading_weight[static_cast<size_t>((j - 1) + NDIR * (i - 1))]; }
  int& coverage(int m, int i) { return coverage_count[static_cast<size_t>((m - 1) + 5 * (i - 1))]; }
};

// The program's wave environment.
WaveEnvironment& WaveEnv();
void ResetWaveEnvironmentForTests();

// Reads the wave environment stored with the run RUN_NAME (right-adjusted
// in 8 characters) into E, as SFGENV "GET" does: 0, 1 when the run has none
// stored (E as it was), -1 after the report of a record that does not fit
// the database's wave data or is damaged, -6 after a failed allocation.
int ReadRunEnvironment(std::string_view run_name, WaveEnvironment& e);

// Builds E from the wave data of the database as now assigned, as SFGENV
// "NON" builds the program's: 0, -1 unusable wave data, -6 a failed
// allocation.
int CurrentEnvironment(WaveEnvironment& e);
// SFCHKW on E.
void CheckWaveData(WaveEnvironment& e, int msgflag, int& status);

// Deletes the ENV records of the run NAME (right-adjusted in 8 characters):
// a run's environment goes with the run.
void DeleteEnvironment(std::string_view name);

// The view of the wave environment that the fatigue engine reads: the
// counts and the arrays of the environment.
struct WaveView {
  int NDIR = 0, NDIRP = 0, NOMG = 0, NGRID = 0, NSEA = 0, NDSP = 0, NTSP = 0;
  const float* dir_probability = nullptr;  // NDIR
  const int* dir_used_number = nullptr;    // NDIR: 1..NDIRP, 0 unused
  const float* omega = nullptr;            // NOMG
  const double* omega_table = nullptr;     // 0..NOMG
  const float* grid = nullptr;             // NGRID
  const float* unit_spectrum = nullptr;    // NGRID x NTSP
  // Gamma form K w^-L exp(-B w^-N) of each class (N 0: none) and its
  // tables (SFGAMF): 20 tail values, 8 x NOMG interval values.
  const double *gamma_l = nullptr, *gamma_n = nullptr, *gamma_k = nullptr, *gamma_b = nullptr;
  const double *gamma_tail = nullptr, *gamma_interval = nullptr;
  const float* sea_hs = nullptr;           // NSEA
  const float* sea_probability = nullptr;  // NSEA
  const int* sea_class = nullptr;          // NSEA, from 1
  const int* sea_pair = nullptr;           // NSEA, from 1
  const int* sea_dir = nullptr;            // NSEA, from 1
  const float* pair_weight = nullptr;      // NDIR x NDSP
  const int* result_case = nullptr;        // NOMG x NDIR: RES record of each case
  bool equal_frequencies = false;
};
WaveView& Wave();
// Points the view at the program's wave environment. SFGENV does so when it
// ends, so that the engine reads the environment of its last call; arrays
// that do not hold what the counts say give an empty view (all counts 0).
void BindWaveView();
// Points V at the environment E.
void BindWaveView(const WaveEnvironment& e, WaveView& v);

// Limits of the wave environment.
inline constexpr int kMaxFrequencies = 120;      // read per direction
inline constexpr int kMaxCells = 625;            // read per wave statistics
inline constexpr int kMaxSeaStates = 7500;       // over all used directions
inline constexpr int kMaxPairs = 72;             // spreading pairs of a run
inline constexpr int kMaxCheckedClasses = 1000;  // spectrum classes counted by the check
inline constexpr int kMaxCheckedPairs = 250;     // spreading pairs counted by the check
inline constexpr int kGridPoints = 201;
inline constexpr float kAngleTolerance = 1.745329e-4f;
inline constexpr float kDegrees = 57.29578f;

}  // namespace sf

// Builds the wave environment: MODE "NON", "PUT" or "GET"; MSGFLAG is 0.
// STATUS 0, -1 unusable wave data, -6 a failed allocation.
void SFGENV(std::string_view mode, int msgflag, int& status);
// The wave-data check: counts directions, frequencies, sea states, pairs
// and classes, and refuses what a fatigue check cannot use. MSGFLAG 1 gives
// its messages. STATUS 0 or -1.
void SFCHKW(int msgflag, int& status);
// Values of the current wave environment for a dialog list or a print:
// KIND "Wav" all directions, "WaU"/"WaR" the used ones (degrees), "Frq" the
// frequencies, "Sea"/"SeW" sea-state numbers. COUNT values delivered,
// IGNORED those left out for want of ROOM (the length of both vectors).
void SFFENV(std::string_view kind, int room, int& count, float* reals, int* ints, int& ignored);
namespace sf {
// SFFENV of the environment E.
void EnvironmentValues(const WaveEnvironment& e, std::string_view kind, int room, int& count, float* reals, int* ints,
                       int& ignored);
}  // namespace sf
// Tables of the closed-form moments of a gamma-form spectrum A w^-L
// exp(-B w^-N) for moment order M (at most 4), F frequencies W(0..F) and
// interpolation order P (at most 3): the integrals of env::GammaTables,
// TT(0:4, 0:3) beyond W(F) and TI(8, F) over each frequency interval,
// column-major. More frequencies than the environment holds (120), a
// higher order or interpolation stop the program.
void SFGAMF(int m, int f, int p, double l, double n, const double* w, double b, double* tt, double* ti);
