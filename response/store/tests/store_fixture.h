// A new model database as the fatigue application's start-up makes it:
// directory 1 (the common area and the settings directory) with the name
// index, the dynamic variables, the settings tables, the tables of the
// response statistics and of the environment library, every default
// setting and the common data-set record; bodies are added as FILE READ
// adds them. Messages are captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/tables.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/store_internal.h"
#include "response/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace resp::test {

class StoreDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    last_dir_ = 1;
    test_stub::ClearCaptured();
    // Room for the pages of ten open data sets.
    DSINIT(33, 4, 4, 8, 5, 6, 6, 1 << 21);
    int mxdir = 16, ierr = 0;
    DSDBFO(10, JNEW, dir_.file("RESP" + std::to_string(++files_) + ".MOD"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    Open(1, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    int st = 9;
    DEFSUP(st);
    EXPECT_EQ(st, 0);
    st = 9;
    RSDTAB(st);
    EXPECT_EQ(st, 0);
    EFDFUN(st);
    EFDFWD(st);
    EFDSNC(st);
    EFDWST(st);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    RSINCD(14, st);
    ASSERT_EQ(st, 0);
    PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
    ASSERT_EQ(st, 0);
    test_stub::ClearCaptured();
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
    std::string text = FPadded("Directory " + std::to_string(dir), 80);
    int mxtab = 96, mxfld = 288, msdir = 0, ierr = 0;
    DSDIRO(10, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Adds a body as FILE READ does: a new directory with the tables of the
  // response statistics and a SUP record in the common directory. The
  // common directory is current afterwards; the body's directory number is
  // returned.
  int AddBody(const std::string& name) {
    const int dir = ++last_dir_;
    Open(dir, JNEWRW);
    int ierr = 0, st = 0;
    DEDIDT(ierr);
    DEDYDF(ierr);
    RSDTAB(st);
    DEDCID(ierr);
    SETCDR(1, st);
    PUTSUP(name, 1, dir, "Body " + name, 0, dir, " 1-JAN-2024", 1, st);
    EXPECT_EQ(st, 0);
    return dir;
  }
  // A body added as above whose directory is made current.
  int AddCurrentBody(const std::string& name) {
    const int dir = AddBody(name);
    int st = 0;
    SETCDR(dir, st);
    return dir;
  }
  static int CurrentDirectory() {
    int dir = 0;
    GETCDR(dir);
    return dir;
  }
  static const std::vector<std::string>& Lines() { return test_stub::CapturedLines(); }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  // The identifiers of field NAME in the current directory.
  static std::pair<int, int> Field(const std::string& name) {
    int t = 0, f = 0, k = 0, st = 0;
    DSNAME(FPadded(name, 16), t, f, k, st);
    EXPECT_EQ(st, 0) << name;
    return {t, f};
  }

  vtest::TempDir dir_{"resp"};
  int last_dir_ = 1;
  int files_ = 0;
};

}  // namespace resp::test
