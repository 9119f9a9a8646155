// Colour-table entries, the HLS model and basic colour codes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::Listing;
using Lines = std::vector<std::string>;

std::vector<int> errors;
// Packs a report into one number as argument * 1000 + error * 10 + severity, so 3112 reads as
// argument 3, error 011, severity 2.
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3] + 1000 * record[2]); }

class ColourTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The list is file-level and outlives a test, so it must be emptied before each one.
    errors.clear();
  }
};

TEST_F(ColourTest, HlsEntries) {
  Open(gk::kCapColourIndex);
  struct Case {
    float h, l, s;
    const char* order;
  };
  // Fractions become bytes by truncation: lightness 0.3 without saturation gives 0.3 * 255 = 76.5,
  // sent as 76. Hue 360 is accepted and lies at red, as 0 does.
  const Case cases[] = {{0, 0.5f, 1, "order 11/1: 5 255 0 0"},    {120, 0.5f, 1, "order 11/1: 5 0 255 0"},
                        {240, 0.5f, 1, "order 11/1: 5 0 0 255"},  {60, 0.75f, 1, "order 11/1: 5 255 255 127"},
                        {200, 0.3f, 0, "order 11/1: 5 76 76 76"}, {360, 0.5f, 0.5f, "order 11/1: 5 191 63 63"}};
  for (const Case& c : cases) {
    COTHLS(5, &c.h, &c.l, &c.s, 1);
    EXPECT_EQ(Listing().back(), c.order) << c.h;
  }
}

TEST_F(ColourTest, FortyEntriesInTwoOrders) {
  Open(gk::kCapColourIndex);
  std::vector<float> r(40, 1), g(40, 0), b(40, 0.5f);
  const size_t from = Listing().size();
  // One order takes the start index and at most 39 triples, so the fortieth entry goes into a
  // second order that starts at 100 + 39 = 139.
  COTRGB(100, r.data(), g.data(), b.data(), 40);
  const Lines got = Since(from);
  ASSERT_EQ(got.size(), 2u);
  std::string first = "order 11/1: 100";
  for (int i = 0; i < 39; ++i) first += " 255 0 127";
  EXPECT_EQ(got[0], first);
  EXPECT_EQ(got[1], "order 11/1: 139 255 0 127");
}

TEST_F(ColourTest, DevicesWithoutColourTableGetBasicCodes) {
  Open();
  BGNPIC(1);
  const float r[2] = {1, 1}, g[2] = {0.5f, 1}, b[2] = {0, 1};
  COTRGB(3, r, g, b, 1);
  COTRGB(9, r, g, b, 1);  // beyond colour 7: nothing changes
  // Entry 3 now holds 50, the basic code for 255 127 0; the index 9 call is dropped without an
  // error.
  EXPECT_EQ(std::vector<int>(gk::K().slots[0].pen, gk::K().slots[0].pen + 8),
            (std::vector<int>{100, 0, 60, 50, 20, 50, 10, 40}));
  const size_t from = Listing().size();
  COTIND(3);
  EXPECT_EQ(Since(from), Lines{"order 8/3 50"});
  struct Case {
    int r, g, b, code;
  };
  // The pairs 191/192 and 63/64 pin the limits: pure green needs 192 to become 30, and full red
  // turns from 60 to 50 once green reaches 64. A mix that fits no basic colour gives 0, the code
  // white has too.
  for (const Case& c : {Case{0, 0, 0, 100}, Case{255, 255, 255, 0}, Case{200, 30, 140, 10}, Case{10, 10, 250, 20},
                        Case{0, 191, 0, 0}, Case{0, 192, 0, 30}, Case{128, 255, 0, 40}, Case{255, 64, 0, 50},
                        Case{255, 63, 0, 60}, Case{0, 255, 255, 70}, Case{0, 127, 255, 0}}) {
    EXPECT_EQ(gk::VXPENC(c.r, c.g, c.b), c.code) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(ColourTest, FractionsOutOfRangeAreClampedWithAWarning) {
  gk::SetErrorReport(Collect);
  Open(gk::kCapColourIndex);
  const float r = 1.2f, g = -0.5f, b = 0.5f, h = 400;
  COTRGB(1, &r, &g, &b, 1);
  EXPECT_EQ(Listing().back(), "order 11/1: 1 255 0 127");
  COTHLS(1, &h, &b, &b, 1);
  // Error 011 severity 2 with the argument: green (3), red (2), then the hue.
  EXPECT_EQ(errors, (std::vector<int>{3112, 2112, 2112}));
  const float nan = NAN;
  COTRGB(1, &nan, &b, &b, 1);  // not a number: error 015, taken as the low limit
  // Argument 2, error 015 and severity 2 pack to 2000 + 150 + 2.
  EXPECT_EQ(errors.back(), 2152);
  EXPECT_EQ(Listing().back(), "order 11/1: 1 0 127 127");
}

}  // namespace
