/*
 * Builds Gauss quadrature rules from the eigenvalues of a symmetric tridiagonal matrix. GAUSNW
 * drives the work: GAUSCL fills the matrix from the recurrence of the chosen polynomial family,
 * GAUSSV helps to alter its last entries when nodes are fixed, and GAUSQL diagonalises it. The
 * eigenvalues become the nodes; the squared first eigenvector components, times the zeroth moment,
 * become the weights. The convergence flag stays in per-thread state, to be read after GAUSNW
 * returns.
 */
#include "numerics/gauss.h"

#include <cmath>

#include "numerics/gamma.h"
#include "numerics/machine.h"

namespace {
constexpr double kPi = 3.141592653589793;
struct GaussState {
  int last_flag = 0;  // flag of the last eigenvalue computation
};

GaussState& State() {
  thread_local GaussState s;
  return s;
}
}  // namespace

int num::GaussLastFlag() { return State().last_flag; }

void GAUSCL(int kind, int n, double alpha, double beta, double* b, double* a, double& muzero) {
  if (n < 1) return;
  int nm1 = n - 1;
  switch (kind) {
    default:
    case 1:
      muzero = 2.0;
      for (int i = 1; i <= nm1; ++i) {
        a[i - 1] = 0.0;
        double abi = i;
        b[i - 1] = abi / std::sqrt(4.0 * abi * abi - 1.0);
      }
      a[n - 1] = 0.0;
      return;
    case 2:
      muzero = kPi;
      for (int i = 1; i <= nm1; ++i) {
        a[i - 1] = 0.0;
        b[i - 1] = 0.5;
      }
      // The first step of this recurrence lacks the factor 2 of the later ones, hence sqrt(1/2)
      // instead of 1/2.
      if (nm1 >= 1) b[0] = std::sqrt(0.5);
      a[n - 1] = 0.0;
      return;
    case 3:
      muzero = kPi / 2.0;
      for (int i = 1; i <= nm1; ++i) {
        a[i - 1] = 0.0;
        b[i - 1] = 0.5;
      }
      a[n - 1] = 0.0;
      return;
    case 4:
      muzero = std::sqrt(kPi);
      for (int i = 1; i <= nm1; ++i) {
        a[i - 1] = 0.0;
        b[i - 1] = std::sqrt(i / 2.0);
      }
      a[n - 1] = 0.0;
      return;
    case 5: {
      double ab = alpha + beta;
      double abi = 2.0 + ab;
      muzero = std::pow(2.0, ab + 1.0) * DGAMMA(alpha + 1.0) * DGAMMA(beta + 1.0) / DGAMMA(abi);
      a[0] = (beta - alpha) / abi;
      // Row 1 stands apart because the general form has 1 + ab both above and below the line, 0/0
      // when alpha + beta = -1; here it is cancelled.
      if (nm1 >= 1) b[0] = std::sqrt(4.0 * (1.0 + alpha) * (1.0 + beta) / ((abi + 1.0) * abi * abi));
      double a2b2 = beta * beta - alpha * alpha;
      for (int i = 2; i <= nm1; ++i) {
        abi = 2.0 * i + ab;
        a[i - 1] = a2b2 / ((abi - 2.0) * abi);
        b[i - 1] = std::sqrt(4.0 * i * (i + alpha) * (i + beta) * (i + ab) / ((abi * abi - 1.0) * abi * abi));
      }
      // For one node a(1) above is already final (the general form would
      // divide 0 by 0 when ALPHA + BETA = 0).
      if (n >= 2) {
        abi = 2.0 * n + ab;
        a[n - 1] = a2b2 / ((abi - 2.0) * abi);
      }
      return;
    }
    case 6:
      muzero = DGAMMA(alpha + 1.0);
      for (int i = 1; i <= nm1; ++i) {
        a[i - 1] = 2.0 * i - 1.0 + alpha;
        b[i - 1] = std::sqrt(i * (i + alpha));
      }
      a[n - 1] = 2.0 * n - 1.0 + alpha;
      return;
  }
}

// Runs the elimination pivots of the shifted matrix down to row n - 1. Neither a(n) nor b(n-1) is
// read, so GAUSNW can derive their replacements from the result.
double GAUSSV(double shift, int n, const double* a, const double* b) {
  double alpha = a[0] - shift;
  for (int i = 2; i <= n - 1; ++i) alpha = a[i - 1] - shift - b[i - 2] * b[i - 2] / alpha;
  return 1.0 / alpha;
}

void GAUSQL(int n, double* d, double* e, double* z, int& ierr) {
  ierr = 0;
  if (n <= 1) return;
  const double machep = DMACHC(4);
  e[n - 1] = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    for (;;) {
      int m = l;
      for (; m < n; ++m) {
        if (std::fabs(e[m - 1]) <= machep * (std::fabs(d[m - 1]) + std::fabs(d[m]))) break;
      }
      double p = d[l - 1];
      if (m == l) break;
      if (j == 30) {
        // Leaves before the ordering below, so d and z stay unsorted.
        ierr = l;
        return;
      }
      ++j;
      // Shift.
      double g = (d[l] - p) / (2.0 * e[l - 1]);
      double r = std::sqrt(g * g + 1.0);
      // r takes the sign of g, so the sum cannot cancel and its magnitude is at least 1.
      g = d[m - 1] - p + e[l - 1] / (g + std::copysign(r, g));
      double s = 1.0, c = 1.0;
      p = 0.0;
      for (int i = m - 1; i >= l; --i) {
        double f = s * e[i - 1];
        double bb = c * e[i - 1];
        if (std::fabs(f) >= std::fabs(g)) {
          c = g / f;
          r = std::sqrt(c * c + 1.0);
          e[i] = f * r;
          s = 1.0 / r;
          c *= s;
        } else {
          s = f / g;
          r = std::sqrt(s * s + 1.0);
          e[i] = g * r;
          c = 1.0 / r;
          s *= c;
        }
        g = d[i] - p;
        r = (d[i - 1] - g) * s + 2.0 * c * bb;
        p = s * r;
        d[i] = g + p;
        g = c * r - bb;
        // First component of the eigenvector.
        f = z[i];
        // The weights need first components only, so one row is rotated instead of a full
        // eigenvector matrix.
        z[i] = s * z[i - 1] + c * f;
        z[i - 1] = c * z[i - 1] - s * f;
      }
      d[l - 1] -= p;
      e[l - 1] = g;
      e[m - 1] = 0.0;
    }
  }
  // Order the eigenvalues and their components.
  for (int ii = 2; ii <= n; ++ii) {
    int i = ii - 1;
    int k = i;
    double p = d[i - 1];
    for (int jj = ii; jj <= n; ++jj) {
      if (d[jj - 1] < p) {
        k = jj;
        p = d[jj - 1];
      }
    }
    if (k == i) continue;
    d[k - 1] = d[i - 1];
    d[i - 1] = p;
    p = z[i - 1];
    z[i - 1] = z[k - 1];
    z[k - 1] = p;
  }
}

void GAUSNW(int kind, int n, double alpha, double beta, int kpts, const double* endpts, double* b, double* t,
            double* w) {
  if (n < 1) return;
  double muzero = 0.0;
  GAUSCL(kind, n, alpha, beta, b, t, muzero);
  if (n == 1 && kpts >= 1) {
    // A one-point rule with a fixed node: the node itself.
    t[0] = endpts[0];
  } else if (kpts == 1) {
    // Makes the final pivot vanish at the fixed node, which turns it into an eigenvalue. Legendre,
    // n = 2, node -1: 1 * 1/3 - 1 = -2/3, and the nodes come out as -1 and 1/3.
    t[n - 1] = GAUSSV(endpts[0], n, t, b) * b[n - 2] * b[n - 2] + endpts[0];
  } else if (kpts == 2) {
    // Two conditions fix the last two entries. Legendre, n = 2, ends -1 and 1: gam = 1, t1 = -2 /
    // -2 = 1, so b(1) = 1, t(2) = 0 and the nodes are the ends.
    double gam = GAUSSV(endpts[0], n, t, b);
    double t1 = (endpts[0] - endpts[1]) / (GAUSSV(endpts[1], n, t, b) - gam);
    b[n - 2] = std::sqrt(t1);
    t[n - 1] = endpts[0] + gam * t1;
  }
  w[0] = 1.0;
  for (int i = 1; i < n; ++i) w[i] = 0.0;
  GAUSQL(n, t, b, w, State().last_flag);
  // Formed even after a convergence failure, so callers must check GaussLastFlag.
  for (int i = 0; i < n; ++i) w[i] = muzero * w[i] * w[i];
}
