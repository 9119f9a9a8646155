// The drawn menu bar of the main window and its pull-down menus: one
// button per entry of the bar; a pull-down opens as a window of its own
// with a row per entry (a separator as a line, a toggle with its check
// mark), a nested pull-down opening beside its row. Choosing an entry
// posts its id to the main window.
#include <algorithm>
#include <string>
#include <vector>

#include "ui/graphics/graphics_internal.h"
#include "ui/menus/menuitem.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

constexpr int kBarHeight = 20;
constexpr int kPad = 8;

struct Entry {
  MenuItem* item = nullptr;
  int window = 0;
};

struct BarState {
  int main = 0;
  MenuItem* bar = nullptr;
  int strip = 0;
  std::vector<Entry> entries;
  int rows = 1;                  // of the bar: its entries wrap to the window's width
  std::vector<int> popups;       // open pull-downs, outermost first
  bool swallow_release = false;  // a press that closed the pull-downs
};
BarState& B() {
  static BarState b;
  return b;
}

std::string Label(MenuItem* m) {
  std::string t = FiDisplayLabel(m);
  if (t.empty() && m->child && !m->child->labels.empty()) t = m->child->labels[0];
  return t;
}

// An entry is shown when its item is usable (an entry for line mode only is
// not), greyed when it is not enabled.
bool Shown(MenuItem* m) { return m->type != kItFinalButtons && FiIsUsable(m); }

void DrawEntry(int handle, const std::string& text, bool checked, bool enabled, bool separator) {
  win::Window* w = win::Get(handle);
  if (!w) return;
  win::Raster& r = w->client;
  r.Fill(win::kLightGrey);
  if (separator) {
    r.FillRect(2, r.height() / 2, r.width() - 2, r.height() / 2 + 1, win::Rgb(96, 96, 96));
  } else {
    const std::string shown = (checked ? "x " : "") + text;
    win::DrawText(r, shown, kPad / 2, (r.height() + win::Ascent(kTextHeight)) / 2.0,
                  enabled ? win::kBlack : win::Rgb(128, 128, 128), {});
  }
  win::Present(handle);
}

void CloseFrom(size_t level) {
  BarState& b = B();
  while (b.popups.size() > level) {
    win::Destroy(b.popups.back());
    b.popups.pop_back();
  }
}

void Choose(MenuItem* item, int row_window, size_t level);

// The window of ITEM's entry in PARENT (the bar or a pull-down) at (X, Y);
// a click on it chooses the item at LEVEL.
int MakeEntry(MenuItem* item, int parent, int x, int y, int width, size_t level) {
  win::WindowSpec spec;
  spec.kind = win::Kind::kChild;
  spec.parent = parent;
  spec.title = Label(item);
  spec.name = spec.title;
  spec.x = x;
  spec.y = y;
  spec.width = width;
  spec.height = kBarHeight;
  spec.background = win::kLightGrey;
  spec.procedure = [item, level](const win::Event& e) {
    if (e.type != win::EventType::kButtonUp) return e.type == win::EventType::kButtonDown;
    Choose(item, e.window, level);
    return true;
  };
  return win::Create(spec);
}

// A pull-down of MENU below or beside the window AT.
void Open(MenuItem* menu, int at, bool beside, size_t level) {
  CloseFrom(level);
  std::vector<MenuItem*> rows;
  int width = 40;
  for (MenuItem* c = menu->child; c; c = c->next) {
    if (!Shown(c)) continue;
    rows.push_back(c);
    width = std::max(width, win::TextWidth(Label(c), kTextHeight) + 3 * kPad);
  }
  if (rows.empty()) return;
  const win::Point o = win::DesktopOrigin(at);
  const win::Window* aw = win::Get(at);
  win::WindowSpec spec;
  spec.title = "Menu " + Label(menu);
  spec.popup = true;
  spec.x = beside && aw ? o.x + aw->client.width() : o.x;
  spec.y = beside || !aw ? o.y : o.y + aw->client.height();
  spec.width = width;
  spec.height = static_cast<int>(rows.size()) * kBarHeight;
  spec.background = win::kLightGrey;
  spec.border = true;
  const int popup = win::Create(spec);
  B().popups.push_back(popup);
  int y = 0;
  for (MenuItem* c : rows) {
    const int row = MakeEntry(c, popup, 0, y, width, level + 1);
    DrawEntry(row, Label(c), c->type == kItToggleButton && c->toggle, FiIsEnabled(c) != 0, c->type == kItSeparator);
    y += kBarHeight;
  }
}

void Choose(MenuItem* item, int window, size_t level) {
  if (item->type == kItSeparator || !FiIsEnabled(item)) return;
  const bool submenu =
      item->type == kItPullDown || (item->type == kItMenuButton && item->child && item->child->type != kItDialogBox &&
                                    item->child->type != kItAttDialogBox);
  if (submenu) {
    Open(item, window, level > 0, level);
    return;
  }
  CloseFrom(0);
  const int id = MenuId(item);
  if (id) win::Post({win::EventType::kCommand, B().main, 0, 0, 0, id, 0, 0});
}

}  // namespace

int MenuBarHeight() { return B().bar ? B().rows * kBarHeight : 0; }

void MakeMenuBar(int main, MenuItem* bar) {
  BarState& b = B();
  b.main = main;
  b.bar = bar;
  if (!bar) return;
  win::WindowSpec spec;
  spec.kind = win::Kind::kChild;
  spec.parent = main;
  spec.title = "Menu bar";
  spec.width = 1;
  spec.height = kBarHeight;
  spec.background = win::kLightGrey;
  b.strip = win::Create(spec);
}

void PlaceMenuBar(int width) {
  BarState& b = B();
  if (!b.bar || !b.strip) return;
  std::vector<MenuItem*> shown;
  for (MenuItem* c = b.bar->child; c; c = c->next)
    if (Shown(c) && c->type != kItSeparator) shown.push_back(c);
  bool same = shown.size() == b.entries.size();
  for (size_t i = 0; same && i < shown.size(); ++i) same = b.entries[i].item == shown[i];
  if (!same) {
    for (const Entry& e : b.entries) win::Destroy(e.window);
    b.entries.clear();
    for (MenuItem* c : shown) b.entries.push_back({c, MakeEntry(c, b.strip, 0, 0, 1, 0)});
  }
  // Every entry in reach: those that pass the right edge go on a new row.
  int x = 0, row = 0;
  for (const Entry& e : b.entries) {
    const int w = win::TextWidth(Label(e.item), kTextHeight) + 2 * kPad;
    if (x > 0 && x + w > width) x = 0, ++row;
    win::Move(e.window, x, row * kBarHeight, w, kBarHeight);
    x += w;
  }
  b.rows = row + 1;
  win::Move(b.strip, 0, 0, std::max(width, 1), b.rows * kBarHeight);
  for (const Entry& e : b.entries) DrawEntry(e.window, Label(e.item), false, FiIsEnabled(e.item) != 0, false);
  if (win::Window* w = win::Get(b.strip)) {
    w->client.Fill(win::kLightGrey);
    win::Present(b.strip);
  }
}

void CloseMenus() { CloseFrom(0); }

bool MenuFilter(const win::Event& e) {
  BarState& b = B();
  if (e.type == win::EventType::kButtonUp && b.swallow_release) {
    b.swallow_release = false;
    return true;
  }
  if (b.popups.empty()) return false;
  if (e.type == win::EventType::kKeyDown && e.key == win::kKeyEscape) {
    CloseFrom(b.popups.size() - 1);
    return true;
  }
  if (e.type != win::EventType::kButtonDown && e.type != win::EventType::kDoubleClick) return false;
  // A press on a pull-down or on an entry of the bar is theirs.
  for (const win::Window* w = win::Get(e.window); w; w = w->kind == win::Kind::kChild ? win::Get(w->parent) : nullptr) {
    if (std::find(b.popups.begin(), b.popups.end(), w->handle) != b.popups.end()) return false;
    if (w->parent == b.strip) return false;
  }
  CloseFrom(0);
  b.swallow_release = true;
  return true;
}

void ResetMenuBarForTests() { B() = BarState{}; }

}  // namespace ui::gfx
