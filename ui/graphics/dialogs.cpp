// Modal dialogs of graphics mode (the start dialog and the file dialog),
// the pick hook of the graphics window and the message window.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/env.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/graphics/journal_walk.h"
#include "ui/graphics/picking.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

// A modal dialog of labelled text fields and OK / Cancel.
struct Field {
  std::string label;
  std::string value;
  std::vector<std::string> choices;  // a click cycles through them
  // Filled in by RunModal once the field's window exists; callers pass 0.
  int handle = 0;
};

// Callers fill in title, heading, fields and focus, run RunModal, then read the field values back.
// The window procedures hold a pointer to this object, so it must stay in place while RunModal
// runs.
struct Modal {
  std::string title;
  std::string heading;
  std::vector<Field> fields;
  // Index into fields. Key uses it without a check and Tab divides by the number of fields, so a
  // dialog needs at least one field.
  int focus = 0;
  int window = 0, ok = 0, cancel = 0;
  // While this is -1 the loop in RunModal goes on; the first value of 0 or more ends it.
  int result = -1;  // 1 OK, 0 Cancel
};

// Editing happens at the end of the text only, so an underscore after the value is enough to mark
// the focus.
void DrawField(const Modal& m, const Field& f, bool focused) {
  win::Window* w = win::Get(f.handle);
  if (!w) return;
  w->client.Fill(win::kWhite);
  std::string t = f.value + (focused ? "_" : "");
  win::DrawText(w->client, t, 3, 2 + win::Ascent(kTextHeight), win::kBlack, {});
  win::Present(f.handle);
  (void)m;
}

void DrawModal(Modal& m) {
  win::Window* w = win::Get(m.window);
  if (!w) return;
  w->client.Fill(win::kLightGrey);
  const int H = kCharHeight, W = kCharWidth;
  win::DrawText(w->client, m.heading, W, H, win::kBlack, {});
  for (size_t i = 0; i < m.fields.size(); ++i) {
    // The product is cut to whole text rows: fields 0, 1 and 2 stand at rows 2, 3 and 5. RunModal
    // places the field windows with the same formula, so a change here must be made there too or
    // the labels no longer line up.
    const int y = H * static_cast<int>(2 + 1.5 * static_cast<double>(i)) + win::Ascent(kTextHeight) + 3;
    win::DrawText(w->client, m.fields[i].label, W, y, win::kBlack, {});
    DrawField(m, m.fields[i], static_cast<int>(i) == m.focus);
  }
  for (int b : {m.ok, m.cancel}) {
    win::Window* bw = win::Get(b);
    if (!bw) continue;
    bw->client.Fill(win::kLightGrey);
    // The caption is the title given to the child window, centred by its measured width.
    const int tw = win::TextWidth(bw->title, kTextHeight);
    win::DrawText(bw->client, bw->title, (bw->client.width() - tw) / 2.0, 5 + win::Ascent(kTextHeight), win::kBlack,
                  {});
    win::Present(b);
  }
  win::Present(m.window);
}

// Keys and characters of the dialog and its fields: Return OK, Esc
// Cancel, Tab the next field, Backspace, characters into the field that
// has the focus.
bool Key(Modal& m, const win::Event& e) {
  if (e.type == win::EventType::kClose) {
    m.result = 0;
    return true;
  }
  int c = 0;
  if (e.type == win::EventType::kChar) {
    c = e.key;
  } else if (e.type == win::EventType::kKeyDown) {
    // Of the key presses only Return, Esc, Backspace (8) and Tab (9) count. Others leave c at 0
    // and are declined, so printable text enters through kChar alone and not a second time through
    // its key press.
    if (e.key == win::kKeyReturn || e.key == win::kKeyEscape || e.key == 8 || e.key == 9) c = e.key;
  }
  if (!c) return false;
  std::string& v = m.fields[static_cast<size_t>(m.focus)].value;
  if (c == '\r' || c == '\n') {
    m.result = 1;
  } else if (c == 27) {
    m.result = 0;
  } else if (c == '\t') {
    // Wraps around: with three fields, Tab in field 2 goes back to field 0.
    m.focus = (m.focus + 1) % static_cast<int>(m.fields.size());
  } else if (c == 8) {
    if (!v.empty()) v.pop_back();
  } else if (c >= 32) {
    // A field with choices takes typed text as well, so its value need not be one of them.
    v += static_cast<char>(c);
  }
  // Still valid after OK or Cancel, because RunModal destroys the window only after its loop has
  // ended.
  DrawModal(m);
  return true;
}

// Runs the dialog until OK or Cancel; used-up input cancels.
int RunModal(Modal& m) {
  const int H = kCharHeight, W = kCharWidth;
  const int rows = static_cast<int>(m.fields.size());
  // The division is a whole-number one: three fields give 9 / 2 = 4, so 8 text rows plus 30
  // pixels, which leaves room below the last field for the buttons.
  const int width = 60 * W, height = H * (4 + rows * 3 / 2) + 30;
  win::WindowSpec spec;
  spec.title = m.title;
  spec.width = width;
  spec.height = height;
  const win::Desktop d = win::GetDesktop();
  // Centred on the desktop; the lower bound of 0 keeps the top left corner visible when the
  // desktop is smaller than the dialog.
  spec.x = std::max(0, (d.width - width) / 2);
  spec.y = std::max(0, (d.height - height) / 2);
  spec.background = win::kLightGrey;
  Modal* mp = &m;
  spec.procedure = [mp](const win::Event& e) { return Key(*mp, e); };
  m.window = win::Create(spec);
  auto child = [&](const std::string& title, int x, int y, int w, int h, win::Procedure proc) {
    win::WindowSpec c;
    c.kind = win::Kind::kChild;
    c.parent = m.window;
    c.title = title;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.border = true;
    c.procedure = std::move(proc);
    return win::Create(c);
  };
  for (size_t i = 0; i < m.fields.size(); ++i) {
    const int y = H * static_cast<int>(2 + 1.5 * static_cast<double>(i));
    // Captured by value, since the procedure runs long after the loop variable has gone.
    const size_t k = i;
    m.fields[i].handle = child(m.fields[i].label, 10 * W, y, 45 * W, H - 4, [mp, k](const win::Event& e) {
      if (e.type != win::EventType::kButtonUp) {
        // A key that reaches a field's own window makes that field the focus first, so Key edits
        // the field the key was sent to.
        if (e.type == win::EventType::kChar || e.type == win::EventType::kKeyDown) mp->focus = static_cast<int>(k);
        return Key(*mp, e);
      }
      mp->focus = static_cast<int>(k);
      Field& f = mp->fields[k];
      if (!f.choices.empty()) {
        auto it = std::find(f.choices.begin(), f.choices.end(), f.value);
        // The last choice and a value not in the list both lead to the first choice: with New and
        // Old, a click on Old gives New, and so does a click on a typed "xyz".
        f.value = it == f.choices.end() || it + 1 == f.choices.end() ? f.choices.front() : *(it + 1);
      }
      DrawModal(*mp);
      return true;
    });
  }
  const int by = height - H - 10;
  // The buttons act on release. Setting result is enough, because the loop tests it again after
  // Dispatch has returned.
  m.ok = child("OK", W, by, 10 * W, H, [mp](const win::Event& e) {
    if (e.type != win::EventType::kButtonUp) return false;
    mp->result = 1;
    return true;
  });
  m.cancel = child("Cancel", 12 * W, by, 10 * W, H, [mp](const win::Event& e) {
    if (e.type != win::EventType::kButtonUp) return false;
    mp->result = 0;
    return true;
  });
  // Must come after the children are made, as it draws into their windows and skips those it can't
  // find.
  DrawModal(m);
  win::Log("dialog \"" + m.title + "\" shown");
  while (m.result < 0) {
    win::Event e;
    if (!win::Next(e, true)) {
      m.result = 0;
      break;
    }
    // Input for other windows waits until the dialog ends.
    if (e.window != m.window && win::Get(e.window) && win::Get(e.window)->parent != m.window &&
        e.type != win::EventType::kPaint) {
      // Closing the main window while the dialog is up cancels the dialog. Paint events don't get
      // here, so the windows behind it are still redrawn.
      if (e.type == win::EventType::kClose && e.window == win::MainWindow()) {
        m.result = 0;
        break;
      }
      continue;
    }
    win::Dispatch(e);
  }
  win::Log("dialog \"" + m.title + "\" ended with " + (m.result == 1 ? "OK" : "Cancel"));
  // From here on only the field values are of use; the handles kept in the fields and buttons
  // belong to the ended dialog.
  win::Destroy(m.window);
  m.window = 0;
  return m.result;
}

// The last press of button 1, shared by the hooked windows. The position and modifier code mean
// something only while down is set.
struct PickState {
  PickHandler handler;
  int x = 0, y = 0, key = 0;
  bool down = false;
};
PickState& P() {
  static PickState p;
  return p;
}

// Shift wins over Ctrl: both together give 2, Ctrl alone 3, neither 1.
int KeyCode(int mods) { return (mods & win::kModShift) ? 2 : (mods & win::kModCtrl) ? 3 : 1; }

}  // namespace

bool FiAppStateSet(const char* name) {
  for (const std::string& s : FiAppStates())
    if (WfStrEqNoCase(s.c_str(), name)) return true;
  return false;
}

bool FileDialog(const std::string& title, const std::string& folder, const std::string& extension, std::string& file) {
  // Starts with an empty file name and accepts only a file that exists.
  return WiFileDialog(title, folder, "", extension, true, file);
}

}  // namespace ui::gfx

bool WiFileDialog(const std::string& title, const std::string& folder, const std::string& name,
                  const std::string& extension, bool must_exist, std::string& file) {
  ui::gfx::Modal m;
  m.title = title;
  m.heading = extension.empty() ? "File" : "File (." + extension + ")";
  m.fields.push_back({"Folder", folder, {}, 0});
  m.fields.push_back({"File", name, {}, 0});
  // The folder usually comes filled in by the caller, so typing starts in the File field.
  m.focus = 1;
  if (ui::gfx::RunModal(m) != 1) return false;
  std::string chosen = m.fields[1].value;
  if (chosen.empty()) return false;
  // Added only when the name has no extension of its own: with "txt", "part" becomes "part.txt"
  // while "part.dat" stays as it is.
  if (!extension.empty() && std::filesystem::path(chosen).extension().empty()) chosen += "." + extension;
  std::string dir = m.fields[0].value;
  // An empty folder is left empty, so the name is then taken relative to the current directory.
  if (!dir.empty() && dir.back() != '/') dir += '/';
  // Set before the existence test, so FILE may have changed even when the result is false; callers
  // must go by the result.
  file = dir + chosen;
  // With an error code the test doesn't throw; a path that can't be examined counts as no file.
  std::error_code ec;
  return !must_exist || std::filesystem::is_regular_file(file, ec);
}

namespace ui::gfx {
namespace {
PrinterEntryHooks& Printer() {
  static PrinterEntryHooks h;
  return h;
}

// Replaces KEY's line in SECTION of the ini file at PATH (both made when
// missing); false when the file cannot be written.
bool WriteIniEntry(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value) {
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    std::string l;
    while (std::getline(in, l) && lines.size() < 100000) lines.push_back(l);
  }
  auto trimmed = [](std::string t) {
    // For a blank line the first search gives npos and everything is erased; the second then gives
    // npos + 1 = 0, which is fine on an empty string.
    t.erase(0, t.find_first_not_of(" \t\r"));
    t.erase(t.find_last_not_of(" \t\r") + 1);
    return t;
  };
  // Where a new line would go. It starts at the end of the file, moves to the next section's
  // header if one follows, and becomes npos once an existing entry has been replaced.
  size_t at = lines.size();
  bool in_section = false, found_section = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = trimmed(lines[i]);
    if (!t.empty() && t.front() == '[') {
      if (in_section) {
        // The section ended without the key, so the entry goes in front of the next header: for
        // "[windows]", "a=1", "[fonts]" it is inserted at index 2.
        at = i;
        break;
      }
      in_section = WfStrEqNoCase(t.c_str(), ("[" + section + "]").c_str());
      found_section = found_section || in_section;
      continue;
    }
    const size_t eq = t.find('=');
    if (in_section && eq != std::string::npos && WfStrEqNoCase(trimmed(t.substr(0, eq)).c_str(), key.c_str())) {
      lines[i] = key + "=" + value;
      at = std::string::npos;
      break;
    }
  }
  if (at != std::string::npos) {
    if (!found_section) {
      lines.push_back("[" + section + "]");
      // The header has just been appended, so the place must move past it or the entry would land
      // above its own section.
      at = lines.size();
    }
    lines.insert(lines.begin() + static_cast<long>(at), key + "=" + value);
  }
  // Written beside the target and then renamed over it. A failed write returns before the rename,
  // so PATH keeps its old contents, and the block closes the stream before the file is moved.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  return !ec;
}
}  // namespace

void SetPrinterEntryHooks(PrinterEntryHooks hooks) { Printer() = std::move(hooks); }

}  // namespace ui::gfx

bool WiPrinterSetup(int owner) {
  (void)owner;
  const ui::gfx::PrinterEntryHooks& h = ui::gfx::Printer();
  std::vector<std::string> parts(3);
  const std::string current = h.get ? h.get() : std::string();
  // Splits "name,driver,port" at the first two commas only; the third part takes the rest, so
  // "A,B,C,D" gives "A", "B" and "C,D". Missing parts stay empty, and a comma at the end gives an
  // empty part, since start may equal the size.
  for (size_t i = 0, start = 0; i < 3 && start <= current.size(); ++i) {
    const size_t comma = i < 2 ? current.find(',', start) : std::string::npos;
    parts[i] = current.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  ui::gfx::Modal m;
  m.title = "Print Setup";
  m.heading = "Printer";
  m.fields.push_back({"Name", parts[0], {}, 0});
  m.fields.push_back({"Driver", parts[1], {}, 0});
  m.fields.push_back({"Port", parts[2], {}, 0});
  if (ui::gfx::RunModal(m) != 1) return false;
  const std::string entry = m.fields[0].value + "," + m.fields[1].value + "," + m.fields[2].value;
  if (h.set) h.set(entry);
  // The profile entry for later runs.
  if (const char* home = std::getenv("HOME"); home && *home)
    ui::gfx::WriteIniEntry(std::string(home) + "/kalix.ini", "windows", "device", entry);
  win::Log("profile changed: windows");
  // True tells that the dialog ended with OK, not that the ini file was written.
  return true;
}

bool WiFolderDialog(const std::string& title, const std::string& folder, std::string& chosen) {
  ui::gfx::Modal m;
  m.title = title;
  m.heading = "Folder";
  m.fields.push_back({"Folder", folder, {}, 0});
  if (ui::gfx::RunModal(m) != 1 || m.fields[0].value.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_directory(m.fields[0].value, ec)) return false;
  // Unlike WiFileDialog, this sets its output only on success.
  chosen = m.fields[0].value;
  return true;
}

namespace ui::gfx {

void SetPickHandler(PickHandler handler) { P().handler = std::move(handler); }

void PickHook(int window) {
  win::Window* w = win::Get(window);
  if (!w) return;
  // A copy is needed because the next statement overwrites the procedure it wraps.
  win::Procedure own = w->procedure;
  w->procedure = [own, window](const win::Event& e) {
    PickState& p = P();
    // The window's own procedure runs first and its answer is returned unchanged, so a pick
    // doesn't alter whether the event counts as handled.
    const bool handled = own ? own(e) : false;
    // The press of a second click on the same spot comes as a double click.
    const bool press = e.type == win::EventType::kButtonDown || e.type == win::EventType::kDoubleClick;
    if (press && e.button == 1) {
      p.x = e.x;
      p.y = e.y;
      p.key = KeyCode(e.mods);
      p.down = true;
    } else if (e.type == win::EventType::kButtonUp && e.button == 1 && p.down) {
      // Cleared before the tests, so one press gives at most one pick, even when the release is
      // too far away.
      p.down = false;
      // A pick needs the same modifiers at press and release and a shift of at most 2 pixels on
      // each axis: pressed at (100, 50), a release at (102, 48) picks and one at (103, 50)
      // doesn't.
      if (KeyCode(e.mods) == p.key && std::abs(e.x - p.x) <= 2 && std::abs(e.y - p.y) <= 2) {
        win::Window* gw = win::Get(window);
        // Window y grows downwards, pick y upwards from the lower edge: in a client area 400 high,
        // e.y = 100 gives 300.
        const int y = (gw ? gw->client.height() : 0) - e.y;
        win::Log("pick " + std::to_string(e.x) + " " + std::to_string(y) + " key " + std::to_string(p.key));
        if (p.handler)
          p.handler(window, e.x, y, 1, p.key);
        else
          FiGraPointPicked(window, e.x, y, 1, p.key);
      }
    }
    return handled;
  };
}

void MessageWindowLine(const std::string& line) {
  // Without the window's hook the line is dropped.
  if (ui::Windows().messageWindowLine) ui::Windows().messageWindowLine((line + "\r\n").c_str());
}

void ResetDialogsForTests() { P() = PickState{}; }

void ResetForTests() {
  ResetMainForTests();
  ResetDialogsForTests();
  ResetTextWindowsForTests();
  ResetDialogWindowsForTests();
  ResetJournalWalkForTests();
  ResetPickingForTests();
}

}  // namespace ui::gfx

int FiCreateJnlDbs(const char* title) {
  MenuItem* root = ui::RootItem();
  // Nothing to ask for without a start item; 0 tells the caller that no start took place.
  if (!root || !root->startItem) return 0;
  // One of the three arguments is enough to skip the dialog; FiJnlDbsAsk then works with what was
  // given.
  const bool args = IsArgGiven("PREFIX") || IsArgGiven("NAME") || IsArgGiven("STATUS");
  if (!args) {
    const bool database = root->startMark == 1;
    ui::gfx::Modal m;
    m.title = title ? title : "";
    m.heading = database ? "Please specify the Database File" : "Please specify the Journal File";
    m.fields.push_back({"Prefix", "", {}, 0});
    m.fields.push_back({"Name", root->descName, {}, 0});
    m.fields.push_back({"Status", "Old", {"New", "Old"}, 0});
    m.focus = 1;
    if (ui::gfx::RunModal(m) != 1) {
      win::Destroy(win::MainWindow());
      FiTtyExit(0);
    }
    // An empty prefix is passed as one blank, so that PREFIX is set to a non-empty text; name and
    // status go as entered.
    SetArgByName("PREFIX", m.fields[0].value.empty() ? " " : m.fields[0].value.c_str());
    SetArgByName("NAME", m.fields[1].value.c_str());
    SetArgByName("STATUS", m.fields[2].value.c_str());
  }
  const int r = FiJnlDbsAsk();
  if (r != 1) {
    // A start whose accept failed (a database that could not be created)
    // says why first, its output window going with the program, and ends
    // as a failed command; a start refused is a refused line, as in line
    // mode.
    const bool failed = ui::gfx::TellStartFailure();
    rt::OutputPut(102, "Program aborted\n");
    // The exit code is 2 for a failed accept, 0 when the answer was 0 and no start was refused,
    // and 1 otherwise.
    FiTtyExit(failed ? 2 : r == 0 && !FiTtyStartRefused() ? 0 : 1);
  }
  return 1;
}
