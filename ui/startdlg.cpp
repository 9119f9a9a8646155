/*
 * Builds the dialog that asks for a file prefix, name and status, and answers later questions
 * about the outcome. FiJnlDbsCreate hangs the dialog under the root and records its parts in one
 * process-wide state. The getters read the fields' current values through that state, so before
 * creation, or for another root, the file name and status are fallbacks. FiJnlDbsAsk hands the
 * dialog to the line-mode hook and marks it as running meanwhile, the only time a status can be
 * set from outside.
 */
#include "ui/startdlg.h"

#include <cstdlib>
#include <string>

#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/env.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"

namespace ui::startdlg {
namespace {

struct StartState {
  MenuItem* root = nullptr;
  MenuItem* dialog = nullptr;
  MenuItem* prefix = nullptr;
  MenuItem* name = nullptr;
  MenuItem* status = nullptr;
  MenuItem* ok = nullptr;
  MenuItem* cancel = nullptr;
  bool upperCase = false;
  bool fromArgs = false;
  bool running = false;
};

StartState& S() {
  static StartState s;
  return s;
}

// GIVEN means a usable text, not mere presence: an argument that is empty, or that GetTextArg
// rejects with a nonzero status, counts as absent, and the caller's default then applies.
std::string Arg(const char* key, bool& given) {
  int st = 0;
  given = false;
  if (!IsArgGiven(key)) return "";
  char* t = GetTextArg(key, st);
  std::string v = st == 0 && t ? t : "";
  WfStrFree(&t);
  given = !v.empty();
  return v;
}

void Say(int channel, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, nullptr);
}

// The line-mode exit hook goes first; std::exit follows in case the hook is unset or returns,
// which keeps the noreturn promise.
[[noreturn]] void Fatal(const std::string& text) {
  Say(102, text);
  if (ui::LineMode().exit) ui::LineMode().exit(1);
  std::exit(1);
}

}  // namespace

MenuItem* Dialog() { return S().dialog; }
bool Running() { return S().running; }
// Only forgets the pointers; the menu items themselves are not freed.
void ResetForTests() { S() = StartState(); }

}  // namespace ui::startdlg

using ui::startdlg::S;

MenuItem* FiJnlDbsCreate(MenuItem* root) {
  if (!root || !root->startItem) return nullptr;
  ui::startdlg::StartState& s = S();
  MenuItem* start = root->startItem;
  // Chooses between database and journal wording only; the structure of the dialog is the same for
  // both.
  bool dbs = start->type == kItKalixDbs;
  s.root = root;
  s.upperCase = start->upperCase;
  MenuItem* d = FiMenuItemNew(root, kItDialogBox, 0);
  // Detached before root->child is read, so the dialog cannot be mistaken for the main window.
  // With two or more other children it then goes between the first and the second.
  FiRemoveChild(d);
  MenuItem* mainWindow = root->child;
  if (mainWindow && mainWindow->next)
    FiInsertBefore(mainWindow->next, d);
  else
    FiAddChild(root, d);
  d->labels = {"JnlDbs"};
  d->actTxt = start->actTxt;
  d->cbkUpd = start->cbkUpd;
  d->noLog = 1;
  s.dialog = d;
  MenuItem* head = FiMenuItemNew(d, kItLabel, 0);
  head->labels = {dbs ? "Please specify the Database File" : "Please specify the Journal File"};
  bool gp = false, gn = false, gs = false;
  std::string prefix = ui::startdlg::Arg("PREFIX", gp);
  std::string name = ui::startdlg::Arg("NAME", gn);
  std::string status = ui::startdlg::Arg("STATUS", gs);
  s.fromArgs = gp || gn || gs;
  MenuItem* p = FiMenuItemNew(d, kItInputField, kVtFilename);
  p->labels = {"Prefix"};
  p->prompts = {dbs ? "Database File Prefix" : "Journal File Prefix"};
  p->idents = {"Prefix"};
  p->appDef = 1;
  p->noLog = 1;
  // A single blank stands for no prefix; FiJnlDbsFilename tests for it and returns the name alone.
  p->value = gp ? prefix : " ";
  p->hasValue = 1;
  s.prefix = p;
  MenuItem* n = FiMenuItemNew(d, kItInputField, kVtFilename);
  n->labels = {"Name"};
  n->prompts = {dbs ? "Database File Name" : "Journal File Name"};
  n->idents = {"Model", "Prefix"};
  n->appDef = 1;
  n->noLog = 1;
  n->value = gn ? name : root->descName;
  n->hasValue = 1;
  s.name = n;
  MenuItem* dev = FiMenuItemNew(d, kItInputField, kVtText);
  dev->labels = {"Device"};
  dev->idents = {"Device"};
  dev->validate = 1;
  dev->valState = 0;
  dev->disabled = 1;
  dev->value = ui::GraphicsMode() ? "X Window System" : "Unknown";
  dev->hasValue = 1;
  MenuItem* st = FiMenuItemNew(d, kItRadioBox, 0);
  st->labels = {"Status"};
  st->prompts = {dbs ? "Database File Status" : "Journal File Status"};
  st->idents = {"Status"};
  st->defaults = {"Old"};
  st->appDef = 1;
  st->noLog = 1;
  MenuItem* bNew = FiMenuItemNew(st, kItRadioButton, 0);
  bNew->labels = {"New"};
  MenuItem* bOld = FiMenuItemNew(st, kItRadioButton, 0);
  bOld->labels = {"Old"};
  // Three characters are compared without case, so "NEWER" picks New and any other given text
  // picks Old. Without the argument no button is chosen here.
  if (gs) st->chosen = WfStrNEqNoCase(status.c_str(), "new", 3) ? bNew : bOld;
  s.status = st;
  MenuItem* fb = FiMenuItemNew(d, kItFinalButtons, 0);
  fb->noLog = 1;
  FiAttrValue act;
  act.attr = kAtAction;
  act.kind = kAkTextList;
  act.texts = {"OK", "Cancel"};
  FiMenuItemSetAttrib(fb, act);
  for (MenuItem* b = fb->child; b; b = b->next) {
    b->noLog = 1;
    std::string w = FiCommandWord(b->labels.empty() ? "" : b->labels[0]);
    if (w == "OK") s.ok = b;
    if (w == "CANCEL") s.cancel = b;
  }
  // The accept callback below needs an OK button, so its absence ends the program, while a missing
  // Cancel merely leaves its pointer null.
  if (!s.ok) {
    ui::startdlg::Fatal(
        "FATAL ERROR found in FiSetKalixJnlDbsAttrib\nCannot find OK button in KalixJnl/Dbs dialog box\n");
  }
  s.ok->cbkAcc = start->cbkAcc;
  return d;
}

// Joins prefix and name after dropping trailing blanks from each: "run_ " and "a  " give "run_a".
// Leading blanks stay, and no extension is added.
char* FiJnlDbsFilename(MenuItem* root) {
  ui::startdlg::StartState& s = S();
  if (!s.dialog || root != s.root) return WfStrDup(root ? root->descName.c_str() : "");
  if (!s.prefix || !s.name) {
    std::string t = "FATAL ERROR found in FiJnlDbsFilename\n";
    if (!s.prefix) t += "Cannot find Prefix MenuItem in KalixJnl/Dbs dialog box\n";
    if (!s.name) t += "Cannot find Name MenuItem in KalixJnl/Dbs dialog box\n";
    ui::startdlg::Fatal(t);
  }
  std::string p = s.prefix->value;
  std::string n = s.name->value;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  if (WfIsBlank(p.c_str()) || p.empty()) return WfStrDup(n.c_str());
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return WfStrDup((p + n).c_str());
}

// "New" also answers for a missing dialog, another root, or no button chosen.
char* FiJnlDbsStatus(MenuItem* root) {
  ui::startdlg::StartState& s = S();
  if (!s.dialog || root != s.root) return WfStrDup("New");
  if (!s.status)
    ui::startdlg::Fatal(
        "FATAL ERROR found in FiJnlDbsStatus\nCannot find Status MenuItem in KalixJnl/Dbs dialog box\n");
  if (!s.status->chosen || s.status->chosen->labels.empty()) return WfStrDup("New");
  return WfStrDup(s.status->chosen->labels[0].c_str());
}

char* FiJnlDbsExtension() { return WfStrDup(S().upperCase ? ".JNL" : ".jnl"); }

// Ignored silently unless the dialog is running. The label must match exactly: "old" or null keeps
// the present choice and prints the message.
void FiJnlDbsSetStatus(const char* status) {
  ui::startdlg::StartState& s = S();
  if (!s.running || !s.status) return;
  for (MenuItem* b = s.status->child; b; b = b->next)
    if (!b->labels.empty() && status && b->labels[0] == status) {
      s.status->chosen = b;
      return;
    }
  ui::startdlg::Say(101, std::string("Attempt to set illegal file status usingFiJnlDbsSetStatus:") +
                             (status ? status : "") + "\nSetting ignored.\n");
}

int FiJnlDbsAsk() {
  ui::startdlg::StartState& s = S();
  if (!s.dialog) return -1;
  s.running = true;
  // Without a hook nobody can answer, so the result is 0.
  int r = ui::LineMode().startDialog ? ui::LineMode().startDialog(s.dialog) : 0;
  s.running = false;
  return r;
}
