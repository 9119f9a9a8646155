// Menu description reader: scanner, parser and the building of the
// menu-item tree from the description text, with description variables,
// include files and references to labelled blocks.
//
// The description comes from the file named by MENUFILE or from the
// compiled-in lines. Any error shows its text ("Error near line N", with
// the include chain) in the error box "Error in menu file" and ends the
// program with status 1.
#pragma once

#include <string>
#include <vector>

#include "ui/menus/menuitem.h"

// Reads the description under the MainWindow; returns the MenuBar.
MenuItem* FiMenuDescRead(MenuItem* mainWindow);
// Checks and converts one attribute value and sets it on the item; with
// item type -99 the value goes to the last pending reference. 1 done, 0
// failed (the message has been shown).
int FiAttrSet(const FiAttrValue& value, int itemType, MenuItem* item);

namespace ui::menus {

struct DescResult {
  MenuItem* menuBar = nullptr;
  int status = 0;                  // 0 read, 1 failed
  std::string error;               // text of the final error
  std::vector<std::string> boxes;  // texts of the boxes shown before it
};

// Reads a description (file, or the compiled-in lines when file is null)
// under mainWindow without ending the program.
DescResult ReadDescription(MenuItem* mainWindow, const char* file);

}  // namespace ui::menus
