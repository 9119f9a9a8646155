// The order decoding shared by the screen and printer drivers: the driver
// state record, the transformation, batched lines and polygons, markers,
// text with the national character sets, colours. Each driver gives the
// drawing operations of its layer and handles its own differences.
#pragma once

#include <span>
#include <vector>

#include "graphics/drivers/screen/winscr.h"
#include "graphics/kernel/driver_protocol.h"

namespace scr {

struct Surface {
  void (*polyline)(const int* x, const int* y, int n, const int pen[3]);
  void (*polygon)(const int* x, const int* y, int n, int colour, int mode);
  void (*cell_row)(int x, int y, const int* colours, int n);
  void (*set_colours)(int first, const int* rgb, int count);
  int (*text)(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw);
};

inline constexpr int kMaxPoints = 200;

struct Rect4 {
  float xext = 1, xctr = 0.5f, yext = 1, yctr = 0.5f;
};

struct DriverState {
  float cx = 0, cy = 0;    // current point
  float lx = 0, ly = 0;    // last transformed point
  float a1x = 0, a1y = 0;  // end of a text baseline
  float a2x = 0, a2y = 0;  // tip of a text up vector
  float sx = 1, sy = 1, tx = 0, ty = 0;
  float unit = 1;  // E
  float text_width = 1, text_height = 1, align = 0;
  int marker_half = 0;
  int line_type = 1, line_width = 0, colour = 1, bank = 0;
  int polygon_mode = 0;
  int pen_state = 0;
  int picture = 0;
  int charset = 0, font = 0;
  int pending_error = 0;
  int max_colour = 1, max_pattern = 0, colour_display = 0;
  // Buffered points: lines are drawn in batches of kMaxPoints, polygons
  // keep every point until they close.
  std::vector<int> px = std::vector<int>(kMaxPoints), py = std::vector<int>(kMaxPoints);
  int count = 0;
  int pen[3] = {-1, -1, -1};
  Rect4 window, viewport;
  int valid = 0;
  int hres = 0, vres = 0, hsize = 0;  // resolution - 1 and width in mm
  float unit_size = 0;                // metres of E pixels
  int cont_x = 0, cont_y = 0;         // continuation point of left-aligned text
};

// Recomputes the transformation from the window and viewport.
void Transform(DriverState& d);
// Draws the buffered polyline (two or more points); empties the buffer and
// lifts the pen.
void FlushLine(DriverState& d, const Surface& s);
// The maximum pattern number and colour flags for MAX colour index.
void SetColourRange(DriverState& d, int max);
// The shared orders of the screen and printer (ops 4, 5, 7, 8 classes 0,
// 1, 11, 12 and 13, 11 and 12). Returns true when the order was one of
// them; MARK is set when it drew something.
bool SharedOrder(DriverState& d, const Surface& s, const gk::OrderPacket& o, bool& mark);
// Text of N characters (one per element) along the baseline and up vectors;
// returns the width in pixels. DRAW 0 only measures.
int TextRun(DriverState& d, const Surface& s, const unsigned char* chars, int n, float bx, float by, float ux, float uy,
            int draw);
// Control function 10: the extent of the text of the order packet's
// integer area (-control word 1 characters) along the baseline and up
// vectors of control reals 2-5, in window units of E = UNIT pixels.
void TextExtent(DriverState& d, const Surface& s, float unit);
// On a colour device, the default colour table into colour indices 2 to
// min(highest colour index, LAST).
void SetDefaultColours(const DriverState& d, const Surface& s, int last);
// Control function 1: as many WORDS as control word 1 asks for into the
// order packet from its word 1 on, as many REALS as control word 3 asks for
// into its real area.
void Describe(std::span<const int> words, std::span<const float, 6> reals);
// The national replacement of character C in character set SET.
unsigned char National(int set, unsigned char c);
// The default colour table (red, green, blue), 18 entries.
extern const int kDefaultColours[18][3];

void ResetPrinterForTests();

}  // namespace scr
