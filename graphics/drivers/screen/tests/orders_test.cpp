// Orders of the screen driver: where the pixels land.
#include <string>

#include "graphics/drivers/screen/tests/screen_fixture.h"
#include "testing/temp_dir.h"
#include "windowing/raster.h"

namespace {

using scrtest::ScreenTest;

// On the default desktop device window 1 has a client area of 614 x 460
// pixels: E = 459, and window coordinates (x, y) land at pixel
// (trunc(459 x + 0.5), trunc(459 y + 0.5)) counted up from the bottom.
constexpr int kE = 459;

TEST_F(ScreenTest, OpenCreatesWindowOneAndDescribesTheDevice) {
  OpenScreen();
  const win::Window* w = win::Get(scr::DeviceWindowHandle(1));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->title, "VRAX-F 01");
  EXPECT_EQ(w->x, 306);
  EXPECT_EQ(w->y, 767 - 460);
  EXPECT_EQ(w->client.width(), 614);
  EXPECT_EQ(w->client.height(), 460);
  int ival[27];
  float rval[6];
  DATDEV(ival, 27, rval, 6);
  EXPECT_EQ(ival[17], 255);  // highest colour index
  EXPECT_EQ(ival[25], 30);
  EXPECT_EQ(ival[26], 235);
  EXPECT_FLOAT_EQ(rval[0], 613.0f / kE);
  EXPECT_FLOAT_EQ(rval[1], 1.0f);
  EXPECT_FLOAT_EQ(rval[3], kE * 340.0f / 1023 / 1000);
}

TEST_F(ScreenTest, EveryOrderClassLandsWhereTheTransformationPutsIt) {
  OpenScreen();
  BeginPicture();
  const win::Pixel white = win::kWhite, red = win::Rgb(255, 0, 0), green = win::Rgb(0, 255, 0),
                   blue = win::Rgb(0, 0, 255);
  // Line in colour 2 (red) from (0.1, 0.1) to (0.9, 0.1).
  Send(11, 0, 0, {2});
  Move(0.1f, 0.1f);
  Draw(0.9f, 0.1f);
  Control(7);
  const int y1 = static_cast<int>(kE * 0.1f + 0.5f);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.1f + 0.5f), y1), red);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.9f + 0.5f), y1), red);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.5f), y1 + 1), win::kBlack);
  // Solid polygon in colour 3 (green): a square from 0.3 to 0.5.
  Send(11, 0, 0, {3});
  Move(0.3f, 0.3f);
  Send(8, 11, 1);
  for (auto [x, y] : {std::pair{0.5f, 0.3f}, {0.5f, 0.5f}, {0.3f, 0.5f}, {0.3f, 0.3f}}) Draw(x, y);
  Send(8, 11, 0);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.4f), static_cast<int>(kE * 0.4f)), green);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.3f + 0.5f), static_cast<int>(kE * 0.4f)), green);  // its outline
  EXPECT_EQ(Up(static_cast<int>(kE * 0.3f + 0.5f) - 2, static_cast<int>(kE * 0.4f)), win::kBlack);
  // Marker 3 (plus) of 10 mm in blue at (0.7, 0.7): arms of half size / 2 * 2.
  Send(11, 0, 0, {4});
  Send(4, 6, 0, {R(10.0f / (kE * 340.0f / 1023))});
  Move(0.7f, 0.7f);
  Send(8, 0, 3);
  const int cx = static_cast<int>(kE * 0.7f + 0.5f), cy = cx;
  EXPECT_EQ(Up(cx, cy), blue);
  EXPECT_EQ(Up(cx, cy + 10), blue);
  EXPECT_EQ(Up(cx + 10, cy), blue);
  EXPECT_EQ(Up(cx + 10, cy + 10), win::kBlack);
  // A cell row of colours 2, 3, 4 at pixel (5, 5).
  Send(11, 6, 0, {5, 5, 2, 3, 4});
  EXPECT_EQ(Up(5, 5), red);
  EXPECT_EQ(Up(6, 5), green);
  EXPECT_EQ(Up(7, 5), blue);
  // Text: "HI" left-aligned along x with its baseline at y = 0.8.
  Send(11, 0, 0, {1});
  Send(4, 7, 0, {R(1), R(1)});
  Move(0.1f, 0.8f);
  Send(5, 5, 0, {R(0.2f), R(0.8f)});
  Send(5, 9, 0, {R(0.1f), R(0.85f)});
  Move(0.1f, 0.8f);
  Send(7, 1, 2, {('H' << 8) | 'I'});
  int ink = 0;
  const int bx = static_cast<int>(kE * 0.1f + 0.5f), by = static_cast<int>(kE * 0.8f + 0.5f);
  for (int x = bx; x < bx + 80; ++x)
    for (int y = by; y < by + 40; ++y) ink += Up(x, y) == white;
  EXPECT_GT(ink, 20);
  for (int x = bx - 10; x < bx; ++x) EXPECT_NE(Up(x, by + 5), white);
  vtest::TempDir dir;
  EXPECT_TRUE(win::WritePng(Window(), dir.file("orders.png")));
}

TEST_F(ScreenTest, MarkerSizes) {
  OpenScreen();
  BeginPicture();
  // The unit size is E * 340 / 1023 / 1000 m; a marker of t mm gets a half
  // size of trunc(t / (unit size in mm) * E) / 2, its arms half that.
  const float mm = kE * 340.0f / 1023;  // unit size in millimetres
  struct Case {
    float size_mm;
    int arm;
  };
  const Case cases[] = {{10, 7}, {0.2f, 1}, {2.5f, 1}, {4, 3}, {20, 15}};
  for (const Case& c : cases) {
    win::Get(scr::DeviceWindowHandle(1))->client.Fill(win::kBlack);
    Send(4, 6, 0, {R(c.size_mm / mm)});
    Move(0.5f, 0.5f);
    Send(8, 0, 3);
    const int x = static_cast<int>(kE * 0.5f + 0.5f);
    EXPECT_EQ(Up(x, x + 2 * c.arm), win::kWhite) << c.size_mm;
    EXPECT_EQ(Up(x, x + 2 * c.arm + 1), win::kBlack) << c.size_mm;
  }
}

TEST_F(ScreenTest, NationalSetsReplaceTwelveCodes) {
  OpenScreen();
  auto text = [&](int set, int code) {
    win::Get(scr::DeviceWindowHandle(1))->client.Fill(win::kBlack);
    Send(8, 12, set);
    Send(4, 7, 0, {R(1), R(1)});
    Move(0.1f, 0.5f);
    Send(5, 5, 0, {R(0.3f), R(0.5f)});
    Send(5, 9, 0, {R(0.1f), R(0.6f)});
    Send(7, 1, 1, {code << 8});
    return Window();
  };
  struct Case {
    int set, code, shown;
  };
  const Case cases[] = {{4, 91, 196}, {2, 124, 248}, {11, 64, 201}, {5, 126, 168},
                        {0, 91, 91},  {1, 123, 123}, {6, 91, 91}};
  for (const Case& c : cases) {
    const win::Raster got = text(c.set, c.code);
    const win::Raster want = text(0, c.shown);
    EXPECT_TRUE(got == want) << c.set << " " << c.code;
  }
  // Set 12 and above is set 11.
  EXPECT_TRUE(text(40, 64) == text(0, 201));
}

TEST_F(ScreenTest, TextWithParallelUpVectorDrawsNothing) {
  OpenScreen();
  BeginPicture();
  Send(4, 7, 0, {R(1), R(1)});
  Move(0.1f, 0.5f);
  Send(5, 5, 0, {R(0.5f), R(0.5f)});
  Send(5, 9, 0, {R(0.9f), R(0.5f)});
  Send(7, 1, 2, {('A' << 8) | 'B'});
  EXPECT_EQ(Count(win::kWhite), 0);
}

TEST_F(ScreenTest, ColourTables) {
  struct Case {
    int colours;   // desktop colours
    int first, n;  // entries sent
    int probe;     // index probed
    bool changed;
  };
  const Case cases[] = {{256, 40, 2, 41, true}, {256, 255, 3, 255, true}, {256, 256, 1, 1, false},
                        {2, 0, 1, 0, false},    {2, 1, 1, 1, false},      {16, 14, 4, 15, true}};
  for (const Case& c : cases) {
    gk::ResetForTests();
    win::ResetForTests();
    scr::ResetForTests();
    scr::BindScreenDrivers();
    win::headless::SetDesktop({.colours = c.colours});
    OpenScreen();
    const win::Pixel before = scr::ColourOf(c.probe);
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderCount] = 2 + 3 * c.n;
    o.w[gk::kOrderWord] = gk::OrderWord(11, 1, 0);
    o.w[gk::kOrderData] = c.first;
    for (int i = 0; i < c.n; ++i) {
      o.w[gk::kOrderData + 1 + 3 * i] = 10;
      o.w[gk::kOrderData + 2 + 3 * i] = 20;
      o.w[gk::kOrderData + 3 + 3 * i] = 30;
    }
    DRVWSCR(gk::kCallOrder);
    EXPECT_EQ(scr::ColourOf(c.probe) != before, c.changed) << c.colours << " " << c.first;
    if (c.changed) {
      EXPECT_EQ(scr::ColourOf(c.probe), win::Rgb(10, 20, 30));
    }
  }
  // Two colours: colour 0 black and 1 white, or the other way round.
  EXPECT_EQ(scr::ColourOf(0), win::kBlack);
  EXPECT_EQ(scr::ColourOf(1), win::kWhite);
}

TEST_F(ScreenTest, DefaultColourTableAndFixedColours) {
  OpenScreen();
  EXPECT_EQ(scr::ColourOf(2), win::Rgb(255, 0, 0));
  EXPECT_EQ(scr::ColourOf(19), win::Rgb(255, 255, 255));
  EXPECT_EQ(scr::ColourOf(20), win::kBlack);
  EXPECT_EQ(scr::ColourOf(-3), win::kLightGrey);
  EXPECT_EQ(scr::ColourOf(-7), scr::ColourOf(1));
}

TEST_F(ScreenTest, LineTypesAndWidths) {
  OpenScreen();
  BeginPicture();
  struct Case {
    int type, width_word;
    int pixels;
  };
  // A horizontal line of 101 pixels from (0.2, y) to (0.2 + 100 / E, y); a
  // wide pen is a square, so width 3 adds a pixel at each end.
  const Case cases[] = {{1, 0, 101}, {0, 0, 0}, {2, 0, 1}, {3, 0, 26}, {6, 0, 101}, {1, 30, 309}, {1, 10, 101}};
  for (const Case& c : cases) {
    win::Get(scr::DeviceWindowHandle(1))->client.Fill(win::kBlack);
    Send(8, 1, c.type);
    gk::Order().w[gk::kOrderCount] = 1;
    gk::Order().w[gk::kOrderWord] = gk::OrderWord(12, 2, 0) + 256 * c.width_word;
    DRVWSCR(gk::kCallOrder);
    const float y = 0.5f;
    Move(0.2f, y);
    Draw(0.2f + 100.0f / kE, y);
    Control(7);
    EXPECT_EQ(Count(win::kWhite), c.pixels) << c.type << " " << c.width_word;
  }
}

TEST_F(ScreenTest, PolygonsKeepEveryPointAndPatternsFillSolid) {
  OpenScreen();
  BeginPicture();
  Send(11, 0, 0, {2});
  // 300 points: 250 along the bottom edge of a square, then its other three
  // corners. Only the points past 200 give the polygon an area.
  Move(0.2f, 0.2f);
  Send(8, 11, 1);
  for (int i = 1; i <= 250; ++i) Draw(0.2f + 0.4f * static_cast<float>(i) / 250, 0.2f);
  for (int i = 0; i < 47; ++i) Draw(0.6f, 0.2f + 0.4f * static_cast<float>(i + 1) / 47);
  Draw(0.2f, 0.6f);
  Draw(0.2f, 0.2f);
  Draw(0.2f, 0.2f);
  Send(8, 11, 0);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.4f), static_cast<int>(kE * 0.5f)), win::Rgb(255, 0, 0));
  EXPECT_EQ(Up(static_cast<int>(kE * 0.3f), static_cast<int>(kE * 0.3f)), win::Rgb(255, 0, 0));
  // Pattern 130 in bank 0 is a solid fill outlined in colour 0.
  Send(11, 0, 0, {3});
  Move(0.7f, 0.7f);
  Send(8, 11, 130);
  for (auto [x, y] : {std::pair{0.9f, 0.7f}, {0.9f, 0.9f}, {0.7f, 0.9f}, {0.7f, 0.7f}}) Draw(x, y);
  Send(8, 11, 0);
  EXPECT_EQ(Up(static_cast<int>(kE * 0.8f), static_cast<int>(kE * 0.8f)), win::Rgb(0, 255, 0));
  EXPECT_EQ(Up(static_cast<int>(kE * 0.8f), static_cast<int>(kE * 0.7f + 0.5f)), win::kBlack);
}

}  // namespace
