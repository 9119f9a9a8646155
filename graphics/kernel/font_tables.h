// The kernel's built-in font tables (generated into font_tables.cpp by
// graphics/kernel/tools/gen_fonts.py from the glyph sources in fonts/).
#pragma once

#include <cstdint>

namespace gk {

// Stroke font (soft font 0): words 13-144 the national substitutes (12 per
// national set 1-11 at words 12 set + 1..12), words 145-240 the glyph entries
// of codes 32-127 (word code + 113), words 241-336 those of codes 160-255
// (word code + 81), words 339 on the stroke bytes, two per word (the even
// byte in bits 8-15). An entry is the byte where the glyph starts, or -k for
// national position k.
extern const std::int32_t kStrokeFont[1298];

// Proportional outline (soft fonts 1-7). Per font f, words 4(f-1).. of the
// header: glyph base, national group (0 keeps the ASCII glyphs), highest
// code, stroke base. A slot's advance and start are at glyph base + slot - 1
// (-k for national position k); kPropNational holds for group g and national
// set a at 12 (11 g + a - 1) the slot index of each position. Stroke words:
// bits 12-15 the kind (0 end or return, 1 call of word number bits 0-11, 2
// draw, 3 move), bits 6-11 x, bits 0-5 y (grid 0-63, baseline 11, capital
// height 32, origin x 10).
extern const std::int16_t kPropHeader[28];
extern const std::int16_t kPropAdvance[366];
extern const std::int16_t kPropStart[366];
extern const std::int16_t kPropNational[660];
extern const std::uint16_t kPropStrokes[];
extern const int kPropStrokeWords;

inline constexpr int kPropTop = 32;
inline constexpr int kPropBaseline = 11;
inline constexpr int kPropLeft = 10;
inline constexpr int kPropUnit = kPropTop - kPropBaseline;

}  // namespace gk
