// The small menu with items of many types that the line-mode fuzz targets
// run command files on, its callbacks and the reset between inputs.
// Included by one target file only: it defines functions.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/system/process.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"
#include "ui/line/linemode.h"
#include "ui/line/progmode.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/tools/fuzz_ui_reset.h"
#include "ui/winlayer.h"

namespace rt {
// Runs one line-mode session for a fuzz target without starting real processes or ending the
// program on exit. The target writes kMenu to "test.mnu" in its working folder, then for each
// input calls ResetAll and StartMenuSession and enters the main loop. The fill routines supply the
// list entries through the data buffer, and an exit request reaches the target as an exception.
// The process calls here have external linkage, so the build must leave out
// runtime/system/process.cpp.
int SpawnProcess(const std::vector<std::string>&, bool) { return 0; }
// A null command gives -1; any other, even an empty one, counts as a success and runs nothing.
int RunShellCommand(const char* command, bool) { return command ? 0 : -1; }
}  // namespace rt

namespace {

// Each RefCopy names a section further down, such as Fat, and each CbkFil name must match a
// routine registered in StartMenuSession.
const char* const kMenu = R"(TEST:
DefineList "Colours" Ident "Colours" CbkFil FillColours
DefineList "Objects" Ident "Objects" Type "NAME" CbkFil FillObjects
DefineList "Numbers" Ident "Numbers" Type "INTEGER" CbkFil FillNumbers
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    RefCopy DialogBox Fat
    MenuButton "Plain Text" ActTxt "+Pla" CbkAcc CBKMsgOK
    MenuButton "Fails" ActTxt "+Fai" CbkAcc CBKMsgErr
  }
  PullDownMenu "Set" ActTxt "Set" Loop "Set" {
    RefCopy DialogBox Opt
    RefCopy DialogBox Fld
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
Fld: {
  DialogBox "Fields" ActTxt "+Fld" {
    Double "Scale" Ident "Sca" Bounds (*:1e30>)
    Name "Label" Ident "Lab" Length 12
    Filename "Input" Ident "Inp" Length 40
    Dirname "Folder" Ident "Fol" Length 30
    Integer "Steps" Ident "Stp" Bounds ([-5:*)
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
)";

// Unwinds the main loop up to the target's catch, so that the same process can go on to the next
// input.
struct ExitCalled {
  int code;
};
void ThrowExit(int code) { throw ExitCalled{code}; }

void FillObjects(char*, int& status) {
  // "A1" is a whole name and also the start of "A11" and "A123", so a shortened name can fit
  // several entries.
  const char* v[] = {"A1", "A11", "A123", "AB1", "ABXC1", "ABYC2", "B1", "B2", "C45", "INCA"};
  // The count must follow the array, 10 names here: a larger one would read past its end.
  FiAiPutTextVec("Objects", v, 10);
  status = 0;
}
void FillNumbers(char*, int& status) {
  const int v[] = {1, 2, 3, 4, 5, 6};
  FiAiPutIntVec("Numbers", v, 6);
  status = 0;
}
void FillColours(char*, int& status) {
  const char* v[] = {"Red", "Green", "Blue"};
  FiAiPutTextVec("Colours", v, 3);
  status = 0;
}

// Starts the environment in line mode on the menu file "test.mnu" in the
// working folder, registers the list fillers and adds the matrix and
// prompted-field items to the "Fields" dialog.
void StartMenuSession(bool interactive) {
  ui::line::SetExitForTests(ThrowExit);
  ui::line::SetInteractiveForTests(interactive);
  // Set after ResetAll, which clears the arguments, and before FiInit. The relative path needs the
  // target to have changed into its own folder.
  SetArgByName("MENUFILE", "test.mnu");
  SetArgByName("INTERFACE", "LINE");
  FiLineModeInstall();
  char name[] = "TEST";
  char* argv[] = {name, nullptr};
  FiInit(1, argv);
  // Frees argv[0] only if FiInit has put another pointer there; name itself is on the stack and
  // must not be freed.
  std::free(argv[0] != name ? argv[0] : nullptr);
  // Set again so that ThrowExit is in place for the main loop, whatever the start-up did to the
  // exit hook.
  ui::line::SetExitForTests(ThrowExit);
  JvRegister(rt::AsRoutine(FillObjects), "FillObjects", 2);
  JvRegister(rt::AsRoutine(FillNumbers), "FillNumbers", 2);
  JvRegister(rt::AsRoutine(FillColours), "FillColours", 2);
  MenuItem* menuBar = ui::MenuBarItem();
  if (MenuItem* dialog = Find(menuBar, "Fields")) {
    MenuItem* one = FiMenuItemNew(dialog, kItMatrix, 0);
    // labels holds one entry more than idents and typeCodes: the matrix title comes first, then
    // one label per column. "Step" thus goes with "Stps" and kVtInteger.
    one->labels = {"Steps", "Step"};
    one->idents = {"Stps"};
    one->typeCodes = {kVtInteger};
    MenuItem* two = FiMenuItemNew(dialog, kItMatrix, 0);
    two->labels = {"Table", "Name", "Value"};
    two->idents = {"Nam", "Val"};
    two->typeCodes = {kVtName, kVtReal};
    MenuItem* pf = FiMenuItemNew(dialog, kItPFListBox, kVtReal);
    pf->labels = {"Size"};
    // Prompts and values pair up by position: "Depth" has "1", "Height" has "3".
    pf->prompts = {"Depth", "Width", "Height"};
    pf->values = {"1", "2", "3"};
  }
}

}  // namespace
