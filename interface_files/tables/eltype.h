// Element type tables: class, node count, dimension, drawing lines and faces
// of every finite element type number of a results interface file.
//
// Valid types: 2, 3, 5, 6, 8-13, 15-38, 40-47, 51, 52, 55-61, 70 and the
// family 100-163 (a 20-node hexahedron with optional face-centre nodes and
// an interior centre node: bit i of type - 100 marks the centre node of
// face i + 1). Every query returns status -1 for an invalid type.
#pragma once

// 0 for a valid type, -1 otherwise.
void ELTCHK(int itype, int& ierr);
// Element class code (0-14).
void ELTCLS(int itype, int& iclass, int& ierr);
// Node count (family 100-163: 21 + present face-centre nodes; type 70: -1).
void ELTNND(int itype, int& nnod, int& ierr);
// Dimension: 0 point, 1 line, 2 surface, 3 solid, -1 for type 70.
void ELTDIM(int itype, int& idim, int& ierr);
// Number of drawing lines; -2 when the type has none.
void ELTNDR(int itype, int& nline, int& ierr);
// Nodes on drawing line JLINE (2 or 3); -2 no lines, -3 JLINE out of range
// (NNODL 0), -1 invalid type (NNODL unchanged).
void ELTDRN(int itype, int jline, int& nnodl, int& ierr);
// Node positions of drawing line JLINE into LIST (3 entries), renumbered
// for the family 100-163 (absent centre nodes dropped). Statuses as ELTDRN.
void ELTDRL(int itype, int jline, int& nnodl, int* list, int& ierr);
// Number of faces drawn for hidden-line display; 0 for an invalid type.
int ELTNSU(int itype);
void ELTNSU(int itype, int& nface);
// Node list of face IFACE into LIST (8 entries) and its length NNODF.
// 0 success; 1 the type has no face list (NNODF = node count, LIST not
// written); -1 invalid type; -2 a face the solid type does not have (the
// "MORLAN INCONSISTENT" message is delivered, NNODF 0).
void ELBNSD(int itype, int iface, int& nnodf, int* list, int& ierr);

// Names used by other modules for the same queries.
inline void ELBCLS(int itype, int& iclass, int& ierr) { ELTCLS(itype, iclass, ierr); }
inline void ELBNNE(int itype, int& nnod, int& ierr) { ELTNND(itype, nnod, ierr); }

// Helpers of the tables.
// Table index: the type for types up to 70, 71 for the family; -1 invalid.
void ELTIDX(int itype, int& index, int& ierr);
// Maps N full-numbering positions LIN to the element's own numbering,
// dropping absent nodes; NOUT the number kept.
void ELTRNM(int itype, const int* lin, int n, int* lout, int& nout);
// Stored face count; -2 (NFACE 0) when there is none.
void ELTNFT(int itype, int& nface, int& ierr);
// Base type: ITYPE up to 70, 100 for the family.
void ELTBAS(int itype, int& ibase);
