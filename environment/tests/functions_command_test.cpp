// The create commands of earthquake functions and spreading functions.
#include "environment/functions_command.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/commands.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

using Reals = std::vector<float>;

// Drives the EFCCRE callback through dialog items put in the data buffer, then checks the outcome
// in the database itself, so that storage is tested apart from what the dialogs show.
class FunctionsCommand : public EnvCommands {
 protected:
  // Run starts the status at 9, so a callback that leaves it unset matches neither the 0 of an
  // accepted action nor the 1 of a refused one.
  static int Call(const char* action) { return Run(&EFCCRE, action); }
  // Type, PAR(1) and the points of function NAME.
  struct Stored {
    std::string type;
    // For the tabulated functions in these tests this holds the number of points: 3 for the
    // three-direction USR, 201 for FRQ. For a constant damping function it is the coefficient.
    float par = 0;
    Reals x, y;
  };
  // EFPFUN gives the type and the first parameter; the points are then read straight from the
  // dynamic fields of the function's row in the name table.
  static Stored Get(const char* name) {
    Stored s;
    std::string type(16, ' '), text(216, ' ');
    int scale[2] = {}, npar = 1, st = 0;
    EFPFUN("GET", name, FText(type), FText(text), scale, npar, &s.par, st);
    // A function that can't be read gives an empty type, par 0 and no points.
    if (st != 0) return s;
    s.type = FTrim(type);
    const Field nam = Lookup("FUN.NAM");
    const int a = FindByName(nam.tab, nam.fld, name);
    // Frequencies and amplitudes go through the same steps. Spreading functions keep their
    // directions in FUN.FRQ and their weights in FUN.AMP, so x and y serve both kinds.
    for (auto [fld, v] : {std::pair{Lookup("FUN.FRQ").fld, &s.x}, std::pair{Lookup("FUN.AMP").fld, &s.y}}) {
      int n = 0;
      DEDYNE(nam.tab, a, fld, n);
      v->resize(static_cast<std::size_t>(n));
      // An empty field is not read; its vector stays at size zero.
      if (n > 0) DEDYAR(JGET, nam.tab, a, fld, 1, n, *v);
    }
    return s;
  }
  // Only fills the dialog; the caller must still run an action. Directions are in degrees, and the
  // power is put for every type, user tables included.
  static void Spreading(const char* name, const char* type, const Reals& dir, const Reals& w, int power = 2) {
    Text("Name", name);
    Text("Descr", std::string("Spreading ") + name);
    Alt("Type", type);
    int st = 0;
    XSPINT("Power", power, st);
    Vec("Dir", dir);
    Vec("Weight", w);
  }
  // Rounds to a thousandth of a degree, so the trip through float radians doesn't spoil an exact
  // comparison with whole degrees.
  static Reals Degrees(const Reals& r) {
    Reals d;
    for (float v : r) d.push_back(std::round(v * 180.0f / std::numbers::pi_v<float> * 1000.0f) / 1000.0f);
    return d;
  }
};

TEST_F(FunctionsCommand, UserSpreadingStoredSortedInRadiansAndShownInDegrees) {
  // The directions are out of order on purpose: each weight must move with its own direction, so
  // 0.3 follows -30 to the front.
  Spreading("USR", "User", {30, -30, 0}, {0.2f, 0.3f, 0.5f});
  ASSERT_EQ(Call("Cre+WSF+Acc"), 0);
  Stored s = Get("USR");
  EXPECT_EQ(s.type, "WAV-SPR-USER");
  EXPECT_EQ(s.par, 3.0f);
  EXPECT_EQ(Degrees(s.x), (Reals{-30, 0, 30}));
  EXPECT_NEAR(s.x[0], -0.5235988f, 1e-6f);
  EXPECT_EQ(s.y, (Reals{0.3f, 0.5f, 0.2f}));

  // With the buffer emptied, the values read below must come from the stored function and not from
  // the items put above.
  ui::databuf::ResetForTests();
  Text("Name", "USR");
  ASSERT_EQ(Call("Cha+WSF+Nam+Upd"), 0);
  Reals shown;
  for (float v : GetVec("Dir")) shown.push_back(std::round(v * 1000.0f) / 1000.0f);
  EXPECT_EQ(shown, (Reals{-30, 0, 30}));
  EXPECT_EQ(GetVec("Weight"), (Reals{0.3f, 0.5f, 0.2f}));
  std::string t(72, ' ');
  int st = 0;
  XSGTXT("Descr", FText(t), st);
  EXPECT_EQ(FTrim(t), "Spreading USR");

  // 360 directions are kept whole.
  Reals dir, w;
  // Half-degree steps from -90 to 89.5.
  for (int i = 0; i < 360; ++i) dir.push_back(-90.0f + 0.5f * static_cast<float>(i)), w.push_back(1);
  Spreading("USR", "User Defined", dir, w);
  ASSERT_EQ(Call("Cha+WSF+Acc"), 0);
  EXPECT_EQ(Get("USR").x.size(), 360u);
  ASSERT_EQ(Call("Cha+WSF+Nam+Upd"), 0);
  EXPECT_EQ(GetVec("Dir").size(), 360u);
}

TEST_F(FunctionsCommand, RefusalsLeaveFunctionsAsTheyWere) {
  Spreading("COS2", "Cosine Power", {}, {}, 2);
  ASSERT_EQ(Call("Cre+WSF+Acc"), 0);
  Text("Name", "EQS");
  Text("Descr", "quake");
  Alt("Type", "Displacement");
  // Descending frequencies: the store must turn both columns round together, giving 1, 2 with 10,
  // 20.
  Vec("Freq", Reals{2, 1});
  Vec("Value", Reals{20, 10});
  ASSERT_EQ(Call("Cre+EqS+Acc"), 0);
  EXPECT_EQ(Get("EQS").x, (Reals{1, 2}));
  EXPECT_EQ(Get("EQS").y, (Reals{10, 20}));
  EXPECT_EQ(Get("EQS").type, "EQU-SPC-DIS");
  struct Case {
    const char* what;
    void (*dialog)();
    const char* action;
    std::vector<std::string> lines;
    int new_try;  // a table without rows is refused without one
  } cases[] = {
      {"user table left empty on change",
       [] { Spreading("COS2", "User Defined", {}, {}); },
       "Cha+WSF+Acc",
       {"No wave directions specified", "The wave spreading function is not stored"},
       0},
      {"user table emptied on change: no value under its keys",
       [] {
         Spreading("COS2", "User Defined", {}, {});
         int st = 0;
         // Here the keys hold no value at all, unlike the case above, where they hold empty
         // vectors. Both must be refused with the same lines.
         for (const char* key : {"Dir", "Weight"}) XSUNDF(key, st);
       },
       "Cha+WSF+Acc",
       {"No wave directions specified", "The wave spreading function is not stored"},
       0},
      {"change dialog opened on an earthquake spectrum",
       [] { Text("Name", "EQS"); },
       "Cha+WSF+Nam+Upd",
       {"Function EQS          already exists", "as function type: EQU-SPC-DIS"},
       1},
      {"change of a spectrum through the spreading dialog",
       [] { Spreading("EQS", "Cosine", {}, {}); },
       "Cha+WSF+Acc",
       {"Function EQS          already exists", "as function type: EQU-SPC-DIS"},
       1},
      {"spreading name taken",
       [] { Text("Name", "COS2"); },
       "Cre+WSF+Nam+Acc",
       {"Function COS2         already exists", "as function type: WAV-SPR-COS"},
       1},
      {"missing spreading function",
       [] { Text("Name", "NONE"); },
       "Cha+WSF+Nam+Upd",
       {"Wave spreading function NONE     does not exist"},
       0},
      {"create over an existing name", [] { Spreading("COS2", "Cosine", {}, {}, 4); }, "Cre+WSF+Acc", {}, 1},
      {"damping without rows",
       [] {
         Text("Name", "DMP"), Text("Descr", ""), Alt("Type", "Frequency"), Vec("Freq", Reals{}), Vec("Value", Reals{});
       },
       "Cre+EqD+Acc",
       {"No wave frequencies specified. The", "earthquake damping function is not stored"},
       0},
      {"spectrum without rows",
       [] { Text("Name", "SPC"), Text("Descr", ""), Alt("Type", "Vel"), Vec("Freq", Reals{}), Vec("Value", Reals{}); },
       "Cre+EqS+Acc",
       {"No wave frequencies specified. The", "earthquake spectrum is not stored"},
       0},
      {"unknown spectrum type",
       [] { Text("Name", "SPC"), Text("Descr", ""), Alt("Type", "Pressure"); },
       "Cre+EqS+Acc",
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Stored before = Get("COS2"), spectrum = Get("EQS");
    // Items of the previous case must not reach this dialog, since several cases put only a name.
    ui::databuf::ResetForTests();
    c.dialog();
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(c.action), 1);
    // The whole list is compared, so a case with no lines also demands that nothing is said.
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(NewTry(), c.new_try);
    EXPECT_EQ(Get("COS2").type, before.type);
    EXPECT_EQ(Get("COS2").par, before.par);
    EXPECT_EQ(Get("EQS").x, spectrum.x);
    // EQS is the one earthquake function stored, so a refused DMP or SPC that was stored after all
    // would raise the count.
    EXPECT_EQ(NameList("FUN.NAM", "EQU", 1000).size(), 1u);
  }
}

TEST_F(FunctionsCommand, DampingFunctionsConstantOrByFrequency) {
  Text("Name", "CON");
  Text("Descr", "five percent");
  Alt("Type", "Constant");
  int st = 0;
  XSPREA("Coeff", 0.05f, st);
  ASSERT_EQ(Call("Cre+EqD+Acc"), 0);
  EXPECT_EQ(Get("CON").type, "EQU-DMP-CON");
  EXPECT_EQ(Get("CON").par, 0.05f);
  Reals f, v;
  // Point i has frequency 0.01 i and value i, entered from 201 down to 1. After sorting, 0.01 must
  // come first and the value 201 last.
  for (int i = 201; i >= 1; --i) f.push_back(0.01f * static_cast<float>(i)), v.push_back(static_cast<float>(i));
  Text("Name", "FRQ");
  Alt("Type", "Frequency Dependent");
  Vec("Freq", f);
  Vec("Value", v);
  ASSERT_EQ(Call("Cre+EqD+Acc"), 0);
  const Stored s = Get("FRQ");
  EXPECT_EQ(s.type, "EQU-DMP-FRQ");
  EXPECT_EQ(s.par, 201.0f);
  ASSERT_EQ(s.x.size(), 201u);
  EXPECT_EQ(s.x.front(), 0.01f);
  EXPECT_EQ(s.y.back(), 201.0f);
  // Type was last put as "Frequency Dependent"; the update action must bring it back to
  // "Constant".
  ASSERT_EQ(Call("Cre+EqD+Upd"), 0);
  std::string alt(20, ' ');
  XSGALT("Type", FText(alt), st);
  EXPECT_EQ(FTrim(alt), "Constant");
}

TEST_F(FunctionsCommand, LocateFindsTheWholeKey) {
  const std::vector<std::string> list = {"ABC1    ", "ABC     ", "X"};
  struct Case {
    // Positions count from 1, and only the first count names are searched: "ABC" is second of
    // three, but not found when count is 1. Trailing blanks don't matter, while a mere prefix such
    // as "AB" gives -1.
    const char* key;
    int count, want;
  } cases[] = {{"ABC", 3, 2}, {"ABC1", 3, 1}, {"X       ", 3, 3}, {"ABC", 1, -1}, {"ABC", 0, -1}, {"AB", 3, -1}};
  for (const Case& c : cases) EXPECT_EQ(EFLOCT(c.key, list, c.count), c.want) << c.key << " " << c.count;
}

}  // namespace
}  // namespace env::test
