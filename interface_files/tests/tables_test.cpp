// Element type tables and result component names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interface_files/tables/cmpnam.h"
#include "interface_files/tables/eltype.h"
#include "testing/message_capture.h"

namespace {

struct TypeCase {
  // nodes and dim are -1 for type 70, a valid type whose status is still 0; nlines 0 stands for a
  // type without drawing lines.
  int type, cls, nodes, dim, nlines, nfaces;
};

TEST(ElementTypes, AttributesPerType) {
  const TypeCase cases[] = {
      {2, 0, 2, 1, 0, 0},     {3, 1, 3, 2, 3, 1},     {5, 0, 4, 2, 0, 1},     {20, 5, 20, 3, 24, 6},
      {21, 5, 8, 3, 12, 6},   {22, 0, 0, 3, 0, 0},    {24, 2, 4, 2, 4, 1},    {28, 2, 8, 2, 6, 1},
      {30, 5, 15, 3, 15, 5},  {31, 5, 10, 3, 6, 4},   {33, 5, 4, 3, 6, 4},    {36, 4, 18, 3, 24, 6},
      {37, 4, 15, 3, 24, 5},  {38, 4, 12, 3, 24, 4},  {45, 0, 1, 1, 0, 0},    {57, 6, 16, 2, 0, 2},
      {61, 2, 9, 2, 6, 1},    {70, 14, -1, -1, 0, 0}, {100, 5, 21, 3, 24, 6}, {101, 5, 22, 3, 24, 6},
      {116, 5, 22, 3, 24, 6}, {163, 5, 27, 3, 24, 6},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    // Start values that no case expects, so a routine that leaves its output unset is noticed.
    int v = 99, ierr = 99;
    ELTCHK(c.type, ierr);
    EXPECT_EQ(ierr, 0);
    ELTCLS(c.type, v, ierr);
    EXPECT_EQ(v, c.cls);
    ELTNND(c.type, v, ierr);
    EXPECT_EQ(v, c.nodes);
    EXPECT_EQ(ierr, 0);
    ELTDIM(c.type, v, ierr);
    EXPECT_EQ(v, c.dim);
    ELTNDR(c.type, v, ierr);
    EXPECT_EQ(v, c.nlines);
    // A type without drawing lines is reported as -2 besides the count of 0, unlike an unknown
    // type, which gives -1.
    EXPECT_EQ(ierr, c.nlines ? 0 : -2);
    EXPECT_EQ(ELTNSU(c.type), c.nfaces);
  }
}

TEST(ElementTypes, InvalidTypes) {
  // The list takes gaps within the range of known types, such as 4 or 62, as well as numbers below
  // and above it.
  for (int t : {-3, 0, 1, 4, 7, 14, 39, 48, 50, 53, 54, 62, 64, 69, 71, 99, 164, 1000}) {
    SCOPED_TRACE(t);
    int v = 5, ierr = 0;
    ELTCHK(t, ierr);
    EXPECT_EQ(ierr, -1);
    ELTNND(t, v, ierr);
    // The node count is set to 0 for an unknown type, whereas ELTDRN below leaves its output
    // alone; callers cannot rely on one rule for both.
    EXPECT_EQ(v, 0);
    EXPECT_EQ(ierr, -1);
    ELTCLS(t, v, ierr);
    EXPECT_EQ(ierr, -1);
    v = 7;
    ELTDRN(t, 1, v, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(v, 7);  // left as it was
    EXPECT_EQ(ELTNSU(t), 0);
    int list[8], n;
    ELBNSD(t, 1, n, list, ierr);
    EXPECT_EQ(ierr, -1);
  }
}

struct LineCase {
  int type, line, ierr;
  std::vector<int> nodes;
};

TEST(ElementTypes, DrawingLines) {
  const LineCase cases[] = {
      {3, 1, 0, {2, 3}},         {20, 1, 0, {1, 2, 3}},    {20, 24, 0, {14, 18}},
      {20, 25, -3, {}},          {20, 0, -3, {}},          {116, 13, 0, {8, 21, 4}},
      {100, 13, 0, {8, 4}},      {163, 13, 0, {8, 25, 4}}, {163, 24, 0, {14, 26, 18}},
      {101, 21, 0, {12, 21, 9}}, {101, 13, 0, {8, 4}},     {36, 6, 0, {9, 9, 9}},
      {61, 2, 0, {2, 9, 6}},     {2, 1, -2, {}},           {8, 2, 0, {5, 7}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " line " + std::to_string(c.line));
    int list[3] = {0, 0, 0}, n = 9, ierr = 9;
    ELTDRL(c.type, c.line, n, list, ierr);
    EXPECT_EQ(ierr, c.ierr);
    // Failing cases have an empty list, so this also requires the count to be 0 for them.
    EXPECT_EQ(n, static_cast<int>(c.nodes.size()));
    for (size_t i = 0; i < c.nodes.size(); ++i) EXPECT_EQ(list[i], c.nodes[i]);
    int m = 9;
    // The count alone must agree with the full list, also where both calls fail.
    ELTDRN(c.type, c.line, m, ierr);
    EXPECT_EQ(m, n);
  }
}

struct FaceCase {
  int type, face, ierr;
  std::vector<int> nodes;
};

TEST(ElementTypes, FaceNodeLists) {
  // Type 24 has one face, yet face 2 gives the same list as face 1. Type 58 starts its second face
  // at node 10, and type 70 gives an empty list with status 0.
  const FaceCase cases[] = {
      {61, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {58, 2, 0, {10, 11, 12, 13, 14, 15, 16, 17}},
      {58, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
      {56, 2, 0, {5, 6, 7, 8}},
      {57, 2, 0, {9, 10, 11, 12, 13, 14, 15, 16}},
      {24, 1, 0, {1, 2, 3, 4}},
      {24, 2, 0, {1, 2, 3, 4}},
      {6, 1, 0, {1, 4, 2, 5, 3, 6}},
      {8, 1, 0, {1, 5, 2, 6, 3, 7, 4, 8}},
      {21, 6, 0, {1, 4, 3, 2}},
      {20, 2, 0, {5, 11, 17, 16, 15, 10, 3, 4}},
      {163, 6, 0, {19, 20, 13, 14, 15, 16, 17, 18}},
      {33, 4, 0, {1, 2, 3}},
      {70, 1, 0, {}},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " face " + std::to_string(c.face));
    // Eight entries hold the longest face list of the cases.
    int list[8] = {}, n = 99, ierr = 99;
    ELBNSD(c.type, c.face, n, list, ierr);
    EXPECT_EQ(ierr, c.ierr);
    // Stops the test on a wrong count, since the loop below would otherwise compare entries that
    // were not filled.
    ASSERT_EQ(n, static_cast<int>(c.nodes.size()));
    for (size_t i = 0; i < c.nodes.size(); ++i) EXPECT_EQ(list[i], c.nodes[i]);
  }
  // No face list: status 1, the node count, the list untouched.
  int list[8] = {-5}, n = 0, ierr = 0;
  ELBNSD(5, 1, n, list, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list[0], -5);
  // A face count of 1 is therefore no promise of a node list; the status of ELBNSD has to be
  // looked at.
  EXPECT_EQ(ELTNSU(5), 1);
}

TEST(ElementTypes, FaceBeyondTheSolidIsAnErrorNotAStop) {
  test_stub::ClearCaptured();
  int list[8], n = 5, ierr = 0;
  // Type 21 has six faces, so 7 is the first number beyond them.
  ELBNSD(21, 7, n, list, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(test_stub::Captured("MORLAN INCONSISTENT - ELEMENT TYPE     21"));
  ELBNSD(22, 1, n, list, ierr);
  EXPECT_EQ(ierr, -2);
}

// Runs CMPNAM on eight-character texts prefilled with dashes, so a name that was not written can
// be told from one that was.
std::vector<std::string> Names(int irtyp, std::vector<int> comp, int& ierr) {
  std::vector<std::string> store(comp.size(), std::string(8, '-'));
  std::vector<FText> names;
  // The names refer to the characters in store, which must therefore keep its size from here until
  // the call is over.
  for (auto& s : store) names.emplace_back(s);
  CMPNAM(irtyp, static_cast<int>(comp.size()), comp.data(), names, ierr);
  return store;
}

TEST(ComponentNames, ByTypeAndIndex) {
  test_stub::ClearCaptured();
  int ierr = 9;
  // Component 27 lies within the range of type 4 but has no name of its own: the numbered text is
  // a regular result here, with status 0 and no message.
  EXPECT_EQ(Names(4, {30, 27, 1, 33}, ierr),
            (std::vector<std::string>{"SIGEQU  ", "COMP27  ", "SIGXX   ", "SIGP3   "}));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Names(2, {4}, ierr)[0], "RX      ");
  EXPECT_EQ(Names(3, {6}, ierr)[0], "RZ      ");
  EXPECT_EQ(Names(6, {19}, ierr)[0], "NXXE    ");
  EXPECT_EQ(Names(5, {26}, ierr)[0], "HOOP    ");
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

TEST(ComponentNames, OutOfRangeGivesADummyAndStops) {
  test_stub::ClearCaptured();
  int ierr = 0;
  // Component 99 gets its dummy name and ends the call, so the valid component 2 behind it keeps
  // its dashes.
  std::vector<std::string> n = Names(7, {1, 99, 2}, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(n[0], "FX      ");
  EXPECT_EQ(n[1], "COMP99  ");
  EXPECT_EQ(n[2], "--------");
  n = Names(4, {40}, ierr);
  EXPECT_TRUE(test_stub::Captured("MORLAN::CMPNAM WARNING: Comp. 40, result type 4 is out of range [1,33]."));
  EXPECT_TRUE(test_stub::Captured("Dummy component name generated: COMP40"));
  EXPECT_EQ(test_stub::CapturedSeverities().back(), 1);
  // The same text as the regular COMP27 of type 4, so only the status tells that 27 is beyond type
  // 5, whose component 26 is still HOOP.
  EXPECT_EQ(Names(5, {27}, ierr)[0], "COMP27  ");
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(Names(1, {-1}, ierr)[0], "COMP-1  ");
  EXPECT_EQ(Names(1, {0}, ierr)[0], "COMP0   ");
}

TEST(ComponentNames, UnknownResultType) {
  test_stub::ClearCaptured();
  int ierr = 0;
  // With an unknown result type no name is written at all, not even a dummy.
  EXPECT_EQ(Names(8, {1}, ierr)[0], "--------");
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(test_stub::Captured("SPECIFIED RESULT TYPE:        8 IS UNKNOWN,"));
  EXPECT_TRUE(test_stub::Captured("IT SHOULD BE IN THE REGION [1,7]."));
  EXPECT_EQ(test_stub::CapturedSeverities().back(), 2);  // level 3 capped at the highest level 2
}

// Positions outside 1-27 are no node of the family with face-centre nodes:
// they are dropped, like absent centre nodes; other types keep their list.
TEST(ElementTypes, RenumberingDropsPositionsOutsideTheElement) {
  struct Case {
    int type;
    std::vector<int> in, out;
  };
  // The last position kept depends on the type: 21 for type 100, 22 for 101 and 27 for 163. Type
  // 24 is not of that family, so even 9 and -2 pass through.
  const Case cases[] = {
      {101, {1, 20, 21, 22, 27, 28, 0, -1, 2147483647}, {1, 20, 21, 22}},
      {163, {1, 27, 28, 53, 85, 0, -4}, {1, 27}},
      {100, {21, 26, 27, 59}, {21}},
      {24, {1, 4, 9, -2}, {1, 4, 9, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // One entry longer than the input, so out.data() has room beyond the largest count expected.
    std::vector<int> out(c.in.size() + 1, -99);
    int n = -1;
    ELTRNM(c.type, c.in.data(), static_cast<int>(c.in.size()), out.data(), n);
    // A negative count is taken as 0, as the conversion to size_t would turn it into an enormous
    // length.
    out.resize(static_cast<size_t>(std::max(n, 0)));
    EXPECT_EQ(out, c.out);
  }
}

}  // namespace
