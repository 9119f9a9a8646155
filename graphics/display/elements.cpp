/*
 * Draws finite elements on the 3D display being drawn. DWDELE shrinks an element's nodes toward
 * their centroid, collects each face's nodes from the element tables and hands the faces to
 * DWDFAC, which passes them to DWDPOL whole or, while the hidden display collects, as flat pieces.
 * Labels take a second path: DWSLAB leaves them in the shared state, and the next DWDELE draws
 * them if the element number matches. The shrink and label factors belong to the selected display
 * and are read or set through DWOSRK and DWOSLP.
 */
#include "graphics/display/elements.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "graphics/kernel/kernel.h"
#include "interface_files/tables/eltype.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace dw {
namespace {

// The element type whose labels DWDELE can turn along the member.
constexpr int kBeam = 15;
constexpr float kDegrees = 57.29578f;

struct Point {
  float x, y, z;
};

Point Window(const Point& p) {
  Point w{};
  USRWIN(p.x, p.y, p.z, w.x, w.y, w.z);
  return w;
}

// The 8-node face's shape functions at (U, V), nodes 1, 3, 5, 7 corners.
void Shape8(float u, float v, float n[8]) {
  // The mid-side values come first because each corner subtracts half of its two neighbours. At
  // the centre the mid-sides give 0.5 and the corners 0.25 - 0.5 = -0.25, which add up to 1.
  const float m2 = 0.5f * (1 - u * u) * (1 - v), m4 = 0.5f * (1 - v * v) * (1 + u);
  const float m6 = 0.5f * (1 - u * u) * (1 + v), m8 = 0.5f * (1 - v * v) * (1 - u);
  n[1] = m2;
  n[3] = m4;
  n[5] = m6;
  n[7] = m8;
  n[0] = 0.25f * (1 - u) * (1 - v) - 0.5f * (m8 + m2);
  n[2] = 0.25f * (1 + u) * (1 - v) - 0.5f * (m2 + m4);
  n[4] = 0.25f * (1 + u) * (1 + v) - 0.5f * (m4 + m6);
  n[6] = 0.25f * (1 - u) * (1 + v) - 0.5f * (m6 + m8);
}

// Gathers the pick numbers of the points AT; OUT needs room for all of them. N ends as the smaller
// of the points asked for and NV, so without pick numbers it is 0 and OUT holds zeros.
void Pick(const int* vpn, int nv, std::initializer_list<int> at, int* out, int& n) {
  n = 0;
  for (int k : at) out[n++] = nv > 0 && vpn ? vpn[k] : 0;
  n = nv > 0 ? std::min(n, nv) : 0;
}

// The texts are laid out in fields of 60 characters, the length DWDTXL is told. The count is
// cleared in any case, so a label is drawn once and does not reappear on a later element.
void DrawLabels(int slot, const Point& p) {
  State& s = S();
  LabelSlot& l = s.labels[slot];
  if (l.count > 0) {
    const float at[3] = {p.x, p.y, p.z};
    std::string block = FPadded(Literal(FTrim(l.text[0])), 60) + FPadded(Literal(FTrim(l.text[1])), 60);
    int status = 0;
    DWDTXL(0, at, block.data(), 60, l.count, status);
  }
  l.count = 0;
}

// GET or PUT (kept within 0..1) the FIELD of the selected display.
void Factor(std::string_view routine, std::string_view option, float& factor, float Display::*field) {
  // Only the first letter counts, in either case; an empty option becomes a blank and ends in the
  // error message.
  const char l = option.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(option[0])));
  if (l != 'G' && l != 'P') {
    MSGPUT(std::string(routine) + " called with unimplemented option:");
    Add(option);
    MSGUSE(2);
    return;
  }
  // Must pass before Selected() is used, since the reference below needs a display.
  if (DWWCHK("Selected DIS", 0, 1, routine) != 0) return;
  float& f = Selected()->*field;
  if (l == 'G') {
    factor = f;
  } else {
    // The stored value is limited but the caller's is not changed: 1.5 is kept as 1.
    f = std::clamp(factor, 0.0f, 1.0f);
  }
}

}  // namespace
}  // namespace dw

using dw::S;

// A SLOT outside 0..30 is ignored. Each call also sets the element the labels belong to, so labels
// for two elements cannot wait side by side.
void DWSLAB(int elemno, int slot, int nlines, const char* texts, int ltext) {
  const dw::Traced traced("DWSLAB", elemno, slot, nlines, ltext);
  if (slot < 0 || slot > 30) return;
  dw::State& s = S();
  s.label_element = elemno;
  dw::LabelSlot& l = s.labels[slot];
  l.count = std::clamp(nlines, 0, 2);
  for (int i = 0; i < l.count; ++i)
    l.text[i] =
        FPadded(std::string_view(texts + static_cast<std::ptrdiff_t>(i) * ltext, static_cast<std::size_t>(ltext)), 30);
}

void DWDFAC(int id, int nv, const int* vpn, const float* x, const float* y, const float* z, int n, int kind,
            int& status) {
  const dw::Traced traced("DWDFAC", id, nv, n, kind);
  status = 0;
  dw::State& s = S();
  int st = 0;
  // Cutting is needed only while the hidden display collects; otherwise the face goes on whole,
  // whatever its node count.
  if (s.store.hidden_mode != 1) {
    DWDPOL(id, nv, vpn, x, y, z, n, kind, st);
    return;
  }
  if (n == 3 || n == 4) {
    // Corners alone need no cutting; the pick numbers are limited to one per corner.
    DWDPOL(id, std::min(n, nv), vpn, x, y, z, n, kind, st);
    return;
  }
  if (n == 6) {
    // Three triangles at the corners and one joining the mid-sides, all running round in the same
    // sense as the face.
    static constexpr int kTriangles[4][3] = {{0, 1, 5}, {1, 2, 3}, {5, 3, 4}, {1, 3, 5}};
    for (const auto& t : kTriangles) {
      const float tx[3] = {x[t[0]], x[t[1]], x[t[2]]}, ty[3] = {y[t[0]], y[t[1]], y[t[2]]},
                  tz[3] = {z[t[0]], z[t[1]], z[t[2]]};
      int picks[3], np = 0;
      dw::Pick(vpn, nv, {t[0], t[1], t[2]}, picks, np);
      DWDPOL(id, np, picks, tx, ty, tz, 3, kind, st);
    }
    return;
  }
  if (n != 8) {
    status = -1;
    return;
  }
  float centre[3] = {0, 0, 0};
  for (int k = 0; k < 8; ++k) {
    // The shape function values at the face's centre: -0.25 for corners and 0.5 for mid-sides.
    const float f = k % 2 == 0 ? -0.25f : 0.5f;
    centre[0] += f * x[k];
    centre[1] += f * y[k];
    centre[2] += f * z[k];
  }
  auto p = [&](int k) { return std::array<float, 3>{x[k], y[k], z[k]}; };
  float bulge = 0;
  // Measures how far the centre lies off the two lines joining opposite mid-sides, relative to
  // their lengths. A flat face with straight, evenly divided edges gives 0; a line of no length is
  // left out to avoid dividing by zero.
  for (auto [a, b] : {std::pair{1, 5}, std::pair{3, 7}}) {
    const auto pa = p(a), pb = p(b);
    float foot[3], dist = 0, t = 0;
    PNTLIN(centre, pa.data(), pb.data(), 3, foot, dist, t);
    const float len = VDIST(3, pa.data(), pb.data());
    if (len > 0) bulge += dist / len;
  }
  const float cx[4] = {x[0], x[2], x[4], x[6]}, cy[4] = {y[0], y[2], y[4], y[6]}, cz[4] = {z[0], z[2], z[4], z[6]};
  int picks[4], np = 0;
  dw::Pick(vpn, nv, {0, 2, 4, 6}, picks, np);
  int m = 1;
  if (bulge > 0.001f) {
    const float lmax = std::max(VDIST(3, p(4).data(), p(0).data()), VDIST(3, p(6).data(), p(2).data()));
    float w[6];
    DWWIND("GETtemp", w);
    const float diag = std::sqrt((w[1] - w[0]) * (w[1] - w[0]) + (w[3] - w[2]) * (w[3] - w[2]));
    // The pieces per side grow with the longer diagonal's share of the window's diagonal: a share
    // of 0.05 with fineness root 1 gives 5, hence 25 pieces. The count is at least 1.
    m = std::max(1, static_cast<int>(std::lround(100 * s.store.fineness_root * lmax / diag)));
  }
  // A nearly flat or small face goes out as one quadrilateral of its corners, with their pick
  // numbers.
  if (m == 1) {
    DWDPOL(id, np, picks, cx, cy, cz, 4, kind, st);
    return;
  }
  // The grid runs from -1.05 to 1.05, slightly past the face's edges at -1 and 1. With 2 pieces
  // per side the step is 1.05 and the inner line falls on 0.
  const float h = 2.1f / static_cast<float>(m);
  for (int row = 0; row < m; ++row) {
    const float v = -1.05f + h * static_cast<float>(row);
    for (int col = 0; col < m; ++col) {
      const float u = -1.05f + h * static_cast<float>(col);
      const float uv[4][2] = {{u, v}, {u + h, v}, {u + h, v + h}, {u, v + h}};
      float qx[4] = {}, qy[4] = {}, qz[4] = {};
      for (int c = 0; c < 4; ++c) {
        float nn[8];
        dw::Shape8(uv[c][0], uv[c][1], nn);
        for (int k = 0; k < 8; ++k) {
          qx[c] += nn[k] * x[k];
          qy[c] += nn[k] * y[k];
          qz[c] += nn[k] * z[k];
        }
      }
      // The pieces' corners are not nodes, so they carry no pick numbers.
      DWDPOL(id, 0, nullptr, qx, qy, qz, 4, kind, st);
    }
  }
}

// COORDS comes back shrunk, so passing the same array again shrinks it a second time. Each return
// goes through finish, which puts the edge and text settings back to their defaults.
void DWDELE(int id, int nids, const int* ids, float* coords, int type, int& status) {
  const dw::Traced traced("DWDELE", id, nids, type);
  status = -2;
  dw::State& s = S();
  auto finish = [] {
    DWWCIN("Polygon-Edge", "Default");
    DWWCIN("Text", "Default");
  };
  if (DWWCHK("Drawing 3D", 0, 1, "DWDELE") != 0) {
    finish();
    return;
  }
  DWWCIN("Polygon-Edge", "Element-Edge");
  DWWCIN("Polygon-Surface", "Default");
  std::string blue = "BLUE";
  DWOCOL("PUT", "Polygon-Surface", 0, blue);
  status = 0;
  s.label_angle = 0;
  int dim = 0, ierr = 0, nn = 0;
  ELTDIM(type, dim, ierr);
  if (ierr != 0) {
    finish();
    return;
  }
  ELTNND(type, nn, ierr);
  const bool hidden = s.store.hidden_mode == 1;
  int nsurf = 1, kind = 2001;
  if (dim != 1) {
    // A point element has no faces and gets only its labels.
    nsurf = dim == 0 ? 0 : ELTNSU(type);
    kind = hidden ? 1 : 2001;
  }
  float w[6];
  DWWIND("GETtemp", w);
  const dw::Point eye{(w[0] + w[1]) / 2, (w[2] + w[3]) / 2, 1000 * w[5]};
  dw::Point c{0, 0, 0};
  for (int k = 0; k < nn; ++k) {
    c.x += coords[3 * k];
    c.y += coords[3 * k + 1];
    c.z += coords[3 * k + 2];
  }
  if (nn > 0) {
    c.x /= static_cast<float>(nn);
    c.y /= static_cast<float>(nn);
    c.z /= static_cast<float>(nn);
  }
  const dw::Point cw = dw::Window(c);
  // The label angle follows the first two nodes as seen in the window and stays within -90..90, so
  // the text does not turn upside down. Equal x values give 90 instead of a division by zero. It
  // is taken before shrinking, as a factor of 0 would bring both ends together.
  float angle = 0;
  if (s.label_align == 1 && type == dw::kBeam && nn >= 2) {
    const dw::Point a = dw::Window({coords[0], coords[1], coords[2]}),
                    b = dw::Window({coords[3], coords[4], coords[5]});
    angle = a.x == b.x ? 90.0f : std::atan((b.y - a.y) / (b.x - a.x)) * dw::kDegrees;
  }
  const float shrink = dw::Selected()->shrink;
  for (int k = 0; k < nn; ++k) {
    // With the centroid at 2 and a factor of 0.8, a node at 4 moves to 3.6.
    coords[3 * k] = c.x + shrink * (coords[3 * k] - c.x);
    coords[3 * k + 1] = c.y + shrink * (coords[3 * k + 1] - c.y);
    coords[3 * k + 2] = c.z + shrink * (coords[3 * k + 2] - c.z);
  }
  for (int j = 1; j <= nsurf; ++j) {
    int list[8] = {}, nf = 0, count = 0;
    if (dim == 1) {
      if (nn == 2) {
        list[0] = 1, list[1] = 2, nf = 2, count = 1;
      } else if (nn == 3) {
        // The third node is the middle one, so the line runs 1, 3, 2. For lines count is the
        // number of segments, one less than the points.
        list[0] = 1, list[1] = 3, list[2] = 2, nf = 3, count = 2;
      } else {
        break;
      }
    } else {
      ELBNSD(type, j, nf, list, ierr);
      // Code 1 makes the element its own single list of nodes, at most 8 in order; other error
      // codes skip the face.
      if (ierr == 1) {
        nf = std::min(nn, 8);
        for (int k = 0; k < nf; ++k) list[k] = k + 1;
      } else if (ierr != 0) {
        continue;
      }
      count = nf;
    }
    float x[8], y[8], z[8];
    int picks[8] = {};
    for (int k = 0; k < nf; ++k) {
      // The tables number nodes from 1, the arrays from 0.
      const int node = list[k] - 1;
      x[k] = coords[3 * node];
      y[k] = coords[3 * node + 1];
      z[k] = coords[3 * node + 2];
    }
    const int nv = std::min(nf, nids);
    for (int k = 0; k < nv; ++k) picks[k] = ids[list[k] - 1];
    int st = 0;
    if (dim == 1) {
      DWDPOL(id, nv, picks, x, y, z, count, 2001, st);
    } else if (dim == 3 && hidden) {
      // Picks three corners of the face: points 0, 2, 4 where mid-sides alternate with corners,
      // otherwise 0, 1, 2.
      const int r[3][2] = {{0, 0}, {2, 1}, {4, 2}};
      const bool quadratic = nf == 6 || nf == 8;
      const int ia = r[0][quadratic ? 0 : 1], ib = r[1][quadratic ? 0 : 1], id2 = r[2][quadratic ? 0 : 1];
      const dw::Point a = dw::Window({x[ia], y[ia], z[ia]}), b = dw::Window({x[ib], y[ib], z[ib]}),
                      d = dw::Window({x[id2], y[id2], z[id2]});
      const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
      float normal[3];
      VCROSS(u, v, normal);
      const float pa[3] = {a.x, a.y, a.z}, pn[3] = {a.x + normal[0], a.y + normal[1], a.z + normal[2]};
      float plane[4];
      int flag = 0;
      PLANE2(pa, pn, 0, flag, plane);
      float q[3], dist = 0, side = 0;
      const float pc[3] = {cw.x, cw.y, cw.z}, pe[3] = {eye.x, eye.y, eye.z};
      PNTPLN(pc, plane, 3, q, dist, side);
      // The plane is turned so that the element's centroid lies on its negative side; the positive
      // side is then outside, whichever way the face's nodes run.
      if (side >= 0)
        for (float& t : plane) t = -t;
      PNTPLN(pe, plane, 3, q, dist, side);
      // For a face at z = 1 and the centroid at 0 the plane is (0, 0, 1, 1), and an eye at z =
      // 1000 gives 999: drawn. The opposite face at z = -1 turns to (0, 0, -1, 1) and gives -1001:
      // skipped.
      const float ds = plane[0] * pe[0] + plane[1] * pe[1] + plane[2] * pe[2] - plane[3];
      if (ds < 0) continue;  // a back face
      DWDFAC(id, nv, picks, x, y, z, nf, kind, st);
    } else {
      DWDFAC(id, nv, picks, x, y, z, nf, kind, st);
      // While the display collects, the face of a non-solid element is sent a second time, whole
      // and with kind 2001, after its pieces.
      if (st == 0 && hidden) DWDPOL(id, nv, picks, x, y, z, nf, 2001, st);
    }
    // One failed face ends the element, and its labels are not drawn.
    if (st == -1) {
      status = -1;
      finish();
      return;
    }
  }
  if (s.label_element == id) {
    float ang = angle;
    float pts[6] = {};
    if (type == dw::kBeam) DWSTXA(pts, 1, ang, 0.5f, -0.3f, 1);
    DWWCIN("Text", "Element-Centroid");
    dw::DrawLabels(0, c);
    float zero = 0;
    // The text angle returns to 0 after each beam label so that later texts are not turned.
    if (type == dw::kBeam) DWSTXA(pts, 1, zero, 0, 0, 0);
    DWWCIN("Text", "Element-Node");
    const float f = dw::Selected()->label_factor;
    for (int k = 1; k <= std::min(nn, 30); ++k) {
      // The label sits on the line from the centroid to the shrunk node: centroid 2, node 3.6 and
      // factor 0.5 give 2.8.
      const dw::Point q{c.x + f * (coords[3 * (k - 1)] - c.x), c.y + f * (coords[3 * (k - 1) + 1] - c.y),
                        c.z + f * (coords[3 * (k - 1) + 2] - c.z)};
      if (type == dw::kBeam) {
        // Copied afresh for each node, so angle keeps its value whatever the call does with its
        // argument.
        ang = angle;
        if (s.node_label_just == 1) {
          DWSTXA(pts, 1, ang, 0.5f, -0.3f, 1);
        } else {
          zero = 0;
          DWSTXA(pts, 1, zero, 0, -0.3f, 1);
        }
      }
      dw::DrawLabels(k, q);
      zero = 0;
      if (type == dw::kBeam) DWSTXA(pts, 1, zero, 0, 0, 0);
    }
    DWSNLJ(1);
  }
  // Cleared even when the number did not match, so labels must be set straight before their own
  // element is drawn.
  s.label_element = -1;
  finish();
}

// A factor of 1 draws elements at full size, 0 collapses them to their centroids.
void DWOSRK(std::string_view option, float& factor) {
  const dw::Traced traced("DWOSRK", option);
  dw::Factor("DWOSRK", option, factor, &dw::Display::shrink);
}

// A factor of 0 puts the node labels at the centroid, 1 at the shrunk nodes.
void DWOSLP(std::string_view option, float& factor) {
  const dw::Traced traced("DWOSLP", option);
  dw::Factor("DWOSLP", option, factor, &dw::Display::label_factor);
}
