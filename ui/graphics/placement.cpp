// Where graphics mode's other top-level windows open: beside the main window
// where the desktop has room, else clear of the output window, so that the
// output window's last lines stay in view.
#include <algorithm>

#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

// Room for the desktop's frame: its title bar above a client area, its
// edges round it.
constexpr int kTitle = 30, kEdge = 6;

struct Span {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A top-level window's client area on the desktop.
Span SpanOf(int handle) {
  const win::Window* w = win::Get(handle);
  if (!w) return {};
  const win::Point o = win::DesktopOrigin(handle);
  return {o.x, o.y, o.x + w->client.width(), o.y + w->client.height()};
}

}  // namespace

win::Point KeepOnDesktop(win::Point p, int width, int height) {
  const win::Desktop d = win::GetDesktop();
  return {std::max(0, std::min(p.x, d.width - width)), std::max(0, std::min(p.y, d.height - height))};
}

win::Point PlaceBesideMain(int width, int height, win::Point wanted) {
  const win::Desktop d = win::GetDesktop();
  const auto inside = [&](win::Point p) { return KeepOnDesktop(p, width, height); };
  const win::Window* main = win::Get(MainWindow());
  const win::Window* out = win::Get(OutputWindow());
  if (!main || !main->visible || main->minimised || !out || !out->visible) return inside(wanted);
  const Span m = SpanOf(main->handle);
  const Rect o = OutputRect();
  const Span output{m.left + o.x, m.top + o.y, m.left + o.x + o.width, m.top + o.y + o.height};
  const int y = std::max(kTitle, std::min(wanted.y, d.height - height - kEdge));
  // Beside the main window, on the side with more room.
  const int right = m.right + 2 * kEdge, left = m.left - 2 * kEdge - width;
  if (right + width + kEdge <= d.width) return {right, y};
  if (left - kEdge >= 0) return {left, y};
  // Over the main window at the desktop's edge, above or below the output
  // window.
  const int x = d.width - m.right >= m.left ? d.width - width - kEdge : kEdge;
  const int above = output.top - 2 * kEdge - height, below = output.bottom + 2 * kEdge + kTitle;
  if (above >= kTitle) return inside({x, std::min(y, above)});
  if (below + height + kEdge <= d.height) return inside({x, std::max(y, below)});
  return inside(wanted);
}

}  // namespace ui::gfx
