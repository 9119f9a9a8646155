// Programming mode: scanner, a recursive-descent translator of the
// calculator grammar into code for a small stack machine, and the machine.
#include "ui/line/progmode.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/line/linemode.h"

namespace ui::prog {

// Translates a line into words in a shared code vector, then lets a stack machine run them.
// Translation finishes before execution starts, so a syntax error late in a line keeps the earlier
// statements from running; a show statement is the exception, since it can run the words gathered
// so far while translation is still going on. Names live in a shared symbol table and are referred
// to by index. Results leave as queued tokens, printed text or changed variables. The builtins
// need the state that FiProgInstall fills, so FiProgRun, CallBuiltin, FiProgSetVariable and
// FiProgHelpList call it first.
enum SymType : int { kShow = 257, kConst = 258, kVar = 259, kProc = 260, kFunc = 261, kUndef = 262 };

using Builtin = double (*)(const double* args, int n, int& err);

// fn is set for functions and procedures and stays null for the other types, which is how
// CallBuiltin rejects names that cannot be called.
struct Symbol {
  std::string name;
  std::string description;
  int type = kUndef;
  double value = 0;
  Builtin fn = nullptr;
};

namespace {

constexpr int kMaxSymbols = 1000;
constexpr int kCodeSize = 1000;
constexpr int kStackSize = 1000;
// Enter allows a third of this: 50 open nesting levels pass and the 51st is refused.
constexpr int kMaxStates = 150;

enum Op : int {
  kOpStop,
  kOpPushConst,
  kOpPushVar,
  kOpEval,
  kOpAssign,
  kOpAdd,
  kOpSub,
  kOpMul,
  kOpDiv,
  kOpPow,
  kOpNeg,
  kOpCallFunc,
  kOpCallProc,
  kOpPrint,
  kOpGiveValue,
  kOpGiveCommand,
};

// An instruction is followed by its operands, each in a word of its own. With x a variable, 2+x
// becomes kOpPushConst, the value 2, kOpPushVar, the index of x, kOpEval, kOpAdd, then
// kOpGiveValue and kOpStop. Emitter and machine must agree on the number of operand words, or the
// machine would read an operand as an instruction.
struct Word {
  int op = 0;  // instruction, symbol number or count
  double value = 0;
  std::string text;
};

// symbol is a table index when the entry stands for the variable itself, as pushed by kOpPushVar,
// and -1 for a plain number. kOpEval swaps such an entry for its value, while kOpAssign takes it
// as the target.
struct StackEntry {
  double value = 0;
  int symbol = -1;
};

struct ProgState {
  bool installed = false;
  std::vector<Symbol> symbols;
  std::vector<Word> code;
  std::vector<StackEntry> stack;
  // State of NextUniform: x and y are the two latest values of one sequence, z belongs to a second
  // one that runs independently.
  uint32_t x = 0, y = 0, z = 0;
  double xmax = 0;
  double sqrt2pi = 0;
};

// Created on first use with zeroed fields. sqrt2pi is a divisor in Normdens, so the normal
// functions need FiProgInstall to have run.
ProgState& P() {
  static ProgState p;
  return p;
}

// Also serves as the failure result of the numeric code. GammaFn and IncGamma have no error
// argument, so they return V alone and their wrappers turn it into error 1002.
const double V = HUGE_VAL;

// ---- Builtins ----

double Normdens(double x) {
  if (std::fabs(x) > P().xmax) return 0;
  return std::exp(-x * x / 2) / P().sqrt2pi;
}

// Approximates the upper tail q beyond |x| with a polynomial in t and mirrors it by symmetry. For
// x = 1, t is about 0.812 and q about 0.159, giving 0.841; for x = -1 the same q is returned as it
// is.
double Normdist(double x) {
  if (x > P().xmax) return 1;
  if (x < -P().xmax) return 0;
  // The polynomial is only approximate, so the midpoint is returned exactly here.
  if (x == 0) return 0.5;
  double t = 1 / (1 + 0.2316419 * std::fabs(x));
  double q =
      Normdens(x) * t * (0.319381530 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
  return x > 0 ? 1 - q : q;
}

// Needs 0 < p < 1, which the calling builtins check. It works on the smaller tail and restores the
// sign at the end: p = 0.025 gives t of about 2.72 and r of about 1.96, returned as -1.96, while p
// = 0.975 uses the same tail and returns 1.96.
double Norminv(double p) {
  if (p == 0.5) return 0;
  double q = p <= 0.5 ? p : 1 - p;
  double t = std::sqrt(-2 * std::log(q));
  double r =
      t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  return p <= 0.5 ? -r : r;
}

// Uses gamma(x) = (x-1) * gamma(x-1) to bring x into the range 1 to 2, where the polynomial holds,
// and collects the factors in r. For x = 3.5 the loop multiplies by 2.5 and 1.5, so r = 3.75 and
// the polynomial is evaluated at t = 0.5.
double GammaFn(double x) {
  if (x < 0) return V;
  double r = 1;
  while (x > 2) {
    x -= 1;
    r *= x;
  }
  while (x < 1) {
    // Runs the same recurrence upwards. For x = 0 this divides by zero, so r and the result become
    // infinite, equal V, and FGamma reports 1002.
    r /= x;
    x += 1;
  }
  double t = x - 1;
  static const double b[] = {-0.577191652, 0.988205891, -0.897056937, 0.918206857,
                             -0.756704078, 0.482199394, -0.193527818, 0.035868343};
  double s = b[7];
  for (int i = 6; i >= 0; --i) s = s * t + b[i];
  s = 1 + s * t;
  return r * s;
}

// Upper incomplete gamma: evaluates a continued fraction through its successive convergents A/B
// and scales the limit by x^a * e^-x. For a = 1, x = 2 the first two convergents are both 1/2, so
// the loop stops at n = 2 and returns 0.5 * 2 * e^-2, about 0.135.
double IncGamma(double a, double x) {
  if (std::fabs(x) < 1e-100) return GammaFn(a);
  double ex = std::exp(-x), xa = std::pow(x, a);
  if (ex == V || xa == V) return V;
  double am2 = 1, am1 = 0, bm2 = 0, bm1 = 1;  // A(-1), A(0), B(-1), B(0)
  // f keeps V until the fraction settles, so 100 terms without convergence come out as a failure.
  double prev = 0, f = V;
  for (int n = 1; n <= 100; ++n) {
    double bn = n % 2 == 1 ? x : 1;
    double an = n == 1 ? 1 : n % 2 == 0 ? n / 2.0 - a : (n - 1) / 2.0;
    double A = bn * am1 + an * am2;
    double B = bn * bm1 + an * bm2;
    if (A == V || B == V || A == -V || B == -V) return V;
    if (B == 0) return V;
    double cur = A / B;
    // Shifts the window of the recurrence: the next term needs just the last two numerators and
    // denominators.
    am2 = am1, am1 = A, bm2 = bm1, bm1 = B;
    // The change is relative, except when cur is 0, where dividing by it is impossible.
    double change = cur == 0 ? std::fabs(cur - prev) : std::fabs((cur - prev) / cur);
    prev = cur;
    // At n = 1 prev is still the initial 0 rather than a convergent, so that comparison must not
    // end the loop.
    if (n > 1 && change <= 1e-8) {
      f = cur;
      break;
    }
  }
  if (f == V) return V;
  return f * xa * ex;
}

// Error codes shared by the builtins: 1000 for a wrong argument count, 1001 for a value outside
// the domain, 1002 for a result that cannot be calculated. The count is tested before a[0] is read
// because a call without arguments passes an empty array. The macro also declares x, so it has to
// come first in a body.
#define ONE_ARG \
  if (n != 1) { \
    err = 1000; \
    return V;   \
  }             \
  double x = a[0];

double FAbs(const double* a, int n, int& err) { ONE_ARG return std::fabs(x); }
double FAcos(const double* a, int n, int& err) {
  // The comma expression sets err and returns V in a single statement; the other builtins use the
  // same form.
  ONE_ARG if (x < -1 || x > 1) return err = 1001, V;
  return std::acos(x);
}
double FAsin(const double* a, int n, int& err) {
  ONE_ARG if (x < -1 || x > 1) return err = 1001, V;
  return std::asin(x);
}
double FAtan(const double* a, int n, int& err) { ONE_ARG return std::atan(x); }
double FCos(const double* a, int n, int& err) { ONE_ARG return std::cos(x); }
double FExp(const double* a, int n, int& err) { ONE_ARG return std::exp(x); }
// Rounds down rather than towards zero, so frac(-1.25) is -1.25 - (-2) = 0.75, whereas int(-1.25)
// is -1.
double FFrac(const double* a, int n, int& err) { ONE_ARG return x - std::floor(x); }
double FGamma(const double* a, int n, int& err) {
  ONE_ARG if (x < 0) return err = 1001, V;
  double g = GammaFn(x);
  if (g == V) err = 1002;
  return g;
}
double FIngamma(const double* a, int n, int& err) {
  if (n != 2) return err = 1000, V;
  if (a[0] < 0) return err = 1001, V;
  double g = IncGamma(a[0], a[1]);
  if (g == V) err = 1002;
  return g;
}
double FInt(const double* a, int n, int& err) { ONE_ARG return std::trunc(x); }
double FIrnd(const double* a, int n, int& err) {
  ONE_ARG double m = std::trunc(x);
  if (m < 1) return -1;
  return 1 + std::floor(NextUniform() * m);
}
double FLog(const double* a, int n, int& err) {
  ONE_ARG if (x <= 0) return err = 1001, V;
  return std::log(x);
}
double FLog10(const double* a, int n, int& err) {
  ONE_ARG if (x <= 0) return err = 1001, V;
  return std::log10(x);
}
double FMax(const double* a, int n, int& err) {
  if (n < 1) return err = 1000, V;
  double m = a[0];
  for (int i = 1; i < n; ++i)
    if (a[i] > m) m = a[i];
  return m;
}
double FMin(const double* a, int n, int& err) {
  if (n < 1) return err = 1000, V;
  double m = a[0];
  for (int i = 1; i < n; ++i)
    if (a[i] < m) m = a[i];
  return m;
}
// Truncation gives the result the sign of the first argument: mod(-7,3) is -7 - (-2) * 3 = -1.
double FMod(const double* a, int n, int& err) {
  if (n != 2) return err = 1000, V;
  if (a[1] == 0) return err = 1001, V;
  return a[0] - std::trunc(a[0] / a[1]) * a[1];
}
double FNormaldens(const double* a, int n, int& err) {
  if (n != 3) return err = 1000, V;
  if (a[2] <= 0) return err = 1001, V;
  // The second division by the standard deviation rescales the density, so that its area remains 1
  // after x has been standardized.
  return Normdens((a[0] - a[1]) / a[2]) / a[2];
}
double FNormaldist(const double* a, int n, int& err) {
  if (n != 3) return err = 1000, V;
  if (a[2] <= 0) return err = 1001, V;
  return Normdist((a[0] - a[1]) / a[2]);
}
// The arguments are probability, mean and standard deviation, in that order. Probabilities 0 and 1
// are refused because Norminv takes a logarithm of the smaller tail.
double FNormalinv(const double* a, int n, int& err) {
  if (n != 3) return err = 1000, V;
  if (a[2] <= 0 || a[0] <= 0 || a[0] >= 1) return err = 1001, V;
  return a[1] + a[2] * Norminv(a[0]);
}
double FRand(const double*, int n, int& err) {
  if (n != 0) return err = 1000, V;
  return NextUniform();
}
double FSin(const double* a, int n, int& err) { ONE_ARG return std::sin(x); }
double FStdnormdens(const double* a, int n, int& err) { ONE_ARG return Normdens(x); }
double FStdnormdist(const double* a, int n, int& err) { ONE_ARG return Normdist(x); }
double FStdnorminv(const double* a, int n, int& err) {
  ONE_ARG if (x <= 0 || x >= 1) return err = 1001, V;
  return Norminv(x);
}
double FSqrt(const double* a, int n, int& err) {
  ONE_ARG if (x < 0) return err = 1001, V;
  return std::sqrt(x);
}
double FTan(const double* a, int n, int& err) { ONE_ARG return std::tan(x); }
// The fraction is dropped before seeding, so setseed(0.5) acts like setseed(0), which makes Seed
// take the clock.
double FSetseed(const double* a, int n, int& err) {
  ONE_ARG Seed(static_cast<int>(std::trunc(x)));
  return 0;
}
#undef ONE_ARG

// Returns the new index, or -1 when the table is full. Symbols are only appended, so the indices
// held in tokens and code words stay valid; references into the vector do not survive a push that
// makes it grow.
int AddSymbol(const std::string& name, const std::string& desc, int type, double value, Builtin fn) {
  ProgState& p = P();
  if (static_cast<int>(p.symbols.size()) >= kMaxSymbols) return -1;
  p.symbols.push_back({name, desc, type, value, fn});
  return static_cast<int>(p.symbols.size()) - 1;
}

// Searches from the newest entry back. Returns -1 when there is no match, which callers must test
// before indexing.
int Lookup(const std::string& name) {
  const auto& s = P().symbols;
  for (size_t i = s.size(); i-- > 0;)
    if (WfStrEqNoCase(s[i].name.c_str(), name.c_str())) return static_cast<int>(i);
  return -1;
}

void Message(const std::string& a, const char* b) { FiTtyMessage(a.c_str(), b); }

// Constants, variables and undefined names show their state; functions, procedures and show itself
// print their description line instead.
void ShowSymbol(int n) {
  ProgState& p = P();
  if (n < 0 || n >= static_cast<int>(p.symbols.size())) {
    FiTtyError("FiTtySymGet called with illegal number: ", std::to_string(n).c_str());
    return;
  }
  const Symbol& s = p.symbols[static_cast<size_t>(n)];
  char buf[300];
  switch (s.type) {
    case kConst: std::snprintf(buf, sizeof buf, "%s = %.10g is a constant", s.name.c_str(), s.value); break;
    case kVar: std::snprintf(buf, sizeof buf, "%s = %.10g is a variable", s.name.c_str(), s.value); break;
    case kUndef: std::snprintf(buf, sizeof buf, "%s is undefined", s.name.c_str()); break;
    case kShow:
    case kFunc:
    case kProc: std::snprintf(buf, sizeof buf, "%s", s.description.c_str()); break;
    default: FiTtyError("FiTtySymShow called with illegal type", nullptr); return;
  }
  FiOutAdd((std::string("  ") + buf + "\n").c_str());
  FiOutFlush(100, nullptr);
}

// ---- Scanner ----

enum Tok : int { kTNumber = 300, kTString, kTPower, kTEnd, kTLineEnd };

// The three sorts of kind cannot clash: characters stay below 256, symbol types run from 257 to
// 262 and Tok starts at 300. The defaults describe the end of the text.
struct Token {
  int kind = kTEnd;  // a symbol type, one of Tok, or a character
  double value = 0;
  int symbol = -1;
  std::string text;
};

class Translator {
 public:
  explicit Translator(const std::string& line) : src_(line) {}

  // 1 translated, 0 failed (messages written).
  int Run() {
    P().code.clear();
    Advance();
    // Statements need no separator; one ends where the next token cannot continue it. So a=2 b=3
    // is two statements, but 1 -2 is a single subtraction.
    while (true) {
      if (tok_.kind == kTEnd) return Finish();
      if (tok_.kind == kTLineEnd) {
        Advance();
        return Finish();  // only the first line is translated
      }
      // Without this, the entry left by an assignment to a new name would label an error in a
      // later statement.
      catchers_.clear();
      if (!Statement()) return 0;
      if (executedShow_) return 1;
    }
  }

 private:
  // One level of context for error messages. SyntaxError looks at the last entry only, so the
  // innermost call that is still open names itself.
  struct Catcher {
    int kind;  // 0 undefined name, 1 show keyword, 2 function, 3 procedure
    std::string name;
  };

  // The stop word means that even an empty line yields code, which lets FiProgRun take an empty
  // vector as a sign that a show statement has done the work.
  int Finish() {
    Emit(kOpStop);
    return 1;
  }

  void Emit(int op) {
    if (P().code.size() >= static_cast<size_t>(kCodeSize)) FiTtyError("Program too big", nullptr);
    Word w;
    w.op = op;
    P().code.push_back(w);
  }
  // Emits an operand word, not an instruction: op 0 is a filler, and the machine reads value after
  // the instruction in front of it. EmitText does the same with text.
  void EmitValue(double v) {
    Emit(0);
    P().code.back().value = v;
  }
  void EmitText(const std::string& t) {
    Emit(0);
    P().code.back().text = t;
  }

  // Reads the next token into tok_. The parser works with one token of lookahead: tok_ is the
  // token not yet consumed, and pos_ already points behind it.
  void Advance() {
    while (pos_ < src_.size() && (src_[pos_] == ' ' || src_[pos_] == '\t')) ++pos_;
    // Resetting the token first makes running out of text come back as kTEnd.
    tok_ = Token();
    if (pos_ >= src_.size()) return;
    char c = src_[pos_];
    // A backslash directly before a newline joins the two lines, so the newline does not end the
    // statement.
    if (c == '\\' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '\n') {
      pos_ += 2;
      Advance();
      return;
    }
    // A dot starts a number only if a digit follows, so .5 is a number while a lone dot becomes a
    // character token.
    if (std::isdigit(static_cast<unsigned char>(c)) ||
        (c == '.' && pos_ + 1 < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
      size_t s = pos_;
      while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
      if (pos_ < src_.size() && src_[pos_] == '.') {
        ++pos_;
        while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
      }
      // The exponent is taken only if a digit follows the letter and optional sign. So 2e5 is one
      // number, but 2e is the number 2 followed by the name e.
      if (pos_ < src_.size() && std::strchr("EeDd", src_[pos_])) {
        size_t e = pos_ + 1;
        if (e < src_.size() && (src_[e] == '+' || src_[e] == '-')) ++e;
        if (e < src_.size() && std::isdigit(static_cast<unsigned char>(src_[e]))) {
          pos_ = e;
          while (pos_ < src_.size() && std::isdigit(static_cast<unsigned char>(src_[pos_]))) ++pos_;
        }
      }
      tok_.kind = kTNumber;
      WfTextToDbl(src_.substr(s, pos_ - s).c_str(), tok_.value);
      return;
    }
    // Produces the same token kind and symbol as the word show, so the parser needs no separate
    // case.
    if (c == '?') {
      ++pos_;
      tok_.kind = kShow;
      tok_.symbol = Lookup("show");
      return;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t s = pos_;
      while (pos_ < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_')) ++pos_;
      std::string name = src_.substr(s, pos_ - s);
      int n = Lookup(name);
      if (n < 0) {
        // An unknown name gets its table entry while being scanned, so that an assignment can
        // refer to it by index. It stays in the table as undefined even if the line fails.
        n = AddSymbol(name, "", kUndef, 0, nullptr);
        // The lines below index the table with n, so this point relies on the error exit armed by
        // FiProgRun to leave the scanner.
        if (n < 0) FiTtyError("Not enough room in symbol table for ", name.c_str());
      }
      tok_.symbol = n;
      tok_.kind = P().symbols[static_cast<size_t>(n)].type;
      tok_.text = P().symbols[static_cast<size_t>(n)].name;
      return;
    }
    if (c == '"') {
      // Without a closing quote the text falls through and the quote becomes a plain character
      // token, which no grammar rule accepts.
      size_t e = src_.find('"', pos_ + 1);
      if (e != std::string::npos) {
        tok_.kind = kTString;
        tok_.text = src_.substr(pos_ + 1, e - pos_ - 1);
        pos_ = e + 1;
        return;
      }
    }
    if (c == '*' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
      pos_ += 2;
      tok_.kind = kTPower;
      return;
    }
    ++pos_;
    // The cast to unsigned char keeps characters above 127 from becoming negative kinds.
    tok_.kind = c == '\n' ? static_cast<int>(kTLineEnd) : static_cast<int>(static_cast<unsigned char>(c));
  }

  // Looks past blanks without consuming anything or adding a name to the table. The end of the
  // text reads as a newline, so callers need one test for both.
  char PeekChar() {
    size_t p = pos_;
    while (p < src_.size() && (src_[p] == ' ' || src_[p] == '\t')) ++p;
    return p < src_.size() ? src_[p] : '\n';
  }

  bool AtLineEnd() const { return tok_.kind == kTLineEnd || tok_.kind == kTEnd; }

  // A syntax error: the message of the innermost error rule in effect.
  bool SyntaxError() {
    FiTtyMessage("syntax error", nullptr);
    if (!catchers_.empty()) {
      const Catcher& c = catchers_.back();
      if (c.kind == 0)
        Message(c.name, "is undefined");
      else if (c.kind == 1)
        ShowSymbol(Lookup("show"));
      else
        FiTtyMessage("Illegal argument in", c.name.c_str());
    }
    // Drops the words of the whole line, including those of statements that had already been
    // translated.
    P().code.clear();
    return false;
  }

  // Bounds the recursion for brackets, function calls, signs and exponents. Callers lower depth_
  // only on success, because a failure abandons the entire translation.
  bool Enter() {
    if (++depth_ > kMaxStates / 3) {
      FiTtyMessage("yacc stack overflow", nullptr);
      P().code.clear();
      return false;
    }
    return true;
  }

  bool Statement() {
    int kind = tok_.kind;
    if (kind == kTString) {
      std::string t = tok_.text;
      Advance();
      Emit(kOpGiveCommand);
      EmitText(t);
      return true;
    }
    if (kind == kShow) return ShowStatement();
    // Assigning to a fixed name is refused after its right side has been parsed, so a syntax error
    // in that expression is reported first.
    if ((kind == kConst || kind == kFunc || kind == kProc) && PeekChar() == '=') {
      std::string name = tok_.text;
      // The first call moves from the name to the equals sign, the second to the start of the
      // expression.
      Advance();
      Advance();
      if (!Expr()) return false;
      Message(name, kind == kConst  ? "is a constant"
                    : kind == kFunc ? "is a builtin function"
                                    : "is a builtin procedure");
      P().code.clear();
      return false;
    }
    if (kind == kVar || kind == kUndef) {
      int sym = tok_.symbol;
      if (kind == kUndef) catchers_.push_back({0, tok_.text});
      if (PeekChar() == '=') {
        Advance();
        Advance();
        if (!Expr()) return false;
        // The value is already on the stack at this point; the target goes on top of it, the order
        // in which kOpAssign pops them.
        Emit(kOpPushVar);
        Emit(sym);
        Emit(kOpAssign);
        // Set during translation, before the value exists, because the scanner takes token kinds
        // from the table. In a=2 b=a*3 with a new, this lets the later a be accepted as a
        // variable.
        P().symbols[static_cast<size_t>(sym)].type = kVar;
        // An assignment leaves its value on the stack and nothing pops it,
        // so remove it at once.
        Emit(kOpPrint + 100);
        return true;
      }
      // An undefined name may only start an assignment. The entry pushed above makes the message
      // say which name is undefined.
      if (kind == kUndef) {
        Advance();
        return SyntaxError();
      }
    }
    if (kind == kProc) {
      int sym = tok_.symbol;
      std::string name = tok_.text;
      Advance();
      int count = 0;
      if (!Args(name, 3, count)) return false;
      Emit(kOpCallProc);
      Emit(sym);
      Emit(count);
      return true;
    }
    if (!Expr()) return false;
    // A bare expression is a statement whose result is handed back as an input token instead of
    // being printed.
    Emit(kOpGiveValue);
    return true;
  }

  bool ShowStatement() {
    catchers_.push_back({1, "show"});
    int showSym = tok_.symbol;
    Advance();
    // With nothing after it, show describes itself.
    if (AtLineEnd()) {
      ShowSymbol(showSym);
      executedShow_ = true;
      return true;
    }
    int k = tok_.kind;
    if (k == kShow || k == kVar || k == kConst || k == kFunc || k == kProc || k == kUndef) {
      // A single name directly before the line end is described as a symbol; anything longer, such
      // as show a+1, is treated as an expression to be calculated.
      char next = PeekChar();
      if (next == '\n') {
        int sym = tok_.symbol;
        Advance();
        Emit(kOpStop);
        // Runs the preceding statements first, so that a=3 show a reports the new value.
        Execute();
        ShowSymbol(k == kShow ? showSym : sym);
        executedShow_ = true;
        return true;
      }
    }
    if (!Expr()) return false;
    // The expression has to take up the rest of the line, because its words run right away and
    // translation ends here.
    if (!AtLineEnd()) return SyntaxError();
    Emit(kOpPrint);
    Emit(kOpStop);
    Execute();
    executedShow_ = true;
    return true;
  }

  // Parses a bracketed list, counts the expressions in count and leaves their values on the stack
  // at run time. The context entry is pushed after the opening bracket has been checked, so
  // sqrt(2+) names sqrt in its message while sqrt 2 gives a bare syntax error.
  bool Args(const std::string& name, int catcherKind, int& count) {
    count = 0;
    if (tok_.kind != '(') return SyntaxError();
    catchers_.push_back({catcherKind, name});
    Advance();
    if (tok_.kind == ')') {
      Advance();
      catchers_.pop_back();
      return true;
    }
    while (true) {
      if (!Expr()) return false;
      ++count;
      if (tok_.kind == ',') {
        Advance();
        continue;
      }
      if (tok_.kind == ')') {
        Advance();
        catchers_.pop_back();
        return true;
      }
      return SyntaxError();
    }
  }

  bool Expr() {
    if (!Term()) return false;
    while (tok_.kind == '+' || tok_.kind == '-') {
      int op = tok_.kind == '+' ? kOpAdd : kOpSub;
      Advance();
      if (!Term()) return false;
      // The operator is emitted after both operands, and the loop makes equal operators group to
      // the left: 7-2-1 is (7-2)-1 = 4.
      Emit(op);
    }
    return true;
  }

  bool Term() {
    if (!Unary()) return false;
    while (tok_.kind == '*' || tok_.kind == '/') {
      int op = tok_.kind == '*' ? kOpMul : kOpDiv;
      Advance();
      if (!Unary()) return false;
      Emit(op);
    }
    return true;
  }

  // Signs bind more loosely than the power operator: -2**2 parses 2**2 first and then negates,
  // giving -4.
  bool Unary() {
    if (tok_.kind == '-' || tok_.kind == '+') {
      bool neg = tok_.kind == '-';
      Advance();
      if (!Enter()) return false;
      if (!Unary()) return false;
      --depth_;
      if (neg) Emit(kOpNeg);
      return true;
    }
    return Power();
  }

  bool Power() {
    if (!Primary()) return false;
    if (tok_.kind == kTPower) {
      Advance();
      if (!Enter()) return false;
      // Taking the exponent through Unary permits a sign, as in 2**-1, and groups to the right:
      // 2**3**2 is 2**9 = 512.
      if (!Unary()) return false;
      --depth_;
      Emit(kOpPow);
    }
    return true;
  }

  bool Primary() {
    switch (tok_.kind) {
      case kTNumber:
        Emit(kOpPushConst);
        EmitValue(tok_.value);
        Advance();
        return true;
      case kVar:
        Emit(kOpPushVar);
        Emit(tok_.symbol);
        // kOpPushVar leaves a reference to the variable; this turns it into the value held at run
        // time.
        Emit(kOpEval);
        Advance();
        return true;
      case kConst:
        Emit(kOpPushConst);
        // A constant's value is copied into the code, so no table access is needed at run time.
        EmitValue(P().symbols[static_cast<size_t>(tok_.symbol)].value);
        Advance();
        return true;
      case kFunc: {
        int sym = tok_.symbol;
        std::string name = tok_.text;
        Advance();
        if (!Enter()) return false;
        int count = 0;
        if (!Args(name, 2, count)) return false;
        --depth_;
        Emit(kOpCallFunc);
        Emit(sym);
        Emit(count);
        return true;
      }
      case '(':
        Advance();
        if (!Enter()) return false;
        if (!Expr()) return false;
        --depth_;
        if (tok_.kind != ')') return SyntaxError();
        Advance();
        return true;
      default: return SyntaxError();
    }
  }

 public:
  // Runs the code translated so far; false when it stopped on an error.
  static bool Execute();

 private:
  std::string src_;
  size_t pos_ = 0;
  Token tok_;
  std::vector<Catcher> catchers_;
  int depth_ = 0;
  bool executedShow_ = false;
};

// Reports overflow through FiTtyError. Most callers ignore the result, because Execute checks for
// a raised error after each instruction.
bool Push(double v, int sym = -1) {
  if (P().stack.size() >= static_cast<size_t>(kStackSize)) {
    FiTtyError("Stack overflow\n", "Computation is too complex");
    return false;
  }
  P().stack.push_back({v, sym});
  return true;
}

bool Pop(StackEntry& e) {
  if (P().stack.empty()) {
    FiTtyError("Stack underflow\n", "Computation is too complex");
    return false;
  }
  e = P().stack.back();
  P().stack.pop_back();
  return true;
}

// A whole number whose size is at most 2147483647 becomes an integer token, so 3.0 is queued as 3;
// 2.5, infinities and not-a-number become real tokens.
void GiveValue(double v) {
  FiToken t;
  if (std::fabs(v) <= 2147483647.0 && v == std::trunc(v)) {
    int i = static_cast<int>(v);
    char* s = WfIntText(i);
    t.kind = kTkInt;
    t.ival = i;
    t.dval = i;
    t.text = t.typed = s ? s : "";
    // The text is copied into the token first, then the buffer is released here.
    std::free(s);
  } else {
    char* s = WfDblText(v);
    t.kind = kTkReal;
    t.dval = v;
    t.text = t.typed = s ? s : "";
    std::free(s);
  }
  FiTtyQueueToken(t);
}

bool Translator::Execute() {
  ProgState& p = P();
  std::vector<Word> code = p.code;  // a give-command may translate anew
  // Emptied before running, so that after a show statement FiProgRun finds no words and does not
  // run them again.
  p.code.clear();
  FiTtyErrorRaised(1);
  size_t pc = 0;
  auto stopped = [] { return FiTtyErrorRaised(1) != 0; };
  while (pc < code.size()) {
    int op = code[pc++].op;
    StackEntry a, b;
    switch (op) {
      case kOpStop: return true;
      case kOpPushConst: Push(code[pc++].value); break;
      case kOpPushVar: {
        int s = code[pc++].op;
        const Symbol& sym = p.symbols[static_cast<size_t>(s)];
        if (sym.type != kVar && sym.type != kUndef)
          FiTtyError(sym.name.c_str(), "is not a variable or undefined");
        else
          Push(0, s);
        break;
      }
      case kOpEval:
        if (!Pop(a)) break;
        if (p.symbols[static_cast<size_t>(a.symbol)].type == kUndef)
          FiTtyError("Cannot evaluate undefined variable", p.symbols[static_cast<size_t>(a.symbol)].name.c_str());
        else
          Push(p.symbols[static_cast<size_t>(a.symbol)].value);
        break;
      case kOpAssign: {
        if (!Pop(a) || !Pop(b)) break;
        Symbol& sym = p.symbols[static_cast<size_t>(a.symbol)];
        if (sym.type != kVar && sym.type != kUndef) {
          FiTtyError("Assignment to non-variable", sym.name.c_str());
          break;
        }
        sym.value = b.value;
        sym.type = kVar;
        Push(b.value);
        break;
      }
      case kOpAdd:
      case kOpSub:
      case kOpMul:
      case kOpDiv:
      case kOpPow: {
        // The right operand was pushed last and is popped first, which keeps 7-2 from turning into
        // 2-7.
        if (!Pop(b) || !Pop(a)) break;
        double r = 0;
        if (op == kOpAdd)
          r = a.value + b.value;
        else if (op == kOpSub)
          r = a.value - b.value;
        else if (op == kOpMul)
          r = a.value * b.value;
        else if (op == kOpDiv)
          r = a.value / b.value;
        else {
          int err = 0;
          // The qualified name is needed because Translator has a parsing method called Power that
          // would be found first.
          r = ui::prog::Power(a.value, b.value, err);
          if (err) {
            FiTtyError(err == 1000   ? "Illegal number of arguments: "
                       : err == 1001 ? "Illegal argument value:"
                                     : "Cannot calculate function:",
                       "exponentiation");
            break;
          }
        }
        Push(r);
        break;
      }
      case kOpNeg:
        if (Pop(a)) Push(-a.value);
        break;
      case kOpCallFunc:
      case kOpCallProc: {
        int s = code[pc++].op;
        int count = code[pc++].op;
        const Symbol& sym = p.symbols[static_cast<size_t>(s)];
        bool func = op == kOpCallFunc;
        if (sym.type != (func ? kFunc : kProc)) {
          FiTtyError(sym.name.c_str(), func ? "is not a builtin function" : "is not a builtin procedure");
          break;
        }
        // The count is checked before popping, so the arguments of a refused call remain on the
        // stack until the next FiProgRun clears it.
        if (count > 99) {
          FiTtyError(func ? "Too many arguments in function:" : "Too many arguments in procedure:", sym.name.c_str());
          break;
        }
        std::vector<double> args(static_cast<size_t>(count));
        bool ok = true;
        // Arguments come off the stack last first, so filling from the end restores their written
        // order: for mod(7,3), 3 goes to args[1] and then 7 to args[0].
        for (int i = count; i-- > 0;) {
          if (!Pop(a)) {
            ok = false;
            break;
          }
          args[static_cast<size_t>(i)] = a.value;
        }
        if (!ok) break;
        int err = 0;
        double r = sym.fn(args.data(), count, err);
        if (err) {
          FiTtyError(err == 1000   ? "Illegal number of arguments: "
                     : err == 1001 ? "Illegal argument value:"
                                   : "Cannot calculate function:",
                     sym.name.c_str());
          break;
        }
        // A procedure's return value is dropped, so a procedure statement leaves nothing on the
        // stack.
        if (func) Push(r);
        break;
      }
      case kOpPrint: {
        if (!Pop(a)) break;
        char buf[64];
        std::snprintf(buf, sizeof buf, "    %.10g\n", a.value);
        FiOutAdd(buf);
        FiOutFlush(100, nullptr);
        break;
      }
      // Counterpart of the extra word emitted after an assignment: discards the value that
      // kOpAssign pushed.
      case kOpPrint + 100: Pop(a); break;
      case kOpGiveValue:
        if (Pop(a)) GiveValue(a.value);
        break;
      case kOpGiveCommand: FiTtyTokenize(code[pc++].text); break;
      default: return false;
    }
    // The error branches above report and then just break out of the switch; this single test
    // turns them into a failed run.
    if (stopped()) return false;
  }
  return true;
}

}  // namespace

// The same nonzero seed reproduces the same sequence on a given C library, while 0 takes the
// current time. The three draws fill the whole generator state.
void Seed(int seed) {
  ProgState& p = P();
  unsigned s = seed == 0 ? static_cast<unsigned>(std::time(nullptr)) : static_cast<unsigned>(seed);
  std::srand(s);
  p.x = static_cast<uint32_t>(std::rand());
  p.y = static_cast<uint32_t>(std::rand());
  p.z = static_cast<uint32_t>(std::rand());
}

// Combines two generators by exclusive or: z advances modulo 2^32 through unsigned wraparound, and
// a new value is built from x and y. The result can be 0 but stays below 1, which irnd depends on.
double NextUniform() {
  ProgState& p = P();
  const uint32_t M = 1u << 30;
  p.z = 129u * p.z + 907633385u;
  // Splitting the values into 30 low bits and 2 high bits leaves headroom, so the sums below
  // cannot overflow 32 bits.
  uint32_t s = (p.x % M) + (p.y % M);
  uint32_t h = (p.x >> 30) + (p.y >> 30);
  if (s >= M) s += p.y % M, h += p.y >> 30;
  // h counts units of 2^30, so removing 4 of them takes away 2^32 and adding 99 puts the remainder
  // back: arithmetic modulo 2^32 - 99. It is repeated below because the carry from s can push h
  // over the limit again.
  if (h >= 4) h -= 4, s += 99;
  if (s >= M) s -= M, h += 1;
  if (h >= 4) h -= 4, s += 99;
  uint32_t ny = s + h * M;
  p.x = p.y;
  p.y = ny;
  return static_cast<double>(p.z ^ p.y) / 4294967296.0;
}

double Power(double b, double e, int& err) {
  err = 0;
  if (b < 0) {
    if (e != std::trunc(e)) {
      err = 1001;
      return V;
    }
    double r = std::pow(-b, e);
    // fmod keeps the sign of its first argument, so fabs is needed for odd negative exponents such
    // as -3 to compare equal to 1.
    return std::fmod(std::fabs(e), 2.0) == 1.0 ? -r : r;
  }
  if (b == 0 && e == 0) return 1;
  return std::pow(b, e);
}

// Calls a builtin directly, without translating or using the stack. An unknown name or one without
// a function gives error 1000, the same code as a wrong argument count.
double CallBuiltin(const char* name, const double* args, int count, int& error) {
  error = 0;
  FiProgInstall();
  int n = Lookup(name ? name : "");
  if (n < 0 || !P().symbols[static_cast<size_t>(n)].fn) {
    error = 1000;
    return V;
  }
  return P().symbols[static_cast<size_t>(n)].fn(args, count, error);
}

// Clears the installed flag too, so the next FiProgInstall rebuilds the table and reseeds the
// generator.
void ResetForTests() { P() = ProgState(); }

}  // namespace ui::prog

using ui::prog::P;

void FiProgInstall() {
  auto& p = P();
  if (p.installed) return;
  p.installed = true;
  using namespace ui::prog;
  AddSymbol("show", "show  item    gives information on that item", kShow, 0, nullptr);
  AddSymbol("pi", "", kConst, 3.141592653589793, nullptr);
  AddSymbol("e", "", kConst, 2.718281828459045, nullptr);
  AddSymbol("deg", "Radians*deg = Degrees", kConst, 57.29577951308232, nullptr);
  AddSymbol("goldr", "Golden ratio", kConst, 1.618033988749895, nullptr);
  struct F {
    const char* name;
    Builtin fn;
    const char* desc;
  } fns[] = {
      {"abs", FAbs, "abs(x) : absolute value of x"},
      {"acos", FAcos, "acos(x) : arccosinus function for x in [-1,1], returning radians"},
      {"asin", FAsin, "asin(x) : arcsinus function for x in [-1,1], returning radians"},
      {"atan", FAtan, "atan(x) : arctangens function, returning radians"},
      {"cos", FCos, "cos(x) : cosinus function at x radians"},
      {"exp", FExp, "exp(x) : exponential function (or use e^x)"},
      {"frac", FFrac, "frac(x) : decimal fraction"},
      {"gamma", FGamma, "gamma(x) : Gamma function"},
      {"ingamma", FIngamma, "ingamma(a,x) : Complem. incomplete gamma fct.. gamma(a) = ingamma(a,0)"},
      {"int", FInt, "int(x) : integer part"},
      {"irnd", FIrnd, "irnd(x) : random integer from 1 to (integer) x"},
      {"log", FLog, "log(x) : natural logarithm"},
      {"log10", FLog10, "log10(x) : logarithm with base 10"},
      {"max", FMax, "max(x1,x2,...) : the maximum of one or more values"},
      {"min", FMin, "min(x1,x2,...) : the minimum of one or more values"},
      {"mod", FMod, "mod(x1,x2) : x1 modulus x2 = x1 - int(x1/x2) * x2"},
      {"normaldens", FNormaldens, "normaldens(x,mean,stdv) : Density function for Normal distribution"},
      {"normaldist", FNormaldist, "normaldist(x,mean,stdv) : Distribution function for Normal distribution"},
      {"normalinv", FNormalinv, "normalinv(prob,mean,stdv) : Fractile in normal distribution"},
      {"rand", FRand, "rand() : random number between 0 and 1"},
      {"sin", FSin, "sin(x) : sinus function at x radians"},
      {"stdnormdens", FStdnormdens, "stdnormdens(x) : Standard normal density function"},
      {"stdnormdist", FStdnormdist, "stdnormdist(x) : Standard normal distribution function"},
      {"stdnorminv", FStdnorminv, "stdnorminv(prob) : Fractile in standard normal distribution"},
      {"sqrt", FSqrt, "sqrt(x) : square root"},
      {"tan", FTan, "tan(x) : tangens function at x radians"},
  };
  for (const F& f : fns) AddSymbol(f.name, f.desc, kFunc, 0, f.fn);
  AddSymbol("setseed", "setseed(x) : set seed for random generator to x", kProc, 0, FSetseed);
  Seed(0);
  p.xmax = std::sqrt(2 * std::log(V / 10));
  // asin(1) is pi/2, so this is the square root of 2*pi.
  p.sqrt2pi = std::sqrt(4 * std::asin(1.0));
}

int FiProgRun(const std::string& segment) {
  FiProgInstall();
  auto& p = P();
  // A run that stopped on an error may have left entries behind.
  p.stack.clear();
  std::string first = segment;
  ui::prog::Translator t(first);
  int ok = 0;
  // The error exit is armed for translation only. The final Execute below runs with it disarmed
  // and finds errors by polling after each instruction.
  FiTtyArmErrorExit(1);
  try {
    ok = t.Run();
  } catch (const FiTtyErrorExit&) {
    ok = 0;
    p.code.clear();
  }
  FiTtyArmErrorExit(0);
  if (!ok) return 0;
  if (p.code.empty()) return 1;  // a show statement has run
  return ui::prog::Translator::Execute() ? 1 : 0;
}

// Returns 1 when the variable was set, 0 when the table is full and -1 when the name belongs to a
// constant, function, procedure or show. An existing variable has both its value and its
// description replaced.
int FiProgSetVariable(const char* name, const char* description, double value) {
  FiProgInstall();
  int n = ui::prog::Lookup(name ? name : "");
  if (n >= 0) {
    ui::prog::Symbol& s = P().symbols[static_cast<size_t>(n)];
    if (s.type != ui::prog::kVar && s.type != ui::prog::kUndef) return -1;
    s.type = ui::prog::kVar;
    s.value = value;
    s.description = description ? description : "";
    return 1;
  }
  return ui::prog::AddSymbol(name ? name : "", description ? description : "", ui::prog::kVar, value, nullptr) < 0 ? 0
                                                                                                                   : 1;
}

void FiProgHelpList(int which) {
  FiProgInstall();
  auto line = [](const char* t) {
    FiOutAdd("  ");
    FiOutAdd(t);
    FiOutAdd("\n");
  };
  // The order matches which: 0 constants, 1 functions, 2 procedures, 3 variables. The mask applied
  // below keeps the index inside this array.
  static const int types[] = {ui::prog::kConst, ui::prog::kFunc, ui::prog::kProc, ui::prog::kVar};
  if (which == 0) {
    line("Constants cannot be changed.");
    line("The following constants are available:");
  } else if (which == 1) {
    line("The following builtin functions are available:");
  } else if (which == 2) {
    line("The following builtin procedures are available:");
  } else {
    line("Variables are assigned a value using the syntax:");
    line("      name = expression");
    line("The name of a variable must start with a-z or A-Z.  The following");
    line("letters can be a-z A-Z _ or 0-9.");
  }
  WfListNode* list = nullptr;
  WfListNode* last = nullptr;
  for (const auto& s : P().symbols)
    if (s.type == types[which & 3]) {
      last = WfListInsAfter(last, s.name.c_str());
      // Insertion goes after last, which preserves table order; the head must be remembered
      // separately for printing and freeing.
      if (!list) list = last;
    }
  if (which == 3) line(list ? "The following variables have been defined:" : "No variables have been defined");
  FiOutList(list);
  WfListFree(list);
}
