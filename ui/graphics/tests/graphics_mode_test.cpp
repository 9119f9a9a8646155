// Graphics mode on the headless window layer: the main window's place and
// layout, the start dialog, commands typed into the command panel or
// chosen from the menu, picking on the graphics window, and the end of an
// unattended run.
#include "ui/graphics/graphics_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/help.h"
#include "ui/journal.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/startdlg.h"
#include "ui/tests/ui_test_util.h"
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
  void Start(int width, const std::vector<std::pair<const char*, const char*>>& args = {}) {
    win::headless::SetDesktop({width, 768, 340, 256});
    win::SetBackend(win::headless::MakeBackend({width, 768, 340, 256}));
    const std::string menu = dir_.file("test.mnu");
    ui::test::WriteFile(menu, kMenu);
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
  static std::string Handle() { return "@" + std::to_string(ui::gfx::MainWindow()); }
  static bool Logged(const std::string& text) {
    for (const std::string& l : win::LogLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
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
                             "click %Cnt 3 3\nchar %Cnt \b12\nkey %Cnt Return\n"
                             "click %Note 3 3\nchar %Note \b\b\b\bthe note\nkey %Note Return\n"
                             "click %OK 2 2\n";
  EXPECT_EQ(Loop(script), 0);
  const std::string jnl = ui::test::ReadFile("RUN8.jnl");
  EXPECT_NE(jnl.find("\nRUN FATIGUE 12 'the note'\n"), std::string::npos) << jnl;
}

TEST_F(GraphicsMode, PickWithinTwoPixels) {
  Start(1024, {{"PREFIX", " "}, {"NAME", "RUN6"}, {"STATUS", "NEW"}});
  win::WindowSpec spec;
  spec.kind = win::Kind::kChild;
  spec.parent = ui::gfx::MainWindow();
  spec.title = "Graphics";
  spec.width = 200;
  spec.height = 100;
  const int g = win::Create(spec);
  std::vector<std::vector<int>> picks;
  ui::gfx::SetPickHandler([&](int w, int x, int y, int b, int k) { picks.push_back({w, x, y, b, k}); });
  win::Post({win::EventType::kUser, ui::gfx::MainWindow(), 0, 0, 0, g, 0, 0});
  const std::string gh = "@" + std::to_string(g);
  Loop("press " + gh + " 50 30\nrelease " + gh + " 52 28\n" + "press " + gh + " 10 10 shift\nrelease " + gh +
       " 13 10 shift\n" + "press " + gh + " 10 10 ctrl\nrelease " + gh + " 10 10 ctrl\nclose " + Handle() + "\n");
  win::Window* gw = win::Get(g);
  ASSERT_NE(gw, nullptr);
  const int height = gw->client.height();
  EXPECT_EQ(picks, (std::vector<std::vector<int>>{{g, 52, height - 28, 1, 1}, {g, 10, height - 10, 1, 3}}));
  // The graphics window takes the output window's place, square.
  const Rect gr = ui::gfx::GraphicsRect();
  EXPECT_EQ(gr.width, gr.height);
  EXPECT_EQ(ui::gfx::OutputRect().y, gr.y + gr.height + 7);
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

}  // namespace
}  // namespace ui::gfx::test
