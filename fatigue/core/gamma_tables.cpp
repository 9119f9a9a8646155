// Gamma-function tables of a spectrum of gamma form.
#include <cmath>
#include <string_view>

#include "fatigue/core/wave_environment.h"
#include "numerics/gamma.h"
#include "runtime/messages/messag.h"

namespace {

constexpr int kMaxOrder = 4, kMaxInterpolation = 3;

[[noreturn]] void Limit(std::string_view l1, std::string_view l2, std::string_view l3, int value, int limit) {
  MSGPUT(l1);
  MSGINT(value);
  MSGPUT(l2);
  MSGINT(limit);
  MSGPUT(l3);
  MSGSYS("SFGAMF");
}

}  // namespace

void SFGAMF(int m, int f, int p, double l, double n, const double* w, double b, double* tc, double* tt, double* ti) {
  if (f > sf::kMaxFrequencies)
    Limit(" TO MANY FREQUENCIES $$$", " WHILE ARRAY LIMITATION IS $$$", " REMEDY : CHANGE MXOMG IN SFGAMF", f,
          sf::kMaxFrequencies);
  if (m > kMaxOrder)
    Limit(" TO HIGH ORDER OF SPECTRAL MOMENTS $$", " WHILE  ARRAY  LIMITATION  IS $$",
          " REMEDY : CHANGE MXMOMT IN SFGAMF", m, kMaxOrder);
  if (p > kMaxInterpolation)
    Limit(" TO HIGH ORDER OF INTERPOLATION $$", " WHILE   ARRAY   LIMITATION  IS $$",
          " REMEDY : CHANGE MXPOL IN SFGAMF", p, kMaxInterpolation);
  const double r = 1.0 / n, a = l * r, bb = a - r;
  const double t = b * std::pow(w[f], -n);
  for (int i = 0; i <= m; ++i) {
    tc[i] = 0;
    for (int q = 1; q <= p; ++q) tc[i + 5 * q] = DGAMMA(bb - i * r + q);
  }
  for (int j = 0; j <= m; ++j)
    for (int q = 0; q <= p; ++q) tt[j + 5 * q] = DGAMIC(bb - j * r + q, t);
  for (int k = 1; k <= f; ++k) {
    const double u = b * std::pow(w[k], -n);
    for (int mm = 1; mm <= m + p + 1; ++mm) ti[(mm - 1) + 8 * (k - 1)] = DGAMIC(a - mm * r, u);
  }
}
