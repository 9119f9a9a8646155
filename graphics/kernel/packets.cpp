// Order and control packets: the order writers, the order sender with the
// recording switches and the driver's status word, and the control sender.
#include <algorithm>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// A send with no current device: error 004 once until a device is current.
void NoDevice() {
  Kernel& k = K();
  if (k.cur_slot == 0) VXERR(43, 0);
  k.cur_slot = -1;
}

}  // namespace

void VXORD1(int op, int cls) {
  OrderPacket& o = Order();
  o.w[kOrderWord] = OrderWord(op, cls, 0);
  o.w[kOrderCount] = 1;
  VXSEND();
}

void VXORDS(int op, int cls, int parameter) {
  OrderPacket& o = Order();
  o.w[kOrderWord] = OrderWord(op, cls, parameter);
  o.w[kOrderCount] = 1;
  VXSEND();
}

void VXORDL(int op, int cls, const std::int32_t* data, int n) {
  OrderPacket& o = Order();
  n = std::clamp(n, 0, kOrderWords - kOrderData);
  std::copy(data, data + n, o.w + kOrderData);
  // Point orders (op 5) carry parameter 0 instead of the data length; the count word still covers
  // the order word plus N data words.
  o.w[kOrderWord] = OrderWord(op, cls, op == 5 ? 0 : n);
  o.w[kOrderCount] = n + 1;
  VXSEND();
}

void SendReals(int op, int cls, const float* data, int n) {
  std::int32_t words[kMaxOrderData];
  n = std::clamp(n, 0, kMaxOrderData);
  // The bits are kept, not the value converted: 1.0f travels as 0x3F800000.
  for (int i = 0; i < n; ++i) words[i] = std::bit_cast<std::int32_t>(data[i]);
  VXORDL(op, cls, words, n);
}

void SendPoint(int cls, float x, float y, float z) {
  const float p[3] = {x, y, z};
  SendReals(5, cls, p, 3);
}

void VXSEND() {
  Kernel& k = K();
  OrderPacket& o = Order();
  if (k.cur_slot <= 0) {
    NoDevice();
    return;
  }
  o.w[kOrderStatus] = 0;
  // While recording, the recorder sees the order first, and a non-zero status from it keeps the
  // order from the driver. With record1 alone, send_on decides whether the order is also shown.
  if (k.record1 || k.record2) {
    VXRECD(kCallOrder);
    if (o.w[kOrderStatus] == 0) {
      if (k.send_on || k.record2) VXDISP(kCallOrder);
      return;
    }
  } else {
    VXDISP(kCallOrder);
    if (o.w[kOrderStatus] == 0) return;
  }
  const int status = o.w[kOrderStatus];
  // Status 1 with a current buffer is reported as error 13 with the picture number; other failures
  // give 233 with the status.
  if (status != 1 || k.buf_cur == 0) {
    VXERR(233, status);
    return;
  }
  VXERR(13, k.picture);
}

// Answers come back in the control packet. With no current device its words from 1 on stay as the
// caller set them, which is why callers zero word 1 before a status request.
void VXCTRL(int parameter, int function) {
  Kernel& k = K();
  Control().w[0] = 256 * parameter + function;
  if (k.cur_slot <= 0) {
    NoDevice();
    return;
  }
  if (!k.suppress_control_record && function >= kCtlNewPicture && function <= kCtlEndPicture) VXRECD(kCallControl);
  VXDISP(kCallControl);
}

}  // namespace gk
