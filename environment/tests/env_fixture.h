// A new model database as the applications set it up: directory 1 with the
// name index, the dynamic variables, the settings tables (installed as the
// settings directory), the four environment tables, the module's settings
// and the directional-spectrum tables DWC and DWF of the response
// statistics; messages captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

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

inline std::string Pad(std::string_view s, int n) { return FPadded(s, n); }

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

// A model database for the command callbacks: the data buffer and the
// routine registry are cleared around each test; helpers put and get the
// items of a dialog.
class EnvCommands : public EnvDatabase {
 protected:
  void SetUp() override {
    EnvDatabase::SetUp();
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
  }
  void TearDown() override {
    ui::databuf::ResetForTests();
    rt::jumvel::ResetForTests();
    EnvDatabase::TearDown();
  }
  // Calls CALLBACK with ACTION blank-padded; its status.
  static int Run(void (*callback)(FText, int&), const std::string& action) {
    std::string a = Pad(action, 60);
    int st = 9;
    callback(FText(a), st);
    return st;
  }
  static void Text(const char* key, const std::string& text) {
    int st = 0;
    XSPTXT(key, text, st);
  }
  static void Alt(const char* key, const std::string& text) {
    int st = 0;
    XSPALT(key, text, st);
  }
  static void Real(const char* key, float v) {
    int st = 0;
    XSPREA(key, v, st);
  }
  static void Vec(const char* key, const std::vector<float>& v) {
    int n = 0, st = 0;
    XSPRVC(key, v.data(), static_cast<int>(v.size()), n, st);
  }
  static void Vec(const char* key, const std::vector<int>& v) {
    int n = 0, st = 0;
    XSPIVC(key, v.data(), static_cast<int>(v.size()), n, st);
  }
  // The values under KEY; empty when it holds none.
  static std::vector<float> GetVec(const char* key) {
    std::vector<float> v(700);
    int n = 0, st = 0;
    XSGRVC(key, v.data(), 700, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  static float GetReal(const char* key) {
    float v = -99;
    int st = 0;
    XSGREA(key, v, st);
    return st == 0 ? v : -99.0f;
  }
  static std::string GetAlt(const char* key) {
    std::string t(30, ' ');
    int st = 0;
    XSGALT(key, FText(t), st);
    return st == 0 ? std::string(FTrim(t)) : "?";
  }
  // The texts of a text vector, each trimmed.
  static std::vector<std::string> Texts(const char* key) {
    char** names = nullptr;
    int n = 0;
    std::vector<std::string> out;
    if (FiAiGetTextVec(key, names, n) != 0) return out;
    for (int i = 0; i < n; ++i) out.emplace_back(FTrim(names[i])), std::free(names[i]);
    std::free(names);
    return out;
  }
  // The new-try mark a refused accept sets.
  static int NewTry() {
    int v = 0;
    FiAiGetInt("XS New Try", v);
    return v;
  }
};

}  // namespace env::test
