// The printer driver on the virtual printer: printer entries, a job per
// cleared picture, orientation, pen width, PNG and EPS pages.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/drivers/screen/raster_driver.h"
#include "graphics/drivers/screen/tests/screen_fixture.h"
#include "graphics/drivers/screen/winprn.h"
#include "runtime/system/output.h"
#include "testing/temp_dir.h"

namespace {

using scrtest::ScreenTest;

class PrinterTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    driver = DRVWPRN;
  }
  void TearDown() override {
    driver = DRVWSCR;
    ScreenTest::TearDown();
  }
  // Opens the printer through the driver only (no kernel); its pending error.
  int OpenDirect(const std::string& entry, int orientation = 0, int colours = 0) {
    scr::SetPrinterEntry(entry);
    gk::ControlPacket& c = gk::Control();
    c.w[3] = 6 * 256 + 2;
    c.w[15] = orientation;
    c.w[16] = colours;
    Control(0);
    return PendingError();
  }
  std::string Names() const {
    std::string s;
    for (const std::string& f : scr::PrintedFiles()) s += std::filesystem::path(f).filename().string() + " ";
    return s;
  }
  // A filled square of 0.1 at the drawing's origin.
  static void Corner() {
    Send(10, 1, 0);
    Move(0, 0);
    Send(8, 11, 1);
    for (auto [x, y] : {std::pair{0.1f, 0.0f}, {0.1f, 0.1f}, {0.0f, 0.1f}, {0.0f, 0.0f}}) Draw(x, y);
    Send(8, 11, 0);
  }
  vtest::TempDir dir;
};

TEST_F(PrinterTest, PrinterEntries) {
  const std::string d = dir.path().string();
  struct Case {
    std::string entry;
    int error;
  };
  const Case cases[] = {
      {",,,", 234},
      {"Office", 234},
      {"Office,png", 234},
      {"Office,png," + d + "/missing", 234},
      {"Office,pdf," + d, 234},
      {"Office,png:0," + d, 234},
      {"Office,png:300:B4," + d, 234},
      {"Office,png:300:A4:x," + d, 234},
      {"Office,png," + d, 0},
      {" Office , EPS:72:A5L , " + d, 0},
      {"Office,png:100:a3l," + d + ",extra", 0},
  };
  std::string said;
  rt::SetOutputHook([&](int, std::string_view t) { said += t; });
  for (const Case& c : cases) {
    said.clear();
    EXPECT_EQ(OpenDirect(c.entry), c.error) << c.entry;
    // A refused entry is named in the message.
    EXPECT_EQ(said.find(c.entry) != std::string::npos, c.error != 0) << said;
    DRVWPRN(gk::kCallRelease);
  }
  rt::SetOutputHook({});
}

TEST_F(PrinterTest, AJobPerClearedPictureNumberedPastTheHighestPresent) {
  std::ofstream(dir.file("print-007-01.png")) << "";
  scr::SetPrinterEntry("Office,png:30," + dir.path().string());
  NITDEV(6);
  BGNPIC(1);
  LINE3(0.1f, 0.1f, 0, 0);
  LINE3(0.5f, 0.5f, 0, 1);
  ENDPIC();
  CLRDEV(6, 0);
  CLRDEV(6, 0);  // nothing drawn since: no page, no new number
  BGNPIC(2);
  LINE3(0.1f, 0.1f, 0, 0);
  LINE3(0.5f, 0.1f, 0, 1);
  ENDPIC();
  RLSDEV(6);
  EXPECT_EQ(Names(), "print-008-01.png print-009-01.png ");
  for (const std::string& f : scr::PrintedFiles()) EXPECT_GT(std::filesystem::file_size(f), 100u) << f;
}

TEST_F(PrinterTest, OrientationTurnsTheDrawing) {
  struct Case {
    const char* page;
    int request;
    int turned;  // 0 upright, 1 by +90 degrees, -1 by -90 degrees
  };
  const Case cases[] = {{"A5", 1, 0}, {"A5L", 1, 1}, {"A5", 2, -1}, {"A5L", 2, 0}, {"A5L", 0, 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(OpenDirect(std::string("P,png:25:") + c.page + "," + dir.path().string(), c.request), 0);
    Corner();
    DRVWPRN(gk::kCallRelease);
    ASSERT_FALSE(scr::PrintedFiles().empty());
    const win::Raster& page = scr::LastPrintedPage();
    const int w = page.width(), h = page.height();
    // The corner square's page corner (one pixel in from the margin).
    int x = 2, y = h - 3;              // bottom left
    if (c.turned == 1) x = w - 3;      // bottom right
    if (c.turned == -1) x = 2, y = 2;  // top left
    EXPECT_EQ(page.at(x, y), win::kBlack) << c.page << " " << c.request;
    EXPECT_EQ(page.at(w - 1 - x, h - 1 - y), win::kWhite) << c.page << " " << c.request;
    const bool landscape = c.page[2] == 'L';
    EXPECT_EQ(w > h, landscape);
  }
}

TEST_F(PrinterTest, PenWidthFactorAndColourRequest) {
  struct Case {
    int dpi;
    int factor;
  };
  // Pixels per millimetre / 10 * 1.5, truncated: about 0.15 mm a unit.
  for (const Case& c : {Case{150, 1}, Case{300, 1}, Case{400, 2}, Case{600, 3}}) {
    ASSERT_EQ(OpenDirect("P,png:" + std::to_string(c.dpi) + ":A5," + dir.path().string()), 0);
    EXPECT_EQ(scr::PrinterPenFactor(), c.factor) << c.dpi;
    DRVWPRN(gk::kCallRelease);
  }
  // The description's highest colour index: the request + 1 colours.
  struct Colours {
    int request, highest;
  };
  for (const Colours& c : {Colours{15, 15}, Colours{1, 1}, Colours{0, 255}, Colours{-1, 255}, Colours{900, 255}}) {
    ASSERT_EQ(OpenDirect("P,png:25," + dir.path().string(), 0, c.request), 0);
    gk::ControlPacket& k = gk::Control();
    k.w[0] = 64 + 1;
    k.w[1] = 25;
    k.w[3] = 0;
    DRVWPRN(gk::kCallControl);
    EXPECT_EQ(gk::Order().w[gk::kOrderWord + 17], c.highest) << c.request;
    DRVWPRN(gk::kCallRelease);
  }
}

// The unit length spans the last pixel of the shorter axis of the drawing
// area (A4 at 300 dpi: 2458 x 3486 pixels inside the margins); the
// description's reals follow from it.
TEST_F(PrinterTest, UnitLengthSpansTheLastPixels) {
  struct Case {
    const char* page;
    int request;
    float across, up, unit_size;
  };
  const Case cases[] = {
      {"A4", 2, 1.4183964f, 1.0f, 0.207f},   // turned by -90 degrees: 295 mm across
      {"A4L", 1, 1.0f, 1.4183964f, 0.208f},  // turned by +90 degrees: 208 mm across
      {"A4", 0, 1.0f, 1.4183964f, 0.208f},   // upright
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenDirect(std::string("P,png:300:") + c.page + "," + dir.path().string(), c.request), 0);
    gk::ControlPacket& k = gk::Control();
    k.w[0] = 64 + 1;
    k.w[1] = 25;
    k.w[3] = 6;
    DRVWPRN(gk::kCallControl);
    const gk::OrderPacket& o = gk::Order();
    EXPECT_FLOAT_EQ(o.real(gk::kRealArea), c.across) << c.page;
    EXPECT_FLOAT_EQ(o.real(gk::kRealArea + 1), c.up) << c.page;
    EXPECT_FLOAT_EQ(o.real(gk::kRealArea + 2), 10000.0f);
    EXPECT_FLOAT_EQ(o.real(gk::kRealArea + 3), c.unit_size) << c.page;
    EXPECT_NEAR(o.real(gk::kRealArea + 4), 0.000407000, 5e-10) << c.page;
    EXPECT_FLOAT_EQ(o.real(gk::kRealArea + 5), 0.1f);
    DRVWPRN(gk::kCallRelease);
  }
}

TEST_F(PrinterTest, EpsPagesAreDocumentsOfTheirOwn) {
  ASSERT_EQ(OpenDirect("P,eps:20:A5," + dir.path().string()), 0);
  Corner();
  DRVWPRN(gk::kCallRelease);
  ASSERT_EQ(Names(), "print-001-01.eps ");
  std::ifstream in(scr::PrintedFiles()[0]);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(first, "%!PS-Adobe-3.0 EPSF-3.0");
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A5 at 20 dpi: 117 x 165 pixels, 421 x 594 points.
  EXPECT_NE(rest.find("%%BoundingBox: 0 0 422 594"), std::string::npos);
  EXPECT_NE(rest.find("%%EOF"), std::string::npos);
  // Rendered when ghostscript is installed.
  if (std::system("command -v gs >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage " + scr::PrintedFiles()[0] + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
}

}  // namespace

namespace {

TEST(Hardcopy, LinesFillPagesOfTheirHeight) {
  scr::ResetPrinterForTests();
  vtest::TempDir dir("hardcopy");
  // 44 dpi on A5: 60 lines of the 8-point font a page.
  scr::SetPrinterEntry("Office,png:44:A5," + dir.path().string());
  struct Case {
    int lines, pages;
  };
  for (const Case& c : {Case{130, 3}, Case{60, 1}, Case{61, 2}, Case{0, 0}}) {
    std::vector<std::string> lines;
    for (int i = 1; i <= c.lines; ++i) lines.push_back("line " + std::to_string(i));
    EXPECT_EQ(scr::HardcopyText(lines), c.pages) << c.lines;
  }
  scr::SetPrinterEntry("Office,tiff," + dir.path().string());
  rt::SetOutputHook([](int, std::string_view) {});
  EXPECT_EQ(scr::HardcopyText({"a"}), 0);
  rt::SetOutputHook({});
  scr::SetPrinterEntry("");
  scr::ResetPrinterForTests();
}

}  // namespace
