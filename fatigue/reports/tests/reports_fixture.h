// Test support of the fatigue result printing: a transferred model whose
// data set 2 is current, with helpers that store runs, usage-factor records
// and hotspots as the run drivers leave them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/reports/run_record.h"

namespace sf::test {

class ReportsDatabase : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    ASSERT_EQ(Start(), 0);
    ASSERT_TRUE(kf::WriteFile("R1.KIN", kf::KinBytes(Model())));
    ASSERT_EQ(Open("R1"), 0);
    ASSERT_EQ(TransferModel(), 0);
    guard_ = std::make_unique<DataSetGuard>(2);
  }
  void TearDown() override {
    guard_.reset();
    CoreDatabase::TearDown();
  }
  // The model of the results file transferred.
  virtual kf::Model Model() const { return SolidModel(SolidFile{}); }

  // A run stored as the run driver stores it.
  static int StoreRun(const std::string& name, const std::string& check = "ELEMENT ") {
    RunDescription d;
    d.name.set(name);
    d.check_points.set(check == "HOTSPOT " ? "HOTSPOTS" : "STRS-PNT");
    d.failure_level = 1.0f;
    RunPar().check_kind.set(check);
    SFRUNR("PUT", d);
    return RunPar().run_record;
  }
  static int NewRecord(const char* any) {
    const Fld f = F(any);
    int rec = -1, st = 0;
    DERECN(f.tab, rec, st);
    EXPECT_EQ(st, 0);
    return rec;
  }
  struct Use {
    int run;
    std::string member;
    float factor;
    float sea = 0;
    int hot = 0;
    int htp = 0;
  };
  // A USE record; its USE.REC is its own address.
  static int AddUse(const Use& u) {
    const int rec = NewRecord("USE.RUN");
    SetInt(F("USE.RUN"), rec, u.run);
    SetText(F("USE.MEM"), rec, u.member, 8);
    SetReal(F("USE.REA"), rec, u.factor);
    SetReal(F("USE.SSU"), rec, u.sea);
    SetInt(F("USE.REC"), rec, rec);
    SetInt(F("USE.HOT"), rec, u.hot);
    SetInt(F("USE.HTP"), rec, u.htp);
    return rec;
  }
  static int AddHotspot(const std::string& name) {
    const int rec = NewRecord("HOT.NME");
    SetText(F("HOT.NME"), rec, name, 12);
    SetText(F("HOT.STA"), rec, "ACTIVE", 12);
    return rec;
  }
  static std::vector<int> Worst(int run) {
    const Fld rws = F("RUN.RWS");
    int n = 0;
    DEDYNE(rws.tab, run, rws.fld, n);
    std::vector<int> v(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) DEDYIA(JGET, rws.tab, run, rws.fld, 0, n, std::span<int>(v));
    return v;
  }

  std::unique_ptr<DataSetGuard> guard_;
};

}  // namespace sf::test
