// Test support of the settings dialogs: a new model database with the
// default settings, the print module with its three devices, the kernel's
// stand-in devices and a fresh environment.
#pragma once

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "database/tests/ds_test_util.h"
#include "graphics/kernel/kernel_testing.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "settings_dialogs/setdlg.h"
#include "testing/message_capture.h"
#include "ui/appif.h"
#include "ui/tests/ui_test_util.h"

namespace setdlg::test {

using db::test::Pad;

// Gives each test a model database of its own and short readers for the settings in it. SetUp
// clears the modules' global state, opens a new database on unit 10, makes that the model
// database, fills in the defaults and then defines the print devices; later steps work on what
// earlier ones created. TearDown clears the same state again. The static helpers wrap the getters
// by type, so that a test can compare plain values.
class SettingsDialogs : public db::test::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    Reset();
    ui::test::ResetEnvironment();
    gk::BindStandIns();
    Init();
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, "SET.MOD", mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    // The unit must be the one opened just above, since the settings calls that follow are not
    // given a unit.
    db::SetModelDatabaseUnit(10);
    std::string text = Pad("Directory 1", 80);
    int mxtab = 0, mxfld = 256, msdir = 0;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    int one = 1;
    DASDIR("INSTALL", one);
    // Starts at a value other than 0, so the check below passes only if the call really sets its
    // status.
    int st = -5;
    DAINCD(Pad("", 32), Pad("MODEL", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 10, st);
    ASSERT_EQ(st, 0);
    INIPRT();
    PTINIT(0, st);
    int idev = 0;
    PTDDEV("FILE", 21, 0, idev, st);
    PTDDEV("SCREEN", 6, 1, idev, st);
    PTDDEV("CSVFILE", 21, 2, idev, st);
    PTADEV("SCREEN", idev, st);
    // Messages from the set-up are dropped, so a test finds only its own in Lines().
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    int st = 0;
    PTCLDV(1, 0, st);
    Reset();
    ui::test::ResetEnvironment();
    DsTest::TearDown();
  }
  // These modules keep their state outside the fixture object, so it would carry over from test to
  // test. Running this at both ends also covers state left by tests that do not use this fixture.
  static void Reset() {
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    prt::tabrix::ResetForTests();
    prt::tabris::ResetForTests();
    setdlg::ResetForTests();
  }

 public:
  // The action through DACSET; its status.
  static int Act(const std::string& action) {
    std::string a = action;
    // A result of -7 shows that the action never set its status.
    int status = -7;
    DACSET(FText(a), status);
    return status;
  }
  // The getters return no status. As in Dbl and Real, -999 comes back if the value was not filled
  // in.
  static int Int(const char* key) {
    int v = -999;
    DAGEIC(key, v);
    return v;
  }
  static double Dbl(const char* key) {
    double v = -999;
    DAGEDC(key, v);
    return v;
  }
  static float Real(const char* key) {
    float v = -999;
    DAGERC(key, v);
    return v;
  }
  // The getter fills a fixed field of 80 blanks, and the padding is trimmed off before the
  // comparison.
  static std::string Text(const char* key) {
    std::string t(80, ' ');
    DAGETC(key, FText(t));
    return std::string(FTrim(t));
  }
  // An item value in the environment's buffer as text ("" when absent).
  static std::string Item(const char* ident) {
    // The caller owns the returned text, so it is copied and freed at once; null stands for an
    // absent item.
    char* type = FiAiTypeText(ident);
    const std::string t = type ? type : "";
    std::free(type);
    if (t == "TXT") {
      char* text = nullptr;
      FiAiGetText(ident, text);
      const std::string s = text ? text : "";
      std::free(text);
      return s;
    }
    int i = 0;
    double d = 0;
    float r = 0;
    // A number is returned only if its fetch succeeds. Otherwise the type's own name comes back,
    // which also happens for types not handled here.
    if (t == "INT" && FiAiGetInt(ident, i) == 0) return std::to_string(i);
    if (t == "DBL" && FiAiGetDbl(ident, d) == 0) return std::to_string(d);
    if (t == "REA" && FiAiGetReal(ident, r) == 0) return std::to_string(r);
    return t;
  }
  static std::vector<std::string>& Lines() { return test_stub::CapturedLines(); }

 protected:
};

}  // namespace setdlg::test
