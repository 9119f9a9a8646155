// Test support: line mode on the program's menu description (the files of
// menus/ joined as the build joins them), and the lines of a command file
// run through it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "ui/line/line_testing.h"
#include "ui/line/linemode.h"
#include "ui/tests/ui_test_util.h"

namespace sf::test {

struct ExitCalled {
  int code;
};
inline void ThrowExit(int code) { throw ExitCalled{code}; }

// The menu files joined: vergol.mnu first, then the others by name.
inline std::string JoinedMenu() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VERGOL_SOURCE_DIR) / "menus";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".mnu" && e.path().filename() != "vergol.mnu") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  files.insert(files.begin(), dir / "vergol.mnu");
  std::string text;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    text += ss.str();
    if (!text.empty() && text.back() != '\n') text += '\n';
  }
  return text;
}

// Line mode installed on the joined description (written as all.mnu in
// the current folder); the program's exit throws ExitCalled.
inline void StartLineMode() {
  ui::test::ResetEnvironment();
  ui::line::ResetForTests();
  std::ofstream("all.mnu") << JoinedMenu();
  ui::line::SetExitForTests(ThrowExit);
  ui::line::SetInteractiveForTests(0);
  SetArgByName("MENUFILE", "all.mnu");
  SetArgByName("INTERFACE", "LINE");
  FiLineModeInstall();
  char name[] = "VERGOL";
  char* argv[] = {name, nullptr};
  FiInit(1, argv);
  ui::line::SetExitForTests(ThrowExit);
}

inline void EndLineMode() {
  ui::line::ResetForTests();
  ui::line::SetExitForTests(nullptr);
  ui::test::ResetEnvironment();
}

// The lines as a command file gives them; an input error ends the run as
// the program does, which fails the test.
inline void RunLines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    try {
      FiTtyCommand(l);
    } catch (const ExitCalled& e) {
      ADD_FAILURE() << "the run ended (" << e.code << ") at: " << l;
      return;
    }
  }
}

}  // namespace sf::test
