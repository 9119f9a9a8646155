// A new model database with the interface-file toolkit started, FILE READ
// driven through its dialog values, and the hydrodynamic fixture of the
// tests.
#pragma once

#include <string>
#include <vector>

#include "interface_files/tests/hydro_fixture.h"
#include "interface_files/tests/kif_test_util.h"
#include "response/app/file_read.h"
#include "response/store/tests/store_fixture.h"
#include "response/store/transfer_functions.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace resp::test {

// A stored transfer function.
struct Tf {
  int n = 0;
  std::vector<float> f = std::vector<float>(201), re = std::vector<float>(201), im = std::vector<float>(201);
  int status = 0;
};
inline Tf Get(const std::string& name, float dir, float fro) {
  Tf t;
  GETTRD(name, dir, fro, t.n, t.f, t.re, t.im, t.status);
  return t;
}

class FileReadTest : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    kif::ResetForTests();
    int ierr = 9;
    kif::test::StartToolkit(dir_, ierr);
    ASSERT_EQ(ierr, 0);
    int st = 0;
    DADEIC("FIL DBS UNIT", 10, " ", st);
    DADETC("FIL RIF PRFX", dir_.dir(), " ", st);
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    kif::test::StopToolkit();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    StoreDatabase::TearDown();
  }

  // Writes H as NAME in FORM (KIN, KIF, KIU) and reads it with FILE READ;
  // the command's status.
  int ReadFile(const kif::fixture::HydroModel& h, const std::string& name, const std::string& form = "KIF") {
    using namespace kif::fixture;
    const Model m = HydroResults(h);
    const std::string path = dir_.file(name + "." + form);
    if (form == "KIN") WriteFile(path, KinBytes(m));
    if (form == "KIF") WriteFile(path, KifText(m));
    if (form == "KIU") WriteFile(path, KiuBytes(m));
    return Command(name, form);
  }
  // FILE READ of NAME in FORMAT from the test folder.
  int Command(const std::string& name, const std::string& format) {
    int st = 0;
    XSPTXT("Prefix", dir_.dir(), st);
    XSPTXT("Name", name, st);
    XSPALT("Format", format, st);
    std::string a = FPadded("Fil+Rea+Acc", 60);
    int status = 9;
    PCREAD(FText(a), status);
    return status;
  }
};

}  // namespace resp::test
