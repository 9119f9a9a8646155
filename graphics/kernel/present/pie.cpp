// Pie charts: the pie's place and segment values, the label and drawing
// options by keyword, and the drawing of one segment with its label, placed
// inside the segment when it fits and otherwise outside with an arrow.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

// Splits a set of values into pie segments and draws them one at a time, each with a label that is
// fitted inside the segment or set outside with an arrow. A single shared Pie holds the place, the
// cumulative angles, the rounded percentages and the options. PIEDEF must succeed before HACSEG or
// FILSEG can draw; percentage format and SUM have to be set before it, because it does the
// rounding. A drawing call builds one SegmentPlan and passes it through planning, label placement,
// sector, box and text, in that order, since the later steps use what the earlier ones stored.
constexpr int kMaxSegments = 30;
constexpr float kFullTurn = 6.2831855f;
constexpr int kLabelLength = 120;
// Fields of six characters, blank-filled. A keyword's position counted from 1 is its case number
// in PIESET, so inserting or reordering entries means renumbering the cases there.
constexpr const char* kKeywords =
    "INS   ROT   EXP   BOXDI ARROW ANG   JUS   DAT   PER   PRE   TEXTCOBOXCO FRAMECTEXTBOFRAMEBSUM   OUTLINPIEDI "
    "ARRCOLSEGBLADFORM PFORM TEXTJUDEF   ARRLENBOXWI ARRSIZBOXPOS";

// Lengths are in page units or in character heights. The value -1 in textco, framec, outlin and
// arrcol stands for no colour of their own; the colour current on entry is then the starting
// choice.
struct Options {
  int ins = 1, rot = 0;
  float exp = 0, boxdi = 0.5f;
  int arrow = 1, angmode = 1;
  float ang = 0;
  int jus = 0;
  float jusd = 0;
  int dat = 0;
  std::string dattxt = " ";
  int per = 1;
  std::string pertxt = "%";
  std::string pretxt = " ";
  int textco = -1, boxco = 0, framec = -1, textbo = 1, frameb = 1, sum = 0, outlin = -1;
  float gap_in = 1, gap_out = 1;
  int arrcol = -1, segbla = 1;
  // A dfk of 0 leaves the value format to the one PIEDEF finds from the values.
  int dfk = 0, dfw = 0, dfd = 0;
  int pfk = 2, pfw = 3, pfd = 1;
  int textju = 2, arrlen = 0;
  float arr1 = 0, arr2 = 0;
  int boxwi = 0;
  float boxwid = 0, arrsiz = 0.3f;
  int boxpos = 0;
};

// Segment i runs from |ang[i-1]| to |ang[i]| in radians, before the ANG offset. A negative entry
// marks a negative value, so readers take the magnitude.
struct Pie {
  float xc = 0.5f, yc = 0.5f, r = 0.35f;
  int n = 0;
  float scale = 0;
  float ang[kMaxSegments + 1] = {};
  float pct[kMaxSegments] = {};
  int vk = 0, vw = 0, vd = 0;  // the value format found from the values
  // 0 asks Init for default options and no values, 2 for default options with the values kept, and
  // 1 means nothing is pending.
  int ini = 0;
  Options o;
};

Pie& T() {
  static Pie p;
  return p;
}

// The reset is lazy: PieDefaults and the DEF keyword only lower or raise ini, and the work is done
// here. The pie's place is left alone, which is why DEFPIE needs no Init of its own.
void Init() {
  Pie& t = T();
  if (t.ini == 1) return;
  t.o = Options{};
  if (t.ini == 0) t.n = 0, t.scale = 0;
  t.ini = 1;
}

// The caller's copy of the colour must match the kernel's, or a needed change is skipped; so the
// drawing steps all pass the same variable along.
void SetColour(int& current, int wanted) {
  if (wanted != current) {
    COTIND(wanted);
    current = wanted;
  }
}

// The option text after its first blank, at most 20 characters; false when
// the text has no blank.
bool After(std::string_view key, std::string& out) {
  const size_t blank = key.find(' ');
  // On false the caller's text stays as it was, so a keyword given without text keeps the earlier
  // suffix or prefix.
  if (blank == std::string_view::npos) return false;
  out = std::string(key.substr(blank + 1, 20));
  return true;
}

// Characters beyond kLabelLength are dropped silently.
void Append(std::string& label, std::string_view part) {
  for (char c : part) {
    if (static_cast<int>(label.size()) >= kLabelLength) return;
    label.push_back(c);
  }
}

// A number written in the format (K, W, D), at least W characters shown.
std::string Number(float v, int k, int w, int d) {
  char text[20];
  int start = 1;
  float width = 0;
  VXPNUM(v, k, w, d, start, text, 20, width);
  // The start is a position counted from 1 in the 20 characters. Moving it back to 21 - w keeps
  // leading blanks: with w = 5 it is at most 16, which leaves characters 16 to 20.
  start = std::max(std::min(start, 21 - w), 1);
  return std::string(text + start - 1, static_cast<size_t>(20 - start + 1));
}

struct Pt {
  float x = 0, y = 0;
};

// Radial leg that clears the circle of radius RC from base (B, Q0) along
// the mid direction (UA, UC).
float Radial(float b, float q0, float ua, float uc, float rc) {
  // With (UA, UC) a unit vector, cross is the distance of the leg's line from the circle's centre
  // and dot is how far along the base already lies. For b = 0.3, q0 = 0, direction (1, 0) and rc =
  // 0.5 the leg is 0.5 - 0.3 = 0.2.
  const float cross = q0 * ua - b * uc, dot = b * ua + q0 * uc;
  float lr = rc > std::fabs(cross) ? std::sqrt(rc * rc - cross * cross) - dot : 0.0f;
  // The line misses the circle, or the leg would end still on the wrong side of the axis; the leg
  // is then measured along the first coordinate alone.
  if (rc <= std::fabs(cross) || (q0 * uc < 0 && (lr * uc + q0) * uc < 0)) {
    lr = ua != 0 ? std::fabs((rc - std::fabs(b)) / ua) : 0.0f;
  }
  return std::max(lr, 0.0f);
}

// Half the chord at height Q less the part already covered: rc = 0.5, q = 0.3, b = 0.1 gives 0.4 -
// 0.1 = 0.3. Zero when the height is at or beyond the circle.
float AlongLeg(float b, float q, float rc) {
  return rc > std::fabs(q) ? std::max(std::sqrt(rc * rc - q * q) - std::fabs(b), 0.0f) : 0.0f;
}

// One segment: its place on the pie, its label and the label's box, and
// where the box and the arrow go; filled in by the steps of its drawing.
struct SegmentPlan {
  int i = 0;  // the segment, from 1
  // Start angle, sweep, mid angle and half sweep in radians, then the cosine and sine of the mid
  // angle.
  float a0 = 0, sweep = 0, m = 0, h = 0, cm = 0, sm = 0;
  Pt c;  // the centre, moved out by the explosion
  float R = 0;
  bool beside = false;  // an outside box beside the arrow, not above or below
  // +1 for right or up, -1 for left or down, depending on beside.
  float side = 1;
  int k0 = 0;  // the colour on entry
  float ch = 0, r2 = 0;
  char escape = 0;
  std::string label;
  float W = 0, bw = 0, bh = 0, off_along = 0, off_across = 0;
  // Corners in order round the box. An upright box starts at its lower left; a turned one has
  // corners 0 and 3 at the end nearer the centre.
  Pt box[4];
  bool inside = false, outside = false, show_label = false;
  Pt arrow_from, arrow_tip, side_from, side_to;
  bool arrow = false, side_line = false;

  // The point X along and Y across the mid direction from the centre.
  Pt along_m(float x, float y) const { return Pt{c.x + x * cm - y * sm, c.y + x * sm + y * cm}; }
};

// The label: the text, the prefix, the value and the percentage as chosen.
std::string LabelText(std::string_view text, int i, float sweep) {
  const Pie& t = T();
  const Options& o = t.o;
  std::string label(text.substr(0, static_cast<size_t>(VXLTRM(text))));
  if (static_cast<int>(label.size()) > kLabelLength) label.resize(kLabelLength);
  Append(label, o.pretxt);
  if (o.dat) {
    // The scale is the value per radian, so this recovers the magnitude of the segment's value
    // from its sweep.
    const float v = sweep * t.scale;
    int k = t.vk, w = t.vw, d = t.vd;
    // The chosen format wins over the common one from PIEDEF; if neither exists, one is made for
    // this value alone.
    if (o.dfk > 0) k = o.dfk, w = o.dfw, d = o.dfd;
    if (k == 0) NicFmt(0, 0, v, k, w, d);
    Append(label, Number(v, k, w, d));
    Append(label, o.dattxt);
  }
  if (o.per) {
    // Format kind 1 shows no decimals, the same rule PIEDEF uses when it rounds the percentages.
    Append(label, Number(t.pct[i - 1], o.pfk, o.pfw, o.pfk == 1 ? 0 : o.pfd));
    Append(label, o.pertxt);
  }
  label.resize(static_cast<size_t>(VXLTRM(label)));
  return label;
}

// The segment's angles and centre, the colour and character sizes, the
// label and the size of its box.
SegmentPlan PlanSegment(int iseg, std::string_view text) {
  Package& pk = P();
  Pie& t = T();
  Options& o = t.o;
  SegmentPlan s;
  // A negative number names the same segment but asks for its label only; Segment checks the sign
  // later.
  s.i = std::abs(iseg);
  float off = o.ang;
  // Mode 2 puts the middle of the first segment at the given angle and mode 3 its end; otherwise
  // its start is there. With ang[1] = 1 and an angle of 0, mode 2 makes it run from -0.5 to 0.5.
  if (o.angmode == 2) off = o.ang - t.ang[1] / 2;
  if (o.angmode == 3) off = o.ang - t.ang[1];
  s.a0 = std::fabs(t.ang[s.i - 1]) + off;
  const float a1 = std::fabs(t.ang[s.i]) + off;
  s.sweep = a1 - s.a0, s.m = (s.a0 + a1) / 2, s.h = s.sweep / 2;
  s.cm = std::cos(s.m), s.sm = std::sin(s.m);
  s.c = Pt{t.xc + o.exp * s.cm, t.yc + o.exp * s.sm};
  s.R = t.r;
  // Position 2 chooses by direction: beside when the mid direction is more horizontal than
  // vertical, else above or below.
  s.beside = o.boxpos == 0 || (o.boxpos == 2 && std::fabs(s.sm) < std::fabs(s.cm));
  s.side = (s.beside ? s.cm : s.sm) < 0 ? -1.0f : 1.0f;
  int ci[5] = {};
  DATATR(ci, 5, nullptr, 0);
  s.k0 = ci[4];
  int cint[4] = {};
  // This also fills pk.chr, from which DrawLabelText later takes the angle and justification to
  // restore.
  DATCHR(cint, 4, pk.chr, 10);
  s.ch = pk.chr[1], s.r2 = pk.chr[3];
  s.escape = static_cast<char>((static_cast<unsigned>(cint[1]) >> 24) & 255);
  s.label = LabelText(text, s.i, s.sweep);
  // Label box.
  int nlines = 1;
  if (!s.label.empty()) DATCXC(s.label, s.W, nlines);
  if (o.boxwi == 2) s.W = std::max(s.W, o.boxwid);
  // Mode 1 records the width of the first label that is not empty and switches to mode 2, so later
  // boxes are at least that wide. Drawing a segment thus changes the options, and the order of
  // segments matters.
  if (o.boxwi == 1 && !s.label.empty()) o.boxwid = s.W, o.boxwi = 2;
  // Lines are one character height apart and the top line adds its own height, r2 * ch. The margin
  // d surrounds the text on all four sides.
  const float d = s.ch * o.boxdi, H = static_cast<float>(nlines - 1) * s.ch + s.r2 * s.ch;
  s.bw = s.W + 2 * d, s.bh = H + 2 * d;
  // The across offset leads from the middle of the box to the first baseline: one line with ch = 1
  // and r2 = 0.7 gives 0.35 - 0.7 = -0.35, below the middle.
  s.off_along = d, s.off_across = H / 2 - s.r2 * s.ch;
  if (o.rot && s.cm < 0) s.off_along = d + s.W, s.off_across = -s.off_across;
  return s;
}

// A box along the mid direction inside the segment: as far out as the
// circle less the gap G allows, when its inner corners clear the edges.
void PlaceInsideRotated(SegmentPlan& s, float g, float rin) {
  const float hb = s.bh / 2;
  // A box as tall as the chord through the centre, or taller, cannot have its outer corners on the
  // circle, and the root below would fail.
  if (!(rin > hb)) return;
  // Distance of the inner end from the centre with the outer corners on the circle: rin = 0.5, hb
  // = 0.3 and bw = 0.2 give 0.4 - 0.2 = 0.2.
  const float e = std::sqrt(rin * rin - hb * hb) - s.bw;
  bool fits;
  if (s.sweep < kPi) {
    const float q = std::sqrt(e * e + hb * hb);
    // The inner corner lies q from the centre, and the sine turns its angle to the edge into a
    // distance. A negative e makes the sine negative, so the box is refused.
    fits = q >= g && q * std::sin(s.h - std::atan2(hb, e)) >= g;
  } else {
    // From a half turn on, the edges lie at or behind the centre, so only the distance ahead of it
    // counts.
    fits = e >= g;
  }
  if (fits) {
    s.inside = true;
    s.box[0] = s.along_m(e, -hb), s.box[1] = s.along_m(e + s.bw, -hb), s.box[2] = s.along_m(e + s.bw, hb),
    s.box[3] = s.along_m(e, hb);
  }
}

// An upright box inside the segment: its outer corner on the circle less
// the gap G, pushed off an edge it comes too near and slid back out, a few
// rounds.
void PlaceInsideUpright(SegmentPlan& s, float g, float rin) {
  const float bw = s.bw, bh = s.bh, cm = s.cm, sm = s.sm;
  // Corners relative to the box centre in the frame of the mid direction.
  const float rel[4][2] = {{bw / 2, bh / 2}, {-bw / 2, bh / 2}, {-bw / 2, -bh / 2}, {bw / 2, -bh / 2}};
  float ox[4], oy[4];
  // Turning the offsets by minus the mid angle makes the segment symmetric about the x axis, which
  // keeps the edge tests below short.
  for (int k = 0; k < 4; ++k) ox[k] = rel[k][0] * cm + rel[k][1] * sm, oy[k] = -rel[k][0] * sm + rel[k][1] * cm;
  const int k0i = ((static_cast<int>(std::trunc(2 * s.m / kPi)) % 4 + 8) % 4);
  float bx = 0, by = 0;
  bool fits = rin > std::fabs(oy[k0i]);
  // The box centre starts on the mid line, with corner k0i at distance rin from the pie's centre.
  if (fits) bx = std::sqrt(rin * rin - oy[k0i] * oy[k0i]) - ox[k0i];
  const float sh = std::sin(s.h), chh = std::cos(s.h);
  for (int round = 0; fits && round < 8; ++round) {
    for (int k = 0; k < 4; ++k) fits = fits && bx + ox[k] >= g;
    // Sectors of a half turn or more need only the test above; the edge distances below hold for
    // narrower ones.
    if (!fits || s.sweep >= kPi) break;
    float up = 1.0e30f, lo = 1.0e30f;
    for (int k = 0; k < 4; ++k) {
      const float X = bx + ox[k], Y = by + oy[k];
      // Signed distances from the upper and lower edge, positive inside. With a half sweep of 30
      // degrees, the point (1, 0) is 0.5 from both.
      up = std::min(up, X * sh - Y * chh);
      lo = std::min(lo, X * sh + Y * chh);
    }
    // The one percent of slack lets a box that was just moved to the gap pass despite rounding.
    // Blocked by both edges, it has no way to go and does not fit.
    const bool bu = up < 0.99f * g, bl = lo < 0.99f * g;
    if (bu && bl) fits = false;
    if (!bu && !bl) break;
    if (!fits) break;
    // Away from the blocking edge, then along it until the outer corner
    // is back on the circle.
    const float nx = sh, ny = bu ? -chh : chh, ux = chh, uy = bu ? sh : -sh;
    const float dist = g - (bu ? up : lo);
    bx += dist * nx, by += dist * ny;
    const float cx = bx + ox[k0i], cy = by + oy[k0i];
    // Solves for the step along the edge that brings corner k0i back to distance rin. A negative
    // disc means the sliding line misses that circle; otherwise the larger root is the outward
    // one.
    const float dot = cx * ux + cy * uy, rest = cx * cx + cy * cy - rin * rin;
    const float disc = dot * dot - rest;
    if (disc < 0) {
      fits = false;
      break;
    }
    const float step = -dot + std::sqrt(disc);
    bx += step * ux, by += step * uy;
  }
  if (fits) {
    s.inside = true;
    const Pt centre = s.along_m(bx, by);
    s.box[0] = {centre.x - bw / 2, centre.y - bh / 2}, s.box[1] = {centre.x + bw / 2, centre.y - bh / 2};
    s.box[2] = {centre.x + bw / 2, centre.y + bh / 2}, s.box[3] = {centre.x - bw / 2, centre.y + bh / 2};
  }
}

// The arrow's radial leg LR and its leg LA toward the side, for an upright
// box outside the circle of radius RC; (UA, UC) the mid direction in the
// frame of the box's side, HX the box's half extent across, U the unit.
void ArrowLegs(const SegmentPlan& s, float ua, float uc, float hx, float rc, float u, float& lr, float& la) {
  const Options& o = T().o;
  const float R = s.R;
  // With JUS on, the legs end at this common distance from the centre along the side axis, so
  // boxes line up. A distance that does not exceed the radius is replaced by one just outside it.
  const float lined = o.jus ? (o.jusd > R ? std::fabs(o.jusd) : R + 8 * u) : 0.0f;
  if (o.arrlen == 3) {
    // Both legs are taken as given, with no test that the box clears the circle.
    lr = std::max(o.arr1, 0.0f), la = std::max(o.arr2, 0.0f);
  } else if (o.jus) {
    if (o.arrlen == 2) {
      la = o.arr1 > 0 ? o.arr1 : 2 * u;
      const float rim = R * ua * s.side;
      if (lined - rim < la) {
        lr = 0, la = std::max(lined - rim, 0.0f);
      } else if (ua == 0) {
        lr = 2 * lined, la = lined;
      } else {
        // The side leg is fixed and the radial leg covers the rest: lined = 0.5, rim = 0.3, la =
        // 0.1 and |ua| = 0.8 give 0.1 / 0.8 = 0.125.
        lr = std::max((lined - la - rim) / std::fabs(ua), 0.0f);
      }
    } else {
      lr = o.arr1 > 0 ? o.arr1 : 6 * u;
      const float end = (R + lr) * std::fabs(ua);
      if (end >= lined) {
        // The radial leg alone would overshoot the line, so it is cut where it meets it and no
        // side leg remains.
        lr = std::fabs(ua) > 0 ? lined / std::fabs(ua) - R : lr;
        la = 0;
      } else {
        la = lined - end;
      }
    }
  } else {
    // Without lining up, one leg is given, the side leg for arrlen 2 and otherwise the radial one,
    // and the other is found from the circle the box must clear.
    const bool radial_given = o.arrlen != 2;
    lr = radial_given ? (o.arr1 > 0 ? o.arr1 : 6 * u) : 0.0f;
    la = radial_given ? 0.0f : (o.arr1 > 0 ? o.arr1 : 2 * u);
    const float ax = radial_given ? (R + lr) * ua : R * ua + la * s.side;
    const float ay = radial_given ? (R + lr) * uc : R * uc;
    // HX carries the sign of UC, so q is the box edge nearer the axis. A change of sign means the
    // box spans the axis, and its nearest point is then at 0.
    float q = ay - hx;
    if (q * uc < 0) q = 0;
    if (ax * ax + q * q > rc * rc) {
      if (radial_given) {
        la = 0, lr = Radial(R * ua, R * uc - hx, ua, uc, rc) - R;
        lr = std::max(lr, 0.0f);
      } else {
        lr = 0;
        float q1 = R * uc - hx;
        if (q1 * uc < 0) q1 = 0;
        la = AlongLeg(R * ua, q1, rc);
      }
    } else if (radial_given) {
      la = AlongLeg(ax, q, rc);
    } else {
      lr = Radial(ax, ay - hx, ua, uc, rc);
    }
  }
}

// An upright box outside: the arrow from the rim out by its radial leg and
// along to the side, the box beside or above its end.
void PlaceOutsideUpright(SegmentPlan& s, float g2, float u) {
  const float R = s.R, cm = s.cm, sm = s.sm, bw = s.bw, bh = s.bh;
  // For a box above or below, the frame is turned a quarter, so ArrowLegs can treat both cases
  // with the side axis first.
  const float ua = s.beside ? cm : sm, uc = s.beside ? sm : -cm;
  float hx = (s.beside ? bh : bw) / 2;
  if (uc < 0) hx = -hx;
  float lr = 0, la = 0;
  ArrowLegs(s, ua, uc, hx, R + g2, u, lr, la);
  const Pt rim{s.c.x + R * cm, s.c.y + R * sm};
  const Pt e = s.beside ? Pt{s.side, 0} : Pt{0, s.side};
  Pt tip, elbow;
  // A radial leg of at most u cannot hold the gap between rim and tip, so the rest of the gap is
  // taken toward the side and the tip becomes the elbow.
  if (lr <= u) {
    tip = {rim.x + lr * cm + (u - lr) * e.x, rim.y + lr * sm + (u - lr) * e.y};
    elbow = tip;
  } else {
    tip = {rim.x + u * cm, rim.y + u * sm};
    elbow = {rim.x + lr * cm, rim.y + lr * sm};
  }
  const Pt b{elbow.x + la * e.x, elbow.y + la * e.y};
  s.arrow_tip = tip;
  // The side leg is shorter than the gap to the box, so the remainder is taken off the radial leg.
  // If that leg is short too, there is no arrow.
  if (la <= u) {
    if (lr > u) {
      s.arrow = true;
      s.arrow_from = {elbow.x - (u - la) * cm, elbow.y - (u - la) * sm};
    }
  } else {
    s.arrow = true;
    s.side_from = {b.x - u * e.x, b.y - u * e.y};
    s.side_to = elbow;
    // With a real radial leg, the side leg is a plain line and the arrow starts at the elbow;
    // without one, the arrow itself runs along the side.
    s.side_line = lr > u;
    s.arrow_from = s.side_line ? elbow : s.side_from;
  }
  if (s.beside) {
    const float x0 = s.side > 0 ? b.x : b.x - bw;
    s.box[0] = {x0, b.y - bh / 2}, s.box[1] = {x0 + bw, b.y - bh / 2};
    s.box[2] = {x0 + bw, b.y + bh / 2}, s.box[3] = {x0, b.y + bh / 2};
  } else {
    const float y0 = s.side > 0 ? b.y : b.y - bh;
    s.box[0] = {b.x - bw / 2, y0}, s.box[1] = {b.x + bw / 2, y0};
    s.box[2] = {b.x + bw / 2, y0 + bh}, s.box[3] = {b.x - bw / 2, y0 + bh};
  }
}

// Where the label goes: inside when asked and it fits, else outside with
// its arrow unless only inside was allowed.
void PlaceLabel(SegmentPlan& s) {
  const Options& o = T().o;
  const bool has_label = !s.label.empty();
  if (has_label && (o.ins == 1 || o.ins == 2)) {
    // Gaps are in character heights, with a floor of 0.01.
    const float g = std::max(o.gap_in, 0.01f) * s.ch;
    const float rin = s.R - g;
    if (o.rot) {
      PlaceInsideRotated(s, g, rin);
    } else {
      PlaceInsideUpright(s, g, rin);
    }
  }
  // With INS 2 a label that does not fit inside is left out altogether; with INS 0 the inside is
  // not tried.
  s.show_label = has_label && (s.inside || o.ins != 2);
  s.outside = s.show_label && !s.inside;
  if (!s.outside) return;
  const float g2 = std::max(o.gap_out, 0.01f) * s.ch;
  // The small gap at both ends of the arrow: a gap of 1 and ch = 0.016 give 0.002.
  const float u = std::min(g2, s.ch) / 8;
  if (o.rot) {
    const float R = s.R, bw = s.bw, bh = s.bh;
    s.box[0] = s.along_m(R + g2, -bh / 2), s.box[1] = s.along_m(R + g2 + bw, -bh / 2);
    s.box[2] = s.along_m(R + g2 + bw, bh / 2), s.box[3] = s.along_m(R + g2, bh / 2);
    s.arrow_from = s.along_m(R + g2 - u, 0), s.arrow_tip = s.along_m(R + u, 0);
    s.arrow = true;
  } else {
    PlaceOutsideUpright(s, g2, u);
  }
}

// The sector filled and outlined; a label box inside is cut out of a
// hatching that leaves it blank.
void DrawSector(const SegmentPlan& s, int fillkind, FillRoutine routine, float angle, float spacing, int& colour) {
  const Options& o = T().o;
  const bool cut = s.show_label && s.inside && fillkind == -1 && o.textbo;
  // Four points fewer for the arc leave room for the box corners within the same total of 80.
  const int nmax = cut ? 76 : 80;
  float x[84], y[84];
  int n = 0;
  VXPARC(s.c.x, s.c.y, s.R, s.a0, s.sweep, nmax, x, y, n);
  // The outline below must use this count, as n may grow by the four corners of the cut.
  const int sector = n;
  int parts[1] = {n + 1};
  if (cut) {
    for (int k = 0; k < 4; ++k) x[n + k] = s.box[k].x, y[n + k] = s.box[k].y;
    n += 4;
  }
  if (fillkind != 0) routine(x, y, n, parts, cut ? 1 : 0, x[0], y[0], spacing, angle, fillkind < 0 ? 1 : fillkind);
  const int outline = fillkind != 0 && o.outlin >= 0 ? o.outlin : s.k0;
  // A solid fill already in the outline's colour needs no outline.
  if (!(fillkind == 1 && outline == s.k0)) {
    SetColour(colour, outline);
    VXPPOL(x, y, sector, 1, P().outknd);
  }
}

// The arrow, the box's fill and frame; the colour the text stands on.
int DrawLabelBox(const SegmentPlan& s, int fillkind, FillRoutine routine, float angle, float spacing, int& colour) {
  const Package& pk = P();
  const Options& o = T().o;
  const int k0 = s.k0;
  if (s.outside && s.arrow && o.arrow != 0) {
    SetColour(colour, o.arrcol >= 0 ? o.arrcol : k0);
    if (s.side_line) {
      const float sx[2] = {s.side_from.x, s.side_to.x}, sy[2] = {s.side_from.y, s.side_to.y};
      VXPPOL(sx, sy, 2, 0, pk.outknd);
    }
    PLARRW(s.arrow_from.x, s.arrow_from.y, s.arrow_tip.x, s.arrow_tip.y, 1.0f, o.arrsiz, o.arrow == 1 ? 1 : 0);
  }
  // The solid colour beneath the text, which DrawLabelText compares with the entry colour; -1
  // stands for a fill that is not solid.
  int under = k0;
  // Only filled segments get a filled box; in hatching, DrawSector has already left the space
  // blank.
  if (o.textbo && fillkind > 0) {
    int fill = fillkind, fc = k0;
    // A colour of 0 or more fills the box solid, a value below -2 gives the fill kind as its
    // negative, and -1 or -2 keep the segment's own fill.
    if (o.boxco >= 0) {
      fill = 1, fc = o.boxco;
    } else if (o.boxco < -2) {
      fill = -o.boxco;
    }
    // Inside the segment, the same fill in the same colour is already there and is not drawn
    // again.
    if (fill != fillkind || s.outside || (fill == 1 && fc != k0)) {
      SetColour(colour, fc);
      float bx[4], by[4];
      for (int k = 0; k < 4; ++k) bx[k] = s.box[k].x, by[k] = s.box[k].y;
      routine(bx, by, 4, nullptr, 0, bx[0], by[0], spacing, angle, fill);
    }
    under = fill == 1 ? fc : -1;
  }
  if (o.frameb) {
    SetColour(colour, o.framec >= 0 ? o.framec : k0);
    float bx[4], by[4];
    for (int k = 0; k < 4; ++k) bx[k] = s.box[k].x, by[k] = s.box[k].y;
    VXPPOL(bx, by, 4, 1, pk.frmknd);
  }
  return under;
}

// The label's text in its box, line by line, turned with the mid direction
// when asked; the character angle and justification restored.
void DrawLabelText(const SegmentPlan& s, int fillkind, int under, int& colour) {
  Package& pk = P();
  const Options& o = T().o;
  const int k0 = s.k0;
  const float cm = s.cm, sm = s.sm, ch = s.ch;
  int tc = o.textco >= 0 ? o.textco : k0;
  // Text in the entry colour would vanish on a solid ground of that colour, so the next colour
  // index is used.
  if (o.textco < 0 && under == k0 && fillkind > 0) tc = k0 + 1;
  SetColour(colour, tc);
  const float rot = pk.chr[7], jx = pk.chr[8], jy = pk.chr[9];
  float theta = 0;
  // On the left half the text is turned by a further half turn so that it does not stand upside
  // down: m = 2.5 becomes about 5.64.
  if (o.rot) theta = cm < 0 ? std::fmod(s.m + kPi, 2 * kPi) : s.m;
  CROTA(theta);
  int ju = o.textju == 0 ? 2 : o.textju;
  // 4 sets the text to the right on the right half of the pie and to the left on the left half; 5
  // does the reverse.
  if (ju == 4) ju = cm >= 0 ? 3 : 1;
  if (ju == 5) ju = cm >= 0 ? 1 : 3;
  const float f = ju == 1 ? 0.0f : ju == 3 ? 1.0f : 0.5f;
  CJUST(f, 0.0f);
  const float ct = std::cos(theta), st = std::sin(theta);
  Pt anchor;
  if (o.rot) {
    const Pt inner{(s.box[0].x + s.box[3].x) / 2, (s.box[0].y + s.box[3].y) / 2};
    anchor = {inner.x + s.off_along * cm - s.off_across * sm, inner.y + s.off_along * sm + s.off_across * cm};
    if (cm < 0)
      anchor = {inner.x + (s.off_along - s.W) * ct - s.off_across * st,
                inner.y + (s.off_along - s.W) * st + s.off_across * ct};
  } else {
    anchor = {s.box[0].x + s.off_along, (s.box[0].y + s.box[2].y) / 2 + s.off_across};
  }
  const std::string& label = s.label;
  // Left-set text goes out in one call; other settings need a start point for each line, so the
  // label is split at the escape character followed by N.
  if (f == 0) {
    LINE(anchor.x, anchor.y, 0);
    CHARC(label);
  } else {
    const std::string split = std::string(1, s.escape) + "N";
    size_t from = 0;
    // Equality is allowed so that a break at the very end still gives a last, empty line.
    for (int line = 0; from <= label.size(); ++line) {
      size_t at = label.find(split, from);
      if (at == std::string::npos) at = label.size();
      const float along = s.W * f, down = -static_cast<float>(line) * ch;
      LINE(anchor.x + along * ct - down * st, anchor.y + along * st + down * ct, 0);
      CHARC(std::string_view(label).substr(from, at - from));
      from = at + split.size();
      if (at == label.size()) break;
    }
  }
  CROTA(rot);
  CJUST(jx, jy);
}

void Segment(int iseg, std::string_view text, int fillkind, FillRoutine routine, float angle, float spacing) {
  SegmentPlan s = PlanSegment(iseg, text);
  PlaceLabel(s);
  int colour = s.k0;
  // The sector comes first because the box and text are drawn over it.
  if (iseg > 0) DrawSector(s, fillkind, routine, angle, spacing, colour);
  if (s.show_label) {
    const int under = DrawLabelBox(s, fillkind, routine, angle, spacing, colour);
    DrawLabelText(s, fillkind, under, colour);
  }
  SetColour(colour, s.k0);
}

void Draw(int routine, int iseg, std::string_view label, int fillkind, float angle) {
  Pie& t = T();
  if (t.n == 0) {
    VXPARG(0);
    Error(662, 0);
    return;
  }
  // Positive and negative numbers have separate ranges, so that a negative one keeps its
  // label-only meaning.
  iseg = iseg >= 0 ? Check(1, iseg, 1, t.n) : Check(1, iseg, -t.n, -1);
  float spacing = 1;
  FillRoutine fill = routine == 667 ? VXPHAT : VXPFIL;
  if (routine == 667) {
    // Hatching needs a positive segment number and an angle of 0 or more; a negative angle leaves
    // just the outline. Kind -1 marks hatching for the later steps, and the spacing is converted
    // to page units.
    if (iseg > 0 && angle >= 0) {
      float dx = 1, dy = 1;
      MMLENG("PAGE", dx, dy);
      spacing = P().hatspf * dx;
      fillkind = -1;
      angle *= kDegree;
    } else {
      fillkind = 0;
    }
  }
  Segment(iseg, label, fillkind, fill, angle, spacing);
}

}  // namespace

// The place is reset at once, the options and values at the next Init.
void PieDefaults() {
  Pie& t = T();
  t.xc = 0.5f, t.yc = 0.5f, t.r = 0.35f;
  t.ini = 0;
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

void DEFPIE(float xc, float yc, float r) {
  VXPENT(660);
  Pie& t = T();
  t.xc = xc, t.yc = yc, t.r = r;
  VXPEXI();
}

void PIEDEF(const float* v, int n) {
  VXPENT(665);
  Init();
  Pie& t = T();
  n = Check(2, n, 1, kMaxSegments);
  t.n = n;
  double sum = 0;
  // Negative values count by magnitude and those that are not finite as zero, here and in the
  // angles and percentages below.
  for (int i = 0; i < n; ++i) sum += std::isfinite(v[i]) ? std::fabs(v[i]) : 0.0;
  VXPARG(1);
  if (!(sum >= P().epstol) || !std::isfinite(sum) || sum > 1.0e37) {
    // With no segments, later drawing calls report error 662 instead of using old angles.
    t.n = 0;
    Error(112, 0);
    VXPEXI();
    return;
  }
  const float s = static_cast<float>(sum);
  // Value per radian. Values 1, 1 and 2 give 4 / 6.283 = 0.637 and cumulative angles of about
  // 1.571, 3.142 and 6.283.
  t.scale = s / kPi * 0.5f;
  t.ang[0] = 0;
  for (int i = 1; i <= n; ++i) {
    const float vi = std::isfinite(v[i - 1]) ? v[i - 1] : 0.0f;
    const float a = std::fabs(t.ang[i - 1]) + std::fabs(vi) / t.scale;
    t.ang[i] = vi < 0 ? -a : a;
  }
  // The exact full turn replaces the accumulated sum, so rounding cannot leave a gap before the
  // first segment.
  t.ang[n] = kFullTurn;
  if (t.o.dfk == 0) {
    t.vk = t.vw = t.vd = 0;
    for (int i = 0; i < n; ++i) {
      int k, w, d;
      NicFmt(0, 0, v[i], k, w, d);
      // One format wide enough for the largest kind, width and decimals found, so the labels look
      // alike.
      t.vk = std::max(t.vk, k), t.vw = std::max(t.vw, w), t.vd = std::max(t.vd, d);
    }
  }
  const int q = t.o.pfk == 1 ? 0 : t.o.pfd;
  const float f = std::pow(10.0f, static_cast<float>(q));
  int pc[kMaxSegments], rem[kMaxSegments];
  for (int i = 0; i < n; ++i) {
    const float vi = std::isfinite(v[i]) ? std::fabs(v[i]) : 0.0f;
    const float pi = vi / s * 100;
    // Percentages are kept as whole units of the last decimal shown, and rem holds the rounding
    // error in thousandths of such a unit, negative after rounding up.
    pc[i] = static_cast<int>(pi * f + 0.5f);
    rem[i] = static_cast<int>((pi * f - static_cast<float>(pc[i])) * 1000);
  }
  if (t.o.sum) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += pc[i];
    const int dsum = total - static_cast<int>(100 * f + 0.5f);
    const int sg = dsum >= 0 ? 1 : -1;
    // Moves the units missing or in excess to the segments whose rounding was furthest off, at
    // most once each. Three equal values with one decimal give 333 each, 999 in all; the first
    // becomes 334, and the labels read 33.4, 33.3 and 33.3.
    for (int step = 0; step < std::abs(dsum); ++step) {
      int best = -1;
      for (int i = 0; i < n; ++i) {
        if (sg * rem[i] >= 10000) continue;
        if (best < 0 || sg * rem[i] < sg * rem[best]) best = i;
      }
      if (best < 0) break;
      pc[best] -= sg;
      rem[best] = sg * 10000;
    }
  }
  for (int i = 0; i < n; ++i) t.pct[i] = static_cast<float>(pc[i]) / f;
  VXPEXI();
}

// The caller's arrays must hold what the keyword reads: up to three integers for DFORM and PFORM,
// two reals for ARRLEN.
void PIESET(std::string_view key, const int* ival, const float* rval) {
  VXPENT(666);
  Init();
  Options& o = T().o;
  VXPARG(1);
  const int k = VXPOPT(kKeywords, 6, 28, key);
  auto iv = [&](int lo, int hi) { return Check(2, ival[0], lo, hi); };
  switch (k) {
    case 0: Error(682, -1); break;
    case 1: o.ins = iv(0, 2); break;
    case 2: o.rot = iv(0, 1); break;
    case 3: o.exp = iv(0, 1) == 1 ? rval[0] : 0.0f; break;
    case 4: o.boxdi = rval[0]; break;
    case 5: o.arrow = iv(0, 2); break;
    case 6:
      o.angmode = iv(0, 3);
      o.ang = rval[0] * kDegree;
      break;
    case 7:
      o.jus = iv(0, 1);
      o.jusd = rval[0];
      break;
    case 8:
      o.dat = iv(0, 1);
      After(key, o.dattxt);
      break;
    case 9:
      o.per = iv(0, 1);
      After(key, o.pertxt);
      break;
    case 10: After(key, o.pretxt); break;
    case 11: o.textco = iv(-1, 32767); break;
    case 12: o.boxco = iv(-8191, 32767); break;
    case 13: o.framec = iv(-1, 32767); break;
    case 14: o.textbo = iv(0, 1); break;
    case 15: o.frameb = iv(0, 1); break;
    case 16: o.sum = iv(0, 1); break;
    case 17: o.outlin = iv(-1, 32767); break;
    case 18: {
      const float gap = std::max(rval[0], 0.01f);
      // 1 sets the inside gap only, 2 the outside gap only, and other values set both.
      if (ival[0] != 2) o.gap_in = gap;
      if (ival[0] != 1) o.gap_out = gap;
      break;
    }
    case 19: o.arrcol = iv(-1, 32767); break;
    case 20: o.segbla = iv(0, 1); break;
    case 21:
      o.dfk = iv(0, 3);
      if (o.dfk >= 1) o.dfw = ival[1];
      if (o.dfk >= 2) o.dfd = ival[2];
      break;
    case 22:
      o.pfk = iv(0, 3);
      if (o.pfk == 0) {
        o.pfk = 2, o.pfw = 3, o.pfd = 1;
      } else {
        o.pfw = ival[1];
        o.pfd = o.pfk == 1 ? 0 : Check(2, ival[2], 0, 4);
      }
      break;
    case 23: o.textju = iv(0, 5); break;
    case 24:
      // State 2 restores the options but keeps the values and angles from PIEDEF.
      T().ini = 2;
      Init();
      break;
    case 25:
      o.arrlen = iv(0, 3);
      o.arr1 = rval[0], o.arr2 = rval[1];
      break;
    case 26:
      o.boxwi = iv(0, 2);
      o.boxwid = rval[0];
      break;
    case 27: o.arrsiz = rval[0] > 0 ? rval[0] : 0.3f; break;
    case 28: o.boxpos = iv(0, 2); break;
    default: break;
  }
  VXPEXI();
}

void HACSEG(int iseg, std::string_view label, float angle) {
  VXPENT(667);
  Init();
  Draw(667, iseg, label, 0, angle);
  VXPEXI();
}

void FILSEG(int iseg, std::string_view label, int fill) {
  VXPENT(668);
  Init();
  // Without a pie the fill is not checked, so Draw's error about the missing values is the one
  // reported.
  if (T().n != 0) fill = Check(3, fill, 1, 8191);
  Draw(668, iseg, label, fill, 0);
  VXPEXI();
}
