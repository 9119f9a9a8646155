/*
 * Checks colour tables, the colours and colour links of objects, the pool of vectors and the table
 * of curves through the module's own routines. Results are read back from the shared state, from
 * GET options or from the captured messages. Each test starts from the fixture's fresh module, but
 * the steps inside a test build on each other: later IDs, counts and colours depend on the earlier
 * calls.
 */
#include "graphics/display/colours.h"

#include <string>
#include <vector>

#include "graphics/display/graphs.h"
#include "graphics/display/tests/display_fixture.h"

namespace {

using dwtest::DisplayTest;

// A mono table has two fixed entries before its shades, so 125 shades give a count of 127 and the
// first logo colour follows at 128. Asking for 400 fills all 256 entries, which leaves no place
// for the logo, hence -1. Entry numbers start at 1, so entry 3 is index 2.
TEST_F(DisplayTest, ColourTablesOfEachKind) {
  struct Case {
    const char* kind;
    int n;
    int count;
    int logo1;
    float first_lightness;  // of entry 3
    float last_lightness;   // of entry count
  };
  const Case cases[] = {
      {"Default", 0, 34, 35, 50, 100},     {"Mono-Grey", 125, 127, 128, 86, 14},
      {"Mono-Red", 2, 4, 5, 86, 14},       {"Mono-Grey", 1, 3, 4, 50, 50},  // one shade: the middle
      {"Mono-Grey", 400, 256, -1, 86, 14},                                  // limited to the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.n));
    DWWCDF(c.kind, c.n, "DUMMY", nullptr);
    const dw::ColourTable& t = S().colours;
    EXPECT_EQ(t.count, c.count);
    EXPECT_EQ(t.logo1, c.logo1);
    EXPECT_FLOAT_EQ(t.lightness[2], c.first_lightness);
    EXPECT_FLOAT_EQ(t.lightness[t.count - 1], c.last_lightness);
    EXPECT_FLOAT_EQ(t.lightness[1], 100);  // anti-background kept
  }
  DWWCDF("Mono-Red", 3, "", nullptr);
  EXPECT_FLOAT_EQ(S().colours.hue[2], 120);
  EXPECT_FLOAT_EQ(S().colours.saturation[2], 100);
  // Unknown kinds, mono in lower case among them, change nothing.
  DWWCDF("mono-grey", 5, "", nullptr);
  DWWCDF("Other", 5, "", nullptr);
  // Still the three shades and two fixed entries of the Mono-Red call above.
  EXPECT_EQ(S().colours.count, 5);
  const float hls[6] = {10, 20, 30, 40, 50, 60};
  // Both names come in one string, the first filled up with blanks to its field width. The second
  // colour lands at index 3, behind the two fixed entries, and the last of the six values is its
  // saturation.
  DWWCDF("Specified", 2, "STEEL               SEA", hls);
  EXPECT_EQ(S().colours.count, 4);
  EXPECT_EQ(FTrim(S().colours.name[3]), "SEA");
  EXPECT_FLOAT_EQ(S().colours.saturation[3], 60);
}

TEST_F(DisplayTest, ObjectColoursByName) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  DWSDIS("3D", "M", status);
  struct Case {
    const char* object;
    int number;
    const char* put;
    const char* get;  // nullptr: refused
  };
  const Case cases[] = {
      {"LINE", 0, "yellow", "YELLOW"},   // exact although YELLOW-GREEN begins so
      {"LINE", 0, "dark-gre", nullptr},  // DARK-GREY and DARK-GREEN
      {"POLY-S", 0, "ye-gr", "YELLOW-GREEN"},    {"POLYGON-EDGE", 3, "RED", "RED"},
      {"ELEMENT-EDGE", 0, "default", "DEFAULT"}, {"TEXT", 0, "CHARTREUSE", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + " " + c.put);
    Clear();
    // Read first, so that a refused name can be shown to change nothing. The cases share one
    // display: dark-gre must leave LINE at the YELLOW of the case before.
    std::string before;
    DWOCOL("GET", c.object, c.number, before);
    std::string colour = c.put;
    DWOCOL("PUT", c.object, c.number, colour);
    std::string got;
    DWOCOL("GET", c.object, c.number, got);
    if (c.get) {
      EXPECT_EQ(got, c.get);
    } else {
      EXPECT_EQ(got, before);
      EXPECT_TRUE(Said("DWOCOL called with illegal COLOUR: " + std::string(c.put)));
    }
  }
  std::string edge;
  DWOCOL("GET", "POLYGON-EDGE", 4, edge);
  EXPECT_EQ(edge, "DEFAULT");  // only edge 3 was set
  Clear();
  // The string still holds DEFAULT from the call before, so the empty result shows that a refused
  // GET clears it.
  DWOCOL("GET", "POLYGON-EDGE", 11, edge);
  EXPECT_TRUE(Said("DWOCOL called with GET and illegal polygon edge number: 11"));
  EXPECT_EQ(edge, "");
  std::string c = "RED";
  DWOCOL("PUT", "SURFACE", 0, c);
  EXPECT_TRUE(Said("DWOCOL called with illegal OBJECT: SURFACE"));
}

// Code -1 asks for the default of the object, 0 is the background and a positive code is a colour
// of its own. Negative objects are curves, whose defaults run in a cycle of 13, so curve 14 gets
// the index of curve 1.
TEST_F(DisplayTest, KernelIndicesOfColourCodes) {
  struct Case {
    int object;
    int code;
    int colour_output;
    int index;
  };
  const Case cases[] = {
      {7, -1, 1, 2},                    // element edge: RED
      {5, -1, 1, 7},                    // centroid: YELLOW
      {1, -1, 1, 1},                    // point: anti-background
      {2, 12, 1, 12},                   // a colour of its own
      {-1, -1, 1, 7},                   // first curve colour
      {-14, -1, 1, 7},                  // the cycle repeats after 13
      {-13, -1, 1, 13}, {3, 12, 0, 1},  // without colour all folds onto the foreground
      {3, -1, 0, 1},    {3, 0, 0, 0},   // but the background
      {9, -1, 1, 1},                    // unknown object
  };
  for (const Case& c : cases) {
    // The setting lasts from one case to the next, so each case makes its own.
    dw::SetColourOutput(c.colour_output);
    EXPECT_EQ(DWWGCO(c.object, c.code), c.index) << c.object << " " << c.code << " " << c.colour_output;
  }
  EXPECT_TRUE(Said("default colour for an unknown object number: 9"));
}

TEST_F(DisplayTest, ColourLinksFollowElementObjects) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  DWSDIS("3D", "M", status);
  std::string green = "GREEN";
  DWOCOL("PUT", "ELEMENT-EDGE", 0, green);
  std::string red = "RED";
  DWOCOL("PUT", "LINE", 0, red);
  EXPECT_EQ(dw::PrimitiveCode(dw::kLine), 2);
  // The link makes LINE follow the element edge, code 3 for GREEN. LINE's own RED, code 2, is kept
  // underneath and comes back once the link is DEFAULT.
  DWWCIN("LINE", "ELEMENT-EDGE");
  EXPECT_EQ(dw::PrimitiveCode(dw::kLine), 3);
  DWWCIN("LINE", "DEFAULT");
  EXPECT_EQ(dw::PrimitiveCode(dw::kLine), 2);
  Clear();
  DWWCIN("CIRCLE", "DEFAULT");
  EXPECT_TRUE(Said("DWWCIN called with illegal primitive: CIRCLE"));
  DWWCIN("LINE", "MODEL");
  EXPECT_TRUE(Said("DWWCIN called with illegal high-level object: MODEL"));
}

TEST_F(DisplayTest, VectorPoolLimits) {
  std::vector<float> big(20001, 1.0f);
  // An ID of 0 asks DWNVEC for a new vector and is replaced by the ID given, so it is set back to
  // 0 before each new request.
  int id = 0, status = 0;
  DWNVEC(id, 20001, big.data(), status);
  EXPECT_EQ(status, 1);
  id = 0;
  DWNVEC(id, 20000, big.data(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(id, 1);
  // Deletes all vectors and starts the IDs at 1 again. The next limit is the number of vectors:
  // 100 of one value each are far below 20000 values, yet the next one is refused.
  DWKVEC(-1);
  for (int i = 1; i <= 100; ++i) {
    id = 0;
    DWNVEC(id, 1, big.data(), status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(id, i);
  }
  id = 0;
  DWNVEC(id, 1, big.data(), status);
  EXPECT_EQ(status, 1);
  // Deleting closes the gap; IDs are not reused.
  DWKVEC(50);
  id = 0;
  const float three[3] = {7, 8, 9};
  DWNVEC(id, 3, three, status);
  EXPECT_EQ(id, 101);
  float got[3];
  int n = 3;
  // Reads from element 2 on. N goes in as the room in the array, 3, and comes back as the 2 values
  // that were left.
  DWWGVE(101, 2, n, got, status);
  EXPECT_EQ(n, 2);
  EXPECT_FLOAT_EQ(got[0], 8);
  // Replacing by another length moves the vector behind the others.
  int keep = 1;
  DWNVEC(keep, 3, three, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S().graphs.vectors[S().graphs.nvec - 1].id, 1);
  EXPECT_EQ(DWWVLN(1), 3);
  // An ID other than 0 means replacing, so an unknown one is refused with 2 and not created.
  int unknown = 500;
  DWNVEC(unknown, 1, three, status);
  EXPECT_EQ(status, 2);
  n = 5;
  DWWGVE(500, 1, n, got, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(n, 0);
}

TEST_F(DisplayTest, CurveTableAndDisplayCurveLists) {
  ASSERT_EQ(Make("GRAPH", "G"), 0);
  int status = 0;
  DWSDIS("GRAPH", "G", status);
  const float x[2] = {0, 1};
  int idx = 0, idy = 0, idc = 0;
  DWNCXY(2, x, x, "first", "Histogram", idx, idy, idc, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(idc, 1);
  char type[12];
  DWOCTY("GET", idc, type);
  // The array is filled to its 12 characters without an end mark, so the length is given
  // explicitly.
  EXPECT_EQ(FTrim(std::string_view(type, 12)), "Histogram");
  Clear();
  DWOCUR("PUT", idc, "Points", status);
  EXPECT_TRUE(Said("DWOCUR called with unimplemented option: PUT"));
  // DWNCXY has already put its curve on the selected display, so 49 more fill the list of 50. The
  // same curve may be listed repeatedly.
  for (int i = 2; i <= 50; ++i) {
    status = 0;
    DWOCUR("Add", idc, "Points", status);
    ASSERT_EQ(status, 0);
  }
  DWOCUR("ADD", idc, "Points", status);
  EXPECT_EQ(status, 1);
  DWKCUR(-1);
  for (int i = 1; i <= 100; ++i) {
    int id = 0;
    DWNCUR(idx, idy, -1, -1, "c", id, status);
    ASSERT_EQ(id, i);
  }
  int id = 0;
  DWNCUR(idx, idy, -1, -1, "c", id, status);
  // A full curve table is reported by the ID, -1, while the status stays 0.
  EXPECT_EQ(id, -1);
  EXPECT_EQ(status, 0);
  // The active curve's arrays: an ID of no vector leaves them unchanged.
  int active = 5;
  DWWACU(active, status);
  // No vector has ID 999, so the label keeps the -1 that DWNCUR was given.
  int v = 999;
  DWOARR("PUT", "Label", v);
  DWOARR("GET", "L", v);
  EXPECT_EQ(v, -1);
  DWOARR("PUT", "a", idy);
  DWOARR("GET", "A", v);
  EXPECT_EQ(v, idy);
  active = 101;
  DWWACU(active, status);
  EXPECT_EQ(status, 1);
}

}  // namespace
