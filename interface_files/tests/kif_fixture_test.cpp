// The fixture writer against the file layouts, read back here by hand, and
// its element-stress records read back by the toolkit.
#include "interface_files/tests/kif_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <tuple>
#include <vector>

#include "interface_files/tests/kif_test_util.h"

namespace {

using namespace kif::fixture;

std::int32_t S(const std::vector<std::uint8_t>& b, std::int64_t s) {
  std::int32_t v;
  std::memcpy(&v, b.data() + (s - 1) * 4, 4);
  return v;
}
float F(const std::vector<std::uint8_t>& b, std::int64_t s) {
  float v;
  std::memcpy(&v, b.data() + (s - 1) * 4, 4);
  return v;
}
std::int64_t I(const std::vector<std::uint8_t>& b, std::int64_t w) {
  std::int64_t v;
  std::memcpy(&v, b.data() + (w - 1) * 8, 8);
  return v;
}
std::string Chars(const std::vector<std::uint8_t>& b, std::int64_t s, int n) {
  return std::string(reinterpret_cast<const char*>(b.data()) + (s - 1) * 4, static_cast<size_t>(n));
}

TEST(KifFixture, DirectAccessDirectoryTablesAndRecords) {
  Model m = SmallShellSolidModel(2, 2);
  KinLayout lay;
  std::vector<std::uint8_t> b = KinBytes(m, {}, &lay);
  ASSERT_EQ(b.size() % 8192, 0u);
  ASSERT_GE(b.size(), 2u * 8192);
  // Directory: "TIRPEL  " with N = 7 and width 2, then "RESULTS ", "IEND    ".
  EXPECT_EQ(S(b, 1), 2051);
  EXPECT_EQ(Chars(b, 2, 8), "TIRPEL  ");
  EXPECT_EQ(S(b, 4), 7);
  EXPECT_EQ(S(b, 7), 2);
  EXPECT_EQ(S(b, 8) + (std::int64_t(S(b, 9)) << 32), static_cast<std::int64_t>(b.size() / 8));
  EXPECT_EQ(lay.results_entry, 11);
  EXPECT_EQ(Chars(b, 12, 8), "RESULTS ");
  EXPECT_EQ(S(b, 14), 4);
  EXPECT_EQ(S(b, 15), 1);
  EXPECT_EQ(S(b, 16), lay.list_address);
  EXPECT_EQ(Chars(b, 19, 8), "IEND    ");
  EXPECT_EQ(S(b, 21), 5);
  // The list: a one-reference table named PTAB of header addresses.
  std::int64_t a = lay.list_address;
  EXPECT_EQ(S(b, (a - 1) * 2 + 1), 2051);
  EXPECT_EQ(Chars(b, (a - 1) * 2 + 2, 8), "PTAB    ");
  EXPECT_EQ(I(b, a + 3), 5);
  size_t ngroups = m.superelements[0].groups.size();
  EXPECT_EQ(I(b, a + 6), static_cast<std::int64_t>(ngroups));
  EXPECT_EQ(I(b, a + 8), 0);
  EXPECT_EQ(I(b, a + 9), lay.header_address["GNODE"]);
  // GCOORD: header in the compatible form, entries to single-word records.
  std::int64_t h = lay.header_address["GCOORD"];
  EXPECT_EQ(Chars(b, (h - 1) * 2 + 2, 8), "GCOORD  ");
  EXPECT_EQ(I(b, h + 3), 5);
  EXPECT_EQ(I(b, h + 4), 21);
  std::int64_t iptab = I(b, h + 5);
  EXPECT_EQ(iptab, h + 8);
  EXPECT_EQ(I(b, h + 6), 12);
  EXPECT_EQ(I(b, h + 7), 12);
  std::int64_t r7 = I(b, iptab + 7);
  EXPECT_EQ(r7, lay.record_address["GCOORD"][6]);
  EXPECT_EQ(F(b, r7), 5.0f);
  EXPECT_EQ(F(b, r7 + 1), 7.0f);
  EXPECT_EQ(F(b, r7 + 4), 1.0f);
  // RVSTRESS: two references (case, element), compatible form 4 x 3.
  h = lay.header_address["RVSTRESS"];
  EXPECT_EQ(I(b, h + 6), 4 * 100000 + 3);
  iptab = I(b, h + 5);
  std::int64_t r23 = I(b, iptab + (2 - 1) * 3 + 3);
  EXPECT_EQ(F(b, r23 + 1), 2.0f);
  EXPECT_EQ(F(b, r23 + 2), 3.0f);
  // The double-precision group keeps its code 202 and double words.
  h = lay.header_address["RVDSTRES"];
  EXPECT_EQ(I(b, h + 4), 202);
  std::int64_t d = I(b, I(b, h + 5) + 1);
  double w3;
  std::memcpy(&w3, b.data() + (d + 2 - 1) * 8, 8);
  EXPECT_EQ(w3, 1.0);  // word 3: element 1 of case 1
  // BNLOAD (type 5): the entry names the first record of the chain, its
  // link the second, whose link is 0.
  h = lay.header_address["BNLOAD"];
  iptab = I(b, h + 5);
  std::int64_t nw2 = I(b, h + 7) % 100000;
  std::int64_t first = I(b, iptab + (1 - 1) * nw2 + 3);
  const auto& recs = lay.record_address["BNLOAD"];
  EXPECT_EQ(first, recs[0]);
  std::int64_t link;
  std::memcpy(&link, b.data() + (first - 3) * 4, 8);
  EXPECT_EQ(link, recs[1]);
  std::memcpy(&link, b.data() + (recs[1] - 3) * 4, 8);
  EXPECT_EQ(link, 0);
  // TDRESREF: name code 108, the packed name from word 5.
  std::int64_t td = lay.record_address["TDRESREF"][0];
  EXPECT_EQ(F(b, td + 2), 108.0f);
  EXPECT_EQ(S(b, td + 4), 256 * 8 + 3);
  EXPECT_EQ(Chars(b, td + 5, 8), "CASE001 ");
}

TEST(KifFixture, DirectoryBehindIext) {
  std::vector<std::uint8_t> b = KinBytes(SmallShellSolidModel(1, 1), {.via_iext = true});
  EXPECT_EQ(Chars(b, 12, 8), "IEXT    ");
  std::int64_t cont = S(b, 16);
  EXPECT_EQ(Chars(b, cont + 1, 8), "RESULTS ");
}

std::vector<std::string> Lines(const std::string& t) {
  std::vector<std::string> v;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

TEST(KifFixture, FormattedLines) {
  std::vector<std::string> l = Lines(KifText(SmallShellSolidModel(1, 1)));
  // GNODE (type 3, uncounted): words 2-5 on the first line.
  EXPECT_EQ(l[0], "GNODE     1.01000000E+02  1.00000000E+00  6.00000000E+00  1.23456000E+05");
  // GELMNT1 of the solid: 12 words after the count on three lines.
  bool found = false;
  for (size_t i = 0; i + 2 < l.size(); ++i)
    if (l[i].rfind("GELMNT1   1.30000000E+01", 0) == 0) {
      EXPECT_EQ(l[i + 1], "          1.00000000E+00  2.00000000E+00  5.00000000E+00  4.00000000E+00");
      EXPECT_EQ(l[i + 2].substr(0, 8), "        ");
      found = true;
    }
  EXPECT_TRUE(found);
  // A table definition for a result group, in width 16.
  found = false;
  for (const auto& s : l)
    if (s == "RVSTRESS -4.00000000E+00  2.00000000E+00  1.00000000E+00  3.00000000E+00") found = true;
  EXPECT_TRUE(found);
  // The double group switches to width 24; the file ends with IEND.
  found = false;
  for (size_t i = 0; i + 1 < l.size(); ++i)
    if (l[i] == "FORMAT24            2.00           24.16") {
      EXPECT_EQ(l[i + 1].size(), 8u + 4 * 24);
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(l.back(), "IEND                4.00            0.00            0.00            0.00");
  // The text record: header line and 72-character lines.
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i].rfind("TEXT    ", 0) == 0) {
      EXPECT_EQ(l[i + 1].size(), 72u);
      EXPECT_EQ(l[i + 1].substr(0, 27), "Small shell and solid model");
    }
}

TEST(KifFixture, UnformattedRecords) {
  std::vector<std::uint8_t> b = KiuBytes(SmallShellSolidModel(1, 1));
  // Records framed by their byte count; the first is IRECSIZE 2, 1024.
  std::uint32_t n;
  std::memcpy(&n, b.data(), 4);
  EXPECT_EQ(n, 24u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 4, 8), "IRECSIZE");
  float v[4];
  std::memcpy(v, b.data() + 12, 16);
  EXPECT_EQ(v[0], 2.0f);
  EXPECT_EQ(v[1], 1024.0f);
  std::uint32_t tail;
  std::memcpy(&tail, b.data() + 28, 4);
  EXPECT_EQ(tail, 24u);
  // Walk all frames: each is consistent and the last is IEND 4.
  size_t p = 0, count = 0, last = 0;
  while (p < b.size()) {
    std::memcpy(&n, b.data() + p, 4);
    ASSERT_LE(p + 8 + n, b.size());
    std::memcpy(&tail, b.data() + p + 4 + n, 4);
    ASSERT_EQ(tail, n);
    last = p;
    p += 8 + n;
    ++count;
  }
  EXPECT_GT(count, 50u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + last + 4, 8), "IEND    ");
}

}  // namespace

namespace {

using kif::test::OpenKin;
using kif::test::ReadRecord;

using StressRecords = kif::test::StartedToolkitTest;

// A shell with its stress-point table, a biaxial complex stress record and
// a static load case, read back by the toolkit.
TEST_F(StressRecords, AShellABiaxialStressAndAStaticLoadCaseReadBack) {
  Superelement se;
  Group& node = GroupOf(se, "GNODE", 31, true);
  for (int n = 1; n <= 4; ++n) node.records.push_back(Numbers({double(n), double(n), 6, 0}));
  Shell s;
  s.external = 7;
  s.internal = 1;
  s.nodes = {1, 2, 3, 4};
  s.xyz = {{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}};
  s.geometry = 3;
  s.thickness = 0.04;
  AddShell(se, s);
  GroupOf(se, "RDRESREF", 1).records.push_back(ResultReference(11, 110, 2, true, {{5, 0, 1.5}}));
  GroupOf(se, "RVSTRESS", 2)
      .records.push_back(
          ElementStresses(11, 1, 1, 1, std::vector<PointStress>(kShellPoints, Biaxial({2, 3}, {4, -5})), true));
  StaticLoadCase(se, 12, 900, {{1, std::vector<PointStress>(kShellPoints, Biaxial(-7))}});
  Model m;
  m.superelements.push_back(se);
  ASSERT_TRUE(OpenKin(dir_, "s", m));

  EXPECT_EQ(ReadRecord("GELMNT1", {1}), (std::vector<float>{9, 7, 1, 24, 0, 1, 2, 3, 4}));
  EXPECT_EQ(ReadRecord("GELREF1", {1})[9], 3.0f);  // GEONO
  EXPECT_EQ(ReadRecord("GELTH", {3})[2], 0.04f);
  // Ten points numbered in the order of the grid 2 x 3 x 3, whose middles of
  // the sides hold none: the first at xi = eta = -1/sqrt(3) on the bottom
  // surface, the third at the centre, the last, 10, at +1/sqrt(3) on the top.
  const std::vector<float> p = ReadRecord("RDPOINTS", {1, 1});
  ASSERT_EQ(p.size(), 9u + 4 * 10 + 8);
  EXPECT_EQ(p[4], 24.0f);
  EXPECT_EQ(p[5], 10.0f);
  EXPECT_EQ(p[6], 20303.0f);
  std::vector<std::array<float, 4>> points;  // number, x, y, z
  for (size_t at = 9; at < p.size();) {
    if (p[at] == -1.0f) {
      ++at;
      continue;
    }
    points.push_back({p[at], p[at + 1], p[at + 2], p[at + 3]});
    at += 4;
  }
  ASSERT_EQ(points.size(), 10u);
  for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(points[k][0], static_cast<float>(k + 1)) << k;
  const float g = static_cast<float>(1 / std::sqrt(3.0));
  for (const auto& [k, x, y, z] : {std::tuple{0, 1 - g, 0.5f - 0.5f * g, -0.02f},
                                   {2, 1.0f, 0.5f, -0.02f},
                                   {4, 1 + g, 0.5f + 0.5f * g, -0.02f},
                                   {9, 1 + g, 0.5f + 0.5f * g, 0.02f}}) {
    EXPECT_FLOAT_EQ(points[static_cast<size_t>(k)][1], x) << k;
    EXPECT_FLOAT_EQ(points[static_cast<size_t>(k)][2], y) << k;
    EXPECT_FLOAT_EQ(points[static_cast<size_t>(k)][3], z) << k;
  }
  EXPECT_EQ(ReadRecord("RDIELCOR", {1}), (std::vector<float>{11, 1, 8, -0.5f, 0.5f, -g, 0, g, -g, 0, g}));
  // The wave case: kind 2, complex, one attribute; its stresses sxx and
  // syy in real and imaginary parts, point by point.
  EXPECT_EQ(ReadRecord("RDRESREF", {11}), (std::vector<float>{10, 11, 0, 110, 2, 1, 1, 5, 0, 1.5f}));
  const std::vector<float> v = ReadRecord("RVSTRESS", {11, 1});
  ASSERT_EQ(v.size(), 5u + 12 * kShellPoints);
  for (int k = 0; k < kShellPoints; ++k) {
    const std::vector<float> point(v.begin() + 5 + 12 * k, v.begin() + 17 + 12 * k);
    EXPECT_EQ(point, (std::vector<float>{2, 3, 4, -5, 0, 0, 0, 0, 0, 0, 0, 0})) << k;
  }
  // The static case: kind 0, real, its stress along x at every point.
  EXPECT_EQ(ReadRecord("RDRESREF", {12}), (std::vector<float>{7, 12, 0, 900, 0, 0, 0}));
  const std::vector<float> sv = ReadRecord("RVSTRESS", {12, 1});
  ASSERT_EQ(sv.size(), 5u + 6 * kShellPoints);
  for (int k = 0; k < kShellPoints; ++k) EXPECT_EQ(sv[5 + 6 * k], -7.0f) << k;
}

}  // namespace
