// Geometry constant table and the matrix printers of the trace output.
#pragma once

// Fills the 91 entries of the geometry constant table.
void GCON30();
// Prints A (N rows by M columns, column by column) on unit IW, six columns
// a block.
void MPRT30(const double* a, int n, int m, int iw);
// Prints A (N by M) as the numbered matrix NUMBER, nine columns a block, on
// unit 6.
void MPRN30(const double* a, int n, int m, int number);

namespace geo {
// Entry I (1 to 91) of the geometry constant table.
double Con(int i);
// Clears the module's state as at program start: the constant table and the
// count of right-handed tetrahedra.
void ResetForTests();
// MPRN30 on the caller's unit.
void PrintNumbered(const double* a, int n, int m, int number, int iw);
// Determinant tolerance of the geometry routines: 100 times the largest
// relative spacing of double precision.
double DetTolerance();
}  // namespace geo
