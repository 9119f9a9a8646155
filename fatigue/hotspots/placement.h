// Placement of the points of a hotspot: by node, by coordinates or by
// neutral element coordinates in a given element; the surface of the
// auxiliary point; the element-coordinate states of the dialog; the point of
// a line nearest to another.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

namespace sf {

// One point of a hotspot as placed.
struct HotPoint {
  int node = -1;                             // external node, -1 when not given by a node
  int surf = -1;                             // surface to move to (in); -1 the first placement
  std::string shape = "Quadri";              // "Quadri", "Triang" or "Tetra": the neutral keys read
  std::string eltxt = std::string(12, ' ');  // element number right-adjusted in 8, of 12
  int elno = 0;                              // external element
  int iel = 0;                               // internal element
  std::array<double, 3> xyz{};               // in the current superelement
  std::array<double, 4> xi{};                // neutral coordinates as the element search gives them
};

// The element types a hotspot may lie in: shape name and face count; an
// empty shape for another type.
struct HotType {
  const char* name;
  const char* shape;
  int faces;
};
HotType HotTypeOf(int type);

void ResetPlacementForTests();

}  // namespace sf

// Places the point of alternative key KEY ("Id-hot", "Id-t/2", "Id-3t/2",
// "Id-aux") given as ALT ("Node", "Coordinates", "Element Coordinates").
// IERR 0 placed; 1 refused (reported); another value a failed read.
void SFHPNT(std::string_view key, std::string_view alt, sf::HotPoint& p, int& ierr);
// SURF = the face of element ELNO (internal IEL) on which XYZ lies; IERR 0,
// or -1 when the element cannot be read (reported).
void SFHFAC(int elno, int iel, const double* xyz, int& surf, int& ierr);
// The element-coordinate states of the point of ACTION ("...+Ele+Hot",
// "+Ele+1t2", "+Ele+3t2"): MODE "Acc" reads the element number, "Upd" takes
// ELNO. IAS the six state names, SHAPES the three shapes. STATUS 0 or the
// failed read's.
void SFHNCO(std::string_view action, std::string_view mode, int& elno, std::array<std::string, 6>& ias,
            std::array<std::string, 3>& shapes, int& status);
// The 42 state names of the hotspot dialog, those of IAS blanked (18
// characters each).
std::array<std::string, 42> SFHSTN(const std::array<std::string, 6>& ias);
// PP the point of the line Q-R nearest to P (N components), RD its place
// on the line (0 at Q, 1 at R), DP its distance from P.
void SFHLIN(const double* p, const double* q, const double* r, int n, double* pp, double& dp, double& rd);
