// The progress report of a long loop over the elements of a run.
#pragma once

#include <string>

// Reports the progress of element COUNT (from 1) of TOTAL on the message
// log: COUNT 1 starts a series and chooses its report points from TOTAL and
// the run phase ("ANA" the check, anything else the VTF print, whose header
// names CASE); a report is due at each point and at TOTAL, with the CPU
// time of the stretch, the estimate of the whole loop and the time so far.
// Other counts return at once. The run phase and the clock marks are those
// of the program's current run.
void SFPROG(int icase, int count, int total);

namespace sf {
struct Run;
// SFPROG of RUN.
void ReportProgress(const Run& run, int icase, int count, int total);
// The times of a report: T seconds as " h:mm:ss.t" (10 characters) and as
// " hh:mm:ss.t" (11 characters).
std::string ProgressIncrement(float t);
std::string ProgressTotal(float t);
// The progress series as at program start.
void ResetProgressForTests();
}  // namespace sf
