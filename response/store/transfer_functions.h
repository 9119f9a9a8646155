// Transfer functions (response variables): a control record in TRC with one
// TRD record of frequencies and complex values per pair of wave direction
// and Froude number; the second-order counterparts in 2TC and 2TD; name
// lists by type; frequencies of encounter; and the wave-direction records
// of the environment table FWD.
//
// Every routine but FWDACC works in the current directory (the body's).
// Directions are given and returned in degrees. A direction and a Froude
// number match a stored pair when they lie within the settings "TOLER DIR
// DEG" and "TOLER FROUDE" of it (inclusive); the first stored pair that
// matches wins. Missing objects are reported (level 2) with STATUS -1;
// stores refused at a limit give STATUS -4, damaged records -5 (both after
// a report); a reader fills at most the room of the caller's arrays.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

namespace resp {
// The frequencies one data record of a transfer function holds at most:
// the limit of every table of one direction and Froude number.
inline constexpr int kMaxFrequencies = 201;
}  // namespace resp

// OPT "PUT" stores TYP (16 characters), the three lines of TXT (TXT holds
// three lines of equal length), CPX and DEP of transfer function NAM,
// creating its control record when the name is new; any other OPT gets
// them.
void TRCACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& cpx, float& dep, int& status);

// The data of NAM for direction DIR and Froude number FRO: N frequencies
// FRQ and the real and imaginary values REA, IMA (at most kMaxFrequencies). N 0 when
// the name or the pair is missing.
void GETTRD(std::string_view nam, float dir, float fro, int& n, std::span<float> frq, std::span<float> rea,
            std::span<float> ima, int& status);
// The real and imaginary value at frequency FREQ (within "TOLERANCE FR").
// STATUS -2, without a report, when no stored frequency matches.
void GETTRV(std::string_view nam, float dir, float fro, float freq, float& rea, float& ima, int& status);
// Stores N frequencies and values for DIR and FRO: a matching pair gets the
// new values (it keeps its stored direction and Froude number), another
// pair becomes a new data record. At most 360 data records of one transfer
// function and kMaxFrequencies frequencies of one record. N 0 when the name is missing.
void PUTTRF(std::string_view nam, float dir, float fro, int& n, const float* frq, const float* rea, const float* ima,
            int& status);

// The distinct directions (degrees) and Froude numbers of the data records
// of NAM, in the order first met, at most the room of DIRS and FROS.
void TRFDFR(std::string_view nam, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros, int& status);

// Turns N wave frequencies W into frequencies of encounter in place for the
// Froude number FRO and the heading HEAD (radians): W + cos(HEAD) (U / g)
// W^2, with g the setting "GRAVITY" and the speed U = FRO sqrt(g L), L the
// element of the list "CHAR LENGTH" at the current data-set number. N <= 0
// or FRO 0 changes nothing; so does a data set without a characteristic
// length, or a gravity not above 0 (reported, level 2).
void ENCFRQ(int n, float fro, float head, float* w);

// The names of the records of the table of key field FIELD ("TRC.NAM") into
// NAMES (room for MAX names of LEN characters); N their number. "TRC.NAM"
// with a blank TYPE lists the types RIGID-MOTION, EXCITATION-FORCE,
// MEAN-DRIFT-FORCE, DRIFT-FORCE, SECTIONAL-FORCE, SEA-SURFACE-ELEV,
// GENERAL-RESPONSE, RES-VAR and PANEL-PRESSURE group after group, the names
// after the first two groups in natural order (RV2 before RV10); with TYPE
// "BASIC" the groups RIGID-MOTION, EXCITATION-FORCE and SECTIONAL-FORCE,
// unsorted. Any other FIELD or TYPE lists the names whose type begins with
// TYPE (all for a blank TYPE) in key order, "SPP.NAM" in natural order.
void RSTFNL(std::string_view field, std::string_view type, int max, int& n, char* names, int len);

// As TRCACC, for the second-order transfer functions (2TC).
void TR2ACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& cpx, float& dep, int& status);
// The second-order data of NAM for the directions DI1, DI2 and Froude
// number FRO: N frequency pairs FR1, FR2 and values REA, IMA (at most
// 2500).
void GETTR2(std::string_view nam, float di1, float di2, float fro, int& n, std::span<float> fr1, std::span<float> fr2,
            std::span<float> rea, std::span<float> ima, int& status);

// Stores N (at most 2500) combinations of frequencies FR1, FR2 and values
// REA, IMA of NAM for the directions DI1, DI2 (degrees) and Froude number
// FRO: into the data record of the first matching entry, or a new entry.
// The combinations are stored ascending by FR2; those whose FR2 lies
// within "TOLERANCE FR" of the first FR2 of their group ascending by FR1
// (equal keys keep their order). STATUS -1 when the control record is
// missing (reported), -4 beyond the limits, -5 damaged lists.
void PUTTR2(std::string_view nam, float di1, float di2, float fro, int n, const float* fr1, const float* fr2,
            const float* rea, const float* ima, int& status);
// The FWD record of direction DIR (degrees) in the common directory, found
// by the key NINT(100 DIR) + 36000. OPT "GET" gets its text TXT (72
// characters), probability PRB and wave statistics name STA (8 characters);
// STATUS -1 without a report when it is missing. Any other OPT stores them,
// creating the record (with the direction in radians) when it is missing;
// STATUS -1 when the database refuses the record.
void FWDACC(std::string_view opt, float dir, FText txt, float& prb, FText sta, int& status);
// Enters direction DIR (degrees) in table FWD through FWDACC when it is not
// there, with a blank text, probability 0 and the statistics "NONE"; a
// direction already there keeps its text, probability and statistics.
// STATUS that of the store (0 when the direction was there).
void EnterWaveDirection(float dir, int& status);

// The key of direction DIR (degrees) in table FWD, formed as the creators
// of its records form it; none for a direction that no key can hold.
std::optional<int> FwdKey(float dir);
