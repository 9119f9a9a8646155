#include "interface_files/geometry/geo_output.h"

#include <gtest/gtest.h>

#include "geo_fixture.h"

namespace {

using geo::FormatLines;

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
