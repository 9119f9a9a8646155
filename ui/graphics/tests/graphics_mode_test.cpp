// Graphics mode on the headless window layer: the main window's place and
// layout, the start dialog, commands typed into the command panel or
// chosen from the menu, picking on the graphics window, and the end of an
// unattended run.
#include "ui/graphics/graphics_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "ui/appif.h"
#include "ui/env.h"
#include "ui/graphics/controls_internal.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/journal_walk.h"
#include "ui/help.h"
#include "ui/journal.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/startdlg.h"
#include "ui/tests/ui_test_util.h"
#include "windowing/font.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace ui::gfx::test {
namespace {

struct ExitCalled {
  int code;
};
void ThrowExit(int code) { throw ExitCalled{code}; }

const char* const kMenu =
    "TEST:\n"
    "KalixJnl ActTxt \"Start\"\n"
    "MenuBar \"# \" {\n"
    "  PullDownMenu \"Run\" ActTxt \"Run\" {\n"
    "    DialogBox \"Fatigue\" ActTxt \"+Fat\" CbkUpd CBKDumOK {\n"
    "      Integer \"Count\" Ident \"Cnt\" Default \"3\"\n"
    "      Text \"Note\" Ident \"Note\" Default \"none\"\n"
    "      FinalButtons Action (\"OK\", \"Cancel\") CbkAcc CBKDumOK\n"
    "    }\n"
    "  }\n"
    "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n"
    "}\n";

class GraphicsMode : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    Reset();
  }
  void TearDown() override {
    Reset();
    std::filesystem::current_path(old_);
  }
  static void Reset() {
    ui::line::ResetForTests();
    ui::line::SetExitForTests(nullptr);
    ui::test::ResetEnvironment();
    ui::journal::ResetForTests();
    ui::startdlg::ResetForTests();
    ui::help::ResetForTests();
    ui::gfx::ResetForTests();
    win::ResetForTests();
  }
  // The environment started in graphics mode on a desktop WIDTH wide.
  void Start(int width, const std::vector<std::pair<const char*, const char*>>& args = {}, const char* text = kMenu) {
    win::headless::SetDesktop({width, 768, 340, 256});
    win::SetBackend(win::headless::MakeBackend({width, 768, 340, 256}));
    const std::string menu = dir_.file("test.mnu");
    ui::test::WriteFile(menu, text);
    ui::line::SetExitForTests(ThrowExit);
    ui::line::SetInteractiveForTests(0);
    ui::line::SetConsoleForTests(&none_);
    SetArgByName("MENUFILE", menu.c_str());
    for (const auto& [k, v] : args) SetArgByName(k, v);
    FiLineModeInstall();
    WiInstall();
    char name[] = "TEST";
    char* argv[] = {name, nullptr};
    FiInit(1, argv);
    ui::line::SetExitForTests(ThrowExit);
  }
  // Runs the main loop with a script; the exit code.
  static int Loop(const std::string& script) {
    win::headless::AddScript(script);
    try {
      WiMainLoop();
    } catch (const ExitCalled& e) {
      return e.code;
    }
    return -1;
  }
  // A graphics window attached to the main window (at the next event).
  static int GraphicsWindow() {
    win::WindowSpec spec;
    spec.kind = win::Kind::kChild;
    spec.parent = ui::gfx::MainWindow();
    spec.title = "Graphics";
    spec.width = 200;
    spec.height = 100;
    const int g = win::Create(spec);
    win::Post({win::EventType::kUser, ui::gfx::MainWindow(), 0, 0, 0, g, 0, 0});
    return g;
  }
  static std::string Handle() { return "@" + std::to_string(ui::gfx::MainWindow()); }
  // The journal JNL read back in line mode on the description TEXT, whose
  // callbacks RecordValues, FillColours and FillObjects are registered.
  void ReplayInLineMode(const std::string& jnl, const char* text);
  static bool Logged(const std::string& text) {
    for (const std::string& l : win::LogLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The handle of the last top-level window made with TITLE (0 when none).
  static int Made(const std::string& title) {
    int h = 0;
    for (const std::string& l : win::LogLines()) {
      const size_t at = l.find(" top '" + title + "'");
      if (l.rfind("create ", 0) == 0 && at != std::string::npos) h = std::stoi(l.substr(7, at - 7));
    }
    return h;
  }

  ui::test::TempDir dir_;
  std::filesystem::path old_;
  std::vector<std::string> none_;
};

TEST_F(GraphicsMode, MainWindowPlacedByTheDesktopWidth) {
  struct Case {
    int desktop, x, width, height;
  };
  for (const Case& c : {Case{700, 104, 596, 300}, Case{800, 154, 600, 350}, Case{1024, 204, 600, 350},
                        Case{1600, 204, 600, 350}, Case{600, 104, 496, 300}}) {
    Reset();
    Start(c.desktop);
    win::Window* w = win::Get(ui::gfx::MainWindow());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x, c.x) << c.desktop;
    EXPECT_EQ(w->y, 0) << c.desktop;
    EXPECT_EQ(w->client.width(), c.width) << c.desktop;
    EXPECT_EQ(w->client.height(), c.height) << c.desktop;
  }
}

TEST_F(GraphicsMode, UnattendedRunThroughTheCommandPanel) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN1"}, {"STATUS", "NEW"}});
  // The run: a command typed into the panel, one left half done and
  // aborted, then the script ends: the main window closes as a user would.
  const std::string h = Handle();
  const int code = Loop("char " + h + " RUN FATIGUE 7 'a note' ;\n" + "key " + h + " Return\n" + "char " + h +
                        " RUN FATIGUE\nkey " + h + " Return\n");
  EXPECT_EQ(code, 1);  // an unfinished command at the end
  EXPECT_TRUE(ui::gfx::CommandMode());
  EXPECT_NE(ui::gfx::PromptText(), "#");
  EXPECT_NE(ui::gfx::OutputText().find("RUN FATIGUE 7 'a note' ;"), std::string::npos);
  const std::string jnl = ui::test::ReadFile("RUN1.jnl");
  EXPECT_NE(jnl.find("RUN FATIGUE 7 'a note'"), std::string::npos) << jnl;
  // The panel stands right of the output window; its list offers the
  // dialog's fields.
  const Rect out = ui::gfx::OutputRect(), abort = ui::gfx::ControlRect(kIdAbort);
  EXPECT_TRUE(abort.shown);
  EXPECT_EQ(abort.x, out.width + 2 * 7);
  EXPECT_TRUE(ui::gfx::ListRect().shown);
}

TEST_F(GraphicsMode, ClosingTheMainWindowRunsTheExitItem) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN2"}, {"STATUS", "NEW"}});
  EXPECT_EQ(Loop("close " + Handle() + "\n"), 0);
  EXPECT_NE(ui::test::ReadFile("RUN2.jnl").find("%% Closed"), std::string::npos);
}

TEST_F(GraphicsMode, StartDialogShownWithoutTheStartArguments) {
  // Cancel ends the program without a journal.
  Start(1024);
  EXPECT_EQ(Loop("click Cancel 2 2\n"), 0);
  EXPECT_TRUE(Logged("ended with Cancel"));
  EXPECT_FALSE(std::filesystem::exists("TEST.jnl"));
  // Typed answers start the run: the name replaces the default one.
  Reset();
  Start(1024);
  std::string script;
  for (int i = 0; i < 4; ++i) script += "key Name 8\n";
  script += "char Name RUN3\nclick Status 2 2\nkey Name Return\nclose @1\n";
  EXPECT_EQ(Loop(script), 0);
  EXPECT_TRUE(Logged("ended with OK"));
  EXPECT_TRUE(std::filesystem::exists("RUN3.jnl"));
}

TEST_F(GraphicsMode, ToolbarFollowsTheApplicationStates) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN4"}, {"STATUS", "NEW"}});
  Loop("close " + Handle() + "\n");  // makes the contents
  struct Case {
    std::vector<const char*> states;
    std::vector<int> shown;  // in order from the left
  };
  const Case cases[] = {
      {{}, {kIdStatus, kIdToggle, kIdReadFile, kIdCut, kIdCopy, kIdPaste}},
      {{"NoLinemodeToolbar"}, {kIdStatus, kIdCut, kIdCopy, kIdPaste}},
      {{"NoLinemodeToolbar", "NoClipboardToolbar"}, {kIdStatus}},
  };
  for (const Case& c : cases) {
    const char* all[] = {"NoLinemodeToolbar", "NoClipboardToolbar"};
    FiClrAppStates(2, all, nullptr);
    if (!c.states.empty()) FiSetAppStates(static_cast<int>(c.states.size()), c.states.data(), nullptr);
    WiRelayout();
    std::vector<std::pair<int, int>> at;
    for (int id : {kIdStatus, kIdToggle, kIdReadFile, kIdCloseFile, kIdCut, kIdCopy, kIdPaste})
      if (ui::gfx::ControlRect(id).shown) at.emplace_back(ui::gfx::ControlRect(id).x, id);
    std::sort(at.begin(), at.end());
    std::vector<int> ids;
    for (auto& p : at) ids.push_back(p.second);
    EXPECT_EQ(ids, c.shown) << c.states.size();
  }
}

TEST_F(GraphicsMode, MenuEntriesRunTheirCommandWords) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN5"}, {"STATUS", "NEW"}});
  Loop("close " + Handle() + "\n");
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Fatigue");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(ui::gfx::MenuCommand(dialog), "RUN FATIGUE");
  EXPECT_GE(ui::gfx::MenuId(dialog), 10000);
}

// In graphics mode a menu shows no entry that serves line mode only: a
// MenuButton, PullDown or PushButton with the Line flag, whether it stands
// in a pull-down or on the bar.
TEST_F(GraphicsMode, MenusShowNoLineModeEntries) {
  const char* const menu =
      "TEST:\n"
      "KalixJnl ActTxt \"Start\"\n"
      "MenuBar \"# \" {\n"
      "  PullDownMenu \"Display\" ActTxt \"Dis\" {\n"
      "    MenuButton \"Refresh\" ActTxt \"+Ref\" CbkAcc CBKDumOK\n"
      "    MenuButton \"Plot\" ActTxt \"+Plo\" CbkAcc CBKDumOK Graphics\n"
      "    MenuButton \"Plot\" ActTxt \"+Plot\" CbkAcc CBKDumOK Line\n"
      "    PushButton \"Print\" ActTxt \"+Pri\" CbkAcc CBKDumOK Line\n"
      "    PullDownMenu \"Pages\" Line { MenuButton \"First\" ActTxt \"+Fir\" CbkAcc CBKDumOK }\n"
      "  }\n"
      "  PullDownMenu \"Lines\" Line { MenuButton \"All\" ActTxt \"+All\" CbkAcc CBKDumOK }\n"
      "  MenuButton \"Quit\" ActTxt \"Qui\" CbkAcc CBKDumOK Exit Line\n"
      "}\n";
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN9"}, {"STATUS", "NEW"}}, menu);
  Loop("click %Display 2 2\n");
  const int popup = win::FindByTitle("Menu Display");
  ASSERT_NE(popup, 0);
  std::vector<std::string> rows;
  for (int c : win::Children(popup)) rows.push_back(win::Get(c)->title);
  EXPECT_EQ(rows, (std::vector<std::string>{"Refresh", "Plot"}));
  for (const char* line_only : {"Lines", "Quit"}) EXPECT_EQ(win::FindByName(line_only), 0) << line_only;
}

// A menu entry opens its dialog as a window; the values typed there are
// accepted with OK and the command goes to the journal in its line-mode
// form.
TEST_F(GraphicsMode, DialogCommandJournaledInLineModeForm) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN8"}, {"STATUS", "NEW"}});
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Fatigue");
  ASSERT_NE(dialog, nullptr);
  const int entry = ui::gfx::MenuId(dialog->parent);
  ASSERT_GE(entry, 10000);
  const std::string script = "command " + Handle() + " " + std::to_string(entry) +
                             " 0\n"
                             "click %Cnt 3 3\nkey %Cnt End\nchar %Cnt \b12\nkey %Cnt 9\n"
                             "click %Note 3 3\nkey %Note End\nchar %Note \b\b\b\bthe note\nkey %Note 9\n"
                             "click %OK 2 2\n";
  EXPECT_EQ(Loop(script), 0);
  const std::string jnl = ui::test::ReadFile("RUN8.jnl");
  EXPECT_NE(jnl.find("\nRUN FATIGUE 12 'the note'\n"), std::string::npos) << jnl;
}

// The item with the first Ident IDENT anywhere below M.
MenuItem* WithIdent(MenuItem* m, const char* ident) {
  for (MenuItem* c = m ? m->child : nullptr; c; c = c->next) {
    if (!c->idents.empty() && c->idents[0] == ident) return c;
    if (MenuItem* f = WithIdent(c, ident)) return f;
  }
  return nullptr;
}

// Values seen by the accept callback of the round trip below.
std::vector<std::string> accepted;
// A key's values as texts joined by "|" ("?" when it cannot be read).
std::string ValuesOf(const char* key) {
  for (int type : {kVtText, kVtInteger, kVtReal, kVtDouble}) {
    int count = 0, st = 0;
    char** v = FiAiGetVecAsText(key, type, count, st);
    std::string all;
    for (int i = 0; i < count && v; ++i) {
      all += std::string(i ? "|" : "") + (v[i] ? v[i] : "");
      std::free(v[i]);
    }
    std::free(v);
    if (st == 0) return all;
  }
  int on = 0;
  return FiAiGetLog(key, on) == 0 ? std::to_string(on) : "?";
}
void RecordValues(char*, int& status) {
  std::string all;
  for (const char* key : {"Cnt", "Tit", "Verb", "Mode", "Tol", "Kind", "Col", "Obj", "Notes"})
    all += std::string(key) + "=" + ValuesOf(key) + "; ";
  accepted.push_back(all);
  status = 0;
}
void FillColours(char*, int& status) {
  const char* v[] = {"Red", "Green", "Blue"};
  status = FiAiPutTextVec("Colours", v, 3);
}
void FillObjects(char*, int& status) {
  const char* v[] = {"A1", "B2", "C3", "D4"};
  status = FiAiPutTextVec("Objects", v, 4);
}

const char* const kEveryControl = R"(TEST:
KalixJnl ActTxt "Start"
DefineList "Colours" Ident "Colours" CbkFil FillColours
DefineList "Objects" Ident "Objects" Type "NAME" CbkFil FillObjects
MenuBar "# " {
  PullDownMenu "Edit" ActTxt "Edit" {
    DialogBox "Everything" ActTxt "+All" {
      Integer "Count" Ident "Cnt" Bounds [1:20] Default "3" PosLab (1, 1)
      Text "Title" Ident "Tit" Default "none" PosLab (1, 2)
      ToggleButton "Verbose" Ident "Verb" Default "On" PosLab (1, 3)
      RadioBox "Mode" Ident "Mode" Default "Fast" PosLab (1, 4) {
        RadioButton "Fast"
        RadioButton "Exact" { Real "Tol" Ident "Tol" Default "0.5" PosLab (30, 5) }
      }
      OptionMenu "Kind" Ident "Kind" PosLab (1, 8) { OptionButton "Fixed" OptionButton "Custom" }
      ListBox "Colour" Ident "Col" List "Colours" Filter PosLab (1, 10)
      MListBox "Object" Ident "Obj" List "Objects" PosLab (30, 10)
      TextEdit "Notes" Ident "Notes" PosLab (1, 16)
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordValues
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

void GraphicsMode::ReplayInLineMode(const std::string& jnl, const char* text) {
  Reset();
  ui::test::WriteFile("replay.jnl", jnl);
  JvRegister(rt::AsRoutine(RecordValues), "RecordValues", 2);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  Start(1024,
        {{"PREFIX", " "}, {"NAME", "LIN"}, {"STATUS", "NEW"}, {"INTERFACE", "LINE"}, {"COMMAND-FILE", "replay.jnl"}},
        text);
  try {
    FiStart(0, nullptr);
  } catch (const ExitCalled&) {
  }
}

// Every control of a dialog changed by scripted input (the colour chosen
// from the rows its mask leaves) and accepted; the journal, read back in
// line mode, gives the accept callback the same values and writes the
// same journal.
TEST_F(GraphicsMode, DialogOfEveryControlReplaysInLineMode) {
  accepted.clear();
  JvRegister(rt::AsRoutine(RecordValues), "RecordValues", 2);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  Start(1024, {{"PREFIX", " "}, {"NAME", "GRA"}, {"STATUS", "NEW"}}, kEveryControl);
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Everything");
  ASSERT_NE(dialog, nullptr);
  const std::string row2 = std::to_string(1 + kLineStep + 2), row3 = std::to_string(1 + 2 * kLineStep + 2);
  const std::string script = "command " + Handle() + " " + std::to_string(ui::gfx::MenuId(dialog->parent)) +
                             " 0\n"
                             "click %Cnt 3 3\nkey %Cnt End\nchar %Cnt \b12\nkey %Cnt Return\n"
                             "click %Tit 3 3\nkey %Tit End\nchar %Tit \b\b\b\bthe title\nkey %Tit Return\n"
                             "click %Verb 3 3\n"
                             "click %Exact 3 3\nclick %Tol 3 3\nkey %Tol End\nchar %Tol \b\b\b0.25\nkey %Tol Return\n"
                             "click %Kind 3 3\nrelease \"Drop-down list\" 5 " +
                             row2 +
                             "\n"
                             "click %ColFilter 3 3\nchar %ColFilter b\nkey %ColFilter Return\nrelease %Col 5 2\n"
                             "release %Obj 4 2\nrelease %Obj 4 " +
                             row3 +
                             " ctrl\n"
                             "click %Notes 3 3\nchar %Notes first\nkey %Notes Return\nchar %Notes second line\n"
                             "click %OK 2 2\n";
  EXPECT_EQ(Loop(script), 0);
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0],
            "Cnt=12; Tit=the title; Verb=0; Mode=Exact; Tol=0.25; Kind=Custom; Col=Blue; Obj=A1|C3; "
            "Notes=first|second line; ");
  const std::string jnl = ui::test::ReadFile("GRA.jnl");

  ReplayInLineMode(jnl, kEveryControl);
  ASSERT_EQ(accepted.size(), 2u) << jnl;
  EXPECT_EQ(accepted[1], accepted[0]) << jnl;
  // The commands without the "%%" lines, as words (line mode breaks the
  // lines of a text where it was typed, a dialog puts each on its own).
  auto commands = [](const std::string& text) {
    std::string out;
    for (const std::string& l : ui::gfx::TextLines(text)) {
      if (l.rfind("%%", 0) == 0) continue;
      std::istringstream words(l);
      std::string w;
      while (words >> w) out += w + " ";
    }
    return out;
  };
  EXPECT_EQ(commands(ui::test::ReadFile("LIN.jnl")), commands(jnl));
}

const char* const kLeftEmpty = R"(TEST:
KalixJnl ActTxt "Start"
DefineList "Colours" Ident "Colours" CbkFil FillColours
MenuBar "# " {
  PullDownMenu "Edit" ActTxt "Edit" {
    DialogBox "Sparse" ActTxt "+Spa" {
      Text "Title" Ident "Tit" PosLab (1, 1)
      Integer "Count" Ident "Cnt" PosLab (1, 2)
      ListBox "Colour" Ident "Col" List "Colours" PosLab (1, 3)
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordValues
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// A dialog accepted with fields left empty does what its journal line
// does: OK is refused while the number or the list has no value (the line
// could give none), and accepted once they have one, the title left empty
// being the empty text its journal text ('') gives back in line mode.
TEST_F(GraphicsMode, FieldsLeftEmptyAcceptedAsTheJournalReplays) {
  accepted.clear();
  JvRegister(rt::AsRoutine(RecordValues), "RecordValues", 2);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  Start(1024, {{"PREFIX", " "}, {"NAME", "GRA"}, {"STATUS", "NEW"}}, kLeftEmpty);
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Sparse");
  ASSERT_NE(dialog, nullptr);
  const std::string script = "command " + Handle() + " " + std::to_string(ui::gfx::MenuId(dialog->parent)) +
                             " 0\nclick %OK 2 2\nclick %Cnt 3 3\nchar %Cnt 7\nkey %Cnt Return\nclick %OK 2 2\n"
                             "release %Col 5 2\nclick %OK 2 2\n";
  EXPECT_EQ(Loop(script), 0);
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0], "Cnt=7; Tit=; Verb=?; Mode=?; Tol=?; Kind=?; Col=Red; Obj=?; Notes=?; ");
  const std::string jnl = ui::test::ReadFile("GRA.jnl");
  EXPECT_NE(jnl.find("\nEDIT SPARSE '' 7 Red\n"), std::string::npos) << jnl;

  ReplayInLineMode(jnl, kLeftEmpty);
  ASSERT_EQ(accepted.size(), 2u) << jnl;
  EXPECT_EQ(accepted[1], accepted[0]) << jnl;
}

void FillFormats(char*, int& status) {
  const char* v[] = {"KALIX-NEUTRAL", "POSTSCRIPT", "HPGL-7550", "WINDOWS-PRINTER", "HPGL-2", "CGM-BINARY"};
  status = FiAiPutTextVec("Form", v, 6);
}
void FillCurves(char*, int& status) {
  const char* v[] = {"F1-IN-AIR", "F2-WITH-CATHODIC-PROTECTION", "F3"};
  status = FiAiPutTextVec("Crv", v, 3);
}

// Lists whose fill callback gives their choices show every choice, each
// whole, inside their dialog: a ListBox with more choices than its Height
// (its scroll bar beside them) and an MListBox with fewer.
TEST_F(GraphicsMode, ListsFilledByTheirCallbackShowEveryChoice) {
  const char* const menu = R"(TEST:
KalixJnl ActTxt "Start"
MenuBar "# " {
  PullDownMenu "Set" ActTxt "Set" {
    DialogBox "Plot" ActTxt "+Plo" {
      ListBox "Format" Ident "Form" Type "NAME" ActTxt "+For" CbkFil FillFormats Height 4 PosLab (1, 1)
      MListBox "Curves" Ident "Crv" Type "NAME" CbkFil FillCurves PosLab (30, 1)
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
    }
  }
}
)";
  JvRegister(rt::AsRoutine(FillFormats), "FillFormats", 2);
  JvRegister(rt::AsRoutine(FillCurves), "FillCurves", 2);
  Start(1024, {{"PREFIX", " "}, {"NAME", "FIL"}, {"STATUS", "NEW"}}, menu);
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Plot");
  ASSERT_NE(dialog, nullptr);
  FiDlgOpen(dialog);
  const win::Window* dw = win::Get(ItemWindow(dialog));
  ASSERT_NE(dw, nullptr);
  ASSERT_TRUE(dw->visible);
  for (const char* ident : {"Form", "Crv"}) {
    MenuItem* list = WithIdent(dialog, ident);
    ASSERT_NE(list, nullptr) << ident;
    ASSERT_NE(list->choice, nullptr);
    const ctl::Control* c = ctl::ControlOf(list);
    ASSERT_NE(c, nullptr) << ident;
    EXPECT_EQ(c->rows, list->choice->choices) << ident;
    EXPECT_FALSE(c->rows.empty()) << ident;
    const win::Window* w = win::Get(ItemWindow(list));
    size_t longest = 0;
    for (const std::string& r : c->rows) longest = std::max(longest, r.size());
    const bool bar = static_cast<int>(c->rows.size()) >= list->choice->height;
    EXPECT_GE(w->client.width(),
              win::TextWidth(static_cast<int>(longest), kTextHeight) + 2 * ctl::kBorder + (bar ? ctl::kScrollBar : 0))
        << ident;
    EXPECT_LE(w->x + w->client.width(), dw->client.width()) << ident;
  }
}

TEST_F(GraphicsMode, PickWithinTwoPixels) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN6"}, {"STATUS", "NEW"}});
  const int g = GraphicsWindow();
  std::vector<std::vector<int>> picks;
  ui::gfx::SetPickHandler([&](int w, int x, int y, int b, int k) { picks.push_back({w, x, y, b, k}); });
  const std::string gh = "@" + std::to_string(g);
  // A second click at once on the same spot (its press a double click)
  // picks again.
  Loop("press " + gh + " 50 30\nrelease " + gh + " 52 28\n" + "press " + gh + " 10 10 shift\nrelease " + gh +
       " 13 10 shift\n" + "press " + gh + " 10 10 ctrl\nrelease " + gh + " 10 10 ctrl\n" + "double " + gh +
       " 10 10 ctrl\nrelease " + gh + " 10 10 ctrl\nclose " + Handle() + "\n");
  win::Window* gw = win::Get(g);
  ASSERT_NE(gw, nullptr);
  const int height = gw->client.height();
  EXPECT_EQ(picks, (std::vector<std::vector<int>>{
                       {g, 52, height - 28, 1, 1}, {g, 10, height - 10, 1, 3}, {g, 10, height - 10, 1, 3}}));
  // The graphics window takes the output window's place, square.
  const Rect gr = ui::gfx::GraphicsRect();
  EXPECT_EQ(gr.width, gr.height);
  EXPECT_EQ(ui::gfx::OutputRect().y, gr.y + gr.height + 7);
}

const char* const kJournalMenu = R"(TEST:
KalixJnl ActTxt "Start"
MenuBar "# " {
  PullDownMenu "Edit" ActTxt "Edit" {
    RefCopy DialogBox Rows
    RefCopy DialogBox Pick
    RefCopy DialogBox Quiet
    RefCopy DialogBox Long
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
Rows: {
  DialogBox "Rows" ActTxt "+Row" {
    PFListBox "Heights" Ident "Hgt"
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
Pick: {
  DialogBox "Pick Items" ActTxt "+Pic" {
    Selection "Items" ActTxt "+Itm" CbkAcc CBKDumOK Action ("Clear", "Include", "Exclude") {
      Name "Item" Ident "Itm"
    }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
Quiet: {
  DialogBox "Quiet" ActTxt "+Qui" Nolog {
    Integer "Count" Ident "Cnt"
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
Long: {
  DialogBox "Long" ActTxt "+Lon" {
    Integer "First" Ident "Fir"
    Integer "Second" Ident "Sec" JnlNewline
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
)";

// The journal texts of a dialog command, item type by item type: the
// values of a list of rows, trimmed (an empty one as a blank); a Selection
// with the action its button noted, and without one; nothing from a
// dialog with NoLog; a line break asked by an item.
TEST_F(GraphicsMode, JournalTextsOfDialogCommands) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "JNL"}, {"STATUS", "NEW"}}, kJournalMenu);
  ASSERT_EQ(FiJnlOpenFile("JNL.jnl", "new"), 1);
  MenuItem* bar = ui::MenuBarItem();
  auto ok_of = [&](const char* dialog) {
    MenuItem* d = ui::test::FindLabel(bar, dialog);
    if (d && d->type != kItDialogBox) d = d->child;  // its menu entry, labelled by the journal
    for (MenuItem* m = d ? FiNextInDialog(d) : nullptr; m; m = FiNextInDialog(m))
      if (m->type == kItPushButton && !m->labels.empty() && m->labels[0] == "  OK  ") return m;
    return static_cast<MenuItem*>(nullptr);
  };
  MenuItem* rows = WithIdent(bar, "Hgt");
  ASSERT_NE(rows, nullptr);
  rows->prompts = {"Row 1", "Row 2", "Row 3"};
  rows->values = {" 2.5 ", "", "a b"};
  MenuItem* selection = ui::test::FindLabel(bar, "Items");
  ASSERT_NE(selection, nullptr);
  MenuItem* exclude = ui::test::FindLabel(selection, "Exclude");
  ASSERT_NE(exclude, nullptr);
  WithIdent(selection, "Itm")->value = "A1";
  WithIdent(selection, "Itm")->hasValue = 1;
  for (const char* id : {"Fir", "Sec"}) {
    WithIdent(bar, id)->value = id[0] == 'F' ? "1" : "2";
    WithIdent(bar, id)->hasValue = 1;
  }
  struct Case {
    const char* dialog;
    bool note_exclude;
    const char* lines;  // what the command adds to the journal
  };
  const Case cases[] = {
      {"Rows", false, "EDIT ROWS 2.5 ' ' 'a b'\n"},   {"Pick Items", true, "EDIT PICK-ITEMS EXCLUDE A1\n"},
      {"Pick Items", false, "EDIT PICK-ITEMS ( )\n"}, {"Quiet", false, ""},
      {"Long", false, "EDIT LONG 1\n    2\n"},
  };
  for (const Case& c : cases) {
    MenuItem* ok = ok_of(c.dialog);
    ASSERT_NE(ok, nullptr) << c.dialog;
    if (c.note_exclude) ui::gfx::JournalNoteAction(exclude);
    const std::string before = ui::test::ReadFile("JNL.jnl");
    ui::gfx::JournalLogCommand(ok, true);
    const std::string after = ui::test::ReadFile("JNL.jnl");
    EXPECT_EQ(after.substr(before.size()), c.lines) << c.dialog;
    EXPECT_EQ(FiJnlAnyPending(), 0) << c.dialog;
  }
}

std::vector<std::string> pick_keys;
void PickNode(char*, int& status) {
  std::string all;
  for (const char* key : {"PickIdent", "PickWindow", "PickButton", "PickKeyboard", "PickX", "PickY", "PickMode"})
    all += std::string(key) + "=" + ValuesOf(key) + " ";
  pick_keys.push_back(all);
  const char* hits[] = {"N12", "N13", "N14"};
  const char* descriptions[] = {"Node 12", "Node 13"};
  FiAiPutTextVec("PickHitValue", hits, 3);
  FiAiPutTextVec("PickHitDesc", descriptions, 2);
  status = 0;
}

const char* const kPickMenu = R"(TEST:
KalixJnl ActTxt "Start"
MenuBar "# " {
  PullDownMenu "Show" ActTxt "Show" {
    DialogBox "Node" ActTxt "+Nod" {
      Name "Node" Ident "Nod" CbkPck PickNode
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// A click on the graphics window, armed from a dialog opened through the
// drawn menu bar: the pick callback reads the pick keys, the first hit
// goes into the armed field and "Picked: ..." names it (the descriptions
// are dropped, their count differing); a 3-pixel move picks nothing.
// Armed from line mode, the hit goes to the command line.
TEST_F(GraphicsMode, PickFillsTheArmedItem) {
  pick_keys.clear();
  JvRegister(rt::AsRoutine(PickNode), "PickNode", 2);
  Start(1024, {{"PREFIX", " "}, {"NAME", "PCK"}, {"STATUS", "NEW"}}, kPickMenu);
  const int g = GraphicsWindow();
  const std::string gh = "@" + std::to_string(g);
  Loop(
      "click %Show 2 2\nclick %Node... 2 2\nclick %Nod 3 3\n"
      "press " +
      gh + " 50 30\nrelease " + gh +
      " 53 30\n"
      "press " +
      gh + " 50 30 shift\nrelease " + gh +
      " 51 29 shift\n"
      "click %Cancel 2 2\n"
      "char " +
      Handle() + " SHOW NODE\nkey " + Handle() +
      " Return\n"
      "press " +
      gh + " 20 20\nrelease " + gh + " 20 20\n");
  // The pick as the layer logged it (y from the bottom of the window as it
  // then was).
  std::string y;
  for (const std::string& l : win::LogLines())
    if (l.rfind("pick 51 ", 0) == 0) y = l.substr(8, l.find(' ', 8) - 8);
  ASSERT_EQ(pick_keys.size(), 2u);
  EXPECT_EQ(pick_keys[0], "PickIdent=Nod PickWindow=" + std::to_string(g) +
                              " PickButton=Left PickKeyboard=Shift PickX=51 PickY=" + y + " PickMode=Graphics ");
  EXPECT_NE(pick_keys[1].find("PickMode=Line"), std::string::npos) << pick_keys[1];
  EXPECT_NE(ui::gfx::OutputText().find("Picked: N12\n"), std::string::npos) << ui::gfx::OutputText();
  EXPECT_EQ(ui::gfx::EditText(), "N12");
  MenuItem* field = WithIdent(ui::MenuBarItem(), "Nod");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->value, "N12");
}

// Keys reach the command line from the command edit, which takes the
// keyboard focus at a press in it or elsewhere in the main window (the
// output window takes it itself), and again after every command it runs.
TEST_F(GraphicsMode, TypingIntoTheCommandEditRunsTheCommand) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "KEYS"}, {"STATUS", "NEW"}});
  Loop(
      "click \"Toggle command input mode\" 2 2\nclick Output 3 3\nclick %Run 2 2\nclick %Fatigue... 2 2\n"
      "click %Cnt 3 3\nchar Command RUN FATIGUE 7 'typed' ;\nkey Command Return\n");
  EXPECT_NE(ui::test::ReadFile("KEYS.jnl").find("RUN FATIGUE 7 'typed'"), std::string::npos);
  const std::string edit = std::to_string(ui::gfx::ControlWindow(kIdEdit));
  const std::string output = std::to_string(win::FindByTitle("Output"));
  const std::string field = std::to_string(win::FindByName("Cnt"));
  std::vector<std::string> focus;  // the presses and the focus changes
  for (const std::string& l : win::LogLines()) {
    if (l.rfind("focus ", 0) == 0) focus.push_back(l);
    if (l.rfind("event button-down ", 0) == 0 &&
        (l.find(" " + output + " ") != std::string::npos || l.find(" " + field + " ") != std::string::npos))
      focus.push_back(l.substr(0, l.find(" at ")));
  }
  EXPECT_EQ(focus, (std::vector<std::string>{"event button-down " + output, "focus " + output, "focus " + edit,
                                             "event button-down " + field, "focus " + field, "focus " + edit}));
}

// Keys typed into a dialog none of whose controls has the focus go to its
// first control.
TEST_F(GraphicsMode, KeysTypedIntoADialogGoToItsFirstControl) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "DLGKEYS"}, {"STATUS", "NEW"}});
  Loop("click %Run 2 2\nclick %Fatigue... 2 2\nchar Fatigue 9\nclick %OK 2 2\n");
  EXPECT_NE(ui::test::ReadFile("DLGKEYS.jnl").find("RUN FATIGUE 39 none"), std::string::npos)
      << ui::test::ReadFile("DLGKEYS.jnl");
}

// An open pull-down closes on Esc (the innermost one) and on a press
// outside the pull-downs and the menu bar; that press and its release do
// nothing else.
TEST_F(GraphicsMode, PullDownClosesOnEscAndOnAPressOutside) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "MENU"}, {"STATUS", "NEW"}});
  Loop(
      "click %Run 2 2\nkey \"Menu Run\" Esc\nclick %Run 2 2\nclick \"Toggle command input mode\" 2 2\n"
      "click %Run 2 2\nclick %Fatigue... 2 2\n");
  // The pull-downs made and closed, and the presses between.
  std::vector<std::string> steps;
  std::string menu;  // the handle of the pull-down open
  for (const std::string& l : win::LogLines()) {
    if (l.rfind("create ", 0) == 0 && l.find(" top 'Menu Run'") != std::string::npos) {
      menu = l.substr(7, l.find(' ', 7) - 7);
      steps.emplace_back("open");
    }
    if (!menu.empty() && l == "destroy " + menu) steps.emplace_back("closed");
    if (l.rfind("script click ", 0) == 0 || l.rfind("script key ", 0) == 0)
      steps.push_back(l.substr(7, l.find(' ', 7) - 7));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"click", "open", "key", "closed", "click", "open", "click", "closed",
                                             "click", "open", "click", "closed"}));
  // The press that closed the second one did not toggle the command panel;
  // the entry chosen from the third opened its dialog.
  EXPECT_FALSE(ui::gfx::CommandMode());
  EXPECT_NE(Made("Fatigue"), 0);
}

// A dialog that a typed command shows goes when the interpreter is back at
// the top level, whether the command ended or was aborted; one shown from
// the menu stays.
TEST_F(GraphicsMode, DialogShownByATypedCommandGoesWithTheCommand) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "TYPED"}, {"STATUS", "NEW"}});
  const std::string h = Handle();
  // The menu opens the dialog once, Cancel hides it; the typed commands
  // show it again.
  Loop("click %Run 2 2\nclick %Fatigue... 2 2\nclick %Cancel 2 2\n" +
       ("char " + h + " RUN FATIGUE\nkey " + h + " Return\nchar " + h + " ..\nkey " + h + " Return\n") +
       ("char " + h + " RUN FATIGUE 4\nkey " + h + " Return\nchar " + h + " 'done' ;\nkey " + h + " Return\n") +
       "click %Run 2 2\nclick %Fatigue... 2 2\n" + ("char " + h + " RUN FATIGUE 5 'x' ;\nkey " + h + " Return\n"));
  const int dialog = Made("Fatigue");
  ASSERT_NE(dialog, 0);
  const std::string d = std::to_string(dialog);
  std::vector<std::string> steps;  // the dialog shown or hidden, and the commands run
  for (const std::string& l : win::LogLines()) {
    if (l == "show " + d || l == "hide " + d) steps.push_back(l.substr(0, 4));
    if (l.rfind("script char " + h, 0) == 0) steps.push_back(l.substr(13 + h.size()));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"show", "hide", "RUN FATIGUE", "show", "..", "hide", "RUN FATIGUE 4",
                                             "show", "'done' ;", "hide", "show", "RUN FATIGUE 5 'x' ;"}));
  EXPECT_NE(ui::test::ReadFile("TYPED.jnl").find("RUN FATIGUE 4 'done'"), std::string::npos);
}

// Graphics-mode output: off before the set-up, on from its first call of
// kind 1, whose later calls only replace the kept title; other kinds
// retitle the text windows.
TEST_F(GraphicsMode, OutputSetUpSwitchesOutputOnOnce) {
  EXPECT_EQ(WiOutputMessage(100, nullptr, "before"), 0);
  Start(1024, {{"PREFIX", " "}, {"NAME", "OUT"}, {"STATUS", "NEW"}});
  EXPECT_EQ(ui::gfx::OutputTitle(), ui::ProgramTitle());
  EXPECT_EQ(WiOutputMessage(100, nullptr, "after"), 1);
  EXPECT_NE(ui::gfx::OutputText().find("after\n"), std::string::npos);
  WiOutputSetup("Later", 1);
  EXPECT_EQ(ui::gfx::OutputTitle(), "Later");
  EXPECT_EQ(WiOutputMessage(100, nullptr, "still"), 1);
  WiOutputSetup("Texts", 2);
  EXPECT_EQ(ui::gfx::OutputTitle(), "Later");
  EXPECT_NE(win::FindByTitle("Texts    Print"), 0);
}

// A message box follows a text with an owner: its icon by the channel, an
// error only after the main window is restored, task-modal for warnings
// and errors without an owner window.
TEST_F(GraphicsMode, MessageBoxesByChannelAndOwner) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "BOX"}, {"STATUS", "NEW"}});
  const int main = ui::gfx::MainWindow();
  void* dialog = reinterpret_cast<void*>(intptr_t{4711});  // an owner window
  struct Case {
    int channel;
    void* owner;
    const char* box;  // the logged box, "" for none
    bool restored;
  };
  const Case cases[] = {
      {100, kWiNoOwner, "message box (information) \"\": text -> OK", false},
      {101, kWiNoOwner, "message box (warning, task-modal) \"\": text -> OK", false},
      {101, dialog, "message box (warning) \"\": text -> OK", false},
      {102, kWiNoOwner, "message box (error, task-modal) \"\": text -> OK", true},
      {102, dialog, "message box (error) \"\": text -> OK", true},
      {110, kWiNoOwner, "message box (question) \"\": text -> OK", false},
      {102, nullptr, "", false},
      {200, kWiNoOwner, "", false},
  };
  for (const Case& c : cases) {
    WiMinimiseMain();
    ASSERT_TRUE(win::Get(main)->minimised);
    win::ClearLog();
    EXPECT_EQ(WiOutputMessage(c.channel, c.owner, "text\n"), 1);
    std::vector<std::string> expected;
    if (c.restored) expected.push_back("restore " + std::to_string(main));
    if (*c.box) expected.emplace_back(c.box);
    std::vector<std::string> got;
    for (const std::string& l : win::LogLines())
      if (l.rfind("message box", 0) == 0 || l.rfind("restore", 0) == 0) got.push_back(l);
    EXPECT_EQ(got, expected) << c.channel;
    EXPECT_EQ(win::Get(main)->minimised, !c.restored) << c.channel;
    WiRestoreMain();
  }
}

// The library modules' boxes: the icon and caption by the kind unless a
// title is given; an error beeps.
TEST_F(GraphicsMode, LibraryMessageBoxesByKind) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "LIBBOX"}, {"STATUS", "NEW"}});
  struct Case {
    int kind;
    const char* title;
    const char* logged;
  };
  const Case cases[] = {
      {rt::kChanError, "Error in menu file", "beep 440 100|message box (error) \"Error in menu file\": bad -> OK"},
      {rt::kChanError, "", "beep 440 100|message box (error) \"Error\": bad -> OK"},
      {rt::kChanInfo, "", "message box (information) \"Information\": bad -> OK"},
      {rt::kChanWarning, "", "message box (warning) \"Warning\": bad -> OK"},
      {rt::kChanSystem, "", "message box (question) \"Help\": bad -> OK"},
      {7, "", "message box (error) \"\": bad -> OK"},
  };
  for (const Case& c : cases) {
    win::ClearLog();
    rt::ShowMessageBox(c.kind, c.title, "bad  \n");
    std::string got;
    for (const std::string& l : win::LogLines())
      if (l.rfind("message box", 0) == 0 || l.rfind("beep", 0) == 0) got += (got.empty() ? "" : "|") + l;
    EXPECT_EQ(got, c.logged) << c.kind;
  }
}

// Input refused in a dialog field shows its box, held as a person sees
// it: the dialog's Cancel and keys do nothing until Return answers the
// box; then the mended value goes through.
TEST_F(GraphicsMode, HeldBoxOfRefusedInputHoldsTheDialog) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "HELD"}, {"STATUS", "NEW"}});
  win::headless::HoldBoxes(true);
  EXPECT_EQ(
      Loop("click %Run 2 2\nclick %Fatigue... 2 2\nclick %Cnt 3 3\nkey %Cnt End\nchar %Cnt \b12x\nkey %Cnt Return\n"
           "click %Cancel 2 2\nchar %Cnt 5\nkey %MessageBox Return\n"
           "char %Cnt \b\nclick %OK 2 2\n"),
      0);
  const std::string jnl = ui::test::ReadFile("HELD.jnl");
  EXPECT_NE(jnl.find("\nRUN FATIGUE 12 none\n"), std::string::npos) << jnl;
  std::vector<std::string> boxes;
  for (const std::string& l : win::LogLines())
    if (l.rfind("message box", 0) == 0) boxes.push_back(l.substr(0, l.find(':')));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("message box ", 0), 0u);
  EXPECT_EQ(boxes[1], "message box (error) \"\"");
}

TEST_F(GraphicsMode, OutputWindowKeepsTheLastCharacters) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN7"}, {"STATUS", "NEW"}});
  for (int i = 0; i < 2000; ++i) WiOutputText(("line " + std::to_string(i)).c_str());
  const std::string& t = ui::gfx::OutputText();
  EXPECT_LE(t.size(), 10000u);
  EXPECT_EQ(t.substr(t.size() - 10), "line 1999\n");
  EXPECT_EQ(t.find("line 1\n"), std::string::npos);
  EXPECT_EQ(t.rfind("line ", 0), 0u);  // whole lines only
}

// Takes every queued event and dispatches it.
void Drain() {
  win::Event e;
  while (win::Next(e, false)) win::Dispatch(e);
}
// Runs the script's steps and dispatches their events (without the close
// of the main window that ends a script).
void RunSteps(const std::string& script) {
  win::headless::AddScript(script);
  win::Event e;
  while ((win::headless::ScriptLeft() > 0 || win::Pending() > 0) && win::Next(e, true)) win::Dispatch(e);
}
void Press(int window, int x, int y, int mods = 0) {
  win::Post({.type = win::EventType::kButtonDown, .window = window, .x = x, .y = y, .button = 1, .mods = mods});
}
void Release(int window, int x, int y, int mods = 0) {
  win::Post({.type = win::EventType::kButtonUp, .window = window, .x = x, .y = y, .button = 1, .mods = mods});
}

// The output window's scroll bar brings back what scrolled away: the
// first line of a run's summary, by the arrows, the track and the thumb.
TEST_F(GraphicsMode, OutputWindowScrollsBackToTheSummary) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "SCRL"}, {"STATUS", "NEW"}});
  WiMainStart();
  WiOutputText("Summary of run R1");
  for (int i = 1; i < 60; ++i) WiOutputText(("element " + std::to_string(i) + " passed").c_str());
  WiOutputText("End of the summary");
  const int out = win::FindByTitle("Output");
  const win::Window* w = win::Get(out);
  ASSERT_NE(w, nullptr);
  const int width = w->client.width(), height = w->client.height();
  const int lines = static_cast<int>(TextLines(ui::gfx::OutputText()).size()) + 1;  // the empty last line
  const int last = OutputTopLine();
  ASSERT_GT(last, 0);
  const int page = (height - 16 - 2) / kLineStep, bar = width - 8;
  EXPECT_EQ(last, lines - page);
  struct Step {
    const char* what;
    int x0, y0, x1, y1;  // pressed at, released at (a drag between)
    int top;
  };
  // The thumb stands at the bottom of the track, then at its top.
  const int above_arrow = height - 16 - 16 - 3;
  const Step steps[] = {
      {"the thumb dragged to the top", bar, above_arrow, bar, -200, 0},
      {"the down arrow", bar, height - 16 - 8, bar, height - 16 - 8, 1},
      {"the track below the thumb", bar, above_arrow, bar, above_arrow, 1 + page},
      {"the up arrow", bar, 8, bar, 8, page},
      {"the track above the thumb", bar, 20, bar, 20, 0},
  };
  for (const Step& st : steps) {
    Press(out, st.x0, st.y0);
    if (st.y1 != st.y0) win::Post({.type = win::EventType::kPointerMove, .window = out, .x = st.x1, .y = st.y1});
    Release(out, st.x1, st.y1);
    Drain();
    EXPECT_EQ(OutputTopLine(), st.top) << st.what;
  }
  EXPECT_EQ(TextLines(ui::gfx::OutputText())[0], "Summary of run R1");
}

// A click into the output window or the print window gives it the
// keyboard until a click elsewhere: the keys a person types into its
// top-level window (sent where the layer sends them, to the focus window)
// move through its text, a page key by a page.
TEST_F(GraphicsMode, ClickedTextWindowsTakeTheKeyboard) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "KEYS2"}, {"STATUS", "NEW"}});
  for (int i = 1; i <= 100; ++i) {
    WiOutputText(("output " + std::to_string(i)).c_str());
    WiPrintWinAppend(("printed " + std::to_string(i)).c_str());
  }
  // The command panel on, then a click into the output window.
  Loop("click \"Toggle command input mode\" 2 2\nclick Output 3 3\n");
  const int output = win::FindByTitle("Output");
  const int print_edit = win::FindByTitle("Print");
  ASSERT_NE(print_edit, 0);
  const int print_top = win::Get(print_edit)->parent;
  EXPECT_EQ(win::Focus(), output);
  struct Window {
    const char* name;
    int clicked, top_level;
    int (*top)();
    const std::string* text;
  };
  const Window windows[] = {
      {"output", output, ui::gfx::MainWindow(), OutputTopLine, &ui::gfx::OutputText()},
      {"print", print_edit, print_top, PrintWindowTopLine, PrintWindowText()},
  };
  for (const Window& w : windows) {
    if (w.clicked == print_edit) {
      Press(print_edit, 3, 3);
      Release(print_edit, 3, 3);
      Drain();
      EXPECT_EQ(win::Focus(), print_edit);
    }
    const int lines = static_cast<int>(TextLines(*w.text).size()) + 1;  // the empty last line
    const int p = (win::Get(w.clicked)->client.height() - ctl::kScrollBar - 2) / kLineStep, last = lines - p;
    ASSERT_GT(last, 2 * p) << w.name;
    struct Step {
      int key, mods, top;
    };
    const Step steps[] = {{ctl::kKeyHome, win::kModCtrl, 0},
                          {ctl::kKeyPageDown, 0, p},
                          {ctl::kKeyDown, 0, p},
                          {ctl::kKeyPageUp, 0, 0},
                          {ctl::kKeyEnd, win::kModCtrl, last}};
    for (const Step& st : steps) {
      win::Post(
          {.type = win::EventType::kKeyDown, .window = win::KeyTarget(w.top_level), .key = st.key, .mods = st.mods});
      Drain();
      EXPECT_EQ(w.top(), st.top) << w.name << " key " << st.key;
    }
  }
  // Keys typed into the main window while the print window has the keyboard
  // go to the command line.
  win::Post({.type = win::EventType::kChar, .window = win::KeyTarget(ui::gfx::MainWindow()), .key = 'x'});
  Drain();
  EXPECT_EQ(ui::gfx::EditText(), "x");
}

// When a display shrinks the output window, its last line stays in view;
// a window scrolled back keeps its place.
TEST_F(GraphicsMode, OutputWindowKeepsItsEndInViewWhenADisplayShrinksIt) {
  struct Case {
    const char* what;
    bool scrolled_back;
  };
  for (const Case c : {Case{"at the end", false}, Case{"scrolled back", true}}) {
    Reset();
    Start(1024, {{"PREFIX", " "}, {"NAME", "SHRINK"}, {"STATUS", "NEW"}});
    WiMainStart();
    for (int i = 1; i <= 12; ++i) WiOutputText(("message " + std::to_string(i)).c_str());
    const int out = win::FindByTitle("Output");
    ASSERT_EQ(OutputTopLine(), 0) << c.what;  // all of it shown
    if (c.scrolled_back) {
      for (int i = 13; i <= 60; ++i) WiOutputText(("message " + std::to_string(i)).c_str());
      win::Post({.type = win::EventType::kKeyDown, .window = out, .key = ctl::kKeyHome, .mods = win::kModCtrl});
      Drain();
      ASSERT_EQ(OutputTopLine(), 0) << c.what;
    }
    GraphicsWindow();
    Drain();
    ASSERT_NE(GraphicsRect().width, 0) << c.what;
    const int lines = static_cast<int>(TextLines(ui::gfx::OutputText()).size()) + 1;  // the empty last line
    const int shown = (win::Get(out)->client.height() - ctl::kScrollBar - 2) / kLineStep;
    ASSERT_LT(shown, 12) << c.what;
    EXPECT_EQ(OutputTopLine(), c.scrolled_back ? 0 : lines - shown) << c.what;
  }
}

// The clipboard buttons act on the selection of the text window last used:
// the output window (read-only: Cut copies nothing away) and a dialog's
// field.
TEST_F(GraphicsMode, ClipboardButtonsUseTheSelection) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "CLIP"}, {"STATUS", "NEW"}});
  WiMainStart();
  WiOutputText("first line");
  const int out = win::FindByTitle("Output");
  const int cut = ControlWindow(kIdCut), copy = ControlWindow(kIdCopy), paste = ControlWindow(kIdPaste);
  auto click = [](int button) {
    Press(button, 2, 2);
    Release(button, 2, 2);
    Drain();
  };
  // "first" of the output window's first line dragged over.
  const int top = OutputTopLine();
  const int y = 1 + (0 - top) * kLineStep + 5;
  Press(out, 3 + 1, y);
  win::Post({.type = win::EventType::kPointerMove, .window = out, .x = 3 + 5 * 7 + 1, .y = y});
  Release(out, 3 + 5 * 7 + 1, y);
  Drain();
  click(copy);
  EXPECT_EQ(win::Clipboard(), "first");
  click(cut);
  EXPECT_EQ(ui::gfx::OutputText().substr(0, 10), "first line");

  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Fatigue");
  ASSERT_NE(dialog, nullptr);
  FiDlgOpen(dialog);
  MenuItem* note = WithIdent(dialog, "Note");
  ASSERT_NE(note, nullptr);
  const int field = ItemWindow(note);
  Press(field, 3, 3);
  Release(field, 3, 3);
  win::Post({.type = win::EventType::kKeyDown, .window = field, .key = 35, .mods = win::kModShift});
  Drain();
  struct Step {
    int button;
    const char* text;
    const char* clipboard;
  };
  for (const Step& st : {Step{cut, "", "none"}, Step{paste, "none", "none"}, Step{paste, "nonenone", "none"}}) {
    click(st.button);
    EXPECT_EQ(ctl::ControlOf(note)->text, st.text);
    EXPECT_EQ(win::Clipboard(), st.clipboard);
  }
}

// F1 in a field gives one help message (a box with the question icon)
// holding the field's line-mode help and the help of a field in a dialog.
TEST_F(GraphicsMode, HelpKeyInAFieldGivesItsLineModeHelpInOneMessage) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "HLP"}, {"STATUS", "NEW"}});
  MenuItem* dialog = ui::test::FindLabel(ui::MenuBarItem(), "Fatigue");
  ASSERT_NE(dialog, nullptr);
  FiDlgOpen(dialog);
  MenuItem* count = WithIdent(dialog, "Cnt");
  ASSERT_NE(count, nullptr);
  // The help line mode gives on "??" at the field.
  const std::string line_mode = CaptureOutput([count] { FiTtyDetailHelp(count, ""); });
  ASSERT_FALSE(line_mode.empty());
  win::ClearLog();
  const std::string h = "@" + std::to_string(ItemWindow(count));
  RunSteps("click " + h + " 3 3\nkey " + h + " F1\n");
  std::vector<std::string> boxes;
  for (const std::string& l : win::LogLines())
    if (l.rfind("message box (", 0) == 0) boxes.push_back(l);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("message box (question)", 0), 0u) << boxes[0];
  std::string first = TextLines(line_mode).empty() ? "" : TextLines(line_mode)[0];
  for (const std::string& l : TextLines(line_mode))
    if (l.find_first_not_of(" -=*") != std::string::npos) {
      first = l;
      break;
    }
  EXPECT_NE(boxes[0].find(first), std::string::npos) << boxes[0] << "\n" << line_mode;
  EXPECT_NE(boxes[0].find("Click on the field to activate it"), std::string::npos) << boxes[0];
  EXPECT_LT(boxes[0].find(first), boxes[0].find("Click on the field"));
}

// The status button runs the status list program, or says it cannot
// find one.
TEST_F(GraphicsMode, StatusButtonStartsTheStatusListProgram) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "STA"}, {"STATUS", "NEW"}});
  WiMainStart();
  const int status = ControlWindow(kIdStatus);
  ASSERT_NE(status, 0);
  Press(status, 2, 2);
  Release(status, 2, 2);
  Drain();
  const std::string& out = ui::gfx::OutputText();
  EXPECT_NE(out.find("Starting status list program...\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Cannot find status list program\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Unknown:"), std::string::npos) << out;
}

// At the main window's first size (600 x 350) every entry of a long menu
// bar is in reach: the bar takes a second row, and the output window
// starts below it.
TEST_F(GraphicsMode, EveryMenuOfALongMenuBarIsInReach) {
  std::string menu = "TEST:\nKalixJnl ActTxt \"Start\"\nMenuBar \"# \" {\n";
  for (const char* name : {"Assign", "Change", "Create", "Define", "Delete", "Display", "Print", "Run", "Select",
                           "Set Options", "View", "Tools"})
    menu += std::string("  PullDownMenu \"") + name + "\" { MenuButton \"One\" ActTxt \"One\" CbkAcc CBKDumOK }\n";
  menu += "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
  Start(1024, {{"PREFIX", " "}, {"NAME", "BAR"}, {"STATUS", "NEW"}}, menu.c_str());
  WiMainStart();
  const win::Window* main = win::Get(ui::gfx::MainWindow());
  ASSERT_EQ(main->client.width(), 600);
  const int bar = win::FindByTitle("Menu bar");
  ASSERT_NE(bar, 0);
  int bottom = 0;
  std::vector<std::string> entries;
  for (int c : win::Children(bar)) {
    const win::Window* w = win::Get(c);
    entries.push_back(w->title);
    EXPECT_GE(w->x, 0) << w->title;
    EXPECT_LE(w->x + w->client.width(), main->client.width()) << w->title;
    EXPECT_LE(w->y + w->client.height(), win::Get(bar)->client.height()) << w->title;
    bottom = std::max(bottom, w->y + w->client.height());
  }
  EXPECT_EQ(entries.size(), 15u);  // with File
  EXPECT_GT(bottom, 20);           // more than one row
  EXPECT_GE(ui::gfx::OutputRect().y, bottom);
  RunSteps("click %Tools 2 2\n");
  EXPECT_NE(win::FindByTitle("Menu Tools"), 0);
}

// The File pull-down of the description has its own action text: the
// printer set-up of its entry "Select Printer..." opens all the same.
TEST_F(GraphicsMode, SelectPrinterOfTheDescriptionsFileMenuOpensThePrintSetUp) {
  const char* const menu =
      "TEST:\n"
      "KalixJnl ActTxt \"Start\"\n"
      "MenuBar \"# \" {\n"
      "  PullDownMenu \"File\" ActTxt \"Fil\" { MenuButton \"Open\" ActTxt \"+Opn\" CbkAcc CBKDumOK }\n"
      "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n"
      "}\n";
  Start(1024, {{"PREFIX", " "}, {"NAME", "PRN"}, {"STATUS", "NEW"}}, menu);
  MenuItem* select = ui::test::FindLabel(ui::MenuBarItem(), "Select Printer...");
  ASSERT_NE(select, nullptr);
  Loop("command " + Handle() + " " + std::to_string(ui::gfx::MenuId(select)) + " 0\nclick Cancel 2 2\n");
  EXPECT_TRUE(Logged("dialog \"Print Setup\" shown"));
}

}  // namespace
}  // namespace ui::gfx::test
