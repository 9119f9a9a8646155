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
  void SetViewport(const OrderView& o) { SetBox(vp, o); }
  void SetWindow(const OrderView& o) { SetBox(win, o); }
  // Scales by W across and H up.
  void Compute(double w, double h) {
    sx = win[0] != 0 ? vp[0] / static_cast<double>(win[0]) * w : 0.0;
    sy = win[2] != 0 ? vp[2] / static_cast<double>(win[2]) * h : 0.0;
    ox = vp[1] * w - win[1] * sx;
    oy = vp[3] * h - win[3] * sy;
    valid = true;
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
  void Write(const char* bytes, std::size_t n);
  // Writes a partial last line of a record unit.
  void Finish();

 private:
  enum class Kind { kNone, kHandle, kRecordUnit };
  Kind kind_ = Kind::kNone;
  int handle_ = -1;
  bool failed_ = false;
  std::string line_;
};

// True when UNIT is open for sequential output of FORM (true: unformatted).
bool RecordUnitOpen(int unit, bool unformatted);

// Reports the first failed record write of a plot file once: WHO, the file
// name of UNIT and the I/O status text.
void ReportWriteFailure(std::string_view who, int unit, int iostat);

// The line " <WHO>: <WHY>" and the handle or unit, on the kernel's message
// line, for an output that is refused at the open.
void ReportRefusedOutput(std::string_view who, std::string_view why, int handle);

// Each driver's state as at program start.
void ResetPostScript();

// Status answer of a refused output (error 013 severity 3).
inline constexpr int kStatusRefused = 133;

}  // namespace dv
