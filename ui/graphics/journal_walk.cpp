// The journal text of a command given in graphics mode: a walk over the
// items of the dialog that writes the line-mode command the interpreter
// would read back to the same values; the same walk before the accept
// checks that the line can give every value.
#include "ui/graphics/journal_walk.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/items/itemtypes.h"
#include "ui/items/selection_actions.h"
#include "ui/journal.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"

namespace ui::gfx {
namespace {

constexpr size_t kMaxWalked = 400;

struct WalkState {
  MenuItem* stop = nullptr;
  bool write = false;
  // A walk before the accept: the values are checked (and nothing is
  // written); the first item whose value the line cannot give, and
  // whether the user can reach it.
  bool check = false;
  MenuItem* unanswered = nullptr;
  bool reachable = false;
  std::vector<MenuItem*> walked;
  std::vector<std::pair<MenuItem*, int>> actions;  // Selection -> action to log
};
WalkState& S() {
  static WalkState s;
  return s;
}

// How a walk ended: at its end (the command may be written), at the target
// of an enclosing dialog's walk, back at the Selection it started from, or
// given up.
enum class End { kEnd, kTarget, kReturn, kAbort };

bool Takes(MenuItem* m) { return m && FiTtyTakesPart(m) != 0; }
bool IsDialog(const MenuItem* m) { return m && (m->type == kItDialogBox || m->type == kItAttDialogBox); }
std::string FirstLabel(const MenuItem* m) { return m->labels.empty() ? std::string() : m->labels[0]; }

// The child of M through which TARGET is reached (null when it is not
// below M).
MenuItem* Through(MenuItem* m, MenuItem* target) {
  for (MenuItem* t = target; t; t = t->parent)
    if (t->parent == m) return t;
  return nullptr;
}

void LogWord(MenuItem* m, const std::string& text) {
  const std::string word = FiCommandWord(text);
  FiJnlLog(kTkWord, word.c_str(), m);
  if (m->jnlWords.empty()) return;
  FiJnlLog(kJnlReplaceMark, nullptr, m);
  for (const std::string& w : m->jnlWords) FiJnlLog(kTkQuoted, w.c_str(), m);
}

// A button's label as a command word: a button without a label takes its
// dialog's; the points of "Data Set..." go when the button leads on.
void LogLabelWord(MenuItem* m) {
  if (m->labels.empty() && m->child && m->child->type == kItDialogBox && !m->child->labels.empty())
    m->labels = {m->child->labels[0]};
  std::string text = FirstLabel(m);
  if (m->jump || IsDialog(m->child))
    while (text.size() > 1 && text.back() == '.') text.pop_back();
  LogWord(m, text);
}

// From the MenuBar down to TO.
void LogPath(MenuItem* to) {
  std::vector<MenuItem*> path;
  for (MenuItem* m = to; m; m = m->parent) {
    if (m->type == kItRoot || m->type == kItMainWindow) break;
    path.push_back(m);
    if (m->type == kItMenuBar) break;
  }
  if (path.empty() || path.back()->type != kItMenuBar) FiJnlLog(kTkInsert, "#", nullptr);
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    MenuItem* m = *it;
    if (m->type == kItMenuBar) {
      FiJnlLog(kTkInsert, "#", m);
    } else if (m->type == kItMenuButton || m->type == kItPushButton) {
      LogLabelWord(m);
    } else if (!m->labels.empty()) {
      LogWord(m, m->labels[0]);
    }
  }
}

void Write() {
  if (S().write) FiJnlWrite(0, 1);
}

// The action to log of SELECTION, taken (a checking walk leaves it).
int TakeAction(MenuItem* selection) {
  auto& a = S().actions;
  auto it = std::find_if(a.begin(), a.end(), [&](const auto& p) { return p.first == selection; });
  if (it == a.end()) return 0;
  const int code = it->second;
  if (!S().check) a.erase(it);
  return code;
}

// A checking walk meets M, whose value its journal text gives back: a
// field of text without a value is the empty text, as '' replays; a field
// of another type without one, or a list item that selects none of its
// choices, has no value that the line can give.
void CheckValue(MenuItem* m, bool answered) {
  WalkState& s = S();
  if (!s.check) return;
  const bool text = m->type == kItInputField &&
                    (m->valueType == kVtText || m->valueType == kVtFilename || m->valueType == kVtDirname);
  if (text && !m->hasValue) {
    m->value.clear();
    m->hasValue = 1;
    return;
  }
  if (answered || text || s.unanswered) return;
  s.unanswered = m;
  s.reachable = FiIsEnabled(m) != 0;
}

// END of a loop; the command is written and the rest of it dropped.
void EndLoop(MenuItem* m) {
  FiJnlLog(kTkLoopEnd, "END", m);
  if (!S().write) return;
  FiJnlWrite(0, 1);
  FiJnlDiscard(0);
}

// A row's value, trimmed (an empty one as a blank), quoted when needed.
void LogRowValue(MenuItem* m, std::string t) {
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  if (t.empty()) t = " ";
  char* q = FiJnlQuote(t.c_str());
  FiJnlLog(kTkQuoted, q, m);
  std::free(q);
}

End WalkFrom(MenuItem* m, MenuItem* target, MenuItem* outer_target, MenuItem* selection);

// The items of M's own: its value, or the walk into its children. Returns
// the item to go on at (null: leave M), or sets END.
MenuItem* Visit(MenuItem* m, MenuItem* target, bool& ended) {
  ended = false;
  switch (m->type) {
    case kItOptionMenu:
    case kItRadioBox: {
      FiJnlLog(kTkEnd, nullptr, m);
      MenuItem* via = Through(m, target);
      return via ? via : m->chosen;
    }
    case kItInputField: {
      CheckValue(m, m->hasValue && !WfIsBlank(m->value.c_str()));
      FiJnlLogValue(FiItemGetValue(m).c_str(), m);
      return nullptr;
    }
    case kItListBox: {
      const std::string v = FiItemGetValue(m);
      const bool chosen = m->choice && !v.empty() && FiListBoxChoice(m, v) >= 0;
      CheckValue(m, chosen);
      if (chosen) FiJnlLogValue(v.c_str(), m);
      return nullptr;
    }
    case kItMatrix:
    case kItMListBox: FiTtyJournalList(m); return nullptr;
    case kItOptionButton:
    case kItRadioButton:
      if (!m->transparent) LogLabelWord(m);
      [[fallthrough]];
    case kItAttDialogBox:
    case kItDialogBox:
    case kItLabel: {
      if (!m->select) return nullptr;
      if (IsDialog(m)) FiJnlLog(kTkEnd, nullptr, m);
      if (MenuItem* via = Through(m, target)) return via;
      bool any = false;
      for (MenuItem* c = m->child; c; c = c->next) {
        if (c->type == kItPushButton || !Takes(c)) continue;
        if (!any) FiJnlLog(kTkLoop, "LOOP", m);
        any = true;
        LogWord(c, FirstLabel(c));
        bool inner = false;
        Visit(c, nullptr, inner);
      }
      if (any) EndLoop(m);
      ended = true;
      return nullptr;
    }
    case kItPFListBox: {
      // A blank row of numbers is written as a blank, which does not read
      // back as a number.
      const bool numbers = m->valueType >= kVtInteger && m->valueType <= kVtDouble;
      for (const std::string& v : m->values)
        if (numbers) CheckValue(m, v.find_first_not_of(' ') != std::string::npos);
      if (!m->select) {
        for (const std::string& v : m->values) LogRowValue(m, v);
        return nullptr;
      }
      FiJnlLog(kTkLoop, "LOOP", m);
      for (size_t r = 0; r < m->values.size(); ++r) {
        const std::string prompt = r < m->prompts.size() ? m->prompts[r] : std::string();
        std::string word = prompt;
        word.erase(0, word.find_first_not_of(' '));
        word.erase(word.find_last_not_of(' ') + 1);
        std::replace(word.begin(), word.end(), ' ', '-');
        FiJnlLog(kTkWord, word.c_str(), m);
        LogRowValue(m, m->values[r]);
      }
      EndLoop(m);
      ended = true;
      return nullptr;
    }
    case kItPushButton:
      if (m->lineOnly) LogLabelWord(m);
      return nullptr;
    case kItSelection: {
      const int code = TakeAction(m);
      const FiSelectionAction* a = code ? ui::items::SelectionActionByCode(code) : nullptr;
      if (!a) {
        FiJnlLog(kTkQuoted, "( )", m);
        return nullptr;
      }
      std::string name = a->name;
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      FiJnlLog(kTkWord, name.c_str(), m);
      if (a->objects) {
        for (MenuItem* c = m->child; c; c = c->next)
          if (c->type != kItPushButton && Takes(c)) {
            WalkFrom(c, target, nullptr, m);
            break;
          }
      }
      return nullptr;
    }
    case kItTextEdit:
      FiJnlLog(kTkOpen, "(", m);
      for (const std::string& line : m->lines) {
        FiJnlLog(kJnlNewline, nullptr, m);
        char* q = FiJnlQuote(line.c_str());
        FiJnlLog(kTkQuoted, q, m);
        std::free(q);
      }
      FiJnlLog(kJnlNewline, nullptr, m);
      FiJnlLog(kTkClose, ")", m);
      return nullptr;
    case kItToggleButton: LogWord(m, m->toggle ? "ON" : "OFF"); return nullptr;
    default: return nullptr;
  }
}

End WalkFrom(MenuItem* m, MenuItem* target, MenuItem* outer_target, MenuItem* selection) {
  WalkState& s = S();
  while (m) {
    if (std::find(s.walked.begin(), s.walked.end(), m) != s.walked.end()) {
      if (Takes(m)) {
        if (!s.check) {
          FiOutAdd("This command does not comply with the rules for line ");
          FiOutAdd("mode syntax.\nIt has not been logged. A Nolog ");
          FiOutAdd("attribute should be used.\n");
          FiOutFlush(101, nullptr);
          FiJnlDiscard(-2);
        }
        s.walked.clear();
        return End::kAbort;
      }
    } else if (s.walked.size() < kMaxWalked) {
      s.walked.push_back(m);
    }
    for (int i = 0; i < m->jnlNewline; ++i) FiJnlLog(kJnlNewline, nullptr, m);
    if (m->parent && m->parent->select && m->type != kItPushButton && Takes(m)) LogWord(m, FirstLabel(m));
    bool ended = false;
    if (MenuItem* on = Visit(m, target, ended)) {
      m = on;
      continue;
    }
    if (ended) return End::kTarget;  // written already
    if (m == s.stop) return End::kEnd;
    if (outer_target && m == outer_target) return End::kTarget;
    MenuItem* next = FiTtyNextToAsk(m);
    if (!next) return End::kEnd;
    const bool leads_on = next->type == kItPushButton && IsDialog(next->child) && next != s.stop;
    if (next != outer_target && (IsDialog(next) || leads_on)) {
      FiJnlLog(kTkDefaults, ";", next);
      return End::kEnd;
    }
    if (selection && next == selection) return End::kReturn;
    m = next;
  }
  return End::kEnd;
}

// What leads to DIALOG: the enclosing dialog's walk up to the dialog's
// parent, or the menu path.
bool Lead(MenuItem* dialog) {
  MenuItem* parent = dialog->parent;
  MenuItem* outer = parent ? FiEnclosingDialog(parent) : nullptr;
  if (!outer) {
    LogPath(parent);
    return true;
  }
  if (!Lead(outer)) return false;
  S().walked.clear();
  return WalkFrom(outer, parent, parent, nullptr) == End::kTarget;
}

bool DialogHasNoLog(MenuItem* item) {
  for (MenuItem* d = FiEnclosingDialog(item); d; d = d->parent ? FiEnclosingDialog(d->parent) : nullptr)
    if (d->noLog) return true;
  return false;
}

// The entry line mode takes for a menu entry of graphics mode alone: a
// sibling of the same label for line mode alone (Display > Plot); null
// when it has none.
MenuItem* LineTwin(MenuItem* item) {
  if (!item->graphicsOnly || item->lineOnly || !item->parent || item->labels.empty()) return nullptr;
  for (MenuItem* m = item->parent->child; m; m = m->next)
    if (m != item && m->type == item->type && m->lineOnly && !m->graphicsOnly && !m->labels.empty() &&
        WfStrEqNoCase(m->labels[0].c_str(), item->labels[0].c_str()))
      return m;
  return nullptr;
}

}  // namespace

void JournalNoteAction(MenuItem* button) {
  MenuItem* sel = button ? button->parent : nullptr;
  if (!sel || sel->type != kItSelection || button->labels.empty()) return;
  const FiSelectionAction* a = ui::items::SelectionActionByName(button->labels[0]);
  if (!a) return;
  TakeAction(sel);
  S().actions.push_back({sel, a->code});
}

void JournalLogCommand(MenuItem* item, bool write) {
  if (!item) return;
  WalkState& s = S();
  if (MenuItem* twin = LineTwin(item)) item = twin;
  s.stop = item;
  s.write = write;
  if (item->graphicsOnly || item->noLog || DialogHasNoLog(item)) return;
  MenuItem* dialog = FiEnclosingDialog(item);
  if (!dialog) {
    LogPath(item);
    const bool button = item->type == kItMenuButton || item->type == kItPushButton;
    if (button && !item->child && write)
      FiJnlWrite(0, 1);
    else
      FiJnlDiscard(-2);
    return;
  }
  if (!Lead(dialog)) {
    FiJnlDiscard(-2);
    return;
  }
  s.walked.clear();
  MenuItem* target = Takes(item) ? item : nullptr;
  if (WalkFrom(dialog, target, nullptr, nullptr) == End::kEnd) Write();
  if (!write) return;
  FiJnlDiscard(-2);
}

MenuItem* JournalUnanswered(MenuItem* item) {
  if (!item || item->graphicsOnly || item->noLog || DialogHasNoLog(item)) return nullptr;
  MenuItem* dialog = FiEnclosingDialog(item);
  if (!dialog) return nullptr;
  WalkState& s = S();
  s.stop = item;
  s.write = false;
  s.check = true;
  s.unanswered = nullptr;
  s.reachable = false;
  if (Lead(dialog)) {
    s.walked.clear();
    WalkFrom(dialog, Takes(item) ? item : nullptr, nullptr, nullptr);
  }
  FiJnlDiscard(-2);
  s.check = false;
  // A greyed item is its callback's to name: the user cannot reach it.
  return s.reachable ? s.unanswered : nullptr;
}

void ResetJournalWalkForTests() { S() = WalkState{}; }

}  // namespace ui::gfx
