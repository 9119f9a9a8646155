// The picture storage's dispatchers and helpers: buffer and library
// operations, the buffer search, the directory set-up, library records, and
// the 2-D line.
#include <cmath>
#include <cstddef>
#include <span>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "runtime/system/units.h"

using namespace gk;

void G1BUF(int code, int arg) { VXBUFD(code >= 1 && code <= 6 ? code : 1, arg); }

void G1LIB(int code, int arg) {
  (void)arg;
  switch (code) {
    case 5: break;  // no library is ever open: nothing to close
    case 6: VXPMSG(" G1LIB: Illegal code", 0); break;
    default: VXERR(332, 0); break;
  }
}

void G1FIND(int buffer, int& prev, int& found) { VXBFND(buffer, prev, found); }

void G1INIT(std::int32_t* buffer, int n) { VXDINI(buffer, n); }

int G1REC(int unit, int op, int recno, std::int32_t* data, int nwords) {
  if (recno < 0) return 10;
  const size_t bytes = nwords > 0 ? static_cast<size_t>(nwords) * 4 : 0;
  const std::span<std::byte> span(reinterpret_cast<std::byte*>(data), bytes);
  const int status = op == 16 ? rt::ReadDirect(unit, static_cast<std::int64_t>(recno) + 1, span)
                              : rt::WriteDirect(unit, static_cast<std::int64_t>(recno) + 1, span);
  if (status == rt::kIoOk) return 0;
  return status == rt::kIoEnd ? 5 : 10;
}

void LINE(float x, float y, int mode) {
  Kernel& k = K();
  if (!std::isfinite(x) || !std::isfinite(y)) {
    if (!VXENTR(106, 0)) return;
    k.argument = std::isfinite(x) ? 2 : 1;
    VXERR(152, k.argument);
    return;
  }
  k.p[0] = x, k.p[1] = y, k.p[2] = k.uz;
  k.ltype = mode;
  k.argument = 3;
  VXLBDY(106, 0);
}
