// Nice label values and formats, the plot-to-page mapping and the writing of
// one label, on closed forms.
#include "graphics/kernel/present/present.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/kernel/devlst.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using PresentTest = gktest::KernelTest;

// The point and text orders listed from line FROM on.
std::string Orders(size_t from) {
  std::string got;
  for (size_t i = from; i < gktest::Listing().size(); ++i) {
    const std::string& l = gktest::Listing()[i];
    if (l.rfind("order 5/", 0) == 0 || l.rfind("order 7/", 0) == 0) got += l + "\n";
  }
  return got;
}

TEST_F(PresentTest, NiceBoundsAndSteps) {
  struct Case {
    float amin, amax;
    int n;
    float bmin, bmax, step;
  };
  const Case cases[] = {
      {0.0f, 1.0f, 5, 0.0f, 1.0f, 0.2f},          {1.3f, 7.8f, 5, 1.0f, 8.0f, 1.0f},
      {0.0f, 97.0f, 5, 0.0f, 100.0f, 20.0f},      {-9.7f, -0.3f, 5, -10.0f, 0.0f, 2.0f},
      {3.99997f, 10.0f, 3, 3.99997f, 10.0f, 2},   {0.0f, 10.0f, 5, 0.0f, 10.0f, 2.0f},
      {-0.013f, 0.041f, 4, -0.02f, 0.05f, 0.01f}, {1200.0f, 98000.0f, 5, 0.0f, 100000.0f, 20000.0f},
  };
  for (const Case& c : cases) {
    float bmin = 0, bmax = 0, step = 0;
    NICLAB(c.amin, c.amax, c.n, bmin, bmax, step);
    EXPECT_FLOAT_EQ(step, c.step) << c.amin << ".." << c.amax;
    EXPECT_FLOAT_EQ(bmin, c.bmin) << c.amin << ".." << c.amax;
    EXPECT_FLOAT_EQ(bmax, c.bmax) << c.amin << ".." << c.amax;
  }
  struct Decades {
    float amin, amax, bmin, bmax;
  };
  for (const Decades& c : {Decades{-1.5f, 2.2f, -2, 3}, Decades{-0.000001f, 2.0f, 0, 2}, Decades{0.5f, 3.000004f, 0, 3},
                           Decades{-3.7f, -1.2f, -4, -1}}) {
    float bmin = 0, bmax = 0;
    NIGLAB(c.amin, c.amax, bmin, bmax);
    EXPECT_EQ(bmin, c.bmin) << c.amin;
    EXPECT_EQ(bmax, c.bmax) << c.amax;
  }
}

TEST_F(PresentTest, LabelFormats) {
  struct Case {
    float a, b, c;
    int kfmt, nw, nd;
  };
  const Case cases[] = {
      {0, 10, 2, 1, 2, 0},
      {0.5f, 2.5f, 0.5f, 2, 3, 1},
      {1000, 100000, 1000, 1, 6, 0},
      {1.0e6f, 1.0e7f, 1.0e6f, 3, 7, 1},
      {-0.5f, 0.5f, 0.25f, 2, 5, 2},
      {-20, 40, 10, 1, 3, 0},
      {0.001f, 0.004f, 0.001f, 2, 5, 3},
  };
  for (const Case& c : cases) {
    int kfmt = 0, nw = 0, nd = 0;
    NICFMT(c.a, c.b, c.c, kfmt, nw, nd);
    EXPECT_EQ(kfmt, c.kfmt) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(nw, c.nw) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(nd, c.nd) << c.a << " " << c.b << " " << c.c;
  }
}

TEST_F(PresentTest, WrittenLabels) {
  struct Case {
    float value;
    int kfmt, nw, nd;
    const char* text;
  };
  const Case cases[] = {
      {0.5f, 2, 2, 1, ".5"},    {-0.5f, 2, 3, 1, "-.5"},    {2.5f, 1, 2, 0, "3"},
      {-2.5f, 1, 2, 0, "-3"},   {1.25f, 2, 4, 2, "1.25"},   {1000, 3, 7, 1, "1.0E+03"},
      {100, 4, 3, 0, "10E+02"}, {0.01f, 4, 3, 0, "10E-02"}, {1000, 4, 5, 1, "10.0E+03"},
  };
  for (const Case& c : cases) {
    gk::pkg::VXPENT(600);  // inside a package routine, as the callers are
    char text[20];
    int start = 0;
    float width = 0;
    gk::pkg::VXPNUM(c.value, c.kfmt, c.nw, c.nd, start, text, 20, width);
    gk::pkg::VXPEXI();
    ASSERT_GE(start, 1);
    EXPECT_EQ(std::string(text + start - 1, static_cast<size_t>(21 - start)), c.text) << c.value;
    EXPECT_GT(width, 0) << c.value;
  }
}

TEST_F(PresentTest, PlotToPageMappingAndTicks) {
  DEFAX(0, 10, 2, 1);
  DEFAX(-1, 1, 0.3f, 2);
  float xg = 0, yg = 0;
  PLOPAG(5, 0, xg, yg);
  const gk::pkg::Package& p = gk::pkg::P();
  EXPECT_FLOAT_EQ(p.scale[0], 0.07f);
  EXPECT_EQ(p.ntick[0], 6);
  EXPECT_FLOAT_EQ(p.tick0[0], 0);
  EXPECT_FLOAT_EQ(xg, 0.5f);
  EXPECT_FLOAT_EQ(yg, 0.5f);
  // -1..1 by 0.3: the first tick is -0.9, seven ticks up to 0.9.
  EXPECT_NEAR(p.tick0[1], -0.9f, 1e-6f);
  EXPECT_EQ(p.ntick[1], 7);
  float xp = 0, yp = 0;
  PAGPLO(0.85f, 0.15f, xp, yp);
  EXPECT_FLOAT_EQ(xp, 10);
  EXPECT_FLOAT_EQ(yp, -1);
}

}  // namespace

namespace {

std::vector<int> warnings;
void Collect(int record[7]) { warnings.push_back(record[0] * 10 + record[3]); }

int Draws(size_t from) {
  int n = 0;
  for (size_t i = from; i < gktest::Listing().size(); ++i) n += gktest::Listing()[i].rfind("order 5/3:", 0) == 0;
  return n;
}

class PresentReportTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    warnings.clear();
    Open();
    BGNPIC(1);
  }
};

TEST_F(PresentReportTest, AnErrorInsideANestedRoutineNamesItsCallers) {
  const float x[1] = {1}, y[1] = {0}, h[1] = {1};
  EXPECT_EQ(gktest::FatalCode([&] { PLOBAR(x, y, h, 0, 0.5f, 1); }), 113);
  bool called = false;
  for (const std::string& l : Report()) called = called || (l.find("* Called by") == 0 && l.find("626") != l.npos);
  EXPECT_TRUE(called);
}

// The same without the hooked stop: the report goes out on standard output
// (here joined to standard error) and the program ends.
void UnhookedBarError() {
  const float x[1] = {1}, y[1] = {0}, h[1] = {1};
  gk::SetFatalStop(nullptr);
  int in = 5, out = 6;
  BRUNIT(1, in, out);
  dup2(2, 1);
  PLOBAR(x, y, h, 0, 0.5f, 1);
}

bool Exited(int status) { return WIFEXITED(status); }

using PresentReportDeathTest = PresentReportTest;

TEST_F(PresentReportDeathTest, AnErrorInsideANestedRoutineStopsWithItsCallers) {
  EXPECT_EXIT(UnhookedBarError(), Exited, "ROUTINE NO\\. +627(.|\\n)*\\* Called by +626");
}

TEST_F(PresentReportTest, WarningsKeepTheOldStateAndTheNextPictureDraws) {
  gk::SetErrorReport(Collect);
  DEFAX(0, 1, 0.2f, 1);
  DEFAX(0, 1, 0.2f, 2);
  const gk::pkg::Package& p = gk::pkg::P();
  const float same[3] = {4, 4, 4}, negative[2] = {-2, -2}, none[2] = {1.0e30f, NAN}, zeros[3] = {0, 0, 0};
  struct Case {
    const char* what;
    void (*call)();
    int code;
  };
  static const float* s_same = same;
  static const float* s_negative = negative;
  static const float* s_none = none;
  static const float* s_zeros = zeros;
  const Case cases[] = {
      {"axis beside no previous one", [] { AXIS(2, -2); }, 642},
      {"pie segment before a pie", [] { FILSEG(1, "A", 1); }, 662},
      {"unknown units",
       [] {
         float dx = 7, dy = 8;
         MMLENG("FURLONG", dx, dy);
         EXPECT_EQ(dx, 7);
         EXPECT_EQ(dy, 8);
       },
       682},
      {"equal data values", [] { DEFAXA(s_same, 3, 1); }, 112},
      {"equal negative data values", [] { DEFAXA(s_negative, 2, 2); }, 112},
      {"no defined data value", [] { DEFAXA(s_none, 2, 1); }, 112},
      {"pie of zeros", [] { PIEDEF(s_zeros, 3); }, 112},
      {"curve above 10000 points", [] { PLOTAB(s_same, s_same, 10001, 1); }, 112},
      {"markers above 10000 points", [] { PLOMAR(s_same, s_same, 10001, 1); }, 112},
  };
  for (const Case& c : cases) {
    warnings.clear();
    EXPECT_EQ(gktest::FatalCode(c.call), 0) << c.what;
    EXPECT_EQ(warnings, std::vector<int>{c.code}) << c.what;
    const size_t from = gktest::Listing().size();
    DEFAX(0, 1, 0.2f, 1);
    DEFAX(0, 1, 0.2f, 2);
    AXIS(1, 1);
    EXPECT_GT(Draws(from), 0) << c.what;
  }
  // The widened ranges of the degenerate data axes.
  warnings.clear();
  DEFAXA(same, 3, 1);
  EXPECT_FLOAT_EQ(p.axmin[0], 2);
  EXPECT_FLOAT_EQ(p.axmax[0], 6);
  DEFAXA(negative, 2, 1);
  EXPECT_FLOAT_EQ(p.axmin[0], -3);
  EXPECT_FLOAT_EQ(p.axmax[0], -1.4f);  // -3..-1.5 made nice by steps of 0.2
  DEFAXA(none, 2, 1);
  EXPECT_FLOAT_EQ(p.axmin[0], -1);
  EXPECT_FLOAT_EQ(p.axmax[0], 1);

  // The table of blanked areas is full after 100: one warning, then silence.
  warnings.clear();
  for (int i = 0; i < 102; ++i) BLACIR(0.5f, 0.5f, 0.01f);
  EXPECT_EQ(warnings, std::vector<int>{672});
}

}  // namespace

namespace {

using SmallRoutineTest = gktest::KernelTest;

TEST_F(SmallRoutineTest, LogoBoxes) {
  struct Case {
    const char* corner;
    float x, y;
    const char* wh;
    float size, xmin, xmax, ymin, ymax;
  };
  const float h = 0.047f * 588 / 376, w = 0.2f * 376 / 588;
  const Case cases[] = {
      {"UL", 0.1f, 0.9f, "W", 0.047f, 0.1f, 0.147f, 0.9f - h, 0.9f},
      {"C  ", 0.5f, 0.5f, "h", 0.2f, 0.5f - w / 2, 0.5f + w / 2, 0.4f, 0.6f},
      {"UR", 0.9f, 0.9f, "H", 0.2f, 0.9f - w, 0.9f, 0.7f, 0.9f},
      {"LL", 0.1f, 0.1f, "w ", 0.047f, 0.1f, 0.147f, 0.1f, 0.1f + h},
      {"LR", 0.9f, 0.1f, "W", 0.047f, 0.853f, 0.9f, 0.1f, 0.1f + h},
  };
  for (const Case& c : cases) {
    float box[4] = {};
    ZQBSIZ(c.corner, c.x, c.y, c.wh, c.size, box[0], box[1], box[2], box[3]);
    EXPECT_NEAR(box[0], c.xmin, 1e-6f) << c.corner;
    EXPECT_NEAR(box[1], c.xmax, 1e-6f) << c.corner;
    EXPECT_NEAR(box[2], c.ymin, 1e-6f) << c.corner;
    EXPECT_NEAR(box[3], c.ymax, 1e-6f) << c.corner;
  }
}

TEST(SmallRoutineDeathTest, LogoBoxWithALowerCaseCornerStops) {
  float a, b, c, d;
  EXPECT_EXIT(ZQBSIZ("ul", 0.1f, 0.9f, "W", 0.05f, a, b, c, d), testing::ExitedWithCode(1), "ZQBSIZ");
  EXPECT_EXIT(ZQBSIZ("UL", 0.1f, 0.9f, "S", 0.05f, a, b, c, d), testing::ExitedWithCode(1), "ZQBSIZ");
}

// The reals of every point order and polygon order from line FROM on.
std::vector<float> Reals(size_t from) {
  std::vector<float> out;
  for (size_t i = from; i < gktest::Listing().size(); ++i) {
    const std::string& l = gktest::Listing()[i];
    if (l.rfind("order 5/", 0) != 0 && l.rfind("order 6/", 0) != 0) continue;
    const size_t colon = l.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream in(l.substr(colon + 1));
    for (float v; in >> v;) out.push_back(v);
  }
  return out;
}

TEST_F(SmallRoutineTest, LogoIntoAReversedBoxIsMirrored) {
  Open();
  size_t from = gktest::Listing().size();
  ZQBLOG(0.2f, 0.4f, 0.1f, 0.5f, 1, 2, 3);
  const std::vector<float> plain = Reals(from);
  from = gktest::Listing().size();
  ZQBLOG(0.4f, 0.2f, 0.1f, 0.5f, 1, 2, 3);
  const std::vector<float> mirrored = Reals(from);
  ASSERT_EQ(plain.size(), mirrored.size());
  ASSERT_GT(plain.size(), 30u);
  // Points are x, y, z triples: x mirrored about 0.3, y and z unchanged.
  for (size_t i = 0; i + 2 < plain.size(); i += 3) {
    EXPECT_NEAR(mirrored[i], 0.6f - plain[i], 2e-5f) << i;
    EXPECT_NEAR(mirrored[i + 1], plain[i + 1], 2e-5f) << i;
    EXPECT_GE(plain[i], 0.2f - 1e-5f);
    EXPECT_LE(plain[i], 0.4f + 1e-5f);
  }
}

TEST(StridedCopy, IncrementsOfEitherSign) {
  struct Case {
    int n, incx, incy;
    std::vector<int> y;
  };
  const int x[6] = {1, 2, 3, 4, 5, 6};
  const Case cases[] = {
      {3, 1, 1, {1, 2, 3, 0, 0, 0}},  {3, -1, 1, {3, 2, 1, 0, 0, 0}}, {3, 2, 1, {1, 3, 5, 0, 0, 0}},
      {3, -2, 1, {5, 3, 1, 0, 0, 0}}, {3, 1, -2, {3, 0, 2, 0, 1, 0}}, {2, -1, -1, {1, 2, 0, 0, 0, 0}},
      {0, 1, 1, {0, 0, 0, 0, 0, 0}},  {-4, 1, 1, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int y[6] = {};
    VXSCPY(c.n, x, c.incx, y, c.incy);
    EXPECT_EQ(std::vector<int>(y, y + 6), c.y) << c.n << " " << c.incx << " " << c.incy;
  }
  // Reals are copied bit for bit.
  const float r[2] = {-0.0f, 1.5f};
  float s[2] = {7, 7};
  VXSCPY(2, r, -1, s, 1);
  EXPECT_EQ(s[0], 1.5f);
  EXPECT_TRUE(std::signbit(s[1]));
}

}  // namespace

namespace {

// An X axis 0..10 by 2 on the default page (0.15..0.85), with its labels and
// title in device text, character height h = 0.025 (width 0.0125, 0.7 of
// it per character): the line from the axis end back to its origin, six
// ticks h/2 long downward, the labels centred at across = -(h/2 + h/4 +
// h/4), i.e. y 0.125 (the kernel starts each text h/4 below its anchor and
// half its width to the left), and the title ending at the axis end at
// across -(h/2 + h/4 + h/2 + h/2 + h/4 + h/4), i.e. y 0.09375. Point and
// text orders only.
TEST_F(PresentTest, AxisWithLabelsAndTitleListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  const size_t from = gktest::Listing().size();
  DEFAX(0, 10, 2, 1);
  DEFAX(0, 1, 1, 2);
  AXIS(1, 1);
  AXALAB();
  AXTIT("X");
  std::string want =
      "order 5/1: 0.85 0.15 0\n"
      "order 5/3: 0.15 0.15 0\n";
  const char* xs[6] = {"0.15", "0.29", "0.43", "0.57", "0.71", "0.85"};
  for (const char* x : xs) want += std::string("order 5/1: ") + x + " 0.15 0\norder 5/3: " + x + " 0.1375 0\n";
  struct Label {
    const char *text, *x0, *x1, *x2;
  };
  const Label labels[] = {{"0", "0.145625", "0.145625", "0.158125"}, {"2", "0.285625", "0.285625", "0.298125"},
                          {"4", "0.425625", "0.425625", "0.438125"}, {"6", "0.565625", "0.565625", "0.578125"},
                          {"8", "0.705625", "0.705625", "0.718125"}, {"10", "0.839375", "0.839375", "0.864375"}};
  for (const Label& l : labels) {
    want += std::string("order 5/1: ") + l.x0 + " 0.11875 0\norder 5/9: " + l.x1 + " 0.14375 0\norder 5/5: " + l.x2 +
            " 0.11875 0\norder 7/1 n=" + std::to_string(std::string(l.text).size()) + ": " + l.text + "\n";
  }
  want +=
      "order 5/1: 0.84125 0.0875 0\n"
      "order 5/9: 0.84125 0.1125 0\n"
      "order 5/5: 0.85375 0.0875 0\n"
      "order 7/1 n=1: X\n";
  EXPECT_EQ(Orders(from), want);
}

}  // namespace

namespace {

// X 0..10 and Y 0..1 on the default page: x -> 0.15 + 0.07 x, y -> 0.15 +
// 0.7 y. The marker size is the 3 mm default, 0.003 page units on the test
// device, so one grid step of a marker is u = 0.003 / 80. The pen is moved
// lazily: a move is listed only when a line follows it.
TEST_F(PresentTest, CurvesMarkersAndLegendsListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  const size_t from = gktest::Listing().size();
  DEFAX(0, 10, 2, 1);
  DEFAX(0, 1, 1, 2);
  const float x[5] = {0, 5, 6, 8, 10}, y[5] = {0, 1, 1.0e30f, 0, 1};
  PLOTAB(x, y, 5, 1);          // two pieces: the undefined third point breaks the curve
  PLOMAR(x, y, 2, 3);          // open plus, half-width 40u = 0.0015
  PLOMAR(x + 4, y + 4, 1, 2);  // triangle turned half a turn: (34,20) (-34,20) (0,-40)
  PLOMAR(x, y, 1, 100);        // small square, filled by lines 0.3 mm apart from its first corner
  TABLEG(1, 3, "A");           // from the pen left at the page's right edge, (0.85, 0.15)
  TABLEG(1, -1, "B");          // 1.5 character heights lower, line only
  const std::string want =
      // the curve
      "order 5/1: 0.15 0.15 0\n"
      "order 5/3: 0.5 0.85 0\n"
      "order 5/1: 0.71 0.15 0\n"
      "order 5/3: 0.85 0.85 0\n"
      // plus markers at (0, 0) and (5, 1)
      "order 5/1: 0.15 0.1485 0\n"
      "order 5/3: 0.15 0.1515 0\n"
      "order 5/1: 0.1485 0.15 0\n"
      "order 5/3: 0.1515 0.15 0\n"
      "order 5/1: 0.5 0.8485 0\n"
      "order 5/3: 0.5 0.8515 0\n"
      "order 5/1: 0.4985 0.85 0\n"
      "order 5/3: 0.5015 0.85 0\n"
      // the turned triangle at (10, 1), closed back to its first point
      "order 5/1: 0.851275 0.85075 0\n"
      "order 5/3: 0.848725 0.85075 0\n"
      "order 5/3: 0.85 0.8485 0\n"
      "order 5/3: 0.851275 0.85075 0\n"
      // the filled square at (0, 0): corners +-20u = +-0.00075, hatch lines
      // at 0.3, 0.6, 0.9, 1.2 and 1.5 mm above the first corner (the last on
      // the top edge), alternating in direction, then the outline
      "order 5/1: 0.15075 0.14955 0\n"
      "order 5/3: 0.14925 0.14955 0\n"
      "order 5/1: 0.14925 0.14985 0\n"
      "order 5/3: 0.15075 0.14985 0\n"
      "order 5/1: 0.15075 0.15015 0\n"
      "order 5/3: 0.14925 0.15015 0\n"
      "order 5/1: 0.14925 0.15045 0\n"
      "order 5/3: 0.15075 0.15045 0\n"
      "order 5/1: 0.15075 0.15075 0\n"
      "order 5/3: 0.14925 0.15075 0\n"
      "order 5/1: 0.14925 0.14925 0\n"
      "order 5/3: 0.14925 0.15075 0\n"
      "order 5/3: 0.15075 0.15075 0\n"
      "order 5/3: 0.15075 0.14925 0\n"
      "order 5/3: 0.14925 0.14925 0\n"
      // first entry, cw = 0.0125: marker at (x0 + 2cw, y0 + cw/2), the
      // sample line (x0 + cw/2, y0) (x0 + 2cw, y0 + cw/2) (x0 + 3.5cw, y0)
      "order 5/1: 0.875 0.15475 0\n"
      "order 5/3: 0.875 0.15775 0\n"
      "order 5/1: 0.8735 0.15625 0\n"
      "order 5/3: 0.8765 0.15625 0\n"
      "order 5/1: 0.85625 0.15 0\n"
      "order 5/3: 0.875 0.15625 0\n"
      "order 5/3: 0.89375 0.15 0\n"
      // its text at (x0 + 4cw, y0), justified at its start: anchor, up to h = 0.025, across one width
      "order 5/1: 0.9 0.15 0\n"
      "order 5/9: 0.9 0.175 0\n"
      "order 5/5: 0.9125 0.15 0\n"
      "order 7/1 n=1: A\n"
      // second entry at y0 = 0.15 - 1.5 x 0.025: the line (x0 + cw, y0 + cw/2) (x0 + 3cw, y0 + cw/2)
      "order 5/1: 0.8625 0.11875 0\n"
      "order 5/3: 0.8875 0.11875 0\n"
      "order 5/1: 0.9 0.1125 0\n"
      "order 5/9: 0.9 0.1375 0\n"
      "order 5/5: 0.9125 0.1125 0\n"
      "order 7/1 n=1: B\n";
  EXPECT_EQ(Orders(from), want);
}

// Bars on the same axes as the curves (x -> 0.15 + 0.07 x, y -> 0.15 + 0.7
// y), one unit wide, i.e. 0.07 on the page. Hatch lines are 2 mm = 0.002
// apart through the bar's centre; the first is drawn left to right, the next
// back. Each outline runs from the lower right corner clockwise and closes.
TEST_F(PresentTest, HatchedFilledAndOutlinedBarsWithLegendsListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  const size_t from = gktest::Listing().size();
  DEFAX(0, 10, 2, 1);
  DEFAX(0, 1, 1, 2);
  const float hx[1] = {5}, hy1[1] = {0}, hy2[1] = {0.01f};
  HACBAR(hx, hy1, hy2, 1, 1, 0, 1);  // 0.465..0.535 by 0.15..0.157, centre y 0.1535
  const float ox[2] = {2, 1.0e30f}, oy1[2] = {0.5f, 0}, oy2[2] = {0.2f, 1};
  PLOBAR(ox, oy1, oy2, 2, 1, 1);  // upside down: from y 0.5 to 0.29; the undefined one is skipped
  const float fx[1] = {8}, fy1[1] = {0}, fy2[1] = {0.5f};
  FILBAR(fx, fy1, fy2, 1, 1, 1, 1);  // fill index 1: no outline
  FILBAR(fx, fy1, fy2, 1, 1, 2, 1);  // fill index 2: outlined
  LINE(0.2f, 0.8f, 0);
  BARLEG(0, -1, "H");  // S = 2 cw = 0.025: box (0.2125..0.2375) by (0.8..0.8125), text at x0 + 2S
  FILLEG(0, 2, "F");   // 1.5 character heights lower, filled with index 2 and outlined
  const std::string want =
      // three hatch lines at y 0.1515, 0.1535 and 0.1555, then the outline
      "order 5/1: 0.465 0.1515 0\n"
      "order 5/3: 0.535 0.1515 0\n"
      "order 5/1: 0.535 0.1535 0\n"
      "order 5/3: 0.465 0.1535 0\n"
      "order 5/1: 0.465 0.1555 0\n"
      "order 5/3: 0.535 0.1555 0\n"
      "order 5/1: 0.535 0.15 0\n"
      "order 5/3: 0.465 0.15 0\n"
      "order 5/3: 0.465 0.157 0\n"
      "order 5/3: 0.535 0.157 0\n"
      "order 5/3: 0.535 0.15 0\n"
      // the upside-down bar's outline: box from (0.255, 0.5), 0.07 by -0.21
      "order 5/1: 0.325 0.5 0\n"
      "order 5/3: 0.255 0.5 0\n"
      "order 5/3: 0.255 0.29 0\n"
      "order 5/3: 0.325 0.29 0\n"
      "order 5/3: 0.325 0.5 0\n"
      // the bar polygon (p - w/2, b) (p + w/2, b) (p + w/2, a) (p - w/2, a),
      // filled with index 1, which this device gets as its boundary
      "order 5/1: 0.675 0.5 0\n"
      "order 5/3: 0.745 0.5 0\n"
      "order 5/3: 0.745 0.15 0\n"
      "order 5/3: 0.675 0.15 0\n"
      "order 5/3: 0.675 0.5 0\n"
      // the same with index 2, then its outline
      "order 5/1: 0.675 0.5 0\n"
      "order 5/3: 0.745 0.5 0\n"
      "order 5/3: 0.745 0.15 0\n"
      "order 5/3: 0.675 0.15 0\n"
      "order 5/3: 0.675 0.5 0\n"
      "order 5/1: 0.745 0.15 0\n"
      "order 5/3: 0.675 0.15 0\n"
      "order 5/3: 0.675 0.5 0\n"
      "order 5/3: 0.745 0.5 0\n"
      "order 5/3: 0.745 0.15 0\n"
      // the empty legend box and its text
      "order 5/1: 0.2375 0.8 0\n"
      "order 5/3: 0.2125 0.8 0\n"
      "order 5/3: 0.2125 0.8125 0\n"
      "order 5/3: 0.2375 0.8125 0\n"
      "order 5/3: 0.2375 0.8 0\n"
      "order 5/1: 0.25 0.8 0\n"
      "order 5/9: 0.25 0.825 0\n"
      "order 5/5: 0.2625 0.8 0\n"
      "order 7/1 n=1: H\n"
      // the legend box polygon (x0 + S/2, y0) (x0 + S/2, y0 + S/2) (x0 + 3S/2, y0 + S/2) (x0 + 3S/2, y0) filled
      "order 5/1: 0.2125 0.7625 0\n"
      "order 5/3: 0.2125 0.775 0\n"
      "order 5/3: 0.2375 0.775 0\n"
      "order 5/3: 0.2375 0.7625 0\n"
      "order 5/3: 0.2125 0.7625 0\n"
      "order 5/1: 0.2375 0.7625 0\n"
      "order 5/3: 0.2125 0.7625 0\n"
      "order 5/3: 0.2125 0.775 0\n"
      "order 5/3: 0.2375 0.775 0\n"
      "order 5/3: 0.2375 0.7625 0\n"
      "order 5/1: 0.25 0.7625 0\n"
      "order 5/9: 0.25 0.7875 0\n"
      "order 5/5: 0.2625 0.7625 0\n"
      "order 7/1 n=1: F\n";
  EXPECT_EQ(Orders(from), want);
}

// A pie of radius 0.4 at the page centre, values 3, 1, 1, 1, the first
// segment centred on angle 0, drawn with the kernel's circle count of 4, so
// an arc of up to a quarter turn has three points. Labels are "text, blank,
// percentage, %": 7 characters, 6.7 cw = 0.08375 wide as the kernel
// measures, in a box with margins ch/2 (0.10875 by 0.0375), placed inside
// with corner k0 on radius R - ch = 0.375. Percentages summed to 100: 50.0,
// 16.7, 16.7, 16.7 lose 0.1 at the first of the equally rounded ones. The
// listing shows a text by pairs of characters.
TEST_F(PresentTest, PieWithInsideLabelsAndAnExplodedSegmentListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  gk::K().circle[0] = 4;
  const size_t from = gktest::Listing().size();
  DEFPIE(0.5f, 0.5f, 0.4f);
  const int on[1] = {1}, inside_or_none[1] = {2}, centred[1] = {2};
  const float none[2] = {0, 0}, by[2] = {0.05f, 0};
  PIESET("SUM", on, none);
  PIESET("INS", inside_or_none, none);
  PIESET("ANG", centred, none);
  const float v[4] = {3, 1, 1, 1};
  PIEDEF(v, 4);
  HACSEG(1, "A", -1);  // -90..90 degrees, mid direction 0
  PIESET("EXP", on, by);
  HACSEG(2, "B", -1);  // 90..150 degrees, moved 0.05 along 120 degrees
  const std::string want =
      // segment 1: (0.5, 0.1) (0.9, 0.5) (0.5, 0.9), the centre, closed
      "order 5/1: 0.5 0.1 0\n"
      "order 5/3: 0.9 0.5 0\n"
      "order 5/3: 0.5 0.9 0\n"
      "order 5/3: 0.5 0.5 0\n"
      "order 5/3: 0.5 0.1 0\n"
      // its label box, corner 1 at radius 0.375: centre x 0.5 + sqrt(0.375^2
      // - 0.01875^2) - 0.054375, then the text centred, its start at box left + ch/2
      "order 5/1: 0.765781 0.48125 0\n"
      "order 5/3: 0.874531 0.48125 0\n"
      "order 5/3: 0.874531 0.51875 0\n"
      "order 5/3: 0.765781 0.51875 0\n"
      "order 5/3: 0.765781 0.48125 0\n"
      "order 5/1: 0.778281 0.49375 0\n"
      "order 5/9: 0.778281 0.51875 0\n"
      "order 5/5: 0.865781 0.49375 0\n"
      "order 7/1 n=7: A  50 .0 %\n"
      // segment 2 around c = (0.475, 0.543301)
      "order 5/1: 0.475 0.943301 0\n"
      "order 5/3: 0.275 0.889711 0\n"
      "order 5/3: 0.12859 0.743301 0\n"
      "order 5/3: 0.475 0.543301 0\n"
      "order 5/3: 0.475 0.943301 0\n"
      // corner 2 outermost at 120 degrees; every corner clears both edges by ch
      "order 5/1: 0.255788 0.810057 0\n"
      "order 5/3: 0.364538 0.810057 0\n"
      "order 5/3: 0.364538 0.847557 0\n"
      "order 5/3: 0.255788 0.847557 0\n"
      "order 5/3: 0.255788 0.810057 0\n"
      "order 5/1: 0.268288 0.822557 0\n"
      "order 5/9: 0.268288 0.847557 0\n"
      "order 5/5: 0.355788 0.822557 0\n"
      "order 7/1 n=7: B  16 .6 %\n";
  EXPECT_EQ(Orders(from), want);
}

// A Y axis 0..1 by 0.5 at the left border: ticks h/2 = 0.0125 outward
// (left), labels along the axis in its frame (reading upward), centred at
// across h/2 + h/4 + r4 h/2 = 0.025 with the middle of the character body
// there, and grid lines across the page, alternately from the right and the
// left. Then a logarithmic X axis of the decades 0..2 at the top border with
// labels 1, 10, 100 above its ticks, and grid points at log10(1), log10(4)
// and log10(7) of each decade, each column of points running the other way.
TEST_F(PresentTest, SecondAxisGridAndLogarithmicAxisListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  size_t from = gktest::Listing().size();
  DEFAX(0, 10, 5, 1);
  DEFAX(0, 1, 0.5f, 2);
  AXIS(1, 2);
  AXALAB();
  AXGRD(1, 1);
  std::string want =
      "order 5/1: 0.15 0.85 0\n"
      "order 5/3: 0.15 0.15 0\n"
      "order 5/1: 0.15 0.15 0\n"
      "order 5/3: 0.1375 0.15 0\n"
      "order 5/1: 0.15 0.5 0\n"
      "order 5/3: 0.1375 0.5 0\n"
      "order 5/1: 0.15 0.85 0\n"
      "order 5/3: 0.1375 0.85 0\n"
      // label "0.0", 2.7 cw wide as measured, 3 cw as written
      "order 5/1: 0.13125 0.133125 0\n"
      "order 5/9: 0.10625 0.133125 0\n"
      "order 5/5: 0.13125 0.170625 0\n"
      "order 7/1 n=3: 0. 0\n"
      "order 5/1: 0.13125 0.483125 0\n"
      "order 5/9: 0.10625 0.483125 0\n"
      "order 5/5: 0.13125 0.520625 0\n"
      "order 7/1 n=3: 0. 5\n"
      "order 5/1: 0.13125 0.833125 0\n"
      "order 5/9: 0.10625 0.833125 0\n"
      "order 5/5: 0.13125 0.870625 0\n"
      "order 7/1 n=3: 1. 0\n"
      "order 5/1: 0.85 0.15 0\n"
      "order 5/3: 0.15 0.15 0\n"
      "order 5/1: 0.15 0.5 0\n"
      "order 5/3: 0.85 0.5 0\n"
      "order 5/1: 0.85 0.85 0\n"
      "order 5/3: 0.15 0.85 0\n";
  EXPECT_EQ(Orders(from), want);

  from = gktest::Listing().size();
  const float exponents[2] = {0, 2};
  DEFAXX(exponents, 2, 1);
  AXIS(1, -1);
  AXXLAB();
  AXGGRD(3, 2);
  want =
      "order 5/1: 0.85 0.85 0\n"
      "order 5/3: 0.15 0.85 0\n"
      "order 5/1: 0.15 0.85 0\n"
      "order 5/3: 0.15 0.8625 0\n"
      "order 5/1: 0.5 0.85 0\n"
      "order 5/3: 0.5 0.8625 0\n"
      "order 5/1: 0.85 0.85 0\n"
      "order 5/3: 0.85 0.8625 0\n"
      "order 5/1: 0.145625 0.86875 0\n"
      "order 5/9: 0.145625 0.89375 0\n"
      "order 5/5: 0.158125 0.86875 0\n"
      "order 7/1 n=1: 1\n"
      "order 5/1: 0.489375 0.86875 0\n"
      "order 5/9: 0.489375 0.89375 0\n"
      "order 5/5: 0.514375 0.86875 0\n"
      "order 7/1 n=2: 10\n"
      "order 5/1: 0.833125 0.86875 0\n"
      "order 5/9: 0.833125 0.89375 0\n"
      "order 5/5: 0.870625 0.86875 0\n"
      "order 7/1 n=3: 10 0\n";
  // 0.35 a decade: columns at 0.15 + 0.35 (d + log10(1 + 3k)), the first from
  // the top down, the next from the bottom up, and so on.
  const char* columns[7] = {"0.15", "0.360721", "0.445784", "0.5", "0.710721", "0.795784", "0.85"};
  const char* down[3] = {"0.85", "0.5", "0.15"};
  for (int c = 0; c < 7; ++c) {
    for (int j = 0; j < 3; ++j) {
      const std::string point = std::string(columns[c]) + " " + down[c % 2 == 0 ? j : 2 - j] + " 0\n";
      want += "order 5/1: " + point + "order 5/3: " + point;
    }
  }
  EXPECT_EQ(Orders(from), want);
}

}  // namespace

namespace {

// A contour map of z = x over a grid of 2 columns and 5 rows on the default
// page (x 0.15..0.85, rows 0.175 apart), the one level 0.5: one open line
// x = 0.5 from the bottom border up to the top, reversed at its first end,
// so drawn from (0.5, 0.85) down. Its label "0.5" (2.7 cw = 0.03375 wide as
// measured, W = 0.03375 + 2 x h/2 = 0.05875, h = 0.025): the first position F
// = 0.2 x 0.7 - W/2 = 0.110625 is passed at the second point (0.5, 0.675);
// the next point lies farther than W, so the line breaks from there to E =
// 0.05875 further down and goes on at the third point. The text is centred
// on the midpoint C = (0.5, 0.645625), turned to point down (-90 degrees:
// along (0, -1), up (1, 0)), justified (0.5, 0.5 x 0.5): its start half its
// measured width back along and h/4 back across, the kernel's frame n cw = 3
// cw long. The next label would need 0.7 from C: the line ends before.
TEST_F(PresentTest, LabelledContourMapListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  const float z[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
  std::vector<int> work(1000);
  const size_t from = gktest::Listing().size();
  PLOCON(z, 2, 5, 0.5f, 0.5f, 1.0f, 1, work.data(), 1000);
  const std::string want =
      "order 5/1: 0.5 0.85 0\n"
      "order 5/3: 0.5 0.675 0\n"
      "order 5/1: 0.5 0.61625 0\n"
      "order 5/3: 0.5 0.5 0\n"
      "order 5/1: 0.49375 0.6625 0\n"
      "order 5/9: 0.51875 0.6625 0\n"
      "order 5/5: 0.49375 0.625 0\n"
      "order 7/1 n=3: 0. 5\n"
      "order 5/1: 0.5 0.5 0\n"
      "order 5/3: 0.5 0.325 0\n"
      "order 5/3: 0.5 0.15 0\n";
  EXPECT_EQ(Orders(from), want);
}

}  // namespace

namespace {

// A pie of 1 and 3 (centre (0.5, 0.5), radius 0.4, 4 circle points): the
// first segment, 0..90 degrees, outlined, with its label "A 25.0%" always
// outside, legs given (radial 0.05, sideways 0.05) and an arrow head in
// outline. Mid direction 45 degrees, k = 0.707107; arrow unit u = min(g2,
// ch)/8 = 0.003125 (g2 = ch = 0.025). Rim point P = (0.782843, 0.782843);
// tip T = P + u k (1, 1); elbow E = P + 0.05 k (1, 1) = (0.818198, 0.818198);
// box corner B = E + (0.05, 0); the sideways line starts u before B. The
// arrow from E to T (length 0.046875): head 1 ch long, half width 0.5 x
// 0.025 x 0.3, its base 0.021875 from E, the corner on the left of the
// direction of travel first; then the shaft from the base centre back to E.
// The box (0.10875 by 0.0375) right of B, centred on its height; the text at
// its left + ch/2, h/4 below the middle.
TEST_F(PresentTest, PieWithAnOutsideLabelAndItsArrowListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  gk::K().circle[0] = 4;
  const size_t from = gktest::Listing().size();
  DEFPIE(0.5f, 0.5f, 0.4f);
  const int outside[1] = {0}, outline[1] = {2}, legs[1] = {3};
  const float none[2] = {0, 0}, lengths[2] = {0.05f, 0.05f};
  PIESET("INS", outside, none);
  PIESET("ARROW", outline, none);
  PIESET("ARRLEN", legs, lengths);
  const float v[2] = {1, 3};
  PIEDEF(v, 2);
  HACSEG(1, "A", -1);
  const std::string want =
      // the sector 0..90 degrees by three arc points and the centre, closed
      "order 5/1: 0.9 0.5 0\n"
      "order 5/3: 0.782843 0.782843 0\n"
      "order 5/3: 0.5 0.9 0\n"
      "order 5/3: 0.5 0.5 0\n"
      "order 5/3: 0.9 0.5 0\n"
      // the sideways leg, from u before B back to E
      "order 5/1: 0.865073 0.818198 0\n"
      "order 5/3: 0.818198 0.818198 0\n"
      // the head: tip, base corners, closed
      "order 5/1: 0.785052 0.785052 0\n"
      "order 5/3: 0.805382 0.800079 0\n"
      "order 5/3: 0.800079 0.805382 0\n"
      "order 5/3: 0.785052 0.785052 0\n"
      // the shaft
      "order 5/1: 0.80273 0.80273 0\n"
      "order 5/3: 0.818198 0.818198 0\n"
      // the frame and the text
      "order 5/1: 0.868198 0.799448 0\n"
      "order 5/3: 0.976948 0.799448 0\n"
      "order 5/3: 0.976948 0.836948 0\n"
      "order 5/3: 0.868198 0.836948 0\n"
      "order 5/3: 0.868198 0.799448 0\n"
      "order 5/1: 0.880698 0.811948 0\n"
      "order 5/9: 0.880698 0.836948 0\n"
      "order 5/5: 0.968198 0.811948 0\n"
      "order 7/1 n=7: A  25 .0 %\n";
  EXPECT_EQ(Orders(from), want);
}

}  // namespace

namespace {

// A pie of 1 and 3 (centre (0.5, 0.5), radius 0.4, 4 circle points) on a
// device of 1/15 m a unit, so the 2 mm hatch spacing is 0.03. The first
// segment, 0..90 degrees, is the quadrilateral (0.9, 0.5), (0.782843,
// 0.782843), (0.5, 0.9), (0.5, 0.5), hatched at angle 0 by lines y = 0.5 +
// 0.03 k from its first point: k = 0 touches only its lower edge, so k = 1..13
// are drawn, odd k right to left. Up to y = 0.782843 a line ends on the
// first chord at x = 0.9 - tan(22.5 deg) (y - 0.5), above it on the second at
// x = 0.782843 - tan(67.5 deg) (y - 0.782843). The label "A 25.0%" fits
// inside: the box (0.10875 by 0.0375) centred on the mid direction with
// corner 1 on radius 0.375, i.e. centred at 0.5 + (sqrt(0.375^2 - 0.0251908^2)
// - 0.0517067) k (1, 1), k = 0.707107; it clears both edges by more than ch.
// The box is a hole in the hatching, so the lines y = 0.71 and 0.74 are cut
// at its sides x = 0.673629 and 0.782379. Then the outline, the frame and
// the text.
TEST_F(PresentTest, HatchedPieSegmentWithItsLabelBoxCutOutListing) {
  gktest::TestAnswers().unit_metres = 1.0f / 15;
  Open();
  SOFCHA(0);
  BGNPIC(1);
  gk::K().circle[0] = 4;
  const size_t from = gktest::Listing().size();
  DEFPIE(0.5f, 0.5f, 0.4f);
  const float v[2] = {1, 3};
  PIEDEF(v, 2);
  HACSEG(1, "A", 0);
  const std::string want =
      "order 5/1: 0.887574 0.53 0\n"
      "order 5/3: 0.5 0.53 0\n"
      "order 5/1: 0.5 0.56 0\n"
      "order 5/3: 0.875147 0.56 0\n"
      "order 5/1: 0.862721 0.59 0\n"
      "order 5/3: 0.5 0.59 0\n"
      "order 5/1: 0.5 0.62 0\n"
      "order 5/3: 0.850294 0.62 0\n"
      "order 5/1: 0.837868 0.65 0\n"
      "order 5/3: 0.5 0.65 0\n"
      "order 5/1: 0.5 0.68 0\n"
      "order 5/3: 0.825442 0.68 0\n"
      // the two lines through the box, in two pieces each, the second
      // piece of a backward line first
      "order 5/1: 0.813015 0.71 0\n"
      "order 5/3: 0.782379 0.71 0\n"
      "order 5/1: 0.673629 0.71 0\n"
      "order 5/3: 0.5 0.71 0\n"
      "order 5/1: 0.5 0.74 0\n"
      "order 5/3: 0.673629 0.74 0\n"
      "order 5/1: 0.782379 0.74 0\n"
      "order 5/3: 0.800589 0.74 0\n"
      "order 5/1: 0.788162 0.77 0\n"
      "order 5/3: 0.5 0.77 0\n"
      // above the arc's middle point, on the second chord (0.7414214 in
      // exact arithmetic, a few units of the last place up in single
      // precision)
      "order 5/1: 0.5 0.8 0\n"
      "order 5/3: 0.741422 0.8 0\n"
      "order 5/1: 0.668995 0.83 0\n"
      "order 5/3: 0.5 0.83 0\n"
      "order 5/1: 0.5 0.86 0\n"
      "order 5/3: 0.596569 0.86 0\n"
      "order 5/1: 0.524142 0.89 0\n"
      "order 5/3: 0.5 0.89 0\n"
      // the outline
      "order 5/1: 0.9 0.5 0\n"
      "order 5/3: 0.782843 0.782843 0\n"
      "order 5/3: 0.5 0.9 0\n"
      "order 5/3: 0.5 0.5 0\n"
      "order 5/3: 0.9 0.5 0\n"
      // the frame of the box, and the text at its left + ch/2, h/4 below
      // the middle
      "order 5/1: 0.673629 0.709254 0\n"
      "order 5/3: 0.782379 0.709254 0\n"
      "order 5/3: 0.782379 0.746754 0\n"
      "order 5/3: 0.673629 0.746754 0\n"
      "order 5/3: 0.673629 0.709254 0\n"
      "order 5/1: 0.686129 0.721754 0\n"
      "order 5/9: 0.686129 0.746754 0\n"
      "order 5/5: 0.773629 0.721754 0\n"
      "order 7/1 n=7: A  25 .0 %\n";
  EXPECT_EQ(Orders(from), want);
}

}  // namespace

namespace {

// A ridge on a 3 x 3 grid over x, y in 0..2: heights 0 at y = 0 and y = 2, 1
// at y = 1; axes 0..2 by 1 in x and y, 0..1 by 0.5 in z. Seen in parallel
// projection from -y at an elevation of 30 degrees, a data point (x, y, z)
// lies at x - 1 across, cos30 (z - 0.5) + sin30 (y - 1) up and sin30 (z -
// 0.5) - cos30 (y - 1) deep; the box's extents 2, 1.866 and 2.232 fit the page
// box 0.15..0.85 in all three at f = 0.7 / 2.232 = 0.313613 about the page
// centre 0.5. A ray from the back row toward the eye passes y = 1 at a height
// tan30 = 0.577 < 1, so the back row and the far slope are hidden: rows are
// drawn at y = 0 (forward) and y = 1 (back), none at y = 2; columns run
// alternately up and down, each cut at the ridge where it goes behind it. The
// cut, found by ten halvings, lies 1/1024 of the cell beyond the ridge: (x,
// 1 + 1/1024, 1 - 1/1024). The x axis lies along the front bottom edge, its
// three ticks h/2 = 0.0125 long pointing down in the front face (seen more
// squarely than the floor), i.e. (0, -cos30, -sin30) h/2 on the page. The
// wall grid of constant z on the back wall (y = 2): the line z = 0 is hidden
// by the ridge, z = 0.5 (from x = 2) and z = 1 (from x = 0) are seen.
TEST_F(PresentTest, SurfaceWithHiddenLinesAxisAndWallGridListing) {
  Open();
  SOFCHA(0);
  BGNPIC(1);
  DEFAX(0, 2, 1, 1);
  DEFAX(0, 2, 1, 2);
  DEFAX(0, 1, 0.5f, 3);
  VUAND(0, 30, 0);
  const float z[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
  int work[1] = {};
  const size_t from = gktest::Listing().size();
  PLOMA3(z, 3, 3, 0, 2, 0, 2, work, 1);
  AXIS3(1);
  M3GRID(8, 0, 0, 1, 0, 0, z, 3, work);
  const std::string want =
      // the rows y = 0 and y = 1
      "order 5/1: 0.186387 0.207395 0.693194\n"
      "order 5/3: 0.5 0.207395 0.693194\n"
      "order 5/3: 0.813613 0.207395 0.693194\n"
      "order 5/1: 0.813613 0.635798 0.578403\n"
      "order 5/3: 0.5 0.635798 0.578403\n"
      "order 5/3: 0.186387 0.635798 0.578403\n"
      // the columns x = 0 (up), 1 (down, from the cut) and 2 (up)
      "order 5/1: 0.186387 0.207395 0.693194\n"
      "order 5/3: 0.186387 0.635798 0.578403\n"
      "order 5/3: 0.186387 0.635686 0.577985\n"
      "order 5/1: 0.5 0.635686 0.577985\n"
      "order 5/3: 0.5 0.635798 0.578403\n"
      "order 5/3: 0.5 0.207395 0.693194\n"
      "order 5/1: 0.813613 0.207395 0.693194\n"
      "order 5/3: 0.813613 0.635798 0.578403\n"
      "order 5/3: 0.813613 0.635686 0.577985\n"
      // the x axis and its ticks at x = 0, 1, 2
      "order 5/1: 0.186387 0.207395 0.693194\n"
      "order 5/3: 0.813613 0.207395 0.693194\n"
      "order 5/1: 0.186387 0.207395 0.693194\n"
      "order 5/3: 0.186387 0.19657 0.686944\n"
      "order 5/1: 0.5 0.207395 0.693194\n"
      "order 5/3: 0.5 0.19657 0.686944\n"
      "order 5/1: 0.813613 0.207395 0.693194\n"
      "order 5/3: 0.813613 0.19657 0.686944\n"
      // the back wall's lines z = 0.5 and z = 1 (depth 0.3068065 in exact
      // arithmetic, rounded up in single precision)
      "order 5/1: 0.813613 0.656806 0.228403\n"
      "order 5/3: 0.186387 0.656806 0.228403\n"
      "order 5/1: 0.186387 0.792605 0.306807\n"
      "order 5/3: 0.813613 0.792605 0.306807\n";
  EXPECT_EQ(Orders(from), want);
}

}  // namespace
