/*
 * Unpacks the kernel's order packet, routes the control functions the drivers share, answers
 * device data and carries plot output to a byte handle or a record unit. ReadOrder yields bounded
 * fields, but the view's accessors go back to the live packet, so a view must be used before the
 * packet is refilled. ByteSink has to be attached before it writes; its failure flag stays set
 * until the next Attach or Detach, so one failed write silences the rest. A failed write is
 * reported as a message and counted as a failure.
 */
#include "graphics/drivers/driver_util.h"

#include <string>

#include "graphics/drivers/system_interface.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/system/units.h"

namespace dv {

OrderView ReadOrder() {
  const gk::OrderPacket& p = gk::Order();
  OrderView o;
  o.word = p.w[gk::kOrderWord];
  // The remainder of a negative word is negative in C++, hence the second step: -1 gives 15. Word
  // 791 unpacks to op 7, class 1 and high 3.
  o.op = ((o.word % 16) + 16) % 16;
  o.cls = ((o.word / 16) % 16 + 16) % 16;
  o.high = o.word / 256;
  // The lower bound keeps ndata from going negative, the upper one keeps data reads inside the
  // packet.
  o.n = std::clamp(p.w[gk::kOrderCount], 1, gk::kOrderWords - gk::kOrderWord);
  o.ndata = o.n - 1;
  return o;
}

void SharedControls(void (*open)(), void (*data)(), int& pending, void (*other)(int function)) {
  const int f = ControlFunction();
  if (f == 0) {
    open();
  } else if (f == 1) {
    data();
  } else if (f == 3) {
    gk::Control().w[1] = pending;
    pending = 0;
  } else if (other) {
    other(f);
  }
}

void AnswerDeviceData(const int* ints, int ni, const float* reals, int nr) {
  gk::OrderPacket& p = gk::Order();
  const gk::ControlPacket& c = gk::Control();
  const int n1 = std::clamp(std::min(c.w[1], ni), 0, gk::kIntAreaWords);
  const int n2 = std::clamp(std::min(c.w[3], nr), 0, gk::kRealAreaWords);
  for (int i = 0; i < n1; ++i) p.w[gk::kIntArea + i] = ints[i];
  for (int i = 0; i < n2; ++i) p.set_real(gk::kRealArea + i, reals[i]);
}

std::string TextOfOrder(const OrderView& o, int count) {
  // Reading stops at the data words present: a count of 9 with three words becomes 6.
  count = std::clamp(count, 0, 2 * o.ndata);
  std::string s(static_cast<size_t>(count), ' ');
  for (int i = 0; i < count; ++i) {
    const int w = o.d(i / 2 + 1);
    s[static_cast<size_t>(i)] = static_cast<char>(i % 2 == 0 ? (w >> 8) & 0xff : w & 0xff);
  }
  return s;
}

namespace {
constexpr int kNationalLatin1[10][12] = {
    // #    $    @    [    \    ]    ^    `    {    |    }    ~
    {0, 0, 0, 0306, 0330, 0305, 0, 0, 0346, 0370, 0345, 0257},
    {0, 0244, 0, 0304, 0326, 0305, 0, 0, 0344, 0366, 0345, 0257},
    {0, 0, 0247, 0304, 0326, 0334, 0, 0, 0344, 0366, 0374, 0337},
    {0243, 0, 0340, 0260, 0347, 0247, 0, 0, 0351, 0371, 0350, 0250},
    {0243, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0257},
    {0243, 0, 0247, 0260, 0347, 0351, 0, 0371, 0340, 0362, 0350, 0354},
    {0243, 0, 0247, 0241, 0321, 0277, 0, 0, 0260, 0361, 0347, 0},
    {0, 0, 0247, 0303, 0307, 0325, 0, 0, 0343, 0347, 0365, 0260},
    {0247, 0, 0, 0306, 0330, 0305, 0, 0, 0346, 0370, 0345, 0},
    {0, 0244, 0311, 0304, 0326, 0305, 0334, 0351, 0344, 0366, 0345, 0374},
};
}  // namespace

int NationalLatin1(int set, int i) {
  if (set < 2 || set > 11 || i < 0 || i > 11) return 0;
  return kNationalLatin1[set - 2][i];
}

int NationalPosition(int set, int c) {
  for (int i = 0; i < 12; ++i) {
    // A zero entry means the set keeps the character, so a search for code 0 must not match it.
    if (c != 0 && NationalLatin1(set, i) == c) return i;
  }
  return -1;
}

bool RecordUnitOpen(int unit, bool unformatted) {
  if (unit < 0) return false;
  const rt::UnitInfo info = rt::InquireUnit(unit);
  if (!info.open || info.read_only || info.access != rt::UnitAccess::kSequential) return false;
  return unformatted == (info.form == rt::UnitForm::kUnformatted);
}

bool ByteSink::Attach(int handle) {
  // Clears the failure flag, partial line and tail of the previous output, and leaves the sink
  // detached if nothing matches below.
  Detach();
  if (sys::IsOpenHandle(handle)) {
    kind_ = Kind::kHandle;
  } else if (RecordUnitOpen(handle, false)) {
    kind_ = Kind::kRecordUnit;
  } else {
    return false;
  }
  handle_ = handle;
  return true;
}

namespace {

// The first failed write of a plot file reached by a byte handle.
void ReportHandleFailure(int handle) {
  MSGPUT("Error when writing plot file:");
  const std::string name = sys::HandleName(handle);
  if (!name.empty()) MSGPUT(name);
  MSGUSE(2);
  rt::CountFailure();
}

}  // namespace

bool ByteSink::DropTail() {
  // While the tail itself is being written it must not be cut, so Write passes through here
  // unchanged.
  if (tail_ < 0 || in_tail_) return true;
  const long long at = tail_;
  // Forgotten before the cut, so that a failed cut is not tried again.
  tail_ = -1;
  if (sys::CutAt(handle_, at)) return true;
  failed_ = true;
  ReportHandleFailure(handle_);
  return false;
}

bool ByteSink::BeginTail() {
  if (kind_ != Kind::kHandle || failed_ || !DropTail()) return false;
  // An earlier tail is already gone here, so the offset is the true end of the lasting content; a
  // negative offset refuses the tail.
  tail_ = sys::Offset(handle_);
  in_tail_ = tail_ >= 0;
  return in_tail_;
}

void ByteSink::EndTail() { in_tail_ = false; }

void ByteSink::Write(const char* bytes, std::size_t n) {
  if (n == 0 || failed_) return;
  if (kind_ == Kind::kHandle) {
    if (!DropTail()) return;
    if (sys::WriteBytes(handle_, bytes, n) < 0) {
      failed_ = true;
      ReportHandleFailure(handle_);
    }
    return;
  }
  if (kind_ != Kind::kRecordUnit) return;
  for (std::size_t i = 0; i < n && !failed_; ++i) {
    if (bytes[i] != '\n') {
      // Characters wait here across calls until a newline completes the record; Finish writes what
      // is left.
      line_.push_back(bytes[i]);
      continue;
    }
    const int ios = rt::WriteLine(handle_, line_);
    line_.clear();
    if (ios != rt::kIoOk) {
      failed_ = true;
      ReportWriteFailure("plot file", handle_, ios);
    }
  }
}

void ByteSink::Finish() {
  if (kind_ != Kind::kRecordUnit || line_.empty() || failed_) return;
  const int ios = rt::WriteLine(handle_, line_);
  line_.clear();
  if (ios != rt::kIoOk) {
    failed_ = true;
    ReportWriteFailure("plot file", handle_, ios);
  }
}

void ReportWriteFailure(std::string_view who, int unit, int iostat) {
  MSGPUT(std::string("Error when writing ") + std::string(who) + " on unit $$$$$:");
  MSGINT(unit);
  const std::string name = rt::InquireUnit(unit).file;
  if (!name.empty()) MSGPUT(name);
  MSGOPR(iostat);
  MSGUSE(2);
  rt::CountFailure();
}

void ReportRefusedOutput(std::string_view who, std::string_view why, int handle) {
  VXPMSG(" " + std::string(who) + ": " + std::string(why), handle);
}

}  // namespace dv
