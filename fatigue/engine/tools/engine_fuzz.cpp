// Fuzz target of the fatigue engine's readers: the input changes words of
// the stress, stress-point, grid-coordinate, layer and transformation
// records of the engine's fixture model (to values likely to matter: 0,
// -1, huge, beyond the grid, not numbers), may cut records short, and may
// overwrite bytes of the written direct-access file; then every element is
// arranged and extrapolated for every check-position kind, its check
// positions and global points are computed, the layered shells read and the
// transformation inverted, and points are located in their elements again.
// Nothing may crash or hang; failures end with a status.
//
// Rate: about 18 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/compute response/store fatigue/core fatigue/engine -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/engine/tools/engine_fuzz.cpp -o /tmp/engine_fuzz
//   mkdir -p /tmp/engine_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./engine_fuzz -max_total_time=300 -max_len=512 engine_corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/layers.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/natural.h"
#include "fatigue/engine/positions.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tools/fuzz_model.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/tools/fuzz_start.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  engine_fuzz::Input in{data, size};
  kif::fixture::Model m = engine_test::EngineModel({.cases = 1, .transformation = true});
  // The layer records join the model's superelement.
  const kif::fixture::Model layers = engine_test::LayerModel();
  for (const auto& g : layers.superelements[0].groups)
    if (g.name != "GNODE" && g.name != "GELTH") m.superelements[0].groups.push_back(g);
  std::string file;
  if (engine_fuzz::OpenDamaged(in, m, file)) {
    int ierr = 0;
    GCON30();
    sf::ResetStressesForTests();
    sf::ResetExtrapolationForTests();
    sf::ResetPositionsForTests();
    const int map[6] = {1, 2, 3, 4, 5, 6};
    const float scf[3] = {1, 2, 1};
    for (const char* kind : {"STRS-PNT", "SURF-PNT", "CORN-PNT", "MID-PLAN", "MEMBRANE"})
      for (int e = 1; e <= 5; ++e) {
        std::vector<float> rec(2000, 0.0f);
        int nw = 0, ref[2] = {1, e};
        GRES73("RVSTRESS", nw, ref, 2, rec.data(), 2000, ierr);
        if (ierr == 0 && nw >= 5) {
          const int npt = std::clamp((nw - 5) / 12, 0, sf::kMaxStressPoints);
          const int nwnew = 5 + npt * 12;
          std::vector<float> s1(nwnew + 5), w(nwnew + 5), s2(nwnew + 5), mats(9 * sf::kMaxStressPoints);
          std::vector<float> out(nwnew + 5), pt(12);
          int type = 0, status = 0;
          SFGLB(1, type, 1, 1, 6, 1, map, nwnew, kind, 1, scf, rec.data(), s1.data(), w.data(), s2.data(), mats.data(),
                {}, status);
          if (status == 0) SFEXST(1, 1, 12, 1, kind, 0, 2, 1, nwnew, s1.data(), out.data(), pt.data(), status);
        }
        float coord[81];
        int ext[10], tab[10], npos = 0, status = 0;
        SFCPOS(e, kind, 2, "HIGHEST-SUPERELEMENT", coord, ext, tab, npos, status);
        const double xi[4] = {0.2, 0.3, 0.5, 0.2};
        double xyz[3];
        SFHXYZ(e, xi, xyz, status);
        // The point located again in its element.
        double nat[4], second[4], on[3], w[8], nearest[14];
        int found[4], mode = 1, clamp = 0, solver = 0;
        SFSMEL("Id-t/2      ", 0.001, xyz, e, mode, 0, found, 4, nat, second, on, w, nearest, clamp, solver, status);
      }
    const double x[27] = {0, 1, 2, 2, 2, 1, 0, 0}, y[27] = {0, 0, 0, 1, 2, 2, 2, 1}, z[27] = {};
    for (int layref = 1; layref <= 5; ++layref) {
      double thk[27], off[27], vec[81];
      int necc = 0, status = 0;
      THILAY(1, 1, 35, layref, 1, 8, x, y, z, necc, thk, off, vec, status);
    }
    float t[16], ti[16];
    SFCTRS(t, ti, ierr);
  }
  engine_fuzz::Close(file);
  return 0;
}
