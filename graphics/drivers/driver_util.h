// What the drivers share inside the library: reading the packets, the
// device options of the open, the output handle, the output sinks and the
// window-to-device mapping.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphics/kernel/driver_protocol.h"

namespace dv {

// ---- Packets ----

// The order in the order packet, every count bounded by the packet.
struct OrderView {
  int word = 0;
  int op = 0;
  int cls = 0;    // (word / 16) mod 16
  int high = 0;   // word / 256: count or parameter
  int n = 1;      // word count (order word and data words), 1..126
  int ndata = 0;  // n - 1
  int d(int i) const { return i >= 1 && i <= ndata ? gk::Order().w[gk::kOrderData + i - 1] : 0; }
  float r(int i) const { return i >= 1 && i <= ndata ? gk::Order().real(gk::kOrderData + i - 1) : 0.0f; }
};
OrderView ReadOrder();

inline int ControlFunction() { return ((gk::Control().w[0] % 64) + 64) % 64; }
// Integer option K (1-10) as the open control carries it.
inline int Option(int k) { return gk::Control().w[6 + k]; }
// Device variant of the open control (packet word 1 modulo MOD).
inline int Variant(int mod) { return gk::Control().w[1] % mod; }
// The output handle: option 1 whenever it is set, else the variant (at
// least 1).
inline int OutputHandle(int mod) { return Option(1) != 0 ? Option(1) : std::max(Variant(mod), 1); }

// The controls the drivers share: 64 OPEN, 65 DATA, 67 the pending error
// (answered in control word 1, then cleared); any other function to OTHER
// when there is one.
void SharedControls(void (*open)(), void (*data)(), int& pending, void (*other)(int function));

// Device data answer: the first min(control word 1, NI) integers into the
// order packet's integer area, the first min(control word 3, NR) reals into
// its real area.
void AnswerDeviceData(const int* ints, int ni, const float* reals, int nr);

// Characters of a text order: two per data word, the first in bits 8-15;
// at most what the packet holds.
std::string TextOfOrder(const OrderView& o, int count);

// Truncation toward zero of a real, saturated at the integer range.
inline int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<int>(v);
}

// ---- Window-to-device mapping ----
// Boxes as width and centre per axis (orders 4/9 and 4/11).
struct Mapping {
  float vp[4] = {1, 0.5f, 1, 0.5f};
  float win[4] = {1, 0.5f, 1, 0.5f};
  double sx = 1, sy = 1, ox = 0, oy = 0;
  bool valid = false;
  void Reset() { *this = Mapping{}; }
  // Scales by W across and H up.
  void Compute(double w, double h) {
    sx = win[0] != 0 ? vp[0] / static_cast<double>(win[0]) * w : 0.0;
    sy = win[2] != 0 ? vp[2] / static_cast<double>(win[2]) * h : 0.0;
    ox = vp[1] * w - win[1] * sx;
    oy = vp[3] * h - win[3] * sy;
    valid = true;
  }
  // Orders 4/8-4/11: a viewport box makes the mapping invalid, a window box
  // computes it at once with W across and H up.
  void BoxOrder(const OrderView& o, double w, double h) {
    if (o.cls == 8 || o.cls == 9) {
      SetBox(vp, o);
      valid = false;
    } else if (o.cls == 10 || o.cls == 11) {
      SetBox(win, o);
      Compute(w, h);
    }
  }
  double X(float x) const { return sx * x + ox; }
  double Y(float y) const { return sy * y + oy; }

 private:
  static void SetBox(float* box, const OrderView& o) {
    for (int i = 0; i < 4; ++i) box[i] = o.r(i + 1);
  }
};

// ---- Output ----

// Where a byte driver's output goes: a byte handle of VXSOPN (0 and 1 the
// terminal), or an open formatted record unit written line by line.
class ByteSink {
 public:
  // False when HANDLE reaches neither.
  bool Attach(int handle);
  void Detach() { *this = ByteSink{}; }
  bool attached() const { return kind_ != Kind::kNone; }
  bool failed() const { return failed_; }
  // The first failed write is reported once, with the file's name.
  void Write(const char* bytes, std::size_t n);
  // Writes a partial last line of a record unit.
  void Finish();
  // A provisional end: the bytes written between BeginTail and EndTail stay
  // in the file until the next Write, which takes them back first, so that
  // the file is a complete document between pictures. Only a regular file
  // takes a tail; false (and nothing to write) for other outputs.
  bool BeginTail();
  void EndTail();

 private:
  enum class Kind { kNone, kHandle, kRecordUnit };
  // Takes a provisional end back; false when that failed.
  bool DropTail();
  Kind kind_ = Kind::kNone;
  int handle_ = -1;
  bool failed_ = false;
  std::string line_;
  long long tail_ = -1;   // where the provisional end begins
  bool in_tail_ = false;  // being written
};

// True when UNIT is open for sequential output of FORM (true: unformatted).
bool RecordUnitOpen(int unit, bool unformatted);

// Reports the first failed record write of a plot file once: WHO, the file
// name of UNIT and the I/O status text.
void ReportWriteFailure(std::string_view who, int unit, int iostat);

// The line " <WHO>: <WHY>" and the handle or unit, on the kernel's message
// line, for an output that is refused at the open.
void ReportRefusedOutput(std::string_view who, std::string_view why, int handle);

// ---- Characters ----

// The twelve national positions of the ISO 646 character sets.
inline constexpr char kNationalPositions[12] = {'#', '$', '@', '[', '\\', ']', '^', '`', '{', '|', '}', '~'};
// The Latin-1 code that national set SET (2-11) puts at position I (0-11),
// 0 when the set keeps the character.
int NationalLatin1(int set, int i);
// The position (0-11) at which national set SET holds Latin-1 code C, -1
// when none does.
int NationalPosition(int set, int c);

// The stroke markers of the plot-file drivers on a 5 by 5 grid: calls
// F(gx, gy, pen_down) for each stroke point of symbol T (above 8: 0; 8 the
// plus and then the cross).
template <typename F>
void MarkerStrokes(int t, F f) {
  // x in bits 3-5, y in bits 0-2, bit 6 pen down.
  static constexpr unsigned char kStrokes[8][10] = {
      {0011, 0113, 0133, 0131, 0111}, {0000, 0140, 0124, 0100},
      {0020, 0144, 0104, 0120},       {0020, 0124, 0002, 0142},
      {0000, 0144, 0004, 0140},       {0000, 0140, 0144, 0104, 0100},
      {0020, 0142, 0124, 0102, 0120}, {0010, 0130, 0141, 0143, 0134, 0114, 0103, 0101, 0110},
  };
  static constexpr int kCounts[8] = {5, 4, 4, 4, 4, 5, 5, 9};
  auto symbol = [&](int m) {
    for (int i = 0; i < kCounts[m]; ++i) {
      const int s = kStrokes[m][i];
      f((s >> 3) & 7, s & 7, (s & 0100) != 0);
    }
  };
  if (t == 8) {
    symbol(3);
    symbol(4);
  } else {
    symbol(t >= 0 && t < 8 ? t : 0);
  }
}

// Each driver's state as at program start.
void ResetPostScript();
void ResetCgm();
void ResetNeutral();
void ResetHpgl2();
void ResetHpgl();
void ResetCommandFile();
void ResetCapture();
void ResetPlotOpener();

// Status answer of a refused output (error 013 severity 3).
inline constexpr int kStatusRefused = 133;

}  // namespace dv
