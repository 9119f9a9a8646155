// The run parameter record: saving into and restoring from RUN records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fatigue/core/slot_map.h"
#include "fatigue/core/tests/core_fixture.h"
#include "frame/state.h"
#include "runtime/system/failures.h"

namespace sf::test {
namespace {

// The integer slots that size or index an array (counts of the long-term
// lists and levels, element types and their indices, the VTF file's
// components): a saved value outside its room damages the record.
bool CountSlot(int slot) {
  return slot == 26 || slot == 27 || slot == 33 || (slot >= 54 && slot <= 96) || (slot >= 405 && slot <= 415) ||
         slot == 417 || slot == 418 || slot == 429 || slot == 437;
}

// The integer slots that name a run's result directories: a saved one that
// names no directory the database holds open damages a run's record.
bool DirectorySlot(int slot) { return (slot >= 328 && slot <= 336) || slot == 401; }

class RunRecord : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    ASSERT_EQ(Start(), 0);
    WriteKin("R1");
    ASSERT_EQ(Open("R1"), 0);
    ASSERT_EQ(TransferModel(), 0);
  }
  // A new RUN record NAME in data set 2.
  static int NewRun(const std::string& name) {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    EXPECT_EQ(st, 0);
    SetText(nam, rec, Right(name, 8), 8);
    return rec;
  }
  // Every slot of the map holds in GOT what it holds in WANT.
  static void ExpectSlots(RunParameters& got, RunParameters& want) {
    const SlotMap& m = RunParameterSlots();
    for (const auto& g : m.ints)
      for (size_t i = 0; i < g.at(got).size(); ++i) EXPECT_EQ(g.at(got)[i], g.at(want)[i]) << "integer " << g.first + i;
    for (const auto& g : m.reals)
      for (size_t i = 0; i < g.at(got).size(); ++i) EXPECT_EQ(g.at(got)[i], g.at(want)[i]) << "real " << g.first + i;
    for (const auto& g : m.logicals)
      for (size_t i = 0; i < g.at(got).size(); ++i) EXPECT_EQ(g.at(got)[i], g.at(want)[i]) << "logical " << g.first + i;
    for (const auto& g : m.texts) {
      const TextSlots a = g.at(got), b = g.at(want);
      EXPECT_EQ(std::string(a.chars, a.count * a.len), std::string(b.chars, b.count * b.len)) << "text " << g.first;
    }
  }
  // Every slot of the map gets a value made from its kind and number (a
  // count one within its room), but the result directories, which keep the
  // session's.
  static void Fill(RunParameters& p) {
    const SlotMap& m = RunParameterSlots();
    RunParameters session = RunPar();
    for (const auto& g : m.ints) {
      std::span<int> v = g.at(p);
      for (size_t i = 0; i < v.size(); ++i) {
        const int slot = g.first + static_cast<int>(i);
        v[i] = DirectorySlot(slot) ? g.at(session)[i] : CountSlot(slot) ? slot % 5 : 7 * slot + 1;
      }
    }
    for (const auto& g : m.reals) {
      std::span<float> v = g.at(p);
      for (size_t i = 0; i < v.size(); ++i) v[i] = 0.5f * static_cast<float>(g.first + static_cast<int>(i));
    }
    for (const auto& g : m.logicals) {
      std::span<bool> v = g.at(p);
      for (size_t i = 0; i < v.size(); ++i) v[i] = (g.first + static_cast<int>(i)) % 3 == 0;
    }
    for (const auto& g : m.texts) {
      TextSlots t = g.at(p);
      for (int i = 0; i < t.count; ++i) FText(t.chars + i * t.len, t.len).assign("T" + std::to_string(g.first + i));
    }
  }
};

TEST_F(RunRecord, SlotMapFitsTheRecordWithoutOverlap) {
  RunParameters p;
  const SlotMap& m = RunParameterSlots();
  auto check = [](auto& groups, int last, auto size) {
    std::vector<int> used(static_cast<size_t>(last) + 1, 0);
    for (const auto& g : groups)
      for (int i = 0; i < size(g); ++i) {
        const int slot = g.first + i;
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, last);
        EXPECT_EQ(used[static_cast<size_t>(slot)]++, 0) << "slot " << slot << " twice";
      }
  };
  check(m.ints, 439, [&](const auto& g) { return static_cast<int>(g.at(p).size()); });
  check(m.reals, 44, [&](const auto& g) { return static_cast<int>(g.at(p).size()); });
  check(m.logicals, 92, [&](const auto& g) { return static_cast<int>(g.at(p).size()); });
  check(m.texts, 90, [&](const auto& g) { return g.at(p).count; });
  for (const auto& g : m.texts) EXPECT_LE(g.at(p).len, 72);
}

TEST_F(RunRecord, PutThenGetRestoresEverySlot) {
  const int run = NewRun("R1");
  RunParameters& p = RunPar();
  Fill(p);
  p.check_kind.set("ELEMENT");
  p.vtf_option = false;
  p.vtf_element_blocks = {5, 6, 7};
  SFRPAR("PUT", run);

  // The stored form: sizes, header slots, logical coding.
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Ints(F("RUN.IRZ"), run, 4), (std::vector<int>{439 + 1, 44, 92, 90}));
    const std::vector<int> irs = Ints(F("RUN.IRS"), run, 650);
    ASSERT_EQ(irs.size(), 650u);
    EXPECT_EQ(irs[0], 7 * 25 + 1);   // copy of the Weibull switch
    EXPECT_EQ(irs[1], 7 * 383 + 1);  // elements so far
    EXPECT_EQ(irs[2], 405 % 5);      // long-term component count
    EXPECT_EQ(irs[3], 418);
    EXPECT_EQ(irs[4], 1);    // VTF option false
    EXPECT_EQ(irs[22], 1);   // RUN records at saving
    EXPECT_EQ(irs[439], 5);  // one block entry per RUN record
    EXPECT_EQ(irs[440], 0);
    const std::vector<int> lrs = Ints(F("RUN.LRS"), run, 100);
    EXPECT_EQ(lrs[2], 0);   // slot 3: true
    EXPECT_EQ(lrs[3], 1);   // slot 4: false
    EXPECT_EQ(lrs[94], 1);  // beyond the map: false
    const std::vector<std::string> trs = Texts(F("RUN.TRS"), run, 72, 100);
    EXPECT_EQ(trs[30], Pad("T31", 72));
    EXPECT_EQ(trs[95], Pad("", 72));
  }

  ResetRunParametersForTests();
  RunParameters& q = RunPar();
  SFRPAR("Get", run);
  RunParameters want;
  Fill(want);
  want.run_record_count = 1;
  want.fatigue_life = 20;  // from "FATIGUE LIFE" at saving
  want.check_kind.set("ELEMENT");
  ExpectSlots(q, want);
  EXPECT_EQ(q.vtf_element_blocks, std::vector<int>({5}));
}

TEST_F(RunRecord, RecordEdgeCases) {
  RunParameters& p = RunPar();
  // No RUN record: nothing is read or written.
  p.lt_level_count = 33;
  SFRPAR("GET", 1);
  SFRPAR("PUT", 1);
  EXPECT_EQ(p.lt_level_count, 33);

  // More RUN records than the record keeps block entries for.
  std::vector<int> runs;
  for (int i = 0; i < 215; ++i) runs.push_back(NewRun("R" + std::to_string(i)));
  p.vtf_element_blocks.assign(300, 4);
  SFRPAR("PUT", runs[0]);
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Ints(F("RUN.IRZ"), runs[0], 4)[0], 650);
  }
  p.vtf_element_blocks.clear();
  SFRPAR("GET", runs[0]);
  EXPECT_EQ(p.vtf_element_blocks.size(), 211u);

  // A record saved with more RUN records than there are now.
  p.vtf_element_blocks = {1, 2, 3};
  SFRPAR("PUT", runs[1]);
  {
    DataSetGuard guard(2);
    for (size_t i = 3; i < runs.size(); ++i) DEDELR(F("RUN.NAM").tab, runs[i]);
  }
  p.vtf_element_blocks = {9, 9, 9, 9};
  SFRPAR("GET", runs[1]);
  EXPECT_EQ(p.vtf_element_blocks, std::vector<int>({1, 2, 3, 9}));

  // A logical slot holding neither 0 nor 1 restores as true.
  {
    DataSetGuard guard(2);
    std::vector<int> lrs = Ints(F("RUN.LRS"), runs[1], 100);
    lrs[2] = -1;
    SetInts(F("RUN.LRS"), runs[1], lrs);
  }
  p.shell_present = false;
  SFRPAR("GET", runs[1]);
  EXPECT_TRUE(p.shell_present);

  // A hotspot run whose RUN.HOT list is empty saves 0 hotspots.
  p.check_kind.set("HOTSPOT");
  p.hotspot_count = 5;
  SFRPAR("PUT", runs[2]);
  EXPECT_EQ(p.hotspot_count, 0);
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Ints(F("RUN.IRS"), runs[2], 650)[1], 0);
  }
  // Another mode word, or an address that is no RUN record, does nothing.
  p.lt_level_count = 44;
  SFRPAR("get", runs[1]);
  SFRPAR("GET", 7);
  EXPECT_EQ(p.lt_level_count, 44);
}

// The session's definitions in a record of their own: saved without the
// state of the run, read back over the definitions only, one record however
// often saved; a run's record is not touched.
TEST_F(RunRecord, DefinitionsGoToARecordOfTheirOwn) {
  const int run = NewRun("R1");
  RunParameters& p = RunPar();
  Fill(p);
  SFRPAR("PUT", run);
  RunParameters saved = p;
  ASSERT_TRUE(DefinitionRecord("PUT", p));
  ASSERT_TRUE(DefinitionRecord("PUT", p));
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Count(F("DEF.IRS")), 1);
    const std::vector<int> irs = Ints(F("DEF.IRS"), Next(F("DEF.IRS"), -1), 650);
    EXPECT_EQ(irs[25 - 1], 7 * 25 + 1);  // the Weibull switch, a definition
    EXPECT_EQ(irs[382 - 1], -1);         // the current run, as a fresh program has it
  }
  ResetRunParametersForTests();
  RunParameters& q = RunPar();
  q.run_record = 5;
  ASSERT_TRUE(DefinitionRecord("GET", q));
  RunParameters want;
  want.run_record = 5;
  CopySlots(Holds::kRunDefinition, saved, want);
  CopySlots(Holds::kOutputDefinition, saved, want);
  ExpectSlots(q, want);
  EXPECT_EQ(q.lt_return_periods, saved.lt_return_periods);
  // The run's record is what its put made.
  RunParameters own;
  sf::RunRecord("GET", run, own);
  EXPECT_EQ(own.check_object_record, saved.check_object_record);
  EXPECT_EQ(own.lt_level_count, saved.lt_level_count);
}

// A saved count outside its room (one that sizes or indexes an array, or a
// saved array's size), a saved real that is not a finite number, or a run's
// result directory that the database does not hold (an older program's
// unfinished run names none), makes the record damaged: reading it says so
// once, naming the record, counts a failed command and leaves the
// parameters as they were; a count at the edge of its room, and the
// largest reals, are read, and the definitions' record names no directory.
TEST_F(RunRecord, ACountOutsideItsRoomIsADamagedRecord) {
  const int run = NewRun("R1");
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* field;
    int word;  // from 1
    double value;
    bool damaged;
    bool run_only = false;  // the definitions' record is read
  };
  std::vector<Case> cases = {
      {"IRS", 405, 2147483647, true}, {"IRS", 405, 11, true},    {"IRS", 405, -1, true},      {"IRS", 405, 10, false},
      {"IRS", 415, 11, true},         {"IRS", 26, 6, true},      {"IRS", 27, 6, true},        {"IRS", 27, 5, false},
      {"IRS", 33, 11, true},          {"IRS", 83, 11, true},     {"IRS", 96, 10, false},      {"IRS", 417, 11, true},
      {"IRS", 418, 11, true},         {"IRS", 429, 201, true},   {"IRS", 429, 200, false},    {"IRS", 437, 202, true},
      {"IRS", 437, 201, false},       {"IRZ", 1, 651, true},     {"IRZ", 2, 51, true},        {"IRZ", 3, -1, true},
      {"IRZ", 4, 101, true},          {"IRZ", 1, 650, false},    {"RRS", 7, kNaN, true},      {"RRS", 43, kInf, true},
      {"RRS", 3, -kInf, true},        {"RRS", 7, 3.4e38, false}, {"RRS", 40, -3.4e38, false},
  };
  // The probability exponents (1 saved) and the return periods (2 saved)
  // are above 0 within their counts; the slots beyond are not read.
  cases.insert(cases.end(), {{"IRS", 28, 0, true},
                             {"IRS", 29, 0, false},
                             {"RRS", 6, -1, true},
                             {"RRS", 5, 0, true},
                             {"RRS", 7, 0, false},
                             {"RRS", 9, -5, false}});
  for (const int slot : {328, 334, 336, 401}) cases.push_back({"IRS", slot, 0, true, true});
  cases.push_back({"IRS", 335, 1000, true, true});
  // Every real the record holds: a return period, the target life, the
  // long-term, static stress and VTF reals, the clock readings.
  for (const auto& g : RunParameterSlots().reals)
    for (size_t i = 0; i < g.at(RunPar()).size(); ++i)
      cases.push_back({"RRS", g.first + static_cast<int>(i), i % 2 ? kInf : kNaN, true});
  for (const bool definitions : {false, true}) {
    const std::string table = definitions ? "DEF." : "RUN.";
    for (auto c : cases) {
      SCOPED_TRACE(table + c.field + " " + std::to_string(c.word) + " = " + std::to_string(c.value));
      c.damaged = c.damaged && !(definitions && c.run_only);
      RunParameters& p = RunPar();
      Fill(p);
      int rec = run;
      if (definitions) {
        ASSERT_TRUE(DefinitionRecord("PUT", p));
      } else {
        SFRPAR("PUT", run);
      }
      {
        DataSetGuard guard(2);
        const Fld f = F(table + c.field);
        if (definitions) rec = Next(f, -1);
        if (std::string(c.field) == "RRS") {
          std::vector<float> v = Reals(f, rec, 50);
          ASSERT_GE(static_cast<int>(v.size()), c.word);
          v[static_cast<size_t>(c.word - 1)] = static_cast<float>(c.value);
          SetReals(f, rec, v);
        } else {
          std::vector<int> v = Ints(f, rec, 650);
          ASSERT_GE(static_cast<int>(v.size()), c.word);
          v[static_cast<size_t>(c.word - 1)] = static_cast<int>(c.value);
          SetInts(f, rec, v);
        }
      }
      RunParameters q, before;
      q.lt_level_count = before.lt_level_count = 77;
      Clear();
      const int failures = rt::FailureCount();
      EXPECT_EQ(definitions ? DefinitionRecord("GET", q) : sf::RunRecord("GET", run, q), !c.damaged);
      EXPECT_EQ(rt::FailureCount() - failures, c.damaged ? 1 : 0);
      const std::string said = Joined();
      const std::string damaged =
          std::string("The saved record of ") + (definitions ? "the session's definitions" : "run R1") + " is damaged:";
      const size_t at = said.find(damaged);
      EXPECT_EQ(at != std::string::npos, c.damaged) << said;
      EXPECT_EQ(said.find(damaged, at + 1), std::string::npos) << said;
      if (c.damaged && (std::string(c.field) == "RRS" || c.word == 28)) {
        std::string flat = said;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_NE(flat.find(std::isfinite(c.value) ? " is not above 0" : " is not a finite number"), std::string::npos)
            << said;
      }
      if (c.damaged && c.run_only) {
        std::string flat = said;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        EXPECT_NE(flat.find("the result directory " + std::to_string(static_cast<int>(c.value)) +
                            " is absent; delete the run with DELETE RUN-CASE R1."),
                  std::string::npos)
            << said;
      }
      if (c.damaged) ExpectSlots(q, before);
    }
  }
}

// The check of an output of stored runs: it may make another run current
// (record and name); a change of any other slot, of the VTF element blocks
// or of the session index ends the debug program at the scope's end.
TEST_F(RunRecord, AnOutputChangesTheCurrentRunOnly) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check asserts in the debug build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Fill(RunPar());
  {
    const OutputScope scope;
    MakeCurrentRun(5, "R5");
  }
  EXPECT_EQ(RunPar().run_record, 5);
  EXPECT_EQ(RunPar().run_name.view(), "      R5");
  const struct {
    const char* what;
    void (*change)(RunParameters&);
  } changes[] = {
      {"a definition", [](RunParameters& p) { ++p.lt_level_count; }},
      {"a real", [](RunParameters& p) { p.lt_return_periods[4] += 1; }},
      {"a logical", [](RunParameters& p) { p.lt_static_included = !p.lt_static_included; }},
      {"a text", [](RunParameters& p) { p.vtf_file_name.set("OTHER.vtf"); }},
      {"the object under check", [](RunParameters& p) { ++p.check_object_record; }},
      {"an element block", [](RunParameters& p) { p.vtf_element_blocks.push_back(1); }},
  };
  for (const auto& c : changes)
    EXPECT_DEATH(
        {
          const OutputScope scope;
          c.change(RunPar());
        },
        "changed the run parameters")
        << c.what;
  EXPECT_DEATH(
      {
        const OutputScope scope;
        frm::SetSessionIndex(frm::SessionIndex() + 1);
      },
      "changed the session index");
#endif
}

}  // namespace
}  // namespace sf::test
