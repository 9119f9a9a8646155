// Graph data of the display module: the pool of data vectors, the curve
// table and the curve list of each GRAPH display, and the graph options.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// ---- Data vectors (pool of 100 vectors, 20,000 values) ----

// ID below 1: a new vector (its ID returned); else the vector ID is replaced.
// STATUS 0, 1 pool full, 2 unknown ID.
void DWNVEC(int& id, int n, const float* values, int& status);
// Deletes vector ID; ID below 0 clears the pool.
void DWKVEC(int id);
// Length of vector ID, 0 when there is none.
int DWWVLN(int id);
// Values FIRST.. of the real vector ID, at most N; N the number copied.
// STATUS 0, or 2 (N 0) when no real vector has that ID.
void DWWGVE(int id, int first, int& n, float* values, int& status);
// The same for a text vector, TEXTS holding N fields of LTEXT characters.
// STATUS 4 when LTEXT is below the vector's width.
void DWWGVT(int id, int first, int& n, char* texts, int ltext, int& status);

// ---- Curves (IDs 1..100) ----

// A curve of vectors IDX, IDY, IDZ, IDL (each used when above 0) with a
// legend; ID -1 when the table is full.
void DWNCUR(int idx, int idy, int idz, int idl, std::string_view legend, int& id, int& status);
// ID below 0 deletes every curve.
void DWKCUR(int id);
// "ADD" curve ID of type CTYPE to the selected GRAPH display. STATUS 3 wrong
// state, 1 the display holds 50 curves, 2 unknown curve.
void DWOCUR(std::string_view option, int id, std::string_view ctype, int& status);
// A 2-D curve in one call: vectors from X and Y, the curve, added as CTYPE.
void DWNCXY(int n, const float* x, const float* y, std::string_view legend, std::string_view ctype, int& idx, int& idy,
            int& idc, int& status);
// GET / PUT the curve type (Points, Histogram, Bar2D, Bar3D, Pie2D, Surface,
// Contour) of curve ID in the selected display.
void DWOCTY(std::string_view option, int id, FText ctype);
// GET / PUT vector ID of the active curve's array NAME ("X", "Y", "Z",
// "Label", "A" the bar widths).
void DWOARR(std::string_view option, std::string_view name, int& id);
// GET / PUT the legend of the active curve.
void DWOLEG(std::string_view option, FText legend);
// ID below 0 creates a curve (its ID returned), else makes ID active. STATUS
// 1 for an ID never given.
void DWWACU(int& id, int& status);

// ---- Graph options of the selected GRAPH display ----
// OPTION by its first letter: "G" GET, "P" PUT ("L" / "U" lock and unlock
// where said); AXIS "X", "Y", anything else Z.

// The axis title (60 characters); "L" locks it against PUT, "U" unlocks.
void DWOATI(std::string_view option, std::string_view axis, FText title);
// The legend title.
void DWOLTI(std::string_view option, FText title);
// Title line N (1..8) of every graph; no state required.
void DWOTIT(std::string_view option, int n, FText title);
// FIXED and, when it is not 0, the axis limits and tick step.
void DWOALM(std::string_view option, std::string_view axis, int& fixed, float& minimum, float& maximum, float& step);
// "LINEAR" or "LOG" spacing of the axis.
void DWOASP(std::string_view option, std::string_view axis, FText spacing);
// "Adjust" or "Fixed" margins.
void DWOGAD(std::string_view option, FText cadj);
// N free text lines (at most 20 of 26 characters), TEXTS holding N fields of
// LTEXT characters.
void DWOPTX(std::string_view option, int n, char* texts, int ltext);
// The contour levels of the curve added last.
void DWOCON(std::string_view option, float& minimum, float& maximum, float& step);

// ---- Graph drawing ----

// Draws the selected GRAPH display being drawn: axes, titles, legend, free
// texts and every curve. STATUS 0, 1 not everything drawn, 3 wrong state.
void DWDGRA(int& status);
// The range and tick step of axis "X", "Y" or "Z" over the drawn curves (in
// decades on a logarithmic axis). STATUS 0 or 1.
void DWWAXE(std::string_view axis, float range[2], float& step, int& status);
// The data range of curve ID on AXIS. STATUS 0, 1 a text vector, 2 no such
// curve or axis.
void DWWRNG(std::string_view axis, int id, float& minimum, float& maximum, int& status);
// The pie of curve ID in its cell of the plot area X1..X2, Y1..Y2. STATUS 0,
// 1 not drawn, 2 not a drawn pie of the display, 3 wrong state.
void DWWPIE(int id, float x1, float x2, float y2, float y1, int& status);
// Draws curve ID of the display being drawn. STATUS 0, 1 not drawn, 2 not a
// drawn curve of the display, 3 wrong state.
void DWDCUR(int id, int& status);
// The default line type and marker of curve number N for a DEFAULT code.
void DWWDLT(int n, int& code);
void DWWDMK(int n, int& code);
