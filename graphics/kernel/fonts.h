// The kernel's stroke font (soft font 0), as the text-writing drivers read
// it: glyph start bytes and stroke bytes.
//
// Stroke bytes: 0-31 end of a sequence (return from a call, or end of the
// glyph); 32-127 a pen step, bit 4 the pen (1 draw, 0 move), bits 5-6 the
// kind (1 new x = low nibble; 2 new y = low nibble; 3 new y = low nibble and
// new x = low nibble of the next byte); 128-255 a call of byte (low nibble) x
// 256 + next byte, returning two bytes on. A nibble of 0-10 is that value,
// 11-15 stand for -1 to -5. Glyphs start at 0,0 on a grid of x -1..5 and y
// -2..8 (capitals 4 wide and 6 high) and nest calls at most three deep.
#pragma once

#include <functional>

// The byte where the glyph of CODE starts in national character set SET
// (1-11; any other set is taken as 2). Codes below 32, and above 255, are
// taken as 32.
int STRFIX(int code, int set);
// Stroke byte N (0-255); 0 outside the table.
int STRFBY(int n);

namespace gk {

// Walks the glyph of CODE in national set SET: STEP(x, y, down) for every
// pen step, in grid units, with DOWN false for a move and true for a draw.
void WalkGlyph(int code, int set, const std::function<void(int x, int y, bool down)>& step);

}  // namespace gk
