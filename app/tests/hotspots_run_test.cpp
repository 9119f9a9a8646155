// The hotspot, weld-normal-line, K-factor and delete commands from a command
// file in line mode, on the plate model with a superelement transformation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/tests/run_vergol.h"
#include "fatigue/hotspots/tests/plate_model.h"

namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HotspotCommands, ACommandFileCreatesRefusesAssignsAndDeletes) {
  const fs::path d = fs::temp_directory_path() / ("vergol_hotspots_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  using namespace sf::test;
  ASSERT_TRUE(kf::WriteFile((d / "PLATE.KIN").string(), kf::KinBytes(PlateModel(Plate{4, 2, 2, true}))));
  std::ofstream(d / "in.txt")
      << "FILE OPEN KIN-DIRECT-ACCESS ./ PLATE\n"
         "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
         // By nodes; then by coordinates in the top level system (the
         // superelement point (1.5, 0.5, 0) of shell 2).
         "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'At the toe' NODE 2 1 NODE 3 2 NODE 4 3 SKIP "
         "CURRENT-SUPERELEMENT INCLUDE H1\n"
         "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Top' COORDINATES -19.5 8.5 -30 2 NODE 3 2 NODE 4 3 SKIP "
         "TOP-LEVEL-SUPERELEMENT INCLUDE H2\n"
         // Refused: element 0, a node outside its element, an unknown name.
         "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Bad' NODE 7 0 NODE 3 2 NODE 4 3 SKIP CURRENT-SUPERELEMENT "
         "INCLUDE H3\n"
         "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Bad' NODE 8 1 NODE 3 2 NODE 4 3 SKIP CURRENT-SUPERELEMENT "
         "INCLUDE H3\n"
         "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Bad' NODE 2 1 NODE 3 2 NODE 4 3 SKIP CURRENT-SUPERELEMENT "
         "EXCLUDE NOSUCH\n"
         "CREATE WELD-NORMAL-LINE 'Toe line' NODES 1 2 45 INCLUDE W1\n"
         "ASSIGN K-FACTORS ALL 2 1.5 1 1 1\n"
         "DELETE HOTSPOTS H2\n"
         "EXIT\n";
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", (d / "in.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Count(r.out, "STATUS: INPUT ACCEPTED AND SAVED"), 3u) << r.out;  // two hotspots and the line
  EXPECT_EQ(Count(r.out, "STATUS: INPUT NOT ACCEPTED. SEE MESSAGES ABOVE"), 3u) << r.out;
  for (const char* line :
       {"!!! 6 VERGOL elements contain node 7.", "!!! Node 8 is not a node of element 1.",
        "!!! No Hotspots exist. Action \"Exclude\" is ignored.", "K-factors assigned to 10 elements.",
        "Hotspot H2 deleted.", "Your VERGOL session is terminated"})
    EXPECT_EQ(Count(r.out, line), 1u) << line << "\n" << r.out;
  EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;
  fs::remove_all(d);
}

}  // namespace
