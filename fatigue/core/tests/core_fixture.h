// Test support of the fatigue core: a model database started as the
// session starts it (SFINIT on a new database in a fresh folder, which is
// the current folder during the test), with the session driver's results
// files, dialog values and callbacks, and the captured messages.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fatigue/core/parameters.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace sf::test {

class CoreDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    SFCLOS();
    int st = 0;
    CLOS73(0, st);
    std::filesystem::current_path(old_);
    Reset();
  }

  static void Reset() { ResetModules(); }

  // Starts the session on a new (STATUS "New") or old database MODEL.
  static int Start(const std::string& status = "New", const std::string& model = "T") {
    return StartSession(status, model);
  }
  // Ends the session as File > Exit does.
  void Exit() { Call(SFEXIT, "Fil+Exit+Acc"); }

  static void PutReal(const std::string& key, float v) {
    int st = 0;
    XSPREA(key, v, st);
  }

  // Writes the solid model as NAME.KIN in the test folder.
  static void WriteKin(const std::string& name, const SolidFile& f = {}) {
    ASSERT_TRUE(kf::WriteFile(name + ".KIN", kf::KinBytes(SolidModel(f))));
  }
  // FILE OPEN of NAME.KIN and FILE TRANSFER of its superelement as MODEL.
  static int Open(const std::string& name) { return OpenResults(name); }
  static int TransferModel(const std::string& model = "MODEL") { return TransferResults(model); }

  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static std::string Joined() {
    std::string s;
    for (const auto& l : test_stub::CapturedLines()) s += l + "\n";
    return s;
  }
  static void Clear() {
    test_stub::CapturedLines().clear();
    test_stub::CapturedSeverities().clear();
  }

  static std::string TextSetting(const std::string& key) {
    FField v(80);
    DAGETC(key, v);
    return v.str();
  }
  static float RealSetting(const std::string& key) {
    float v = -999;
    DAGERC(key, v);
    return v;
  }
  static int IntSetting(const std::string& key) {
    int v = -999;
    DAGEIC(key, v);
    return v;
  }

  vtest::TempDir dir_{"core"};
  std::filesystem::path old_;
};

}  // namespace sf::test
