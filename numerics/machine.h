// Machine constants and the error state of the numerical library.
//
// The special functions report through SETERR. A fatal error (option 2) is
// delivered through the message module and ends the program with a non-zero
// status after the application's wind-up; a recoverable error (option 1) is
// delivered as a warning and the computation goes on with its best value.
// Each thread has an error state of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// Single-precision constants, index 1 to 5 (no range check).
float SMACHC(int i);
// Double-precision constants, index 1 to 5 (no range check).
double DMACHC(int i);
// Integer constants, index 1 to 16; any other index is a fatal error.
int I1MACH(int i);

// Reports error NERR with the first NMESSG characters of MESSG.
// IOPT 1 recoverable (warning, returns), 2 fatal (does not return).
void SETERR(std::string_view messg, int nmessg, int nerr, int iopt);
// No pending error.
void ERRCLR();
// Returns word ISW of the error state (1 error number, 2 recovery switch);
// with SET true the word is then set to IVALUE.
int ERRSTA(int isw, int ivalue, bool set);
// SAVE true: remembers NERR and MESSG (72 characters); SAVE false: prints the
// remembered message when an error is pending.
void ERRSAV(std::string_view messg, int nw, int nerr, bool save);
// Prints the remembered message when an error is pending.
void ERRPRT();
// Ends the program with a non-zero status.
[[noreturn]] void ERRSTP();

// Version record of the numerical-analysis module.
void VERSION_11(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

namespace num {

// While a trial lives, the fatal reports of the calling thread do not end
// the program: the first is kept, the routine that reported goes on with
// what it has, and the caller takes none of the values formed in the
// trial once it failed. Recoverable reports are kept back as well, unless
// WARNINGS is kDeliver (then they go out as always). Trials nest; the
// innermost one takes the reports.
class ErrorTrial {
 public:
  enum class Warnings { kKeep, kDeliver };
  explicit ErrorTrial(Warnings warnings = Warnings::kKeep);
  ~ErrorTrial();
  ErrorTrial(const ErrorTrial&) = delete;
  ErrorTrial& operator=(const ErrorTrial&) = delete;

  // Whether a fatal report came.
  bool failed() const { return !report_.empty(); }
  // The message of the first fatal report ("DGAMMA  X SO BIG GAMMA
  // OVERFLOWS"); empty when none came.
  const std::string& report() const { return report_; }

 private:
  friend void ::SETERR(std::string_view messg, int nmessg, int nerr, int iopt);
  Warnings warnings_;
  ErrorTrial* outer_;
  std::string report_;
};

// Clears the error state (tests only).
void ResetErrorStateForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotErrorStateForTests();
}  // namespace num
