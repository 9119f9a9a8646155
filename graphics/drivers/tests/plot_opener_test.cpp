// The plot-file opener with the settings store of a model database.
#include <filesystem>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "database/tests/ds_test_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/system/units.h"

namespace {

using db::test::Pad;

// Drives the plot-file opener from settings kept in a database made anew for each test. The
// settings hold device number, file name parts and an open flag; a test changes some of them,
// calls VXPLOF, and looks at the unit, the flag, the messages and the files on disk. The hundreds
// of the device number give the unit and the rest the type, so 1013 is type 13 on unit 10. Set-up
// resets the shared state of kernel, drivers and settings before binding the drivers, and
// tear-down resets it again.
class OpenerTest : public db::test::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    dv::ResetForTests();
    dv::BindDrivers();
    Init();
    ASSERT_EQ(db::test::NewSettingsDatabase(20, "SET.MOD"), 0);
    int st = 0;
    DADEIC("GRA PLO DEVI", 1013, "", st);
    // Stops with the device number alone defined, which is the state the missing-setting test
    // needs.
    if (!define_all_) return;
    DADEIC("GRA PLO STAT", 0, "", st);
    DADETC("PROGRAM NAME", "VERGOL", "", st);
    // Prefix, name and extension are joined as they stand, so the prefix has to end with the
    // folder separator.
    DADETC("FIL PLO PRFX", dir_.dir(), "", st);
    DADETC("FIL PLO NAME", "PLOT", "", st);
    DADETC("FIL PLO EXT ", ".PLO", "", st);
    ASSERT_EQ(st, 0);
  }
  void TearDown() override {
    dv::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    DsTest::TearDown();
  }
  int Stat() {
    // Starts at a value that is neither open (1) nor closed (0), so a read that leaves it
    // untouched shows up.
    int v = -1;
    DAGEIC("GRA PLO STAT", v);
    return v;
  }
  vtest::TempDir dir_{"pl"};
  bool define_all_ = true;
};

class MissingSettingTest : public OpenerTest {
 protected:
  void SetUp() override {
    // Must be set before the base set-up runs, because that is where the flag is read.
    define_all_ = false;
    OpenerTest::SetUp();
  }
};

TEST_F(OpenerTest, OpensOnceAndReopensOnAChangedName) {
  VXPLOF();
  ASSERT_TRUE(rt::InquireUnit(10).open);
  EXPECT_EQ(rt::InquireUnit(10).form, rt::UnitForm::kUnformatted);
  EXPECT_EQ(rt::InquireUnit(10).file, dir_.file("PLOT.PLO"));
  EXPECT_EQ(Stat(), 1);
  ClearOutput();
  // Unchanged settings: the same file stays open (nothing is written to it
  // anew and nothing reported).
  ASSERT_EQ(rt::WriteRecord(10, std::as_bytes(std::span("abcd", 4))), rt::kIoOk);
  VXPLOF();
  EXPECT_EQ(Output(), "");
  // Flushed first, so that the size on disk includes the record.
  rt::FlushUnit(10);
  // Four bytes of data and two length marks of four bytes make 12. A file opened anew by the
  // second call would have lost the record.
  EXPECT_EQ(std::filesystem::file_size(dir_.file("PLOT.PLO")), 12u);
  // A changed name closes the file and opens the new one.
  DACHTC("FIL PLO NAME", "OTHER");
  VXPLOF();
  EXPECT_EQ(rt::InquireUnit(10).file, dir_.file("OTHER.PLO"));
  // The neutral device of the same number writes there.
  NITDEV(1013);
  BGNPIC(1);
  LINE3(0.5f, 0.5f, 0, 1);
  ENDPIC();
  RLSDEV(1013);
  rt::FlushUnit(10);
  // The same 8 bytes of marks surround each record, so 808 is 800 bytes of data, and three of them
  // make 2424.
  EXPECT_EQ(std::filesystem::file_size(dir_.file("OTHER.PLO")), 3u * 808u);
  // Another type opens the unit formatted.
  DACHIC("GRA PLO DEVI", 990);
  VXPLOF();
  // 990 is type 90 on unit 9, so the opener has to give up unit 10 as well as open the new one.
  EXPECT_FALSE(rt::InquireUnit(10).open);
  EXPECT_EQ(rt::InquireUnit(9).form, rt::UnitForm::kFormatted);
}

TEST_F(OpenerTest, RefusalsLeaveNoFile) {
  struct Case {
    const char* key;
    int device;
    const char* prefix;
    const char* reason;
  } cases[] = {
      {"", 13, nullptr, "must be 100 or more"},
      {"", 513, nullptr, "standard input or output"},
      {"", 1013, "missing/", ""},
      {"", 1013, "/proc/", ""},  // a folder nobody writes in
  };
  for (const Case& c : cases) {
    ClearOutput();
    DACHIC("GRA PLO DEVI", c.device);
    // A case without a prefix keeps the one in force. A relative prefix is put under the test's
    // folder, an absolute one is used as it is.
    if (c.prefix) DACHTC("FIL PLO PRFX", c.prefix[0] == '/' ? std::string(c.prefix) : dir_.dir() + c.prefix);
    VXPLOF();
    EXPECT_NE(Output().find("Error when opening plot file"), std::string::npos) << c.device;
    EXPECT_NE(Output().find("PLOT.PLO"), std::string::npos) << Output();
    EXPECT_NE(Output().find(c.reason), std::string::npos) << Output();
    EXPECT_EQ(Stat(), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.file("missing")));
  EXPECT_FALSE(std::filesystem::exists("/proc/PLOT.PLO"));
  // A unit open on another file is not taken.
  DACHTC("FIL PLO PRFX", dir_.dir());
  rt::UnitOpen other;
  other.file = dir_.file("other.txt");
  // The test itself occupies unit 10, the unit that device 1013 asks for.
  ASSERT_EQ(rt::OpenUnit(10, other), rt::kIoOk);
  DACHIC("GRA PLO DEVI", 1013);
  ClearOutput();
  VXPLOF();
  EXPECT_NE(Output().find("open on another file"), std::string::npos) << Output();
  EXPECT_EQ(rt::InquireUnit(10).file, dir_.file("other.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("PLOT.PLO")));
}

TEST_F(OpenerTest, AFailedReopenForgetsTheFile) {
  VXPLOF();
  ASSERT_EQ(Stat(), 1);
  DACHTC("FIL PLO PRFX", dir_.dir() + "missing/");
  ClearOutput();
  VXPLOF();
  EXPECT_NE(Output().find("Error when opening plot file"), std::string::npos);
  // The old file was closed before the new one was tried, so the failure leaves the unit closed
  // and the flag at 0.
  EXPECT_FALSE(rt::InquireUnit(10).open);
  EXPECT_EQ(Stat(), 0);
  // Back to the first name: opened again (it was forgotten).
  DACHTC("FIL PLO PRFX", dir_.dir());
  // Had the opener still remembered the first name, it would take the settings as unchanged and
  // leave the unit closed.
  VXPLOF();
  EXPECT_TRUE(rt::InquireUnit(10).open);
  EXPECT_EQ(Stat(), 1);
}

TEST_F(MissingSettingTest, IsReported) {
  ClearOutput();
  VXPLOF();
  EXPECT_NE(Output().find("A plot-file setting is missing."), std::string::npos) << Output();
  EXPECT_FALSE(rt::InquireUnit(10).open);
}

}  // namespace
