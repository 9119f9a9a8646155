// Local axes, direction cosines, the handedness of tetrahedra and the
// point-in-element test of the geometry library.
#pragma once

// Axes of a flat element from nodes 1, 2, 3 (row i of T(3,3), stored column
// by column, is local axis i). IERR 0, or -3 for a bad element shape.
void DIRC30(double* t, const double* x, const double* y, const double* z, int iw, int& ierr);
// Direction cosines TCOS(NND,3,3) at node INODE of a curved shell from the
// shape-function derivatives DN1, DN2 and functions SHP at that node.
// ISW < 1: first axis along the first tangent; ISW >= 1: from the global
// reference axis ISW. IERR 0 or -1.
void RCOS30(const double* x, const double* y, const double* z, const double* dn1, const double* dn2, const double* shp,
            double* tcos, int iel, int inode, int nnd, int isw, int iw, int ipsw, int& ierr);
// In-plane axes (columns 1 and 2 of T) from the unit normal in column 3 and
// the reference axis ISW (1 X, 2 Y, 3 Z). IFLAG 0, or 3 when another axis
// was used.
void LNCS30(double* t, int isw, int& iflag);
// Axes of a line element from node 1, node 2 and reference point 3.
void DIRB30(double* t, const double* x, const double* y, const double* z);
// LEFT = 1 when the 4-node tetrahedron is left-handed, 0 when right-handed.
void CHLR30(const double* x, const double* y, const double* z, int iel, int iw, int ipsw, int& left);
// LMATCH = 1 when (XI, ET, ZE) lie inside element type IELTYP widened by
// EPSPND. IERR 0, or -1 for a type not in the table.
void CHCK30(int& lmatch, double xi, double et, double ze, double epspnd, int ieltyp, int iel, int iw, int ipsw,
            int& ierr);
