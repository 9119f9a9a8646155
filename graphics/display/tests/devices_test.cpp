/*
 * Checks the choice of output device, the opening and closing of plot files, and the settings for
 * workstation window, page size and escape character. DWSDEV picks the device, and DWOFIL then
 * opens the file that belongs to it, with a name made from the prefix, the plot name and an
 * extension set by the device. Tests that write files use a temporary directory. Statuses are
 * checked together with the captured messages, which are cleared before a step whose own message
 * matters.
 */
#include "graphics/display/devices.h"

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/display/drawing.h"
#include "graphics/display/tests/display_fixture.h"
#include "graphics/drivers/system_interface.h"
#include "testing/temp_dir.h"

namespace {

using dwtest::DisplayTest;

// Device 72 is already in slot 0 from the start-up, so the first nine devices here fill the list
// and the last slot ends up with 18.
TEST_F(DisplayTest, DeviceListKeepsTenDevices) {
  const int devices[] = {90, 235, 335, 435, 13, 93, 9, 80, 4, 8, 18};
  int status = 0;
  for (int d : devices) {
    DWSDEV(d, status);
    ASSERT_EQ(status, 0) << d;
  }
  EXPECT_EQ(S().ndevices, 10);
  EXPECT_EQ(S().devices[9].number, 18);  // the eleventh replaced the tenth
  EXPECT_EQ(S().devices[0].number, 72);
  EXPECT_EQ(DWWGDV(), 18);
  EXPECT_EQ(S().hardcopy, 0);  // a pen plotter on a line
  DWSDEV(90, status);
  EXPECT_EQ(S().hardcopy, 1);
  DWSDEV(72, status);
  EXPECT_EQ(S().hardcopy, 0);
  // Placeholder drivers are refused: the first drawing would end the program.
  for (int d : {21, 87}) {
    Clear();
    status = 0;
    DWSDEV(d, status);
    EXPECT_EQ(status, -3);
    EXPECT_TRUE(Said("has no driver in this system"));
    EXPECT_EQ(DWWGDV(), 72);
  }
  // Stands for an open drawing with no display begun; the device cannot be changed then. The state
  // goes back to -1, no drawing, before the test ends.
  S().drawing = 0;
  DWSDEV(90, status);
  EXPECT_EQ(status, -2);
  S().drawing = -1;
}

TEST_F(DisplayTest, PlotFileNamesAndMessages) {
  vtest::TempDir dir("dw");
  S().plot_prefix = FPadded(dir.dir() + "", 72);
  S().plot_name = FPadded("PLOT", 72);
  struct Case {
    int device;
    const char* extension;  // nullptr: no plot file
  };
  // Devices 235 and 35 give the same file name, so the later one opens over the file the earlier
  // one left behind.
  const Case cases[] = {{90, ".PS"},   {235, ".CGMC"}, {335, ".CGM"}, {35, ".CGMC"}, {435, ".CGMT"}, {13, ".PLO"},
                        {93, ".HPG2"}, {9, ".HP74"},   {80, ".HP70"}, {72, nullptr}, {8, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    int status = 0;
    DWSDEV(c.device, status);
    ASSERT_EQ(status, 0);
    Clear();
    DWOFIL("OPEN", status);
    if (!c.extension) {
      EXPECT_EQ(status, 1);
      continue;
    }
    ASSERT_EQ(status, 0);
    const std::string name = dir.dir() + "PLOT" + c.extension;
    EXPECT_TRUE(Said("Opened plot file: " + name));
    Clear();
    DWOFIL("OPEN", status);  // the same file: nothing
    EXPECT_TRUE(test_stub::CapturedLines().empty());
    DWOFIL("CLOSE", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(Said("Closed plot file: " + name));
    EXPECT_TRUE(std::filesystem::exists(name));
  }
  int status = 0;
  DWOFIL("SHUT", status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(Said("DWOFIL called with illegal OPTION: SHUT"));
}

TEST_F(DisplayTest, RecordPlotFilesKeepTheOlderOne) {
  vtest::TempDir dir("dw");
  S().plot_prefix = FPadded(dir.dir() + "", 72);
  S().plot_name = FPadded("RUN", 72);
  int status = 0;
  DWSDEV(13, status);
  // The second run finds the RUN.PLO of the first, which has to survive under the .bak name.
  for (int run = 0; run < 2; ++run) {
    DWOFIL("OPEN", status);
    ASSERT_EQ(status, 0);
    DWOFIL("CLOSE", status);
    ASSERT_EQ(status, 0);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.dir() + "RUN.PLO"));
  EXPECT_TRUE(std::filesystem::exists(dir.dir() + "RUN.PLO.bak"));
  // An unopenable place is refused with the run-time's reason.
  S().plot_prefix = FPadded(dir.dir() + "no/such/", 72);
  Clear();
  DWOFIL("OPEN", status);
  EXPECT_EQ(status, -2);
  EXPECT_TRUE(Said("Ploven error: Cannot open plot file"));
  // The same bad directory with a byte file: the status is -3 instead of the -2 of a record file,
  // and the message differs too.
  DWSDEV(90, status);
  DWOFIL("OPEN", status);
  EXPECT_EQ(status, -3);
  EXPECT_TRUE(Said("Error from VRAX:NITTTY ="));
}

// A byte plot file a write of which failed is not reported closed: the
// close fails with status -4 and the next plot file opens.
TEST_F(DisplayTest, FailedByteFileIsNotReportedClosed) {
  vtest::TempDir dir("dw");
  S().plot_prefix = FPadded(dir.dir() + "", 72);
  S().plot_name = FPadded("FULL", 72);
  int status = 0;
  DWSDEV(90, status);
  DWOFIL("OPEN", status);
  ASSERT_EQ(status, 0);
  // Makes each write fail for as long as the hook is set. It is removed before the close, so the
  // -4 comes from the failure remembered for the file and not from a new one.
  dv::sys::SetWriteHook([](int, const void*, std::size_t) -> long { return -1; });
  EXPECT_LT(dv::sys::WriteBytes(S().plot.handle, "x", 1), 0);
  dv::sys::SetWriteHook(nullptr);
  Clear();
  DWOFIL("CLOSE", status);
  EXPECT_EQ(status, -4);
  EXPECT_TRUE(Said("Ploven error: Cannot close plot file (byte I/O) " + dir.dir() + "FULL.PS"));
  EXPECT_FALSE(Said("Closed plot file:"));
  // The failure must not stick to the next file, which opens and closes normally.
  S().plot_name = FPadded("NEXT", 72);
  DWOFIL("OPEN", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("Opened plot file: " + dir.dir() + "NEXT.PS"));
  DWOFIL("CLOSE", status);
  EXPECT_EQ(status, 0);
}

TEST_F(DisplayTest, WorkstationWindowPageSizeAndEscape) {
  struct Case {
    int win[4];
    int status;
  };
  // Limits are x low, x high, y low, y high. An upper x of 121 or an upper y of 101 is too large,
  // and equal x limits give -5. The last case has both axes reversed and reports the y axis.
  const Case cases[] = {{{10, 110, 20, 90}, 0},  {{-1, 110, 20, 90}, -1},  {{10, 121, 20, 90}, -2},
                        {{10, 110, -3, 90}, -3}, {{10, 110, 20, 101}, -4}, {{50, 50, 20, 90}, -5},
                        {{50, 40, 50, 20}, -6}};
  for (const Case& c : cases) {
    // The status starts at 9, so the 0 of the good window must have been written by the call.
    int w[4] = {c.win[0], c.win[1], c.win[2], c.win[3]}, status = 9;
    DWOWWS("PUT", w, status);
    EXPECT_EQ(status, c.status) << c.win[0] << " " << c.win[1] << " " << c.win[2] << " " << c.win[3];
  }
  int w[4] = {}, status = 0;
  DWOWWS("get", w, status);
  // The refused windows left the accepted one in place.
  EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{10, 110, 20, 90}));
  // Scale 0 reads back as 4, 5 is taken as it is, and 6 is refused, which leaves the 5.
  for (auto [put, got] : {std::pair{0, 4}, std::pair{5, 5}, std::pair{6, 5}}) {
    int page = put;
    DWOPSC("Put", page);
    DWOPSC("G", page);
    EXPECT_EQ(page, got);
  }
  EXPECT_TRUE(Said("DWOPSC called with illegal plot scale: 6"));
  char esc = '#';
  DWOESC("PUT", esc);
  esc = ' ';
  DWOESC("get", esc);
  EXPECT_EQ(esc, '#');
  DWOESC("X", esc);
  EXPECT_TRUE(Said("DWOESC called with unimplemented option: X"));
}

TEST_F(DisplayTest, PrinterHasNoFile) {
  int status = 0;
  DWSDEV(6, status);
  // The connection depends on the machine, so a refused device skips the test.
  if (status != 0) GTEST_SKIP() << "no printer driver bound";
  DWOFIL("OPEN", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("Online printer connected"));
  DWOFIL("CLOSE", status);
  EXPECT_TRUE(Said("Plot flushed to printer"));
}

}  // namespace
