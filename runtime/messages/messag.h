// Message module: builds messages of up to 24 lines of 80 characters with
// "$" fields and delivers them with a severity.
//
// Where a text breaks into lines is decided here alone, by one splitter: a
// line holds at most 78 - NSTARS characters (73 with the program's 5
// stars), so that, behind its star column and a blank, no delivered line is
// wider than 79 columns. MSGPUT, MSGATX and MSGPLN break a text after the
// last blank that fits, and a word longer than a line at fixed columns, its
// lines marked with "&" where they break.
//
// A message is built line by line in a program-wide buffer (MSGPUT, the
// MSGA... appenders), its "$" fields are filled left to right (MSGTXT,
// MSGINT, MSGREA, MSGDBL), and MSGUSE delivers it: every line gets a star
// column that shows the level, the lines go to the output queue and are
// flushed to the channel of the message class, and the flush copies them to
// the message log (MSGLOG).
//
// Fields: a run of n "$" is an integer field of width n; a run of m "$", one
// of ".", "E", "F", "G" and a run of d "$" (m + d >= 1) is a real field of
// width m + 1 + d with d decimals (F fixed point, E exponent form, G general
// form). The character after a field must not be ".", "E", "F" or "G".
//
// Misuse of the module is reported on the program's output unit (BRUNIT) and
// stops the program (wind-up, walkback, exit code 1) unless "NO ABORT" was
// passed to MSGERR just before.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- Set-up ----

// Initialises (or re-initialises) the module: log unit LUN (0 or less: no
// log), star column width NSTARS and highest level MSTARU (at most 10, NSTARS
// at least MSTARU; both corrected in place). Clears the buffer, the default
// level and the suppression of levels below MSTARU; thresholds IERR 4, IWAR 2.
void MESSAG(int& lun, int& nstars, int& mstaru);
// Default level, used for the severities -1 and 99.
void MSGDSU(int lstaru);
// Class thresholds: a level >= IERR is an error, >= IWAR a warning.
void MSGSEV(int ierr, int iwar);
// Suppression: "OFF" silences levels 0..LEVEL once more, "ON" undoes one
// "OFF", "RESET" clears the levels below the highest level. Any other
// option is a misuse report that stops the program.
void MSGLVL(std::string_view option, int level);

// ---- Building a message ----

// Adds TEXT as new lines of the pending message (one when it fits a line).
void MSGPUT(std::string_view text);
// TEXT as new lines of the pending message, as MSGPUT adds them, for the
// lines of a list whose length the caller does not bound: when the buffer has no room for them, the lines pending are
// first delivered with severity ISEV, and the message goes on in a new one (a text of more lines than a message holds,
// in as many as it needs).
void MSGPLN(std::string_view text, int isev);
// Appends a text to the last line after NBLANK blanks. What does not fit
// goes on in new lines.
void MSGATX(int nblank, std::string_view text);
// Appends an integer to the last line after NBLANK blanks.
void MSGAIN(int nblank, int ival);
// Appends a real or double after NBLANK blanks, converted by WFRTOC/WFDTOC
// with FORM ("Pretty" or a record format such as "(F8.3)") and NDIG.
void MSGARE(int nblank, float rval, std::string_view form, int ndig);
void MSGADP(int nblank, double dval, std::string_view form, int ndig);
// Fills the next "$" field with a text ("*" when it does not fit); without a
// field the text is appended.
void MSGTXT(std::string_view text);
// Fills the next "$" field with an integer ("*" when it does not fit).
void MSGINT(int ival);
// Fills the next "$" field with a real or double by the field's kind.
void MSGREA(float rval);
void MSGDBL(double dval);
// Adds a line with the text of a record-file I/O status (BRIOER).
void MSGOPR(int iostat);

// ---- Delivery and the buffer ----

// Delivers the pending message with severity ISEV and empties the buffer:
//   -100 level 0, system class 110; -1 and 99 the default level; 0..98 that
//   level (at most the highest); 100 and above ISEV - 100. 99 and above add
//   100 to the class (a message box as well).
void MSGUSE(int isev);
// Fatal programming error in ROUTINE: reports, winds up and stops (exit 1).
[[noreturn]] void MSGSYS(std::string_view routine);
// Takes line 1 out of the buffer; LEN its used length, -1 when empty.
void MSGGET(FText text, int& len);
// Clears the buffer without delivery.
void MSGCLR();
// Copies a delivered text to the message log, one record per line, when the
// log unit is connected to a file.
void MSGLOG(std::string_view text);

// ---- Message status ----

void MSGSTA(std::string_view where, std::string_view setby, int code, int kind);
void MSGGST(int& code, int& kind);
void MSGCST();
// Delivers with the severity of the status (MODE: from which status kind on
// a box is raised, 0 all .. 3 none; -1 discards the buffer), then clears it.
void MSGUST(int mode);
// A trace line, only while the status echo is on.
void MSGTRC(std::string_view where, std::string_view setby, std::string_view text);

// ---- Inside the module ----

// FLAG 0 marks the module initialised; any other FLAG stops the program when
// it was never initialised.
void MSGICK(int flag);
// Misuse report on the output unit; ROUTINE "NO ABORT" keeps the next report
// from stopping the program.
void MSGERR(std::string_view routine, std::string_view text, int value);
// Finds the next field from the scan position; KIND "I", "F", "E" or "G",
// blank when none was found (the other outputs are then left unchanged).
void FINDLC(int& line, int& column, int& width, int& decimals, FText kind);
// The integer-field writer behind MSGINT.
void MSGIFL(int ival);

// ---- Entries for NUL-terminated texts ----
// Texts returned new are malloc'd; the caller frees them (WfStrFree/free).

void MsgPutLine(const char* text);
void MsgAppText(int nblank, const char* text);
void MsgAppInt(int nblank, int value);
void MsgAppReal(int nblank, double value, const char* form, int ndig);
void MsgAppDbl(int nblank, double value, const char* form, int ndig);
void MsgSetText(const char* text);
void MsgSetInt(int value);
void MsgSetReal(double value);
void MsgSetDbl(double value);
// Line 1 without trailing blanks (a newline added when FLAG is not 0); null
// when the buffer is empty.
char* MsgGetLine(int flag);
void MsgDeliver(int mode);
void MsgSetStatus(const char* where, const char* setby, int code, int kind);
void MsgTrace(const char* where, const char* setby, const char* text);
int MsgStatusCode();
int MsgStatusKind();
int MsgStatusNotOk();
int MsgIsError();
int MsgStatusIsError();
int MsgStatusIsWarning();
char* MsgStatusWhere();
char* MsgStatusSetBy();
// Option "S" (SHOW): the status echo flag.
int MsgGetOption(char option);
void MsgSetOption(char option, int value);

namespace rt {

// The application's wind-up routine, run before the walkback when the
// program stops on a system error or a stopping misuse report; none when
// null.
void SetWindupRoutine(void (*windup)());

// The stop of every fatal path: runs the wind-up routine (once, even when it
// stops itself), the walkback, and exits with code 1.
[[noreturn]] void WindUpAndExit();

// The messages of a thread that may not write them, kept for the thread
// that owns the output. Made on the owning thread, it starts from that
// thread's message settings; while a CaptureScope of it lives on a thread,
// everything the module would write there (delivered messages, misuse
// reports, a stop) is kept instead, and Deliver writes it later, in order,
// on the owning thread.
class MessageCapture {
 public:
  MessageCapture();
  ~MessageCapture();
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  // Starts again from the calling thread's settings, nothing kept.
  void Reset();
  // Writes what was kept and forgets it; a kept stop stops the program.
  void Deliver();
  struct Kept;

 private:
  friend class CaptureScope;
  std::unique_ptr<Kept> kept_;
};

class CaptureScope {
 public:
  explicit CaptureScope(MessageCapture& capture);
  ~CaptureScope();
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  MessageCapture::Kept* previous_;
};

// Thrown where the program would stop on a thread whose messages are kept
// (the stop is kept with them).
struct CapturedStop {};

namespace messag {
// The module as loaded: not initialised, no wind-up routine, abort armed.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace messag

}  // namespace rt
