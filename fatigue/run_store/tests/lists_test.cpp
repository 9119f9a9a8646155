#include "fatigue/run_store/lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/run_store/tests/run_model.h"

namespace sf::test {
namespace {

class RunLists : public RunModel {
 protected:
  void SetUp() override {
    RunModel::SetUp();
    example::ModelOptions o;
    o.elements = 1;
    o.angles = {0.0};
    o.frequencies = 3;
    Model(o);
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int st = 0;
    DERECN(nam.tab, run_, st);
    ASSERT_EQ(st, 0);
    RunPar().run_record = run_;
  }
  // A MEM record of TYPE named NAME.
  static int Member(int type, const std::string& name) {
    const Fld nam = F("MEM.NAM");
    const int sizes[5] = {1, 1, 1, 1, 1};
    const int fields[5] = {F("MEM.CON").fld, F("MEM.SEC").fld, F("MEM.LEN").fld, F("MEM.MAT").fld, F("MEM.COS").fld};
    int rec = -1, st = 0;
    DERECV(nam.tab, 5, sizes, fields, rec, st);
    SetText(nam, rec, name, 8);
    SetInt(F("MEM.TYP"), rec, type);
    return rec;
  }
  static std::vector<int> List(int run) {
    const Fld mem = F("RUN.MEM");
    int n = 0;
    SFFREC(mem.tab, run, mem.fld, n);
    std::vector<int> v(static_cast<size_t>(n));
    if (n > 0) DEDYIA(JGET, mem.tab, run, mem.fld, 1, n, v);
    return v;
  }
  int run_ = -1;
};

// The element-type summary and the member list of 12,000 elements of two
// treated types and some of an untreated one: types in summary order, each
// type's members together, three batches of the list.
TEST_F(RunLists, TypeSummaryAndMemberListOfALargeSelection) {
  DataSetGuard guard(2);
  const int first = Next(F("MEM.NAM"), -1);  // the model's solid
  std::vector<int> shells, solids = {first};
  for (int i = 0; i < 11999; ++i) {
    const int type = i % 2 == 0 ? 28 : 21;
    const int rec = Member(type, std::to_string(10000 + i));
    (type == 28 ? shells : solids).push_back(rec);
  }
  Member(15, "BEAM1");
  int st = 0;
  SFETYP(st);
  EXPECT_EQ(st, 0);
  const RunParameters& p = RunPar();
  const auto slot = [&](int s) { return p.element_type_block[static_cast<size_t>(s - 33)]; };
  EXPECT_EQ(slot(33), 2);
  EXPECT_EQ(slot(44), 21);
  EXPECT_EQ(slot(45), 28);
  EXPECT_EQ(slot(297), 6000);
  EXPECT_EQ(slot(298), 6000);
  EXPECT_EQ(slot(63 + 21), 2);
  EXPECT_EQ(slot(63 + 28), 6);
  EXPECT_EQ(slot(63 + 15), 0);
  EXPECT_TRUE(p.shell_present);
  EXPECT_EQ(p.member_total, 12000);
  EXPECT_EQ(p.element_block_names[0].trimmed(), "%HEXAHEDRONS");
  EXPECT_EQ(p.element_block_names[1].trimmed(), "%QUADS_8");
  std::vector<int> want = solids;
  want.insert(want.end(), shells.begin(), shells.end());
  EXPECT_EQ(List(run_), want);
  // The driver's reading of the list: as many as the run counted.
  EXPECT_EQ(RunMembers(run_, 12000), want);
  EXPECT_EQ(RunMembers(run_, 3), std::vector<int>(want.begin(), want.begin() + 3));
}

// Addresses that are no element are dropped from what the drivers read,
// with a report; an unknown list kind appends nothing.
TEST_F(RunLists, ForeignAddressesAreSkipped) {
  DataSetGuard guard(2);
  const int member = Next(F("MEM.NAM"), -1);
  const int list[4] = {member, 7, run_, -5};
  SFRADR("MEM", run_, list, 4);
  SFRADR("XYZ", run_, list, 4);
  EXPECT_EQ(List(run_).size(), 4u);
  Clear();
  EXPECT_EQ(RunMembers(run_, 4), (std::vector<int>{member, 0, 0, -5}));
  EXPECT_TRUE(Said("The element list of the run holds 2 addresses of no element; they are skipped.")) << Joined();
}

// The usage-factor record: check points of a solid's mid-plane are its
// stress points; the largest factors are raised, never lowered.
TEST_F(RunLists, UsageFactorRecords) {
  DataSetGuard guard(2);
  DACHRC("MAX FACTOR", 2.0f);
  DACHRC("MAX SEA USAGE FACTOR", 0.0f);
  struct Row {
    const char* points;
    int eclass;
    float usage, sea;
    const char* fcp;
    float max_factor, max_sea;
  } const rows[] = {
      {"MEMBRANE", 5, 0.5f, 0.1f, "STRS-PNT", 2.0f, 0.1f},
      {"MEMBRANE", 2, -3.0f, 0.05f, "MEMBRANE", 3.0f, 0.1f},
      {"SURF-PNT", 5, 1.0f, 0.2f, "SURF-PNT", 3.0f, 0.2f},
  };
  float run_max = 0, sea_max = 0;
  for (const Row& r : rows) {
    UseValues v;
    v.member = "1";
    v.points = r.points;
    v.element_class = r.eclass;
    v.usage = r.usage;
    v.sea_usage = r.sea;
    v.hot_record = 12;
    v.point_index = 2;
    v.point_number = 3;
    SFPUSE(v, run_max, sea_max);
    const Fld rea = F("USE.REA");
    int last = -1;
    for (int u = Next(rea, -1); u > 0; u = Next(rea, u)) last = u;
    EXPECT_EQ(Text(F("USE.FCP"), last, 8), r.fcp);
    EXPECT_EQ(Int(F("USE.HTP"), last), 20003);
    EXPECT_FLOAT_EQ(RealSetting("MAX FACTOR"), r.max_factor);
    EXPECT_FLOAT_EQ(RealSetting("MAX SEA USAGE FACTOR"), r.max_sea);
  }
  EXPECT_FLOAT_EQ(run_max, 3.0f);
}

}  // namespace
}  // namespace sf::test
