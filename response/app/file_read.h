// FILE READ of hydrodynamic results: the command, the opening of a results
// interface file in its three forms, and the transfers of bodies, first-
// and second-order transfer functions and matrices from the open file into
// the model database.
//
// Record words are numbered from 1 as on the file: word 1 the record
// length, the reference values from word 2, then the data; a word used as
// an integer is rounded to the nearest one.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// ---- The command ----

// FILE READ callback: "Upd" (characters 9 to 11 of ACTION) fills "Prefix"
// and "Name"; "Acc" reads the file named by "Prefix", "Name" and "Format"
// (KIN, KIF, KIU; anything else reads WAMIT output files). STATUS 0 done,
// 1 refused or failed (every refusal and failure reported).
void PCREAD(FText action, int& status);

// Opens PREFIX + NAME + "." + the first three characters of FORMAT as
// interface file 1: a direct-access file as it is, a formatted or
// unformatted one copied into a scratch direct-access file up to its IEND
// record. On success the file is the toolkit's current input and output
// file. STATUS 0, or -1 after a report.
void OPNRIF(std::string_view prefix, std::string_view name, std::string_view format, int& file, int& status);

// ---- Transfers from the open interface file ----

// Creates the pointer tables of the hydrodynamic record kinds (and of the
// second-order motions, the surface kind and the body names) in the current
// output file. STATUS 0 or the first negative status of the toolkit.
void RIFPTB(int& status);

// Fills the current directory (a new body's) from the open file: the BOD
// record, the per-data-set settings, the wave directions, the first-order
// transfer functions of the eight result kinds, sea surface elevations,
// specific points and the second-order transfer functions. A heading whose
// first-order references cannot be stored (resp::rif::HeadingTransferable;
// FILE READ says so) is left out, the others are transferred. SPEEDS and
// CONDS hold the NCOND forward speeds and condition numbers. STATUS 0; 1
// (after a report naming the body) when its headings cannot be listed.
void TRABOD(std::string_view name, std::string_view text, int body, int ncond, const float* speeds, const int* conds,
            float gravity, float density, float depth, int& status);

// The distinct identifiers and values of code 1 (KIND "HEAD", headings in
// radians) or 2 ("FREQ", frequencies) of the first-order response
// references, in the order first met, at most MAX. STATUS 0, 1 more than
// MAX (N then 0), or the toolkit's negative status.
void WDRLST(std::string_view kind, int max, int& n, int* ids, float* values, int& status);
// The first-order references of identifier ID of KIND and the value of
// their other entry (for "HEAD" the frequencies), at most MAX. STATUS 0, 1
// more than MAX, -1 a reference whose other entry has the wrong code, or
// the toolkit's negative status.
void WDRFRQ(std::string_view kind, int id, int max, int& n, int* refs, float* values, int& status);
// INDEX(1..N) = the positions of VALUES in ascending order (equal values in
// the reverse of their order); VALUES unchanged.
void SRTIDX(const float* values, int n, int* index);
// Description of a general response of KIND, COMPONENT and the numbers
// NUMBER1, NUMBER2, blank-padded into TEXT.
void GRSTXT(int kind, int component, int number1, int number2, FText text);

// Second-order transfer functions of condition COND at Froude number FROUDE
// (24 functions of four kinds) into the current directory; LOWER and UPPER
// are widened by every frequency read. STATUS 0, -1 when a kind could not
// be read.
void TRASEC(float froude, int cond, float depth, float& lower, float& upper, int& status);
// The distinct direction pairs (degrees) of KIND's records of condition
// COND, at most MAX; CPX the complex flag of its first record (-1 none).
// STATUS 0, 1 more than MAX, -1 a read failure or a first-order reference.
void SECDIR(std::string_view kind, int cond, int max, int& n, float* dir1, float* dir2, int& cpx, int& status);
// The frequency combinations and values of NCOMP components of KIND's
// records of COND for the direction pair DIR1, DIR2, at most MAX (RE and IM
// hold NCOMP lists of MAX values one after the other). STATUS as SECDIR.
void SECDAT(std::string_view kind, int cond, float dir1, float dir2, int ncomp, int max, int& n, float* fr1, float* fr2,
            float* re, float* im, float& lower, float& upper, int& status);

// The 6 x 6 matrices of the bodies at positions BODY1 and BODY2 (equal: the
// body's own matrices, into the current directory; else the coupling
// matrices, into the common directory), from the records of their first
// conditions CONDS1[0] and CONDS2[0]. STATUS 0.
void TRAMAT(int body1, int body2, const int* conds1, const int* conds2, float depth, int& status);
