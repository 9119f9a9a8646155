// Section forces of a beam element by statics from the forces at its first
// result point and the element loads of the result case (BELOAD1 pieces
// and concentrated loads, BELLO2 pieces of three-node beams).
#pragma once

#include <vector>

namespace frm {

// The element loads of one element in element axes, positions measured
// from the first (eccentric) end. Complex loads carry imaginary parts.
struct ElementLoads {
  struct Piece {
    float s = 0, e = 0;  // start and end
    float q1[3] = {}, q2[3] = {}, q1i[3] = {}, q2i[3] = {};
  };
  struct Point {
    float a = 0;  // position
    float p[3] = {}, pi[3] = {};
  };
  std::vector<Piece> pieces;
  std::vector<Point> points;
  // Room of each list in values: 8 per real and 14 per complex piece, 8
  // per real and 11 per complex load, and one for the count.
  int capacity = 2000;
};

}  // namespace frm

// Geometry of beam element IELNO (type 15 or 23) as its loads see it:
// ITYPE, COORD = the two ends shifted by their eccentricities (6 values),
// L the nodal and LE the eccentric length, A1 and A2 the end offsets, T
// the local axes as a 3 by 3 matrix stored column by column whose rows are
// the axes x, y, z. IERR 0; -1 unreadable element or another type; -2 no
// usable transformation.
void FWBGEO(int ielno, int& itype, float* coord, float& l, float& le, float& a1, float& a2, float* t, int& ierr);

// The loads of element IELNO from the basic loadcases of the RBLODCMB
// record REC (NW words) with the result case's complex flag ICPX; TFLAG 1
// turns the intensities into element axes. L, LE and T as FWBGEO. IERR 0;
// -1 bad geometry or record content; -2 a list full; -3 a read error.
void FWELOD(int ielno, const float* rec, int nw, int icpx, int tflag, float& l, float& le, float* t,
            frm::ElementLoads& loads, int& ierr);

// Section forces at natural coordinate XI of an element of eccentric
// length LE from the forces at its first result point (RVFORCES record
// FORCES of NW words, NCOMP components, POS the position of the codes 1,
// 2, 3, 10, 11, 12 among them) and the loads: F6 for a real, F12 (real
// parts, then imaginary parts) for a complex result case. IERR 0.
void FWSFEL(int icpx, int ncomp, const int* pos, float xi, float le, const float* forces, int nw,
            const frm::ElementLoads& loads, float* f6, float* f12, int& ierr);

// B = A + (B - A) * X / LEN.
void FWLINT(float a, float& b, float len, float x);
