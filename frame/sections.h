// Beam section properties and stress points of the standard section types.
//
// Dimension values by type (1-based): "GBOX" H, TW, TB, TT, B; "GPIPE" 2 D;
// "GUSYI" H, TW, BT, B1, TT, BB, B2, TB; "GBARM" H, BT, BB; "GLSEC",
// "GLSECR" H, TW, B, TF, 7 K; "GIORH", "GIORHR" H, TW, BT, TT, BB, TB;
// "GCHAN", "GCHANR" H, TW, B, TF, 8 K. Stress points are (y, z) pairs from
// the centroid, z upwards; point i is named by i right-adjusted in 2
// characters.
#pragma once

#include <string_view>

// The properties of section TYPE (8 characters, compared exactly) with
// dimension values DIM into PROP (value 1 = 0, then the 16 values of the
// section routine; at least 17 values of room), and when IPOINT is not 0
// its N stress points: NAMES (N texts of LNAME characters, 2 written) and
// COORD (2 per point). STATUS 0, or -1 for an illegal type (message,
// nothing written). "GBEAMG", "GRINGT", "GRINGF": only value 1 is set.
void SCTPRO(std::string_view type, float* dim, int ipoint, float* prop, int& n, char* names, int lname, float* coord,
            int& status);

// Stress points of one section type (NAMES: N texts of LNAME characters).
void FGPBOX(const float* dim, int& n, char* names, int lname, float* coord);
void FGPPIP(const float* dim, int& n, char* names, int lname, float* coord);
void FGPUSI(const float* dim, int& n, char* names, int lname, float* coord);
void FGPBAR(const float* dim, int& n, char* names, int lname, float* coord);
void FGPLSC(const float* dim, int& n, char* names, int lname, float* coord);
void FGPIOH(const float* dim, int& n, char* names, int lname, float* coord);
void FGPCHN(const float* dim, int& n, char* names, int lname, float* coord);
