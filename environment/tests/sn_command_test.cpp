// The S-N curve create and change command through the data buffer.
#include "environment/sn_command.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "environment/libraries.h"
#include "environment/sn_curves.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

// A test puts dialog items into the data buffer, runs an action through Call() and reads the
// outcome from the buffer with Real() and Get(), from the database with Stored(), or from the
// captured lines.
class SnCommand : public EnvCommands {
 protected:
  // The items of the Create dialog, as the environment puts them into the
  // buffer before a call: empty values are undefined.
  static void Dialog(const std::vector<std::pair<const char*, float>>& values) {
    int st = 0;
    // These items are undefined before the values go in, so none of them is left over from an
    // earlier case. Texts and the items with an A prefix keep what they had.
    for (const char* key : {"M0", "S0", "logN0", "M1", "logN1", "M2", "logN1h"}) XSUNDF(key, st);
    for (const auto& [key, v] : values) XSPREA(key, v, st);
  }
  static void Text(const char* key, const char* text) {
    int st = 0;
    XSPTXT(key, text, st);
  }
  static int Call(const char* action) {
    std::string a = Pad(action, 20);
    int st = 9;
    EFCSNC(FText(a), st);
    return st;
  }
  static float Real(const char* key) {
    float v = -1;
    int st = 0;
    XSGREA(key, v, st);
    // -99 tells an item that could not be read from one that holds a number.
    return st == 0 ? v : -99.0f;
  }
  static std::string Get(const char* key) {
    std::string t(40, ' ');
    int st = 0;
    XSGTXT(key, FText(t), st);
    return std::string(FTrim(t));
  }
  struct Curve {
    // par holds M0, S0, logN0, logA0, M1, S1, logN1, logA1, M2 and logA2, in that order.
    float par[10] = {}, thi[3] = {};
    std::string typ, opt1, opt2, txt;
    int status = 0;
  };
  static Curve Stored(const char* name) {
    Curve c;
    // Both options come back in one text, the first in the leading 72 characters and the second in
    // the rest.
    std::string typ(72, ' '), txt(72, ' '), opt(144, ' ');
    int npar = 10;
    EFGSNC(name, FText(typ), FText(txt), FText(opt), c.par, npar, c.thi, c.status);
    c.typ = std::string(FTrim(typ));
    c.txt = std::string(FTrim(txt));
    c.opt1 = std::string(FTrim(opt.substr(0, 72)));
    c.opt2 = std::string(FTrim(opt.substr(72)));
    return c;
  }
  // Fills the Create dialog, then accepts it with NAME, the options and
  // the VALUES given.
  static int Create(const char* name, const char* opt1, const char* opt2,
                    const std::vector<std::pair<const char*, float>>& values) {
    Dialog({});
    // Runs before the values go in, so that items a test does not name keep the defaults of a new
    // curve, such as logN0 = 7 and M1 = 5.
    EXPECT_EQ(Call("Cre+SNC+Upd"), 0);
    int st = 0;
    for (const auto& [key, v] : values) XSPREA(key, v, st);
    Text("Name", name);
    Text("Dir2segm", opt1);
    Text("Dir3segm", opt2);
    return Call("Cre+SNC+Acc");
  }
};

TEST_F(SnCommand, FillOfANewCurve) {
  Dialog({});
  EXPECT_EQ(Call("Cre+SNC+Upd"), 0);
  EXPECT_EQ(Get("Descr"), "NONE");
  EXPECT_EQ(Get("Curvtype"), "User");
  EXPECT_EQ(Get("Dir2segm"), "Arbitrary tail");
  EXPECT_EQ(Get("Dir3segm"), "Aligned with second");
  EXPECT_EQ(Get("ADir3segm"), "Aligned with second");
  EXPECT_EQ(Real("M0"), 3.0f);
  EXPECT_EQ(Real("logN0"), 7.0f);
  EXPECT_EQ(Real("M1"), 5.0f);
  EXPECT_TRUE(XSTEST("UND", "S0"));  // zero shows as no value
  EXPECT_TRUE(XSTEST("UND", "logN1h"));
  EXPECT_FALSE(XSTEST("IDENT", "AM0"));  // not an item of this dialog
  // The stochastic items are not offered.
  int st = 0;
  // Put in beforehand, so that the validity of 0 below is the work of the fill.
  XSPINT("Stochastic", 1, st);
  EXPECT_EQ(Call("Cre+SNC+Upd"), 0);
  EXPECT_EQ(FiAiValidity("Stochastic"), 0);
}

TEST_F(SnCommand, CreateWithTheDefaultsAndS0) {
  EXPECT_EQ(Create("SN1", "Arbitrary tail", "Aligned with second", {{"S0", 50}, {"M0", 3}, {"logN0", 7}, {"M1", 5}}),
            0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"SN-curve SN1          created"});
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{0});
  const Curve c = Stored("SN1");
  // An intercept is logA = logN + M * logS. At S0 = 50 the first segment gives 7 + 3 * 1.699 =
  // 12.097; the second meets it there with slope 5, which gives 12.097 + 2 * 1.699 = 15.495.
  const double l50 = std::log10(50.0), loga0 = 7 + 3 * l50;
  const double want[10] = {3, 50, 7, loga0, 5, 0, 0, loga0 + 2 * l50, 5, 0};
  // The tolerance is relative, so where zero is wanted the stored value must be exactly zero.
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(c.par[k], want[k], 2e-6 * std::fabs(want[k])) << k;
  EXPECT_EQ(c.typ, "USER");
  EXPECT_EQ(c.txt, "NONE");
  EXPECT_EQ(c.opt1, "Arbitrary tail");
  EXPECT_EQ(c.opt2, "Aligned with second");
  EXPECT_EQ(c.thi[0] + c.thi[1] + c.thi[2], 0.0f);
  // The same name again is refused without a message.
  test_stub::ClearCaptured();
  EXPECT_EQ(Create("SN1", "Arbitrary tail", "Aligned with second", {{"S0", 60}}), 1);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Stored("SN1").par[1], 50.0f);
}

TEST_F(SnCommand, SegmentsByTheOptions) {
  struct Case {
    const char *opt1, *opt2;
    std::vector<std::pair<const char*, float>> values;
    // Expected M1, logN1, M2 and S1; zero stands for a value the curve does not have.
    double m1, logn1, m2, s1;
  };
  // The second segment starts at S0 = 50 and logN0 = 7. With slope 5 it reaches logN1 = 8 after
  // logS has fallen by (8 - 7) / 5 = 0.2, at a stress of about 31.5.
  const double s1h = std::pow(10.0, std::log10(50.0) - 0.2);
  // The default tail yields 7 for M0 = 4, not the 5 that the fill put into M1, and the M2 given
  // with it is ignored. A horizontal third segment takes its start from logN1h, an arbitrary one
  // from logN1.
  const Case cases[] = {
      {"Default tail", "Arbitrary tail", {{"M0", 4}, {"S0", 50}, {"M2", 9}}, 7, 0, 0, 0},
      {"Aligned with first", "Aligned with second", {{"M0", 3}, {"S0", 50}}, 3, 0, 0, 0},
      {"Horisontal tail", "Aligned with second", {{"M0", 3}, {"S0", 50}}, 0, 0, 0, 0},
      {"Arbitrary tail", "Horisontal tail", {{"M0", 3}, {"M1", 5}, {"S0", 50}, {"logN1h", 8}}, 5, 8, 0, s1h},
      {"Arbitrary tail", "Arbitrary tail", {{"M0", 3}, {"M1", 5}, {"S0", 50}, {"logN1", 8}, {"M2", 7}}, 5, 8, 7, s1h},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "SEG" + std::to_string(++i);
    SCOPED_TRACE(name);
    ASSERT_EQ(Create(name.c_str(), c.opt1, c.opt2, c.values), 0);
    const Curve s = Stored(name.c_str());
    EXPECT_NEAR(s.par[4], c.m1, 1e-6);
    EXPECT_NEAR(s.par[6], c.logn1, 1e-6);
    EXPECT_NEAR(s.par[8], c.m2, 1e-6);
    EXPECT_NEAR(s.par[5], c.s1, 2e-6 * c.s1);
    const double loga0 = 7 + s.par[0] * std::log10(50.0);
    // Neighbouring segments meet at their common stress, so an intercept is the one before plus
    // the change of slope times the log of that stress. Where the slope is zero, zero is expected
    // for the intercept; for M2 this also keeps log10 away from S1 = 0.
    const double loga1 = c.m1 > 0 ? loga0 + (c.m1 - s.par[0]) * std::log10(50.0) : 0;
    EXPECT_NEAR(s.par[7], loga1, 1e-5);
    EXPECT_NEAR(s.par[9], c.m2 > 0 ? loga1 + (c.m2 - c.m1) * std::log10(c.s1) : 0, 1e-5);
  }
}

TEST_F(SnCommand, InconsistentValuesAreReportedTogether) {
  struct Case {
    const char* opt2;
    std::vector<std::pair<const char*, float>> values;
    std::vector<std::string> lines;
  };
  // S0 is empty in a new curve's dialog.
  const Case cases[] = {
      {"Aligned with second",
       {{"M0", 3}, {"M1", 2.9f}, {"S0", 50}},
       {"Non-consistent value of M1       =   2.90     <= m0", "SN-curve BAD          is NOT created"}},
      {"Arbitrary tail",
       {{"M0", 3}, {"M1", 5}, {"S0", 50}, {"logN1", 7}, {"M2", 4}},
       {"Non-consistent value of logN1    =   7.00     <= logN0", "Non-consistent value of M2       =   4.00     <= m1",
        "SN-curve BAD          is NOT created"}},
      {"Aligned with second",
       {{"M0", 3}, {"M1", 5}, {"logN0", 0}},
       {"Non-consistent value of S0       =   0.00", "Non-consistent value of logN0    =   0.00",
        "SN-curve BAD          is NOT created"}},
  };
  // M1 = 2.9 lies below M0 = 3, while logN1 = 7 only equals logN0 and is refused too. In the last
  // case S0 is not given and is reported as 0.
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    EXPECT_EQ(Create("BAD", "Arbitrary tail", c.opt2, c.values), 1);
    EXPECT_EQ(Lines(), c.lines);
    // One severity for the whole list: the inconsistent values and the closing line are reported
    // in one go.
    EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
    EXPECT_EQ(Stored("BAD").status, -1);
  }
  // Equal slopes are consistent.
  EXPECT_EQ(
      Create("EQUAL", "Arbitrary tail", "Arbitrary tail", {{"M0", 3}, {"M1", 3}, {"S0", 50}, {"logN1", 8}, {"M2", 3}}),
      0);
}

TEST_F(SnCommand, ChangeKeepsTheThicknessCorrection) {
  ASSERT_EQ(Create("SN1", "Arbitrary tail", "Aligned with second", {{"S0", 50}}), 0);
  float thi[3] = {0.025f, 0.025f, 0.25f};
  int st = 0;
  // Written straight to the curve and not through the dialog, so the change below would lose it if
  // it stored the curve afresh.
  EFTSNC("PUT", "SN1", thi, st);
  // Outside registrations are no hooks.
  static int calls = 0;
  // The unary plus turns the lambda into a function pointer. That needs a lambda without captures,
  // which is why the counter is static.
  AIRGCB(1, rt::AsRoutine(+[](FText) { ++calls; }), "SNMCSN");
  Dialog({});
  Text("Name", "SN1");
  // Fills the dialog from the stored curve, so that changing S0 alone keeps the other values.
  ASSERT_EQ(Call("Cha+SNC+Nam+Upd"), 0);
  EXPECT_EQ(Real("S0"), 50.0f);
  EXPECT_EQ(Get("Curvtype"), "User");
  XSPREA("S0", 80, st);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call("Cha+SNC+Acc"), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"SN-curve SN1          modified"});
  EXPECT_EQ(calls, 0);
  const Curve c = Stored("SN1");
  EXPECT_EQ(c.par[1], 80.0f);
  EXPECT_EQ(c.thi[2], 0.25f);
  // A name that is no curve.
  Text("Name", "NONE");
  EXPECT_EQ(Call("Cha+SNC+Upd"), 1);
  EXPECT_EQ(Call("Cha+SNC+Acc"), 1);
  // No name: the stochastic items are disabled, nothing filled; the dialog
  // opens (its curve is chosen next), a choice of no curve is refused.
  for (const char* action : {"Cha+SNC+Upd", "Cha+SNC+Nam+Upd"}) {
    // Empties the buffer, so that no name is left from the steps above.
    ui::databuf::ResetForTests();
    XSPINT("Uncertainty", 1, st);
    EXPECT_EQ(Call(action), std::string_view(action) == "Cha+SNC+Upd" ? 0 : 1) << action;
    EXPECT_EQ(FiAiValidity("Uncertainty"), 0) << action;
    EXPECT_FALSE(XSTEST("IDENT", "Descr")) << action;
  }
}

TEST_F(SnCommand, RefusedTypesKeepTheDialog) {
  struct Case {
    const char* type;
    const char* line;
  };
  for (const Case& c : {Case{"Stochastic", "Stochastic curves are currently not allowed"},
                        Case{"Uncertainty", "Stochastic curves are currently not allowed"},
                        Case{"Library", "Library curves may not be created by the user"}}) {
    test_stub::ClearCaptured();
    Dialog({{"S0", 50}});
    Text("Name", "REF");
    Text("Curvtype", c.type);
    Text("Dir2segm", "Arbitrary tail");
    Text("Dir3segm", "Aligned with second");
    int st = 0;
    // The refusal sets this item to 1; starting from 0 shows that the call did so.
    XSPINT("XS New Try", 0, st);
    EXPECT_EQ(Call("Cre+SNC+Acc"), 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
    int again = 0;
    FiAiGetInt("XS New Try", again);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(Stored("REF").status, -1);
  }
  test_stub::ClearCaptured();
  EXPECT_EQ(Call("Del+SNC+Acc"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Callback to S/R EFCSNC is illegal. Action code:", "Del+SNC+Acc"}));
}

TEST_F(SnCommand, InterceptGivenInsteadOfS0) {
  Dialog({});
  ASSERT_EQ(Call("Cre+SNC+Upd"), 0);
  int st = 0;
  // Curves of type LOGA take the items with an A prefix, and the intercept in place of S0.
  for (const auto& [key, v] :
       {std::pair{"AM0", 3.0f}, std::pair{"AlogN0", 7.0f}, std::pair{"AlogA0", 12.0f}, std::pair{"AM1", 5.0f}})
    XSPREA(key, v, st);
  Text("Name", "LA");
  Text("Curvtype", "LOGA");
  Text("ADir2segm", "Arbitrary tail");
  Text("ADir3segm", "Aligned with second");
  Text("Dir2segm", "Horisontal tail");  // the items of the other type are not read
  ASSERT_EQ(Call("Cre+SNC+Acc"), 0);
  const Curve c = Stored("LA");
  EXPECT_EQ(c.typ, "LOGA");
  // S0 is worked back from the intercept: logS0 = (logA0 - logN0) / M0 = (12 - 7) / 3, so S0 is
  // about 46.4.
  EXPECT_NEAR(c.par[1], std::pow(10.0, 5.0 / 3), 1e-4);
  EXPECT_NEAR(c.par[3], 12.0, 1e-5);
  EXPECT_EQ(c.par[4], 5.0f);
  // Only the intercept changes; the other items are still in the buffer from the first curve.
  XSPREA("AlogA0", -1, st);
  test_stub::ClearCaptured();
  Text("Name", "LB");
  EXPECT_EQ(Call("Cre+SNC+Acc"), 1);
  EXPECT_TRUE(Said("Non-consistent value of logA0"));
}

}  // namespace
}  // namespace env::test
