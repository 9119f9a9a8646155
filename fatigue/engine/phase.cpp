// Stress component slots and the phase search.
#include "fatigue/engine/phase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fatigue/engine/phase_internal.h"
#include "fatigue/engine/tensors.h"

void SFCMPM(const int* codes, int ncodes, int& nkept, int* map, int& status) {
  status = 0;
  nkept = 0;
  for (int i = 0; i < ncodes; ++i) {
    const bool tensor = codes[i] >= 1 && codes[i] <= 6;
    map[i] = tensor ? codes[i] : -1;
    if (tensor) ++nkept;
  }
}

void SFCMPS(const float* values, int nslot, int nval, const int* map, int icmplx, int limit, float* out, int& status) {
  status = 0;
  if (nslot < 1 || limit < 1) {
    status = -1;
    return;
  }
  const int nv = icmplx == 0 ? 1 : 2;
  std::fill(out, out + nv * limit, 0.0f);
  for (int i = 0; i < nval; ++i) {
    const int s = map[i];
    if (s > limit) {
      status = -3;
      return;
    }
    if (s < 1) continue;
    for (int j = 0; j < nv; ++j) out[nv * (s - 1) + j] = values[nv * i + j];
  }
}

namespace sf {

void PhaseSteps(float* steps) {
  steps[0] = 2 * 3.1415927f / 5;
  for (int l = 1; l < kPhaseLevels; ++l) steps[l] = steps[l - 1] / static_cast<float>(kPhaseCounts[l]);
}

const Tree& PhaseTree() {
  static const Tree tree = [] {
    float steps[kPhaseLevels];
    PhaseSteps(steps);
    Tree t;
    std::copy(kPhaseCounts, kPhaseCounts + kPhaseLevels, t.counts);
    auto add = [&](float phi) {
      t.phi.push_back(phi);
      t.c.push_back(std::cos(phi));
      t.s.push_back(std::sin(phi));
      for (std::vector<int>& c : t.child) c.push_back(-1);
    };
    for (int i = 0; i < kPhaseCounts[0]; ++i) add(static_cast<float>(i) * steps[0]);
    for (int l = 1; l < kPhaseLevels; ++l) {
      const size_t before = t.phi.size();
      for (size_t b = 0; b < before; ++b) {
        t.child[l][b] = static_cast<int>(t.phi.size());
        const float start = t.phi[b] - steps[l - 1] / 2;
        for (int i = 0; i <= kPhaseCounts[l]; ++i) add(start + static_cast<float>(i) * steps[l]);
      }
    }
    return t;
  }();
  return tree;
}

float VonMises(const float* s) {
  const float a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt(0.5f * (a * a + b * b + c * c + 6 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
}

}  // namespace sf

namespace {

// Whether the search is the checks' own (the tree holds its points).
bool FixedSearch(int nlev, const int* counts, const float* steps) {
  if (nlev != sf::kPhaseLevels) return false;
  float fixed[sf::kPhaseLevels];
  sf::PhaseSteps(fixed);
  for (int l = 0; l < nlev; ++l)
    if (counts[l] != sf::kPhaseCounts[l] || steps[l] != fixed[l]) return false;
  return true;
}

// The six real components of a complex tensor at the phase whose cosine
// and sine are C and SN.
void AtPhase(const float* stress, float c, float sn, float* s) {
  for (int k = 0; k < 6; ++k) s[k] = stress[2 * k] * c - stress[2 * k + 1] * sn;
}

// The coarse-to-fine search: VALUE(phi, cos phi, sin phi) is evaluated at
// the points of every level around the best phase so far; a strictly
// larger value replaces the best (the first evaluation always counts).
// Returns the best phase; BEST its value.
template <class Value>
float Search(int nlev, const int* counts, const float* steps, const Value& value, float& best) {
  best = -1;
  float phase = 0;
  if (FixedSearch(nlev, counts, steps)) {
    const sf::Tree& tree = sf::PhaseTree();
    size_t at = 0;
    auto try_point = [&](size_t n) {
      const float v = value(tree.phi[n], tree.c[n], tree.s[n]);
      if (v > best) best = v, at = n;
    };
    for (int i = 0; i < counts[0]; ++i) try_point(static_cast<size_t>(i));
    for (int l = 1; l < nlev && counts[l] != 0; ++l) {
      const int first = tree.child[l][at];
      for (int i = 0; i <= counts[l]; ++i) try_point(static_cast<size_t>(first + i));
    }
    return tree.phi[at];
  }
  auto try_at = [&](float phi) {
    const float v = value(phi, std::cos(phi), std::sin(phi));
    if (v > best) {
      best = v;
      phase = phi;
    }
  };
  for (int i = 0; i < counts[0]; ++i) try_at(static_cast<float>(i) * steps[0]);
  for (int l = 1; l < nlev && counts[l] != 0; ++l) {
    const float start = phase - steps[l - 1] / 2;
    for (int i = 0; i <= counts[l]; ++i) try_at(start + static_cast<float>(i) * steps[l]);
  }
  return phase;
}

}  // namespace

void SFWNPR(const double* d, const float* w, float wang, int& index) {
  double c[3];
  for (int k = 0; k < 3; ++k) {
    const double x = d[k], y = d[k + 3], z = d[k + 6];
    const double n = std::sqrt(x * x + y * y + z * z);
    c[k] = n == 0 ? 0 : std::abs(x * w[0] + y * w[1] + z * w[2]) / n;
  }
  const double lim = std::abs(std::cos(static_cast<double>(wang) * 3.1415927 / 180));
  index = 1;
  for (int k = 0; k < 3; ++k)
    if (c[k] >= lim) {
      index = k + 1;
      return;
    }
  for (int k = 1; k < 3; ++k)
    if (c[k] > c[index - 1]) index = k + 1;
}

void SFPMAX(int iweld, int icmplx, int nlev, const int* counts, const float* steps, float wang, const float* wdir,
            const float* stress, float& amp, double* p, double* d, float& phase, int& iprin, int& status) {
  status = 0;
  // The tensor at a phase: a real tensor at 0 and its negative at pi.
  auto at = [&](float phi, float c, float sn, double* t) {
    float s[6];
    if (icmplx == 0) {
      for (int k = 0; k < 6; ++k) s[k] = phi == 0 ? stress[k] : -stress[k];
    } else {
      AtPhase(stress, c, sn, s);
    }
    for (int k = 0; k < 6; ++k) t[k] = s[k];
  };
  if (iweld != 0) {
    // The principal stress nearest the weld normal needs the directions at
    // every phase.
    auto eval = [&](float phi, float c, float sn, double* pp, double* dd, int& idx) {
      double t[6];
      at(phi, c, sn, t);
      SFPRST(t, pp, dd);
      idx = 1;
      SFWNPR(dd, wdir, wang, idx);
      return static_cast<float>(std::abs(pp[idx - 1]));
    };
    auto value = [&](float phi, float c, float sn) {
      double pp[3], dd[9];
      int idx = 1;
      return eval(phi, c, sn, pp, dd, idx);
    };
    float best = 0;
    if (icmplx == 0) {
      phase = value(3.1415927f, 0, 0) > value(0.0f, 0, 0) ? 3.1415927f : 0.0f;
    } else {
      phase = Search(nlev, counts, steps, value, best);
    }
    double dd[9];
    amp = eval(phase, std::cos(phase), std::sin(phase), p, d != nullptr ? d : dd, iprin);
    return;
  }
  // The largest principal stress needs no directions: the principal values
  // of the best phase are kept as found, the directions formed only when
  // asked for.
  double best_p[3] = {0, 0, 0};
  auto value = [&](float phi, float c, float sn, double* pp) {
    double t[6], u[6];
    at(phi, c, sn, t);
    const double scale = sf::PrincipalValues(t, pp, u);
    for (int i = 0; i < 3; ++i) pp[i] *= scale;
    return static_cast<float>(std::abs(pp[0]));
  };
  // BEST is the search's own best so far: a value it will take keeps its
  // principal values.
  float best = -1;
  auto keep = [&](float phi, float c, float sn) {
    double pp[3];
    const float v = value(phi, c, sn, pp);
    if (v > best) std::copy(pp, pp + 3, best_p);
    return v;
  };
  if (icmplx == 0) {
    double p0[3], pi[3];
    const float v0 = value(0.0f, 1, 0, p0), vpi = value(3.1415927f, 0, 0, pi);
    phase = vpi > v0 ? 3.1415927f : 0.0f;
    amp = vpi > v0 ? vpi : v0;
    std::copy(vpi > v0 ? pi : p0, (vpi > v0 ? pi : p0) + 3, best_p);
  } else {
    phase = Search(nlev, counts, steps, keep, best);
    amp = best;
    // No value counted (not numbers): the tensor at phase 0.
    if (!(best >= 0)) amp = value(phase, std::cos(phase), std::sin(phase), best_p);
  }
  iprin = 1;
  std::copy(best_p, best_p + 3, p);
  if (d != nullptr) {
    double t[6], pp[3];
    at(phase, std::cos(phase), std::sin(phase), t);
    SFPRST(t, pp, d);
  }
}

void SFCMAX(int iu, int ifr, std::string_view name, int icmplx, int nlev, const int* counts, int istat,
            const float* steps, const float* stress, const float* stat, float& amp, float& phase, float& sval,
            int& status) {
  status = 0;
  amp = phase = sval = 0;
  static constexpr std::string_view kNames[7] = {"Seq", "Sxx", "Syy", "Szz", "Sxy", "Szx", "Syz"};
  const std::string_view key = name.substr(0, std::min<size_t>(3, name.size()));
  int k = -1;
  for (int i = 0; i < 7; ++i)
    if (key == kNames[i]) k = i;
  if (k < 0) return;
  auto of = [k](const float* s) { return k == 0 ? sf::VonMises(s) : s[k - 1]; };
  if (icmplx == 0) {
    amp = of(stress);
    if (istat != 0 && iu == 1 && ifr == 1) sval = of(stat);
    return;
  }
  auto value = [&](float, float c, float sn) {
    float s[6];
    AtPhase(stress, c, sn, s);
    return std::abs(of(s));
  };
  phase = Search(nlev, counts, steps, value, amp);
  if (!(amp >= 0)) amp = value(phase, std::cos(phase), std::sin(phase));
}
