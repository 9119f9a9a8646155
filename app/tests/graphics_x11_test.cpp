// Graphics mode on a virtual X server, used as a person uses it: the program
// runs on the bundled example's database, keys and clicks go in through the
// XTest extension, and what happened is read from the screen, from the
// window layer's log (VERGOL_WINDOW_LOG), the journal and the message log.
#include <gtest/gtest.h>

// Before the X headers, which define Complex.
#include "app/tests/dalmurin_example.h"

// After gtest: the X headers define None.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/example_runs.h"
#include "app/tests/stored_data.h"
#include "testing/xvfb.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program in graphics mode on DISPLAY in FOLDER, its windows as the
// window log tells them, and a connection that types and clicks.
class Session {
 public:
  // MENU, when given, is the menu description file the program reads.
  Session(const std::string& display, const fs::path& folder, const std::string& menu = "")
      : folder_(folder), log_(folder / "window.log") {
    dpy_ = XOpenDisplay(display.c_str());
    const std::string menu_arg = "/MENUFILE=" + menu;
    std::vector<const char*> args = {VERGOL_EXE, "/PREFIX=./", "/NAME=FATIGUE", "/STATUS=Old"};
    if (!menu.empty()) args.push_back(menu_arg.c_str());
    args.push_back(nullptr);
    // Windows go while they are looked at: such errors are no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      setenv("DISPLAY", display.c_str(), 1);
      setenv("VERGOL_WINDOW_LOG", log_.c_str(), 1);
      SetRunEnvironment();
      if (chdir(folder.c_str()) != 0) _exit(127);
      const int out = open("run.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      execv(VERGOL_EXE, const_cast<char* const*>(args.data()));
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (dpy_) XCloseDisplay(dpy_);
    ExpectNoDevelopersWords(ReadAll(folder_ / "run.log"), "the program's standard output or error");
    ExpectNoDevelopersWordsInWindowLog(log_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool connected() const { return dpy_ && pid_ > 0; }

  // Waits until DONE holds, reading the log meanwhile; false (and a
  // failure naming WHAT) after the time allowed.
  bool WaitFor(const std::function<bool()>& done, const std::string& what, int seconds = 60) {
    for (const auto until = Clock::now() + std::chrono::seconds(seconds);;) {
      Read();
      if (done()) return true;
      if (Clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string tail;
    for (size_t i = lines_.size() > 40 ? lines_.size() - 40 : 0; i < lines_.size(); ++i) tail += lines_[i] + "\n";
    ADD_FAILURE() << "waited in vain for " << what << "\nwindow log:\n"
                  << tail << "program:\n"
                  << ReadAll(folder_ / "run.log");
    return false;
  }
  // The lines of the log that begin with PREFIX.
  int Logged(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  // The lines of the log that hold TEXT.
  int LoggedWith(const std::string& text) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  bool Journaled(const std::string& text) const {
    return ReadAll(folder_ / "FATIGUE.jnl").find(text) != std::string::npos ||
           ReadAll(folder_ / "FATIGUE.JNL").find(text) != std::string::npos;
  }

  // The newest window made with TITLE (its title when made), 0 when none.
  int Window(const std::string& title) const {
    int found = 0;
    for (const auto& [h, w] : windows_)
      if (w.made_as == title || w.title == title) found = h;
    return found;
  }
  // The titles of the windows made in window PARENT.
  std::vector<std::string> Made(int parent) const {
    static const std::regex made(R"(create \d+ child '(.*)' parent (\d+) .*)");
    std::vector<std::string> titles;
    std::smatch m;
    for (const std::string& l : lines_)
      if (std::regex_match(l, m, made) && std::stoi(m[2]) == parent) titles.push_back(m[1]);
    return titles;
  }
  bool Shown(int h) const {
    for (auto it = windows_.find(h); it != windows_.end(); it = windows_.find(it->second.parent)) {
      if (!it->second.shown) return false;
      if (it->second.top) return true;
    }
    return false;
  }
  // The window's client area on the desktop.
  Box Where(int h) const {
    Box b;
    bool first = true;
    for (auto it = windows_.find(h); it != windows_.end(); it = windows_.find(it->second.parent)) {
      if (first) b.w = it->second.w, b.h = it->second.h, first = false;
      b.x += it->second.x;
      b.y += it->second.y;
      if (it->second.top) break;
    }
    return b;
  }
  // The main window shown with its toolbar, as the program starts.
  bool Started() {
    int main = 0;
    return WaitFor([&] { return (main = Window("Glimro Application")) && Shown(main); }, "the main window") &&
           WaitFor([&] { return Shown(Window("Toggle command input mode")); }, "the toolbar");
  }
  // The command panel switched on: the window of its edit, 0 when it does
  // not show.
  int OpenCommandPanel() {
    Click(Where(Window("Toggle command input mode")));
    int edit = 0;
    return WaitFor([&] { return (edit = Window("Command")) && Shown(edit); }, "the command edit") ? edit : 0;
  }
  // The K-factors dialog opened from the Assign menu.
  bool OpenKFactors() {
    Click(Where(Window("Assign")));
    if (!WaitFor([&] { return Viewable("Menu Assign") && Window("K-factors..."); }, "the Assign pull-down"))
      return false;
    Click(Where(Window("K-factors...")));
    // Shown where the log places it, the pull-down gone: a click at once
    // finds its buttons.
    return WaitFor([&] { return Window(" Cancel ") && AtLoggedPlace(kKFactors) && !Viewable("Menu Assign"); },
                   "the K-factors dialog");
  }
  static constexpr const char* kKFactors = "Assign K-factors to Elements";

  // The window of the newest message box shown, 0 when none.
  int BoxShown() const {
    static const std::regex shown(R"(message box (\d+) shown)");
    int box = 0;
    std::smatch m;
    for (const std::string& l : lines_)
      if (std::regex_match(l, m, shown)) box = std::stoi(m[1]);
    return box;
  }
  // The rows of each list control as the window log last gave them, by
  // handle.
  std::map<int, std::vector<std::string>> Rows() const {
    static const std::regex rows(R"(rows (\d+):(.*))");
    std::map<int, std::vector<std::string>> out;
    std::smatch m;
    for (const std::string& l : lines_) {
      if (!std::regex_match(l, m, rows)) continue;
      std::vector<std::string>& v = out[std::stoi(m[1])];
      v.clear();
      const std::string all = m[2];
      for (size_t at = 0; at < all.size();) {
        const size_t bar = all.find(" | ", at + 1);
        v.push_back(all.substr(at + 1, (bar == std::string::npos ? all.size() : bar) - at - 1));
        at = bar == std::string::npos ? all.size() : bar + 2;
      }
    }
    return out;
  }
  // Waits for a list control whose rows ROWS accepts (WHAT it is); its
  // handle, 0 when none came.
  int ListWhere(const std::function<bool(const std::vector<std::string>&)>& rows, const std::string& what) {
    int list = 0;
    WaitFor(
        [&] {
          for (const auto& [h, r] : Rows())
            if (rows(r)) list = h;
          return list != 0;
        },
        what);
    return list;
  }
  // Clicks on the row ROW of list LIST (its first row shown at the top).
  void ClickRow(int list, int row) { Click(Where(list).x + 10, Where(list).y + 1 + 13 * row + 6); }
  int Parent(int h) const {
    const auto it = windows_.find(h);
    return it == windows_.end() ? 0 : it->second.parent;
  }
  // The top-level window whose title ends with TAIL, 0 when none.
  int TopEndingWith(const std::string& tail) const {
    for (const auto& [h, w] : windows_)
      if (w.top && w.title.size() >= tail.size() &&
          w.title.compare(w.title.size() - tail.size(), tail.size(), tail) == 0)
        return h;
    return 0;
  }
  std::string Title(int h) const {
    const auto it = windows_.find(h);
    return it == windows_.end() ? std::string() : it->second.title;
  }
  // Opens the pull-down MENU of the bar and chooses its entry ENTRY.
  bool Choose(const std::string& menu, const std::string& entry) {
    // The bar as the program lays it out after what it is doing now.
    Settle();
    Click(Where(Window(menu)));
    int row = 0;
    const auto found = [&] {
      const int popup = Window("Menu " + menu);
      for (const auto& [h, w] : windows_)
        if (popup && w.parent == popup && w.title == entry) row = h;
      return row != 0 && Viewable("Menu " + menu);
    };
    if (!WaitFor(found, "the " + menu + " pull-down")) return false;
    Click(Where(row));
    return true;
  }

  // The window that took the keyboard focus last, 0 when none did.
  int Focused() const {
    int focus = 0;
    for (const std::string& l : lines_)
      if (l.rfind("focus ", 0) == 0) focus = std::stoi(l.substr(6));
    return focus;
  }
  // The newest child of PARENT made with TITLE, 0 when none.
  int Child(int parent, const std::string& title) const {
    int found = 0;
    for (const auto& [h, w] : windows_)
      if (w.parent == parent && !w.top && w.made_as == title) found = h;
    return found;
  }

  // The graphics window: the window the screen driver made at its open.
  int GraphicsWindow() const {
    bool opened = false;
    for (const std::string& l : lines_) {
      if (l.rfind("screen open", 0) == 0) opened = true;
      if (opened && l.rfind("create ", 0) == 0) return std::stoi(l.substr(7));
    }
    return 0;
  }

  // ---- Input ----
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, 0);
    XSync(dpy_, False);
  }
  // Waits (a few seconds at most) until the program is not busy and the
  // server holds its top-level windows where the window log puts them: the
  // program logs a move before the server has it, and a click in between
  // lands on the window that was there.
  void Settle() {
    for (const auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
      Read();
      if (Idle() && InPlace()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Waits until the program is not busy and its log has been quiet for a
  // moment (what a dialog's opening sets in motion is done), five seconds
  // at most.
  void Quiet() {
    size_t seen = lines_.size();
    auto since = Clock::now();
    for (const auto until = since + std::chrono::seconds(5); Clock::now() < until;) {
      Read();
      if (lines_.size() != seen) {
        seen = lines_.size();
        since = Clock::now();
      } else if (Clock::now() - since > std::chrono::milliseconds(300) && Idle()) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  void Click(int x, int y) {
    Settle();
    MoveTo(x, y);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XTestFakeButtonEvent(dpy_, 1, False, 0);
    XSync(dpy_, False);
  }
  void Click(const Box& b) { Click(b.cx(), b.cy()); }
  void Key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(dpy_, sym);
    const bool shift = XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym;
    const KeyCode shift_key = XKeysymToKeycode(dpy_, XK_Shift_L);
    if (shift) XTestFakeKeyEvent(dpy_, shift_key, True, 0);
    XTestFakeKeyEvent(dpy_, code, True, 0);
    XTestFakeKeyEvent(dpy_, code, False, 0);
    if (shift) XTestFakeKeyEvent(dpy_, shift_key, False, 0);
    XSync(dpy_, False);
  }
  // SYM typed with the modifier key MOD held.
  void KeyWith(KeySym mod, KeySym sym) {
    const KeyCode m = XKeysymToKeycode(dpy_, mod);
    XTestFakeKeyEvent(dpy_, m, True, 0);
    Key(sym);
    XTestFakeKeyEvent(dpy_, m, False, 0);
    XSync(dpy_, False);
  }
  // The key symbol the server's keyboard map gives KEY with Shift held.
  KeySym Shifted(KeySym key) const { return XkbKeycodeToKeysym(dpy_, XKeysymToKeycode(dpy_, key), 0, 1); }
  // TEXT typed (without Return).
  void Keys(const std::string& text) {
    static const std::map<char, KeySym> named = {
        {' ', XK_space}, {'.', XK_period}, {'-', XK_minus}, {'\'', XK_apostrophe}, {';', XK_semicolon}};
    for (char c : text) {
      const auto n = named.find(c);
      Key(n != named.end() ? n->second : static_cast<KeySym>(c));
    }
  }
  // TEXT typed, then Return.
  void Type(const std::string& text) {
    Keys(text);
    Key(XK_Return);
  }
  // The field of DIALOG labelled LABEL clicked, its text replaced by TEXT
  // (Ctrl+A selects it); false when it does not show.
  bool Fill(int dialog, const std::string& label, const std::string& text) {
    Quiet();
    int field = 0;
    if (!WaitFor([&] { return (field = ShownChild(dialog, label)) && Shown(field + 1); }, "the field " + label))
      return false;
    ++field;  // made right after its label
    Click(Where(field));
    if (!WaitFor([&] { return Focused() == field; }, "the focus in " + label)) return false;
    KeyWith(XK_Control_L, XK_a);
    Keys(text);
    return WaitFor([&] { return Typed(field) >= static_cast<int>(text.size()); }, "the text in " + label);
  }
  // The changes of text (edit change, 0x300) sent since the focus went to
  // FIELD last.
  int Typed(int field) const {
    int n = 0;
    for (const std::string& l : lines_) {
      if (l == "focus " + std::to_string(field)) n = 0;
      if (l.find(" code 768") != std::string::npos) ++n;
    }
    return n;
  }
  // The newest child of PARENT made with TITLE that shows, 0 when none.
  int ShownChild(int parent, const std::string& title) const {
    int found = 0;
    for (const auto& [h, w] : windows_)
      if (w.parent == parent && !w.top && w.made_as == title && Shown(h)) found = h;
    return found;
  }
  // The button of DIALOG labelled LABEL that shows enabled (while a part
  // is attached, its own) once the dialog's callbacks are done, 0 when
  // none.
  int Button(int dialog, const std::string& label) {
    Quiet();
    int found = 0;
    for (const auto& [h, w] : windows_)
      if (w.parent == dialog && w.made_as == label && Shown(h) && w.enabled) found = h;
    return found;
  }
  // The text of the last message box answered, "" when none was.
  std::string AnsweredBox() const {
    const std::string log = ReadAll(log_);
    const std::string mark = "message box (error) \"\": ";
    const size_t at = log.rfind(mark);
    if (at == std::string::npos) return "";
    const size_t end = log.find(" -> OK\n", at);
    return log.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
  }
  // What the output window showed, as the window log has it.
  std::string OutputShown() const {
    std::string out;
    for (const std::string& l : lines_)
      if (l.rfind("output: ", 0) == 0) out += l.substr(8) + "\n";
    return out;
  }

  // The top-level X window named TITLE moved to (X, Y) as a window manager
  // moves it for the person; false when none is shown.
  bool MoveTop(const std::string& title, int x, int y) {
    const ::Window w = TopNamed(title);
    if (w) XMoveWindow(dpy_, w, x, y);
    XSync(dpy_, False);
    return w != 0;
  }

  // ---- The screen ----
  // The first top-level X window named TITLE that is shown, 0 when none.
  ::Window TopNamed(const std::string& title) const {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes a{};
      if (XFetchName(dpy_, kids[i], &name) && name) {
        if (title == name && XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable) found = kids[i];
        XFree(name);
      }
    }
    if (kids) XFree(kids);
    return found;
  }
  // True when a top-level X window named TITLE is shown.
  bool Viewable(const std::string& title) const { return TopNamed(title) != 0; }
  // True when the top-level X window named TITLE is shown where the window
  // log last placed it.
  bool AtLoggedPlace(const std::string& title) const {
    const ::Window w = TopNamed(title);
    int x = 0, y = 0;
    ::Window child = 0;
    if (!w || !XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child)) return false;
    const Box b = Where(Window(title));
    return x == b.x && y == b.y;
  }
  // The pixels of the desktop box B, row by row (0xRRGGBB).
  std::vector<unsigned long> Pixels(const Box& b) const {
    std::vector<unsigned long> v;
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), b.x, b.y, static_cast<unsigned>(b.w),
                            static_cast<unsigned>(b.h), AllPlanes, ZPixmap);
    if (!img) return v;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) v.push_back(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    return v;
  }

  // The program's exit status; -1 when it did not end in time (a failure
  // with the window log's tail and the program's output) or ended by a
  // signal.
  int Exit(int seconds = 60) {
    int status = -1;
    WaitFor(
        [&] {
          int st = 0;
          if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
          pid_ = -1;
          status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
          return true;
        },
        "the program's end", seconds);
    return status;
  }

 private:
  struct Win {
    int parent = 0;
    bool top = false;
    std::string made_as, title;
    int x = 0, y = 0, w = 0, h = 0;
    bool shown = false;
    bool enabled = true;
  };

  // True unless the last cursor the program set is the busy one.
  bool Idle() const {
    for (auto l = lines_.rbegin(); l != lines_.rend(); ++l)
      if (l->rfind("cursor ", 0) == 0) return *l != "cursor wait";
    return true;
  }
  // True when each shown top-level window of the log stands in the server
  // where the log puts it (a title the program changed may reach the log
  // later than the server, so only the places are compared).
  bool InPlace() const {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &kids, &n)) return false;
    std::vector<Box> server;
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy_, kids[i], &a) && a.map_state == IsViewable)
        server.push_back(Box{a.x + a.border_width, a.y + a.border_width, a.width, a.height});
    }
    if (kids) XFree(kids);
    for (const auto& [h, w] : windows_) {
      if (w.top && w.shown && std::none_of(server.begin(), server.end(), [&](const Box& b) {
            return b.x == w.x && b.y == w.y && b.w == w.w && b.h == w.h;
          }))
        return false;
    }
    return true;
  }

  // New lines of the window log into the windows.
  void Read() {
    std::ifstream in(log_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    offset_ += chunk.size();
    partial_ += chunk;
    static const std::regex place(
        R"((create|move) (\d+) (top|child) '(.*)' parent (\d+) at (-?\d+),(-?\d+) size (\d+)x(\d+) (shown|hidden))");
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos; partial_.erase(0, nl + 1)) {
      const std::string l = partial_.substr(0, nl);
      lines_.push_back(l);
      std::smatch m;
      if (std::regex_match(l, m, place)) {
        Win& w = windows_[std::stoi(m[2])];
        if (m[1] == "create") w.made_as = m[4];
        w.top = m[3] == "top";
        w.title = m[4];
        w.parent = std::stoi(m[5]);
        w.x = std::stoi(m[6]), w.y = std::stoi(m[7]), w.w = std::stoi(m[8]), w.h = std::stoi(m[9]);
        w.shown = m[10] == "shown";
      } else if (l.rfind("show ", 0) == 0 || l.rfind("hide ", 0) == 0) {
        windows_[std::stoi(l.substr(5))].shown = l[0] == 's';
      } else if (l.rfind("destroy ", 0) == 0) {
        windows_.erase(std::stoi(l.substr(8)));
      } else if (l.rfind("enable ", 0) == 0 || l.rfind("disable ", 0) == 0) {
        windows_[std::stoi(l.substr(l.find(' ') + 1))].enabled = l[0] == 'e';
      }
    }
  }

  fs::path folder_, log_;
  Display* dpy_ = nullptr;
  pid_t pid_ = -1;
  size_t offset_ = 0;
  std::string partial_;
  std::vector<std::string> lines_;
  std::map<int, Win> windows_;
};

class X11Session : public ExampleRuns {};

// A session on the example's database: the command panel switched on, a
// display typed with the pointer over the command edit and seen on the
// screen, a pull-down closed by Esc and by a click outside, a dialog that a
// typed command showed gone with the aborted command, and a pick on a
// usage-factor display answered at "Element Name?".
TEST_F(X11Session, TypingMenusDialogsThePictureAndAPick) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11", example::ExampleOptions(), "EXAMPLE");
  const RunResult made = RunAfterClimate(folder,
                                         "CREATE WELD-NORMAL-LINE 'Toe line' NODES 1 2 45 INCLUDE W1\n"
                                         "RUN FATIGUE-CHECK R1 'Example fatigue run' ELEMENT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(made.code, 0) << made.out;

  Session s(server.name(), folder);
  ASSERT_TRUE(s.connected());
  // The program starts in graphics mode on the database.
  ASSERT_TRUE(s.Started());

  // The command panel on; a display typed with the pointer over the edit.
  const int edit = s.OpenCommandPanel();
  ASSERT_NE(edit, 0);
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("DISPLAY SUPERELEMENT");
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("DISPLAY SUPERELEMENT"); }, "DISPLAY in the journal"));
  // The model on the screen: white edges on the black graphics area.
  int graphics = 0;
  ASSERT_TRUE(s.WaitFor([&] { return (graphics = s.GraphicsWindow()) != 0; }, "the graphics window"));
  const Box area = s.Where(graphics);
  const Box middle{area.x + area.w / 5, area.y + area.h / 3, area.w * 3 / 5, area.h / 3};
  int black = 0, white = 0;
  EXPECT_TRUE(s.WaitFor(
      [&] {
        const std::vector<unsigned long> p = s.Pixels(middle);
        black = static_cast<int>(std::count(p.begin(), p.end(), 0x000000ul));
        white = static_cast<int>(std::count(p.begin(), p.end(), 0xFFFFFFul));
        return black > static_cast<int>(p.size()) * 8 / 10 && white > 300;
      },
      "the model's edges in the graphics area"))
      << black << " black and " << white << " white pixels";

  // A pull-down closes on Esc, and on a click outside it. Display shows
  // one "Plot": the entry for line mode stays out.
  for (int way = 0; way < 2; ++way) {
    s.Click(s.Where(s.Window("Display")));
    int menu = 0;
    ASSERT_TRUE(s.WaitFor([&] { return (menu = s.Window("Menu Display")) && s.Viewable("Menu Display"); },
                          "the Display pull-down"));
    if (way == 0) {
      s.Key(XK_Escape);
    } else {
      s.Click(s.Where(s.Window("Output")));
    }
    EXPECT_TRUE(s.WaitFor([&] { return !s.Viewable("Menu Display"); }, way == 0 ? "Esc" : "a click outside"));
    // Its entries are all in the log once it is gone.
    ASSERT_TRUE(s.WaitFor([&] { return s.Logged("destroy " + std::to_string(menu)) == 1; }, "the pull-down's end"));
    const std::vector<std::string> entries = s.Made(menu);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Plot"), 1) << ::testing::PrintToString(entries);
  }

  // The K-factors dialog, opened from the menu and cancelled, is shown
  // again by the typed command and goes when the command is aborted.
  const std::string dialog = Session::kKFactors;
  ASSERT_TRUE(s.OpenKFactors());
  s.Click(s.Where(s.Window(" Cancel ")));
  ASSERT_TRUE(s.WaitFor([&] { return !s.Viewable(dialog); }, "Cancel"));
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("ASSIGN K-FACTORS");
  EXPECT_TRUE(s.WaitFor([&] { return s.Viewable(dialog); }, "the dialog of the typed command"));
  s.Type("..");
  EXPECT_TRUE(s.WaitFor([&] { return !s.Viewable(dialog); }, "the aborted command's dialog to go"));

  // A click on an element of the usage-factor display while "Element
  // Name?" is asked: the element's name goes into the command line.
  s.Type("DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0");
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("DISPLAY FATIGUE-CHECK-RESULTS"); }, "the usage-factor display"));
  // The first of the strip's four elements: the drawn line nearest to the
  // middle of the edges in the column an eighth of the strip from its left
  // end. The journal has the command once the picture is drawn, but the
  // screen may still show a part of it for a moment; a click on a line
  // shown hits, as every line shown is one of the whole picture, whereas a
  // point worked out from a part may lie between the lines of the whole.
  const Box g = s.Where(graphics);
  Box element;
  ASSERT_TRUE(s.WaitFor(
      [&] {
        const Box inner{g.x, g.y + g.h / 5, g.w, g.h * 3 / 5};  // below the title and the legend
        const std::vector<unsigned long> p = s.Pixels(inner);
        const auto edge = [&](int x, int y) {
          const unsigned long c = p[static_cast<size_t>(y * inner.w + x)];
          return c != 0x000000 && c != 0xFFFFFF;
        };
        int left = inner.w, right = -1;
        for (int y = 0; y < inner.h; ++y)
          for (int x = 0; x < inner.w; ++x)
            if (edge(x, y)) left = std::min(left, x), right = std::max(right, x);
        if (right - left < 40) return false;
        const int cx = left + (right - left) / 8;
        int top = inner.h, bottom = -1;
        for (int y = 0; y < inner.h; ++y)
          if (edge(cx, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        if (bottom - top <= 20) return false;
        const int cy = (top + bottom) / 2;
        int nearest = -1;
        for (int y = 0; y < inner.h; ++y)
          for (int x = 0; x < inner.w; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (edge(x, y) && (nearest < 0 || d < nearest)) nearest = d, element = {inner.x + x, inner.y + y, 1, 1};
          }
        return true;
      },
      "the elements drawn in colour"));
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("SELECT ELEMENTS ONLY ELEMENT");
  s.Click(element.x, element.y);
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("pick ") == 1; }, "the pick"));
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Key(XK_Return);
  EXPECT_TRUE(s.WaitFor([&] { return s.Journaled("SELECT ELEMENTS ONLY ELEMENT "); }, "the picked element's command"));
  // The same click while the weld normal line's assignment asks "Element
  // Name?" (its dialog never opened, so none covers the picture): the pick
  // reaches the element selection, which does not pick.
  s.Type("ASSIGN WELD-NORMAL-LINE ON W1 ELEMENT");
  s.Click(element.x, element.y);
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("pick ") == 2; }, "the second pick"));
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("..");
  s.Type("EXIT");
  EXPECT_EQ(s.Exit(), 0);
  const std::string said = ReadAll(folder / "VERGOL.MLG");
  EXPECT_NE(said.find("Picked: Member:"), std::string::npos) << said;
  EXPECT_NE(said.find("SFSELE Action not implemented: Ass+Wld+Nrml+Mem+Pck"), std::string::npos) << said;
}

// Input refused in a dialog field is shown in a message box drawn on the
// screen: while it is up the dialog's Cancel does nothing; Return answers
// it, and the program goes on and ends normally.
TEST_F(X11Session, RefusedInputInAMessageBox) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11box", example::ExampleOptions(), "EXAMPLE");
  const RunResult made = RunAfterClimate(folder, "ASSIGN K-FACTORS ALL 1 1.5 1 1 1\n");
  ASSERT_EQ(made.code, 0) << made.out;

  Session s(server.name(), folder);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  const std::string dialog = Session::kKFactors;
  ASSERT_TRUE(s.OpenKFactors());
  // The weld stress concentration, stored as 1.5, becomes "1.5x": its
  // field is made right after its label.
  int field = 0;
  ASSERT_TRUE(s.WaitFor(
      [&] {
        const int label = s.Window("Weld stress concentration");
        return label && (field = label + 1) && s.Shown(field);
      },
      "the weld factor's field"));
  const Box f = s.Where(field);
  s.Click(f.x + f.w - 3, f.cy());
  // Keys go to the field once the click has given it the focus; Return
  // once the field has noted its change.
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("focus " + std::to_string(field)) > 0; }, "the field's focus"));
  s.Key(XK_x);
  ASSERT_TRUE(s.WaitFor([&] { return s.LoggedWith(" code 768") > 0; }, "the field's change (edit change, 0x300)"));
  s.Key(XK_Return);

  int box = 0;
  ASSERT_TRUE(s.WaitFor([&] { return (box = s.BoxShown()) && s.Shown(box); }, "the message box"));
  EXPECT_EQ(s.Logged("message box (error)"), 0);  // not answered yet
  // Drawn: the light grey box with black text and the red error icon.
  const Box b = s.Where(box);
  int grey = 0, black = 0, red = 0;
  EXPECT_TRUE(s.WaitFor(
      [&] {
        const std::vector<unsigned long> p = s.Pixels(b);
        grey = static_cast<int>(std::count(p.begin(), p.end(), 0xC0C0C0ul));
        black = static_cast<int>(std::count(p.begin(), p.end(), 0x000000ul));
        red = static_cast<int>(std::count(p.begin(), p.end(), 0xC80000ul));
        return grey > static_cast<int>(p.size()) / 2 && black > 100 && red > 300;
      },
      "the box drawn on the screen"))
      << grey << " grey, " << black << " black, " << red << " red pixels";

  // Held: a click on Cancel while the box is up is taken and dropped; the
  // dialog is still there after the answer.
  // (At its left end: the later click in its middle is no double click.)
  const int cancel = s.Window(" Cancel ");
  s.Click(s.Where(cancel).x + 3, s.Where(cancel).cy());
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("event button-up " + std::to_string(cancel)) > 0; }, "the held click"));
  s.MoveTo(b.cx(), b.cy());
  s.Key(XK_Return);
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("message box (error) \"\": ") == 1; }, "the box answered"));
  EXPECT_EQ(s.Logged("destroy " + std::to_string(box)), 1);
  EXPECT_TRUE(s.Viewable(dialog));

  // The program goes on: the field mended (else leaving it refuses it
  // again), Cancel closes the dialog, EXIT typed ends it.
  s.MoveTo(f.cx(), f.cy());
  s.Key(XK_BackSpace);
  ASSERT_TRUE(s.WaitFor([&] { return s.LoggedWith(" code 768") > 1; }, "the field mended"));
  // Tab moves the focus on by one tab stop; Shift+Tab, which the keyboard
  // sends as ISO_Left_Tab, back to the field.
  ASSERT_EQ(s.Shifted(XK_Tab), static_cast<KeySym>(XK_ISO_Left_Tab));
  s.Key(XK_Tab);
  ASSERT_TRUE(s.WaitFor([&] { return s.Focused() != field && s.Focused() != 0; }, "Tab"));
  s.KeyWith(XK_Shift_L, XK_Tab);
  EXPECT_TRUE(s.WaitFor([&] { return s.Focused() == field; }, "Shift+Tab"));
  s.Click(s.Where(s.Window(" Cancel ")));
  ASSERT_TRUE(s.WaitFor([&] { return !s.Viewable(dialog); }, "Cancel"));
  const int edit = s.OpenCommandPanel();
  ASSERT_NE(edit, 0);
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("EXIT");
  EXPECT_EQ(s.Exit(), 0);
}

// A list's answer refused by the list and given again in parentheses, typed
// in the command panel on the screen: the command is journaled as one line
// with its list closed, and the session's journal replayed into a copy of
// the database stores what the session stored.
TEST_F(X11Session, AnAnswerInParenthesesAfterARefusedOneIsJournaledClosed) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11answer", example::ExampleOptions(), "EXAMPLE");
  ASSERT_EQ(Run(folder, "commands.inp").code, 0);
  const fs::path replay = dir_.path() / "x11answer_replay";
  fs::copy(folder, replay, fs::copy_options::recursive);
  const fs::path journal = folder / "FATIGUE.JNL";
  const size_t before = ReadAll(journal).size();

  Session s(server.name(), folder);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  const int edit = s.OpenCommandPanel();
  ASSERT_NE(edit, 0);
  for (const char* line : {"DELETE RUN-CASE", "NOPE", "( R1 )", "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5"}) {
    s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
    s.Type(line);
  }
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.5"); }, "the ASSIGN"));
  s.MoveTo(s.Where(edit).cx(), s.Where(edit).cy());
  s.Type("EXIT");
  EXPECT_EQ(s.Exit(), 0);

  std::string commands;
  std::istringstream journaled(ReadAll(journal).substr(before));
  for (std::string line; std::getline(journaled, line);)
    if (!line.empty() && line[0] != '%') commands += line + "\n";
  EXPECT_EQ(commands, "DELETE RUN-CASE ( INCLUDE R1 )\nASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.5\n");
  std::ofstream(replay / "journal.txt") << commands << "EXIT\n";
  const RunResult again =
      RunVergol(replay, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (replay / "journal.txt").string());
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(
      vtest::StoredDifference(vtest::StoredData(folder / "FATIGUE.MOD"), vtest::StoredData(replay / "FATIGUE.MOD")),
      "");
}

// The width a list gives its rows' text: its client width less its
// borders and, when it has more rows than it shows, its scroll bar (the
// layer's font is 7 pixels a character).
bool RowsFit(const Box& list, const std::vector<std::string>& rows) {
  const bool bar = static_cast<int>(rows.size()) > (list.h - 2) / 13;
  for (const std::string& r : rows)
    if (7 * static_cast<int>(r.size()) > list.w - 2 * 3 - (bar ? 16 : 0)) return false;
  return true;
}

// A day's reports and plot: PRINT RUN from the Print menu and PRINT
// FATIGUE-CHECK-RESULTS from its dialog put their tables into the print
// window, which is shown, and none of their lines on the standard output;
// the Format list of Set > Plot offers the formats that line mode lists,
// and POSTSCRIPT chosen there makes Display > Plot write a PostScript
// file.
TEST_F(X11Session, ReportsInThePrintWindowAndAPlotFormatChosenFromItsList) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11day", example::ExampleOptions(), "EXAMPLE");
  ASSERT_EQ(Run(folder, "commands.inp").code, 0);
  // The formats line mode lists at the field.
  std::ofstream(folder / "formats.inp") << "SET PLOT : : : ?\n..\nEXIT\n";
  const RunResult listed =
      RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "formats.inp").string());
  const size_t from = listed.out.find("# \n"), to = listed.out.find("Format?");
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << listed.out;
  std::vector<std::string> formats;
  std::istringstream words(listed.out.substr(from + 3, to - from - 3));
  for (std::string w; words >> w;) formats.push_back(w);
  ASSERT_EQ(formats.size(), 6u) << listed.out;

  Session s(server.name(), folder);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  // The print window, made at the start, is not shown before a report.
  const int print = s.TopEndingWith("    Print");
  ASSERT_NE(print, 0);
  EXPECT_FALSE(s.Viewable(s.Title(print)));
  ASSERT_TRUE(s.Choose("Print", "Run"));
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable(s.Title(print)); }, "the print window"));
  ASSERT_TRUE(s.Choose("Print", "Fatigue Check Results..."));
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable("Print Fatigue Check Results"); }, "the print dialog"));
  const auto has_r1 = [](const std::vector<std::string>& r) { return std::find(r.begin(), r.end(), "R1") != r.end(); };
  const int runs = s.ListWhere(has_r1, "the list of runs");
  ASSERT_NE(runs, 0);
  const std::vector<std::string> run_rows = s.Rows()[runs];
  s.ClickRow(runs, static_cast<int>(std::find(run_rows.begin(), run_rows.end(), "R1") - run_rows.begin()));
  s.Click(s.Where(s.Window("  OK  ")));
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("PRINT FATIGUE-CHECK-RESULTS"); }, "the printout"));
  // The tables' text drawn in the print window.
  EXPECT_TRUE(s.WaitFor(
      [&] {
        const std::vector<unsigned long> p = s.Pixels(s.Where(print));
        return std::count(p.begin(), p.end(), 0x000000ul) > 1000;
      },
      "the tables in the print window"));
  // A click into the print window gives it the keyboard: Ctrl+Home shows
  // the tables' first lines, PageDown scrolls on.
  const int print_edit = s.Child(print, "Print");
  ASSERT_NE(print_edit, 0);
  const Box text = s.Where(print_edit);
  s.Click(text.cx(), text.cy());
  ASSERT_TRUE(s.WaitFor([&] { return s.Focused() == print_edit; }, "the print window's focus"));
  const std::vector<unsigned long> at_end = s.Pixels(text);
  s.KeyWith(XK_Control_L, XK_Home);
  std::vector<unsigned long> at_start;
  ASSERT_TRUE(s.WaitFor([&] { return (at_start = s.Pixels(text)) != at_end; }, "the first lines after Ctrl+Home"));
  s.Key(XK_Next);
  EXPECT_TRUE(s.WaitFor([&] { return s.Pixels(text) != at_start; }, "the print window scrolled by PageDown"));

  // Set > Plot: its Format list offers the formats; POSTSCRIPT chosen.
  ASSERT_TRUE(s.Choose("Set", "Plot..."));
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable("Set Plot Options"); }, "the plot options"));
  const int list =
      s.ListWhere([&](const std::vector<std::string>& r) { return r == formats; }, "the formats in the Format list");
  ASSERT_NE(list, 0);
  EXPECT_TRUE(RowsFit(s.Where(list), formats)) << s.Where(list).w;
  const int ps = static_cast<int>(std::find(formats.begin(), formats.end(), "POSTSCRIPT") - formats.begin());
  s.ClickRow(list, ps);
  s.Click(s.Where(s.Window("  OK  ")));
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("POSTSCRIPT"); }, "the plot options set"));
  ASSERT_TRUE(s.Choose("Display", "Superelement"));
  ASSERT_TRUE(s.WaitFor([&] { return s.GraphicsWindow() != 0; }, "the picture"));
  ASSERT_TRUE(s.Choose("Display", "Plot"));
  EXPECT_TRUE(s.WaitFor([&] { return ReadAll(folder / "FATIGUE.PS").rfind("%!PS", 0) == 0; }, "the PostScript file"));

  ASSERT_TRUE(s.Choose("File", "Exit"));
  EXPECT_EQ(s.Exit(), 0);
  // None of the tables' lines on the standard output.
  const std::string out = ReadAll(folder / "run.log");
  for (const char* line : {"Current selection of executed Runs", "UsagFactor", "Run Name : R1"})
    EXPECT_EQ(out.find(line), std::string::npos) << line << "\n" << out;
}

// Each entry of the lists of DALMURIN's Display Response Variable fits
// inside its list.
TEST_F(X11Session, DalmurinResponseVariableListsShowTheirEntriesWhole) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = dir_.path() / "x11dalmurin";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));

  Session s(server.name(), folder, kDalmurinMenuFile);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.Choose("Display", "Response Variable..."));
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable("Display Response Variables"); }, "the dialog"));
  const int dialog = s.Window("Display Response Variables");
  std::map<int, std::vector<std::string>> lists;
  ASSERT_TRUE(s.WaitFor(
      [&] {
        lists.clear();
        for (const auto& [h, rows] : s.Rows())
          if (s.Parent(h) == dialog && s.Shown(h)) lists[h] = rows;
        return lists.size() >= 2;
      },
      "the lists filled"));
  for (const auto& [h, rows] : lists) {
    EXPECT_FALSE(rows.empty());
    EXPECT_TRUE(RowsFit(s.Where(h), rows)) << s.Where(h).w << " pixels for " << ::testing::PrintToString(rows);
  }
  unsetenv("KALIX_WRK");
}

// An error in the menu description is shown in a message box on the
// screen; when it is answered the program ends with status 1.
TEST_F(X11Session, MenuErrorInAMessageBox) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11menu", example::ExampleOptions(), "EXAMPLE");
  std::ofstream(folder / "bad.mnu") << "TEST:\nMenuBar \"Test\" {\n  Bogus \"Item\"\n}\n";
  Session s(server.name(), folder, "bad.mnu");
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.WaitFor([&] { return s.BoxShown() && s.Viewable("Error in menu file"); }, "the menu error's box"));
  EXPECT_EQ(s.Logged("message box (error)"), 0);  // not answered yet
  s.Click(s.Where(s.Window("OK")));
  EXPECT_EQ(s.Exit(), 1);
  EXPECT_TRUE(s.WaitFor([&] { return s.Logged("message box (error) \"Error in menu file\": ") == 1; }, "the answer"));
}

// The commands of a journal after its first BEFORE characters.
std::string JournaledSince(const fs::path& journal, size_t before) {
  std::string commands;
  std::istringstream in(ReadAll(journal).substr(before));
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '%') commands += line + "\n";
  return commands;
}

// A request refused after OK while its dialog is up tells why where the
// person looks: in a message box over the dialog, with the lines the output
// window took (and keeps); the dialog stays, nothing is journaled. Each
// case's dialog is opened from its menu, its fields typed, OK clicked, the
// box answered by Return and the dialog cancelled; the fatigue program's
// cases in one session, DALMURIN's in another.
TEST_F(X11Session, ARefusalAfterOkIsToldInAMessageBox) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  struct Case {
    bool dalmurin;
    const char* menu;
    const char* entry;
    const char* dialog;
    std::vector<std::string> lists;                           // the first row chosen in each
    std::vector<std::pair<std::string, std::string>> fields;  // label, text
    const char* reason;
  };
  const Case cases[] = {
      {false,
       "Assign",
       "K-factors...",
       "Assign K-factors to Elements",
       {},
       {{"Element Name", "99"}},
       "99 does not exist."},
      {false,
       "Define",
       "Shell Fatigue Constants...",
       "Define Shell Fatigue Constants",
       {},
       {{"Target Fatigue Life", "1E33"}},
       "A target fatigue life of 1.0E+33 years is"},
      {true,
       "Create",
       "Short Term Response...",
       "Create Short Term Response",
       {"Response Variables", "Wave Directions"},
       {{"Spectrum Prefix", "NOPE"}, {"First Spectrum", "1"}, {"Last Spectrum", "1"}},
       "NOPE"},
      {true,
       "Create",
       "Response Spectrum...",
       "Create Response Spectrum",
       {"Wave Directions", "Wave Spectra"},
       {},
       "No response variable is selected."},
      {true, "File", "Read...", "Read Hydrodynamic Results", {}, {{"Name", "NOFILE.KIF"}}, "NOFILE.KIF"},
      {true,
       "Create",
       "Response Variable...",
       "Create Response Variable",
       {},
       {},
       "Name?  It has no value, and the request needs one."},
  };
  const fs::path fatigue = Folder("x11refused", example::ExampleOptions(), "EXAMPLE");
  ASSERT_EQ(Run(fatigue, "commands.inp").code, 0);
  const fs::path dalmurin = dir_.path() / "x11refused_dalmurin";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(dalmurin));
  for (const bool of_dalmurin : {false, true}) {
    const fs::path folder = of_dalmurin ? dalmurin : fatigue;
    const size_t before = ReadAll(folder / "FATIGUE.JNL").size();
    Session s(server.name(), folder, of_dalmurin ? kDalmurinMenuFile : "");
    ASSERT_TRUE(s.connected());
    ASSERT_TRUE(s.Started());
    for (const Case& c : cases) {
      if (c.dalmurin != of_dalmurin) continue;
      SCOPED_TRACE(c.dialog);
      ASSERT_TRUE(s.Choose(c.menu, c.entry));
      int dialog = 0;
      ASSERT_TRUE(s.WaitFor([&] { return s.Viewable(c.dialog) && (dialog = s.Window(c.dialog)); }, c.dialog));
      for (const std::string& list : c.lists) {
        s.Quiet();
        const int label = s.ShownChild(dialog, list);
        ASSERT_NE(label, 0) << list;
        s.ClickRow(label + 1, 0);  // the list, made right after its label
      }
      for (const auto& [label, text] : c.fields) ASSERT_TRUE(s.Fill(dialog, label, text));
      int ok = 0;
      ASSERT_TRUE(s.WaitFor([&] { return (ok = s.Button(dialog, "  OK  ")) != 0; }, "the OK button"));
      const int boxes = s.Logged("message box (error) ");
      s.Click(s.Where(ok));
      int box = 0;
      ASSERT_TRUE(s.WaitFor([&] { return (box = s.BoxShown()) && s.Shown(box); }, "the box"));
      s.MoveTo(s.Where(box).cx(), s.Where(box).cy());
      s.Key(XK_Return);
      ASSERT_TRUE(s.WaitFor([&] { return s.Logged("message box (error) ") > boxes; }, "the box answered"));
      EXPECT_NE(s.AnsweredBox().find(c.reason), std::string::npos) << s.AnsweredBox();
      EXPECT_NE(s.OutputShown().find(c.reason), std::string::npos) << s.OutputShown();
      EXPECT_TRUE(s.Viewable(c.dialog));
      // Cancel (a part's Cancel first takes the part back).
      for (int part = 0; part < 2 && s.Viewable(c.dialog); ++part) s.Click(s.Where(s.Button(dialog, " Cancel ")));
      ASSERT_TRUE(s.WaitFor([&] { return !s.Viewable(c.dialog); }, "Cancel"));
    }
    ASSERT_TRUE(s.Choose("File", "Exit"));
    EXPECT_EQ(s.Exit(), 0);
    EXPECT_EQ(JournaledSince(folder / "FATIGUE.JNL", before), "");
  }
  unsetenv("KALIX_WRK");
}

// Return in a field of Create Wave Spectrum checks the field and presses
// OK, the default button: with valid values the spectrum is created and
// journaled; with a value out of range the field's check refuses it in a
// message box, as OK does, and the dialog stays; Esc then cancels it. The
// journal replayed in line mode creates the same spectrum.
TEST_F(X11Session, ReturnInAFieldPressesOkAndEscCancels) {
  vtest::Xvfb server("1024x768x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = dir_.path() / "x11return";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  const size_t before = ReadAll(folder / "FATIGUE.JNL").size();
  const std::string dialog_title = "Create Wave Spectrum";
  Session s(server.name(), folder, kDalmurinMenuFile);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  const auto open = [&] {
    int dialog = 0;
    EXPECT_TRUE(s.Choose("Create", "Wave Spectrum..."));
    EXPECT_TRUE(s.WaitFor([&] { return s.Viewable(dialog_title) && (dialog = s.Window(dialog_title)); }, "the dialog"));
    return dialog;
  };
  int dialog = open();
  ASSERT_NE(dialog, 0);
  ASSERT_TRUE(s.Fill(dialog, "Name", "WSRET"));
  ASSERT_TRUE(s.Fill(dialog, "Significant Wave Height", "4.5"));
  ASSERT_TRUE(s.Fill(dialog, "Zero Upcrossing Period", "9"));
  s.Key(XK_Return);
  ASSERT_TRUE(s.WaitFor([&] { return s.Journaled("WSRET"); }, "the spectrum journaled"));
  EXPECT_TRUE(s.WaitFor([&] { return !s.Viewable(dialog_title); }, "the dialog closed by its OK"));

  // A value out of range: the field's check refuses it in a box; the
  // dialog stays, and Esc cancels it.
  dialog = open();
  ASSERT_NE(dialog, 0);
  ASSERT_TRUE(s.Fill(dialog, "Name", "WSBAD"));
  ASSERT_TRUE(s.Fill(dialog, "Significant Wave Height", "4.5"));
  ASSERT_TRUE(s.Fill(dialog, "Zero Upcrossing Period", "-9"));
  const int boxes = s.Logged("message box (error) ");
  s.Key(XK_Return);
  int box = 0;
  ASSERT_TRUE(s.WaitFor([&] { return (box = s.BoxShown()) && s.Shown(box); }, "the field's box"));
  s.MoveTo(s.Where(box).cx(), s.Where(box).cy());
  s.Key(XK_Return);
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("message box (error) ") > boxes; }, "the box answered"));
  EXPECT_NE(s.AnsweredBox().find("-9"), std::string::npos) << s.AnsweredBox();
  EXPECT_TRUE(s.Viewable(dialog_title));
  s.MoveTo(s.Where(dialog).cx(), s.Where(dialog).cy());
  s.Key(XK_Escape);
  EXPECT_TRUE(s.WaitFor([&] { return !s.Viewable(dialog_title); }, "Esc"));
  ASSERT_TRUE(s.Choose("File", "Exit"));
  EXPECT_EQ(s.Exit(), 0);
  const std::string journaled = JournaledSince(folder / "FATIGUE.JNL", before);
  EXPECT_EQ(journaled.find("WSBAD"), std::string::npos) << journaled;

  // The journal replayed in line mode on a new database stores WSRET as the
  // session did.
  const fs::path again = dir_.path() / "x11return_again";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(again));
  std::ofstream(again / "replay.inp") << journaled;
  std::ofstream(again / "print.inp") << "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( WSRET )\nEXIT\n";
  const std::string line = "-L /MENUFILE=" + kDalmurinMenuFile + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old";
  ASSERT_EQ(RunVergol(again, line, (again / "replay.inp").string()).code, 0);
  const RunResult printed = RunVergol(again, line, (again / "print.inp").string());
  const RunResult stored = RunVergol(folder, line, (again / "print.inp").string());
  unsetenv("KALIX_WRK");
  // The spectrum's row of the print: its Hs, Tz and peak frequency.
  const auto table = [](const std::string& out) {
    const size_t at = out.find("\nWSRET ");
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at + 1) - at);
  };
  EXPECT_NE(table(stored.out), "") << stored.out;
  EXPECT_EQ(table(printed.out), table(stored.out));
}

// On a desktop of 1280 x 1024 the output window's last line stays in view:
// after a display (the main window grown round its picture) and a report,
// neither the print window nor a dialog covers it. A dialog the person
// moved keeps its place when its layout changes.
TEST_F(X11Session, WindowsLeaveTheOutputWindowsLastLineInView) {
  vtest::Xvfb server("1280x1024x24");
  VTEST_NEED_XVFB(server);
  const fs::path folder = Folder("x11places", example::ExampleOptions(), "EXAMPLE");
  ASSERT_EQ(Run(folder, "commands.inp").code, 0);
  Session s(server.name(), folder);
  ASSERT_TRUE(s.connected());
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.Choose("Display", "Superelement"));
  ASSERT_TRUE(s.WaitFor([&] { return s.GraphicsWindow() != 0; }, "the picture"));
  ASSERT_TRUE(s.Choose("Print", "Run"));
  const int print = s.TopEndingWith("    Print");
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable(s.Title(print)); }, "the print window"));
  ASSERT_TRUE(s.OpenKFactors());
  const int dialog = s.Window(Session::kKFactors);
  s.Settle();
  // The output window's last line: the bottom line of its text.
  const Box out = s.Where(s.Window("Output"));
  const Box last{out.x, out.y + out.h - 16 - 13, out.w, 13};
  const auto covers = [](const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  for (const int window : {print, dialog}) {
    EXPECT_TRUE(s.Shown(window)) << s.Title(window);
    EXPECT_FALSE(covers(s.Where(window), last)) << s.Title(window);
  }

  // Element Selection moved by the person (the desktop moves it, as a
  // window manager does), then its layout changed by choosing Element.
  s.Click(s.Where(s.Button(dialog, "Select...")));
  const std::string title = "Element Selection";
  int selection = 0;
  ASSERT_TRUE(s.WaitFor([&] { return s.Viewable(title) && (selection = s.Window(title)); }, title));
  s.Settle();
  const Box was = s.Where(selection);
  const Box moved{400, 480, was.w, was.h};  // over the picture, with room to grow
  ASSERT_TRUE(s.MoveTop(title, moved.x, moved.y));
  ASSERT_TRUE(s.WaitFor([&] { return s.Logged("desktop moved " + std::to_string(selection)) == 1; }, "the move"));
  s.Quiet();
  s.Click(s.Where(s.ShownChild(selection, "Element")));
  ASSERT_TRUE(s.WaitFor([&] { return s.Where(selection).w != was.w || s.Where(selection).h != was.h; },
                        "the layout for Element"));
  s.Settle();
  EXPECT_EQ(s.Where(selection).x, moved.x);
  EXPECT_EQ(s.Where(selection).y, moved.y);
  s.Click(s.Where(s.Button(selection, " Cancel ")));
  s.Click(s.Where(s.Button(dialog, " Cancel ")));
  ASSERT_TRUE(s.Choose("File", "Exit"));
  EXPECT_EQ(s.Exit(), 0);
}

}  // namespace
}  // namespace sf::test
