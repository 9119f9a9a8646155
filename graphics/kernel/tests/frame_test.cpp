// The entry check and its classes, initialisation, and the number writers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;

class FrameTest : public gktest::KernelTest {
 protected:
  // Error numbers reported so far (the short report's first line).
  std::vector<int> Errors() {
    std::vector<int> e;
    for (const std::string& l : Report()) {
      if (l.rfind("**VRAX ERROR", 0) == 0) e.push_back(std::stoi(l.substr(15)));
    }
    return e;
  }
};

// Reports every error with its severity lowered to 2, as an error handling
// that lets the program go on.
std::vector<int> lowered;
void Lowering(int record[7]) {
  lowered.push_back(record[0] * 10 + record[3]);
  record[3] = 2;
}

TEST_F(FrameTest, FirstCallInitialisesAndVraxStartsAgain) {
  int iv[4];
  float rv[3];
  CSIZES(0.5f, 0.75f);  // the first call of all initialises, then sets
  DATCHR(iv, 2, rv, 3);
  EXPECT_EQ(iv[0], 1);
  EXPECT_EQ(iv[1], static_cast<int>(0x2A202020u));  // "*" and three blanks
  EXPECT_FLOAT_EQ(rv[0], 0.5f);
  EXPECT_FLOAT_EQ(rv[1], 0.75f);
  EXPECT_FLOAT_EQ(rv[2], 0.7f);
  VRAX();
  DATCHR(iv, 2, rv, 3);
  EXPECT_FLOAT_EQ(rv[0], 0.0125f);
  EXPECT_FLOAT_EQ(rv[1], 0.025f);
  float w[6];
  DATWIN(w);
  EXPECT_EQ(std::vector<float>(w, w + 6), (std::vector<float>{0, 1, 0, 1, 0, 1}));
}

TEST_F(FrameTest, OutputWithoutPictureIsReportedOncePerGap) {
  Open();
  LINE3(1, 1, 0, 1);
  const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  POLY(x, y, 3, 1);
  MARKER(1);
  EXPECT_EQ(Errors(), std::vector<int>{8});
  const size_t orders = Listing().size();
  BGNPIC(1);
  ENDPIC();
  LINE3(1, 1, 0, 1);
  EXPECT_EQ(Errors(), (std::vector<int>{8, 8}));
  // Nothing of the refused calls reached the device.
  for (const std::string& l : Since(orders)) EXPECT_EQ(l.find("order 5/"), std::string::npos) << l;
}

TEST_F(FrameTest, NoDeviceIsFatalAndReportedOnceWhenLowered) {
  EXPECT_EQ(FatalCode([] { UPDAT(0); }), 43);
  lowered.clear();
  gk::SetErrorReport(Lowering);
  UPDAT(0);
  UPDAT(0);
  int iv[1];
  float rv[1];
  DATDEV(iv, 1, rv, 1);
  EXPECT_EQ(lowered, std::vector<int>{43});
  Open();  // a device current again arms the report
  RLSDEV(gktest::kTestType);
  UPDAT(0);
  EXPECT_EQ(lowered, (std::vector<int>{43, 43}));
}

TEST_F(FrameTest, ClassTwoAndThreeEndAnOpenPicture) {
  Open();
  BGNPIC(1);
  const size_t from = Listing().size();
  BGNPIC(2);  // class 2
  // Error 007 brings the device up to date, the old picture ends, the new
  // one begins.
  const std::vector<std::string> want = {"control 71/0", "order 10/0", "control 66/6: 0 0 0 0 0 0",
                                         "control 66/6: 0 0 0 0 0 0", "order 10/2"};
  EXPECT_EQ(Since(from), want);
  EXPECT_EQ(Errors(), std::vector<int>{7});
  const float v[4] = {0, 0.5f, 0, 0.5f};
  VPORT(v);  // class 3
  EXPECT_EQ(Errors(), (std::vector<int>{7, 7}));
  CSIZES(1, 1);  // class -1 leaves no picture to end
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(FrameTest, ArgumentOutOfRangeNamesItsPosition) {
  Open();
  EXPECT_EQ(FatalCode([] { CLRDEV(gktest::kTestType, 256); }), 113);
  const std::vector<std::string> r = Report();
  const std::vector<std::string> want = {
      "**VRAX ERROR         11", "* SEVERITY            3", "* CALL NO.            2", "* ROUTINE NO.         4",
      "* ARGUMENT NO.        2", "* VALUE             256", "**VRAX VERSION     9408"};
  EXPECT_EQ(r, want);
  // The fatal error closed the device: cleared with 255 and released.
  ASSERT_GE(Listing().size(), 2u);
  EXPECT_EQ(Listing()[Listing().size() - 2], "order 8/4 255");
  EXPECT_EQ(Listing().back(), "release");
}

TEST(NumberText, Integers) {
  struct Case {
    int value, base, width;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {-255, 16, 6, "   -FF", 3},   {0, 10, 3, "  0", 2},
      {1234567, 10, 4, "****", -1}, {-1234, 10, 4, "****", -1},
      {5, 2, 4, " 101", 1},         {255, 16, 2, "FF", 0},
      {7, 17, 3, "xxx", -2},        {-2147483647 - 1, 10, 11, "-2147483648", 0},
  };
  for (const Case& c : cases) {
    char text[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(gk::VXITOA(c.value, c.base, text, c.width), c.result) << c.value;
    EXPECT_EQ(std::string(text, static_cast<size_t>(c.width)), c.text) << c.value;
  }
}

TEST(NumberText, Reals) {
  struct Case {
    float value;
    const char* format;
    int decimals, width;
    const char* text;
    int result;
  };
  const Case cases[] = {
      {1234.5678f, "F", 2, 9, "  1234.57", 2}, {0.05f, "F", 2, 5, " 0.05", 1},   {-0.0001f, "F", 2, 5, " 0.00", 1},
      {99.999f, "f", 2, 6, "100.00", 0},       {-2.5f, "F", 0, 3, " -3", 1},     {1234.5f, "E", 3, 9, "1.235E+03", 0},
      {-0.000125f, "e", 1, 8, "-1.3E-04", 0},  {0.0f, "E", 2, 8, "0.00E+00", 0}, {123456.0f, "F", 1, 6, "******", -1},
      {1.0f, "F", 3, 5, "1.000", 0},
  };
  for (const Case& c : cases) {
    char text[16];
    EXPECT_EQ(gk::VXRTOA(c.value, c.format, c.decimals, text, c.width), c.result) << c.value;
    EXPECT_EQ(std::string(text, static_cast<size_t>(c.width)), c.text) << c.value;
  }
}

}  // namespace
