// The command-file device (type 8), which stores every order packet in
// records of 280 words starting "SVRA", and the order-capture device (type
// 0), which copies the orders of a picture into a word store lent by the
// kernel, packing repeated point coordinates.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/system_interface.h"
#include "runtime/system/units.h"

namespace dv {

namespace {

// ---- Command file ----

constexpr int kRecordWords = 280;
constexpr int kCommandUnit = 8;
constexpr int kNameLength = 50;

// One record being filled plus the state of its file. Word 0 of rec holds the tag, which leaves
// 279 words for orders; as a zero-based index, pos is the next free slot.
struct CommandFile {
  std::int32_t rec[kRecordWords] = {};
  int pos = 1;  // the last word filled
  bool compress = true;
  int status = 0;
  int unit = 0;  // 0 while no file is open
  bool failed = false;
};

CommandFile& Cmd() {
  static CommandFile c;
  return c;
}

void CommandReset() {
  CommandFile& c = Cmd();
  std::memcpy(&c.rec[0], "SVRA", 4);
  c.pos = 1;
  c.compress = true;
}

// Writes the record; false when the write failed (reported once).
bool WriteCommandRecord() {
  CommandFile& c = Cmd();
  if (c.unit == 0 || c.failed) return false;
  std::byte bytes[kRecordWords * 4];
  std::memcpy(bytes, c.rec, sizeof bytes);
  const int ios = rt::WriteRecord(c.unit, std::span<const std::byte>(bytes, sizeof bytes));
  if (ios != rt::kIoOk) {
    // The flag stays set until a later open succeeds, so further orders fail without another
    // report.
    c.failed = true;
    ReportWriteFailure("the command file", c.unit, ios);
    return false;
  }
  return true;
}

// Takes the file name from the options, or asks for it when none is given and both standard input
// and output are terminals. A failure leaves unit at 0, which makes CommandOrder ignore its
// orders, and keeps a status for control function 3 to fetch.
void CommandOpen() {
  CommandFile& c = Cmd();
  gk::ControlPacket& ctl = gk::Control();
  ctl.w[6] = 9;
  // Packing is only switched off here; CommandReset switches it on, so the reset has to come
  // before this call.
  if (ctl.w[9] == 1) c.compress = false;
  int lens[1] = {0};
  char text[40];
  VXDOPT(nullptr, 0, nullptr, 0, lens, text, 40, 1);
  std::string name(text, static_cast<size_t>(std::clamp(lens[0], 0, 40)));
  if (name.empty() && ::isatty(0) && ::isatty(1)) {
    const std::string prompt = "Name of file where VRAX-F commands are to be stored:\n";
    sys::WriteBytes(1, prompt.data(), prompt.size());
    std::int32_t words[kNameLength];
    const int n = VXSRED(0, words, kNameLength);
    // The answer arrives as one character per word, in the low byte.
    for (int i = 0; i < n; ++i) name.push_back(static_cast<char>(words[i] & 0xff));
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  int unit = kCommandUnit;
  while (unit < 100 && rt::InquireUnit(unit).open) ++unit;
  rt::UnitOpen spec;
  spec.file = name;
  spec.status = rt::UnitStatus::kUnknown;
  spec.form = rt::UnitForm::kUnformatted;
  const int ios = name.empty() || unit >= 100 ? rt::kIoBadName : rt::OpenUnit(unit, spec);
  if (ios != rt::kIoOk) {
    const std::string msg = "Error when opening file\n";
    sys::WriteBytes(1, msg.data(), msg.size());
    c.status = kStatusRefused;
    c.unit = 0;
    return;
  }
  c.status = 0;
  c.unit = unit;
  c.failed = false;
}

void CommandOrder() {
  CommandFile& c = Cmd();
  gk::OrderPacket& p = gk::Order();
  const OrderView o = ReadOrder();
  if (c.unit == 0) return;
  int word = o.word;
  int n = o.n;
  // Sets bit 1024 and drops the last word of the order. CaptureOrder uses the same bit for an
  // omitted third coordinate.
  if (c.compress && o.op == 5 && (word & 1024) == 0) {
    word += 1024;
    n -= 1;
  }
  for (int i = 0; i < n; ++i) {
    c.rec[c.pos] = i == 0 ? word : p.w[gk::kOrderWord + i];
    // An order may run across records: with pos at 278, four words fill 278 and 279, the record is
    // written, and the other two go to 1 and 2. If the write fails, the rest of the order is
    // dropped.
    if (++c.pos == kRecordWords) {
      c.pos = 1;
      if (!WriteCommandRecord()) {
        p.w[gk::kOrderStatus] = -1;
        return;
      }
    }
  }
}

void CommandRelease() {
  CommandFile& c = Cmd();
  if (c.unit == 0) return;
  // The last record goes out at its full 280 words however few are filled, even when it holds no
  // order words.
  WriteCommandRecord();
  rt::CloseUnit(c.unit);
  c.unit = 0;
}

// ---- Order capture ----

constexpr int kBlock = 50;

// The target area in the store and the words on their way to it. Positions count from 1 and end is
// one past the area. wp advances as words enter block, so the pending words belong at wp - count
// up to wp - 1. Mode 0 means that nothing is captured.
struct Capture {
  int mode = 0;
  int store = 0;
  int start = 0, end = 0, wp = 0;
  float last[3] = {0, 0, 0};
  std::int32_t block[kBlock] = {};
  int count = 0;
  std::int32_t copy[gk::kOrderWords] = {};
  int next = 0, last_word = 0;  // the copy in progress: next word and count
};

Capture& Cap() {
  static Capture c;
  return c;
}

void FlushBlock() {
  Capture& c = Cap();
  if (c.count > 0) VXSMOV(c.store, c.wp - c.count, c.block, c.count, 1);
  c.count = 0;
}

// Copies the words of the copy in progress; status 1 when the store fills.
void Copy() {
  Capture& c = Cap();
  while (c.next < c.last_word) {
    // Stopping here leaves next and last_word in place, so the remaining words can follow once a
    // new area is set. An order that exactly fills the area raises no status; the next order does.
    if (c.wp >= c.end) {
      FlushBlock();
      gk::Order().w[gk::kOrderStatus] = 1;
      return;
    }
    c.block[c.count++] = c.copy[c.next++];
    ++c.wp;
    if (c.count == kBlock || c.wp >= c.end) FlushBlock();
  }
  c.next = c.last_word = 0;
}

void CaptureOrder() {
  Capture& c = Cap();
  if (c.mode == 0) return;
  // An order cut short by a full store is finished first, from copy; the packet is not read in
  // this call.
  if (c.next < c.last_word) {
    Copy();
    return;
  }
  const OrderView o = ReadOrder();
  const gk::OrderPacket& p = gk::Order();
  const int op = o.op;
  const int cls = o.cls;
  bool whole = op >= 1 && op <= 4;
  whole = whole || op == 7 || op == 12 || (op == 8 && cls != 10) || (op == 11 && (cls == 0 || cls == 2 || cls == 3));
  if (op == 5 && (o.high != 0 || cls > 11)) whole = true;
  // Orders copied whole leave last unchanged, even those with op 5, so only packed points count
  // for later comparisons.
  if (whole) {
    for (int i = 0; i < o.n; ++i) c.copy[i] = p.w[gk::kOrderWord + i];
    c.next = 0;
    c.last_word = o.n;
  } else if (op == 5) {
    int word = o.word;
    int n = 1;
    for (int k = 0; k < 3; ++k) {
      const float v = o.r(k + 1);
      // A coordinate equal to the previous one is replaced by a flag: after (1, 2, 0), the point
      // (1, 5, 0) adds 256 + 1024 to the word and stores only the 5.
      if (v == c.last[k]) {
        word += 256 << k;
      } else {
        c.copy[n++] = p.w[gk::kOrderData + k];
        c.last[k] = v;
      }
    }
    c.copy[0] = word;
    c.next = 0;
    c.last_word = n;
  } else if (op == 10) {
    FlushBlock();
    // Later points are again compared with zero, as after opening.
    std::fill(std::begin(c.last), std::end(c.last), 0.0f);
    return;
  } else {
    return;
  }
  Copy();
  if (op == 1 && c.next >= c.last_word) FlushBlock();
}

void CaptureControl() {
  Capture& c = Cap();
  gk::ControlPacket& ctl = gk::Control();
  // The double remainder brings negative codes into 0 to 127 as well: -1 becomes 127.
  switch (((ctl.w[0] % 128) + 128) % 128) {
    case gk::kCtlOpen:
      c = Capture{};
      ctl.w[4] = 1;
      ctl.w[5] = 0;
      ctl.w[6] = 1;
      break;
    case gk::kCtlDeviceData: {
      const float reals[6] = {1.0f, 1.0f, 10000.0f, 1.0f, 0.00001f, 1.0f};
      if (ctl.w[1] >= 8) gk::Order().w[gk::kIntArea + 7] = 1;
      if (ctl.w[1] >= 16) gk::Order().w[gk::kIntArea + 15] = 5;
      AnswerDeviceData(nullptr, 0, reals, 6);
      break;
    }
    case gk::kCtlNewPicture: {
      int words = 0;
      c.mode = ctl.w[4] % 8;
      c.store = ctl.w[5];
      c.count = 0;
      // A store that does not hold the area captures nothing.
      const long long start = ctl.w[6], end = start + ctl.w[2], wp = start + ctl.w[3];
      if (!gk::StoreWords(c.store, words) || start < 1 || ctl.w[2] < 0 || ctl.w[3] < 0 || end - 1 > words || wp > end) {
        c.mode = 0;
        break;
      }
      c.start = static_cast<int>(start);
      c.end = static_cast<int>(end);
      c.wp = static_cast<int>(wp);
      break;
    }
    case gk::kCtlEndPicture:
      FlushBlock();
      // The count includes the words already in use when the picture began, because wp started
      // beyond them.
      ctl.w[1] = c.wp - c.start;
      break;
    default: break;
  }
}

}  // namespace

// Closes the file without writing the partly filled record, unlike CommandRelease. Clearing the
// state also wipes the tag, so CommandReset must follow.
void ResetCommandFile() {
  if (Cmd().unit != 0) rt::CloseUnit(Cmd().unit);
  Cmd() = CommandFile{};
  CommandReset();
}

void ResetCapture() { Cap() = Capture{}; }

}  // namespace dv

using namespace dv;

// The open call only prepares the record; the file itself is opened by control function 0. Any
// kind other than open, order or control releases the file.
void DRVCMDF(int kind) {
  switch (kind) {
    case gk::kCallOpen: CommandReset(); return;
    case gk::kCallOrder: CommandOrder(); return;
    case gk::kCallControl:
      switch (ControlFunction()) {
        case 0: CommandOpen(); break;
        case 1: {
          const float reals[6] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0019565641f, 0.001f};
          AnswerDeviceData(nullptr, 0, reals, 6);
          break;
        }
        case 3:
          // The open status is handed over once and then cleared.
          gk::Control().w[1] = Cmd().status;
          Cmd().status = 0;
          break;
        default: break;
      }
      return;
    default: CommandRelease(); return;
  }
}

void DRVCAPT(int kind) {
  if (kind == gk::kCallOrder) {
    CaptureOrder();
  } else if (kind == gk::kCallControl) {
    CaptureControl();
  }
}
