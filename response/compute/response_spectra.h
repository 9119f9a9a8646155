// Response spectra and co-spectra of the transfer functions of the current
// data set under the wave spectra of the common area, long-crested or
// short-crested (cos-n or tabulated spreading, or a directional spectrum),
// stored as functions "INRS"/"INRC" and a counter of the data set, with
// their moments and derived values; and the short-term responses over a
// series of sea states, "ISTR" and a counter. Directions in degrees.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// The CREATE steps: "WavDir", "WavSpc", "WavSpr" and "ResNam" (or, for an
// action holding "RCS", "Resp1" and "Resp2"). STATUS 0 or 1.
void CRERSP(std::string_view action, int& status);

// IOPT 1 auto spectrum of RESP1, 2 co-spectrum of RESP1 and RESP2, for the
// NDIR main directions DIRS and the NSPEC spectra SPECS (72 characters
// each) with the spreading SPRNAM ("NONE" long-crested). IERR 0, or -1
// when the request or any of its results failed.
void RSCRSP(int iopt, std::string_view resp1, std::string_view resp2, int ndir, int nspec, const float* dirs,
            const char* specs, std::string_view sprnam, int& ierr);

// MOD(k) (position NT + 1 - k when REV is not 0) = R^2 + I^2 for OPT 4,
// else |H|, of REA1, IMA1; the real part itself for DRIFT 1. AUTO 0 also
// fills the four blocks of BLK (leading dimension LD) with REA1, IMA1,
// REA2, IMA2 interpolated onto the NS frequencies FRQS (OPT not 4) or
// copied.
void TRFMOD(int nt, int ns, int rev, int drift, int opt, int autosp, const float* frqt, const float* frqs,
            const float* rea1, const float* ima1, const float* rea2, const float* ima2, int ld, float* mod, float* blk);

// The legend (46 characters): RESP1[-RESP2]  Dir=d  [Fro=f  ]SPEC1[-SPEC2][  SPRNAM].
void RSLGND(std::string_view resp1, std::string_view resp2, float dir, std::string_view spec1, std::string_view spec2,
            std::string_view sprnam, float froude, FText text);

// The CREATE step of short-term responses: "WavDir", "Prefix", "MinS",
// "MaxS", "WavSpr", "ResNam". STATUS 0 or 1.
void CRESTR(std::string_view action, int& status);

// Short-term responses of RESP for the NDIR main directions and the NSPEC
// spectra SPECS (72 characters each, at most 25). IERR 0, -1 when the
// transfer function is missing or a result failed.
void SHTRSP(std::string_view resp, int ndir, int nspec, const float* dirs, const char* specs, std::string_view sprnam,
            int& ierr);

// The spreading weights W(1..N) of main direction DIR0 over the transfer
// function's directions DIRS, and the spreading type SPRTYP. IERR 0, -1
// when the function is missing or a tabulated one does not match.
void STRSPR(float dir0, int n, const float* dirs, std::string_view sprnam, FText sprtyp, float* w, int& ierr);

// One sea state: the significant response (expected value 2 m0 for DRIFT
// 1) RESULT, the response's period TZRESP and the spectrum's third
// parameter TZSEA of RESP at Froude number FN under spectrum SPEC, about
// DIR0 alone (SPRNAM "NONE") or over the N directions DIRS with weights
// W. Results are kept per request. IERR 0, else the failing fetch's status
// (-1 for a spectrum that is missing or whose moments fail).
void STRDIR(std::string_view resp, float dir0, float fn, int n, const float* dirs, std::string_view spec,
            std::string_view sprnam, const float* w, int drift, float& tzsea, float& tzresp, float& result, int& ierr);
