// Extrapolation of stress-point values to element surfaces and corners.
//
// The stress points of an element lie on a grid of at most 3 x 3 x 3
// positions; INDEX(k, j, i) (declared 3 x 3 x 3, k fastest) holds the
// stress-point number at each position, -1 for none. A 2 x 2 matrix M2
// extrapolates the two end points of a line through the thickness to the
// two surfaces; a square corner matrix M (at most 8 x 8, by columns)
// extrapolates the points nearest to the corners to the corners.
//
// A stress record: word 1 its length NWORDS, word 3 the internal element
// number, word 4 the stress-point alternative, word 5 the element type,
// then per stress point NCOMP components of one value (real) or two (real
// and imaginary part). Output arrays have the same layout without the five
// header words.
#pragma once

#include <string_view>

namespace sf {
// Grid limits and the corner matrix capacity.
inline constexpr int kGridMax = 3;
inline constexpr int kCornerMax = 8;
// INDEX(k, j, i) of a 3 x 3 x 3 grid table.
inline int GridAt(const int* index, int k, int j, int i) { return index[(k - 1) + 3 * (j - 1) + 9 * (i - 1)]; }
}  // namespace sf

// Corner matrix M and through-thickness matrix M2 of element type ITYPE
// (dimension NDIM, NNOD nodes) for a grid of NOK x NOJ x NOI positions whose
// natural coordinates span ILIM, JLIM and KLIM, for the face code IFACE.
// STATUS 0.
void SFXMAT(int itype, int ndim, int nnod, int nok, int noj, int noi, const float* ilim, const float* jlim,
            const float* klim, int iface, float* m, float* m2, int& status);
// Corner matrices of the 3-, 4-, 8- and 6-point sets from their limits
// (the point matrix that cannot be inverted gives the identity).
void SFXTRI(const float* ilim, const float* jlim, float* m);
void SFXQUA(const float* ilim, const float* jlim, float* m);
void SFXHEX(const float* ilim, const float* jlim, const float* klim, float* m);
void SFXPRI(int nok, int noj, int noi, const float* ilim, const float* jlim, const float* klim, float* m);

// Corner set of the grid: the stress-point numbers of the positions nearest
// to the corners, surface after surface (NCORN 8, 6, 4 or 2; -1 for a type
// without one).
void SFGPNO(int itype, const int* index, int noi, int noj, int nok, int* list, int& ncorn);

// Through-thickness step: each line of the grid through the thickness
// (along i for type 20 and 21 with face 1, along j with face 2, else along
// k) has its two end points' values replaced by M2 applied to them, in OUT.
// Lines with an end position without a stress point, or with a point
// beyond the record, are skipped. STATUS 0.
void SFTHKS(int itype, int ncomp, int icmplx, int iface, int nok, int noj, int noi, const float* m2, int nwords,
            const float* rec, const int* index, float* out, int& status);
// The same on three coordinates per point (NPT points), in place.
void SFTHKC(int itype, int iface, int nok, int noj, int noi, const float* m2, int npt, float* coord, const int* index);

// Corner step: OUT = IN, then per surface the values of the NCORN corner
// points in LIST multiplied by M. STATUS 0 (nothing written when a corner
// entry is below 1 or a count below 1), -1 a corner point beyond the
// record, or the status of the element tables.
void SFCRNS(int itype, int ncomp, int icmplx, int nsurf, int ncorn, const int* list, const float* m, int nwords,
            const float* in, float* out, int& status);

// Both matrices of internal element IEL from its stress-point definitions
// (every alternative found rebuilds them; the last decides). NOK, NOJ, NOI
// and INDEX are the grid of the last. STATUS 0, 1 no RDPOINTS records, -1
// a bad transformation count, or the failing read's flag (reported).
void SFEXTM(int iel, int iface, int& nok, int& noj, int& noi, int* index, float* m, float* m2, int& status);

// Extrapolates the values of the stress record REC (NVAL values per point,
// ICMPLX 0 or 1) for the check-position kind KIND: "SURF-PNT" to the
// surfaces, any other kind (hotspots) to the corners of the corner list
// (LIST, NCORN, for the hotspot interpolation). The matrices are made once
// per element type and stress-point grid. STATUS 0 or a reported failure.
void SFEXCO(int nval, int icmplx, std::string_view kind, int iface, int nwords, int npt, const float* rec, int* list,
            int& ncorn, float* out, int& status);
// The surface step on the coordinates COORD (3 per point, NPT points) of
// internal element IEL, type ITYPE, with the grid INDEX (NOK x NOJ x NOI).
void SFCOEX(int iel, int itype, std::string_view kind, int iface, const int* index, int nok, int noj, int noi, int npt,
            float* coord, int& status);

namespace sf {

// The matrices SFEXCO makes for one element type and stress-point grid.
struct CornerExtrapolation {
  float m[64] = {}, m2[4] = {1, 0, 0, 1};
  int nok = 0, noj = 0, noi = 0;
  int index[27] = {};
  int list[8] = {}, ncorn = -1;
};

// The matrices of the element SFEXCO extrapolated last (none after a
// failure).
const CornerExtrapolation* CurrentExtrapolation();

// SFEXCO's extrapolation with the matrices P, without its reading and its
// report: touches nothing but its arguments.
void ExtrapolateCorners(const CornerExtrapolation& p, int nval, int icmplx, std::string_view kind, int iface,
                        int nwords, int npt, const float* rec, int* list, int& ncorn, float* out, int& status);

void ResetExtrapolationForTests();
}  // namespace sf
