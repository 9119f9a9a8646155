// The frame library's settings groups, given as dialogs of the Define menu
// with the test description of the frame library: every value typed in one
// program run is stored, and a later run on the database shows it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "fatigue/core/tests/session_driver.h"
#include "menus/compiled_menu.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The built-in description with its Fatigue Constants made reachable and
// the dialogs of the other groups from the frame tests' description.
std::string FrameMenu() {
  std::string menu;
  for (const char* const* l = vergol::CompiledMenuLines(); *l; ++l) menu += std::string(*l) + "\n";
  std::string refs = "    RefCopy DialogBox FrmFat IfState \"Freq\"\n";
  for (int g = 0; g < 28; ++g)
    if (g != 24) refs += "    RefCopy DialogBox G" + std::to_string(g) + "\n";
  const std::string shipped = "    RefCopy DialogBox FrmFat\n";
  menu.replace(menu.find(shipped), shipped.size(), refs);
  const std::string groups =
      vtest::ReadWholeFile((fs::path(VERGOL_SOURCE_DIR) / "frame/tests/frame_test.mnu").string());
  const std::size_t own = groups.find("G24: {"), next = groups.find("G25: {");
  return menu + groups.substr(groups.find("G0: {"), own - groups.find("G0: {")) +
         groups.substr(next, groups.find("Chk: {") - next);
}

// The DEFINE commands of a journal, their continuation lines joined, as
// words.
std::vector<std::vector<std::string>> Defines(const std::string& journal) {
  std::vector<std::vector<std::string>> commands;
  std::istringstream in(journal);
  std::string line;
  bool in_define = false;
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) != 0) in_define = line.rfind("DEFINE ", 0) == 0;
    if (!in_define) continue;
    if (line.rfind("DEFINE ", 0) == 0) commands.emplace_back();
    std::istringstream words(line);
    for (std::string w; words >> w;) commands.back().push_back(w);
  }
  return commands;
}

// Words equal as numbers, or as texts whatever their case.
bool SameWord(const std::string& a, const std::string& b) {
  char* end_a = nullptr;
  char* end_b = nullptr;
  const double x = std::strtod(a.c_str(), &end_a), y = std::strtod(b.c_str(), &end_b);
  if (*end_a == '\0' && *end_b == '\0' && end_a != a.c_str() && end_b != b.c_str()) return x == y;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

TEST(FrameSettingsRun, EveryValueTypedIsStoredAndShownInTheNextRun) {
  vtest::TempDir dir{"frame_settings"};
  vtest::WriteWholeFile(dir.file("frame.mnu"), FrameMenu());
  ASSERT_TRUE(sf::test::kf::WriteFile(dir.file("R1.KIN"), sf::test::kf::KinBytes(sf::test::SolidModel({}))));
  // A value of its own for every item of every group (the colour limits
  // descending, as the colour coding requires).
  std::string typed =
      "FILE OPEN KIN-DIRECT-ACCESS ./ R1\n"
      "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
      "DEFINE JOINT-PARAMETERS 0.5 0.6 0.9 0.3 0.7 0.1 FULL\n"
      "DEFINE CONE-PARAMETERS 0.02\n"
      "DEFINE MEMBER-PARAMETERS 2 30000 200000 B OFF SHEAR AUTO ON\n"
      "DEFINE RESISTANCE-FACTORS";
  for (int i = 0; i < 23; ++i) typed += " 0." + std::to_string(70 + i);
  typed +=
      "\nDEFINE SECTION-OVERWRITE ON\n"
      "DEFINE GEOMETRY-VALIDITY ON\n"
      "DEFINE JOINT-TYPE-VERIFICATION ON\n"
      "DEFINE CONCEPT-READ ON\n"
      "DEFINE POSITIONS-BOTH-SIDES ON\n"
      "DEFINE ECCENTRICITIES OFF\n"
      "DEFINE BEAM-SPLITTING ALL-JOINTS PIPE-ONLY\n"
      "DEFINE LOAD-AND-RESISTANCE YIELD EXCLUDE\n"
      "DEFINE HOTSPOT-LOCATION OFF\n"
      "DEFINE PARAMETRIC-SCF-LIMITS Maximum Neglect Limits 0.3 Overrule Off Off 1.1 1.2 1.3 1.4 1.6 1.7 1.8 1.9 A\n"
      "DEFINE FATIGUE-PARAMETERS Optional\n"
      "DEFINE LOADCASE-NAMES External-Result-Id\n"
      "DEFINE NAMED-SETS ELEMENTS-ONLY\n"
      "DEFINE STRESS-TABLES All MaxCompression Optional\n"
      "DEFINE COLOUR-CODING On Split On On\n";
  const char* colours[] = {"DARK-GREEN", "REDDISH-BROWN", "ABSINTHE", "BLUE", "VIOLET", "MAGENTA", "CYAN", "GREEN"};
  for (int n = 0; n < 8; ++n) {
    typed += std::string("  ") + colours[n];
    for (int k = 0; k < 12; ++k) typed += " " + std::to_string(95 - 10 * n);
    typed += "\n";
  }
  typed +=
      "  YELLOW 7 1.5 Off LOWER-RIGHT\n"
      "DEFINE PRINT-OPTIONS On BRIEF\n"
      "DEFINE RESULT-PRESENTATION Selected All-Positions On Total 12.5 Jointwise\n"
      "DEFINE MEMBER-REDESIGN On On Off On 0.85\n"
      "DEFINE FORCE-TABLES Each-Load-Case MY Max-and-Min All 3\n"
      "DEFINE REACTION-TABLES On MZ Minimum All\n"
      "DEFINE FATIGUE-CONSTANTS 25 0.9 ZQBC-I NONE 1.1 0.2 1.0 11 0.75 1.2 1.3 2.6 2.7 2.8 1.1 1.2 1.3\n"
      "EXIT\n";
  vtest::WriteWholeFile(dir.file("typed.txt"), typed);
  const std::string arguments = "-L /MENUFILE=frame.mnu /PREFIX=./ /NAME=T /STATUS=";
  RunResult r = RunVergol(dir.path(), arguments + "New", dir.file("typed.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("non-existing"), std::string::npos) << r.out;
  const std::vector<std::vector<std::string>> stored = Defines(vtest::ReadWholeFile(dir.file("T.JNL")));
  ASSERT_EQ(stored.size(), 25u);

  // Each group accepted as shown in a new run journals the values typed.
  std::string shown;
  for (const std::vector<std::string>& c : stored) shown += c[0] + " " + c[1] + " ;\n";
  vtest::WriteWholeFile(dir.file("shown.txt"), shown + "EXIT\n");
  r = RunVergol(dir.path(), arguments + "Old", dir.file("shown.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("non-existing"), std::string::npos) << r.out;
  const std::vector<std::vector<std::string>> both = Defines(vtest::ReadWholeFile(dir.file("T.JNL")));
  ASSERT_EQ(both.size(), 2 * stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::vector<std::string>& again = both[stored.size() + i];
    SCOPED_TRACE(::testing::PrintToString(again));
    ASSERT_EQ(again.size(), stored[i].size()) << ::testing::PrintToString(stored[i]);
    for (std::size_t w = 0; w < again.size(); ++w)
      EXPECT_TRUE(SameWord(again[w], stored[i][w])) << stored[i][1] << " word " << w << ": " << stored[i][w];
  }
}
