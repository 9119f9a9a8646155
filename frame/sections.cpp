/*
 * Computes cross-section properties and the points at which stresses can be checked. SCTPRO uses
 * the 8-character type name to choose a property routine, which fills prop from index 1, and a
 * matching point routine, which runs only when ipoint is nonzero. The point routines give (y, z)
 * pairs measured from the centroid; all but the pipe pass them to Points, which numbers and stores
 * them. The caller owns the arrays and must allow for up to 24 names of lname characters and 48
 * coordinates.
 */
#include "frame/sections.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "database/settings/zenfor.h"
#include "frame/helpers.h"
#include "numerics/sections.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

// Name of point I: I right-adjusted in the first 2 characters.
void Name(char* names, int lname, int i) {
  // i counts from 0 and the names from 1. At most two characters of each slot are handed over for
  // writing.
  FWINTR(i + 1, FText(names + static_cast<std::ptrdiff_t>(i) * lname, std::min(2, lname)), std::min(2, lname));
}

// Writes the points (y, z) with their names 1, 2, ...
void Points(std::initializer_list<std::pair<float, float>> pts, int& n, char* names, int lname, float* coord) {
  // Point k is stored at coord[2k] and coord[2k + 1], and its place in the list gives its name, so
  // reordering a list renames its points.
  n = 0;
  for (const auto& [y, z] : pts) {
    coord[2 * n] = y;
    coord[2 * n + 1] = z;
    Name(names, lname, n);
    ++n;
  }
}

void Mirror(int n, float* coord) {
  for (int i = 0; i < n; ++i) coord[2 * i] = -coord[2 * i];
}

}  // namespace

void FGPBOX(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], tw = d[1], tb = d[2], tt = d[3], b = d[4];
  const float hw = h - tt - tb;
  const float a = tt * b + 2 * tw * hw + tb * b;
  // Centroid height above the bottom face, from the bottom plate, both webs and the top plate.
  // With h 10, b 6 and all thicknesses 1, the area is 28 and the moment 3 + 80 + 57 = 140, so zc
  // is 5.
  const float zc = (tb * b * tb / 2 + 2 * tw * hw * (tb + hw / 2) + tt * b * (h - tt / 2)) / a;
  const float zti = hw + tb - zc, zbi = zc - tb, yi = b / 2 - tw;
  int extreme = 0;
  if (DAKEYX("IC", "EXTREME FIBRE")) DAGEIC("EXTREME FIBRE", extreme);
  float yw, zt, zb;
  // At 0, also the value when the key is absent, the points lie at mid-thickness of the plates;
  // otherwise on the outer faces. For the box above, yw goes from 2.5 to 3 and zt from 4.5 to 5.
  if (extreme == 0) {
    yw = (b - tw) / 2;
    zt = zti + tt / 2;
    zb = zc - tb / 2;
  } else {
    yw = b / 2;
    zt = zti + tt;
    zb = zc;
  }
  Points({{yw, 0},
          {yw, zti},
          {yw, zt},
          {yi, zt},
          {0, zt},
          {-yi, zt},
          {-yw, zt},
          {-yw, zti},
          {-yw, 0},
          {-yw, -zbi},
          {-yw, -zb},
          {-yi, -zb},
          {0, -zb},
          {yi, -zb},
          {yw, -zb},
          {yw, -zbi}},
         n, names, lname, coord);
}

void FGPPIP(const float* d, int& n, char* names, int lname, float* coord) {
  // d[1] is the diameter. The points run in steps of 15 degrees from the positive y axis towards
  // positive z, so point 1 is (r, 0) and point 7 is (0, r).
  const double r = d[1] / 2.0;
  for (int k = 0; k < 24; ++k) {
    const double a = 15.0 * k * 3.14159265358979 / 180.0;
    coord[2 * k] = static_cast<float>(r * std::cos(a));
    coord[2 * k + 1] = static_cast<float>(r * std::sin(a));
    Name(names, lname, k);
  }
  n = 24;
}

void FGPUSI(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], bt = d[2], b1 = d[3], tt = d[4], bb = d[5], b2 = d[6], tb = d[7];
  float prop[16] = {};
  // The results start at prop[0] here, while SCTPRO passes prop + 1, so the values read below as
  // 14 and 15 are at 15 and 16 there.
  SCPUSI(d, prop);
  const float yl = prop[14], zc = prop[15];
  const float yr = bb - b2 + b1 - yl, yw = yr - b1, zt = h - zc - tt / 2, zb = tb / 2 - zc;
  Points({{yr, zt},
          {yw, zt},
          {yr - bt, zt},
          {yw, zt - tt / 2},
          {yw, 0},
          {yw, tb - zc},
          {bb - yl, zb},
          {bb - yl - b2, zb},
          {-yl, zb}},
         n, names, lname, coord);
}

void FGPBAR(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], bt = d[1], bb = d[2];
  // Centroid of a trapezoid above its bottom edge, then the width at that height by linear
  // interpolation. With h 9, bt 2 and bb 4, zc is 4, zt is 5 and wc is 28 / 9. h and the sum of
  // the widths must not be zero.
  const float zc = h * (bb + 2 * bt) / (3 * (bb + bt)), zt = h - zc, wc = (bt * zc + bb * zt) / h;
  Points({{wc / 2, 0},
          {bt / 2, zt},
          {0, zt},
          {-bt / 2, zt},
          {-wc / 2, 0},
          {-bb / 2, -zc},
          {0, -zc},
          {bb / 2, -zc},
          {0, 0}},
         n, names, lname, coord);
}

void FGPLSC(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], tw = d[1], b = d[2], tf = d[3];
  const int k = static_cast<int>(d[6]);
  // The web height leaves out the flange, so the corner is counted once in the area and in both
  // centroid distances.
  const float hw = h - tf, a = tf * b + tw * hw;
  const float zc = (tw * hw * (tf + hw / 2) + b * tf * tf / 2) / a, yc = (b * b * tf + tw * tw * hw) / (2 * a);
  const float zf = zc - tf / 2, ym = yc - tw / 2, yi = yc - tw, yt = b - yc;
  Points({{yt, -zf},
          {yt / 2, -zf},
          {0, -zf},
          {-yi, -zf},
          {-ym, -zf},
          {-ym, -(zc - tf)},
          {-ym, 0},
          {-ym, hw / 2 + tf - zc},
          {-ym, hw + tf - zc}},
         n, names, lname, coord);
  // The list above has the flange tip on the positive y side; a flag of 1 moves it to the negative
  // side.
  if (k == 1) Mirror(n, coord);
}

void FGPIOH(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], tw = d[1], bt = d[2], tt = d[3], bb = d[4], tb = d[5];
  const float hw = h - tt - tb, a = tt * bt + tw * hw + tb * bb;
  const float zc = (tb * bb * tb / 2 + tw * hw * (tb + hw / 2) + tt * bt * (h - tt / 2)) / a;
  const float zw = hw + tb - zc, zwb = zc - tb, zb = zc - tb / 2, zt = zw + tt / 2;
  // Points 1 to 9 lie on the centre lines of web and flanges; 10 to 13 are the flange corners on
  // the outer faces.
  Points({{bt / 2, zt},
          {0, zt},
          {-bt / 2, zt},
          {0, zw},
          {0, 0},
          {0, -zwb},
          {bb / 2, -zb},
          {0, -zb},
          {-bb / 2, -zb},
          {bt / 2, zt + tt / 2},
          {-bt / 2, zt + tt / 2},
          {bb / 2, -(zb + tb / 2)},
          {-bb / 2, -(zb + tb / 2)}},
         n, names, lname, coord);
}

void FGPCHN(const float* d, int& n, char* names, int lname, float* coord) {
  const float h = d[0], tw = d[1], b = d[2], tf = d[3];
  const int k = static_cast<int>(std::lround(d[7]));
  const float hw = h - 2 * tf, a = 2 * b * tf + tw * hw;
  // Distance of the centroid from the outer face of the web. The two flanges are equal, so the
  // centroid lies at mid-height and z can be measured from h / 2.
  const float yc = (2 * tf * b * b + tw * tw * hw) / (2 * a);
  const float zf = h / 2 - tf / 2, zi = h / 2 - tf, yi = yc - tw, ym = yc - tw / 2, yt = b - yc;
  Points({{yt, -zf},
          {0, -zf},
          {-yi, -zf},
          {-ym, -zf},
          {-ym, -zi},
          {-ym, 0},
          {-ym, zi},
          {-ym, zf},
          {-yi, zf},
          {0, zf},
          {yt, zf}},
         n, names, lname, coord);
  if (k == 1) Mirror(n, coord);
}

void SCTPRO(std::string_view type, float* dim, int ipoint, float* prop, int& n, char* names, int lname, float* coord,
            int& status) {
  status = 0;
  n = 0;
  const std::string t = FPadded(type, 8);
  using Points = void (*)(const float*, int&, char*, int, float*);
  // Stays null for GBEAMG, GRINGT and GRINGF. These are accepted with status 0, but get no points
  // and no property except prop[0].
  Points points = nullptr;
  if (t == "GBOX    ") {
    SCPBOX(dim, prop + 1);
    points = FGPBOX;
  } else if (t == "GCHANR  " || t == "GCHAN   ") {
    SCPCHN(dim, prop + 1);
    points = FGPCHN;
  } else if (t == "GIORHR  " || t == "GIORH   ") {
    SCPIOH(dim, prop + 1);
    points = FGPIOH;
  } else if (t == "GLSECR  " || t == "GLSEC   ") {
    SCPLSC(dim, prop + 1);
    points = FGPLSC;
  } else if (t == "GPIPE   ") {
    SCPPIP(dim, prop + 1);
    points = FGPPIP;
  } else if (t == "GUSYI   ") {
    SCPUSI(dim, prop + 1);
    points = FGPUSI;
  } else if (t == "GBARM   ") {
    // The bar routine takes the bottom width before the top width.
    std::swap(dim[1], dim[2]);
    SCPBAR(dim, prop + 1);
    // Swapped back because dim belongs to the caller and FGPBAR reads the top width from index 1.
    std::swap(dim[1], dim[2]);
    points = FGPBAR;
  } else if (t != "GBEAMG  " && t != "GRINGT  " && t != "GRINGF  ") {
    MSGPUT("S/R SCTPRO called with illegal section type $$$$$$$$");
    MSGTXT(t);
    MSGUSE(0);
    status = -1;
    return;
  }
  prop[0] = 0.0f;
  if (ipoint != 0 && points) points(dim, n, names, lname, coord);
}
