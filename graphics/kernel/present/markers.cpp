// Markers, curves and curve legends: the 90 built-in marker kinds made of 24
// base shapes, curves broken at undefined values, point symbols, legend
// entries, and the table of blanked areas (kept, never clipped against).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

struct Vertex {
  int x, y;
};
// One stroke or outline of a shape. Only closed pieces can be filled; open ones are drawn as
// lines.
struct Piece {
  bool closed;
  std::vector<Vertex> v;
};

// The base shapes on the marker's grid (-40..40); 40 is half the marker.
const std::vector<std::vector<Piece>>& Bases() {
  // The position in this list is the base number that kKinds refers to, so inserting or reordering
  // shapes changes the markers.
  static const std::vector<std::vector<Piece>> bases = {
      {{true, {{-20, -20}, {-20, 20}, {20, 20}, {20, -20}}}},
      {{true, {{-34, -20}, {34, -20}, {0, 40}}}},
      {{true, {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}}}},
      {{true, {{0, -40}, {40, 0}, {0, 40}, {-40, 0}}}},
      {{true,
        {{-37, -15},
         {-28, -28},
         {-15, -37},
         {0, -40},
         {15, -37},
         {28, -28},
         {37, -15},
         {40, 0},
         {37, 15},
         {28, 28},
         {15, 37},
         {0, 40},
         {-15, 37},
         {-28, 28},
         {-37, 15},
         {-40, 0}}}},
      {{true, {{0, -25}, {40, 0}, {0, 25}, {-40, 0}}}},
      {{true, {{25, 0}, {0, 40}, {-25, 0}}}},
      {{false, {{0, -40}, {0, 40}}}, {false, {{-40, 0}, {40, 0}}}},
      {{false, {{-40, -40}, {40, 40}}}, {false, {{-40, 40}, {40, -40}}}},
      {{false, {{-34, -20}, {0, 0}, {34, -20}}}, {false, {{0, 0}, {0, 40}}}},
      {{false, {{-20, -20}, {20, 20}}}, {false, {{-20, 20}, {20, -20}}}},
      {{false, {{-28, -28}, {28, 28}}}, {false, {{-28, 28}, {28, -28}}}},
      {{false, {{-40, 0}, {40, 0}}}, {false, {{0, 25}, {0, -25}}}},
      {{true, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}}},
      {{true, {{23, 0}, {0, 40}, {-23, 0}}}},
      {{true, {{-23, 0}, {-34, -20}, {34, -20}, {23, 0}}}},
      {{true, {{40, 0}, {40, 40}, {-40, 40}, {-40, 0}}}},
      {{true, {{-40, -40}, {40, -40}, {0, 0}, {40, 40}, {-40, 40}, {0, 0}}}},
      {{true,
        {{28, 28},
         {15, 37},
         {0, 40},
         {-15, 37},
         {-28, 28},
         {0, 0},
         {-28, -28},
         {-15, -37},
         {0, -40},
         {15, -37},
         {28, -28},
         {0, 0}}}},
      {{true, {{-34, -20}, {0, -20}, {0, 40}}}},
      {{true, {{0, -20}, {34, -20}, {0, 40}}}},
      {{true, {{40, 0}, {0, 25}, {-40, 0}}}},
      {{true, {{40, 0}, {0, 40}, {-40, 0}}}},
      {{true, {{40, 0}, {37, 15}, {28, 28}, {15, 37}, {0, 40}, {-15, 37}, {-28, 28}, {-37, 15}, {-40, 0}}}},
  };
  return bases;
}

// Below 100 an entry is one shape code, otherwise two: the hundreds part and the last two digits.
// A shape code is the base plus 25 for each quarter turn. Kind 12 is 5951: code 59 is base 9
// turned twice, and code 51 is base 1 turned twice.
constexpr int kKinds[90] = {0,    1,    51,   7,    8,    2,    3,    4,    708,  703,  700,  901,  5951, 1205, 3730,
                            702,  703,  704,  904,  5904, 800,  901,  5951, 5,    30,   802,  1003, 1104, 104,  5104,
                            1300, 1301, 1351, 1305, 1330, 1302, 1303, 1304, 504,  3004, 0,    1,    51,   5,    30,
                            2,    3,    4,    1702, 4202, 0,    1401, 6551, 2105, 630,  1602, 2203, 2304, 1804, 4304,
                            0,    1501, 6451, 7105, 5630, 6602, 7203, 7304, 104,  5104, 0,    1901, 7051, 8105, 9630,
                            9102, 9703, 9804, 504,  3004, 0,    2001, 6951, 3105, 4630, 4102, 4703, 4804, 502,  3002};

// Turns by r quarter turns clockwise with y pointing up: one turn takes (0,40) to (40,0).
Vertex Turn(Vertex v, int r) {
  switch (r) {
    case 1: return {v.y, -v.x};
    case 2: return {-v.x, -v.y};
    case 3: return {-v.y, v.x};
    default: return v;
  }
}

// Draws one shape code centred on x, y, where u is the length of one grid unit.
void Shape(int code, float x, float y, float u, bool filled, float spacing) {
  Package& p = P();
  const int base = code % 25, turns = code / 25;
  // 24 bases exist but the remainder can be 24, which draws nothing.
  if (base >= static_cast<int>(Bases().size())) return;
  for (const Piece& piece : Bases()[static_cast<size_t>(base)]) {
    std::vector<float> px, py;
    for (Vertex v : piece.v) {
      const Vertex t = Turn(v, turns);
      px.push_back(x + u * static_cast<float>(t.x));
      py.push_back(y + u * static_cast<float>(t.y));
    }
    const int n = static_cast<int>(px.size());
    if (piece.closed && filled) {
      // Solid filling is hatching with a single set of lines and no crossing set. The user's hatch
      // settings are shared state, so they are saved and put back around the call.
      const int hatnum = p.hatnum, crsnum = p.crsnum;
      p.hatnum = 1, p.crsnum = 0;
      VXPHAT(px.data(), py.data(), n, nullptr, 0, px[0], py[0], spacing, 0.0f, 1);
      p.hatnum = hatnum, p.crsnum = crsnum;
    }
    // The outline follows the filling; open pieces get just this line.
    VXPPOL(px.data(), py.data(), n, piece.closed ? 1 : 0, 1);
  }
}

// The count of a data routine: above 10000 a warning and nothing drawn.
bool Count(int& n) {
  VXPARG(3);
  if (n > 10000) {
    Error(112, n);
    return false;
  }
  n = Check(3, n, 1, 10000);
  return n >= 1;
}

// Stores a blanked area of KIND with the box of its points and, for
// polygons, the points themselves; 1 when the table is full.
int Add(int kind, const float* x, const float* y, int n, bool vertices) {
  Package& p = P();
  const int stored = vertices ? n : 0;
  // Room is checked before anything is written: 100 areas and 1000 points, where each area needs
  // two points for its box plus any vertices. A polygon of 5 vertices takes 7.
  if (p.nblka > 99 || p.nblkp + stored + 2 > 1000) {
    // The flag makes the overflow message appear once rather than for each refused area.
    if (p.blkovf == 0) Error(672, p.nblka - 100);
    p.blkovf = 1;
    return 1;
  }
  BlankArea& a = p.areas[p.nblka++];
  // The index of the area's first point is stored counted from 1, while nblkp itself counts the
  // points in use.
  a = {kind, p.nblkp + 1, vertices ? n : 2, 1};
  // The box starts from the first point, so n must be at least 1.
  float box[4] = {x[0], y[0], x[0], y[0]};
  for (int i = 1; i < n; ++i) {
    box[0] = std::min(box[0], x[i]), box[1] = std::min(box[1], y[i]);
    box[2] = std::max(box[2], x[i]), box[3] = std::max(box[3], y[i]);
  }
  // An area's points lie in a fixed order: lower box corner, upper box corner, then the vertices.
  p.blkx[p.nblkp] = box[0], p.blky[p.nblkp] = box[1];
  p.blkx[p.nblkp + 1] = box[2], p.blky[p.nblkp + 1] = box[3];
  for (int i = 0; i < stored; ++i) p.blkx[p.nblkp + 2 + i] = x[i], p.blky[p.nblkp + 2 + i] = y[i];
  p.nblkp += stored + 2;
  return 0;
}

}  // namespace

// size is both input and output: a negative value is replaced by the default size, so a caller
// drawing many markers has it worked out once.
void VXPMRK(int kind, float x, float y, float& size, int blank) {
  (void)blank;
  Package& p = P();
  int k = 0;
  bool filled = false;
  if (kind >= 0) {
    // The last two digits choose the kind, and 90 to 99 fall back to 0. Kinds 40 and up are
    // filled, while 0 to 7 are filled only from 100 on: 3 is open, 103 filled. A negative marker
    // draws kind 0 unfilled.
    k = kind % 100;
    if (k > 89) k = 0;
    filled = k >= 40 || (k <= 7 && kind >= 100);
  }
  float page_dx = 1, page_dy = 1;
  Millimetre("PAG", page_dx, page_dy);
  if (size < 0) {
    float m = 0;
    DATMAR(m);
    // Without a set marker size the default is 3 mm; a set one is first turned from NDC units into
    // millimetres.
    float mm = 3.0f;
    if (m != 0) {
      float ndc_dx = 1, ndc_dy = 1;
      Millimetre("NDC", ndc_dx, ndc_dy);
      mm = m / ndc_dx;
    }
    size = mm * page_dx;
  }
  // The grid runs from -40 to 40, so 80 units make the full size: size 8 puts vertex 40 at a
  // distance of 4.
  const float u = size / 80;
  // Fill lines lie one pen width apart, so that neighbouring strokes meet.
  const float spacing = p.penwid * page_dx;
  const int code = kKinds[k];
  if (code < 100) {
    Shape(code, x, y, u, filled, spacing);
  } else {
    // Only the first shape of a pair is filled; the second goes over it as an outline. Kind 8 is
    // 708, a plus with a diagonal cross on top.
    Shape(code / 100, x, y, u, filled, spacing);
    Shape(code % 100, x, y, u, false, spacing);
  }
}

// An empty polygon is refused here because Add reads the first point.
int VXPBPO(const float* x, const float* y, int n) { return n >= 1 ? Add(1, x, y, n, true) : 1; }

int VXPBRE(float x1, float x2, float y1, float y2) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  return Add(2, x, y, 2, false);
}

int VXPBLK(const float* x, const float* y, int n, int mode) {
  if (mode != 0) {
    VXPBPO(x, y, n);
    return 0;
  }
  return 1;  // blanking is off: everything is visible
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

void PLOTAB(const float* x, const float* y, int n, int mode) {
  VXPENT(621);
  Package& p = P();
  if (Count(n)) {
    if (!p.trfok) VXPTRF();
    // Code 0 moves to a point without drawing. An undefined point sets it again, so the curve
    // breaks there: with the third of five points undefined, two separate lines appear.
    int code = 0;
    for (int i = 1; i <= n; ++i) {
      const float px = VXPVAL(1, x, i), py = VXPVAL(2, y, i);
      if (Undefined(p.slotlv[0]) || Undefined(p.slotlv[1])) {
        code = 0;
        continue;
      }
      VXPPEN(px, py, code);
      code = mode;
    }
    VXPEND();
  }
  VXPEXI();
}

void PLOMAR(const float* x, const float* y, int n, int marker) {
  VXPENT(624);
  Package& p = P();
  if (Count(n)) {
    marker = Check(4, marker, -255, 255);
    if (!p.trfok) VXPTRF();
    // The final position if every point is undefined and no marker is drawn.
    float last[2] = {0.5f, 0.5f};
    // Negative so that the first VXPMRK call fills in the default size, which later markers reuse.
    float size = -1.0f;
    for (int i = 1; i <= n; ++i) {
      const float px = VXPVAL(1, x, i), py = VXPVAL(2, y, i);
      if (Undefined(p.slotlv[0]) || Undefined(p.slotlv[1])) continue;
      VXPMRK(marker, px, py, size, 0);
      last[0] = px, last[1] = py;
    }
    // Leaves the current position on the last marker drawn, whatever strokes the marker itself
    // ended with.
    LINE(last[0], last[1], 0);
    VXPEND();
  }
  VXPEXI();
}

void TABLEG(int linekind, int marker, std::string_view text) {
  VXPENT(631);
  Package& p = P();
  linekind = Check(1, linekind, 0, 255);
  marker = Check(2, marker, -255, 255);
  Characters();
  // Saved because the entry is laid out unrotated and unjustified; both settings are restored at
  // the end.
  const float angle = p.chr[7], jx = p.chr[8], jy = p.chr[9];
  const float cw = p.chr[0], ch = p.chr[1];
  if (angle != 0) CROTA(0.0f);
  if (jx != 0 || jy != 0) CJUST(0.0f, 0.0f);
  float x0 = 0, y0 = 0, z0 = 0;
  DATUSR(x0, y0, z0);
  // Without a marker the sample is a level line from one to three character widths. With one it
  // rises to the marker at two widths and falls again. The text starts at four widths either way.
  if (marker < 0) {
    const float lx[2] = {x0 + cw, x0 + 3 * cw}, ly[2] = {y0 + 0.5f * cw, y0 + 0.5f * cw};
    VXPPOL(lx, ly, 2, 0, linekind);
  } else {
    float size = -1.0f;
    VXPMRK(marker, x0 + 2 * cw, y0 + 0.5f * cw, size, 0);
    const float lx[3] = {x0 + 0.5f * cw, x0 + 2 * cw, x0 + 3.5f * cw}, ly[3] = {y0, y0 + 0.5f * cw, y0};
    VXPPOL(lx, ly, 3, 0, linekind);
  }
  VXPTXT(x0 + 4 * cw, y0, text);
  float w = 0;
  int lines = 1;
  DATCXC(text.substr(0, static_cast<size_t>(VXLTRM(text))), w, lines);
  // Puts the position below the text, two lines of text giving 2.5 character heights, so that
  // successive entries stack.
  VXPPEN(x0, y0 - (static_cast<float>(lines) + 0.5f) * ch, 0);
  if (angle != 0) CROTA(angle);
  if (jx != 0 || jy != 0) CJUST(jx, jy);
  VXPEXI();
}

void BLACIR(float x, float y, float r) {
  VXPENT(658);
  Package& p = P();
  // A circle is stored as its bounding box and then relabelled as kind 3. This happens only on
  // success, since with a full table the last entry belongs to another area.
  if (VXPBRE(x - r, x + r, y - r, y + r) == 0) p.areas[p.nblka - 1].kind = 3;
  VXPEXI();
}

void BLAARC(float xc, float yc, float r, float start, float sweep, int sector) {
  VXPENT(659);
  float x[64], y[64];
  int n = 0;
  VXPARC(xc, yc, r, start * kDegree, sweep * kDegree, 64, x, y, n);
  // With sector 0 the last point VXPARC returned is left out; if none remain, VXPBPO stores
  // nothing.
  if (sector == 0) --n;
  VXPBPO(x, y, n);
  VXPEXI();
}
