#include "ui/line/linemode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"
#include "ui/line/progmode.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"

namespace ui::line {
namespace {

// The end-of-input marker that a parent process sends to end the program.
constexpr const char* kEndOfInput = "<<<KALIX-LINEMODE-END-OF-INPUT>>>!!";
static_assert(std::char_traits<char>::length(kEndOfInput) == 35);
const char* const kStars = " ***************************************************\n";
// The longest command line, continuation lines joined, its line end (a
// newline, or a carriage return and a newline) not counted.
constexpr size_t kMaxLineLength = 1048576;

struct CmdFile {
  std::FILE* file = nullptr;
  std::string name;
  int line = 1;
  int active = 1;
};

struct LineState {
  std::vector<MenuItem*> stack;
  std::vector<size_t> inserts;  // stack indexes of the levels pushed by "#"
  MenuItem* base = nullptr;
  std::deque<FiToken> queue;
  bool lineStart = false;  // the token being interpreted is the first of its line
  FiToken lineFirst;       // that token as it came
  int consecutive = 0;
  std::vector<CmdFile> files;
  int budget = 0;
  int reading = 0;
  std::string continuation;
  int startStage = 0;
  int exitRequested = 0;
  int errors = 0;        // tokens refused
  int fileFailure = 0;   // a token was refused while a command file was read
  int interactive = -1;  // -1 not yet asked
  int exiting = 0;
  int startFailed = 0;  // the start dialog's accept callback refused: 1, 2 with the arguments' answers
  int suppress = 0;     // the command under way is not written
  int errorRaised = 0;
  int errorExitArmed = 0;
  int pagerSetUp = 0;
  int restart = 0;             // the file being read was named again (2: with a new budget)
  std::vector<size_t> lineOf;  // the depths of the files whose lines are being carried out, outermost first
  std::string unopened;        // why the file of the last "@" outside command files could not be opened
  std::string consoleIn;       // read from the console and not yet taken
  bool consoleSkip = false;    // the rest of an over-long console line is dropped
  void (*exitHandler)(int) = nullptr;
  std::vector<std::string>* console = nullptr;
};

LineState& L() {
  static LineState s;
  return s;
}

bool Interactive() {
  LineState& s = L();
  if (s.interactive < 0) s.interactive = isatty(0) ? 1 : 0;
  return s.interactive == 1 && !s.console;
}

bool IsDialogType(MenuItem* m) { return m && (m->type == kItDialogBox || m->type == kItAttDialogBox); }

bool Numeric(const std::string& w, bool& whole, int& ival, double& dval) {
  size_t i = 0;
  if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
  bool digits = i < w.size();
  for (size_t k = i; k < w.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(w[k]))) digits = false;
  whole = false;
  if (digits && WfTextToInt(w.c_str(), ival)) {
    whole = true;
    dval = ival;
    return true;
  }
  if (w.find_first_of("0123456789") != std::string::npos && WfTextToDbl(w.c_str(), dval)) return true;
  return false;
}

bool IsNameWord(const std::string& w) {
  if (w.empty() || !std::isalnum(static_cast<unsigned char>(w[0]))) return false;
  for (char c : w)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Classifies a word that is not a special character token. Returns false
// when the word starts a "#" or "@" token whose rest is scanned again.
FiToken Classify(const std::string& w) {
  FiToken t;
  t.typed = w;
  t.text = w;
  std::string up = w;
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  size_t n = w.size();
  bool whole = false;
  int iv = 0;
  double dv = 0;
  if (w == "..")
    t.kind = kTkAbort;
  else if (w == "<<<")
    t.kind = kTkBack;
  else if (up == "LOOP")
    t.kind = kTkLoop, t.typed = t.text = "LOOP";
  else if (up == "END")
    t.kind = kTkLoopEnd, t.typed = t.text = "END";
  else if (n >= 2 && w.compare(n - 2, 2, "??") == 0)
    t.kind = kTkDetail, t.text = w.substr(0, n - 2);
  else if (w == "-?")
    t.kind = kTkShowCmd;
  else if (w == "@?")
    t.kind = kTkShowFiles;
  else if (w == "@..")
    t.kind = kTkCloseFile;
  else if (w.front() == '?' || w.back() == '?')
    t.kind = kTkHelp, t.text = w.substr(0, n - 1);
  else if (Numeric(w, whole, iv, dv)) {
    t.kind = whole ? kTkInt : kTkReal;
    t.ival = iv;
    t.dval = dv;
  } else if (IsNameWord(w))
    t.kind = kTkName;
  else
    t.kind = kTkWord;
  return t;
}

void RunProgramming(const std::string& inner, bool& stop) {
  std::string seg = inner;
  bool cr = seg.find('\r') != std::string::npos;
  for (char& c : seg)
    if (c == '\r') c = '\n';
  if (!cr) seg += '\n';
  if (!FiProgRun(seg)) stop = true;
}

// ---- Command stack ----

void Push(MenuItem* m) { L().stack.push_back(m); }

void PopOne() {
  LineState& s = L();
  if (s.stack.empty()) return;
  MenuItem* m = s.stack.back();
  s.stack.pop_back();
  if (HasLoopMark(m) && (s.stack.empty() || s.stack.back() != m)) m->loop.clear();
}

// Forgets the "#" levels that are no longer on the stack.
void TrimInserts() {
  LineState& s = L();
  while (!s.inserts.empty() && s.inserts.back() >= s.stack.size()) s.inserts.pop_back();
}

// Pops until the base is popped or the new top carries a loop mark; an
// inserted command ends at the level where it was inserted.
void PopToLoop() {
  LineState& s = L();
  while (!s.stack.empty()) {
    if (!s.inserts.empty() && s.stack.size() == s.inserts.back() + 1) {
      PopOne();
      s.inserts.pop_back();
      return;
    }
    PopOne();
    if (s.stack.empty() || HasLoopMark(s.stack.back())) break;
  }
  if (s.stack.empty()) Push(s.base);
  TrimInserts();
}

MenuItem* Current() {
  LineState& s = L();
  if (s.stack.empty()) Push(s.base);
  return s.stack.back();
}

int XsNewTry() {
  int n = 0;
  if (FiAiNumValues("XS New Try") < 1 || FiAiGetInt("XS New Try", n) != 0) return 0;
  return n;
}

void LogJnlWords(MenuItem* m) {
  for (int i = 0; i < m->jnlNewline; ++i) FiJnlLog(kJnlNewline, nullptr, m);
  if (!m->jnlWords.empty()) {
    FiJnlLog(kJnlReplaceMark, nullptr, m);
    for (const std::string& w : m->jnlWords) FiJnlLog(kTkQuoted, w.c_str(), m);
  }
}

void LogJnlNewlines(MenuItem* m) {
  for (int i = 0; i < m->jnlNewline; ++i) FiJnlLog(kJnlNewline, nullptr, m);
}

// Closes the loop at the item: the words of an unfinished pass are
// dropped, END is logged, pending comment lines are written (LOOP and END
// themselves never are, and an unfinished command is never written as a
// line), and the log drops back to the enclosing loop.
void CloseLoopJournal(MenuItem* m) {
  ui::journal::DropToLoop();
  FiJnlLog(kTkLoopEnd, "END", m);
  FiJnlWrite(1, 0);
  ui::journal::DropLoop();
}

void CompleteCommand(MenuItem* last) {
  PopToLoop();
  bool suppress = L().suppress != 0;
  L().suppress = 0;
  if (TakeTextReplaced() || suppress || (last && last->noLog))
    FiJnlDiscard(0);
  else
    FiJnlWrite(0, 1);
}

// Where the reading of the file of DEPTH (1 the first open) stopped, at the
// line it is carrying out: said alone when that is its last line, else with
// the lines not read, and with AFTER.
std::string StoppedAt(size_t depth, const std::string& after) {
  const CmdFile& f = L().files[depth - 1];
  std::string said = "Reading of " + f.name + " stopped at line " + std::to_string(f.line - 1);
  const int c = std::getc(f.file);
  if (c == EOF) return said + "\n";
  std::ungetc(c, f.file);
  return said + ": the lines after it were not read" + after + "\n";
}

void InputFileError() {
  const LineState& s = L();
  // Each file of the nest whose line holds the error, the innermost first.
  for (auto d = s.lineOf.rbegin(); s.reading && d != s.lineOf.rend(); ++d)
    if (*d <= s.files.size()) Say(101, StoppedAt(*d, ""));
  Say(102,
      "Input file error. Please correct command.\nForgot Exit at end of input file or\nFORCED-EXIT on command line?");
  Say(102, std::string("\n\n") + kStars + " *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n" + kStars);
  FiTtyForcedExit(1);
}

// A command line refused as a whole, as a refused token is: a joined line
// over the bound, a line that holds a NUL byte.
std::string RefusedLine(const std::string& why) {
  LineState& s = L();
  Say(102, why);
  ++s.errors;
  if (s.reading) s.fileFailure = 1;
  if (!ui::GraphicsMode() && !(Interactive() && !s.reading)) InputFileError();
  s.queue.clear();
  return FiTtyPrompt();
}

std::string LineTooLong() {
  return RefusedLine("Input line too long (more than " + std::to_string(kMaxLineLength) + " characters)\n");
}

// The item that an unwinding by N (1 or more) asks again.
MenuItem* AskedAgain(int n) {
  const std::vector<MenuItem*>& stack = L().stack;
  return static_cast<size_t>(n) <= stack.size() ? stack[stack.size() - static_cast<size_t>(n)] : L().base;
}

// A list without a choice, which no answer can satisfy.
bool NothingToOffer(const MenuItem* m) {
  if (m && m->type == kItPFListBox) return m->values.empty();
  return m && (m->type == kItMListBox || m->type == kItListBox) && (!m->choice || m->choice->choices.empty());
}

// The command stands at a list that has nothing to offer: it is refused
// there (SAID: the list said so itself), as not done, back to the level it
// started from, so that the next line is the next command and not taken as
// the list's answer.
void NothingToSelect(FiToken* token, bool said = false) {
  if (!said) Say(101, "There is nothing to select.\n");
  rt::CountFailure();
  FiTtyUnwind(0);
  if (token) token->error = true;
  ++L().errors;
}

// Activation that failed: unwinds by the application's "XS New Try". The
// command did not do its work, which the exit status tells. A list whose
// fill failed, or one asked again that has nothing to offer, refuses the
// command instead, so that the next line is not taken as its answer.
void ActivationFailed(FiToken& token, MenuItem* chosen, bool pushFirst) {
  rt::CountFailure();
  int n = XsNewTry();
  if (FiCbkFillFailed() || (n >= 1 && NothingToOffer(AskedAgain(n)))) {
    Say(101, "There is nothing to select.\n");
    n = 0;
  }
  if (pushFirst && n == 0 && HasLoopMark(Current())) Push(chosen);
  FiTtyUnwind(n);
  token.error = true;
  ++L().errors;
}

MenuItem* FirstLineChild(MenuItem* m) {
  for (MenuItem* c = m ? m->child : nullptr; c; c = c->next)
    if (FiTtyTakesPart(c)) return c;
  return nullptr;
}

int ActionLength(MenuItem* m) {
  char* a = FiCbkActionTxt(m, kCbkAcc);
  int n = WfStrLen(a);
  std::free(a);
  return n;
}

// False when M lies under a radio or option button that its box has not
// chosen: the buttons of a choice not taken do not end the command.
bool OnChosenPath(MenuItem* m, MenuItem* dialog) {
  for (MenuItem* p = m->parent; p && p != dialog; p = p->parent) {
    MenuItem* box = p->parent;
    if ((p->type == kItRadioButton || p->type == kItOptionButton) && box && box->chosen && box->chosen != p)
      return false;
  }
  return true;
}

MenuItem* NextToAsk(MenuItem* item) {
  if (item->select && (item->type == kItAttDialogBox || item->type == kItDialogBox || item->type == kItOptionButton ||
                       item->type == kItRadioButton))
    return item;
  MenuItem* dialog = FiEnclosingDialog(item);
  if (!dialog) return FirstLineChild(item);
  if (item->type != kItSelection)
    if (MenuItem* f = FirstLineChild(item)) return f;
  for (MenuItem* m = item; m && m != dialog; m = m->parent) {
    MenuItem* p = m->parent;
    bool skip = p && (p->type == kItOptionMenu || p->type == kItRadioBox || p->select);
    if (!skip)
      for (MenuItem* s = m->next; s; s = s->next)
        if (FiTtyTakesPart(s)) return s;
    if (p && p->type == kItSelection && p != item) return p;
  }
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
    if (m->type != kItPushButton || m->lineOnly) continue;
    MenuItem* c = m->child;
    if (c && IsDialogType(c) && FiIsActive(c)) return m;
  }
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m))
    if (m->type == kItPushButton && m->returnFlag && !FiEnclosingSelection(m) && m != item && OnChosenPath(m, dialog))
      return m;
  MenuItem* best = nullptr;
  int bestLen = 0;
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
    if (m->type != kItPushButton || m->cbkAcc.empty() || m->lineOnly || m->graphicsOnly) continue;
    if (FiEnclosingSelection(m) || !OnChosenPath(m, dialog)) continue;
    int len = ActionLength(m);
    if (!best || len < bestLen) best = m, bestLen = len;
  }
  return best != item ? best : nullptr;
}

// An operation that ran inside a Selection's parentheses is written to the
// journal at once (the log is kept for the rest of the parentheses), so that
// a command that ends before ")" keeps the operations carried out.
void JournalRanOperation(MenuItem* sel) {
  if (SelectionRanInParen(sel)) FiJnlWrite(0, 0);
}

// Abandons the command under way, with the commands inserted in it: the
// loops it stands in are closed in the journal, its items forget their
// input, what it logged is dropped (a list whose operations the journal
// holds is closed there) and the stack is back at its base.
void AbandonCommand() {
  LineState& s = L();
  for (size_t i = s.stack.size(); i-- > 1;) {
    MenuItem* m = s.stack[i];
    ForgetInput(m);
    if (!HasLoopMark(m)) continue;
    CloseLoopJournal(m);
    m->loop.clear();
  }
  while (FiJnlAnyPending()) FiJnlDiscard(-2);
  s.stack.clear();
  s.inserts.clear();
  Push(s.base);
  s.consecutive = 0;
  s.queue.clear();
}

// A dialog entered again, by a command inserted with "#" in the command
// that stands in it: the whole command is aborted, not done, and the rest
// of the line dropped; the next line is the next command.
void RecursiveEntrance(FiToken& token) {
  Say(102, "Recursive command entrance is not allowed. Command aborted.\n");
  rt::CountFailure();
  AbandonCommand();
  token.error = true;
  ++L().errors;
}

// The descent after a chosen item (steps of a command that goes on).
void Descend(FiToken& token, MenuItem* cur, MenuItem* chosen) {
  if (chosen != cur && !(FiEnclosingDialog(cur) && !(chosen->type == kItPushButton && chosen->lineOnly))) Push(chosen);
  MenuItem* found = NextToAsk(chosen);
  if (!found) {
    CompleteCommand(chosen);
    return;
  }
  if (found->type == kItPushButton) {
    LogJnlWords(found);
    if (FiCbkActivate(1, found) != 0) {
      ActivationFailed(token, found, true);
      return;
    }
    MenuItem* f2 = FirstLineChild(found);
    if (!f2) {
      Push(found);
      CompleteCommand(found);
      return;
    }
    found = f2;
  }
  if (found->type == kItSelection && FiIsAncestor(found, chosen)) {
    // The objects of an operation are complete: the action runs.
    if (SelectionPending(found) && SelectionRun(found) != 0) {
      ActivationFailed(token, found, true);
      return;
    }
    while (L().stack.size() > 1 && L().stack.back() != found) PopOne();
    if (L().stack.back() != found) Push(found);
    if (SelectionInParen(found)) {
      JournalRanOperation(found);
      return;
    }
    Descend(token, found, found);
    return;
  }
  if (IsDialogType(found)) {
    if (InCommand(found)) {
      RecursiveEntrance(token);
      return;
    }
    if (FiCbkActivate(1, found) != 0) {
      ActivationFailed(token, found, false);
      return;
    }
    if (!found->select) {
      LogJnlWords(found);
      Push(found);
      MenuItem* f2 = NextToAsk(found);
      if (!f2) {
        CompleteCommand(found);
        return;
      }
      found = f2;
      if (found->type == kItPushButton) {
        LogJnlWords(found);
        if (FiCbkActivate(1, found) != 0) {
          ActivationFailed(token, found, true);
          return;
        }
        MenuItem* f3 = FirstLineChild(found);
        if (!f3) {
          Push(found);
          CompleteCommand(found);
          return;
        }
        found = f3;
      }
    }
  }
  LogJnlNewlines(found);
  Push(found);
}

void Refused(FiToken& token, MenuItem* chosen) {
  LineState& s = L();
  if (IsDialogType(chosen) && InCommand(chosen)) {
    RecursiveEntrance(token);
    return;
  }
  if (MenuItem* cur = Current(); NothingToOffer(cur)) {
    // No answer could satisfy the list: the command is refused. A line that
    // begins with the answer refused (the command's line ended at the list)
    // is the next command.
    std::deque<FiToken> line;
    if (s.lineStart) {
      line = s.queue;
      line.push_front(s.lineFirst);
    }
    NothingToSelect(&token, cur->type != kItMListBox);
    s.queue = std::move(line);
    return;
  }
  token.error = true;
  ++s.errors;
  if (s.reading) s.fileFailure = 1;
  ++s.consecutive;
  if (!ui::GraphicsMode()) {
    // Typing at a terminal: the prompt comes back; command files and other
    // input end the program at the first error.
    if (!(Interactive() && !s.reading)) InputFileError();
  } else {
    if (s.consecutive > 1000) {
      Say(102, "More than 1000 consecutive errors. Aborts execution.");
      Say(102, std::string("\n\n") + kStars + " *     TO MANY ERRORS  --  FORCED EXIT OF PROGRAM  *\n" + kStars);
      FiTtyForcedExit(1);
    }
    if (s.consecutive >= 2) {
      std::string t = "You may use ? or ?? or HELP to get more help";
      if (s.consecutive >= 3) t += ", or .. to abort the command";
      Say(100, t + ".\n");
    }
  }
  s.queue.clear();
}

void InterpretItem(FiToken& token) {
  LineState& s = L();
  MenuItem* cur = Current();
  MenuItem* chosen = nullptr;
  const size_t logged = ui::journal::Mark();
  int r = FiTtyMenuItemInput(cur, token, chosen);
  if (r == kInRefused) {
    // What the refused token logged (an action made current for it) goes:
    // the answer asked for again starts where the token did.
    ui::journal::TakeBackTo(logged);
    Refused(token, chosen);
    return;
  }
  s.consecutive = 0;
  if (r == kInLoopEnd) {
    cur->loop.clear();
    CloseLoopJournal(cur);
    PopToLoop();
    std::string d;
    if (token.kind == kTkDefaults && FiTtyDefault(Current(), d) && d == "End") s.queue.push_front(token);
    return;
  }
  // The objects of a Selection's operation belong to its objects item, its
  // action words to the Selection.
  MenuItem* owner = cur->type == kItSelection && chosen ? chosen : cur;
  if (!token.typed.empty() && token.hasTyped) FiJnlLog(token.kind, token.typed.c_str(), owner);
  if (r == kInMore) {
    if (cur->type == kItSelection) JournalRanOperation(cur);  // an action without objects
    return;
  }
  // A field behind a Transparent button may complete with the token.
  MenuItem* act = r == kInChild || (r == kInComplete && chosen && cur->type != kItSelection) ? chosen : cur;
  if (!act) return;
  if (act->type == kItSelection) {
    if (SelectionPending(act) && SelectionRun(act) != 0) {
      ActivationFailed(token, act, true);
      return;
    }
    if (SelectionInParen(act)) {
      JournalRanOperation(act);
      return;
    }
  } else {
    if (FiCbkActivate(1, act) != 0) {
      ActivationFailed(token, act, true);
      return;
    }
  }
  bool descend = false;
  int t = act->type;
  if (t == kItMenuButton || t == kItPushButton ||
      ((t == kItDialogBox || t == kItOptionButton || t == kItRadioButton) && !act->select) ||
      (t == kItLabel && act->lineOnly && !act->select)) {
    if (r != kInComplete) LogJnlWords(act);
    descend = true;
  } else if (r == kInComplete) {
    descend = true;
  }
  if (!descend) {
    LogJnlNewlines(act);
    Push(act);
    return;
  }
  Descend(token, cur, act);
}

void ShowFiles() {
  LineState& s = L();
  if (s.files.empty()) {
    Say(101, "No input file is open.\n");
    return;
  }
  std::string t =
      "Reading command input from " + s.files.back().name + " at line " + std::to_string(s.files.back().line) + "\n";
  for (size_t i = s.files.size() - 1; i-- > 0;)
    t += "Opened from " + s.files[i].name + " at line " + std::to_string(s.files[i].line - 1) + "\n";
  Say(101, t);
}

// Results of the command-file reader: the file named was refused, read to
// its end (or its budget), or is the one being read, which goes on.
enum FileReadResult : int { kFileRefused = 3, kFileDone = 5, kFileReadAgain = 6 };
int CommandFileReader();

void Interpret(FiToken& token) {
  LineState& s = L();
  MenuItem* cur = Current();
  switch (token.kind) {
    case kTkEnd:
    case kTkSystem: return;
    case kTkDefaults: {
      std::string d;
      for (int guard = 0; guard < 10000; ++guard) {
        if (!FiTtyDefault(Current(), d)) return;
        FiToken t = token;
        size_t depth = s.stack.size();
        MenuItem* before = Current();
        InterpretItem(t);
        if (t.error) {
          token.error = true;
          return;
        }
        if (s.stack.size() == 1 && depth > 1) return;  // the command is complete
        if (Current() == before && s.stack.size() == depth && before->type != kItTextEdit) return;
      }
      return;
    }
    case kTkAbort: {
      MenuItem* chosen = nullptr;
      FiTtyMenuItemInput(cur, token, chosen);
      AbandonCommand();
      return;
    }
    case kTkBack: {
      MenuItem* chosen = nullptr;
      FiTtyMenuItemInput(cur, token, chosen);
      if (token.kind == kTkBack) FiTtyUnwind(0);
      return;
    }
    case kTkHelp: FiTtyShortHelp(cur, token.text.empty() ? nullptr : token.text.c_str()); return;
    case kTkDetail: FiTtyDetailHelp(cur, token.text.empty() ? nullptr : token.text.c_str()); return;
    case kTkShowCmd: FiJnlShowPending(); return;
    case kTkInsert:
      s.consecutive = 0;
      s.inserts.push_back(s.stack.size());
      Push(s.base);
      FiJnlLog(kTkInsert, "#", nullptr);
      return;
    case kTkComment:
    case kTkProg:
      if (token.typed.compare(0, 2, "%%") == 0) return;
      FiJnlLog(token.kind, token.typed.c_str(), nullptr);
      if (s.stack.size() <= 1) FiJnlWrite(0, 1);
      return;
    case kTkShowFiles: ShowFiles(); return;
    case kTkFile: {
      int r = CommandFileReader();
      if (r == kFileReadAgain) return;  // the reading under way goes on
      s.reading = 0;
      FiAdmitObsolete(0);
      if (r == kFileRefused) {
        token.error = true;
        ++s.errors;
        rt::CountFailure();
      }
      return;
    }
    case kTkLoop:
      if (s.stack.size() <= 1) {
        Say(101, "It is not possible to start a LOOP at the top command level\n");
      } else if (HasLoopMark(cur)) {
        Say(101, "Repeated use of LOOP ignored\n");
      } else if (cur->type == kItSelection || FiEnclosingSelection(cur)) {
        Say(101, "LOOP cannot be used inside a selection.\n");
      } else {
        cur->loop = "End";
        FiJnlLog(kTkLoop, "LOOP", cur);
        return;
      }
      token.error = true;
      return;
    case kTkLoopEnd:
      if (HasLoopMark(cur)) {
        cur->loop.clear();
        CloseLoopJournal(cur);
        PopToLoop();
        return;
      }
      Say(101, "No loop is in effect" + (FirstLabel(cur).empty() ? std::string() : " at: " + FirstLabel(cur)) + "\n");
      token.error = true;
      if (!ui::GraphicsMode() && !(Interactive() && !s.reading)) InputFileError();
      return;
    case kTkCloseFile:
      if (s.files.empty()) {
        Say(101, "Cannot close a command input file. No file is open.\n");
        return;
      }
      Say(101, "Closing input file: " + s.files.back().name + "\n");
      std::fclose(s.files.back().file);
      s.files.pop_back();
      return;
    default: InterpretItem(token); return;
  }
}

// ---- Command input files ----

std::string DefaultExtension(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  char* ext = FiJnlDbsExtension();
  std::string r = name + ext;
  std::free(ext);
  return r;
}

// The command file NAME opened for reading; null for a folder, and for
// anything else that cannot be read as a file.
std::FILE* OpenCommandFile(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  struct stat st {};
  if (f && (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// The next line of a command file with its line end, whole however long it
// is: false at its end or when it cannot be read. Of a line longer than
// kMaxLineLength, kMaxLineLength + 2 characters are kept (refused as too
// long, a carriage return at their end not counted) and the rest up to its
// newline is dropped.
bool ReadFileLine(std::FILE* f, std::string& line) {
  line.clear();
  bool any = false;
  int c = 0;
  while ((c = std::getc(f)) != EOF) {
    any = true;
    if (line.size() < kMaxLineLength + 2) line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return any;
}

// A refused line ends the reading of the file NAME, the DEPTH-th open one:
// what was not read is said, while the file stays open for "@" to read on.
void TellStopped(size_t depth, const std::string& name) {
  const LineState& s = L();
  if (s.files.size() < depth || s.files[depth - 1].name != name) return;
  const int line = s.files[depth - 1].line - 1;
  if (line < 1) return;
  Say(101, StoppedAt(depth, "; @ reads on from line " + std::to_string(line + 1)));
}

// Marks the file of DEPTH as carrying out its line while it lives.
class CarryingOut {
 public:
  explicit CarryingOut(size_t depth) { L().lineOf.push_back(depth); }
  ~CarryingOut() { L().lineOf.pop_back(); }
  CarryingOut(const CarryingOut&) = delete;
  CarryingOut& operator=(const CarryingOut&) = delete;
};

int CommandFileReader() {
  LineState& s = L();
  if (!s.reading) s.unopened.clear();
  FiToken t;
  bool hasName = false;
  bool rewound = false, budgetGiven = false;
  if (!s.queue.empty()) {
    const FiToken& n = s.queue.front();
    if (n.kind == kTkQuoted || n.kind == kTkName || n.kind == kTkWord) {
      t = n;
      s.queue.pop_front();
      hasName = true;
    }
  }
  if (hasName) {
    std::string name = DefaultExtension(t.text);
    int idx = -1;
    for (size_t i = 0; i < s.files.size(); ++i)
      if (s.files[i].name == name) idx = static_cast<int>(i);
    if (idx >= 0 && idx == static_cast<int>(s.files.size()) - 1) {
      Say(100, "Reading from start of file: " + name + "\n");
      std::rewind(s.files.back().file);
      s.files.back().line = 1;
      s.files.back().active = 1;
      rewound = true;
    } else if (idx >= 0) {
      Say(101,
          name + "  is already in use as an input file\nIt is not possible to read recursively from the same file.\n");
      return kFileRefused;
    } else {
      std::FILE* f = OpenCommandFile(name);
      if (!f) {
        const std::string why = "Cannot open file: " + name + "\n";
        if (!s.reading) s.unopened = why;
        Say(101, why);
        return kFileRefused;
      }
      Say(100, "Reading from file: " + name + "\n");
      s.files.push_back(CmdFile{f, name, 1, 1});
    }
  }
  if (!s.queue.empty()) {
    const FiToken& n = s.queue.front();
    if (n.kind == kTkInt) {
      if (n.ival < 1) {
        s.queue.pop_front();
        Say(101, "Please specify a positive number of lines to read.\n");
        return kFileRefused;
      }
      s.budget = n.ival;
      budgetGiven = true;
      s.queue.pop_front();
    } else if (n.kind != kTkEnd) {
      std::string typed = n.typed;
      s.queue.pop_front();
      Say(101, "Cannot understand input: @ " + typed + "Please use HELP COMMAND-INPUT-FILE to get more information.\n");
      return kFileRefused;
    }
  }
  // A file that names itself while it is being read is read again by the
  // reading under way, not by a nested one: each pass would otherwise nest
  // one level deeper.
  if (rewound && s.reading) {
    s.restart = budgetGiven ? 2 : 1;
    return kFileReadAgain;
  }
  if (!hasName && s.reading) return kFileDone;
  if (s.files.empty()) {
    Say(101, "No input file is open.\n");
    return kFileDone;
  }
  bool refused = false;
  s.reading = 1;
  FiAdmitObsolete(1);
  for (auto& f : s.files) f.active = 1;
  int read = 0;
  while (!refused && s.reading && !FiInterruptQuery() && !s.files.empty() && (s.budget == 0 || read < s.budget)) {
    CmdFile& cf = s.files.back();
    std::string line;
    if (!ReadFileLine(cf.file, line)) {
      // A file whose reading fails is one that cannot be opened, not one
      // that has ended.
      const bool failed = std::ferror(cf.file) != 0;
      Say(failed ? 101 : 100, (failed ? "Cannot open file: " : "Closing input file: ") + cf.name + "\n");
      std::fclose(cf.file);
      s.files.pop_back();
      if (failed) {
        refused = true;
        break;
      }
      if (s.files.empty() || !s.files.back().active) break;
      continue;
    }
    ++cf.line;
    ++read;
    // The echo shows a NUL byte, which refuses the line.
    size_t nul = line.find('\0');
    if (nul == std::string::npos) {
      FiOutAdd(line.c_str());
    } else {
      std::string echo = line;
      for (; nul != std::string::npos; nul = echo.find('\0', nul + 5)) echo.replace(nul, 1, "<NUL>");
      FiOutAdd(echo.c_str());
    }
    if (line.empty() || line.back() != '\n') FiOutAdd("\n");
    FiOutFlush(200, nullptr);
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      if (line.empty() || line.back() != '\r') line += '\r';
      line += '\n';
    }
    const size_t depth = s.files.size();
    const std::string name = cf.name;
    int before = s.errors;
    {
      const CarryingOut carrying(depth);
      FiTtyCommand(line);
    }
    if (s.errors != before) {
      refused = true;
      TellStopped(depth, name);
    }
    if (s.restart == 2) read = 0;  // a new budget counts from the start
    s.restart = 0;
  }
  FiInterruptClear();
  for (auto& f : s.files) f.active = 0;
  s.budget = 0;
  if (refused) s.fileFailure = 1;
  return refused ? kFileRefused : kFileDone;
}

// The console's next line with its line end, whole however long it is;
// empty at the end of the input. Of a line longer than kMaxLineLength,
// kMaxLineLength + 1 characters come, or + 2 when the last of those is a
// carriage return (refused as too long), and the rest up to its newline is
// dropped. The descriptor is read directly, so that the wait for it also
// watches for a termination signal.
std::string ReadConsoleLine() {
  LineState& s = L();
  std::string& in = s.consoleIn;
  size_t from = 0;  // no newline before this
  while (true) {
    const size_t nl = in.find('\n', from);
    if (s.consoleSkip) {
      s.consoleSkip = nl == std::string::npos;
      in.erase(0, s.consoleSkip ? in.size() : nl + 1);
      from = 0;
      if (!s.consoleSkip) continue;
    } else if (nl != std::string::npos &&
               (nl <= kMaxLineLength || (nl == kMaxLineLength + 1 && in[kMaxLineLength] == '\r'))) {
      std::string line = in.substr(0, nl + 1);
      in.erase(0, nl + 1);
      return line;
    } else if (in.size() > kMaxLineLength + 1) {
      const size_t n = kMaxLineLength + (in[kMaxLineLength] == '\r' ? 2 : 1);
      std::string line = in.substr(0, n);
      in.erase(0, n);
      s.consoleSkip = true;
      return line;
    } else {
      from = in.size();
    }
    // A termination signal that a callback's wait cannot take ends the input.
    if (!FiTerminateAwaitInput(0)) {
      FiTerminatePoll();
      return std::exchange(in, std::string());
    }
    char buf[4096];
    const ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::exchange(in, std::string());
    in.append(buf, static_cast<size_t>(n));
  }
}

// One line from the console: false when there
// is none at all; END set at the end of the input (an empty substitute line
// ends it).
bool ReadConsole(const std::string& prompt, std::string& line, bool& end) {
  LineState& s = L();
  end = false;
  if (s.console) {
    if (s.console->empty()) return false;
    line = s.console->front();
    s.console->erase(s.console->begin());
    end = line.empty();
  } else {
    std::fputs(prompt.c_str(), stdout);
    rt::FlushStandardOutput();
    // Everything written before the wait; a termination signal that came
    // before it, or while it lasts, ends the program.
    FiTerminatePoll();
    rt::FlushAllUnits();
    std::fflush(nullptr);
    line = ReadConsoleLine();
    FiTerminatePoll();
    end = line.empty();
  }
  return true;
}

void EndOfInputLines() {
  Say(102, std::string("\n\n") + kStars + " *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n" + kStars);
}

}  // namespace

void Say(int channel, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, nullptr);
}

std::string FirstLabel(MenuItem* item) { return item && !item->labels.empty() ? item->labels[0] : ""; }

bool HasLoopMark(MenuItem* item) { return item && !item->loop.empty(); }

int Reading() { return L().reading; }

bool InCommand(const MenuItem* item) {
  for (const MenuItem* m : L().stack)
    if (m == item) return true;
  return false;
}

int CommandComplete(MenuItem* item) {
  if (!item || !FiEnclosingDialog(item) || FiEnclosingSelection(item) || item->type == kItSelection) return 1;
  if (item->type == kItPushButton) {
    MenuItem* opens = IsDialogType(item->child) ? item->child : item->jump;
    return opens && IsDialogType(opens) && FiIsActive(opens) ? 0 : 1;
  }
  return NextToAsk(item) ? 0 : 1;
}
bool TakeTextReplaced() { return ui::journal::TakeTextReplaced() != 0; }
void SuppressCommand() { L().suppress = 1; }

void ResetItemInputForTests();

void ResetForTests() {
  ResetItemInputForTests();
  ResetListEditForTests();
  ResetMatrixEditForTests();
  ResetSelectionsForTests();
  for (auto& f : L().files)
    if (f.file) std::fclose(f.file);
  auto handler = L().exitHandler;
  L() = LineState();
  L().exitHandler = handler;
  rt::ResetFailuresForTests();
}
void SetExitForTests(void (*handler)(int code)) { L().exitHandler = handler; }
void SetInteractiveForTests(int on) { L().interactive = on; }
void SetConsoleForTests(std::vector<std::string>* lines) { L().console = lines; }
int ErrorCount() { return L().errors; }

}  // namespace ui::line

using ui::line::L;
using ui::line::Say;

MenuItem* FiTtyNextToAsk(MenuItem* item) { return item ? ui::line::NextToAsk(item) : nullptr; }

void FiTtyJournalList(MenuItem* item) {
  if (item && item->type == kItMatrix) ui::line::MatrixJournal(item);
  if (item && item->type == kItMListBox) ui::line::MListJournal(item);
}

// ---- Tokens ----

void FiTtyQueueToken(const FiToken& token) { L().queue.push_back(token); }

bool FiTtyNextToken(FiToken& token) {
  if (L().queue.empty()) return false;
  token = L().queue.front();
  L().queue.pop_front();
  return true;
}

void FiTtyEmptyQueue() { L().queue.clear(); }

void FiTtyTokenize(const std::string& line) {
  size_t i = 0, n = line.size();
  bool any = false;
  auto isWhite = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (true) {
    while (i < n && isWhite(line[i])) ++i;
    if (i >= n) break;
    char c = line[i];
    FiToken t;
    if (c == '!') {
      std::string rest = line.substr(i + 1);
      while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
      if (!WfIsBlank(rest.c_str()) && !rest.empty()) JvRunCommand(rest.c_str(), 0);
      any = true;
      break;
    }
    if (c == '$') {
      size_t e = line.find('$', i + 1);
      std::string inner = line.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
      std::string typed = line.substr(i, e == std::string::npos ? std::string::npos : e - i + 1);
      while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r')) typed.pop_back();
      while (!inner.empty() && (inner.back() == '\n')) inner.pop_back();
      t.kind = kTkProg;
      t.typed = "% " + typed;
      t.text = inner;
      FiTtyQueueToken(t);
      any = true;
      i = e == std::string::npos ? n : e + 1;
      bool stop = false;
      ui::line::RunProgramming(inner, stop);
      if (stop) return;
      continue;
    }
    if (c == '%') {
      std::string rest = line.substr(i);
      while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
      t.kind = kTkComment;
      t.typed = t.text = rest;
      FiTtyQueueToken(t);
      any = true;
      break;
    }
    if (c == '\'') {
      std::string v;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (line[j] == '\'') {
          if (j + 1 < n && line[j + 1] == '\'') {
            v += '\'';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        v += line[j++];
      }
      std::string typed = line.substr(i, j - i);
      if (!closed) {
        while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r')) typed.pop_back();
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        FiTtyMessage("Warning: Added missing ' at end of: ", typed.c_str());
        typed += "'";
      }
      t.kind = kTkQuoted;
      t.text = v;
      t.typed = typed;
      FiTtyQueueToken(t);
      any = true;
      i = j;
      continue;
    }
    if (c == '(' || c == ')' || c == ':' || c == ';') {
      t.kind = c == '(' ? kTkOpen : c == ')' ? kTkClose : c == ':' ? kTkDefault : kTkDefaults;
      t.text = t.typed = std::string(1, c);
      FiTtyQueueToken(t);
      any = true;
      ++i;
      continue;
    }
    if (c == '#' || c == '@') {
      // "@.." and "@?" are words of their own.
      size_t j = i;
      while (j < n && !isWhite(line[j])) ++j;
      std::string w = line.substr(i, j - i);
      if (c == '@' && (w == "@.." || w == "@?")) {
        FiTtyQueueToken(ui::line::Classify(w));
        any = true;
        i = j;
        continue;
      }
      t.kind = c == '#' ? kTkInsert : kTkFile;
      t.text = t.typed = std::string(1, c);
      FiTtyQueueToken(t);
      any = true;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !isWhite(line[j])) ++j;
    std::string w = line.substr(i, j - i);
    bool closeAfter = w.size() > 1 && w.back() == ')';
    if (closeAfter) w.pop_back();
    FiTtyQueueToken(ui::line::Classify(w));
    if (closeAfter) {
      FiToken cl;
      cl.kind = kTkClose;
      cl.text = cl.typed = ")";
      FiTtyQueueToken(cl);
    }
    any = true;
    i = j;
  }
  if (!any && !L().reading) {
    FiToken d;
    d.kind = kTkDefault;
    d.text = d.typed = ":";
    FiTtyQueueToken(d);
  }
}

// ---- Interpreter entries ----

void FiTtyInterpret(FiToken& token) { ui::line::Interpret(token); }

void FiTtyCheckLevels() {
  auto& s = L();
  for (size_t i = s.stack.size(); i-- > 1;) {
    MenuItem* m = s.stack[i];
    if (FiStateTest(m) && FiAppStateTest(m) && FiFlagTest(m)) continue;
    Say(101, "The following command is presently not valid and is therefore aborted:\n");
    FiJnlShowPending();
    FiTtyUnwind(-2);
    ++s.errors;
    return;
  }
}

std::string FiTtyPrompt() {
  auto& s = L();
  MenuItem* cur = ui::line::Current();
  std::string p = FiTtyItemPrompt(cur);
  std::string d;
  bool hasD = FiTtyDefault(cur, d);
  if (hasD) {
    double v = 0;
    if (WfTextToDbl(d.c_str(), v)) FiProgSetVariable("default", "Default value", v);
  }
  if (s.stack.size() <= 1) {
    if (!p.empty()) return hasD ? p + "/" + d + "/" : p;
    return hasD ? "/" + d + "/" : "";
  }
  if (!p.empty()) return hasD ? p + "? /" + d + "/" : p + "? ";
  return hasD ? "? /" + d + "/" : "? ";
}

void FiTtyResetStack(MenuItem* base) {
  auto& s = L();
  s.stack.clear();
  s.inserts.clear();
  s.base = base;
  if (base) s.stack.push_back(base);
}

MenuItem* FiTtyCurrentItem() { return L().stack.empty() ? L().base : L().stack.back(); }
int FiTtyStackDepth() { return static_cast<int>(L().stack.size()); }

void FiTtyUnwind(int n) {
  auto& s = L();
  s.queue.clear();
  if (n >= 1) {
    for (int i = 0; i < n - 1 && !s.stack.empty(); ++i) ui::line::PopOne();
    if (s.stack.empty()) s.stack.push_back(s.base);
  } else if (n == 0) {
    ui::line::PopToLoop();
  } else {
    s.stack.clear();
    s.stack.push_back(s.base);
  }
  ui::line::TrimInserts();
  FiJnlDiscard(n);
  s.consecutive = 0;
}

int FiTtyFileOpen() { return L().files.empty() ? 0 : 1; }

const std::string& FiTtyFileUnopened() { return L().unopened; }

std::string FiTtyCommandFileUnopenable() {
  int st = 0;
  char* cmd = IsArgGiven("COMMAND-FILE") ? GetTextArg("COMMAND-FILE", st) : nullptr;
  std::string why;
  if (cmd && st == 0 && *cmd) {
    const std::string name = ui::line::DefaultExtension(cmd);
    if (std::FILE* f = ui::line::OpenCommandFile(name))
      std::fclose(f);
    else
      why = "Cannot open file: " + name + "\n";
  }
  WfStrFree(&cmd);
  return why;
}

// ---- Executing one line ----

std::string FiTtyCommand(const std::string& lineIn) {
  auto& s = L();
  std::string_view piece = lineIn.empty() ? std::string_view(" ") : std::string_view(lineIn);
  if (piece.back() == '\n') piece.remove_suffix(1);
  // The pending continuation grows at its end, so that a line continued
  // many times is joined in time linear in its length.
  std::string line = std::move(s.continuation);
  s.continuation.clear();
  line.append(piece);
  const size_t lineEnd = !line.empty() && line.back() == '\r' ? 1 : 0;
  if (line.size() - lineEnd > ui::line::kMaxLineLength) return ui::line::LineTooLong();
  // A NUL byte would cut the line's text short: the line is refused whole.
  if (line.find('\0') != std::string::npos) return ui::line::RefusedLine("Input line holds a NUL character\n");
  if (!line.empty() && line.back() == '\\') {
    line.pop_back();
    s.continuation = line.empty() ? std::string(" ") : std::move(line);
    return ">> ";
  }
  FiTtyTokenize(line);
  FiToken t;
  for (bool first = true; FiTtyNextToken(t); first = false) {
    if (s.startStage && (t.kind == kTkInsert || t.kind == kTkFile)) {
      Say(102, t.typed + " cannot be used at this stage\n");
      s.queue.clear();
      ++s.errors;
      break;
    }
    s.exitRequested = t.kind == kTkAbort ? 1 : 0;
    s.lineStart = first;
    if (first) s.lineFirst = t;
    ui::line::Interpret(t);
    s.lineStart = false;
    FiTtyCheckLevels();
  }
  return FiTtyPrompt();
}

void FiTtyMessage(const char* text, const char* second) {
  std::string t = text ? text : "";
  if (second)
    t += std::string(" ") + second + "\n";
  else
    t += "\n";
  Say(102, t);
}

void FiTtyError(const char* text, const char* second) {
  FiTtyMessage(text, second);
  if (L().errorExitArmed) throw FiTtyErrorExit{};
  L().errorRaised = 1;
}

void FiTtyArmErrorExit(int on) { L().errorExitArmed = on; }
int FiTtyErrorRaised(int clear) {
  int r = L().errorRaised;
  if (clear) L().errorRaised = 0;
  return r;
}

// ---- Pager ----

void FiPagerInit(const char* title, void* mainWindow) {
  (void)title;
  (void)mainWindow;
  L().pagerSetUp = 1;
}

void FiPagerReset() {
  if (L().pagerSetUp && ui::Windows().printWindowStart) ui::Windows().printWindowStart();
}

// ---- Exit ----

void FiTtyExit(int code) {
  // A termination signal not yet seen ends the program by itself.
  FiTerminatePoll();
  auto& s = L();
  // A line-mode run that went to its end after a failed command does not
  // end as a success.
  if (code == 0 && !ui::GraphicsMode() && rt::FailureCount() > 0) code = 2;
  if (ui::Windows().closing) ui::Windows().closing(1);
  if (!s.exiting) {
    s.exiting = 1;
    FiJnlClose();
  }
  // Graphics mode: a closing save that failed is told, and ends as a
  // failure whatever went before it.
  if (ui::GraphicsMode() && ui::Windows().tellClosingFailure && ui::Windows().tellClosingFailure()) code = 2;
  if (s.exitHandler) {
    s.exitHandler(code);
    std::abort();  // the test handler throws
  }
  BREXIT(code);
  std::exit(code);
}

void FiTtyCloseApplication() {
  auto& s = L();
  if (s.exiting) return;
  MenuItem* exitItem = ui::items::ExitItem();
  if (!exitItem || exitItem->cbkAcc.empty()) return;
  // The exit item's own exit request comes back to the caller.
  if (ui::Windows().closing) ui::Windows().closing(1);
  s.exiting = 2;
  FiCbkAccept(1, exitItem);
  s.exiting = 0;
}

void FiTtyForcedExit(int code) {
  FiTtyCloseApplication();
  FiTtyExit(code);
}

namespace {

void ExitHandler() {
  // The exit item's callback (or a status -1) during a forced exit comes
  // back here: the forced exit goes on with its own code.
  if (L().exiting == 2) return;
  FiTtyExit(0);
}

int FailureCode() {
  auto& s = L();
  return s.fileFailure || s.stack.size() > 1 ? 1 : 0;
}

}  // namespace

// ---- Start ----

void FiLineModeInstall() {
  FiJnlInstallLinks();
  ui::LineMode().prepare = FiTtyInit;
  ui::LineMode().loop = [] { FiTtyStart(); };
  ui::LineMode().pager = [] { return FiInterruptQuery() ? 2 : 1; };
  ui::LineMode().requestExit = [] { L().exitRequested = 1; };
  ui::LineMode().startDialog = FiTtyStartDialog;
  ui::LineMode().exit = FiTtyExit;
  ui::LineMode().closeApplication = FiTtyCloseApplication;
  ui::LineMode().selectionModified = ui::line::SelectionModified;
  ui::LineMode().commandComplete = ui::line::CommandComplete;
  ui::LineMode().pagerReset = FiPagerReset;
  ui::Help().showKeys = [](int mode, const std::vector<std::string>& keys) {
    std::vector<const char*> k;
    for (const std::string& s : keys) k.push_back(s.c_str());
    return FiHelpShowKeys(mode, k.data(), static_cast<int>(k.size()));
  };
  ui::Help().programmingList = FiProgHelpList;
}

void FiTtyInit(MenuItem* root) {
  FiProgInstall();
  MenuItem* menuBar = ui::MenuBarItem();
  FiHelpChooseFile(ui::ProgramName().c_str(), root ? root->descName.c_str() : nullptr);
  FiHelpRegister();
  if (root && root->startItem && !ui::startdlg::Dialog()) FiJnlDbsCreate(root);
  FiTtyResetStack(menuBar ? menuBar : root);
  ui::SetExitHandler(ExitHandler);
  if (!ui::GraphicsMode()) FiPagerInit(ui::ProgramName().c_str(), nullptr);
}

int FiTtyStartDialog(MenuItem* startDialog) {
  auto& s = L();
  MenuItem* root = FiRootOf(startDialog);
  MenuItem* oldBase = s.base;
  int oldType = root->type;
  root->type = kItMenuBar;
  FiTtyResetStack(root);
  bool gp = IsArgGiven("PREFIX") != 0, gn = IsArgGiven("NAME") != 0, gs = IsArgGiven("STATUS") != 0;
  auto arg = [](const char* k, bool& given) {
    int st = 0;
    char* t = given ? GetTextArg(k, st) : nullptr;
    std::string v = st == 0 && t ? t : "";
    WfStrFree(&t);
    if (v.empty()) given = false;
    return v;
  };
  std::vector<std::string> answers;
  std::string p = arg("PREFIX", gp), n = arg("NAME", gn), st = arg("STATUS", gs);
  if (gp || gn || gs) {
    answers.push_back(gp ? (p.find_first_of(" '") != std::string::npos ? std::string(WfQuote(p.c_str(), '\'')) : p)
                         : " ");
    answers.push_back(gn ? n : " ");
    answers.push_back(gs ? st : " ");
  }
  std::string prompt = FiTtyCommand(FiCommandWord(ui::line::FirstLabel(startDialog)));
  s.startStage = 1;
  s.exitRequested = 0;
  int result = 1;
  size_t next = 0;
  int round = 0;
  bool argsRefused = false;
  for (; round < 1000; ++round) {
    if (s.exitRequested || s.stack.size() <= 1) break;
    std::string line;
    bool end = false;
    bool fromArgs = next < answers.size();
    if (fromArgs) {
      line = answers[next++];
    } else if (!ui::line::ReadConsole(prompt, line, end)) {
      result = 0;
      break;
    }
    if (!fromArgs && (end || line.rfind(ui::line::kEndOfInput, 0) == 0)) {
      ui::line::EndOfInputLines();
      s.exitRequested = 1;
      break;
    }
    if (FiInterruptQuery()) {
      s.exitRequested = 1;
      break;
    }
    size_t depth = s.stack.size();
    MenuItem* cur = FiTtyCurrentItem();
    int errors = s.errors;
    prompt = FiTtyCommand(line);
    argsRefused = argsRefused || (fromArgs && s.errors != errors);
    if (fromArgs && depth == s.stack.size() && cur == FiTtyCurrentItem()) s.exitRequested = 1;
    if (s.errors != errors && s.stack.size() <= 1 && fromArgs) {
      // Refused answers of the arguments end a failed start: no line of
      // the input is taken as a start answer.
      s.startFailed = 2;
      s.exitRequested = 1;
    } else if (s.errors != errors && s.stack.size() <= 1) {
      // A refused accept callback keeps the dialog open: it is opened again
      // rather than taken as answered.
      s.startFailed = 1;
      prompt = FiTtyCommand(FiCommandWord(ui::line::FirstLabel(startDialog)));
    } else if (s.errors == errors && s.stack.size() <= 1) {
      s.startFailed = 0;
    }
  }
  if (round >= 1000) {
    Say(102, "\n\nCommand line argument: Specify database/journal file prefix, name and status\n\n");
    Say(102,
        " *********************************\n *     FORCED EXIT OF PROGRAM    *\n *********************************\n");
    s.exitRequested = 1;
  }
  // A start that ends on an answer of the arguments refused (a value the
  // dialog does not take) has failed, as a refused line does.
  if (argsRefused && s.startFailed == 0 && (result == 0 || s.exitRequested)) s.startFailed = 1;
  s.startStage = 0;
  root->type = oldType;
  FiTtyResetStack(oldBase);
  while (FiJnlAnyPending()) FiJnlDiscard(-2);
  if (result == 0) return 0;
  return s.exitRequested ? 0 : 1;
}

void FiTtyCatchInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = FiInterruptFromSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  // A batch run ended from outside keeps its message log and journal.
  FiTerminateCatch();
}

int FiTtyFailureCode() { return FailureCode(); }

bool FiTtyStartRefused() { return L().startFailed != 0; }

void FiTtyStart() {
  if (ui::GraphicsMode()) FiTtyExit(1);
  FiTtyCatchInterrupt();
  // A command file that cannot be opened fails the start before anything
  // is made: the same command line, mended, starts as if never tried.
  if (const std::string why = FiTtyCommandFileUnopenable(); !why.empty()) {
    ui::line::Say(101, why);
    FiTtyExit(2);
  }
  int ask = FiJnlDbsAsk();
  if (ask == 0) FiTtyExit(L().startFailed);
  if (ask == 1) {
    MenuItem* root = ui::RootItem();
    if (!FiJnlOpen(root ? root->startItem : nullptr)) FiTtyExit(1);
  }
  if (FiCbkStartApplication(ui::MenuBarItem()) != 0) FiTtyExit(1);
  FiFillFlagLists();
  std::string prompt = FiTtyPrompt();
  int st = 0;
  char* cmd = IsArgGiven("COMMAND-FILE") ? GetTextArg("COMMAND-FILE", st) : nullptr;
  if (cmd && st == 0 && *cmd) {
    char* q = WfQuote(cmd, '\'');
    prompt = FiTtyCommand(std::string("@") + " " + q);
    std::free(q);
  }
  WfStrFree(&cmd);
  char* forced = IsArgGiven("FORCED-EXIT") ? GetTextArg("FORCED-EXIT", st) : nullptr;
  bool on = forced && WfStrEqNoCase(forced, "ON");
  WfStrFree(&forced);
  if (on) {
    Say(100, "\nProgram exit requested from command line\n");
    FiTtyForcedExit(FailureCode());
  }
  FiTtyMainLoop(prompt);
}

void FiTtyMainLoop(const std::string& firstPrompt) {
  std::string prompt = firstPrompt;
  while (true) {
    FiInterruptClear();
    std::string line;
    bool end = false;
    if (!ui::line::ReadConsole(prompt, line, end)) FiTtyForcedExit(FailureCode());
    if (end || line.rfind(ui::line::kEndOfInput, 0) == 0) {
      ui::line::EndOfInputLines();
      FiTtyForcedExit(FailureCode());
    }
    if (FiInterruptQuery()) {
      FiInterruptClear();
      prompt = FiTtyCommand("..");
    } else {
      prompt = FiTtyCommand(line);
    }
    FiAiDelete("Prompt");
  }
}
