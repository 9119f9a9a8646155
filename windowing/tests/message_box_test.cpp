// Message boxes: answered at once unattended; held, they show their text
// and hold the other windows until answered.
#include "windowing/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetForTests(); }
  void TearDown() override { win::ResetForTests(); }
};

std::vector<std::string> BoxLines() {
  std::vector<std::string> out;
  for (const std::string& l : win::LogLines())
    if (l.rfind("message box", 0) == 0) out.push_back(l);
  return out;
}

TEST_F(MessageBoxTest, UnattendedBoxIsAnsweredAtOnceWithoutAWindow) {
  win::Create({.title = "Main"});
  win::headless::AddScript("char Main x\n");
  win::MessageBox({.kind = win::BoxKind::kWarning, .title = "T", .text = "two\nlines \n\n", .task_modal = true});
  EXPECT_EQ(BoxLines(), std::vector<std::string>{"message box (warning, task-modal) \"T\": two\nlines -> OK"});
  EXPECT_EQ(win::TopLevels().size(), 1u);
  EXPECT_EQ(win::headless::ScriptLeft(), 1u);
}

// While the box is up: the main window gets its size change but neither
// clicks nor characters, and its queued notification waits for the
// answer. The box is looked at from inside the size change.
TEST_F(MessageBoxTest, HeldBoxShowsItsTextAndHoldsTheOtherWindows) {
  std::vector<std::string> got;
  std::string title;
  int ink = 0, ok = 0;
  const int main = win::Create({.title = "Main", .width = 200, .height = 100, .procedure = [&](const win::Event& e) {
                                  got.push_back(win::Describe(e));
                                  const int box = win::FindByName("MessageBox");
                                  if (const win::Window* w = win::Get(box)) {
                                    title = w->title;
                                    const win::Raster& r = w->client;
                                    ink =
                                        static_cast<int>(std::count(r.pixels().begin(), r.pixels().end(), win::kBlack));
                                    ok = win::FindByName("OK");
                                  }
                                  return true;
                                }});
  win::headless::HoldBoxes(true);
  win::Post({.type = win::EventType::kCommand, .window = main, .key = 7});
  win::headless::AddScript(
      "click Main 5 5\n"
      "char Main abc\n"
      "key Main F1\n"
      "resize Main 150 90\n"
      "close Main\n"
      "click %OK 3 3\n"
      "char Main z\n");
  win::MessageBox(
      {.kind = win::BoxKind::kError, .title = "Read failed", .text = "Error opening data.txt\nNo such file"});
  const std::string m = std::to_string(main);
  EXPECT_EQ(got, std::vector<std::string>{"size " + m + " 150x90"});
  EXPECT_EQ(title, "Read failed");
  EXPECT_GT(ink, 300);  // the two lines of text
  EXPECT_NE(ok, 0);
  EXPECT_EQ(win::FindByName("MessageBox"), 0);
  EXPECT_EQ(win::headless::ScriptLeft(), 1u);
  ASSERT_EQ(BoxLines().size(), 2u);
  EXPECT_EQ(BoxLines()[1], "message box (error) \"Read failed\": Error opening data.txt\nNo such file -> OK");
  // The notification queued before the box comes next.
  win::Event e;
  ASSERT_TRUE(win::Next(e, false));
  EXPECT_EQ(win::Describe(e), "command " + m + " id 7 code 0");
}

// Each way of answering, after steps that must not answer: a release on
// OK without its press, a press elsewhere released on OK, the release of a
// key pressed before the box, another key.
TEST_F(MessageBoxTest, AnsweredByOkReturnEscOrClosingTheBox) {
  const char* const answers[] = {"click %OK 3 3", "key %MessageBox Return", "key Main Esc", "close %MessageBox"};
  for (const char* answer : answers) {
    win::ResetForTests();
    const int main = win::Create({.title = "Main", .width = 100, .height = 100});
    win::SetMainWindow(main);
    win::headless::HoldBoxes(true);
    win::Post({.type = win::EventType::kKeyUp, .window = main, .key = win::kKeyReturn});
    win::headless::AddScript(
        "release %OK 3 3\n"
        "press Main 1 1\n"
        "release %OK 3 3\n"
        "key %MessageBox F2\n" +
        std::string(answer) + "\nchar Main z\n");
    win::MessageBox({.kind = win::BoxKind::kInformation, .text = "Done"});
    EXPECT_EQ(win::headless::ScriptLeft(), 1u) << answer;
    EXPECT_EQ(BoxLines().back(), "message box (information) \"\": Done -> OK") << answer;
    EXPECT_EQ(win::FindByName("MessageBox"), 0) << answer;
  }
}

// With no more input (the script used up, the display gone) the box takes
// its default answer.
TEST_F(MessageBoxTest, UsedUpInputAnswersTheBox) {
  win::SetMainWindow(win::Create({.title = "Main"}));
  win::headless::HoldBoxes(true);
  win::MessageBox({.kind = win::BoxKind::kQuestion, .title = "Help", .text = "Press F1"});
  EXPECT_EQ(BoxLines().back(), "message box (question) \"Help\": Press F1 -> OK");
  EXPECT_EQ(win::TopLevels().size(), 1u);
}

TEST(WrapText, BreaksAtBlanksAndNewlines) {
  struct Case {
    const char* text;
    int columns;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 10, {}},
      {"short\n\n", 10, {"short"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"a\n\nb  \n", 10, {"a", "", "b"}},
      {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
      {"   ** indented words here", 12, {"   **", "indented", "words here"}},
      {"tab\there", 20, {"tab here"}},
  };
  for (const Case& c : cases) EXPECT_EQ(win::WrapText(c.text, c.columns), c.lines) << c.text;
}

}  // namespace
