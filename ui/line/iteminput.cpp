// Line-mode input of one token at an item: choices of menu-like items,
// values of fields, toggles, list boxes and text editors, with defaults,
// prompts, alternatives and the two levels of help.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"

namespace ui::line {
namespace {

// How far the input of one text editor has come between two tokens. TextEditInput moves it on,
// while FiTtyDefault and FiTtyAlternatives read it to tell what fits next.
struct TextEditState {
  // Nonzero while no "(" is open: a single value then completes the item. After "(" it is 0 and
  // values are collected line by line until ")".
  int closed = 1;
  // Index into the item's lines that the next value overwrites or the next default keeps. At the
  // end of the lines a value is appended.
  size_t cursor = 0;
};

// Looking an item up with [] creates its entry in the closed state. Entries are keyed by address
// and stay until ForgetInput erases them, so an item that goes away without it would leave its
// state to a later item at the same address.
std::map<MenuItem*, TextEditState>& TextEdits() {
  static std::map<MenuItem*, TextEditState> m;
  return m;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Relies on the value kinds standing side by side in the enum, from kTkInt to kTkWord; a kind
// inserted between them counts as a value too.
bool IsValueToken(const FiToken& t) { return t.kind >= kTkInt && t.kind <= kTkWord; }
bool IsDefaultToken(const FiToken& t) { return t.kind == kTkDefault || t.kind == kTkDefaults; }

// Tells whether the parent lets its children be chosen by name. FiTtyTakesPart needs it for
// labels, push buttons, menu buttons and pull-downs, which have no part in line mode elsewhere.
bool SelectingParent(MenuItem* m) {
  MenuItem* p = m->parent;
  return p && (p->select || p->type == kItFixedmenu || p->type == kItMenuBar || p->type == kItPullDown);
}

// The callers read the result as an index into words, -1 as ambiguous and other negative numbers
// as no match.
int AbbrevFind(const std::vector<std::string>& words, const std::string& key) {
  return WfVecAbbrevFind(words, key.c_str());
}

// FiJnlQuote hands over a malloc'ed string, which is copied and freed here; a null result becomes
// an empty text.
std::string Quoted(const std::string& v) {
  char* q = FiJnlQuote(v.c_str());
  std::string r = q ? q : "";
  std::free(q);
  return r;
}

// Loads the choices from the item's named lists. An item without named lists keeps the choices it
// has.
void FillChoices(MenuItem* item) {
  if (!item->choice) return;
  if (!item->choice->lists.empty()) FiFillNamedLists(0, item, item->choice->lists);
}

// Raised while a RadioBox or OptionMenu passes a token (input) or a help
// request (help) on to the items behind its Transparent buttons; the
// selection page is shown once per "??".
struct Nesting {
  // Above 0 while TransparentInput tries inner items. It decides whether reports go out under
  // their own channel to an outer try or to the user.
  int input = 0;
  // Above 0 while help is given for items behind buttons; short help then writes "or" between the
  // parts.
  int help = 0;
  // Cleared when the outermost detailed help starts, so several menus reached by one request share
  // a single page.
  int selectionPageShown = 0;
  int detailDepth = 0;  // calls of the detailed help under way
};

Nesting& Nest() {
  static Nesting n;
  return n;
}

// Keeps a counter raised for the life of a scope, so that early returns lower it as well. A copy
// would lower the counter twice, hence no copying.
struct Raise {
  explicit Raise(int& c) : counter(c) { ++counter; }
  ~Raise() { --counter; }
  Raise(const Raise&) = delete;
  Raise& operator=(const Raise&) = delete;
  int& counter;
};

// Goes by the type alone: the item may have no Transparent button at all, so callers still ask
// BehindTransparent for each child.
bool HasTransparentButtons(MenuItem* item) { return item->type == kItRadioBox || item->type == kItOptionMenu; }

// The line-mode item behind a Transparent button: the button itself when
// it has the Select flag, else its first child that takes part.
MenuItem* BehindTransparent(MenuItem* c) {
  if ((c->type != kItRadioButton && c->type != kItOptionButton) || !c->transparent || !FiTtyTakesPart(c))
    return nullptr;
  if (c->select) return c;
  for (MenuItem* f = c->child; f; f = f->next)
    if (FiTtyTakesPart(f)) return f;
  return nullptr;
}

// ---- Menu choice ----

// A token that matches no button is tried on the items behind the
// Transparent buttons; the reports of failed tries are shown only when no
// try succeeds. The field that took the token is the chosen item.
// The item's own refusal, when given, comes first among the reports.
int TransparentInput(MenuItem* item, FiToken& token, MenuItem*& chosen, MenuItem* only = nullptr,
                     const std::string& own = "") {
  // Pairs of channel and text, in the order in which the tries wrote them.
  std::vector<std::pair<int, std::string>> reports;
  if (!own.empty()) reports.emplace_back(102, own);
  // From here on, output lands in reports instead of reaching the user. The hook refers to this
  // local vector, so the old hook must be back before the function returns.
  rt::OutputHook old = rt::SetOutputHook([&](int ch, std::string_view t) { reports.emplace_back(ch, std::string(t)); });
  int result = kInRefused;
  {
    // The scope ends before the reports are written below. By then the counter has dropped again,
    // and a value above 0 means that this call itself runs inside an outer try.
    Raise nested(Nest().input);
    for (MenuItem* c = item->child; c && result == kInRefused; c = c->next) {
      MenuItem* field = BehindTransparent(c);
      if (!field || (only && c != only)) continue;
      // Each try works on a copy, so a refused one leaves the token as it was for the next button.
      // The first item in child order that does not refuse wins.
      FiToken t = token;
      MenuItem* inner = nullptr;
      int r = FiTtyMenuItemInput(field, t, inner);
      if (r == kInRefused) continue;
      token = t;
      item->chosen = c;
      // An inner menu names the child it chose; otherwise the field itself is the chosen item.
      // Results other than kInComplete become kInChild, so after a "(" taken by a text editor the
      // caller goes on with that editor.
      chosen = inner && r == kInChild ? inner : field;
      result = r == kInComplete ? kInComplete : kInChild;
    }
  }
  // Must come before the reports are flushed, or they would be added to the very list being
  // walked.
  rt::SetOutputHook(old);
  // Nested tries hand their reports to the outer level, which shows them
  // only when every try failed.
  if (result == kInRefused)
    for (const auto& [ch, t] : reports) {
      // At the outermost level the reports go out on channel 102 whatever channel they were
      // written to; inside another try they keep their own, as that level's hook records it.
      FiOutAdd(t.c_str());
      FiOutFlush(Nest().input > 0 ? ch : 102, nullptr);
    }
  return result;
}

// The child that gives a menu-like item's default, or none.
MenuItem* DefaultChild(MenuItem* item) {
  // The order of preference is the chosen child under appDef or lastAsDef, then the first default
  // text, then under lastAsDef the first child that takes part. With appDef set but nothing
  // chosen, the default text still counts.
  MenuItem* c = nullptr;
  if (item->appDef)
    c = item->chosen;
  else if (item->lastAsDef && item->chosen)
    c = item->chosen;
  if (!c && !item->defaults.empty()) c = FiChildByCommand(item, item->defaults[0].c_str(), 1);
  if (!c && item->lastAsDef) {
    for (MenuItem* k = item->child; k; k = k->next)
      if (FiTtyTakesPart(k)) {
        c = k;
        break;
      }
  }
  return c;
}

// Returns kInChild with chosen set when a child is picked, kInLoopEnd for the default of a loop,
// kInMore when the token is not used up, and kInRefused after a failed match.
int MenuChoice(MenuItem* item, FiToken& token, MenuItem*& chosen) {
  if (token.kind == kTkAbort || token.kind == kTkBack) return kInMore;
  if (IsDefaultToken(token)) {
    std::string d;
    if (!FiTtyDefault(item, d)) return kInMore;
    // FiTtyDefault spells the end of a loop exactly "End"; the two places must agree.
    if (HasLoopMark(item) && d == "End") return kInLoopEnd;
    MenuItem* c = FiChildByCommand(item, d.c_str(), 0);
    MenuItem* def = DefaultChild(item);
    // The default text may be that of the item behind a Transparent button, which no child of this
    // menu answers to. The default token is then passed on to that one button only.
    if (!c && def && BehindTransparent(def)) return TransparentInput(item, token, chosen, def);
    if (c) {
      chosen = c;
    } else {
      Say(102, "Default value: " + d + " is not valid at: " + FirstLabel(item) + "\n");
      return kInRefused;
    }
  } else {
    std::vector<Candidate> cands = Candidates(item, nullptr);
    std::vector<std::string> words;
    for (const Candidate& c : cands) words.push_back(c.word);
    // Numbers are compared as they were typed, other tokens by their text.
    std::string key = token.kind == kTkInt || token.kind == kTkReal ? token.typed : token.text;
    int hit = AbbrevFind(words, key);
    if (hit == -1) {
      Say(102, "Ambiguous input: " + key + "\n");
      return kInRefused;
    }
    if (hit < 0) {
      std::string report = "Input: " + token.typed + " does not match alternative list\n";
      // The refusal is handed along rather than shown, since an item behind a Transparent button
      // may still take the token.
      if (HasTransparentButtons(item)) return TransparentInput(item, token, chosen, nullptr, report);
      Say(102, report);
      return kInRefused;
    }
    chosen = cands[static_cast<size_t>(hit)].child;
  }
  // A dialog that the command already stands in (a command inserted with
  // "#" that enters it again) is refused: the two would share its items.
  if (chosen && (chosen->type == kItDialogBox || chosen->type == kItAttDialogBox) && InCommand(chosen))
    return kInRefused;
  // The chosen item can be the menu below a button, because Representative swaps the two. Climbing
  // finds the direct child of this menu, which is what item->chosen holds and DefaultChild later
  // offers.
  MenuItem* direct = chosen;
  while (direct && direct->parent != item) direct = direct->parent;
  if (direct) item->chosen = direct;
  std::string label = FirstLabel(direct ? direct : chosen);
  if (label.empty()) label = FirstLabel(chosen);
  // Replaces an abbreviation or a default mark by the full command word of the choice.
  token.typed = FiCommandWord(label);
  return kInChild;
}

// ---- Value items ----

}  // namespace

// A name field of length 8 without bounds gives "<NAME> not longer than 8 characters." Only the
// first interval is shown, and its text is appended without a blank in between.
std::string FieldFormatLine(MenuItem* f) {
  std::string len = std::to_string(f->length);
  std::string t;
  switch (f->valueType) {
    case kVtInteger: t = "<WHOLE NUMBER>"; break;
    case kVtReal:
    case kVtDouble: t = "<NUMERICAL VALUE>"; break;
    case kVtName: t = "<NAME> not longer than " + len + " characters"; break;
    case kVtFilename: t = "<FILE NAME> not longer than " + len + " characters"; break;
    case kVtDirname: t = "<DIRECTORY NAME> not longer than " + len + " characters"; break;
    default: t = "<TEXT> not longer than " + len + " characters"; break;
  }
  if (!f->bounds.empty()) t += FiIntervalText(f->bounds[0]);
  return t + ".";
}

namespace {

// The report of a refused field value; the format line follows only "No
// input" of an unlabelled field.
std::string FieldReport(MenuItem* f, const std::string& text, const std::string& typed, int code) {
  if (FirstLabel(f).empty() && (text.empty() || WfIsBlank(text.c_str())))
    return "No input. " + FieldFormatLine(f) + "\n";
  // An empty report from FiFieldReportText falls back to a general line with the input as typed.
  std::string r = FiFieldReportText(f, text.c_str(), code);
  return r.empty() ? typed + " is not a proper text value\n" : r;
}

// Validates before storing, so a refused value leaves the field unchanged. Abort and back complete
// the item without touching its value.
int FieldInput(MenuItem* f, FiToken& token) {
  if (IsValueToken(token)) {
    std::string text = token.kind == kTkInt || token.kind == kTkReal ? token.typed : token.text;
    if (token.kind == kTkInt || token.kind == kTkReal) text = token.text;
    int code = FiFieldValidate(f, text.c_str());
    // The codes 1 and -3 both let the value through; the rest are turned into a report.
    if (code != 1 && code != -3) {
      Say(102, FieldReport(f, text, token.typed, code));
      return kInRefused;
    }
    if (f->upperCase) {
      token.text = Upper(token.text);
      token.typed = Upper(token.typed);
    }
    FiFieldSetValue(f, text.c_str());
    return kInComplete;
  }
  if (IsDefaultToken(token)) {
    std::string v;
    if (f->appDef || (f->lastAsDef && f->hasValue)) {
      // Under appDef a field without a value has no default here, even if it has default texts:
      // the function stops instead of falling through to them.
      if (!f->hasValue) return kInMore;
      v = f->value;
    } else if (!f->defaults.empty()) {
      v = f->defaults[0];
    } else {
      return kInMore;
    }
    // With appDef the text was read from the field's own value just above, so there is nothing to
    // store back.
    if (!f->appDef) FiFieldSetValue(f, v.c_str());
    // Compares enum order: kVtName and the types after it are quoted, the numeric types before it
    // stay bare.
    if (f->valueType >= kVtName)
      token.typed = Quoted(v);
    else
      token.typed = v;
    return kInComplete;
  }
  if (token.kind == kTkAbort || token.kind == kTkBack) return kInComplete;
  Say(102, FieldReport(f, token.typed, token.typed, 0));
  return kInRefused;
}

// Takes names, words and defaults; numbers are refused like other kinds. Abort and back complete
// the item and leave the toggle as it is.
int ToggleInput(MenuItem* t, FiToken& token) {
  std::string text;
  bool isDefault = IsDefaultToken(token);
  if (isDefault) {
    std::string d;
    if (!FiTtyDefault(t, d)) return kInMore;
    text = d;
  } else if (token.kind == kTkName || token.kind == kTkWord) {
    text = token.text;
  } else {
    if (token.kind == kTkAbort || token.kind == kTkBack) return kInComplete;
    Say(102, "Input: " + token.typed + " does not match: On or Off.\n");
    return kInRefused;
  }
  // A negative result is no match, and -1 among them means ambiguous, which adds a second line to
  // the same report.
  int v = ui::items::ToggleFromText(text.c_str());
  if (v < 0) {
    std::string r = isDefault ? "Default value: " + text + " does not match: ON or OFF.\n"
                              : "Input: " + text + " does not match: On or Off.\n";
    if (v == -1) r += "Ambiguous input: " + (isDefault ? text : token.typed) + "\n";
    Say(102, r);
    return kInRefused;
  }
  t->toggle = v;
  token.typed = v ? "ON" : "OFF";
  return kInComplete;
}

int ListBoxInput(MenuItem* l, FiToken& token) {
  // Done at every token, so the match below runs against the present contents of the named lists.
  FillChoices(l);
  if (token.kind == kTkAbort || token.kind == kTkBack) return kInComplete;
  std::string key;
  bool isDefault = IsDefaultToken(token);
  if (isDefault) {
    // Uses the same order as FieldInput: the present value under appDef or lastAsDef, then the
    // first default text. Under appDef without a value the default texts are not tried.
    if (l->appDef || (l->lastAsDef && l->hasValue)) {
      if (!l->hasValue) return kInMore;
      key = l->value;
    } else if (!l->defaults.empty()) {
      key = l->defaults[0];
    } else {
      return kInMore;
    }
  } else if (token.kind == kTkInt || token.kind == kTkReal) {
    key = token.typed;
  } else if (IsValueToken(token)) {
    key = token.text;
  } else {
    return kInRefused;
  }
  // The conditional yields a temporary list in either case, which the reference keeps alive to the
  // end of the function. A box without choices is thus handled like one with an empty list.
  const FiTextList& choices = l->choice ? l->choice->choices : FiTextList();
  if (choices.empty()) {
    Say(102, "There is nothing to select.\n");
    return kInRefused;
  }
  const int hit = FiListBoxChoice(l, key);
  if (hit == -1) {
    Say(102, "Ambiguous input: " + (isDefault ? key : token.typed) + "\n");
    return kInRefused;
  }
  if (hit < 0) {
    Say(102, isDefault ? std::string("Default value does not match alternative list\n")
                       : "Input: " + token.typed + " does not match alternative list\n");
    return kInRefused;
  }
  // Stores the full choice, not the key, so an abbreviation ends up as the complete text in both
  // the value and the token.
  l->value = choices[static_cast<size_t>(hit)];
  l->hasValue = 1;
  token.typed = Quoted(l->value);
  return kInComplete;
}

// With the lines a, b, c, d the input ( x y ) overwrites the first two and cuts the rest, leaving
// x, y. A lone x without parentheses replaces only the first line and keeps b, c, d.
int TextEditInput(MenuItem* t, FiToken& token) {
  TextEditState& s = TextEdits()[t];
  if (IsValueToken(token)) {
    std::string v = t->upperCase ? Upper(token.text) : token.text;
    if (s.cursor >= t->lines.size())
      t->lines.push_back(v);
    else
      t->lines[s.cursor] = v;
    if (s.closed) {
      s.cursor = 0;
      return kInComplete;
    }
    ++s.cursor;
    return kInMore;
  }
  if (token.kind == kTkOpen) {
    if (!s.closed) {
      // Only a notice on channel 100: the cursor stays, so lines already entered are not
      // overwritten.
      Say(100, "Repeated use of text input start ignored: (\n");
      return kInMore;
    }
    s.closed = 0;
    s.cursor = 0;
    token.typed = "(";
    return kInMore;
  }
  // Repeated defaults walk through the whole text: the first opens it, each further one keeps a
  // line, and the one after the last line closes it. For two lines that makes four defaults, and
  // the text stays as it was.
  if (IsDefaultToken(token)) {
    if (s.closed) {
      s.closed = 0;
      s.cursor = 0;
      token.typed = "(";
      return kInMore;
    }
    if (s.cursor < t->lines.size()) {
      token.typed = Quoted(t->lines[s.cursor]);
      ++s.cursor;
      return kInMore;
    }
    s.closed = 1;
    s.cursor = 0;
    token.typed = ")";
    return kInComplete;
  }
  if (token.kind == kTkClose) {
    // Closing an open input drops the lines from the cursor on; the minimum keeps resize from
    // adding empty lines. A ")" with nothing open leaves the lines alone and is recorded as "( )".
    if (!s.closed)
      t->lines.resize(std::min(t->lines.size(), s.cursor));
    else
      token.typed = "( )";
    s.closed = 1;
    s.cursor = 0;
    return kInComplete;
  }
  // Only the progress is reset; lines already overwritten keep their new text.
  if (token.kind == kTkAbort || token.kind == kTkBack) {
    s.closed = 1;
    s.cursor = 0;
    return kInComplete;
  }
  Say(102, token.typed + " is not a proper text value\n");
  return kInRefused;
}

// ---- PFListBox: a value per row, rows named by their prompts ----

void PFSetRow(MenuItem* p, int row) {
  // The row is recorded even when it is 0 or past the end; the field is loaded only for a row that
  // exists. PFRowField must have made the field before a real row is set.
  p->currentRow = row;
  MenuItem* f = p->rowField;
  if (row < 1 || static_cast<size_t>(row) > p->values.size()) return;
  f->value = p->values[static_cast<size_t>(row - 1)];
  f->hasValue = 1;
  // The row's present value is also its default, so a default token keeps the row as it is.
  f->defaults = {f->value};
}

// One field is made on first use and serves each row in turn, with PFSetRow loading the row's
// value. A list without a value type gets a text field.
MenuItem* PFRowField(MenuItem* p) {
  if (!p->rowField) {
    p->rowField = FiMenuItemNew(p, kItInputField, p->valueType ? p->valueType : kVtText);
    p->rowField->labels = p->labels;
    // Makes FieldInput take the loaded row value as the default.
    p->rowField->appDef = 1;
  }
  return p->rowField;
}

// The row being edited, or 0 while a row is to be chosen.
int PFRow(MenuItem* p) { return p->currentRow < 0 && !p->select ? 1 : p->currentRow; }

// The texts that match the pattern (all without one).
std::vector<std::string> Matching(const std::vector<std::string>& texts, const char* text) {
  std::vector<std::string> out;
  for (const std::string& t : texts)
    if (!text || !*text || WfNameMatch(t.c_str(), text)) out.push_back(t);
  return out;
}

// The item's help callback with the texts as its help item list.
void HelpWithList(MenuItem* item, const std::vector<std::string>& texts, int valueType) {
  // The pointers borrow from texts, which must stay unchanged until the callback returns.
  std::vector<const char*> v;
  for (const std::string& t : texts) v.push_back(t.c_str());
  FiCbkHelpList(item, v.data(), static_cast<int>(v.size()), valueType);
}

// Without the Select flag the tokens fill the rows one after another: with three rows, the first
// two give kInMore and the third kInComplete. With the flag, one token picks a row by its prompt,
// the next gives its value, and the item is complete.
int PFListInput(MenuItem* p, FiToken& token) {
  PFRowField(p);
  if (token.kind == kTkAbort || token.kind == kTkBack) {
    p->currentRow = -1;
    return kInComplete;
  }
  if (p->values.empty()) {
    Say(102, "There is nothing to select.\n");
    return kInRefused;
  }
  if (p->currentRow < 0) {
    if (p->select)
      p->currentRow = 0;
    else
      PFSetRow(p, 1);
  }
  if (p->currentRow >= 1) {
    MenuItem* unused = nullptr;
    int r = FiTtyMenuItemInput(p->rowField, token, unused);
    // A refused token leaves the current row in place, so the next token is tried on the same row.
    if (r != kInComplete) return r;
    p->values[static_cast<size_t>(p->currentRow - 1)] = p->rowField->value;
    if (p->select || static_cast<size_t>(p->currentRow) >= p->values.size()) {
      // Back to -1, so that the next input starts afresh with a row choice or with row 1.
      p->currentRow = -1;
      return kInComplete;
    }
    PFSetRow(p, p->currentRow + 1);
    return kInMore;
  }
  std::string key = token.kind == kTkInt || token.kind == kTkReal ? token.typed : token.text;
  int hit = AbbrevFind(p->prompts, key);
  if (hit == -1) {
    Say(102, "Ambiguous input: " + token.typed + "\n");
    return kInRefused;
  }
  if (hit < 0) {
    Say(102, "Input: " + token.typed + " does not match alternative list.\n");
    return kInRefused;
  }
  // Prompts count from 0 and rows from 1. Prompt i names value i, so the two lists have to run in
  // parallel.
  PFSetRow(p, hit + 1);
  return kInMore;
}

}  // namespace

// Decides for input, alternatives, defaults and help alike whether an item is answered by naming a
// child. Dialogs and radio or option buttons need the Select flag; a label must be line-only as
// well.
bool IsMenuLike(MenuItem* m) {
  if (!m) return false;
  switch (m->type) {
    case kItMenuBar:
    case kItPullDown:
    case kItRadioBox:
    case kItOptionMenu:
    case kItFixedmenu:
    case kItRoot: return true;
    case kItAttDialogBox:
    case kItDialogBox:
    case kItOptionButton:
    case kItRadioButton: return m->select != 0;
    case kItLabel: return m->select && m->lineOnly;
    default: return false;
  }
}

// Outside a dialog a push or menu button with a child stands for that child, so choosing the
// button leads straight into it. Inside a dialog the button stands for itself.
MenuItem* Representative(MenuItem* c) {
  bool inDialog = FiEnclosingDialog(c) != nullptr;
  if (!inDialog && (c->type == kItPushButton || c->type == kItMenuButton) && c->child) return c->child;
  return c;
}

// Pairs each command word with the item it leads to. MenuChoice uses the position of a matching
// word as an index here, so its word list must keep this order.
std::vector<Candidate> Candidates(MenuItem* item, const char* pattern) {
  std::vector<Candidate> out;
  for (MenuItem* c = item->child; c; c = c->next) {
    if (!FiTtyTakesPart(c)) continue;
    // These buttons have no word of their own here; their items are reached through
    // BehindTransparent.
    if ((c->type == kItRadioButton || c->type == kItOptionButton) && c->transparent) continue;
    MenuItem* rep = Representative(c);
    // The button's own label goes before that of the item it stands for.
    std::string label = !c->labels.empty() ? c->labels[0] : FirstLabel(rep);
    std::string word = FiCommandWord(label);
    if (word.empty()) continue;
    if (pattern && *pattern && !WfNameMatch(word.c_str(), pattern)) continue;
    out.push_back({word, rep});
  }
  // A menu bar keeps the order of its children. In the others the sort is stable, so equal words
  // stay in child order.
  if (item->type != kItMenuBar)
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
      return WfStrCmpNum(a.word.c_str(), b.word.c_str()) < 0;
    });
  return out;
}

// Drops half-finished input so that the next token starts the item anew; values and lines already
// stored are not touched in the cases handled here.
void ForgetInput(MenuItem* item) {
  switch (item->type) {
    case kItTextEdit: TextEdits().erase(item); break;
    case kItPFListBox: item->currentRow = -1; break;
    case kItMListBox: MListForget(item); break;
    case kItMatrix: MatrixForget(item); break;
    case kItSelection: SelectionForget(item); break;
    default: break;
  }
}

void ResetItemInputForTests() {
  TextEdits().clear();
  // Must not run while a Raise is alive: its end would then lower a fresh counter below 0.
  Nest() = Nesting();
}

}  // namespace ui::line

using ui::line::FirstLabel;
using ui::line::Say;

int FiTtyTakesPart(MenuItem* m) {
  if (!m) return 0;
  if (m->type == kItSeparator || m->type == kItFinalButtons) return 0;
  if (!FiIsActive(m)) return 0;
  // Children that the parent generated itself are not offered as separate items.
  if (m->parent && ui::items::IsGeneratedChild(m->parent, m)) return 0;
  bool sel = ui::line::SelectingParent(m);
  switch (m->type) {
    case kItDialogBox: return m->graphicsOnly ? 0 : 1;
    case kItLabel: return m->lineOnly && (m->select || sel) ? 1 : 0;
    case kItPushButton:
      if (FiEnclosingDialog(m)) {
        // OK and APPLY close or apply a dialog and are no choices in line mode; case and
        // surrounding blanks do not matter, so " ok " is left out too.
        std::string w = Upper(ui::line::Trim(FirstLabel(m)));
        if (w == "OK" || w == "APPLY") return 0;
        // In a dialog, a button marked both graphics-only and line-only still takes part; outside
        // one, graphics-only is enough to leave it out.
        if (m->graphicsOnly && !m->lineOnly) return 0;
        return sel ? 1 : 0;
      }
      return m->graphicsOnly ? 0 : sel ? 1 : 0;
    case kItMenuButton:
    case kItPullDown: return m->graphicsOnly ? 0 : sel ? 1 : 0;
    default: return 1;
  }
}

// Lists the answers that fit now. The text narrows menus, list boxes and row prompts, while a
// toggle and a text editor give the same answers with or without it.
std::vector<std::string> FiTtyAlternatives(MenuItem* item, const char* text) {
  std::vector<std::string> out;
  if (!item) return out;
  if (ui::line::IsMenuLike(item)) {
    for (const auto& c : ui::line::Candidates(item, text)) out.push_back(c.word);
    if (ui::line::HasTransparentButtons(item))
      for (MenuItem* c = item->child; c; c = c->next) {
        MenuItem* behind = ui::line::BehindTransparent(c);
        if (!behind) continue;
        // The items behind may be menus with Transparent buttons themselves, so the call recurses
        // with the same pattern. Words that occur in both lists appear twice.
        std::vector<std::string> more = FiTtyAlternatives(behind, text);
        out.insert(out.end(), more.begin(), more.end());
      }
  } else if (item->type == kItListBox) {
    ui::line::FillChoices(item);
    if (item->choice)
      for (const std::string& c : item->choice->choices)
        if (!text || !*text || WfNameMatch(c.c_str(), text)) out.push_back(c);
  } else if (item->type == kItPFListBox) {
    if (ui::line::PFRow(item) >= 1)
      out = FiTtyAlternatives(ui::line::PFRowField(item), text);
    else
      out = ui::line::Matching(item->prompts, text);
  } else if (item->type == kItMListBox) {
    ui::line::FillChoices(item);
    out = ui::line::MListAlternatives(item);
  } else if (item->type == kItMatrix) {
    out = ui::line::MatrixAlternatives(item);
  } else if (item->type == kItSelection) {
    out = ui::line::SelectionAlternatives(item, text);
  } else if (item->type == kItToggleButton) {
    out = {"ON", "OFF"};
  } else if (item->type == kItTextEdit) {
    // Follows the progress of the editor: "(" while closed, otherwise the line at the cursor, if
    // there is one, and ")".
    auto& s = ui::line::TextEdits()[item];
    if (s.closed)
      out.push_back("(");
    else {
      if (s.cursor < item->lines.size()) out.push_back(item->lines[s.cursor]);
      out.push_back(")");
    }
  }
  return out;
}

int FiTtyMenuItemInput(MenuItem* item, FiToken& token, MenuItem*& chosen) {
  chosen = nullptr;
  std::string d;
  // A default token at an item without a default ends here, before a handler sees it. The text in
  // d is only a probe; the handlers work out the default for themselves.
  if (ui::line::IsDefaultToken(token) && !FiTtyDefault(item, d)) return kInMore;
  if (ui::line::IsMenuLike(item)) return ui::line::MenuChoice(item, token, chosen);
  switch (item->type) {
    case kItInputField: return ui::line::FieldInput(item, token);
    case kItToggleButton: return ui::line::ToggleInput(item, token);
    case kItListBox: return ui::line::ListBoxInput(item, token);
    case kItTextEdit: return ui::line::TextEditInput(item, token);
    case kItMListBox: return ui::line::MListInput(item, token);
    case kItMatrix: return ui::line::MatrixInput(item, token);
    case kItSelection: return ui::line::SelectionInput(item, token, chosen);
    case kItPFListBox: return ui::line::PFListInput(item, token);
    default:
      Say(102, "Illegal MenuItem type: " + std::to_string(item->type) + " used in FiTtyMenuItemInput\n");
      return kInRefused;
  }
}

// Gives the default as it would be entered. False means there is none, and out may then still hold
// a blank row value, so callers must go by the result.
bool FiTtyDefault(MenuItem* item, std::string& out) {
  out.clear();
  if (!item) return false;
  if (item->type == kItTextEdit) {
    auto& s = ui::line::TextEdits()[item];
    if (s.closed)
      out = "(";
    else if (s.cursor < item->lines.size())
      out = ui::line::Quoted(item->lines[s.cursor]);
    else
      out = ")";
    return true;
  }
  if (item->type == kItMListBox) return ui::line::MListDefault(item, out);
  if (item->type == kItMatrix) return ui::line::MatrixDefault(item, out);
  if (item->type == kItSelection) return ui::line::SelectionDefault(item, out);
  if (item->type == kItPFListBox) {
    // The same rule as in PFRow: an untouched list without the Select flag stands at row 1.
    int row = item->currentRow < 0 && !item->select ? 1 : item->currentRow;
    if (row < 1 || static_cast<size_t>(row) > item->values.size()) return false;
    out = item->values[static_cast<size_t>(row - 1)];
    return !WfIsBlank(out.c_str()) && !out.empty();
  }
  // A menu bar and the root take their default from the value or the default texts, not from a
  // chosen child.
  bool menu = ui::line::IsMenuLike(item) && item->type != kItMenuBar && item->type != kItRoot;
  if (menu && ui::line::HasLoopMark(item)) {
    out = "End";
    return true;
  }
  if (!menu) {
    FiAttrValue v;
    // A missing or empty value falls back to the first default text.
    if ((item->appDef || item->lastAsDef) && FiMenuItemGetAttrib(item, kAtValue, v) == 1 && !v.text.empty()) {
      out = v.text;
    } else if (!item->defaults.empty()) {
      out = item->defaults[0];
    } else {
      return false;
    }
  } else {
    MenuItem* c = ui::line::DefaultChild(item);
    if (!c) return false;
    if (c->transparent) {
      // The item behind the button answers.
      MenuItem* behind = ui::line::BehindTransparent(c);
      // A button that is itself the item behind gives no default, which also keeps the call from
      // going round in a circle.
      return behind && behind != c ? FiTtyDefault(behind, out) : false;
    }
    // An unlabelled push button outside a dialog is named after its child, in line with
    // Representative.
    if (c->type == kItPushButton && !c->lineOnly && c->child && !FiEnclosingDialog(c) && c->labels.empty())
      c = c->child;
    // When the child has taken the button's place, it is enough that either of the two takes part.
    if (!FiTtyTakesPart(c) && !FiTtyTakesPart(c->parent == item ? c : c->parent)) return false;
    out = FirstLabel(c);
    if (out.empty() && c->parent && c->parent != item) out = FirstLabel(c->parent);
    if (out.empty()) return false;
  }
  int t = item->type;
  // Choices are given as command words, in the form Candidates offers them; values of other items
  // stay as they are.
  if (t == kItMenuBar || t == kItPullDown || t == kItRadioBox || t == kItOptionMenu || t == kItFixedmenu ||
      t == kItToggleButton || item->select || t == kItRoot)
    out = FiCommandWord(out);
  if (t == kItToggleButton) out = out == "ON" || out == "OFF" ? out : Upper(out);
  return true;
}

std::string FiTtyItemPrompt(MenuItem* item) {
  if (!item) return "";
  if (item->type == kItMListBox) return ui::line::MListPrompt(item);
  if (item->type == kItMatrix) return ui::line::MatrixPrompt(item);
  if (item->type == kItSelection) return ui::line::SelectionPrompt(item);
  if (item->type == kItPFListBox) {
    // While a row is being edited its own prompt is shown; while one is still to be picked, the
    // label of the whole list.
    int row = item->currentRow < 0 && !item->select ? 1 : item->currentRow;
    if (row >= 1 && static_cast<size_t>(row) <= item->prompts.size())
      return item->prompts[static_cast<size_t>(row - 1)];
    return FirstLabel(item);
  }
  if (!item->prompts.empty()) return item->prompts[0];
  return FirstLabel(item);
}

void FiTtyShortHelp(MenuItem* item, const char* text) {
  if (!item) return;
  bool withText = text && *text;
  // Formats of fields and toggles do not depend on the text, so a nested request with one leaves
  // them out.
  bool repeat = !(ui::line::Nest().help > 0 && withText);  // a nested "?" with a text
  bool nested = ui::line::Nest().help > 0 || (item->parent && item->parent->type == kItSelection);
  FiOutAdd(nested ? "  or\n" : "\n");
  if (ui::line::IsMenuLike(item) || item->type == kItListBox || item->type == kItPFListBox) {
    std::vector<std::string> alts;
    if (ui::line::IsMenuLike(item))
      for (const auto& c : ui::line::Candidates(item, text)) alts.push_back(c.word);
    else
      alts = FiTtyAlternatives(item, text);
    bool behind = false;
    if (ui::line::HasTransparentButtons(item))
      for (MenuItem* c = item->child; c && !behind; c = c->next) behind = ui::line::BehindTransparent(c) != nullptr;
    // The line about no match is held back when items behind Transparent buttons may still have
    // something to show.
    if (alts.empty() && withText && !behind) {
      FiHelpLine((std::string("There is no item matching or starting with: ") + text).c_str());
    } else {
      WfListNode* list = nullptr;
      WfListNode* last = nullptr;
      // The list grows at its tail, with the first node kept as the head to print and free.
      // Without alternatives the head stays null.
      for (const std::string& a : alts) last = WfListInsAfter(last, a.c_str()), list = list ? list : last;
      FiOutColumns(list);
      WfListFree(list);
    }
    if (behind) {
      ui::line::Raise raised(ui::line::Nest().help);
      for (MenuItem* c = item->child; c; c = c->next)
        if (MenuItem* b = ui::line::BehindTransparent(c)) FiTtyShortHelp(b, text);
    }
  } else if (item->type == kItInputField) {
    if (repeat) FiHelpLine(ui::line::FieldFormatLine(item).c_str());
  } else if (item->type == kItMListBox) {
    ui::line::MListShortHelp(item, text);
  } else if (item->type == kItMatrix) {
    ui::line::MatrixShortHelp(item, text);
  } else if (item->type == kItSelection) {
    ui::line::SelectionShortHelp(item, text);
  } else if (item->type == kItToggleButton) {
    if (repeat) FiHelpLine("Please select:  ON   or:  OFF");
  } else if (item->type == kItTextEdit) {
    std::string t = "<TEXT>";
    if (item->length > 0) t += " not longer than " + std::to_string(item->length) + " characters";
    FiHelpLine((t + ".").c_str());
  }
  if (ui::line::HasLoopMark(item)) {
    FiOutAdd("  or\n");
    FiHelpLine("END");
  }
  // The closing blank line is left to the outermost call, so nested parts join up through "or".
  if (!nested) FiOutAdd("\n");
  FiOutFlush(100, nullptr);
}

namespace ui::line {

// Without titled only the heading is left out; the rules, limits and excluded values are still
// written.
void FieldHelpPage(MenuItem* f, bool titled) {
  FiOutAdd("\n");
  auto title = [titled](const char* text) {
    if (titled) FiHelpHeader(text);
  };
  std::string iv = f->bounds.empty() ? "" : FiIntervalText(f->bounds[0]);
  auto mustBe = [&] {
    if (!iv.empty()) FiHelpLine(("The number must be" + iv + ".").c_str());
  };
  char buf[200];
  switch (f->valueType) {
    case kVtInteger:
      title("Input of a whole number");
      FiHelpLine("A whole number can be entered in any format, as long as it transforms");
      FiHelpLine("to a whole number. Programming expressions can also be used.");
      FiHelpLine("Examples:    1000    1.0    2.1e3    $ 2.0**15 $\n");
      mustBe();
      // The limit of the type is shown only for a side that the interval leaves open. With a lower
      // bound alone, just the largest number is printed here.
      if (f->bounds.empty() || f->bounds[0].lowKind == 0) {
        std::snprintf(buf, sizeof buf, "The smallest acceptable whole number is: %d", -2147483647);
        FiHelpLine(buf);
      }
      if (f->bounds.empty() || f->bounds[0].highKind == 0) {
        std::snprintf(buf, sizeof buf, "The largest acceptable whole number is:   %d", 2147483647);
        FiHelpLine(buf);
      }
      break;
    case kVtReal:
    case kVtDouble: {
      bool real = f->valueType == kVtReal;
      title(real ? "Single precision numerical input" : "Double precision numerical input");
      FiHelpLine(real ? "A single precision numerical value can be entered in free format."
                      : "A double precision numerical value can be entered in free format.");
      FiHelpLine("Programming expressions can also be used.");
      FiHelpLine("Examples:     1000    1.055    2.1e-3    $ exp(3.2)*4.2 $\n");
      mustBe();
      // The first number is the largest finite float, written as a double. "Smallest" below means
      // the most negative value, -big, not the one nearest to 0.
      double big = real ? 3.4028234663852886e38 : DBL_MAX;
      const char* which = real ? "single" : "double";
      std::snprintf(buf, sizeof buf, "The smallest acceptable %s precision value is: %g", which, -big);
      FiHelpLine(buf);
      std::snprintf(buf, sizeof buf, "The largest acceptable %s precision value is:   %g", which, big);
      FiHelpLine(buf);
      break;
    }
    case kVtName:
      title("Input of a name");
      FiHelpLine("A name must start with a letter or digit (a-zA-Z0-9) and other");
      FiHelpLine("characters must be letters (a-zA-Z), underscores (_), hyphens (-)");
      FiHelpLine("or digits (0-9).");
      break;
    case kVtFilename:
    case kVtDirname:
      title(f->valueType == kVtFilename ? "Input of a file name" : "Input of a directory name");
      FiHelpLine("A file name cannot contain any embedded blank space or tab character");
      break;
    default:
      title("Text input");
      FiHelpLine("A text must be enclosed in '' if it contains blank(s) or special");
      FiHelpLine("characters.");
      break;
  }
  bool any = false;
  for (const std::string& id : f->notFromList) {
    // The lists are looked up when the help is shown. Unknown and empty ones are skipped, and the
    // heading appears once, before the first list with values.
    MenuItem* l = FiListFind(id.c_str());
    if (!l || l->listValues.empty()) continue;
    if (!any) {
      FiHelpLine(" ");
      FiHelpLine("It cannot be any of:");
      any = true;
    }
    for (const std::string& v : l->listValues) FiHelpLine(v.c_str());
  }
}

}  // namespace ui::line

namespace {
// Declared ahead because it and FiTtyDetailHelp call each other.
void DetailHelpOf(MenuItem* item, const char* text);
}  // namespace

void FiTtyDetailHelp(MenuItem* item, const char* text) {
  if (!item) return;
  // Must be tested before the depth is raised: only the outermost request clears the mark, and the
  // nested ones find it set once the page was shown.
  if (ui::line::Nest().detailDepth == 0) ui::line::Nest().selectionPageShown = 0;
  ui::line::Raise depth(ui::line::Nest().detailDepth);
  DetailHelpOf(item, text);
  // A RadioBox or OptionMenu adds the help of the items behind its
  // Transparent buttons.
  if (ui::line::HasTransparentButtons(item)) {
    ui::line::Raise raised(ui::line::Nest().help);
    for (MenuItem* c = item->child; c; c = c->next)
      if (MenuItem* b = ui::line::BehindTransparent(c)) FiTtyDetailHelp(b, text);
  }
  FiOutFlush(100, nullptr);
}

namespace {

void DetailHelpOf(MenuItem* item, const char* text) {
  if (item->type == kItSelection) {
    ui::line::SelectionDetailHelp(item, text);
    FiOutFlush(100, nullptr);
    return;
  }
  if (text && *text && item->type == kItListBox) {
    ui::line::FillChoices(item);
    // The callback gets only the choices that match the text, not the whole list.
    ui::line::HelpWithList(item, FiTtyAlternatives(item, text), item->valueType);
    FiOutFlush(100, nullptr);
    return;
  }
  // While a row is being edited, the help is that of its field, with or without a text.
  if (item->type == kItPFListBox && ui::line::PFRow(item) >= 1) {
    FiTtyDetailHelp(ui::line::PFRowField(item), text);
    return;
  }
  if (text && *text && item->type == kItPFListBox) {
    ui::line::HelpWithList(item, ui::line::Matching(item->prompts, text), kVtText);
    FiOutFlush(100, nullptr);
    return;
  }
  // With a text, the help is that of the matching children, not of the item itself; without a
  // match nothing is added.
  if (text && *text && item->type != kItTextEdit) {
    for (MenuItem* c = item->child; c; c = c->next) {
      MenuItem* rep = ui::line::Representative(c);
      std::string label = !c->labels.empty() ? c->labels[0] : FirstLabel(rep);
      std::string w = label;
      size_t a = w.find_first_not_of(' ');
      w = a == std::string::npos ? "" : w.substr(a);
      while (!w.empty() && w.back() == ' ') w.pop_back();
      for (char& ch : w)
        if (ch == ' ') ch = '-';
      // The null text asks for the child's full help; passing the pattern on would search among
      // the child's own children instead.
      if (!w.empty() && WfNameMatch(w.c_str(), text)) FiTtyDetailHelp(rep, nullptr);
    }
    FiOutFlush(100, nullptr);
    return;
  }
  int r = FiHelpShowItem(1, item);
  // Only the results 0 and 1 go on to the built-in page below; with others the help ends here.
  if (r != 0 && r != 1) {
    FiOutFlush(100, nullptr);
    return;
  }
  if (item->type == kItInputField) {
    ui::line::FieldHelpPage(item, true);
  } else if (item->type == kItMListBox) {
    ui::line::MListDetailHelp(item);
  } else if (item->type == kItMatrix) {
    ui::line::MatrixDetailHelp(item);
  } else if (item->type == kItTextEdit) {
    FiHelpHeader("Text input");
    FiHelpLine("A text must be enclosed in '' if it contains blank(s) or special");
    FiHelpLine("characters.");
    FiOutAdd("\n");
    FiHelpLine("If more than one line is input, the text input must be opened with");
    FiHelpLine("a left paranthesis: ( and closed with a right paranthesis: )");
  } else if (item->type == kItListBox || item->type == kItPFListBox ||
             (ui::line::IsMenuLike(item) && item->type != kItLabel)) {
    // Shown once per request, however many menus and lists the nested calls pass through.
    if (!ui::line::Nest().selectionPageShown) FiHelpSelectionPage(0);
    ui::line::Nest().selectionPageShown = 1;
  }
  FiOutFlush(100, nullptr);
}

}  // namespace
