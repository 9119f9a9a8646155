/*
 * Builds the graphs of wave and earthquake spectra, S-N curves and wave spreading functions.
 * EFVBEG prepares the two graph displays and, on success, leaves the drawing open on the first; it
 * reports 0 or 1. The display routines read their data by name, add curves, then texts and titles,
 * and end in Draw. Their status is -1 when no curve is shown or the drawing fails, otherwise the
 * number of curves left out.
 */
#include "environment/displays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/env_internal.h"
#include "environment/sn_curves.h"
#include "environment/spreading.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "graphics/display/texts.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace {

constexpr const char* kGraph = "KESMET GRAPH";
constexpr const char* kPhase = "KESMET PHASE";
constexpr int kMaxPoints = 201;  // of a spectrum
constexpr int kMaxSpread = 360;  // of a spreading function

// Creates the graph display NAME unless it exists; false when it cannot. A
// display left by a failed attempt is taken as it is, so the next display
// tries afresh.
bool Ensure(const char* name) {
  int type = 0, number = 0, st = 0;
  DWWFND("GRAPH", name, type, number, st);
  if (st == 0) return true;
  // The failed search left a nonzero status, which is cleared before the creation reports its own.
  st = 0;
  DWNDIS("GRAPH", name, st);
  return st == 0;
}

void Title(int line, std::string_view text) {
  std::string t = FPadded(text, 72);
  DWOTIT("PUT", line, FText(t));
}

void AxisTitle(const char* axis, std::string_view text) {
  std::string t = FPadded(text, 72);
  DWOATI("PUT", axis, FText(t));
}

void LogAxes() {
  for (const char* axis : {"X", "Y"}) {
    std::string log = "LOG";
    DWOASP("PUT", axis, FText(log));
  }
}

// A curve of X and Y with LEGEND added as "Points"; false when the module is
// full.
bool AddCurve(const std::vector<float>& x, const std::vector<float>& y, std::string_view legend, int* xid = nullptr,
              int* cid = nullptr) {
  int idx = 0, idy = 0, idc = 0, st = 0;
  DWNCXY(static_cast<int>(x.size()), x.data(), y.data(), legend, "Points", idx, idy, idc, st);
  if (xid) *xid = idx;
  if (cid) *cid = idc;
  return st == 0;
}

// PATTERN with its "$" field filled by the 8-character NAME, at level 1.
void Problem(std::string_view pattern, std::string_view name) {
  MSGPUT(pattern);
  MSGTXT(FPadded(name, 8));
  MSGUSE(1);
}

// LABEL in LABEL_WIDTH characters, then V in the "Pretty" form with 5
// significant digits right-adjusted in VALUE_WIDTH characters.
std::string ParameterLine(std::string_view label, int label_width, float v, int value_width) {
  // WFRTOC writes into this string in place, so it must already have the full value width. Callers
  // choose widths that add up to the 20 characters of a FreeText line: 8 + 12 for spectra, 7 + 13
  // for S-N curves.
  std::string t(static_cast<std::size_t>(value_width), ' ');
  int len = 0;
  WFRTOC(v, "R", "Pretty", 5, FText(t), value_width, len);
  return FPadded(label, label_width) + t;
}

// Packs the lines into one block without separators, each padded to 20 characters, so line i
// starts at offset 20 * i.
void FreeText(const std::vector<std::string>& lines) {
  std::string flat;
  for (const std::string& l : lines) flat += FPadded(l, 20);
  DWOPTX("PUT", static_cast<int>(lines.size()), flat.data(), 20);
}

// Splits a block of COUNT names, each LEN characters wide and not terminated, into 8-character
// names. The caller must supply COUNT * LEN characters.
std::vector<std::string> Names(int count, const char* names, int len) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(FPadded(std::string_view(names + static_cast<std::size_t>(i) * static_cast<std::size_t>(len),
                                           static_cast<std::size_t>(len)),
                          8));
  return out;
}

// Control data of a function: type, three description lines, parameters.
struct Control {
  std::string type = std::string(16, ' '), text = std::string(3 * 72, ' ');
  std::array<float, 10> par{};
  int npar = 0;
  std::string_view Line(int n) const {
    return std::string_view(text).substr(static_cast<std::size_t>(72 * (n - 1)), 72);
  }
};

// ROOM is the number of parameters asked for and may not exceed the 10 places of par. EFPFUN
// receives it in npar, which callers afterwards read as the parameter count.
Control Fetch(std::string_view name, int room) {
  Control c;
  int scale[2] = {}, st = 0;
  c.npar = room;
  EFPFUN("GET", name, FText(c.type), FText(c.text), scale, c.npar, c.par.data(), st);
  return c;
}

// Draws the graph; -1 when it fails, else PROBLEMS.
int Draw(int problems) {
  int st = 0;
  DWDGRA(st);
  return st != 0 ? -1 : problems;
}

}  // namespace

void EFVBEG(int& status) {
  // Failure is assumed until the last step, so each early return reports 1.
  status = 1;
  if (!Ensure(kGraph) || !Ensure(kPhase)) return;
  int st = 0;
  for (const char* name : {kGraph, kPhase}) {
    DWKCUR(-1);
    DWKVEC(-1);
    st = 0;
    DWIDIS("GRAPH", name, st);
  }
  // Failures while the two displays are initialised are dropped here; only the steps from now on
  // decide the status.
  st = 0;
  DWSPRF(st);
  if (st != 0) return;
  DWBDRW(st);
  if (st != 0) return;
  DWBDIS("GRAPH", kGraph, st);
  if (st != 0) {
    // The drawing has already begun, so it is ended before leaving. The separate status variable
    // keeps that result apart from the failure being reported.
    int e = 0;
    DWEDRW(e);
    return;
  }
  std::string adjust = "Adjust";
  DWOGAD("PUT", FText(adjust));
  status = 0;
}

// ---- spectra ----

namespace {

// Labels for parameters 1 onwards, so label i - 1 belongs to parameter i. The order for the TH and
// OCHIHUBB types matches the parameters after Spectra has moved them together.
std::vector<const char*> SpectrumLabels(std::string_view type) {
  const std::string_view t = FTrim(type);
  if (t == "WAV-SPC-GAMMA") return {"Hs", "Tz", "Omega-P", "l", "n"};
  if (t == "WAV-SPC-TH") return {"Hs", "Omega-P"};
  if (t == "WAV-SPC-OCHIHUBB") return {"Hs swell", "Tp swell", "Sh swell", "Hs wind", "Tp wind", "Sh wind"};
  if (t == "WAV-SPC-ISSC") return {"Hs", "T1", "Omega-P"};
  return {"Hs", "Tz", "Omega-P", "Alpha", "Gamma", "Sigma-A", "Sigma-B"};
}

// Compares relatively when both values exceed 1e-9 in size, otherwise absolutely. So 1e-8 and 2e-8
// differ (ratio 0.5), while 0 and 2e-8 count as equal; the second form also avoids dividing by
// zero.
bool Differ(float a, float b) {
  if (std::fabs(a) > 1e-9f && std::fabs(b) > 1e-9f) return std::fabs(a / b - 1.0f) > 1e-6f;
  return std::fabs(a - b) > 1e-6f;
}

// The spectra of NAMES as curves of one graph. WAVE: wave spectra (abscissas
// by the setting "ABSCISSA AXIS", the parameter text); else earthquake
// spectra on logarithmic axes.
int Spectra(bool wave, int count, const char* names, int len) {
  const char* what = wave ? "Wave spectrum" : "Earthquake spectrum";
  int axis = 1;
  if (wave)
    DAGEIC("ABSCISSA AXIS", axis);
  else
    LogAxes();
  int problems = 0, shown = 0, held = 0;
  bool reference_gamma = false;
  std::array<float, 10> reference{};
  std::array<bool, 10> same{};
  Control last;
  for (const std::string& name : Names(count, names, len)) {
    std::vector<float> x(kMaxPoints), y(kMaxPoints);
    int n = 0, st = 0;
    EFGFRA(name, n, x.data(), y.data(), st);
    if (st != 0 || n <= 0) {
      Problem(std::string(what) + (st != 0 ? " $$$$$$$$ does not exist." : " $$$$$$$$ has not been calculated."), name);
      ++problems;
      continue;
    }
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    if (wave && (axis == 2 || axis == 3)) EFSYMS(axis, 0.0f, n, x.data(), y.data());
    if (!AddCurve(x, y, FTrim(name))) {
      Problem("Too many curves. Display of $$$$$$$$ ignored.", name);
      ++problems;
      continue;
    }
    // Fetched only once the curve has been accepted, so after the loop last describes a curve that
    // is on the graph; the axis titles and parameter text rely on that.
    last = Fetch(name, wave ? 9 : 8);
    ++shown;
    if (!wave) continue;
    std::array<float, 10>& par = last.par;
    int p = last.npar;
    const std::string_view type = FTrim(last.type);
    if (type == "WAV-SPC-TH") {
      // Closes the gap at parameter 2, leaving Hs and Omega-P at 1 and 2 as the labels expect.
      par[2] = par[3];
      p = 3;
    } else if (type == "WAV-SPC-OCHIHUBB") {
      // Moves parameters 3 to 8 down to 1 to 6. Ascending order matters, since each source is read
      // before a later step overwrites it.
      for (int i = 1; i <= 6; ++i) par[static_cast<std::size_t>(i)] = par[static_cast<std::size_t>(i + 2)];
      p = 7;
    }
    // The first curve shown becomes the reference; later ones can only clear entries of same or
    // lower held, so what remains is common to the compared curves.
    if (shown == 1) {
      reference = par;
      held = p;
      same.fill(true);
      reference_gamma = type == "WAV-SPC-GAMMA";
      continue;
    }
    held = std::min(held, p);
    for (std::size_t i = 0; i < static_cast<std::size_t>(held); ++i) {
      // Places 4 and 5 carry other quantities in this type ("l" and "n" against "Alpha" and
      // "Gamma"), so equal numbers there are not reported as identical.
      if (reference_gamma && type != "WAV-SPC-GAMMA" && (i == 4 || i == 5))
        same[i] = false;
      else if (Differ(reference[i], par[i]))
        same[i] = false;
    }
  }
  if (shown == 0) {
    MSGPUT(wave ? "No wave spectrum is displayed" : "No Earthquake spectrum is displayed");
    MSGUSE(2);
    return -1;
  }
  if (wave) {
    const std::vector<const char*> labels = SpectrumLabels(last.type);
    std::vector<std::string> lines = {shown == 1 ? "Parameter values" : "Identical parameters"};
    // Parameter 0 has no label and is skipped. With one curve same is true throughout, so its
    // values are listed; the limit of 8 lines includes the heading, and a heading alone is not
    // put.
    for (std::size_t i = 1; i < static_cast<std::size_t>(held) && lines.size() < 8; ++i)
      if (same[i] && i - 1 < labels.size()) lines.push_back(ParameterLine(labels[i - 1], 8, last.par[i], 12));
    if (lines.size() > 1) FreeText(lines);
  }
  AxisTitle("X", wave && axis == 2 ? "Wave period (seconds)" : wave && axis == 3 ? "Wave length (m)" : last.Line(2));
  AxisTitle("Y", last.Line(3));
  Title(5, wave ? "Wave Spectrum" : "Earthquake Spectrum");
  return Draw(problems);
}

}  // namespace

void EFVWSP(int count, const char* names, int len, int& status) { status = Spectra(true, count, names, len); }

void EFVEQS(int count, const char* names, int len, int& status) { status = Spectra(false, count, names, len); }

// ---- S-N curves ----

namespace {

// The corner points of an S-N curve of parameters PAR (M0, S0, logN0,
// logA0, M1, S1, logN1, logA1, M2, logA2): cycles N, stress ranges S.
void CurvePoints(const float* par, std::vector<float>& n, std::vector<float>& s) {
  const double m0 = par[0], s0 = par[1], logn0 = par[2], loga0 = par[3], m1 = par[4], s1 = par[5], logn1 = par[6],
               loga1 = par[7], m2 = par[8], loga2 = par[9];
  const double tiny = SMACHC(1);
  auto cycles = [](double loga, double m, double stress) { return std::pow(10.0, loga - m * std::log10(stress)); };
  std::vector<double> dn = {cycles(loga0, m0, 10 * s0), std::pow(10.0, logn0)}, ds = {10 * s0, s0};
  // The last segment: down to a tenth of its start, or flat two decades on.
  auto tail = [&](double m, double loga, double logn, double start) {
    if (m >= tiny) {
      dn.push_back(cycles(loga, m, 0.1 * start));
      ds.push_back(0.1 * start);
    } else {
      // The exponent is cut to a whole decade: a start at logN 6.7 ends at 1e8, not at 10**8.7.
      dn.push_back(std::pow(10.0, std::trunc(logn + 2)));
      ds.push_back(start);
    }
  };
  if (s1 < tiny) {
    tail(m1, loga1, logn0, s0);
  } else {
    dn.push_back(std::pow(10.0, logn1));
    ds.push_back(s1);
    tail(m2, loga2, logn1, s1);
  }
  n.assign(dn.begin(), dn.end());
  s.assign(ds.begin(), ds.end());
}

}  // namespace

void EFVSNC(int count, const char* names, int len, int& status) {
  const env::SncFields f;
  int switch_on = 0;
  EFSLKF("GET", switch_on);
  LogAxes();
  int problems = 0, shown = 0;
  // Kept outside the loop because the parameter text after it reads both.
  float par[10] = {}, sk = 0;
  for (const std::string& name : Names(count, names, len)) {
    const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
    if (a == -1) {
      Problem("SN curve $$$$$$$$ does not exist.", name);
      ++problems;
      continue;
    }
    // Cleared for each curve, so that values of the previous one cannot remain where the record
    // supplies fewer than ten.
    std::fill(std::begin(par), std::end(par), 0.0f);
    env::GetReals(f.nam.tab, a, f.par.fld, par, 10);
    sk = 0;
    // sk is read only for a single curve, so a display of several names shows just the
    // deterministic curves.
    if (switch_on && count == 1 && f.slk.found) DSRVA1(JGET, f.nam.tab, a, f.slk.fld, sk);
    std::vector<float> n, s;
    CurvePoints(par, n, s);
    const bool stochastic = switch_on && sk > 0;
    auto add = [&](const std::vector<float>& stress, const std::string& legend) {
      if (AddCurve(n, stress, FPadded(legend, 40))) {
        ++shown;
        return;
      }
      MSGPUT("Too many curves. Display of");
      MSGATX(1, legend);
      MSGATX(1, "ignored.");
      MSGUSE(1);
      ++problems;
    };
    const std::string trimmed(FTrim(name));
    add(s, trimmed + (stochastic ? ", Deterministic" : ""));
    if (stochastic) {
      // Raising logA0 by 2 * sk at equal cycles multiplies the stress by 10**(2 * sk / M0); with
      // sk = 0.2 and M0 = 4 that is 10**0.1, about 1.26. The cycles stay as they are, so both
      // curves share n.
      const float factor = std::pow(10.0f, 2 * sk / par[0]);
      for (float& v : s) v *= factor;
      add(s, trimmed + ", Stochastic mean");
    }
  }
  if (shown == 0) {
    MSGPUT("No SN curve is displayed");
    MSGUSE(2);
    status = -1;
    return;
  }
  // Two curves qualify only when they are the deterministic and stochastic forms of one name;
  // otherwise a single parameter list would not fit the graph.
  if (shown == 1 || (shown == 2 && count == 1)) {
    static constexpr const char* kLabels[10] = {"M0", "S0",    "logN0", "logA0", "M1",
                                                "S1", "logN1", "logA1", "M2",    "logA2"};
    std::vector<std::string> lines = {"Parameter values"};
    for (int i = 0; i < 10; ++i)
      if (par[i] > 0) lines.push_back(ParameterLine(kLabels[i], 7, par[i], 13));
    if (switch_on && lines.size() < 20) lines.push_back(ParameterLine("logK0", 7, par[3] + 2 * sk, 13));
    if (switch_on && lines.size() < 20) lines.push_back(ParameterLine("S(lK0)", 7, sk, 13));
    FreeText(lines);
  }
  AxisTitle("X", "Number of cycles");
  AxisTitle("Y", "Stress");
  Title(5, "SN curve");
  status = Draw(problems);
}

// ---- spreading function ----

void EFVWSF(std::string_view name, float spacing, int& status) {
  // Stands until the final draw, so every early return reports failure.
  status = -1;
  MSGLVL("OFF", 2);
  const Control c = Fetch(name, 1);
  // Switched back on before the messages further down, which are themselves put at level 2.
  MSGLVL("ON", 2);
  const bool cosine = FTrim(c.type) != "WAV-SPR-USER";
  std::vector<float> x, y;
  int power = 0;
  if (!cosine) {
    // Every stored point of a user's function.
    x.assign(kMaxSpread, 0.0f);
    y.assign(kMaxSpread, 0.0f);
    const int n = env::FunctionPoints(name, kMaxSpread, x.data(), y.data());
    if (n <= 0) {
      MSGPUT("No points specified for wave spreading function");
      MSGATX(1, FTrim(name));
      MSGUSE(2);
      return;
    }
    x.resize(static_cast<std::size_t>(n));
    y.resize(static_cast<std::size_t>(n));
    // The stored directions are in radians and the axis is in degrees.
    for (float& v : x) v *= 57.29578f;
  } else {
    if (!env::SpacingShown(name, spacing)) return;
    power = static_cast<int>(std::lround(c.par[0]));
    // The ends at -90 and 90 degrees are fixed at weight 0 and stay outside the sum, whatever the
    // power.
    x = {-90.0f};
    y = {0.0f};
    double sum = 0;
    // With spacing 30 and power 2 the directions -60 to 60 give 0.25, 0.75, 1, 0.75 and 0.25, a
    // sum of 3. Dividing by it turns the middle weight into 0.333 and makes the weights add up to
    // 1.
    for (float a = spacing - 90.0f; a < 90.0f; a += spacing) {
      const double w = std::fabs(std::pow(std::cos(a * std::numbers::pi / 180.0), power));
      x.push_back(a);
      y.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum > 0)
      for (std::size_t i = 1; i < y.size(); ++i) y[i] = static_cast<float>(y[i] / sum);
    x.push_back(90.0f);
    y.push_back(0.0f);
  }
  int xid = 0, cid = 0;
  if (!AddCurve(x, y, " ", &xid, &cid)) return;
  std::string solid = "Solid", none = "None";
  DWOTYP("PUT", "Curve-Line", cid, FText(solid));
  DWOTYP("PUT", "Curve-Marker", cid, FText(none));
  if (cosine) {
    // EFCOSW takes the directions in radians, so a converted copy is used and x keeps its degrees.
    // The resulting weights become a second curve over the same abscissa vector, xid, drawn as a
    // hatched histogram.
    std::vector<float> rad(x), w(x.size());
    for (float& v : rad) v *= 0.017453292f;
    float sum = 0;
    EFCOSW(power, rad.data(), static_cast<int>(rad.size()), w.data(), sum);
    int wid = 0, hid = 0, st = 0;
    DWNVEC(wid, static_cast<int>(w.size()), w.data(), st);
    if (st == 0) DWNCUR(xid, wid, -1, -1, " ", hid, st);
    if (st == 0) DWOCUR("ADD", hid, "Histogram", st);
    if (st != 0) return;
    std::string hatched = "Hatched";
    DWOTYP("PUT", "Curve-Fill", hid, FText(hatched));
  }
  AxisTitle("X", "Relative wave direction (Deg)");
  AxisTitle("Y", "Weight");
  std::string title = "Wave Spreading function: " + std::string(FTrim(name));
  if (cosine) title += ", Cos**" + std::to_string(power);
  Title(5, title);
  Title(6, c.Line(1));
  status = Draw(0) < 0 ? -1 : 0;
}
