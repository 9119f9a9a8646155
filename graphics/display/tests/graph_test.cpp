/*
 * Checks what a graph works out and what it sends to the device: axis ranges, legend and pie
 * placement, curve defaults and options, with the text calls of a 2D display at the end. The tests
 * set things up through DW calls or by writing into the stored settings, then read back returned
 * values, messages found by Said, or device orders listed by Lines. In the graph fixture, curves
 * are added first, then a drawing call runs between Begin and End. Orders pile up during a test,
 * so a test notes the size of the list first and reads from there.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/colours.h"
#include "graphics/display/graphs.h"
#include "graphics/display/tests/capture.h"
#include "graphics/display/texts.h"

namespace {

using dwtest::CaptureTest;
using dwtest::DisplayTest;

class GraphTest : public CaptureTest {
 protected:
  // The base SetUp has to run first, since Make needs the graphics stack. G is then selected so
  // that the curves of Add go to it.
  void SetUp() override {
    CaptureTest::SetUp();
    ASSERT_EQ(Make("GRAPH", "G"), 0);
    int status = 0;
    DWSDIS("GRAPH", "G", status);
  }
  // A curve of X and Y values added as TYPE; its ID.
  int Add(const std::vector<float>& x, const std::vector<float>& y, const char* type, const char* legend = "") {
    // A failed call is reported with EXPECT, because ASSERT can only be used in a function that
    // returns void. The test then runs on with whatever ID was set.
    int idx = 0, idy = 0, idc = 0, status = 0;
    DWNCXY(static_cast<int>(x.size()), x.data(), y.data(), legend, type, idx, idy, idc, status);
    EXPECT_EQ(status, 0);
    return idc;
  }
  void Begin(const char* name = "G") {
    // A failing ASSERT here leaves only this helper; the calling test carries on with its next
    // statement.
    int status = 0;
    DWBDRW(status);
    ASSERT_EQ(status, 0);
    DWBDIS("GRAPH", name, status);
    ASSERT_EQ(status, 0);
  }
  void End() {
    // Closes in the reverse order of Begin: the display first, then the drawing that holds it.
    int status = 0;
    DWEDIS(status);
    DWEDRW(status);
  }
};

TEST_F(GraphTest, AxisRanges) {
  // One row of input and the expected result. A step of 0 means the step is not compared, and low,
  // high and step count only when the expected status is 0.
  struct Case {
    const char* name;
    std::vector<float> x, y;
    const char* type;
    int fixed, log;  // of the axis
    float limits[3];
    const char* axis;
    float low, high, step;
    int status;
    const char* said;
  };
  // Free linear ranges are cut into ten steps: bars at 1, 2 and 3 reach half a bar beyond the
  // outer values, so X runs from 0.5 to 3.5 in steps of 0.3. Equal values get half their size on
  // both sides, 5 giving 2.5 to 7.5, while zeros get -1 to 1. A free logarithmic axis is given in
  // powers of ten, so 10 to 1000 becomes 1 to 3.
  const Case cases[] = {
      {"histogram from 0", {1, 2, 3}, {3, 5, 8}, "Histogram", 0, 0, {}, "Y", 0, 8, 0.8f, 0, nullptr},
      {"histogram half bars", {1, 2, 3}, {3, 5, 8}, "Histogram", 0, 0, {}, "X", 0.5f, 3.5f, 0.3f, 0, nullptr},
      {"one bar", {4}, {1}, "Histogram", 0, 0, {}, "X", 3.5f, 4.5f, 0.1f, 0, nullptr},
      {"all equal", {1, 2}, {5, 5}, "Points", 0, 0, {}, "Y", 2.5f, 7.5f, 0, 0, "values are all identical"},
      {"all zero", {1, 2}, {0, 0}, "Points", 0, 0, {}, "Y", -1, 1, 0, 0, "Using axis limits:"},
      {"free log", {10, 1000}, {1, 2}, "Points", 0, 1, {}, "X", 1, 3, 1, 0, nullptr},
      {"fixed log at 0", {1, 2}, {1, 2}, "Points", 1, 1, {0, 10, 1}, "X", 0, 10, 1, 1, "both positive"},
      {"fixed bad step", {1, 2}, {1, 2}, "Points", 1, 0, {0, 50, -1}, "Y", 0, 50, 5, 0, "is not positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = 0;
    // The rows share one graph, and a curve left over from the row before would take part in the
    // range worked out for this one.
    DWIDIS("GRAPH", "G", status);
    DWKCUR(-1);
    DWKVEC(-1);
    Add(c.x, c.y, c.type);
    // The row is const, so the limits go to DWOALM through variables of their own.
    float lo = c.limits[0], hi = c.limits[1], st = c.limits[2];
    int fixed = c.fixed;
    DWOALM("PUT", c.axis, fixed, lo, hi, st);
    std::string spacing = c.log ? "LOG" : "LINEAR";
    DWOASP("PUT", c.axis, FText(spacing));
    // Messages from the setup calls must not count, as the Said check below is about DWWAXE alone.
    Clear();
    float range[2] = {}, step = 0;
    DWWAXE(c.axis, range, step, status);
    EXPECT_EQ(status, c.status);
    // A refused axis, such as the logarithmic one fixed from 0 to 10, has no range worth
    // comparing. A bad fixed step is milder: the status stays 0 and the step becomes a tenth of
    // the range, 50 / 10 = 5.
    if (c.status == 0) {
      EXPECT_NEAR(range[0], c.low, 1e-4f);
      EXPECT_NEAR(range[1], c.high, 1e-4f);
      if (c.step != 0) {
        EXPECT_NEAR(step, c.step, 1e-4f);
      }
    }
    // A null text means only that no message is looked for, not that there must be none.
    if (c.said) {
      EXPECT_TRUE(Said(c.said));
    }
  }
}

TEST_F(GraphTest, LegendPlaceAndSmallViewports) {
  // Seven legend lines stay below the plot; eight go to its right.
  for (int curves : {7, 8}) {
    SCOPED_TRACE(curves);
    int status = 0;
    DWIDIS("GRAPH", "G", status);
    DWKCUR(-1);
    DWKVEC(-1);
    for (int i = 0; i < curves; ++i) Add({0, 1}, {0, static_cast<float>(i)}, "Points", "curve");
    Begin();
    DWDGRA(status);
    EXPECT_EQ(status, 0);
    const float* w = S().working_window;
    // The side is judged against the middle of the window: a legend below the plot starts in the
    // left half, one beside it in the right half.
    const float mid = (w[0] + w[1]) / 2;
    if (curves == 7) {
      EXPECT_LT(S().legend_point[0], mid);
    } else {
      EXPECT_GT(S().legend_point[0], mid);
    }
    End();
  }
  // Long legends at the right leave no room for large characters: they
  // shrink by 0.8 a try, and the drawing says so once.
  int status = 0;
  DWIDIS("GRAPH", "G", status);
  DWKCUR(-1);
  DWKVEC(-1);
  const std::string legend(60, 'L');
  for (int i = 0; i < 8; ++i) Add({0, 1}, {0, 1}, "Points", legend.c_str());
  // The two factors take the two ways out: 3 can be shrunk until the legends fit, 50 cannot, and
  // then the drawing call returns 1.
  for (float factor : {3.0f, 50.0f}) {
    SCOPED_TRACE(factor);
    dw::At(1, 2).char_size = factor;
    Begin();
    // Read after Begin, so it is the character width in force before DWDGRA tries smaller ones.
    const float before = S().char_width;
    Clear();
    DWDGRA(status);
    EXPECT_TRUE(Said("Viewport is too small -"));
    if (factor == 3.0f) {
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(Said("adjusting character size."));
      // Less than half needs at least four tries, since 0.8 to the third power is 0.512 and to the
      // fourth 0.41.
      EXPECT_LT(S().char_width, 0.5f * before);
    } else {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(Said("adjustment of character size failed."));
      EXPECT_FLOAT_EQ(S().char_width, before);  // back to the display's own size
    }
    // Shrinking works on the current character size only; the size stored with the display must
    // survive for the next drawing.
    EXPECT_FLOAT_EQ(dw::At(1, 2).char_size, factor);
    End();
  }
}

TEST_F(GraphTest, BadCurvesDropOutOfTheGraph) {
  const int good = Add({1, 2, 3}, {1, 4, 9}, "Points", "good");
  int idx = 0, idy = 0, id = 0, status = 0;
  const float x[3] = {1, 2, 3}, y[2] = {1, 2};
  // The vectors are made one by one here because DWNCXY takes a single length for both, and this
  // curve needs three X values against two Y values.
  DWNVEC(idx, 3, x, status);
  DWNVEC(idy, 2, y, status);
  DWNCUR(idx, idy, -1, -1, "short", id, status);
  DWOCUR("ADD", id, "Points", status);
  Begin();
  DWDGRA(status);
  // One bad curve does not fail the graph: it is reported, its drawn flag is cleared and the
  // status stays 0.
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("The length of the X and Y vector is not the same"));
  EXPECT_TRUE(Said("Graph number 2 with legend: short will not be drawn."));
  EXPECT_EQ(dw::At(1, 2).graph.curves[1].drawn, 0);
  // The bad curve keeps its place in the list, so the good one is still at index 0 and the message
  // can speak of number 2.
  EXPECT_EQ(dw::At(1, 2).graph.curves[0].id, good);
  End();
}

TEST_F(GraphTest, CurveDefaultsCycleByPosition) {
  struct Case {
    int colour_output;
    std::vector<int> lines, markers, colours;
  };
  // With colour output the curves differ by colour and all lines are of type 1. Without it the
  // colour stays 1 and the line types differ instead, the fifth curve taking type 1 again. The
  // markers are the same in both.
  const Case cases[] = {
      {1, {1, 1, 1, 1, 1}, {1, 3, 5, 2, 4}, {7, 5, 3, 1, 6}},
      {0, {1, 4, 3, 5, 1}, {1, 3, 5, 2, 4}, {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    dw::SetColourOutput(c.colour_output);
    for (int n = 1; n <= 5; ++n) {
      // The value -1 stands for not set and is replaced by the default of position n.
      int line = -1, marker = -1;
      DWWDLT(n, line);
      DWWDMK(n, marker);
      EXPECT_EQ(line, c.lines[static_cast<size_t>(n - 1)]);
      EXPECT_EQ(marker, c.markers[static_cast<size_t>(n - 1)]);
      // DWWGCO takes the position negated, so curve 3 is asked for as -3.
      EXPECT_EQ(DWWGCO(-n, -1), c.colours[static_cast<size_t>(n - 1)]);
    }
  }
  // A marker that is already set must come back unchanged, whatever the position.
  int kept = 3;
  DWWDMK(9, kept);
  EXPECT_EQ(kept, 3);
}

// The markers of a curve are strokes of the presentation package: the moves
// of three drawings tell how many were drawn.
TEST_F(GraphTest, PointsMarkEveryPointOrFive) {
  std::vector<float> x, y;
  for (int i = 1; i <= 25; ++i) {
    x.push_back(static_cast<float>(i));
    y.push_back(static_cast<float>(i * i));
  }
  const int id = Add(x, y, "Points");  // no legend: no sample marker
  // Draws the graph with the given line type and marker switch and counts the orders that begin
  // with "order 5/1:". The count takes in everything from Begin to End; what the drawings have in
  // common drops out when they are subtracted.
  auto moves = [&](int line, int markers_on) {
    int status = 0;
    dw::At(1, 2).graph.curves[0].line = line;
    dw::At(1, 2).graph.markers_on = markers_on;
    const size_t from = Lines().size();
    Begin();
    DWDGRA(status);
    EXPECT_EQ(status, 0);
    End();
    int n = 0;
    // Finding the prefix at position 0 is a test for "starts with", and the true or false result
    // is added as 1 or 0.
    for (size_t i = from; i < Lines().size(); ++i) n += Lines()[i].rfind("order 5/1:", 0) == 0;
    return n;
  };
  const int plain = moves(1, 0), five = moves(1, 1), every = moves(0, 1);
  // Equal counts would make the moves per marker 0, and the next check would then hold with no
  // marker drawn.
  ASSERT_GT(five, plain);
  const int per_marker = (five - plain) / 5;
  // The division above rounds down, so this shows that the extra moves really split into five
  // equal markers: 12 extra moves would give 2 each and fail, as 5 x 2 is 10.
  EXPECT_EQ(five - plain, 5 * per_marker);
  // Without a line each of the 25 points has a marker, and the one move that starts the polyline
  // is gone, hence plain - 1.
  EXPECT_EQ(every - (plain - 1), 25 * per_marker);  // no polyline
  (void)id;
}

// The first order where A and B differ, with its position; empty when none.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // Runs to the end of the longer list, so a missing tail counts as a difference: {"a"} and {"a",
  // "b"} give "order 1: (none) against b".
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "(none)", y = i < b.size() ? b[i] : "(none)";
    if (x != y) return "order " + std::to_string(i) + ": " + x + " against " + y;
  }
  return "";
}

// A graph sends the device the same orders whatever graph the process drew
// before it: drawn first on a fresh stack, and again after a graph that set
// the marker size, the hatching or an axis's end labels for its own curves.
TEST_F(GraphTest, DrawsTheSameWhateverGraphWasDrawnBefore) {
  using Setup = void (*)(dw::GraphSettings&);
  struct Case {
    const char* name;
    const char *before_type, *type;  // of the curves of the graph before and of the graph drawn
    Setup before, setup;
  };
  const Case cases[] = {
      {"markers of the default size after markers of 5 mm", "Points", "Points",
       [](dw::GraphSettings& g) { g.marker_size = 5; }, [](dw::GraphSettings& g) { g.marker_size = 0; }},
      {"hatched bars after a hatched pie of three segments", "Pie2D", "Histogram",
       [](dw::GraphSettings& g) { g.curves[0].fill = 1; }, [](dw::GraphSettings& g) { g.curves[0].fill = 1; }},
      {"both end labels after a logarithmic axis of labels in the third format", "Points", "Points",
       [](dw::GraphSettings& g) { g.axes[0].log = 1, g.axes[0].format = 3; }, [](dw::GraphSettings&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a stack on which nothing was drawn yet. The extra TearDown and SetUp stay
    // paired with the calls the test framework makes around the test.
    TearDown();
    SetUp();
    ASSERT_EQ(Make("GRAPH", "B"), 0);
    int status = 0;
    DWSDIS("GRAPH", "B", status);
    Add({1, 10, 100}, {1, 4, 9}, c.before_type);
    // G was made first and is At(1, 2); B is made after it and is At(1, 3). The settings are
    // changed after Add because some of them belong to curves[0].
    c.before(dw::At(1, 3).graph);
    DWSDIS("GRAPH", "G", status);
    Add({1, 2, 3, 4}, {2, 3, 5, 4}, c.type);
    c.setup(dw::At(1, 2).graph);
    // Gives back only the orders of DWDGRA: the list is read after Begin and copied before End
    // adds more.
    const auto drawn = [&](const char* name) {
      Begin(name);
      const size_t from = Lines().size();
      DWDGRA(status);
      EXPECT_EQ(status, 0);
      const std::vector<std::string> orders(Lines().begin() + static_cast<std::ptrdiff_t>(from), Lines().end());
      End();
      return orders;
    };
    // G is drawn before B has touched any shared state, which makes this the reference for the
    // second drawing of G.
    const std::vector<std::string> first = drawn("G");
    drawn("B");
    EXPECT_EQ(FirstDifference(drawn("G"), first), "");
  }
}

TEST_F(GraphTest, PieGridPlacesEachPie) {
  struct Case {
    int pies;
    int index;          // of the pie looked at, from 0
    float column, row;  // of its cell (the column after centring)
  };
  // Pies fill the rows from the left, and a last row that is not full is centred. Of 13 pies in
  // four columns the last is alone in its row, so it moves by (4 - 1) / 2 = 1.5 columns.
  const Case cases[] = {{1, 0, 0, 0}, {3, 2, 0.5f, 1}, {3, 1, 1, 0}, {13, 12, 1.5f, 3}, {13, 4, 0, 1}, {7, 6, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pies) + " " + std::to_string(c.index));
    int status = 0;
    DWIDIS("GRAPH", "G", status);
    DWKCUR(-1);
    DWKVEC(-1);
    std::vector<int> ids;
    for (int p = 0; p < c.pies; ++p) ids.push_back(Add({1, 2, 3}, {0, 0, 0}, "Pie2D"));
    Begin();
    const float x1 = 0, x2 = 1, y1 = 0, y2 = 1;
    // Beyond nine pies the columns are the count divided by 4, rounded up: (13 + 3) / 4 = 4.
    const int cols = c.pies == 1 ? 1 : c.pies <= 4 ? 2 : c.pies <= 9 ? 3 : (c.pies + 3) / 4;
    const int rows = c.pies <= 2 ? 1 : c.pies <= 6 ? 2 : c.pies <= 9 ? 3 : 4;
    const float cwd = 1.0f / static_cast<float>(cols), cht = 1.0f / static_cast<float>(rows);
    const size_t from = Lines().size();
    // The larger y is passed before the smaller one.
    DWWPIE(ids[static_cast<size_t>(c.index)], x1, x2, y2, y1, status);
    EXPECT_EQ(status, 0);
    // The pie's outline lies within its cell.
    float xmin = 1e9f, xmax = -1e9f;
    for (size_t i = from; i < Lines().size(); ++i) {
      // Only orders of group 5 with at least two numbers carry a position; their first number is
      // taken as x.
      if (Lines()[i].rfind("order 5/", 0) != 0) continue;
      const std::vector<float> r = Reals(Lines()[i]);
      if (r.size() < 2) continue;
      xmin = std::min(xmin, r[0]);
      xmax = std::max(xmax, r[0]);
    }
    // For the last of 13 pies this is (1.5 + 0.5) x 0.25 = 0.5, the middle of the whole width;
    // without centring it would be 0.125.
    const float centre = (c.column + 0.5f) * cwd;
    EXPECT_NEAR((xmin + xmax) / 2, centre, 0.05f * cwd);
    (void)cht;
    End();
  }
}

TEST_F(GraphTest, PieFailuresAndSegmentLimit) {
  int status = 0;
  int idx = 0, idl = 0, id = 0;
  std::vector<float> v(35, 1.0f);
  // The fourth argument of DWNCUR is the label vector, and -1 leaves it out.
  DWNVEC(idx, 35, v.data(), status);
  DWNCUR(idx, -1, -1, -1, "big", id, status);
  DWOCUR("ADD", id, "Pie2D", status);
  // A label vector of reals: no texts.
  DWNVEC(idl, 4, v.data(), status);
  int idc = 0;
  DWNCUR(idx, -1, -1, idl, "labelled", idc, status);
  DWOCUR("ADD", idc, "Pie2D", status);
  Begin();
  Clear();
  DWWPIE(id, 0, 1, 1, 0, status);
  // Too many segments only bring a message, as 30 of the 35 are still drawn. Labels that do not
  // fit the values stop the pie with status 1.
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("Only the first 30 segments will be drawn"));
  Clear();
  DWWPIE(idc, 0, 1, 1, 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Said("Number of pie segment labels does not match number of values"));
  EXPECT_TRUE(Said("Pie number 2 with legend: labelled will not be drawn."));
  End();
}

TEST_F(DisplayTest, GraphOptions) {
  ASSERT_EQ(Make("GRAPH", "G"), 0);
  int status = 0;
  DWSDIS("GRAPH", "G", status);
  std::string t = "Frequency";
  DWOATI("PUT", "x", FText(t));  // lower case: the Z axis
  EXPECT_EQ(FTrim(dw::At(1, 2).graph.axes[2].title), "Frequency");
  // After option "L" the title no longer changes: the PUT that follows leaves it at "X".
  std::string lock = "";
  DWOATI("L", "X", FText(lock));
  t = "Other";
  DWOATI("P", "X", FText(t));
  EXPECT_EQ(FTrim(dw::At(1, 2).graph.axes[0].title), "X");
  for (auto [put, got] : {std::pair{"linear", "LINEAR"}, std::pair{"LOG", "LOG"}, std::pair{"Lxx", "LOG"}}) {
    std::string s = put;
    DWOASP("PUT", "Y", FText(s));
    // The text is sent back into a buffer of fixed length, so it must have its eight characters
    // beforehand; FTrim drops the blanks left over.
    std::string g(8, ' ');
    DWOASP("GET", "Y", FText(g));
    EXPECT_EQ(FTrim(g), got);
  }
  // The 25 lines lie end to end, 26 characters each and without terminators; only the first 20 are
  // kept.
  char lines[25 * 26];
  std::fill(std::begin(lines), std::end(lines), 'a');
  DWOPTX("PUT", 25, lines, 26);
  EXPECT_EQ(dw::At(1, 2).graph.text_count, 20);
  // The limits run downward with a negative step: (0 - 1) x -0.1 is positive, so the step leads
  // from lo to hi.
  float lo = 1, hi = 0, step = -0.1f;
  Clear();
  DWOCON("PUT", lo, hi, step);
  EXPECT_TRUE(Said("DWOCON called while no curve is active."));
  std::string nine = "ignored";
  DWOTIT("PUT", 9, FText(nine));
  std::string cadj = "Q";
  DWOGAD("PUT", FText(cadj));
  EXPECT_TRUE(Said("DWOGAD called with illegal CADJ: Q"));
  char dash[10] = {'D', 'A', 'S', 'H', ' ', ' ', ' ', ' ', ' ', ' '};
  const float xy[2] = {0, 1};
  int idx = 0, idy = 0, idc = 0;
  DWNCXY(2, xy, xy, "", "Contour", idx, idy, idc, status);
  DWOCON("PUT", lo, hi, step);  // a positive product: accepted
  EXPECT_FLOAT_EQ(dw::At(1, 2).graph.curves[0].levels[2], -0.1f);
  Clear();
  S().drawing = 1;  // the font needs a display being drawn
  DWOTYP("PUT", "CURVE-LINE", idc, dash);
  EXPECT_TRUE(Said("DWOTYP called with illegal TYPE: DASH when setting CURVE-LINE"));
  // The flag was set by hand and not by Begin, so it has to be put back by hand.
  S().drawing = -1;
}

TEST_F(CaptureTest, TextsLinesAndSizes) {
  ASSERT_EQ(Make("2D", "P"), 0);
  int status = 0;
  DWBDRW(status);
  DWBDIS("2D", "P", status);
  const float at[3] = {0, 0, 0};
  const char lines[3][20] = {"first", "second", "third"};
  std::string block;
  // The lines are passed as one block in which line i starts at 20 x i, so each must be padded to
  // its full 20 characters.
  for (const auto& l : lines) block += FPadded(l, 20);
  size_t from = Lines().size();
  DWDTXL(0, at, block.data(), 20, 3, status);
  std::vector<std::string> got;
  for (const dwtest::Text& t : Texts(from)) got.push_back(t.text);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "first");
  // Each line below the one before it: the kernel starts a new line at "@N".
  ASSERT_EQ(Texts(from).size(), 3u);
  EXPECT_GT(Texts(from)[0].y, Texts(from)[1].y);
  EXPECT_GT(Texts(from)[1].y, Texts(from)[2].y);
  int n0 = 0;
  // A count of zero lines is answered with -1.
  DWDTXL(0, at, block.data(), 20, 0, n0);
  EXPECT_EQ(n0, -1);
  // A user text is drawn as it stands: its "@" is doubled for the kernel.
  EXPECT_EQ(dw::Literal("a@b@"), "a@@b@@");
  const float w = S().char_width, h = S().char_height;
  DWSCHS("R", 2);
  DWSCHS("R", 2);
  // "R" multiplies the current size, so two calls give 2 x 2 = 4. "A" starts from the display's
  // own size, which is why it gives 2 and not 8.
  EXPECT_FLOAT_EQ(S().char_width, 4 * w);
  DWSCHS("A", 2);
  EXPECT_FLOAT_EQ(S().char_height, 2 * h);
  Clear();
  DWSCHS("X", 2);
  EXPECT_TRUE(Said("DWSCHS called with illegal OPTION: X and factor:"));
  // A monitor block of blank lines draws nothing.
  std::string blanks(40, ' ');
  from = Lines().size();
  DWDMON(0.5f, 0.5f, 2, blanks.data(), 20, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Lines().size(), from);
  DWEDIS(status);
  DWEDRW(status);
}

}  // namespace
