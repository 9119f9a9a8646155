// Tensor and geometry helpers of the fatigue engine.
#include "fatigue/engine/tensors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/matrix.h"
#include "runtime/messages/messag.h"

namespace {

// Small tensor and matrix routines on plain arrays, with no state kept between calls. A stress
// tensor is ordered 11, 22, 33, 12, 13, 23. SFPRST gets scaled principal values from
// PrincipalValues, hands them with the equally scaled matrix to SFEIGV for the directions, and
// scales the values back last. SFDINV factors a copy with SFDLUD and solves for one column at a
// time with SFDLUS. SFLOC3 takes its frame from SFTFRM.
double& At(double* m, int i, int j) { return m[(i - 1) + 3 * (j - 1)]; }

// Following index, cyclically 1 -> 2 -> 3 -> 1.
int Next(int i) { return i % 3 + 1; }

void Normalise(double* v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

void Cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// The unit eigenvector of A for the eigenvalue E.
void Eigenvector(const double* a, double e, int k, double* v) {
  double b[9];
  std::copy(a, a + 9, b);
  for (int i = 1; i <= 3; ++i) At(b, i, i) -= e;
  int best = 1;
  double big = -1;
  for (int i = 1; i <= 3; ++i) {
    const int c = Next(i), d = Next(c);
    const double m = std::abs(At(b, c, c) * At(b, d, d) - At(b, c, d) * At(b, d, c));
    if (m > big) {
      big = m;
      best = i;
    }
  }
  double w[3] = {0, 0, 0};
  if (big >= 1e-12) {
    const int e1 = best, c = Next(e1), d = Next(c);
    const double det = At(b, c, c) * At(b, d, d) - At(b, c, d) * At(b, d, c);
    const double rc = -At(b, c, e1), rd = -At(b, d, e1);
    w[e1 - 1] = 1;
    w[c - 1] = (rc * At(b, d, d) - At(b, c, d) * rd) / det;
    w[d - 1] = (At(b, c, c) * rd - At(b, d, c) * rc) / det;
  } else {
    // Rank one or zero: the axis of a vanishing diagonal entry, from K on.
    int e1 = k;
    // The search begins at K so that a zero matrix, from three equal values, gives axis 1 for K =
    // 1 and axis 3 for K = 3 instead of the same axis twice.
    for (int n = 0, i = k; n < 3; ++n, i = Next(i))
      if (std::abs(At(b, i, i)) < 1e-12) {
        e1 = i;
        break;
      }
    const int c = Next(e1), d = Next(c);
    w[e1 - 1] = 1;
    if (std::abs(At(b, c, c)) > 1e-12)
      w[c - 1] = -At(b, c, e1) / At(b, c, c);
    else if (std::abs(At(b, d, d)) > 1e-12)
      w[d - 1] = -At(b, d, e1) / At(b, d, d);
  }
  Normalise(w);
  std::copy(w, w + 3, v);
}

}  // namespace

void SFEIGV(const double* a, const double* e, double* v) {
  double rows[3][3] = {};
  // The second direction comes from a value that differs from the first where the order allows:
  // with 5, 5, 1 it is the third. The remaining one is a cross product, which keeps the three
  // right-handed.
  const int k2 = std::abs(e[0] - e[1]) < 1e-8 ? 3 : 2;
  Eigenvector(a, e[0], 1, rows[0]);
  Eigenvector(a, e[k2 - 1], k2, rows[k2 - 1]);
  if (k2 == 2)
    Cross(rows[0], rows[1], rows[2]);
  else
    Cross(rows[2], rows[0], rows[1]);
  for (int k = 0; k < 3; ++k) {
    if (k != 0 && k != k2 - 1) Normalise(rows[k]);
    for (int i = 0; i < 3; ++i) v[k + 3 * i] = rows[k][i];
  }
}

namespace sf {

// Dividing by the largest component makes the fixed tolerances relative to the stress level; a
// zero tensor is divided by 1. P stays scaled, so the caller has to multiply it by the returned S.
double PrincipalValues(const double* t, double* p, double* u) {
  double s = 0;
  for (int i = 0; i < 6; ++i) s = std::max(s, std::abs(t[i]));
  if (s <= 1e-30) s = 1;
  for (int i = 0; i < 6; ++i) {
    u[i] = t[i] / s;
    if (std::abs(u[i]) <= 1e-8) u[i] = 0;
  }
  const double i1 = u[0] + u[1] + u[2];
  const double i2 = u[0] * u[1] + u[1] * u[2] + u[2] * u[0] - u[3] * u[3] - u[4] * u[4] - u[5] * u[5];
  const double i3 =
      u[0] * u[1] * u[2] + 2 * u[3] * u[4] * u[5] - u[0] * u[5] * u[5] - u[1] * u[4] * u[4] - u[2] * u[3] * u[3];
  const double a = -i1;
  // The characteristic cubic without its square term, solved by cosines as its three roots are
  // real. Stresses 100, 50, 0 scale to 1, 0.5, 0: I1 = 1.5, I2 = 0.5, Q2 = 0, THETA = pi / 6, R =
  // 0.2887, and the roots are 1, 0.5, 0.
  const double p3 = (i2 - a * a / 3) / 3;
  const double q2 = (2 * a * a * a / 27 - a * i2 / 3 - i3) / 2;
  const double dd = -p3 * p3 * p3;
  constexpr double pi = std::numbers::pi;
  double theta = pi / 6;
  if (dd > 1e-30) theta = std::acos(std::clamp(-q2 / std::sqrt(dd), -1.0, 1.0)) / 3;
  const double r = -p3 > 1e-30 ? std::sqrt(-p3) : 0.0;
  // cos(theta -+ pi/3) from the sine and cosine of theta.
  const double c = std::cos(theta), sn = std::sin(theta), h = std::numbers::sqrt3 / 2;
  double root[3] = {2 * r * c + i1 / 3, -2 * r * (0.5 * c - h * sn) + i1 / 3, -2 * r * (0.5 * c + h * sn) + i1 / 3};
  for (int i = 0; i < 2; ++i)
    for (int j = i + 1; j < 3; ++j)
      if (root[j] >= root[i]) std::swap(root[i], root[j]);
  std::copy(root, root + 3, p);
  return s;
}

}  // namespace sf

void SFPRST(const double* t, double* p, double* d) {
  double u[6];
  const double s = sf::PrincipalValues(t, p, u);
  const double m[9] = {u[0], u[3], u[4], u[3], u[1], u[5], u[4], u[5], u[2]};
  SFEIGV(m, p, d);
  for (int i = 0; i < 3; ++i) p[i] *= s;
}

void SFTROT(const float* tin, const float* r, float* tout) {
  const float s[9] = {tin[0], tin[3], tin[4], tin[3], tin[1], tin[5], tin[4], tin[5], tin[2]};
  float rt[9], sr[9], t[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rt[i + 3 * j] = r[j + 3 * i];
  MXMULT(s, r, sr, 3, 3, 3);
  MXMULT(rt, sr, t, 3, 3, 3);
  tout[0] = t[0];
  tout[1] = t[4];
  tout[2] = t[8];
  // The two values of each shear pair differ only by rounding; their mean keeps the result
  // symmetric.
  tout[3] = (t[3] + t[1]) / 2;
  tout[4] = (t[6] + t[2]) / 2;
  tout[5] = (t[7] + t[5]) / 2;
  float m = 0;
  for (int i = 0; i < 6; ++i) m = std::max(m, std::abs(tout[i]));
  for (int i = 0; i < 6; ++i)
    if (m <= 1e-10f || std::abs(tout[i]) < m * 1e-10f) tout[i] = 0;
}

void SFDCIN(int n, int ioff, int, const float* table, float* rinv, int& ident) {
  float r[9];
  const float* w = table + 9 * (n - 1) + ioff - 1;
  std::copy(w, w + 9, r);
  // A 180-degree turn has a diagonal product of 1 too: the identity needs
  // every diagonal entry at +1.
  ident = 0;
  if (std::abs(1.0f - r[0] * r[4] * r[8]) < 1e-10f && r[0] > 0 && r[4] > 0 && r[8] > 0) {
    ident = 1;
    // A turn of 0.0001 rad has a cosine that rounds to 1 in single precision while its sines
    // remain; they are cleared so that IDENT = 1 comes with an exact identity.
    for (int i = 0; i < 9; ++i)
      if (i % 4 != 0) r[i] = 0;
  }
  for (float& v : r)
    if (std::abs(v) < 1e-10f) v = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rinv[i + 3 * j] = r[j + 3 * i];
}

void SFDLUD(double* a, int* ipvt, int n, int& status) {
  status = 0;
  if (n < 1) {
    status = -1;
    return;
  }
  auto el = [&](int i, int j) -> double& { return a[i + static_cast<long>(n) * j]; };
  // Rows are not moved: IPVT names the row used at each step, and SFDLUS needs the same IPVT to
  // read the factors.
  for (int i = 0; i < n; ++i) ipvt[i] = i;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::abs(el(ipvt[i], k)) > std::abs(el(ipvt[p], k))) p = i;
    std::swap(ipvt[k], ipvt[p]);
    const double piv = el(ipvt[k], k);
    if (piv == 0) {
      status = -2;
      return;
    }
    for (int i = k + 1; i < n; ++i) {
      double& f = el(ipvt[i], k);
      f /= piv;
      for (int j = k + 1; j < n; ++j) el(ipvt[i], j) -= f * el(ipvt[k], j);
    }
  }
}

void SFDLUS(const double* lu, const int* ipvt, int n, double* x, const double* b, int& status) {
  status = 0;
  if (n < 1) {
    status = -1;
    return;
  }
  auto el = [&](int i, int j) { return lu[i + static_cast<long>(n) * j]; };
  for (int k = 0; k < n; ++k) {
    // B is read in pivot order while X is being filled, so the two must not overlap. The lower
    // factor has a unit diagonal, hence no division here.
    double s = b[ipvt[k]];
    for (int j = 0; j < k; ++j) s -= el(ipvt[k], j) * x[j];
    x[k] = s;
  }
  for (int k = n - 1; k >= 0; --k) {
    const double dkk = el(ipvt[k], k);
    if (dkk == 0) {
      status = -2;
      return;
    }
    double s = x[k];
    for (int j = k + 1; j < n; ++j) s -= el(ipvt[k], j) * x[j];
    x[k] = s / dkk;
  }
}

void SFDINV(const double* a, int n, double* ainv, double* work, int* ipvt, int& status) {
  status = 0;
  if (n < 1) {
    status = -1;
    return;
  }
  const long nn = static_cast<long>(n) * n;
  std::copy(a, a + nn, work);
  SFDLUD(work, ipvt, n, status);
  if (status != 0) return;
  // The unit vector lies behind the factors, so WORK needs N N + N values, 12 for N = 3.
  double* e = work + nn;
  for (int i = 0; i < n; ++i) {
    std::fill(e, e + n, 0.0);
    e[i] = 1;
    SFDLUS(work, ipvt, n, ainv + static_cast<long>(n) * i, e, status);
    if (status != 0) return;
  }
}

void SFTFRM(const float* a, const float* b, float* frame, int& status) {
  status = 0;
  float x[3], y[3], z[3], t[3];
  // Z is normal to A and B, X ends up along A, and Y completes the frame: A = (1, 0, 0) and B =
  // (1, 1, 0) give the coordinate axes.
  VCROSS(a, b, t);
  VNORML(t, 3, z);
  VCROSS(z, a, t);
  VNORML(t, 3, y);
  VCROSS(y, z, x);
  for (int j = 0; j < 3; ++j) {
    frame[0 + 3 * j] = x[j];
    frame[1 + 3 * j] = y[j];
    frame[2 + 3 * j] = z[j];
  }
}

void SFLOC3(int iel, int isurf, const double* x, const double* y, const double* z, double t, double px, double py,
            double pz, double* result, int& status) {
  const float p1[3] = {static_cast<float>(x[0]), static_cast<float>(y[0]), static_cast<float>(z[0])};
  float a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    const float c2[3] = {static_cast<float>(x[1]), static_cast<float>(y[1]), static_cast<float>(z[1])};
    const float c3[3] = {static_cast<float>(x[2]), static_cast<float>(y[2]), static_cast<float>(z[2])};
    a[i] = c2[i] - p1[i];
    b[i] = c3[i] - p1[i];
  }
  const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  bool flat = !(la > 0) || !(lb > 0);
  if (!flat) {
    for (int i = 0; i < 3; ++i) {
      a[i] /= la;
      b[i] /= lb;
    }
    // The absolute value makes opposite edges count as flat like parallel ones, and the cap at 1
    // keeps acos defined after rounding.
    const float c = std::min(1.0f, std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]));
    flat = std::acos(c) < 0.0001f;
  }
  if (flat) {
    MSGPUT("ERROR MESSAGE FROM SFLOC3:");
    MSGPUT("Element $$$$$$ does not span a triangle");
    MSGINT(iel);
    MSGUSE(0);
    status = 1;
    return;
  }
  float frame[9], inv[9], work[15];
  int ipvt[3], ierr = 0;
  SFTFRM(a, b, frame, ierr);
  const float d[3] = {static_cast<float>(px) - p1[0], static_cast<float>(py) - p1[1], static_cast<float>(pz) - p1[2]};
  float loc[3];
  MXMULT(frame, d, loc, 3, 3, 1);
  // The height over the triangle's plane is replaced by half the thickness: -5 for T = 10 on
  // surface 1, +5 on 2. For other ISURF the point keeps its own height.
  if (isurf == 1) loc[2] = static_cast<float>(-t / 2);
  if (isurf == 2) loc[2] = static_cast<float>(t / 2);
  MXINVS(frame, 3, inv, work, ipvt, ierr);
  float g[3];
  MXMULT(inv, loc, g, 3, 3, 1);
  for (int i = 0; i < 3; ++i) result[i] = static_cast<double>(g[i] + p1[i]);
}
