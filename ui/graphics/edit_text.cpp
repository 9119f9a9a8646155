// Texts edited or shown in graphics mode's controls and windows: the caret
// and the selection, keys and the mouse, scrolling to keep the caret in
// view, the scroll bars and the drawing; shared by the fields and text
// edits of dialogs, the command edit, the output window and the text
// windows.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/graphics/controls_internal.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx::ctl {
namespace {

constexpr win::Pixel kTrack = win::Rgb(224, 224, 224);
constexpr win::Pixel kShadow = win::Rgb(96, 96, 96);
constexpr win::Pixel kHighlight = win::Rgb(0, 0, 128);
constexpr win::Pixel kGreyText = win::Rgb(128, 128, 128);

// Byte offsets into the text, valid only until the text changes; Lines builds them anew on each
// call.
struct Line {
  size_t start = 0, end = 0;  // [start, end), its line end left out
};

// The lines of TEXT: a line ends with "\n" or "\r\n"; there is always one.
std::vector<Line> Lines(const std::string& text) {
  // "a\r\nb\n" gives [0, 1), [3, 4) and [5, 5). A "\r" without "\n" after it stays part of its
  // line.
  std::vector<Line> v;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      // The test i > start keeps the look back inside the line; for an empty line there is no
      // character of its own before the "\n".
      v.push_back({start, i > start && text[i - 1] == '\r' ? i - 1 : i});
      start = i + 1;
    }
  // The rest after the last line end, empty for an empty text. This is what lets callers index the
  // result without checking for an empty list.
  v.push_back({start, text.size()});
  return v;
}

size_t LineOf(const std::vector<Line>& lines, size_t pos) {
  // Searches from the end for the last line that starts at or before POS, so a place within a line
  // end belongs to the line it closes.
  for (size_t i = lines.size(); i-- > 0;)
    if (pos >= lines[i].start) return i;
  return 0;
}

// Works from the number of characters alone, so each counts as equally wide. PlaceAt relies on the
// same when it divides by kCharWidth.
int Width(size_t chars) { return win::TextWidth(static_cast<int>(chars), kTextHeight); }

// The place next to POS, a line end ("\r\n") passed whole.
size_t Before(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  // In "a\r\nb" this steps from 3 to 1, so neither the caret nor a Backspace can split the pair.
  if (t[pos - 1] == '\n' && pos >= 2 && t[pos - 2] == '\r') return pos - 2;
  return pos - 1;
}
size_t After(const std::string& t, size_t pos) {
  if (pos >= t.size()) return t.size();
  if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n') return pos + 2;
  return pos + 1;
}

// A place of the text: never between "\r" and "\n".
size_t Valid(const std::string& t, size_t pos) {
  // The owner may have replaced the text since the place was stored, so it can lie past the end.
  pos = std::min(pos, t.size());
  if (pos > 0 && pos < t.size() && t[pos - 1] == '\r' && t[pos] == '\n') --pos;
  return pos;
}

// The text area of an edit WIDTH x HEIGHT: inside its borders and scroll
// bars.
struct Area {
  int width = 0, height = 0, lines = 1;
};
Area AreaOf(const EditView& v, int width, int height) {
  Area a;
  // The lower bounds of 1 keep the page sizes positive even in a window too small for its bars.
  a.width = std::max(1, width - 2 * kBorder - (v.vbar ? kScrollBar : 0));
  a.height = std::max(1, height - (v.hbar ? kScrollBar : 0));
  // Counts whole lines only; EditDraw adds one more for the line cut off at the bottom.
  a.lines = std::max(1, (a.height - 2) / kLineStep);
  return a;
}

int LongestLine(const std::string& text) {
  size_t longest = 0;
  for (const Line& l : Lines(text)) longest = std::max(longest, l.end - l.start);
  return Width(longest);
}

// The scroll bars of an edit, in its window.
ScrollBar VerticalBar(const std::string& text, const EditView& v, int width, int height) {
  // This bar counts in lines: position, page and total.
  const Area a = AreaOf(v, width, height);
  return {width - kScrollBar,
          0,
          height - (v.hbar ? kScrollBar : 0),
          true,
          v.top,
          a.lines,
          static_cast<int>(Lines(text).size())};
}
ScrollBar HorizontalBar(const std::string& text, const EditView& v, int width, int height) {
  // This bar counts in pixels. The extra character width leaves room for the caret behind the
  // longest line.
  const Area a = AreaOf(v, width, height);
  return {0,       height - kScrollBar,           width - (v.vbar ? kScrollBar : 0), false, v.left,
          a.width, LongestLine(text) + kCharWidth};
}

// The largest position still fills the page: a total of 100 with a page of 20 allows 0 to 80. When
// everything fits, only 0 is left.
int Clamp(int pos, const ScrollBar& b) { return std::clamp(pos, 0, std::max(0, b.total - b.page)); }

// The thumb of a bar: its start along the bar and its length.
void Thumb(const ScrollBar& b, int& start, int& length) {
  // The track is what lies between the arrow buttons. With a track of 100, a page of 50 and a
  // total of 200 the thumb is 25 long; at position 75 of 150 it starts 75 * 75 / 150 = 37 pixels
  // into the track.
  const int track = std::max(0, b.length - 2 * kScrollBar);
  length = b.total > b.page && b.total > 0 ? std::max(8, track * b.page / b.total) : track;
  // The minimum of 8 could exceed the track of a very short bar.
  length = std::min(length, track);
  const int free = track - length, range = b.total - b.page;
  start = kScrollBar + (range > 0 ? free * std::clamp(b.pos, 0, range) / range : 0);
}

// The dark edges are drawn last, so they also take the two corners they share with the light ones.
void Raised(win::Raster& r, int x0, int y0, int x1, int y1) {
  r.FillRect(x0, y0, x1, y1, win::kLightGrey);
  r.FillRect(x0, y0, x1, y0 + 1, win::kWhite);
  r.FillRect(x0, y0, x0 + 1, y1, win::kWhite);
  r.FillRect(x0, y1 - 1, x1, y1, kShadow);
  r.FillRect(x1 - 1, y0, x1, y1, kShadow);
}

// An arrow button of a bar at (x, y), pointing up or left (BACK) or down
// or right, along the bar (VERTICAL).
void Arrow(win::Raster& r, int x, int y, bool vertical, bool back, bool enabled) {
  Raised(r, x, y, x + kScrollBar, y + kScrollBar);
  const win::Pixel ink = enabled ? win::kBlack : kGreyText;
  const int c = kScrollBar / 2;
  // Rows of 7, 5, 3 and 1 pixels, the last at the tip.
  for (int i = 0; i < 4; ++i) {
    // Offsets from the centre run 1, 0, -1, -2 for a back arrow and -2, -1, 0, 1 for a forward
    // one, so the shrinking rows lead to the tip in the pointing direction.
    const int half = 3 - i, off = back ? 1 - i : i - 2;
    if (vertical)
      r.FillRect(x + c - half, y + c + off, x + c + half + 1, y + c + off + 1, ink);
    else
      r.FillRect(x + c + off, y + c - half, x + c + off + 1, y + c + half + 1, ink);
  }
}

}  // namespace

void DrawScrollBar(win::Raster& r, const ScrollBar& b) {
  const int x1 = b.vertical ? b.x + kScrollBar : b.x + b.length;
  const int y1 = b.vertical ? b.y + b.length : b.y + kScrollBar;
  r.FillRect(b.x, b.y, x1, y1, kTrack);
  // When everything fits, the arrows are grey and the track stays without a thumb.
  const bool enabled = b.total > b.page;
  if (b.vertical) {
    Arrow(r, b.x, b.y, true, true, enabled);
    Arrow(r, b.x, y1 - kScrollBar, true, false, enabled);
  } else {
    Arrow(r, b.x, b.y, false, true, enabled);
    Arrow(r, x1 - kScrollBar, b.y, false, false, enabled);
  }
  if (!enabled) return;
  int start = 0, length = 0;
  Thumb(b, start, length);
  if (b.vertical)
    Raised(r, b.x, b.y + start, x1, b.y + start + length);
  else
    Raised(r, b.x + start, b.y, b.x + start + length, y1);
}

bool OnScrollBar(const ScrollBar& b, int x, int y) {
  const int x1 = b.vertical ? b.x + kScrollBar : b.x + b.length;
  const int y1 = b.vertical ? b.y + b.length : b.y + kScrollBar;
  // The far edges are excluded, so the corner between two bars belongs to neither.
  return x >= b.x && x < x1 && y >= b.y && y < y1;
}

// Returns the new position and leaves storing it to the caller. An arrow moves by STEP, the track
// beside the thumb by a page; a press on the thumb moves nothing and sets DRAG_OFFSET to 0 or
// more, which tells the caller to start a drag.
int ScrollPress(const ScrollBar& b, int x, int y, int step, int& drag_offset) {
  const int t = b.vertical ? y - b.y : x - b.x;
  drag_offset = -1;
  if (t < kScrollBar) return Clamp(b.pos - step, b);
  if (t >= b.length - kScrollBar) return Clamp(b.pos + step, b);
  int start = 0, length = 0;
  Thumb(b, start, length);
  if (t < start) return Clamp(b.pos - b.page, b);
  if (t >= start + length) return Clamp(b.pos + b.page, b);
  // The distance from the thumb's start to the pointer; ScrollDrag takes it off again, so the
  // thumb doesn't jump when the drag begins.
  drag_offset = t - start;
  return b.pos;
}

int ScrollDrag(const ScrollBar& b, int x, int y, int drag_offset) {
  const int t = (b.vertical ? y - b.y : x - b.x) - drag_offset;
  int start = 0, length = 0;
  Thumb(b, start, length);
  // The reverse of Thumb: with 75 free pixels and a range of 150, a thumb 37 pixels into the track
  // gives 37 * 150 / 75 = 74. Without free pixels there is nothing to divide by and the position
  // stays.
  const int free = b.length - 2 * kScrollBar - length;
  if (free <= 0) return Clamp(b.pos, b);
  return Clamp((t - kScrollBar) * (b.total - b.page) / free, b);
}

// ---- Edits ----

void EditReset(EditView& v, const std::string& text) {
  // The caret goes to the end with nothing selected, while the view goes back to the start;
  // EditKeepCaret brings the two together.
  v.caret = v.anchor = text.size();
  v.top = 0, v.left = 0;
  v.drag = 0;
}

std::string EditSelected(const std::string& text, const EditView& v) {
  // The caret may lie on either side of the anchor, and both are cut to the text in case it has
  // become shorter.
  const size_t a = std::min({v.caret, v.anchor, text.size()}), b = std::min(std::max(v.caret, v.anchor), text.size());
  return text.substr(a, b - a);
}

bool EditReplace(std::string& text, EditView& v, const std::string& with) {
  // The single way in which this code changes a text: typing, pasting, cutting and deleting come
  // here, so the read-only rule and the character filter hold for each of them.
  if (v.read_only) return false;
  std::string t;
  for (size_t i = 0; i < with.size(); ++i) {
    const char c = with[i];
    if (c == '\r' || c == '\n') {
      if (!v.multiline) break;  // a field takes the first line
      // A pair counts as one line end, and a lone "\r" or "\n" is stored as "\r\n" too: "a\nb\tc"
      // goes in as "a\r\nbc", the tab being dropped.
      if (c == '\r' && i + 1 < with.size() && with[i + 1] == '\n') ++i;
      t += "\r\n";
    } else if (static_cast<unsigned char>(c) >= 32 && c != 127) {
      t += v.upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
  }
  const size_t a = std::min({v.caret, v.anchor, text.size()}), b = std::min(std::max(v.caret, v.anchor), text.size());
  // Nothing selected and nothing to insert is no change. An empty insert over a selection goes on
  // and deletes it.
  if (a == b && t.empty()) return false;
  text.replace(a, b - a, t);
  v.caret = v.anchor = a + t.size();
  return true;
}

void EditKeepCaret(const std::string& text, EditView& v, int width, int height) {
  const Area a = AreaOf(v, width, height);
  const std::vector<Line> lines = Lines(text);
  const size_t caret = Valid(text, v.caret);
  const size_t line = LineOf(lines, caret);
  if (v.multiline) {
    // Scrolls by just enough lines to bring the caret's line to the top or bottom edge.
    if (static_cast<int>(line) < v.top) v.top = static_cast<int>(line);
    if (static_cast<int>(line) >= v.top + a.lines) v.top = static_cast<int>(line) - a.lines + 1;
  }
  const int x = Width(caret - lines[line].start);
  // Sideways the view moves a quarter of its width further than needed, so that it doesn't shift
  // with each character. With a width of 200 and left at 0, a caret at 500 first gives 500 - 200 +
  // 2 + 50 = 352.
  if (x < v.left) v.left = std::max(0, x - a.width / 4);
  if (x > v.left + a.width - 2) v.left = x - a.width + 2 + a.width / 4;
  // Takes back what goes beyond the longest line, and also pulls the view back after the text has
  // become shorter.
  v.left = std::max(0, std::min(v.left, std::max(0, LongestLine(text) + kCharWidth - a.width)));
  if (x > v.left + a.width - 2) v.left = x - a.width + 2;
}

void EditScrollToEnd(const std::string& text, EditView& v, int width, int height) {
  const Area a = AreaOf(v, width, height);
  const int n = static_cast<int>(Lines(text).size());
  // Moves the view only; the caret and the selection stay where they are.
  v.top = std::max(0, n - a.lines);
}

bool EditEndShown(const std::string& text, const EditView& v, int width, int height) {
  // True when the last line is within the page: top 90 with 10 lines shows the end of 100 lines,
  // top 89 doesn't.
  return v.top + AreaOf(v, width, height).lines >= static_cast<int>(Lines(text).size());
}

namespace {

// The place under (x, y) of the window.
size_t PlaceAt(const std::string& text, const EditView& v, int x, int y) {
  const std::vector<Line> lines = Lines(text);
  size_t line = 0;
  if (v.multiline) {
    // A y above the text counts as the first visible row; below the last line, the next statement
    // falls back to the last one.
    const int row = std::max(0, (y - 1) / kLineStep) + v.top;
    line = std::min(lines.size() - 1, static_cast<size_t>(row));
  }
  // Half a character is added so the caret goes to the nearer side: with characters 8 wide, 11
  // pixels into the text gives column 1 and 13 gives column 2.
  const int col = std::max(0, (x - kBorder + v.left + kCharWidth / 2) / kCharWidth);
  return std::min(lines[line].start + static_cast<size_t>(col), lines[line].end);
}

// Moves the caret as navigation key KEY does; false when KEY is none.
bool Navigate(const std::string& text, EditView& v, int key, bool ctrl, int page) {
  const std::vector<Line> lines = Lines(text);
  size_t caret = Valid(text, v.caret);
  const size_t line = LineOf(lines, caret), col = caret - lines[line].start;
  // Keeps the column as far as the target line reaches. The column is taken from the caret at each
  // key, so passing through a short line shortens it for the lines after.
  auto to_line = [&](int l) {
    const size_t k = static_cast<size_t>(std::clamp(l, 0, static_cast<int>(lines.size()) - 1));
    return std::min(lines[k].start + col, lines[k].end);
  };
  switch (key) {
    case kKeyLeft: caret = Before(text, caret); break;
    case kKeyRight: caret = After(text, caret); break;
    // A field is treated as one line, so Home and End cover its whole text with or without Ctrl.
    case kKeyHome: caret = ctrl || !v.multiline ? 0 : lines[line].start; break;
    case kKeyEnd: caret = ctrl || !v.multiline ? text.size() : lines[line].end; break;
    case kKeyUp:
      // In a field the vertical keys are declined, which leaves them to whoever handles the event
      // next.
      if (!v.multiline) return false;
      caret = to_line(static_cast<int>(line) - 1);
      break;
    case kKeyDown:
      if (!v.multiline) return false;
      caret = to_line(static_cast<int>(line) + 1);
      break;
    // A page key scrolls the text by a page as well.
    case kKeyPageUp:
      if (!v.multiline) return false;
      caret = to_line(static_cast<int>(line) - page);
      // The view moves by the same page as the caret, so the caret tends to keep its row on the
      // screen.
      v.top = std::max(0, v.top - page);
      break;
    case kKeyPageDown:
      if (!v.multiline) return false;
      caret = to_line(static_cast<int>(line) + page);
      v.top = std::clamp(v.top + page, 0, std::max(0, static_cast<int>(lines.size()) - page));
      break;
    default: return false;
  }
  v.caret = caret;
  return true;
}

}  // namespace

int EditKey(std::string& text, EditView& v, const win::Event& e, int width, int height) {
  // Both places are put right first, since the text may have been changed from outside since the
  // last event.
  v.caret = Valid(text, v.caret);
  v.anchor = Valid(text, v.anchor);
  const bool shift = (e.mods & win::kModShift) != 0, ctrl = (e.mods & win::kModCtrl) != 0;
  // Stays 0 for a key that isn't for the edit. kEditChanged is set only together with
  // kEditHandled.
  int result = 0;
  if (e.type == win::EventType::kKeyDown) {
    if (ctrl && (e.key == 'A' || e.key == 'C' || e.key == 'X' || e.key == 'V')) {
      if (e.key == 'A') {
        v.anchor = 0, v.caret = text.size();
      } else {
        // Copy and cut without a selection leave the clipboard as it was. In a read-only text
        // Ctrl+X still copies, because EditReplace refuses only the removal.
        if (e.key != 'V' && v.caret != v.anchor) win::SetClipboard(EditSelected(text, v));
        if (e.key == 'X' && EditReplace(text, v, "")) result |= kEditChanged;
        if (e.key == 'V' && EditReplace(text, v, win::Clipboard())) result |= kEditChanged;
      }
      result |= kEditHandled;
    } else if (e.key == kKeyDelete) {
      // Tested here although EditReplace tests it too: otherwise the anchor would move and a
      // read-only text would show a selection.
      if (!v.read_only) {
        // Without a selection the next character, or a whole line end, is selected first and then
        // removed like any selection.
        if (v.caret == v.anchor) v.anchor = After(text, v.caret);
        if (EditReplace(text, v, "")) result |= kEditChanged;
      }
      result |= kEditHandled;
    } else if (v.multiline && e.key == win::kKeyReturn) {
      if (EditReplace(text, v, "\r\n")) result |= kEditChanged;
      result |= kEditHandled;
    } else if (Navigate(text, v, e.key, ctrl, AreaOf(v, width, height).lines)) {
      // With Shift the anchor stays behind and the selection grows from it.
      if (!shift) v.anchor = v.caret;
      result |= kEditHandled;
    }
  } else if (e.type == win::EventType::kChar) {
    // Control characters come as keys too; Backspace as a character.
    if (e.key == 8) {
      if (!v.read_only) {
        if (v.caret == v.anchor) v.anchor = Before(text, v.caret);
        if (EditReplace(text, v, "")) result |= kEditChanged;
      }
      result |= kEditHandled;
    } else if (e.key >= 32 && e.key < 256 && e.key != 127 && !(e.mods & win::kModCtrl)) {
      if (EditReplace(text, v, std::string(1, static_cast<char>(e.key)))) result |= kEditChanged;
      result |= kEditHandled;
    }
  }
  // Handled keys bring the caret into view even when the text hasn't changed, as after Ctrl+C.
  if (result) EditKeepCaret(text, v, width, height);
  return result;
}

bool EditMouse(const std::string& text, EditView& v, const win::Event& e, int width, int height) {
  const ScrollBar vb = VerticalBar(text, v, width, height), hb = HorizontalBar(text, v, width, height);
  const bool press = e.type == win::EventType::kButtonDown || e.type == win::EventType::kDoubleClick;
  if (press && e.button == 1) {
    // The bars are tested before the text, since they lie in the same window and a press on them
    // must not move the caret.
    if (v.vbar && OnScrollBar(vb, e.x, e.y)) {
      v.top = ScrollPress(vb, e.x, e.y, 1, v.drag_offset);
      // drag tells what the moves to come act on: 0 nothing, 1 the selection, 2 the vertical
      // thumb, 3 the horizontal thumb. Arrow and page presses start no drag.
      v.drag = v.drag_offset >= 0 ? 2 : 0;
      return true;
    }
    if (v.hbar && OnScrollBar(hb, e.x, e.y)) {
      v.left = ScrollPress(hb, e.x, e.y, 3 * kCharWidth, v.drag_offset);
      v.drag = v.drag_offset >= 0 ? 3 : 0;
      return true;
    }
    v.caret = PlaceAt(text, v, e.x, e.y);
    if (!(e.mods & win::kModShift)) v.anchor = v.caret;
    v.drag = 1;
    return true;
  }
  if (e.type == win::EventType::kPointerMove && v.drag) {
    // The release may have gone elsewhere; without this check a later move with no button held
    // would go on dragging.
    if (!win::Pointer().left) {
      v.drag = 0;
      return false;
    }
    if (v.drag == 2) v.top = ScrollDrag(vb, e.x, e.y, v.drag_offset);
    if (v.drag == 3) v.left = ScrollDrag(hb, e.x, e.y, v.drag_offset);
    if (v.drag == 1) {
      // Only the caret follows the pointer. The anchor stays at the press, so the text between
      // them is selected, and the view scrolls along.
      v.caret = PlaceAt(text, v, e.x, e.y);
      EditKeepCaret(text, v, width, height);
    }
    return true;
  }
  if (e.type == win::EventType::kButtonUp && v.drag) {
    if (v.drag == 1) {
      v.caret = PlaceAt(text, v, e.x, e.y);
      EditKeepCaret(text, v, width, height);
    }
    v.drag = 0;
    return true;
  }
  return false;
}

bool TextWindowEvent(int handle, std::string& text, EditView& v, const win::Event& e) {
  const win::Window* w = win::Get(handle);
  if (!w) return false;
  // The focus moves before the event is worked on, so the keys that follow come to this window.
  if (e.type == win::EventType::kButtonDown && e.button == 1) SetFocusedControl(handle);
  if (e.type == win::EventType::kKeyDown || e.type == win::EventType::kChar)
    return EditKey(text, v, e, w->client.width(), w->client.height()) != 0;
  return EditMouse(text, v, e, w->client.width(), w->client.height());
}

void EditDraw(win::Raster& r, const std::string& text, const EditView& v, bool focused, bool enabled) {
  r.Fill(enabled && !v.read_only ? win::kWhite : v.read_only ? win::kWhite : win::kLightGrey);
  const win::Pixel ink = enabled ? win::kBlack : kGreyText;
  const Area a = AreaOf(v, r.width(), r.height());
  const std::vector<Line> lines = Lines(text);
  const size_t s0 = std::min({v.caret, v.anchor, text.size()}), s1 = std::min(std::max(v.caret, v.anchor), text.size());
  const int asc = win::Ascent(kTextHeight);
  const int first = v.multiline ? v.top : 0;
  // One line more than fits whole, to fill the strip at the bottom.
  const int count = v.multiline ? a.lines + 1 : 1;
  for (int i = first; i < static_cast<int>(lines.size()) && i < first + count; ++i) {
    const Line& l = lines[static_cast<size_t>(i)];
    // Lines of a multiline text run down from the top; a field's single line is centred in its
    // height.
    const int base = v.multiline ? 1 + asc + (i - first) * kLineStep : (r.height() + asc) / 2;
    const int x = kBorder - v.left;
    const std::string s = text.substr(l.start, l.end - l.start);
    win::DrawText(r, s, x, base, ink, {});
    // The selected part of the line, in white on the highlight.
    const size_t a0 = std::max(s0, l.start), a1 = std::min(s1, l.end);
    // The second condition covers a line with no selected characters whose line end is selected.
    // With all of "ab\r\n\r\ncd" selected, the empty middle line gets a block half a character
    // wide, so that the selection shows there too.
    if (a0 < a1 || (s0 < s1 && s0 <= l.end && s1 > l.end && a0 == a1)) {
      const int x0 = x + Width(a0 - l.start), x1 = x + Width(a1 - l.start) + (s1 > l.end ? kCharWidth / 2 : 0);
      r.FillRect(x0, base - asc - 1, x1, base + 3, kHighlight);
      // Draws the selected part a second time, over the highlight that has just covered it.
      win::DrawText(r, text.substr(a0, a1 - a0), x0, base, win::kWhite, {});
    }
    if (focused && enabled && v.caret >= l.start && v.caret <= l.end && Valid(text, v.caret) == v.caret) {
      const int cx = x + Width(v.caret - l.start);
      r.FillRect(cx, base - asc - 1, cx + 1, base + 3, win::kBlack);
    }
  }
  // Drawn after the text, so that they cover long lines running beneath them.
  if (v.vbar) DrawScrollBar(r, VerticalBar(text, v, r.width(), r.height()));
  if (v.hbar) DrawScrollBar(r, HorizontalBar(text, v, r.width(), r.height()));
  if (v.vbar && v.hbar)
    r.FillRect(r.width() - kScrollBar, r.height() - kScrollBar, r.width(), r.height(), win::kLightGrey);
}

// ---- Rows of lists ----

void DrawRows(win::Raster& r, const std::vector<std::string>& rows, int top, int left, bool bar, bool hbar,
              const std::function<bool(size_t)>& selected, bool enabled) {
  r.Fill(win::kWhite);
  const win::Pixel ink = enabled ? win::kBlack : kGreyText;
  const int asc = win::Ascent(kTextHeight);
  const int room = r.width() - (bar ? kScrollBar : 0);
  const int height = r.height() - (hbar ? kScrollBar : 0);
  int y = 1 + asc;
  // y is a baseline, so y - asc is the top of the row; the loop ends at the first row that would
  // start below the area. The callback is asked only for rows that are drawn.
  for (size_t i = static_cast<size_t>(std::max(top, 0)); i < rows.size() && y - asc < height; ++i, y += kLineStep) {
    const bool sel = selected(i);
    if (sel) r.FillRect(1, y - asc - 1, room - 1, y + 3, kHighlight);
    win::DrawText(r, rows[i], kBorder - left, y, sel ? win::kWhite : ink, {});
  }
  // Same count of whole rows as in AreaOf; a change to one should be made to the other.
  const int visible = std::max(1, (height - 2) / kLineStep);
  if (bar) DrawScrollBar(r, {r.width() - kScrollBar, 0, height, true, top, visible, static_cast<int>(rows.size())});
  if (hbar) {
    int longest = 0;
    // Measured over all rows and not just those in view, so the bar's range doesn't change while
    // scrolling up and down.
    for (const std::string& s : rows) longest = std::max(longest, Width(s.size()));
    DrawScrollBar(r, {0, r.height() - kScrollBar, room, false, left, room - 2 * kBorder, longest + kCharWidth});
    if (bar) r.FillRect(room, height, r.width(), r.height(), win::kLightGrey);
  }
}

int ShowRow(int row, int top, int visible, int count, bool above) {
  if (row < 0) return top;
  // With ABOVE one row is kept visible over the wanted one, unless only a single row fits.
  const int lead = above && visible > 1 ? 1 : 0;
  // Row 0 has nothing above it and so needs no lead.
  if (row >= top + (row > 0 ? lead : 0) && row < top + visible) return top;
  // With top 10, 5 visible of 50, row 20 gives 16 and so becomes the last row shown; with ABOVE it
  // gives 19 and stands second. Row 49 with ABOVE would give 48, which is cut to 45 so that the
  // list stays full.
  const int want = lead || row < top ? row - lead : row - visible + 1;
  return std::clamp(want, 0, std::max(0, count - visible));
}

}  // namespace ui::gfx::ctl
