/*
 * Checks the module's global state: the state test DWWCHK, start-up through DWINIT, and the call
 * log. Many tests write to the state directly instead of drawing, so that one condition can be
 * tried alone. Where a test needs the module as it is before DWINIT, it calls dw::ResetForTests
 * first.
 */
#include <functional>

#include "graphics/display/colours.h"
#include "graphics/display/devices.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/graphs.h"
#include "graphics/display/tests/display_fixture.h"
#include "graphics/display/texts.h"
#include "runtime/text/ftext.h"

namespace {

using dwtest::DisplayTest;

// The fields are blank-filled to a fixed width and have no terminator, hence the explicit lengths.
TEST(DisplayVersion, ReportsTheModule) {
  char m[12], s[8], v[10], u[4], f[4], d[12];
  VERSION_2(m, s, v, u, f, d);
  EXPECT_EQ(FTrim(std::string_view(m, 12)), "PLOVEN");
  EXPECT_EQ(FTrim(std::string_view(v, 10)), "2.3-09");
  EXPECT_EQ(std::string_view(d, 11), " 1-MAR-2004");
}

// Every state, required and forbidden, with the message said when broken.
TEST_F(DisplayTest, StateChecksHoldAndReport) {
  struct Case {
    const char* state;
    std::function<void()> setup;  // makes the state hold
    const char* absent;
    const char* present;
  };
  // The code 0 stands for drawing begun with no display open; 1, 2 and 3 stand for a graph, a 2D
  // and a 3D display. The selection uses the same three type codes.
  auto drawing = [](int d) { return [d] { dw::S().drawing = d; }; };
  auto selected = [](int t) {
    return [t] {
      dw::S().sel_type = t;
      dw::S().sel_num = 1;
    };
  };
  const Case cases[] = {
      {"Initialized", [] {}, "Ploven has not been initialized", "Ploven has already been initialized"},
      {"Drawing", drawing(0), "DWBDRW has not been called", "DWBDRW has already been called"},
      {"Drawing DIS", drawing(2), "A display is not being drawn", "A display is currently being drawn"},
      {"Drawing 2D", drawing(2), "Not drawing in a 2D display", "A 2D display is currently being drawn"},
      {"Drawing 3D", drawing(3), "Not drawing in a 3D display", "A 3D display is currently being drawn"},
      {"Drawing GRA", drawing(1), "Not drawing in a graph display", "A graph display is currently being drawn"},
      {"Selected DIS", selected(3), "No display is currently selected", "A display is currently selected"},
      {"Selected 2D", selected(2), "No 2D display is selected", "A 2D display is currently selected"},
      {"Selected 3D", selected(3), "No 3D display is selected", "A 3D display is currently selected"},
      {"Selected GRA", selected(1), "No graph display is selected", "A graph display is currently selected"},
      {"Device Init",
       [] {
         // DWWDEV takes its argument by reference, so a plain 1 cannot be passed.
         int one = 1;
         DWWDEV("PUTini", one);
       },
       "No display device has been initialized", "A display device has been initialized"},
      {"Colour Init", [] {}, "The colour table has not been initialized", "The colour table has been initialized"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The state absent: required is broken, forbidden holds.
    dw::ResetForTests();
    // DWINIT itself brings about these two states, so their absence can be tested only before it.
    // The other states are absent after DWINIT and are made to hold by setup.
    if (std::string(c.state) == "Initialized" || std::string(c.state) == "Colour Init") {
      Clear();
      // The second argument is 0 to require the state and 1 to forbid it, the third turns the
      // report on. A result of 1 means that the rule is broken.
      EXPECT_EQ(DWWCHK(c.state, 0, 1, "DWTEST"), 1);
      EXPECT_TRUE(Said("Programming error using Ploven routine: DWTEST"));
      EXPECT_TRUE(Said(c.absent));
      EXPECT_EQ(LastSeverity(), 2);
      int status = 0;
      DWINIT("VERGOL", "3.4-02", "", 30, status);
    } else {
      int status = 0;
      DWINIT("VERGOL", "3.4-02", "", 30, status);
      Clear();
      EXPECT_EQ(DWWCHK(c.state, 0, 1, "DWTEST"), 1);
      EXPECT_TRUE(Said(c.absent));
      EXPECT_EQ(DWWCHK(c.state, 1, 1, "DWTEST"), 0);
      c.setup();
    }
    Clear();
    EXPECT_EQ(DWWCHK(c.state, 0, 1, "DWTEST"), 0);
    EXPECT_TRUE(test_stub::CapturedLines().empty());
    // With an empty routine name the heading is said without its "routine:" part, which the last
    // check of the loop confirms.
    EXPECT_EQ(DWWCHK(c.state, 1, 1, ""), 1);
    EXPECT_TRUE(Said(c.present));
    EXPECT_TRUE(Said("Programming error using Ploven"));
    EXPECT_FALSE(Said("routine:"));
  }
}

TEST_F(DisplayTest, StateNamesAbbreviateAndUnknownOnesAreBroken) {
  S().drawing = 0;
  EXPECT_EQ(DWWCHK("Drawing", 0, 1, "X"), 0);  // exact, although four more begin so
  // Case does not matter. With drawing at 0 no graph is being drawn, so forbidding that state
  // holds.
  EXPECT_EQ(DWWCHK("drawing gra", 1, 1, "X"), 0);
  // "Sel" fits several states. It counts as broken whether required or forbidden, and the message
  // about it comes even though reporting is off.
  EXPECT_EQ(DWWCHK("Sel", 0, 0, "X"), 1);  // ambiguous
  EXPECT_EQ(DWWCHK("Sel", 1, 0, "X"), 1);
  EXPECT_TRUE(Said("Illegal OPTION used in call to DWWCHK: Sel"));
  Clear();
  EXPECT_EQ(DWWCHK("Selected DIS", 0, 0, "X"), 1);  // broken, not reported
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

TEST_F(DisplayTest, InitChecksTheUnitAndNamesThePlotFile) {
  struct Case {
    const char* program;
    int unit;
    int status;
    const char* plot_name;
  };
  // Units 0 and 100 lie just outside the range, 1 and 99 are its ends. A program name with a blank
  // inside gives way to PLOVEN, while trailing blanks are merely cut off. The plot name is set
  // even when the unit is refused.
  const Case cases[] = {{"VERGOL", 0, -1, "VERGOL"}, {"VERGOL", 100, -1, "VERGOL"}, {"VERGOL", 1, 0, "VERGOL"},
                        {"VERGOL", 99, 0, "VERGOL"}, {"MY PROG", 30, 0, "PLOVEN"},  {"DALMURIN  ", 30, 0, "DALMURIN"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + std::to_string(c.unit));
    dw::ResetForTests();
    Clear();
    int status = 0;
    DWINIT(c.program, "1.0", "ZQB", c.unit, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(FTrim(S().plot_name), c.plot_name);
    // DWWINI gives 0 after a successful DWINIT and -1 after a refused one.
    int ini = 0;
    DWWINI(0, ini);
    EXPECT_EQ(ini, c.status == 0 ? 0 : -1);
    if (c.status != 0) {
      EXPECT_TRUE(Said("Illegal plot file unit specified :"));
      EXPECT_TRUE(Said("Unit should be in range [1,99]."));
    }
  }
}

TEST_F(DisplayTest, SecondInitEmptiesTheTableAndKeepsTheModuleInitialised) {
  ASSERT_EQ(Make("GRAPH", "A"), 0);
  ASSERT_EQ(Make("3D", "M"), 0);
  // An id of 0 asks for a new vector. It gets 1 here and 1 again after the second DWINIT, which
  // shows that the numbering starts afresh.
  int id = 0, status = 0;
  const float v[3] = {1, 2, 3};
  DWNVEC(id, 3, v, status);
  ASSERT_EQ(id, 1);
  DWINIT("VERGOL", "3.4-02", "", 30, status);
  ASSERT_EQ(status, 0);
  int t = 0, n = 0;
  status = 0;
  DWWFND("GRAPH", "PLOVEN RESERVED", t, n, status);
  EXPECT_EQ(status, 0);
  // The reserved display is made anew as GRAPH number 1.
  EXPECT_EQ(n, 1);
  DWWFND("GRAPH", "A", t, n, status);
  EXPECT_EQ(status, 2);
  // Cleared because the next search is expected to give 2 as well, which a left-over value would
  // pretend.
  status = 0;
  DWWFND("3D", "M", t, n, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(DWWVLN(1), 0);
  id = 0;
  status = 0;
  DWNVEC(id, 3, v, status);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(S().sel_type, 0);
  // DWEXIT does not undo the initialisation: the state is still found to hold.
  DWEXIT();
  EXPECT_EQ(DWWCHK("Initialized", 0, 1, ""), 0);
}

TEST_F(DisplayTest, CallLogHoldsTheApplicationsCalls) {
  dw::SetCallLog(true);
  int status = 0;
  DWINIT("VERGOL", "3.4-02", "KALIX PROG", 30, status);
  DWNDIS("GRAPH", "PHASE   ", status);
  float angle = 30;
  // With option 1 the points are not read, so a null pointer will do. The log line leaves out
  // points and angle, since DWSTXA does not pass them to its trace.
  DWSTXA(nullptr, 1, angle, 0.5f, 0, 0);
  dw::SetCallLog(false);
  // Made with the log off, so it must not appear; the entries recorded before stay until they are
  // cleared.
  DWNDIS("GRAPH", "OTHER", status);
  // The module's own calls (the reserved display, the colours) are not logged.
  EXPECT_EQ(dw::CallLog(), (std::vector<std::string>{"DWINIT \"VERGOL\" \"3.4-02\" \"KALIX PROG\" 30",
                                                     "DWNDIS \"GRAPH\" \"PHASE\"", "DWSTXA 1 0.5 0 0"}));
  dw::ClearCallLog();
  EXPECT_TRUE(dw::CallLog().empty());
}

}  // namespace
