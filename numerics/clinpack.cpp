/*
 * Factoring overwrites one array with both factors, U on and above the diagonal and the negated
 * multipliers of L below it, while the row exchanges go to a separate pivot array. CLUFAC produces
 * that layout and CLUSOL consumes it, so a solve needs the array and pivots of the same
 * factorisation, unchanged. CLUFCO takes the norm of A, calls CLUFAC, then runs four triangular
 * solves over the factors to estimate the size of the inverse. Sizes are measured as |re| + |im|,
 * which needs no square root.
 */
#include "numerics/clinpack.h"

#include <cmath>

namespace {

struct ClinpackState {
  int last_info = 0;  // zero-pivot index of the last CLUFCO
};

ClinpackState& State() {
  thread_local ClinpackState s;
  return s;
}

inline float Cabs1(Complex z) { return std::fabs(z.real()) + std::fabs(z.imag()); }

// |z1| in the sense of Cabs1, with the direction of z2.
inline Complex Csign1(Complex z1, Complex z2) { return Cabs1(z1) * (z2 / Cabs1(z2)); }

// First element of a strided vector (negative strides start at the end).
inline int Start(int n, int inc) { return inc < 0 ? (1 - n) * inc : 0; }

inline Complex& At(Complex* a, int lda, int i, int j) { return a[static_cast<long>(j - 1) * lda + (i - 1)]; }
inline const Complex& At(const Complex* a, int lda, int i, int j) {
  return a[static_cast<long>(j - 1) * lda + (i - 1)];
}

}  // namespace

// Only CLUFCO updates this value; calling CLUFAC directly leaves it as it was.
int num::ComplexLastInfo() { return State().last_info; }

float CSUMAB(int n, const Complex* cx, int incx) {
  float s = 0.0f;
  if (n < 1 || incx <= 0) return s;
  for (int i = 0; i < n; ++i) s += Cabs1(cx[static_cast<long>(i) * incx]);
  return s;
}

int ICMAXA(int n, const Complex* cx, int incx) {
  if (n < 1 || incx <= 0) return 0;
  int best = 1;
  float smax = Cabs1(cx[0]);
  for (int i = 2; i <= n; ++i) {
    float v = Cabs1(cx[static_cast<long>(i - 1) * incx]);
    // The strict comparison keeps the earliest of equal elements.
    if (v > smax) {
      best = i;
      smax = v;
    }
  }
  return best;
}

void CSCALR(int n, float sa, Complex* cx, int incx) {
  if (n < 1 || incx <= 0) return;
  for (int i = 0; i < n; ++i) {
    Complex& c = cx[static_cast<long>(i) * incx];
    c = Complex(sa * c.real(), sa * c.imag());
  }
}

void CSCALC(int n, Complex ca, Complex* cx, int incx) {
  if (n < 1 || incx <= 0) return;
  for (int i = 0; i < n; ++i) cx[static_cast<long>(i) * incx] *= ca;
}

Complex CDOTCJ(int n, const Complex* cx, int incx, const Complex* cy, int incy) {
  Complex s(0.0f, 0.0f);
  if (n < 1) return s;
  int ix = Start(n, incx), iy = Start(n, incy);
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) s += std::conj(cx[ix]) * cy[iy];
  return s;
}

void CAXPYC(int n, Complex ca, const Complex* cx, int incx, Complex* cy, int incy) {
  // The length test lets callers pass an empty tail or head, such as k - 1 = 0 at the end of a
  // back substitution.
  if (n < 1 || Cabs1(ca) == 0.0f) return;
  int ix = Start(n, incx), iy = Start(n, incy);
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) cy[iy] += ca * cx[ix];
}

void CLUFAC(Complex* a, int lda, int n, int* ipvt, int& info) {
  info = 0;
  if (n < 1) return;
  for (int k = 1; k <= n - 1; ++k) {
    // ICMAXA counts from 1 at row k, so at k = 3 a result of 2 means row 4.
    int l = ICMAXA(n - k + 1, &At(a, lda, k, k), 1) + k - 1;
    ipvt[k - 1] = l;
    if (Cabs1(At(a, lda, l, k)) == 0.0f) {
      info = k;
      // The column is already zero from row k down, so there is nothing to eliminate. Going on
      // means info ends with the last zero pivot, not the first.
      continue;
    }
    if (l != k) std::swap(At(a, lda, l, k), At(a, lda, k, k));
    // Multipliers are stored negated, so the updates here and in the solves add instead of
    // subtract.
    Complex t = -Complex(1.0f, 0.0f) / At(a, lda, k, k);
    CSCALC(n - k, t, &At(a, lda, k + 1, k), 1);
    for (int j = k + 1; j <= n; ++j) {
      // Rows are exchanged only from column k on; earlier multipliers stay put, so solves must
      // interleave exchanges with elimination steps.
      t = At(a, lda, l, j);
      if (l != k) {
        At(a, lda, l, j) = At(a, lda, k, j);
        At(a, lda, k, j) = t;
      }
      CAXPYC(n - k, t, &At(a, lda, k + 1, k), 1, &At(a, lda, k + 1, j), 1);
    }
  }
  ipvt[n - 1] = n;
  if (Cabs1(At(a, lda, n, n)) == 0.0f) info = n;
}

void CLUFCO(Complex* a, int lda, int n, int* ipvt, float& rcond, Complex* z) {
  rcond = 0.0f;
  State().last_info = 0;
  if (n < 1) return;
  // 1-norm of A.
  float anorm = 0.0f;
  // Must come before CLUFAC, which overwrites A.
  for (int j = 1; j <= n; ++j) anorm = std::fmax(anorm, CSUMAB(n, &At(a, lda, 1, j), 1));
  int info = 0;
  CLUFAC(a, lda, n, ipvt, info);
  State().last_info = info;

  // Solve ctrans(U) w = e, choosing e to make w large.
  Complex ek(1.0f, 0.0f);
  for (int j = 0; j < n; ++j) z[j] = Complex(0.0f, 0.0f);
  for (int k = 1; k <= n; ++k) {
    Complex akk = At(a, lda, k, k);
    if (Cabs1(z[k - 1]) != 0.0f) ek = Csign1(ek, -z[k - 1]);
    // Shrinks z and ek together so that dividing by the pivot cannot give a large value: sizes 8
    // and 2 give s = 0.25.
    if (Cabs1(ek - z[k - 1]) > Cabs1(akk)) {
      float s = Cabs1(akk) / Cabs1(ek - z[k - 1]);
      CSCALR(n, s, z, 1);
      ek = Complex(s, 0.0f) * ek;
    }
    Complex wk = ek - z[k - 1];
    // Tries both signs of ek; s and sm add up the growth each would cause in the remaining
    // elements, and the larger wins.
    Complex wkm = -ek - z[k - 1];
    float s = Cabs1(wk);
    float sm = Cabs1(wkm);
    if (Cabs1(akk) != 0.0f) {
      wk /= std::conj(akk);
      wkm /= std::conj(akk);
    } else {
      wk = Complex(1.0f, 0.0f);
      wkm = Complex(1.0f, 0.0f);
    }
    for (int j = k + 1; j <= n; ++j) {
      Complex akj = std::conj(At(a, lda, k, j));
      sm += Cabs1(z[j - 1] + wkm * akj);
      z[j - 1] += wk * akj;
      s += Cabs1(z[j - 1]);
    }
    if (k < n && s < sm) {
      // z already includes the wk contribution, so adding the difference switches it to wkm.
      Complex t = wkm - wk;
      wk = wkm;
      for (int j = k + 1; j <= n; ++j) z[j - 1] += t * std::conj(At(a, lda, k, j));
    }
    z[k - 1] = wk;
  }
  CSCALR(n, 1.0f / CSUMAB(n, z, 1), z, 1);

  // Solve ctrans(L) y = w.
  for (int k = n; k >= 1; --k) {
    if (k < n) z[k - 1] += CDOTCJ(n - k, &At(a, lda, k + 1, k), 1, &z[k], 1);
    if (Cabs1(z[k - 1]) > 1.0f) CSCALR(n, 1.0f / Cabs1(z[k - 1]), z, 1);
    int l = ipvt[k - 1];
    std::swap(z[l - 1], z[k - 1]);
  }
  CSCALR(n, 1.0f / CSUMAB(n, z, 1), z, 1);
  // From here each scaling of z is also applied to ynorm, so it ends as the norm of y relative to
  // a z of norm 1.
  float ynorm = 1.0f;

  // Solve L v = y.
  for (int k = 1; k <= n; ++k) {
    int l = ipvt[k - 1];
    Complex t = z[l - 1];
    z[l - 1] = z[k - 1];
    z[k - 1] = t;
    if (k < n) CAXPYC(n - k, t, &At(a, lda, k + 1, k), 1, &z[k], 1);
    if (Cabs1(z[k - 1]) > 1.0f) {
      float s = 1.0f / Cabs1(z[k - 1]);
      CSCALR(n, s, z, 1);
      ynorm *= s;
    }
  }
  float s = 1.0f / CSUMAB(n, z, 1);
  CSCALR(n, s, z, 1);
  ynorm *= s;

  // Solve U z = v.
  for (int k = n; k >= 1; --k) {
    Complex akk = At(a, lda, k, k);
    if (Cabs1(z[k - 1]) > Cabs1(akk)) {
      s = Cabs1(akk) / Cabs1(z[k - 1]);
      CSCALR(n, s, z, 1);
      ynorm *= s;
    }
    z[k - 1] = Cabs1(akk) != 0.0f ? z[k - 1] / akk : Complex(1.0f, 0.0f);
    CAXPYC(k - 1, -z[k - 1], &At(a, lda, 1, k), 1, z, 1);
  }
  s = 1.0f / CSUMAB(n, z, 1);
  CSCALR(n, s, z, 1);
  ynorm *= s;
  // The inverse's norm is estimated as 1 / ynorm: ynorm 0.5 and anorm 4 give 0.125.
  rcond = anorm != 0.0f ? ynorm / anorm : 0.0f;
  // An exactly zero pivot makes the matrix singular whatever the estimate.
  if (info != 0) rcond = 0.0f;
  // Elements that are not finite, or so large or small that the estimate
  // overflowed, leave no estimate: 0 marks the system as singular.
  if (std::isnan(rcond)) rcond = 0.0f;
}

// Both branches divide by the diagonal of U, so the factorisation must have reported no zero
// pivot. The solution replaces b.
void CLUSOL(const Complex* a, int lda, int n, const int* ipvt, Complex* b, int job) {
  if (n < 1) return;
  if (job == 0) {
    // L y = b, then U x = y.
    for (int k = 1; k <= n - 1; ++k) {
      int l = ipvt[k - 1];
      Complex t = b[l - 1];
      if (l != k) {
        b[l - 1] = b[k - 1];
        b[k - 1] = t;
      }
      CAXPYC(n - k, t, &At(a, lda, k + 1, k), 1, &b[k], 1);
    }
    for (int k = n; k >= 1; --k) {
      b[k - 1] /= At(a, lda, k, k);
      CAXPYC(k - 1, -b[k - 1], &At(a, lda, 1, k), 1, b, 1);
    }
    return;
  }
  // ctrans(U) y = b, then ctrans(L) x = y.
  for (int k = 1; k <= n; ++k) {
    Complex t = CDOTCJ(k - 1, &At(a, lda, 1, k), 1, b, 1);
    b[k - 1] = (b[k - 1] - t) / std::conj(At(a, lda, k, k));
  }
  // Steps and exchanges run in the reverse of the factorisation order, each exchange after its dot
  // product.
  for (int k = n - 1; k >= 1; --k) {
    b[k - 1] += CDOTCJ(n - k, &At(a, lda, k + 1, k), 1, &b[k], 1);
    int l = ipvt[k - 1];
    if (l != k) std::swap(b[l - 1], b[k - 1]);
  }
}
