/*
 * Runs a drawing from opening the device to the closing title block. DWBDRW opens the plot file
 * and starts or clears the device, DWBDIS and DWEDIS then bracket each display, and DWEDRW adds
 * the frame and titles. The field drawing in the shared state carries the phase: 0 between
 * displays, the display's type while one is drawn, -1 after the end. Displays are cut from the
 * device viewport, lowered by scale_y to leave a strip for the titles. Page-wide steps use a
 * reserved display through the same pair of calls and then put the caller's selection back.
 */
#include "graphics/display/drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present.h"
#include "runtime/messages/messag.h"
#include "runtime/system/args.h"
#include "runtime/system/dates.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

// The caller's selected display, held by type and name as copies; an empty type means that nothing
// was selected.
struct Remembered {
  std::string type, name;
};

Remembered Remember() {
  Remembered r;
  if (const Display* d = Selected()) {
    r.type = std::string(TypeText(S().sel_type));
    r.name = d->name;
  }
  return r;
}

// With nothing remembered the selection is left as it stands, so the reserved display may stay
// selected.
void Restore(const Remembered& r) {
  if (r.type.empty()) return;
  int status = 0;
  DWSDIS(r.type, r.name, status);
}

// A failed lookup gives 0, which DWBDRW takes as "no main window".
int IntArg(const char* name) {
  int status = 0;
  const int v = GetIntArg(name, status);
  return status == 0 ? v : 0;
}

}  // namespace

// A clock set in the state replaces the system's date and time. The buffers are copied by length,
// 11 and 8 characters, so no terminating null is needed.
void DateAndTime(std::string& date, std::string& time) {
  State& s = S();
  if (s.clock) {
    s.clock(date, time);
    return;
  }
  char d[11], t[8];
  BRDATE(d);
  BRTIME(t);
  date.assign(d, 11);
  time.assign(t, 8);
}

}  // namespace dw

using dw::S;

// The last two digits of DEVICE choose the layout and the rest is a variant of at least 2: 335
// gives type 35 with variant 3, plain 35 gives variant 2. WORDS is cleared over its whole length
// NMAX first; N is the count for the type, cut to NMAX, and 0 for a type without options.
void DWWOPT(int device, int nmax, int* words, int& n) {
  const dw::Traced traced("DWWOPT", device, nmax);
  const dw::State& s = S();
  for (int i = 0; i < nmax; ++i) words[i] = 0;
  int w[10] = {};
  const int type = device % 100;
  const int variant = std::max(device / 100, 2);
  // 0 stands for "no plot file"; the handle counts only while the plot has a name.
  const int f = s.plot.name.empty() ? 0 : s.plot.handle;
  const int page = std::min(s.page_size, 4);
  const int pw = static_cast<int>(s.plot_area[page][0]), ph = static_cast<int>(s.plot_area[page][1]);
  int count = 0;
  switch (type) {
    case 72:
      w[2] = s.workstation[0];
      w[3] = s.workstation[1];
      w[4] = s.workstation[2];
      w[5] = s.workstation[3];
      w[7] = 1;
      w[9] = 15;
      count = 10;
      break;
    case 13:
      w[0] = f;
      count = 1;
      break;
    case 9:
    case 87:
      w[0] = f;
      w[2] = 1;
      count = 3;
      break;
    case 80:
      w[0] = f;
      w[2] = 1;
      w[3] = s.page_size;
      count = 4;
      break;
    case 90:
      w[0] = f;
      w[2] = s.plot_colour;
      w[5] = pw;
      w[6] = ph;
      count = 7;
      break;
    case 93:
      w[0] = f;
      w[4] = s.plot_colour;
      w[5] = pw;
      w[6] = ph;
      count = 8;
      break;
    case 35:
      w[0] = f;
      w[1] = 1;
      w[2] = variant;
      w[5] = pw / 10;
      w[6] = ph / 10;
      w[7] = 1;
      count = 8;
      break;
    default: break;
  }
  n = std::min(nmax, count);
  std::copy_n(w, n, words);
}

// Works out the square part of the device that drawings use. Type 72 has the unit square; other
// types start from the sizes DATDEV reports, a zero unit factor being taken as 1 to keep the
// divisions below defined.
void DWWVPD(int device, float vp[4]) {
  const dw::Traced traced("DWWVPD", device);
  const int type = device % 100;
  if (type == 72) {
    vp[0] = 0, vp[1] = 1, vp[2] = 0, vp[3] = 1;
    return;
  }
  float d[4] = {1, 1, 0, 1};
  DATDEV(nullptr, 0, d, 4);
  float sx = d[0];
  const float sy = d[1], u = d[3] != 0 ? d[3] : 1.0f;
  if (type == 13) sx = std::min(sx, 1.3f * sy);
  if (!dw::IsHardcopy(device)) {
    // A unit square pushed into the upper right corner: sizes 1.3 by 1 give 0.3..1.3 across and
    // 0..1 up.
    vp[0] = sx - 1, vp[1] = sx, vp[2] = sy - 1, vp[3] = sy;
    return;
  }
  const float top = type == 13 ? 1.0f : type == 93 ? 0.86f : 0.94f;
  const float bottom = type == 13 || type == 93 ? 0.0f : 0.03f;
  // The half width equals half the usable height, which keeps the area square about the middle of
  // the page. With limits 0.03 and 0.94, sx 1.4 and p/u 1, hw is 0.455 and the area runs from
  // 0.245 to 1.155 across.
  const float e = sx / 2, hw = (top - bottom) / 2;
  const float p = S().plot_area[S().page_size][1] / 1000;
  vp[0] = (e - hw) * p / u;
  vp[1] = (e + hw) * p / u;
  vp[2] = bottom * p / u;
  vp[3] = top * p / u;
}

void DWBDRW(int& status) {
  const dw::Traced traced("DWBDRW");
  status = 0;
  // The number after the condition's name is the state that is refused: 0 refuses when it does not
  // hold, 1 when it does.
  if (DWWCHK("Initialized", 0, 1, "DWBDRW") != 0 || DWWCHK("Drawing", 1, 1, "DWBDRW") != 0) {
    status = -2;
    return;
  }
  int st = 0;
  // The file must be open before DWWOPT runs, because its handle goes into the device's option
  // words.
  DWOFIL("OPEN", st);
  if (st < 0) {
    status = -2;
    return;
  }
  dw::State& s = S();
  const int type = s.device % 100;
  int ini = 0;
  // The first drawing on a device sets options and initialises it; later ones find the flag set
  // and only select and clear it.
  DWWDEV("GETini", ini);
  if (ini == 0) {
    int words[50], n = 0;
    DWWOPT(s.device, 50, words, n);
    if (n > 0) NITOPT(words, n);
    if (type == 72) {
      const std::string both = std::string(FTrim(s.program)) + " " + std::string(FTrim(s.version));
      // DEVOPT gets two titles of 20 characters each in one string, hence the padding: program
      // with version, then the program alone.
      const std::string titles = FPadded(both, 20) + FPadded(FTrim(s.program), 20);
      DEVOPT(nullptr, 0, nullptr, 0, titles.data(), 20, 2);
      // Without a main window (line mode, unattended runs) the device
      // window is a window of its own, not the child of nothing.
      const int hwnd = dw::IntArg("HWND"), hinst = dw::IntArg("HINST"), one = 1;
      if (hwnd != 0) {
        DEVOPT(&hwnd, -14, nullptr, 0, nullptr, 0, 0);
        DEVOPT(&hinst, -15, nullptr, 0, nullptr, 0, 0);
        DEVOPT(&one, -16, nullptr, 0, nullptr, 0, 0);
      }
    }
    NITDEV(s.device);
    SELDEV(s.device);
    DWWCTB();
    int one = 1;
    DWWDEV("PUTini", one);
  } else {
    SELDEV(s.device);
    CLRDEV(s.device, 0);
    if (s.hardcopy == 0) dw::FreePickBuffer();
  }
  // Hardcopy and screen have separate colour settings; only the value 1 turns colour output on.
  dw::SetColourOutput((s.hardcopy != 0 ? s.plot_colour : s.disp_colour) == 1 ? 1 : 0);
  DWWVPD(s.device, s.device_viewport);
  VPORT(s.device_viewport);
  std::copy_n(s.device_viewport, 4, s.working_viewport);
  // Must be set before the DWBDIS call below, which refuses to start a display while no drawing is
  // open.
  s.drawing = 0;
  SOFCHA(s.draw_charact == 0 ? 0 : 1);  // any other setting: software characters
  if (WFLENT(s.titles[0]) == 0 && WFLENT(s.titles[1]) == 0) {
    s.scale_y = 1.0f;
  } else {
    // The strip for the titles is measured inside the reserved display, where the window and
    // character size are those the title block will use. A character height of 0.02 in a window of
    // height 1 gives scale_y 0.97.
    const dw::Remembered back = dw::Remember();
    DWBDIS("GRAPH", "PLOVEN RESERVED", st);
    s.scale_y = 1 - 1.5f * s.char_height / (s.working_window[3] - s.working_window[2]);
    DWEDIS(st);
    dw::Restore(back);
  }
  dw::ReleaseStore();
}

// Looks the display up first so that a wrong type and a missing name get their own messages, then
// selects it. Only after that does drawing take the type, so a failed call leaves the drawing open
// between displays.
void DWBDIS(std::string_view type, std::string_view name, int& status) {
  const dw::Traced traced("DWBDIS", type, name);
  status = 3;
  if (DWWCHK("Drawing", 0, 1, "DWBDIS") != 0 || DWWCHK("Drawing DIS", 1, 1, "DWBDIS") != 0) return;
  int itype = 0, idis = 0;
  status = 0;
  DWWFND(type, name, itype, idis, status);
  if (status == 4) {
    MSGPUT("ERROR: DWBDIS called with illegal display type:");
    dw::Add(type);
    MSGUSE(2);
    return;
  }
  if (status == 2) {
    MSGPUT("There is no");
    dw::Add(type);
    dw::Add("display with name:");
    dw::Add(name);
    MSGPUT("Please call DWNDIS before DWBDIS.");
    MSGUSE(2);
    return;
  }
  DWSDIS(type, name, status);
  if (status != 0) return;
  dw::State& s = S();
  s.drawing = itype;
  const bool reserved = dw::IsReserved(itype, idis);
  if (!reserved) {
    DWWCDF("Default", 0, "DUMMY", nullptr);
    DWWCTB();
  }
  // The reserved display covers the whole device, which lets the title block reach the strip that
  // the scaled displays leave free.
  const float fx = reserved ? 1.0f : s.scale_x, fy = reserved ? 1.0f : s.scale_y;
  const float* d = s.device_viewport;
  const float* v = dw::At(itype, idis).viewport;
  // The display's viewport is a fraction of the scaled device area: 0..0.5 on a device running
  // 0.3..1.3 with factor 1 becomes 0.3..0.8.
  s.working_viewport[0] = d[0] + (d[1] - d[0]) * fx * v[0];
  s.working_viewport[1] = d[0] + (d[1] - d[0]) * fx * v[1];
  s.working_viewport[2] = d[2] + (d[3] - d[2]) * fy * v[2];
  s.working_viewport[3] = d[2] + (d[3] - d[2]) * fy * v[3];
  VPORT(s.working_viewport);
  BGNPIC(1);
  int n = 0;
  DWWCTR("RESET", n, nullptr, nullptr, nullptr);
  DWWSCO(0, 1);
  DWSCHS("ABSOLUTE", dw::At(itype, idis).char_size);
}

// Stores centre, frame and matrix in the selected display, so the selection made by DWBDIS must
// still stand here. They are read before ENDPIC and before the viewport returns to the whole
// device, while the display's own transformation is in force.
void DWEDIS(int& status) {
  const dw::Traced traced("DWEDIS");
  status = 1;
  if (DWWCHK("Drawing DIS", 0, 1, "DWEDIS") != 0) return;
  status = 0;
  dw::State& s = S();
  dw::Display& d = *dw::Selected();
  const float* v = s.working_viewport;
  // The axis symbol sits 5% in from the lower left corner with arms of 3% of the width; plain
  // graphs get none. This must come before working_viewport is overwritten, as v points into it.
  if (s.sel_type != dw::kGraph)
    DWDTRI(s.sel_type, v[0] + 0.05f * (v[1] - v[0]), v[2] + 0.05f * (v[3] - v[2]), 0.03f * (v[1] - v[0]));
  int n = 0;
  DWWCTR("CENTER", n, &d.centre[0], &d.centre[1], &d.centre[2]);
  float x[2], y[2], z[2];
  DWWCTR("FRAME", n, x, y, z);
  const float frame[6] = {x[0], x[1], y[0], y[1], z[0], z[1]};
  std::copy_n(frame, 6, d.frame_window);
  SAVTRN(d.matrix);
  ENDPIC();
  std::copy_n(s.device_viewport, 4, s.working_viewport);
  s.drawing = 0;
  VPORT(s.device_viewport);
}

// Takes two device points SIZE apart back to user coordinates and uses their distance as the arm
// length. The arms then run along the user axes, so they turn with the view. A TYPE above 3 still
// gives three arms.
void DWDTRI(int type, float x, float y, float size) {
  const dw::Traced traced("DWDTRI", type, x, y, size);
  float w[3], p0[3], p1[3];
  NDCWIN(x, y, 0.5f, w[0], w[1], w[2]);
  WINUSR(1, w[0], w[1], w[2], p0[0], p0[1], p0[2]);
  NDCWIN(x + size, y, 0.5f, w[0], w[1], w[2]);
  WINUSR(0, w[0], w[1], w[2], p1[0], p1[1], p1[2]);
  const float l = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                            (p1[2] - p0[2]) * (p1[2] - p0[2]));
  static constexpr std::string_view kArms[3] = {"X", "Y", "Z"};
  for (int a = 0; a < std::min(type, 3); ++a) {
    float e[3] = {p0[0], p0[1], p0[2]};
    e[a] += l;
    LINE3(p0[0], p0[1], p0[2], 0);
    LINE3(e[0], e[1], e[2], 1);
    DW2TXT(kArms[a]);
  }
}

void DWDFRM() {
  const dw::Traced traced("DWDFRM");
  if (DWWCHK("Drawing", 0, 1, "DWDFRM") != 0) return;
  DWWSCO(0, 1);
  const float* w = S().working_window;
  // The border lies midway in depth between the window's two z limits.
  const float zm = (w[4] + w[5]) / 2;
  LINE3(w[0], w[2], zm, 0);
  LINE3(w[1], w[2], zm, 1);
  LINE3(w[1], w[3], zm, 1);
  LINE3(w[0], w[3], zm, 1);
  LINE3(w[0], w[2], zm, 1);
}

void DWDZQB(std::string_view corner, float x, float y, std::string_view key, float size, float& xl, float& xr,
            float& yb, float& yt, int& status) {
  const dw::Traced traced("DWDZQB", corner, x, y, key, size);
  status = -1;
  if (DWWCHK("Drawing DIS", 0, 1, "DWDZQB") != 0) return;
  status = 0;
  ZQBSIZ(corner, x, y, key, size, xl, xr, yb, yt);
  // The logo is drawn between pictures: the display's picture is closed for it and opened again
  // afterwards, so that the caller can go on drawing.
  ENDPIC();
  const dw::State& s = S();
  const dw::ColourTable& t = s.colours;
  // A full table has no logo colours: the logo is drawn without colour.
  const bool colour = t.colour_output != 0 && t.logo1 >= 0 && t.logo2 >= 0;
  if (colour && s.hardcopy != 0) {
    ZQBLOG(xl, xr, yb, yt, t.logo1, t.logo2, t.background);
  } else if (colour) {
    ZQBLOG(xl, xr, yb, yt, t.logo1, t.logo2, t.foreground);
  } else {
    ZQBLOG(xl, xr, yb, yt, t.foreground, t.foreground, t.background);
  }
  BGNPIC(1);
}

// STATUS is set ahead of each check, so a refusal returns the code for that check. The second
// title line is a list of keywords searched as substrings, and each one found adds its part to the
// title block.
void DWEDRW(int& status) {
  const dw::Traced traced("DWEDRW");
  status = -2;
  if (DWWCHK("Drawing DIS", 1, 1, "DWEDRW") != 0) return;
  status = -1;
  if (DWWCHK("Drawing", 0, 1, "DWEDRW") != 0) return;
  status = 0;
  dw::State& s = S();
  const dw::Remembered back = dw::Remember();
  int st = 0;
  DWBDIS("GRAPH", "PLOVEN RESERVED", st);
  DWDFRM();
  const std::string_view list = s.titles[1];
  const bool logo = list.find("ZQB") != std::string_view::npos;
  std::string left(80, ' ');
  std::size_t column = 0;
  if (list.find("KALIX") != std::string_view::npos) {
    left.replace(0, 5, "KALIX");
    column = 6;
  }
  if (list.find("PROG") != std::string_view::npos) {
    const std::string_view p = FTrim(s.program);
    left.replace(column, p.size(), p);
    // One blank separates the parts: "KALIX" followed by a program name of 6 characters fills 12
    // columns, and the version starts at index 13.
    column = static_cast<std::size_t>(WFLENT(left)) + 1;
  }
  if (list.find("VERS") != std::string_view::npos) {
    const std::string_view v = FTrim(s.version);
    // The version is cut to what is left of the 80 columns.
    left.replace(column, std::min(v.size(), left.size() - column), v.substr(0, left.size() - column));
  }
  std::string right;
  const bool date = list.find("DATE") != std::string_view::npos, time = list.find("TIME") != std::string_view::npos;
  // Either keyword brings the date; TIME adds the time up to its second colon, so "14:05:33"
  // becomes "14:05".
  if (date || time) {
    std::string d, t;
    dw::DateAndTime(d, t);
    std::replace(d.begin(), d.end(), '-', ' ');
    right = std::string(FTrim(d));
    if (time) right += " " + t.substr(0, t.find(':', t.find(':') + 1));
  }
  const float cw = s.char_width, ch = s.char_height;
  float x = cw;
  const float y = 1 - 1.1f * ch;
  if (logo) {
    float xl = 0, xr = 0, yb = 0, yt = 0;
    // The logo hangs 0.1 character heights below the top edge and is 1.3 high, so it ends at 1.4,
    // just above the rule at 1.5.
    DWDZQB("UL", cw, 1 - 0.1f * ch, "H", 1.3f * ch, xl, xr, yb, yt, st);
    x = xr + cw;
  }
  if (WFLENT(left) > 0) {
    const float p[3] = {x, y, 0};
    dw::DrawLiteral(p, FTrim(left));
  }
  if (!right.empty()) {
    // Right-aligned with one character width to spare: 17 characters of width 0.01 start at 0.82
    // and end at 0.99.
    const float p[3] = {1 - (static_cast<float>(right.size()) + 1) * cw, y, 0};
    dw::DrawLiteral(p, right);
  }
  const std::string_view company = FTrim(s.titles[0]);
  if (!company.empty()) {
    const float p[3] = {(1 - static_cast<float>(company.size()) * cw) / 2, y, 0};
    dw::DrawLiteral(p, company);
  }
  // The same condition as in DWBDRW, so the rule is drawn when a strip was kept free, along its
  // lower edge.
  if (WFLENT(s.titles[0]) > 0 || WFLENT(s.titles[1]) > 0) {
    float lx[2] = {0, 1}, ly[2] = {1 - 1.5f * ch, 1 - 1.5f * ch}, lz[2] = {0, 0};
    DWDLIN(0, lx, ly, lz, -1, st);
  }
  DWEDIS(st);
  dw::Restore(back);
  // Comes last because DWEDIS sets drawing back to 0, which would leave the drawing open.
  s.drawing = -1;
}
