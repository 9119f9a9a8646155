/*
 * Turns the drivers' points, pens and text records into drawing calls on a raster. Points go
 * through Flip first, since the drivers count y upward and raster rows count downward; DrawPen and
 * DrawShape expect flipped points, while PlaceText flips the record's position itself. Colours are
 * looked up in a ColourTable beforehand, so the drawing functions receive finished pixels.
 */
#include "graphics/drivers/screen/drawing.h"

#include <algorithm>
#include <cmath>

namespace scr {

void ColourTable::Reset(int mode) {
  entries.fill(win::kBlack);
  entries[0] = mode == 1 ? win::kBlack : win::kWhite;
  entries[1] = mode == 1 ? win::kWhite : win::kBlack;
}

win::Pixel ColourTable::operator()(int i) const {
  if (i >= 0 && i < 256) return entries[i];
  switch (i) {
    case -1: return win::kBlack;
    case -2: return win::kWhite;
    case -3: return win::kLightGrey;
  }
  return entries[1];
}

void ColourTable::Set(int first, const int* rgb, int n) {
  for (int i = 0; i < n; ++i) {
    const int at = first + i;
    // Entries outside the table are skipped one by one, so a range that starts below 0 still sets
    // its valid part.
    if (at < 0 || at > 255) continue;
    const int r = std::clamp(rgb[3 * i], 0, 255), g = std::clamp(rgb[3 * i + 1], 0, 255),
              b = std::clamp(rgb[3 * i + 2], 0, 255);
    if (palette || count > 2) {
      entries[at] = win::Rgb(r, g, b);
    } else {
      // The weights add up to 1000, so the limit is a brightness of 127.5: pure green gives 149685
      // and turns white, pure red 76245 and turns black.
      entries[at] = 299 * r + 587 * g + 114 * b >= 127500 ? win::kWhite : win::kBlack;
    }
  }
}

std::vector<win::Point> Flip(const int* x, const int* y, int n, int h) {
  std::vector<win::Point> pts(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) pts[i] = {x[i], h - y[i]};
  return pts;
}

void DrawPen(win::Raster& r, std::span<const win::Point> pts, int type, int width, win::Pixel p) {
  if (pts.empty() || type == 0) return;  // the invisible line only moves the pen
  if (type == 2) pts = pts.last(1);
  win::LineStyle style = win::LineStyle::kSolid;
  if (type == 3) style = win::LineStyle::kDotted;
  if (type == 4) style = win::LineStyle::kDashed;
  if (type == 5) style = win::LineStyle::kDashDot;
  win::DrawPolyline(r, pts, p, width, style);
}

void DrawShape(win::Raster& r, std::span<const win::Point> pts, win::Pixel fill, win::Pixel outline) {
  if (pts.empty()) return;
  win::FillPolygon(r, pts, fill);
  std::vector<win::Point> closed(pts.begin(), pts.end());
  // The outline needs the first point again to draw the closing edge.
  closed.push_back(pts.front());
  win::DrawPolyline(r, closed, outline);
}

PlacedText PlaceText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int h) {
  PlacedText out;
  const int cell = 2 * t.height;
  out.text.assign(reinterpret_cast<const char*>(chars), static_cast<size_t>(std::max(n, 0)));
  out.width = win::TextWidth(out.text, cell);
  const int ascent = win::Ascent(cell);
  // The top-left corner of the text, then back to its baseline point.
  double x = t.x, y = h - t.y - ascent;
  // Alignment is in thousandths of the width: 500 moves a text of 80 pixels left by 40. The wide
  // product cannot overflow.
  x -= static_cast<int>(static_cast<long long>(out.width) * t.alignment / 1000);
  const int degrees = escapement / 10;
  const double a = degrees * M_PI / 180.0;
  if (escapement != 0) {
    // Moves the corner so that the baseline point computed below stays within a pixel of its
    // unrotated place.
    x -= static_cast<int>(ascent * std::sin(a));
    y += ascent - static_cast<int>(ascent * std::cos(a));
  }
  out.x = x + ascent * std::sin(a);
  out.y = y + ascent * std::cos(a);
  out.style = {
      .height = cell, .slanted = t.font >= 8, .bold = (t.font % 8) >= 4, .angle = static_cast<double>(degrees)};
  return out;
}

}  // namespace scr
