// A new model database as the applications set it up: directory 1 with the
// name index, the dynamic variables, the settings tables (installed as the
// settings directory), the four environment tables, the module's settings
// and the directional-spectrum tables DWC and DWF of the response
// statistics; messages captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace env::test {

// DWC and DWF with the fields the response statistics gives them.
inline void DefineDirectionalSpectrumTables() {
  const std::string blank(72, ' ');
  auto field = [&](const char* name, int kind, int array, int text) {
    int f = 0, kt = kind == JCKEY ? 0 : JNONE;
    DSFLD(f, name, kind, kt, kind == JCKEY ? 1000 : JNONE, array, text, blank);
  };
  auto dynamic = [&](const char* name, int kind) {
    int f = 0;
    DEDYFD(f, name, kind, blank);
  };
  int t = 0;
  DSTAB(t, "DWC", JINIT, blank);
  field("DWC.NAM", JCKEY, JNONE, 8);
  field("DWC.TYP", JCVAF, JNONE, 16);
  field("DWC.TXT", JCAFF, 3, 72);
  field("DWC.SCL", JIARF, 2, JNONE);
  field("DWC.PAR", JRARV, JNONE, JNONE);
  dynamic("DWC.DIR", JRARD);
  dynamic("DWC.WFD", JIARD);
  t = 0;
  DSTAB(t, "DWF", JINIT, blank);
  dynamic("DWF.FRQ", JRARD);
  dynamic("DWF.DNS", JRARD);
}

inline std::string Pad(std::string_view s, int n) { return env::Fixed(s, n); }

class EnvDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, dir_.file("ENV.MOD"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    Open(1, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    int st = 9;
    EFDFUN(st);
    EXPECT_EQ(st, 0);
    EFDFWD(st);
    EFDSNC(st);
    EFDWST(st);
    DefineDirectionalSpectrumTables();
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    EFDSET(st);
    EXPECT_EQ(st, 0);
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    env::ResetForTests();
    db::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    rt::units::ResetForTests();
  }
  // Creates or opens directory DIR of the database and makes it current.
  static void Open(int dir, int mode) {
    std::string text = Pad("Directory " + std::to_string(dir), 80);
    int mxtab = 0, mxfld = 256, msdir = 0, ierr = 0;
    DSDIRO(10, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static int CurrentDirectory() {
    int unit = 0, dir = 0;
    DSCDIR(unit, dir);
    return dir;
  }
  static const std::vector<std::string>& Lines() { return test_stub::CapturedLines(); }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }

  vtest::TempDir dir_{"env"};
};

}  // namespace env::test
