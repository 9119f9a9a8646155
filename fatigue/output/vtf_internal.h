// Shared pieces of the VTF writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/run_store/lists.h"

namespace sf {

// What the end of an existing ContourPlot file says: the last element block
// id, the result block counter and the length of its geometry block; ok
// false when the file does not end with a whole geometry block.
struct VtfTail {
  bool ok = false;
  int last_block = 0, result_counter = 0, geometry_lines = 0;
};
VtfTail ReadVtfTail(const std::string& file);

// Whether the file is written while the run driver computes the run (the
// VTF defined for the next run, not a print of stored runs).
bool VtfForNextRun(const RunParameters& p);
// The long-term stress component of the blocks written now.
std::string_view CurrentComponent(const RunParameters& p);

// Integer slot S (33 to 306) of the element-type summary of the run P.
inline int TypeSlot(const RunParameters& p, int s) { return p.element_type_block[static_cast<size_t>(s - 33)]; }
// The VTF keyword of treated type slot K.
inline std::string_view VtfKeywordOf(int k) { return VtfKeyword(k); }
// The interface-file node position of VTF node position POS of slot K of
// the run P.
inline int NodeOrder(const RunParameters& p, int k, int pos) {
  const int v = TypeSlot(p, 97 + 20 * (k - 1) + (pos - 1));
  return v >= 1 && v <= 20 ? v : pos;
}

// External node numbers by internal number, read once per input file.
struct NodeNumbers {
  std::uint64_t generation = ~std::uint64_t{0};
  std::vector<int> external;
  // The external number of internal node INTERNAL; -1 when unreadable.
  int External(int internal);
};
NodeNumbers& Nodes();

}  // namespace sf

namespace sf {
// The new-result-block flag: the next element written opens a result block.
bool& NewResultBlock();
// The governing position of the last element filled.
int& GoverningPosition();
// The VTF command's sea-state direction and long-term parameters as at
// program start; called by ResetVtfForTests.
void ResetVtfCommandForTests();
}  // namespace sf
