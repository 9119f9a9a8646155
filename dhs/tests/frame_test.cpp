#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

using FrameTest = DhsTest;

TEST_F(FrameTest, OpensAndReportsHeader) {
  Open();
  std::string out = Output();
  EXPECT_NE(out.find("CONTROL INFORMATION FROM TIRPEL DATA HANDLING SYSTEM."), std::string::npos) << out;
  EXPECT_NE(out.find("TIRPEL 8.3-11 / 9-MAR-2009/DP"), std::string::npos) << out;
}

}  // namespace
}  // namespace dhs::test
