// Picture storage: lending buffers, storing and replacing pictures, deleting
// them by device, pick sensitivity, and the directory under random use.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;
using Lines = std::vector<std::string>;

std::vector<int> errors;
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3]); }

class StorageTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    errors.clear();
  }
  void ExpectDirectories() {
    std::string why;
    EXPECT_TRUE(gk::CheckDirectories(&why)) << why;
  }
  // The stored pictures of a buffer: picture number -> record length.
  std::map<int, int> Stored(const std::vector<int>& b) {
    std::map<int, int> out;
    for (int pos = 10; pos <= b[1];) {
      const int len = b[static_cast<size_t>(pos - 1)];
      const unsigned key = static_cast<unsigned>(b[static_cast<size_t>(pos)]);
      if (key != 0) out[static_cast<int>(key & 0x0FFFFFFF)] = len;
      pos += len;
    }
    return out;
  }
  int Count(const std::string& line) {
    int n = 0;
    for (const std::string& l : Listing()) n += l == line;
    return n;
  }
};

TEST_F(StorageTest, LendingBuffers) {
  std::vector<int> small(499), b(500), c(600);
  EXPECT_EQ(FatalCode([&] { NITBUF(small.data(), 499); }), 113);
  NITBUF(b.data(), 500);
  EXPECT_EQ(b[1], 9);
  EXPECT_EQ(b[499], 12345);
  ExpectDirectories();
  gk::SetErrorReport(Collect);
  NITBUF(b.data(), 500);  // lent twice
  RLSBUF(c.data());       // never lent
  EXPECT_EQ(errors, (std::vector<int>{22, 22}));
  NITBUF(c.data(), 600);
  EXPECT_EQ(c[0], gk::StoreOf(b.data()));  // the chain goes on to b
  RLSBUF(b.data());
  EXPECT_EQ(c[0], 0);
  ExpectDirectories();
}

TEST_F(StorageTest, StoringTwiceReplaces) {
  gk::SetErrorReport(Collect);
  std::vector<int> b(2000);
  Open(0, 0, 1);                                // device class 1: pictures are stored
  EXPECT_EQ(FatalCode([] { BGNPIC(1); }), 53);  // no buffer to store in
  Open(0, 0, 1);
  NITBUF(b.data(), 2000);
  BGNPIC(7);
  // The record area: from word 10 up to two directory nodes below the limit.
  const gk::ControlPacket& c = gk::Control();
  EXPECT_EQ(c.w[1], gk::StoreOf(b.data()));
  EXPECT_EQ(c.w[5], gk::StoreOf(b.data()));
  EXPECT_EQ(c.w[6], 10);
  EXPECT_EQ(c.w[3], 2);
  EXPECT_EQ(c.w[6] + c.w[2] - 1, b[3] - 2 * 53);
  ENDPIC();
  BGNPIC(8);
  ENDPIC();
  BGNPIC(7);
  ENDPIC();
  EXPECT_EQ(errors, (std::vector<int>{53, 102}));
  EXPECT_EQ(Count("order 9/7"), 1);
  EXPECT_EQ(Stored(b), (std::map<int, int>{{7, 2}, {8, 2}}));
  ExpectDirectories();
  // Clearing the device deletes its pictures without telling it each one.
  CLRDEV(gktest::kTestType, 0);
  EXPECT_TRUE(Stored(b).empty());
  EXPECT_EQ(Count("order 9/8"), 0);
  ExpectDirectories();
}

TEST_F(StorageTest, PickSensitivity) {
  gk::SetErrorReport(Collect);
  std::vector<int> b(1000);
  Open(0, 0, 1);
  NITBUF(b.data(), 1000);
  BGNPIC(3);
  ENDPIC();
  const size_t from = Listing().size();
  LPSPIC(4, 1);  // never stored
  EXPECT_EQ(errors, std::vector<int>{92});
  EXPECT_EQ(Listing().size(), from);
  LPSPIC(3, 1);
  EXPECT_EQ(Since(from), (Lines{"control 68/4: " + std::to_string(gk::StoreOf(b.data())) + " 0 " +
                                    std::to_string(gk::StoreOf(b.data())) + " 10 0 0",
                                "order 14/3: 514"}));
  EXPECT_EQ(static_cast<unsigned>(b[10]) >> 30, 3u);  // picture and pick bits
  LPSPIC(3, 0);
  EXPECT_EQ(static_cast<unsigned>(b[10]) >> 30, 1u);
  // Releasing the buffer: the device forgets the picture.
  RLSBUF(b.data());
  EXPECT_EQ(Listing().back(), "order 9/3");
}

TEST_F(StorageTest, StoreOnlyDevicesRecordOrders) {
  std::vector<int> b(1000);
  gk::SetRecorder(gk::PlainRecorder);
  Open(0, 0, 4);  // the device keeps its pictures: orders are stored only
  RETAIN(1);
  NITBUF(b.data(), 1000);
  BGNPIC(5);
  const size_t from = Listing().size();
  LINE3(0.5f, 0.5f, 0, 0);
  LINE3(0.75f, 0.5f, 0, 1);
  EXPECT_EQ(Listing().size(), from);
  ENDPIC();
  // Header, then each order as its count, order word and data: begin, move,
  // draw, end.
  const std::vector<int> want = {2 + 2 + 5 + 5 + 2, (1 << 30) + 5, 1, 90, 4, 21};
  EXPECT_EQ(std::vector<int>(b.begin() + 9, b.begin() + 15), want);
  EXPECT_EQ(b[1], 9 + want[0]);
  ExpectDirectories();
}

TEST_F(StorageTest, RandomPicturesKeepTheDirectoryWhole) {
  std::vector<int> b1(6000), b2(9000);
  gk::SetRecorder(gk::PlainRecorder);
  Open(0, 0, 4);
  RETAIN(1);
  NITBUF(b1.data(), 6000);
  NITBUF(b2.data(), 9000);
  std::mt19937 random(20);
  std::map<int, int> live;  // picture -> lines drawn
  for (int step = 0; step < 1000; ++step) {
    const int n = 1 + static_cast<int>(random() % 400);
    const int lines = static_cast<int>(random() % 6);
    BGNPIC(n);
    for (int i = 0; i < lines; ++i) LINE3(0.1f * i, 0.5f, 0, 1);
    ENDPIC();
    live[n] = lines;
    if (random() % 200 == 0) {
      CLRDEV(gktest::kTestType, 0);
      live.clear();
    }
    std::string why;
    ASSERT_TRUE(gk::CheckDirectories(&why)) << "step " << step << ": " << why;
  }
  // Records were moved by compaction, each announced before and after.
  int moved = 0;
  for (const std::string& l : Listing()) moved += l.find("control 68/4: ") == 0 && l.find(" 1 ", 14) == 15;
  EXPECT_GT(moved, 0);
  std::map<int, int> stored = Stored(b1);
  for (const auto& [n, len] : Stored(b2)) {
    EXPECT_EQ(stored.count(n), 0u) << n;
    stored[n] = len;
  }
  ASSERT_EQ(stored.size(), live.size());
  for (const auto& [n, lines] : live) {
    // Header, picture begin, a move and LINES draws of five words, picture end.
    const int want = 2 + 2 + (lines > 0 ? 5 * (lines + 1) : 0) + 2;
    EXPECT_EQ(stored[n], want) << n;
  }
}

}  // namespace
