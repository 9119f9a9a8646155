// Every dialog of a menu description opened as the program opens it on the
// headless window layer, in every combination of its choices, and the
// checks of its layout.
#include "app/tools/dialog_survey.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/entry.h"
#include "menus/compiled_menu.h"
#include "menus/exclusive_states.h"
#include "runtime/text/wf_text.h"
#include "ui/env.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/graphics/graphics_testing.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "windowing/window.h"

namespace survey {
namespace {

// Enough for every shipped dialog; a dialog with more combinations is
// opened in the first ones only.
constexpr size_t kMaxCombinations = 4096;

// One choice of a combination: a radio button or option of its box, or one
// state of a set of application states of which one is set at a time.
struct Pick {
  MenuItem* box = nullptr;
  MenuItem* alternative = nullptr;
  std::string state;                 // the state set
  std::vector<std::string> cleared;  // the other states of its set
};
using Choices = std::vector<Pick>;

std::string Label(const MenuItem* m) { return m->labels.empty() ? std::string() : m->labels[0]; }

bool IsChoice(const MenuItem* m) { return m->type == kItRadioBox || m->type == kItOptionMenu; }

bool IsAlternative(const MenuItem* m) { return m->type == kItRadioButton || m->type == kItOptionButton; }

// Every combination of A with one of B, at most kMaxCombinations.
std::vector<Choices> Product(const std::vector<Choices>& a, const std::vector<Choices>& b) {
  std::vector<Choices> out;
  for (const Choices& x : a)
    for (const Choices& y : b) {
      if (out.size() == kMaxCombinations) return out;
      Choices k = x;
      k.insert(k.end(), y.begin(), y.end());
      out.push_back(std::move(k));
    }
  return out;
}

// The exclusive sets of states of a dialog, each at the innermost item that
// holds every item shown in one of its states (the set's choice matters
// only where that item is shown).
using StateSets = std::map<MenuItem*, std::vector<std::vector<std::string>>>;

void ItemsInStates(MenuItem* item, const std::set<std::string>& set, std::vector<MenuItem*>& out) {
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->type == kItDialogBox) continue;
    for (const std::string& s : c->ifAppStates)
      if (set.count(s)) {
        out.push_back(c);
        break;
      }
    ItemsInStates(c, set, out);
  }
}

StateSets PlaceStateSets(MenuItem* dialog, const std::vector<std::set<std::string>>& exclusive) {
  StateSets out;
  for (const std::set<std::string>& e : exclusive) {
    std::vector<MenuItem*> items;
    ItemsInStates(dialog, e, items);
    std::set<std::string> used;
    for (MenuItem* m : items)
      for (const std::string& s : m->ifAppStates)
        if (e.count(s)) used.insert(s);
    if (used.size() < 2) continue;
    MenuItem* at = items[0]->parent;
    for (MenuItem* m : items)
      while (!FiIsAncestor(at, m)) at = at->parent;
    out[at].emplace_back(used.begin(), used.end());
  }
  return out;
}

// The combinations of the choices below ITEM, inside its dialog. A choice
// whose alternatives show nothing of their own adds no combination: of
// those alternatives only the first is taken.
std::vector<Choices> Combinations(MenuItem* item, const StateSets& sets) {
  std::vector<Choices> all{Choices{}};
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->type == kItDialogBox) continue;
    std::vector<Choices> own;
    if (IsChoice(c)) {
      bool bare_taken = false;
      for (MenuItem* alt = c->child; alt; alt = alt->next) {
        if (!IsAlternative(alt)) continue;
        const bool bare = (alt->child == nullptr || alt->child->type == kItDialogBox) && !sets.count(alt);
        if (bare && bare_taken) continue;
        bare_taken = bare_taken || bare;
        for (Choices k : Combinations(alt, sets)) {
          k.insert(k.begin(), Pick{c, alt, "", {}});
          own.push_back(std::move(k));
        }
      }
    } else {
      own = Combinations(c, sets);
    }
    if (own.empty() || (own.size() == 1 && own[0].empty())) continue;
    all = Product(all, own);
  }
  const auto at = sets.find(item);
  if (at == sets.end()) return all;
  for (const std::vector<std::string>& used : at->second) {
    std::vector<Choices> own;
    for (const std::string& n : used) {
      Pick p;
      p.state = n;
      for (const std::string& o : used)
        if (o != n) p.cleared.push_back(o);
      own.push_back({p});
    }
    all = Product(all, own);
  }
  return all;
}

// Where a dialog is opened: the pull-downs and dialogs around it, then its
// own label and title.
std::string Where(MenuItem* dialog) {
  std::vector<std::string> path;
  for (MenuItem* p = dialog->parent; p; p = p->parent)
    if ((p->type == kItPullDown || p->type == kItDialogBox) && !Label(p).empty()) path.insert(path.begin(), Label(p));
  std::string out;
  for (const std::string& s : path) out += s + " > ";
  out += Label(dialog);
  if (!dialog->topLabel.empty() && dialog->topLabel != Label(dialog)) out += " (\"" + dialog->topLabel + "\")";
  return out;
}

// The windows of the items of a dialog, and which are FinalButtons' buttons.
void CollectWindows(MenuItem* item, std::map<int, MenuItem*>& owner, std::set<int>& finals) {
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->type == kItDialogBox) continue;
    const int w = ui::gfx::ItemWindow(c);
    if (w) owner[w] = c;
    if (const int l = static_cast<int>(reinterpret_cast<intptr_t>(c->labelWindow))) owner.emplace(l, c);
    if (w && c->type == kItPushButton && item->type == kItFinalButtons) finals.insert(w);
    if (c->choice && c->choice->filter) {
      MenuItem* f = c->choice->filter;
      if (const int fw = ui::gfx::ItemWindow(f)) owner[fw] = f;
      if (const int fl = static_cast<int>(reinterpret_cast<intptr_t>(f->labelWindow))) owner.emplace(fl, f);
    }
    CollectWindows(c, owner, finals);
  }
}

// What the window draws: the box of its pixels other than its background,
// in its parent's client area; false when it draws nothing.
bool Ink(const win::Window& w, Control& c) {
  const win::Raster& r = w.client;
  int x0 = r.width(), y0 = r.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      if (r.at(x, y) != w.background) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return false;
  c.x0 = w.x + x0, c.y0 = w.y + y0, c.x1 = w.x + x1 + 1, c.y1 = w.y + y1 + 1;
  return true;
}

// Every IfAppState and IfFlag name of the tree, so that every item passes.
void ConditionNames(MenuItem* item, std::set<std::string>& states, std::set<std::string>& flags) {
  for (MenuItem* c = item->child; c; c = c->next) {
    states.insert(c->ifAppStates.begin(), c->ifAppStates.end());
    flags.insert(c->ifFlags.begin(), c->ifFlags.end());
    ConditionNames(c, states, flags);
  }
}

// Every item below ITEM that the application validates made valid, so
// that every item is shown.
void MakeValid(MenuItem* item) {
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->validate) c->valState = -1;
    MakeValid(c);
  }
}

void SetAll(const std::set<std::string>& names, void (*set)(int, const char* const*, MenuItem*)) {
  std::vector<const char*> v;
  for (const std::string& n : names) v.push_back(n.c_str());
  if (!v.empty()) set(static_cast<int>(v.size()), v.data(), nullptr);
}

// The dialogs that graphics mode shows, in the order of the tree: not the
// start dialog (graphics mode asks for the database in a dialog of its
// own).
void Dialogs(MenuItem* item, MenuItem* start, std::vector<MenuItem*>& out) {
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c == start) continue;
    if (c->type == kItDialogBox && !c->lineOnly) out.push_back(c);
    Dialogs(c, start, out);
  }
}

// The ListBoxes and MListBoxes of a dialog shown, with what their controls
// show.
void CollectLists(MenuItem* item, std::vector<List>& out) {
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->type == kItDialogBox) continue;
    ui::gfx::ListShown shown;
    const win::Window* w = win::Get(ui::gfx::ItemWindow(c));
    if (c->choice && w && w->visible && ui::gfx::ShownList(c, shown)) {
      FiTextList choices;
      for (const std::string& t : c->choice->choices)
        if (c->choice->mask.empty() || WfNameMatch(t.c_str(), c->choice->mask.c_str())) choices.push_back(t);
      out.push_back({c, shown.rows, choices, shown.widest, shown.room});
    }
    CollectLists(c, out);
  }
}

void Survey(MenuItem* dialog, int number, const std::vector<std::set<std::string>>& exclusive,
            const std::set<std::string>& states, const std::function<void(const View&)>& each) {
  // A dialog of another state of the application is not shown.
  SetAll(states, FiSetAppStates);
  if (!FiIsActive(dialog)) return;
  // As the program opens it: its controls made, then its callbacks run
  // through callback dispatch.
  FiDlgOpen(dialog);
  const int h = ui::gfx::ItemWindow(dialog);
  std::map<int, MenuItem*> owner;
  std::set<int> finals;
  CollectWindows(dialog, owner, finals);
  int combination = 0;
  std::set<std::vector<int>> seen;
  for (const Choices& k : Combinations(dialog, PlaceStateSets(dialog, exclusive))) {
    View v;
    v.dialog = Where(dialog);
    v.number = number;
    v.combination = ++combination;
    SetAll(states, FiSetAppStates);
    MakeValid(dialog);
    for (const Pick& p : k) {
      if (p.box) {
        p.box->chosen = p.alternative;
        v.choices += (v.choices.empty() ? "" : ", ") + Label(p.box) + ": " + Label(p.alternative);
      } else {
        std::vector<const char*> cleared;
        for (const std::string& c : p.cleared) cleared.push_back(c.c_str());
        FiClrAppStates(static_cast<int>(cleared.size()), cleared.data(), nullptr);
        v.choices += (v.choices.empty() ? "" : ", ") + std::string("state ") + p.state;
      }
    }
    FiDlgShow(dialog);
    // A chosen alternative that holds an attached dialog shows it, as the
    // choice would.
    std::vector<MenuItem*> attached;
    for (const Pick& p : k)
      if (p.alternative && p.alternative->child && p.alternative->child->type == kItAttDialogBox) {
        ui::gfx::ShowAttached(p.alternative->child);
        attached.push_back(p.alternative->child);
      }
    const win::Window* dw = win::Get(h);
    if (!dw) return;
    // A combination that shows the same controls as one before shows the
    // same view.
    std::vector<int> shown;
    for (int c : win::Children(h))
      if (const win::Window* w = win::Get(c); w && w->visible) shown.push_back(c);
    if (!seen.insert(shown).second) {
      for (MenuItem* a : attached) FiDlgHide(a);
      continue;
    }
    v.window = h;
    v.width = dw->client.width(), v.height = dw->client.height();
    for (int c : shown) {
      const win::Window* w = win::Get(c);
      Control ctl;
      if (!Ink(*w, ctl)) continue;
      auto it = owner.find(c);
      ctl.item = it == owner.end() ? nullptr : it->second;
      ctl.text = w->title;
      ctl.final_button = finals.count(c) > 0;
      v.controls.push_back(ctl);
    }
    CollectLists(dialog, v.lists);
    each(v);
    for (auto a = attached.rbegin(); a != attached.rend(); ++a) FiDlgHide(*a);
    // Nothing reads the layer's log and events here.
    win::ClearLog();
    win::Event e;
    while (win::Next(e, false)) {
    }
  }
  // It and the dialogs its callbacks opened go.
  const std::vector<MenuItem*> open = ui::gfx::OpenDialogs();
  for (MenuItem* d : open) FiDlgHide(d);
  FiDlgHide(dialog);
}

std::string Name(const Control& c) {
  std::string kind = c.item ? FiItemTypeNameOf(c.item->type) : "window";
  return kind + " \"" + c.text + "\"";
}

// The text of a description file and of the files it includes (looked up
// in the folder KALIX_WRK names), for the comments that name exclusive
// states; "" when it cannot be read.
std::string TextWithIncludes(const std::string& file, int depth = 0) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in || depth > 10) return "";
  std::string all = text.str();
  std::istringstream lines(text.str());
  const char* wrk = std::getenv("KALIX_WRK");
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || (line.compare(at, 8, "#include") != 0 && line.compare(at, 8, "#INCLUDE") != 0))
      continue;
    const size_t q = line.find('"', at), e = line.find('"', q + 1);
    if (q == std::string::npos || e == std::string::npos) continue;
    all += "\n" + TextWithIncludes(std::string(wrk ? wrk : "") + "/" + line.substr(q + 1, e - q - 1), depth + 1);
  }
  return all;
}

}  // namespace

bool WriteCompiledDescription(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const char* const* line = vergol::CompiledMenuLines(); *line != nullptr; ++line) out << *line << "\n";
  return static_cast<bool>(out.flush());
}

std::string ForEachView(const Setup& setup, const std::function<void(const View&)>& each) {
  std::string text;
  if (setup.description.empty()) {
    for (const char* const* line = vergol::CompiledMenuLines(); *line != nullptr; ++line)
      text += *line + std::string("\n");
  } else {
    text = TextWithIncludes(setup.description);
    if (text.empty()) return setup.description + " cannot be read";
  }
  std::error_code ec;
  std::filesystem::current_path(setup.folder, ec);
  if (ec) return setup.folder + " cannot be made the current folder";
  // The program in graphics mode on the headless layer, its application
  // started on the database.
  std::vector<std::string> args = {"VERGOL", "/DISPLAY-DEVICE=DUMMY", "/PREFIX=./", "/NAME=" + setup.name,
                                   "/STATUS=Old"};
  if (!setup.description.empty()) args.push_back("/MENUFILE=" + setup.description);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  StartVergol(static_cast<int>(args.size()), argv.data());
  MenuItem* root = ui::RootItem();
  if (!ui::GraphicsMode() || !root) return "the program did not start in graphics mode";
  WiMainStart();
  std::set<std::string> states, flags;
  ConditionNames(root, states, flags);
  SetAll(flags, FiSetFlags);
  const std::vector<std::set<std::string>> exclusive = vergol::ExclusiveStates(text);
  std::vector<MenuItem*> dialogs;
  Dialogs(root, ui::startdlg::Dialog(), dialogs);
  int number = 0;
  for (MenuItem* d : dialogs) Survey(d, ++number, exclusive, states, each);
  return "";
}

std::vector<std::string> Problems(const View& v) {
  std::vector<std::string> out;
  const std::vector<Control>& c = v.controls;
  for (size_t i = 0; i < c.size(); ++i)
    for (size_t j = i + 1; j < c.size(); ++j)
      if (c[i].x0 < c[j].x1 && c[j].x0 < c[i].x1 && c[i].y0 < c[j].y1 && c[j].y0 < c[i].y1)
        out.push_back(Name(c[i]) + " overlaps " + Name(c[j]));
  int bottom = 0;
  for (const Control& k : c) {
    if (k.x0 < 0 || k.y0 < 0 || k.x1 > v.width || k.y1 > v.height)
      out.push_back(Name(k) + " lies outside the client area");
    if (!k.final_button) bottom = std::max(bottom, k.y1);
  }
  for (const Control& k : c)
    if (k.final_button && k.y0 < bottom) out.push_back(Name(k) + " is not below the other controls");
  for (const List& l : v.lists) {
    const std::string name = FiItemTypeNameOf(l.item->type) + std::string(" \"") + Label(l.item) + "\"";
    if (l.rows != l.choices)
      out.push_back(name + " shows " + std::to_string(l.rows.size()) + " rows for its " +
                    std::to_string(l.choices.size()) + " choices");
    if (l.item->choice->width < 1 && !l.rows.empty() && l.widest > l.room)
      out.push_back(name + " is " + std::to_string(l.room) + " pixels wide for entries of " + std::to_string(l.widest));
  }
  if (v.width + kFrameWidth > kDesktopWidth || v.height + kFrameHeight > kDesktopHeight)
    out.push_back("the dialog is " + std::to_string(v.width) + " x " + std::to_string(v.height) +
                  " pixels, too large for a desktop of " + std::to_string(kDesktopWidth) + " x " +
                  std::to_string(kDesktopHeight));
  return out;
}

}  // namespace survey
