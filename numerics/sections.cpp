#include "numerics/sections.h"

#include <algorithm>
#include <cmath>

namespace {
inline float Sq(float v) { return v * v; }
inline float Cu(float v) { return v * v * v; }
}  // namespace

void SCPBOX(const float* dim, float* prop) {
  const float hz = dim[0], ty = dim[1], tb = dim[2], tt = dim[3], by = dim[4], sfy = dim[5], sfz = dim[6];
  // b0 and hm are the distances between the mid-lines of opposite walls, which torsion needs; hw
  // is the clear web height between the flanges.
  float b0 = by - ty, tf = tb + tt, hm = hz - tf / 2, hw = hz - tb - tt;
  float aw = hw * ty, at = tt * by, ab = tb * by;
  float zt = hz - tt / 2, zb = tb / 2, zw = (hz + tb - tt) / 2;
  float a = 2 * aw + at + ab;
  float zc = (at * zt + ab * zb + 2 * aw * zw) / a;
  // Closed-tube torsion: four times the squared mid-line area over the sum of wall length /
  // thickness. With hz 10, by 6 and all walls 1, b0 is 5 and hm is 9, giving 8100 / 28, about
  // 289.3.
  float it = 4 * Sq(b0 * hm) / (2 * hm / ty + b0 / tt + b0 / tb);
  float iy =
      (2 * ty * Cu(hw) + by * (Cu(tt) + Cu(tb))) / 12 + ab * Sq(zc - zb) + at * Sq(zt - zc) + 2 * aw * Sq(zw - zc);
  float iz = (2 * hw * Cu(ty) + tf * Cu(by)) / 12 + aw * Sq(b0) / 2;
  float sz = aw * b0 / 2 + tf * Sq(by) / 8;
  float sy = ty * Sq(zc - tb) + ab * (zc - zb);
  prop[0] = a;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  prop[4] = 0;
  // With one common wall thickness t this reduces to 2 b0 hm t; hz 10, by 6 and walls of 1 give
  // 90.
  prop[5] = it * (b0 + hm) / (b0 * hm);
  prop[6] = std::min(iy / (hz - zc), iy / zc);
  prop[7] = 2 * iz / by;
  prop[8] = iz * tf / sz * sfy;
  prop[9] = 2 * ty * iy / sy * sfz;
  prop[10] = 0;
  // zt - zb equals hm, so zt - tb hm / tf is the mean flange height weighted by thickness;
  // subtracting zc makes it an offset from the centroid.
  prop[11] = zt - zc - tb * hm / tf;
  prop[12] = sy;
  prop[13] = sz;
  prop[14] = by / 2;
  prop[15] = zc;
}

// A ring bends equally about any diameter, so the polar moment is formed once and halved for both
// axes. dim[0] is not read.
void SCPPIP(const float* dim, float* prop) {
  const float pi = 3.1415927f;
  const float dy = dim[1], t = dim[2], sfy = dim[3], sfz = dim[4];
  float di = dy - 2 * t;
  float it = pi * (Sq(Sq(dy)) - Sq(Sq(di))) / 32;
  // First moment of half the ring about its diameter. For dy 10 and t 1 it is (1000 - 512) / 12 =
  // 40.67, and the shear areas before their factors are about 14.25, roughly half the area of
  // 28.27.
  float s = (Cu(dy) - Cu(di)) / 12;
  prop[0] = pi * t * (dy - t);
  prop[1] = it;
  prop[2] = it / 2;
  prop[3] = it / 2;
  prop[4] = 0;
  prop[5] = it / (dy / 2);
  prop[6] = (it / 2) / (dy / 2);
  prop[7] = (it / 2) / (dy / 2);
  prop[12] = s;
  prop[13] = s;
  prop[8] = 2 * t * (it / 2) / s * sfy;
  prop[9] = 2 * t * (it / 2) / s * sfz;
  prop[10] = 0;
  prop[11] = 0;
}

// y is measured from the web mid-line. b1 and b2 are how far the top and bottom flanges reach
// towards positive y, so bt - b1 and bb - b2 are their reach to the other side.
void SCPUSI(const float* dim, float* prop) {
  const float hz = dim[0], ty = dim[1], bt = dim[2], b1 = dim[3], tt = dim[4], bb = dim[5], b2 = dim[6], tb = dim[7],
              sfy = dim[8], sfz = dim[9];
  float hw = hz - tb - tt;
  float aw = ty * hw, at = tt * bt, ab = tb * bb;
  float yt = b1 - bt / 2, yb = b2 - bb / 2;  // horizontal centroids of the flanges
  float zw = tb + hw / 2, zt = hz - tt / 2, zb = tb / 2;
  float a = at + ab + aw;
  // The web is centred on y = 0 and so adds nothing to this sum, though its area counts in a.
  float yc = (at * yt + ab * yb) / a;
  float zc = (aw * zw + ab * zb + at * zt) / a;
  float it, wt;
  if (tt != ty || ty != tb) {
    it = 1.1f * (hw * Cu(ty) + bt * Cu(tt) + bb * Cu(tb)) / 3;
    wt = it / std::max({ty, tb, tt});
  } else {
    float t = ty;
    it = Cu(t) * (bb + bt + hw - 2.6f * t) / 3;
    wt = it / t;
  }
  float iy = at * Sq(hz - zc - tt / 2) + (bb * Cu(tb) + bt * Cu(tt) + ty * Cu(hw)) / 12 + ab * Sq(zc - tb / 2) +
             aw * Sq(zw - zc);
  float iz = at * Sq(yc + bt / 2 - b1) + (hw * Cu(ty) + tt * Cu(bt) + tb * Cu(bb)) / 12 + ab * Sq(yc + bb / 2 - b2) +
             aw * Sq(yc);
  float iyz = aw * (0 - yc) * (zw - zc) + at * (yt - yc) * (zt - zc) + ab * (yb - yc) * (zb - zc);
  float s13 = at * (zt - zc) + ty * Sq(hz - tt - zc) / 2;
  // A negative j means the centroid lies within the web thickness, so the web is split by the
  // axis. Otherwise the web is wholly on one side and enters s14 only when yc is negative.
  float j = std::fabs(yc) - ty / 2;
  float s14;
  if (j < 0) {
    s14 = tb * Sq(b2 - yc) / 2 + tt * Sq(b1 - yc) / 2 + hw * Sq(j) / 2;
  } else {
    s14 = (tb * Sq(b2 - yc) + tt * Sq(b1 - yc)) / 2;
    if (yc < 0) s14 += aw * j;
  }
  float c = (hz - (tt + tb) / 2) / 2;
  // The flanges may be offset, so y and z need not be principal axes; iyz couples the two
  // shear-centre offsets through this determinant.
  float det = iy * iz - Sq(iyz);
  float ae = bb - b2, ag = b2 - yc, ah = bt - b1, af = b1 - yc;
  prop[0] = a;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  prop[4] = iyz;
  prop[5] = wt;
  prop[6] = std::min(iy / (hz - zc), iy / zc);
  prop[7] = std::min(iz / (yc + std::max(bt - b1, bb - b2)), iz / (std::max(b1, b2) - yc));
  prop[8] = (tt + tb) * iz / s14 * sfy;
  prop[9] = ty * iy / s13 * sfz;
  prop[10] = tb * c / det *
                 (iyz * ((Cu(ae) + Cu(b2)) / 3 - (Sq(ae) * (bb - ag) + Sq(b2) * ag)) -
                  (Sq(b2) - Sq(ae)) * (zc - tb / 2) * iz) -
             yc;
  // With both flanges centred on the web, yc and iyz are 0 and this becomes tb / 2 - zc + 2 c (tt
  // bt^3 / 12) / iz: the shear centre moves up by the top flange's share of iz.
  prop[11] = tb / 2 - zc -
             tt * c / det *
                 (iy * ((Cu(ah) + Cu(b1)) / 3 - (Sq(ah) * (bt - af) + Sq(b1) * af)) +
                  (Sq(b1) - Sq(ah)) * iyz * (hz - tt / 2 - zc));
  prop[12] = s13;
  prop[13] = s14;
  prop[14] = bb + yc - b2;
  prop[15] = zc;
}

void SCPBAR(const float* dim, float* prop) {
  const float hz = dim[0], b1 = dim[1], b2 = dim[2], sfy = dim[3], sfz = dim[4];
  // The trapezoid is treated as a rectangle of width b1 plus two triangles of base e. zg is
  // measured from the b1 edge: b1 2, b2 4 and hz 6 give e = 1 and zg = 3.33.
  float e = (b2 - b1) / 2;
  float zg = (b1 + 4 * e / 3) * hz / (b1 + b2);
  // h is half the width at the height of the centroid, and l is the width of the substitute
  // rectangle used for torsion; with e = 0 it is simply b1.
  float h = b2 / 2 - e * (hz - zg) / hz;
  float l = 2 * Sq(hz) * h / (Sq(e) + Sq(hz));
  float iz = e * hz * Sq(e / 3 + b1 / 2) + hz * Cu(e) / 18 + hz * Cu(b1) / 12;
  float iy = 2 * e * Cu(hz) / 36 + Sq(hz / 2 - zg) * b1 * hz + b1 * Cu(hz) / 12 + Sq(2 * hz / 3 - zg) * e * hz;
  float s14 = hz * (e * (e / 6 + b1 / 4) + Sq(b1) / 8);
  float s13 = Sq(zg) * (h - b1 / 2) / 3 + b1 * Sq(zg) / 2;
  float it, wt;
  if (hz == l) {
    it = 0.141f * Sq(Sq(hz));
    wt = 0.208f * Cu(hz);
  } else {
    // The fitted torsion coefficients expect a side ratio of at least 1, hence the ordering. A
    // ratio of 2 gives c = (0.0016 + 1 - 0.315) / 3, about 0.229.
    float lo = std::min(hz, l), hi = std::max(hz, l);
    float q = hi / lo;
    float c = (0.052f / std::pow(q, 5.0f) + 1 - 0.63f / q) / 3;
    it = c * Cu(lo) * hi;
    wt = c / (1 - 0.63f / (Cu(q) + 1)) * Sq(lo) * hi;
  }
  prop[0] = hz * (b1 + b2) / 2;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  prop[4] = 0;
  prop[5] = wt;
  prop[6] = iy / std::max(zg, hz - zg);
  prop[7] = 2 * iz / std::max(b1, b2);
  prop[8] = hz * iz / s14 * sfy;
  prop[9] = 2 * h * iy / s13 * sfz;
  prop[10] = 0;
  prop[11] = hz / 2 + 0.354f * hz * (b2 - b1) / (b1 + b2) - zg;
  prop[12] = s13;
  prop[13] = s14;
  prop[14] = b1 / 2;
  prop[15] = zg;
}

void SCPLSC(const float* dim, float* prop) {
  const float hz = dim[0], ty = dim[1], by = dim[2], tz = dim[3], sfy = dim[4], sfz = dim[5], k = dim[6], r = dim[7];
  bool mirrored = k >= 0.5f;
  float hv = hz - tz;
  // The last term is the fillet area, (1 - pi / 4) r^2. The fillet also enters the torsion terms,
  // while the moment sums below take in the two plates only.
  float a = tz * by + ty * hv + 0.21460181f * Sq(r);
  float w, aa, cc, d;
  // The thicker plate keeps its full length cc and the thinner one is cut back to w at its face,
  // so the corner is not counted twice.
  if (tz <= ty) {
    w = by - ty;
    aa = tz;
    cc = hz;
    d = ty;
  } else {
    w = hz - tz;
    aa = ty;
    cc = by;
    d = tz;
  }
  float bq = Sq(aa / w), eq = Sq(d / cc);
  // Diameter of the largest circle that fits in the corner, fillet included. Its fourth power
  // gives the junction's extra torsional stiffness, and it serves as the governing thickness for
  // the modulus in prop[5].
  float f = 2 * (tz + ty - std::sqrt((tz + ty + 2 * r) * 4 * r + 2 * tz * ty)) + 6 * r;
  float it = (w - (1 - Sq(bq) / 192) * 0.315f * aa) * Cu(aa) / 3 + (cc - (1 - Sq(eq) / 12) * 0.63f * d) * Cu(d) / 3 +
             Sq(Sq(f)) * aa * (0.076f * r / d + 0.07f) / d;
  float zc = (tz * by * tz / 2 + ty * hv * (tz + hv / 2)) / a;
  float iy = ty * hv * Sq(tz + hv / 2 - zc) + (by * Cu(tz) + ty * Cu(hv)) / 12 + tz * by * Sq(zc - tz / 2);
  float yc = (tz * Sq(by) + hv * Sq(ty)) / (2 * a);
  float n = yc - ty / 2;
  float iz = ty * hv * Sq(n) + (tz * Cu(by) + hv * Cu(ty)) / 12 + tz * by * Sq(by / 2 - yc);
  float p = (Sq(yc) - Sq(by - yc)) * tz * (zc - tz / 2) / 2 - (Sq(hz - zc) - Sq(zc - tz)) * ty * n / 2;
  float s14 = tz * Sq(by - yc) / 2;
  float s13 = ty * Sq(hz - zc) / 2;
  prop[0] = a;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  // Mirroring reverses y, so the product moment and the y shear-centre offset change sign and the
  // centroid is measured from the opposite edge.
  prop[4] = mirrored ? -p : p;
  prop[5] = it / f;
  prop[6] = iy / std::max(zc, hz - zc);
  prop[7] = iz / std::max(yc, by - yc);
  prop[8] = tz * iz / s14 * sfy;
  prop[9] = ty * iy / s13 * sfz;
  prop[10] = mirrored ? n : -n;
  prop[11] = -(zc - tz / 2);
  prop[12] = s13;
  prop[13] = s14;
  prop[14] = mirrored ? by - yc : yc;
  prop[15] = zc;
}

void SCPIOH(const float* dim, float* prop) {
  const float hz = dim[0], ty = dim[1], bt = dim[2], tt = dim[3], bb = dim[4], tb = dim[5], sfy = dim[6], sfz = dim[7];
  float hw = hz - tt - tb;
  float zw = tb + hw / 2, zt = hz - tt / 2, zb = tb / 2;
  float at = tt * bt, ab = tb * bb;
  float a = ty * hw + at + ab;
  float zc = (ty * hw * zw + at * zt + ab * zb) / a;
  float it, wt;
  if (tt != ty || ty != tb) {
    it = 1.3f * (bb * Cu(tb) + bt * Cu(tt) + hw * Cu(ty)) / 3;
    wt = it / std::max({tt, ty, tb});
  } else {
    float t = ty;
    it = Cu(t) * (bb + bt + hw - 1.2f * t) / 3;
    wt = it / t;
  }
  float iy = at * Sq(zt - zc) + bt * Cu(tt) / 12 + ty * hw * Sq(zw - zc) + ty * Cu(hw) / 12 + ab * Sq(zb - zc) +
             bb * Cu(tb) / 12;
  float iz = (hw * Cu(ty) + tb * Cu(bb) + tt * Cu(bt)) / 12;
  float s14 = (tb * Sq(bb) + tt * Sq(bt) + hw * Sq(ty)) / 8;
  // The parts below and above the centroid have equal first moments, so both are summed and
  // halved.
  float s13 = (ty * Sq(zc - tb) / 2 + ab * (zc - zb) + at * (zt - zc) + ty * Sq(tb + hw - zc) / 2) / 2;
  prop[0] = a;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  prop[4] = 0;
  prop[5] = wt;
  prop[6] = std::min(iy / zc, iy / (hz - zc));
  prop[7] = 2 * iz / std::max(bt, bb);
  prop[8] = iz * (tt + tb) / s14 * sfy;
  prop[9] = ty * iy / s13 * sfz;
  prop[10] = 0;
  // Mean of the flange mid-heights weighted by thickness times width cubed, their lateral
  // stiffness, less zc. Equal flanges give 0.
  prop[11] = (Sq(tb) * Cu(bb) / 2 + tt * Cu(bt) * zt) / (tb * Cu(bb) + tt * Cu(bt)) - zc;
  prop[12] = s13;
  prop[13] = s14;
  prop[14] = bb / 2;
  prop[15] = zc;
}

void SCPCHN(const float* dim, float* prop) {
  const float hz = dim[0], ty = dim[1], bf = dim[2], tf = dim[3], sfy = dim[4], sfz = dim[5], k = dim[7];
  bool mirrored = k >= 0.5f;
  float hw = hz - 2 * tf;
  float a = ty * hw + 2 * tf * bf;
  float it, wt;
  if (tf != ty) {
    it = 1.12f * (2 * bf * Cu(tf) + hw * Cu(ty)) / 3;
    wt = it / std::max(tf, ty);
  } else {
    it = Cu(ty) * (hw + 2 * bf - 2.6f * ty) / 3;
    wt = it / ty;
  }
  float iy = 2 * (Sq((tf + hw) / 2) * tf * bf + bf * Cu(tf) / 12) + ty * Cu(hw) / 12;
  float yc = (2 * tf * Sq(bf) + hw * Sq(ty)) / (2 * a);
  float iz = ty * hw * Sq(yc - ty / 2) + 2 * (tf * bf * Sq(bf / 2 - yc) + tf * Cu(bf) / 12) + hw * Cu(ty) / 12;
  float s14 = tf * Sq(bf - yc);
  float s13 = ty * Sq(hw) / 8 + tf * bf * (tf + hw) / 2;
  // Starts as the distance from the centroid to the web mid-line; the branches below add how far
  // the shear centre lies beyond the web. For hz 10, ty 0.5, bf 4 and tf 1 that is 14.06 / (1.5 +
  // 7.5) = 1.56.
  float s = yc - ty / 2;
  if (tf != ty)
    s += tf * Sq(bf - ty / 2) / (ty * (hz - tf) / 3 + 2 * tf * (bf - ty / 2));
  else
    s += tf * Sq(hz - tf) * Sq(bf - ty / 2) / (4 * iy);
  prop[0] = a;
  prop[1] = it;
  prop[2] = iy;
  prop[3] = iz;
  prop[4] = 0;
  prop[5] = wt;
  prop[6] = 2 * iy / hz;
  prop[7] = std::min(iz / yc, iz / (bf - yc));
  prop[8] = 2 * tf * iz / s14 * sfy;
  prop[9] = ty * iy / s13 * sfz;
  prop[10] = mirrored ? s : -s;
  prop[11] = 0;
  prop[12] = s13;
  prop[13] = s14;
  prop[14] = mirrored ? bf - yc : yc;
  prop[15] = hz / 2;
}
