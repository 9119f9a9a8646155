// Polygon output: plain polygons framed by polygon orders, the collection of
// hatched and patterned polygons for the fill generators, and the re-entrant
// polygon clipper (one stage per clip plane, in homogeneous window
// coordinates) that keeps a clipped polygon closed.
#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

struct VertexStore {
  std::array<float, kMaxPolygon> x, y, z;     // the polygon handed to the fill generators
  std::array<float, kMaxPolygon> ox, oy, oz;  // the clipper's output
};

VertexStore& Store() {
  static VertexStore s;
  return s;
}

// 1 when the point lies outside the plane of stage K (1 xmin, 2 xmax, 3 ymin,
// 4 ymax, 5 zmin, 6 zmax); the tests are inclusive.
int VXPOUT(int stage, const float* p) {
  const float* box = K().box;
  const float c = p[(stage - 1) / 2];
  const float b = box[stage - 1] * p[3];
  return (stage % 2 == 1 ? c < b : c > b) ? 1 : 0;
}

// The intersection of the segment from A to B with the plane of STAGE.
void VXPINT(int stage, const float* a, const float* b, float* out) {
  const int axis = (stage - 1) / 2;
  const float bound = K().box[stage - 1];
  const float d = bound * a[3] - a[axis];
  const float t = d / (d - bound * b[3] + b[axis]);
  for (int i = 0; i < 4; ++i) out[i] = a[i] + t * (b[i] - a[i]);
  out[axis] = bound * out[3];
}

struct Output {
  int kernel_fill;
  float *ox, *oy, *oz;
};

void Emit(const Output& out, const float* v) {
  Kernel& k = K();
  float p[3];
  for (int i = 0; i < 3; ++i) p[i] = v[3] == 1 ? v[i] : v[i] / v[3];
  if (k.out_state == 1) std::copy(p, p + 3, k.out_first);
  if (out.kernel_fill > 0 && k.out_count < kMaxPolygon) {
    out.ox[k.out_count] = p[0];
    out.oy[k.out_count] = p[1];
    out.oz[k.out_count] = p[2];
  }
  ++k.out_count;
  if (out.kernel_fill != 1) {
    if (k.out_state == 1 && k.dev_ltype != 1) {
      k.dev_ltype = 1;
      VXORDS(8, 1, 1);
    }
    SendPoint(k.out_state == 1 ? 1 : 3, p[0], p[1], p[2]);
  }
  k.out_state = 3;
}

// Vertex V arrives at STAGE (0 is the output).
void Arrive(const Output& out, int stage, const float* v) {
  Kernel& k = K();
  if (stage == 0) {
    Emit(out, v);
    return;
  }
  ClipStage& st = k.stages[stage - 1];
  const int side = VXPOUT(stage, v);
  if (stage < k.lowest_stage) {
    k.lowest_stage = stage;
    std::copy(v, v + 4, st.first);
  } else if (side != st.side) {
    float cut[4];
    VXPINT(stage, v, st.prev, cut);
    st.pending = -1;
    Arrive(out, stage - 1, cut);
  }
  std::copy(v, v + 4, st.prev);
  st.side = side;
  if (side == 0) {
    st.pending = 0;
    Arrive(out, stage - 1, v);
  }
}

}  // namespace

void VXPCLP(int kind, int kernel_fill, float* ox, float* oy, float* oz) {
  Kernel& k = K();
  const Output out{kernel_fill, ox, oy, oz};
  const int top = k.dim == 3 ? 6 : 4;
  if (kind == 0) {
    k.lowest_stage = 999;
    k.out_state = 1;
    k.out_count = 0;
  }
  if (kind >= 0) {
    Arrive(out, top, k.p);
    return;
  }
  // Closing pass, from the top stage down to the lowest one that was reached.
  for (int stage = top; stage >= 1 && stage >= k.lowest_stage; --stage) {
    ClipStage& st = k.stages[stage - 1];
    st.pending = 1;
    if (VXPOUT(stage, st.first) != st.side) {
      float cut[4];
      VXPINT(stage, st.first, st.prev, cut);
      Arrive(out, stage - 1, cut);
    }
  }
  if (k.out_state == 3) {
    const float first[4] = {k.out_first[0], k.out_first[1], k.out_first[2], 1};
    Emit(out, first);
  }
  k.out_state = 0;
}

void VXPOLY(const float* x, const float* y, const float* z, int n, int type, bool two_d) {
  Kernel& k = K();
  n = CheckArg(two_d ? 3 : 4, n, 3, kMaxPolygon);
  type = CheckArg(two_d ? 4 : 5, type, 1, 127);
  const float zc = k.uz;
  auto zof = [&](int i) { return two_d ? zc : z[i]; };
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(zof(i))) {
      k.argument = !std::isfinite(x[i]) ? 1 : !std::isfinite(y[i]) ? 2 : 3;
      VXERR(152, i + 1);
      return;
    }
  }
  int p = type, kind = type;
  if (type >= 3) {
    k.fill_index = type;
    k.fill_style = (SlotWord(3) & kCapFillsPolygons) ? 2 : 1;
    kind = k.fill_style + 2;
    VXORDS(12, 1, k.fill_style);
  }
  bool fill = kind >= 3;
  if (kind == 4 && !(SlotWord(3) & (kCapPattern | kCapSpans | kCapPatternPolygons))) {
    fill = false;
    p = 2;
  }
  if (!fill) VXORDS(8, 11, p);
  const int clip = k.clip;
  k.clip = 0;
  k.ux = x[0], k.uy = y[0], k.uz = zof(0);
  VertexStore& s = Store();
  int count = 0;
  for (int i = 0; i <= n; ++i) {
    const int v = i == 0 || i == n ? 0 : i;
    k.p[0] = x[v], k.p[1] = y[v], k.p[2] = zof(v), k.p[3] = 1;
    k.ltype = i == 0 ? 0 : 1;
    k.relative = 0;
    if (!clip) {
      if (fill) {
        if (i >= 1) s.x[count] = k.p[0], s.y[count] = k.p[1], s.z[count] = k.p[2], ++count;
      } else {
        VXPEMT();
      }
      continue;
    }
    if (k.active) VXVMUL(k.p, k.m, k.p);
    VXPCLP(i == n ? -1 : i == 0 ? 0 : 1, fill ? 1 : 0, s.ox.data(), s.oy.data(), s.oz.data());
    if (fill && k.out_count >= kMaxPolygon) {
      VXERR(512, i);  // what was collected is still filled
      break;
    }
  }
  if (clip && !fill) {
    // The clipper drew straight to the device.
    float origin[4] = {x[0], y[0], zof(0), 1};
    if (k.active) VXVMUL(origin, k.m, origin);
    std::copy(origin, origin + 4, k.last);
    k.pen_stale = 1;
  }
  if (!fill) {
    VXORDS(8, 11, 0);
    k.clip = clip;
    return;
  }
  count = clip ? std::min(k.out_count, kMaxPolygon) - 1 : n;
  if (count >= 3) {
    bool ok = true;
    if (clip) {
      if (k.active) {
        float inv[16];
        std::copy(k.m, k.m + 16, inv);
        int status = 0;
        VXMINV(inv, status);
        if (status != 0) {
          VXERR(503, 0);
          ok = false;
        }
        for (int i = 0; ok && i < count; ++i) {
          float q[4] = {s.ox[i], s.oy[i], s.oz[i], 1};
          VXVMUL(q, inv, q);
          s.x[i] = q[0] / q[3], s.y[i] = q[1] / q[3], s.z[i] = q[2] / q[3];
        }
      } else {
        std::copy(s.ox.begin(), s.ox.begin() + count, s.x.begin());
        std::copy(s.oy.begin(), s.oy.begin() + count, s.y.begin());
        std::copy(s.oz.begin(), s.oz.begin() + count, s.z.begin());
      }
    }
    if (ok) {
      if (kind == 3) {
        VXHPOL(s.x.data(), s.y.data(), s.z.data(), count);
      } else {
        VXPPOL(s.x.data(), s.y.data(), s.z.data(), count);
      }
    }
  }
  k.clip = clip;
}

}  // namespace gk
