// Colours of the display module: the named colour table (Default, Mono ramps,
// Specified), its transfer to the kernel, the colours of each display's
// objects and their kernel colour indices.
#pragma once

#include <string>
#include <string_view>

// Defines the named colour table: KIND "Default" (34 colours), "Mono-Grey",
// "Mono-Red", "Mono-Green", "Mono-Blue" (a ramp of N shades) or "Specified"
// (N colours named in NAMES, N fields one after the other, with hue,
// lightness and saturation in HLS, 3 x N). Entries 1 and 2 (background and
// anti-background) are kept by the ramps and Specified tables.
void DWWCDF(std::string_view kind, int n, std::string_view names, const float* hls);
// Sends the table to the kernel (state "Colour Init" required).
void DWWCTB();
// GET or PUT the colour of OBJECT (POINT, LINE, POLYGON-SURFACE,
// POLYGON-EDGE, ELEMENT-CENTROID, ELEMENT-NODE, ELEMENT-EDGE, TEXT, CURVE)
// of the selected display; NUMBER the edge number or the curve ID. COLOUR a
// table name or DEFAULT.
void DWOCOL(std::string_view option, std::string_view object, int number, std::string& colour);
// The colour link of PRIMITIVE in the selected display's slot: DEFAULT or an
// element object.
void DWWCIN(std::string_view primitive, std::string_view object);
// The kernel colour index of an object number (1..8, or -1, -2, ... for
// curves) with its colour code (-1 DEFAULT).
int DWWGCO(int object, int code);
// Makes DWWGCO(OBJECT, CODE) the kernel's current colour.
void DWWSCO(int object, int code);

namespace dw {
// The colour code of a primitive (object 1..4 or 8) in the selected display,
// following its colour link; EDGE the polygon edge (1..10) for POLYGON-EDGE.
int PrimitiveCode(int object, int edge = 1);
// The colour output flag (1 colour, 0 all folds to the foreground).
void SetColourOutput(int on);
}  // namespace dw
