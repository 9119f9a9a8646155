// The settings and delete commands run from command lines in line mode
// through the test menu description, and the shipped dialogs read in.
#include <string>
#include <vector>

#include "frame/commands.h"
#include "frame/runs.h"
#include "frame/tests/frame_fixture.h"
#include "frame/tests/setting_keys.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/tests/ui_test_util.h"

namespace frm::test {
namespace {

// Runs the define and delete commands as typed command lines and reads the outcome back from the
// database. Start sets the program arguments, initialises line mode with a menu file and registers
// the two command routines, so it has to come before Run. Line mode keeps its state outside the
// fixture, which is why it is reset both before and after each test. An exit requested by line
// mode is turned into an exception carrying the code, so it fails one test and does not end the
// program. The last test only parses the shipped menu and runs no command.
struct ExitCalled {
  int code;
};
void ThrowExit(int code) { throw ExitCalled{code}; }

const std::string kSource = VERGOL_SOURCE_DIR;

class LineMode : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    ui::test::ResetEnvironment();
    ResetLine();
    DataSet(2);
  }
  void TearDown() override {
    ResetLine();
    // The hook outlives the fixture object; left in place it would still throw in later tests.
    ui::line::SetExitForTests(nullptr);
    ui::test::ResetEnvironment();
    FrameDatabase::TearDown();
  }
  static void ResetLine() { ui::line::ResetForTests(); }
  void Start(const std::string& menu) {
    ui::line::SetExitForTests(ThrowExit);
    ui::line::SetInteractiveForTests(0);
    // The arguments are set before FiInit, so that they are in place when the interface starts.
    SetArgByName("MENUFILE", menu.c_str());
    SetArgByName("INTERFACE", "LINE");
    FiLineModeInstall();
    // A writable array, because argv takes char* and a string literal is const.
    char name[] = "TEST";
    char* argv[] = {name, nullptr};
    FiInit(1, argv);
    // Set a second time so that the hook holds after initialisation, whatever that did to it.
    ui::line::SetExitForTests(ThrowExit);
    // The names must match those by which the menu file calls the routines.
    AIRGCB(1, rt::AsRoutine(&FCSDEF), "FCSDEF");
    AIRGCB(1, rt::AsRoutine(&FCDELU), "FCDELU");
  }
  static void Run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) FiTtyCommand(l);
  }
  // Every setting of the groups with a value of its own.
  static void DefineAll() {
    int st = 0, k = 0;
    for (const SettingKey& s : kSettingKeys) {
      ++k;
      switch (s.type) {
        // The counter makes each real value differ: the first key would get 2.5, the second 3.5.
        // Settings swapped between two fields of a dialog therefore show up in the comparison.
        case 'R': DADERC(s.key, 1.5f + k, " ", st); break;
        case 'I': DADEIC(s.key, 1, " ", st); break;  // a value every option maps back
        case 'T': DADETC(s.key, Pad(s.size == 4 ? "NONE" : "GREEN", s.size), " ", st); break;
        default: {
          std::vector<float> v(static_cast<size_t>(s.size));
          // Neighbouring elements differ by 0.25, so a shifted array is noticed as well: with k =
          // 3 it starts 0.75, 1.0, 1.25.
          for (int i = 0; i < s.size; ++i) v[static_cast<size_t>(i)] = 0.25f * (i + k);
          DACHRA(s.key, s.size, v.data(), 1, st);
        }
      }
    }
    // Colour limits descending, the colours of the list.
    const char* levels[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT"};
    // Gives 80 for ONE, 70 for TWO and so on down to 10 for EIGHT.
    for (int n = 0; n < 8; ++n) DACHRC(std::string("CCLIM ") + levels[n], 80.0f - 10 * n);
    DACHTC("DEFAULT SN CURVE", Pad("ZQBC-I", 8));
    // The curve named as default above also gets a record, in data set 1, so that the name refers
    // to an existing curve.
    DataSetSwitch sw(1);
    Field snc = Lookup("SNC.NAM");
    int a = -1;
    DSRECN(snc.tab, a, st);
    PutText(snc.tab, a, snc.fld, Pad("ZQBC-I", 8));
    DACHTC("ACCUMULATE FATIGUE RUN", Pad("NONE", 8));
  }
  // The settings as text, to compare before and after.
  static std::vector<std::string> Snapshot() {
    std::vector<std::string> v;
    for (const SettingKey& s : kSettingKeys) {
      std::string text;
      if (s.type == 'R') {
        float r = 0;
        DAGERC(s.key, r);
        text = std::to_string(r);
      } else if (s.type == 'I') {
        int i = 0;
        DAGEIC(s.key, i);
        text = std::to_string(i);
      } else if (s.type == 'T') {
        std::string t(static_cast<size_t>(s.size), ' ');
        DAGETC(s.key, FText(t));
        text = t;
      } else {
        // The size is repeated as the limit in the DAGERA call; a setting with more than 30 values
        // needs both raised.
        float a[30];
        int n = 0, st = 0;
        DAGERA(s.key, 30, 1, n, a, st);
        for (int i = 0; i < n; ++i) text += std::to_string(a[i]) + ",";
      }
      v.push_back(std::string(s.key) + "=" + text);
    }
    return v;
  }
};

// A dialog entered with only a semicolon is given no new values, so it must write back exactly
// what it read. Any setting that is lost, rounded or mixed up on the way changes the snapshot.
TEST_F(LineMode, EveryGroupRoundTripsFromCommandLines) {
  Start(kSource + "/frame/tests/frame_test.mnu");
  DefineAll();
  const std::vector<std::string> before = Snapshot();
  const char* dialogs[] = {
      "JOINT-PARAMETERS",
      "CONE-PARAMETERS",
      "MEMBER-PARAMETERS",
      "RESISTANCE-FACTORS",
      "SECTION-OVERWRITE",
      "GEOMETRY-VALIDITY",
      "JOINT-TYPE-VERIFICATION",
      "CONCEPT-READ",
      "POSITIONS-BOTH-SIDES",
      "ECCENTRICITIES",
      "BEAM-SPLITTING",
      "LOAD-AND-RESISTANCE",
      "HOTSPOT-LOCATION",
      "PARAMETRIC-SCF-LIMITS",
      "FATIGUE-PARAMETERS",
      "LOADCASE-NAMES",
      "NAMED-SETS",
      "STRESS-TABLES",
      "COLOUR-CODING",
      "PRINT-OPTIONS",
      "RESULT-PRESENTATION",
      "MEMBER-REDESIGN",
      "FORCE-TABLES",
      "REACTION-TABLES",
      "FATIGUE-CONSTANTS",
      "PRINT-FATIGUE-INPUT",
      "PRINT-DAMAGE",
      "PRINT-MEMBER-CODE",
  };
  test_stub::ClearCaptured();
  for (const char* d : dialogs) Run({std::string("DEFINE ") + d + " ;"});
  EXPECT_EQ(Snapshot(), before) << Joined();
  // A changed value reaches its setting.
  Run({"DEFINE FATIGUE-CONSTANTS 25 ;", "DEFINE FORCE-TABLES : MY ;"});
  float life = 0;
  DAGERC("FATIGUE LIFE", life);
  EXPECT_EQ(life, 25.0f);
  int comp = 0;
  DAGEIC("RESULT FORCE COMP", comp);
  EXPECT_EQ(comp, 5);
}

TEST_F(LineMode, DeleteActions) {
  Start(kSource + "/frame/tests/frame_test.mnu");
  // Two runs are stored, so that the test also shows that deleting one leaves the other.
  for (const char* n : {"R1", "R2"}) {
    std::string txt(72, ' '), cod = Pad("STOCHASTIC", 16), typ = Pad("FATIGUE", 16), lsn(16, ' ');
    float str = 0;
    int a = -1;
    FPTRUN("PUT", RightAdjusted(n, 8), FText(txt), FText(cod), FText(typ), FText(lsn), str, a);
  }
  Run({"DELETE FATIGUE-CHECK-RESULTS R1"});
  // The runs are kept in a data set of their own, which has to be current before FindByName can
  // see them. The names are looked up right adjusted to 8 characters, as they were stored.
  DataSetSwitch sw(kRunDataSet);
  EXPECT_EQ(FindByName("RUN.NAM", "      R1"), -1);
  EXPECT_NE(FindByName("RUN.NAM", "      R2"), -1);
}

TEST_F(LineMode, ShippedDialogsAreNotUsed) {
  // The shipped dialogs joined under Define and Delete as VERGOL joins them.
  const std::string menu = dir_.file("joined.mnu");
  // A small menu bar refers to the two dialogs by name, and the shipped file is appended after it,
  // so the references stand ahead of the shipped text.
  vtest::WriteWholeFile(menu,
                        "TEST:\nMenuBar \"V\" {\n  PullDownMenu \"Define\" ActTxt \"Def\" {\n"
                        "    RefCopy DialogBox FrmFat\n  }\n  PullDownMenu \"Delete\" ActTxt \"Del\" {\n"
                        "    RefCopy DialogBox FrmChk\n  }\n}\n" +
                            vtest::ReadWholeFile(kSource + "/menus/frame.mnu"));
  MenuItem* root = FiMakeRoot();
  const ui::menus::DescResult r = ui::menus::ReadDescription(root->child, menu.c_str());
  // Stops here on a parse error, because the searches below need the menu bar. The checks inside
  // the loop stop for the same reason, before the item and its first state are used.
  ASSERT_EQ(r.status, 0) << r.error;
  for (const char* label : {"Fatigue Constants", "Fatigue Check Results"}) {
    MenuItem* d = ui::test::FindLabel(r.menuBar, label);
    ASSERT_NE(d, nullptr) << label;
    ASSERT_FALSE(d->ifStates.empty()) << label;
    EXPECT_EQ(d->ifStates[0], "NotUsed") << label;
  }
}

}  // namespace
}  // namespace frm::test
