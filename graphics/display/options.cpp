/*
 * Reads and writes the options of the selected GRAPH display, with the first letter of OPTION
 * choosing the direction. Apart from DWOTIT, whose title lines belong to the whole module, the
 * routines first fetch the settings through Graph and return with their arguments untouched when
 * it gives null. Values live in the display's GraphSettings, where DWSPRF also writes many of the
 * same fields from the stored settings.
 */
#include <algorithm>
#include <string>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/graphs.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

void Unimplemented(std::string_view routine, std::string_view option, int severity) {
  MSGPUT(std::string(routine) + " called with unimplemented option:");
  Add(option);
  MSGUSE(severity);
}

// The selected GRAPH display's settings, or null (reported).
GraphSettings* Graph(std::string_view routine) {
  if (DWWCHK("Selected GRA", 0, 1, routine) != 0) return nullptr;
  return &Selected()->graph;
}

// Returns a reference into the display's own axes, so writes take effect at once. Only a single
// capital X or Y selects those axes; x, XY and an empty name all mean Z.
Axis& AxisOf(GraphSettings& g, std::string_view axis) {
  const char a = axis.empty() ? ' ' : axis[0];
  const bool one = FTrim(axis).size() == 1;
  return g.axes[one && a == 'X' ? 0 : one && a == 'Y' ? 1 : 2];
}

}  // namespace
}  // namespace dw

using dw::S;

void DWOATI(std::string_view option, std::string_view axis, FText title) {
  const dw::Traced traced("DWOATI", option, axis);
  dw::GraphSettings* g = dw::Graph("DWOATI");
  if (!g) return;
  dw::Axis& a = dw::AxisOf(*g, axis);
  switch (Letter(option)) {
    case 'G': title.assign(a.title); break;
    case 'P':
      // The lock stops PUT alone, GET still reads the title. DWSPRF sets title and lock directly,
      // so a title from the settings survives later PUTs until "U" is given.
      if (a.title_lock == 0) a.title = FPadded(title.view(), 60);
      break;
    case 'L': a.title_lock = 1; break;
    case 'U': a.title_lock = 0; break;
    default: dw::Unimplemented("DWOATI", option, 5);
  }
}

void DWOLTI(std::string_view option, FText title) {
  const dw::Traced traced("DWOLTI", option);
  dw::GraphSettings* g = dw::Graph("DWOLTI");
  if (!g) return;
  const char l = Letter(option);
  if (l == 'G') {
    title.assign(g->legend_title);
  } else if (l == 'P') {
    g->legend_title = FPadded(title.view(), 60);
  } else {
    dw::Unimplemented("DWOLTI", option, 2);
  }
}

void DWOTIT(std::string_view option, int n, FText title) {
  const dw::Traced traced("DWOTIT", option, n);
  const char l = Letter(option);
  if (l == 'G') {
    title.fill(' ');
    if (n >= 1 && n <= 8) title.assign(S().titles[static_cast<std::size_t>(n + 1)]);
  } else if (l == 'P') {
    if (n >= 1 && n <= 8) S().titles[static_cast<std::size_t>(n + 1)] = FPadded(title.view(), 60);
  } else {
    dw::Unimplemented("DWOTIT", option, 5);
  }
}

void DWOALM(std::string_view option, std::string_view axis, int& fixed, float& minimum, float& maximum, float& step) {
  const dw::Traced traced("DWOALM", option, axis);
  dw::GraphSettings* g = dw::Graph("DWOALM");
  if (!g) return;
  dw::Axis& a = dw::AxisOf(*g, axis);
  const char l = Letter(option);
  if (l == 'G') {
    fixed = a.fixed;
    // With FIXED 0 the other three arguments keep what the caller had in them.
    if (fixed != 0) {
      minimum = a.limits[0];
      maximum = a.limits[1];
      step = a.limits[2];
    }
  } else if (l == 'P') {
    a.fixed = fixed;
    // FIXED 0 ignores the limits passed and leaves the stored ones alone.
    if (fixed != 0) {
      a.limits[0] = minimum;
      a.limits[1] = maximum;
      a.limits[2] = step;
    }
  } else {
    dw::Unimplemented("DWOALM", option, 5);
  }
}

void DWOASP(std::string_view option, std::string_view axis, FText spacing) {
  const dw::Traced traced("DWOASP", option, axis);
  dw::GraphSettings* g = dw::Graph("DWOASP");
  if (!g) return;
  dw::Axis& a = dw::AxisOf(*g, axis);
  const char l = Letter(option);
  if (l == 'G') {
    spacing.fill(' ');
    spacing.assign(a.log != 0 ? "LOG" : "LINEAR");
  } else if (l == 'P') {
    const std::string_view s = spacing.view();
    a.log = s.size() > 1 && (s[1] == 'I' || s[1] == 'i') ? 0 : 1;
  } else {
    dw::Unimplemented("DWOASP", option, 5);
  }
}

void DWOGAD(std::string_view option, FText cadj) {
  const dw::Traced traced("DWOGAD", option);
  dw::GraphSettings* g = dw::Graph("DWOGAD");
  if (!g) return;
  const char l = Letter(option);
  if (l == 'G') {
    cadj.fill(' ');
    cadj.assign(g->adjust != 0 ? "Adjust" : "Fixed");
  } else if (l == 'P') {
    const char c = Letter(cadj.view());
    if (c == 'A' || c == 'F') {
      g->adjust = c == 'A' ? 1 : 0;
    } else {
      MSGPUT("DWOGAD called with illegal CADJ:");
      dw::Add(cadj.view());
      MSGUSE(5);
    }
  } else {
    dw::Unimplemented("DWOGAD", option, 5);
  }
}

// PUT replaces the whole set, whose size becomes N: 25 is cut to 20, and a negative N empties it.
// GET fills at most text_count fields and leaves the rest of TEXTS untouched.
void DWOPTX(std::string_view option, int n, char* texts, int ltext) {
  const dw::Traced traced("DWOPTX", option, n, ltext);
  dw::GraphSettings* g = dw::Graph("DWOPTX");
  if (!g) return;
  const char l = Letter(option);
  if (l == 'P') {
    n = std::min(n, 20);
    // TEXTS is one block without separators: with LTEXT 30 the third field starts at offset 60.
    for (int i = 0; i < n; ++i)
      g->texts[static_cast<std::size_t>(i)] = FPadded(
          std::string_view(texts + static_cast<std::ptrdiff_t>(i) * ltext, static_cast<std::size_t>(ltext)), 26);
    g->text_count = std::max(n, 0);
  } else if (l == 'G') {
    for (int i = 0; i < std::min(n, g->text_count); ++i) {
      const std::string t = FPadded(g->texts[static_cast<std::size_t>(i)], ltext);
      std::copy(t.begin(), t.end(), texts + static_cast<std::ptrdiff_t>(i) * ltext);
    }
  } else {
    dw::Unimplemented("DWOPTX", option, 2);
  }
}

void DWOCON(std::string_view option, float& minimum, float& maximum, float& step) {
  const dw::Traced traced("DWOCON", option);
  dw::GraphSettings* g = dw::Graph("DWOCON");
  if (!g) return;
  const char l = Letter(option);
  if (l != 'G' && l != 'P') {
    dw::Unimplemented("DWOCON", option, 2);
    return;
  }
  if (g->curve_count == 0) {
    MSGPUT("DWOCON called while no curve is active.");
    dw::Add("Setting of contour levels ignored.");
    MSGUSE(2);
    return;
  }
  // GET and PUT both use the last entry of the list, so levels have to be set after adding their
  // curve and before adding the next.
  float* levels = g->curves[g->curve_count - 1].levels;
  if (l == 'G') {
    minimum = levels[0];
    maximum = levels[1];
    step = levels[2];
    return;
  }
  // STEP must lead from MINIMUM towards MAXIMUM, so falling levels are allowed: 10, 0 and -2 give
  // -2 * -10 = 20 and are stored, while 10, 0 and 2 give -20 and are refused. Equal limits give 0
  // and are refused too.
  if (step != 0 && step * (maximum - minimum) > 0) {
    levels[0] = minimum;
    levels[1] = maximum;
    levels[2] = step;
    return;
  }
  // The old levels stay in force; the message shows the three refused values.
  MSGPUT("DWOCON called with unusable contour levels:");
  MSGPUT("Min:");
  MSGARE(1, minimum, "Pretty", 0);
  dw::Add("Max:");
  MSGARE(1, maximum, "Pretty", 0);
  dw::Add("Step:");
  MSGARE(1, step, "Pretty", 0);
  MSGPUT("This setting is ignored.");
  MSGUSE(2);
}
