// Plain polygons and the polygon clipper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;
using Lines = std::vector<std::string>;

// Draws polygons through the kernel and compares the orders that reach the test driver's listing
// with exact expected lines. Begin opens the kernel and a picture and returns the listing's
// length, so Since(from) sees only what the polygon call added. A polygon appears as points
// between two 8/11 orders, the first carrying the fill index and the last 0, with its first point
// repeated at the end.
class PolygonTest : public gktest::KernelTest {
 protected:
  size_t Begin(int caps = 0) {
    Open(caps);
    BGNPIC(1);
    return Listing().size();
  }
};

TEST_F(PolygonTest, PlainTriangleWithAndWithoutClipping) {
  const float x[3] = {0.25f, 0.75f, 0.5f}, y[3] = {0.25f, 0.25f, 0.75f};
  const Lines want = {"order 8/11 1",          "order 5/1: 0.25 0.25 0", "order 5/3: 0.75 0.25 0",
                      "order 5/3: 0.5 0.75 0", "order 5/3: 0.25 0.25 0", "order 8/11 0"};
  size_t from = Begin();
  POLY(x, y, 3, 1);
  EXPECT_EQ(Since(from), want);
  // The closing edge moves the current position back to the first vertex, (0.25, 0.25, 0), not the
  // third.
  float ux, uy, uz;
  DATUSR(ux, uy, uz);
  EXPECT_EQ((std::vector<float>{ux, uy, uz}), (std::vector<float>{0.25f, 0.25f, 0}));
  // The triangle lies wholly inside the window, so clipping must leave the same orders.
  CLICTL(1);
  from = Listing().size();
  POLY(x, y, 3, 1);
  EXPECT_EQ(Since(from), want);
  EXPECT_EQ(gk::K().clip, 1);  // restored after the polygon
  EXPECT_EQ(FatalCode([&] { POLY(x, y, 2, 1); }), 113);
}

TEST_F(PolygonTest, ClippedSquaresStayClosed) {
  struct Case {
    const char* what;
    bool three_d;
    std::vector<float> x, y, z;
    Lines want;
  };
  // A cut square starts at its first surviving point: with vertex 0 at x = 1.5, the edge from
  // (1.5, 0.75) to (0.5, 0.75) enters at (1, 0.75), which also closes the outline. Across two
  // sides, the window corner (0, 0) must be added although no input edge passes through it.
  const Case cases[] = {
      {"across xmax",
       false,
       {0.5f, 1.5f, 1.5f, 0.5f},
       {0.25f, 0.25f, 0.75f, 0.75f},
       {},
       {"order 5/1: 0.5 0.25 0", "order 5/3: 1 0.25 0", "order 5/3: 1 0.75 0", "order 5/3: 0.5 0.75 0",
        "order 5/3: 0.5 0.25 0"}},
      {"first vertex outside",
       false,
       {1.5f, 1.5f, 0.5f, 0.5f},
       {0.25f, 0.75f, 0.75f, 0.25f},
       {},
       {"order 5/1: 1 0.75 0", "order 5/3: 0.5 0.75 0", "order 5/3: 0.5 0.25 0", "order 5/3: 1 0.25 0",
        "order 5/3: 1 0.75 0"}},
      {"across zmax",
       true,
       {0.25f, 0.75f, 0.75f, 0.25f},
       {0.5f, 0.5f, 0.5f, 0.5f},
       {0.5f, 0.5f, 1.5f, 1.5f},
       {"order 5/1: 0.25 0.5 0.5", "order 5/3: 0.75 0.5 0.5", "order 5/3: 0.75 0.5 1", "order 5/3: 0.25 0.5 1",
        "order 5/3: 0.25 0.5 0.5"}},
      {"across two sides",
       false,
       {-0.5f, 0.5f, 0.5f, -0.5f},
       {-0.5f, -0.5f, 0.5f, 0.5f},
       {},
       {"order 5/1: 0.5 0 0", "order 5/3: 0.5 0.5 0", "order 5/3: 0 0.5 0", "order 5/3: 0 0 0", "order 5/3: 0.5 0 0"}},
  };
  for (const Case& c : cases) {
    gk::ResetForTests();
    gktest::BindTestDriver();
    if (c.three_d) {
      const float w[6] = {0, 1, 0, 1, 0, 1};
      WINDW3(w);
    }
    // Set before Begin, so the clip setting has to survive Open and BGNPIC.
    CLICTL(1);
    const size_t from = Begin();
    if (c.three_d) {
      POLY3(c.x.data(), c.y.data(), c.z.data(), 4, 1);
    } else {
      POLY(c.x.data(), c.y.data(), 4, 1);
    }
    Lines want = c.want;
    want.insert(want.begin(), "order 8/11 1");
    want.push_back("order 8/11 0");
    EXPECT_EQ(Since(from), want) << c.what;
  }
}

TEST_F(PolygonTest, WhollyOutsideSendsAnEmptyFrame) {
  CLICTL(1);
  const size_t from = Begin();
  const float x[3] = {2, 3, 2.5f}, y[3] = {2, 2, 3};
  POLY(x, y, 3, 2);
  EXPECT_EQ(Since(from), (Lines{"order 8/11 2", "order 8/11 0"}));
}

TEST_F(PolygonTest, PatternWithoutPatternAbilityIsPlain) {
  // With only the fill ability, index 5 is sent as 2.
  const size_t from = Begin(gk::kCapFillsPolygons);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  POLY(x, y, 3, 5);
  EXPECT_EQ(Since(from), (Lines{"order 12/1 2", "order 8/11 2", "order 5/1: 0 0 0", "order 5/3: 1 0 0",
                                "order 5/3: 0 1 0", "order 5/3: 0 0 0", "order 8/11 0"}));
}

}  // namespace
