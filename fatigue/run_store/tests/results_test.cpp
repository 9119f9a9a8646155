/*
 * Stores the fatigue results of a small element in the model database, reads them back and
 * compares them with what was in memory. The fixture starts a session, transfers a model and sets
 * the global wave view, run parameters and work arrays to small sizes; a derived fixture adds two
 * long-term stress components. A test typically fills the work arrays, calls SFDSPG or SFDSLT with
 * PUT, changes the arrays or the key fields of the run parameters, then calls GET. SFDSPD reads
 * the same records for display. All this state is global, so it is reset both before and after a
 * test.
 */
#include "fatigue/run_store/results.h"

#include <gtest/gtest.h>

#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/tables.h"
#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/work_arrays.h"

namespace {

using sf::test::CoreDatabase;

// A transferred model with a wave environment of NOMG 2, two directions of
// which the second has probability (NDIRP 1 would hide the direction map:
// use both), three sea states on directions 1, 2, 2, and N positions.
class ResultRecords : public CoreDatabase {
 protected:
  // The session must be started and the model transferred before the run parameters name an
  // element, since the puts write to the database opened here. Allocate comes last.
  void SetUp() override {
    CoreDatabase::SetUp();
    sf::ResetResultRecordsForTests();
    sf::ResetWorkArraysForTests();
    ASSERT_EQ(Start(), 0);
    WriteKin("M");
    ASSERT_EQ(Open("M"), 0);
    ASSERT_EQ(TransferModel(), 0);
    sf::WaveView& v = sf::Wave();
    v.NOMG = 2;
    v.NDIR = 2;
    v.NDIRP = 2;
    v.NSEA = 3;
    // The view holds bare pointers into the fixture's own vectors, so these must keep their
    // storage for as long as the view is in use.
    v.dir_used_number = used_.data();
    v.sea_dir = sea_dir_.data();
    sf::RunParameters& p = sf::RunPar();
    p.run_record = 7;
    p.check_object_record = 3;
    p.check_object_number = 1001;
    p.check_kind.set("ELEMENT ");
    p.NPOS = kN;
    Allocate();
  }
  void TearDown() override {
    // Drops the pointers to used_ and sea_dir_ before the fixture that owns them is destroyed.
    sf::Wave() = sf::WaveView{};
    sf::ResetWorkArraysForTests();
    sf::ResetResultRecordsForTests();
    CoreDatabase::TearDown();
  }
  static void Allocate() {
    // The dimensions have to be set before the groups are allocated, as the arrays are sized from
    // them. A failed ASSERT here leaves this helper but not its caller.
    sf::WorkArrays& w = sf::Work();
    w.NOMG = 2;
    w.NDIR = 2;
    w.NDIRP = 2;
    w.NSEA = 3;
    w.NPOS = kN;
    ASSERT_TRUE(sf::AllocateGroup(w, 2, 0));
    ASSERT_TRUE(sf::AllocateGroup(w, 4, 0));
  }
  // Distinct values in every array the put writes.
  static void Fill() {
    sf::WorkArrays& w = sf::Work();
    // The counter runs on from one array to the next, so two arrays stored in each other's place
    // would not compare equal. Only allocated elements are filled: an empty array would stay
    // empty.
    float x = 1;
    for (auto* a : {&w.stress_tf_sp1, &w.stress_tf_sp2, &w.stress_tf_sp3, &w.stress_tf_spm, &w.weibull_parameters,
                    &w.sea_state_cycles, &w.sea_state_damage, &w.moment_m0, &w.moment_m1, &w.moment_m2, &w.moment_m4})
      for (float& v : *a) v = x++;
    int i = 1;
    for (int& v : w.max_stress_sea_state) v = i++;
  }
  static constexpr int kN = 2;
  std::vector<int> used_ = {1, 2};
  std::vector<int> sea_dir_ = {1, 2, 2};
};

TEST_F(ResultRecords, PutThenGetRestoresTheArraysAndRecomputesTheTotals) {
  Fill();
  const sf::WorkArrays before = sf::Work();
  // Starts at a value that is no success, so the 0 expected below must have been set by the put.
  int st = 99;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0) << Joined();
  // Fresh arrays make sure that the values compared below come from the database and not from what
  // Fill left in memory.
  sf::ResetWorkArraysForTests();
  Allocate();
  st = 0;
  SFDSPG("GET", st);
  ASSERT_EQ(st, 0) << Joined();
  sf::WorkArrays& w = sf::Work();
  EXPECT_EQ(w.max_stress_sea_state, before.max_stress_sea_state);
  EXPECT_EQ(w.stress_tf_spm, before.stress_tf_spm);
  EXPECT_EQ(w.weibull_parameters, before.weibull_parameters);
  EXPECT_EQ(w.sea_state_cycles, before.sea_state_cycles);
  EXPECT_EQ(w.sea_state_damage, before.sea_state_damage);
  EXPECT_EQ(w.moment_m0, before.moment_m0);
  EXPECT_EQ(w.moment_m1, before.moment_m1);
  EXPECT_EQ(w.moment_m2, before.moment_m2);
  EXPECT_EQ(w.moment_m4, before.moment_m4);
  // The get reads SPM, not SP1..SP3.
  EXPECT_EQ(w.stress_tf_sp1, std::vector<float>(before.stress_tf_sp1.size(), 0.0f));
  // Sums: sea state 1 on direction 1, sea states 2 and 3 on direction 2.
  for (int p = 1; p <= kN; ++p) {
    // Sea states vary fastest: with three of them, position 1 owns elements 0 to 2 and position 2
    // owns elements 3 to 5.
    const auto& d = before.sea_state_damage;
    const float s1 = d[3 * (p - 1)], s2 = d[3 * (p - 1) + 1], s3 = d[3 * (p - 1) + 2];
    EXPECT_FLOAT_EQ(w.dir_damage(1, p), s1);
    EXPECT_FLOAT_EQ(w.dir_damage(2, p), s2 + s3);
    EXPECT_FLOAT_EQ(w.total_damage[p - 1], s1 + s2 + s3);
    const auto& c = before.sea_state_cycles;
    EXPECT_FLOAT_EQ(w.total_cycles[p - 1], c[3 * (p - 1)] + c[3 * (p - 1) + 1] + c[3 * (p - 1) + 2]);
  }
}

TEST_F(ResultRecords, KeysKeepElementsAndRunsApart) {
  Fill();
  int st = 0;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0);
  const std::vector<float> first = sf::Work().moment_m0;
  // The second put changes the element's record and number and leaves run_record at 7, so the
  // element part of the key alone must separate the two records.
  sf::RunPar().check_object_record = 4;
  sf::RunPar().check_object_number = 1002;
  // The sign tells the records apart: Fill gives positive moments, so a get that found the second
  // element's record would return negative ones.
  for (float& v : sf::Work().moment_m0) v = -v;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0);
  sf::RunPar().check_object_record = 3;
  sf::RunPar().check_object_number = 1001;
  SFDSPG("GET", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sf::Work().moment_m0, first);
}

// Nothing is put first, so both readers must search in vain, replace the status 5 by -1 and leave
// the filled arrays as they were.
TEST_F(ResultRecords, MissingRecordReportsAndLeavesTheArrays) {
  Fill();
  const sf::WorkArrays before = sf::Work();
  Clear();
  int st = 5;
  SFDSPG("GET", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Data not saved or error in input address parameters.")) << Joined();
  EXPECT_TRUE(Said(". Element/hotspot record = 3")) << Joined();
  EXPECT_EQ(sf::Work().moment_m0, before.moment_m0);
  EXPECT_EQ(sf::Work().max_stress_sea_state, before.max_stress_sea_state);
  Clear();
  st = 5;
  SFDSPD("GET", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Data not saved or error in address parameters.")) << Joined();
}

TEST_F(ResultRecords, OtherOptionsDoNothing) {
  // Options are matched exactly, including case, and an unmatched one does not even touch the
  // status.
  for (const char* option : {"Put", "get", "DEL", ""}) {
    int st = 42;
    SFDSPG(option, st);
    SFDSPD(option, st);
    EXPECT_EQ(st, 42) << option;
  }
  // The exact option does act: with no record stored it changes the status to -1, which shows that
  // the calls above were ignored and did not merely succeed.
  int st = 0;
  SFDSPG("GET", st);
  EXPECT_EQ(st, -1);
}

TEST_F(ResultRecords, DisplayMarksThePositionThatFirstReachedTheLargestDamage) {
  // Position 2 reaches 3 at sea state 2, position 1 only at sea state 3.
  struct Case {
    // In the first case the running sums are 0, 1, 3 for position 1 and 1, 3, 3 for position 2:
    // equal totals, but position 2 gets there first. With no damage at all position 1 is marked,
    // and in the last case it wins by 5 against 3.
    std::vector<float> damage;  // (sea, pos)
    int marked;
  } const cases[] = {{{0, 1, 2, 1, 2, 0}, 2}, {{0, 0, 0, 0, 0, 0}, 1}, {{5, 0, 0, 1, 1, 1}, 1}};
  int record = 10;
  for (const Case& c : cases) {
    Fill();
    sf::Work().sea_state_damage = c.damage;
    // A new element record for each case (11, 12, 13) keeps the display from finding the record of
    // an earlier case.
    sf::RunPar().check_object_record = ++record;
    int st = 0;
    SFDSPG("PUT", st);
    ASSERT_EQ(st, 0);
    SFDSPD("GET", st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(sf::LargestDamagePosition(), c.marked);
  }
}

}  // namespace

namespace {

// The element of ResultRecords with two long-term components: codes 3
// (Sxx, tables XX0/XX2) and 9 (Sp2, tables P20/P22), distinct values in
// every component array.
class ComponentRecords : public ResultRecords {
 protected:
  void SetUp() override {
    ResultRecords::SetUp();
    sf::RunParameters& p = sf::RunPar();
    p.lt_stress_switch = true;
    p.save_results = true;
    p.lt_component_count = 2;
    p.lt_component_index = {3, 9};
    p.lt_component_names[0].set("Sxx");
    p.lt_component_names[1].set("Sp2");
    sf::WorkArrays& w = sf::Work();
    ASSERT_TRUE(sf::AllocateGroup(w, 5, 2));
    // Starting at a half keeps these values apart from the whole numbers that Fill writes, so
    // component and principal results cannot be mistaken for each other.
    float x = 0.5f;
    for (auto* a : {&w.comp_moment_m0, &w.comp_moment_m2, &w.comp_static_stress}) {
      // An empty array would make the later comparisons pass without testing anything.
      ASSERT_FALSE(a->empty());
      for (float& v : *a) v = x++;
    }
    int i = 1;
    for (int& v : w.comp_max_sea_state) v = 100 + i++;
  }
  // Key word 4 of every record of table CODE in its directory DIR.
  static std::vector<int> Keys(int dir, const std::string& code) {
    sf::DataSetGuard guard(dir);
    const sf::Fld idt = sf::F(code + ".IDT");
    std::vector<int> keys;
    for (int r = sf::Next(idt, -1); r > 0; r = sf::Next(idt, r)) {
      const std::vector<int> key = sf::Ints(idt, r, 4);
      // A key of the wrong length is listed as -1, so that it fails the comparison instead of
      // being read past its end.
      keys.push_back(key.size() == 4 ? key[3] : -1);
    }
    return keys;
  }
  // Two directories follow the base for each code, M0 before M2: code 3 has base + 5 and base + 6,
  // code 9 has base + 17 and base + 18.
  static int M0Dir(int code) { return sf::RunPar().component_dir_base + 2 * code - 1; }
  static int M2Dir(int code) { return sf::RunPar().component_dir_base + 2 * code; }
  // The VTF component J of the get: NAME, written as the run's only one.
  static void ChooseForOutput(const char* name) {
    sf::RunParameters& p = sf::RunPar();
    // Element 0 here belongs to component number 1 in the get's call. The chosen name must also be
    // among the written ones, or the get refuses it.
    p.vtf_chosen_components[0].set(name);
    p.vtf_written_components[0].set(name);
    p.vtf_written_component_count = 1;
  }
};

TEST_F(ComponentRecords, PutWritesEachComponentsTablesThenGetReadsOneBack) {
  Fill();
  const sf::WorkArrays before = sf::Work();
  int st = 99;
  SFDSLT("PUT", 0, st);
  ASSERT_EQ(st, 0) << Joined();
  // Key word 4 is the component's place in the run's list, not its code: Sxx (code 3) has 1 and
  // Sp2 (code 9) has 2. The static stresses of both share the table STA, which therefore holds
  // both keys.
  EXPECT_EQ(Keys(M0Dir(3), "XX0"), std::vector<int>{1});
  EXPECT_EQ(Keys(M2Dir(3), "XX2"), std::vector<int>{1});
  EXPECT_EQ(Keys(M0Dir(9), "P20"), std::vector<int>{2});
  EXPECT_EQ(Keys(M2Dir(9), "P22"), std::vector<int>{2});
  EXPECT_EQ(Keys(sf::RunPar().dir_sta, "STA"), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Keys(M0Dir(4), "YY0").empty());

  // The second component (Sp2) back: its slot 2 of every array.
  const std::size_t sea = 3 * kN, smx = 3 * kN;
  // Copies elements n to 2n - 1, the second component's share: 6 to 11 for the arrays by sea
  // state, 2 and 3 for the static stresses.
  auto slot2 = [](const auto& v, std::size_t n) {
    return std::vector<typename std::decay_t<decltype(v)>::value_type>(v.begin() + static_cast<long>(n),
                                                                       v.begin() + static_cast<long>(2 * n));
  };
  ChooseForOutput("Sp2");
  // Overwritten so that the "ELEMENT " expected after the get can only have come from the get
  // itself.
  sf::RunPar().check_kind.set("XXXXXXXX");
  st = 0;
  SFDSLT("GET", 1, st);
  ASSERT_EQ(st, 0) << Joined();
  const sf::WorkArrays& w = sf::Work();
  EXPECT_EQ(w.comp_m0_read, slot2(before.comp_moment_m0, sea));
  EXPECT_EQ(w.comp_m2_read, slot2(before.comp_moment_m2, sea));
  EXPECT_EQ(w.static_stress_read, slot2(before.comp_static_stress, static_cast<std::size_t>(kN)));
  EXPECT_EQ(w.comp_max_sea_state_read, slot2(before.comp_max_sea_state, smx));
  EXPECT_EQ(sf::RunPar().check_kind.view(), "ELEMENT ");
  EXPECT_EQ(sf::RunPar().vtf_run_component.view(), "Sp2");

  // Another element's get finds nothing: the report names the run and the
  // record.
  sf::RunPar().run_name.set("      R1");
  // No record was put for element 9, so the key search fails; the report gives the run name
  // without its leading blanks.
  sf::RunPar().check_object_record = 9;
  Clear();
  st = 0;
  SFDSLT("GET", 1, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Address parameters: Run name = R1. Element/hotspot record = 9")) << Joined();
}

TEST_F(ComponentRecords, PrincipalStressGetReadsResultRecordsAndStaticStresses) {
  sf::RunParameters& p = sf::RunPar();
  p.lt_component_count = 1;
  // Code 0 stands for a principal stress here: its moments are read from the records of SFDSPG, so
  // that put has to come before the get, while SFDSLT stores the static stresses.
  p.lt_component_index = {0};
  p.lt_component_names[0].set("Sp1");
  Fill();
  const sf::WorkArrays before = sf::Work();
  int st = 0;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0);
  SFDSLT("PUT", 0, st);
  ASSERT_EQ(st, 0) << Joined();
  EXPECT_EQ(Keys(p.dir_sta, "STA"), std::vector<int>{1});
  sf::ResetWorkArraysForTests();
  // Brings back groups 2 and 4 but not the component group 5.
  Allocate();
  ChooseForOutput("Sp1");
  SFDSLT("GET", 1, st);
  ASSERT_EQ(st, 0) << Joined();
  const sf::WorkArrays& w = sf::Work();
  EXPECT_EQ(w.moment_m0, before.moment_m0);
  EXPECT_EQ(w.moment_m2, before.moment_m2);
  EXPECT_EQ(w.comp_max_sea_state_read, before.max_stress_sea_state);
  EXPECT_EQ(w.static_stress_read,
            std::vector<float>(before.comp_static_stress.begin(), before.comp_static_stress.begin() + kN));
}

TEST_F(ComponentRecords, PutChoosesTheComponentsOfTheRun) {
  // With results not saved but VTF written during the run, only the chosen component is stored,
  // still under its place in the run's list: Sp2 gives key 2 in P20 and STA and nothing in XX0.
  // With a component count of 0 the put still writes one static stress record, with key 1.
  struct Case {
    const char* what;
    bool lt_switch, vtf_during_run, save;
    int count;
    const char* vtf_component;
    std::vector<int> xx0, p20, sta;  // key words 4 written
    int status;                      // 7: left as it was
  } const cases[] = {
      {"switch off", false, false, true, 2, "", {}, {}, {}, 7},
      {"no components", false, false, true, 0, "", {}, {}, {1}, 0},
      {"VTF during the run", true, true, false, 2, "Sp2", {}, {2}, {2}, 0},
      {"VTF component not in the run", true, true, false, 2, "Szz", {}, {}, {}, 7},
      {"neither saved nor VTF", true, false, false, 2, "", {}, {}, {}, 7},
  };
  int record = 20;
  for (const Case& c : cases) {
    sf::RunParameters& p = sf::RunPar();
    p.check_object_record = ++record;
    p.lt_stress_switch = c.lt_switch;
    p.vtf_during_run = c.vtf_during_run;
    p.save_results = c.save;
    p.lt_component_count = c.count;
    p.vtf_chosen_components[0].set(c.vtf_component);
    const auto count = [&](int dir, const std::string& code) { return Keys(dir, code).size(); };
    // Records of earlier cases stay in the tables, so the counts before the put mark where this
    // case's records begin.
    const std::size_t xx0 = count(M0Dir(3), "XX0"), p20 = count(M0Dir(9), "P20"), sta = count(p.dir_sta, "STA");
    int st = 7;
    SFDSLT("PUT", 0, st);
    EXPECT_EQ(st, c.status) << c.what << Joined();
    auto added = [&](int dir, const std::string& code, std::size_t had) {
      const std::vector<int> keys = Keys(dir, code);
      // Relies on the walk through the table giving new records after the old ones.
      return std::vector<int>(keys.begin() + static_cast<long>(had), keys.end());
    };
    EXPECT_EQ(added(M0Dir(3), "XX0", xx0), c.xx0) << c.what;
    EXPECT_EQ(added(M0Dir(9), "P20", p20), c.p20) << c.what;
    EXPECT_EQ(added(p.dir_sta, "STA", sta), c.sta) << c.what;
  }
}

TEST_F(ComponentRecords, GetOfANameNotWrittenIsReportedAndReadsNothing) {
  int st = 0;
  // The Sxx record does exist, so the refusal below is due to the name: Syy is chosen while Sxx is
  // the one listed as written.
  SFDSLT("PUT", 0, st);
  ASSERT_EQ(st, 0);
  sf::RunParameters& p = sf::RunPar();
  p.vtf_chosen_components[0].set("Syy");
  p.vtf_written_components[0].set("Sxx");
  p.vtf_written_component_count = 1;
  const std::vector<float> m0 = sf::Work().comp_m0_read;
  Clear();
  st = 0;
  SFDSLT("GET", 1, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Invalid name of stress component Syy. Stress component is skipped.")) << Joined();
  EXPECT_EQ(sf::Work().comp_m0_read, m0);
  EXPECT_EQ(p.vtf_component_taken, 0);
}

// The M0 directory of code 3 made anew with one page: its free space is
// less than a record of 2000 sea states but more than what the table uses.
TEST_F(ComponentRecords, FirstPutOfACodeGrowsByTheRecordAndStopsWhenItDoesNotFit) {
  const int dir = M0Dir(3), base = sf::RunPar().component_dir_base;
  {
    // The guard lives only in this block, so the directory selection made for the rebuild ends
    // before the put.
    sf::DataSetGuard guard(0);
    int st = 0;
    DSDIRS(sf::kDbUnit, dir, 5, st);
    ASSERT_EQ(st, 0);
    std::string text(72, ' ');
    int mxtab = 30, mxfld = 36, ms = 4096;
    DSDIRO(sf::kDbUnit, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, ms, st);
    ASSERT_EQ(st, 0);
    DEDIDT(st);
    SFDCMP(dir, base, "XX0", st);
    DEDCID(st);
    ASSERT_EQ(st, 0);
  }
  int capacity = 0, used = 0, free = 0, st = 0;
  SFDBSP(dir, capacity, used, free, st);
  // Together with the next check this gives used < free < 4000. A put that judged growth by what
  // the table already uses would go ahead; one that counts the new record must refuse.
  ASSERT_LT(used, free);
  sf::Wave().NSEA = 2000;  // 4000 words a record: the arrays' ends are zeros
  ASSERT_GT(2000 * kN, free);
  // These two numbers appear in the report as element 1 of total 12.
  sf::RunPar().check_object_index = 1;
  sf::RunPar().elements_so_far = 12;
  st = 0;
  SFDSLT("PUT", 0, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Keys(dir, "XX0").empty());
  // The second component is not tried once the first does not fit, although its own directory was
  // left alone.
  EXPECT_TRUE(Keys(M0Dir(9), "P20").empty());
  const std::string d = std::to_string(dir);
  for (const std::string& line :
       {"Exceeding capasity of database directory " + d + " (Component stress spectral moment M0):",
        std::string("Processing element 1 of total 12 elements."),
        "Required record size 4000 exceeds free space " + std::to_string(free) + " on directory",
        std::string("Too big problem to save all data. Reduce assigned parameters below."),
        std::string("Elements = 12. Wave directions = 2. Scatter points = 1000")})
    EXPECT_TRUE(Said(line)) << line << Joined();
  // A record that fits goes in.
  sf::Wave().NSEA = 3;
  // Puts the result store back to the state it has after SetUp, so the next put is again the first
  // of its code. Its record needs 3 * 2 = 6 words instead of 4000.
  sf::ResetResultRecordsForTests();
  Clear();
  SFDSLT("PUT", 0, st);
  EXPECT_EQ(st, 0) << Joined();
  EXPECT_EQ(Keys(dir, "XX0"), std::vector<int>{1});
}

}  // namespace
