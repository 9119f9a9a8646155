// Framed failure reports of the fatigue engine's geometry routines.
#include "fatigue/engine/reports.h"

#include <algorithm>
#include <string>

#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {
constexpr std::string_view kIndent = "              ";
}  // namespace

// The sign of STATUS alone chooses between the error and the warning wording; the frame is the
// same for both.
void STAREP(std::string_view called, std::string_view caller, std::string_view line1, std::string_view line2,
            const std::string_view* labels, const int* values, int n, int status) {
  if (status == 0) return;
  const bool error = status < 0;
  MSGPUT(kIndent);
  MSGUSE(0);
  MSGPUT(std::string(error ? "*** ERROR *** " : "** WARNING ** ") + std::string(line1));
  MSGPUT(std::string(kIndent) + std::string(line2));
  MSGUSE(0);
  // LABELS and VALUES run in parallel, and entries after the sixth are left out without notice.
  for (int i = 0; i < std::min(n, 6); ++i) {
    MSGPUT(std::string(kIndent) + std::string(FTrim(labels[i])) + "$$$$$$$$");
    MSGINT(values[i]);
  }
  if (n > 0) MSGUSE(0);
  // A blank CALLED means that the status arose in CALLER itself, so the line naming a called
  // routine is dropped. Both branches end with a text whose fields are a routine and the status,
  // which the shared lines after them fill.
  if (!FTrim(called).empty()) {
    MSGPUT(std::string(kIndent) + (error ? "ERROR STATUS RETURNED FROM ROUTINE $$$$$$$$$$$$$$$,"
                                         : "WARNING STATUS RETURNED FROM ROUTINE $$$$$$$$$$$$$$$,"));
    MSGTXT(FTrim(called));
    MSGPUT(std::string(kIndent) + "CALLED FROM $$$$$$$$$$$$$$ . STATUS FLAG = $$$$$$$$");
  } else {
    MSGPUT(std::string(kIndent) + (error ? "ERROR IN ROUTINE $$$$$$$$$$$$$$ . STATUS FLAG = $$$$$$$$"
                                         : "WARNING IN ROUTINE $$$$$$$$$$$$$$ . STATUS FLAG = $$$$$$$$"));
  }
  MSGTXT(FTrim(caller));
  MSGINT(status);
  MSGUSE(0);
  MSGPUT(kIndent);
  MSGUSE(0);
}

// Unlike STAREP, a positive status counts as a failure too: 3 and -3 both give OUT -1.
void CALERR(int status, std::string_view called, std::string_view caller, std::string_view operation, int& out) {
  out = 0;
  if (status == 0) return;
  out = -1;
  MSGPUT("Error occured during $$$$$$$$$$$$$$$$$$$$$$$$$:");
  MSGTXT(FTrim(operation));
  MSGUSE(3);
  MSGPUT("Routine $$$$$$$$$$$$$$, call to $$$$$$$$$$$$$$, IERR = $$$$$$$");
  // The text names the caller first, the reverse of the parameter order.
  MSGTXT(FTrim(caller));
  MSGTXT(FTrim(called));
  MSGINT(status);
  MSGUSE(3);
}
