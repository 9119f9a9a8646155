// Long-term statistics of the response variables of the current data set
// over the wave climate of the selected wave directions: the environment of
// a request (sea states, spectrum pairs and their temporary unit-Hs spectra
// "L_d_p" in the common area), long-term responses and slamming, workability,
// long-term fatigue, speed-reduction curves and the short-term parameters
// of one sea state. Directions are in degrees; at most 35 per request. Every
// request deletes the temporary spectra (and slamming variables) it made on
// every way out.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- The environment of a request ----

// Establishes the long-term work area for the NDIR directions DIR: MODE 1
// long-term response and slamming (a direction of probability 0 is left
// out), 2 workability and fatigue (scatter diagrams only). STANAM receives
// the wave statistics names (8 characters each), SPAR3 their third
// parameter. IERR 0, or -1 (after a report) when the request must stop.
void ENVDIR(int mode, int ndir, const float* dir, float toltz, float gravity, float l, char* stanam, float* spar3,
            int& ierr);

// ---- Long-term response and slamming ----

// The CREATE (action beginning "Cre") or CHANGE step. STATUS 0 or 1.
void CRELTR(std::string_view action, int& status);

// The long-term response of NAME (the point of a slamming request, ISLAM 1)
// over the NDIR directions DIR of the work area, fitted by Weibull
// distributions (LTRWEI) or summed directly (LTRSUM). IERR 0 done (also
// for drift forces, which give no result), 1 when this variable failed
// after a report, -1 when the request must stop.
void LTRWEI(std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l, float thres,
            const float* dir, float slam, float zrel, int& ierr);
void LTRSUM(std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l, float thres,
            const float* dir, float slam, float zrel, int& ierr);

// ---- Workability ----

// The CREATE step: "Name", "Descr", "Resp", "Allow", "WavDir". STATUS 0 or 1.
void CREWOR(std::string_view action, int& status);
// The workability of the NRESP variables RESP (72 characters each) within
// ALLOW over the directions of the work area. IERR 0, -1 (drift force,
// spreading or store failure), 1 when a variable failed after a report.
void WRKCMP(std::string_view name, std::string_view descr, int nresp, const char* resp, const float* allow, int ndir,
            const float* dir, const char* stanam, const float* spar3, int& ierr);

// ---- Long-term fatigue ----

// The CREATE (action beginning "Cre") or CHANGE step. STATUS 0 or 1.
void CRELTF(std::string_view action, int& status);
// The fatigue damage of response variable RESP under S-N curve SNC over the
// directions of the work area. IERR 0, -1 (drift force), 1 when the
// variable failed after a report.
void LTFCMP(std::string_view resp, std::string_view snc, int ndir, const float* dir, const char* stanam, int& ierr);
// Expected damage per unit time of N cycles of Weibull-distributed ranges
// (scale X, shape B) on the S-N curve PAR, OPT (two options of 20
// characters or more, one after the other, OPTLEN each). IERR 0; 1 when
// neither option begins "Ali" (no damage formed); 2 (3) when the gamma
// functions of the first (second) segment's slope cannot be formed (no
// damage formed; REPORT, when given, the gamma-function family's report).
void DAMGAM(float x, float b, float n, const float* par, const char* opt, int optlen, float& damage, int& ierr,
            std::string* report = nullptr);

// ---- Speed reduction ----

// Stores curve NAME from "UHs" and "UFro". STATUS 0 or 1.
void CRESPR(std::string_view name, std::string_view descr, int& status);
// The Froude numbers FRO1, FRO2 of the transfer function (FRO, ascending)
// bracketing the reduced Froude number of a sea state of height HS in
// direction DIRANG, and the weight W of FRO2. IFLAG 1 when no curve applies
// or HS lies above the curve. IERR the status of the curve accessors.
void SPDDIR(float dirang, float hs, const float* fro, int nfro, float& fro1, float& fro2, float& w, int& iflag,
            int& ierr);

// ---- Short-term parameters of one sea state ----

// The response kind (1..9, 0 untouched for other types) and its factor F.
void RSPKND(std::string_view name, std::string_view type, float rho, float gravity, float l, int& kind, float& f);
// The second factor F2 of a kind (F F2 = L).
float RSPKNDF2(int kind, float rho, float gravity, float l);
// The NRSP response levels of direction D (from 1) of the work area.
void INIRSP(int islam, int ispeed, int d, int iswstd, int nrsp, float gravity, float hsmax, float l, float factor,
            float thres, float slam, float* rsplev, int& ierr);
// The probability of sea state S (from 1) of direction D of a parametric
// model; the table is built once per direction and request.
float PRSEAS(int d, int s);
// The short-term parameters PARSTD of sea state S of direction D with pair
// K; T the period (0 when the sea state is to be skipped).
void STDPAR(int islam, int ispeed, int d, int k, int iswstd, float gravity, float thres, float hs, float l, float slam,
            float zrel, float& t, float* parstd);
// With speed reduction: the significant response per unit Hs SIGU and
// the period T of RESP for the sea state (HS, pair spectrum SPEC) of
// direction index D, interpolated between the Froude numbers bracketing
// the reduced one. Both 0 when no curve applies.
void STPARS(int d, float hs, const float* fro, int nfro, std::string_view resp, std::string_view spec, int drift,
            float& t, float& sigu, int& ierr);
