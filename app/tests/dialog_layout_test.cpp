// Every dialog of every menu description the project ships (the compiled-in
// one and each *.mnu below examples/) is readable in graphics mode: opened
// on the headless window layer in every combination of its radio buttons,
// options and exclusive application states, no two of its controls and
// labels overlap, each lies inside the dialog's client area, the
// FinalButtons lie below the rest, and the dialog fits a 1024 x 768
// desktop. A failure names each dialog at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tools/dialog_survey.h"
#include "testing/temp_dir.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/menus/menuitem.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

// The descriptions: "" for the compiled-in one, then the example files.
std::vector<std::string> Shipped() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(VERGOL_SOURCE_DIR) + "/examples"))
    if (e.is_regular_file() && e.path().extension() == ".mnu") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  files.insert(files.begin(), "");
  return files;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "compiled_in";
  std::string name = std::filesystem::relative(info.param, VERGOL_SOURCE_DIR).string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class DialogLayout : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // A description's include files are looked up in the source tree.
    setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
    Reset();
    const win::Desktop desktop{survey::kDesktopWidth, survey::kDesktopHeight, 340, 256};
    win::headless::SetDesktop(desktop);
    win::SetBackend(win::headless::MakeBackend(desktop));
  }
  void TearDown() override {
    unsetenv("KALIX_WRK");
    Reset();
  }
  static void Reset() {
    ui::gfx::ResetForTests();
    win::ResetForTests();
    ui::menus::ResetForTests();
    ui::items::ResetForTests();
    ui::lists::ResetForTests();
    ui::callback::ResetForTests();
    ui::env::ResetForTests();
  }
  vtest::TempDir dir_{"layout"};
};

TEST_P(DialogLayout, EveryDialogIsReadable) {
  std::string file = GetParam();
  if (file.empty()) {
    file = dir_.file("compiled-in.mnu");
    ASSERT_TRUE(survey::WriteCompiledDescription(file));
  }
  std::map<std::string, std::vector<std::string>> faults;  // by dialog
  std::map<int, size_t> drawn;                             // controls drawn, by dialog
  const std::string error = survey::ForEachView(file, [&](const survey::View& v) {
    drawn[v.number] = std::max(drawn[v.number], v.controls.size());
    for (const std::string& p : survey::Problems(v))
      faults[v.dialog].push_back((v.choices.empty() ? "" : "with " + v.choices + ": ") + p);
  });
  ASSERT_EQ(error, "");
  ASSERT_FALSE(drawn.empty()) << "no dialog opened";
  for (const auto& [number, controls] : drawn) EXPECT_GT(controls, 0u) << "dialog " << number << " draws nothing";
  std::string report;
  for (const auto& [dialog, list] : faults)
    report += dialog + ": " + list.front() +
              (list.size() > 1 ? " (and " + std::to_string(list.size() - 1) + " more faults)" : "") + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " dialogs are not readable:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Shipped, DialogLayout, ::testing::ValuesIn(Shipped()), TestName);

}  // namespace
