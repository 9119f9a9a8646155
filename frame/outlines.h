// Section outlines, the element list of a member, and displacements along
// a member's beam elements interpolated from the node results by beam
// shape functions.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Outline of section TYPE (found by abbreviation among the standard types,
// case ignored; an exact entry wins) with dimension values DIM (property
// values for "GBEAMG") for a segment of length SEGLEN: NPL plates (at most
// 4), plate p from (Y[2p], Z[2p]) to (Y[2p+1], Z[2p+1]) with thickness
// T[p], centroid at the origin. STATUS 0, or -1 for a type without an
// outline (NPL 0).
void FGSOUT(std::string_view type, const float* dim, float seglen, int& npl, float* y, float* z, float* t, int& status);

// The segments ("BY-SEG") or elements ("BY-ELE", "BY-ADR") of member
// IAREC: N, their element numbers (negative against the member; "BY-ADR":
// the MEM record named after the element, -1 none), lengths, relative
// start positions (N + 1 values, the last 1.0) and the MEM.LEN entry of
// each (from 1). Any other option is a programming error that stops the
// program.
void GTELEN(int iarec, std::string_view option, int& n, int* ids, float* lengths, float* relpos, int* entries);

// Displacements at N positions: element E[k], its length L[k], natural
// coordinate XI[k] (-1 at end a, +1 at end b, in the member's direction),
// for loadcase IREC and result KIND; CSYS "GLOBAL" or member axes; SHAPE
// "RIGID", "TOTAL" or "REL..." (relative to the chord); COS the member
// axes (12 values). D(6, N) real and B(12, N) complex results. STATUS 0;
// 1 the last node read had no results; -1 IREC is -1; the status of a
// failed element read or of a failed node-result read.
void FGEDSP(int n, const int* e, const float* l, const float* xi, int irec, int kind, std::string_view csys,
            std::string_view shape, const float* cos, int& ical, int& icpx, FText name, float* d, float* b,
            int& status);

// Displacement at XI of an element of length L from its end values: real
// RE(12) (six at end a, six at end b) and complex CE(24) (six real and six
// imaginary parts at a, then at b) by the complex flag ICPX; U(6) and
// UC(12).
void FWBDSP(std::string_view csys, std::string_view shape, float xi, float l, const float* cos, const float* re,
            const float* ce, int icpx, float* u, float* uc);

// Shape function values at XI for length L: NL(2), G(4), H(4).
void FWSHPF(float xi, float l, std::string_view shape, float* nl, float* g, float* h);

// Displacement (6) from the end values (12) and the shape function values.
void FWBINT(const float* ends, const float* nl, const float* g, const float* h, float* out);
