/*
 * Compiles Fortran-style format text into a flat list of operations and runs that list to write
 * values as text records or to read them back. The Format constructor hands the text to
 * FormatParser, which fills in the operations, the pooled literals and the reversion index, or
 * leaves a refusal status that Write and Read return before running anything. Both directions
 * share RunFormat, which keeps the repeat, scale and reversion state and calls a Writer or a
 * Reader for the fields and column moves. Writer gets number fields from FieldEditor, whose digits
 * come from NumberEditor with ties rounded away from zero. Reader uses ParseReal and
 * ReadIntegerField.
 */
#include "runtime/text/format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace rt {

const char* FmtStatusText(int status) {
  switch (status) {
    case kFmtOk: return "";
    case kFmtEnd: return "end of records";
    case kFmtBadFormat: return "format refused";
    case kFmtWrongType: return "item does not suit its edit descriptor";
    case kFmtNoDataEdit: return "items remain but the format has no data edit descriptor";
    case kFmtBadInteger: return "integer field refused";
    case kFmtBadReal: return "real field refused";
    case kFmtBadLogical: return "logical field refused";
    case kFmtTooLong: return "records too long or format running without items";
    default: return "unknown format status";
  }
}

// ---------------------------------------------------------------------------
// Parsing

namespace {

constexpr int kMaxNumericWidth = 1000;      // w and d of I, F, E, G, L
constexpr int kMaxCount = 100000;           // repeat counts, A widths, positions
constexpr int kMaxScale = 1000;             // |k| of kP
constexpr int kMaxExpDigits = 9;            // e of Ew.dEe
constexpr int kMaxNesting = 32;             // nested groups
constexpr long kMaxStepsPerItem = 1000000;  // operations run without an item
constexpr size_t kMaxOutput = 1 << 24;      // characters of the records of one write

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Recursive-descent parser that writes straight into the Format it is given. The text is compacted
// once, then p_ walks it up to end_. The first failure sets failed_, and the parse methods return
// as soon as they see it.
class FormatParser {
 public:
  FormatParser(std::string_view text, Format& f) : f_(f) { Compact(text); }

  void Run() {
    f_.ops_.clear();
    f_.texts_.clear();
    f_.reversion_ = 0;
    f_.has_data_ = false;
    // Compact may already have failed in the constructor. Finish still has to run then, because it
    // is what sets the status.
    if (failed_) return Finish();
    if (s_.empty()) return Fail("empty format");
    size_t begin = 0, end = s_.size();
    // The outer parentheses are dropped only when the first one closes at the very last character.
    // In "(I3),(I4)" the match is earlier, so both stay as groups.
    if (s_[0] == '(' && MatchingParen(0) == s_.size() - 1) {
      begin = 1;
      end = s_.size() - 1;
    }
    end_ = end;
    p_ = begin;
    ParseList(0);
    // ParseList also stops at a ')', so text left over here means a closing parenthesis without an
    // opening one.
    if (!failed_ && p_ != end_) Fail("unexpected text");
    Finish();
  }

 private:
  // Removes blanks outside quoted literals and upper-cases letters there.
  void Compact(std::string_view t) {
    // Holds the open quote character, or 0 outside literals. Both quotes of a doubled pair are
    // copied, so the later scans still see the pair and can fold it.
    char quote = 0;
    for (char c : t) {
      if (quote) {
        s_.push_back(c);
        if (c == quote) quote = 0;  // a doubled quote re-opens at the next char
      } else if (c == '\'' || c == '"') {
        quote = c;
        s_.push_back(c);
      } else if (c != ' ' && c != '\t') {
        s_.push_back(Upper(c));
      }
    }
    if (quote) Fail("unterminated literal");
  }

  size_t MatchingParen(size_t open) const {
    int depth = 0;
    for (size_t i = open; i < s_.size(); ++i) {
      char c = s_[i];
      if (c == '\'' || c == '"') {
        // Literals are skipped whole so that a parenthesis inside quotes does not count.
        // LiteralEnd gives the index after the closing quote, and the step back cancels the loop's
        // own increment.
        i = LiteralEnd(i);
        if (i == std::string::npos) return i;
        --i;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return i;
    }
    return std::string::npos;
  }

  // Index just after the literal that starts at i, npos when unterminated.
  size_t LiteralEnd(size_t i) const {
    char q = s_[i];
    for (size_t j = i + 1; j < s_.size(); ++j) {
      if (s_[j] == q) {
        if (j + 1 < s_.size() && s_[j + 1] == q) {
          ++j;
          continue;
        }
        return j + 1;
      }
    }
    return std::string::npos;
  }

  void Finish() {
    // A refused format must not keep a half-built list: a group whose end was not reached would
    // leave the runner with unbalanced counters. The text in error_ stays as Fail left it.
    if (failed_) {
      f_.status_ = kFmtBadFormat;
      f_.ops_.clear();
      f_.texts_.clear();
      f_.reversion_ = 0;
      f_.has_data_ = false;
    } else {
      f_.status_ = kFmtOk;
      f_.error_.clear();
    }
  }

  void Fail(const char* what) {
    // The first failure wins, so callers may call Fail again after Number has already reported
    // one. The excerpt comes from the compacted text, without blanks and in upper case outside
    // literals.
    if (failed_) return;
    failed_ = true;
    std::string near = p_ < s_.size() ? s_.substr(p_, 12) : std::string("end of format");
    f_.error_ = std::string(what) + " near \"" + near + "\"";
  }

  bool AtEnd() const { return p_ >= end_; }
  char Peek() const { return AtEnd() ? '\0' : s_[p_]; }

  // Reads an unsigned integer; -1 when there is no digit or it is too large.
  int Number(int max) {
    // The two reasons for -1 differ in failed_: a missing number leaves it clear, an oversized one
    // sets it. The limit is tested after each digit, so v cannot overflow however long the digit
    // string is.
    if (!IsDigit(Peek())) return -1;
    long long v = 0;
    while (IsDigit(Peek())) {
      v = v * 10 + (s_[p_++] - '0');
      if (v > max) {
        Fail("number too large");
        return -1;
      }
    }
    return static_cast<int>(v);
  }

  void ParseList(int depth) {
    bool need_item = false;
    for (;;) {
      if (failed_) return;
      // An empty list is accepted, and commas between items are optional, so "1PE12.4" parses as a
      // scale followed by a data descriptor. A trailing comma is caught here, a doubled one by
      // ParseItem as an unknown descriptor.
      if (AtEnd() || Peek() == ')') {
        if (need_item) Fail("edit descriptor expected after ','");
        return;
      }
      ParseItem(depth);
      if (failed_) return;
      need_item = false;
      if (Peek() == ',') {
        ++p_;
        need_item = true;
      }
    }
  }

  void Push(FmtOp op) { f_.ops_.push_back(op); }

  void ParseItem(int depth) {
    char c = Peek();
    // A sign can only begin a scale factor; no other descriptor takes a signed number.
    if (c == '+' || c == '-') {
      ++p_;
      int k = Number(kMaxScale);
      if (k < 0 || Peek() != 'P') return Fail("bad scale factor");
      ++p_;
      Push({FmtOp::Code::kP, 1, c == '-' ? -k : k});
      return;
    }
    // Stays at -1 when no number was written, which lets literals and T refuse even an explicit
    // count of 1.
    int count = -1;
    if (IsDigit(c)) {
      count = Number(kMaxCount);
      if (failed_) return;
      c = Peek();
      // The number before P is the scale itself and not a repeat, so 0P is valid and this test
      // must come before the one that refuses counts below 1.
      if (c == 'P') {
        ++p_;
        Push({FmtOp::Code::kP, 1, count});
        return;
      }
      if (count < 1) return Fail("repeat count must be at least 1");
    }
    int repeat = count < 0 ? 1 : count;
    switch (c) {
      case '(': return ParseGroup(repeat, depth);
      case '/':
        ++p_;
        Push({FmtOp::Code::kSlash, repeat});
        return;
      case 'X':
        ++p_;
        // For X the number is a distance and goes into w, with a repeat of 1. The handlers then
        // move by w in one step.
        Push({FmtOp::Code::kX, 1, repeat});
        return;
      case '\'':
      case '"':
        if (count >= 0) return Fail("repeat count before a literal");
        return ParseLiteral();
      case 'I':
      case 'F':
      case 'E':
      case 'G':
      case 'A':
      case 'L': ++p_; return ParseData(c, repeat);
      case 'T':
        if (count >= 0) return Fail("repeat count before T");
        return ParseTab();
      default: return Fail("unknown edit descriptor");
    }
  }

  void ParseGroup(int repeat, int depth) {
    // Depth is 0 for a top-level group, so at most 32 groups can be open at once. RunFormat sizes
    // its counter array from the same constant and does not check it again.
    if (depth >= kMaxNesting) return Fail("groups nested too deeply");
    ++p_;  // '('
    int begin = static_cast<int>(f_.ops_.size());
    Push({FmtOp::Code::kGroupBegin, repeat});
    ParseList(depth + 1);
    if (failed_) return;
    if (Peek() != ')') return Fail("')' expected");
    ++p_;
    int end = static_cast<int>(f_.ops_.size());
    FmtOp op{FmtOp::Code::kGroupEnd, repeat};
    // Links are indices into ops_, not pointers, because the vector may reallocate while the
    // group's contents are pushed.
    op.link = begin;
    Push(op);
    f_.ops_[static_cast<size_t>(begin)].link = end;
    // Each later top-level group overwrites this, so the last one is where the format resumes when
    // items remain. In "(I3,2(F5.1))" that is the 2(F5.1) with its repeat count; without groups it
    // stays 0, the whole format.
    if (depth == 0) f_.reversion_ = begin;
  }

  void ParseLiteral() {
    size_t end = LiteralEnd(p_);
    if (end == std::string::npos || end > end_) return Fail("unterminated literal");
    char q = s_[p_];
    FmtOp op{FmtOp::Code::kLiteral};
    // The literal's characters go into the shared texts_ string, and the operation keeps their
    // offset in link and their count in len. For 'it''s' that is it's with a len of 4.
    op.link = static_cast<int>(f_.texts_.size());
    for (size_t i = p_ + 1; i + 1 < end; ++i) {
      f_.texts_.push_back(s_[i]);
      if (s_[i] == q) ++i;  // doubled quote
    }
    op.len = static_cast<int>(f_.texts_.size()) - op.link;
    Push(op);
    p_ = end;
  }

  void ParseTab() {
    ++p_;  // 'T'
    FmtOp::Code code = FmtOp::Code::kT;
    if (Peek() == 'L') {
      code = FmtOp::Code::kTL;
      ++p_;
    } else if (Peek() == 'R') {
      code = FmtOp::Code::kTR;
      ++p_;
    }
    int n = Number(kMaxCount);
    // This also covers a missing or oversized number, since both come back as -1. T counts columns
    // from 1, so 0 has no meaning.
    if (n < 1) return Fail("bad tab position");
    Push({code, 1, n});
  }

  void ParseData(char c, int repeat) {
    FmtOp op{};
    op.repeat = repeat;
    int wmax = c == 'A' ? kMaxCount : kMaxNumericWidth;
    op.w = Number(wmax);
    if (failed_) return;
    if (op.w == 0) return Fail("field width must be at least 1");
    // No digits were found. Only A may omit its width, and a stored 0 then means the natural
    // length; a written 0 was refused just above, so the two cannot be confused.
    if (op.w < 0) {
      if (c != 'A') return Fail("field width expected");
      op.w = 0;
    }
    switch (c) {
      case 'I':
        op.code = FmtOp::Code::kI;
        // Here -1 means no minimum digit count. It must differ from an explicit .0, which makes a
        // zero value print as blanks.
        op.d = -1;
        if (Peek() == '.') {
          ++p_;
          op.d = Number(kMaxNumericWidth);
          if (op.d < 0) return Fail("minimum digits expected");
          if (op.d > op.w) return Fail("minimum digits exceed the width");
        }
        break;
      case 'F':
      case 'E':
      case 'G':
        op.code = c == 'F' ? FmtOp::Code::kF : c == 'E' ? FmtOp::Code::kE : FmtOp::Code::kG;
        if (Peek() != '.') return Fail("'.' and decimals expected");
        ++p_;
        op.d = Number(kMaxNumericWidth);
        if (op.d < 0) return Fail("decimals expected");
        // F takes no exponent width, so the E in "F8.2E12.4" is left to start the next descriptor.
        if (c != 'F' && Peek() == 'E') {
          ++p_;
          op.e = Number(kMaxExpDigits);
          if (op.e < 1) return Fail("exponent digits expected");
        }
        break;
      case 'A': op.code = FmtOp::Code::kA; break;
      case 'L': op.code = FmtOp::Code::kL; break;
      default: return Fail("unknown edit descriptor");
    }
    f_.has_data_ = true;
    Push(op);
  }

  Format& f_;
  std::string s_;
  size_t p_ = 0;
  size_t end_ = 0;
  bool failed_ = false;
};

Format::Format(std::string_view text) { FormatParser(text, *this).Run(); }

// ---------------------------------------------------------------------------
// Number editing

namespace {

// Depends on the order of the enumerators: the data descriptors must come first and kL must be the
// last of them.
bool IsData(FmtOp::Code c) { return c <= FmtOp::Code::kL; }

// True when ax (finite, > 0) is exactly an odd multiple of 10**r / 2, that is
// a tie when rounding to a multiple of 10**r.
bool IsTieAt(double ax, int r) {
  // Writes ax as m * 2**e with m odd. A tie at 10**r is an odd multiple of 5**r * 2**(r-1), so e
  // must equal r - 1. For r <= 0 that is enough, since multiplying m by a power of 5 keeps it odd;
  // for r > 0 m must also be divisible by 5**r. For example 0.125 is 1 * 2**-3, a tie at r = -2,
  // and 25 is a tie at r = 1.
  int ex = 0;
  double f = std::frexp(ax, &ex);
  auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  int e = ex - 53;
  int tz = std::countr_zero(m);
  m >>= tz;
  e += tz;
  if (e != r - 1) return false;
  if (r <= 0) return true;
  if (r > 22) return false;  // 5**r exceeds every 53-bit mantissa
  std::uint64_t p5 = 1;
  for (int i = 0; i < r; ++i) p5 *= 5;
  return m % p5 == 0;
}

// Adds one unit in the last place of a digit string; returns true on carry out.
bool Increment(std::string& digits) {
  // On carry out the digits have all become 0, "99" turning into "00", and the caller has to put
  // the leading 1 in front.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

// Digits and point of a number, built by the editors below.
class NumberEditor {
 public:
  // The N (>= 1) leading digits of ax (finite, > 0) rounded to nearest, ties
  // away from zero: ax ~ 0.D1D2...DN * 10**x.
  void SigDigits(double ax, int n, std::string& digits, int& x) {
    // std::to_chars may resolve an exact tie downwards, so ties are found with integer arithmetic
    // and redone by hand. With 0.125 and n = 2 it yields "12"; the tie test at -2 holds, the exact
    // "125" is cut to "12" and incremented to "13".
    Scientific(ax, n - 1, digits, x);
    if (IsTieAt(ax, x - n)) {
      Scientific(ax, n, digits, x);  // exact: n + 1 digits ending in 5
      digits.pop_back();
      if (Increment(digits)) {
        digits.insert(digits.begin(), '1');
        // The length must stay n, so the last zero is dropped and the exponent x takes up the
        // carry. FixedDigits instead lets the string grow, because its number of decimals is
        // fixed.
        digits.pop_back();
        ++x;
      }
    }
  }

  // ax (finite, >= 0) rounded to q >= 0 decimals: all digits and the count of
  // digits before the point.
  void FixedDigits(double ax, int q, std::string& digits, int& int_len) {
    // Values below 1 keep their integer zero: 0.125 with q = 2 ends as "013" with int_len 1. EditF
    // strips that zero later.
    Fixed(ax, q, digits, int_len);
    if (ax > 0 && IsTieAt(ax, -q)) {
      Fixed(ax, q + 1, digits, int_len);  // exact
      digits.pop_back();
      if (Increment(digits)) {
        digits.insert(digits.begin(), '1');
        ++int_len;
      }
    }
  }

  // Exact decimal exponent and leading digit of ax (finite, > 0):
  // ax = 0.L... * 10**x.
  void Leading(double ax, int& x, int& lead) {
    // The leading digit has to be exact because RoundToPower compares it with 5. Seventeen digits
    // settle it unless the rest are all zeros, as when a value just below 5 has been rounded up to
    // it.
    Scientific(ax, 16, tmp_, x);
    if (tmp_.find_first_not_of('0', 1) == std::string::npos) {
      // Rounding may have carried into the leading digit: take the whole
      // exact expansion (at most 767 significant digits).
      Scientific(ax, 800, tmp_, x);
    }
    lead = tmp_[0] - '0';
  }

  // ax rounded to a multiple of 10**r (r > 0), as the digit string of the
  // multiple (empty for zero).
  void RoundToPower(double ax, int r, std::string& digits) {
    digits.clear();
    int x = 0, lead = 0;
    Leading(ax, x, lead);
    int n = x - r;
    // n counts the digits at or above place 10**r. When it is negative ax is below a tenth of
    // 10**r and rounds to zero; when it is 0 ax is 0.L... of one unit, so a leading digit of 5 or
    // more rounds up to 1.
    if (n < 0) return;
    if (n == 0) {
      if (lead >= 5) digits = "1";
      return;
    }
    SigDigits(ax, n, digits, x);
    // A carry gives one digit more; the last digit keeps place 10**r.
    if (x - r > n) digits.push_back('0');
  }

 private:
  void Scientific(double ax, int prec, std::string& digits, int& x) {
    // The 32 spare characters hold the first digit, the point and the exponent, so to_chars does
    // not run out of room and its error code need not be tested.
    buf_.resize(static_cast<size_t>(prec) + 32);
    auto res = std::to_chars(buf_.data(), buf_.data() + buf_.size(), ax, std::chars_format::scientific, prec);
    digits.clear();
    const char* p = buf_.data();
    for (; p < res.ptr && *p != 'e'; ++p) {
      if (*p != '.') digits.push_back(*p);
    }
    int e = 0;
    // std::from_chars does not accept a plus sign, so it is skipped, while a minus is left for it
    // to read. The result is raised by one because 1.23e+02 is 0.123 * 10**3 in the form used
    // here.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, e);
    x = e + 1;
  }

  void Fixed(double ax, int q, std::string& digits, int& int_len) {
    // The largest double has 309 digits before the point, so 340 characters beyond the decimals
    // are enough.
    buf_.resize(static_cast<size_t>(q) + 340);
    auto res = std::to_chars(buf_.data(), buf_.data() + buf_.size(), ax, std::chars_format::fixed, q);
    digits.clear();
    int_len = -1;
    for (const char* p = buf_.data(); p < res.ptr; ++p) {
      if (*p == '.') {
        int_len = static_cast<int>(digits.size());
      } else {
        digits.push_back(*p);
      }
    }
    // With q = 0 no point is written, and all the digits belong to the integer part.
    if (int_len < 0) int_len = static_cast<int>(digits.size());
  }

  std::string buf_;
  std::string tmp_;
};

void Stars(std::string& out, int w) { out.assign(static_cast<size_t>(w), '*'); }

void RightAdjust(std::string& out, int w, std::string_view s) {
  // Needs s.size() <= w. A longer string would wrap the unsigned difference into a huge length, so
  // callers test the width first.
  out.assign(static_cast<size_t>(w) - s.size(), ' ');
  out.append(s);
}

// Infinity and NaN in a field of width w.
void EditSpecial(double v, int w, std::string& out) {
  // The long spelling is used only when it fits: 8 columns for Infinity and 9 with its minus sign.
  // NaN is written without a sign.
  std::string_view s;
  if (std::isnan(v)) {
    s = "NaN";
  } else if (v > 0) {
    s = w >= 8 ? "Infinity" : "Inf";
  } else {
    s = w >= 9 ? "-Infinity" : "-Inf";
  }
  if (static_cast<int>(s.size()) > w) return Stars(out, w);
  RightAdjust(out, w, s);
}

}  // namespace

// Edits one value into out, replacing its contents with exactly w characters; a value that does
// not fit becomes w stars. The member strings are scratch space, so one instance must not serve
// two calls at the same time.
class FieldEditor {
 public:
  void EditI(int v, int w, int m, std::string& out) {
    // Widened before negating, because the smallest int has no positive counterpart in int.
    long long a = v < 0 ? -static_cast<long long>(v) : v;
    char num[24];
    auto res = std::to_chars(num, num + sizeof num, a);
    std::string_view digits(num, static_cast<size_t>(res.ptr - num));
    if (m == 0 && v == 0) digits = {};
    // With v = -7, w = 6 and m = 3 there are two zeros and need is 4, which gives two blanks and
    // then -007.
    int zeros = m > static_cast<int>(digits.size()) ? m - static_cast<int>(digits.size()) : 0;
    int need = (v < 0 ? 1 : 0) + zeros + static_cast<int>(digits.size());
    if (need > w) return Stars(out, w);
    out.assign(static_cast<size_t>(w - need), ' ');
    if (v < 0) out.push_back('-');
    out.append(static_cast<size_t>(zeros), '0');
    out.append(digits);
  }

  void EditF(double v, int w, int d, int k, std::string& out) {
    if (!std::isfinite(v)) return EditSpecial(v, w, out);
    bool neg = std::signbit(v);
    double ax = std::fabs(v);
    int int_len = 0;  // digits before the point of the scaled value
    if (ax == 0) {
      digits_.assign(static_cast<size_t>(d), '0');
    } else {
      // Values with more integer digits than the field are stars at once.
      if (std::log10(ax) + k >= w + 1) return Stars(out, w);
      // The scale multiplies the printed value by 10**k. Rounding ax itself to d + k decimals and
      // then moving the point avoids an inexact multiplication: 3.14159 with d = 2 and k = 1 is
      // rounded to 3.142 and printed as 31.42.
      int q = d + k;
      if (q >= 0) {
        ed_.FixedDigits(ax, q, digits_, int_len);
        int_len += k;
      } else {
        ed_.RoundToPower(ax, -q, digits_);
        // The string now counts units of 10**-d of the scaled value, so its last d digits are the
        // decimals. For 12345 with d = 1 and k = -3 it is "123", printed as 12.3.
        int_len = static_cast<int>(digits_.size()) - d;
      }
      if (int_len < 0) {
        // A negative scale can move the point left of the first digit, and the gap is filled with
        // zeros. With 5.0, d = 4 and k = -3 the digits "50" become "0050".
        digits_.insert(0, static_cast<size_t>(-int_len), '0');
        int_len = 0;
      }
      size_t lead = 0;
      while (static_cast<int>(lead) < int_len && digits_[lead] == '0') ++lead;
      digits_.erase(0, lead);
      int_len -= static_cast<int>(lead);
    }
    // A value that rounds to zero loses its minus sign, so -0.001 in F6.2 prints as 0.00. This has
    // to precede the width count, which includes the sign.
    if (digits_.find_first_not_of('0') == std::string::npos) neg = false;
    int need = (neg ? 1 : 0) + int_len + 1 + d;
    bool zero = false;
    // The zero before the point is optional when there are decimals: 0.25 prints as 0.25 in F4.2
    // but as .25 in F3.2. With d = 0 it is mandatory, since a lone point would show no digit.
    if (int_len == 0) {
      if (d == 0) {
        zero = true;  // "0." at least
        ++need;
      } else if (need + 1 <= w) {
        zero = true;
        ++need;
      }
    }
    if (need > w) return Stars(out, w);
    out.assign(static_cast<size_t>(w - need), ' ');
    if (neg) out.push_back('-');
    if (zero) out.push_back('0');
    out.append(digits_, 0, static_cast<size_t>(int_len));
    out.push_back('.');
    out.append(digits_, static_cast<size_t>(int_len), std::string::npos);
  }

  void EditE(double v, int w, int d, int e, int k, std::string& out) {
    if (!std::isfinite(v)) return EditSpecial(v, w, out);
    int n = 0;  // significant digits
    // For k <= 0 the field has -k zeros after the point and then d + k digits. For k > 0 it has k
    // digits before the point and d - k + 1 after it, d + 1 in all. Scales outside -d < k < d + 2
    // would leave no valid digit count and give stars.
    if (k <= 0) {
      if (k <= -d) return Stars(out, w);
      n = d + k;
    } else {
      if (k >= d + 2) return Stars(out, w);
      n = d + 1;
    }
    bool neg = std::signbit(v);
    double ax = std::fabs(v);
    int expo = 0;
    if (ax == 0) {
      neg = false;
      digits_.assign(static_cast<size_t>(n), '0');
    } else {
      int x = 0;
      ed_.SigDigits(ax, n, digits_, x);
      // Moving the point by k is made up for in the exponent. 1234.0 with d = 3 prints as
      // 0.123E+04 for k = 0 and as 1.234E+03 for k = 1.
      expo = x - k;
    }
    // Exponent part.
    int ae = expo < 0 ? -expo : expo;
    char ebuf[16];
    char* p = ebuf;
    int edig = e;
    // An explicit e fixes the number of exponent digits, and an exponent that needs more gives
    // stars. Without it two digits follow the letter, and a three-digit exponent drops the letter,
    // as in +100, to keep the same width.
    if (e > 0) {
      long long lim = 1;
      for (int i = 0; i < e; ++i) lim *= 10;
      if (ae >= lim) return Stars(out, w);
      *p++ = 'E';
    } else if (ae <= 99) {
      edig = 2;
      *p++ = 'E';
    } else if (ae <= 999) {
      edig = 3;
    } else {
      return Stars(out, w);
    }
    *p++ = expo < 0 ? '-' : '+';
    char num[16];
    auto res = std::to_chars(num, num + sizeof num, ae);
    int nd = static_cast<int>(res.ptr - num);
    for (int i = nd; i < edig; ++i) *p++ = '0';
    std::memcpy(p, num, static_cast<size_t>(nd));
    p += nd;
    int elen = static_cast<int>(p - ebuf);

    int int_len = k > 0 ? k : 0;
    int frac_len = k > 0 ? d - k + 1 : d;
    int need = (neg ? 1 : 0) + int_len + 1 + frac_len + elen;
    // As in EditF, the zero before the point is written only when a column is left for it.
    bool zero = int_len == 0 && need + 1 <= w;
    if (zero) ++need;
    if (need > w) return Stars(out, w);
    out.assign(static_cast<size_t>(w - need), ' ');
    if (neg) out.push_back('-');
    if (zero) out.push_back('0');
    if (k > 0) {
      out.append(digits_, 0, static_cast<size_t>(k));
      out.push_back('.');
      out.append(digits_, static_cast<size_t>(k), std::string::npos);
    } else {
      out.push_back('.');
      out.append(static_cast<size_t>(-k), '0');
      out.append(digits_);
    }
    out.append(ebuf, static_cast<size_t>(elen));
  }

  void EditG(double v, int w, int d, int e, int k, std::string& out) {
    if (!std::isfinite(v)) return EditSpecial(v, w, out);
    // The width of the exponent part, left blank after the number when fixed-point form is chosen.
    // Both forms then line up in a column.
    int n = e > 0 ? e + 2 : 4;
    double ax = std::fabs(v);
    int x = 0;
    if (d == 0) {
      return EditE(v, w, d, e, k, out);  // zero included
    } else if (ax == 0) {
      x = 1;  // fixed point with d - 1 decimals
    } else {
      // The form is chosen from the rounded value. 123.4 in G12.4 has x = 3 and prints as F8.1
      // plus four blanks, while 9999.6 rounds to 1000 with x = 5, beyond d = 4, and goes to EditE.
      ed_.SigDigits(ax, d, gdig_, x);
      if (x < 0 || x > d) return EditE(v, w, d, e, k, out);
    }
    if (w - n < 1) return Stars(out, w);
    // The scale factor does not apply to the fixed-point form, so 0 is passed in place of k.
    EditF(v, w - n, std::max(d - x, 0), 0, out);
    // A number that does not fit stars the whole field, blanks included.
    if (out[0] == '*') return Stars(out, w);
    out.append(static_cast<size_t>(n), ' ');
  }

  // List-directed real: n significant digits right-adjusted in width w.
  void EditList(double v, int n, int w, std::string& out) {
    if (!std::isfinite(v)) return EditSpecial(v, w, out);
    double ax = std::fabs(v);
    if (ax == 0) return EditF(0.0, w, n - 1, 0, out);
    int x = 0;
    ed_.SigDigits(ax, n, gdig_, x);
    // x is the number of integer digits after rounding. From 0 to n the value is written in fixed
    // point with n - x decimals.
    if (x >= 0 && x <= n) return EditF(v, w, n - x, 0, out);
    // With a scale of 1 the printed exponent is x - 1, so that is the value tested. Passing the
    // digit count explicitly keeps the letter E even with three exponent digits.
    EditE(v, w, n - 1, x - 1 > 99 || x - 1 < -99 ? 3 : 2, 1, out);
  }

 private:
  NumberEditor ed_;
  std::string digits_;
  std::string gdig_;
};

// ---------------------------------------------------------------------------
// Running a format

namespace {

// Walks the operations of a format for n items. The handler gets:
//   int Data(const FmtOp&, size_t item, int scale)  -> status
//   int Control(const FmtOp&, std::string_view literal)  -> status
//   void NewRecord()
template <class Handler>
int RunFormat(const std::vector<FmtOp>& ops, std::string_view texts, int reversion, size_t n, Handler& h) {
  // The run ends well in two places: at a data descriptor with no item left, or at the end of the
  // list with no item left. Literals and moves before that point still take effect, later ones do
  // not. The scale stays in force across groups and reversion until another P changes it.
  size_t next = 0;
  int scale = 0;
  bool data_since_start = false;
  int counts[kMaxNesting + 1];  // remaining passes of the open groups
  int depth = 0;
  long steps = 0;  // operations since the last item

  size_t i = 0;
  for (;;) {
    // Bounds the work of formats whose nested repeats hold no data descriptor. The count starts
    // again with each item.
    if (++steps > kMaxStepsPerItem) return kFmtTooLong;
    if (i == ops.size()) {
      if (next >= n) return kFmtOk;
      // A pass that used no item would repeat forever. For "(I3,('x'))" with two items the second
      // pass runs only the inner group and ends here.
      if (!data_since_start) return kFmtNoDataEdit;
      h.NewRecord();
      i = static_cast<size_t>(reversion);
      data_since_start = false;
      continue;
    }
    const FmtOp& op = ops[i];
    switch (op.code) {
      case FmtOp::Code::kGroupBegin:
        counts[depth++] = op.repeat;
        ++i;
        break;
      case FmtOp::Code::kGroupEnd:
        if (--counts[depth - 1] > 0) {
          // Jumps to the operation after the group's beginning; landing on the beginning itself
          // would reset the counter.
          i = static_cast<size_t>(op.link) + 1;
        } else {
          --depth;
          ++i;
        }
        break;
      case FmtOp::Code::kP:
        scale = op.w;
        ++i;
        break;
      case FmtOp::Code::kSlash:
        for (int r = 0; r < op.repeat; ++r) h.NewRecord();
        // One slash can start many records, so its repeat is charged to the step limit too.
        steps += op.repeat;
        ++i;
        break;
      case FmtOp::Code::kLiteral: {
        int st = h.Control(op, texts.substr(static_cast<size_t>(op.link), static_cast<size_t>(op.len)));
        if (st != kFmtOk) return st;
        ++i;
        break;
      }
      default:
        if (IsData(op.code)) {
          for (int r = 0; r < op.repeat; ++r) {
            // Checked on each repetition, so 3I4 with two items stops cleanly after the second.
            if (next >= n) return kFmtOk;
            int st = h.Data(op, next++, scale);
            if (st != kFmtOk) return st;
            data_since_start = true;
            steps = 0;
          }
        } else {
          int st = h.Control(op, {});
          if (st != kFmtOk) return st;
        }
        ++i;
        break;
    }
  }
}

// Builds the current record in rec_ and appends finished ones to the caller's vector. Column moves
// change only pos_; blanks are filled in when something is put further right, so a trailing 5X
// adds no characters.
class Writer {
 public:
  Writer(std::span<const FmtValue> items, std::vector<std::string>& out) : items_(items), out_(out) {}

  int Data(const FmtOp& op, size_t item, int scale) {
    const FmtValue& v = items_[item];
    using K = FmtValue::Kind;
    bool real = v.kind() == K::kFloat || v.kind() == K::kDouble;
    double x = !real ? 0.0 : v.kind() == K::kFloat ? static_cast<double>(v.float_value()) : v.double_value();
    switch (op.code) {
      case FmtOp::Code::kI:
        if (v.kind() != K::kInt) return kFmtWrongType;
        ed_.EditI(v.int_value(), op.w, op.d, field_);
        break;
      case FmtOp::Code::kF:
        if (!real) return kFmtWrongType;
        ed_.EditF(x, op.w, op.d, scale, field_);
        break;
      case FmtOp::Code::kE:
        if (!real) return kFmtWrongType;
        ed_.EditE(x, op.w, op.d, op.e, scale, field_);
        break;
      case FmtOp::Code::kG:
        if (real) {
          ed_.EditG(x, op.w, op.d, op.e, scale, field_);
        } else if (v.kind() == K::kInt) {
          ed_.EditI(v.int_value(), op.w, -1, field_);
        } else if (v.kind() == K::kText) {
          EditA(v.text_value(), op.w);
        } else {
          EditL(v.logical_value(), op.w);
        }
        break;
      case FmtOp::Code::kA:
        if (v.kind() != K::kText) return kFmtWrongType;
        EditA(v.text_value(), op.w);
        break;
      case FmtOp::Code::kL:
        if (v.kind() != K::kLogical) return kFmtWrongType;
        EditL(v.logical_value(), op.w);
        break;
      default: break;
    }
    return Put(field_);
  }

  int Control(const FmtOp& op, std::string_view literal) {
    switch (op.code) {
      case FmtOp::Code::kLiteral: return Put(literal);
      case FmtOp::Code::kX:
      case FmtOp::Code::kTR: pos_ += static_cast<size_t>(op.w); break;
      // Stops at the first column instead of wrapping the unsigned position.
      case FmtOp::Code::kTL: pos_ -= std::min(pos_, static_cast<size_t>(op.w)); break;
      case FmtOp::Code::kT: pos_ = static_cast<size_t>(op.w) - 1; break;
      default: break;
    }
    return kFmtOk;
  }

  void NewRecord() {
    // The size must be added before the record is moved out.
    done_ += rec_.size();
    out_.push_back(std::move(rec_));
    rec_.clear();
    pos_ = 0;
  }

  // Pushes the last record even when it is empty, so a run yields at least one record.
  void Finish() { NewRecord(); }

 private:
  void EditA(std::string_view s, int w) {
    // Without a width the text is copied whole. ABC becomes two blanks and ABC in A5, but is cut
    // to AB in A2.
    if (w == 0) {
      field_.assign(s);
    } else if (static_cast<size_t>(w) > s.size()) {
      RightAdjust(field_, w, s);
    } else {
      field_.assign(s.substr(0, static_cast<size_t>(w)));
    }
  }
  void EditL(bool b, int w) {
    field_.assign(static_cast<size_t>(w) - 1, ' ');
    field_.push_back(b ? 'T' : 'F');
  }
  int Put(std::string_view s) {
    // The limit holds for all records together: a short format must not
    // build one long record after another.
    if (done_ + std::max(rec_.size(), pos_ + s.size()) > kMaxOutput) return kFmtTooLong;
    // Tests and grows to the furthest column reached. After T or TL the new characters overwrite
    // what stands there, and the rest of the record is kept.
    if (rec_.size() < pos_ + s.size()) rec_.resize(pos_ + s.size(), ' ');
    // An empty view may hold a null pointer, which memcpy does not allow even for zero bytes.
    if (!s.empty()) std::memcpy(rec_.data() + pos_, s.data(), s.size());
    pos_ += s.size();
    return kFmtOk;
  }

  std::span<const FmtValue> items_;
  std::vector<std::string>& out_;
  std::string rec_;
  size_t pos_ = 0;
  size_t done_ = 0;  // characters of the records finished
  std::string field_;
  FieldEditor ed_;
};

// Collects the digits of a numeric field without allocating for usual sizes.
class DigitBuffer {
 public:
  void push(char c) {
    if (n_ < sizeof local_) {
      local_[n_] = c;
    } else {
      // On the first character that does not fit, the full local array is copied to the heap
      // string. From then on data() returns the heap copy, which holds all the digits.
      if (heap_.empty()) heap_.assign(local_, n_);
      heap_.push_back(c);
    }
    ++n_;
  }
  const char* data() const { return n_ <= sizeof local_ ? local_ : heap_.data(); }
  size_t size() const { return n_; }
  std::string str() const { return std::string(data(), n_); }

 private:
  char local_[80];
  size_t n_ = 0;
  std::string heap_;
};

// The characters of a numeric input field, its blanks skipped wherever
// they stand.
class FieldCursor {
 public:
  // Only the space character counts as blank. next() advances by one character, so peek() must
  // come first to move past the blanks.
  explicit FieldCursor(std::string_view field) : f_(field) {}
  // The next character that is not a blank, or NUL at the end.
  char peek() {
    while (i_ < f_.size() && f_[i_] == ' ') ++i_;
    return i_ < f_.size() ? f_[i_] : '\0';
  }
  void next() { ++i_; }
  // Takes an optional sign: whether it is "-".
  bool sign() {
    const char c = peek();
    if (c != '+' && c != '-') return false;
    ++i_;
    return c == '-';
  }
  // Takes the digits that follow into V (V * 10 + digit, held at CAP):
  // whether there was one.
  bool digits(long long& v, long long cap) {
    bool any = false;
    while (IsDigit(peek())) {
      any = true;
      // Holding the value at cap lets any number of digits be read without overflow, provided that
      // cap * 10 + 9 fits in long long.
      v = std::min(v * 10 + (f_[i_++] - '0'), cap);
    }
    return any;
  }

 private:
  std::string_view f_;
  size_t i_ = 0;
};

// Collects the significant digits as one integer, keeps the position of the point as a power of
// ten in shift, and leaves the conversion to std::from_chars, so rounding happens once. A blank
// field is zero. On failure value is left unchanged.
template <class T>
int ParseReal(std::string_view field, int d, int k, T& value) {
  FieldCursor in(field);
  char c = in.peek();
  if (c == '\0') {
    value = 0;
    return kFmtOk;
  }
  const bool neg = in.sign();
  DigitBuffer digits;
  long long shift = 0;  // power of ten to apply to the digits
  bool point = false, any = false;
  for (;;) {
    c = in.peek();
    if (IsDigit(c)) {
      any = true;
      // Leading zeros are not stored, but those after the point still lower shift: 0.005 gives the
      // digit 5 and a shift of -3.
      if (c != '0' || digits.size() > 0) digits.push(c);
      if (point) --shift;
      in.next();
    } else if (c == '.' && !point) {
      point = true;
      in.next();
    } else {
      break;
    }
  }
  if (!any) return kFmtBadReal;
  // Digits after the point of a value whose leading zeros were dropped still
  // count through `shift`; integer zeros before the first digit do not.
  bool has_exp = false;
  long long ex = 0;
  c = in.peek();
  // The letter is optional, so 1.5+3 reads as 1500. Once an exponent part has begun it needs at
  // least one digit, and nothing may follow it.
  if (c != '\0') {
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') in.next();
    const bool eneg = in.sign();
    if (!in.digits(ex, 1000000) || in.peek() != '\0') return kFmtBadReal;
    has_exp = true;
    if (eneg) ex = -ex;
  }
  // Without a written point the last d digits are decimals, so 12345 with d = 2 is 123.45. The
  // scale divides by 10**k only when no exponent was given: 12.5 with k = 1 reads as 1.25.
  if (!point) shift -= d;
  if (!has_exp) shift -= k;
  shift += ex;
  // An all-zero field is zero whatever its exponent, and keeps its sign.
  if (digits.size() == 0) {
    value = neg ? -T(0) : T(0);
    return kFmtOk;
  }
  char tail[32];
  tail[0] = 'e';
  auto res = std::to_chars(tail + 1, tail + sizeof tail, shift);
  std::string text;
  const char* first = nullptr;
  const char* last = nullptr;
  char local[128];
  size_t tl = static_cast<size_t>(res.ptr - tail);
  if (digits.size() + tl <= sizeof local) {
    std::memcpy(local, digits.data(), digits.size());
    std::memcpy(local + digits.size(), tail, tl);
    first = local;
    last = local + digits.size() + tl;
  } else {
    text = digits.str();
    text.append(tail, tl);
    first = text.data();
    last = first + text.size();
  }
  T v{};
  auto r = std::from_chars(first, last, v, std::chars_format::scientific);
  // from_chars reports overflow and underflow with the same code and leaves v alone, so strtof or
  // strtod tells them apart. Those need a terminated string, hence the copy.
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow gives zero or a subnormal; overflow is refused.
    std::string z(first, last);
    v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(z.c_str(), nullptr))
                                   : static_cast<T>(std::strtod(z.c_str(), nullptr));
    if (std::isinf(v)) return kFmtBadReal;
  } else if (r.ec != std::errc() || r.ptr != last) {
    return kFmtBadReal;
  }
  value = neg ? -v : v;
  return kFmtOk;
}

// Walks the input records, with ri_ as the current record and pos_ as the column in it. Values are
// stored as they are read, so targets before a failing item keep their new values.
class Reader {
 public:
  Reader(std::span<const std::string_view> records, std::span<const FmtRef> targets)
      : recs_(records), targets_(targets) {}

  int Data(const FmtOp& op, size_t item, int scale) {
    // Must come before any Take, which indexes the record without a check. Moving past the last
    // record is harmless until an item is wanted.
    if (ri_ >= recs_.size()) return kFmtEnd;
    const FmtRef& t = targets_[item];
    using K = FmtRef::Kind;
    switch (op.code) {
      case FmtOp::Code::kI:
        if (t.kind() != K::kInt) return kFmtWrongType;
        return ReadIntegerField(Take(op.w), *static_cast<int*>(t.target()));
      case FmtOp::Code::kF:
      // The three real descriptors read alike, since the form of the number is taken from the
      // field itself. G goes on to accept the other target kinds.
      case FmtOp::Code::kE:
      case FmtOp::Code::kG:
        if (t.kind() == K::kFloat) return ParseReal(Take(op.w), op.d, scale, *static_cast<float*>(t.target()));
        if (t.kind() == K::kDouble) return ParseReal(Take(op.w), op.d, scale, *static_cast<double*>(t.target()));
        if (op.code != FmtOp::Code::kG) return kFmtWrongType;
        if (t.kind() == K::kInt) return ReadIntegerField(Take(op.w), *static_cast<int*>(t.target()));
        if (t.kind() == K::kLogical) return ReadL(op.w, t);
        return ReadA(op.w, t);
      case FmtOp::Code::kA:
        if (t.kind() != K::kFText && t.kind() != K::kString) return kFmtWrongType;
        return ReadA(op.w, t);
      case FmtOp::Code::kL:
        if (t.kind() != K::kLogical) return kFmtWrongType;
        return ReadL(op.w, t);
      default: return kFmtOk;
    }
  }

  int Control(const FmtOp& op, std::string_view) {
    switch (op.code) {
      case FmtOp::Code::kLiteral: return kFmtBadFormat;  // no literals in input formats
      case FmtOp::Code::kX:
      case FmtOp::Code::kTR: pos_ += static_cast<size_t>(op.w); break;
      case FmtOp::Code::kTL: pos_ -= std::min(pos_, static_cast<size_t>(op.w)); break;
      case FmtOp::Code::kT: pos_ = static_cast<size_t>(op.w) - 1; break;
      default: break;
    }
    return kFmtOk;
  }

  void NewRecord() {
    ++ri_;
    pos_ = 0;
  }

 private:
  // The next w columns of the current record; missing columns are left out
  // (they read as blanks).
  std::string_view Take(int w) {
    std::string_view rec = recs_[ri_];
    // pos_ may lie beyond a short record, and substr would throw there, so the start is clamped.
    // pos_ still advances by the full width to keep later fields in their columns.
    size_t from = std::min(pos_, rec.size());
    std::string_view f = rec.substr(from, std::min(static_cast<size_t>(w), rec.size() - from));
    pos_ += static_cast<size_t>(w);
    return f;
  }

  int ReadA(int w, const FmtRef& t) {
    if (t.kind() == FmtRef::Kind::kString) {
      auto& s = *static_cast<std::string*>(t.target());
      // A string without a width takes the rest of the record. With a width it gets exactly w
      // characters, padded with blanks if the record is short.
      if (w == 0) {
        std::string_view rec = recs_[ri_];
        s.assign(pos_ < rec.size() ? rec.substr(pos_) : std::string_view{});
        // A move may have put the column past the end already, and reading nothing must not pull
        // it back.
        pos_ = std::max(pos_, rec.size());
      } else {
        s.assign(Take(w));
        s.resize(static_cast<size_t>(w), ' ');
      }
      return kFmtOk;
    }
    FText text(static_cast<char*>(t.target()), t.text_length());
    int n = text.size();
    if (w == 0) w = n;
    std::string_view f = Take(w);
    if (w > n) {
      // Rightmost n columns of the field (missing columns are blanks).
      size_t skip = static_cast<size_t>(w - n);
      // For w = 5 and n = 3 the field ABCDE stores CDE. A record that ends after ABCD stores CD
      // and one blank, as the missing fifth column counts as a blank.
      if (f.size() > skip) {
        std::string_view part = f.substr(skip);
        text.fill(' ');
        std::memcpy(text.data(), part.data(), part.size());
      } else {
        text.fill(' ');
      }
    } else {
      text.assign(f);
    }
    return kFmtOk;
  }

  int ReadL(int w, const FmtRef& t) {
    std::string_view f = Take(w);
    size_t i = 0;
    while (i < f.size() && f[i] == ' ') ++i;
    // Only the first letter after blanks and an optional point decides, so T, .TRUE. and true are
    // all accepted. A blank field is an error here, unlike in numeric fields.
    if (i < f.size() && f[i] == '.') ++i;
    char c = i < f.size() ? Upper(f[i]) : '\0';
    if (c != 'T' && c != 'F') return kFmtBadLogical;
    *static_cast<bool*>(t.target()) = c == 'T';
    return kFmtOk;
  }

  std::span<const std::string_view> recs_;
  std::span<const FmtRef> targets_;
  size_t ri_ = 0;
  size_t pos_ = 0;
};

}  // namespace

int Format::Write(std::span<const FmtValue> items, std::vector<std::string>& records) const {
  if (!ok()) return status_;
  Writer w(items, records);
  int st = RunFormat(ops_, texts_, reversion_, items.size(), w);
  // Runs on failure too, so records then also holds what was built up to the error. New records
  // are appended to whatever the vector already contained.
  w.Finish();
  return st;
}

std::string Format::Write(std::span<const FmtValue> items, int& status) const {
  std::vector<std::string> recs;
  status = Write(items, recs);
  std::string out;
  // Callers have to look at status, as an empty string is also a valid result.
  if (status != kFmtOk) return out;
  for (size_t i = 0; i < recs.size(); ++i) {
    if (i) out.push_back('\n');
    out += recs[i];
  }
  return out;
}

int Format::Read(std::span<const std::string_view> records, std::span<const FmtRef> targets) const {
  if (!ok()) return status_;
  Reader r(records, targets);
  return RunFormat(ops_, texts_, reversion_, targets.size(), r);
}

int Format::Read(std::string_view record, std::span<const FmtRef> targets) const {
  // The one-element span points at the parameter, which outlives the call. A slash or reversion
  // leaves this single record, and the next item then gets kFmtEnd.
  return Read(std::span<const std::string_view>(&record, 1), targets);
}

std::string EditI(long long v, int w) {
  std::string s = std::to_string(v);
  // The text has at least one character, so a width of 0 or less always ends here and gives an
  // empty string. The subtraction below therefore cannot wrap.
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(std::max(w, 0)), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string EditE(double v, int w, int d, int k) {
  // Goes through the parser with text such as (1PE12.4). A width or decimals outside its limits
  // are refused, and the result is then an empty string.
  return FormatRecord("(" + std::to_string(k) + "PE" + std::to_string(w) + "." + std::to_string(d) + ")", {v});
}

std::string FormatRecord(std::string_view fmt, std::initializer_list<FmtValue> items) {
  int status = 0;
  return FormatRecord(fmt, items, status);
}

std::string FormatRecord(std::string_view fmt, std::initializer_list<FmtValue> items, int& status) {
  return Format(fmt).Write(std::span<const FmtValue>(items.begin(), items.size()), status);
}

std::vector<std::string> FormatRecords(std::string_view fmt, std::initializer_list<FmtValue> items, int& status) {
  std::vector<std::string> recs;
  status = Format(fmt).Write(std::span<const FmtValue>(items.begin(), items.size()), recs);
  // Drops the partial records that Write leaves behind on failure.
  if (status != kFmtOk) recs.clear();
  return recs;
}

int ReadRecord(std::string_view fmt, std::string_view record, std::initializer_list<FmtRef> targets) {
  return Format(fmt).Read(record, std::span<const FmtRef>(targets.begin(), targets.size()));
}

std::string ListRecord(std::initializer_list<FmtValue> items) {
  return ListRecord(std::span<const FmtValue>(items.begin(), items.size()));
}

std::string ListRecord(std::span<const FmtValue> items) {
  FieldEditor ed;
  std::string rec, field;
  // With no items the record is a single blank, the same blank that precedes each item otherwise.
  if (items.empty()) rec.push_back(' ');
  for (const FmtValue& v : items) {
    rec.push_back(' ');
    switch (v.kind()) {
      // Eleven columns hold the longest int, -2147483648. The reals get 9 and 17 significant
      // digits, enough to read back the same float or double, in widths that fit a sign and the
      // longest exponent: 1 + 1 + 1 + 16 + 5 = 24 for double.
      case FmtValue::Kind::kInt: ed.EditI(v.int_value(), 11, -1, field); break;
      case FmtValue::Kind::kFloat: ed.EditList(v.float_value(), 9, 15, field); break;
      case FmtValue::Kind::kDouble: ed.EditList(v.double_value(), 17, 24, field); break;
      case FmtValue::Kind::kLogical: field.assign(1, v.logical_value() ? 'T' : 'F'); break;
      case FmtValue::Kind::kText: field.assign(v.text_value()); break;
    }
    rec += field;
  }
  return rec;
}

int ReadRealField(std::string_view field, int d, double& value) { return ParseReal(field, d, 0, value); }
int ReadRealField(std::string_view field, int d, float& value) { return ParseReal(field, d, 0, value); }

int ReadIntegerField(std::string_view field, int& value) {
  FieldCursor in(field);
  if (in.peek() == '\0') {
    value = 0;
    return kFmtOk;
  }
  const bool neg = in.sign();
  constexpr long long kMax = std::numeric_limits<int>::max();
  long long v = 0;
  // The cap lies one above the largest int, so a longer number stops there and still fails the
  // range test instead of overflowing.
  const bool any = in.digits(v, kMax + 1);
  if (v > kMax || !any || in.peek() != '\0') return kFmtBadInteger;
  value = static_cast<int>(neg ? -v : v);
  return kFmtOk;
}

}  // namespace rt
