/*
 * Checks the cross-section property routines against values composed independently from rectangles
 * or taken from closed formulas. A test describes a shape twice, as the dim array for the routine
 * and as Rects for Compose, and ExpectRel compares the two. Compose works in whatever axes the
 * Rects use, so some tests shift its centroid to the edge from which the routine measures. Torsion
 * values are checked against thin-wall formulas, since rectangles composed by parallel axes do not
 * give them.
 */
#include "numerics/sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Section built from rectangles (centre y, centre z, width, height): area,
// centroid and second moments computed independently of the formulas.
struct Rect {
  double y, z, b, h;
};
struct Props {
  double a, yc, zc, iy, iz, iyz;
};
// The first pass finds area and centroid, the second adds each rectangle's own inertia and its
// parallel-axis term, which needs the finished centroid. The total area must not be zero, because
// the centroid is divided by it.
Props Compose(const std::vector<Rect>& rs) {
  Props p{0, 0, 0, 0, 0, 0};
  for (const auto& r : rs) {
    double a = r.b * r.h;
    p.a += a;
    p.yc += a * r.y;
    p.zc += a * r.z;
  }
  p.yc /= p.a;
  p.zc /= p.a;
  for (const auto& r : rs) {
    double a = r.b * r.h;
    p.iy += r.b * r.h * r.h * r.h / 12 + a * (r.z - p.zc) * (r.z - p.zc);
    p.iz += r.h * r.b * r.b * r.b / 12 + a * (r.y - p.yc) * (r.y - p.yc);
    // A rectangle has no product of inertia about its own centre lines, so only the offset term
    // appears.
    p.iyz += a * (r.y - p.yc) * (r.z - p.zc);
  }
  return p;
}

// The routines take and return float while the reference is double, so the margin covers several
// float roundings. The 1e-12 floor keeps it above zero when the wanted value is zero.
void ExpectRel(double got, double want, const char* what) {
  EXPECT_NEAR(got, want, 2e-6 * std::fabs(want) + 1e-12) << what;
}

TEST(Sections, Pipe) {
  float dim[5] = {0, 0.5f, 0.02f, 1, 1}, prop[16];
  // The box and other sections put centroid distances in these two slots; the marks show that the
  // pipe leaves them as the caller set them.
  prop[14] = 7;
  prop[15] = 8;
  SCPPIP(dim, prop);
  // 0.5 is the outer diameter: pi / 4 * (0.5^2 - 0.46^2) = 0.0301593.
  EXPECT_NEAR(prop[0], 0.0301593f, 1e-7);
  EXPECT_NEAR(prop[1], 0.00174019f, 1e-8);
  EXPECT_NEAR(prop[2], 0.000870096f, 1e-9);
  EXPECT_NEAR(prop[3], 0.000870096f, 1e-9);
  EXPECT_NEAR(prop[8], 0.0150971f, 1e-7);
  EXPECT_NEAR(prop[9], 0.0150971f, 1e-7);
  EXPECT_EQ(prop[14], 7);  // not written
  EXPECT_EQ(prop[15], 8);
}

TEST(Sections, BoxAgainstRectangles) {
  const double hz = 1, ty = 0.02, tb = 0.03, tt = 0.04, by = 0.5;
  float dim[7] = {1, 0.02f, 0.03f, 0.04f, 0.5f, 1, 1}, prop[16];
  SCPBOX(dim, prop);
  // b0 is the distance between web centre lines, 0.48, so the webs sit at -0.24 and 0.24 with
  // outer faces at 0.25.
  double hw = hz - tb - tt, b0 = by - ty;
  Props p = Compose(
      {{0, tb / 2, by, tb}, {0, hz - tt / 2, by, tt}, {-b0 / 2, tb + hw / 2, ty, hw}, {b0 / 2, tb + hw / 2, ty, hw}});
  ExpectRel(prop[0], p.a, "area");
  ExpectRel(prop[15], p.zc, "zc");
  ExpectRel(prop[2], p.iy, "iy");
  ExpectRel(prop[3], p.iz, "iz");
  // The modulus uses the farther outer fibre, hence the larger of the two distances.
  ExpectRel(prop[6], p.iy / std::max(p.zc, hz - p.zc), "wy");
  // Thin-walled closed section: 4 Am^2 / sum(s / t).
  double hm = hz - (tb + tt) / 2;
  ExpectRel(prop[1], 4 * (b0 * hm) * (b0 * hm) / (2 * hm / ty + b0 / tt + b0 / tb), "it");
  // Compose has y = 0 on the middle plane, but the routine measures from the side face: 0.5 / 2.
  EXPECT_FLOAT_EQ(prop[14], 0.25f);
}

TEST(Sections, UnsymmetricalIAgainstRectangles) {
  const double hz = 0.8, ty = 0.012, bt = 0.3, b1 = 0.1, tt = 0.02, bb = 0.4, b2 = 0.25, tb = 0.025;
  float dim[10] = {0.8f, 0.012f, 0.3f, 0.1f, 0.02f, 0.4f, 0.25f, 0.025f, 1, 1}, prop[16];
  SCPUSI(dim, prop);
  double hw = hz - tb - tt;
  // b1 and b2 run from the web centre to the flange edges on the positive side, so the top flange
  // spans -0.2 to 0.1 and the bottom one -0.15 to 0.25.
  Props p = Compose({{0, tb + hw / 2, ty, hw}, {b1 - bt / 2, hz - tt / 2, bt, tt}, {b2 - bb / 2, tb / 2, bb, tb}});
  ExpectRel(prop[0], p.a, "area");
  ExpectRel(prop[15], p.zc, "zc");
  ExpectRel(prop[2], p.iy, "iy");
  ExpectRel(prop[3], p.iz, "iz");
  ExpectRel(prop[4], p.iyz, "iyz");
  // The reference is the bottom flange edge at -0.15, although the top flange reaches further, to
  // -0.2.
  ExpectRel(prop[14], p.yc - (b2 - bb), "yc from the bottom flange edge");
  ExpectRel(prop[1], 1.1 * (hw * ty * ty * ty + bt * tt * tt * tt + bb * tb * tb * tb) / 3, "it");
}

TEST(Sections, BarAgainstTrapezoid) {
  const double hz = 0.6, b1 = 0.2, b2 = 0.4;
  float dim[5] = {0.6f, 0.2f, 0.4f, 1, 1}, prop[16];
  SCPBAR(dim, prop);
  ExpectRel(prop[0], hz * (b1 + b2) / 2, "area");
  // The height is measured from the b1 side: 0.6 * 1.0 / 1.8 = 0.333, past mid-height towards the
  // wider b2 side.
  ExpectRel(prop[15], hz * (b1 + 2 * b2) / (3 * (b1 + b2)), "zc");
  ExpectRel(prop[2], hz * hz * hz * (b1 * b1 + 4 * b1 * b2 + b2 * b2) / (36 * (b1 + b2)), "iy");
  ExpectRel(prop[3], hz * (b1 + b2) * (b1 * b1 + b2 * b2) / 48, "iz");
  // Square bar: the sides are equal to the bit, the square-section constants.
  float sq[5] = {0.5f, 0.5f, 0.5f, 1, 1};
  SCPBAR(sq, prop);
  // 0.0625 is 0.5^4 and, for the modulus below, 0.125 is 0.5^3.
  EXPECT_FLOAT_EQ(prop[1], 0.141f * 0.0625f);
  EXPECT_FLOAT_EQ(prop[5], 0.208f * 0.125f);
}

TEST(Sections, LSectionAndMirror) {
  const double hz = 0.2, ty = 0.01, by = 0.1, tz = 0.012;
  float dim[8] = {0.2f, 0.01f, 0.1f, 0.012f, 1, 1, 0, 0}, prop[16], mir[16];
  SCPLSC(dim, prop);
  double hv = hz - tz;
  Props p = Compose({{by / 2, tz / 2, by, tz}, {ty / 2, tz + hv / 2, ty, hv}});
  ExpectRel(prop[0], p.a, "area");
  ExpectRel(prop[15], p.zc, "zc");
  ExpectRel(prop[14], p.yc, "yc");
  ExpectRel(prop[2], p.iy, "iy");
  ExpectRel(prop[3], p.iz, "iz");
  ExpectRel(prop[4], p.iyz, "iyz");
  // For this section dim[6] is the mirror flag: terms odd in y change sign, yc is taken from the
  // other edge, and torsion stays the same.
  dim[6] = 1;
  SCPLSC(dim, mir);
  EXPECT_EQ(mir[4], -prop[4]);
  EXPECT_EQ(mir[10], -prop[10]);
  ExpectRel(mir[14], by - p.yc, "mirrored yc");
  EXPECT_EQ(mir[1], prop[1]);
  // The fillet adds (1 - pi/4) R^2.
  dim[7] = 0.01f;
  // The mirror flag is still set, which does not matter because mirroring keeps the area.
  SCPLSC(dim, mir);
  ExpectRel(mir[0], p.a + (1 - M_PI / 4) * 1e-4, "area with fillet");
}

TEST(Sections, IOrHAgainstRectanglesAndEqualThicknesses) {
  const double hz = 0.5, ty = 0.01, bt = 0.2, tt = 0.016, bb = 0.25, tb = 0.02;
  float dim[8] = {0.5f, 0.01f, 0.2f, 0.016f, 0.25f, 0.02f, 1, 1}, prop[16];
  SCPIOH(dim, prop);
  double hw = hz - tt - tb;
  Props p = Compose({{0, tb + hw / 2, ty, hw}, {0, hz - tt / 2, bt, tt}, {0, tb / 2, bb, tb}});
  ExpectRel(prop[0], p.a, "area");
  ExpectRel(prop[15], p.zc, "zc");
  ExpectRel(prop[2], p.iy, "iy");
  ExpectRel(prop[3], p.iz, "iz");
  ExpectRel(prop[1], 1.3 * (bb * tb * tb * tb + bt * tt * tt * tt + hw * ty * ty * ty) / 3, "it");
  // Equal plates: the open-section formula with 1.2, divided by t.
  float eq[8] = {0.5f, 0.02f, 0.2f, 0.02f, 0.25f, 0.02f, 1, 1};
  SCPIOH(eq, prop);
  // The plate lengths are 0.25, 0.2 and a web of 0.5 - 2 * 0.02 = 0.46.
  double t = 0.02, it = t * t * t * (0.25 + 0.2 + 0.46 - 1.2 * t) / 3;
  ExpectRel(prop[1], it, "it equal");
  ExpectRel(prop[5], it / t, "wt equal");
  // One float step in the web thickness is enough, so equality is tested exactly. The result jumps
  // by about 1.3 * 0.91 / 0.886 = 1.34, well over the 1.05 asked for.
  eq[1] = std::nextafter(0.02f, 1.0f);
  SCPIOH(eq, prop);
  EXPECT_GT(prop[1], 1.05 * it);  // any difference switches to the 1.3 formula
}

TEST(Sections, ChannelAndMirror) {
  const double hz = 0.3, ty = 0.008, bf = 0.09, tf = 0.012;
  float dim[8] = {0.3f, 0.008f, 0.09f, 0.012f, 1, 1, 0, 0}, prop[16], mir[16];
  SCPCHN(dim, prop);
  double hw = hz - 2 * tf;
  Props p = Compose({{ty / 2, hz / 2, ty, hw}, {bf / 2, tf / 2, bf, tf}, {bf / 2, hz - tf / 2, bf, tf}});
  ExpectRel(prop[0], p.a, "area");
  ExpectRel(prop[2], p.iy, "iy");
  ExpectRel(prop[3], p.iz, "iz");
  ExpectRel(prop[14], p.yc, "yc");
  EXPECT_FLOAT_EQ(prop[15], 0.15f);
  ExpectRel(prop[1], 1.12 * (2 * bf * tf * tf * tf + hw * ty * ty * ty) / 3, "it");
  // The channel takes its mirror flag from dim[7], where the L section has its fillet radius.
  dim[7] = 1;
  SCPCHN(dim, mir);
  EXPECT_EQ(mir[10], -prop[10]);
  ExpectRel(mir[14], bf - p.yc, "mirrored yc");
}

}  // namespace
