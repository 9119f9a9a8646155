// PRINT RUN, the run overviews and the fatigue-check-results print through
// their callback, on the print file, the separated-values file and the
// screen.
#include "fatigue/reports/print_run.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/tests/line_mode_session.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/tests/plate_model.h"
#include "fatigue/reports/layouts.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "fatigue/reports/tests/reports_fixture.h"
#include "fatigue/reports/usage_summary.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/failures.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(VERGOL_SOURCE_DIR) + "/fatigue/reports/tests/golden/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintRun : public ReportsDatabase {
 protected:
  void SetUp() override {
    ReportsDatabase::SetUp();
    ResetPrintRunForTests();
    ResetLayoutsForTests();
    prt::SetScreenLineHook([this](std::string_view line) { screen_.emplace_back(line); });
  }
  void TearDown() override {
    prt::SetScreenLineHook(nullptr);
    ReportsDatabase::TearDown();
  }
  // Runs ACTION with the print going to DEVICE ("FILE", "CSVFILE" or
  // "SCREEN"); the text written (the screen's lines joined).
  std::string Printed(const std::string& action, const std::string& device, int& status) {
    int st = 0, idev = 0;
    DACHIC("PRINT DESTIN", device == "SCREEN" ? 1 : device == "FILE" ? 2 : 3);
    if (device != "SCREEN") PTSDFN(device, dir_.dir(), "OUT", st);
    PTADEV(device, idev, st);
    screen_.clear();
    status = Call(SFPRIU, action);
    if (device == "SCREEN") {
      std::string s;
      for (const auto& l : screen_) s += l + "\n";
      return s;
    }
    PTCLDV(0, idev, st);
    return NormalisedPrint(ReadOut(device));
  }
  std::string ReadOut(const std::string& device) {
    const std::string file = dir_.file(device == "FILE" ? "OUT.LIS" : "OUT.csv");
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(file);
    return s.str();
  }
  // An element run of the solid 1001 with results at its first positions.
  int ElementRun(const std::string& name, std::vector<float> factors, bool saved = true, bool weibull = false) {
    RunPar().save_results = saved;
    RunPar().weibull_parameters_switch = weibull ? 1 : 0;
    RunDescription d;
    d.name.set(name);
    d.text.set("Element run " + name);
    d.check_points.set("STRS-PNT");
    d.method.set("STOCHASTIC");
    d.check_type.set("FATIGUE");
    d.calculation.set("Spectral moments");
    d.spectra[0].set("PM");
    d.design_life = 20;
    d.reference_system.set("CURRENT-SUPERELEMENT");
    d.failure_level = 1;
    RunPar().check_kind.set("ELEMENT ");
    SFRUNR("PUT", d);
    const int run = RunPar().run_record;
    int pos = 0;
    for (float f : factors) {
      const int rec = AddUse({run, "    1001", f, f / 2});
      SetText(F("USE.FCP"), rec, "STRS-PNT", 8);
      SetInt(F("USE.POS"), rec, ++pos);
      SetReal(F("USE.CYC"), rec, 1.0e6f * static_cast<float>(pos));
      const float scf[3] = {1.0f, 1.5f, 2.0f};
      SetReals(F("USE.SCF"), rec, scf);
      SetText(F("USE.SNC"), rec, "      D", 8);
      if (weibull) {
        const float wbu[3] = {4.0e6f + 1.0e5f * static_cast<float>(pos), 1.1f, 3.0e7f};
        SetReals(F("USE.WBU"), rec, wbu);
      }
      SetInt(F("USE.SSM"), rec, pos);
      SetReal(F("USE.SSC"), rec, 2.0e5f * static_cast<float>(pos));
    }
    // The run ends as the run driver ends it, with its largest factors.
    float scale = 0, sea = 0;
    for (float f : factors) {
      scale = std::max(scale, f);
      sea = std::max(sea, f / 2);
    }
    SFHUSE("MEMBER", run, scale, sea);
    return run;
  }
  // A hotspot run: per hotspot NAME its own point and the points at t/2
  // and 3t/2 with the factors given (negative: no record).
  int HotspotRun(const std::string& name, const std::vector<std::pair<std::string, std::array<float, 3>>>& hotspots,
                 const std::string& reference = "CURRENT-SUPERELEMENT") {
    RunPar().save_results = true;
    RunPar().weibull_parameters_switch = 0;
    RunDescription d;
    d.name.set(name);
    d.text.set("Hotspot run " + name);
    d.check_points.set("HOTSPOTS");
    d.method.set("STOCHASTIC");
    d.check_type.set("FATIGUE");
    d.calculation.set("Spectral moments");
    d.design_life = 20;
    d.failure_level = 1;
    RunPar().check_kind.set("HOTSPOT ");
    SFRUNR("PUT", d);
    const int run = RunPar().run_record;
    int number = 0;
    for (const auto& [hot_name, factors] : hotspots) {
      const int h = AddHotspot(hot_name);
      ++number;
      SetText(F("HOT.TXT"), h, "Weld toe " + hot_name, 72);
      SetText(F("HOT.REF"), h, reference, 72);
      for (const char* el : {"HOT.ELH", "HOT.ELI", "HOT.ELJ"}) SetText(F(el), h, "1001", 12);
      const double points[3][3] = {{0, 0, 0}, {0, 0, 0.5}, {0, 0, 1.5}};
      const char* coords[3] = {"HOT.COH", "HOT.COI", "HOT.COJ"};
      for (int k = 0; k < 3; ++k) {
        const Fld c = F(coords[k]);
        int n = 3;
        DSDAR1(JPUT, c.tab, h, c.fld, const_cast<double*>(points[k]), 3, n);
      }
      SetInt(F("HOT.NDH"), h, 101);
      for (int k = 0; k < 3; ++k) {
        if (factors[static_cast<size_t>(k)] < 0) continue;
        const int rec = AddUse({run, "    1001", factors[static_cast<size_t>(k)], 0, h, (k + 1) * 10000 + number});
        SetText(F("USE.FCP"), rec, "HOTSPOTS", 8);
        SetReal(F("USE.CYC"), rec, 5.0e5f);
        SetText(F("USE.SNC"), rec, "      T", 8);
      }
    }
    float scale = 0, sea = 0;
    SFHUSE("HOTSPOTS", run, scale, sea);
    return run;
  }
  std::vector<std::string> screen_;
};

TEST_F(PrintRun, RunsListedInNameOrder) {
  ElementRun("R2", {0.5f, 1.5f});
  ElementRun("LONGNAME", {0.1f}, false);
  int status = -1;
  const std::string lis = Printed("Pri+Run+Acc", "FILE", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lis, Golden("print_run.LIS"));
  EXPECT_TRUE(Said("Print Run finished"));
}

TEST_F(PrintRun, ActionTexts) {
  struct Case {
    std::string action;
    int status;
    std::string said;
  };
  const Case cases[] = {
      {"Pri+Run", 0, "Print Run finished"},
      {"Pri+RunAnything", 0, "Print Run finished"},
      {"Pri+Ru+Acc", 1, "Callback to S/R SFPRIU is illegal. Action code: Pri+Ru+Acc"},
      {"Pri+Fcf+Upd", 0, ""},
      {"Dis+Fcr+Upd", 0, ""},
  };
  for (const Case& c : cases) {
    Clear();
    int status = -1;
    Printed(c.action, "SCREEN", status);
    EXPECT_EQ(status, c.status) << c.action;
    if (!c.said.empty()) {
      EXPECT_TRUE(Said(c.said)) << c.action << "\n" << Joined();
    }
  }
}

TEST_F(PrintRun, DialogUpdatesPutBackTheThresholdsOfTheLastPrint) {
  ElementRun("R1", {0.5f});
  auto real = [](const char* key) {
    float v = -1;
    int st = 0;
    XSGREA(key, v, st);
    return v;
  };
  ASSERT_EQ(Call(SFPRIU, "Pri+Fcf+Upd"), 0);
  EXPECT_EQ(real("Above"), 0.8f);
  EXPECT_EQ(real("Maximum"), 0.8f);
  EXPECT_EQ(real("Below"), 0.5f);
  EXPECT_EQ(real("Minimum"), 0.5f);
  Put("RunNam", "R1");
  PutAlt("Format", "Full");
  PutAlt("ElmPriority", "Worst usage factor");
  PutAlt("Range", "Between");
  PutReal("Minimum", 0.3f);
  PutReal("Maximum", 0.9f);
  PutAlt("SortUF", "Hotspots");
  int status = -1;
  Printed("Pri+Fcf+Acc", "FILE", status);
  ASSERT_EQ(status, 0) << Joined();
  PutReal("Minimum", 0);
  PutReal("Maximum", 0);
  ASSERT_EQ(Call(SFPRIU, "Pri+Fcf+Upd"), 0);
  EXPECT_EQ(real("Minimum"), 0.3f);
  EXPECT_EQ(real("Maximum"), 0.9f);
}

TEST_F(PrintRun, RefusalsOfTheResultsPrint) {
  ElementRun("R1", {0.5f});
  struct Case {
    std::string name, priority;
    std::string said;
  };
  const Case cases[] = {
      {"NONE", "Worst usage factor", "The Run name NONE you have given does not exist. Please"},
      {"R1", "worst usage factor", "use option WORST-USAGE-FACTOR or SELECTED-ELEMENTS-OR-HOTSPOTS"},
      {"R1", "WORST USAGE FACTOR", "You have requested a print of FATIGUE check results"},
  };
  for (const Case& c : cases) {
    Clear();
    Put("RunNam", c.name);
    PutAlt("Format", "Full");
    PutAlt("ElmPriority", c.priority);
    int status = -1;
    Printed("Pri+Fcf+Acc", "SCREEN", status);
    EXPECT_EQ(status, 1) << c.name << c.priority;
    EXPECT_TRUE(Said(c.said)) << c.said << "\n" << Joined();
  }
}

// The element results of one run in the three layouts, on the print file
// and the separated-values file.
TEST_F(PrintRun, ElementResultsInEveryLayout) {
  ElementRun("R1", {0.25f, 2.5f, 0.75f});
  struct Case {
    int orient;
    std::string priority, format, range, device, golden;
  };
  const Case cases[] = {
      {2, "Worst usage factor", "Full", "All", "FILE", "elements_portrait.LIS"},
      {1, "Worst usage factor", "Full", "All", "FILE", "elements_landscape.LIS"},
      {3, "Selected elements", "Summary", "All", "FILE", "elements_wide.LIS"},
      {2, "Worst usage factor", "Summary", "Above", "CSVFILE", "elements_portrait.csv"},
  };
  for (const Case& c : cases) {
    DACHIC("PRINT ORIENT", c.orient);
    Put("RunNam", "R1");
    PutAlt("Format", c.format);
    PutAlt("ElmPriority", c.priority);
    PutAlt("Range", c.range);
    PutReal("Above", 0.5f);
    PutAlt("SortUF", "Hotspots");
    int status = -1;
    const std::string out = Printed("Pri+Fcf+Acc", c.device, status);
    EXPECT_EQ(status, 0) << c.golden << Joined();
    EXPECT_EQ(out, Golden(c.golden)) << c.golden;
  }
}

// Hotspot results: each hotspot with its points, worst first; the range on
// the hotspot point alone or on the hotspot with its interpolation points.
TEST_F(PrintRun, HotspotResults) {
  HotspotRun("H1", {{"HS-A", {0.2f, 1.5f, 0.1f}}, {"HS-B", {0.9f, 0.3f, -1}}, {"HS-C", {0.6f, 0.4f, 0.3f}}});
  struct Case {
    std::string sort, range, golden;
    float above;
  };
  const Case cases[] = {
      {"Hotspots", "All", "hotspots_portrait.LIS", 0},
      {"Hotspots", "Above", "hotspots_above_own.LIS", 0.5f},
      {"Hotspots and interpolation points", "Above", "hotspots_above_all.LIS", 0.5f},
  };
  DACHIC("PRINT ORIENT", 2);
  for (const Case& c : cases) {
    Put("RunNam", "H1");
    PutAlt("Print", "Element");
    PutAlt("Format", "Full");
    PutAlt("HotPriority", "Worst Usage Factor");
    PutAlt("Range", c.range);
    PutReal("Above", c.above);
    PutAlt("SortUF", c.sort);
    int status = -1;
    const std::string out = Printed("Pri+Fcf+Acc", "FILE", status);
    EXPECT_EQ(status, 0) << Joined();
    EXPECT_EQ(out, Golden(c.golden)) << c.golden;
  }
}

// The rows of both kinds in the layouts the tests above leave out: worst
// sea state first (its number and wave columns), Weibull parameters, and
// the hotspot rows across and wide.
TEST_F(PrintRun, ResultRowsInTheOtherLayouts) {
  ElementRun("R1", {0.25f, 2.5f, 0.75f}, true, true);
  HotspotRun("H1", {{"HS-A", {0.2f, 1.5f, 0.1f}}, {"HS-B", {0.9f, 0.3f, -1}}});
  struct Case {
    std::string run;
    int orient;
    std::string priority, format, golden;
  };
  const Case cases[] = {
      {"R1", 2, "Worst sea state", "Full", "elements_sea_portrait.LIS"},
      {"R1", 1, "Worst sea state", "Full", "elements_sea_landscape.LIS"},
      {"R1", 3, "Worst sea state", "Full", "elements_sea_wide.LIS"},
      {"R1", 1, "Worst usage factor", "Summary", "elements_landscape_summary.LIS"},
      {"H1", 1, "Worst Usage Factor", "Full", "hotspots_landscape.LIS"},
      {"H1", 3, "Worst Usage Factor", "Full", "hotspots_wide.LIS"},
      {"H1", 2, "Worst Sea State", "Full", "hotspots_sea_portrait.LIS"},
      {"H1", 1, "Worst Sea State", "Full", "hotspots_sea_landscape.LIS"},
      {"H1", 3, "Worst Sea State", "Summary", "hotspots_sea_wide.LIS"},
  };
  for (const Case& c : cases) {
    DACHIC("PRINT ORIENT", c.orient);
    Put("RunNam", c.run);
    PutAlt("Print", "Element");
    PutAlt("Format", c.format);
    PutAlt(c.run == "H1" ? "HotPriority" : "ElmPriority", c.priority);
    PutAlt("Range", "All");
    PutAlt("SortUF", "Hotspots");
    int status = -1;
    const std::string out = Printed("Pri+Fcf+Acc", "FILE", status);
    EXPECT_EQ(status, 0) << c.golden << Joined();
    EXPECT_EQ(out, Golden(c.golden)) << c.golden;
  }
}

TEST_F(PrintRun, RunOverviewOfTheSectionsBuilt) {
  ElementRun("R1", {0.5f});
  ElementRun("R2", {});
  HotspotRun("H1", {{"HS-A", {0.5f, 0.2f, 0.1f}}});
  int status = -1;
  const std::string lis = Printed("Pri+OvA+Acc", "FILE", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lis, Golden("overview_all.LIS"));
  EXPECT_TRUE(Said("Print Run Overview All finished"));
  // A Show action leaves the destination and orientation as they were and
  // gives no finishing message.
  DACHIC("PRINT ORIENT", 1);
  DACHIC("PRINT DESTIN", 3);
  screen_.clear();
  Clear();
  ASSERT_EQ(Call(SFPRIU, "Pri+Dmp+Sho+Upd"), 0);
  EXPECT_FALSE(Said("Print Run Overview"));
  EXPECT_EQ(IntSetting("PRINT ORIENT"), 1);
  EXPECT_EQ(IntSetting("PRINT DESTIN"), 3);
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// A results file whose superelement lies in the top level system by
// x' = -y + 10, y' = x + 20, z' = z + 30.
class TopLevelPrint : public PrintRun {
 protected:
  kf::Model Model() const override {
    SolidFile f;
    kf::Group t = Group("RSUPTRAN", 1);
    t.records.push_back(kf::Numbers({1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
    f.extra.push_back(t);
    return SolidModel(f);
  }
  // The printed line that begins with HEAD.
  std::string LineOf(const std::string& text, const std::string& head) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      if (l.compare(0, head.size(), head) == 0) return l;
    return "";
  }
};

// Hotspots stored in their superelement and given in the top level system
// print their top level coordinates, with the distances of the stored
// points; hotspots of the current superelement print as stored.
TEST_F(TopLevelPrint, HotspotsOfTheTopLevelPrintTransformedCoordinates) {
  HotspotRun("H1", {{"HS-A", {0.5f, 0.2f, 0.1f}}}, "HIGHEST-SUPERELEMENT");
  HotspotRun("H2", {{"HS-B", {0.5f, 0.2f, 0.1f}}});
  int status = -1;
  const std::string overview = Printed("Pri+OvH+Acc", "SCREEN", status);
  ASSERT_EQ(status, 0);
  struct Row {
    std::string head, expected;
  };
  const Row rows[] = {
      {"HotS", "HotS -2.00000E+01  1.00000E+01 -3.00000E+01            1001     HiLevSup"},
      {"t1/2", "t1/2 -2.00000E+01  1.00000E+01 -2.95000E+01 5.0000E-01 1001     HiLevSup"},
      {"t3/2", "t3/2 -2.00000E+01  1.00000E+01 -2.85000E+01 1.5000E+00 1001     HiLevSup"},
  };
  const size_t b = overview.find("Hotspot: HS-B");
  ASSERT_NE(b, std::string::npos) << overview;
  for (const Row& r : rows) {
    EXPECT_EQ(LineOf(overview.substr(0, b), r.head), r.expected) << overview;
    EXPECT_NE(LineOf(overview.substr(b), r.head).find("1.LevSup"), std::string::npos) << overview;
  }

  DACHIC("PRINT ORIENT", 2);
  Put("RunNam", "H1");
  PutAlt("Format", "Full");
  PutAlt("HotPriority", "Worst Usage Factor");
  PutAlt("Range", "All");
  PutAlt("SortUF", "Hotspots");
  const std::string results = Printed("Pri+Fcf+Acc", "FILE", status);
  ASSERT_EQ(status, 0) << Joined();
  EXPECT_NE(results.find("Coordinate reference system  : Highest superelement"), std::string::npos);
  EXPECT_NE(results.find("LHEX21   -2.000E+01  1.000E+01 -2.950E+01"), std::string::npos) << results;
  EXPECT_NE(results.find("TopLevSup  5.000E-01"), std::string::npos) << results;
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The sections on the model over the plate of shells 1 to 8 (materials 1
// and 2 by column) and the solids 900001 and 900002.
class ModelOverview : public PrintRun {
 protected:
  kf::Model Model() const override { return PlateModel(Plate{}); }

  static int Element(int external) { return FindText(F("MEM.NAM"), NumberName(external)); }
  // The element set NAME with the elements EXTERNALS, as the set commands
  // store it.
  static void NamedSet(const std::string& name, const std::vector<int>& externals) {
    const Fld mnam = F("MEM.NAM");
    int iset = -1;
    DMNEWS(iset);
    DMADDT(iset, CurrentDataSet(), 0, mnam.tab);
    SetText(F("SET.NAM"), iset, Right(name, 8), 8);
    for (int e : externals) DMADDO(iset, CurrentDataSet(), 0, mnam.tab, Element(e));
  }
  static int WeldLine(const std::string& name, const std::string& text, std::array<int, 4> nodes,
                      std::array<float, 6> crd, float angle, const std::string& set) {
    const int rec = NewRecord("WNL.NME");
    SetText(F("WNL.NME"), rec, name, 12);
    SetText(F("WNL.STA"), rec, "ACTIVE", 12);
    SetText(F("WNL.TXT"), rec, text, 132);
    SetInts(F("WNL.NOD"), rec, nodes);
    SetReals(F("WNL.CRD"), rec, crd);
    SetReal(F("WNL.ANG"), rec, angle);
    SetText(F("WNL.REF"), rec, "1.LevSup", 72);
    SetText(F("WNL.SET"), rec, set, 12);
    return rec;
  }
  // The Select command: only the elements FIRST to LAST.
  static void SelectGroup(int first, int last) {
    PutAlt("MemOpt", "Group");
    PutInt("FirstM", first);
    PutInt("LastM", last);
    PutInt("StepM", 1);
    PutInt("FirstSelectn", 0);
    ASSERT_EQ(Call(SFSELE, "Sel+Sel+Sel+Only+Acc"), 0) << Joined();
  }
};

// The element selection, the named sets (those named as selection words
// left out, an empty one with its own line), the weld normal lines with
// their data and assignments, and the material data of the selection with
// one row for each element; in portrait, landscape and separated form.
TEST_F(ModelOverview, SetsWeldLinesAndMaterialData) {
  SelectGroup(1, 6);
  NamedSet("PAIR", {4, 3});
  NamedSet("ALL", {1});
  NamedSet("Current", {2});
  NamedSet("EMPTY", {});
  const std::string long_text =
      "Weld of the deck plate to the longitudinal girder at frame 12, port side; toe of the fillet on the plate side";
  const int wn1 = WeldLine("WN1", long_text, {1, 2, 0, 0}, {0, 0, 0, 1, 0, 0}, 45, "PAIR");
  WeldLine("WN2", "Butt weld", {0, 0, 0, 0}, {1, 1, 0, 2, 1, 0}, 0, "");
  for (int e : {3, 4}) SetInt(F("MEM.WNL"), Element(e), wn1);
  SetInt(F("HOT.WNL"), AddHotspot("HS-A"), wn1);
  RunPar().weld_line_switch = true;

  struct Case {
    std::string action;
    int orient;
    std::string device, golden;
  };
  const Case cases[] = {
      {"Pri+OvA+Acc", 2, "FILE", "overview_model.LIS"},
      {"Pri+OvW+Acc", 1, "FILE", "weld_lines_landscape.LIS"},
      {"Pri+OvW+Acc", 2, "CSVFILE", "weld_lines.csv"},
  };
  for (const Case& c : cases) {
    DACHIC("PRINT ORIENT", c.orient);
    int status = -1;
    const std::string out = Printed(c.action, c.device, status);
    EXPECT_EQ(status, 0) << c.golden << Joined();
    EXPECT_EQ(out, Golden(c.golden)) << c.golden;
  }

  // With the assignments switched off they are not listed.
  RunPar().weld_line_switch = false;
  DACHIC("PRINT ORIENT", 2);
  int status = -1;
  const std::string screen = Printed("Del+Wld+Sho+Upd", "SCREEN", status);
  EXPECT_NE(screen.find("!! Assignments turned off, deleted or not defined. No WN lines are applied."),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Assigments of WN line"), std::string::npos) << screen;
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The print commands typed in line mode on the program's menu description.
class LineModePrint : public PrintRun {
 protected:
  void SetUp() override {
    PrintRun::SetUp();
    StartLineMode();
    AIRGCB(1, rt::AsRoutine(&SFPRIU), "SFPRIU");
    AIRGCB(1, rt::AsRoutine(&SFCLST), "SFCLST");
  }
  void TearDown() override {
    EndLineMode();
    PrintRun::TearDown();
  }
};

// PRINT RUN and the results of a run with Weibull parameters by worst sea
// state, worst usage factor and selected elements, in portrait and
// landscape, from the lines of a command file.
TEST_F(LineModePrint, CommandFilePrintsTheRunsAndTheirResults) {
  ElementRun("R1", {0.25f, 2.5f, 0.75f}, true, true);
  ElementRun("R2", {0.5f});
  int st = 0, idev = 0;
  DACHIC("PRINT DESTIN", 2);
  DACHIC("PRINT ORIENT", 2);
  PTSDFN("FILE", dir_.dir(), "OUT", st);
  PTADEV("FILE", idev, st);
  RunLines({"PRINT RUN", "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-SEA-STATE FULL ALL"});
  DACHIC("PRINT ORIENT", 1);
  RunLines({"PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ABOVE 0.5",
            "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT SELECTED-ELEMENTS SUMMARY BETWEEN 0.2 0.6"});
  PTCLDV(0, idev, st);
  const std::string lis = NormalisedPrint(ReadOut("FILE"));
  EXPECT_EQ(lis, Golden("line_mode.LIS")) << Joined();
  EXPECT_TRUE(Said("Print Run finished")) << Joined();
}

// A print file that fills up: each print says that its table could not be
// written, with the reason, claims no print finished, and counts as a
// failed command; once the file takes lines again the same prints finish.
TEST_F(LineModePrint, PrintsIntoAFullFileSaySo) {
  ElementRun("R1", {0.25f, 2.5f, 0.75f});
  int st = 0, idev = 0, unit = 0;
  DACHIC("PRINT DESTIN", 2);
  PTSDFN("FILE", dir_.dir(), "OUT", st);
  PTADEV("FILE", idev, st);
  RunLines({"PRINT RUN"});
  PTGUNI("FILE", unit, st);
  rt::UnitOpen full;
  full.file = "/dev/full";
  full.status = rt::UnitStatus::kOld;
  ASSERT_EQ(rt::OpenUnit(unit, full), rt::kIoOk);
  const struct {
    const char* command;
    const char* table;
    const char* done;  // the line of a print finished
  } prints[] = {
      {"PRINT RUN", "PRIRUN", "Print Run finished"},
      {"PRINT RUN-OVERVIEW ALL", "FATIGUE", "All finished"},
      {"PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL", "FATIGUE", nullptr},
  };
  for (const auto& p : prints) {
    SCOPED_TRACE(p.command);
    Clear();
    const int failures = rt::FailureCount();
    RunLines({p.command});
    EXPECT_TRUE(Said(std::string("Print of table ") + p.table + " failed in WRLINE:")) << Joined();
    EXPECT_TRUE(Said("608:NO SPACE LEFT ON DEVICE")) << Joined();
    if (p.done) {
      EXPECT_FALSE(Said(p.done)) << Joined();
    }
    EXPECT_EQ(rt::FailureCount(), failures + 1);
  }
  PTSDFN("FILE", dir_.dir(), "AGAIN", st);
  PTADEV("FILE", idev, st);
  for (const auto& p : prints) {
    SCOPED_TRACE(p.command);
    Clear();
    const int failures = rt::FailureCount();
    RunLines({p.command});
    EXPECT_FALSE(Said("failed in WRLINE")) << Joined();
    if (p.done) {
      EXPECT_TRUE(Said(p.done)) << Joined();
    }
    EXPECT_EQ(rt::FailureCount(), failures);
  }
}

}  // namespace
}  // namespace sf::test
