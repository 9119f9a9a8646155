/*
 * Drives the line-mode command interpreter, its journal, its help and its programming mode the way
 * a user or a command file would. A test loads a menu description held in a string, registers C++
 * callbacks under the names the description uses, and feeds command lines through Run. Results are
 * read back from the captured output channels, the menu items, the journal file and the exit code,
 * which arrives as a thrown exception. The interpreter and its helpers keep state outside the
 * fixture, so it is reset around each test and often between cases. Callbacks can reach no
 * fixture, so they record into static or global variables that the tests clear before use.
 */
#include "ui/line/linemode.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/help.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/journal_testing.h"
#include "ui/line/line_internal.h"
#include "ui/line/progmode.h"
#include "ui/startdlg.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::FindLabel;
using ui::test::OutputCapture;
using ui::test::ReadFile;
using ui::test::TempDir;

// Carries the exit code out of the interpreter in place of a real process exit, so that the test
// program survives an exit and Run can return the code to the test.
struct ExitCalled {
  int code;
};
// Installed as the exit function. It must not return: the code that asks for an exit counts on
// nothing after it being run, and throwing unwinds to the catch in Run or in the test just as a
// real exit would end the program.
void ThrowExit(int code) { throw ExitCalled{code}; }

// The menu most tests share, so a changed label, bound or default shows up in many expected texts.
// Action texts are joined along the path: accepting Fat gives Run+Fat+Acc. CBKMsgOK makes an
// action text visible on channel 100, while CBKMsgErr shows it on 101 and refuses. The fill of
// Colours, CBKDumOK, puts nothing in the list, which the test of an empty list relies on;
// FillObjects and FillNumbers have to be registered by the tests that need those lists.
const char* const kMenu = R"(TEST:
DefineList "Colours" Ident "Colours" CbkFil CBKDumOK
DefineList "Objects" Ident "Objects" Type "NAME" CbkFil FillObjects
DefineList "Numbers" Ident "Numbers" Type "INTEGER" CbkFil FillNumbers
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    RefCopy DialogBox Fat
    MenuButton "Plain Text" ActTxt "+Pla" CbkAcc CBKMsgOK
  }
  PullDownMenu "Set" ActTxt "Set" {
    MenuButton "Command Input Level" ActTxt "+Cil" CbkAcc CBKMsgOK
    MenuButton "Command Output" ActTxt "+Cou" CbkAcc CBKMsgOK
    MenuButton "Fails" ActTxt "+Fai" CbkAcc CBKMsgErr
    RefCopy DialogBox Opt
  }
  PullDownMenu "Select" ActTxt "Sel" {
    RefCopy DialogBox Sel
    RefCopy DialogBox Pic
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
Fat: {
  DialogBox "Fatigue Check" ActTxt "+Fat" CbkUpd CBKMsgOK {
    Real "Angle" Ident "Ang" Bounds <0:90] Default "45"
    Integer "Count" Ident "Cnt" Bounds [1:20]
    Text "Title" Ident "Tit" Default "none"
    RadioBox "Mode" Ident "Mode" Default "Fast" { RadioButton "Fast" RadioButton "Slow" }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
Sel: {
  DialogBox "Objects" ActTxt "+Obj" {
    MListBox "Object" Ident "Obj" List "Objects"
    MListBox "Number" Ident "Num" List "Numbers"
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
Pic: {
  DialogBox "Pick Items" ActTxt "+Pic" {
    Selection "Items" ActTxt "+Itm" CbkAcc CBKMsgOK Action ("Clear", "Include", "Exclude", "Only", "List") {
      Name "Item" Ident "Itm"
    }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
Opt: {
  DialogBox "Options" ActTxt "+Opt" {
    ToggleButton "Verbose" Ident "Verb" Default "On"
    TextEdit "Notes" Ident "Notes"
    ListBox "Colour" Ident "Col" List "Colours"
    OptionMenu "Kind" Ident "Kind" { OptionButton "Fixed" OptionButton "Custom" Transparent { Real "Size" Ident "Siz" } }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
)";

// Shared set-up for the tests: a temporary folder that lasts as long as the test, the menu bar of
// the loaded description, and the helpers that run lines and tell where the interpreter stands. A
// test calls Load before it looks up items or runs menu commands; tests of the scanner, the
// journal or the expressions alone do without it.
class LineModeTest : public ::testing::Test {
 protected:
  // The environment is reset before the line-mode modules, and the exit hook goes in after the
  // resets. Interactive 0 stands for input that is not a terminal, where a wrong word ends the
  // program with code 1; a test that wants to go on after a refusal sets it to 1.
  void SetUp() override {
    ui::test::ResetEnvironment();
    ResetLine();
    ui::line::SetExitForTests(ThrowExit);
    ui::line::SetInteractiveForTests(0);
  }
  // Takes the hook away again, so that ThrowExit cannot be called outside a test that is ready to
  // catch its exception.
  void TearDown() override {
    ResetLine();
    ui::line::SetExitForTests(nullptr);
    ui::test::ResetEnvironment();
  }
  // Clears the state of the interpreter, the journal, the programming mode, the start-up and the
  // help. It is static and separate from SetUp because some tests start over in the middle; those
  // that go on to run lines install ThrowExit again after it.
  static void ResetLine() {
    ui::line::ResetForTests();
    ui::journal::ResetForTests();
    ui::prog::ResetForTests();
    ui::startdlg::ResetForTests();
    ui::help::ResetForTests();
  }
  // Starts the environment in line mode on the description.
  void Load(const char* text = kMenu, bool line = true) {
    // The description is written to a file because the start-up takes it by name, through the
    // MENUFILE argument. Both arguments have to be set before FiInit reads them; without INTERFACE
    // set to LINE the program starts in graphics mode, which the test of the main window's command
    // line asks for with line false.
    std::string path = dir.file("test.mnu");
    ui::test::WriteFile(path, text);
    SetArgByName("MENUFILE", path.c_str());
    if (line) SetArgByName("INTERFACE", "LINE");
    FiLineModeInstall();
    // FiInit takes an argv of writable strings, as main gets it, so the program name is copied
    // into a buffer with its own terminating zero, and the array ends with a null pointer.
    std::vector<char> name(program.begin(), program.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    FiInit(1, argv);
    // Installed again after the start-up, so that an exit asked for by a later line reaches Run as
    // an exception whatever hook the start-up left in place.
    ui::line::SetExitForTests(ThrowExit);
    menuBar = ui::MenuBarItem();
    // The fatal form of the check needs a function that returns void, which is why Load hands the
    // menu bar over in a member and not as its result.
    ASSERT_NE(menuBar, nullptr);
  }
  // Runs lines; the exit code when the program would have ended, else -1.
  int Run(const std::vector<std::string>& lines) {
    // Lines run in order until one ends the program; those after it are not run. The prompt is
    // assigned from each line that returns, so after an exit it still holds the answer to the last
    // line before it.
    try {
      for (const std::string& l : lines) prompt = FiTtyCommand(l);
    } catch (const ExitCalled& e) {
      return e.code;
    }
    // No exit code used here is negative, so -1 cannot be mistaken for an orderly end (0) or a
    // forced one (1).
    return -1;
  }
  // Tells where the interpreter is waiting, by the first label of its current item: Angle after
  // RUN FAT, Test at the top level. It gives an empty text when there is no current item or the
  // item has no label.
  std::string Label() {
    MenuItem* m = FiTtyCurrentItem();
    return m && !m->labels.empty() ? m->labels[0] : "";
  }

  TempDir dir;
  // Passed to FiInit as the program's name. The test of the help entries changes it before Load,
  // since the entries offered differ for the name status, in either case.
  std::string program = "TEST";
  MenuItem* root = nullptr;
  MenuItem* menuBar = nullptr;
  // What the interpreter answered to the last line that returned, such as "Angle? /45/" with the
  // default between slashes, or ">> " when it waits for the rest of a joined line.
  std::string prompt;
};

// The names overlap on purpose: A*1 fits A1, A11, AB1 and ABXC1, while A12 can only begin A123.
// INCA is there to make INC ambiguous with the word INCLUDE. The count passed on must follow the
// array.
void FillObjects(char*, int& status) {
  const char* v[] = {"A1", "A11", "A123", "AB1", "ABXC1", "ABYC2", "B1", "B2", "C45", "INCA"};
  FiAiPutTextVec("Objects", v, 10);
  status = 0;
}

// Whole numbers for the Numbers list, given as integers and not as texts, so that selections from
// it can be tried with GROUP and with a value that is not whole.
void FillNumbers(char*, int& status) {
  const int v[] = {1, 2, 3, 4, 5, 6};
  FiAiPutIntVec("Numbers", v, 6);
  status = 0;
}

// Empties the token queue into one text, each token as kind:text:typed and a closing bar. The text
// is the value after scanning, the typed part what was written: 'it''s ok' gives 3:it's ok:'it''s
// ok'|. Since the tokens are consumed, a second call straight after gives an empty text.
std::string Drain() {
  std::string s;
  FiToken t;
  while (FiTtyNextToken(t)) s += std::to_string(t.kind) + ":" + t.text + ":" + t.typed + "|";
  return s;
}

// Feeds every token of LINE to the item's input; the result of the last one.
int FeedItem(MenuItem* item, const char* line) {
  // The tokens go straight to the item, without the command stack, so neither the menu above it
  // nor the prompt plays a part. A refused token does not stop the feeding, which lets a case show
  // what the item makes of the tokens after a refusal.
  FiTtyTokenize(line);
  FiToken t;
  // The result stays 0 when the line yields no token. The last argument of the input call receives
  // an item that the callers of this helper have no use for.
  int r = 0;
  MenuItem* chosen = nullptr;
  while (FiTtyNextToken(t)) r = FiTtyMenuItemInput(item, t, chosen);
  return r;
}

TEST_F(LineModeTest, TokenKindsOfCommandLines) {
  // Programming mode is installed for the case with $ 2+3 $, which gives the expression as a token
  // of kind 12 and then its value, 5, as an ordinary whole number.
  FiProgInstall();
  struct Case {
    const char* line;
    const char* tokens;
  } cases[] = {
      {"RUN 12 -3 1.5e3 1D2 a_b-c x/y", "4:RUN:RUN|1:12:12|1:-3:-3|2:1.5e3:1.5e3|2:1D2:1D2|4:a_b-c:a_b-c|5:x/y:x/y|"},
      {"'it''s ok' ''", "3:it's ok:'it''s ok'|3::''|"},
      {": ; .. <<< loop End -? @? @..",
       "6::::|7:;:;|9:..:..|23:<<<:<<<|18:LOOP:LOOP|19:END:END|15:-?:-?|16:@?:@?|20:@..:@..|"},
      {"wor? ? abc?? ??", "8:wor:wor?|8::?|14:abc:abc??|14::??|"},
      {"#RUN @cmd 3", "10:#:#|4:RUN:RUN|17:@:@|4:cmd:cmd|1:3:3|"},
      {":abc (a b) x)", "6::::|4:abc:abc|21:(:(|4:a:a|4:b:b|22:):)|4:x:x|22:):)|"},
      {"A % the rest ; here", "4:A:A|11:% the rest ; here:% the rest ; here|"},
      {"2147483647 2147483648", "1:2147483647:2147483647|2:2147483648:2147483648|"},
      {"   ", "6::::|"},
      {"X $ 2+3 $ Y", "4:X:X|12: 2+3 :% $ 2+3 $|1:5:5|4:Y:Y|"},
  };
  // Some pairs to keep in mind when changing the scanner: 2147483647 is a whole number (kind 1)
  // but 2147483648 no longer fits an int and becomes a real (kind 2). A blank line gives the same
  // kind as ":", 6, with an empty text, which is how an empty line comes to take a default. A word
  // with ? attached keeps the word as its text, so wor? yields wor.
  for (const Case& c : cases) {
    FiTtyTokenize(c.line);
    EXPECT_EQ(Drain(), c.tokens) << c.line;
  }
  OutputCapture out;
  // A quote left open runs to the end of the line. The missing quote is added both to the value's
  // typed form and to what is read, and the user is warned, but the line is still used.
  FiTtyTokenize("A 'open end");
  EXPECT_EQ(Drain(), "4:A:A|3:open end:'open end'|");
  EXPECT_EQ(out.Chan(102), "Warning: Added missing ' at end of:  'open end\n");
}

TEST_F(LineModeTest, CommandWordsAbbreviationsDefaultsAndPrompts) {
  Load();
  // With no command begun, the prompt is a bare "# "; once a word is accepted it names the item
  // that is waiting.
  EXPECT_EQ(FiTtyPrompt(), "# ");
  Run({"RUN"});
  EXPECT_EQ(prompt, "Run? ");
  Run({"FAT"});
  EXPECT_EQ(Label(), "Angle");
  EXPECT_EQ(prompt, "Angle? /45/");
  // The ".." abandons the dialog opened above, so the next line starts at the top level again.
  // There r stands for RUN and f-c for FATIGUE-CHECK, each part between hyphens shortened on its
  // own.
  Run({"..", "r f-c"});
  EXPECT_EQ(prompt, "Angle? /45/");
  Run({""});  // an empty line at a field takes its default
  EXPECT_EQ(Label(), "Count");
  EXPECT_EQ(prompt, "Count? ");
  Run({";"});  // no default at Count: nothing happens
  EXPECT_EQ(Label(), "Count");
  OutputCapture out;
  // 3 answers Count, and ";" then takes none for Title and Fast for Mode, which were never typed.
  Run({"3 ;"});  // the remaining defaults accept the dialog
  // A depth of 1 means that the menu bar alone is left on the command stack, so the command has
  // ended, whether accepted or abandoned. The action text checked next tells that it was accepted.
  EXPECT_EQ(FiTtyStackDepth(), 1);
  EXPECT_NE(out.Chan(100).find("Action text: Run+Fat+Acc"), std::string::npos);
  EXPECT_EQ(FindLabel(menuBar, "Mode")->chosen, FindLabel(menuBar, "Fast"));
  EXPECT_EQ(FindLabel(menuBar, "Title")->value, "none");
  // A line ending in a backslash is joined to the next one.
  EXPECT_EQ(FiTtyCommand("RUN \\"), ">> ");
  // Supplies the rest of the joined line, so that RUN P-T runs as one command and ends at the top
  // level.
  Run({"P-T"});
  EXPECT_EQ(FiTtyStackDepth(), 1);
}

TEST_F(LineModeTest, RefusedWordsAtATerminalAndInCommandInput) {
  Load();
  // Set after Load, because these refusals have to leave the program running; the last part of the
  // test turns it off again to see the same word end it.
  ui::line::SetInteractiveForTests(1);
  OutputCapture out;
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"EX", "Input: EX does not match alternative list\n"},
      {"SET COMMAND", "Ambiguous input: COMMAND\n"},
      {"RUN FAT 95", "Angle: 95 is too large. It must be > 0 and <= 90.\n"},
      {"RUN FAT 1 7.5", "Count: 7.5 is not a whole number.\n"},
      {"RUN FAT 1 ''", "No input to: Count.\n"},
  };
  // Each case starts with ".." to leave the command that the case before left standing at its
  // refused word. EX is refused though it begins EXIT, since the exit word has to be given in
  // full. COMMAND is ambiguous because both COMMAND-INPUT-LEVEL and COMMAND-OUTPUT start with it.
  for (const Case& c : cases) {
    out.Clear();
    EXPECT_EQ(Run({"..", c.line}), -1) << c.line;
    EXPECT_EQ(out.Chan(102), c.message) << c.line;
  }
  // The refused value leaves the command where it stood.
  EXPECT_EQ(Label(), "Count");
  out.Clear();
  // Leaves the dialog first, since LOOP repeats from a place inside a command and has nothing to
  // repeat at the top.
  Run({".."});
  EXPECT_EQ(Run({"LOOP"}), -1);
  EXPECT_EQ(out.Chan(101), "It is not possible to start a LOOP at the top command level\n");
  // Command input (not a terminal): the first wrong word ends the program.
  ui::line::SetInteractiveForTests(0);
  out.Clear();
  EXPECT_EQ(Run({"EX"}), 1) << out.Chan(102) << out.Chan(101);
  EXPECT_NE(out.Chan(102).find(" *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n"), std::string::npos);
}

TEST_F(LineModeTest, CommandLineOfTheMainWindowEndsAfterMoreThan1000ErrorsInARow) {
  // Loaded without the line interface. Input is still marked as no terminal here, yet a refused
  // word does not end the program at once, as it would in line mode; the command line of the main
  // window has its own limit on errors in a row.
  Load(kMenu, false);
  ASSERT_EQ(ui::GraphicsMode(), 1);
  // The exit entry normally runs a callback that shows nothing. Exchanging it for the one that
  // reports its action text lets the last check see that it was run.
  FindLabel(menuBar, "Exit")->cbkAcc = "CBKMsgOK";
  // The six lines give three refusals, an accepted RUN that clears the count, an abort, and one
  // refusal more. The first refusal carries no hint, the second the short one and the third the
  // long one, and the last EX counts as a first again, so no third hint appears.
  OutputCapture out;
  // Each refusal is reported; from the second the hint, from the third
  // with "..". An accepted word clears the count.
  EXPECT_EQ(Run({"EX", "EX", "EX", "RUN", "..", "EX"}), -1);
  EXPECT_EQ(out.Chan(100),
            "You may use ? or ?? or HELP to get more help.\n"
            "You may use ? or ?? or HELP to get more help, or .. to abort the command.\n");
  // One EX is still counted from the lines above, so 999 more make 1000 in a row, the most that is
  // allowed.
  std::vector<std::string> wrong(999, "EX");
  EXPECT_EQ(Run(wrong), -1);  // 1000 in a row
  out.Clear();
  EXPECT_EQ(Run({"EX"}), 1);  // the 1001st
  EXPECT_EQ(out.Chan(102),
            "Input: EX does not match alternative list\n"
            "More than 1000 consecutive errors. Aborts execution.\n\n"
            " ***************************************************\n"
            " *     TO MANY ERRORS  --  FORCED EXIT OF PROGRAM  *\n"
            " ***************************************************\n");
  // The forced exit runs the exit item's accept callback.
  EXPECT_NE(out.Chan(100).find("Action text: Exi+Acc"), std::string::npos);
}

TEST_F(LineModeTest, ExitOnlyInFullAndEveryOrderlyEndRunsTheExitItem) {
  Load();
  EXPECT_EQ(Run({"EXIT"}), 0);
  // The exception has left the interpreter in the middle of the exit command, so its state is
  // cleared, the hook put back and the command stack started afresh from the menu bar before
  // anything else is tried.
  ResetLine();
  ui::line::SetExitForTests(ThrowExit);
  FiTtyResetStack(menuBar);
  OutputCapture out;
  // The forced exit runs the exit item's accept callback and keeps its code.
  FindLabel(menuBar, "Exit")->cbkAcc = "CBKMsgOK";
  // Called directly and not through Run, so the exception has to be caught here.
  try {
    FiTtyForcedExit(1);
  } catch (const ExitCalled& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(out.Chan(100).find("Action text: Exi+Acc"), std::string::npos);
}

TEST_F(LineModeTest, InsertedCommandsLoopsAbortAndFailedCallbacks) {
  Load();
  ui::line::SetInteractiveForTests(1);
  OutputCapture out;
  // The "#" comes while the dialog waits at Count: RUN P-T runs as a command of its own in
  // between, and the dialog, with its angle of 30, is then taken up at the same field.
  Run({"RUN FAT 30 #RUN P-T"});
  EXPECT_EQ(Label(), "Count");  // the interrupted command goes on
  EXPECT_NE(out.Chan(100).find("Run+Pla+Acc"), std::string::npos);
  // The loop starts at the field where LOOP is given, here Count. A second LOOP neither nests nor
  // moves the start; it is reported and dropped.
  Run({"LOOP", "LOOP"});
  EXPECT_EQ(out.Chan(101), "Repeated use of LOOP ignored\n");
  // Each line fills Count, Title and Mode, which completes the dialog, and the loop leads back to
  // Count for the next pass. The angle given before LOOP is not asked for again.
  Run({"2 a FAST", "3 b SLOW"});
  EXPECT_EQ(Label(), "Count");
  // END leaves the loop and the dialog with it, and Run goes on at the top level without a further
  // pass.
  Run({"END"});
  EXPECT_EQ(FiTtyStackDepth(), 1);
  Run({"RUN FAT 30 .."});
  EXPECT_EQ(FiTtyStackDepth(), 1);
  out.Clear();
  Run({"END"});
  EXPECT_EQ(out.Chan(101), "No loop is in effect at: Test\n");
  out.Clear();
  Run({"SET FAILS"});  // the callback refuses: the command is unwound
  EXPECT_EQ(FiTtyStackDepth(), 1);
  EXPECT_EQ(out.Chan(101), "Action text: Set+Fai+Acc\n");
}

TEST_F(LineModeTest, CommandFilesBudgetsNestingAndListing) {
  Load();
  ui::line::SetInteractiveForTests(1);
  std::string a = dir.file("a.jnl"), b = dir.file("b.jnl");
  // The two files name each other: a.jnl calls b.jnl in its fourth line, and b.jnl calls a.jnl in
  // its second. The fifth line of a.jnl must therefore not be reached once the recursion is
  // refused.
  ui::test::WriteFile(a, "RUN P-T\n@?\nSET C-O\n@" + b + "\nRUN P-T\n");
  ui::test::WriteFile(b, "SET C-I-L\n@" + a + "\n");
  OutputCapture out;
  Run({"@" + a + " 2"});
  EXPECT_EQ(out.Chan(200), "RUN P-T\n@?\n");  // the echo of the two lines read
  EXPECT_EQ(out.Chan(101), "Reading command input from " + a + " at line 3\n");
  EXPECT_EQ(FiTtyFileOpen(), 1);
  out.Clear();
  Run({"@"});  // reads on from line 3; b.jnl names a.jnl, which is open below it
  EXPECT_EQ(out.Chan(200), "SET C-O\n@" + b + "\nSET C-I-L\n@" + a + "\n");
  // The refused line stops both files, and each says where: b.jnl at its
  // last line, so only that.
  const std::string stopped = ": the lines after it were not read; @ reads on from line ";
  EXPECT_EQ(out.Chan(101), a + "  is already in use as an input file\n" +
                               "It is not possible to read recursively from the same file.\n" + "Reading of " + b +
                               " stopped at line 2\n" + "Reading of " + a + " stopped at line 4" + stopped + "5\n");
  out.Clear();
  // Files are closed from the innermost outwards, b.jnl before a.jnl. The third request finds none
  // open and says so without further harm to the session.
  Run({"@..", "@..", "@.."});
  EXPECT_EQ(out.Chan(101), "Closing input file: " + b + "\nClosing input file: " + a +
                               "\nCannot close a command input file. No file is open.\n");
  out.Clear();
  // The name has no ending, and the message shows that .jnl was added to it before the file was
  // looked for.
  Run({"@missing"});
  EXPECT_EQ(out.Chan(101), "Cannot open file: missing.jnl\n");
  // A backslash at the end of a command-file line joins nothing: it stays a
  // word, and a wrong word in a command file ends the program, saying where.
  ui::test::WriteFile(b, "RUN \\\nP-T\n");
  out.Clear();
  EXPECT_EQ(Run({"@" + b}), 1);
  // Searching backwards from position 0 makes this a test of how the text begins; a page about the
  // forced exit may follow it.
  EXPECT_EQ(out.Chan(102).rfind("Input: \\ does not match alternative list\nInput file error.", 0), 0u);
  EXPECT_EQ(out.Chan(101), "Reading of " + b + " stopped at line 1: the lines after it were not read\n");
}

// A command file that cannot be read is one that cannot be opened, not one
// that ends at once: a folder, and a file whose reading fails (the memory
// file of the process).
TEST_F(LineModeTest, CommandFilesThatCannotBeReadAreRefused) {
  Load();
  ui::line::SetInteractiveForTests(1);
  const std::string folder = dir.file("sub.jnl"), unreadable = dir.file("mem.jnl");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // Opening the memory file succeeds, but its first bytes belong to address 0, which is not
  // mapped, so the first read fails. This reaches the branch that a missing file or a folder does
  // not.
  ASSERT_EQ(symlink("/proc/self/mem", unreadable.c_str()), 0);
  for (const std::string& name : {folder, unreadable}) {
    SCOPED_TRACE(name);
    OutputCapture out;
    // The failure count belongs to the whole program and is not assumed to start at 0, so the test
    // looks at the difference. Each refused file must add exactly one.
    const int failures = rt::FailureCount();
    Run({"@" + name});
    EXPECT_EQ(out.Chan(101), "Cannot open file: " + name + "\n");
    // A file that was refused was never open to the reader, so no note about closing it may appear
    // either.
    EXPECT_EQ(out.Chan(100).find("Closing input file"), std::string::npos) << out.Chan(100);
    EXPECT_EQ(rt::FailureCount(), failures + 1);
    EXPECT_EQ(FiTtyFileOpen(), 0);
  }
}

// A command file that names itself is read again from its start by the
// reading under way: thousands of passes nest nothing, and the budget given
// at the console still ends the reading.
TEST_F(LineModeTest, CommandFileNamingItselfIsReadAgainWithoutNesting) {
  Load();
  std::string self = dir.file("self.jnl");
  ui::test::WriteFile(self, "RUN P-T\n@" + self + "\n");
  OutputCapture out;
  // The file has two lines, so a budget of 20000 lines gives 10000 passes: 10000 runs of the
  // command and as many restarts, the last restart being read with the last line of the budget.
  EXPECT_EQ(Run({"@" + self + " 20000"}), -1);
  std::string echo = out.Chan(200), info = out.Chan(100);
  // Counts the places where one text occurs in another. The search goes on one character after
  // each find, so overlapping places would count too; the texts looked for here cannot overlap
  // themselves.
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(echo, "RUN P-T\n"), 10000u);
  EXPECT_EQ(count(info, "Reading from start of file: " + self + "\n"), 10000u);
  EXPECT_EQ(count(info, "Run+Pla+Acc"), 10000u);
  EXPECT_EQ(FiTtyFileOpen(), 1);  // stopped by the budget, still open
  EXPECT_EQ(FiTtyStackDepth(), 1);
  // A line budget on the naming line counts from the new start.
  ui::test::WriteFile(self, "RUN P-T\nRUN P-T\n@" + self + " 1\nRUN P-T\n");
  // The first part of the test left the file open when its budget ran out; it has to be closed
  // before the rewritten file is read from its beginning.
  Run({"@.."});
  out.Clear();
  Run({"@" + self});
  // Three lines are read without a limit, then the third restarts the file with a budget of 1, so
  // one more line runs and reading stops. The fourth line is never reached, nor is there a second
  // restart.
  EXPECT_EQ(out.Chan(200), "RUN P-T\nRUN P-T\n@" + self + " 1\nRUN P-T\n");
  EXPECT_EQ(FiTtyFileOpen(), 1);
}

// A command whose callback refuses stops the command file after its line:
// the commands after it do not run on a half-done state; the file stays
// open for "@", and the program's failure code tells the reading failed.
TEST_F(LineModeTest, ARefusedCommandStopsTheCommandFile) {
  Load();
  std::string file = dir.file("f.jnl");
  ui::test::WriteFile(file, "SET FAILS\nRUN P-T\n");
  OutputCapture out;
  // The refusal comes from a callback and not from a wrong word, so the program does not end (-1)
  // even though input is not a terminal. What is lost is the rest of the file, until "@" asks for
  // it.
  EXPECT_EQ(Run({"@" + file}), -1);
  EXPECT_EQ(out.Chan(200), "SET FAILS\n");
  EXPECT_EQ(out.Chan(100).find("Run+Pla+Acc"), std::string::npos);
  EXPECT_EQ(FiTtyFileOpen(), 1);
  EXPECT_EQ(FiTtyFailureCode(), 1);
  out.Clear();
  // Goes on at the second line: the refused command is not tried again.
  Run({"@"});
  EXPECT_EQ(out.Chan(200), "RUN P-T\n");
  EXPECT_NE(out.Chan(100).find("Run+Pla+Acc"), std::string::npos);
}

void RaiseInterrupt(char*, int& status) {
  // raise returns after the handler has run, so the interrupt is already noted when the callback
  // ends. Status 0 accepts the command, so that what stops the file is the interrupt and not a
  // refusal.
  std::raise(SIGINT);
  status = 0;
}

TEST_F(LineModeTest, InterruptAtTheConsoleIsRequestedAndStopsCommandFiles) {
  Load();
  // The handler in place before the test is kept and put back at the end, since signal handling
  // belongs to the whole test program. The word struct is needed because a function of the same
  // name hides the type.
  struct sigaction old {};
  sigaction(SIGINT, nullptr, &old);
  // Has to come before the first raise: with the default action the signal would end the test
  // program.
  FiTtyCatchInterrupt();
  std::raise(SIGINT);  // the program goes on
  EXPECT_EQ(FiInterruptQuery(), 1);
  EXPECT_EQ(FiInterruptQuery(), 1);  // latched until cleared
  FiInterruptClear();
  EXPECT_EQ(FiInterruptQuery(), 0);
  std::raise(SIGINT);
  FiInterruptClear();  // also drops a signal not yet asked for
  EXPECT_EQ(FiInterruptQuery(), 0);
  // Raised while a command file runs: reading stops after that line, and
  // "@" reads on from the next one.
  JvRegister(rt::AsRoutine(RaiseInterrupt), "RaiseInterrupt", 2);
  // Any entry would serve; this one is given the raising callback so that the first line of the
  // file below, SET C-O, brings the interrupt about.
  FindLabel(menuBar, "Command Output")->cbkAcc = "RaiseInterrupt";
  std::string file = dir.file("c.jnl");
  ui::test::WriteFile(file, "SET C-O\nRUN P-T\n");
  OutputCapture out;
  EXPECT_EQ(Run({"@" + file}), -1);
  EXPECT_EQ(out.Chan(200), "SET C-O\n");
  EXPECT_EQ(FiTtyFileOpen(), 1);
  EXPECT_EQ(FiInterruptQuery(), 0);  // the reader cleared it
  out.Clear();
  // The second line is read and the end of the file reached, so the file is closed by itself and
  // none is open afterwards.
  Run({"@"});
  EXPECT_EQ(out.Chan(200), "RUN P-T\n");
  EXPECT_EQ(FiTtyFileOpen(), 0);
  sigaction(SIGINT, &old, nullptr);
}

TEST_F(LineModeTest, ToggleTextEditAndListInput) {
  Load();
  ui::line::SetInteractiveForTests(1);
  OutputCapture out;
  // O begins both On and Off, so the toggle refuses it and keeps waiting; the next line can answer
  // OFF without naming the dialog again.
  Run({"SET OPT O"});
  EXPECT_EQ(out.Chan(102), "Input: O does not match: On or Off.\nAmbiguous input: O\n");
  Run({"OFF"});
  EXPECT_EQ(FindLabel(menuBar, "Verbose")->toggle, 0);
  // The parentheses hold a text of several lines, one quoted text for each line. The closing one
  // ends the item and moves on to the list of colours.
  Run({"( 'line one' 'line two' )"});
  EXPECT_EQ(FindLabel(menuBar, "Notes")->lines, (FiTextList{"line one", "line two"}));
  // A list that has nothing to offer refuses the command at a value, and
  // drops the rest of the line; a line that the value begins is the next
  // command, not the list's answer.
  out.Clear();
  Run({"RED"});
  EXPECT_EQ(out.Chan(102), "There is nothing to select.\nInput: RED does not match alternative list\n");
  EXPECT_EQ(FiTtyStackDepth(), 1);
  out.Clear();
  // Here RED stands within the command's own line, so it and the 2.5 after it are dropped with the
  // command and there is one message, not two.
  Run({"SET OPT OFF ( 'line one' ) RED 2.5"});
  EXPECT_EQ(out.Chan(102), "There is nothing to select.\n");
  EXPECT_EQ(FiTtyStackDepth(), 1);
  // A value at the OptionMenu goes to the field behind its Transparent button.
  FiListFind("Colours")->listValues = {"Red"};
  // The list was just given a value directly, since its fill callback supplies none. RED then
  // matches Red without regard to case, and 2.5, which names no button of Kind, is offered to Size
  // and so chooses Custom.
  out.Clear();
  Run({"SET OPT OFF ( 'line one' 'line two' ) RED 2.5"});
  EXPECT_EQ(out.Chan(102), "");
  EXPECT_EQ(FindLabel(menuBar, "Kind")->chosen, FindLabel(menuBar, "Custom"));
  EXPECT_EQ(FindLabel(menuBar, "Size")->value, "2.5");
  EXPECT_EQ(FiTtyStackDepth(), 1);  // the dialog completed
}

TEST_F(LineModeTest, ShortHelpAtEachItemType) {
  Load();
  ui::line::SetInteractiveForTests(1);
  OutputCapture out;
  struct Case {
    const char* line;
    const char* help;
  } cases[] = {
      {"?", "\n     FILE     RUN      SET      SELECT   EXIT     HELP     \n\n"},
      {"RUN ?", "\n     FATIGUE-CHECK   PLAIN-TEXT      \n\n"},
      {"RUN FAT ?", "\n     <NUMERICAL VALUE> > 0 and <= 90.\n\n"},
      {"RUN FAT 1 ?", "\n     <WHOLE NUMBER> >= 1 and <= 20.\n\n"},
      {"RUN FAT 1 2 ?", "\n     <TEXT> not longer than 80 characters.\n\n"},
      {"RUN FAT 1 2 x ?", "\n     FAST   SLOW   \n\n"},
      {"SET OPT ?", "\n     Please select:  ON   or:  OFF\n\n"},
      {"SET ZZ?", "\n     There is no item matching or starting with: ZZ\n\n"},
  };
  // The ".." comes before the capture is cleared, so that nothing from leaving the former command
  // is taken for help.
  for (const Case& c : cases) {
    Run({".."});
    out.Clear();
    Run({c.line});
    // Opening the Fat dialog runs its update callback, which prints an action text ahead of the
    // help. Everything up to the end of the last such line is cut off, and what remains must be
    // the help alone.
    std::string got = out.Chan(100);
    size_t cut = got.rfind("Action text: ");
    if (cut != std::string::npos) got = got.substr(got.find('\n', cut) + 1);
    EXPECT_EQ(got, c.help) << c.line;
  }
}

TEST_F(LineModeTest, DetailedHelpPagesOfFields) {
  Load();
  OutputCapture out;
  // Count is bounded on both sides, so its page gives the bounds and leaves out the smallest and
  // largest whole number. The page of Angle further down does show the limits of its type besides
  // its own bounds.
  Run({"RUN FAT 1 ??"});
  std::string page = out.Chan(100);
  EXPECT_NE(page.find("Input of a whole number"), std::string::npos);
  EXPECT_NE(page.find("     The number must be >= 1 and <= 20.\n"), std::string::npos);
  EXPECT_EQ(page.find("The smallest acceptable whole number"), std::string::npos);
  out.Clear();
  Run({"..", "RUN FAT ??"});
  page = out.Chan(100);
  EXPECT_NE(page.find("Single precision numerical input"), std::string::npos);
  EXPECT_NE(page.find("     The largest acceptable single precision value is:   3.40282e+38\n"), std::string::npos);
  struct Case {
    const char* line;
    std::vector<const char*> lines;
    const char* absent;
  } cases[] = {
      {"??",
       {"     ------------------------ Line mode selection -------------------------\n",
        "     Alternatives can be abbreviated up to each hyphen (-). For example,\n"},
       "Wildcards can be used"},
      {"SELECT OBJECTS ??",
       {"Multiple selection in list of items - Line mode", "     action used, and is initially set to: INCLUDE\n",
        "     <objects>            Include <objects> in the current selection.\n",
        "     SELECT OBJECT ( B* A123 C45 )       % Note the necessary ( )\n",
        "     SELECT OBJECT ( AB* EXCL AB&C* )    % INCLUDE is the default\n"},
       "Set the current selection to <objects>.\n     INCLUDE"},
      {"SELECT PICK ??",
       {"The legal operations are:",
        "     <objects>            Include <objects> in the current selection.\n"
        "     INCLUDE   <objects>  Include <objects> in the current selection.\n",
        "     CLEAR                Clear the current selection.\n"},
       "UNDO"},
  };
  // A page must hold each of the listed pieces and must not hold the absent one, which would show
  // that the page of another kind of item was chosen. The pages in full are compared in the test
  // that follows.
  for (const Case& c : cases) {
    Run({".."});
    out.Clear();
    Run({c.line});
    page = out.Chan(100);
    for (const char* l : c.lines) EXPECT_NE(page.find(l), std::string::npos) << c.line << "\n" << l << "\n" << page;
    EXPECT_EQ(page.find(c.absent), std::string::npos) << c.line << "\n" << page;
  }
}

// One dialog with an item of nearly each type. The lengths all differ (12, 40, 30, 20, 60 and 16),
// so a help text that shows the length of the wrong item is caught. The matrix and the row list
// are added by the test itself.
const char* const kHelpMenu = R"(TEST:
DefineList "Colours" Ident "Colours" CbkFil FillColours
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    DialogBox "Fields" ActTxt "+Fld" {
      Integer "Count" Ident "Cnt" Bounds [1:20]
      Real "Angle" Ident "Ang" Bounds <0:90]
      Double "Scale" Ident "Sca"
      Name "Label" Ident "Lab" Length 12
      Filename "Input" Ident "Inp" Length 40
      Dirname "Folder" Ident "Fol" Length 30
      Text "Title" Ident "Tit" Length 20
      ToggleButton "Verbose" Ident "Verb"
      TextEdit "Notes" Ident "Notes" Length 60
      ListBox "Colour" Ident "Col" List "Colours"
      MListBox "Colours" Ident "Cols" List "Colours"
      RadioBox "Mode" Ident "Mode" { RadioButton "Fast" RadioButton "Slow" }
      Selection "Items" ActTxt "+Itm" CbkAcc CBKMsgOK Action ("Clear", "Include", "Exclude") {
        Name "Item" Ident "Itm" Length 16
      }
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
  }
}
)";

// Gives three colours with different first letters, so a single letter picks one of them. The test
// of replayed journals also registers this function under the name CBKDumOK.
void FillColours(char*, int& status) {
  const char* v[] = {"Red", "Green", "Blue"};
  FiAiPutTextVec("Colours", v, 3);
  status = 0;
}

// Help output forms: a help line, a page header, a subheader, the rule.
std::string HL(const std::string& t) { return "     " + t + "\n"; }
// Builds a page header 70 characters wide behind the margin: dashes, a blank, the title, a blank,
// dashes. For "Items", 5 long, that is 31 dashes on the left and 70-31-5-2 = 32 on the right, the
// odd one going right. The title may be at most 68 long, or the unsigned subtraction would wrap.
std::string Head(const std::string& t) {
  size_t left = (68 - t.size()) / 2;
  return "     " + std::string(left, '-') + " " + t + " " + std::string(70 - left - t.size() - 2, '-') + "\n\n";
}
// The newline inside the text adds to the one HL puts at the end, so a blank line follows the
// subheader.
std::string Sub(const std::string& t) { return "\n" + HL("----  " + t + "\n"); }
const std::string kRule = "\n" + HL(std::string(70, '-'));

TEST_F(LineModeTest, ShortAndDetailedHelpAtEveryItemTypeMatchTheDesign) {
  Load(kHelpMenu);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  MenuItem* dialog = FindLabel(menuBar, "Fields");
  // The first label names the table and the second its one column; "Step" in the cases stands for
  // this item. It is an Integer column without bounds, so its page ends with the limits of the
  // type.
  MenuItem* matrix = FiMenuItemNew(dialog, kItMatrix, 0);
  matrix->labels = {"Steps", "Step"};
  matrix->idents = {"Stp"};
  matrix->typeCodes = {kVtInteger};
  // A row list in which the row is chosen by its prompt (select 1), so its help offers the prompts
  // as alternatives and not a format for values.
  MenuItem* rows = FiMenuItemNew(dialog, kItPFListBox, kVtReal);
  rows->labels = {"Loads"};
  rows->prompts = {"Dead load", "Live load"};
  rows->values = {"1.5", "2"};
  rows->select = 1;
  const std::string examples = "Examples:    1000    1.0    2.1e3    $ 2.0**15 $\n";
  const std::string realExamples = "Examples:     1000    1.055    2.1e-3    $ exp(3.2)*4.2 $\n";
  const std::string text = HL("A text must be enclosed in '' if it contains blank(s) or special") + HL("characters.");
  const std::string fileLine = HL("A file name cannot contain any embedded blank space or tab character");
  // Shared by the page of the Count field and that of the matrix, which describes the values of
  // its column in the same words.
  const std::string wholePage = HL("A whole number can be entered in any format, as long as it transforms") +
                                HL("to a whole number. Programming expressions can also be used.") + HL(examples);
  const std::string selectionPage = Head("Line mode selection") + Sub("Abbreviation:") +
                                    HL("Alternatives can be abbreviated up to each hyphen (-). For example,") +
                                    HL("COMMAND-INPUT-FILE can be abbreviated: C-I-F or COM or C-IN .") +
                                    HL("An abbreviation must be unique. An exact match is always preferred.") +
                                    Sub("Help:") + HL("Typing: text?   will list all alternatives matching: text .") +
                                    HL("Typing: text??  may give specific info on all items matching: text .") + kRule;
  const std::string actionLines = HL("   EXCLUDE                 Exclude the next value(s).") +
                                  HL("   INCLUDE                 Include the next value(s) after the last.") +
                                  HL("   INSERT-BEFORE <value>   Insert the next value(s) before <value>.") +
                                  HL("   OVERWRITE     <value>   Start overwriting values from <value>.") +
                                  HL("   ONLY                    Clear the contents and start including.") +
                                  HL("   LIST                    List the contents of the matrix.");
  struct Case {
    const char* label;
    const char* text;
    bool detailed;
    std::string help;
  } cases[] = {
      {"Run", nullptr, false, "\n     FIELDS   \n\n"},
      {"Run", nullptr, true, selectionPage},
      {"Count", nullptr, false, "\n" + HL("<WHOLE NUMBER> >= 1 and <= 20.") + "\n"},
      {"Angle", nullptr, false, "\n" + HL("<NUMERICAL VALUE> > 0 and <= 90.") + "\n"},
      {"Scale", nullptr, false, "\n" + HL("<NUMERICAL VALUE>.") + "\n"},
      {"Label", nullptr, false, "\n" + HL("<NAME> not longer than 12 characters.") + "\n"},
      {"Input", nullptr, false, "\n" + HL("<FILE NAME> not longer than 40 characters.") + "\n"},
      {"Folder", nullptr, false, "\n" + HL("<DIRECTORY NAME> not longer than 30 characters.") + "\n"},
      {"Title", nullptr, false, "\n" + HL("<TEXT> not longer than 20 characters.") + "\n"},
      {"Verbose", nullptr, false, "\n" + HL("Please select:  ON   or:  OFF") + "\n"},
      {"Notes", nullptr, false, "\n" + HL("<TEXT> not longer than 60 characters.") + "\n"},
      {"Colour", nullptr, false, "\n     Red     Green   Blue    \n\n"},
      {"Colour", "g", false, "\n     Green   \n\n"},
      {"Colours", nullptr, false,
       "\n" + HL("Available values (selected values are shown in parentheses):") + "     Red     Green   Blue    \n\n"},
      {"Mode", nullptr, false, "\n     FAST   SLOW   \n\n"},
      {"Step", nullptr, false,
       "\n" + HL("Select between:") + HL("EXCLUDE") + HL("INCLUDE") + HL("INSERT-BEFORE") + HL("OVERWRITE") +
           HL("ONLY") + HL("LIST") + HL("Including at the bottom.") + HL("<WHOLE NUMBER>.") + "\n"},
      {"Step", "in", false,
       "\n" + HL("   INCLUDE                 Include the next value(s) after the last.") +
           HL("   INSERT-BEFORE <value>   Insert the next value(s) before <value>.") + HL("Including at the bottom.") +
           HL("<WHOLE NUMBER>.") + "\n"},
      {"Loads", nullptr, false, "\n     Dead load   Live load   \n\n"},
      {"Items", nullptr, false,
       "\n     CLEAR     INCLUDE   EXCLUDE   \n  or\n" + HL("<NAME> not longer than 16 characters.") + "\n"},
      {"Items", "ex", true, HL("EXCLUDE   <objects>  Exclude <objects> from the current selection.")},
      {"Items", nullptr, true,
       Head("Items") + HL("A selection in line mode is composed of one or more operations. If") +
           HL("more than one operation is required, the selection must be enclosed") + HL("in parantheses: ( )") +
           "\n" + HL("A single operation consists of an action, usually followed by a set") +
           HL("of objects. The action need not be specified. The default action is") +
           HL("the previous action used, and is initially set to: Include") + HL("The legal operations are:") + "\n" +
           HL("CLEAR                Clear the current selection.") +
           HL("<objects>            Include <objects> in the current selection.") +
           HL("INCLUDE   <objects>  Include <objects> in the current selection.") +
           HL("EXCLUDE   <objects>  Exclude <objects> from the current selection.") + kRule},
      {"Count", nullptr, true,
       "\n" + Head("Input of a whole number") + wholePage + HL("The number must be >= 1 and <= 20.")},
      {"Angle", nullptr, true,
       "\n" + Head("Single precision numerical input") +
           HL("A single precision numerical value can be entered in free format.") +
           HL("Programming expressions can also be used.") + HL(realExamples) +
           HL("The number must be > 0 and <= 90.") +
           HL("The smallest acceptable single precision value is: -3.40282e+38") +
           HL("The largest acceptable single precision value is:   3.40282e+38")},
      {"Scale", nullptr, true,
       "\n" + Head("Double precision numerical input") +
           HL("A double precision numerical value can be entered in free format.") +
           HL("Programming expressions can also be used.") + HL(realExamples) +
           HL("The smallest acceptable double precision value is: -1.79769e+308") +
           HL("The largest acceptable double precision value is:   1.79769e+308")},
      {"Label", nullptr, true,
       "\n" + Head("Input of a name") + HL("A name must start with a letter or digit (a-zA-Z0-9) and other") +
           HL("characters must be letters (a-zA-Z), underscores (_), hyphens (-)") + HL("or digits (0-9).")},
      {"Input", nullptr, true, "\n" + Head("Input of a file name") + fileLine},
      {"Folder", nullptr, true, "\n" + Head("Input of a directory name") + fileLine},
      {"Title", nullptr, true, "\n" + Head("Text input") + text},
      {"Verbose", nullptr, true, ""},
      {"Notes", nullptr, true,
       Head("Text input") + text + "\n" + HL("If more than one line is input, the text input must be opened with") +
           HL("a left paranthesis: ( and closed with a right paranthesis: )")},
      {"Colour", nullptr, true, selectionPage},
      {"Mode", nullptr, true, selectionPage},
      {"Loads", nullptr, true, selectionPage},
      {"Colours", nullptr, true,
       Head("Multiple selection in list of items - Line mode") +
           HL("A selection in line mode is composed of one or more operations. If") +
           HL("more than one operation is required, the selection must be enclosed") + HL("in parantheses: ( )") +
           "\n" + HL("A single operation consists of an action, usually followed by a") +
           HL("specification of objects.") + HL("The action need not be given. The default action is the previous") +
           HL("action used, and is initially set to: INCLUDE") + HL("The legal operations are:") + "\n" +
           HL("ONLY      <objects>  Set the current selection to <objects>.") +
           HL("                     This sets the default action to: INCLUDE") +
           HL("<objects>            Include <objects> in the current selection.") +
           HL("INCLUDE   <objects>  Include <objects> in the current selection.") +
           HL("EXCLUDE   <objects>  Exclude <objects> from the current selection.") + "\n" +
           HL("The specification of <objects> may include a wildcard specification") +
           HL("or an abbreviation, but not both. The input case is not significant.") +
           HL("It may also be an interval of numerical values, specified as:") + HL("GROUP <from> <to> <step> .") +
           "\n" + Sub("Help") + HL("A single question mark will produce a list of all available items with") +
           HL("selected items shown in paranthesis. If the question mark is prefixed") +
           HL("with a text, only those items matching the text are listed.") +
           HL("Thus, typing:  *?  is equivalent to typing:  ?") + "\n" +
           HL("A double question mark:  ??  produces this text and some more specific") +
           HL("help if this is available. The ?? may be prefixed by a text to get") +
           HL("information on only those items matching the text. Such information") +
           HL("may not always be available.") + Sub("Examples") +
           HL("SELECT OBJECT *                     % Select all objects") +
           HL("SELECT OBJECT ONLY A*1              % Disregard previous selection") +
           HL("SELECT OBJECT ( B* A123 C45 )       % Note the necessary ( )") +
           HL("SELECT OBJECT ( AB* EXCL AB&C* )    % INCLUDE is the default") + kRule},
      {"Step", nullptr, true,
       Head("Matrix with 1 column") + HL("A matrix has a fixed number of columns and any number of rows.") + "\n" +
           HL("The row(s) may be entered/changed in a single specification, or in a") +
           HL("series of single specifications enclosed in paranthesis: ( ).") +
           HL("A single specification is a single value or an interval of numerical") +
           HL("values specified as: GROUP <from> <to> <step>. Wildcards may be used") +
           HL("when selecting values from the matrix.") + "\n" +
           HL("A single specification may be prefixed by one of the following:") + "\n" + actionLines + "\n" +
           HL("An INCLUDE, EXCLUDE, INSERT or OVERWRITE option stays in effect until") +
           HL("changed by another of these options.") + Sub("Current state") +
           HL("You are currently specyfing a value to be included at the bottom.") + "\n" + wholePage +
           HL("The smallest acceptable whole number is: -2147483647") +
           HL("The largest acceptable whole number is:   2147483647") + kRule},
  };
  OutputCapture out;
  // The help is asked for directly and not by typing "?", so no callback output is mixed in and
  // the whole of the channel can be compared.
  for (const Case& c : cases) {
    MenuItem* item = FindLabel(menuBar, c.label);
    // A label that leads to the dialog itself counts as not found. The matrix and the row list are
    // taken from their pointers below, so their cases do not depend on the search.
    if (item == matrix->parent) item = nullptr;
    if (std::string(c.label) == "Step") item = matrix;
    if (std::string(c.label) == "Loads") item = rows;
    ASSERT_NE(item, nullptr) << c.label;
    out.Clear();
    if (c.detailed)
      FiTtyDetailHelp(item, c.text);
    else
      FiTtyShortHelp(item, c.text);
    EXPECT_EQ(out.Chan(100), c.help) << c.label << (c.detailed ? " ??" : " ?");
  }
}

// The two Transparent buttons have items behind them that take different input, a whole number
// from 1 to 9 and a colour. What is typed therefore decides the button: 5 can only mean Level and
// gr only Paint.
const char* const kTransparentMenu = R"(TEST:
DefineList "Colours" Ident "Colours" CbkFil FillColours
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    DialogBox "Source" ActTxt "+Src" {
      RadioBox "From" Ident "From" Default "None" {
        RadioButton "None"
        RadioButton "Level" Transparent { Integer "Height" Ident "Hgt" Bounds [1:9] }
        RadioButton "Paint" Transparent { ListBox "Colour" Ident "Col" List "Colours" }
      }
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
  }
}
)";

TEST_F(LineModeTest, TransparentButtonsLetTheItemsBehindThemAnswer) {
  Load(kTransparentMenu);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  ui::line::SetInteractiveForTests(1);
  MenuItem* from = FindLabel(menuBar, "From");
  MenuItem* height = FindLabel(menuBar, "Height");
  MenuItem* colour = FindLabel(menuBar, "Colour");
  OutputCapture out;
  // Input: a token that matches no button goes to the items behind the
  // Transparent ones; the first that takes it chooses its button. When all
  // refuse, every report is shown, the item's own first.
  struct Input {
    const char* line;
    const char* chosen;
    const char* errors;
  } inputs[] = {
      {"RUN SOURCE NONE", "None", ""},
      {"RUN SOURCE 5", "Level", ""},
      {"RUN SOURCE gr", "Paint", ""},
      {"RUN SOURCE 12", "Paint",
       "Input: 12 does not match alternative list\n"
       "Height: 12 is too large. It must be >= 1 and <= 9.\n"
       "Input: 12 does not match alternative list\n"},
  };
  // The order of the cases matters: the refused 12 leaves the button chosen by the case before it,
  // so Paint is still expected. Its three reports come from the RadioBox, from Height and from the
  // list of colours.
  for (const Input& c : inputs) {
    Run({".."});
    out.Clear();
    Run({c.line});
    EXPECT_EQ(out.Chan(102), c.errors) << c.line;
    EXPECT_EQ(from->chosen, FindLabel(menuBar, c.chosen)) << c.line;
    EXPECT_EQ(FiTtyStackDepth(), *c.errors ? 4 : 1) << c.line;  // refused: still at From
  }
  // These are the values of the second and third case; the 12 refused after them changed neither.
  EXPECT_EQ(height->value, "5");
  EXPECT_EQ(colour->value, "Green");
  // Alternatives: the buttons' words, then what the items behind offer.
  EXPECT_EQ(FiTtyAlternatives(from, nullptr), (std::vector<std::string>{"NONE", "Red", "Green", "Blue"}));
  // The buttons' words and the list's values go through the same filter: NONE does not begin with
  // g, so Green alone is left.
  EXPECT_EQ(FiTtyAlternatives(from, "g"), (std::vector<std::string>{"Green"}));
  // "?": the buttons, then the nested short help of the items behind; a
  // nested field does not repeat its format line for a text.
  struct Help {
    const char* text;
    bool detailed;
    std::string help;
  } helps[] = {
      {nullptr, false,
       "\n     NONE   \n  or\n     <WHOLE NUMBER> >= 1 and <= 9.\n  or\n     Red     Green   Blue    \n\n"},
      {"g", false, "\n  or\n  or\n     Green   \n\n"},
      // "??": the selection page once, then the field's page.
      {nullptr, true,
       Head("Line mode selection") + Sub("Abbreviation:") +
           HL("Alternatives can be abbreviated up to each hyphen (-). For example,") +
           HL("COMMAND-INPUT-FILE can be abbreviated: C-I-F or COM or C-IN .") +
           HL("An abbreviation must be unique. An exact match is always preferred.") + Sub("Help:") +
           HL("Typing: text?   will list all alternatives matching: text .") +
           HL("Typing: text??  may give specific info on all items matching: text .") + kRule + "\n" +
           Head("Input of a whole number") +
           HL("A whole number can be entered in any format, as long as it transforms") +
           HL("to a whole number. Programming expressions can also be used.") +
           HL("Examples:    1000    1.0    2.1e3    $ 2.0**15 $\n") + HL("The number must be >= 1 and <= 9.")},
  };
  // With "g" the two separating "or" lines still appear, although neither the buttons nor the
  // whole-number field has anything to show for that text.
  for (const Help& h : helps) {
    out.Clear();
    if (h.detailed)
      FiTtyDetailHelp(from, h.text);
    else
      FiTtyShortHelp(from, h.text);
    EXPECT_EQ(out.Chan(100), h.help) << (h.text ? h.text : "") << (h.detailed ? " ??" : " ?");
  }
  // Default: a Transparent button passes the question on to its item.
  std::string d;
  // With lastAsDef the button last chosen, Level, is the default, and it answers with the default
  // of Height. Height has none at first, so there is no default at all; once it is given 4, the
  // RadioBox offers 4.
  from->lastAsDef = 1;
  from->chosen = FindLabel(menuBar, "Level");
  EXPECT_FALSE(FiTtyDefault(from, d));
  height->defaults = {"4"};
  ASSERT_TRUE(FiTtyDefault(from, d));
  EXPECT_EQ(d, "4");
  // The ":" is answered by that same default, so it both sets Height and chooses Level, and the
  // command is complete.
  Run({"..", "RUN SOURCE :"});
  EXPECT_EQ(height->value, "4");
  EXPECT_EQ(from->chosen, FindLabel(menuBar, "Level"));
  EXPECT_EQ(FiTtyStackDepth(), 1);
}

TEST_F(LineModeTest, MultipleSelectionOperations) {
  Load();
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  JvRegister(rt::AsRoutine(FillNumbers), "FillNumbers", 2);
  MenuItem* obj = FindLabel(menuBar, "Object");
  MenuItem* num = FindLabel(menuBar, "Number");
  // Some traces: AB* selects AB1, ABXC1 and ABYC2, and excluding AB&C* takes away the last two,
  // leaving AB1. GROUP 5 1 -2 adds 5, 3 and 1 to the 6 that was there, and EXCL 6 leaves 1, 3, 5
  // in ascending order. A refused operation leaves the values as they were.
  struct Case {
    MenuItem* item;
    FiTextList before;
    const char* line;
    int result;
    FiTextList after;
    const char* errors;
  } cases[] = {
      {obj, {}, "( B* A123 C45 )", kInComplete, {"A123", "B1", "B2", "C45"}, ""},
      {obj, {}, "( AB* EXCL AB&C* )", kInComplete, {"AB1"}, ""},
      {obj, {"B1", "C45"}, "ONLY A*1", kInComplete, {"A1", "A11", "AB1", "ABXC1"}, ""},
      {obj, {"B1"}, "A12", kInComplete, {"A123", "B1"}, ""},
      {obj, {"B1"}, "EXCLUDE B1", kInComplete, {}, ""},
      {obj, {"B1"}, "INC", kInRefused, {"B1"}, "Ambiguous input: INC\n"},
      {obj, {}, "ZZ", kInRefused, {}, "Object: Cannot match: ZZ\n"},
      {obj, {}, ":", kInMore, {}, ""},  // no default: more input wanted
      {obj, {"B1"}, ":", kInComplete, {"B1"}, ""},
      {num, {}, "GROUP 1 5 2", kInComplete, {"1", "3", "5"}, ""},
      {num, {"6"}, "( GROUP 5 1 -2 EXCL 6 )", kInComplete, {"1", "3", "5"}, ""},
      {num, {}, "GROUP 1 5 0", kInRefused, {}, "The step cannot be 0\n"},
      {num, {}, "2.5", kInRefused, {}, "Cannot understand: 2.5. Please give a whole number.\n"},
  };
  OutputCapture out;
  for (const Case& c : cases) {
    // Clears an operation or list that the case before may have left open, and any default action
    // it set; the values are then put in directly as the starting point.
    ui::line::ResetForTests();
    c.item->values = c.before;
    out.Clear();
    const int r = FeedItem(c.item, c.line);
    EXPECT_EQ(r, c.result) << c.line;
    EXPECT_EQ(c.item->values, c.after) << c.line;
    EXPECT_EQ(out.Chan(102), c.errors) << c.line;
  }
  // Typed at the interpreter, the operations go to the journal as typed.
  ui::line::ResetForTests();
  // The cases above fed the items directly. For the typed command the journal is emptied, the exit
  // hook put back after the reset, and the stack started from the menu bar.
  ui::journal::ResetForTests();
  ui::line::SetExitForTests(ThrowExit);
  FiTtyResetStack(menuBar);
  obj->values.clear();
  // The list is spread over two lines. The journal gets the words as typed, B* and not the names
  // it matched, but with the action INCLUDE written out though it was left to the default.
  Run({"SELECT OBJECTS ( B* A123", "C45 )"});
  EXPECT_EQ(
      ui::journal::PendingForTests().find("4:SELECT|4:OBJECTS|21:(|5:INCLUDE|5:B*|21:|4:A123|21:|4:C45|21:|22:)|"), 0u)
      << ui::journal::PendingForTests();
  EXPECT_EQ(prompt, "Number (INCLUDE)? ");
  // The selection as the graphics-mode walk logs it: always ONLY.
  Run({".."});
  // Abandoning the command did not take back the values the item had already received, so the
  // selection can still be written out here, by its resulting names and no longer by the pattern.
  ui::line::MListJournal(obj);
  out.Clear();
  FiJnlShowPending();
  EXPECT_EQ(out.Chan(100), "( ONLY A123 B1 B2 C45 )\n");
}

// A GROUP's values, shared by the multiple selections and the tables:
// counted first, FROM kept whatever the step, the rounding of 0 made 0,
// and a step that does not move the values refused as one that leads away
// from the end, before any value is made.
TEST_F(LineModeTest, GroupValuesAreCountedAndNeverSummed) {
  Load();
  // The step is passed as text because the message shows it in its shortest form, 1 and not 1.0.
  const auto endless = [](const char* step) {
    return std::string("The group STEP value: ") + step + " will create an infinite number of values\n";
  };
  const std::string oneToFive = "Group FROM: 1    Group TO: 5\n";
  // Count is the full number of values and first just the leading ones. From 1 to 1e7 by 2.5e6 the
  // last value is 10000001, which is 1 past the end but within 1e-6 of the step, 2.5, and so is
  // kept. Near 1e20 neighbouring doubles lie 16384 apart, so adding 1 changes nothing and the step
  // is refused. 100000 values are allowed, 100001 are not.
  struct Case {
    double from, to, step;
    size_t count;
    std::vector<double> first;  // the first values
    std::string said;
  } cases[] = {
      {1, 5, 2, 3, {1, 3, 5}, ""},
      {5, 1, -2, 3, {1, 3, 5}, ""},
      {2, 2, -1, 1, {2}, ""},
      // TO is reached within 1e-6 |STEP|.
      {1, 1e7, 2.5e6, 5, {1, 2500001, 5000001, 7500001, 10000001}, ""},
      {1e-7, 9, 4, 3, {1e-7, 4.0000001, 8.0000001}, ""},
      {-0.3, 0.3, 0.1, 7, {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}, ""},
      {0, 1, 0.1, 11, {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}, ""},
      {1, 100000, 1, 100000, {1, 2}, ""},
      {1e20, 1.00000000000000098304e20, 1, 0, {}, endless("1") + "Group FROM: 1e+20    Group TO: 1e+20\n"},
      {-1e20, -1e20 + 65536, 1, 0, {}, endless("1") + "Group FROM: -1e+20    Group TO: -1e+20\n"},
      {1, 5, -1, 0, {}, endless("-1") + oneToFive},
      {1, 5, 0, 0, {}, endless("0") + oneToFive},
      {1,
       100001,
       1,
       0,
       {},
       "The group STEP value: 1 will create more than 100000 values\nGroup FROM: 1    Group TO: 100001\n"},
  };
  OutputCapture out;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " " << c.step);
    out.Clear();
    // The result starts out holding a -1 that belongs to no case, so the count shows that old
    // contents are replaced, and that a refusal leaves the vector empty.
    std::vector<double> values{-1};
    EXPECT_EQ(ui::line::GroupValues(c.from, c.to, c.step, values), c.said.empty());
    EXPECT_EQ(out.Chan(102), c.said);
    ASSERT_EQ(values.size(), c.count);
    for (size_t i = 0; i < c.first.size(); ++i) {
      // The tolerance below is relative to the value and so is of no help at 0, where an exact 0
      // is required: -0.3 + 3*0.1 gives about 5.6e-17 in double arithmetic, which would not pass.
      if (c.first[i] == 0) {
        EXPECT_EQ(values[i], 0) << i;
      } else {
        EXPECT_NEAR(values[i], c.first[i], 1e-12 * std::fabs(c.first[i])) << i;
      }
    }
    // The values come in ascending order without repeats, also for a negative step: 5, 1, -2 gives
    // 1, 3, 5.
    for (size_t i = 1; i < values.size(); ++i) ASSERT_LT(values[i - 1], values[i]) << i;
    if (!values.empty()) {
      // The greater of the two ends is the limit whichever way the step goes, with the same
      // allowance of 1e-6 of the step that lets the end itself be reached.
      EXPECT_LE(values.back(), std::max(c.from, c.to) + 1e-6 * std::fabs(c.step));
    }
  }
}

// Three lists of different types, reals, whole numbers and names, since the type of a list decides
// whether a typed number is matched by its value or as the beginning of an entry.
const char* const kChoiceMenu = R"(TEST:
DefineList "Headings" Ident "Headings" Type "REAL" CbkFil FillHeadings
DefineList "Counts" Ident "Counts" Type "INTEGER" CbkFil FillCounts
DefineList "Tags" Ident "Tags" Type "NAME" CbkFil FillTags
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    DialogBox "Choose" ActTxt "+Cho" {
      ListBox "Heading" Ident "Hdg" List "Headings"
      ListBox "Count" Ident "Cnt" List "Counts"
      ListBox "Tag" Ident "Tag" List "Tags"
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
  }
}
)";

// 135 and 1350 begin alike, so matching by beginning would be ambiguous or wrong. 33.333333f is
// stored as a single and shown as 33.333332, so the digits typed and the digits shown differ for
// the same value.
void FillHeadings(char*, int& status) {
  const float v[] = {0.0f, 45.0f, 135.0f, 1350.0f, 33.333333f, 2.7654321f};
  FiAiPutRealVec("Headings", v, 6);
  status = 0;
}

// Chosen so that 1 and 3 begin an entry without being one; both have to be refused.
void FillCounts(char*, int& status) {
  const int v[] = {2, 15, 300};
  FiAiPutIntVec("Counts", v, 3);
  status = 0;
}

// 135A starts with digits but is a name, so 13 may abbreviate it.
void FillTags(char*, int& status) {
  const char* v[] = {"135A", "B2"};
  FiAiPutTextVec("Tags", v, 2);
  status = 0;
}

// Where one number is chosen from a list of numbers, a typed number names
// the entry of its value, or the one shown as it is typed (or with its six
// digits), never one it begins; a direction also by its hundredth. A list
// of names is chosen from by abbreviation, digits or not.
TEST_F(LineModeTest, ANumberChosenFromAListNamesTheEntryOfItsValue) {
  Load(kChoiceMenu);
  JvRegister(rt::AsRoutine(FillHeadings), "FillHeadings", 2);
  JvRegister(rt::AsRoutine(FillCounts), "FillCounts", 2);
  JvRegister(rt::AsRoutine(FillTags), "FillTags", 2);
  // Marks the list as one of directions. That is what lets 33.33 name 33.333332, as both are 33.33
  // at the hundredth of a degree; 33 is a different hundredth and is refused.
  FiNoteDirectionList("Headings");
  MenuItem* heading = FindLabel(menuBar, "Heading");
  MenuItem* count = FindLabel(menuBar, "Count");
  MenuItem* tag = FindLabel(menuBar, "Tag");
  const auto refused = [](const std::string& typed) {
    return "Input: " + typed + " does not match alternative list\n";
  };
  struct Case {
    MenuItem* item;
    const char* typed;
    const char* chosen;  // "" refused
  } cases[] = {
      {heading, "13", ""},
      {heading, "4", ""},
      {heading, "135", "135.0"},
      {heading, "135.0", "135.0"},
      {heading, "1.35E2", "135.0"},
      {heading, "1350", "1350.0"},
      {heading, "33", ""},
      {heading, "33.333333", "33.333332"},
      {heading, "33.33", "33.333332"},
      {heading, "2.76543", "2.7654321"},
      {heading, "2.7", ""},
      {count, "1", ""},
      {count, "3", ""},
      {count, "15", "15"},
      {count, "3E2", "300"},
      {tag, "13", "135A"},
      {tag, "b", "B2"},
  };
  OutputCapture out;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item->labels[0]) + " " + c.typed);
    // The item starts with a text no list holds and with its value marked as absent. A refusal
    // must leave that mark alone, so the last check reads an empty text for it.
    c.item->value = "none";
    c.item->hasValue = 0;
    out.Clear();
    const int r = FeedItem(c.item, c.typed);
    EXPECT_EQ(r, *c.chosen ? kInComplete : kInRefused);
    EXPECT_EQ(out.Chan(102), *c.chosen ? "" : refused(c.typed));
    EXPECT_EQ(c.item->hasValue ? c.item->value : "", c.chosen);
  }
}

TEST_F(LineModeTest, RowListInput) {
  Load();
  MenuItem* dialog = FindLabel(menuBar, "Objects");
  MenuItem* pf = FiMenuItemNew(dialog, kItPFListBox, 0);
  pf->labels = {"Size"};
  pf->valueType = kVtReal;
  pf->prompts = {"Depth", "Width", "Height"};
  // With select 0 the tokens fill the rows from the top, and ":" keeps what a row holds, so ": 7
  // :" changes the middle one only. With select 1 a row is named first: WID 9 sets Width. In "4
  // abc" the first row keeps its 4 although the second value is refused.
  struct Case {
    int select;
    const char* line;
    int result;
    FiTextList after;
    const char* errors;
  } cases[] = {
      {0, "4 5 6", kInComplete, {"4", "5", "6"}, ""},
      {0, ": 7 :", kInComplete, {"1", "7", "3"}, ""},
      {0, "4 abc", kInRefused, {"4", "2", "3"}, "Size: abc is not a numerical value.\n"},
      {1, "WID 9", kInComplete, {"1", "9", "3"}, ""},
      {1, "X", kInRefused, {"1", "2", "3"}, "Input: X does not match alternative list.\n"},
  };
  OutputCapture out;
  for (const Case& c : cases) {
    pf->select = c.select;
    pf->values = {"1", "2", "3"};
    // -1 stands for no row begun; without it a case would go on at the row where the former one
    // stopped.
    pf->currentRow = -1;
    out.Clear();
    const int r = FeedItem(pf, c.line);
    EXPECT_EQ(r, c.result) << c.line;
    EXPECT_EQ(pf->values, c.after) << c.line;
    EXPECT_EQ(out.Chan(102), c.errors) << c.line;
  }
}

TEST_F(LineModeTest, MatrixEditing) {
  Load();
  MenuItem* dialog = FindLabel(menuBar, "Objects");
  // The labels are one more than the idents, since the first names the whole table and the others
  // its columns. The message of a refused value uses the column's label, Step and not Steps.
  MenuItem* one = FiMenuItemNew(dialog, kItMatrix, 0);
  one->labels = {"Steps", "Step"};
  one->idents = {"Stp"};
  one->typeCodes = {kVtInteger};
  MenuItem* two = FiMenuItemNew(dialog, kItMatrix, 0);
  two->labels = {"Table", "Name", "Value"};
  two->idents = {"Nam", "Val"};
  two->typeCodes = {kVtName, kVtInteger};
  // Columns held to bounds: 0 < period <= 10; whole levels 1 to 5.
  MenuItem* periods = FiMenuItemNew(dialog, kItMatrix, 0);
  periods->labels = {"Periods", "Period"};
  periods->idents = {"Per"};
  periods->typeCodes = {kVtReal};
  // The two kinds come before the two limits here. Kind 1 excludes the lower limit and 4 includes
  // the upper one, as the messages "> 0 and <= 10" show; kind 2 on the next table includes the
  // lower limit.
  periods->bounds = {FiInterval{1, 4, 0.0, 10.0}};
  MenuItem* levels = FiMenuItemNew(dialog, kItMatrix, 0);
  levels->labels = {"Levels", "Level"};
  levels->idents = {"Lev"};
  levels->typeCodes = {kVtInteger};
  levels->bounds = {FiInterval{2, 4, 1.0, 5.0}};
  using Rows = std::vector<FiTextList>;
  // Rows holds one list for each column, not for each row: {{"a","b"},{"1","2"}} is the rows "a 1"
  // and "b 2". An OVERWRITE that starts at "a 1" replaces both of them with x 10 and y 20, and z
  // 30, finding no row left, is added at the end.
  struct Case {
    MenuItem* item;
    Rows before;
    const char* line;
    int result;
    Rows after;
    const char* errors;
  } cases[] = {
      {one, {{}}, "GROUP 5 1 -2", kInComplete, {{"1", "3", "5"}}, ""},
      {one,
       {{}},
       "GROUP 1 5 -1",
       kInRefused,
       {{}},
       "The group STEP value: -1 will create an infinite number of values\nGroup FROM: 1    Group TO: 5\n"},
      {one,
       {{}},
       "GROUP 2 2",
       kInRefused,
       {{}},
       "The group TO value: 2 must be different from the group  FROM value: 2\n"},
      {one, {{}}, "INSERT-BEFORE", kInRefused, {{}}, "Cannot select a value, there is none available.\n"},
      {one, {{}}, "( 4 INSERT-BEFORE 4 2 3 )", kInComplete, {{"2", "3", "4"}}, ""},
      {one, {{"1", "3", "5"}}, "EXCLUDE 3", kInComplete, {{"1", "5"}}, ""},
      {one, {{"1"}}, "x", kInRefused, {{"1"}}, "Step: x is not a whole number.\n"},
      {two,
       {{"a", "b"}, {"1", "2"}},
       "( OVERWRITE a 1 x 10 y 20 z 30 )",
       kInComplete,
       {{"x", "y", "z"}, {"10", "20", "30"}},
       ""},
      {two, {{"a"}, {"1"}}, "ONLY q 7", kInComplete, {{"q"}, {"7"}}, ""},
      {two, {{"a"}, {"1"}}, "( EXCL a* 1 )", kInComplete, {{}, {}}, ""},
      // ONLY empties the table also when no row follows it; <<< takes it
      // back with the operation under way; a row position is asked of the
      // rows that stand, none after ONLY.
      {two, {{"a", "b"}, {"1", "2"}}, "( ONLY )", kInComplete, {{}, {}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( INCLUDE ONLY )", kInComplete, {{}, {}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( ONLY INCLUDE c 3 )", kInComplete, {{"c"}, {"3"}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( ONLY EXCLUDE a 1 )", kInComplete, {{}, {}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( ONLY <<< )", kInComplete, {{"a", "b"}, {"1", "2"}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( ONLY EXCLUDE <<< )", kInComplete, {{"a", "b"}, {"1", "2"}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( a 1 ONLY <<< )", kInComplete, {{"a", "b", "a"}, {"1", "2", "1"}}, ""},
      {two, {{"a", "b"}, {"1", "2"}}, "( )", kInComplete, {{"a", "b"}, {"1", "2"}}, ""},
      {one,
       {{"1", "3"}},
       "( ONLY INSERT-BEFORE",
       kInRefused,
       {{"1", "3"}},
       "Cannot select a value, there is none available.\n"},
      // Each value a GROUP gives is checked as a typed one: one out of the
      // column's bounds, or not whole in an Integer column, refuses the
      // step and adds none of the group.
      {periods,
       {{"1.0"}},
       "GROUP -10 10 5",
       kInRefused,
       {{"1.0"}},
       "Period: -10.0 is too small. It must be > 0 and <= 10.\n"},
      {periods,
       {{"1.0"}},
       "GROUP 0 10 5",
       kInRefused,
       {{"1.0"}},
       "Period: 0.0 is too small. It must be > 0 and <= 10.\n"},
      {periods,
       {{"1.0"}},
       "GROUP 5 15 5",
       kInRefused,
       {{"1.0"}},
       "Period: 15.0 is too large. It must be > 0 and <= 10.\n"},
      {periods, {{"1.0"}}, "GROUP 10 5 -5", kInComplete, {{"1.0", "5.0", "10.0"}}, ""},
      {periods, {{"1.0"}}, "( ONLY GROUP 0.2 0.6 0.2 )", kInComplete, {{"0.2", "0.4", "0.6"}}, ""},
      {levels, {{"2"}}, "GROUP 1.5 3 0.5", kInRefused, {{"2"}}, "Level: 1.5 is not a whole number.\n"},
      {levels, {{"2"}}, "GROUP 1 3 0.5", kInRefused, {{"2"}}, "Level: 1.5 is not a whole number.\n"},
      {levels, {{"2"}}, "GROUP 0 3 1", kInRefused, {{"2"}}, "Level: 0 is too small. It must be >= 1 and <= 5.\n"},
      {levels, {{"2"}}, "GROUP 4 6 1", kInRefused, {{"2"}}, "Level: 6 is too large. It must be >= 1 and <= 5.\n"},
      {levels, {{"2"}}, "GROUP 1 5 2", kInComplete, {{"2", "1", "3", "5"}}, ""},
      // A refused step leaves the group asking for its step.
      {levels,
       {{"2"}},
       "( ONLY GROUP 1 3 0.5 1 )",
       kInComplete,
       {{"1", "2", "3"}},
       "Level: 1.5 is not a whole number.\n"},
      // A value refused of FROM or TO, which no step mends, ends the group:
      // what follows is a value of the table.
      {levels,
       {{"2"}},
       "( ONLY GROUP 0 3 1 4 )",
       kInComplete,
       {{"4"}},
       "Level: 0 is too small. It must be >= 1 and <= 5.\n"},
      {levels, {{"2"}}, "( ONLY GROUP 1.5 4 1 3 )", kInComplete, {{"3"}}, "Level: 1.5 is not a whole number.\n"},
  };
  OutputCapture out;
  for (const Case& c : cases) {
    // A list left open by a case, as after "( ONLY INSERT-BEFORE", must not run on into the next
    // one. The columns are asked for before the rows are put in, so that the rows assigned are the
    // ones the input works on.
    ui::line::ResetForTests();
    FiMatrixColumns(c.item);
    c.item->columnValues = c.before;
    out.Clear();
    const int r = FeedItem(c.item, c.line);
    EXPECT_EQ(r, c.result) << c.line;
    EXPECT_EQ(c.item->columnValues, c.after) << c.line;
    EXPECT_EQ(out.Chan(102), c.errors) << c.line;
  }
  // LIST and the journal text.
  ui::line::ResetForTests();
  two->columnValues = {{}, {}};
  out.Clear();
  FiTtyTokenize("LIST");
  FiToken t;
  MenuItem* chosen = nullptr;
  ASSERT_TRUE(FiTtyNextToken(t));
  // LIST shows the table and enters no row, so the item still wants input.
  EXPECT_EQ(FiTtyMenuItemInput(two, t, chosen), kInMore);
  EXPECT_EQ(out.Chan(100), "     No values have been entered.\n");
  // The value with a blank is listed in quotes, as it would have to be typed, and the column is
  // widened to fit the quoted form.
  two->columnValues = {{"x", "long name"}, {"10", "2"}};
  out.Clear();
  FiTtyTokenize("LIST");
  ASSERT_TRUE(FiTtyNextToken(t));
  FiTtyMenuItemInput(two, t, chosen);
  EXPECT_EQ(out.Chan(100), "     Name          Value\n     x             10\n     'long name'   2\n");
  ui::journal::ResetForTests();
  // Written with ONLY, so that reading it back sets the table to these rows whatever it held
  // before. The rows are lined up under each other as in the listing.
  ui::line::MatrixJournal(two);
  out.Clear();
  FiJnlShowPending();
  EXPECT_EQ(out.Chan(100), "( ONLY\n    x             10\n    'long name'   2 )\n");
}

TEST_F(LineModeTest, SelectionOperations) {
  Load();
  MenuItem* sel = FindLabel(menuBar, "Items");
  ASSERT_NE(sel, nullptr);
  std::string name = dir.file("sel.jnl");
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
  OutputCapture out;
  // Without parentheses one operation completes the Selection, and the dialog's own accept
  // follows. Inside them each operation runs its callback at once and the accept comes after the
  // closing one. In the case with "ONLY (" the parenthesis comes after an action, which is refused
  // before any callback has run.
  struct Case {
    const char* line;
    const char* calls;  // the action texts of the callbacks, in order
    const char* errors;
  } cases[] = {
      {"SELECT PICK INCLUDE A1", "Sel+Pic+Itm+Include+Acc|Sel+Pic+Acc|", ""},
      {"SELECT PICK B2", "Sel+Pic+Itm+Include+Acc|Sel+Pic+Acc|", ""},
      {"SELECT PICK ( CLEAR A1 EXCL B2 LIST C3 )",
       "Sel+Pic+Itm+Clear+Acc|Sel+Pic+Itm+Include+Acc|Sel+Pic+Itm+Exclude+Acc|Sel+Pic+Itm+List+Acc|Sel+Pic+Acc|", ""},
      {"SELECT PICK ONLY (", "", "Selection start: ( cannot be set after first input.\n"},
      {"SELECT PICK LIST A1", "Sel+Pic+Itm+List+Acc|Sel+Pic+Acc|", ""},
  };
  ui::line::SetInteractiveForTests(1);
  for (const Case& c : cases) {
    Run({".."});
    out.Clear();
    Run({c.line});
    std::string calls;
    std::string info = out.Chan(100);
    // Collects the action text of each callback in order; 13 is the length of "Action text: ". The
    // search goes on from the end of the line just taken.
    for (size_t a = 0; (a = info.find("Action text: ", a)) != std::string::npos;) {
      size_t b = info.find('\n', a);
      calls += info.substr(a + 13, b - a - 13) + "|";
      a = b;
    }
    EXPECT_EQ(calls, c.calls) << c.line;
    EXPECT_EQ(out.Chan(101), c.errors) << c.line;
  }
  // Leaves any command still open before the journal is closed, so that nothing pending is added
  // to the text compared below.
  Run({".."});
  FiJnlClose();
  std::string text = ReadFile(name);
  std::string body;
  // Keeps the command lines and drops those that begin with "%%", the header and closing blocks
  // with their times.
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
  // Neither LIST operation left a trace: C3 is missing from the third command, and the command
  // that only listed has no line at all. The refused "ONLY (" is not there either.
  EXPECT_EQ(body,
            "SELECT PICK-ITEMS INCLUDE A1\n"
            "SELECT PICK-ITEMS B2\n"
            "SELECT PICK-ITEMS ( CLEAR\n"  // each operation is written as it runs
            "    A1\n"
            "    EXCLUDE B2\n"
            "    )\n");
}

// The first-selection key seen by the callback of each operation on the
// Selection; the callback refuses the object "BAD".
std::vector<int>& FirstSeen() {
  // The callback gets nothing but the action and the status, so what it sees is kept in a static
  // that both it and the test can reach.
  static std::vector<int> v;
  return v;
}
void RecordFirst(char* action, int& status) {
  // -1 would show up in the list if the key were not set at all, which neither 0 nor 1 could.
  int first = -1;
  FiAiGetInt("FirstSelectn", first);
  char* value = nullptr;
  FiAiGetText("Itm", value);
  const bool bad = value && std::string(value) == "BAD";
  // The text is handed over to the caller, which has to release it; the comparison with BAD is
  // made before that.
  free(value);
  // The dialog's accept uses this callback too. Its action text lacks +Itm+, so it is left out of
  // the record.
  if (std::string(action).find("+Itm+") != std::string::npos) FirstSeen().push_back(first);
  status = bad ? 1 : 0;
}

TEST_F(LineModeTest, FirstSelectionHoldsUntilAnOperationChangesTheSelection) {
  Load(R"(TEST:
MenuBar "Test" {
  PullDownMenu "Select" ActTxt "Sel" {
    DialogBox "Pick" ActTxt "+Pic" {
      Selection "Items" ActTxt "+Itm" CbkAcc RecordFirst Action ("Include", "Exclude", "List") {
        Name "Item" Ident "Itm"
      }
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordFirst
    }
  }
}
)");
  JvRegister(rt::AsRoutine(RecordFirst), "RecordFirst", 2);
  // The key is 1 until an operation has changed the selection. The refused BAD changes nothing and
  // neither does LIST, so the operation after either still sees 1. Each new command starts at 1
  // again.
  struct Case {
    const char* line;
    std::vector<int> first;
  } cases[] = {
      {"SELECT PICK ( INCLUDE A1 INCLUDE B2 EXCLUDE A1 )", {1, 0, 0}},
      {"SELECT PICK ( INCLUDE BAD INCLUDE B2 INCLUDE C3 )", {1, 1, 0}},
      {"SELECT PICK ( LIST A1 INCLUDE B2 )", {1, 1}},
      {"SELECT PICK INCLUDE C3", {1}},
      {"SELECT PICK INCLUDE D4", {1}},
  };
  for (const Case& c : cases) {
    Run({".."});
    // Cleared after the abort and just before the line, so the record holds the callbacks of this
    // case and no others.
    FirstSeen().clear();
    Run({c.line});
    EXPECT_EQ(FirstSeen(), c.first) << c.line;
  }
}

// A Selection whose objects are chosen by a RadioBox: each operation's
// callback sees its action, the button chosen and the fields behind it.
std::vector<std::string>& Operations() {
  static std::vector<std::string> v;
  return v;
}
void RecordOperation(char* action, int& status) {
  // The record is the action text, the chosen button and the values behind it, for example
  // "Sel+Pic+Itm+Only+Acc Group 1 4".
  std::string op = action;
  char* which = nullptr;
  FiAiGetText("Which", which);
  const std::string chosen = which ? which : "";
  free(which);
  op += " " + chosen;
  // The fields are read for the button they stand behind, so a value that an earlier operation
  // left in the buffer is not mistaken for part of this one.
  if (chosen == "Item") {
    char* value = nullptr;
    if (FiAiGetText("Itm", value) == 0 && value) op += std::string(" ") + value;
    free(value);
  }
  for (const char* id : {"First", "Last"}) {
    int value = 0;
    if (chosen == "Group" && FiAiGetInt(id, value) == 0) op += " " + std::to_string(value);
  }
  Operations().push_back(op);
  status = 0;
}

TEST_F(LineModeTest, SelectionWithARadioBoxRunsEachOperationThroughTheChosenButton) {
  Load(R"(TEST:
MenuBar "Test" {
  PullDownMenu "Select" ActTxt "Sel" {
    DialogBox "Pick" ActTxt "+Pic" {
      Selection "Items" ActTxt "+Itm" CbkAcc RecordOperation Action ("Only", "Include", "Exclude") {
        RadioBox "Which" Ident "Which" Default "Current" {
          RadioButton "Item" { Name "Item Name" Ident "Itm" }
          RadioButton "Current"
          RadioButton "All"
          RadioButton "Group" { Integer "First" Ident "First" Integer "Last" Ident "Last" }
        }
      }
      FinalButtons Action ("Close")
    }
  }
}
)");
  JvRegister(rt::AsRoutine(RecordOperation), "RecordOperation", 2);
  std::string name = dir.file("sel.jnl");
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
  // An operation without an action word takes the one before it in the list, so the last CURRENT
  // excludes; the first operation of a command falls back on Include, even though Only stands
  // first among the actions. The final button has no callback, so the accept of the dialog adds
  // nothing to the record.
  struct Case {
    const char* line;
    std::vector<std::string> operations;
  } cases[] = {
      {"SELECT PICK ONLY ALL", {"Sel+Pic+Itm+Only+Acc All"}},
      {"SELECT PICK EXCLUDE ITEM A2", {"Sel+Pic+Itm+Exclude+Acc Item A2"}},
      {"SELECT PICK CURRENT", {"Sel+Pic+Itm+Include+Acc Current"}},
      {"SELECT PICK ( ONLY GROUP 1 4 EXCLUDE ITEM A2 CURRENT )",
       {"Sel+Pic+Itm+Only+Acc Group 1 4", "Sel+Pic+Itm+Exclude+Acc Item A2", "Sel+Pic+Itm+Exclude+Acc Current"}},
      {"SELECT PICK ( INCLUDE ALL GROUP 2 3 ..", {"Sel+Pic+Itm+Include+Acc All", "Sel+Pic+Itm+Include+Acc Group 2 3"}},
  };
  for (const Case& c : cases) {
    Operations().clear();
    EXPECT_EQ(Run({c.line}), -1) << c.line;
    EXPECT_EQ(Operations(), c.operations) << c.line;
    // The last case ends in ".." with its list still open. The two operations before it have run
    // and cannot be taken back, so they stay in the journal and the list is closed there.
    EXPECT_EQ(FiTtyStackDepth(), 1) << c.line << ": the command is complete";
  }
  FiJnlClose();
  std::string text = ReadFile(name);
  std::string body;
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
  EXPECT_EQ(body,
            "SELECT PICK ONLY ALL\n"
            "SELECT PICK EXCLUDE ITEM A2\n"
            "SELECT PICK CURRENT\n"
            "SELECT PICK ( ONLY GROUP 1 4\n"
            "    EXCLUDE ITEM A2\n"
            "    CURRENT\n"
            "    )\n"
            "SELECT PICK ( INCLUDE ALL\n"
            "    GROUP 2 3\n"
            "    )\n");
}

// ---- Journal ----

TEST_F(LineModeTest, JournalQuoting) {
  // A text is quoted only where the scanner would read it back as something else: inner quotes are
  // doubled, a line break becomes a blank, and the loop words are quoted in any case while ENDS,
  // which is no such word, is not. A quote inside a word, as in it's, needs nothing.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"},
      {"it's ok", "'it''s ok'"},
      {"a:b", "'a:b'"},
      {"x..y", "'x..y'"},
      {"line\n", "'line '"},
      {"50%", "'50%'"},
      {"it's", "it's"},
      {"1.50", "1.50"},
      // Texts the scanner would not read back as the same one value.
      {"", "''"},
      {"'quoted'", "'''quoted'''"},
      {"'", "''''"},
      {"'x", "'''x'"},
      {"a\tb", "'a\tb'"},
      {"End", "'End'"},
      {"loop", "'loop'"},
      {"ENDS", "ENDS"},
      {"<<<", "'<<<'"},
      {"<<<<", "<<<<"},
  };
  for (const Case& c : cases) {
    char* q = FiJnlQuote(c.in);
    EXPECT_STREQ(q, c.out) << c.in;
    // The quoted text is allocated for the caller.
    std::free(q);
  }
}

TEST_F(LineModeTest, JournalFileHeaderWrappingAndBackup) {
  std::string name = dir.file("run.jnl");
  ui::test::WriteFile(name, "old journal\n");
  // With NEWER the existing file is moved aside to the same name with .bak added, and a new
  // journal is begun.
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "NEWER"), 1);
  EXPECT_EQ(ReadFile(name + ".bak"), "old journal\n");
  FiJnlLog(10, "#", nullptr);
  // Twenty words of five or six letters with a blank each come to about 130 characters, more than
  // the 79 of a journal line, so the command has to be wrapped once.
  for (int i = 0; i < 20; ++i) FiJnlLog(5, ("WORD" + std::to_string(i)).c_str(), nullptr);
  FiJnlWrite(0, 1);
  EXPECT_EQ(FiJnlAnyPending(), 0);
  // Output of the program is written as comment lines behind "%%", one for each line of text, so
  // that a replay of the journal passes over it.
  FiJnlOutputHook(2, "first\nsecond\n");
  FiJnlWrite(0, 1);
  FiJnlClose();
  std::string text = ReadFile(name);
  std::vector<std::string> lines;
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    lines.push_back(text.substr(a, b - a));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "%% ");
  EXPECT_EQ(lines[1].rfind("%% Opened   : ", 0), 0u);
  // The header's length is not assumed; the command is found by its first word, and the next line
  // must exist before it is looked at.
  size_t cmd = 0;
  while (cmd < lines.size() && lines[cmd].rfind("WORD0", 0) != 0) ++cmd;
  ASSERT_LT(cmd + 1, lines.size());
  for (size_t i = cmd; i < cmd + 2; ++i) EXPECT_LE(lines[i].size(), 79u);
  EXPECT_EQ(lines[cmd + 1].rfind("    WORD", 0), 0u) << lines[cmd + 1];  // continuation: four blanks
  EXPECT_NE(text.find("%% first\n%% second\n%% \n"), std::string::npos);
  EXPECT_NE(text.find("%% Closed   : "), std::string::npos);
  // "Old" appends a new header block.
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "Old"), 1);
  FiJnlClose();
  // The earlier contents must still stand unchanged at the front of the file.
  EXPECT_EQ(ReadFile(name).rfind(text, 0), 0u);
  OutputCapture out;
  EXPECT_EQ(FiJnlOpenFile(dir.file("no/such/dir.jnl").c_str(), "New"), 0);
  EXPECT_EQ(out.Chan(102), "Cannot open journal file: " + dir.file("no/such/dir.jnl") + " with status: New\n");
}

// A journal whose last session has no close block (its process killed):
// the next open closes each level of list that the session's last command
// left open, counted outside quotes and comments, after a comment line,
// and then writes its own header; a session closed, or whose last command
// is whole, is left as it is.
TEST_F(LineModeTest, AJournalLeftInsideAListIsClosedAtTheNextOpen) {
  const std::string opened = "%% \n%% Opened   : 16-DEC-2025  23:59:59\n%% \n";
  const std::string why = "%% The session above was not closed: its last command's list is closed here\n";
  // Lines enough that the journal's end is read in more than one piece.
  std::string earlier, items;
  // Each filler line ends in a comment with a parenthesis that does not count. Should the comments
  // be counted, the 8000 lines would leave thousands of lists open or closed. The lines of earlier
  // come to 216000 bytes.
  for (int i = 0; i < 8000; ++i) earlier += "PRINT X ( INCLUDE A1 ) % (\n", items += "    B2 % )\n";
  // What is expected to be added before the new header is given as closing, empty when the file is
  // to be left alone. An inserted command with a list of its own inside an open list leaves two
  // levels, so two lines with ")" are due.
  const struct {
    const char* what;
    std::string before;
    std::string closing;
  } cases[] = {
      {"a list open", opened + "SELECT PICK ( ONLY A1\n    B2\n", why + "    )\n"},
      {"a list open in an inserted command's list", opened + "SELECT PICK ( ONLY A1\n    # SELECT PICK ( ONLY B2\n",
       why + "    )\n    )\n"},
      {"parentheses quoted or in a comment", opened + "RUN FAT 30 3 'a ( b' ( ONLY 2 % ( note\n    '(' 4\n",
       why + "    )\n"},
      {"a line cut short", opened + "SELECT PICK ( ONLY A1", "\n" + why + "    )\n"},
      {"the last command whole", opened + "PRINT X ( INCLUDE A1\nSELECT PICK ( ONLY A1\n    )\n", ""},
      {"a closed session", opened + "SELECT PICK ( ONLY A1\n%% \n%% Closed   : 16-DEC-2025  23:59:59\n%% \n", ""},
      {"a session closed before the last",
       opened + "SELECT PICK ( ONLY A1\n    )\n%% \n%% Closed   : x\n%% \n" + opened, ""},
      {"a list open after a long journal", opened + earlier + "SELECT PICK ( ONLY A1\n    B2\n", why + "    )\n"},
      {"a long list open", opened + "SELECT PICK ( ONLY A1\n" + items, why + "    )\n"},
      {"a long session closed", opened + "SELECT PICK ( ONLY A1\n" + items + "%% \n%% Closed   : x\n%% \n", ""},
      {"a long session of no command", opened + earlier + "%% \n%% Closed   : x\n%% \n" + opened, ""},
  };
  const std::string name = dir.file("killed.jnl");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui::test::WriteFile(name, c.before);
    ASSERT_EQ(FiJnlOpenFile(name.c_str(), "Old"), 1);
    // Read while the new session is still open, so that its closing block is not in the text.
    const std::string text = ReadFile(name);
    FiJnlClose();
    // The new header is looked for from the end of the old contents on, since those contents have
    // headers of their own. All that stands before it must be the old text and the lines that
    // close it.
    EXPECT_EQ(text.substr(0, text.find("%% \n%% Opened", c.before.size())), c.before + c.closing);
  }
}

// The note over N lines marked behind "%%| " after save SAVED's line; WHY
// says why the database lacks them.
std::string UnsavedNote(int n, int saved, const std::string& why) {
  // Singular and plural differ in the noun and in the verb: 1 gives "line below marked ... is" and
  // any other number "lines below marked ... are".
  return "%% " + std::to_string(n) + (n == 1 ? " line below marked \"%%| \" is" : " lines below marked \"%%| \" are") +
         " not in the database (its last save: \"%% Database save " + std::to_string(saved) + "\" above): " + why +
         "\n";
}

// A journal opened to be appended to, whose database's last committed save
// has its line in it: the lines after that line that the database lacks
// (commands, their continuation lines, later save lines; not comments) are
// marked "%%| " under one note that says how many and why (a session
// that began a save among them and closed: its save failed; a line that
// only closes a list begun before the save stays), and a list still open
// then is
// closed; a journal without that line (none recorded, another journal, an
// older program's) or with nothing after it is left as it is.
TEST_F(LineModeTest, TheLinesAfterTheDatabasesLastSaveAreMarkedAtTheNextOpen) {
  const std::string opened = "%% \n%% Opened   : 16-DEC-2025  23:59:59\n%% \n";
  const std::string closed = "%% \n%% Closed   : 16-DEC-2025  23:59:59\n%% \n";
  const std::string killed = "their session ended before its next save";
  std::string earlier, marked_earlier;
  for (int i = 0; i < 8000; ++i)
    earlier += "PRINT X ( INCLUDE A1 ) % (\n", marked_earlier += "%%| PRINT X ( INCLUDE A1 ) % (\n";
  // A lambda without captures can still use a static variable, so the function that reports the
  // last save follows the value set for each case.
  static long saved = 0;
  // An empty after means that the file must stay as it was. In the first case B 2, its
  // continuation line and the later save 4 are marked, which makes 3, while "% noted" is a comment
  // and is not. When the number occurs twice, the last line with it counts, and lines marked
  // earlier are neither marked nor counted again.
  const struct {
    const char* what;
    long saved;
    std::string before, after;
  } cases[] = {
      {"commands after the last save", 3,
       opened + "A 1\n%% Database save 3\n" + closed + opened + "B 2\n    C 3\n% noted\n%% Database save 4\n",
       opened + "A 1\n%% Database save 3\n" + closed + opened + UnsavedNote(3, 3, killed) +
           "%%| B 2\n%%|     C 3\n% noted\n%%| %% Database save 4\n"},
      {"a session closed after them", 3, opened + "%% Database save 3\nB 2\n%% Database save 4\n%% A note\n" + closed,
       opened + "%% Database save 3\n" + UnsavedNote(2, 3, "a save of their session failed") +
           "%%| B 2\n%%| %% Database save 4\n%% A note\n" + closed},
      {"a list closed at the close of a session, opened before the save", 3,
       opened + "SELECT PICK ( ONLY A1\n%% Database save 3\n    )\n" + closed, ""},
      {"a list closed at the close of a session, opened after the save", 3,
       opened + "%% Database save 3\nSELECT PICK ( ONLY A1\n    )\n" + closed,
       opened + "%% Database save 3\n" + UnsavedNote(2, 3, killed) + "%%| SELECT PICK ( ONLY A1\n%%|     )\n" + closed},
      {"a session closed before its next save", 3, opened + "%% Database save 3\nB 2\n" + closed,
       opened + "%% Database save 3\n" + UnsavedNote(1, 3, killed) + "%%| B 2\n" + closed},
      {"the save's line the file's first", 3, "%% Database save 3\nB 2\n",
       "%% Database save 3\n" + UnsavedNote(1, 3, killed) + "%%| B 2\n"},
      {"a line cut short", 3, "%% Database save 3\nB 2",
       "%% Database save 3\n" + UnsavedNote(1, 3, killed) + "%%| B 2\n"},
      {"a list open before the save", 3, opened + "SELECT PICK ( ONLY A1\n    # RUN X\n%% Database save 3\n    B2\n",
       opened + "SELECT PICK ( ONLY A1\n    # RUN X\n%% Database save 3\n" + UnsavedNote(1, 3, killed) +
           "%%|     B2\n%% The session above was not closed: its last command's list is closed here\n    )\n"},
      {"a long journal after the save", 3, opened + "%% Database save 3\n" + earlier,
       opened + "%% Database save 3\n" + UnsavedNote(8000, 3, killed) + marked_earlier},
      {"the last of two lines of the number", 3, opened + "%% Database save 3\n%%| B 2\n%% Database save 3\nC 3\n",
       opened + "%% Database save 3\n%%| B 2\n%% Database save 3\n" + UnsavedNote(1, 3, killed) + "%%| C 3\n"},
      {"nothing after the last save", 3, opened + "A 1\n%% Database save 3\n% noted\n" + closed, ""},
      {"no line of the last save", 9, opened + "%% Database save 3\nB 2\n", ""},
      {"no save recorded", 0, opened + "%% Database save 3\nB 2\n", ""},
  };
  // Set before the journal is opened, since opening is when the last save is looked up and the
  // lines are marked.
  FiJnlSetLastSave([] { return saved; });
  const std::string name = dir.file("saved.jnl");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    saved = c.saved;
    ui::test::WriteFile(name, c.before);
    ASSERT_EQ(FiJnlOpenFile(name.c_str(), "Old"), 1);
    const std::string text = ReadFile(name);
    FiJnlClose();
    // As above, the text up to the header of the session just opened is what the marking made of
    // the old file.
    const std::string& after = c.after.empty() ? c.before : c.after;
    EXPECT_EQ(text.substr(0, text.find("%% \n%% Opened", after.size())), after);
  }
}

// The journal written anew with its lines marked takes the place of the
// old file whole (a descriptor open on the old one reads it unchanged),
// beside the file a symbolic link leads to, with the old file's mode; the
// line of a save is on disk when the save begins, and one of a save before
// the journal is opened follows its header.
TEST_F(LineModeTest, AJournalIsMarkedThroughANewFileAndTakesTheLinesOfSaves) {
  const std::string real = dir.file("real.jnl"), link = dir.file("link.jnl");
  const std::string before = "%% Database save 3\nB 2\n";
  ui::test::WriteFile(real, before);
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // Opened before the journal is, to hold on to the old file. If the marks were written into the
  // file in place, this descriptor would see them.
  const int old = ::open(real.c_str(), O_RDONLY);
  ASSERT_GE(old, 0);
  FiJnlSetLastSave([] { return 3L; });
  // No journal is open yet, so this line has to wait; it is expected at the end of the header
  // written below.
  FiJnlSaveLine(4);
  ASSERT_EQ(FiJnlOpenFile(link.c_str(), "Old"), 1);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  std::string text = ReadFile(real);
  EXPECT_TRUE(text.starts_with("%% Database save 3\n" + UnsavedNote(1, 3, "their session ended before its next save") +
                               "%%| B 2\n%% \n%% Opened"))
      << text;
  // The waiting line of save 4 comes last, behind the header of the new session and not among the
  // old lines.
  EXPECT_TRUE(text.ends_with("%% \n%% Database save 4\n")) << text;
  FiJnlSaveLine(5);
  // The file is read while the journal is still open, which shows that the line has been written
  // out and is not held in memory.
  EXPECT_TRUE(ReadFile(real).ends_with("%% Database save 4\n%% Database save 5\n")) << ReadFile(real);
  FiJnlClose();
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // Keeps the permission bits and the three special ones, so the comparison is with the whole mode
  // and not with the file type.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // One byte longer than the old text, so that a file that had grown would give a longer count
  // than expected.
  std::string kept(before.size() + 1, '\0');
  EXPECT_EQ(::pread(old, kept.data(), kept.size(), 0), static_cast<ssize_t>(before.size()));
  EXPECT_EQ(kept.substr(0, before.size()), before);
  ::close(old);
  // The file written beside the old one has taken its name and must not be left behind.
  EXPECT_FALSE(std::filesystem::exists(real + ".new"));
}

// A journal on a full disk: the first failed write says so, once, and
// counts as a failed command; the session goes on.
TEST_F(LineModeTest, JournalThatCannotBeWrittenSaysSoOnce) {
  Load();
  const int failures = rt::FailureCount();
  OutputCapture out;
  // This device can be opened like a file, but each write to it fails with "No space left on
  // device".
  ASSERT_EQ(FiJnlOpenFile("/dev/full", "Old"), 1);
  // Two commands mean several failed writes, while one message and one failure are allowed in all.
  Run({"RUN FAT 30 3 'x' SLOW", "RUN FAT 31 3 'y' FAST"});
  FiJnlClose();
  EXPECT_EQ(out.Chan(102), "Journal file could not be written: /dev/full: No space left on device\n");
  EXPECT_EQ(rt::FailureCount(), failures + 1);
  // A journal opened afterwards has to work normally: the earlier failure is not carried over, and
  // neither the message nor the count grows.
  const std::string name = dir.file("after.jnl");
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
  Run({"RUN FAT 32 3 'z' SLOW"});
  FiJnlClose();
  EXPECT_NE(ReadFile(name).find("RUN FATIGUE-CHECK 32 3 'z' SLOW"), std::string::npos) << ReadFile(name);
  EXPECT_EQ(out.Chan(102), "Journal file could not be written: /dev/full: No space left on device\n");
  EXPECT_EQ(rt::FailureCount(), failures + 1);
}

// What the journal held when the callback SaveAhead journaled its command
// ahead, as before a save; the command is refused when its count is 13.
std::vector<std::string>& JournalsAtSaves() {
  static std::vector<std::string> v;
  return v;
}
void SaveAhead(char*, int& status) {
  // The command's line is written out first and the file read straight after it, so the copy shows
  // what a crash during the save would leave behind.
  FiCbkJournalAhead();
  JournalsAtSaves().push_back(ReadFile(ui::journal::FileName()));
  int count = 0;
  // The status is 1 only when the key could be read and holds 13; for other counts the command is
  // accepted.
  status = FiAiGetInt("Cnt", count) == 0 && count == 13 ? 1 : 0;
}

// A command journaled ahead of its end, before the save of its result: the
// journal holds its line at the save, and at its end the line once, where
// it would have stood, also inserted with "#" among a selection's
// operations; a command refused after its save keeps its line, and the
// next command is journaled as any.
TEST_F(LineModeTest, ACommandJournaledAheadOfItsSaveIsJournaledOnce) {
  Load(R"(TEST:
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    DialogBox "Fatigue Check" ActTxt "+Fat" {
      Integer "Count" Ident "Cnt" Bounds [1:20]
      FinalButtons Action ("OK", "Cancel") CbkAcc SaveAhead
    }
  }
  PullDownMenu "Select" ActTxt "Sel" {
    DialogBox "Pick Items" ActTxt "+Pic" {
      Selection "Items" ActTxt "+Itm" CbkAcc CBKMsgOK Action ("Include", "Exclude", "Only") { Name "Item" Ident "Itm" }
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)");
  JvRegister(rt::AsRoutine(SaveAhead), "SaveAhead", 2);
  // In the second case the inserted command stands in the journal before the selection's closing
  // parenthesis is known, so its line comes after ONLY A1 and the list goes on behind it. In the
  // third, 13 is refused after its line was written; the line stays, and the next command follows
  // on a line of its own.
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> at_saves;  // the journal's last line at each save
    std::string journal;
  } cases[] = {
      {{"RUN FAT 3", "RUN FAT 4"},
       {"RUN FATIGUE-CHECK 3", "RUN FATIGUE-CHECK 4"},
       "RUN FATIGUE-CHECK 3\nRUN FATIGUE-CHECK 4\n"},
      {{"SELECT PICK ( ONLY A1 #RUN FAT 4", "B2 )", "RUN FAT 5"},
       {"    # RUN FATIGUE-CHECK 4", "RUN FATIGUE-CHECK 5"},
       "SELECT PICK-ITEMS ( ONLY A1\n    # RUN FATIGUE-CHECK 4\n    B2\n    )\nRUN FATIGUE-CHECK 5\n"},
      {{"RUN FAT 13", "SELECT PICK ONLY B2"},
       {"RUN FATIGUE-CHECK 13"},
       "RUN FATIGUE-CHECK 13\nSELECT PICK-ITEMS ONLY B2\n"},
  };
  const std::string name = dir.file("ahead.jnl");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
    JournalsAtSaves().clear();
    Run(c.lines);
    EXPECT_EQ(FiTtyStackDepth(), 1);
    FiJnlClose();
    std::vector<std::string> at_saves;
    for (const std::string& j : JournalsAtSaves()) {
      // Takes the last line of the copy: from "x\nab\n" the last character that is no line end is
      // at 3 and the line end before it at 1, which gives the two characters "ab".
      const size_t end = j.find_last_not_of('\n');
      at_saves.push_back(j.substr(j.rfind('\n', end) + 1, end - j.rfind('\n', end)));
    }
    EXPECT_EQ(at_saves, c.at_saves);
    const std::string text = ReadFile(name);
    std::string body;
    for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
      if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
    EXPECT_EQ(body, c.journal);
  }
}

TEST_F(LineModeTest, JournalOfCommandsLoopsAndAbortedCommands) {
  Load();
  std::string name = dir.file("cmd.jnl");
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
  // Covers what the journal makes of each way to enter a command: the abbreviations come out in
  // full, the defaults as their values (45, none, FAST), and each pass of the loop as a command of
  // its own with the 1 given before LOOP. The abandoned RUN FAT 5 leaves nothing, and the
  // expression stays as a comment above its result, 8.
  Run({"% note", "%% dropped", "RUN FAT 30 3 'it''s ok' SLOW", "R F : 4 ;", "RUN FAT 1 LOOP 2 a FAST", "3 b SLOW",
       "END", "RUN FAT 5 ..", "SET C-O", "RUN FAT $ 2**3 $ 7 : :"});
  FiJnlClose();
  std::string body;
  std::string text = ReadFile(name);
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
  EXPECT_EQ(body,
            "% note\n"
            "RUN FATIGUE-CHECK 30 3 'it''s ok' SLOW\n"
            "RUN FATIGUE-CHECK 45 4 none FAST\n"
            "RUN FATIGUE-CHECK 1 2 a FAST\n"
            "RUN FATIGUE-CHECK 1 3 b SLOW\n"
            "SET COMMAND-OUTPUT\n"
            "RUN FATIGUE-CHECK\n"
            "    % $ 2**3 $\n"
            "    8 7 none FAST\n");
}

// ---- The outcome of a command ----

// What the test callbacks of a command do: note changes of stored data,
// answer with a status, and name the callback that follows.
struct Part {
  int changes = 0;
  int status = 0;
  bool next = false;
};
// The plan for StoreFirst, kept in a static because the callback has no other way to be told what
// to do.
Part& FirstPart() {
  static Part p;
  return p;
}
// The plan for StoreNext, separate from the first so that a case can let one store and the other
// refuse.
Part& NextPart() {
  static Part p;
  return p;
}
// The changes are noted before the status is given, which is how a command can have stored
// something and still be refused. The follower is named through the NextCallback key; the
// interpreter runs it after this callback has returned. None of the cases sets next for StoreNext,
// which would name itself again.
void RunPart(const Part& p, int& status) {
  for (int i = 0; i < p.changes; ++i) rt::NoteChange();
  int st = 0;
  if (p.next) XSPTXT("NextCallback", "StoreNext", st);
  status = p.status;
}
void StoreFirst(char*, int& status) { RunPart(FirstPart(), status); }
void StoreNext(char*, int& status) { RunPart(NextPart(), status); }
// Notes a change from an update or a fill, where no command is being accepted. That is the misuse
// the debug build has to stop on.
void NoteOnUpdate(char*, int& status) {
  rt::NoteChange();
  status = 0;
}

// Names serves the test of outcomes. The two dialogs serve the other one: Shown reaches
// NoteOnUpdate through its update and Listed through the fill of its list.
const char* const kStoreMenu = R"(TEST:
DefineList "Kept" Ident "Kept" CbkFil NoteOnUpdate
MenuBar "Test" {
  PullDownMenu "Store" ActTxt "Sto" {
    MenuButton "Names" ActTxt "+Nam" CbkAcc StoreFirst
    RefCopy DialogBox Sho
    RefCopy DialogBox Lst
  }
}
Sho: {
  DialogBox "Shown" ActTxt "+Sho" CbkUpd NoteOnUpdate {
    Integer "Count" Ident "Cnt" Default "1"
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
Lst: {
  DialogBox "Listed" ActTxt "+Lst" {
    ListBox "Name" Ident "Nam" List "Kept"
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
  }
}
)";

// Callback dispatch decides the outcome of an accept and of each callback
// that follows it: once the command changed stored data a refusal is
// journaled and counted as a failed command; a refusal that changed
// nothing is not journaled (and counted as every refusal is).
TEST_F(LineModeTest, DispatchJournalsARefusalAfterAChangeAndCountsIt) {
  Load(kStoreMenu);
  JvRegister(rt::AsRoutine(StoreFirst), "StoreFirst", 2);
  JvRegister(rt::AsRoutine(StoreNext), "StoreNext", 2);
  JvRegister(rt::AsRoutine(NoteOnUpdate), "NoteOnUpdate", 2);
  // Journaled and failures are independent. Changes without a refusal are journaled and count no
  // failure, a refusal after a change does both, and a refusal without a change is counted and not
  // journaled. It makes no difference which of the two callbacks stored and which refused.
  struct Case {
    const char* what;
    Part first, next;
    bool journaled;
    int failures;
  } cases[] = {
      {"stored all", {2, 0, false}, {}, true, 0},
      {"stored some, refused one", {1, 1, false}, {}, true, 1},
      {"stored none, refused", {0, 1, false}, {}, false, 1},
      {"the next callback stored some and refused one", {0, 0, true}, {1, 1, false}, true, 1},
      {"stored, then the next callback refused", {1, 0, true}, {0, 1, false}, true, 1},
      {"neither stored, the next callback refused", {0, 0, true}, {0, 1, false}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both plans are replaced for each case, so nothing is left from the case before.
    FirstPart() = c.first;
    NextPart() = c.next;
    const std::string name = dir.file("outcome.jnl");
    ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
    const int failures = rt::FailureCount();
    OutputCapture out;
    Run({"STORE NAMES"});
    FiJnlClose();
    EXPECT_EQ(ReadFile(name).find("STORE NAMES\n") != std::string::npos, c.journaled) << ReadFile(name);
    EXPECT_EQ(rt::FailureCount() - failures, c.failures);
    // Refused or not, the command is over and the interpreter stands at the menu bar, whose label
    // is Test.
    EXPECT_EQ(Label(), "Test");
  }
}

// A change of stored data noted by an update or fill callback, outside any
// accept, is a fault of the program: the debug build stops on it.
TEST_F(LineModeTest, AChangeNotedOutsideAnAcceptStopsTheDebugBuild) {
#if !defined(VERGOL_ASSERTS)
  GTEST_SKIP() << "asserts are compiled out of this build";
#else
  Load(kStoreMenu);
  JvRegister(rt::AsRoutine(NoteOnUpdate), "NoteOnUpdate", 2);
  // The death test runs the line in a child process, so the stop there leaves this process as it
  // was and the second line can be tried from the same state.
  for (const char* line : {"STORE SHOWN", "STORE LISTED"}) {
    SCOPED_TRACE(line);
    EXPECT_DEATH(Run({line}), "VERGOL_ASSERT failed: !outcome.Changed\\(\\)");
  }
#endif
}

// ---- Help ----

TEST_F(LineModeTest, HelpFileEntriesAndLayout) {
  std::string file = dir.file("test.hlp");
  ui::test::WriteFile(file,
                      "ignored before the first key\n..KEY.. Alpha\n..HEADER..Title\nboth\n..ONLYLINE..\nline only\n"
                      "..ONLYOFF..\n% comment\nagain both\n..KEY..beta\nsecond entry\n..NO MORE..\n"
                      "..KEY..alpha\nsame key later\n");
  // Setting the same file a second time is told apart by the result: 1 for the first time, 2 when
  // it is already in use.
  ASSERT_EQ(FiHelpSetFile(file.c_str()), 1);
  EXPECT_EQ(FiHelpSetFile(file.c_str()), 2);
  OutputCapture out;
  // Keys are found without regard to case. The entry is made of both places in the file that carry
  // the key, so the line under the later one comes last.
  const char* alpha[] = {"ALPHA"};
  // With 0 the part between ONLYLINE and ONLYOFF is left out; the same key shown with 1 includes
  // it.
  EXPECT_EQ(FiHelpShowKeys(0, alpha, 1), 0);
  // "Title" has 5 letters, so (68-5)/2 = 31 dashes go on the left and 32 on the right to make 70
  // characters.
  std::string dashes = std::string(31, '-');
  EXPECT_EQ(out.Chan(100), "     " + dashes + " Title " + std::string(32, '-') + "\n\n     both\n     again both\n" +
                               "     same key later\n");
  out.Clear();
  EXPECT_EQ(FiHelpShowKeys(1, alpha, 1), 0);
  EXPECT_NE(out.Chan(100).find("     line only\n"), std::string::npos);
  const char* beta[] = {"Beta"};
  // The entry of Beta ends in a NO MORE line, and the result is -1; a key found without one gave
  // 0, and an unknown key gives 1.
  EXPECT_EQ(FiHelpShowKeys(1, beta, 1), -1);
  const char* none[] = {"gamma"};
  EXPECT_EQ(FiHelpShowKeys(1, none, 1), 1);
  // A 66-character title gets one dash on each side: 70 characters.
  out.Clear();
  FiHelpHeader(std::string(66, 'T').c_str());
  // The header is held back until something is written after it or it is flushed, so nothing may
  // have come out yet.
  EXPECT_EQ(out.Chan(100), "");
  FiOutFlush(100, nullptr);
  EXPECT_EQ(out.Chan(100), "     - " + std::string(66, 'T') + " -\n\n");
  out.Clear();
  // With 68 letters no dash fits on either side, and a blank on each side fills the 70 characters.
  FiHelpHeader(std::string(68, 'T').c_str());
  FiOutFlush(100, nullptr);
  EXPECT_EQ(out.Chan(100), "      " + std::string(68, 'T') + " \n\n");
}

TEST_F(LineModeTest, HelpMenuEntriesRunTheirPages) {
  Load();
  OutputCapture out;
  struct Case {
    const char* line;
    const char* first;
    const char* last;
  } cases[] = {
      {"HELP COMMAND-INPUT-FILE", "A command input file may contain any command", "the command."},
      {"HELP LINE COMM", "Type: #      to suspend the current command", "             the command."},
      {"HELP LINE DEF", "Defaults are always presented after the prompt", "named: default"},
      {"HELP LINE SEL", "Wildcards can be used to select one or more values.", "may give specific info on all"},
      {"HELP LINE OTH", "Type: !   as the first character", "This will connect two input lines."},
      {"HELP PRO EXP", "The following operators are available", "<command> 0.4060058497 <command> 9.407293631"},
      {"HELP PRO BUI", "gives a description of <name>.", "setseed"},
      {"HELP PRO VAR", "Variables are assigned a value", "No variables have been defined"},
      {"HELP ABOUT-H", "Select: About KALIX", "Type: ??   to get more specific information."},
      {"HELP USER", "Starting web browser to locate user manual ...", "_UM.pdf"},
      {"HELP SUPPORT", "     With a support request, \n", "     as well as the specific problem encountered.\n"},
      {"HELP ABOUT-K", "KALIX is a software system for structural", "- Programs for presentation and interpretation"},
  };
  // A piece from the beginning and one from the end of each page are looked for, which shows that
  // the page was chosen rightly and printed through to its end.
  for (const Case& c : cases) {
    out.Clear();
    Run({c.line});
    std::string page = out.Chan(100);
    EXPECT_NE(page.find(c.first), std::string::npos) << c.line << "\n" << page;
    EXPECT_NE(page.find(c.last), std::string::npos) << c.line << "\n" << page;
  }
  // Counts the entries that can be run: the 7 directly under Help that have no entries of their
  // own, and 4 in each of the two submenus, 15 in all.
  int entries = 0;
  for (MenuItem* m = FindLabel(menuBar, "Help")->child; m; m = m->next) entries += m->child ? 0 : 1;
  for (const char* sub : {"Line Mode", "Programming Mode"})
    for (MenuItem* m = FindLabel(menuBar, sub)->child; m; m = m->next) ++entries;
  EXPECT_EQ(entries, 15);  // 14 entries and Overall absent; Line and Programming Mode are PullDowns
}

TEST_F(LineModeTest, HelpMenuEntriesWhateverTheOrderOfStartUp) {
  // The expected entries are written as the walk below makes them, each label followed by a bar,
  // and a submenu's entries straight after its own name.
  const std::string top =
      "About KALIX|About Help|Overall|Support|User Manuals on web|Status Lists on web|"
      "Status List program|Command Input File|Line Mode|";
  const std::string lineMode = "Commands|Defaults|Selecting|Other facilities|";
  const std::string progMode = "Programming Mode|Overview|Expressions|Built In|Variables|";
  // Takes one piece out of an expected text. The piece has to be in it, since erasing from a place
  // that was not found throws.
  auto without = [](std::string s, const std::string& part) { return s.erase(s.find(part), part.size()); };
  // When the help file becomes known: not at all, set by a call before the menu is loaded, or
  // named by an argument that the start-up reads.
  enum File { kNone, kBeforeTheMenu, kAtStartUp };
  struct Case {
    const char* program;
    const char* barHelp;  // attributes of the MenuBar
    File file;
    std::string entries;
  } cases[] = {
      {"TEST", "", kNone, without(top, "Overall|") + lineMode + progMode},
      {"TEST", "HelpKey \"Top\"", kNone, without(top, "Overall|") + lineMode + progMode},
      {"TEST", "HelpKey \"Top\"", kBeforeTheMenu, top + lineMode + progMode},
      {"TEST", "HelpKey \"Top\"", kAtStartUp, top + lineMode + progMode},
      {"TEST", "", kAtStartUp, without(top, "Overall|") + lineMode + progMode},
      {"status", "HelpKey \"Top\"", kAtStartUp, without(top, "Status List program|") + lineMode},
      {"STATUS", "", kNone, without(without(top, "Overall|"), "Status List program|") + lineMode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.barHelp + " " + std::to_string(c.file));
    // Each case is a start-up of its own, with a different program name and menu, so the
    // environment and the line-mode state are both cleared first.
    ui::test::ResetEnvironment();
    ResetLine();
    std::string hlp = dir.file("test.hlp");
    ui::test::WriteFile(hlp, "..KEY..Top\nThe whole program.\n");
    if (c.file == kBeforeTheMenu) {
      ASSERT_EQ(FiHelpSetFile(hlp.c_str()), 1);
    }
    if (c.file == kAtStartUp) SetArgByName("HELPFILE", hlp.c_str());
    std::string menu = kMenu;
    const std::string bar = "MenuBar \"Test\"";
    // Puts the attributes of the case behind the menu bar's title in the shared description.
    menu.replace(menu.find(bar), bar.size(), bar + " " + c.barHelp);
    program = c.program;
    Load(menu.c_str());
    std::string got;
    // The lambda calls itself for submenus, which needs the named std::function type.
    std::function<void(MenuItem*)> walk = [&](MenuItem* m) {
      for (MenuItem* e = m->child; e; e = e->next) {
        got += e->labels[0] + "|";
        walk(e);
      }
    };
    walk(FindLabel(menuBar, "Help"));
    EXPECT_EQ(got, c.entries);
    // About Help names Overall exactly when the entry is there; Overall
    // shows the MenuBar's help.
    OutputCapture out;
    Run({"HELP ABOUT-H"});
    bool overall = c.entries.find("Overall") != std::string::npos;
    EXPECT_EQ(out.Chan(100).find("Select: Overall") != std::string::npos, overall);
    if (overall) {
      out.Clear();
      Run({"HELP OVERALL"});
      EXPECT_NE(out.Chan(100).find("     The whole program.\n"), std::string::npos) << out.Chan(100);
    }
  }
  // A help callback of the MenuBar alone gives Overall, after About Help.
  menuBar->cbkHlp = "CBKMsgOK";
  // The last case above has no help key for the menu bar, so no Overall entry exists here. The
  // call is made twice to show that the second adds nothing: the entry after Overall is Support
  // and not another Overall.
  FiHelpAddOverall(menuBar);
  FiHelpAddOverall(menuBar);
  MenuItem* about = FindLabel(menuBar, "About Help");
  ASSERT_NE(about->next, nullptr);
  EXPECT_EQ(about->next->labels[0], "Overall");
  EXPECT_EQ(about->next->next->labels[0], "Support");
  OutputCapture out;
  Run({"HELP OVERALL"});
  EXPECT_EQ(out.Chan(100), "Action text: +Hlp\n");  // the MenuBar's help callback
}

// ---- Programming mode ----

struct ProgResult {
  std::string tokens;
  std::string errors;
  std::string info;
  int ok;
};

// Runs one segment and collects everything it brought about. The newline ends the statement, and
// the tokens are drained so that the next segment starts with an empty queue. A segment that fails
// still gives the values made before the failure.
ProgResult Prog(const std::string& segment) {
  OutputCapture out;
  ProgResult r;
  r.ok = FiProgRun(segment + "\n");
  r.tokens = Drain();
  r.errors = out.Chan(102);
  r.info = out.Chan(100);
  return r;
}

TEST_F(LineModeTest, ProgrammingModeValuesAndPrecedence) {
  FiProgInstall();
  // The power binds tighter than the sign, so -2**2 is -4, and groups from the right, so 2**3**2
  // is 2**9 = 512, while 8/4*2 goes from the left and gives 4. A whole result becomes a
  // whole-number token as long as it fits, which 3e10 does not. A text in double quotes is scanned
  // like a command line. The cases share their variables: X*2 uses the x set just before, in
  // either case of letter.
  struct Case {
    const char* segment;
    const char* tokens;
  } cases[] = {
      {" 2.0**15 ", "1:32768:32768|"},
      {"-2**2", "1:-4:-4|"},
      {"2**3**2", "1:512:512|"},
      {"8/4*2", "1:4:4|"},
      {"2*-3", "1:-6:-6|"},
      {"1 2 3", "1:1:1|1:2:2|1:3:3|"},
      {"3e10", "2:30000000000.0:30000000000.0|"},
      {"(-2)**3", "1:-8:-8|"},
      {"0**0", "1:1:1|"},
      {"x = 3", ""},
      {"X*2", "1:6:6|"},
      {"\"RUN FAT\"", "4:RUN:RUN|4:FAT:FAT|"},
  };
  for (const Case& c : cases) {
    ProgResult r = Prog(c.segment);
    EXPECT_EQ(r.ok, 1) << c.segment << r.errors;
    EXPECT_EQ(r.tokens, c.tokens) << c.segment;
  }
  Prog("x = log(10)");
  // With x = log(10) this is 4.302585 / (10 e), about 0.158283. The value is compared as a number,
  // since the digits of its text are not the point here.
  FiProgRun("(2+x)/exp(x+1)\n");
  FiToken t;
  ASSERT_TRUE(FiTtyNextToken(t));
  EXPECT_EQ(t.kind, kTkReal);
  EXPECT_NEAR(std::stod(t.text), 0.1582832600, 1e-10);
  EXPECT_EQ(Prog("? x").info, "  x = 2.302585093 is a variable\n");
  // Show prints the value and gives no token to the command. The first argument comes to about
  // 31.5, so the smaller is 1.
  ProgResult s = Prog("show min( ((x+2)/(sin(0.55)-sin(0.40))-sin(x)), 1 )");
  EXPECT_EQ(s.info, "    1\n");
  EXPECT_EQ(s.tokens, "");
}

TEST_F(LineModeTest, ProgrammingModeErrors) {
  FiProgInstall();
  struct Case {
    std::string segment;
    const char* errors;
  } cases[] = {
      {"pi = 3", "pi is a constant\n"},
      {"sqrt = 3", "sqrt is a builtin function\n"},
      {"y", "syntax error\ny is undefined\n"},
      {"2 + y", "syntax error\n"},
      {"sqrt(1 2)", "syntax error\nIllegal argument in sqrt\n"},
      {"sqrt(-1)", "Illegal argument value: sqrt\n"},
      {"mod(7, 0)", "Illegal argument value: mod\n"},
      {"gamma(0)", "Cannot calculate function: gamma\n"},
      {"rand(1)", "Illegal number of arguments:  rand\n"},
      {"max()", "Illegal number of arguments:  max\n"},
      {"(-2)**0.5", "Illegal argument value: exponentiation\n"},
      {std::string(200, '(') + "1" + std::string(200, ')'), "yacc stack overflow\n"},
  };
  for (const Case& c : cases) {
    // A failed segment gives 0, its messages in the order they arise, and no values, as none of
    // these segments completes a statement before the error.
    ProgResult r = Prog(c.segment);
    EXPECT_EQ(r.ok, 0) << c.segment;
    EXPECT_EQ(r.errors, c.errors) << c.segment;
    EXPECT_EQ(r.tokens, "") << c.segment;
  }
  // Values already given stay given when a later statement fails.
  ProgResult r = Prog("1 sqrt(-1) 2");
  EXPECT_EQ(r.tokens, "1:1:1|");
}

TEST_F(LineModeTest, BuiltinsMatchReferenceValues) {
  // A tolerance of 0 asks for the exact value. Two conventions are worth knowing: frac counts from
  // the next lower whole number, so frac(-2.7) is 0.3, and mod takes the sign of its first
  // argument, so mod(-7, 3) is -1. ingamma integrates upwards from its second argument, which
  // makes ingamma(1, 2) equal to exp(-2).
  struct Case {
    const char* name;
    std::vector<double> args;
    double want;
    double tol;
  } cases[] = {
      {"int", {-2.7}, -2, 0},
      {"frac", {-2.7}, 0.3, 1e-12},
      {"frac", {-1.25}, 0.75, 0},
      {"mod", {-7, 3}, -1, 0},
      {"gamma", {5}, 24, 24 * 3e-7},
      {"gamma", {0.5}, 1.7724538509, 1e-6},
      {"ingamma", {2.5, 0}, 1.3293403882, 1e-6},
      {"ingamma", {1, 2}, std::exp(-2), 1e-9},
      {"ingamma", {3, 1.5}, 1.6176936611, 1e-7},  // 2 e^-x (1 + x + x*x/2)
      {"stdnorminv", {0.5}, 0, 0},
      {"normalinv", {0.5, 10, 2}, 10, 0},
      {"stdnormdist", {0}, 0.5, 0},
      {"stdnormdist", {1.96}, 0.9750021, 1e-6},
      {"stdnorminv", {0.975}, 1.959964, 5e-4},
      {"stdnormdens", {1}, 0.2419707245, 1e-9},
      {"normaldens", {12, 10, 2}, 0.2419707245 / 2, 1e-9},
      {"normaldist", {8, 10, 2}, 0.1586553, 1e-6},
      {"max", {1, 5, 3}, 5, 0},
      {"min", {4, 2, 9}, 2, 0},
      {"log", {10}, 2.302585092994046, 1e-15},
      {"log10", {1000}, 3, 1e-15},
      {"abs", {-3}, 3, 0},
      {"acos", {-1}, 3.141592653589793, 1e-15},
      {"asin", {1}, 1.5707963267948966, 1e-15},
      {"atan", {1}, 0.7853981633974483, 1e-15},
      {"exp", {1}, 2.718281828459045, 1e-15},
      {"cos", {0}, 1, 0},
      {"sin", {0}, 0, 0},
      {"tan", {0}, 0, 0},
      {"sqrt", {16}, 4, 0},
      {"irnd", {0}, -1, 0},
  };
  for (const Case& c : cases) {
    // Set to something other than 0 beforehand, so that the check shows that the call itself
    // reports success.
    int err = -1;
    double v = ui::prog::CallBuiltin(c.name, c.args.data(), static_cast<int>(c.args.size()), err);
    EXPECT_EQ(err, 0) << c.name;
    EXPECT_NEAR(v, c.want, c.tol) << c.name << "(" << c.args[0] << ")";
  }
  // Two kinds of error are told apart: 1001 for an argument outside the function's range, here 0
  // for log and 2 for the other two, and 1000 for a wrong number of arguments, here none for sqrt.
  int err = 0;
  double one = 1;
  for (const char* n : {"stdnorminv", "acos", "log"}) {
    double bad = std::string(n) == "log" ? 0 : 2;
    ui::prog::CallBuiltin(n, &bad, 1, err);
    EXPECT_EQ(err, 1001) << n;
  }
  ui::prog::CallBuiltin("sqrt", &one, 0, err);
  EXPECT_EQ(err, 1000);
  // setseed repeats its sequence.
  FiProgInstall();
  auto draw = [] {
    std::string s;
    FiProgRun("setseed(7)\n");
    FiProgRun("rand() rand() irnd(6)\n");
    return Drain();
  };
  std::string first = draw();
  EXPECT_EQ(first, draw());
  // Each token ends in a bar, so three bars stand for the two random reals and the random whole
  // number; two empty results would also have been equal.
  EXPECT_EQ(std::count(first.begin(), first.end(), '|'), 3);
}

}  // namespace

namespace {

// Action text and data buffer of every accept callback, in order.
std::string g_calls;
// Where RecordAccept writes the data buffer to read it back. The test sets it before the first
// command, since its folder is not known earlier.
std::string g_dumpFile;

// Registered in place of CBKMsgOK. It accepts each command, and along with the action text it
// records the whole data buffer, so that a replay that takes the same action with another value is
// noticed.
void RecordAccept(char* action, int& status) {
  status = 0;
  // A List operation is never journaled.
  if (std::string(action ? action : "").find("+List") != std::string::npos) return;
  g_calls += std::string(action ? action : "") + "\n";
  BfBufDump(g_dumpFile.c_str(), 0);
  g_calls += ReadFile(g_dumpFile);
}

// The commands of a journal without the lines that start with "%%", whose times differ from run to
// run. A comment with a single % stays. Just whole lines are taken, so anything after the last
// line end is left out.
std::string JournalBody(const std::string& text) {
  std::string body;
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
  return body;
}

}  // namespace

TEST_F(LineModeTest, JournalReplaysTheSameValues) {
  g_dumpFile = dir.file("buffer.txt");
  struct Case {
    std::vector<std::string> lines;
    const char* journal;
    int exit = -1;  // the exit code of the first run; -1 none
    // The accept the replay runs besides the first run's: the command's own,
    // at the ")" that closed in the journal a list the first run left open.
    const char* closed = "";
  } cases[] = {
      // Values taken again as defaults are quoted so that they read back as
      // the same text: leading quotes, the empty text, the loop words.
      {{"SET OPT ON ( '''x''' '' 'End' '''' 'a''b c' ) RED FIXED", "SET OPT ON : : : : : : : RED FIXED"},
       "SET OPTIONS ON ( '''x''' '' 'End' '''' 'a''b c' ) Red FIXED\n"
       "SET OPTIONS ON ( '''x''' '' 'End' '''' 'a''b c' ) Red FIXED\n"},
      // A Clear after a List inside parentheses stays in the journal.
      {{"SEL PIC ( ONLY A1 L A1 C EXCL A1 )"}, "SELECT PICK-ITEMS ( ONLY A1\n    CLEAR\n    EXCLUDE A1\n    )\n"},
      {{"SEL PIC ( L A1 CLEAR INCL B1 )"}, "SELECT PICK-ITEMS ( CLEAR\n    INCLUDE B1\n    )\n"},
      // A List leaves the objects item's value as it was.
      {{"SEL PIC ( INCL A1 L AB1 )"}, "SELECT PICK-ITEMS ( INCLUDE A1\n    )\n"},
      // Operations inside parentheses are written as they run: a refused
      // word that ends the run leaves the two that ran in the journal, the
      // list closed.
      {{"SEL PIC ( A1 B2 'a b' C3"}, "SELECT PICK-ITEMS ( A1\n    B2\n    )\n", 1, "Sel+Pic+Acc\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string calls[2];
    std::string journal[2];
    // The first run types the lines; the second starts from a cleared environment and reads the
    // journal the first one wrote. Each run writes a journal of its own, named by case and run.
    for (int run = 0; run < 2; ++run) {
      ResetLine();
      ui::test::ResetEnvironment();
      ui::line::SetExitForTests(ThrowExit);
      ui::line::SetInteractiveForTests(0);
      Load();
      JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
      JvRegister(rt::AsRoutine(FillNumbers), "FillNumbers", 2);
      // Registered after Load, under the names the shared menu already uses, so the menu need not
      // be changed to have its accepts recorded and its list of colours filled.
      JvRegister(rt::AsRoutine(RecordAccept), "CBKMsgOK", 2);
      JvRegister(rt::AsRoutine(FillColours), "CBKDumOK", 2);  // the list's fill
      std::string name = dir.file("run" + std::to_string(n) + "_" + std::to_string(run) + ".jnl");
      ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
      g_calls.clear();
      if (run == 0)
        EXPECT_EQ(Run(c.lines), c.exit) << c.lines[0];
      else
        EXPECT_EQ(Run({"@ " + dir.file("run" + std::to_string(n) + "_0.jnl")}), -1) << c.lines[0];
      FiJnlClose();
      calls[run] = g_calls;
      journal[run] = JournalBody(ReadFile(name));
    }
    EXPECT_EQ(journal[0], c.journal) << c.lines[0];
    // The replay has to write the same journal again, so a journal made from a journal loses
    // nothing.
    EXPECT_EQ(journal[1], journal[0]) << c.lines[0];
    // Guards against two runs that agree because no callback was recorded in either.
    EXPECT_NE(calls[0], "") << c.lines[0];
    // The second run must begin with all that the first recorded. More may follow only where the
    // first was cut off inside a list: the journal closes that list, so the replay completes the
    // command and runs its accept.
    EXPECT_EQ(calls[1].substr(0, calls[0].size()), calls[0]) << c.lines[0];
    EXPECT_EQ(calls[1].substr(calls[0].size(), std::strlen(c.closed)), c.closed) << c.lines[0];
    if (!*c.closed) {
      EXPECT_EQ(calls[1], calls[0]) << c.lines[0];
    }
    ++n;
  }
}

// A print dialog whose run list tells the application which run is chosen,
// and a point dialog whose radio button asks for the fields that fit the
// element given before it.
const char* const kItemUpdateMenu = R"(TEST:
DefineList "Runs" Ident "Runs" CbkFil FillRuns
MenuBar "Test" {
  PullDownMenu "Print" ActTxt "Pri" {
    DialogBox "Results" ActTxt "+Res" CbkUpd ItemUpdate {
      ListBox "Run" Ident "Run" List "Runs" ActTxt "+Lst" CbkUpd ItemUpdate
      RadioBox "Kind" Ident "Kind" {
        RadioButton "Hotspot" IfFlag "HotRun"
        RadioButton "Element" IfFlag "EleRun"
      }
      FinalButtons Action ("OK", "Cancel") CbkAcc ItemUpdate
    }
  }
  PullDownMenu "Create" ActTxt "Cre" {
    DialogBox "Point" ActTxt "+Pnt" {
      Integer "Element" Ident "Ele"
      RadioBox "Place" Ident "Place" {
        RadioButton "Centre"
        RadioButton "Coordinates" ActTxt "+Crd" CbkUpd ItemUpdate {
          Real "Xi" Ident "Xi" IfAppState "Quad"
          Real "L1" Ident "L1" IfAppState "Tri"
        }
      }
      FinalButtons Action ("OK", "Cancel") CbkAcc ItemUpdate
    }
  }
}
)";

// The first letter tells the kind of a run: ItemUpdate takes H for a hotspot run and any other for
// an element run.
void FillRuns(char*, int& status) {
  const char* v[] = {"H1", "R1"};
  FiAiPutTextVec("Runs", v, 2);
  status = 0;
}

// Reads a text from the data buffer and releases the copy it was given. A missing key and an empty
// text both give an empty result, which suits the callers here, who treat them alike.
std::string BufferText(const char* key) {
  char* t = nullptr;
  if (FiAiGetText(key, t) != 0 || !t) return "";
  std::string s = t;
  std::free(t);
  return s;
}

// Records each call with the values it saw. The dialog's opening and the
// run list set the flags of the run's kind (the last run when none is
// chosen); the radio button gives element 1 the Xi field, element 2 the L1
// field and refuses any other.
void ItemUpdate(char* action, int& status) {
  const std::string a = action ? action : "";
  status = 0;
  g_calls += a;
  // Tests how the action text begins, so it holds for the dialog's update, the list's update and
  // the accept alike; all three are recorded with the run they saw.
  if (a.rfind("Pri+Res", 0) == 0) {
    std::string run = BufferText("Run");
    g_calls += " Run=" + run + "\n";
    // The accept is recorded and nothing more; the flags are changed by the two updates alone.
    if (a.find("+Upd") == std::string::npos) return;
    if (run.empty()) run = "R1";
    const bool hotspot = run[0] == 'H';
    // One flag is set and the other cleared, so that exactly one of the two buttons is active
    // whatever the last command left.
    FiRequestSetFlag(hotspot ? "HotRun" : "EleRun");
    FiRequestClrFlag(hotspot ? "EleRun" : "HotRun");
    return;
  }
  int element = 0;
  FiAiGetInt("Ele", element);
  g_calls += " Ele=" + std::to_string(element) + "\n";
  // Of the calls for the point dialog, the radio button's update goes on to choose the field; the
  // accept stops here.
  if (a != "Cre+Pnt+Crd+Upd") return;
  if (element != 1 && element != 2) {
    status = 1;
    return;
  }
  // Again one state is set and the other cleared: element 1 gets Xi and element 2 gets L1, and the
  // field of the element before it is no longer asked for.
  FiRequestSetAppState(element == 1 ? "Quad" : "Tri");
  FiRequestClrAppState(element == 1 ? "Tri" : "Quad");
}

TEST_F(LineModeTest, ItemsInsideDialogsRunTheirOwnUpdateCallbacks) {
  Load(kItemUpdateMenu);
  JvRegister(rt::AsRoutine(FillRuns), "FillRuns", 2);
  JvRegister(rt::AsRoutine(ItemUpdate), "ItemUpdate", 2);
  MenuItem* xi = FindLabel(menuBar, "Xi");
  MenuItem* l1 = FindLabel(menuBar, "L1");
  OutputCapture out;
  // The cases build on each other: the second command opens with Run=R1 because that is what the
  // first chose. Choosing H1 then switches the flags before the RadioBox is reached, or HOTSPOT
  // would be refused as inactive.
  struct Case {
    const char* line;
    const char* calls;  // in order, with the values each saw
    int depth;          // command levels left: 1 when the command ended
  } cases[] = {
      // The dialog opens on the last run's kind; choosing the other run
      // offers that run's kind.
      {"PRINT RESULTS R1 ELEMENT", "Pri+Res+Upd Run=\nPri+Res+Lst+Upd Run=R1\nPri+Res+Acc Run=R1\n", 1},
      {"PRINT RESULTS H1 HOTSPOT", "Pri+Res+Upd Run=R1\nPri+Res+Lst+Upd Run=H1\nPri+Res+Acc Run=H1\n", 1},
      {"PRINT RESULTS R1 ELEMENT", "Pri+Res+Upd Run=H1\nPri+Res+Lst+Upd Run=R1\nPri+Res+Acc Run=R1\n", 1},
      // The fields that follow the radio button are those its callback
      // made active for the element given before it.
      {"CREATE POINT 1 COORDINATES 0.5", "Cre+Pnt+Crd+Upd Ele=1\nCre+Pnt+Acc Ele=1\n", 1},
      {"CREATE POINT 2 COORDINATES 0.25", "Cre+Pnt+Crd+Upd Ele=2\nCre+Pnt+Acc Ele=2\n", 1},
      // A button without an update callback runs nothing of its own.
      {"CREATE POINT 2 CENTRE", "Cre+Pnt+Acc Ele=2\n", 1},
      // A refusing callback abandons the command: nothing is accepted.
      {"CREATE POINT 3 COORDINATES", "Cre+Pnt+Crd+Upd Ele=3\n", 1},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    EXPECT_EQ(Run({c.line}), -1) << c.line << "\n" << out.Chan(102);
    EXPECT_EQ(g_calls, c.calls) << c.line;
    EXPECT_EQ(FiTtyStackDepth(), c.depth) << c.line;
  }
  // Each field holds the value of the one command that could reach it, so 0.5 went to Xi and 0.25
  // to L1 although both were typed in the same place.
  EXPECT_EQ(xi->value, "0.5");
  EXPECT_EQ(l1->value, "0.25");
  // The capture was started before the loop and never cleared, so this covers all the commands.
  EXPECT_EQ(out.Chan(102), "");
}

// What the accept callback of the lists dialog saw, one line per command.
std::string g_lists;
void RecordLists(char*, int& status) {
  // Records four keys in a fixed order, the table last to end the line. A dialog without the Plain
  // and Preset items simply gives "Pla= Pre=", so the same callback serves both list menus.
  for (const char* key : {"Pla", "Pre", "Giv", "Tab"}) {
    int n = 0, st = 0;
    // The table is read as whole numbers and the others as names. The returned vector belongs to
    // the caller and may be null when there is nothing, hence the check before it is released.
    char** v = FiAiGetVecAsText(key, key == std::string("Tab") ? kVtInteger : kVtName, n, st);
    g_lists += std::string(key) + "=";
    for (int i = 0; i < n; ++i) g_lists += std::string(i ? "," : "") + v[i];
    if (v) WfStrVecFree(n, v);
    g_lists += key == std::string("Tab") ? "\n" : " ";
  }
  status = 0;
}
// The dialog's update: the application gives the list it defines.
void GiveList(char*, int& status) {
  const char* v[] = {"C45"};
  // The status of the put is passed on, so a failed put would refuse the update.
  status = FiAiPutTextVec("Giv", v, 1);
}

// Four ways for an item to start: Plain with nothing, Preset with a default, Given with what the
// update supplies, and a table with neither. One command line answers all four in this order.
const char* const kListsMenu = R"(TEST:
DefineList "Objects" Ident "Objects" Type "NAME" CbkFil FillObjects
MenuBar "Test" {
  PullDownMenu "Select" ActTxt "Sel" {
    DialogBox "Lists" ActTxt "+Lst" CbkUpd GiveList {
      MListBox "Plain" Ident "Pla" List "Objects"
      MListBox "Preset" Ident "Pre" List "Objects" Default "B1"
      MListBox "Given" Ident "Giv" List "Objects" AppDef
      Matrix ("Table", "Value") Ident "Tab" Type "INTEGER"
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordLists
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// Each command opens the dialog afresh: its selections and its table start
// from what the update gives (AppDef) or their default, not from the last
// command's.
TEST_F(LineModeTest, EachCommandStartsItsSelectionsFromTheDialogsUpdate) {
  Load(kListsMenu);
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  JvRegister(rt::AsRoutine(RecordLists), "RecordLists", 2);
  JvRegister(rt::AsRoutine(GiveList), "GiveList", 2);
  g_lists.clear();
  // In the second command Preset must show B1 and not the A11 added by the first, and Given must
  // be back at C45. In the third, excluding A1 from Plain finds nothing to take away, since the A1
  // chosen in the first command is gone.
  EXPECT_EQ(Run({"SELECT LISTS ( A1 ) ( A11 ) ( AB1 ) ( 4 8 )", "SELECT LISTS ( B2 ) : : ( 3 6 )",
                 "SELECT LISTS ( EXCLUDE A1 ) ( EXCLUDE B1 ) : ( ONLY 5 )"}),
            -1);
  EXPECT_EQ(g_lists,
            "Pla=A1 Pre=A11,B1 Giv=AB1,C45 Tab=4,8\n"
            "Pla=B2 Pre=B1 Giv=C45 Tab=3,6\n"
            "Pla= Pre= Giv=C45 Tab=5\n");
}

// The dialog's update: the application gives the selection and the table
// it defines, both of which a typed list sets whole (FRESH).
void GiveFresh(char*, int& status) {
  // Two names and five rows, none of them equal to the default A1, so the result tells whether an
  // item started from the update or from its default. If either put fails the status is 1.
  const char* names[] = {"B1", "C45"};
  const int rows[] = {2, 4, 6, 8, 10};
  status = FiAiPutTextVec("Giv", names, 2) != 0 || FiAiPutIntVec("Tab", rows, 5) != 0 ? 1 : 0;
}

// Given has a default as well as AppDef, and both items carry the FRESH action. The table has no
// default, so setting it afresh starts from no rows.
const char* const kFreshMenu = R"(TEST:
DefineList "Objects" Ident "Objects" Type "NAME" CbkFil FillObjects
MenuBar "Test" {
  PullDownMenu "Select" ActTxt "Sel" {
    DialogBox "Lists" ActTxt "+Lst" CbkUpd GiveFresh {
      MListBox "Given" Ident "Giv" List "Objects" Default "A1" AppDef Action "FRESH"
      Matrix ("Table", "Value") Ident "Tab" Type "INTEGER" AppDef Action "FRESH"
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordLists
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// What the update gives stands until the command's first operation that
// sets the list: ":" and ";" keep it and the journal writes it out whole;
// "( )", LIST, EXCLUDE, INSERT-BEFORE and OVERWRITE work on it; a typed
// list, INCLUDE, ONLY or GROUP sets exactly what it holds (the selection
// from its default), as it did before the update filled the items. Each
// journaled command, replayed on what the update gives, accepts the same.
TEST_F(LineModeTest, TablesTheUpdateFillsAreSetWholeByATypedList) {
  Load(kFreshMenu);
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  JvRegister(rt::AsRoutine(RecordLists), "RecordLists", 2);
  JvRegister(rt::AsRoutine(GiveFresh), "GiveFresh", 2);
  const std::string name = dir.file("fresh.jnl");
  ASSERT_EQ(FiJnlOpenFile(name.c_str(), "New"), 1);
  // What a command accepts when it leaves both items as the update gave them. Plain and Preset are
  // not in this menu and stay empty.
  const std::string given = "Pla= Pre= Giv=B1,C45 Tab=2,4,6,8,10\n";
  // Two traces: OVERWRITE 4 3 5 starts at the row 4, so 3 replaces 4 and 5 replaces 6, giving
  // 2,3,5,8,10. INCLUDE A11 sets the selection anew from its default, giving A1,A11 without the B1
  // and C45 of the update.
  struct Case {
    const char* line;
    std::string accepted;
    const char* journaled;
  } cases[] = {
      {"SELECT LISTS ;", given, "SELECT LISTS ( ONLY B1 C45 ) ( ONLY 2 4 6 8 10 )"},
      {"SELECT LISTS ( A11 ) ( 3 6 )", "Pla= Pre= Giv=A1,A11 Tab=3,6\n",
       "SELECT LISTS ( INCLUDE A11 ) ( INCLUDE 3 6 )"},
      {"SELECT LISTS ( INCLUDE B2 ) ( INCLUDE 4 8 )", "Pla= Pre= Giv=A1,B2 Tab=4,8\n",
       "SELECT LISTS ( INCLUDE B2 ) ( INCLUDE 4 8 )"},
      {"SELECT LISTS ( ONLY B2 ) ( ONLY )", "Pla= Pre= Giv=B2 Tab=\n", "SELECT LISTS ( ONLY B2 ) ( ONLY )"},
      {"SELECT LISTS : ( GROUP 3 5 1 )", "Pla= Pre= Giv=B1,C45 Tab=3,4,5\n",
       "SELECT LISTS ( ONLY B1 C45 ) ( INCLUDE GROUP 3 5 1 )"},
      {"SELECT LISTS : ( )", given, "SELECT LISTS ( ONLY B1 C45 ) ( )"},
      {"SELECT LISTS ( ) ( LIST )", given, "SELECT LISTS ( ) ( )"},
      {"SELECT LISTS ( EXCLUDE C45 ) ( EXCLUDE 4 )", "Pla= Pre= Giv=B1 Tab=2,6,8,10\n",
       "SELECT LISTS ( EXCLUDE C45 ) ( EXCLUDE 4 )"},
      {"SELECT LISTS EXCLUDE C45 EXCLUDE 4", "Pla= Pre= Giv=B1 Tab=2,6,8,10\n", "SELECT LISTS EXCLUDE C45 EXCLUDE 4"},
      {"SELECT LISTS ( EXCLUDE C45 INCLUDE B2 ) ( EXCLUDE 4 INCLUDE 12 )", "Pla= Pre= Giv=B1,B2 Tab=2,6,8,10,12\n",
       "SELECT LISTS ( EXCLUDE C45 INCLUDE B2 ) ( EXCLUDE 4 INCLUDE 12 )"},
      {"SELECT LISTS : ( INSERT-BEFORE 6 5 )", "Pla= Pre= Giv=B1,C45 Tab=2,4,5,6,8,10\n",
       "SELECT LISTS ( ONLY B1 C45 ) ( INSERT 6 5 )"},
      {"SELECT LISTS : ( OVERWRITE 4 3 5 )", "Pla= Pre= Giv=B1,C45 Tab=2,3,5,8,10\n",
       "SELECT LISTS ( ONLY B1 C45 ) ( OVERWRITE 4 3 5 )"},
      // An operation taken back takes its action word out of the journal.
      {"SELECT LISTS ( INCLUDE <<< ) ( INCLUDE GROUP 3 <<< )", given, "SELECT LISTS ( ) ( )"},
      // Only the unfinished operation goes, and its action with it: what
      // follows takes the default action, as a list without it would.
      {"SELECT LISTS ( EXCLUDE C45 INCLUDE <<< B2 ) ( EXCLUDE 10 INSERT-BEFORE <<< 5 )",
       "Pla= Pre= Giv=B1,B2 Tab=2,4,6,8,5\n", "SELECT LISTS ( EXCLUDE C45 INCLUDE B2 ) ( EXCLUDE 10 INCLUDE 5 )"},
      {"SELECT LISTS ( EXCLUDE C45 GROUP 1 <<< B2 ) ( EXCLUDE 4 GROUP 3 <<< 5 )",
       "Pla= Pre= Giv=B1,B2 Tab=2,6,8,10,5\n", "SELECT LISTS ( EXCLUDE C45 INCLUDE B2 ) ( EXCLUDE 4 INCLUDE 5 )"},
      {"SELECT LISTS ( ONLY <<< B2 ) ( INCLUDE <<< 3 6 )", "Pla= Pre= Giv=A1,B2 Tab=3,6\n",
       "SELECT LISTS ( INCLUDE B2 ) ( INCLUDE 3 6 )"},
      {"SELECT LISTS : ( OVERWRITE <<< 3 )", "Pla= Pre= Giv=B1,C45 Tab=3\n",
       "SELECT LISTS ( ONLY B1 C45 ) ( INCLUDE 3 )"},
      // An operation taken back that had set the list from its start gives
      // back what stood.
      {"SELECT LISTS ( INCLUDE EXCLUDE <<< EXCLUDE C45 ) ( INCLUDE EXCLUDE <<< EXCLUDE 4 )",
       "Pla= Pre= Giv=B1 Tab=2,6,8,10\n", "SELECT LISTS ( EXCLUDE C45 ) ( EXCLUDE 4 )"},
  };
  std::string journaled;
  for (const Case& c : cases) {
    // The line is run as typed and then in its journaled form, and both have to be accepted with
    // the same values, since a journal that means something else would not replay the command.
    for (const char* line : {c.line, c.journaled}) {
      g_lists.clear();
      EXPECT_EQ(Run({line}), -1) << line;
      EXPECT_EQ(g_lists, c.accepted) << line;
    }
    // Added twice because both runs go to the journal: the journaled form, run as input, has to be
    // written again unchanged.
    journaled += std::string(c.journaled) + "\n" + c.journaled + "\n";
  }
  FiJnlClose();
  const std::string text = ReadFile(name);
  std::string body;
  for (size_t a = 0, b; (b = text.find('\n', a)) != std::string::npos; a = b + 1)
    if (text.compare(a, 2, "%%") != 0) body += text.substr(a, b - a + 1);
  EXPECT_EQ(body, journaled);

  // LIST shows the rows that stand.
  OutputCapture out;
  // Run after the journal was closed and compared, so it adds nothing to it. The blanks are taken
  // out of the listing so that the width of the column does not matter.
  EXPECT_EQ(Run({"SELECT LISTS : ( LIST )"}), -1);
  std::string listed = out.Chan(100);
  std::erase(listed, ' ');
  EXPECT_NE(listed.find("Value\n2\n4\n6\n8\n10\n"), std::string::npos) << out.Chan(100);
}

// The update of a dumped file: the stored name, and the option as read (it
// runs again when the option is switched, as the fatigue dump's does).
std::string g_dump;
void GiveStored(char*, int& status) {
  char* option = nullptr;
  // The option is read back and put again, with Off when it could not be read, so that a run
  // caused by switching the option does not undo the switch. The name is put as STORED each time,
  // which would overwrite an entered name if the dialog took it over without looking.
  const int st = FiAiGetText("Opt", option);
  status = FiAiPutText("Fil", "STORED") != 0 || FiAiPutText("Opt", st == 0 ? option : "Off") != 0 ? 1 : 0;
  std::free(option);
}
void RecordDump(char*, int& status) {
  // One line for each accepted command, the name first and the option last, as in "Fil=ABC
  // Opt=On".
  for (const char* key : {"Fil", "Opt"}) {
    char* v = nullptr;
    FiAiGetText(key, v);
    g_dump += std::string(key) + "=" + (v ? v : "") + (key == std::string("Fil") ? " " : "\n");
    std::free(v);
  }
  status = 0;
}

// Both option buttons run the same update as the dialog. The name comes before the option, so it
// has been answered by the time that update runs for the second time.
const char* const kKeptMenu = R"(TEST:
MenuBar "Test" {
  PullDownMenu "Define" ActTxt "Def" {
    DialogBox "Dump" ActTxt "+Dmp" CbkUpd GiveStored {
      Name "File" Ident "Fil" AppDef
      OptionMenu "Option" Ident "Opt" AppDef { OptionButton "On" CbkUpd GiveStored OptionButton "Off" CbkUpd GiveStored }
      FinalButtons Action ("OK", "Cancel") CbkAcc RecordDump
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// A value entered before an option whose update fills the dialog again is
// kept; what the user left as the update gave it follows the update.
TEST_F(LineModeTest, AnUpdateRunByAnotherItemKeepsWhatWasEntered) {
  Load(kKeptMenu);
  JvRegister(rt::AsRoutine(GiveStored), "GiveStored", 2);
  JvRegister(rt::AsRoutine(RecordDump), "RecordDump", 2);
  g_dump.clear();
  // ABC and XYZ were typed and must outlast the update that the option runs; the ":" in the second
  // command takes what the update gave, so STORED is accepted there.
  EXPECT_EQ(Run({"DEFINE DUMP ABC ON", "DEFINE DUMP : ON", "DEFINE DUMP XYZ OFF"}), -1);
  EXPECT_EQ(g_dump, "Fil=ABC Opt=On\nFil=STORED Opt=On\nFil=XYZ Opt=Off\n");
}
