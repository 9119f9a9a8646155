/*
 * Checks blank-padded fixed-length text and the output channels with their line queue. FText
 * writes into the caller's buffer, so results show there. The output tests catch messages in a
 * hook; hooks and queue outlive a test, so each test puts back what it changed.
 */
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
  // Positions count from 1 and include both ends: columns 2 to 3 of "ABCD".
  EXPECT_EQ(FText(buf).sub(2, 3).view(), "BC");
}

TEST(FText, UsedLengthIgnoresTrailingBlanksAndNuls) {
  // The explicit length keeps the embedded NULs in the view; a plain literal would end at the
  // first.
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
  // Restored before the ASSERT, which can return early and would leave a hook that refers to the
  // dead local got.
  rt::SetOutputHook(old);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{102, "bad\n"}));
  EXPECT_EQ(got[1].first, 200);
}

namespace {
std::vector<std::string> g_logged;
void LogCopyForTest(std::string_view t) { g_logged.emplace_back(t); }
std::vector<std::pair<int, std::string>> g_journal;
void JournalForTest(int level, const char* t) { g_journal.emplace_back(level, t); }
}  // namespace

TEST(Output, QueueFlushesByClassAndCopiesToLogAndJournal) {
  rt::OutputResetForTests();
  g_logged.clear();
  g_journal.clear();
  std::vector<std::pair<int, std::string>> got;
  auto old = rt::SetOutputHook([&](int c, std::string_view s) { got.emplace_back(c, std::string(s)); });
  rt::SetLogCopy(LogCopyForTest);
  FiOutSetHook(JournalForTest);

  FiOutChanLine(-1, 0, "   ** first   ");
  FiOutChanLine(-1, 0, "      second");
  // The blank line is not output itself: it sends both queued lines as one message on channel 101,
  // with their trailing blanks removed.
  FiOutChanLine(1, 2, " ");  // flush as warning, journal level 2 for this flush
  FiOutLine(0, "banner");
  FiOutLine(1, " ");                   // flush as class 0
  FiOutFlushClass(3);                  // unknown class: nothing
  FiOutFlush(rt::kChanInfo, nullptr);  // empty queue: nothing

  rt::SetOutputHook(old);
  rt::SetLogCopy(nullptr);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (std::pair<int, std::string>{101, "   ** first\n      second\n"}));
  EXPECT_EQ(got[1], (std::pair<int, std::string>{100, "banner\n"}));
  EXPECT_EQ(g_logged.size(), 2u);
  ASSERT_EQ(g_journal.size(), 1u);  // level restored to -1 after the first flush
  EXPECT_EQ(g_journal[0].first, 2);
  rt::OutputResetForTests();
}
