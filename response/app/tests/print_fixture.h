// A model database of the response statistics with the print module set
// up on the screen, a print file and a separated-values file, the helpers
// that store the objects the reports print, and the comparison of prints
// with golden files (VERGOL_UPDATE_GOLDEN=1 writes them anew).
#pragma once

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
#include "response/store/long_term.h"
#include "response/store/matrices.h"
#include "response/store/tests/store_fixture.h"
#include "response/store/transfer_functions.h"
#include "response/store/workability.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"
#include "ui/appif.h"

namespace resp::test {

using Reals = std::vector<float>;

// Sets up a model database whose reports can be printed and inspected. SetUp opens the stores
// first and then the print module, and TearDown closes them in the opposite order. The storing
// helpers write to whichever directory is current, so a test selects it with SETCDR, or lets Body
// do so, before calling them. Print then runs a report on a named device and returns the written
// file as text, which ExpectGolden compares with a stored copy and FileLines splits for Has and
// Count. Lines sent to the screen gather in screen_ instead of a terminal.
class PrintDatabase : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    // The callback holds a pointer to this fixture, so TearDown must end the report print before
    // the object goes away.
    prt::test::StartReportPrint([this](std::string_view line) { screen_.emplace_back(line); });
    // The print settings of the program's defaults.
    int st = 0;
    DADEIC("PRINT ORIENT", 2, " ", st);
    DADEIC("PRINT DESTIN", 1, " ", st);
    DADETC("VERSION ID", "6.2-04", " ", st);
  }
  void TearDown() override {
    prt::test::EndReportPrint();
    StoreDatabase::TearDown();
  }

  // A body as FILE READ makes it, with its function table and a BOD record
  // of TEXT and DATES (ten lines each); its directory is left current.
  int Body(const std::string& name, const std::vector<std::string>& text, const std::vector<std::string>& dates) {
    // Directory numbers are handed out in order from last_dir_, so the order in which a test adds
    // its bodies decides their numbers.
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
    // The store works on fixed-length text fields, so the name is filled with blanks to the 16
    // characters that nchar announces.
    std::string n = FPadded(name, 16);
    int nchar = 16;
    DSCVA1(JPUT, nam.first, rec, nam.second, FText(n), nchar);
    // Both text fields go into the same record rec that was obtained for the name.
    for (const auto& [field, lines] : {std::pair{"BOD.TEX", text}, std::pair{"BOD.DAT", dates}}) {
      std::string buf;
      // DSCAR1 is told of ten lines of 72 characters, so the buffer must hold them all. With two
      // lines given, the other eight are blank; lines after the tenth are dropped.
      for (int k = 0; k < 10; ++k) buf += FPadded(k < static_cast<int>(lines.size()) ? lines[k] : "", 72);
      int used = 10, len = 72;
      DSCAR1(JPUT, nam.first, rec, Field(field).second, buf.data(), 72, 10, used, len);
    }
    // The table of data sets lives in directory 1, so the body is registered there before its own
    // directory is made current again.
    SETCDR(1, st);
    PUTSUP(name, 1, dir, "Body " + name, 0, dir, " 1-JAN-2024", 1, st);
    SETCDR(dir, st);
    DACHTC("BODY NAME", name);
    return dir;
  }
  // Stores the description of a transfer function in the current directory, without values at any
  // frequency. That is enough for the reports that list or count by type.
  static void Variable(const std::string& name, const std::string& type) {
    std::string typ = FPadded(type, 16), txt = FPadded(name + " transfer function", 216);
    int cpx = 1, st = 0;
    float dep = 0;
    TRCACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
  }
  static void SecondOrder(const std::string& name, const std::string& text) {
    std::string typ = FPadded("DRIFT-FORCE", 16), txt = FPadded(text, 216);
    int cpx = 1, st = 0;
    float dep = 0;
    TR2ACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
    // Three frequency pairs, each for a different print rule: (0.4, 0.4) has an ordinary amplitude
    // and phase, (0.6, 0.4) is tiny with 9e-16 + 1e-16 = 1e-15 as its squared amplitude, and (0.6,
    // 0.6) is real and negative.
    const Reals w1 = {0.4f, 0.6f, 0.6f}, w2 = {0.4f, 0.4f, 0.6f}, re = {1.5f, 3e-8f, -2}, im = {2, 1e-8f, 0};
    PUTTR2(name, 0, 30, 0, 3, w1.data(), w2.data(), re.data(), im.data(), st);
    ASSERT_EQ(st, 0);
  }
  static void Function(const std::string& name, const std::string& type, const Reals& par, const std::string& text) {
    std::string typ = FPadded(type, 16), txt = FPadded(text, 216);
    int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, const_cast<float*>(par.data()), st);
    // A failed ASSERT leaves just this helper; the calling test goes on, so the name is added to
    // the message to show which function was refused.
    ASSERT_EQ(st, 0) << name;
  }
  static void Point(const std::string& name, const std::string& text, Reals xyz) {
    int st = 0;
    PUTSPP(1, name, FPadded(text, 72), xyz.data(), st);
  }
  // Workability analysis NAME over DIRS with the variables VARS (values
  // 100 - direction / 10 - variable index).
  static void Workability(const std::string& name, const Reals& dirs, const std::vector<std::string>& vars) {
    std::string txt = FPadded(name + " analysis of the operations in the field", 72), sca;
    Reals occ;
    // Even indices get SCAT1 with 1500.4 occurrences and odd ones SCAT2 with 0.25, so neighbouring
    // columns differ in both name and magnitude.
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      sca += FPadded(i % 2 ? "SCAT2" : "SCAT1", 8);
      occ.push_back(i % 2 ? 0.25f : 1500.4f);
    }
    int n = static_cast<int>(dirs.size()), st = 0;
    // WACACC takes a writable pointer, so it is given a copy and the caller's directions stay
    // constant.
    Reals d = dirs;
    WACACC("PUT", name, FText(txt), n, d.data(), sca.data(), 8, occ.data(), st);
    ASSERT_EQ(st, 0);
    for (std::size_t v = 0; v < vars.size(); ++v) {
      Reals wam;
      // For direction 45 and the second variable this gives 100 - 4.5 - 1 = 94.5, stored with the
      // allowable level 1.5 + 1 = 2.5.
      for (float dir : dirs) wam.push_back(100 - dir / 10 - static_cast<float>(v));
      int nv = static_cast<int>(wam.size());
      PUTWAC(name, vars[v], 1.5f + static_cast<float>(v), nv, wam.data(), st);
    }
  }
  // Data-buffer values of the dialogs.
  static void Texts(const char* key, const std::vector<std::string>& v) {
    // The texts are laid end to end in fields of 72 characters, the element length passed to
    // XSPTVC.
    std::string buf;
    for (const std::string& s : v) buf += FPadded(s, 72);
    int n = 0, st = 0;
    XSPTVC(key, buf.data(), 72, static_cast<int>(v.size()), n, st);
  }
  static void PutReals(const char* key, const Reals& v) {
    int n = 0, st = 0;
    XSPRVC(key, v.data(), static_cast<int>(v.size()), n, st);
  }
  static void PutInts(const char* key, const std::vector<int>& v) {
    int n = 0, st = 0;
    XSPIVC(key, v.data(), static_cast<int>(v.size()), n, st);
  }
  // Reads at most 100 values and cuts the vector to the number found. A failed read gives an empty
  // vector, so a caller cannot tell it from a key that holds no values.
  static Reals GetReals(const char* key) {
    Reals v(100);
    int n = 0, st = 0;
    XSGRVC(key, v.data(), 100, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  static std::vector<int> GetInts(const char* key) {
    std::vector<int> v(100);
    int n = 0, st = 0;
    XSGIVC(key, v.data(), 100, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }

  // Runs PRINT on DEVICE; the whole file written.
  std::string Print(const char* device, const std::function<void()>& print) {
    int st = 0, idev = 0;
    // The output file is named before the device is made active, so that the report lands in the
    // test's own directory as OUT.
    PTSDFN(device, dir_.dir(), "OUT", st);
    PTADEV(device, idev, st);
    print();
    // The device is closed before the file is read back, since output still held by the open
    // device would be missing from the text.
    PTCLDV(0, idev, st);
    // The device decides the extension: FILE gives OUT.LIS, and other names are read as OUT.csv.
    return vtest::ReadWholeFile(dir_.file(std::string(device) == "FILE" ? "OUT.LIS" : "OUT.csv"));
  }
  // The comparison begins at the first page heading (the banner names the
  // machine).
  // GOLDEN is the folder of the golden files.
  static void ExpectGolden(const std::filesystem::path& golden_dir, const std::string& name, const std::string& whole) {
    const std::size_t first = whole.find(" DATE: ");
    // Goes back from the first date to the start of its line. If that is the first line of the
    // file, rfind gives npos and adding 1 makes it 0, so the whole text is kept, as it is when
    // there is no page heading at all.
    const std::string text = first == std::string::npos ? whole : whole.substr(whole.rfind('\n', first) + 1);
    const std::string masked = prt::test::MaskDateTime(text);
    const std::string path = (golden_dir / name).string();
    // Merely having the variable set, even to an empty value, rewrites the file and returns
    // without comparing, so such a run passes whatever the report printed.
    if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << masked;
      return;
    }
    const std::string golden = vtest::ReadWholeFile(path);
    ASSERT_FALSE(golden.empty()) << "no golden file " << path;
    const auto got = prt::test::Lines(masked), want = prt::test::Lines(golden);
    // The common lines are compared first, so a failure names the first line that differs; the
    // line counts are compared last and catch a text that is merely cut short or longer.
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
  // Counts lines that hold the text, not occurrences: a line with the text twice counts once.
  static int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }

  // Filled by the callback given in SetUp, in the order the lines are printed.
  std::vector<std::string> screen_;
};

}  // namespace resp::test
