// The device lists and the driver inquiry.
#include "graphics/kernel/devlst.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/text/ftext.h"

namespace {

class DevlstTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gk::ResetForTests();
    gk::BindStandIns();
  }
  void TearDown() override { gk::ResetForTests(); }
  // Names lie in fixed fields of 20 characters without a terminator, so entry k starts at 20 * k
  // and is trimmed of its padding.
  std::string Name(int k) const { return std::string(FTrim(std::string_view(names + 20 * k, 20))); }

  // Room for ten entries; the width 20 and the capacity passed to DEVLST must not exceed this.
  char names[10 * 20] = {};
  int numbers[10] = {};
  int n = 0, status = 0;
};

TEST_F(DevlstTest, ListsOfEveryPresentDriver) {
  DEVLST("DISPLAY-LIST", names, 20, numbers, 10, n, status);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Name(0), "WINDOWS");
  EXPECT_EQ(numbers[0], 72);
  EXPECT_EQ(Name(1), "DUMMY");
  EXPECT_EQ(numbers[1], 1);
  DEVLST("HARDCOPY-LIST", names, 20, numbers, 10, n, status);
  EXPECT_EQ(n, 6);  // the placeholder driver of 87 and the blank names are not offered
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Name(5), "CGM-BINARY");
  EXPECT_EQ(numbers[5], 335);
  // With room for one entry the list is cut to it, and status -1 tells the caller that more exist.
  DEVLST("DISPLAY-LIST", names, 20, numbers, 1, n, status);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(status, -1);
}

TEST_F(DevlstTest, Defaults) {
  // Number 0 asks for the default and any other number tried here sets it. A number that is no
  // display device, such as 90, is answered with UNKNOWN and -2 but is stored all the same, as the
  // later inquiry shows.
  numbers[0] = 0;
  DEVLST("DISPLAY-DEFAULT", names, 20, numbers, 1, n, status);
  EXPECT_EQ(numbers[0], 72);
  EXPECT_EQ(Name(0), "WINDOWS");
  EXPECT_EQ(status, 0);
  numbers[0] = 90;
  DEVLST("DISPLAY-DEFAULT", names, 20, numbers, 1, n, status);
  EXPECT_EQ(Name(0), "UNKNOWN");
  EXPECT_EQ(status, -2);
  DEVLST("DISPLAY-LIST", names, 20, numbers, 10, n, status);
  EXPECT_EQ(status, 1);
  numbers[0] = 0;
  DEVLST("DISPLAY-DEFAULT", names, 20, numbers, 1, n, status);
  EXPECT_EQ(numbers[0], 90);
  numbers[0] = 90;
  DEVLST("HARDCOPY-DEFAULT", names, 20, numbers, 1, n, status);
  DEVLST("HARDCOPY-LIST", names, 20, numbers, 10, n, status);
  // The status of a list follows the default: it was 1 before 90 became the hardcopy default.
  EXPECT_EQ(status, 2);
}

TEST_F(DevlstTest, DeviceNamesAndKeys) {
  struct Case {
    int number;
    const char* name;
    int status;
  };
  // Status 1 marks a display and 2 a hardcopy device. The whole number is looked up, not just the
  // type, so 235 is unknown although 335 is listed.
  for (const Case& c :
       {Case{335, "CGM-BINARY", 2}, Case{72, "WINDOWS", 1}, Case{5, "UNKNOWN", -3}, Case{235, "UNKNOWN", -3}}) {
    numbers[0] = c.number;
    DEVLST("DEVICE-NAME", names, 20, numbers, 1, n, status);
    EXPECT_EQ(Name(0), c.name) << c.number;
    EXPECT_EQ(status, c.status) << c.number;
  }
  // Keys are matched with regard to case; an unknown one gives -99.
  DEVLST("display-list", names, 20, numbers, 10, n, status);
  EXPECT_EQ(status, -99);
}

TEST_F(DevlstTest, WithoutTheScreenDriver) {
  gk::SetDriverPresent(72, false);
  numbers[0] = 72;
  DEVLST("DEVICE-NAME", names, 20, numbers, 1, n, status);
  EXPECT_EQ(status, -3);
  numbers[0] = 0;
  DEVLST("DISPLAY-DEFAULT", names, 20, numbers, 1, n, status);
  // The default falls back to the discard device once 72 is gone.
  EXPECT_EQ(numbers[0], 1);
}

TEST(Inqdrv, Answers) {
  // This test has no fixture, so it does the reset and binding itself.
  gk::ResetForTests();
  gk::BindStandIns();
  int a = 0;
  INQDRV(17, a);
  EXPECT_EQ(a, -2);
  INQDRV(2, a);
  EXPECT_EQ(a, -1);
  INQDRV(72, a);
  EXPECT_EQ(a, 1);
  INQDRV(1, a);  // the discard device needs no driver
  EXPECT_EQ(a, 1);
  gk::ResetForTests();
  INQDRV(72, a);  // nothing bound: a placeholder answers
  EXPECT_EQ(a, -1);
  gk::ResetForTests();
}

}  // namespace
