// Devices: the dispatcher, selection, open, release, clear, the driver
// inquiry, update, device options, file opening for plot devices, the device
// inquiry and the close of everything.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Keeps up to four open devices in slots and routes calls to the driver of the selected one. A
// slot holds a table position, 0 when free, and the current slot, position and type in the shared
// kernel state decide where VXDISP sends the order or control packet. Options set by NITOPT or
// DEVOPT wait there until NITDEV opens a device and consumes them. Selection, clear and release
// then go through VXSELD, and VXCLSA closes whatever is still open.
constexpr int kPenMap[8] = {100, 0, 60, 30, 20, 50, 10, 40};

// Highest hardware pattern or hatch index from a four-bit field.
int HighestIndex(int field) { return field == 0 || field == 15 ? 127 : field + 2; }

// Options serve one open only. They are also dropped after a failed open, so a retry with a
// replacement device starts with zeros.
void ResetOptions(Kernel& k) {
  std::fill(std::begin(k.iopt), std::end(k.iopt), 0);
  std::fill(std::begin(k.ropt), std::end(k.ropt), 0.0f);
  std::fill(std::begin(k.tlen), std::end(k.tlen), 0);
}

// Text beyond 40 characters is cut and shorter text is padded with blanks; the caller must keep
// OPTION within the array.
void SetText(Kernel& k, int option, std::string_view text) {
  const int len = std::min(VXLTRM(text), 40);
  std::memset(k.topt[option], ' ', 40);
  std::memcpy(k.topt[option], text.data(), static_cast<size_t>(len));
  k.tlen[option] = len;
}

// The slot (1-4) whose device has type TYPE, 0 when none.
int SlotOfType(int type) {
  const Kernel& k = K();
  for (int s = 1; s <= 4; ++s) {
    const int pos = k.slots[s - 1].position;
    if (pos != 0 && k.table[pos - 1] == type) return s;
  }
  return 0;
}

void Restore(int type) { VXSELD(type < 0 ? -1 : type); }

}  // namespace

// Sets slot, position and type together so that they cannot disagree. An invalid or free slot
// leaves no device selected: 0, 0 and -1.
void SelectSlot(int slot) {
  Kernel& k = K();
  if (slot < 1 || slot > 4 || k.slots[slot - 1].position == 0) {
    k.cur_slot = 0;
    k.cur_pos = 0;
    k.cur_type = -1;
    return;
  }
  k.cur_slot = slot;
  k.cur_pos = k.slots[slot - 1].position;
  k.cur_type = k.table[k.cur_pos - 1];
}

// WORD counts from 1. Without a device the answer is 0, so capability tests come out false.
int SlotWord(int word) {
  const Kernel& k = K();
  return k.cur_slot >= 1 ? k.slots[k.cur_slot - 1].word[word - 1] : 0;
}

// Class 1 stores always, higher classes only while retain is 1, and class 0 or no device never.
bool DeviceStoresPictures() {
  const int d = SlotWord(1);
  const Kernel& k = K();
  return d == 1 || (d >= 3 && k.retain == 1) || (d == 2 && k.retain == 1);
}

// Position 2 needs no driver and returns at once; an invalid position falls back to 1. With no
// driver bound, type 35 is reported as T035.
void VXDISP(int kind) {
  int pos = K().cur_pos;
  if (pos == 2) return;
  if (pos < 1 || pos > kTablePositions) pos = 1;
  if (DriverEntry entry = BoundDriver(pos)) {
    entry(kind);
    return;
  }
  char code[5];
  const int type = TableType(pos);
  code[0] = 'T';
  code[1] = static_cast<char>('0' + type / 100 % 10);
  code[2] = static_cast<char>('0' + type / 10 % 10);
  code[3] = static_cast<char>('0' + type % 10);
  code[4] = '\0';
  DriverNotLoaded(kind, code);
}

// Only the last two digits choose the slot, so 235 finds type 35. An unopened device is reported,
// and the number the error call returns is tried next; if that is the same number or the current
// type, the selection stays as it was.
void VXSELD(int devno) {
  Kernel& k = K();
  if (devno == -1) {
    SelectSlot(0);
    return;
  }
  for (;;) {
    if (devno == k.cur_type) return;
    devno = VXRNGE(devno, 0, 9999);
    const int slot = SlotOfType(devno % 100);
    if (slot == 0) {
      const int replaced = VXERR(133, devno);
      if (replaced == k.cur_type || replaced == devno) return;
      devno = replaced;
      continue;
    }
    // The update must go out before SelectSlot, while the packet still reaches the device being
    // left.
    if (k.picture != 0 && slot != k.cur_slot && k.cur_slot > 0) VXCTRL(0, kCtlUpdate);
    SelectSlot(slot);
    return;
  }
}

void VXDSEL(int code) {
  Kernel& k = K();
  VXORDS(8, 4, code);
  const int d = SlotWord(1);
  const bool buffer = k.buf_cur != 0;
  if (d == 1 || (buffer && d > 2) || (d == 2 && buffer)) VXBUFD(4, k.cur_slot);
}

void VXCLSA() {
  Kernel& k = K();
  if (k.flags[0] == 0) return;
  // The open picture is ended first, while its device is still selected and its driver not yet
  // released.
  if (k.picture != 0) {
    VXORD1(10, 0);
    k.picture = 0;
  }
  for (int s = 1; s <= 4; ++s) {
    if (k.slots[s - 1].position == 0) continue;
    SelectSlot(s);
    VXORDS(8, 4, 255);
    VXDISP(kCallRelease);
    k.slots[s - 1].position = 0;
  }
  k.cur_type = -1;
  k.cur_slot = 0;
  k.cur_pos = 0;
  k.flags[0] = 0;
  k.buf_cur = 0;
}

}  // namespace gk

using namespace gk;

// On success the new device stays selected. A type can be open only once, because slots are found
// by type.
void NITDEV(int devno) {
  if (!VXENTR(1, 3)) return;
  Kernel& k = K();
  const int remembered = k.cur_type;
  for (;;) {
    devno = CheckArg(1, devno, 0, 9999);
    const int variant = devno / 100;
    const int type = devno % 100;
    const int pos = TablePosition(type);
    int free_slot = 0;
    bool refused = pos == 0;
    for (int s = 1; s <= 4 && !refused; ++s) {
      if (k.slots[s - 1].position == pos) refused = true;
      if (k.slots[s - 1].position == 0 && free_slot == 0) free_slot = s;
    }
    if (refused || free_slot == 0) {
      const int replaced = VXERR(133, devno);
      // With all four slots taken, another device number would not help, so there is no retry.
      if (free_slot == 0 && !refused) return;
      if (replaced == devno) return;
      devno = replaced;
      continue;
    }
    Slot& slot = k.slots[free_slot - 1];
    // The position must be stored before VXSELD, which finds the slot through it.
    slot.position = pos;
    VXSELD(devno);
    VXDISP(kCallOpen);
    ControlPacket& c = Control();
    // Device 235 in the second slot gives 4096 + 2 = 4098 here and 35 * 256 + 2 = 8962 in word 3.
    c.w[1] = (free_slot - 1) * 4096 + variant;
    c.w[2] = ListHeadStore();
    c.w[3] = type * 256 + 2;
    c.w[4] = c.w[5] = c.w[6] = 0;
    for (int i = 0; i < 10; ++i) c.w[7 + i] = k.iopt[i];
    VXCTRL(16, kCtlOpen);
    // The driver's answers are read before the status call, which uses the same shared packet.
    const int cls = c.w[4], caps2 = c.w[5], caps = type == 1 ? 1 : c.w[6];
    c.w[1] = 0;
    VXCTRL(1, kCtlStatus);
    const int status = c.w[1];
    // A last digit of 3 or more means the open failed: the slot is freed and the earlier device
    // selected again. Other nonzero codes are reported, but the device stays open.
    if (status != 0 && status % 10 >= 3) {
      slot.position = 0;
      Restore(remembered);
      const int replaced = VXERR(status, devno);
      ResetOptions(k);
      if (replaced == devno) return;
      devno = replaced;
      continue;
    }
    if (status != 0) VXERR(status, devno);
    slot.word[0] = cls;
    slot.word[1] = caps2;
    slot.word[2] = caps;
    // Each index limit comes from four bits of the capability word: a field of 3 gives 5, while 0
    // and 15 give 127.
    slot.word[3] = HighestIndex((caps / 64) % 16);
    slot.word[4] = HighestIndex((caps / 1024) % 16);
    slot.window = 1;
    // A newly opened device has received no hatches or patterns yet, whatever the slot's previous
    // device had.
    std::fill(std::begin(slot.hatch_sent), std::end(slot.hatch_sent), false);
    std::fill(std::begin(slot.pattern_sent), std::end(slot.pattern_sent), false);
    std::copy(std::begin(kPenMap), std::end(kPenMap), slot.pen);
    ResetOptions(k);
    return;
  }
}

void SELDEV(int devno) {
  if (!VXENTR(3, 3)) return;
  VXSELD(CheckArg(1, devno, 0, 9999));
}

void RLSDEV(int devno) {
  if (!VXENTR(2, 3)) return;
  Kernel& k = K();
  const int remembered = k.cur_type;
  devno = CheckArg(1, devno, 0, 9999);
  VXSELD(devno);
  if (k.cur_slot <= 0) return;
  const int released = k.cur_type;
  VXDSEL(255);
  VXDISP(kCallRelease);
  k.slots[k.cur_slot - 1].position = 0;
  // Clearing the selection first keeps VXSELD from sending an update to the released device while
  // a picture is open.
  SelectSlot(0);
  Restore(remembered == released ? -1 : remembered);
  if (k.background == released) k.background = -1;
}

void CLRDEV(int devno, int mode) {
  if (!VXENTR(4, 3)) return;
  Kernel& k = K();
  const int remembered = k.cur_type;
  devno = CheckArg(1, devno, 0, 9999);
  VXSELD(devno);
  mode = CheckArg(2, mode, 0, 255);
  if (k.cur_slot > 0) VXDSEL(mode);
  Restore(remembered);
}

// Answers -2 for an unknown type, 1 when the probe order leaves its word at 0, and -1 otherwise.
// The device need not be open, since only the position is switched, and restored afterwards.
void INQDRV(int type, int& answer) {
  if (!VXENTR(5, 3)) return;
  const int pos = TablePosition(type);
  if (pos == 0) {
    answer = -2;
    return;
  }
  Kernel& k = K();
  const int saved = k.cur_pos;
  k.cur_pos = pos;
  OrderPacket& o = Order();
  o.w[kOrderStatus] = 0;
  o.w[kOrderCount] = 1;
  o.w[kOrderWord] = 0;
  VXDISP(kCallOrder);
  k.cur_pos = saved;
  answer = o.w[kOrderWord] != 0 ? -1 : 1;
}

void UPDAT(int mode) {
  if (!VXENTR(15, 1)) return;
  CheckArg(1, mode, 0, 1);
  VXCTRL(0, kCtlUpdate);
}

// Entries past N are zeroed, so options from an earlier call do not survive.
void NITOPT(const int* iopt, int n) {
  if (!VXENTR(14, -1)) return;
  n = CheckArg(2, n, 0, 10);
  Kernel& k = K();
  for (int i = 0; i < 10; ++i) k.iopt[i] = i < n ? iopt[i] : 0;
}

// A negative count sets one option: NI = -3 puts the first value into option 3. A positive count
// sets the leading ones and leaves the rest alone.
void DEVOPT(const int* iopt, int ni, const float* ropt, int nr, const char* texts, int ltext, int nt) {
  if (!VXENTR(19, -1)) return;
  Kernel& k = K();
  ni = CheckArg(2, ni, -20, 20);
  if (ni < 0) k.iopt[-ni - 1] = iopt[0];
  for (int i = 0; i < ni; ++i) k.iopt[i] = iopt[i];
  nr = CheckArg(4, nr, -20, 20);
  if (nr < 0) k.ropt[-nr - 1] = ropt[0];
  for (int i = 0; i < nr; ++i) k.ropt[i] = ropt[i];
  nt = CheckArg(6, nt, -10, 10);
  auto text = [&](int i) {
    return std::string_view(texts + static_cast<std::ptrdiff_t>(i) * ltext, static_cast<size_t>(std::max(ltext, 0)));
  };
  if (nt < 0) SetText(k, -nt - 1, text(0));
  for (int i = 0; i < nt; ++i) SetText(k, i, text(i));
}

// Types 3 and 8 only store the name as the first text option and return 99; for other types the
// file is opened now and the opener's result returned.
int NITTTY(int type, std::string_view name) {
  if (!VXENTR(0, -1)) return -1;
  Kernel& k = K();
  const int len = VXLTRM(name);
  if (type == 3 || type == 8) {
    if (len > 40) {
      // A longer name would be cut into the name of another file.
      VXPMSG(" NITTTY: file name longer than 40 characters refused:", len);
      return -1;
    }
    SetText(k, 0, name);
    return 99;
  }
  FileOpener open = CurrentFileOpener();
  if (!open || len == 0) return -1;
  std::vector<std::int32_t> packed(static_cast<size_t>(len));
  for (int i = 0; i < len; ++i)
    packed[static_cast<size_t>(i)] = static_cast<unsigned char>(name[static_cast<size_t>(i)]);
  return open(packed.data(), len);
}

void DATDEV(int* ival, int ni, float* rval, int nr) {
  if (!VXENTR(300, 1)) return;
  ni = CheckArg(2, ni, 0, 80);
  nr = CheckArg(4, nr, 0, 40);
  VXDDAT(ival, ni, rval, nr);
}
