// Inside the picture store: the stored segment layout, the halfword reader
// and the decoder of stored orders that the replay and the pick search share.
//
// A segment at word S of a buffer: S its length in words, S+1 the identifier
// word (picture number in bits 0-27, slot - 1 in bits 28-29, bit 30 shown,
// bit 31 pickable), S+2 the picture context, S+3 the priority, S+4 and S+5
// the X and Y offsets (units), S+6.. the orders as halfwords, the first in
// the low 16 bits of a word.
#pragma once

#include <cstdint>

#include "graphics/kernel/picture/picture.h"

namespace gk::seg {

inline constexpr std::uint32_t kShownBit = 1u << 30;
inline constexpr std::uint32_t kPickBit = 1u << 31;
inline constexpr int kHeaderWords = 6;
inline constexpr int kLongForm = 0x400;

// A segment's words, bounds checked.
struct SegmentView {
  std::int32_t* w = nullptr;  // the buffer's word 1
  int n = 0;                  // words of the buffer
  int start = 0, last = 0;    // first and last word of the segment
  std::uint32_t id() const { return static_cast<std::uint32_t>(w[start]); }
  int context() const { return w[start + 1]; }
  int priority() const { return w[start + 2]; }
  int offset_x() const { return w[start + 3]; }
  int offset_y() const { return w[start + 4]; }
  std::int32_t& word(int position) { return w[position - 1]; }
};
// False when the segment does not lie inside its buffer.
bool View(SegmentRef ref, SegmentView& v);

// Reads halfwords from word FIRST to word LAST.
class HalfReader {
 public:
  HalfReader(const SegmentView& v, int first) : w_(v.w), pos_(first), last_(v.last) {}
  bool Next(int& h) {
    if (pos_ > last_) return false;
    const std::uint32_t word = static_cast<std::uint32_t>(w_[pos_ - 1]);
    h = high_ ? static_cast<int>(word >> 16) : static_cast<int>(word & 0xFFFF);
    if (high_) ++pos_;
    high_ = !high_;
    ++count_;
    return true;
  }
  // Halfwords read so far.
  int count() const { return count_; }

 private:
  const std::int32_t* w_;
  int pos_, last_;
  bool high_ = false;
  int count_ = 0;
};

// One stored order: its order word (points without the long-form mark), the
// halfwords after it, and for points the coordinates in units.
struct StoredOrder {
  int word = 0, op = 0, cls = 0, high = 0;
  int n = 0;
  int data[64] = {};
  int x = 0, y = 0;
};
// 1 an order read, 0 the end of the data, -1 an op that cannot be rebuilt
// or data ending inside an order.
int NextOrder(HalfReader& r, StoredOrder& o);

// The device's unit sizes in normalised units (device data reals 5 and 7; a
// Y size above 0.99 counts as the X size).
void UnitSizes(float& ux, float& uy);

// The pick search, run by G1DRV kinds 5, 7 and 9, and its end.
void PickStart();
void PickContinue();
void PickPolygon();
void PickEnd();
void ResetPick();

}  // namespace gk::seg
