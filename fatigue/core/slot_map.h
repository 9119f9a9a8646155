// The slot map of the run parameter record: for each kind, groups of
// consecutive slots (numbered from 1) and the run parameters they hold.
// Slots that no group names are written as 0 (integers and reals), 1
// (logicals, false) or blanks (texts). Readers of stored RUN records that
// take single slots use the same numbers.
#pragma once

#include <span>
#include <vector>

#include "fatigue/core/run_parameters.h"

namespace sf {

// COUNT texts of LEN characters one after the other.
struct TextSlots {
  char* chars;
  int count;
  int len;
};

// What a group of slots holds: the state of the run and the program, or
// one of the session's definitions, the run parameters that commands set
// for the runs to come. A run computes with the run definitions (the
// long-term parameters, the static stress, the Weibull option, the
// wide-band correction, the fatigue flags and the element side); the output
// definitions say what it writes beside its results (the VTF file and the
// dump). A stored run's record holds both as the run had them.
enum class Holds { kState, kRunDefinition, kOutputDefinition };

template <class T>
struct SlotGroup {
  int first;
  T (*at)(RunParameters&);
  Holds holds = Holds::kState;
};

struct SlotMap {
  std::vector<SlotGroup<std::span<int>>> ints;
  std::vector<SlotGroup<std::span<float>>> reals;
  std::vector<SlotGroup<std::span<bool>>> logicals;
  std::vector<SlotGroup<TextSlots>> texts;
};

const SlotMap& RunParameterSlots();

// Copies the slots of the groups that hold WHAT from FROM to TO.
void CopySlots(Holds what, RunParameters& from, RunParameters& to);

}  // namespace sf
