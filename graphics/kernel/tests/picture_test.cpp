// Pictures, lines, markers, names, colour index, line width, inquiries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;
using Lines = std::vector<std::string>;

std::vector<int> errors;
// Notes each error as number * 10 + severity, so 152 is error 15 with severity 2. The record is
// left unchanged, so the severity stands.
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3]); }

class PictureTest : public gktest::KernelTest {
 protected:
  // The error list is shared by the whole program and would otherwise carry entries from one test
  // to the next.
  void SetUp() override {
    KernelTest::SetUp();
    errors.clear();
  }
  // Opens the device and begins picture 1; the listing from here on.
  size_t Begin(int caps = 0) {
    Open(caps);
    BGNPIC(1);
    return Listing().size();
  }
};

TEST_F(PictureTest, BeginSendsViewportWindowAndPen) {
  const float v[4] = {0, 0.5f, 0.25f, 0.75f};
  VPORT(v);
  const float w[4] = {0, 2, 0, 4};
  WINDW(w);
  Open();
  BGNPIC(7);
  // Orders 4/9 and 4/11 carry extent and centre for each axis. The viewport's y range 0.25 to 0.75
  // becomes 0.5 0.5, the window's 0 to 4 becomes 4 2, and the unset z range 0 to 1 gives 1 0.5.
  const Lines want = {"open",
                      "control 64/16: 0 type 2",
                      "control 67/1",
                      "order 4/9: 0.5 0.25 0.5 0.5 1 0.5",
                      "order 4/11: 2 1 4 2 1 0.5",
                      "control 66/6: 0 0 0 0 0 0",
                      "order 10/7"};
  EXPECT_EQ(Listing(), want);
  // A device without colour-index orders gets its pen for colour 1, when
  // that is not white (code 0).
  gk::K().slots[0].pen[1] = 60;
  BGNPIC(8);
  EXPECT_EQ(Listing().back(), "order 8/3 60");
}

TEST_F(PictureTest, LinesThroughThePointEmitter) {
  const size_t from = Begin();
  LINE3(1, 1, 0, 0);  // a move sends nothing yet
  EXPECT_EQ(Listing().size(), from);
  LINE3(2, 2, 0, 1);
  LINE3(3, 2, 0, 1);
  // A new line type goes out as order 8/1 ahead of the point. The later LINER with type 5 sends
  // none, as the type has not changed.
  LINE3(3, 3, 0, 5);
  LINE3(0, 0, 0, 0);
  LINER(1, 0.5f, 5);
  EXPECT_EQ(Since(from), (Lines{"order 5/1: 1 1 0", "order 5/3: 2 2 0", "order 5/3: 3 2 0", "order 8/1 5",
                                "order 5/3: 3 3 0", "order 5/1: 0 0 0", "order 5/3: 1 0.5 0"}));
  float x, y, z;
  DATUSR(x, y, z);
  EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 0.5f, 0}));
  // Ending the picture puts the current point back at the origin.
  ENDPIC();
  DATUSR(x, y, z);
  EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 0, 0}));
}

TEST_F(PictureTest, RelativeLinesStartFromTheImageOfTheOrigin) {
  XLAT3(0.25f, 0.5f, 0);
  const size_t from = Begin();
  // No move came before, so the line starts at the translated origin (0.25, 0.5), which is sent as
  // a move first; the end is 0.25 + 0.5 = 0.75.
  LINER(0.5f, 0, 1);
  EXPECT_EQ(Since(from), (Lines{"order 5/1: 0.25 0.5 0", "order 5/3: 0.75 0.5 0"}));
}

TEST_F(PictureTest, ClippedSegmentsStartAgainWithAMove) {
  CLICTL(1);
  const size_t from = Begin();
  LINE3(0.5f, 0.5f, 0, 0);
  LINE3(1.5f, 0.5f, 0, 1);  // leaves the window
  LINE3(1.5f, 0.8f, 0, 1);  // wholly outside
  LINE3(0.5f, 0.8f, 0, 1);  // comes back
  LINE3(0.25f, 0.8f, 0, 1);
  // The first line is cut at the window edge x = 1. The outside one sends nothing but still
  // advances the current point, so the returning line enters at (1, 0.8), and the pen has to be
  // moved there before drawing.
  EXPECT_EQ(Since(from), (Lines{"order 5/1: 0.5 0.5 0", "order 5/3: 1 0.5 0", "order 5/1: 1 0.8 0",
                                "order 5/3: 0.5 0.8 0", "order 5/3: 0.25 0.8 0"}));
}

TEST_F(PictureTest, NonFiniteCoordinatesAreRefused) {
  gk::SetErrorReport(Collect);
  const size_t from = Begin();
  LINE3(0.5f, 0.5f, 0, 0);
  // Refused calls must leave the current point alone: the last line still starts from (0.5, 0.5),
  // whose move was held back until then.
  LINE3(NAN, 0.5f, 0, 1);
  LINER(0, INFINITY, 1);
  const float x[3] = {0, 1, NAN}, y[3] = {0, 0, 1};
  // One bad coordinate refuses the whole polygon; not even its finite corners are sent.
  POLY(x, y, 3, 1);
  LINE3(0.75f, 0.5f, 0, 1);
  EXPECT_EQ(errors, (std::vector<int>{152, 152, 152}));
  // Each error brings the device up to date.
  EXPECT_EQ(Since(from),
            (Lines{"control 71/0", "control 71/0", "control 71/0", "order 5/1: 0.5 0.5 0", "order 5/3: 0.75 0.5 0"}));
}

TEST_F(PictureTest, Markers) {
  CLICTL(1);
  const size_t from = Begin();
  MSIZE(0.5f);
  LINE3(0.5f, 0.5f, 0, 0);
  MARKER(4);
  // The device is already at this point, so the second marker goes out without another move.
  MARKER(5);
  LINE3(2, 2, 0, 0);
  MARKER(6);  // outside the window with clipping on
  CLICTL(0);
  // The clipped marker 6 did not use up the pending move to (2, 2), so it is sent now, ahead of
  // marker 7.
  MARKER(7);
  EXPECT_EQ(Since(from), (Lines{"order 4/6: 0.5", "order 5/1: 0.5 0.5 0", "order 8/0 4", "order 8/0 5",
                                "order 5/1: 2 2 0", "order 8/0 7"}));
  gk::SetErrorReport(Collect);
  // A negative size is refused and the earlier 0.5 stays in force.
  MSIZE(-1);
  EXPECT_EQ(errors, std::vector<int>{112});
  float s = 0;
  DATMAR(s);
  EXPECT_FLOAT_EQ(s, 0.5f);
}

TEST_F(PictureTest, ColourIndexAndLineWidth) {
  size_t from = Begin();
  COTIND(12);  // no colour-index orders: colour 1's pen
  COTIND(2);
  // Widths go to the device in tenths: 0.74 is sent as 7 and reads back below as 0.7.
  LINWID(0.74f);
  EXPECT_EQ(Since(from), (Lines{"order 8/3 0", "order 8/3 60", "order 12/2 7"}));
  int iv[10];
  float rv[2];
  // The filler shows how far the inquiry writes: with room for ten integers it sets the first five
  // and leaves the others.
  std::fill(iv, iv + 10, -5);
  EXPECT_EQ(DATATR(iv, 10, rv, 2), 2);
  EXPECT_EQ(std::vector<int>(iv, iv + 10), (std::vector<int>{0, 0, 0, 1, 2, -5, -5, -5, -5, -5}));
  EXPECT_FLOAT_EQ(rv[0], 0.5f);
  EXPECT_FLOAT_EQ(rv[1], 0.7f);
  EXPECT_EQ(FatalCode([] { LINWID(30); }), 113);
  // The fatal error above closed the device, so it is opened anew, now with colour-index orders;
  // index 12 then goes out unchanged.
  from = Begin(gk::kCapColourIndex);
  COTIND(12);
  EXPECT_EQ(Since(from), Lines{"order 11/0: 12"});
}

TEST_F(PictureTest, NamesNestTenDeep) {
  gk::SetErrorReport(Collect);
  const size_t from = Begin();
  // No name is open here, which is error 16 with severity 1.
  ENDNAM();
  EXPECT_EQ(errors, std::vector<int>{161});
  // Ten names fit; the eleventh is refused with error 21 and leaves the ten open.
  for (int i = 1; i <= 11; ++i) BGNNAM(i);
  EXPECT_EQ(errors, (std::vector<int>{161, 212}));
  // Closes eight of the ten, leaving two for ENDPIC to report once and close itself, hence the two
  // orders 3/0 before the picture's end.
  for (int i = 0; i < 8; ++i) ENDNAM();
  const size_t end = Listing().size();
  ENDPIC();  // two names still open
  EXPECT_EQ(errors, (std::vector<int>{161, 212, 161}));
  EXPECT_EQ(Since(end), (Lines{"control 71/0", "order 3/0", "order 3/0", "order 10/0", "control 66/6: 0 0 0 0 0 0"}));
  // The line at from is the update caused by the first error, so name 1 follows at from + 1 and
  // name 10 at from + 10.
  EXPECT_EQ(Listing()[from + 1], "order 3/1");
  EXPECT_EQ(Listing()[from + 10], "order 3/10");
}

TEST_F(PictureTest, CharacterAttributesAndInquiries) {
  CROTAD(90);
  CJUST(0.5f, 1);
  CFONT(9);
  // Only the low byte is kept: 320 gives 64, the character @, which reads back as its code
  // followed by three blanks.
  CESCAP(256 + 64);
  SOFCHA(0);
  int iv[4];
  float rv[10];
  DATCHR(iv, 4, rv, 10);
  EXPECT_EQ(iv[0], 0);
  EXPECT_EQ(iv[1], static_cast<int>(0x40202020u));
  EXPECT_EQ(iv[2], 2);
  EXPECT_EQ(iv[3], 9);
  EXPECT_EQ(gk::K().soft_font, 0);
  EXPECT_NEAR(rv[4], 1, 1e-6f);
  EXPECT_NEAR(rv[5], 0, 1e-6f);
  // The angle set in degrees reads back in radians, 90 as pi / 2.
  EXPECT_NEAR(rv[7], 1.5707964f, 1e-6f);
  EXPECT_FLOAT_EQ(rv[8], 0.5f);
  EXPECT_FLOAT_EQ(rv[9], 1);
  EXPECT_EQ(FatalCode([] { CESCAP(31); }), 113);
  int a = 0, b = 0;
  DATCIR(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

}  // namespace
