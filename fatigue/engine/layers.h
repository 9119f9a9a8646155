// Thickness and mid-surface offset of a layered shell element from its
// layer records (plates and stiffeners) in the results interface file.
#pragma once

// For the layered shell IEL (external number IEXT, type 34 or 35, NNOD
// nodes at X(27), Y(27), Z(27)) with layer reference LAYREF: per node the
// thickness of the whole layup THK, the offset OFF of its middle along the
// local z-axis and the offset vector VEC (3 per node); NECC the node count
// when any layer is offset, else 0. STATUS 0, or -1 after a report.
void THILAY(int iext, int iel, int itype, int layref, int isup, int nnod, const double* x, const double* y,
            const double* z, int& necc, double* thk, double* off, double* vec, int& status);
