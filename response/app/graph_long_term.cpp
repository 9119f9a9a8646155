// The graphs of long-term responses and slamming, and the sectional force
// diagrams (long-term and per wave frequency).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "response/app/graph_internal.h"
#include "response/app/graphs.h"
#include "response/store/long_term.h"
#include "response/store/transfer_functions.h"

using namespace resp::gr;

namespace {

constexpr int kMaxLevels = 10;
constexpr int kMaxParameters = 9;
constexpr int kMaxDirections = 360;
// The direction value under which a result over all directions is kept; it lies outside 0 to 360,
// so it cannot clash with a real direction.
constexpr float kAllDirections = 361.0f;

const char* const kComponents[] = {"Axial force in X direction",  "Shear force in Y direction",
                                   "Shear force in Z direction",  "Torsional moment about X axis",
                                   "Bending moment about Y axis", "Bending moment about Z axis"};

// A component outside 1 to 6 gives an empty text instead of an index outside the table.
std::string Component(int dof) { return dof >= 1 && dof <= 6 ? kComponents[dof - 1] : std::string(); }

// The name of the sectional force of component DOF at section SECTION.
std::string SectionName(int section, int dof) { return "SECL" + std::to_string(section) + std::to_string(dof); }

// Curves of one graph: its legends, what was drawn and left out; the
// directory current on entry is made current again at the end.
struct Curves {
  // Declared first so that it is built before any body is entered and destroyed after the other
  // members.
  KeepDirectory keep;
  std::vector<float> froudes;  // the selected Froude numbers, or 0 alone
  bool speeds;                 // Froude numbers were selected
  int drawn = 0;
  int left_out = 0;
  explicit Curves(resp::graph::Reals froude)
      : froudes(froude.empty() ? std::vector<float>{0.0f} : std::vector<float>(froude.begin(), froude.end())),
        speeds(!froude.empty()) {}
  // Runs EACH(body) with every body of BODIES current in turn.
  template <class Each>
  void PerBody(resp::graph::Texts bodies, Each each) {
    // A body that cannot be entered is skipped after its message, and the remaining bodies are
    // still drawn.
    for (const std::string& body : Passes(bodies))
      if (EnterBody(body)) each(body);
  }
  // The legend part of Froude number FRO, empty without selected numbers.
  std::string FroudePart(float fro) const { return speeds ? "Fro=" + Left(fro, "(F10.2)") : std::string(); }
  // Draws X, Y as a curve with the legend of BODY and PARTS; a curve without
  // points is neither drawn nor reported.
  void Add(const std::string& body, const std::vector<std::string>& parts, const std::vector<float>& x,
           const std::vector<float>& y) {
    if (x.empty()) return;
    // Join drops an empty Froude part, so body HULL, name HEAVE and direction 45 without selected
    // Froude numbers give "HULL:  HEAVE  Dir=45.0".
    std::string legend = Join(parts, "  ");
    if (!Trim(body).empty()) legend = Trim(body) + ":  " + legend;
    // The legend is cut here, before the call, so that the message about a refused curve names
    // exactly the text the curve would have shown.
    legend = FPadded(legend, 60);
    if (Curve(x, y, legend) < 0) {
      TooMany({Trim(legend)});
      ++left_out;
      return;
    }
    ++drawn;
  }
  // The titles and the draw; the not-displayed message when nothing was drawn.
  int Finish(std::string_view none, std::string_view x, std::string_view y, std::string_view legend_title,
             std::string_view title5, std::string_view title6) const {
    // Without a curve nothing is titled or drawn and the result is -1, even when curves were
    // refused. Otherwise the result is the number of refused curves, or -1 when the draw fails.
    if (drawn == 0) {
      Say({std::string(none)}, 2);
      return -1;
    }
    AxisTitle("X", x);
    AxisTitle("Y", y);
    if (!legend_title.empty()) LegendTitle(legend_title);
    Title(5, title5);
    if (!title6.empty()) Title(6, title6);
    return Draw(left_out);
  }
};

// Only the status of the access matters; the type and text are read into buffers and dropped. A
// name without a result is an ordinary case here, so the messages are off.
bool LongTermExists(const std::string& name) {
  std::string typ(16, ' '), txt(3 * 72, ' ');
  int st = 0;
  Quiet q;
  LTCACC("GET", name, FText(typ), FText(txt), st);
  return st == 0;
}

// The distinct directions and Froude numbers of a long-term result.
std::vector<float> LongTermDirections(const std::string& name) {
  std::vector<float> dirs(kMaxDirections + 1), fros(kMaxDirections + 1);
  int ndir = 0, nfro = 0, st = 0;
  Quiet q;
  LTCDFR(name, ndir, dirs, nfro, fros, st);
  // A failed read gives an empty list. The count is held within 0 and 361, the length of the
  // array: 360 directions and one entry for all directions.
  dirs.resize(st == 0 ? static_cast<std::size_t>(std::clamp(ndir, 0, kMaxDirections + 1)) : 0);
  return dirs;
}

// VALUE may be used only when the result is true.
bool LongTermValue(const std::string& name, float dir, float fro, float prob, float& value) {
  int st = 0;
  Quiet q;
  GETLTX(name, dir, fro, prob, value, st);
  return st == 0;
}

const char* Slamming(bool slam, const char* yes, const char* no) { return slam ? yes : no; }

// The curve along the sections LSEQ to USEQ of component DOF: VALUE(name, v)
// gives the value of the sectional force NAME, false when it has none.
template <class Value>
void SectionCurve(int lseq, int useq, int dof, Value value, std::vector<float>& x, std::vector<float>& y) {
  // Both ends are included, and LSEQ above USEQ gives no points. Sections 3 to 5 of component 2
  // ask for SECL32, SECL42 and SECL52; if SECL42 has no value, x becomes 3, 5 and the curve runs
  // straight from one to the other.
  for (int section = lseq; section <= useq; ++section) {
    float v = 0;
    if (!value(SectionName(section, dof), v)) continue;
    x.push_back(static_cast<float>(section));
    y.push_back(v);
  }
}

}  // namespace

// Draws the response against the probability level, one curve for each body, name, Froude number
// and direction that has a result. Names without a long-term result are passed over silently.
// STATUS ends as the number of curves refused, or -1 when nothing was drawn or the draw failed.
void DISLTQ(bool slam, resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs,
            resp::graph::Reals froude, int& status) {
  status = 0;
  Curves c(froude);
  c.PerBody(bodies, [&](const std::string& body) {
    for (const std::string& full : names) {
      const std::string name = Trim(full);
      if (!LongTermExists(name)) continue;
      // Copied afresh for each name, because whether the entry for all directions is added depends
      // on that name's own result.
      std::vector<float> selected(dirs.begin(), dirs.end());
      const std::vector<float> own = LongTermDirections(name);
      // The entry for all directions is looked for in the last place only. Rounding makes the test
      // independent of small deviations in the stored number.
      if (!own.empty() && std::lround(own.back()) == std::lround(kAllDirections)) selected.push_back(kAllDirections);
      for (float fro : c.froudes)
        for (float dir : selected) {
          std::vector<float> q(kMaxLevels), x(kMaxLevels);
          float par[kMaxParameters] = {};
          int n = 0, npar = kMaxParameters, st = 0;
          {
            // The inner block ends the silence before c.Add, whose message about a refused curve
            // must still come out.
            Quiet quiet;
            GETLTR(name, dir, fro, n, q, x, npar, par, st);
          }
          if (st != 0 || n <= 0) continue;
          // The reported count may not exceed the ten places of q and x.
          n = std::min(n, kMaxLevels);
          // A result of the summation method keeps only its first levels.
          if (par[4] == 0.0f) n = std::min(n, par[5] > 0.0f ? static_cast<int>(par[5]) : 5);
          // With n = 10, par[4] = 0 and par[5] = 3, three levels remain; with par[5] = 0 it is
          // five. Resizing drops the unused tail so that it is not drawn as points.
          q.resize(static_cast<std::size_t>(n));
          x.resize(static_cast<std::size_t>(n));
          // An exact comparison is enough, since the value added above is this same constant.
          const std::string where = dir == kAllDirections ? "All Inc." : "Dir=" + Left(dir, "(F10.1)");
          c.Add(body, {name, where, c.FroudePart(fro)}, q, x);
        }
    }
  });
  status = c.Finish("No long term response is displayed", "-Log10(Prob)", "Response",
                    Slamming(slam, "Specific Point", "Response Variable"),
                    Slamming(slam, "Long Term Slamming Response", "Long Term Response"), "");
}

// Draws the response at one probability level against the wave direction, one curve for each body,
// name and Froude number. The directions are those stored with each result, not a selection of the
// caller.
void DISLTD(bool slam, resp::graph::Texts bodies, resp::graph::Texts names, float prob, resp::graph::Reals froude,
            int& status) {
  status = 0;
  Curves c(froude);
  c.PerBody(bodies, [&](const std::string& body) {
    for (const std::string& full : names) {
      const std::string name = Trim(full);
      if (!LongTermExists(name)) continue;
      const std::vector<float> own = LongTermDirections(name);
      for (float fro : c.froudes) {
        std::vector<float> x, y;
        for (float dir : own) {
          float value = 0;
          // The entry for all directions has no place on a direction axis, so it is left out
          // before its value is read. A direction without a value is skipped and the curve goes on
          // with the next.
          if (std::lround(dir) == std::lround(kAllDirections) || !LongTermValue(name, dir, fro, prob, value)) continue;
          x.push_back(dir);
          y.push_back(value);
        }
        c.Add(body, {name, c.FroudePart(fro)}, x, y);
      }
    }
  });
  status = c.Finish("No long term response is displayed", "Wave Direction", "Response",
                    Slamming(slam, "Specific Point", "Response Variable"),
                    Slamming(slam, "Long Term Slamming Response", "Long Term Response"),
                    "Probability level: " + Left(prob, "(F10.4)"));
}

// Draws a long-term sectional force along the sections, one curve for each body, Froude number and
// direction. Each section is a response variable of its own, so every point comes from a different
// name.
void DISLTS(resp::graph::Texts bodies, int dof, float prob, resp::graph::Reals dirs, int lseq, int useq,
            resp::graph::Reals froude, int& status) {
  status = 0;
  Curves c(froude);
  c.PerBody(bodies, [&](const std::string& body) {
    for (float fro : c.froudes)
      for (float dir : dirs) {
        std::vector<float> x, y;
        SectionCurve(
            lseq, useq, dof,
            [&](const std::string& name, float& v) {
              // The existence test comes first, so a section without a result is dropped before
              // its value is asked for.
              return LongTermExists(name) && LongTermValue(name, dir, fro, prob, v);
            },
            x, y);
        // The legend carries no variable name, because the name changes from point to point; the
        // component stands in the Y title instead.
        c.Add(body, {"Dir=" + Left(dir, "(F10.1)"), c.FroudePart(fro)}, x, y);
      }
  });
  status = c.Finish("No long term response is displayed", "Section number", Component(dof), "",
                    "Long Term Response, Sectional Force Diagram",
                    Component(dof) + " for probability level " + Left(prob, "(F10.4)"));
}

// Draws the same kind of diagram from the transfer functions: the amplitude in one wave direction
// along the sections, one curve for each body, frequency and Froude number.
void DISSFD(resp::graph::Texts bodies, resp::graph::Reals freqs, int dof, float wdir, int lseq, int useq,
            resp::graph::Reals froude, int& status) {
  status = 0;
  Curves c(froude);
  c.PerBody(bodies, [&](const std::string& body) {
    for (float freq : freqs)
      for (float fro : c.froudes) {
        std::vector<float> x, y;
        SectionCurve(
            lseq, useq, dof,
            [&](const std::string& name, float& v) {
              std::string typ(16, ' '), txt(3 * 72, ' ');
              int cpx = 0, st = 0;
              float dep = 0, re = 0, im = 0;
              // The silence lasts for one section only, so messages from c.Add are still shown.
              Quiet q;
              TRCACC("GET", name, FText(typ), FText(txt), cpx, dep, st);
              // The value is read only after the control data were found; otherwise st still holds
              // the first failure, and the one test at the end covers both calls.
              if (st == 0) GETTRV(name, wdir, fro, freq, re, im, st);
              // The amplitude is the modulus of the complex value: re = 3 and im = 4 give 5. After
              // a failure the number is meaningless, and SectionCurve ignores it because of the
              // false result.
              v = std::sqrt(re * re + im * im);
              return st == 0;
            },
            x, y);
        c.Add(body, {"Freq=" + Left(freq, "(F10.3)"), c.FroudePart(fro)}, x, y);
      }
  });
  status =
      c.Finish("No Sectional force diagram is displayed", "Section number", Component(dof), "Sectional Force Diagram",
               "Sectional Force Diagram", Component(dof) + " for Direction " + Left(wdir, "(F10.1)"));
}
