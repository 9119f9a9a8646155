// A picture captured by the order-capture device and read back from its
// store into a fresh screen device draws the raster the screen drew live.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/tests/screen_fixture.h"
#include "windowing/raster.h"

namespace {

using scrtest::ScreenTest;

// An order as the kernel builds it: the parameter is the data word count
// for attributes (op 4) and colours (op 11).
void SendKernelOrder(int op, int cls, std::initializer_list<int> data) {
  ScreenTest::Send(op, cls, static_cast<int>(data.size()), data);
}
void Point(int cls, float x, float y) { ScreenTest::Send(5, cls, 0, {ScreenTest::R(x), ScreenTest::R(y), 0}); }
// Text of up to four characters, two to a data word.
void Text(const char* s, int count) {
  int words[2] = {};
  for (int i = 0; i < count; ++i) words[i / 2] |= static_cast<unsigned char>(s[i]) << (i % 2 == 0 ? 8 : 0);
  ScreenTest::Send(7, 1, count, {words[0], words[1]});
}

// Every order class the capture keeps, with points that repeat x, y or
// both (the packed forms).
void TestPicture() {
  auto R = ScreenTest::R;
  SendKernelOrder(11, 0, {2});
  Point(0, 0.1f, 0.1f);
  Point(3, 0.9f, 0.1f);       // y repeated
  Point(3, 0.9f, 0.6f);       // x repeated
  Point(3, 0.9f, 0.6f);       // all repeated
  ScreenTest::Send(8, 1, 3);  // dashed
  Point(3, 0.5f, 0.6f);
  ScreenTest::Send(8, 1, 1);
  ScreenTest::Send(12, 2, 40);  // wider lines
  Point(3, 0.5f, 0.9f);
  ScreenTest::Send(12, 2, 10);
  SendKernelOrder(11, 0, {3});
  Point(0, 0.3f, 0.3f);
  ScreenTest::Send(8, 11, 1);
  for (auto [x, y] : {std::pair{0.5f, 0.3f}, {0.5f, 0.5f}, {0.3f, 0.5f}, {0.3f, 0.3f}}) Point(3, x, y);
  ScreenTest::Send(8, 11, 0);
  SendKernelOrder(11, 0, {4});
  SendKernelOrder(4, 6, {R(0.03f)});
  Point(0, 0.7f, 0.7f);
  ScreenTest::Send(8, 0, 7);
  SendKernelOrder(11, 0, {1});
  SendKernelOrder(4, 7, {R(1), R(1)});
  SendKernelOrder(4, 4, {R(0), R(0)});
  Point(0, 0.1f, 0.8f);
  Point(5, 0.2f, 0.8f);
  Point(9, 0.1f, 0.85f);
  Point(0, 0.1f, 0.8f);
  Text("VRX", 3);  // an odd count: the last word holds one character
}

// The orders of a capture store, rebuilt as packets and handed to DRIVER.
// A packed point takes the coordinates its order word marks as repeated
// from the last point read.
void Replay(const std::vector<std::int32_t>& store, int count, gk::DriverEntry driver) {
  float last[3] = {0, 0, 0};
  int at = 0;
  while (at < count) {
    const int word = store[static_cast<size_t>(at++)];
    const int op = word % 16, cls = (word / 16) % 16, high = word / 256;
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderStatus] = 0;
    int n = 0;
    if (op == 5 && cls <= 11) {
      for (int k = 0; k < 3; ++k) {
        if (((high >> k) & 1) == 0) last[k] = std::bit_cast<float>(store[static_cast<size_t>(at++)]);
        o.set_real(gk::kOrderData + k, last[k]);
      }
      o.w[gk::kOrderWord] = word % 256;
      o.w[gk::kOrderCount] = 4;
      driver(gk::kCallOrder);
      continue;
    }
    if (op == 4 || op == 11) n = high;
    if (op == 5) n = 3;
    if (op == 7) n = (high + 1) / 2;
    ASSERT_LE(at + n, count) << "order " << word << " runs past the store";
    o.w[gk::kOrderWord] = word;
    o.w[gk::kOrderCount] = n + 1;
    for (int i = 0; i < n; ++i) o.w[gk::kOrderData + i] = store[static_cast<size_t>(at++)];
    driver(gk::kCallOrder);
  }
}

TEST_F(ScreenTest, CapturedPictureReplaysToTheSameRaster) {
  OpenScreen();
  BeginPicture();
  TestPicture();
  Control(7);
  const win::Raster live = Window();
  int lit = 0;
  for (win::Pixel p : live.pixels()) lit += p != win::kBlack;
  ASSERT_GT(lit, 2000);  // lines, a filled square, a marker and text

  std::vector<std::int32_t> store(2000, 0);
  const int handle = gk::RegisterStore(store.data(), static_cast<int>(store.size()));
  driver = DRVCAPT;
  Control(0);
  Control(2, {0, static_cast<int>(store.size()), 0, 1, handle, 1});
  Send(10, 1, 0);
  TestPicture();
  Control(5, {0});
  const int count = gk::Control().w[1];
  driver = DRVWSCR;
  ASSERT_GT(count, 0);
  ASSERT_LT(count, static_cast<int>(store.size()));

  TearDown();
  SetUp();
  OpenScreen();
  BeginPicture();
  Replay(store, count, DRVWSCR);
  Control(7);
  EXPECT_TRUE(Window() == live);
}

}  // namespace
