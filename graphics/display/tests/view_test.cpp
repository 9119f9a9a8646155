#include <cmath>
#include <vector>

#include "graphics/display/tests/display_fixture.h"

namespace {

using dwtest::DisplayTest;

std::vector<float> W(const float* w) { return std::vector<float>(w, w + 6); }

TEST_F(DisplayTest, WindowFitsTheViewportProportions) {
  struct Case {
    float vpt[4];
    float win[6];
    std::vector<float> expected;
    const char* said;
  };
  const Case cases[] = {
      // Wider viewport: X grows, Z takes the extent 1 / SY.
      {{0, 1, 0, 0.5f}, {0, 10, 0, 10, 0, 10}, {-5, 15, 0, 10, -5, 15}, nullptr},
      // Taller viewport: Y grows.
      {{0, 0.5f, 0, 1}, {0, 10, 0, 10, 0, 10}, {0, 10, -5, 15, -5, 15}, nullptr},
      // Proportions within the tolerance: unchanged.
      {{0, 1, 0, 1.0005f}, {0, 10, 0, 10, 0, 4}, {0, 10, 0, 10, 0, 4}, nullptr},
      // A flat model widens its extent to the widest other one.
      {{0, 1, 0, 1}, {0, 10, 0, 10, 3, 3}, {0, 10, 0, 10, -2, 8}, "flat window extent"},
      // All flat: extent 1 around each middle.
      {{0, 1, 0, 1}, {2, 2, 4, 4, 6, 6}, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}, "flat window extent"},
      // A viewport without extent leaves the window as it is.
      {{0, 1, 0.5f, 0.5f}, {0, 10, 0, 5, 0, 1}, {0, 10, 0, 5, 0, 1}, "illegal viewport"},
  };
  for (const Case& c : cases) {
    Clear();
    float w[6];
    std::copy_n(c.win, 6, w);
    DWWSWI(c.vpt, w);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(w[i], c.expected[static_cast<size_t>(i)], 1e-4f) << i;
    if (c.said) {
      EXPECT_TRUE(Said(c.said));
    } else {
      EXPECT_TRUE(test_stub::CapturedLines().empty());
    }
  }
}

TEST_F(DisplayTest, ExtentCollectorCentreAndFrame) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  const float win[6] = {0, 10, 0, 10, 0, 10};
  DWSWIN("3D", "M", win, status);
  DWSDIS("3D", "M", status);
  DWWROT(2, 0, 0, 0);  // identity: user = window coordinates
  int n = 0;
  float x[4], y[4], z[4];
  DWWCTR("RESET", n, x, y, z);
  DWWCTR("CENTER", n, x, y, z);
  EXPECT_EQ(n, 1);
  EXPECT_FLOAT_EQ(x[0], 5);
  EXPECT_FLOAT_EQ(y[0], 5);
  // A point outside the working window widens box A only.
  float px[2] = {2, 40}, py[2] = {2, 40}, pz[2] = {2, 2};
  n = 2;
  DWWCTR("ADD", n, px, py, pz);
  DWWCTR("CENTER", n, x, y, z);
  EXPECT_FLOAT_EQ(x[0], 2);
  // Two points: the frame is the working window.
  DWWCTR("FRAME", n, x, y, z);
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(x[0], S().working_window[0]);
  EXPECT_FLOAT_EQ(x[1], S().working_window[1]);
  // A third point: the cube of the diagonal around box A's centre.
  float qx = 2, qy = 40, qz = 2;
  n = 1;
  DWWCTR("ADD", n, &qx, &qy, &qz);
  DWWCTR("FRAME", n, x, y, z);
  const float d = std::sqrt(38.0f * 38 + 38.0f * 38);
  EXPECT_NEAR(x[1] - x[0], d, 1e-3f);
  EXPECT_NEAR((y[0] + y[1]) / 2, 21, 1e-3f);
  // Switched off, ADD is ignored.
  DWWCTR("DISABLE", n, x, y, z);
  float fx = 1000, fy = 1000, fz = 1000;
  n = 1;
  DWWCTR("ADD", n, &fx, &fy, &fz);
  DWWCTR("ENABLE", n, x, y, z);
  DWWCTR("FRAME", n, x, y, z);
  EXPECT_NEAR(x[1] - x[0], d, 1e-3f);
}

TEST_F(DisplayTest, ExtentCollectorMisuseStops) {
  int n = 1;
  float x = 0, y = 0, z = 0;
  S().extents.count_a = -1;
  S().extents.count_b = -1;
  EXPECT_DEATH(DWWCTR("ADD", n, &x, &y, &z), "before ADD");
  EXPECT_DEATH(DWWCTR("CENTER", n, &x, &y, &z), "before CENTER");
  EXPECT_DEATH(DWWCTR("WIDEN", n, &x, &y, &z), "illegal OPTION");
}

TEST_F(DisplayTest, ViewCommands) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  const float win[6] = {0, 10, 0, 10, 0, 10};
  DWSWIN("3D", "M", win, status);
  DWSDIS("3D", "M", status);
  float w[6];
  // Zoom in to the middle quarter: a window half as wide around the same point.
  const float p1[2] = {0.25f, 0.25f}, p2[2] = {0.75f, 0.75f};
  const float* vp = dw::At(3, 1).viewport;
  ASSERT_FLOAT_EQ(vp[3], 1);
  DWWZOM(1, p1, p2);
  DWWIND("GETtemp", w);
  const float height = S().scale_y;  // the scaled viewport is 1 x 0.97
  EXPECT_NEAR(w[3] - w[2], 5 * 1.0f, 0.2f);
  EXPECT_NEAR((w[1] - w[0]) / (w[3] - w[2]), 1 / height, 1e-3f);
  Clear();
  DWWZOM(1, p1, p1);
  EXPECT_TRUE(Said("Zoom points are too close to each other."));
  DWWZOM(3, p1, p2);
  EXPECT_TRUE(Said("Unrecognized zoom option : 3"));
  // Back to the frame.
  DWWFRA();
  float f[6];
  DWWIND("GETtemp", w);
  DWWIND("GETframe", f);
  EXPECT_EQ(W(w), W(f));
  // Pan moves the window by the NDC distance in window units, no kernel call.
  const float a[2] = {0.5f, 0.5f}, b[2] = {0.6f, 0.5f};
  DWWPAN(a, b);
  DWWIND("GETtemp", w);
  EXPECT_NEAR(f[0] - w[0], (f[1] - f[0]) * 0.1f, 1e-3f);
  EXPECT_FLOAT_EQ(w[2], f[2]);
  // Nothing while a display is being drawn.
  S().drawing = 3;
  Clear();
  DWWFRA();
  EXPECT_TRUE(Said("A display is currently being drawn"));
  S().drawing = -1;
}

TEST_F(DisplayTest, RotationsAndViewingPosition) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  DWSDIS("3D", "M", status);
  // Eye along +Z: azimuth 0, elevation -90: the model's Z axis points at the viewer.
  const float up[3] = {0, 0, 1};
  DWSPOS(2, up);
  float xw = 0, yw = 0, zw = 0;
  USRWIN(0, 0, 1, xw, yw, zw);
  float ox = 0, oy = 0, oz = 0;
  USRWIN(0, 0, 0, ox, oy, oz);
  EXPECT_NEAR(xw - ox, 0, 1e-4f);
  EXPECT_NEAR(yw - oy, 0, 1e-4f);
  EXPECT_NEAR(std::fabs(zw - oz), 1, 1e-4f);
  // Relative rotations about X: +a then -a comes back.
  float before[16], after[16];
  SAVTRN(before);
  DWSROT(20, 5);
  DWSROT(20, 4);
  SAVTRN(after);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(after[i], before[i], 1e-4f);
  Clear();
  DWSROT(20, 9);
  EXPECT_TRUE(Said("Unrecognized rotation option :   9"));
  DWSPOS(3, up);
  EXPECT_TRUE(Said("Unrecognized position option :   3"));
}

}  // namespace
