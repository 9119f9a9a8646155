// Fuzz target of the hotspot library: the plate model of the tests with its
// element, node, coordinate and transformation records damaged by the input
// (words set, records cut or lengthened) is opened and transferred on a new
// model database; then the commands of the library (hotspots, weld normal
// lines, selections, K-factors and S-N curves, deletions, lists) are called
// with action texts and dialog values taken from the input. Each input runs on
// a session started on a new model database once and put back before it (see
// testing/fuzz_snapshot.h). Nothing may crash, hang, stop the program or read
// out of bounds. Rate, under ASan and UBSan with scripts/fuzz.sh (45 s with the
// set-up, three targets at a time on an 8-core machine loaded past its cores),
// 17.0 inputs a second against 9.0 with a session set up for each input
// (VTEST_FUZZ_PER_INPUT, the run after); side by side in one run, the inputs of
// the corpus took 71 ms each against 136 (1.9x). The transfer of the damaged
// model takes most of an input, and in every one the same part of it: creating
// the result directories, half of a session's set-up.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime ui graphics/kernel graphics/display graphics/drivers windowing database print dhs \
//            numerics interface_files environment frame response/store response/compute fatigue/core \
//            fatigue/engine fatigue/run_store fatigue/hotspots -name '*.cpp' | grep -v -E
//            '/(tests|benchmarks|tools|x11)/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/hotspots/tools/hotspots_fuzz.cpp -o /tmp/hotspots_fuzz
//   mkdir -p /tmp/hotspots_corpus && HOTSPOTS_FUZZ_SEEDS=/tmp/hotspots_seeds ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/hotspots_fuzz -max_total_time=300 -timeout=60 -max_len=512 -artifact_prefix=/tmp/ /tmp/hotspots_corpus
//     /tmp/hotspots_seeds
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/hotspots/kfactors.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/hotspots/tests/plate_model.h"
#include "fatigue/hotspots/weld.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_snapshot.h"

namespace {

using namespace sf::test;

struct Input : vtest::FuzzInput {
  double value() {
    static constexpr double kSpecial[] = {
        0,  -1, 1,      2,      3,    7,     8,   20,     21,    24,           25,
        31, 33, 100001, 900001, 1e30, -1e30, 0.5, 1.0005, 1.002, 2147483647.0, -2147483647.0};
    return pick(kSpecial);
  }
};

kf::Model Damaged(Input& in) {
  kf::Model m = PlateModel(Plate{3, 2, 2, true});
  std::vector<kf::Group*> groups;
  for (kf::Group& g : m.superelements[0].groups)
    if (g.name == "GELMNT1" || g.name == "GNODE" || g.name == "GCOORD" || g.name == "RSUPTRAN") groups.push_back(&g);
  kf::DamageRecords(in, groups, 12, 20, 20);
  return m;
}

using Callback = void (*)(FText, int&);

struct Command {
  Callback cbk;
  const char* action;
};

const Command kCommands[] = {
    {SFHOTS, "Cre+Hot+Include+Acc"},
    {SFHOTS, "Cre+Hot+Only+Acc"},
    {SFHOTS, "Cre+Hot+Exclude+Acc"},
    {SFHOTS, "Cre+Hot+Upd"},
    {SFHOTS, "Cre+Hot+Ele+Hot+Upd"},
    {SFHOTS, "Cre+Elm+Acc"},
    {SFHOTS, "Cre+Elm+Upd"},
    {SFWLDC, "Cre+Wld+Nrml+Include+Acc"},
    {SFWLDC, "Cre+Wld+Nrml+Only+Acc"},
    {SFWLDC, "Cre+Wld+Nrml+Upd"},
    {SFWLDA, "Ass+Wld+Nrml+Acc"},
    {SFWLDA, "Ass+Wld+Nrml+Upd"},
    {SFMSCF, "Ass+Fat+Mem+Acc"},
    {SFMSCF, "Ass+Fat+Mem+STy+Acc"},
    {SFMSNC, "Ass+Fat+Mem+Acc"},
    {SFMSNC, "Ass+Fat+Mem+Upd"},
    {SFSELE, "Sel+Sel+Sel+Only+Acc"},
    {SFSELE, "Sel+Set+Sel+Include+Acc"},
    {SFSELE, "Sel+Sel+Sel+Exclude+Acc"},
    {SFSELE, "ElementSet+Fil"},
    {SFDELU, "Del+Hot+Acc"},
    {SFDELU, "Del+Wld+Acc"},
    {SFDELU, "Del+Run+Acc"},
    {SFCLST, "ElThc+Fil"},
    {SFCLST, "HotLst+Fil"},
    {SFCLST, "RunHot+Fil"},
    {SFCLST, "WavDirUseSRD+Fil"},
};

// Dialog keys and the kinds of values they take: 0 integer, 1 real, 2
// double, 3 text, 4 alternative.
struct Key {
  const char* key;
  int kind;
  std::vector<const char*> texts;
};

const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = {
      {"HotNam", 3, {"H1", "H2", "", "A VERY LONG NAME"}},
      {"Id-hot", 4, {"Node", "Coordinates", "Element Coordinates", "Other"}},
      {"Id-t/2", 4, {"Node", "Coordinates", "Element Coordinates"}},
      {"Id-3t/2", 4, {"Node", "Coordinates", "Element Coordinates"}},
      {"Id-aux", 4, {"Node", "Coordinates"}},
      {"Sel-aux", 4, {"Skip", "Enter"}},
      {"Refsys", 4, {"Current superelement", "Top level superelement"}},
      {"Nodn-hot", 0, {}},
      {"Elno-hot", 0, {}},
      {"Elco-hot", 0, {}},
      {"EleN-hot", 0, {}},
      {"Nodn-t/2", 0, {}},
      {"Elno-t/2", 0, {}},
      {"Nodn-3t/2", 0, {}},
      {"Elno-3t/2", 0, {}},
      {"Nodn-aux", 0, {}},
      {"X-hot", 2, {}},
      {"Y-hot", 2, {}},
      {"Z-hot", 2, {}},
      {"Xi-hot", 2, {}},
      {"Eta-hot", 2, {}},
      {"Zeta-hot", 2, {}},
      {"X-aux", 2, {}},
      {"Z-aux", 2, {}},
      {"WldNrmlNam", 3, {"W1", "W2", ""}},
      {"NrmlPnts", 4, {"Nodes", "Coordinates"}},
      {"NodeOne", 0, {}},
      {"NodeTwo", 0, {}},
      {"NodSecAng", 1, {}},
      {"Pnt1-X", 1, {}},
      {"Pnt2-Y", 1, {}},
      {"WldnSwt", 4, {"On", "Off"}},
      {"WnlNam", 3, {"W1", "W2"}},
      {"EleHotSpc", 4, {"Element", "Hotspot"}},
      {"MemNam", 3, {"Current", "ALL", "1", "900001", "PAIR", ""}},
      {"MemOpt",
       4,
       {"All", "Element", "Current", "Set", "Group", "Plane", "Volume", "Connected to Node", "Element Type",
        "With Material", "With Thickness", "With SN Curve", "Window"}},
      {"Element", 3, {"1", "2", "PAIR", "DEFAULT"}},
      {"SetNam", 3, {"PAIR", "DEFAULT"}},
      {"SelNam", 3, {"PAIR", "DEFAULT"}},
      {"FirstM", 0, {}},
      {"LastM", 0, {}},
      {"StepM", 0, {}},
      {"Pnt1", 3, {"1", "2", "5"}},
      {"Pnt2", 3, {"2", "3"}},
      {"Pnt3", 3, {"5", "9", "3"}},
      {"PntTol", 1, {}},
      {"LX", 1, {}},
      {"HX", 1, {}},
      {"JntCon", 3, {"1", "ALL", "99"}},
      {"Typ", 3, {"FQUS24", "LHEX21", "BEAM"}},
      {"Mat", 3, {"1", "2", "7"}},
      {"Thc", 1, {}},
      {"Snc", 3, {"C1", ""}},
      {"Name", 3, {"C1", "NONE"}},
      {"Kgf", 1, {}},
      {"AxiKgf", 1, {}},
      {"FirstSelectn", 0, {}},
      {"DelWnlAlt", 4, {"Delete Line", "Delete Assignment"}},
      {"DelAssEleHot", 4, {"All", "Element", "Hotspot"}},
      {"WNLNam", 3, {"W1"}},
      {"RunNam", 3, {"R1"}},
      {"Elpos", 4, {"Element surfaces", "Element membrane"}},
  };
  return keys;
}

void PutValue(Input& in) {
  const Key& k = Keys()[in.byte() % Keys().size()];
  int st = 0;
  switch (k.kind) {
    case 0: XSPINT(k.key, static_cast<int>(std::clamp(in.value(), -2147483647.0, 2147483647.0)), st); break;
    case 1: XSPREA(k.key, static_cast<float>(std::clamp(in.value(), -1e30, 1e30)), st); break;
    case 2: XSPDBL(k.key, in.value(), st); break;
    case 3: XSPTXT(k.key, k.texts[in.byte() % k.texts.size()], st); break;
    default: XSPALT(k.key, k.texts[in.byte() % k.texts.size()], st); break;
  }
}

// ---- Seed inputs ----
// Inputs that walk the commands through their deep paths (hotspots by node
// and by coordinates, weld normal lines assigned and deleted, selections by
// every criterion, K-factors, S-N curves, element check positions), each
// also on a damaged model. Written into the folder named by the environment
// variable HOTSPOTS_FUZZ_SEEDS when the target starts.

struct Seed {
  std::vector<std::uint8_t> bytes{0, 0};  // no damage, no call yet

  // One call: the values (key, value as text) put first, then the command.
  Seed& call(std::vector<std::pair<const char*, std::string>> values, Callback cbk, const char* action) {
    for (size_t at = 0; at < values.size() || at == 0; at += 5) {
      const size_t n = std::min<size_t>(5, values.size() - std::min(at, values.size()));
      const bool last = at + 5 >= values.size();
      bytes.push_back(static_cast<std::uint8_t>(n));
      for (size_t k = at; k < at + n; ++k) put(values[k].first, values[k].second);
      bytes.push_back(last ? command(cbk, action) : command(SFCLST, "ElThc+Fil"));
      ++bytes[1];
    }
    return *this;
  }
  // Damage before the calls: word W of record R of group G set to V.
  Seed& damage(int group, int record, int word, double v) {
    const std::uint8_t edit[5] = {static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(record), 2,
                                  static_cast<std::uint8_t>(word), value(v)};
    bytes.insert(bytes.begin() + 1 + 5 * (bytes[0] % 12), std::begin(edit), std::end(edit));
    ++bytes[0];
    return *this;
  }

  static std::uint8_t value(double v) {
    if (v >= -40 && v < 160 && v == static_cast<int>(v)) return static_cast<std::uint8_t>(static_cast<int>(v) + 40);
    const double special[] = {0,  -1, 1,      2,      3,    7,     8,   20,     21,    24,           25,
                              31, 33, 100001, 900001, 1e30, -1e30, 0.5, 1.0005, 1.002, 2147483647.0, -2147483647.0};
    for (size_t i = 0; i < std::size(special); ++i)
      if (special[i] == v) return static_cast<std::uint8_t>(200 + i);
    return 40;
  }
  void put(const char* key, const std::string& text) {
    const std::vector<Key>& keys = Keys();
    for (size_t i = 0; i < keys.size(); ++i) {
      if (std::string(keys[i].key) != key) continue;
      bytes.push_back(static_cast<std::uint8_t>(i));
      if (keys[i].kind <= 2) {
        bytes.push_back(value(std::stod(text)));
        return;
      }
      for (size_t t = 0; t < keys[i].texts.size(); ++t)
        if (keys[i].texts[t] == text) {
          bytes.push_back(static_cast<std::uint8_t>(t));
          return;
        }
      bytes.push_back(0);
      return;
    }
  }
  static std::uint8_t command(Callback cbk, const char* action) {
    for (size_t i = 0; i < std::size(kCommands); ++i)
      if (kCommands[i].cbk == cbk && std::string(kCommands[i].action) == action) return static_cast<std::uint8_t>(i);
    return 0;
  }
};

std::vector<Seed> Seeds() {
  using V = std::vector<std::pair<const char*, std::string>>;
  // Hotspot H1 at node 2 of shell 1, its t/2 and 3t/2 points at nodes 3
  // and 4 of shells 2 and 3.
  const V byNode = {{"Refsys", "Current superelement"},
                    {"Sel-aux", "Skip"},
                    {"HotNam", "H1"},
                    {"Id-hot", "Node"},
                    {"Nodn-hot", "2"},
                    {"Elno-hot", "1"},
                    {"Id-t/2", "Node"},
                    {"Nodn-t/2", "3"},
                    {"Elno-t/2", "2"},
                    {"Id-3t/2", "Node"},
                    {"Nodn-3t/2", "4"},
                    {"Elno-3t/2", "3"}};
  std::vector<Seed> seeds(8);
  seeds[0].call(byNode, SFHOTS, "Cre+Hot+Include+Acc").call({}, SFHOTS, "Cre+Hot+Upd").call({}, SFCLST, "HotLst+Fil");
  seeds[1]
      .call(byNode, SFHOTS, "Cre+Hot+Include+Acc")
      .call({{"HotNam", "H2"},
             {"Id-hot", "Coordinates"},
             {"X-hot", "1"},
             {"Y-hot", "0"},
             {"Z-hot", "0"},
             {"Sel-aux", "Enter"},
             {"Id-aux", "Node"},
             {"Nodn-aux", "100001"}},
            SFHOTS, "Cre+Hot+Only+Acc")
      .call({{"HotNam", "H1"}}, SFHOTS, "Cre+Hot+Exclude+Acc");
  seeds[2]
      .call(byNode, SFHOTS, "Cre+Hot+Include+Acc")
      .call({{"WldNrmlNam", "W1"}, {"NrmlPnts", "Nodes"}, {"NodeOne", "1"}, {"NodeTwo", "2"}, {"NodSecAng", "45"}},
            SFWLDC, "Cre+Wld+Nrml+Include+Acc")
      .call({{"WldnSwt", "On"}, {"WnlNam", "W1"}, {"EleHotSpc", "Element"}, {"MemNam", "ALL"}}, SFWLDA,
            "Ass+Wld+Nrml+Acc")
      .call({{"EleHotSpc", "Hotspot"}, {"HotNam", "H1"}}, SFWLDA, "Ass+Wld+Nrml+Acc")
      .call({{"DelWnlAlt", "Delete Assignment"}, {"DelAssEleHot", "All"}}, SFDELU, "Del+Wld+Acc")
      .call({{"DelWnlAlt", "Delete Line"}, {"WNLNam", "W1"}}, SFDELU, "Del+Wld+Acc");
  seeds[3]
      .call({{"MemOpt", "Group"}, {"FirstM", "1"}, {"LastM", "4"}, {"StepM", "1"}}, SFSELE, "Sel+Sel+Sel+Only+Acc")
      .call({{"SetNam", "PAIR"}, {"MemOpt", "Element"}, {"Element", "2"}}, SFSELE, "Sel+Set+Sel+Include+Acc")
      .call({{"MemOpt", "Set"}, {"SelNam", "PAIR"}}, SFSELE, "Sel+Sel+Sel+Exclude+Acc")
      .call({{"MemOpt", "Plane"}, {"Pnt1", "1"}, {"Pnt2", "2"}, {"Pnt3", "5"}, {"PntTol", "1"}}, SFSELE,
            "Sel+Sel+Sel+Only+Acc")
      .call({}, SFSELE, "ElementSet+Fil");
  seeds[4]
      .call({{"MemOpt", "Volume"}, {"LX", "-1"}, {"HX", "2"}}, SFSELE, "Sel+Sel+Sel+Only+Acc")
      .call({{"MemOpt", "Connected to Node"}, {"JntCon", "1"}}, SFSELE, "Sel+Sel+Sel+Include+Acc")
      .call({{"MemOpt", "Element Type"}, {"Typ", "LHEX21"}}, SFSELE, "Sel+Sel+Sel+Include+Acc")
      .call({{"MemOpt", "With Material"}, {"Mat", "2"}}, SFSELE, "Sel+Sel+Sel+Exclude+Acc")
      .call({{"MemOpt", "With Thickness"}, {"Thc", "0"}}, SFSELE, "Sel+Sel+Sel+Include+Acc");
  seeds[5]
      .call({{"MemOpt", "All"}}, SFSELE, "Sel+Sel+Sel+Only+Acc")
      .call({{"MemNam", "Current"}, {"Kgf", "2"}}, SFMSCF, "Ass+Fat+Mem+Acc")
      .call({{"MemNam", "900001"}, {"AxiKgf", "3"}}, SFMSCF, "Ass+Fat+Mem+STy+Acc")
      .call({{"MemNam", "1"}, {"Name", "C1"}}, SFMSNC, "Ass+Fat+Mem+Acc")
      .call({}, SFMSNC, "Ass+Fat+Mem+Upd");
  seeds[6]
      .call({{"Elpos", "Element surfaces"}}, SFHOTS, "Cre+Elm+Acc")
      .call({}, SFHOTS, "Cre+Elm+Upd")
      .call(byNode, SFHOTS, "Cre+Hot+Include+Acc")
      .call({{"HotNam", "H1"}}, SFDELU, "Del+Hot+Acc")
      .call({}, SFCLST, "RunHot+Fil");
  seeds[7]
      .call({{"HotNam", "H1"},
             {"Id-hot", "Element Coordinates"},
             {"EleN-hot", "1"},
             {"Xi-hot", "0.5"},
             {"Eta-hot", "0"},
             {"Zeta-hot", "0"},
             {"Id-t/2", "Node"},
             {"Nodn-t/2", "3"},
             {"Elno-t/2", "2"},
             {"Id-3t/2", "Node"},
             {"Nodn-3t/2", "4"},
             {"Elno-3t/2", "3"},
             {"Refsys", "Top level superelement"},
             {"Sel-aux", "Skip"}},
            SFHOTS, "Cre+Hot+Include+Acc")
      .call({}, SFCLST, "WavDirUseSRD+Fil");
  // The same walks on models whose element, node, coordinate and
  // transformation records are damaged.
  const size_t plain = seeds.size();
  for (size_t i = 0; i < plain; ++i) {
    Seed d = seeds[i];
    d.damage(0, static_cast<int>(i), 3 + static_cast<int>(i % 4), i % 2 ? 0.0 : 100001.0)
        .damage(static_cast<int>(1 + i % 3), static_cast<int>(i), 1 + static_cast<int>(i % 3), i % 2 ? -1.0 : 1e30);
    seeds.push_back(d);
  }
  return seeds;
}

bool started = false;

// A session started on a new model database. The hotspot library is as at
// start then: it is reset.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "hotspots_fuzz",
      [] {
        ResetProgram();
        sf::ResetHotspotsForTests();
        started = StartSession() == 0;
      },
      [] {
        return [program = SnapshotProgram()] {
          sf::ResetHotspotsForTests();
          return program();
        };
      });
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Session();
  const char* dir = std::getenv("HOTSPOTS_FUZZ_SEEDS");
  if (!dir) return 0;
  std::filesystem::create_directories(dir);
  int n = 0;
  for (const Seed& s : Seeds()) {
    const std::string name = std::string(dir) + "/seed" + std::to_string(n++);
    if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(s.bytes.data(), 1, s.bytes.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!started) return 0;
  Session().Run([&] {
    Input in{data, size};
    if (kf::WriteFile("F.KIN", kf::KinBytes(Damaged(in))) && OpenResults("F") == 0) {
      TransferResults();
      for (int calls = in.byte() % 24; calls > 0 && in.n > 0; --calls) {
        for (int values = in.byte() % 6; values > 0; --values) PutValue(in);
        const Command& c = kCommands[in.byte() % std::size(kCommands)];
        std::string action = c.action;
        int status = 0;
        c.cbk(FText(action), status);
      }
    }
  });
  return 0;
}
