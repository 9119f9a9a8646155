/*
 * Small dense matrix and vector routines, mostly in single precision, with plane, line and axis
 * geometry and principal values in two dimensions. Matrices are stored by columns in flat arrays.
 * MXINVS shows the order of the linear solver: copy, factor with MXLUDC, then one MXLUSL call per
 * right-hand side, with the pivot vector passed along unchanged. Degenerate input is reported
 * through ierr or iflag where a routine has one.
 */
#include "numerics/matrix.h"

#include <cmath>

#include "runtime/registry/version.h"

namespace {

inline float Norm3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

inline void Sub3(const float* a, const float* b, float* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}

inline void Cross3(const float* a, const float* b, float* c) {
  // Formed in locals first, so that c may be the same array as a or b.
  float x = a[1] * b[2] - a[2] * b[1];
  float y = a[2] * b[0] - a[0] * b[2];
  float z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}

inline void Scale3(float* v, float s) {
  for (int i = 0; i < 3; ++i) v[i] *= s;
}

}  // namespace

// a is l by m, b is m by n and c is l by n. c must not overlap a or b, since its entries are
// written while the inputs are still being read.
void MXMULT(const float* a, const float* b, float* c, int l, int m, int n) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < l; ++i) {
      float s = 0.0f;
      for (int k = 0; k < m; ++k) s += a[k * l + i] * b[j * m + k];
      c[j * l + i] = s;
    }
  }
}

// Gaussian elimination with row pivoting that leaves the rows in place: ipvt(k) names the row used
// as pivot k, and the multipliers overwrite the eliminated entries. For the rows (0, 1) and (2,
// 3), ipvt becomes 2, 1.
void MXLUDC(float* a, int* ipvt, int n, int& ierr) {
  ierr = 0;
  if (n < 1) {
    ierr = -1;
    return;
  }
  auto A = [&](int row, int col) -> float& { return a[(col - 1) * n + (row - 1)]; };
  for (int i = 1; i <= n; ++i) ipvt[i - 1] = i;
  for (int i = 1; i <= n; ++i) {
    int kmax = i;
    float big = std::fabs(A(ipvt[i - 1], i));
    for (int k = i + 1; k <= n; ++k) {
      float v = std::fabs(A(ipvt[k - 1], i));
      if (v > big) {
        big = v;
        kmax = k;
      }
    }
    std::swap(ipvt[i - 1], ipvt[kmax - 1]);
    int prow = ipvt[i - 1];
    float piv = A(prow, i);
    // Only an exact zero counts as singular; a and ipvt are then left partly processed.
    if (piv == 0.0f) {
      ierr = -2;
      return;
    }
    for (int k = i + 1; k <= n; ++k) {
      int row = ipvt[k - 1];
      float m = A(row, i) / piv;
      A(row, i) = m;
      for (int j = i + 1; j <= n; ++j) A(row, j) -= m * A(prow, j);
    }
  }
}

// Unknown k is returned in x(ipvt(k)), not in x(k), so the caller must reorder. A row of b is read
// before the same row of x is written, so both may be one array.
void MXLUSL(const float* a, const int* ipvt, int n, float* x, const float* b, int& ierr) {
  ierr = 0;
  if (n < 1) {
    ierr = -1;
    return;
  }
  auto A = [&](int row, int col) { return a[(col - 1) * n + (row - 1)]; };
  for (int k = 1; k <= n; ++k) {
    int row = ipvt[k - 1];
    float s = b[row - 1];
    for (int j = 1; j < k; ++j) s -= A(row, j) * x[ipvt[j - 1] - 1];
    x[row - 1] = s;
  }
  for (int k = n; k >= 1; --k) {
    int row = ipvt[k - 1];
    float s = x[row - 1];
    for (int j = k + 1; j <= n; ++j) s -= A(row, j) * x[ipvt[j - 1] - 1];
    float d = A(row, k);
    if (d == 0.0f) {
      ierr = -2;
      return;
    }
    x[row - 1] = s / d;
  }
}

void MXINVS(const float* a, int n, float* ainv, float* work, int* ipvt, int& ierr) {
  ierr = 0;
  if (n < 1) {
    ierr = -1;
    return;
  }
  MXCOPY(a, work, n, n);
  MXLUDC(work, ipvt, n, ierr);
  if (ierr != 0) return;
  // work holds n * n + 2n values: the factors, then the solution, then the right-hand side.
  float* x = work + static_cast<long>(n) * n;
  float* rhs = x + n;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) rhs[j - 1] = j == i ? 1.0f : 0.0f;
    MXLUSL(work, ipvt, n, x, rhs, ierr);
    if (ierr != 0) return;
    // Undoes the pivot order of MXLUSL: with ipvt = 2, 1 the first unknown is taken from x[1].
    for (int j = 1; j <= n; ++j) ainv[(i - 1) * n + (j - 1)] = x[ipvt[j - 1] - 1];
  }
}

void VDOT(const float* x, const float* y, int n, float& s) {
  s = 0.0f;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
}

void MXCOPY(const float* a, float* b, int m, int n) {
  for (long i = 0; i < static_cast<long>(m) * n; ++i) b[i] = a[i];
}

void MXCOPD(const double* a, double* b, int m, int n) {
  for (long i = 0; i < static_cast<long>(m) * n; ++i) b[i] = a[i];
}

// Square matrices only. Starting i above the diagonal index swaps each pair once; a full range
// would swap it back.
void MXTRNS(float* a, int n) {
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) std::swap(a[j * n + i], a[i * n + j]);
}

void MXUNIT(float* a, int m, int n) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) a[j * m + i] = i == j ? 1.0f : 0.0f;
}

// Coefficients satisfy plane[0..2] . x = plane[3]. Whichever edge pair succeeds, the normal points
// along (p3 - p1) x (p2 - p1): the points (0,0,0), (1,0,0), (0,1,0) give (0,0,-1). On failure
// plane stays zero.
void PLANE3(const float* p1, const float* p2, const float* p3, float told, float toln, int& iflag, float* plane) {
  iflag = 0;
  for (int i = 0; i < 4; ++i) plane[i] = 0.0f;
  float e[3][3];
  Sub3(p3, p2, e[0]);
  Sub3(p3, p1, e[1]);
  Sub3(p2, p1, e[2]);
  float len[3] = {Norm3(e[0]), Norm3(e[1]), Norm3(e[2])};
  bool ok[3] = {len[0] >= told, len[1] >= told, len[2] >= told};
  // Tries the edge pair (i, j): true when the normal is long enough.
  auto attempt = [&](int i, int j) {
    float u[3], v[3], n[3];
    for (int k = 0; k < 3; ++k) {
      // With unit edges the length of the cross product is the sine of their angle, so toln does
      // not depend on the size of the triangle.
      u[k] = e[i][k] / len[i];
      v[k] = e[j][k] / len[j];
    }
    Cross3(u, v, n);
    float ln = Norm3(n);
    // Written as a negation so that a NaN length is rejected too.
    if (!(ln >= toln)) return false;
    iflag = 1;
    for (int k = 0; k < 3; ++k) plane[k] = n[k] / ln;
    plane[3] = p1[0] * plane[0] + p1[1] * plane[1] + p1[2] * plane[2];
    return true;
  };
  if (ok[0]) {
    if (ok[1]) {
      if (attempt(0, 1)) return;
      // Nearly parallel edges: retry with the other pairs. Both need edge 3
      // to be long enough to be normalised.
      if (ok[2] && attempt(0, 2)) return;
      if (ok[2]) attempt(1, 2);
    } else if (ok[2]) {
      attempt(0, 2);
    }
  } else if (ok[1] && ok[2]) {
    attempt(1, 2);
  }
}

void PLANE2(const float* p1, const float* p2, float told, int& iflag, float* plane) {
  float d[3];
  Sub3(p2, p1, d);
  float l = Norm3(d);
  // The second test prevents a division by zero when told is 0 and the points coincide.
  if (l >= told && l > 0.0f) {
    iflag = 1;
    for (int k = 0; k < 3; ++k) plane[k] = d[k] / l;
    plane[3] = p1[0] * plane[0] + p1[1] * plane[1] + p1[2] * plane[2];
  } else {
    iflag = 0;
    for (int k = 0; k < 4; ++k) plane[k] = 0.0f;
  }
}

void PNTPLN(const float* p, const float* plane, int n, float* q, float& dist, float& iside) {
  float s = 0.0f, np = 0.0f;
  for (int i = 0; i < n; ++i) {
    s += plane[i] * plane[i];
    np += plane[i] * p[i];
  }
  // The normal need not have unit length, but must not be zero. For plane (0,0,2,4) and p =
  // (0,0,5), t = (4 - 10) / 4 = -1.5, q = (0,0,2), dist = 3 and iside = 1.
  float t = (plane[n] - np) / s;
  for (int i = 0; i < n; ++i) q[i] = p[i] + t * plane[i];
  dist = std::sqrt(s) * std::fabs(t);
  iside = t > 0.0f ? -1.0f : 1.0f;
}

void PNTLIN(const float* p, const float* a, const float* b, int n, float* q, float& dist, float& t) {
  float s = 0.0f, dot = 0.0f;
  for (int i = 0; i < n; ++i) {
    s += (b[i] - a[i]) * (b[i] - a[i]);
    dot += (b[i] - a[i]) * (p[i] - a[i]);
  }
  // t is not limited to 0..1, so q may lie beyond a or b. If the two coincide, q is a.
  t = s > 0.0f ? dot / s : 0.0f;
  float d2 = 0.0f;
  for (int i = 0; i < n; ++i) {
    q[i] = (1.0f - t) * a[i] + t * b[i];
    d2 += (q[i] - p[i]) * (q[i] - p[i]);
  }
  dist = std::sqrt(d2);
}

void AXES3P(const float* p1, const float* p2, const float* p3, float tol, float* t, int& ierr) {
  ierr = 0;
  float ex[3], u[3], ez[3], ey[3];
  Sub3(p2, p1, ex);
  Sub3(p3, p1, u);
  float lx = Norm3(ex), lu = Norm3(u);
  if (lx <= tol || lu <= tol) {
    ierr = -1;
    return;
  }
  Scale3(ex, 1.0f / lx);
  Scale3(u, 1.0f / lu);
  Cross3(ex, u, ez);
  float lz = Norm3(ez);
  // Rows 1 of R are written before the last test.
  for (int k = 0; k < 3; ++k) t[k * 3] = ex[k];
  // Both factors are unit vectors, so tol is compared here with the sine of the angle at p1, not
  // with a length.
  if (lz <= tol) {
    ierr = -1;
    return;
  }
  Scale3(ez, 1.0f / lz);
  Cross3(ez, ex, ey);
  Scale3(ey, 1.0f / Norm3(ey));
  for (int k = 0; k < 3; ++k) {
    t[k * 3 + 1] = ey[k];
    t[k * 3 + 2] = ez[k];
  }
  // The last column is -R p1, so that p1 maps to the origin.
  for (int i = 0; i < 3; ++i) t[9 + i] = -(t[i] * p1[0] + t[3 + i] * p1[1] + t[6 + i] * p1[2]);
}

float VDIST(int n, const float* x, const float* y) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += (x[i] - y[i]) * (x[i] - y[i]);
  return std::sqrt(s);
}

void VCROSS(const float* a, const float* b, float* c) { Cross3(a, b, c); }

void VNORML(const float* x, int n, float* y) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += x[i] * x[i];
  float l = std::sqrt(s);
  for (int i = 0; i < n; ++i) y[i] = l > 0.0f ? x[i] / l : x[i];
}

void PRIN2D(const float* s, float* p, float* r, int k3) {
  float h = (s[0] - s[1]) / 2.0f;
  float q = s[3];
  float rad;
  // Scaling keeps the squares within float range, as 1e-18 squared is already 1e-36.
  if (std::fabs(h) <= 1.0e-18f && std::fabs(q) <= 1.0e-18f) {
    float hh = h / 1.0e-18f, qq = q / 1.0e-18f;
    rad = std::sqrt(hh * hh + qq * qq) * 1.0e-18f;
  } else if (std::fabs(h) >= 1.0e18f || std::fabs(q) >= 1.0e18f) {
    float hh = h * 1.0e-18f, qq = q * 1.0e-18f;
    rad = std::sqrt(hh * hh + qq * qq) * 1.0e18f;
  } else {
    rad = std::sqrt(h * h + q * q);
  }
  // With s[0] = 5, s[1] = -1 and s[3] = 4: h = 3, rad = 5, and the principal values are 7 and -3.
  p[0] = (s[0] + s[1]) / 2.0f + rad;
  p[1] = p[0] - 2.0f * rad;
  p[2] = k3 != 0 ? s[2] : 0.0f;
  float a = 0.0f;
  if (!(std::fabs(h) <= 1.0e-36f && std::fabs(q) <= 1.0e-36f)) a = std::atan2(q, h) / 2.0f;
  float c = std::cos(a), sn = std::sin(a);
  // The first three entries are the direction belonging to p[0], the next three that of p[1].
  const float rot[9] = {c, sn, 0.0f, -sn, c, 0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 9; ++i) r[i] = rot[i];
}

void VERSION_12(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"NUMBRA", "ZQBS Mathematical Library", "5.3-09", "10-FEB-2004"});
}
