// The 2-D presentation package (routines 600-699): pages and axes, axis
// drawing and labels, nice label values and formats, curves, markers, bars,
// pies and legends, and the chart primitives the display module calls.
// Coordinates are page coordinates (the kernel's user coordinates) or plot
// coordinates (data values mapped through the axes). Texts are blank-padded.
// Every routine reports its errors through the kernel under its own routine
// number; an error of a routine called by another prints the call chain.
#pragma once

#include <string_view>

// ---- Page and axes ----
void DEFPAG(float low, float high, int dir);
void DEFAX(float a, float b, float step, int dir);
// Linear (DEFAXA) or logarithmic (DEFAXX, exponents) axis from |N| values;
// N < 0 reverses it.
void DEFAXA(const float* x, int n, int dir);
void DEFAXX(const float* x, int n, int dir);
void SELAX(int axisno);
void PLOPAG(float xp, float yp, float& xg, float& yg);
void PAGPLO(float xg, float yg, float& xp, float& yp);
void PLOREC(float x1, float x2, float y1, float y2, int mode);
void UNDEF(float& value);

// ---- Axis drawing ----
void AXIS(int pos, int axisno);
void AXANOT(std::string_view text, int dir);
void AXLAB(int kfmt, int nw, int nd);
void AXGLAB(int kfmt, int nw, int nd);
void AXALAB();
void AXXLAB();
void AXTIT(std::string_view text);
void AXGRD(int nsub, int mode);
void AXGGRD(int nsub, int mode);

// ---- Nice values and formats ----
void MIMATB(const float* x, int n, int inc, float& xmin, float& xmax);
void NICLAB(float amin, float amax, int n, float& bmin, float& bmax, float& step);
void NIGLAB(float amin, float amax, float& bmin, float& bmax);
void NICFMT(float a, float b, float c, int& kfmt, int& nw, int& nd);
void NIGFMT(float p, float q, int& kfmt, int& nw, int& nd);

// ---- Chart primitives ----
void MMLENG(std::string_view units, float& dx, float& dy);
void HACREP(int nlines, float width, int ncross, float cwidth);
void PLARRW(float x1, float y1, float x2, float y2, float head, float width, int fill);

// ---- Curves, markers and legends ----
void PLOTAB(const float* x, const float* y, int n, int mode);
void PLOMAR(const float* x, const float* y, int n, int marker);
void TABLEG(int linekind, int marker, std::string_view text);
void BLACIR(float x, float y, float r);
void BLAARC(float xc, float yc, float r, float start, float sweep, int sector);

// ---- Bars ----
void PLOBAR(const float* x, const float* y1, const float* y2, int n, float width, int dir);
// The display module's form with one more argument, accepted and ignored.
void PLOBAR(const float* x, const float* y1, const float* y2, int n, float width, int dir, int extra);
void HACBAR(const float* x, const float* y1, const float* y2, int n, float width, float angle, int dir);
void FILBAR(const float* x, const float* y1, const float* y2, int n, float width, int fill, int dir);
void BARLEG(float size, float angle, std::string_view text);
void FILLEG(float size, int fill, std::string_view text);

// ---- Pies ----
void DEFPIE(float xc, float yc, float r);
void PIEDEF(const float* v, int n);
void PIESET(std::string_view key, const int* ival, const float* rval);
void HACSEG(int iseg, std::string_view label, float angle);
void FILSEG(int iseg, std::string_view label, int fill);

// ---- Logo ----
void ZQBCOL(int i1, int i2);
void ZQBSIZ(std::string_view corner, float x, float y, std::string_view wh, float size, float& xmin, float& xmax,
            float& ymin, float& ymax);
void ZQBLOG(float xmin, float xmax, float ymin, float ymax, int i1, int i2, int i3);
