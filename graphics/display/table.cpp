/*
 * Keeps the table of displays: finds them by type and name, creates them, resets them to defaults,
 * stores their windows and viewports and selects one of them. DWWFND does the look-up for the
 * other routines, directly or through a helper that adds the messages. Creating a display enters
 * it in the table and leaves the defaults to DWIDIS. The shared state holds the counters, the
 * selected type and number and the drawing state. The kernel works with one current
 * transformation, so DWSDIS saves it to the display being left before it loads that of the new
 * one.
 */
#include <algorithm>

#include "graphics/display/colours.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

// Highest display number of each type, indexed by 1 for GRAPH, 2 for 2D and 3 for 3D. Numbers
// start at 1 and the counter is the next free one, so a new graph is refused once its counter has
// reached 7.
constexpr int kLimit[4] = {0, 6, 4, 4};

// The common messages of an illegal type (STATUS 4) and of a missing
// display (STATUS 2); false when either was given.
bool Found(std::string_view routine, std::string_view type, std::string_view name, int& itype, int& idis, int& status) {
  DWWFND(type, name, itype, idis, status);
  if (status == 4) {
    MSGPUT("ERROR: " + std::string(routine) + " called with illegal display type:");
    Add(type);
    MSGUSE(2);
    return false;
  }
  if (status == 2) {
    MSGPUT("There is no");
    Add(type);
    Add("display with name:");
    Add(name);
    MSGPUT("Please call DWNDIS before " + std::string(routine) + ".");
    MSGUSE(2);
    return false;
  }
  return true;
}

// Low and high limits alternate for x, y and z: 0, 1 on each axis for a graph, -1, 1 for the other
// types.
void DefaultWindow(int type, float w[6]) {
  for (int i = 0; i < 6; ++i) w[i] = type == kGraph ? static_cast<float>(i % 2) : (i % 2 == 0 ? -1.0f : 1.0f);
}

void Centre(Display& d) {
  for (int i = 0; i < 3; ++i) d.centre[i] = (d.set_window[2 * i] + d.set_window[2 * i + 1]) / 2;
}

void SetCentre(const Display& d) {
  int one = 1;
  float x = d.centre[0], y = d.centre[1], z = d.centre[2];
  DWWCTR("SET", one, &x, &y, &z);
}

}  // namespace
}  // namespace dw

using dw::S;

// STATUS is written only on failure, 4 for the type and 2 for the name, and IDIS only on success,
// so callers start with STATUS zero. The case of the type counts: 3d is illegal. Names are
// compared whole, after padding to 40 characters.
void DWWFND(std::string_view type, std::string_view name, int& itype, int& idis, int& status) {
  const dw::Traced traced("DWWFND", type, name);
  const std::string_view t = FTrim(type);
  itype = t == "GRAPH" ? 1 : t == "2D" ? 2 : t == "3D" ? 3 : 0;
  if (itype == 0) {
    status = 4;
    return;
  }
  const std::string key = FPadded(FTrim(name), 40);
  for (int n = 1; n < S().counter[itype]; ++n)
    if (dw::At(itype, n).name == key) {
      idis = n;
      return;
    }
  status = 2;
}

void DWNDIS(std::string_view type, std::string_view name, int& status) {
  const dw::Traced traced("DWNDIS", type, name);
  int itype = 0, idis = 0;
  DWWFND(type, name, itype, idis, status);
  if (status == 4) {
    MSGPUT("ERROR: DWNDIS called with illegal display type:");
    dw::Add(type);
    MSGUSE(2);
    return;
  }
  if (status == 0) {
    MSGPUT("Cannot initialize new");
    dw::Add(type);
    dw::Add("display with name:");
    dw::Add(name);
    MSGPUT("There is another display with the same name.");
    MSGUSE(2);
    status = 6;
    return;
  }
  // The look-up gives 2 when the name is free, which is what a new display needs, so that code is
  // cleared here.
  status = 0;
  dw::State& s = S();
  if (s.counter[itype] > dw::kLimit[itype]) {
    MSGPUT("No more");
    dw::Add(type);
    dw::Add("displays available.");
    dw::Add("Cannot initialize new display.");
    MSGUSE(2);
    status = 1;
    return;
  }
  // The counter moves on and the name is stored before DWIDIS is called, because DWIDIS looks the
  // display up again by name among the numbers below the counter.
  dw::Display& d = dw::At(itype, s.counter[itype]++);
  d = dw::Display{};
  d.name = FPadded(FTrim(name), 40);
  dw::Identity(d.matrix);
  DWIDIS(type, name, status);
}

void DWIDIS(std::string_view type, std::string_view name, int& status) {
  const dw::Traced traced("DWIDIS", type, name);
  int itype = 0, idis = 0;
  if (!dw::Found("DWIDIS", type, name, itype, idis, status)) return;
  dw::State& s = S();
  if (s.drawing > 0 && !(s.sel_type == itype && s.sel_num == idis)) {
    MSGPUT("Programming error using Ploven routine DWIDIS");
    MSGPUT("Cannot initialize a display while it is being");
    dw::Add("drawn");
    MSGUSE(2);
    return;
  }
  dw::Display& d = dw::At(itype, idis);
  d.viewport[0] = 0;
  d.viewport[1] = 1;
  d.viewport[2] = 0;
  d.viewport[3] = 1;
  dw::DefaultWindow(itype, d.set_window);
  std::copy_n(d.set_window, 6, d.frame_window);
  std::copy_n(d.set_window, 6, d.current_window);
  dw::Centre(d);
  dw::SetCentre(d);

  // The display has to be the selected one for the settings below. With nothing selected, or this
  // one already, setting the two numbers is enough. Otherwise DWSDIS switches over, and the type
  // and name of the other display are kept for the way back.
  const bool was_selected = s.sel_type == itype && s.sel_num == idis;
  std::string back_type, back_name;
  if (s.sel_type == 0 || was_selected) {
    s.sel_type = itype;
    s.sel_num = idis;
  } else {
    back_type = std::string(dw::TypeText(s.sel_type));
    back_name = dw::Selected()->name;
    int st = 0;
    DWSDIS(type, name, st);
  }
  // The matrix is built in the kernel's current transformation, starting from the identity, with
  // the eye on the positive z axis for a graph, and is then saved to the display.
  IDEN();
  if (itype == dw::kGraph) {
    const float eye[3] = {0.0f, 0.0f, 1.0f};
    DWSPOS(2, eye);
  }
  SAVTRN(d.matrix);
  d.font = 0;
  d.char_size = 1.0f;
  for (std::string_view object : {"TEXT", "POINT", "LINE", "POLYGON-SURFACE", "POLYGON-EDGE"}) {
    std::string colour = "DEFAULT";
    DWOCOL("PUT", object, 0, colour);
    DWWCIN(object, "DEFAULT");
  }
  if (itype == dw::kGraph) {
    dw::GraphSettings& g = d.graph;
    static constexpr std::string_view kAxis[3] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
      g.axes[a].title = FPadded(kAxis[a], 60);
      g.axes[a].title_lock = 0;
      g.axes[a].fixed = 0;
      g.axes[a].log = 0;
      g.axes[a].format = 0;
    }
    g.adjust = 1;
    g.legend_title = FPadded("", 60);
    g.grid = 3;
    g.markers_on = 1;
    g.marker_size = 2.0f;
    g.text_count = 0;
    g.pie_labels = 1;
    g.pie_values = 0;
    g.pie_orientation = 0;
    g.pie_position = 1;
    g.pie_exploded = FPadded("", 60);
    g.curve_count = 0;
    for (dw::CurveEntry& c : g.curves) c = dw::CurveEntry{};
    S().graphs.active = 0;
  } else {
    for (std::string_view object : {"ELEMENT-CENTROID", "ELEMENT-NODE", "ELEMENT-EDGE"}) {
      std::string colour = "DEFAULT";
      DWOCOL("PUT", object, 0, colour);
    }
    d.shrink = 1.0f;
    d.label_factor = 1.0f;
  }
  // Going back through DWSDIS also saves this display's matrix once more. If nothing was selected
  // before, the selection returns to none; if this display was, it stays selected.
  if (!back_type.empty()) {
    int st = 0;
    DWSDIS(back_type, back_name, st);
  } else if (!was_selected) {
    s.sel_type = 0;
    s.sel_num = 0;
  }
}

void DWSWIN(std::string_view type, std::string_view name, const float win[6], int& status) {
  const dw::Traced traced("DWSWIN", type, name);
  int itype = 0, idis = 0;
  if (!dw::Found("DWSWIN", type, name, itype, idis, status)) return;
  dw::State& s = S();
  if (s.sel_type == itype && s.sel_num == idis) {
    MSGPUT("Illegal attempt to change the window of");
    dw::Add(type);
    dw::Add("display with ID");
    MSGAIN(1, idis);
    MSGATX(0, ". The window cannot be changed while the");
    dw::Add("display is selected or being drawn.");
    MSGUSE(2);
    status = 3;
    return;
  }
  dw::Display& d = dw::At(itype, idis);
  // The two limits of an axis may come in either order: 5 and 2 are stored as 2 and 5.
  for (int i = 0; i < 3; ++i) {
    d.set_window[2 * i] = std::min(win[2 * i], win[2 * i + 1]);
    d.set_window[2 * i + 1] = std::max(win[2 * i], win[2 * i + 1]);
  }
  std::copy_n(d.set_window, 6, d.frame_window);
  std::copy_n(d.set_window, 6, d.current_window);
  dw::Centre(d);
  // The display is not selected here, so its eye cannot be placed yet; the flag makes DWSDIS do it
  // at the next selection.
  if (itype != dw::kGraph) d.position_pending = 1;
}

void DWSVPT(std::string_view type, std::string_view name, const float vpt[4], int& status) {
  const dw::Traced traced("DWSVPT", type, name);
  int itype = 0, idis = 0;
  if (!dw::Found("DWSVPT", type, name, itype, idis, status)) return;
  dw::State& s = S();
  // Unlike the window, the viewport may change while the display is selected, as long as it is not
  // being drawn. DWSDIS applies the new values when it next selects the display.
  if (s.sel_type == itype && s.sel_num == idis && s.drawing > 0) {
    MSGPUT("Illegal attempt to change the viewport of");
    dw::Add(type);
    dw::Add("display with name:");
    dw::Add(name);
    dw::Add(". The viewport cannot be changed while the");
    dw::Add("display is being drawn.");
    MSGUSE(2);
    status = 3;
    return;
  }
  if (vpt[0] < vpt[1] && vpt[2] <= vpt[3]) {
    std::copy_n(vpt, 4, dw::At(itype, idis).viewport);
    return;
  }
  MSGPUT("Attempt to set viewport with illegal");
  dw::Add("coordinates:");
  static constexpr std::string_view kRows[4] = {
      "   VPT(1) = Xlo =", "   VPT(2) = Xhi =", "   VPT(3) = Ylo =", "   VPT(4) = Yhi ="};
  for (int i = 0; i < 4; ++i) {
    MSGPUT(kRows[i]);
    MSGARE(1, vpt[i], "Pretty", 0);
  }
  MSGUSE(2);
  status = 5;
}

void DWSDIS(std::string_view type, std::string_view name, int& status) {
  const dw::Traced traced("DWSDIS", type, name);
  int itype = 0, idis = 0;
  if (!dw::Found("DWSDIS", type, name, itype, idis, status)) return;
  dw::State& s = S();
  if (s.drawing > 0 && !(s.sel_type == itype && s.sel_num == idis)) {
    MSGPUT("Another display is currently being drawn.");
    MSGPUT("Cannot select");
    dw::Add(type);
    dw::Add("display with name:");
    dw::Add(name);
    MSGUSE(2);
    status = 3;
    return;
  }
  status = 0;
  // Must come before TRAN, which replaces the current transformation; the old display would
  // otherwise lose what was changed since its own selection.
  if (dw::Display* old = dw::Selected()) SAVTRN(old->matrix);
  s.sel_type = itype;
  s.sel_num = idis;
  dw::Display& d = dw::At(itype, idis);
  TRAN(d.matrix);
  const bool reserved = itype == dw::kGraph && idis == s.reserved;
  // The reserved graph keeps the full page, while others shrink with the page scales. With scale_y
  // at 0.9, a viewport from 0 to 1 in y ends at 0.9.
  const float fx = reserved ? 1.0f : s.scale_x, fy = reserved ? 1.0f : s.scale_y;
  const float vpt[4] = {d.viewport[0] * fx, d.viewport[1] * fx, d.viewport[2] * fy, d.viewport[3] * fy};
  DWWSWI(vpt, d.current_window);
  // Copied after DWWSWI, so the working window holds whatever that call leaves in current_window.
  std::copy_n(d.current_window, 6, s.working_window);
  WINDW3(s.working_window);
  WINDW(s.working_window);
  VPORT(vpt);
  dw::SetCentre(d);
  if (itype != dw::kGraph && d.position_pending != 0) {
    DWSPOS(2, d.eye);
    d.position_pending = 0;
  }
}
