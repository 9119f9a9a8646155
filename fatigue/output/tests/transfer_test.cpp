// Stress transfer functions: the values of a complex stress state, the
// curve series of a CurvePlot file, and the display dialog's accept on the
// example model.
#include "fatigue/output/transfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "fatigue/core/tests/line_mode_session.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/display.h"
#include "fatigue/output/tests/output_fixture.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/units.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

// One complex stress state and the value wanted from it. The six slots of re and im hold xx, yy,
// zz, xy, zx, yz, so slot k is read as index 5 + 2k (real) and 6 + 2k (imaginary): xy is slot 3,
// hence SxyIm is 12. Phases of the components run from 19, so yz in slot 5 is 24.
struct ValueCase {
  const char* name;
  double re[6], im[6];
  int index;
  double expected;
};

// Checks the sign convention as well as the sizes: with s(t) = re cos t - im sin t, a state of 100
// - 100i has its positive peak at 45 degrees and its negative one at 225. A component phase takes
// the largest absolute value, whereas a principal phase takes the largest signed one, which is why
// PhaSxx and PhaSp1 differ for the same input.
TEST(TransferValue, PartsPrincipalsEquivalentAndPhases) {
  const ValueCase cases[] = {
      // 100 + 0i in xx alone.
      {"real xx: SxxRe", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 5, 100},
      {"real xx: SxxIm", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 6, 0},
      {"real xx: Sp1", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 1, 100},
      {"real xx: Sp2", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 2, 0},
      {"real xx: Sp3", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, 0},
      {"real xx: Seq", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 4, 100},
      {"real xx: PhaSxx", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 19, 0},
      {"real xx: PhaSp1", {100, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, 17, 0},
      // 100 - 100i: s(t) = 141.42 sin(t + 45); the negative peak is met
      // first by the coarse sweep, the first principal peaks at 45.
      {"100-100i: PhaSxx", {100, 0, 0, 0, 0, 0}, {-100, 0, 0, 0, 0, 0}, 19, 225},
      {"100-100i: PhaSp1", {100, 0, 0, 0, 0, 0}, {-100, 0, 0, 0, 0, 0}, 17, 45},
      {"100-100i: Sp1", {100, 0, 0, 0, 0, 0}, {-100, 0, 0, 0, 0, 0}, 1, 100 * std::sqrt(2.0)},
      // Pure shear in xy, in phase.
      {"shear: Sp1", {0, 0, 0, 100, 0, 0}, {0, 0, 0, 0, 0, 0}, 1, 100},
      {"shear: Sp3", {0, 0, 0, 100, 0, 0}, {0, 0, 0, 0, 0, 0}, 3, -100},
      {"shear: Seq", {0, 0, 0, 100, 0, 0}, {0, 0, 0, 0, 0, 0}, 4, 100 * std::sqrt(3.0)},
      {"shear: SxyIm", {0, 0, 0, 100, 0, 0}, {0, 0, 0, 7, 0, 0}, 12, 7},
      {"yz imaginary: SyzIm", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 5}, 16, 5},
      // Equal peaks at 90 and 270: the one the sweep reaches first.
      {"yz imaginary: PhaSyz", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 5}, 24, 90},
      {"zx real: SzxRe", {0, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 0}, 13, 3},
  };
  // The tolerance is absolute and serves stresses and degrees alike, so a phase that lands on a
  // neighbouring whole degree fails.
  for (const ValueCase& c : cases) EXPECT_NEAR(TransferValue(c.index, c.re, c.im), c.expected, 1e-3) << c.name;
}

// Index 0 means unknown. "Sxx" gives 0 because a transfer function needs the real or imaginary
// part named; SIGRXX and SIGCXX are the long forms of SxxRe and SxxIm. A bare "phase" stands for
// the first principal stress, and XZ is the same component as zx.
TEST(TransferValue, ComponentNamesShortLongAndAnyCase) {
  const std::pair<const char*, int> names[] = {{"Sp1", 1},    {"SIGRXX", 5},    {"sigcxx", 6},
                                               {"phase", 17}, {"PHASE-XZ", 23}, {"PhaSyz", 24},
                                               {"SzzIm", 10}, {"Sxx", 0},       {"", 0}};
  for (const auto& [n, k] : names) EXPECT_EQ(ComponentIndex(n), k) << n;
  EXPECT_EQ(ComponentShortName(5), "SxxRe");
}

// The lines of a CurvePlot file written by SFVTFT calls.
class Series : public OutputRun {
 protected:
  // Writes one two-point curve per name in COMPS to C.vtf and returns the whole file, including
  // what an earlier call left there when FRESH is false. The header call comes first, then the
  // numbering is settled, and only then are the curves written.
  std::vector<std::string> Write(const std::vector<std::string>& comps, int origin, int frame,
                                 const std::string& location, bool fresh = true) {
    DACHTC("VTF FIL PRFX", " ");
    DACHTC("VTF FIL NAME", "C");
    DACHTC("VTF FIL EXT ", "vtf");
    FField status(20, fresh ? "NEW" : "OLD");
    int ierr = 0;
    SFVTFH(status, "CurvePlot", location, ierr);
    EXPECT_EQ(ierr, 0);
    // A new file numbers its series from the start; an appended one must take up the numbers
    // already in the file, or ids would repeat.
    if (FEqual(status.view(), "NEW"))
      counter_ = 0;
    else
      ContinueSeriesNumbering("C.vtf", counter_);
    // The same two ordinates serve stresses and phases, so that a difference in the printed
    // numbers comes from the field format alone.
    const float x[2] = {0.2f, 0.3f}, y[2] = {359.5f, -250.5f};
    for (const std::string& c : comps) {
      int st = 0;
      // The point number is 5 for an element, seen as "El123-5", and 2 for a hotspot, seen as
      // "1t/2". The name HS12 is passed for each origin but shows up in the hotspot series names
      // only.
      SFVTFT(status, kVtfUnit, counter_, origin, 123, "HS12", frame, location, origin == 2 ? 2 : 5, c, 45.0f,
             "Frequency", 2, x, y, st);
    }
    // The unit has to be closed before the file is read back, as buffered lines might otherwise be
    // absent.
    rt::CloseUnit(kVtfUnit);
    return FileLines("C.vtf");
  }
  // Series number carried through the SFVTFT calls of one file.
  int counter_ = 0;
};

// Counts the lines that begin with PREFIX. It is a plain prefix match, so "*2DPLOTSERIES 1" would
// also count a block 10.
int Count(const std::vector<std::string>& l, const std::string& prefix) {
  int n = 0;
  for (const std::string& s : l) n += s.rfind(prefix, 0) == 0;
  return n;
}

// Returns the matching lines in file order, so index 1 belongs to the second curve when each curve
// writes one such line. The blank at the end of a head such as "%SERIES " keeps the "%SERIES_NAME"
// lines out.
std::vector<std::string> Starting(const std::vector<std::string>& l, const std::string& head) {
  std::vector<std::string> v;
  for (const std::string& s : l)
    if (s.rfind(head, 0) == 0) v.push_back(s);
  return v;
}

// A block ends when the kind of value changes from one curve to the next. Stress, phase, stress
// therefore gives three blocks: SxxIm does not go back to the block of SxxRe.
TEST_F(Series, BlocksFollowTheValueKindAndNamesTheOrigin) {
  Model({});
  Identity();
  std::vector<std::string> l = Write({"SxxRe", "PhaSxx", "SxxIm"}, 0, 0, "STRS-PNT");
  EXPECT_EQ(Starting(l, "# Explanation of SERIES_NAME").size(), 1u);
  EXPECT_EQ(Starting(l, "*2DPLOTSERIES"),
            (std::vector<std::string>{"*2DPLOTSERIES 1", "*2DPLOTSERIES 2", "*2DPLOTSERIES 3"}));
  EXPECT_EQ(Starting(l, "%NAME"), (std::vector<std::string>{"%NAME \"Vergol\\TransferFunctions001\\EleStresses\"",
                                                            "%NAME \"Vergol\\TransferFunctions002\\ElePhaseAngles\"",
                                                            "%NAME \"Vergol\\TransferFunctions003\\EleStresses\""}));
  EXPECT_EQ(Starting(l, "%SERIES_NAME"),
            (std::vector<std::string>{"%SERIES_NAME \"Blk001\\Ele\\SxxRe\\El123-5\\KifData\\WavD45.0\"",
                                      "%SERIES_NAME \"Blk002\\Ele\\PhaSxx\\El123-5\\KifData\\WavD45.0\"",
                                      "%SERIES_NAME \"Blk003\\Ele\\SxxIm\\El123-5\\KifData\\WavD45.0\""}));
  EXPECT_EQ(Starting(l, "%YAXIS_NAME")[1], "%YAXIS_NAME \"Angle (degree)\"");
  EXPECT_EQ(Starting(l, "%XAXIS_NAME")[0], "%XAXIS_NAME \"Frequency\"");
  // The number fields: a stress in the exponent form, a phase in F9.3.
  EXPECT_EQ(Starting(l, "  0.2000000")[0], "  0.2000000    3.595000E+02");
  EXPECT_EQ(Starting(l, "  0.3000000")[0], "  0.3000000   -2.505000E+02");
  // The second curve is PhaSxx, so its -250.5 appears with three decimals and no exponent.
  EXPECT_EQ(Starting(l, "  0.3000000")[1], "  0.3000000   -250.500");
  EXPECT_EQ(Starting(l, "# Real part")[0], "# Real part of stress component Sxx of Kif file stresses");
  EXPECT_EQ(Starting(l, "# Element 123")[0], "# Element 123 stress point 5. Wave direction 45.0 degrees");

  // Functions of one kind share a block; an element corner in the local
  // system and a hotspot in the global one name their origin.
  l = Write({"Sp2", "Seq"}, 1, 0, "CORN-PNT");
  EXPECT_EQ(Starting(l, "*2DPLOTSERIES").size(), 1u);
  EXPECT_EQ(Starting(l, "%SERIES_NAME")[0], "%SERIES_NAME \"Blk001\\Ele\\Sp2\\El123-5\\Corn\\Loc\\WavD45.0\"");
  EXPECT_EQ(Starting(l, "# Principal")[0], "# Principal stress Sp2 of local element stresses");
  EXPECT_EQ(Starting(l, "# Element 123")[0], "# Element 123 point 5 at element corner. Wave direction 45.0 degrees");
  l = Write({"PhaSp1"}, 2, 0, "HOTSPOTS");
  EXPECT_EQ(Starting(l, "%SERIES_NAME")[0], "%SERIES_NAME \"Blk001\\Hot\\PhaSp1\\HS12\\1t/2\\El123\\Glo\\WavD45.0\"");
  EXPECT_EQ(Starting(l, "%NAME")[0], "%NAME \"Vergol\\TransferFunctions001\\HotPhaseAngles\"");
  EXPECT_EQ(Starting(l, "# Integration")[0], "# Integration point t/2 in element 123. Wave direction 45.0 degrees");
  // The principal stresses of the results file keep their upper-case P.
  l = Write({"Sp2"}, 0, 0, "STRS-PNT");
  EXPECT_EQ(Starting(l, "# Principal")[0], "# Principal stress SP2 of Kif file stresses");

  // A file appended to by a later run of the program continues the ids
  // found in it: one of the same kind joins the last block, another kind
  // opens block 2.
  ResetSeriesForTests();
  // The file left by the last Write holds series 1 in block 1. With the counter at zero, the ids 2
  // and 3 expected below can only have been read from that file: Sp1 joins block 1 as series 2,
  // and PhaSeq opens block 2 as series 3.
  counter_ = 0;
  l = Write({"Sp1", "PhaSeq"}, 0, 0, "STRS-PNT", false);
  EXPECT_EQ(Starting(l, "*2DPLOTSERIES"), (std::vector<std::string>{"*2DPLOTSERIES 1", "*2DPLOTSERIES 2"}));
  EXPECT_EQ(Starting(l, "%SERIES "), (std::vector<std::string>{"%SERIES 1", "%SERIES 2", "%SERIES 3"}));
  EXPECT_EQ(Starting(l, "# Explanation of SERIES_NAME").size(), 1u);
}

class TransferDisplay : public OutputRun {
 protected:
  // The selection of the results-file origin of ELEMENT.
  static void Select(int element, std::vector<int> points, const std::vector<std::string>& comps,
                     std::vector<float> dirs) {
    // The element is named and accepted before its lists are filled. The point and direction lists
    // are then emptied, so that a second Select in one test does not add to the first.
    PutInt("KinEle", element);
    Call(SFDISP, "Dis+Str+Kin+Nam+Acc");
    PutAlt("SelEleHot", "KIN File");
    int st = 0, n = 0;
    FiAiDelete("KinStrPnt");
    FiAiDelete("KinWavDir");
    XSPIVC("KinStrPnt", points.data(), static_cast<int>(points.size()), n, st);
    PutTexts("KinStrCmp", comps, 8);
    XSPRVC("KinWavDir", dirs.data(), static_cast<int>(dirs.size()), n, st);
  }
  // Accepts into the VTF file NAME.vtf with STATUS "New" or "Old".
  static int Accept(const std::string& name, const std::string& status) {
    // NAME goes in without its extension, which comes from the "VTF FIL EXT " setting; a test has
    // to set that before it accepts. Returns the status of the dialog call.
    PutAlt("DisId", "Plivor");
    Put("VtfNam", name);
    PutAlt("DisStfVtfFil", status);
    return Call(SFDISP, "Dis+Str+Kin+Sel+Acc");
  }
  // The values of the series of each "%SERIES_NAME" line of L.
  static std::vector<std::pair<std::string, std::vector<double>>> Curves(const std::vector<std::string>& l) {
    // A name line opens a curve and the lines starting with two blanks after it add their second
    // number, the ordinate: "  0.2000000    3.595000E+02" adds 359.5. Number lines ahead of the
    // first name are passed over. The 13 characters cut off are "%SERIES_NAME " with its blank;
    // the quotes stay in the name.
    std::vector<std::pair<std::string, std::vector<double>>> v;
    for (const std::string& s : l) {
      if (s.rfind("%SERIES_NAME ", 0) == 0) v.emplace_back(s.substr(13), std::vector<double>());
      if (!v.empty() && s.rfind("  ", 0) == 0) v.back().second.push_back(Numbers(s).at(1));
    }
    return v;
  }
};

TEST_F(TransferDisplay, CurvesOfTheExampleEqualTheRecordsAndTheirModulus) {
  Model({});
  Identity();
  DACHTC("VTF FIL EXT ", "vtf");
  // Three components, two directions and two points make the 12 curves below. The direction 90.05
  // is close enough to be taken as 90 and is named so; 90.2 is refused in the next test.
  Select(2, {3, 1}, {"SxxRe", "SIGCXX", "Sp1"}, {0.0f, 90.05f});
  ASSERT_EQ(Accept("S", "New"), 0) << Joined();
  const std::vector<std::string> l = FileLines("S.vtf");
  EXPECT_EQ(Count(l, "# Explanation of SERIES_NAME description"), 1);
  // Stresses only: one block; series by component, direction, point.
  EXPECT_EQ(Count(l, "*2DPLOTSERIES"), 1);
  const auto curves = Curves(l);
  ASSERT_EQ(curves.size(), 12u);
  EXPECT_EQ(curves[0].first, "\"Blk001\\Ele\\SxxRe\\El2-3\\KifData\\WavD0.0\"");
  EXPECT_EQ(curves[1].first, "\"Blk001\\Ele\\SxxRe\\El2-1\\KifData\\WavD0.0\"");
  EXPECT_EQ(curves[2].first, "\"Blk001\\Ele\\SxxRe\\El2-3\\KifData\\WavD90.0\"");
  EXPECT_EQ(curves[4].first, "\"Blk001\\Ele\\SxxIm\\El2-3\\KifData\\WavD0.0\"");
  EXPECT_EQ(curves[11].first, "\"Blk001\\Ele\\Sp1\\El2-1\\KifData\\WavD90.0\"");
  const example::ModelOptions o;
  const int points[2] = {3, 1};
  for (size_t c = 0; c < curves.size(); ++c) {
    // Undoes the nesting, with the point running fastest: curve 7 gives component 1 (SxxIm),
    // direction 1 (90 degrees) and points[1], which is point 1.
    const int comp = static_cast<int>(c / 4), d = static_cast<int>(c / 2 % 2), p = points[c % 2];
    ASSERT_EQ(curves[c].second.size(), 12u) << c;
    for (int q = 1; q <= 12; ++q) {
      const double re = example::Stress(o, 2, p, d, q, 1, 0), im = example::Stress(o, 2, p, d, q, 1, 1);
      // With stress along x alone, the largest first principal over a cycle is the modulus: parts
      // of 3 and 4 give 5.
      const double want = comp == 0 ? re : comp == 1 ? im : std::abs(std::complex<double>(re, im));
      // The relative part covers the rounding of the printed digits, the absolute part the values
      // near zero.
      EXPECT_NEAR(curves[c].second[static_cast<size_t>(q - 1)], want, 4e-5 * std::abs(want) + 1e-6 * o.amplitude)
          << curves[c].first << " " << q;
    }
  }
  EXPECT_EQ(TextSetting("FATIGUE CHECK POINTS"), "STRS-PNT");

  // Phase angles appended: a block of their own, ids continued, whole
  // degrees in [0, 360).
  Select(2, {1}, {"PhaSxx"}, {0.0f});
  ASSERT_EQ(Accept("S", "Old"), 0) << Joined();
  const std::vector<std::string> l2 = FileLines("S.vtf");
  EXPECT_EQ(Count(l2, "*2DPLOTSERIES 2"), 1);
  EXPECT_EQ(Count(l2, "%SERIES 13"), 1);
  // Appended curves come last, so the final one is the phase curve.
  const auto phases = Curves(l2).back();
  for (double v : phases.second) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 360);
    EXPECT_EQ(v, std::round(v));
  }
  // "New" starts the file again.
  ASSERT_EQ(Accept("S", "New"), 0);
  EXPECT_EQ(Count(FileLines("S.vtf"), "*2DPLOTSERIES 1"), 1);
  EXPECT_EQ(Count(FileLines("S.vtf"), "*2DPLOTSERIES 2"), 0);
}

TEST_F(TransferDisplay, RefusedSelectionsTouchNoFile) {
  Model({});
  DACHTC("VTF FIL EXT ", "vtf");
  // A direction 0.2 degrees off, and an unknown component: status 1.
  Select(1, {1}, {"Sxx"}, {90.2f});
  // Both mistakes are reported by one accept; the unknown component does not stop the check of the
  // direction.
  EXPECT_EQ(Accept("R", "New"), 1);
  EXPECT_TRUE(Said("Display Stress Transfer Functions: Stress component Sxx is unknown")) << Joined();
  EXPECT_TRUE(Said("Display Stress Transfer Functions: Wave direction 90.2 is undefined.")) << Joined();
  EXPECT_TRUE(Said("Defined directions: 0.0 90.0")) << Joined();
  // A point beyond the element's 8 is dropped with a warning.
  Clear();
  Select(1, {9, 2}, {"Seq"}, {0.0f});
  EXPECT_EQ(Accept("R", "New"), 0);
  EXPECT_TRUE(
      Said("Display Stress Transfer Functions: Stress point 9 is not relevant for element 1 and is disregarded"))
      << Joined();
  // Point 2 is still written, so one curve remains and the status is 0.
  EXPECT_EQ(Count(FileLines("R.vtf"), "%SERIES_NAME"), 1);
  // An element that does not exist.
  PutInt("KinEle", 77);
  // The element is looked up at the naming step, before points or components are chosen.
  EXPECT_EQ(Call(SFDISP, "Dis+Str+Kin+Nam+Acc"), 1);
  EXPECT_TRUE(Said("Display Stress Transfer Functions: Element 77 is not found in current model.")) << Joined();
}

TEST_F(TransferDisplay, ElementOriginPositionsTheStresses) {
  Model({});
  DACHTC("VTF FIL EXT ", "vtf");
  PutInt("DisEle", 1);
  PutAlt("SelEleHot", "Element");
  PutAlt("StrPos", "Middle plane");
  PutAlt("StrRef", "Local");
  int st = 0, n = 0;
  const int pts[1] = {1};
  const float dirs[1] = {0.0f};
  XSPIVC("LocStrPnt", pts, 1, n, st);
  PutTexts("LocStrCmp", {"SxxRe"}, 8);
  XSPRVC("LocWavDir", dirs, 1, n, st);
  PutAlt("DisId", "Plivor");
  Put("VtfNam", "E");
  PutAlt("DisStfVtfFil", "New");
  // A solid has no middle plane: the result point is used.
  ASSERT_EQ(Call(SFDISP, "Dis+Str+Ele+Sel+Acc"), 0) << Joined();
  EXPECT_TRUE(
      Said("'Middle plane' and 'Membrane' options applicable only for shell elements. 'Stress point' option "
           "applied."))
      << Joined();
  const example::ModelOptions o;
  const auto c = Curves(FileLines("E.vtf"));
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].first, "\"Blk001\\Ele\\SxxRe\\El1-1\\StrP\\Loc\\WavD0.0\"");
  // Values count from 0 and the example's frequencies from 1, so at(3) goes with 4.
  EXPECT_NEAR(c[0].second.at(3), example::Stress(o, 1, 1, 0, 4, 1, 0), 1e-6 * o.amplitude);
  // Corners in the global system: the surface stresses lie beyond the
  // stress points (the gradient along x), and the code is stored.
  PutAlt("StrPos", "Corner");
  PutAlt("StrRef", "Global");
  XSPIVC("GloStrPnt", pts, 1, n, st);
  PutTexts("GloStrCmp", {"SxxRe"}, 8);
  XSPRVC("GloWavDir", dirs, 1, n, st);
  // The status is still "New", so this accept replaces the earlier curve, and one is found again.
  ASSERT_EQ(Call(SFDISP, "Dis+Str+Ele+Sel+Acc"), 0) << Joined();
  EXPECT_EQ(TextSetting("FATIGUE CHECK POINTS"), "CORN-PNT");
  const auto g = Curves(FileLines("E.vtf"));
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].first, "\"Blk001\\Ele\\SxxRe\\El1-1\\Corn\\Glo\\WavD0.0\"");
  EXPECT_NE(g[0].second.at(3), c[0].second.at(3));
}

TEST_F(TransferDisplay, MoreThanTenThousandFunctionsAreRefused) {
  Model({});
  DACHTC("VTF FIL EXT ", "vtf");
  // 10 points, 24 components and 42 directions: 10080 functions.
  const std::vector<std::string> all = {"Sp1",    "Sp2",    "Sp3",    "Seq",    "SxxRe",  "SxxIm",  "SyyRe",  "SyyIm",
                                        "SzzRe",  "SzzIm",  "SxyRe",  "SxyIm",  "SzxRe",  "SzxIm",  "SyzRe",  "SyzIm",
                                        "PhaSp1", "PhaSeq", "PhaSxx", "PhaSyy", "PhaSzz", "PhaSxy", "PhaSzx", "PhaSyz"};
  std::vector<float> dirs;
  // The model defines only 0 and 90 degrees, so they are repeated; repeated points and directions
  // count towards the limit like distinct ones.
  for (int d = 0; d < 42; ++d) dirs.push_back(d % 2 == 0 ? 0.0f : 90.0f);
  Select(1, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}, all, dirs);
  // The refusal returns status 0, unlike an unknown component; it shows in the message and in the
  // absence of curves.
  EXPECT_EQ(Accept("R", "New"), 0);
  EXPECT_TRUE(Said("Function: 10080 transfer functions selected. The number cannot exceed 10000.")) << Joined();
  EXPECT_TRUE(FileLines("R.vtf").empty());
}

// The dialog from the lines of a command file in line mode.
class TransferCommandFile : public TransferDisplay {
 protected:
  // Command lines reach a dialog through its registered name, so the routines are registered once
  // line mode has started.
  void SetUp() override {
    TransferDisplay::SetUp();
    StartLineMode();
    AIRGCB(1, rt::AsRoutine(&SFDISP), "SFDISP");
    AIRGCB(1, rt::AsRoutine(&SFCLST), "SFCLST");
  }
  void TearDown() override {
    EndLineMode();
    TransferDisplay::TearDown();
  }
};

TEST_F(TransferCommandFile, AcceptFromACommandLine) {
  Model({});
  DACHTC("VTF FIL EXT ", "vtf");
  RunLines({"DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR C NEW KIN-FILE 2 ( 1 3 ) ( SXXRE SP1 ) ( 0 90 )"});
  const auto c = Curves(FileLines("C.vtf"));
  ASSERT_EQ(c.size(), 8u) << Joined();
  // The components as the list holds them.
  EXPECT_EQ(c[0].first, "\"Blk001\\Ele\\Sp1\\El2-1\\KifData\\WavD0.0\"");
  EXPECT_EQ(c[7].first, "\"Blk001\\Ele\\SxxRe\\El2-3\\KifData\\WavD90.0\"");
}

TEST_F(TransferCommandFile, HotspotPointIsExtrapolatedFromItsInterpolationPoints) {
  Model({});
  DACHTC("VTF FIL EXT ", "vtf");
  AIRGCB(1, rt::AsRoutine(&SFHOTS), "SFHOTS");
  // At the strip's end x = 0, its interpolation points at x = 1 and x = 2.
  RunLines(
      {"CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'End' NODE 1 1 NODE 5 1 NODE 9 2 SKIP CURRENT-SUPERELEMENT "
       "INCLUDE H1"});
  PutAlt("SelEleHot", "Hotspot");
  PutTexts("HotLst", {"H1"}, 12);
  PutTexts("HotStrPnt", {"Hotspot", "1t/2", "3t/2"}, 8);
  PutTexts("HotStrCmp", {"SxxRe", "SxxIm"}, 8);
  const float dirs[1] = {0.0f};
  int n = 0, st = 0;
  XSPRVC("HotWavDir", dirs, 1, n, st);
  PutAlt("DisId", "Plivor");
  Put("VtfNam", "H");
  PutAlt("DisStfVtfFil", "New");
  ASSERT_EQ(Call(SFDISP, "Dis+Str+Hot+Sel+Acc"), 0) << Joined();
  EXPECT_EQ(TextSetting("FATIGUE CHECK POINTS"), "HOTSPOTS");
  const auto c = Curves(FileLines("H.vtf"));
  ASSERT_EQ(c.size(), 6u) << Joined();
  // The order t/2, 3t/2, hotspot point, per component.
  EXPECT_EQ(c[0].first, "\"Blk001\\Hot\\SxxRe\\H1\\1t/2\\El1\\Glo\\WavD0.0\"");
  EXPECT_EQ(c[1].first, "\"Blk001\\Hot\\SxxRe\\H1\\3t/2\\El2\\Glo\\WavD0.0\"");
  EXPECT_EQ(c[2].first, "\"Blk001\\Hot\\SxxRe\\H1\\HotS\\El1\\Glo\\WavD0.0\"");
  for (size_t k = 0; k < 6; k += 3)
    for (size_t q = 0; q < 12; ++q) {
      const double half = c[k].second.at(q), three = c[k + 1].second.at(q), hot = c[k + 2].second.at(q);
      EXPECT_NE(half, 0);
      // Linear extrapolation from x = 1 and x = 2 back to x = 0: values of 30 and 20 would give
      // 40. It holds for the real and the imaginary curves separately, k being 0 and then 3. The
      // check for a nonzero value above keeps the tolerance from shrinking to nothing.
      EXPECT_NEAR(hot, 2 * half - three, 1e-5 * std::abs(half)) << k << " " << q;
    }
}

}  // namespace
}  // namespace sf::test
