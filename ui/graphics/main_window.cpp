// The main window of graphics mode: toolbar, output window, command input
// panel, layout, message loop and the output channels' window side.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/system/failures.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/graphics/controls_internal.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/graphics/journal_walk.h"
#include "ui/graphics/picking.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"
#include "windowing/font.h"
#include "windowing/message_box.h"
#include "windowing/window.h"

namespace ui::gfx {

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> v;
  std::string cur;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      v.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) v.push_back(cur);
  return v;
}

// Lines of TEXT that fit the window, last ones first out of view.
void DrawTextLines(int handle, const std::vector<std::string>& lines, int selected) {
  win::Window* w = win::Get(handle);
  if (!w) return;
  win::Raster& r = w->client;
  r.Fill(win::kWhite);
  const int fit = std::max(1, (r.height() - 2) / kLineStep);
  const int first = std::max(0, static_cast<int>(lines.size()) - fit);
  int y = 1 + win::Ascent(kTextHeight);
  for (int i = first; i < static_cast<int>(lines.size()); ++i, y += kLineStep) {
    if (i == selected) r.FillRect(1, y - win::Ascent(kTextHeight) - 1, r.width() - 1, y + 3, win::Rgb(0, 0, 128));
    win::DrawText(r, lines[static_cast<size_t>(i)], 3, y, i == selected ? win::kWhite : win::kBlack, {});
  }
  win::Present(handle);
}

namespace {

constexpr int kMargin = 7;
constexpr int kOutputLimit = 10000;
constexpr int kButtonW = 26, kButtonH = 24;  // our toolbar bitmaps
constexpr const char* kListSeparator = "- - - - - -";

struct Control {
  int id = 0;
  int handle = 0;
  std::string label;  // drawn on the button
  std::string tip;
  Rect rect;
};

// A part of the program whose output window goes with the program when it
// fails (the start, the closing): what the window showed meanwhile and the
// failures counted before it began.
struct OutputPhase {
  bool on = false;
  std::string shown;
  int failures = 0;
  void Begin() {
    on = true;
    shown.clear();
    failures = rt::FailureCount();
  }
  void End() {
    on = false;
    shown.clear();
  }
  // Whether a failure was counted since it began.
  bool Failed() const { return on && rt::FailureCount() > failures; }
  // Tells on standard error what it showed.
  void Tell() const {
    std::fputs(shown.c_str(), stderr);
    std::fflush(stderr);
  }
};

struct State {
  MenuItem* root = nullptr;
  int main = 0;
  int output = 0, prompt = 0, edit = 0, list = 0, graphics = 0;
  std::map<int, Control> controls;  // by id
  std::vector<int> toolbar_ids;
  Rect output_rect, list_rect, graphics_rect;
  std::string output_text, edit_text, prompt_text = "#";
  size_t output_written = 0;  // characters the output window took since the start
  int boxes = 0;              // message boxes shown since the start
  // The output window: read-only, both scroll bars; the command edit.
  ctl::EditView output_view{.multiline = true, .read_only = true, .vbar = true, .hbar = true};
  ctl::EditView edit_view;
  std::vector<std::string> command_list;
  int list_selected = -1;
  ctl::EditView list_view;  // the command list's first row shown and its drag
  bool command_mode = false;
  bool panel_made = false;
  bool file_open = false;
  std::string title;
  std::map<int, MenuItem*> menu_ids;
  std::map<MenuItem*, int> ids_of;
  int next_id = 10000;
  int clipboard_target = 0;          // the window the clipboard buttons act on
  std::string* capturing = nullptr;  // output taken by CaptureOutput
  std::string last_dir;
  int interpreting = 0;     // a command line is being run
  int dispatching = 0;      // an event of the message loop is handled
  bool keep_focus = false;  // the next command leaves the keyboard focus where it is
  // Dialogs that typed commands showed (hidden when the interpreter is back
  // at the top level).
  std::vector<MenuItem*> typed_dialogs;
  bool output_on = false;  // graphics-mode output
  std::string output_title;
  // While the start dialog is answered, and the exit handler the start
  // replaced.
  OutputPhase start;
  ui::ExitHandler start_exit = nullptr;
  // From the program's closing on (its save); its failure told once.
  OutputPhase closing;
  bool closing_told = false;
};
State& S() {
  static State s;
  return s;
}

// ---- Drawing ----

void DrawButton(int handle, const std::string& label, bool down) {
  win::Window* w = win::Get(handle);
  if (!w) return;
  win::Raster& r = w->client;
  r.Fill(win::kLightGrey);
  const win::Pixel light = down ? win::Rgb(96, 96, 96) : win::kWhite;
  const win::Pixel dark = down ? win::kWhite : win::Rgb(96, 96, 96);
  r.FillRect(0, 0, r.width(), 1, light);
  r.FillRect(0, 0, 1, r.height(), light);
  r.FillRect(0, r.height() - 1, r.width(), r.height(), dark);
  r.FillRect(r.width() - 1, 0, r.width(), r.height(), dark);
  const int tw = win::TextWidth(label, kTextHeight);
  win::DrawText(r, label, (r.width() - tw) / 2.0, (r.height() + win::Ascent(kTextHeight)) / 2.0, win::kBlack, {});
  win::Present(handle);
}

void RedrawAll() {
  State& s = S();
  if (win::Window* w = win::Get(s.output)) {
    ctl::EditDraw(w->client, s.output_text, s.output_view, false, true);
    win::Present(s.output);
  }
  if (s.prompt) {
    if (win::Window* w = win::Get(s.prompt)) {
      w->client.Fill(win::kLightGrey);
      win::DrawText(w->client, s.prompt_text, 2, 1 + win::Ascent(kTextHeight), win::kBlack, {});
      win::Present(s.prompt);
    }
  }
  if (win::Window* w = win::Get(s.edit)) {
    ctl::EditDraw(w->client, s.edit_text, s.edit_view, FocusedControl() == s.edit, true);
    win::Present(s.edit);
  }
  if (win::Window* w = win::Get(s.list)) {
    const int selected = s.list_selected;
    ctl::DrawRows(
        w->client, s.command_list, s.list_view.top, s.list_view.left, true, true,
        [selected](size_t i) { return static_cast<int>(i) == selected; }, true);
    win::Present(s.list);
  }
  for (auto& [id, c] : s.controls) {
    if (id == kIdPrompt || id == kIdEdit) continue;
    DrawButton(c.handle, c.label, false);
  }
}

// ---- Controls ----

int MakeChild(int id, const std::string& title, win::Pixel background, win::Procedure proc) {
  win::WindowSpec spec;
  spec.kind = win::Kind::kChild;
  spec.parent = S().main;
  spec.title = title;
  spec.width = 1;
  spec.height = 1;
  spec.visible = false;
  spec.background = background;
  spec.border = true;
  spec.id = id;
  spec.procedure = std::move(proc);
  return win::Create(spec);
}

// A button posts its command to the main window when released on it.
int MakeButton(int id, const std::string& label, const std::string& tip) {
  const int h = MakeChild(id, tip.empty() ? label : tip, win::kLightGrey, [id, label](const win::Event& e) {
    if (e.type == win::EventType::kButtonDown) {
      DrawButton(e.window, label, true);
      return true;
    }
    if (e.type == win::EventType::kButtonUp) {
      DrawButton(e.window, label, false);
      win::Post({win::EventType::kCommand, S().main, 0, 0, 0, id, 0, 0});
      return true;
    }
    return false;
  });
  S().controls[id] = Control{id, h, label, tip, {}};
  return h;
}

void Place(int handle, Rect& rect, int x, int y, int w, int h, bool shown) {
  rect = Rect{x, y, std::max(w, 1), std::max(h, 1), shown};
  if (!handle) return;
  win::Move(handle, x, y, rect.width, rect.height);
  win::Show(handle, shown);
}

bool MainProcedure(const win::Event& e);

// A press, drag or release in the output window or the command edit: the
// caret, the selection, the scroll bars; the window becomes the target of
// the clipboard buttons.
bool EditWindowMouse(const win::Event& e, const std::string& text, ctl::EditView& view) {
  const win::Window* w = win::Get(e.window);
  if (!w) return false;
  if (e.type == win::EventType::kButtonDown) S().clipboard_target = e.window;
  if (!ctl::EditMouse(text, view, e, w->client.width(), w->client.height())) return false;
  RedrawAll();
  return true;
}

// The output window: a read-only text window, the target of the clipboard
// buttons once pressed.
bool OutputEvent(const win::Event& e) {
  State& s = S();
  if (e.type == win::EventType::kButtonDown) s.clipboard_target = e.window;
  if (!ctl::TextWindowEvent(s.output, s.output_text, s.output_view, e)) return false;
  RedrawAll();
  return true;
}

// The command list: its scroll bars; a click on a command runs it.
bool CommandListEvent(const win::Event& e) {
  State& st = S();
  const win::Window* w = win::Get(e.window);
  if (!w) return false;
  const int width = w->client.width(), height = w->client.height();
  const int rows = static_cast<int>(st.command_list.size());
  int longest = 0;
  for (const std::string& r : st.command_list) longest = std::max(longest, win::TextWidth(r, kTextHeight));
  const ctl::ScrollBar vbar{width - ctl::kScrollBar,
                            0,
                            height - ctl::kScrollBar,
                            true,
                            st.list_view.top,
                            std::max(1, (height - ctl::kScrollBar - 2) / kLineStep),
                            rows};
  const ctl::ScrollBar hbar{0,
                            height - ctl::kScrollBar,
                            width - ctl::kScrollBar,
                            false,
                            st.list_view.left,
                            width - ctl::kScrollBar - 2 * ctl::kBorder,
                            longest + kCharWidth};
  ctl::EditView& v = st.list_view;
  if (e.type == win::EventType::kButtonDown) {
    for (const ctl::ScrollBar* b : {&vbar, &hbar}) {
      if (!ctl::OnScrollBar(*b, e.x, e.y)) continue;
      const int pos = ctl::ScrollPress(*b, e.x, e.y, b->vertical ? 1 : 3 * kCharWidth, v.drag_offset);
      (b->vertical ? v.top : v.left) = pos;
      v.drag = v.drag_offset < 0 ? 4 : b->vertical ? 2 : 3;
      RedrawAll();
    }
    return true;
  }
  if (e.type == win::EventType::kPointerMove) {
    if (v.drag != 2 && v.drag != 3) return false;
    if (!win::Pointer().left) v.drag = 0;
    if (v.drag == 2) v.top = ctl::ScrollDrag(vbar, e.x, e.y, v.drag_offset);
    if (v.drag == 3) v.left = ctl::ScrollDrag(hbar, e.x, e.y, v.drag_offset);
    RedrawAll();
    return true;
  }
  if (e.type != win::EventType::kButtonUp) return false;
  if (std::exchange(v.drag, 0) || ctl::OnScrollBar(vbar, e.x, e.y) || ctl::OnScrollBar(hbar, e.x, e.y)) return true;
  const int row = v.top + (e.y - 1) / kLineStep;
  if (row < 0 || row >= rows) return true;
  const std::string text = st.command_list[static_cast<size_t>(row)];
  if (text == kListSeparator) {
    st.list_selected = -1;
    RedrawAll();
    return true;
  }
  WiOutputText((text + "\r\n").c_str());
  WiRunCommand(1, text + "\r\n");
  return true;
}

void MakePanel() {
  State& s = S();
  if (s.panel_made) return;
  s.panel_made = true;
  s.prompt = MakeChild(kIdPrompt, "Prompt", win::kLightGrey, {});
  s.controls[kIdPrompt] = Control{kIdPrompt, s.prompt, "", "", {}};
  // Keys typed while the edit has the focus are the main window's; the
  // mouse places the caret and selects.
  s.edit = MakeChild(kIdEdit, "Command", win::kWhite, [](const win::Event& e) {
    const bool key = e.type == win::EventType::kChar || e.type == win::EventType::kKeyDown;
    if (key) return MainProcedure(e);
    return EditWindowMouse(e, S().edit_text, S().edit_view);
  });
  s.controls[kIdEdit] = Control{kIdEdit, s.edit, "", "", {}};
  s.list = MakeChild(0, "Glimro ListBox", win::kWhite, CommandListEvent);
  struct B {
    int id;
    const char* label;
    const char* tip;
  };
  const B buttons[] = {{kIdAbort, "..", "Abort current command"},
                       {kIdInsert, "#", "Insert new command"},
                       {kIdDefault, "//", "Select current default"},
                       {kIdRepeat, ";", "Select default repeatedly"},
                       {kIdHelp, "?", "Simple help"},
                       {kIdMoreHelp, "??", "Extended help"},
                       {kIdRead, "@", "Read current command input file"},
                       {kIdReadOne, "@1", "Read one line from file"}};
  for (const B& b : buttons) MakeButton(b.id, b.label, b.tip);
}

// The commands the interpreter offers at its level with the loop words:
// the default first when it is not among them (and selected), quoted when
// it holds blanks; END after an item in a loop, else LOOP where a loop may
// start; EXIT last.
void RefillCommandList() {
  State& s = S();
  s.command_list.clear();
  s.list_selected = -1;
  MenuItem* cur = FiTtyCurrentItem();
  if (!cur) return;
  std::vector<std::string> alts = FiTtyAlternatives(cur, "");
  std::string def;
  int selected = -1;
  if (FiTtyDefault(cur, def)) {
    selected = WfVecAbbrevFind(alts, def.c_str());
    if (selected < 0) {
      alts.insert(alts.begin(), def);
      selected = 0;
    }
  }
  for (std::string& a : alts) {
    char* q = WfQuoteIfBlank(a.c_str(), '\'');
    a = q;
    std::free(q);
  }
  const bool mlist = cur->type == kItMListBox;
  if (!cur->loop.empty() && !mlist) {
    if (alts.empty() || alts.back() != "END") alts.emplace_back("END");
  } else if (!mlist && (cur->type == kItDialogBox || FiEnclosingDialog(cur)) && cur->type != kItSelection &&
             !FiEnclosingSelection(cur)) {
    if (alts.empty() || alts.back() != "LOOP") alts.emplace_back("LOOP");
  }
  std::vector<std::string> exits;
  for (size_t i = 0; i < alts.size(); ++i) {
    const std::string& a = alts[i];
    if (a.size() >= 4 && WfStrEqNoCase(a.substr(0, 4).c_str(), "EXIT")) {
      exits.push_back(a);
      continue;
    }
    if (static_cast<int>(i) == selected) s.list_selected = static_cast<int>(s.command_list.size());
    s.command_list.push_back(a);
  }
  if (!exits.empty()) {
    s.command_list.emplace_back(kListSeparator);
    for (const std::string& e : exits) s.command_list.push_back(e);
  }
  const win::Window* w = win::Get(s.list);
  const int visible = w ? std::max(1, (w->client.height() - ctl::kScrollBar - 2) / kLineStep) : 1;
  s.list_view.top = ctl::ShowRow(s.list_selected, 0, visible, static_cast<int>(s.command_list.size()), false);
  s.list_view.left = 0;
}

void SetPrompt(const std::string& prompt) {
  State& s = S();
  s.prompt_text = prompt.empty() ? "#" : prompt;
  RefillCommandList();
}

void SwitchCommandMode(bool on) {
  State& s = S();
  if (!on && FiTtyStackDepth() > 1) {
    WiOutputText("..\r\n");
    WiRunCommand(0, "..");
  }
  if (on) MakePanel();
  s.command_mode = on;
  SetPrompt(FiTtyPrompt());
  WiRelayout();
}

// ---- Menu entries ----

void NumberMenus(MenuItem* m) {
  State& s = S();
  for (MenuItem* c = m->child; c; c = c->next) {
    const int id = s.next_id++;
    s.menu_ids[id] = c;
    s.ids_of[c] = id;
    NumberMenus(c);
  }
}

// A menu entry chosen: its callback, then the exit or the dialog it opens
// as a window.
void MenuCommand(int id) {
  auto it = S().menu_ids.find(id);
  if (it == S().menu_ids.end()) return;
  MenuItem* item = it->second;
  CloseMenus();
  if (!FiIsActive(item) || !FiIsEnabled(item)) return;
  if (item->type == kItToggleButton) {
    item->toggle = !item->toggle;
    FiCbkActivate(0, item);
    return;
  }
  if (item->type == kItDialogBox) {
    FiDlgOpen(item);
    return;
  }
  ActivateButton(item);
}

void ReadFileButton() {
  State& s = S();
  std::string file;
  if (!FileDialog("Command Input File", s.last_dir, "jnl", file)) return;
  const size_t slash = file.find_last_of('/');
  if (slash != std::string::npos) s.last_dir = file.substr(0, slash + 1);
  char* q = WfQuote(file.c_str(), '\'');
  WiRunCommand(1, std::string("@") + q + "\r\n");
  std::free(q);
}

// Cut, copy or paste at the target of the clipboard buttons when it is
// shown and enabled: the output window (read-only), the command edit, or
// the field or text edit of a dialog last focused.
void ClipboardCommand(int id) {
  State& s = S();
  const int target = s.clipboard_target;
  const win::Window* w = win::Get(target);
  if (!w || !w->visible || !w->enabled) return;
  if (target != s.output && target != s.edit) {
    ctl::ClipboardOperation(target, id == kIdCut ? 'X' : id == kIdCopy ? 'C' : 'V');
    return;
  }
  std::string& text = target == s.output ? s.output_text : s.edit_text;
  ctl::EditView& view = target == s.output ? s.output_view : s.edit_view;
  if (id != kIdPaste && view.caret != view.anchor) win::SetClipboard(ctl::EditSelected(text, view));
  if (id == kIdCut) ctl::EditReplace(text, view, "");
  if (id == kIdPaste && !win::Clipboard().empty()) ctl::EditReplace(text, view, win::Clipboard());
  ctl::EditKeepCaret(text, view, w->client.width(), w->client.height());
  RedrawAll();
}

void OnCommand(int id) {
  State& s = S();
  switch (id) {
    case kIdToggle: SwitchCommandMode(!s.command_mode); return;
    case kIdStatus: FiCbkCallByName("FiHelpStatusCbk", "+Sta+Run+Acc"); return;
    case kIdReadFile: ReadFileButton(); return;
    case kIdCloseFile:
      WiOutputText("@..\r\n");
      WiRunCommand(1, "@..\r\n");
      return;
    case kIdCut:
    case kIdCopy:
    case kIdPaste: ClipboardCommand(id); return;
    default: break;
  }
  static const std::map<int, std::pair<const char*, int>> panel = {
      {kIdAbort, {"..", 1}}, {kIdInsert, {"#", 1}},    {kIdDefault, {":", 1}}, {kIdRepeat, {";", 1}},
      {kIdHelp, {"?", 0}},   {kIdMoreHelp, {"??", 0}}, {kIdRead, {"@", 1}},    {kIdReadOne, {"@ 1", 1}}};
  if (auto p = panel.find(id); p != panel.end()) {
    if (!s.command_mode) return;
    const std::string text = std::string(p->second.first) + "\r\n";
    WiOutputText(text.c_str());
    WiRunCommand(p->second.second, text);
    return;
  }
  MenuCommand(id);
}

// A key or character of the command line: Return runs it, the others
// edit it.
void CommandKey(const win::Event& e) {
  State& s = S();
  if (e.type == win::EventType::kKeyDown && e.key == win::kKeyReturn) {
    const std::string line = s.edit_text;
    s.edit_text.clear();
    ctl::EditReset(s.edit_view, s.edit_text);
    WiOutputText((line + "\r\n").c_str());
    WiRunCommand(1, line + "\r\n");
    return;
  }
  const win::Window* w = win::Get(s.edit);
  if (ctl::EditKey(s.edit_text, s.edit_view, e, w ? w->client.width() : 600, w ? w->client.height() : 20)) RedrawAll();
}

bool MainProcedure(const win::Event& e) {
  State& s = S();
  switch (e.type) {
    case win::EventType::kClose: FiTtyForcedExit(ui::gfx::ExitCode());
    case win::EventType::kSize: WiRelayout(); return true;
    case win::EventType::kChar: CommandKey(e); return true;
    case win::EventType::kKeyDown:
      if (e.key == 9) return false;
      CommandKey(e);
      return true;
    case win::EventType::kCommand: OnCommand(e.key); return true;
    case win::EventType::kUser:
      if (!s.graphics && win::Exists(e.key)) AttachGraphics(e.key);
      return true;
    default: return false;
  }
}

void FocusCommandEdit() {
  if (S().edit) SetFocusedControl(S().edit);
}

// A left-button press in the main window or any window in it gives the
// command edit the keyboard focus; one in the output window gives the
// output window the focus (its own press).
void NotePress(const win::Event& e) {
  State& s = S();
  if (e.type != win::EventType::kButtonDown || e.button != 1 || e.window == s.output) return;
  const win::Window* w = win::Get(e.window);
  while (w && w->kind == win::Kind::kChild) w = win::Get(w->parent);
  if (w && w->handle == s.main) FocusCommandEdit();
}

bool DialogShown(MenuItem* dialog) {
  const win::Window* w = win::Get(ItemWindow(dialog));
  return w && w->visible;
}

// A dialog shown by a typed command is remembered, so that it goes when the
// command ends.
void NoteTypedDialog(MenuItem* dialog, bool was_shown) {
  State& s = S();
  if (!s.interpreting || was_shown || !DialogShown(dialog)) return;
  if (std::find(s.typed_dialogs.begin(), s.typed_dialogs.end(), dialog) == s.typed_dialogs.end())
    s.typed_dialogs.push_back(dialog);
}

// The interpreter is back at the top level: the dialogs typed commands
// showed are hidden.
void HideTypedDialogs() {
  State& s = S();
  if (FiTtyStackDepth() > 1) return;
  const std::vector<MenuItem*> shown = std::move(s.typed_dialogs);
  s.typed_dialogs.clear();
  for (MenuItem* d : shown)
    if (DialogShown(d)) FiDlgHide(d);
}

}  // namespace

void Redraw() { RedrawAll(); }

// ---- Layout ----

void Layout() {
  State& s = S();
  win::Window* mw = win::Get(s.main);
  if (!mw) return;
  const int cw = mw->client.width(), ch = mw->client.height();
  const int W = kCharWidth, H = kCharHeight;
  const int L = 3 + 12 * W, B = 10 + 2 * W;
  const int P = static_cast<int>(H * kTextRatio) + 1;
  const int E = static_cast<int>(6 + H * kTextRatio + 3);
  const bool panel = s.command_mode;
  const bool no_line = FiAppStateSet("NoLinemodeToolbar"), no_clip = FiAppStateSet("NoClipboardToolbar");
  PlaceMenuBar(cw);
  const int bar = MenuBarHeight();

  // The toolbar row.
  std::vector<std::vector<int>> groups;
  groups.push_back({kIdStatus});
  std::vector<int> files;
  if (!no_line) {
    files = {kIdToggle, kIdReadFile};
    if (s.file_open) files.push_back(kIdCloseFile);
  }
  groups.push_back(files);
  if (!no_clip) groups.push_back({kIdCut, kIdCopy, kIdPaste});
  const int out_w_base = cw - 2 * kMargin - (panel ? 2 * B + 3 * kMargin + L : 0);
  int x = kMargin;
  bool row = false;
  std::vector<int> shown;
  for (const auto& g : groups) {
    bool any = false;
    for (int id : g) {
      if (!s.controls.count(id)) continue;
      shown.push_back(id);
      Control& c = s.controls[id];
      const bool fits = x + kButtonW <= kMargin + out_w_base;
      Place(c.handle, c.rect, x, bar + kMargin, kButtonW, kButtonH, fits);
      x += kButtonW;
      any = true;
      row = true;
    }
    if (any) x += kMargin;
  }
  for (int id : s.toolbar_ids)
    if (std::find(shown.begin(), shown.end(), id) == shown.end()) {
      Control& c = s.controls[id];
      Place(c.handle, c.rect, 0, 0, kButtonW, kButtonH, false);
    }

  const int top = bar + (row ? kMargin + kButtonH + kMargin : kMargin);
  int out_h = ch - bar - 2 * kMargin - (row ? kButtonH + kMargin : 0) - (panel ? P + E : 0);
  int out_y = top;
  if (s.graphics) {
    int gh = ch - bar - 4 * kMargin - 3 * H - (row ? kButtonH + kMargin : 0) - (panel ? P + E : 0);
    int gw = out_w_base;
    int extra = 0;
    if (gh < gw) {
      gw = gh;
    } else {
      extra = gh - gw;
      gh = gw;
    }
    Place(s.graphics, s.graphics_rect, kMargin, top, gw, gh, true);
    out_y = top + gh + kMargin;
    out_h = 3 * H + extra;
  }
  // The end of the output stays in view when the window changes its size,
  // as at an append.
  const Rect& was = s.output_rect;
  const bool end_shown = was.width == 0 || ctl::EditEndShown(s.output_text, s.output_view, was.width, was.height);
  Place(s.output, s.output_rect, kMargin, out_y, out_w_base, out_h, true);
  if (end_shown) ctl::EditScrollToEnd(s.output_text, s.output_view, s.output_rect.width, s.output_rect.height);

  if (s.panel_made) {
    const int py = out_y + out_h + kMargin;
    Place(s.prompt, s.controls[kIdPrompt].rect, kMargin, py, out_w_base, P, panel);
    Place(s.edit, s.controls[kIdEdit].rect, kMargin, py + P, out_w_base, E, panel);
    const int col1 = out_w_base + 2 * kMargin, col2 = col1 + kMargin + kButtonW;
    const int pairs[4][2] = {
        {kIdAbort, kIdInsert}, {kIdDefault, kIdRepeat}, {kIdHelp, kIdMoreHelp}, {kIdRead, kIdReadOne}};
    for (int r = 0; r < 4; ++r) {
      const bool on = panel && (r < 3 || s.file_open);
      const int y = bar + kMargin + r * (H + kMargin);
      Place(s.controls[pairs[r][0]].handle, s.controls[pairs[r][0]].rect, col1, y, B, H, on);
      Place(s.controls[pairs[r][1]].handle, s.controls[pairs[r][1]].rect, col2, y, B, H, on);
    }
    Place(s.list, s.list_rect, col2 + B + kMargin, bar + kMargin, L, ch - bar - kMargin, panel);
  }
  RedrawAll();
}

// ---- Output ----

bool OutputMessage(int channel, void* owner, const char* text) { return WiOutputMessage(channel, owner, text) != 0; }

void KeepFocusAtNextCommand() { S().keep_focus = true; }

const std::string& OutputTitle() { return S().output_title; }

int ExitCode() { return FiTtyFailureCode(); }

void AttachGraphics(int window) {
  State& s = S();
  s.graphics = window;
  const win::Desktop d = win::GetDesktop();
  const int H = kCharHeight, W = kCharWidth;
  const int L = 3 + 12 * W, B = 10 + 2 * W;
  const int P = static_cast<int>(H * kTextRatio) + 1, E = static_cast<int>(6 + H * kTextRatio + 3);
  const int dd = 2 * kMargin + (s.command_mode ? L + 2 * B + 3 * kMargin : 0);
  const int o = MenuBarHeight() + static_cast<int>(4.2 * H) + 3 * kMargin + (s.command_mode ? P + E + kMargin : 0);
  int side = std::min(d.width - dd, d.height - o) - 20;
  side = std::min({side, static_cast<int>(0.7 * d.width), static_cast<int>(0.7 * d.height)});
  win::Window* mw = win::Get(s.main);
  const int w = std::max(mw ? mw->client.width() : 0, dd + side), h = o + side;
  const int left = std::clamp(10, 0, std::max(0, d.width - w - 10));
  const int top = std::clamp(10, 0, std::max(0, d.height - h - 10));
  win::Move(s.main, left, top, w, h);
  PickHook(window);
  Layout();
  PlaceDialogs();
}

void NoteFileState() {
  State& s = S();
  const bool open = FiTtyFileOpen() != 0;
  if (open != s.file_open) {
    s.file_open = open;
    Layout();
  }
}

void SetPromptAfterCommand(int promptFlag, const std::string& prompt) {
  State& s = S();
  if (promptFlag) {
    if (!s.command_mode && FiTtyStackDepth() > 1) {
      MakePanel();
      s.command_mode = true;
      Layout();
    }
    SetPrompt(prompt);
  }
  RedrawAll();
}

int MainWindow() { return S().main; }
int OutputWindow() { return S().output; }

OutputMark MarkOutput() { return {S().output_written, S().boxes}; }

void TellInBox(const OutputMark& mark, int owner) {
  State& s = S();
  if (s.boxes != mark.boxes || s.output_written == mark.written) return;
  const size_t taken = std::min(s.output_written - mark.written, s.output_text.size());
  std::vector<std::string> lines = TextLines(s.output_text.substr(s.output_text.size() - taken));
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  if (lines.empty()) return;
  constexpr size_t kMostLines = 20;
  std::string text;
  for (size_t i = lines.size() > kMostLines ? lines.size() - kMostLines : 0; i < lines.size(); ++i)
    text += lines[i] + "\n";
  text.pop_back();
  WiRestoreMain();
  ++s.boxes;
  win::MessageBox({.kind = win::BoxKind::kError, .text = text, .owner = owner});
}
int ControlWindow(int id) {
  auto it = S().controls.find(id);
  return it == S().controls.end() ? 0 : it->second.handle;
}
Rect ControlRect(int id) {
  auto it = S().controls.find(id);
  return it == S().controls.end() ? Rect{} : it->second.rect;
}
Rect OutputRect() { return S().output_rect; }
Rect ListRect() { return S().list_rect; }
Rect GraphicsRect() { return S().graphics_rect; }
const std::string& OutputText() { return S().output_text; }
const std::string& EditText() { return S().edit_text; }
const std::string& PromptText() { return S().prompt_text; }
const std::vector<std::string>& CommandList() { return S().command_list; }
bool CommandMode() { return S().command_mode; }
int MenuId(MenuItem* item) {
  auto it = S().ids_of.find(item);
  return it == S().ids_of.end() ? 0 : it->second;
}

std::string MenuCommand(MenuItem* item) {
  std::vector<std::string> words;
  for (MenuItem* m = item; m && m->type != kItMenuBar && m->type != kItMainWindow; m = m->parent) {
    if (m->labels.empty()) continue;
    if (m->type == kItPushButton && m->child && m->child->type == kItDialogBox) continue;
    words.push_back(FiCommandWord(m->labels[0]));
  }
  std::string command;
  for (auto it = words.rbegin(); it != words.rend(); ++it) command += (command.empty() ? "" : " ") + *it;
  return command;
}

void TypeIntoCommandLine(const std::string& text) {
  State& s = S();
  s.edit_view.caret = s.edit_view.anchor = s.edit_text.size();
  s.edit_text += text;
  ctl::EditReset(s.edit_view, s.edit_text);
  if (const win::Window* w = win::Get(s.edit))
    ctl::EditKeepCaret(s.edit_text, s.edit_view, w->client.width(), w->client.height());
  RedrawAll();
}

void ResetMainForTests() {
  S() = State{};
  ResetMenuBarForTests();
}

int NextControlId() { return S().next_id++; }

void SetClipboardTarget(int window) { S().clipboard_target = window; }

namespace {
bool Capture(int, void*, const char* text) {
  if (S().capturing && text) *S().capturing += text;
  return true;
}

// A start that ends the program after a failure (a database that cannot be
// opened or created) tells on standard error what it showed in the output
// window, which goes with the program, and ends with status 2, as in line
// mode; any other end goes to the exit handler installed before.
void StartExit() {
  if (TellStartFailure()) FiTtyExit(2);
  State& s = S();
  ui::SetExitHandler(s.start_exit);
  ui::ExitProgram();
}

// The start dialog answered (FiCreateJnlDbs). Each action of the start (the
// dialog opened and updated, an answer, the accept) begins with the wait
// cursor: what the last one showed is kept, so that the banner that the
// update wrote is left out.
int AnswerStart(const std::string& title) {
  State& s = S();
  s.start.Begin();
  s.start_exit = ui::SetExitHandler(StartExit);
  const int started = FiCreateJnlDbs(title.c_str());
  ui::SetExitHandler(s.start_exit);
  s.start.End();
  return started;
}
}  // namespace

void StartActionBegins() {
  if (S().start.on) S().start.shown.clear();
}

bool TellStartFailure() {
  const OutputPhase& start = S().start;
  if (!start.Failed()) return false;
  start.Tell();
  return true;
}

namespace {
void Closing(int on) {
  OutputPhase& closing = S().closing;
  if (!on || closing.on) {
    closing.on = on != 0;
    return;
  }
  closing.Begin();
}

// The output window goes with the program: a closing that failed (a save
// on a full disk) tells on standard error what it showed.
bool TellClosingFailure() {
  State& s = S();
  if (!s.closing.Failed()) return false;
  if (!std::exchange(s.closing_told, true)) s.closing.Tell();
  return true;
}
}  // namespace

std::string CaptureOutput(const std::function<void()>& run) {
  std::string text;
  std::string* outer = std::exchange(S().capturing, &text);
  ui::SetWindowOutput(Capture);
  run();
  S().capturing = outer;
  ui::SetWindowOutput(outer ? Capture : S().output_on ? OutputMessage : nullptr);
  return text;
}

int OutputTopLine() { return S().output_view.top; }

MenuItem* RootItem() { return S().root; }

}  // namespace ui::gfx

using ui::gfx::S;

void WiStart(MenuItem* root) {
  ui::gfx::State& s = S();
  s.root = root;
  ui::gfx::InstallWindowOpsTree(root);
  if (MenuItem* bar = ui::MenuBarItem()) ui::gfx::NumberMenus(bar);
  const win::Desktop d = win::GetDesktop();
  int width = 600, left = 154, height = 350;
  if (d.width >= 1024) {
    left = 204;
  } else if (d.width < 800) {
    width = std::min(d.width - 104, 600);
    left = 104;
    height = 300;
  }
  win::WindowSpec spec;
  spec.title = "Glimro Application";
  spec.x = left;
  spec.y = 0;
  spec.width = width;
  spec.height = height;
  spec.background = win::kLightGrey;
  spec.visible = false;
  spec.procedure = ui::gfx::MainProcedure;
  s.main = win::Create(spec);
  win::SetMainWindow(s.main);
  // The screen driver makes its device windows children of the window
  // named by these arguments; the layer has no instance handle.
  SetIntArg("HWND", s.main);
  SetIntArg("HINST", 0);
  if (root) root->window = reinterpret_cast<void*>(static_cast<intptr_t>(s.main));
  if (root && root->child) root->child->window = root->window;
  s.title = ui::ProgramTitle();
  WiOutputSetup(s.title.c_str(), 1);
  WiPrintWinSetup(s.title.c_str(), 1);
  FiPagerInit(s.title.c_str(), root);
  rt::SetMessageBoxHook(WiMessageBox);
}

void WiSetTitle(const char* text) {
  std::string t = ui::ProgramTitle();
  if (text && *text && std::string(text).find_first_not_of(' ') != std::string::npos) t += std::string("  ") + text;
  win::SetTitle(S().main, t);
}

void WiOutputText(const char* text) {
  ui::gfx::State& s = S();
  std::string t = text ? text : "";
  if (t.empty() || t.back() != '\n') t += '\n';
  s.output_text += t;
  s.output_written += t.size();
  // The window log has what the output window shows, a line each.
  for (const std::string& line : ui::gfx::TextLines(t)) win::Log("output: " + line);
  for (ui::gfx::OutputPhase* phase : {&s.start, &s.closing})
    if (phase->on) phase->shown += t;
  size_t cut = 0;
  if (s.output_text.size() > static_cast<size_t>(ui::gfx::kOutputLimit)) {
    cut = s.output_text.size() - ui::gfx::kOutputLimit;
    const size_t nl = s.output_text.find('\n', cut);
    if (nl != std::string::npos) cut = nl + 1;
    s.output_text.erase(0, cut);
  }
  // What was selected stays so; the last line comes into view.
  ui::gfx::ctl::EditView& v = s.output_view;
  v.caret = v.caret > cut ? v.caret - cut : 0;
  v.anchor = v.anchor > cut ? v.anchor - cut : 0;
  if (const win::Window* w = win::Get(s.output)) {
    ui::gfx::ctl::EditScrollToEnd(s.output_text, v, w->client.width(), w->client.height());
    ui::gfx::ctl::EditDraw(win::Get(s.output)->client, s.output_text, v, false, true);
    win::Present(s.output);
  }
}

std::string WiRunCommand(int promptFlag, const std::string& text) {
  std::string line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (FiInterruptQuery()) {
    line = "..";
    FiInterruptClear();
  }
  ui::gfx::MessageWindowLine(line);
  ++S().interpreting;
  std::string prompt = FiTtyCommand(line);
  --S().interpreting;
  FiInterruptClear();
  if (prompt.empty()) prompt = "#";
  ui::gfx::NoteFileState();
  ui::gfx::SetPromptAfterCommand(promptFlag, prompt);
  ui::gfx::HideTypedDialogs();
  S().edit_text.clear();
  ui::gfx::ctl::EditReset(S().edit_view, S().edit_text);
  ui::gfx::Redraw();
  if (!std::exchange(S().keep_focus, false)) ui::gfx::FocusCommandEdit();
  return prompt;
}

void WiRelayout() { ui::gfx::Layout(); }

void WiMainLoop() {
  // SIGTERM and SIGHUP end the program from the loop, as they end line mode:
  // their pipe ends every wait for events.
  FiTerminateCatch();
  win::SetWakeDescriptor(FiTerminateWakeDescriptor());
  WiMainStart();
  ui::gfx::State& s = S();
  // The message loop: a used-up input closes the main window, as a user
  // would.
  while (true) {
    FiTerminatePoll();
    win::Event e;
    if (!win::Next(e, true)) {
      FiTerminatePoll();
      FiTtyForcedExit(ui::gfx::ExitCode());
    }
    if (e.type == win::EventType::kQuit) break;
    if (ui::gfx::MenuFilter(e) || ui::gfx::DialogKey(e)) continue;
    ui::gfx::NotePress(e);
    ++s.dispatching;
    win::Dispatch(e);
    --s.dispatching;
  }
  FiTtyExit(0);
}

void WiMainStart() {
  ui::gfx::State& s = S();
  // Contents.
  using ui::gfx::MakeButton;
  MakeButton(kIdToggle, "TTY", "Toggle command input mode");
  s.toolbar_ids = {kIdStatus, kIdToggle, kIdReadFile, kIdCloseFile, kIdCut, kIdCopy, kIdPaste};
  const std::string module = ui::Identification("Module");
  if (!WfStrEqNoCase(module.c_str(), "STATUS")) {
    const bool kalix = module.empty() || WfStrEqNoCase(module.c_str(), "KALIX MANAGER");
    MakeButton(kIdStatus, "i", kalix ? "KALIX Status Lists" : "Status List for " + module);
  }
  MakeButton(kIdReadFile, "@", "Read command input file");
  MakeButton(kIdCloseFile, "@..", "Close command input file");
  MakeButton(kIdCut, "Cut", "Cut selected text to clipboard");
  MakeButton(kIdCopy, "Cpy", "Copy selected text to clipboard");
  MakeButton(kIdPaste, "Pst", "Paste text from clipboard");
  ui::gfx::MakeMenuBar(s.main, ui::MenuBarItem());
  s.output = ui::gfx::MakeChild(0, "Output", win::kWhite, ui::gfx::OutputEvent);
  ui::gfx::Layout();
  win::SetTitle(s.main, s.title);
  win::Show(s.main, true);
  WiTextWinPlaceAll();

  // A command file that cannot be opened fails the start before the start
  // dialog makes anything: its reason in the window and, as the window
  // goes with the program, on standard error.
  if (const std::string why = FiTtyCommandFileUnopenable(); !why.empty()) {
    FiOutAdd(why.c_str());
    FiOutFlush(rt::kChanWarning, nullptr);
    std::fputs(why.c_str(), stderr);
    std::fflush(stderr);
    FiTtyExit(2);
  }
  // The start dialog, then the application.
  const int started = ui::gfx::AnswerStart(s.title);
  FiTerminatePoll();  // a signal ends the dialog's wait
  if (started) {
    MenuItem* root = ui::RootItem();
    if (!FiJnlOpen(root ? root->startItem : nullptr)) FiTtyExit(1);
  }
  if (FiCbkStartApplication(ui::MenuBarItem()) != 0) FiTtyExit(1);
  FiFillFlagLists();
  ui::gfx::SetPrompt(FiTtyPrompt());
  int st = 0;
  char* cmd = IsArgGiven("COMMAND-FILE") ? GetTextArg("COMMAND-FILE", st) : nullptr;
  if (cmd && st == 0 && *cmd) {
    char* q = WfQuote(cmd, '\'');
    WiRunCommand(0, std::string("@") + q + "\r\n");
    std::free(q);
  }
  WfStrFree(&cmd);
  // A command file that cannot be opened fails the start: the reason goes
  // with the program on standard error, and the session closes as at EXIT.
  if (const std::string& why = FiTtyFileUnopened(); !why.empty()) {
    std::fputs(why.c_str(), stderr);
    std::fflush(stderr);
    FiTtyForcedExit(2);
  }
  char* forced = IsArgGiven("FORCED-EXIT") ? GetTextArg("FORCED-EXIT", st) : nullptr;
  const bool on = forced && WfStrEqNoCase(forced, "ON");
  WfStrFree(&forced);
  if (on) FiTtyForcedExit(ui::gfx::ExitCode());
}

namespace ui::gfx {
namespace {

// The message box of an output channel: its icon and its caption where the
// library modules show it.
struct ChannelBox {
  int channel;
  win::BoxKind kind;
  const char* caption;
};
const ChannelBox* BoxOfChannel(int channel) {
  static const ChannelBox kBoxes[] = {{rt::kChanInfo, win::BoxKind::kInformation, "Information"},
                                      {rt::kChanWarning, win::BoxKind::kWarning, "Warning"},
                                      {rt::kChanError, win::BoxKind::kError, "Error"},
                                      {rt::kChanSystem, win::BoxKind::kQuestion, "Help"}};
  for (const ChannelBox& b : kBoxes)
    if (b.channel == channel) return &b;
  return nullptr;
}

}  // namespace
}  // namespace ui::gfx

void WiMessageBox(int kind, std::string_view title, std::string_view text) {
  const ui::gfx::ChannelBox* b = ui::gfx::BoxOfChannel(kind);
  ++S().boxes;
  if (kind == rt::kChanError) win::CurrentBackend().Beep(440, 100);
  win::MessageBox({.kind = b ? b->kind : win::BoxKind::kError,
                   .title = !title.empty() ? std::string(title)
                            : b            ? b->caption
                                           : "",
                   .text = std::string(text),
                   .owner = S().main});
}

void WiOutputSetup(const char* title, int kind) {
  if (kind != 1) {
    WiPrintWinSetup(title, 0);
    WiMsgWinSetup(title, 0);
    return;
  }
  ui::gfx::State& s = S();
  s.output_title = title ? title : "";
  if (s.output_on) return;
  s.output_on = true;
  ui::SetWindowOutput(ui::gfx::OutputMessage);
}

int WiOutputMessage(int channel, void* owner, const char* text) {
  ui::gfx::State& s = S();
  // Before the main window exists its output would be lost: the console
  // takes it.
  if (!s.output_on || !win::Exists(s.main)) return 0;
  WiOutputText(text);
  const ui::gfx::ChannelBox* box = ui::gfx::BoxOfChannel(channel);
  if (!owner || !box) return 1;
  if (channel == 102) WiRestoreMain();
  ++s.boxes;
  const bool unowned = owner == kWiNoOwner;
  win::MessageBox({.kind = box->kind,
                   .text = text ? text : "",
                   .task_modal = unowned && (channel == 101 || channel == 102),
                   .owner = unowned ? s.main : static_cast<int>(reinterpret_cast<intptr_t>(owner))});
  return 1;
}

void WiRestoreMain() { win::Minimise(S().main, false); }

void WiMinimiseMain() { win::Minimise(S().main, true); }

void WiInstall() {
  ui::WindowLayer& w = ui::Windows();
  w.openDisplay = [] { rt::SetMessageBoxHook(WiMessageBox); };
  w.createMainWindow = WiStart;
  w.messageLoop = [] { WiMainLoop(); };
  w.setTitle = WiSetTitle;
  w.printWindowLine = [](const char* text) { WiPrintWinAppend(text); };
  w.messageWindowLine = [](const char* text) { WiMsgWinAppend(text); };
  w.printWindowStart = WiPrintWinStart;
  w.waitCursor = [] {
    ui::gfx::StartActionBegins();
    FiWaitCursor();
  };
  w.arrowCursor = FiArrowCursor;
  w.showInterrupt = FiInterruptShow;
  w.closeInterrupt = FiInterruptClose;
  w.pollInterrupt = FiInterruptPoll;
  // Dialogs are windows; a dialog the interpreter stands in is answered
  // at the command panel until its command is complete.
  w.openDialog = [](MenuItem* dialog) {
    const bool was = ui::gfx::DialogShown(dialog);
    ui::gfx::InstallWindowOpsTree(dialog);
    FiDlgOpen(dialog);
    ui::gfx::NoteTypedDialog(dialog, was);
  };
  w.refreshDialog = [](MenuItem* dialog) {
    if (!ui::gfx::ItemWindow(dialog)) return;
    const bool was = ui::gfx::DialogShown(dialog);
    FiDlgShow(dialog);
    ui::gfx::NoteTypedDialog(dialog, was);
  };
  w.dialogShown = [](MenuItem* dialog) { return ui::gfx::DialogShown(dialog) ? 1 : 0; };
  w.outputSetup = WiOutputSetup;
  w.answeredInLineMode = [](MenuItem* item) {
    if (!S().dispatching || S().interpreting || FiTtyStackDepth() <= 1) return 0;
    MenuItem* current = FiTtyCurrentItem();
    MenuItem* here = current ? FiEnclosingDialog(current) : nullptr;
    return here && here == FiEnclosingDialog(item) ? 1 : 0;
  };
  w.putPickKeys = ui::gfx::PickPutKeys;
  w.closing = ui::gfx::Closing;
  w.tellClosingFailure = [] { return ui::gfx::TellClosingFailure() ? 1 : 0; };
  w.printerSetup = [] { WiPrinterSetup(S().main); };
  ui::Journal().recordCommand = [](MenuItem* item) {
    if (ui::GraphicsMode()) ui::gfx::JournalLogCommand(item, true);
  };
  ui::Journal().prepareCommand = [](MenuItem* item) {
    return ui::GraphicsMode() ? ui::gfx::RefuseUnanswered(item) : 0;
  };
}
