/*
 * Feeds short menu descriptions to the reader as text and compares the item tree, the value lists
 * and the exact error texts that come out. ReadText puts the text in a file of the fixture's
 * temporary directory and returns a DescResult together with the root. The tests then search the
 * tree with FindLabel or flatten it with DumpTree. FiListFind and FiCurrentState are asked without
 * naming a tree, so results also live outside the DescResult. For that reason the fixture resets
 * the environment around a test, and tests that read several times mostly reset in between.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/appif.h"
#include "ui/menus/desc.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::FindLabel;
using ui::test::ReadText;
using ui::test::TempDir;

// Googletest builds a new fixture object for each test, so files written into `dir` by one test
// are not seen by the next. Expected error texts contain the full path of the description, which
// is why they are put together from dir.file() at run time.
class MenuDesc : public ::testing::Test {
 protected:
  void SetUp() override { ui::test::ResetEnvironment(); }
  void TearDown() override { ui::test::ResetEnvironment(); }
  TempDir dir;
};

// The arithmetic shows the binding rules: y = x - 1 + 3 is 4, worked from left to right (grouping
// to the right would give -2), and z = - x + 1 is -1, as the minus sign belongs to x alone
// (otherwise -3). Both values come back in the PosGlob pairs of the dump. Fat is referred to twice
// before it is defined, and "set" and "Set" differ in case so that their merging can be checked.
const char* const kSynthetic = R"(TEST:
KalixDbs ActTxt "Initiate" UpperCase CbkUpd SFINIT CbkAcc SFINIT
% value lists come first
DefineList "Runs" Ident "RunList" Type "NAME" ActTxt "Run" CbkFil FillRuns
x = 2
y = x - 1 + 3
z = - x + 1
MenuBar "# " SetState "Freq" {
  PullDownMenu "Run" ActTxt "Run" {
    RefCopy DialogBox Fat PosGlob (y, 1)
    PushButton "Plain" ActTxt "+Pla" CbkAcc CBKMsgOK IfAppState "Hot-Tetra"
  }
  PullDownMenu "set" IfFlag "A" { Separator }
  PullDownMenu "Set" IfFlag ("A", "B") {
    MenuButton "Title" ActTxt "+Tit" CbkAcc CBKMsgOK
    RefCopy DialogBox Fat PosGlob (z, hlb) Line
  }
}
Fat: {
  DialogBox "Fatigue Check" ActTxt "+Fat" CbkUpd CBKMsgOK {
    Real "Angle" Ident "Ang" Bounds <0:90] Default "45" PosLab (xAC, 1.5e0)
    Integer "Count" Ident "Cnt" Bounds [1:20]
    Double "Scale" Ident "Sc" Bounds (*:-1.5>)
    ListBox "Run" Ident "RunSel" List "RunList"
    RadioBox "Mode" Ident "Mode" { RadioButton "Fast" RadioButton "Slow" }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
MenuBar { PullDownMenu "Print" { Separator } }
)";

// One read covers the root's start item, the state, the merged menus, the copied dialogs and the
// composed action text. The order of blocks in kSynthetic matters, because the first of two merged
// menus gives its label to the result.
TEST_F(MenuDesc, SyntheticDescriptionBuildsTheTree) {
  MenuItem* root = nullptr;
  ui::menus::DescResult r = ReadText(dir, kSynthetic, root);
  ASSERT_EQ(r.status, 0) << r.error;
  ASSERT_NE(r.menuBar, nullptr);
  EXPECT_EQ(root->descName, "TEST");
  EXPECT_EQ(root->startMark, 1);
  ASSERT_NE(root->startItem, nullptr);
  EXPECT_EQ(root->startItem->cbkAcc, "SFINIT");
  // The state comes from SetState on the MenuBar and is in force as soon as the description has
  // been read; no menu has to be entered first.
  EXPECT_STREQ(FiCurrentState(), "Freq");
  std::string dump = ui::menus::DumpTree(r.menuBar);
  // A RefCopy standing directly in a pull-down gets an unlabelled PushButton around the copied
  // dialog. Bounds print as lower kind, lower value, upper value, upper kind: <0:90] becomes
  // 1:0:90:4, [1:20] becomes 2:1:20:4 and (*:-1.5> becomes 0:0:-1.5:3. "set" and "Set" are one
  // menu whose flags A and (A, B) join to A,B, and the second MenuBar adds its "Print" to the
  // first. Of the two final buttons, OK alone receives the CbkAcc.
  const char* expected =
      "MenuBar \"# \" SetState=Freq Prompt=# \n"
      "  PullDown \"Run\" ActTxt=Run\n"
      "    PushButton\n"
      "      DialogBox \"Fatigue Check\" ActTxt=+Fat CbkUpd=CBKMsgOK PosGlob=(4,1)\n"
      "        InputField(Real) \"Angle\" Ident=Ang Default=45 PosLab=(26,1.5) Bounds=1:0:90:4\n"
      "        InputField(Integer) \"Count\" Ident=Cnt Bounds=2:1:20:4\n"
      "        InputField(Double) \"Scale\" Ident=Sc Bounds=0:0:-1.5:3\n"
      "        ListBox \"Run\" Ident=RunSel\n"
      "        RadioBox \"Mode\" Ident=Mode\n"
      "          RadioButton \"Fast\"\n"
      "          RadioButton \"Slow\"\n"
      "        FinalButtons CbkAcc=CBKMsgOK\n"
      "          PushButton \"  OK  \" CbkAcc=CBKMsgOK\n"
      "          PushButton \" Cancel \"\n"
      "    PushButton \"Plain\" ActTxt=+Pla CbkAcc=CBKMsgOK IfAppState=Hot-Tetra\n"
      "  PullDown \"set\" IfFlag=A,B\n"
      "    Separator\n"
      "    MenuButton \"Title\" ActTxt=+Tit CbkAcc=CBKMsgOK\n"
      "    PushButton Line\n"
      "      DialogBox \"Fatigue Check\" ActTxt=+Fat CbkUpd=CBKMsgOK Line PosGlob=(-1,4.88571)\n"
      "        InputField(Real) \"Angle\" Ident=Ang Default=45 PosLab=(26,1.5) Bounds=1:0:90:4\n"
      "        InputField(Integer) \"Count\" Ident=Cnt Bounds=2:1:20:4\n"
      "        InputField(Double) \"Scale\" Ident=Sc Bounds=0:0:-1.5:3\n"
      "        ListBox \"Run\" Ident=RunSel\n"
      "        RadioBox \"Mode\" Ident=Mode\n"
      "          RadioButton \"Fast\"\n"
      "          RadioButton \"Slow\"\n"
      "        FinalButtons CbkAcc=CBKMsgOK\n"
      "          PushButton \"  OK  \" CbkAcc=CBKMsgOK\n"
      "          PushButton \" Cancel \"\n"
      "  PullDown \"Print\"\n"
      "    Separator\n";
  EXPECT_EQ(dump, expected);
  // The value list hangs under the Root with its own value type.
  MenuItem* list = FiListFind("RunList");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->valueType, kVtName);
  EXPECT_EQ(list->parent, root);
  // The copies are separate items, each with its own stored attributes.
  MenuItem* first = FindLabel(r.menuBar->child, "Fatigue Check");
  // The label "Angle" occurs in both copies, so the search starts at one dialog and not at the
  // bar. The same holds for the second "Fatigue Check", which is looked up below the "set" menu.
  MenuItem* angle = FindLabel(first, "Angle");
  MenuItem* setMenu = FindLabel(r.menuBar, "set");
  MenuItem* second = FindLabel(setMenu, "Fatigue Check");
  ASSERT_TRUE(first && second && first != second);
  // Line was written on the second RefCopy, not in the definition of Fat. An attribute of a
  // reference must therefore change its own copy and leave the other one alone.
  EXPECT_EQ(first->lineOnly, 0);
  EXPECT_EQ(second->lineOnly, 1);
  ASSERT_EQ(angle->bounds.size(), 1u);
  EXPECT_NE(angle, FindLabel(second, "Angle"));
  // The OK button composes the action text from its ancestors.
  MenuItem* ok = FindLabel(first, "  OK  ");
  // The text is joined from the top down: "Run" from the pull-down, nothing from the unlabelled
  // button, "+Fat" from the dialog. The closing "+Acc" stands in no ActTxt of the description. The
  // caller owns the returned string and has to free it.
  char* act = FiCbkActionTxt(ok, kCbkAcc);
  EXPECT_STREQ(act, "Run+Fat+Acc");
  std::free(act);
}

TEST_F(MenuDesc, ScannerRules) {
  MenuItem* root = nullptr;
  ui::menus::DescResult r = ReadText(dir,
                                     "Q:\nMenuBar { PullDownMenu \"a\"\"b\" { Separator } }\n"
                                     "#INCLUDE \"none\"\n",
                                     root);
  // The doubled quote is one quote; the upper-case include spelling is one.
  EXPECT_EQ(r.error, "Cannot open menu file: none\nError near line 3 in " + dir.file("test.mnu") + "\n");
  EXPECT_NE(FindLabel(root, "a\"b"), nullptr);
}

// Outer is copied into two menus and itself holds a RefCopy and a RefJump to Inner, which is
// defined later. References inside a block must be resolved in both copies of it, not just in the
// first.
TEST_F(MenuDesc, ReferencesInsideCopiedBlocksReachEveryCopy) {
  MenuItem* root = nullptr;
  ui::menus::DescResult r = ReadText(dir,
                                     "Q:\nMenuBar {\n"
                                     "  PullDownMenu \"A\" { RefCopy DialogBox Outer }\n"
                                     "  PullDownMenu \"B\" { RefCopy DialogBox Outer PosGlob (3, 4) }\n"
                                     "}\n"
                                     "Outer: { DialogBox \"Outer\" {\n"
                                     "  PushButton \"More\" { RefCopy DialogBox Inner }\n"
                                     "  PushButton \"Jump\" { RefJump DialogBox Inner }\n"
                                     "} }\n"
                                     "Inner: { DialogBox \"Inner\" { Integer \"N\" Ident \"N\" } }\n",
                                     root);
  ASSERT_EQ(r.status, 0) << r.error;
  // The Inner found below menu A is the one that jumps lead to, also for the "Jump" button in the
  // copy below menu B.
  MenuItem* defined = FindLabel(FindLabel(r.menuBar, "A"), "Inner");
  for (const char* menu : {"A", "B"}) {
    MenuItem* outer = FindLabel(FindLabel(r.menuBar, menu), "Outer");
    ASSERT_NE(outer, nullptr) << menu;
    MenuItem* inner = FindLabel(outer, "Inner");
    ASSERT_NE(inner, nullptr) << menu;
    // Here the RefCopy stands inside a PushButton, so the dialog hangs directly under "More" and
    // no extra button is put between them.
    EXPECT_EQ(inner->parent, FindLabel(outer, "More")) << menu;
    // Jumps go to the one defined dialog.
    EXPECT_EQ(FindLabel(outer, "Jump")->jump, defined) << menu;
  }
  // No place holder is left anywhere.
  EXPECT_EQ(ui::menus::DumpTree(r.menuBar).find("??????"), std::string::npos);
  EXPECT_EQ(FindLabel(FindLabel(r.menuBar, "B"), "Outer")->posGlob.x, 3);
}

// `text` is a std::string because several cases are joined from a common opening or a run of
// repeated characters. The other two members are plain pointers and need string literals, which
// outlive the table.
struct ErrorCase {
  std::string text;
  const char* error;  // before "Error near line"; "@" stands for the file
  const char* box;    // the box shown before it, or ""
};

// A case pins the status, the whole error text and the joined boxes, so a change in wording or in
// the reported line shows up here.
TEST_F(MenuDesc, EveryErrorHasItsText) {
  const std::string pd = "Q:\nMenuBar { PullDownMenu \"P\" {\n";
  const std::string dlg = pd + "PushButton \"B\" { DialogBox \"D\" {\n";
  const ErrorCase cases[] = {
      {"Q:\nMenuBar { PullDownMenu \"P\" { PushButton \"A\" NoLog } }\n",
       "NOTE: NoLog looks like Nolog, but uses different case.\nsyntax error\nError near line 2 in @\n", ""},
      {"Q:\nMenuBar { PullDownMenu \"\" { Separator } }\n", "SCAN:Character constant cannot be empty.Line 2", ""},
      {"Q:\nMenuBar { PullDownMenu \"abc\n\" { Separator } }\n", "SCAN:Character constant cannot be empty.Line 2", ""},
      {"Q:\nMenuBar { FixedMenu \"F\" }\n", "The menu item FixedMenu is not yet implemented\nError near line 2 in @\n",
       ""},
      {pd + "Separator \"x\" } }\n", "Separator cannot have a label.\nError near line 3 in @\n", ""},
      {dlg + "Real Ident \"R\" } } } }\n", "Real must have a label.\nError near line 4 in @\n", ""},
      {"Q:\nMenuBar { PushButton \"A\" }\n", "Error near line 2 in @\n", "PushButton cannot be a child of: MenuBar\n"},
      {pd + "Separator Tip \"t\" } }\n", "Error near line 3 in @\n",
       "The Tip attribute cannot be used with Separator\n"},
      {dlg + "ListBox \"L\" List \"Nope\" } } } }\n", "Error near line 4 in @\n",
       "There is no List with Ident: Nope\nError in the argument for the List attribute in ListBox declaration\n"},
      {"Q:\nDefineList \"L\" Ident \"L\" Type \"Colour\"\n", "Error near line 2 in @\n",
       "Illegal type specification: Colour\nError in the argument for the Type attribute in DefineList declaration\n"},
      {"Q:\nDefineList \"L\" Ident \"L\" Type (\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\")\n",
       "Error near line 2 in @\n",
       "Too many arguments to Type attribute. Max allowed: 10\n"
       "Error in the argument for the Type attribute in DefineList declaration\n"},
      {"Q:\nMenuBar { PullDownMenu \"P\" { Separator } }\nFoo: { PushButton \"X\" }\n",
       "There is no RefCopy to: Foo\nError near line 3 in @\n", ""},
      {pd + "RefCopy PushButton L PushButton \"J\" { RefJump DialogBox L } } }\nL: { PushButton \"Q\" }\n",
       "RefJump can only refer to a DialogBox\nError near line 4 in @\n", ""},
      {"Q:\nMenuBar { PullDownMenu \"P\" { Separator } }\n#include \"missing.inc\"\n",
       "Cannot open menu file: missing.inc\nError near line 3 in @\n", ""},
      {"Q:\nMenuBar { PullDownMenu \"P\" { Separator {} } }\n", "syntax error\nError near line 2 in @\n", ""},
      {"Q:\nMenuBar { PullDownMenu \"P\" { Separator } }\nhop = 1\nCbkX = 2\nhop: { Separator }\n",
       "syntax error\nError near line 5 in @\n", ""},
      {"Q:\nDefineList \"L\" Ident \"L\"\n", "", ""},
      {"Q:\nMenuBar { PullDownMenu \"P\" " + std::string(300, '{'), "yacc stack overflow\nError near line 2 in @\n",
       ""},
      {"Q:\nx = " + std::string(300, '-') + "1\n", "yacc stack overflow\nError near line 2 in @\n", ""},
  };
  for (const ErrorCase& c : cases) {
    // Several cases define a list with the same Ident "L", so what one case left behind must not
    // reach the next.
    ui::test::ResetEnvironment();
    MenuItem* root = nullptr;
    ui::menus::DescResult r = ReadText(dir, c.text, root);
    std::string want = c.error;
    size_t at = want.find('@');
    // Some expected texts name no file and hold no "@". Without this test, replace would be called
    // with npos and throw.
    if (at != std::string::npos) want.replace(at, 1, dir.file("test.mnu"));
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.error, want) << c.text;
    std::string boxes;
    // The boxes are joined before comparing, so a case does not depend on how the text is divided
    // among them.
    for (const std::string& b : r.boxes) boxes += b;
    EXPECT_EQ(boxes, c.box) << c.text;
  }
}

// Both limits are crossed by exactly one: 188 variables where 187 fit, and 21 attributes where 20
// are allowed.
TEST_F(MenuDesc, LimitsOfVariablesAndReferenceAttributes) {
  std::string text = "Q:\n";
  for (int i = 0; i < 188; ++i) {
    std::string n = std::to_string(i);
    text.append("v").append(n).append(" = ").append(n).append("\n");
  }
  MenuItem* root = nullptr;
  ui::menus::DescResult r = ReadText(dir, text, root);
  EXPECT_EQ(r.error, "Too many variables. Cannot create v187\nError near line 189 in " + dir.file("test.mnu") + "\n");

  ui::test::ResetEnvironment();
  std::string refs = "Q:\nMenuBar { PullDownMenu \"P\" { RefCopy DialogBox D";
  for (int i = 0; i < 21; ++i) refs += " Init";
  refs += " } }\n";
  // This message goes to stderr and not into the DescResult, so the capture has to begin before
  // the read.
  testing::internal::CaptureStderr();
  r = ReadText(dir, refs, root);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Too many attributes on Ref: D\nOnly 20 attributes allowed.\n");
  EXPECT_EQ(r.status, 1);
}

TEST_F(MenuDesc, ErrorInsideAnIncludedFileNamesTheChain) {
  // The included files are named without a directory, and the variable points at the place where
  // they lie. It is unset right after the read, ahead of the checks, so that an ASSERT that leaves
  // the test early cannot leave it set.
  setenv("KALIX_WRK", dir.dir().c_str(), 1);
  ui::test::WriteFile(dir.file("inner.inc"), "% inner\n  Separator Tip \"t\"\n");
  ui::test::WriteFile(dir.file("mid.inc"), "\n#include \"inner.inc\"\n");
  MenuItem* root = nullptr;
  ui::menus::DescResult r =
      ReadText(dir, "Q:\nMenuBar { PullDownMenu \"P\" {\n#include \"mid.inc\"\n} }\n", root, "main.mnu");
  unsetenv("KALIX_WRK");
  // The chain runs from the innermost file outwards. Included files appear as written in the
  // include, the outermost one with its full path.
  EXPECT_EQ(r.error, "Error near line 2 in inner.inc\nIncluded at line 2 in mid.inc\nIncluded at line 3 in " +
                         dir.file("main.mnu") + "\n");

  // Reading goes on in the including file after the include.
  ui::test::ResetEnvironment();
  setenv("KALIX_WRK", dir.dir().c_str(), 1);
  // The two items fall into the open block of "P", and "After" must follow them there. The
  // expected dump also shows that a MenuBar without a label still gets the prompt "# ".
  ui::test::WriteFile(dir.file("items.inc"), "Separator\nPushButton \"Inc\"\n");
  r = ReadText(dir, "Q:\nMenuBar { PullDownMenu \"P\" {\n#include \"items.inc\"\nPushButton \"After\" } }\n", root,
               "main.mnu");
  unsetenv("KALIX_WRK");
  ASSERT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(ui::menus::DumpTree(r.menuBar),
            "MenuBar Prompt=# \n  PullDown \"P\"\n    Separator\n    PushButton \"Inc\"\n    PushButton \"After\"\n");
}

// An include that reaches a file already being read is refused at once,
// whatever name reaches it, with the chain of includes.
TEST_F(MenuDesc, RecursiveIncludeIsRefusedWithItsChain) {
  setenv("KALIX_WRK", dir.dir().c_str(), 1);
  ui::test::WriteFile(dir.file("a.inc"), "Separator\n#include \"b.inc\"\n");
  ui::test::WriteFile(dir.file("b.inc"), "\n\n#include \"a.inc\"\n");
  // The file includes itself under another spelling, so comparing the names as written would not
  // find the loop.
  ui::test::WriteFile(dir.file("c.inc"), "#include \"./c.inc\"\n");
  // The third case includes the main file by its bare name although it was opened by its full
  // path. All three errors hold an "@", so the replacement below needs no check for a missing one.
  struct Case {
    const char* include;
    std::string error;
  } cases[] = {
      {"a.inc",
       "a.inc  is already in use as a menu file\nIt is not possible to include a file recursively.\n"
       "Error near line 3 in b.inc\nIncluded at line 2 in a.inc\nIncluded at line 3 in @\n"},
      {"c.inc",
       "./c.inc  is already in use as a menu file\nIt is not possible to include a file recursively.\n"
       "Error near line 1 in c.inc\nIncluded at line 3 in @\n"},
      {"main.mnu",
       "main.mnu  is already in use as a menu file\nIt is not possible to include a file recursively.\n"
       "Error near line 3 in @\n"},
  };
  for (const Case& c : cases) {
    ui::test::ResetEnvironment();
    MenuItem* root = nullptr;
    ui::menus::DescResult r =
        ReadText(dir, std::string("Q:\nMenuBar { PullDownMenu \"P\" {\n#include \"") + c.include + "\"\n} }\n", root,
                 "main.mnu");
    std::string want = c.error;
    want.replace(want.find('@'), 1, dir.file("main.mnu"));
    EXPECT_EQ(r.status, 1) << c.include;
    EXPECT_EQ(r.error, want) << c.include;
  }
  // The loop uses EXPECT checks, which do not leave the test, so a failed comparison does not keep
  // the variable set.
  unsetenv("KALIX_WRK");
}

TEST_F(MenuDesc, CompiledInLinesAndTheExitOfTheReader) {
  // The array is handed over without a count, so the null pointer at its end has to stay.
  static const char* const lines[] = {"C:", "MenuBar {", "  PullDownMenu \"P\" { Separator Tip \"x\" }", "}", nullptr};
  FiSetCompiledDescription(lines);
  MenuItem* root = FiMakeRoot();
  ui::menus::DescResult r = ui::menus::ReadDescription(root->child, nullptr);
  EXPECT_EQ(r.error, "Error near line 3 in menu description (C source)\n");

  // FiMenuDescRead ends the program with status 1: on an error and when
  // the description declares no MenuBar.
  TempDir d;
  std::string path = d.file("nobar.mnu");
  ui::test::WriteFile(path, "X:\nDefineList \"L\" Ident \"L\"\n");
  // EXPECT_EXIT runs the block in a child process. The exit does not end the test program, and the
  // MENUFILE argument set inside does not reach the parent. The empty pattern accepts whatever is
  // printed to stderr.
  EXPECT_EXIT(
      {
        SetArgByName("MENUFILE", path.c_str());
        FiMenuDescRead(FiMakeRoot()->child);
      },
      testing::ExitedWithCode(1), "");
  std::string bad = d.file("bad.mnu");
  ui::test::WriteFile(bad, "X:\nMenuBar { PullDownMenu \"P\" { PushButton \"A\" NoLog } }\n");
  // The pattern needs to match just a part of stderr: the prefix "Error in menu file: " followed
  // by the start of the reader's error text.
  EXPECT_EXIT(
      {
        SetArgByName("MENUFILE", bad.c_str());
        FiMenuDescRead(FiMakeRoot()->child);
      },
      testing::ExitedWithCode(1), "Error in menu file: NOTE: NoLog looks like Nolog");
}

// Descriptions read one after another into trees of their own, as the
// tests of one program read theirs: each tree finds its own value lists,
// and a list of a tree read before is none of the next one's.
TEST_F(MenuDesc, EachTreeReadHasValueListsOfItsOwn) {
  // The ident is used twice, in the DefineList and in the ListBox that refers to it. A read
  // therefore succeeds only if the list box finds the list of its own tree.
  const auto text = [](const char* ident) {
    return std::string("T:\nDefineList \"L\" Ident \"") + ident +
           "\" Type \"NAME\" CbkFil CBKDumOK\n"
           "MenuBar \"T\" {\n  PullDownMenu \"Run\" ActTxt \"Run\" {\n"
           "    DialogBox \"Choose\" ActTxt \"+Cho\" {\n      ListBox \"Pick\" Ident \"Pk\" List \"" +
           ident + "\"\n      FinalButtons Action (\"OK\", \"Cancel\") CbkAcc CBKMsgOK\n    }\n  }\n}\n";
  };
  MenuItem* first = nullptr;
  MenuItem* second = nullptr;
  const ui::menus::DescResult a = ReadText(dir, text("Runs"), first, "a.mnu");
  ASSERT_EQ(a.status, 0) << a.error;
  ASSERT_NE(FiListFind("Runs"), nullptr);
  EXPECT_EQ(FiListFind("Runs")->parent, first);
  // No reset comes before this second read, and that is the point of the test: reading must itself
  // put the earlier tree's lists out of reach.
  const ui::menus::DescResult b = ReadText(dir, text("Sets"), second, "b.mnu");
  ASSERT_EQ(b.status, 0) << b.error;
  ASSERT_NE(FiListFind("Sets"), nullptr);
  EXPECT_EQ(FiListFind("Sets")->parent, second);
  // FiListFind takes no tree and answers for the one read last, so "Runs" is gone although its
  // tree was never deleted here.
  EXPECT_EQ(FiListFind("Runs"), nullptr);
}

}  // namespace
