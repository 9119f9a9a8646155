// The selection lists filled for the menus.
#include "environment/lists.h"

#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

// Puts small records into the database and reads the lists that EFCLST fills from it. The records
// carry little beyond name and type, which is what the expected lists are told apart by.
class Lists : public EnvCommands {
 protected:
  static void Function(const char* name, const char* type) {
    std::string t = Pad(type, 16), text(216, ' ');
    int scale[2] = {1, 1}, npar = 0, st = 0;
    // No parameters are stored, so the null pointer goes with a count of zero.
    EFPFUN("PUT", name, FText(t), FText(text), scale, npar, nullptr, st);
    ASSERT_EQ(st, 0);
  }
  // Writes the record directly and gives it no slopes or stresses, so it is fit for the lists but
  // not for a fatigue calculation.
  static void Curve(const char* name, const char* type) {
    const SncFields f;
    int rec = -1, st = 0;
    DSRECN(f.nam.tab, rec, st);
    ASSERT_EQ(st, 0);
    PutText(f.nam.tab, rec, f.nam.fld, name, 8);
    PutText(f.nam.tab, rec, f.typ.fld, type, 20);
  }
  static void Scatter(const char* name) {
    // The smallest diagram, one cell with probability 1.
    const float hs[1] = {1}, tz[1] = {5}, p[1] = {1};
    StoreScatter(name, "", hs, tz, p, 1, 1);
  }
  static int Call(const std::string& action) {
    std::string a = Pad(action, 20);
    // Starts at 9, so the 0 or 1 expected by the tests must come from EFCLST.
    int st = 9;
    EFCLST(FText(a), st);
    return st;
  }
  // The trimmed texts of a filled list.
  static std::vector<std::string> Texts(const char* ident) {
    // Room for 1200 entries of eight characters without separators; entry i begins at 8 * i.
    std::vector<char> buf(8 * 1200, ' ');
    int n = 0, st = 0;
    XSGTVC(ident, buf.data(), 8, 1200, n, st);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.emplace_back(FTrim(std::string_view(buf.data() + 8 * i, 8)));
    return out;
  }
};

using Names = std::vector<std::string>;

// The records are made out of alphabetical order, SPR2 before SPR1 and D before C, so the expected
// lists also prove the sorting. PDPM1 is a wave shape and must appear in none of them. SNCuser
// leaves out NS-C, whose type is NS3472, but keeps C of type LOGA.
TEST_F(Lists, EachListHoldsItsOwnNames) {
  Function("SPR2", "WAV-SPR-COS2");
  Function("SPR1", "WAV-SPR-USER");
  Function("DMP1", "EQU-DMP");
  Function("EQS1", "EQU-SPC");
  Function("PDPM1", "WAV-SHA-PM");
  Curve("B", "USER");
  Curve("D", "USER");
  Curve("C", "LOGA");
  Curve("NS-C", "NS3472");
  Scatter("SCAT1");
  struct Case {
    const char* ident;
    Names names;
  };
  const Case cases[] = {
      {"WaveSpr", {"SPR1", "SPR2"}},
      {"WaveSprN", {"NONE", "SPR1", "SPR2"}},
      {"EQDamp", {"DMP1"}},
      {"EQSpec", {"EQS1"}},
      {"SNCurve", {"B", "C", "D", "NS-C"}},
      {"SNCuser", {"B", "C", "D"}},
      {"WaveStat", {"SCAT1"}},
      {"WaveScat", {"SCAT1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    EXPECT_EQ(Call(std::string(c.ident) + "+Fil"), 0);
    EXPECT_EQ(Texts(c.ident), c.names);
  }
}

// NONE is an entry of the list itself and does not depend on any record. The other lists succeed
// with no entries, so empty is not an error.
TEST_F(Lists, EmptyDatabaseGivesNoneForSpreadingAndEmptyLists) {
  EXPECT_EQ(Call("WaveSprN+Fil"), 0);
  EXPECT_EQ(Texts("WaveSprN"), Names{"NONE"});
  for (const char* ident : {"WaveSpr", "WaveStat", "SNCuser"}) {
    SCOPED_TRACE(ident);
    EXPECT_EQ(Call(std::string(ident) + "+Fil"), 0);
    EXPECT_TRUE(Texts(ident).empty());
  }
}

TEST_F(Lists, UnknownListIsIllegal) {
  // A known list without its +Fil, an unknown list with it, and a known one in lower case: the
  // action must match as a whole, including case.
  for (const char* action : {"WaveStat", "Nothing+Fil", "wavestat+Fil"}) {
    SCOPED_TRACE(action);
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(action), 1);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "Callback to S/R EFCLST is illegal. Action code:");
  }
}

}  // namespace
}  // namespace env::test
