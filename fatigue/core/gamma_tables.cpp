// Tables of the closed-form moments of a spectrum of gamma form.
#include <string_view>

#include "environment/formable.h"
#include "fatigue/core/wave_environment.h"
#include "runtime/messages/messag.h"

namespace {

// The highest values SFGAMF accepts for M and P.
constexpr int kMaxOrder = 4, kMaxInterpolation = 3;

// Each number goes into the $ field of the line put just before it, so the order of the calls
// matters. MSGSYS must not return, as the function is declared noreturn.
[[noreturn]] void Limit(std::string_view l1, std::string_view l2, std::string_view l3, int value, int limit) {
  MSGPUT(l1);
  MSGINT(value);
  MSGPUT(l2);
  MSGINT(limit);
  MSGPUT(l3);
  MSGSYS("SFGAMF");
}

}  // namespace

// The three upper limits are checked before any table is computed. A value equal to its limit
// passes; lower bounds are left to the caller.
void SFGAMF(int m, int f, int p, double l, double n, const double* w, double b, double* tt, double* ti) {
  if (f > sf::kMaxFrequencies)
    Limit(" TO MANY FREQUENCIES $$$", " WHILE ARRAY LIMITATION IS $$$", " REMEDY : CHANGE MXOMG IN SFGAMF", f,
          sf::kMaxFrequencies);
  if (m > kMaxOrder)
    Limit(" TO HIGH ORDER OF SPECTRAL MOMENTS $$", " WHILE  ARRAY  LIMITATION  IS $$",
          " REMEDY : CHANGE MXMOMT IN SFGAMF", m, kMaxOrder);
  if (p > kMaxInterpolation)
    Limit(" TO HIGH ORDER OF INTERPOLATION $$", " WHILE   ARRAY   LIMITATION  IS $$",
          " REMEDY : CHANGE MXPOL IN SFGAMF", p, kMaxInterpolation);
  env::GammaTables(m, f, p, l, n, w, b, tt, ti);
}
