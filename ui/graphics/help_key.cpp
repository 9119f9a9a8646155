// The help key (F1) of the controls in graphics mode: the item's help
// callback, then the built-in help text of its type as one help message.
#include <cstdint>
#include <string>

#include "runtime/system/output.h"
#include "ui/callback.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/help.h"
#include "ui/items/selection_actions.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"

namespace {

void Lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) FiHelpLine(l);
}

// Adds a subheader and lines but no header of its own, so the caller has to call FiHelpHeader
// first, as FieldHelp does.
void MaskHelp() {
  FiHelpSubheader("Masking out values");
  Lines({"The Mask field can be used to mask out some values in the box, by",
         "typing a mask followed by <Return>. Wildcards or abbreviation can be", "used to define the mask.", "",
         "Values that are masked out will, if selected, remain so until a new", "selection is made."});
}

// True for a list's mask field, whose parent MakeMaskField sets to the list. The row field of a
// PFListBox and the columns of a matrix give false and get the ordinary field help.
bool InList(const MenuItem* item) {
  const MenuItem* p = item->parent;
  return p && (p->type == kItListBox || p->type == kItMListBox);
}

void FieldHelp(MenuItem* item) {
  if (InList(item)) {
    FiHelpHeader("Masking out values");
    MaskHelp();
    return;
  }
  // The field's line-mode help first, in the same message.
  const std::string line_mode = ui::gfx::CaptureOutput([item] { FiTtyDetailHelp(item, ""); });
  // Added before the header and without a flush of its own, so the captured text and the built-in
  // text leave together in the one flush at the end of FiHelpKey.
  FiOutAdd(line_mode.c_str());
  FiHelpHeader("InputField");
  Lines({"Click on the field to activate it, or navigate through the dialog box",
         "using the UpArrow, DownArrow, Tab and ShiftTab. When inside the field,",
         "edit the field using the keyboard and/or the mouse. "});
  const MenuItem* p = item->parent;
  // In a PFListBox or a matrix, Return works on the rows and FieldEvent presses no default button
  // there, so the sentence would be untrue.
  if (!p || (p->type != kItPFListBox && p->type != kItMatrix))
    FiHelpLine("If you type <Return>, you will activate the default pushbutton.");
}

void MatrixHelp(MenuItem* m) {
  // The column fields give the count when there are some, else the value lists do: one column
  // gives "Matrix with 1 column", three give "Matrix with 3 columns".
  const size_t columns = m->columns.empty() ? m->columnValues.size() : m->columns.size();
  const std::string title =
      columns == 1 ? std::string("Matrix with 1 column") : "Matrix with " + std::to_string(columns) + " columns";
  FiHelpHeader(title.c_str());
  Lines({"Type the values of a row into the fields above the list and press one", "of the buttons:", "",
         "Exclude        Remove the selected rows from the list.",
         "Include        Add the row after the selected row (at the end when", "               no row is selected).",
         "Insert before  Add the row before the selected row.", "Overwrite      Replace the selected row by the row.",
         "Clear          Remove every row from the list."});
}

void SelectionHelp(MenuItem* sel) {
  FiHelpHeader(sel->labels.empty() ? "Selection" : sel->labels[0].c_str());
  FiHelpLine("Click on one of the action buttons to modify your selection or to get");
  FiHelpLine("a listing of the objects.");
  FiHelpLine("");
  for (const std::string& name : ui::items::SelectionActions(sel))
    if (const FiSelectionAction* a = ui::items::SelectionActionByName(name)) {
      std::string first = a->upper.empty() ? std::string() : a->upper[0];
      // The first characters, as many as the name has, are replaced by the name as the selection
      // spells it. The length stays the same, so the text behind keeps its column: name "Add"
      // turns "ADD   text" into "Add   text".
      if (first.size() > name.size()) first = name + first.substr(name.size());
      FiHelpLine(first.c_str());
      for (size_t i = 1; i < a->upper.size(); ++i) FiHelpLine(a->upper[i]);
    }
  FiHelpLine("Help                 Show this text.");
}

}  // namespace

void FiHelpKey(MenuItem* item) {
  if (!item) return;
  // The buttons inside a matrix or a selection have no help of their own here: the help of the
  // item around them is shown, which is how MatrixButton can pass its Help button.
  if (item->type == kItPushButton && item->parent &&
      (item->parent->type == kItMatrix || item->parent->type == kItSelection))
    item = item->parent;
  // A result of -1 from the help callback ends the key's work; after any other result the built-in
  // text follows.
  if (FiCbkHelp(0, item) == -1) return;
  switch (item->type) {
    case kItInputField: FieldHelp(item); break;
    case kItListBox:
      FiHelpHeader("Single selection in list of items - Point and Click");
      Lines({"Click on a value to choose it; a double click also activates the", "default pushbutton."});
      break;
    case kItMListBox:
      FiHelpHeader("Multiple selection in list of items - Point and Click");
      FiHelpSubheader("Making an initial selection");
      Lines({"Click on a value to select it alone; hold down Shift and click on",
             "another value to select the whole range between them."});
      FiHelpSubheader("Modifying a selection");
      Lines({"Hold down Ctrl and click on a value to add it to the selection or", "to remove it from the selection."});
      break;
    case kItPFListBox:
      FiHelpHeader("Giving values to a list of items");
      Lines({"Click on a row to choose it, type its value into the field below the",
             "list and press <Return>; the value goes into the row."});
      break;
    case kItMatrix: MatrixHelp(item); break;
    case kItTextEdit:
      FiHelpHeader("TextEdit");
      Lines({"Click on the TextEdit to activate it, or navigate through the dialog box",
             "using the Tab and ShiftTab. Edit the text using the keyboard and/or the mouse."});
      break;
    case kItSelection: SelectionHelp(item); break;
    // A type without a built-in text leaves before the closing header and the flush, so no help
    // message is sent for it.
    default: return;
  }
  FiHelpHeader(nullptr);
  // The owner is the number of the item's window carried in a pointer, not the address of an
  // object. A Selection's help is sent without an owner.
  const bool owned = item->type != kItSelection;
  FiOutFlush(110, owned ? reinterpret_cast<void*>(static_cast<intptr_t>(ui::gfx::ItemWindow(item))) : nullptr);
}
