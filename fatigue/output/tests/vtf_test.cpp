/*
 * Runs a small fatigue model, has its usage factors, lives or cycles written to VTF files, and
 * compares those files with expected text and with results read back from the stored run. A test
 * sets up the model and identity first, then the VTF options, then either runs the check with VTF
 * output requested or prints a run stored earlier. The options and progress flags live in the
 * shared run parameters, so they must be set before the call that writes. The written lines are
 * split into keyword blocks, which are looked up by their full keyword line. Append cases start
 * from hand-made files, and the last test drives the scalar block writer alone to check its names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fatigue/output/tests/output_fixture.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace sf::test {
namespace {

// The blocks of a VTF file: each keyword line ("*...") with the lines up to
// the next one.
struct Block {
  std::string key;
  std::vector<std::string> lines;
};
// Lines ahead of the first keyword line are dropped. Comment lines starting with "#" are not
// keywords, so they join the block before them: the header of an appended run ends up among the
// lines of the preceding scalar block and does not show in Keys().
std::vector<Block> Blocks(const std::vector<std::string>& lines) {
  std::vector<Block> v;
  for (const std::string& l : lines) {
    if (!l.empty() && l[0] == '*')
      v.push_back({l, {}});
    else if (!v.empty())
      v.back().lines.push_back(l);
  }
  return v;
}
std::vector<std::string> Keys(const std::vector<Block>& b) {
  std::vector<std::string> k;
  for (const Block& x : b) k.push_back(x.key);
  return k;
}
// Values of a result block (its lines after the two keyword lines).
std::vector<float> Values(const Block& b) {
  std::vector<float> v;
  // Index 2 skips the two "%" lines that open a result block. std::stof throws on a line that does
  // not start with a number, so stray text in the block fails the test.
  for (size_t i = 2; i < b.lines.size(); ++i) v.push_back(std::stof(b.lines[i]));
  return v;
}
// Returns the NTH block, counted from 1, whose whole keyword line equals KEY, number included, or
// null if there are fewer. The count drops only on a match because && tests the key first. The
// result points into B, so B must outlive it.
const Block* Find(const std::vector<Block>& b, const std::string& key, int nth = 1) {
  for (const Block& x : b)
    if (x.key == key && --nth == 0) return &x;
  return nullptr;
}

class Vtf : public OutputRun {
 protected:
  // The largest usage factor of each element of run RUN, by element name.
  std::map<std::string, float> Usage(int run) {
    std::map<std::string, float> m;
    // A new map entry starts at 0, so the first positive factor replaces it and later ones only
    // raise it. Uses of 0.2, 0.7 and 0.4 for one element leave 0.7.
    for (const Use& u : Uses())
      if (u.run == run) m[u.member] = std::max(m[u.member], u.rea);
    return m;
  }
  static int RunRecord(const std::string& name) {
    DataSetGuard guard(2);
    return FindText(F("RUN.NAM"), Right(name, 8));
  }
  // Prints stored run NAME to the VTF file as the VTF command does.
  static int Print(const std::string& name) {
    // The options come from an earlier VtfOptions() call; only the run name and the progress flag
    // are set here. The flag is lowered again whether or not the writer reports an error, so the
    // next print starts from the same state. A nonzero result means the print was refused.
    RunParameters& p = RunPar();
    p.vtf_print_in_progress = true;
    p.vtf_text_1.set(name);
    int st = 0;
    DataSetGuard guard(2);
    SFVTFF(1, 0, 1, 1, 1, st);
    p.vtf_print_in_progress = false;
    return st;
  }
};

// Compared character by character, program release and run date included, so the test depends on a
// fixed identity and clock. The last two lines already belong to the node block.
const char* const kHeader[] = {"*VTF-1.00",
                               "*INTERNALSTRING 30001",
                               "VERGOL      1.2-03",
                               "#",
                               "# Fatigue check results",
                               "# =====================",
                               "# Program        : VERGOL       Fatigue postprocessor",
                               "# Program id     : 1.2-03",
                               "# Release date   : 05-MAR-2001",
                               "# Run name       : R1",
                               "# Run date       : 11-DEC-2009  14:05:09",
                               "# Fatigue points : At element stress points",
                               "#",
                               "*NODES 0",
                               "%WITH_ID"};

TEST_F(Vtf, RunWritesNewFileAndSecondRunAppends) {
  Model({});
  Identity();
  VtfOptions("R", 1);
  RunPar().vtf_requested = true;
  ASSERT_EQ(RunElements("R1"), 0);
  std::vector<std::string> l = FileLines("R.vtf");
  ASSERT_GE(l.size(), std::size(kHeader));
  for (size_t i = 0; i < std::size(kHeader); ++i) EXPECT_EQ(l[i], kHeader[i]) << i;
  std::vector<Block> b = Blocks(l);
  EXPECT_EQ(Keys(b), (std::vector<std::string>{"*VTF-1.00", "*INTERNALSTRING 30001", "*NODES 0", "*ELEMENTS 1",
                                               "*RESULTS 1", "*GLVIEWSCALAR 1", "*GLVIEWGEOMETRY 1"}));
  // "%WITH_ID" plus 20 nodes. The four hexahedra form a row with four nodes at each of five
  // sections, and element 1 uses nodes 1 to 8.
  EXPECT_EQ(Find(b, "*NODES 0")->lines.size(), 21u);
  EXPECT_EQ(Find(b, "*NODES 0")->lines[1], "       1   0.00000000E+00   0.00000000E+00   0.00000000E+00");
  const std::vector<std::string> elements = {"%NAME  \"Run R1_1\"",
                                             "%DESCRIPTION  \"Elements of run R1\"",
                                             "%NODES #0",
                                             "%WITH_ID",
                                             "%HEXAHEDRONS",
                                             "        1        6        2        1        5  "
                                             "      8        4        3        7"};
  for (size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(Find(b, "*ELEMENTS 1")->lines[i], elements[i]);
  EXPECT_EQ(Find(b, "*RESULTS 1")->lines[1], "%PER_ELEMENT #1");
  // One value per element: its largest usage factor.
  const std::map<std::string, float> use = Usage(RunRecord("R1"));
  const std::vector<float> v = Values(*Find(b, "*RESULTS 1"));
  ASSERT_EQ(v.size(), 4u);
  // The tolerance is relative to the expected factor. The map's at() throws if the stored run has
  // no use for an element, so a missing element cannot pass as zero.
  for (int e = 0; e < 4; ++e) EXPECT_NEAR(v[e], use.at(std::to_string(e + 1)), 1e-4 * use.at(std::to_string(e + 1)));
  EXPECT_EQ(
      Find(b, "*GLVIEWSCALAR 1")->lines,
      (std::vector<std::string>{"%NAME \"AccuDam: MaxUsgFact Run R1_1\"",
                                "%DESCRIPTION \"Element Fatigue Results. Accumulated Damage\"", "%STEP 1", "  1"}));
  EXPECT_EQ(Find(b, "*GLVIEWGEOMETRY 1")->lines,
            (std::vector<std::string>{"%NAME \"Superelement 0\"", "%DESCRIPTION \"Fatigue check model\"", "%ELEMENTS",
                                      "   1"}));

  // A second run appended: its header, element block 2 without nodes, its
  // result and scalar blocks and one geometry block listing 1, 2.
  const size_t before = l.size() - 5;
  // The last argument false asks for appending to the existing file; the third chooses between
  // values per element (false) and per element node (true).
  VtfOptions("R", 2, false, false);
  RunPar().vtf_requested = true;
  ASSERT_EQ(RunElements("R2"), 0);
  l = FileLines("R.vtf");
  ASSERT_GT(l.size(), before + 10);
  EXPECT_EQ(l[before], "#");
  // In the header the run name stands six lines below the first "#", as in kHeader, where they are
  // entries 9 and 3.
  EXPECT_EQ(l[before + 6], "# Run name       : R2");
  b = Blocks(l);
  EXPECT_EQ(Keys(b), (std::vector<std::string>{"*VTF-1.00", "*INTERNALSTRING 30001", "*NODES 0", "*ELEMENTS 1",
                                               "*RESULTS 1", "*GLVIEWSCALAR 1", "*ELEMENTS 2", "*RESULTS 2",
                                               "*GLVIEWSCALAR 2", "*GLVIEWGEOMETRY 1"}));
  EXPECT_EQ(Find(b, "*ELEMENTS 2")->lines[0], "%NAME  \"Run R2_2\"");
  // The name is compared exactly, so the two blanks before the run name count. The same quantity
  // written per element node has one blank.
  EXPECT_EQ(Find(b, "*GLVIEWSCALAR 2")->lines[0], "%NAME \"AccuDam: FatLife Run  R2_2\"");
  EXPECT_EQ(Find(b, "*GLVIEWGEOMETRY 1")->lines.back(), "   1,   2");
  // Fatigue lives: the design life over the usage factor.
  const std::map<std::string, float> use2 = Usage(RunRecord("R2"));
  const std::vector<float> lives = Values(*Find(b, "*RESULTS 2"));
  ASSERT_EQ(lives.size(), 4u);
  const float dfl = Real(F("RUN.DFL"), RunRecord("R2"));
  // Life times usage must give back the design life: with a design life of 20 and a usage of 0.5
  // the life is 40, and 40 * 0.5 = 20.
  for (int e = 0; e < 4; ++e) EXPECT_NEAR(lives[e] * use2.at(std::to_string(e + 1)), dfl, 1e-3f * dfl);
}

TEST_F(Vtf, RunWithoutSavedResultsWritesWhileChecking) {
  Model({});
  Identity();
  VtfOptions("S", 3);
  RunPar().vtf_requested = true;
  // The second argument false keeps the results from being saved, so there are no stored uses to
  // compare with. The values are therefore checked only for their count and for being positive.
  ASSERT_EQ(RunElements("R1", false), 0);
  const std::vector<Block> b = Blocks(FileLines("S.vtf"));
  EXPECT_EQ(Keys(b), (std::vector<std::string>{"*VTF-1.00", "*INTERNALSTRING 30001", "*NODES 0", "*ELEMENTS 1",
                                               "*RESULTS 1", "*GLVIEWSCALAR 1", "*GLVIEWGEOMETRY 1"}));
  const std::vector<float> cycles = Values(*Find(b, "*RESULTS 1"));
  ASSERT_EQ(cycles.size(), 4u);
  for (float c : cycles) EXPECT_GT(c, 0.0f);
  EXPECT_EQ(Find(b, "*GLVIEWSCALAR 1")->lines[0], "%NAME \"AccuDam: StrCycle Run R1_1\"");
}

TEST_F(Vtf, NodeLivesOfUniformModelWithinPlotLimit) {
  example::ModelOptions o;
  o.uniform = true;
  Model(o);
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  const std::map<std::string, float> use = Usage(RunRecord("R1"));
  const float dfl = Real(F("RUN.DFL"), RunRecord("R1"));
  // In the uniform model all elements have the same usage, so the life of element 1 serves as the
  // expected value at all nodes.
  const float life = dfl / use.at("1");
  // A limit of 0 means no limit. Half the life lies below every value, so each one must come out
  // as the limit itself: a life of 40 with limit 20 gives 20 throughout.
  for (const float limit : {0.0f, 0.5f * life}) {
    VtfOptions("N", 2, true);
    RunPar().vtf_scale = limit;
    ASSERT_EQ(Print("R1"), 0);
    const std::vector<Block> b = Blocks(FileLines("N.vtf"));
    ASSERT_NE(Find(b, "*RESULTS 1"), nullptr);
    EXPECT_EQ(Find(b, "*RESULTS 1")->lines[1], "%PER_ELEMENT_NODE #1");
    const std::vector<float> v = Values(*Find(b, "*RESULTS 1"));
    // Four elements with eight nodes each; a node shared by two elements has a value in both.
    ASSERT_EQ(v.size(), 32u);
    for (float x : v) EXPECT_NEAR(x, limit > 0 ? limit : life, 1e-3f * life);
    EXPECT_EQ(Find(b, "*GLVIEWSCALAR 1")->lines[0], "%NAME \"AccuDam: FatLife Run R1_1\"");
  }
}

// A ContourPlot file ending with a geometry block of BLOCKS ids, the last
// result block being RESULTS.
std::string TailFile(int blocks, int results) {
  std::string s = "*VTF-1.00\n*INTERNALSTRING 30001\nX\n*GLVIEWSCALAR 9\n%STEP 1\n" + std::to_string(results) +
                  "\n*GLVIEWGEOMETRY 1\n%NAME \"Superelement 1\"\n%DESCRIPTION \"Fatigue check model\"\n%ELEMENTS\n";
  // Ids are four wide and ten to a line. A full line ends in a comma, the last id in a blank. The
  // last id is tested first, so 10 blocks end in a blank and not in a comma. For 12 blocks the
  // second line is "  11,  12 ".
  for (int i = 1; i <= blocks; ++i) {
    char f[16];
    std::snprintf(f, sizeof f, "%4d", i);
    s += f;
    s += i == blocks ? " \n" : (i % 10 == 0 ? ",\n" : ",");
  }
  return s;
}

void WriteText(const std::string& file, const std::string& text) {
  // Binary mode keeps the line ends as given, so file contents can be compared byte for byte. The
  // stream closes on return, before the file is opened for printing.
  std::ofstream o(file, std::ios::binary);
  o << text;
}
std::string ReadText(const std::string& file) {
  std::ifstream i(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(i), {});
}

TEST_F(Vtf, AppendContinuesBlockNumbersOfTheFile) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  // One id, ids spread over two lines, and ids too large for four digits.
  for (const int blocks : {1, 12, 10001}) {
    SCOPED_TRACE(blocks);
    WriteText("A.vtf", TailFile(blocks, 1234));
    VtfOptions("A", 1, false, false);
    ASSERT_EQ(Print("R1"), 0);
    const std::vector<std::string> l = FileLines("A.vtf");
    const std::vector<Block> b = Blocks(l);
    // The old geometry block is replaced by the new blocks.
    EXPECT_EQ(std::count(l.begin(), l.end(), "*GLVIEWGEOMETRY 1"), 1);
    EXPECT_NE(Find(b, "*ELEMENTS " + std::to_string(blocks + 1)), nullptr);
    EXPECT_NE(Find(b, "*RESULTS 1235"), nullptr);
    EXPECT_EQ(Find(b, "*NODES 0"), nullptr);
    const std::vector<std::string>& g = Find(b, "*GLVIEWGEOMETRY 1")->lines;
    // Three "%" lines, then blocks + 1 ids at ten to a line. 12 old blocks give 13 ids on 12 / 10
    // + 1 = 2 lines; 10001 give 10002 ids on 1001 lines, the last holding two.
    ASSERT_EQ(g.size(), 3u + static_cast<size_t>(blocks / 10 + 1));
    if (blocks == 12) {
      EXPECT_EQ(g[3], "   1,   2,   3,   4,   5,   6,   7,   8,   9,  10,");
      EXPECT_EQ(g[4], "  11,  12,  13");
    }
    if (blocks == 10001) {
      EXPECT_EQ(g.back(), " 10001, 10002");
    }
    EXPECT_EQ(b.back().key, "*GLVIEWGEOMETRY 1");
    // The scalar block before the geometry ends with the id of its result block, one more than the
    // 1234 found in the old file.
    EXPECT_EQ(b[b.size() - 2].lines.back(), "1235");
  }
}

TEST_F(Vtf, AppendToFileNotEndingInGeometryIsRefused) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  const std::string full = TailFile(3, 7);
  // For three blocks the id line has 16 characters with its newline, so cutting 8 leaves "   1,"
  // and three blanks, with the second id gone. The last case turns the final "3" into "x".
  const std::string cases[] = {
      "",                                                // empty
      full.substr(0, full.size() - 8),                   // cut in the id line
      full.substr(0, full.find("%ELEMENTS")),            // cut before the ids
      full + "*RESULTS 8\n",                             // more after the block
      TailFile(3, 7).replace(full.rfind("3 "), 1, "x"),  // an id that is no number
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size());
    WriteText("B.vtf", text);
    VtfOptions("B", 1, false, false);
    EXPECT_NE(Print("R1"), 0);
    // A refused append must leave the file unchanged and the unit closed, which also lets the next
    // case write and open the same file.
    EXPECT_EQ(ReadText("B.vtf"), text);
    EXPECT_FALSE(rt::InquireUnit(kVtfUnit).open);
  }
}

TEST_F(Vtf, NewFileKeepsTheOldAsBackupAndAppendToMissingFileStartsIt) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  WriteText("C.vtf", "old\n");
  VtfOptions("C", 1);
  ASSERT_EQ(Print("R1"), 0);
  EXPECT_EQ(ReadText("C.vtf.bak"), "old\n");
  EXPECT_EQ(FileLines("C.vtf")[0], "*VTF-1.00");
  // Appending to a file that does not exist starts a new one with nodes and element block 1,
  // unlike an existing empty file, which is refused.
  VtfOptions("D", 1, false, false);
  ASSERT_EQ(Print("R1"), 0);
  const std::vector<Block> b = Blocks(FileLines("D.vtf"));
  EXPECT_NE(Find(b, "*NODES 0"), nullptr);
  EXPECT_NE(Find(b, "*ELEMENTS 1"), nullptr);
}

TEST_F(Vtf, FileNamesWithControlCharactersAreRefused) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  VtfOptions("E\x01", 1);
  EXPECT_NE(Print("R1"), 0);
  // The name must be rejected before the file is created, not just reported afterwards.
  EXPECT_FALSE(std::filesystem::exists("E\x01.vtf"));
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

struct NameCase {
  const char* what;
  std::vector<int> on;  // switches set besides "wanted"
  // Goes into vtf_parameter and selects the quantity named in the block, such as 1 for usage
  // factor, 2 for life and 3 for cycles in the element cases.
  int code;
  bool shell;
  const char* side;
  const char* points;
  // For shell corner points 2 gives "ShlBot" and 3 gives "ShlTop" in the point names.
  int surface;
  const char* name;  // the name line's text between the quotes
  // False where a point result is written for both shell sides and this is the bottom one: the
  // geometry block waits until the top side has been written too.
  bool geometry;     // a geometry block follows
};

TEST_F(Vtf, ScalarBlockNamesOfEveryKind) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  const int E = kVtfElement, P = kVtfPoint, A = kVtfAccumulated, D = kVtfPartDamage, W = kVtfPerDirection,
            S = kVtfPerSeaState, L = kVtfLongTerm;
  // Names are matched exactly, uneven blanks and wording included. Where a wave direction is
  // named, codes 11 and 12 show its number, 1, while 13 and 17 show its value, 90.0.
  const NameCase cases[] = {
      {"element usage", {E}, 1, true, "TOP", "CORN-PNT", 3, "AccuDam: MaxUsgFact Run R1_1", true},
      {"element life", {E}, 2, false, "", "STRS-PNT", 2, "AccuDam: FatLife Run  R1_1", true},
      {"element cycles", {E}, 3, false, "", "STRS-PNT", 2, "AccuDam: StrCycle Run R1_1", true},
      {"element thickness", {E}, 7, false, "", "STRS-PNT", 2, "AccuDam: ThickCorr Run R1_1", true},
      {"element axial", {E}, 8, false, "", "STRS-PNT", 2, "AccuDam: Axial K-factor Run R1_1", true},
      {"element bending", {E}, 9, false, "", "STRS-PNT", 2, "AccuDam: Bending K-factor Run R1_1", true},
      {"element shear", {E}, 10, false, "", "STRS-PNT", 2, "AccuDam: Shear K-factor Run R1_1", true},
      {"element long-term",
       {E, L},
       18,
       true,
       "BOTH",
       "CORN-PNT",
       2,
       "LtrPar: MaxStress-Sp1/Loc PrbLev=-4.0 WeibFit WavDir=All",
       true},
      {"point bottom", {P, A}, 1, true, "BOTH", "CORN-PNT", 2, "AccuDam: UsgFact ShlBot Run R1_1", false},
      {"point top", {P, A}, 1, true, "BOTH", "CORN-PNT", 3, "AccuDam: UsgFact ShlTop Run R1_1", true},
      {"point top only", {P, A}, 2, true, "TOP", "CORN-PNT", 3, "AccuDam: FatLife ShlTop Run R1_1", true},
      {"point mid-plane", {P, A}, 3, true, "", "MID-PLAN", 2, "AccuDam: StrCycle MidPln Run R1_1", true},
      {"point membrane", {P, A}, 3, true, "", "MEMBRANE", 2, "AccuDam: StrCycle MidPlnMbr Run R1_1", true},
      {"point solid", {P, A}, 1, false, "", "STRS-PNT", 2, "AccuDam: UsgFact Run R1_1", true},
      {"part usage direction", {P, D, W}, 11, false, "", "STRS-PNT", 2, "PartDam: UsgFact WavDir 1 RunR1_1", true},
      {"part fraction direction", {P, D, W}, 12, false, "", "STRS-PNT", 2, "PartDam: DamFrac WavDir 1 Run R1_1", true},
      {"part cycles direction",
       {P, D, W},
       13,
       false,
       "",
       "STRS-PNT",
       2,
       "PartDam: StrCycle WavDir 90.0 Run R1_1",
       true},
      {"part stress direction",
       {P, D, W},
       17,
       false,
       "",
       "STRS-PNT",
       2,
       "PartDam: PrncpStr WavDir 90.0 Freq 0.65 Run R1_1",
       true},
      {"part usage sea top",
       {P, D, S},
       11,
       true,
       "BOTH",
       "CORN-PNT",
       3,
       "PartDam: UsgFactor ShlTop SeaSta 3 Run R1_1",
       true},
      {"part fraction sea bottom",
       {P, D, S},
       12,
       true,
       "BOTH",
       "CORN-PNT",
       2,
       "PartDam: DamFrac ShlBot SeaSta 3 R1_1",
       false},
      {"part cycles sea bottom",
       {P, D, S},
       13,
       true,
       "BOTTOM",
       "CORN-PNT",
       2,
       "PartDam: StrCycle ShlBot SeaSta 3 Run R1_1",
       true},
      {"point long-term shape",
       {P, L},
       5,
       false,
       "",
       "STRS-PNT",
       2,
       "WeibShape-Sp1/Loc PrbLev=-4.0 WeibFit WavDir=All",
       true},
      {"point long-term shell",
       {P, L},
       5,
       true,
       "TOP",
       "CORN-PNT",
       3,
       "LtrPar: WeibShape-Sp1/Loc PrbLev=-4.0 WeibFit WavDir=All ShlTop",
       true},
      {"point static", {P, L}, 25, false, "", "STRS-PNT", 2, "LtrPar: StaticStress-Sp1/Loc WavDir=All", true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunParameters& p = RunPar();
    // The run parameters are shared by all cases, so switches left from the previous case would
    // change the name of this one.
    p.vtf_switches.fill(false);
    p.vtf_switches[kVtfWanted] = true;
    for (int s : c.on) p.vtf_switches[static_cast<size_t>(s)] = true;
    p.vtf_parameter = c.code;
    p.shell_present = c.shell;
    p.element_side.set(c.side);
    p.vtf_text_1.set("R1");
    // The 5 must come out both as the scalar block number and as the result id in its last line.
    p.vtf_counters = {1, 5, 0};
    p.vtf_element_blocks.clear();
    p.vtf_value = 0;
    p.vtf_direction = 1;
    // The third entry supplies the "SeaSta 3" of the sea state names; the values below supply
    // "90.0" and "Freq 0.65".
    p.output_choice = {1, 4, 3};
    p.output_choice_values = {90.0f, 0.65f};
    p.vtf_run_component.set("Sp1");
    p.vtf_direction_text.set("All");
    p.lt_vtf_probability_mode = true;
    p.lt_vtf_exponent = 4;
    p.lt_probability_weibull_fit = true;
    // SFVTFG is called directly here and writes to a unit that is already open, so the test opens
    // it and closes it again before reading the file.
    ASSERT_EQ(rt::OpenUnit(kVtfUnit, {"G.vtf", rt::UnitStatus::kUnknown}), 0);
    int st = 0;
    SFVTFG(c.surface, c.points, st);
    rt::CloseUnit(kVtfUnit);
    EXPECT_EQ(st, 0);
    const std::vector<Block> b = Blocks(FileLines("G.vtf"));
    ASSERT_GE(b.size(), 1u);
    EXPECT_EQ(b[0].key, "*GLVIEWSCALAR 5");
    EXPECT_EQ(b[0].lines[0], std::string("%NAME \"") + c.name + "\"");
    EXPECT_EQ(b[0].lines[3], "  5");
    EXPECT_EQ(b.size(), c.geometry ? 2u : 1u);
    // The unit is opened with unknown status, which accepts an existing file, so the file is
    // removed to give the next case an empty start.
    std::filesystem::remove("G.vtf");
  }
}

}  // namespace
}  // namespace sf::test
