// Windows, the event queue and the headless backend's scripts.
#include "windowing/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "windowing/headless.h"

namespace {

// The layer's state is one static shared by the whole process, so each test resets it on both
// sides. The reset also restarts handles at 1, which lets tests predict them.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { win::ResetForTests(); }
  void TearDown() override { win::ResetForTests(); }
};

// Takes events until Next reports that no input will come. Waiting is on, so the headless backend
// plays its script to the end, and a kClose queued at that end is part of the result.
std::vector<win::Event> Drain() {
  std::vector<win::Event> out;
  win::Event e;
  while (win::Next(e, true)) out.push_back(e);
  return out;
}

// The raster goes from 4x4 to 8x3: columns 0-3 of rows 0-2 survive, columns 4-7 get the
// background, and row 3 is lost. The black pixel at (1,1) lies in the kept part, while (6,1) lies
// in new area.
TEST_F(WindowTest, ResizeKeepsContentAndQueuesSize) {
  const int h = win::Create({.title = "A", .width = 4, .height = 4, .background = win::kWhite});
  win::Get(h)->client.Set(1, 1, win::kBlack);
  win::Move(h, 5, 6, 8, 3);
  const win::Window* w = win::Get(h);
  EXPECT_EQ(w->client.width(), 8);
  EXPECT_EQ(w->client.at(1, 1), win::kBlack);
  EXPECT_EQ(w->client.at(6, 1), win::kWhite);
  win::Event e;
  // Create queues no event, so the size event from Move is the first and only one here.
  ASSERT_TRUE(win::Next(e, false));
  EXPECT_EQ(e.type, win::EventType::kSize);
  EXPECT_EQ(e.x, 8);
  // Moving without resizing queues nothing.
  win::Move(h, 0, 0, 8, 3);
  EXPECT_EQ(win::Pending(), 0u);
}

TEST_F(WindowTest, ChildrenComposeAndHitTest) {
  const int top = win::Create({.title = "T", .x = 100, .y = 50, .width = 40, .height = 30});
  const int child = win::Create({.kind = win::Kind::kChild,
                                 .parent = top,
                                 .x = 10,
                                 .y = 5,
                                 .width = 10,
                                 .height = 10,
                                 .background = win::kBlack});
  const win::Raster all = win::Compose(top);
  EXPECT_EQ(all.at(10, 5), win::kBlack);
  // Column 9 is just left of the child, which has no border, so the parent's own white shows.
  EXPECT_EQ(all.at(9, 5), win::kWhite);
  // The child's desktop origin is (100+10, 50+5) = (110,55), so (115,60) is its local (5,5). The
  // point (105,60) lies left of the child but inside the parent, and (10,10) is outside both.
  EXPECT_EQ(win::WindowAt({115, 60}), child);
  EXPECT_EQ(win::WindowAt({105, 60}), top);
  EXPECT_EQ(win::WindowAt({10, 10}), 0);
  // Hiding the child must take it out of both the picture and the hit test, which then falls
  // through to the parent.
  win::Show(child, false);
  EXPECT_EQ(win::Compose(top).at(10, 5), win::kWhite);
  EXPECT_EQ(win::WindowAt({115, 60}), top);
  win::Destroy(top);
  EXPECT_FALSE(win::Exists(child));
}

// Script lines reach a window by quoted title or by @ and its handle. In the expected text, right
// is button 2, shift is modifier 1 and ctrl 4, F3 is 112 + 2 = 114, and the characters a and b are
// 97 and 98. The lines with an unknown window or key add no events.
TEST_F(WindowTest, ScriptStepsBecomeEvents) {
  const int a = win::Create({.title = "Device 1", .width = 50, .height = 50});
  win::headless::AddScript(
      "# a comment\n"
      "move \"Device 1\" 3 4\n"
      "click \"Device 1\" 5 6 right shift\n"
      "key @" +
      std::to_string(a) +
      " F3 ctrl\n"
      "char \"Device 1\" ab\n"
      "clipboard two words\n"
      "press Nowhere 1 1\n"
      "key \"Device 1\" Nokey\n");
  const std::vector<win::Event> got = Drain();
  std::vector<std::string> lines;
  for (const win::Event& e : got) lines.push_back(win::Describe(e));
  const std::string h = std::to_string(a);
  EXPECT_EQ(lines,
            (std::vector<std::string>{"move " + h + " at 3,4", "button-down " + h + " at 5,6 button 2 mods 1",
                                      "button-up " + h + " at 5,6 button 2 mods 1", "key-down " + h + " 114 mods 4",
                                      "key-up " + h + " 114 mods 4", "char " + h + " 97", "char " + h + " 98"}));
  // The clipboard line takes effect without an event, so it is checked here and not in the list
  // above.
  EXPECT_EQ(win::Clipboard(), "two words");
  EXPECT_EQ(win::Pointer().x, 5);
  // The click ends with a button-up, which clears the flag that its button-down had set.
  EXPECT_FALSE(win::Pointer().right);
  bool logged = false;
  for (const std::string& l : win::LogLines()) logged |= l == "script: no window for 'press Nowhere 1 1'";
  EXPECT_TRUE(logged);
}

// The key line gives a key-down and a key-up, and the used-up script then adds one kClose for the
// main window. Asking again must report the end of input, not a second close.
TEST_F(WindowTest, UsedUpScriptClosesTheMainWindowOnce) {
  const int main = win::Create({.title = "Main"});
  win::SetMainWindow(main);
  win::headless::AddScript("key Main Return");
  const std::vector<win::Event> got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].type, win::EventType::kClose);
  EXPECT_EQ(got[2].window, main);
  win::Event e;
  EXPECT_FALSE(win::Next(e, true));
}

TEST_F(WindowTest, HotKeyAndPeek) {
  const int w = win::Create({.title = "W"});
  win::RegisterHotKey(w, 27, win::kKeyEscape, win::kModShift);
  win::headless::AddScript("key W Esc\nkey W Esc shift\nkey W Esc shift caps\npress W 1 2\n");
  std::vector<std::string> lines;
  for (const win::Event& e : Drain()) lines.push_back(win::Describe(e));
  const std::string h = std::to_string(w);
  EXPECT_EQ(lines, (std::vector<std::string>{"key-down " + h + " 27", "key-up " + h + " 27", "hot-key " + h + " 27",
                                             "key-up " + h + " 27 mods 1", "hot-key " + h + " 27",
                                             "key-up " + h + " 27 mods 3", "button-down " + h + " at 1,2 button 1"}));
  win::Post({.type = win::EventType::kChar, .window = w, .key = 'x'});
  win::Post({.type = win::EventType::kButtonDown, .window = w, .x = 7, .button = 1});
  win::Event e;
  // The match is behind the kChar event, so Peek has to search past the front. Both events must
  // still be queued afterwards.
  EXPECT_TRUE(win::Peek(e, [](const win::Event& q) { return q.type == win::EventType::kButtonDown; }));
  EXPECT_EQ(e.x, 7);
  EXPECT_EQ(win::Pending(), 2u);
}

// Keys typed into a top-level window go to the focus window when it lies
// in that window, else to the top-level window itself; never to the window
// under the pointer.
TEST_F(WindowTest, KeysGoToTheFocusWindowOfTheirTopLevelWindow) {
  const int main = win::Create({.title = "Main", .width = 100, .height = 100});
  const int panel = win::Create({.kind = win::Kind::kChild, .parent = main, .title = "Panel", .width = 50});
  const int edit = win::Create({.kind = win::Kind::kChild, .parent = panel, .title = "Edit", .width = 20});
  const int dialog = win::Create({.title = "Dialog", .x = 200});
  const int field = win::Create({.kind = win::Kind::kChild, .parent = dialog, .title = "Field"});
  struct Case {
    int focus, top, target;
  };
  // Each row gives the focus window, the window typed into and the expected receiver. Edit lies in
  // panel and panel in main, so {edit, main, edit} needs a climb of two parents. In {edit, dialog,
  // dialog} the focus is in another tree. The last row shows that the starting window may itself
  // be a child.
  const Case cases[] = {
      {0, main, main},     {edit, main, edit},   {edit, dialog, dialog}, {field, dialog, field},
      {field, main, main}, {panel, main, panel}, {main, main, main},     {edit, panel, edit},
  };
  for (const Case& c : cases) {
    win::SetFocus(c.focus);
    EXPECT_EQ(win::Focus(), c.focus);
    EXPECT_EQ(win::KeyTarget(c.top), c.target) << c.focus << " in " << c.top;
  }
  // A destroyed focus window takes no more keys.
  win::SetFocus(edit);
  // Destroying the panel takes the focused edit control with it, so focus is lost through the
  // parent.
  win::Destroy(panel);
  EXPECT_EQ(win::Focus(), 0);
  EXPECT_EQ(win::KeyTarget(main), main);
}

// Minimising and restoring a top-level window, by the program or by the
// desktop, is kept and logged once per change; children are not
// minimised.
TEST_F(WindowTest, MinimisedAndRestored) {
  const int main = win::Create({.title = "Main"});
  const int child = win::Create({.kind = win::Kind::kChild, .parent = main, .title = "Child"});
  // Drops the lines written by Create so the whole log can be compared below.
  win::ClearLog();
  win::Minimise(main, true);
  win::Minimise(main, true);
  EXPECT_TRUE(win::Get(main)->minimised);
  // A child is refused, so this call leaves neither a flag nor a log line.
  win::Minimise(child, true);
  EXPECT_FALSE(win::Get(child)->minimised);
  win::NoteMinimised(main, false);
  EXPECT_FALSE(win::Get(main)->minimised);
  win::NoteMinimised(main, true);
  win::Minimise(main, false);
  const std::string h = std::to_string(main);
  // Six calls leave four lines, because the repeated call and the child are ignored. The verb form
  // tells who acted: "minimise" and "restore" for the program, "minimised" and "restored" for the
  // desktop.
  EXPECT_EQ(win::LogLines(),
            (std::vector<std::string>{"minimise " + h, "restored " + h, "minimised " + h, "restore " + h}));
}

TEST_F(WindowTest, DesktopTexts) {
  struct Case {
    const char* text;
    bool ok;
    int width, height, mm, colours;
  };
  // The text is WIDTHxHEIGHT with optional :mm and :colours, which default to 340 and 256.
  // Rejected are a size of 80x60, a single colour, trailing characters, text without numbers and a
  // fourth field.
  const Case cases[] = {{"800x600", true, 800, 600, 340, 256},
                        {"700x500:300:2", true, 700, 500, 300, 2},
                        {"1024x768:340", true, 1024, 768, 340, 256},
                        {"80x60", false, 0, 0, 0, 0},
                        {"800x600:340:1", false, 0, 0, 0, 0},
                        {"800x600x", false, 0, 0, 0, 0},
                        {"wide", false, 0, 0, 0, 0},
                        {"800x600:340:256:9", false, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // A fresh desktop for each case keeps values from an earlier parse out of the comparison.
    win::Desktop d;
    EXPECT_EQ(win::headless::ParseDesktop(c.text, d), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::vector<int>({d.width, d.height, d.mm, d.colours}),
                std::vector<int>({c.width, c.height, c.mm, c.colours}))
          << c.text;
    }
  }
}

TEST_F(WindowTest, LogFileHoldsEveryOperation) {
  vtest::TempDir dir;
  ASSERT_TRUE(win::SetLogFile(dir.file("log.txt")));
  // The file is opened before this first operation and the fixture has reset the handles, so the
  // text can be compared exactly, with handle 1.
  const int h = win::Create({.title = "L", .width = 3, .height = 2});
  win::SetTitle(h, "M");
  win::Destroy(h);
  // An empty path closes the file, so it is complete before it is read back.
  win::SetLogFile("");
  std::ifstream in(dir.file("log.txt"));
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "create 1 top 'L' parent 0 at 0,0 size 3x2 shown\ntitle 1 'M'\ndestroy 1\n");
}

}  // namespace
