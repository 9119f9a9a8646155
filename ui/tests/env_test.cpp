/*
 * Runs program start-up and its built-in callbacks against small menu descriptions and checks the
 * tree, texts and settings that result. Arguments, and the version routine where one is used, must
 * be in place before FiInit, which reads the description, picks line or graphics mode and
 * completes the menus. Callbacks are called directly with an action text, whose ending selects the
 * work, and answer through a status. Output is queued first and appears on a numbered channel when
 * flushed, where OutputCapture collects it. Arguments, hooks and menus are global, so each test
 * begins and ends with a reset.
 */
#include "ui/env.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::FindLabel;
using ui::test::OutputCapture;
using ui::test::TempDir;

class Env : public ::testing::Test {
 protected:
  void SetUp() override { ui::test::ResetEnvironment(); }
  void TearDown() override { ui::test::ResetEnvironment(); }
  TempDir dir;
};

// Returns what the column layout prints for the texts. Earlier queued output is discarded first so
// that it cannot mix in, and the capture only has to exist before the flush, since FiOutColumns
// merely queues.
std::string Columns(const std::vector<const char*>& texts) {
  WfListNode* list = nullptr;
  WfListNode* last = nullptr;
  // The first text creates the list and sets its head; later ones are linked behind the last node.
  // With no texts the list stays null, which must print nothing.
  for (const char* t : texts) last = last ? WfListInsAfter(last, t) : (list = WfListNew(t));
  FiOutDiscard();
  FiOutColumns(list);
  OutputCapture out;
  FiOutFlush(100, nullptr);
  WfListFree(list);
  return out.Chan(100);
}

TEST_F(Env, ColumnAndListOutput) {
  // Widths 10 and 3: 71 / 13 = 5 columns.
  std::string t = Columns({"abcdefghij", "abc", "x", "y", "z", "w"});
  // Each cell is 10 wide with a gap of 3, so the sixth text starts a second row. The fifth cell of
  // the full row has no gap after it, but the lone w does.
  EXPECT_EQ(t,
            "     abcdefghij   abc          x            y            z         \n"
            "     w            \n");
  EXPECT_EQ(Columns({}), "");
  WfListNode* list = WfListNew("one");
  WfListInsAfter(list, "two");
  FiOutList(list);
  OutputCapture out;
  FiOutFlush(100, nullptr);
  EXPECT_EQ(out.Chan(100), "     one\n     two\n");
  WfListFree(list);
}

TEST_F(Env, CompiledDescriptionCharacters) {
  // The null pointer marks the end of the lines. Reading adds a line feed after each of them,
  // including the last.
  static const char* const lines[] = {"ab", "c", nullptr};
  FiSetCompiledDescription(lines);
  std::string got;
  // c is an int so that the end value -1 stays distinct from every character. The reading position
  // is kept between calls, and the end is reported again on a further call.
  for (int c; (c = FiDescGetc(nullptr)) != -1;) got += static_cast<char>(c);
  EXPECT_EQ(got, "ab\nc\n");
  EXPECT_EQ(FiDescGetc(nullptr), -1);
}

// Has neither a File nor a Help menu, so start-up has to add both around the two menus given here.
const char* const kMenu = R"(T:
MenuBar {
  PullDownMenu "Run" { Separator }
  PullDownMenu "debug" { MenuButton "Show" ActTxt "Dbg+Vis" CbkAcc FiDebugVisCbk }
}
)";

// Fills in the identification texts. Two fields are left blank on purpose: one test checks that a
// blank text is marked as undefined.
void Version(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  module.assign("VERGOL");
  subtitle.assign("Stochastic fatigue");
  version.assign("5.3-03");
  update.fill();
  fifth.fill();
  date.assign(" 8-OCT-2009");
}

TEST_F(Env, InitBuildsTheTreeInLineMode) {
  std::string path = dir.file("menu.mnu");
  ui::test::WriteFile(path, kMenu);
  SetArgByName("MENUFILE", path.c_str());
  SetArgByName("INTERFACE", "line");
  JvRegister(rt::AsRoutine(Version), "VERSION_0", 1);
  char prog[] = "vergol";
  char* argv[] = {prog, nullptr};
  FiInit(1, argv);
  EXPECT_EQ(ui::GraphicsMode(), 0);
  EXPECT_EQ(ui::Initialised(), 1);
  // FiInit writes to argv: the program name is replaced by T, the label at the head of the
  // description.
  EXPECT_STREQ(argv[0], "T");
  // The title joins module and version from the Version routine with two blanks.
  EXPECT_EQ(ui::ProgramTitle(), "VERGOL  5.3-03");
  EXPECT_EQ(ui::Identification("Version Date"), " 8-OCT-2009");
  // The test registered only VERSION_0, so these entries must come from FiInit itself.
  EXPECT_NE(JvFindEntry("CBKMsgOK"), nullptr);
  EXPECT_NE(JvFindEntry("FiDebugCbkCbk"), nullptr);
  EXPECT_STREQ(FiCurrentState(), "None");
  EXPECT_EQ(FiFlags(), (FiTextList{"AlwaysActive"}));
  // The File menu comes first; the Debug menu is found ignoring case.
  MenuItem* bar = ui::MenuBarItem();
  ASSERT_NE(bar, nullptr);
  MenuItem* file = bar->child;
  EXPECT_EQ(file->labels, (FiTextList{"File"}));
  EXPECT_EQ(ui::menus::DumpTree(file),
            "PullDown \"File\"\n"
            "  MenuButton \"Select Printer...\" ActTxt=Fil+Pri+Set CbkAcc=FileMenuCbk NoLog Graphics\n"
            "  Separator IfAppState=NoClipboardToolbar,NoLinemodeToolbar NoLog Graphics\n"
            "  MenuButton \"Enable Command Line Input\" ActTxt=Fil+Linemode+On CbkAcc=FileMenuCbk "
            "IfAppState=NoLinemodeToolbar NoLog Graphics\n"
            "  MenuButton \"Show Clipboard Buttons\" ActTxt=Fil+Clipboard+On CbkAcc=FileMenuCbk "
            "IfAppState=NoClipboardToolbar NoLog Graphics\n");
  EXPECT_EQ(ui::DebugMenu(), FindLabel(bar, "debug"));
  // The Help menu is added at the end.
  MenuItem* help = bar->child;
  while (help->next) help = help->next;
  EXPECT_EQ(help->labels, (FiTextList{"Help"}));
  MenuItem* commands = FindLabel(help, "Commands");
  ASSERT_NE(commands, nullptr);
  // The kind of callback adds the last part: Hlp+Lin+Com becomes Hlp+Lin+Com+Acc. The caller frees
  // the text.
  char* act = FiCbkActionTxt(commands, kCbkAcc);
  EXPECT_STREQ(act, "Hlp+Lin+Com+Acc");
  std::free(act);
  EXPECT_EQ(commands->cbkAcc, "HelpLineCommCbk");
  EXPECT_EQ(FindLabel(help, "Overall"), nullptr);
  EXPECT_NE(FindLabel(help, "Status List program"), nullptr);

  // The debug menu is shown and hidden by its callback.
  char vis[] = "Dbg+Hid+Acc";
  // A value the callback does not answer with, so the 0 below shows that status was really set.
  int status = -5;
  FiDebugVisCbk(vis, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ui::DebugMenu()->obsolete, 1);
  char other[] = "Dbg+Xyz+Acc";
  FiDebugVisCbk(other, status);
  EXPECT_EQ(status, 1);

  // In line mode the start has no loop of its own yet: it reports.
  EXPECT_EXIT(FiStart(1, argv), testing::ExitedWithCode(1), "STARTUP ERROR: The event handler did not get control.");
}

TEST_F(Env, FullIdentificationHoldsTheInstallationTexts) {
  JvRegister(rt::AsRoutine(Version), "VERSION_0", 1);
  // Works without FiInit; the registered version routine is enough to supply the module texts.
  FiRefreshIdentification(1);
  EXPECT_EQ(ui::Identification("Module"), "VERGOL");
  EXPECT_EQ(ui::Identification("Access Time").size(), 20u);
  // rfind with position 0 tests only the start of the text, so the system's release may follow.
  EXPECT_EQ(ui::Identification("Oper System").rfind("Linux", 0), 0u);
  // Impl Update was blank: marked undefined.
  char* t = FiAiTypeText("Impl Update");
  EXPECT_STREQ(t, "UND");
  std::free(t);
}

TEST_F(Env, ModeChoiceAndAnExistingFileMenu) {
  std::string path = dir.file("menu.mnu");
  ui::test::WriteFile(path, "T:\nMenuBar { PullDownMenu \"Run\" { Separator } PullDownMenu \"File\" { Separator } }\n");
  SetArgByName("MENUFILE", path.c_str());
  // Together with the parent address below, WINDOWS ends in line mode, whereas PICK further down
  // gives graphics mode.
  SetArgByName("INTERFACE", "WINDOWS");
  SetArgByName("PARENT-NETADDR", "5");
  char prog[] = "vergol";
  char* argv[] = {prog, nullptr};
  FiInit(1, argv);
  EXPECT_EQ(ui::GraphicsMode(), 0);
  // No version routine is registered here, so the title falls back to the program name from argv.
  EXPECT_EQ(ui::ProgramTitle(), "vergol");
  MenuItem* bar = ui::MenuBarItem();
  EXPECT_EQ(bar->child->labels, (FiTextList{"Run"}));
  MenuItem* file = bar->child->next;
  // The File menu keeps its second place and its own separator, and the added entries follow
  // behind another one. The 40 characters are the heading of 16 and two separator lines of 12.
  EXPECT_EQ(ui::menus::DumpTree(file).substr(0, 40), "PullDown \"File\"\n  Separator\n  Separator\n");
  EXPECT_EQ(ui::DebugMenu(), nullptr);
  char vis[] = "Dbg+Vis+Acc";
  int status = 0;
  FiDebugVisCbk(vis, status);
  // Dbg+Vis is a known action, but without a debug menu there is nothing to show, so the callback
  // answers 1.
  EXPECT_EQ(status, 1);

  // Clears the first start completely, including the parent address, before FiInit runs again with
  // another interface.
  ui::test::ResetEnvironment();
  SetArgByName("MENUFILE", path.c_str());
  SetArgByName("INTERFACE", "PICK");
  FiInit(1, argv);
  EXPECT_EQ(ui::GraphicsMode(), 1);
}

// EXPECT_EXIT runs its statement in a child process, so neither the exit nor the redirected output
// affects the test program.
TEST_F(Env, StartBeforeInit) {
  char prog[] = "vergol";
  char* argv[] = {prog, nullptr};
  // The text goes to standard output; the child sends it where the death
  // test looks.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        FiStart(1, argv);
      },
      testing::ExitedWithCode(1), "PROGRAMMING ERROR: FiInit has not been called before FiStart.");
}

// At file scope because the journal hook is a lambda that captures nothing.
std::vector<std::pair<int, std::string>> g_comments;

TEST_F(Env, JournalCopiesAreCommentLines) {
  ui::Journal().comment = [](int level, const char* text) { g_comments.emplace_back(level, text); };
  g_comments.clear();
  FiOutSetHook(ui::JournalCopy);
  OutputCapture out;
  // Four calls give two comments: a text sent with -1 is completed by the call with 0 after it,
  // whose blank text adds no line. The second argument of that closing call decides the level, 0
  // giving 1 and 2 giving 2.
  FiOutChanLine(-1, 0, "copied");
  FiOutChanLine(0, 0, " ");
  FiOutChanLine(-1, 0, "again");
  FiOutChanLine(0, 2, " ");
  ASSERT_EQ(g_comments.size(), 2u);
  EXPECT_EQ(g_comments[0], std::make_pair(1, std::string("copied\n")));
  EXPECT_EQ(g_comments[1], std::make_pair(2, std::string("again\n")));
  FiOutSetHook(nullptr);
}

std::string g_printed;

TEST_F(Env, PrintWindowLinesAndPager) {
  WiPrintWinLine("no window   ");  // nothing happens without a window layer
  ui::Windows().printWindowLine = [](const char* t) { g_printed += t; };
  g_printed.clear();
  WiPrintWinLine("Page 1   ");
  // The blanks at the end are cut, and the line is closed with carriage return and line feed.
  EXPECT_EQ(g_printed, "Page 1\r\n");
  // Without a pager hook the answer is 1; with one, its own answer is passed on.
  EXPECT_EQ(FiPagerAction(), 1);
  ui::LineMode().pager = [] { return 2; };
  EXPECT_EQ(FiPagerAction(), 2);
}

int printer_setups = 0;

// The File menu's callback knows its texts at the end of the action text,
// after the part of a File pull-down of the description.
TEST_F(Env, FileMenuCallbackRequestsStates) {
  // Acc+More contains a known text, but not at its end, so it must do nothing. Actions that match
  // nothing still answer status 0.
  struct Case {
    const char* action;
    const char* state;  // the state asked to be cleared, "" none
    int setups;         // printer set-ups opened
  };
  const Case cases[] = {
      {"Fil+Linemode+On+Acc", "NoLinemodeToolbar", 0},
      {"FilFil+Linemode+On+Acc", "NoLinemodeToolbar", 0},
      {"FilFil+Clipboard+On+Acc", "NoClipboardToolbar", 0},
      {"Fil+Pri+Set+Acc", "", 1},
      {"FilFil+Pri+Set+Acc", "", 1},
      {"Fil+Pri+Set+Acc+More", "", 0},
      {"Fil+Opn+Acc", "", 0},
  };
  ui::Windows().printerSetup = [] { ++printer_setups; };
  for (const Case& c : cases) {
    // Removes the request left by the case before, which would otherwise be read as the result of
    // this one.
    FiAiDelete("ClrAppState");
    printer_setups = 0;
    std::string text = c.action;
    int status = 5;
    // The callback takes a char pointer that is not const, so it gets a copy of the literal.
    FileMenuCbk(text.data(), status);
    EXPECT_EQ(status, 0) << c.action;
    char** v = nullptr;
    int n = 0;
    FiAiGetTextVec("ClrAppState", v, n);
    // v[0] may be read only when n is above 0, since a case without a request has no first text.
    EXPECT_EQ(n > 0 ? std::string(v[0]) : std::string(), c.state) << c.action;
    WfStrVecFree(n, v);
    EXPECT_EQ(printer_setups, c.setups) << c.action;
  }
  ui::Windows().printerSetup = nullptr;
}

TEST_F(Env, DebugDialogCallback) {
  OutputCapture out;
  // The ending selects the direction: Upd puts the current settings where the dialog reads them,
  // and Acc takes the entered ones back.
  char upd[] = "Dbg+Cbk+Upd";
  int status = 5;
  FiDebugCbkCbk(upd, status);
  EXPECT_EQ(status, 0);
  char* t = nullptr;
  FiAiGetText("Buffer", t);
  EXPECT_STREQ(t, "Off");
  std::free(t);
  FiAiPutText("Header", "All");
  FiAiPutText("XSPr", "Error");
  // Not a valid setting: the dump switch stays 0 and no message is printed for it, while the other
  // two settings take effect.
  FiAiPutText("Buffer", "Bogus");
  char acc[] = "Dbg+Cbk+Acc";
  FiDebugCbkCbk(acc, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ui::CallbackTraceLevel(), 2);
  EXPECT_EQ(ui::XsPrintLevel(), 1);
  EXPECT_EQ(ui::BufferDumpSwitch(), 0);
  EXPECT_EQ(out.Chan(100), "Setting Callback Header Debug option to: All\nSetting XS print switch to: Error\n");
  // The same value again: no message, the level set again.
  out.Clear();
  // This text leaves the level 2 set by "All" in place.
  FiAiPutText("Header", "Unknown");
  FiDebugCbkCbk(acc, status);
  EXPECT_EQ(out.Chan(100), "");
  EXPECT_EQ(ui::CallbackTraceLevel(), 2);
  // Fil is neither of the two endings handled above, so the callback answers 1 and reports the
  // whole action text on channel 102.
  char fil[] = "Dbg+Cbk+Fil";
  FiDebugCbkCbk(fil, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out.Chan(102), "FiDebugCbkCbk called with illegal Action: Dbg+Cbk+Fil\n");
}

}  // namespace
