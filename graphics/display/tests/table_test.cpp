/*
 * Checks the table of displays: how many of each type fit, how they are found by type and name,
 * and what may be changed while one is selected or being drawn. Calls report through status, where
 * 0 is success; status is set back to 0 between calls so that an old code cannot pass for a new
 * one. GRAPH number 1 is taken by the reserved display, so the graphs made here start at 2.
 */
#include <cmath>
#include <vector>

#include "graphics/display/tests/display_fixture.h"

namespace {

using dwtest::DisplayTest;

TEST_F(DisplayTest, DisplayLimitsAndStatuses) {
  // The reserved display is GRAPH number 1: five more fit.
  for (int i = 2; i <= 6; ++i) EXPECT_EQ(Make("GRAPH", "G" + std::to_string(i)), 0);
  Clear();
  EXPECT_EQ(Make("GRAPH", "G7"), 1);
  EXPECT_TRUE(Said("No more GRAPH displays available. Cannot initialize new display."));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(Make("2D", "D" + std::to_string(i)), 0);
  EXPECT_EQ(Make("2D", "D5"), 1);
  Clear();
  // The type must be in capitals, though trailing blanks are accepted, as the "3D   " below shows.
  EXPECT_EQ(Make("graph", "lower"), 4);
  EXPECT_TRUE(Said("ERROR: DWNDIS called with illegal display type: graph"));
  EXPECT_EQ(Make("3D   ", "Model"), 0);
  EXPECT_EQ(Make("3D", "model"), 0);  // case counts in names
  Clear();
  // Trailing blanks do not make a name different, so this is the name "Model" again.
  EXPECT_EQ(Make("3D", "Model   "), 6);
  EXPECT_TRUE(Said("Cannot initialize new 3D display with name: Model"));
  EXPECT_TRUE(Said("There is another display with the same name."));
  int t = 0, n = 0, status = 0;
  DWWFND("3D", "model", t, n, status);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(S().sel_type, 0);  // creating selects nothing
}

TEST_F(DisplayTest, WindowsAndViewportsOfNamedDisplays) {
  ASSERT_EQ(Make("2D", "Plan"), 0);
  int status = 0;
  // The X and Y limits are given the wrong way round and must come out in rising order: 10, 0
  // becomes 0, 10 with centre 5. The flat Z range 1, 1 is kept.
  const float win[6] = {10, 0, 5, -5, 1, 1};
  DWSWIN("2D", "Plan", win, status);
  ASSERT_EQ(status, 0);
  const dw::Display& d = dw::At(2, 1);
  EXPECT_EQ(std::vector<float>(d.set_window, d.set_window + 6), (std::vector<float>{0, 10, -5, 5, 1, 1}));
  EXPECT_EQ(std::vector<float>(d.centre, d.centre + 3), (std::vector<float>{5, 0, 1}));
  EXPECT_EQ(d.position_pending, 1);

  struct Vpt {
    float v[4];
    int status;
  };
  // X needs a low limit below its high one: equal or reversed values give status 5. A flat Y range
  // is accepted, and so is a limit of 2.
  const Vpt vpts[] = {{{0, 1, 0.5f, 0.5f}, 0}, {{0.5f, 0.5f, 0, 1}, 5}, {{0.2f, 0.1f, 0, 1}, 5}, {{0, 2, 0, 1}, 0}};
  for (const Vpt& c : vpts) {
    Clear();
    status = 0;
    DWSVPT("2D", "Plan", c.v, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 5) {
      EXPECT_TRUE(Said("Attempt to set viewport with illegal coordinates:"));
      EXPECT_TRUE(Said("VPT(2) = Xhi ="));
    }
  }
  Clear();
  status = 0;
  DWSWIN("2D", "None", win, status);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(Said("There is no 2D display with name: None"));
  EXPECT_TRUE(Said("Please call DWNDIS before DWSWIN."));
  status = 0;
  DWSVPT("XY", "Plan", vpts[0].v, status);
  EXPECT_EQ(status, 4);
  EXPECT_TRUE(Said("ERROR: DWSVPT called with illegal display type: XY"));

  // The selected display refuses a new window, not a new viewport.
  status = 0;
  DWSDIS("2D", "Plan", status);
  ASSERT_EQ(status, 0);
  Clear();
  DWSWIN("2D", "Plan", win, status);
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(Said("Illegal attempt to change the window of 2D display with ID 1"));
  status = 0;
  const float half[4] = {0, 0.5f, 0, 0.5f};
  DWSVPT("2D", "Plan", half, status);
  EXPECT_EQ(status, 0);
}

TEST_F(DisplayTest, SelectionDuringDrawingAndReinitialisation) {
  ASSERT_EQ(Make("GRAPH", "A"), 0);
  ASSERT_EQ(Make("GRAPH", "B"), 0);
  int status = 0;
  DWSDIS("GRAPH", "A", status);
  ASSERT_EQ(status, 0);
  // Reinitialising another display leaves the selection in force.
  DWIDIS("GRAPH", "B", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S().sel_num, 2);  // A is GRAPH 2 after the reserved one
  // Written straight into the state, as this test opens no drawing. While A is drawn, B cannot be
  // selected, but selecting A once more is allowed.
  S().drawing = 1;            // A being drawn
  Clear();
  DWSDIS("GRAPH", "B", status);
  EXPECT_EQ(status, 3);
  EXPECT_TRUE(Said("Another display is currently being drawn."));
  EXPECT_TRUE(Said("Cannot select GRAPH display with name: B"));
  status = 0;
  DWSDIS("GRAPH", "A", status);
  EXPECT_EQ(status, 0);
  Clear();
  // B is GRAPH 3. The value is a mark: had DWIDIS gone ahead despite its message, it could have
  // been overwritten.
  dw::At(1, 3).graph.grid = 0;
  DWIDIS("GRAPH", "B", status);
  EXPECT_TRUE(Said("Programming error using Ploven routine DWIDIS"));
  EXPECT_TRUE(Said("Cannot initialize a display while it is being drawn"));
  EXPECT_EQ(dw::At(1, 3).graph.grid, 0);  // unchanged
}

TEST_F(DisplayTest, DisplayTransformationIsKeptPerDisplay) {
  ASSERT_EQ(Make("3D", "A"), 0);
  ASSERT_EQ(Make("3D", "B"), 0);
  int status = 0;
  DWSDIS("3D", "A", status);
  const float angles[3] = {30, 0, 0};
  // The position applies to the selected display, here A. Selecting B and then A again must bring
  // back the same matrix.
  DWSPOS(1, angles);
  float a[16];
  SAVTRN(a);
  DWSDIS("3D", "B", status);
  float b[16];
  SAVTRN(b);
  DWSDIS("3D", "A", status);
  float again[16];
  SAVTRN(again);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(again[i], a[i]);
  // Without this check the test would also pass if both displays shared one transformation.
  bool differ = false;
  for (int i = 0; i < 16; ++i) differ = differ || std::fabs(a[i] - b[i]) > 1e-4f;
  EXPECT_TRUE(differ);
}

}  // namespace
