// Workability analyses (control record WAC with the wave directions, their
// scatter diagrams and occurrences, and one WAD record of values per
// response variable) in the current directory, and speed-reduction curves
// (SPD: Froude number against significant wave height) with their
// assignment to wave directions (SPC) in the common directory.
//
// Missing objects are reported (level 2) with STATUS -1, except by SPCACC;
// stores refused at a limit give -4, damaged records -5 (after a report).
#pragma once

#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// OPT "PUT" stores the text TXT and the N wave directions DIR (degrees)
// with their scatter-diagram names SCA (N names of SCALEN characters) and
// occurrences OCC, creating the analysis when it is new (DIR comes back in
// degrees); any other OPT gets them (N on entry the room, on return the
// number given).
void WACACC(std::string_view opt, std::string_view nam, FText txt, int& n, float* dir, char* sca, int scalen,
            float* occ, int& status);

// Stores the allowable level RMS and the N values WAM of response variable
// RVA; a variable already present gets the new values and keeps its level
// (at most 10000 variables). N 0 when the analysis is missing.
void PUTWAC(std::string_view nam, std::string_view rva, float rms, int& n, const float* wam, int& status);

// The names of the response variables of NAM (N on entry the room of RVA,
// LEN characters each; on return the number given).
void WACRVL(std::string_view nam, int& n, char* rva, int len, int& status);

// The allowable level and the values of response variable RVA (N on entry
// the room of WAM, on return the number given; 0 when missing).
void GETWAD(std::string_view nam, std::string_view rva, float& rms, int& n, float* wam, int& status);

// Speed-reduction curve NAM in the common directory: OPT "GET" gets the
// three lines of TXT and every point (N their number, at most the room of HS
// and FRO); any other OPT stores TXT and N points, creating the curve when
// it is new. The caller's directory stays current.
void SPDACC(std::string_view opt, std::string_view nam, FText txt, int& n, std::span<float> hs, std::span<float> fro,
            int& status);

// Directions (degrees) of speed-reduction curve NAM in the current
// directory (the caller makes the common one current). OPT "GET" gets them
// (N on entry the room, on return the number given; STATUS -1 without a
// report when the curve has none). Any other OPT assigns the curve to the
// directions DIR(1..N) in turn: another curve that holds a direction within
// "TOLER DIR DEG" loses its whole assignment, and NAM gets the direction
// unless it holds it already (at most 360 directions).
void SPCACC(std::string_view opt, std::string_view nam, int& n, float* dir, int& status);
