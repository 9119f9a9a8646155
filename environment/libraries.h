// The built-in libraries a new model database starts with: S-N curves of
// the program's own family and of the design standards (type "LIBRARY",
// stresses in N/m**2), and two long-term wave scatter diagrams with the
// Pierson-Moskowitz shape "PDPM1". Each stops at the first name that exists
// already, reports it and creates nothing more.
#pragma once

// The six curves "ZQBC...". IERR 0, or -1 after a failure.
void EFLSNA(int& ierr);
// The 82 curves "ZQB-X" and those of NS 3472, API, NORSOK, HSE, DOE and
// ABS. IERR 0, or -1 after a failure.
void EFLSNB(int& ierr);
// The scatter diagrams "ZQB-NA" (North Atlantic) and "ZQB-WW" (world-wide
// trade) and the shape record "PDPM1" when missing. IERR 0, or 1 after a
// failure.
void EFLWST(int& ierr);
