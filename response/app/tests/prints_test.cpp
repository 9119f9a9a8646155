// The print reports on a small stored model: every report on the print
// file and the separated-values file compared with golden files
// (response/app/tests/golden; VERGOL_UPDATE_GOLDEN=1 writes them anew), and
// the rules behind their numbers, the reader's stop and failing prints.
#include "response/app/prints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "response/app/tests/print_fixture.h"

namespace resp::test {
namespace {

using Reals = std::vector<float>;

// Fills the database with a small model and prints every report from it. Fill puts the spectra and
// specific points in the common directory 1, and then adds BARGE and SHIP, the latter in directory
// 3, where the remaining objects go. The first test compares whole reports with golden files,
// while the others check single rules on lines picked from the print. The counts, row numbers and
// columns they expect follow directly from what Fill stores, so a change there must be carried
// through to the tests and the golden files.
class Prints : public PrintDatabase {
 protected:
  void SetUp() override {
    PrintDatabase::SetUp();
    Fill();
  }
  void Fill() {
    int st = 0;
    // The wave functions and points are stored while the common directory is current; the later
    // tests rely on finding them there and not in SHIP.
    SETCDR(1, st);
    // The last parameter is 2 pi divided by the third: 2 pi / 8 = 0.7854 here and 2 pi / 10 =
    // 0.6283 for PM2.
    Function("PM1", "WAV-SPC-PM", {1, 4, 8, 0.7854f}, "Pierson-Moskowitz 4 m");
    Function("PM2", "WAV-SPC-PM", {1, 6, 10, 0.6283f}, "Pierson-Moskowitz 6 m");
    Function("COS2", "WAV-SPR-COS", {2}, "Cosine squared");
    Point("P10", "Crane tip", {10, -2.5f, 30});
    // The long text and the values 1500 and 0.0001 put the column widths and number formats to the
    // test in both the narrow and the wide print.
    Point("P2", "Bridge wing, starboard side, the lookout position of the officer on watch", {1.5e3f, 0, 1e-4f});
    AddBody("BARGE");
    // Body leaves SHIP current, so everything stored below belongs to it. The empty third line
    // ends the printed text, which is why the fourth must not appear in the data set report.
    Body("SHIP", {"Supply vessel", "Loading condition 2", "", "Not printed"}, {"Read 1-JAN-2024"});
    // Together with the four variables that follow, these make the six transfer functions the
    // count test expects.
    for (const char* n : {"HEAVE", "PITCH"}) Variable(n, "RIGID-MOTION");
    Variable("FX", "EXCITATION-FORCE");
    Variable("RV1", "RES-VAR-COMB");
    Variable("RV2", "RES-VAR");
    Variable("PP1", "PANEL-PRESSURE");
    SecondOrder("QTFSUM", "Sum frequency surge");
    // Has the same type and values as QTFSUM, so a difference between their printed rows comes
    // from the name or the text alone.
    SecondOrder("QTFDIF", "");
    // p1..p9: Hs, m0, m1, m2, m4, ..., Tz (p7).
    Function("INRS   1", "RES-SPC-AUTO", {1, 0.25f, 0.3f, 0.5f, 1.2f, 0, 6.28f, 0, 0}, "Heave in PM1");
    // The number in the name is right-aligned, so that names with one and two digits are both
    // eight characters long. This spectrum has zeros in place of its results.
    Function("INRS  12", "RES-SPC-AUTO", {1, 0, 0, 0, 0, 0, 0, 0, 0}, "Nothing");
    Function("INRC   3", "RES-SPC-CROSS", {1, 0.1f, 0.7f, 0.25f, 0.4f, 0, 0, 0, 0}, "Heave with pitch");
    Function("ISTR   7", "SHO-TRM-RESP", {1}, "Short term heave");
    std::string typ = FPadded("RESPONSE", 16), txt = FPadded("Long term heave", 216);
    LTCACC("PUT", "LTHEAVE", FText(typ), FText(txt), st);
    std::string mtxt = FPadded("Added mass", 144);
    float par[8] = {};
    int npar = 8;
    MACACC("PUT", "SHIP", "ADDMASS", FText(mtxt), npar, par, st);
    // The combined result under the name the analysis stores it by.
    Workability("WOR1", {0, 45, 90}, {"HEAVE", "PITCH", "WAA_COMB"});
    Workability("WOR2", {0, 45, 90}, {"HEAVE"});
    Reals many;
    // Directions run from 0 to 342 in steps of 18, more than fit side by side in one table.
    for (int i = 0; i < 20; ++i) many.push_back(18.0f * static_cast<float>(i));
    Workability("WOR20", many, {"HEAVE", "WAA_COMB"});
  }

  static void ExpectGolden(const std::string& name, const std::string& whole) {
    PrintDatabase::ExpectGolden(std::filesystem::path(VERGOL_SOURCE_DIR) / "response/app/tests/golden", name, whole);
  }
};

// Runs the three phases of a phased report over ITEMS; the worst status.
template <class Phase>
int Phased(const std::vector<std::string>& items, Phase call) {
  // Phase 1 opens the report, phase 2 runs once for each item and phase 3 closes it. Later phases
  // are still called after a failure, and the minimum keeps a negative status that a following
  // call would overwrite; a positive one is ignored.
  int st = 0, worst = 0;
  call(1, std::string(), st);
  worst = std::min(worst, st);
  for (const std::string& i : items) call(2, i, st), worst = std::min(worst, st);
  call(3, std::string(), st);
  return std::min(worst, st);
}

// Ten cases on two devices make twenty golden files. Each print must also return status 0, so a
// report that writes the right text but signals an error still fails.
TEST_F(Prints, EveryReportOnTheFileAndTheSeparatedValues) {
  struct Case {
    const char* name;
    int orient;
    std::function<int()> print;  // the status
  } cases[] = {
      {"pridat_dat", 2,
       [] {
         // The status starts at 9, so a report that never sets it is noticed.
         int st = 9;
         PRIDAT("Dat", st);
         return st;
       }},
      {"pridat_sup", 2,
       [] {
         int st = 9;
         PRIDAT("Sup", st);
         return st;
       }},
      {"priovv_all", 2,
       [] {
         int st = 9;
         PRIOVV("All", st);
         return st;
       }},
      {"priovv_kinds", 2,
       [] {
         int st = 0, all = 0;
         for (const char* k : {"LTR", "Mat", "RCS", "RSp", "RVa", "STR", "SPP", "WSP", "WSF", "WSt", "Wor", "Xyz"})
           PRIOVV(k, st), all = std::min(all, st);
         return all;
       }},
      {"prilim", 2,
       [] {
         int st = 9;
         PRILIM(st);
         return st;
       }},
      {"prirsp", 1,
       [] {
         // The opening and closing phases come with an empty item, which std::stoi would reject
         // with an exception, so they pass number 0. Number 5 is not stored, yet the report must
         // still end with status 0.
         const int spectra = Phased({"1", "12", "5"}, [](int p, const std::string& n, int& st) {
           PRIRSP(p, 1, n.empty() ? 0 : std::stoi(n), st);
         });
         return std::min(spectra, Phased({"3"}, [](int p, const std::string& n, int& st) {
                           PRIRSP(p, 2, n.empty() ? 0 : std::stoi(n), st);
                         }));
       }},
      {"prirva", 1,
       [] {
         // NONE is not stored: a missing item must not make the report fail. P99 plays the same
         // part among the points below.
         return Phased({"QTFSUM", "QTFDIF", "NONE"},
                       [](int p, const std::string& n, int& st) { PRIRVA(p, n, 0, 30, 0, st); });
       }},
      {"prispp_narrow", 2,
       [] {
         return Phased({"P10", "P2", "P99"}, [](int p, const std::string& n, int& st) { PRISPP(p, n, st); });
       }},
      {"prispp_wide", 1,
       [] {
         return Phased({"P10", "P2"}, [](int p, const std::string& n, int& st) { PRISPP(p, n, st); });
       }},
      {"priwor", 2,
       [] {
         int st = 0, all = 0;
         for (const char* n : {"WOR1", "WOR2", "WOR20"}) PRIWOR(n, st), all = std::min(all, st);
         return all;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Print activates the device, so that the page layout of the case is in force from
    // the start.
    DACHIC("PRINT ORIENT", c.orient);
    for (const char* device : {"FILE", "CSVFILE"}) {
      // Starts at a value no report is expected to return, so a print function that was never run
      // cannot pass.
      int status = -9;
      const std::string text = Print(device, [&] {
        int st = 0;
        // The body SHIP; the specific points live in the common area.
        SETCDR(std::string(c.name).starts_with("prispp") ? 1 : 3, st);
        status = c.print();
      });
      EXPECT_EQ(status, 0) << ::testing::PrintToString(Lines());
      ExpectGolden(std::string(c.name) + (std::string(device) == "FILE" ? ".lis" : ".csv"), text);
    }
  }
}

TEST_F(Prints, OverviewCountsByPrefixAndCommonRowsInTheCommonArea) {
  int st = 0, n = -1;
  SETCDR(3, st);
  // A type counts when it begins with the given text, and an empty text therefore matches every
  // record of the table, as the count of 6 further down shows.
  TYPCNT("TRC.NAM", "RES-VAR", n);
  EXPECT_EQ(n, 2);  // RES-VAR and RES-VAR-COMB
  TYPCNT("FUN.NAM", "SHO-TRM-RES", n);
  EXPECT_EQ(n, 1);  // SHO-TRM-RESP
  TYPCNT("TRC.NAM", "", n);
  EXPECT_EQ(n, 6);
  TYPCNT("FUN.NAM", "WAV-SPC", n);
  EXPECT_EQ(n, 0);  // the spectra live in the common area
  const auto lines = FileLines([] {
    int s = 0;
    PRIOVV("All", s);
  });
  // The report is started from SHIP but takes these rows from the common directory: PM1 and PM2
  // are counted, while the spreading function COS2 is not.
  EXPECT_TRUE(Has(lines, "Wave Spectra Created                    =      2"));
  EXPECT_TRUE(Has(lines, "Specific Points Created                 =      2"));
  EXPECT_TRUE(Has(lines, "Rigid Body Motions Read From File       =      2"));
  // The two second-order functions have the type DRIFT-FORCE, yet they must not raise this count.
  EXPECT_TRUE(Has(lines, "Drift Forces Read From File             =      0"));
  // The report has to visit the common directory for some of its rows and must come back to the
  // body it started from.
  EXPECT_EQ(CurrentDirectory(), 3);
}

TEST_F(Prints, DataSetPrintShowsBodyTextOnlyForABodyUpToTheFirstBlankLine) {
  int st = 0;
  SETCDR(3, st);
  auto lines = FileLines([] {
    int s = 0;
    PRIDAT("Dat", s);
  });
  EXPECT_TRUE(Has(lines, "Current data set is : SHIP"));
  EXPECT_TRUE(Has(lines, "Loading condition 2"));
  EXPECT_TRUE(Has(lines, "Read 1-JAN-2024"));
  EXPECT_FALSE(Has(lines, "Not printed"));
  EXPECT_EQ(CurrentDirectory(), 3);
  SETCDR(1, st);
  // The directory and the buffered body name are changed together, as Body does at its end, so
  // that the two agree when the report reads them.
  DACHTC("BODY NAME", "COMMON");
  lines = FileLines([] {
    int s = 0;
    PRIDAT("Dat", s);
  });
  EXPECT_TRUE(Has(lines, "Current data set is : COMMON"));
  EXPECT_FALSE(Has(lines, "Supply vessel"));
}

TEST_F(Prints, SecondOrderRowsSumOrSubtractAndZeroTinyAmplitudes) {
  DACHIC("ABSCISSA AXIS", 1);
  DACHIC("PRINT ORIENT", 2);
  int st = 0;
  SETCDR(3, st);
  auto rows = [&](const std::string& name) {
    // Data rows are recognised by a number with an exponent, which sorts out headings and rules.
    // With three stored frequency pairs, three rows must remain.
    std::vector<std::string> out;
    for (const std::string& l :
         FileLines([&] { Phased({name}, [](int p, const std::string& n, int& s) { PRIRVA(p, n, 0, 30, 0, s); }); }))
      if (l.find("E+") != std::string::npos || l.find("E-") != std::string::npos) out.push_back(l);
    return out;
  };
  const auto sum = rows("QTFSUM"), dif = rows("QTFDIF");
  ASSERT_EQ(sum.size(), 3u);
  ASSERT_EQ(dif.size(), 3u);
  EXPECT_NE(sum[1].find("   1.000"), std::string::npos) << sum[1];  // 0.6 + 0.4
  EXPECT_NE(dif[1].find("   0.200"), std::string::npos) << dif[1];  // 0.6 - 0.4
  // |H|^2 = 1e-15: amplitude and phase 0.0; -2 + 0i has phase 180.
  EXPECT_NE(sum[1].find("0.000E+00    0.000"), std::string::npos) << sum[1];
  EXPECT_NE(sum[2].find("2.000E+00  180.000"), std::string::npos) << sum[2];
  // 1.5 + 2i has the amplitude sqrt(2.25 + 4) = 2.5 and the phase atan(2 / 1.5) = 53.130 degrees.
  EXPECT_NE(sum[0].find("2.500E+00   53.130"), std::string::npos) << sum[0];
}

TEST_F(Prints, WorkabilityGroupsColumnsAndShowsCombinedOnlyWithSeveralVariables) {
  DACHIC("PRINT ORIENT", 2);
  int st = 0;
  SETCDR(3, st);
  auto lines = FileLines([] {
    int s = 0;
    PRIWOR("WOR20", s);
  });
  // 20 directions in groups of 6, 6, 6 and 2 columns: the last direction of
  // each group heads its column.
  for (const char* last : {"  90.000", " 198.000", " 306.000", " 342.000"}) EXPECT_TRUE(Has(lines, last)) << last;
  // The groups end at indices 5, 11, 17 and 19, which times 18 are the four directions above. The
  // heading and the combined row are repeated for each group, hence 4 of both.
  EXPECT_EQ(Count(lines, "Workability measurement as percentage of occurencies:"), 4);
  EXPECT_EQ(Count(lines, "Combined"), 4);
  lines = FileLines([] {
    int s = 0;
    PRIWOR("WOR2", s);
  });
  // WOR2 has a single variable, whose combined result would merely repeat it. Its stored level of
  // 1.5 must not appear either.
  EXPECT_FALSE(Has(lines, "Combined"));
  EXPECT_FALSE(Has(lines, "1.500E+00"));  // no allowable level
  // Two variables without a combined result (one was not analysed): the
  // last is a variable with its allowable level.
  Workability("WOR3", {0, 45, 90}, {"HEAVE", "PITCH"});
  lines = FileLines([] {
    int s = 0;
    PRIWOR("WOR3", s);
  });
  EXPECT_FALSE(Has(lines, "Combined"));
  // PITCH is the second variable, so its stored level is 1.5 + 1 = 2.5.
  EXPECT_TRUE(Has(lines, "PITCH     2.500E+00"));
  lines = FileLines([] {
    int s = 9;
    PRIWOR("NONE", s);
    // An analysis that is not stored is an error here, unlike the missing items of the phased
    // reports.
    EXPECT_EQ(s, -1);
  });
}

TEST_F(Prints, AStopOrAFailureEndsTheReportWithItsTableDeleted) {
  int st = 0, idev = 0;
  SETCDR(3, st);
  PTADEV("SCREEN", idev, st);
  // The hook stands in for the reader at the end of a page, and its answer 2 stops the print.
  prt::SetPagerHook([] { return 2; });
  struct Case {
    const char* table;
    std::function<int()> print;
  } cases[] = {
      {"GLOBOV",
       [] {
         int s = 9;
         PRIOVV("All", s);
         return s;
       }},
      {"WAATB1",
       [] {
         int s = 9;
         PRIWOR("WOR20", s);
         return s;
       }},
      {"RESVAR",
       [] {
         return Phased({"QTFSUM", "QTFDIF"}, [](int p, const std::string& n, int& s) { PRIRVA(p, n, 0, 30, 0, s); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Each case starts from the same line, so the length of the print before it does not decide
    // when the pager is asked.
    prt::tabris::SetCurrentLine(23);
    EXPECT_EQ(c.print(), -1);
    int t = 0, exists = 9;
    // Defining the table again tells whether the stopped report left it behind: exists must come
    // back as 0. The definition made by this probe is then deleted so that it does not stay open
    // for the next case.
    PTDTAB(c.table, 3, t, exists, st);
    EXPECT_EQ(exists, 0);
    PTDELT(c.table, st);
  }
  // The hook is not part of the fixture, so it is removed before the remaining prints.
  prt::SetPagerHook({});
  // A phase out of range, and a phase 2 without its table.
  for (int phase : {0, 4}) {
    PRISPP(phase, "P10", st);
    EXPECT_EQ(st, -1);
  }
  PRIRSP(2, 1, 1, st);
  EXPECT_EQ(st, -1);
  // A table that cannot be defined while another definition is open.
  int t = 0, exists = 0;
  // This definition is deliberately left open, so the one that PRILIM attempts has to fail and the
  // message must name the table POINTS.
  PTDTAB("OPEN", 3, t, exists, st);
  PRILIM(st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Print of table POINTS failed in PTDTAB:"));
}

}  // namespace
}  // namespace resp::test
