#include "environment/rainflow.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/system/units.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr int kModulus = 714025, kMultiplier = 1366, kIncrement = 150889;
constexpr int kLargestSeed = (2147483647 - kIncrement) / kMultiplier;  // 1571985

// One line of the transform's or the generator's errors on the log.
void LogLine(const std::string& line) { rt::UnitLine(6, line); }

std::string Int(int v, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%*d", width, v);
  return buf;
}

bool PowerOfTwo(int n) { return n >= 1 && (n & (n - 1)) == 0; }

// exp(i k theta) for k = 0, 1, ... by the trigonometric recurrence,
// renormalised at each step by 1.5 - 0.5 (c^2 + s^2).
struct Twiddle {
  explicit Twiddle(double theta) : wpr(-2.0 * std::sin(0.5 * theta) * std::sin(0.5 * theta)), wpi(std::sin(theta)) {}
  void Next() {
    const double t = wr;
    wr += t * wpr - wi * wpi;
    wi += wi * wpr + t * wpi;
    const double f = 1.5 - 0.5 * (wr * wr + wi * wi);
    wr *= f;
    wi *= f;
  }
  double wpr, wpi;
  double wr = 1.0, wi = 0.0;
};

// In-place complex transform of N values, at stride STRIDE (in complex
// values) from DATA: bit-reversal with the scaling 1/sqrt(N), then the
// butterfly passes with renormalised trigonometric recurrences.
void ComplexTransform(float* data, int n, long stride, int isign) {
  const float scale = 1.0f / std::sqrt(static_cast<float>(n));
  auto re = [&](int i) -> float& { return data[2 * stride * i]; };
  auto im = [&](int i) -> float& { return data[2 * stride * i + 1]; };
  // Reordering by bit reversal, scaling on the way.
  for (int i = 0, j = 0; i < n; ++i) {
    if (j > i) {
      std::swap(re(i), re(j));
      std::swap(im(i), im(j));
    }
    int m = n >> 1;
    while (m >= 1 && (j & m)) {
      j ^= m;
      m >>= 1;
    }
    j |= m;
  }
  for (int i = 0; i < n; ++i) {
    re(i) *= scale;
    im(i) *= scale;
  }
  // Butterfly passes.
  for (int half = 1; half < n; half <<= 1) {
    Twiddle w(isign * 3.14159265358979324 / half);
    for (int m = 0; m < half; ++m, w.Next()) {
      const double wr = w.wr, wi = w.wi;
      for (int i = m; i < n; i += 2 * half) {
        const int j = i + half;
        const float tr = static_cast<float>(wr * re(j) - wi * im(j));
        const float ti = static_cast<float>(wr * im(j) + wi * re(j));
        re(j) = re(i) - tr;
        im(j) = im(i) - ti;
        re(i) += tr;
        im(i) += ti;
      }
    }
  }
}

// Conversion between the complex transform of the N/2 pairs of a row of N
// real values and the first half (N/2 + 1 values) of the row's transform;
// W runs through exp(i ISIGN 2 pi k / N) by a renormalised recurrence.
// FORWARD: DATA holds the transform Z of the pairs (scaled by 1/sqrt(N/2))
// and becomes X(0..N/2) (scaled by 1/sqrt(N)): X(k) = (E + W O) / sqrt 2
// with E = (Z(k) + conj Z(N/2-k)) / 2, O = (Z(k) - conj Z(N/2-k)) / 2i.
// Otherwise DATA holds X(0..N/2) and becomes Y / sqrt 2 with Y(k) = (X(k)
// + conj X(N/2-k)) + i W (X(k) - conj X(N/2-k)), whose transform of length
// N/2 gives the pairs of samples.
void RealConversion(float* data, int n, int isign, bool forward) {
  using C = std::complex<double>;
  const int h = n / 2;
  thread_local std::vector<C> v;
  v.resize(static_cast<std::size_t>(h) + 1);
  struct Release {
    std::vector<C>& v;
    ~Release() {
      if (v.size() > (1u << 19)) v = {};
    }
  } release{v};
  for (int k = 0; k <= h; ++k) v[static_cast<std::size_t>(k)] = C(data[2 * k], data[2 * k + 1]);
  if (forward) {
    v[static_cast<std::size_t>(h)] = v[0];
  } else {
    v[0] = C(v[0].real(), 0);  // the imaginary parts at 0 and N/2 do not enter
    v[static_cast<std::size_t>(h)] = C(v[static_cast<std::size_t>(h)].real(), 0);
  }
  const double r2 = 1.0 / std::sqrt(2.0);
  Twiddle tw(isign * 2 * 3.14159265358979324 / n);
  for (int k = 0; k <= (forward ? h : h - 1); ++k, tw.Next()) {
    const C a = v[static_cast<std::size_t>(k)], b = std::conj(v[static_cast<std::size_t>(h - k)]), w(tw.wr, tw.wi);
    const C out = forward ? (0.5 * (a + b) + w * (a - b) / C(0, 2)) * r2 : ((a + b) + C(0, 1) * w * (a - b)) * r2;
    data[2 * k] = static_cast<float>(out.real());
    data[2 * k + 1] = static_cast<float>(out.imag());
  }
}

}  // namespace

void FOUR2(float* data, const int* nn, int ndim, int isign, int iform) {
  if (ndim < 1 || (isign != 1 && isign != -1) || iform < -1 || iform > 1) {
    LogLine("ERROR IN FOUR2.  EITHER NDIM =" + Int(ndim, 10) + " OR ISIGN =" + Int(isign, 10) +
            " OR IFORM =" + Int(iform, 10) + " HAS AN ILLEGAL VALUE.");
    return;
  }
  for (int d = 0; d < ndim; ++d) {
    const bool real_first = d == 0 && iform != 1;
    if (!PowerOfTwo(nn[d]) || (real_first && nn[d] < 2)) {
      LogLine("ERROR IN FOUR2.  N(" + Int(d + 1, 2) + ") = " + Int(nn[d], 10) + " IS NOT A POWER OF TWO.");
      return;
    }
  }
  // Complex values per row of the first dimension, and the rows.
  const long row = iform == 1 ? nn[0] : nn[0] / 2 + 1;
  long rows = 1;
  for (int d = 1; d < ndim; ++d) rows *= nn[d];
  auto other_dimensions = [&] {
    long stride = row;
    for (int d = 1; d < ndim; ++d) {
      const long span = stride * nn[d];
      for (long base = 0; base < row * rows; base += span)
        for (long i = 0; i < stride; ++i) ComplexTransform(data + 2 * (base + i), nn[d], stride, isign);
      stride = span;
    }
  };
  if (iform == 1) {
    for (long r = 0; r < rows; ++r) ComplexTransform(data + 2 * r * row, nn[0], 1, isign);
    other_dimensions();
    return;
  }
  if (iform == 0) {
    for (long r = 0; r < rows; ++r) {
      float* p = data + 2 * r * row;
      ComplexTransform(p, nn[0] / 2, 1, isign);
      RealConversion(p, nn[0], isign, true);
    }
    other_dimensions();
    return;
  }
  other_dimensions();
  for (long r = 0; r < rows; ++r) {
    float* p = data + 2 * r * row;
    RealConversion(p, nn[0], isign, false);
    ComplexTransform(p, nn[0] / 2, 1, isign);
  }
}

float RAN2(int& idum, Ran2State& s) {
  // The arithmetic of valid states stays below 2^31; 64 bits keep any
  // other state defined.
  auto step = [](long long v) { return static_cast<int>((kMultiplier * v + kIncrement) % kModulus); };
  if (!s.initialised || idum < 0) {
    s.initialised = true;
    long long v = (kIncrement - static_cast<long long>(idum)) % kModulus;
    if (v < 0) v += kModulus;
    for (int& t : s.table) t = static_cast<int>(v = step(v));
    idum = step(v);
    s.iy = idum;
  }
  const int j = 1 + static_cast<int>((97LL * s.iy) / kModulus);
  if (j < 1 || j > 97) {
    LogLine(" ** Fatal error in routine RAN2 **");
    rt::WindUpAndExit();
  }
  s.iy = s.table[j - 1];
  const float u = static_cast<float>(s.iy) * 1.4005112e-6f;
  idum = step(idum);
  if (idum < 0) idum += kModulus;
  s.table[j - 1] = idum;
  return u;
}

float RAN2(int& idum) {
  thread_local Ran2State state;
  return RAN2(idum, state);
}

void EFBSRC(const float* xs, int np, float x0, int& j) {
  const bool ascending = np < 2 || xs[np - 1] >= xs[0];
  int lo = 0, hi = np + 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if ((x0 >= xs[mid - 1]) == ascending)
      lo = mid;
    else
      hi = mid;
  }
  j = lo;
}

float EFLIN2(float xa, float ya, float xb, float yb, float x0) { return ((x0 - xa) * yb + (xb - x0) * ya) / (xb - xa); }

void EFLINX(const float* xs, const float* ys, int np, float x0, float ylow, float yhigh, int optlow, int opthigh,
            float& y) {
  if (np < 1) {
    y = ylow;
    return;
  }
  if (np == 1) {
    y = ys[0];
    return;
  }
  if (x0 < xs[0]) {
    y = optlow == 1 ? EFLIN2(xs[0], ys[0], xs[1], ys[1], x0) : optlow == 2 ? ys[0] : ylow;
    return;
  }
  if (x0 >= xs[np - 1]) {
    y = opthigh == 1 ? EFLIN2(xs[np - 2], ys[np - 2], xs[np - 1], ys[np - 1], x0) : opthigh == 2 ? ys[np - 1] : yhigh;
    return;
  }
  int j = 0;
  EFBSRC(xs, np, x0, j);
  j = std::clamp(j, 1, np - 1);
  y = EFLIN2(xs[j - 1], ys[j - 1], xs[j], ys[j], x0);
}

float EFRUNI(float lo, float hi, int& init, int& idum, Ran2State& state) {
  float u;
  if (init != 0) {
    int first = -idum;
    u = RAN2(first, state);
    init = 0;
  } else {
    u = RAN2(idum, state);
  }
  return lo + (hi - lo) * u;
}

void EFRPHS(int nf, int seed, float* phi) {
  Ran2State state;
  int init = 1, idum = seed;
  EFRUNI(0.0f, kTwoPi, init, idum, state);
  for (int k = 0; k < nf; ++k) phi[k] = EFRUNI(0.0f, kTwoPi, init, idum, state);
}

void EFRAMP(int nf, float dw, const float* phi, const float* spk, float* data) {
  const float a = dw * 0.5f * static_cast<float>(2 * nf - 2);
  for (int k = 0; k < nf; ++k) {
    const float b = std::sqrt(a * spk[k]);
    data[2 * k] = b * std::cos(phi[k]);
    data[2 * k + 1] = b * std::sin(phi[k]);
  }
}

void EFRIFT(float* data, int k, int) { FOUR2(data, &k, 1, 1, -1); }

void EFTURN(const float* x, int k, float* tp, int& ntp) {
  ntp = 0;
  for (int i = 1; i + 1 < k; ++i) {
    const float p = (x[i + 1] - x[i]) * (x[i - 1] - x[i]);
    if (p > 0) tp[ntp++] = x[i];
  }
}

void EFRFCN(const float* tp, int ntp, float* r, int& nr) {
  nr = 0;
  const int c = ntp;
  if (c < 2) return;
  // P(i) = tp[i - 1]; the stack S(1..) grows up to the turning points and
  // the start points appended at the end.
  auto P = [&](int i) { return tp[i - 1]; };
  int m = 2;
  while (m < c && P(m) == P(1)) ++m;
  if (m >= c) return;
  std::vector<float> stack(static_cast<std::size_t>(2 * c) + 2);
  auto S = [&](int i) -> float& { return stack[static_cast<std::size_t>(i)]; };
  S(1) = P(1);
  S(2) = P(m);
  int rd = m + 1, t = 2, b = 1;
  float d = S(1) < S(2) ? 1.0f : -1.0f;
  // Checks the top of the stack; false when the next point is to be read.
  auto check = [&](bool closing) {
    for (;;) {
      const float x = (S(t) - S(t - 1)) * d;
      if (x <= 0) {
        d = -d;
        --t;
        S(t) = S(t + 1);
        if (t < b + 1) return;
        continue;
      }
      if (t < b + 2) return;
      const float y = (S(t - 2) - S(t - 1)) * d;
      if (x < y) return;
      if (!closing && t - 2 == b) {
        if (x > y) ++b;
        return;
      }
      r[nr++] = y;
      S(t - 2) = S(t);
      t -= 2;
      if (t < b + 1) return;
    }
  };
  while (rd != c) {
    d = -d;
    S(++t) = P(rd++);
    check(false);
  }
  for (int q = 1; q <= b; ++q) {
    d = -d;
    ++t;
    S(t) = S(q);
    check(true);
  }
}

namespace {

// The mean over the NR ranges R of the damage 1/N(S) = S^m / 10^logA of
// those in (ABOVE, AT_MOST] that are at least the threshold: each cycle's
// damage formed in logarithms, so that no power of a range or of 10
// overflows apart (a range in N/m^2 to a slope of 40 would).
double MeanSum(const float* r, int nr, float m, float loga, float above, float at_most, float threshold) {
  const double ln10 = std::log(10.0), la = static_cast<double>(loga) * ln10;
  double sum = 0;
  for (int i = 0; i < nr; ++i) {
    const float s = r[i];
    if (!(s > above && s <= at_most && s >= threshold)) continue;
    sum += s > 0 ? std::exp(m * std::log(static_cast<double>(s)) - la)
                 : std::pow(static_cast<double>(s), static_cast<double>(m)) * std::exp(-la);
  }
  return sum / nr;
}

constexpr float kNone = -INFINITY;
constexpr float kAll = INFINITY;

}  // namespace

void EFDSN1(const float* r, int nr, const float* seg, double* sums) {
  sums[0] = MeanSum(r, nr, seg[1], seg[0], kNone, kAll, seg[8]);
}

void EFDSN2(const float* r, int nr, const float* seg, double* sums) {
  sums[0] = MeanSum(r, nr, seg[1], seg[0], seg[4], kAll, kNone);
  sums[1] = MeanSum(r, nr, seg[3], seg[2], kNone, seg[4], seg[8]);
}

void EFDSN3(const float* r, int nr, const float* seg, double* sums) {
  sums[0] = MeanSum(r, nr, seg[1], seg[0], seg[4], kAll, kNone);
  sums[1] = MeanSum(r, nr, seg[3], seg[2], seg[7], seg[4], kNone);
  sums[2] = MeanSum(r, nr, seg[6], seg[5], kNone, seg[7], seg[8]);
}

namespace {

// The work arrays of the simulation and the counting, kept per thread
// between calls (their contents are written before they are read); those
// of very long series are given back after the call.
constexpr int kKeptSamples = 1 << 20;
struct Work {
  std::vector<float> data, phi, spk, tp, r;
};

Work& ThreadWork() {
  thread_local Work w;
  return w;
}

void MemoryFailure(const char* routine, float& dam, int& ierr) {
  MSGPUT(std::string("/") + routine + "/ ERROR IN MEMORY ALLOCATION");
  MSGUSE(2);
  dam = 0;
  ierr = 1;
}

}  // namespace

void rfcdam(const float* x, int k, float dt, int kind, const float* seg, float scale, float& dam, int& ncyc, int copy,
            float* ranges, int& ierr) {
  ierr = 0;
  dam = 0;
  ncyc = 0;
  std::vector<float>&tp = ThreadWork().tp, &r = ThreadWork().r;
  try {
    tp.resize(static_cast<std::size_t>(std::max(k, 1)));
    r.resize(static_cast<std::size_t>(std::max(k, 1)));
  } catch (const std::bad_alloc&) {
    tp = {};
    r = {};
    MemoryFailure("rfcdam", dam, ierr);
    return;
  }
  int ntp = 0, nr = 0;
  EFTURN(x, k, tp.data(), ntp);
  EFRFCN(tp.data(), ntp, r.data(), nr);
  ncyc = nr;
  if (nr < 1) return;
  if (copy == 1)
    for (int i = 0; i < nr; ++i) ranges[i] = r[static_cast<std::size_t>(i)];
  for (int i = 0; i < nr; ++i) r[static_cast<std::size_t>(i)] *= scale;
  double sums[3] = {0, 0, 0};
  int nseg = 3;
  if (kind == 1) {
    EFDSN1(r.data(), nr, seg, sums);
    nseg = 1;
  } else if (kind == 2) {
    EFDSN2(r.data(), nr, seg, sums);
    nseg = 2;
  } else {
    EFDSN3(r.data(), nr, seg, sums);
  }
  const float rate = static_cast<float>(nr) / (static_cast<float>(k) * dt);
  double total = 0;
  for (int s = 0; s < nseg; ++s) total += sums[s];
  // A damage beyond the single-precision reals is held at the largest.
  const double d = rate * total;
  dam = d < std::numeric_limits<float>::max() ? static_cast<float>(d) : std::numeric_limits<float>::max();
}

void fd_rfcdam(const float* spec, const float* freq, int np, int seed, int n, float dt, int kind, const float* seg,
               float scale, float& dam, int& ncyc, int copy, float* ranges, int& ierr) {
  ierr = 0;
  dam = 0;
  ncyc = 0;
  auto refuse = [&](const char* what, const std::string& value, const char* range) {
    MSGPUT(std::string("/fd_rfcdam/ ") + what + " " + value + " is outside " + range);
    MSGUSE(2);
    ierr = 1;
  };
  if (seed < 1 || seed > kLargestSeed) return refuse("RAINFLOW SEED", std::to_string(seed), "1 to 1571985");
  if (n < 1 || n > 30) return refuse("RAINFLOW NOF STEPS", std::to_string(n), "1 to 30");
  if (!(dt > 0)) return refuse("RAINFLOW TIME STEPS", std::to_string(dt), "the positive numbers");
  const int k = 1 << n;
  Work& work = ThreadWork();
  std::vector<float>&data = work.data, &phi = work.phi, &spk = work.spk;
  try {
    data.resize(static_cast<std::size_t>(k) + 2);
    phi.resize(static_cast<std::size_t>(k) + 2);
    spk.resize(static_cast<std::size_t>(k) + 2);
  } catch (const std::bad_alloc&) {
    work = {};
    MemoryFailure("fd_rfcdam", dam, ierr);
    return;
  }
  if (np <= 0) return;
  const float t = static_cast<float>(k) * dt;
  const int nf = k / 2 + 1;
  const float dw = kTwoPi * (1.0f / t);
  for (int j = 0; j < nf; ++j)
    EFLINX(freq, spec, np, static_cast<float>(j) * dw, 0.0f, 0.0f, 3, 3, spk[static_cast<std::size_t>(j)]);
  EFRPHS(nf, seed, phi.data());
  EFRAMP(nf, dw, phi.data(), spk.data(), data.data());
  EFRIFT(data.data(), k, 0);
  rfcdam(data.data(), k, dt, kind, seg, scale, dam, ncyc, copy, ranges, ierr);
  if (k > kKeptSamples) work = {};
}
