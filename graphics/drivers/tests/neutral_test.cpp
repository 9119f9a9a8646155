// The neutral plot file driven by packets: the record stream, pens, frames,
// dashes with their phase, markers, text, the end of a plot and the step
// back, a refused unit and a failed write.
#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/tests/driver_fixture.h"
#include "runtime/system/output.h"

namespace dvtest {
namespace {

using dv::read::NeutralGroup;

class NeutralTest : public DriverTest {
 protected:
  void OpenUnit(int unit, const std::string& file) {
    rt::UnitOpen spec;
    spec.file = file;
    spec.status = rt::UnitStatus::kUnknown;
    spec.form = rt::UnitForm::kUnformatted;
    ASSERT_EQ(rt::OpenUnit(unit, spec), rt::kIoOk);
  }
  // Opens device 13 on unit 13 (variant 0, no options).
  void Open() {
    path_ = dir_.file("plot.plo");
    OpenUnit(13, path_);
    OpenEntry(DRVNEUT, 13, 0);
    ASSERT_EQ(Status(DRVNEUT), 0);
  }
  std::vector<float> Reals() {
    rt::FlushUnit(13);
    const std::string b = ReadFile(path_);
    std::vector<float> r;
    for (size_t at = 0; at + 808 <= b.size(); at += 808) {
      const size_t n = r.size();
      r.resize(n + 200);
      std::memcpy(r.data() + n, b.data() + at + 4, 800);
    }
    return r;
  }
  std::vector<NeutralGroup> Groups() {
    rt::FlushUnit(13);
    std::vector<NeutralGroup> g;
    std::string why;
    EXPECT_TRUE(dv::read::ReadNeutral(ReadFile(path_), g, &why)) << why;
    return g;
  }
  std::string path_;
};

std::string Text(const std::vector<NeutralGroup>& g, size_t from = 0) {
  return dv::read::Dump(std::vector<NeutralGroup>(g.begin() + static_cast<std::ptrdiff_t>(from), g.end()));
}

TEST_F(NeutralTest, BeginPenAndFirstLine) {
  Open();
  Order(DRVNEUT, 10 + 16);
  Point(DRVNEUT, 1, 0.1f, 0.1f);
  Point(DRVNEUT, 3, 0.9f, 0.1f);
  Order(DRVNEUT, 267, {9});  // above 7: pen 1, no change
  Point(DRVNEUT, 3, 0.9f, 0.9f);
  DRVNEUT(gk::kCallRelease);
  const std::vector<float> r = Reals();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(std::vector<float>(r.begin(), r.begin() + 3), (std::vector<float>{0, 13, 6}));
  EXPECT_EQ(Text(Groups()), "0 13 6\n1 0 12\n8 8 3\n72 8 2\n72 72 2\n0 0 999\n");
}

TEST_F(NeutralTest, DashPhaseCarriesAcrossDraws) {
  Open();
  Order(DRVNEUT, 10 + 16);
  Box(DRVNEUT, 11, 80, 40);  // window in plot units
  Order(DRVNEUT, 8 + 16 + 256 * 4);
  Point(DRVNEUT, 1, 10, 10);
  Point(DRVNEUT, 3, 11, 10);
  Point(DRVNEUT, 3, 11.125f, 10);
  DRVNEUT(gk::kCallRelease);
  EXPECT_EQ(Text(Groups(), 2), "10 10 3\n10.25 10 2\n10.5 10 3\n10.75 10 2\n11 10 3\n11 10 2\n11.125 10 2\n0 0 999\n");
}

TEST_F(NeutralTest, GroupsRunOnAcrossRecordsAndPlotsEndWithMarks) {
  Open();
  Order(DRVNEUT, 10 + 16);
  Point(DRVNEUT, 1, 0, 0);
  for (int i = 0; i < 65; ++i) Point(DRVNEUT, 3, 0.01f * static_cast<float>(i), 0.5f);
  // Groups so far: begin, pen, move, 65 draws = 68.
  std::vector<float> r = Reals();
  ASSERT_EQ(r.size(), 200u);
  EXPECT_NEAR(r[198], 0.63 * 80, 1e-3);  // the 67th group's X and Y end record 1
  DRVNEUT(gk::kCallRelease);
  r = Reals();
  ASSERT_EQ(r.size(), 800u);
  EXPECT_EQ(r[200], 2.0f);  // the 67th group's code opens record 2
  EXPECT_EQ(std::vector<float>(r.begin() + 204, r.begin() + 207), (std::vector<float>{0, 0, 999}));
  for (size_t i = 207; i < 400; ++i) EXPECT_EQ(r[i], 0.0f) << i;
  for (size_t i = 0; i < 200; ++i) EXPECT_EQ(r[400 + i], -static_cast<float>(i + 1));
  EXPECT_EQ(r[799], -200.0f);

  // A second open on the same unit continues there without a begin group;
  // between the plots stays one end mark.
  OpenEntry(DRVNEUT, 13, 0);
  Order(DRVNEUT, 10 + 16);
  Point(DRVNEUT, 1, 0.5f, 0.5f);
  Point(DRVNEUT, 3, 0.6f, 0.5f);
  DRVNEUT(gk::kCallRelease);
  r = Reals();
  ASSERT_EQ(r.size(), 1200u);
  EXPECT_EQ(r[600], 1.0f);  // (1, 0, 12) where the second end mark was
  EXPECT_EQ(r[1199], -200.0f);
}

TEST_F(NeutralTest, FramesMarkersAndPens) {
  Open();
  Order(DRVNEUT, 10 + 16);
  Order(DRVNEUT, 8 + 64);  // clear: written before the next line point
  Order(DRVNEUT, 8 + 64 + 256 * 255);
  Order(DRVNEUT, 267, {3});
  Point(DRVNEUT, 1, 0.5f, 0.5f);
  Order(DRVNEUT, 4 + 96 + 256, {R(0.025f)});  // half-size 1
  Order(DRVNEUT, 8 + 256 * 9);                // symbol 9 draws the small square
  DRVNEUT(gk::kCallRelease);
  EXPECT_EQ(Text(Groups(), 1),
            "0 0 16\n3 0 12\n39.5 39.5 3\n39.5 40.5 2\n40.5 40.5 2\n40.5 39.5 2\n39.5 39.5 2\n"
            "0 0 999\n");
}

TEST_F(NeutralTest, TextIsDrawnWithTheStrokeFont) {
  Open();
  Order(DRVNEUT, 10 + 16);
  Order(DRVNEUT, 4 + 112 + 512, {R(0.7f), R(0.5f)});
  Point(DRVNEUT, 1, 0.25f, 0.25f);
  Point(DRVNEUT, 5, 0.3f, 0.25f);
  Point(DRVNEUT, 9, 0.25f, 0.3f);
  TextOrder(DRVNEUT, "HI");
  Point(DRVNEUT, 1, 0.25f, 0.25f);
  Point(DRVNEUT, 5, 0.25f, 0.25f);  // no baseline: nothing drawn
  TextOrder(DRVNEUT, "X");
  DRVNEUT(gk::kCallRelease);
  const std::vector<NeutralGroup> g = Groups();
  int moves = 0, draws = 0;
  for (size_t i = 2; i + 1 < g.size(); ++i) {
    EXPECT_GE(g[i].x, 20.0f - 1e-3f);
    EXPECT_LE(g[i].x, 24.0f + 1e-3f);
    EXPECT_GE(g[i].y, 20.0f - 1e-3f);
    EXPECT_LE(g[i].y, 24.0f + 1e-3f);
    moves += g[i].code == 3;
    draws += g[i].code == 2;
  }
  EXPECT_GE(moves, 2);  // at least one stroke per letter
  EXPECT_GE(draws, moves);
  EXPECT_EQ(g[2].code, 3);
}

TEST_F(NeutralTest, RefusedUnitAndFailedWrite) {
  OpenEntry(DRVNEUT, 13, 0, {21});
  EXPECT_EQ(Status(DRVNEUT), 133);
  EXPECT_NE(Report().find("DRVNEUT: no unformatted plot file is open on unit"), std::string::npos);

  std::vector<std::string> said;
  rt::SetOutputHook([&](int, std::string_view text) { said.emplace_back(text); });
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  OpenUnit(21, "/dev/full");
  OpenEntry(DRVNEUT, 13, 0, {21});
  ASSERT_EQ(Status(DRVNEUT), 0);
  Order(DRVNEUT, 10 + 16);
  for (int i = 0; i < 2000; ++i) Point(DRVNEUT, 3, 0.0001f * static_cast<float>(i), 0.5f);
  rt::SetOutputHook({});
  std::string all;
  for (const std::string& s : said) all += s;
  EXPECT_NE(all.find("Error when writing the neutral plot file on unit"), std::string::npos) << all;
  EXPECT_EQ(all.find("Error when writing"), all.rfind("Error when writing"));  // once
}

}  // namespace
}  // namespace dvtest
