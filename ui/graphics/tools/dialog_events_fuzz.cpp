// Fuzz target: the input is a headless input script run against a dialog
// that holds a control of every item type built (fields, check box, radio
// box with Transparent buttons, lists with mask fields, prompt and value
// list, matrix, option menu, text edit, selection, attached dialog, final
// buttons) and the interrupt box, until no input is left; then the journal
// text of a command ending at each item of the dialog is made. Windows are
// named by title (the controls' labels) or by handle ("@N"). Any outcome
// but a crash, a hang or a sanitizer report is sound.
//
// Rate: about 6.2 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime windowing ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ -e /x11/) \
//     ui/graphics/tools/dialog_events_fuzz.cpp -o /tmp/dialog_events_fuzz
//   mkdir -p /tmp/dialog_corpus && /tmp/dialog_events_fuzz -timeout=10 -max_total_time=120 \
//     -detect_leaks=0 /tmp/dialog_corpus < /dev/null
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "ui/appif.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/graphics/journal_walk.h"
#include "ui/items/selection_actions.h"
#include "ui/journal.h"
#include "ui/menus/menuitem.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

MenuItem* Add(MenuItem* parent, int type, const char* label, float col, float line, int value_type = 0) {
  MenuItem* m = FiMenuItemNew(parent, type, value_type);
  m->labels = {label};
  if (col > 0) m->posLab = {col, line, true};
  ui::gfx::InstallWindowOps(m);
  return m;
}

MenuItem* BuildDialog(MenuItem* root) {
  MenuItem* d = Add(root->child, kItDialogBox, "Fuzz", 0, 0);
  Add(d, kItInputField, "Count", 1, 1, kVtInteger)->defaults = {"3"};
  Add(d, kItInputField, "Name", 1, 2, kVtText)->upperCase = 1;
  Add(d, kItToggleButton, "Deep", 1, 3);
  MenuItem* box = Add(d, kItRadioBox, "Mode", 1, 4);
  Add(box, kItRadioButton, "Fast", 0, 0);
  MenuItem* exact = Add(box, kItRadioButton, "Exact", 0, 0);
  exact->transparent = 1;
  Add(exact, kItInputField, "Tol", 14, 6, kVtReal);
  MenuItem* typed = Add(box, kItRadioButton, "Typed", 0, 0);
  typed->transparent = 1;
  Add(typed, kItInputField, "Level", 0, 0, kVtInteger);  // shown by its button
  FiAttrValue filter;
  filter.attr = kAtFilter;
  MenuItem* list = Add(d, kItListBox, "Wave", 30, 1);
  list->choice->choices = {"North", "South", "East", "West"};
  list->idents = {"Wav"};
  FiMenuItemSetAttrib(list, filter);
  MenuItem* multi = Add(d, kItMListBox, "Spots", 45, 1);
  multi->choice->choices = {"A", "B", "C"};
  FiMenuItemSetAttrib(multi, filter);
  MenuItem* menu = Add(d, kItOptionMenu, "Spectrum", 30, 8);
  Add(menu, kItOptionButton, "Pierson", 0, 0);
  MenuItem* js = Add(menu, kItOptionButton, "Jonswap", 0, 0);
  Add(js, kItInputField, "Gamma", 30, 9, kVtReal);
  Add(d, kItTextEdit, "Notes", 1, 9)->defaults = {"one"};
  MenuItem* sel = Add(d, kItSelection, "Members", 1, 13);
  FiSelectionSetAction(sel, {"Include", "Exclude", "List"});
  for (MenuItem* b = sel->child; b; b = b->next) ui::gfx::InstallWindowOps(b);
  MenuItem* pairs = Add(d, kItPFListBox, "Pairs", 60, 1);
  pairs->prompts = {"Depth", "Gamma"};
  pairs->values = {"100", "3.3"};
  MenuItem* matrix = FiMenuItemNew(d, kItMatrix, 0);
  matrix->labels = {"Loads", "Fx", "Fy"};
  matrix->idents = {"FX", "FY"};
  matrix->posLab = {60, 8, true};
  ui::gfx::InstallWindowOps(matrix);
  MenuItem* more = Add(d, kItPushButton, "More", 30, 13);
  MenuItem* att = Add(more, kItAttDialogBox, "Att", 0, 0);
  Add(att, kItToggleButton, "Extra", 30, 15);
  Add(att, kItPushButton, "Done", 40, 15)->deleteFlag = 1;
  MenuItem* final = Add(d, kItFinalButtons, "", 0, 0);
  Add(final, kItPushButton, "OK", 0, 0)->returnFlag = 1;
  Add(final, kItPushButton, "Cancel", 0, 0)->deleteFlag = 1;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::SetOutputHook([](int, std::string_view) {});
  MSGICK(0);
  MSGCST();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  ui::gfx::ResetForTests();
  win::ResetForTests();
  MenuItem* root = FiMakeRoot();
  MenuItem* d = BuildDialog(root);
  FiDlgOpen(d);
  FiInterruptShow("Working");
  win::headless::AddScript(std::string_view(reinterpret_cast<const char*>(data), size));
  win::Event e;
  for (int guard = 0; guard < 100000 && win::Next(e, true); ++guard) {
    win::Dispatch(e);
    FiInterruptPoll();
  }
  for (MenuItem* m = d; m; m = FiNextInDialog(m)) ui::gfx::JournalLogCommand(m, true);
  FiJnlDiscard(-2);
  ui::gfx::ResetForTests();
  win::ResetForTests();
  FiFreeItems(root);
  return 0;
}
