// The picture store: recording the orders of an open segment as halfwords,
// replaying, drawing and erasing segments, and walking a device's segments in
// priority order.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/picture/segment_store.h"

namespace gk::seg {

namespace {

// Records the orders of an open segment as halfwords in a buffer area and later turns them back
// into orders for the current device. A control call hands over the area, Record packs arriving
// orders into it through Put, and End notes the length; an order that overflows stays pending and
// is finished in the next area. Showing, moving, erasing and redrawing lead to G1PLAY, which
// decodes with NextOrder, so Record and NextOrder must agree on the length of each stored order.
// All of it shares one static Store.
constexpr int kGuard = 12345;
constexpr int kMaxBuffers = 10;
constexpr int kPassTable = 50;
constexpr int kMaxPending = 50;
// Largest coordinate that can be stored. The long form divides by 16384, and (2^30 - 1) / 16384 is
// 65535, so the quotient still fits a halfword.
constexpr int kMaxUnits = (1 << 30) - 1;

struct Store {
  int mode = 0;              // segment mode, nothing is stored while 0
  int buffer = 0, seg = 0;   // the segment being recorded
  int next = 0, last = 0;    // next word and last usable word of the area
  bool high = false;         // the next halfword goes to the high half of next - 1
  std::vector<int> pending;  // the rest of an order that did not fit
  bool skip = false;         // the next order repeats the one just completed
  int ended_length = 0;      // length of the segment ended last
  bool shown_while_recording = false;
  int sel_buffer = 0, sel_start = 0;  // the segment selected by control 68
  int slot_state[4] = {};
};

Store& S() {
  static Store s;
  return s;
}

// Saves the packets around orders the store sends itself while the kernel
// is inside a send.
struct PacketGuard {
  OrderPacket order = Order();
  ControlPacket control = Control();
  ~PacketGuard() {
    Order() = order;
    Control() = control;
  }
};

// Fills the shared order packet and dispatches it, overwriting whatever order was being handled;
// callers inside a send need a PacketGuard. The count includes the order word, so 3 data words
// give a count of 4.
void SendOrder(int word, const std::int32_t* data, int n) {
  OrderPacket& o = Order();
  n = std::clamp(n, 0, kOrderWords - kOrderData);
  o.w[kOrderStatus] = 0;
  o.w[kOrderCount] = n + 1;
  o.w[kOrderWord] = word;
  for (int i = 0; i < n; ++i) o.w[kOrderData + i] = data[i];
  VXDISP(kCallOrder);
}
void SendWord(int op, int cls, int parameter) { SendOrder(OrderWord(op, cls, parameter), nullptr, 0); }
// Reals travel bit for bit in the integer data words. N must not exceed 16, the size of the local
// copy.
void SendRealOrder(int word, const float* v, int n) {
  std::int32_t d[16];
  for (int i = 0; i < n; ++i) d[i] = std::bit_cast<std::int32_t>(v[i]);
  SendOrder(word, d, n);
}

int CurrentContext() {
  const Kernel& k = K();
  return k.cur_slot > 0 ? k.slots[k.cur_slot - 1].window : 0;
}

// End uses this to tell that the orders of the picture were stored without being sent, so the
// finished segment still has to be drawn.
bool StoreOnly() {
  const Kernel& k = K();
  return k.record1 && !k.send_on;
}

int SlotOf(std::uint32_t id) { return static_cast<int>((id >> 28) & 3) + 1; }

// Appends halfwords to the area; false (with the rest pending) when the area
// is full.
bool Put(const int* h, int n) {
  Store& s = S();
  int nw = 0;
  std::int32_t* w = StoreWords(s.buffer, nw);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t half = static_cast<std::uint32_t>(h[i]) & 0xFFFF;
    // The low half of word next - 1 is already filled, so this halfword goes above it and takes no
    // new word.
    if (s.high && w && s.next - 1 >= 1 && s.next - 1 <= nw) {
      std::uint32_t& word = reinterpret_cast<std::uint32_t&>(w[s.next - 2]);
      word = (word & 0xFFFF) | (half << 16);
      s.high = false;
      continue;
    }
    if (!w || s.next > s.last || s.next > nw || s.next < 1) {
      s.high = false;
      // The rest starts with the halfword that found no room. Control66 writes it at the head of
      // the next area, and status 1 tells the sender that the order is not finished.
      s.pending.assign(h + i, h + n);
      if (static_cast<int>(s.pending.size()) > kMaxPending) s.pending.clear();
      Order().w[kOrderStatus] = 1;
      return false;
    }
    // Storing the whole word clears its high half. When the data ends on an odd count, that zero
    // half reads back as op 0, which the replay skips.
    w[s.next - 1] = static_cast<std::int32_t>(half);
    ++s.next;
    s.high = true;
  }
  return true;
}

// The comparison is written so that NaN fails it too and becomes 0. Coordinates below the origin
// are pulled to 0, since stored halfwords have no sign.
int Units(double v) {
  if (!(v > 0)) return 0;
  if (v >= kMaxUnits) return kMaxUnits;
  return static_cast<int>(v);
}

// The point scaling from window coordinates to units.
void Scaling(double f[2], double g[2]) {
  // Units are f * coordinate + g, with the 0.5 in g making the later truncation round. A window
  // from 0 to 100 on a viewport from 0 to 1 gives f = 81.92 and g = 0.5, so 25 becomes 2048.5 and
  // is stored as 2048.
  const Kernel& k = K();
  for (int a = 0; a < 2; ++a) {
    f[a] = kUnit * static_cast<double>(k.vp_w[a]) / k.win_w[a];
    const double vp0 = static_cast<double>(k.vp_c[a]) - k.vp_w[a] / 2.0;
    const double win0 = static_cast<double>(k.win_c[a]) - k.win_w[a] / 2.0;
    g[a] = kUnit * vp0 - win0 * f[a] + 0.5;
  }
}

void StorePoint(int word) {
  const OrderPacket& o = Order();
  double f[2], g[2];
  Scaling(f, g);
  const int x = Units(f[0] * o.real(kOrderData) + g[0]);
  const int y = Units(f[1] * o.real(kOrderData + 1) + g[1]);
  word &= 0xFFFF & ~kLongForm;
  // Both coordinates must fit the short form, otherwise both are split. 40000 is stored as 2 and
  // 7232, because 2 * 16384 + 7232 = 40000, and the long-form bit tells NextOrder to read four
  // halfwords instead of two.
  if (x < 32768 && y < 32768) {
    const int h[3] = {word, x, y};
    Put(h, 3);
  } else {
    const int h[5] = {word + kLongForm, x / 16384, x % 16384, y / 16384, y % 16384};
    Put(h, 5);
  }
}

// Stores the order word and N data words, each as a halfword.
void StoreOrderWords(int n) {
  // Put keeps the low 16 bits of each word, so data comes back from the store as 0 to 65535.
  const OrderPacket& o = Order();
  int h[kOrderWords];
  n = std::clamp(n, 0, kOrderWords - kOrderData);
  h[0] = o.w[kOrderWord];
  for (int i = 0; i < n; ++i) h[1 + i] = o.w[kOrderData + i];
  Put(h, n + 1);
}

void StoreValues(int n) {
  const OrderPacket& o = Order();
  int h[3] = {o.w[kOrderWord], 0, 0};
  for (int i = 0; i < n; ++i) {
    const double v = static_cast<double>(o.real(kOrderData + i)) * kUnit;
    // Values are held in 1/8192 steps and limited to 65535, just under 8.0; a negative or
    // non-finite value becomes 0.
    h[1 + i] = std::isfinite(v) ? static_cast<int>(std::clamp(v, 0.0, 65535.0)) : 0;
  }
  Put(h, n + 1);
}

bool IsRecorded(SegmentRef ref) {
  const Store& s = S();
  return s.buffer != 0 && ref.buffer == s.buffer && ref.start == s.seg;
}

SegmentRef Selected() { return {S().sel_buffer, S().sel_start}; }

// PICK decides whether the pickable bit follows the shown bit or keeps its state. The identifier
// word is changed in place, so the next G1WALK sees it at once.
void SetShown(SegmentRef ref, bool shown, bool pick) {
  SegmentView v;
  if (!View(ref, v)) return;
  std::uint32_t id = v.id();
  const std::uint32_t bits = kShownBit | (pick ? kPickBit : 0u);
  id = shown ? id | bits : id & ~bits;
  v.word(ref.start + 1) = static_cast<std::int32_t>(id);
}

// Replays every segment of the current device selected by MODE and CONTEXT.
int PlayCallback(SegmentRef ref) { return G1PLAY(ref) ? 1 : -1; }

void Redraw(int context) { G1WALK(1, context, PlayCallback); }

// Finds picture ID of SLOT.
bool FindPicture(int slot, int id, SegmentRef& ref) {
  std::vector<int> chain;
  if (!PictureChain(chain)) return false;
  // Directory keys hold slot and picture number without the shown and pickable bits. Picture 7 of
  // slot 2 has the key 268435456 + 7 = 268435463.
  const int key = ((slot - 1) << 28) + id;
  std::vector<std::pair<int, int>> leaves;
  for (int h : chain) {
    if (!StoredPictures(h, leaves)) return false;
    for (const auto& [k, pos] : leaves) {
      if (k == key) {
        ref = {h, pos};
        return true;
      }
    }
  }
  return false;
}

// Erases the selected segment at its old offset, stores the new one and draws it again. A hidden
// segment just gets the new offset.
void MoveSelected() {
  const OrderPacket& o = Order();
  const SegmentRef ref = Selected();
  SegmentView v;
  if (!View(ref, v)) return;
  const bool shown = v.id() & kShownBit;
  const bool selective = SlotWord(3) & 0x20;
  // Copied now because the erase below sends orders through the same packet that O refers to.
  float value[2] = {o.real(kOrderData), o.real(kOrderData + 1)};
  PacketGuard guard;
  if (shown) {
    const std::uint32_t id = v.id();
    // Without selective erase, G1SHOW clears the context and redraws its shown segments. This one
    // has to be hidden meanwhile or it would reappear at the old place; the saved identifier is
    // put back afterwards.
    if (!selective) SetShown(ref, false, true);
    G1SHOW(ref, 0);
    v.word(ref.start + 1) = static_cast<std::int32_t>(id);
  }
  for (int a = 0; a < 2; ++a) {
    // The offset goes into words S+4 and S+5 in units: 0.25 gives 2048.5 and is stored as 2048.
    // The clamp keeps the conversion to int in range.
    const double u = static_cast<double>(value[a]) * kUnit + 0.5;
    v.word(ref.start + 4 + a) = std::isfinite(u) ? static_cast<int>(std::clamp(u, -1.0e9, 1.0e9)) : 0;
  }
  if (shown) G1SHOW(ref, 1);
}

// Writes words S+2 to S+5: the context split into two halfwords, then zero priority and offsets.
// The length and identifier words are not written here, so the area must be positioned behind
// them.
void Begin() {
  Store& s = S();
  s.shown_while_recording = false;
  s.high = false;
  const int context = CurrentContext();
  const int h[8] = {context & 0xFFFF, (context >> 16) & 0xFFFF, 0, 0, 0, 0, 0, 0};
  Put(h, 8);
}

void End() {
  Store& s = S();
  s.high = false;
  s.ended_length = std::max(s.next - s.seg, 0);
  const SegmentRef ref{s.buffer, s.seg};
  // In mode 2 a segment that was stored without being sent is drawn now, unless G1SHOW already
  // displayed it during recording.
  if (s.mode == 2 && !s.shown_while_recording && StoreOnly()) {
    PacketGuard guard;
    G1SHOW(ref, 1);
  }
  s.mode = 0;
}

// Takes one order packet and stores it, acts on it or ignores it. Whatever is stored here needs a
// matching length in NextOrder, or the replay loses its place in the halfwords after it.
void Record() {
  Store& s = S();
  PickEnd();
  OrderPacket& o = Order();
  // Control66 has already completed this order from the pending halfwords; storing the repeat
  // would put it in the segment twice.
  if (s.skip) {
    s.skip = false;
    return;
  }
  const int word = o.w[kOrderWord];
  const int op = OrderOp(word), cls = OrderClass(word), high = OrderHigh(word);
  const bool storing = s.mode != 0 && s.buffer != 0;
  switch (op) {
    case 2:
      if (cls == 5) {
        PacketGuard guard;
        // The own context is read before the switch, so that it can be selected again after the
        // shown segments of context HIGH are redrawn.
        const int own = CurrentContext();
        SendWord(2, 3, high);
        Redraw(high);
        SendWord(2, 3, own);
      }
      break;
    case 3:
      if (storing) StoreOrderWords(0);
      break;
    case 4:
      if (storing && (cls == 4 || cls == 7)) StoreValues(2);
      if (storing && cls == 6) StoreValues(1);
      break;
    case 5:
      if (storing && cls < 10) StorePoint(word);
      break;
    case 6:
      if (cls < 2) MoveSelected();
      break;
    case 7:
      // HIGH counts items packed two to a data word, rounded up: 5 items take 3 words. NextOrder
      // uses the same formula.
      if (storing && cls == 1) StoreOrderWords((std::max(high, 0) + 1) / 2);
      break;
    case 8:
      if (cls == 10) {
        const int slot = std::max(K().cur_slot, 1);
        // Going back to state 0 from 2 or 3 makes up for the drawing that G1SHOW may have put off:
        // everything is cleared and the shown segments of all contexts are replayed.
        if (high == 0 && s.slot_state[slot - 1] > 1) {
          PacketGuard guard;
          SendWord(13, 0, 0);
          Redraw(-1);
        }
        s.slot_state[slot - 1] = high;
      } else if (storing) {
        StoreOrderWords(0);
      }
      break;
    case 9: {
      const SegmentRef ref = Selected();
      SegmentView v;
      if (View(ref, v) && (v.id() & kShownBit)) {
        PacketGuard guard;
        // The bits are cleared before the erase, because an erase done by redrawing the context
        // would otherwise bring the segment back.
        SetShown(ref, false, true);
        G1SHOW(ref, 0);
      }
      break;
    }
    case 10:
      if (!storing) break;
      if (word >> 4) {
        Begin();
      } else {
        End();
      }
      break;
    case 11:
      if (storing && cls != 1) StoreOrderWords(high);
      break;
    case 12:
      if (storing && cls < 4) StoreOrderWords(0);
      break;
    case 14:
      if (o.w[kOrderData] & 1) {
        SegmentRef ref;
        // Bit 0 of the data asks for a change and bit 8 chooses showing over hiding. The pickable
        // bit is left as it was.
        if (FindPicture(std::max(K().cur_slot, 1), word >> 4, ref)) {
          const bool draw = o.w[kOrderData] & 256;
          PacketGuard guard;
          SetShown(ref, draw, false);
          G1SHOW(ref, draw ? 1 : 0);
        }
      }
      break;
    case 15: {
      SegmentView v;
      if (View(Selected(), v)) v.word(Selected().start + 3) = o.w[kOrderData];
      break;
    }
    default: break;
  }
}

// Takes over the area to record into: start in word 6, length in word 2, words already used in
// word 3. An area of 50 words from word 101 with 6 used gives next = 107 and last = 150. An area
// outside its buffer turns recording off and drops pending halfwords.
void Control66() {
  Store& s = S();
  const ControlPacket& c = Control();
  const int mode = c.w[4] & 7;
  if (mode != 0) PickEnd();
  int n = 0;
  const bool valid = StoreWords(c.w[5], n) != nullptr && c.w[6] >= 1 && c.w[2] >= 1 &&
                     static_cast<std::int64_t>(c.w[6]) + c.w[2] - 1 <= n;
  const bool continuing = !s.pending.empty();
  s.mode = valid ? mode : 0;
  if (!valid) {
    s.pending.clear();
    return;
  }
  s.buffer = c.w[5];
  // A continued segment keeps its first start, from which End counts the length.
  if (!continuing) s.seg = c.w[6];
  s.next = c.w[6] + std::clamp(c.w[3], 0, c.w[2]);
  s.last = c.w[6] + c.w[2] - 1;
  s.high = false;
  if (continuing && s.mode != 0) {
    const std::vector<int> rest = std::move(s.pending);
    s.pending.clear();
    // If the rest overflows again, Put has made it pending once more, and SKIP stays off until the
    // order is complete.
    if (Put(rest.data(), static_cast<int>(rest.size()))) s.skip = true;
  }
}

void ControlKind() {
  ControlPacket& c = Control();
  switch (c.w[0] % 256) {
    case kCtlNewPicture: Control66(); break;
    case kCtlAnnounce:
      PickEnd();
      S().sel_buffer = c.w[3];
      S().sel_start = c.w[4];
      break;
    case kCtlEndPicture: c.w[1] = S().ended_length; break;
    default: break;
  }
}

void DrawOne() {
  const OrderPacket& o = Order();
  // The reference is read from the packet before the first send overwrites it.
  const SegmentRef ref{o.w[kOrderData], o.w[kOrderData + 1]};
  PacketGuard guard;
  SendWord(13, 4, 1);
  G1SHOW(ref, 1);
  SendWord(13, 4, 0);
}

}  // namespace

// Positions count from 1, so word S is w[S - 1]. A length of 2 to 5 fills V but still returns
// false, as the header is incomplete; callers must test the result before using V.
bool View(SegmentRef ref, SegmentView& v) {
  int n = 0;
  std::int32_t* w = StoreWords(ref.buffer, n);
  if (!w || ref.start < 1 || static_cast<std::int64_t>(ref.start) + kHeaderWords - 1 > n) return false;
  const int len = w[ref.start - 1];
  if (len < 2 || static_cast<std::int64_t>(ref.start) + len - 1 > n) return false;
  v.w = w;
  v.n = n;
  v.start = ref.start;
  v.last = ref.start + len - 1;
  return len >= kHeaderWords;
}

// Reads the order word, works out from it how many halfwords follow, then fetches them. Data that
// runs out before an order word is a normal end; running out later is -1.
int NextOrder(HalfReader& r, StoredOrder& o) {
  int h = 0;
  if (!r.Next(h)) return 0;
  o.word = h;
  o.op = OrderOp(h);
  o.cls = OrderClass(h);
  o.high = OrderHigh(h);
  o.n = 0;
  int need = 0;
  switch (o.op) {
    case 0:
    case 3:
    case 8:
    case 12: need = 0; break;
    case 4:
      if (o.cls == 4 || o.cls == 7) {
        need = 2;
      } else if (o.cls == 6) {
        need = 1;
      } else {
        return -1;
      }
      break;
    case 5: need = (h & kLongForm) ? 4 : 2; break;
    case 7: need = (o.high + 1) / 2; break;
    case 11: need = o.high; break;
    default: return -1;
  }
  if (need > static_cast<int>(std::size(o.data))) return -1;
  for (int i = 0; i < need; ++i) {
    if (!r.Next(o.data[i])) return -1;
  }
  o.n = need;
  if (o.op == 5) {
    if (h & kLongForm) {
      // The long-form mark lies inside the bits OrderHigh reads, so HIGH is taken again once the
      // mark is removed.
      o.word = h & ~kLongForm;
      o.high = OrderHigh(o.word);
      o.x = o.data[0] * 16384 + o.data[1];
      o.y = o.data[2] * 16384 + o.data[3];
    } else {
      o.x = o.data[0];
      o.y = o.data[1];
    }
  }
  return 1;
}

void UnitSizes(float& ux, float& uy) {
  PacketGuard guard;
  int ival[1];
  float r[7] = {};
  VXDDAT(ival, 0, r, 7);
  ux = r[4] > 0 ? r[4] : 1.0f;
  uy = r[6] > 0.99f ? ux : (r[6] > 0 ? r[6] : ux);
}

// Sends the current viewport and window where they apply, then the decoded orders with points
// mapped back to window coordinates. The shown bit is not looked at, which lets a hidden segment
// be replayed for an erase.
bool G1PLAY(SegmentRef ref) {
  Kernel& k = K();
  SegmentView v;
  if (!View(ref, v)) {
    VXERR(233, 0);
    return false;
  }
  if (k.viewport_axes > 0 && k.picture == 0) {
    const float d[6] = {k.vp_w[0], k.vp_c[0], k.vp_w[1], k.vp_c[1], k.vp_w[2], k.vp_c[2]};
    SendRealOrder(OrderWord(4, 9, 6), d, 6);
  }
  if (k.dim > 0) {
    const float d[6] = {k.win_w[0], k.win_c[0], k.win_w[1], k.win_c[1], k.win_w[2], k.win_c[2]};
    SendRealOrder(OrderWord(4, 11, 6), d, 6);
  }
  const bool open = k.picture != 0;
  if (open) {
    SendWord(10, 1, 0);
  } else {
    SendWord(13, 1, 0);
  }
  double sx[2], sc[2];
  for (int a = 0; a < 2; ++a) {
    // The inverse of Scaling, using the window and viewport in force now. With a window from 0 to
    // 100 on a viewport from 0 to 1, the stored 2048 gives 2048 / 8192 * 100 = 25.
    sx[a] = static_cast<double>(k.win_w[a]) / k.vp_w[a];
    sc[a] = (static_cast<double>(k.win_c[a]) - k.win_w[a] / 2.0) -
            (static_cast<double>(k.vp_c[a]) - k.vp_w[a] / 2.0) * sx[a];
  }
  const int off[2] = {v.offset_x(), v.offset_y()};
  bool units_known = false;
  float unit[2] = {1, 1};
  HalfReader r(v, ref.start + kHeaderWords);
  StoredOrder o;
  bool ok = true;
  for (;;) {
    const int got = NextOrder(r, o);
    if (got == 0) break;
    if (got < 0) {
      ok = false;
      break;
    }
    switch (o.op) {
      case 0:
      case 3: break;
      case 4: {
        float vals[2];
        for (int i = 0; i < o.n; ++i) vals[i] = static_cast<float>(o.data[i]) / kUnit;
        SendRealOrder(o.word, vals, o.n);
        break;
      }
      case 5: {
        const double X = static_cast<double>(o.x) + off[0], Y = static_cast<double>(o.y) + off[1];
        const float p[3] = {static_cast<float>(X / kUnit * sx[0] + sc[0]),
                            static_cast<float>(Y / kUnit * sx[1] + sc[1]), 0};
        SendRealOrder(o.word, p, 3);
        break;
      }
      case 7:
      case 11: {
        std::int32_t d[64];
        for (int i = 0; i < o.n; ++i) d[i] = o.data[i];
        // In these classes the first two data words are a position in device units, so the
        // segment's offset is converted to them: 2048 units are 0.25, which at a unit size of
        // 0.001 adds 250. The device is asked for its unit sizes once per replay, when first
        // needed.
        if (o.op == 11 && o.cls >= 4 && o.cls <= 8 && o.n >= 2 && (off[0] != 0 || off[1] != 0)) {
          if (!units_known) {
            UnitSizes(unit[0], unit[1]);
            units_known = true;
          }
          for (int a = 0; a < 2; ++a)
            d[a] += static_cast<int>(std::lround(off[a] / static_cast<double>(kUnit) / unit[a]));
        }
        SendOrder(o.word, d, o.n);
        break;
      }
      default: SendOrder(o.word, nullptr, 0); break;
    }
  }
  // Sent even after bad data, so that the opening order above has its counterpart.
  if (open) SendWord(10, 0, 0);
  if (!ok) {
    VXERR(233, 0);
    return false;
  }
  return true;
}

// Draws or erases one segment in its own context, then restores the caller's context and sends an
// update. For an erase by redrawing, the caller must have cleared the shown bit first.
void G1SHOW(SegmentRef ref, int mode) {
  Store& s = S();
  Kernel& k = K();
  SegmentView v;
  if (!View(ref, v)) return;
  const int slot = SlotOf(v.id());
  // State 1 puts off erases, state 2 draws as well. State 3 marks that something was put off, and
  // from then on both wait until Record sees the slot return to state 0.
  if (s.slot_state[slot - 1] > mode) {
    s.slot_state[slot - 1] = 3;
    return;
  }
  if (IsRecorded(ref)) s.shown_while_recording = true;
  const int id = static_cast<int>(v.id() & 0x0FFFFFFF);
  // While another picture is open, the display orders are bracketed by this pair.
  const bool suspend = k.picture != 0 && k.picture != id;
  if (suspend) SendWord(13, 2, 1);
  const int own = CurrentContext();
  const int context = v.context();
  if (context != own) SendWord(2, 3, context);
  if (mode != 0) {
    G1PLAY(ref);
  } else if (SlotWord(3) & 0x20) {
    SendWord(13, 3, 1);
    G1PLAY(ref);
    SendWord(13, 3, 0);
  } else {
    SendWord(13, 0, context);
    Redraw(context);
  }
  if (context != own) SendWord(2, 3, own);
  if (suspend) SendWord(13, 2, 0);
  Control().w[0] = kCtlUpdate;
  VXDISP(kCallControl);
}

// Collects the matching segments, sorts them by rank and then calls back. It returns the index of
// the call that stopped the walk, or -1 at the end or on an error. The list is built anew each
// time, so resuming with FROM relies on unchanged priorities and shown bits.
int G1WALK(int mode, int context, WalkCallback callback, int from) {
  Kernel& k = K();
  if (k.cur_slot <= 0) return -1;
  std::vector<int> chain;
  if (!PictureChain(chain)) return -1;
  struct Entry {
    SegmentRef ref;
    int rank;
    int context;
  };
  std::vector<Entry> list;
  std::vector<std::pair<int, int>> leaves;
  for (size_t b = 0; b < chain.size(); ++b) {
    int n = 0;
    const std::int32_t* w = StoreWords(chain[b], n);
    // The last word of a buffer must hold the guard value; a different value, or an eleventh
    // buffer in the chain, ends the walk with error 194.
    if (b >= kMaxBuffers || !w || w[n - 1] != kGuard) {
      VXERR(194, chain[b]);
      return -1;
    }
    if (!StoredPictures(chain[b], leaves)) return -1;
    for (const auto& [key, pos] : leaves) {
      if (((key >> 28) & 3) + 1 != k.cur_slot) continue;
      SegmentView v;
      if (!View({chain[b], pos}, v)) continue;
      const std::uint32_t id = v.id();
      if (mode == 1 && !(id & kShownBit)) continue;
      if (mode == 3 && (id & (kShownBit | kPickBit)) != (kShownBit | kPickBit)) continue;
      if (context != -1 && v.context() != context) continue;
      const int priority = std::clamp(v.priority(), 0, 32767);
      // A pick walk runs from the highest priority down, so the rank is inverted: priority 5 gets
      // rank 32762.
      list.push_back({{chain[b], pos}, mode == 3 ? 32767 - priority : priority, v.context()});
    }
  }
  // Passes over the lists with a sorted table of at most 50 entries.
  std::vector<int> order;
  std::vector<bool> called(list.size(), false);
  for (int pass_rank = 0;;) {
    std::vector<int> table;
    int lowest_left = INT_MAX;
    for (size_t i = 0; i < list.size(); ++i) {
      if (called[i]) continue;
      const int r = list[i].rank;
      // Segments of the lowest rank left over by the previous pass go straight to the output, so
      // many of equal rank cannot overflow the table again. Equal ranks keep their directory
      // order.
      if (r == pass_rank) {
        order.push_back(static_cast<int>(i));
        called[i] = true;
        continue;
      }
      auto at = std::upper_bound(table.begin(), table.end(), r, [&](int rank, int j) { return rank < list[j].rank; });
      table.insert(at, static_cast<int>(i));
      if (static_cast<int>(table.size()) > kPassTable) {
        // The entry pushed out has the highest rank in the table. The lowest rank pushed out
        // becomes the start of the next pass, and a pass that pushes out nothing is the last.
        lowest_left = std::min(lowest_left, list[table.back()].rank);
        table.pop_back();
      }
    }
    for (int i : table) {
      order.push_back(i);
      called[i] = true;
    }
    if (lowest_left == INT_MAX) break;
    pass_rank = lowest_left;
  }
  int selected = -2;
  for (size_t n = static_cast<size_t>(std::max(from, 0)); n < order.size(); ++n) {
    const Entry& e = list[order[n]];
    // When walking all contexts, the segment's context is selected before its callback. SELECTED
    // starts at -2 on each call, so a resumed walk selects it again too.
    if (context == -1 && e.context != selected) {
      SendWord(2, 3, e.context);
      selected = e.context;
    }
    if (callback(e.ref) < 0) return static_cast<int>(n);
  }
  return -1;
}

void ResetForTests() {
  S() = Store{};
  ResetPick();
}

}  // namespace gk::seg

using namespace gk;
using namespace gk::seg;

void G1DRV(int kind) {
  switch (kind) {
    case kCallOrder: Record(); break;
    case kCallControl: ControlKind(); break;
    case 5: PickStart(); break;
    case 6: {
      PickEnd();
      PacketGuard guard;
      Redraw(CurrentContext());
      break;
    }
    case 7: PickContinue(); break;
    case 8: DrawOne(); break;
    case 9: PickPolygon(); break;
    default: break;
  }
}
