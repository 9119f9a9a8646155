// Hydrodynamic matrices per frequency (control record MAC, one MAD record
// of dimensions and values per frequency) and specific points (SPP).
//
// A matrix is named by an owner code BODY and a kind KIND (ADDMASS,
// POTENTIA, DAMPING, VISCOUS, BODYMASS, RESTORIN, ANCHORIN). When the third
// character of BODY is "." the matrix couples two bodies: it lives in the
// common directory under the first three letters of KIND and the first five
// characters of BODY ("ADD 1. 2"); otherwise under KIND in the current
// directory (the body's). Every matrix accessor leaves the caller's
// directory current. Matrices are stored column after column. Frequencies
// match within the setting "TOLERANCE FR", the first stored one winning.
// Missing objects are reported (level 2) with STATUS -1; damaged records
// give -5, stores refused at a limit -4 (after a report).
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// OPT "PUT" stores the two lines of TXT and the eight parameters PAR,
// creating the control record when it is new; any other OPT gets them.
// NPAR returns the number of parameters moved (8).
void MACACC(std::string_view opt, std::string_view body, std::string_view kind, FText txt, int& npar, float* par,
            int& status);

// The frequencies of a matrix: N on entry the room of FRQ, on return the
// number given (the first ones when there are more).
void MATFRQ(std::string_view body, std::string_view kind, int& n, float* frq, int& status);

// The matrix of frequency FREQ: NROW and NCOL are the dimensions asked for
// on entry and the stored ones on return; MAT receives NROW x NCOL values.
// STATUS -2 (reported at level 1) when no stored frequency matches, -3 when
// the stored dimensions differ from those asked for (MAT untouched).
void GETMAT(std::string_view body, std::string_view kind, float freq, int& nrow, int& ncol, float* mat, int& status);

// Stores the NROW x NCOL matrix MAT for frequency FREQ: a matching
// frequency gets the new values, another one a new data record (at most
// 360 frequencies and 10000 values). A matching frequency stored with
// other dimensions is refused with STATUS -3, the stored matrix unchanged.
void PUTMAT(std::string_view body, std::string_view kind, float freq, int nrow, int ncol, const float* mat,
            int& status);

// Specific point NAM of the current directory: MODE 1 creates it, MODE 2
// changes it; both store the text TXT (72 characters) and the coordinates
// PAR (X, Y, Z). STATUS 1 (after a report, nothing stored) when a created
// point exists, a changed one does not, or MODE is neither.
void PUTSPP(int mode, std::string_view nam, std::string_view txt, const float* par, int& status);
// The text and coordinates of point NAM; STATUS -1 when it is missing.
void GETSPP(std::string_view nam, FText txt, float* par, int& status);
