// The long-term response file: long-term stress statistics of the check
// points of element and hotspot runs at probability levels or return
// periods, per wave direction and for all together.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tables.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/longterm.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/reports/reports_common.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/stored_run.h"
#include "fatigue/run_store/work.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf::ltr {
namespace {

using out::Raw;
using out::X;

// The unit stays open after a print command, which only flushes it. A later command either goes on
// with the same file or closes it in Open.
constexpr int kUnit = 37;

// State that outlives one command: which file is on the unit, what the dialog should offer next
// time, and which stress records were loaded last.
struct FileState {
  // Makes Open close the unit before its first use, whatever file name is given.
  bool first_use = true;
  // The New or Old choice of the last accepted dialog; SFDLTR puts it back when the dialog is next
  // updated.
  bool append_mark = false;
  // Set by Open and cleared by SFDLTR once the print has returned.
  bool in_progress = false;
  // The full name Open used last. A different name is the sign that the unit must be closed first.
  std::string remembered;
  // The index of the long-term stress component whose records the
  // statistics read (Sp1 1); 0: the fatigue check's moments.
  int component = 0;
};
FileState& FS() {
  static FileState s;
  return s;
}

// One printable quantity: the upper-case text the dialog choice is compared with, the name in the
// table's first column, and a remark for the file header.
struct Parameter {
  const char* dialog;
  const char* column;
  const char* note;
};
// The order is fixed by other code: the index is stored in Request::params, selects the row of
// Stats::v and must match the array by in Compute. Index 9, the static stress, is treated apart in
// Tables. A new entry has to be added in all these places.
constexpr Parameter kParameters[] = {
    {"MAX STRESS", "MaxStress", "    (= static + stress ampitude)"},
    {"MIN STRESS", "MinStress", "    (= static - stress ampitude)"},
    {"STRESS AMPLITUDE", "StrAmplitude", ""},
    {"STADYN FACTOR", "StaDynFactor", " (= max stress/static. Above 1000 ==> 0)"},
    {"RETURN PERIOD", "ReturnPeriod", " (= in years)"},
    {"PROBABILITY LEVEL", "ProbLevel", ""},
    {"EXCEEDANCE", "Exceedance", ""},
    {"WEIBULL SCALE", "WeibullScale", ""},
    {"WEIBULL SHAPE", "WeibullShape", ""},
    {"STATIC STRESS", "StaticStress", ""},
};

// What the accepted dialog asks for.
struct Request {
  // points asks for a row for each fatigue point of an element instead of the governing point
  // only; prob chooses probability levels, and false return periods.
  bool hot = false, points = false, prob = true;
  std::vector<std::string> runs, components;
  std::vector<int> params;  // indices into kParameters
  int direction = 0;        // 0 all, else the k-th direction of positive probability
  std::string direction_text;
  std::vector<std::string> headings;  // 1..n, then "All"
};

void Glimro(int st) {
  MSGPUT("SFDLTR Error from Glimro  STATUS: $$$$$$$$");
  MSGINT(st);
  MSGUSE(2);
}

// The wave directions of positive probability in degrees.
std::vector<float> Directions(const WaveEnvironment& e) {
  // Directions without probability are dropped, so positions in this list are not direction
  // numbers of the environment. With probabilities 0.5, 0 and 0.5 the second entry is direction 3.
  // Request::direction, the headings and the columns all count in this shortened list. Both arrays
  // need at least NDIR entries.
  std::vector<float> d;
  for (int i = 0; i < e.NDIR; ++i)
    if (e.dir_probability[static_cast<size_t>(i)] > 0) d.push_back(e.dir_angle[static_cast<size_t>(i)] * 57.2957795f);
  return d;
}

// The statistics' options of the run RUN over its design life LIFE, with
// the list the request R asks for: the run's probability levels, or the
// return periods of SESSION (a run computes none, so its record holds the
// start values or those of its day).
LongTermOptions Options(const RunParameters& run, RunParameters session, const Request& r, float life) {
  // session is a copy, so switching the two print flags here does not touch the caller's
  // parameters. Exactly one of the two is on.
  session.ltr_print_probabilities = r.prob;
  session.ltr_print_return_periods = !r.prob;
  return LongTermOptionsOf(run, session, life);
}

// The number of levels printed.
int Levels(const LongTermOptions& o) {
  // Five is the width of the rows in Stats::v, so the limit also protects the table loops from a
  // larger stored count.
  return std::clamp(o.print_return_periods ? o.return_count : o.exponent_count, 0, 5);
}

// The statistics of one point and direction column.
struct Stats {
  // The rows follow kParameters and the columns are the levels; the static stress uses column 0 of
  // row 9 only.
  float v[10][5] = {};  // by parameter index
  float top[6] = {};    // amplitude, exceedance, -log(Q), return period, scale, shape
};
// Returns a reference because Fetch writes it and Compute reads it. Tables must therefore follow
// the Fetch of the same point and component, or the statistics would come from the wrong records.
int& ComponentRead() { return FS().component; }

// KEPT the all-directions column's mean period (set by that column).
Stats Compute(const Run& fatigue_run, const LongTermOptions& o, float& kept, int icol, int iall, int ipnt) {
  Stats s;
  const LongTermLevels l = LongTermPrint(fatigue_run, o, kept, ComponentRead(), iall, icol, ipnt);
  const float* by[9] = {l.smax, l.smin, l.sx, l.stadyn, l.retp, l.plog, l.nexc, l.wscale, l.wshape};
  // Values that are not finite are stored as 0, so the table prints numbers and the comparisons
  // that choose a point are not upset by a NaN.
  for (int k = 0; k < 9; ++k)
    for (int l = 0; l < 5; ++l) s.v[k][l] = std::isfinite(by[k][l]) ? by[k][l] : 0.0f;
  const WorkArrays& w = fatigue_run.work;
  // The static stress has no level or direction and is taken straight from the work arrays; it
  // stays 0 when none was read for this point.
  s.v[9][0] = ipnt >= 1 && ipnt <= static_cast<int>(w.static_stress_read.size())
                  ? w.static_stress_read[static_cast<size_t>(ipnt - 1)]
                  : 0.0f;
  const float t[6] = {l.topamp, l.topexc, l.topexp, l.topret, l.a0, l.b0};
  for (int k = 0; k < 6; ++k) s.top[k] = std::isfinite(t[k]) ? t[k] : 0.0f;
  return s;
}

// Sets a line to exactly 132 characters: shorter text is filled with blanks and longer text is
// cut.
std::string Full(std::string s) {
  s.resize(132, ' ');
  return s;
}

// Principal and equivalent stresses do not depend on the axes, so only the other components name a
// coordinate system.
std::string Component(std::string_view c, bool global, bool element) {
  if (c == "Sp1") return "Sp1 - Maximum principal stress";
  if (c == "Sp2") return "Sp2 - Intermediate principal stress";
  if (c == "Sp3") return "Sp3 - Minimum principal stress";
  if (c == "Seq") return "Seq - Equivalent stress";
  (void)element;
  return std::string(c) +
         (global ? " - in global (superelement) coordinate system" : " - in local (KIN file) coordinate system");
}

// SCF the stresses read carry the K-factors and SCFs; STATICS they come
// with static stresses, added as the run chose.
void Header(const RunParameters& p, const LongTermOptions& o, const Request& r, std::string_view run,
            std::string_view points, std::string_view comp, bool scf, bool statics) {
  // Writes the block of lines starting with "#" that precedes the tables of one run and one
  // component. The levels and the curve fitting method are those of the requested list, so they
  // agree with the columns below.
  const bool element = !r.hot;
  std::string date(p.program_date.view());
  // A one-digit day comes with a leading blank, which is replaced by a zero.
  if (date[0] == ' ') date[0] = '0';
  const auto label = [](const char* l) { return FPadded(l, 24) + ": "; };
  Raw(kUnit, "#");
  Raw(kUnit, "#");
  Raw(kUnit, "# Long Term Responses");
  Raw(kUnit, "# ===================");
  out::Line(kUnit,
            label("# Program") + std::string(p.program_name.view()) + "  " + std::string(p.program_description.view()));
  out::Line(kUnit, label("# Program id") + std::string(p.program_version.view()));
  out::Line(kUnit, label("# Release date") + date);
  out::Line(kUnit, label("# Run name") + std::string(FTrimBoth(run)));
  out::Line(kUnit, label("# Run date") + FPadded(out::Today(), 11) + "  " + out::Now());
  out::Line(kUnit, label("# Fatigue points") + out::PointsText(points));
  Raw(kUnit, "#");
  Raw(kUnit, "# Input:");
  // Probability levels and return periods have separate fit switches; only the one for the
  // requested list is reported.
  const bool weib = r.prob ? p.lt_probability_weibull_fit : p.lt_return_weibull_fit;
  Raw(kUnit, label("# Curve fitting method") + (weib ? "Weibull fit" : "Numerical fit"));
  std::string levels;
  if (r.prob) {
    for (int i = 0; i < Levels(o); ++i) levels += FPadded(std::to_string(o.exponents[i]), 4) + " ";
    out::Line(kUnit, label("# Probability exponents") + levels);
  } else {
    for (int i = 0; i < Levels(o); ++i) levels += out::Sci(o.return_periods[i], 10, 3);
    out::Line(kUnit, "# Return periods (years):" + levels);
  }
  Raw(kUnit, "#" + X(23) + ": Stress amplitude scaled to input probability levels");
  out::Line(kUnit, label("# Exceedance levels") + std::to_string(o.levels));
  out::Line(kUnit, label("# Wave directions") + r.direction_text);
  for (size_t i = 0; i < r.params.size(); ++i) {
    const Parameter& pr = kParameters[r.params[i]];
    out::Line(kUnit, label(i == 0 ? "# Parameters printed" : "#") + pr.dialog + pr.note);
  }
  out::Line(kUnit, label("# Stress component") + Component(comp, p.lt_global_system, element));
  std::string stat = "Not included";
  // Both conditions are needed: the stresses read must be component records, and the run must have
  // chosen to add the static part. The check's moments come without it.
  if (statics && p.lt_static_included) {
    const bool principal = comp == "Sp1" || comp == "Sp2" || comp == "Sp3" || comp == "Seq";
    const std::string word = element ? "static stress" : "static";
    stat = principal ? std::string(comp) + (element ? " - Static stress included" : " - Static included")
                     : std::string(comp) + " - " + word +
                           (p.lt_global_system ? " in global system included" : " in local system included");
  }
  out::Line(kUnit, label("# Static stress") + stat);
  out::Line(kUnit, label("# SCF factors") + (scf ? "Applied" : "Not applied"));
  if (r.hot) {
    out::Line(kUnit, label("# Results printed for") + "Hotspot Results");
  } else if (!r.points) {
    out::Line(kUnit, label("# Results printed for") + "Element Results");
    out::Line(kUnit, label("#") + "at point (Pnt) of max stress of rightmost level");
  } else {
    out::Line(kUnit, label("# Results printed for") + "Element Fatigue Point Results");
  }
  Raw(kUnit, Full("#"));
  Raw(kUnit, "#" + std::string(78, '-'));
  Raw(kUnit, Full("#"));
  Raw(kUnit, Full(""));
}

// The direction indices printed, ascending (n + 1 all directions).
std::vector<int> Columns(const WaveEnvironment& e, const Request& r) {
  // Column n + 1 stands for all directions and is printed only when no single direction was asked
  // for. With eight directions the list is 1 to 9; with the third one chosen it is just 3.
  const int n = static_cast<int>(Directions(e).size());
  std::vector<int> c;
  if (r.direction == 0)
    for (int i = 1; i <= n + 1; ++i) c.push_back(i);
  else
    c.push_back(r.direction);
  return c;
}

// The level table and the maximum-level table of the points of one block.
// POINTS the point indices with their printed numbers (0: blank); PICK
// true chooses per row the point of the largest value (element results).
void Tables(const Run& fatigue_run, const LongTermOptions& o, const Request& r, const std::vector<int>& points,
            const std::vector<int>& numbers, bool pick, bool heading, bool weibull_flag) {
  // Works in two passes: first the statistics of each point and column are computed, then both
  // tables are printed from them. points and numbers run in parallel. With pick set, the loop over
  // points is reduced to one pass and each row searches for its own governing point.
  const std::vector<int> cols = Columns(fatigue_run.env, r);
  const int n = static_cast<int>(Directions(fatigue_run.env).size());
  const int nlev = Levels(o);
  const bool all = r.direction == 0;
  // Statistics of every point and column, all directions computed first.
  std::vector<std::vector<Stats>> s(points.size(), std::vector<Stats>(cols.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    float kept = 0;
    // Runs backwards because the column for all directions is last and sets kept, the mean period
    // that the single directions then use. Running forwards would hand them a kept of 0. The form
    // c-- > 0 lets the unsigned index stop correctly at zero.
    for (size_t c = cols.size(); c-- > 0;)
      s[i][c] = Compute(fatigue_run, o, kept, cols[c] == n + 1 ? n + 1 : cols[c], all ? 1 : 0, points[i]);
  }
  // The headings start at index 0 and the columns at 1. The headings must come from the same run
  // as cols, which is why Write rebuilds them for each run.
  const auto head = [&](int c) {
    return FPadded(cols[static_cast<size_t>(c)] == n + 1
                       ? "All"
                       : r.headings[static_cast<size_t>(cols[static_cast<size_t>(c)] - 1)],
                   7);
  };
  if (heading) {
    std::string h = FPadded("Parameter   Pnt Heading", 24);
    for (int l = 0; l < nlev; ++l)
      h += r.prob ? FPadded("-Log(Q)=" + std::to_string(o.exponents[l]), l + 1 == nlev ? 10 : 11)
                  : out::Sci(o.return_periods[l], 11, 4);
    Raw(kUnit, h);
    Raw(kUnit, std::string(h.size(), '-'));
  }
  // When several points are printed with one parameter and one column, each point takes a single
  // row. The name is then written for the first point only, as the rows below belong to the same
  // list.
  const bool single_point_rows = !pick && points.size() > 1;
  for (size_t i = 0; i < (pick ? 1 : points.size()); ++i) {
    for (size_t q = 0; q < r.params.size(); ++q) {
      const int par = r.params[q];
      // The static stress is the same for all directions and levels, so it gets one row with one
      // value and no heading.
      const bool stat = par == 9;
      for (size_t c = 0; c < (stat ? 1 : cols.size()); ++c) {
        size_t at = i;
        if (pick) {
          // The point of the largest maximum stress at the last level.
          const size_t cc = stat ? cols.size() - 1 : c;
          // Compares the maximum stress at the last printed level, index nlev - 1, or index 0 when
          // there are no levels. The strict comparison keeps the lower point when two are equal.
          // The choice is made anew for each column, so neighbouring rows may show different
          // points.
          for (size_t k = 1; k < points.size(); ++k)
            if (s[k][cc].v[0][std::max(nlev, 1) - 1] > s[at][cc].v[0][std::max(nlev, 1) - 1]) at = k;
        }
        const size_t cc = stat ? (pick ? cols.size() - 1 : 0) : c;
        const bool named = c == 0 && !(single_point_rows && i > 0 && r.params.size() == 1 && cols.size() == 1);
        std::string row = FPadded(named ? kParameters[par].column : "", 12) +
                          (numbers[at] > 0 ? out::Int(numbers[at], 3) : X(3)) + X(1) +
                          (stat ? X(7) : head(static_cast<int>(c))) + X(1);
        for (int l = 0; l < (stat ? 1 : nlev); ++l) row += out::Sci(s[at][cc].v[par][l], 11, 4);
        Raw(kUnit, row);
      }
      // Groups of rows are separated by a blank line. A parameter with a single row gets none
      // here; the line after the loop over the parameters then closes the point.
      if (cols.size() > 1 || stat) Raw(kUnit, Full(""));
    }
    if (r.params.size() > 1 && cols.size() == 1) Raw(kUnit, Full(""));
  }
  Raw(kUnit, Full(FPadded("Original stress amplitude.  Max level values:", 57) +
                  (weibull_flag ? "WeibullCurveFitMethod" : "")));
  if (weibull_flag) {
    Raw(kUnit, Full("Pnt Heading  StressAmpl  Exceedance -log(Q)    ReturnPrd  WeibScale  WeibShape"));
    Raw(kUnit, Full(std::string(78, '-')));
  } else {
    Raw(kUnit, Full("Pnt Heading  StressAmpl  Exceedance -log(Q)    ReturnPrd"));
    Raw(kUnit, Full(std::string(56, '-')));
  }
  // The second table makes its own choice of point, by the largest stress amplitude instead of the
  // maximum stress, so it can name another point than the table above.
  for (size_t i = 0; i < (pick ? 1 : points.size()); ++i) {
    for (size_t c = 0; c < cols.size(); ++c) {
      size_t at = i;
      if (pick)
        for (size_t k = 1; k < points.size(); ++k)
          if (s[k][c].top[0] > s[at][c].top[0]) at = k;
      std::string row = (numbers[at] > 0 ? out::Int(numbers[at], 3) : X(3)) + X(1) + head(static_cast<int>(c)) +
                        out::Sci(s[at][c].top[0], 13, 4);
      // Scale and shape are entries 4 and 5 of top and are printed only with the Weibull flag, in
      // step with the two forms of the heading.
      for (int k = 1; k < (weibull_flag ? 6 : 4); ++k) row += out::Sci(s[at][c].top[k], 11, 4);
      Raw(kUnit, row);
    }
    if (!r.hot || cols.size() > 1) Raw(kUnit, Full(""));
  }
}

}  // namespace
}  // namespace sf::ltr

namespace sf::ltr {
namespace {

// The run name from the settings; Write uses it only in messages given before the dialog has been
// read.
std::string SettingRun() {
  FField r(8);
  DAGETC("RUN NAME", r);
  return rep::Trimmed(r.view());
}

// Reads the accepted dialog. False when the command ends (STATUS set as
// the failure says).
bool ReadRequest(bool hot, Request& r, std::string& file, std::string& prefix, std::string& name, std::string& ext,
                 bool& fresh, int& status) {
  // Reads the dialog in dependent steps: file, runs, result type, stress components, wave
  // direction, parameters. Later widget names are built from earlier answers, so the order cannot
  // be changed freely. Nothing is opened or written to the print file here.
  int st = 0;
  FField fname(72);
  XSGTXT("PriLtrFilNam", fname, st);
  if (st != 0 || fname.trimmed().empty() || !out::FileNameOk(fname.view(), 72, "The long-term response file name")) {
    rep::SayJoined(2, {"Print long term response:", "No file name selected  or erroneous name."});
    Glimro(st);
    status = 1;
    return false;
  }
  FField e(11);
  DAGETC("LTR FIL EXT", e);
  prefix = "";
  name = fname.str();
  // The field holds 11 characters but only 10 are used, which leaves room for the dot in front.
  ext = "." + std::string(FTrim(FCut(e.view(), 10)));
  // Stores the file choice as settings; SFDLTR reads the name back when it next fills the dialog.
  DACHTC("LTR FIL PRFX", " ");
  DACHTC("LTR FIL NAME", name);
  DACHTC("LTR FIL EXT", e.view());
  file = name + ext;
  // The name alone was checked against 72 characters, but the extension has been added since.
  if (file.size() > 72) {
    rep::SayJoined(2, {"Print long term response:", "No file name selected  or erroneous name."});
    status = 1;
    return false;
  }
  // Any answer other than "New" means that the file is continued.
  fresh = out::DialogAlt("PriLtrFilApp", st) == "New";
  FS().append_mark = !fresh;
  int count = 0;
  SFNRUN("SEl", count, st);
  if (count == 0 && !hot) {
    rep::SayJoined(2,
                   {"Print long term response:", "Run name list is empty.", "Note! Hotspot runs not yet implemented."});
    status = 1;
    return false;
  }
  r.runs = out::DialogTexts("PriLtrRunNam", 8, 200, st);
  if (r.runs.empty()) {
    rep::SayJoined(2, {"Print long term response:", "No run name selected or erroneous name."});
    return false;
  }
  const Fld nam = F("RUN.NAM");
  for (const std::string& run : r.runs)
    if (FindText(nam, rep::RightIn(run, 8)) <= 0) {
      MSGPUT(" ");
      MSGUSE(0);
      MSGPUT("The Run name");
      MSGATX(1, run);
      MSGATX(1, "you have given does not exist.");
      MSGATX(1, "Please try again. If in doubt use");
      MSGATX(1, "command: PRINT RUN or PRINT RUN-");
      MSGATX(0, "OVERVIEW to see all existing runs.");
      MSGPUT(" ");
      MSGUSE(1);
      status = 1;
      return false;
    }
  r.hot = hot;
  const std::string kind = hot ? "Hot" : "Ele";
  std::string sub;
  if (!hot) {
    r.points = out::DialogAlt("PriLtrEleRes", st) == "Element Fatigue Point Results";
    sub = r.points ? "Pnt" : "Ele";
  }
  // Anything but "Return Periods", an empty answer included, means probability levels.
  r.prob = out::DialogAlt("PriLtr" + kind + "Inp" + sub, st) != "Return Periods";
  // Completes the parts of the widget names. An element point request with probability levels
  // reads its components from PriLtrElePrbStrCmpPnt; a hotspot request has no last part and reads
  // PriLtrHotPrbStrCmp.
  const std::string input = r.prob ? "Prb" : "Rtn";
  // Stress components.
  bool bad = false;
  // The spelling is first brought to one capital followed by small letters, so SXX and sxx both
  // become Sxx. An illegal entry does not end the loop; each one is reported, and the request is
  // refused afterwards.
  for (std::string c : out::DialogTexts("PriLtr" + kind + input + "StrCmp" + sub, 3, 10, st)) {
    for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
    static const char* const kNames[] = {"Sp1", "Sp2", "Sp3", "Seq", "Sxx", "Syy", "Szz", "Sxy", "Syz", "Szx"};
    if (std::find_if(std::begin(kNames), std::end(kNames), [&](const char* k) { return c == k; }) == std::end(kNames)) {
      MSGPUT("Print long term response: Stress component");
      MSGATX(1, c);
      MSGATX(1, "is illegal. Check input and");
      MSGATX(1, "try again.");
      MSGUSE(2);
      bad = true;
      continue;
    }
    r.components.push_back(c);
  }
  if (bad) {
    status = 1;
    return false;
  }
  if (r.components.empty()) {
    rep::SayJoined(2, {"Print long term response: Erroneous or no", "stress component selected"});
    status = 1;
    return false;
  }
  // The wave direction, one of the last run chosen, which is the current
  // run.
  MakeCurrentRun(FindText(nam, rep::RightIn(r.runs.back(), 8)), rep::RightIn(r.runs.back(), 8));
  int est = 0;
  // When the run cannot be opened, an empty environment takes its place and reading goes on. env
  // may refer to data held by last, so last has to live as long as env is used.
  const std::unique_ptr<StoredRun> last = StoredRun::Open(r.runs.back(), est);
  const WaveEnvironment none;
  const WaveEnvironment& env = last ? last->run().env : none;
  const std::vector<float> dirs = Directions(env);
  const std::vector<std::string> wav =
      out::DialogTexts("PriLtr" + kind + input + "Wav" + sub, 8, std::max(env.NDIR, 1), st);
  r.direction = 0;
  r.direction_text = "ALL";
  if (wav.empty()) {
    rep::SayJoined(0, {"Print long term response: ALL wave", "directions assumed"});
  }
  // Each text starts again from all directions, so the last one decides. The angle is matched
  // within 0.01 degrees: with directions 0, 45 and 90 the text 45 is found at k = 1 and gives
  // direction 2.
  for (const std::string& w : wav) {
    r.direction_text = w;
    r.direction = 0;
    if (Upper(w) == "ALL") continue;
    int cst = 0;
    const float deg = WFCTOR(w, cst);
    for (size_t k = 0; cst == 0 && k < dirs.size(); ++k)
      if (std::fabs(dirs[k] - deg) < 0.01f) {
        r.direction = static_cast<int>(k) + 1;
        break;
      }
  }
  r.headings.clear();
  for (const float d : dirs) r.headings.push_back(out::PrettyLeft(d, 0, 8));
  r.headings.emplace_back("All");
  // Parameters.
  for (const std::string& par : out::DialogTexts("PriLtr" + kind + input + "Par" + sub, 20, 10, st)) {
    // Upper or lower case does not matter. The indices are kept in the order of the dialog, which
    // becomes the order of printing in Tables and in the header.
    const std::string u = Upper(par);
    int found = -1;
    for (int i = 0; i < 10; ++i)
      if (u == kParameters[i].dialog) found = i;
    if (found < 0) {
      MSGPUT("Print long term response: Parameter '");
      MSGATX(0, par);
      MSGATX(0, "' is illegal. Check input and");
      MSGATX(1, "try again.");
      MSGUSE(2);
      bad = true;
      continue;
    }
    r.params.push_back(found);
  }
  if (bad) {
    status = 1;
    return false;
  }
  if (r.params.empty()) {
    rep::SayJoined(2, {"Print long term response: No parameters", "selected"});
    status = 1;
    return false;
  }
  return true;
}

// Opens the file on the LTR unit. False when the command ends.
bool Open(const std::string& prefix, const std::string& name, const std::string& ext, bool fresh) {
  // Closes the unit when needed, opens the file as new or for appending, and reports a failure.
  // Write calls it only after Printable has accepted all runs, because opening as new replaces an
  // existing file.
  FileState& f = FS();
  f.in_progress = true;
  const std::string full = prefix + name + ext;
  // Appending to the file already in use is the one case that does not close the unit first.
  const bool other = f.remembered != full;
  // A file of another name, or a new file, closes the file open before.
  if (fresh || other || f.first_use) {
    const int cs = rt::CloseUnit(kUnit);
    if (cs != 0) return false;
  }
  f.first_use = false;
  f.remembered = full;
  int ios = 0;
  BROPEN(kUnit, prefix, name, ext, fresh ? "NEW" : "APPEND", "FORMATTED", ios);
  // Appending to a file that does not exist is not an error: the second attempt with UNKNOWN
  // creates it. Other failures are reported with their IOSTAT.
  if (ios != 0 && !fresh && ios == rt::kIoFileNotFound) BROPEN(kUnit, prefix, name, ext, "UNKNOWN", "FORMATTED", ios);
  if (ios != 0) {
    MSGPUT("Error return from OPENSQ when opening");
    MSGATX(1, "file");
    MSGATX(1, full);
    MSGPUT("IOSTAT =");
    MSGAIN(1, ios);
    MSGUSE(2);
    rt::CountFailure();
    return false;
  }
  return true;
}

// True when the run P names made the long-term records of component COMP:
// among the components its record lists (or, when that cannot be read, the
// run parameters').
bool MadeComponent(const RunParameters& p, const std::string& comp) {
  LongTermComponents made;
  if (StoredLongTermComponents(p.run_record, made)) {
    // The stored names may carry trailing blanks, so they are trimmed before the comparison. When
    // the list could be read its answer is final, and the run parameters are not consulted.
    for (int k = 0; k < made.count; ++k)
      if (FTrim(made.names[static_cast<size_t>(k)]) == comp) return true;
    return false;
  }
  // The names in the parameters count only while the stress switch is on, and at most ten are
  // looked at.
  for (int k = 0; k < std::clamp(p.lt_component_count, 0, 10); ++k)
    if (p.lt_stress_switch && p.lt_component_names[static_cast<size_t>(k)] == comp) return true;
  return false;
}

// The index of COMP among the long-term stress components (Sp1 1).
int ComponentIndex(const std::string& comp) {
  // The result starts at 1 because 0 already means the check's moments in FileState::component.
  for (int k = 0; k < 10; ++k)
    if (comp == kComponentLabels[k]) return k + 1;
  return 0;
}

// Points the run's parameters at one element or hotspot position, allocates the arrays and reads
// its results, then the component records if the run has them. The run is const, but par and work
// are references in it, so this call changes what Tables reads next.
bool Fetch(const Run& fatigue_run, int record, int number, int npos, const std::string& comp, int& status) {
  RunParameters& p = fatigue_run.par;
  p.check_object_record = record;
  p.check_object_number = number;
  p.NPOS = p.position_count = npos;
  int st = 0;
  // The number of positions must be set before this, since the arrays are sized from the
  // parameters. The second allocation is made only if the first succeeded.
  AllocateWork(fatigue_run, 2, 0, st);
  if (st == 0) AllocateWork(fatigue_run, 4, 0, st);
  if (st != 0) return false;
  GetResults(fatigue_run, st);
  if (st != 0) {
    MSGPUT("Could not get fatigue results data from database.");
    MSGATX(1, "directory");
    MSGAIN(1, p.dir_fs1);
    MSGATX(0, ".");
    MSGPUT("Data not saved or error in input address");
    MSGATX(1, "parameters.");
    MSGPUT("Address parameters: Run name =");
    MSGATX(1, FTrimBoth(p.run_name.view()));
    MSGATX(0, ". Element/hotspot record =");
    MSGAIN(1, number);
    MSGUSE(2);
    status = 1;
    return false;
  }
  // The component's records where the run made them, as its VTF file reads
  // them; else (the principal stress of a run without them) the check's
  // moments.
  ComponentRead() = 0;
  if (!MadeComponent(p, comp)) return true;
  out::ReadComponent(fatigue_run, comp, st);
  if (st != 0) {
    status = 1;
    return false;
  }
  // Set only after the records were read without error; from here on Compute asks for this
  // component.
  ComponentRead() = ComponentIndex(comp);
  return true;
}

// The run checks of a block: long-term data of the component in the run.
bool RunChecks(const RunParameters& p, const std::string& comp, const std::string& run, int& status) {
  // Refuses a run whose long-term option is off or that lacks the component. Sp1 is let through
  // without records of its own, because Fetch then falls back to the check's moments.
  if (!p.lt_response_switch) {
    rep::SayJoined(2, {"Print long term response: Long term", "fatigue option is turned off for run", run,
                       ". Results can not be printed."});
    Glimro(1);
    status = 1;
    return false;
  }
  // Components other than the fatigue stress need their records in the
  // run: among the components it was made with.
  if (comp != "Sp1" && !MadeComponent(p, comp)) {
    rep::SayJoined(2, {"Print long term response: Long term", "fatigue has not been calculated", "for stress component",
                       comp, "in run", run, ". Results can not be printed."});
    Glimro(1);
    status = 1;
    return false;
  }
  return true;
}

// Every check that can refuse the print of the runs R asks for, made
// before its file is opened, so that a print refused leaves a file it
// would have replaced as it was. False when the print ends there.
bool Printable(bool hot, const Request& r, const RunParameters& session, int& status) {
  const Fld nam = F("RUN.NAM");
  for (const std::string& run : r.runs) {
    const int rec = FindText(nam, rep::RightIn(run, 8));
    // Runs of the other kind are passed over, not refused. Write makes the same test, so the two
    // must stay alike or a run could be printed unchecked.
    if (hot != FEqual(Text(F("RUN.FCP"), rec, 8), "HOTSPOTS")) continue;
    int est = 0;
    const std::unique_ptr<StoredRun> stored = StoredRun::Open(run, session, est);
    if (!stored) {
      status = 1;
      return false;
    }
    const Fld list = F(hot ? "RUN.HOT" : "RUN.MEM");
    int entries = 0;
    SFFREC(list.tab, rec, list.fld, entries);
    // A run with an empty list ends the whole print, even if other runs could be printed.
    if (entries < 1) {
      MSGPUT("Print of long term responses for run");
      MSGATX(1, run);
      MSGATX(0, hot ? ": No hotspots found" : ": No elements found");
      MSGUSE(2);
      return false;
    }
    for (const std::string& comp : r.components)
      if (!RunChecks(stored->par(), comp, run, status)) return false;
  }
  return true;
}

void Write(bool hot, FText action, int& status) {
  // Each run printed is opened as a value of its own over the session's
  // parameters, which stay as they are.
  const RunParameters& session = RunPar();
  // The steps are: test that the model has data, read the dialog, check the runs, open the file,
  // then print run by run and component by component. A failure before Open leaves the file
  // untouched; a failure after it keeps what has been written.
  if (!rep::ModelReady(status)) return;
  DataSetGuard guard(2);
  const std::string setting_run = SettingRun();
  const Fld nam = F("RUN.NAM");
  if (!nam.ok || Count(nam) == 0) {
    rep::SayJoined(2, {"Print of long terms responses:", "Run name list is empty"});
    return;
  }
  if (!hot && Count(F("MEM.NAM")) == 0) {
    MSGPUT("Print of long term responses for run");
    MSGATX(1, setting_run);
    MSGATX(0, ": No elements found");
    MSGUSE(2);
    return;
  }
  if (Count(F("USE.RUN")) == 0) {
    MSGPUT("Print of long term responses for run");
    MSGATX(1, setting_run);
    MSGATX(0, ": No results found");
    MSGUSE(2);
    return;
  }
  if (hot && Count(F("HOT.NME")) == 0) {
    MSGPUT("Print of long term responses for run");
    MSGATX(1, setting_run);
    MSGATX(0, ": No hotspots found");
    MSGUSE(2);
    return;
  }
  // Only an accepted dialog may print. SFDLTR sends all actions without "+Upd" here, so other
  // actions end with an error.
  if (FTrim(action.view()).find("+Acc") == std::string_view::npos) {
    MSGPUT("Callback to SDLTR is illegal. Action code:");
    MSGPUT(FTrim(action.view()));
    MSGUSE(3);
    status = 1;
    return;
  }
  Request r;
  std::string file, prefix, name, ext;
  bool fresh = true;
  if (!ReadRequest(hot, r, file, prefix, name, ext, fresh, status)) return;
  // Element requests refuse hotspot runs before anything is written.
  if (!hot)
    for (const std::string& run : r.runs)
      if (Text(F("RUN.CHK"), FindText(nam, rep::RightIn(run, 8)), 8) == "HOTSPOT ") {
        MSGPUT(" ");
        MSGUSE(0);
        MSGPUT("Print long term response:");
        MSGPUT("Run");
        MSGATX(1, run);
        MSGATX(1, "is a Hotspot fatigue check run.");
        MSGATX(1, "Print of long terms responses of");
        MSGATX(1, "hotspots are not yet implemented.");
        MSGUSE(1);
        status = 1;
        return;
      }
  if (!Printable(hot, r, session, status) || !Open(prefix, name, ext, fresh)) return;
  // Discards a write error left by earlier output, so that the test at the end reports this print
  // only.
  out::TakeWriteError();
  std::string last;
  for (const std::string& run : r.runs) {
    const int rec = FindText(nam, rep::RightIn(run, 8));
    const std::string points = Text(F("RUN.FCP"), rec, 8);
    if (hot != FEqual(points, "HOTSPOTS")) continue;
    MakeCurrentRun(rec, rep::RightIn(run, 8));
    int est = 0;
    const std::unique_ptr<StoredRun> stored = StoredRun::Open(run, session, est);
    if (!stored) {
      status = 1;
      break;
    }
    // Run holds references into the stored run, so stored must stay alive until the end of this
    // pass.
    const Run fatigue_run = stored->run();
    RunParameters& p = fatigue_run.par;
    // The directions can differ between runs, so the headings from the dialog, made for the last
    // run chosen, are replaced by those of this run.
    r.headings.clear();
    for (const float d : Directions(fatigue_run.env)) r.headings.push_back(out::PrettyLeft(d, 0, 8));
    r.headings.emplace_back("All");
    const LongTermOptions options = Options(p, session, r, stored->description().design_life);
    const Fld list = F(hot ? "RUN.HOT" : "RUN.MEM");
    int entries = 0;
    SFFREC(list.tab, rec, list.fld, entries);
    // One address for each list entry; zero or negative entries are skipped in the loops below.
    std::vector<int> addresses(static_cast<size_t>(entries));
    DEDYIA(JGET, list.tab, rec, list.fld, 1, entries, addresses);
    const bool weibull_flag = p.weibull_parameters_switch >= 1;
    for (const std::string& comp : r.components) {
      // The check's moments carry the factors and come without static
      // stresses; the component records as the run chose.
      const bool made = MadeComponent(p, comp);
      Header(p, options, r, run, points, comp, !made || p.lt_scf_applied, made);
      if (hot) {
        static const char* const kPositions[3] = {"Hotspot", "Interpolation point t/2", "Interpolation point 3t/2"};
        static const char* const kElements[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
        static const char* const kNodes[3] = {"HOT.NDH", "HOT.NDI", "HOT.NDJ"};
        // The list has three entries for each hotspot and only the first is used. The division
        // rounds up: 7 entries give 3 hotspots, and the last index read, 3 * 2 = 6, is still
        // inside the list.
        const int hotspots = (entries + 2) / 3;
        for (int h = 0; h < hotspots; ++h) {
          const int hr = addresses[static_cast<size_t>(3 * h)];
          // Leaves out entries without a record and hotspots that are no longer active. The status
          // is compared with its blanks, at the full 12 characters.
          if (hr <= 0 || !DSADOK(hr, F("HOT.NME").tab) || Text(F("HOT.STA"), hr, 12) != "ACTIVE      ") continue;
          // Each of the three positions is stored as a result with one position of its own, so it
          // is fetched and printed separately with k as its number.
          for (int k = 1; k <= 3; ++k) {
            const std::string first =
                "HOTSPOT: " + rep::Trimmed(Text(F("HOT.NME"), hr, 12)) + " - Position: " + kPositions[k - 1];
            // The search text has 12 characters, so adding 11 gives the index of the colon after
            // "Position". The second line is indented from there and follows the length of the
            // hotspot name.
            const size_t colon = first.find(" - Position:") + 11;
            std::string second = X(static_cast<int>(colon) - 9) + "Location: at element " +
                                 rep::Trimmed(Text(F(kElements[k - 1]), hr, 12));
            const int node = Int(F(kNodes[k - 1]), hr);
            if (node > 0) second += " at Node " + std::to_string(node);
            out::Line(kUnit, first);
            out::Line(kUnit, second);
            // The underline is as long as the longer of the two lines.
            Raw(kUnit, std::string(std::max(first.size(), FTrim(second).size()), '='));
            if (!r.prob) Raw(kUnit, X(24) + "Return Periods in years:");
            // A failed read ends the whole command, not only this position. The flush puts the
            // part already written on disk first.
            if (!Fetch(fatigue_run, hr, k, 1, comp, status)) {
              rt::FlushUnit(kUnit);
              return;
            }
            Tables(fatigue_run, options, r, {1}, {0}, false, true, weibull_flag);
          }
        }
      } else {
        long long last_size = -1;
        const WaveEnvironment& e = fatigue_run.env;
        for (const int a : addresses) {
          if (a <= 0) continue;
          const std::string ename = Text(F("MEM.NAM"), a, 8);
          std::string id = "ELEMENT: " + rep::Trimmed(ename);
          std::string eq(id.size(), '=');
          if (!r.prob) {
            // The text starts after 24 characters, where the level columns begin: 12 for the name,
            // 3 for the point, 1 blank, 7 for the heading and 1 blank.
            eq.resize(24, ' ');
            eq += "Return Periods in years:";
          }
          out::Line(kUnit, id);
          Raw(kUnit, eq);
          const int type = Int(F("MEM.TYP"), a);
          int isurf = 0, npt = Int(F("MEM.NSP"), a), npos = 0, plist[10] = {};
          // SFEPOS finds the positions of this element for the stress type of the run and fills
          // plist with their printed numbers.
          SFEPOS(FCut(points, 8), type, isurf, p.element_side.view(), npt, npos, plist);
          // Ten is the length of plist, which is read below for each position.
          npos = std::clamp(npos, 1, 10);
          const long long size = static_cast<long long>(npos) * e.NDIRP * e.NSEA * e.NOMG;
          if (size != last_size) last_size = size;
          int number = 0;
          // Builds a number from the digits of the name and ignores other characters, so E12B3
          // gives 123. No digit is added once the number has reached 100000000, which keeps it at
          // 999999999 or less and within an int.
          for (char c : FTrimBoth(ename))
            number = c >= '0' && c <= '9' && number < 100000000 ? 10 * number + (c - '0') : number;
          // A name without digits, or with zeros only, falls back to the record address.
          if (!Fetch(fatigue_run, a, number != 0 ? number : a, npos, comp, status)) {
            rt::FlushUnit(kUnit);
            return;
          }
          // Point indices for reading the statistics and the matching numbers for printing; the
          // two lists stay parallel.
          std::vector<int> pts, nums;
          for (int k = 1; k <= npos; ++k) {
            pts.push_back(k);
            nums.push_back(plist[k - 1]);
          }
          Tables(fatigue_run, options, r, pts, nums, !r.points, true, weibull_flag);
        }
      }
    }
    // Reached only when all components of the run were printed, so the closing message never names
    // a run that failed.
    last = run;
  }
  // Errors are collected while the lines are written and tested once here. This way a full disk,
  // for example, gives one message and not one for each line.
  const int we = out::TakeWriteError();
  rt::FlushUnit(kUnit);
  if (we != 0) {
    MSGPUT("The long-term response file could not be written:");
    MSGAIN(1, we);
    MSGUSE(2);
    status = 1;
    return;
  }
  if (!last.empty()) {
    MSGPUT("Print of long term response for run");
    MSGATX(1, last);
    MSGATX(1, "completed.");
    MSGUSE(0);
  }
}

}  // namespace

// Closes the unit before the state is reset; otherwise the file would stay open with no name
// remembered for it.
void ResetLtrForTests() {
  rt::CloseUnit(kUnit);
  FS() = FileState();
}

}  // namespace sf::ltr

void SFLTRH(FText action, int& status) { sf::ltr::Write(true, action, status); }
void SFLTRE(FText action, int& status) { sf::ltr::Write(false, action, status); }

// Serves the dialog in two ways. An action with "+Upd" fills the dialog from the settings and the
// current run; any other action goes on to the print. The flags for the two level lists are set in
// both cases.
void SFDLTR(FText action, int& status) {
  using namespace sf;
  using namespace sf::ltr;
  const OutputScope scope;
  const RunParameters& p = RunPar();
  if (!rep::ModelReady(status)) return;
  DataSetGuard guard(2);
  if (p.lt_response_switch) {
    // A switch alone is not enough: at least one of the entries in use must be positive. The count
    // is limited to five before it becomes the end of the range.
    const bool prb = p.lt_probability_switch &&
                     std::any_of(p.lt_exponents.begin(), p.lt_exponents.begin() + std::clamp(p.lt_exponent_count, 0, 5),
                                 [](int e) { return e > 0; });
    const bool rtn =
        p.lt_return_switch && std::any_of(p.lt_return_periods.begin(),
                                          p.lt_return_periods.begin() + std::clamp(p.lt_return_period_count, 0, 5),
                                          [](float r) { return r > 0; });
    rep::Flags(prb ? "SetAppFlag" : "ClrAppFlag", {"PriLtrPrb"});
    rep::Flags(rtn ? "SetAppFlag" : "ClrAppFlag", {"PriLtrRtn"});
    if (!prb && !rtn)
      rep::SayJoined(
          1, {"Print Long Term Response: Property turned off.", "Turn on property and enter probabilities or",
              "return periods by commands DEFINE LONG-TERM", "-PROBABILITY and DEFINE LONG-TERM-RETURN-", "PERIODS"});
  } else {
    rep::SayJoined(
        1, {"Print Long Term Response: Property turned off.", "Turn on property and enter probabilities or",
            "return periods by commands DEFINE LONG-TERM", "-PROBABILITY and DEFINE LONG-TERM-RETURN-", "PERIODS"});
    rep::Flags("ClrAppFlag", {"PriLtrPrb", "PriLtrRtn"});
  }
  const std::string a(FTrim(action.view()));
  if (a.find("+Upd") == std::string::npos) {
    // The action text tells hotspot requests from element requests; what does not name hotspots is
    // treated as an element request.
    if (a.find("Pri+Ltr+Hot") != std::string::npos)
      SFLTRH(action, status);
    else
      SFLTRE(action, status);
    FS().in_progress = false;
    return;
  }
  int count = 0, st = 0;
  SFNRUN("SEx", count, st);
  if (count == 0) return;
  const Fld nam = F("RUN.NAM");
  // The last run selected in the dialog leads; without a selection the current run is taken, and
  // without that the first run in the list.
  std::vector<std::string> names = out::DialogTexts("PriLtrRunNam", 8, 200, st);
  std::string run = !names.empty() ? names.back() : rep::Trimmed(p.run_name.view());
  int rec = -1;
  if (run.empty()) {
    rec = Next(nam, -1);
    if (rec <= 0) {
      status = 1;
      return;
    }
    run = rep::Trimmed(Text(nam, rec, 8));
  } else {
    rec = FindText(nam, rep::RightIn(run, 8));
  }
  MakeCurrentRun(p.run_record, rep::RightIn(run, 8));
  FField file(72);
  DAGETC("LTR FIL NAME", file);
  // A remembered file name is offered again, and a built-in name when there is none.
  XSPTXT("PriLtrFilNam", file.trimmed().empty() ? std::string_view("Vergol") : file.trimmed(), st);
  if (st != 0) {
    rep::SayJoined(2, {"No file name entered  or", "erroneous name."});
    Glimro(st);
    status = 1;
    return;
  }
  XSPALT("PriLtrFilApp", FS().append_mark ? "Old" : "New", st);
  // The kind of run decides which half of the dialog is shown. The two flags exclude each other,
  // so one is set and the other cleared.
  const bool hot = rec > 0 && FEqual(FCut(Text(F("RUN.FCP"), rec, 8), 8), "HOTSPOTS");
  XSPALT("PriLtr", hot ? "Hotspot" : "Element", st);
  rep::Flags("SetAppFlag", {hot ? "HotRun" : "EleRun"});
  rep::Flags("ClrAppFlag", {hot ? "EleRun" : "HotRun"});
  const bool prb = p.lt_probability_switch, rtn = p.lt_return_switch;
  // Keeps the present choice unless only the other list is switched on. With "Probability Levels"
  // shown, probabilities off and return periods on, it changes to "Return Periods"; with both on
  // or both off the choice stays.
  const auto choose = [&](const std::string& now) {
    if (now == "Probability Levels") return rtn && !prb ? "Return Periods" : "Probability Levels";
    if (now == "Return Periods") return prb && !rtn ? "Probability Levels" : "Return Periods";
    return prb ? "Probability Levels" : rtn ? "Return Periods" : "Probability Levels";
  };
  if (!hot) {
    const std::string res = out::DialogAlt("PriLtrEleRes", st);
    // The choice of point results is kept as it stands; any other answer, an empty one included,
    // is set to element results. The input widget has a separate name for each of the two.
    const bool points = res == "Element Fatigue Point Results";
    if (!points) XSPALT("PriLtrEleRes", "Element Results", st);
    const std::string key = points ? "PriLtrEleInpPnt" : "PriLtrEleInpEle";
    XSPALT(key, choose(out::DialogAlt(key, st)), st);
  } else {
    // For hotspots the present choice is not read: probability levels are taken when switched on,
    // and also when both lists are off.
    XSPALT("PriLtrHotInp", prb ? "Probability Levels" : rtn ? "Return Periods" : "Probability Levels", st);
  }
}
