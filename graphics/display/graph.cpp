/*
 * Draws the selected display's graph: curves, histograms, surfaces, contours or pies, with axes,
 * titles, legends and free texts. DWDGRA drives the whole job: it drops entries without usable
 * data, gets axis ranges from DWWAXE (which asks DWWRNG for each curve), measures the texts, fits
 * the plot area and then calls DWDCUR or DWWPIE for each entry still marked as drawn. GraphLayout
 * carries the measurements between these steps, while the drawn flags and the legend point in the
 * state are shared with the routines that draw one entry. The order matters, since DWDCUR places
 * its legend from the point that DrawLegendAndTexts stores.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/graphs.h"
#include "graphics/display/texts.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/surface/surface.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

// The values are compared with the type of a curve entry. The two bar types take part in the range
// calculation, but DWDCUR draws nothing for them.
enum Type { kPoints = 1, kHistogram = 2, kBar2D = 3, kBar3D = 4, kPie = 5, kSurface = 11, kContour = 12 };
constexpr int kMarkerCycle[7] = {1, 3, 5, 2, 4, 6, 7};
constexpr int kLineCycle[4] = {1, 4, 3, 5};
// This limit also fixes the size of the label buffer in DWWPIE, so values and labels are both cut
// to it.
constexpr int kMaxSegments = 30;

GraphSettings& G() { return Selected()->graph; }

// Valid ids run from 1 to next_curve - 1. Any other id yields one shared empty curve, so callers
// can read vectors and legend without a test of their own.
Curve& CurveOf(int id) {
  static Curve none;
  Graphs& g = S().graphs;
  if (id < 1 || id >= g.next_curve) {
    // Emptied on each bad id, so that nothing written through an earlier reference shows up in a
    // later call.
    none = Curve{};
    return none;
  }
  return g.curves[id];
}

std::string_view Legend(int id) { return CurveOf(id).legend; }

// Completes a message about entry I ("Graph number", "Curve number", "Pie
// number"), delivers it and drops the entry from the drawings.
void Drop(std::string_view what, int i, CurveEntry& e) {
  // The caller has already put the reason into the message, so this only appends to it and then
  // sends it. The number i is counted from 1.
  MSGPUT(what);
  MSGAIN(1, i);
  if (WFLENT(Legend(e.id)) > 0) {
    Add("with legend:");
    Add(Legend(e.id));
  }
  Add("will not be drawn.");
  MSGUSE(2);
  // The loops over the entries skip those with drawn equal to 0, so a dropped entry no longer
  // counts for ranges, layout or numbering.
  e.drawn = 0;
}

// Reads a whole vector by its id. The status of the read is not passed on: a vector of length 0 or
// less gives an empty result, and the result is cut to the count left in n after the call.
std::vector<float> Values(int id) {
  std::vector<float> v(static_cast<std::size_t>(std::max(DWWVLN(id), 0)));
  int n = static_cast<int>(v.size()), status = 0;
  if (n > 0) DWWGVE(id, 1, n, v.data(), status);
  v.resize(static_cast<std::size_t>(std::max(n, 0)));
  return v;
}

// Sets the current position without drawing, which Text needs before each call.
void Move(float x, float y) { LINE(x, y, 0); }

// A text of an application, drawn as it stands at the current position.
void Text(std::string_view text) { CHARC(Literal(FTrim(text))); }

// The current character size again, and the display's font.
void Restore() {
  const State& s = S();
  // Sizes that are not positive are not handed on; the kernel then keeps the size it has.
  if (s.char_width > 0 && s.char_height > 0) CSIZES(s.char_width, s.char_height);
  CFONT(Selected()->font);
}

}  // namespace
}  // namespace dw

using dw::S;

// A negative code asks for a marker by curve number; 0 and above are kept as chosen. The seven
// markers repeat, so curve 3 gets marker 5 and curve 8 gets marker 1 again. Numbers below 1 count
// as 1.
void DWWDMK(int n, int& code) {
  const dw::Traced traced("DWWDMK", n);
  if (code < 0) code = dw::kMarkerCycle[(std::max(n, 1) - 1) % 7];
}

// A negative code asks for an automatic line type. With colour output each curve gets type 1, as
// the colours can tell them apart; otherwise four types repeat, so curve 6 gets index 5 % 4 = 1,
// which is type 4.
void DWWDLT(int n, int& code) {
  const dw::Traced traced("DWWDLT", n);
  if (code >= 0) return;
  code = S().colours.colour_output != 0 ? 1 : dw::kLineCycle[(std::max(n, 1) - 1) % 4];
}

// Finds the extent of one curve along one axis, in data units and before any logarithm. Status is
// 0 on success, 1 when a vector with values cannot be read, and 2 when the curve is not in the
// graph or the axis is not X, Y or Z; with 2 the limits are left untouched.
void DWWRNG(std::string_view axis, int id, float& minimum, float& maximum, int& status) {
  const dw::Traced traced("DWWRNG", axis, id);
  dw::GraphSettings& g = dw::G();
  dw::CurveEntry* e = nullptr;
  for (int i = 0; i < g.curve_count && !e; ++i)
    if (g.curves[i].id == id) e = &g.curves[i];
  const std::string_view a = FTrim(axis);
  const int slot = a == "X" ? 0 : a == "Y" ? 1 : a == "Z" ? 2 : -1;
  if (!e || slot < 0) {
    status = 2;
    return;
  }
  const dw::Curve& c = dw::CurveOf(id);
  // Slots 0 to 2 of vec are the X, Y and Z vectors. Slot 3 holds the labels of a pie and slot 4
  // the bar widths of a histogram.
  const int vec = c.vec[slot];
  int n = 0, st = 0;
  float probe[1];
  DWWGVE(vec, 1, n, probe, st);
  // A failed probe counts as an error only if the vector has a length; a vector without values
  // goes on as empty.
  if (st != 0 && DWWVLN(vec) > 0) {
    minimum = maximum = 0;
    status = 1;
    return;
  }
  const std::vector<float> v = dw::Values(vec);
  // A histogram needs room for half a bar beyond its outer centres. Centres 1, 2 and 4 without
  // widths give 1 - 0.5 = 0.5 and 4 + 1 = 5, which are the outer edges DrawHistogram draws. If
  // there are fewer widths than bars, the last width serves for the rest, as it does there.
  if (slot == 0 && e->type == dw::kHistogram && !v.empty()) {
    const std::vector<float> w = dw::Values(c.vec[4]);
    const std::size_t last = v.size() - 1;
    if (!w.empty()) {
      minimum = v[0] - w[0] / 2;
      maximum = v[last] + w[std::min(last, w.size() - 1)] / 2;
    } else if (v.size() == 1) {
      // One bar without widths: a bar one unit wide.
      minimum = v[0] - 0.5f;
      maximum = v[0] + 0.5f;
    } else {
      minimum = v[0] - (v[1] - v[0]) / 2;
      maximum = v[last] + (v[last] - v[last - 1]) / 2;
    }
    status = 0;
    return;
  }
  // Start values for the search. With an empty vector the loop does not run and they are returned
  // as they are, with status 0.
  minimum = SMACHC(2);
  maximum = -minimum;
  for (float x : v) {
    minimum = std::min(minimum, x);
    maximum = std::max(maximum, x);
  }
  // Bars stand on zero, so the Y range has to include it. The product is positive only if both
  // ends have the same sign: 3 to 8 becomes 0 to 8, and -8 to -3 becomes -8 to 0, while -2 to 5
  // stays.
  if (slot == 1 && (e->type == dw::kHistogram || e->type == dw::kBar2D || e->type == dw::kBar3D) &&
      minimum * maximum > 0) {
    if (minimum > 0) minimum = 0;
    if (maximum < 0) maximum = 0;
  }
  status = 0;
}

// Gives the range and tick step of an axis, from its fixed limits or from the curves still drawn.
// Only the first character of the axis name counts, and it must be a capital. On a logarithmic
// axis the range comes back as powers of ten. Curves that cannot be shown on such an axis are
// dropped on the way, so callers must look at the drawn flags afterwards.
void DWWAXE(std::string_view axis, float range[2], float& step, int& status) {
  const dw::Traced traced("DWWAXE", axis);
  dw::GraphSettings& g = dw::G();
  const char c = axis.empty() ? ' ' : axis[0];
  if (c != 'X' && c != 'Y' && c != 'Z') {
    MSGPUT("DWWAXE called with illegal AXIS value:");
    dw::Add(axis);
    MSGUSE(2);
    status = 1;
    return;
  }
  const std::string name(1, c);
  dw::Axis& a = g.axes[c - 'X'];
  range[0] = a.limits[0];
  range[1] = a.limits[1];
  step = a.limits[2];
  // Without fixed limits the stored ones are replaced by the union of the curve ranges: curves
  // from 1 to 5 and from 3 to 9 give 1 to 9 and a step of 0.8. If no curve contributes, the stored
  // limits remain.
  if (a.fixed == 0) {
    bool first = true;
    for (int i = 0; i < g.curve_count; ++i) {
      dw::CurveEntry& e = g.curves[i];
      if (e.drawn == 0) continue;
      float lo = 0, hi = 0;
      int st = 0;
      DWWRNG(name, e.id, lo, hi, st);
      if (st != 0) {
        MSGPUT("Internal storage confusion. Cannot find ID");
        dw::Add("for");
        dw::Add(name);
        dw::Add("vector in graph number");
        MSGAIN(1, i + 1);
        MSGUSE(5);
        status = 1;
        return;
      }
      // One value at or below zero rules out the whole curve, as it has no logarithm. The entry is
      // dropped before its range is merged, so it does not affect the limits of the others.
      if (a.log != 0 && lo <= 0) {
        MSGPUT("One or more values on the");
        dw::Add(name);
        dw::Add("axis is 0 or");
        dw::Add("negative.");
        dw::Drop("Graph number", i + 1, e);
        continue;
      }
      // The first accepted curve overwrites the stored limits instead of being merged with them;
      // otherwise old limits could widen the range.
      range[0] = first ? lo : std::min(range[0], lo);
      range[1] = first ? hi : std::max(range[1], hi);
      first = false;
    }
    step = 0.1f * (range[1] - range[0]);
  } else if (a.log == 0 && step <= 0) {
    MSGPUT("The step between ticks on the");
    dw::Add(name);
    dw::Add("axis is not");
    dw::Add("positive. A default value has been used.");
    MSGUSE(2);
    step = 0.1f * (range[1] - range[0]);
  } else if (a.log != 0 && (range[0] <= 0 || range[1] <= 0)) {
    MSGPUT("The fixed limits on the");
    dw::Add(name);
    dw::Add("axis are not");
    dw::Add("both positive. Please change the limits or");
    dw::Add("select a linear axis.");
    MSGUSE(2);
    status = 1;
    return;
  }
  // From here on the range is in decades: 10 to 1000 becomes 1 to 3, with a tick at each power of
  // ten.
  if (a.log != 0) {
    for (int k = 0; k < 2; ++k)
      if (range[k] > 0) range[k] = std::log10(range[k]);
    step = 1;
  }
  // An axis needs an extent, so a single value is spread around itself: 4 gives 2 to 6, -4 gives
  // -6 to -3 and 0 gives -1 to 1. On a logarithmic axis this works on the exponent, so data that
  // are all 1 get the exponents -1 to 1.
  if (range[1] - range[0] == 0) {
    const float v = range[0];
    if (v < 0) {
      range[0] = 1.5f * v;
      range[1] = 0.75f * v;
    } else if (v > 0) {
      range[0] = 0.5f * v;
      range[1] = 1.5f * v;
    } else {
      range[0] = -1;
      range[1] = 1;
    }
    MSGPUT("The");
    dw::Add(name);
    dw::Add("values are all identical.");
    dw::Add("Using axis limits: ");
    MSGARE(1, range[0], "Pretty", 0);
    MSGARE(1, range[1], "Pretty", 0);
    MSGUSE(1);
  }
  status = 0;
}

// Draws one pie in its cell of a grid shared by all pies still drawn; y2 is the upper edge of the
// area and y1 the lower. Status is 3 when DWWCHK refuses the call, 2 when no drawn pie has this
// id, 1 when its data cannot be used and 0 when it has been drawn.
void DWWPIE(int id, float x1, float x2, float y2, float y1, int& status) {
  const dw::Traced traced("DWWPIE", id, x1, x2, y2, y1);
  status = 3;
  if (DWWCHK("Drawing GRA", 0, 1, "DWWPIE") != 0) return;
  dw::State& s = S();
  dw::GraphSettings& g = dw::G();
  int count = 0, p = -1, index = 0;
  dw::CurveEntry* e = nullptr;
  // One pass finds the entry and counts the drawn pies. p is the pie's position among them from 0
  // and selects the cell; index is its place among all entries from 1 and appears in messages.
  for (int i = 0; i < g.curve_count; ++i) {
    dw::CurveEntry& c = g.curves[i];
    if (c.drawn == 0 || c.type != dw::kPie) continue;
    if (c.id == id && !e) {
      e = &c;
      p = count;
      index = i + 1;
    }
    ++count;
  }
  if (!e) {
    status = 2;
    return;
  }
  const dw::Curve& c = dw::CurveOf(id);
  int n = DWWVLN(c.vec[0]);
  const int l = DWWVLN(c.vec[3]);
  // Labels are optional, but if there are any their number must equal the number of values. This
  // is tested before the cut to the segment limit, so 40 values need 40 labels although 30 are
  // drawn.
  if (n == 0 || (l > 0 && l != n)) {
    if (n == 0) {
      MSGPUT("No pie segment sizes defined.");
    } else {
      MSGPUT("Number of pie segment labels does not match");
      dw::Add("number of values");
    }
    dw::Drop("Pie number", index, *e);
    status = 1;
    return;
  }
  if (n > dw::kMaxSegments) {
    MSGPUT("The number of segments in a pie cannot be larger");
    dw::Add("than");
    MSGAIN(1, dw::kMaxSegments);
    MSGPUT("Only the first");
    MSGAIN(1, dw::kMaxSegments);
    dw::Add("segments will be drawn");
    if (WFLENT(c.legend) > 0) {
      dw::Add("for pie:");
      dw::Add(c.legend);
    }
    MSGUSE(1);
    n = dw::kMaxSegments;
  }
  std::vector<float> values(static_cast<std::size_t>(n));
  int got = n, st = 0;
  DWWGVE(c.vec[0], 1, got, values.data(), st);
  if (st != 0 || got != n) {
    MSGPUT("Cannot access pie segment values.");
    dw::Drop("Pie number", index, *e);
    status = 1;
    return;
  }
  // Fixed slots of 60 characters, filled with blanks beforehand. Label k, counted from 1, starts
  // at (k - 1) * 60 and is trimmed before use.
  std::vector<char> labels(static_cast<std::size_t>(dw::kMaxSegments) * 60, ' ');
  bool any_label = false;
  if (l > 0) {
    int nl = std::min(l, dw::kMaxSegments);
    DWWGVT(c.vec[3], 1, nl, labels.data(), 60, st);
    // A label vector that holds no texts: the pie fails without a message.
    if (st != 0 && st != 4) {
      status = 1;
      return;
    }
    any_label = true;
  }
  dw::Restore();
  // The grid grows with the number of pies: one cell for one, 2 by 1 for two, 2 by 2 up to four, 3
  // by 2 up to six, 3 by 3 up to nine, and then four rows with as many columns as needed.
  const int cols = count <= 1 ? 1 : count == 2 ? 2 : count <= 4 ? 2 : count <= 6 ? 3 : count <= 9 ? 3 : (count + 3) / 4;
  const int rows = count <= 2 ? 1 : count <= 6 ? 2 : count <= 9 ? 3 : 4;
  const float cwd = (x2 - x1) / static_cast<float>(cols), cht = (y2 - y1) / static_cast<float>(rows);
  const int column = p % cols, row = (p / cols) % rows;
  float left = x1 + static_cast<float>(column) * cwd;
  const float top = y2 - static_cast<float>(row) * cht;
  float shift = 0;
  auto in = [&](int pp, int from, int to) { return count == pp && p >= from && p <= to; };
  // Centres an incomplete last row by moving its pies right by a part of a cell. With five pies in
  // three columns, the last two move by 0.5 and fill 0.5 to 2.5 of the three cell widths; the
  // single last pie of thirteen moves by 1.5 of four.
  if (in(3, 2, 2) || in(5, 3, 4) || in(8, 6, 7) || in(11, 9, 10) || in(15, 12, 14)) shift = 0.5f;
  if (in(7, 6, 6) || in(10, 9, 9) || in(14, 12, 13)) shift = 1.0f;
  if (in(13, 12, 12)) shift = 1.5f;
  left += shift * cwd;
  // The share of the cell that the circle takes falls from 0.75 with one column to 0.65, 0.55 and
  // then 0.45 from four columns on, which leaves room for texts around it. A cell of 0.5 by 0.5 in
  // two columns gives a radius of 0.5 * 0.5 * 0.65 = 0.1625.
  const float f = 0.75f - 0.1f * static_cast<float>(std::min(cols - 1, 3));
  const float radius = 0.5f * std::min(cwd, cht) * f;
  // The centre lies a little above the middle of the cell, to leave more room below for the
  // legend.
  const float cx = left + 0.5f * cwd, cy = top - 0.5f * cht + 0.5f * radius * (1 - f);
  DEFPIE(cx, cy, radius);
  PIEDEF(values.data(), n);
  if (WFLENT(c.legend) > 0) {
    const float lx = cx - 0.5f * static_cast<float>(WFLENT(c.legend)) * s.char_width;
    // Three character heights below the circle, but no lower than the bottom of the cell, so that
    // the legend does not run into the row beneath.
    const float ly = std::max(cy - radius - 3 * s.char_height, top - cht);
    dw::Move(lx, ly);
    dw::Text(c.legend);
  }
  const int zero = 0, one = 1, fg = s.colours.foreground;
  const float r0 = 0;
  PIESET("DEFAULT", &zero, &r0);
  // Percentages are switched on only when both labels and values are wanted; in the other cases
  // neither percentages nor data values are shown.
  if (g.pie_labels != 0 && g.pie_values != 0) {
    PIESET("DATA", &zero, &r0);
    PIESET("PERCENT", &one, &r0);
  } else {
    PIESET("PERCENT", &zero, &r0);
    PIESET("DATA", &zero, &r0);
  }
  PIESET("INSIDE", &g.pie_position, &r0);
  PIESET("ROTATE", &g.pie_orientation, &r0);
  PIESET("OUTLINE", &fg, &r0);
  PIESET("FRAMECOL", &fg, &r0);
  PIESET("TEXTCOL", &fg, &r0);
  int exploded = 0;
  // The segment to pull out is chosen by its label, so this needs labels. The names are views into
  // the label buffer, and the result is compared with segment numbers that start at 1, so 0 pulls
  // out none.
  if (WFLENT(g.pie_exploded) > 0 && any_label) {
    std::vector<std::string_view> names;
    for (int k = 0; k < std::min(l, n); ++k)
      names.emplace_back(labels.data() + static_cast<std::ptrdiff_t>(k) * 60, 60);
    exploded = WFABBR(g.pie_exploded, names.data(), static_cast<int>(names.size()));
  }
  // The explode distance shrinks with the rows of the grid.
  const float distance = 0.04f / static_cast<float>(rows);
  int fill = e->fill;
  // A negative fill leaves the choice to the output: solid segments with colour, fill 0 without.
  if (fill < 0) fill = s.colours.colour_output != 0 ? 2 : 0;
  int hatched = 0;
  for (int k = 1; k <= n; ++k) {
    DWWSCO(-k, -1);
    const std::string label =
        g.pie_labels != 0 && any_label
            ? dw::Literal(FTrim(std::string_view(labels.data() + static_cast<std::ptrdiff_t>(k - 1) * 60, 60)))
            : std::string();
    const float d = k == exploded ? distance : 0.0f;
    const int on = k == exploded ? 1 : 0;
    PIESET("EXPLODE", &on, &d);
    if (fill == 0) {
      HACSEG(k, label, -1.0f);
    } else if (fill == 1) {
      // Neighbouring segments differ in two ways: crossed hatching alternates with plain,
      // beginning with crossed, and the angle grows by 15 degrees each time, as 30, 45, 60.
      HACREP(1, 0.0f, hatched % 2 == 0 ? 1 : 0, 0.0f);
      HACSEG(k, label, 30.0f + 15.0f * static_cast<float>(hatched));
      ++hatched;
    } else {
      FILSEG(k, label, 1);
    }
  }
  if (hatched > 0) HACREP(1, 0.0f, 0, 0.0f);  // the package's hatching as at start: later hatching is not crossed
  status = 0;
}

namespace dw {
namespace {

// One curve being drawn: its values (logarithms on logarithmic axes), its
// entry, marker and line type, and where its legend goes.
struct CurveDraw {
  // The curve, its entry and the status are references into the caller's data, so a CurveDraw must
  // not outlive the DWDCUR call that builds it.
  const Curve& c;
  CurveEntry& e;
  int& status;
  int n = 0;  // the curve's number among those drawn
  std::vector<float> x, y, z, w;
  int marker = -1, ltype = 0;
  float lx = 0, ly = 0;
  bool legend_shown = false;

  int nx() const { return static_cast<int>(x.size()); }
  int ny() const { return static_cast<int>(y.size()); }
  int nz() const { return static_cast<int>(z.size()); }
  // The message of a curve that cannot be drawn, which is dropped; false.
  bool Fail(std::string_view first, std::string_view second) {
    // Returning false lets a drawing function leave with the message, the dropped entry and the
    // status set in one statement.
    MSGPUT(first);
    if (!second.empty()) Add(second);
    Drop("Curve number", n, e);
    status = 1;
    return false;
  }
};

// Points: markers (at five of many points on a line), the line and the
// legend; false when X and Y differ in length.
bool DrawPoints(CurveDraw& d) {
  const int nx = d.nx();
  if (d.ny() != nx) return d.Fail("The length of the X and Y vector is not the", "same");
  if (d.marker >= 1) {
    // Without a line, or with up to 20 points, each point gets its marker.
    if (d.ltype == 0 || nx <= 20) {
      PLOMAR(d.x.data(), d.y.data(), nx, d.marker);
    } else {
      // On longer lines the markers sit at 10, 30, 50, 70 and 90 percent of the points: 50 points
      // give the indices 4, 14, 24, 34 and 44. More than 20 points are certain in this branch, so
      // the smallest index is at least 1.
      for (int q : {1, 3, 5, 7, 9}) {
        const int at = q * nx / 10 - 1;
        PLOMAR(&d.x[static_cast<std::size_t>(at)], &d.y[static_cast<std::size_t>(at)], 1, d.marker);
      }
    }
  }
  // A line needs two points; a single point shows only its marker, if it has one.
  if (d.ltype >= 1 && nx >= 2) PLOTAB(d.x.data(), d.y.data(), nx, d.ltype);
  if (d.legend_shown) {
    Move(d.lx, d.ly);
    TABLEG(d.ltype, d.marker, Literal(FTrim(d.c.legend)));
  }
  return true;
}

// A histogram: a bar at each point (outlined, hatched or filled), as wide
// as its width, or reaching halfway to its neighbours; and the legend;
// false when X and Y differ in length.
bool DrawHistogram(CurveDraw& d) {
  const int nx = d.nx();
  const std::vector<float>& x = d.x;
  if (d.ny() != nx) return d.Fail("The length of the X and Y vector is not the", "same");
  int fill = d.e.fill;
  if (fill < 0) fill = S().colours.colour_output != 0 ? 2 : 0;
  const float zero = 0;
  for (int i = 0; i < nx; ++i) {
    float width = 1, centre = x[static_cast<std::size_t>(i)];
    if (!d.w.empty()) {
      // When there are fewer widths than bars, the last width is used again for the remaining
      // ones.
      width = d.w[std::min(static_cast<std::size_t>(i), d.w.size() - 1)];
    } else if (nx == 1) {
      width = 1;  // one bar without widths: one unit wide
    } else if (i == 0) {
      width = x[1] - x[0];
    } else if (i == nx - 1) {
      width = x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i - 1)];
    } else {
      // The edges lie halfway to each neighbour, so the bar may not be centred on its own point.
      // For x = 1, 2, 4 the middle bar is 1.5 wide around 2.25 and runs from 1.5 to 3, meeting the
      // first bar, 0.5 to 1.5, and the last, 3 to 5.
      const float a = x[static_cast<std::size_t>(i - 1)], b = x[static_cast<std::size_t>(i + 1)];
      width = (b - a) / 2;
      centre = (a + 2 * centre + b) / 4;
    }
    const float top = d.y[static_cast<std::size_t>(i)];
    if (fill == 0) {
      PLOBAR(&centre, &zero, &top, 1, width, 1, 4);
    } else if (fill == 1) {
      HACBAR(&centre, &zero, &top, 1, width, 45.0f, 1);
    } else {
      FILBAR(&centre, &zero, &top, 1, width, 1, 1);
    }
  }
  if (d.legend_shown) {
    Move(d.lx, d.ly);
    const std::string legend = Literal(FTrim(d.c.legend));
    if (fill == 0) {
      BARLEG(0, -1, legend);
    } else if (fill == 1) {
      BARLEG(0, 45, legend);
    } else {
      FILLEG(0, 1, legend);
    }
  }
  return true;
}

// A surface: the matrix drawn in 3-D, markers at a few points, and the
// grid of the axes.
void DrawSurface(const CurveDraw& d, std::vector<float>& zmat, int mx, int my, const float lim[4], bool grid) {
  const GraphSettings& g = G();
  const int nx = d.nx(), nz = d.nz();
  // The workspace is handed first to PLOMA3 and then to both M3GRID calls, so it has to keep its
  // size until the end of the function.
  std::vector<int> work(static_cast<std::size_t>(mx * my) + 100);
  PLOMA3(zmat.data(), mx, my, lim[0], lim[1], lim[2], lim[3], work.data(), static_cast<int>(work.size()));
  if (nz <= 40 && d.marker >= 1) {
    BGNTRN();
    MODTRN(0);
    M3TRNC();
    for (int i = 0; i < nz; ++i) {
      // On a grid the Z values run along X first: with three X values, Z number 4 belongs to x[1]
      // and y[1]. Scattered points have an X and a Y of their own for each Z.
      const float px = grid ? d.x[static_cast<std::size_t>(i % nx)] : d.x[static_cast<std::size_t>(i)];
      const float py = grid ? d.y[static_cast<std::size_t>(i / nx)] : d.y[static_cast<std::size_t>(i)];
      LINE3(px, py, d.z[static_cast<std::size_t>(i)], 0);
      MARKER(d.marker);
    }
    ENDTRN();
  }
  if (g.grid != 0) {
    DWWSCO(0, S().colours.foreground);
    const int ax = g.axes[0].log ? -9 : 1, ay = g.axes[1].log ? -9 : 1, az = g.axes[2].log ? -9 : 1;
    M3GRID(32, ax, ay, az, 1, 0, zmat.data(), mx, work.data());
    M3GRID(64, ax, ay, az, 2, 0, zmat.data(), mx, work.data());
  }
}

// Contours of the matrix at the entry's levels, and markers at a few
// points.
void DrawContours(const CurveDraw& d, std::vector<float>& zmat, int mx, int my, bool grid) {
  const float* lv = d.e.levels;
  // The levels hold a start, an end and a step. From 0 to 10 by 2 the count is 5, and with a 20 by
  // 20 matrix the workspace is 300 * 5 + 400 + 100 = 2000 elements. The count is taken as at least
  // 1 for this size.
  const int levels = static_cast<int>(std::lround((lv[1] - lv[0]) / lv[2]));
  std::vector<int> work(static_cast<std::size_t>(300 * std::max(levels, 1) + mx * my) + 100);
  PLOCON(zmat.data(), mx, my, lv[0], lv[1], lv[2], 1, work.data(), static_cast<int>(work.size()));
  if (d.nz() <= 40 && d.marker >= 1) {
    if (grid) {
      for (int j = 0; j < d.ny(); ++j)
        for (int i = 0; i < d.nx(); ++i)
          PLOMAR(&d.x[static_cast<std::size_t>(i)], &d.y[static_cast<std::size_t>(j)], 1, d.marker);
    } else {
      PLOMAR(d.x.data(), d.y.data(), d.nx(), d.marker);
    }
  }
}

// A surface or contours: Z on the grid of X and Y, or at scattered points,
// brought to a regular matrix first; false when their counts do not match.
bool DrawField(CurveDraw& d) {
  std::vector<float>&x = d.x, &y = d.y, &z = d.z;
  const int nx = d.nx(), ny = d.ny(), nz = d.nz();
  // X must hold at least one value, which DWDCUR has checked. Y may be empty; its limits are then
  // 0 and neither of the layouts below matches, so the curve ends in Fail.
  const float xmin = *std::min_element(x.begin(), x.end()), xmax = *std::max_element(x.begin(), x.end());
  const float ymin = ny > 0 ? *std::min_element(y.begin(), y.end()) : 0;
  const float ymax = ny > 0 ? *std::max_element(y.begin(), y.end()) : 0;
  int mx = 0, my = 0;
  std::vector<float> zmat;
  // Tested before the scattered layout, so a single point with nx, ny and nz all 1 counts as a
  // grid.
  const bool grid = nz == nx * ny && ny > 0;
  if (grid) {
    // The regular matrix has twice the points in each direction: 4 X values and 3 Y values with 12
    // Z values give 8 by 6.
    mx = 2 * nx;
    my = 2 * ny;
    zmat.assign(static_cast<std::size_t>(mx * my), 0);
    std::vector<int> iwork(static_cast<std::size_t>(mx + my + nx + ny) * 2 + 100);
    IRRMAT(x.data(), nx, y.data(), ny, z.data(), zmat.data(), mx, my, iwork.data(), xmin, xmax, ymin, ymax);
  } else if (nx == ny && ny == nz) {
    // Scattered points get a square matrix with about four cells for each point: 25 points give 2
    // * 5 = 10 in each direction.
    mx = my = 2 * static_cast<int>(std::lround(std::sqrt(static_cast<double>(nx))));
    zmat.assign(static_cast<std::size_t>(mx * my), 0);
    std::vector<float> work(static_cast<std::size_t>(mx * my + 4 * nx) + 100);
    PTSMAT(x.data(), y.data(), z.data(), nx, zmat.data(), mx, my, work.data(), xmin, xmax, ymin, ymax);
  } else {
    return d.Fail("The number of points specified on the X Y and", "Z axis do not match each other.");
  }
  if (d.e.type == kSurface) {
    const float lim[4] = {xmin, xmax, ymin, ymax};
    DrawSurface(d, zmat, mx, my, lim, grid);
  } else {
    DrawContours(d, zmat, mx, my, grid);
  }
  return true;
}

}  // namespace
}  // namespace dw

// Draws one curve into axes that are already defined, with its legend line below the stored legend
// point. Status is 3 when DWWCHK refuses the call, 2 when no drawn curve has this id, 1 when its
// data cannot be drawn and 0 otherwise, also for a type that draws nothing.
void DWDCUR(int id, int& status) {
  const dw::Traced traced("DWDCUR", id);
  status = 3;
  if (DWWCHK("Drawing GRA", 0, 1, "DWDCUR") != 0) return;
  dw::State& s = S();
  dw::GraphSettings& g = dw::G();
  dw::CurveEntry* e = nullptr;
  // n becomes the curve's number among those drawn and selects its automatic marker and line type.
  // k counts the legend lines above its own: the title, if there is one, and each earlier drawn
  // curve that has a legend.
  int n = 0, k = WFLENT(g.legend_title) > 0 ? 1 : 0;
  for (int i = 0; i < g.curve_count; ++i) {
    dw::CurveEntry& c = g.curves[i];
    if (c.drawn == 0) continue;
    ++n;
    if (c.id == id) {
      e = &c;
      break;
    }
    if (WFLENT(dw::Legend(c.id)) > 0) ++k;
  }
  if (!e) {
    status = 2;
    return;
  }
  const dw::Curve& c = dw::CurveOf(id);
  const bool has_legend = WFLENT(c.legend) > 0;
  // DWWAXE compares curves with a logarithmic axis only when the limits come from the data. With
  // fixed limits, or when DWDCUR is called directly, this is the test that keeps values without a
  // logarithm out.
  for (int axis = 0; axis < 2; ++axis) {
    if (g.axes[axis].log == 0) continue;
    float lo = 0, hi = 0;
    int st = 0;
    DWWRNG(axis == 0 ? "X" : "Y", id, lo, hi, st);
    if (lo <= 0) {
      MSGPUT(axis == 0 ? "One or more values on the X axis is 0 or" : "One or more values on the Y axis is 0 or");
      dw::Add("negative.");
      MSGUSE(2);
      status = 1;
      return;
    }
  }
  // The values are given by position, so they must follow the member order of CurveDraw: curve,
  // entry, status, number, then X, Y, Z and the widths from slot 4.
  dw::CurveDraw d{
      c, *e, status, n, dw::Values(c.vec[0]), dw::Values(c.vec[1]), dw::Values(c.vec[2]), dw::Values(c.vec[4])};
  if (d.nx() == 0) {
    d.Fail("The length of the X vector is 0", "");
    return;
  }
  // The axes were defined in powers of ten, so the values must be turned into logarithms before
  // anything is drawn.
  for (std::vector<float>* v : {&d.x, &d.y, &d.z}) {
    const int axis = v == &d.x ? 0 : v == &d.y ? 1 : 2;
    if (g.axes[axis].log != 0)
      for (float& t : *v) t = t > 0 ? std::log10(t) : t;
  }
  DWWSCO(-n, e->colour);
  dw::Restore();
  // cw holds the character height in this function, unlike in the layout functions, where it is
  // the width.
  const float cw = s.char_height;
  // Legend lines are 1.05 character heights apart, so with k = 2 this one lies 2.1 heights below
  // the legend point.
  d.lx = s.legend_point[0], d.ly = s.legend_point[1] - static_cast<float>(k) * cw * 1.05f;
  if (g.markers_on != 0) {
    d.marker = e->marker;
    DWWDMK(n, d.marker);
  }
  // The curve's marker size is its own: the kernel's is put back after it.
  float kept_size = -1;
  if (d.marker >= 1 && g.marker_size != 0) {
    DATMAR(kept_size);
    float a = 0, b = 0;
    MMLENG("NDC", a, b);
    MSIZE(a * g.marker_size);
  }
  d.ltype = e->line;
  DWWDLT(n, d.ltype);
  // A legend that would fall within one character height of the bottom of the page is left out,
  // while the curve itself is still drawn.
  d.legend_shown = has_legend && d.ly > cw;
  bool drawn = true;
  switch (e->type) {
    case dw::kPoints: drawn = DrawPoints(d); break;
    case dw::kHistogram: drawn = DrawHistogram(d); break;
    case dw::kSurface:
    case dw::kContour: drawn = DrawField(d); break;
    default: break;  // bars: nothing is drawn
  }
  // Comes before the result is looked at, so the marker size is also put back after a curve that
  // failed; in that case Fail has already set the status.
  if (kept_size >= 0) MSIZE(kept_size);
  if (drawn) status = 0;
}

namespace dw {
namespace {

// Where the legends and free texts go.
enum class Place { kNone, kBelow, kRight };

// The layout of a graph: its legend and free-text lines and widths, its
// title lines, the axes' ranges, the page area of the plot and the
// character size.
struct GraphLayout {
  // The kind comes from the first curve alone and applies to the whole graph.
  bool pie = false, surface = false, contour = false;
  float range[3][2] = {}, step[3] = {};
  int nl = 0, nf = 0;      // legend lines (with the title) and free-text lines
  float lwc = 0, fwc = 0;  // their widths in characters
  std::vector<std::string> titles;
  std::size_t longest = 0;
  Place place = Place::kNone;
  float f0 = 0, factor = 0;  // the character size asked for and the one used
  // The edges of the plot area, and the extra height kept free for the title of the X axis.
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0, xt = 0;
};

// Curves whose X vector is empty, or (for points) whose Y vector differs in
// length, are dropped with a message.
void DropCurvesWithoutData(GraphSettings& g, const GraphLayout& l) {
  for (int i = 0; i < g.curve_count; ++i) {
    CurveEntry& e = g.curves[i];
    if (e.drawn == 0) continue;
    const Curve& c = CurveOf(e.id);
    const int n = DWWVLN(c.vec[0]);
    if (n == 0) {
      MSGPUT("The length of the X vector is 0");
      Drop("Graph number", i + 1, e);
    } else if (!l.pie && !l.surface && !l.contour && DWWVLN(c.vec[1]) != n) {
      // Surfaces and contours may have X and Y of different lengths, and a pie has no Y, so only
      // the other kinds are compared.
      MSGPUT("The length of the X and Y vector is not");
      Add("the same");
      Drop("Graph number", i + 1, e);
    }
  }
}

// The legend and free-text lines and widths and the title lines.
void MeasureTexts(const State& s, const GraphSettings& g, GraphLayout& l) {
  l.nl = WFLENT(g.legend_title) > 0 ? 1 : 0;
  // Legend and free-text widths in characters: the widths follow the
  // character size when the layout shrinks it.
  for (int i = 0; i < g.curve_count; ++i) {
    if (g.curves[i].drawn == 0) continue;
    const int len = WFLENT(Legend(g.curves[i].id));
    if (len > 0) ++l.nl;
    // Each curve's line is reckoned four characters wider than its legend text; the title of the
    // legend counts with its bare length.
    if (!l.pie) l.lwc = std::max(l.lwc, static_cast<float>(len) + 4);
  }
  if (!l.pie) l.lwc = std::max(l.lwc, static_cast<float>(WFLENT(g.legend_title)));
  l.nf = g.text_count;
  for (int i = 0; i < l.nf && !l.pie; ++i)
    l.fwc = std::max(l.fwc, static_cast<float>(WFLENT(g.texts[static_cast<std::size_t>(i)])));
  // Empty title lines are left out, so the lines after them move up and only filled ones take
  // space.
  for (int i = 2; i < 10; ++i)
    if (WFLENT(s.titles[static_cast<std::size_t>(i)]) > 0)
      l.titles.emplace_back(FTrim(s.titles[static_cast<std::size_t>(i)]));
  for (const std::string& t : l.titles) l.longest = std::max(l.longest, t.size());
  // Long lists go to the right of the plot: 8 legend lines or 9 free texts are enough. With 7 and
  // 8 both still go below.
  if (l.nl > 0 || l.nf > 0) l.place = l.nl > 7 || l.nf > 8 ? Place::kRight : Place::kBelow;
}

// The plot area within the working window, the character size reduced
// (at most ten times by a fifth) until the axes' titles, the legends and
// the titles leave room for it; false (with a message) when they never
// do.
bool FitPlotArea(const State& s, const GraphSettings& g, GraphLayout& l) {
  const float* w = s.working_window;
  const bool adj = g.adjust != 0;
  const int nt = static_cast<int>(l.titles.size());
  int reductions = 0;
  for (;;) {
    // Read anew in each pass, because the loop relies on DWSCHS changing the sizes in the state;
    // margins from older values would never shrink.
    const float cw = s.char_width, ch = s.char_height;
    l.x1 = w[0] + 2 * ch;
    // With adjust set, room for an axis title is kept only if there is a title; without it the
    // room is kept in any case, as are the fixed 26 characters on the right or 9 lines below for
    // legends and texts.
    if (!(adj && WFLENT(g.axes[1].title) == 0)) l.x1 += 2 * ch;
    l.x2 = w[1] - 5 * cw;
    if (l.place == Place::kRight) l.x2 = adj ? l.x2 - std::max(l.lwc, l.fwc) * cw - 4 * cw : w[1] - 26 * cw;
    bool fits = l.x1 < l.x2;
    if (fits) {
      l.y2 = w[3] - 2 * ch;
      // Titles are drawn at 1.25 times the character size, so two lines take (2 + 1.5) * 1.25 =
      // 4.375 normal heights.
      if (nt > 0) l.y2 -= (static_cast<float>(nt) + 1.5f) * ch * 1.25f;
      l.xt = adj && WFLENT(g.axes[0].title) == 0 ? 0 : ch;
      l.y1 = w[2] + 2 * ch + l.xt;
      // Legend and free texts stand side by side below the plot, so the longer list decides: 3 and
      // 1 lines need 3 + 2 = 5 heights.
      if (l.place == Place::kBelow) l.y1 += adj ? (static_cast<float>(std::max(l.nl, l.nf)) + 2) * ch : 9 * ch;
      fits = l.y1 < l.y2;
    }
    if (fits) return true;
    // After ten reductions the size is about 0.107 of the one asked for. Giving up puts the
    // original size back first.
    if (reductions == 10) {
      MSGPUT("Viewport is too small -");
      Add("adjustment of character size failed.");
      MSGUSE(2);
      DWSCHS("ABSOLUTE", l.f0);
      return false;
    }
    if (reductions == 0) {
      MSGPUT("Viewport is too small -");
      Add("adjusting character size.");
      MSGUSE(1);
    }
    ++reductions;
    l.factor *= 0.8f;
    DWSCHS("ABSOLUTE", l.factor);
  }
}

// The page and the axes of the plot; for a surface the scales of its
// axes and the view, false (with a message) when an axis has no extent.
bool DefinePlot(const GraphSettings& g, const GraphLayout& l) {
  DEFPAG(l.x1, l.x2, 1);
  DEFPAG(l.y1, l.y2, 2);
  const float(&range)[3][2] = l.range;
  for (int a = 0; a < (l.surface ? 3 : 2); ++a) {
    const Axis& ax = g.axes[a];
    // Only fixed linear axes use the step; the other two kinds are defined from their two limits.
    // Those of a logarithmic axis are already powers of ten, converted by DWWAXE.
    if (ax.fixed != 0 && ax.log == 0) {
      DEFAX(range[a][0], range[a][1], l.step[a], a + 1);
    } else if (ax.log != 0) {
      DEFAXX(range[a], 2, a + 1);
    } else {
      DEFAXA(range[a], 2, a + 1);
    }
  }
  if (!l.surface) return true;
  const float dx = std::fabs(range[0][1] - range[0][0]), dy = std::fabs(range[1][1] - range[1][0]),
              dz = std::fabs(range[2][1] - range[2][0]);
  const float ds[3] = {dx, dy, dz};
  static constexpr std::string_view kAxisNames[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    // The scales below divide by these extents, so the test has to come first.
    if (ds[a] != 0) continue;
    MSGPUT("Upper and lower bound on the " + std::string(kAxisNames[a]) + " axsis is the");
    Add("same point. Surface plot is therefore not");
    Add("possible");
    MSGUSE(1);
    return false;
  }
  // Y is scaled to the length of X and Z to half of it. Extents of 10, 5 and 100 give the factors
  // 2 and 0.05, so the box becomes 10 by 10 by 5.
  VUSCA(dx / dy, 2);
  VUSCA(0.5f * dx / dz, 3);
  VUAND(50, 40, 1 / (5 * std::sqrt(dx * dx + dy * dy + dz * dz)));
  return true;
}

// The title lines, centred above the plot.
void DrawTitles(const State& s, Display& d, const GraphLayout& l) {
  // Has to come before x and y are computed, as both use the character size that the enlarged
  // titles will have.
  DWSCHS("RELATIVE", 1.25f);
  const float x = 0.5f - 0.5f * static_cast<float>(l.longest) * s.char_width;
  float y = s.working_window[3] - (l.pie ? 2 : 3) * s.char_height;
  for (const std::string& t : l.titles) {
    // Blanks in front centre a line within the longest one: 4 characters under a longest line of
    // 10 get 3 blanks. All lines can then start at the same x.
    const std::string centred = FPadded(std::string((l.longest - t.size()) / 2, ' ') + t, static_cast<int>(l.longest));
    Move(x, y);
    Text(centred);
    y -= s.char_height;
  }
  DWSCHS("ABSOLUTE", l.factor);
  d.char_size = l.f0;
}

// The legend's title and the free texts in their frame, below the plot or
// to its right; the legend's place is kept for the curves.
void DrawLegendAndTexts(State& s, const GraphSettings& g, const GraphLayout& l) {
  const float* w = s.working_window;
  const float cw = s.char_width, ch = s.char_height;
  float lx = 0, ly = 0;
  if (l.place == Place::kBelow) {
    lx = w[0] + 3 * cw;
    ly = l.y1 - 3.5f * ch - l.xt;
  } else if (l.place == Place::kRight) {
    lx = l.x2 + 3 * cw;
    ly = l.y2 - ch;
  }
  // Stored even without legend or texts, then as 0, 0. DWDCUR counts its legend lines down from
  // this point, so it must be set before the curves are drawn.
  s.legend_point[0] = lx;
  s.legend_point[1] = ly;
  if (WFLENT(g.legend_title) > 0) {
    Move(lx, ly);
    Text(g.legend_title);
  }
  if (l.nf == 0) return;
  const float fw = l.fwc * cw;
  float fx = lx, fy = ly;
  if (l.place == Place::kRight) {
    // On the right the free texts start below all legend lines, which are counted with the title:
    // 4 lines move them down by 5 * 1.1 = 5.5 heights.
    if (l.nl > 0) fy -= (static_cast<float>(l.nl) + 1) * ch * 1.1f;
  } else {
    fx = w[1] - fw - 3 * cw;
  }
  // The frame reaches one height above the first line and half a height below the last: three
  // texts run from fy down to fy - 2 * ch, and the frame ends at fy - 2.5 * ch.
  PLOREC(fx - cw, fx + fw + cw, fy - (static_cast<float>(l.nf) - 0.5f) * ch, fy + ch, 1);
  for (int i = 0; i < l.nf; ++i) {
    Move(fx, fy);
    Text(g.texts[static_cast<std::size_t>(i)]);
    fy -= ch;
  }
}

// The axes with their labels in the axis's format, the grid and the
// titles.
void DrawAxes(const State& s, Display& d, const GraphSettings& g, const GraphLayout& l) {
  for (int a = 0; a < (l.surface ? 3 : 2); ++a) {
    const Axis& ax = g.axes[a];
    // The label, grid and title calls in this pass name no axis, so they have to follow the AXIS
    // or AXIS3 call that does.
    DWWSCO(0, s.colours.foreground);
    if (l.surface) {
      AXIS3(a + 1);
    } else {
      DWSCHS("RELATIVE", 1.0f);
      AXIS(1, a + 1);
    }
    if (ax.log != 0) {
      switch (ax.format) {
        case 0: AXXLAB(); break;
        case 1: AXGLAB(1, 8, 0); break;
        case 2: AXGLAB(2, 8, 3); break;
        default:
          // The setting is put back to BOTH right after the labels, so it does not carry over to
          // the next axis.
          AXANOT("LAST", 1);
          AXGLAB(3, 8, 1);
          AXANOT("BOTH", 1);
      }
    } else {
      switch (ax.format) {
        case 0: AXALAB(); break;
        case 1: AXLAB(1, 8, 0); break;
        case 2: AXLAB(2, 8, 3); break;
        default:
          AXANOT("LAST", 1);
          AXLAB(3, 8, 1);
          AXANOT("BOTH", 1);
      }
    }
    // The grid of a surface is drawn by DrawSurface instead, together with the matrix.
    if (g.grid != 0 && !l.surface) {
      if (ax.log != 0) {
        AXGGRD(9, g.grid);
      } else {
        AXGRD(1, g.grid);
      }
    }
    DWSCHS("ABSOLUTE", l.factor);
    // The display keeps the size asked for, while drawing goes on with the possibly reduced one.
    d.char_size = l.f0;
    AXTIT(Literal(FTrim(ax.title)));
  }
}

}  // namespace
}  // namespace dw

// Draws the whole graph of the selected display. Status is 3 when DWWCHK refuses the call and 1
// when the axes, the data or the space do not allow a plot. It is 0 once the layout stands, even
// if single curves or pies fail later, since their own status is not passed on.
void DWDGRA(int& status) {
  const dw::Traced traced("DWDGRA");
  status = 3;
  if (DWWCHK("Drawing GRA", 0, 1, "DWDGRA") != 0) return;
  status = 0;
  dw::State& s = S();
  dw::Display& d = *dw::Selected();
  dw::GraphSettings& g = d.graph;
  DWWSCO(0, s.colours.foreground);
  CFONT(d.font);
  dw::GraphLayout l;
  const int kind = g.curve_count > 0 ? g.curves[0].type : dw::kPoints;
  l.pie = kind == dw::kPie, l.surface = kind == dw::kSurface, l.contour = kind == dw::kContour;
  dw::DropCurvesWithoutData(g, l);
  if (!l.pie) {
    static constexpr std::string_view kAxes[3] = {"X", "Y", "Z"};
    for (int a = 0; a < (l.surface ? 3 : 2); ++a) {
      int st = 0;
      DWWAXE(kAxes[a], l.range[a], l.step[a], st);
      if (st != 0) {
        status = 1;
        return;
      }
    }
  }
  // Must follow the axes, because DWWAXE can drop further curves.
  if (std::none_of(g.curves, g.curves + g.curve_count, [](const dw::CurveEntry& e) { return e.drawn != 0; })) {
    MSGPUT("There is no graph with legal data.");
    dw::Add("No display has been performed.");
    MSGUSE(2);
    status = 1;
    return;
  }
  dw::MeasureTexts(s, g, l);
  const float* w = s.working_window;
  const int nt = static_cast<int>(l.titles.size());
  l.f0 = d.char_size;
  l.factor = l.f0;
  if (l.pie) {
    l.x1 = w[0] + 2 * s.char_width;
    l.x2 = w[1] - 2 * s.char_width;
    l.y1 = w[2] + s.char_height;
    l.y2 = w[3] - s.char_height;
    if (nt > 0) l.y2 -= (static_cast<float>(nt) + 1.5f) * s.char_height * 1.25f;
  } else {
    if (!dw::FitPlotArea(s, g, l)) {
      status = 1;
      return;
    }
    // The next call takes its starting size from here, so a reduction made to fit this graph does
    // not build up from one drawing to the next.
    d.char_size = l.f0;
    if (!dw::DefinePlot(g, l)) {
      status = 1;
      return;
    }
  }
  if (nt > 0) dw::DrawTitles(s, d, l);
  // Taken only now, when the size has been fitted and the titles have put it back, so the legend
  // frame matches the text it surrounds.
  const float cw = s.char_width, ch = s.char_height;
  const float lw = l.lwc * cw;
  if (l.pie) {
    for (int i = 0; i < g.curve_count; ++i) {
      if (g.curves[i].drawn == 0) continue;
      int st = 0;
      DWWPIE(g.curves[i].id, l.x1, l.x2, l.y2, l.y1, st);
    }
  } else {
    dw::DrawLegendAndTexts(s, g, l);
    dw::DrawAxes(s, d, g, l);
    for (int i = 0; i < g.curve_count; ++i) {
      if (g.curves[i].drawn == 0) continue;
      int st = 0;
      DWDCUR(g.curves[i].id, st);
    }
  }
  DWWSCO(0, s.colours.foreground);
  // The frame uses the same 1.05 line spacing as DWDCUR: with three lines the last one lies 2.1
  // heights below the legend point and the frame ends at 2.625. Pies carry their legends in their
  // own cells and get no frame.
  if (l.nl > 0 && !l.pie) {
    const float lx = s.legend_point[0], ly = s.legend_point[1];
    PLOREC(lx - cw, lx + lw + cw, ly - (static_cast<float>(l.nl) - 0.5f) * ch * 1.05f, ly + ch, 1);
  }
}
