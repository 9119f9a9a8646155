// Data sets, matrix owners and owner codes.
#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

using Bodies = StoreDatabase;

// NAMES as an array of texts of LEN characters with room for MAX.
std::string Array(const std::vector<std::string>& names, int len, int max) {
  // All slots start blank, and slot k begins at k * len, so the third name of length 72 starts at
  // 144. The caller must keep names within len and their number within max.
  std::string a(static_cast<std::size_t>(len * max), ' ');
  for (std::size_t k = 0; k < names.size(); ++k) a.replace(k * len, names[k].size(), names[k]);
  return a;
}

// The reverse of Array: cuts the first n slots and drops their blank padding.
std::vector<std::string> Split(const std::string& a, int len, int n) {
  std::vector<std::string> v;
  for (int k = 0; k < n; ++k) v.emplace_back(FTrim(std::string_view(a).substr(static_cast<std::size_t>(k * len), len)));
  return v;
}

// Three bodies give 3 single owners and 3 x 2 ordered pairs, 9 in all. With room for 5 the list is
// cut in that order and the status counts the 4 left out.
TEST_F(Bodies, OwnersAreTheBodiesAndTheirOrderedPairs) {
  struct Case {
    int multiple;
    int max;
    std::vector<std::string> owners;
    int left_out;
  };
  const std::vector<std::string> all = {"A", "B", "C", "A-B", "A-C", "B-A", "B-C", "C-A", "C-B"};
  const Case cases[] = {
      {1, 20, all, 0},
      {1, 9, all, 0},
      {1, 5, {"A", "B", "C", "A-B", "A-C"}, 4},
      {0, 20, {"A", "B", "C"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    // With the setting at 0 the pairs are not formed, so nothing is left out either.
    DACHIC("MULTIPLE BODY", c.multiple);
    // COMMON is among the names going in but must not come out as an owner or in a pair.
    std::string a = Array({"A", "COMMON", "B", "C"}, 72, c.max);
    int n = 4, st = -7;
    BODPAI(c.max, a.data(), 72, n, st);
    EXPECT_EQ(Split(a, 72, n), c.owners);
    EXPECT_EQ(st, c.left_out);
  }
}

// The codes are positions in the name-ordered body list, here B1 = 1, B10 = 2 and C = 3, each
// written two columns wide. B1 and B10 share a beginning, so a match by prefix would show. An
// unknown second body leaves the owner's text as code with status 0; an unknown first one gives
// -1.
TEST_F(Bodies, OwnerCodesOfBodiesAndPairs) {
  struct Case {
    const char* owner;
    int status;
    const char* code;
    const char* body1;
    const char* body2;
  };
  const Case cases[] = {
      {"B10-B1", 0, " 2. 1", "B10", "B1"}, {"B1-B10", 0, " 1. 2", "B1", "B10"},
      {"C-B10", 0, " 3. 2", "C", "B10"},   {"B1", 0, "B1", "B1", ""},
      {"B10", 0, "B10", "B10", ""},        {"B1+B10", 0, " 1. 2", "B1", "B10"},
      {"B1-X", 0, "B1-X", "B1", ""},       {"X-B1", -1, "", "", ""},
  };
  // The body list is in name order, whatever the order of creation.
  for (const std::vector<std::string>& order :
       {std::vector<std::string>{"B1", "B10", "C"}, std::vector<std::string>{"C", "B10", "B1"}}) {
    // Each order of creation needs its own database, so the fixture is set up and torn down by
    // hand inside the loop.
    SetUp();
    for (const std::string& b : order) AddBody(b);
    const int body = last_dir_;
    int st = 0;
    // Makes a body directory current, so that the last check in the loop can see whether BODLST
    // leaves the caller's directory in place.
    SETCDR(body, st);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.owner);
      char code[72], b1[17], b2[17];
      int status = 9;
      BODLST(c.owner, FText(code), FText(b1), FText(b2), status);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(FText(code).str(), c.code);
      EXPECT_EQ(FText(b1).str(), c.body1);
      EXPECT_EQ(FText(b2).str(), c.body2);
      EXPECT_EQ(CurrentDirectory(), body);
    }
    TearDown();
  }
}

TEST_F(Bodies, NineBodiesOfTenDataSetsPairUp) {
  for (int k = 1; k <= 9; ++k) AddBody("BODY" + std::to_string(k));
  char code[8], b1[17], b2[17];
  int st = 0;
  BODLST("BODY9-BODY1", FText(code), FText(b1), FText(b2), st);
  EXPECT_EQ(st, 0);
  // Only the five characters of the code are compared.
  EXPECT_EQ(std::string(code, 5), " 9. 1");
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Bodies, SetBodyMakesItsDirectoryCurrent) {
  const int ship = AddBody("SHIP");
  AddBody("BARGE");
  int st = 9;
  SETBOD("SHIP", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CurrentDirectory(), ship);
  SETBOD("COMMON", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CurrentDirectory(), 1);
  // SHIP is made current again first, so the failed call for TUG can be seen to keep it. An
  // unknown name gives status 1 and no report.
  SETBOD("SHIP", st);
  SETBOD("TUG", st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(CurrentDirectory(), ship);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Bodies, SetBodyRefusesADirectoryThatIsNotOpen) {
  const int ship = AddBody("SHIP");
  const auto [tab, nam] = Field("SUP.NAM");
  const int a = FindByKey(tab, nam, "SHIP", 16);
  // Directory 12 was never opened by this test; writing it into SUP.DDS makes the record of SHIP
  // point nowhere usable.
  int dds = 12;
  DSIVA1(JPUT, tab, a, Field("SUP.DDS").second, dds);
  int st = 0;
  SETCDR(ship, st);
  SETBOD("SHIP", st);
  EXPECT_EQ(st, kDamagedStatus);
  EXPECT_EQ(CurrentDirectory(), ship);
  EXPECT_TRUE(Said("Data set named SHIP is damaged:"));
}

}  // namespace
}  // namespace resp::test
