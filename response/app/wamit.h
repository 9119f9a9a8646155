// Import of WAMIT output files into a scratch interface file: the driver,
// the result cases, the dispatcher of the file kinds and their readers, and
// the scaling of nondimensional values.
//
// Every data line is read list-directed (blanks, commas or tabs between
// values, "/" ends the line, a D exponent reads as E; blank lines are passed
// over); values beyond the columns read are ignored. A line that does not
// give its columns as finite numbers, a period that is not positive, or an
// index outside the capacities ends the reading with a message naming the
// file and the line.
#pragma once

#include <string_view>

namespace resp::wamit {

inline constexpr int kMaxCases = 3600;
inline constexpr int kMaxDirections = 360;
inline constexpr int kMaxBodies = 10;          // 6 modes each
inline constexpr int kMaxSurfacePoints = 338;  // per WSURFACE record
inline constexpr int kMaxPoints = 100000;      // field and free-surface points
inline constexpr int kMaxPanels = 100000;      // panel index pairs
inline constexpr int kOptions = 16;            // length of the option vector

// A result case: a wave direction (radians) and an angular frequency
// (rad/s), and their positions in the lists of distinct values (from 1).
struct Case {
  float dir = 0, freq = 0;
  int idir = 0, ifrq = 0;
};

}  // namespace resp::wamit

// Reads the WAMIT output files PREFIX + NAME + their extensions into a
// scratch interface file (number FILE), the toolkit's current input and
// output file. STATUS 0, or -1 after a report.
void WAMRED(std::string_view prefix, std::string_view name, int& file, int& status);

// The result cases of the forces or motions file open on UNIT: one per
// distinct direction and frequency, in the order first met, each with its
// WDRESREF record on the output file. DIRTOL in degrees, FRQTOL in rad/s;
// at most CAPACITY (and kMaxCases) cases in CASES. STATUS 0 or -1 after a
// report.
void WAMREF(int unit, float dirtol, float frqtol, int capacity, int& ncase, resp::wamit::Case* cases, int& status);

// The first of the NCASE cases that matches DIR (radians) and FREQ: MODE 0
// both, 1 the direction only, 2 the frequency only. ICASE from 1; STATUS 0,
// or -1 after a report.
void WAMCAS(int mode, float dir, float freq, int ncase, const resp::wamit::Case* cases, int& icase, float dirtol,
            float frqtol, int& status);

// Reads the files PREFIX + NAME + extension selected by the option vector
// IOP(1..NIOP) on the three UNITS and writes their records; VERBOSITY "R"
// names each file read. A failure of the forces or matrix reader ends it
// with STATUS -10; a later reader's failure is reported and the others go
// on, STATUS -1 at the end.
void WAMDSP(std::string_view verbosity, std::string_view prefix, std::string_view name, const int* units,
            const int* iop, int niop, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            float density, float gravity, float length, float reference, float current_speed, int current_flag,
            int& status);

// The readers: each reads the file open on its unit(s) and writes the
// records of RECORD. STATUS 0, or -1 after a report.
void WAMFOR(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);
void WAMMOT(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);
void WAMMAT(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);
void WAMPRS(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);
// Field-point pressures and free-surface elevations from UNIT, coordinates
// from FPT_UNIT (negative: none); the last NFREE point indices are
// free-surface points. NPOINT out: the number of points.
void WAMFLP(int unit, int fpt_unit, int nfree, int& npoint, int ncase, const resp::wamit::Case* cases, float dirtol,
            float frqtol, int& status);
// Velocity components from the three units (x, y, z) into the field-point
// records already written.
void WAMVEL(const int* units, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol, int& status);
void WAMHDR(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);
void WAMMDR(int unit, std::string_view record, int ncase, const resp::wamit::Case* cases, float dirtol, float frqtol,
            int& status);

// Sets the scaling parameters: water density, length, wave amplitude,
// gravity and a reference value.
void RWDIMI(float density, float length, float amplitude, float gravity, float reference);
// FACTORS(1..3) of CONVERSION ("WAMIT-TO-DIM") for QUANTITY at angular
// frequency FREQ; -999999 for a quantity or conversion not known, and
// before RWDIMI (reported).
void RWDIMF(std::string_view conversion, std::string_view quantity, float freq, float* factors);

namespace resp::wamit {
// Forgets the scaling parameters.
void ResetForTests();
}  // namespace resp::wamit
