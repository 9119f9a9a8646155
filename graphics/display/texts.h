// Texts of the display module: single texts, blocks of lines at a point,
// framed monitor blocks, label angles and justification, the character size
// and the drawing types of texts and curves.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// One text at the kernel's current position of the display being drawn.
void DW2TXT(std::string_view text);
// N lines of TEXTS (N fields of LTEXT characters) at the 3-D POINT; KIND is
// not read. STATUS -1 when N is 0 or less, else unchanged.
void DWDTXL(int kind, const float point[3], const char* texts, int ltext, int n, int& status);
// A framed block of N lines with its top left corner at fractions X, Y of the
// display's drawing area. Escape characters in the lines are written as they
// stand. STATUS -1 when no display is being drawn.
void DWDMON(float x, float y, int n, const char* texts, int ltext, int& status);
// Text angle and justification of the next label: OPTION 0 takes the angle
// of the line through the two POINTS (returned in ANGLE), 1 ANGLE itself.
void DWSTXA(const float points[6], int option, float& angle, float jh, float jv, int rotated);
// Label alignment: 0 horizontal, 1 along the member.
void DWSLAL(int mode);
// Node-label justification mode 0 or 1.
void DWSNLJ(int mode);
// Character size of the display being drawn: "ABSOLUTE" FACTOR times the
// base size, "RELATIVE" FACTOR times the current size.
void DWSCHS(std::string_view option, float factor);
// "PUT" / "GET" the font of the display being drawn (OBJECT TEXT), or the
// line type, marker or fill (CURVE-LINE, CURVE-MARKER, CURVE-FILL) of curve
// ID of the selected GRAPH display.
void DWOTYP(std::string_view option, std::string_view object, int id, FText type);

namespace dw {
// TEXT with every escape character doubled, so that it is drawn as it stands.
std::string Literal(std::string_view text);
// One line of an application's text at the 3-D point P, drawn as it stands.
void DrawLiteral(const float p[3], std::string_view text);
}  // namespace dw
