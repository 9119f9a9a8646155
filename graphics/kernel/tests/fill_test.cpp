// Hatched and patterned polygons: fill indices, definitions sent to devices
// that fill, the kernel's hatch lines and pattern spans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;
using Lines = std::vector<std::string>;

struct Segment {
  float x1, y1, x2, y2;
};

// The hatch segments (a move then a draw) among listing lines.
std::vector<Segment> Segments(const Lines& lines) {
  std::vector<Segment> out;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    Segment s;
    float z;
    if (std::sscanf(lines[i].c_str(), "order 5/1: %f %f %f", &s.x1, &s.y1, &z) == 3 &&
        std::sscanf(lines[i + 1].c_str(), "order 5/3: %f %f %f", &s.x2, &s.y2, &z) == 3) {
      out.push_back(s);
    }
  }
  return out;
}

class FillTest : public gktest::KernelTest {
 protected:
  size_t Begin(int caps = 0) {
    Open(caps);
    BGNPIC(1);
    return Listing().size();
  }
};

TEST(FillIndex, KernelGeneratorsWrapAtEight) {
  struct Case {
    int index, used;
  };
  for (const Case& c : {Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{10, 10}, Case{11, 3}, Case{12, 4}, Case{18, 10},
                        Case{19, 3}, Case{127, 7}}) {
    EXPECT_EQ(gk::KernelFillIndex(c.index), c.used) << c.index;
  }
}

TEST_F(FillTest, DefinitionsSentOncePerDevice) {
  // A device that hatches and fills patterned polygons itself.
  const int caps = gk::kCapHatch | gk::kCapPatternPolygons | gk::kCapFillsPolygons;
  size_t from = Begin(caps);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  POLY(x, y, 3, 6);
  POLY(x, y, 3, 6);
  EXPECT_EQ(Since(from), (Lines{"order 12/1 2", "order 11/2: 6 4 4 1 0 0 0 0 1 0 1 0 0 1 0 0 0 0 0", "order 8/11 6",
                                "order 5/1: 1 0 0", "order 5/3: 0 1 0", "order 5/3: 0 0 0", "order 5/3: 1 0 0",
                                "order 8/11 0", "order 12/1 2", "order 8/11 6", "order 5/1: 1 0 0", "order 5/3: 0 1 0",
                                "order 5/3: 0 0 0", "order 5/3: 1 0 0", "order 8/11 0"}));
  // Without fill style 2 the same index is hatched; index 12 has no
  // definition to send.
  RLSDEV(gktest::kTestType);
  from = Begin(gk::kCapHatch);
  POLY(x, y, 3, 4);
  POLY(x, y, 3, 12);
  const Lines got = Since(from);
  EXPECT_EQ(got[0], "order 12/1 1");
  EXPECT_EQ(got[1], "order 11/3: 4 157");
  EXPECT_EQ(got[2], "order 8/11 4");
  EXPECT_EQ(got[8], "order 12/1 1");
  EXPECT_EQ(got[9], "order 8/11 12");
  // Every hatch angle, in hundredths.
  std::vector<int> angles;
  for (int i = 3; i <= 10; ++i) {
    gk::VXFDEF(1, i);
    angles.push_back(gk::Order().w[gk::kOrderData + 1]);
  }
  EXPECT_EQ(angles, (std::vector<int>{235, 157, 78, 0, 274, 196, 117, 39}));
}

TEST_F(FillTest, KernelHatchOfAUnitSquare) {
  const size_t from = Begin();
  const float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
  POLY(x, y, 4, 4);  // vertical lines
  const Lines got = Since(from);
  EXPECT_EQ(got[0], "order 12/1 1");
  const std::vector<Segment> s = Segments(got);
  ASSERT_EQ(s.size(), 100u);
  for (size_t i = 1; i < s.size(); ++i) {
    EXPECT_NEAR(s[i].x1, s[i].x2, 1e-5f) << i;                        // vertical
    EXPECT_NEAR(s[i].x1, 0.01f * static_cast<float>(i), 1e-5f) << i;  // 0.01 apart
    EXPECT_NEAR(std::fabs(s[i].y2 - s[i].y1), 1, 1e-5f) << i;         // across the square
    if (i >= 2) {                                                     // alternating
      EXPECT_NE(s[i].y2 > s[i].y1, s[i - 1].y2 > s[i - 1].y1) << i;
    }
  }
}

// A comb of T teeth: every hatch line through the teeth crosses 2 T edges.
std::vector<float> Comb(int teeth, std::vector<float>& y) {
  std::vector<float> x = {0, 1};
  y = {0, 0};
  for (int i = teeth - 1; i >= 0; --i) {
    const float xl = (i + 0.1f) / teeth, xr = (i + 0.6f) / teeth;
    for (auto [px, py] : {std::pair{xr, 0.1f}, {xr, 0.5f}, {xl, 0.5f}, {xl, 0.1f}}) {
      x.push_back(px);
      y.push_back(py);
    }
  }
  return x;
}

TEST_F(FillTest, TwentyCrossingsFillTwentyOneDoNot) {
  Begin();
  std::vector<float> y;
  std::vector<float> x = Comb(10, y);
  const size_t from = Listing().size();
  POLY(x.data(), y.data(), static_cast<int>(x.size()), 6);  // horizontal lines
  const std::vector<Segment> s = Segments(Since(from));
  int teeth_lines = 0;
  for (const Segment& seg : s) teeth_lines += seg.y1 > 0.1f ? 1 : 0;
  EXPECT_EQ(teeth_lines, 40 * 10);  // 40 lines through the teeth, 10 pieces each
  x = Comb(11, y);
  EXPECT_EQ(FatalCode([&] { POLY(x.data(), y.data(), static_cast<int>(x.size()), 6); }), 533);
}

TEST_F(FillTest, ScanLineThroughVerticesCountsOnce) {
  Begin();
  const float x[4] = {0.5f, 1, 0.5f, 0}, y[4] = {0, 0.5f, 1, 0.5f};
  const size_t from = Listing().size();
  POLY(x, y, 4, 6);
  bool middle = false;
  for (const Segment& s : Segments(Since(from))) {
    if (std::fabs(s.y1 - 0.5f) < 1e-6f) middle = std::fabs(std::fabs(s.x2 - s.x1) - 1) < 1e-5f;
  }
  EXPECT_TRUE(middle);
}

TEST_F(FillTest, PatternSpansInPixels) {
  // Patterns without a device pattern fill: pixel runs of the 4 x 4 cells.
  gktest::TestAnswers().pixel_x = gktest::TestAnswers().pixel_y = 0.001f;  // 1000 pixels a unit
  const size_t from = Begin(gk::kCapFillsPolygons | gk::kCapPattern);
  const float x[4] = {0, 0.3f, 0.3f, 0}, y[4] = {0, 0, 0.0025f, 0.0025f};
  POLY(x, y, 4, 8);
  const Lines got = Since(from);
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0], "order 12/1 2");
  EXPECT_EQ(got[1], "control 65/4: 0 7");
  EXPECT_EQ(got[2], "order 12/0 1");
  EXPECT_EQ(got.back(), "order 12/0 0");
  int rows = 0, full = 0, next_x = -1;
  for (const std::string& l : got) {
    if (l.rfind("order 11/6:", 0) != 0) continue;
    std::vector<int> d;
    for (size_t p = l.find(':') + 1; p < l.size();) {
      size_t q = l.find(' ', p + 1);
      d.push_back(std::stoi(l.substr(p + 1, q - p - 1)));
      p = q == std::string::npos ? l.size() : q;
    }
    ASSERT_GE(d.size(), 3u);
    EXPECT_LE(d.size() - 2, 117u) << l;
    // Cells of fill index 8 by rows from the top (cells 3, 7, 9-12, 15 are set).
    const int row = 4 - d[1] % 4;
    static const int kCells[16] = {0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    for (size_t i = 2; i < d.size(); ++i) {
      const int column = (d[0] + static_cast<int>(i) - 2) % 4;
      EXPECT_EQ(d[i], kCells[(row - 1) * 4 + column]) << l;
    }
    // A row of more than 117 pixels goes on in the next order.
    if (next_x >= 0) {
      EXPECT_EQ(d[0], next_x) << l;
    }
    next_x = d.size() - 2 == 117 ? d[0] + 117 : -1;
    full += d.size() - 2 == 117;
    if (d[0] == 0) ++rows;
  }
  EXPECT_EQ(rows, 2);  // pixel rows 1 and 2 of a polygon 2.5 pixels high
  EXPECT_EQ(full, 4);  // rows of 300 pixels: 117, 117 and 66
}

}  // namespace
