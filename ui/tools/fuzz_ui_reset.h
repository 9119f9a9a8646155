// Tree look-up, freeing and the reset of every user-interface module between
// fuzz inputs, shared by the user-interface fuzz targets.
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
#include "ui/line/linemode.h"
#include "ui/line/progmode.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"

namespace {

// Gives the fuzz targets a clean start for each input and a way to reach a menu item by its label.
// ResetAll runs before a session and again after it; the target fetches the root item before the
// second call and frees the tree after it. Find walks depth-first, so the first match in menu
// order wins.
MenuItem* Find(MenuItem* m, const char* label) {
  if (!m) return nullptr;
  // Only the first label counts: a matrix labelled "Table", "Name", "Value" is found as "Table",
  // not by its column labels.
  if (!m->labels.empty() && m->labels[0] == label) return m;
  for (MenuItem* c = m->child; c; c = c->next)
    if (MenuItem* f = Find(c, label)) return f;
  return nullptr;
}

void ResetAll() {
  ui::line::ResetForTests();
  ui::journal::ResetForTests();
  ui::prog::ResetForTests();
  ui::startdlg::ResetForTests();
  ui::help::ResetForTests();
  ui::databuf::ResetForTests();
  ui::menus::ResetForTests();
  ui::items::ResetForTests();
  ui::lists::ResetForTests();
  ui::callback::ResetForTests();
  ui::debug::ResetForTests();
  ui::env::ResetForTests();
  rt::jumvel::ResetForTests();
  rt::args::ResetForTests();
  // The links are references to shared objects; assigning fresh ones drops what an earlier session
  // installed.
  ui::Windows() = ui::WindowLayer();
  ui::Journal() = ui::JournalLink();
  ui::Help() = ui::HelpLink();
  ui::LineMode() = ui::LineModeLink();
  ui::SetExitHandler(nullptr);
  MSGCST();
}

}  // namespace
