// Utility module: installation and system information, environment
// variables and command-line arguments for routines with blank-padded texts.
//
// Values that need a system call are looked up on first use and kept.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// The installation text (the identification entry INSTALLATION, a blank and
// the computer name), the processor text, the operating-system text
// ("Linux <release>"), the computer number and the letter-case flag (1 when
// the identification entry LETTER-CASE is UPPER).
void BRINST(FText installation, FText processor, FText opsys, int& cpuid, int& lcase);
// The name of the user running the program (20 characters at most kept).
void BRUSER(FText user);
// 1 when the command-line argument RUN-MODE is BATCH (any case), else 0.
int BRBTCH();
// The process number.
void BRPID(int& pid);
// The value of an environment variable; blank when it is not set, when the
// name has 80 characters or more, or when the value does not fit VALUE (then
// a message says so: values are paths and are never cut).
void BRGENV(std::string_view name, FText value);
// Command-line argument values. STATUS 0 found, 1 not given or without a
// value, 2 ambiguous, -1 not a number, -99 out of memory; BRARGT -4 when
// the value was cut to TEXT. TEXT is blank when there is no value; the
// numbers are set only with STATUS 0.
void BRARGT(std::string_view name, FText text, int& status);
void BRARGI(std::string_view name, int& ival, int& status);
void BRARGR(std::string_view name, float& rval, int& status);
void BRARGD(std::string_view name, double& dval, int& status);
// Lists the given arguments.
void BRARGL();
// The whole command line as it was stored.
void BRARGC(FText text);

namespace rt::sysinfo {

// The computer number from the network interfaces below NETDIR (one folder
// per interface holding a file "address", "aa:bb:cc:dd:ee:ff"): of the
// first interface by name, other than "lo", whose address is not all zero,
// (b3 << 24 | b2 << 16 | b5 << 8 | b4) with the top bit cleared. When there
// is none or the number is 0: today as YYYYMM.
int ComputerNumberFrom(const std::string& netdir);

// Forgets every cached value.
void ResetForTests();

}  // namespace rt::sysinfo
