// The print reports on a small stored model: every report on the print
// file and the separated-values file compared with golden files
// (response/app/tests/golden; VERGOL_UPDATE_GOLDEN=1 writes them anew), and
// the rules behind their numbers, the reader's stop and failing prints.
#include "response/app/prints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/tables.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "print/tests/print_test_util.h"
#include "response/app/store/long_term.h"
#include "response/app/store/matrices.h"
#include "response/app/store/tests/store_fixture.h"
#include "response/app/store/transfer_functions.h"
#include "response/app/store/workability.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"

namespace resp::test {
namespace {

using Reals = std::vector<float>;

class Prints : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    ResetPrint();
    prt::SetScreenLineHook([this](std::string_view line) { screen_.emplace_back(line); });
    INIPRT();
    int st = 0, dev = 0;
    PTINIT(40, st);
    PTPRID("KALIX", "VERGOL", "Postprocessor for stochastic fatigue", "3.4-02", "", "", " 8-OCT-2009", 0, {}, st);
    PTDDEV("FILE", 21, 0, dev, st);
    PTDDEV("SCREEN", 6, 1, dev, st);
    PTDDEV("CSVFILE", 22, 2, dev, st);
    // The print settings of the program's defaults.
    DADEIC("PRINT ORIENT", 2, " ", st);
    DADETC("VERSION ID", "6.2-04", " ", st);
    Fill();
  }
  void TearDown() override {
    int st = 0;
    PTCLDV(1, 0, st);
    ResetPrint();
    StoreDatabase::TearDown();
  }
  static void ResetPrint() {
    rt::bresko::ResetForTests();
    rt::args::ResetForTests();
    prt::tabris::ResetForTests();
    prt::tabrix::ResetForTests();
  }

  // A body as FILE READ makes it, with its function table and a BOD record
  // of TEXT and DATES (ten lines each); its directory is left current.
  int Body(const std::string& name, const std::vector<std::string>& text, const std::vector<std::string>& dates) {
    const int dir = ++last_dir_;
    Open(dir, JNEWRW);
    int ierr = 0, st = 0;
    DEDIDT(ierr);
    DEDYDF(ierr);
    RSDTAB(st);
    EFDFUN(st);
    DEDCID(ierr);
    const auto nam = Field("BOD.NAM");
    int rec = -1;
    DSRECN(nam.first, rec, ierr);
    std::string n = Fixed(name, 16);
    int nchar = 16;
    DSCVA1(JPUT, nam.first, rec, nam.second, FText(n), nchar);
    for (const auto& [field, lines] : {std::pair{"BOD.TEX", text}, std::pair{"BOD.DAT", dates}}) {
      std::string buf;
      for (int k = 0; k < 10; ++k) buf += Fixed(k < static_cast<int>(lines.size()) ? lines[k] : "", 72);
      int used = 10, len = 72;
      DSCAR1(JPUT, nam.first, rec, Field(field).second, buf.data(), 72, 10, used, len);
    }
    SETCDR(1, st);
    PUTSUP(name, 1, dir, "Body " + name, 0, dir, " 1-JAN-2024", 1, st);
    SETCDR(dir, st);
    DACHTC("BODY NAME", name);
    return dir;
  }
  static void Variable(const std::string& name, const std::string& type) {
    std::string typ = Fixed(type, 16), txt = Fixed(name + " transfer function", 216);
    int cpx = 1, st = 0;
    float dep = 0;
    TRCACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
  }
  static void SecondOrder(const std::string& name, const std::string& text) {
    std::string typ = Fixed("DRIFT-FORCE", 16), txt = Fixed(text, 216);
    int cpx = 1, st = 0;
    float dep = 0;
    TR2ACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
    const Reals w1 = {0.4f, 0.6f, 0.6f}, w2 = {0.4f, 0.4f, 0.6f}, re = {1.5f, 3e-8f, -2}, im = {2, 1e-8f, 0};
    PUTTR2(name, 0, 30, 0, 3, w1.data(), w2.data(), re.data(), im.data(), st);
    ASSERT_EQ(st, 0);
  }
  static void Function(const std::string& name, const std::string& type, const Reals& par, const std::string& text) {
    std::string typ = Fixed(type, 16), txt = Fixed(text, 216);
    int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, const_cast<float*>(par.data()), st);
    ASSERT_EQ(st, 0) << name;
  }
  static void Point(const std::string& name, const std::string& text, Reals xyz) {
    int st = 0;
    PUTSPP(1, name, Fixed(text, 72), xyz.data(), st);
  }
  // Workability analysis NAME over DIRS with the variables VARS (values
  // 100 - direction / 10 - variable index).
  static void Workability(const std::string& name, const Reals& dirs, const std::vector<std::string>& vars) {
    std::string txt = Fixed(name + " analysis of the operations in the field", 72), sca;
    Reals occ;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      sca += Fixed(i % 2 ? "SCAT2" : "SCAT1", 8);
      occ.push_back(i % 2 ? 0.25f : 1500.4f);
    }
    int n = static_cast<int>(dirs.size()), st = 0;
    Reals d = dirs;
    WACACC("PUT", name, FText(txt), n, d.data(), sca.data(), 8, occ.data(), st);
    ASSERT_EQ(st, 0);
    for (std::size_t v = 0; v < vars.size(); ++v) {
      Reals wam;
      for (float dir : dirs) wam.push_back(100 - dir / 10 - static_cast<float>(v));
      int nv = static_cast<int>(wam.size());
      PUTWAC(name, vars[v], 1.5f + static_cast<float>(v), nv, wam.data(), st);
    }
  }
  void Fill() {
    int st = 0;
    SETCDR(1, st);
    Function("PM1", "WAV-SPC-PM", {1, 4, 8, 0.7854f}, "Pierson-Moskowitz 4 m");
    Function("PM2", "WAV-SPC-PM", {1, 6, 10, 0.6283f}, "Pierson-Moskowitz 6 m");
    Function("COS2", "WAV-SPR-COS", {2}, "Cosine squared");
    Point("P10", "Crane tip", {10, -2.5f, 30});
    Point("P2", "Bridge wing, starboard side, the lookout position of the officer on watch", {1.5e3f, 0, 1e-4f});
    AddBody("BARGE");
    Body("SHIP", {"Supply vessel", "Loading condition 2", "", "Not printed"}, {"Read 1-JAN-2024"});
    for (const char* n : {"HEAVE", "PITCH"}) Variable(n, "RIGID-MOTION");
    Variable("FX", "EXCITATION-FORCE");
    Variable("RV1", "RES-VAR-COMB");
    Variable("RV2", "RES-VAR");
    Variable("PP1", "PANEL-PRESSURE");
    SecondOrder("QTFSUM", "Sum frequency surge");
    SecondOrder("QTFDIF", "");
    // p1..p9: Hs, m0, m1, m2, m4, ..., Tz (p7).
    Function("INRS   1", "RES-SPC-AUTO", {1, 0.25f, 0.3f, 0.5f, 1.2f, 0, 6.28f, 0, 0}, "Heave in PM1");
    Function("INRS  12", "RES-SPC-AUTO", {1, 0, 0, 0, 0, 0, 0, 0, 0}, "Nothing");
    Function("INRC   3", "RES-SPC-CROSS", {1, 0.1f, 0.7f, 0.25f, 0.4f, 0, 0, 0, 0}, "Heave with pitch");
    Function("ISTR   7", "SHO-TRM-RESP", {1}, "Short term heave");
    std::string typ = Fixed("RESPONSE", 16), txt = Fixed("Long term heave", 216);
    LTCACC("PUT", "LTHEAVE", FText(typ), FText(txt), st);
    std::string mtxt = Fixed("Added mass", 144);
    float par[8] = {};
    int npar = 8;
    MACACC("PUT", "SHIP", "ADDMASS", FText(mtxt), npar, par, st);
    Workability("WOR1", {0, 45, 90}, {"HEAVE", "PITCH", "COMBINED"});
    Workability("WOR2", {0, 45, 90}, {"HEAVE"});
    Reals many;
    for (int i = 0; i < 20; ++i) many.push_back(18.0f * static_cast<float>(i));
    Workability("WOR20", many, {"HEAVE", "COMBINED"});
  }

  // Runs PRINT on DEVICE; the whole file written.
  std::string Print(const char* device, const std::function<void()>& print) {
    int st = 0, idev = 0;
    PTSDFN(device, dir_.dir(), "OUT", st);
    PTADEV(device, idev, st);
    print();
    PTCLDV(0, idev, st);
    return vtest::ReadWholeFile(dir_.file(std::string(device) == "FILE" ? "OUT.LIS" : "OUT.csv"));
  }
  // The comparison begins at the first page heading (the banner names the
  // machine).
  static void ExpectGolden(const std::string& name, const std::string& whole) {
    const std::size_t first = whole.find(" DATE: ");
    const std::string text = first == std::string::npos ? whole : whole.substr(whole.rfind('\n', first) + 1);
    const std::string masked = prt::test::MaskDateTime(text);
    const std::string path = (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
    if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << masked;
      return;
    }
    const std::string golden = vtest::ReadWholeFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    const auto got = prt::test::Lines(masked), want = prt::test::Lines(golden);
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
      ASSERT_EQ(got[i], want[i]) << name << " line " << i + 1;
    EXPECT_EQ(got.size(), want.size()) << name;
  }
  // The lines of the print of PRINT on the file.
  std::vector<std::string> FileLines(const std::function<void()>& print) {
    return prt::test::Lines(Print("FILE", print));
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }

  std::vector<std::string> screen_;
};

// Runs the three phases of a phased report over ITEMS; the worst status.
template <class Phase>
int Phased(const std::vector<std::string>& items, Phase call) {
  int st = 0, worst = 0;
  call(1, std::string(), st);
  worst = std::min(worst, st);
  for (const std::string& i : items) call(2, i, st), worst = std::min(worst, st);
  call(3, std::string(), st);
  return std::min(worst, st);
}

TEST_F(Prints, EveryReportOnTheFileAndTheSeparatedValues) {
  struct Case {
    const char* name;
    int orient;
    std::function<int()> print;  // the status
  } cases[] = {
      {"pridat_dat", 2,
       [] {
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
         const int spectra = Phased({"1", "12", "5"}, [](int p, const std::string& n, int& st) {
           PRIRSP(p, 1, n.empty() ? 0 : std::stoi(n), st);
         });
         return std::min(spectra, Phased({"3"}, [](int p, const std::string& n, int& st) {
                           PRIRSP(p, 2, n.empty() ? 0 : std::stoi(n), st);
                         }));
       }},
      {"prirva", 1,
       [] {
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
    DACHIC("PRINT ORIENT", c.orient);
    for (const char* device : {"FILE", "CSVFILE"}) {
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
  EXPECT_TRUE(Has(lines, "Wave Spectra Created                    =      2"));
  EXPECT_TRUE(Has(lines, "Specific Points Created                 =      2"));
  EXPECT_TRUE(Has(lines, "Rigid Body Motions Read From File       =      2"));
  EXPECT_TRUE(Has(lines, "Drift Forces Read From File             =      0"));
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
  EXPECT_EQ(Count(lines, "Workability measurement as percentage of occurencies:"), 4);
  EXPECT_EQ(Count(lines, "Combined"), 4);
  lines = FileLines([] {
    int s = 0;
    PRIWOR("WOR2", s);
  });
  EXPECT_FALSE(Has(lines, "Combined"));
  EXPECT_FALSE(Has(lines, "1.500E+00"));  // no allowable level
  lines = FileLines([] {
    int s = 9;
    PRIWOR("NONE", s);
    EXPECT_EQ(s, -1);
  });
}

TEST_F(Prints, AStopOrAFailureEndsTheReportWithItsTableDeleted) {
  int st = 0, idev = 0;
  SETCDR(3, st);
  PTADEV("SCREEN", idev, st);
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
    prt::tabris::SetCurrentLine(23);
    EXPECT_EQ(c.print(), -1);
    int t = 0, exists = 9;
    PTDTAB(c.table, 3, t, exists, st);
    EXPECT_EQ(exists, 0);
    PTDELT(c.table, st);
  }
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
  PTDTAB("OPEN", 3, t, exists, st);
  PRILIM(st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Print of table POINTS failed in PTDTAB:"));
}

}  // namespace
}  // namespace resp::test
