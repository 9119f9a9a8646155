// What the check of one element needs of the model at its check positions:
// the element's name, type and element reference, the material rows and
// the S-N curve of every position.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// MEM.NAM of member IAREC into NAME.
void SFMNAM(int iarec, FText name);

// COUNT := MEM.NSP, ITYPE := MEM.TYP and the first COUNT entries of REFS
// (room for ROOM) := the element reference (the first value of MEM.CON).
void SFGMEM(int iarec, int& count, int& itype, int* refs, int room);

// MODE "MAT": the material properties (MAT.PRO, at most 20) of the member
// segment holding each of the N relative positions RELPOS into ROWS, rows
// of IMAX (in) values one after the other; IMAX out: the number of values
// of the last material. STATUS 1 when a material is not found (reported).
// Another mode, or a material longer than IMAX, stops the program.
void FGTMRM(std::string_view mode, int iarec, std::string_view element, int n, const float* relpos, int& imax,
            float* rows, int& status);

// The S-N curve of the member at its N positions: NAMES (N texts of NLEN
// characters), PARS (rows of NPAR in; out the number of the last curve
// read) and THICK (rows of 3). A curve of the built-in library is moved to
// the stiffness of the material (the first value of each material row of
// MATROW values in MATS). STATUS that of the data-set switch, or 1 when
// the curve is missing (reported; zero parameters).
void SFGSNC(int iarec, int n, const float* mats, int matrow, int& npar, char* names, int nlen, float* pars,
            float* thick, int& status);

namespace sf {
struct RunParameters;
// The name (8 characters) of the S-N curve of member IAREC of the current
// data set: the curve of its fatigue check positions, or its own, else the
// default curve.
std::string MemberCurveName(int iarec);
// SFGSNC for the run of the parameters P, whose library-curve flag of the
// object under check it sets (SFGSNC: the program's current run's).
void ReadSnCurve(RunParameters& p, int iarec, int n, const float* mats, int matrow, int& npar, char* names, int nlen,
                 float* pars, float* thick, int& status);
// A library curve moved to Young's modulus E: stresses times E/2.1e11 and
// every intercept of a present segment moved by its slope.
void MoveCurveToModulus(float* par, float e);
}  // namespace sf
