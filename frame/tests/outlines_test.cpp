// Section outlines, member element lists, shape functions and the
// displacements along a member.
#include "frame/outlines.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

class Outlines : public FrameDatabase {};

TEST_F(Outlines, TypesByAbbreviation) {
  struct Case {
    const char* type;
    std::vector<float> dim;
    int status, npl;
    float y1;  // Y(1, 1)
  };
  const std::vector<float> chan4 = {1, 0.1f, 0.5f, 0.1f, 0, 0, 0, 0.4f}, chan6 = {1, 0.1f, 0.5f, 0.1f, 0, 0, 0, 0.6f};
  // Channel: yc = 0.161111 from the back of the web.
  const Case cases[] = {
      {"GCHAN", chan4, 0, 3, 0.05f - 0.161111f},
      {"gchan", chan4, 0, 3, 0.05f - 0.161111f},
      {"GCHAN", chan6, 0, 3, -(0.05f - 0.161111f)},
      {"GCH", chan4, -1, 0, 0},
      {"GB", chan4, -1, 0, 0},
      {"GPIPE", chan4, -1, 0, 0},
      {"GIOR", {1, 0.1f, 0.4f, 0.1f, 0.6f, 0.1f}, -1, 0, 0},  // GIORH and GIORHR
      {"GBOX", {1, 0.1f, 0.1f, 0.1f, 1}, 0, 4, -0.45f},
  };
  for (const Case& c : cases) {
    std::vector<float> d = c.dim;
    d.resize(20, 0.0f);
    int npl = 9, st = 9;
    float y[8] = {}, z[8] = {}, t[4] = {};
    FGSOUT(c.type, d.data(), 1, npl, y, z, t, st);
    EXPECT_EQ(st, c.status) << c.type;
    EXPECT_EQ(npl, c.npl) << c.type;
    if (c.npl > 0) {
      EXPECT_NEAR(y[0], c.y1, 1e-6) << c.type;
    }
  }
  // A general beam on a segment shorter than its heights: both heights the
  // length, thicknesses a tenth of it.
  std::vector<float> p(20, 0.0f);
  p[1] = 1;
  p[3] = 8;
  p[4] = 8;
  p[7] = 2;
  p[8] = 2;  // h1 = h2 = 4
  int npl = 0, st = 0;
  float y[8], z[8], t[4];
  FGSOUT("GBEAMG", p.data(), 2, npl, y, z, t, st);
  EXPECT_EQ(npl, 4);
  EXPECT_EQ(z[0], -1.0f);
  EXPECT_EQ(t[0], 0.2f);
}

TEST_F(Outlines, ElementListOfAMember) {
  DataSet(2);
  const int m = Member("M1", {5, 5, -6}, {1, 2, 3});
  int n = 0, ids[150], entries[150];
  float len[150], rel[151];
  GTELEN(m, "BY-SEG", n, ids, len, rel, entries);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::vector<float>(rel, rel + 4), (std::vector<float>{0, 1.0f / 6, 0.5f, 1}));
  GTELEN(m, "BY-ELE", n, ids, len, rel, entries);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::vector<int>(ids, ids + 2), (std::vector<int>{5, -6}));
  EXPECT_EQ(std::vector<float>(len, len + 2), (std::vector<float>{3, 3}));
  EXPECT_EQ(std::vector<int>(entries, entries + 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<float>(rel, rel + 3), (std::vector<float>{0, 0.5f, 1}));
  // A zero-length entry between two entries of one element.
  const int gap = Member("M2", {5, 7, 5}, {1, 0, 2});
  GTELEN(gap, "BY-ELE", n, ids, len, rel, entries);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(len[0], 3.0f);
  const int none = Member("M3", {}, {});
  GTELEN(none, "BY-SEG", n, ids, len, rel, entries);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(rel[0], 1.0f);
  EXPECT_EXIT(GTELEN(m, "BY-XYZ", n, ids, len, rel, entries), ::testing::ExitedWithCode(1), "");
}

TEST_F(Outlines, MembersNamedAfterElements) {
  OpenBeam(kif::fixture::BeamModel({kif::fixture::StandardBeamFrame()}));
  DataSet(2);
  const int m = Member("M1", {1, 2, 3}, {1, 1, 1});
  const int by_us = Member(RightAdjusted("_11", 8), {1}, {1});
  const int by_number = Member(RightAdjusted("12", 8), {2}, {1});
  int n = 0, ids[150], entries[150];
  float len[150], rel[151];
  GTELEN(m, "BY-ADR", n, ids, len, rel, entries);
  EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{by_us, by_number, -1}));
}

TEST_F(Outlines, ShapeFunctions) {
  float nl[2], g[4], h[4];
  FWSHPF(0, 2, "RIGID", nl, g, h);
  EXPECT_EQ(std::vector<float>(nl, nl + 2), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(std::vector<float>(h, h + 4), (std::vector<float>{0.5f, 0, 0.5f, 0}));
  EXPECT_EQ(std::vector<float>(g, g + 4), std::vector<float>(4, 0.0f));
  FWSHPF(-1, 2, "TOTAL", nl, g, h);
  EXPECT_EQ(std::vector<float>(h, h + 4), (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ(std::vector<float>(g, g + 4), (std::vector<float>{0, 1, 0, 0}));
  const float ends[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  float u[6];
  FWBINT(ends, nl, g, h, u);
  EXPECT_EQ(u[1], 2.0f);  // v = v_a
  EXPECT_EQ(u[5], 6.0f);  // theta z = theta z_a
  FWSHPF(0.2f, 2, "RELATIVE", nl, g, h);
  EXPECT_EQ(nl[0], 0.0f);
  EXPECT_NEAR(h[0] + h[2], 0, 1e-6);  // a rigid move leaves no deflection
}

TEST_F(Outlines, DisplacementsAlongTheCantilever) {
  OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
  const int lc = Loadcase("LC1", 1, 1);
  DataSet(2);
  const float cos[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Element 1 (nodes 1 and 2) at its ends and the middle; the element
  // against the member swaps its nodes.
  const int e[4] = {1, 1, 1, -1};
  const float l[4] = {2, 2, 2, 2}, xi[4] = {-0.9995f, 0, 1, -1};
  float d[24], b[48];
  int ical = 0, icpx = 0, st = 9;
  std::string name(8, ' ');
  FGEDSP(4, e, l, xi, lc, 1, "GLOBAL", "RIGID", cos, ical, icpx, FText(name), d, b, st);
  EXPECT_EQ(st, 0);
  const std::vector<double> n1 = X1(1), n2 = X1(2);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(d[i], static_cast<float>(n1[static_cast<size_t>(i)]));
    EXPECT_FLOAT_EQ(d[12 + i], static_cast<float>(n2[static_cast<size_t>(i)]));
    EXPECT_FLOAT_EQ(d[18 + i], static_cast<float>(n2[static_cast<size_t>(i)]));
  }
  // Rigid in the middle: the mean of the ends for every translation.
  EXPECT_FLOAT_EQ(d[6], 1.5f);
  EXPECT_FLOAT_EQ(d[7], 3.0f);
  // Relative to the chord: zero at the ends.
  FGEDSP(4, e, l, xi, lc, 1, "GLOBAL", "REL", cos, ical, icpx, FText(name), d, b, st);
  EXPECT_EQ(d[0], 0.0f);
  EXPECT_EQ(d[12], 0.0f);
  FGEDSP(1, e, l, xi, -1, 1, "GLOBAL", "RIGID", cos, ical, icpx, FText(name), d, b, st);
  EXPECT_EQ(st, -1);
  const int missing[1] = {42};
  test_stub::ClearCaptured();
  FGEDSP(1, missing, l, xi, lc, 1, "GLOBAL", "RIGID", cos, ical, icpx, FText(name), d, b, st);
  EXPECT_NE(st, 0);
  EXPECT_TRUE(Said("Element     42"));
}

}  // namespace
}  // namespace frm::test
