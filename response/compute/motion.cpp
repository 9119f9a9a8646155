/*
 * Solves the coupled linear equations of motion of one to three floating bodies in the frequency
 * domain and stores the six motions of each body as transfer functions. RUNEQU takes the wave
 * directions one at a time; for each, Run::Direction assembles the constant matrices, reads the
 * excitation forces, solves one complex system per frequency and only then writes the results. Run
 * keeps the matrices, a cache of the frequency-dependent ones and the refusal flag between these
 * steps. Selecting a body changes the current data set, so guards restore it before coupling
 * matrices or another body are handled.
 */
#include "response/compute/motion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "numerics/clinpack.h"
#include "numerics/sorting.h"
#include "response/compute/compute_internal.h"
#include "response/store/bodies.h"
#include "response/store/finite.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"

namespace {

using resp::compute::Trimmed;

// Leading dimension of the matrices: 6 motions times kMaxBodies. The two constants must change
// together, since Add computes offsets with kLd whatever the number of bodies.
constexpr int kLd = 18;
constexpr int kMaxBodies = 3;
constexpr int kMaxPoints = 402;
constexpr int kStored = resp::kMaxFrequencies;
const char* const kMotions[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};

using Matrix = std::array<float, kLd * kLd>;  // column after column

struct Body {
  std::string name;
};

// The points of a transfer function at one direction (Froude number 0),
// with the marks of the points a computed one replaces.
struct Points {
  // Parallel arrays, one entry per frequency. Direction searches w as ascending when it marks the
  // points to replace.
  std::vector<float> w, re, im;
  std::vector<bool> replaced;
};

// The buffers are first made as long as the store can fill, then cut to the n points delivered.
// The status is not examined: n alone decides, and n = 0 leaves p empty, so nothing is merged from
// it.
void Read(std::string_view name, float dir, Points& p) {
  p.w.assign(kStored, 0.0f);
  p.re.assign(kStored, 0.0f);
  p.im.assign(kStored, 0.0f);
  int n = 0, st = 0;
  GETTRD(name, dir, 0.0f, n, p.w, p.re, p.im, st);
  n = std::clamp(n, 0, kStored);
  p.w.resize(static_cast<std::size_t>(n));
  p.re.resize(static_cast<std::size_t>(n));
  p.im.resize(static_cast<std::size_t>(n));
  p.replaced.assign(static_cast<std::size_t>(n), false);
}

// One run of the solver over the directions.
class Run {
 public:
  Run(int opt, float* freqs, int nf) : opt_(opt), freqs_(freqs), nf_(nf) {}
  // False (after a report) when the run ends.
  bool Direction(float dir);
  // Whether a motion was not stored because a value of it is not a finite
  // number (after its report).
  bool refused() const { return refused_; }

 private:
  bool Bodies();
  // Makes body b the current data set; later reads and writes then refer to it until a guard
  // restores. With a single body nothing is switched and the answer is true.
  bool Use(std::size_t b) const;
  std::string Owner(std::size_t i, std::size_t j) const;
  // Adds the 6 x 6 matrix KIND of pair (I, J) at FREQ, times SCALE, into M.
  void Add(Matrix& m, std::size_t i, std::size_t j, const char* kind, float freq, float scale);
  // A and Bp of all pairs at the excitation frequency FREQ, read once.
  const std::pair<Matrix, Matrix>& Frequency(float freq);
  // On entry f holds the complex forces, on a true return the complex motions in the same order.
  // On false it must not be used as a result.
  bool Solve(float w, const Matrix& a, const Matrix& bp, std::vector<Complex>& f);

  int opt_;
  float* freqs_;
  int nf_;
  std::vector<Body> bodies_;
  int n_ = 0;
  Matrix m_{}, k_{}, bv_{};
  // Holds the added mass and potential damping by exact frequency. References into a std::map
  // survive later insertions, so a returned pair stays valid until Direction clears the map.
  std::map<float, std::pair<Matrix, Matrix>> per_freq_;
  // Never reset during a run: one refused motion makes RUNEQU return 1, although the remaining
  // motions and directions are still processed.
  bool refused_ = false;
};

bool Run::Use(std::size_t b) const {
  if (bodies_.size() < 2) return true;
  int st = 0;
  SETBOD(FPadded(bodies_[b].name, 8), st);
  return st == 0;
}

// Diagonal blocks belong to the body itself, coupling blocks to a code made of both numbers
// counted from 1: i = 0, j = 1 gives " 1. 2", padded to 8 characters.
std::string Run::Owner(std::size_t i, std::size_t j) const {
  if (i == j) return FPadded(bodies_[i].name, 8);
  char code[16];
  std::snprintf(code, sizeof code, "%2d.%2d", static_cast<int>(i + 1), static_cast<int>(j + 1));
  return FPadded(code, 8);
}

// Accumulates, so several kinds can share one matrix. A matrix that cannot be read or is not 6 x 6
// contributes nothing. Block (i, j) starts at row 6i, column 6j: for i = 1, j = 2, r = 3, c = 0
// the element is 12 * 18 + 9 = 225.
void Run::Add(Matrix& m, std::size_t i, std::size_t j, const char* kind, float freq, float scale) {
  std::array<float, 36> v{};
  int nrow = 6, ncol = 6, st = 0;
  GETMAT(Owner(i, j), kind, freq, nrow, ncol, v.data(), st);
  if (st != 0 || nrow != 6 || ncol != 6) return;
  for (std::size_t c = 0; c < 6; ++c) {
    for (std::size_t r = 0; r < 6; ++r) m[(6 * j + c) * kLd + 6 * i + r] += scale * v[c * 6 + r];
  }
}

bool Run::Bodies() {
  bodies_.clear();
  if (resp::compute::Int("MULTIPLE BODY") == 0) {
    std::string name(80, ' ');
    DAGETC("BODY NAME", FText(name));
    bodies_.push_back({FPadded(name, 8)});
  } else {
    const resp::compute::DataSetGuard guard;
    guard.Common();
    std::vector<char> names(11 * 8, ' ');
    int n = 0;
    EFFLNA("SUP.NAM", " ", 11, n, names.data(), 8);
    bool skipped = false;
    for (int i = 0; i < std::min(n, 11); ++i) {
      const std::string nm(names.data() + 8 * i, 8);
      // Only the first entry called COMMON is dropped; a later one would count as a body.
      if (!skipped && Trimmed(nm) == "COMMON") {
        skipped = true;
        continue;
      }
      bodies_.push_back({nm});
    }
  }
  if (bodies_.size() > static_cast<std::size_t>(kMaxBodies) || bodies_.empty()) {
    MSGPUT("The equation solver takes 1 to $ bodies; $$ are listed");
    MSGINT(kMaxBodies);
    MSGINT(static_cast<int>(bodies_.size()));
    MSGPUT("The equation solver is terminated");
    MSGUSE(2);
    return false;
  }
  n_ = 6 * static_cast<int>(bodies_.size());
  return true;
}

const std::pair<Matrix, Matrix>& Run::Frequency(float freq) {
  auto it = per_freq_.find(freq);
  if (it != per_freq_.end()) return it->second;
  std::pair<Matrix, Matrix> ab{};
  const resp::compute::DataSetGuard guard;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    for (std::size_t j = 0; j < bodies_.size(); ++j) {
      // The diagonal block is read with body i selected, the coupling blocks from the data set the
      // guard restores after each pair.
      if (i == j && !Use(i)) continue;
      Add(ab.first, i, j, "ADDMASS", freq, 1.0f);
      Add(ab.second, i, j, "POTENTIA", freq, 1.0f);
      guard.Restore();
    }
  }
  return per_freq_.emplace(freq, ab).first->second;
}

bool Run::Solve(float w, const Matrix& a, const Matrix& bp, std::vector<Complex>& f) {
  std::vector<Complex> z(kLd * kLd), work(kLd);
  std::vector<int> ipvt(kLd);
  for (int c = 0; c < n_; ++c) {
    for (int r = 0; r < n_; ++r) {
      const std::size_t at = static_cast<std::size_t>(c * kLd + r);
      // The system matrix is K - w²(M + A) + i w (Bv + Bp), which fits motions varying as
      // exp(iwt). With K = 100, M + A = 10, B = 3 and w = 2 the element is 60 + 6i.
      z[at] = Complex(k_[at] - w * w * (m_[at] + a[at]), w * (bv_[at] + bp[at]));
    }
  }
  float rcond = 0.0f;
  CLUFCO(z.data(), kLd, n_, ipvt.data(), rcond, work.data());
  // The reciprocal condition number is tested against single precision: below about 6e-8 it
  // vanishes when added to 1, and the solution would have no reliable digits.
  if (rcond + 1.0f == 1.0f) {
    MSGPUT("Singular system of equations");
    MSGATX(1, "for frequency $$$$G$$$");
    MSGREA(w);
    MSGUSE(1);
    return false;
  }
  CLUSOL(z.data(), kLd, n_, ipvt.data(), f.data(), 0);
  return true;
}

bool Run::Direction(float dir) {
  if (!Bodies()) return false;
  const std::size_t nb = bodies_.size();
  const resp::compute::DataSetGuard guard;
  // Add accumulates, so the sums of the previous direction must be cleared first.
  m_.fill(0.0f);
  k_.fill(0.0f);
  bv_.fill(0.0f);
  per_freq_.clear();
  for (std::size_t i = 0; i < nb; ++i) {
    for (std::size_t j = 0; j < nb; ++j) {
      if (i == j && !Use(i)) {
        MSGPUT("Cannot find a body named:");
        MSGATX(1, Trimmed(bodies_[i].name));
        MSGUSE(1);
        continue;
      }
      Add(m_, i, j, "BODYMASS", 0.0f, 1.0f);
      // Hydrostatic and anchoring stiffness are summed into the same matrix.
      Add(k_, i, j, "RESTORIN", 0.0f, 1.0f);
      Add(k_, i, j, "ANCHORIN", 0.0f, 1.0f);
      Add(bv_, i, j, "VISCOUS", 0.0f, 1.0f);
      guard.Restore();
    }
  }
  // The stored motions and the excitation forces of every body.
  std::vector<Points> stored(6 * nb);
  std::vector<Points> forces(6 * nb);
  std::vector<float> fe;
  for (std::size_t b = 0; b < nb; ++b) {
    if (!Use(b)) continue;
    for (std::size_t m = 0; m < 6; ++m) {
      Points& p = stored[6 * b + m];
      Read(FPadded(kMotions[m], 8), dir, p);
    }
    std::vector<char> names(6 * 8, ' ');
    int nforce = 0;
    // The m-th name listed drives equation 6b + m, so the order of the list has to be that of
    // kMotions.
    EFFLNA("TRC.NAM", "EXCITATION-FORCE", 6, nforce, names.data(), 8);
    if (nforce < 6) {
      MSGPUT("Number of excitation forces is not 6");
      MSGPUT("The equation solver is terminated");
      MSGUSE(2);
      return false;
    }
    for (std::size_t m = 0; m < 6; ++m) {
      Points& p = forces[6 * b + m];
      Read(std::string_view(names.data() + 8 * m, 8), dir, p);
      // The first force of the first body sets the frequency grid. Every other force must match it
      // exactly, because index k below addresses the same frequency in all of them.
      if (b == 0 && m == 0) fe = p.w;
      if (p.w != fe) {
        MSGPUT("The excitation forces have different frequencies for wave direction $$$$G$$$");
        MSGREA(dir);
        MSGPUT("The equation solver is terminated");
        MSGUSE(2);
        return false;
      }
    }
  }
  guard.Restore();
  const int nfe = static_cast<int>(fe.size());
  if (nfe < 1) {
    MSGPUT("No excitation forces for wave direction $$$$G$$$");
    MSGREA(dir);
    MSGPUT("The equation solver is terminated");
    MSGUSE(2);
    return false;
  }
  // Writes into the data set current at the call, so the body must have been selected with Use
  // beforehand. A refused motion does not stop the others.
  auto store = [&](std::size_t b, std::size_t m, std::vector<float>& w, std::vector<float>& re,
                   std::vector<float>& im) {
    (void)b;
    if (!resp::AllFit(re) || !resp::AllFit(im)) {
      resp::NotKept({std::string("The motion ") + kMotions[m] + " " + resp::AtDirection(dir) + ":",
                     "a value of it is not a finite number or is beyond single precision",
                     "The motion is not stored for this direction"});
      refused_ = true;
      return;
    }
    int n = static_cast<int>(w.size()), st = 0;
    PUTTRF(FPadded(kMotions[m], 8), dir, 0.0f, n, w.data(), re.data(), im.data(), st);
    if (st == 0) rt::NoteChange();
  };
  std::vector<Complex> f(static_cast<std::size_t>(n_));
  // Option 2 solves at the excitation frequencies themselves: no interpolation is needed, and the
  // motions read above are not merged in.
  if (opt_ == 2) {
    std::vector<std::vector<Complex>> x(static_cast<std::size_t>(nfe));
    for (int k = 0; k < nfe; ++k) {
      for (std::size_t u = 0; u < 6 * nb; ++u)
        f[u] = Complex(forces[u].re[static_cast<std::size_t>(k)], forces[u].im[static_cast<std::size_t>(k)]);
      const auto& ab = Frequency(fe[static_cast<std::size_t>(k)]);
      // Nothing is stored until every frequency is solved, so a failure here leaves the motions of
      // this direction as they were.
      if (!Solve(fe[static_cast<std::size_t>(k)], ab.first, ab.second, f)) return false;
      x[static_cast<std::size_t>(k)] = f;
    }
    for (std::size_t b = 0; b < nb; ++b) {
      if (!Use(b)) continue;
      for (std::size_t m = 0; m < 6; ++m) {
        std::vector<float> w(fe), re, im;
        for (int k = 0; k < nfe; ++k) {
          re.push_back(x[static_cast<std::size_t>(k)][6 * b + m].real());
          im.push_back(x[static_cast<std::size_t>(k)][6 * b + m].imag());
        }
        store(b, m, w, re, im);
      }
      guard.Restore();
    }
    return true;
  }
  const float tol = resp::compute::Real("TOLERANCE FR");
  std::vector<std::vector<Complex>> x(static_cast<std::size_t>(nf_));
  for (int k = 0; k < nf_; ++k) {
    float fk = freqs_[k];
    // The limits are exact; the tolerance is not applied. Interpolation needs an excitation
    // frequency on either side.
    if (fk < fe.front() || fk > fe.back()) {
      MSGPUT("Frequency $$$$G$$$ is outside the");
      MSGREA(fk);
      MSGATX(1, "frequency range of the excitation forces");
      MSGUSE(2);
      return false;
    }
    const int q = std::clamp(INTVTS("[+", fk, nfe - 1, fe.data()), 1, nfe);
    for (Points& p : stored) {
      const auto n = static_cast<int>(p.w.size());
      int below = 0;
      while (below < n && p.w[static_cast<std::size_t>(below)] <= fk) ++below;
      // At most one stored point is marked per motion and frequency, the lower neighbour first.
      // With tolerance 0.01, 0.50 replaces a point at 0.495 and leaves one at 0.505.
      if (below >= 1 && std::fabs(fk - p.w[static_cast<std::size_t>(below - 1)]) <= tol) {
        p.replaced[static_cast<std::size_t>(below - 1)] = true;
      } else if (below < n && std::fabs(fk - p.w[static_cast<std::size_t>(below)]) <= tol) {
        p.replaced[static_cast<std::size_t>(below)] = true;
      }
    }
    const auto qa = static_cast<std::size_t>(q - 1);
    int at = -1;
    if (std::fabs(fk - fe[qa]) <= tol) at = q - 1;
    // The test q < nfe keeps the upper neighbour inside the grid when the last point was found.
    if (at < 0 && q < nfe && std::fabs(fk - fe[qa + 1]) <= tol) at = q;
    if (at >= 0) {
      fk = fe[static_cast<std::size_t>(at)];
      // The caller's array is changed too: the motion is stored at the excitation frequency, and
      // later directions start from the adjusted value. With tolerance 0.01, 0.503 becomes 0.5 if
      // that is a grid point.
      freqs_[k] = fk;
      for (std::size_t u = 0; u < 6 * nb; ++u) {
        f[u] = Complex(forces[u].re[static_cast<std::size_t>(at)], forces[u].im[static_cast<std::size_t>(at)]);
      }
      const auto& ab = Frequency(fk);
      if (!Solve(fk, ab.first, ab.second, f)) return false;
    } else {
      // Forces, added mass and damping share this weight, real and imaginary parts separately.
      // Between 0.4 and 0.6, a frequency of 0.45 gives t = 0.25, so 100 and 200 yield 125.
      const float t = (fk - fe[qa]) / (fe[qa + 1] - fe[qa]);
      for (std::size_t u = 0; u < 6 * nb; ++u) {
        const Points& p = forces[u];
        f[u] = Complex(p.re[qa] + t * (p.re[qa + 1] - p.re[qa]), p.im[qa] + t * (p.im[qa + 1] - p.im[qa]));
      }
      const auto lo = Frequency(fe[qa]);
      const auto& hi = Frequency(fe[qa + 1]);
      Matrix a{}, bp{};
      for (std::size_t e = 0; e < a.size(); ++e) {
        a[e] = lo.first[e] + t * (hi.first[e] - lo.first[e]);
        bp[e] = lo.second[e] + t * (hi.second[e] - lo.second[e]);
      }
      if (!Solve(fk, a, bp, f)) return false;
    }
    x[static_cast<std::size_t>(k)] = f;
  }
  for (std::size_t b = 0; b < nb; ++b) {
    if (!Use(b)) continue;
    for (std::size_t m = 0; m < 6; ++m) {
      const Points& p = stored[6 * b + m];
      std::vector<float> w, re, im;
      for (int k = 0; k < nf_; ++k) {
        w.push_back(freqs_[k]);
        re.push_back(x[static_cast<std::size_t>(k)][6 * b + m].real());
        im.push_back(x[static_cast<std::size_t>(k)][6 * b + m].imag());
      }
      for (std::size_t s = 0; s < p.w.size(); ++s) {
        // Stored points within tolerance of a computed one are left out; the rest of the old curve
        // is kept.
        if (p.replaced[s]) continue;
        w.push_back(p.w[s]);
        re.push_back(p.re[s]);
        im.push_back(p.im[s]);
      }
      std::vector<std::size_t> o(w.size());
      std::iota(o.begin(), o.end(), 0);
      // The requested frequencies may come in any order. Sorting indices moves the three arrays
      // together, and stability puts computed values before stored ones of equal frequency.
      std::stable_sort(o.begin(), o.end(), [&](std::size_t a, std::size_t c) { return w[a] < w[c]; });
      std::vector<float> sw, sre, sim;
      for (std::size_t i : o) {
        sw.push_back(w[i]);
        sre.push_back(re[i]);
        sim.push_back(im[i]);
      }
      store(b, m, sw, sre, sim);
    }
    guard.Restore();
  }
  return true;
}

}  // namespace

void RUNEQU(int opt, float* freqs, int nf, const float* dirs, int ndir, int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  if (ndir < 1) return;
  if (opt == 1 && (nf < 1 || nf > kMaxPoints)) {
    MSGPUT("The equation solver takes 1 to $$$ frequencies; $$$$ are given");
    MSGINT(kMaxPoints);
    MSGINT(nf);
    MSGPUT("The equation solver is terminated");
    MSGUSE(2);
    return void(status = 1);
  }
  Run run(opt, freqs, nf);
  for (int d = 0; d < ndir; ++d) {
    // A failure ends the whole run, but motions stored for earlier directions remain.
    if (!run.Direction(dirs[d])) return void(status = 1);
  }
  if (run.refused()) status = 1;
}
