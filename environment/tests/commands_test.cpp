// The print callback and its lists, the repeat of a display, the type of a
// named record and the deterministic wave directions.
#include "environment/commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/lists.h"
#include "environment/tests/env_fixture.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

// Checks callbacks by what they leave in the data buffer, the message list, the settings and the
// printed lines. SetUp prepares the print system with one screen device whose output is collected
// in screen_. Curve and Function store the records a test needs, and Run then passes an action
// code to the callback under test. The last test calls the lookup routines directly and defines a
// table of its own.
class Commands : public EnvCommands {
 protected:
  void SetUp() override {
    EnvCommands::SetUp();
    rt::bresko::ResetForTests();
    rt::args::ResetForTests();
    prt::tabris::ResetForTests();
    prt::tabrix::ResetForTests();
    // Each line arrives as a view and is copied, so the tests can still search it after the
    // printing call has returned.
    prt::SetScreenLineHook([this](std::string_view line) { screen_.emplace_back(line); });
    INIPRT();
    int st = 0, dev = 0;
    PTINIT(40, st);
    PTDDEV("SCREEN", 6, 1, dev, st);
    PTADEV("SCREEN", dev, st);
  }
  void TearDown() override {
    prt::tabris::ResetForTests();
    prt::tabrix::ResetForTests();
    EnvCommands::TearDown();
  }
  // Writes the record directly with just a name and a type, so a name can be stored with a leading
  // blank.
  static void Curve(const std::string& name) {
    const SncFields f;
    int a = -1, e = 0;
    DSRECN(f.nam.tab, a, e);
    PutText(f.nam.tab, a, f.nam.fld, name, 8);
    PutText(f.nam.tab, a, f.typ.fld, "USER", 20);
  }
  // All functions get the same four parameters; only name and type matter to the tests that use
  // them.
  static void Function(const char* name, const char* type) {
    std::string typ = Pad(type, 16), txt(216, ' ');
    int scale[2] = {1, 1}, npar = 4, st = 0;
    float par[4] = {2, 4, 8, 0.8f};
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, par, st);
  }
  std::vector<std::string> screen_;
};

TEST_F(Commands, CurveNamesStopAtAThousandWithTheirMessage) {
  // Counting from 10000 keeps all numbers at five digits, so the order of the names as text is
  // also their numeric order. The leading blank checks that the lists come out left-adjusted.
  for (int i = 0; i < 1200; ++i) Curve(" C" + std::to_string(10000 + i));
  for (const char* action : {"Pri+SNC+Nam+Fil", "Dis+SNC+MNm+Fil"}) {
    SCOPED_TRACE(action);
    test_stub::ClearCaptured();
    // The two actions share the limit but go through different callbacks and fill different buffer
    // fields, "Name" for print and "MName" for display.
    const bool print = action[0] == 'P';
    // A cut list is still a success: the status is 0 and only the message tells that 200 of the
    // 1200 names are left out.
    EXPECT_EQ(Run(print ? &EFCPRI : &EFCDIS, action), 0);
    const std::vector<std::string> names = Texts(print ? "Name" : "MName");
    ASSERT_EQ(names.size(), 1000u);
    EXPECT_EQ(names.front(), "C10000");  // left-adjusted, in key order
    EXPECT_EQ(names.back(), "C10999");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Maximum number of SN-curve names which",
                                                 "may be transferred are ........:  1000",
                                                 "Number of SN-curves stored are.:  1200"}));
  }
}

TEST_F(Commands, PrintAcceptsRefuseAnEmptySelection) {
  struct Case {
    const char* action;
    const char* ident;
    const char* line;
  } cases[] = {
      {"Pri+EqS+Acc", "Name", "No earthquake spectra selected"},
      {"Pri+EqD+Acc", "Name", "No earthquake spectra selected"},
      {"Pri+WST+Acc", "Name", "No wave statistics selected"},
      {"Pri+SNC+Acc", "Name", "No SN-curves selected"},
      {"Pri+WSP+Acc", "MName", "No wave spectra selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Without this reset the selection of the previous case could still be in the buffer under the
    // other field name.
    ui::databuf::ResetForTests();
    int st = 0, stored = 0;
    XSPALT("Spec", "Spectrum Statistics", st);
    // Stores a list of no elements, so the field has been put but selects nothing.
    XSPTVC(c.ident, "", 8, 0, stored, st);
    test_stub::ClearCaptured();
    EXPECT_EQ(Run(&EFCPRI, c.action), 1);
    // The message is two lines long, the second one blank.
    EXPECT_EQ(Lines(), (std::vector<std::string>{c.line, ""}));
    int again = 0;
    FiAiGetInt("XS New Try", again);
    EXPECT_EQ(again, 1);
  }
}

TEST_F(Commands, SpectrumStatisticsPrintsEachTypeOnce) {
  Function("PM1", "WAV-SPC-PM");
  Function("JS1", "WAV-SPC-JONSWAP");
  Function("PM2", "WAV-SPC-PM");
  // The JONSWAP function stands between the two PM functions, so printing one table for each type
  // means gathering names that aren't neighbours in the selection.
  const std::string names = Pad("PM1", 8) + Pad("JS1", 8) + Pad("PM2", 8);
  int st = 0, stored = 0;
  XSPALT("Spec", "Spectrum Statistics", st);
  XSPTVC("MName", names.data(), 8, 3, stored, st);
  EXPECT_EQ(Run(&EFCPRI, "Pri+WSP+Acc"), 0);
  int pm = 0, js = 0, rows = 0;
  // Finding a text at position 0 means the line starts with it. "Name " counts the heads of both
  // tables, so 2 is right for two types, while "Alhpa" heads a column of the JONSWAP table alone.
  // The three rows show that no function was lost or printed twice.
  for (const std::string& l : screen_) {
    // One table of each type: its column heads once.
    pm += l.find("Name ") == 0;
    js += l.find("Alhpa") != std::string::npos;
    rows += l.find("PM1 ") == 0 || l.find("PM2 ") == 0 || l.find("JS1 ") == 0;
  }
  EXPECT_EQ(pm, 2) << ::testing::PrintToString(screen_);
  EXPECT_EQ(js, 1);
  EXPECT_EQ(rows, 3);
  // The spacing of a cosine function is offered at 30 degrees.
  Function("COS4", "WAV-SPR-COS");
  XSPTXT("Name", "COS4", st);
  EXPECT_EQ(Run(&EFCPRI, "Pri+WSF+Nam+Upd"), 0);
  float space = 0;
  XSGREA("Space", space, st);
  EXPECT_EQ(space, 30.0f);
  EXPECT_EQ(FiAiValidity("Space"), -1);
}

TEST_F(Commands, RepeatOfADisplayRestoresTheDestination) {
  int st = 0;
  // The repeat reads these two settings. No display system is started in this fixture, so the test
  // defines them itself, with destination 1 as the value to be found again.
  DADEIC("DISP DESTINA", 1, "", st);
  DADETC("DISPLAY ACTION", " ", "", st);
  struct Case {
    const char* last;
    const char* action;
    std::vector<std::string> lines;
  } cases[] = {
      // The refresh and plot actions of both programs' menus, in line and
      // graphics mode, are taken.
      {" ", "Dis+Ref+Acc", {"No display has been performed"}},
      {" ", "Plo+Acc", {"No display has been performed"}},
      {" ", "Fil+Plo+Acc", {"No display has been performed"}},
      {" ", "Fil+Plot+Acc", {"No display has been performed"}},
      {" ", "Dis+Plo+Acc", {"No display has been performed"}},
      {" ", "Dis+Plot+Acc", {"No display has been performed"}},
      {"Dis+SNC+Acc", "Dis+Xyz+Acc", {"Callback to S/R EFCPLO is illegal. Action code:", "Dis+Xyz+Acc"}},
      {"Dis+SNC+Acc", "Refresh", {"Callback to S/R EFCPLO is illegal. Action code:", "Refresh"}},
      {"Pri+SNC+Acc", "Plo+Acc", {"Callback to S/R EFCPLO is illegal. Action code:", "Pri+SNC+Acc"}},
  };
  // With a blank record every refresh or plot action gets as far as the missing display. Once a
  // display is recorded, an unknown action is refused under its own code. If the record isn't a
  // display, the message quotes the record and not the action.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    DACHTC("DISPLAY ACTION", c.last);
    test_stub::ClearCaptured();
    EXPECT_EQ(Run(&EFCPLO, c.action), 1);
    EXPECT_EQ(Lines(), c.lines);
    // Starts at 0, so the expected 1 must come from the setting, also after a refused repeat.
    int destination = 0;
    DAGEIC("DISP DESTINA", destination);
    EXPECT_EQ(destination, 1);
  }
}

TEST_F(Commands, TypesOfNamedRecordsAndDeterministicDirections) {
  // DWD (defined before any record is stored): angles in radians to degrees
  // at 0.01; the count that did not fit.
  const std::string blank(72, ' ');
  int t = 0, f = 0, g = 0, key_table = 0, no_table = JNONE;
  DSTAB(t, "DWD", JINIT, blank);
  // The key field is given key_table, while the angle below is a plain real field and is given
  // JNONE in that place.
  DSFLD(f, Pad("DWD.DIR", 16), JIKEY, key_table, 1000, JNONE, JNONE, blank);
  DSFLD(g, Pad("DWD.ANG", 16), JRVAR, no_table, JNONE, JNONE, JNONE, blank);
  int ierr = 0;
  DEDCID(ierr);
  Function("PM1", "WAV-SPC-PM");
  struct Case {
    const char* table;
    const char* name;
    int status;
    const char* type;
  } cases[] = {{"FUN", "PM1", 0, "WAV-SPC-PM"}, {"FUN", "PM9", 1, ""}, {"DWF", "PM1", -1, ""}};
  // The status tells the failures apart: 1 for a name that isn't in the table and -1 for the table
  // text "DWF". The type is filled with x beforehand, so a blank result shows that it was cleared
  // on failure.
  for (const Case& c : cases) {
    std::string type(16, 'x');
    int st = 9;
    EFGTYP(c.table, c.name, FText(type), st);
    EXPECT_EQ(st, c.status) << c.table << c.name;
    EXPECT_EQ(FTrim(type), c.type);
  }
  const Field dir = Lookup("DWD.DIR");
  for (float deg : {-45.0f, 0.0004f, 120.004f}) {
    // The offset of 36000 keeps negative angles positive and in order: -45 gives 31500, 0.0004
    // rounds to 36000 and 120.004 to 48000.
    int a = -1, e = 0, key = static_cast<int>(std::lround(100.0 * deg)) + 36000;
    DSRECN(dir.tab, a, e);
    DSIVA1(JPUT, dir.tab, a, dir.fld, key);
    // The unrounded angle is stored, so the whole numbers expected below must come from rounding
    // in EFGDWD.
    float rad = deg / 57.29578f;
    DSRVA1(JPUT, dir.tab, a, Lookup("DWD.ANG").fld, rad);
  }
  float angles[3] = {};
  int n = 0, left = 9;
  // With room for two of the three angles, two are returned and one is reported as left over.
  EFGDWD(2, n, angles, left);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(left, 1);
  EFGDWD(3, n, angles, left);
  EXPECT_EQ(std::vector<float>(angles, angles + 3), (std::vector<float>{-45, 0, 120}));
  EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace env::test
