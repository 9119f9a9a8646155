// Helpers of the database tests: a fresh folder to work in, captured
// messages and a small schema.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace db::test {

// A fresh folder below VERGOL_TEST_TMP, made the working folder while the
// object lives and removed at its end.
class TempDir : public vtest::TempDir {
 public:
  TempDir() : vtest::TempDir("ds"), old_(std::filesystem::current_path()) { std::filesystem::current_path(path()); }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }

 private:
  std::filesystem::path old_;
};

// Module state cleared around each test; delivered lines are kept.
class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::units::ResetForTests();
    db::ResetForTests();
    rt::messag::ResetForTests();
    int lun = 6, nstars = 5, mstaru = 2;  // as the program's main unit
    MESSAG(lun, nstars, mstaru);
    MSGDSU(2);
    rt::SetOutputHook([this](int, std::string_view text) {
      out_.emplace_back(text);
      if (std::getenv("DS_TEST_ECHO")) std::fputs(std::string(text).c_str(), stderr);
    });
  }
  void TearDown() override {
    db::ResetForTests();
    rt::units::ResetForTests();
    rt::SetOutputHook({});
  }
  // What was delivered, without the star column that the message module puts
  // before every line.
  std::string Output() const {
    std::string s;
    for (const auto& text : out_) {
      size_t b = 0;
      while (b < text.size()) {
        size_t e = text.find('\n', b);
        e = e == std::string::npos ? text.size() : e + 1;
        std::string_view line(text.data() + b, e - b);
        if (line.size() >= 6 && line.substr(0, 6).find_first_not_of(" *") == std::string_view::npos)
          line.remove_prefix(6);
        s += line;
        b = e;
      }
    }
    return s;
  }
  bool Said(const std::string& text) const { return Output().find(text) != std::string::npos; }
  void ClearOutput() { out_.clear(); }

  // DS block of NPAGES pages (0: the default), check level 5, dump unit 6
  // as in the fatigue application.
  static void Init(int npages = 0, int level = 5) { DSINIT(33, 4, 4, 8, level, 6, 6, npages * 4096); }

  std::vector<std::string> out_;
  TempDir tmp_;
};

// A text followed by a number.
inline std::string Num(const char* text, int n) {
  std::string s(text);
  s.append(std::to_string(n));
  return s;
}

inline std::string Pad(const std::string& s, std::size_t n) {
  std::string r = s.substr(0, n);
  r.resize(n, ' ');
  return r;
}

// A new model database NAME on UNIT, directory 1 open for writing, with the
// tables of the settings store; 0 or the status of the step that failed.
inline int NewSettingsDatabase(int unit, const char* name) {
  int mxdir = 8, ierr = 0;
  DSDBFO(unit, JNEW, name, mxdir, ierr);
  if (ierr != 0) return ierr;
  db::SetModelDatabaseUnit(unit);
  std::string text = Pad("Directory 1", 80);
  int mxtab = 0, mxfld = 256, msdir = 0;
  DSDIRO(unit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  if (ierr != 0) return ierr;
  DEDIDT(ierr);
  DEDYDF(ierr);
  DADADM(ierr);
  DADCTB(ierr);
  DEDCID(ierr);
  if (ierr != 0) return ierr;
  int one = 1;
  DASDIR("INSTALL", one);
  return 0;
}

}  // namespace db::test
