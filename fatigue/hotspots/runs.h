// The stored runs of the fatigue application: counting by kind and the
// deletion of a run with everything that belongs to it.
#pragma once

#include <string_view>

// COUNT = the runs of KIND: "Exe" all, "SEx" those that saved results,
// "Ele"/"SEl" element runs (all, with saved results), "Hot"/"SHo" hotspot
// runs; another kind counts nothing. A run saved its results when entry 10
// of RUN.LRS is not 1. STATUS that of restoring the current directory.
void SFNRUN(std::string_view kind, int& count, int& status);

// Deletes the fatigue run NAME (right-adjusted in 8): its usage-factor
// records, its result records when it saved them, the element set named
// like it (element runs only, which made it), its wave environment (ENV)
// and its RUN record. When it was the current run, the last run in table
// order becomes current (none: a blank name). STATUS 0 deleted; 1 nothing
// deleted (no superelements, after the warning; no run of that name; a run
// of another type).
void SFDRUN(std::string_view name, int& status);

// Deletes the result records of run record IRUN from every result table.
// STATUS that of restoring the current directory.
void SFDRES(int irun, int& status);
