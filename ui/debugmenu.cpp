/*
 * Keeps three debug switches and a pointer to the Debug menu in one shared state, and connects
 * them to the user interface. The menu search has to run first, since the show/hide callback fails
 * with status 1 while no menu is stored. The other callback works in two steps: its update action
 * writes the switches out as texts, and its accept action turns the texts back into numbers.
 */
#include <cstdlib>
#include <string>

#include "runtime/registry/jumvel.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/debug.h"
#include "ui/menus/menuitem.h"

namespace ui {
namespace {

struct DebugState {
  int header = 0;
  int xspr = 0;
  int buffer = 0;
  MenuItem* menu = nullptr;
};

DebugState& D() {
  static DebugState d;
  return d;
}

// A text's position is its switch value, so the order must match the numeric levels. The update
// action indexes these arrays directly, so stored values must stay within 0 to 2 here and 0 to 3
// for the buffer texts.
const char* const kLevelTexts[] = {"Off", "Error", "All"};
const char* const kBufferTexts[] = {"Off", "From Glimro", "To Glimro", "All"};

void Say(int channel, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, nullptr);
}

int IndexOf(const char* text, const char* const* texts, int n) {
  for (int i = 0; i < n; ++i)
    if (WfStrEq(text, texts[i])) return i;
  return -1;
}

}  // namespace

int CallbackTraceLevel() { return D().header; }
void SetCallbackTraceLevel(int level) { D().header = level; }
int XsPrintLevel() { return D().xspr; }
void SetXsPrintLevel(int level) { D().xspr = level; }
int BufferDumpSwitch() { return D().buffer; }
void SetBufferDumpSwitch(int value) { D().buffer = value; }
MenuItem* DebugMenu() { return D().menu; }

namespace debug {
void ResetForTests() { D() = DebugState(); }
}  // namespace debug
}  // namespace ui

void FiDebugRegister() {
  JvRegister(rt::AsRoutine(FiDebugVisCbk), "FiDebugVisCbk", 2);
  JvRegister(rt::AsRoutine(FiDebugCbkCbk), "FiDebugCbkCbk", 2);
}

// The search ends at the first matching label whatever its type, so a PullDown further along with
// the same label is not considered. Only the pointer is kept: search again before using the
// callbacks if that menu item is destroyed.
void FiDebugFindMenu(MenuItem* menuBar) {
  MenuItem* found = nullptr;
  for (MenuItem* c = menuBar ? menuBar->child : nullptr; c; c = c->next) {
    if (!c->labels.empty() && WfStrEqNoCase(c->labels[0].c_str(), "Debug")) {
      found = c;
      break;
    }
  }
  if (!found)
    ui::D().menu = nullptr;
  else if (found->type == kItPullDown)
    ui::D().menu = found;
}

void FiDebugVisCbk(char* action, int& status) {
  MenuItem* m = ui::D().menu;
  if (!m) {
    status = 1;
    return;
  }
  // The flag has the inverse sense of the action: 0 shows the menu, 1 hides it.
  int obsolete;
  if (WfStrEq(action, "Dbg+Vis+Acc"))
    obsolete = 0;
  else if (WfStrEq(action, "Dbg+Hid+Acc"))
    obsolete = 1;
  else {
    status = 1;
    return;
  }
  status = 0;
  // Repeating an action still gives status 0 but skips the refresh.
  if (m->obsolete != obsolete) {
    m->obsolete = obsolete;
    FiRefreshMenuBar(m);
  }
}

// Status stays 0 when a single text cannot be put or fetched; that is only reported as output, and
// the remaining switches are still handled.
void FiDebugCbkCbk(char* action, int& status) {
  status = 0;
  ui::DebugState& d = ui::D();
  if (WfStrEq(action, "Dbg+Cbk+Upd")) {
    if (FiAiPutText("Header", ui::kLevelTexts[d.header]) != 0) ui::Say(101, "Cannot set default Header value\n");
    if (FiAiPutText("XSPr", ui::kLevelTexts[d.xspr]) != 0) ui::Say(101, "Cannot set default XS print switch\n");
    if (FiAiPutText("Buffer", ui::kBufferTexts[d.buffer]) != 0)
      ui::Say(101, "Cannot set default data buffer dump switch\n");
    return;
  }
  if (WfStrEq(action, "Dbg+Cbk+Acc")) {
    struct Switch {
      const char* key;
      const char* const* texts;
      int n;
      int* value;
      const char* cannot;
      const char* setting;
      bool keepUnknown;
    } switches[] = {
        {"Header", ui::kLevelTexts, 3, &d.header, "Cannot get Header value\n",
         "Setting Callback Header Debug option to: ", true},
        {"XSPr", ui::kLevelTexts, 3, &d.xspr, "Cannot get XS print switch\n", "Setting XS print switch to: ", false},
        {"Buffer", ui::kBufferTexts, 4, &d.buffer, "Cannot get data buffer dump switch\n",
         "Setting data buffer dump switch to: ", false},
    };
    for (Switch& s : switches) {
      char* text = nullptr;
      if (FiAiGetText(s.key, text) != 0 || !text) {
        std::free(text);
        ui::Say(102, s.cannot);
        continue;
      }
      int v = ui::IndexOf(text, s.texts, s.n);
      // An unknown text leaves the Header level as it was but turns the other two switches Off.
      // With all three at 2, an unmatched text gives 2 for Header and 0 for XSPr; "To Glimro"
      // under Buffer gives 2.
      if (v < 0) v = s.keepUnknown ? *s.value : 0;
      if (v != *s.value) ui::Say(100, std::string(s.setting) + text + "\n");
      *s.value = v;
      std::free(text);
    }
    return;
  }
  // A null action needs its own wording because a null pointer cannot be appended to a
  // std::string.
  ui::Say(102, std::string("FiDebugCbkCbk called with ") +
                   (action ? std::string("illegal Action: ") + action : std::string("NULL Action text")) + "\n");
  status = 1;
}
