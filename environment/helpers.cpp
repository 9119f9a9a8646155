/*
 * Works on generated names, small arrays, tables and spectral moments in memory the caller owns,
 * and keeps nothing between calls. The index sorts share one exchange rule and differ in the
 * companion arrays they carry; EFGRPV runs EFISRK first and then applies the same rule to Y inside
 * its groups. The EFINT functions are one transfer onto a grid, each with its own rule for the
 * value of a node. EFSMOM sums in single precision and leaves the derived values to the double
 * precision formulas in env.
 */
#include "environment/helpers.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "numerics/machine.h"
#include "runtime/text/wf_padded.h"

int EFTXIN(std::string_view text, int& value, int& status) {
  status = -1;
  value = 0;
  // The number starts at the fifth character, so a shorter text has none: the result is 0 with
  // STATUS -1, as for a blank tail.
  if (text.size() < 5) return value;
  const std::string_view tail = text.substr(4);
  if (FUsedLength(tail) == 0) return value;  // blanks are no number
  int st = 0;
  value = WFCTOI(tail, st);
  if (st == 0) status = 0;
  return value;
}

void EFNLAB(int kind, int number, FText label, int& status) {
  status = 0;
  std::string prefix(4, ' ');
  switch (kind) {
    // The prefix is copied out before the label is overwritten below. Taking at most WFLENT
    // characters keeps a short label such as "AB" to its own text.
    case 0: prefix = std::string(label.view().substr(0, static_cast<std::size_t>(std::min(4, WFLENT(label))))); break;
    case 4: prefix = "INRC"; break;
    case 5: prefix = "INRS"; break;
    case 6: prefix = "ISTR"; break;
    // An unknown kind leaves with STATUS 0 and an untouched label, even when the number is out of
    // range.
    default: return;
  }
  label.assign(prefix);
  if (number >= 1 && number <= 9999) {
    int len = 0;
    WFITOC(number, "Right", label.sub(5, 8), 4, len);
  } else {
    label.sub(5, label.size()).assign("****");
    status = -1;
  }
}

namespace {

// The sort key of a name: a trailing number right-adjusted in the columns
// after the prefix, so that blanks make shorter numbers sort first.
std::string NaturalKey(std::string_view name) {
  // With names of 8 columns "SP1" becomes "SP", five blanks and "1", and "SP10" becomes "SP", four
  // blanks and "10". A blank sorts before a digit, so 1 comes before 10, and before "A" in "SPA".
  std::string key(name);
  const int len = static_cast<int>(key.size());
  const int t = WFLENT(name);
  // A blank name, or one that fills its columns, is its own key: there is no free column to shift
  // a number into.
  if (t <= 0 || t >= len) return key;
  int k = t;
  while (k >= 1 && key[static_cast<std::size_t>(k - 1)] >= '0' && key[static_cast<std::size_t>(k - 1)] <= '9') --k;
  if (k == t) return key;
  int st = 0;
  const int value = WFCTOI(std::string_view(key).substr(static_cast<std::size_t>(k)), st);
  if (st != 0) return key;
  // FIELD is a view into KEY, so blanking it and writing the number change the key in place; the
  // prefix before position K stays.
  FText field(key.data() + k, len - k);
  field.fill();
  int used = 0;
  WFITOC(value, "Right", field, len - k, used);
  return key;
}

}  // namespace

void EFNAMC(int n, char* names, int len) {
  if (n < 2 || len < 1) return;
  const auto L = static_cast<std::size_t>(len);
  // Key and name travel as a pair, because the key has lost the original spelling that must be
  // written back.
  std::vector<std::pair<std::string, std::string>> v;  // key, name
  v.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string_view name(names + static_cast<std::size_t>(i) * L, L);
    v.emplace_back(NaturalKey(name), std::string(name));
  }
  // Each name is exchanged with every earlier one that sorts after it.
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (v[i].first < v[j].first) std::swap(v[i], v[j]);
  for (std::size_t i = 0; i < v.size(); ++i) v[i].second.copy(names + i * L, L);
}

int EFFTOL(float value, const float* x, int n, float tol) {
  // The first element within TOL wins, not the nearest: 1.0 sought in 0.95, 1.0 with TOL 0.1 gives
  // 1.
  for (int i = 0; i < n; ++i)
    if (std::fabs(value - x[i]) <= tol) return i + 1;
  return -1;
}

void EFLINS(float last, float first, float* x, int n) {
  if (n <= 0) return;
  // A single point would make the divisor N - 1 zero.
  if (n == 1) {
    x[0] = first;
    return;
  }
  const float den = static_cast<float>(n - 1);
  for (int i = 0; i < n; ++i) x[i] = first + (last - first) * (static_cast<float>(i) / den);
}

namespace {

// The exchange rule over positions [lo, hi) of key X; SWAP(i, j) exchanges
// the key and every companion.
template <class Swap>
void Exchange(int option, const float* x, int lo, int hi, Swap swap) {
  // X is read again at each comparison, so SWAP has to exchange the key itself. Equal keys stay
  // put under option 1 but change places under the other options: 2, 2 then leaves INDEX as 2, 1.
  for (int i = lo; i < hi - 1; ++i)
    for (int j = i + 1; j < hi; ++j)
      if (option == 1 ? x[j] < x[i] : x[i] <= x[j]) swap(i, j);
}

void Iota(int n, int* index) {
  for (int i = 0; i < n; ++i) index[i] = i + 1;
}

}  // namespace

void EFISRT(int option, int n, float* x, int* index) {
  Iota(n, index);
  Exchange(option, x, 0, n, [&](int i, int j) {
    std::swap(x[i], x[j]);
    std::swap(index[i], index[j]);
  });
}

void EFISR3(int option, int n, float* x, int* c, int* index) {
  Iota(n, index);
  Exchange(option, x, 0, n, [&](int i, int j) {
    std::swap(x[i], x[j]);
    std::swap(c[i], c[j]);
    std::swap(index[i], index[j]);
  });
}

void EFISRK(int option, int n, float* x, float* y, int* c, int* index) {
  Iota(n, index);
  Exchange(option, x, 0, n, [&](int i, int j) {
    std::swap(x[i], x[j]);
    std::swap(y[i], y[j]);
    std::swap(c[i], c[j]);
    std::swap(index[i], index[j]);
  });
}

// Groups are chained by neighbours, so one can be wider than TOL: 1.0, 1.08, 1.16, 2.0 with TOL
// 0.1 has its first three in one group. X stays as the first sort left it; INDEX follows Y and C.
void EFGRPV(int option, float tol, int n, float* x, float* y, int* c, int* index) {
  EFISRK(option, n, x, y, c, index);
  auto close = [&](int lo, int hi) {  // positions [lo, hi)
    Exchange(option, y, lo, hi, [&](int i, int j) {
      std::swap(y[i], y[j]);
      std::swap(c[i], c[j]);
      std::swap(index[i], index[j]);
    });
  };
  int start = 0;
  for (int i = 1; i < n; ++i) {
    const float d = std::fabs(x[i] - x[i - 1]);
    const bool joins = i < n - 1 ? d <= tol : d < tol;
    if (!joins) {
      close(start, i);
      start = i;
    }
  }
  if (n > 0) close(start, n);
}

namespace {

// The transfer onto the grid; VALUE(t, j) turns the interpolated ordinate
// t into the value of node j (0-based). A table that begins at or below
// G(1) gives node 1 its value interpolated at G(1); one that begins inside
// the grid gives the node just below its start its first ordinate.
template <class T, class Out, class Value>
void Transfer(int m, const float* x, const T* y, int n, const float* g, Out* out, Value value) {
  // Zeros first, so that the early returns and nodes beyond the table need no further step.
  for (int j = 0; j < n; ++j) out[j] = 0;
  if (m < 1 || n < 2) return;
  const float d = (g[n - 1] - g[0]) / static_cast<float>(n - 1);
  const float eps = SMACHC(4);
  auto at_or_before = [d, eps](float p, float q) { return (p - q) * d <= eps; };
  auto interp = [&](int r, float at) -> T {  // within interval r (0-based), r + 1 < m
    const float w = x[r + 1] - x[r];
    // Two points at the same abscissa form a step; the later ordinate is taken and the division by
    // zero avoided.
    if (w == 0) return y[r + 1];
    return y[r] + static_cast<T>(at - x[r]) * (y[r + 1] - y[r]) / static_cast<T>(w);
  };
  // K - 1 is the node just below the table's start. With G = 0, 1, 2, 3 and X(1) = 1.5, K stops at
  // 2 and the node at 1 gets the first ordinate.
  int k = 1;
  while (k < n && !at_or_before(x[0], g[k])) ++k;
  if (k == n) return;  // the table starts beyond the grid
  out[k - 1] = value(y[0], k - 1);
  int r0 = 0;
  if (k == 1 && x[0] <= g[0]) {
    // E is the first point above G(1). It is at least 1, since X(1) is not above G(1), so interval
    // E - 1 exists. With no such point R0 = M keeps the loop below from running.
    int e = 0;
    while (e < m && !(x[e] > g[0])) ++e;
    if (e < m) {
      out[0] = value(interp(e - 1, g[0]), 0);
      r0 = e - 1;
    } else {
      out[0] = at_or_before(g[0], x[m - 1]) ? value(y[m - 1], 0) : Out(0);
      r0 = m;
    }
  }
  // Nodes and intervals both ascend, so J never goes back and one pass serves the whole grid.
  int j = k;
  for (int r = r0; r + 1 < m; ++r) {
    while (j < n && at_or_before(g[j], x[r + 1])) {
      out[j] = value(interp(r, g[j]), j);
      ++j;
    }
  }
}

}  // namespace

void EFINT1(int m, const float* x, const double* y, int n, const float* g, double* out) {
  Transfer(m, x, y, n, g, out, [](double t, int) { return t; });
}

void EFINT3(int m, int n, const float* x, const float* y, const float* g, float* out) {
  Transfer(m, x, y, n, g, out, [](float t, int) { return t; });
}

void EFINT4(int m, const float* x, const float* y, int n, const float* g, const float* s, float* out) {
  Transfer(m, x, y, n, g, out, [s](float t, int j) { return t * s[j]; });
}

void EFINT2(int m, const float* x, const float* y, int n, const float* g, const float* s, float* out) {
  // The square is taken after interpolation: halfway between ordinates 1 and 3 it gives 4 times
  // S(j), where interpolated squares would give 5.
  Transfer(m, x, y, n, g, out, [s](float t, int j) { return t * t * s[j]; });
}

void EFSMOM(int n, const float* w, const float* v, const float* s, float& m0, float& m1, float& m2, float& m4,
            float& hs, float& tz, float& eps) {
  m0 = m1 = m2 = m4 = hs = tz = eps = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const float a = s[i], b = s[i + 1];
    // An interval without density adds nothing, also where the powers of its
    // frequencies are beyond single precision.
    if (a == 0 && b == 0) continue;
    // The absolute step lets W run downwards without turning the moments negative.
    const float h = std::fabs(w[i + 1] - w[i]);
    const float hh = h * 0.5f;
    const float va = v[i], vb = v[i + 1];
    const float va2 = va * va, vb2 = vb * vb;
    const float va4 = va2 * va2, vb4 = vb2 * vb2;
    m0 += hh * (a + b);
    m1 += hh * (a * va + b * vb);
    m2 += hh * (a * va2 + b * vb2);
    m4 += hh * (a * va4 + b * vb4);
  }
  // Below this limit the moments are kept and HS, TZ and EPS stay 0. The negated test also leaves
  // here when both moments are not numbers.
  if (!(m2 >= 1e-15f || m4 >= 1e-15f)) return;
  hs = static_cast<float>(env::Significant(m0));
  tz = static_cast<float>(env::UpcrossingPeriod(m0, m2));
  eps = static_cast<float>(env::Bandwidth(m0, m2, m4));
}

namespace env {

double Significant(double m0) { return m0 < 0 ? 0.0 : 4.0 * std::sqrt(m0); }

double UpcrossingPeriod(double m0, double m2) {
  if (m2 == 0) return 0.0;
  const double ratio = m0 / m2;
  return ratio < 0 ? 0.0 : 2.0 * std::numbers::pi * std::sqrt(ratio);
}

double Bandwidth(double ma, double mb, double mc) {
  if (ma == 0 || mc == 0) return 0.0;
  // Two quotients replace MB squared over MA MC, so neither product is formed; rounding may still
  // take the result just below 0.
  const double rad = 1.0 - (mb / mc) * (mb / ma);
  return rad < 0 ? 0.0 : std::sqrt(rad);
}

}  // namespace env
