// Input and device windows: locator request, hit sample, device-window
// selection, and the bodies behind them, the device data inquiry and the end
// of a picture.
#include <algorithm>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Size of the codes array in VXIREQ: a 21st tool is reported as error 421 and the request goes on
// with the first 20.
constexpr int kMaxTools = 20;

struct ToolRange {
  int low, high;
};

// Both bounds are inclusive. REQLOC passes class 4 and gets 201-299; SMPHIT passes class 2 and
// gets 3 alone.
ToolRange RangeOf(int cls) {
  switch (cls) {
    case 1: return {2, 2};
    case 2: return {3, 3};
    case 3: return {101, 199};
    case 4: return {201, 299};
    case 5: return {301, 399};
    case 6: return {400, 499};
    default: return {2, 999};
  }
}

}  // namespace

void VXEPIC() {
  Kernel& k = K();
  // Names still open are reported once, then closed one by one: with two open, two (3, 0) orders
  // precede the (10, 0) order.
  if (k.names > 0) {
    VXERR(161, k.names);
    for (int i = 0; i < k.names; ++i) VXORD1(3, 0);
    k.names = 0;
  }
  VXORD1(10, 0);
  ControlPacket& c = Control();
  if (DeviceStoresPictures()) {
    c.w[1] = 0;
    VXCTRL(1, kCtlEndPicture);
    if (k.storing != 0) VXBUFD(2, 0);
  }
  k.picture = 0;
  k.e008 = -1;
  k.attr[0] = k.attr[1] = k.attr[2] = 0;
  k.attr[3] = 1;
  k.attr_real = 0.5f;
  // The control packet is shared by all senders, so words 1-6 are cleared of earlier values before
  // they go out as parameters.
  std::fill(c.w + 1, c.w + 7, 0);
  VXCTRL(6, kCtlNewPicture);
}

// FAILED starts at 1, so a refused entry check also counts as failure; it drops to 0 only after
// the status request answers 0.
void VXDWIN(int routine, int window, int cls, int& failed) {
  failed = 1;
  if (!VXENTR(routine, 2)) return;
  Kernel& k = K();
  VXORDS(2, cls, window);
  ControlPacket& c = Control();
  c.w[1] = 0;
  VXCTRL(1, kCtlStatus);
  const int status = c.w[1];
  if (status != 0) {
    const OrderPacket& o = Order();
    int value = window;
    k.argument = 1;
    // The comma puts both assignments under the if: 103 blames argument 2 and the first data word,
    // 107 argument 3 and the second.
    if (status == 103) k.argument = 2, value = o.w[kOrderData];
    if (status == 107) k.argument = 3, value = o.w[kOrderData + 1];
    VXERR(status, value);
    return;
  }
  failed = 0;
}

// Returns 1 when the caller may go on. TOOL is device x 1024 + number, and the number alone is
// checked: 3280 is device 3, number 208.
int VXINCK(int routine, int& tool, int cls, int mode) {
  Kernel& k = K();
  if (!VXENTR(routine, 1)) return 0;
  if (k.flags[6] == 0) {
    k.flags[6] = 1;
    k.tool = 0;
    std::fill(std::begin(k.hits), std::end(k.hits), 0);
    std::fill(std::begin(k.hit_desc), std::end(k.hit_desc), 0);
  }
  const ToolRange r = RangeOf(cls);
  k.argument = 1;
  const int t = VXRNGE(tool % 1024, r.low, r.high);
  tool = tool - tool % 1024 + t;
  // No routine enables event input: every tool is in request or sample mode.
  if (mode == 2) {
    VXERR(453, tool);
    return 0;
  }
  return 1;
}

void VXIDEV(int tool, int position, int& code) {
  const int device = tool / 1024;
  const int t = tool % 1024;
  if (device != 0) {
    if (position == 1) {
      VXSELD(device);
    } else {
      VXERR(412, tool);
    }
  }
  // The hundreds go into the next byte: 208 becomes 8 + 256 x 2 = 520. VXIREQ reverses this.
  code = (t % 100) + 256 * (t / 100);
}

void VXIEXC(int function, int position, int tool, int* idata, int ni, float* rdata, int nr) {
  Kernel& k = K();
  k.argument = position + 3;
  ni = VXRNGE(ni, 0, kIntAreaWords);
  k.argument = position + 5;
  nr = VXRNGE(nr, 0, kRealAreaWords);
  // VXIDEV may select the tool's device, so the current type is saved first and selected again at
  // the end.
  const int previous = k.cur_type;
  ControlPacket& c = Control();
  OrderPacket& o = Order();
  int code = 0;
  VXIDEV(tool, 1, code);
  c.w[1] = code;
  if (function == kCtlPutInput) {
    for (int i = 0; i < ni; ++i) o.w[kIntArea + i] = idata[i];
    for (int i = 0; i < nr; ++i) o.set_real(kRealArea + i, rdata[i]);
  }
  // One word beyond the caller's integers is preset to 1; a get reads it back into
  // exchange_status, which SMPHIT passes on to the recorder.
  o.w[kIntArea + ni] = 1;
  c.w[2] = ni;
  c.w[3] = 1;
  c.w[4] = nr;
  c.w[5] = kRealAreaStart;
  VXCTRL(5, function);
  if (function == kCtlGetInput) {
    for (int i = 0; i < ni; ++i) idata[i] = o.w[kIntArea + i];
    for (int i = 0; i < nr; ++i) rdata[i] = o.real(kRealArea + i);
    k.exchange_status = o.w[kIntArea + ni];
  }
  // The status is asked for after the results are copied, so on a driver error the caller's arrays
  // have already been written.
  c.w[1] = 0;
  VXCTRL(0, kCtlStatus);
  if (c.w[1] != 0) VXERR(c.w[1], 0);
  VXSELD(previous < 0 ? -1 : previous);
}

// Returns the 1-based list position of the tool that fired, 0 when the driver answers -1, and -1
// after an error. TOOLS ends with -1.
int VXIREQ(float timeout, const int* tools, int* idata, int ni, float* rdata, int nr) {
  Kernel& k = K();
  const int previous = k.cur_type;
  int codes[kMaxTools];
  int count = 0;
  for (int i = 0; tools[i] != -1; ++i) {
    if (count == kMaxTools) {
      VXERR(421, kMaxTools);
      break;
    }
    VXIDEV(tools[i], i == 0 ? 1 : 2, codes[count]);
    ++count;
  }
  int result = -1;
  if (count == 0) {
    VXERR(403, 0);
  } else {
    OrderPacket& o = Order();
    ControlPacket& c = Control();
    for (int i = 0; i < count; ++i) o.w[kIntArea + i] = codes[i];
    c.w[1] = 1;
    c.w[2] = count;
    c.w[3] = 0;
    c.w[4] = 0;
    c.set_real(5, timeout);
    VXCTRL(5, kCtlLocator);
    const int fired = c.w[3];
    if (fired > 0 && fired <= count) {
      const int code = codes[fired - 1];
      // The code is turned back into a tool number without a device part (520 gives 208), so
      // VXIEXC stays on the device selected above.
      VXIEXC(kCtlGetInput, 1, code % 256 + 100 * (code / 256), idata, ni, rdata, nr);
      result = fired;
    } else if (fired == 0) {
      VXERR(403, 0);
    } else if (fired == -1) {
      result = 0;
    } else {
      VXERR(193, fired);
    }
  }
  VXSELD(previous < 0 ? -1 : previous);
  return result;
}

void VXDDAT(int* idata, int ni, float* rdata, int nr) {
  ni = VXRNGE(ni, 0, kIntAreaWords);
  nr = VXRNGE(nr, 0, kRealAreaWords);
  OrderPacket& o = Order();
  ControlPacket& c = Control();
  for (int i = 0; i < ni; ++i) o.w[kIntArea + i] = 0;
  for (int i = 0; i < nr; ++i) o.set_real(kRealArea + i, 1.0f);
  c.w[1] = ni;
  c.w[2] = 1;
  c.w[3] = nr;
  c.w[4] = kRealAreaStart;
  VXCTRL(4, kCtlDeviceData);
  // Reals are preset to 1, so a seventh real the driver leaves alone passes this test and takes
  // the fifth; nr > 6 keeps both inside the request.
  if (nr > 6 && o.real(kRealArea + 6) > 0.99f) o.set_real(kRealArea + 6, o.real(kRealArea + 4));
  for (int i = 0; i < ni; ++i) idata[i] = o.w[kIntArea + i];
  for (int i = 0; i < nr; ++i) rdata[i] = o.real(kRealArea + i);
}

}  // namespace gk

using namespace gk;

void REQLOC(int tool, float& x, float& y) {
  if (!VXINCK(223, tool, 4, 1)) return;
  K().tool = tool;
  const int list[2] = {tool, -1};
  float r[2] = {x, y};
  // X and Y change only when the tool fired; a timeout or an error leaves the caller's values.
  if (VXIREQ(-1.0f, list, nullptr, 0, r, 2) > 0) {
    x = r[0];
    y = r[1];
  }
}

void SMPHIT(int tool, int n, int* hits, int& nhits) {
  if (!VXINCK(226, tool, 2, 1)) return;
  Kernel& k = K();
  n = CheckArg(2, n, 1, 10);
  int put = -2;
  VXIEXC(kCtlPutInput, 1, tool, &put, 1, nullptr, 0);
  int list[10] = {};
  float position[4] = {};
  VXIEXC(kCtlGetInput, 1, tool, list, 10, position, 4);
  if (list[0] == -1) {
    OrderPacket& o = Order();
    o.w[kOrderStatus] = 0;
    o.w[kOrderCount] = 5;
    o.w[kOrderWord] = k.exchange_status;
    for (int i = 0; i < 4; ++i) o.set_real(kOrderData + i, position[i]);
    // The answer takes 19 data words, 10 hits and 9 of description; those after the four position
    // words are cleared of old data.
    for (int i = 4; i < 19; ++i) o.w[kOrderData + i] = 0;
    VXRECD(5);
    for (int i = 0; i < 10; ++i) list[i] = o.w[kHitList + i];
    for (int i = 0; i < 9; ++i) k.hit_desc[i] = o.w[kHitDescription + i];
  }
  std::copy(list, list + 10, k.hits);
  nhits = 0;
  // N is at most 10, so testing it first keeps the read inside LIST even when no 0 ends it.
  while (nhits < n && list[nhits] != 0) {
    hits[nhits] = list[nhits];
    ++nhits;
  }
}

void SELDWI(int window) {
  Order().w[kOrderCount] = 1;
  int failed = 0;
  VXDWIN(403, window, 3, failed);
  Kernel& k = K();
  // Without a current device the status word stays 0 and FAILED ends as 0, so cur_slot must be
  // tested before it indexes the slots.
  if (!failed && k.cur_slot > 0) k.slots[k.cur_slot - 1].window = window;
}
