// Location of a point in the elements of the model: the element that
// contains it, its natural coordinates there and the weights of the
// element's corner check positions at it; the walk over the members of the
// current selection; the interpolation of corner stresses at a hotspot's
// points.
#pragma once

#include <string_view>

namespace sf {
// The member selection that SFNXEL walks (filled by the selection
// commands): mode 0 one member (SINGLE, its record), mode 1 the members of
// the set SET (record address; 0 every member, below 0 none defined).
struct MemberSelection {
  int mode = 1;
  int set = 0;
  int single = -1;
  int position = -1;  // the record last returned in a walk over every member
};
MemberSelection& Members();
// The index of the first superelement of the common area (0 when none),
// named in the reports of the point search.
int SuperelementIndex();
void ResetLocateForTests();
}  // namespace sf

// The next member of the current selection: its MEM record MEMBER (-1 when
// there is none), its element ELEM (the first of MEM.CON). STATUS 0, or 1
// when no selection is defined.
void SFNXEL(int& member, int& elem, int& status);

// The element containing the point POINT (replaced by the point on the
// element) within the natural-coordinate tolerance TOL. MODE 1 tries the
// element ELEM only (an unsupported type starts a search); 0 searches the
// selection and lists every element found; other values stop at the first
// found. ISURF projects onto a surface (1 to 6); below 0 the nearest
// element is kept too; -2 skips the solver's acceptance test. FOUND(1) the
// number found, then their external numbers (CAPACITY entries in all); XI
// and SECOND (4 each) the natural coordinates, ONPOINT (3) the point on the
// element, W (8) the corner weights, NEAREST (14) the nearest element's
// external number, distance, point (3), coordinates (4), second set (4) and
// type. SOLVER the solver's status; STATUS 0, or the failing read's status
// after a report.
void SFSMEL(std::string_view key, double tol, double* point, int elem, int& mode, int isurf, int* found, int capacity,
            double* xi, double* second, double* onpoint, double* w, double* nearest, int& clamp, int& solver,
            int& status);

// The stresses POINT (NVAL values of one point) at the hotspot point of kind
// KINDNO (1 the hotspot, 2 the t/2 point, 3 the 3t/2 point) of record
// HOTREC in internal element IEL, from the corner values CORNER (NCORN
// corners LIST, NWORDS words as the extrapolation left them). With IDIR and
// IFR both 1 the point is located and its weights kept; ISURF receives the
// point's surface then. STATUS 0; -2 no hotspots; -1 a failure (reported).
void SFEXHO(int idir, int ifr, int hotrec, int kindno, int iel, int nval, int icmplx, int ncorn, const int* list,
            int nwords, const float* corner, float* point, int& isurf, int& status);
namespace sf {
// The element type and the eight corner weights SFEXHO keeps for the point
// it located last.
void HotspotWeights(int& type, float* w);
}  // namespace sf
