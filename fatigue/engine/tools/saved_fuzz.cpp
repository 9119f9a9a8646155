// Fuzz target of the restoring of RUN records and of the record of the
// session's definitions, starting from a saved model database: the database
// is made once (a new session with the solid model transferred) and opened as
// an old database by a second session (which reads its tables, settings and
// wave data); each input runs on that session put back before it (see
// testing/fuzz_snapshot.h), saves a RUN record or the definitions from the run
// parameters, damages its lists as the input says and restores it; then the
// counts restored are used as a run uses them: they become the long-term
// options, size the work arrays of the long-term stress components, and the
// long-term tables of a point (of the print and of the VTF file's
// direction) are built on a small wave environment. Nothing may crash,
// hang, stop the program, allocate without bound or read out of bounds: a
// count outside its room, or a real that is not a finite number, is a
// damaged record, told. Rate, under
// ASan and UBSan with scripts/fuzz.sh (45 s with the set-up, three targets
// at a time on an 8-core machine loaded past its cores), 299 inputs a second
// against 11.0 with a session set up for each input (VTEST_FUZZ_PER_INPUT,
// the run after); side by side in one run, the inputs of the corpus took
// 5.2 ms each against 101 (19x). Putting the session back (comparing the
// database's file with the kept one) takes most of an input. With the
// counts used (built by hand as below, alone on a machine busy with other
// builds) 238 inputs a second.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/store response/compute fatigue/core fatigue/engine -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/engine/tools/saved_fuzz.cpp -o /tmp/saved_fuzz
//   mkdir -p /tmp/saved_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/saved_fuzz -max_total_time=300 -timeout=20 -max_len=256 -artifact_prefix=/tmp/ /tmp/saved_corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fatigue/core/tools/core_fuzz_input.h"
#include "fatigue/engine/longterm.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "testing/fuzz_snapshot.h"

using namespace core_fuzz;

namespace {

// The bytes of the database after the transfer; empty when it failed.
std::vector<char> SavedDatabase() {
  ResetModules();
  QuietMessages();
  std::remove("T.MOD");
  bool ok = StartSession() == 0 && kf::WriteFile("R.KIN", kf::KinBytes(SolidModel({}))) && OpenResults("R") == 0 &&
            TransferResults() == 0;
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  std::ifstream in("T.MOD", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ok ? bytes : std::vector<char>();
}

bool started = false;

// The session on the saved database, opened as an old one.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "saved_fuzz",
      [] {
        static const std::vector<char> saved = SavedDatabase();
        ResetProgram();
        kf::WriteFile("R.KIN", kf::KinBytes(SolidModel({})));
        std::ofstream("T.MOD", std::ios::binary | std::ios::trunc)
            .write(saved.data(), static_cast<std::streamsize>(saved.size()));
        started = !saved.empty() && StartSession("Old") == 0;
      },
      SnapshotProgram);
  return session;
}

// One direction with two sea states, one check position.
const float kDirProbability[1] = {1};
const int kDirUsed[1] = {1}, kSeaDir[2] = {1, 1};
const float kSeaProbability[2] = {0.6f, 0.4f};

// The counts of P used as a run uses them: the long-term options, the work
// arrays of the long-term stress components (as the element driver makes
// them), the long-term table of one point over every direction and that of
// the VTF file's direction, on a run of its own.
void UseCounts(sf::RunParameters& p) {
  const sf::LongTermOptions o = sf::LongTermOptionsOf(p, p, 20);
  sf::WaveEnvironment env;
  sf::WaveView v;
  v.NDIR = v.NDIRP = 1;
  v.NSEA = 2;
  v.dir_probability = kDirProbability;
  v.dir_used_number = kDirUsed;
  v.sea_dir = kSeaDir;
  v.sea_probability = kSeaProbability;
  sf::WorkArrays w;
  w.NDIR = w.NDIRP = 1;
  w.NSEA = 2;
  w.NPOS = 1;
  if (!sf::AllocateGroup(w, 2, 0) || !sf::AllocateGroup(w, 5, std::max(p.lt_component_count, 1)) ||
      !sf::AllocateGroup(w, 8, 1))
    return;
  w.m0(1, 1) = w.comp_m0_read[0] = 100;
  w.m2(1, 1) = w.comp_m2_read[0] = 1;
  w.smax_sea(2, 1) = w.comp_max_sea_state_read[1] = 1;
  const sf::Run run{p, env, v, w};
  float kept = 0, out[1] = {};
  sf::LongTermPrint(run, o, kept, 0, 1, v.NDIRP + 1, 1);
  sf::LongTermVtf(run, o, true, 1, 1, 1, out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Session();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!started) return 0;
  Session().Run([&] {
    Input in{data, size};
    RunRecord(in);
    UseCounts(sf::RunPar());
  });
  return 0;
}
