// The eight prints of the environment's objects on the print file and the
// separated-values file, compared whole with golden files
// (environment/tests/golden; VERGOL_UPDATE_GOLDEN=1 writes them anew).
#include "environment/prints.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/sn_command.h"
#include "environment/sn_curves.h"
#include "environment/tests/env_fixture.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "print/tests/print_test_util.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"

namespace env::test {
namespace {

using Reals = std::vector<float>;

// Each test starts from the same small set of named functions, scatter diagrams and S-N curves,
// put in by Fill during SetUp. A test hands Print a callback with the calls under test, gets back
// the text of the file they wrote, and gives it to ExpectGolden. The golden files hold these names
// and values, so a change in Fill also changes the expected text.
class Prints : public EnvDatabase {
 protected:
  // The base set-up comes before Fill, which puts records in the database. TearDown undoes the two
  // set-up steps in the opposite order.
  void SetUp() override {
    EnvDatabase::SetUp();
    prt::test::StartReportPrint();
    Fill();
  }
  void TearDown() override {
    prt::test::EndReportPrint();
    EnvDatabase::TearDown();
  }
  // Type and text go in as fixed-width fields of 16 and 216 characters, so both are padded first.
  // The parameter count is taken from the vector.
  static void Function(const char* name, const char* type, const Reals& par, const char* text = "") {
    std::string typ = Pad(type, 16), txt = Pad(text, 216);
    int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, const_cast<float*>(par.data()), st);
  }
  // Only the length of x is passed on, so y must have at least as many values. The function of
  // this name is put in first, as Fill does for USR.
  static void Points(const char* name, const Reals& x, const Reals& y) {
    int st = 0;
    EFGFRD(name, static_cast<int>(x.size()), x.data(), y.data(), st);
  }
  // The names are laid end to end in one block, 8 characters each: COS2 and NONE make 16
  // characters, read as two elements of width 8.
  static void Texts(int tab, int a, int fld, const std::vector<const char*>& names) {
    std::string t;
    for (const char* s : names) t += Pad(s, 8);
    int n = static_cast<int>(names.size());
    DEDYAC(JPUT, tab, a, fld, 1, n, db::TextArray{t.data(), n, 8});
  }
  static void Dynamic(int tab, int a, const char* field, Reals v) {
    int n = static_cast<int>(v.size());
    DEDYAR(JPUT, tab, a, Lookup(field).fld, 1, n, v);
  }
  // A WST record of TYPE with its cells.
  static void Statistics(const char* name, const char* type, const char* input, const Reals& par, const Reals& hs,
                         const Reals& tz, const Reals& p, const std::vector<const char*>& spc,
                         const std::vector<const char*>& spr, const char* text) {
    const Field nam = Lookup("WST.NAM"), prm = Lookup("WST.PAR");
    // The length of the parameter field differs from record to record, 3 values for the scatter
    // diagrams here and 215 for NORD, so it is given when the record is made. The record number
    // comes back in a and addresses every later put.
    int room = static_cast<int>(par.size()), a = -1, e = 0;
    DERECV(nam.tab, 1, &room, &prm.fld, a, e);
    PutText(nam.tab, a, nam.fld, name, 8);
    PutText(nam.tab, a, Lookup("WST.TXT").fld, text, 72);
    PutText(nam.tab, a, Lookup("WST.TYP").fld, type, 20);
    PutText(nam.tab, a, Lookup("WST.INP").fld, input, 20);
    PutReals(nam.tab, a, prm.fld, par.data(), static_cast<int>(par.size()));
    // Empty hs means a record without cells, as for NORD, and the three cell fields are then left
    // unwritten. Otherwise hs, tz and p are taken together, one value of each per cell.
    if (!hs.empty()) {
      Dynamic(nam.tab, a, "WST.HSI", hs);
      Dynamic(nam.tab, a, "WST.TZI", tz);
      Dynamic(nam.tab, a, "WST.PRB", p);
    }
    Texts(nam.tab, a, Lookup("WST.SPC").fld, spc);
    Texts(nam.tab, a, Lookup("WST.SPR").fld, spr);
  }
  // Ten values are read from par and three from thi whatever the vectors hold, so callers must
  // give at least that many and fill up with zeros.
  static void Curve(const char* name, const char* opt1, const char* opt2, const Reals& par, const Reals& thi) {
    const SncFields f;
    int a = -1, e = 0;
    DSRECN(f.nam.tab, a, e);
    PutText(f.nam.tab, a, f.nam.fld, name, 8);
    PutText(f.nam.tab, a, f.txt.fld, std::string("Curve ") + name, 72);
    PutText(f.nam.tab, a, f.typ.fld, "USER", 20);
    // Two options of 20 characters in one string; the second must begin at character 20, hence the
    // padding of the first.
    std::string opt = Pad(opt1, 20) + Pad(opt2, 20);
    int used = 2, nchar = 20;
    DSCAR1(JPUT, f.nam.tab, a, f.opt.fld, opt.data(), 20, 2, used, nchar);
    PutReals(f.nam.tab, a, f.par.fld, par.data(), 10);
    PutReals(f.nam.tab, a, f.thi.fld, thi.data(), 3);
  }
  static void Fill() {
    Function("DMP1", "EQU-DMP-CON", {0.05f}, "Five percent of critical damping everywhere");
    // In PM1, PM2 and JS1 the fourth value is 2 pi divided by the third: 6.2832 / 8 = 0.7854 here.
    // Keep the two in step when changing either.
    Function("PM1", "WAV-SPC-PM", {1, 4, 8, 0.7854f});
    Function("PM2", "WAV-SPC-PM", {1, 6, 10, 0.6283f});
    Function("JS1", "WAV-SPC-JONSWAP", {1, 5, 9, 0.6981f, 0.0081f, 3.3f, 0.07f, 0.09f});
    Function("OH1", "WAV-SPC-OCHIHUBB", {1, 3, 7, 2.5f, 11, 1, 2, 5, 3});
    Function("COS2", "WAV-SPR-COS", {2}, "Cosine squared");
    Function("USR", "WAV-SPR-USER", {3}, "Three directions");
    // Directions of -30, 0 and 30 degrees in radians, with weights that add up to 1; their number
    // agrees with the parameter 3 given to USR above.
    Points("USR", {-0.5235988f, 0, 0.5235988f}, {0.3f, 0.5f, 0.2f});
    Function("PDPM1", "WAV-SHA-PM", {0, 0, 0, 0});
    Function("PDJO1", "WAV-SHA-JONSWAP", {1, 3.3f, 0.07f, 0.09f});
    Function("PDGM1", "WAV-SHA-GAMMA", {1, 5, 4});
    Function("PDIS", "WAV-SHA-ISSC", {0, 0, 0, 0});
    Function("PDOH1", "WAV-SHA-OCHIHUBB", {1, 2.5f, 1.5f, 6, 1});
    Function("PDOH2", "WAV-SHA-OCHIHUBB", {2, 3, 2, 7, 1.5f});
    Statistics("OCC", "SCATTER", "Occurence", {2, 2, 100}, {1, 1, 1, 3}, {5, 5, 7, 7}, {0.1f, 0.2f, 0.3f, 0.4f},
               {"PDPM1", "PDPM1", "PDPM1", "PDJO1"}, {"COS2", "COS2", "NONE", "NONE"}, "Counted sea states");
    // The probabilities add up to the third parameter: 0.4 + 0.5 = 0.9. ISS does the same with
    // 0.25 + 0.75 = 1.
    Statistics("PRB", "SCATTER", "Probability", {2, 1, 0.9f}, {1, 2}, {5, 5}, {0.4f, 0.5f}, {"PDGM1", "PDPM1"},
               {"NONE", "NONE"}, "");
    Statistics("ISS", "ISSC-SCATTER", "Probability", {2, 1, 1}, {1, 2}, {4.5f, 4.5f}, {0.25f, 0.75f}, {"PDIS", "PDIS"},
               {"COS2", "COS2"}, "ISSC cells");
    Statistics("APS", "ALL-PARAM-SCATTER", "Occurence", {2, 2, 10}, {2, 3}, {9, 11}, {0.4f, 0.6f}, {"PDOH1", "PDOH2"},
               {"NONE", "NONE"}, "Two-part sea states");
    // Only the first 30 of the 215 values are set, from head; the rest stay zero.
    Reals nord(215, 0.0f);
    const Reals head = {1, 1,    1, 3,    11,   20, 1,       3, 21,   1.68f, 0.75f, 0.143f,  2.83f, 0.44f, 0.12f,
                        6, 0.2f, 1, 0.5f, 1.1f, 8,  0.0005f, 2, 0.6f, 1.2f,  10,    0.7995f, 3,     0.7f,  1.3f};
    std::copy(head.begin(), head.end(), nord.begin());
    Statistics("NORD", "NORDENSTROM", "", nord, {}, {}, {}, {"PDPM1"}, {"NONE"}, "North Sea long term");
    // The three curves differ in their pair of tail options, and SN-NONE alone has all three thi
    // values zero.
    Curve("SN-NONE", "Arbitrary tail", "Aligned with second", {3, 1e8f, 7, 12.164f, 5, 0, 0, 15.606f, 0, 0}, {0, 0, 0});
    Curve("SN-STD", "Arbitrary tail", "Arbitrary tail", {3, 5e7f, 7, 12.1f, 5, 2e7f, 8, 15.5f, 7, 18}, {25, 25, 0.25f});
    Curve("SN-ARB", "Horisontal tail", "Aligned with second", {3, 5e7f, 7, 12.1f, 0, 0, 0, 0, 0, 0}, {25, 32, 0.25f});
    int st = 0;
    DADERC("CHAR LENGTH", 1.0f, "", st);
  }
  // Prints with PRINT on DEVICE; the whole file written.
  std::string Print(const char* device, const std::function<void()>& print) {
    int st = 0, idev = 0;
    // The file name is set before the device is opened, and the device number from the opening is
    // needed to close it.
    PTSDFN(device, dir_.dir(), "OUT", st);
    PTADEV(device, idev, st);
    print();
    // Closing comes before reading, so that the text returned is complete.
    PTCLDV(0, idev, st);
    return vtest::ReadWholeFile(dir_.file(std::string(device) == "FILE" ? "OUT.LIS" : "OUT.csv"));
  }
  // The banner page of the print file is the print module's (and names the
  // machine): the comparison begins at the first page heading.
  static void ExpectGolden(const std::string& name, const std::string& whole) {
    // The cut is at the start of the line holding the first heading. When no heading is found the
    // whole text is compared; when the heading is on the first line, rfind gives npos, and npos +
    // 1 wraps to 0, which also keeps everything.
    const std::size_t first = whole.find(" DATE: ");
    const std::string text = first == std::string::npos ? whole : whole.substr(whole.rfind('\n', first) + 1);
    // Date and time change from run to run, so they are masked both in the text compared and in
    // the golden file written.
    const std::string masked = prt::test::MaskDateTime(text);
    const std::string path = (std::filesystem::path(VERGOL_SOURCE_DIR) / "environment/tests/golden" / name).string();
    // The variable only has to be set, its value is not looked at. In this mode nothing is
    // compared.
    if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << masked;
      return;
    }
    const std::string golden = vtest::ReadWholeFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    const auto got = prt::test::Lines(masked), want = prt::test::Lines(golden);
    // Stops at the first differing line, counted from the cut and so matching the line of the
    // golden file. The loop ends with the shorter text; the size check after it catches missing or
    // extra lines.
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
      ASSERT_EQ(got[i], want[i]) << name << " line " << i + 1;
    EXPECT_EQ(got.size(), want.size()) << name;
  }
};

// Each case name is the stem of two golden files, such as equdam.lis and equdam.csv, so renaming a
// case means renaming its files.
TEST_F(Prints, EveryRoutineOnTheFileAndTheSeparatedValues) {
  struct Case {
    const char* name;
    std::function<int()> print;  // the status
  } cases[] = {
      {"equdam",
       [] {
         // The status starts at 9 so that a routine which never sets it fails the check for 0.
         int st = 9;
         const float par[1] = {0.05f};
         EQUDAM(2, "DMP1", "Five percent of critical damping everywhere", par, st);
         return st;
       }},
      {"wspfun",
       [] {
         int st = 0, all = 0;
         // For PM the calls are mode 1 with PM1, mode 2 with PM1 and PM2, then mode 3 with PM1.
         // The statuses are joined by OR, so one nonzero status is not lost under later zeros.
         for (const char* type : {"PM", "JS", "OH"}) {
           const std::string first = std::string(type) + "1";
           WSPFUN(1, first, st);
           all |= st;
           for (const char* n : {"PM1", "PM2", "JS1", "OH1"})
             if (std::string(n).starts_with(type)) WSPFUN(2, n, st), all |= st;
           WSPFUN(3, first, st);
           all |= st;
         }
         return all;
       }},
      {"wsfunc",
       [] {
         // WSFUNC gives no status, so the 0 returned is fixed and only the golden files test this
         // case.
         WSFUNC("COS2", 1, 30);
         WSFUNC("USR", 2, 30);
         return 0;
       }},
      {"normod",
       [] {
         int st = 9;
         NORMOD("NORD", 9.81f, st);
         return st;
       }},
      {"prisca",
       [] {
         int st = 9, all = 0;
         PRISCA("OCC", 2, 0.01f, st);
         all |= st;
         PRISCA("PRB", 2, 0.01f, st);
         return all | st;
       }},
      {"prissc",
       [] {
         int st = 9;
         PRISSC("ISS", 2, 0.01f, st);
         return st;
       }},
      {"priaps",
       [] {
         int st = 9;
         PRIAPS("APS", 2, 0.01f, st);
         return st;
       }},
      {"sncurv",
       [] {
         int st = 9, all = 0;
         SNCURV(1, "SN-NONE", st);
         for (const char* n : {"SN-NONE", "SN-STD", "SN-ARB"}) SNCURV(2, n, st), all |= st;
         SNCURV(3, "SN-ARB", st);
         return all | st;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* device : {"FILE", "CSVFILE"}) {
      // Print runs the callback before it returns, so status is set by the time it is checked; -9
      // would show that it never ran.
      int status = -9;
      const std::string text = Print(device, [&] { status = c.print(); });
      EXPECT_EQ(status, 0);
      ExpectGolden(std::string(c.name) + (std::string(device) == "FILE" ? ".lis" : ".csv"), text);
    }
  }
}

TEST_F(Prints, RefusedOrMissingObjectsPrintNothing) {
  int st = 9;
  std::string text = Print("FILE", [&] { PRIAPS("OCC", 2, 0.01f, st); });
  EXPECT_EQ(st, -1);  // not an all-parameter diagram
  EXPECT_EQ(text.find("PRIAPS"), std::string::npos);
  // No scatter diagram is called NONE: a missing object gives status 0, unlike the -1 for one of
  // the wrong type. The -1 left from the call above shows that PRISCA sets the status itself.
  text = Print("FILE", [&] { PRISCA("NONE", 2, 0.01f, st); });
  EXPECT_EQ(st, 0);
  EXPECT_EQ(text.find("Print of scatter"), std::string::npos);
  // The modes just outside the accepted 1 to 3.
  for (int mode : {0, 4}) {
    WSPFUN(mode, "PM1", st);
    EXPECT_EQ(st, -1);
    SNCURV(mode, "SN-STD", st);
    EXPECT_EQ(st, -1);
  }
  // A spacing too fine for 360 directions is reported, and no direction
  // is printed.
  test_stub::ClearCaptured();
  // A spacing of 0.4 would need 360 / 0.4 = 900 directions.
  text = Print("FILE", [] { WSFUNC("COS2", 1, 0.4f); });
  EXPECT_TRUE(Said("Spacing too small. Max value is:"));
  EXPECT_EQ(text.find("90.000"), std::string::npos);
}

}  // namespace
}  // namespace env::test
