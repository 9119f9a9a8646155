/*
 * Takes a program from its command line to a running menu tree, and keeps the state that other
 * parts of the user interface query afterwards. One static record, reached through E(), holds the
 * mode, the identification, the title, the tree pointers, the window output and the read position
 * in the compiled-in description. FiInit fills it in a fixed order, because later steps use
 * earlier results: the mode decides which layer is called, and the identification names the
 * argument file. FiStart requires a completed FiInit and then hands over to one loop. The window
 * and line-mode layers are reached through function pointers that are tested first, so an unbound
 * one is skipped.
 */
#include "ui/env.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/help.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/process/prtalk.h"
#include "ui/winlayer.h"

namespace ui {
namespace {

struct IdentTexts {
  std::string module, versionId, versionDate, subtitle, implUpdate, accessTime, computer, operSystem, installation,
      userName;
  int cpuId = 0;
  bool hasCpuId = false;
};

struct EnvState {
  std::string programName;
  int graphics = 1;
  bool hasParent = false;
  bool initialised = false;
  // Both pointers refer to items of the tree built in FiInit; resetting the record drops them and
  // frees nothing.
  MenuItem* root = nullptr;
  MenuItem* menuBar = nullptr;
  IdentTexts id;
  std::string title;
  bool outputStarted = false;
  WindowOutput windowOutput = nullptr;
  int windowMode = 0;
  // The table is referred to, not copied, so it must stay alive while FiDescGetc reads from it.
  const char* const* compiled = nullptr;
  size_t compiledLine = 0;
  size_t compiledChar = 0;
  // Latches the end of the table, so that reads after the closing null entry keep giving -1 until
  // a new table is set.
  bool compiledDone = false;
};

EnvState& E() {
  static EnvState e;
  return e;
}

// With module "Abc" and version "1.2" the title is "Abc  1.2", two blanks between; without a
// version it is "Abc", and without a module the program name.
void MakeTitle() {
  EnvState& e = E();
  if (!e.id.module.empty())
    e.title = e.id.versionId.empty() ? e.id.module : e.id.module + "  " + e.id.versionId;
  else
    e.title = e.programName;
}

bool StartsWithLine(const char* t) {
  // The length is tested before the four characters are indexed. "line" and "LINEMODE" match,
  // "LIN" does not. The casts matter because toupper is undefined for negative char values.
  return t && std::strlen(t) >= 4 && std::toupper(static_cast<unsigned char>(t[0])) == 'L' &&
         std::toupper(static_cast<unsigned char>(t[1])) == 'I' &&
         std::toupper(static_cast<unsigned char>(t[2])) == 'N' && std::toupper(static_cast<unsigned char>(t[3])) == 'E';
}

MenuItem* NewMenuEntry(MenuItem* parent, int type, const char* label, const char* actTxt) {
  MenuItem* m = FiMenuItemNew(parent, type, 0);
  if (!m) return nullptr;
  if (label) m->labels = {label};
  if (actTxt) m->actTxt = actTxt;
  m->graphicsOnly = 1;
  m->noLog = 1;
  // The callback is kept by name, so the spelling must equal the one FiAddFileMenu registers.
  // Separators get none.
  if (type != kItSeparator) m->cbkAcc = "FileMenuCbk";
  return m;
}

}  // namespace

// Copies of output into the journal are always comment lines: a copy level
// of 0 is written as 1.
void JournalCopy(int level, const char* text) {
  if (Journal().comment) Journal().comment(level < 1 ? 1 : level, text);
}

int GraphicsMode() { return E().graphics; }
int Initialised() { return E().initialised; }
MenuItem* RootItem() { return E().root; }
MenuItem* MenuBarItem() { return E().menuBar; }
const std::string& ProgramName() { return E().programName; }
const std::string& ProgramTitle() { return E().title; }

std::string Identification(const char* key) {
  const IdentTexts& i = E().id;
  // Keys are compared exactly, case included. A null or unknown key ends at the empty result.
  std::string k = key ? key : "";
  // These spellings also stand in the table of FiRefreshIdentification, which fills the fields; a
  // new key has to be added in both places.
  if (k == "Module") return i.module;
  if (k == "Version ID") return i.versionId;
  if (k == "Version Date") return i.versionDate;
  if (k == "Subtitle") return i.subtitle;
  if (k == "Impl Update") return i.implUpdate;
  if (k == "Access Time") return i.accessTime;
  if (k == "Computer") return i.computer;
  if (k == "Oper System") return i.operSystem;
  if (k == "Installation") return i.installation;
  if (k == "User Name") return i.userName;
  return "";
}

void SetWindowOutput(WindowOutput out) { E().windowOutput = out; }

namespace env {
void ResetForTests() {
  E() = EnvState();
  // The offer is held by the run-time services, not in the record, so clearing the record alone
  // would leave it installed.
  rt::SetWindowOffer(nullptr);
}
}  // namespace env

}  // namespace ui

using ui::E;

// ---- Output ----

void FiOutList(WfListNode* list) {
  for (WfListNode* n = list; n; n = n->next) {
    // An entry without a text gives no line at all, not an empty one.
    if (!n->text) continue;
    FiOutAdd("     ");
    FiOutAdd(n->text);
    FiOutAdd("\n");
  }
}

// Works in two passes: the first finds the widest text, the second pads each text to that width
// and collects the rows in one string, queued by a single call.
void FiOutColumns(WfListNode* list) {
  int w = 0;
  for (WfListNode* n = list; n; n = n->next)
    if (n->text) w = std::max(w, static_cast<int>(std::strlen(n->text)));
  // Reached when the list is empty or has only null or empty texts; nothing is written then.
  if (w == 0) return;
  // Each column costs its width plus a gap of three. For a width of 10 this is 71 / 13 = 5
  // columns, a row of 5 + 50 + 12 = 67 characters. A width above 68 would give 0, so at least one
  // column is forced.
  int cols = std::max((79 - 5 - 3) / (w + 3), 1);
  std::string out;
  int k = 0;
  for (WfListNode* n = list; n; n = n->next) {
    if (!n->text) continue;
    if (k % cols == 0) out += "     ";
    std::string t = n->text;
    t.resize(static_cast<size_t>(w), ' ');
    out += t;
    ++k;
    // The count already includes the text just added, so a remainder of 0 means that this text
    // filled its row.
    out += k % cols == 0 ? "\n" : "   ";
  }
  // Closes a last row that is only partly filled; a full one already has its newline.
  if (k % cols != 0) out += "\n";
  FiOutAdd(out.c_str());
}

void FiOutStart(const char* name, int mode) {
  ui::EnvState& e = E();
  // The streams are set once per process, but the mode and the window offer are settled anew at
  // each call.
  if (!e.outputStarted) {
    FiOutSetStream(100, stdout);
    FiOutSetStream(101, stdout);
    FiOutSetStream(102, stderr);
    FiOutSetStream(200, stdout);
    e.outputStarted = true;
  }
  e.windowMode = mode;
  if (e.graphics && ui::Windows().outputSetup) ui::Windows().outputSetup(name, mode);
  // Line mode never routes output to a window layer.
  if (!e.graphics || mode < 1) {
    // Clears the offer because an earlier call with a higher mode may have installed one.
    rt::SetWindowOffer(nullptr);
    return;
  }
  rt::SetWindowOffer([](int channel, void* context, std::string_view text) {
    // The binding is looked up at each flush, so SetWindowOutput may be called before or after
    // FiOutStart.
    ui::WindowOutput out = E().windowOutput;
    if (!out) return false;
    // A string_view need not end in a null character, while the window function takes a C string.
    // The copy lives only for the call.
    std::string t(text);
    return out(channel, context, t.c_str());
  });
}

void WiPrintWinLine(std::string_view text) {
  if (!ui::Windows().printWindowLine) return;
  std::string t(FTrim(text));
  t += "\r\n";
  ui::Windows().printWindowLine(t.c_str());
}

void WiMsgWinLine(std::string_view text) {
  if (!ui::Windows().messageWindowLine) return;
  std::string t(FTrim(text));
  t += "\r\n";
  ui::Windows().messageWindowLine(t.c_str());
}

// With no pager bound the answer is 1, so printing goes on.
int FiPagerAction() { return ui::LineMode().pager ? ui::LineMode().pager() : 1; }

// ---- Description characters ----

void FiSetCompiledDescription(const char* const* lines) {
  ui::EnvState& e = E();
  e.compiled = lines;
  // Setting a table also rewinds, so the same table can be read again from its first character.
  e.compiledLine = 0;
  e.compiledChar = 0;
  e.compiledDone = false;
}

int FiDescGetc(std::FILE* file) {
  if (file) {
    int c = std::fgetc(file);
    // Maps end of file to the -1 that the compiled-in branch also returns.
    return c == EOF ? -1 : c;
  }
  ui::EnvState& e = E();
  if (!e.compiled || e.compiledDone) return -1;
  const char* line = e.compiled[e.compiledLine];
  if (!line) {
    e.compiledDone = true;
    return -1;
  }
  // The cast keeps characters above 127 positive; as negative values they could be taken for the
  // end mark -1.
  if (line[e.compiledChar] != '\0') return static_cast<unsigned char>(line[e.compiledChar++]);
  // The lines of the table carry no newline of their own, so one is supplied at each line's end.
  // The table "ab", "", null reads as a, b, newline, newline, -1.
  ++e.compiledLine;
  e.compiledChar = 0;
  return '\n';
}

// ---- File menu ----

void FileMenuCbk(char* action, int& status) {
  status = 0;
  if (!action) return;
  // The texts at the end of the action text: a File pull-down of the
  // description adds its own part before them.
  const std::string_view a(action);
  auto ends = [&a](std::string_view tail) {
    // The length test must come first: the subtraction is unsigned, and for a shorter action text
    // it would wrap and make substr throw.
    return a.size() >= tail.size() && a.substr(a.size() - tail.size()) == tail;
  };
  // Clears the state on which FiAddFileMenu makes this very entry depend. An action text that
  // matches no branch is ignored with status 0.
  if (ends("Fil+Linemode+On+Acc"))
    FiRequestClrAppState("NoLinemodeToolbar");
  else if (ends("Fil+Clipboard+On+Acc"))
    FiRequestClrAppState("NoClipboardToolbar");
  else if (ends("Fil+Pri+Set+Acc") && ui::Windows().printerSetup)
    ui::Windows().printerSetup();
}

void FiAddFileMenu(MenuItem* menuBar) {
  if (!menuBar) return;
  MenuItem* file = nullptr;
  // Only a pull-down whose first label is exactly "File" is reused; the search for Help ignores
  // case.
  for (MenuItem* c = menuBar->child; c; c = c->next)
    if (c->type == kItPullDown && !c->labels.empty() && c->labels[0] == "File") {
      file = c;
      break;
    }
  if (file) {
    // Sets the description's own entries apart from the standard ones that follow.
    FiMenuItemNew(file, kItSeparator, 0);
  } else {
    file = FiMenuItemNew(menuBar, kItPullDown, 0);
    file->labels = {"File"};
    // Detached from the bar first, so that it can be put in front of the other menus; on a bar
    // with no other child it is simply added.
    FiRemoveChild(file);
    if (menuBar->child)
      FiInsertBefore(menuBar->child, file);
    else
      FiAddChild(menuBar, file);
  }
  JvRegister(rt::AsRoutine(FileMenuCbk), "FileMenuCbk", 2);
  ui::NewMenuEntry(file, kItMenuButton, "Select Printer...", "Fil+Pri+Set");
  MenuItem* sep = ui::NewMenuEntry(file, kItSeparator, nullptr, nullptr);
  // Lists the states of both entries below, since the separator belongs to the two of them.
  sep->ifAppStates = {"NoClipboardToolbar", "NoLinemodeToolbar"};
  MenuItem* line = ui::NewMenuEntry(file, kItMenuButton, "Enable Command Line Input", "Fil+Linemode+On");
  line->ifAppStates = {"NoLinemodeToolbar"};
  MenuItem* clip = ui::NewMenuEntry(file, kItMenuButton, "Show Clipboard Buttons", "Fil+Clipboard+On");
  clip->ifAppStates = {"NoClipboardToolbar"};
}

// ---- Help menu ----

void FiAddHelpMenu(MenuItem* menuBar) {
  if (!menuBar) return;
  MenuItem* help = nullptr;
  for (MenuItem* c = menuBar->child; c; c = c->next)
    if (!c->labels.empty() && WfStrEqNoCase(c->labels[0].c_str(), "Help")) {
      help = c;
      break;
    }
  // A "Help" item that is not a pull-down cannot take entries, so the bar is left as the
  // description made it.
  if (help && help->type != kItPullDown) return;
  if (!help) {
    help = FiMenuItemNew(menuBar, kItPullDown, 0);
    help->labels = {"Help"};
    // Only a newly made menu gets this action text; an existing Help menu keeps its own.
    help->actTxt = "Hlp";
  }
  auto entry = [](MenuItem* parent, const char* label, const char* act, const char* cbk) {
    MenuItem* m = FiMenuItemNew(parent, kItMenuButton, 0);
    m->labels = {label};
    m->actTxt = act;
    m->cbkAcc = cbk;
    return m;
  };
  auto sub = [](MenuItem* parent, const char* label, const char* act, const char* prompt) {
    MenuItem* m = FiMenuItemNew(parent, kItPullDown, 0);
    m->labels = {label};
    m->actTxt = act;
    m->prompts = {prompt};
    return m;
  };
  // The program of this name gets neither the entry that runs the status list program nor the
  // Programming Mode submenu.
  bool status = WfStrEqNoCase(ui::ProgramName().c_str(), "STATUS");
  entry(help, "About KALIX", "+Kal", "HelpKalixCbk");
  entry(help, "About Help", "+Abo", "HelpAboutCbk");
  entry(help, "Support", "+Sup", "HelpSupportCbk");
  entry(help, "User Manuals on web", "+Man+Web", "FiHelpStatusCbk");
  entry(help, "Status Lists on web", "+Sta+Web", "FiHelpStatusCbk");
  if (!status) entry(help, "Status List program", "+Sta+Run", "FiHelpStatusCbk");
  entry(help, "Command Input File", "+CIF", "HelpCIFCbk");
  MenuItem* line = sub(help, "Line Mode", "+Lin", "Line Mode Help");
  entry(line, "Commands", "+Com", "HelpLineCommCbk");
  entry(line, "Defaults", "+Def", "HelpLineDefCbk");
  entry(line, "Selecting", "+Sel", "HelpLineSelCbk");
  entry(line, "Other facilities", "+Oth", "HelpLineOtherCbk");
  if (!status) {
    MenuItem* prog = sub(help, "Programming Mode", "+Pro", "Programming Mode Help");
    entry(prog, "Overview", "+Ove", "HelpProgOverCbk");
    entry(prog, "Expressions", "+Exp", "HelpProgExprCbk");
    entry(prog, "Built In", "+Blt", "HelpProgBuiltinCbk");
    entry(prog, "Variables", "+Var", "HelpProgVarCbk");
  }
  FiHelpAddOverall(menuBar);
}

// ---- Identification ----

void FiRefreshIdentification(int full) {
  // Both sources deliver their values under keys, which are then copied into the record. VERSION_0
  // wins when both are registered, and with neither only the title is set.
  ui::EnvState& e = E();
  rt::Routine version = JvLookup("VERSION_0");
  rt::Routine info = JvLookup("STARTUPINFO");
  if (version) {
    XSCLRB();
    FiAiVersionToKeys(full ? 0 : 1, version);
  } else if (info) {
    XSCLRB();
    int status = 0;
    // The routine is stored under a general type, so whatever is registered as STARTUPINFO must
    // really take a single int reference.
    reinterpret_cast<void (*)(int&)>(info)(status);
    // A failed routine leaves the earlier identification and title in place.
    if (status != 0) return;
  } else {
    e.title = e.programName;
    return;
  }
  struct Key {
    const char* key;
    std::string* field;
  } keys[] = {{"Module", &e.id.module},     {"Version ID", &e.id.versionId},   {"Version Date", &e.id.versionDate},
              {"Subtitle", &e.id.subtitle}, {"Impl Update", &e.id.implUpdate}, {"Access Time", &e.id.accessTime},
              {"Computer", &e.id.computer}, {"Oper System", &e.id.operSystem}, {"Installation", &e.id.installation},
              {"User Name", &e.id.userName}};
  for (const Key& k : keys) {
    // A key without a value keeps its old text, so a refresh that delivers fewer keys does not
    // blank the others.
    if (FiAiNumValues(k.key) < 1) continue;
    int st = 0;
    char* t = FiAiGetValAsText(k.key, kVtText, st);
    if (st == 0 && t) *k.field = t;
    // Freed whether or not the text was used; free accepts null.
    std::free(t);
  }
  int cpu = 0;
  if (FiAiNumValues("CPU Id") > 0 && FiAiGetInt("CPU Id", cpu) == 0) {
    e.id.cpuId = cpu;
    e.id.hasCpuId = true;
  }
  ui::MakeTitle();
}

// ---- Start-up ----

void FiInit(int argc, char** argv) {
  ui::EnvState& e = E();
  // Copied, because argv[0] is replaced further down.
  e.programName = argc > 0 && argv && argv[0] ? argv[0] : "";
  int st = 0;
  char* iface = GetTextArg("INTERFACE", st);
  // Line mode follows from either an INTERFACE value starting with LINE or a given parent address.
  // The value is freed only after this test has read it.
  bool line = (st == 0 && ui::StartsWithLine(iface)) || IsArgGiven("PARENT-NETADDR");
  WfStrFree(&iface);
  e.graphics = line ? 0 : 1;
  // The parent process: its record, and in line mode its address, node
  // and debug file (this system never connects it). The current data
  // buffer stays current.
  char* current = BfBufferName();
  PrTlkSelect("Parent");
  if (line) {
    int s1 = 0, s2 = 0, s3 = 0;
    const int address = GetIntArg("PARENT-NETADDR", s1);
    char* addressText = GetTextArg("PARENT-NETADDR", s2);
    char* node = GetTextArg("PARENT-NODE", s3);
    // All three readings must succeed before anything is stored; otherwise the parent counts as
    // absent.
    if (s1 == 0 && s2 == 0 && s3 == 0) {
      PrTlkSetInt("net-address", address);
      PrTlkSetText("parent-node", node);
      // The address in text form names the file: address 4711 gives "4711.dbg".
      if (IsArgGiven("NETDBG") == 1) PrTlkSetText("debug-file", (std::string(addressText) + ".dbg").c_str());
      e.hasParent = true;
    }
    WfStrFree(&addressText);
    WfStrFree(&node);
  }
  if (current) BfSelectBuffer(current);
  WfStrFree(&current);
  JvRegister(rt::AsRoutine(CBKMsgErr), "CBKMsgErr", 2);
  JvRegister(rt::AsRoutine(CBKMsgOK), "CBKMsgOK", 2);
  JvRegister(rt::AsRoutine(CBKDumErr), "CBKDumErr", 2);
  JvRegister(rt::AsRoutine(CBKDumOK), "CBKDumOK", 2);
  FiDebugRegister();
  FiRefreshIdentification(0);
  // Needs the module name just fetched; without one no argument file is read.
  if (!e.id.module.empty()) ReadArgFile(e.id.module.c_str());
  // Mode 1 is the lowest that installs the window offer, which still happens in graphics mode
  // only.
  FiOutStart(e.programName.c_str(), 1);
  FiOutSetHook(ui::JournalCopy);
  FiMeasureNumberFormats();
  FiSetCurrentState("None", nullptr);
  const char* always = "AlwaysActive";
  FiSetFlags(1, &always, nullptr);
  if (e.graphics && ui::Windows().openDisplay) ui::Windows().openDisplay();
  e.root = FiMakeRoot();
  // Relies on FiMakeRoot having given the root a first child.
  MenuItem* mainWindow = e.root->child;
  e.menuBar = FiMenuDescRead(mainWindow);
  FiGatherConditionNames(mainWindow);
  FiAddHelpMenu(e.menuBar);
  // The order of these two calls does not affect the bar's order, since a newly made File menu
  // goes to the front.
  FiAddFileMenu(e.menuBar);
  FiDebugFindMenu(e.menuBar);
  // A private copy, since argv must not point into a string that may change or move.
  if (argc > 0 && argv) argv[0] = strdup(e.root->descName.c_str());  // lives until exit
  if (ui::LineMode().prepare) ui::LineMode().prepare(e.root);
  if (e.graphics && ui::Windows().createMainWindow) ui::Windows().createMainWindow(e.root);
  // Set last, so the test in FiStart stands for the whole start-up.
  e.initialised = true;
}

void FiStart(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (!E().initialised) {
    std::fputs("PROGRAMMING ERROR: FiInit has not been called before FiStart.\n", stdout);
    std::fflush(stdout);
    std::exit(1);
  }
  // The loops are expected not to return. If one does, or none is bound, control drops to the
  // error exit below.
  if (E().graphics) {
    if (ui::Windows().messageLoop) ui::Windows().messageLoop();
  } else if (ui::LineMode().loop) {
    ui::LineMode().loop();
  }
  // Flushes pending normal output first, so that it comes out ahead of the error text.
  std::fflush(stdout);
  std::fputs("STARTUP ERROR: The event handler did not get control.\n", stderr);
  std::fflush(stderr);
  std::exit(1);
}
