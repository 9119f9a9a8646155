// Stress component slots and the phase search.
#include "fatigue/engine/phase.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

float VonMises(const float* s) {
  const float a = s[0] - s[1], b = s[1] - s[2], c = s[2] - s[0];
  return std::sqrt(0.5f * (a * a + b * b + c * c + 6 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
}

}  // namespace sf

namespace {

// The points of the checks' search tree: each point's phase, its cosine
// and sine, and the first of the points that the next levels evaluate
// around it when it is the best so far. The phases are those the search
// computes; the tree holds every point it can reach.
struct TreePoint {
  float phi, c, s;
  int child[sf::kPhaseLevels];
};

const std::vector<TreePoint>& Tree() {
  static const std::vector<TreePoint> tree = [] {
    float steps[sf::kPhaseLevels];
    sf::PhaseSteps(steps);
    std::vector<TreePoint> t;
    auto add = [&](float phi) {
      TreePoint p{phi, std::cos(phi), std::sin(phi), {}};
      std::fill(p.child, p.child + sf::kPhaseLevels, -1);
      t.push_back(p);
    };
    for (int i = 0; i < sf::kPhaseCounts[0]; ++i) add(static_cast<float>(i) * steps[0]);
    for (int l = 1; l < sf::kPhaseLevels; ++l) {
      const size_t before = t.size();
      for (size_t b = 0; b < before; ++b) {
        t[b].child[l] = static_cast<int>(t.size());
        const float start = t[b].phi - steps[l - 1] / 2;
        for (int i = 0; i <= sf::kPhaseCounts[l]; ++i) add(start + static_cast<float>(i) * steps[l]);
      }
    }
    return t;
  }();
  return tree;
}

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
    const std::vector<TreePoint>& tree = Tree();
    int at = 0;
    auto try_point = [&](int n) {
      const TreePoint& p = tree[static_cast<size_t>(n)];
      const float v = value(p.phi, p.c, p.s);
      if (v > best) best = v, at = n;
    };
    for (int i = 0; i < counts[0]; ++i) try_point(i);
    for (int l = 1; l < nlev && counts[l] != 0; ++l) {
      const int first = tree[static_cast<size_t>(at)].child[l];
      for (int i = 0; i <= counts[l]; ++i) try_point(first + i);
    }
    return tree[static_cast<size_t>(at)].phi;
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
