// Inside the presentation packages: the state that the 2-D package shares
// with the 3-D surface package, the routine protocol (entry, exit, argument
// numbers, errors under the package routine), and the internal drawing and
// label routines the chart, axis and surface routines share.
#pragma once

#include <cstdint>
#include <string_view>

namespace gk::pkg {

inline constexpr float kUndefined = 1.0e30f;
inline constexpr float kDegree = 0.017453292f;
inline constexpr float kPi = 3.14159265f;

// The current axis.
struct Axis {
  float min = 0, max = 1, step = 1, tick0 = 0, len = 0, ticoff = 0, ticstp = 0;
  int ntick = 0;
};

// A blanked area.
struct BlankArea {
  int kind = 0, first = 0, count = 0, active = 0;
};

struct Package {
  int common = 0;  // 0 unset, 2 set by the 2-D package, 1 by the 3-D package
  int nest = 0;
  int stack[5] = {};
  int savcnt = 0;
  int argument = 0;
  float pagmin[3] = {0.15f, 0.15f, 0.15f}, pagmax[3] = {0.85f, 0.85f, 0.85f};
  int pagchg[3] = {1, 1, 1};
  float axmin[3] = {}, axmax[3] = {1, 1, 1}, axstep[3] = {1, 1, 1};
  int axdef[3] = {}, axchg[3] = {}, axdisc[3] = {};
  int trfok = 0;
  float scale[2] = {1, 1}, offset[2] = {0, 0};  // the plot-to-page mapping
  float tick0[2] = {}, ticoff[2] = {}, ticstp[2] = {};
  int ntick[2] = {};
  int curdir = 0, cursid = 0;
  Axis cur;
  float runoff = 0, ticsgn = -1;
  float axfrm[16] = {};
  int pagfrm = 1;
  float savoff[2][2] = {};
  int nxtflg[2][2] = {};
  int annopt[3] = {};
  int axlknd = 1;
  float undval = kUndefined, epstol = 1.0e-6f;
  float chr[10] = {};
  // Chart drawing.
  float lstpnt[2] = {};
  int datmod[4] = {1, 1, 1, 1};
  float datinc[4] = {};
  int slotax[4] = {1, 2, 3, 0};
  float slotlv[4] = {};
  float penwid = 0.3f, hatspf = 2.0f;
  int hatnum = 1;
  float hatwid = 0;
  int crsnum = 0;
  float crswid = 0;
  int outknd = 1, frmknd = 1;
  // Blanked areas.
  int nblka = 0, nblkp = 0;
  BlankArea areas[100];
  float blkx[1000] = {}, blky[1000] = {};
  int blkovf = 0, blkon = 0;
};

Package& P();

// Whether a data value counts as undefined: at or above the marker, or not
// finite.
inline bool Undefined(float v) { return !(v < P().undval) || v != v || v < -3.0e38f; }

// ---- Protocol ----
void VXPINI();
void VXPENT(int routine);
void VXPEXI();
void VXPARG(int n);
// VXERR under the running package routine and argument.
int Error(int code, int value);
// The range check of an integer argument: error 11 severity 3 outside.
int Check(int arg, int value, int low, int high);
// The package routine running now (0 outside).
int Running();
// Clears the package state (kernel reset for tests).
void ResetForTests();

// ---- Page and axes ----
void VXPTRF();
void VXPAXC(int dir);
int VXPOPT(std::string_view list, int len, int n, std::string_view text);
// Page coordinate of plot value V along direction D (1 or 2).
inline float ToPage(int d, float v) { return P().scale[d - 1] * v + P().offset[d - 1]; }
// The kernel's character data into the character copy.
void Characters();

// ---- Labels ----
void VXPNUM(float value, int kfmt, int nw, int nd, int& start, char* text, int len, float& width);
void NicLab(float amin, float amax, int n, float& bmin, float& bmax, float& step);
void NicFmt(float a, float b, float c, int& kfmt, int& nw, int& nd);

// ---- Drawing primitives ----
void VXPPEN(float x, float y, int code);
void VXPPOL(const float* x, const float* y, int n, int close, int kind);
float VXPVAL(int slot, const float* array, int i);
void VXPEND();
void VXPTXT(float x, float y, std::string_view text);
// The hatch and fill routines: X and Y are changed during the call and
// restored.
using FillRoutine = int (*)(float* x, float* y, int n, const int* iparts, int nparts, float xref, float yref,
                            float spacing, float angle, int kind);
int VXPHAT(float* x, float* y, int n, const int* iparts, int nparts, float xref, float yref, float spacing, float angle,
           int kind);
int VXPFIL(float* x, float* y, int n, const int* iparts, int nparts, float xref, float yref, float spacing, float angle,
           int fill);
void VXPARC(float xc, float yc, float r, float a0, float sweep, int nmax, float* x, float* y, int& n);
// The units of one millimetre; KEY as MMLENG's, without the protocol.
bool Millimetre(std::string_view units, float& dx, float& dy);

// ---- Markers and blanked areas ----
void VXPMRK(int kind, float x, float y, float& size, int blank);
int VXPBLK(const float* x, const float* y, int n, int mode);
int VXPBPO(const float* x, const float* y, int n);
int VXPBRE(float x1, float x2, float y1, float y2);

// ---- Axes through a kernel transformation ----
void VXPAXT();

}  // namespace gk::pkg
