// The hotspot, weld-normal-line, K-factor and delete commands from a command
// file in line mode, on the plate model with a superelement transformation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A new folder named with PREFIX holding the plate model with a
// superelement transformation as PLATE.KIN; empty when it cannot be written.
fs::path PlateFolder(const std::string& prefix) {
  const fs::path d = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  using namespace sf::test;
  if (!kf::WriteFile((d / "PLATE.KIN").string(), kf::KinBytes(PlateModel(Plate{4, 2, 2, true})))) return {};
  return d;
}

TEST(HotspotCommands, ACommandFileCreatesRefusesAssignsAndDeletes) {
  const fs::path d = PlateFolder("vergol_hotspots_");
  ASSERT_FALSE(d.empty());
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
  EXPECT_EQ(r.code, 2) << r.out;                                             // the refused commands failed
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

// The point lines (hotspot, t/2, 3t/2) of hotspot NAME in the hotspot
// overview of TEXT; empty when they are missing.
std::string PointLines(const std::string& text, const std::string& name) {
  const size_t head = text.find("Hotspot: " + name + " ");
  const size_t from = head == std::string::npos ? head : text.find(" HotS ", head);
  const size_t last = from == std::string::npos ? from : text.find(" t3/2 ", from);
  return last == std::string::npos ? "" : text.substr(from, text.find('\n', last) - from);
}

// The hotspot and its first interpolation point given by element
// coordinates (the corners at nodes 2 and 3 of shells 1 and 2) lie where
// the same points given by nodes lie.
TEST(HotspotCommands, ElementCoordinatesFromACommandFile) {
  const fs::path d = PlateFolder("vergol_element_coordinates_");
  ASSERT_FALSE(d.empty());
  std::ofstream(d / "in.txt") << "FILE OPEN KIN-DIRECT-ACCESS ./ PLATE\n"
                                 "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
                                 "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Nodes' NODE 2 1 NODE 3 2 NODE 4 3 SKIP "
                                 "CURRENT-SUPERELEMENT INCLUDE HN\n"
                                 "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Element coordinates' "
                                 "ELEMENT-COORDINATES ELEMENT 1 COORDINATES 1 -1 0 "
                                 "ELEMENT-COORDINATES ELEMENT 2 COORDINATES 1 -1 0 NODE 4 3 SKIP "
                                 "CURRENT-SUPERELEMENT INCLUDE HE\n"
                                 "SET PRINT FILE 60 20 './' 'HOT' PORTRAIT\n"
                                 "PRINT RUN-OVERVIEW HOTSPOTS\n"
                                 "EXIT\n";
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", (d / "in.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Count(r.out, "STATUS: INPUT ACCEPTED AND SAVED"), 2u) << r.out;
  std::ifstream in(d / "HOT.LIS");
  const std::string overview((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string nodes = PointLines(overview, "HN");
  EXPECT_NE(nodes, "") << overview;
  EXPECT_EQ(PointLines(overview, "HE"), nodes) << overview;
  fs::remove_all(d);
}

// The count lines of the element selections, in order.
std::string CountLines(const std::string& out) {
  std::string lines;
  for (size_t at = out.find("Number of Elements in"); at != std::string::npos;
       at = out.find("Number of Elements in", at + 1))
    lines += out.substr(at, out.find('\n', at) - at) + "\n";
  return lines;
}

TEST(HotspotCommands, ElementSelectionsRunFromACommandFileAndTheirJournalReplays) {
  const fs::path d = PlateFolder("vergol_selections_");
  const fs::path again = PlateFolder("vergol_selections_again_");
  ASSERT_FALSE(d.empty() || again.empty());
  std::ofstream(d / "in.txt") << "FILE OPEN KIN-DIRECT-ACCESS ./ PLATE\n"
                                 "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
                                 "SELECT ELEMENTS ONLY ALL\n"
                                 "SELECT ELEMENTS ( ONLY GROUP 1 6 1 EXCLUDE ELEMENT 2 INCLUDE ELEMENT 8 )\n"
                                 "SELECT SET ELEMENTS PAIR ( ONLY ELEMENT 3 ELEMENT 4 )\n"
                                 "SELECT ELEMENTS EXCLUDE SET PAIR\n"
                                 // Abandoned after two operations: both stay.
                                 "SELECT ELEMENTS ( ONLY CONNECTED-TO-NODE 2 INCLUDE ELEMENT 8 ..\n"
                                 // Shells 1 to 4 have that thickness; 1 and 2 are in.
                                 "SELECT ELEMENTS INCLUDE WITH-THICKNESS 0.02\n"
                                 "EXIT\n";
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", (d / "in.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string counts = CountLines(r.out);
  EXPECT_EQ(counts,
            "Number of Elements in DEFAULT selection..............: 10\n"
            "Number of Elements in DEFAULT selection..............: 6\n"
            "Number of Elements in DEFAULT selection..............: 5\n"
            "Number of Elements in DEFAULT selection..............: 6\n"
            "Number of Elements in PAIR selection.................: 1\n"
            "Number of Elements in PAIR selection.................: 2\n"
            "Number of Elements in DEFAULT selection..............: 4\n"
            "Number of Elements in DEFAULT selection..............: 4\n"
            "Number of Elements in DEFAULT selection..............: 5\n"
            "Number of Elements in DEFAULT selection..............: 7\n")
      << r.out;
  // The journal, read back on a new database, makes the same selections.
  std::ifstream jnl(d / "T.JNL");
  std::ofstream replay(again / "in.txt");
  replay << jnl.rdbuf() << "EXIT\n";
  replay.close();
  const RunResult r2 = RunVergol(again, "-L /PREFIX=./ /NAME=T /STATUS=New", (again / "in.txt").string());
  EXPECT_EQ(r2.code, 0) << r2.out;
  EXPECT_EQ(CountLines(r2.out), counts) << r2.out;
  fs::remove_all(d);
  fs::remove_all(again);
}

// The element selections of a command file offer an S-N curve assigned
// after they were first used.
TEST(HotspotCommands, SelectionsOfferTheCurvesAssignedMeanwhile) {
  const fs::path d = PlateFolder("vergol_curves_");
  ASSERT_FALSE(d.empty());
  std::ofstream(d / "in.txt") << "FILE OPEN KIN-DIRECT-ACCESS ./ PLATE\n"
                                 "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
                                 "CREATE SN-CURVE OWN USER 'Own curve' 3 100 7 DEFAULT-TAIL\n"
                                 "SELECT ELEMENTS ONLY GROUP 1 3 1\n"
                                 "ASSIGN SN-CURVE DEFAULT OWN\n"
                                 "SELECT ELEMENTS ONLY ALL\n"
                                 "SELECT ELEMENTS ONLY WITH-SN-CURVE OWN\n"
                                 "SELECT SET ELEMENTS MINE ONLY WITH-SN-CURVE OWN\n"
                                 "EXIT\n";
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", (d / "in.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(CountLines(r.out),
            "Number of Elements in DEFAULT selection..............: 3\n"
            "Number of Elements in DEFAULT selection..............: 10\n"
            "Number of Elements in DEFAULT selection..............: 3\n"
            "Number of Elements in MINE selection.................: 3\n")
      << r.out;
  fs::remove_all(d);
}

}  // namespace
