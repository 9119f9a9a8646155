// Sequences of commands drawn at random from a pool covering the bundled
// examples: each sequence runs in one process, and again one step per
// process on a copy of the same database. Each step's printed lines (dates
// and times masked), its journal lines and the files the steps write must be
// the same both ways: a command gives the same result whatever ran before it
// in the process. A step is one command, or a display with the plot after
// it; what a session keeps between commands on purpose (the model display,
// its labels and its presentation) is set up again at the start of each
// process of the second way.
//
// The draw is seeded: VTEST_SEQUENCE_SEED gives the first seed, and
// VTEST_SEQUENCES the number of sequences of each example (a longer run);
// a failure names the seed of its sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// A step of a sequence. Its lines may name files after the step's number in
// its sequence ("{n}"), so that each step writes files of its own. The
// objects it needs, makes and drops keep the draw to steps whose names the
// dialogs' lists offer at that point (a name a list does not offer ends a
// command file).
struct Step {
  const char* name;
  std::string lines;
  std::vector<std::string> needs = {};  // objects that must be there
  std::vector<std::string> makes = {};  // objects it makes
  std::vector<std::string> drops = {};  // objects it removes
  std::vector<std::string> lacks = {};  // objects that must not be there
  const char* keeps = nullptr;          // the session state it sets, set up again in later processes
  std::string again = {};               // the lines that set it up again (none: nothing to set up)
};

// A step that sets the session state KEEPS, set up again by its own lines.
Step Keeping(const char* name, const std::string& lines, const char* keeps) {
  return {name, lines, {}, {}, {}, {}, keeps, lines};
}

// A step that creates OBJECT, drawn while there is none.
Step Create(const char* name, const std::string& lines, const std::string& object,
            std::vector<std::string> needs = {}) {
  return {name, lines, std::move(needs), {object}, {}, {object}};
}
// A step that deletes OBJECT.
Step Delete(const char* name, const std::string& lines, const std::string& object) {
  return {name, lines, {object}, {}, {object}};
}
// A display into a plot file of its own, and the plot.
Step Plotted(const char* name, const std::string& display, const std::string& plot,
             std::vector<std::string> needs = {}) {
  return {name, "SET PLOT ON './' 'P{n}' POSTSCRIPT A4 ;\n" + display + "\n" + plot + "\n", std::move(needs)};
}
// The same of the fatigue application's model display, which the program
// makes once, at its first drawing (telling the number of nodes), and which
// label and presentation changes draw again (a display of stress transfer
// functions is not drawn again). After a display of stress transfer
// functions ("TF") nothing sets the model up again in a step's own process,
// so a model display would tell the nodes there and not in a process that
// drew the model before: it is not drawn after one.
Step ModelPlotted(const char* name, const std::string& display) {
  Step s = Plotted(name, display, "DISPLAY PLOT");
  s.lacks = {"TF"};
  s.keeps = "model display";
  s.again = display + "\n";
  return s;
}

const std::string kDefineDump = "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n";
const std::string kLongTerm =
    "DEFINE WEIBULL-PARAMETERS ON\n"
    "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
    "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n";
const std::string kLtrLevels = " PROBABILITY-LEVELS ALL SP1 ( 'Max Stress' 'Stress Amplitude' )\n";
const std::string kVtf = "PRINT FATIGUE-RESULTS-VTF-FILE ";
const std::string kLongTermVtf = " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ";

// The fatigue example, with a static load case, and with the dump and the
// long-term statistics on before its runs R1 (the elements) and H1 (the
// hotspot H1). The objects: "LTP"
// while long-term probability levels are defined, "SXX" while the long-term
// components hold Sxx ("R2SXX" when R2 was run so); the S-N curve USR1, the
// spreading function COS4, the scatter diagram SCAT2, the hotspot HB, the
// weld normal line WY, the runs R2 (elements) and HR (hotspots) and the
// element set TOP once made. K-factors go to all elements, to an element the
// model lacks (9), to the set of R1's elements and to the current selection;
// a run named like the set TOP is refused.
std::vector<Step> FatiguePool() {
  const std::string ltp = "LTP", sxx = "SXX";
  return {
      {"DefineProbabilities20", "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n", {}, {ltp}},
      {"DefineProbabilities40", "DEFINE LONG-TERM-PROBABILITIES ON 40 ( 3 6 ) NUMERICAL-FIT\n", {}, {ltp}},
      {"ProbabilitiesOff", "DEFINE LONG-TERM-PROBABILITIES OFF\n", {}, {}, {ltp}},
      {"DefineReturnPeriods", "DEFINE LONG-TERM-RETURN-PERIODS ON ( 100 20 ) WEIBULL-FIT\n"},
      {"DefineLongTermStress", "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SYY )\n", {}, {}, {sxx}},
      {"DefineLongTermStressSxx", "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SXX )\n", {}, {sxx}},
      {"DefineLongTermStressStatic",
       "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SP1 SXX )\n",
       {},
       {sxx}},
      {"DefineStaticStress", "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.0\n"},
      {"StaticStressOff", "DEFINE STATIC-STRESS OFF\n"},
      {"WeibullOff", "DEFINE WEIBULL-PARAMETERS OFF\n"},
      {"WeibullOn", "DEFINE WEIBULL-PARAMETERS ON\n"},
      {"WideBandOn", "DEFINE WIDE-BAND-CORRECTION ON\n"},
      {"DefineDump", "DEFINE FATIGUE-RESULTS-DUMP 'D{n}' NEW OFF OFF ON ON ON OFF OFF\n"},
      {"DefineVtf", "DEFINE FATIGUE-RESULTS-VTF-FILE YES W{n} NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n"},
      {"DefineLongTermVtf",
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES W{n}" + kLongTermVtf + "( 0 ) ( SP1 ) ( 'Max Stress' )\n",
       {ltp}},
      {"VtfOff", "DEFINE FATIGUE-RESULTS-VTF-FILE NO\n"},
      Create("CreateSnCurve", "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n", "USR1"),
      {"AssignThickness", "ASSIGN THICKNESS-CORRECTION USR1 STANDARD-T-CURVE 25\n", {"USR1"}},
      {"AssignSnCurve", "ASSIGN SN-CURVE 2 USR1\n", {"USR1"}},
      Delete("DeleteSnCurve", "DELETE SN-CURVE USR1\n", "USR1"),
      Create("CreateSpreading", "CREATE WAVE-SPREADING-FUNCTION COS4 'Cosine power 4' COSINE-POWER 4\n", "COS4"),
      {"AssignSpreading", "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS4 ALL\n", {"COS4"}},
      {"AssignSpreadingBack", "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS2 ALL\n"},
      Delete("DeleteSpreading", "DELETE WAVE-SPREADING-FUNCTION COS4\n", "COS4"),
      Create("CreateScatter",
             "CREATE WAVE-STATISTICS SCAT2 'Another climate' SCATTER-DIAGRAM PROBABILITY "
             "( ONLY 3 8 0.5 5 10 0.3 6 11 0.2 )\nASSIGN WAVE-SPECTRUM-SHAPE SCAT2 PIERSON-MOSKOWITZ ALL\n",
             "SCAT2"),
      {"AssignStatistics", "ASSIGN WAVE-STATISTICS 180 SCAT2\n", {"SCAT2"}},
      {"AssignStatisticsBack", "ASSIGN WAVE-STATISTICS 180 SCAT1\n"},
      Delete("DeleteScatter", "DELETE WAVE-STATISTICS SCAT2\n", "SCAT2"),
      {"AssignDirectionProbability", "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.25\n"},
      {"AssignKFactors", "ASSIGN K-FACTORS ALL 2 1.5 1 1 1\n"},
      {"AssignKFactorsMissing", "ASSIGN K-FACTORS 9 2 1 1 1 1\n"},
      {"AssignKFactorsSetR1", "ASSIGN K-FACTORS R1 1.2 1 1 1 1\n"},
      {"AssignKFactorsCurrent", "ASSIGN K-FACTORS CURRENT 1.5 1 1 1 1\n"},
      Create("CreateHotspot",
             "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Second' NODE 2 1 NODE 6 2 NODE 14 4 SKIP "
             "CURRENT-SUPERELEMENT INCLUDE HB\n",
             "HB"),
      Delete("DeleteHotspot", "DELETE HOTSPOTS HB\n", "HB"),
      Create("CreateWeldLine", "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n", "WY"),
      {"AssignWeldLine", "ASSIGN WELD-NORMAL-LINE ON WY HOTSPOT ( H1 )\n", {"WY"}},
      Delete("DeleteWeldLine", "DELETE WELD-NORMAL-LINE DELETE-LINE ( WY )\n", "WY"),
      {"SelectGroup", "SELECT ELEMENTS ONLY GROUP 1 3 1\n"},
      {"SelectAll", "SELECT ELEMENTS ONLY ALL\n"},
      // The set TOP, the selection DEFAULT made current again.
      Create("SelectSetTop", "SELECT SET ELEMENTS TOP ONLY ELEMENT 3\nSELECT ELEMENTS ONLY CURRENT\n", "TOP"),
      {"RunNamedLikeASet", "RUN FATIGUE-CHECK TOP 'Named like a set' ELEMENT-FATIGUE-CHECK YES\n", {"TOP"}},
      {"RunElements", "RUN FATIGUE-CHECK R2 'Second' ELEMENT-FATIGUE-CHECK YES\n", {}, {"R2"}, {}, {"R2", sxx}},
      {"RunElementsSxx",
       "RUN FATIGUE-CHECK R2 'Second' ELEMENT-FATIGUE-CHECK YES\n",
       {sxx},
       {"R2", "R2" + sxx},
       {},
       {"R2"}},
      Create("RunHotspots", "RUN FATIGUE-CHECK HR 'Hotspots' HOTSPOT-FATIGUE-CHECK YES\n", "HR"),
      {"DeleteElementRun", "DELETE RUN-CASE R2\n", {"R2"}, {}, {"R2", "R2" + sxx}},
      Delete("DeleteHotspotRun", "DELETE RUN-CASE HR\n", "HR"),
      {"PrintRun", "PRINT RUN\n"},
      {"PrintSuperelement", "PRINT SUPERELEMENT\n"},
      {"PrintOverviewAll", "PRINT RUN-OVERVIEW ALL\n"},
      {"PrintOverviewRuns", "PRINT RUN-OVERVIEW RUNS\n"},
      {"PrintOverviewHotspots", "PRINT RUN-OVERVIEW HOTSPOTS\n"},
      {"PrintOverviewElements", "PRINT RUN-OVERVIEW ELEMENTS\n"},
      {"PrintOverviewMaterials", "PRINT RUN-OVERVIEW ELEMENT-MATERIAL-DATA\n"},
      {"PrintOverviewSets", "PRINT RUN-OVERVIEW NAMED-ELEMENT-SETS\n"},
      {"PrintOverviewWeldLines", "PRINT RUN-OVERVIEW WELD-NORMAL-LINES\n"},
      {"PrintOverviewKFactors", "PRINT RUN-OVERVIEW APPLIED-K-FACTORS\n"},
      {"PrintOverviewDirections", "PRINT RUN-OVERVIEW WAVE-DIRECTION-DATA\n"},
      {"PrintOverviewProbabilities", "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n"},
      {"PrintSnCurve", "PRINT SN-CURVE USR1\n", {"USR1"}},
      {"PrintSpreading", "PRINT WAVE-SPREADING-FUNCTION COS2 10\n"},
      {"PrintResultsR1", "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"},
      {"PrintResultsR2", "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-SEA-STATE SUMMARY ALL\n", {"R2"}},
      {"PrintResultsH1", "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n"},
      {"PrintResultsHR", "PRINT FATIGUE-CHECK-RESULTS HR HOTSPOT WORST-SEA-STATE FULL ALL HOTSPOTS\n", {"HR"}},
      {"DumpR1", "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT\n"},
      {"DumpH1", "PRINT FATIGUE-RESULTS-DUMP H1 HOTSPOT H1\n"},
      {"LongTermPrintR1", "PRINT LONG-TERM-RESPONSE 'L{n}' NEW R1 ELEMENT ELEMENT-RESULTS" + kLtrLevels, {ltp}},
      {"LongTermPrintR2", "PRINT LONG-TERM-RESPONSE 'L{n}' NEW R2 ELEMENT ELEMENT-RESULTS" + kLtrLevels, {ltp, "R2"}},
      {"LongTermPrintR2Sxx",
       "PRINT LONG-TERM-RESPONSE 'L{n}' NEW R2 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n",
       {ltp, "R2" + sxx}},
      {"LongTermPrintH1", "PRINT LONG-TERM-RESPONSE 'L{n}' NEW H1 HOTSPOT" + kLtrLevels, {ltp}},
      {"VtfUsage", kVtf + "R1 V{n} NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n"},
      {"VtfPartDamage",
       kVtf + "R1 V{n} NEW ELEMENT-FATIGUE-POINT-RESULTS PART-DAMAGE WAVE-DIRECTION 90 USAGE-FACTOR\n"},
      {"VtfR2", kVtf + "R2 V{n} NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n", {"R2"}},
      {"LongTermVtfR1", kVtf + "R1 V{n}" + kLongTermVtf + "ALL SP1 'Max Stress'\n", {ltp}},
      {"LongTermVtfR1Direction0", kVtf + "R1 V{n}" + kLongTermVtf + "( 0 ) ( SP1 ) ( 'Max Stress' )\n", {ltp}},
      {"LongTermVtfR2", kVtf + "R2 V{n}" + kLongTermVtf + "ALL SP1 'Max Stress'\n", {ltp, "R2"}},
      Keeping("Labels", "DISPLAY LABEL ON OFF ON\n", "labels"),
      Keeping("Presentation", "DISPLAY PRESENTATION HIDDEN-SURFACE 1\n", "presentation"),
      ModelPlotted("DisplaySuperelement", "DISPLAY SUPERELEMENT"),
      ModelPlotted("DisplayResultsR1", "DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0"),
      ModelPlotted("DisplayResultsH1", "DISPLAY FATIGUE-CHECK-RESULTS H1 USAGE-FACTOR ABOVE 0.01"),
      Plotted("DisplaySnCurve", "DISPLAY SN-CURVE ( ONLY USR1 )", "DISPLAY PLOT", {"USR1"}),
      Plotted("DisplaySpreading", "DISPLAY WAVE-SPREADING-FUNCTION COS2 30", "DISPLAY PLOT"),
      {"DisplayTransferFunction",
       "DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR 'S{n}' NEW HOTSPOT H1 HOTSPOT SZZRE 90\n",
       {},
       {"TF"},
       {},
       {},
       "model display"},
  };
}

// The DALMURIN example (the ship's response spectra 1 to 6, short-term
// responses 1 and 2, long-term responses and workability WORK) with the
// second body TUG beside it, which has a heading of its own (200 degrees).
// The objects: the current data set ("@SHIP", "@TUG"), TUG once read, the
// headings a mirror adds ("MIRRORED") once made, and the wave spectrum G1,
// the spreading function COS2, the specific point STERN, the response
// variable HP, the long-term response of ROLL and the workability analysis
// W2 once made. HP combines heave and pitch over the headings both hold:
// made after a mirror of one of them, it lacks the mirrored headings (each
// said, a failed command), which a print of it at one of them shows.
std::vector<Step> DalmurinPool() {
  const std::string ship = "@SHIP";
  const auto on = [&](std::vector<std::string> more = {}) {
    more.push_back(ship);
    return more;
  };
  return {
      {"ReadTug", "FILE READ ./ TUG KIF\n", {}, {"TUG", "@TUG"}, {ship}, {"TUG"}},
      {"SelectTug", "SELECT DATA-SET TUG\n", on({"TUG"}), {"@TUG"}, {ship}},
      {"SelectShip", "SELECT DATA-SET SHIP\n", {}, {ship}, {"@TUG"}},
      {"PrintDataSet", "PRINT DATA-SET\n"},
      {"PrintOverviewAll", "PRINT OVERVIEW ALL\n"},
      {"CreateSpectrum", "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 3.5 4\n", on(), {"G1"}, {}, {"G1"}},
      {"ChangeSpectrum", "CHANGE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA 3 7 3.5 4\n", on({"G1"})},
      {"DeleteSpectrum", "DELETE WAVE-SPECTRUM ( G1 )\n", on({"G1"}), {}, {"G1"}},
      {"ChangePm3", "CHANGE WAVE-SPECTRUM PM3 'Changed' PIERSON-MOSKOWITZ 4 9\n", on()},
      {"CreateSpreading",
       "CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2\n",
       on(),
       {"COS2"},
       {},
       {"COS2"}},
      {"AssignSpreading", "ASSIGN WAVE-SPREADING-FUNCTION SCAT COS2 ALL\n", on({"COS2"})},
      {"CreatePoint", "CREATE SPECIFIC-POINT STERN 'Stern deck' -50 0 8\n", on(), {"STERN"}, {}, {"STERN"}},
      {"ChangePoint", "CHANGE SPECIFIC-POINT BOW 'Bow deck' 52 0 10\n", on()},
      {"DeletePoint", "DELETE SPECIFIC-POINT ( STERN )\n", on({"STERN"}), {}, {"STERN"}},
      {"CreateVariable",
       "CREATE RESPONSE-VARIABLE HP 'Heave and pitch' GENERAL-COMBINATION ( ONLY HEAVE 1 PITCH 10 )\n",
       on(),
       {"HP"},
       {},
       {"HP"}},
      {"DeleteVariable", "DELETE RESPONSE-VARIABLE ( HP )\n", on({"HP"}), {}, {"HP"}},
      {"PrintVariableMirrored", "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HP ) ( 270 )\n", on({"HP", "MIRRORED"})},
      {"MirrorHeave", "CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )\n", on(), {"MIRRORED"}},
      {"MirrorPitchRoll", "CHANGE RESPONSE-VARIABLE MIRROR ( PITCH ROLL )\n", on(), {"MIRRORED"}},
      {"AssignStatisticsOfTug", "ASSIGN WAVE-STATISTICS 200 SCAT\n", {"TUG"}},
      {"AssignProbabilityOfTug", "ASSIGN WAVE-DIRECTION-PROBABILITY 200 0.1\n", {"TUG"}},
      {"AssignStatisticsMirrored", "ASSIGN WAVE-STATISTICS 270 SCAT\n", {"MIRRORED"}},
      {"AssignProbabilityMirrored", "ASSIGN WAVE-DIRECTION-PROBABILITY 315 0.05\n", {"MIRRORED"}},
      {"CreateResponseSpectrum", "CREATE RESPONSE-SPECTRUM ( ROLL ) ( 90 ) ( PM3 ) NONE\n", on()},
      {"CreateSpreadResponseSpectrum", "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) COS2\n", on({"COS2"})},
      {"CreateCrossSpectrum", "CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) NONE\n", on()},
      {"CreateShortTerm", "CREATE SHORT-TERM-RESPONSE ( PITCH ) ( 90 ) PMS 1 4 NONE\n", on()},
      {"CreateLongTerm",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ROLL ) ( 0 90 180 )\n",
       on(),
       {"LTROLL"},
       {},
       {"LTROLL"}},
      {"ChangeLongTerm", "CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 90 180 )\n", on()},
      {"DeleteLongTerm", "DELETE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ROLL )\n", on({"LTROLL"}), {}, {"LTROLL"}},
      {"CreateWorkability",
       "CREATE WORKABILITY-ANALYSIS W2 'Heave limit' ( ONLY HEAVE 1.5 ) ( 0 90 180 )\n",
       on(),
       {"W2"},
       {},
       {"W2"}},
      {"PrintWorkabilityW2", "PRINT WORKABILITY-ANALYSIS ( W2 )\n", on({"W2"})},
      {"DeleteWorkability", "DELETE WORKABILITY-ANALYSIS ( W2 )\n", on({"W2"}), {}, {"W2"}},
      {"ChangeScatter", "CHANGE WAVE-STATISTICS SCAT 'Changed' SCATTER-DIAGRAM ( ONLY 1.5 5 0.5 3.5 7 0.5 )\n", on()},
      {"AssignDirectionProbability", "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.25\n", on()},
      {"DefineProbabilityLevels", "DEFINE PROBABILITY-LEVELS ( ONLY 2 4 6 8 )\n", on()},
      {"DefineReturnPeriods", "DEFINE RETURN-PERIODS ( ONLY 1 10 100 )\n", on()},
      {"PrintLimits", "PRINT LIMITS\n", on()},
      {"PrintOverviewLongTerm", "PRINT OVERVIEW LONG-TERM-RESPONSE\n", on()},
      {"PrintResponseSpectra", "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 2 )\n", on()},
      {"PrintVariable", "PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ ) ( 180 )\n", on()},
      {"PrintWorkability", "PRINT WORKABILITY-ANALYSIS ( WORK )\n", on()},
      {"PrintWaveSpectrum", "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( JS4 )\n", on()},
      {"PrintStatistics", "PRINT WAVE-STATISTICS ( SCAT )\n", on()},
      {"PrintPoint", "PRINT SPECIFIC-POINT ( BOW )\n", on()},
      {"PrintSpreading", "PRINT WAVE-SPREADING-FUNCTION COS2 30\n", on({"COS2"})},
      {"PrintSuperelement", "PRINT SUPERELEMENT\n", on()},
      Plotted("DisplayVariables", "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( HEAVE PITCH ROLL ) ( 180 ) ( )",
              "FILE PLOT", on()),
      Plotted("DisplayResponseSpectra", "DISPLAY RESPONSE-SPECTRUM ( ) ( 1 2 )", "PLOT", on()),
      Plotted("DisplayShortTerm", "DISPLAY SHORT-TERM-RESPONSE ( ) ( 1 2 )", "FILE PLOT", on()),
      Plotted("DisplayLongTerm",
              "DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE BOWZ ) ( ) LOG-Q ( 0 90 180 )", "FILE PLOT",
              on()),
      Plotted("DisplayWaveSpectra", "DISPLAY WAVE-SPECTRUM ( ONLY PM3 JS4 )", "FILE PLOT", on()),
      Plotted("DisplayPoint", "DISPLAY SPECIFIC-POINT ( BOW ) XZ-PLANE", "FILE PLOT", on()),
      Plotted("DisplayMatrix", "DISPLAY MATRIX ADDED-MASS ( 33 55 )", "FILE PLOT", on()),
      Plotted("DisplaySpreading", "DISPLAY WAVE-SPREADING-FUNCTION COS2 10", "PLOT", on({"COS2"})),
  };
}

// The lines of S with "{n}" replaced by N.
std::string Numbered(const Step& s, int n) {
  std::string lines = s.lines;
  for (size_t at = lines.find("{n}"); at != std::string::npos; at = lines.find("{n}", at))
    lines.replace(at, 3, std::to_string(n));
  return lines;
}

bool Has(const std::set<std::string>& have, const std::vector<std::string>& names) {
  return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return have.count(n) > 0; });
}
bool HasNone(const std::set<std::string>& have, const std::vector<std::string>& names) {
  return std::none_of(names.begin(), names.end(), [&](const std::string& n) { return have.count(n) > 0; });
}

// A sequence of 6 to 10 steps of POOL drawn from SEED, each one that the
// objects there at its point allow (HAVE at the start).
std::vector<const Step*> Draw(const std::vector<Step>& pool, std::set<std::string> have, std::uint32_t seed) {
  std::mt19937 random(seed);  // its numbers are the same with every library
  std::vector<const Step*> steps;
  for (unsigned k = 0, length = 6 + random() % 5; k < length; ++k) {
    std::vector<const Step*> allowed;
    for (const Step& s : pool)
      if (Has(have, s.needs) && HasNone(have, s.lacks)) allowed.push_back(&s);
    const Step* s = allowed[random() % allowed.size()];
    for (const std::string& d : s->drops) have.erase(d);
    have.insert(s->makes.begin(), s->makes.end());
    steps.push_back(s);
  }
  return steps;
}

// Steps of POOL by their names.
std::vector<const Step*> Named(const std::vector<Step>& pool, const std::vector<std::string>& names) {
  std::vector<const Step*> steps;
  for (const std::string& n : names)
    for (const Step& s : pool)
      if (n == s.name) steps.push_back(&s);
  EXPECT_EQ(steps.size(), names.size());
  return steps;
}

// The marks around step K of a sequence: its lines lie between the marks
// Opening(K) and Opening(K) + 1, both ways, and no mark stands twice in a
// journal.
int Opening(size_t k) { return 7100 + 2 * static_cast<int>(k); }
std::string Marked(const Step& s, size_t k) {
  return Mark(Opening(k)) + Numbered(s, static_cast<int>(k)) + Mark(Opening(k) + 1);
}

// The files of DIR that steps may write, with their contents: all but the
// database, the journal, the message log, the results files and the
// command files of the runs.
std::map<std::string, std::string> Files(const fs::path& dir, Example e) {
  std::map<std::string, std::string> files;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name == Database(e) || name == Journal(e) || name.rfind("VERGOL.MLG", 0) == 0 || name.ends_with(".KIN") ||
        name.ends_with(".KIF") || name.ends_with(".txt"))
      continue;
    files[name] = vtest::ReadWholeFile(f.path().string());
  }
  return files;
}

// The files of AFTER that BEFORE does not hold as they are.
std::set<std::string> Written(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : after) {
    const auto b = before.find(name);
    if (b == before.end() || b->second != bytes) names.insert(name);
  }
  return names;
}

struct Ways {
  RunResult one;                // the whole sequence in one process
  std::vector<RunResult> each;  // a process per step
  std::string one_journal, each_journal;
  std::map<std::string, std::string> one_files, each_files;  // the files at the end, masked
  std::map<std::string, int> writer;                         // the step that wrote a file last, the second way
};

// The clocks of the two ways' processes (VERGOL_CLOCK).
struct Clocks {
  std::string one = kFixedClock, each = kFixedClock;
};

// Runs STEPS both ways on copies of BASE, in DIR.
Ways RunBoth(const fs::path& base, Example e, const std::vector<const Step*>& steps, const fs::path& dir,
             const Clocks& clocks = {}) {
  const fs::path one = dir / "one", each = dir / "each";
  fs::create_directories(dir);
  fs::copy(base, one, fs::copy_options::recursive);
  fs::copy(base, each, fs::copy_options::recursive);
  std::string all;
  for (size_t k = 0; k < steps.size(); ++k) all += Marked(*steps[k], k);
  auto first = std::async(std::launch::async, [&] { return RunIn(one, e, "Old", "sequence.txt", all, clocks.one); });
  Ways w;
  std::map<std::string, std::string> kept;  // session state by its kind, set up again in each process
  std::map<std::string, std::string> files = Files(base, e);
  for (size_t k = 0; k < steps.size(); ++k) {
    std::string setup;
    for (const auto& [kind, lines] : kept) setup += lines;
    w.each.push_back(RunIn(each, e, "Old", "step.txt", setup + Marked(*steps[k], k), clocks.each));
    if (steps[k]->keeps) kept[steps[k]->keeps] = steps[k]->again;
    const std::map<std::string, std::string> now = Files(each, e);
    for (const std::string& name : Written(files, now)) w.writer[name] = static_cast<int>(k);
    files = now;
  }
  w.one = first.get();
  w.one_journal = vtest::ReadWholeFile((one / Journal(e)).string());
  w.each_journal = vtest::ReadWholeFile((each / Journal(e)).string());
  const auto masked = [&](const fs::path& d) {
    std::map<std::string, std::string> m = Files(d, e);
    for (auto& [name, bytes] : m) bytes = Masked(bytes);
    return m;
  };
  w.one_files = masked(one);
  w.each_files = masked(each);
  return w;
}

// What the program printed for the step at MARK, masked. A plot file stays
// open until the next one opens or the program ends, so the line telling
// that an earlier step's plot file was closed is left out (the file itself
// is compared).
std::string Printed(const std::string& out, int mark) {
  static const std::regex kClosed(" {6}Closed plot file: [^\n]*\n");
  return std::regex_replace(Masked(Shown(out, mark)), kClosed, "");
}

// The first line where ONE and EACH differ, with the line before it.
std::string FirstDifference(const std::string& one, const std::string& each) {
  size_t at = 0, line = 1;
  while (at < one.size() && at < each.size() && one[at] == each[at]) line += one[at++] == '\n';
  const size_t from = one.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t start = from == std::string::npos || from == 0 ? 0 : one.rfind('\n', from - 1) + 1;
  const auto upto = [&](const std::string& t) { return t.substr(start, t.find('\n', at) - start); };
  return "from line " + std::to_string(line) + ", in one process:\n" + upto(one) + "\none process a step:\n" +
         upto(each);
}

// The steps of a sequence, one a line, for the messages.
std::string Listing(const std::vector<const Step*>& steps) {
  std::string text;
  for (size_t k = 0; k < steps.size(); ++k)
    text += "  " + std::to_string(k) + " " + steps[k]->name + ": " + Numbered(*steps[k], static_cast<int>(k));
  return text;
}

// Compares the two ways of STEPS: each step's lines and journal lines, the
// files, and the exit status (a failed command in either).
void Compare(const std::vector<const Step*>& steps, const Ways& w) {
  int worst = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k) + " " + steps[k]->name);
    const int mark = Opening(k);
    // A step refused as input ends the command file: after one in the
    // sequence's process too, the pool drew a step whose names the lists
    // do not offer at that point; else the step's process saw another
    // database. Either way the steps after it cannot be compared.
    ASSERT_EQ(w.each[k].out.find("INPUT FILE ERROR"), std::string::npos) << w.each[k].out << "\n---- in one process:\n"
                                                                         << Shown(w.one.out, mark);
    ASSERT_NE(Shown(w.each[k].out, mark), "(mark missing)") << w.each[k].out;
    EXPECT_EQ(Printed(w.one.out, mark), Printed(w.each[k].out, mark));
    EXPECT_EQ(WithoutSaveNumbers(WithoutCurrentNote(Journaled(w.one_journal, mark))),
              WithoutSaveNumbers(WithoutCurrentNote(Journaled(w.each_journal, mark))));
    worst = std::max(worst, w.each[k].code);
  }
  EXPECT_EQ(w.one.code, worst) << w.one.out;
  std::set<std::string> names;
  for (const auto& f : w.one_files) names.insert(f.first);
  for (const auto& f : w.each_files) names.insert(f.first);
  for (const std::string& name : names) {
    const auto a = w.one_files.find(name), b = w.each_files.find(name);
    const auto by = w.writer.find(name);
    SCOPED_TRACE("file " + name + (by == w.writer.end() ? "" : ", written by step " + std::to_string(by->second)));
    ASSERT_TRUE(a != w.one_files.end() && b != w.each_files.end()) << "there one way only";
    EXPECT_TRUE(a->second == b->second) << FirstDifference(a->second, b->second);
  }
}

// The folder BASE with the example's database after its set-up: for the
// fatigue example (with the static load case 900) its runs with the dump
// and the long-term statistics on;
// for DALMURIN the whole example and the second body's results file.
void MakeBase(const fs::path& base, Example e) {
  std::string setup = ExampleFolder(base, e);
  if (e == Example::kFatigue) {
    example::ModelOptions o = example::ExampleOptions();
    o.statics = {{900, 2.0e7}};
    ASSERT_TRUE(
        example::kf::WriteFile((base / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
    setup.insert(setup.find("RUN FATIGUE-CHECK R1"), kDefineDump + kLongTerm);
  } else {
    setup = Before(kSource / "examples/dalmurin/commands.inp", "EXIT");
    namespace kf = kif::fixture;
    std::vector<double> headings = example::ship::Headings();
    headings.push_back(200);
    kf::HydroModel tug = example::ship::Model(false, headings);
    tug.bodies[0].name = "Tug";
    ASSERT_TRUE(kf::WriteFile((base / "TUG.KIF").string(), kf::KifText(kf::HydroResults(tug))));
  }
  const RunResult made = RunIn(base, e, "New", "setup.txt", setup);
  ASSERT_EQ(made.code, 0) << made.out;
}

std::uint32_t FromEnvironment(const char* name, std::uint32_t otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10)) : otherwise;
}

// The objects there after the set-up of each example.
std::set<std::string> AtStart(Example e) {
  return e == Example::kFatigue ? std::set<std::string>{"LTP", "SXX"} : std::set<std::string>{"@SHIP"};
}

class CommandSequences : public ::testing::TestWithParam<Example> {
 protected:
  vtest::TempDir dir_{"sequences"};
};

// A few sequences of each example in the suite, more with VTEST_SEQUENCES;
// the sequences of a batch run side by side.
TEST_P(CommandSequences, GiveWhatTheirStepsGiveOneAProcess) {
  const Example e = GetParam();
  const fs::path base = dir_.path() / "base";
  MakeBase(base, e);
  if (HasFatalFailure()) return;
  const std::vector<Step> pool = e == Example::kFatigue ? FatiguePool() : DalmurinPool();
  const std::uint32_t first = FromEnvironment("VTEST_SEQUENCE_SEED", 1), count = FromEnvironment("VTEST_SEQUENCES", 3);
  constexpr std::uint32_t kBatch = 4;
  for (std::uint32_t from = 0; from < count; from += kBatch) {
    std::vector<std::vector<const Step*>> drawn;
    std::vector<std::future<Ways>> running;
    for (std::uint32_t seed = first + from; seed < first + std::min(count, from + kBatch); ++seed) {
      drawn.push_back(Draw(pool, AtStart(e), seed));
      running.push_back(std::async(std::launch::async, RunBoth, base, e, drawn.back(),
                                   dir_.path() / ("seed" + std::to_string(seed)), Clocks{}));
    }
    for (size_t k = 0; k < running.size(); ++k) {
      const std::uint32_t seed = first + from + static_cast<std::uint32_t>(k);
      SCOPED_TRACE("seed " + std::to_string(seed) + " (VTEST_SEQUENCE_SEED=" + std::to_string(seed) +
                   " VTEST_SEQUENCES=1 draws it again):\n" + Listing(drawn[k]));
      Compare(drawn[k], running[k].get());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, CommandSequences, ::testing::Values(Example::kFatigue, Example::kDalmurin),
                         [](const ::testing::TestParamInfo<Example>& i) {
                           return i.param == Example::kFatigue ? "Fatigue" : "Dalmurin";
                         });

// The steps NAMES of example E, both ways.
void CompareSteps(const std::vector<std::string>& names, Example e = Example::kFatigue) {
  vtest::TempDir dir("sequence");
  const fs::path base = dir.path() / "base";
  MakeBase(base, e);
  if (testing::Test::HasFatalFailure()) return;
  const std::vector<Step> pool = e == Example::kFatigue ? FatiguePool() : DalmurinPool();
  const std::vector<const Step*> steps = Named(pool, names);
  Compare(steps, RunBoth(base, e, steps, dir.path() / "fixed"));
}

// The long-term VTF after the long-term print of another run's levels: its
// exceedance table has the level count of the run's parameters, not of the
// print before it.
TEST(CommandSequence, LongTermVtfAfterALongTermPrint) {
  CompareSteps({"DefineProbabilities20", "LongTermPrintR1", "LongTermVtfR1Direction0"});
}

// The hotspot marks of a results plot after a graph with markers: they keep
// their own size, not the one the graph's curves left.
TEST(CommandSequence, HotspotMarksAfterAGraph) { CompareSteps({"DisplaySpreading", "DisplayResultsH1"}); }

// Draws that once differed: the definitions of the session's end rewrote
// the last run's record (its long-term print and overview row), and outputs
// of stored runs changed the definitions of the next run.
TEST(CommandSequence, DefinitionsAfterARunLeaveItsLongTermPrint) {
  CompareSteps({"RunElementsSxx", "DefineProbabilities40", "PrintOverviewProbabilities", "PrintOverviewElements",
                "DefineProbabilities40", "LongTermPrintR2", "PrintSpreading"});
}
TEST(CommandSequence, DefinitionsAfterADisplayOfAStoredRun) {
  CompareSteps({"PrintOverviewSets", "DisplayResultsR1", "RunElementsSxx", "DefineLongTermVtf", "WeibullOff",
                "DefineDump", "DefineProbabilities40", "PrintOverviewAll", "Labels"});
}
TEST(CommandSequence, OutputsOfStoredRunsBeforeARunAndItsDeletion) {
  CompareSteps({"PrintResultsH1", "DefineProbabilities20", "RunHotspots", "CreateWeldLine", "VtfUsage",
                "LongTermPrintR1", "DeleteHotspotRun", "ProbabilitiesOff"});
}

// A name that matches nothing, or the set of a run named, leaves the
// selection the next run checks as SELECT ELEMENTS made it.
TEST(CommandSequence, ANameThatMatchesNothingOrASetNamedBeforeARun) {
  CompareSteps({"SelectGroup", "AssignKFactorsMissing", "RunElementsSxx", "DeleteElementRun", "AssignKFactorsSetR1",
                "RunElementsSxx"});
}

// CURRENT is the selection SELECT ELEMENTS made, stored, in one process as
// in the next; a run named like an element set is refused both ways, and a
// run after it checks the selection.
TEST(CommandSequence, CurrentAfterASelectionAndARunNamedLikeASet) {
  CompareSteps({"SelectGroup", "AssignKFactorsCurrent", "SelectSetTop", "AssignKFactorsCurrent", "RunNamedLikeASet",
                "RunElements"});
}

// The sequences never depend on the hour they run at: the two ways of a
// plot give the same files under the runs' fixed clock, while with the
// clock of one way a minute before midnight and of the other a day later
// the dates drawn in the plots' title blocks differ.
TEST(CommandSequence, TwoWaysADayApartGiveTheSameFiles) {
  vtest::TempDir dir("sequence");
  const fs::path base = dir.path() / "base";
  MakeBase(base, Example::kDalmurin);
  if (HasFatalFailure()) return;
  const std::vector<Step> pool = DalmurinPool();
  const std::vector<const Step*> steps = Named(pool, {"DisplayWaveSpectra", "PrintWaveSpectrum"});
  Compare(steps, RunBoth(base, Example::kDalmurin, steps, dir.path() / "fixed"));
  const Clocks apart{"1765929540", "1766015940"};
  const Ways unfixed = RunBoth(base, Example::kDalmurin, steps, dir.path() / "unfixed", apart);
  ASSERT_TRUE(unfixed.one_files.count("P0.PS") && unfixed.each_files.count("P0.PS"));
  EXPECT_NE(unfixed.one_files.at("P0.PS"), unfixed.each_files.at("P0.PS"));
}

// A combination made after a mirror of one of its variables holds the
// headings both hold, and after a mirror of the other all of them.
TEST(CommandSequence, ACombinationAfterAMirrorOfOneOfItsVariables) {
  CompareSteps({"MirrorHeave", "CreateVariable", "PrintVariableMirrored", "DeleteVariable", "MirrorPitchRoll",
                "CreateVariable", "PrintVariableMirrored"},
               Example::kDalmurin);
}

// Headings that a second body and a mirror add are offered to the climate's
// commands at once, as in a session of their own: the list of headings is
// filled (by an assign) before each of them.
TEST(CommandSequence, HeadingsOfASecondBodyAndOfAMirror) {
  CompareSteps({"AssignDirectionProbability", "ReadTug", "AssignStatisticsOfTug", "AssignProbabilityOfTug",
                "SelectShip", "MirrorHeave", "AssignStatisticsMirrored", "AssignProbabilityMirrored"},
               Example::kDalmurin);
}

}  // namespace
