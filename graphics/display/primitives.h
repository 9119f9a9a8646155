// Polygons and lines of model displays, the hidden display (depth-sorted
// items, shaded from a light point) and picking of drawn objects.
#pragma once

#include <cstdint>
#include <string_view>

// A polygon of N vertices (3..10; KIND 2001 an outline of any count, one
// vertex the line to a second point) with pick number ID; VPN the pick
// numbers of the vertices (NV of them read). KIND 0 the display's default,
// 1001..2000 a fill of kind KIND - 1000 and every edge, 2001 the outline,
// others a fill. STATUS 0, -1 the item store ran out of memory.
void DWDPOL(int id, int nv, const int* vpn, const float* x, const float* y, const float* z, int n, int kind,
            int& status);
// A line between two points; LTYPE -1 the display's default. STATUS 0, -1.
void DWDLIN(int id, const float* x, const float* y, const float* z, int ltype, int& status);
// True when all N points lie beyond one side of the current window; MODE
// non-zero maps user points to window coordinates first.
bool DWWOUT(int mode, int n, const float* x, const float* y, const float* z);
// Draws a polygon with its surface colour SURF and NEC edge colours EC, NLT
// edge line types LT.
void DWWPOL(const float* x, const float* y, const float* z, int n, int kind, int surf, int nec, const int* ec, int nlt,
            const int* lt);
// Draws a line between two points.
void DWWLIN(const float* x, const float* y, const float* z, int colour, int ltype);

// ---- Hidden display ----

// "ON" collects the coming items (shaded); another text lets later items
// trail on top. STATUS 0, 1 refused (picking on), -1 no memory.
void DWSHID(std::string_view onoff, float fineness, int& status);
// Draws the collected items far to near and empties the store.
void DWBHID();
// Stores a polygon or a line item; STATUS 0, 1 nothing collects, -1 no
// memory.
void DWWSPL(int id, const float* x, const float* y, const float* z, int n, int kind, int surf, int nec, const int* ec,
            int nlt, const int* lt, int& status);
void DWWSLN(int id, const float* x, const float* y, const float* z, int colour, int ltype, int& status);
// Appends a key and a record position; STATUS 0 or -1.
void DWWKEY(int key, int record, int& status);
// Releases every record and both arrays.
void DWWFRE();
// MODE 1: the shade of a polygon of N vertices into COLOUR (unchanged when
// they span no plane); other modes set the shading up.
void DWWSHD(int mode, int n, const float* x, const float* y, const float* z, int& colour);

// ---- Picking ----

// "ON" collects the coming items for picking. STATUS 0, 1 refused (hidden
// display on), -1 no memory.
void DWSPCK(std::string_view onoff, int& status);
// Records the collected items near to far into the pick picture.
void DWBPCK();
// The pick number OBJECT of the object under the pointer (FOUND 1), when
// REQ > 0. A and B are not read.
void DWGHIT(float a, float b, int req, int& found, int& object);

namespace dw {
// Store modes (tests).
int HiddenMode();
int PickMode();
// The words of a stored record at REF (tests read records back).
const std::int32_t* Record(int ref);
}  // namespace dw
