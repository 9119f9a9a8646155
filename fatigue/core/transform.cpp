/*
 * Reads the 4 by 4 transformation matrix of a results file together with its inverse, and
 * multiplies dense matrices stored by columns.
 */
#include "fatigue/core/transform.h"

#include <algorithm>
#include <cmath>

#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/matrix.h"
#include "runtime/messages/messag.h"

namespace {

void Identity(double* m) {
  std::fill(m, m + 16, 0.0);
  // The diagonal lies at 0, 5, 10 and 15.
  for (int i = 0; i < 4; ++i) m[5 * i] = 1.0;
}

}  // namespace

void SFCTRN(double* tmat, double* tinv, int& ierr) {
  ierr = 0;
  Identity(tmat);
  Identity(tinv);
  int nrec = 0, maxref[3] = {}, nref = 0, st = 0;
  GNRC73("RSUPTRAN", nrec, maxref, nref, st);
  // Without a record both matrices stay the identity and ierr stays 0.
  if (st == kif::kNoPointerTable || st == kif::kUnknownGroupType || nrec <= 0) return;
  float buf[18] = {};
  int nw = 0;
  const int ref[1] = {1};
  GRES73("RSUPTRAN", nw, ref, 1, buf, 18, ierr);
  if (ierr != 0) return;
  // Two leading words and 16 matrix values make 18.
  if (nw < 18) {
    ierr = -1;
    return;
  }
  float m[16];
  for (int i = 0; i < 16; ++i) {
    m[i] = std::abs(buf[2 + i]) < 1.0e-10f ? 0.0f : buf[2 + i];
    tmat[i] = m[i];
  }
  float inv[16], work[24];
  int ipvt[4];
  // If this fails, tmat holds the matrix read and tinv is still the identity.
  MXINVS(m, 4, inv, work, ipvt, ierr);
  if (ierr != 0) {
    MSGPUT("ERROR IN S/R SFCTRN WHEN INVERTING TRANSFORMATION MATRIX");
    MSGPUT("ERROR STATUS        : $$$$$$ ");
    MSGINT(ierr);
    MSGUSE(0);
    return;
  }
  std::copy(inv, inv + 16, tinv);
}

// Forms c (n by m) from a (n by k) and b (k by m). With k zero or negative c is filled with zeros;
// c must not overlap a or b.
void SFMMUL(const double* a, const double* b, double* c, int n, int k, int m) {
  if (n < 1 || m < 1) return;
  k = std::max(k, 0);
  for (int j = 0; j < m; ++j) {
    const double* bj = b + static_cast<long>(j) * k;
    for (int i = 0; i < n; ++i) {
      double s = 0.0;
      int l = 0;
      // Terms are added in eights, then singly: k = 10 gives one group and two single terms.
      for (; l + 8 <= k; l += 8) {
        s += a[i + static_cast<long>(l) * n] * bj[l] + a[i + static_cast<long>(l + 1) * n] * bj[l + 1] +
             a[i + static_cast<long>(l + 2) * n] * bj[l + 2] + a[i + static_cast<long>(l + 3) * n] * bj[l + 3] +
             a[i + static_cast<long>(l + 4) * n] * bj[l + 4] + a[i + static_cast<long>(l + 5) * n] * bj[l + 5] +
             a[i + static_cast<long>(l + 6) * n] * bj[l + 6] + a[i + static_cast<long>(l + 7) * n] * bj[l + 7];
      }
      for (; l < k; ++l) s += a[i + static_cast<long>(l) * n] * bj[l];
      c[i + static_cast<long>(j) * n] = s;
    }
  }
}
