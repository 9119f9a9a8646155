// Steps of the wave environment shared by its files.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/core_internal.h"
#include "fatigue/core/wave_environment.h"

namespace sf::wave {

// The cells of a wave statistics (WST record REC of the common area), at
// most 625: heights, periods, probabilities, spectrum shapes and spreading
// functions. The cell count is the shortest of the three number lists.
struct Cells {
  std::vector<float> hs, tz, prb;
  std::vector<std::string> spc, spr;
  int n = 0;
};
Cells ReadCells(int rec);
// The spreading function names of WST record REC, as many as it holds.
std::vector<std::string> SpreadingNames(int rec);

// "NONE" or "$NONE".
bool IsNone(std::string_view name);

// Spectrum classes by shape name and period: the first class (lowest
// number) whose period lies within 0.001 times the given period of it.
class ClassIndex {
 public:
  int Find(float period, const std::string& shape) const;
  void Add(float period, const std::string& shape, int number);
  int size() const { return count_; }

 private:
  std::map<std::string, std::multimap<float, int>> by_shape_;
  int count_ = 0;
};

// Spreading pairs: the first pair whose angle lies within the angle
// tolerance and whose function has the same name.
struct PairList {
  std::vector<float> angle;
  std::vector<std::string> name;
  int Find(float a, const std::string& n) const;
};

// The spectrum grid and table from the frequencies, and the equal-frequency
// check with its warning (once per program run).
void FormGrid(WaveEnvironment& e);
void CheckEqualFrequencies(WaveEnvironment& e);

// Whether the frequencies OMEGA of the direction at ANGLE (radians) are
// FIRST, those of the first direction: as many, each within a few roundings
// of single precision of its own. False after the report (severity 2) of
// the first difference.
bool SameFrequencies(const std::vector<float>& first, const std::vector<float>& omega, float angle);

// The direction passes: built from the current wave data (STATUS -1 after a
// refusal), or read back for a stored run.
int BuildDirections(WaveEnvironment& e, bool put);
void ReadBackDirections(WaveEnvironment& e);
// Spectra of the classes, weights of the pairs, and the direction analysis
// of a new run. FormSpectra is false after the report of a class whose
// shape cannot be formed (a damaged record): its values are left 0.
bool FormSpectra(WaveEnvironment& e);
void FormSpreading(WaveEnvironment& e);
void AnalyseDirections(WaveEnvironment& e);

// The spreading function NAME as EFRDIR takes it: point count (0 cosine,
// 1 long-crested), power, relative angles and weights. TYPE_OK false when
// it has a FUN record of an unknown type; FOUND false without FUN record.
struct Spreading {
  int points = 1, power = 0;
  std::vector<float> angles = {0.0f}, weights = {1.0f};
  bool found = true, known = true, cosine = false;
  std::string type;
};
Spreading ReadSpreading(const std::string& name, const Spreading& previous);

}  // namespace sf::wave
