// The DISPLAY command and its graphs on a small stored model, drawn on the
// headless screen: the curves handed to the display module, axis limits,
// titles and free texts, the list fills, the remembered items and the
// replay through PLOT.
#include "response/app/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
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
#include "response/app/commands.h"
#include "response/app/graphs.h"
#include "response/app/tests/print_fixture.h"
#include "response/store/long_term.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace resp::test {
namespace {

using Reals = std::vector<float>;
using resp::graph::kGraph;
using resp::graph::kPhase;

// Runs display and plot commands against a small response store and checks what they hand to the
// display module, not pixels. A test writes its records first, then fills the dialog items and the
// numbered settings, and runs an action through Call or PCPLOT. It then reads back data vectors,
// axis limits, titles, free texts, messages and the call log. These readers share the module's
// currently selected display, so the order in which they are called matters. SetUp builds the
// headless screen, registries and store afresh around each test, and TearDown takes them down
// again.
class Display : public PrintDatabase {
 protected:
  // The base store comes first, then the resets, and the headless stack has to stand before DWINIT
  // opens the display module on it. PCDISF is registered after the registry reset, which would
  // otherwise drop the entry. The call log and the captured messages are dealt with last, so that
  // a test does not start with messages from the set-up.
  void SetUp() override {
    PrintDatabase::SetUp();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    dwtest::StartHeadlessStack();
    int st = 0;
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, st);
    // A fatal failure here keeps the test body from running, but TearDown still runs.
    ASSERT_EQ(st, 0);
    DAINCD(FPadded("PFX", 32), FPadded("RES", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 10, st);
    DACHIC("DISP DEVICE", 72);
    int one = 1;
    JVREGF(rt::AsRoutine(&PCDISF), "PCDISF  ", one);
    dir_ship_ = Body("SHIP", {}, {});
    dw::SetCallLog(true);
    test_stub::ClearCaptured();
  }
  // Runs in the reverse order of SetUp: the display module closes while the headless stack still
  // stands, and the base store goes last. After the plot file test DWEXIT runs here for the second
  // time.
  void TearDown() override {
    DWEXIT();
    dwtest::StopHeadlessStack();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    PrintDatabase::TearDown();
  }

  // The status starts at 9, which is neither the 0 of success nor the 1 of a refusal, so an action
  // that leaves it untouched cannot pass for either.
  static int Call(const std::string& action) {
    std::string a = FPadded(action, 60);
    int st = 9;
    PCDISF(FText(a), st);
    return st;
  }
  static void Alt(const char* key, const char* v) {
    int st = 0;
    XSPALT(key, v, st);
  }
  // A transfer function of the current data set at direction 0, Froude
  // number 0, with complex values RE + i IM at frequencies W.
  static void Transfer(const std::string& name, const Reals& w, const Reals& re, const Reals& im, int cpx = 1) {
    // The description is 216 characters long: 72 for the title and 144 for the rest, so the
    // frequency text starts at the 73rd character. Shorter padding would shift it.
    std::string typ = FPadded("RIGID-MOTION", 16),
                txt = FPadded(name + " motion", 72) + FPadded("Frequency (rad/s)", 144);
    int c = cpx, st = 0;
    float dep = 0;
    TRCACC("PUT", name, FText(typ), FText(txt), c, dep, st);
    // The count comes from w alone, so re and im must hold at least as many values.
    int n = static_cast<int>(w.size());
    PUTTRF(name, 0.0f, 0.0f, n, w.data(), re.data(), im.data(), st);
  }
  static void Spectrum(int number, const Reals& par) {
    // The number is right-aligned in four places, which gives eight characters: 8 becomes "INRS
    // 8" and 12 becomes "INRS  12". It must have at most four digits, as the blank count is
    // unsigned and would wrap with five.
    std::string name = "INRS" + std::string(4 - std::to_string(number).size(), ' ') + std::to_string(number);
    std::string typ = FPadded("RES-SPC-AUTO", 16),
                txt = FPadded("Heave " + std::to_string(number), 72) + FPadded("Frequency", 72) + FPadded("S(w)", 72);
    int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    // par is const, so EFPFUN gets a writable copy.
    Reals p = par;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, p.data(), st);
    // Every spectrum gets the same two points, so spectra differ only in number and parameters.
    const Reals x = {0.5f, 1.0f}, y = {1, 2};
    EFGFRD(name, 2, x.data(), y.data(), st);
  }

  // Values of data vector ID of the module's pool.
  static Reals Vector(int id) {
    // n goes in as the room in the buffer and comes back as the number of values. A failed read
    // gives an empty vector, so a size check fails instead of zeros being compared.
    Reals v(400);
    int n = 400, st = 0;
    DWWGVE(id, 1, n, v.data(), st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  // fixed is 1 where the program has set the range itself and 0 where it has left the scaling
  // open.
  struct Limits {
    int fixed = 0;
    float lo = 0, hi = 0, step = 0;
  };
  // DWOALM takes no display name, so DWSDIS has to select the display first. The selection stays
  // in force after the return.
  static Limits AxisLimits(const char* display, const char* axis) {
    int st = 0;
    DWSDIS("GRAPH", display, st);
    Limits l;
    DWOALM("GET", axis, l.fixed, l.lo, l.hi, l.step);
    return l;
  }
  static std::string AxisTitle(const char* display, const char* axis) {
    int st = 0;
    DWSDIS("GRAPH", display, st);
    std::string t(60, ' ');
    DWOATI("GET", axis, FText(t));
    return std::string(FTrim(t));
  }
  // Selects no display itself: it reads the one left current by the action or by the last
  // AxisLimits, AxisTitle or FreeText.
  static std::string TitleLine(int n) {
    std::string t(80, ' ');
    DWOTIT("GET", n, FText(t));
    return std::string(FTrim(t));
  }
  static std::vector<std::string> FreeText(const char* display) {
    int st = 0;
    DWSDIS("GRAPH", display, st);
    std::string t(20 * 26, ' ');
    DWOPTX("GET", 20, t.data(), 26);
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
      const std::string l(FTrim(std::string_view(t).substr(static_cast<std::size_t>(26 * i), 26)));
      if (l.empty()) break;
      lines.push_back(l);
    }
    return lines;
  }
  // A log entry counts if it is the bare routine name or the name followed by a blank, so a longer
  // name with the same beginning is not counted.
  static int Calls(const std::string& routine) {
    int n = 0;
    for (const std::string& l : dw::CallLog()) n += l.rfind(routine + " ", 0) == 0 || l == routine;
    return n;
  }
  static std::string Setting(const char* key) {
    std::string t(80, ' ');
    DAGETC(key, FText(t));
    return std::string(FTrim(t));
  }
  static void ExpectNear(const Reals& got, const Reals& want, float tol) {
    // The fatal check leaves only this helper, not the calling test. It keeps the loop from
    // indexing past the end of want.
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
  }
  // Direction 0 is the one under which Transfer stores its values. Tests with several functions
  // call this first and then replace the "RVar" list.
  void ResponseVariable(const std::string& name) {
    Alt("Order", "First Order");
    Texts("RVar", {name});
    PutReals("MWavDir", {0});
  }

  // Directory of the body SHIP. Tests that switch to directory 1 to store something use it to
  // return before they run an action.
  int dir_ship_ = 0;
};

TEST_F(Display, ResponseVariablesInThreePresentationsWithPeriodsAscending) {
  const float pi2 = 2 * std::numbers::pi_v<float>;
  // The frequencies ascend, so the periods 12.57, 6.28 and 3.14 descend and the program must turn
  // the order round. The amplitudes 0.5, 1 and 0.4 are then expected as 0.4, 1 and 0.5; 0.5 is the
  // root of 0.09 + 0.16.
  Transfer("HEAVE", {0.5f, 1.0f, 2.0f}, {0.3f, 0, -0.4f}, {0.4f, 1, 0});
  DACHIC("ABSCISSA AXIS", 2);
  ResponseVariable("HEAVE");
  // Amplitudes.
  DACHIC("ORDINATE VALUES", 1);
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
  ExpectNear(Vector(1), {pi2 / 2, pi2 / 1, pi2 / 0.5f}, 1e-4f);
  // Vectors go in pairs per curve: 1 and 2 are the abscissae and ordinates of the first curve, 3
  // and 4 those of the second.
  ExpectNear(Vector(2), {0.4f, 1.0f, 0.5f}, 1e-6f);
  EXPECT_EQ(AxisTitle(kGraph, "X"), "Wave period (seconds)");
  EXPECT_EQ(TitleLine(5), "Amplitude of Response Variable");
  // Wave lengths ascend as well, the ordinates in the same order.
  DACHIC("ABSCISSA AXIS", 3);
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  const Reals lengths = Vector(1);
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_TRUE(lengths[0] < lengths[1] && lengths[1] < lengths[2]) << ::testing::PrintToString(lengths);
  ExpectNear(Vector(2), {0.4f, 1.0f, 0.5f}, 1e-6f);
  EXPECT_EQ(AxisTitle(kGraph, "X"), "Wave length (m)");
  DACHIC("ABSCISSA AXIS", 2);
  // Real and imaginary parts, in the same order.
  DACHIC("ORDINATE VALUES", 3);
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  ExpectNear(Vector(2), {-0.4f, 0, 0.3f}, 1e-6f);
  ExpectNear(Vector(4), {0, 1, 0.4f}, 1e-6f);
  EXPECT_EQ(AxisTitle(kGraph, "Y"), "Real / Imaginary part");
  EXPECT_EQ(TitleLine(5), "Real and Imaginary part of Response Variable: HEAVE");
  // Phase and amplitude: the phase above in "PHASE", the split at 0.6 - 0.05 h.
  DACHIC("ORDINATE VALUES", 2);
  DACHTC("TITLE USER 1", "A title line");
  // Emptied so that the DWSVPT count below covers this action alone.
  dw::ClearCallLog();
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
  ExpectNear(Vector(2), {0.4f, 1.0f, 0.5f}, 1e-6f);
  // In period order the values are -0.4, i and 0.3 + 0.4i, hence 180, 90 and atan(4/3) = 53.13
  // degrees.
  ExpectNear(Vector(4), {180, 90, 53.1301f}, 1e-3f);
  const Limits phase = AxisLimits(kPhase, "Y");
  EXPECT_EQ(phase.fixed, 1);
  EXPECT_EQ(phase.lo, -180);
  EXPECT_EQ(phase.hi, 180);
  EXPECT_EQ(phase.step, 90);
  EXPECT_EQ(AxisTitle(kPhase, "Y"), "Phase");
  // AxisTitle has left "PHASE" selected, so these title lines are those of the phase display.
  EXPECT_EQ(TitleLine(1), "A title line");
  EXPECT_EQ(TitleLine(6), "for Direction: 0.0");
  EXPECT_EQ(Calls("DWSVPT"), 3);
  EXPECT_EQ(Setting("DISPLAY ACTION"), "Dis+RVa+Acc");
  EXPECT_EQ(Setting("DISPLAY ORIGIN"), "DALMURIN FREQ");
}

TEST_F(Display, DegreesOnlyForRotationsAndAZeroFunctionOnAUnitAxis) {
  // The rotations are shown in degrees, the translations as stored.
  const struct {
    const char* name;
    bool rotation;
  } motions[] = {{"ROLL", true}, {"PITCH", true}, {"YAW", true}, {"HEAVE", false}, {"SURGE", false}};
  std::vector<std::string> names;
  for (const auto& m : motions) {
    Transfer(m.name, {0.5f, 1.0f}, {0.01f, 0.02f}, {0, 0});
    names.emplace_back(m.name);
  }
  Transfer("ZERO", {0.5f, 1.0f}, {0, 0}, {0, 0});
  DACHIC("ORDINATE UNITS", 2);
  // Called for the order and the direction; its single name is replaced by the whole list on the
  // next line.
  ResponseVariable("PITCH");
  Texts("RVar", names);
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  for (std::size_t k = 0; k < std::size(motions); ++k) {
    // For a rotation the stored 0.01 rad must come back as 0.573 degrees, while 0.01 for HEAVE
    // stays as it is.
    const float f = motions[k].rotation ? 180 / std::numbers::pi_v<float> : 1.0f;
    // Curve k has its ordinates in vector 2k + 2, so YAW, with k = 2, is read from vector 6.
    ExpectNear(Vector(static_cast<int>(2 * k + 2)), {0.01f * f, 0.02f * f}, 1e-4f);
  }
  EXPECT_EQ(AxisLimits(kGraph, "Y").fixed, 0);
  Texts("RVar", {"ZERO"});
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  // A curve of zeros has no extent to scale by, so the program fixes the axis at 0 to 1 in four
  // steps. The non-zero curves above left it open.
  const Limits y = AxisLimits(kGraph, "Y");
  EXPECT_EQ(y.fixed, 1);
  EXPECT_EQ(y.lo, 0);
  EXPECT_EQ(y.hi, 1);
  EXPECT_EQ(y.step, 0.25f);
}

TEST_F(Display, FillsNameTheirIdentsAndReportEmptyLists) {
  int st = 0;
  // The directions are stored in directory 1, and the fills below run from SHIP, so they must find
  // them from there.
  SETCDR(1, st);
  for (float d : {0.0f, 90.0f}) {
    std::string txt(72, ' '), sta = FPadded("NONE", 8);
    float prb = 0.5f;
    FWDACC("PUT", d, FText(txt), prb, FText(sta), st);
  }
  SETCDR(dir_ship_, st);
  struct Case {
    const char* action;
    const char* ident;
  } cases[] = {{"Dis+SFD+Dir+Fil", "WavDir"},
               {"Dis+RVa+Dir+Fil", "MWavDir"},
               {"Dis+RVa+Sec+Di3+Fil", "WavDi3"},
               {"Dis+RVa+Sec+Di5+Fil", "MWavDi5"}};
  for (const Case& c : cases) {
    // Emptied for each case, so the values found under the ident come from this action alone.
    ui::databuf::ResetForTests();
    EXPECT_EQ(Call(c.action), 0) << c.action;
    EXPECT_EQ(GetReals(c.ident), (Reals{0, 90})) << c.action;
  }
  // A co-spectrum list shows the numbers of the spectra.
  std::string typ = FPadded("RES-SPC-CROSS", 16), txt(216, ' ');
  int scale[2] = {1, 1}, npar = 1;
  float p = 1;
  EFPFUN("PUT", "INRC  12", FText(typ), FText(txt), scale, npar, &p, st);
  EXPECT_EQ(Call("Dis+RCS+Fil"), 0);
  EXPECT_EQ(GetInts("RCSp"), (std::vector<int>{12}));
  // Bodies only when several bodies are shown.
  test_stub::ClearCaptured();
  // The store holds a single body here, so this fill succeeds without a message.
  EXPECT_EQ(Call("Dis+RVa+Bdy+Fil"), 0);
  EXPECT_TRUE(Lines().empty());
  // Only second-order functions: a note, no failure.
  std::string t2 = FPadded("DRIFT-FORCE", 16), x2(216, ' ');
  int cpx = 1;
  float dep = 0;
  TR2ACC("PUT", "QTF", FText(t2), FText(x2), cpx, dep, st);
  EXPECT_EQ(Call("Dis+RVa+Fil"), 0);
  EXPECT_TRUE(Said("No first order response variable exist"));
  // With no response spectrum the fill fails with 1, whereas the missing first-order functions
  // above gave a message and 0.
  EXPECT_EQ(Call("Dis+RSp+Fil"), 1);
  EXPECT_TRUE(Said("No Response spectrum exist"));
}

TEST_F(Display, MatrixElementsByRowAndColumnWithConstantAxes) {
  std::string txt = FPadded("added mass", 72) + FPadded("Mass (kg)", 72);
  float par[8] = {};
  int npar = 8, st = 0;
  MACACC("PUT", "SHIP", "ADDMASS", FText(txt), npar, par, st);
  for (float f : {0.5f, 1.0f}) {
    float m[36] = {};
    // The matrix is stored by columns: row 1, column 6 is at 0 + 6 * 5 = 30.
    m[0 + 6 * 5] = 7.0f;  // (1, 6)
    PUTMAT("SHIP", "ADDMASS", f, 6, 6, m, st);
  }
  // The tens give the row and the units the column: 16 is (1,6), while 17 and 60 ask for a column
  // 7 and a column 0 that a 6 by 6 matrix does not have. Each of these gets a message, and the
  // action still succeeds with the element that remains.
  PutInts("Elem", {16, 17, 60});
  ASSERT_EQ(Call("Dis+Mat+AdM+Acc"), 0) << ::testing::PrintToString(Lines());
  ExpectNear(Vector(2), {7, 7}, 0);
  EXPECT_TRUE(Said("Cannot display added mass (1,7)"));
  EXPECT_TRUE(Said("Cannot display added mass (6,0)"));
  // A constant curve of 7 gets an axis from 0 to twice its value, 14, in ten steps of 1.4.
  const Limits y = AxisLimits(kGraph, "Y");
  EXPECT_EQ(y.fixed, 1);
  EXPECT_EQ(y.lo, 0);
  EXPECT_EQ(y.hi, 14);
  EXPECT_NEAR(y.step, 1.4f, 1e-6f);
  EXPECT_EQ(TitleLine(5), "Added Mass");
  // "+Mat" without a kind is refused and nothing is remembered.
  EXPECT_EQ(Call("Dis+Mat+Acc"), 1);
  EXPECT_EQ(Setting("DISPLAY ACTION"), "Dis+Mat+AdM+Acc");
}

TEST_F(Display, ASingleSpecificPointInAWindowAroundIt) {
  int st = 0;
  // The point is stored in directory 1 and displayed from SHIP. The last check of the test makes
  // sure that the action leaves SHIP current.
  SETCDR(1, st);
  const float xyz[3] = {1, 2, 30};
  PUTSPP(1, "P1", FPadded("Crane tip", 72), xyz, st);
  SETCDR(dir_ship_, st);
  Texts("Spec", {"P1"});
  Alt("Plane", "YZ Plane");
  ASSERT_EQ(Call("Dis+SPP+Acc"), 0) << ::testing::PrintToString(Lines());
  // In the YZ plane the horizontal axis takes y = 2 and the vertical one z = 30.
  ExpectNear(Vector(1), {2}, 0);
  ExpectNear(Vector(2), {30}, 0);
  const Limits x = AxisLimits(kGraph, "X"), y = AxisLimits(kGraph, "Y");
  // One point has no extent, so the window reaches 10 to either side: 2 - 10 = -8 and 2 + 10 = 12,
  // and 30 - 10 = 20 vertically.
  EXPECT_EQ(x.lo, -8);
  EXPECT_EQ(x.hi, 12);
  EXPECT_EQ(y.lo, 20);
  EXPECT_EQ(y.step, 2);
  EXPECT_EQ(FreeText(kGraph).size(), 3u);
  EXPECT_EQ(TitleLine(6), "Crane tip");
  EXPECT_EQ(CurrentDirectory(), dir_ship_);
}

TEST_F(Display, SpectraShowTheirIdenticalParametersAndAtMostSevenCurves) {
  // Only the seventh parameter, Tz, differs, running from 7 to 14, so it must be missing from the
  // box of identical values while m0 is listed.
  for (int k = 1; k <= 8; ++k) Spectrum(k, {1, 0.25f, 0.3f, 0.5f, 1.2f, 2, 6.0f + static_cast<float>(k), 0, 0});
  PutInts("RSpec", {1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(Call("Dis+RSp+Acc"), 0) << ::testing::PrintToString(Lines());
  // The eighth spectrum is named in a message and left out; the other seven are drawn and the
  // status stays 0.
  EXPECT_TRUE(Said("Too many curves. Display of"));
  EXPECT_TRUE(Said("response spectrum 8"));
  EXPECT_EQ(Calls("DWNCUR"), 7);
  const std::vector<std::string> box = FreeText(kGraph);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box[0], "Identical parameters");
  bool tz = false, m0 = false;
  for (const std::string& l : box) tz |= l.rfind("Tz", 0) == 0, m0 |= l.rfind("m0", 0) == 0;
  EXPECT_TRUE(m0);
  EXPECT_FALSE(tz);
}

TEST_F(Display, SpectrumParametersAgreeRelativelyOrNearZeroAbsolutely) {
  // m0 equal, m1 0 against 5e-7 (absolute), m2 within 1e-6 relatively, m4
  // and Hs apart, Tz equal.
  Spectrum(1, {1, 0.25f, 0, 0.5f, 1.2f, 2, 6, 0, 0});
  // Against 0 a relative comparison could not accept 5e-7, so m1 depends on the absolute one. For
  // m2 the difference 4e-7 over 0.5 is 8e-7, just inside the relative limit.
  Spectrum(2, {1, 0.25f, 5e-7f, 0.5000004f, 1.3f, 2.5f, 6, 0, 0});
  PutInts("RSpec", {1, 2});
  ASSERT_EQ(Call("Dis+RSp+Acc"), 0);
  std::vector<std::string> names;
  // Only the first word of each line is kept, so the heading "Identical parameters" becomes
  // "Identical".
  for (const std::string& l : FreeText(kGraph)) names.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(names, (std::vector<std::string>{"Identical", "m0", "m1", "m2", "Tz", "Depth"}));
  PutInts("RSpec", {2});
  ASSERT_EQ(Call("Dis+RSp+Acc"), 0);
  // A single spectrum has nothing to be compared with, so the heading changes and m4 and Hs are
  // listed too: seven lines below the heading.
  EXPECT_EQ(FreeText(kGraph).front(), "Parameter values");
  EXPECT_EQ(FreeText(kGraph).size(), 8u);
}

TEST_F(Display, SecondOrderSurfacesScaleLargeAmplitudesAndContoursNeedUsableLevels) {
  std::string typ = FPadded("DRIFT-FORCE", 16), txt = FPadded("Drift", 72) + FPadded("Frequency", 144);
  int cpx = 1, st = 0;
  float dep = 0;
  TR2ACC("PUT", "QTF", FText(typ), FText(txt), cpx, dep, st);
  const Reals w1 = {0.4f, 0.6f, 0.4f, 0.6f}, w2 = {0.4f, 0.4f, 0.6f, 0.6f}, re = {2.5e6f, 1e6f, 0, 1},
              im = {0, 0, 0, 0};
  PUTTR2("QTF", 0, 0, 0, 4, w1.data(), w2.data(), re.data(), im.data(), st);
  Alt("Order", "Second Order");
  Alt("2ndType", "Surface");
  // Surface and contour use separate items: "RVaS" with directions 1 and 2 here, "RVaC" with
  // directions 3 and 4 below.
  XSPTXT("RVaS", "QTF", st);
  XSPREA("WavDi1", 0, st);
  XSPREA("WavDi2", 0, st);
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
  // The largest amplitude, 2.5e6, is shown as 2500, and the axis title has to carry the same
  // factor of 1000.
  EXPECT_NEAR(Vector(3)[0], 2500.0f, 1e-2f);
  EXPECT_EQ(AxisTitle(kGraph, "Z"), "Amplitude / 1000");
  Alt("2ndType", "Contour");
  XSPTXT("RVaC", "QTF", st);
  XSPREA("WavDi3", 0, st);
  XSPREA("WavDi4", 0, st);
  // The low level lies above the high one, which leaves no range for contours, so the action is
  // refused.
  DACHRC("RVAR CONTOUR LOW", 1.0f);
  DACHRC("RVAR CONTOUR HIGH", -1.0f);
  EXPECT_EQ(Call("Dis+RVa+Acc"), 1);
  EXPECT_TRUE(Said("Contour levels are unusable:"));
}

TEST_F(Display, SecondOrderCurvesHoldOneFrequencyQuantityFixed) {
  std::string typ = FPadded("DRIFT-FORCE", 16), txt = FPadded("Drift", 72) + FPadded("Frequency", 144);
  int cpx = 1, st = 0;
  float dep = 0;
  TR2ACC("PUT", "QTF", FText(typ), FText(txt), cpx, dep, st);
  // REAL is stored as not complex. Each action below must skip it with a message and still draw
  // QTF with status 0.
  cpx = 0;
  TR2ACC("PUT", "REAL", FText(typ), FText(txt), cpx, dep, st);
  // Amplitudes 1, 2 at the second frequency 0.4 and 3, 4 at 0.6.
  const Reals w1 = {0.4f, 0.6f, 0.4f, 0.6f}, w2 = {0.4f, 0.4f, 0.6f, 0.6f}, re = {1, 2, 3, 4}, im = {0, 0, 0, 0};
  PUTTR2("QTF", 0, 0, 0, 4, w1.data(), w2.data(), re.data(), im.data(), st);
  PUTTR2("REAL", 0, 0, 0, 4, w1.data(), w2.data(), re.data(), im.data(), st);
  Alt("Order", "Second Order");
  Alt("2ndType", "Graph");
  Texts("RVaG", {"QTF", "REAL"});
  PutReals("MWavDi5", {0});
  PutReals("MWavDi6", {0});
  XSPREA("Fixval", 0.5f, st);
  // The fixed value 0.5 lies midway between the stored frequencies. With f1 fixed, the values are
  // the means of 1 and 2 and of 3 and 4, so 1.5 and 3.5; with f2 fixed, those of 1 and 3 and of 2
  // and 4, so 2 and 3. With the difference fixed, f2 becomes -0.1 and 0.1, below the table, and
  // the values at 0.4 are used.
  struct Case {
    int fixed, difx;
    Reals x, y;
    const char* title;
  } cases[] = {
      {1, 1, {0.4f, 0.6f}, {1.5f, 3.5f}, "Fixed frequency: 0.5 (First direction)"},  // against f2
      {2, 1, {0.4f, 0.6f}, {2, 3}, "Fixed frequency: 0.5 (Second direction)"},       // against f1
      {3, 1, {0.4f, 0.6f}, {1, 2}, "Fixed frequency: 0.5 (Difference)"},             // f2 = f1 - 0.5 held at 0.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed);
    DACHIC("SECOND ORDER FIXED", c.fixed);
    DACHIC("SECOND ORDER DIFX", c.difx);
    // Cleared for each case, so the message about REAL has to come from this run.
    test_stub::ClearCaptured();
    ASSERT_EQ(Call("Dis+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
    ExpectNear(Vector(1), c.x, 1e-6f);
    ExpectNear(Vector(2), c.y, 1e-5f);
    EXPECT_EQ(TitleLine(6), c.title);
    EXPECT_TRUE(Said("REAL does not contain complex data."));
  }
  // The difference held and drawn against itself is refused.
  DACHIC("SECOND ORDER FIXED", 3);
  DACHIC("SECOND ORDER DIFX", 3);
  EXPECT_EQ(Call("Dis+RVa+Acc"), 1);
  EXPECT_TRUE(Said("DISRV2 called with illegal value of IFIX: 3"));
}

TEST_F(Display, LongTermResultsOverAllDirectionsAndSummationRecords) {
  std::string typ = FPadded("RESPONSE", 16), txt = FPadded("Heave", 216);
  int st = 0;
  LTCACC("PUT", "LTH", FText(typ), FText(txt), st);
  const Reals q = {2, 4, 6, 8, 10, 12, 14}, x = {1, 2, 3, 4, 5, 6, 7};
  // The sixth parameter of the summation record is 3, and just that many of its seven levels are
  // expected in the second curve.
  float weibull[9] = {1, 1, 1, 1, 1, 0, 0, 0, 0}, summed[9] = {0, 0, 0, 0, 0, 3, 0, 0, 0};
  int n = 7;
  PUTLTR("LTH", 0, 0, n, q.data(), x.data(), 9, weibull, st);
  n = 7;
  PUTLTR("LTH", 361, 0, n, q.data(), x.data(), 9, summed, st);
  Texts("RVar", {"LTH"});
  Alt("Absc", "Log-Q");
  // Only direction 0 is asked for. The record stored under 361 has to be added by the program
  // itself, and is recognised by "All Inc." in the call log.
  PutReals("MWavDir", {0});
  ASSERT_EQ(Call("Dis+LTR+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
  EXPECT_EQ(Vector(1).size(), 7u);
  EXPECT_EQ(Vector(3).size(), 3u);  // the summation record: its first 3 levels
  bool all = false;
  for (const std::string& l : dw::CallLog()) all |= l.find("All Inc.") != std::string::npos;
  EXPECT_TRUE(all);
  // An alternative of no known text: a programming error, nothing remembered.
  Alt("Absc", "Sideways");
  EXPECT_EQ(Call("Dis+LTR+RVa+Acc"), 1);
  EXPECT_TRUE(Said("Programming error: PCDISF does not recognise"));
  // Still the text of the accepted action: the refused one must not overwrite the remembered item.
  EXPECT_EQ(Setting("DISPLAY ID Absc"), "Log-Q");
}

TEST_F(Display, PlotRepeatsTheLastDisplayFromItsRememberedItems) {
  Transfer("HEAVE", {0.5f, 1.0f}, {1, 2}, {0, 0});
  ResponseVariable("HEAVE");
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  // The action is run again and only the second run is kept, so that it starts, like the replay,
  // with the graph already on display.
  dw::ClearCallLog();
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  const std::vector<std::string> first = dw::CallLog();
  // Guards the comparison at the end, which two logs without curves would also pass.
  ASSERT_GT(Calls("DWNCUR"), 0);
  dw::ClearCallLog();
  // The dialog items are emptied, so the replay cannot take the variable or direction from them
  // and has to use what the display action remembered.
  ui::databuf::ResetForTests();
  std::string a = FPadded("Dis+Ref+Acc", 60);
  int st = 9;
  PCPLOT(FText(a), st);
  EXPECT_EQ(st, 0) << ::testing::PrintToString(Lines());
  // The logs are compared entry by entry, so the order of the calls and their logged text must
  // agree as well.
  EXPECT_EQ(dw::CallLog(), first);
}

TEST_F(Display, APlotFileHoldsTheCurvesOfTheLastDisplay) {
  Transfer("HEAVE", {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, {1, 2, 3, 2, 1}, {0, 0, 0, 0, 0});
  ResponseVariable("HEAVE");
  ASSERT_EQ(Call("Dis+RVa+Acc"), 0);
  ui::databuf::ResetForTests();
  DACHIC("PLOT DEVICE", 93);  // HP-GL/2
  // The plot file goes to the fixture's own directory, where the search below looks for it.
  DACHTC("FIL PLO PRFX", dir_.dir());
  int before = 0, after = 0, st = 9;
  DAGEIC("DISP DESTINA", before);
  std::string a = FPadded("Fil+Plo+Acc", 60);
  PCPLOT(FText(a), st);
  EXPECT_EQ(st, 0) << ::testing::PrintToString(Lines());
  DAGEIC("DISP DESTINA", after);
  // Plotting to a file must leave the display destination as it was before.
  EXPECT_EQ(after, before);
  // The display module is closed before the file is read, so that the plot is complete on disk.
  DWEXIT();
  std::string bytes;
  // Looks for a name that begins with "RES."; with no such file bytes stays empty.
  for (const auto& e : std::filesystem::directory_iterator(dir_.dir()))
    if (e.path().filename().string().rfind("RES.", 0) == 0) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      bytes = ss.str();
    }
  std::vector<dv::read::Polyline> lines;
  std::string why;
  ASSERT_TRUE(dv::read::ReadHpgl(bytes, lines, &why)) << why;
  bool curve = false;
  // The function has five frequencies, so its curve must appear as one polyline of five points.
  // Other polylines in the file do not matter.
  for (const auto& l : lines) curve |= l.points.size() == 5;
  EXPECT_TRUE(curve);
}

}  // namespace
}  // namespace resp::test
