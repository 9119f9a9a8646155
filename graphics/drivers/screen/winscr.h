// The window layer of the screen driver: device windows 1-30 on the
// application's window layer, their repaint stores, the colour table, text,
// and the input events of the device windows. Coordinates handed in are
// pixels with y upward from the bottom of the current window; the layer
// flips them.
#pragma once

#include <cstdint>

#include "windowing/raster.h"

inline constexpr int kMaxDeviceWindows = 30;

// What a device window is made with.
struct WinScrCreation {
  int hidden = 0;
  int background = 0;  // colour index, -3 to 256
  int left = 0, top = 0, width = 100, height = 100;
  int store = 0;  // repaint store: negative none, 0 or more an off-screen copy
  int border = 0;
};

// A text to draw or measure.
struct WinScrTextRecord {
  int x = 0, y = 0;  // left end of the baseline
  int colour = 1;
  int font = 0;  // 0-15
  int height = 0;
  int slant = 0;
  int alignment = 0;  // 0 left .. 1000 right
};

// The pointer result of an input request.
struct WinScrInput {
  int x = 0, y = 0;  // end pixel, platform y (downward)
  int value = 0, status = 0, modifiers = 0, code = 0;
  int position = 0;  // 1-based position of the event's window in the list, 0 none
};

void WinScrSetParent(int main_window, int instance);
// Returns the status (0), horizontal and vertical resolution, horizontal
// size in millimetres and colour count - 1.
void WinScrOpen(int palette, int selector, int& status, int& hres, int& vres, int& hsize, int& colours);
void WinScrCreateWindow(int w, int kind, int parent, const WinScrCreation& record, const char* title);
void WinScrSelectWindow(int w);
// Client width - 1 and height - 1 of window W (kind 3: W is a window of the
// layer), kept for the window when RECORD is set.
void WinScrClientSize(int kind, int w, int record, int& width, int& height);
void WinScrDefaultFont();
void WinScrDeleteFont();
void WinScrClear(int w);
// Frees the repaint store of window W (the window stays).
void WinScrReleaseStore(int w);
// PEN: colour index, line type, width.
void WinScrPolyline(const int* x, const int* y, int n, const int pen[3]);
void WinScrPolygon(const int* x, const int* y, int n, int colour, int mode);
void WinScrCellRow(int x, int y, const int* colours, int n);
void WinScrSetColours(int first, const int* rgb, int count);
// Draws (DRAW set) or only measures the text; returns its width in pixels.
int WinScrText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw);
// Waits until a button is released or a key typed in a listed window (the
// window numbers LIST[0..count-1]).
void WinScrRequestInput(const int* list, int count, WinScrInput& out);
// Takes the pointer moves waiting at the head of the queue (nothing else);
// the last pointer position (platform y) and the device window of the last
// pointer event (0 none).
void WinScrSampleInput(int& x, int& y, int& window);

namespace scr {

// The layer's handle of device window W, 0 when it has none.
int DeviceWindowHandle(int w);
// The repaint store of device window W, or null.
const win::Raster* DeviceWindowStore(int w);
// The colour of colour index I as drawn (fixed colours -1 to -3 included).
win::Pixel ColourOf(int i);
// The identifier of the last hot-key press (27 for Shift+Esc), 0 when none;
// cleared by the reading.
int TakeAbortRequest();
// Everything as at program start (tests).
void ResetLayerForTests();
// The driver's side: device window W was resized, its size is read again
// before it is next used.
void MarkResized(int w);

}  // namespace scr
