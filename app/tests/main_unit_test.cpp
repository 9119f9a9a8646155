/*
 * Checks the program's start-up registration and its shared array store from outside, through the
 * same by-name calls the runtime uses. Each test starts from reset registry, message and output
 * state, then runs PRGREG, so what a lookup finds was put there by that one call. Output is
 * diverted into a list of channel and text pairs, which the tests search when the message matters
 * as well as the status code.
 */
#include "app/main_unit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/output.h"

namespace {

class MainUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::jumvel::ResetForTests();
    rt::messag::ResetForTests();
    rt::OutputResetForTests();
    // The hook captures this fixture, so TearDown has to put the old one back before out_ is
    // destroyed.
    old_ = rt::SetOutputHook([this](int c, std::string_view s) { out_.emplace_back(c, std::string(s)); });
    PRGREG();
  }
  void TearDown() override { rt::SetOutputHook(old_); }

  // Copies the returned text and frees it, since the caller owns it. A null answer becomes
  // "(none)", which equals no expected value, so a missing routine shows up as a plain mismatch.
  std::string Version(const char* name, const char* req) {
    char* t = GetVersionText(name, req);
    std::string s = t ? t : "(none)";
    std::free(t);
    return s;
  }

  std::vector<std::pair<int, std::string>> out_;
  rt::OutputHook old_;
};

TEST_F(MainUnit, RegistersEveryVersionRoutineWithItsRow) {
  struct Row {
    const char* name;
    const char* module;
    const char* version;
    const char* date;
  } rows[] = {
      {"VERSION_0", "VERGOL", "3.4-02", " 8-OCT-2009"},  {"VERSION_1", "GLIMROB", "3.3-14", " 4-OCT-2004"},
      {"VERSION_2", "PLOVEN", "2.3-09", " 1-MAR-2004"},  {"VERSION_3", "KESMET", "3.5-11", "11-MAY-2009"},
      {"VERSION_4", "TIRPELD", "8.3-11", " 9-MAR-2009"}, {"VERSION_5", "DALMURIN", "6.2-04", " 5-DEC-2007"},
      {"VERSION_6", "ZENFOR", "1.5-04", "22-MAR-2004"},  {"VERSION_7", "TABRIX", "5.5-04", "29-NOV-2007"},
      {"VERSION_8", "TABRIS", "5.3-03", "27-AUG-2004"},  {"VERSION_9", "MESSAG", "6.1-06", "18-MAR-2005"},
      {"VERSION_10", "MORLAN", "5.5-03", "10-FEB-2004"}, {"VERSION_11", "DUNFER", "5.4-05", "10-JUN-2004"},
      {"VERSION_12", "NUMBRA", "5.3-09", "10-FEB-2004"}, {"VERSION_13", "POLKAV", "2.1-03", "10-FEB-2004"},
      {"VERSION_14", "BRESKO", "8.2-01", "29-NOV-2007"}, {"VERSION_15", "TRAVEM", "1.2-02", "10-FEB-2004"},
      {"VERSION_16", "WORFEL", "2.5-01", "10-FEB-2004"}, {"VERSION_17", "DS", "6.5-08", "10-FEB-2004"},
      {"VERSION_18", "JUMVEL", "1.3-03", "10-FEB-2004"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(JvKindByName(r.name), 1) << r.name;
    EXPECT_EQ(Version(r.name, "PROGRAM"), r.module) << r.name;
    EXPECT_EQ(Version(r.name, "V"), r.version) << r.name;
    // Dates are 11 characters wide: a one-digit day keeps its leading blank, as in " 8-OCT-2009".
    EXPECT_EQ(Version(r.name, "D"), r.date) << r.name;
  }
  // The entry asks in another case; the answer is the program's name.
  EXPECT_EQ(Version("Version_0", "PROGRAM"), "VERGOL");
  EXPECT_EQ(Version("Version_0", "S"), "Postprocessor for stochastic fatigue");
}

TEST_F(MainUnit, RegistersEveryCallback) {
  const char* names[] = {"PCCHAF", "PCRUNF", "SFSELF", "FCDELU", "FCSDEF", "FCXMEM", "SFINIT",
                         "SFEXIT", "SFWLDC", "DACSET", "EFCASS", "EFCLST", "SFRUNC"};
  for (const char* n : names) EXPECT_EQ(JvKindByName(n), 1) << n;
  EXPECT_EQ(JvKindByName("WSSNEW"), 0);  // hooks nobody registers

  // The callbacks of the fatigue core are its own routines.
  char other[] = "Initiate+Xyz";
  int cb_status = 0;
  // An action text the routine rejects is enough to prove the dispatch: status goes from 0 to 1
  // and the message names SFINIT itself.
  JVCALI("SFINIT", FText(other), cb_status);
  EXPECT_EQ(cb_status, 1);
  bool reported = false;
  for (auto& [c, t] : out_) reported |= t.find("Illegal action text in S/R SFINIT:") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(MainUnit, ArrayStoreRefusesBadPointersAndLongArrays) {
  // The -1 fill shows whether a refused call wrote to the caller's array.
  std::vector<float> values(100, -1.0f);
  int n = 0, ierr = 0;
  ARRCOM(21, values.data(), n, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(values[0], -1.0f);

  float* a = vergol::ArrayStoreArray(20);
  // Slot 0 holds the count as a float, rounded to nearest: 99.6 gives 100, where truncation would
  // give 99. The count is returned even though the array is refused as too long.
  a[0] = 99.6f;
  ARRCOM(20, values.data(), n, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(n, 100);

  // Count 2, then the values from slot 1 on, so values[1] comes from a[2].
  a[0] = 2.0f;
  a[1] = 1.5f;
  a[2] = 2.5f;
  ARRCOM(20, values.data(), n, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(values[1], 2.5f);

  float xyz[3];
  AR3COM(11, xyz, ierr);
  EXPECT_EQ(ierr, -1);
  AR3COM(0, xyz, ierr);
  EXPECT_EQ(ierr, -1);

  // Joined first, so that a message written in several pieces is still found.
  std::string all;
  for (auto& [c, t] : out_) all += t;
  EXPECT_NE(all.find("ERROR IN SUBROUTINE ARRCOM,"), std::string::npos);
  EXPECT_NE(all.find("POINTER TO ARRACM TOO HIGH, IPOINT=  21"), std::string::npos);
  EXPECT_NE(all.find("ARRAY TOO LONG, NR= 100"), std::string::npos);
  EXPECT_NE(all.find("POINTER TO ARR3CM TOO HIGH, IPOINT=  11"), std::string::npos);
}

}  // namespace
