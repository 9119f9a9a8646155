// Device windows of the screen driver: selection, placement, repaint stores
// and input.
#include <string>

#include "graphics/drivers/screen/tests/screen_fixture.h"

namespace {

using scrtest::ScreenTest;

TEST_F(ScreenTest, SelectionErrors) {
  OpenScreen();
  struct Case {
    int window, error;
  };
  const Case cases[] = {{1, 0}, {2, 1001}, {30, 1001}, {31, 1051}, {0, 1001}};
  for (const Case& c : cases) {
    Send(2, 3, c.window);
    EXPECT_EQ(PendingError(), c.error) << c.window;
  }
  // A later error replaces one not fetched; the fetch clears it.
  Send(2, 3, 31);
  Send(2, 3, 2);
  EXPECT_EQ(PendingError(), 1001);
  EXPECT_EQ(PendingError(), 0);
}

TEST_F(ScreenTest, PlacementFromOptions) {
  struct Case {
    int desktop_w, desktop_h;
    std::vector<int> options;  // integer options 1..
    int left, top, width, height;
  };
  const Case cases[] = {
      // Options 3 to 6 all zero: the default 40 % to 120 % by 0 to 60 % of m.
      {1024, 768, {}, 306, 767 - 460, 614, 460},
      // Percent of m = 799 on a 1000 x 800 screen.
      {1000, 800, {0, 0, 10, 50, 10, 40}, 79, 799 - 319, 320, 240},
      // Option 7 not ending in 0: pixels.
      {1000, 800, {0, 0, 10, 50, 10, 40, 1}, 10, 799 - 40, 40, 30},
      // Right not beyond left: the default again.
      {1000, 800, {0, 0, 50, 50, 10, 40}, 319, 799 - 479, 639, 479},
  };
  for (const Case& c : cases) {
    gk::ResetForTests();
    win::ResetForTests();
    scr::ResetForTests();
    scr::BindScreenDrivers();
    win::headless::SetDesktop({.width = c.desktop_w, .height = c.desktop_h});
    int iopt[20] = {};
    for (size_t i = 0; i < c.options.size(); ++i) iopt[i] = c.options[i];
    if (!c.options.empty()) DEVOPT(iopt, static_cast<int>(c.options.size()), nullptr, 0, nullptr, 0, 0);
    NITDEV(72);
    const win::Window* w = win::Get(scr::DeviceWindowHandle(1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::vector<int>({w->x, w->y, w->client.width(), w->client.height()}),
              std::vector<int>({c.left, c.top, c.width, c.height}))
        << c.desktop_w << " " << c.options.size();
  }
}

// The main window is told at once, while the device window is made: it may
// place its graphics area before the driver reads the size.
TEST_F(ScreenTest, ChildOfTheMainWindowTellsItsParent) {
  std::vector<int> told, placed;
  const int main = win::Create({.title = "Main", .width = 500, .height = 400, .procedure = [&](const win::Event& e) {
                                  if (e.type != win::EventType::kUser) return false;
                                  told.push_back(e.key);
                                  const win::Window* c = win::Get(e.key);
                                  placed = {c->x, c->y, c->client.width(), c->client.height()};
                                  win::Move(e.key, 10, 10, 301, 201);
                                  return true;
                                }});
  OpenScreen({0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, main, 0, 1}, "Graphics");
  const win::Window* w = win::Get(scr::DeviceWindowHandle(1));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, win::Kind::kChild);
  EXPECT_EQ(w->parent, main);
  EXPECT_EQ(w->title, "Graphics");
  EXPECT_EQ(w->background, scr::ColourOf(7));
  EXPECT_EQ(told, std::vector<int>{w->handle});
  // Made at 20 % to 80 % by 25 % to 75 % of m = 399; then placed by the
  // main window, whose size the driver describes.
  EXPECT_EQ(placed, std::vector<int>({79, 399 - 299, 240, 200}));
  int ival[1];
  float rval[2];
  DATDEV(ival, 0, rval, 2);
  EXPECT_FLOAT_EQ(rval[0], 300.0f / 200);
}

// Draws a white diagonal in window 1.
void Diagonal() {
  ScreenTest::Send(10, 0, 0);
  gk::Order().w[gk::kOrderWord] = 10 + 16;
  DRVWSCR(gk::kCallOrder);
  ScreenTest::Send(5, 0, 0, {std::bit_cast<int>(0.0f), std::bit_cast<int>(0.0f)});
  ScreenTest::Send(5, 3, 0, {std::bit_cast<int>(1.0f), std::bit_cast<int>(1.0f)});
  ScreenTest::Control(7);
}

void Drain() {
  win::Event e;
  while (win::Next(e, false)) win::Dispatch(e);
}

TEST_F(ScreenTest, StoreKeptOnResize) {
  OpenScreen();  // store mode 0: an off-screen copy
  Diagonal();
  const int h = scr::DeviceWindowHandle(1);
  const win::Window* w = win::Get(h);
  const int before = Count(win::kWhite);
  ASSERT_GT(before, 400);
  // Larger: the picture stays at the top-left, the new area is background.
  win::Move(h, w->x, w->y, 800, 600);
  Drain();
  EXPECT_EQ(Count(win::kWhite), before);
  EXPECT_EQ(Window().at(0, 459), win::kWhite);
  // Smaller in both directions, then larger again: the store kept it all.
  win::Move(h, w->x, w->y, 100, 100);
  Drain();
  win::Move(h, w->x, w->y, 800, 600);
  Drain();
  EXPECT_EQ(Count(win::kWhite), before);
}

// A window made larger (its graphics area laid out) and drawn in before its
// size event is handled: the repaint of that event shows the whole
// picture, and a resize that shrinks one side only keeps the other.
TEST_F(ScreenTest, DrawnBeforeItsSizeEventTheWholePictureIsRepainted) {
  OpenScreen();
  const int h = scr::DeviceWindowHandle(1);
  const win::Window* w = win::Get(h);
  win::Move(h, w->x, w->y, 800, 600);
  Diagonal();
  const int before = Count(win::kWhite);
  ASSERT_GT(before, 550);
  Drain();
  EXPECT_EQ(Count(win::kWhite), before);
  win::Move(h, w->x, w->y, 900, 100);
  Drain();
  win::Move(h, w->x, w->y, 800, 600);
  Drain();
  EXPECT_EQ(Count(win::kWhite), before);
}

TEST_F(ScreenTest, WithoutStoreARepaintShowsTheBackgroundOnly) {
  OpenScreen({0, 0, 0, 0, 0, 0, 0, -1});
  Diagonal();
  ASSERT_GT(Count(win::kWhite), 400);
  EXPECT_EQ(scr::DeviceWindowStore(1), nullptr);
  win::Post({.type = win::EventType::kPaint, .window = scr::DeviceWindowHandle(1)});
  Drain();
  EXPECT_EQ(Count(win::kWhite), 0);
}

TEST_F(ScreenTest, ClearMarksStaleAndNewSizeIsReadAtTheNextPicture) {
  OpenScreen();
  Diagonal();
  const int h = scr::DeviceWindowHandle(1);
  win::Move(h, 0, 0, 300, 200);
  Drain();
  Send(8, 4, 0);  // clear
  EXPECT_EQ(Count(win::kWhite), 0);
  Diagonal();  // E is now 199: the diagonal ends at (199, 199)
  EXPECT_EQ(Up(199, 199), win::kWhite);
  EXPECT_EQ(Up(250, 199), win::kBlack);
  int ival[1];
  float rval[2];
  DATDEV(ival, 0, rval, 2);
  EXPECT_FLOAT_EQ(rval[0], 299.0f / 199);
}

// A window resized since it was drawn in is measured again before it is
// next used: by a hit sample, and by an order of a picture replayed from
// the store (which sends no picture begin).
TEST_F(ScreenTest, ResizedWindowMeasuredAgainBeforeItsNextUse) {
  OpenScreen();
  Diagonal();
  const int h = scr::DeviceWindowHandle(1);
  win::Move(h, 0, 0, 300, 200);
  Drain();
  Send(5, 0, 0, {R(0.0f), R(0.5f)});
  Send(5, 3, 0, {R(1.0f), R(0.5f)});
  Control(7);
  EXPECT_EQ(Up(150, 100), win::kWhite);  // E is 199
  EXPECT_EQ(Up(250, 100), win::kBlack);
  win::Move(h, 0, 0, 250, 150);
  Drain();
  win::Post({.type = win::EventType::kPointerMove, .window = h, .x = 100, .y = 0});
  gk::Order().w[gk::kIntArea] = -2;
  Control(9, {3, 1, 1, 0, 81});
  Control(8, {3, 2, 1, 4, 81});
  EXPECT_FLOAT_EQ(gk::Order().real(gk::kRealArea), 100.0f / 149);
  EXPECT_FLOAT_EQ(gk::Order().real(gk::kRealArea + 1), 1.0f);
}

// A hit sample takes the pointer moves waiting at the head of the queue
// and nothing else: a key typed meanwhile waits for its turn instead of
// running inside the sampling caller.
TEST_F(ScreenTest, HitSampleLeavesKeysAndClicksQueued) {
  OpenScreen();
  const int h = scr::DeviceWindowHandle(1);
  Drain();
  int typed = 0;
  win::Get(h)->procedure = [&, own = win::Get(h)->procedure](const win::Event& e) {
    if (e.type == win::EventType::kChar) ++typed;
    return own(e);
  };
  win::Post({.type = win::EventType::kPointerMove, .window = h, .x = 100, .y = 0});
  win::Post({.type = win::EventType::kChar, .window = h, .key = '\r'});
  win::Post({.type = win::EventType::kButtonDown, .window = h, .x = 120, .y = 0, .button = 1});
  gk::Order().w[gk::kIntArea] = -2;
  Control(9, {3, 1, 1, 0, 81});
  Control(8, {3, 2, 1, 4, 81});
  const int e = std::min(win::Get(h)->client.width(), win::Get(h)->client.height()) - 1;
  EXPECT_FLOAT_EQ(gk::Order().real(gk::kRealArea), 100.0f / e);
  EXPECT_EQ(typed, 0);
  EXPECT_EQ(win::Pending(), 2u);
}

TEST_F(ScreenTest, LocatorRequestEndsOnReleaseNotOnPressOrMove) {
  OpenScreen();
  win::headless::AddScript(
      "move \"VRAX-F 01\" 10 20\n"
      "press \"VRAX-F 01\" 10 20\n"
      "move \"VRAX-F 01\" 30 40\n"
      "release \"VRAX-F 01\" 229 229\n");
  float x = 0, y = 0;
  REQLOC(201, x, y);
  EXPECT_FLOAT_EQ(x, 229.0f / 459);
  EXPECT_FLOAT_EQ(y, 230.0f / 459);
}

TEST_F(ScreenTest, LocatorRequestIgnoresInputOutsideTheListedWindow) {
  const int other = win::Create({.title = "Other"});
  OpenScreen();
  win::headless::AddScript(
      "move Other 5 5\n"
      "char \"VRAX-F 01\" a\n"  // the pointer is not over a listed window
      "release Other 5 5\n"
      "move \"VRAX-F 01\" 100 359\n"
      "key \"VRAX-F 01\" F2\n");
  float x = 0, y = 0;
  REQLOC(201, x, y);
  EXPECT_FLOAT_EQ(x, 100.0f / 459);
  EXPECT_FLOAT_EQ(y, 100.0f / 459);
  (void)other;
}

TEST_F(ScreenTest, ResultsOfARequest) {
  OpenScreen();
  struct Case {
    const char* script;
    int value, status, modifiers, code;
  };
  const Case cases[] = {
      {"release \"VRAX-F 01\" 1 1 right\n", 2, 1, 0, 0},
      {"char \"VRAX-F 01\" q\n", 'q', 2, 0, 0},
      {"key \"VRAX-F 01\" F12 shift ctrl\n", 12, 3, 5, 0},
      {"press \"VRAX-F 01\" 3 3\nkey \"VRAX-F 01\" Home\n", 1, 4, 0, 36},
      {"clipboard xy\nchar \"VRAX-F 01\" \x16\n", 'x', 2, 0, 0},
      // No more input: Esc at the last pointer position.
      {"", 27, 2, 0, 0},
  };
  for (const Case& c : cases) {
    win::headless::AddScript("move \"VRAX-F 01\" 1 1\n");
    win::headless::AddScript(c.script);
    gk::Order().w[gk::kIntArea] = 513;  // code 201
    Control(6, {1, 1, 0, 0});
    ASSERT_EQ(gk::Control().w[3], 1);
    Control(8, {513, 4, 1, 2, 81});
    const gk::OrderPacket& o = gk::Order();
    EXPECT_EQ(std::vector<int>({o.w[2] - 538976256, o.w[3], o.w[4], o.w[5], o.w[6]}),
              std::vector<int>({c.value, c.status, c.modifiers, c.code, 1}))
        << c.script;
    win::Event e;
    while (win::Next(e, false)) win::Dispatch(e);
  }
}

TEST_F(ScreenTest, HitSampleOutsideEveryWindowFindsNothing) {
  const int other = win::Create({.title = "Other"});
  OpenScreen();
  win::Post({.type = win::EventType::kPointerMove, .window = other, .x = 3, .y = 3});
  int hits[10] = {};
  int n = -1;
  SMPHIT(3, 10, hits, n);
  EXPECT_EQ(n, 0);
  // Over the window: the answers are -1 and the position in window units.
  win::Post({.type = win::EventType::kPointerMove, .window = scr::DeviceWindowHandle(1), .x = 0, .y = 459});
  gk::Order().w[gk::kIntArea] = -2;
  Control(9, {3, 1, 1, 0, 81});
  Control(8, {3, 2, 1, 4, 81});
  const gk::OrderPacket& o = gk::Order();
  EXPECT_EQ(std::vector<int>({o.w[2], o.w[3], o.w[4]}), std::vector<int>({-1, -1, 1}));
  EXPECT_FLOAT_EQ(o.real(gk::kRealArea), 0.0f);
  EXPECT_FLOAT_EQ(o.real(gk::kRealArea + 1), 0.0f);
  EXPECT_NEAR(o.real(gk::kRealArea + 2), 3 / (459 * 340.0f / 1023), 1e-6);
  EXPECT_EQ(PendingError(), 0);
  // Sample mode lasts for one sample: code 3 without it is error 411, as is
  // any code but 3 and 201.
  Control(8, {3, 2, 1, 4, 81});
  EXPECT_EQ(PendingError(), 411);
  Control(8, {7, 0, 1, 0, 81});
  EXPECT_EQ(PendingError(), 411);
}

TEST_F(ScreenTest, ShiftEscIsAnAbortRequest) {
  OpenScreen();
  win::headless::AddScript("key \"VRAX-F 01\" Esc shift\n");
  Drain();
  win::Event e;
  while (win::Next(e, true)) win::Dispatch(e);
  EXPECT_EQ(scr::TakeAbortRequest(), 27);
  EXPECT_EQ(scr::TakeAbortRequest(), 0);
}

TEST_F(ScreenTest, TextExtentMeasuresWithoutDrawing) {
  OpenScreen();
  BeginPicture();
  float extent = 0;
  int lines = 0;
  CSIZES(0.05f, 0.05f);
  DATCXC("ABCD", extent, lines);
  EXPECT_EQ(lines, 1);
  EXPECT_GT(extent, 0.05f);
  EXPECT_EQ(Count(win::kWhite), 0);
}

}  // namespace
