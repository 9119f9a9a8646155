// The state a fatigue check works in: its work arrays, the run options and
// moment options it reads, the static stresses of the element, and what the
// check keeps between elements (the run's settings, the layout, the
// component definition, the result cases read, the element's stresses as
// read). The program works in one; a thread that computes checks for the run
// driver works in a context of its own, a copy made on the reading thread.
#pragma once

#include <memory>

#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/work_arrays.h"

namespace sf {

struct CheckState;

struct CheckContext {
  CheckContext();
  ~CheckContext();
  CheckContext(const CheckContext& other);
  CheckContext& operator=(const CheckContext& other);

  WorkArrays work;
  CheckOptions options;
  MomentOptions moments;
  StaticStresses statics;
  std::unique_ptr<CheckState> state;
  // The run parameters the context's checks are read for, when not the
  // program's: a reader running ahead of the storing names and reads its
  // objects in parameters of its own. Copies of a context leave it unset.
  RunParameters* par = nullptr;
};

// The context of the calling thread: the one a ContextScope made current
// there, else the program's.
CheckContext& CurrentContext();

class ContextScope {
 public:
  explicit ContextScope(CheckContext& context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  CheckContext* previous_;
};

// FROM copied to TO for a check computed there, but for what the layers
// that store and print results gather over a run (the exceedance counts, the
// long-term and VTF tables); what reading the element left is moved, as the
// next reading in FROM replaces it.
void CopyCheck(CheckContext& from, CheckContext& to);
// The results of an element's check in FROM made those of TO, which keeps
// what those layers gathered; FROM is left with TO's former state, to be
// copied over before its next check.
void AdoptCheck(CheckContext& from, CheckContext& to);

// What the computing of a hotspot point leaves for later points: the
// hotspot's amplitudes (made by the 3t/2 point, used by the hotspot) and the
// principal last chosen. True when the point read in C computes from what
// earlier points left (the hotspot; a point that searches no phase).
bool HotspotCheckNeedsCarry(const CheckContext& c);
// True when the point read in C makes all that a later point takes from it
// (a 3t/2 point that searches phases).
bool HotspotCheckMakesCarry(const CheckContext& c);
// What the point read in TO does not make itself taken from FROM, the
// context of the point stored before it.
void CarryHotspotCheck(const CheckContext& from, CheckContext& to);

}  // namespace sf
