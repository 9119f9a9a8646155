// The damaged fixture model of the engine's fuzz targets: the input changes
// words of the model's records (to values likely to matter: 0, -1, huge,
// beyond the grid, not numbers), may cut records short and may overwrite
// bytes of the written direct-access file, which is then opened as the
// toolkit's input file.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "fatigue/engine/tests/engine_model.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/text/ftext.h"
#include "testing/fuzz_input.h"

namespace engine_fuzz {

struct Input : vtest::FuzzInput {
  double value() {
    static constexpr double kSpecial[] = {0,  -1, 1,  2,     3,     4,     7,   8,    9,    10,    27, 28,
                                          31, 33, 99, 20202, 30303, 40404, 1e6, -1e9, 3e38, 1e-30, 0.5};
    const std::uint8_t b = byte();
    if (b < 200) return kSpecial[b % (sizeof kSpecial / sizeof kSpecial[0])];
    if (b < 250) return static_cast<double>(static_cast<std::int8_t>(byte()));
    if (b == 250) return std::numeric_limits<double>::quiet_NaN();
    return bits();
  }
};

// The model M damaged by the input, written and opened; its superelement
// selected. False when the toolkit does not take it as a results file.
inline bool OpenDamaged(Input& in, kif::fixture::Model& m, std::string& file) {
  auto& groups = m.superelements[0].groups;
  // Word changes: group, record, word, value; a cut record.
  const int changes = in.byte() % 16;
  for (int c = 0; c < changes && in.n > 0; ++c) {
    auto& g = groups[in.byte() % groups.size()];
    if (g.records.empty()) continue;
    auto& r = g.records[in.byte() % g.records.size()];
    if (r.words.empty()) continue;
    const std::uint8_t how = in.byte();
    if (how < 24 && r.words.size() > 2) {
      r.words.erase(r.words.begin() + static_cast<std::ptrdiff_t>(1 + how % (r.words.size() - 1)), r.words.end());
      continue;
    }
    // The reference words place the record in the writer's tables: they
    // are damaged by the byte pokes below only.
    const std::size_t i = in.byte() % r.words.size();
    if (!kif::fixture::IsReferenceWord(g, i)) r.words[i] = kif::fixture::Word(in.value());
  }
  std::vector<std::uint8_t> bytes = kif::fixture::KinBytes(m);
  const int pokes = in.byte() % 4;
  for (int i = 0; i < pokes && in.n > 2; ++i) {
    const std::size_t at = (static_cast<std::size_t>(in.byte()) << 8 | in.byte()) % bytes.size();
    bytes[at] = in.byte();
  }
  const std::string dir = std::filesystem::exists("/dev/shm") ? "/dev/shm/" : "/tmp/";
  const std::string name = "engine_fuzz_" + std::to_string(getpid());
  file = dir + name + ".KIN";
  if (!kif::fixture::WriteFile(file, bytes)) return false;
  std::string st = "READ   ";
  OPEN73(1, dir, name, ".KIN", FText(st));
  int isup = 0, ierr = 0;
  if (FTrim(st) == "RESULTS") CSEL73(isup, ierr);
  return FTrim(st) == "RESULTS" && ierr == 0;
}

// Closes the input file and removes it.
inline void Close(const std::string& file) {
  int ierr = 0;
  CLOS73(0, ierr);
  std::filesystem::remove(file);
}

}  // namespace engine_fuzz
