// The print of a function's abscissas and ordinates on the screen, a print
// file and a separated-values file.
#include "environment/spectrum_print.h"

#include <algorithm>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/tests/env_fixture.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "print/tests/print_test_util.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"

namespace env::test {
namespace {

// Fixture for the print tests. Function stores a function in the model database, Print sends it to
// one device and returns the lines written, and CountWith and Has search those lines. Screen lines
// arrive through a callback; file devices are read back from disk.
class SpectrumPrint : public EnvDatabase {
 protected:
  void SetUp() override {
    EnvDatabase::SetUp();
    // The line is copied into screen_ because a string_view does not own its characters.
    prt::test::StartReportPrint([this](std::string_view line) { screen_.emplace_back(line); });
  }
  void TearDown() override {
    // Ended before the base class tears down, the reverse of SetUp, because the callback still
    // points at this fixture.
    prt::test::EndReportPrint();
    EnvDatabase::TearDown();
  }
  // A function with N points x = 0.1 i, y = i, PAR(1) = STORED.
  static void Function(const char* name, const char* type, int n, float stored, const char* text) {
    // Type and text are passed as fixed-width fields of 16 and 216 characters, hence the padding.
    std::string typ = Pad(type, 16), txt = Pad(text, 216);
    int scale[2] = {1, 1}, npar = 4, st = 0;
    float par[4] = {stored, 1, 8, 0.5f};
    // STORED goes into PAR(1) independently of N, so a test can declare more ordinates than it
    // supplies.
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, par, st);
    std::vector<float> x, y;
    for (int i = 1; i <= n; ++i) {
      x.push_back(0.1f * static_cast<float>(i));
      y.push_back(static_cast<float>(i));
    }
    // With N = 0 only the description is stored, without points, as the gamma spectrum test needs.
    if (n > 0) EFGFRD(name, n, x.data(), y.data(), st);
  }
  // Prints to DEVICE (a file device writes NAME); the lines written.
  std::vector<std::string> Print(int mode, int destination, const char* device, const char* name, int& status) {
    int st = 0, idev = 0;
    if (std::string(device) != "SCREEN") PTSDFN(device, dir_.dir(), "OUT", st);
    PTADEV(device, idev, st);
    // Cleared so that the lines returned for the screen come from this call alone.
    screen_.clear();
    DMPSPC(mode, destination, name, status);
    if (std::string(device) == "SCREEN") return screen_;
    // The device is closed before its file is read back, so that the read sees the finished print.
    PTCLDV(0, idev, st);
    std::string text = vtest::ReadWholeFile(dir_.file(std::string(device) == "FILE" ? "OUT.LIS" : "OUT.csv"));
    std::vector<std::string> lines;
    // A final newline adds no empty line and a last line without one is kept: both "a\nb" and
    // "a\nb\n" give two lines.
    for (size_t b = 0, e; b < text.size(); b = e + 1) {
      e = text.find('\n', b);
      if (e == std::string::npos) e = text.size();
      lines.push_back(text.substr(b, e - b));
    }
    return lines;
  }
  static int CountWith(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    // Counts lines, not occurrences: a line holding PART twice adds one.
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) { return CountWith(lines, part) > 0; }

  std::vector<std::string> screen_;
};

TEST_F(SpectrumPrint, ThreePairsARowOnTheScreenOneOtherwise) {
  Function("SPEC", "WAV-SPC-PM", 7, 7, "A Pierson-Moskowitz spectrum for the screen and the files");
  int status = 9;
  auto screen = Print(1, 1, "SCREEN", "SPEC", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Has(screen, "   Print of wave spectrum: SPEC"));
  EXPECT_TRUE(Has(screen, "   A Pierson-Moskowitz spectrum for the screen and the files"));
  // Rows of 3, 3 and 1 pairs.
  auto values = [](const std::string& l) { return std::count(l.begin(), l.end(), 'E'); };
  // Each printed number has one E, so a pair counts as two and 7 points in rows of three give 6, 6
  // and 2.
  std::vector<long> rows;
  for (const auto& l : screen)
    if (l.find("E-01") != std::string::npos) rows.push_back(values(l));
  EXPECT_EQ(rows, (std::vector<long>{6, 6, 2}));
  for (const auto& l : screen)
    if (l.find("1.000E-01") != std::string::npos) {
      // The second abscissa stands before the third ordinate in the first row, so pairs run
      // across. A missing abscissa fails too, since npos is the largest position.
      EXPECT_LT(l.find("2.000E-01"), l.find("3.000E+00")) << l;
    }
  auto file = Print(1, 2, "FILE", "SPEC", status);
  EXPECT_TRUE(Has(file, "Print of wave spectrum: SPEC"));
  EXPECT_TRUE(Has(file, "A Pierson-Moskowitz spectrum for the screen"));  // cut to 44 in the heading
  // The text up to "screen" is 43 characters long and the 44th is the blank after it, so "and"
  // must be gone.
  EXPECT_FALSE(Has(file, "A Pierson-Moskowitz spectrum for the screen and"));
  // Ordinates end in E+00 and the abscissas 0.1 to 0.7 in E-01, so the count finds ordinates only.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(CountWith(file, std::to_string(i) + ".000E+00"), 1) << i;
  for (const auto& l : file)
    if (l.find("1.000E-01") != std::string::npos) {
      EXPECT_EQ(l.find("2.000E-01"), std::string::npos);
    }
  auto csv = Print(1, 3, "CSVFILE", "SPEC", status);
  EXPECT_TRUE(Has(csv, "  1.000E-01; 1.000E+00"));
  EXPECT_TRUE(Has(csv, "  7.000E-01; 7.000E+00"));
}

TEST_F(SpectrumPrint, HeadingsByModeAndSpecialFunctions) {
  Function("CRS00012", "RES-SPC-CROSS", 2, 2, "");
  Function("AUTOABCD", "RES-SPC-AUTO", 2, 2, "");
  Function("GAM1", "WAV-SPC-GAMMA", 0, 0, "Gamma");
  int status = 9;
  // The heading shows the number taken from the name without its leading zeros: CRS00012 gives 12.
  // Mode 0 below shows the whole name instead.
  EXPECT_TRUE(Has(Print(4, 2, "FILE", "CRS00012", status), "Print of cross response spectrum: 12"));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Has(Print(5, 1, "SCREEN", "AUTOABCD", status), "   Print of auto response spectrum: 0"));
  EXPECT_EQ(status, -1);  // no number in the name; printed all the same
  EXPECT_TRUE(Has(Print(7, 1, "SCREEN", "CRS00012", status), "   Print of response spectrum: 12"));
  EXPECT_TRUE(Has(Print(0, 1, "SCREEN", "CRS00012", status), "    Print of response spectrum/function: CRS00012"));
  const auto gamma = Print(1, 1, "SCREEN", "GAM1", status);
  EXPECT_TRUE(Has(gamma, "No spectrum ordinates exist for a general gamma spectrum"));
  // A name without a record prints nothing.
  test_stub::ClearCaptured();
  // A missing function is reported by a message and not by the status, which stays 0. The message
  // shows the name padded to eight characters.
  EXPECT_TRUE(Print(1, 1, "SCREEN", "NONE", status).empty());
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Said("Function named NONE     does not exist"));
}

TEST_F(SpectrumPrint, AtMostTheOrdinatesStored) {
  // BIG has more points than the 201 that get printed, leaving out 250 - 201 = 49. SHORT declares
  // 8 but has only 5 points, leaving out 3.
  Function("BIG", "WAV-SPC-USER", 250, 250, "");
  Function("SHORT", "WAV-SPC-USER", 5, 8, "");
  int status = 0;
  auto file = Print(1, 2, "FILE", "BIG", status);
  // The exponent tells ordinate 201 from its abscissa 20.1, which would read 2.010E+01.
  EXPECT_EQ(CountWith(file, "2.010E+02"), 1);  // ordinate 201 is the last one
  EXPECT_EQ(CountWith(file, "2.020E+02"), 0);
  EXPECT_TRUE(Has(file, "Only 201 of the 250 ordinates are stored: 49 left out"));
  file = Print(1, 2, "FILE", "SHORT", status);
  EXPECT_TRUE(Has(file, "5.000E+00"));
  EXPECT_TRUE(Has(file, "Only 5 of the 8 ordinates are stored: 3 left out"));
}

}  // namespace
}  // namespace env::test
