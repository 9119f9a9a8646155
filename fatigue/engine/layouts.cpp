// Check-position layouts and corner weights.
#include "fatigue/engine/layouts.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "runtime/text/ftext.h"

namespace {

// Gives the element types their check positions, spreads a point over an element's corners as
// weights and extends hotspot values along a line. For shells the list holds the bottom half first
// and the top half second; SFEPOS depends on that order when it keeps one side.
struct Layout {
  int type, npt;
  std::initializer_list<int> list;
  int surface;  // 0: a shell, decided by the kind and the side
};

constexpr Layout kLayouts[] = {
    {20, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 6},   {21, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
    {24, 10, {1, 2, 4, 5, 6, 7, 9, 10}, 0}, {25, 8, {1, 2, 4, 5, 6, 8}, 0},
    {26, 6, {1, 2, 3, 4, 5, 6}, 0},         {28, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
    {30, 8, {1, 2, 4, 5, 6, 8}, 5},         {31, 4, {1, 2, 3, 4}, 2},
    {32, 8, {1, 2, 4, 5, 6, 8}, 5},         {33, 4, {1, 2, 3, 4}, 2},
};

// Texts compared blank-padded over eight characters.
bool Is(std::string_view text, std::string_view word) {
  // The cut to eight characters lets a longer word match: MID-PLANE equals MID-PLAN.
  return FEqual(text.substr(0, std::min<size_t>(8, text.size())), word);
}

}  // namespace

void SFEPOS(std::string_view kind, int itype, int& isurf, std::string_view side, int& npt, int& npos, int* list) {
  isurf = 2;
  const Layout* lay = nullptr;
  for (const Layout& l : kLayouts)
    if (l.type == itype) lay = &l;
  if (lay == nullptr) return;
  npt = lay->npt;
  npos = static_cast<int>(lay->list.size());
  std::copy(lay->list.begin(), lay->list.end(), list);
  if (lay->surface != 0) {
    isurf = lay->surface;
    return;
  }
  const int half = npos / 2;
  // The kind is tested before the side, so a mid-plane or membrane check takes the first half with
  // isurf 2 even when the side is BOTTOM.
  if (Is(kind, "MID-PLAN") || Is(kind, "MEMBRANE")) {
    npos = half;
  } else if (Is(side, "BOTTOM")) {
    npos = half;
    isurf = 1;
  } else if (Is(side, "TOP")) {
    npos = half;
    // For type 24 this puts 6, 7, 9, 10 at the front with npos 4; the entries behind them are left
    // over from the full copy and not counted.
    std::copy(lay->list.begin() + half, lay->list.end(), list);
  }
}

void SFCWGT(int itype, const double* xi, double* w) {
  std::fill(w, w + 8, 0.0);
  switch (itype) {
    case 20:
    case 21:
    case 24:
    case 28: {
      for (int c = 0; c < 8; ++c) {
        const double a = c % 2 == 0 ? -1 : 1, b = (c / 2) % 2 == 0 ? -1 : 1, z = c / 4 == 0 ? -1 : 1;
        w[c] = (1 + xi[0] * a) * (1 + xi[1] * b) * (1 + xi[2] * z) / 8;
      }
      break;
    }
    case 25:
    case 26:
    case 30:
    case 32: {
      // The third area coordinate is xi[3]; xi[2] is zeta, which divides each area coordinate
      // between a lower and an upper corner.
      const float l[3] = {static_cast<float>(xi[0]), static_cast<float>(xi[1]), static_cast<float>(xi[3])};
      const float z = static_cast<float>(xi[2]);
      for (int c = 0; c < 3; ++c) {
        w[c] = l[c] * (1 - z) / 2;
        w[c + 3] = l[c] * (1 + z) / 2;
      }
      break;
    }
    case 31:
    case 33: std::copy(xi, xi + 4, w); break;
    default: break;
  }
  // The sign survives the snapping: -0.499995 becomes -0.5.
  for (int c = 0; c < 8; ++c) {
    const double a = std::abs(w[c]), sign = w[c] < 0 ? -1 : 1;
    if (a < 1e-5)
      w[c] = 0;
    else if (std::abs(a - 1) < 1e-5)
      w[c] = sign;
    else if (std::abs(a - 0.5) < 1e-5)
      w[c] = 0.5 * sign;
  }
}

namespace sf {

void HotspotExtrapolation(const double* h, const double* i, const double* j, int n, const float* vi, const float* vj,
                          float* vh) {
  auto dist = [](const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  const double dij = dist(i, j), dhi = dist(h, i), dhj = dist(h, j);
  if (dij < 1e-5 || dhi < 1e-5) {
    std::copy(vi, vi + n, vh);
  } else if (dhj < 1e-5) {
    std::copy(vj, vj + n, vh);
  } else {
    for (int k = 0; k < n; ++k) vh[k] = static_cast<float>(vj[k] + dhj * (vi[k] - vj[k]) / dij);
  }
}

}  // namespace sf
