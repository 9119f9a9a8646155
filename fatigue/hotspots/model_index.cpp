/*
 * Reads the elements and nodes of the results file into one shared index. Model() rebuilds it when
 * the input generation has changed, and ElementOf searches it by external number.
 */
#include "fatigue/hotspots/model_index.h"

#include <cstdint>

#include "fatigue/core/records.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace sf::hs {
namespace {

struct IndexState {
  std::uint64_t generation = 0;
  bool built = false;
  ModelIndex index;
};

IndexState& State() {
  static IndexState s;
  return s;
}

void Build(ModelIndex& m) {
  m = ModelIndex{};
  int n = 0, maxref[3] = {}, nref = 0, st = 0;
  GNRC73("GELMNT1", n, maxref, nref, st);
  FileRecord r;
  for (int i = 1; st == 0 && i <= n; ++i) {
    const int rs = r.Read("GELMNT1", {i});
    // Gaps in the numbering are skipped; any other failure stops the loop and is kept in
    // read_status, with the elements read so far.
    if (rs == kif::kRecordEmpty || rs == kif::kOutsidePointerTable) continue;
    if (rs != 0 && rs != kif::kLongerThanBuffer) {
      m.read_status = rs;
      break;
    }
    FileElement e;
    e.external = r.i(2);
    e.internal = r.i(3);
    e.type = r.i(4);
    int nnod = 0, es = 0;
    ELTNND(e.type, nnod, es);
    if (es != 0) nnod = 0;
    // Node numbers start at word 6 and are cut off at the words the record holds.
    for (int k = 0; k < nnod && 6 + k <= r.nw; ++k) e.nodes.push_back(r.i(6 + k));
    // emplace keeps the first element if an external number occurs twice.
    m.element_index.emplace(e.external, static_cast<int>(m.elements.size()));
    for (int node : e.nodes) m.node_elements[node].push_back(static_cast<int>(m.elements.size()));
    m.elements.push_back(std::move(e));
  }
  n = 0;
  st = 0;
  GNRC73("GNODE", n, maxref, nref, st);
  for (int i = 1; st == 0 && i <= n; ++i) {
    const int rs = r.Read("GNODE", {i});
    if (rs == kif::kRecordEmpty || rs == kif::kOutsidePointerTable) continue;
    if (rs != 0 && rs != kif::kLongerThanBuffer) {
      if (m.read_status == 0) m.read_status = rs;
      break;
    }
    m.node_internal.emplace(r.i(2), r.i(3));
  }
}

}  // namespace

const ModelIndex& Model() {
  IndexState& s = State();
  // A rebuild replaces the index in place, so pointers from ElementOf must not be kept across a
  // change of input file.
  if (!s.built || s.generation != kif::InputGeneration()) {
    Build(s.index);
    s.generation = kif::InputGeneration();
    s.built = true;
  }
  return s.index;
}

const FileElement* ElementOf(int external) {
  const ModelIndex& m = Model();
  const auto it = m.element_index.find(external);
  return it == m.element_index.end() ? nullptr : &m.elements[static_cast<size_t>(it->second)];
}

void ResetModelIndexForTests() { State() = IndexState{}; }

}  // namespace sf::hs
