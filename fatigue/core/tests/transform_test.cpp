// The superelement transformation, the matrix product, the look-up of named
// objects and the report of a failed read.
#include "fatigue/core/transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/core/lookup.h"
#include "fatigue/core/tests/core_fixture.h"

namespace sf::test {
namespace {

using Transform = CoreDatabase;

// A results file of the solid model with RSUPTRAN words 3 to 18.
void StartWithTransformation(const std::vector<double>& matrix) {
  SolidFile f;
  // Without a matrix the file has no RSUPTRAN record at all, which is the case that must give
  // identities.
  if (!matrix.empty()) {
    kf::Group t = Group("RSUPTRAN", 1);
    std::vector<double> w = {1};
    w.insert(w.end(), matrix.begin(), matrix.end());
    t.records.push_back(kf::Numbers(w));
    f.extra.push_back(t);
  }
  // A failed ASSERT returns from this helper only and the calling test goes on, so the tests check
  // the status of SFCTRN themselves.
  ASSERT_EQ(StartSession(), 0);
  ASSERT_TRUE(kf::WriteFile("T.KIN", kf::KinBytes(SolidModel(f))));
  ASSERT_EQ(OpenResults("T"), 0);
  ASSERT_EQ(TransferResults(), 0);
}

TEST_F(Transform, MatrixAndInverseMapPointsBothWays) {
  // x' = -y + 10, y' = x + 20, z' = z + 30 (by columns), with an entry below
  // 1e-10 that is taken as 0.
  StartWithTransformation({1e-11, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
  double t[16], tinv[16];
  // A status that SFCTRN never sets; if it were left untouched, the check for 0 would fail.
  int ierr = -9;
  SFCTRN(t, tinv, ierr);
  ASSERT_EQ(ierr, 0);
  // Compared exactly, since 1e-11 would pass a check for nearness.
  EXPECT_EQ(t[0], 0.0);
  const double top[4] = {1, 2, 3, 1};
  double own[4], back[4];
  // Matrices are stored by columns, so own[0] = t[0]*1 + t[4]*2 + t[8]*3 + t[12]*1 = 0 - 2 + 0 +
  // 10 = 8. In the same way own[1] is 1 + 20 and own[2] is 3 + 30.
  SFMMUL(t, top, own, 4, 4, 1);
  EXPECT_DOUBLE_EQ(own[0], 8);
  EXPECT_DOUBLE_EQ(own[1], 21);
  EXPECT_DOUBLE_EQ(own[2], 33);
  EXPECT_DOUBLE_EQ(own[3], 1);
  SFMMUL(tinv, own, back, 4, 4, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], top[i], 1e-5) << i;
}

TEST_F(Transform, NoRecordGivesIdentities) {
  StartWithTransformation({});
  double t[16], tinv[16];
  int ierr = -9;
  SFCTRN(t, tinv, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 16; ++i) {
    // In a 4 x 4 array of 16 entries the diagonal lies at 0, 5, 10 and 15, the multiples of 5.
    EXPECT_EQ(t[i], i % 5 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(tinv[i], t[i]);
  }
}

TEST_F(Transform, ASingularMatrixIsReportedAndLeftAsRead) {
  double t[16], tinv[16];
  int ierr = -9;
  // The second column is twice the first and the third is zero, so no inverse exists.
  StartWithTransformation({1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  SFCTRN(t, tinv, ierr);
  // Which of the two codes comes back is left open; t must still hold the entries of the record,
  // such as the 2 that starts the second column.
  EXPECT_TRUE(ierr == -1 || ierr == -2) << ierr;
  EXPECT_EQ(t[4], 2.0);
  EXPECT_TRUE(Said("ERROR IN S/R SFCTRN WHEN INVERTING TRANSFORMATION MATRIX")) << Joined();
}

TEST(MatrixProduct, SumsInDoublePrecisionAndLeavesEmptyShapesAlone) {
  // A 2 x 9 times 9 x 1: the eight-term steps and the rest.
  std::vector<double> a(18), b(9);
  for (int l = 0; l < 9; ++l) {
    // By columns, row 0 holds 1 to 9 and row 1 nine times 1e-9. With b all ones the sums are 45
    // and 9e-9, and a lost ninth term would give 36 and 8e-9.
    a[2 * l] = l + 1;
    a[2 * l + 1] = 1e-9;
    b[l] = 1;
  }
  double c[2] = {-1, -1};
  SFMMUL(a.data(), b.data(), c, 2, 9, 1);
  EXPECT_DOUBLE_EQ(c[0], 45);
  EXPECT_DOUBLE_EQ(c[1], 9e-9);
  // An inner size of 0 is an empty sum and sets the result to 0, while no rows or no columns leave
  // c as it was, here 7.
  SFMMUL(a.data(), b.data(), c, 2, 0, 1);
  EXPECT_EQ(c[0], 0.0);
  c[0] = 7;
  SFMMUL(a.data(), b.data(), c, 0, 9, 1);
  SFMMUL(a.data(), b.data(), c, 2, 9, 0);
  EXPECT_EQ(c[0], 7.0);
}

TEST(ReadMessages, TextAndKindByRoutineAndStatus) {
  struct Case {
    const char* routine;
    int status;
    const char* text;
    int severity;
  } cases[] = {{"XSGINT", 1, "The Id value is undefined", 2},
               {"XSGTXT", -3, "The string holding value of Id is too short. The value is truncated", 2},
               {"GRES73", 7306, "Record is empty or not established", 0},
               {"GRES73", -7356, "Record is empty or destroyed", 2},
               {"GNRC73", 7331, "Unknown data group type", 0},
               {"GNRC73", 7304, "", 2},
               {"XSGFOO", 1, "", 2}};
  // A routine or status without a text of its own still gives two lines, the second one empty, and
  // counts as an error with severity 2.
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    SFRMSG(c.routine, "SFHPNT", "Element-hot", c.status);
    const std::string head = std::string(c.severity == 2 ? "ERROR MESSAGE FROM " : "WARNING FROM ") + c.routine +
                             " CALLED BY SFHPNT, Id = Element-hot:";
    ASSERT_EQ(test_stub::CapturedLines().size(), 2u) << c.routine << c.status;
    EXPECT_EQ(test_stub::CapturedLines()[0], head);
    EXPECT_EQ(test_stub::CapturedLines()[1], c.text);
    EXPECT_EQ(test_stub::CapturedSeverities().back(), c.severity) << c.routine << c.status;
  }
}

TEST_F(Transform, NamedObjectsInTheDataSetOrTheCommonArea) {
  StartWithTransformation({});
  int dir = -1, rec = -1, st = -9;
  SFCADR("MAT", NumberName(1), dir, rec, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(dir, 2);
  EXPECT_GT(rec, 0);
  // A name that is not found gives -2 and sets rec to -1, so the number from the call before does
  // not remain.
  SFCADR("MAT", NumberName(77), dir, rec, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(rec, -1);
  // For TYP the name is an element type written as text, and the record returned is a member of
  // that type.
  SFCADR("TYP", "21", dir, rec, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rec, FindText(F("MEM.NAM"), NumberName(1001)));
  SFCADR("TYP", "24", dir, rec, st);
  EXPECT_EQ(st, -2);
  // The look-ups leave the current data set as it was.
  EXPECT_EQ(CurrentDataSet(), 2);
  // An unknown kind ends the program with code 1. The death test runs the call in a child process,
  // so this one goes on.
  EXPECT_EXIT(SFCADR("XXX", "A", dir, rec, st), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace sf::test
