#include "ui/callback.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/assert.h"
#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/env.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/winlayer.h"

namespace ui::callback {
namespace {

struct Control {
  std::string nextCallback, nextAction;
  bool hasNext = false, hasAction = false;
  std::string openDialog;
  FiTextList updateDialogs;
  std::string mainTitle;
  std::string jnlFile;
  int jnlOverwrite = 0;
  std::string jnlReplace;
  int jnlReplaced = 0;
  FiTextList showThese;
  std::vector<int> showSelect;
};

// The accept under way: whether the line-mode interpreter gave it, and its
// item.
struct Accept {
  int line = 0;
  MenuItem* item = nullptr;
};

struct Dispatch {
  int inCallback = 0;
  int interrupt = 0;
  int valuesMoved = 0;
  int journaled = 0;
  bool exitAccepted = false;  // an exit item's accept ran
  bool terminating = false;   // a termination signal is being taken
  const Accept* accept = nullptr;
  FiTextList helpList;
  int helpValueType = 0;
  bool helpListSet = false;
  Control ctl;
  // Dialogs whose update runs; a dialog named again meanwhile is passed
  // over, so that an update callback naming its own dialog does not recurse.
  std::vector<MenuItem*> updating;
  // Items that keep their value over the update under way (KeptEntries).
  std::vector<MenuItem*> kept;
  // The fill of a list failed in the activation under way.
  bool fillFailed = false;
};

Dispatch& D() {
  static Dispatch d;
  return d;
}

void Say(int channel, const std::string& text, void* context = nullptr) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, context);
}

void Wait() {
  if (GraphicsMode() && Windows().waitCursor) Windows().waitCursor();
}
void Arrow() {
  if (GraphicsMode() && Windows().arrowCursor) Windows().arrowCursor();
}

std::string Action(MenuItem* item, int kind) {
  char* t = FiCbkActionTxt(item, kind);
  std::string s = t ? t : "";
  std::free(t);
  return s;
}

int Call(const std::string& name, const std::string& action) { return FiCbkCallByName(name.c_str(), action.c_str()); }

// A callback other than an accept's (update, fill, help, pick, the start):
// one that notes a change of stored data (rt::NoteChange) is a fault of the
// program, as only an accept decides a command's outcome.
int CallOutsideAccept(const std::string& name, const std::string& action) {
  const rt::CommandOutcome outcome;
  const int status = Call(name, action);
  VERGOL_ASSERT(!outcome.Changed());
  return status;
}

bool IsDialogItem(MenuItem* m) { return m && (m->type == kItDialogBox || m->type == kItAttDialogBox); }

// Every text of a key, whatever type it holds; false when it holds nothing.
bool ReadTexts(const char* key, FiTextList& out) {
  out.clear();
  char* type = FiAiTypeText(key);
  if (!type) return false;
  std::string t = type;
  std::free(type);
  int vt = kVtText;
  if (t == "INT" || t == "IVC")
    vt = kVtInteger;
  else if (t == "REA" || t == "RVC")
    vt = kVtReal;
  else if (t == "DBL" || t == "DVC")
    vt = kVtDouble;
  else if (t != "TXT" && t != "TVC")
    return false;
  int n = 0, st = 0;
  char** v = FiAiGetVecAsText(key, vt, n, st);
  for (int i = 0; i < n; ++i) out.push_back(v[i] ? v[i] : "");
  if (v) WfStrVecFree(n, v);
  return st == 0 && n > 0;
}

std::vector<const char*> Ptrs(const FiTextList& l) {
  std::vector<const char*> p;
  for (const std::string& s : l) p.push_back(s.c_str());
  return p;
}

void PutTvcOrDelete(const char* key, const FiTextList& l) {
  if (l.empty()) {
    FiAiDelete(key);
    return;
  }
  std::vector<const char*> p = Ptrs(l);
  FiAiPutTextVec(key, p.data(), static_cast<int>(p.size()));
}

// The items whose values move for an item (see FiCtlMoveValues).
void Collect(MenuItem* item, std::vector<MenuItem*>& out) {
  // A matrix's column fields carry its Idents but no values of their own:
  // the matrix moves its columns itself.
  std::function<void(MenuItem*)> walk = [&](MenuItem* m) {
    // The columns of a matrix are the matrix's own: it moves their values.
    if (m->type == kItMatrix) return;
    for (MenuItem* c = m->child; c; c = c->next) {
      if (IsDialogItem(c)) continue;
      out.push_back(c);
      if (c->type != kItMatrix) walk(c);
    }
  };
  MenuItem* dialog = FiEnclosingDialog(item);
  if (dialog) {
    for (MenuItem* d = dialog; d; d = FiEnclosingDialog(d->parent)) {
      out.push_back(d);
      walk(d);
      if (d->type == kItDialogBox) break;
    }
    return;
  }
  out.push_back(item);
  bool menu = item->type == kItFixedmenu || item->type == kItMenuBar || item->type == kItMenuButton ||
              item->type == kItPullDown;
  for (MenuItem* c = item->child; c; c = c->next) {
    if (menu && c->type == kItPushButton && c->child && IsDialogItem(c->child))
      out.push_back(c->child);
    else
      out.push_back(c);
  }
}

bool HoldsNoValue(int type) {
  switch (type) {
    case kItDialogBox:
    case kItFinalButtons:
    case kItFixedmenu:
    case kItMenuButton:
    case kItOptionButton:
    case kItPullDown:
    case kItPushButton:
    case kItRadioButton:
    case kItSelection:
    case kItSeparator: return true;
    default: return false;
  }
}

// Reads the validation state back; true when the item may take its value.
// The validation state is read back before the activity test, so that a
// callback can make an item valid again.
bool PassesCheck(MenuItem* m) {
  if (m->validate) m->valState = FiAiValidity(m->idents[0].c_str());
  return FiIsActive(m) != 0;
}

void Dump(int from) {
  int sw = BufferDumpSwitch();
  if (sw == 3 || sw == from) {
    SelectEnvBuffer();
    BfBufWrite(nullptr);
  }
}

// Common preparation; 1 when an interrupt was requested meanwhile.
int Prepare(MenuItem* item) {
  MenuItem* dialog = FiEnclosingDialog(item);
  FiOutSetContext(dialog ? dialog->window : reinterpret_cast<void*>(1));
  XSCLRB();
  if (ui::LineMode().pagerReset) ui::LineMode().pagerReset();
  FiCtlSetKeys(item);
  if (GraphicsMode()) FiCtlMoveValues(0, item);
  FiCtlMoveValues(1, item);
  D().valuesMoved = 1;
  if (D().interrupt) {
    D().interrupt = 0;
    return 1;
  }
  return 0;
}

// A command that the line-mode interpreter runs (LINE set) is journaled by
// the interpreter, also in graphics mode.
int JournalGuard(int line, MenuItem* item) {
  if (!D().journaled || D().ctl.jnlReplaced) return 0;
  // An exit item only asks for the exit here: its callback runs first and
  // the exit routine follows it.
  if (item->exitFlag && LineMode().requestExit) LineMode().requestExit();
  if (!line && Journal().commandPending && Journal().commandPending()) {
    Say(102, "Complete linemode command first.\n");
    Arrow();
    return 1;
  }
  return 0;
}

// A command given in graphics mode that will be journaled does what its
// journal line does when replayed: 1 when it is refused for a value that
// line cannot give. A pending line-mode command is the guard's to refuse.
int PrepareJournaled(int line, MenuItem* item) {
  if (line || !D().journaled || !Journal().prepareCommand) return 0;
  if (Journal().commandPending && Journal().commandPending()) return 0;
  return Journal().prepareCommand(item);
}

void JournalCommand(int line, MenuItem* item) {
  if (D().journaled && !D().ctl.jnlReplaced) {
    if (!line && Journal().recordCommand) Journal().recordCommand(item);
    D().journaled = 0;
  }
}

void OpenDialog(MenuItem* dialog) {
  if (dialog && Windows().openDialog) Windows().openDialog(dialog);
}

void UpdateDialogs(int line, const FiTextList& names) {
  for (const std::string& n : names) {
    MenuItem* d = FiDialogFind(n.c_str());
    if (!d || !d->window || !Windows().dialogShown || !Windows().dialogShown(d) || !FiIsActive(d)) continue;
    std::vector<MenuItem*>& u = D().updating;
    if (std::find(u.begin(), u.end(), d) != u.end()) continue;
    u.push_back(d);
    FiCbkUpdate(line, d);
    u.pop_back();
  }
}

// A dialog opened by the line-mode interpreter starts a new command: its
// multiple selections and tables that the application does not define
// start from their defaults (a selection) or empty (a table), not from the
// last command's. Their own move back clears them. Those it defines with
// FRESH keep what the update put until the command's first operation that
// sets their rows (ui/line).
void FreshSelections(MenuItem* dialog) {
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
    if ((m->type != kItMListBox && m->type != kItMatrix) || !m->ops[kSlotAiToItem]) continue;
    if (m->appDef) {
      m->freshPending = m->freshStart;
      continue;
    }
    m->ops[kSlotAiToItem](m);
    if (m->type == kItMListBox) {
      m->values = m->defaults;
      m->selected.clear();
    }
  }
}

// What the multiple selections of DIALOG were typed that matched nothing
// belongs to one command: forgotten when the dialog opens for a command
// and after the command's accept.
void ForgetUnmatched(MenuItem* dialog) {
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) m->unmatched.clear();
}

// An item's value as the data buffer holds it: every text of each of its
// Idents, trimmed and upper-cased (as the item's own move trims and
// upper-cases what it takes).
std::string BufferedValue(const MenuItem* m) {
  std::string v;
  FiTextList t;
  for (const std::string& id : m->idents) {
    if (ReadTexts(id.c_str(), t))
      for (const std::string& x : t) v += Upper(FTrimBoth(x)) + '\x1f';
    v += '\x1e';
  }
  return v;
}

// What the user has entered since the dialog's last update, kept over an
// update that another item of the dialog runs (a run chosen, an option
// switched), which puts again what it put before: only an update of the
// dialog itself or of a button (Update, Reset, Select) takes it back. The
// buffer holds the dialog's values.
std::vector<MenuItem*> KeptEntries(MenuItem* item) {
  std::vector<MenuItem*> out;
  if (!FiEnclosingDialog(item) || IsDialogItem(item) || item->type == kItPushButton) return out;
  std::vector<MenuItem*> items;
  Collect(item, items);
  for (MenuItem* m : items)
    if (m->appDef && m->updatedValueSet && !m->idents.empty() && BufferedValue(m) != m->updatedValue) out.push_back(m);
  return out;
}

// Notes the values of the AppDef items as an update (or the opening of
// their dialog) leaves them; those KEPT stay entered.
void NoteUpdatedValues(MenuItem* item, const std::vector<MenuItem*>& kept = {}) {
  std::vector<MenuItem*> items;
  Collect(item, items);
  for (MenuItem* m : items) {
    if (!m->appDef || m->idents.empty() || !m->ops[kSlotItemToAi]) continue;
    if (std::find(kept.begin(), kept.end(), m) != kept.end()) continue;
    m->ops[kSlotItemToAi](m);
    m->updatedValue = BufferedValue(m);
    m->updatedValueSet = 1;
  }
}

MenuItem* DialogRoutineOwner(MenuItem* item) {
  if (!item->cbkUpd.empty()) return item;
  MenuItem* d = FiEnclosingDialog(item);
  return d && !d->cbkUpd.empty() ? d : nullptr;
}

}  // namespace

void ResetForTests() {
  D() = Dispatch();
  FiInterruptClear();
}

}  // namespace ui::callback

using ui::callback::D;

char* FiCbkActionTxt(MenuItem* item, int kind) {
  static const char* const suffix[] = {"+Hlp", "+Acc", "+Upd", "+Fil", "+Pck"};
  std::string parts;
  for (MenuItem* m = item; m; m = m->parent) parts = m->actTxt + parts;
  if (kind < 0 || kind > 4)
    ui::callback::Say(102, "FiCbkActionTxt called with unknown callback type\n");
  else
    parts += suffix[kind];
  return WfStrDup(parts.c_str());
}

int FiCbkCallByName(const char* name, const char* action) {
  int trace = ui::CallbackTraceLevel();
  std::string act = action ? action : "";
  if (trace == 2) {
    std::string t = std::string("Calling: ") + (name ? name : "(NULL)") + "(" + act + ")\n";
    ui::callback::Say(100, t);
    if (ui::GraphicsMode()) std::fputs(t.c_str(), stdout);
  }
  const rt::JvEntry* e = name ? JvFindEntry(name) : nullptr;
  int status = 0;
  if (!e || !e->routine || (e->kind != 1 && e->kind != 2)) {
    std::string t = name ? std::string("Unknown: ") + name + "(" + act + "). Not installed.\n"
                         : "Unknown: (NULL)(" + act + "). Not installed.\n";
    ui::callback::Say(101, t);
    if (ui::GraphicsMode() && trace > 0) std::fputs(t.c_str(), stdout);
    return 0;
  }
  std::vector<char> buf(act.begin(), act.end());
  buf.push_back('\0');
  D().inCallback = 1;
  if (e->kind == 1)
    rt::CallRoutine<FText, int&>(e->routine, FText(buf.data(), static_cast<int>(act.size())), status);
  else
    rt::CallRoutine<char*, int&>(e->routine, buf.data(), status);
  D().inCallback = 0;
  if (trace > 0 && status != 0) {
    std::string t =
        std::string("Call of: ") + name + "(" + act + ") returned status = " + std::to_string(status) + "\n";
    ui::callback::Say(102, t);
    if (ui::GraphicsMode()) std::fputs(t.c_str(), stdout);
  }
  return status;
}

int FiCbkUpdate(int line, MenuItem* item) {
  if (!item) return 0;
  MenuItem* dialog = FiEnclosingDialog(item);
  FiOutSetContext(dialog ? dialog->window : reinterpret_cast<void*>(1));
  XSCLRB();
  MenuItem* owner = ui::callback::DialogRoutineOwner(item);
  if (!owner) return 0;
  if (ui::callback::Prepare(item)) return 1;
  if (ui::callback::JournalGuard(line, item)) return 1;
  const std::vector<MenuItem*> kept = ui::callback::KeptEntries(item);
  int status = ui::callback::CallOutsideAccept(owner->cbkUpd, ui::callback::Action(item, kCbkUpd));
  if (status == -1) ui::ExitProgram();
  FiCtlActOnKeys(item);
  if (status == 1) return 1;
  D().kept = kept;
  FiCtlMoveValues(2, item);
  D().kept.clear();
  ui::callback::NoteUpdatedValues(item, kept);
  if (ui::GraphicsMode()) FiCtlMoveValues(3, item);
  if (item->exitFlag) ui::ExitProgram();
  MenuItem* open = status == 0 && !line ? FiCtlDialogToOpen() : nullptr;
  ui::callback::JournalCommand(line, item);
  // Refilling lists sets the control keys anew: keep the dialogs to update.
  FiTextList update = D().ctl.updateDialogs;
  FiUpdateItemLists(0, item);
  ui::callback::UpdateDialogs(line, update);
  ui::callback::OpenDialog(open);
  return status;
}

// One outcome from the start of the accept over every callback of the
// command (the accept callback and those that follow it, NextCallback):
// after a change of stored data a callback's refusal ends as accepted, so
// that its journal replays to the data it left, and counts as a failed
// command.
int FiCbkAccept(int line, MenuItem* item) {
  if (!item) return 0;
  D().fillFailed = false;
  int status = 0;
  MenuItem* open = nullptr;
  std::string next, nextAction;
  bool hasNext = false;
  const rt::CommandOutcome outcome;
  struct Forget {
    MenuItem* dialog;
    ~Forget() {
      if (dialog) ui::callback::ForgetUnmatched(dialog);
    }
  } forget{FiEnclosingDialog(item)};
  const ui::callback::Accept here{line, item};
  struct UnderWay {
    const ui::callback::Accept* outer;
    ~UnderWay() { D().accept = outer; }
  } under_way{std::exchange(D().accept, &here)};
  if (!item->cbkAcc.empty()) {
    if (ui::callback::PrepareJournaled(line, item)) return 1;
    if (ui::callback::Prepare(item)) return 1;
    if (ui::callback::JournalGuard(line, item)) return 1;
    const bool closing = item->exitFlag && ui::Windows().closing;
    if (closing) ui::Windows().closing(1);
    if (item->exitFlag) D().exitAccepted = true;
    status = outcome.Final(ui::callback::Call(item->cbkAcc, ui::callback::Action(item, kCbkAcc)));
    FiCtlActOnKeys(item);
    if (status == 1) {
      if (closing) ui::Windows().closing(0);  // the exit refused: the session goes on
      if (item->exitFlag) D().exitAccepted = false;
      return 1;
    }
    if (status == -1) ui::ExitProgram();
    if (item->exitFlag) ui::ExitProgram();
    if (status == 0) {
      hasNext = FiCtlTakeNext(next, nextAction);
      if (!line) open = FiCtlDialogToOpen();
    }
  }
  ui::callback::JournalCommand(line, item);
  FiTextList update = D().ctl.updateDialogs;
  if (status == 0) FiUpdateItemLists(0, item);
  ui::callback::UpdateDialogs(line, update);
  while (hasNext && status == 0) {
    FiCtlSetKeys(item);
    std::string action = nextAction.empty() ? ui::callback::Action(item, kCbkAcc) : nextAction;
    status = outcome.Final(ui::callback::Call(next, action));
    FiCtlActOnKeys(item);
    if (status == 1) return 1;
    if (status == -1) ui::ExitProgram();
    if (status != 0) break;
    hasNext = FiCtlTakeNext(next, nextAction);
    update = D().ctl.updateDialogs;
    FiUpdateItemLists(0, item);
    ui::callback::UpdateDialogs(line, update);
  }
  ui::callback::OpenDialog(open);
  return status;
}

void FiCbkJournalAhead() {
  const ui::callback::Accept* a = D().accept;
  if (!a || !D().journaled || D().ctl.jnlReplaced) return;
  if (a->line)
    FiJnlWriteAhead();
  else if (ui::Journal().recordCommand)
    ui::Journal().recordCommand(a->item);
  D().journaled = 0;
}

int FiCbkFill(int line, MenuItem* item) {
  (void)line;
  if (!item || item->cbkFil.empty()) return 0;
  MenuItem* dialog = FiEnclosingDialog(item);
  FiOutSetContext(dialog ? dialog->window : reinterpret_cast<void*>(1));
  ui::callback::Wait();
  const char* id = item->idents.empty() ? nullptr : item->idents[0].c_str();
  bool listBox = item->type == kItListBox || item->type == kItPFListBox;
  if (listBox && id) FiAiSetUndefined(id);
  int status = ui::callback::CallOutsideAccept(item->cbkFil, ui::callback::Action(item, kCbkFil));
  if (status != 0) {
    ui::callback::Arrow();
    // The application said why; the developer's note goes to the message
    // log alone.
    MSGLOG("        FiCbkFill: Error returned from application call back : " +
           (item->labels.empty() ? std::string() : item->labels[0]));
    if (status == -1) ui::ExitProgram();
    if (status == 1) return 1;
  }
  if (item->ops[kSlotVecAiToItem]) item->ops[kSlotVecAiToItem](item);
  // The item's control shows the new choices (graphics mode).
  if (item->ops[kSlotRefill]) item->ops[kSlotRefill](item);
  if (listBox && id) {
    FiAiSetUndefined(id);
    if (item->ops[kSlotItemToAi]) item->ops[kSlotItemToAi](item);
  }
  return status;
}

int FiCbkFillUpdate(int line, MenuItem* item) {
  int status = FiCbkUpdate(line, item);
  if (status == -1) ui::ExitProgram();
  if (status == 1) return 1;
  MenuItem* dialog = FiEnclosingDialog(item);
  if (!dialog) return status;
  if (ui::callback::IsDialogItem(item)) ui::callback::ForgetUnmatched(item);
  if (line && ui::callback::IsDialogItem(item)) ui::callback::FreshSelections(item);
  auto prepareOnce = [&] {
    if (D().valuesMoved) return;
    FiCtlSetKeys(item);
    FiCtlMoveValues(1, item);
    D().valuesMoved = 1;
  };
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
    if (m->cbkFil.empty()) continue;
    prepareOnce();
    status = FiCbkFill(line, m);
    if (status == -1) ui::ExitProgram();
    if (status == 1) {
      D().fillFailed = true;
      return 1;
    }
  }
  if (item->type == kItDialogBox) {
    for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
      if (!m->choice || m->choice->lists.empty()) continue;
      prepareOnce();
      FiFillNamedLists(0, m, m->choice->lists);
      if (m->ops[kSlotVecAiToItem]) m->ops[kSlotVecAiToItem](m);
    }
  }
  if (ui::callback::IsDialogItem(item)) ui::callback::NoteUpdatedValues(item);
  return status;
}

int FiCbkHelp(int line, MenuItem* item) {
  if (!item) return 0;
  int shown = 0;
  if (!item->helpKeys.empty() && ui::Help().showKeys) shown = ui::Help().showKeys(line ? 1 : 0, item->helpKeys);
  if (!item->cbkHlp.empty()) {
    ui::callback::Wait();
    if (ui::callback::Prepare(item)) return 1;
    int status = ui::callback::CallOutsideAccept(item->cbkHlp, ui::callback::Action(item, kCbkHlp));
    ui::callback::Arrow();
    if (status == -1) {
      ui::ExitProgram();
      return -1;
    }
    if (status != 0) return status;
  }
  return shown == -1 ? -1 : 0;
}

int FiCbkHelpList(MenuItem* item, const char* const* texts, int count, int valueType) {
  if (!item || item->cbkHlp.empty() || !texts || count < 1) return FiCbkHelp(1, item);
  D().helpList.assign(texts, texts + count);
  D().helpValueType = valueType;
  D().helpListSet = true;
  int status = FiCbkHelp(1, item);
  D().helpList.clear();
  D().helpListSet = false;
  return status;
}

int FiCbkPick(int line, MenuItem* item) {
  (void)line;
  if (!item || D().inCallback) return 1;
  MenuItem* dialog = FiEnclosingDialog(item);
  FiOutSetContext(dialog ? dialog->window : reinterpret_cast<void*>(1));
  XSCLRB();
  if (ui::LineMode().pagerReset) ui::LineMode().pagerReset();
  FiCtlSetKeys(item);
  if (ui::Windows().putPickKeys && ui::Windows().putPickKeys(item) != 0) return 1;
  if (D().interrupt) {
    D().interrupt = 0;
    return 1;
  }
  std::string name = item->cbkPck.empty() ? "CBKPCK" : item->cbkPck;
  int status = ui::callback::CallOutsideAccept(name, ui::callback::Action(item, kCbkPck));
  if (status == -1) ui::ExitProgram();
  FiCtlActOnKeys(item);
  if (status != 1) FiUpdateItemLists(0, item);
  return status;
}

int FiCbkStartApplication(MenuItem* menuBar) {
  if (!JvFindEntry("StartApplication")) return 0;
  ui::callback::Wait();
  XSCLRB();
  FiCtlSetKeys(menuBar);
  int status = ui::callback::CallOutsideAccept("StartApplication", " ");
  if (status != 0) return status;
  FiCtlActOnKeys(menuBar);
  ui::callback::Arrow();
  ui::callback::OpenDialog(FiCtlDialogToOpen());
  return 0;
}

int FiCbkActivate(int line, MenuItem* item) {
  if (!item) return 0;
  ui::callback::Wait();
  D().fillFailed = false;
  D().journaled = 0;
  D().valuesMoved = 0;
  if (item->type == kItDialogBox || item->type == kItAttDialogBox) {
    // The value lists named by the dialog's items (List, NotFromList).
    for (MenuItem* m = FiNextInDialog(item); m; m = FiNextInDialog(m)) {
      if (m->choice && !m->choice->lists.empty()) FiFillNamedLists(0, m, m->choice->lists);
      if (!m->notFromList.empty()) FiFillNamedLists(0, m, m->notFromList);
    }
  }
  if (ui::GraphicsMode() && ui::Windows().answeredInLineMode && ui::Windows().answeredInLineMode(item)) {
    ui::callback::Say(102,
                      "This dialogbox is active in linemode.\nPlease go back to linemode and complete the command.\n");
    ui::callback::Arrow();
    return 1;
  }
  if ((!item->cbkAcc.empty() || (item->init == 1 && item->lineOnly)) && !item->noLog)
    D().journaled = !ui::LineMode().commandComplete || ui::LineMode().commandComplete(item) ? 1 : 0;
  if (item->type != kItSelection && !item->setState.empty()) FiSetCurrentState(item->setState.c_str(), item);
  auto showBox = [&](bool withText) {
    if (ui::Windows().showInterrupt) ui::Windows().showInterrupt(withText ? item->interrupt.c_str() : "");
  };
  auto closeBox = [&] {
    if (ui::Windows().closeInterrupt) ui::Windows().closeInterrupt();
  };
  int status = 0;
  if (!item->cbkAcc.empty()) {
    showBox(true);
    status = FiCbkAccept(line, item);
    closeBox();
    if (status != 0) {
      ui::callback::Arrow();
      return status;
    }
  }
  MenuItem* dialog = FiEnclosingDialog(item);
  if (dialog && (item->type == kItDialogBox || item->type == kItAttDialogBox || item->init == 1)) {
    showBox(item->cbkAcc.empty());
    status = FiCbkFillUpdate(line, item);
    if (status == 0 && ui::GraphicsMode() && ui::Windows().refreshDialog)
      ui::Windows().refreshDialog(FiEnclosingDialogBox(item));
  } else if (!item->cbkUpd.empty()) {
    // An item with an update routine of its own tells the application that
    // it changed: outside dialogs, and inside one (a run chosen in a list,
    // a radio button that asks for the fields that fit an element).
    showBox(item->cbkAcc.empty());
    status = FiCbkUpdate(line, item);
    if (dialog && status == 0 && ui::GraphicsMode() && ui::Windows().refreshDialog)
      ui::Windows().refreshDialog(FiEnclosingDialogBox(item));
  } else if (!dialog) {
    showBox(item->cbkAcc.empty());
  }
  closeBox();
  ui::callback::Arrow();
  if (ui::GraphicsMode()) D().interrupt = 0;
  return status;
}

bool FiCbkFillFailed() { return D().fillFailed; }

// ---- Test callbacks ----

void CBKMsgErr(char* action, int& status) {
  ui::callback::Say(101, std::string("Action text: ") + (action ? action : "") + "\n");
  status = 1;
}
void CBKMsgOK(char* action, int& status) {
  ui::callback::Say(100, std::string("Action text: ") + (action ? action : "") + "\n");
  status = 0;
}
void CBKDumErr(char*, int& status) { status = 1; }
void CBKDumOK(char*, int& status) { status = 0; }

// ---- Interrupt ----

namespace {
// Written by the signal handlers, so outside the dispatcher state.
volatile std::sig_atomic_t g_signalled = 0;
volatile std::sig_atomic_t g_terminating = 0;  // the termination signal
// The pipe that a termination signal writes a byte into, so that a wait for
// input ends (its ends; -1 before FiTerminateCatch).
volatile std::sig_atomic_t g_wake_read = -1;
volatile std::sig_atomic_t g_wake_write = -1;

// The signal's default action, unblocked: the process ends by it.
void EndBySignal(int signal) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(signal, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
}
}  // namespace

void FiTerminateFromSignal(int signal) {
  g_terminating = signal;
  if (g_wake_write >= 0) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t n = write(g_wake_write, "", 1);
    errno = saved;
  }
}

void FiTerminateCatch() {
  if (g_wake_read < 0) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
      g_wake_read = ends[0];
      g_wake_write = ends[1];
    }
  }
  struct sigaction sa {};
  sa.sa_handler = FiTerminateFromSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

int FiTerminateWakeDescriptor() { return g_wake_read; }

int FiTerminateAwaitInput(int fd) {
  while (g_terminating == 0) {
    pollfd p[2] = {{fd, POLLIN, 0}, {g_wake_read, POLLIN, 0}};
    const int n = poll(p, 2, -1);
    if (n < 0 && errno == EINTR) continue;
    // Input, its end or an error (the read that follows tells which), unless
    // the signal came with it.
    if ((n < 0 || p[0].revents != 0) && g_terminating == 0) return 1;
  }
  return 0;
}

void FiTerminatePoll() {
  const int signal = g_terminating;
  if (signal == 0 || D().inCallback || D().terminating) return;
  D().terminating = true;
  // The application closes as at EXIT (its database saved), unless EXIT did.
  if (!D().exitAccepted && ui::LineMode().closeApplication) ui::LineMode().closeApplication();
  FiJnlClose();
  BRSTOP("");
  std::fflush(nullptr);
  EndBySignal(signal);
  std::_Exit(128 + signal);
}

int FiTerminatePending() { return g_terminating; }

void FiInterruptFromSignal(int) { g_signalled = 1; }
void FiInterruptRequest() { D().interrupt = 1; }
void FiInterruptClear() {
  g_signalled = 0;
  D().interrupt = 0;
}
int FiInterruptQuery() {
  FiTerminatePoll();
  if (g_terminating != 0) return 1;
  if (g_signalled) {
    g_signalled = 0;
    D().interrupt = 1;
  }
  if (D().interrupt) return 1;
  if (ui::Windows().pollInterrupt && ui::Windows().pollInterrupt()) D().interrupt = 1;
  return D().interrupt;
}
int FiInCallback() { return D().inCallback; }

// ---- Control keys ----

void FiCtlSetKeys(MenuItem* item) {
  ui::callback::Control& c = D().ctl;
  ui::callback::PutTvcOrDelete("CurAppState", FiAppStates());
  FiAiDelete("SetAppState");
  FiAiDelete("ClrAppState");
  ui::callback::PutTvcOrDelete("CurAppFlag", FiFlags());
  if (D().helpListSet) {
    std::vector<const char*> p = ui::callback::Ptrs(D().helpList);
    FiAiPutVecFromTexts("HelpItemList", D().helpValueType, static_cast<int>(p.size()), p.data());
  } else {
    FiAiDelete("HelpItemList");
  }
  bool selection = item && item->parent && item->parent->type == kItSelection;
  if (selection) {
    FiAiDelete("ShowThese");
    FiAiDelete("ShowSelect");
  }
  // The first accept of a Selection in the current command: no earlier
  // operation of it has changed the Selection.
  const bool changed =
      selection && ui::LineMode().selectionModified && ui::LineMode().selectionModified(item->parent) != 0;
  FiAiPutInt("FirstSelectn", selection && !changed ? 1 : 0);
  FiAiDelete("NextCallback");
  FiAiDelete("NextAction");
  c.hasNext = c.hasAction = false;
  c.nextCallback.clear();
  c.nextAction.clear();
  FiAiDelete("OpenDialog");
  c.openDialog.clear();
  FiAiDelete("UpdateDialog");
  c.updateDialogs.clear();
  FiAiDelete("MainTitle");
  FiAiDelete("JnlFilename");
  FiAiDelete("JnlOverwrite");
  FiAiDelete("JnlTextReplace");
  c.jnlFile.clear();
  c.jnlReplace.clear();
}

void FiCtlActOnKeys(MenuItem* item) {
  ui::callback::Control& c = D().ctl;
  FiTextList t;
  auto apply = [&](const char* key, void (*op)(int, const char* const*, MenuItem*)) {
    if (!ui::callback::ReadTexts(key, t)) return;
    std::vector<const char*> p = ui::callback::Ptrs(t);
    op(static_cast<int>(p.size()), p.data(), item);
  };
  apply("SetAppState", FiSetAppStates);
  apply("ClrAppState", FiClrAppStates);
  apply("SetAppFlag", FiSetFlags);
  apply("ClrAppFlag", FiClrFlags);
  if (item && item->parent && item->parent->type == kItSelection) {
    c.showThese.clear();
    c.showSelect.clear();
    if (ui::callback::ReadTexts("ShowThese", t)) {
      c.showThese = t;
      int* iv = nullptr;
      int n = 0;
      if (FiAiNumValues("ShowSelect") > 0 && FiAiGetIntVec("ShowSelect", iv, n) == 0) c.showSelect.assign(iv, iv + n);
      std::free(iv);
      if (!c.showSelect.empty() && c.showSelect.size() != c.showThese.size()) {
        c.showThese.clear();
        c.showSelect.clear();
      }
    }
  }
  if (ui::callback::ReadTexts("NextCallback", t)) {
    c.nextCallback = t[0];
    c.hasNext = true;
  }
  if (ui::callback::ReadTexts("NextAction", t)) {
    c.nextAction = t[0];
    c.hasAction = true;
  }
  if (ui::callback::ReadTexts("OpenDialog", t)) c.openDialog = t[0];
  if (ui::callback::ReadTexts("UpdateDialog", t)) c.updateDialogs = t;
  if (ui::callback::ReadTexts("MainTitle", t)) {
    c.mainTitle = ui::ProgramTitle() + "  " + t[0];
    if (ui::Windows().setTitle) ui::Windows().setTitle(c.mainTitle.c_str());
  }
  if (ui::callback::ReadTexts("JnlFilename", t)) c.jnlFile = t[0];
  int ow = 0;
  if (FiAiNumValues("JnlOverwrite") > 0 && FiAiGetInt("JnlOverwrite", ow) == 0) c.jnlOverwrite = ow != 0;
  if (!c.jnlFile.empty() && ui::Journal().switchFile) ui::Journal().switchFile(c.jnlFile.c_str(), c.jnlOverwrite);
  if (ui::callback::ReadTexts("JnlTextReplace", t)) {
    c.jnlReplace = t[0];
    if (ui::Journal().replaceText) ui::Journal().replaceText(c.jnlReplace.c_str());
    c.jnlReplaced = 1;
  } else {
    c.jnlReplaced = 0;
  }
}

bool FiCtlTakeNext(std::string& callback, std::string& action) {
  ui::callback::Control& c = D().ctl;
  if (!c.hasNext) return false;
  callback = c.nextCallback;
  action = c.hasAction ? c.nextAction : "";
  c.hasNext = c.hasAction = false;
  return true;
}

MenuItem* FiCtlDialogToOpen() {
  ui::callback::Control& c = D().ctl;
  return c.openDialog.empty() ? nullptr : FiDialogFind(c.openDialog.c_str());
}

void FiCtlUpdateNamedDialogs(int line) { ui::callback::UpdateDialogs(line, D().ctl.updateDialogs); }

void FiCtlMoveValues(int mode, MenuItem* item) {
  if (!item) return;
  std::vector<MenuItem*> items;
  ui::callback::Collect(item, items);
  switch (mode) {
    case 0:
      for (MenuItem* m : items) {
        if (m->idents.empty()) continue;
        FiAiDelete(m->idents[0].c_str());
      }
      break;
    case 1:
      for (MenuItem* m : items) {
        if (m->idents.empty()) continue;
        if (m->ops[kSlotItemToAi]) m->ops[kSlotItemToAi](m);
        if (m->validate) FiAiSetValidity(m->idents[0].c_str(), m->valState);
      }
      ui::callback::Dump(1);
      break;
    case 2:
      for (auto it = items.rbegin(); it != items.rend(); ++it) {
        MenuItem* m = *it;
        if (m->idents.empty()) continue;
        if (ui::callback::HoldsNoValue(m->type)) {
          if (m->validate) m->valState = FiAiValidity(m->idents[0].c_str());
          continue;
        }
        if (!ui::callback::PassesCheck(m)) continue;
        const std::vector<MenuItem*>& kept = D().kept;
        if (std::find(kept.begin(), kept.end(), m) != kept.end()) continue;
        if (m->appDef && m->ops[kSlotAiToItem]) m->ops[kSlotAiToItem](m);
      }
      ui::callback::Dump(2);
      break;
    case 3:
      for (MenuItem* m : items)
        if (!m->idents.empty() && FiIsActive(m) && m->ops[kSlotShow]) m->ops[kSlotShow](m);
      break;
    default: break;
  }
}

const std::string& FiCtlMainTitle() { return D().ctl.mainTitle; }
const FiTextList& FiCtlShowThese() { return D().ctl.showThese; }
const std::vector<int>& FiCtlShowSelect() { return D().ctl.showSelect; }
const std::string& FiCtlJournalFile() { return D().ctl.jnlFile; }
int FiCtlJournalOverwrite() { return D().ctl.jnlOverwrite; }
int FiCtlJournalTextReplaced() { return D().ctl.jnlReplaced; }
