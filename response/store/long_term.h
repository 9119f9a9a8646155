// Long-term results per wave direction and Froude number: long-term
// responses (control record LTC, one LTD record of distribution parameters,
// probability levels and values per pair) and long-term fatigue
// calculations (FAC, one FAD record of scatter-diagram cells per pair).
//
// Every routine works in the current directory. Directions are given in
// degrees; pairs match as in the transfer-function store (settings "TOLER
// DIR DEG" and "TOLER FROUDE", the first stored pair winning). Missing
// objects are reported (level 2) with STATUS -1; a store that would give a
// control record more than 360 entries is refused with -4, damaged records
// give -5 (both after a report).
#pragma once

#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// OPT "PUT" stores the type TYP (16 characters) and the three lines of TXT
// of long-term response NAM, creating it when it is new; any other OPT gets
// them.
void LTCACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& status);

// Stores NPAR parameters PAR and N probability levels QJF with their values
// XDM for DIR and FRO, replacing the data of a matching pair. N 0 when the
// name is missing.
void PUTLTR(std::string_view nam, float dir, float fro, int& n, const float* qjf, const float* xdm, int npar,
            const float* par, int& status);

// The distinct directions (degrees) and Froude numbers of the entries of
// NAM, in the order first met, at most the room of DIRS and FROS.
void LTCDFR(std::string_view nam, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros, int& status);

// The data of DIR and FRO: N levels (at most 10 and the room of QJF and
// XDM) with their values, and the parameters (NPAR on entry the room of
// PAR, on return the number given).
void GETLTR(std::string_view nam, float dir, float fro, int& n, std::span<float> qjf, std::span<float> xdm, int& npar,
            float* par, int& status);

// XVAL = the value at the first of the (at most ten) stored levels within
// 1E-4 of PROB; STATUS -2 without a report when none is.
void GETLTX(std::string_view nam, float dir, float fro, float prob, float& xval, int& status);

// The control record of long-term fatigue calculation NAM: OPT "GET" gets
// the text TXT, the S-N curve name SNC and the total damage TDM (N on entry
// the room, on return the number given); "PUT" stores the text and the
// S-N curve name, "TDM" the N values of the total damage alone, any other
// OPT all three. Every OPT but "GET" creates the record when it is new.
void FACACC(std::string_view opt, std::string_view nam, FText txt, FText snc, int& n, float* tdm, int& status);

// Stores the entry of DIR and FRO (scatter diagram SCA, direction
// probability PRO, damage SDM) and its N cells (HSV, TZV, OCC, PDM). A
// matching pair gets the new cells and keeps its SCA, PRO and SDM.
void PUTFAC(std::string_view nam, float dir, float fro, std::string_view sca, float pro, float sdm, int n,
            const float* hsv, const float* tzv, const float* occ, const float* pdm, int& status);
