// Text: escapes, chunks, lines, justification, device and software
// characters, proportional glyphs and the text extent.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::Listing;
using Lines = std::vector<std::string>;

std::vector<int> errors;
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3]); }

class TextTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    errors.clear();
    gk::SetErrorReport(Collect);
  }
  // A picture on a window where the character cell is 1 by 2 units.
  size_t Begin(int caps2 = 0) {
    const float w[4] = {0, 80, 0, 80};
    WINDW(w);
    CSIZES(1, 2);
    Open(0, caps2);
    BGNPIC(1);
    return Listing().size();
  }
  std::vector<float> User() {
    float x, y, z;
    DATUSR(x, y, z);
    return {x, y, z};
  }
  // The texts of the device-text orders.
  Lines Texts(size_t from) {
    Lines out;
    for (const std::string& l : Since(from)) {
      if (l.rfind("order 7/", 0) == 0) out.push_back(l.substr(l.find(':') + 2));
    }
    return out;
  }
};

TEST_F(TextTest, DeviceTextOrderSequence) {
  SOFCHA(0);
  const size_t from = Begin();
  LINE3(10, 20, 0, 0);
  CHARC("ABC");
  EXPECT_EQ(Since(from), (Lines{"order 8/12 2", "order 8/13 0", "order 5/1: 10 20 0", "order 5/9: 10 22 0",
                                "order 5/5: 13 20 0", "order 4/7: 0.7 0.5", "order 4/4: 0 0", "order 7/1 n=3: AB C"}));
  EXPECT_EQ(User(), (std::vector<float>{13, 20, 0}));
  // Marks sent once; the next text continues where the last ended.
  const size_t next = Listing().size();
  CHARC("D");
  EXPECT_EQ(Since(next), (Lines{"order 5/9: 13 22 0", "order 5/5: 14 20 0", "order 7/1 n=1: D"}));
}

TEST_F(TextTest, Escapes) {
  SOFCHA(0);
  struct Case {
    std::string text;
    Lines texts;
    std::vector<int> errors;
  };
  const Case cases[] = {
      {"A**B", {"A* B"}, {}},
      {"*LABC*Ud", {"ab cd"}, {}},
      {"AB*.CD", {"AB"}, {}},
      {"A*PB", {"AB"}, {}},
      {"A*XB", {"A"}, {172}},
      {"*SA", {"\xC1"}, {}},
      {"A\x01\x80Z", {"A   Z"}, {}},  // codes below 32 and 128-159 are blanks
      {std::string("A\0\0B", 4), {"A   B"}, {}},
  };
  for (const Case& c : cases) {
    gk::ResetForTests();
    gktest::BindTestDriver();
    gk::SetErrorReport(Collect);
    errors.clear();
    SOFCHA(0);
    const size_t from = Begin();
    CHARC(c.text);
    EXPECT_EQ(Texts(from), c.texts) << c.text;
    EXPECT_EQ(errors, c.errors) << c.text;
  }
  // A third NUL in a row is a string error.
  const size_t from = Listing().size();
  CHARC(std::string_view("AB\0\0\0C", 6));
  EXPECT_EQ(Texts(from), Lines{"AB   "});
  EXPECT_EQ(errors, std::vector<int>{172});
}

TEST_F(TextTest, NewLineAndCarriageReturn) {
  SOFCHA(0);
  const size_t from = Begin();
  LINE3(10, 20, 0, 0);
  CHARC("AB*NCD*CE");
  const Lines got = Since(from);
  // C D start one character height lower under A; E back at the start of
  // that line.
  EXPECT_NE(std::find(got.begin(), got.end(), "order 5/9: 10 20 0"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "order 5/5: 12 18 0"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "order 5/5: 11 18 0"), got.end());
  EXPECT_EQ(Texts(from), (Lines{"AB", "CD", "E"}));
  EXPECT_EQ(User(), (std::vector<float>{11, 18, 0}));
}

TEST_F(TextTest, ChunksOfEightyWithoutSeam) {
  SOFCHA(0);
  const size_t from = Begin();
  LINE3(0, 10, 0, 0);
  CHARC(std::string(81, 'x'));
  const Lines texts = Texts(from);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].size(), 80u + 39u);  // 80 codes, two a word
  EXPECT_EQ(texts[1], "x");
  const Lines got = Since(from);
  int moves = 0;
  for (const std::string& l : got) moves += l.rfind("order 5/1", 0) == 0;
  EXPECT_EQ(moves, 1);  // only the move to the start
  EXPECT_NE(std::find(got.begin(), got.end(), "order 5/5: 81 10 0"), got.end());
}

TEST_F(TextTest, JustificationKeepsTheReferencePoint) {
  SOFCHA(0);
  const size_t from = Begin();
  LINE3(40, 40, 0, 0);
  CJUST(0.5f, 0.5f);
  CHARC("ABCD");  // extent 4 w - 0.3 w = 3.7
  EXPECT_EQ(User(), (std::vector<float>{40, 40, 0}));
  const Lines got = Since(from);
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[2], "order 5/1: 38.15 39 0");
  // Justified text whose scan fails draws nothing and stays put.
  const size_t next = Listing().size();
  CHARC("AB*Q");
  EXPECT_EQ(User(), (std::vector<float>{40, 40, 0}));
  EXPECT_EQ(Texts(next), Lines{});
}

TEST_F(TextTest, TextExtent) {
  struct Case {
    const char* text;
    float extent;
    int lines;
  };
  for (const Case& c : {Case{"ABC", 2.7f, 1}, Case{"AB*NABCD", 3.7f, 2}, Case{"ABCD*CA", 3.7f, 1}, Case{"", 0, 1}}) {
    float extent = 0;
    int n = 0;
    CSIZES(1, 2);
    DATCXC(c.text, extent, n);
    EXPECT_NEAR(extent, c.extent, 1e-5f) << c.text;
    EXPECT_EQ(n, c.lines) << c.text;
  }
}

TEST_F(TextTest, DeviceMeasuresText) {
  SOFCHA(0);
  gktest::TestAnswers().measured[0] = 0.05f;  // normalised units: 4 window units
  const size_t from = Begin(gk::kCap2MeasuresText);
  float extent = 0;
  int n = 0;
  DATCXC("AB", extent, n);
  EXPECT_NEAR(extent, 4, 1e-5f);
  const Lines got = Since(from);
  EXPECT_EQ(got.back(), "control 74/5: -2 0.025 0");
}

TEST_F(TextTest, StrokeTextOnTheDevice) {
  const size_t from = Begin(gk::kCap2StrokeText);
  LINE3(10, 20, 0, 0);
  CHARC("ABC");
  EXPECT_EQ(Since(from), (Lines{"order 4/7: 0.7 0.5", "order 5/1: 10 20 0",
                                "order 4/12: 1 0 0 0 0 2 0 0 0 0 1 0 0 0 0 1", "order 7/2 n=3: AB C", "order 4/14 0"}));
  EXPECT_EQ(User(), (std::vector<float>{13, 20, 0}));
}

TEST_F(TextTest, SoftwareGlyphs) {
  const size_t from = Begin();
  LINE3(10, 20, 0, 0);
  CHARC("A");
  // The strokes of A: draw to (2, 6), draw to (4, 0), move to (3, 3), draw to
  // (1, 3), on units of 0.7 / 4 across and 0.5 / 6 up a cell of 1 by 2.
  EXPECT_EQ(Since(from), (Lines{"order 5/1: 10 20 0", "order 5/3: 10.35 21 0", "order 5/3: 10.7 20 0",
                                "order 5/1: 10.525 20.5 0", "order 5/3: 10.175 20.5 0"}));
  EXPECT_EQ(User(), (std::vector<float>{11, 20, 0}));
}

TEST_F(TextTest, ProportionalGlyphs) {
  const float w[4] = {0, 80, 0, 80};
  WINDW(w);
  CSIZES(21, 42);  // one unit of the proportional grid, 21 to the height
  CFONT(1);
  Open();
  BGNPIC(1);
  LINE3(0, 0, 0, 0);
  const size_t from = Listing().size();
  CHARC("A");
  EXPECT_EQ(Since(from), (Lines{"order 5/1: 1 0 0", "order 5/3: 9 21 0", "order 5/3: 17 0 0", "order 5/1: 4 7 0",
                                "order 5/3: 14 7 0"}));
  EXPECT_EQ(User(), (std::vector<float>{18, 0, 0}));
}

}  // namespace
