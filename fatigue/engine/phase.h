// Stress components of a stress point in six fixed slots (xx, yy, zz, xy,
// zx, yz; with complex results the real and imaginary part of each in
// turn), and the response amplitude of a complex stress tensor over the
// phase angle: the chosen principal stress (the largest, or the one nearest
// a weld normal) or one named component, by a coarse-to-fine search.
#pragma once

#include <string_view>

// MAP(i) = the slot (1 to 6) of component code CODES(i), -1 for a code that
// is no tensor component; NKEPT the number of tensor components. STATUS 0.
void SFCMPM(const int* codes, int ncodes, int& nkept, int* map, int& status);
// The NVAL components of one point (VALUES; pairs when ICMPLX is 1) into
// (ICMPLX + 1) x LIMIT words of OUT by MAP; unmapped slots are 0. STATUS 0;
// -1 NSLOT or LIMIT below 1; -3 a map entry above LIMIT.
void SFCMPS(const float* values, int nslot, int nval, const int* map, int icmplx, int limit, float* out, int& status);

namespace sf {
// The phase search of the checks: five levels of 5, 3, 3, 4 and 1 steps of
// 72, 24, 8, 2 and 2 degrees.
inline constexpr int kPhaseLevels = 5;
inline constexpr int kPhaseCounts[kPhaseLevels] = {5, 3, 3, 4, 1};
// The step of each level: 2 pi / 5, then each divided by the level's count.
void PhaseSteps(float* steps);
}  // namespace sf

// Response amplitude of the stress tensor STRESS (6 reals, or 12 when
// ICMPLX is 1): the largest |chosen principal stress| over the phase angle
// (a real tensor at phase 0 and pi). The chosen principal is the largest
// unless IWELD is set, when SFWNPR picks it by the weld direction WDIR and
// the angle WANG (degrees). Out: AMP, the principal stresses P (3), their
// directions D (9; not formed when D is null), PHASE and the chosen index
// IPRIN. STATUS 0.
void SFPMAX(int iweld, int icmplx, int nlev, const int* counts, const float* steps, float wang, const float* wdir,
            const float* stress, float& amp, double* p, double* d, float& phase, int& iprin, int& status);
inline void SFPHMX(int iweld, int icmplx, int nlev, const int* counts, const float* steps, float wang,
                   const float* wdir, const float* stress, float& amp, double* p, double* d, float& phase, int& iprin,
                   int& status) {
  SFPMAX(iweld, icmplx, nlev, counts, steps, wang, wdir, stress, amp, p, d, phase, iprin, status);
}
// The principal stress whose direction is nearest the weld direction W:
// the first whose |cos| to W reaches |cos WANG|, else the nearest.
void SFWNPR(const double* d, const float* w, float wang, int& index);

// Amplitude of one named component ("Seq", "Sxx", "Syy", "Szz", "Sxy",
// "Szx", "Syz") over the phase angle; another name gives 0. For a real
// tensor the component's value (von Mises for "Seq"), and with ISTAT on
// used direction 1 and frequency 1 the same of the static stress STATIC
// into SVAL. STATUS 0.
void SFCMAX(int iu, int ifr, std::string_view name, int icmplx, int nlev, const int* counts, int istat,
            const float* steps, const float* stress, const float* stat, float& amp, float& phase, float& sval,
            int& status);
inline void SFLTCP(int iu, int ifr, std::string_view name, int icmplx, int nlev, const int* counts, int istat,
                   const float* steps, const float* stress, const float* stat, float& amp, float& phase, float& sval,
                   int& status) {
  SFCMAX(iu, ifr, name, icmplx, nlev, counts, istat, steps, stress, stat, amp, phase, sval, status);
}

namespace sf {
// Von Mises stress of the six components S.
float VonMises(const float* s);
}  // namespace sf
