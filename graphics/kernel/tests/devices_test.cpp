// Devices and packets: opening, selection, release and clearing, the driver
// inquiry, device options, plot-file names, order words and the driver's
// status word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::kTestType;
using gktest::Listing;
using gktest::TestAnswers;

std::vector<int> lowered;
// An error handling that lets the program go on.
void Lowering(int record[7]) {
  // The packed value is taken before the severity is overwritten, so the tests see the original
  // one: 133 is error 013 with severity 3, although the kernel gets back 2 and carries on.
  lowered.push_back(record[0] * 10 + record[3]);
  record[3] = 2;
}

class DevicesTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    lowered.clear();
  }
  // Routes the type's place in the driver table to the recording entry, so that calls to that
  // device show up in Listing(). It must run before the NITDEV that opens the type.
  void BindAt(int type) { gk::BindDriver(gk::TablePosition(type), gktest::RecordingEntry); }
  int CurrentType() { return gk::K().cur_type; }
};

TEST_F(DevicesTest, OpenPacketAndStatus) {
  BindAt(35);
  // The capability word is a sum of fields: the pattern field counts in units of 64 and the hatch
  // field in units of 1024, here 1 + 192 + 15360 = 15553.
  TestAnswers().caps = 1 + 64 * 3 + 1024 * 15;
  // The last two digits of the number are the driver type and the hundreds a variant: 235 opens
  // type 35 with variant 2. That is why 335 below collides with it.
  NITDEV(235);
  const std::vector<std::string> want = {"open", "control 64/16: 2 type 35", "control 67/1"};
  EXPECT_EQ(Listing(), want);
  const gk::Slot& s = gk::K().slots[0];
  EXPECT_EQ(s.word[2], 1 + 64 * 3 + 1024 * 15);
  EXPECT_EQ(s.word[3], 5);    // pattern field 3 + 2
  EXPECT_EQ(s.word[4], 127);  // hatch field 15
  EXPECT_EQ(std::vector<int>(s.pen, s.pen + 8), (std::vector<int>{100, 0, 60, 30, 20, 50, 10, 40}));
  EXPECT_EQ(gk::Control().w[2], gk::ListHeadStore());
  // The same type again is error 013; going on, the first stays open.
  gk::SetErrorReport(Lowering);
  NITDEV(335);
  EXPECT_EQ(lowered, std::vector<int>{133});
  EXPECT_EQ(CurrentType(), 35);
  // Still the three lines of the first opening: the refused one never reached the driver.
  EXPECT_EQ(Listing().size(), 3u);
}

TEST_F(DevicesTest, AtMostFourDevices) {
  BindAt(3);
  gk::SetDriverPresent(72, true);
  for (int d : {2, 3, 1, 72}) NITDEV(d);
  // The fatal stop closes the open devices, so the four have to be opened again before the handler
  // that goes on is tried.
  EXPECT_EQ(FatalCode([] { NITDEV(13); }), 133);
  // Going on after the error leaves the four open.
  for (int d : {2, 3, 1, 72}) NITDEV(d);
  gk::SetErrorReport(Lowering);
  // With 13 marked as present, the error can only come from the fifth device being one too many,
  // not from an absent driver.
  gk::SetDriverPresent(13, true);
  NITDEV(13);
  EXPECT_EQ(lowered, std::vector<int>{133});
  for (int d : {2, 3, 1, 72}) {
    SELDEV(d);
    EXPECT_EQ(CurrentType(), d);
  }
}

TEST_F(DevicesTest, FailedOpenFreesTheSlot) {
  Open();
  gk::SetErrorReport(Lowering);
  BindAt(3);
  TestAnswers().status = 1003;  // error 100 severity 3
  // The handler lowers the severity to 2, yet the opening is still undone: the driver's own status
  // decides, not the changed record.
  NITDEV(3);
  EXPECT_EQ(lowered, std::vector<int>{1003});
  EXPECT_EQ(CurrentType(), kTestType);  // the previous device is current again
  // Position 0 marks a slot as free.
  EXPECT_EQ(gk::K().slots[1].position, 0);
  // A warning status counts as opened.
  TestAnswers().status = 132;
  NITDEV(3);
  EXPECT_EQ(lowered, (std::vector<int>{1003, 132}));
  EXPECT_EQ(CurrentType(), 3);
}

TEST_F(DevicesTest, PlaceholderOpenIsReported) {
  // Type 5 has only a placeholder behind it, which prints its own line with the type as three
  // digits and makes the opening fail with error 013.
  EXPECT_EQ(FatalCode([] { NITDEV(5); }), 133);
  EXPECT_TRUE(Reported("T005-Driver not impl. or at least not loaded")) << report_;
}

TEST_F(DevicesTest, DriverInquiry) {
  struct Case {
    int type, answer;
  };
  gk::SetDriverPresent(72, true);
  // Answers are 1 for usable, -1 for a known type whose driver is not loaded and -2 for an unknown
  // number. Type 2 gives 1 because the fixture has bound the test driver there.
  for (const Case& c : {Case{17, -2}, Case{2, 1}, Case{4, -1}, Case{72, 1}, Case{1, 1}, Case{100, -2}}) {
    int a = 0;
    INQDRV(c.type, a);
    EXPECT_EQ(a, c.answer) << c.type;
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{"order 0/0 0"});  // the empty order reached the test driver
}

TEST_F(DevicesTest, ReleaseAndClear) {
  BindAt(3);
  NITDEV(2);
  NITDEV(3);
  const size_t from = Listing().size();
  // Releasing clears first, with the 255 form of the order, and then lets the driver go.
  RLSDEV(2);  // another device: 3 stays current
  EXPECT_EQ(Since(from), (std::vector<std::string>{"order 8/4 255", "release"}));
  EXPECT_EQ(CurrentType(), 3);
  CLRDEV(3, 7);
  EXPECT_EQ(Listing().back(), "order 8/4 7");
  RLSDEV(3);  // the current one: none is current after it
  EXPECT_EQ(CurrentType(), -1);
  // Without a current device a call ends in error 004 severity 3, packed as 43.
  EXPECT_EQ(FatalCode([] { UPDAT(0); }), 43);
}

TEST_F(DevicesTest, OptionsLiveUntilTheNextOpen) {
  const int iopt[4] = {7, 8, 9, 10};
  NITOPT(iopt, 3);
  const float ropt[2] = {1.5f, 2.5f};
  const char texts[] = "first  second ";
  // A positive count sets that many values from the first on, while a negative one sets a single
  // position: -12 puts iopt[0] = 7 in the twelfth place and leaves places 4 to 11 at 0. The texts
  // are two fields of 7 characters, measured without trailing blanks.
  DEVOPT(iopt, -12, ropt, 2, texts, 7, 2);
  int iv[20];
  float rv[20];
  int lens[10];
  char tv[10 * 8];
  gk::VXDOPT(iv, 20, rv, 20, lens, tv, 8, 10);
  EXPECT_EQ(std::vector<int>(iv, iv + 12), (std::vector<int>{7, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
  EXPECT_FLOAT_EQ(rv[1], 2.5f);
  EXPECT_EQ(lens[0], 5);
  EXPECT_EQ(lens[1], 6);
  EXPECT_EQ(std::string(tv + 8, 8), "second  ");
  // The same rule for the other kinds: -20 stores 1.5 as real number 20 and -3 stores "second" as
  // text 3.
  DEVOPT(iopt, 2, ropt, -20, texts + 7, 7, -3);
  gk::VXDOPT(iv, 20, rv, 20, lens, tv, 8, 10);
  EXPECT_EQ(iv[1], 8);
  EXPECT_FLOAT_EQ(rv[19], 1.5f);
  EXPECT_EQ(std::string(tv + 16, 8), "second  ");
  Open();
  gk::VXDOPT(iv, 20, rv, 20, lens, tv, 8, 10);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(iv[i], 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lens[i], 0);
  EXPECT_EQ(FatalCode([&] { NITOPT(iopt, 11); }), 113);
}

std::string opened;
int Opener(const std::int32_t* packed, int n) {
  opened.clear();
  // The name arrives with one character in each integer. The returned 5 is what NITTTY must hand
  // back to its caller.
  for (int i = 0; i < n; ++i) opened += static_cast<char>(packed[i]);
  return 5;
}

TEST_F(DevicesTest, PlotFileNames) {
  EXPECT_EQ(NITTTY(90, "plot.ps"), -1);  // no system interface yet
  gk::SetFileOpener(Opener);
  const std::string longname = "/tmp/a folder/" + std::string(140, 'n') + ".ps";
  EXPECT_EQ(NITTTY(90, longname + "   "), 5);
  EXPECT_EQ(opened, longname);  // inner blanks kept, nothing cut
  // For type 8 the answer is 99 instead of the opener's 5, and the name is kept as the first
  // device text, where VXDOPT finds it.
  EXPECT_EQ(NITTTY(8, "commands.cmd"), 99);
  int lens[1];
  char tv[40];
  gk::VXDOPT(nullptr, 0, nullptr, 0, lens, tv, 40, 1);
  EXPECT_EQ(std::string(tv, static_cast<size_t>(lens[0])), "commands.cmd");
  EXPECT_EQ(NITTTY(3, std::string(41, 'c')), -1);  // would not fit whole
}

TEST_F(DevicesTest, OrderWords) {
  Open();
  gk::OrderPacket& o = gk::Order();
  struct Case {
    int op, cls, n;
    int word, count;
  };
  const std::int32_t data[6] = {};
  // The order word is op + 16 * class: 5 + 16 = 21. Ops 4 and 11 also carry the data count times
  // 256, so 4 + 16 * 9 + 256 * 6 = 1684. The word count includes the order word itself, hence n +
  // 1.
  for (const Case& c : {Case{5, 1, 3, 21, 4}, Case{5, 3, 3, 53, 4}, Case{4, 9, 6, 1684, 7}, Case{11, 1, 4, 1051, 5}}) {
    gk::VXORDL(c.op, c.cls, data, c.n);
    EXPECT_EQ(o.w[gk::kOrderWord], c.word);
    EXPECT_EQ(o.w[gk::kOrderCount], c.count);
  }
  // The short form keeps its value inside the word, 8 + 16 * 4 + 256 * 255 = 65352, and needs no
  // data words. VXORD1 has no class and puts the value there: 10 + 16 * 300 = 4810.
  gk::VXORDS(8, 4, 255);
  EXPECT_EQ(o.w[gk::kOrderWord], 65352);
  EXPECT_EQ(o.w[gk::kOrderCount], 1);
  gk::VXORD1(10, 300);
  EXPECT_EQ(o.w[gk::kOrderWord], 4810);
}

int recorded = 0;
void CountingRecorder(int kind) {
  if (kind == gk::kCallOrder) ++recorded;
}

TEST_F(DevicesTest, RecordingSwitches) {
  Open();
  gk::SetRecorder(CountingRecorder);
  recorded = 0;
  gk::Kernel& k = gk::K();
  const size_t from = Listing().size();
  k.record1 = 1;
  k.send_on = 0;
  gk::VXORD1(3, 0);
  EXPECT_EQ(recorded, 1);
  EXPECT_EQ(Listing().size(), from);  // stored only
  k.record1 = 0;
  // send_on is still 0 here, yet the order reaches the driver: that switch does not hold back an
  // order stored through record2.
  k.record2 = 1;
  gk::VXORD1(3, 0);
  EXPECT_EQ(recorded, 2);
  EXPECT_EQ(Listing().size(), from + 1);  // stored and shown
}

int status_answer = 0;
void Answering(int kind) {
  // Only order calls are answered, so NITDEV can open the device again while status_answer is
  // already 7.
  if (kind == gk::kCallOrder) gk::Order().w[gk::kOrderStatus] = status_answer;
}

TEST_F(DevicesTest, DriverStatusWord) {
  gk::BindDriver(gk::TablePosition(3), Answering);
  NITDEV(3);
  status_answer = 7;
  EXPECT_EQ(FatalCode([] { gk::VXORD1(3, 0); }), 233);
  NITDEV(3);
  status_answer = 1;  // medium full without a picture buffer
  EXPECT_EQ(FatalCode([] { gk::VXORD1(3, 0); }), 233);
}

}  // namespace
