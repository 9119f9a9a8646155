// Framed failure reports of the fatigue engine's geometry routines.
#pragma once

#include <string_view>

// Nothing for STATUS 0; otherwise a framed "*** ERROR *** " (negative) or
// "** WARNING ** " (positive) report of LINE1 and LINE2, the N labelled
// VALUES (at most six), the routine CALLED that returned the status and
// the routine CALLER that reports it, at level 0.
void STAREP(std::string_view called, std::string_view caller, std::string_view line1, std::string_view line2,
            const std::string_view* labels, const int* values, int n, int status);
inline void SFSREP(std::string_view caller, std::string_view called, std::string_view line1, std::string_view line2,
                   const std::string_view* labels, const int* values, int n, int status) {
  STAREP(called, caller, line1, line2, labels, values, n, status);
}
// OUT 0 for STATUS 0; else -1 and two messages at level 3 naming the
// OPERATION, the CALLER, the routine CALLED and the status.
void CALERR(int status, std::string_view called, std::string_view caller, std::string_view operation, int& out);
