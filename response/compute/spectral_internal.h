// What the response and short-term spectra share: wave spectra and
// transfer functions fetched once per request, spreading weights of a main
// direction, and the moments of one response under one spectrum.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace resp::compute {

// A wave spectrum of the common area: its type, parameters and, but for
// the general gamma spectrum, its frequencies and ordinates (a user
// spectrum on 201 equidistant frequencies between its ends, its own table
// kept beside them).
struct WaveSpectrum {
  std::string name, type;
  std::vector<float> par;
  std::vector<float> w, s;
  std::vector<float> table_w, table_s;
  int fetched = 0;  // frequencies as fetched
  bool gamma() const { return type.rfind("WAV-SPC-GAMMA", 0) == 0; }
  bool directional() const { return type.rfind("WAV-SPC-US2D", 0) == 0; }
};

// Fetches spectrum NAME (8 characters) from the common area; false when it
// is neither a function nor a directional spectrum.
bool LoadSpectrum(std::string_view name, WaveSpectrum& spec);
// The number of definitions SPEC may have been formed by: two for the
// two-peak spectrum (0 its levels over the fixed grid of EFSPEC, as made
// now; 1 its levels over its own grid, as stored before), one for the
// others.
int DefinitionForms(const WaveSpectrum& spec);
// The densities of SPEC at the ascending frequencies X from its own
// definition of the form FORM: a parametric spectrum by its formula and
// parameters (a JONSWAP under the gravity its parameters were formed
// with), a user spectrum linear between its table's frequencies. False for
// a type without one (general gamma, directional), and for parameters the
// gamma-function family cannot form (a damaged record), FAULT then its
// first fatal report.
bool DefinedDensities(const WaveSpectrum& spec, const std::vector<float>& x, std::vector<float>& s, int form = 0,
                      std::string* fault = nullptr);
// The frequencies and densities of a directional spectrum at DIR degrees.
bool LoadDirection(const WaveSpectrum& spec, float dir, std::vector<float>& w, std::vector<float>& s);

// The data of a transfer function at a direction and Froude number, and
// its name and direction (degrees) for the reports; WITH the other
// variable of a co-spectrum whose frequencies W holds too (the limit of a
// general gamma sea names both).
struct TransferData {
  std::vector<float> w, re, im;
  std::string name;
  float dir = 0.0f;
  std::string with;
};

// Fetched through the request's cache when it is on.
bool FetchTransfer(std::string_view name, float dir, float fro, TransferData& t);

// A spreading function: "NONE", "WAV-SPR-COS" (exponent) or tabulated.
struct Spreading {
  std::string name = "NONE", type;
  int exponent = 0;
  std::vector<float> angles, values;
  bool none() const { return name.empty() || name == "NONE"; }
};

// Loads spreading function NAME from the common area; false (after the
// library's report) when it is missing.
bool LoadSpreading(std::string_view name, Spreading& spr);

// The weights W(1..N) of the directions DIRS (degrees) about DIR0 (degrees):
// cos-n over a half circle (|D(N) - D(1)| <= 180 + tolerance) through the
// opposites, otherwise through the weights of the library. False when a
// tabulated function does not match.
bool SpreadWeights(const Spreading& spr, float dir0, const std::vector<float>& dirs, std::vector<float>& w);
// The share of the circle of every direction of a directional spectrum.
std::vector<float> CircleShares(const std::vector<float>& dirs);

// Moments of one direction: the response |H|^2 S (the drift D S) of the
// transfer function T under spectrum SPEC (frequencies W, S), with the
// frequencies of encounter of Froude number FRO and the main direction
// DIR0 (degrees). M = m0, m1, m2, m4; RS the response ordinates. False,
// after a report, when the closed form refuses, when m0 on W is more than
// kGridTolerance (2 %) from m0 on a finer grid with the spectrum's densities from its
// definition (W cannot resolve the response), or when an
// ordinate or a moment is not a finite number or is beyond single
// precision (the report
// names the variable, its direction and the spectrum, and counts the
// command as failed).
bool Moments(const TransferData& t, const WaveSpectrum& spec, const std::vector<float>& w, const std::vector<float>& s,
             bool drift, float fro, float dir0, float* m, std::vector<float>* rs);

// The moduli of T1 and T2 and the cosine of their phase difference at the
// ascending frequencies G (at least two), as CoOrdinates takes them: each
// modulus linear between its transfer function's frequencies (0 beyond
// them), the phase difference linear between the frequencies of both.
struct CoParts {
  std::vector<float> mod1, mod2, cos;
};
CoParts CoPartsAt(const TransferData& t1, const TransferData& t2, const std::vector<float>& g);

// The co-spectrum of T1 and T2 under the densities S at the ascending
// frequencies G: |H1| |H2| cos(phi1 - phi2) S, each |H| linear between its
// transfer function's frequencies as in a response spectrum, the phase
// difference linear between them the shorter way round; of a variable
// with itself its response spectrum.
std::vector<float> CoOrdinates(const TransferData& t1, const TransferData& t2, const std::vector<float>& g,
                               const std::vector<float>& s);

// The caches of a request: cleared by every request's start and end.
void ClearRequestCaches();
// Switches the caches (on at start).
void SetCaching(bool on);
bool Caching();

// The short-term results cached per request.
struct ShortTerm {
  float tzsea = 0, tzresp = 0, result = 0;
  int ierr = 0;
};
using ShortTermKey = std::tuple<std::string, float, float, std::string, std::string>;
std::map<ShortTermKey, ShortTerm>& ShortTermCache();

}  // namespace resp::compute
