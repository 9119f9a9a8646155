// Fortran-style record formatting: writes and reads text records by edit
// descriptors, and writes list-directed records.
//
// Format texts are given with or without their outer parentheses
// ("(1PE16.8)" or "A8,4E16.8"); blanks outside quoted literals are ignored and
// letters may be of either case. Edit descriptors:
//
//   Iw  Iw.m          integer (m: at least m digits)
//   Fw.d              fixed point
//   Ew.d  Ew.dEe      exponent form 0.ddddE+xx (with kP: k digits before the point)
//   Gw.d  Gw.dEe      F form for 0.1 <= |x| < 10**d after rounding and for zero,
//                     else E form (always E when d is 0)
//   A  Aw             text
//   Lw                logical (T or F)
//   kP                scale factor for the F, E and G edits that follow
//   nX  Tn TLn TRn    positioning
//   /                 new record
//   'text' "text"     literal (a doubled quote stands for one)
//   r(...)            group repeated r times; r before I, F, E, G, A, L repeats them
//
// Output rules: numbers are right-adjusted; a value that does not fit fills
// its field with "*"; F and E put a zero before the point of a value below 1
// whenever it fits ("0.50" in F4.2, ".50" in F3.2, "-.50" in F4.2 of -0.5;
// F3.0 of 0.2 is " 0."); values are rounded from their
// exact binary value to nearest, ties away from zero; a value that rounds to
// zero is written without a minus sign; an exponent of three digits without
// Ee drops the letter E ("0.1000+100"). Infinities are written "Infinity" or
// "Inf" (with sign when negative), NaN as "NaN", when the field is wide
// enough. A single-precision value is formatted from its own (exact) value.
//
// When items remain at the end of the format, a new record starts and the
// format resumes at the last top-level group (with its repeat count), or at
// the start when there is none. Output stops at the first data edit
// descriptor for which no item is left; literals and positioning before it
// are still written.
//
// Input rules (reads): blanks in numeric fields are ignored and an all-blank
// field reads as 0; a real field without a point has d implied decimals; an
// exponent starts with E, D (either case) or a sign; kP divides a value
// without exponent by 10**k. Integers accept -2147483647 to 2147483647. A
// real field is refused when it has a sign, point or exponent but no digit
// before the exponent, a value beyond the range of its target, or a text
// such as "Infinity" or "NaN": reads give finite values only. A field
// beyond the end of the record reads as blanks (so A12 of the record
// "short" is "short" and seven blanks). A text target of Aw takes the
// rightmost characters of a field wider than itself; A without a width
// fills an FText target to its length and gives a std::string target the
// rest of the record.
//
// Item types must suit their edit: I for int, F/E/G for float and double,
// A for text, L for logical; G also edits int (as Iw), text and logical.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace rt {

// Status results of formatting and reading.
inline constexpr int kFmtOk = 0;
inline constexpr int kFmtEnd = -1;          // a record beyond the last given one was needed
inline constexpr int kFmtBadFormat = 101;   // the format text is refused
inline constexpr int kFmtWrongType = 102;   // an item does not suit its edit descriptor
inline constexpr int kFmtNoDataEdit = 103;  // items remain but the format has no data edit
inline constexpr int kFmtBadInteger = 104;  // an integer field is refused (text or range)
inline constexpr int kFmtBadReal = 105;     // a real field is refused (text or range)
inline constexpr int kFmtBadLogical = 106;  // a logical field is refused
inline constexpr int kFmtTooLong = 107;     // the records of one write beyond 16 Mi
                                            // characters in all, or a million
                                            // operations without an item

// A short text for a status of this module ("" for 0).
const char* FmtStatusText(int status);

// A value to be written.
class FmtValue {
 public:
  enum class Kind { kInt, kFloat, kDouble, kText, kLogical };
  FmtValue(int v) : kind_(Kind::kInt), i_(v) {}                  // NOLINT
  FmtValue(float v) : kind_(Kind::kFloat), f_(v) {}              // NOLINT
  FmtValue(double v) : kind_(Kind::kDouble), d_(v) {}            // NOLINT
  FmtValue(bool v) : kind_(Kind::kLogical), b_(v) {}             // NOLINT
  FmtValue(std::string_view v) : kind_(Kind::kText), s_(v) {}    // NOLINT
  FmtValue(const char* v) : kind_(Kind::kText), s_(v) {}         // NOLINT
  FmtValue(const std::string& v) : kind_(Kind::kText), s_(v) {}  // NOLINT
  FmtValue(FText v) : kind_(Kind::kText), s_(v.view()) {}        // NOLINT

  Kind kind() const { return kind_; }
  int int_value() const { return i_; }
  float float_value() const { return f_; }
  double double_value() const { return d_; }
  bool logical_value() const { return b_; }
  std::string_view text_value() const { return s_; }

 private:
  Kind kind_;
  union {
    int i_;
    float f_;
    double d_;
    bool b_;
  };
  std::string_view s_;
};

// A target of a read.
class FmtRef {
 public:
  enum class Kind { kInt, kFloat, kDouble, kLogical, kFText, kString };
  FmtRef(int& v) : kind_(Kind::kInt), p_(&v) {}                         // NOLINT
  FmtRef(float& v) : kind_(Kind::kFloat), p_(&v) {}                     // NOLINT
  FmtRef(double& v) : kind_(Kind::kDouble), p_(&v) {}                   // NOLINT
  FmtRef(bool& v) : kind_(Kind::kLogical), p_(&v) {}                    // NOLINT
  FmtRef(std::string& v) : kind_(Kind::kString), p_(&v) {}              // NOLINT
  FmtRef(FText v) : kind_(Kind::kFText), p_(v.data()), n_(v.size()) {}  // NOLINT
  template <size_t N>
  FmtRef(char (&buf)[N]) : kind_(Kind::kFText), p_(buf), n_(static_cast<int>(N)) {}  // NOLINT

  Kind kind() const { return kind_; }
  void* target() const { return p_; }
  int text_length() const { return n_; }

 private:
  Kind kind_;
  void* p_;
  int n_ = 0;
};

// One operation of a parsed format.
struct FmtOp {
  enum class Code : std::uint8_t {
    kI,
    kF,
    kE,
    kG,
    kA,
    kL,  // data edits
    kX,
    kT,
    kTL,
    kTR,
    kSlash,
    kP,  // control edits
    kLiteral,
    kGroupBegin,
    kGroupEnd
  };
  Code code;
  int repeat = 1;  // data edits, slash and groups
  int w = 0;       // width (A: 0 when none given); X/T/TL/TR: count; P: k
  int d = 0;       // F, E, G decimals; I: m (minimum digits, -1 when none)
  int e = 0;       // E, G exponent digits (0 when none given)
  int link = 0;    // group: index of the matching begin or end; literal: offset in texts
  int len = 0;     // literal: length
};

// A parsed format: parse once, apply to many records.
class Format {
 public:
  Format() = default;
  explicit Format(std::string_view text);

  // kFmtOk, or kFmtBadFormat with a message in error().
  int status() const { return status_; }
  bool ok() const { return status_ == kFmtOk; }
  const std::string& error() const { return error_; }

  // Writes the items; the records are appended to `records`. Returns a
  // status; on failure the records written so far stay appended.
  int Write(std::span<const FmtValue> items, std::vector<std::string>& records) const;
  // The records joined by '\n'; empty on failure.
  std::string Write(std::span<const FmtValue> items, int& status) const;

  // Reads the targets from the records (one after another: "/" and format
  // reversion move to the next). Returns 0, kFmtEnd when a field is needed
  // from a record beyond the last, or a positive status for a refused
  // field; targets before the failing one are set.
  int Read(std::span<const std::string_view> records, std::span<const FmtRef> targets) const;
  int Read(std::string_view record, std::span<const FmtRef> targets) const;

 private:
  friend class FormatParser;
  int status_ = kFmtBadFormat;
  std::string error_ = "empty format";
  std::vector<FmtOp> ops_;
  std::string texts_;      // literal texts
  int reversion_ = 0;      // index where reversion resumes
  bool has_data_ = false;  // holds at least one data edit
};

// Convenience forms that parse the format on each call.
std::string FormatRecord(std::string_view fmt, std::initializer_list<FmtValue> items);
std::string FormatRecord(std::string_view fmt, std::initializer_list<FmtValue> items, int& status);
std::vector<std::string> FormatRecords(std::string_view fmt, std::initializer_list<FmtValue> items, int& status);
int ReadRecord(std::string_view fmt, std::string_view record, std::initializer_list<FmtRef> targets);

// One value in one field: an integer right-adjusted in W columns (Iw; W "*"
// when it does not fit), a real in the kPEw.d form.
std::string EditI(long long v, int w);
std::string EditE(double v, int w, int d, int k);

// List-directed output: one record that starts with a blank and has one
// blank before each further item. Integers are right-adjusted in 11
// columns; single-precision reals take 15 columns with 9 significant digits,
// double-precision reals 24 columns with 17: fixed point for
// 0.1 <= |x| < 10**digits (after rounding) and zero, otherwise one digit
// before the point and an exponent "E+xx" (three digits when needed);
// logicals are "T" or "F"; texts are written as they are.
std::string ListRecord(std::initializer_list<FmtValue> items);
std::string ListRecord(std::span<const FmtValue> items);

// Numeric input editing of one field, as a real edit with d implied
// decimals would read it (blanks ignored, exponent by E, D or a sign).
// Returns kFmtOk or kFmtBadReal; `value` is set only on success.
int ReadRealField(std::string_view field, int d, double& value);
int ReadRealField(std::string_view field, int d, float& value);
// An integer field (blanks ignored, optional sign). kFmtOk or kFmtBadInteger.
int ReadIntegerField(std::string_view field, int& value);

}  // namespace rt
