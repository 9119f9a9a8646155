/*
 * Drives the window layer without a screen: script lines are queued, and each wait for input takes
 * lines off the queue until one gives an event. Step splits a line with Words, finds its window,
 * and posts events or changes the window directly. Queue, desktop and flags live in one State
 * reached through S(), shared by the backend object and the free functions. MakeBackend resets
 * that state, so scripts, HoldBoxes and SetDesktop have to come after it to last.
 */
#include "windowing/headless.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <vector>

namespace win::headless {
namespace {

struct State {
  Desktop desktop;
  std::deque<std::string> script;
  // Set once the used-up script has closed the main window, so that this happens no more than once
  // per backend.
  bool closed_main = false;
  bool hold_boxes = false;
};

State& S() {
  static State s;
  return s;
}

// Words of a script line; double quotes group words with blanks.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') w += line[i++];
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out.push_back(w);
  }
  return out;
}

// Accepts a whole decimal number within a million either way. On failure it clears ok and returns
// 0, but it never sets ok to true, so one flag can gather several calls.
int Number(const std::string& s, bool& ok) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < -1000000 || v > 1000000) {
    ok = false;
    return 0;
  }
  return static_cast<int>(v);
}

// Gives 0 when there is no such window; a handle such as @12 is checked with Exists, as a script
// can name one already gone.
int Window(const std::string& w) {
  if (w.size() > 1 && w[0] == '@') {
    bool ok = true;
    const int h = Number(w.substr(1), ok);
    return ok && Exists(h) ? h : 0;
  }
  if (w.size() > 1 && w[0] == '%') return FindByName(w.substr(1));
  return FindByTitle(w);
}

int KeyCode(const std::string& name) {
  // The order must follow the key codes, which run on from kKeyPageUp: "End" has index 2 and gives
  // kKeyPageUp + 2.
  static const char* const special[] = {"PageUp",  "PageDown",    "End",    "Home",   "Left",
                                        "Up",      "Right",       "Down",   "Select", "Print",
                                        "Execute", "PrintScreen", "Insert", "Delete", "Help"};
  if (name == "Return") return kKeyReturn;
  if (name == "Esc") return kKeyEscape;
  for (int i = 0; i < 15; ++i)
    if (name == special[i]) return kKeyPageUp + i;
  if (name.size() >= 2 && name[0] == 'F') {
    bool ok = true;
    const int n = Number(name.substr(1), ok);
    if (ok && n >= 1 && n <= 16) return kKeyF1 + n - 1;
  }
  bool ok = true;
  const int code = Number(name, ok);
  return ok && code > 0 && code < 256 ? code : 0;
}

// Modifier words from position FROM on; the button is 2 with "right".
int Mods(const std::vector<std::string>& w, size_t from, int& button) {
  int mods = 0;
  button = 1;
  for (size_t i = from; i < w.size(); ++i) {
    if (w[i] == "right") button = 2;
    if (w[i] == "shift") mods |= kModShift;
    if (w[i] == "caps") mods |= kModCapsLock;
    if (w[i] == "ctrl") mods |= kModCtrl;
    if (w[i] == "alt") mods |= kModAlt;
  }
  return mods;
}

// Turns one script line into events; false when it gave none.
bool Step(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  if (w.empty() || w[0][0] == '#') return false;
  const std::string& verb = w[0];
  if (verb == "clipboard") {
    // Cut from the raw line, not from the words, so quotes and runs of blanks survive: 9 is the
    // length of the verb, and one separator after it is skipped.
    const size_t at = line.find("clipboard") + 9;
    SetClipboard(at < line.size() ? std::string_view(line).substr(at + 1) : std::string_view());
    return false;
  }
  const int h = w.size() > 1 ? Window(w[1]) : 0;
  if (!h) {
    Log("script: no window for '" + line + "'");
    return false;
  }
  bool ok = true;
  // A missing word counts as a bad number, so one test of ok covers both.
  auto num = [&](size_t i) { return i < w.size() ? Number(w[i], ok) : (ok = false, 0); };
  int button = 1;
  if (verb == "move" || verb == "press" || verb == "release" || verb == "click" || verb == "double") {
    const int x = num(2), y = num(3);
    const int mods = Mods(w, 4, button);
    if (!ok) return false;
    Event e{.window = h, .x = x, .y = y, .mods = mods};
    if (verb == "move") {
      e.type = EventType::kPointerMove;
      Post(e);
      return true;
    }
    e.button = button;
    if (verb == "double") {
      e.type = EventType::kDoubleClick;
      Post(e);
      return true;
    }
    if (verb != "release") {
      e.type = EventType::kButtonDown;
      Post(e);
    }
    if (verb != "press") {
      e.type = EventType::kButtonUp;
      Post(e);
    }
    return true;
  }
  if (verb == "key") {
    const int code = w.size() > 2 ? KeyCode(w[2]) : 0;
    if (!code) return false;
    const int mods = Mods(w, 3, button);
    Post({.type = EventType::kKeyDown, .window = h, .key = code, .mods = mods});
    Post({.type = EventType::kKeyUp, .window = h, .key = code, .mods = mods});
    return true;
  }
  if (verb == "char") {
    // The text runs from the first character after the window word.
    std::string text;
    // The words are joined again with single blanks, so longer runs of blanks need quotes.
    for (size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
    for (unsigned char c : text) Post({.type = EventType::kChar, .window = h, .key = c});
    return !text.empty();
  }
  if (verb == "close") {
    Post({.type = EventType::kClose, .window = h});
    return true;
  }
  if (verb == "resize") {
    const int width = num(2), height = num(3);
    if (!ok || width < 1 || height < 1 || width > 10000 || height > 10000) return false;
    // The type is qualified because the function Window above hides its name here.
    const win::Window* win = Get(h);
    Move(h, win->x, win->y, width, height);
    return true;
  }
  if (verb == "place") {
    const int x = num(2), y = num(3);
    // Gives false because nothing is posted here, so Wait goes on to the next step.
    if (ok) NoteMoved(h, x, y);
    return false;
  }
  if (verb == "command") {
    const int id = num(2), code = num(3);
    if (!ok) return false;
    Post({.type = EventType::kCommand, .window = h, .key = id, .code = code});
    return true;
  }
  Log("script: unknown step '" + line + "'");
  return false;
}

class Headless : public Backend {
 public:
  explicit Headless(Desktop d) { S().desktop = d; }
  const char* name() const override { return "headless"; }
  Desktop desktop() const override { return S().desktop; }
  bool Wait() override {
    State& s = S();
    while (!s.script.empty()) {
      // Checked before a step is taken, so a wake leaves the rest of the script in the queue.
      if (Woken()) return false;
      const std::string line = s.script.front();
      s.script.pop_front();
      Log("script " + line);
      // Handled here and not in Step, whose false would only lead on to the next line; idle has to
      // end the wait itself with false.
      if (const std::vector<std::string> w = Words(line); w.size() == 1 && w[0] == "idle") {
        // As a person who does nothing: only the wake descriptor ends it.
        if (WakeDescriptor() < 0) {
          Log("script: idle without a wake descriptor");
          continue;
        }
        Woken(-1);
        return false;
      }
      if (Step(line)) return true;
    }
    // A used-up script closes the main window once, as a user would.
    if (!s.closed_main && MainWindow()) {
      s.closed_main = true;
      Log("script used up: closing the main window");
      Post({.type = EventType::kClose, .window = MainWindow()});
      return true;
    }
    return false;
  }
  void Beep(int hz, int ms) override { Log("beep " + std::to_string(hz) + " " + std::to_string(ms)); }
  bool HoldsBoxes() const override { return S().hold_boxes; }
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(Desktop desktop) {
  S() = State{};
  S().desktop = desktop;
  return std::make_unique<Headless>(desktop);
}

void SetDesktop(Desktop desktop) { S().desktop = desktop; }

// Reads two to four numbers, the last two keeping their defaults when left out, and writes desktop
// only after the bounds are passed. "800x600:300" sets width, height and mm.
bool ParseDesktop(std::string_view text, Desktop& desktop) {
  Desktop d;
  int values[4] = {0, 0, d.mm, d.colours};
  int n = 0;
  size_t i = 0;
  while (n < 4) {
    const size_t start = i;
    // Stopping at 100000000 keeps the value within an int; a digit left over then fails the
    // separator test.
    long v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000) v = v * 10 + (text[i++] - '0');
    if (i == start) return false;
    values[n++] = static_cast<int>(v);
    if (i == text.size()) break;
    if (text[i] != (n == 1 ? 'x' : ':')) return false;
    ++i;
  }
  if (n < 2 || i != text.size()) return false;
  d = {values[0], values[1], values[2], values[3]};
  if (d.width < 100 || d.height < 100 || d.width > 8192 || d.height > 8192 || d.mm < 10 || d.colours < 2 ||
      d.colours > 16777216)
    return false;
  desktop = d;
  return true;
}

void AddScript(std::string_view text) {
  std::string line;
  std::istringstream in{std::string(text)};
  while (std::getline(in, line)) {
    // Lines of a file read in binary mode can end in a carriage return, which would otherwise
    // stick to the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    S().script.push_back(line);
  }
}

bool AddScriptFile(const std::string& path) {
  // Scripts are small: a file beyond 16 MiB is refused unread.
  constexpr std::streamoff kMaxScript = 16 << 20;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxScript) return false;
  in.seekg(0);
  std::string all(static_cast<size_t>(size), '\0');
  in.read(all.data(), size);
  AddScript(all);
  return true;
}

// Counts queued lines, so blank lines and # lines count too until Wait has passed them.
size_t ScriptLeft() { return S().script.size(); }

void HoldBoxes(bool hold) { S().hold_boxes = hold; }

}  // namespace win::headless
