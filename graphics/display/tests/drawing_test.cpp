/*
 * Checks whole drawings: the title block, the states a drawing passes through, the option words
 * handed to drivers and the colours sent to the kernel. A drawing runs from DWBDRW to DWEDRW, with
 * displays between DWBDIS and DWEDIS. The capture tests note the length of the listing before a
 * call and read only the orders sent after it, as texts with positions, polygons or plain moves
 * and draws.
 */
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/primitives.h"
#include "graphics/display/tests/capture.h"
#include "graphics/display/texts.h"

namespace {

using dwtest::CaptureTest;
using dwtest::DisplayTest;

// A fixed time makes the title texts predictable. The title shows the hyphens of the date as
// blanks and leaves out the seconds.
void FixedClock(std::string& date, std::string& time) {
  date = "27-AUG-2004";
  time = "13:45:09";
}

TEST_F(CaptureTest, TitleBlockTextsLogoAndRule) {
  int status = 0;
  // Starts the module again with a longer field list. The text setting and the device are
  // therefore set once more afterwards, although SetUp has done so already.
  DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE TIME ZQB", 30, status);
  S().titles[0] = FPadded("NORDIC OFFSHORE", 60);
  S().clock = FixedClock;
  S().draw_charact = 0;
  DWSDEV(gktest::kTestType, status);
  DWBDRW(status);
  ASSERT_EQ(status, 0);
  EXPECT_LT(S().scale_y, 1.0f);  // room for the title line
  const size_t from = Lines().size();
  DWEDRW(status);
  ASSERT_EQ(status, 0);
  const std::vector<dwtest::Text> texts = Texts(from);
  const float cw = S().char_width, ch = S().char_height;
  ASSERT_EQ(texts.size(), 3u);
  // The program line right of the logo box, the date and time at the right,
  // the company centred.
  EXPECT_EQ(texts[0].text, "KALIX VERGOL 3.4-02");
  // The logo box is 1.3 character heights high, with its width in the ratio 376 to 588. The float
  // at the front keeps the whole product in floating point.
  const float logo_width = 1.3f * ch * 376 / 588;
  EXPECT_NEAR(texts[0].x, cw + logo_width + cw, 1e-4f);
  EXPECT_NEAR(texts[0].y, 1 - 1.1f * ch, 1e-4f);
  EXPECT_EQ(texts[1].text, "27 AUG 2004 13:45");
  // The text has 17 characters, and one more column is left free at the right edge.
  EXPECT_NEAR(texts[1].x, 1 - 18 * cw, 1e-4f);
  EXPECT_EQ(texts[2].text, "NORDIC OFFSHORE");
  // The name has 15 characters. With a character width of 0.01 it would start at (1 - 0.15) / 2 =
  // 0.425.
  EXPECT_NEAR(texts[2].x, (1 - 15 * cw) / 2, 1e-4f);
  // The rule line under the title.
  bool rule = false;
  // Looks for a move followed directly by a draw that runs from x = 0 to x = 1, 1.5 character
  // heights below the top.
  for (size_t i = from; i + 1 < Lines().size(); ++i) {
    const std::vector<float> a = Reals(Lines()[i]), b = Reals(Lines()[i + 1]);
    if (Lines()[i].rfind("order 5/1", 0) == 0 && Lines()[i + 1].rfind("order 5/3", 0) == 0 && a.size() >= 2 &&
        b.size() >= 2 && std::fabs(a[0]) < 1e-5f && std::fabs(b[0] - 1) < 1e-5f &&
        std::fabs(a[1] - (1 - 1.5f * ch)) < 1e-4f)
      rule = true;
  }
  EXPECT_TRUE(rule);
  // The logo: filled polygons inside its box.
  const std::vector<dwtest::Polygon> logo = Polygons(from);
  ASSERT_FALSE(logo.empty());
  for (const dwtest::Polygon& p : logo)
    for (size_t k = 0; k < p.x.size(); ++k) {
      EXPECT_GE(p.x[k], cw - 1e-4f);
      EXPECT_LE(p.x[k], cw + logo_width + 1e-4f);
      EXPECT_LE(p.y[k], 1 - 0.1f * ch + 1e-4f);
    }
}

TEST_F(CaptureTest, TitleFieldsChooseTheirTexts) {
  struct Case {
    const char* list;
    std::vector<std::string> texts;
  };
  // TIME brings the date along, and PROG with VERS gives one joined text.
  const Case cases[] = {
      {"DATE", {"27 AUG 2004"}},
      {"TIME", {"27 AUG 2004 13:45"}},
      {"PROG VERS", {"VERGOL 3.4-02"}},
      {"KALIX", {"KALIX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    int status = 0;
    DWINIT("VERGOL", "3.4-02", c.list, 30, status);
    S().clock = FixedClock;
    S().draw_charact = 0;
    DWSDEV(gktest::kTestType, status);
    DWBDRW(status);
    const size_t from = Lines().size();
    DWEDRW(status);
    std::vector<std::string> got;
    for (const dwtest::Text& t : Texts(from)) got.push_back(t.text);
    EXPECT_EQ(got, c.texts);
    if (std::string(c.list) == "PROG VERS") {
      EXPECT_NEAR(Texts(from)[0].x, S().char_width, 1e-4f);  // column 1 without the logo
    }
  }
}

TEST_F(CaptureTest, BlankTitleLeavesNoTitleSpaceButTheFrame) {
  int status = 0;
  DWINIT("VERGOL", "3.4-02", "", 30, status);
  S().draw_charact = 0;
  DWSDEV(gktest::kTestType, status);
  DWBDRW(status);
  EXPECT_FLOAT_EQ(S().scale_y, 1.0f);
  const size_t from = Lines().size();
  DWEDRW(status);
  EXPECT_TRUE(Texts(from).empty());
  int draws = 0;
  for (size_t i = from; i < Lines().size(); ++i) draws += Lines()[i].rfind("order 5/3", 0) == 0;
  // One draw for each side of the page.
  EXPECT_EQ(draws, 4);  // the page frame only
}

TEST_F(CaptureTest, DrawingStatesAndStatuses) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  DWEDRW(status);
  EXPECT_EQ(status, -1);
  DWBDRW(status);
  ASSERT_EQ(status, 0);
  DWBDRW(status);
  EXPECT_EQ(status, -2);
  DWBDIS("3D", "None", status);
  EXPECT_EQ(status, 2);
  DWBDIS("3d", "M", status);
  EXPECT_EQ(status, 4);
  // Clears the 4 of the refused call, as a successful look-up by DWWFND does not reset the status.
  status = 0;
  DWBDIS("3D", "M", status);
  ASSERT_EQ(status, 0);
  // While a display is being drawn, the state equals its type number, 3 for 3D. Ending the drawing
  // is refused until the display is closed, and the refusal leaves the state as it was.
  EXPECT_EQ(S().drawing, 3);
  DWEDRW(status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(S().drawing, 3);
  // The axis symbol and the framed extent at the end of the display.
  float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
  DWDPOL(5, 0, nullptr, x, y, z, 4, 1, status);
  const size_t from = Lines().size();
  DWEDIS(status);
  EXPECT_EQ(status, 0);
  std::vector<std::string> arms;
  for (const dwtest::Text& t : Texts(from)) arms.push_back(t.text);
  EXPECT_EQ(arms, (std::vector<std::string>{"X", "Y", "Z"}));
  const dw::Display& d = dw::At(3, 1);
  EXPECT_NEAR(d.centre[0], 0.5f, 1e-5f);
  EXPECT_NEAR(d.centre[1], 0.5f, 1e-5f);
  DWEDIS(status);
  EXPECT_EQ(status, 1);
  DWEDRW(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S().drawing, -1);
}

TEST_F(DisplayTest, DeviceOptionWords) {
  struct Case {
    int device;
    int page;
    std::vector<int> words;
  };
  const Case cases[] = {
      {72, 4, {0, 0, 50, 120, 30, 100, 0, 1, 0, 15}},
      {13, 4, {0}},
      {9, 4, {0, 0, 1}},
      {80, 2, {0, 0, 1, 2}},
      {90, 4, {0, 0, 0, 0, 0, 282, 195}},
      {93, 5, {0, 0, 0, 0, 0, 282, 195, 0}},  // page 5 words keep the A4 area
      {335, 1, {0, 1, 3, 0, 0, 78, 56, 1}},
      {35, 4, {0, 1, 2, 0, 0, 28, 19, 1}},
      {21, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    int page = c.page;
    // The page scale stays set between cases and affects the words, so each case puts its own.
    DWOPSC("PUT", page);
    int words[50], n = -1;
    DWWOPT(c.device, 50, words, n);
    EXPECT_EQ(std::vector<int>(words, words + n), c.words);
  }
  int words[3], n = 0;
  // Room for 3 words cuts the ten words of device 72 short, and N gives the number written.
  DWWOPT(72, 3, words, n);
  EXPECT_EQ(n, 3);
}

TEST_F(CaptureTest, ColourTableReachesTheKernelAndTheLogo) {
  int status = 0;
  DWBDRW(status);
  ASSERT_EQ(status, 0);
  size_t entries = 0;
  for (const std::string& l : Lines())
    if (l.rfind("order 11/1: ", 0) == 0) entries += (Reals(l).size() - 1) / 3;
  // Entries 3..34 of the table and the two logo colours.
  EXPECT_EQ(entries, 32u + 2u);
  DWEDRW(status);
}

}  // namespace
