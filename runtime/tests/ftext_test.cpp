#include "runtime/text/ftext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/system/output.h"

TEST(FText, AssignPadsAndReportsCut) {
  char buf[4];
  FText t(buf);
  EXPECT_FALSE(t.assign("AB"));
  EXPECT_EQ(t.view(), "AB  ");
  EXPECT_TRUE(t.assign("ABCDEF"));
  EXPECT_EQ(t.view(), "ABCD");
  EXPECT_EQ(FText(buf).sub(2, 3).view(), "BC");
}

TEST(FText, UsedLengthIgnoresTrailingBlanksAndNuls) {
  EXPECT_EQ(FUsedLength(std::string_view("AB\0\0 ", 5)), 2);
  EXPECT_EQ(FUsedLength("          "), 0);
  EXPECT_TRUE(FEqual("AB", "AB   "));
  EXPECT_FALSE(FEqual(" AB", "AB"));
  EXPECT_EQ(FTrimBoth("  X Y  "), "X Y");
}

TEST(Output, HookReceivesChannelsAndCanBeRestored) {
  std::vector<std::pair<int, std::string>> got;
  auto old = rt::SetOutputHook([&](int c, std::string_view s) { got.emplace_back(c, std::string(s)); });
  rt::OutputPut(rt::kChanError, "bad\n");
  rt::OutputPut(rt::kChanEcho, "echo\n");
  rt::SetOutputHook(old);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{102, "bad\n"}));
  EXPECT_EQ(got[1].first, 200);
}
