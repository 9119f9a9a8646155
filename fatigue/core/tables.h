// Tables of the fatigue application in the model database.
//
// Common area (directory 1): ENV, the wave environment of each run, and DWD,
// the deterministic wave directions of a transferred results file.
// Directory D of a transferred superelement: MEM fatigue members, USE usage
// factors, HOT hotspots, WNL weld normal lines, RUN executed runs, DEF the
// session's definitions for the next run (defined at the first session end
// that saves them). Result
// directories D+1 ... D+29: one result table each (FS1, FS2, PCS, PDS, MM0,
// MM1, MM2, MM4, STA and the twenty component moment tables).
//
// Each definer sets STATUS to 0 and defines its tables in the current
// directory; a definition the database refuses is its own fatal report.
#pragma once

#include <string_view>

void SFDENV(int& status);
void SFDMEM(int& status);
void SFDUSE(int& status);
// HOT, then WNL (whose description names it HWNL).
void SFDHOT(int& status);
void SFDRNS(int& status);
// DEF: the five saved fields of RUN (IRZ, IRS, RRS, LRS, TRS), one record.
void SFDDEF(int& status);
// DWD: DIR (integer key 36000 + hundredths of degrees), TXT and DIS (72),
// ANG (radians), RES (result records), NST (result cases per height), HGT,
// PER, OCC and DAF (per wave height).
void SFDDWD(int& status);

void SFDFS1(int& status);
void SFDFS2(int& status);
void SFDPCS(int& status);
void SFDPDS(int& status);
void SFDMM0(int& status);
void SFDMM1(int& status);
void SFDMM2(int& status);
void SFDMM4(int& status);
void SFDSTA(int& status);
// The component moment table CODE of directory N above base B: n = N - B
// (1 to 20), M0 for odd n and M2 for even n, component (n - 1) / 2 + 1.
void SFDCMP(int n, int base, std::string_view code, int& status);

namespace sf {
// Labels and table codes of the ten long-term stress components:
// component k (from 0) has label kComponentLabels[k], M0 table
// kM0Codes[k] and M2 table kM2Codes[k].
inline constexpr const char* kComponentLabels[10] = {"Sp1", "Seq", "Sxx", "Syy", "Szz",
                                                     "Sxy", "Szx", "Syz", "Sp2", "Sp3"};
inline constexpr const char* kM0Codes[10] = {"P10", "EQ0", "XX0", "YY0", "ZZ0", "XY0", "YZ0", "ZX0", "P20", "P30"};
inline constexpr const char* kM2Codes[10] = {"P12", "EQ2", "XX2", "YY2", "ZZ2", "XY2", "YZ2", "ZX2", "P22", "P32"};
}  // namespace sf
