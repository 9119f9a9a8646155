#include "interface_files/geometry/geo_output.h"

#include <gtest/gtest.h>

#include "geo_fixture.h"

namespace {

using geo::EditE;
using geo::FormatLines;

TEST(RecordFormat, EditDescriptors) {
  struct Case {
    double v;
    int w, d, k;
    const char* want;
  } cases[] = {
      {0.1234, 10, 4, 0, "0.1234E+00"},  {-0.1234, 10, 4, 0, "-.1234E+00"}, {1234.5, 10, 4, 0, "0.1235E+04"},
      {0.0, 10, 4, 0, "0.0000E+00"},     {-0.0, 10, 4, 0, "0.0000E+00"},    {1.0, 10, 3, 1, " 1.000E+00"},
      {-2.5e-7, 10, 3, 1, "-2.500E-07"}, {1e-100, 10, 3, 1, " 1.000-100"},  {3.0, 21, 13, 1, "  3.0000000000000E+00"},
      {1.5, 12, 4, 1, "  1.5000E+00"},   {-1.0, 9, 4, 0, "*********"},
  };
  for (const auto& c : cases) EXPECT_EQ(EditE(c.v, c.w, c.d, c.k), c.want) << c.v;
  EXPECT_EQ(geo::EditI(-3, 5), "   -3");
  EXPECT_EQ(geo::EditI(123456, 5), "*****");
}

TEST(RecordFormat, SlashesGroupsReversionAndRunOut) {
  EXPECT_EQ(FormatLines("/1X,3(\"-\")/\" TEXT\"", {}), (std::vector<std::string>{"", " ---", " TEXT"}));
  EXPECT_EQ(FormatLines("\"A\",I3", {7}), (std::vector<std::string>{"A  7"}));
  // Items left at the end: again from the last group, on a new line.
  EXPECT_EQ(FormatLines("\"V\",2(I2)", {1, 2, 3}), (std::vector<std::string>{"V 1 2", " 3"}));
  // Items run out: the line ends at the next value slot, after the text before it.
  EXPECT_EQ(FormatLines("2(/\" X\",I1)", {1, 2, 3}), (std::vector<std::string>{"", " X1", " X2", "", " X3", " X"}));
  EXPECT_EQ(FormatLines("I5,1P2E12.4", {1, 0.5, -2.0}), (std::vector<std::string>{"    1  5.0000E-01 -2.0000E+00"}));
}

}  // namespace
