/*
 * Checks how SFGRES reads a result case and SFELTH a shell thickness, against a small model file.
 * Each test first calls Write, which edits the solid model, writes it to disk, opens it and
 * transfers it to the database; Case then finds the record number of a result reference. Outputs
 * are preset to recognisable values, so that one left alone can be told from one that was read.
 */
#include "fatigue/run_store/cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/core/tests/core_fixture.h"

namespace {

using sf::test::CoreDatabase;
namespace kf = kif::fixture;

// The solid model (and two beams) with four cases on one direction whose
// wave data records are replaced, and a thickness record for geometry 5:
// element 1 refers to geometry 5, element 2 to the missing geometry 6.
class CaseAccess : public CoreDatabase {
 protected:
  // A failed ASSERT in here ends only Write, not the calling test, which then runs on without a
  // transferred model.
  void Write(const std::vector<kf::Record>& wave) {
    sf::test::SolidFile f;
    f.nfreq = 4;
    f.beams = 2;
    kf::Model m = sf::test::SolidModel(f);
    // The ninth number of a GELREF1 record is the geometry: 5 for elements 1 and 3, 6 for element
    // 2, which gets no GELTH record below.
    for (kf::Group& g : m.superelements[0].groups) {
      if (g.name == "WDRESREF") g.records = wave;
      if (g.name == "GELREF1")
        for (int e = 1; e <= 3; ++e)
          g.records[static_cast<size_t>(e - 1)] =
              kf::Numbers({double(e), 1, 0, 0, 0, 0, 0, 0, e == 2 ? 6.0 : 5.0, 0, 0, 0});
    }
    kf::Group th = sf::test::Group("GELTH", 21);
    th.records.push_back(kf::Numbers({5, 0.025, 0, 0}));
    m.superelements[0].groups.push_back(th);
    ASSERT_TRUE(kf::WriteFile("M.KIN", kf::KinBytes(m)));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Open("M"), 0);
    ASSERT_EQ(TransferModel(), 0);
  }
  // The RES record of result reference IRES.
  static int Case(int ires) {
    sf::DataSetGuard guard(1);
    const sf::Fld irs = sf::F("RES.IRS");
    for (int rec = sf::Next(irs, -1); rec > 0; rec = sf::Next(irs, rec))
      if (sf::Int(irs, rec) == ires) return rec;
    return -1;
  }
};

TEST_F(CaseAccess, WaveDataReplaceOnlyTheValuesTheRecordGives) {
  // The third number of a record is its count of entries, each a triple of kind, 0 and value;
  // kinds 1, 2 and 4 give direction, frequency and encounter value. In case 103 the later
  // frequency 0.7 wins over 0.6, and kind 7 sets nothing.
  Write({kf::Numbers({101, 0, 0}), kf::Numbers({102, 0, 3, 1, 0, 0.5, 2, 0, 0.4, 4, 0, 0.45}),
         kf::Numbers({103, 0, 3, 2, 0, 0.6, 7, 0, 9, 2, 0, 0.7}), kf::Numbers({104, 0, 5, 4, 0, 0.8})});
  struct Expect {
    int ires;
    float dir, omega, enc;
    bool gd, go, ge;
  } const cases[] = {{101, -1, -2, -3, false, false, false},
                     {102, 0.5f, 0.4f, 0.45f, true, true, true},
                     {103, -1, 0.7f, -3, false, true, false},
                     // Five entries claimed, one present.
                     {104, -1, -2, 0.8f, false, false, true}};
  for (const Expect& e : cases) {
    const int rec = Case(e.ires);
    ASSERT_GT(rec, 0) << e.ires;
    int kind = -9, icmplx = -9, iresult = -9, st = 9;
    // These presets equal the table's values for anything a case does not give.
    float dir = -1, omega = -2, enc = -3;
    FField name(8);
    sf::CaseWaveGiven given;
    SFGRES(rec, kind, icmplx, iresult, name, dir, omega, enc, st, &given);
    EXPECT_EQ(st, 0) << e.ires;
    EXPECT_EQ(iresult, e.ires);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(icmplx, 1);
    EXPECT_FLOAT_EQ(dir, e.dir) << e.ires;
    EXPECT_FLOAT_EQ(omega, e.omega) << e.ires;
    EXPECT_FLOAT_EQ(enc, e.enc) << e.ires;
    EXPECT_EQ(given.direction, e.gd) << e.ires;
    EXPECT_EQ(given.frequency, e.go) << e.ires;
    EXPECT_EQ(given.encounter, e.ge) << e.ires;
  }
}

TEST_F(CaseAccess, AbsentCaseSetsNothingAndKeepsTheCurrentDataSet) {
  Write({kf::Numbers({101, 0, 1, 2, 0, 0.2})});
  int ds = 0;
  // Case looks the records up in data set 1, so making 2 current lets the checks below notice a
  // call that does not switch back.
  SETCDR(2, ds);
  ASSERT_EQ(ds, 0);
  int kind = -9, icmplx = -9, iresult = -9, st = 0;
  float dir = -1, omega = -2, enc = -3;
  FField name(8, "KEEP");
  SFGRES(-1, kind, icmplx, iresult, name, dir, omega, enc, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(sf::CurrentDataSet(), 2);
  EXPECT_EQ(kind, -9);
  EXPECT_EQ(iresult, -9);
  EXPECT_EQ(name.trimmed(), "KEEP");
  EXPECT_FLOAT_EQ(omega, -2);
  // A case whose wave data record is missing keeps the presets.
  const int rec = Case(102);
  ASSERT_GT(rec, 0);
  // The outputs still hold their presets after the failed call, so iresult must change to 102
  // while omega stays at -2.
  SFGRES(rec, kind, icmplx, iresult, name, dir, omega, enc, st);
  EXPECT_EQ(iresult, 102);
  EXPECT_FLOAT_EQ(omega, -2);
  EXPECT_EQ(sf::CurrentDataSet(), 2);
}

TEST_F(CaseAccess, ShellThickness) {
  Write({kf::Numbers({101, 0, 0})});
  // The thickness takes two lookups, element to geometry and geometry to GELTH. Element 2 fails at
  // the second and element 9 at the first, and the message has to name the right one.
  struct Row {
    int element;
    float thick;  // expected, 7 when kept
    std::vector<std::string> said;
  } const rows[] = {
      {1, 0.025f, {}},
      {2, 7, {"ERROR IN S/R SFELTH WHEN READING GELTH CARD", "GEOMETRY TYPE NO    :      6 "}},
      {9, 7, {"ERROR IN S/R SFELTH WHEN READING GELREF CARD", "INTERNAL ELEMENT NO :      9 "}},
  };
  for (const Row& r : rows) {
    // Messages of the previous row are dropped, so Said can only match what this call reports.
    Clear();
    float thick = 7;
    int st = 0;
    SFELTH(r.element, thick, st);
    EXPECT_FLOAT_EQ(thick, r.thick) << r.element;
    if (r.said.empty()) {
      EXPECT_EQ(st, 0);
    } else {
      EXPECT_LT(st, 0) << r.element;
      for (const std::string& t : r.said) EXPECT_TRUE(Said(t)) << Joined();
      EXPECT_TRUE(Said("ERROR STATUS        :")) << Joined();
    }
  }
}

}  // namespace
