// Line-mode editing of a matrix: rows of typed columns changed by action
// words (EXCLUDE, INCLUDE, INSERT-BEFORE, ONLY, OVERWRITE, LIST), GROUP
// intervals for one-column matrices, one operation at a time or a series
// inside parentheses.
#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "ui/journal.h"
#include "ui/line/line_internal.h"

namespace ui::line {
namespace {

enum XAction : int { kXaNone = 0, kXaExclude = 1, kXaInclude = 2, kXaInsert = 3, kXaOnly = 4, kXaOverwrite = 5 };

struct XState {
  int action = kXaNone;
  int position = 0;  // 0 at the bottom, else a row number from 1
  int posWanted = 0;
  size_t column = 0;
  FiTextList row;
  int group = 0;
  double from = 0, to = 0, step = 0;
  // The journal and the action before the GROUP under way, which a GROUP
  // that its refusal ended gives back.
  size_t groupMark = 0;
  int actionBeforeGroup = kXaNone;
  int closed = 1;
  int markPending = 0;
  // The table starts empty at the next row or at the end of the operation:
  // after ONLY, or an INCLUDE given while the table is fresh.
  int freshWord = 0;
  int wordGiven = 0;  // the operation under way began with an action word
  // The rows (and freshness) as they stood before the operation under way
  // settled the table, which <<< gives back, and ";" after action words.
  int settled = 0;
  std::vector<FiTextList> keptRows;
  int keptFresh = 0;
};

const char* ActionName(int a) {
  static const char* const names[] = {"INITIAL", "EXCLUDE", "INCLUDE", "INSERT", "ONLY", "OVERWRITE"};
  return a >= 0 && a <= 5 ? names[a] : "???????";
}

int DefaultAction(MenuItem* m) {
  if (m->defaultAction >= 1 && m->defaultAction <= 5) return m->defaultAction;
  return m->requiredAction ? kXaNone : kXaInclude;
}

const std::vector<MenuItem*>& Columns(MenuItem* m) {
  const std::vector<MenuItem*>& c = FiMatrixColumns(m);
  if (m->columnValues.size() < c.size()) m->columnValues.resize(c.size());
  return c;
}

size_t RowCount(MenuItem* m) { return m->columnValues.empty() ? 0 : m->columnValues[0].size(); }

std::string ColumnLabel(MenuItem* c) { return FirstLabel(c); }

bool IsNumberColumn(MenuItem* col) { return FiIsNumberType(col->valueType); }

// The rows whose value in column K the given text names: by a wildcard,
// as a number of a column of numbers, else as the same text.
std::vector<bool> Named(MenuItem* m, size_t k, const std::string& given) {
  const FiTextList& values = m->columnValues[k];
  std::vector<bool> named(values.size(), false);
  MenuItem* col = Columns(m)[k];
  if (!WfHasWildcard(given.c_str()) && IsNumberColumn(col)) {
    for (size_t r : FiNamedNumbers(col->valueType, given.c_str(), values)) named[r] = true;
    return named;
  }
  for (size_t r = 0; r < values.size(); ++r)
    named[r] = WfHasWildcard(given.c_str()) ? WfWildMatch(given.c_str(), values[r].c_str(), 0) != 0
                                            : WfStrEqNoCase(given.c_str(), values[r].c_str()) != 0;
  return named;
}

// The tables keyed by their first columns (ui::KeyTable).
struct KeyedTable {
  std::vector<ui::KeyColumn> keys;
  FiTextList idents;  // of every column
};

// The module's state: each table's operation under way, the keyed tables,
// and the EXCLUDEs of a keyed table that removed nothing since the table
// was taken up (each fails the command once the table is complete).
struct MatrixState {
  std::map<MenuItem*, XState> states;
  std::vector<KeyedTable> keyed;
  std::map<MenuItem*, int> unmatched;
};

MatrixState& M() {
  static MatrixState m;
  return m;
}

std::map<MenuItem*, XState>& States() { return M().states; }
std::vector<KeyedTable>& KeyedTables() { return M().keyed; }
std::map<MenuItem*, int>& Unmatched() { return M().unmatched; }

const KeyedTable* KeysOf(const MenuItem* m) {
  for (const KeyedTable& t : KeyedTables())
    if (t.idents == m->idents) return &t;
  return nullptr;
}

// The rows of a keyed table whose keys the given row names: a wildcard by
// its match, a number within the key's tolerance.
std::vector<size_t> RowsAt(MenuItem* m, const KeyedTable& t, const FiTextList& row) {
  std::vector<size_t> rows;
  for (size_t r = 0; r < RowCount(m); ++r) {
    bool at = true;
    for (size_t k = 0; k < t.keys.size() && at; ++k) {
      const std::string& stored = m->columnValues[k][r];
      double a = 0, b = 0;
      if (WfHasWildcard(row[k].c_str()))
        at = WfWildMatch(row[k].c_str(), stored.c_str(), 0) != 0;
      else
        at = WfTextToDbl(row[k].c_str(), a) && WfTextToDbl(stored.c_str(), b) &&
             std::fabs(a - b) <= t.keys[k].tolerance();
    }
    if (at) rows.push_back(r);
  }
  return rows;
}

// The keys of the given row as told: "0.750", "30.00 0.750".
std::string KeysText(const KeyedTable& t, const FiTextList& row) {
  std::string text;
  for (size_t k = 0; k < t.keys.size(); ++k) {
    std::string told = row[k];
    double v = 0;
    if (!WfHasWildcard(told.c_str()) && WfTextToDbl(told.c_str(), v)) {
      char b[64];
      std::snprintf(b, sizeof b, "%.*f", t.keys[k].decimals, v);
      told = b;
    }
    text += (k > 0 ? " " : "") + told;
  }
  return text;
}

// The rows that the given row names in every column.
std::vector<size_t> MatchingRows(MenuItem* m, const FiTextList& row) {
  std::vector<bool> all(RowCount(m), true);
  for (size_t k = 0; k < Columns(m).size(); ++k) {
    const std::vector<bool> named = Named(m, k, row[k]);
    for (size_t r = 0; r < all.size(); ++r) all[r] = all[r] && named[r];
  }
  std::vector<size_t> rows;
  for (size_t r = 0; r < all.size(); ++r)
    if (all[r]) rows.push_back(r);
  return rows;
}

void InsertRow(MenuItem* m, size_t at, const FiTextList& row) {
  for (size_t k = 0; k < m->columnValues.size(); ++k) {
    FiTextList& c = m->columnValues[k];
    c.insert(c.begin() + static_cast<long>(std::min(at, c.size())), row[k]);
  }
}

void EraseRow(MenuItem* m, size_t r) {
  for (FiTextList& c : m->columnValues) c.erase(c.begin() + static_cast<long>(r));
}

void Reset(XState& s) { s = XState(); }

// A FRESH table keeps the rows the update put until the command's first
// operation takes effect: one that sets rows (SETS: a row included or the
// only row; an INCLUDE or ONLY given before) starts from an empty table,
// EXCLUDE, INSERT-BEFORE and OVERWRITE work on the rows that stand. ONLY
// empties any table so, also when no row follows it: ( ONLY ) leaves the
// table empty, as the journal text of an empty table gives it.
void Settle(MenuItem* m, XState& s, bool sets) {
  const bool clear = s.freshWord || (m->freshPending && sets);
  if (!m->freshPending && !clear) return;
  s.settled = 1;
  s.keptRows = m->columnValues;
  s.keptFresh = m->freshPending;
  if (clear)
    for (FiTextList& c : m->columnValues) c.clear();
  m->freshPending = 0;
  s.freshWord = 0;
}

int Refuse(const std::string& text, int channel = 102) {
  Say(channel, text);
  return kInRefused;
}

// The column widths of LIST and of the journal text.
std::vector<size_t> Widths(MenuItem* m, bool withLabels) {
  const auto& cols = Columns(m);
  std::vector<size_t> w(cols.size(), 0);
  for (size_t k = 0; k < cols.size(); ++k) {
    if (withLabels) w[k] = ColumnLabel(cols[k]).size();
    if (m->columnValues[k].empty()) w[k] = std::max<size_t>(w[k], 6);
    for (const std::string& v : m->columnValues[k]) {
      char* q = FiJnlQuote(v.c_str());
      w[k] = std::max(w[k], std::string(q ? q : "").size());
      std::free(q);
    }
    if (cols[k]->valueType == kVtText) w[k] += 2;
  }
  return w;
}

std::string RowText(MenuItem* m, size_t r, const std::vector<size_t>& w, bool trimEnd) {
  std::string t;
  for (size_t k = 0; k < m->columnValues.size(); ++k) {
    std::string v = m->columnValues[k][r];
    size_t a = v.find_first_not_of(' ');
    v = a == std::string::npos ? "" : v.substr(a, v.find_last_not_of(' ') - a + 1);
    char* q = FiJnlQuote(v.c_str());
    std::string qv = q ? q : "";
    std::free(q);
    if (k > 0) t += "   ";
    t += qv;
    if (k + 1 < m->columnValues.size() && qv.size() < w[k]) t += std::string(w[k] - qv.size(), ' ');
  }
  if (trimEnd)
    while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

void List(MenuItem* m) {
  if (RowCount(m) == 0) {
    FiHelpLine("No values have been entered.");
    FiOutFlush(100, nullptr);
    return;
  }
  const auto& cols = Columns(m);
  std::vector<size_t> w = Widths(m, true);
  std::string head;
  for (size_t k = 0; k < cols.size(); ++k) {
    std::string l = ColumnLabel(cols[k]);
    if (k > 0) head += "   ";
    head += l;
    if (k + 1 < cols.size() && l.size() < w[k]) head += std::string(w[k] - l.size(), ' ');
  }
  FiHelpLine(head.c_str());
  for (size_t r = 0; r < RowCount(m); ++r) FiHelpLine(RowText(m, r, w, true).c_str());
  FiOutFlush(100, nullptr);
}

// Applies an action word; kInRefused when a row position cannot be given.
int ApplyWord(MenuItem* m, XState& s, int action, bool listWord, FiToken& token) {
  if (listWord) {
    List(m);
    token.typed.clear();
    return kInMore;
  }
  // A row position is asked of the rows that stand: none when the table
  // is to start empty.
  if ((action == kXaInsert || action == kXaOverwrite) && (RowCount(m) == 0 || s.freshWord))
    return Refuse("Cannot select a value, there is none available.\n");
  if (action == kXaOnly)
    s.freshWord = 1;
  else if (action == kXaInclude)
    s.freshWord = s.freshWord || m->freshPending;
  else if (s.freshWord)
    Settle(m, s, false);
  s.action = action;
  s.wordGiven = 1;
  s.posWanted = 0;
  if (action == kXaInclude) s.position = 0;
  if (action == kXaOnly) s.position = 1;
  if (action == kXaInsert || action == kXaOverwrite) s.posWanted = 1;
  token.typed = ActionName(action);
  return kInMore;
}

// Matches a word against the action names: the action, 6 for LIST, 7 for
// GROUP, 0 none, -1 ambiguous.
int ActionWord(const std::string& word, bool withGroup) {
  std::vector<const char*> names = {"EXCLUDE", "INCLUDE", "INSERT-BEFORE", "ONLY", "OVERWRITE", "LIST"};
  if (withGroup) names.push_back("GROUP");
  int hit = WfVecAbbrevFind(names.data(), static_cast<int>(names.size()), word.c_str());
  if (hit == -1) return -1;
  if (hit < 0) return 0;
  static const int codes[] = {kXaExclude, kXaInclude, kXaInsert, kXaOnly, kXaOverwrite, 6, 7};
  return codes[hit];
}

int ApplyRow(MenuItem* m, XState& s, const FiTextList& row) {
  if (s.posWanted) {
    const std::vector<size_t> hits = MatchingRows(m, row);
    if (hits.size() == 1) {
      Settle(m, s, false);
      s.position = static_cast<int>(hits[0]) + 1;
      s.posWanted = 0;
      return kInMore;
    }
    std::string t = hits.empty() ? "Cannot match:" : "Ambiguous match:";
    for (const std::string& v : row) t += "   " + v;
    return Refuse(t + "\n", 101);
  }
  Settle(m, s, s.action == kXaInclude || s.action == kXaOnly);
  const size_t rows = RowCount(m);
  switch (s.action) {
    case kXaExclude: {
      // A keyed table removes the rows at the keys typed, and says when
      // there is none.
      const KeyedTable* keyed = KeysOf(m);
      const std::vector<size_t> hits = keyed ? RowsAt(m, *keyed, row) : MatchingRows(m, row);
      if (keyed && hits.empty()) {
        Say(102, "No row at " + KeysText(*keyed, row) + "\n");
        ++Unmatched()[m];
      }
      for (auto r = hits.rbegin(); r != hits.rend(); ++r) {
        EraseRow(m, *r);
        if (s.position > static_cast<int>(*r) + 1) --s.position;
      }
      break;
    }
    case kXaInclude:
      InsertRow(m, s.position == 0 ? rows : static_cast<size_t>(s.position - 1), row);
      if (s.position > 0) ++s.position;
      break;
    case kXaInsert:
      InsertRow(m, s.position == 0 ? rows : static_cast<size_t>(s.position - 1), row);
      if (s.position > 0) ++s.position;
      break;
    case kXaOnly:
      for (FiTextList& c : m->columnValues) c.clear();
      InsertRow(m, 0, row);
      s.position = 0;
      s.action = kXaInclude;
      break;
    case kXaOverwrite:
      if (s.position == 0) {
        InsertRow(m, rows, row);
        s.action = kXaInclude;
      } else {
        for (size_t k = 0; k < m->columnValues.size(); ++k)
          m->columnValues[k][static_cast<size_t>(s.position - 1)] = row[k];
        ++s.position;
        if (s.position > static_cast<int>(RowCount(m))) {
          s.position = 0;
          s.action = kXaInclude;
        }
      }
      break;
    default: break;
  }
  return kInMore;
}

int AfterRow(XState& s, int r, bool wasPosWanted) {
  if (r == kInRefused) return r;
  if (s.closed && !wasPosWanted) {
    Reset(s);
    return kInComplete;
  }
  if (!s.closed) {
    s.markPending = 1;
    s.wordGiven = 0;
    s.settled = 0;
    s.keptRows.clear();
  }
  return kInMore;
}

// <<< inside parentheses: the operation under way (an action word, a
// wanted position, a half row, a GROUP) leaves the journal back to the
// mark of the one before, the rows are as they stood then, and no action
// stays current.
void TakeBack(MenuItem* m, XState& s) {
  FiJnlDiscard(-1);
  if (s.settled) {
    m->columnValues = s.keptRows;
    m->freshPending = s.keptFresh;
  }
  s.settled = 0;
  s.action = kXaNone;
  s.position = 0;
  s.posWanted = 0;
  s.column = 0;
  s.group = 0;
  s.wordGiven = 0;
  s.freshWord = 0;
}

// ":" or ";" while an operation is under way outside parentheses (action
// words, a row position, a GROUP or a row begun) takes the table as it
// stands, as ";" alone does: the operation leaves the journal, and rows
// that an action word emptied come back.
void DropOperation(MenuItem* m, XState& s) {
  FiJnlDiscard(1);
  if (s.settled) {
    m->columnValues = s.keptRows;
    m->freshPending = s.keptFresh;
  }
  Reset(s);
}

void EnsureAction(MenuItem* m, XState& s) {
  if (s.action != kXaNone) return;
  s.action = DefaultAction(m);
  FiJnlLog(kTkWord, ActionName(s.action), m);
}

int Value(MenuItem* m, XState& s, FiToken& token) {
  const auto& cols = Columns(m);
  MenuItem* col = cols[s.column];
  std::string v = token.kind == kTkInt || token.kind == kTkReal ? token.text : token.text;
  bool wild = WfHasWildcard(v.c_str()) != 0;
  if (!s.posWanted) {
    if (!(wild && s.action == kXaExclude)) {
      int code = FiFieldValidate(col, v.c_str());
      if (code != 1 && code != -3) {
        std::string r = FiFieldReportText(col, v.c_str(), code);
        return Refuse(r.empty() ? "Cannot understand: " + token.typed + ".\n" : r);
      }
      if (col->upperCase) {
        char* u = WfStrUpper(v.c_str());
        v = u ? u : v;
        std::free(u);
      }
    }
  } else {
    // A row position names a row: a number the rows of its value, never
    // one it begins; another value by a wildcard or an abbreviation.
    const FiTextList& column = m->columnValues[s.column];
    bool ok = false;
    if (!wild && IsNumberColumn(col)) {
      ok = !FiNamedNumbers(col->valueType, v.c_str(), column).empty();
    } else {
      for (const std::string& e : column)
        if (wild ? WfWildMatch(v.c_str(), e.c_str(), 0) != 0 : WfAbbrevMatch(e.c_str(), v.c_str()) != 0) ok = true;
    }
    if (!ok) return Refuse(v + " does not match anything.\n");
  }
  if (s.column == 0 && cols.size() > 1 && !s.closed) FiJnlLog(kJnlNewline, nullptr, m);
  if (s.column == 0) s.row.assign(cols.size(), "");
  s.row[s.column++] = v;
  if (s.column < cols.size()) return kInMore;
  s.column = 0;
  bool wasPos = s.posWanted != 0;
  int r = ApplyRow(m, s, s.row);
  return AfterRow(s, r, wasPos);
}

// A GROUP value as the column takes it: an integer text for an Integer
// column when the value is whole, else the double text (which an Integer
// column then refuses as not a whole number).
std::string NumberText(MenuItem* col, double v, double tolerance) {
  const bool whole = std::fabs(v - std::round(v)) <= tolerance;
  char* t = col->valueType == kVtInteger && whole ? WfIntText(static_cast<int>(std::lround(v))) : WfDblText(v);
  std::string r = t ? t : "";
  std::free(t);
  return r;
}

int Group(MenuItem* m, XState& s, FiToken& token) {
  if (token.kind != kTkInt && token.kind != kTkReal)
    return Refuse("Cannot understand: " + token.typed + ". Please finish the group specification.\n");
  double v = token.dval;
  char buf[200];
  if (s.group == 1) {
    s.from = v;
    s.group = 2;
    return kInMore;
  }
  if (s.group == 2) {
    if (v == s.from) {
      std::snprintf(buf, sizeof buf, "The group TO value: %g must be different from the group  FROM value: %g\n", v,
                    s.from);
      return Refuse(buf);
    }
    s.to = v;
    s.group = 3;
    return kInMore;
  }
  std::vector<double> numbers;
  if (!GroupValues(s.from, s.to, v, numbers)) return kInRefused;
  // Each value is checked by the column's field as a typed value is; one
  // refused refuses the step and adds none of the group. A value out of
  // bounds, or a first value refused, comes of FROM or TO, which no step
  // mends: the group ends there.
  MenuItem* col = Columns(m)[0];
  std::vector<std::string> values;
  for (size_t i = 0; i < numbers.size(); ++i) {
    values.push_back(NumberText(col, numbers[i], 1e-6 * std::fabs(v)));
    const int code = FiFieldValidate(col, values.back().c_str());
    if (code != 1 && code != -3) {
      if (code == -1 || code == -2 || i == 0) s.group = 0;
      const std::string r = FiFieldReportText(col, values.back().c_str(), code);
      return Refuse(r.empty() ? "Cannot understand: " + values.back() + ".\n" : r);
    }
  }
  for (const std::string& x : values) ApplyRow(m, s, FiTextList{x});
  s.group = 0;
  return AfterRow(s, kInMore, false);
}

int MatrixToken(MenuItem* m, XState& s, FiToken& token) {
  const auto& cols = Columns(m);
  if (s.markPending) {
    FiJnlLogOpenList(m);
    s.markPending = 0;
  }
  const bool isDefault = token.kind == kTkDefault || token.kind == kTkDefaults;
  if (isDefault && s.closed && s.action != kXaNone) DropOperation(m, s);
  if (m->freshPending && s.closed && isDefault) {
    // ":" and ";" keep the rows the update put, written out whole.
    MatrixJournal(m);
    token.typed.clear();
    m->freshPending = 0;
    Reset(s);
    return kInComplete;
  }
  bool required = s.action == kXaNone && m->requiredAction;
  bool midRow = s.column > 0;
  switch (token.kind) {
    case kTkDefault:
    case kTkDefaults: {
      int def = DefaultAction(m);
      if (required && def != kXaNone) {
        s.action = def;
        token.typed = ActionName(def);
        return kInMore;
      }
      token.typed = s.closed ? "( )" : ")";
      Settle(m, s, false);
      Reset(s);
      return kInComplete;
    }
    case kTkAbort: Reset(s); return kInComplete;
    case kTkBack:
      if (!s.closed && (s.posWanted || midRow || s.group || s.wordGiven)) {
        TakeBack(m, s);
        token.kind = kTkEnd;
        return kInMore;
      }
      Reset(s);
      return kInComplete;
    default: break;
  }
  if (required) {
    if (token.kind == kTkOpen) {
      if (!s.closed) {
        Say(100, "Repeated use of selection start ignored: (\n");
        token.typed.clear();
      }
      s.closed = 0;
      return kInMore;
    }
    int a = ActionWord(token.text, false);
    if (a == -1) return Refuse("Ambiguous input: " + token.typed + "\n");
    if (a == 0) return Refuse("Cannot understand: " + token.typed + ".\n");
    return ApplyWord(m, s, a == 6 ? kXaNone : a, a == 6, token);
  }
  if (s.group) return Group(m, s, token);
  bool quoted = token.kind == kTkQuoted;
  bool wild = WfHasWildcard(token.text.c_str()) != 0;
  if (!midRow && !quoted && !wild) {
    if (token.kind == kTkOpen) {
      if (!s.closed) {
        Say(100, "Repeated use of selection start ignored: (\n");
        token.typed.clear();  // ignored: the journal has the table as it was taken
        return kInMore;
      }
      if (s.action != kXaNone) return Refuse("Paranthesis cannot be set after first input.\n");
      s.closed = 0;
      return kInMore;
    }
    if (token.kind == kTkClose) {
      Settle(m, s, false);
      Reset(s);
      return kInComplete;
    }
    if (token.kind == kTkName || token.kind == kTkWord) {
      int a = ActionWord(token.text, cols.size() == 1 && !s.posWanted);
      bool isValue = false;
      if (s.posWanted)
        for (const std::string& e : m->columnValues[0])
          if (WfStrEqNoCase(e.c_str(), token.text.c_str())) isValue = true;
      if (!isValue) {
        if (a == -1) return Refuse("Ambiguous input: " + token.typed + "\n");
        if (a == 7) {
          s.groupMark = ui::journal::Mark();
          s.actionBeforeGroup = s.action;
          EnsureAction(m, s);
          s.group = 1;
          token.typed = "GROUP";
          return kInMore;
        }
        if (a > 0) return ApplyWord(m, s, a == 6 ? kXaNone : a, a == 6, token);
      }
    }
    if (token.kind < kTkInt || token.kind > kTkWord) return Refuse("Cannot understand: " + token.typed + ".\n");
    if (!s.posWanted) EnsureAction(m, s);
    return Value(m, s, token);
  }
  if (token.kind < kTkInt || token.kind > kTkWord) return Refuse("Cannot understand: " + token.typed + ".\n");
  if (!s.posWanted) EnsureAction(m, s);
  return Value(m, s, token);
}

}  // namespace

int MatrixInput(MenuItem* m, FiToken& token) {
  if (Columns(m).empty()) return Refuse("Cannot understand: " + token.typed + ".\n");
  XState& s = States()[m];
  // A table taken up anew has no EXCLUDE of before.
  if (s.closed && s.action == kXaNone && s.column == 0 && !s.group && !s.posWanted) Unmatched().erase(m);
  const XState before = s;
  const int r = MatrixToken(m, s, token);
  if (r == kInComplete) {
    // The table is taken (not left with .. or <<<): an EXCLUDE that found
    // no row of a keyed table fails the command.
    if (Unmatched()[m] > 0 && token.kind != kTkAbort && token.kind != kTkBack) rt::CountFailure();
    Unmatched().erase(m);
  }
  if (r != kInRefused) return r;
  // A refused token leaves the table as it stood: the action it made
  // current for itself is not, and an answer in parentheses may follow. A
  // GROUP that the refusal ended (no step mends its FROM or TO) leaves it
  // as it stood before the GROUP, in the journal too.
  const bool groupEnded = before.group != 0 && s.group == 0;
  s = before;
  if (groupEnded) {
    s.group = 0;
    s.action = s.actionBeforeGroup;
    ui::journal::TakeBackTo(s.groupMark);
  }
  return r;
}

std::string MatrixPrompt(MenuItem* m) {
  const auto& cols = Columns(m);
  XState& s = States()[m];
  MenuItem* col = cols.empty() ? m : cols[std::min(s.column, cols.size() - 1)];
  std::string p = !col->prompts.empty() ? col->prompts[0] : FirstLabel(col);
  if (s.action == kXaNone && m->requiredAction)
    p += " (Select Action";
  else if (s.posWanted)
    p += s.action == kXaInsert ? " (Insert Before" : " (Overwrite at";
  else {
    static const char* const names[] = {"", " (Exclude", " (Include", " (Insert", " (Only", " (Overwrite"};
    int a = s.action != kXaNone ? s.action : DefaultAction(m);
    p += names[a >= 0 && a <= 5 ? a : 0];
  }
  static const char* const g[] = {")", " (Group From))", " (Group To))", " (Group Step))"};
  return p + g[s.group >= 0 && s.group <= 3 ? s.group : 0];
}

bool MatrixDefault(MenuItem* m, std::string& out) {
  Columns(m);
  XState& s = States()[m];
  if (s.action == kXaNone && m->requiredAction) {
    int d = DefaultAction(m);
    if (d == kXaNone) return false;
    out = ActionName(d);
    return true;
  }
  // Outside parentheses ";" drops the operation under way: the default is
  // that of the table as it stood before it.
  const bool dropped = s.closed && s.action != kXaNone;
  if (!dropped && (s.posWanted || s.column > 0 || s.group)) return false;
  const bool kept = dropped && s.settled;
  const size_t rows = kept ? (s.keptRows.empty() ? 0 : s.keptRows[0].size()) : RowCount(m);
  if (s.closed && rows == 0) {
    // A FRESH table that is its dialog's own list holds what is stored,
    // also when that is no rows: ":" and ";" keep it. One among a choice's
    // items may stand empty because the command changed the choice, and
    // asks for its first row, as any other empty table.
    if (!(kept ? s.keptFresh : m->freshPending) || !m->parent || m->parent->type != kItDialogBox) return false;
    out = "( )";
    return true;
  }
  out = ")";
  return true;
}

void MatrixShortHelp(MenuItem* m, const char* text) {
  const auto& cols = Columns(m);
  XState& s = States()[m];
  static const char* const lines[][2] = {
      {"EXCLUDE", "   EXCLUDE                 Exclude the next value(s)."},
      {"INCLUDE", "   INCLUDE                 Include the next value(s) after the last."},
      {"INSERT-BEFORE", "   INSERT-BEFORE <value>   Insert the next value(s) before <value>."},
      {"OVERWRITE", "   OVERWRITE     <value>   Start overwriting values from <value>."},
      {"ONLY", "   ONLY                    Clear the contents and start including."},
      {"LIST", "   LIST                    List the contents of the matrix."}};
  if (s.action == kXaNone && m->requiredAction) {
    FiHelpLine(s.closed ? "Please type ( or select between the actions:" : "Please select between the actions:");
    FiHelpLine("     INCLUDE  EXCLUDE  ONLY  INSERT-BEFORE  OVERWRITE  LIST");
    return;
  }
  if (s.group) {
    bool whole = !cols.empty() && (cols[0]->valueType == kVtInteger || cols[0]->valueType == kVtName);
    static const char* const first[] = {"", "Please specify the starting ", "Please specify the last ",
                                        "Please specify the "};
    static const char* const last[] = {"", "value in the group (<FROM> <to> <step>).",
                                       "value in the group (<from> <TO> <step>).",
                                       "step in the group (<from> <to> <STEP>)."};
    FiHelpLine((std::string(first[s.group]) + (whole ? "integer " : "numerical ") + last[s.group]).c_str());
    return;
  }
  if (s.column == 0 && !s.posWanted) {
    if (text && *text) {
      for (const auto& l : lines)
        if (WfNameMatch(l[0], text)) FiHelpLine(l[1]);
    } else {
      FiHelpLine("Select between:");
      for (const auto& l : lines) FiHelpLine(l[0]);
    }
  }
  if (cols.empty()) return;
  MenuItem* col = cols[std::min(s.column, cols.size() - 1)];
  if (s.posWanted) {
    FiHelpLine(("Please specify " + ColumnLabel(col) + " of value to " +
                (s.action == kXaInsert ? "insert before." : "be overwritten."))
                   .c_str());
  } else {
    std::string rowValues;
    if (s.position > 0 && static_cast<size_t>(s.position) <= RowCount(m))
      for (const FiTextList& c : m->columnValues) rowValues += "   " + c[static_cast<size_t>(s.position - 1)];
    switch (s.action != kXaNone ? s.action : DefaultAction(m)) {
      case kXaExclude: FiHelpLine(("Specify " + ColumnLabel(col) + " of value to exclude.\n").c_str()); break;
      case kXaInclude: FiHelpLine("Including at the bottom."); break;
      case kXaInsert: FiHelpLine(("Inserting before:" + rowValues).c_str()); break;
      case kXaOnly: FiHelpLine("Include only the specified row."); break;
      case kXaOverwrite: FiHelpLine(("Overwriting:" + rowValues).c_str()); break;
      default: FiHelpLine("No help for this case."); break;
    }
  }
  FiHelpLine(FieldFormatLine(col).c_str());
}

void MatrixDetailHelp(MenuItem* m) {
  const auto& cols = Columns(m);
  XState& s = States()[m];
  char title[64];
  if (cols.size() == 1)
    std::snprintf(title, sizeof title, "Matrix with 1 column");
  else
    std::snprintf(title, sizeof title, "Matrix with %d columns", static_cast<int>(cols.size()));
  FiHelpHeader(title);
  FiHelpLine("A matrix has a fixed number of columns and any number of rows.");
  FiOutAdd("\n");
  FiHelpLine("The row(s) may be entered/changed in a single specification, or in a");
  FiHelpLine("series of single specifications enclosed in paranthesis: ( ).");
  if (cols.size() == 1) {
    FiHelpLine("A single specification is a single value or an interval of numerical");
    FiHelpLine("values specified as: GROUP <from> <to> <step>. Wildcards may be used");
    FiHelpLine("when selecting values from the matrix.");
  } else {
    FiHelpLine("A single specification consists of one value for each column.");
    FiHelpLine("Wildcards may be used when selecting values from the matrix.");
  }
  FiOutAdd("\n");
  FiHelpLine("A single specification may be prefixed by one of the following:");
  FiOutAdd("\n");
  for (const char* l : {"   EXCLUDE                 Exclude the next value(s).",
                        "   INCLUDE                 Include the next value(s) after the last.",
                        "   INSERT-BEFORE <value>   Insert the next value(s) before <value>.",
                        "   OVERWRITE     <value>   Start overwriting values from <value>.",
                        "   ONLY                    Clear the contents and start including.",
                        "   LIST                    List the contents of the matrix."})
    FiHelpLine(l);
  FiOutAdd("\n");
  FiHelpLine("An INCLUDE, EXCLUDE, INSERT or OVERWRITE option stays in effect until");
  FiHelpLine("changed by another of these options.");
  FiHelpSubheader("Current state");
  if (s.action == kXaNone && m->requiredAction) {
    FiHelpLine("One of the following actions must be selected:");
    FiHelpLine("     INCLUDE  EXCLUDE  ONLY  INSERT-BEFORE  OVERWRITE  LIST");
  } else if (s.posWanted) {
    FiHelpLine((std::string("You are currently specyfing a value to ") +
                (s.action == kXaInsert ? "insert before." : "be overwritten."))
                   .c_str());
  } else {
    static const char* const what[] = {
        "",          "be excluded.", "be included at the bottom.", "be included before:", "include as the only value.",
        "overwrite:"};
    int a = s.action != kXaNone ? s.action : DefaultAction(m);
    FiHelpLine((std::string("You are currently specyfing a value to ") + what[a >= 0 && a <= 5 ? a : 0]).c_str());
    if ((a == kXaInsert || a == kXaOverwrite) && s.position > 0 && static_cast<size_t>(s.position) <= RowCount(m)) {
      std::string t;
      for (const FiTextList& c : m->columnValues)
        t += (t.empty() ? "" : "   ") + c[static_cast<size_t>(s.position - 1)];
      FiHelpLine(t.c_str());
    }
  }
  if (!cols.empty()) FieldHelpPage(cols[std::min(s.column, cols.size() - 1)], false);
  FiHelpHeader(nullptr);
}

std::vector<std::string> MatrixAlternatives(MenuItem* m) {
  const XState& s = States()[m];
  const std::vector<MenuItem*>& cols = Columns(m);
  std::vector<std::string> out;
  if (s.posWanted) {
    const size_t c = std::min(s.column, m->columnValues.empty() ? size_t{0} : m->columnValues.size() - 1);
    if (c < m->columnValues.size()) out = m->columnValues[c];
    return out;
  }
  if (s.column > 0 || s.group != 0) return out;
  if (!s.closed)
    out.emplace_back(")");
  else if (s.action == kXaNone)
    out.emplace_back("(");
  for (const char* w : {"EXCLUDE", "INCLUDE", "INSERT-BEFORE", "OVERWRITE", "ONLY"}) out.emplace_back(w);
  if (cols.size() == 1 && !(s.action == kXaNone && m->requiredAction)) out.emplace_back("GROUP");
  out.emplace_back("LIST");
  return out;
}

void MatrixJournal(MenuItem* m) {
  Columns(m);
  FiJnlLog(kTkOpen, "(", m);
  FiJnlLog(kTkWord, "ONLY", m);
  FiJnlLogOpenList(m);
  std::vector<size_t> w = Widths(m, true);
  for (size_t r = 0; r < RowCount(m); ++r) {
    if (m->columnValues.size() > 1) FiJnlLog(kJnlNewline, nullptr, m);
    FiJnlLog(kTkQuoted, RowText(m, r, w, true).c_str(), m);
    FiJnlLogOpenList(m);
  }
  FiJnlLog(kTkClose, ")", m);
}

void MatrixForget(MenuItem* m) {
  States().erase(m);
  Unmatched().erase(m);
}

void ResetMatrixEditForTests() {
  States().clear();
  Unmatched().clear();
}

}  // namespace ui::line

void ui::KeyTable(std::vector<KeyColumn> keys, std::vector<std::string> others) {
  ui::line::KeyedTable t{std::move(keys), {}};
  for (const KeyColumn& k : t.keys) t.idents.push_back(k.ident);
  t.idents.insert(t.idents.end(), others.begin(), others.end());
  auto& all = ui::line::KeyedTables();
  std::erase_if(all, [&](const ui::line::KeyedTable& e) { return e.idents == t.idents; });
  all.push_back(std::move(t));
}
