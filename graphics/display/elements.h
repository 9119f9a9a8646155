// Finite elements and member solids on a 3D display: element faces from the
// element tables, labels at centroids and nodes, tubes, cones and prisms of
// thin-walled sections, all through DWDPOL.
#pragma once

#include <string_view>

// Labels of the next element ELEMNO: SLOT 0 its centroid, 1..30 its nodes;
// NLINES (at most 2) fields of LTEXT characters in TEXTS.
void DWSLAB(int elemno, int slot, int nlines, const char* texts, int ltext);
// Draws element ID of TYPE with its node COORDS (x, y, z per node; shrunk in
// place) and NIDS node pick numbers IDS. STATUS 0, -1 no memory or a face of
// an unsupported node count, -2 no 3D display is being drawn.
void DWDELE(int id, int nids, const int* ids, float* coords, int type, int& status);
// One face of N nodes (corners and mid-sides alternating for 6 and 8); while
// the hidden display collects, quadratic faces are cut into flat pieces.
void DWDFAC(int id, int nv, const int* vpn, const float* x, const float* y, const float* z, int n, int kind,
            int& status);
// "GET" / "PUT" the shrink factor (DWOSRK) and the node-label factor (DWOSLP)
// of the selected display, kept within 0..1.
void DWOSRK(std::string_view option, float& factor);
void DWOSLP(std::string_view option, float& factor);

// A tube of radius R from P1 to P2 (X, Y, Z two points each). STATUS 0, -1
// no memory, -2 no length, -3 a radius not above 0.
void DWDTUB(int id, const float* x, const float* y, const float* z, float r, int& status);
// A cone with radius R1 at P1 and R2 at P2; statuses as DWDTUB.
void DWDCON(int id, const float* x, const float* y, const float* z, float r1, float r2, int& status);
// A prism of NSEG plate segments (section ends XS, YS, two per segment;
// thicknesses T) with the section's y axis toward ORIENT. STATUS 0, -1 no
// memory, or no length or ORIENT along the member.
void DWDPRI(int id, const float* x, const float* y, const float* z, const float orient[3], int nseg, const float* xs,
            const float* ys, const float* t, int& status);
// MODE 0 sets the ring division up for a member of length A and section
// size B; other modes give in B the distance of relative position A.
void DWWDIV(int mode, float a, float& b);
