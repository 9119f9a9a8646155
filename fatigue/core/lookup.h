// Named objects of the model database and the report of a failed read.
#pragma once

#include <string_view>

// The record of the object NAME of KIND: "MEM" (MEM.NAM), "JNT" (JNT.NAM)
// and "TYP" (MEM.TYP, NAME an integer) in the current data set; "SEC",
// "MAT" in the current data set, then the common area; "SNC" in the common
// area only. DIRECTORY the data set where it was found (the current one
// when not found), ADDRESS its record (-1 none). STATUS 0 found, -1 found
// but marked deleted (SEC.VIS or MAT.VIS 1), -2 not found. Another kind is
// a programming error that stops the program.
void SFCADR(std::string_view kind, std::string_view name, int& directory, int& address, int& status);

// Reports the failed read of ROUTINE (a data-buffer read or a results-file
// routine) with STATUS, called by CALLER for IDENT (a key or a data group):
// an error (severity 2) or, for the statuses that only warn, a warning
// (severity 0).
void SFRMSG(std::string_view routine, std::string_view caller, std::string_view ident, int status);
