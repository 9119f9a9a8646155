// Import of WAMIT output files: result cases, the readers of the file kinds
// and the scaling of their nondimensional values.
#include "response/app/wamit.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "database/settings/zenfor.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/sorting.h"
#include "response/app/file_read.h"
#include "response/app/file_read_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace {

using resp::wamit::Case;

// Marks a factor that is not defined. RWDIMF fills its output with this value first, and Factors
// takes it in the first slot as a failure, so both sides must keep using the same constant.
constexpr float kUnset = -999999.0f;
constexpr float kDegree = 57.29578f;  // degrees per radian

// ---- Scaling ----

struct Scaling {
  // False until RWDIMI has stored the values; RWDIMF reports and gives no factors while it is
  // false.
  bool set = false;
  float density = 0, length = 0, amplitude = 0, gravity = 0, reference = 0;
};
// One instance serves the whole program: RWDIMI replaces it and RWDIMF reads it, so a new call of
// RWDIMI changes the factors of all readers that run after it.
Scaling& Scale() {
  static Scaling s;
  return s;
}

// ---- Lines ----

// The data lines of a file open on a unit, read list-directed.
class Lines {
 public:
  // kBad means that the line has already been reported, so a caller adds no description of it;
  // kEnd is silent and the caller decides whether the end came too early.
  enum Result { kLine, kEnd, kBad };

  // The file name is looked up once, for the messages, so the unit must already be open on its
  // file here.
  explicit Lines(int unit) : unit_(unit), file_(rt::InquireUnit(unit).file) {}

  // The first N values of the next data line into V (N at most 8); a
  // PERIOD line must begin with a positive period.
  Result Next(int n, float* v, bool period) {
    for (;;) {
      std::string s;
      const int ios = rt::ReadLine(unit_, s);
      // The end is tested before the count goes up, so line_ still names the last line read when a
      // caller reports a file that ends too early.
      if (ios == rt::kIoEnd) return kEnd;
      ++line_;
      if (ios != rt::kIoOk) {
        MSGPUT("Line $$$$$$$$ of the WAMIT file");
        MSGINT(line_);
        MSGPUT(file_);
        MSGOPR(ios);
        MSGUSE(2);
        return kBad;
      }
      // Parse gives -1 for an unreadable value, which is also below N, so the test below catches
      // both failures and the sign picks the message. A line that starts with a slash yields 0
      // values and is skipped like a blank one.
      const int got = Parse(s, n, v);
      if (got == 0) continue;  // a blank line
      if (got < n) {
        Bad(got < 0 ? "cannot be read as numbers" : "holds too few numbers");
        return kBad;
      }
      // The second half turns away a period so short that its frequency overflows. Callers that
      // ask for the period check can therefore use PERFRQ(v[0]) without testing it again.
      if (period && !(v[0] > 0.0f && std::isfinite(PERFRQ(v[0])))) {
        Bad("holds a period that is not positive");
        return kBad;
      }
      return kLine;
    }
  }

  // The next line as it stands; false at the end of the file.
  bool Text() {
    std::string s;
    const int ios = rt::ReadLine(unit_, s);
    // Text lines count too, so that a later message from Next or Bad gives the true line number.
    if (ios == rt::kIoOk) ++line_;
    return ios == rt::kIoOk;
  }

  void Rewind() {
    rt::RewindUnit(unit_);
    // The count restarts with the file; otherwise messages of a second pass would carry on from
    // the end of the first.
    line_ = 0;
  }

  // Reports the current line with WHAT (severity 2).
  void Bad(std::string_view what) const {
    MSGPUT("Line $$$$$$$$ of the WAMIT file");
    MSGINT(line_);
    MSGPUT(file_);
    MSGPUT(what);
    MSGUSE(2);
  }

  // V as a whole number in LO..HI, else reported as WHAT.
  bool Whole(float v, int lo, int hi, int& out, std::string_view what) const {
    // The limits are compared as floats before the cast, because casting a float outside the range
    // of int is undefined. The limits used here go up to 100000, which a float holds exactly.
    if (v != std::floor(v) || v < static_cast<float>(lo) || v > static_cast<float>(hi)) {
      Bad(what);
      return false;
    }
    out = static_cast<int>(v);
    return true;
  }

 private:
  // The number of values read (at most N), 0 for a blank line, -1 when one
  // of the first N is not a finite single-precision number.
  static int Parse(std::string_view s, int n, float* v) {
    int got = 0;
    std::size_t i = 0;
    auto sep = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (got < n) {
      while (i < s.size() && sep(s[i])) ++i;
      // A slash ends the line as in Fortran list-directed input: "1.5 2/7" gives two values.
      // Reading also stops after N values, so text further right is not looked at.
      if (i == s.size() || s[i] == '/') break;
      std::size_t j = i;
      while (j < s.size() && !sep(s[j]) && s[j] != '/') ++j;
      // The token has at least one character, since the scan stopped at neither a separator nor a
      // slash; this is what makes t[0] below valid.
      std::string t(s.substr(i, j - i));
      i = j;
      // Fortran may write exponents with D, which from_chars does not know: 1.5D+02 becomes
      // 1.5E+02 and reads as 150.
      for (char& c : t)
        if (c == 'd' || c == 'D') c = 'E';
      // from_chars does not accept a leading plus sign, so it is stepped over.
      std::size_t at = t[0] == '+' ? 1 : 0;
      double d = 0;
      const auto r = std::from_chars(t.data() + at, t.data() + t.size(), d);
      // The end pointer must reach the end of the token, otherwise "12abc" would pass as 12. The
      // FLT_MAX test comes before the cast below, as a double beyond the float range cannot be
      // converted.
      if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) return -1;
      v[got++] = static_cast<float>(d);
    }
    return got;
  }

  int unit_;
  std::string file_;
  int line_ = 0;
};

// ---- Records ----

// Writes W (word 1 set to its length) on the output file; the toolkit's
// flag (a record already written with the same references is refused).
int Put(std::string_view kind, std::vector<float>& w) {
  // The first word given by the callers is thus only a placeholder that shows the intended length;
  // the size of the vector decides.
  w[0] = static_cast<float>(w.size());
  int mx = static_cast<int>(w.size()), ierr = 0;
  PRES73(kind, static_cast<int>(w.size()), w.data(), mx, ierr);
  // The code for an existing record is handed back with its sign turned. Reader::Write looks for
  // exactly this value to report a repeated line, and callers test for a negative result.
  return ierr == kif::kRecordExists ? -kif::kRecordExists : ierr;
}

bool SameDir(float a, float b, float tol) { return std::fabs(a - b) * kDegree <= tol; }
bool SameFrq(float a, float b, float tol) { return std::fabs(a - b) <= tol; }

// The body (from 1) and the mode within it (from 1) of WAMIT mode M.
int BodyOf(int m) { return (m + 5) / 6; }
// Modes run on from body to body, six for each. Mode 8 gives BodyOf 13 / 6 = 2 and ModeIn 8 - 6 *
// (7 / 6) = 2, the second mode of body 2; mode 6 still gives body 1.
int ModeIn(int m) { return m - 6 * ((m - 1) / 6); }

// Returns nothing, so that a reader can leave with "return Aborted(...)". The readers set their
// status to -1 on entry and to 0 at a good end, which is why no status is passed here.
void Aborted(const char* what) {
  MSGPUT("Error detected when transferring");
  MSGPUT(what);
  MSGPUT("The operation has been aborted.");
  MSGUSE(2);
}

// The state shared by a reader: its lines, the cases and the tolerances.
struct Reader {
  Lines lines;
  int ncase;
  // Not owned; the array must hold ncase entries and outlive the reader.
  const Case* cases;
  float dirtol, frqtol;

  // The case of direction BETA (degrees) and period T with WAMCAS MODE.
  bool Find(int mode, float beta, float t, int& icase) const {
    int st = 0;
    // The cases hold radians and frequencies while the files give degrees and periods, so both are
    // converted before the comparison. The index found counts from 1.
    WAMCAS(mode, ANGCNV("D2R", beta), PERFRQ(t), ncase, cases, icase, dirtol, frqtol, st);
    return st == 0;
  }
  // A mode number of a line in 1..60.
  bool Mode(float v, int& m) const {
    // Whole numbers above 60 get their own message; fractions and values below 1 fall through to
    // the general check.
    if (v > 6.0f * resp::wamit::kMaxBodies && v == std::floor(v)) {
      lines.Bad("holds a mode of more than 10 bodies");
      return false;
    }
    return lines.Whole(v, 1, 6 * resp::wamit::kMaxBodies, m, "holds a mode number that is not 1 or more");
  }
  // V times F when finite, else reported.
  bool Scaled(float v, float f, float& out) const {
    // OUT is written even when the result is not finite, so a caller must give up on false and not
    // use the value.
    out = v * f;
    if (std::isfinite(out)) return true;
    lines.Bad("holds a value out of range");
    return false;
  }
  bool Write(std::string_view kind, std::vector<float>& w) const {
    const int ierr = Put(kind, w);
    if (ierr == -kif::kRecordExists) lines.Bad("repeats a result already read");
    return ierr >= 0;
  }
};

// The factors of QUANTITY at FREQ; false (reported) before the scaling is set.
bool Factors(const char* quantity, float freq, float* f) {
  RWDIMF("WAMIT-TO-DIM", quantity, freq, f);
  // RWDIMF returns no status. It leaves the first factor at kUnset when the scaling is not set or
  // the quantity is unknown, and this is the sign tested here.
  return f[0] != kUnset;
}

// Forces and motions: 12 words per body and case.
void FirstOrder(int unit, std::string_view record, const char* quantity, const char* what, int ncase, const Case* cases,
                float dirtol, float frqtol, int& status) {
  status = -1;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float f[3];
  if (!Factors(quantity, 0.0f, f)) return Aborted(what);
  struct Buffer {
    // Starts at zero, so a mode that the file leaves out is written as zero.
    std::array<float, 12 * resp::wamit::kMaxBodies> v{};
    int bodies = 0;
  };
  // The values are gathered for the whole file before anything is written, because the lines of
  // one record may be spread over it. The map also puts the records in the order of the case
  // numbers.
  std::map<int, Buffer> by_case;
  float v[7];
  for (;;) {
    const Lines::Result got = r.lines.Next(7, v, true);
    if (got == Lines::kBad) return Aborted(what);
    if (got == Lines::kEnd) break;
    int m = 0, icase = 0;
    if (!r.Mode(v[2], m) || !r.Find(0, v[1], v[0], icase)) return Aborted(what);
    Buffer& b = by_case[icase];
    // Modes 1 to 3 of a body take the first factor and modes 4 to 6 the second, which differ by a
    // power of the length: for FORCE, rho g a l^2 and rho g a l^3.
    const float k = ModeIn(m) <= 3 ? f[0] : f[1];
    // Two words for each mode: mode 8 starts at 14, which lies in the words 12 to 23 of body 2.
    // Columns 4 and 5 of the line are read but not used.
    const std::size_t at = static_cast<std::size_t>(2 * (m - 1));
    if (!r.Scaled(v[5], k, b.v[at]) || !r.Scaled(v[6], k, b.v[at + 1])) return Aborted(what);
    // The highest body seen sets the count, so a body below it without lines of its own still gets
    // a record, filled with zeros.
    b.bodies = std::max(b.bodies, BodyOf(m));
  }
  for (const auto& [icase, b] : by_case) {
    for (int body = 1; body <= b.bodies; ++body) {
      std::vector<float> w = {16, static_cast<float>(body), static_cast<float>(icase), 1};
      // Appends the 12 words of this body to the 4 words of the header, which makes the length of
      // 16.
      w.insert(w.end(), b.v.begin() + 12 * (body - 1), b.v.begin() + 12 * body);
      if (!r.Write(record, w)) return Aborted(what);
    }
  }
  status = 0;
}

// Mean drift from lines of period, two headings, mode and a real part:
// only lines of equal headings count.
bool EqualHeadings(const Reader& r, const float* v) { return SameDir(v[1], v[2], r.dirtol); }

// The texts carry the $ fields and X and Y are the numbers for them; VALUES must agree with the
// number of fields. C may be null when two lines are enough.
void Message(const char* a, const char* b, const char* c, float x, float y, int values) {
  MSGPUT(a);
  MSGPUT(b);
  if (c != nullptr) MSGPUT(c);
  MSGREA(x);
  if (values == 2) MSGREA(y);
  MSGUSE(2);
}

// The file PATH exists (a missing file is passed over).
bool Exists(const std::string& path) {
  std::error_code e;
  // The form with an error code does not throw; a path that cannot be examined counts as missing.
  return std::filesystem::is_regular_file(path, e);
}

// Opens PATH on UNIT for reading; false when it is missing or cannot be
// opened (reported).
bool OpenFile(int unit, const std::string& dir, const std::string& name, const std::string& ext) {
  // False stands for both a missing file, which is silent, and a failed open, which is reported. A
  // caller that must tell them apart asks Exists afterwards, as WAMDSP and WAMRED do.
  if (!Exists(dir + name + ext)) return false;
  int ios = 0;
  BROPRD(unit, dir, name, ext, " ", "FORMATTED", ios);
  if (ios == 0) return true;
  MSGPUT("Cannot open WAMIT file:");
  MSGPUT(dir + name + ext);
  MSGOPR(ios);
  MSGUSE(2);
  return false;
}

void NotBuilt(const char* reader) {
  MSGPUT("The reader $$$$$$ of WAMIT files is not built");
  MSGTXT(reader);
  MSGUSE(2);
}

}  // namespace

// ---- Scaling ----

void RWDIMI(float density, float length, float amplitude, float gravity, float reference) {
  // Must run before any reader, since they all get their factors through RWDIMF. WAMDSP calls it
  // on each run.
  Scale() = {true, density, length, amplitude, gravity, reference};
}

void RWDIMF(std::string_view conversion, std::string_view quantity, float freq, float* factors) {
  // Filled before any test, so each early return and each unknown quantity leaves a value that
  // Factors recognises.
  std::fill_n(factors, 3, kUnset);
  const Scaling& scaling = Scale();
  if (!scaling.set) {
    MSGPUT("The WAMIT scaling sub-system");
    MSGPUT("has not been properly initialised.");
    MSGPUT("Include the entry RWDIMI prior to ");
    MSGPUT("this entry point (RWDIMF)");
    MSGUSE(2);
    return;
  }
  if (FTrim(conversion) != "WAMIT-TO-DIM") return;
  // The products are formed in double precision, since powers of the length up to the fifth could
  // leave the float range on the way; the result is narrowed at the end.
  const double rho = scaling.density, l = scaling.length, a = scaling.amplitude, g = scaling.gravity, w = freq;
  const std::string q(FTrim(quantity));
  std::array<double, 3> f = {kUnset, kUnset, kUnset};
  // The slot is the number of rotations among the two modes of a matrix term. With rho = 1025 and
  // l = 2 the factors are 8200, 16400 and 32800.
  if (q == "ADDED-MASS") f = {rho * l * l * l, rho * l * l * l * l, rho * l * l * l * l * l};
  // As for the added mass but times the frequency, so WAMMAT must ask for these again on each
  // line.
  if (q == "ADDED-DAMP") f = {rho * l * l * l * w, rho * l * l * l * l * w, rho * l * l * l * l * l * w};
  if (q == "FORCE") f = {rho * g * a * l * l, rho * g * a * l * l * l, kUnset};
  if (q == "PRESSURE") f = {rho * g * a, kUnset, kUnset};
  if (q == "MOTION") f = {a, a / l, kUnset};
  // Divides by the frequency, so the caller must pass one above zero; the readers that ask with a
  // frequency of 0 use quantities that do not depend on it.
  if (q == "VELOCITY") f = {g * a / (l * w), kUnset, kUnset};
  if (q == "DRIFT" || q == "FORCE2") f = {rho * g * a * a * l, rho * g * a * a * l * l, kUnset};
  if (q == "MOTION2") f = {a * a / l, a * a / (l * l), kUnset};
  if (q == "PRESS2") f = {rho * g * a * a / l, kUnset, kUnset};
  for (int k = 0; k < 3; ++k) factors[k] = static_cast<float>(f[static_cast<std::size_t>(k)]);
}

namespace resp::wamit {
void ResetForTests() { Scale() = {}; }
}  // namespace resp::wamit

// ---- Result cases ----

void WAMCAS(int mode, float dir, float freq, int ncase, const Case* cases, int& icase, float dirtol, float frqtol,
            int& status) {
  status = 0;
  for (int k = 0; k < ncase; ++k) {
    // Mode 0 needs both to match, mode 1 the direction and mode 2 the frequency. The first match
    // in the list wins: in mode 2, cases 1 and 2 with the same frequency and different directions
    // both lead to case 1.
    const bool d = mode == 2 || SameDir(cases[k].dir, dir, dirtol);
    const bool f = mode == 1 || SameFrq(cases[k].freq, freq, frqtol);
    if (d && f) {
      icase = k + 1;
      return;
    }
  }
  // ICASE is left as it was when nothing matches, so a caller must look at the status first.
  status = -1;
  if (mode == 0)
    Message("Error detected when matching directions and",
            "frequencies. No match found for direction:", "$$$$$$G$$$ and frequency: $$$$$$G$$$", dir, freq, 2);
  else if (mode == 1)
    Message("Error detected when matching wave directions", "No match found for direction: $$$$$$G$$$", nullptr, dir, 0,
            1);
  else
    Message("Error detected when matching frequencies. No", "match found for wave frequency: $$$$$$G$$$", nullptr, freq,
            0, 1);
}

void WAMREF(int unit, float dirtol, float frqtol, int capacity, int& ncase, Case* cases, int& status) {
  status = 0;
  ncase = 0;
  // The caller's array may be smaller than the general limit but cannot raise it.
  capacity = std::min(capacity, resp::wamit::kMaxCases);
  Lines lines(unit);
  std::vector<float> dirs, frqs;
  bool reported = false;
  auto too_many = [&](const char* what, int limit) {
    lines.Bad(std::string("gives more than ") + std::to_string(limit) + " " + what);
    status = -1;
  };
  // Uses NCASE as the number of the case, so it must be called after the count has gone up.
  auto write = [&](const Case& c) {
    std::vector<float> w = {10, static_cast<float>(ncase),  1,     2, 1, static_cast<float>(c.idir), c.dir,
                            2,  static_cast<float>(c.ifrq), c.freq};
    if (Put("WDRESREF", w) >= 0) return true;
    MSGPUT("Error detected when establishing");
    MSGPUT("WDRESREF records based on WAMIT files.");
    MSGPUT("The operation has been aborted.");
    MSGUSE(2);
    status = -1;
    return false;
  };
  float v[7];
  for (;;) {
    const Lines::Result got = lines.Next(7, v, true);
    if (got == Lines::kBad) {
      status = -1;
      return;
    }
    if (got == Lines::kEnd) break;
    int m = 0;
    if (!lines.Whole(v[2], 1, 6 * resp::wamit::kMaxBodies, m, "holds a mode number outside 1 to 60")) {
      status = -1;
      return;
    }
    // Stored in radians and as a frequency, the form in which Reader::Find later compares.
    const float beta = ANGCNV("D2R", v[1]), omega = PERFRQ(v[0]);
    if (m > 6 && ncase == 1) {
      if (!reported) {
        MSGPUT("Multi body results from WAMIT cannot be");
        MSGPUT("converted. Mode number $$$ is skipped");
        MSGINT(m);
        MSGUSE(2);
        reported = true;
      }
      continue;
    }
    // Gives the place in the list counted from 1, and 0 when nothing lies within the tolerance.
    auto find = [](const std::vector<float>& list, auto same) {
      for (std::size_t k = 0; k < list.size(); ++k)
        if (same(list[k])) return static_cast<int>(k) + 1;
      return 0;
    };
    int idir = find(dirs, [&](float d) { return SameDir(d, beta, dirtol); });
    int ifrq = find(frqs, [&](float f) { return SameFrq(f, omega, frqtol); });
    // A known direction and a known frequency do not make a known pair. After cases (0, w1) and
    // (90, w2), a line with (0, w2) finds both in the lists but is still a new case, so the pairs
    // themselves are searched.
    if (idir != 0 && ifrq != 0) {
      bool known = false;
      for (int k = 0; k < ncase && !known; ++k)
        known = SameDir(cases[k].dir, beta, dirtol) && SameFrq(cases[k].freq, omega, frqtol);
      if (known) continue;
    }
    if (idir == 0) {
      // Tested before the entry is added, so the lists stop at their limit and the line that would
      // go beyond it is reported.
      if (static_cast<int>(dirs.size()) == resp::wamit::kMaxDirections)
        return too_many("wave directions", resp::wamit::kMaxDirections);
      dirs.push_back(beta);
      idir = static_cast<int>(dirs.size());
    }
    if (ifrq == 0) {
      if (static_cast<int>(frqs.size()) == resp::kMaxFrequencies) return too_many("frequencies", resp::kMaxFrequencies);
      frqs.push_back(omega);
      ifrq = static_cast<int>(frqs.size());
    }
    // Must stay ahead of the assignment below, which would otherwise write past the end of the
    // caller's array.
    if (ncase == capacity) return too_many("result cases", capacity);
    // Takes the values from the lists and not from the line, so all cases that share an index also
    // share exactly the same number, even when the file differs within the tolerance.
    cases[ncase] = {dirs[static_cast<std::size_t>(idir - 1)], frqs[static_cast<std::size_t>(ifrq - 1)], idir, ifrq};
    ++ncase;
    if (!write(cases[ncase - 1])) return;
  }
  // Reached without an earlier error, for instance with an empty file; later readers could match
  // nothing, so this counts as a failure.
  if (ncase == 0) {
    MSGPUT("The WAMIT file holds no results:");
    MSGPUT(rt::InquireUnit(unit).file);
    MSGUSE(2);
    status = -1;
  }
}

// ---- Readers ----

void WAMFOR(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  FirstOrder(unit, record, "FORCE", "excitation forces from WAMIT files.", ncase, cases, dirtol, frqtol, status);
}

void WAMMOT(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  FirstOrder(unit, record, "MOTION", "motions from WAMIT files.", ncase, cases, dirtol, frqtol, status);
}

void WAMMAT(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  constexpr const char* kWhat = "matrix data from WAMIT files.";
  constexpr int kN = 6 * resp::wamit::kMaxBodies;
  status = -1;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float mass[3];
  if (!Factors("ADDED-MASS", 0.0f, mass)) return Aborted(kWhat);
  struct Matrices {
    // Full matrices over the largest number of bodies, 60 by 60, stored by columns and starting at
    // zero. Terms missing from the file therefore come out as zero.
    std::vector<float> a = std::vector<float>(kN * kN), b = std::vector<float>(kN * kN);
    int bodies = 0;
  };
  std::map<int, Matrices> by_case;
  float v[5];
  for (;;) {
    const Lines::Result got = r.lines.Next(5, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    int i = 0, j = 0, icase = 0;
    // The lines of this file carry no direction, so the case is found by frequency alone and the
    // 0.0f is ignored. The matrices of a frequency go under its first case.
    if (!r.Mode(v[1], i) || !r.Mode(v[2], j) || !r.Find(2, 0.0f, v[0], icase)) return Aborted(kWhat);
    float damp[3];
    if (!Factors("ADDED-DAMP", PERFRQ(v[0]), damp)) return Aborted(kWhat);
    // Counts the rotations in the pair: 0 for two translations, 1 for a mixed term, 2 for two
    // rotations. This picks the power of the length in both sets of factors.
    const int k = (ModeIn(i) > 3 ? 1 : 0) + (ModeIn(j) > 3 ? 1 : 0);
    Matrices& m = by_case[icase];
    const std::size_t at = static_cast<std::size_t>((i - 1) + kN * (j - 1));
    if (!r.Scaled(v[3], mass[k], m.a[at]) || !r.Scaled(v[4], damp[k], m.b[at])) return Aborted(kWhat);
    m.bodies = std::max({m.bodies, BodyOf(i), BodyOf(j)});
  }
  // Numbers the records across all cases, body pairs and types, so it must not restart inside the
  // loops.
  int running = 0;
  for (const auto& [icase, m] : by_case) {
    for (int bi = 1; bi <= m.bodies; ++bi) {
      for (int bj = 1; bj <= m.bodies; ++bj) {
        for (int type : {12, 21}) {
          const std::vector<float>& x = type == 12 ? m.a : m.b;
          std::vector<float> w = {42,
                                  static_cast<float>(++running),
                                  static_cast<float>(bj),
                                  static_cast<float>(bi),
                                  static_cast<float>(icase),
                                  static_cast<float>(type)};
          // Copies the 6 by 6 block of this body pair by columns. With the 6 words of the header
          // this gives 42. The outer loop must stay the column, to agree with the storage of the
          // matrices.
          for (int c = 0; c < 6; ++c)
            for (int row = 0; row < 6; ++row)
              w.push_back(x[static_cast<std::size_t>(6 * (bi - 1) + row + kN * (6 * (bj - 1) + c))]);
          if (!r.Write(record, w)) return Aborted(kWhat);
        }
      }
    }
  }
  status = 0;
}

void WAMPRS(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  constexpr const char* kWhat = "panel pressures from WAMIT files.";
  status = -1;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float f[3];
  if (!Factors("PRESSURE", 0.0f, f)) return Aborted(kWhat);
  float v[8];
  // The highest values of the two panel indices. They are 64-bit because each may reach 100000 and
  // their product 10^10, beyond a 32-bit int.
  std::int64_t n1 = 0, n2 = 0;
  for (;;) {
    const Lines::Result got = r.lines.Next(8, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    int i = 0, k = 0;
    if (!r.lines.Whole(v[2], 1, resp::wamit::kMaxPanels, i, "holds a panel index outside 1 to 100000") ||
        !r.lines.Whole(v[3], 1, resp::wamit::kMaxPanels, k, "holds a panel index outside 1 to 100000"))
      return Aborted(kWhat);
    n1 = std::max<std::int64_t>(n1, i);
    n2 = std::max<std::int64_t>(n2, k);
    if (n1 * n2 > resp::wamit::kMaxPanels) {
      r.lines.Bad("gives more than 100000 panel index pairs");
      return Aborted(kWhat);
    }
  }
  // A second pass is needed because the panel number below depends on N2, which is known once the
  // whole file has been read.
  r.lines.Rewind();
  for (;;) {
    const Lines::Result got = r.lines.Next(8, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    // Cast without a check, as the first pass has already tested these columns on each line.
    const int i = static_cast<int>(v[2]), k = static_cast<int>(v[3]);
    int icase = 0;
    if (!r.Find(0, v[1], v[0], icase)) return Aborted(kWhat);
    // The two indices become one running panel number: with N2 = 40, I = 3 and K = 5 give 2 * 40 +
    // 5 = 85. Words 7 and 8 are filled with the scaled pressure just below.
    std::vector<float> w = {10,
                            1,
                            static_cast<float>(icase),
                            static_cast<float>((i - 1) * n2 + k),
                            static_cast<float>(i),
                            1,
                            0,
                            0,
                            static_cast<float>(k),
                            static_cast<float>(i)};
    if (!r.Scaled(v[6], f[0], w[6]) || !r.Scaled(v[7], f[0], w[7]) || !r.Write(record, w)) return Aborted(kWhat);
  }
  status = 0;
}

void WAMFLP(int unit, int fpt_unit, int nfree, int& npoint, int ncase, const Case* cases, float dirtol, float frqtol,
            int& status) {
  constexpr const char* kWhat = "fluid pressures from WAMIT files.";
  constexpr const char* kRange = "holds a point index outside 1 to 100000";
  status = -1;
  npoint = 0;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float fp[3], fm[3];
  if (!Factors("PRESSURE", 0.0f, fp) || !Factors("MOTION", 0.0f, fm)) return Aborted(kWhat);
  float v[7];
  for (;;) {
    const Lines::Result got = r.lines.Next(7, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    int p = 0;
    if (!r.lines.Whole(v[2], 1, resp::wamit::kMaxPoints, p, kRange)) return Aborted(kWhat);
    // The highest index counts as the number of points, whether or not all lower ones occur.
    npoint = std::max(npoint, p);
  }
  // The last NFREE points belong to the surface: with 50 points and NFREE = 10, points 1 to 40 are
  // field points and 41 to 50 become surface points 1 to 10. The clamp keeps the count within 0
  // and NPOINT. WAMDSP passes 0, so there all points are field points.
  const int nfield = npoint - std::clamp(nfree, 0, npoint);
  std::map<int, std::vector<float>> surface;  // by case: the triples
  r.lines.Rewind();
  for (;;) {
    const Lines::Result got = r.lines.Next(7, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    const int p = static_cast<int>(v[2]);
    int icase = 0;
    if (!r.Find(0, v[1], v[0], icase)) return Aborted(kWhat);
    float re = 0, im = 0;
    if (p <= nfield) {
      if (!r.Scaled(v[5], fp[0], re) || !r.Scaled(v[6], fp[0], im)) return Aborted(kWhat);
      // The six zeros at the end hold the place of the velocities, which WAMVEL later writes over
      // from word 7 on.
      std::vector<float> w = {12, static_cast<float>(icase), static_cast<float>(p), 1, re, im, 0, 0, 0, 0, 0, 0};
      if (!r.Write("WFLUIDKN", w)) return Aborted(kWhat);
    } else {
      // Surface points are scaled as motions, by the amplitude, and not as pressures.
      if (!r.Scaled(v[5], fm[0], re) || !r.Scaled(v[6], fm[0], im)) return Aborted(kWhat);
      surface[icase].insert(surface[icase].end(), {static_cast<float>(p - nfield), re, im});
    }
  }
  for (const auto& [icase, t] : surface) {
    const int n = static_cast<int>(t.size() / 3);
    // Splits a long list into records of at most kMaxSurfacePoints triples, numbered from 1 for
    // each case. The first record alone gives the total number of surface points; the others hold
    // 0 there.
    for (int first = 0, rec = 1; first < n; first += resp::wamit::kMaxSurfacePoints, ++rec) {
      const int k = std::min(resp::wamit::kMaxSurfacePoints, n - first);
      std::vector<float> w = {0,
                              static_cast<float>(icase),
                              static_cast<float>(rec),
                              static_cast<float>(rec == 1 ? npoint - nfield : 0),
                              1,
                              0,
                              0,
                              1};
      w.insert(w.end(), t.begin() + 3 * first, t.begin() + 3 * (first + k));
      if (Put("WSURFACE", w) < 0) return Aborted(kWhat);
    }
  }
  // Without a file of coordinates each field point gets a record with its own number in place of
  // the three coordinates, so that the records exist all the same.
  if (fpt_unit < 0 || !rt::InquireUnit(fpt_unit).open) {
    for (int p = 1; p <= nfield; ++p) {
      const float x = static_cast<float>(p);
      std::vector<float> w = {5, x, x, x, x};
      if (Put("WFKPOINT", w) < 0) return Aborted(kWhat);
    }
    status = 0;
    return;
  }
  Reader c{Lines(fpt_unit), ncase, cases, dirtol, frqtol};
  for (;;) {
    // No period check: the first column is a point index here.
    const Lines::Result got = c.lines.Next(4, v, false);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    int p = 0;
    if (!c.lines.Whole(v[0], 1, resp::wamit::kMaxPoints, p, kRange)) return Aborted(kWhat);
    std::vector<float> w = {5, v[0], v[1], v[2], v[3]};
    if (!c.Write("WFKPOINT", w)) return Aborted(kWhat);
  }
  status = 0;
}

void WAMVEL(const int* units, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  constexpr const char* kWhat = "fluid velocities from WAMIT files.";
  status = -1;
  // One reader for each direction, in the order x, y, z; the line counts and file names are
  // separate, so a message names the file at fault.
  Reader r[3] = {{Lines(units[0]), ncase, cases, dirtol, frqtol},
                 {Lines(units[1]), ncase, cases, dirtol, frqtol},
                 {Lines(units[2]), ncase, cases, dirtol, frqtol}};
  for (;;) {
    float v[3][7];
    const Lines::Result got = r[0].lines.Next(7, v[0], true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    for (int c = 1; c < 3; ++c) {
      // The three files are read in step, one line from each. The file of the x-direction decides
      // when to stop.
      const Lines::Result g = r[c].lines.Next(7, v[c], true);
      if (g == Lines::kBad) return Aborted(kWhat);
      // Period, heading and point must agree exactly, without a tolerance; a shifted line would
      // otherwise mix the components of different points.
      if (g == Lines::kEnd || v[c][0] != v[0][0] || v[c][1] != v[0][1] || v[c][2] != v[0][2]) {
        r[c].lines.Bad(g == Lines::kEnd ? "ends before the velocity file of the x-direction"
                                        : "does not match the line of the velocity file of the x-direction");
        return Aborted(kWhat);
      }
    }
    int p = 0, icase = 0;
    if (!r[0].lines.Whole(v[0][2], 1, resp::wamit::kMaxPoints, p, "holds a point index outside 1 to 100000") ||
        !r[0].Find(0, v[0][1], v[0][0], icase))
      return Aborted(kWhat);
    float f[3];
    if (!Factors("VELOCITY", PERFRQ(v[0][0]), f)) return Aborted(kWhat);
    const int ref[2] = {icase, p};
    std::vector<float> old(resp::rif::kBuffer);
    int nw = 0, ierr = 0;
    // The read serves to make sure that the record of this case and point exists before it is
    // changed. WAMFLP must therefore have run first on the same output file.
    GRES73("WFLUIDKN", nw, ref, 2, old.data(), resp::rif::kBuffer, ierr);
    if (ierr != 0) {
      r[0].lines.Bad("gives a point without a fluid pressure");
      return Aborted(kWhat);
    }
    float w[6];
    for (int c = 0; c < 3; ++c)
      if (!r[c].Scaled(-v[c][6], f[0], w[2 * c]) || !r[c].Scaled(v[c][5], f[0], w[2 * c + 1])) return Aborted(kWhat);
    int nrec = 6;
    // Replaces 6 words from word 7 on, which leaves the pressure in words 5 and 6 untouched.
    PREM73("WFLUIDKN", 12, ref, 2, 7, w, nrec, ierr);
    if (ierr != 0) return Aborted(kWhat);
  }
  status = 0;
}

void WAMHDR(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  constexpr const char* kWhat = "horisontal drift from WAMIT files.";
  status = -1;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float f[3];
  if (!Factors("DRIFT", 0.0f, f)) return Aborted(kWhat);
  float v[7];
  for (;;) {
    Lines::Result got = r.lines.Next(7, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    // A group starts at a line that passes this test; the two lines after it are taken as its
    // other components without a look at their period, headings or mode.
    if (!EqualHeadings(r, v)) continue;
    int icase = 0;
    if (!r.Find(0, v[1], v[0], icase)) return Aborted(kWhat);
    std::vector<float> w = {6, 1, static_cast<float>(icase), 0, 0, 0};
    if (!r.Scaled(v[6], f[0], w[3])) return Aborted(kWhat);
    for (int k = 1; k <= 2; ++k) {
      got = r.lines.Next(7, v, true);
      if (got == Lines::kBad) return Aborted(kWhat);
      if (got == Lines::kEnd) {
        status = 0;
        return;
      }
      // K = 1 takes the factor of a force and K = 2 that of a moment, one power of the length
      // higher.
      if (!r.Scaled(v[6], f[k - 1], w[static_cast<std::size_t>(3 + k)])) return Aborted(kWhat);
    }
    if (!r.Write(record, w)) return Aborted(kWhat);
  }
  status = 0;
}

void WAMMDR(int unit, std::string_view record, int ncase, const Case* cases, float dirtol, float frqtol, int& status) {
  constexpr const char* kWhat = "6 d.o.f drift from WAMIT files.";
  status = -1;
  Reader r{Lines(unit), ncase, cases, dirtol, frqtol};
  float f[3];
  if (!Factors("DRIFT", 0.0f, f)) return Aborted(kWhat);
  struct Buffer {
    std::array<float, 6 * resp::wamit::kMaxBodies> v{};
    int bodies = 0;
  };
  std::map<int, Buffer> by_case;
  float v[7];
  for (;;) {
    const Lines::Result got = r.lines.Next(7, v, true);
    if (got == Lines::kBad) return Aborted(kWhat);
    if (got == Lines::kEnd) break;
    // Modes below 1 have no place in a body.
    if (v[3] < 1.0f || !EqualHeadings(r, v)) continue;
    int m = 0, icase = 0;
    if (!r.Mode(v[3], m) || !r.Find(0, v[1], v[0], icase)) return Aborted(kWhat);
    Buffer& b = by_case[icase];
    // One word for each mode, since the drift has just a real part; a mode missing from the file
    // stays zero.
    if (!r.Scaled(v[6], ModeIn(m) <= 3 ? f[0] : f[1], b.v[static_cast<std::size_t>(m - 1)])) return Aborted(kWhat);
    b.bodies = std::max(b.bodies, BodyOf(m));
  }
  for (const auto& [icase, b] : by_case) {
    for (int body = 1; body <= b.bodies; ++body) {
      std::vector<float> w = {9, static_cast<float>(body), static_cast<float>(icase)};
      w.insert(w.end(), b.v.begin() + 6 * (body - 1), b.v.begin() + 6 * body);
      if (!r.Write(record, w)) return Aborted(kWhat);
    }
  }
  status = 0;
}

// ---- Dispatcher ----

void WAMDSP(std::string_view verbosity, std::string_view prefix, std::string_view name, const int* units,
            const int* iop, int niop, int ncase, const Case* cases, float dirtol, float frqtol, float density,
            float gravity, float length, float reference, float current_speed, int current_flag, int& status) {
  status = 0;
  // Tested first, because the options below are read up to the last one, iop[15].
  if (niop < resp::wamit::kOptions) {
    MSGPUT("Array IOP does not have the required length");
    MSGUSE(2);
    status = -1;
    return;
  }
  // Sets the scaling for all readers called below, with a wave amplitude of 1, so the results are
  // for unit amplitude.
  RWDIMI(density, length, 1.0f, gravity, reference);
  const std::string dir(FTrim(prefix)), nam(FTrim(name));
  const bool verbose = FTrim(verbosity) == "R";
  bool failed = false;
  auto open = [&](int unit, const char* ext, const char* lead = "Now reading results from WAMIT file:", int sev = 1) {
    if (!OpenFile(unit, dir, nam, ext)) {
      // A missing file is no error and the result kind is passed over; a file that is there but
      // did not open marks the run as failed.
      if (Exists(dir + nam + ext)) failed = true;
      return false;
    }
    if (verbose) {
      MSGPUT(lead);
      MSGPUT(dir + nam + ext);
      MSGUSE(sev);
    }
    return true;
  };
  auto close = [&](std::initializer_list<int> us) {
    for (int u : us) rt::CloseUnit(u);
  };
  // Keeps a failure in mind but lets the other files be read, so one run can report several bad
  // files.
  auto run = [&](int st) {
    if (st < 0) failed = true;
  };
  int st = 0;
  // File .3 goes before .2 when both options are set; with neither, no forces are read.
  const char* forces = iop[2] == 1 ? ".3" : iop[1] == 1 ? ".2" : nullptr;
  if (forces != nullptr && open(units[0], forces)) {
    WAMFOR(units[0], "W1EXFORC", ncase, cases, dirtol, frqtol, st);
    close({units[0]});
    if (st < 0) {
      // Forces and matrices end the run at once with -10. Failures of the other files lead to -1
      // after everything has been tried.
      status = -10;
      return;
    }
  }
  if (iop[0] == 1 && open(units[0], ".1")) {
    WAMMAT(units[0], "W1MATRIX", ncase, cases, dirtol, frqtol, st);
    close({units[0]});
    if (st < 0) {
      status = -10;
      return;
    }
  }
  if (iop[3] > 0) {
    if (current_speed <= 1.0e-5f) {
      if (open(units[0], ".4")) {
        WAMMOT(units[0], "W1MOTION", ncase, cases, dirtol, frqtol, st);
        close({units[0]});
        run(st);
      }
    } else if (current_flag == 1) {
      NotBuilt("WAMMOU"), failed = true;
    }
  }
  const int op5 = iop[4];
  if ((op5 == 1 || op5 == 3 || op5 == 11 || op5 == 13) && open(units[0], ".5p")) {
    WAMPRS(units[0], "W1PANPRE", ncase, cases, dirtol, frqtol, st);
    close({units[0]});
    run(st);
  }
  if (op5 == 11 || op5 == 13) NotBuilt("WAMPRR"), failed = true;
  if (iop[5] > 0) {
    if (current_speed > 1.0e-5f) NotBuilt("WAMFLU"), failed = true;
    if (open(units[0], ".6")) {
      const bool fpt = open(units[1], ".fpt", "and WAMIT file containing coordinates:", 0);
      int npoint = 0;
      // The unit -1 tells WAMFLP that there is no file of coordinates. This step must stay ahead
      // of the velocities, which are added to the records it writes.
      WAMFLP(units[0], fpt ? units[1] : -1, 0, npoint, ncase, cases, dirtol, frqtol, st);
      close({units[0], units[1]});
      run(st);
    }
  }
  if (iop[6] > 0) {
    const char* ext[3] = {".7x", ".7y", ".7z"};
    // The components are useful only together, so unless all three files exist the velocities are
    // passed over without an error.
    if (std::all_of(ext, ext + 3, [&](const char* e) { return Exists(dir + nam + e); })) {
      bool all = true;
      // Stops at the first file that does not open; OpenFile has then reported it, and the files
      // opened so far are closed below.
      for (int c = 0; c < 3 && all; ++c) all = OpenFile(units[c], dir, nam, ext[c]);
      if (all) {
        if (verbose) {
          MSGPUT("Now reading results from WAMIT files:");
          for (const char* e : ext) MSGPUT(dir + nam + e);
          MSGUSE(1);
        }
        WAMVEL(units, ncase, cases, dirtol, frqtol, st);
        run(st);
      } else {
        failed = true;
      }
      close({units[0], units[1], units[2]});
    }
  }
  if (iop[7] > 0) {
    if (open(units[0], ".8")) {
      WAMHDR(units[0], "W2HDRIFT", ncase, cases, dirtol, frqtol, st);
      close({units[0]});
      run(st);
    }
    if (current_flag == 1) NotBuilt("WAMWDD"), failed = true;
  }
  if (iop[8] > 0 && open(units[0], ".9")) {
    WAMMDR(units[0], "W2MDRIFT", ncase, cases, dirtol, frqtol, st);
    close({units[0]});
    run(st);
  }
  if (iop[10] > 0 || iop[11] > 0) NotBuilt(iop[15] == 2 ? "WAM2DG" : "WAM2ND"), failed = true;
  if (iop[12] == 1) NotBuilt("WAM2PR"), failed = true;
  if (iop[15] > 0) NotBuilt("WAM2MD"), failed = true;
  if (failed) status = -1;
}

// ---- Driver ----

void WAMRED(std::string_view prefix, std::string_view name, int& file, int& status) {
  status = 0;
  file = 1;
  // The direction tolerance is in degrees, as SameDir expects. Both tolerances go to WAMREF and to
  // the readers, which must use the same ones to find the cases again.
  float dirtol = 0.005f, frqtol = 0.001f, density = 1025.0f;
  DAGERC("TOLER DIR DEG", dirtol);
  DAGERC("TOLERANCE FR", frqtol);
  DAGERC("WATER DENSITY", density);
  const std::string dir(FTrim(prefix)), nam(FTrim(name));
  // Leaves room for the longest extensions, such as .GDF and .fpt, of 4 characters.
  if (dir.size() + nam.size() + 4 > resp::rif::kMaxPath) {
    MSGPUT("The name of the WAMIT files is too long:");
    MSGPUT(dir + nam);
    MSGUSE(2);
    status = -1;
    return;
  }
  const int units[3] = {36, 37, 38};
  // All units are tested before one is opened, and a unit in use leads to a plain return: the
  // abort below closes all three and would close a file that belongs to someone else.
  for (int u : units) {
    if (!rt::InquireUnit(u).open) continue;
    MSGPUT("The unit $$$$$$ for reading WAMIT files is in use; the files are not read");
    MSGINT(u);
    MSGUSE(2);
    status = -1;
    return;
  }
  bool open = false;
  // Usable from any later point: the interface file is closed just when it has been opened, which
  // OPEN tells.
  auto abort = [&] {
    if (open) {
      int e = 0;
      CLOS73(0, e);
    }
    for (int u : units) rt::CloseUnit(u);
    MSGPUT("Error detected when transferring");
    MSGPUT("data from WAMIT files.");
    MSGPUT("The operation has been aborted.");
    MSGUSE(2);
    status = -1;
  };

  // Gravity and characteristic length.
  float gravity = 9.81f, length = 1.0f;
  if (OpenFile(units[0], dir, nam, ".GDF")) {
    Lines lines(units[0]);
    float v[2];
    // The first line is a text and is stepped over; length and gravity are the first two numbers
    // of the next line that is not blank.
    const Lines::Result got = lines.Text() ? lines.Next(2, v, false) : Lines::kEnd;
    if (got != Lines::kLine) {
      // A bad line was already reported by Next; the end of the file was not, so it gets its
      // message here.
      if (got == Lines::kEnd) lines.Bad("does not give the characteristic length and gravity");
      return abort();
    }
    if (!(v[0] > 0.0f && v[1] > 0.0f)) {
      lines.Bad("holds a length or gravity that is not positive");
      return abort();
    }
    length = v[0];
    gravity = v[1];
    rt::CloseUnit(units[0]);
    int st = 0;
    DACHRC("GRAVITY", gravity);
    DACHRA("CHAR LENGTH", 1, &length, 1, st);
    MSGPUT(" ");
    MSGPUT("Gravity and characteristic length read from WAMIT files.");
  } else {
    // OpenFile also fails for a file that exists but cannot be opened. That ends the import; the
    // values set above are meant for a missing file.
    if (Exists(dir + nam + ".GDF")) return abort();
    DAGERC("GRAVITY", gravity);
    int n = 1, st = 0;
    DAGERA("CHAR LENGTH", 1, 1, n, &length, st);
    MSGPUT(" ");
    MSGPUT("Default values for gravity and characteristic length used.");
  }
  MSGPUT("Gravity:               $$$$$$$$G$$$");
  MSGREA(gravity);
  MSGPUT("Characteristic length: $$$$$$$$G$$$");
  MSGREA(length);
  MSGPUT("Water density:         $$$$$$$$G$$$");
  MSGREA(density);
  MSGUSE(0);

  // The file of the result cases.
  int iop[resp::wamit::kOptions] = {1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  // The first of .3, .2 and .4 that opens supplies the list of cases and stays open for WAMREF.
  // The option set here makes WAMDSP read the forces from the same file.
  if (OpenFile(units[0], dir, nam, ".3")) {
    iop[2] = 1;
  } else if (OpenFile(units[0], dir, nam, ".2")) {
    iop[1] = 1;
  } else if (!OpenFile(units[0], dir, nam, ".4")) {
    MSGPUT("Error locating WAMIT results file:");
    MSGPUT(dir + nam + ".4");
    MSGPUT("Transfer of data requires that FORCES or MOTIONS exist");
    MSGUSE(2);
    status = -1;
    return;
  }

  // The scratch interface file and its first records.
  std::string st8 = "SCRATCH ";
  OPEN73(1, "", "", ".KIN", FText(st8));
  // The status text goes in as the kind of file wanted and comes back as ERROR when the open
  // fails, so it must be a variable and not a literal.
  if (FTrim(st8) == "ERROR") {
    rt::CloseUnit(units[0]);
    MSGPUT("Cannot open scratch KIN file");
    MSGUSE(2);
    status = -1;
    return;
  }
  // From here on an abort must also close the interface file.
  open = true;
  int in = 1, out = 1, ierr = 0;
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
  RIFPTB(ierr);
  if (ierr < 0) return abort();
  std::vector<float> ident = {5, 1, 1, 0, 0}, global = {5, gravity, density, 0, 0}, cond = {7, 1, 1, 1, 1, 1, 0};
  std::vector<float> body(32, 0.0f);
  body[1] = 1;
  body[2] = length;
  body[6] = 1;
  if (Put("IDENT", ident) < 0 || Put("WGLOBDEF", global) < 0 || Put("WBODCON", cond) < 0 || Put("WBODY", body) < 0)
    return abort();

  std::vector<Case> cases(resp::wamit::kMaxCases);
  int ncase = 0, st = 0;
  WAMREF(units[0], dirtol, frqtol, resp::wamit::kMaxCases, ncase, cases.data(), st);
  // Must come before WAMDSP, which opens its own files on the same unit.
  rt::CloseUnit(units[0]);
  if (st < 0) return abort();
  // "N" keeps the messages about each file off. A current speed and flag of 0 select the plain .4
  // file and keep the branches for a current out of use.
  WAMDSP("N", dir, nam, units, iop, resp::wamit::kOptions, ncase, cases.data(), dirtol, frqtol, density, gravity,
         length, 1.0f, 0.0f, 0, st);
  // Any negative status ends the import, so even one failed optional file discards the results.
  if (st < 0) return abort();
  // The closing record, written after all results. On success the interface file stays open for
  // the caller, who gets its number in FILE.
  std::vector<float> end = {5, 2, 0, 0, 0};
  if (Put("IEND", end) < 0) return abort();
  STAT73(in, "TIRPEL", out, "TIRPEL", 0, ierr);
}
