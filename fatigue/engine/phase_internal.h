// The points of the checks' phase search tree, shared by the scalar and
// the vector search.
#pragma once

#include <vector>

#include "fatigue/engine/phase.h"

namespace sf {

// Every point the search can reach: its phase, cosine and sine (as the
// search computes them), and for each level the first of the points that
// level evaluates around it when it is the best so far.
struct Tree {
  int counts[kPhaseLevels];
  std::vector<float> phi, c, s;
  std::vector<int> child[kPhaseLevels];
};
const Tree& PhaseTree();

// The vector search on LANES lanes (8, 4 or 2) into AMP (-1 for a tensor
// that gives no number); false when the processor lacks those lanes.
bool VectorSearch(int lanes, int n, const float* tensors, float* amp);

}  // namespace sf
