// Picking end to end in graphics mode on the headless layer: two named
// polygons stored on the screen device, whose window the main window takes
// as its graphics area; clicks there reach the armed field's pick
// callback, which asks the kernel what lies under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/drivers/screen/screen.h"
#include "graphics/drivers/screen/winscr.h"
#include "graphics/kernel/kernel.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "testing/temp_dir.h"
#include "ui/appif.h"
#include "ui/env.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

struct ExitCalled {
  int code;
};
void ThrowExit(int code) { throw ExitCalled{code}; }

// The window coordinates (0..1 on the square device window) of a point
// inside each polygon, and between them.
constexpr float kInsideA[2] = {0.25f, 0.5f};
constexpr float kInsideB[2] = {0.75f, 0.5f};
constexpr float kBetween[2] = {0.5f, 0.5f};

struct Pick {
  int x = 0, y = 0;
  std::vector<int> hits;
};
std::vector<Pick> picks;

// Events a person makes while the program is still busy with the third
// pick: a click on A, then the pointer moved on to B.
std::vector<win::Event> busy_clicks;

// The pick callback: the kernel's hit under the pointer, names 11 and 12
// given as "A" and "B".
void PickPolygon(char*, int& status) {
  Pick p;
  int st = 0;
  XSGINT("PickX", p.x, st);
  XSGINT("PickY", p.y, st);
  int hits[10] = {};
  int n = 0;
  SMPHIT(3, 10, hits, n);
  p.hits.assign(hits, hits + n);
  picks.push_back(p);
  if (picks.size() == 3)
    for (const win::Event& e : busy_clicks) win::Post(e);
  if (n == 2 && (hits[1] == 11 || hits[1] == 12)) {
    const char* name[] = {hits[1] == 11 ? "A" : "B"};
    FiAiPutTextVec("PickHitValue", name, 1);
  }
  status = 0;
}

std::vector<int> buffer(20000, 0);

// Polygons 11 from x 0.05 to 0.45 and 12 from 0.55 to 0.95, stored in
// picture 1 and pickable.
void DrawPolygons() {
  RETAIN(1);
  NITBUF(buffer.data(), static_cast<int>(buffer.size()));
  BGNPIC(1);
  const float ya[4] = {0.1f, 0.1f, 0.9f, 0.9f};
  for (int name : {11, 12}) {
    const float x0 = name == 11 ? 0.05f : 0.55f;
    const float xa[4] = {x0, x0 + 0.4f, x0 + 0.4f, x0};
    BGNNAM(name);
    POLY(xa, ya, 4, 1);
    ENDNAM();
  }
  ENDPIC();
  LPSPIC(1, 1);
}

// The dialog's update callback: with the main window laid out, the picture
// is drawn and the clicks are aimed at it.
void AimClicks(char*, int& status) {
  status = 0;
  static bool aimed = false;
  if (aimed) return;
  aimed = true;
  DrawPolygons();
  const win::Window* g = win::Get(scr::DeviceWindowHandle(1));
  if (!g) return;
  const int e = std::min(g->client.width(), g->client.height()) - 1;
  auto at = [&](const float* p, int dx) {
    const int x = static_cast<int>(e * p[0] + 0.5f), y = g->client.height() - 1 - static_cast<int>(e * p[1] + 0.5f);
    const std::string w = "@" + std::to_string(g->handle);
    return "press " + w + " " + std::to_string(x) + " " + std::to_string(y) + "\nrelease " + w + " " +
           std::to_string(x + dx) + " " + std::to_string(y) + "\n";
  };
  win::headless::AddScript(at(kInsideA, 0) + at(kBetween, 1) + at(kInsideB, 3) + at(kInsideB, 2));
  auto event = [&](win::EventType type, const float* p) {
    return win::Event{.type = type,
                      .window = g->handle,
                      .x = static_cast<int>(e * p[0] + 0.5f),
                      .y = g->client.height() - 1 - static_cast<int>(e * p[1] + 0.5f),
                      .button = 1};
  };
  busy_clicks = {event(win::EventType::kButtonDown, kInsideA), event(win::EventType::kButtonUp, kInsideA),
                 event(win::EventType::kPointerMove, kInsideB)};
}

MenuItem* WithIdent(MenuItem* m, const std::string& ident) {
  for (; m; m = m->next) {
    if (!m->idents.empty() && m->idents[0] == ident) return m;
    if (MenuItem* c = WithIdent(m->child, ident)) return c;
  }
  return nullptr;
}

const char* const kMenu = R"(TEST:
KalixJnl ActTxt "Start"
MenuBar "# " {
  PullDownMenu "Show" ActTxt "Show" {
    DialogBox "Node" ActTxt "+Nod" CbkUpd AIMPCK {
      Name "Node" Ident "Nod" CbkPck PCKPOL
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKDumOK
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

TEST(GraphicsPick, ClickOnAStoredPolygonFillsTheArmedField) {
  vtest::TempDir dir;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::ofstream(dir.file("test.mnu")) << kMenu;
  win::headless::SetDesktop({1024, 768, 340, 256});
  win::SetBackend(win::headless::MakeBackend({1024, 768, 340, 256}));
  std::vector<std::string> console;
  ui::line::SetExitForTests(ThrowExit);
  ui::line::SetInteractiveForTests(0);
  ui::line::SetConsoleForTests(&console);
  for (auto [k, v] : {std::pair{"MENUFILE", "test.mnu"}, {"PREFIX", " "}, {"NAME", "PCK"}, {"STATUS", "NEW"}})
    SetArgByName(k, v);
  FiLineModeInstall();
  WiInstall();
  char name[] = "TEST";
  char* argv[] = {name, nullptr};
  FiInit(1, argv);
  ui::line::SetExitForTests(ThrowExit);
  JvRegister(rt::AsRoutine(PickPolygon), "PCKPOL", 2);
  JvRegister(rt::AsRoutine(AimClicks), "AIMPCK", 2);

  // The device window a child of the main window, as the display module
  // opens it from the main window's handle.
  int st = 0;
  const int hwnd = GetIntArg("HWND", st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(hwnd, ui::gfx::MainWindow());
  const int one = 1;
  scr::BindScreenDrivers();
  DEVOPT(&hwnd, -14, nullptr, 0, nullptr, 0, 0);
  DEVOPT(&one, -16, nullptr, 0, nullptr, 0, 0);
  NITDEV(72);

  picks.clear();
  win::headless::AddScript("click %Show 2 2\nclick %Node... 2 2\nclick %Nod 3 3\n");
  int code = -1;
  try {
    WiMainLoop();
  } catch (const ExitCalled& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  const win::Window* g = win::Get(scr::DeviceWindowHandle(1));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->parent, ui::gfx::MainWindow());
  EXPECT_EQ(ui::gfx::GraphicsRect().width, g->client.width());
  // Four picks (the 3-pixel move picks nothing), y from the bottom; the
  // last hits what lay under the click, not where the pointer went on to.
  ASSERT_EQ(picks.size(), 4u);
  EXPECT_EQ(picks[0].hits, (std::vector<int>{1, 11}));
  EXPECT_EQ(picks[1].hits, std::vector<int>{});
  EXPECT_EQ(picks[2].hits, (std::vector<int>{1, 12}));
  const int e = std::min(g->client.width(), g->client.height()) - 1;
  EXPECT_NEAR(picks[2].x, e * kInsideB[0], 3);
  EXPECT_NEAR(picks[2].y, e * kInsideB[1], 3);
  EXPECT_EQ(picks[3].hits, (std::vector<int>{1, 11}));
  const std::string& out = ui::gfx::OutputText();
  EXPECT_NE(out.find("Picked: A\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Picked: B\n"), std::string::npos) << out;
  MenuItem* field = WithIdent(ui::RootItem(), "Nod");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->value, "A");

  std::filesystem::current_path(old);
}

}  // namespace
