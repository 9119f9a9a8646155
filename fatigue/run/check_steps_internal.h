// The steps that the element and the hotspot driver share: the driver
// state kept between runs, the step marks, the settings and the inputs of a
// check object, the run's options handed to the check, the worst position,
// the usage-factor values, the capacity stop and the dump's finishing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/run.h"
#include "fatigue/run_store/lists.h"

namespace sf::drive {

struct DriverState {
  // The largest worst-sea-state usage factor since the program started.
  float sea_max = 0;
  // The work-array size of the last element.
  long long size = -1;
};
DriverState& D();

// The wall and CPU clocks read into the step marks of P.
void MarkTime(RunParameters& p);

// The parameters of RUN turned into the engine's check and moment options,
// before each check.
void CheckOptionsFromRun(const Run& run, std::string_view name, int elemref);

// The external number of an element: its name read as a number, else its
// internal number.
int ObjectNumber(std::string_view name, int internal);

// The first strictly largest total damage of the N positions in the work
// arrays of RUN.
struct Worst {
  float usage = 0, cycles = 0;
  float weibull[3] = {};
  int position = 1, index = 1;
};
Worst WorstPosition(const Run& run, int n, const int* list);

// The dump finishing of both drivers.
void FinishDump(const Run& run);

// The settings both drivers read.
struct DriverSettings {
  std::string points;
  float life = 0, unit = 1;
  int elements = 0;
  bool rainflow = false;  // the damage counted by rainflow
  float shell[24] = {};
};
DriverSettings ReadDriverSettings(const Run& run);
// The start of both drivers: the settings S read, the member selection
// given up, the exceedance arrays made. The allocation's status.
int BeginCheck(const Run& run, DriverSettings& s);

// The member of the element named ELEMENT (12 characters), -1 when none.
int ElementMember(const std::string& element);

// A point of a hotspot run: the hotspot's HOT record, which point (2 the
// t/2 point, 3 the 3t/2 point, 1 the hotspot itself), its element (12
// characters) and that element's member (-1 when the model lacks it), and
// whether the run checks it (its element in the model and of a type
// checked).
struct HotspotPoint {
  int record = -1, index = 1, member = -1;
  std::string element;
  bool checked = false;
};
// The points a hotspot run walks, in its order: of each hotspot that is
// not inactive its t/2 point, its 3t/2 point, then the hotspot.
class HotspotPoints {
 public:
  // Reads the element types a run checks.
  HotspotPoints();
  // AT becomes the point after it (a record of -1 starts the walk); false
  // at the walk's end.
  bool Next(HotspotPoint& at) const;

 private:
  bool Checked(int member) const;
  int types_[200] = {}, count_ = 0, status_ = 0;
};

// Whether the closed-form damage evaluates every segment of the S-N curves
// of what a run checks: the elements of the current selection, or the
// points a hotspot run checks (HOTSPOTS). Every slope must lie below
// kSteepestSlope, and with the wide-band correction (WIDE_BAND) below
// kWideBandSlope. The first object whose curve holds a steeper segment is
// told, with the curve, the slope and the way out. A run that counts
// rainflow takes any slope.
bool CurvesEvaluated(bool hotspots, bool wide_band);

// The stress concentration factors (axial, bending, shear) of member
// IAREC: MEM.KFC, or entries 7, 13 and 19 of "SHELL SCF" (SHELL) when none
// is positive.
void MemberFactors(int iarec, const float* shell, float* scf);

// The fatigue-check inputs of one check object.
struct Inputs {
  std::vector<float> mats, pars, thick;
  std::vector<char> names;
  float scf[3] = {}, factors[10] = {};
  std::string curve;
};
// The worst sea state of a check: its usage factor and cycles, the sea
// state and the position.
struct WorstSea {
  float usage = 0, cycles = 0;
  int state = 0, position = 0;
};

// The positions of a run whose moments reached the cap (sf::kMomentCap):
// how many, the object of the first, and which moments.
struct CapTally {
  int positions = 0, moments = 0;
  std::string first;
  // Counts positions 1 to NPOS of the object just checked in the work
  // arrays of RUN, named OBJECT ("element 4").
  void Add(const Run& run, int npos, std::string_view object);
  // The note that the run's usage factors carry (its positions called
  // points in a hotspot run, HOTSPOTS); empty when no position reached
  // the cap. Counted by rainflow (RAINFLOW) the damage does not take the
  // moments: the note tells of the cycles, which do.
  std::string Note(bool hotspots, bool rainflow) const;
};

// The usage-factor values of a checked element or hotspot point NAME of
// RUN: its worst position R, the run's check points, the SURFACE, the
// inputs IN, the element class and the worst sea state.
UseValues CheckedUse(const Run& run, std::string_view name, const Worst& r, const DriverSettings& s, int surface,
                     const Inputs& in, int eclass, const WorstSea& sea);

// The object under check of the run parameters P.
inline CheckObject& Object(RunParameters& p) { return p; }
inline const CheckObject& Object(const RunParameters& p) { return p; }

// The capacity check before an element while results are saved: true when
// the run stops there.
bool CapacityStop(const Run& run);

// True, said once, when a termination signal came: the run stops before
// its next element or point and is dropped, and the program ends by the
// signal once the run's command has ended (the database saved without it).
bool StoppedBySignal();

// Reads the inputs of the element or point named NAME (member MEMBER,
// element ELEMENT, COUNT points, NPOS positions): its K-factors and
// thickness factors, and counts it as checked. Its status, 0 when it can be
// read further.
int ReadObjectInputs(const Run& run, const DriverSettings& s, int member, std::string_view name,
                     std::string_view element, int count, int npos, int eclass, const int* refs, Inputs& in);

}  // namespace sf::drive
