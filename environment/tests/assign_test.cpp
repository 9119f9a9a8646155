// The assign commands of wave directions through the data buffer.
#include "environment/assign.h"

#include <string>
#include <vector>

#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

class Assign : public EnvDatabase {
 protected:
  void SetUp() override {
    EnvDatabase::SetUp();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    // Wave directions 0, 45 and 90 degrees; 45 carries statistics and a
    // probability, 0 none ("$NONE"), 90 "UNDEFINE".
    const Field dir = Lookup("FWD.DIR");
    const int sizes[2] = {1, 1}, fields[2] = {Lookup("FWD.OMG").fld, Lookup("FWD.RES").fld};
    const char* sta[] = {"$NONE", "SCAT1", "UNDEFINE"};
    for (int i = 0; i < 3; ++i) {
      int a = -1, e = 0, key = 4500 * i + 36000;
      DSRECV(dir.tab, 2, sizes, fields, a, e);
      DSIVA1(JPUT, dir.tab, a, dir.fld, key);
      float rad = 0.7853982f * i, p = i == 1 ? 0.25f : 0.0f;
      DSRVA1(JPUT, dir.tab, a, Lookup("FWD.ANG").fld, rad);
      DSRVA1(JPUT, dir.tab, a, Lookup("FWD.PRB").fld, p);
      PutText(dir.tab, a, Lookup("FWD.STA").fld, sta[i], 8);
    }
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    EnvDatabase::TearDown();
  }
  static int Call(const char* action) {
    std::string a = Pad(action, 20);
    int st = 9;
    EFCASS(FText(a), st);
    return st;
  }
  static void Real(const char* key, float v) {
    int st = 0;
    XSPREA(key, v, st);
  }
  // PRB and STA of every direction, in key order.
  static std::vector<std::string> Directions() {
    const Field dir = Lookup("FWD.DIR");
    int n = 0;
    DSNREC(dir.tab, n);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
      int a = -1;
      DSADIX(dir.tab, dir.fld, JNONE, i, a);
      float p = 0;
      DSRVA1(JGET, dir.tab, a, Lookup("FWD.PRB").fld, p);
      out.push_back(std::to_string(p).substr(0, 4) + " " + GetText(dir.tab, a, Lookup("FWD.STA").fld, 8));
    }
    return out;
  }
};

TEST_F(Assign, DirectionsListed) {
  EXPECT_EQ(Call("Ass+WDP+Dir+Fil"), 0);
  float v[10] = {};
  int n = 0, st = 0;
  XSGRVC("WavDir", v, 10, n, st);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0, 45, 90}));
}

TEST_F(Assign, ProbabilityShownAndStoredOnTheChosenDirection) {
  Real("WavDir", 45.004f);  // rounds to the key of 45 degrees
  EXPECT_EQ(Call("Ass+WDP+Dir+Upd"), 0);
  float p = 0;
  int st = 0;
  XSGREA("Prob", p, st);
  EXPECT_FLOAT_EQ(p, 0.25f);
  Real("WavDir", 90);
  Real("Prob", 0.5f);
  EXPECT_EQ(Call("Ass+WDP+Acc"), 0);
  EXPECT_EQ(Directions(), (std::vector<std::string>{"0.00 $NONE   ", "0.25 SCAT1   ", "0.50 UNDEFINE"}));
}

TEST_F(Assign, StatisticsShownUndefinedWhenNoneIsAssigned) {
  struct Case {
    float deg;
    const char* shown;  // nullptr: undefined
  };
  for (const Case& c : {Case{0, nullptr}, Case{45, "SCAT1"}, Case{90, nullptr}}) {
    SCOPED_TRACE(c.deg);
    int st = 0;
    XSPTXT("StaNam", "OLD", st);
    Real("WavDir", c.deg);
    EXPECT_EQ(Call("Ass+WSt+Dir+Upd"), 0);
    std::string t(8, ' ');
    XSGTXT("StaNam", FText(t), st);
    if (c.shown == nullptr)
      EXPECT_NE(st, 0);
    else
      EXPECT_EQ(std::string(FTrim(t)), c.shown);
  }
  int st = 0;
  XSPTXT("StaNam", "SCAT2", st);
  Real("WavDir", 0);
  EXPECT_EQ(Call("Ass+WSt+Acc"), 0);
  EXPECT_EQ(Directions(), (std::vector<std::string>{"0.00 SCAT2   ", "0.25 SCAT1   ", "0.00 UNDEFINE"}));
}

TEST_F(Assign, UnknownDirectionRefusedAndNothingChanged) {
  for (const char* action : {"Ass+WDP+Acc", "Ass+WSt+Acc", "Ass+WDP+Dir+Upd", "Ass+WSt+Dir+Upd"}) {
    SCOPED_TRACE(action);
    test_stub::ClearCaptured();
    int st = 0;
    XSPTXT("StaNam", "SCAT9", st);
    Real("Prob", 0.9f);
    Real("WavDir", 30);
    EXPECT_EQ(Call(action), 1);
    EXPECT_TRUE(Said("Wave direction")) << action;
    EXPECT_TRUE(Said("does not exist"));
    EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
    EXPECT_EQ(Directions(), (std::vector<std::string>{"0.00 $NONE   ", "0.25 SCAT1   ", "0.00 UNDEFINE"}));
  }
}

TEST_F(Assign, IllegalActionNamedUnderItsOwnRoutine) {
  struct Case {
    const char* action;
    const char* routine;
  };
  for (const Case& c : {Case{"Ass+XYZ+Acc", "EFCASS"}, Case{"Ass", "EFCASS"}, Case{"Ass+WDP+Nam+Fil", "EFAWDP"},
                        Case{"Ass+WSt+Dir+Fil", "EFAWST"}}) {
    SCOPED_TRACE(c.action);
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(c.action), 1);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "Callback to S/R " + std::string(c.routine) + " is illegal. Action code:");
    EXPECT_EQ(Lines()[1], c.action);
  }
}

}  // namespace
}  // namespace env::test
