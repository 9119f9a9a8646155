/*
 * Prints help from two sources: a help file of keyed sections, and pages built into the code.
 * FiHelpChooseFile settles the file through FiHelpSetFile, which keeps the first one found in the
 * shared state behind H(); Load reads it on the first request for keys. FiHelpShowItem and
 * FiHelpShowKeys then print the sections an item names, while the page callbacks are registered by
 * name in FiHelpRegister so that menu entries can refer to them. Text goes out through FiOutAdd,
 * mostly by way of FiHelpLine and FiHelpHeader, and a finished page ends with FiOutFlush.
 */
#include "ui/help.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/files.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"

namespace ui::help {
namespace {

// One "..KEY.." section of the file. lines[0] is the key line itself, so the text starts at
// lines[1].
struct HelpEntry {
  std::string key;
  std::vector<std::string> lines;
};

// file is empty until FiHelpSetFile finds one and then stays the same until ResetForTests. The
// entries keep the order of the file, and two may have the same key.
struct HelpState {
  std::string file;
  bool loaded = false;
  std::vector<HelpEntry> entries;
};

HelpState& H() {
  static HelpState h;
  return h;
}

bool Exists(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool Load() {
  HelpState& h = H();
  // After a successful read the file is not opened again. A failed open leaves loaded false, so
  // the next request tries once more.
  if (h.loaded) return true;
  if (h.file.empty()) return false;
  std::FILE* f = std::fopen(h.file.c_str(), "r");
  if (!f) return false;
  // fgets takes at most 199 characters, so a longer line comes in pieces, each stored as a line of
  // its own.
  char buf[200];
  HelpEntry* cur = nullptr;
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line = buf;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.size() >= 7 && WfStrNEqNoCase(line.c_str(), "..KEY..", 7)) {
      std::string k = line.substr(7);
      // Blanks, tabs and carriage returns around the key are dropped: "  Wave " has a = 2 and b =
      // 5, which gives substr(2, 4), "Wave". A key line with nothing after the tag gets an empty
      // key.
      size_t a = k.find_first_not_of(" \t\r");
      size_t b = k.find_last_not_of(" \t\r");
      h.entries.push_back({a == std::string::npos ? "" : k.substr(a, b - a + 1), {line}});
      // push_back may move the entries, so cur is taken anew after each one.
      cur = &h.entries.back();
      continue;
    }
    // Lines before the first key and lines that start with % are left out; empty lines stay and
    // print as blank lines.
    if (!cur || (!line.empty() && line[0] == '%')) continue;
    cur->lines.push_back(line);
  }
  std::fclose(f);
  h.loaded = true;
  return true;
}

void Page(const char* title, const std::vector<const char*>& lines) {
  FiHelpHeader(title);
  // A null item gives a bare line feed, an empty string a line of five blanks from FiHelpLine.
  for (const char* l : lines) {
    if (l)
      FiHelpLine(l);
    else
      FiOutAdd("\n");
  }
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

// The programming mode's lists come from line mode; nothing without it.
void ProgrammingList(int which) {
  // which is 0 for constants, 1 for functions, 2 for procedures and 3 for variables, as the pages
  // below use it.
  if (ui::Help().programmingList) ui::Help().programmingList(which);
}

}  // namespace

// The PullDown "Help" of the MenuBar and its entry with the callback.
MenuItem* HelpEntryWith(MenuItem* bar, const char* cbk, MenuItem** help = nullptr) {
  // The search ends at the first entry labelled "Help", in any case of letters, while the callback
  // name must match exactly. help is set as soon as that pulldown is found, even when null comes
  // back because the callback is not in it.
  for (MenuItem* c = bar ? bar->child : nullptr; c; c = c->next) {
    if (c->labels.empty() || !WfStrEqNoCase(c->labels[0].c_str(), "Help")) continue;
    if (c->type != kItPullDown) return nullptr;
    if (help) *help = c;
    for (MenuItem* e = c->child; e; e = e->next)
      if (e->type == kItMenuButton && e->cbkAcc == cbk) return e;
    return nullptr;
  }
  return nullptr;
}

MenuItem* OverallEntry(MenuItem* bar) { return HelpEntryWith(bar, "HelpOverAllCbk"); }

void ResetForTests() { H() = HelpState(); }

}  // namespace ui::help

using ui::help::H;

int FiHelpSetFile(const char* name) {
  // The first file found stays: a later call changes nothing and answers 2. 1 means found now, 0
  // no such file or no name.
  if (!H().file.empty()) return 2;
  if (!name || !*name) return 0;
  // Tried in this order, so a file reachable under the plain name wins over those in the etc
  // folders.
  for (std::string c :
       {std::string(name), "/kalix/etc/" + std::string(name), "/usr/users/kalix/etc/" + std::string(name)}) {
    if (ui::help::Exists(c)) {
      H().file = c;
      // A help file may be what the Overall entry was waiting for, so the menu is tried again.
      FiHelpAddOverall(ui::MenuBarItem());
      return 1;
    }
  }
  return 0;
}

void FiHelpAddOverall(MenuItem* bar) {
  // An entry that is already there is not added twice, which lets this be called again whenever
  // the file or the menu changes.
  if (!bar || ui::help::OverallEntry(bar)) return;
  // The entry needs something to show: a help file together with keys on the bar, or a help
  // callback on the bar.
  if (!(!H().file.empty() && !bar->helpKeys.empty()) && bar->cbkHlp.empty()) return;
  MenuItem* help = nullptr;
  MenuItem* about = ui::help::HelpEntryWith(bar, "HelpAboutCbk", &help);
  if (!about) return;
  MenuItem* m = FiMenuItemNew(help, kItMenuButton, 0);
  m->labels = {"Overall"};
  m->actTxt = "+Ove";
  m->cbkAcc = "HelpOverAllCbk";
  // Takes the item out of the place FiMenuItemNew gave it, so that it can be linked right behind
  // the HelpAboutCbk entry. m->next is set before about->next, or the rest of the chain would be
  // lost.
  FiRemoveChild(m);
  m->parent = help;
  m->next = about->next;
  about->next = m;
}

void FiHelpChooseFile(const char* programName, const char* descName) {
  // The HELPFILE argument comes first, then the program's own name, then descName. The search ends
  // at the first success; a nonzero answer from FiHelpSetFile also covers a file chosen earlier.
  int st = 0;
  char* given = IsArgGiven("HELPFILE") ? GetTextArg("HELPFILE", st) : nullptr;
  if (given && st == 0 && FiHelpSetFile(given) != 0) {
    WfStrFree(&given);
    return;
  }
  WfStrFree(&given);
  std::string p = programName ? programName : "";
  int pos = WfStrFindNoCase(".exe", p.c_str());
  // ".exe" in any case is cut off with all that follows it, and ".hlp" takes its place:
  // "WAVES.EXE" has pos 5 and gives "WAVES.hlp". Names of fewer than 8 characters skip this step,
  // as "ABC.EXE" with its 7 does.
  if (p.size() >= 8 && pos >= 0 && FiHelpSetFile((p.substr(0, static_cast<size_t>(pos)) + ".hlp").c_str()) != 0) return;
  if (descName && *descName) FiHelpSetFile((std::string(descName) + ".hlp").c_str());
}

void FiHelpLine(const char* text) {
  // Each help line starts five columns in, so a rule of 70 dashes ends at column 75. Null text
  // prints the indent alone.
  FiOutAdd("     ");
  FiOutAdd(text ? text : "");
  FiOutAdd("\n");
}

void FiHelpHeader(const char* title) {
  if (!title) {
    FiOutAdd("\n");
    FiHelpLine(std::string(70, '-').c_str());
    return;
  }
  int len = static_cast<int>(std::strlen(title));
  // Centres the title in 70 columns with a blank on each side. "Support" has 7 characters: left is
  // 30, the text so far is 39 wide, and 31 dashes fill it up. A title of 67 has left 0 and a
  // single dash at its end; one of 68 or more gets no dashes.
  int left = (68 - len) / 2;
  std::string t = left >= 1 ? std::string(static_cast<size_t>(left), '-') : "";
  t += " ";
  t += title;
  t += " ";
  if (len < 68 && t.size() < 70) t += std::string(70 - t.size(), '-');
  // The extra line feed gives a blank line below the title.
  FiHelpLine((t + "\n").c_str());
}

void FiHelpSubheader(const char* text) {
  FiOutAdd("\n");
  FiHelpLine((std::string("----  ") + (text ? text : "") + "\n").c_str());
}

int FiHelpShowKeys(int mode, const char* const* keys, int count) {
  // The result is 0 when something was shown, 1 when nothing was or no file could be read, and -1
  // when a matching section holds ..NO MORE.., which makes FiHelpShowItem skip the item's own
  // callback.
  if (!ui::help::Load()) return 1;
  int shownAny = 0, noMore = 0;
  // The setting outlives a section: without ..ONLYOFF.. it holds for the matching sections after
  // it too. mode uses the same 1 and 0, so with mode 1 the text behind ..ONLYGRAPHICS.. fails both
  // tests, 0 == 2 and 0 == 1.
  int show = 2;  // 2 both, 1 line only, 0 graphics only
  // Sections come in the order of the file, not of keys, and each one with a matching key is
  // considered.
  for (const auto& e : H().entries) {
    bool match = false;
    for (int i = 0; i < count; ++i)
      if (keys[i] && WfStrEqNoCase(keys[i], e.key.c_str())) match = true;
    if (!match) continue;
    bool shown = false;
    for (size_t k = 1; k < e.lines.size(); ++k) {
      const std::string& l = e.lines[k];
      // A line that starts with two dots is an instruction, not text; one with an unknown tag is
      // passed over without a word.
      if (l.size() >= 2 && l[0] == '.' && l[1] == '.') {
        if (WfStrNEqNoCase(l.c_str(), "..ONLYLINE..", 12))
          show = 1;
        else if (WfStrNEqNoCase(l.c_str(), "..ONLYGRAPHICS..", 16))
          show = 0;
        else if (WfStrNEqNoCase(l.c_str(), "..ONLYOFF..", 11))
          show = 2;
        else if (WfStrNEqNoCase(l.c_str(), "..NO MORE..", 11))
          noMore = 1;
        else if (WfStrNEqNoCase(l.c_str(), "..HEADER..", 10)) {
          if (show == 2 || show == mode) {
            // The tag is 10 characters long, so "..HEADER..Loads" gives "Loads", and a bare tag
            // passes null, which draws the closing rule. The temporary from substr lives until the
            // call returns.
            FiHelpHeader(l.size() > 10 ? l.substr(10).c_str() : nullptr);
            shown = true;
          }
        } else if (WfStrNEqNoCase(l.c_str(), "..SUBHEADER..", 13)) {
          if (show == 2 || show == mode) {
            FiHelpSubheader(l.size() > 13 ? l.substr(13).c_str() : "");
            shown = true;
          }
        }
        continue;
      }
      if (show == 2 || show == mode) {
        FiHelpLine(l.c_str());
        shown = true;
      }
    }
    if (shown) {
      FiOutFlush(100, nullptr);
      shownAny = 1;
    }
  }
  // This wins over shownAny: text may have been printed and the answer is still -1.
  if (noMore) return -1;
  return shownAny ? 0 : 1;
}

int FiHelpShowItem(int mode, MenuItem* item) {
  if (!item) return 1;
  int r = 1;
  if (!item->helpKeys.empty()) {
    std::vector<const char*> k;
    for (const std::string& s : item->helpKeys) k.push_back(s.c_str());
    r = FiHelpShowKeys(mode, k.data(), static_cast<int>(k.size()));
    if (r == -1) return -1;
  }
  // A callback that succeeds turns the result into 0 even if the keys gave nothing; one that fails
  // gives 2, even after text from the keys.
  if (!item->cbkHlp.empty()) {
    if (FiCbkHelp(mode, item) != 0) return 2;
    r = 0;
  }
  return r;
}

void FiHelpSelectionPage(int withWildcards) {
  // The flush is left to the caller, as in HelpLineSelCbk.
  FiHelpHeader("Line mode selection");
  if (withWildcards) {
    FiHelpLine("Wildcards can be used to select one or more values. Abbreviation");
    FiHelpLine("can be used to select a single value, but it cannot be mixed with");
    FiHelpLine("wildcards. Comparison between alternatives is case independent.");
    FiHelpSubheader("Wildcards:");
    FiHelpLine("   *   Substitutes for any number of characters.");
    FiHelpLine("   &   Substitutes for any one character.");
    // In xabycc1 the * stands for ab and the && for cc; in xy111 the * stands for nothing. xaby11
    // fails because only two characters follow the y, where && and 1 need three.
    FiHelpLine("For example, x*y&&1 matches xabycc1 and xy111 but not xaby11 .");
  }
  FiHelpSubheader("Abbreviation:");
  FiHelpLine("Alternatives can be abbreviated up to each hyphen (-). For example,");
  FiHelpLine("COMMAND-INPUT-FILE can be abbreviated: C-I-F or COM or C-IN .");
  FiHelpLine("An abbreviation must be unique. An exact match is always preferred.");
  FiHelpSubheader("Help:");
  FiHelpLine("Typing: text?   will list all alternatives matching: text .");
  FiHelpLine("Typing: text??  may give specific info on all items matching: text .");
  FiHelpHeader(nullptr);
}

void FiHelpRegister() {
  // The page callbacks share the same two arguments, so one table type serves them all. The names
  // are the text a menu entry holds in cbkAcc, as FiHelpAddOverall sets it, so a changed name must
  // change in both places.
  struct Reg {
    const char* name;
    void (*fn)(char*, int&);
  } regs[] = {{"HelpKalixCbk", HelpKalixCbk},
              {"HelpAboutCbk", HelpAboutCbk},
              {"HelpOverAllCbk", HelpOverAllCbk},
              {"HelpSupportCbk", HelpSupportCbk},
              {"FiHelpStatusCbk", FiHelpStatusCbk},
              {"HelpCIFCbk", HelpCIFCbk},
              {"HelpLineCommCbk", HelpLineCommCbk},
              {"HelpLineDefCbk", HelpLineDefCbk},
              {"HelpLineSelCbk", HelpLineSelCbk},
              {"HelpLineOtherCbk", HelpLineOtherCbk},
              {"HelpProgOverCbk", HelpProgOverCbk},
              {"HelpProgExprCbk", HelpProgExprCbk},
              {"HelpProgBuiltinCbk", HelpProgBuiltinCbk},
              {"HelpProgVarCbk", HelpProgVarCbk}};
  for (const Reg& r : regs) JvRegister(rt::AsRoutine(r.fn), r.name, 2);
}

// ---- Pages ----

void HelpCIFCbk(char*, int& status) {
  status = 0;
  ui::help::Page("Command Input Files", {"A command input file may contain any command, which is acceptable in ",
                                         "line mode, and may also contain comments and programming expressions.",
                                         nullptr,
                                         "More than one command input file may be open at the same time.",
                                         "A command input file may open and read another command input file.",
                                         nullptr,
                                         "Reading stops at the end of a file (unless it was opened during the",
                                         "present reading process) or it stops after the requested number of",
                                         "lines has been read.",
                                         nullptr,
                                         "Command input files are manipulated using the prefix: @",
                                         nullptr,
                                         "Type: @filename      to open the named file and read it.",
                                         "Type: @filename <n>  to open the named file and read <n> lines.",
                                         "Type: @   or: @ <n>  to continue reading the open input file(s).",
                                         "                     Note however that the character: @  alone on a ",
                                         "                     line in a file will halt reading of the file.",
                                         "Type: @..            to close the last opened input file.",
                                         "Type: @?             to show name(s) of open command input file(s).",
                                         "",
                                         "When a command input file is read, the lines read are echoed on the",
                                         "screen and logged on the journal file. Programming expressions are",
                                         "logged as comments and the resulting values are logged as part of",
                                         "the command."});
}

void HelpLineCommCbk(char*, int& status) {
  status = 0;
  ui::help::Page(
      "Line mode - Manipulation of commands",
      {"Type: #      to suspend the current command and start a new command.",
       "             The # need not be followed by a blank space. The current",
       "             command resumes when the inserted command is done.",
       "Type: -?     to show the previous input of the current command.", nullptr,
       "Type: LOOP   to initiate a loop. The prompt will return to this point",
       "             when the following command or loop is completed.", "             Loop cannot be abbreviated.",
       "Type: END    to terminate the last loop. Must be given at the point",
       "             where the loop was initiated. End cannot be abbreviated.", nullptr,
       "Type: ..     to abort the current command.",
       "Type: <<<    to abort the current input back to the previous loop or",
       "             or to the point of the last paranthesis: ) .",
       "Type: CtrlC  followed by <Return> during input to abort processing of",
       "             the current input line and abort the current command.",
       "Type: CtrlC  during processing of a command to abort processing of", "             the command."});
}

void HelpLineDefCbk(char*, int& status) {
  status = 0;
  ui::help::Page("Line mode - Default values",
                 {"Defaults are always presented after the prompt like this: /Default/", nullptr,
                  "Type: :         to accept one default, if it exists.",
                  "Type: <Return>  (an empty line) to accept one default, if it exists.",
                  "Type: ;         to accept several defaults, until no default exists",
                  "                or until the command is completed.", nullptr,
                  "A numerical default can be accessed in programming mode as a variable", "named: default"});
}

void HelpLineSelCbk(char*, int& status) {
  status = 0;
  FiHelpSelectionPage(1);
  FiOutFlush(100, nullptr);
}

void HelpLineOtherCbk(char*, int& status) {
  status = 0;
  ui::help::Page(
      "Line mode - Special facilities",
      {"Type: !   as the first character of the input line to initiate an",
       "          operating system command. The remaining part of the line",
       "          is sent to the operating system.", "Type: %   to initiate a comment, spanning the rest of the line",
       "Type: $   to change to or from programming mode. Must be preceeded",
       "          by a blank space, tabulation or newline if changing to", "          programming mode.",
       "Type: \\   as the last character in the command line to suspend",
       "          execution of the line. This will connect two input lines."});
}

void HelpProgOverCbk(char*, int& status) {
  status = 0;
  ui::help::Page("Programming mode", {"Programming mode allows you to use calculation expressions whenever a",
                                      "numerical value is required. It is also possible to define variables",
                                      "for use in calculation expressions at a later stage.", nullptr,
                                      "Programming mode is activated by typing a dollar ($). The dollar must",
                                      "be prefixed by a blank space or tabulation character or be the first",
                                      "typed character. Leave programming mode again by typing another dollar",
                                      "or by finishing the input line.", nullptr,
                                      "Usage of numerical expressions is described under the  Expressions",
                                      "option of the  Help  Programming Mode  menu.", nullptr,
                                      "A number of constants, functions and procedures have been defined for",
                                      "your convenience. You may get an overview of these using the  Built In",
                                      "option in the  Help  Programming Mode  menu.", nullptr,
                                      "The  Variables option in the  Help  Programming Mode  menu lists all",
                                      "defined variables and explains the rules for using variables."});
}

void HelpProgExprCbk(char*, int& status) {
  status = 0;
  FiHelpHeader("Programming mode - Expressions");
  FiOutAdd("\n");
  FiHelpLine("The following operators are available inside numerical expressions:");
  FiHelpLine("   +   -   /   *   ** (exponentiation)");
  FiHelpLine("( ) may be used to control the order of evaluation of expressions.");
  FiOutAdd("\n");
  FiHelpLine("In addition, variables may be defined or changed using the syntax:");
  FiHelpLine("   name = expression");
  FiOutAdd("\n");
  FiHelpLine("To show the value of a variable or of a calculated expression without");
  FiHelpLine("using it as a part of a command, prefix the variable or expression");
  FiHelpLine("with a question mark  (?)  or the keyword:  show");
  FiHelpSubheader("Examples:");
  FiHelpLine("$ x = log(10)");
  FiHelpLine("$ show min( ((x+2)/(sin(0.55)-sin(0.40))-sin(x)), 1 )");
  FiHelpLine("$ ? x");
  FiOutAdd("\n");
  FiHelpLine("<command> $(2+x)/exp(x+1)$ <command> $ 2.111**3");
  FiHelpLine("translates to:");
  // x comes from the first example: 0.4060058497 is (2 + 1) / exp(2), with x = log(10) = 1 in base
  // ten, and 9.407293631 is 2.111 to the third power. New example values need new results here.
  FiHelpLine("<command> 0.4060058497 <command> 9.407293631");
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

void HelpProgBuiltinCbk(char*, int& status) {
  status = 0;
  FiHelpHeader("Programming mode - Builtin facilities");
  FiHelpLine("show <name>    or: ? <name>   gives a description of <name>.");
  FiHelpSubheader("Constants:");
  // Without the hook of line mode the list is empty and the subheader stands alone.
  ui::help::ProgrammingList(0);
  FiHelpSubheader("Functions:");
  ui::help::ProgrammingList(1);
  FiHelpSubheader("Procedures:");
  ui::help::ProgrammingList(2);
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

void HelpProgVarCbk(char*, int& status) {
  status = 0;
  FiHelpHeader("Programming mode - Variables");
  ui::help::ProgrammingList(3);
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

void HelpAboutCbk(char*, int& status) {
  status = 0;
  FiHelpHeader("About Help");
  FiHelpSubheader("The Help Menu:");
  // The Overall line is printed only if the menu has that entry, which FiHelpAddOverall adds under
  // its own conditions.
  if (ui::help::OverallEntry(ui::MenuBarItem()))
    FiHelpLine("Select: Overall              to get information about the program.");
  for (const char* l :
       {"Select: About KALIX          to get general information.",
        "Select: About Help           to produce this message.",
        "Select: Support              to get information about support",
        "Select: User Manuals on web  to read or download Kalix manuals",
        "Select: Status List on web   to read Kalix status lists in web browser",
        "Select: Status List program  to run the status list reader program",
        "Select: Command Input File   to get information about using",
        "                             command input files.",
        "Select: Line Mode            to get information about how to use", "                             line mode.",
        "Select: Programming Mode     to get information about how to use",
        "                             programming mode."})
    FiHelpLine(l);
  if (ui::GraphicsMode()) {
    FiHelpSubheader("Context sensitive help using the mouse:");
    FiHelpLine("Help may be accessed on the currently selected item by pressing");
    FiHelpLine("the Help key: (F1)");
  }
  FiHelpSubheader("Context sensitive help in line mode:");
  FiHelpLine("Type: ?    to get basic information about the type of input expected.");
  FiHelpLine("Type: ??   to get more specific information.");
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

void HelpKalixCbk(char*, int& status) {
  status = 0;
  ui::help::Page("About KALIX",
                 {"KALIX is a software system for structural and hydrodynamic analysis ",
                  "available to the offshore and maritime industries.", "Some of the possibilities are: ",
                  "- Wave load and response analysis of fixed or floating structures",
                  "- Structural analysis by Finite Element Method for linear elastic ", "  static and dynamic analysis",
                  "- Structure-pile-soil interaction analysis", "- Modelling tools for these analysis features",
                  "- Programs for presentation and interpretation of analysis results"});
}

void HelpOverAllCbk(char*, int& status) {
  status = 0;
  MenuItem* bar = ui::MenuBarItem();
  // Mode 1 asks for the line mode text, so ..ONLYGRAPHICS.. parts are left out here. A null bar
  // gives 1.
  int r = FiHelpShowItem(1, bar);
  // Only a failed callback counts as an error; finding no text leaves status at 0.
  if (r == 2) status = 1;
}

void HelpSupportCbk(char*, int& status) {
  status = 0;
  FiHelpHeader("Support");
  FiHelpLine("");
  for (const char* l : {"With a support request, ", "please include information about the problem encountered,",
                        "preferably the exact error message text if an error has occurred. ",
                        "Which program is causing the trouble, ", "and preferably the version identification,",
                        "also what programs has been used to prepare the model ", "and other datasets if relevant.",
                        "Please include journal files and message and maintenance files as relevant,",
                        "in order to provide information about the kind of analysis you are performing, ",
                        "as well as the specific problem encountered."})
    FiHelpLine(l);
  FiHelpLine("");
  char buf[400];
  // VERSION_0 stands for the program and the later numbers for libraries. The first number without
  // a routine ends the loop, so the numbers must be registered without a gap.
  for (int n = 0;; ++n) {
    std::snprintf(buf, sizeof buf, "VERSION_%d", n);
    rt::Routine v = JvLookup(buf);
    if (!v) break;
    XSCLRB();
    FiAiVersionToKeys(n == 0 ? 0 : 1, v);
    // Gives an empty string when the key has no value or cannot be read as text, so the tests
    // below need only empty(). The text from FiAiGetValAsText is copied before it is freed.
    auto get = [](const char* key) {
      int st = 0;
      if (FiAiNumValues(key) < 1) return std::string();
      char* t = FiAiGetValAsText(key, kVtText, st);
      std::string r = st == 0 && t ? t : "";
      std::free(t);
      return r;
    };
    std::string module = get("Module"), version = get("Version ID"), date = get("Version Date");
    std::string upd = get("Impl Update");
    if (n == 0) {
      FiOutAdd("\n");
      FiHelpLine("Please enclose the following information with a support request:");
      FiOutAdd("\n");
      if (!module.empty() && !version.empty()) {
        std::snprintf(buf, sizeof buf, "Program          :  %s  %s", module.c_str(), version.c_str());
        FiHelpLine(buf);
        struct Opt {
          const char* fmt;
          std::string v;
        } opts[] = {{"Impl. update     :  %s", upd},
                    {"Program date     :  %s", date},
                    {"Access time      :  %s", get("Access Time")},
                    {"Installation     :  %s", get("Installation")},
                    {"Operating system :  %s", get("Oper System")},
                    {"Computer         :  %s", get("Computer")}};
        for (const Opt& o : opts)
          if (!o.v.empty()) {
            std::snprintf(buf, sizeof buf, o.fmt, o.v.c_str());
            FiHelpLine(buf);
          }
        int cpu = 0;
        FiAiGetInt("CPU Id", cpu);
        std::snprintf(buf, sizeof buf, "CPU id           :  %d", cpu);
        FiHelpLine(buf);
      }
    } else if (!module.empty() && !version.empty() && !date.empty()) {
      // The heading goes out once, with VERSION_1. Its columns start at 0, 13, 26 and 45, which is
      // where the widths 12, 12 and 17 in the formats below put the values.
      if (n == 1) {
        FiOutAdd("\n");
        FiHelpLine("Library      Version      Date               Implementation update");
      }
      // An update of "NONE", in any case of letters, is treated like an empty one.
      if (!upd.empty() && !WfStrEqNoCase(upd.c_str(), "NONE"))
        std::snprintf(buf, sizeof buf, "%-12s %-12s %-17s  %s", module.c_str(), version.c_str(), date.c_str(),
                      upd.c_str());
      else
        std::snprintf(buf, sizeof buf, "%-12s %-12s %-17s", module.c_str(), version.c_str(), date.c_str());
      FiHelpLine(buf);
    }
  }
  FiHelpHeader(nullptr);
  FiOutFlush(100, nullptr);
}

void FiHelpStatusCbk(char* action, int& status) {
  status = 0;
  std::string a = action ? action : "";
  std::string program = ui::ProgramName();
  // Programs with STATUS or MANAGER in their names get the general address instead of one made
  // from the name.
  bool general = WfStrFindNoCase("STATUS", program.c_str()) >= 0 || WfStrFindNoCase("MANAGER", program.c_str()) >= 0;
  // action is searched for the path of the chosen menu entry; one that matches none of the three
  // prints nothing and leaves status at 0.
  if (a.find("+Sta+Run+Acc") != std::string::npos) {
    FiOutAdd("Starting status list program...\n");
    // Flushed here so that the message is out before the program is started.
    FiOutFlush(100, nullptr);
    int st = 0;
    StartStatusDisplay(st);
    if (st != 0) {
      FiOutAdd("Cannot find status list program\n");
      FiOutFlush(102, nullptr);
      status = 1;
    }
  } else if (a.find("+Sta+Web+Acc") != std::string::npos) {
    FiOutAdd("Starting web browser to read status list ...\n");
    // Line mode starts no browser: the address is printed.
    std::string addr = general ? "https://www.kalix.example/status/"
                               : "https://www.kalix.example/status/" + program + "/" + program + ".html";
    FiOutAdd((addr + "\n").c_str());
    FiOutFlush(100, nullptr);
  } else if (a.find("+Man+Web+Acc") != std::string::npos) {
    FiOutAdd("Starting web browser to locate user manual ...\n");
    std::string addr =
        general ? "https://www.kalix.example/manuals/" : "https://www.kalix.example/manuals/" + program + "_UM.pdf";
    FiOutAdd((addr + "\n").c_str());
    FiOutFlush(100, nullptr);
  }
}
