// Fuzz target of the fatigue result printing over damaged databases: runs
// stored on the transferred solid model, usage-factor records, hotspots and
// weld normal lines whose addresses, point codes, factors, counts and run lists
// the input sets to any value, then the highest-usage-factor summary, PRINT
// RUN, the run overview and the fatigue-check-results print in every layout. A
// session on a new model database is started, the model transferred and two
// runs stored once, and put back before each input (see
// testing/fuzz_snapshot.h). Nothing may crash, hang, stop the program or read
// out of bounds. Rate, under ASan and UBSan with scripts/fuzz.sh (45 s with the
// set-up, three targets at a time on an 8-core machine loaded past its cores),
// 76.1 inputs a second against 7.2 with a session set up for each input
// (VTEST_FUZZ_PER_INPUT, the run after); side by side in one run, the inputs of
// the corpus took 19 ms each against 148 (7.6x). The prints take most of an
// input.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime ui windowing graphics database settings_dialogs print dhs numerics interface_files \
//            environment frame response fatigue/core fatigue/engine fatigue/run_store fatigue/hotspots \
//            fatigue/reports -name '*.cpp' | grep -v -E '/(tests|benchmarks|tools)/|windowing/x11/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/reports/tools/reports_fuzz.cpp -o /tmp/reports_fuzz
//   mkdir -p /tmp/reports_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/reports_fuzz -max_total_time=300 -timeout=30 -max_len=256 -artifact_prefix=/tmp/ /tmp/reports_corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/reports/added_fatigue.h"
#include "fatigue/reports/data_print.h"
#include "fatigue/reports/layouts.h"
#include "fatigue/reports/print_run.h"
#include "fatigue/reports/progress.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/reports/usage_summary.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_snapshot.h"

namespace {

using namespace sf::test;

struct Input : vtest::FuzzInput {
  int value() {
    static constexpr int kSpecial[] = {0, -1, 1, 2, 3, 7, 9999, 10001, 20002, 30003, 40000, 2147483647, -2147483647};
    return pick(kSpecial);
  }
  float real() {
    const std::uint8_t k = byte();
    if (k == 255) return std::numeric_limits<float>::quiet_NaN();
    if (k == 254) return std::numeric_limits<float>::infinity();
    if (k == 253) return 1e30f;
    return static_cast<float>(k) / 50.0f - 1.0f;
  }
};

int StoreRun(const char* name, bool hotspots) {
  sf::RunDescription d;
  d.name.set(name);
  d.check_points.set(hotspots ? "HOTSPOTS" : "CORN-PNT");
  d.check_type.set("FATIGUE");
  d.design_life = 20;
  d.failure_level = 1;
  sf::RunPar().check_kind.set(hotspots ? "HOTSPOT " : "ELEMENT ");
  SFRUNR("PUT", d);
  return sf::RunPar().run_record;
}

// The run records of the session, stored at its set-up.
int runs[2] = {};

void Damaged(Input& in) {
  sf::DataSetGuard guard(2);
  std::vector<int> hots;
  for (int k = in.byte() % 4; k > 0; --k) {
    const sf::Fld nme = sf::F("HOT.NME");
    int rec = -1, st = 0;
    DERECN(nme.tab, rec, st);
    if (st != 0) return;
    sf::SetText(nme, rec, "HS" + std::to_string(k), 12);
    sf::SetText(sf::F("HOT.REF"), rec, in.byte() % 2 ? "HIGHEST-SUPERELEMENT" : "CURRENT", 72);
    sf::SetText(sf::F("HOT.ELH"), rec, "1001", 12);
    hots.push_back(rec);
  }
  const sf::Fld use = sf::F("USE.RUN");
  for (int k = in.byte() % 24; k > 0; --k) {
    int rec = -1, st = 0;
    DERECN(use.tab, rec, st);
    if (st != 0) return;
    const std::uint8_t pick = in.byte();
    const int run = pick % 4 < 2 ? runs[pick % 2] : in.value();
    sf::SetInt(use, rec, run);
    sf::SetText(sf::F("USE.MEM"), rec, in.byte() % 4 ? "    1001" : "   77777", 8);
    sf::SetText(sf::F("USE.FCP"), rec, pick % 2 ? "HOTSPOTS" : "CORN-PNT", 8);
    sf::SetReal(sf::F("USE.REA"), rec, in.real());
    sf::SetReal(sf::F("USE.SSU"), rec, in.real());
    sf::SetInt(sf::F("USE.REC"), rec, in.value());
    sf::SetInt(sf::F("USE.POS"), rec, in.value());
    sf::SetInt(sf::F("USE.SRF"), rec, in.value());
    sf::SetInt(sf::F("USE.SSM"), rec, in.value());
    const int hot = !hots.empty() && in.byte() % 2 ? hots[in.byte() % hots.size()] : in.value();
    sf::SetInt(sf::F("USE.HOT"), rec, hot);
    sf::SetInt(sf::F("USE.HTP"), rec, in.value());
  }
  // Weld normal lines, element and hotspot assignments to any address,
  // check-position counts of any size, an element selection or none.
  const sf::Fld wnl = sf::F("WNL.NME");
  std::vector<int> lines;
  for (int k = in.byte() % 3; k > 0; --k) {
    int rec = -1, st = 0;
    DERECN(wnl.tab, rec, st);
    if (st != 0) return;
    sf::SetText(wnl, rec, "WN" + std::to_string(k), 12);
    sf::SetText(sf::F("WNL.TXT"), rec, std::string(in.byte() % 140, 'x'), 132);
    sf::SetInts(sf::F("WNL.NOD"), rec, std::vector<int>{in.value(), in.value(), 0, 0});
    sf::SetReal(sf::F("WNL.ANG"), rec, in.real());
    lines.push_back(rec);
  }
  auto line_or_any = [&] { return !lines.empty() && in.byte() % 2 ? lines[in.byte() % lines.size()] : in.value(); };
  const sf::Fld mem = sf::F("MEM.NAM");
  for (int rec = sf::Next(mem, -1); rec > 0; rec = sf::Next(mem, rec)) {
    if (in.byte() % 2) sf::SetInt(sf::F("MEM.WNL"), rec, line_or_any());
    if (in.byte() % 2) sf::SetInt(sf::F("MEM.NSP"), rec, in.value());
  }
  for (int h : hots)
    if (in.byte() % 2) sf::SetInt(sf::F("HOT.WNL"), h, line_or_any());
  sf::RunPar().weld_line_switch = in.byte() % 2;
  if (in.byte() % 2) {
    PutAlt("MemOpt", "All");
    PutInt("FirstSelectn", 0);
    Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
  }
  // Impossible counts in the run lists.
  for (int run : runs) {
    std::vector<int> sizes = {in.value(), in.value(), in.value(), in.value()};
    if (in.byte() % 2) sf::SetInts(sf::F("RUN.IRZ"), run, sizes);
  }
  float scale = in.real(), sea = in.real();
  SFHUSE(in.byte() % 2 ? "HOTSPOTS" : "MEMBER", in.byte() % 3 ? runs[in.byte() % 2] : in.value(), scale, sea);
}

bool transferred = false;

void Reset() {
  sf::ResetHotspotsForTests();
  sf::ResetPrintRunForTests();
  sf::ResetLayoutsForTests();
  sf::ResetAddedFatigueForTests();
  sf::ResetDataPrintForTests();
  sf::ResetProgressForTests();
}

// The session on a new model database with the solid model transferred. The
// hotspot and report modules are as at start then: they are reset.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "reports_fuzz",
      [] {
        ResetProgram();
        Reset();
        transferred = StartSession() == 0 && kf::WriteFile("F.KIN", kf::KinBytes(SolidModel(SolidFile{}))) &&
                      OpenResults("F") == 0 && TransferResults() == 0;
        if (transferred) {
          sf::DataSetGuard guard(2);
          runs[0] = StoreRun("E1", false);
          runs[1] = StoreRun("H1", true);
        }
      },
      [] {
        return [program = SnapshotProgram()] {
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
  if (!transferred) return 0;
  Session().Run([&] {
    Input in{data, size};
    Damaged(in);
    Call(SFPRIU, "Pri+Run+Acc");
    Call(SFPRIU, "Pri+OvA+Acc");
    for (const char* name : {"E1", "H1"}) {
      for (int orient = 1; orient <= 3; ++orient) {
        DACHIC("PRINT ORIENT", orient);
        Put("RunNam", name);
        PutAlt("Format", in.byte() % 2 ? "Full" : "Summary");
        static const char* const kPriority[] = {"Worst usage factor", "Selected elements", "Worst sea state"};
        PutAlt("ElmPriority", kPriority[in.byte() % 3]);
        PutAlt("HotPriority", in.byte() % 2 ? "Worst Usage Factor" : "Selected hotspots");
        PutAlt("Range", in.byte() % 2 ? "All" : "Above");
        PutAlt("SortUF", in.byte() % 2 ? "Hotspots" : "Hotspots and interpolation points");
        Call(SFPRIU, "Pri+Fcf+Upd");
        Call(SFPRIU, "Pri+Fcf+Acc");
      }
    }
  });
  return 0;
}
