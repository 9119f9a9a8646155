// Fuzz target of the result files' readers. An even first byte: the rest is the
// content of an existing VTF file to be appended to. The end of the file is
// read back as the writer does before appending; a file that does not end with
// a geometry block must be refused and stay as it was, one that does is cut at
// its geometry block and written on. An odd first byte: the rest damages the
// bytes of the example's results file (two elements, two directions, three
// frequencies) and the result cases of the wave environment; the file is
// transferred into a new model database and stress transfer functions of every
// origin, position kind and system, of components and points the input chooses,
// are computed and written as curve series; each such input runs on a session
// started on a new database once and put back before it (see
// testing/fuzz_snapshot.h). Nothing may crash, hang or read out of bounds.
// Rate, under ASan and UBSan with scripts/fuzz.sh (45 s with the set-up, three
// targets at a time on an 8-core machine loaded past its cores), 50.2 inputs a
// second against 22.5 with a session set up for each input
// (VTEST_FUZZ_PER_INPUT, the run after); side by side in one run, the inputs of
// the corpus took 29 ms each against 97 (3.3x). The transfer of the damaged
// file takes most of a transferring input: creating the result directories, the
// same in every one.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime windowing ui graphics database print dhs numerics interface_files \
//            environment frame response/store response/compute fatigue -name '*.cpp' \
//            | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/output/tools/vtf_fuzz.cpp -o /tmp/vtf_fuzz
//   mkdir -p /tmp/vtf_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/vtf_fuzz -max_total_time=300 -timeout=30 -max_len=4096 -artifact_prefix=/tmp/ /tmp/vtf_corpus
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "fatigue/output/vtf.h"
#include "fatigue/output/vtf_internal.h"
#include "runtime/system/units.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"
#include "testing/fuzz_snapshot.h"

namespace {

std::string Scratch() { return vtest::FuzzScratch() + "vtf_fuzz_" + std::to_string(::getpid()) + ".vtf"; }

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Tail(const std::uint8_t* data, std::size_t size) {
  const std::string file = Scratch();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  const sf::VtfTail t = sf::ReadVtfTail(file);
  if (!t.ok) {
    if (Read(file) != text) std::abort();  // a refused file is left as it was
  } else {
    if (t.last_block < 1 || t.geometry_lines < 5 || t.result_counter < 0) std::abort();
    rt::UnitOpen spec;
    spec.file = file;
    spec.status = rt::UnitStatus::kAppend;
    if (rt::OpenUnit(35, spec) == 0) {
      for (int i = 0; i < t.geometry_lines; ++i) rt::BackspaceUnit(35);
      rt::WriteLine(35, "*ELEMENTS " + std::to_string(t.last_block + 1));
      rt::CloseUnit(35);
    }
  }
  ::unlink(file.c_str());
}

void Transfer(vtest::FuzzInput& in) {
  using namespace sf::test;
  static const std::vector<std::uint8_t> kExample = [] {
    example::ModelOptions o;
    o.elements = 2;
    o.frequencies = 3;
    return kf::KinBytes(example::FatigueModel(o));
  }();
  std::vector<std::uint8_t> bytes = kExample;
  const int changes = in.byte() % 17;
  for (int k = 0; k < changes && !bytes.empty(); ++k) {
    const std::size_t at = static_cast<std::uint32_t>(in.int32()) % bytes.size();
    bytes[at] = in.byte();
  }
  if (kf::WriteFile("F.KIN", bytes) && OpenResults("F") == 0 && TransferResults() == 0) {
    // The wave environment: the file's directions and frequencies, result
    // cases as the input chooses (records of the case table, or none).
    sf::WaveEnvironment& e = sf::WaveEnv();
    e = sf::WaveEnvironment();
    e.NDIR = 2;
    e.NOMG = 3;
    e.dir_angle = {0.0f, 1.5707964f};
    e.dir_probability = {0.5f, 0.5f};
    e.omega = {0.25f, 0.35f, 0.45f};
    static const int kCases[] = {0, -1, 7, 1000000, 2147483647};
    for (int k = 1; k <= 6; ++k) e.result_case_table.push_back(in.byte() % 4 != 0 ? k : in.pick(kCases));
    DACHTC("VTF FIL PRFX", " ");
    DACHTC("VTF FIL NAME", "S");
    DACHTC("VTF FIL EXT ", "vtf");
    FField status(20, "NEW");
    int ierr = 0, counter = 0;
    SFVTFH(status, "CurvePlot", "STRS-PNT", ierr);
    static const int kNumbers[] = {0, -1, 9, 11, 100000, 2147483647};
    std::vector<float> values(3);
    for (int origin = 0; origin <= 1; ++origin)
      for (int position = 0; position <= 4; ++position)
        for (int frame = 0; frame <= 1; ++frame) {
          const int element = in.byte() % 4 != 0 ? 1 + in.byte() % 2 : in.pick(kNumbers);
          const int point = in.pick(kNumbers);
          const int index = 1 + in.byte() % 24;
          FField comp(8, sf::ComponentShortName(index));
          const float dir = in.byte() % 2 ? 90.0f : in.bits();
          int st = 0;
          SFDSTF(origin, frame, position, element, 0, point, comp, dir, values.data(), st);
          if (rt::InquireUnit(sf::kVtfUnit).open)
            SFVTFT(status, sf::kVtfUnit, counter, origin, element, "", frame, "STRS-PNT", point, comp.view(), dir,
                   "Frequency", 3, e.omega.data(), values.data(), st);
        }
    rt::CloseUnit(sf::kVtfUnit);
  }
}

void Reset() {
  sf::ResetStressTransferForTests();
  sf::ResetSeriesForTests();
  sf::ResetComputeForTests();
  sf::ResetVtfForTests();
  sf::out::ResetOutputForTests();
}

bool started = false;

// A session started on a new model database, for the inputs that transfer.
// The output library is as at start then: it is reset.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "vtf_fuzz",
      [] {
        sf::test::ResetProgram();
        Reset();
        started = sf::test::StartSession() == 0;
      },
      [] {
        return [program = sf::test::SnapshotProgram()] {
          Reset();
          return program();
        };
      });
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Session();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    Tail(data + 1, size - 1);
    return 0;
  }
  if (!started) return 0;
  Session().Run([&] {
    vtest::FuzzInput in{data + 1, size - 1};
    Transfer(in);
  });
  return 0;
}
