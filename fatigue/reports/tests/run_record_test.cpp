// Storing and fetching runs.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "fatigue/reports/tests/reports_fixture.h"
#include "frame/state.h"

namespace sf::test {
namespace {

// A run travels in two halves, the RunDescription handed to SFRUNR and the session's RunPar(), so
// the tests set and compare both. PUT leaves the address of the new record in run_record; GET
// looks a run up by the name in the description.
class RunRecordStore : public ReportsDatabase {};

// Field values differ from one another, so a fetch that mixes up two of them shows. Spectra 0 and
// 3 are set with a gap between to check that positions are kept.
RunDescription Described() {
  RunDescription d;
  d.name.set("R1");
  d.text.set("Spectral check of the strip");
  d.check_points.set("SURF-PNT");
  d.method.set("STOCHASTIC");
  d.check_type.set("FATIGUE");
  d.load_set.set("WAVES");
  d.store_threshold = 0.25f;
  d.calculation.set("Spectral moments");
  d.spectra[0].set("PIERSON-MOSKOWITZ");
  d.spectra[3].set("JONSWAP");
  d.design_life = 20;
  d.reference_system.set("HIGHEST-SUPERELEMENT");
  d.failure_level = 0.5f;
  return d;
}

TEST_F(RunRecordStore, PutThenGetRestoresEveryField) {
  RunParameters& p = RunPar();
  p.weibull_parameters_switch = 1;
  p.check_kind.set("ELEMENT ");
  p.element_side.set("TOP");
  p.lt_exponent_count = 2;
  p.lt_exponents = {4, 6, 0, 0, 0};
  p.element_type_block[0] = 2;          // types present
  p.element_type_block[34 - 33] = 20;   // slot of type 20
  p.element_type_block[83 - 33] = 1;    // slot of type number 20
  p.element_type_block[297 - 33] = 12;  // members of the first type
  p.element_type_block[120 - 33] = 99;  // node-order table: not restored
  p.element_block_names[0].set("SOLID-HEXA");
  frm::SetSessionIndex(17);
  RunDescription d = Described();
  SFRUNR("PUT", d);
  const int rec = p.run_record;
  ASSERT_GT(rec, 0);
  // PUT writes the name back into the caller's description, right-adjusted to 8 characters; the
  // comparison with got.name further down relies on that.
  EXPECT_EQ(d.name.view(), "      R1");
  EXPECT_EQ(p.run_count, 1);
  EXPECT_EQ(Ints(F("RUN.SPE"), rec, 5), (std::vector<int>{4, 6, 0, 0, 0}));

  // p refers to the live session parameters, which the reset clears, so the expected values have
  // to be copied first.
  const RunParameters stored = p;
  ResetRunParametersForTests();
  frm::SetSessionIndex(0);
  RunDescription got;
  got.name.set("R1");
  SFRUNR("GET", got);
  EXPECT_EQ(p.run_record, rec);
  for (auto [a, b] : std::vector<std::pair<std::string_view, std::string_view>>{
           {got.name.view(), d.name.view()},
           {got.text.view(), d.text.view()},
           {got.check_points.view(), d.check_points.view()},
           {got.method.view(), d.method.view()},
           {got.check_type.view(), d.check_type.view()},
           {got.load_set.view(), d.load_set.view()},
           {got.calculation.view(), d.calculation.view()},
           {got.spectra[0].view(), d.spectra[0].view()},
           {got.spectra[1].view(), d.spectra[1].view()},
           {got.spectra[3].view(), d.spectra[3].view()},
           {got.reference_system.view(), d.reference_system.view()},
           {p.check_kind.view(), stored.check_kind.view()},
           {p.element_side.view(), stored.element_side.view()},
           {p.element_block_names[0].view(), stored.element_block_names[0].view()}})
    EXPECT_EQ(a, b);
  EXPECT_EQ(got.store_threshold, 0.25f);
  EXPECT_EQ(got.design_life, 20.0f);
  EXPECT_EQ(got.failure_level, 0.5f);
  EXPECT_EQ(p.weibull_parameters_switch, 1);
  EXPECT_EQ(p.lt_exponent_count, 2);
  EXPECT_EQ(p.lt_exponents, stored.lt_exponents);
  EXPECT_EQ(frm::SessionIndex(), 17);
  for (int slot : {33, 34, 83, 297}) EXPECT_EQ(p.element_type_block[slot - 33], stored.element_type_block[slot - 33]);
  EXPECT_EQ(p.element_type_block[120 - 33], 0);
}

// Names are compared after adjustment to 8 characters: R1 given with no blanks or with three finds
// the record whose name is stored with six.
TEST_F(RunRecordStore, NamesAreRightAdjustedAndFoundWithOrWithoutBlanks) {
  const int r1 = StoreRun("R1");
  const int r2 = StoreRun("  LONG01");
  EXPECT_EQ(Text(F("RUN.NAM"), r1, 8), "      R1");
  for (auto [given, rec] : std::vector<std::pair<std::string, int>>{{"R1", r1}, {"   R1", r1}, {"LONG01", r2}}) {
    RunDescription d;
    d.name.set(given);
    SFRUNR("GET", d);
    EXPECT_EQ(RunPar().run_record, rec) << given;
  }
  EXPECT_EQ(RunPar().run_count, 2);
}

// With a count of 0 the 3 left in the exponent array must not reach the record. Reading the field
// back may yield five zeros or nothing, and either is accepted.
TEST_F(RunRecordStore, NoExponentsStoreNoExponentField) {
  RunPar().lt_exponent_count = 0;
  RunPar().lt_exponents = {3, 0, 0, 0, 0};
  const int rec = StoreRun("R1");
  EXPECT_TRUE(Ints(F("RUN.SPE"), rec, 5) == std::vector<int>(5, 0) || Ints(F("RUN.SPE"), rec, 5).empty());
}

// A failed search shows as run_record -1 while the description keeps what it held, so a caller has
// to test run_record and cannot look for blanked fields.
TEST_F(RunRecordStore, UnknownNameLeavesTheOutputsAlone) {
  StoreRun("R1");
  RunDescription d = Described();
  d.name.set("NONE");
  SFRUNR("GET", d);
  EXPECT_EQ(RunPar().run_record, -1);
  EXPECT_EQ(d.text.trimmed(), "Spectral check of the strip");
  EXPECT_EQ(d.design_life, 20.0f);
}

// The exponents as the fetch leaves them, from the long-term flag and the
// exponents the run was made with, whatever the session defines since. A
// run whose saved exponents within their count are not all above 0 is a
// damaged record: the fetch says so and leaves the session's as they were.
TEST_F(RunRecordStore, FetchNormalisesTheProbabilityExponentsOfTheRun) {
  // flag, count and exps are the session's values when the run is stored, and the _after members
  // are what the fetch must leave. The latter are not read for a damaged run, whose checks end
  // before them.
  struct Case {
    bool flag;
    int count;
    std::array<int, 5> exps;
    bool damaged;
    int count_after;
    bool switch_after;
    bool flag_after;
  };
  // A zero damages a record when it lies within the count: {3, 4, 0, 5, 6} with count 5 is
  // refused, while {3, 4, 0, -1, 0} with count 2 passes on its 3 and 4. For a sound run both
  // switches come back on if the flag was set and the count is above 0; a cleared flag keeps the
  // count of 5 but leaves both off.
  const Case cases[] = {
      {true, 5, {3, 4, 0, 5, 6}, true, 0, false, false},   {true, 5, {0, 4, 5, 6, 7}, true, 0, false, false},
      {false, 5, {3, 4, 0, 5, 6}, true, 0, false, false},  {true, 0, {3, 4, 5, 6, 7}, false, 0, false, false},
      {true, 3, {3, 4, 5, 6, 7}, false, 3, true, true},    {true, 2, {3, 4, 0, -1, 0}, false, 2, true, true},
      {false, 5, {3, 4, 5, 6, 7}, false, 5, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.exps[0]) + " " + std::to_string(c.count));
    RunParameters& p = RunPar();
    p.lt_response_switch = c.flag;
    p.lt_probability_switch = false;
    p.lt_exponent_count = c.count;
    p.lt_exponents = c.exps;
    const std::string run = "R" + std::to_string(++n);
    StoreRun(run);
    // The session now gets the opposite flag and an exponent that no case uses, so leftovers of
    // the store cannot pass for fetched values.
    p.lt_response_switch = !c.flag;
    p.lt_probability_switch = true;
    p.lt_exponent_count = 1;
    p.lt_exponents = {9, 0, 0, 0, 0};
    RunDescription d;
    d.name.set(run);
    Clear();
    SFRUNR("GET", d);
    EXPECT_EQ(Said("The saved record of run " + run + " is damaged: a probability exponent"), c.damaged) << Joined();
    if (c.damaged) {
      EXPECT_EQ(p.run_record, -1);
      EXPECT_EQ(p.lt_exponent_count, 1);
      EXPECT_EQ(p.lt_exponents, (std::array<int, 5>{9, 0, 0, 0, 0}));
      EXPECT_EQ(p.lt_response_switch, !c.flag);
      continue;
    }
    EXPECT_EQ(p.lt_exponent_count, c.count_after);
    EXPECT_EQ(p.lt_probability_switch, c.switch_after);
    EXPECT_EQ(p.lt_response_switch, c.flag_after);
    EXPECT_EQ(p.lt_exponents, c.exps);
  }
}

TEST_F(RunRecordStore, CountsAndAddressBlocksOfTheRunLists) {
  struct Case {
    std::string check;
    int members;
    int hotspots;
    int member_count;
    int hotspot_count;
    int blocks;
  };
  // A block takes 5000 addresses and the last may be part full: 5000 members need 1 block, 5001
  // need 2. An element run counts blocks from its members and a hotspot run from its hotspots, so
  // 5001 members with 3 hotspots give 1.
  const Case cases[] = {
      {"ELEMENT ", 0, 0, 0, -5, 0},      {"ELEMENT ", 5000, 0, 5000, -5, 1}, {"ELEMENT ", 5001, 3, 5001, -5, 2},
      {"HOTSPOT ", 5001, 3, 5001, 3, 1}, {"HOTSPOT ", 2, 0, 2, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "C" + std::to_string(++n);
    const int rec = StoreRun(name, c.check);
    auto fill = [&](const char* field, int count) {
      const Fld f = F(field);
      DEDYRL(f.tab, rec, f.fld);  // the list the run itself stored
      std::vector<int> v(static_cast<size_t>(count), 1);
      int k = count;
      if (count > 0) DEDYIA(JAPP, f.tab, rec, f.fld, 0, k, std::span<int>(v));
    };
    fill("RUN.MEM", c.members);
    fill("RUN.HOT", c.hotspots);
    // A marker that the fetch must leave in place for an element run, even with 3 hotspots in the
    // record; a hotspot run overwrites it.
    RunPar().hotspot_count = -5;
    RunDescription d;
    d.name.set(name);
    SFRUNR("GET", d);
    EXPECT_EQ(RunPar().elements_so_far, c.member_count) << name;
    EXPECT_EQ(RunPar().hotspot_count, c.hotspot_count) << name;
    EXPECT_EQ(RunPar().list_block_count, c.blocks) << name;
  }
}

}  // namespace
}  // namespace sf::test
