// Stress arrangement, extrapolation and check-position coordinates on a
// fixture results file.
#include "fatigue/engine/stresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/positions.h"
#include "fatigue/engine/tests/engine_fixture.h"
#include "testing/message_capture.h"

namespace {

using engine_test::Kin;
using engine_test::StressValue;

// The stress record of case C and element E.
std::vector<float> Record(int c, int e) {
  std::vector<float> buf(400);
  int nw = 0, ierr = 0, ref[2] = {c, e};
  GRES73("RVSTRESS", nw, ref, 2, buf.data(), 400, ierr);
  EXPECT_EQ(ierr, 0);
  buf.resize(static_cast<size_t>(nw));
  return buf;
}

struct Arranged {
  std::vector<float> set1, work, set2, mats;
  int type = 0, status = 0;
};

// SFGLB on a record laid out as NCOMP real values per point (the first
// NCOMP components of the complex record's real parts) with MAP.
Arranged Arrange(int e, std::vector<int> map, int icmplx, const std::string& kind, const float* scf, bool apply,
                 const sf::ArrangeFlags& flags = {}) {
  const std::vector<float> full = Record(1, e);
  const int npt = (static_cast<int>(full.size()) - 5) / 12;
  const int ncomp = static_cast<int>(map.size());
  const int npart = icmplx + 1;
  std::vector<float> rec(full.begin(), full.begin() + 5);
  for (int p = 1; p <= npt; ++p)
    for (int k = 1; k <= ncomp; ++k)
      for (int j = 0; j < npart; ++j) rec.push_back(static_cast<float>(StressValue(1, e, p, k, j)));
  rec[0] = static_cast<float>(rec.size());
  const int nwnew = 5 + npt * 6 * npart;
  Arranged a;
  a.set1.assign(nwnew, 0);
  a.work.assign(nwnew, 0);
  a.set2.assign(nwnew, 0);
  a.mats.assign(9 * sf::kMaxStressPoints, 0);
  SFGLB(apply ? 1 : 0, a.type, 1, 1, ncomp, icmplx, map.data(), nwnew, kind, 1, scf, rec.data(), a.set1.data(),
        a.work.data(), a.set2.data(), a.mats.data(), flags, a.status);
  return a;
}

float At(const std::vector<float>& r, int p, int c, int j = 0, int npart = 1) {
  return r[5 + (p - 1) * 6 * npart + (c - 1) * npart + j];
}

TEST(Arrangement, ComponentsShearCorrectionsAndFactors) {
  Kin kin(engine_test::EngineModel({.cases = 12}));
  ASSERT_TRUE(kin.ok);
  sf::ResetStressesForTests();
  const float one[3] = {1, 1, 1}, two[3] = {2, 2, 2};
  // Type 24, real, codes (1, 2, 4): components 3, 5, 6 are 0; K = 2 doubles.
  Arranged a = Arrange(1, {1, 2, 4}, 0, "STRS-PNT", two, true, {.equal_factors = true});
  ASSERT_EQ(a.status, 0);
  EXPECT_EQ(a.type, 24);
  EXPECT_EQ(a.work[4], 24);  // word 5 carries the element type
  for (int p = 1; p <= 8; ++p) {
    EXPECT_FLOAT_EQ(At(a.work, p, 1), 2 * static_cast<float>(StressValue(1, 1, p, 1, 0)));
    EXPECT_FLOAT_EQ(At(a.work, p, 4), 2 * static_cast<float>(StressValue(1, 1, p, 3, 0)));
    EXPECT_EQ(At(a.work, p, 3), 0);
    EXPECT_EQ(At(a.work, p, 5), 0);
    EXPECT_EQ(At(a.work, p, 6), 0);
  }
  // The second set keeps the values without factors.
  EXPECT_FLOAT_EQ(At(a.set2, 1, 1), static_cast<float>(StressValue(1, 1, 1, 1, 0)));
  struct Case {
    int elem;
    std::string kind;
    double zeta;
    float factor;  // on components 5 and 6
  } cases[] = {
      {2, "MID-PLAN", 0, 1.5f}, {2, "SURF-PNT", 0, 0}, {3, "HOTSPOTS", 0.5, 1.125f},
      {3, "HOTSPOTS", 1.2, 0},  {1, "MID-PLAN", 0, 1},  // a flat shell keeps its shear
  };
  for (const Case& c : cases) {
    sf::ArrangeFlags f;
    f.zeta = c.zeta;
    Arranged b = Arrange(c.elem, {1, 2, 3, 4, 5, 6}, 1, c.kind, one, false, f);
    ASSERT_EQ(b.status, 0);
    for (int j = 0; j < 2; ++j) {
      EXPECT_NEAR(At(b.work, 2, 5, j, 2), c.factor * static_cast<float>(StressValue(1, c.elem, 2, 5, j)), 1e-5)
          << c.kind << " " << c.zeta;
      EXPECT_NEAR(At(b.work, 2, 6, j, 2), c.factor * static_cast<float>(StressValue(1, c.elem, 2, 6, j)), 1e-5);
      EXPECT_FLOAT_EQ(At(b.work, 2, 4, j, 2), static_cast<float>(StressValue(1, c.elem, 2, 4, j)));
    }
  }
}

TEST(Arrangement, ShellFactorsSplitMembraneAndBending) {
  Kin kin(engine_test::EngineModel());
  ASSERT_TRUE(kin.ok);
  sf::ResetStressesForTests();
  // K = (1, 2, 1) on the pair (point 1, point 5): with 10 and 30, M = 20
  // and B = 10, so point 5 becomes 40 and point 1 becomes 0.
  const float k[3] = {1, 2, 1};
  std::vector<float> rec = Record(1, 1);
  const int npt = 8;
  std::vector<float> r(rec.begin(), rec.begin() + 5);
  for (int p = 1; p <= npt; ++p)
    for (int c = 1; c <= 6; ++c) r.push_back(c == 1 ? (p == 1 ? 10.0f : p == 5 ? 30.0f : 0.0f) : c == 4 ? 7.0f : 0.0f);
  r[0] = static_cast<float>(r.size());
  const int map[6] = {1, 2, 3, 4, 5, 6};
  std::vector<float> s1(r.size()), w(r.size()), s2(r.size()), mats(9 * sf::kMaxStressPoints);
  int type = 0, st = 0;
  SFGLB(1, type, 1, 1, 6, 0, map, static_cast<int>(r.size()), "STRS-PNT", 1, k, r.data(), s1.data(), w.data(),
        s2.data(), mats.data(), {}, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(At(w, 1, 1), 0);
  EXPECT_FLOAT_EQ(At(w, 5, 1), 40);
  EXPECT_FLOAT_EQ(At(w, 1, 4), 7);  // K3 = 1
  EXPECT_FLOAT_EQ(At(s1, 5, 1), 40);
}

TEST(Extrapolation, StressPointsSurfacesAndCorners) {
  Kin kin(engine_test::EngineModel());
  ASSERT_TRUE(kin.ok);
  sf::ResetStressesForTests();
  sf::ResetExtrapolationForTests();
  const float one[3] = {1, 1, 1};
  Arranged a = Arrange(1, {1, 2, 3, 4, 5, 6}, 1, "SURF-PNT", one, false);
  ASSERT_EQ(a.status, 0);
  const int nw = static_cast<int>(a.set1.size());
  std::vector<float> out(nw - 5, -1.0f), point(12);
  int st = 9;
  SFEXST(1, 1, 12, 1, "STRS-PNT", 0, 2, 1, nw, a.set1.data(), out.data(), point.data(), st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < nw - 5; ++i) EXPECT_EQ(out[i], a.set1[5 + i]);
  // Surfaces: levels at -0.5 and 0.5 give 1.5 v_bottom - 0.5 v_top.
  SFEXST(1, 1, 12, 1, "SURF-PNT", 0, 2, 1, nw, a.set1.data(), out.data(), point.data(), st);
  ASSERT_EQ(st, 0);
  for (int v = 0; v < 12; ++v) {
    const float lo = a.set1[5 + v], hi = a.set1[5 + 4 * 12 + v];
    EXPECT_NEAR(out[v], 1.5f * lo - 0.5f * hi, 1e-4);
    EXPECT_NEAR(out[4 * 12 + v], 1.5f * hi - 0.5f * lo, 1e-4);
  }
  // A solid at corner points: the hexahedron grid at -+1/sqrt(3) gives the
  // trilinear extrapolation; a field linear in the grid is reproduced.
  sf::ResetStressesForTests();
  const std::vector<float> full = Record(1, 4);
  std::vector<float> rec(full.begin(), full.begin() + 5);
  const double g = engine_test::kG;
  for (int p = 0; p < 8; ++p) {
    const double x = p % 2 ? g : -g, y = (p / 2) % 2 ? g : -g, z = p / 4 ? g : -g;
    for (int c = 0; c < 6; ++c) rec.push_back(static_cast<float>(1 + x + 2 * y - 3 * z + c));
  }
  rec[0] = static_cast<float>(rec.size());
  std::vector<float> s1(rec.size()), w(rec.size()), s2(rec.size()), mats(9 * sf::kMaxStressPoints);
  const int map[6] = {1, 2, 3, 4, 5, 6};
  int type = 0;
  SFGLB(0, type, 1, 1, 6, 0, map, static_cast<int>(rec.size()), "CORN-PNT", 1, one, rec.data(), s1.data(), w.data(),
        s2.data(), mats.data(), {}, st);
  ASSERT_EQ(st, 0);
  std::vector<float> corners(48);
  SFEXST(1, 1, 6, 0, "CORN-PNT", 0, 1, 1, static_cast<int>(rec.size()), s1.data(), corners.data(), point.data(), st);
  ASSERT_EQ(st, 0);
  for (int p = 0; p < 8; ++p) {
    const double x = p % 2 ? 1 : -1, y = (p / 2) % 2 ? 1 : -1, z = p / 4 ? 1 : -1;
    EXPECT_NEAR(corners[6 * p], 1 + x + 2 * y - 3 * z, 1e-4) << p;
  }
}

TEST(CheckPositions, CornersMidPlaneSurfacesAndTopLevel) {
  Kin kin(engine_test::EngineModel({.transformation = true}));
  ASSERT_TRUE(kin.ok);
  sf::ResetPositionsForTests();
  sf::ResetExtrapolationForTests();
  float coord[81];
  int ext[10], tab[10], npos = 0, st = 0;
  SFCPOS(4, "CORN-PNT", 1, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(npos, 8);
  const int order[8] = {3, 4, 2, 1, 7, 8, 6, 5};  // node indices of LHEX21
  const double xyz[8][3] = {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 0, 1}, {3, 0, 1}, {3, 1, 1}, {2, 1, 1}};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(tab[p], order[p]);
    EXPECT_EQ(ext[p], 104 + order[p]);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(coord[3 * p + c], xyz[order[p] - 1][c]);
  }
  // SCQS28 at mid-plane: pairs averaged onto z = 0, repeated in the top half.
  SFCPOS(2, "MID-PLAN", 2, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  for (int p = 0; p < 4; ++p) {
    EXPECT_NEAR(coord[3 * p + 2], 0, 1e-7);
    EXPECT_FLOAT_EQ(coord[3 * (p + 4)], coord[3 * p]);
  }
  // Surface points: the flat shell keeps its stress points, the curved one
  // has them moved to -+0.1.
  SFCPOS(1, "SURF-PNT", 2, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(npos, 10);
  EXPECT_NEAR(coord[2], -0.05f, 1e-6);
  SFCPOS(2, "SURF-PNT", 2, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(npos, 8);
  EXPECT_NEAR(coord[2], -0.1f, 1e-6);
  EXPECT_NEAR(coord[3 * 4 + 2], 0.1f, 1e-6);
  // SCQS28 corners: the corner nodes moved by half the thickness (0.1 / 0.5).
  SFCPOS(2, "CORN-PNT", 2, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  EXPECT_NEAR(coord[2], -0.1f, 1e-6);
  EXPECT_NEAR(coord[3 * 4 + 2], 0.1f, 1e-6);
  // The top-level system: the inverse of a shift by (10, 20, 30).
  SFCPOS(4, "CORN-PNT", 1, "HIGHEST-SUPERELEMENT", coord, ext, tab, npos, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(coord[0], 3 - 10);
  EXPECT_FLOAT_EQ(coord[2], 0 - 30);
  float t[16], ti[16];
  SFCTRS(t, ti, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t[12], 10);
  // An element that is not there.
  SFCPOS(99, "CORN-PNT", 1, "CURRENT-SUPERELEMENT", coord, ext, tab, npos, st);
  EXPECT_EQ(st, -1);
}

TEST(CheckPositions, NoTransformationRecordGivesTheIdentity) {
  Kin kin(engine_test::EngineModel());
  ASSERT_TRUE(kin.ok);
  float t[16], ti[16];
  int st = 5;
  SFCTRS(t, ti, st);
  EXPECT_EQ(st, 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ti[i], i % 5 == 0 ? 1 : 0);
}

}  // namespace

namespace {

TEST(HotspotInterpolation, WeightsOverTheCornerList) {
  // Eight points of two values each; the corner list reversed.
  std::vector<float> vals;
  for (int p = 1; p <= 8; ++p) vals.insert(vals.end(), {static_cast<float>(p), -static_cast<float>(p)});
  const int list[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  const float at_corner[8] = {0, 0, 1, 0, 0, 0, 0, 0};
  float out[2];
  int st = 9;
  SFHINT(24, 2, 1, 8, list, at_corner, vals.data(), 5 + 16, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[0], 6);  // the corner of list entry 3 is point 6
  EXPECT_EQ(out[1], -6);
  const float quarter[8] = {0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0};
  SFHINT(33, 2, 1, 4, list, quarter, vals.data(), 5 + 16, out, st);
  EXPECT_FLOAT_EQ(out[0], 6.5f);
  const int bad[8] = {8, 7, 6, 50, 4, 3, 2, 1};
  SFHINT(24, 2, 1, 8, bad, at_corner, vals.data(), 5 + 16, out, st);
  EXPECT_EQ(st, -1);
}

}  // namespace
