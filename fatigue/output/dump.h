// The fatigue-results dump: the DMP file (stress transfer functions,
// response moments, damages) and the PEX file (exceedances, probabilities,
// stress ranges at fixed probabilities, Weibull fits) of check positions.
//
// The section writers read the position's values from the work arrays and
// the wave environment of the run they are given, where the result fetch of
// a stored run or the engine during a check leaves them; the dump of a stored run (SFPDMP) and
// the dump of each point during a check share them. The dump options are
// the run's dump_options:
//   [0] probability of exceedance   [1] stress transfer functions
//   [2] moments                     [3] damage per sea state
//   [4] damage per position         [5] damage per direction
//   [9] Weibull parameters          [10] stress range distribution
//   [11] DMP file wanted
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fatigue/engine/run.h"

namespace sf::dump {

inline constexpr int kDmpUnit = 89;
inline constexpr int kPexUnit = 31;
inline constexpr float kCheckTiny = 1.1920929e-7f;  // 2^-23

// The point a section is about.
struct Point {
  bool hotspot = false;
  std::string name;      // hotspot or element name (12 characters)
  std::string position;  // hotspot position text: "Hot ", "t/2 ", "3t/2"
  int element = 0;       // element number
  // Written point by point during the check: its thresholds (2^-23 in
  // place of 1e-12) and its own texts of a few lines.
  bool check = false;
  float tiny() const { return check ? kCheckTiny : 1e-12f; }
};

// Reports that the dump files of the run PAR names could not be written
// (IOS the I/O status of the first failed write or close), severity 2.
void ReportWriteFailure(const RunParameters& par, int ios);

// The banner and the print list of a dump file: PEX true for the PEX file.
// RUN the run name, POINTS the run's stress point kind, WHEN the date and
// time (19 characters).
void FileHeader(const Run& run, int unit, bool pex, std::string_view run_name, std::string_view points,
                std::string_view when);
// "yyyy-mm-dd hh:mm:ss" of now (the tests' clock when fixed).
std::string DumpTime();

// DMP sections of position P (from 1) of the work arrays. FIRST: the
// first position of the point. ENCOUNTER: the kept encounter frequencies,
// frequency-major (NOMG x NDIR), of the kept directions in order; empty
// when the structure does not move.
void ExcitationTable(const Run& run, int unit, const std::vector<float>& omega, const std::vector<float>& encounter);
void TransferTable(const Run& run, int unit, const Point& pt, int p, bool first, const std::vector<float>& omega);
void MomentHeader(int unit, const Point& pt, int p);
void MomentRow(const Run& run, int unit, const Point& pt, int sea, int p);
void SeaStateDamage(const Run& run, int unit, const Point& pt, int p);
void DirectionDamage(const Run& run, int unit, const Point& pt, int p);
void PositionDamage(const Run& run, int unit, const Point& pt, int p);

// The exceedance level table of one position in the work arrays of a run
// (levels 1 .. NLEV of the exceedance vectors) with the counts per heading.
class Exceedance {
 public:
  // Clears the table of RUN and sets its levels from the governing sea
  // state of position P (0 when its probability is 0 or it has less than a
  // cycle).
  void SetUp(const Run& run, int nlev, int p, float life);
  // Adds sea state SEA (from 1) of position P.
  void Add(int sea, int p);
  // The PEX sections of position P.
  void RangeSections(int unit, const Point& pt, int p) const;
  void ProbabilitySections(int unit, const Point& pt, int p) const;
  void WeibullSection(int unit, bool least_squares, int p) const;

  float total() const { return n_; }
  float level(int k) const;
  float exceedance(int k) const;
  float probability(int k) const;

 private:
  int nlev_ = 0;
  float life_ = 0, n_ = 0;
  std::vector<float> by_heading_;  // (NLEV, NDIR)
  const WaveEnvironment* env_ = nullptr;
  WorkArrays* work_ = nullptr;
};

// The PEX point header: NPOS positions, NLEV levels, design life LIFE.
void PexPointHeader(int unit, const Point& pt, int npos, int nlev, float life);

}  // namespace sf::dump

// The dump of the stored run named in the program's run parameters (see
// above), which take the run's own parameters as the run record fetch
// leaves them. STATUS unchanged on success and after the message-only
// returns, -1 for a run without elements or hotspots, else the failing
// service's status.
void SFPDMP(int& status);

// The dump of the point just checked (POINTS the run's stress point kind,
// ITYPE the element type), from the work arrays, while a check that saves
// no results runs with a dump requested. The first point of a run opens
// the files and writes their headers; the run driver closes them. STATUS
// the failing service's status, else unchanged.
void SFDMPP(std::string_view points, int itype, int& status);
namespace sf {
struct RunDescription;
}  // namespace sf
namespace sf::dump {
// SFPDMP of the stored run RUN opened with its description D (the run
// parameters are RUN's; the dump options and files are its own).
void DumpStoredRun(const Run& run, const RunDescription& d, int& status);
// SFPDMP of the run named in P: opened over P (the dump options), dumped,
// and its parameters into P.
void DumpNamedRun(RunParameters& p, int& status);
// SFDMPP on RUN.
void DumpPoint(const Run& run, std::string_view points, int& status);
void ResetPointDumpForTests();
}  // namespace sf::dump
