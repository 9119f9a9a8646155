/*
 * Carries the stored settings into the display state, and lets the user pick a point on the
 * screen. DWSPRF reads the keys group by group and writes them to the module state, to the
 * displays, or through PUT routines such as DWOTIT. For many keys the current value is the
 * fallback, so an absent setting changes nothing. Graph settings reach the GRAPH displays that
 * exist at the time of the call. DWGPCK works apart from this: it asks for a position and marks it
 * with a small cross.
 */
#include <algorithm>
#include <string>

#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/graphs.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

// Keys the settings store keeps in double precision.
float Double(std::string_view key, float value) { return static_cast<float>(DoubleSetting(key, value)); }

// Trimmed first and then padded, so that the state's texts keep their fixed lengths of 60 or 72
// characters.
std::string Text(std::string_view key, const std::string& value, int n) {
  return FPadded(FTrim(TextSetting(key, 80, value)), n);
}

// A preference value -1, 0 or above: fill kinds 0, 2 and 1.
int FillKind(int value) { return value < 0 ? 0 : value == 0 ? 2 : 1; }

// Display numbers start at 1 and the counter is one above the last: a counter of 4 visits displays
// 1, 2 and 3.
template <typename F>
void EachGraph(F f) {
  State& s = S();
  for (int n = 1; n < s.counter[kGraph]; ++n) f(At(kGraph, n).graph);
}

}  // namespace
}  // namespace dw

using dw::S;

// A rejected device or window only gives a warning and STATUS 1; the remaining settings are still
// applied. Without a warning STATUS is not written.
void DWSPRF(int& status) {
  const dw::Traced traced("DWSPRF");
  dw::State& s = S();
  const int disp = IntSetting("DISP DEVICE ", 72);
  const int plot = IntSetting("PLOT DEVICE ", 0);
  const int dest = IntSetting("DISP DESTINA", 1);
  int st = 0;
  DWSDEV(dest == 1 ? disp : plot, st);
  if (st != 0) {
    MSGPUT("WARNING: Display device setting is in error");
    MSGUSE(1);
    status = 1;
  }
  // The window in force supplies the fallbacks, so a side without a setting keeps its place.
  int win[4] = {s.workstation[0], s.workstation[1], s.workstation[2], s.workstation[3]};
  win[0] = IntSetting("DISP WI LEFT", win[0]);
  win[1] = IntSetting("DISP WI RIGH", win[1]);
  win[2] = IntSetting("DISP WI BOTT", win[2]);
  win[3] = IntSetting("DISP WI TOP ", win[3]);
  DWOWWS("PUT", win, st);
  if (st != 0) {
    MSGPUT("WARNING: Workstation-Window setting is in error");
    MSGUSE(1);
    status = 1;
  }
  const float eye[3] = {RealSetting("DRAW EYE X", 0.6f), RealSetting("DRAW EYE Y", -1.0f),
                        RealSetting("DRAW EYE Z", 0.5f)};
  // An eye point practically at the origin gives no viewing direction and is ignored. The fallback
  // values give 0.36 + 1 + 0.25 = 1.61 and pass. The loop covers the whole arrays, not just the
  // numbers below the counter as the font loop does.
  if (eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2] > 0.00001f)
    for (int t = dw::k2D; t <= dw::k3D; ++t)
      for (dw::Display& d : s.displays[t]) std::copy_n(eye, 3, d.eye);
  s.draw_charact = IntSetting("DRAW CHARACT", s.draw_charact);
  s.font_size = IntSetting("DRAW FONT SZ", s.font_size);
  s.font_factor = RealSetting("DRAW FONT FA", s.font_factor);
  s.font_mm = RealSetting("DRAW FONT MM", s.font_mm);
  int page = IntSetting("PLOT PAGE-SI", s.page_size);
  DWOPSC("PUT", page);
  s.disp_colour = IntSetting("DISP COLOUR ", s.disp_colour);
  s.plot_colour = IntSetting("PLOT COLOUR ", s.plot_colour);
  s.plot_prefix = dw::Text("FIL PLO PRFX", s.plot_prefix, 72);
  s.plot_name = dw::Text("FIL PLO NAME", s.plot_name, 72);
  s.titles[0] = dw::Text("COMPANY NAME", s.titles[0], 60);
  s.draw_frame = IntSetting("DRAW FRAME", s.draw_frame);
  int font = IntSetting("DRAW FONT", 0);
  if (font < 0 || font > 5) font = 0;  // not a font of the list: STANDARD
  for (int t = 1; t <= 3; ++t)
    for (int n = 1; n < s.counter[t]; ++n) dw::At(t, n).font = font;
  const int grid = IntSetting("DRAW GRID", 1);
  int lines[50], markers[50], n = 0, ast = 0;
  // -1 remains in entries that DAGEIA does not fill, as its status is not tested. n is set to 50
  // anew in each call, so the second does not depend on what the first left there.
  std::fill(std::begin(lines), std::end(lines), -1);
  std::fill(std::begin(markers), std::end(markers), -1);
  DAGEIA("GRA LIN L-TY", 50, 1, n = 50, lines, ast);
  const int mark = IntSetting("GRA LIN MARK", 1);
  const float msize = dw::Double("GRA LIN M-SI", 2.0f);
  DAGEIA("GRA LIN M-TY", 50, 1, n = 50, markers, ast);
  dw::EachGraph([&](dw::GraphSettings& g) {
    g.grid = grid == 1 ? 3 : grid;
    // All slots are filled, used or not, because DWOCUR writes just an ID into the next slot and
    // the curve takes over what is stored there.
    for (int i = 0; i < dw::kListCurves; ++i) {
      g.curves[i].line = lines[i];
      g.curves[i].marker = markers[i];
    }
    g.markers_on = mark == 1 ? 1 : 0;
    g.marker_size = msize;
  });
  // Defaults that DWOCTY gives to a curve whose fill is still -1. A bar setting of -1, for
  // example, is stored as fill 0.
  s.his_fill = dw::FillKind(IntSetting("GRA HIS FILL", 0));
  s.bar_fill = dw::FillKind(IntSetting("GRA BAR FILL", -1));
  s.pie_fill = dw::FillKind(IntSetting("GRA PIE FILL", 0));
  static constexpr std::string_view kAxes[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    const std::string p = "GRA " + std::string(kAxes[a]) + " ";
    const int format = IntSetting(p + "DEC-FO", 0);
    const int fixed = IntSetting(p + "FIX/FR", 0) == 1 ? 1 : 0;
    const float lo = fixed ? dw::Double(p + "MIN", 0.0f) : 0.0f, hi = fixed ? dw::Double(p + "MAX", 1.0f) : 1.0f;
    const int log = IntSetting(p + "LOGLIN", 1) == 2 ? 1 : 0;
    // The same key is read as a number and as text: 1 means no title from the settings, anything
    // else is taken as the title itself. The lock then keeps DWOATI from replacing it.
    const int lock = IntSetting(p + "TITLE", 1) != 1 ? 1 : 0;
    const std::string title = lock ? dw::Text(p + "TITLE", "", 60) : std::string();
    dw::EachGraph([&](dw::GraphSettings& g) {
      dw::Axis& x = g.axes[a];
      x.format = format;
      x.fixed = fixed;
      // An axis that is not fixed keeps its old limits. The step is a tenth of the range, so 20 to
      // 70 gives 5.
      if (fixed) {
        x.limits[0] = lo;
        x.limits[1] = hi;
        x.limits[2] = (hi - lo) * 0.1f;
      }
      x.log = log;
      x.title_lock = lock;
      if (lock) x.title = title;
    });
  }
  const int expl = IntSetting("GRA PIE EXPL", 1);
  // Blanks replace a segment left from an earlier call when none is to be exploded.
  const std::string segment = expl == 2 ? dw::Text("GRA PIE SEGM", "", 60) : FPadded("", 60);
  const int vis = IntSetting("GRA PIE LAB VIS", 2), ori = IntSetting("GRA PIE LAB ORI", 1);
  const int val = IntSetting("GRA PIE LAB VAL", 2), pos = IntSetting("GRA PIE LAB POS", 2);
  dw::EachGraph([&](dw::GraphSettings& g) {
    g.pie_exploded = segment;
    g.pie_labels = vis == 2 ? 1 : 0;
    // The setting counts from 1 and the state from 0, as with the position below: orientation 1 is
    // stored as 0, position 2 as 1.
    g.pie_orientation = ori - 1;
    g.pie_values = val == 2 ? 1 : 0;
    g.pie_position = pos - 1;
  });
  for (int i = 1; i <= 4; ++i) {
    // i + 1 is the index DWOTIT uses for line i, so a missing key writes the line's own text back.
    std::string t = dw::Text("TITLE USER " + std::to_string(i), s.titles[static_cast<std::size_t>(i + 1)], 60);
    DWOTIT("PUT", i, FText(t));
  }
  // These lines have no setting and are emptied, so titles put there earlier do not survive this
  // call.
  for (int i = 5; i <= 8; ++i) {
    std::string blank(60, ' ');
    DWOTIT("PUT", i, FText(blank));
  }
}

void DWGPCK(std::string_view object, float pos[2], int& status) {
  const dw::Traced traced("DWGPCK", object);
  status = 0;
  // Without a selected display there is nothing to pick on: no pick.
  if (DWWCHK("Selected DIS", 0, 1, "DWGPCK") != 0) {
    status = -1;
    return;
  }
  // Asked for before OBJECT is checked, so POS is filled even when OBJECT is then refused.
  REQLOC(201, pos[0], pos[1]);
  if (FTrim(object) != "None") {
    MSGPUT("Error in DWGPCK : ");
    if (FTrim(object).empty()) {
      MSGPUT("OBJECT type not specified.");
    } else {
      MSGPUT("Pick of");
      dw::Add(object);
      dw::Add("not implemented.");
    }
    MSGUSE(2);
    return;
  }
  BGNPIC(1);
  BGNTRN();
  IDEN();
  // LINE3 wants user coordinates, so a screen point goes through window to user coordinates. The
  // arms are offset by 0.01 before that conversion, which keeps the cross the same size on the
  // screen whatever the axes: a pick at 0.5 runs from 0.49 to 0.51.
  auto at = [](float xn, float yn, float u[3]) {
    float w[3];
    NDCWIN(xn, yn, 0.5f, w[0], w[1], w[2]);
    WINUSR(1, w[0], w[1], w[2], u[0], u[1], u[2]);
  };
  float a[3], b[3];
  at(pos[0] - 0.01f, pos[1], a);
  at(pos[0] + 0.01f, pos[1], b);
  LINE3(a[0], a[1], a[2], 0);
  LINE3(b[0], b[1], b[2], 1);
  at(pos[0], pos[1] - 0.01f, a);
  at(pos[0], pos[1] + 0.01f, b);
  LINE3(a[0], a[1], a[2], 0);
  LINE3(b[0], b[1], b[2], 1);
  ENDTRN();
  ENDPIC();
}
