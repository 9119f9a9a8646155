// The settings and delete commands called as the environment calls them.
#include "frame/commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/runs.h"
#include "frame/tests/frame_fixture.h"
#include "graphics/display/display.h"
#include "graphics/display/display_testing.h"

namespace frm::test {
namespace {

// Gives the tests a database with known settings and short helpers for both sides of a command.
// Real, Text and Array read the stored settings, while Put and PutText fill the dialog items. An
// action ending in Upd copies settings to items, and one ending in Acc copies items back to
// settings, so a test prepares one side, calls the command and checks the other.
class Commands : public FrameDatabase {
 protected:
  // The base class comes first because the settings are defined in the database it prepares. Data
  // set 2, the superelement, is selected last, so each test starts there.
  void SetUp() override {
    FrameDatabase::SetUp();
    int st = 0;
    for (const auto& [key, v] : std::vector<std::pair<const char*, float>>{{"FATIGUE LIFE", 20},
                                                                           {"FATIGUE EXPOSURE", -1},
                                                                           {"GLOBAL FPD", 0},
                                                                           {"GLOBAL FAB TOL", 0},
                                                                           {"MARSHALL FACTOR", 0.8f},
                                                                           {"BRACE TOLERANCE", 0.2617994f},
                                                                           {"MATERIAL FACTOR", 1.15f},
                                                                           {"GRAVITY", 9.81f}})
      DADERC(key, v, " ", st);
    const float min[3] = {2.5f, 2.5f, 2.5f}, glob[3] = {1, 1, 1}, bend[2] = {1, 1};
    DACHRA("MINIMUM SCF", 3, min, 1, st);
    DACHRA("GLOBAL SCF", 3, glob, 1, st);
    DACHRA("BENDING SCF FAC", 2, bend, 1, st);
    std::vector<float> phi;
    // 24 angles in radians, a full circle in steps of 15 degrees; PhaseAnglesAndBraceTolerance
    // expects that step back.
    for (int i = 0; i < 24; ++i) phi.push_back(i * 2 * 3.14159265f / 24);
    DACHRA("PHASE ANGLES", 24, phi.data(), 1, st);
    DataSet(2);
  }
  static int Call(void (*cbk)(FText, int&), const std::string& action) {
    std::string a = Pad(action, 40);
    // Neither 0 nor 1, so a command that leaves its status unset fails both expectations used
    // here.
    int st = 9;
    cbk(FText(a), st);
    return st;
  }
  static float Real(const char* key) {
    // Shows up in a failed comparison if the setting could not be read.
    float v = -99;
    DAGERC(key, v);
    return v;
  }
  static std::string Text(const char* key, int n = 8) {
    std::string t(static_cast<size_t>(n), ' ');
    DAGETC(key, FText(t));
    // Leading blanks stay, which is why a right-adjusted run name is compared with its blanks.
    return std::string(FTrim(t));
  }
  static std::vector<float> Array(const char* key) {
    float v[50];
    int n = 0, st = 0;
    DAGERA(key, 50, 1, n, v, st);
    // Status -1 gives an empty list, so a caller cannot tell it from a setting with no values.
    return st == -1 ? std::vector<float>{} : std::vector<float>(v, v + n);
  }
  // Stores a run under its name right-adjusted to 8 characters, so "Y1" is found later as "
  // Y1". Returns the address FPTRUN hands back, which stays -1 if it sets none.
  static int Run(const std::string& name, const std::string& type) {
    std::string txt(72, ' '), cod = Pad("STOCHASTIC", 16), typ = Pad(type, 16), lsn(16, ' ');
    float str = 0;
    int a = -1;
    FPTRUN("PUT", RightAdjusted(name, 8), FText(txt), FText(cod), FText(typ), FText(lsn), str, a);
    return a;
  }
  static void Put(const char* ident, float v) {
    int st = 0;
    XSPREA(ident, v, st);
  }
  static void PutText(const char* ident, const std::string& v) {
    int st = 0;
    XSPTXT(ident, v, st);
  }
};

// The steps build on each other: items and settings left by one call are the starting point of the
// next.
TEST_F(Commands, FatigueConstants) {
  EXPECT_EQ(Call(FCSDEF, "Def+Fat+Upd"), 0);
  float v = 0;
  int st = 0;
  XSGREA("Fat", v, st);
  EXPECT_EQ(v, 20.0f);
  XSGREA("GSipb", v, st);
  EXPECT_EQ(v, 1.0f);
  // Blank accumulate run and curve: "NONE" and "$NONE".
  Put("Fat", 25);
  PutText("FatAcc", " ");
  PutText("DSN", " ");
  // Replaces only the first of the three minimum factors; the other two keep 2.5.
  Put("Mpa", 3);
  EXPECT_EQ(Call(FCSDEF, "Def+Fat+Acc"), 0);
  EXPECT_EQ(Real("FATIGUE LIFE"), 25.0f);
  EXPECT_EQ(Text("ACCUMULATE FATIGUE RUN"), "NONE");
  EXPECT_EQ(Text("DEFAULT SN CURVE"), "$NONE");
  EXPECT_EQ(Array("MINIMUM SCF"), (std::vector<float>{3, 2.5f, 2.5f}));
  // A run of another check type: refused after "FGFab", the setting NONE.
  Run("Y1", "YIELD");
  Run("F1", "FATIGUE");
  Put("Fat", 30);
  // Shows how far a refused command gets. The life of 30 is stored before the run is checked, but
  // this factor comes after it and the setting stays at 0.8.
  Put("Mar", 0.5f);
  PutText("FatAcc", "Y1");
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCSDEF, "Def+Fat+Acc"), 1);
  EXPECT_EQ(Real("FATIGUE LIFE"), 30.0f);
  EXPECT_EQ(Real("MARSHALL FACTOR"), 0.8f);
  EXPECT_EQ(Text("ACCUMULATE FATIGUE RUN"), "NONE");
  EXPECT_TRUE(Said("The Run Name: Y1 you have defined to be added to the"));
  EXPECT_TRUE(Said("YIELD"));
  EXPECT_TRUE(Said("Please try again."));
  // An unknown run is refused too, with a message different from the one for a run of the wrong
  // type.
  PutText("FatAcc", "NORUN");
  EXPECT_EQ(Call(FCSDEF, "Def+Fat+Acc"), 1);
  EXPECT_TRUE(Said("exist. Accumulate fatigue run is"));
  // A fatigue run and an S-N curve that does not exist.
  PutText("FatAcc", "F1");
  // The run is valid and is stored before the curve is looked up, so the setting holds F1 although
  // the command returns 1.
  PutText("DSN", "XX");
  // Needed because Lines is compared as a whole: messages of earlier calls would make it fail.
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCSDEF, "Def+Fat+Acc"), 1);
  EXPECT_EQ(Text("ACCUMULATE FATIGUE RUN"), "      F1");  // as read, right-adjusted
  EXPECT_EQ(Lines(), std::vector<std::string>{"SN curve XX does not exist."});
}

TEST_F(Commands, PhaseAnglesAndBraceTolerance) {
  EXPECT_EQ(Call(FCSDEF, "Def+Upd"), 0);
  float v = 0;
  int st = 0;
  XSGREA("Ang", v, st);
  EXPECT_NEAR(v, 15.0f, 1e-4);
  // Degrees, out of order and with two values 0.005 apart. Three angles are stored: 0, 30 and 90,
  // sorted and with the near duplicate dropped.
  const float phi[4] = {30, 0, 30.005f, 90};
  int stored = 0;
  XSPRVC("Phi", phi, 4, stored, st);
  Put("Ang", 15);
  EXPECT_EQ(Call(FCSDEF, "Def+Acc"), 0);
  // The item is in degrees and the setting in radians: 15 * 0.01745329 = 0.2617994.
  EXPECT_NEAR(Real("BRACE TOLERANCE"), 0.2617994f, 1e-7);
  const std::vector<float> a = Array("PHASE ANGLES");
  ASSERT_EQ(a.size(), 3u);
  // The tolerance is tight enough to show that 30 was kept and not 30.005, which would be about
  // 0.00009 larger.
  EXPECT_NEAR(a[1], 30 * 0.01745329f, 1e-6);
  EXPECT_NEAR(a[2], 90 * 0.01745329f, 1e-6);
  XSPRVC("Phi", phi, 0, stored, st);
  EXPECT_EQ(Call(FCSDEF, "Def+Acc"), 0);
  EXPECT_TRUE(Array("PHASE ANGLES").empty());
}

// Settings go out to the items as texts, are overwritten, and must come back from the texts with
// their old values.
TEST_F(Commands, OptionsRoundTripAndTakeTheirTexts) {
  int st = 0;
  DADEIC("RESULT FORCE COMP", 3, " ", st);
  DADEIC("RESULT FORCE SEARCH", 4, " ", st);
  DADEIC("RESULT SUM OPTION", 2, " ", st);
  DADEIC("FORCE TABLE PHA", 1, " ", st);
  DADEIC("DIAGRAM SPLIT", 7, " ", st);
  DADEIC("SUPPORT REACTION PRINT", 0, " ", st);
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+For+Upd"), 0);
  std::string t(18, ' ');
  XSGALT("ForCom", FText(t), st);
  EXPECT_EQ(FTrim(t), "QZ");
  // Clears the stored values, so the numbers checked below can only come from the items.
  for (const char* k :
       {"RESULT FORCE COMP", "RESULT FORCE SEARCH", "RESULT SUM OPTION", "FORCE TABLE PHA", "DIAGRAM SPLIT"})
    DACHIC(k, 0);
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+For+Acc"), 0);
  const std::pair<const char*, int> want[] = {{"RESULT FORCE COMP", 3},
                                              {"RESULT FORCE SEARCH", 4},
                                              {"RESULT SUM OPTION", 2},
                                              {"FORCE TABLE PHA", 1},
                                              {"DIAGRAM SPLIT", 7}};
  for (const auto& [k, v] : want) {
    int got = -1;
    DAGEIC(k, got);
    EXPECT_EQ(got, v) << k;
  }
  // Texts compared by their first characters.
  XSPALT("SupRea", "Loadcase wise", st);
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+Res+Acc"), 0);
  int got = -1;
  DAGEIC("SUPPORT REACTION PRINT", got);
  EXPECT_EQ(got, 0);
  // "Off" and "On" written, read back whatever their case (the command
  // has defined the settings).
  DACHIC("LOADCASE NAME", 1);
  for (const char* k :
       {"TENSION LABEL", "LABEL ALIGNMENT", "COLOR CODING", "COLCOD VALUE", "COLCOD NOFLEV", "COLCOD LEGEND"})
    DACHIC(k, 0);
  DACHRC("CCLINE WIDTH", 1);
  for (const char* n : {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"}) {
    DACHTC(std::string("COLOR ") + n, Pad("RED", 18));
    // Nine colours need eight limits between them, so the last level has none.
    if (std::string_view(n) != "NINE") DACHRC(std::string("CCLIM ") + n, 0);
  }
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+CCP+Upd"), 0);
  XSGALT("Lc_Nam", FText(t), st);
  EXPECT_EQ(FTrim(t), "On");
  // Differs from the 1 expected after accepting, so the check fails if the command does not write
  // the setting.
  DACHIC("LOADCASE NAME", 2);
  // The label alignment stored reaches the display module at once.
  XSPALT("LabAlig", "On", st);
  dw::ResetForTests();
  // Switched on just before the command, so the log holds its display calls alone and can be
  // compared in full.
  dw::SetCallLog(true);
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+CCP+Acc"), 0);
  DAGEIC("LOADCASE NAME", got);
  EXPECT_EQ(got, 1);
  DAGEIC("LABEL ALIGNMENT", got);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(dw::CallLog(), std::vector<std::string>{"DWSLAL 1"});
  // Leaves no call log or display state behind for the next test.
  dw::ResetForTests();
}

// The settings are defined here by hand, because no earlier command call in this test does it.
TEST_F(Commands, ColourLimitsMustDescend) {
  int st = 0;
  for (const char* k :
       {"TENSION LABEL", "LOADCASE NAME", "LABEL ALIGNMENT", "COLOR CODING", "COLCOD VALUE", "COLCOD LEGEND"})
    DADEIC(k, 0, " ", st);
  DADEIC("COLCOD NOFLEV", 9, " ", st);
  DADERC("CCLINE WIDTH", 2, " ", st);
  const char* levels[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
  for (const char* n : levels) {
    DADETC(std::string("COLOR ") + n, Pad("BLUE", 18), " ", st);
    // No limit entered below has this value, so a level that still shows -5 was not written.
    DADERC(std::string("CCLIM ") + n, -5, " ", st);
  }
  const char* prefix[] = {"Fir", "Sec", "Thr"};
  // 70 after 50 breaks the descending order, so the third level causes the refusal.
  const float limits[] = {100, 50, 70};
  const char* colours[] = {"RED", "GREEN", "CYAN"};
  // The number is part of the item name, giving FirLim1, SecLim4 and ThrLim5.
  const int index[] = {1, 4, 5};
  for (int i = 0; i < 3; ++i) {
    XSPALT(std::string(prefix[i]) + "Lev", colours[i], st);
    XSPREA(std::string(prefix[i]) + "Lim" + std::to_string(index[i]), limits[i], st);
  }
  XSPINT("ColLev", 3, st);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCSDEF, "Def+Pre+CCP+Acc"), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Limit values must be in descending order"});
  // The three entered levels are stored although the command is refused. The fourth keeps its old
  // limit and colour, and the number of levels stays 9 instead of becoming 3.
  EXPECT_EQ(Real("CCLIM ONE"), 100.0f);
  EXPECT_EQ(Real("CCLIM THREE"), 70.0f);
  EXPECT_EQ(Real("CCLIM FOUR"), -5.0f);
  EXPECT_EQ(Text("COLOR TWO", 18), "GREEN");
  EXPECT_EQ(Text("COLOR FOUR", 18), "BLUE");
  int n = 0;
  DAGEIC("COLCOD NOFLEV", n);
  EXPECT_EQ(n, 9);
}

TEST_F(Commands, RedesignSectionsAndOtherActions) {
  int st = 0;
  Field sec = Lookup("SEC.NAM");
  // Both arrays of a section record are of variable size, so a size is passed for each; 0 is
  // enough, as only the names matter here.
  const int sizes[2] = {0, 0}, ids[2] = {Lookup("SEC.GEO").fld, Lookup("SEC.PRO").fld};
  for (const char* n : {"   PIPE1", "   PIPE2"}) {
    int a = -1;
    DSRECV(sec.tab, 2, sizes, ids, a, st);
    frm::PutText(sec.tab, a, sec.fld, n);
  }
  // Two entries of exactly 8 characters. The command must turn them into upper case and
  // right-adjust them to match the stored section names.
  const char names[] = "pipe1   PIPE2   ";
  int stored = 0;
  XSPTVC("MSecTab", names, 8, 2, stored, st);
  EXPECT_EQ(Call(FCSDEF, "Def+MRe+Sec+Acc"), 0);
  EXPECT_EQ(std::string(frm::RedesignSections(), 16), "   PIPE1   PIPE2");
  // Without this the list read back could be the one put in above and not the one the command
  // writes.
  XSUNDF("MSecTab", st);
  EXPECT_EQ(Call(FCSDEF, "Def+MRe+Sec+Upd"), 0);
  char back[16];
  int count = 0;
  XSGTVC("MSecTab", back, 8, 2, count, st);
  EXPECT_EQ(std::string(back, 16), "PIPE1   PIPE2   ");
  // NONE has no special meaning in this list: it is looked up like any section name and refused.
  XSPTVC("MSecTab", "NONE    ", 8, 1, stored, st);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCSDEF, "Def+MRe+Sec+Acc"), 1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Section     NONE does not exist."});
  // The print flags of the run parameters.
  XSPLOG("Bdu", 1, st);
  EXPECT_EQ(Call(FCSDEF, "Def+Bdu+Acc"), 0);
  EXPECT_EQ(frm::RunPrintFlags().bdu, 1);
  test_stub::ClearCaptured();
  // Two kinds of refusal follow: an action that is known but not implemented, and one whose code
  // is not known at all. Both return 1.
  EXPECT_EQ(Call(FCSDEF, "Def+Uni+Acc"), 1);
  EXPECT_TRUE(Said("Callback to S/R FCSDEF is not implemented. Action code : Def+Uni+Acc"));
  EXPECT_EQ(Call(FCSDEF, "Def+Xyz+Acc"), 1);
  EXPECT_TRUE(Said("Callback to S/R FCSDEF is illegal. Action code : Def+Xyz+Acc"));
}

TEST_F(Commands, DeleteRuns) {
  // Proposals: the first run, or the first fatigue run.
  Switch(1);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCDELU, "Del+Chk+Upd"), 1);  // the common area: no superelement
  Switch(2);
  EXPECT_EQ(Call(FCDELU, "Del+Chk+Upd"), 1);
  EXPECT_TRUE(Said("No Code Check Results exist."));
  Run("Y1", "YIELD");
  // A run exists by now, but of type YIELD, so there is still nothing to propose for fatigue.
  EXPECT_EQ(Call(FCDELU, "Del+Fcf+Upd"), 1);
  EXPECT_TRUE(Said("No Fatigue Check Results exist."));
  Run("F1", "FATIGUE");
  // The address is kept to check after the refused deletion that the same record is still there.
  const int quake = Run("E1", "EARTHQUAKE");
  EXPECT_EQ(Call(FCDELU, "Del+Chk+Upd"), 0);
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("RunNam", FText(name), st);
  // Y1 was stored first, so it is proposed for code checks; the fatigue action passes over it and
  // proposes F1.
  EXPECT_EQ(name, "      Y1");
  EXPECT_EQ(Call(FCDELU, "Del+Fcf+Upd"), 0);
  XSGTXT("RunNam", FText(name), st);
  EXPECT_EQ(name, "      F1");
  // Deletion by every accept action; an earthquake run is refused.
  PutText("RunNam", "F1");
  // The name is entered as F1 without blanks, yet the run stored as "      F1" is the one deleted.
  EXPECT_EQ(Call(FCDELU, "Del+Ucf+Acc"), 0);
  EXPECT_EQ(FindByName("RUN.NAM", "      F1"), -1);
  PutText("RunNam", "E1");
  EXPECT_EQ(Call(FCDELU, "Del+Run+Acc"), 1);
  EXPECT_EQ(FindByName("RUN.NAM", "      E1"), quake);
  PutText("RunNam", "ZZ");
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCDELU, "Del+Chk+Acc"), 1);
  EXPECT_TRUE(Said("The Run Name you have given does not exist. Please try again"));
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(FCDELU, "Del+Xyz+Acc"), 1);
  // The message comes as two lines, and the blanks that Call added to the action code are gone.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Callback to S/R FCDELU is illegal. Action code:", "Del+Xyz+Acc"}));
}

}  // namespace
}  // namespace frm::test
