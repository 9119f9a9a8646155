// Model queries and the nodal transformation on direct-access fixtures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tests/kif_test_util.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "testing/message_capture.h"

namespace {

using namespace kif::fixture;

class QueryTest : public kif::test::StartedToolkitTest {
 protected:
  void Open(const Model& m) { ASSERT_TRUE(kif::test::OpenKin(dir_, "q", m)); }
  // A model whose HIERARCH records are given as (number, flag, parent,
  // children...).
  static Model Hierarchy(const std::vector<std::vector<int>>& recs) {
    Model m = SmallShellSolidModel(1, 1);
    for (Group& g : m.superelements[0].groups)
      if (g.name == "HIERARCH") {
        g.records.clear();
        for (const auto& r : recs) {
          std::vector<double> w = {double(r[0]), 0, 0, double(r[1]), 0, double(r[2]), double(r.size() - 3)};
          for (size_t i = 3; i < r.size(); ++i) w.push_back(r[i]);
          g.records.push_back(Numbers(w));
        }
      }
    return m;
  }
};

TEST_F(QueryTest, SuperelementHierarchy) {
  // 1 with children 2 and 3; 2 with children 4 and 5; 4, 5 and 3 marked.
  Open(Hierarchy({{1, 0, 0, 2, 3}, {2, 0, 1, 4, 0, 5}, {3, 1, 1}, {4, 1, 2}, {5, 1, 2}}));
  int list[10], n = 0, ierr = 9;
  GESLST(1, list, 10, n, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(list[0], 4);
  EXPECT_EQ(list[1], 5);
  EXPECT_EQ(list[2], 3);
  GESLST(1, list, 2, n, ierr);  // the list holds two: cut and reported
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(n, 2);
  // The route of 5 (the third child position of 2, after an empty one).
  KIFHIE(5, 0, 0, list, 10, n, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[1], 3);
  KIFHIE(5, 0, 1, list, 10, n, ierr);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 5);
  KIFHIE(1, 0, 1, list, 10, n, ierr);
  EXPECT_EQ(n, 0);
}

TEST_F(QueryTest, HierarchyCyclesAreFlagged) {
  // 2 and 3 name each other as child and parent.
  Open(Hierarchy({{1, 0, 0, 2}, {2, 1, 3, 3}, {3, 1, 2, 2}}));
  int list[10], n = 0, ierr = 0;
  GESLST(1, list, 10, n, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(test_stub::Captured("ERROR RETURN FROM GESLST, IHA ="));
  KIFHIE(3, 0, 0, list, 10, n, ierr);
  EXPECT_EQ(ierr, -3);
  // A one-superelement model lists superelement 1 without reading.
  kif::ResetForTests();
}

TEST_F(QueryTest, DeepHierarchyIsAnErrorNotAStop) {
  std::vector<std::vector<int>> chain;
  for (int s = 1; s <= 120; ++s)
    chain.push_back(s < 120 ? std::vector<int>{s, 1, s - 1, s + 1} : std::vector<int>{s, 1, s - 1});
  Open(Hierarchy(chain));
  std::vector<int> list(200);
  int n = 0, ierr = 0;
  GESLST(1, list.data(), 200, n, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(n, 0);
}

TEST_F(QueryTest, ElementProperties) {
  Open(SmallShellSolidModel(1, 1));
  int v[8] = {}, n = 0, ierr = 9;
  KIFGF1("ECC", 0, 8, n, v, ierr);
  EXPECT_EQ(ierr, -3);
  KIFGF1("matno", 2, 8, n, v, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(v[0], 1);
  KIFGF1("ECC", 0, 8, n, v, ierr);  // the element read last
  EXPECT_EQ(v[0], 1);
  // Element 1: GEONO -1, a list of its 4 nodes (words 14 to 17).
  KIFGF1("GEONO", 1, 8, n, v, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[3], 2);
  KIFGF1("GEONO", 1, 2, n, v, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(n, 2);
  KIFGF1("FIXNO", 1, 8, n, v, ierr);
  EXPECT_EQ(n, 0);
  KIFGF1("X", 1, 8, n, v, ierr);
  EXPECT_EQ(ierr, -2);
  KIFGF1("GEONO", 1, 0, n, v, ierr);
  EXPECT_EQ(ierr, -6);
  KIFGF1("GEONO", 99, 8, n, v, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(QueryTest, StressPointsResultsAndKeys) {
  Open(SmallShellSolidModel(1, 2));
  int iv1, iv2, iv3, iv4, nx = 2, ny = 2, nz = 0, ipt[8] = {}, ierr = 9;
  float coord[3 * 8] = {};
  KIFDPT(2, 1, iv1, iv2, iv3, iv4, nx, ny, nz, ipt, 2, coord, 8, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iv1, 7);
  EXPECT_EQ(iv4, 10);
  EXPECT_EQ(nx, 2);
  EXPECT_EQ(ny, 2);
  EXPECT_EQ(nz, 1);
  EXPECT_EQ(ipt[3], 4);
  EXPECT_FLOAT_EQ(coord[3 * 1], 0.4f);
  nx = 2, ny = 2;
  KIFDPT(2, 1, iv1, iv2, iv3, iv4, nx, ny, nz, ipt, 2, coord, 2, ierr);
  EXPECT_EQ(ierr, 7304);  // room for two points only
  int ref = 0, vals[10], n = 0;
  KIFRES("RDSTRESS", ref, 1, vals, 10, n, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ref, 1);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(vals[5], 6);
  KIFRES("RDSTRESS", ref, 1, vals, 3, n, ierr);
  EXPECT_EQ(ierr, 7304);
  KIFRES("GCOORD", ref, 1, vals, 10, n, ierr);
  EXPECT_EQ(ierr, -1);
  float buf[40];
  int key[2] = {2, 0}, irec = 0, nw = 0;
  KIFFRK("WDRESREF", nw, key, 1, buf, 40, irec, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(irec, 2);
  key[0] = 9;
  KIFFRK("WDRESREF", nw, key, 1, buf, 40, irec, ierr);
  EXPECT_EQ(ierr, 7306);
  EXPECT_EQ(irec, 0);
  float x[16];
  KIFX44(0, 0, 0, 0, x);
  // X times the matrix of 0.5854102 and 0.1381966 is the unit matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += x[i + 4 * k] * (k == j ? 0.5854102 : 0.1381966);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-6);
    }
}

TEST_F(QueryTest, NodalTransformation) {
  Model m = SmallShellSolidModel(1, 1);
  Group dof;
  dof.name = "BNDOF";
  dof.code = 21;
  dof.predefined = true;
  dof.records = {Numbers({1, 0, 6}), Numbers({2, 1, 6})};
  Group tr;
  tr.name = "BNTRCOS";
  tr.code = 21;
  tr.predefined = true;
  tr.records = {Numbers({1, 0, -1, 0, 1, 0, 0, 0, 0, 1})};  // rotation by 90 degrees about z
  m.superelements[0].groups.push_back(dof);
  m.superelements[0].groups.push_back(tr);
  Open(m);
  int idof[6] = {1, 2, 3, 4, 5, 6}, ierr = 9;
  float v[6] = {1, 0, 0, 0, 0, 1};
  TRNDIS(1, 0, idof, 6, v, ierr);  // no transformation
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(v[0], 1.0f);
  TRNDIS(2, 0, idof, 6, v, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{0, 1, 0, 0, 0, 1}));
  int z[1] = {3};
  float one[1] = {2.5f};
  TRNDIS(2, 0, z, 1, one, ierr);
  EXPECT_EQ(one[0], 2.5f);
  int xy[2] = {1, 2};
  float c[4] = {1, 2, 0, 0};  // x = 1 + 2i
  TRNDIS(2, 1, xy, 2, c, ierr);
  EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 0, 1, 2}));
  TRNDIS(9, 0, idof, 6, v, ierr);  // a node without a record: a flag, not a stop
  EXPECT_EQ(ierr, 7305);
  int bad[1] = {7};
  TRNDIS(2, 0, bad, 1, v, ierr);
  EXPECT_EQ(ierr, -1);
}

// Queries over damaged records give their flags and keep their results
// within the caller's arrays and within what was read.
TEST_F(QueryTest, DamagedRecordsGiveFlags) {
  Model m = SmallShellSolidModel(1, 1);
  for (Group& g : m.superelements[0].groups)
    if (g.name == "GELREF1") g.records[2].words[8] = 7;  // element 3: GEONO 7
  KinLayout lay;
  std::vector<std::uint8_t> b = KinBytes(m, {}, &lay);
  // The record that the entry of element 3 names carries reference 9.
  float nine = 9;
  std::memcpy(b.data() + lay.record_address["GELREF1"][2] * 4, &nine, 4);
  ASSERT_TRUE(WriteFile(dir_.file("d.KIN"), b));
  std::string st = "READ   ";
  OPEN73(1, dir_.file(""), "d", ".KIN", FText(st));
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  ASSERT_EQ(ierr, 0);
  int v[8] = {}, n = 0;
  KIFGF1("GEONO", 2, 8, n, v, ierr);
  ASSERT_EQ(ierr, 0);
  KIFGF1("GEONO", 3, 8, n, v, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(n, 0);
  KIFGF1("GEONO", 0, 8, n, v, ierr);  // still the element read last
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(v[0], 2);
  struct Case {
    const char* what;
    int mx, want_ierr, want_n;
  };
  for (const Case& c :
       {Case{"room for all", 10, 0, 6}, Case{"room for none", 0, 7304, 0}, Case{"a negative capacity", -3, 7304, 0}}) {
    int ref = 1, vals[10] = {};
    KIFRES("RDSTRESS", ref, 1, vals, c.mx, n, ierr);
    EXPECT_EQ(ierr, c.want_ierr) << c.what;
    EXPECT_EQ(n, c.want_n) << c.what;
  }
  // One hierarchy record and no room in the list.
  int list[1] = {-5};
  GESLST(1, list, 0, n, ierr);
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(n, 0);
  GESLST(1, list, 1, n, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(list[0], 1);
}

}  // namespace
