// The display path of the display callback and its repeat: wave and
// earthquake spectra, S-N curves and spreading functions drawn into the
// graph display, what the graph holds afterwards, the last-display record,
// and the repeat into a plot file read back.
#include "environment/displays.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/commands.h"
#include "environment/sn_curves.h"
#include "environment/spreading.h"
#include "environment/tests/env_fixture.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_testing.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "graphics/display/tests/headless_stack.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/tests/test_driver.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace env::test {
namespace {

// Draws through the display callback on a recording test device and checks what is left behind:
// the data vectors, the titles and texts of the graph, the log of display calls and the settings
// that record the last display. Function and Curve store what is to be drawn, Select names it, and
// Run starts the action. The repeat callback works from the recorded settings alone, so much of
// the checking concerns when they are written and when they are kept.
class Displays : public EnvCommands {
 protected:
  // The order matters: the window stack and the test driver must be in place before the display
  // module starts, and DAINCD sets up the settings before they are changed. The messages of the
  // start are cleared last.
  void SetUp() override {
    EnvCommands::SetUp();
    dwtest::StartHeadlessStack();
    gktest::BindTestDriver();
    int st = 0;
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, st);
    ASSERT_EQ(st, 0);
    // Drawn on the recording test device, texts as texts; plots into files
    // of the test's folder.
    DAINCD(Pad("PFX", 32), Pad("KES", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 10, st);
    ASSERT_EQ(st, 0);
    DACHIC("DISP DEVICE", gktest::kTestType);
    // With this plot device the repeat test finds its plot as KES.CGM in the test's folder, "KES"
    // being the name given to DAINCD.
    DACHIC("PLOT DEVICE", 335);
    DACHIC("DRAW CHARACT", 0);
    DACHTC("FIL PLO PRFX", dir_.dir());
    dw::SetCallLog(true);
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    // The display module is closed while the window stack still exists. The repeat test has
    // already called DWEXIT by then, so there it runs a second time.
    DWEXIT();
    dwtest::StopHeadlessStack();
    EnvCommands::TearDown();
  }

  // Stores a function and, if x is given, its calculated points. Without x it stays a function
  // that has not been calculated, which one case needs. x and y must be equally long, since only
  // the size of x is passed on.
  static void Function(const char* name, const char* type, const std::vector<float>& par,
                       const std::vector<float>& x = {}, const std::vector<float>& y = {}) {
    // Three texts of 72 characters: a description and the titles of the x and y axes, found again
    // in the title lines and axis titles of the graph.
    std::string typ = Pad(type, 16),
                txt = Pad("Line one of " + std::string(name), 72) + Pad("Frequency (rad/s)", 72) + Pad("S(w)", 72);
    int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    std::vector<float> p = par;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, p.data(), st);
    ASSERT_EQ(st, 0);
    if (!x.empty()) EFGFRD(name, static_cast<int>(x.size()), x.data(), y.data(), st);
  }
  static void Curve(const std::string& name, const std::vector<float>& par, float slk = 0) {
    const SncFields f;
    int a = -1, e = 0;
    DSRECN(f.nam.tab, a, e);
    PutText(f.nam.tab, a, f.nam.fld, name, 8);
    PutText(f.nam.tab, a, f.typ.fld, "USER", 20);
    // Always writes ten values, so par must hold at least ten.
    PutReals(f.nam.tab, a, f.par.fld, par.data(), 10);
    DSRVA1(JPUT, f.nam.tab, a, f.slk.fld, slk);
  }
  static void Select(const std::vector<std::string>& names) {
    std::string flat;
    for (const std::string& n : names) flat += Pad(n, 8);
    int stored = 0, st = 0;
    XSPTVC("MName", flat.data(), 8, static_cast<int>(names.size()), stored, st);
  }

  // Values of data vector ID of the module's pool.
  static std::vector<float> Vector(int id) {
    // n goes in as the room available and is used afterwards as the length of the vector. A failed
    // read gives an empty vector, which is how the tests see that nothing was drawn.
    std::vector<float> v(400);
    int n = 400, st = 0;
    DWWGVE(id, 1, n, v.data(), st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  // The free text lines of the graph, trimmed.
  static std::vector<std::string> FreeText() {
    int st = 0;
    // Makes the graph current first, because the text is read from the selected display.
    DWSDIS("GRAPH", "KESMET GRAPH", st);
    std::string t(20 * 26, ' ');
    DWOPTX("GET", 20, t.data(), 26);
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
      const std::string l(FTrim(std::string_view(t).substr(static_cast<std::size_t>(26 * i), 26)));
      // The first blank line ends the text, so a gap would hide whatever follows it.
      if (l.empty()) break;
      lines.push_back(l);
    }
    return lines;
  }
  static std::string TitleLine(int n) {
    // Doesn't select a graph, so the title is that of the current one.
    std::string t(60, ' ');
    DWOTIT("GET", n, FText(t));
    return std::string(FTrim(t));
  }
  static std::string AxisTitle(const char* axis) {
    int st = 0;
    DWSDIS("GRAPH", "KESMET GRAPH", st);
    std::string t(60, ' ');
    DWOATI("GET", axis, FText(t));
    return std::string(FTrim(t));
  }
  static std::string Setting(const char* key) {
    // A setting that holds only blanks comes back as an empty string, the value the tests expect
    // after a refused display.
    std::string t(80, ' ');
    DAGETC(key, FText(t));
    return std::string(FTrim(t));
  }
  static std::vector<std::string> RecordedNames() {
    std::vector<char> buf(1000 * 8, ' ');
    int n = 0, st = 0;
    DAGECA("DISPLAY ID Mname", 1000, 1, n, buf.data(), 8, st);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(FTrim(std::string_view(buf.data() + 8 * i, 8)));
    return out;
  }
  // The display calls with ROUTINE's name.
  static int Calls(const std::string& routine) {
    int n = 0;
    // The text must be followed by a blank or be the whole entry, so a routine whose name merely
    // begins the same isn't counted. ROUTINE may include leading arguments, as in the search for
    // the histogram.
    for (const std::string& l : dw::CallLog()) n += l.rfind(routine + " ", 0) == 0 || l == routine;
    return n;
  }
  // True when no drawing is left open.
  static bool Ended() { return DWWCHK("Drawing", 1, 0, "TEST") == 0; }
  static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tol) {
    // A difference in size ends only this helper; the calling test goes on.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
  }
};

TEST_F(Displays, CosineSpreadingIsDrawnWithItsCellWeightsAndRecorded) {
  Function("COS2", "WAV-SPR-COS", {2});
  Text("Name", "COS2");
  Real("Space", 30);
  ASSERT_EQ(Run(&EFCDIS, "Dis+WSF+Acc"), 0) << ::testing::PrintToString(Lines());
  EXPECT_TRUE(Ended());
  // Vectors 1 and 2 the curve, 3 the histogram's weights on the same abscissas.
  const std::vector<float> x = {-90, -60, -30, 0, 30, 60, 90};
  ExpectNear(Vector(1), x, 1e-4f);
  // Cos**2 at these angles is 0, 0.25, 0.75, 1, 0.75, 0.25 and 0. The sum is 3, and dividing by it
  // gives weights that add up to 1: 0.75 / 3 = 0.25.
  ExpectNear(Vector(2), {0, 0.083333f, 0.25f, 0.333333f, 0.25f, 0.083333f, 0}, 1e-5f);
  std::vector<float> rad = x, w(x.size());
  // EFCOSW takes its angles in radians, while the graph is in degrees.
  for (float& v : rad) v *= 0.017453292f;
  float sum = 0;
  EFCOSW(2, rad.data(), 7, w.data(), sum);
  ExpectNear(Vector(3), w, 1e-6f);
  EXPECT_EQ(Calls("DWOCUR \"ADD\" 2 \"Histogram\""), 1) << ::testing::PrintToString(dw::CallLog());
  EXPECT_EQ(Calls("DWDGRA"), 1);
  EXPECT_EQ(TitleLine(5), "Wave Spreading function: COS2, Cos**2");
  EXPECT_EQ(TitleLine(6), "Line one of COS2");
  EXPECT_EQ(AxisTitle("X"), "Relative wave direction (Deg)");
  EXPECT_EQ(Setting("DISPLAY ACTION"), "Dis+WSF+Acc");
  EXPECT_EQ(Setting("DISPLAY ORIGIN"), "KESMET");
  // The name and the spacing are recorded beside the action, so the same display can be made again
  // without the data buffer.
  EXPECT_EQ(Setting("DISPLAY ID Name"), "COS2");
  float space = 0;
  DAGERC("DISPLAY ID Space", space);
  EXPECT_EQ(space, 30.0f);
}

TEST_F(Displays, SpacingAndPointsOfSpreadingFunctions) {
  Function("COS2", "WAV-SPR-COS", {2});
  // A user's function with 300 points from -1.5 to 1.5 radians, all of the same height.
  std::vector<float> ux(300), uy(300, 1.0f / 300);
  for (int i = 0; i < 300; ++i) ux[static_cast<std::size_t>(i)] = (-1.5f + 3.0f * static_cast<float>(i) / 299.0f);
  Function("USR", "WAV-SPR-USER", {300}, ux, uy);
  struct Case {
    const char* name;
    float space;
    int status;
    std::size_t points;  // of the curve
    int histograms;
    const char* said;
  } cases[] = {
      {"COS2", 0.5027933f, 1, 0, 0, "Spacing too small. Max value is:"},
      {"COS2", 0.51f, 0, 354, 1, nullptr},
      {"COS2", 90, 0, 3, 1, nullptr},
      {"USR", 0, 0, 300, 0, nullptr},  // every point of a user's function
      {"NONE", 30, 1, 0, 0, "There is no Wave Spreading Function called NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.space));
    test_stub::ClearCaptured();
    dw::ClearCallLog();
    // Blanked for each case, so a recorded action can only come from the display just tried.
    DACHTC("DISPLAY ACTION", " ");
    Text("Name", c.name);
    Real("Space", c.space);
    EXPECT_EQ(Run(&EFCDIS, "Dis+WSF+Acc"), c.status);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(Vector(1).size(), c.points);
    EXPECT_EQ(Calls("DWOCUR \"ADD\" 2 \"Histogram\""), c.histograms);
    EXPECT_EQ(Setting("DISPLAY ACTION"), c.status == 0 ? "Dis+WSF+Acc" : "");
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << ::testing::PrintToString(Lines());
    }
    if (c.space == 90) {
      // At -90, 0 and 90 degrees cos**2 is 0, 1 and 0; the sum is already 1.
      EXPECT_EQ(Vector(2), (std::vector<float>{0, 1, 0}));
    }
  }
  // The refusal of a small spacing, whole.
  Text("Name", "COS2");
  Real("Space", 0.5f);
  test_stub::ClearCaptured();
  Run(&EFCDIS, "Dis+WSF+Acc");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Spacing too small. Max value is: 0.502793",
                                               "Cannot display wave spreading function: COS2"}));
}

TEST_F(Displays, ParameterTextOfWaveSpectra) {
  const std::vector<float> w = {0.5f, 1.0f, 2.0f}, s = {0.1f, 0.4f, 0.2f};
  // PAR(1) the number of ordinates, then Hs, Tz, the peak frequency, ...
  Function("PM1", "WAV-SPC-PM", {3, 4, 8, 0.6f}, w, s);
  Function("PM2", "WAV-SPC-PM", {3, 4, 9, 0.5f}, w, s);
  Function("GA1", "WAV-SPC-GAMMA", {3, 4, 8, 0.6f, 5, 4}, w, s);
  Function("JS1", "WAV-SPC-JONSWAP", {3, 4, 8, 0.6f, 5, 4, 0.07f, 0.09f, 1}, w, s);
  Function("ZR1", "WAV-SPC-PM", {3, 0, 1e-10f, 0.6f}, w, s);
  Function("ZR2", "WAV-SPC-PM", {3, 0, 2e-10f, 0.7f}, w, s);
  Function("NEW", "WAV-SPC-PM", {3, 4, 8, 0.6f});  // not calculated
  struct Case {
    std::vector<std::string> names;
    int status;
    std::vector<std::string> text;
  } cases[] = {
      {{"PM1"}, 0, {"Parameter values", "Hs               4.0", "Tz               8.0", "Omega-P          0.6"}},
      {{"PM1", "PM2"}, 0, {"Identical parameters", "Hs               4.0"}},
      // The labels of the last; parameters 5 and 6 differ from a GAMMA
      // reference even when equal.
      {{"GA1", "JS1"},
       0,
       {"Identical parameters", "Hs               4.0", "Tz               8.0", "Omega-P          0.6"}},
      {{"JS1", "PM1"},
       0,
       {"Identical parameters", "Hs               4.0", "Tz               8.0", "Omega-P          0.6"}},
      {{"ZR1", "ZR2"}, 0, {"Identical parameters", "Hs               0.0", "Tz           2.0E-10"}},
      {{"PM1", "MISSING", "NEW"},
       0,
       {"Parameter values", "Hs               4.0", "Tz               8.0", "Omega-P          0.6"}},
      {{"MISSING"}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names));
    DACHTC("DISPLAY ACTION", " ");
    Select(c.names);
    EXPECT_EQ(Run(&EFCDIS, "Dis+WSP+Acc"), c.status);
    EXPECT_TRUE(Ended());
    if (c.status != 0) {
      EXPECT_TRUE(Said("No wave spectrum is displayed"));
      EXPECT_EQ(Setting("DISPLAY ACTION"), "");
      continue;
    }
    EXPECT_EQ(FreeText(), c.text);
    // The selection is recorded as it was made, including names that could not be drawn.
    EXPECT_EQ(RecordedNames(), c.names);
    EXPECT_EQ(TitleLine(5), "Wave Spectrum");
    EXPECT_EQ(AxisTitle("X"), "Frequency (rad/s)");
    EXPECT_EQ(AxisTitle("Y"), "S(w)");
  }
  // The messages are not cleared inside the loop, so those of the earlier cases can be looked for
  // here.
  EXPECT_TRUE(Said("Wave spectrum MISSING  does not exist."));
  EXPECT_TRUE(Said("Wave spectrum NEW      has not been calculated.")) << ::testing::PrintToString(Lines());
  // Periods: ascending, the ordinates reversed with them.
  int st = 0;
  DADEIC("ABSCISSA AXIS", 2, "", st);
  DACHIC("ABSCISSA AXIS", 2);
  Select({"PM1"});
  ASSERT_EQ(Run(&EFCDIS, "Dis+WSP+Acc"), 0);
  const float pi2 = 2 * std::numbers::pi_v<float>;
  // The period is 2 pi / w: frequencies 0.5, 1 and 2 become 4 pi, 2 pi and pi. Turned round to
  // ascend, pi comes first, and with it the ordinate 0.2 that belonged to w = 2.
  ExpectNear(Vector(1), {pi2 / 2, pi2 / 1, pi2 / 0.5f}, 1e-5f);
  ExpectNear(Vector(2), {0.2f, 0.4f, 0.1f}, 1e-7f);
  EXPECT_EQ(AxisTitle("X"), "Wave period (seconds)");
  // Earthquake spectra on logarithmic axes, no parameter text.
  Function("EQ1", "EQU-SPC-USER", {3}, w, s);
  // Cleared so that the counts below belong to the earthquake display alone.
  dw::ClearCallLog();
  Select({"EQ1"});
  ASSERT_EQ(Run(&EFCDIS, "Dis+EqS+Acc"), 0);
  EXPECT_EQ(Calls("DWOASP \"PUT\" \"X\""), 1);
  EXPECT_EQ(Calls("DWOPTX"), 0);
  EXPECT_EQ(TitleLine(5), "Earthquake Spectrum");
}

TEST_F(Displays, SnCurvesPointsTextAndTheFullGraph) {
  // M0, S0, logN0, logA0, M1, S1, logN1, logA1, M2, logA2
  Curve("DNV", {3, 52.63f, 7, 12.164f, 5, 0, 0, 15.606f, 0, 0});
  Curve("FLAT", {3, 50, 6.3f, 11.4f, 0, 0, 0, 0, 0, 0});
  Curve("TWO", {3, 100, 6, 12, 5, 40, 7.2f, 15.2f, 0, 0});
  struct Case {
    std::vector<std::string> names;
    std::vector<float> n, s;  // of the first curve
    std::vector<std::string> text;
  } cases[] = {
      {{"DNV"},
       {std::pow(10.0f, 12.164f - 3 * std::log10(526.3f)), 1e7f, std::pow(10.0f, 15.606f - 5 * std::log10(5.263f))},
       {526.3f, 52.63f, 5.263f},
       {"Parameter values", "M0               3.0", "S0             52.63", "logN0            7.0",
        "logA0         12.164", "M1               5.0", "logA1         15.606"}},
      {{"FLAT"}, {std::pow(10.0f, 11.4f - 3 * std::log10(500.0f)), std::pow(10.0f, 6.3f), 1e8f}, {500, 50, 50}, {}},
      {{"TWO", "DNV"},
       {std::pow(10.0f, 12 - 3 * std::log10(1000.0f)), 1e6f, std::pow(10.0f, 7.2f), 1e9f},
       {1000, 100, 40, 40},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.names));
    Select(c.names);
    ASSERT_EQ(Run(&EFCDIS, "Dis+SNC+Acc"), 0);
    const std::vector<float> n = Vector(1), s = Vector(2);
    ASSERT_EQ(n.size(), c.n.size());
    // The cycles run from about a thousand to 1E12, so they are compared by ratio; one absolute
    // tolerance could not suit them all.
    for (std::size_t i = 0; i < n.size(); ++i) EXPECT_NEAR(n[i] / c.n[i], 1.0f, 1e-4f) << i;
    ExpectNear(s, c.s, 1e-3f);
    // An empty text means that it isn't checked for this case; the display of two curves is
    // checked just below to have none.
    if (!c.text.empty()) {
      EXPECT_EQ(FreeText(), c.text);
    }
    if (c.names.size() == 2) {
      EXPECT_EQ(FreeText(), std::vector<std::string>{});
    }
    EXPECT_EQ(TitleLine(5), "SN curve");
  }
  // The deterministic and stochastic mean curves of one curve.
  Curve("SLK", {3, 100, 6, 12, 0, 0, 0, 0, 0, 0}, 0.2f);
  int on = 1;
  // Switches on the second curve. It is switched off again below, because the setting would
  // otherwise affect the displays that follow.
  EFSLKF("PUT", on);
  Select({"SLK"});
  ASSERT_EQ(Run(&EFCDIS, "Dis+SNC+Acc"), 0);
  // The constant rises from 12 to 12 + 2 * 0.2 = 12.4. At a slope of 3 the stresses grow by 10 to
  // the power 0.4 / 3, about 1.36, so 1000 becomes roughly 1359 at the same number of cycles.
  ExpectNear(Vector(4),
             {1000 * std::pow(10.0f, 0.4f / 3), 100 * std::pow(10.0f, 0.4f / 3), 100 * std::pow(10.0f, 0.4f / 3)},
             1e-2f);
  EXPECT_EQ(Calls("DWNCXY 3 \"SLK, Deterministic\" \"Points\""), 1) << ::testing::PrintToString(dw::CallLog());
  EXPECT_EQ(Calls("DWNCXY 3 \"SLK, Stochastic mean\" \"Points\""), 1);
  const std::vector<std::string> text = FreeText();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text[text.size() - 2], "logK0           12.4");
  EXPECT_EQ(text.back(), "S(lK0)           0.2");
  on = 0;
  EFSLKF("PUT", on);
  // Fifty curves fill a graph: the 51st is reported and left out.
  std::vector<std::string> names;
  for (int i = 0; i < 52; ++i) {
    names.push_back("C" + std::to_string(100 + i));
    Curve(names.back(), {3, 100, 6, 12, 0, 0, 0, 0, 0, 0});
  }
  // 52 curves are stored, C100 to C151, but only the first 51 are chosen, so C150 is the one too
  // many.
  names.resize(51);
  test_stub::ClearCaptured();
  Select(names);
  EXPECT_EQ(Run(&EFCDIS, "Dis+SNC+Acc"), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Too many curves. Display of C150 ignored."}));
  // The record holds the whole selection, the ignored curve included.
  EXPECT_EQ(RecordedNames().size(), 51u);
  // Nothing drawable: refused, the record kept.
  test_stub::ClearCaptured();
  Select({"NOPE"});
  EXPECT_EQ(Run(&EFCDIS, "Dis+SNC+Acc"), 1);
  EXPECT_TRUE(Said("SN curve NOPE     does not exist."));
  EXPECT_TRUE(Said("No SN curve is displayed"));
  // A refused display must not overwrite the record, or a repeat would have nothing valid to draw.
  EXPECT_EQ(RecordedNames().size(), 51u);
  EXPECT_TRUE(Ended());
}

TEST_F(Displays, RefusedSelectionsAndTheStatisticsDisplay) {
  struct Case {
    const char* action;
    int status;
    const char* said;
    int new_try;
    const char* recorded;
  } cases[] = {
      {"Dis+WSP+Acc", 1, "No wave spectra are selected", 1, ""},
      {"Dis+EqS+Acc", 1, "No wave spectra are selected", 1, ""},
      {"Dis+SNC+Acc", 1, "No SN curves are selected", 1, ""},
      {"Dis+WST+Acc", 0, "Sorry, display of wave statistics not programmed", 0, "Dis+WST+Acc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    DACHTC("DISPLAY ACTION", " ");
    FiAiPutInt("XS New Try", 0);
    int st = 0;
    // Makes the selection undefined, which differs from a list with no elements.
    XSUNDF("MName", st);
    test_stub::ClearCaptured();
    EXPECT_EQ(Run(&EFCDIS, c.action), c.status);
    EXPECT_TRUE(Said(c.said)) << ::testing::PrintToString(Lines());
    EXPECT_EQ(NewTry(), c.new_try);
    EXPECT_EQ(Setting("DISPLAY ACTION"), c.recorded);
    EXPECT_TRUE(Ended());
  }
  // The messages are cleared for each case, so the last severity is that of the statistics
  // display: 0, a plain notice.
  EXPECT_EQ(test_stub::CapturedSeverities().back(), 0);
}

TEST_F(Displays, RepeatIntoAPlotFileRestoresTheDestination) {
  Curve("DNV", {3, 52.63f, 7, 12.164f, 5, 0, 0, 15.606f, 0, 0});
  Curve("TWO", {3, 100, 6, 12, 5, 40, 7.2f, 15.2f, 0, 0});
  Select({"DNV", "TWO"});
  ASSERT_EQ(Run(&EFCDIS, "Dis+SNC+Acc"), 0);
  // The repeat finds its names in the settings alone.
  ui::databuf::ResetForTests();
  EXPECT_EQ(Run(&EFCPLO, "Fil+Plo+Acc"), 0) << ::testing::PrintToString(Lines());
  // The plot went to a file, so finding 1 here means the destination was put back after the
  // repeat.
  int destination = 0;
  DAGEIC("DISP DESTINA", destination);
  EXPECT_EQ(destination, 1);
  // The display module is closed first, so that the plot file is complete before it is read.
  DWEXIT();
  std::ifstream in(dir_.dir() + "KES.CGM", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::vector<dv::read::CgmElement> cgm;
  std::string why;
  ASSERT_TRUE(dv::read::ReadCgm(bytes.str(), 3, cgm, &why)) << why;
  std::vector<std::string> texts;
  std::vector<std::size_t> polylines;
  for (const dv::read::CgmElement& e : cgm) {
    // In a CGM file class 4 holds the drawing primitives, where element 4 is a text and element 1
    // a polyline. A polyline's numbers are pairs of x and y, so half their count is the number of
    // points.
    if (e.cls == 4 && e.id == 4 && !e.strings.empty()) texts.push_back(std::string(FTrim(e.strings[0])));
    if (e.cls == 4 && e.id == 1) polylines.push_back(e.numbers.size() / 2);
  }
  for (const char* t : {"SN curve", "DNV", "TWO", "Number of cycles", "Stress"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t << ::testing::PrintToString(texts);
  // The curves' polylines: three and four points.
  EXPECT_NE(std::find(polylines.begin(), polylines.end(), 3u), polylines.end());
  // Four points belong to TWO, with its two bends, and three to DNV.
  EXPECT_NE(std::find(polylines.begin(), polylines.end(), 4u), polylines.end());
}

}  // namespace
}  // namespace env::test
