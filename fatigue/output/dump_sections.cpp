// The sections of the dump files, written from the work arrays of one
// check position.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "environment/helpers.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/fits.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/dump.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/reports/overflow.h"
#include "runtime/text/ftext.h"

namespace sf::dump {
namespace {

using out::Exp;
using out::Fix;
using out::Int;
using out::Raw;
using out::Sci;
using out::X;

// Degrees per radian, 180 / pi. DirAngle multiplies by it, so the angles in WaveEnvironment are
// kept in radians: a stored 1.5707963 prints as 90.
constexpr float kDeg = 57.29578f;

// The cast to size_t means n must not be negative; a negative count would become a huge length and
// the string constructor would throw.
std::string Stars(int n) { return std::string(static_cast<size_t>(n), '*'); }
std::string Name(const Point& pt) { return FPadded(pt.name, 12); }
std::string Pos(const Point& pt) { return FPadded(pt.position, 4); }

// The hotspot or element line and its empty line.
void Ident(int unit, const Point& pt, int p) {
  // A hotspot is identified by its position text in pt.position, an element by the position number
  // p. The check flag drops one blank after "Element:", which moves the number one column to the
  // left.
  if (pt.hotspot)
    Raw(unit, X(1) + "Hotspot: " + Name(pt) + X(2) + "Position: " + Pos(pt) + "  Element:" + Int(pt.element, 7));
  else
    Raw(unit, X(1) + (pt.check ? "Element:" : "Element: ") + Int(pt.element, 8) + " Position: " + Int(p, 2));
  Raw(unit, "");
}

// Rows of VALUES, PER to a line, the first line after HEAD, continuation
// lines after six blanks.
void Rows(int unit, const std::string& head, const std::vector<std::string>& values, int per) {
  // A full line is written only when a further value arrives, so exactly PER values give one line
  // and no stray continuation. With 13 values and PER 12, the first line takes 12 and the second
  // starts after six blanks with the last one. Without values the head is still written alone.
  std::string line = head;
  int n = 0;
  for (const std::string& v : values) {
    if (n == per) {
      Raw(unit, line);
      line = X(6);
      n = 0;
    }
    line += v;
    ++n;
  }
  Raw(unit, line);
}

// This and the lookups below take direction, sea state or position numbers that start at 1, and
// subtract 1 for the vector. A number outside the vector gives zero instead of a read past its
// end, so a section still prints a complete row when an array is empty or short.
float DirAngle(const WaveEnvironment& e, int d) {
  const auto& a = e.dir_angle;
  return d >= 1 && d <= static_cast<int>(a.size()) ? a[static_cast<size_t>(d - 1)] * kDeg : 0.0f;
}
float DirProbability(const WaveEnvironment& e, int d) {
  const auto& a = e.dir_probability;
  return d >= 1 && d <= static_cast<int>(a.size()) ? a[static_cast<size_t>(d - 1)] : 0.0f;
}
// A sea state out of range gives direction 0. DirAngle, DirProbability and Used in turn answer 0
// for direction 0, so the result can be passed on without another test.
int SeaDir(const WaveEnvironment& e, int s) {
  const auto& a = e.sea_dir;
  return s >= 1 && s <= static_cast<int>(a.size()) ? a[static_cast<size_t>(s - 1)] : 0;
}
float SeaProbability(const WaveEnvironment& e, int s) {
  const auto& a = e.sea_probability;
  return s >= 1 && s <= static_cast<int>(a.size()) ? a[static_cast<size_t>(s - 1)] : 0.0f;
}
float SeaHs(const WaveEnvironment& e, int s) {
  const auto& a = e.sea_hs;
  return s >= 1 && s <= static_cast<int>(a.size()) ? a[static_cast<size_t>(s - 1)] : 0.0f;
}
// The period takes two steps: the sea state gives its class number, and the class number picks the
// period. Both numbers start at 1 and both are checked, since a class number can be out of range
// even when the sea state is not.
float SeaTz(const WaveEnvironment& e, int s) {
  const auto& c = e.sea_class;
  if (s < 1 || s > static_cast<int>(c.size())) return 0;
  const int k = c[static_cast<size_t>(s - 1)];
  const auto& t = e.class_period;
  return k >= 1 && k <= static_cast<int>(t.size()) ? t[static_cast<size_t>(k - 1)] : 0.0f;
}
// The used-direction column of direction D in the per-direction arrays.
int Used(const WaveEnvironment& e, int d) {
  // The answer 0 stands for no column; DirectionDamage tests for u >= 1 before it reads the
  // arrays.
  const auto& u = e.dir_used_number;
  return d >= 1 && d <= static_cast<int>(u.size()) ? u[static_cast<size_t>(d - 1)] : 0;
}

// The total damage of the position. The same value feeds the Tiny test, the denominator of the
// fractions and the printed totals, which keeps those sections consistent with each other.
float Damage(const WorkArrays& w, int p) {
  return p >= 1 && p <= static_cast<int>(w.total_damage.size()) ? w.total_damage[static_cast<size_t>(p - 1)] : 0.0f;
}
float Cycles(const WorkArrays& w, int p) {
  return p >= 1 && p <= static_cast<int>(w.total_cycles.size()) ? w.total_cycles[static_cast<size_t>(p - 1)] : 0.0f;
}

// A damage in a column of W characters (a blank, then the value): an
// overflow as the column's mark.
std::string DamageColumn(float v, int w, int d, bool exp = false) {
  // The mark takes W - 1 characters after one blank, so the row keeps its width: for W = 11 a
  // blank and a mark of 10.
  if (Overflowed(v)) return " " + OverflowMark(w - 1);
  return exp ? Exp(v, w, d) : Sci(v, w, d);
}

// The fraction V / D of the damage D in a column of W characters: the
// column's mark when D overflowed.
std::string FractionColumn(float v, float d, int w) {
  // The test is on the total D, not on V, because a share of an overflowed total has no meaning. D
  // must not be zero here; the callers first return through Tiny when the total is not above
  // pt.tiny().
  if (Overflowed(d)) return " " + OverflowMark(w - 1);
  return Sci(v / d, w, 3);
}

// Writes the notice and returns true when the section has nothing more to print, and the caller
// must then stop. A NaN total also ends here, because it fails the comparison. The check flag
// selects the wording only; the limit itself comes from pt.tiny().
bool Tiny(int unit, const Point& pt, float d) {
  if (d > pt.tiny()) return false;
  Raw(unit, X(1) + (pt.check ? "Damage is zero for this position" : "Damage is less than 1.E-12 for this position"));
  Raw(unit, "");
  return true;
}

}  // namespace

// Writes the title box, then the list of contents that fits the file kind given by pex, then the
// stress type in use. The first eight characters of points select both the box title and the
// stress line.
void FileHeader(const Run& run, int unit, bool pex, std::string_view run_name, std::string_view points,
                std::string_view when) {
  const std::string_view kind = FCut(points, 8);
  const bool hot = FEqual(kind, "HOTSPOTS");
  // The box is 64 columns wide: one blank and 63 stars, or " **", 59 characters and "**". Text
  // lines must fill the same 59, as in 24 + 11 + 24 for the first title and 10 + 11 + 8 + 30 for
  // the run line; a longer label needs fewer blanks beside it.
  const std::string edge = X(1) + Stars(63), empty = " **" + X(59) + "**";
  Raw(unit, "");
  Raw(unit, "");
  Raw(unit, edge);
  Raw(unit, empty);
  Raw(unit, " **" + X(24) + "V E R G O L" + X(24) + "**");
  Raw(unit, empty);
  Raw(unit, " **" + X(10) + "F A T I G U E  C H E C K  R E S U L T S" + X(10) + "**");
  Raw(unit, " **" + X(28) + "O F" + X(28) + "**");
  Raw(unit, " **" + X(22) + (hot ? "H O T S P O T S" : "E L E M E N T S") + X(22) + "**");
  Raw(unit, empty);
  Raw(unit, " **" + X(10) + "RUN      : " + FPadded(FTrimBoth(run_name), 8) + X(30) + "**");
  Raw(unit, " **" + X(10) + "DATE/TIME: " + FPadded(when, 19) + X(19) + "**");
  Raw(unit, empty);
  Raw(unit, edge);
  Raw(unit, "");
  // The options are indexed from 0. The exceedance file looks at 10 and 0, the other file at 1 to
  // 5.
  const auto& o = run.par.dump_options;
  Raw(unit, "PRINT OF:");
  if (pex) {
    if (o[10]) Raw(unit, "- STRESS RANGES");
    if (o[0]) Raw(unit, "- PROBABILITIES OF EXCEEDENCES");
  } else {
    if (o[1]) Raw(unit, "- STRESS TRANSFER FUNCTIONS");
    if (o[2]) Raw(unit, "- MOMENTS OF RESPONSE SPECTRUM");
    // Three options share this one line, so it appears once however many of them are set.
    if (o[3] || o[4] || o[5]) Raw(unit, "- DAMAGES");
  }
  static const std::pair<const char*, const char*> kUsed[] = {
      {"STRS-PNT", "STRESSES OF ELEMENT STRESS POINTS ARE USED"},
      {"SURF-PNT", "STRESSES OF ELEMENT SURFACE POINTS ARE USED"},
      {"CORN-PNT", "STRESSES OF ELEMENT CORNER POINTS ARE USED"},
      {"MID-PLAN", "SHELL ELEMENT MIDDLE PLANE STRESSES ARE USED"},
      {"MEMBRANE", "SHELL ELEMENT MEMBRANE STRESSES ARE USED"},
      {"HOTSPOTS", "HOTSPOT STRESSES ARE USED"}};
  // The keys differ from each other, so at most one line is written; a kind that is not in the
  // table writes none.
  for (const auto& [k, t] : kUsed)
    if (FEqual(kind, k)) Raw(unit, t);
  Raw(unit, "SPECTRAL MOMENTS APPLIED IN FATIGUE DAMAGE CALCULATION ARE USED");
  Raw(unit, edge);
}

// Rearranges the day, month name and year into a year-first text with a numeric month. The result
// has 19 characters, which is the width FileHeader gives the date field.
std::string DumpTime() {
  const std::string d = out::Today(), t = out::Now();  // DD-MMM-YYYY, hh:mm:ss
  static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  int m = 0;
  // The month name starts at offset 3 of the date. MAR matches at i = 2 and gives 3, printed as
  // 03; a name that matches nothing leaves 00.
  for (int i = 0; i < 12; ++i)
    if (d.size() >= 6 && d.compare(3, 3, kMonths[i]) == 0) m = i + 1;
  char buf[32];
  // The substr temporaries live until the end of this full expression, so their c_str() pointers
  // stay valid during the call. Moving them into pointers declared earlier would leave those
  // dangling.
  std::snprintf(buf, sizeof buf, "%s-%02d-%s %s", d.size() >= 11 ? d.substr(7, 4).c_str() : "0000", m,
                d.substr(0, 2).c_str(), t.substr(0, 8).c_str());
  return buf;
}

// One row for each wave frequency with the encounter frequency for each heading. The heading row
// and the value rows both go through Rows with 12 values of width 8 to a line, so wrapped values
// stay below their direction; change both together.
void ExcitationTable(const Run& run, int unit, const std::vector<float>& omega, const std::vector<float>& encounter) {
  const int nfrq = static_cast<int>(omega.size()), nang = run.env.NDIR;
  Raw(unit, "");
  Raw(unit, "");
  Raw(unit, X(1) + "Excitation frequencies" + " ----------------------");
  std::vector<std::string> v;
  for (int d = 1; d <= nang; ++d) v.push_back(Fix(DirAngle(run.env, d), 8, 0));
  Rows(unit, X(1) + "Omega " + "  Direction", v, 12);
  Raw(unit, X(1) + "Wave  " + "  Omega Encounter");
  // The rows run from the last entry of omega to the first.
  for (int f = nfrq; f >= 1; --f) {
    v.clear();
    for (int k = 1; k <= nang; ++k) {
      // The encounter frequencies are stored direction by direction, with nfrq values in each
      // block. For nfrq = 30, f = 2 and k = 3 the index is 1 + 30 * 2 = 61. An array that is too
      // short prints 0.000.
      const size_t at = static_cast<size_t>(f - 1) + static_cast<size_t>(nfrq) * static_cast<size_t>(k - 1);
      v.push_back(Fix(at < encounter.size() ? encounter[at] : 0.0f, 8, 3));
    }
    Rows(unit, X(1) + Fix(omega[static_cast<size_t>(f - 1)], 5, 3), v, 12);
  }
}

// The element banner is written only when first is set, so the positions of one element share it,
// while a hotspot gets its banner at each call. Both kinds then print the same table, six
// directions to a line.
void TransferTable(const Run& run, int unit, const Point& pt, int p, bool first, const std::vector<float>& omega) {
  WorkArrays& w = run.work;
  if (pt.hotspot) {
    Raw(unit, "");
    Raw(unit, "");
    Raw(unit, X(1) + Stars(15) + " HOTSPOT: " + Name(pt) + " POSITION: " + Pos(pt) + " " + Stars(16));
    Raw(unit, "");
    Ident(unit, pt, p);
  } else {
    if (first) {
      Raw(unit, "");
      Raw(unit, "");
      Raw(unit, X(1) + Stars(23) + " Element" + Int(pt.element, 8) + " " + Stars(23));
    }
    Raw(unit, "");
    Raw(unit, "");
    Raw(unit, X(1) + "Stress transfer functions" + " -------------------------");
    Ident(unit, pt, p);
  }
  const int nang = run.env.NDIR, nfrq = static_cast<int>(omega.size());
  std::vector<std::string> v;
  for (int d = 1; d <= nang; ++d) v.push_back(Fix(DirAngle(run.env, d), 11, 3));
  Rows(unit, X(1) + "Omega " + "  Direction", v, 6);
  for (int f = nfrq; f >= 1; --f) {
    v.clear();
    for (int d = 1; d <= nang; ++d) {
      // The work arrays can have other dimensions than omega and the environment, so cells beyond
      // them print zero. Only the upper end of p is tested; p must be at least 1.
      const bool ok = f <= w.NOMG && d <= w.NDIR && p <= w.NPOS;
      v.push_back(Sci(ok ? w.spm(f, d, p) : 0.0f, 11, 3));
    }
    Rows(unit, X(1) + Fix(omega[static_cast<size_t>(f - 1)], 5, 3), v, 6);
  }
}

// Writes the title and column heads for rows that MomentRow adds afterwards. The heads follow its
// field widths: sea and direction 4 each, the moments 11, and the last two columns 10.
void MomentHeader(int unit, const Point& pt, int p) {
  Raw(unit, "");
  Raw(unit, X(1) + "Moments of response spectrum m0, m1, m2, m4.");
  Raw(unit, X(1) + "Resulting zero up-crossing period resTz. " + "Spectral band width resEps.");
  Raw(unit, X(1) + std::string(68, '-'));
  Ident(unit, pt, p);
  Raw(unit, X(1) + " Sea" + " Dir " + "        m0" + "         m1" + "        " + " m2" + "         m4" + "     resTz" +
                "    resEps");
}

// Writes one sea state under MomentHeader. A sea state or position outside the work arrays gives a
// row of zeros, because the period and bandwidth below then fail their limits too.
void MomentRow(const Run& run, int unit, const Point& pt, int sea, int p) {
  WorkArrays& w = run.work;
  const bool ok = sea >= 1 && sea <= w.NSEA && p >= 1 && p <= w.NPOS;
  const float m0 = ok ? w.m0(sea, p) : 0, m1 = ok ? w.m1(sea, p) : 0, m2 = ok ? w.m2(sea, p) : 0,
              m4 = ok ? w.m4(sea, p) : 0;
  // The zero up-crossing period divides by m2, so it is formed only when m2 is above the limit and
  // is otherwise printed as 0.
  const float tz = m2 > pt.tiny() ? static_cast<float>(env::UpcrossingPeriod(m0, m2)) : 0.0f;
  // The spectral bandwidth divides by m0 * m4, hence the limit on the product. It is formed in
  // double: two moments of 1e-25 give 1e-50, which a float cannot hold.
  const float eps = static_cast<double>(m0) * m4 > pt.tiny() ? static_cast<float>(env::Bandwidth(m0, m2, m4)) : 0.0f;
  Raw(unit, X(1) + Int(sea, 4) + Int(SeaDir(run.env, sea), 4) + Sci(m0, 11, 4) + Sci(m1, 11, 4) + Sci(m2, 11, 4) +
                Sci(m4, 11, 4) + Sci(tz, 10, 3) + Sci(eps, 10, 3));
}

// Prints either one row for each sea state, or, when the directions share their statistics, one
// row for each sea state of a block summed over the directions. Fractions refer to the total
// damage of the position.
void SeaStateDamage(const Run& run, int unit, const Point& pt, int p) {
  WorkArrays& w = run.work;
  Raw(unit, "");
  Raw(unit, X(1) + "Damage per seastate" + " -------------------");
  Ident(unit, pt, p);
  const float d = Damage(run.work, p);
  if (Tiny(unit, pt, d)) return;
  // The smaller count wins, so neither the environment nor the work arrays are read past their
  // end.
  const int nsea = std::min(run.env.NSEA, w.NSEA);
  const auto dam = [&](int s) { return s <= w.NSEA && p <= w.NPOS ? w.sea_damage(s, p) : 0.0f; };
  const auto cyc = [&](int s) { return s <= w.NSEA && p <= w.NPOS ? w.sea_cycles(s, p) : 0.0f; };
  if (run.env.same_statistics != 0) {
    Raw(unit,
        X(1) + " Sea" + "        Hs" + "         Tz" + "       Prob" + "     Damage" + "   Fraction" + "     Cycles");
    // The sea states lie in wdirs blocks of b. With nsea = 24 and NDIRP = 8, b is 3 and row 1 adds
    // sea states 1, 4, 7 and so on to 22. The lower limit of 1 prevents a division by zero, and
    // when b is 0 the outer loop does not run, so the inner step is never 0.
    const int wdirs = std::max(run.env.NDIRP, 1), b = nsea / wdirs;
    for (int j = 1; j <= b; ++j) {
      float prob = 0, sd = 0, sc = 0;
      for (int s = j; s <= nsea; s += b) {
        prob += SeaProbability(run.env, s);
        AddDamage(sd, dam(s));
        AddDamage(sc, cyc(s));
      }
      // Hs and Tz come from sea state j of the first block and stand for the whole row. This
      // relies on each block listing the same sea states in the same order.
      Raw(unit, X(1) + Int(j, 4) + Sci(SeaHs(run.env, j), 10, 3) + Sci(SeaTz(run.env, j), 11, 3) + Exp(prob, 11, 3) +
                    DamageColumn(sd, 11, 3) + FractionColumn(sd, d, 11) + Sci(sc, 11, 3));
    }
    return;
  }
  Raw(unit, X(1) + " Sea" + " Dir " + "        Hs" + "        Tz" + "    Angle" + "      Prob" + "    Damage" +
                "  Fraction    " + "Cycles");
  for (int s = 1; s <= nsea; ++s) {
    const int dir = SeaDir(run.env, s);
    // Sea states of a direction without probability are left out, so the numbers in the first
    // column can have gaps. A direction out of range has probability 0 and is skipped as well.
    if (DirProbability(run.env, dir) == 0) continue;
    Raw(unit, X(1) + Int(s, 4) + Int(dir, 4) + Sci(SeaHs(run.env, s), 10, 3) + Sci(SeaTz(run.env, s), 10, 3) +
                  Fix(DirAngle(run.env, dir), 10, 2) + Exp(SeaProbability(run.env, s), 10, 3) +
                  DamageColumn(dam(s), 10, 3) + FractionColumn(dam(s), d, 10) + Sci(cyc(s), 10, 3));
  }
}

void DirectionDamage(const Run& run, int unit, const Point& pt, int p) {
  WorkArrays& w = run.work;
  Raw(unit, "");
  Raw(unit, X(1) + "Damage per direction" + " --------------------");
  Ident(unit, pt, p);
  const float d = Damage(run.work, p);
  if (Tiny(unit, pt, d)) return;
  Raw(unit, X(1) + "  Dir       Angle        Prob      Damage  " + "  Fraction      Cycles");
  for (int h = 1; h <= run.env.NDIR; ++h) {
    // The damage arrays have columns for used directions only, so h must be translated first. If
    // dir_used_number holds 1, 0, 2, direction 3 reads column 2 and direction 2 prints zeros.
    const int u = Used(run.env, h);
    const bool ok = u >= 1 && u <= w.NDIRP && p <= w.NPOS;
    const float dam = ok ? w.dir_damage(u, p) : 0.0f, cyc = ok ? w.dir_cycles(u, p) : 0.0f;
    Raw(unit, X(1) + Int(h, 5) + Fix(DirAngle(run.env, h), 12, 3) + Exp(DirProbability(run.env, h), 12, 3) +
                  DamageColumn(dam, 12, 3) + FractionColumn(dam, d, 12) + Sci(cyc, 12, 3));
  }
}

// Prints the total of the position even when it is tiny, without the Tiny notice. The
// identification is written here and not by Ident because its field widths differ.
void PositionDamage(const Run& run, int unit, const Point& pt, int p) {
  Raw(unit, "");
  Raw(unit, X(1) + "Damage per position" + " -------------------");
  if (pt.hotspot)
    Raw(unit, X(1) + "Hotspot: " + FPadded(pt.name, 8) + X(2) + "Position: " + Pos(pt) + X(2) +
                  "Element: " + Int(pt.element, 6));
  else
    Raw(unit, X(1) + "Element: " + Int(pt.element, 8) + "  Position: " + Int(p, 2));
  Raw(unit, "");
  Raw(unit, X(2) + "     Damage" + "       Cycles");
  Raw(unit, DamageColumn(Damage(run.work, p), 13, 5) + Sci(Cycles(run.work, p), 13, 5));
}

void PexPointHeader(int unit, const Point& pt, int npos, int nlev, float life) {
  Raw(unit, "");
  Raw(unit, "");
  Raw(unit, X(1) + (pt.hotspot ? "Hotspot      Positions    " : "Element      Positions    ") +
                "Exceedence levels   Design fatigue life");
  // A hotspot line has the fixed count 3 in place of npos; only the element line prints the
  // argument.
  if (pt.hotspot)
    Raw(unit, X(1) + Name(pt) + X(9) + "3" + X(17) + Int(nlev, 4) + X(10) + Fix(life, 6, 2) + " Years");
  else
    Raw(unit, X(1) + Name(pt) + X(4) + Int(npos, 6) + X(17) + Int(nlev, 4) + X(10) + Fix(life, 6, 2) + " Years");
  Raw(unit, X(1) + std::string(65, '-'));
}

// Must run before Add and the print methods. It clears the sums in the shared work arrays and
// keeps pointers to the run's environment and work arrays, so both must outlive this object, and
// another SetUp on the same run wipes the earlier sums.
void Exceedance::SetUp(const Run& run, int nlev, int p, float life) {
  env_ = &run.env;
  work_ = &run.work;
  WorkArrays& w = *work_;
  nlev_ = nlev;
  life_ = life;
  n_ = 0;
  std::fill(w.exc_count.begin(), w.exc_count.end(), 0.0f);
  std::fill(w.exc_probability.begin(), w.exc_probability.end(), 0.0f);
  std::fill(w.exc_stress_level.begin(), w.exc_stress_level.end(), 0.0f);
  // Holds nlev counts for each direction, one direction after the other; at least one column is
  // kept when NDIR is 0.
  by_heading_.assign(static_cast<size_t>(nlev) * static_cast<size_t>(std::max((*env_).NDIR, 1)), 0.0f);
  float smax = 0;
  // The column after the NDIRP directions is read for the number of the sea state that sets the
  // highest level. Without a valid number, or with a sea state of zero probability, smax stays 0
  // and so do all levels.
  const int col = w.NDIRP + 1;
  const int g = p >= 1 && p <= w.NPOS && !w.max_stress_sea_state.empty() ? w.smax_sea(col, p) : 0;
  if (g >= 1 && g <= w.NSEA && SeaProbability((*env_), g) > 0) {
    float r[1] = {0}, cycles = 0;
    SFNCYC("STRESS", w.m0(g, p), w.m2(g, p), SeaProbability((*env_), g), life, 1, nullptr, r, cycles);
    smax = std::isfinite(r[0]) ? r[0] : 0.0f;
  }
  // Levels fall in equal steps from smax at k = 1 to zero at k = nlev. For nlev = 5 and smax = 100
  // they are 100, 75, 50, 25 and 0. Index 0 is not used, so the arrays need nlev + 1 entries.
  for (int k = 1; k <= nlev && k < static_cast<int>(w.exc_stress_level.size()); ++k)
    w.exc_stress_level[static_cast<size_t>(k)] =
        k < nlev && nlev > 1 ? static_cast<float>(nlev - k) * smax / static_cast<float>(nlev - 1) : 0.0f;
}

// Adds the cycles of one sea state above each level to the totals and to its direction. It is
// meant to be called once for each sea state, since a second call would count it twice.
void Exceedance::Add(int sea, int p) {
  WorkArrays& w = *work_;
  const float prob = SeaProbability((*env_), sea);
  // Written as a negated comparison so that a NaN probability is refused too; the test on m0 below
  // works the same way.
  if (!(prob > 0) || sea > w.NSEA || p > w.NPOS) return;
  const float m0 = w.m0(sea, p);
  if (!(m0 >= 1e-30f)) return;
  std::vector<float> counts(static_cast<size_t>(nlev_), 0.0f);
  float n = 0;
  // The level pointer skips the unused entry 0, while counts starts at 0. That is why level k is
  // paired with counts[k - 1] below.
  SFNCYC("PROBEX", m0, w.m2(sea, p), prob, life_, nlev_, w.exc_stress_level.data() + 1, counts.data(), n);
  n_ += n;
  const int h = SeaDir((*env_), sea);
  for (int k = 1; k <= nlev_ && k < static_cast<int>(w.exc_count.size()); ++k) {
    w.exc_count[static_cast<size_t>(k)] += counts[static_cast<size_t>(k - 1)];
    // A sea state whose direction is out of range still counts in the totals and is left out only
    // of the table by direction.
    if (h >= 1 && h <= (*env_).NDIR)
      by_heading_[static_cast<size_t>(k - 1) + static_cast<size_t>(nlev_) * static_cast<size_t>(h - 1)] +=
          counts[static_cast<size_t>(k - 1)];
  }
  // All probabilities are worked out again after each sea state, because the common denominator n_
  // has grown. Below 1e-6 cycles they are set to 0 rather than divided.
  for (int k = 1; k <= nlev_ && k < static_cast<int>(w.exc_probability.size()); ++k)
    w.exc_probability[static_cast<size_t>(k)] = n_ >= 1e-6f ? w.exc_count[static_cast<size_t>(k)] / n_ : 0.0f;
}

// Levels are stress amplitudes. The print methods write 2 * level(k) as the stress range, so an
// amplitude of 75 appears as 150. The index starts at 1 and is not checked.
float Exceedance::level(int k) const { return (*work_).exc_stress_level[static_cast<size_t>(k)]; }
float Exceedance::exceedance(int k) const { return (*work_).exc_count[static_cast<size_t>(k)]; }
float Exceedance::probability(int k) const { return n_ >= 1e-6f ? exceedance(k) / n_ : 0.0f; }

void Exceedance::RangeSections(int unit, const Point& pt, int p) const {
  Raw(unit, "");
  Raw(unit, X(1) + (pt.hotspot ? "Hotspot      Pos" : "Element      Pos") + X(2) +
                (pt.check ? "WaveDir Level  " : "Wavedir Level  ") + X(3) +
                (pt.hotspot && !pt.check ? "Stress range       Exceedance" : "Stress range       Exceedence"));
  int previous = -1;
  for (int s = 1; s <= (*env_).NSEA; ++s) {
    const int h = SeaDir((*env_), s);
    // A block is printed whenever the direction changes from one sea state to the next. Each
    // direction therefore appears once only if its sea states are stored together.
    if (h == previous) continue;
    previous = h;
    for (int k = 1; k <= nlev_; ++k) {
      const float c =
          h >= 1 && h <= (*env_).NDIR
              ? by_heading_[static_cast<size_t>(k - 1) + static_cast<size_t>(nlev_) * static_cast<size_t>(h - 1)]
              : 0.0f;
      if (pt.hotspot)
        Raw(unit, X(1) + Name(pt) + X(1) + Pos(pt) + Fix(DirAngle((*env_), h), 8, 2) + Int(k, 6) +
                      Exp(2 * level(k), 17, 8) + Exp(c, 17, 8));
      else
        Raw(unit, X(1) + Name(pt) + Int(p, 4) + Fix(DirAngle((*env_), h), 9, 2) + Int(k, 6) + Sci(2 * level(k), 17, 8) +
                      Sci(c, 17, 8));
    }
  }
  Raw(unit, X(55) + "Accumulated");
  Raw(unit, X(37) + "Stress range" + X(7) + "exceedence");
  for (int k = 1; k <= nlev_; ++k) {
    const std::string id = pt.hotspot ? X(1) + Name(pt) + X(1) + Pos(pt) + X(2) : X(1) + Name(pt) + Int(p, 4) + X(3);
    Raw(unit, id + "   All" + Int(k, 6) + Sci(2 * level(k), 17, 8) + Sci(exceedance(k), 17, 8));
  }
}

void Exceedance::ProbabilitySections(int unit, const Point& pt, int p) const {
  const std::string id = pt.hotspot ? X(1) + Name(pt) + X(1) + Pos(pt) + X(2) : X(1) + Name(pt) + Int(p, 4) + X(3);
  const char* const exceedance = pt.check ? "Exceedence" : "Exceedance";
  Raw(unit, X(56) + exceedance);
  Raw(unit, X(37) + "Stress range" + X(6) + "probability");
  for (int k = 1; k <= nlev_; ++k)
    Raw(unit, id + "   All" + Int(k, 6) + Sci(2 * level(k), 17, 8) + Sci(probability(k), 17, 8));
  Raw(unit, X(22) + exceedance + X(23) + "Accumulated");
  Raw(unit, X(21) + "probability" + X(5) + "Stress range" + X(6) + "exceedences");
  const std::string id2 = pt.hotspot ? X(1) + Name(pt) + Pos(pt) : X(1) + Name(pt) + Int(p, 4);
  // One row for each probability from 1e-8 to 1e-1, with the stress and count that
  // LocateProbability finds in the accumulated levels. Results that are not finite print as 0.
  for (int e = -8; e <= -1; ++e) {
    const float prob = std::pow(10.0f, static_cast<float>(e));
    int i = 0, j = 0;
    float s = 0, c = 0;
    LocateProbability(*work_, nlev_, prob, n_, i, j, s, c);
    if (!std::isfinite(s)) s = 0;
    if (!std::isfinite(c)) c = 0;
    Raw(unit, id2 + Sci(prob, 15, 6) + Sci(s, 17, 8) + Sci(c, 17, 8));
  }
  Raw(unit, X(43) + "Damage" + X(6) + "Cycles/year");
  // The cycles cover the whole life, so 1e8 cycles over 20 years print as 5e6; a life of
  // practically zero gives 0.
  const float per_year = life_ >= 1e-6f ? n_ / life_ : 0.0f;
  if (pt.hotspot) {
    Raw(unit, X(1) + Name(pt) + X(1) + Pos(pt) + X(14) + DamageColumn(Damage((*work_), p), 17, 8, true) +
                  Exp(per_year, 17, 8));
    Raw(unit, "");
  } else {
    Raw(unit, X(1) + Name(pt) + Int(p, 4) + X(15) + DamageColumn(Damage((*work_), p), 17, 8) + Sci(per_year, 17, 8));
  }
}

void Exceedance::WeibullSection(int unit, bool least_squares, int p) const {
  WorkArrays& w = *work_;
  if (least_squares) {
    const bool ok = p >= 1 && p <= w.NPOS && !w.weibull_parameters.empty();
    Raw(unit, X(1) + "Weibull parameters. Least square fit of range " + "levels. WavDir=All:");
    Raw(unit, X(44) + "Scale" + X(12) + "Shape");
    Raw(unit, X(32) + Sci(ok ? w.weibull(1, p) : 0.0f, 17, 8) + Fix(ok ? w.weibull(2, p) : 0.0f, 17, 8));
  }
  Raw(unit, X(1) + "Weibull parameters. Fitting two and two range " + "levels. WavDir=All:");
  Raw(unit, X(20) + "Fit levels" + X(14) + "Scale" + X(12) + "Shape");
  // The pairs end at nlev - 2 with nlev - 1. The last level is zero stress, and a two-point
  // Weibull fit needs logarithms of positive stresses. Five levels give the pairs 1-2, 2-3 and
  // 3-4.
  for (int i = 1; i <= nlev_ - 2; ++i) {
    float q = 0, h = 0;
    TwoPointWeibull(w, i, i + 1, n_, q, h);
    // If either parameter is not finite both are printed as 0, since one without the other
    // describes no curve.
    if (!std::isfinite(q) || !std::isfinite(h)) q = h = 0;
    Raw(unit, X(19) + Int(i, 5) + " - " + FPadded(std::to_string(i + 1), 4) + X(1) + Sci(q, 17, 8) + Fix(h, 17, 8));
  }
}

}  // namespace sf::dump
