// Text windows of graphics mode: the print window with its Clear, Stop and
// Print buttons, the message window, appending with a size limit, and the
// hardcopy of their text.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/env.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

constexpr int kMaxWindows = 10, kMaxButtons = 10;

// windows owns the records, while message and print only point into it. Each record sits in its
// own unique_ptr, so its address holds when the vector grows; the window procedures made in Create
// keep that address.
struct State {
  std::vector<std::unique_ptr<TextWindow>> windows;
  std::vector<TextButton> pending;
  TextWindow* message = nullptr;
  TextWindow* print = nullptr;
  // stop lasts until WiPrintWinStart clears it; show_next makes the first line after a start show
  // the window again.
  bool stop = false, show_next = false;
  Hardcopy hardcopy;
};
State& T() {
  static State s;
  return s;
}

void Draw(TextWindow* r) {
  if (win::Window* w = win::Get(r->edit)) {
    ctl::EditDraw(w->client, r->text, r->view, false, true);
    win::Present(r->edit);
  }
}

void LayOut(TextWindow* r) {
  win::Window* w = win::Get(r->window);
  if (!w) return;
  const int cw = w->client.width(), ch = w->client.height();
  const int row = kCharHeight + 8;
  // The buttons show only if at least four text lines fit above them; otherwise the text takes the
  // whole height and the buttons are hidden.
  const bool buttons = !r->buttons.empty() && (ch - 2 * 4 - row) / kLineStep >= 4;
  const int edit_h = buttons ? ch - row - 2 * 4 : ch;
  win::Move(r->edit, 0, 0, cw, std::max(edit_h, 1));
  int x = 4;
  for (TextButton& b : r->buttons) {
    const int bw = 10 + static_cast<int>(b.label.size()) * kCharWidth;
    win::Move(b.window, x, edit_h + 4, bw, row - 4);
    win::Show(b.window, buttons);
    if (win::Window* bwin = win::Get(b.window)) {
      bwin->client.Fill(win::kLightGrey);
      win::DrawText(bwin->client, b.label, 5, 3 + win::Ascent(kTextHeight), win::kBlack, {});
      win::Present(b.window);
    }
    x += bw + 4;
  }
  Draw(r);
}

// Called for a new record and again by Show once the window has been closed. The procedures
// capture r and the addresses of its buttons, so r->buttons must not change size while the window
// exists.
void Create(TextWindow* r) {
  win::WindowSpec spec;
  spec.title = r->title;
  spec.x = r->x;
  spec.y = r->y;
  spec.width = r->columns * kCharWidth + 16;
  spec.height = r->rows * kLineStep + (r->buttons.empty() ? 0 : kCharHeight + 16);
  spec.background = win::kLightGrey;
  spec.visible = false;
  spec.procedure = [r](const win::Event& e) {
    if (e.type == win::EventType::kClose) {
      // Closing keeps the record and its text. The position is saved for the next Create, and the
      // zeroed handles make Show build the window anew and PrintWindowButton answer 0.
      if (win::Window* w = win::Get(r->window)) {
        r->x = w->x;
        r->y = w->y;
        r->moved = r->moved || w->moved;
      }
      win::Destroy(r->window);
      r->window = r->edit = 0;
      for (TextButton& b : r->buttons) b.window = 0;
      r->shown = false;
      return true;
    }
    if (e.type == win::EventType::kSize) {
      LayOut(r);
      return true;
    }
    return false;
  };
  r->window = win::Create(spec);
  win::WindowSpec edit;
  edit.kind = win::Kind::kChild;
  edit.parent = r->window;
  edit.title = r->name;
  edit.id = r->id;
  edit.border = true;
  // The mouse selects the text and works the scroll bars; a press gives it
  // the keyboard.
  edit.procedure = [r](const win::Event& e) {
    if (!ctl::TextWindowEvent(r->edit, r->text, r->view, e)) return false;
    Draw(r);
    return true;
  };
  r->edit = win::Create(edit);
  for (TextButton& b : r->buttons) {
    win::WindowSpec bs;
    bs.kind = win::Kind::kChild;
    bs.parent = r->window;
    bs.title = b.label;
    bs.background = win::kLightGrey;
    bs.border = true;
    TextButton* bp = &b;
    bs.procedure = [r, bp](const win::Event& e) {
      if (e.type != win::EventType::kButtonUp) return e.type == win::EventType::kButtonDown;
      if (bp->handler) bp->handler(r);
      return true;
    };
    b.window = win::Create(bs);
  }
  LayOut(r);
}

void Show(TextWindow* r) {
  if (!r->window) Create(r);
  if (!r->shown) {
    win::Show(r->window, true);
    r->shown = true;
  }
}

void Append(TextWindow* r, const std::string& text) {
  Show(r);
  // A limit of 0 means none, which is what a record gets until limit_on is set.
  WiEditAppend(r->text, text, r->limit_on && !r->no_limit ? r->limit : 0);
  ctl::EditReset(r->view, r->text);
  if (const win::Window* w = win::Get(r->edit))
    ctl::EditScrollToEnd(r->text, r->view, w->client.width(), w->client.height());
  Draw(r);
}

// The print window's buttons.
void Clear(TextWindow* r) {
  r->text.clear();
  ctl::EditReset(r->view, r->text);
  Draw(r);
}
void Stop(TextWindow*) { T().stop = true; }
void PrintAll(TextWindow* r) { WiHardcopy(r, r->text); }
void PrintSelected(TextWindow* r) { WiHardcopy(r, ctl::EditSelected(r->text, r->view)); }

}  // namespace

void SetHardcopy(Hardcopy printer) { T().hardcopy = std::move(printer); }

const std::string* PrintWindowText() { return T().print ? &T().print->text : nullptr; }
const std::string* MessageWindowText() { return T().message ? &T().message->text : nullptr; }
int PrintWindowTopLine() { return T().print ? T().print->view.top : 0; }
// The label must match with its blanks, as in " Stop ". 0 means no print window, no such label, or
// a window that is closed now.
int PrintWindowButton(const std::string& label) {
  if (!T().print) return 0;
  for (const auto& b : T().print->buttons)
    if (b.label == label) return b.window;
  return 0;
}

// Frees the records but not the windows of win, whose procedures still point to them, so win has
// to be reset before another event is dispatched.
void ResetTextWindowsForTests() { T() = State{}; }

}  // namespace ui::gfx

using ui::gfx::T;
using ui::gfx::TextWindow;

void WiTextWinButton(const char* label, const char* tip, ui::gfx::TextWindowHandler handler) {
  if (T().pending.size() >= static_cast<size_t>(ui::gfx::kMaxButtons)) return;
  T().pending.push_back({label ? label : "", tip ? tip : "", handler, 0});
}

// The record belongs to T().windows; the caller only borrows it. Columns, rows and limit of 0 or
// less become 80, 24 and 10000. The window stays hidden until the first append.
TextWindow* WiTextWinNew(int id, const char* name, const char* title, int columns, int rows, int limit) {
  if (T().windows.size() >= static_cast<size_t>(ui::gfx::kMaxWindows)) return nullptr;
  auto r = std::make_unique<TextWindow>();
  r->id = id;
  r->name = name ? name : "";
  r->title = title ? title : "";
  r->columns = columns > 0 ? columns : 80;
  r->rows = rows > 0 ? rows : 24;
  r->limit = limit > 0 ? limit : 10000;
  r->x = 10;
  r->y = 10;
  for (auto& b : T().pending) r->buttons.push_back(b);
  T().pending.clear();
  TextWindow* p = r.get();
  T().windows.push_back(std::move(r));
  ui::gfx::Create(p);
  return p;
}

void WiTextWinAppend(TextWindow* r, const char* text) {
  if (r) ui::gfx::Append(r, text ? text : "");
}

void WiTextWinPlaceAll() {
  // Beside the main window, the first made at its top, each next one below
  // it, with room for a frame; one the person moved stays.
  constexpr int kFrame = 40;
  const win::Window* main = win::Get(ui::gfx::MainWindow());
  int top = main ? win::DesktopOrigin(main->handle).y : 0;
  for (const auto& r : T().windows) {
    const win::Window* w = win::Get(r->window);
    // r->moved remembers a move from before the window was closed, w->moved one of the open
    // window. A skipped window leaves top alone, so it makes no gap.
    if (r->moved || (w && w->moved)) continue;
    const int width = r->columns * ui::gfx::kCharWidth + ui::gfx::ctl::kScrollBar + 2 * ui::gfx::ctl::kBorder;
    const int height =
        r->rows * ui::gfx::kLineStep + ui::gfx::ctl::kScrollBar + (r->buttons.empty() ? 0 : ui::gfx::kCharHeight + 16);
    const win::Point at = ui::gfx::PlaceBesideMain(width, height, {0, top});
    r->x = at.x;
    r->y = at.y;
    // Counted from the y that was given, not the one asked for: y 100 and height 300 put the next
    // top at 440.
    top = r->y + height + kFrame;
    if (r->window) win::Move(r->window, r->x, r->y, width, height);
  }
}

// With a limit of 0 or less nothing is cut. Text that alone reaches the limit replaces the old
// text and is kept whole.
void WiEditAppend(std::string& edit, const std::string& textIn, int limit) {
  // Line feeds become carriage return and line feed.
  std::string text;
  for (size_t i = 0; i < textIn.size(); ++i) {
    if (textIn[i] == '\n' && (i == 0 || textIn[i - 1] != '\r')) text += '\r';
    text += textIn[i];
  }
  const int size = static_cast<int>(text.size());
  if (edit.empty() || (limit > 0 && size >= limit)) {
    edit = text;
    return;
  }
  if (limit > 0 && static_cast<int>(edit.size()) + size > limit) {
    // The cut ends after the first line feed at or past the middle, so whole lines stay. With 90
    // old lines of 100 characters, 2000 new characters and a limit of 10000, the search from 4500
    // finds 4599, 4600 characters go and 4400 + 2000 remain. Without a line feed there, all the
    // old text goes.
    const size_t nl = edit.find('\n', edit.size() / 2);
    edit.erase(0, nl == std::string::npos ? edit.size() : nl + 1);
  }
  edit += text;
}

void WiMsgWinSetup(const char* title, int id) {
  const std::string t = std::string(title ? title : "") + "    Message";
  if (T().message) {
    T().message->title = t;
    if (T().message->window) win::SetTitle(T().message->window, t);
  } else if (id != 0) {
    T().message = WiTextWinNew(id, "Message", t.c_str(), 80, 8, 30000);
    if (T().message) T().message->limit_on = true;
  }
}

int WiMsgWinAppend(const char* text) {
  if (!T().message) return 0;
  std::string t = text ? text : "";
  if (t.empty() || t.back() != '\n') t += '\n';
  ui::gfx::Append(T().message, t);
  return 1;
}

void WiPrintWinSetup(const char* title, int id) {
  const std::string t = std::string(title ? title : "") + "    Print";
  if (T().print) {
    T().print->title = t;
    if (T().print->window) win::SetTitle(T().print->window, t);
    return;
  }
  if (id == 0) return;
  // Queued before WiTextWinNew, which takes whatever is pending. WiPrintWinPollStop finds the
  // second button by its exact label.
  WiTextWinButton(" Clear ", "Remove all text from window", ui::gfx::Clear);
  WiTextWinButton(" Stop ", "Stop adding text to window", ui::gfx::Stop);
  WiTextWinButton(" Print All ", "Hardcopy of all text", ui::gfx::PrintAll);
  WiTextWinButton(" Print Selected ", "Hardcopy of selected text", ui::gfx::PrintSelected);
  T().print = WiTextWinNew(id, "Print", t.c_str(), 80, 24, 30000);
}

void WiPrintWinStart() {
  if (!T().print) return;
  // Before the first start the print window keeps all its text.
  T().print->limit_on = true;
  T().stop = false;
  T().show_next = true;
}

int WiPrintWinPollStop() {
  const int stop = ui::gfx::PrintWindowButton(" Stop ");
  if (!stop) return 0;
  win::Event e;
  // Finds a press still waiting in the event queue, so a command that prints without dispatching
  // events can be stopped too.
  if (win::Peek(e, [stop](const win::Event& q) { return q.window == stop && q.type == win::EventType::kButtonDown; })) {
    T().stop = true;
    return 1;
  }
  return 0;
}

int WiPrintWinAppend(const char* text) {
  // Polled first, so a press that came since the last line already holds back this one. The result
  // is 2 for dropped, 0 for no window and 1 for added.
  WiPrintWinPollStop();
  if (T().stop) return 2;
  if (!T().print) return 0;
  std::string t = text ? text : "";
  if (t.empty() || t.back() != '\n') t += '\n';
  ui::gfx::Append(T().print, t);
  // The Show inside Append skips a window already marked as shown; this call does not.
  if (T().show_next) {
    win::Show(T().print->window, true);
    T().show_next = false;
  }
  ui::gfx::KeepFocusAtNextCommand();
  return 1;
}

int WiPrintWinStatus() {
  WiPrintWinPollStop();
  if (T().stop) return 2;
  return T().print ? 1 : 0;
}

int WiHardcopy(TextWindow* record, const std::string& text) {
  if (!T().hardcopy) return 0;
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits at carriage returns and drops the line feed that then opens the next piece: "a\r\nb"
  // gives "a" and "\nb", which becomes "b". The <= admits start == text.size(), reached when the
  // text ends in a carriage return. An ending "\r\n" adds no empty line, while blank lines inside
  // the text are kept.
  while (start <= text.size()) {
    const size_t cr = text.find('\r', start);
    const size_t end = cr == std::string::npos ? text.size() : cr;
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
    if (cr == std::string::npos) {
      if (!line.empty()) lines.push_back(line);
      break;
    }
    lines.push_back(line);
    start = cr + 1;
  }
  const std::string name = record && !record->name.empty() ? record->name : "Hardcopy";
  return T().hardcopy(name, lines);
}
