// Command line and argument file.
#include "runtime/system/args.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/wf_chars.h"
#include "runtime/text/wf_text.h"

namespace {

enum ArgType : int { kSwitch = 1, kKeyword = 2, kFile = 3, kText = 4, kInteger = 5, kNumber = 6 };

// Limits the number of different names stored; replacing an entry that exists still works when the
// list is full.
constexpr int kMaxArgs = 100;
// The values equal the positions of NONE, ERROR and ALL in the ARGINFO keywords, because SetArg
// takes the stored keyword index as the level. Both orders must change together.
enum MessageLevel : int { kLevelNone = 0, kLevelError = 1, kLevelAll = 2 };

// For a keyword row the position in keywords is the stored integer, and the first keyword is what
// the negated form stands for. A negatable keyword row therefore needs its "off" word first, as
// HEADER and ARGINFO have with NONE.
struct KnownArg {
  const char* name;
  bool negatable;
  int type;
  std::vector<const char*> keywords;
};

// Row order matters: kArgInfoRow is a fixed index into this table, so a row inserted before
// ARGINFO requires that constant to be raised.
const std::vector<KnownArg>& KnownArgs() {
  static const std::vector<KnownArg> table = {
      {"EXECUTABLE", false, kFile, {}},
      {"HEADER", true, kKeyword, {"NONE", "SHORT"}},
      {"PREFIX", false, kFile, {}},
      {"NAME", false, kFile, {}},
      {"STATUS", false, kKeyword, {"OLD", "NEW"}},
      {"ARGFILE", true, kFile, {}},
      {"INTERFACE", false, kKeyword, {"LINE", "WINDOWS", "PICK"}},
      {"COMPANY-NAME", true, kText, {}},
      {"DISPLAY-DEVICE",
       false,
       kKeyword,
       {"3279",     "APOLLO",    "CDC-721",     "DUMMY",           "EGA",           "SVGA-600x800",    "SVGA-1024x768",
        "TDV-2200", "TPAZ-MONO", "TPAZ-COLOUR", "TX4014-15-16-54", "TX4105",        "TX4107-09-13-15", "VT125",
        "VT240",    "VT340",     "VGA",         "WESTWARD-3219",   "WESTWARD-3220", "X-WINDOW"}},
      {"DISPLAY-COLOUR", false, kKeyword, {"ON", "OFF"}},
      {"PLOT-COLOUR", false, kKeyword, {"ON", "OFF", "GREYSCALE"}},
      {"PLOT-FORMAT",
       false,
       kKeyword,
       {"CGM-BINARY", "HPGL-2", "HPGL-7470", "HPGL-7550", "LN03-PLUS", "POSTSCRIPT", "KALIX-NEUTRAL",
        "WINDOWS-PRINTER"}},
      {"PLOT-PAGE-SIZE", false, kKeyword, {"A0", "A1", "A2", "A3", "A4", "A5"}},
      {"PLOT-ORIENTATION", false, kKeyword, {"PORTRAIT", "LANDSCAPE"}},
      {"READ-SUPERELEMENT", true, kInteger, {}},
      {"WRITE-SUPERELEMENT", true, kInteger, {}},
      {"COMMAND-FILE", true, kFile, {}},
      {"FORCED-EXIT", true, kSwitch, {}},
      {"MENUFILE", true, kFile, {}},
      {"HELPFILE", true, kFile, {}},
      {"ARGINFO", true, kKeyword, {"NONE", "ERROR", "ALL"}},
      {"STRUCTURE-TYPE", false, kText, {}},
      {"EYEDIR-X", false, kNumber, {}},
      {"EYEDIR-Y", false, kNumber, {}},
      {"EYEDIR-Z", false, kNumber, {}},
      {"PROGRAM", true, kText, {}},
      {"VERSION", true, kText, {}},
      {"MODE", true, kText, {}},
      {"PARENT-NETADDR", false, kInteger, {}},
      {"PARENT-NODE", false, kText, {}},
      {"NETDEBUG", true, kSwitch, {}},
      {"WINDOW-SIZE", false, kInteger, {}},
      {"PRINT-FORMFEED", false, kKeyword, {"ASCII", "FORTRAN"}},
      {"INPUT-FILE", true, kFile, {}},
  };
  return table;
}

// Zero-based row of ARGINFO in KnownArgs.
constexpr int kArgInfoRow = 20;

// The names for matching: the table's names, then "NO" + each negatable
// name; rowOf maps an entry to its row.
struct NameList {
  std::vector<std::string> names;
  std::vector<const char*> ptrs;
  std::vector<int> rowOf;
  // An index at or above this is a negated name. With the 34 rows of the table, index 34 is
  // NOHEADER and rowOf leads back to row 1.
  int plainCount = 0;
};

const NameList& Names() {
  static const NameList list = [] {
    NameList l;
    const auto& t = KnownArgs();
    for (size_t r = 0; r < t.size(); ++r) {
      l.names.emplace_back(t[r].name);
      l.rowOf.push_back(static_cast<int>(r));
    }
    l.plainCount = static_cast<int>(t.size());
    for (size_t r = 0; r < t.size(); ++r) {
      if (!t[r].negatable) continue;
      l.names.push_back(std::string("NO") + t[r].name);
      l.rowOf.push_back(static_cast<int>(r));
    }
    // The pointers are taken after the last name has been added, since growth of the vector could
    // move the strings and leave them dangling.
    for (const auto& n : l.names) l.ptrs.push_back(n.c_str());
    return l;
  }();
  return list;
}

// hasText separates an argument without a value from one whose value is empty. For a keyword
// intValue is its index, or -1 for a word outside the list; for a switch it is 1 or 0.
struct GivenArg {
  std::string name;
  int type = kText;
  int intValue = 0;
  double numValue = 0.0;
  bool hasText = false;
  std::string text;
};

struct ArgState {
  // Entries are replaced in place and not removed one by one, so an index stays valid until the
  // state is reset; a pointer to an entry does not survive growth of the vector.
  std::vector<GivenArg> given;
  std::vector<int> rowEntry = std::vector<int>(KnownArgs().size(), -1);
  std::string commandLine;
  int level = kLevelError;
  // Off while the argument file is read, so that values stored earlier win.
  bool replace = true;
};

ArgState& State() {
  static ArgState s;
  return s;
}

void Print(const std::string& text) { rt::OutputPut(rt::kChanInfo, text); }

// The error printer: only at the levels ERROR and ALL.
void PrintError(const std::string& msg) {
  int level = State().level;
  if (level == kLevelError || level == kLevelAll) Print("Cmd.Line: " + msg);
}

// Adds or replaces an entry of the given-argument list. Returns its index,
// or -1 with a message when the list is full.
int StoreArg(const std::string& name, int type, int intValue, double numValue, const std::string* text,
             std::string& msg) {
  ArgState& st = State();
  int found = -1;
  for (size_t i = 0; i < st.given.size(); ++i) {
    if (WfStrEqNoCase(st.given[i].name.c_str(), name.c_str())) {
      found = static_cast<int>(i);
      break;
    }
  }
  if (found < 0 && static_cast<int>(st.given.size()) >= kMaxArgs) {
    msg = "Too many command line arguments. Max " + std::to_string(kMaxArgs) + " allowed.\n";
    return -1;
  }
  // Keeping the old value is not a failure: the caller gets the index of the existing entry and no
  // message.
  if (found >= 0 && !st.replace) return found;
  GivenArg e;
  // The spelling under which the argument was first stored is kept, even if the new name differs
  // in case.
  e.name = found >= 0 ? st.given[static_cast<size_t>(found)].name : name;
  e.type = type;
  e.intValue = intValue;
  e.numValue = numValue;
  e.hasText = text != nullptr;
  if (text) e.text = *text;
  if (found >= 0) {
    st.given[static_cast<size_t>(found)] = std::move(e);
  } else {
    st.given.push_back(std::move(e));
    found = static_cast<int>(st.given.size()) - 1;
  }
  // The echo shows the stored entry. It follows the level in force before this argument, as SetArg
  // changes the level after storing.
  if (st.level == kLevelAll) {
    const GivenArg& g = st.given[static_cast<size_t>(found)];
    Print("     /" + g.name + " = " + (g.hasText ? g.text + "\n" : std::string("(Not specified)\n")));
  }
  return found;
}

// Stores one argument by name; a refusal leaves its message in msg.
void SetArg(const std::string& name, const std::string* value, std::string& msg) {
  const NameList& names = Names();
  int idx = WfVecAbbrevFind(names.ptrs.data(), static_cast<int>(names.ptrs.size()), name.c_str());
  if (idx == -1) {
    msg = "Ambiguous match: /" + name + " has been ignored.\n";
    return;
  }
  // A name that matches no row is accepted and kept as text under its own name, so a program can
  // query arguments the table does not know.
  if (idx == -2) {
    StoreArg(name, kText, 0, 0.0, value, msg);
    return;
  }
  int row = names.rowOf[static_cast<size_t>(idx)];
  bool negated = idx >= names.plainCount;
  const KnownArg& k = KnownArgs()[static_cast<size_t>(row)];
  const std::string full = k.name;

  int intValue = 0;
  double numValue = 0.0;
  std::string text;
  bool hasText = false;
  switch (k.type) {
    case kSwitch:
      intValue = negated ? 0 : 1;
      text = negated ? "OFF" : "ON";
      hasText = true;
      break;
    case kKeyword:
      if (negated) {
        // intValue is still 0 here, which is the index of this first keyword: /NOHEADER stores
        // "NONE" with 0.
        text = k.keywords[0];
        hasText = true;
        break;
      }
      if (!value) {
        msg = "/" + full + " must have a value.\n";
        return;
      }
      {
        int kw = WfVecAbbrevFind(k.keywords.data(), static_cast<int>(k.keywords.size()), value->c_str());
        if (kw == -1) return;  // ambiguous among the keywords: nothing stored
        if (kw >= 0) {
          intValue = kw;
          text = k.keywords[static_cast<size_t>(kw)];
        } else {
          // An unlisted word is kept as typed, and -1 marks it as having no index.
          intValue = -1;
          text = *value;
        }
        hasText = true;
      }
      break;
    case kFile:
    case kText:
      // A negated or valueless argument is stored without text, and GetTextArg then gives status
      // 1. This is how /NOARGFILE makes ReadFile return before opening anything.
      if (!negated && value) {
        text = *value;
        hasText = true;
      }
      break;
    case kInteger:
      if (negated) break;
      if (!value) {
        msg = "/" + full + " must have an integer value.\n";
        return;
      }
      if (!WfTextToInt(value->c_str(), intValue)) {
        msg = "/" + full + "(=" + *value + ") must have an integer value.\n";
        return;
      }
      numValue = intValue;
      text = *value;
      hasText = true;
      break;
    case kNumber:
      if (negated) break;
      if (!value) {
        msg = "/" + full + " must have a numerical value.\n";
        return;
      }
      if (!WfTextToDbl(value->c_str(), numValue)) {
        msg = "/" + full + "(=" + *value + ") must have a numerical value.\n";
        return;
      }
      text = *value;
      hasText = true;
      break;
  }
  int entry = StoreArg(full, k.type, intValue, numValue, hasText ? &text : nullptr, msg);
  if (entry < 0) return;
  ArgState& st = State();
  st.rowEntry[static_cast<size_t>(row)] = entry;
  // The level is read from the stored entry and not from the new value, so an ARGINFO line in the
  // argument file cannot override one from the command line.
  if (row == kArgInfoRow) {
    // The level follows the stored value; an unknown keyword leaves it.
    int level = st.given[static_cast<size_t>(entry)].intValue;
    if (level >= kLevelNone && level <= kLevelAll) st.level = level;
  }
}

bool Space(char c) { return rt::wf::IsSpace(c); }

// Needs i no greater than s.size(), as the subtraction is unsigned; the length test keeps the
// comparison within the text.
bool StartsNoCase(const std::string& s, size_t i, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  return s.size() - i >= n && WfStrNEqNoCase(s.c_str() + i, prefix, static_cast<int>(n));
}

// Scans the text from left to right, hands each /name or /name=value to SetArg and returns the
// number of errors reported. Most errors skip just the offending piece, so later arguments still
// take effect.
int ParseText(const std::string& s) {
  int errors = 0;
  size_t i = 0;
  const size_t len = s.size();
  auto report = [&](const std::string& msg) {
    PrintError(msg);
    ++errors;
  };
  for (;;) {
    while (i < len && Space(s[i])) ++i;
    if (i >= len) break;

    // -L and -LINE choose line mode and must stand alone.
    size_t dashLen = StartsNoCase(s, i, "-LINE") ? 5 : StartsNoCase(s, i, "-L") ? 2 : 0;
    // -LINE is tried before -L, because -L also matches its first two characters and would then
    // find "INE" attached to it.
    if (dashLen > 0) {
      if (i + dashLen < len && !Space(s[i + dashLen])) {
        report(s.substr(i, dashLen) + " must stand by itself.\n");
        while (i < len && !Space(s[i])) ++i;
      } else {
        std::string msg;
        const std::string line = "LINE";
        SetArg("INTERFACE", &line, msg);
        if (!msg.empty()) report(msg);
        i += dashLen;
      }
      continue;
    }

    if (s[i] != '/') {
      size_t e = i;
      while (e < len && !Space(s[e]) && s[e] != '/') ++e;
      // The bad word ends at the next slash too, so "abc/NAME=X" reports "abc" and still stores
      // NAME.
      report("Missing / before command line argument: " + s.substr(i, e - i) + "\n");
      i = e;
      continue;
    }

    ++i;  // past "/"
    if (i >= len || Space(s[i]) || s[i] == '=' || s[i] == '/') {
      report("Missing command line argument after / \n");
      // The character that ended the empty name is not consumed. "//NAME=X" costs one error and
      // then reads NAME, while "/=5" costs two, as "=5" is next reported for its missing slash.
      continue;
    }
    size_t b = i;
    while (i < len && !Space(s[i]) && s[i] != '=' && s[i] != '/') ++i;
    const std::string name = s.substr(b, i - b);
    while (i < len && Space(s[i])) ++i;

    bool hasValue = false;
    std::string value;
    // Blanks were skipped before this test and are skipped after the sign, so "/NAME = X" means
    // the same as "/NAME=X".
    if (i < len && s[i] == '=') {
      ++i;
      while (i < len && Space(s[i])) ++i;
      if (i >= len || s[i] == '/') {
        report("Missing value after /" + name + "= \n");
        // Ends the whole parse: arguments before this one are stored, the rest of the text is not
        // looked at.
        return errors;
      }
      hasValue = true;
      // Quotes let a value hold blanks and slashes. Unquoted, "/NAME=a/b" gives NAME the value "a"
      // and then reads "/b" as another argument.
      if (s[i] == '\'' || s[i] == '"') {
        char q = s[i];
        size_t close = s.find(q, i + 1);
        // Without a closing quote the value runs to the end of the text.
        if (close == std::string::npos) close = len;
        value = s.substr(i + 1, close - i - 1);
        i = close < len ? close + 1 : len;
      } else {
        size_t vb = i;
        while (i < len && !Space(s[i]) && s[i] != '/') ++i;
        value = s.substr(vb, i - vb);
      }
    }
    std::string msg;
    SetArg(name, hasValue ? &value : nullptr, msg);
    if (!msg.empty()) report(msg);
  }
  return errors;
}

int ReadFile(const char* programName) {
  int status = 0;
  char* fileName = GetTextArg("ARGFILE", status);
  if (status != 0 || !fileName) {
    std::free(fileName);
    // -1 means that no file name is available, which covers an ARGFILE not given, negated or
    // ambiguous; memory failure stays apart as -99.
    return status == -99 ? -99 : -1;
  }
  std::string file(fileName);
  std::free(fileName);
  ArgState& st = State();
  std::ifstream in(file);
  if (!in) {
    if (st.level == kLevelAll) Print("Arg. file :  " + file + " not found\n");
    return -1;
  }
  if (st.level == kLevelAll) Print("Reading arg. file:  " + file + " \n");

  // From here existing entries are kept, so the command line beats the file, and within the file
  // the first value stored for a name beats later ones.
  st.replace = false;
  int errors = 0;
  // Lines before the first section header are ignored.
  bool applies = false;
  std::string line;
  while (std::getline(in, line)) {
    size_t b = 0;
    while (b < line.size() && Space(line[b])) ++b;
    size_t e = line.size();
    while (e > b && Space(line[e - 1])) --e;
    if (b == e) continue;
    std::string text = line.substr(b, e - b);
    if (text[0] == '[') {
      size_t close = text.find(']');
      // For "[KALIX]" the bracket is at 6, so 5 characters are taken from position 1. Without a
      // closing bracket the rest of the line is the section name.
      std::string section = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      applies = WfStrEqNoCase(section.c_str(), "KALIX") || (programName && WfStrEqNoCase(section.c_str(), programName));
      continue;
    }
    if (!applies) continue;
    // The leading slash is optional in the file: "STATUS=OLD" is parsed as "/STATUS=OLD".
    int n = ParseText(text[0] == '/' ? text : "/" + text);
    if (n > 0) {
      errors += n;
      if (State().level != kLevelNone) PrintError("Cannot interpret: " + text + "\n");
    }
  }
  State().replace = true;
  return errors;
}

}  // namespace

// Stores the program path, then the command line, then the argument file. The file must come last,
// because its name is itself the ARGFILE argument and its values must not displace those already
// given. The result is the number of errors, or -99 when out of memory.
int InitArgs(const char* programName, int argc, const char* const* argv) {
  try {
    ArgState& st = State();
    // The kept line starts with a blank and each argument adds another before itself, so the first
    // word follows two blanks.
    st.commandLine.assign(1, ' ');
    for (int i = 0; argv && i < argc; ++i) {
      if (argv[i]) {
        st.commandLine += ' ';
        st.commandLine += argv[i];
      }
    }
    int errors = 0;
    if (argv && argc >= 1 && argv[0]) {
      std::string msg;
      const std::string exe = argv[0];
      // Stored directly and not through ParseText, which would break a path at its slashes.
      SetArg("EXECUTABLE", &exe, msg);
      if (!msg.empty()) {
        PrintError(msg);
        ++errors;
      }
    }
    int n = ParseArgVector(argc - 1, argv ? argv + 1 : nullptr);
    if (n == -99) return -99;
    errors += n;
    if (programName) {
      n = ReadArgFile(programName);
      if (n == -99) return -99;
      // A result of -1 means no argument file was read, which is not counted as an error.
      if (n > 0) errors += n;
    }
    return errors;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

// Joins the arguments with blanks and parses them as one text, so their boundaries are lost:
// "/NAME", "=" and "X" passed separately still set NAME to X. A count of 0 or less gives just a
// blank and no errors.
int ParseArgVector(int argc, const char* const* argv) {
  try {
    std::string text = " ";
    for (int i = 0; argv && i < argc; ++i) {
      if (argv[i]) text += std::string(argv[i]) + " ";
    }
    int errors = ParseText(text);
    if (errors >= 2) {
      PrintError(std::to_string(errors) + " errors in parsing of command line arguments.\n");
    } else if (errors == 1) {
      PrintError("1 error in parsing of command line arguments.\n");
    }
    return errors;
  } catch (const std::bad_alloc&) {
    // Uses Print and not PrintError, so the message appears at every message level.
    Print("OUT OF MEMORY\n");
    return -99;
  }
}

int ParseArgText(const char* text) {
  // -1 keeps text with nothing in it apart from 0, which means parsed without errors.
  if (WfIsEmpty(text) || WfIsBlank(text)) return -1;
  try {
    return ParseText(text);
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

int SetArgByName(const char* name, const char* value) {
  if (WfIsEmpty(name)) return 0;
  try {
    std::string msg;
    std::string v = value ? value : "";
    // A null value means that no value was given, while "" is a value that happens to be empty.
    // SetArg refuses the first for a non-negated keyword, integer or number.
    SetArg(name, value ? &v : nullptr, msg);
    if (msg.empty()) return 0;
    PrintError(msg);
    return 1;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

// Goes straight to StoreArg, so the name is neither matched against the table nor expanded from a
// short form, and setting ARGINFO this way leaves the message level alone. The entry has no text:
// GetIntArg finds the value, GetTextArg gives status 1.
int SetIntArg(const char* name, int value) {
  if (WfIsEmpty(name)) return 0;
  try {
    std::string msg;
    if (StoreArg(name, kInteger, value, value, nullptr, msg) >= 0) return 0;
    PrintError(msg);
    return 1;
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

int FindGivenArg(const char* name) {
  const ArgState& st = State();
  if (!name || st.given.empty()) return -2;
  try {
    // The list is rebuilt at each call because storing an argument may move the strings. It holds
    // just the given names, so whether a short name is ambiguous depends on what has been given so
    // far.
    std::vector<const char*> names;
    names.reserve(st.given.size());
    for (const GivenArg& g : st.given) names.push_back(g.name.c_str());
    return WfVecAbbrevFind(names.data(), static_cast<int>(names.size()), name);
  } catch (const std::bad_alloc&) {
    return -99;
  }
}

int IsArgGiven(const char* name) {
  int idx = FindGivenArg(name);
  if (idx == -99) return -99;
  // An ambiguous short name counts as not given.
  return idx >= 0 ? 1 : 0;
}

namespace {
// The given argument matched by name, or null with the status 1, 2 or -99.
const GivenArg* Lookup(const char* name, int& status) {
  int idx = FindGivenArg(name);
  // An ambiguous name (-1) becomes status 2 and a name without a match (-2) becomes 1.
  status = idx >= 0 ? 0 : idx == -1 ? 2 : idx == -99 ? -99 : 1;
  return idx >= 0 ? &State().given[static_cast<size_t>(idx)] : nullptr;
}
}  // namespace

char* GetTextArg(const char* name, int& status) {
  const GivenArg* g = Lookup(name, status);
  if (!g) return nullptr;
  if (!g->hasText) {
    status = 1;
    return nullptr;
  }
  char* copy = WfStrDup(g->text.c_str());
  if (!copy) status = -99;
  return copy;
}

int GetIntArg(const char* name, int& status) {
  const GivenArg* g = Lookup(name, status);
  if (!g) return 0;
  // Tested before hasText, since integers stored by SetIntArg have no text.
  if (g->type == kInteger) return g->intValue;
  if (!g->hasText) {
    status = 1;
    return 0;
  }
  int v = 0;
  // Other types are converted from their text, so for a keyword or switch the stored intValue is
  // not what is returned.
  if (!WfTextToInt(g->text.c_str(), v)) {
    status = -1;
    return 0;
  }
  return v;
}

double GetDoubleArg(const char* name, int& status) {
  const GivenArg* g = Lookup(name, status);
  if (!g) return 0.0;
  if (g->type == kNumber) return g->numValue;
  if (g->type == kInteger) return g->intValue;
  if (!g->hasText) {
    status = 1;
    return 0.0;
  }
  double v = 0.0;
  if (!WfTextToDbl(g->text.c_str(), v)) {
    status = -1;
    return 0.0;
  }
  return v;
}

float GetRealArg(const char* name, int& status) {
  double v = GetDoubleArg(name, status);
  if (status != 0) return 0.0f;
  // Written as a negated "less than" so that NaN, for which the comparison is false, is refused
  // along with values such as 1e39.
  if (!(std::fabs(v) < static_cast<double>(FLT_MAX))) {
    status = -1;  // beyond single precision
    return 0.0f;
  }
  return static_cast<float>(v);
}

// Prints at any message level and returns the number of entries.
int ListArgs() {
  const ArgState& st = State();
  for (const GivenArg& g : st.given) {
    Print("     /" + g.name + " = " + (g.hasText ? g.text + "\n" : std::string("(no value specified)\n")));
  }
  return static_cast<int>(st.given.size());
}

char* GetCommandLine() { return WfStrDup(State().commandLine.c_str()); }

int ReadArgFile(const char* programName) {
  try {
    return ReadFile(programName);
  } catch (const std::bad_alloc&) {
    // An exception leaves ReadFile before it switches replacing back on; without this, later calls
    // could not change arguments already stored.
    State().replace = true;
    return -99;
  }
}

namespace rt::args {
// Also restores the ERROR level and replacing; the name tables are constant and stay.
void ResetForTests() { State() = ArgState(); }
}  // namespace rt::args
