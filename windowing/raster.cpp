/*
 * Keeps the pixels in one array, row after row, and draws shapes into it. A polyline is cut
 * segment by segment to a box around the raster, walked pixel by pixel, and stamped with a square
 * pen wherever the dash pattern is on. A polygon is turned into horizontal spans, one raster row
 * at a time. Pens and spans may reach past the edges, since Set and FillRect do the final
 * clipping.
 */
#include "windowing/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace win {

// Negative sizes become 0, which leaves an empty raster.
void Raster::Resize(int width, int height, Pixel fill) {
  w_ = std::max(width, 0);
  h_ = std::max(height, 0);
  px_.assign(static_cast<size_t>(w_) * h_, fill);
}

void Raster::Fill(Pixel p) { std::fill(px_.begin(), px_.end(), p); }

void Raster::FillRect(int x0, int y0, int x1, int y1, Pixel p) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_);
  y1 = std::min(y1, h_);
  // Without this a rectangle beside the raster would hand std::fill a reversed range; reversed
  // rows merely skip the loop.
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y)
    std::fill(px_.begin() + static_cast<ptrdiff_t>(y) * w_ + x0, px_.begin() + static_cast<ptrdiff_t>(y) * w_ + x1, p);
}

void Raster::Blit(const Raster& src, int x, int y) {
  // The part of SRC that lands inside, in SRC's own coordinates: a 4 x 4 source at (-2, 8) on a 10
  // x 10 raster keeps columns 2 to 3 and rows 0 to 1.
  const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  const int sx1 = std::min(src.w_, w_ - x), sy1 = std::min(src.h_, h_ - y);
  if (sx0 >= sx1) return;
  for (int sy = sy0; sy < sy1; ++sy)
    std::copy(src.px_.begin() + static_cast<ptrdiff_t>(sy) * src.w_ + sx0,
              src.px_.begin() + static_cast<ptrdiff_t>(sy) * src.w_ + sx1,
              px_.begin() + static_cast<ptrdiff_t>(sy + y) * w_ + sx0 + x);
}

namespace {

// On/off runs of the dash patterns, in pixels.
bool DashOn(LineStyle style, long step) {
  switch (style) {
    case LineStyle::kSolid: return true;
    case LineStyle::kDotted: return step % 4 < 1;
    case LineStyle::kDashed: return step % 12 < 8;
    case LineStyle::kDashDot: {
      const long s = step % 16;
      return s < 8 || (s >= 11 && s < 12);
    }
  }
  return true;
}

void Pen(Raster& r, int x, int y, Pixel p, int width) {
  if (width <= 1) {
    r.Set(x, y, p);
    return;
  }
  // An even width has its extra pixel right and below: width 4 covers -1 to 2, width 3 covers -1
  // to 1.
  const int lo = -(width - 1) / 2;
  r.FillRect(x + lo, y + lo, x + lo + width, y + lo + width, p);
}

// Cuts the segment to the box (Liang-Barsky); false when nothing is left.
bool ClipToBox(long& x0, long& y0, long& x1, long& y1, long bx0, long by0, long bx1, long by1) {
  // Segments wholly inside return untouched, without rounding.
  if (x0 >= bx0 && x0 <= bx1 && x1 >= bx0 && x1 <= bx1 && y0 >= by0 && y0 <= by1 && y1 >= by0 && y1 <= by1) return true;
  const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(x0 - bx0), static_cast<double>(bx1 - x0), static_cast<double>(y0 - by0),
                       static_cast<double>(by1 - y0)};
  // Each pass handles one box edge. Negative p means the segment enters across it and raises t0,
  // positive means it leaves and lowers t1; zero means it runs parallel and is lost if outside.
  // From (10, 10) to (1000000, 10) with bx1 = 67, t1 becomes 57 / 999990 and x1 becomes 67.
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const long ax = x0 + std::lround(t0 * dx), ay = y0 + std::lround(t0 * dy);
  x1 = x0 + std::lround(t1 * dx);
  y1 = y0 + std::lround(t1 * dy);
  x0 = ax;
  y0 = ay;
  return true;
}

}  // namespace

void DrawPolyline(Raster& r, std::span<const Point> pts, Pixel p, int width, LineStyle style) {
  if (pts.empty()) return;
  // Wider than the pen's reach, so the cut ends leave no ink in the raster.
  const long margin = 16 + width;
  // Runs on across segments, so the dash pattern does not restart at a joint.
  long step = 0;
  if (pts.size() == 1) {
    Pen(r, pts[0].x, pts[0].y, p, width);
    return;
  }
  for (size_t i = 1; i < pts.size(); ++i) {
    long x0 = pts[i - 1].x, y0 = pts[i - 1].y, x1 = pts[i].x, y1 = pts[i].y;
    // Segments reaching far outside are cut to a margin around the raster,
    // so that a wild coordinate costs no more than the raster's size.
    if (!ClipToBox(x0, y0, x1, y1, -margin, -margin, r.width() + margin, r.height() + margin)) continue;
    const long dx = std::labs(x1 - x0), dy = std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx - dy;
    const bool last = i + 1 == pts.size();
    for (;;) {
      const bool end = x0 == x1 && y0 == y1;
      if (end && !last) break;  // the next segment draws the shared point
      if (DashOn(style, step++)) Pen(r, static_cast<int>(x0), static_cast<int>(y0), p, width);
      if (end) break;
      // Bresenham's step: both tests use the error from before either change, so x and y can
      // advance together on a diagonal.
      const long e2 = 2 * err;
      if (e2 > -dy) {
        err -= dy;
        x0 += sx;
      }
      if (e2 < dx) {
        err += dx;
        y0 += sy;
      }
    }
  }
}

void FillPolygon(Raster& r, std::span<const Point> pts, Pixel p) {
  if (pts.size() < 3) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const Point& q : pts) {
    ymin = std::min(ymin, q.y);
    ymax = std::max(ymax, q.y);
  }
  ymin = std::max(ymin, 0);
  ymax = std::min(ymax, r.height() - 1);
  std::vector<double> xs;
  for (int y = ymin; y <= ymax; ++y) {
    // Vertices have whole coordinates, so the centre line never meets one. Horizontal edges are
    // skipped below, which avoids a division by zero, and the crossings come in pairs.
    const double yc = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      const Point a = pts[i], b = pts[(i + 1) % pts.size()];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Pixel centres x + 0.5 within [xs[k], xs[k+1]).
      const double a = std::max(xs[k] - 0.5, -1.0), b = std::min(xs[k + 1] - 0.5, r.width() + 1.0);
      // Rounds up to the first centre inside, and x1 below to the last one before the end:
      // crossings 2 and 10 give 1.5 and 9.5, thus pixels 2 to 9.
      int x0 = static_cast<int>(a);
      if (x0 < a) ++x0;
      int x1 = static_cast<int>(b);
      if (x1 >= b) --x1;
      r.FillRect(x0, y, x1 + 1, y + 1, p);
    }
  }
}

}  // namespace win
