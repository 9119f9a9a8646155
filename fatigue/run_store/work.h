// The work arrays of a fatigue check, allocated group by group from the
// counts of the run's wave environment and the current element.
#pragma once

namespace sf {
struct Run;
// Allocates work-array group GROUP (1 to 8) of RUN anew from the counts of
// its wave environment and its NPOS (COUNT: the exceedance levels, long-term
// components or VTF elements of the groups that take one). STATUS 0, or -6
// after "/SFALLn/ ERROR IN MEMORY ALLOCATION".
void AllocateWork(const Run& run, int group, int count, int& status);
}  // namespace sf

// SFALLn allocates group n of the program's current run anew (0 and 1
// contents as the engine's arrays say). STATUS 0, or -6 after "/SFALLn/
// ERROR IN MEMORY ALLOCATION".
void SFALL1(int nexc, int& status);
void SFALL2(int& status);
void SFALL3(int nexc, int& status);
void SFALL4(int& status);
void SFALL5(int nltc, int& status);
void SFALL6(int nltc, int& status);
void SFALL7(int nltp, int& status);
void SFALL8(int nvtf, int& status);
