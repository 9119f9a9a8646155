// The built-in fonts: every glyph of every code and national set stays in
// its grid, nests at most three calls and ends; the capital A as drawn.
#include "graphics/kernel/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/kernel/font_tables.h"

namespace {

// One point of a walked glyph. Pen 1 draws to it from the point before and pen 0 only moves there;
// the defaulted comparison lets whole step lists be checked with EXPECT_EQ.
struct Step {
  int x, y, pen;
  bool operator==(const Step&) const = default;
};

// Decodes a signed coordinate from the low four bits: 0 to 10 stand for themselves and 11 to 15
// for -1 to -5, so 12 gives -2.
int Nibble(int v) {
  v &= 15;
  return v <= 10 ? v : 10 - v;
}

// Walks a stroke-font glyph; an empty string when it is sound, else what is
// wrong.
std::string WalkStroke(int start, std::vector<Step>* steps) {
  // x and y outlive each step because a byte may change just one of them; the glyph starts at (0,
  // 0).
  int n = start, x = 0, y = 0, depth = 0, deepest = 0;
  int stack[10];
  for (int guard = 0; guard < 2000; ++guard) {
    if (n < 0 || n >= 2 * (1298 - 339)) return "outside the table";
    const int b = STRFBY(n);
    // A byte from 128 up is a call of two bytes: its low four bits and the next byte form the
    // 12-bit target, so 0x81 0x20 goes to 288. The return offset n + 2 skips both bytes.
    if (b >= 128) {
      if (depth == 10) return "return stack full";
      stack[depth++] = n + 2;
      deepest = std::max(deepest, depth);
      if (deepest > 3) return "calls nested more than three deep";
      n = (b % 16) * 256 + STRFBY(n + 1);
      continue;
    }
    // A byte below 32 returns to the caller, or ends the glyph when no call is open.
    if (b < 32) {
      if (depth == 0) return "";
      n = stack[--depth];
      continue;
    }
    // Bytes 32 to 127 leave kinds 1 to 3: 1 sets x, 2 sets y, and 3 takes y from this byte and x
    // from the next. Bit 4 is the pen, so 0x56 draws to y = 6 with x unchanged.
    const int kind = (b >> 5) & 3;
    if (kind >= 2) y = Nibble(b);
    ++n;
    if (kind == 1) x = Nibble(b);
    if (kind == 3) x = Nibble(STRFBY(n++));
    if (x < -1 || x > 5 || y < -2 || y > 8) return "point outside the grid";
    if (steps) steps->push_back({x, y, (b >> 4) & 1});
  }
  return "no end";
}

TEST(StrokeFont, EveryGlyphIsSound) {
  for (int set = 0; set <= 12; ++set) {
    for (int code = 0; code < 300; ++code) {
      EXPECT_EQ(WalkStroke(STRFIX(code, set), nullptr), "") << "code " << code << " set " << set;
    }
  }
}

TEST(StrokeFont, CapitalA) {
  std::vector<Step> steps;
  ASSERT_EQ(WalkStroke(STRFIX(65, 2), &steps), "");
  EXPECT_EQ(steps, (std::vector<Step>{{2, 6, 1}, {4, 0, 1}, {3, 3, 0}, {1, 3, 1}}));
}

TEST(StrokeFont, LookUp) {
  EXPECT_EQ(STRFIX(10, 2), 0);  // the blank of code 32 starts the bytes
  EXPECT_EQ(STRFIX(32, 2), 0);
  EXPECT_EQ(STRFIX(35, 0), STRFIX(35, 2));
  EXPECT_EQ(STRFIX(35, 12), STRFIX(35, 2));
  EXPECT_EQ(STRFIX(160 - 32, 2), STRFIX(96, 2));  // codes 128-159 read 96-127
  struct Case {
    int code, set, as;
  };
  // National positions take the characters of their set.
  for (const Case& c : {Case{91, 2, 198}, Case{92, 2, 216}, Case{126, 2, 175}, Case{64, 4, 167}, Case{125, 11, 229},
                        Case{35, 6, 163}, Case{126, 8, 126}}) {
    // Code 126 in set 8 stays as it is, so it is compared with set 1; set 2 would give character
    // 175 there.
    if (c.as == c.code) {
      EXPECT_EQ(STRFIX(c.code, c.set), STRFIX(c.code, 1)) << c.code << " in set " << c.set;
    } else {
      EXPECT_EQ(STRFIX(c.code, c.set), STRFIX(c.as, 2)) << c.code << " in set " << c.set;
    }
  }
  EXPECT_NE(STRFIX(91, 1), STRFIX(198, 1));  // set 1 keeps the bracket
  // Offsets outside the table read as 0, which a glyph walk takes as a return or an end.
  EXPECT_EQ(STRFBY(-1), 0);
  EXPECT_EQ(STRFBY(5000), 0);
}

// Walks a proportional glyph from its stroke word.
std::string WalkProportional(int base, int start, std::vector<Step>* steps) {
  // Starts count from 1 within the font, so start 1 is the word at base itself.
  int w = base + start - 1, depth = 0, deepest = 0;
  int stack[10];
  for (int guard = 0; guard < 2000; ++guard) {
    if (w < 1 || w >= gk::kPropStrokeWords) return "outside the table";
    const int word = gk::kPropStrokes[w];
    // The top four bits choose the action: 0 returns or ends, 1 calls, 2 draws, 3 moves. The rest
    // is a call target or x and y of six bits each; a move to (11, 11) is 3 * 4096 + 11 * 64 + 11
    // = 13003.
    const int kind = word >> 12;
    if (kind == 0) {
      if (depth == 0) return "";
      w = stack[--depth];
      continue;
    }
    if (kind == 1) {
      if (depth == 10) return "return stack full";
      stack[depth++] = w + 1;
      deepest = std::max(deepest, depth);
      if (deepest > 3) return "calls nested more than three deep";
      w = base + (word & 4095) - 1;
      continue;
    }
    if (kind != 2 && kind != 3) return "unknown stroke word";
    if (steps) steps->push_back({(word >> 6) & 63, word & 63, kind == 2 ? 1 : 0});
    ++w;
  }
  return "no end";
}

TEST(ProportionalFont, EveryGlyphIsSound) {
  for (int f = 1; f <= 7; ++f) {
    // Each font has four header words: the base of its advances and starts, its national group, a
    // highest value, and the base of its strokes.
    const int base = gk::kPropHeader[4 * (f - 1)], group = gk::kPropHeader[4 * (f - 1) + 1];
    const int highest = gk::kPropHeader[4 * (f - 1) + 2], strokes = gk::kPropHeader[4 * (f - 1) + 3];
    const int slots = f == 6 ? 162 : 192;
    EXPECT_GE(highest, 127);
    for (int slot = 1; slot <= slots; ++slot) {
      for (int set = 1; set <= 11; ++set) {
        int index = base + slot - 1;
        // A negative advance -k marks national position k. Its real index is looked up by group
        // and set, 12 positions a set and 11 sets a group: group 0, set 4, k = 2 reads entry 12 *
        // 3 + 2 - 1 = 37.
        if (gk::kPropAdvance[index] < 0) {
          index = gk::kPropNational[12 * (11 * group + set - 1) - gk::kPropAdvance[index] - 1];
        }
        ASSERT_GE(gk::kPropStart[index], 1);
        EXPECT_GT(gk::kPropAdvance[index], 0) << "font " << f << " slot " << slot;
        EXPECT_EQ(WalkProportional(strokes, gk::kPropStart[index], nullptr), "")
            << "font " << f << " slot " << slot << " set " << set;
      }
    }
  }
}

TEST(ProportionalFont, CapitalA) {
  // Slot 1 belongs to code 32, the blank, so A is slot 34.
  const int slot = 65 - 31;
  EXPECT_EQ(gk::kPropAdvance[slot - 1], 18);
  std::vector<Step> steps;
  ASSERT_EQ(WalkProportional(gk::kPropHeader[3], gk::kPropStart[slot - 1], &steps), "");
  EXPECT_EQ(steps, (std::vector<Step>{{11, 11, 0}, {19, 32, 1}, {27, 11, 1}, {14, 18, 0}, {24, 18, 1}}));
}

}  // namespace
