// Fuzz target of the fatigue run's readers of stored results: the eight result
// records of an element, its component records (one long-term component), the
// run's member list and saved parameters are stored, then damaged by the input
// (position counts, keys and values set, arrays cut, records deleted, list
// entries and component lists set to any value) and read back as the print,
// display, output and run commands read them. The session, the transfer of the
// model and the stored records are made once and put back before each input
// (see testing/fuzz_snapshot.h). Nothing may crash, hang, stop the program or
// read out of bounds; damage gives a message and a status. Rate, under ASan and
// UBSan with scripts/fuzz.sh (45 s with the set-up, three targets at a time on
// an 8-core machine loaded past its cores), 371 inputs a second against 8.6
// with a session set up for each input (VTEST_FUZZ_PER_INPUT, the run after);
// side by side in one run, the inputs of the corpus took 2.0 ms each against 74
// (37x).
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/store response/compute fatigue/core fatigue/engine fatigue/run_store -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/run_store/tools/run_fuzz.cpp -o /tmp/run_fuzz
//   mkdir -p /tmp/run_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/run_fuzz -max_total_time=300 -timeout=20 -max_len=256 -artifact_prefix=/tmp/ /tmp/run_corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_snapshot.h"

namespace {

using namespace sf::test;

struct Input : vtest::FuzzInput {
  double value() {
    static constexpr double kSpecial[] = {0, -1, 1, 2, 7, 8, 9, 100, 1e30, 2147483647.0, -2147483647.0};
    return pick(kSpecial);
  }
  int integer() { return static_cast<int>(std::clamp(value(), -2147483647.0, 2147483647.0)); }
};

constexpr int kPositions = 8;
// One direction, three frequencies, two sea states on it.
int used[1] = {1}, sea_dir[2] = {1, 1};

// The wave view and work arrays of one element of 8 positions, filled.
void Arrays() {
  sf::WaveView& v = sf::Wave();
  v = sf::WaveView{};
  v.NOMG = 3, v.NDIR = 1, v.NDIRP = 1, v.NSEA = 2;
  v.dir_used_number = used;
  v.sea_dir = sea_dir;
  sf::WorkArrays& w = sf::Work();
  w.NOMG = 3, w.NDIR = 1, w.NDIRP = 1, w.NSEA = 2, w.NPOS = kPositions;
  sf::AllocateGroup(w, 2, 0);
  sf::AllocateGroup(w, 4, 0);
  sf::AllocateGroup(w, 5, 1);
  float x = 1;
  for (auto* a : {&w.stress_tf_sp1, &w.stress_tf_sp2, &w.stress_tf_sp3, &w.stress_tf_spm, &w.moment_m0, &w.moment_m1,
                  &w.moment_m2, &w.moment_m4, &w.sea_state_cycles, &w.sea_state_damage, &w.weibull_parameters,
                  &w.comp_moment_m0, &w.comp_moment_m2, &w.comp_static_stress})
    for (float& f : *a) f = x++;
  // One long-term component, Sxx (tables XX0, XX2), written for output.
  sf::RunParameters& p = sf::RunPar();
  p.lt_stress_switch = p.save_results = true;
  p.lt_component_count = 1;
  p.lt_component_index = {3};
  p.lt_component_names[0].set("Sxx");
  p.vtf_chosen_components[0].set("Sxx");
  p.vtf_written_components[0].set("Sxx");
  p.vtf_written_component_count = 1;
}

const char* const kTables[] = {"FS1", "FS2", "PCS", "PDS", "MM0", "MM1", "MM2", "MM4", "XX0", "XX2", "STA"};
constexpr int kTableCount = 11;

// The record of TABLE (its directory current) of the current element.
int Record(const std::string& table) {
  const sf::Fld idt = sf::F(table + ".IDT");
  return idt.ok ? sf::Next(idt, -1) : -1;
}

void Damage(Input& in, int run, int member) {
  sf::RunParameters& p = sf::RunPar();
  const int dirs[] = {p.dir_fs1,
                      p.dir_fs2,
                      p.dir_pcs,
                      p.dir_pds,
                      p.dir_mm0,
                      p.dir_mm1,
                      p.dir_mm2,
                      p.dir_mm4,
                      p.component_dir_base + 5,
                      p.component_dir_base + 6,
                      p.dir_sta};
  for (int edits = in.byte() % 8; edits > 0; --edits) {
    const int k = in.byte() % (kTableCount + 2);
    if (k == kTableCount + 1) {
      // A word of the run's saved parameters: counts, component lists.
      sf::DataSetGuard guard(2);
      const char* field = in.byte() % 2 ? "RUN.IRZ" : "RUN.IRS";
      std::vector<int> v = sf::Ints(sf::F(field), run, 650);
      if (v.empty()) continue;
      const std::size_t at = v.size() > 405 && in.byte() % 2 ? 404 + in.byte() % 14 : in.byte() % v.size();
      v[at] = in.integer();
      sf::SetInts(sf::F(field), run, v);
      continue;
    }
    if (k == kTableCount) {
      // An entry of the member list.
      sf::DataSetGuard guard(2);
      const sf::Fld mem = sf::F("RUN.MEM");
      std::vector<int> v(4, member);
      int n = 4;
      DEDYIA(JGET, mem.tab, run, mem.fld, 1, n, v);
      int one = 1, value = in.integer();
      DEDYIA(JPUT, mem.tab, run, mem.fld, 1 + in.byte() % 4, one, std::span<int>(&value, 1));
      continue;
    }
    sf::DataSetGuard guard(dirs[k]);
    const std::string t = kTables[k];
    const int rec = Record(t);
    if (rec < 1) continue;
    switch (in.byte() % 5) {
      case 0: sf::SetInts(sf::F(t + ".NSZ"), rec, std::vector<int>{in.integer()}); break;
      case 1: {
        std::vector<int> key = sf::Ints(sf::F(t + ".IDT"), rec, 4);
        if (!key.empty()) key[in.byte() % key.size()] = in.integer();
        sf::SetInts(sf::F(t + ".IDT"), rec, key);
        break;
      }
      case 2: DEDELR(sf::F(t + ".IDT").tab, rec); break;
      default: {
        // The first array field of the table: a value set or the array cut.
        const std::string f = t == "FS1" ? "FS1.SP1" : t == "FS2" ? "FS2.SPM" : t == "STA" ? "STA.STR" : t + "." + t;
        std::vector<float> v = sf::Reals(sf::F(f), rec, 10000);
        if (v.empty()) break;
        if (in.byte() % 2) {
          v[in.byte() % v.size()] =
              in.byte() % 2 ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(in.value());
        } else {
          v.resize(in.byte() % v.size());
        }
        sf::SetReals(sf::F(f), rec, v);
      }
    }
  }
}

// The stored run and member, made once.
struct Stored {
  int run = -1, member = -1;
};

Stored Store() {
  example::ModelOptions o;
  o.elements = 1;
  o.angles = {0.0};
  o.frequencies = 3;
  if (!kf::WriteFile("F.KIN", kf::KinBytes(example::FatigueModel(o))) || OpenResults("F") != 0 ||
      TransferResults() != 0)
    return {};
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(2);
  const sf::Fld run = sf::F("RUN.NAM"), nam = sf::F("MEM.NAM");
  int rec = -1, st = 0;
  DERECN(run.tab, rec, st);
  const int member = sf::Next(nam, -1);
  if (st != 0 || member < 1) return {};
  sf::SetText(run, rec, "      R1", 8);
  p.run_record = rec;
  p.run_name.set("      R1");
  p.check_kind.set("ELEMENT ");
  p.check_object_record = member;
  p.check_object_number = 1;
  p.NPOS = kPositions;
  Arrays();
  SFDSPG("PUT", st);
  if (st != 0) return {};
  SFDSLT("PUT", 0, st);
  if (st != 0) return {};
  SFRPAR("PUT", rec);
  const int list[4] = {member, member, member, member};
  SFRADR("MEM", rec, list, 4);
  return {rec, member};
}

void ReadBack(Input& in, const Stored& s) {
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(2);
  Damage(in, s.run, s.member);
  int st = 0;
  SFDSPG("GET", st);
  SFDSPD("GET", st);
  // The component from the current lists, then from the stored run's.
  SFDSLT("GET", 1, st);
  p.dump_in_progress = true;
  SFDSLT("GET", 1, st);
  p.dump_in_progress = false;
  for (int a : sf::RunMembers(s.run, 4 + in.byte() % 3)) {
    if (a <= 0) continue;
    char name[8];
    SFMNAM(a, FText(name));
    int count = 0, type = 0, refs[27] = {};
    SFGMEM(a, count, type, refs, 27);
  }
}

Stored stored;

// The session with the model transferred and the run stored.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "run_fuzz",
      [] {
        ResetProgram();
        sf::ResetWorkArraysForTests();
        stored = StartSession() == 0 ? Store() : Stored{};
      },
      [] {
        return [program = SnapshotProgram(), context = sf::CurrentContext()] {
          sf::CurrentContext() = context;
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
  if (stored.run < 1) return 0;
  Session().Run([&] {
    Input in{data, size};
    ReadBack(in, stored);
  });
  return 0;
}
