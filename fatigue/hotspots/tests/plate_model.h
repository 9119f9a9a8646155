// A results file for the hotspot library's tests, benchmark and fuzz target:
// a plate of NX x NY four-node shells (FQUS24) in the plane z = 0 with unit
// cells, and a row of eight-node solids (LHEX21) standing on the first
// SOLIDS cells of the first row, up to z = 1.
//
// Node (i, j) of the plate (0 <= i <= NX, 0 <= j <= NY) is internal and
// external node j (NX + 1) + i + 1; the top node above it is that number
// plus 100000 (internal numbers follow those of the plate). Shell (i, j) is element j NX + i + 1 (external the same),
// material 1 for i < NX / 2 and 2 beyond, thickness 0.02 (geometry 1) for
// j < NY / 2 and 0.03 (geometry 2) beyond; solid k (from 0) is external
// element 900001 + k, material 1. With a transformation, RSUPTRAN holds a
// rotation of 90 degrees about z and the translation (10, 20, 30).
#pragma once

#include <string>
#include <vector>

#include "fatigue/core/tests/session_driver.h"

namespace sf::test {

struct Plate {
  int nx = 4, ny = 2, solids = 2;
  bool transformation = false;
};

inline int PlateNode(const Plate& p, int i, int j) { return j * (p.nx + 1) + i + 1; }
inline int PlateShell(const Plate& p, int i, int j) { return j * p.nx + i + 1; }

inline kf::Model PlateModel(const Plate& p) {
  kf::Superelement se;
  kf::Group node = Group("GNODE", 31, true), coord = Group("GCOORD", 21, true);
  // Internal node numbers run 1, 2, ... in order; the plate's equal their
  // external numbers, the top nodes follow.
  int nodes = 0;
  auto add_node = [&](int external, double x, double y, double z) {
    ++nodes;
    node.records.push_back(kf::Numbers({double(external), double(nodes), 6, 0}));
    coord.records.push_back(kf::Numbers({double(nodes), x, y, z}));
    return nodes;
  };
  for (int j = 0; j <= p.ny; ++j)
    for (int i = 0; i <= p.nx; ++i) add_node(PlateNode(p, i, j), i, j, 0);
  std::vector<int> top(static_cast<size_t>(2 * (p.nx + 1)), 0);  // internal top node above (i, j), j 0 or 1
  for (int k = 0; k < p.solids && k < p.nx; ++k)
    for (int j = 0; j <= 1; ++j)
      for (int i = k; i <= k + 1; ++i) {
        int& t = top[static_cast<size_t>(j * (p.nx + 1) + i)];
        if (t == 0) t = add_node(PlateNode(p, i, j) + 100000, i, j, 1);
      }
  kf::Group el = Group("GELMNT1", 31, true), ref = Group("GELREF1", 21, true), th = Group("GELTH", 21);
  int internal = 0;
  for (int j = 0; j < p.ny; ++j)
    for (int i = 0; i < p.nx; ++i) {
      ++internal;
      const int e = PlateShell(p, i, j);
      el.records.push_back(
          kf::Numbers({double(e), double(internal), 24, 0, double(PlateNode(p, i, j)), double(PlateNode(p, i + 1, j)),
                       double(PlateNode(p, i + 1, j + 1)), double(PlateNode(p, i, j + 1))}));
      const double mat = i < p.nx / 2 ? 1 : 2, geo = j < p.ny / 2 ? 1 : 2;
      ref.records.push_back(kf::Numbers({double(internal), mat, 0, 0, 0, 0, 0, 0, geo, 0, 0, 0}));
    }
  for (int k = 0; k < p.solids && k < p.nx; ++k) {
    ++internal;
    const int a = PlateNode(p, k, 0), b = PlateNode(p, k + 1, 0), c = PlateNode(p, k + 1, 1), d = PlateNode(p, k, 1);
    auto up = [&](int i, int j) { return double(top[static_cast<size_t>(j * (p.nx + 1) + i)]); };
    el.records.push_back(kf::Numbers({900001.0 + k, double(internal), 21, 0, double(a), double(b), double(c), double(d),
                                      up(k, 0), up(k + 1, 0), up(k + 1, 1), up(k, 1)}));
    ref.records.push_back(kf::Numbers({double(internal), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  th.records.push_back(kf::Numbers({1, 0.02}));
  th.records.push_back(kf::Numbers({2, 0.03}));
  kf::Group ident = Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  kf::Group mat = Material(2.1e11), second = Material(2.0e11);
  second.records.front().words[0] = kf::Word(2.0);
  mat.records.push_back(second.records.front());
  se.groups = {ident, node, coord, el, ref, th, mat};
  if (p.transformation) {
    // x' = -y + 10, y' = x + 20, z' = z + 30, by columns.
    kf::Group t = Group("RSUPTRAN", 1);
    t.records.push_back(kf::Numbers({1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
    se.groups.push_back(t);
  }
  ResultCases(SolidFile{}, se);
  kf::Model m;
  m.superelements.push_back(se);
  return m;
}

// A new database in the current folder with PLATE written as NAME.KIN,
// opened and transferred; the first failing status, else 0.
inline int StartPlate(const Plate& p, const std::string& name = "PLATE") {
  if (int st = StartSession(); st != 0) return st;
  if (!kf::WriteFile(name + ".KIN", kf::KinBytes(PlateModel(p)))) return -1;
  if (int st = OpenResults(name); st != 0) return st;
  return TransferResults();
}

}  // namespace sf::test
