// Hotspot values from the t/2 and 3t/2 points, and weld-normal directions
// of check positions, read from the model's tables.
#include "fatigue/engine/hotspots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/engine/tests/engine_tables.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace {

class ModelTables : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    int ierr = 0;
    engine_test::OpenModelDatabase(21, dir_.file("TABLES.MOD"), ierr);
    ASSERT_EQ(ierr, 0);
    engine_test::DefineWeldTables();
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    db::ResetForTests();
    db::access::ResetForTests();
    rt::CloseUnit(21, false);
  }
  vtest::TempDir dir_{"tables"};
};

TEST_F(ModelTables, HotspotValuesFromTheTwoPoints) {
  const float vi[12] = {10, -4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const float vj[12] = {6, -8, 2, 1, 0, -3, 4, 5, 6, 7, 8, 9};
  const double o[3] = {1, 2, 3}, half[3] = {1, 2, 3.5}, one_half[3] = {1, 2, 4.5};
  const double off[3] = {2, 2, 3};  // t/2 point off the line: distances rule
  struct Case {
    const double *h, *i, *j;
    const char* what;
    float first;  // hotspot value of the first component
  } cases[] = {
      {o, half, one_half, "usual spacing: 1.5 vI - 0.5 vJ", 12},
      {o, o, one_half, "hotspot at the t/2 point", 10},
      {o, half, half, "t/2 and 3t/2 points coincide", 10},
      {one_half, half, one_half, "hotspot at the 3t/2 point", 6},
      {o, off, one_half, "dHJ / dIJ = 1.5 / sqrt(2.25 + 1)", float(6 + 1.5 / std::sqrt(3.25) * 4)},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int rec = engine_test::Hotspot("H" + std::to_string(++n), c.h, c.i, c.j);
    float vh[12] = {}, vh2[12] = {};
    int st = 9;
    SFHEXT(rec, vi, vj, vh, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(vh[0], c.first, 1e-4) << c.what;
    // Equal values stay; the second component follows the same rule.
    EXPECT_FLOAT_EQ(vh[3], 1) << c.what;
    EXPECT_NEAR(vh[1] - vi[1], (vh[0] - vi[0]), 1e-4) << c.what;
    SFHCOR(rec, 2, vi, vj, vh2);
    EXPECT_FLOAT_EQ(vh2[0], vh[0]) << c.what;
    EXPECT_FLOAT_EQ(vh2[2], 0) << c.what;  // only N values written
  }
}

TEST_F(ModelTables, WeldNormalDirections) {
  // Two positions: the identity and a quarter turn about z (x -> -y in the
  // local system: columns of the matrix are the images of x, y, z).
  const float m[18] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 1, 0, 0, 0, 0, 1};
  const double p0[3] = {0, 0, 0};
  struct Case {
    const char* what;
    bool hotspot;
    std::string status, ref;
    float d[3];
    int flag;
    float second[3];  // the direction at the second position
  } cases[] = {
      {"element, own system: stored direction", false, "ACTIVE", "CurEle", {1, 0, 0}, 1, {1, 0, 0}},
      {"element, first level: turned", false, "ACTIVE", "1.LevSup", {1, 0, 0}, 1, {0, -1, 0}},
      {"element, top level: stored in the first level", false, "ACTIVE", "HiLevSup", {1, 0, 0}, 1, {0, -1, 0}},
      {"hotspot, first level: stored direction", true, "ACTIVE", "1.LevSup", {1, 0, 0}, 1, {1, 0, 0}},
      {"hotspot, own system: back by the transpose", true, "ACTIVE", "CurEle", {0, -1, 0}, 1, {1, 0, 0}},
      {"inactive line", false, "INACTIVE", "CurEle", {1, 0, 0}, 0, {0, 0, 0}},
      {"no direction", true, "ACTIVE", "CurEle", {0, 0, 5e-7f}, 0, {0, 0, 0}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const int line = engine_test::WeldLine(c.status, c.d[0], c.d[1], c.d[2], 30, c.ref);
    const std::string name = "W" + std::to_string(++n);
    if (c.hotspot)
      engine_test::Hotspot(name, p0, p0, p0, line);
    else
      engine_test::Element(name, line);
    int flag = 9;
    float angle = 0, dirs[30];
    std::fill(dirs, dirs + 30, 7.0f);
    SFWNLS(2, c.hotspot ? "HOTSPOTS    " : "STRS-PNT    ", name, name, m, flag, angle, dirs);
    EXPECT_EQ(flag, c.flag) << c.what;
    if (c.flag == 1) {
      EXPECT_FLOAT_EQ(angle, 30) << c.what;
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(dirs[k], c.d[k]) << c.what;  // the identity
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(dirs[3 + k], c.second[k], 1e-6) << c.what;
    for (int k = 6; k < 30; ++k) EXPECT_EQ(dirs[k], 0) << c.what;
  }
  // No owner, or an owner without a line.
  engine_test::Element("NOLINE", 0);
  for (const char* name : {"NOLINE", "MISSING"}) {
    int flag = 9;
    float angle = 0, dirs[30];
    SFWNLD(2, "CORN-PNT    ", name, " ", m, flag, angle, dirs);
    EXPECT_EQ(flag, 0) << name;
    EXPECT_EQ(dirs[0], 0) << name;
  }
}

}  // namespace
