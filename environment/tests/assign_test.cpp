// The assign commands of wave directions through the data buffer.
#include "environment/assign.h"

#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

// Runs the assign commands end to end. SetUp stores three wave directions, a test puts its choices
// into the data buffer with the XSP calls, and Call hands an action code to EFCASS. The outcome is
// read back from the buffer through the XSG calls or straight from the database through
// Directions. The database, the data buffer and the registry are shared state, so they are reset
// around each test. AssignSeaStates adds a scatter on top of this for the commands that work on
// its cells.
class Assign : public EnvDatabase {
 protected:
  void SetUp() override {
    EnvDatabase::SetUp();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    // Wave directions 0, 45 and 90 degrees; 45 carries statistics and a
    // probability, 0 none ("$NONE"), 90 "UNDEFINE".
    const Field dir = Lookup("FWD.DIR");
    // One element is asked for in each of the two fields OMG and RES, which the tests here don't
    // look at.
    const int sizes[2] = {1, 1}, fields[2] = {Lookup("FWD.OMG").fld, Lookup("FWD.RES").fld};
    const char* sta[] = {"$NONE", "SCAT1", "UNDEFINE"};
    for (int i = 0; i < 3; ++i) {
      // The key is the angle in hundredths of a degree plus 36000, so 45 degrees gives 4500 +
      // 36000 = 40500.
      int a = -1, e = 0, key = 4500 * i + 36000;
      DSRECV(dir.tab, 2, sizes, fields, a, e);
      DSIVA1(JPUT, dir.tab, a, dir.fld, key);
      // The angle itself is stored in radians, in steps of pi/4.
      float rad = 0.7853982f * i, p = i == 1 ? 0.25f : 0.0f;
      DSRVA1(JPUT, dir.tab, a, Lookup("FWD.ANG").fld, rad);
      DSRVA1(JPUT, dir.tab, a, Lookup("FWD.PRB").fld, p);
      PutText(dir.tab, a, Lookup("FWD.STA").fld, sta[i], 8);
    }
    // Messages given while the records were made must go, because the tests compare the captured
    // lines and severities exactly.
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    EnvDatabase::TearDown();
  }
  // The status starts at 9, a value no test expects, so a command that leaves it unset can't pass
  // for success (0) or refusal (1).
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
    // The record count bounds a loop from 1, as the index positions start at 1; each position is
    // turned into a record address through the key field.
    DSNREC(dir.tab, n);
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
      int a = -1;
      DSADIX(dir.tab, dir.fld, JNONE, i, a);
      float p = 0;
      DSRVA1(JGET, dir.tab, a, Lookup("FWD.PRB").fld, p);
      // to_string gives six decimals, so the first four characters of "0.250000" are "0.25". The
      // name keeps its full width of 8, which is why the expected texts carry trailing blanks.
      out.push_back(std::to_string(p).substr(0, 4) + " " + GetText(dir.tab, a, Lookup("FWD.STA").fld, 8));
    }
    return out;
  }
};

TEST_F(Assign, DirectionsListed) {
  EXPECT_EQ(Call("Ass+WDP+Dir+Fil"), 0);
  float v[10] = {};
  int n = 0, st = 0;
  // There is room for ten values, so an unwanted extra direction would show in the count instead
  // of being cut off.
  XSGRVC("WavDir", v, 10, n, st);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0, 45, 90}));
}

// The update action brings the stored probability into the buffer, and the accept action writes
// the buffer's value back to the direction chosen at that moment. The final list proves that 45
// degrees kept its 0.25 and that no statistics name was touched.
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
    // A value is put in beforehand, so the undefined result must come from the command and not
    // from a field that was empty all along.
    XSPTXT("StaNam", "OLD", st);
    Real("WavDir", c.deg);
    EXPECT_EQ(Call("Ass+WSt+Dir+Upd"), 0);
    std::string t(8, ' ');
    // A nonzero status from the read is how an undefined field shows itself; the text is compared
    // only where a name is expected.
    XSGTXT("StaNam", FText(t), st);
    if (c.shown == nullptr)
      EXPECT_NE(st, 0);
    else
      EXPECT_EQ(std::string(FTrim(t)), c.shown);
  }
  int st = 0;
  // Direction 0 holds "$NONE" before this accept, so a placeholder is replaced by a real name
  // while the probabilities stay as they were.
  XSPTXT("StaNam", "SCAT2", st);
  Real("WavDir", 0);
  EXPECT_EQ(Call("Ass+WSt+Acc"), 0);
  EXPECT_EQ(Directions(), (std::vector<std::string>{"0.00 SCAT2   ", "0.25 SCAT1   ", "0.00 UNDEFINE"}));
}

// Both accepts and both updates must look up the direction before doing anything else. The buffer
// is loaded with a name and a probability found on no direction, so a stray write would show in
// the list.
TEST_F(Assign, UnknownDirectionRefusedAndNothingChanged) {
  for (const char* action : {"Ass+WDP+Acc", "Ass+WSt+Acc", "Ass+WDP+Dir+Upd", "Ass+WSt+Dir+Upd"}) {
    SCOPED_TRACE(action);
    test_stub::ClearCaptured();
    int st = 0;
    XSPTXT("StaNam", "SCAT9", st);
    Real("Prob", 0.9f);
    // 30 degrees would have the key 39000, which lies between two stored keys and matches neither.
    Real("WavDir", 30);
    EXPECT_EQ(Call(action), 1);
    EXPECT_TRUE(Said("Wave direction")) << action;
    EXPECT_TRUE(Said("does not exist"));
    // Exactly one message, of severity 2, is allowed for each refusal.
    EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
    EXPECT_EQ(Directions(), (std::vector<std::string>{"0.00 $NONE   ", "0.25 SCAT1   ", "0.00 UNDEFINE"}));
  }
}

// An unknown or absent second part is reported by EFCASS itself, while a known one is passed on
// and the routine behind it reports what it can't handle. "Dir+Fil" is legal under WDP but not
// under WSt.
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
    // Stops this test before the two lines are indexed if there are fewer.
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "Callback to S/R " + std::string(c.routine) + " is illegal. Action code:");
    EXPECT_EQ(Lines()[1], c.action);
  }
}

// Scatter "SCAT1" with the cells (Hs, Tz) (1, 5), (1, 7), (3, 7), (3, 8),
// (4, 6).
class AssignSeaStates : public Assign {
 protected:
  void SetUp() override {
    Assign::SetUp();
    // The five cells share the probability equally, 0.2 each, which adds up to 1.
    const float hs[5] = {1, 1, 3, 3, 4}, tz[5] = {5, 7, 7, 8, 6}, p[5] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    StoreScatter("SCAT1", "", hs, tz, p, 5, 1);
    test_stub::ClearCaptured();
  }
  // Reads a text field of SCAT1 with one entry of 8 characters for each cell, trims the entries
  // and joins them with single blanks in cell order, so one string comparison covers all five
  // cells.
  static std::string Cells(const char* field) {
    const Field nam = Lookup("WST.NAM"), f = Lookup(field);
    const int a = FindByName(nam.tab, nam.fld, "SCAT1");
    std::string texts(40, ' ');
    int n = 5;
    DEDYAC(JGET, nam.tab, a, f.fld, 0, n, db::TextArray{texts.data(), 5, 8});
    std::string out;
    for (int i = 0; i < 5; ++i) out += std::string(FTrim(texts.substr(8 * i, 8))) + (i < 4 ? " " : "");
    return out;
  }
  static void Text(const char* key, const char* text) {
    int st = 0;
    XSPTXT(key, text, st);
  }
  // Limits the next accept to the cells inside a range of Hs and Tz; the values stay in the buffer
  // until they are overwritten.
  static void Part(float low_hs, float upp_hs, float low_tz, float upp_tz) {
    int st = 0;
    XSPALT("SeaSta", "Part", st);
    Real("LowHs", low_hs);
    Real("UppHs", upp_hs);
    Real("LowTz", low_tz);
    Real("UppTz", upp_tz);
  }
  static int NewTry() {
    int n = 0;
    // The condition covers both tests before the question mark: a missing value or a failed read
    // gives 0, otherwise the number just read.
    return FiAiNumValues("XS New Try") < 1 || FiAiGetInt("XS New Try", n) != 0 ? 0 : n;
  }
};

TEST_F(AssignSeaStates, SpreadingSetInTheChosenCellsBoundsIncluded) {
  Text("StaNam", "SCAT1");
  Text("SprNam", "COS2");
  // Hs 1 to 3 and Tz 5 to 7 take in (1, 5), (1, 7) and (3, 7), all of them on a limit. (3, 8)
  // fails on Tz and (4, 6) on Hs.
  Part(1, 3, 5, 7);
  EXPECT_EQ(Call("Ass+WSF+Acc"), 0);
  EXPECT_EQ(Cells("WST.SPR"), "COS2 COS2 COS2 NONE NONE");
  // Assigning a spreading function must leave the spectrum shapes of the same cells alone.
  EXPECT_EQ(Cells("WST.SPC"), "PDPM1 PDPM1 PDPM1 PDPM1 PDPM1");
  EXPECT_EQ(Call("Ass+WSF+Sta+Upd"), 0);
  std::string shown(8, ' ');
  int st = 0;
  XSGTXT("SprNam", FText(shown), st);
  EXPECT_EQ(std::string(FTrim(shown)), "COS2");
  Text("SprNam", "USER1");
  // The limits from Part are still in the buffer, yet all five cells change, so they don't count
  // in this mode. The choice is also accepted in lower case.
  XSPALT("SeaSta", "all", st);
  EXPECT_EQ(Call("Ass+WSF+Acc"), 0);
  EXPECT_EQ(Cells("WST.SPR"), "USER1 USER1 USER1 USER1 USER1");
}

TEST_F(AssignSeaStates, SpreadingChoicesEndWithNone) {
  EXPECT_EQ(Call("Ass+WSF+Spr+Fil"), 0);
  // Room for two names of 8 characters although one is expected, so that a second would be
  // counted. The names are blank-filled without a terminator, hence the explicit length below.
  char buf[16];
  int n = 0, st = 0;
  XSGTVC("SprNam", buf, 8, 2, n, st);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(std::string(buf, 8), "NONE    ");
}

TEST_F(AssignSeaStates, RefusalsChangeNothing) {
  struct Case {
    const char* action;
    const char* statistics;
    const char* mode;
    const char* said;  // nullptr: no message
  };
  const Case cases[] = {
      {"Ass+WSF+Acc", "SCAT9", "All", "Wave statistics SCAT9"},
      {"Ass+WSF+Sta+Upd", "SCAT9", "All", "It may have been deleted by another command"},
      {"Ass+WSF+Acc", "SCAT1", "Some", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    test_stub::ClearCaptured();
    // Cleared for each case, so a 1 afterwards was set by this very command.
    FiAiPutInt("XS New Try", 0);
    Text("StaNam", c.statistics);
    Text("SprNam", "COS2");
    int st = 0;
    XSPALT("SeaSta", c.mode, st);
    EXPECT_EQ(Call(c.action), 1);
    // The cells looked at are those of SCAT1, also in the cases that name SCAT9.
    EXPECT_EQ(Cells("WST.SPR"), "NONE NONE NONE NONE NONE");
    if (c.said != nullptr) {
      EXPECT_TRUE(Said(c.said));
      EXPECT_EQ(NewTry(), 1);
    }
  }
}

TEST_F(AssignSeaStates, ParametricShapesReusedWithinTheTolerance) {
  struct Step {
    const char* shape;
    float gamma, l;  // gamma of JONSWAP; L of the general gamma shape
    const char* assigned;
  };
  // A shape with the same parameters is used again instead of being stored twice: gamma 3.3 comes
  // back as PDJO1 after PDJO2 was made. Each kind counts its own names. An L of 5.000005 is
  // 0.000005 away from the stored 5 and counts as equal, while 5.00002 is 0.00002 away and makes
  // PDGM2.
  const Step steps[] = {
      {"Jonswap", 3.3f, 5, "PDJO1"},
      {"Jonswap", 2.0f, 5, "PDJO2"},
      {"Jonswap", 3.3f, 5, "PDJO1"},
      {"General Gamma", 3.3f, 5, "PDGM1"},
      {"General Gamma", 3.3f, 5.000005f, "PDGM1"},
      {"General Gamma", 3.3f, 5.00002f, "PDGM2"},
      {"Pierson Moskowitz", 3.3f, 5, "PDPM1"},
  };
  Text("StaNam", "SCAT1");
  Part(1, 1, 5, 5);  // the first cell only
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.shape) + " " + s.assigned);
    int st = 0;
    XSPALT("SpcTyp", s.shape, st);
    Real("Gamma", s.gamma);
    Real("SigmaA", 0.07f);
    Real("SigmaB", 0.09f);
    Real("LFac", s.l);
    Real("NFac", 4);
    EXPECT_EQ(Call("Ass+WSS+Acc"), 0);
    // Only the first cell may change; the other four keep the shape they started with.
    EXPECT_EQ(Cells("WST.SPC"), std::string(s.assigned) + " PDPM1 PDPM1 PDPM1 PDPM1");
  }
  const Field nam = Lookup("FUN.NAM"), par = Lookup("FUN.PAR");
  float p[4] = {};
  GetReals(nam.tab, FindByName(nam.tab, nam.fld, "PDJO2"), par.fld, p, 4);
  // After a leading 2 come gamma, sigma A and sigma B, just as they were entered.
  EXPECT_EQ(std::vector<float>(p, p + 4), (std::vector<float>{2, 2.0f, 0.07f, 0.09f}));
  GetReals(nam.tab, FindByName(nam.tab, nam.fld, "PDGM2"), par.fld, p, 3);
  // For the general gamma shape L and N follow the leading 2, and L is the entered value, not the
  // nearly equal one of PDGM1.
  EXPECT_EQ(std::vector<float>(p, p + 3), (std::vector<float>{2, 5.00002f, 4}));
}

TEST_F(AssignSeaStates, ShapeRefusedByTheKindOfStatistics) {
  // ALLP of type "ALL-PARAM-SCATTER", ISSC1 of type "ISSC-SCATTER".
  const float hs[1] = {1}, tz[1] = {5}, p[1] = {1};
  const Field nam = Lookup("WST.NAM"), typ = Lookup("WST.TYP");
  for (auto [name, kind] : {std::pair{"ALLP", "ALL-PARAM-SCATTER"}, std::pair{"ISSC1", "ISSC-SCATTER"}}) {
    StoreScatter(name, "", hs, tz, p, 1, 1);
    // The record is stored as an ordinary scatter first and its type text is then overwritten,
    // which is all these refusals depend on.
    PutText(nam.tab, FindByName(nam.tab, nam.fld, name), typ.fld, kind, 72);
  }
  struct Case {
    const char* statistics;
    const char* shape;
    std::vector<std::string> lines;
  };
  // The shape and the type of the statistics must agree in both directions: ISSC statistics take
  // neither Jonswap nor Pierson Moskowitz, and ordinary statistics don't take ISSC. A shortened
  // choice such as "pierson" is named in full in the message.
  const Case cases[] = {
      {"ALLP",
       "Jonswap",
       {"Wave statistics ALLP     is of type ALL-PARAM-SCATTER,", "hence a spectrum shape cannot be assigned."}},
      {"ISSC1",
       "Jonswap",
       {"Wave statistics ISSC1 is of type ISSC-SCATTER and can not be", "assiged to Jonswap spectrum."}},
      {"ISSC1",
       "pierson",
       {"Wave statistics ISSC1 is of type ISSC-SCATTER and can not be", "assiged to Pierson Moskowitz spectrum."}},
      {"SCAT1",
       "ISSC",
       {"Wave statistics SCAT1 is not of type ISSC-SCATTER. Assign wave", "statistics of correct type for the ISSC",
        "spectrum."}},
      {"NOSUCH",
       "Jonswap",
       {"Wave statistics NOSUCH       does not exist", "It may have been deleted by another command"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.statistics) + " " + c.shape);
    test_stub::ClearCaptured();
    Text("StaNam", c.statistics);
    int st = 0;
    XSPALT("SpcTyp", c.shape, st);
    XSPALT("SeaSta", "All", st);
    // Every parameter is defined, so the refusal can't be due to a missing value.
    for (const char* key : {"Gamma", "SigmaA", "SigmaB", "LFac", "NFac"}) Real(key, 1);
    EXPECT_EQ(Call("Ass+WSS+Acc"), 1);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(Cells("WST.SPC"), "PDPM1 PDPM1 PDPM1 PDPM1 PDPM1");
    // The checks have to come before a shape is stored, or a refused command would leave an unused
    // record in the function table.
    EXPECT_FALSE(EFFEXT("FUN.NAM", "WAV-SHA-JONSWAP", "")) << "no shape made for a refused command";
  }
}

}  // namespace
}  // namespace env::test
