// Line-mode editing of a multiple selection (MListBox): operations with an
// action word (INCLUDE, EXCLUDE, ONLY), wildcards, abbreviations and GROUP
// intervals, one at a time or a series inside parentheses.
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"

namespace ui::line {
namespace {

// Edits the selection of an MListBox item one token at a time. MListInput hands each token to
// ListToken, which reads it against the item's MState: an action word or a GROUP bound is
// remembered there, while a value goes through Apply, which changes the flags in m->selected.
// Outside parentheses one value completes the item; inside them the flags gather changes until the
// list is closed, and Finish then writes them back to m->values. The prompt, default, help and
// alternatives read the same state, so they follow the operation under way.
enum MAction : int { kMaNone = 0, kMaInclude = 1, kMaExclude = 2, kMaOnly = 3 };

// What is remembered between the tokens of one item. The initial values mean that nothing has been
// given yet, and Reset returns to them when the item completes or is left.
struct MState {
  // Stays set after a value inside parentheses, so in ( EXCLUDE A B ) the second value is excluded
  // too.
  int action = kMaNone;
  // 1 from an action word until the value that ends its operation. It differs from action, which
  // outlives that value, and so tells <<< whether there is a word to take back.
  int wordGiven = 0;
  int group = 0;  // 0 none, 1 FROM, 2 TO, 3 STEP wanted
  double from = 0, to = 0, step = 0;
  // 1 outside parentheses, where the first accepted value completes the item; 0 once ( has been
  // taken.
  int closed = 1;
  // A value has ended an operation in an open list, and the journal mark that separates it from
  // the next one is still to be written.
  int markPending = 0;
  int freshWord = 0;  // an INCLUDE or ONLY given while the selection is fresh
  // INCLUDE and ONLY values that matched nothing: the command fails when
  // the selection is stored, and its accept reads them (MenuItem::unmatched).
  FiTextList unmatched;
  // The selection as it stood before a fresh one was settled by the
  // operation under way, which <<< gives back.
  int settled = 0;
  // Filled by Settle in an open list, and meaningful while settled is 1.
  FiTextList keptValues;
  std::vector<int> keptSelected;
};

// One state per item, keyed by its address and created on first access, even by a prompt or help
// call. An entry stays until MListForget, so an item later placed at the same address would take
// over an old state.
std::map<MenuItem*, MState>& States() {
  static std::map<MenuItem*, MState> m;
  return m;
}

// The order of the names must follow MAction. The same words go to the journal, so they must also
// remain words that Keyword and ActionOf understand.
const char* ActionName(int a) {
  static const char* const names[] = {"INITIAL", "INCLUDE", "EXCLUDE", "ONLY"};
  return a >= 0 && a <= 3 ? names[a] : "???????";
}

// A valid default of the item wins even when an action is required. kMaNone comes back when an
// action is required and the item offers no default, so the user has to name one.
int DefaultAction(MenuItem* m) {
  if (m->defaultAction >= 1 && m->defaultAction <= 3) return m->defaultAction;
  return m->requiredAction ? kMaNone : kMaInclude;
}

// The static empty list lets an item without a choice be handled as one with no values, and gives
// the returned reference something lasting to refer to.
const FiTextList& Choices(MenuItem* m) {
  static const FiTextList none;
  return m->choice ? m->choice->choices : none;
}

int ValueType(MenuItem* m) { return m->choice ? m->choice->valueType : kVtText; }

// Rebuilds the flags from the stored values by exact, case-sensitive comparison. A value that is
// no longer among the choices gets no flag, so the next Store drops it.
void SyncFlags(MenuItem* m) {
  const FiTextList& c = Choices(m);
  m->selected.assign(c.size(), 0);
  for (size_t i = 0; i < c.size(); ++i)
    for (const std::string& v : m->values)
      if (v == c[i]) m->selected[i] = 1;
}

// Values come out in the order of the choices, not in the order typed: with choices A, B, C the
// input ( C A ) stores A, C.
void Store(MenuItem* m) {
  const FiTextList& c = Choices(m);
  m->values.clear();
  for (size_t i = 0; i < c.size() && i < m->selected.size(); ++i)
    if (m->selected[i]) m->values.push_back(c[i]);
}

void Reset(MState& s) { s = MState(); }

// A FRESH selection keeps what the update put until the command's first
// operation takes effect: one that sets the selection (SETS: a value
// included or the only one; an INCLUDE or ONLY given before) starts from
// the item's default, EXCLUDE works on the selection that stands.
void Settle(MenuItem* m, MState& s, bool sets) {
  if (!m->freshPending) return;
  // A copy is needed just inside parentheses, where <<< can take back one operation and carry on.
  // Outside them <<< leaves the item altogether.
  if (!s.closed) {
    s.settled = 1;
    s.keptValues = m->values;
    s.keptSelected = m->selected;
  }
  // With neither condition met, as for a plain EXCLUDE, the selection stays as it is and merely
  // stops being fresh.
  if (sets || s.freshWord) {
    m->values = m->defaults;
    SyncFlags(m);
  }
  m->freshPending = 0;
  s.freshWord = 0;
}

// An action word given: INCLUDE and ONLY on a fresh selection set it
// anew; another word ends an INCLUDE or ONLY given before.
void ActionGiven(MenuItem* m, MState& s, int action) {
  // In ( INCLUDE EXCLUDE A ) on a fresh selection, INCLUDE sets freshWord, and EXCLUDE then
  // settles the selection to the defaults before A is taken out of them.
  if (action == kMaInclude || action == kMaOnly)
    s.freshWord = m->freshPending;
  else if (s.freshWord)
    Settle(m, s, false);
  s.action = action;
  s.wordGiven = 1;
}

// What the operation under way outside parentheses logged (its action
// words, a GROUP begun) is dropped from the journal, and so from what sets
// a fresh selection.
void Unsay(MState& s) {
  FiJnlDiscard(1);
  // Without this, INCLUDE followed by EXCLUDE outside parentheses would make ActionGiven settle to
  // the defaults, although the INCLUDE has been dropped. EXCLUDE is to work on the selection that
  // stands.
  s.freshWord = 0;
}

// The action keyword the word abbreviates (an exact match wins), or "".
std::string Keyword(const std::string& word, bool withGroup) {
  std::vector<const char*> k = {"ONLY", "INCLUDE", "EXCLUDE"};
  if (withGroup) k.push_back("GROUP");
  // Ambiguous and unknown words both give a negative index and so "", which lets the caller go on
  // to try the word as a value.
  int hit = WfVecAbbrevFind(k.data(), static_cast<int>(k.size()), word.c_str());
  return hit >= 0 ? k[static_cast<size_t>(hit)] : "";
}

int ActionOf(const std::string& kw) {
  if (kw == "INCLUDE") return kMaInclude;
  if (kw == "EXCLUDE") return kMaExclude;
  if (kw == "ONLY") return kMaOnly;
  return kMaNone;
}

// Applies the action to the choices the value matches; true when any did.
// An INCLUDE or ONLY value that matched none is added to MISSED.
bool Apply(MenuItem* m, MState& s, const std::string& value, FiTextList& missed) {
  // The default action becomes current and is logged by name, so the journal states the action
  // even when the user left it out.
  if (s.action == kMaNone) {
    s.action = DefaultAction(m);
    FiJnlLog(kTkWord, ActionName(s.action), m);
  }
  const FiTextList& c = Choices(m);
  std::vector<size_t> hits;
  int vt = ValueType(m);
  // A wildcard or a number may hit several choices, while an abbreviation must settle on one. The
  // wildcard test comes first, so a pattern also works on numeric choices.
  if (WfHasWildcard(value.c_str())) {
    for (size_t i = 0; i < c.size(); ++i)
      if (WfWildMatch(value.c_str(), c[i].c_str(), 0)) hits.push_back(i);
  } else if (FiIsNumberType(vt)) {
    hits = FiNamedNumbers(vt, value.c_str(), c, FiChoicesAreDirections(m));
  } else {
    std::vector<const char*> v;
    for (const std::string& t : c) v.push_back(t.c_str());
    int hit = WfVecAbbrevFind(v.data(), static_cast<int>(v.size()), value.c_str());
    // -1 means ambiguous. Other negative results fall through with no hits and are reported as a
    // failed match below.
    if (hit == -1) {
      Say(101, "Ambiguous input: " + value + "\n");
      if (s.action != kMaExclude) missed.push_back(value);
      return false;
    }
    if (hit >= 0) hits.push_back(static_cast<size_t>(hit));
  }
  if (hits.empty()) {
    FiOutAdd(((!m->prompts.empty() ? m->prompts[0] : FirstLabel(m)) + ": Cannot match: " + value + "\n").c_str());
    if (s.action != kMaExclude) missed.push_back(value);
    return false;
  }
  // Settling waits until a match is certain, so a mistyped value leaves a fresh selection alone.
  // It must also precede the flag changes below, because it may reload all flags from the
  // defaults.
  Settle(m, s, s.action != kMaExclude);
  // ONLY clears once and then turns into INCLUDE. In ( ONLY A B ) the value A replaces the
  // selection and B is added to it; the values of one GROUP add up in the same way.
  if (s.action == kMaOnly) {
    m->selected.assign(c.size(), 0);
    s.action = kMaInclude;
    for (size_t i : hits) m->selected[i] = 1;
    return true;
  }
  for (size_t i : hits) m->selected[i] = s.action == kMaExclude ? 0 : 1;
  return true;
}

// The selection stored: the item completes. A value that matched nothing
// fails the command, which still works on the values that matched.
int Finish(MenuItem* m, MState& s) {
  // The unmatched values must be copied to the item before Reset empties them. However many there
  // are, they count as one failure.
  Store(m);
  m->unmatched = s.unmatched;
  if (!s.unmatched.empty()) rt::CountFailure();
  Reset(s);
  return kInComplete;
}

// After a value or a GROUP: completes a closed item, asks for more when open.
int AfterValue(MenuItem* m, MState& s, bool matched, const FiTextList& missed) {
  // Outside parentheses an INCLUDE or ONLY that matched nothing is refused and can be typed again,
  // while an EXCLUDE that matched nothing completes. A GROUP that matched in part completes too,
  // but its missed values make the command fail.
  if (s.closed) {
    bool ok = matched || s.action == kMaExclude;
    if (!ok) {
      FiOutFlush(102, nullptr);
      return kInRefused;
    }
    FiOutFlush(100, nullptr);
    s.unmatched.insert(s.unmatched.end(), missed.begin(), missed.end());
    return Finish(m, s);
  }
  // In an open list a value without a match is not refused: it is collected here, and the failure
  // is counted when the list is finished.
  FiOutFlush(100, nullptr);
  s.unmatched.insert(s.unmatched.end(), missed.begin(), missed.end());
  s.wordGiven = 0;
  // The operation is over, so the copies are dropped and <<< can no longer undo it. The action
  // stays current for the next value.
  s.settled = 0;
  s.keptValues.clear();
  s.keptSelected.clear();
  s.markPending = 1;
  return kInMore;
}

// Whole-number and name items need integer text to match their choices. Rounding absorbs the drift
// of repeated steps, so 2.9999999 becomes "3". The text is owned here and must be freed.
std::string NumberText(MenuItem* m, double v) {
  int vt = ValueType(m);
  char* t = (vt == kVtInteger || vt == kVtName) ? WfIntText(static_cast<int>(std::lround(v))) : WfDblText(v);
  std::string r = t ? t : "";
  std::free(t);
  return r;
}

// Takes FROM, TO and STEP in turn, with s.group telling which is due. After a refused step
// MListInput restores the state, so the step alone is asked for again.
int GroupValue(MenuItem* m, MState& s, double v) {
  if (s.group == 1) {
    s.from = v;
    s.group = 2;
    return kInMore;
  }
  if (s.group == 2) {
    s.to = v;
    s.group = 3;
    return kInMore;
  }
  if (v == 0) {
    Say(102, "The step cannot be 0\n");
    return kInRefused;
  }
  std::vector<double> values;
  if (!GroupValues(s.from, s.to, v, values)) return kInRefused;
  s.step = v;
  bool matched = false;
  FiTextList missed;
  // Apply must stand to the left of ||. The other way round, evaluation would stop at the first
  // match and the remaining values of the group would not be applied.
  for (double x : values) matched = Apply(m, s, NumberText(m, x), missed) || matched;
  s.group = 0;
  return AfterValue(m, s, matched, missed);
}

int Select(MenuItem* m, MState& s, const std::string& value) {
  FiTextList missed;
  const bool matched = Apply(m, s, value, missed);
  return AfterValue(m, s, matched, missed);
}

int Refuse(const std::string& text) {
  Say(102, text);
  return kInRefused;
}

// <<< inside parentheses: the operation under way (an action word, a
// GROUP) leaves the journal back to the mark of the one before, the
// selection is as it stood then, and no action stays current.
void TakeBack(MenuItem* m, MState& s) {
  FiJnlDiscard(-1);
  // If this operation did not settle the selection, there is nothing to restore: the flags change
  // when a value is applied, and that value ends the operation. Setting freshPending again lets
  // the next operation settle anew.
  if (s.settled) {
    m->values = s.keptValues;
    m->selected = s.keptSelected;
    m->freshPending = 1;
  }
  s.settled = 0;
  s.action = kMaNone;
  s.group = 0;
  s.wordGiven = 0;
  s.freshWord = 0;
}

// Interprets one token according to the state. It may return kInRefused with the state half
// changed, since MListInput puts it back.
int ListToken(MenuItem* m, MState& s, FiToken& token) {
  if (m->freshPending && s.closed && (token.kind == kTkDefault || token.kind == kTkDefaults) && !m->values.empty()) {
    // ":" and ";" keep the selection the update put, written out whole,
    // also after action words.
    if (s.action != kMaNone) Unsay(s);
    // The whole selection is written to the journal here, so the token's own text is cleared.
    MListJournal(m);
    token.typed.clear();
    m->freshPending = 0;
    Reset(s);
    return kInComplete;
  }
  // Before any action the flags are reloaded from the stored values. Later, or inside parentheses,
  // they hold changes not yet stored, which a reload would lose.
  if (s.action == kMaNone && s.closed) SyncFlags(m);
  // The choices may have been refilled since the last token. Apply indexes the flags by choice, so
  // both must have the same length.
  if (m->selected.size() != Choices(m).size()) m->selected.resize(Choices(m).size(), 0);
  if (s.markPending) {
    FiJnlLogOpenList(m);
    s.markPending = 0;
  }
  // While this holds, names and quoted texts are read as action words, not as values.
  bool required = s.action == kMaNone && m->requiredAction;
  int vt = ValueType(m);
  const std::string& typed = token.typed;
  const std::string selectAction = "Cannot understand: " + typed + ". Please select an action.\n";
  const std::string giveName = "Cannot understand: " + typed + ". Please give a name.\n";
  const std::string giveNumber = "Cannot understand: " + typed +
                                 (vt == kVtInteger ? ". Please give a whole number.\n" : ". Please give a number.\n");
  const std::string finishGroup = "Cannot understand: " + typed + ". Please finish the group specification.\n";
  switch (token.kind) {
    case kTkInt:
    case kTkReal:
      if (required) return Refuse(selectAction);
      // A name item takes an integer as a value if it is also a valid name. The bounds of a GROUP
      // are exempt, as they are numbers and not names.
      if (token.kind == kTkInt && vt == kVtName && !IsValidName(token.text.c_str()) && s.group == 0)
        return Refuse(giveName);
      if (token.kind == kTkReal) {
        if (vt == kVtName && s.group == 0) return Refuse(giveName);
        if (vt == kVtInteger || (vt == kVtName && s.group))
          return Refuse("Cannot understand: " + typed + ". Please give a whole number.\n");
      }
      if (s.group) return GroupValue(m, s, token.dval);
      return Select(m, s, token.text);
    case kTkQuoted:
      if (required) {
        int a = ActionOf(Keyword(token.text, false));
        if (a == kMaNone) return Refuse(selectAction);
        ActionGiven(m, s, a);
        token.typed = ActionName(a);
        return kInMore;
      }
      // Once an action is settled, quoted text is not tested for keywords, so "ONLY" in quotes
      // selects a choice of that name.
      if (vt == kVtName && !IsValidName(token.text.c_str())) return Refuse(giveName);
      return Select(m, s, token.text);
    case kTkName: {
      if (required) {
        int a = ActionOf(Keyword(token.text, false));
        if (a == kMaNone) return Refuse(selectAction);
        ActionGiven(m, s, a);
        token.typed = ActionName(a);
        return kInMore;
      }
      if (s.group) return Refuse(finishGroup);
      std::string kw = Keyword(token.text, true);
      // A keyword typed in full beats any choice, but an abbreviation gives way. For EX, a choice
      // named EX is selected, a choice EXTRA makes the input ambiguous, and with neither it means
      // EXCLUDE.
      if (!kw.empty() && !WfStrEqNoCase(kw.c_str(), token.text.c_str())) {
        bool equalChoice = false, abbrevChoice = false;
        for (const std::string& c : Choices(m)) {
          if (WfStrEqNoCase(c.c_str(), token.text.c_str()))
            equalChoice = true;
          else if (WfAbbrevMatch(c.c_str(), token.text.c_str()))
            abbrevChoice = true;
        }
        if (equalChoice) return Select(m, s, token.text);
        if (abbrevChoice) return Refuse("Ambiguous input: " + token.text + "\n");
      }
      if (kw == "GROUP") {
        s.group = 1;
        if (s.action == kMaNone) {
          s.action = DefaultAction(m);
          FiJnlLog(kTkWord, ActionName(s.action), m);
        }
        token.typed = "GROUP";
        return kInMore;
      }
      if (!kw.empty()) {
        // Outside parentheses a second action word replaces the first, whose journal entry is
        // dropped before the new word is taken.
        if (s.closed && s.wordGiven) Unsay(s);
        ActionGiven(m, s, ActionOf(kw));
        token.typed = kw;
        return kInMore;
      }
      if (vt == kVtName || vt == kVtText) return Select(m, s, token.text);
      return Refuse(FiIsNumberType(vt) ? giveNumber : giveName);
    }
    case kTkWord:
    case kTkOpen:
    case kTkClose:
      if (required && token.kind == kTkWord) return Refuse(selectAction);
      if (s.group) return Refuse(finishGroup);
      if (token.kind == kTkOpen) {
        // A ( counts before any action word. Given later, or twice, it is ignored with a message
        // and not refused, so the operation under way carries on.
        if (s.closed && !s.wordGiven) {
          s.closed = 0;
          return kInMore;
        }
        Say(100, s.closed ? "A start paranthesis cannot be entered after the selection has begun.\n"
                          : "Repeated use of selection start ignored: (\n");
        token.typed.clear();  // ignored: the journal has the list as it was taken
        return kInMore;
      }
      if (token.kind == kTkClose) {
        // An INCLUDE or ONLY with no value after it still resets a fresh selection to the defaults
        // here; a bare ( ) keeps it.
        Settle(m, s, false);
        return Finish(m, s);
      }
      if (WfHasWildcard(token.text.c_str()) || vt == kVtText) return Select(m, s, token.text);
      return Refuse("Cannot understand: " + typed + ".\n");
    case kTkDefault:
    case kTkDefaults: {
      int def = DefaultAction(m);
      // When an action is still required, the default token supplies the action and the item goes
      // on to ask for values.
      if (required && def != kMaNone) {
        s.action = def;
        token.typed = ActionName(def);
        return kInMore;
      }
      bool any = false;
      for (int f : m->selected) any = any || f;
      // An open list can be ended even when empty. Outside parentheses there must be a selection
      // to keep, or there is no default.
      if (!s.closed || any) {
        if (s.closed && s.action != kMaNone) Unsay(s);
        token.typed = s.closed ? "( )" : ")";
        Settle(m, s, false);
        return Finish(m, s);
      }
      return Refuse("There is no default.\n");
    }
    case kTkBack:
      // With an operation under way in an open list, <<< undoes just that one. Otherwise it leaves
      // the item without Store, so the flags changed in the list are not written to the values.
      if (!s.closed && (s.wordGiven || s.group)) {
        TakeBack(m, s);
        token.kind = kTkEnd;
        return kInMore;
      }
      Reset(s);
      return kInComplete;
    case kTkAbort: Reset(s); return kInComplete;
    default: return Refuse("Cannot understand: " + typed + ".\n");
  }
}

}  // namespace

int MListInput(MenuItem* m, FiToken& token) {
  FiFillNamedLists(0, m, m->choice ? m->choice->lists : FiTextList());
  MState& s = States()[m];
  // This copy covers the state but not the item, so code in ListToken that refuses a token must do
  // so before it changes the selection.
  const MState before = s;
  const int r = ListToken(m, s, token);
  // A refused token leaves the selection as it stood: the action it made
  // current for itself is not, and an answer in parentheses may follow.
  if (r == kInRefused) s = before;
  return r;
}

// The table entries close the bracket opened before them, giving for example "Objects (INCLUDE)"
// or "Objects (INCLUDE (Group From))".
std::string MListPrompt(MenuItem* m) {
  MState& s = States()[m];
  std::string p = !m->prompts.empty() ? m->prompts[0] : FirstLabel(m);
  if (s.action == kMaNone && m->requiredAction)
    p += " (Select Action";
  else
    p += std::string(" (") + ActionName(s.action != kMaNone ? s.action : DefaultAction(m));
  static const char* const g[] = {")", " (Group From))", " (Group To))", " (Group Step))"};
  return p + g[s.group >= 0 && s.group <= 3 ? s.group : 0];
}

// Must agree with what ListToken does on a default token: the default action where one is
// required, else ")" if the list is open or something is selected. A GROUP under way has no
// default.
bool MListDefault(MenuItem* m, std::string& out) {
  MState& s = States()[m];
  if (s.action == kMaNone && m->requiredAction) {
    int d = DefaultAction(m);
    if (d == kMaNone) return false;
    out = ActionName(d);
    return true;
  }
  bool any = false;
  // The flags are reloaded outside parentheses only, because in an open list they hold changes not
  // yet stored.
  if (s.closed) {
    SyncFlags(m);
    for (int f : m->selected) any = any || f;
  }
  if ((s.closed && !any) || s.group) return false;
  out = ")";
  return true;
}

void MListShortHelp(MenuItem* m, const char* text) {
  MState& s = States()[m];
  if (s.action == kMaNone && m->requiredAction) {
    FiHelpLine(s.closed ? "Please type ( or select between the actions:" : "Please select between the actions:");
    FiHelpLine("     INCLUDE  EXCLUDE  ONLY");
    return;
  }
  if (s.group && (!text || !*text)) {
    bool whole = ValueType(m) == kVtInteger || ValueType(m) == kVtName;
    static const char* const first[] = {"", "Please specify the starting ", "Please specify the last ",
                                        "Please specify the "};
    static const char* const last[] = {"", "in the group (<FROM> <to> <step>).", "in the group (<from> <TO> <step>).",
                                       "step in the group (<from> <to> <STEP>)."};
    std::string kind =
        s.group == 3 ? (whole ? "whole number " : "numerical ") : (whole ? "whole number " : "numerical value ");
    FiHelpLine((std::string(first[s.group]) + kind + last[s.group]).c_str());
    return;
  }
  FiFillNamedLists(0, m, m->choice ? m->choice->lists : FiTextList());
  if (s.closed && s.action == kMaNone) SyncFlags(m);
  FiHelpLine("Available values (selected values are shown in parentheses):");
  WfListNode* list = nullptr;
  WfListNode* last = nullptr;
  const FiTextList& c = Choices(m);
  for (size_t i = 0; i < c.size(); ++i) {
    if (text && *text && !WfNameMatch(c[i].c_str(), text)) continue;
    // The lists were refilled just above, so there may be more choices than flags; those beyond
    // the end show as not selected.
    std::string t = i < m->selected.size() && m->selected[i] ? "(" + c[i] + ")" : c[i];
    last = WfListInsAfter(last, t.c_str());
    // The first node is kept for printing and freeing, while last moves on so that each choice is
    // appended in order.
    if (!list) list = last;
  }
  FiOutColumns(list);
  WfListFree(list);
}

// The lines that begin with bare <objects> depend on the item's default action, so the text shows
// what a value without an action word does.
void MListDetailHelp(MenuItem* m) {
  int def = DefaultAction(m);
  FiHelpHeader("Multiple selection in list of items - Line mode");
  for (const char* l : {"A selection in line mode is composed of one or more operations. If",
                        "more than one operation is required, the selection must be enclosed", "in parantheses: ( )"})
    FiHelpLine(l);
  FiOutAdd("\n");
  FiHelpLine("A single operation consists of an action, usually followed by a");
  FiHelpLine("specification of objects.");
  if (!m->requiredAction) {
    FiHelpLine("The action need not be given. The default action is the previous");
    FiHelpLine((std::string("action used, and is initially set to: ") + ActionName(def)).c_str());
  }
  FiHelpLine("The legal operations are:");
  FiOutAdd("\n");
  if (def == kMaOnly) FiHelpLine("<objects>            Set the current selection to <objects>.");
  FiHelpLine("ONLY      <objects>  Set the current selection to <objects>.");
  FiHelpLine("                     This sets the default action to: INCLUDE");
  if (def == kMaInclude) FiHelpLine("<objects>            Include <objects> in the current selection.");
  FiHelpLine("INCLUDE   <objects>  Include <objects> in the current selection.");
  FiHelpLine("EXCLUDE   <objects>  Exclude <objects> from the current selection.");
  if (def == kMaExclude) FiHelpLine("<objects>            Exclude <objects> in the current selection.");
  FiOutAdd("\n");
  for (const char* l : {"The specification of <objects> may include a wildcard specification",
                        "or an abbreviation, but not both. The input case is not significant.",
                        "It may also be an interval of numerical values, specified as:", "GROUP <from> <to> <step> ."})
    FiHelpLine(l);
  FiOutAdd("\n");
  FiHelpSubheader("Help");
  for (const char* l : {"A single question mark will produce a list of all available items with",
                        "selected items shown in paranthesis. If the question mark is prefixed",
                        "with a text, only those items matching the text are listed.",
                        "Thus, typing:  *?  is equivalent to typing:  ?"})
    FiHelpLine(l);
  FiOutAdd("\n");
  for (const char* l :
       {"A double question mark:  ??  produces this text and some more specific",
        "help if this is available. The ?? may be prefixed by a text to get",
        "information on only those items matching the text. Such information", "may not always be available."})
    FiHelpLine(l);
  FiHelpSubheader("Examples");
  for (const char* l : {"SELECT OBJECT *                     % Select all objects",
                        "SELECT OBJECT ONLY A*1              % Disregard previous selection",
                        "SELECT OBJECT ( B* A123 C45 )       % Note the necessary ( )",
                        "SELECT OBJECT ( AB* EXCL AB&C* )    % INCLUDE is the default"})
    FiHelpLine(l);
  FiHelpHeader(nullptr);
}

// The words that can come next: LOOP or END and ( before anything is given, ) in an open list.
// GROUP is left out until a required action has been chosen, as ListToken would not accept it.
std::vector<std::string> MListAlternatives(MenuItem* m) {
  const MState& s = States()[m];
  std::vector<std::string> out;
  if (s.closed && s.action == kMaNone && s.group == 0) {
    out.emplace_back(HasLoopMark(m) ? "END" : "LOOP");
    out.emplace_back("(");
  } else if (!s.closed) {
    out.emplace_back(")");
  }
  for (const char* w : {"EXCLUDE", "INCLUDE", "ONLY"}) out.emplace_back(w);
  if (!(s.action == kMaNone && m->requiredAction)) out.emplace_back("GROUP");
  const FiTextList& c = Choices(m);
  out.insert(out.end(), c.begin(), c.end());
  return out;
}

// Values A and C are written as ( ONLY A C ), with a mark between the two. ONLY makes a replay
// replace whatever is selected, and its turn into INCLUDE in Apply lets the later values add to
// the first.
void MListJournal(MenuItem* m) {
  FiJnlLog(kTkOpen, "(", m);
  FiJnlLog(kTkWord, "ONLY", m);
  for (size_t i = 0; i < m->values.size(); ++i) {
    if (i > 0) FiJnlLogOpenList(m);
    FiJnlLogValue(m->values[i].c_str(), m);
  }
  FiJnlLog(kTkClose, ")", m);
}

void MListForget(MenuItem* m) { States().erase(m); }

void ResetListEditForTests() { States().clear(); }

}  // namespace ui::line
