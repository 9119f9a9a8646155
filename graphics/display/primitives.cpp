/*
 * Draws single polygons and lines into the display being drawn. DWDPOL and DWDLIN pass through the
 * same stages: give the points to DWWCTR, leave when DWWOUT finds them off the window, work out
 * colours and line types, and hand the element to DWWSPL or DWWSLN. When these answer status 1,
 * DWWPOL or DWWLIN sends it straight to the graphics kernel instead.
 */
#include "graphics/display/primitives.h"

#include <algorithm>
#include <string>

#include "graphics/display/colours.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"

namespace dw {
namespace {

// Both the limit on polygon edges and the size of the edge attribute arrays, so the two must
// change together.
constexpr int kEdges = 10;

// The element object (5..7) a primitive's colour is bound to, else 0.
int Binding(int object) {
  // The clamp keeps the index valid even for a sel_num of 0, which reads the first slot.
  const int link = S().colours.link[std::clamp(S().sel_num, 1, kSlots) - 1][object];
  return link >= 5 && link <= 7 ? link : 0;
}

void NotDrawn(std::string_view routine) {
  MSGPUT("Programming error using Ploven routine " + std::string(routine));
  MSGPUT("A display is not being drawn");
  MSGUSE(2);
}

// The part of the edge between fractions A and B, where D is the full step from start to end, not
// a unit vector. With s[0] = 2 and d[0] = 10, fractions 0 and 0.15 give x from 2 to 3.5.
void Piece(int id, const float* s, const float* d, float a, float b, int colour, int ltype, int& status) {
  const float x[2] = {s[0] + a * d[0], s[0] + b * d[0]};
  const float y[2] = {s[1] + a * d[1], s[1] + b * d[1]};
  const float z[2] = {s[2] + a * d[2], s[2] + b * d[2]};
  DWWSLN(id, x, y, z, colour, ltype, status);
}

}  // namespace
}  // namespace dw

using dw::S;

// True only when all points lie beyond the same side, so a true result never hides anything
// visible, but a false one may still miss the window. For a window of 0..1 the line from (-1, 0.5)
// to (0.5, 2) passes outside the corner and still gives false. Mode 0 takes window coordinates and
// does not read Z.
bool DWWOUT(int mode, int n, const float* x, const float* y, const float* z) {
  const dw::Traced traced("DWWOUT", mode, n);
  const float* w = S().working_window;
  bool left = true, right = true, below = true, above = true;
  for (int i = 0; i < n; ++i) {
    float px = x[i], py = y[i], pz = 0;
    if (mode != 0) USRWIN(x[i], y[i], z[i], px, py, pz);
    left = left && px < w[0];
    right = right && px > w[1];
    below = below && py < w[2];
    above = above && py > w[3];
    if (!left && !right && !below && !above) return false;
  }
  return true;
}

// KIND 1001..2000 is a fill of KIND - 1000 with edges on top, 2001 edges alone, and other values a
// plain fill. Edges beyond NEC or NLT keep the last colour or type set.
void DWWPOL(const float* x, const float* y, const float* z, int n, int kind, int surf, int nec, const int* ec, int nlt,
            const int* lt) {
  const dw::Traced traced("DWWPOL", n, kind, surf, nec, nlt);
  if (kind < 1001 || kind > 2001) {
    COTIND(surf);
    POLY3(x, y, z, n, kind);
    return;
  }
  // With one edge the closing step goes to the second point, so N 1 draws an open line and the
  // arrays must hold two points.
  const int back = n == 1 ? 1 : 0;
  if (kind <= 2000) {
    COTIND(surf);
    LINE3(x[0], y[0], z[0], 0);
    POLY3(x, y, z, n, kind - 1000);
  } else if (nec == 0) {
    COTIND(surf);
  }
  LINE3(x[0], y[0], z[0], 0);
  int ltype = 1;
  for (int i = 1; i <= n; ++i) {
    if (i <= nec) COTIND(ec[i - 1]);
    if (i <= nlt) ltype = lt[i - 1];
    const int to = i < n ? i : back;
    LINE3(x[to], y[to], z[to], ltype);
  }
}

void DWWLIN(const float* x, const float* y, const float* z, int colour, int ltype) {
  const dw::Traced traced("DWWLIN", colour, ltype);
  COTIND(colour);
  LINE3(x[0], y[0], z[0], 0);
  LINE3(x[1], y[1], z[1], ltype);
}

void DWDPOL(int id, int nv, const int* vpn, const float* x, const float* y, const float* z, int n, int kind,
            int& status) {
  const dw::Traced traced("DWDPOL", id, nv, n, kind);
  dw::State& s = S();
  if (s.drawing <= 0) {
    dw::NotDrawn("DWDPOL");
    return;
  }
  if ((n < 3 || n > dw::kEdges) && !(kind == 2001 && n >= 1)) {
    MSGPUT("DWDPOL: No. of Polygon edges = $$,");
    MSGINT(n);
    dw::Add("should be [3,$$]");
    MSGINT(dw::kEdges);
    MSGUSE(2);
    return;
  }
  const int npts = std::max(n, 2);
  // Done before the window test, so points outside the window are passed on too.
  int count = npts;
  DWWCTR("ADD", count, const_cast<float*>(x), const_cast<float*>(y), const_cast<float*>(z));
  if (DWWOUT(1, npts, x, y, z)) return;
  const dw::Display& d = *dw::Selected();
  // The default is filled in after the edge count test, which therefore sees KIND as passed.
  if (kind == 0) kind = d.default_kind;
  const bool edged = kind >= 1001 && kind <= 2001;
  // Outlines of more than ten vertices: later edges keep the tenth's attributes.
  const int ne = std::min(n, dw::kEdges);
  int ec[dw::kEdges] = {}, lt[dw::kEdges] = {};
  int nec = 0, nlt = 0;
  if (const int bound = dw::Binding(dw::kPolygonEdge)) {
    nec = 1;
    ec[0] = DWWGCO(dw::kPolygonEdge, d.colour[bound]);
  } else if (edged) {
    for (int i = 0; i < ne; ++i) ec[i] = DWWGCO(dw::kPolygonEdge, d.edge_colour[i]);
    // Equal colours shrink to one entry, which DWWPOL keeps for all edges: 4, 4, 4 gives nec 1,
    // while 4, 4, 7 gives 3.
    nec = std::all_of(ec, ec + ne, [&](int c) { return c == ec[0]; }) ? 1 : ne;
  }
  int surf = 0;
  if (s.store.hidden_mode == 1) {
    surf = s.store.last_shade;
    DWWSHD(1, n, x, y, z, surf);
  } else {
    const int bound = dw::Binding(dw::kPolygonSurface);
    surf = DWWGCO(dw::kPolygonSurface, bound ? d.colour[bound] : d.colour[dw::kPolygonSurface]);
  }
  if (edged) {
    for (int i = 0; i < ne; ++i) lt[i] = d.edge_ltype[i];
    nlt = std::all_of(lt, lt + ne, [&](int c) { return c == lt[0]; }) ? 1 : ne;
  }
  bool marked = false;
  // A non-zero entry gives that vertex an ID of its own; without one the polygon goes out as a
  // single element.
  for (int i = 0; i < nv && vpn; ++i) marked = marked || vpn[i] != 0;
  if (!marked) {
    DWWSPL(id, x, y, z, n, kind, surf, nec, ec, nlt, lt, status);
    if (status == 1) {
      status = 0;
      DWWPOL(x, y, z, n, kind, surf, nec, ec, nlt, lt);
    }
    return;
  }
  if (n > 1) {
    // The surface goes in without edge attributes, because the edges follow piece by piece under
    // different IDs.
    DWWSPL(id, x, y, z, n, kind, surf, 0, ec, 0, lt, status);
    if (status == 1) {
      status = 0;
      DWWPOL(x, y, z, n, kind, surf, nec, ec, nlt, lt);
      return;
    }
  }
  int colour = surf, ltype = 1;
  for (int i = 1; i <= n; ++i) {
    if (i <= nlt) ltype = lt[i - 1];
    if (i <= nec) colour = ec[i - 1];
    const int a = i - 1, b = i < n ? i : (n == 1 ? 1 : 0);
    const float sp[3] = {x[a], y[a], z[a]};
    const float dv[3] = {x[b] - x[a], y[b] - y[a], z[b] - z[a]};
    // b reaches n only for a single edge, and the second vertex's ID is then read only if NV
    // covers it.
    const int f = vpn[a], g = b < std::max(n, nv) ? vpn[b] : 0;
    int st = 0;
    // The 15 % of an edge next to a marked vertex carries that vertex's ID, the rest the
    // polygon's. On an edge from 0 to 20 with both ends marked, the pieces are 0 to 3, 3 to 17 and
    // 17 to 20.
    if (f == 0 && g == 0) dw::Piece(id, sp, dv, 0, 1, colour, ltype, st);
    if (f != 0) dw::Piece(f, sp, dv, 0, 0.15f, colour, ltype, st);
    if (f == 0 && g != 0) dw::Piece(id, sp, dv, 0, 0.85f, colour, ltype, st);
    if (f != 0 && g != 0) dw::Piece(id, sp, dv, 0.15f, 0.85f, colour, ltype, st);
    if (g != 0) dw::Piece(g, sp, dv, 0.85f, 1, colour, ltype, st);
    if (f != 0 && g == 0) dw::Piece(id, sp, dv, 0.15f, 1, colour, ltype, st);
    if (st == 1) {
      status = 0;
      DWWPOL(x, y, z, n, kind, surf, nec, ec, nlt, lt);
      return;
    }
    status = st;
  }
}

void DWDLIN(int id, const float* x, const float* y, const float* z, int ltype, int& status) {
  const dw::Traced traced("DWDLIN", id, ltype);
  dw::State& s = S();
  if (s.drawing <= 0) {
    dw::NotDrawn("DWDLIN");
    status = -1;
    return;
  }
  const dw::Display& d = *dw::Selected();
  const int bound = dw::Binding(dw::kLine);
  const int colour = DWWGCO(dw::kLine, bound ? d.colour[bound] : d.colour[dw::kLine]);
  // -1 asks for the display's default line type; other values pass through unchanged.
  if (ltype == -1) ltype = d.default_ltype;
  int two = 2;
  DWWCTR("ADD", two, const_cast<float*>(x), const_cast<float*>(y), const_cast<float*>(z));
  if (DWWOUT(1, 2, x, y, z)) return;
  DWWSLN(id, x, y, z, colour, ltype, status);
  if (status == 1) {
    status = 0;
    DWWLIN(x, y, z, colour, ltype);
  }
}
