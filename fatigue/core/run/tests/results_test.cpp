/*
 * Checks that the results of one checked object survive the way from the work arrays through
 * SFDSPG into the database and back, and what SFDSPD makes of a stored record. The fixture opens a
 * transferred model, then sets by hand the shared state behind the calls: the wave view, the run
 * parameters that name run and object, and the work arrays. The tests fill the arrays, put them,
 * change the arrays or the object, and get again.
 */
#include "fatigue/core/run/results.h"

#include <gtest/gtest.h>

#include <vector>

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
    // The view holds bare pointers into used_ and sea_dir_, which die with the fixture, so it is
    // emptied here.
    sf::Wave() = sf::WaveView{};
    sf::ResetWorkArraysForTests();
    sf::ResetResultRecordsForTests();
    CoreDatabase::TearDown();
  }
  // The counts repeat those SetUp gives the wave view and the run parameters; change them
  // together.
  static void Allocate() {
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
    // x runs on from one array to the next, so two arrays swapped between put and get would fail
    // the comparison.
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
  // Starting at 99 shows that a successful put sets the status to 0 itself.
  int st = 99;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0) << Joined();
  // Fresh arrays make sure that the values compared below come from the record and are not left
  // over from Fill.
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
    // Sea states run fastest: sea state s of position p is at 3 * (p - 1) + s - 1, so position 2
    // has elements 3, 4 and 5.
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
  sf::RunPar().check_object_record = 4;
  sf::RunPar().check_object_number = 1002;
  // The second element gets negated moments, and they are still in the work array at the last get;
  // only a read of the first element's own record can turn them back.
  for (float& v : sf::Work().moment_m0) v = -v;
  SFDSPG("PUT", st);
  ASSERT_EQ(st, 0);
  sf::RunPar().check_object_record = 3;
  sf::RunPar().check_object_number = 1001;
  SFDSPG("GET", st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(sf::Work().moment_m0, first);
}

// Nothing is put in this test, so both routines must fail with -1 and their own message, and
// SFDSPG must leave the filled arrays alone.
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
  // Set back to 5, so that the -1 of SFDSPG cannot pass for one from SFDSPD.
  st = 5;
  SFDSPD("GET", st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Data not saved or error in address parameters.")) << Joined();
}

TEST_F(ResultRecords, OtherOptionsDoNothing) {
  for (const char* option : {"Put", "get", "DEL", ""}) {
    int st = 42;
    SFDSPG(option, st);
    SFDSPD(option, st);
    EXPECT_EQ(st, 42) << option;
  }
  // A proper get still finds nothing, so "Put" in the loop stored no record.
  int st = 0;
  SFDSPG("GET", st);
  EXPECT_EQ(st, -1);
}

// Running damage sums of the cases: in the first, position 1 goes 0, 1, 3 and position 2 goes 1,
// 3, 3, so equal totals are decided by the earlier sea state; with no damage at all position 1 is
// marked; in the third, position 1 has 5 at once and position 2 ends at 3.
TEST_F(ResultRecords, DisplayMarksThePositionThatFirstReachedTheLargestDamage) {
  // Position 2 reaches 3 at sea state 2, position 1 only at sea state 3.
  struct Case {
    std::vector<float> damage;  // (sea, pos)
    int marked;
  } const cases[] = {{{0, 1, 2, 1, 2, 0}, 2}, {{0, 0, 0, 0, 0, 0}, 1}, {{5, 0, 0, 1, 1, 1}, 1}};
  int record = 10;
  for (const Case& c : cases) {
    Fill();
    sf::Work().sea_state_damage = c.damage;
    // Each case stores under an object record of its own (11, 12, 13), apart from the results of
    // the case before.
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
