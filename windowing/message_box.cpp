/*
 * Shows a message with an OK button and blocks until it is answered, or, when the backend does not
 * hold boxes, only logs the answer. MessageBox has Make build the window: BoxLines fits the text
 * to the desktop through WrapText, and the sizes follow from those lines. Answer then runs its own
 * event loop until a key, the button or a close ends it. The focus is saved before the box is made
 * and given back after it is destroyed.
 */
#include "windowing/message_box.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "windowing/font.h"
#include "windowing/window.h"

namespace win {
namespace {

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kLineStep = 15;  // text rows: the 11-pixel cell and a gap
constexpr int kButtonWidth = 75, kButtonHeight = 23;
constexpr int kMaxColumns = 80;
constexpr int kMinWidth = 240;
constexpr Pixel kBlue = Rgb(0, 64, 192);
constexpr Pixel kRed = Rgb(200, 0, 0);
constexpr Pixel kYellow = Rgb(255, 204, 0);

const char* KindName(BoxKind k) {
  switch (k) {
    case BoxKind::kInformation: return "information";
    case BoxKind::kWarning: return "warning";
    case BoxKind::kError: return "error";
    case BoxKind::kQuestion: return "question";
  }
  return "question";
}

std::string AnswerLine(const BoxSpec& box) {
  std::string t = box.text;
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return std::string("message box (") + KindName(box.kind) + (box.task_modal ? ", task-modal" : "") + ") \"" +
         box.title + "\": " + t + " -> OK";
}

void DrawIcon(Raster& r, BoxKind kind, int x0, int y0) {
  const double c = kIcon / 2.0, radius = kIcon / 2.0 - 1;
  if (kind == BoxKind::kWarning) {
    const Point tri[4] = {{x0 + kIcon / 2, y0 + 1}, {x0 + kIcon - 1, y0 + kIcon - 2}, {x0, y0 + kIcon - 2}, {}};
    FillPolygon(r, std::span(tri, 3), kYellow);
    Point outline[4] = {tri[0], tri[1], tri[2], tri[0]};
    DrawPolyline(r, outline, kBlack);
    DrawText(r, "!", x0 + c - TextWidth(1, 18) / 2.0, y0 + kIcon - 5, kBlack, {.height = 18, .bold = true});
    return;
  }
  std::vector<Point> disc;
  for (int i = 0; i < 36; ++i) {
    // A polygon of 36 points, ten degrees apart, stands for the circle; with centre 16 and radius
    // 15 it spans pixels 1 to 31 of the icon.
    const double a = 2 * std::numbers::pi * i / 36;
    disc.push_back({x0 + static_cast<int>(std::lround(c + radius * std::cos(a))),
                    y0 + static_cast<int>(std::lround(c + radius * std::sin(a)))});
  }
  FillPolygon(r, disc, kind == BoxKind::kError ? kRed : kBlue);
  if (kind == BoxKind::kError) {
    const Point a[2] = {{x0 + 10, y0 + 10}, {x0 + 21, y0 + 21}}, b[2] = {{x0 + 21, y0 + 10}, {x0 + 10, y0 + 21}};
    DrawPolyline(r, a, kWhite, 3);
    DrawPolyline(r, b, kWhite, 3);
    return;
  }
  const char* mark = kind == BoxKind::kQuestion ? "?" : "i";
  DrawText(r, mark, x0 + c - TextWidth(1, 20) / 2.0, y0 + c + Ascent(20) / 2.0, kWhite, {.height = 20, .bold = true});
}

// The box's lines: those that fit the desktop, the last one "..." when
// the text is longer.
std::vector<std::string> BoxLines(const BoxSpec& box, const Desktop& d) {
  // A desktop 640 wide leaves (640 - 32 - 48) / 7 = 80 columns; a narrow one still gets 10.
  const int columns = std::clamp((d.width - kIcon - 4 * kMargin) / TextWidth(1, kCellHeight), 10, kMaxColumns);
  std::vector<std::string> lines = WrapText(box.text, columns);
  // A height of 600 gives (600 - 23 - 72 - 40) / 15 = 31 rows; the lower limit of 2 leaves room
  // for one line of text and the "...".
  const int rows = std::max((d.height - kButtonHeight - 6 * kMargin - 40) / kLineStep, 2);
  if (static_cast<int>(lines.size()) > rows) {
    lines.resize(static_cast<size_t>(rows));
    lines.back() = "...";
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

struct Shown {
  int window = 0, ok = 0;
};

Shown Make(const BoxSpec& box) {
  const Desktop d = GetDesktop();
  const std::vector<std::string> lines = BoxLines(box, d);
  const int text_x = 2 * kMargin + kIcon;
  size_t widest = 0;
  for (const std::string& l : lines) widest = std::max(widest, l.size());
  const int text_h = static_cast<int>(lines.size()) * kLineStep;
  // Thirty characters need 56 + 210 + 12 = 278 pixels; twenty need 208 and get the minimum of 240.
  const int width = std::max(text_x + TextWidth(static_cast<int>(widest), kCellHeight) + kMargin, kMinWidth);
  const int button_y = kMargin + std::max(text_h, kIcon) + kMargin;
  const int height = button_y + kButtonHeight + kMargin;
  // The owner's top-level window, which the desktop keeps the box above.
  int owner = box.owner;
  while (Get(owner) && Get(owner)->kind == Kind::kChild) owner = Get(owner)->parent;
  Shown s;
  // Created hidden and shown at the end, so the box does not appear before its contents are drawn.
  s.window = Create({.title = box.title,
                     .x = std::max(0, (d.width - width) / 2),
                     .y = std::max(0, (d.height - height) / 2),
                     .width = width,
                     .height = height,
                     .background = kLightGrey,
                     .visible = false,
                     .name = "MessageBox",
                     .owner = Exists(owner) ? owner : 0});
  Window* w = Get(s.window);
  DrawIcon(w->client, box.kind, kMargin, kMargin);
  // A single line stands in the middle of the icon's height.
  int y = kMargin + (text_h < kIcon ? (kIcon - text_h) / 2 : 0) + (kLineStep - kCellHeight) / 2;
  for (const std::string& l : lines) {
    DrawText(w->client, l, text_x, y + Ascent(kCellHeight), kBlack, {});
    y += kLineStep;
  }
  s.ok = Create({.kind = Kind::kChild,
                 .parent = s.window,
                 .title = "OK",
                 .x = (width - kButtonWidth) / 2,
                 .y = button_y,
                 .width = kButtonWidth,
                 .height = kButtonHeight,
                 .background = kLightGrey,
                 .border = true,
                 .name = "OK"});
  Window* b = Get(s.ok);
  DrawText(b->client, "OK", (kButtonWidth - TextWidth(2, kCellHeight)) / 2.0,
           (kButtonHeight - kCellHeight) / 2 + Ascent(kCellHeight), kBlack, {});
  Show(s.window, true);
  Present(s.window);
  return s;
}

// Climbs from a window through its parents as long as it is a child. A top-level window ends the
// climb, so one that merely has TOP as its owner is not within it.
bool Within(int handle, int top) {
  for (const Window* w = Get(handle); w; w = w->kind == Kind::kChild ? Get(w->parent) : nullptr)
    if (w->handle == top) return true;
  return false;
}

// Waits for the answer. Every input event is taken: the box's own, and
// those of other windows, which are dropped. A key answers when both its
// press and its release came while the box was up, so that the release of
// the key that raised the box is not taken for an answer, nor the release
// of the answering key left to another window.
void Answer(const Shown& s) {
  const auto taken = [&](const Event& e) {
    if (Within(e.window, s.window)) return true;
    // Commands, user events and quits that are not the box's own are not taken, so they are not
    // lost to the box.
    return e.type != EventType::kCommand && e.type != EventType::kUser && e.type != EventType::kQuit;
  };
  int key_down = 0;
  bool ok_down = false;
  Event e;
  while (NextWhere(e, taken)) {
    const bool mine = Within(e.window, s.window);
    switch (e.type) {
      case EventType::kPaint:
      case EventType::kSize:
        // Other windows go on painting and resizing behind the box; its own paint needs nothing
        // here, as Make has drawn the contents.
        if (!mine) Dispatch(e);
        break;
      case EventType::kKeyDown:
        // Remembers the last press only: after Return down, Esc down, the release of Return does
        // not answer but that of Esc does.
        if (e.key == kKeyReturn || e.key == kKeyEscape) key_down = e.key;
        break;
      case EventType::kKeyUp:
        if (e.key == key_down) return;
        break;
      // A press elsewhere or with another button clears the flag, so a click has to start on OK.
      case EventType::kButtonDown: ok_down = e.window == s.ok && e.button == 1; break;
      case EventType::kButtonUp:
        if (ok_down && e.window == s.ok) return;
        ok_down = false;
        break;
      case EventType::kClose:
        if (e.window == s.window) return;
        break;
      default: break;
    }
  }
}

}  // namespace

void MessageBox(const BoxSpec& box) {
  const std::string answered = AnswerLine(box);
  // No window is made here; the log gets the same line as after a real answer.
  if (!CurrentBackend().HoldsBoxes()) {
    Log(answered);
    return;
  }
  const int focus = Focus();
  const Shown s = Make(box);
  Log("message box " + std::to_string(s.window) + " shown");
  SetFocus(s.ok);
  Answer(s);
  Destroy(s.window);
  SetFocus(focus);
  Log(answered);
}

std::vector<std::string> WrapText(std::string_view text, int columns) {
  // With no columns the hard cut below would be 0 and the loop would never shorten the line.
  columns = std::max(columns, 1);
  const size_t cols = static_cast<size_t>(columns);
  std::vector<std::string> out;
  const auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::erase(line, '\r');
    line = trimmed(line);
    while (line.size() > cols) {
      // The last blank that leaves a non-blank start, else a hard cut.
      const size_t lead = line.find_first_not_of(' ');
      // A blank at index cols itself is allowed, since the text before it just fits: "hello world"
      // at 5 columns is cut at 5 into "hello" and "world".
      size_t cut = line.rfind(' ', cols);
      // A blank inside the indent would split off an empty line, so "  abcdefgh" at 5 columns is
      // cut hard into "  abc" and "defgh".
      if (cut == std::string::npos || cut <= lead) cut = cols;
      out.push_back(trimmed(line.substr(0, cut)));
      const size_t next = line.find_first_not_of(' ', cut);
      line = next == std::string::npos ? std::string() : line.substr(next);
    }
    out.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  // An empty or all-blank text has given one empty line here; it becomes no lines at all.
  if (out.size() == 1 && out[0].empty()) out.clear();
  return out;
}

}  // namespace win
