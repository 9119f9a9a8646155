// The command-file device and the order-capture device driven by packets.
#include "graphics/drivers/tests/driver_fixture.h"

namespace dvtest {
namespace {

class CommandFileTest : public DriverTest {
 protected:
  std::vector<std::vector<std::int32_t>> Records(const std::string& path) {
    const std::string b = ReadFile(path);
    std::vector<std::vector<std::int32_t>> out;
    for (size_t at = 0; at + 1128 <= b.size(); at += 1128) {
      std::uint32_t len = 0;
      std::memcpy(&len, b.data() + at, 4);
      EXPECT_EQ(len, 1120u);
      std::vector<std::int32_t> r(280);
      std::memcpy(r.data(), b.data() + at + 4, 1120);
      out.push_back(r);
    }
    EXPECT_EQ(b.size() % 1128, 0u);
    return out;
  }
};

TEST_F(CommandFileTest, RecordsOfOrdersWithCompressedPoints) {
  const std::string path = dir_.file("cmd.vrx");
  std::string name(40, ' ');
  name.replace(0, path.size(), path);
  ASSERT_LE(path.size(), 40u);
  DEVOPT(nullptr, 0, nullptr, 0, name.data(), 40, -1);
  OpenEntry(DRVCMDF, 8, 0);
  ASSERT_EQ(Status(DRVCMDF), 0);
  Order(DRVCMDF, 53, {R(1.5f), R(2.5f), R(0)});  // a draw: 1077, x, y in words 2-4
  // 137 packets of two words fill words 5-278; the next, of three words,
  // crosses word 280.
  for (int i = 0; i < 137; ++i) Order(DRVCMDF, 267, {i});
  Order(DRVCMDF, 27 + 512, {7, 8});
  DRVCMDF(gk::kCallRelease);
  const auto recs = Records(path);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&recs[0][0]), 4), "SVRA");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&recs[1][0]), 4), "SVRA");
  EXPECT_EQ(std::vector<std::int32_t>(recs[0].begin() + 1, recs[0].begin() + 6),
            (std::vector<std::int32_t>{1077, R(1.5f), R(2.5f), 267, 0}));
  EXPECT_EQ(std::vector<std::int32_t>(recs[0].begin() + 276, recs[0].end()),
            (std::vector<std::int32_t>{267, 136, 27 + 512, 7}));
  EXPECT_EQ(recs[1][1], 8);  // word 2 of the next record
  // The last record goes out whole, with what its words held before.
  EXPECT_EQ(recs[1][2], R(1.5f));
}

TEST_F(CommandFileTest, NoNameFailsAndBusyUnitsAreSkipped) {
  OpenEntry(DRVCMDF, 8, 0);
  EXPECT_EQ(Status(DRVCMDF), 133);

  rt::UnitOpen other;
  other.file = dir_.file("busy.txt");
  ASSERT_EQ(rt::OpenUnit(8, other), rt::kIoOk);
  const std::string path = dir_.file("c2");
  const int answer = NITTTY(8, path);
  EXPECT_EQ(answer, 99);
  NITDEV(8);
  BGNPIC(1);
  LINE3(0.5f, 0.5f, 0, 1);
  ENDPIC();
  RLSDEV(8);
  EXPECT_FALSE(rt::InquireUnit(9).open);
  const std::string b = ReadFile(path);
  ASSERT_GE(b.size(), 1128u);
  EXPECT_EQ(b.substr(4, 4), "SVRA");
  EXPECT_TRUE(rt::InquireUnit(8).open);  // the other file stays open
}

class CaptureTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    store_.assign(64, -7);
    handle_ = gk::RegisterStore(store_.data(), static_cast<int>(store_.size()));
    OpenEntry(DRVCAPT, 0, 0);
    EXPECT_EQ(gk::Control().w[4], 1);
  }
  // Control 66: the area of LENGTH words from word START, USED taken.
  void NewPicture(int start, int length, int used = 0) {
    Control(DRVCAPT, 66, {0, length, used, 1, handle_, start}, 6);
  }
  int EndPicture() {
    Control(DRVCAPT, 69, {0}, 1);
    return gk::Control().w[1];
  }
  std::vector<std::int32_t> store_;
  int handle_ = 0;
};

TEST_F(CaptureTest, PointsArePackedAgainstTheLastStored) {
  NewPicture(1, 60);
  Order(DRVCAPT, 10 + 16);
  Point(DRVCAPT, 1, 1, 2);      // z 0 is the last stored: + 1024
  Point(DRVCAPT, 3, 5, 2);      // same y and z: + 1536, x alone
  Point(DRVCAPT, 3, 5, 2);      // all equal: + 1792
  Order(DRVCAPT, 267, {4});     // copied whole
  Order(DRVCAPT, 8 + 16 * 10);  // op 8 class 10: ignored
  Order(DRVCAPT, 9 + 16 * 3);   // op 9: ignored
  Order(DRVCAPT, 10);
  EXPECT_EQ(EndPicture(), 8);
  const std::vector<std::int32_t> want = {21 + 1024, R(1), R(2), 53 + 1536, R(5), 53 + 1792, 267, 4};
  EXPECT_EQ(std::vector<std::int32_t>(store_.begin(), store_.begin() + 8), want);
  EXPECT_EQ(store_[8], -7);
}

TEST_F(CaptureTest, AFullStoreResumesTheCopy) {
  NewPicture(11, 5);
  Order(DRVCAPT, 10 + 16);
  Order(DRVCAPT, 43 + 256 * 3, {1, 2, 3});  // pattern cells: 4 words
  Order(DRVCAPT, 43 + 256 * 3, {4, 5, 6});  // room for one
  EXPECT_EQ(gk::Order().w[gk::kOrderStatus], 1);
  EXPECT_EQ(EndPicture(), 5);
  NewPicture(21, 20);
  gk::Order().w[gk::kOrderStatus] = 0;
  gk::OrderPacket& o = gk::Order();
  o.w[gk::kOrderCount] = 4;
  o.w[gk::kOrderWord] = 43 + 256 * 3;
  o.w[gk::kOrderData] = 4, o.w[gk::kOrderData + 1] = 5, o.w[gk::kOrderData + 2] = 6;
  DRVCAPT(gk::kCallOrder);  // the kernel sends the order again
  EXPECT_EQ(o.w[gk::kOrderStatus], 0);
  EXPECT_EQ(EndPicture(), 3);
  EXPECT_EQ(std::vector<std::int32_t>(store_.begin() + 10, store_.begin() + 15),
            (std::vector<std::int32_t>{43 + 768, 1, 2, 3, 43 + 768}));
  EXPECT_EQ(std::vector<std::int32_t>(store_.begin() + 20, store_.begin() + 24),
            (std::vector<std::int32_t>{4, 5, 6, -7}));
}

TEST_F(CaptureTest, AStoreThatDoesNotHoldTheAreaCapturesNothing) {
  NewPicture(60, 10);
  Order(DRVCAPT, 10 + 16);
  Order(DRVCAPT, 267, {4});
  EXPECT_EQ(EndPicture(), 0);
  EXPECT_EQ(store_[59], -7);
  EXPECT_EQ(store_[63], -7);
}

}  // namespace
}  // namespace dvtest
