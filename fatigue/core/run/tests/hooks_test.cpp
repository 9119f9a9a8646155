#include "fatigue/core/run/hooks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "testing/message_capture.h"

namespace {

class RunHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    sf::ResetRunHooksForTests();
    test_stub::ClearCaptured();
  }
  void TearDown() override { sf::ResetRunHooksForTests(); }
};

// Every call up to a library not linked in fails with its own report;
// a status or flag it hands back is 1 too, so that no caller goes on as
// if the step had been done.
TEST_F(RunHooks, UnsetHookReportsAndFails) {
  char name[8] = {'R', '1', ' ', ' ', ' ', ' ', ' ', ' '}, text[72], points[8], method[16], type[16], load[16],
       calc[20], spectra[80], crs[72];
  float threshold = 0, life = 20, failure = 1, scale = 0, sea = 0;
  struct Case {
    const char* name;
    std::function<int(int&)> call;  // returns the routine's result, sets the status
  };
  const Case cases[] = {
      {"SFRUNR",
       [&](int& st) {
         st = 1;
         return sf::up::SFRUNR("PUT", FText(name), FText(text), FText(points), FText(method), FText(type), FText(load),
                               threshold, FText(calc), FText(spectra), life, FText(crs), failure);
       }},
      {"SFHUSE",
       [&](int& st) {
         st = 1;
         return sf::up::SFHUSE("MEMBER", 1, scale, sea);
       }},
      {"SFPROG",
       [&](int& st) {
         st = 1;
         return sf::up::SFPROG(1, 1, 10);
       }},
      {"SFCAPC", [&](int& st) { return sf::up::SFCAPC("run", st); }},
      {"SFDRUN", [&](int& st) { return sf::up::SFDRUN("      R1", st); }},
      {"SFVTFF", [&](int& st) { return sf::up::SFVTFF(1, 1, 1, 1, 0, st); }},
      {"SFVTFL",
       [&](int& st) {
         const int pos[1] = {1};
         const float v[1] = {0};
         return sf::up::SFVTFL(1, 1, 0, 1, 1, pos, life, v, v, v, st);
       }},
      {"SFPDMP", [&](int& st) { return sf::up::SFPDMP(st); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_stub::ClearCaptured();
    int status = 0;
    EXPECT_EQ(c.call(status), 1);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(test_stub::Captured(std::string(c.name) + " not built yet"));
  }
}

// A hook once set is reached with the caller's values and may write back.
TEST_F(RunHooks, SetHookIsReachedAndWritesBack) {
  sf::SetCapacityCheck([](std::string_view mode, int& flag) { flag = mode == "run" ? 3 : 0; });
  sf::SetHighestUse([](std::string_view, int run_record, float& use_scale, float&) {
    use_scale = static_cast<float>(run_record) * 2;
  });
  int flag = 0;
  EXPECT_EQ(sf::up::SFCAPC("run", flag), 0);
  EXPECT_EQ(flag, 3);
  float scale = 0, sea = 0;
  EXPECT_EQ(sf::up::SFHUSE("MEMBER", 21, scale, sea), 0);
  EXPECT_EQ(scale, 42.0f);
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

}  // namespace
