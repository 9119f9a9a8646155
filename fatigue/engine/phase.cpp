// Stress component slots and the phase search.
#include "fatigue/engine/phase.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

// The six real components of a complex tensor at phase PHI.
void AtPhase(const float* stress, float phi, float* s) {
  const float c = std::cos(phi), sn = std::sin(phi);
  for (int k = 0; k < 6; ++k) s[k] = stress[2 * k] * c - stress[2 * k + 1] * sn;
}

// The coarse-to-fine search: VALUE(phi) is evaluated at the points of every
// level around the best phase so far; a strictly larger value replaces the
// best (the first evaluation always counts). Returns the best phase.
float Search(int nlev, const int* counts, const float* steps, const std::function<float(float)>& value) {
  float best = -1, phase = 0;
  auto try_at = [&](float phi) {
    const float v = value(phi);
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
  // Principal stresses of the tensor at PHI and the chosen one's magnitude.
  auto eval = [&](float phi, double* pp, double* dd, int& idx) {
    float s[6];
    if (icmplx == 0) {
      const float sign = phi == 0 ? 1.0f : -1.0f;
      for (int k = 0; k < 6; ++k) s[k] = sign * stress[k];
    } else {
      AtPhase(stress, phi, s);
    }
    double t[6];
    for (int k = 0; k < 6; ++k) t[k] = s[k];
    SFPRST(t, pp, dd);
    idx = 1;
    if (iweld != 0) SFWNPR(dd, wdir, wang, idx);
    return static_cast<float>(std::abs(pp[idx - 1]));
  };
  auto value = [&](float phi) {
    double pp[3], dd[9];
    int idx = 1;
    if (iweld != 0) return eval(phi, pp, dd, idx);
    // The largest principal value needs no directions.
    float s[6];
    if (icmplx == 0) {
      for (int k = 0; k < 6; ++k) s[k] = phi == 0 ? stress[k] : -stress[k];
    } else {
      AtPhase(stress, phi, s);
    }
    double t[6], u[6];
    for (int k = 0; k < 6; ++k) t[k] = s[k];
    const double scale = sf::PrincipalValues(t, pp, u);
    return static_cast<float>(std::abs(pp[0] * scale));
  };
  if (icmplx == 0) {
    // A real tensor's response runs between it and its negative.
    phase = value(3.1415927f) > value(0.0f) ? 3.1415927f : 0.0f;
  } else {
    phase = Search(nlev, counts, steps, value);
  }
  amp = eval(phase, p, d, iprin);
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
  auto value = [&](float phi) {
    float s[6];
    AtPhase(stress, phi, s);
    return std::abs(of(s));
  };
  phase = Search(nlev, counts, steps, value);
  amp = value(phase);
}
