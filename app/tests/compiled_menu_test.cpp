// The compiled-in menu description reads as a whole; the dialogs whose
// commands are still to come stay inactive, the program's own are active.
#include "menus/compiled_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_dir.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/tests/ui_test_util.h"

namespace {

TEST(CompiledMenu, ReadsWithItsDialogsAndKeepsTheUnusedOnesInactive) {
  std::string text;
  for (const char* const* line = vergol::CompiledMenuLines(); *line != nullptr; ++line)
    text += std::string(*line) + "\n";
  vtest::TempDir dir{"menu"};
  const std::string file = dir.file("vergol.mnu");
  vtest::WriteWholeFile(file, text);
  MenuItem* root = FiMakeRoot();
  const ui::menus::DescResult r = ui::menus::ReadDescription(root->child, file.c_str());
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
}

}  // namespace
