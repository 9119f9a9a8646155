/*
 * Provides ordering, table lookup and strided vector loops on plain arrays, with no state kept
 * between calls. Positions handed back to callers count from 1 while the loops count from 0. The
 * integer sort runs repeated digit passes that swap the roles of the caller's arrays and the work
 * arrays, so these must not overlap.
 */
#include "numerics/sorting.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "numerics/machine.h"
#include "runtime/text/ftext.h"

namespace {

// One pass of the radix sort on the hexadecimal digit (key / d) mod 16, from
// (k, i) into (kw, iw); returns whether a further digit follows.
bool RadixPass(int n, const int* k, const int* i, int* kw, int* iw, int d) {
  // Counts are stored one slot up, so after the running sum count[b] is the first position for
  // digit b. Filling in input order keeps equal digits in order, which the later passes rely on.
  int count[17] = {0};
  bool more = false;
  for (int j = 0; j < n; ++j) {
    int q = k[j] / d;
    ++count[(q % 16) + 1];
    if (q > 15) more = true;
  }
  for (int b = 1; b <= 16; ++b) count[b] += count[b - 1];
  for (int j = 0; j < n; ++j) {
    int pos = count[(k[j] / d) % 16]++;
    kw[pos] = k[j];
    iw[pos] = i[j];
  }
  return more;
}

}  // namespace

void KEYSRT(int n, int* key, int* ind, int* keyw, int* indw, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  for (int j = 0; j < n; ++j) {
    // A negative key would give a negative digit and index outside the count table, so this check
    // precedes any move.
    if (key[j] < 0) {
      ierr = -1;
      return;
    }
  }
  int d = 1;
  for (;;) {
    bool more = RadixPass(n, key, ind, keyw, indw, d);
    // After an odd number of passes the result sits in the work arrays and must be copied back.
    // Key 300 needs three passes, with d 1, 16 and 256. For 32-bit keys d stops at 16^7, so it
    // cannot overflow.
    if (!more) {
      std::copy(keyw, keyw + n, key);
      std::copy(indw, indw + n, ind);
      return;
    }
    d *= 16;
    more = RadixPass(n, keyw, indw, key, ind, d);
    if (!more) return;
    d *= 16;
  }
}

void INDSRT(int n, const float* x, int* idx) {
  int m = n < 0 ? -n : n;
  std::iota(idx, idx + m, 1);
  // A stable ascending order keeps the lowest index first among equals;
  // NaN values go last so that the order is total.
  std::stable_sort(idx, idx + m, [x](int a, int b) {
    float va = x[a - 1], vb = x[b - 1];
    if (std::isnan(vb)) return !std::isnan(va);
    return va < vb;
  });
  // Reversal also puts NaN values first. For x = 2, 1, 2 the order is 2, 1, 3 ascending and 3, 1,
  // 2 descending.
  if (n < 0) std::reverse(idx, idx + m);
}

void TABINT(std::string_view clow, std::string_view chigh, int n, const float* x, const float* y, float xv, float& yv,
            int& ierr) {
  if (n < 2) {
    ierr = -1;
    return;
  }
  auto line = [&](int i) {  // through points i and i + 1 (from 1)
    float slope = (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    return xv * slope + (y[i - 1] - x[i - 1] * slope);
  };
  char lo = clow.empty() ? ' ' : clow[0];
  char hi = chigh.empty() ? ' ' : chigh[0];
  if (xv < x[0]) {
    ierr = 1;
    if (lo == 'L' || lo == 'l') {
      if (!(x[0] < x[1])) {
        ierr = -2;
        return;
      }
      yv = line(1);
    } else {
      yv = y[0];
    }
    return;
  }
  ierr = 0;
  for (int i = 1; i <= n - 1; ++i) {
    // Order is checked only up to the interval that holds xv. With x = 1, 2, 2, 5, xv 1.5 succeeds
    // but xv 4 returns -2. The negated test also rejects NaN entries.
    if (!(x[i - 1] < x[i])) {
      ierr = -2;
      return;
    }
    if (xv <= x[i]) {
      yv = line(i);
      return;
    }
  }
  ierr = 2;
  yv = (hi == 'C' || hi == 'c') ? y[n - 1] : line(n - 1);
}

int INTVTS(std::string_view ctype, float x, int n, const float* xb) {
  if (n <= 0) return -1;
  const float* end = xb + n + 1;
  if (FEqual(ctype, "[") || FEqual(ctype, "[+")) {
    if (!(x >= xb[0])) return 0;
    if (x >= xb[n]) return (x == xb[n] && FEqual(ctype, "[+")) ? n : n + 1;
    // The count of bounds not above x is the interval number. With bounds 0, 1, 2 and x = 1 this
    // gives 2, while the lower_bound form for right-closed intervals gives 1.
    return static_cast<int>(std::upper_bound(xb, end, x) - xb);
  }
  if (FEqual(ctype, "]") || FEqual(ctype, "+]")) {
    if (x <= xb[0]) return (x == xb[0] && FEqual(ctype, "+]")) ? 1 : 0;
    if (!(x <= xb[n])) return n + 1;
    return static_cast<int>(std::lower_bound(xb, end, x) - xb);
  }
  return -2;
}

float ANGCNV(std::string_view ctext, float v) {
  if (FEqual(ctext, "R2D")) return v * 57.295776f;
  if (FEqual(ctext, "D2R")) return v * 0.017453292f;
  return 0.0f;
}

float PERFRQ(float x) {
  if (std::fabs(x) <= SMACHC(3)) return std::fabs(x);
  return 6.2831855f / x;
}

void VSCALR(int n, float a, float* x, int incx) {
  if (n < 1 || incx <= 0) return;
  if (a == 1.0f) return;
  for (int i = 0; i < n; ++i) {
    float& v = x[static_cast<long>(i) * incx];
    // Zero is assigned, not multiplied, so NaN and infinite elements are cleared too.
    v = a == 0.0f ? 0.0f : (a == -1.0f ? -v : a * v);
  }
}

void DVCOPY(int n, const double* x, int incx, double* y, int incy) {
  if (n < 1) return;
  // For n 3 and incx -2 the start is 4, and the loop then reads 4, 2, 0.
  long ix = incx < 0 ? static_cast<long>(1 - n) * incx : 0;
  long iy = incy < 0 ? static_cast<long>(1 - n) * incy : 0;
  for (int i = 0; i < n; ++i, ix += incx, iy += incy) y[iy] = x[ix];
}

void VFILL(int n, float value, float* x) {
  for (int i = 0; i < n; ++i) x[i] = value;
}

void IVFILL(int n, int ivalue, int* ix) {
  for (int i = 0; i < n; ++i) ix[i] = ivalue;
}

float VMINAR(int n, const float* x, int inc) {
  if (n < 1) return 0.0f;
  if (inc <= 0) return x[0];
  float v = x[0];
  // A NaN after the first element is passed over, because std::min keeps v when the comparison is
  // false; a NaN in x[0] stays.
  for (int i = 1; i < n; ++i) v = std::min(v, x[static_cast<long>(i) * inc]);
  return v;
}

float VMAXAR(int n, const float* x, int inc) {
  if (n < 1) return 0.0f;
  if (inc <= 0) return x[0];
  float v = x[0];
  for (int i = 1; i < n; ++i) v = std::max(v, x[static_cast<long>(i) * inc]);
  return v;
}
