// Picture segments: the stored halfword forms, an order split at the end of
// a recording area, redraws in priority order, damaged segments, erasing
// without selective erase, and the pick search in each aperture mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;

std::vector<int> errors;
void Collect(int record[7]) { errors.push_back(record[0] * 10 + record[3]); }

class SegmentTest : public gktest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    errors.clear();
    buffer_.assign(20000, 0);
  }
  // A store-only device keeping its pictures in one buffer.
  void StoringDevice(int caps = 0) {
    Open(caps, 0, 4);
    RETAIN(1);
    NITBUF(buffer_.data(), static_cast<int>(buffer_.size()));
  }
  int Word(int position) const { return buffer_[static_cast<size_t>(position - 1)]; }
  // The record positions of the stored pictures, by picture number.
  int Position(int picture) const {
    for (int pos = 10; pos <= buffer_[1];) {
      const int len = Word(pos);
      if ((static_cast<unsigned>(Word(pos + 1)) & 0x0FFFFFFF) == static_cast<unsigned>(picture)) return pos;
      pos += std::max(len, 2);
    }
    return 0;
  }
  // The halfwords of the orders stored in the picture's segment.
  std::vector<int> Halfwords(int picture) const {
    const int s = Position(picture);
    std::vector<int> h;
    for (int pos = s + 6; pos < s + Word(s); ++pos) {
      const unsigned w = static_cast<unsigned>(Word(pos));
      h.push_back(static_cast<int>(w & 0xFFFF));
      h.push_back(static_cast<int>(w >> 16));
    }
    return h;
  }
  // A picture drawing a short line from (X, Y).
  void Stroke(int picture, float x, float y, int name = 0) {
    BGNPIC(picture);
    if (name) BGNNAM(name);
    LINE3(x, y, 0, 0);
    LINE3(x + 0.01f, y, 0, 1);
    if (name) ENDNAM();
    ENDPIC();
  }
  // The x of every replayed move, in listing order from FROM on.
  std::vector<std::string> Moves(size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < Listing().size(); ++i) {
      if (Listing()[i].rfind("order 5/1:", 0) == 0) out.push_back(Listing()[i]);
    }
    return out;
  }

  std::vector<int> buffer_;
};

TEST_F(SegmentTest, PointsAreStoredInShortAndLongForm) {
  StoringDevice();
  BGNPIC(5);
  LINE3(0.5f, 0.25f, 0, 0);
  LINE3(0.99999f, 0.25f, 0, 1);
  LINE3(5.0f, 0.25f, 0, 1);   // beyond 4 units: the long form
  LINE3(-0.5f, 0.25f, 0, 1);  // negative: clamped to 0
  ENDPIC();
  const int s = Position(5);
  ASSERT_GT(s, 0);
  EXPECT_EQ(Word(s + 2), 1);  // the device window as the picture context
  EXPECT_EQ(Word(s + 3), 0);
  const std::vector<int> h = Halfwords(5);
  const std::vector<int> want = {5 + 16, 4096,          2048, 5 + 48, 8192,   2048, 5 + 48 + 1024,
                                 2,      40960 - 32768, 0,    2048,   5 + 48, 0,    2048};
  ASSERT_GE(h.size(), want.size());
  EXPECT_EQ(std::vector<int>(h.begin(), h.begin() + static_cast<long>(want.size())), want);
  // ENDPIC answers the segment's length for the record.
  EXPECT_EQ(Word(s), 6 + 7);
}

TEST_F(SegmentTest, AnOrderSplitAtTheAreaEndIsStoredOnce) {
  std::vector<int> b(1000);
  NITBUF(b.data(), 1000);
  const int handle = gk::K().buf_head;
  auto area = [&](int start, int length) {
    gk::ControlPacket& c = gk::Control();
    c.w[0] = gk::kCtlNewPicture;
    c.w[2] = length, c.w[3] = 0, c.w[4] = 1, c.w[5] = handle, c.w[6] = start;
    G1DRV(gk::kCallControl);
  };
  auto order = [&](int word, std::vector<int> data) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderStatus] = 0;
    o.w[gk::kOrderWord] = word;
    o.w[gk::kOrderCount] = static_cast<int>(data.size()) + 1;
    for (size_t i = 0; i < data.size(); ++i) o.w[gk::kOrderData + i] = data[i];
    G1DRV(gk::kCallOrder);
    return o.w[gk::kOrderStatus];
  };
  area(100, 7);
  EXPECT_EQ(order(10 + 16 * 3, {}), 0);  // begin: the header fills words 100-103
  const int a = gk::OrderWord(11, 6, 4), b2 = gk::OrderWord(11, 6, 5), c = gk::OrderWord(11, 6, 1);
  EXPECT_EQ(order(a, {7, 8, 9, 10}), 0);     // words 104, 105 and the low half of 106
  EXPECT_EQ(order(b2, {1, 2, 3, 4, 5}), 1);  // its order word fits, the rest waits
  area(200, 10);
  EXPECT_EQ(order(b2, {1, 2, 3, 4, 5}), 0);  // the repeat is skipped
  EXPECT_EQ(order(c, {6}), 0);
  const auto half = [&](int pos, int which) {
    return static_cast<int>((static_cast<unsigned>(b[pos - 1]) >> (16 * which)) & 0xFFFF);
  };
  std::vector<int> got;
  for (int pos : {104, 105, 106}) got.insert(got.end(), {half(pos, 0), half(pos, 1)});
  for (int pos : {200, 201, 202, 203}) got.insert(got.end(), {half(pos, 0), half(pos, 1)});
  EXPECT_EQ(got, (std::vector<int>{a, 7, 8, 9, 10, b2, 1, 2, 3, 4, 5, c, 6, 0}));
}

TEST_F(SegmentTest, RedrawFollowsPriorityInPassesAndKeepsListOrderForTies) {
  StoringDevice();
  constexpr int kCount = 60;
  std::vector<int> priority(kCount + 2);
  for (int i = 1; i <= kCount; ++i) priority[static_cast<size_t>(i)] = (i * 37) % kCount;
  priority[kCount + 1] = priority[7];  // a tie, later in the lists than picture 7
  for (int i = 1; i <= kCount + 1; ++i) {
    Stroke(i, static_cast<float>(i) / 128, 0.5f);
    buffer_[static_cast<size_t>(Position(i) + 2)] = priority[static_cast<size_t>(i)];
  }
  const size_t from = Listing().size();
  G1BUF(5, 6);
  std::vector<int> order(kCount + 1);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return priority[static_cast<size_t>(a)] < priority[static_cast<size_t>(b)]; });
  const std::vector<std::string> moves = Moves(from);
  ASSERT_EQ(moves.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    char want[64];
    std::snprintf(want, sizeof want, "order 5/1: %g 0.5 0", static_cast<float>(order[i]) / 128);
    EXPECT_EQ(moves[i], want) << "call " << i;
  }
}

TEST_F(SegmentTest, ADamagedSegmentEndsTheReplayWithError23) {
  StoringDevice();
  Stroke(1, 0.2f, 0.2f);
  const int s = Position(1);
  buffer_[static_cast<size_t>(s + 5)] = 6;  // op 6 where the first order word stands
  EXPECT_EQ(FatalCode([] { G1BUF(5, 6); }), 233);
}

TEST_F(SegmentTest, EraseWithoutSelectiveEraseRedrawsTheOthers) {
  gk::SetErrorReport(Collect);
  for (const int caps : {0, 0x20}) {
    SetUp();
    gk::SetErrorReport(Collect);
    StoringDevice(caps);
    Stroke(1, 0.125f, 0.125f);
    Stroke(2, 0.25f, 0.25f);
    Stroke(3, 0.375f, 0.375f);
    const size_t from = Listing().size();
    BGNPIC(2);  // the old picture 2 is deleted first
    const std::vector<std::string> lines = Since(from);
    const auto at = std::find(lines.begin(), lines.end(), caps ? "order 13/3 1" : "order 13/0 1");
    ASSERT_NE(at, lines.end()) << caps;
    const std::vector<std::string> moves = Moves(from);
    if (caps) {
      EXPECT_EQ(moves, (std::vector<std::string>{"order 5/1: 0.25 0.25 0"}));  // only the erased one again
    } else {
      EXPECT_EQ(moves, (std::vector<std::string>{"order 5/1: 0.125 0.125 0", "order 5/1: 0.375 0.375 0"}));
    }
    EXPECT_EQ(errors, (std::vector<int>{102}));
    ENDPIC();
  }
}

class PickTest : public SegmentTest {
 protected:
  // The answer of a search at (X, Y) with the sizes S1, S2.
  std::vector<int> Pick(float x, float y, float s1, float s2, int kind = 5) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderWord] = -1;
    o.set_real(gk::kOrderData, x);
    o.set_real(gk::kOrderData + 1, y);
    o.set_real(gk::kOrderData + 2, s1);
    o.set_real(gk::kOrderData + 3, s2);
    G1DRV(kind);
    std::vector<int> answer(o.w + gk::kHitList, o.w + gk::kHitList + 3);
    return answer;
  }
  void Polygon(const std::vector<float>& xy) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderData] = 1;
    o.w[gk::kOrderData + 1] = static_cast<int>(xy.size() / 2);
    for (size_t i = 0; i < xy.size(); ++i) o.set_real(gk::kOrderData + 2 + static_cast<int>(i), xy[i]);
    G1DRV(9);
  }
  // A picture of lines, each a group of its own name unless GROUP is given.
  void Lines(int picture, const std::vector<std::vector<float>>& lines, int group = 0) {
    BGNPIC(picture);
    if (group) BGNNAM(group);
    int name = 10 * picture;
    for (const auto& l : lines) {
      if (!group) BGNNAM(++name);
      LINE3(l[0], l[1], 0, 0);
      LINE3(l[2], l[3], 0, 1);
      if (!group) ENDNAM();
    }
    if (group) ENDNAM();
    ENDPIC();
    LPSPIC(picture, 1);
  }
};

TEST_F(PickTest, RectangleApertureFindsTheSegmentAndName) {
  StoringDevice();
  const float x = 4100 / 8192.0f, y0 = 3000 / 8192.0f, y1 = 5000 / 8192.0f;
  Lines(1, {{x, y0, x, y1}});
  BGNPIC(2);  // outside every group: never hit
  LINE3(0.49f, 0.5f, 0, 0);
  LINE3(0.51f, 0.5f, 0, 1);
  ENDPIC();
  LPSPIC(2, 1);
  EXPECT_EQ(Pick(0.5f, 0.5f, 0.02f, 0.02f), (std::vector<int>{1, 11, 0}));
  EXPECT_EQ(Pick(0.45f, 0.5f, 0.02f, 0.02f), (std::vector<int>{0, 0, 0}));
  LPSPIC(1, 0);  // no longer pickable
  EXPECT_EQ(Pick(0.5f, 0.5f, 0.02f, 0.02f), (std::vector<int>{0, 0, 0}));
}

TEST_F(PickTest, PolygonAperturesTouchOrEnclose) {
  StoringDevice();
  // A square of side 0.04 around the pick point.
  Polygon({-0.02f, -0.02f, 0.02f, -0.02f, 0.02f, 0.02f, -0.02f, 0.02f});
  Lines(1, {{0.4f, 0.5f, 0.6f, 0.5f}});                                          // crosses the square
  Lines(2, {{0.30f, 0.3f, 0.31f, 0.3f}});                                        // inside a square at (0.3, 0.3)
  Lines(3, {{0.695f, 0.7f, 0.705f, 0.7f}, {0.69f, 0.69f, 0.8f, 0.69f}}, 30);     // one inside, one crossing
  Lines(4, {{0.295f, 0.7f, 0.305f, 0.7f}, {0.30f, 0.695f, 0.30f, 0.705f}}, 40);  // both inside
  struct Case {
    float x, y, s1;
    std::vector<int> want;
  } cases[] = {
      {0.5f, 0.5f, -15, {1, 11, 0}},                                // touch: the line crosses the polygon
      {0.5f, 0.5f, -25, {0, 0, 0}},                                 // enclosed primitive: one end is outside
      {0.7f, 0.7f, -25, {3, 30, 0}},                                // the short line lies inside
      {0.7f, 0.7f, -35, {0, 0, 0}},                                 // enclosed group: the other line crosses
      {0.3f, 0.7f, -35, {4, 40, 0}},                                // the whole group inside
      {0.3f, 0.3f, -35, {2, 21, 0}}, {0.1f, 0.1f, -15, {0, 0, 0}},  // nothing near
  };
  for (const Case& c : cases) EXPECT_EQ(Pick(c.x, c.y, c.s1, 0), c.want) << c.x << " " << c.y << " " << c.s1;
}

TEST_F(PickTest, ContinuationSkipsTheRestOfTheGroup) {
  StoringDevice();
  // Two lines through the pick point in group 7, then group 8.
  BGNPIC(1);
  BGNNAM(7);
  LINE3(0.5f, 0.4f, 0, 0);
  LINE3(0.5f, 0.6f, 0, 1);
  LINE3(0.4f, 0.5f, 0, 0);
  LINE3(0.6f, 0.5f, 0, 1);
  ENDNAM();
  BGNNAM(8);
  LINE3(0.45f, 0.45f, 0, 0);
  LINE3(0.55f, 0.55f, 0, 1);
  ENDNAM();
  ENDPIC();
  LPSPIC(1, 1);
  EXPECT_EQ(Pick(0.5f, 0.5f, 0.02f, 0.02f), (std::vector<int>{1, 7, 0}));
  EXPECT_EQ(Pick(0.5f, 0.5f, 0.02f, 0.02f, 7), (std::vector<int>{1, 8, 0}));
  EXPECT_EQ(Pick(0.5f, 0.5f, 0.02f, 0.02f, 7), (std::vector<int>{0, 0, 0}));
  // Without a search in progress the continuation answers -1.
  Pick(0.5f, 0.5f, 0.02f, 0.02f, 7);
  EXPECT_EQ(gk::Order().w[gk::kOrderWord], -1);
}

TEST(PictureDispatch, LibrariesAreNeverOpen) {
  gk::ResetForTests();
  gk::SetErrorReport(Collect);
  errors.clear();
  for (int code : {1, 2, 3, 4}) G1LIB(code, 0);
  G1LIB(5, 0);
  EXPECT_EQ(errors, (std::vector<int>{332, 332, 332, 332}));
  gk::ResetForTests();
}

}  // namespace
