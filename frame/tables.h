// Tables of the frame member library in the model database.
//
// Common area (data set 1): RIF results interface files, LST loadsets, RES
// loadcases and load combinations. Data set of a superelement: MAT
// materials, JNT joints, POS check positions of members.
//
// Tables the library reads or writes that the definitions above do not
// cover, defined here with the fields the library uses: SEC sections, ECC
// eccentricity vectors, CTB result-table definitions of runs, CHK and PCH
// member and joint check results, DIS, VEL and ACC node results and FRC
// element forces kept in the database, XTR display extremes.
#pragma once

#include <string_view>

// Each sets STATUS to 0 and defines its table in the current directory.
void FDFRIF(int& status);
void FDFLST(int& status);
void FDFRES(int& status);
void FDFMAT(int& status);
void FDFJNT(int& status);
void FDFPOS(int& status);

// SEC: SEC.NAM (key, 8), SEC.TXT (72), SEC.TYP (8), SEC.GEO dimension
// values and SEC.PRO property values (variable, at most 20), SEC.VIS (1 a
// deleted section).
void FDFSEC(int& status);
// ECC: ECC.NUM (integer key), ECC.VEC (3 reals).
void FDFECC(int& status);
// CTB: CTB.NAM (key, 8), CTB.HDG headings (72), CTB.FFR format codes (1),
// CTB.FNM field names (10), CTB.FTX field texts (72), CTB.MFL fields per
// line, CTB.FUL, CTB.SUM, CTB.MED, CTB.BRF layout flags.
void FDFCTB(int& status);
// CHK and PCH: NAM (key, 8: member or joint name), RUN (run name, 8), LCS
// (loadcase name, 8), VAL (the result values, a real dynamic array).
void FDFCHK(int& status);
void FDFPCH(int& status);
// DIS, VEL, ACC: KEY (result case number, internal node number), VEC (6
// reals of a real loadcase or 12 of a complex one: real parts, then
// imaginary parts).
void FDFDIS(int& status);
void FDFVEL(int& status);
void FDFACC(int& status);
// FRC: FRC.KEY (result case number, internal element number), FRC.POS
// (natural coordinates of the result points, at most 300), FRC.VEC (6
// values per point of a real loadcase, 12 of a complex one; at most 3600).
void FDFFRC(int& status);
// XTR: XTR.NAM (key, 8: the loadcase name), XTR.DIS.FLG, XTR.DIS.MIN,
// XTR.DIS.MAX (14 reals each), XTR.FRC.FLG, XTR.FRC.MIN, XTR.FRC.MAX (12),
// and what the extremes were computed from: XTR.SRC the results file
// (160), XTR.KEY its index, the result case, the number of components and
// the file size (high and low word).
void FDFXTR(int& status);

// Sort key of a record for the set sorting (DMSRTF): the 8-character text
// field IDFLD of record IAREC of table IDTAB in data set IDS, upper-cased
// and packed four characters to an integer (the first in the highest byte
// used) into KEY[0..1].
void FSNKEY(int& ids, int& unused, int& idtab, int& iarec, int& idfld, int* key);
