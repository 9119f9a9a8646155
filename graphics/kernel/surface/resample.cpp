// Regular height matrices: inverse-square-distance weighting of scattered
// points within a window of cells, and bilinear interpolation of a matrix
// given over irregular but increasing positions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/surface/surface_internal.h"

using namespace gk;
using namespace gk::srf;

namespace {

// The checks both routines share: a grid of at least 2 x 2 points over a
// non-empty range. On failure the matrix is filled with the undefined value
// after a warning.
bool GridOk(float* zmat, int mx, int my, float xmin, float xmax, float ymin, float ymax, int argmx) {
  // The callers pass the argument number of MX because MY and the range follow it in the same
  // order in both: with ARGMX 6, a bad XMIN..XMAX is reported as argument 9 and a bad YMIN..YMAX
  // as 11.
  int arg = 0, value = 0;
  if (mx < 2) {
    arg = argmx, value = mx;
  } else if (my < 2) {
    arg = argmx + 1, value = my;
  } else if (!(xmax > xmin) || !std::isfinite(xmax - xmin)) {
    arg = argmx + 3;
  } else if (!(ymax > ymin) || !std::isfinite(ymax - ymin)) {
    arg = argmx + 5;
  }
  if (arg == 0) return true;
  pkg::VXPARG(arg);
  pkg::Error(112, value);
  // A single-row or single-column matrix is refused but still filled; with a zero or negative size
  // there is nothing to write.
  if (mx > 0 && my > 0) std::fill(zmat, zmat + static_cast<long>(mx) * my, pkg::P().undval);
  return false;
}

// Equal neighbours are refused as well, which keeps the interval widths IRRMAT divides by above
// zero.
bool Increasing(const float* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i]) || (i > 0 && !(v[i] > v[i - 1]))) return false;
  }
  return true;
}

// The interval [v(i), v(i+1)] (i from 1) of each of the M grid positions
// LOW + k * D: the first interval left of v(2), the last at or beyond
// v(n-1).
void Intervals(const float* v, int n, int m, float low, float d, int* out) {
  out[0] = 1;
  int i = 1;
  for (int k = 2; k < m;) {
    const float x = low + static_cast<float>(k - 1) * d;
    if (i == n - 1 || x < v[i]) {
      out[k - 1] = i;
      ++k;
    } else {
      ++i;
    }
  }
  out[m - 1] = n - 1;
}

}  // namespace

// WORK, of MX * MY elements, gathers the sum of the weights at each grid point while ZMAT gathers
// the weighted heights; the last loop divides one by the other.
void PTSMAT(const float* x, const float* y, const float* z, int n, float* zmat, int mx, int my, float* work, float xmin,
            float xmax, float ymin, float ymax) {
  VX3ENT(730);
  if (GridOk(zmat, mx, my, xmin, xmax, ymin, ymax, 6)) {
    const float u = pkg::P().undval;
    const Surface& s = S();
    const float dx = (xmax - xmin) / static_cast<float>(mx - 1), dy = (ymax - ymin) / static_cast<float>(my - 1);
    const long cells = static_cast<long>(mx) * my;
    std::fill(zmat, zmat + cells, 0.0f);
    std::fill(work, work + cells, 0.0f);
    for (int k = 0; k < n; ++k) {
      if (pkg::Undefined(z[k]) || !std::isfinite(x[k]) || !std::isfinite(y[k])) continue;
      const int i1 = std::max(1, Trunc((x[k] - xmin) / dx) - s.ptswin[0] + 2);
      const int i2 = std::min(mx, Trunc((x[k] - xmin) / dx) + s.ptswin[0] + 1);
      const int j1 = std::max(1, Trunc((y[k] - ymin) / dy) - s.ptswin[1] + 2);
      const int j2 = std::min(my, Trunc((y[k] - ymin) / dy) + s.ptswin[1] + 1);
      for (int j = j1; j <= j2; ++j) {
        // Distances count in cells, so the units of x and y do not affect the weights.
        const float v = (static_cast<float>(j - 1) * dy + ymin - y[k]) / dy;
        for (int i = i1; i <= i2; ++i) {
          const float uu = (static_cast<float>(i - 1) * dx + xmin - x[k]) / dx;
          const float r = std::sqrt(uu * uu + v * v);
          // The fixed weight avoids a division by zero on a grid point and lets that point
          // dominate: with power 2, a distance of 0.005 would give 40000.
          const float w = r < 0.005f ? 1.0e6f : 1.0f / std::pow(r, s.ptspow);
          const long at = static_cast<long>(j - 1) * mx + (i - 1);
          work[at] += w;
          zmat[at] += w * z[k];
        }
      }
    }
    // Heights 10 and 20 at distances 1 and 2 with power 2 give (10 + 5) / 1.25 = 12. A grid point
    // outside all the windows has weight 0 and becomes undefined.
    for (long at = 0; at < cells; ++at) zmat[at] = work[at] == 0 ? u : zmat[at] / work[at];
  }
  pkg::VXPEXI();
}

void IRRMAT(const float* x, int nx, const float* y, int ny, const float* z, float* zmat, int mx, int my, int* iwork,
            float xmin, float xmax, float ymin, float ymax) {
  VX3ENT(731);
  const float u = pkg::P().undval;
  if (!GridOk(zmat, mx, my, xmin, xmax, ymin, ymax, 7)) {
    // Every way out after VX3ENT has to pass VXPEXI, or the nesting stack keeps an extra entry.
    pkg::VXPEXI();
    return;
  }
  if (nx < 2 || ny < 2 || !Increasing(x, nx) || !Increasing(y, ny)) {
    pkg::VXPARG(nx < 2 || !Increasing(x, nx) ? 1 : 3);
    pkg::Error(112, nx < 2 ? nx : ny < 2 ? ny : 0);
    std::fill(zmat, zmat + static_cast<long>(mx) * my, u);
    pkg::VXPEXI();
    return;
  }
  const float dx = (xmax - xmin) / static_cast<float>(mx - 1), dy = (ymax - ymin) / static_cast<float>(my - 1);
  // IWORK holds the MX column intervals first and the MY row intervals after them, so it needs MX
  // + MY elements.
  Intervals(x, nx, mx, xmin, dx, iwork);
  Intervals(y, ny, my, ymin, dy, iwork + mx);
  auto at = [&](int i, int j) { return z[static_cast<long>(j - 1) * nx + (i - 1)]; };
  for (int k = 1; k <= mx; ++k) {
    const float xg = xmin + static_cast<float>(k - 1) * dx;
    const int i = iwork[k - 1];
    const float t = (xg - x[i - 1]) / (x[i] - x[i - 1]);
    for (int l = 1; l <= my; ++l) {
      const float yg = ymin + static_cast<float>(l - 1) * dy;
      const int j = iwork[mx + l - 1];
      const float s = (yg - y[j - 1]) / (y[j] - y[j - 1]);
      float c[4] = {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1)};
      // The weights follow the order of C and serve only to tell which corners count; t = 0.25 and
      // s = 0.5 give 0.375, 0.375, 0.125, 0.125.
      const float w[4] = {(1 - t) * (1 - s), (1 - t) * s, t * (1 - s), t * s};
      bool undefined = false;
      for (int q = 0; q < 4; ++q) {
        if (!pkg::Undefined(c[q])) continue;
        if (w[q] != 0) undefined = true;
        // On a line of the input grid (t or s exactly 0 or 1) the far corners weigh nothing, but a
        // NaN there would still spoil the sums below, since NaN times 0 is NaN.
        c[q] = 0;  // no weight: it drops out of the interpolation
      }
      float& out = zmat[static_cast<long>(l - 1) * mx + (k - 1)];
      if (undefined) {
        out = u;
        continue;
      }
      const float a = c[0] + (c[1] - c[0]) * s, b = c[2] + (c[3] - c[2]) * s;
      out = a + (b - a) * t;
    }
  }
  pkg::VXPEXI();
}
