// The print callback of data sets and response objects driven through its
// dialog values on a small model of the response statistics: the dispatch
// to the reports, the list fills, empty selections and the table of
// first-order response variables.
#include "fatigue/reports/data_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "response/app/tests/print_fixture.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace resp::test {
namespace {

// Each test starts from the same small model and empty dialog values. Two variables differ in how
// they are stored, HEAVE as complex values and AMPL as amplitudes, to show both forms of the
// printed table.
class DataPrint : public PrintDatabase {
 protected:
  void SetUp() override {
    PrintDatabase::SetUp();
    ui::databuf::ResetForTests();
    int st = 0;
    SETCDR(1, st);
    for (const char* n : {"COS2", "COS4", "USR"}) Function(n, "WAV-SPR-COS", {2}, n);
    Point("P10", "Crane tip", {10, -2.5f, 30});
    Body("SHIP", {"Supply vessel"}, {});
    Variable("HEAVE", "RIGID-MOTION", 1);
    Variable("AMPL", "RIGID-MOTION", 0);
    // The number of a response spectrum is part of its name, right-adjusted in the four characters
    // after INRS; the list fills are expected to give back 1 and 12.
    Function("INRS   1", "RES-SPC-AUTO", {1, 0.25f, 0.3f, 0.5f, 1.2f, 0, 6.28f, 0, 0}, "Heave");
    Function("INRS  12", "RES-SPC-AUTO", {1, 1, 1, 1, 1, 0, 5, 0, 0}, "Pitch");
    // Messages from building the model are dropped last, so that Said finds only those of the test
    // itself.
    test_stub::ClearCaptured();
  }
  // The dialog values are cleared here as well as in SetUp, so none reach a test of another
  // fixture.
  void TearDown() override {
    ui::databuf::ResetForTests();
    PrintDatabase::TearDown();
  }
  // A transfer function at direction 0 and Froude number 0 (CPX 0: stored
  // as amplitudes).
  static void Variable(const std::string& name, const std::string& type, int cpx) {
    std::string typ = FPadded(type, 16), txt = FPadded(name + " motion", 216);
    int c = cpx, st = 0;
    float dep = 0;
    TRCACC("PUT", name, FText(typ), FText(txt), c, dep, st);
    // Both variables get the same numbers at 0.5 and 1.0. Read as complex values, (0.5, 0.5) has
    // amplitude 0.7071 and phase 45 degrees, and (-1, 0) has amplitude 1 and phase 180.
    const float f[2] = {0.5f, 1.0f}, re[2] = {0.5f, -1}, im[2] = {0.5f, 0};
    int n = 2;
    PUTTRF(name, 0.0f, 0.0f, n, f, re, im, st);
  }
  static int Call(const std::string& action) {
    std::string a = FPadded(action, 60);
    // The tests expect 0 or 1, so a status that SFPRIF leaves unset shows up as 9.
    int st = 9;
    SFPRIF(FText(a), st);
    return st;
  }
  // The buffer holds 20 texts of 72 characters, text K starting at 72 * K. A failed read gives an
  // empty list, so a comparison with expected names fails instead of reading blanks.
  static std::vector<std::string> GetTexts(const char* key) {
    std::string buf(72 * 20, ' ');
    int n = 0, st = 0;
    XSGTVC(key, buf.data(), 72, 20, n, st);
    std::vector<std::string> out;
    for (int k = 0; st == 0 && k < n; ++k) out.emplace_back(FTrim(std::string_view(buf).substr(72 * k, 72)));
    return out;
  }
  // The lines of the print file written by ACTION, and its status.
  std::vector<std::string> Printed(const std::string& action, int& status) {
    return FileLines([&] { status = Call(action); });
  }
};

TEST_F(DataPrint, ReportActionsDispatchByTheirFirstCharactersAndKeepTheDataSet) {
  struct Case {
    const char* action;
    const char* shows;
  } cases[] = {
      {"Pri+Sup+Acc", "Super elements"},
      {"Pri+Dat", "Current data set is : SHIP"},
      {"Pri+Ovv+RSp+Acc", "Overview of Response Spectra"},
      {"Pri+Lim", "Maximum Number of Wave Directions               : 360"},
  };
  for (const Case& c : cases) {
    int status = 9;
    EXPECT_TRUE(Has(Printed(c.action, status), c.shows)) << c.action;
    EXPECT_EQ(status, 0) << c.action;
    EXPECT_EQ(CurrentDirectory(), 2) << c.action;
  }
  // Accepts of dialogs the callback only fills are not among its actions.
  for (const char* a : {"Pri+Mat+Tot+Acc", "Pri+2ST+Acc", "Pri+STR+Acc", "Pri+STS+Acc", "Pri+RSp"}) {
    test_stub::ClearCaptured();
    // The bare Pri+RSp is refused too, although Pri+RSp+Acc prints the spectra: the first
    // characters alone are not enough here.
    EXPECT_EQ(Call(a), 1) << a;
    EXPECT_TRUE(Said("Callback to S/R SFPRIF is illegal. Action code:")) << a;
  }
}

TEST_F(DataPrint, FillsPutTheListsOfTheDialogs) {
  EXPECT_EQ(Call("Pri+2ST+Spr+Fil"), 0);
  // NONE is no stored function; the fill adds it after the real names.
  EXPECT_EQ(GetTexts("WavSpr"), (std::vector<std::string>{"COS2", "COS4", "USR", "NONE"}));
  EXPECT_EQ(CurrentDirectory(), 2);
  EXPECT_EQ(Call("Pri+RSp+MNm+Fil"), 0);
  EXPECT_EQ(GetInts("RefNum"), (std::vector<int>{1, 12}));
  EXPECT_EQ(Call("Pri+STS+RfD+Fil"), 0);
  EXPECT_EQ(GetInts("RefD"), (std::vector<int>{1, 12}));
  EXPECT_EQ(Call("Pri+Mat+Pot+Ele+Fil"), 0);
  const std::vector<int> elem = GetInts("Elem");
  // The 36 entries are the row and column pairs of a 6 by 6 matrix, row by row: index 6 opens the
  // second row with 21 and index 35 ends the last with 66.
  ASSERT_EQ(elem.size(), 36u);
  EXPECT_EQ(elem[6], 21);
  EXPECT_EQ(elem[35], 66);
  EXPECT_EQ(Call("Pri+RVa+Nam+Fil"), 0);
  // HEAVE was stored first, yet the list comes back in alphabetical order.
  EXPECT_EQ(GetTexts("Name"), (std::vector<std::string>{"AMPL", "HEAVE"}));
  EXPECT_EQ(Call("Pri+2ST+For+Fil"), 0);
  EXPECT_EQ(GetTexts("Forc").back(), "EXCITATIONFORCE-6");
}

TEST_F(DataPrint, AnEmptySelectionPrintsNothingAndAsksForANewTry) {
  int st = 0, n = 0;
  XSPALT("Spec", "Spectrum Statistics", st);
  // A count of 0 empties the list, which is the case of a dialog accepted with nothing chosen.
  XSPIVC("RefNum", nullptr, 0, n, st);
  int status = 9;
  const auto lines = Printed("Pri+RCS+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Said("No response cross spectra selected"));
  EXPECT_FALSE(Has(lines, "Response Cross Spectra"));
  const int numbers[] = {12, 1};
  XSPIVC("RefNum", numbers, 2, n, st);
  const auto spectra = Printed("Pri+RSp+Acc", status);
  EXPECT_EQ(status, 0);
  // The numbers 12 and 1 pick the two spectra by the number in their names; 5.000 and 6.280 are
  // the values SetUp gave to each.
  EXPECT_TRUE(Has(spectra, "     12  4.000E+00   5.000"));
  EXPECT_TRUE(Has(spectra, "      1  2.000E+00   6.280"));
}

TEST_F(DataPrint, FirstOrderVariablesReportMissingDirectionsAndAmplitudeOnlyValues) {
  int st = 0;
  DACHIC("ABSCISSA AXIS", 1);
  XSPALT("Order", "First Order", st);
  Texts("Name", {"HEAVE", "AMPL"});
  // Only direction 0 is stored. With 45 beside it the print succeeds and 45 is just reported; with
  // 45 alone, further down, nothing is left to print and the status is 1.
  PutReals("WavDir", {0, 45});
  int status = 9;
  auto lines = Printed("Pri+RVa+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("available for response variable HEAVE"));
  // HEAVE: complex values, the amplitude and phase derived; AMPL: the
  // amplitudes alone.
  EXPECT_TRUE(Has(lines, " HEAVE       0.00   0.000    0.500   5.000E-01  5.000E-01  7.071E-01   45.000"));
  EXPECT_TRUE(Has(lines, "                             1.000  -1.000E+00  0.000E+00  1.000E+00  180.000"));
  // The single value stands under the amplitude column, with the real and imaginary columns blank.
  EXPECT_TRUE(Has(lines, " AMPL        0.00   0.000    0.500                         5.000E-01"));
  test_stub::ClearCaptured();
  PutReals("WavDir", {45});
  lines = Printed("Pri+RVa+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(Has(lines, "HEAVE"));
  EXPECT_TRUE(Said("Wave direction 45.0     is not"));
}

TEST_F(DataPrint, SpecificPointsAreFoundInTheCommonArea) {
  Texts("Name", {"P10"});
  int status = 9;
  const auto lines = Printed("Pri+SPP+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Has(lines, "P10       1.000E+01 -2.500E+00  3.000E+01 Crane tip"));
  // Looking up the point must not leave another directory current than the data set's own.
  EXPECT_EQ(CurrentDirectory(), 2);
  Texts("Name", {});
  EXPECT_EQ(Call("Pri+SPP+Acc"), 1);
  EXPECT_TRUE(Said("No specific points selected"));
}

}  // namespace
}  // namespace resp::test
