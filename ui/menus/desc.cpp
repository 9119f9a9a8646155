/*
 * Turns a menu description, read from a text file or from the compiled-in lines, into a tree of
 * menu items under the main window. GetC supplies characters across nested includes, Scan makes
 * tokens of them, and the grammar methods look one token ahead in tok_ while they build items and
 * hand attributes to FiAttrSet. A RefCopy leaves a placeholder in the tree until the labelled
 * block it names is read, so references come before their block. Errors are thrown as DescError
 * and turned into text by ReadDescription. FiMenuDescRead shows that text and ends the process.
 */
#include "ui/menus/desc.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/env.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"

namespace ui::menus {
namespace {

// ---- Keywords ----

enum KwClass { kKwStatement, kKwItemType, kKwText, kKwTextList, kKwInt, kKwPos, kKwBounds, kKwCallback, kKwFlag };
enum Statement { kStMenuBar, kStPopUp, kStToolBar, kStDefineList, kStKalixDbs, kStKalixJnl, kStRefCopy, kStRefJump };

// The meaning of value depends on cls. The input-field words, such as Integer and Filename, share
// kItInputField and differ in vtype alone.
struct Keyword {
  const char* word;
  KwClass cls;
  int value;  // statement, item type or attribute number
  int vtype;  // value type of the input-field words
};

// Sorted by byte value for the search by halving.
const Keyword kKeywords[] = {
    {"Accel", kKwText, kAtAccel, 0},
    {"ActTxt", kKwText, kAtActTxt, 0},
    {"Action", kKwTextList, kAtAction, 0},
    {"AppDef", kKwFlag, kAtAppDef, 0},
    {"AttDialogBox", kKwItemType, kItAttDialogBox, 0},
    {"Bitmap", kKwTextList, kAtBitmap, 0},
    {"Bounds", kKwBounds, kAtBounds, 0},
    {"CbkAcc", kKwCallback, kAtCbkAcc, 0},
    {"CbkEch", kKwCallback, kAtCbkEch, 0},
    {"CbkFil", kKwCallback, kAtCbkFil, 0},
    {"CbkHlp", kKwCallback, kAtCbkHlp, 0},
    {"CbkPck", kKwCallback, kAtCbkPck, 0},
    {"CbkUpd", kKwCallback, kAtCbkUpd, 0},
    {"Default", kKwTextList, kAtDefault, 0},
    {"DefineList", kKwStatement, kStDefineList, 0},
    {"Delete", kKwFlag, kAtDelete, 0},
    {"DialogBox", kKwItemType, kItDialogBox, 0},
    {"Dirname", kKwItemType, kItInputField, kVtDirname},
    {"Double", kKwItemType, kItInputField, kVtDouble},
    {"Exit", kKwFlag, kAtExit, 0},
    {"Filename", kKwItemType, kItInputField, kVtFilename},
    {"Filter", kKwFlag, kAtFilter, 0},
    {"FinalButtons", kKwItemType, kItFinalButtons, 0},
    {"FixedMenu", kKwItemType, kItFixedmenu, 0},
    {"Graphics", kKwFlag, kAtGraphics, 0},
    {"Height", kKwInt, kAtHeight, 0},
    {"HelpKey", kKwTextList, kAtHelpKey, 0},
    {"Ident", kKwTextList, kAtIdent, 0},
    {"IfAppState", kKwTextList, kAtIfAppState, 0},
    {"IfFlag", kKwTextList, kAtIfFlag, 0},
    {"IfState", kKwTextList, kAtIfState, 0},
    {"Init", kKwFlag, kAtInit, 0},
    {"Integer", kKwItemType, kItInputField, kVtInteger},
    {"Interrupt", kKwText, kAtInterrupt, 0},
    {"JnlNewline", kKwFlag, kAtJnlNewline, 0},
    {"JnlReplace", kKwTextList, kAtJnlReplace, 0},
    {"KalixDbs", kKwStatement, kStKalixDbs, 0},
    {"KalixJnl", kKwStatement, kStKalixJnl, 0},
    {"Label", kKwItemType, kItLabel, 0},
    {"LastAsDef", kKwFlag, kAtLastAsDef, 0},
    {"Length", kKwInt, kAtLength, 0},
    {"Line", kKwFlag, kAtLine, 0},
    {"List", kKwTextList, kAtList, 0},
    {"ListBox", kKwItemType, kItListBox, 0},
    {"Loop", kKwText, kAtLoop, 0},
    {"MListBox", kKwItemType, kItMListBox, 0},
    {"Matrix", kKwItemType, kItMatrix, 0},
    {"MenuBar", kKwStatement, kStMenuBar, 0},
    {"MenuButton", kKwItemType, kItMenuButton, 0},
    {"Name", kKwItemType, kItInputField, kVtName},
    {"NoLabel", kKwFlag, kAtNoLabel, 0},
    {"Nolog", kKwFlag, kAtNoLog, 0},
    {"NotFromList", kKwTextList, kAtNotFromList, 0},
    {"Obsolete", kKwFlag, kAtObsolete, 0},
    {"OptionButton", kKwItemType, kItOptionButton, 0},
    {"OptionMenu", kKwItemType, kItOptionMenu, 0},
    {"PFListBox", kKwItemType, kItPFListBox, 0},
    {"PopUp", kKwStatement, kStPopUp, 0},
    {"PosGlob", kKwPos, kAtPosGlob, 0},
    {"PosInp", kKwPos, kAtPosInp, 0},
    {"PosLab", kKwPos, kAtPosLab, 0},
    {"Prompt", kKwTextList, kAtPrompt, 0},
    {"PullDownMenu", kKwItemType, kItPullDown, 0},
    {"PushButton", kKwItemType, kItPushButton, 0},
    {"RadioBox", kKwItemType, kItRadioBox, 0},
    {"RadioButton", kKwItemType, kItRadioButton, 0},
    {"Real", kKwItemType, kItInputField, kVtReal},
    {"RefCopy", kKwStatement, kStRefCopy, 0},
    {"RefJump", kKwStatement, kStRefJump, 0},
    {"Return", kKwFlag, kAtReturn, 0},
    {"Select", kKwFlag, kAtSelect, 0},
    {"Selection", kKwItemType, kItSelection, 0},
    {"Separator", kKwItemType, kItSeparator, 0},
    {"SetState", kKwText, kAtSetState, 0},
    {"Slider", kKwItemType, kItSlider, 0},
    {"Text", kKwItemType, kItInputField, kVtText},
    {"TextEdit", kKwItemType, kItTextEdit, 0},
    {"Tip", kKwText, kAtTip, 0},
    {"ToggleButton", kKwItemType, kItToggleButton, 0},
    {"ToolBar", kKwStatement, kStToolBar, 0},
    {"TopLabel", kKwText, kAtTopLabel, 0},
    {"Transient", kKwFlag, kAtTransient, 0},
    {"Transparent", kKwFlag, kAtTransparent, 0},
    {"Type", kKwTextList, kAtType, 0},
    {"UpdateList", kKwTextList, kAtUpdateList, 0},
    {"UpperCase", kKwFlag, kAtUpperCase, 0},
    {"Validate", kKwFlag, kAtValidate, 0},
    {"Width", kKwInt, kAtWidth, 0},
};
constexpr int kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
// Checks the count but not the order. A new word must go in at its strcmp place or the search
// misses it: NoLabel stands before Nolog because 'L' (76) is less than 'l' (108).
static_assert(kKeywordCount == 88);

// ---- Tokens ----

enum TokKind {
  kTEnd,
  kTText,
  kTKeyword,
  kTVariable,
  kTName,
  kTInteger,
  kTReal,
  kTInclude,
  kTPunct,  // { } ( ) , : = + -
  kTOpen,   // interval openers [ < *
  kTClose,  // interval closers ] > *
  kTBad,
};

// Which fields count depends on kind: kw belongs to kTKeyword, num to the two number kinds, ch to
// punctuation and interval signs. For kTText, text is the string without its quotes.
struct Token {
  TokKind kind = kTEnd;
  std::string text;
  const Keyword* kw = nullptr;
  double num = 0;
  char ch = 0;
};

// Thrown to stop reading; the text is what the final box shows.
struct DescError {
  // An empty message goes with steps that refused an item or attribute; the final text is then the
  // note, if there is one, and the position.
  std::string message;  // empty: only "Error near line"
  bool bare = false;    // the whole text, without the line part
  int where = 2;        // 0 the scanner's position, 1 the lookahead token, 2 the last token read
};

// Where a token was read: the chain of sources, innermost last, with their
// line counts; empty for the compiled-in lines.
struct Location {
  std::vector<std::pair<std::string, int>> chain;
  int compiledLine = 1;
};

// The put-back characters form a stack, the last one in being the first read again, because Number
// can hand back more than the single character that ungetc guarantees.
struct Source {
  std::FILE* file = nullptr;
  std::string name;
  int line = 1;
  std::vector<int> back;  // characters put back
};

struct Variable {
  std::string name;
  double value;
};

// A RefCopy or RefJump waiting for its block. For a copy, item is the parent the copy will hang
// under; for a jump, it is the button that gets the jump. The placeholder is made with new in Ref
// and deleted once it is replaced or the reading ends unresolved.
struct Reference {
  int kind = 0;  // 0 copy, 1 jump
  std::string label;
  MenuItem* item = nullptr;
  MenuItem* placeholder = nullptr;
  int line = 0;
  std::vector<FiAttrValue> attrs;
};

// Type of the empty item that keeps a RefCopy's place among its siblings.
constexpr int kPlaceholder = -1;
// The 13 names preset by InitVariables count too, so a description can add 187 of its own.
constexpr int kMaxVariables = 200;
constexpr int kMaxRefAttrs = 20;
// Checked after the whole token has been read: 200 characters pass, 201 give a syntax error.
constexpr size_t kMaxToken = 200;
constexpr int kMaxDepth = 250;

// Between calls of the grammar methods, tok_ is read but not yet used, and each method leaves in
// tok_ the first token it did not consume. Any token field needed after Next must be copied first,
// since Next overwrites tok_.
class Reader {
 public:
  // Takes over the open file and closes it later. With a null file the stack stays empty, which
  // makes GetC read the compiled-in lines.
  Reader(MenuItem* mainWindow, std::FILE* file, const char* name) : mainWindow_(mainWindow) {
    root_ = FiRootOf(mainWindow);
    ui::lists::ForTree(root_);
    if (file) stack_.push_back(Source{file, name ? name : "", 1, {}});
    InitVariables();
  }
  // Closes what is still on the stack: the outermost file, which GetC leaves open at its end, and
  // any includes that were open when an error was thrown.
  ~Reader() {
    for (Source& s : stack_)
      if (s.file) std::fclose(s.file);
  }

  // The result is null when the description was valid but had no MenuBar; ReadDescription counts
  // that as a failure.
  MenuItem* Read() {
    Next();
    Description();
    return menuBar_;
  }

  std::string ErrorText(const DescError& e) {
    if (e.bare) return e.message;
    // The note about upper and lower case goes first, since a miswritten keyword is often what led
    // to the syntax error below it.
    std::string t = note_;
    if (!e.message.empty()) {
      t += e.message;
      if (t.back() != '\n') t += "\n";
    }
    Location loc = e.where == 0 ? Here() : e.where == 1 ? tokLoc_ : prevLoc_;
    if (loc.chain.empty()) {
      t += "Error near line " + std::to_string(loc.compiledLine) + " in menu description (C source)\n";
    } else {
      t += "Error near line " + std::to_string(loc.chain.back().second) + " in " + loc.chain.back().first + "\n";
      // Walks outwards from the file that included the innermost one. With three sources, i starts
      // at 2 and the body runs for 1 and 0; with one source it does not run.
      for (size_t i = loc.chain.size() - 1; i-- > 0;)
        t += "Included at line " + std::to_string(loc.chain[i].second) + " in " + loc.chain[i].first + "\n";
    }
    return t;
  }

  std::vector<Reference>& refs() { return refs_; }

 private:
  MenuItem* root_;
  MenuItem* mainWindow_;
  MenuItem* menuBar_ = nullptr;
  // Innermost source last. Empty means that the compiled-in lines are being read.
  std::vector<Source> stack_;
  int compiledLine_ = 1;
  std::vector<int> compiledBack_;
  // Set when Scan meets an interval opener and cleared at the closer; between them Scan follows
  // different rules.
  bool interval_ = false;
  Token tok_;
  std::string note_;
  std::vector<Variable> vars_;
  // References not yet resolved, in the order read. The last one is the one that receives
  // attributes while inRef_ is set.
  std::vector<Reference> refs_;
  // New items are hung under parent_. Block moves it to item_ for the length of the block and then
  // puts it back.
  MenuItem* parent_ = nullptr;
  // The item made or reopened last. It takes the attributes that follow and becomes the parent
  // when a block opens.
  MenuItem* item_ = nullptr;
  int itemType_ = 0;
  bool inRef_ = false;
  // The first item made or reopened while watchFirst_ is set; LabelledBlock takes it as what the
  // label stands for.
  MenuItem* firstMade_ = nullptr;
  bool watchFirst_ = false;

  // ---- characters ----

  int Line() const { return stack_.empty() ? compiledLine_ : stack_.back().line; }

  int GetC() {
    for (;;) {
      int c;
      if (!stack_.empty()) {
        Source& s = stack_.back();
        if (!s.back.empty()) {
          c = s.back.back();
          s.back.pop_back();
        } else {
          c = FiDescGetc(s.file);
        }
        if (c == -1) {
          // The end of the outermost file ends the input, unless that file was included from the
          // compiled-in lines. Then it is popped like any other include and reading goes on in
          // those lines.
          if (stack_.size() == 1 && !includedFromCompiled_) return -1;
          std::fclose(s.file);
          stack_.pop_back();
          continue;
        }
        if (c == '\n') ++s.line;
        return c;
      }
      if (!compiledBack_.empty()) {
        c = compiledBack_.back();
        compiledBack_.pop_back();
      } else {
        c = FiDescGetc(nullptr);
      }
      if (c == '\n') ++compiledLine_;
      return c;
    }
  }

  // The end mark is not put back. A newline lowers the count again, because GetC will count it a
  // second time when it is reread.
  void UnGetC(int c) {
    if (c == -1) return;
    if (!stack_.empty()) {
      if (c == '\n') --stack_.back().line;
      stack_.back().back.push_back(c);
    } else {
      if (c == '\n') --compiledLine_;
      compiledBack_.push_back(c);
    }
  }

  // Set at the first include from the compiled-in lines and kept: from then on the bottom of the
  // stack is such an include whenever the stack is not empty.
  bool includedFromCompiled_ = false;

  // Used for an empty string and also for one cut off by a newline or the end of input. The text
  // carries its own line number, hence bare, and its SCAN: prefix makes FiMenuDescRead write it to
  // stderr instead of a box.
  [[noreturn]] void ScanEmpty(int line) {
    char b[96];
    std::snprintf(b, sizeof b, "SCAN:Character constant cannot be empty.Line %d", line);
    throw DescError{b, true};
  }

  // Keywords must match in case. On a miss the word may still be a legal name, so a near match is
  // kept as a note instead of raising an error: menubar becomes a name, and the syntax error that
  // follows carries the hint about MenuBar. Each lookup clears the previous note.
  const Keyword* LookupKeyword(const std::string& w) {
    note_.clear();
    int lo = 0, hi = kKeywordCount - 1;
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      int c = std::strcmp(w.c_str(), kKeywords[mid].word);
      if (c == 0) return &kKeywords[mid];
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
    for (const Keyword& k : kKeywords)
      if (WfStrEqNoCase(k.word, w.c_str()))
        note_ = std::string("NOTE: ") + w + " looks like " + k.word + ", but uses different case.\n";
    return nullptr;
  }

  // Unlike keywords, variables match in any case, so HOP finds hop. The pointer is good only until
  // vars_ grows.
  Variable* FindVar(const std::string& n) {
    for (Variable& v : vars_)
      if (WfStrEqNoCase(v.name.c_str(), n.c_str())) return &v;
    return nullptr;
  }

  Location Here() const {
    Location l;
    for (const Source& src : stack_) l.chain.emplace_back(src.name, src.line);
    l.compiledLine = compiledLine_;
    return l;
  }

  // The old position must be saved before it is replaced. The new one is taken after the scan, so
  // it is the place where the token ended, and errors can point at either the lookahead or the
  // token before it.
  void Next() {
    prevLoc_ = tokLoc_;
    tok_ = Scan();
    tokLoc_ = Here();
  }

  Location tokLoc_, prevLoc_;

  Token Scan() {
    Token t;
    int c;
    // Inside an interval no blanks or comments are skipped, letters are not accepted and '*'
    // closes. For *:* the first star is read by the ordinary rules below and switches the mode on,
    // the colon is punctuation, and the second star switches it off.
    if (interval_) {
      c = GetC();
      if (std::isdigit(c) || c == '.') return Number(c, true);
      t.kind = kTPunct;
      t.ch = static_cast<char>(c);
      t.text = std::string(1, t.ch);
      if (c == '+' || c == '-' || c == ':') return t;
      if (c == ']' || c == '>' || c == '*') {
        // Cleared here, before the parser asks for the token after the interval, which has to be
        // read by the ordinary rules again.
        interval_ = false;
        t.kind = kTClose;
        return t;
      }
      t.kind = c == -1 ? kTEnd : kTBad;
      return t;
    }
    for (;;) {
      c = GetC();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
      if (c == '%') {
        while (c != '\n' && c != -1) c = GetC();
        if (c == -1) break;
        continue;
      }
      break;
    }
    if (c == -1) return t;
    if (c == '"') {
      std::string v;
      for (;;) {
        int d = GetC();
        // GetC has already counted the newline, so one is taken off to name the line on which the
        // string began.
        if (d == '\n' || d == -1) ScanEmpty(d == '\n' ? Line() - 1 : Line());
        // A doubled quote stands for one quote in the text: "a""b" gives a"b. One character more
        // must be read to tell it from the closing quote, and that character is put back when it
        // is something else.
        if (d == '"') {
          int e = GetC();
          if (e == '"') {
            v += '"';
            continue;
          }
          UnGetC(e);
          break;
        }
        v += static_cast<char>(d);
      }
      // Since an empty string is an error, a kTText token has at least one character.
      if (v.empty()) ScanEmpty(Line());
      if (v.size() > kMaxToken) throw DescError{"syntax error", false, 0};
      t.kind = kTText;
      t.text = v;
      return t;
    }
    if (std::isalpha(c)) {
      std::string w;
      while (std::isalnum(c)) {
        w += static_cast<char>(c);
        c = GetC();
      }
      UnGetC(c);
      if (w.size() > kMaxToken) throw DescError{"syntax error", false, 0};
      t.text = w;
      // Keywords win over variables, so a keyword cannot be used as a variable. A word counts as a
      // variable only once vars_ holds it; otherwise it is a plain name.
      if ((t.kw = LookupKeyword(w)))
        t.kind = kTKeyword;
      else if (FindVar(w))
        t.kind = kTVariable;
      else
        t.kind = kTName;
      return t;
    }
    if (std::isdigit(c) || c == '.') return Number(c, false);
    if (c == '#') {
      std::string w;
      int d = GetC();
      while (std::isalpha(d)) {
        w += static_cast<char>(d);
        d = GetC();
      }
      UnGetC(d);
      // Accepted in all small or all capital letters; a mixed form such as #Include becomes a bad
      // token.
      if (w == "include" || w == "INCLUDE") {
        t.kind = kTInclude;
        return t;
      }
      t.kind = kTBad;
      return t;
    }
    t.ch = static_cast<char>(c);
    t.text = std::string(1, t.ch);
    if (std::strchr("{}(),:=+-", c)) {
      t.kind = kTPunct;
      return t;
    }
    // A star opens an interval here too, so expressions have no multiplication.
    if (c == '[' || c == '<' || c == '*') {
      interval_ = true;
      t.kind = kTOpen;
      return t;
    }
    t.kind = kTBad;
    return t;
  }

  // The caller has already read c. Without forceReal, 5 is an integer while 5. and .5 and 1e5 are
  // real; a point with no digits is a bad token. The distinction matters to attributes such as
  // Width, which take an integer only.
  Token Number(int c, bool forceReal) {
    std::string s;
    bool real = forceReal;
    while (std::isdigit(c)) {
      s += static_cast<char>(c);
      c = GetC();
    }
    if (c == '.') {
      real = true;
      s += '.';
      c = GetC();
      while (std::isdigit(c)) {
        s += static_cast<char>(c);
        c = GetC();
      }
    }
    if (s == ".") {
      UnGetC(c);
      Token t;
      t.kind = kTBad;
      return t;
    }
    if (c == 'e' || c == 'E') {
      int e1 = GetC();
      int e2 = e1;
      if (e1 == '+' || e1 == '-') e2 = GetC();
      // The e belongs to the number only if digits follow, with or without a sign. In 2em the m
      // and then the e are put back, so the number is the integer 2 and the next token is the word
      // em.
      if (std::isdigit(e2)) {
        real = true;
        s += static_cast<char>(c);
        if (e2 != e1) s += static_cast<char>(e1);
        while (std::isdigit(e2)) {
          s += static_cast<char>(e2);
          e2 = GetC();
        }
        c = e2;
      } else {
        UnGetC(e2);
        if (e2 != e1) UnGetC(e1);
      }
    }
    UnGetC(c);
    if (s.size() > kMaxToken) throw DescError{"syntax error", false, 0};
    Token t;
    t.kind = real ? kTReal : kTInteger;
    t.text = s;
    t.num = std::strtod(s.c_str(), nullptr);
    return t;
  }

  // ---- grammar helpers ----

  [[noreturn]] void Syntax() { throw DescError{"syntax error", false, 1}; }
  bool IsPunct(char c) const { return tok_.kind == kTPunct && tok_.ch == c; }
  void Expect(char c) {
    if (!IsPunct(c)) Syntax();
    Next();
  }
  bool IsStatement(int st) const {
    return tok_.kind == kTKeyword && tok_.kw->cls == kKwStatement && tok_.kw->value == st;
  }
  // Any keyword class other than statement and item type counts as an attribute, so a class added
  // to KwClass lands in Attribute, where the default case reads no argument.
  bool IsAttribute() const {
    return tok_.kind == kTKeyword && tok_.kw->cls != kKwStatement && tok_.kw->cls != kKwItemType;
  }

  void InitVariables() {
    const float H = 21, W = 7, R = 0.6f;
    // The first term is a float division, not an integer one, because H is a float: 6/21 + 3.6 + 1
    // is about 4.886. That makes hpf about 6.186 and hmx about 8.086.
    float hlb = 2 * 3 / H + 6 * R + 1;
    // The sums are done in float and widened afterwards, so hop holds the float nearest to 1.1 and
    // not the double. A description may assign new values to these names, which affects this
    // reader alone.
    vars_ = {{"iop", 0},
             {"hop", static_cast<double>(1.1f)},
             {"hpb", static_cast<double>(1.1f)},
             {"hlb", static_cast<double>(hlb)},
             {"hpf", static_cast<double>(hlb + 1.3f)},
             {"hmx", static_cast<double>(hlb + 3.2f)},
             {"ytb", 0.5},
             {"wtb", static_cast<double>(26.02f / W)},
             {"htb", static_cast<double>(23.02f / H + 0.3f)},
             {"btm", 0.5},
             {"ybt", static_cast<double>(0.2f)},
             {"xAC", 26},
             {"xOA", 40}};
  }

  // ---- grammar ----

  void Description() {
    // The title must be a plain name; a preset variable such as hop is refused here. After the
    // colon comes an optional start statement and then at least one top item, so a description
    // with a title alone is a syntax error.
    if (tok_.kind != kTName) Syntax();
    root_->descName = tok_.text;
    Next();
    Expect(':');
    parent_ = mainWindow_;
    if (IsStatement(kStKalixDbs) || IsStatement(kStKalixJnl)) {
      bool dbs = IsStatement(kStKalixDbs);
      MenuItem* start = FiMakeChild(root_, dbs ? kItKalixDbs : kItKalixJnl);
      root_->startMark = dbs ? 1 : 0;
      root_->startItem = start;
      item_ = start;
      itemType_ = start->type;
      Next();
      while (IsAttribute()) Attribute();
    }
    TopItem();
    while (tok_.kind != kTEnd) TopItem();
  }

  void TopItem() {
    // Set afresh for each top item, so that nothing an earlier one did to parent_ carries over.
    parent_ = mainWindow_;
    if (IsStatement(kStMenuBar) || IsStatement(kStPopUp)) {
      MenuHead();
      Block();
      return;
    }
    if (tok_.kind == kTInclude) {
      Include();
      return;
    }
    if (IsStatement(kStDefineList)) {
      Next();
      if (tok_.kind != kTText) Syntax();
      MenuItem* l = ListNew(root_);
      l->labels = {tok_.text};
      item_ = l;
      itemType_ = kItDefineList;
      inRef_ = false;
      Next();
      // A list without any attribute is a syntax error.
      if (!IsAttribute()) Syntax();
      while (IsAttribute()) Attribute();
      return;
    }
    if (IsStatement(kStToolBar)) {
      Next();
      if (tok_.kind != kTText) Syntax();
      MenuItem* tb = nullptr;
      // A ToolBar whose label is already in use, in any case, is opened again, so several ToolBar
      // statements with one label fill the same bar. The loop does not stop at a match, so the
      // last one is taken.
      for (MenuItem* c = mainWindow_->child; c; c = c->next)
        if (c->type == kItToolBar && !c->labels.empty() && WfStrEqNoCase(c->labels[0].c_str(), tok_.text.c_str()))
          tb = c;
      if (!tb) {
        if (!LegalMenuChild(mainWindow_->type, kItToolBar)) throw DescError{};
        tb = FiMenuItemNew(mainWindow_, kItToolBar, 0);
        tb->labels = {tok_.text};
      }
      item_ = tb;
      itemType_ = kItToolBar;
      inRef_ = false;
      Next();
      while (IsAttribute()) Attribute();
      parent_ = mainWindow_;
      Block();
      return;
    }
    if (tok_.kind == kTName || tok_.kind == kTVariable) {
      // Copied because the next token decides what the word is: '=' makes it an assignment, ':' a
      // labelled block. A word that is already a variable cannot serve as a block label.
      Token name = tok_;
      Next();
      if (IsPunct('=')) {
        Assignment(name);
        return;
      }
      if (name.kind == kTName && IsPunct(':')) {
        Next();
        LabelledBlock(name.text);
        return;
      }
      Syntax();
    }
    Syntax();
  }

  void MenuHead() {
    bool popup = IsStatement(kStPopUp);
    Next();
    if (!popup) {
      // A later MenuBar statement goes back to the bar made first, so its block adds to the same
      // bar, and a label given there replaces the earlier one.
      if (menuBar_) {
        parent_ = menuBar_->parent;
      } else {
        if (!LegalMenuChild(parent_->type, kItMenuBar)) throw DescError{};
        menuBar_ = FiMenuItemNew(parent_, kItMenuBar, 0);
      }
      item_ = menuBar_;
      itemType_ = kItMenuBar;
    }
    inRef_ = false;
    if (tok_.kind == kTText) {
      if (!popup) {
        menuBar_->labels = {tok_.text};
        if (menuBar_->prompts.empty()) menuBar_->prompts = {"# "};
      }
      Next();
    }
    while (IsAttribute()) Attribute();
  }

  // Nesting of blocks and expressions, limited like the parser stack.
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(depth) {
      // The limit of 250 is shared by blocks, signs and parentheses, as all of them use depth_.
      // When this throws, the destructor does not run and the count stays raised, which no longer
      // matters because the throw ends the reading.
      if (++d > kMaxDepth) throw DescError{"yacc stack overflow", false, 1};
    }
    ~Depth() { --d; }
  };
  int depth_ = 0;

  // Needs item_ to be the item whose children follow. At least one entry is required, so an empty
  // pair of braces is a syntax error.
  void Block() {
    Depth guard(depth_);
    Expect('{');
    MenuItem* saved = parent_;
    parent_ = item_;
    BlockEntry();
    while (!IsPunct('}')) {
      if (tok_.kind == kTEnd) Syntax();
      BlockEntry();
    }
    Next();
    parent_ = saved;
  }

  void BlockEntry() {
    // This is how an item gets its children: Item stops in front of the brace, and the block then
    // comes in as the next entry, with the item just made as its parent.
    if (IsPunct('{')) {
      Block();
      return;
    }
    if (tok_.kind == kTInclude) {
      Include();
      return;
    }
    if (IsStatement(kStRefCopy) || IsStatement(kStRefJump)) {
      Ref();
      return;
    }
    if (tok_.kind == kTKeyword && tok_.kw->cls == kKwItemType) {
      Item();
      return;
    }
    if (tok_.kind == kTName || tok_.kind == kTVariable) {
      Token name = tok_;
      Next();
      if (IsPunct('=')) {
        Assignment(name);
        return;
      }
    }
    Syntax();
  }

  // Reads one string or a list in parentheses, for item labels and for text-list attributes alike.
  // The result has at least one element.
  FiTextList Labels() {
    FiTextList l;
    if (tok_.kind == kTText) {
      l.push_back(tok_.text);
      Next();
      return l;
    }
    Expect('(');
    if (tok_.kind != kTText) Syntax();
    l.push_back(tok_.text);
    Next();
    while (IsPunct(',')) {
      Next();
      if (tok_.kind != kTText) Syntax();
      l.push_back(tok_.text);
      Next();
    }
    Expect(')');
    return l;
  }

  // The parent a DialogBox takes: under a MenuBar a new MenuButton, under
  // buttons the button, under anything else a new PushButton.
  MenuItem* DialogParent(MenuItem* p, bool optionMenuToo) {
    switch (p->type) {
      case kItMenuBar: return FiMenuItemNew(p, kItMenuButton, 0);
      case kItMenuButton:
      case kItOptionButton:
      case kItPushButton:
      case kItRadioButton: return p;
      // LabelledBlock passes true for the second and later copies. Item and Ref pass false and get
      // a PushButton under an OptionMenu.
      case kItOptionMenu:
        if (optionMenuToo) return FiMenuItemNew(p, kItOptionButton, 0);
        [[fallthrough]];
      default: return FiMenuItemNew(p, kItPushButton, 0);
    }
  }

  void Item() {
    const Keyword* kw = tok_.kw;
    int type = kw->value;
    Next();
    if (type == kItFixedmenu || type == kItSlider)
      throw DescError{std::string("The menu item ") + kw->word + " is not yet implemented"};
    FiTextList labels;
    if (tok_.kind == kTText || IsPunct('(')) labels = Labels();
    std::string typeName = type == kItInputField ? FiValueTypeName(kw->vtype) : FiItemTypeNameOf(type);
    bool noLabel = type == kItAttDialogBox || type == kItFinalButtons || type == kItSeparator;
    // These three types must stand without a label and all others must have one, which is why
    // labels[0] can be used below for a PullDownMenu.
    if (noLabel && !labels.empty()) throw DescError{typeName + " cannot have a label.\n"};
    if (!noLabel && labels.empty()) throw DescError{typeName + " must have a label.\n"};
    MenuItem* made = nullptr;
    // A PullDownMenu with the label of a sibling, in any case, reopens that sibling, so its
    // attributes and block add to the menu already there.
    if (type == kItPullDown) {
      for (MenuItem* c = parent_->child; c; c = c->next)
        if (c->type == kItPullDown && !c->labels.empty() && WfStrEqNoCase(c->labels[0].c_str(), labels[0].c_str()))
          made = c;
    }
    if (!made) {
      // Tested against the parent as written, before DialogParent puts a button between it and the
      // dialogue.
      if (!LegalMenuChild(parent_->type, type)) throw DescError{};
      MenuItem* under = parent_;
      if (type == kItDialogBox) {
        under = DialogParent(parent_, false);
        // The button stays the parent until the enclosing block ends and restores parent_.
        parent_ = under;
      }
      made = FiMenuItemNew(under, type, kw->vtype);
      if (!made) throw DescError{};
      made->labels = labels;
    }
    if (watchFirst_ && !firstMade_) firstMade_ = made;
    item_ = made;
    itemType_ = type;
    inRef_ = false;
    while (IsAttribute()) Attribute();
  }

  // The item type written after RefCopy is used only to see whether a button must be put in for a
  // DialogBox. It is not compared with what the labelled block later defines.
  void Ref() {
    bool copy = IsStatement(kStRefCopy);
    Next();
    if (tok_.kind != kTKeyword || tok_.kw->cls != kKwItemType) Syntax();
    int type = tok_.kw->value;
    Next();
    if (tok_.kind != kTName) Syntax();
    Reference r;
    r.kind = copy ? 0 : 1;
    r.label = tok_.text;
    // The line the scanner has reached, which may lie past the reference; the messages that use it
    // therefore say approx.
    r.line = Line();
    Next();
    if (copy) {
      MenuItem* p = parent_;
      if (type == kItDialogBox) p = DialogParent(p, false);
      r.item = p;
      r.placeholder = new MenuItem();
      r.placeholder->type = kPlaceholder;
      FiAddChild(p, r.placeholder);
      // Must come before the attributes are read, since FiAttrSet adds them to the last entry of
      // refs_.
      refs_.push_back(r);
      inRef_ = true;
      while (IsAttribute()) Attribute();
      inRef_ = false;
      return;
    }
    // A RefJump belongs to the button whose block it stands in and takes no attributes of its own.
    if (parent_->type != kItOptionButton && parent_->type != kItPushButton && parent_->type != kItRadioButton) {
      std::printf("Cannot set a RefJump on a menuitem of type: %s\n", FiItemTypeNameOf(parent_->type));
      std::fflush(stdout);
      throw DescError{};
    }
    r.item = parent_;
    refs_.push_back(r);
  }

  // The block is read once, under the parent of the first RefCopy. Every further RefCopy gets a
  // copy of the result, and only then is the original moved to the first placeholder. Labels are
  // compared exactly, case included.
  void LabelledBlock(const std::string& label) {
    std::vector<Reference> copies, jumps;
    // Matching references leave refs_ before the block is read, because the block can add
    // references of its own to it.
    for (auto it = refs_.begin(); it != refs_.end();) {
      if (it->label == label) {
        (it->kind == 0 ? copies : jumps).push_back(*it);
        it = refs_.erase(it);
      } else {
        ++it;
      }
    }
    // A RefJump alone is not enough: the dialogue has to be placed somewhere by at least one
    // RefCopy.
    if (copies.empty()) throw DescError{"There is no RefCopy to: " + label + "\n"};
    MenuItem* savedParent = parent_;
    parent_ = copies[0].item;
    // Block takes its parent from item_, so the item the definition goes under has to be set
    // there.
    item_ = parent_;
    bool savedWatch = watchFirst_;
    MenuItem* savedFirst = firstMade_;
    watchFirst_ = true;
    firstMade_ = nullptr;
    Block();
    MenuItem* defined = firstMade_;
    watchFirst_ = savedWatch;
    firstMade_ = savedFirst;
    parent_ = savedParent;
    // A block that makes no item itself, for instance one with assignments only, defines nothing
    // that could be copied.
    if (!defined) Syntax();
    for (size_t i = 1; i < copies.size(); ++i) {
      Reference& r = copies[i];
      MenuItem* p = r.item;
      // Happens when the RefCopy named another type than DialogBox, so Ref put in no button. The
      // placeholder moves under the new button, so that the copy lands there.
      if (defined->type == kItDialogBox && p->type != kItMenuButton && p->type != kItOptionButton &&
          p->type != kItPushButton && p->type != kItRadioButton) {
        MenuItem* np = DialogParent(p, true);
        FiRemoveChild(r.placeholder);
        FiAddChild(np, r.placeholder);
        p = np;
      }
      MenuItem* copy = FiMenuItemCopyTree(defined, p);
      if (!copy) throw DescError{};
      CopyPendingRefs(defined, copy);
      for (const FiAttrValue& v : r.attrs) {
        if (FiAttrSet(v, copy->type, copy) != 1) {
          std::fprintf(stderr, "Cannot set attribute from Ref: %s at approx. line number %d\n", r.label.c_str(),
                       r.line);
          throw DescError{};
        }
      }
      // The copy is taken out of the place where the copying put it and set where the RefCopy
      // stood, which keeps the order of the siblings as written.
      FiRemoveChild(copy);
      FiInsertBefore(r.placeholder, copy);
      FiRemoveChild(r.placeholder);
      delete r.placeholder;
      r.placeholder = nullptr;
      // Done after the reference's own attributes are set, so that the button gets the conditions
      // of the finished copy.
      if (copy->type == kItDialogBox &&
          (p->type == kItMenuButton || (p->type == kItPushButton && !FiEnclosingDialog(p->parent)))) {
        p->ifStates = copy->ifStates;
        p->ifAppStates = copy->ifAppStates;
        p->ifFlags = copy->ifFlags;
      }
    }
    Reference& first = copies[0];
    // Comes after the loop on purpose: the attributes of the first reference are set on the
    // original, and if that were done sooner they would show up in the copies as well.
    FiRemoveChild(defined);
    FiInsertBefore(first.placeholder, defined);
    FiRemoveChild(first.placeholder);
    delete first.placeholder;
    first.placeholder = nullptr;
    for (const FiAttrValue& v : first.attrs) {
      if (FiAttrSet(v, defined->type, defined) != 1) {
        std::fprintf(stderr, "Cannot set attribute from Ref: %s at approx. line number %d\n", first.label.c_str(),
                     first.line);
        throw DescError{};
      }
    }
    for (Reference& j : jumps) {
      if (defined->type != kItDialogBox) throw DescError{"RefJump can only refer to a DialogBox"};
      j.item->jump = defined;
    }
  }

  // References still pending inside a copied subtree are given to the copy
  // as well, so that every copy receives the blocks named later.
  void CopyPendingRefs(MenuItem* from, MenuItem* to) {
    // Pairs each original item with its copy by walking both trees in step. Generated children of
    // the original are passed over without moving on in the copy: with children G, A, B, of which
    // G is generated, against A', B', the pairs are A with A' and B with B'.
    std::vector<std::pair<MenuItem*, MenuItem*>> map;
    std::function<void(MenuItem*, MenuItem*)> pair = [&](MenuItem* a, MenuItem* b) {
      map.emplace_back(a, b);
      MenuItem* cb = b->child;
      for (MenuItem* ca = a->child; ca && cb; ca = ca->next) {
        if (ui::items::IsGeneratedChild(a, ca)) continue;
        pair(ca, cb);
        cb = cb->next;
      }
    };
    pair(from, to);
    auto find = [&](MenuItem* m) -> MenuItem* {
      for (auto& e : map)
        if (e.first == m) return e.second;
      return nullptr;
    };
    // The count is fixed beforehand so that references added by the loop are not visited, and each
    // entry is copied because push_back may move the vector's contents.
    size_t n = refs_.size();
    for (size_t i = 0; i < n; ++i) {
      MenuItem* item = find(refs_[i].item);
      if (!item) continue;
      Reference r = refs_[i];
      r.item = item;
      if (r.placeholder) r.placeholder = find(r.placeholder);
      // A copy reference without a placeholder in the new tree would have no place to be resolved
      // to, so it is dropped.
      if (r.kind == 0 && !r.placeholder) continue;
      refs_.push_back(r);
    }
  }

  // True when F is a file already open on the include stack (whatever
  // name reached it).
  bool IsOpen(std::FILE* f) const {
    // Compares device and inode, so links and different paths to one file are recognised. An
    // include that has been read to its end has left the stack and may be included again.
    struct stat a {};
    if (::fstat(::fileno(f), &a) != 0) return false;
    for (const Source& s : stack_) {
      struct stat b {};
      if (s.file && ::fstat(::fileno(s.file), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
    }
    return false;
  }

  void Include() {
    Next();
    if (tok_.kind != kTText) Syntax();
    std::string name = tok_.text;
    // If the variable is unset or empty, the name is used as written, relative to the current
    // directory.
    auto join = [&](const char* var, const char* sub) {
      const char* v = std::getenv(var);
      if (!v || !*v) return name;
      return std::string(v) + sub + name;
    };
    // Looks in KALIX_WRK first, then in the inc directory of KALIX_MAIN, then in that of
    // KALIX_OFF. The last path is not tested here; fopen reports the failure if it cannot be read.
    std::string path = join("KALIX_WRK", "/");
    if (::access(path.c_str(), R_OK) != 0) {
      path = join("KALIX_MAIN", "/inc/");
      if (::access(path.c_str(), R_OK) != 0) path = join("KALIX_OFF", "/inc/");
    }
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) throw DescError{"Cannot open menu file: " + name};
    if (IsOpen(f)) {
      std::fclose(f);
      throw DescError{name + "  is already in use as a menu file\nIt is not possible to include a file recursively."};
    }
    // Has to be tested before the push below makes the stack non-empty.
    if (stack_.empty()) includedFromCompiled_ = true;
    // The lookahead token was not read yet: the include directive's text
    // was the last token, so reading goes on in the new file.
    stack_.push_back(Source{f, name, 1, {}});
    Next();
  }

  void Assignment(const Token& name) {
    Next();  // '='
    double v = Expression();
    if (name.kind == kTVariable) {
      // Cannot be null: Scan found the variable, and entries are not removed from vars_.
      FindVar(name.text)->value = v;
      return;
    }
    if (vars_.size() >= kMaxVariables) throw DescError{"Too many variables. Cannot create " + name.text + "\n"};
    vars_.push_back({name.text, v});
  }

  // Works from left to right, so 5 - 2 - 1 gives 2. The value is computed while reading, so a
  // later change to a variable does not alter positions already read.
  double Expression() {
    double v = Unary();
    while (IsPunct('+') || IsPunct('-')) {
      bool plus = IsPunct('+');
      Next();
      double r = Unary();
      v = plus ? v + r : v - r;
    }
    return v;
  }

  // A sign binds to the term right after it: -2 + 3 gives 1. Each sign and each parenthesis uses
  // up one nesting level.
  double Unary() {
    Depth guard(depth_);
    if (IsPunct('-')) {
      Next();
      return -Unary();
    }
    if (IsPunct('+')) {
      Next();
      return Unary();
    }
    if (tok_.kind == kTInteger || tok_.kind == kTReal) {
      double v = tok_.num;
      Next();
      return v;
    }
    if (tok_.kind == kTVariable) {
      double v = FindVar(tok_.text)->value;
      Next();
      return v;
    }
    if (IsPunct('(')) {
      Next();
      double v = Expression();
      Expect(')');
      return v;
    }
    Syntax();
  }

  // In interval mode: a signed number.
  double BoundValue() {
    // Signs may be repeated and cancel in pairs, so --5 gives 5. Variables cannot be used here
    // because letters are bad tokens inside an interval.
    double sign = 1;
    while (IsPunct('+') || IsPunct('-')) {
      if (IsPunct('-')) sign = -sign;
      Next();
    }
    if (tok_.kind != kTReal && tok_.kind != kTInteger) Syntax();
    double v = tok_.num;
    Next();
    return sign * v;
  }

  // The two ends are independent, so openers and closers can be mixed: [0:10> gives lowKind 2 with
  // low 0 and highKind 3 with high 10. Kind 0 marks an open end.
  FiInterval Interval() {
    FiInterval iv;
    if (tok_.kind != kTOpen) Syntax();
    char open = tok_.ch;
    Next();
    if (open == '*') {
      iv.lowKind = 0;
    } else {
      iv.lowKind = open == '[' ? 2 : 1;
      iv.low = BoundValue();
    }
    Expect(':');
    if (tok_.kind == kTClose && tok_.ch == '*') {
      iv.highKind = 0;
      iv.high = DBL_MAX;
      Next();
      return iv;
    }
    iv.high = BoundValue();
    // A star may only stand in place of the upper value, so [1:5* is refused.
    if (tok_.kind != kTClose || tok_.ch == '*') Syntax();
    iv.highKind = tok_.ch == ']' ? 4 : 3;
    Next();
    return iv;
  }

  // Reads the argument that the keyword's class calls for, then stores the value with the pending
  // reference or sets it on the current item.
  void Attribute() {
    const Keyword* kw = tok_.kw;
    FiAttrValue v;
    v.attr = kw->value;
    Next();
    switch (kw->cls) {
      case kKwText:
        if (tok_.kind != kTText) Syntax();
        v.kind = kAkText;
        v.text = tok_.text;
        Next();
        break;
      case kKwTextList:
        v.kind = kAkTextList;
        v.texts = Labels();
        break;
      case kKwInt:
        if (tok_.kind != kTInteger) Syntax();
        v.kind = kAkInt;
        // Limited before the cast, since converting a double too large for int is undefined:
        // 9999999999 becomes 2147483647. Negative values do not get here because a minus sign is a
        // separate token.
        v.ival = static_cast<int>(std::min(tok_.num, 2147483647.0));
        Next();
        break;
      case kKwPos: {
        v.kind = kAkPosition;
        Expect('(');
        double x = Expression();
        Expect(',');
        double y = Expression();
        Expect(')');
        v.pos.x = static_cast<float>(x);
        v.pos.y = static_cast<float>(y);
        v.pos.set = true;
        break;
      }
      case kKwBounds:
        v.kind = kAkIntervals;
        if (IsPunct('(')) {
          Next();
          v.intervals.push_back(Interval());
          while (IsPunct(',')) {
            Next();
            v.intervals.push_back(Interval());
          }
          Expect(')');
        } else {
          v.intervals.push_back(Interval());
        }
        break;
      case kKwCallback:
        if (tok_.kind != kTName) Syntax();
        v.kind = kAkName;
        v.text = tok_.text;
        Next();
        break;
      // Flags take no argument and are passed on as kAkName with no text.
      default: v.kind = kAkName; break;
    }
    if (inRef_) {
      Reference& r = refs_.back();
      if (static_cast<int>(r.attrs.size()) >= kMaxRefAttrs) {
        std::fprintf(stderr, "Too many attributes on Ref: %s\nOnly %d attributes allowed.\n", r.label.c_str(),
                     kMaxRefAttrs);
        throw DescError{};
      }
      // The type -99 only queues the value. Whether it suits the item is checked when
      // LabelledBlock sets it on the definition or a copy.
      if (FiAttrSet(v, -99, nullptr) != 1) throw DescError{};
      return;
    }
    if (FiAttrSet(v, itemType_, item_) != 1) throw DescError{};
  }
};

// The reader of the description being read.
Reader*& CurrentReader() {
  // Null while nothing is being read. FiAttrSet uses this to find the pending references and to
  // choose between throwing and showing a box.
  static Reader* reader = nullptr;
  return reader;
}

}  // namespace

DescResult ReadDescription(MenuItem* mainWindow, const char* file) {
  DescResult res;
  // With no name, or a file that does not open, the reader falls back to the compiled-in lines.
  std::FILE* f = file ? std::fopen(file, "r") : nullptr;
  Reader reader(mainWindow, f, file);
  // Kept so that a reading started during another one puts the outer reader back when it ends.
  Reader* saved = CurrentReader();
  CurrentReader() = &reader;
  CaptureBoxes(&res.boxes);
  try {
    res.menuBar = reader.Read();
    if (!res.menuBar) res.status = 1;
  } catch (const DescError& e) {
    res.status = 1;
    res.error = reader.ErrorText(e);
  }
  // Unresolved copy references leave no place holders behind.
  for (Reference& r : reader.refs()) {
    if (r.placeholder) {
      FiRemoveChild(r.placeholder);
      delete r.placeholder;
      r.placeholder = nullptr;
      // The first leftover reference supplies the message, and only if the reading itself went
      // well; an earlier error is not overwritten.
      if (res.status == 0) {
        res.status = 1;
        res.error = "There is no labelled block for RefCopy: " + r.label + "\n";
      }
    }
  }
  // The capture was given a pointer into res, so it is ended before res is returned.
  CaptureBoxes(nullptr);
  CurrentReader() = saved;
  return res;
}

}  // namespace ui::menus

MenuItem* FiMenuDescRead(MenuItem* mainWindow) {
  int st = 0;
  char* name = GetTextArg("MENUFILE", st);
  const char* file = nullptr;
  // The file is opened just to test it. A MENUFILE that is blank or cannot be opened gives no
  // message; the compiled-in description is used instead.
  if (st == 0 && name && !WfIsBlank(name)) {
    std::FILE* f = std::fopen(name, "r");
    if (f) {
      std::fclose(f);
      file = name;
    }
  }
  ui::menus::DescResult r = ui::menus::ReadDescription(mainWindow, file);
  // Freed only now because file points into name during the reading.
  WfStrFree(&name);
  // Messages collected while reading are shown first, as they tell the cause of an error that may
  // itself be just a line number.
  for (const std::string& b : r.boxes) ui::menus::ErrorBox(b);
  if (r.status != 0) {
    if (r.error.rfind("SCAN:", 0) == 0) {
      std::fputs((r.error + "\n").c_str(), stderr);
    } else if (!r.error.empty()) {
      ui::menus::ErrorBox(r.error);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    // Ends the program on any failure. Past this point the status is 0, which ReadDescription
    // leaves only when there is a menu bar, so the caller does not get null.
    std::exit(1);
  }
  return r.menuBar;
}

// Returns 1 when the value was set or queued and 0 when it was refused. Reader turns a 0 into a
// DescError without text, as the box has already said what was wrong.
int FiAttrSet(const FiAttrValue& value, int itemType, MenuItem* item) {
  using ui::menus::ErrorBox;
  if (itemType == -99) {
    if (!ui::menus::CurrentReader() || ui::menus::CurrentReader()->refs().empty()) return 0;
    ui::menus::CurrentReader()->refs().back().attrs.push_back(value);
    return 1;
  }
  int attr = value.attr;
  std::string typeName = FiItemTypeNameOf(itemType);
  std::string argError =
      std::string("Error in the argument for the ") + FiAttrName(attr) + " attribute in " + typeName + " declaration\n";
  if (attr == kAtJump || attr == kAtChosen || attr == kAtValState || attr == kAtValue || attr < 0 || attr >= kAtCount) {
    std::string text = std::string("The attribute: ") + FiAttrName(attr) + ", number: " + std::to_string(attr) +
                       " has not been implemented in FiAttrSet\n";
    // While a description is being read, this stops the reading and adds the position to the text;
    // otherwise a box and a 0 have to do.
    if (ui::menus::CurrentReader()) throw ui::menus::DescError{text};
    ErrorBox(text);
    return 0;
  }
  if (value.kind != FiAttrKindOf(attr)) {
    ErrorBox(argError);
    return 0;
  }
  // Works on a copy because the Type attribute fills in codes that the caller's value does not
  // have.
  FiAttrValue v = value;
  // For a Filename input field the texts of Type are passed on as they are. In other cases each
  // must name a value type, in any case.
  if (attr == kAtType && !(item && item->type == kItInputField && item->valueType == kVtFilename)) {
    if (v.texts.size() > 10) {
      ErrorBox("Too many arguments to Type attribute. Max allowed: 10\n" + argError);
      return 0;
    }
    static const char* const names[] = {"NAME", "DIRNAME", "FILENAME", "INTEGER", "REAL", "DOUBLE", "TEXT"};
    static const int codes[] = {kVtName, kVtDirname, kVtFilename, kVtInteger, kVtReal, kVtDouble, kVtText};
    // There are ten codes whatever the number of arguments, the rest being kVtText: NAME and REAL
    // give kVtName, kVtReal and eight times kVtText.
    v.codes.assign(10, kVtText);
    for (size_t i = 0; i < v.texts.size(); ++i) {
      int code = 0;
      for (int k = 0; k < 7; ++k)
        if (WfStrEqNoCase(names[k], v.texts[i].c_str())) code = codes[k];
      if (!code) {
        ErrorBox("Illegal type specification: " + v.texts[i] + "\n" + argError);
        return 0;
      }
      v.codes[i] = code;
    }
  }
  if (attr == kAtList || attr == kAtNotFromList || attr == kAtUpdateList) {
    // The lists must exist by now, so in a description a list comes before the items that use it.
    // All unknown names are gathered so that one box reports them together.
    std::string missing;
    for (const std::string& id : v.texts)
      if (!FiListFind(id.c_str())) missing += "There is no List with Ident: " + id + "\n";
    if (!missing.empty()) {
      ErrorBox(missing + argError);
      return 0;
    }
  }
  // A null item is refused with the same message as an attribute that does not fit the item.
  if (!item || FiMenuItemSetAttrib(item, v) != 1) {
    ErrorBox(std::string("The ") + FiAttrName(attr) + " attribute cannot be used with " + typeName + "\n");
    return 0;
  }
  return 1;
}
