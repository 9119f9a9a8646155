// Rasters, lines, polygons, the font and PNG files of the window layer.
#include "windowing/raster.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/temp_dir.h"
#include "windowing/font.h"

namespace {

using win::Point;
using win::Raster;

int Count(const Raster& r, win::Pixel p) {
  int n = 0;
  for (win::Pixel q : r.pixels()) n += q == p;
  return n;
}

TEST(Raster, PolylineStylesAndWidths) {
  struct Case {
    win::LineStyle style;
    int width, pixels;
  };
  // A horizontal line of 48 pixels in each style and width.
  const Case cases[] = {{win::LineStyle::kSolid, 1, 48},
                        {win::LineStyle::kSolid, 3, 150},
                        {win::LineStyle::kDotted, 1, 12},
                        {win::LineStyle::kDashed, 1, 32},
                        {win::LineStyle::kDashDot, 1, 27}};
  for (const Case& c : cases) {
    Raster r(60, 20);
    const Point pts[] = {{5, 10}, {52, 10}};
    win::DrawPolyline(r, pts, win::kBlack, c.width, c.style);
    EXPECT_EQ(Count(r, win::kBlack), c.pixels) << static_cast<int>(c.style) << " " << c.width;
  }
}

TEST(Raster, PolylineJointsAreDrawnOnceAndFarPointsAreCut) {
  Raster r(20, 20);
  const Point square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
  win::DrawPolyline(r, square, win::kBlack);
  EXPECT_EQ(Count(r, win::kBlack), 40);
  // A line to a point a million pixels away draws only inside and ends.
  Raster big(50, 50);
  const Point far[] = {{10, 10}, {1000000, 10}};
  win::DrawPolyline(big, far, win::kBlack);
  EXPECT_EQ(big.at(49, 10), win::kBlack);
  EXPECT_EQ(big.at(9, 10), win::kWhite);
}

TEST(Raster, PolygonFillsPixelCentresInside) {
  Raster r(20, 20);
  const Point rect[] = {{2, 3}, {10, 3}, {10, 7}, {2, 7}};
  win::FillPolygon(r, rect, win::kBlack);
  EXPECT_EQ(Count(r, win::kBlack), 8 * 4);
  EXPECT_EQ(r.at(2, 3), win::kBlack);
  EXPECT_EQ(r.at(10, 3), win::kWhite);
  // A bow-tie fills both lobes (even-odd), a degenerate polygon nothing.
  Raster t(20, 20);
  const Point tri[] = {{0, 0}, {10, 10}, {0, 10}};
  win::FillPolygon(t, tri, win::kBlack);
  EXPECT_EQ(t.at(1, 8), win::kBlack);
  EXPECT_EQ(t.at(8, 1), win::kWhite);
  const Point line[] = {{0, 0}, {10, 10}};
  Raster u(20, 20);
  win::FillPolygon(u, line, win::kBlack);
  EXPECT_EQ(Count(u, win::kBlack), 0);
}

TEST(Raster, BlitClipsOnEverySide) {
  Raster dst(10, 10, win::kWhite);
  Raster src(4, 4, win::kBlack);
  for (Point at : {Point{-2, -2}, Point{8, 8}, Point{-2, 8}, Point{8, -2}}) dst.Blit(src, at.x, at.y);
  EXPECT_EQ(Count(dst, win::kBlack), 16);
  dst.Blit(src, 100, 100);
  EXPECT_EQ(Count(dst, win::kBlack), 16);
}

TEST(Raster, FillRectClipsOnEverySide) {
  struct Case {
    int x0, y0, x1, y1;
    int pixels;
  };
  const Case cases[] = {{-5, -5, 3, 3, 9},  {8, 8, 20, 20, 4}, {15, 2, 20, 5, 0},  {2, 15, 5, 20, 0},
                        {-10, 2, -5, 5, 0}, {5, 5, 2, 2, 0},   {0, 0, 10, 10, 100}};
  for (const Case& c : cases) {
    Raster r(10, 10, win::kWhite);
    r.FillRect(c.x0, c.y0, c.x1, c.y1, win::kBlack);
    EXPECT_EQ(Count(r, win::kBlack), c.pixels) << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
  }
  // A wide pen just past the right edge draws nothing.
  Raster r(10, 10, win::kWhite);
  const Point past[] = {{13, 2}, {13, 8}};
  win::DrawPolyline(r, past, win::kBlack, 5);
  EXPECT_EQ(Count(r, win::kBlack), 0);
}

// Columns of a text's ink, as a string of '#' and '.' along the baseline row
// ROW.
std::string Row(const Raster& r, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x < x1; ++x) s += r.at(x, y) == win::kBlack ? '#' : '.';
  return s;
}

TEST(Font, CellsScaleAndTurn) {
  EXPECT_EQ(win::TextWidth(10, 11), 70);
  EXPECT_EQ(win::TextWidth(3, 22), 42);
  // "H" at its own size: the bar on the fourth row below the cap height.
  Raster r(30, 20);
  EXPECT_EQ(win::DrawText(r, "H", 0, 12, win::kBlack, {}), 7);
  EXPECT_EQ(Row(r, 12 - 9 + 2 + 3, 0, 7), ".#####.");
  EXPECT_EQ(Row(r, 12 - 9 + 2, 0, 7), ".#...#.");
  // At twice the height each unit is two pixels.
  Raster big(40, 40);
  win::DrawText(big, "H", 0, 30, win::kBlack, {.height = 22});
  EXPECT_EQ(Row(big, 30 - 18 + 4 + 6, 0, 14), "..##########..");
  // Turned by 90 degrees the text runs upward: ink only above the baseline
  // point and to the left of it.
  Raster up(40, 40);
  win::DrawText(up, "HHH", 20, 35, win::kBlack, {.angle = 90});
  int right = 0, below = 0, ink = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (up.at(x, y) == win::kBlack) {
        ++ink;
        right += x > 22;
        below += y > 35;
      }
  EXPECT_GT(ink, 30);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(below, 0);
}

TEST(Font, NationalLettersHaveGlyphsOfTheirOwn) {
  unsigned char a[win::kCellHeight], b[win::kCellHeight], box[win::kCellHeight];
  win::Glyph(1, box);
  for (int c : {163, 164, 167, 196, 197, 198, 214, 216, 220, 223, 228, 229, 230, 231, 233, 246, 248, 252}) {
    win::Glyph(static_cast<unsigned char>(c), a);
    EXPECT_NE(std::string(a, a + 11), std::string(box, box + 11)) << c;
  }
  // A with and without diaeresis differ only above the letter.
  win::Glyph('A', a);
  win::Glyph(196, b);
  EXPECT_EQ(std::string(a + 2, a + 11), std::string(b + 2, b + 11));
  EXPECT_NE(b[0], 0);
}

// Reads back a PNG of stored deflate blocks (as the writer makes them).
bool ReadPng(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (f.size() < 8 + 25 || f[1] != 'P') return false;
  auto be = [&](size_t at) { return (f[at] << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3]; };
  size_t at = 8;
  std::vector<unsigned char> z;
  while (at + 8 <= f.size()) {
    const size_t n = static_cast<size_t>(be(at));
    const std::string type(f.begin() + at + 4, f.begin() + at + 8);
    if (type == "IHDR") {
      w = be(at + 8);
      h = be(at + 12);
    }
    if (type == "IDAT") z.insert(z.end(), f.begin() + at + 8, f.begin() + at + 8 + n);
    at += 12 + n;
  }
  std::vector<unsigned char> raw;
  for (size_t p = 2; p + 5 <= z.size();) {
    const size_t n = z[p + 1] | (z[p + 2] << 8);
    raw.insert(raw.end(), z.begin() + p + 5, z.begin() + p + 5 + n);
    const bool last = z[p] & 1;
    p += 5 + n;
    if (last) break;
  }
  rgb.clear();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3 * w; ++x) rgb.push_back(raw[static_cast<size_t>(y) * (3 * w + 1) + 1 + x]);
  return true;
}

TEST(Png, WrittenPixelsReadBack) {
  vtest::TempDir dir;
  for (Point size : {Point{3, 2}, Point{300, 250}}) {  // one and several deflate blocks
    Raster r(size.x, size.y, win::Rgb(10, 20, 30));
    r.Set(1, 1, win::Rgb(255, 0, 128));
    const std::string path = dir.file("a.png");
    ASSERT_TRUE(win::WritePng(r, path));
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(ReadPng(path, w, h, rgb));
    EXPECT_EQ(w, size.x);
    EXPECT_EQ(h, size.y);
    ASSERT_EQ(rgb.size(), 3u * size.x * size.y);
    EXPECT_EQ(rgb[0], 10);
    const size_t p = 3 * (static_cast<size_t>(size.x) + 1);
    EXPECT_EQ(rgb[p], 255);
    EXPECT_EQ(rgb[p + 2], 128);
  }
  EXPECT_FALSE(win::WritePng(Raster(2, 2), dir.file("missing/a.png")));
}

}  // namespace
