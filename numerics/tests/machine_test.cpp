/*
 * Checks the machine constant tables and the error reporting built on process-wide state. Reports
 * that return are read back through the message capture, while fatal ones run in a child process
 * whose exit status and error output are matched. Tests that leave or inspect pending errors use
 * the fixture, so that they start from a known state.
 */
#include "numerics/machine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/message_capture.h"

namespace {

using ::testing::ExitedWithCode;

// The error state and the captured messages outlive a test, so both are reset before each one;
// otherwise an error left pending would make the next report fatal.
class ErrorStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    num::ResetErrorStateForTests();
    test_stub::ClearCaptured();
  }
};

TEST(MachineConstants, TablesAsStored) {
  EXPECT_EQ(I1MACH(1), 5);
  EXPECT_EQ(I1MACH(4), 6);
  EXPECT_EQ(I1MACH(5), 32);
  EXPECT_EQ(I1MACH(9), 2147483647);
  EXPECT_EQ(I1MACH(14), 56);
  EXPECT_EQ(I1MACH(16), 127);
  // Stored as the decimal literals, one unit above the powers of two.
  EXPECT_EQ(DMACHC(4), 2.220446049250314E-16);
  EXPECT_NE(DMACHC(4), std::ldexp(1.0, -52));
  EXPECT_EQ(DMACHC(3), 1.110223024625157E-16);
  EXPECT_EQ(DMACHC(2), 1.797693134E+308);
  EXPECT_EQ(SMACHC(3), std::ldexp(1.0f, -24));
  EXPECT_EQ(SMACHC(4), std::ldexp(1.0f, -23));
  EXPECT_EQ(SMACHC(2), std::ldexp(1.0f, 127));
}

TEST(MachineConstantsDeathTest, IndexOutOfBounds) {
  test_stub::ClearCaptured();
  // The statement runs in a child process, so the exit does not end the test program and state
  // changed there does not reach later checks.
  EXPECT_EXIT(I1MACH(0), ExitedWithCode(1), "ERROR    1 IN I1MACH - I OUT OF BOUNDS");
  EXPECT_EXIT(I1MACH(17), ExitedWithCode(1), "I OUT OF BOUNDS");
}

TEST_F(ErrorStateTest, RecoverableErrorIsAWarningAndReturns) {
  // The arguments after the text are its length, the error number and the option; 25 counts the
  // whole message, and option 1 lets the call return.
  SETERR("DCSEVL  X OUTSIDE (-1,+1)", 25, 1, 1);
  ASSERT_EQ(test_stub::CapturedLines().size(), 1u);
  EXPECT_EQ(test_stub::CapturedLines()[0], " ERROR    1 IN DCSEVL  X OUTSIDE (-1,+1)");
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  // A second warning is not taken as an error after an unrecovered one.
  SETERR("DCSEVL  X OUTSIDE (-1,+1)", 25, 1, 1);
  EXPECT_EQ(test_stub::CapturedSeverities().size(), 2u);
  EXPECT_EQ(ERRSTA(1, 0, false), 0);
}

TEST_F(ErrorStateTest, MessageIsCutToItsLengthAnd72Characters) {
  // The first 14 characters end at the 0, so TRAILING must not be printed.
  SETERR("DGAMMA  X IS 0 TRAILING", 14, 4, 1);
  EXPECT_EQ(test_stub::CapturedLines().back(), " ERROR    4 IN DGAMMA  X IS 0");
  std::string longmsg(80, 'A');
  SETERR(longmsg, 80, 7, 1);
  EXPECT_TRUE(test_stub::Captured(std::string(72, 'A')));
  EXPECT_FALSE(test_stub::Captured(std::string(73, 'A')));
}

TEST(ErrorStateDeathTest, FatalReportsEndWithNonZeroStatus) {
  test_stub::ClearCaptured();
  EXPECT_EXIT(SETERR("DGAMIC  X IS NEGATIVE", 21, 2, 2), ExitedWithCode(1), "ERROR    2 IN DGAMIC  X IS NEGATIVE");
  EXPECT_EXIT(SETERR("ANY", 0, 2, 2), ExitedWithCode(1), "MESSAGE LENGTH NOT POSITIVE");
  // An error number of 0 is itself an error: the complaint comes first and the caller's message
  // follows, still numbered 0.
  EXPECT_EXIT(SETERR("XYZ  BAD", 8, 0, 2), ExitedWithCode(1),
              "CANNOT HAVE NERR=0(.|\n)*THE CURRENT ERROR MESSAGE FOLLOWS(.|\n)*ERROR    0 IN XYZ  BAD");
  EXPECT_EXIT(SETERR("XYZ  BAD", 8, 5, 3), ExitedWithCode(1), "BAD VALUE FOR IOPT");
  EXPECT_EXIT(ERRSTP(), ExitedWithCode(1), "");
}

TEST_F(ErrorStateTest, PendingErrorFollowedByAnotherIsFatal) {
  ERRSAV("FIRST  PROBLEM", 14, 9, true);
  // The saved text and the pending number are set separately; both are needed for the first error
  // to be reported again as number 9.
  ERRSTA(1, 9, true);
  // Option 1 would return by itself, but here the pending error makes it fatal. The parent keeps
  // error 9 pending until the next SetUp.
  EXPECT_EXIT(SETERR("SECOND  PROBLEM", 15, 3, 1), ExitedWithCode(1),
              "AN UNRECOVERED ERROR FOLLOWED BY ANOTHER ERROR(.|\n)*ERROR    9 IN FIRST  PROBLEM(.|\n)*"
              "ERROR    3 IN SECOND  PROBLEM");
}

TEST_F(ErrorStateTest, StateWordsAndSavedMessage) {
  EXPECT_EQ(ERRSTA(2, 0, false), 2);
  // Setting a state word returns its previous value, hence 0 here and 5 from the read that
  // follows.
  EXPECT_EQ(ERRSTA(1, 5, true), 0);
  EXPECT_EQ(ERRSTA(1, 0, false), 5);
  ERRSAV("SAVED  TEXT", 11, 5, true);
  ERRPRT();
  EXPECT_TRUE(test_stub::Captured(" ERROR    5 IN SAVED  TEXT"));
  ERRCLR();
  // The line printed above is still captured, so it must be dropped before checking that ERRPRT
  // stays silent.
  test_stub::ClearCaptured();
  ERRPRT();  // nothing pending
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

TEST(Version, DunferRecord) {
  FField name(8), sub(10), ver(8), upd(4), fifth(4), date(12);
  VERSION_11(name, sub, ver, upd, fifth, date);
  EXPECT_EQ(name.str(), "DUNFER");
  EXPECT_EQ(sub.str(), "");
  EXPECT_EQ(ver.str(), "5.4-05");
  EXPECT_EQ(date.str(), "10-JUN-2004");
}

}  // namespace
