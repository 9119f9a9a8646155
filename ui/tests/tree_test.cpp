#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/appif.h"
#include "ui/items/itemtypes.h"
#include "ui/menus/menuitem.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::FindLabel;
using ui::test::TempDir;

const char* const kMenu = R"(T:
MenuBar {
  PullDownMenu "Print" {
    PushButton "Run Overview" ActTxt "Ovr" {
      DialogBox "Overview" {
        Name "Run Name" Ident "RunName"
        RadioBox "Kind" Ident "Kind" PosInp (10, 3) {
          RadioButton "Short" { Integer "Lines" Ident "Lines" }
          RadioButton "Long" Transparent { Real "Width" Ident "Wid" CbkPck PICK }
        }
        Label "Note" Ident "Note2"
        FinalButtons Action ("OK", "Cancel")
      }
    }
    PushButton "Hidden" Line ActTxt "+Hid"
  }
}
)";

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::test::ResetEnvironment();
    ui::menus::DescResult r = ui::test::ReadText(dir, kMenu, root);
    ASSERT_EQ(r.status, 0) << r.error;
    bar = r.menuBar;
    dialog = FindLabel(bar, "Overview");
  }
  void TearDown() override { ui::test::ResetEnvironment(); }
  TempDir dir;
  MenuItem* root = nullptr;
  MenuItem* bar = nullptr;
  MenuItem* dialog = nullptr;
};

TEST_F(Tree, DialogOrderAndSearches) {
  std::string order;
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m))
    order += (m->labels.empty() ? FiItemTypeNameOf(m->type) : m->labels[0]) + "|";
  EXPECT_EQ(order, "Run Name|Kind|Short|Lines|Long|Width|Note|FinalButtons|  OK  | Cancel |");
  EXPECT_EQ(FiFindByIdent(dialog, "Lines"), FindLabel(dialog, "Lines"));
  EXPECT_EQ(FiFindByIdent(dialog, "Line"), nullptr);                    // input fields match exactly
  EXPECT_EQ(FiFindByIdent(dialog, "Note"), FindLabel(dialog, "Note"));  // others by part
  EXPECT_EQ(FiEnclosingDialogBox(FindLabel(dialog, "Width")), dialog);
  EXPECT_EQ(FiTransparentRadio(FindLabel(dialog, "Width")), FindLabel(dialog, "Long"));

  // Command words: outside dialogs a button stands for its dialog.
  MenuItem* print = FindLabel(bar, "Print");
  EXPECT_EQ(FiCommandWord("  run overview "), "RUN-OVERVIEW");
  EXPECT_EQ(FiChildByCommand(print, "Run Overview", 0), dialog);
  MenuItem* kind = FindLabel(dialog, "Kind");
  EXPECT_EQ(FiChildByCommand(kind, "long", 0), nullptr);  // transparent
  EXPECT_EQ(FiChildByCommand(kind, "long", 1), FindLabel(dialog, "Long"));

  // Reachable only through the chosen buttons.
  MenuItem* lines = FindLabel(dialog, "Lines");
  EXPECT_EQ(FiReachableInDialog(lines), 0);
  kind->chosen = FindLabel(dialog, "Short");
  EXPECT_EQ(FiReachableInDialog(lines), 1);

  // A line-only button outside dialogs is not usable (line mode only).
  EXPECT_EQ(FiIsUsable(FindLabel(bar, "Hidden")), 0);
  EXPECT_EQ(FiIsUsable(FindLabel(bar, "Run Overview")), 1);

  // The pick item: a usable item with a pick callback; the child of an
  // unchosen RadioButton is not usable.
  EXPECT_EQ(FiNextPickItem(dialog), nullptr);
  kind->chosen = FindLabel(dialog, "Long");
  EXPECT_EQ(FiNextPickItem(FindLabel(dialog, "Note")), FindLabel(dialog, "Width"));

  // Children of a transparent RadioButton are placed right of the box's
  // input, one line down per button before theirs.
  FiPosition p = FiDefaultLabelPosition(FindLabel(dialog, "Width"));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 4);
  p = FiDefaultLabelPosition(lines);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
}

TEST_F(Tree, ValueMovesAroundACallbackFollowTheValidationState) {
  MenuItem* name = FindLabel(dialog, "Run Name");
  name->validate = 1;
  name->appDef = 1;
  ASSERT_EQ(FiFieldSetValue(name, "R1"), 1);
  FiCtlMoveValues(1, name);
  EXPECT_EQ(FiAiValidity("RunName"), -1);
  // The callback marks the value invalid and supplies a new one: the item
  // becomes inactive and keeps its value.
  FiAiPutText("RunName", "R2");
  FiAiSetValidity("RunName", 0);
  FiCtlMoveValues(2, name);
  EXPECT_EQ(name->valState, 0);
  EXPECT_EQ(name->value, "R1");
  EXPECT_FALSE(FiIsActive(name));
  FiAiSetValidity("RunName", -1);
  FiCtlMoveValues(2, name);
  EXPECT_EQ(name->value, "R2");
}

TEST_F(Tree, AMatrixMovesItsColumnsIntoTheBuffer) {
  // The column fields a matrix makes for itself must not overwrite the
  // vectors the matrix puts under the same idents.
  MenuItem* m = FiMenuItemNew(dialog, kItMatrix, 0);
  m->labels = {"Cells", "Hs", "Count"};
  m->idents = {"Hs", "Cnt"};
  m->typeCodes = {kVtReal, kVtInteger};
  FiMatrixColumns(m);
  m->columnValues = {{"1.5", "2.5"}, {"10", "20"}};
  FiCtlMoveValues(1, m);
  float* hs = nullptr;
  int* cnt = nullptr;
  int n = 0, k = 0;
  ASSERT_EQ(FiAiGetRealVec("Hs", hs, n), 0);
  ASSERT_EQ(FiAiGetIntVec("Cnt", cnt, k), 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(k, 2);
  if (n == 2) {
    EXPECT_EQ(hs[1], 2.5f);
  }
  if (k == 2) {
    EXPECT_EQ(cnt[1], 20);
  }
  std::free(hs);
  std::free(cnt);
}

}  // namespace
