// Selection items in line mode: the input of operations (an action word and
// the objects that the item below the Selection takes), the running of an
// action and its help.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/selection_actions.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"

namespace ui::line {
namespace {

struct SelState {
  int pending = 0;
  int defaultAction = 0;
  int reentry = 0;
  int inParen = 0;
  int modified = 0;
  int used = 0;
  int lastRun = 0;  // code of the operation run last inside parentheses
  // The default action before the action word of the operation under way
  // (-1: none given): "<<<" takes the word back, and the journal never
  // holds it.
  int defaultBefore = -1;
  std::string defaultText;
  // The objects item's value before a List operation took its objects: a
  // List is never journaled, so it leaves the value as it found it.
  MenuItem* listed = nullptr;
  std::string listedValue;
  int listedHasValue = 0;
  std::vector<int> listedSelected;
};

std::map<MenuItem*, SelState>& States() {
  static std::map<MenuItem*, SelState> m;
  return m;
}

// The selection's actions: those of its active action buttons once gathered.
FiTextList& Actions(MenuItem* sel) { return ui::items::SelectionActions(sel); }

void Gather(MenuItem* sel) {
  Actions(sel).clear();
  for (MenuItem* c = sel->child;
       c && c->type == kItPushButton && !c->labels.empty() && ui::items::SelectionActionByName(c->labels[0]);
       c = c->next)
    if (FiIsActive(c)) Actions(sel).push_back(c->labels[0]);
}

void ResetLine(SelState& s) {
  s.pending = 0;
  s.defaultAction = 0;
  s.reentry = 0;
  s.inParen = 0;
  s.modified = 0;
  s.used = 0;
  s.lastRun = 0;
  s.defaultBefore = -1;
  s.defaultText.clear();
}

void RestoreListed(SelState& s) {
  if (!s.listed) return;
  s.listed->value = s.listedValue;
  s.listed->hasValue = s.listedHasValue;
  s.listed->selected = s.listedSelected;
  s.listed = nullptr;
}

MenuItem* ObjectsItem(MenuItem* sel) {
  for (MenuItem* c = sel->child; c; c = c->next) {
    if (c->type == kItPushButton && !c->labels.empty() && ui::items::SelectionActionByName(c->labels[0])) continue;
    if (FiTtyTakesPart(c)) return c;
  }
  return nullptr;
}

}  // namespace

int SelectionRun(MenuItem* sel) {
  SelState& s = States()[sel];
  int code = s.pending;
  const FiSelectionAction* a = ui::items::SelectionActionByCode(code);
  int status = 0;
  MenuItem* button = nullptr;
  if (a)
    for (MenuItem* c = sel->child; c; c = c->next)
      if (c->type == kItPushButton && !c->labels.empty() && WfStrEqNoCase(c->labels[0].c_str(), a->name)) button = c;
  if (button) {
    status = FiCbkAccept(1, button);
    // A List operation never reaches the journal: inside parentheses it is
    // dropped from the log, and a command that is a lone List is not
    // written. The Selection keeps its own NoLog.
    if (status == 0 && code != 6) s.modified = 1;
    if (status == 0 && code == 6 && !s.inParen) SuppressCommand();
  }
  if (code == 6) RestoreListed(s);
  s.listed = nullptr;
  if ((status == 0 || !button) && code == 6) FiSelectionShowListing(nullptr);
  if (status != 1 && (s.defaultAction == 7 || s.defaultAction == 1)) s.defaultAction = 4;
  s.lastRun = code;
  if (status == 1 && s.inParen) {
    // The list goes on without the operation its command refused: the
    // command did not do all its work.
    rt::CountFailure();
    FiJnlDiscard(-1);
    if (s.defaultBefore >= 0) s.defaultAction = s.defaultBefore;
    s.lastRun = 0;  // already dropped
    status = 0;
  }
  s.pending = 0;
  s.defaultBefore = -1;
  s.used = 1;
  if (s.inParen)
    s.reentry = 1;
  else
    ResetLine(s);
  Gather(sel);
  return status;
}

int SelectionPending(MenuItem* sel) { return States()[sel].pending; }
int SelectionModified(MenuItem* sel) {
  const auto it = States().find(sel);
  return it != States().end() && it->second.modified;
}
int SelectionInParen(MenuItem* sel) { return States()[sel].inParen; }
int SelectionRanInParen(MenuItem* sel) {
  const SelState& s = States()[sel];
  return s.inParen && s.reentry && s.lastRun != 0 && s.lastRun != 6;
}

int SelectionInput(MenuItem* sel, FiToken& token, MenuItem*& chosen) {
  SelState& s = States()[sel];
  Gather(sel);
  if (s.reentry) {
    // Only a List operation is dropped; a Clear, Complement or Undo run
    // while List is the default action stays.
    if (s.lastRun == 6) FiJnlDiscard(-1);
    // The mark has no owner, so that removing an operation stops at it.
    FiJnlLogOpenList(nullptr);
    s.reentry = 0;
  }
  std::string word;
  bool isDefault = token.kind == kTkDefault || token.kind == kTkDefaults;
  if (isDefault && !s.defaultText.empty()) {
    word = s.defaultText;
    token.text = word;
  } else if (token.kind == kTkAbort) {
    if (s.inParen) {
      if (s.pending) FiJnlDiscard(-1);
      FiJnlLog(kTkClose, ")", sel);
      FiJnlWrite(0, 0);
    }
    ResetLine(s);
    return kInComplete;
  } else if (token.kind == kTkBack) {
    if (s.pending && s.inParen) {
      FiJnlDiscard(-1);
      if (s.pending == 6) RestoreListed(s);
      s.pending = 0;
      if (s.defaultBefore >= 0) s.defaultAction = s.defaultBefore;
      s.defaultBefore = -1;
      token.kind = kTkEnd;
      return kInMore;
    }
    if (!s.pending && s.inParen) {
      token.kind = kTkClose;
      token.text = token.typed = ")";
      return kInMore;
    }
    ResetLine(s);
    return kInComplete;
  } else if (!isDefault) {
    word = token.kind == kTkOpen ? "(" : token.kind == kTkClose ? ")" : token.text;
  }
  if (word == "(" && (token.kind == kTkOpen || isDefault)) {
    if (s.inParen) {
      Say(100, "Repeated use of selection start: ( ignored.\n");
      token.typed.clear();  // ignored: the journal has the one list it opened
      return kInMore;
    }
    if (s.pending || s.used) {
      Say(101, "Selection start: ( cannot be set after first input.\n");
      return kInRefused;
    }
    s.inParen = 1;
    s.defaultText = ")";
    return kInMore;
  }
  if (word == ")" && (token.kind == kTkClose || isDefault)) {
    if (isDefault) token.typed = ")";
    ResetLine(s);
    return kInComplete;
  }
  if (!word.empty() && !Actions(sel).empty()) {
    int hit = -2;
    if (WfHasWildcard(word.c_str())) {
      int n = 0;
      for (size_t i = 0; i < Actions(sel).size(); ++i)
        if (WfWildMatch(word.c_str(), Actions(sel)[i].c_str(), 0)) {
          ++n;
          hit = static_cast<int>(i);
        }
      if (n > 1) hit = -1;
    } else {
      std::vector<const char*> v;
      for (const std::string& a : Actions(sel)) v.push_back(a.c_str());
      hit = WfVecAbbrevFind(v.data(), static_cast<int>(v.size()), word.c_str());
    }
    if (hit == -1) {
      Say(102, "Ambiguous input: " + word + "\n");
      return kInRefused;
    }
    if (hit >= 0) {
      const FiSelectionAction* a = ui::items::SelectionActionByName(Actions(sel)[static_cast<size_t>(hit)]);
      s.pending = a->code;
      token.text = token.typed = FiCommandWord(a->name);
      if (a->objects) {
        if (s.defaultBefore < 0) s.defaultBefore = s.defaultAction;
        s.defaultAction = a->code;
        return kInMore;
      }
      int st = SelectionRun(sel);
      if (st != 0 && st != 1) return kInRefused;
      if (s.inParen) {
        if (s.defaultAction == 0) s.defaultAction = 4;
        return kInMore;
      }
      return kInComplete;
    }
  }
  MenuItem* obj = ObjectsItem(sel);
  if (!obj) {
    Say(102, "Input: " + token.typed + " does not match alternative list\n");
    return kInRefused;
  }
  if (s.defaultAction == 6 && !s.listed) {
    s.listed = obj;
    s.listedValue = obj->value;
    s.listedHasValue = obj->hasValue;
    s.listedSelected = obj->selected;
  }
  MenuItem* inner = nullptr;
  int r = FiTtyMenuItemInput(obj, token, inner);
  if (r == kInRefused) return r;
  if (s.defaultAction == 0) s.defaultAction = 4;
  s.pending = s.defaultAction;
  // A menu-like objects item hands on the child it chose (a RadioButton of
  // a RadioBox), so that the interpreter descends through it back to the
  // Selection; any other objects item takes the further input itself.
  chosen = inner && r == kInChild ? inner : obj;
  return r == kInComplete ? kInComplete : kInChild;
}

std::string SelectionPrompt(MenuItem* sel) {
  SelState& s = States()[sel];
  Gather(sel);
  std::string p = !sel->prompts.empty() ? sel->prompts[0] : FirstLabel(sel);
  const FiSelectionAction* a = ui::items::SelectionActionByCode(s.defaultAction ? s.defaultAction : 4);
  return p + " (" + (a ? a->name : "Include") + ")";
}

bool SelectionDefault(MenuItem* sel, std::string& out) {
  SelState& s = States()[sel];
  if (!s.defaultText.empty()) {
    out = s.defaultText;
    return true;
  }
  MenuItem* obj = ObjectsItem(sel);
  return obj ? FiTtyDefault(obj, out) : false;
}

std::vector<std::string> SelectionAlternatives(MenuItem* sel, const char* text) {
  Gather(sel);
  std::vector<std::string> out = {States()[sel].inParen ? ")" : "("};
  for (const std::string& a : Actions(sel))
    if (!text || !*text || WfNameMatch(a.c_str(), text)) out.push_back(FiCommandWord(a));
  if (MenuItem* obj = ObjectsItem(sel)) {
    std::vector<std::string> more = FiTtyAlternatives(obj, text);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

void SelectionShortHelp(MenuItem* sel, const char* text) {
  Gather(sel);
  WfListNode* list = nullptr;
  WfListNode* last = nullptr;
  for (const std::string& a : Actions(sel)) {
    if (text && *text && !WfNameMatch(a.c_str(), text)) continue;
    last = WfListInsAfter(last, FiCommandWord(a).c_str());
    if (!list) list = last;
  }
  FiOutColumns(list);
  WfListFree(list);
  if (MenuItem* obj = ObjectsItem(sel)) FiTtyShortHelp(obj, text);
}

void SelectionDetailHelp(MenuItem* sel, const char* text) {
  SelState& s = States()[sel];
  Gather(sel);
  if (text && *text) {
    for (const std::string& a : Actions(sel))
      if (WfNameMatch(a.c_str(), text))
        for (const char* l : ui::items::SelectionActionByName(a)->upper) FiHelpLine(l);
    if (MenuItem* obj = ObjectsItem(sel)) FiTtyDetailHelp(obj, text);
    return;
  }
  FiHelpHeader(FirstLabel(sel).c_str());
  for (const char* l : {"A selection in line mode is composed of one or more operations. If",
                        "more than one operation is required, the selection must be enclosed", "in parantheses: ( )"})
    FiHelpLine(l);
  FiOutAdd("\n");
  for (const char* l : {"A single operation consists of an action, usually followed by a set",
                        "of objects. The action need not be specified. The default action is",
                        "the previous action used, and is initially set to: Include", "The legal operations are:"})
    FiHelpLine(l);
  FiOutAdd("\n");
  int def = s.defaultAction ? s.defaultAction : 4;
  for (const std::string& a : Actions(sel)) {
    const FiSelectionAction* d = ui::items::SelectionActionByName(a);
    if (d->code == def && d->objectsLine) FiHelpLine(d->objectsLine);
    for (const char* l : d->upper) FiHelpLine(l);
  }
  FiHelpHeader(nullptr);
}

void SelectionForget(MenuItem* sel) {
  const auto it = States().find(sel);
  if (it != States().end()) ResetLine(it->second);
}

void ResetSelectionsForTests() {
  States().clear();
  ui::items::ResetSelectionActionsForTests();
}

}  // namespace ui::line
