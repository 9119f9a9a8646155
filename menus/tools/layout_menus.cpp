// The layout tool of menu descriptions: writes the positions of the labels
// and controls of every dialog (PosLab, PosInp) into description files, so
// that graphics mode shows each dialog readable.
//
//   layout_menus [--check] FILE.mnu...
//
// Each file is rewritten in place; the positions of every item inside a
// DialogBox are replaced by those laid out here (nothing outside dialogs is
// touched). With --check nothing is written: every dialog whose positions
// are missing or differ from those laid out here is named, and the exit
// status is 1. A dialog that does not fit a 1024 x 768 desktop is named on
// standard error.
//
// The layout, in the dialog character cells of graphics mode (7 x 21
// pixels; a position is (column, line)):
// - items one under another in the order written (reading order); the
//   labels of a group in its label column, the inputs of the group (fields,
//   option menus, radio buttons, lists) in one column right of the group's
//   longest label;
// - the radio buttons of a box one under another; what a radio button or an
//   option shows when chosen is laid out right of the buttons (or the option
//   menu) when that fits the desktop's width, else below them, indented; the
//   alternatives share that room, as only one is shown at a time;
// - items shown only in application states of which the application sets
//   one at a time share their room, run by run; such sets are named in the
//   description by comment lines (menus/exclusive_states.h)
//     % layout-exclusive: "STATE" "STATE"...
// - a list has the room of its visible lines; a matrix, the room of its
//   list, its column fields and its two rows of buttons;
// - push buttons that follow a field stand in the field's row, others in a
//   row of their own;
// - a selection's fields first, its action buttons in a row below them;
// - the FinalButtons of the dialog (wherever written in it) in one row below
//   everything else, those of an attached dialog (AttDialogBox) in a row
//   below that;
// - a dialog taller than the desktop is laid out in two or three columns of
//   its items.
// The sizes of the controls are those graphics mode gives them
// (ui/graphics/item_controls.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "menus/exclusive_states.h"

namespace {

// ---- Scanner ----

enum class Tk { kWord, kText, kNumber, kPunct, kInterval, kInclude, kEnd };

struct Token {
  Tk kind = Tk::kEnd;
  std::string text;  // a text's value without quotes
  size_t begin = 0, end = 0;
  int line = 0;
};

struct Error : std::runtime_error {
  Error(int line, const std::string& what) : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

std::vector<Token> Scan(const std::string& s) {
  std::vector<Token> out;
  size_t i = 0;
  int line = 1;
  auto number_end = [&](size_t j) {
    while (j < s.size() && Digit(s[j])) ++j;
    if (j < s.size() && s[j] == '.') {
      ++j;
      while (j < s.size() && Digit(s[j])) ++j;
    }
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
      size_t k = j + 1;
      if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
      if (k < s.size() && Digit(s[k])) {
        j = k;
        while (j < s.size() && Digit(s[j])) ++j;
      }
    }
    return j;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') {
      ++line, ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '%') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '"') {
      Token t{Tk::kText, "", i, 0, line};
      ++i;
      for (;;) {
        if (i >= s.size() || s[i] == '\n') throw Error(line, "a quoted text is not closed on its line");
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            t.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text += s[i++];
      }
      t.end = i;
      out.push_back(t);
    } else if (Letter(c)) {
      Token t{Tk::kWord, "", i, 0, line};
      while (i < s.size() && (Letter(s[i]) || Digit(s[i]))) t.text += s[i++];
      t.end = i;
      out.push_back(t);
    } else if (Digit(c) || (c == '.' && i + 1 < s.size() && Digit(s[i + 1]))) {
      const size_t e = number_end(i);
      out.push_back({Tk::kNumber, s.substr(i, e - i), i, e, line});
      i = e;
    } else if (c == '#') {
      const size_t b = i++;
      std::string w;
      while (i < s.size() && Letter(s[i])) w += s[i++];
      if (w != "include" && w != "INCLUDE") throw Error(line, "\"#\" not followed by include");
      out.push_back({Tk::kInclude, w, b, i, line});
    } else if (c == '[' || c == '<' || c == '*') {
      // An interval: opener, lower value, ":", upper value and closer.
      const size_t b = i++;
      if (c != '*') {
        while (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        i = number_end(i);
      }
      if (i >= s.size() || s[i] != ':') throw Error(line, "an interval lacks its \":\"");
      ++i;
      if (i < s.size() && s[i] == '*') {
        ++i;
      } else {
        while (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        i = number_end(i);
        if (i >= s.size() || (s[i] != ']' && s[i] != '>')) throw Error(line, "an interval is not closed");
        ++i;
      }
      out.push_back({Tk::kInterval, s.substr(b, i - b), b, i, line});
    } else if (std::string("{}(),:=+-").find(c) != std::string::npos) {
      out.push_back({Tk::kPunct, std::string(1, c), i, i + 1, line});
      ++i;
    } else {
      throw Error(line, std::string("unexpected character \"") + c + "\"");
    }
  }
  out.push_back({Tk::kEnd, "", s.size(), s.size(), line});
  return out;
}

// ---- Parser ----

const std::set<std::string> kItems = {
    "AttDialogBox", "DialogBox",   "FinalButtons", "FixedMenu",  "Label",     "ListBox",      "Matrix",
    "MenuButton",   "MListBox",    "OptionButton", "OptionMenu", "PFListBox", "PullDownMenu", "PushButton",
    "RadioBox",     "RadioButton", "Selection",    "Separator",  "Slider",    "TextEdit",     "ToggleButton",
    "Integer",      "Real",        "Double",       "Name",       "Filename",  "Dirname",      "Text"};
const std::set<std::string> kFields = {"Integer", "Real", "Double", "Name", "Filename", "Dirname", "Text"};
const std::set<std::string> kTextAttrs = {"Accel", "ActTxt", "Interrupt", "Loop", "SetState", "Tip", "TopLabel"};
const std::set<std::string> kListAttrs = {"Action",      "Bitmap", "Default", "HelpKey",    "Ident",
                                          "IfAppState",  "IfFlag", "IfState", "JnlReplace", "List",
                                          "NotFromList", "Prompt", "Type",    "UpdateList"};
const std::set<std::string> kIntAttrs = {"Height", "Length", "Width"};
const std::set<std::string> kPosAttrs = {"PosGlob", "PosInp", "PosLab"};
const std::set<std::string> kCallbacks = {"CbkAcc", "CbkEch", "CbkFil", "CbkHlp", "CbkPck", "CbkUpd"};
const std::set<std::string> kFlags = {"AppDef",     "Delete",    "Exit",      "Filter",      "Graphics",  "Init",
                                      "JnlNewline", "LastAsDef", "Line",      "NoLabel",     "Nolog",     "Obsolete",
                                      "Return",     "Select",    "Transient", "Transparent", "UpperCase", "Validate"};

bool IsAttribute(const std::string& w) {
  return kTextAttrs.count(w) || kListAttrs.count(w) || kIntAttrs.count(w) || kPosAttrs.count(w) || w == "Bounds" ||
         kCallbacks.count(w) || kFlags.count(w);
}

struct Attr {
  std::string key;
  size_t begin = 0, end = 0;  // its tokens
  size_t before = 0;          // the end of the token before it
  std::vector<std::string> texts;
  int number = 0;
};

struct Node {
  std::string kind;  // an item keyword, or the statement: "RefCopy", "RefJump", "MenuBar", "Block", ...
  std::string ref;   // the item type of a reference
  std::vector<std::string> labels;
  std::vector<Attr> attrs;
  size_t begin = 0;     // its first token
  size_t core_end = 0;  // the end of its last token that is not a position
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;

  const Attr* Find(const std::string& key) const {
    for (const Attr& a : attrs)
      if (a.key == key) return &a;
    return nullptr;
  }
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  int Int(const std::string& key, int otherwise) const {
    const Attr* a = Find(key);
    return a ? a->number : otherwise;
  }
  std::vector<std::string> Texts(const std::string& key) const {
    const Attr* a = Find(key);
    return a ? a->texts : std::vector<std::string>();
  }
  std::string Label() const { return labels.empty() ? std::string() : labels[0]; }
  Node* Add(std::unique_ptr<Node> n) {
    n->parent = this;
    children.push_back(std::move(n));
    return children.back().get();
  }
};

class Parser {
 public:
  explicit Parser(const std::string& text) : t_(Scan(text)) {}

  std::unique_ptr<Node> Parse() {
    auto root = std::make_unique<Node>();
    root->kind = "Root";
    Entries(root.get(), false);
    return root;
  }

 private:
  const Token& Peek(size_t k = 0) const { return t_[std::min(at_ + k, t_.size() - 1)]; }
  const Token& Next() { return t_[std::min(at_++, t_.size() - 1)]; }
  bool IsPunct(const Token& t, char c) const { return t.kind == Tk::kPunct && t.text[0] == c; }
  [[noreturn]] void Fail(const std::string& what) const { throw Error(Peek().line, what); }
  void Expect(char c) {
    if (!IsPunct(Peek(), c)) Fail(std::string("\"") + c + "\" expected");
    Next();
  }
  size_t PrevEnd() const { return at_ > 0 ? t_[at_ - 1].end : 0; }

  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    if (Peek().kind == Tk::kText) {
      out.push_back(Next().text);
      return out;
    }
    Expect('(');
    for (;;) {
      if (Peek().kind != Tk::kText) Fail("a quoted text expected");
      out.push_back(Next().text);
      if (IsPunct(Peek(), ')')) break;
      Expect(',');
    }
    Next();
    return out;
  }

  void Expression() {
    if (IsPunct(Peek(), '+') || IsPunct(Peek(), '-')) {
      Next();
      Expression();
      return;
    }
    if (IsPunct(Peek(), '(')) {
      Next();
      Expression();
      Expect(')');
    } else if (Peek().kind == Tk::kNumber || Peek().kind == Tk::kWord) {
      Next();
    } else {
      Fail("an expression expected");
    }
    if (IsPunct(Peek(), '+') || IsPunct(Peek(), '-')) {
      Next();
      Expression();
    }
  }

  void Attributes(Node* n) {
    while (Peek().kind == Tk::kWord && IsAttribute(Peek().text)) {
      Attr a;
      a.before = PrevEnd();
      a.begin = Peek().begin;
      a.key = Next().text;
      if (kTextAttrs.count(a.key)) {
        if (Peek().kind != Tk::kText) Fail(a.key + " takes a quoted text");
        a.texts.push_back(Next().text);
      } else if (kListAttrs.count(a.key)) {
        a.texts = Texts();
      } else if (kIntAttrs.count(a.key)) {
        if (Peek().kind != Tk::kNumber) Fail(a.key + " takes an integer");
        a.number = std::stoi(Next().text);
      } else if (kPosAttrs.count(a.key)) {
        Expect('(');
        Expression();
        Expect(',');
        Expression();
        Expect(')');
      } else if (a.key == "Bounds") {
        if (IsPunct(Peek(), '(')) {
          Next();
          while (Peek().kind == Tk::kInterval) {
            Next();
            if (!IsPunct(Peek(), ',')) break;
            Next();
          }
          Expect(')');
        } else if (Peek().kind == Tk::kInterval) {
          Next();
        } else {
          Fail("Bounds takes intervals");
        }
      } else if (kCallbacks.count(a.key)) {
        if (Peek().kind != Tk::kWord) Fail(a.key + " takes a name");
        Next();
      }
      a.end = PrevEnd();
      if (!kPosAttrs.count(a.key) || a.key == "PosGlob") n->core_end = a.end;
      n->attrs.push_back(a);
    }
  }

  std::unique_ptr<Node> Statement(const std::string& kind) {
    auto n = std::make_unique<Node>();
    n->kind = kind;
    n->begin = Peek().begin;
    return n;
  }

  // The entries of a block (or of the file): the last statement read is the
  // parent of a block that follows it.
  void Entries(Node* parent, bool in_block) {
    Node* current = parent;
    for (;;) {
      const Token& t = Peek();
      if (t.kind == Tk::kEnd) {
        if (in_block) Fail("\"}\" expected");
        return;
      }
      if (IsPunct(t, '}')) {
        if (!in_block) Fail("\"}\" without \"{\"");
        Next();
        return;
      }
      if (IsPunct(t, '{')) {
        Next();
        Entries(current, true);
        continue;
      }
      if (t.kind == Tk::kInclude) {
        Next();
        if (Peek().kind != Tk::kText) Fail("#include takes a quoted file name");
        Next();
        continue;
      }
      if (t.kind != Tk::kWord) Fail("\"" + t.text + "\" is not expected here");
      const std::string w = t.text;
      auto n = Statement(w);
      Next();
      if (kItems.count(w)) {
        if (Peek().kind == Tk::kText || IsPunct(Peek(), '(')) n->labels = Texts();
        n->core_end = PrevEnd();
        Attributes(n.get());
      } else if (w == "RefCopy" || w == "RefJump") {
        if (Peek().kind != Tk::kWord || Peek(1).kind != Tk::kWord) Fail(w + " takes an item type and a label");
        n->ref = Next().text;
        n->labels = {Next().text};
        n->core_end = PrevEnd();
        if (w == "RefCopy") Attributes(n.get());
      } else if (w == "MenuBar" || w == "PopUp" || w == "ToolBar" || w == "DefineList") {
        if (Peek().kind == Tk::kText) n->labels = {Next().text};
        n->core_end = PrevEnd();
        Attributes(n.get());
      } else if (w == "KalixDbs" || w == "KalixJnl") {
        n->core_end = PrevEnd();
        Attributes(n.get());
      } else if (IsPunct(Peek(), ':')) {
        // A labelled block, or the description's name.
        Next();
        n->kind = IsPunct(Peek(), '{') ? "Block" : "Name";
        n->labels = {w};
      } else if (IsPunct(Peek(), '=')) {
        Next();
        Expression();
        continue;
      } else {
        Fail("\"" + w + "\" is not expected here");
      }
      current = parent->Add(std::move(n));
    }
  }

  std::vector<Token> t_;
  size_t at_ = 0;
};

// ---- Layout ----

// Graphics mode's dialog character cell and control sizes, in pixels.
constexpr double kW = 7, kH = 21, kRatio = 0.6, kBorder = 3, kScrollBar = 16;
// The room a dialog may take: the desktop less the window manager's frame
// and the dialog's margins, in columns and lines.
constexpr double kMaxColumns = (1024 - 8 - kBorder - (kBorder + kW)) / kW;
constexpr double kMaxLines = (768 - 32 - (kBorder + kH) - kBorder) / kH;
// The steps between rows: fields and boxes, lines of a text.
constexpr double kRow = 1.1, kTextRow = 1.0, kGap = 0.3;
// An estimate of the width of a list whose width follows its entries.
constexpr double kListEstimate = 18;

struct Pos {
  double x = 0, y = 0;
};

bool IsField(const Node* n) { return kFields.count(n->kind) > 0; }

// A label column width: characters of the first label (at least one).
double LabelColumns(const Node* n) { return std::max<double>(1, n->Label().size()); }

bool OpensDialog(const Node* n) {
  for (const auto& c : n->children)
    if (c->kind == "DialogBox" || c->kind == "RefJump" || (c->kind == "RefCopy" && c->ref == "DialogBox")) return true;
  return false;
}

// The label shown on a button or check box: one that opens a dialog gets
// three points.
double DisplayColumns(const Node* n) {
  const std::string l = n->Label();
  return static_cast<double>(l.size()) + (OpensDialog(n) && l.find("...") == std::string::npos ? 3 : 0);
}

double EditColumns(int width) { return (2 * kBorder + width * kW) / kW; }
double ButtonColumns(double label) { return (label * kW + 10) / kW; }
double CheckColumns(double label) { return label + 3; }
double ListLines(int height) { return std::floor(kH * height * kRatio + 2 * kBorder) / kH; }
double ListColumns(int width) { return width >= 1 ? (kScrollBar + 2 * kBorder + kW * width + 2) / kW : kListEstimate; }
constexpr double kEditLines = 18 / kH;

double ComboColumns(const Node* menu) {
  double chars = 0, extent = 0;
  for (const auto& o : menu->children) {
    if (o->kind != "OptionButton") continue;
    const double l = DisplayColumns(o.get());
    chars = std::max(chars, l + (OpensDialog(o.get()) ? 3 : 0));
    extent = std::max(extent, l * kW + 2);
  }
  return (std::max(kW * chars, extent) + kScrollBar + 2 * kBorder) / kW;
}

// Rounded up to a twentieth (the positions written).
double Up(double v) { return std::ceil(v * 20 - 1e-6) / 20; }

bool Shows(const Node* n) {
  return kItems.count(n->kind) && n->kind != "Separator" && n->kind != "DialogBox" && n->kind != "RadioButton" &&
         n->kind != "OptionButton";
}

class Layout {
 public:
  std::map<const Node*, Pos> lab, inp;
  std::vector<std::string> warnings;
  std::vector<std::set<std::string>> exclusive;  // sets of application states

  void Dialog(const Node* dialog) {
    const std::vector<const Node*> items = Content(dialog);
    std::vector<const Node*> finals, attached;
    Finals(dialog, false, finals, attached);
    right_ = 0;
    limit_ = kMaxColumns;
    double bottom = Group(items, 1, 1);
    // Too tall: the items in columns, as even as the items allow.
    size_t body = 0;
    for (const Node* n : items) body += n->kind != "FinalButtons";
    for (int columns = 2; bottom + kGap + 1 > kMaxLines && columns <= 3 && static_cast<size_t>(columns) <= body;
         ++columns)
      bottom = Columns(items, columns);
    // An attached dialog's FinalButtons are shown with the dialog's own
    // (disabled): in a row of their own below.
    for (const Node* f : finals) inp[f] = {1, Up(bottom + kGap)};
    if (!finals.empty() && !attached.empty()) bottom += kGap + 1;
    for (const Node* f : attached) inp[f] = {1, Up(bottom + kGap)};
    const double height = (bottom + kGap + 1) * kH + kBorder + kH + kBorder;
    const double width = right_ * kW + kBorder + kBorder + kW;
    if (right_ > kMaxColumns || bottom + kGap + 1 > kMaxLines)
      warnings.push_back("dialog \"" + dialog->Label() + "\" needs " + std::to_string(static_cast<int>(width)) + " x " +
                         std::to_string(static_cast<int>(height)) + " pixels");
  }

 private:
  // The items of a group, in order: the children that show something, and
  // the contents of the blocks of children without a control of their own.
  static std::vector<const Node*> Content(const Node* n) {
    std::vector<const Node*> out;
    for (const auto& c : n->children) {
      if (c->kind == "AttDialogBox") {
        for (const Node* d : Content(c.get())) out.push_back(d);
      } else if (Shows(c.get())) {
        out.push_back(c.get());
      }
    }
    return out;
  }

  void Right(double r) { right_ = std::max(right_, r); }

  // The FinalButtons anywhere in the dialog (not in the dialogs it opens),
  // those of its attached dialogs apart.
  static void Finals(const Node* n, bool in_attached, std::vector<const Node*>& own,
                     std::vector<const Node*>& attached) {
    for (const auto& c : n->children) {
      if (c->kind == "FinalButtons") (in_attached ? attached : own).push_back(c.get());
      if (c->kind != "DialogBox") Finals(c.get(), in_attached || c->kind == "AttDialogBox", own, attached);
    }
  }

  // The runs of items from ITEMS[AT] on that share one room: consecutive
  // items each shown only in application states of one exclusive set (the
  // application sets one of them at a time), in two or more runs of the
  // same states, no state in two runs. None when the items from AT are not
  // such runs.
  std::vector<std::vector<const Node*>> SharedRoom(const std::vector<const Node*>& items, size_t at) const {
    std::vector<std::vector<const Node*>> runs;
    std::set<std::string> seen;
    std::vector<std::string> states;
    const std::set<std::string>* set = nullptr;
    for (size_t i = at; i < items.size(); ++i) {
      const std::vector<std::string> s = items[i]->Texts("IfAppState");
      if (s.empty()) break;
      if (!set)
        for (const std::set<std::string>& e : exclusive)
          if (e.count(s[0])) set = &e;
      if (!set) break;
      if (runs.empty() || s != states) {
        bool fresh = true;
        for (const std::string& n : s) fresh = fresh && !seen.count(n) && set->count(n);
        if (!fresh) break;
        seen.insert(s.begin(), s.end());
        states = s;
        runs.emplace_back();
      }
      runs.back().push_back(items[i]);
    }
    if (runs.size() < 2) runs.clear();
    return runs;
  }

  // Lays the items out in COLUMNS columns (split where the tallest column is
  // lowest); the bottom line.
  double Columns(const std::vector<const Node*>& items, int columns) {
    std::vector<const Node*> body;
    for (const Node* n : items)
      if (n->kind != "FinalButtons") body.push_back(n);
    // Heights of the single items, laid out alone.
    std::vector<double> h;
    limit_ = 1 + (kMaxColumns - 1) / columns;
    for (const Node* n : body) h.push_back(Group({n}, 1, 1) - 1);
    // The split points, by the smallest tallest column (a few items: all
    // ways are tried).
    std::vector<size_t> best;
    double best_height = 1e9;
    std::vector<size_t> cut(static_cast<size_t>(columns - 1));
    std::function<void(size_t, size_t)> Try = [&](size_t k, size_t from) {
      if (k == cut.size()) {
        double tallest = 0, sum = 0;
        size_t start = 0;
        for (size_t c = 0; c <= cut.size(); ++c) {
          const size_t stop = c < cut.size() ? cut[c] : body.size();
          sum = 0;
          for (size_t i = start; i < stop; ++i) sum += h[i];
          tallest = std::max(tallest, sum);
          start = stop;
        }
        if (tallest < best_height) best_height = tallest, best = cut;
        return;
      }
      for (size_t i = from + 1; i + (cut.size() - k) <= body.size(); ++i) {
        cut[k] = i;
        Try(k + 1, i);
      }
    };
    Try(0, 0);
    right_ = 0;
    double x = 1, bottom = 0;
    size_t start = 0;
    for (size_t c = 0; c <= best.size(); ++c) {
      const size_t stop = c < best.size() ? best[c] : body.size();
      const std::vector<const Node*> part(body.begin() + static_cast<std::ptrdiff_t>(start),
                                          body.begin() + static_cast<std::ptrdiff_t>(stop));
      const double before = right_;
      right_ = 0;
      limit_ = x + (kMaxColumns - x) / static_cast<double>(columns - static_cast<int>(c));
      bottom = std::max(bottom, Group(part, x, 1));
      x = Up(right_ + 3);
      right_ = std::max(before, right_);
      start = stop;
    }
    return bottom;
  }

  // Lays out what ALTERNATIVES show (the children of radio buttons or
  // options) at (x, y): right of the controls when it fits, else at (bx,
  // by). The bottom line of the room they share.
  double Alternatives(const std::vector<const Node*>& alternatives, double x, double y, double bx, double by) {
    const double before = right_;
    double bottom = y;
    right_ = 0;
    for (const Node* a : alternatives) bottom = std::max(bottom, Group(Shown(a), x, y));
    if (right_ <= limit_) {
      right_ = std::max(before, right_);
      return bottom;
    }
    right_ = before;
    bottom = by;
    for (const Node* a : alternatives) bottom = std::max(bottom, Group(Shown(a), bx, by));
    return bottom;
  }

  // What a radio button or option shows when chosen: its content, but for
  // the first item of a Transparent button, which graphics mode shows in
  // the button's place.
  static std::vector<const Node*> Shown(const Node* alternative) {
    std::vector<const Node*> out = Content(alternative);
    if (alternative->Has("Transparent") && !out.empty()) out.erase(out.begin());
    return out;
  }

  static std::vector<const Node*> WithContent(const Node* box, const char* kind) {
    std::vector<const Node*> out;
    for (const auto& c : box->children)
      if (c->kind == kind && !Shown(c.get()).empty()) out.push_back(c.get());
    return out;
  }

  // Lays out the items from (x, y); the line below them.
  double Group(const std::vector<const Node*>& items, double x, double y) {
    double labels = 0;
    bool filtered = false;
    for (const Node* n : items) {
      const std::string& k = n->kind;
      if (IsField(n) || k == "OptionMenu" || k == "RadioBox" || k == "ListBox" || k == "MListBox" || k == "PFListBox" ||
          k == "Matrix" || k == "TextEdit")
        labels = std::max(labels, LabelColumns(n));
      filtered = filtered || ((k == "ListBox" || k == "MListBox") && n->Has("Filter"));
    }
    double in = Up(x + labels + 2);
    if (filtered) in = std::max(in, Up(x + 6.5 + EditColumns(8) + 1));
    return Rows(items, x, y, in);
  }

  // Lays out the items from (x, y), their inputs in column IN; the line
  // below them. The runs of a shared room are laid out over each other.
  double Rows(const std::vector<const Node*>& items, double x, double y, double in) {
    std::vector<const Node*> plain;
    for (size_t i = 0; i < items.size();) {
      const std::vector<std::vector<const Node*>> runs = SharedRoom(items, i);
      if (runs.empty()) {
        plain.push_back(items[i++]);
        continue;
      }
      y = Plain(plain, x, y, in);
      plain.clear();
      double bottom = y;
      for (const auto& run : runs) {
        bottom = std::max(bottom, Plain(run, x, y, in));
        i += run.size();
      }
      y = bottom;
    }
    return Plain(plain, x, y, in);
  }

  double Plain(const std::vector<const Node*>& items, double x, double y, double in) {
    // The row that push buttons join: after a field or other buttons.
    double row_y = -1, row_right = 0;
    for (const Node* n : items) {
      const std::string& k = n->kind;
      const bool joins = k == "PushButton" && row_y >= 0;
      if (k != "PushButton") row_y = -1;
      if (IsField(n)) {
        lab[n] = {x, y}, inp[n] = {in, y};
        const int width = n->Int("Width", 20);
        row_right = in + EditColumns(width);
        if (n->Has("Select") && (k == "Filename" || k == "Dirname")) row_right = in + width + 2 + ButtonColumns(3);
        Right(row_right);
        row_y = y;
        y += kRow;
      } else if (k == "PushButton") {
        const double w = ButtonColumns(DisplayColumns(n));
        if (joins && row_right + 1.5 + w <= limit_) {
          const double bx = Up(row_right + 1.5);
          lab[n] = {bx, row_y};
          row_right = bx + w;
        } else {
          lab[n] = {x, y};
          row_y = y, row_right = x + w;
          y += kRow;
        }
        Right(row_right);
      } else if (k == "ToggleButton") {
        lab[n] = {x, y};
        Right(x + CheckColumns(DisplayColumns(n)));
        y += kRow;
      } else if (k == "Label") {
        lab[n] = {x, y};
        Right(x + LabelColumns(n));
        y += kTextRow;
        const std::vector<const Node*> below = Content(n);
        if (!below.empty()) y = Group(below, x + 2, y);
      } else if (k == "RadioBox") {
        lab[n] = {x, y}, inp[n] = {in, y};
        double buttons = 0, count = 0;
        for (const auto& b : n->children)
          if (b->kind == "RadioButton") buttons = std::max(buttons, CheckColumns(DisplayColumns(b.get()))), ++count;
        Right(in + buttons);
        const double box_bottom = y + 0.95 * count;
        const double bottom =
            Alternatives(WithContent(n, "RadioButton"), Up(in + buttons + 2), y, Up(x + 2), Up(box_bottom + 0.2));
        y = Up(std::max(box_bottom, bottom) + kGap);
      } else if (k == "OptionMenu") {
        lab[n] = {x, y}, inp[n] = {in, y};
        const double combo = ComboColumns(n);
        Right(in + combo);
        const double bottom =
            Alternatives(WithContent(n, "OptionButton"), Up(in + combo + 2), y, Up(x + 2), Up(y + kRow));
        y = Up(std::max(y + kRow, bottom + kGap));
      } else if (k == "ListBox" || k == "MListBox") {
        if (!n->Has("NoLabel")) lab[n] = {x, y};
        inp[n] = {in, y};
        Right(in + ListColumns(n->Int("Width", 0)));
        double h = ListLines(n->Int("Height", 6));
        if (n->Has("Filter")) h = std::max(h, 0.92 + kEditLines);
        y = Up(y + std::max(h, 1.0) + kGap);
      } else if (k == "PFListBox") {
        if (!n->Has("NoLabel")) lab[n] = {x, y};
        inp[n] = {in, y};
        const double list = ListLines(n->Int("Height", 6));
        // The row field below the list: the box's label and a field.
        Right(std::max(in + kListEstimate, in + LabelColumns(n) + 3 + EditColumns(20)));
        y = Up(y + list + 0.2 + 1 + kGap);
      } else if (k == "Matrix") {
        if (!n->Has("NoLabel")) lab[n] = {x, y};
        inp[n] = {in, y};
        const int height = n->Int("Height", 6);
        const std::vector<std::string> idents = n->Texts("Ident");
        const double columns =
            static_cast<double>(std::min({idents.size(), n->labels.empty() ? 0 : n->labels.size() - 1, size_t{10}}));
        double longest = 0;
        for (size_t i = 1; i < n->labels.size(); ++i) longest = std::max<double>(longest, n->labels[i].size());
        Right(std::max({in + kListEstimate, x + longest + 3 + EditColumns(n->Int("Width", 0)), x + 29}));
        // The graphics mode puts the two rows of buttons this far below.
        const double buttons = y + height * kRatio + columns + 0.5 + (n->Has("NoLabel") ? 0 : kRatio);
        y = Up(buttons + 1.1 + 1 + kGap);
      } else if (k == "Selection") {
        lab[n] = {x, y};
        Right(x + LabelColumns(n));
        std::vector<const Node*> fields;
        double row = 0;
        for (const std::string& a : n->Texts("Action")) row += a.size() + 3;
        for (const auto& c : n->children)
          if (c->kind == "PushButton")
            row += DisplayColumns(c.get()) + 3;
          else if (Shows(c.get()))
            fields.push_back(c.get());
        const double bottom = Group(fields, Up(x + 2), y + kRow);
        inp[n] = {Up(x + 2), Up(bottom + 0.2)};
        Right(x + 2 + row + ButtonColumns(4));
        y = Up(bottom + 0.2 + 1 + kGap);
      } else if (k == "TextEdit") {
        lab[n] = {x, y}, inp[n] = {in, y};
        Right(in + (2 * kBorder + kScrollBar + n->Int("Width", 40) * kW) / kW);
        y = Up(y + std::floor(n->Int("Height", 5) * kH * kRatio + 2 * kBorder) / kH + kGap);
      }
    }
    return y;
  }

  double right_ = 0;
  double limit_ = kMaxColumns;  // the rightmost column a group may reach
};

// ---- Rewriting ----

std::string Number(double v) {
  const long long hundredths = std::llround(v * 100);
  std::string s = std::to_string(hundredths / 100);
  const long long frac = hundredths % 100;
  if (frac) {
    char b[8];
    std::snprintf(b, sizeof b, ".%02lld", frac);
    s += b;
    while (s.back() == '0') s.pop_back();
  }
  return s;
}

std::string PosText(const char* key, const Pos& p) {
  return std::string(key) + " (" + Number(p.x) + ", " + Number(p.y) + ")";
}

struct Dialogs {
  std::vector<const Node*> list;
  std::map<const Node*, const Node*> of;  // the dialog of each item in one
};

void FindDialogs(const Node* n, const Node* dialog, Dialogs& d) {
  for (const auto& c : n->children) {
    if (c->kind == "DialogBox") {
      d.list.push_back(c.get());
      FindDialogs(c.get(), c.get(), d);
      continue;
    }
    if (dialog) d.of[c.get()] = dialog;
    FindDialogs(c.get(), dialog, d);
  }
}

struct Edit {
  size_t begin, end;
  std::string text;
};

std::string Apply(const std::string& s, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  size_t at = 0;
  for (const Edit& e : edits) {
    out += s.substr(at, e.begin - at) + e.text;
    at = std::max(at, e.end);
  }
  return out + s.substr(at);
}

// The text without the positions of the items inside dialogs.
std::string WithoutPositions(const std::string& text) {
  Parser p(text);
  const std::unique_ptr<Node> root = p.Parse();
  Dialogs d;
  FindDialogs(root.get(), nullptr, d);
  std::vector<Edit> edits;
  for (const auto& [item, dialog] : d.of)
    for (const Attr& a : item->attrs) {
      if (a.key != "PosLab" && a.key != "PosInp") continue;
      size_t from = a.before;
      // A comment between stays, and so does the line it ends.
      if (text.substr(from, a.begin - from).find('%') != std::string::npos) {
        from = a.begin;
        while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
      }
      edits.push_back({from, a.end, ""});
    }
  return Apply(text, edits);
}

// The text with the positions laid out; the names of dialogs whose
// positions were missing or different go to MISSING and DIFFERENT.
std::string LaidOut(const std::string& text, std::vector<std::string>& warnings, std::vector<std::string>& missing,
                    std::vector<std::string>& different) {
  Parser original_parser(text);
  const std::unique_ptr<Node> original = original_parser.Parse();
  Dialogs od;
  FindDialogs(original.get(), nullptr, od);

  const std::string bare = WithoutPositions(text);
  Parser p(bare);
  const std::unique_ptr<Node> root = p.Parse();
  Dialogs d;
  FindDialogs(root.get(), nullptr, d);
  Layout layout;
  layout.exclusive = vergol::ExclusiveStates(text);
  for (const Node* dialog : d.list) layout.Dialog(dialog);
  warnings = layout.warnings;

  std::vector<Edit> edits;
  for (const auto& [item, dialog] : d.of) {
    std::string add;
    if (layout.lab.count(item)) add += " " + PosText("PosLab", layout.lab[item]);
    if (layout.inp.count(item)) add += " " + PosText("PosInp", layout.inp[item]);
    if (add.empty()) continue;
    // Past 120 characters the positions go to a line of their own.
    const size_t at = item->core_end;
    const size_t line_begin = bare.rfind('\n', at == 0 ? 0 : at - 1) + 1;
    size_t line_end = bare.find('\n', at);
    if (line_end == std::string::npos) line_end = bare.size();
    if ((line_end - line_begin) + add.size() > 120) {
      const size_t first = bare.rfind('\n', item->begin == 0 ? 0 : item->begin - 1) + 1;
      const size_t indent = bare.find_first_not_of(" \t", first) - first;
      add = "\n" + std::string(indent + 4, ' ') + add.substr(1);
    }
    edits.push_back({at, at, add});
  }
  const std::string out = Apply(bare, edits);

  // Which dialogs changed: the positions of their items in the original
  // against those laid out, item by item in the order written.
  for (size_t i = 0; i < d.list.size() && i < od.list.size(); ++i) {
    std::vector<const Node*> now, was;
    for (const auto& [item, dialog] : d.of)
      if (dialog == d.list[i]) now.push_back(item);
    for (const auto& [item, dialog] : od.of)
      if (dialog == od.list[i]) was.push_back(item);
    auto by_place = [](const Node* a, const Node* b) { return a->begin < b->begin; };
    std::sort(now.begin(), now.end(), by_place);
    std::sort(was.begin(), was.end(), by_place);
    bool lacks = false, differs = now.size() != was.size();
    for (size_t k = 0; k < now.size() && k < was.size(); ++k)
      for (const char* key : {"PosLab", "PosInp"}) {
        const auto& laid = std::string(key) == "PosLab" ? layout.lab : layout.inp;
        const auto it = laid.find(now[k]);
        const Attr* a = was[k]->Find(key);
        if (it != laid.end() && !a) {
          lacks = true;
        } else if (it == laid.end()) {
          differs = differs || a != nullptr;
        } else {
          std::string written = text.substr(a->begin, a->end - a->begin), wanted = PosText(key, it->second);
          auto squeeze = [](std::string s) {
            s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }),
                    s.end());
            return s;
          };
          if (squeeze(written) != squeeze(wanted)) differs = true;
        }
      }
    const std::string name = "\"" + d.list[i]->Label() + "\"";
    if (lacks)
      missing.push_back(name);
    else if (differs)
      different.push_back(name);
  }
  return out;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--check")
      check = true;
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::cerr << "usage: layout_menus [--check] FILE.mnu...\n";
    return 2;
  }
  int status = 0;
  for (const std::string& file : files) {
    std::string text;
    if (!ReadFile(file, text)) {
      std::cerr << file << ": cannot be read\n";
      status = 1;
      continue;
    }
    std::vector<std::string> warnings, missing, different;
    std::string out;
    try {
      out = LaidOut(text, warnings, missing, different);
    } catch (const std::exception& e) {
      std::cerr << file << ": " << e.what() << "\n";
      status = 1;
      continue;
    }
    for (const std::string& w : warnings) std::cerr << file << ": " << w << ", more than a 1024 x 768 desktop\n";
    if (!check) {
      if (out != text) {
        std::ofstream o(file, std::ios::binary | std::ios::trunc);
        if (!(o << out) || !o.flush()) {
          std::cerr << file << ": cannot be written\n";
          status = 1;
        }
      }
      continue;
    }
    for (const std::string& m : missing) std::cout << file << ": dialog " << m << " lacks positions\n";
    for (const std::string& m : different)
      std::cout << file << ": dialog " << m << " has other positions than the layout tool writes\n";
    if (out != text && missing.empty() && different.empty())
      std::cout << file << ": the positions are not written as the layout tool writes them\n";
    if (out != text) status = 1;
  }
  if (check && status)
    std::cout << "Run the layout tool on the file (sh scripts/layout-menus.sh FILE.mnu) and check the result in.\n";
  return status;
}
