// Test seams of the kernel.
#include <algorithm>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk {

namespace {

// A driver that takes every call and answers nothing.
void StandIn(int) {}

}  // namespace

void ResetForTests() {
  K() = Kernel{};
  ResetErrors();
  ResetStores();
  ResetBindings();
  ResetDeviceLists();
  SetRecorder(nullptr);
  seg::ResetForTests();
  pkg::ResetForTests();
}

void SetDriverPresent(int type, bool present) {
  const int pos = TablePosition(type);
  if (pos == 0) return;
  BindDriver(pos, present ? StandIn : nullptr);
}

void BindStandIns() {
  for (int type : {0, 4, 6, 8, 9, 13, 18, 35, 72, 80, 83, 90, 93}) SetDriverPresent(type, true);
}

}  // namespace gk
