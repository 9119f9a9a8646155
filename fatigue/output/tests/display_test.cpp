#include "fatigue/output/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "fatigue/core/standins.h"
#include "fatigue/output/tests/output_fixture.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/drawing.h"
#include "graphics/display/tests/headless_stack.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/tests/test_driver.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace sf::test {
namespace {

// The example run on the display module, drawn on the kernel's recording
// test device; the display calls are logged.
class Display : public OutputRun {
 protected:
  void SetUp() override {
    OutputRun::SetUp();
    ResetDisplayForTests();
    ResetViewForTests();
    dwtest::StartHeadlessStack();
    gktest::BindTestDriver();
    int st = 0;
    DWINIT("VERGOL", "1.2-03", "VERGOL", 30, st);
    ASSERT_EQ(st, 0);
    DWSDEV(gktest::kTestType, st);
    ASSERT_EQ(st, 0);
    dw::SetCallLog(true);
  }
  // The example model, shown on the test device.
  void ExampleModel() {
    Model({});
    DACHIC("DISP DEVICE", gktest::kTestType);
    DACHIC("DISP DESTINA", 1);
  }
  void TearDown() override {
    ResetDisplayForTests();
    dwtest::StopHeadlessStack();
    OutputRun::TearDown();
  }
  static int Disp(std::string action) {
    int st = -7;
    SFDISP(FText(action), st);
    return st;
  }
  // The results of PARAMETER of RUN shown, every one above 0: the status.
  static int Results(const std::string& run, const std::string& parameter) {
    Put("RunNam", run);
    PutAlt("ParNam", parameter);
    PutAlt("Range", "Above");
    int st = 0;
    XSPREA("Above", 0.0f, st);
    return Disp("Dis+Fcr+Acc");
  }
  static int View(std::string action) {
    int st = -7;
    SFVIEW(FText(action), st);
    return st;
  }
  static int Calls(const std::string& head) {
    const auto& log = dw::CallLog();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
  }
  static std::string Origin() {
    FField o(20);
    DAGETC("DISPLAY ORIGIN", o.text());
    return std::string(FTrim(o.view()));
  }
  static float Stored(const std::string& key) {
    float v = -1;
    int st = 0;
    XSGREA(key, v, st);
    return v;
  }
};

TEST(DisplayLabels, FormatsRangesAndColourClasses) {
  // Label texts: two decimals only between 1 and 10 after rounding.
  const struct {
    float v;
    const char* text;
  } labels[] = {{0.9f, "0.9"},    {1.0f, "1.0"},    {1.234f, "1.23"}, {9.996f, "10.0"},   {10.0f, "10.0"},
                {99.96f, "100."}, {100.0f, "100."}, {999.4f, "999."}, {1000.0f, "1000.0"}};
  for (const auto& c : labels) {
    const std::string t = LabelText(c.v);
    EXPECT_EQ(t.size(), 72u);
    EXPECT_EQ(std::string(FTrim(t)), c.text) << c.v;
  }
  // Classes: RED at a usage factor of 1 or more whatever the range.
  ResultView above;
  above.range = "ABOVE   ";
  above.lower = 0.8f;
  ResultView below = above;
  below.range = "BELOW   ";
  below.lower = 0.5f;
  ResultView between = above;
  between.range = "BETWEEN ";
  between.lower = 0.5f;
  between.upper = 0.8f;
  ResultView life = above;
  life.ival = 2;
  life.lower = 100;
  const struct {
    const ResultView* v;
    float w, usage;
    const char* colour;
    bool outside;
  } classes[] = {{&above, 1.3f, 1.3f, "RED", false},      {&above, 0.9f, 0.9f, "YELLOW", false},
                 {&above, 0.5f, 0.5f, "GREEN", true},     {&below, 0.5f, 0.5f, "YELLOW", false},
                 {&below, 0.6f, 0.6f, "GREEN", true},     {&between, 0.8f, 0.8f, "YELLOW", false},
                 {&between, 0.81f, 0.81f, "GREEN", true}, {&life, 20.0f, 0.1f, "RED", true},
                 {&life, 25.0f, 2.0f, "GREEN", true},     {&life, 200.0f, 0.1f, "YELLOW", false}};
  for (const auto& c : classes) {
    SCOPED_TRACE(std::string(c.v->range) + " " + std::to_string(c.w));
    EXPECT_EQ(ColourOf(*c.v, c.w, c.usage, 20.0f), c.colour);
    EXPECT_EQ(OutsideRange(*c.v, c.w), c.outside);
  }
}

TEST_F(Display, ModelWindowIsTheCubeOverTheNodeBoxDiagonal) {
  Model({});  // four unit cubes along x: nodes in [0, 4] x [0, 1] x [0, 1]
  float w[6] = {};
  int st = -5;
  SFNNOD(w, st);  // through the hook set at start-up
  EXPECT_EQ(st, 0);
  const float h = 0.5f * std::sqrt(18.0f);
  const float expected[6] = {2 - h, 2 + h, 0.5f - h, 0.5f + h, 0.5f - h, 0.5f + h};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w[k], expected[k], 1e-5f) << k;
}

TEST_F(Display, ModelAndResultsDrawEveryElementWithItsLegend) {
  ExampleModel();
  ASSERT_EQ(RunElements("R1"), 0);
  // Nothing shown yet: a refresh draws nothing.
  DACHTC("DISPLAY ORIGIN", "KESMET2");
  EXPECT_EQ(Disp("Ref+Acc"), 0);
  EXPECT_EQ(Calls("DWDELE"), 0);
  EXPECT_EQ(Origin(), "VERGOL");

  EXPECT_EQ(Disp("Dis+Sup+Acc"), 0);
  EXPECT_EQ(Calls("DWNDIS \"3D\" \"SFDISP\""), 1);
  EXPECT_EQ(Calls("DWDELE"), 4);
  EXPECT_EQ(Calls("DWDMON"), 1);
  EXPECT_EQ(Calls("DWEDRW"), 1);

  // The usage factors of the run: one element drawn per result record, its
  // edge colour set before it, the colours put back after it.
  dw::ClearCallLog();
  EXPECT_EQ(Results("R1", "Max Usage Factor"), 0);
  const size_t uses = Uses().size();
  ASSERT_GT(uses, 0u);
  EXPECT_EQ(Calls("DWDELE"), static_cast<int>(uses));
  EXPECT_EQ(Calls("DWOCOL \"PUT\" \"ELEMENT-EDGE\""), static_cast<int>(uses) * (8 + 1 + 1));
  EXPECT_EQ(Calls("DWSLAB"), static_cast<int>(uses) * 1);
  EXPECT_EQ(Calls("DWOSRK \"PUT\""), 2);  // shrunk for the wireframe, then back
  EXPECT_EQ(Calls("DWDMON"), 1);
  EXPECT_EQ(Calls("DWSPCK \"ON\""), 1);
  EXPECT_EQ(Calls("DWBPCK"), 1);

  // A label change redraws the stored run without reading the dialog.
  dw::ClearCallLog();
  Put("RunNam", "NONE");
  int bs = 0;
  XSPLOG("MemFlg", 1, bs);
  XSPLOG("MatFlg", 0, bs);
  XSPLOG("NodFlg", 0, bs);
  EXPECT_EQ(Disp("Dis+Lab+Acc"), 0);
  EXPECT_EQ(Calls("DWDELE"), static_cast<int>(uses));

  // Hidden surfaces leave the shrink factor alone.
  dw::ClearCallLog();
  PutAlt("PreMod", "Hidden Surface");
  XSPREA("Resol", 1.0f, bs);
  EXPECT_EQ(Disp("Dis+Pre+Acc"), 0);
  EXPECT_EQ(Calls("DWOSRK \"PUT\" "), 0);
  EXPECT_EQ(Calls("DWSHID \"ON\""), 1);
  EXPECT_EQ(Calls("DWBHID"), 1);

  // Unknown actions and runs.
  EXPECT_EQ(Disp("Dis+Xyz+Acc"), 1);
  Put("RunNam", "");
  EXPECT_EQ(Disp("Dis+Fcr+Acc"), 1);
}

// A redraw of a run's results reads the run drawn, whatever ran since: the
// fatigue lives of a run on three sea states a direction (whose records
// follow those of a first run) draw as before after a run on two, which
// left the work arrays and the wave environment its own.
TEST_F(Display, ARedrawReadsTheRunDrawnWhateverRanSince) {
  ExampleModel();
  ASSERT_EQ(RunElements("R1"), 0);
  ASSERT_TRUE(WaveStatistics("SCATTER2", {{3.0f, 8.0f, 0.5f}, {5.0f, 10.0f, 0.3f}, {2.0f, 6.0f, 0.2f}}));
  AssignDirections(0.5f, "SCATTER2");
  ASSERT_EQ(RunElements("R2"), 0);
  ASSERT_EQ(Results("R2", "Fatigue Life"), 0);
  // What the device is sent, the label texts among it.
  const auto redraw = [] {
    int bs = 0;
    XSPLOG("MemFlg", 1, bs);
    XSPLOG("MatFlg", 0, bs);
    XSPLOG("NodFlg", 0, bs);
    dw::ClearCallLog();
    gktest::Listing().clear();
    EXPECT_EQ(Disp("Dis+Lab+Acc"), 0);
    return gktest::ListingText();
  };
  const std::string drawn = redraw();
  ASSERT_GT(Calls("DWSLAB"), 0);
  AssignDirections(0.5f, "SCATTER1");
  ASSERT_EQ(RunElements("R3"), 0);
  EXPECT_EQ(redraw(), drawn);
}

// A hotspot's marks are drawn at the kernel's default size, the device's own
// mark, whatever size an earlier drawing left in the kernel.
TEST_F(Display, HotspotMarksTakeTheDefaultSizeWhateverWasSetBefore) {
  int st = 0;
  DWNDIS("3D", "MARKS", st);
  ASSERT_EQ(st, 0);
  DWBDRW(st);
  DWBDIS("3D", "MARKS", st);
  ASSERT_EQ(st, 0);
  MSIZE(0.05f);  // as the markers of a graph drawn before left it
  gktest::Listing().clear();
  const float p[3] = {0.5f, 0.5f, 0.5f};
  SFMARK(0, p, 8, st);
  EXPECT_EQ(st, 0);
  const std::vector<std::string> sent = gktest::Listing();
  DWEDIS(st);
  DWEDRW(st);
  // The size in force at the mark: the last one sent before it.
  const auto mark = std::find(sent.begin(), sent.end(), "order 8/0 8");
  ASSERT_NE(mark, sent.end());
  const auto size = std::find_if(std::make_reverse_iterator(mark), sent.rend(),
                                 [](const std::string& l) { return l.rfind("order 4/6:", 0) == 0; });
  ASSERT_NE(size, sent.rend());
  EXPECT_EQ(*size, "order 4/6: 0");
}

TEST_F(Display, APlotDrawsOnThePlotDeviceAndRestoresTheDestination) {
  ExampleModel();
  EXPECT_EQ(Disp("Dis+Sup+Acc"), 0);
  DACHTC("DISPLAY ORIGIN", "NOTHING");
  dw::ClearCallLog();
  EXPECT_EQ(Disp("Dis+Plo+Acc"), 0);
  EXPECT_EQ(Calls("DWDELE"), 4);
  int destination = 0;
  DAGEIC("DISP DESTINA", destination);
  EXPECT_EQ(destination, 1);
  EXPECT_EQ(Calls("DWSDEV"), 1);  // the display device selected again
  EXPECT_EQ(Origin(), "NOTHING");
}

TEST_F(Display, ViewActionsChangeTheViewAndRedraw) {
  ExampleModel();
  EXPECT_EQ(Disp("Dis+Sup+Acc"), 0);
  // The stored values go to the dialog; a field shared by two actions
  // shows the second.
  EXPECT_EQ(View("ViG+Upd"), 0);
  for (const char* k : {"AngleUD", "AngleLR", "AngleC", "AngleX", "AngleY", "AngleZ"}) EXPECT_EQ(Stored(k), 10.0f) << k;
  EXPECT_EQ(Stored("AngleTX"), -20.0f);
  EXPECT_EQ(Stored("AngleTZ"), 0.0f);
  EXPECT_EQ(Stored("Zpos"), 1.0f);
  int st = 0;
  XSPREA("AngleUD", 15.0f, st);
  dw::ClearCallLog();
  EXPECT_EQ(View("ViG+Rot+Up+Acc"), 0);
  EXPECT_EQ(Calls("DWSROT 15 4"), 1);
  EXPECT_EQ(Calls("DWDELE"), 4);
  EXPECT_EQ(View("ViG+Upd"), 0);
  EXPECT_EQ(Stored("AngleUD"), 10.0f);
  XSPREA("AngleU", 0.0f, st);
  EXPECT_EQ(View("ViL+Upd"), 0);
  EXPECT_EQ(Stored("AngleU"), 15.0f);

  // Every action of the table reaches the display module once and redraws.
  const struct {
    const char* action;
    const char* call;
  } actions[] = {{"ViL+Zom+In+Acc", "DWWZOM 1"}, {"ViL+Zom+Out+Acc", "DWWZOM 2"}, {"ViL+Fra+Acc", "DWWFRA"},
                 {"ViL+Pan+Acc", "DWWPAN"},      {"ViL+Rot+Dwn+Acc", "DWSROT"},   {"ViL+Rot+Lft+Acc", "DWSROT"},
                 {"ViL+Rot+Rgt+Acc", "DWSROT"},  {"ViL+Rot+Clk+Acc", "DWSROT"},   {"ViL+Rot+Xax+Acc", "DWSROT"},
                 {"ViL+Rot+Yax+Acc", "DWSROT"},  {"ViL+Rot+Zax+Acc", "DWSROT"},   {"ViL+Rot+To+Acc", "DWSPOS 1"},
                 {"ViL+Pos+Acc", "DWSPOS 2"},    {"ViG+Rot+Up+Acc", "DWSROT"}};
  for (const auto& a : actions) {
    SCOPED_TRACE(a.action);
    dw::ClearCallLog();
    EXPECT_EQ(View(a.action), 0);
    EXPECT_EQ(Calls(a.call), 1);
    EXPECT_EQ(Calls("DWDELE"), 4);
  }
  // Two points are picked for a zoom; unknown actions are refused.
  Clear();
  EXPECT_EQ(View("ViG+Zom+In+Acc"), 0);
  EXPECT_TRUE(Said("Mark point 1 of 2 within graphics display."));
  EXPECT_TRUE(Said("Mark point 2 of 2 within graphics display."));
  EXPECT_EQ(View("ViG+Xyz+Acc"), 1);
  EXPECT_EQ(View("ViX+Fra+Acc"), 1);
  EXPECT_EQ(View("ViG+Fra"), 1);
}

}  // namespace
}  // namespace sf::test
