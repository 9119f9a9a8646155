// Fuzz target of the element and hotspot checks: the input damages the
// engine's fixture model (stress, static-stress, stress-point, grid and
// transformation records; see fuzz_model.h) and picks the run's options
// (check-position kind, static stresses, weld lines, the S-N curve, the
// stress scaling factor, the K-factors of the hotspot's element); then every
// element is checked (SFSTOM) and a hotspot of the solid through its t/2,
// 3t/2 and hotspot points (SFSTOC).
// The settings, weld lines and hotspots live in a model database made once.
// Nothing may crash or hang; failures end with a status.
//
// Rate: about 10 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /dev/shm or /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/compute response/store fatigue/core fatigue/engine -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/engine/tools/check_fuzz.cpp -o /tmp/check_fuzz
//   mkdir -p /tmp/check_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./check_fuzz -max_total_time=300 -max_len=512 check_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fatigue/engine/check.h"
#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/natural.h"
#include "fatigue/engine/positions.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tests/engine_run.h"
#include "fatigue/engine/tools/fuzz_model.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/tools/fuzz_start.h"
#include "testing/fuzz_scratch.h"

namespace {

// The hotspot and the weld line records, made on the first input.
struct Records {
  int hotspot = 0, line = 0;
  bool ok = false;
};

Records MakeDatabase() {
  Records r;
  const std::string dir = vtest::FuzzScratch(true);
  const std::string path = dir + "check_fuzz_" + std::to_string(getpid()) + ".MOD";
  int ierr = 0;
  engine_test::OpenCheckSettings(20, path, 1, ierr);
  std::filesystem::remove(path);  // the open file stays
  if (ierr != 0) return r;
  engine_test::DefineWeldTables();
  r.line = engine_test::WeldLine("ACTIVE", 0, 0, 1, 20, "CurEle");
  // The solid's stress points 5 and 1 lie on a line through its thickness
  // at (2 + 0.5 (1 + g), 0.5 (1 + g), 0.5 (1 -+ g)); the hotspot half the
  // distance beyond the first.
  const double g = engine_test::kG, x = 2 + 0.5 * (1 + g), y = 0.5 * (1 + g);
  const double i[3] = {x, y, 0.5 * (1 + g)}, j[3] = {x, y, 0.5 * (1 - g)}, h[3] = {x, y, 0.5 * (1 + 2 * g)};
  r.hotspot = engine_test::Hotspot("HS1", h, i, j, r.line);
  for (int e = 1; e <= 4; ++e) engine_test::Element("E" + std::to_string(e), r.line, e);
  r.ok = true;
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const Records records = MakeDatabase();
  if (!records.ok) return 0;
  engine_fuzz::Input in{data, size};
  // The run's options.
  const std::uint8_t opt = in.byte();
  kif::fixture::Model m = engine_test::EngineModel(
      {.cases = engine_test::kFreq * engine_test::kDirs, .statics = true, .transformation = (opt & 1) != 0});
  std::string file;
  if (engine_fuzz::OpenDamaged(in, m, file)) {
    GCON30();
    sf::ResetCheckForTests();
    sf::ResetStressesForTests();
    sf::ResetExtrapolationForTests();
    sf::ResetPositionsForTests();
    sf::ResetWorkArraysForTests();
    static const char* kinds[4] = {"STRS-PNT    ", "SURF-PNT    ", "CORN-PNT    ", "MID-PLAN    "};
    DACHTC("FATIGUE CHECK POINTS", kinds[(opt >> 1) % 4]);
    DACHRC("STRESS SCALING FACTOR", static_cast<float>(in.value()));
    engine_test::Wave wave;
    if (engine_test::StartRun(wave, 8)) {
      sf::CheckOptions& o = sf::Check();
      o.arrange.equal_factors = (opt & 8) != 0;
      o.weld_lines = (opt & 16) != 0;
      o.static_stress = (opt & 32) != 0;
      o.static_case = (opt & 64) != 0 ? 133 : 131;
      o.static_factor = static_cast<float>(in.value());
      float par[80];
      for (int k = 0; k < 10; ++k) par[k] = static_cast<float>(in.value());
      for (int p = 1; p < 8; ++p) std::copy(par, par + 10, par + 10 * p);
      const float thick[8] = {1, 1, 1, 1, 1, 1, 1, 1}, scf[3] = {1, 1.5f, 1};
      const int types[4] = {24, 28, 26, 21};
      for (int e = 1; e <= 4; ++e) {
        o.element_ref = e;
        o.element_counter = e;
        o.element_text = "      E" + std::to_string(e);
        int face = 0, ident[8], ws = 0, wp = 0, st = 0;
        float worst = 0, wc = 0, vtf[8];
        SFSTOM(types[e - 1], "K1      ", par, thick, scf, face, ident, vtf, worst, wc, ws, wp, st);
      }
      // The hotspot of the solid: its t/2, 3t/2 and hotspot points.
      DACHTC("FATIGUE CHECK POINTS", "HOTSPOTS    ");
      sf::Work().NPOS = 1;
      o.element_ref = 4;
      o.hot_record = records.hotspot;
      o.hot_name = "HS1         ";
      // The element of the hotspot with K-factors of its own, or the points'.
      o.hot_factors.given = (opt & 128) != 0;
      for (float& k : o.hot_factors.scf) k = static_cast<float>(in.value());
      int counter = 0;
      for (int kind : {2, 3, 1}) {
        o.hot_kind = kind;
        o.element_counter = ++counter;
        int face = 0, ident[1] = {0}, ws = 0, wp = 0, st = 0;
        float worst = 0, wc = 0;
        SFSTOC(21, "K1      ", par, thick, scf, face, ident, worst, wc, ws, wp, st);
        if (st != 0) break;
      }
    }
  }
  engine_fuzz::Close(file);
  return 0;
}
