/*
 * Checks what the system routines report on the computer, user, process, run mode, environment and
 * command line. SysInfo collects the queue's texts and empties the stores before and after a test,
 * because BRINST and BRBTCH keep their first answer. A test that changes the identification store
 * or an argument must call rt::sysinfo::ResetForTests before these two show the effect. Values
 * that depend on the machine are compared with what the operating system returns.
 */
#include "runtime/system/sysinfo.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "runtime/system/args.h"
#include "runtime/system/dates.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start.h"
#include "runtime/system/run_start_internal.h"
#include "runtime/tests/units_test_util.h"

namespace {

namespace fs = std::filesystem;

class SysInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    Clear();
    old_ = rt::SetOutputHook(
        [this](int channel, std::string_view text) { (channel == rt::kChanError ? err_ : out_) += text; });
  }
  void TearDown() override {
    rt::SetOutputHook(old_);
    Clear();
  }
  static void Clear() {
    rt::sysinfo::ResetForTests();
    rt::runstart::ResetForTests();
    rt::args::ResetForTests();
  }
  std::string out_, err_;
  rt::OutputHook old_;
};

// Gives the tests their own source for the computer name. The structure starts as zeros, so a
// failed uname gives an empty name.
std::string HostName() {
  struct utsname u {};
  uname(&u);
  return u.nodename;
}

TEST_F(SysInfo, InstallationTextsAreBuiltOnceAndKept) {
  FField inst(50), proc(50), opsys(50);
  int cpuid = 0, lcase = -1;
  BRINST(inst, proc, opsys, cpuid, lcase);
  // With no INSTALLATION stored, the text is a blank and the computer name, cut at 50.
  EXPECT_EQ(inst.str(), (" " + HostName()).substr(0, 50));
  EXPECT_EQ(lcase, 0);
  EXPECT_GT(cpuid, 0);
  EXPECT_EQ(opsys.str().rfind("Linux ", 0), 0u) << opsys.str();
  EXPECT_FALSE(proc.str().empty());

  // Cached: a filled identification store is not seen until the reset.
  rt::runstart::SetIdentLinesForTests({"INSTALLATION North-lab x", "LETTER-CASE UPPER"});
  FField small(8);
  BRINST(small, proc, opsys, cpuid, lcase);
  // The kept text is fitted to the caller's field at this call. Eight blanks are added so that a
  // short computer name is still expected to fill 8 columns.
  EXPECT_EQ(small.view(), (" " + HostName() + "        ").substr(0, 8));
  EXPECT_EQ(lcase, 0);
  rt::sysinfo::ResetForTests();
  BRINST(inst, proc, opsys, cpuid, lcase);
  EXPECT_EQ(inst.str(), ("North-lab " + HostName()).substr(0, 50));
  EXPECT_EQ(lcase, 1);

  // An installation word that leaves no room keeps the computer name out.
  rt::sysinfo::ResetForTests();
  rt::runstart::SetIdentLinesForTests({"INSTALLATION " + std::string(49, 'I')});
  // The 49 characters and a separating blank fill the field of 50, so no column is left for the
  // computer name.
  BRINST(inst, proc, opsys, cpuid, lcase);
  EXPECT_EQ(inst.str(), std::string(49, 'I'));
}

TEST_F(SysInfo, ComputerNumberFromTheFirstHardwareAddress) {
  rt::test::UnitsTempDir tmp;
  auto iface = [&](const std::string& name, const std::string& address) {
    fs::create_directories(tmp.file(name));
    rt::test::WriteWholeFile(tmp.file(name + "/address"), address + "\n");
  };
  char ymd[8];
  BRDYMD(FText(ymd));
  // The first six characters are year and month. The array has no closing null, so the length is
  // given.
  const int yyyymm = std::stoi(std::string(ymd, 6));
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("none")), yyyymm);

  iface("lo", "00:00:00:00:00:00");
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("")), yyyymm);
  iface("eth0", "00:11:22:33:44:55");
  // The last four bytes are taken in swapped pairs: 22 33 44 55 becomes 33 22 55 44.
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("")), 0x33225544);
  iface("enp0s3", "02:42:FF:FF:01:80");  // first by name; top bit cleared
  // FF FF 01 80 becomes 0xffff8001, and 0x7fff8001 without its top bit, which keeps the int
  // positive.
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("")), 0x7fff8001);
  iface("dummy", "00:00:00:00:00:00");  // all zero: skipped
  iface("bad", "not an address");
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("")), 0x7fff8001);
  iface("a0", "ab:cd:00:00:00:00");  // a number 0 gives the date
  // a0 sorts first and is not all zero, so it is chosen; its last four bytes give 0, and the
  // search does not go on to enp0s3.
  EXPECT_EQ(rt::sysinfo::ComputerNumberFrom(tmp.file("")), yyyymm);
}

TEST_F(SysInfo, UserProcessAndRunMode) {
  FField user(20, "junk");
  BRUSER(user);
  struct passwd* pw = getpwuid(geteuid());
  EXPECT_EQ(user.str(), pw ? std::string(pw->pw_name).substr(0, 20) : "");
  int pid = 0;
  BRPID(pid);
  EXPECT_EQ(pid, static_cast<int>(getpid()));

  EXPECT_EQ(BRBTCH(), 0);
  ASSERT_EQ(SetArgByName("RUN-MODE", "batch"), 0);
  EXPECT_EQ(BRBTCH(), 0);  // kept from the first call
  // This reset leaves the argument store alone, so RUN-MODE is still there for the next call.
  rt::sysinfo::ResetForTests();
  EXPECT_EQ(BRBTCH(), 1);
}

TEST_F(SysInfo, EnvironmentValuesAreNeverCut) {
  setenv("VERGOL_T_SHORT", "abc", 1);
  setenv("VERGOL_T_LONG", "0123456789", 1);
  unsetenv("VERGOL_T_UNSET");
  struct Case {
    std::string name;
    int length;
    std::string value;
  };
  // Blanks after a name are ignored. A value of 10 characters fits a field of 10, but a field of 9
  // is blanked instead of holding a cut value that looks whole.
  const Case cases[] = {
      {"VERGOL_T_SHORT   ", 6, "abc   "},  {"VERGOL_T_UNSET", 6, "      "},
      {"VERGOL_T_LONG", 10, "0123456789"}, {"VERGOL_T_LONG", 9, "         "},  // refused with a message
      {std::string(80, 'A'), 4, "    "},
  };
  for (const auto& c : cases) {
    FField v(c.length, "####");
    BRGENV(c.name, v);
    EXPECT_EQ(v.view(), c.value) << c.name;
  }
  EXPECT_NE(err_.find("VERGOL_T_LONG"), std::string::npos);
  unsetenv("VERGOL_T_SHORT");
  unsetenv("VERGOL_T_LONG");
}

TEST_F(SysInfo, CommandLineArguments) {
  const char* argv[] = {"vergol", "/NAME=T1234", "/COUNT=42", "/SCALE=2.5"};
  InitArgs(nullptr, 4, argv);
  FField text(10, "#");
  int status = 9;
  BRARGT("NAME", text, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.view(), "T1234     ");
  // Unlike an environment value, an argument that is too long is delivered in part, and status -4
  // tells of the cut.
  FField small(3);
  BRARGT("NAME", small, status);
  EXPECT_EQ(status, -4);
  EXPECT_EQ(small.view(), "T12");
  BRARGT("MISSING", text, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text.view(), std::string(10, ' '));

  int ival = 0;
  BRARGI("COUNT", ival, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ival, 42);
  ival = 7;
  BRARGI("NAME", ival, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(ival, 7);
  float r = 0;
  BRARGR("SCALE", r, status);
  EXPECT_EQ(r, 2.5f);
  double d = 0;
  BRARGD("SCALE", d, status);
  EXPECT_EQ(d, 2.5);

  FField line(60);
  BRARGC(line);
  // The text returned here belongs to the caller, who has to free it.
  char* stored = GetCommandLine();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(line.str(), stored);
  EXPECT_NE(line.str().find("/NAME=T1234 /COUNT=42 /SCALE=2.5"), std::string::npos);
  std::free(stored);
}

}  // namespace
