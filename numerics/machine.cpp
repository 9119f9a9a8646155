#include "numerics/machine.h"

#include <algorithm>
#include <string>

#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"

namespace {

constexpr float kSmach[5] = {1.1754945E-38f, 1.7014118E+38f, 5.9604645E-08f, 1.1920929E-07f, 0.30102995f};
constexpr double kDmach[5] = {2.225073859E-308, 1.797693134E+308, 1.110223024625157E-16, 2.220446049250314E-16,
                              0.3010299956639812};
constexpr int kImach[16] = {5, 6, 7, 6, 32, 4, 2, 31, 2147483647, 2, 24, -127, 127, 56, -127, 127};

struct ErrorState {
  num::ErrorTrial* trial = nullptr;          // the innermost trial of the thread
  int number = 0;                            // pending error number, 0 for none
  int recovery = 2;                          // recovery switch (2: no recovery)
  int saved_number = 0;                      // last reported error number
  std::string saved = std::string(72, ' ');  // last reported message, 72 characters
};

// Per thread: each thread that computes reports its own errors.
ErrorState& State() {
  thread_local ErrorState s;
  return s;
}

// Adds the two lines of the remembered message to the pending message.
void PutSavedMessage() {
  const ErrorState& s = State();
  MSGPUT(" ERROR $$$$ IN");
  MSGINT(s.saved_number);
  MSGATX(1, FTrim(s.saved));
}

void Save(std::string_view messg, int nerr) {
  ErrorState& s = State();
  s.saved_number = nerr;
  s.saved.assign(72, ' ');
  s.saved.replace(0, std::min<size_t>(messg.size(), 72), messg.substr(0, 72));
}

// The routine name that heads a message ("DGAMMA  X IS 0" -> "DGAMMA").
std::string_view RoutineOf(std::string_view messg) {
  messg = FTrimBoth(messg);
  size_t n = messg.find(' ');
  return n == std::string_view::npos ? messg : messg.substr(0, n);
}

void PutBlankLines(int n) {
  for (int i = 0; i < n; ++i) MSGPUT(" ");
}

}  // namespace

float SMACHC(int i) { return kSmach[i - 1]; }

double DMACHC(int i) { return kDmach[i - 1]; }

int I1MACH(int i) {
  if (i < 1 || i > 16) {
    MSGPUT("ERROR    1 IN I1MACH - I OUT OF BOUNDS");
    MSGSYS("I1MACH");
  }
  return kImach[i - 1];
}

void SETERR(std::string_view messg, int nmessg, int nerr, int iopt) {
  ErrorState& s = State();
  if (nmessg <= 0) {
    MSGPUT("ERROR    1 IN SETERR - MESSAGE LENGTH NOT POSITIVE.");
    MSGSYS("SETERR");
  }
  std::string_view msg = messg.substr(0, std::min<size_t>({messg.size(), static_cast<size_t>(nmessg), 72}));
  std::string_view routine = RoutineOf(msg);
  if (num::ErrorTrial* t = s.trial; t != nullptr && (iopt != 1 || t->warnings_ == num::ErrorTrial::Warnings::kKeep)) {
    if (iopt != 1 && t->report_.empty())
      t->report_ = FTrim(msg).empty() ? std::string("(no message)") : std::string(msg);
    return;
  }
  if (nerr == 0) {
    MSGPUT("ERROR    2 IN SETERR - CANNOT HAVE NERR=0");
    PutBlankLines(1);
    MSGPUT(" THE CURRENT ERROR MESSAGE FOLLOWS");
    PutBlankLines(3);
    Save(msg, nerr);
    s.number = 1;
    PutSavedMessage();
    MSGSYS("SETERR");
  }
  int previous = s.number;
  s.number = nerr;
  if (previous != 0) {
    MSGPUT("ERROR    3 IN SETERR - AN UNRECOVERED ERROR FOLLOWED BY ANOTHER ERROR.");
    PutBlankLines(1);
    MSGPUT(" THE PREVIOUS AND CURRENT ERROR MESSAGES FOLLOW.");
    PutBlankLines(3);
    PutSavedMessage();
    Save(msg, nerr);
    PutSavedMessage();
    MSGSYS(routine);
  }
  Save(msg, nerr);
  if (iopt == 1) {
    // Recoverable: a warning, and the caller goes on with its best value.
    // The error is taken as handled, so that a later report is not mistaken
    // for an error following an unrecovered one.
    PutSavedMessage();
    MSGUSE(2);
    s.number = 0;
    return;
  }
  if (iopt != 2) {
    MSGPUT("ERROR    4 IN SETERR - BAD VALUE FOR IOPT");
    PutBlankLines(1);
    MSGPUT(" THE CURRENT ERROR MESSAGE FOLLOWS");
    PutBlankLines(3);
  }
  PutSavedMessage();
  MSGSYS(routine);
}

void ERRCLR() { State().number = 0; }

int ERRSTA(int isw, int ivalue, bool set) {
  ErrorState& s = State();
  int* word = isw == 2 ? &s.recovery : &s.number;
  int old = *word;
  if (set) *word = ivalue;
  return old;
}

void ERRSAV(std::string_view messg, int nw, int nerr, bool save) {
  if (save) {
    Save(messg.substr(0, std::min<size_t>(messg.size(), static_cast<size_t>(std::max(nw, 0)))), nerr);
    return;
  }
  if (State().number == 0) return;
  PutSavedMessage();
  MSGUSE(2);
}

void ERRPRT() { ERRSAV({}, 0, 0, false); }

void ERRSTP() { MSGSYS("ERRSTP"); }

void VERSION_11(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"DUNFER", "", "5.4-05", "10-JUN-2004"});
}

namespace num {

ErrorTrial::ErrorTrial(Warnings warnings) : warnings_(warnings), outer_(State().trial) { State().trial = this; }

ErrorTrial::~ErrorTrial() { State().trial = outer_; }

void ResetErrorStateForTests() { State() = ErrorState(); }

std::function<bool()> SnapshotErrorStateForTests() {
  return [kept = State()] {
    State() = kept;
    return true;
  };
}
}  // namespace num
