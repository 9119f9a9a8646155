// The model window of the display: a cube around the nodes of the current
// superelement whose edge is the diagonal of their box.
#include <cmath>

#include "fatigue/core/records.h"
#include "fatigue/output/display.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

namespace sf {

// Reads the node coordinates one by one, keeps the lowest and highest value on each axis, and
// turns that box into a cube with the same centre. The window holds minimum and maximum in turn
// for each axis. A failing read sets status and returns before the window is written.
void NodeWindow(float* window, int& status) {
  float lo[3] = {1e10f, 1e10f, 1e10f}, hi[3] = {-1e10f, -1e10f, -1e10f};
  int maxref[3] = {0, 0, 0}, nref = 0, n = 0, st = 0;
  GNRC73("GNODE", n, maxref, nref, st);
  if (st == kif::kNoPointerTable) n = 0;
  if (st != 0 && st != kif::kNoPointerTable) {
    status = st;
    return;
  }
  int count = 0;
  FileRecord r;
  for (int i = 1; i <= n; ++i) {
    const int rs = r.Read("GCOORD", {i});
    // A node whose read gives this status is skipped and not counted, so it cannot widen the box.
    if (rs == kif::kNoPointerTable) continue;
    if (rs != 0 && rs != kif::kLongerThanBuffer) {
      status = rs;
      return;
    }
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::fmin(lo[k], r.w(3 + k));
      hi[k] = std::fmax(hi[k], r.w(3 + k));
    }
    ++count;
  }
  if (count == 0) {
    MSGPUT("Error......................No nodes found");
    MSGUSE(0);
    status = 1;
  } else {
    MSGPUT("Number of Nodes......... : $$$$$$");
    MSGINT(count);
    MSGUSE(0);
    status = 0;
  }
  float c[3], d2 = 0;
  for (int k = 0; k < 3; ++k) {
    c[k] = 0.5f * (lo[k] + hi[k]);
    d2 += (hi[k] - lo[k]) * (hi[k] - lo[k]);
  }
  // A box of 3 by 4 by 12 gives d2 = 169 and h = 6.5, a cube of edge 13.
  const float h = 0.5f * std::sqrt(d2);
  for (int k = 0; k < 3; ++k) {
    window[2 * k] = c[k] - h;
    window[2 * k + 1] = c[k] + h;
  }
}

}  // namespace sf
