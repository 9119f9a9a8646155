/*
 * Draws texts in the current display and keeps their size, font, angle and justification. A block
 * of lines goes through DWDTXL, which sets the start point and hands the lines to DW2TXT, where
 * the text is turned to face the screen and drawn. DWDMON puts such a block on a filled box.
 * DWSTXA and DWSLAL leave their settings in the shared state for later texts, so they must be
 * called before the text they are meant for.
 */
#include "graphics/display/texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/primitives.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

// Degrees in one radian, 180 / pi.
constexpr float kDegrees = 57.29578f;

// A font code is the place in this list counted from 1.
constexpr std::string_view kFonts[5] = {"STANDARD", "SIMPLEX-ROMAN", "COMPLEX-ROMAN", "COMPLEX-ITALIC",
                                        "DUPLEX-ITALIC"};
// For lines, markers and fills the stored code is the index less 1, so DEFAULT is -1 and the next
// name 0. Changing the order changes the meaning of stored codes.
constexpr std::string_view kLines[7] = {"DEFAULT", "BLANK", "SOLID", "END-POINTS", "DOTTED", "DASHED", "DASH-DOT"};
constexpr std::string_view kMarkers[9] = {"DEFAULT", "NONE",   "DELTA",   "NABLA", "PLUS",
                                          "CROSS",   "SQUARE", "DIAMOND", "CIRCLE"};
constexpr std::string_view kFills[4] = {"DEFAULT", "HOLLOW", "HATCHED", "SOLID"};
constexpr std::string_view kTypeObjects[4] = {"TEXT", "CURVE-LINE", "CURVE-MARKER", "CURVE-FILL"};

}  // namespace

// Doubles the escape character so that it is drawn instead of starting a command: with '@' as
// escape, "a@b" becomes "a@@b".
std::string Literal(std::string_view text) {
  const char e = S().escape;
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == e) out += c;
  }
  return out;
}

void DrawLiteral(const float p[3], std::string_view text) {
  const std::string line = Literal(text);
  int status = 0;
  DWDTXL(0, p, line.data(), static_cast<int>(line.size()), 1, status);
}

}  // namespace dw

using dw::S;

// Keeps the place of the current transformation but drops its rotation and scale, so that the text
// stays level however the model is turned.
void DW2TXT(std::string_view text) {
  const dw::Traced traced("DW2TXT", text);
  if (DWWCHK("Drawing DIS", 0, 1, "DW2TXT") != 0) return;
  float m[16];
  SAVTRN(m);
  // Elements 12 to 14 of the matrix hold the translation; they are read before IDEN clears it.
  const float tx = m[12], ty = m[13], tz = m[14];
  BGNTRN();
  IDEN();
  XLAT3(tx, ty, tz);
  CFONT(dw::Selected()->font);
  DWWSCO(8, dw::PrimitiveCode(dw::kText));
  if (S().label_align == 1) CROTAD(S().label_angle);
  CHARC(text);
  XLAT3(-tx, -ty, -tz);
  ENDTRN();
}

// The texts are n fields of ltext characters laid end to end, with no terminators. Status becomes
// -1 if n is not positive and is otherwise left alone, so the caller has to set it beforehand.
void DWDTXL(int, const float point[3], const char* texts, int ltext, int n, int& status) {
  const dw::Traced traced("DWDTXL", ltext, n);
  if (n <= 0) {
    status = -1;
    return;
  }
  char esc = '@';
  DWOESC("GET", esc);
  // The start point is set once; the lines after the first depend on it.
  LINE3(point[0], point[1], point[2], 0);
  const dw::State& s = S();
  for (int i = 1; i <= n; ++i) {
    std::string buffer = FPadded(
        std::string_view(texts + static_cast<std::ptrdiff_t>(i - 1) * ltext, static_cast<std::size_t>(ltext)), 80);
    int l = WFLENT(buffer);
    const bool rotated = s.label_align != 0 && s.rotated_text != 0;
    // Rotated lines are set apart by justification, 0.9 further for each: the third gets 1.8. The
    // first keeps what DWSTXA set.
    if (rotated) {
      if (i > 1) CJUST(0.5f, 0.9f * static_cast<float>(i - 1));
    } else if (i < n) {
      // Unrotated lines, except the last, end in the escape character and N, so "AB" goes out as
      // "AB@N" with length 4. A blank line in the middle is still sent for its line break, while a
      // blank last one is skipped.
      buffer.resize(static_cast<std::size_t>(l));
      buffer += esc;
      buffer += 'N';
      l += 2;
    }
    if (l > 0) DW2TXT(std::string_view(buffer).substr(0, static_cast<std::size_t>(l)));
  }
}

// Position x, y is a fraction of the working viewport and marks the upper left corner of the box.
// Status is -1 if no display is being drawn; with no lines, or blank ones throughout, it is 0 and
// nothing appears.
void DWDMON(float x, float y, int n, const char* texts, int ltext, int& status) {
  const dw::Traced traced("DWDMON", x, y, n, ltext);
  status = -1;
  if (DWWCHK("Drawing DIS", 0, 1, "DWDMON") != 0) return;
  status = 0;
  dw::State& s = S();
  x = std::clamp(x, 0.01f, 0.99f);
  y = std::clamp(y, 0.01f, 0.99f);
  const float* v = s.working_viewport;
  float xn = v[0] + x * (v[1] - v[0]), yn = v[2] + y * (v[3] - v[2]);
  int w = 0;
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    const std::string_view t(texts + static_cast<std::ptrdiff_t>(i) * ltext, static_cast<std::size_t>(ltext));
    // The width is measured before Literal doubles the escape characters, because a doubled one
    // takes up a single place when drawn.
    w = std::max(w, WFLENT(t));
    lines.push_back(dw::Literal(std::string_view(t).substr(0, static_cast<std::size_t>(WFLENT(t)))));
  }
  if (n <= 0 || w == 0) return;
  const float cw = s.char_width, ch = s.char_height;
  // Room for one character on either side and one extra row: 3 lines of at most 10 characters need
  // 12 widths and 4 heights.
  const float bw = (static_cast<float>(w) + 2) * cw, bh = (static_cast<float>(n) + 1) * ch;
  const float* win = s.working_window;
  float wx = 0, wy = 0, wz = 0;
  // A box that runs over the right or lower edge is pushed back by half a character more than
  // needed, so that rounding does not move it again. The new place is converted to NDC and tried
  // once more, at most five times.
  for (int pass = 0; pass < 5; ++pass) {
    NDCWIN(xn, yn, 0.5f, wx, wy, wz);
    bool moved = false;
    if (wx + bw > win[1]) {
      wx = win[1] - bw - 0.5f * cw;
      moved = true;
    }
    if (wy - bh < win[2]) {
      wy = bh + win[2] + 0.5f * ch;
      moved = true;
    }
    if (!moved) break;
    float zn = 0;
    WINNDC(wx, wy, wz, xn, yn, zn);
  }
  const float bottom = wy - bh + 0.5f * ch;
  // Four corners of the box, then the start of the text: one character in and one down.
  const float cx[5] = {wx, wx + bw, wx + bw, wx, wx + cw};
  const float cy[5] = {wy, wy, bottom, bottom, wy - ch};
  float ux[5], uy[5], uz[5];
  for (int i = 0; i < 5; ++i) WINUSR(i == 0 ? 1 : 0, cx[i], cy[i], wz, ux[i], uy[i], uz[i]);
  int k = 0;
  // The box and its text are no part of the model and must not widen its extents. No return may
  // come between here and the ENABLE below.
  DWWCTR("DISABLE", k, nullptr, nullptr, nullptr);
  dw::Display& d = *dw::Selected();
  // The surface colour is borrowed to fill the box with the background, and put back at once so
  // that later polygons keep theirs.
  const int keep = d.colour[dw::kPolygonSurface];
  d.colour[dw::kPolygonSurface] = s.colours.background;
  int st = 0;
  DWDPOL(0, 0, nullptr, ux, uy, uz, 4, 1001, st);
  d.colour[dw::kPolygonSurface] = keep;
  std::string block;
  // DWDTXL steps through the block by 160 characters, so each line has to fill exactly that many.
  for (const std::string& l : lines) block += FPadded(l, 160);
  const float p[3] = {ux[4], uy[4], uz[4]};
  DWDTXL(0, p, block.data(), 160, n, status);
  DWWCTR("ENABLE", k, nullptr, nullptr, nullptr);
}

// Acts only while label_align is 1. Option 0 works out the angle from two points and returns it,
// option 1 takes the caller's, and others keep the last one; justification and the rotated flag
// are set in each case.
void DWSTXA(const float points[6], int option, float& angle, float jh, float jv, int rotated) {
  const dw::Traced traced("DWSTXA", option, jh, jv, rotated);
  dw::State& s = S();
  if (s.label_align == 1 && option == 0) {
    float a[3], b[3];
    USRWIN(points[0], points[1], points[2], a[0], a[1], a[2]);
    USRWIN(points[3], points[4], points[5], b[0], b[1], b[2]);
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    // The quotient keeps the angle from -90 to 90, so that labels do not stand on their heads: dx
    // -1 and dy 1 give -45, not 135. A vertical line is handled apart to avoid dividing by zero.
    s.label_angle = dx == 0 ? (dy >= 0 ? 90.0f : -90.0f) : std::atan(dy / dx) * dw::kDegrees;
    angle = s.label_angle;
  }
  if (s.label_align != 1) return;
  if (option == 1) s.label_angle = angle;
  CJUST(jh, jv);
  s.rotated_text = rotated;
}

// Values other than 0 and 1 are ignored without a message.
void DWSLAL(int mode) {
  const dw::Traced traced("DWSLAL", mode);
  if (mode == 0 || mode == 1) S().label_align = mode;
}

void DWSNLJ(int mode) {
  const dw::Traced traced("DWSNLJ", mode);
  if (mode == 0 || mode == 1) S().node_label_just = mode;
}

// The first letter decides, in either case: R multiplies the present size, A works it out anew
// from the viewport. An empty option ends in the error message.
void DWSCHS(std::string_view option, float factor) {
  const dw::Traced traced("DWSCHS", option, factor);
  if (DWWCHK("Drawing DIS", 0, 1, "DWSCHS") != 0) return;
  dw::State& s = S();
  const char l = option.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
  if (l == 'R') {
    s.char_width *= factor;
    s.char_height *= factor;
  } else if (l == 'A') {
    // The factor is kept with the display for A, whereas R changes just the current size.
    dw::Selected()->char_size = factor;
    const float* v = s.working_viewport;
    // Lower left, lower right and upper right corners: the first two give the width, the last two
    // the height.
    const float ndc[3][2] = {{v[0], v[2]}, {v[1], v[2]}, {v[1], v[3]}};
    float u[3][3];
    // Measured under the identity, so that the current transformation does not enter into the
    // character size.
    BGNTRN();
    IDEN();
    for (int i = 0; i < 3; ++i) {
      float w[3];
      NDCWIN(ndc[i][0], ndc[i][1], 0.5f, w[0], w[1], w[2]);
      WINUSR(i == 0 ? 1 : 0, w[0], w[1], w[2], u[i][0], u[i][1], u[i][2]);
    }
    ENDTRN();
    float bw = 0, bh = 0;
    if (s.font_size == 1) {
      if (s.hardcopy != 0) {
        bw = (u[1][0] - u[0][0]) * s.font_mm / s.plot_area[s.page_size][1];
      } else {
        float d[4] = {1, 1, 0, 1};
        DATDEV(nullptr, 0, d, 4);
        bw = (u[1][0] - u[0][0]) * s.font_mm * 0.001f / (d[3] != 0 ? d[3] : 1.0f);
      }
      bh = 2 * bw;
    } else {
      auto dist = [](const float* a, const float* b) {
        return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
      };
      // Takes 0.8 of the viewport as 80 columns by 40 rows: with factor 1, a side of 10 gives a
      // width of 0.1 and a height of 0.2.
      bw = dist(u[0], u[1]) * 0.8f * s.font_factor / 80;
      bh = dist(u[1], u[2]) * 0.8f * s.font_factor / 40;
    }
    s.char_width = bw * factor;
    s.char_height = bh * factor;
  } else {
    MSGPUT("DWSCHS called with illegal OPTION:");
    dw::Add(option);
    dw::Add("and factor:");
    MSGARE(1, factor, "Pretty", 0);
    MSGUSE(5);
    return;
  }
  // Sizes of zero or less are not passed on, so the kernel keeps the ones it had.
  if (s.char_width > 0 && s.char_height > 0) CSIZES(s.char_width, s.char_height);
}

// Sets the type when option begins with "PUT" in capitals; otherwise it writes the present name
// into type. The id matters for curves alone.
void DWOTYP(std::string_view option, std::string_view object, int id, FText type) {
  const dw::Traced traced("DWOTYP", option, object, id);
  const int obj = WFABBR(object, dw::kTypeObjects, 4);
  if (obj < 1) {
    MSGPUT("DWOTYP called with illegal OBJECT:");
    dw::Add(object);
    MSGUSE(2);
    return;
  }
  const bool put = option.substr(0, 3) == "PUT";
  if (obj == 1) {
    if (DWWCHK("Drawing DIS", 0, 1, "DWOTYP") != 0) return;
    dw::Display& d = *dw::Selected();
    if (!put) {
      // Blanked first so that a shorter name leaves nothing of the old contents behind.
      type.fill(' ');
      type.assign(dw::kFonts[std::clamp(d.font, 1, 5) - 1]);
      return;
    }
    const int k = WFABBR(type.view(), dw::kFonts, 5);
    if (k > 0) {
      d.font = k;
      return;
    }
  } else {
    if (DWWCHK("Selected GRA", 0, 1, "DWOTYP") != 0) return;
    dw::GraphSettings& g = dw::Selected()->graph;
    dw::CurveEntry* e = nullptr;
    for (int i = 0; i < g.curve_count && !e; ++i)
      if (g.curves[i].id == id) e = &g.curves[i];
    // An unknown curve id ends the call silently, with type unchanged.
    if (!e) return;
    const std::string_view* names = obj == 2 ? dw::kLines : obj == 3 ? dw::kMarkers : dw::kFills;
    const int count = obj == 2 ? 7 : obj == 3 ? 9 : 4;
    // A reference into the curve, so the lines below can read or set whichever of the three codes
    // was chosen.
    int& code = obj == 2 ? e->line : obj == 3 ? e->marker : e->fill;
    if (!put) {
      type.fill(' ');
      // A code outside the list leaves the name blank.
      if (code >= -1 && code + 1 < count) type.assign(names[code + 1]);
      return;
    }
    const int k = WFABBR(type.view(), names, count);
    if (k > 0) {
      // WFABBR counts from 1 and the codes from -1: "SOLID" is third among the lines and is stored
      // as 1, which reading turns back into index 2.
      code = k - 2;
      return;
    }
  }
  // Reached when the name fits none in its list; the stored type is then unchanged.
  MSGPUT("DWOTYP called with illegal TYPE:");
  dw::Add(type.view());
  dw::Add("when setting");
  dw::Add(object);
  MSGUSE(2);
}
