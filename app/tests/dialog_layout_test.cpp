// Every dialog of every menu description the project ships (the compiled-in
// one on the bundled fatigue example's database, each *.mnu below examples/
// on the database its example's command file makes) is readable in graphics mode: opened as the
// program opens it (its controls made, then its fill and update callbacks
// run) on the headless window layer, in every combination of its radio
// buttons, options and exclusive application states, no two of its
// controls and labels overlap, each lies inside the dialog's client area,
// the FinalButtons lie below the rest, the dialog fits a 1024 x 768
// desktop, every list shows its item's choices, each entry whole. A
// failure names each dialog at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "app/tools/dialog_survey.h"
#include "examples/dalmurin/ship_model.h"
#include "runtime/system/args.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "windowing/window.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The descriptions: "" for the compiled-in one, then the example files.
std::vector<std::string> Shipped() {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(std::string(VERGOL_SOURCE_DIR) + "/examples"))
    if (e.is_regular_file() && e.path().extension() == ".mnu") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  files.insert(files.begin(), "");
  return files;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "compiled_in";
  std::string name = fs::relative(info.param, VERGOL_SOURCE_DIR).string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class DialogLayout : public ExampleRuns, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    // A description's include files are looked up in the source tree.
    setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
    ResetInterface();
    ExampleRuns::SetUp();
  }
  void TearDown() override {
    ExampleRuns::TearDown();
    unsetenv("KALIX_WRK");
    ResetInterface();
  }
  // The interface and the program's arguments (a description named by the
  // last case's MENUFILE is not the next one's) as at program start.
  static void ResetInterface() {
    rt::args::ResetForTests();
    ui::line::ResetForTests();
    ui::journal::ResetForTests();
    ui::startdlg::ResetForTests();
    ui::help::ResetForTests();
    ui::gfx::ResetForTests();
    win::ResetForTests();
    ui::menus::ResetForTests();
    ui::items::ResetForTests();
    ui::lists::ResetForTests();
    ui::callback::ResetForTests();
    ui::env::ResetForTests();
  }
  // The database of the example of the description FILE, made by the
  // example's command file in line mode: the fatigue example's for the
  // compiled-in one, the results file the example reads written first.
  survey::Setup Database(const std::string& file) {
    const fs::path example =
        file.empty() ? fs::path(VERGOL_SOURCE_DIR) / "examples" / "fatigue" : fs::path(file).parent_path();
    std::string name = example.filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const fs::path folder = dir_.path() / name;
    fs::create_directories(folder);
    if (name == "FATIGUE") {
      EXPECT_TRUE(kf::WriteFile((folder / "EXAMPLE.KIN").string(),
                                kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    } else if (name == "DALMURIN") {
      EXPECT_TRUE(
          kf::WriteFile((folder / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
    }
    const std::string menu = file.empty() ? "" : " /MENUFILE=" + file;
    const RunResult made = RunVergol(folder, "-L" + menu + " /PREFIX=./ /NAME=" + name + " /STATUS=New",
                                     (example / "commands.inp").string());
    EXPECT_EQ(made.code, 0) << made.out;
    return {file, folder.string(), name};
  }
};

TEST_P(DialogLayout, EveryDialogIsReadable) {
  const survey::Setup setup = Database(GetParam());
  ASSERT_FALSE(HasFailure());
  std::map<std::string, std::vector<std::string>> faults;  // by dialog
  std::map<int, size_t> drawn;                             // controls drawn, by dialog
  size_t lists = 0, rows = 0;
  const std::string error = survey::ForEachView(setup, [&](const survey::View& v) {
    drawn[v.number] = std::max(drawn[v.number], v.controls.size());
    lists += v.lists.size();
    for (const survey::List& l : v.lists) rows += l.rows.size();
    for (const std::string& p : survey::Problems(v))
      faults[v.dialog].push_back((v.choices.empty() ? "" : "with " + v.choices + ": ") + p);
  });
  ASSERT_EQ(error, "");
  ASSERT_FALSE(drawn.empty()) << "no dialog opened";
  for (const auto& [number, controls] : drawn) EXPECT_GT(controls, 0u) << "dialog " << number << " draws nothing";
  // The examples' databases fill lists (the start-up example has none).
  if (setup.name != "STARTUP") {
    EXPECT_GT(lists, 0u);
  }
  if (lists > 0) {
    EXPECT_GT(rows, lists);
  }
  std::string report;
  for (const auto& [dialog, list] : faults)
    report += dialog + ": " + list.front() +
              (list.size() > 1 ? " (and " + std::to_string(list.size() - 1) + " more faults)" : "") + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " dialogs are not readable:\n" << report;
}

INSTANTIATE_TEST_SUITE_P(Shipped, DialogLayout, ::testing::ValuesIn(Shipped()), TestName);

}  // namespace
}  // namespace sf::test
