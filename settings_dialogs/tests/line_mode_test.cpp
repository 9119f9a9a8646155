// The Set menu's dialogs, as shipped, driven by command lines in line mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "settings_dialogs/tests/setdlg_fixture.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"

namespace setdlg::test {
namespace {

// Drives the SET commands of line mode from the command line down to the stored settings. SetMenu
// joins a hand-written pull-down to the shipped dialogs in a temporary menu file and starts the
// interface on it, and the test feeds command lines through FiTtyCommand. Snapshot turns the
// settings into strings, so each step is judged by comparing them before and after. An exit
// requested by the interface becomes an ExitCalled exception, which a test can catch instead of
// losing the process.
struct ExitCalled {
  int code;
};
// Leaves by the throw and does not return, so the command that asked for the exit is abandoned and
// control lands in the nearest catch, in Run or in the test body.
void ThrowExit(int code) { throw ExitCalled{code}; }

const std::string kShipped = (std::filesystem::path(VERGOL_SOURCE_DIR) / "menus" / "settings.mnu").string();

class SetMenu : public SettingsDialogs {
 protected:
  void SetUp() override {
    // The base comes first: the model database, its default settings and tmp_ must be there before
    // the menu file is written and the interface started.
    SettingsDialogs::SetUp();
    ui::line::ResetForTests();
    // The Set pull-down as the program's description declares it, with the
    // shipped dialogs.
    const std::string menu = tmp_.file("set.mnu");
    // The RefCopy entries name dialogs whose definitions come from the shipped file appended at
    // the end, so a change there is tested without touching this text. SetGHist and SetGPie are
    // listed as well, although the test expects their commands to be refused.
    vtest::WriteWholeFile(
        menu,
        "TEST:\nMenuBar \"# \" SetState \"Freq\" {\n  PullDownMenu \"Set\" ActTxt \"Set\" CbkUpd DACSET {\n"
        "    RefCopy DialogBox SetCmpNam\n    RefCopy DialogBox SetDisp\n"
        "    RefCopy DialogBox SetDraw\n"
        "    PullDownMenu \"Graph\" ActTxt \"+Gra\" CbkUpd DACSET Ident \"Graph\" {\n"
        "      RefCopy DialogBox SetGHist\n      RefCopy DialogBox SetGLineOp\n"
        "      RefCopy DialogBox SetGPie\n      RefCopy DialogBox SetGXAxis\n"
        "      RefCopy DialogBox SetGYAxis\n      RefCopy DialogBox SetGZAxis\n    }\n"
        "    RefCopy DialogBox SetPlot\n    RefCopy DialogBox SetPrint\n"
        "    RefCopy DialogBox SetTitle\n  }\n}\n" +
            vtest::ReadWholeFile(kShipped));
    // Set before the start, so that an exit during FiInit also surfaces as an exception.
    ui::line::SetExitForTests(ThrowExit);
    // The refusals at the end of the test rely on this: with no user to ask again, an unknown
    // command ends the run.
    ui::line::SetInteractiveForTests(0);
    SetArgByName("MENUFILE", menu.c_str());
    SetArgByName("INTERFACE", "LINE");
    FiLineModeInstall();
    char name[] = "TEST";
    // Laid out like the arguments of main: a writable name, and a closing null that the count of 1
    // leaves out.
    char* argv[] = {name, nullptr};
    FiInit(1, argv);
    // Set again so that the commands run with the throwing exit, whatever the start did to the
    // hook.
    ui::line::SetExitForTests(ThrowExit);
    DAREGC();
    // Drops what the start captured, so that Lines() in a failure message shows the commands' own
    // output.
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    // Undoes the line mode and its exit hook before the base clears the database and settings
    // beneath them.
    ui::line::ResetForTests();
    ui::line::SetExitForTests(nullptr);
    SettingsDialogs::TearDown();
  }
  // An exit is recorded as a failure with the command that caused it, and the loop goes on, so one
  // refused command does not hide the results of the rest.
  static void Run(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      try {
        FiTtyCommand(l);
      } catch (const ExitCalled& e) {
        ADD_FAILURE() << "exit " << e.code << " at " << l;
      }
    }
  }
};

// Every setting the active dialogs move, as text.
std::vector<std::string> Snapshot() {
  // GRA X TITLE, GRA Y TITLE and GRA Z TITLE are in this list and among the texts: the same key
  // holds an integer and a text, so a snapshot has two entries for it, such as "GRA X TITLE=2" and
  // "GRA X TITLE=Hs".
  const char* ints[] = {"DISP COLOUR",  "DISP DESTINA", "DISP DEVICE",  "DISP WI LEFT", "DISP WI RIGH", "DISP WI BOTT",
                        "DISP WI TOP",  "DRAW CHARACT", "DRAW FONT",    "DRAW FRAME",   "DRAW GRID",    "GRA LIN MARK",
                        "GRA X FIX/FR", "GRA X LOGLIN", "GRA X TITLE",  "GRA X DEC-FO", "GRA Y FIX/FR", "GRA Y LOGLIN",
                        "GRA Y TITLE",  "GRA Y DEC-FO", "GRA Z FIX/FR", "GRA Z LOGLIN", "GRA Z TITLE",  "GRA Z DEC-FO",
                        "PLOT COLOUR",  "PLOT DEVICE",  "PLOT PAGE-SI", "PRINT DESTIN", "PRINT ORIENT", "PRINT SCR-HE",
                        "PRINT PAG-HE", "GRA HIS COLU", "GRA HIS FILL", "GRA PIE FILL", "GRA PIE EXPL"};
  const char* dbls[] = {"GRA LIN M-SI", "GRA X MIN", "GRA X MAX", "GRA Y MIN", "GRA Y MAX", "GRA Z MIN", "GRA Z MAX"};
  const char* texts[] = {"COMPANY NAME", "TITLE USER 1", "TITLE USER 2", "TITLE USER 3", "TITLE USER 4",
                         "GRA X TITLE",  "GRA Y TITLE",  "GRA Z TITLE",  "FIL PLO PRFX", "FIL PLO NAME",
                         "FIL PRT PRFX", "FIL PRT NAME", "GRA PIE SEGM"};
  std::vector<std::string> v;
  for (const char* k : ints) v.push_back(std::string(k) + "=" + std::to_string(SettingsDialogs::Int(k)));
  for (const char* k : dbls) {
    v.push_back(std::string(k) + "=" + std::to_string(SettingsDialogs::Dbl(k)));
    // The same key read in single precision, marked "~" to keep it apart from the double: a change
    // seen by only one of the two getters still alters the snapshot.
    v.push_back(std::string(k) + "~" + std::to_string(SettingsDialogs::Real(k)));
  }
  for (const char* k : texts) v.push_back(std::string(k) + "=" + SettingsDialogs::Text(k));
  for (const char* k : {"GRA LIN L-TY", "GRA LIN M-TY"}) {
    int a[40], n = 0, st = 0;
    // These two settings are arrays. The n elements are joined with a comma after each, so -1, -1,
    // 3 becomes "-1,-1,3,", the form used in the expected values below.
    DAGEIA(k, 40, 1, n, a, st);
    std::string t = std::string(k) + "=";
    for (int i = 0; i < n; ++i) t += std::to_string(a[i]) + ",";
    v.push_back(t);
  }
  return v;
}

// The ";" follows the dialog's name directly, so no item is given a value and the dialog is
// accepted as it stands. The histogram and pie chart have no entry because their commands end the
// run.
const std::vector<std::string> kUnchanged = {
    "SET COMPANY-NAME ;", "SET DISPLAY ;",     "SET DRAWING ;",     "SET GRAPH LINE-OPTIONS ;",
    "SET GRAPH XAXIS ;",  "SET GRAPH YAXIS ;", "SET GRAPH ZAXIS ;", "SET PLOT ;",
    "SET PRINT ;",        "SET TITLE ;",
};

// The steps build on each other: accept the defaults, enter new values, accept those, then try the
// refused commands. Accepting a dialog takes each setting into its item and back again, so an
// unchanged snapshot checks both directions.
TEST_F(SetMenu, EveryActiveDialogMovesItsItemsBothWays) {
  ui::test::OutputCapture out;
  // Accepting what each dialog shows changes nothing.
  const std::vector<std::string> defaults = Snapshot();
  Run(kUnchanged);
  // Fatal, because the later comparisons mean little if merely accepting a dialog already moves a
  // setting.
  ASSERT_EQ(Snapshot(), defaults) << out.Chan(102) << ui::test::Joined(Lines());

  // For the line options, the number before a type picks the array element: "3 DOTTED" is expected
  // as "-1,-1,3," and "2 STAR" as "-1,8,-1,". The Y axis is FREE, so its typed limits are not
  // expected to arrive: GRA Y MIN is 0, not 5.
  Run({"SET DISPLAY OFF DUMMY FILE 10 20 30 40 ;", "SET DRAWING HARD ROMAN-B ON OFF ;",
       "SET GRAPH LINE-OPTIONS 3 DOTTED OFF 2 STAR 3.5 ;", "SET GRAPH XAXIS FIXED FIXED -1 2 LOG SPEC 'Hs' ;",
       "SET GRAPH YAXIS EXP FREE 5 6 LIN DEF 'ignored' ;", "SET GRAPH ZAXIS INTEGER FIXED 0.5 0.75 LIN SPEC 'Z' ;",
       "SET PLOT ON 'plots/' 'PL' POSTSCRIPT A3 ;", "SET PRINT CSV-FILE 50 20 '' 'OUTF' LAND ;",
       "SET TITLE 'one' 'two' 'three' 'four' ;", "SET COMPANY-NAME 'Yard' ;"});
  EXPECT_EQ(out.Chan(102), "");
  struct Want {
    const char* key;
    const char* value;
  };
  const Want wants[] = {
      {"DISP COLOUR", "0"},         {"DISP DESTINA", "2"},        {"DISP DEVICE", "1"},
      {"DISP WI LEFT", "10"},       {"DISP WI RIGH", "20"},       {"DISP WI BOTT", "30"},
      {"DISP WI TOP", "40"},        {"DRAW CHARACT", "0"},        {"DRAW FONT", "4"},
      {"DRAW FRAME", "1"},          {"DRAW GRID", "0"},           {"GRA LIN MARK", "0"},
      {"GRA LIN M-SI", "3.500000"}, {"GRA LIN M-SI", "3.500000"}, {"GRA X DEC-FO", "2"},
      {"GRA X FIX/FR", "1"},        {"GRA X MIN", "-1.000000"},   {"GRA X MAX", "2.000000"},
      {"GRA X LOGLIN", "2"},        {"GRA X TITLE", "2"},         {"GRA X TITLE", "Hs"},
      {"GRA Y DEC-FO", "3"},        {"GRA Y FIX/FR", "0"},        {"GRA Y MIN", "0.000000"},
      {"GRA Y TITLE", "1"},         {"GRA Y TITLE", ""},          {"GRA Z DEC-FO", "1"},
      {"GRA Z MAX", "0.750000"},    {"GRA Z TITLE", "Z"},         {"PLOT COLOUR", "1"},
      {"PLOT DEVICE", "90"},        {"PLOT PAGE-SI", "3"},        {"FIL PLO PRFX", "plots/"},
      {"FIL PLO NAME", "PL"},       {"PRINT DESTIN", "3"},        {"PRINT PAG-HE", "50"},
      {"PRINT SCR-HE", "20"},       {"PRINT ORIENT", "1"},        {"FIL PRT NAME", "OUTF"},
      {"TITLE USER 1", "one"},      {"TITLE USER 4", "four"},     {"COMPANY NAME", "Yard"},
      {"GRA LIN L-TY", "-1,-1,3,"}, {"GRA LIN M-TY", "-1,8,-1,"},
  };
  const std::vector<std::string> changed = Snapshot();
  // A want is met by an entry that begins with its key and "=" and contains the value after that.
  // The "~" entries therefore do not count, and the two wants for GRA X TITLE can be met by
  // different entries.
  for (const Want& w : wants) {
    bool found = false;
    for (const std::string& s : changed)
      if (s.starts_with(std::string(w.key) + "=") &&
          s.find(w.value, std::string(w.key).size() + 1) != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << w.key << " " << w.value << "\n" << ui::test::Joined(changed);
  }
  // The dialogs now show the changed values: accepting them keeps them.
  Run(kUnchanged);
  // Repeats the first check away from the defaults, where a mismatch between showing and storing a
  // value has less chance of going unnoticed.
  EXPECT_EQ(Snapshot(), changed) << out.Chan(102) << ui::test::Joined(Lines());

  // The histogram and pie chart dialogs are not offered: unattended, the
  // unknown command ends the run.
  for (const char* line : {"SET GRAPH HISTOGRAM 3 HOLLOW ;", "SET GRAPH PIE-CHART OFF 'x' HOLLOW ;"}) {
    // Stays -1 when the command returns normally, so the check below fails for an accepted command
    // as well as for a wrong exit code. Run is not used here because it reports an exit as a
    // failure.
    int code = -1;
    try {
      FiTtyCommand(line);
    } catch (const ExitCalled& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << line;
  }
  // The refused commands must not have stored any of their values on the way out.
  EXPECT_EQ(Snapshot(), changed);
}

}  // namespace
}  // namespace setdlg::test
