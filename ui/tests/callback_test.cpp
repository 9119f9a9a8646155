#include "ui/callback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "ui/appif.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::FindLabel;
using ui::test::OutputCapture;
using ui::test::TempDir;

const char* const kMenu = R"(T:
DefineList "Runs" Ident "RunList" Type "NAME" ActTxt "Lst" CbkFil FILLRUNS
MenuBar {
  PullDownMenu "Run" ActTxt "Run" {
    RefCopy DialogBox Fat
    PushButton "Bad" ActTxt "+Fat" CbkAcc X
    PushButton "Keys" ActTxt "+Key" CbkAcc KEYSCB
    PushButton "Listed" IfFlag "RunList" CbkAcc CBKMsgOK
    PushButton "Abort" ActTxt "+Abo" CbkAcc ABORTCB
  }
}
Fat: {
  DialogBox "Fatigue" ActTxt "+Fat" CbkUpd CBKMsgOK {
    Real "Angle" Ident "Ang" AppDef
    Integer "Count" Ident "Cnt"
    ListBox "Run" Ident "RunSel" List "RunList"
    FinalButtons Action "OK" CbkAcc CBKMsgOK
  }
}
)";

std::vector<std::string> g_calls;
std::vector<std::string> g_runs;
int g_abortStatus = 1;

std::string Arg(FText action) { return action.str(); }

// Sets every kind of control key.
void KEYSCB(FText action, int& status) {
  g_calls.push_back("KEYSCB " + Arg(action) + (XSTEST("ACC", action) ? " acc" : ""));
  int st = 0, n = 0;
  XSPTVC("SetAppState", "A   B   ", 4, 2, n, st);
  XSPTVC("ClrAppState", "B", 1, 1, n, st);
  XSPTVC("SetAppFlag", "Xflag", 5, 1, n, st);
  XSPTXT("NextCallback", "SECOND", st);
  XSPTXT("NextAction", "Run+Next+Acc", st);
  XSPTXT("MainTitle", "Job 1", st);
  XSPINT("RunList", 1, st);
  status = 0;
}

void SECOND(char* action, int& status) {
  g_calls.push_back(std::string("SECOND ") + action);
  status = 0;
}

void FILLRUNS(char* action, int& status) {
  g_calls.push_back(std::string("FILLRUNS ") + action);
  std::vector<const char*> p;
  for (const std::string& r : g_runs) p.push_back(r.c_str());
  FiAiPutTextVec("RunList", p.data(), static_cast<int>(p.size()));
  status = 0;
}

// Writes a new value for the AppDef field and answers with its status.
void ABORTCB(FText action, int& status) {
  g_calls.push_back("ABORTCB " + Arg(action));
  int st = 0;
  float old = 0;
  XSGREA("Ang", old, st);
  g_calls.push_back("Ang=" + std::to_string(static_cast<int>(old)) + " st=" + std::to_string(st));
  XSPREA("Ang", 99.0f, st);
  status = g_abortStatus;
}

// The accept of a list command: notes G_CHANGES changes of stored data and
// refuses (status 1).
int g_changes = 0;
void STORESOME(char*, int& status) {
  for (int i = 0; i < g_changes; ++i) rt::NoteChange();
  status = 1;
}

std::vector<MenuItem*> g_recorded;
void Record(MenuItem* item) { g_recorded.push_back(item); }

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::test::ResetEnvironment();
    g_calls.clear();
    g_runs.clear();
    g_abortStatus = 1;
    JvRegister(rt::AsRoutine(CBKMsgOK), "CBKMsgOK", 2);
    JvRegister(rt::AsRoutine(CBKMsgErr), "CBKMsgErr", 2);
    JvRegister(rt::AsRoutine(KEYSCB), "KEYSCB", 1);
    JvRegister(rt::AsRoutine(SECOND), "SECOND", 2);
    JvRegister(rt::AsRoutine(FILLRUNS), "FILLRUNS", 2);
    JvRegister(rt::AsRoutine(ABORTCB), "ABORTCB", 1);
    JvRegister(rt::AsRoutine(STORESOME), "STORESOME", 2);
    ui::menus::DescResult r = ui::test::ReadText(dir, kMenu, root);
    ASSERT_EQ(r.status, 0) << r.error;
    menuBar = r.menuBar;
    FiGatherConditionNames(root->child);
  }
  void TearDown() override { ui::test::ResetEnvironment(); }
  TempDir dir;
  MenuItem* root = nullptr;
  MenuItem* menuBar = nullptr;
};

TEST_F(Dispatch, ActionTextsReachTheCallbacks) {
  OutputCapture out;
  MenuItem* dialog = FindLabel(menuBar, "Fatigue");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(FiCbkActivate(1, dialog), 0);
  EXPECT_EQ(out.Chan(100), "Action text: Run+Fat+Upd\n");
  out.Clear();
  MenuItem* ok = FindLabel(dialog, "  OK  ");
  EXPECT_EQ(FiCbkActivate(1, ok), 0);
  EXPECT_EQ(out.Chan(100), "Action text: Run+Fat+Acc\n");
  out.Clear();
  EXPECT_EQ(FiCbkActivate(1, FindLabel(menuBar, "Bad")), 0);
  EXPECT_EQ(out.Chan(101), "Unknown: X(Run+Fat+Acc). Not installed.\n");
  EXPECT_EQ(out.Chan(100), "");
  // The error test callback answers 1 and writes on the warning channel.
  out.Clear();
  ok->cbkAcc = "CBKMsgErr";
  EXPECT_EQ(FiCbkActivate(1, ok), 1);
  EXPECT_EQ(out.Chan(101), "Action text: Run+Fat+Acc\n");
}

TEST_F(Dispatch, TraceLevelReportsCallsAndFailingStatuses) {
  OutputCapture out;
  ui::SetCallbackTraceLevel(2);
  MenuItem* ok = FindLabel(menuBar, "  OK  ");
  ok->cbkAcc = "CBKMsgErr";
  testing::internal::CaptureStdout();
  FiCbkActivate(1, ok);
  // Graphics mode (the mode before start-up) also prints on standard output.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Calling: CBKMsgErr(Run+Fat+Acc)\nCall of: CBKMsgErr(Run+Fat+Acc) returned status = 1\n");
  EXPECT_EQ(out.Chan(100), "Calling: CBKMsgErr(Run+Fat+Acc)\n");
  EXPECT_EQ(out.Chan(102), "Call of: CBKMsgErr(Run+Fat+Acc) returned status = 1\n");
}

TEST_F(Dispatch, ControlKeysActAfterTheCallback) {
  OutputCapture out;
  g_runs = {"R2", "R10", "R1"};
  MenuItem* listed = FindLabel(menuBar, "Listed");
  EXPECT_FALSE(FiIsActive(listed));  // the list has no values yet
  int menuRefreshes = FiMenuRefreshCount();
  EXPECT_EQ(FiCbkActivate(1, FindLabel(menuBar, "Keys")), 0);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0], "KEYSCB Run+Key+Acc acc");
  EXPECT_EQ(g_calls[1], "FILLRUNS Lst+Fil");
  EXPECT_EQ(g_calls[2], "SECOND Run+Next+Acc");
  EXPECT_EQ(FiAppStates(), (FiTextList{"A"}));
  EXPECT_NE(std::find(FiFlags().begin(), FiFlags().end(), "Xflag"), FiFlags().end());
  EXPECT_EQ(FiCtlMainTitle(), ui::ProgramTitle() + "  Job 1");
  // The refilled list set its flag: the item that needs it is active.
  MenuItem* list = FiListFind("RunList");
  EXPECT_EQ(list->listValues, (FiTextList{"R1", "R2", "R10"}));
  EXPECT_TRUE(FiIsActive(listed));
  EXPECT_GT(FiMenuRefreshCount(), menuRefreshes);

  // Without NextAction the next callback gets the item's own action text.
  g_calls.clear();
  JvRegister(rt::AsRoutine(+[](FText, int& status) {
               int st = 0;
               XSPTXT("NextCallback", "SECOND", st);
               status = 0;
             }),
             "ONLYNEXT", 1);
  MenuItem* keys = FindLabel(menuBar, "Keys");
  keys->cbkAcc = "ONLYNEXT";
  FiCbkActivate(1, keys);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], "SECOND Run+Key+Acc");
  // A title stays until a later callback gives one again.
  EXPECT_EQ(FiCtlMainTitle(), ui::ProgramTitle() + "  Job 1");

  // An emptied list clears its flag again.
  g_runs.clear();
  FiListFill(1, list);
  FiApplyListFlags(list);
  EXPECT_FALSE(FiIsActive(listed));
}

TEST_F(Dispatch, StatusOneKeepsTheDialogValues) {
  OutputCapture out;
  MenuItem* dialog = FindLabel(menuBar, "Fatigue");
  MenuItem* angle = FindLabel(dialog, "Angle");
  MenuItem* count = FindLabel(dialog, "Count");
  ASSERT_EQ(FiFieldSetValue(angle, "10"), 1);
  ASSERT_EQ(FiFieldSetValue(count, "3"), 1);
  MenuItem* ok = FindLabel(dialog, "  OK  ");
  ok->cbkAcc = "ABORTCB";
  EXPECT_EQ(FiCbkActivate(1, ok), 1);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0], "ABORTCB Run+Fat+Acc");
  EXPECT_EQ(g_calls[1], "Ang=10 st=0");
  EXPECT_EQ(angle->value, "10");
  // With status 0 the AppDef field takes the value back; the other keeps
  // what the user entered.
  g_abortStatus = 0;
  EXPECT_EQ(FiCbkUpdate(1, ok), 0);
  ok->cbkUpd = "ABORTCB";
  EXPECT_EQ(FiCbkUpdate(1, ok), 0);
  EXPECT_EQ(angle->value, "99.0");
  EXPECT_EQ(count->value, "3");
}

TEST_F(Dispatch, ListsFillOnceUnlessTheDialogUpdatesThem) {
  OutputCapture out;
  g_runs = {"B", "A"};
  MenuItem* dialog = FindLabel(menuBar, "Fatigue");
  FiCbkActivate(1, dialog);
  FiCbkActivate(1, dialog);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "FILLRUNS Lst+Fil"), 1);
  MenuItem* box = FindLabel(dialog, "Run");
  EXPECT_EQ(box->choice->choices, (FiTextList{"A", "B"}));
  dialog->updateLists = {"RunList"};
  FiCbkActivate(1, dialog);
  FiCbkActivate(1, dialog);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "FILLRUNS Lst+Fil"), 3);
}

TEST_F(Dispatch, HelpKeysAndHelpCallbacks) {
  OutputCapture out;
  static std::string keys;
  ui::Help().showKeys = [](int mode, const std::vector<std::string>& k) {
    keys = std::to_string(mode) + ":" + k[0];
    return -1;
  };
  MenuItem* keysItem = FindLabel(menuBar, "Keys");
  keysItem->helpKeys = {"KEYS"};
  EXPECT_EQ(FiCbkHelp(1, keysItem), -1);
  EXPECT_EQ(keys, "1:KEYS");
  keysItem->cbkHlp = "CBKMsgOK";
  EXPECT_EQ(FiCbkHelp(0, keysItem), -1);
  EXPECT_EQ(out.Chan(100), "Action text: Run+Key+Hlp\n");
  keysItem->cbkHlp = "CBKMsgErr";
  EXPECT_EQ(FiCbkHelp(0, keysItem), 1);
}

MenuItem* g_opened = nullptr;

TEST_F(Dispatch, DialogsToUpdateAndToOpen) {
  OutputCapture out;
  MenuItem* dialog = FindLabel(menuBar, "Fatigue");
  int shown = 1;
  dialog->window = &shown;
  FiDialogRegister("Fatigue", dialog);
  ui::Windows().dialogShown = [](MenuItem* d) { return d->window ? 1 : 0; };
  ui::Windows().openDialog = [](MenuItem* d) { g_opened = d; };
  g_opened = nullptr;
  JvRegister(rt::AsRoutine(+[](FText, int& status) {
               int st = 0, n = 0;
               XSPTVC("UpdateDialog", "Fatigue", 7, 1, n, st);
               XSPTXT("OpenDialog", "Fatigue", st);
               XSPINT("RunList", 1, st);  // a list refill in between
               status = 0;
             }),
             "UPDCB", 1);
  MenuItem* keys = FindLabel(menuBar, "Keys");
  keys->cbkAcc = "UPDCB";
  // From line mode: the named dialog is updated, nothing is opened.
  EXPECT_EQ(FiCbkAccept(1, keys), 0);
  EXPECT_EQ(out.Chan(100), "Action text: Run+Fat+Upd\n");
  EXPECT_EQ(g_opened, nullptr);
  // From graphics mode the dialog named by OpenDialog opens too.
  EXPECT_EQ(FiCbkAccept(0, keys), 0);
  EXPECT_EQ(g_opened, dialog);
  // An update callback that names its own dialog is not called again.
  out.Clear();
  dialog->cbkUpd = "UPDCB";
  EXPECT_EQ(FiCbkAccept(1, keys), 0);
  dialog->window = nullptr;
}

TEST_F(Dispatch, RequestsOfStatesAndFlags) {
  // A callback that sets and clears the same names: the last request wins
  // and each name is held once.
  JvRegister(rt::AsRoutine(+[](FText, int& status) {
               int st = 0, n = 0;
               XSPTVC("ClrAppFlag", "X", 1, 1, n, st);
               XSPTVC("SetAppFlag", "X", 1, 1, n, st);
               XSPTVC("SetAppFlag", "x", 1, 1, n, st);
               char texts[32];
               int count = 0;
               XSGTVC("SetAppFlag", texts, 8, 4, count, st);
               EXPECT_EQ(count, 1);
               EXPECT_EQ(st, 0);
               status = 0;
             }),
             "FLAGCB", 1);
  const char* always = "AlwaysActive";
  FiSetFlags(1, &always, nullptr);
  MenuItem* keys = FindLabel(menuBar, "Keys");
  keys->cbkAcc = "FLAGCB";
  FiCbkActivate(1, keys);
  EXPECT_EQ(FiFlags(), (FiTextList{"AlwaysActive", "X"}));
  // CurAppFlag holds the flags during a call; XSTEST finds them in any case.
  JvRegister(rt::AsRoutine(+[](FText, int& status) {
               EXPECT_TRUE(XSTEST("FLAG", "alwaysactive"));
               EXPECT_TRUE(XSTEST("flag", "x"));
               EXPECT_FALSE(XSTEST("APPSTATE", "x"));
               status = 0;
             }),
             "TESTCB", 1);
  keys->cbkAcc = "TESTCB";
  FiCbkActivate(1, keys);
}

// In graphics mode dispatch journals a command itself: a refusal of an
// accept that changed stored data is journaled and counted as a failed
// command; one that changed nothing is refused and not journaled.
TEST_F(Dispatch, ARefusalAfterAChangeIsJournaledAndCounted) {
  ui::Journal().recordCommand = Record;
  MenuItem* ok = FindLabel(menuBar, "  OK  ");
  ok->cbkAcc = "STORESOME";
  for (int changes : {1, 0}) {
    SCOPED_TRACE(changes);
    g_changes = changes;
    g_recorded.clear();
    const int failures = rt::FailureCount();
    EXPECT_EQ(FiCbkActivate(0, ok), changes > 0 ? 0 : 1);
    EXPECT_EQ(g_recorded, changes > 0 ? std::vector<MenuItem*>{ok} : std::vector<MenuItem*>{});
    EXPECT_EQ(rt::FailureCount() - failures, changes > 0 ? 1 : 0);
  }
}

}  // namespace
