// The compiled-in menu description reads as a whole; the dialogs whose
// commands are still to come stay inactive, the program's own are active.
#include "menus/compiled_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/tests/ui_test_util.h"

namespace {

// The compiled-in description read into a new tree.
ui::menus::DescResult ReadCompiledMenu() {
  std::string text;
  for (const char* const* line = vergol::CompiledMenuLines(); *line != nullptr; ++line)
    text += std::string(*line) + "\n";
  vtest::TempDir dir{"menu"};
  const std::string file = dir.file("vergol.mnu");
  vtest::WriteWholeFile(file, text);
  MenuItem* root = FiMakeRoot();
  return ui::menus::ReadDescription(root->child, file.c_str());
}

TEST(CompiledMenu, ReadsWithItsDialogsAndKeepsTheUnusedOnesInactive) {
  const ui::menus::DescResult r = ReadCompiledMenu();
  ASSERT_EQ(r.status, 0) << r.error;
  struct Dialog {
    const char* label;
    bool unused;
  } dialogs[] = {{"Open", false},
                 {"Transfer", false},
                 {"Shell Fatigue Constants", false},
                 {"Fatigue Results Dump", false},
                 {"Weibull Parameters", false},
                 {"Long Term Probabilities", false},
                 {"Long Term Return Periods", false},
                 {"Long Term Stress", false},
                 {"Wide Band Correction", false},
                 {"Static Stress", false},
                 {"Fatigue Constants", true},
                 {"Constants", true},
                 {"Frequency Range", true},
                 {"Presentation Option", true},
                 {"Fatigue Check Results", true}};
  for (const Dialog& d : dialogs) {
    MenuItem* item = ui::test::FindLabel(r.menuBar, d.label);
    ASSERT_NE(item, nullptr) << d.label;
    const bool unused = !item->ifStates.empty() && item->ifStates[0] == "NotUsed";
    EXPECT_EQ(unused, d.unused) << d.label;
  }
  // The data-set selection of the Select menu waits for that state too.
  MenuItem* data = nullptr;
  for (MenuItem* c = r.menuBar->child; c; c = c->next)
    if (!c->labels.empty() && c->labels[0] == "Select") data = ui::test::FindLabel(c, "Data Set");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->type, kItDialogBox);
  EXPECT_EQ(data->ifStates, FiTextList{"NotUsed"});
  MenuItem* name = ui::test::FindLabel(data, "Data Set or Body Name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->cbkFil, "SFSELF");
}

// Every "Select" button of an assignment or delete dialog opens the element
// selection dialog of the Select menu (a jump read after its block would
// stay unresolved and open nothing).
TEST(CompiledMenu, SelectButtonsOpenTheElementSelectionOfTheSelectMenu) {
  const ui::menus::DescResult r = ReadCompiledMenu();
  ASSERT_EQ(r.status, 0) << r.error;
  MenuItem* select = nullptr;
  for (MenuItem* c = r.menuBar->child; c; c = c->next)
    if (!c->labels.empty() && c->labels[0] == "Select") select = c;
  ASSERT_NE(select, nullptr);
  MenuItem* elements = ui::test::FindLabel(select, "Elements");
  ASSERT_NE(elements, nullptr);
  ASSERT_EQ(elements->type, kItDialogBox);
  std::vector<std::string> owners;
  std::function<void(MenuItem*)> walk = [&](MenuItem* m) {
    for (MenuItem* c = m->child; c; c = c->next) {
      if (c->type == kItPushButton && !c->labels.empty() && c->labels[0] == "Select") {
        EXPECT_EQ(c->jump, elements) << c->parent->labels[0];
        for (MenuItem* d = c; d; d = d->parent)
          if (d->type == kItDialogBox) {
            owners.push_back(d->labels[0]);
            break;
          }
      }
      walk(c);
    }
  };
  // The assignment and delete dialogs; a print dialog's Select button runs its own callback.
  for (MenuItem* c = r.menuBar->child; c; c = c->next)
    if (!c->labels.empty() && (c->labels[0] == "Assign" || c->labels[0] == "Delete")) walk(c);
  EXPECT_EQ(owners, (std::vector<std::string>{"Weld Normal Line", "K-factors", "Stress Type K-factors", "SN Curve",
                                              "Weld Normal Line"}));
}

}  // namespace
