// Stress records of an element prepared for the checks: every stress point
// re-laid to the six component slots, the transverse shear of the curved
// shells corrected for the check-position kind, the element's stress
// concentration factors applied and, for hotspots, each point turned into
// the system of its stress-point definition; then extrapolated to the
// check positions.
//
// A re-laid record: word 1 its length NWNEW = 5 + NPT 6 NPART (NPART 2 for
// complex values), word 2 the result reference, word 3 the internal
// element number, word 4 the stress-point alternative, word 5 the element
// type, then per stress point six components of NPART values.
#pragma once

#include <string_view>
#include <vector>

namespace sf {

struct CornerExtrapolation;

// Largest stress-point grid and number of stress points of an element.
inline constexpr int kMaxStressPoints = 27;

// Run options that the arrangement follows.
struct ArrangeFlags {
  bool equal_factors = false;     // the three SCFs are equal
  bool lt_scf_applied = false;    // the second set carries the SCFs
  bool lt_stress_switch = false;  // hotspots: second set in the points' systems
  bool lt_global_system = false;  // second set in the points' systems
  double zeta = 0;                // thickness coordinate of the hotspot point
};

// FLAGS for an element whose stress concentration factors are SCF (axial,
// bending, shear).
inline ArrangeFlags FactorFlags(ArrangeFlags flags, const float* scf) {
  flags.equal_factors = scf[0] == scf[1] && scf[1] == scf[2];
  return flags;
}

// The stress-point definition of an element: its type and class, the grid
// N1 x N2 x N3 of slots with the point of each (-1 none), the points in
// slot order, and which points have the unit matrix.
struct StressPointDefinition {
  int type = 0, eclass = 0;
  int slots[27] = {};
  int n1 = 0, n2 = 0, n3 = 0;
  std::vector<int> points;
  int unit[kMaxStressPoints + 1] = {};
  bool all_unit = true;
};

// The definition SFGLB read last.
const StressPointDefinition& CurrentDefinition();

// Whether every point of DEF lies inside a record of NW words and its
// re-laid record of NWNEW (NCOMP components of ICMPLX + 1 values).
bool ArrangeFits(const StressPointDefinition& def, int ncomp, int icmplx, int nw, int nwnew);

// The arrangement SFGLB makes once the definition is read and the record
// fits it: touches nothing but its arguments.
void ArrangeStresses(const StressPointDefinition& def, int iapply, int ncomp, int icmplx, const int* map, int nwnew,
                     std::string_view kind, const float* scf, const float* rec, float* set1, float* work, float* set2,
                     const float* matrices, const ArrangeFlags& flags);

// SFEXST's stresses at the check positions with the matrices CORNERS of
// SFEXCO (none where the kind needs none), without reading or reporting:
// touches nothing but its arguments. STATUS not 0 where SFEXST would fail
// or read, hotspots included.
void ExtrapolateStresses(const CornerExtrapolation* corners, int nv6, int icmplx, std::string_view kind, int iface,
                         int nwords, const float* rec, float* corner, int& status);

}  // namespace sf

// Builds the first set SET1, the work record WORK and the second set SET2
// from the element stress record REC (NCOMP components of ICMPLX + 1 values
// per point, component map MAP) for the check-position kind KIND. With IDIR
// and IFR both 1 the element's stress-point definition is read and kept
// (ITYPE, the point matrices MATRICES, 9 per stress point). IAPPLY applies
// the stress concentration factors SCF (axial, bending, shear). STATUS 0,
// or the read status after a report (the records are then not written).
void SFGLB(int iapply, int& itype, int idir, int ifr, int ncomp, int icmplx, const int* map, int nwnew,
           std::string_view kind, int kindno, const float* scf, const float* rec, float* set1, float* work, float* set2,
           float* matrices, const sf::ArrangeFlags& flags, int& status);

// Stresses at the check positions: the values of the re-laid record REC as
// they are for STRS-PNT, MID-PLAN and MEMBRANE (and SURF-PNT on the
// tetrahedra 31 and 33), otherwise extrapolated to the surfaces or the
// corners (SFEXCO) and, for hotspots, interpolated at the point (SFEXHO).
// STATUS 0 or the failing step's status after a report.
void SFEXST(int idir, int ifr, int nv6, int icmplx, std::string_view kind, int hotrec, int iface, int kindno,
            int nwords, const float* rec, float* corner, float* point, int& status);

// The values POINT (NVAL, ICMPLX as in the record) at a point of weights W
// over the NPTS corner positions of element type ITYPE (8, 6 or 4): the
// weighted sum of the values of the stress points in LIST (NCORN entries)
// among the NWORDS - 5 VALUES. STATUS 0; -1 a count below 1 or a corner
// entry outside the values.
void SFHINT(int itype, int nval, int icmplx, int ncorn, const int* list, const float* w, const float* values,
            int nwords, float* point, int& status);

namespace sf {
// The corner check positions SFHINT weighs for element type ITYPE (8, 6 or
// 4; 0 for a type it keeps the last count for).
int PointCornerCount(int itype);
// SFHINT's sum over NPTS corners once the count is known: touches nothing
// but its arguments.
void InterpolatePoint(int npts, int nval, int ncorn, const int* list, const float* w, const float* values, int nwords,
                      float* point, int& status);
}  // namespace sf

namespace sf {
void ResetStressesForTests();
}  // namespace sf
