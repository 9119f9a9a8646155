// Model queries of the interface-file toolkit over the current input file:
// the superelement hierarchy, element properties, stress points, result
// references, keyed records, and the nodal transformation of displacements.
//
// Output arrays come with their capacity; a list that does not fit is cut
// and reported with 7304.
#pragma once

#include <string_view>

namespace kif {
// Flags of the queries, beside the toolkit's flags of the records they read.
inline constexpr int kStackEmpty = -1;           // IPOP on an empty stack (IPUSH on a count below 0)
inline constexpr int kStackFull = -2;            // IPUSH on a full stack (IPOP on a count beyond it)
inline constexpr int kHierarchyTooDeep = -2;     // GESLST, KIFHIE: deeper than the stack
inline constexpr int kHierarchyCycle = -3;       // GESLST, KIFHIE: a superelement met twice
inline constexpr int kListCut = 1;               // KIFGF1: the list cut to MXVAL
inline constexpr int kElementNotRead = -1;       // KIFGF1: the element's reference record not read
inline constexpr int kBadOption = -2;            // KIFGF1: an unknown option
inline constexpr int kNoElementYet = -3;         // KIFGF1: element 0 before any element was read
inline constexpr int kTypeNotRead = -4;          // KIFGF1: the element's type not read
inline constexpr int kUnknownElementType = -5;   // KIFGF1
inline constexpr int kBadMaxValues = -6;         // KIFGF1: MXVAL not positive
inline constexpr int kNotAReferenceRecord = -1;  // KIFRES: a name other than the four
inline constexpr int kBadDegreeOfFreedom = -1;   // TRNDIS: outside 1-6
}  // namespace kif

// Superelements below IHA (depth first, a superelement before the ones
// below it) whose hierarchy record marks them (word 5 = 1).
// IERR 0; 7304 LIST full; -2 a hierarchy deeper than 100 levels; -3 a
// superelement met twice (a cycle); or the flag of the record read.
void GESLST(int iha, int* list, int mxlist, int& nlist, int& ierr);

// The path from the top of the hierarchy down to ISUP: child positions
// (MODE 0) or superelement numbers (MODE not 0). ISTART 0 starts from
// ISUP's own record, otherwise from ISTART's. IERR as GESLST.
void KIFHIE(int isup, int istart, int mode, int* list, int mxlist, int& n, int& ierr);
// Name used by the frame member library for the same route.
inline void GRROUT(int isup, int istart, int mode, int* list, int mxlist, int& n, int& ierr) {
  KIFHIE(isup, istart, mode, list, mxlist, n, ierr);
}

// One property of element IEL (0: the element read last): "MATNO", "ADDNO",
// "INTNO", "MINTNO", "STRANO", "STRENO", "STREPONO", "GEONO", "FIXNO",
// "ECCNO", "TRANSNO" (abbreviable, any case); the last four may be per-node
// lists. IERR 0; 1 the list was cut to MXVAL; -1 element not read; -2 bad
// option; -3 no element read yet; -4 element type not read; -5 unknown
// element type; -6 MXVAL not positive.
void KIFGF1(std::string_view option, int iel, int mxval, int& nval, int* ival, int& ierr);

// The stress-point definition of element IEL, alternative ISPALT: words 4,
// 5, 6 and 9 of the record, the point counts NX, NY, NZ (NX, NY in: the
// first two dimensions of IPT; MXZ its third, MXPT the columns of COORD),
// the point number of each position and the coordinates of the points.
// IERR the flag of the record read, or 7304 when IPT or COORD is too small.
void KIFDPT(int iel, int ispalt, int& iv1, int& iv2, int& iv3, int& iv4, int& nx, int& ny, int& nz, int* ipt, int mxz,
            float* coord, int mxpt, int& ierr);

// The integer contents of a result-reference record ("RDFORCES",
// "RDSTRAIN", "RDNODRES", "RDSTRESS"); IREF 0 or less: the first record
// (its reference returned). IERR -1 another name, 7304 IVAL full, or the
// flag of the read.
void KIFRES(std::string_view name, int& iref, int nref, int* ival, int mxval, int& nval, int& ierr);

// X = the inverse of the 4 by 4 matrix with 0.5854102 on the diagonal and
// 0.1381966 elsewhere.
void KIFX44(float a1, float a2, float a3, float a4, float* x);

// The first record of NAME whose words 2 to NKEY+1 equal KEY; IREC its
// reference (0 none). IERR 0; 7306 none matches; or a flag of the count.
void KIFFRK(std::string_view name, int& nw, const int* key, int nkey, float* buf, int mxbuf, int& irec, int& ierr);
// Name used by the fatigue engine for the same search.
inline void KIFGIF(std::string_view name, int& nw, const int* key, int nkey, float* buf, int mxbuf, int& irec,
                   int& ierr) {
  KIFFRK(name, nw, key, nkey, buf, mxbuf, irec, ierr);
}

// Integer stack of the hierarchy walks: 200 entries. IPUSH fails with
// kStackFull when full, IPOP with kStackEmpty when empty.
void IPINIT();
bool IPEMPT();
void IPUSH(int ival, int& ierr);
void IPOP(int& ival, int& ierr);

// Transforms the N displacement values VAL of node INODE (degrees of
// freedom IDOF, 1-6; pairs of real and imaginary parts when ICMPLX is not
// 0) from the node's transformed system to the global one. IERR 0; the
// flag of a failed read; -1 a degree of freedom outside 1-6.
void TRNDIS(int inode, int icmplx, const int* idof, int n, float* val, int& ierr);
