// Module state of the finite element geometry routines, shared by their
// source files.
#pragma once

#include <array>

namespace geo {

struct GeoState {
  std::array<double, 91> constants{};  // GCON30's table; zero until it runs
  int right_handed = 0;                // right-handed tetrahedra met (2: warning written)
};

GeoState& State();

}  // namespace geo
