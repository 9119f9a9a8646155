/*
 * Turns stored transfer functions and wave spectra into response spectra, co-spectra and
 * short-term responses, which are kept as functions in the current data set. CRERSP and CRESTR
 * read the request's selections and hand them on: CRERSP to RSCRSP, which integrates over
 * frequency and, for spread seas, over directions, and CRESTR to SHTRSP, which gathers one point
 * per sea state from STRDIR. Both clear the request caches before reading anything and again at
 * the end of a full run, as STRDIR may answer from them. Results are numbered by counters of the
 * data set, loaded before the loops and saved after them.
 */
#include "response/compute/response_spectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "response/compute/compute_internal.h"
#include "response/compute/frequency_rows.h"
#include "response/compute/spectral_internal.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"

namespace {

using resp::compute::kGridPoints;
using resp::compute::Trimmed;

constexpr int kMaxSelect = 2000;
// SHTRSP refuses more sea states than this, and CRESTR stops building names one past it, so that
// the refusal is still triggered.
constexpr int kMaxSeaStates = 25;
constexpr int kMaxCounter = 9999;

using Control = resp::compute::TfControl;

bool GetControl(std::string_view name, Control& c) { return resp::compute::GetTfControl(name, c); }

bool GetPairs(std::string_view name, std::vector<float>& dirs, std::vector<float>& fros) {
  return resp::compute::GetTfPairs(name, dirs, fros);
}

void NoSpectrum(std::string_view name) {
  MSGPUT("Cannot find wavespectrum:");
  MSGATX(1, Trimmed(name));
  MSGUSE(1);
}

// Says each direction of DIRS (degrees) that is none of the variable's
// directions D within TOL, whose WHAT is not created; false when one is not.
bool EveryDirectionHeld(const std::string& variable, int ndir, const float* dirs, const std::vector<float>& d,
                        float tol, const std::string& what) {
  bool all = true;
  for (int id = 0; id < ndir; ++id) {
    // EFFTOL gives a position counted from 1, so 1 or more means that the direction is held. The
    // loop goes on after a miss so that one run reports all the missing directions.
    if (EFFTOL(dirs[id], d.data(), static_cast<int>(d.size()), tol) >= 1) continue;
    resp::NotKept({variable + " no values " + resp::AtDirection(dirs[id]) + ":", "no " + what + " is created there"});
    all = false;
  }
  return all;
}

// True, after a report, when the spreading function SPR is neither "NONE"
// nor a function of the common area.
bool SpreadingMissing(std::string_view spr) {
  if (Trimmed(spr) == "NONE") return false;
  const resp::compute::DataSetGuard guard;
  // This has to come before EFFEXT, so that the name is looked for in the common area and not in
  // the current data set.
  guard.Common();
  if (EFFEXT("FUN.NAM", " ", FPadded(spr, 8))) return false;
  MSGPUT("Wave spreading function");
  MSGATX(1, Trimmed(spr));
  MSGATX(1, "does not exist.");
  MSGUSE(2);
  return true;
}

// The next counter value and name of kind KIND; false, after a report,
// past 9999.
bool NextName(int& counter, int kind, std::string& name) {
  // The test comes before the increment: a counter at 9998 still yields result 9999, and the call
  // after that is refused with the counter unchanged.
  if (counter >= kMaxCounter) {
    MSGPUT("The counter of results of this data set has reached $$$$");
    MSGINT(kMaxCounter);
    MSGPUT("No further result is stored");
    MSGUSE(2);
    return false;
  }
  // The number is used up from here on, even if the labelling or the storing that follows fails,
  // so the stored results may have gaps in their numbering.
  ++counter;
  name.assign(8, ' ');
  int st = 0;
  EFNLAB(kind, counter, FText(name), st);
  return st == 0;
}

// Stores a function's type, parameters and one text made of three fields of 72 characters: the
// legend, the label of the abscissa and the label of the ordinate. The padding puts the labels at
// characters 73 and 145 whatever the length of the legend. The points are not stored here; the
// callers add them with EFGFRD.
bool StoreFunction(std::string_view name, std::string_view type, std::string_view legend, std::string_view label2,
                   std::string_view label3, std::vector<float> par) {
  std::string t = FPadded(type, 16);
  std::string text = FPadded(legend, 72) + FPadded(label2, 72) + FPadded(label3, 72);
  int scale[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
  EFPFUN("PUT", name, FText(t), FText(text), scale, npar, par.data(), st);
  return st == 0;
}

// The buffer of 46 characters matches the length at which RSLGND cuts its text, so the two must be
// changed together.
std::string Legend(std::string_view r1, std::string_view r2, float dir, std::string_view s1, std::string_view s2,
                   std::string_view spr, float fro) {
  std::string t(46, ' ');
  RSLGND(r1, r2, dir, s1, s2, spr, fro, FText(t));
  return t;
}

// Derived values of auto moments M (m0, m1, m2, m4), in double precision:
// the closed-form rule (thresholds on m0 and m2, bandwidth from m1) or the
// tabulated one.
void Derived(const float* m, bool closed, float& sig, float& tz, float& bw) {
  sig = tz = bw = 0.0f;
  const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[3];
  // One moment at or above the threshold is enough to go on, and otherwise the three values stay
  // 0. With m0 = 0.5 and m2 = m4 = 0 the closed-form rule goes on, while the tabulated rule, which
  // does not look at m0, returns zeros. The negated form also returns zeros when both tested
  // moments are NaN.
  if (closed ? !(m0 >= 1e-15f || m2 >= 1e-15f) : !(m2 >= 1e-15f || m4 >= 1e-15f)) return;
  sig = static_cast<float>(env::Significant(m0));
  tz = static_cast<float>(env::UpcrossingPeriod(m0, m2));
  bw = static_cast<float>(closed ? env::Bandwidth(m0, m1, m2) : env::Bandwidth(m0, m2, m4));
}

// The correlation of a co-spectrum's m0 COV with the variances V1 and V2 of
// its two responses, in double precision; 0 unless both are above 0, within
// [-1, 1] against rounding.
float Correlation(float cov, float v1, float v2) {
  if (!(v1 > 0.0f && v2 > 0.0f)) return 0.0f;
  // The product is formed in double precision, since two large or two tiny variances could
  // overflow or vanish in single precision. A COV of 3 with variances 4 and 9 gives 3 / 6 = 0.5.
  const double r = cov / std::sqrt(static_cast<double>(v1) * v2);
  return static_cast<float>(std::clamp(r, -1.0, 1.0));
}

}  // namespace

// Fills MOD with the NT moduli of the first variable and, unless AUTOSP is set, BLK with four
// columns, LD apart, holding the real and imaginary parts of both variables. REA2 and IMA2 are not
// read when AUTOSP is set. LD must be at least the number of rows written, NT for OPT 4 and NS
// otherwise, or the columns overlap.
void TRFMOD(int nt, int ns, int rev, int drift, int opt, int autosp, const float* frqt, const float* frqs,
            const float* rea1, const float* ima1, const float* rea2, const float* ima2, int ld, float* mod,
            float* blk) {
  for (int k = 0; k < nt; ++k) {
    // REV turns the order round: with NT = 3 the values 0, 1, 2 go to places 2, 1, 0.
    const int at = rev != 0 ? nt - 1 - k : k;
    const float r = rea1[k], i = ima1[k];
    // A drift force keeps its real part with its sign and is not squared. Otherwise parts 3 and 4
    // give 25 under OPT 4 and 5 under the other options.
    mod[at] = drift == 1 ? r : (opt == 4 ? r * r + i * i : std::sqrt(r * r + i * i));
  }
  if (autosp != 0) return;
  const float* parts[4] = {rea1, ima1, rea2, ima2};
  for (int b = 0; b < 4; ++b) {
    float* out = blk + static_cast<std::ptrdiff_t>(b) * ld;
    // Unless OPT is 4 the parts are interpolated from the frequencies FRQT to the NS frequencies
    // FRQS. OPT 4 keeps the variable's own frequencies, so the parts are copied, in the order used
    // for MOD, and NS and FRQS play no part.
    if (opt != 4) {
      EFINT3(nt, ns, frqt, parts[b], frqs, out);
    } else {
      for (int k = 0; k < nt; ++k) out[rev != 0 ? nt - 1 - k : k] = parts[b][k];
    }
  }
}

// Builds the legend from left to right and leaves out what does not apply. Responses A and B at 45
// degrees in spectrum S, without forward speed or spreading, give "A-B  Dir=45.0  S". A blank
// RESP2 or SPEC2 means that there is no second one.
void RSLGND(std::string_view resp1, std::string_view resp2, float dir, std::string_view spec1, std::string_view spec2,
            std::string_view sprnam, float froude, FText text) {
  std::string t = Trimmed(resp1);
  if (!Trimmed(resp2).empty()) t += "-" + Trimmed(resp2);
  char num[32];
  std::snprintf(num, sizeof num, "%.1f", static_cast<double>(dir));
  t += std::string("  Dir=") + num;
  // The Froude number is named just for data sets with forward speed; for others the argument has
  // no effect on the text.
  if (resp::compute::IntAt("FORWARD SPEED", resp::compute::CurrentDataSet()) > 0) {
    std::snprintf(num, sizeof num, "%.2f", static_cast<double>(froude));
    t += std::string("  Fro=") + num;
  }
  t += "  " + Trimmed(spec1);
  const std::string s2 = Trimmed(spec2);
  // A range of sea states whose first and last spectrum are the same shows the name once.
  if (!s2.empty() && s2 != Trimmed(spec1)) t += "-" + s2;
  if (Trimmed(sprnam) != "NONE") t += "  " + Trimmed(sprnam);
  // The cut falls on the end of the text, so with long names the spreading function and the
  // spectrum are lost first.
  text.assign(t.substr(0, std::min<std::size_t>(t.size(), 46)));
}

namespace {

// The frequencies of T1 and T2 together, ascending, each once within
// "TOLERANCE FR"; empty, after the report, when the two ranges do not
// overlap (under the general gamma spectrum SPEC).
std::vector<float> SharedFrequencies(const resp::compute::TransferData& t1, const resp::compute::TransferData& t2,
                                     const resp::compute::WaveSpectrum& spec) {
  std::vector<float> u;
  // This empty result comes without a report, unlike the one below; CrossParameters treats both as
  // a failure.
  if (t1.w.empty() || t2.w.empty()) return u;
  const auto [lo1, hi1] = std::minmax_element(t1.w.begin(), t1.w.end());
  const auto [lo2, hi2] = std::minmax_element(t2.w.begin(), t2.w.end());
  // The comparison is strict, so ranges that merely touch, such as 0.2 to 0.8 and 0.8 to 1.5,
  // count as not overlapping: they share no interval to integrate over.
  if (!(std::max(*lo1, *lo2) < std::min(*hi1, *hi2))) {
    char ranges[160];
    std::snprintf(ranges, sizeof ranges, "their frequency ranges, %.3f to %.3f and %.3f to %.3f rad/s, do not overlap:",
                  static_cast<double>(*lo1), static_cast<double>(*hi1), static_cast<double>(*lo2),
                  static_cast<double>(*hi2));
    resp::NotKept({"Response variables " + t1.name + " and " + t2.name + " " + resp::AtDirection(t1.dir) + ":", ranges,
                   "no response co-spectrum is formed under general gamma spectrum " + Trimmed(spec.name)});
    return u;
  }
  u = t1.w;
  u.insert(u.end(), t2.w.begin(), t2.w.end());
  std::sort(u.begin(), u.end());
  const float tol = resp::compute::FrequencyTolerance();
  // The sort must come first, as unique compares a value with the last one kept and the test b - a
  // relies on ascending order. With a tolerance of 0.01, the values 0.500, 0.505 and 0.512 become
  // 0.500 and 0.512.
  u.erase(std::unique(u.begin(), u.end(), [tol](float a, float b) { return b - a <= tol; }), u.end());
  return u;
}

// The three parts of the co-spectrum under a general gamma spectrum at the
// frequencies U of both variables T1 and T2 (SharedFrequencies), their
// parts P there: the frequencies W, |H1|^2, |H2|^2 and the co part. Each
// variable is 0 outside its own range; where its range begins or ends
// inside U's, that frequency is given twice, 0 on the outside and its own
// value on the inside, so that nothing of it reaches beyond its range
// whatever frequencies the other has (an interval of no width holds
// nothing).
struct GammaParts {
  // The four vectors grow together, so one index means the same row in all of them.
  std::vector<float> w, sq1, sq2, co;
};
GammaParts PartsOnOwnRanges(const resp::compute::TransferData& t1, const resp::compute::TransferData& t2,
                            const std::vector<float>& u, const resp::compute::CoParts& p) {
  const float tol = resp::compute::FrequencyTolerance();
  // The range is widened by the tolerance because SharedFrequencies may have merged a variable's
  // end frequency into a neighbour just outside its range. Without this the variable would be
  // taken as 0 at its own first or last frequency.
  const auto within = [tol](const resp::compute::TransferData& t) {
    const auto [lo, hi] = std::minmax_element(t.w.begin(), t.w.end());
    return [lo = *lo, hi = *hi, tol](float w) { return w >= lo - tol && w <= hi + tol; };
  };
  const auto in1 = within(t1), in2 = within(t2);
  GammaParts out;
  const auto add = [&](float w, float a, float b, float c) {
    out.w.push_back(w);
    out.sq1.push_back(a * a);
    out.sq2.push_back(b * b);
    out.co.push_back(a * b * c);
  };
  for (std::size_t j = 0; j < u.size(); ++j) {
    const float w = u[j], a = in1(w) ? p.mod1[j] : 0.0f, b = in2(w) ? p.mod2[j] : 0.0f;
    // A step is needed only where the variable has a value other than 0 and the neighbouring
    // frequency lies outside its range. At the first and last of U there is no neighbour on that
    // side, so no row is doubled.
    const bool starts1 = a != 0 && j > 0 && !in1(u[j - 1]), starts2 = b != 0 && j > 0 && !in2(u[j - 1]);
    const bool ends1 = a != 0 && j + 1 < u.size() && !in1(u[j + 1]),
               ends2 = b != 0 && j + 1 < u.size() && !in2(u[j + 1]);
    // With T1 from 0.2 to 1.0, T2 from 0.5 to 1.5 and U = 0.2, 0.5, 1.0, 1.5, the rows are at 0.2,
    // 0.5, 0.5, 1.0, 1.0, 1.5. T2 is 0 in the first row at 0.5 and T1 is 0 in the second row at
    // 1.0. The order of the three calls matters: the outside value comes before the inside one at
    // a start and after it at an end.
    if (starts1 || starts2) add(w, starts1 ? 0.0f : a, starts2 ? 0.0f : b, p.cos[j]);
    add(w, a, b, p.cos[j]);
    if (ends1 || ends2) add(w, ends1 ? 0.0f : a, ends2 ? 0.0f : b, p.cos[j]);
  }
  return out;
}

// The parameters of the co-spectrum of two transfer functions T1 and T2 in
// the wave spectrum (frequencies SW, densities SS): its m0, the
// correlation and both m0s; RS the co-spectrum when the spectrum is given
// by its values. Under the general gamma spectrum the three are taken of
// |H1|^2, |H2|^2 and the co part at the frequencies of both (their number
// in parameter 1), each variable between its own frequencies as the
// co-spectrum of a tabulated spectrum has it. False, after a report, when
// a moment cannot be had.
bool CrossParameters(const resp::compute::TransferData& t1, const resp::compute::TransferData& t2,
                     const resp::compute::WaveSpectrum& spec, const std::vector<float>& sw,
                     const std::vector<float>& ss, float fro, float dir0, std::array<float, 10>& par,
                     std::vector<float>& rs) {
  float m1[4], m2[4];
  float mc = 0.0f;
  if (spec.gamma()) {
    const std::vector<float> u = SharedFrequencies(t1, t2, spec);
    if (u.empty()) return false;
    const GammaParts p = PartsOnOwnRanges(t1, t2, u, resp::compute::CoPartsAt(t1, t2, u));
    // Each as a squared transfer function in closed form.
    auto squared = [&](const resp::compute::TransferData& of, const std::string& name, const std::vector<float>& v,
                       float* m) {
      resp::compute::TransferData t;
      t.name = name;
      t.dir = of.dir;
      t.with = &of == &t1 ? t2.name : t1.name;
      // These are the frequencies with the doubled rows, which belong to the values V; U would be
      // too short wherever a range begins or ends inside it.
      t.w = p.w;
      t.re = v;
      // V already holds squares or products, so it goes in as a real part without an imaginary
      // one, and the true passed to Moments has it taken as it is.
      t.im.assign(v.size(), 0.0f);
      return resp::compute::Moments(t, spec, sw, ss, true, fro, dir0, m, nullptr);
    };
    float mm[4];
    if (!squared(t1, t1.name, p.sq1, m1) || !squared(t2, t2.name, p.sq2, m2) ||
        !squared(t1, t1.name + "-" + t2.name, p.co, mm)) {
      return false;
    }
    mc = mm[0];
    // This counts the shared frequencies without the doubled rows: 4 and not 6 for ranges 0.2 to
    // 1.0 and 0.5 to 1.5 with no other frequencies.
    par[0] = static_cast<float>(u.size());
  } else {
    if (!resp::compute::Moments(t1, spec, sw, ss, false, fro, dir0, m1, nullptr) ||
        !resp::compute::Moments(t2, spec, sw, ss, false, fro, dir0, m2, nullptr)) {
      return false;
    }
    const int ns = static_cast<int>(sw.size());
    rs = resp::compute::CoOrdinates(t1, t2, sw, ss);
    // EFSMOM takes two sets of frequencies and is given the same one twice. Of its results only
    // the zeroth moment is used.
    std::vector<float> we(sw);
    float mm[4], hs, tz, eps;
    EFSMOM(ns, sw.data(), we.data(), rs.data(), mm[0], mm[1], mm[2], mm[3], hs, tz, eps);
    mc = mm[0];
  }
  // The places are fixed, as RSCRSP sums them over directions by index: 1 the co-spectrum's m0, 2
  // the correlation, 3 and 4 the m0 of the first and second response. The correlation comes last
  // because it needs the other three.
  par[1] = mc;
  par[3] = m1[0];
  par[4] = m2[0];
  par[2] = Correlation(mc, par[3], par[4]);
  return true;
}

}  // namespace

// Creates one stored result for each Froude number of the variable, spectrum and requested
// direction that can be handled; IOPT 1 makes response spectra of RESP1, IOPT 2 co-spectra of
// RESP1 and RESP2. SPECS holds NSPEC names of 72 characters one after the other, without
// separators. IERR becomes -1 as soon as something fails, but a failure inside the loops does not
// stop the remaining combinations, so results may exist although IERR is -1.
void RSCRSP(int iopt, std::string_view resp1, std::string_view resp2, int ndir, int nspec, const float* dirs,
            const char* specs, std::string_view sprnam, int& ierr) {
  ierr = 0;
  if (iopt != 1 && iopt != 2) {
    MSGPUT("RSCRSP called with illegal IOPT:");
    MSGAIN(1, iopt);
    MSGUSE(2);
    ierr = -1;
    return;
  }
  const bool cross = iopt == 2;
  const char* counter_key = cross ? "MAX_CO_SPEC" : "MAX_RE_SPEC";
  const int dataset = resp::compute::CurrentDataSet();
  int counter = resp::compute::IntAt(counter_key, dataset);
  const float tol = resp::compute::Real("TOLER DIR DEG"), tolfro = resp::compute::Real("TOLER FROUDE");
  resp::compute::Spreading spr;
  if (!resp::compute::LoadSpreading(sprnam, spr)) return void(ierr = -1);
  Control c1, c2;
  if (!GetControl(resp1, c1) || (cross && !GetControl(resp2, c2))) return void(ierr = -1);
  // Drift forces are turned away with a message while IERR stays 0, so CRERSP does not count this
  // as a failure and goes on to the next variable.
  if (resp::compute::IsDrift(c1.type) || (cross && resp::compute::IsDrift(c2.type))) {
    MSGPUT("Cannot create response spectrum for drift forces");
    MSGUSE(0);
    return;
  }
  std::vector<float> d, fros, d2, fros2;
  if (!GetPairs(resp1, d, fros)) return void(ierr = -1);
  if (cross) {
    // The sizes are compared first, so that the loops below cannot run past the shorter list. The
    // lists are then matched place by place: directions 0, 90 against 90, 0 are refused.
    bool same = GetPairs(resp2, d2, fros2) && d2.size() == d.size() && fros2.size() == fros.size();
    for (std::size_t k = 0; same && k < d.size(); ++k) same = std::fabs(d[k] - d2[k]) <= tol;
    for (std::size_t k = 0; same && k < fros.size(); ++k) same = std::fabs(fros[k] - fros2[k]) <= tolfro;
    if (!same) {
      MSGPUT("Directions and Froude numbers must be");
      MSGPUT("identical for the two response variables.");
      MSGPUT("Cannot create response co-spectrum from");
      MSGATX(1, Trimmed(resp1));
      MSGATX(1, "and");
      MSGATX(1, Trimmed(resp2));
      MSGUSE(2);
      return void(ierr = -1);
    }
  }
  if (d.empty()) return;
  const std::string held = cross ? "Response variables " + Trimmed(resp1) + " and " + Trimmed(resp2) + " have"
                                 : "Response variable " + Trimmed(resp1) + " has";
  // Missing directions are reported once here, ahead of the loops, which then pass over them in
  // silence.
  if (!EveryDirectionHeld(held, ndir, dirs, d, tol, cross ? "response co-spectrum" : "response spectrum")) ierr = -1;
  bool first_result = true;
  for (float fro : fros) {
    for (int is = 0; is < nspec; ++is) {
      const std::string spec_name = FPadded(Trimmed(std::string_view(specs + 72 * is, 72)), 8);
      resp::compute::WaveSpectrum spec;
      bool spec_ok = resp::compute::LoadSpectrum(spec_name, spec);
      for (int id = 0; id < ndir; ++id) {
        const float dir0 = dirs[id];
        if (EFFTOL(dir0, d.data(), static_cast<int>(d.size()), tol) < 0) continue;
        // The spectrum would fail for the other directions too, so the direction loop is left
        // after one report and the next spectrum is tried.
        if (!spec_ok) {
          NoSpectrum(spec_name);
          ierr = -1;
          break;
        }
        // Directions are summed when a spreading function is given or when the spectrum itself
        // depends on direction. Otherwise the response at DIR0 stands alone with weight 1.
        const bool shortc = !spr.none() || spec.directional();
        std::vector<float> set, w;
        if (!shortc) {
          set = {dir0};
          w = {1.0f};
        } else {
          // The sum runs over the variable's own directions, not over the requested ones. A
          // directional spectrum already holds its spread, so it is weighted by shares of the
          // circle and the spreading function is not applied.
          set = d;
          if (spec.directional()) {
            w = resp::compute::CircleShares(d);
          } else if (!resp::compute::SpreadWeights(spr, dir0, d, w)) {
            ierr = -1;
            continue;
          }
        }
        resp::compute::TransferData t1, t2;
        // In the single-direction case the loop below works on these data. When directions are
        // summed they are replaced there, but DIR0 itself must still be available.
        if (!resp::compute::FetchTransfer(resp1, dir0, fro, t1) ||
            (cross && !resp::compute::FetchTransfer(resp2, dir0, fro, t2))) {
          ierr = -1;
          continue;
        }
        std::array<float, 10> acc{};
        std::vector<float> acc_spec, acc_w;
        bool failed = false;
        int fetched = spec.fetched;
        for (std::size_t k = 0; k < set.size() && !failed; ++k) {
          // A direction without weight is passed over before it is fetched, so a failure there
          // cannot spoil the result.
          if (shortc && w[k] == 0.0f) continue;
          if (shortc && (!resp::compute::FetchTransfer(resp1, set[k], fro, t1) ||
                         (cross && !resp::compute::FetchTransfer(resp2, set[k], fro, t2)))) {
            failed = true;
            break;
          }
          // Copies are taken because LoadDirection puts the values of one direction in their
          // place, and SPEC must stay unchanged for the next.
          std::vector<float> sw = spec.w, ss = spec.s;
          if (spec.directional() && !resp::compute::LoadDirection(spec, set[k], sw, ss)) {
            NoSpectrum(spec_name);
            failed = true;
            break;
          }
          if (spec.directional()) fetched = static_cast<int>(sw.size());
          // A warning only: the calculation goes on when the first or last frequencies differ by
          // more than 0.01. A general gamma spectrum is not tested.
          if (!spec.gamma() && !sw.empty() && !t1.w.empty() &&
              (std::fabs(sw.front() - t1.w.front()) > 0.01f || std::fabs(sw.back() - t1.w.back()) > 0.01f)) {
            MSGPUT("Frequency range of wavespectrum:");
            MSGATX(1, Trimmed(spec_name));
            MSGATX(0, " is not consistent with frequency range");
            MSGPUT("of transfer function");
            MSGATX(1, Trimmed(resp1));
            MSGUSE(1);
          }
          std::array<float, 10> par{};
          std::vector<float> rs;
          float m[4];
          if (!cross) {
            if (!resp::compute::Moments(t1, spec, sw, ss, false, fro, dir0, m, &rs)) {
              failed = true;
              break;
            }
            // For a single response the places 1 to 4 are m0, m1, m2 and m4, and 5 to 7 the
            // significant value, the period and the bandwidth.
            par[1] = m[0], par[2] = m[1], par[3] = m[2], par[4] = m[3];
            Derived(m, spec.gamma(), par[5], par[6], par[7]);
          } else {
            if (!CrossParameters(t1, t2, spec, sw, ss, fro, dir0, par, rs)) {
              failed = true;
              break;
            }
            if (spec.gamma()) fetched = static_cast<int>(par[0]);
          }
          // With one direction there is nothing to weight, so the values are kept exactly as
          // computed, including those derived by the rule for the kind of spectrum.
          if (!shortc) {
            acc = par;
            acc_spec = rs;
            acc_w = sw;
            break;
          }
          // Moments add linearly: weights 0.25, 0.5, 0.25 with m0 of 4, 8, 4 give 6. The derived
          // values and the correlation do not, so what is summed in their places is replaced
          // below. Places 0, 8 and 9 are filled in after the loop.
          for (int j = 1; j <= 7; ++j) acc[static_cast<std::size_t>(j)] += w[k] * par[static_cast<std::size_t>(j)];
          if (!spec.gamma()) {
            if (acc_spec.empty()) {
              acc_spec.assign(rs.size(), 0.0f);
              acc_w = sw;
            }
            // Ordinates are added by index, under the frequencies of the first direction that
            // contributes; the shorter length bounds the loop.
            for (std::size_t j = 0; j < std::min(rs.size(), acc_spec.size()); ++j) acc_spec[j] += w[k] * rs[j];
          }
          if (cross) {
            acc[2] = Correlation(acc[1], acc[3], acc[4]);
          }
        }
        if (failed) {
          ierr = -1;
          continue;
        }
        if (shortc && !cross) {
          // The derived values are formed anew from the summed moments. The closed-form rule is
          // used here for tabulated spectra as well, so bandwidth comes from m0, m1 and m2 when
          // directions are summed.
          const float m[4] = {acc[1], acc[2], acc[3], acc[4]};
          Derived(m, true, acc[5], acc[6], acc[7]);
        }
        if (cross) acc[5] = acc[6] = acc[7] = 0.0f;
        acc[0] = static_cast<float>(fetched);
        acc[8] = c1.depth;
        acc[9] = fro;
        // The check stands before NextName, so a refused result does not use up a number.
        if (!resp::AllFit(acc) || !resp::AllFit(acc_spec)) {
          resp::NotKept({std::string(cross ? "The response co-spectrum of " : "The response spectrum of ") +
                             Trimmed(resp1) + (cross ? " and " + Trimmed(resp2) : "") + " " + resp::AtDirection(dir0) +
                             " under wave spectrum " + Trimmed(spec_name) + ":",
                         "its ordinates, moments or derived values are not finite numbers within single precision",
                         "No response spectrum is stored for it"});
          ierr = -1;
          continue;
        }
        std::string name;
        if (!NextName(counter, cross ? 4 : 5, name)) {
          ierr = -1;
          break;
        }
        const std::string legend = Legend(resp1, resp2, dir0, spec_name, " ", spr.name, fro);
        if (!StoreFunction(name, cross ? "RES-SPC-CROSS" : "RES-SPC-AUTO", legend, "Angular Frequency (rad/s)",
                           "Energy density ((l**2)*s)", std::vector<float>(acc.begin(), acc.end()))) {
          ierr = -1;
          break;
        }
        // The change is noted as soon as the function exists, ahead of its points, because the
        // data set has changed even if storing the points fails.
        rt::NoteChange();
        // Under a general gamma spectrum there are no ordinates to store, and the function
        // consists of its parameters alone.
        if (!spec.gamma()) {
          int st = 0;
          EFGFRD(name, static_cast<int>(acc_w.size()), acc_w.data(), acc_spec.data(), st);
          if (st != 0) ierr = -1;
        }
        if (first_result) {
          MSGPUT(cross ? "Created response co spectrum" : "Created response spectrum");
          first_result = false;
        }
        MSGPUT("  Number: $$$$");
        MSGINT(counter);
        MSGATX(1, "using:");
        MSGATX(1, Trimmed(legend));
        MSGUSE(0);
      }
    }
  }
  // The returns further up all lie before the first NextName, so none of them can lose a number
  // already given out.
  resp::compute::SetIntAt(counter_key, dataset, counter);
}

// Runs a request for response spectra or, when ACTION contains "RCS", for the co-spectrum of one
// pair. The selections are checked before anything is computed, and an empty one ends the request
// with STATUS 1.
void CRERSP(std::string_view action, int& status) {
  status = 0;
  resp::compute::ClearRequestCaches();
  std::vector<float> dirs;
  std::vector<std::string> specs;
  std::string spr;
  auto refuse = [&](const char* line) {
    MSGPUT(line);
    MSGUSE(2);
    status = 1;
  };
  if (!resp::compute::GetReals("WavDir", dirs, kMaxSelect) || dirs.empty()) {
    return refuse("No wave directions selected.");
  }
  if (!resp::compute::GetTexts("WavSpc", specs, 72, kMaxSelect) || specs.empty()) {
    return refuse("No wave spectra selected.");
  }
  if (!resp::compute::GetText("WavSpr", spr, 8)) return void(status = 1);
  if (SpreadingMissing(spr)) return void(status = 1);
  std::string list;
  // RSCRSP steps through the names 72 characters at a time, so each must be padded to that width.
  for (const auto& s : specs) list += FPadded(s, 72);
  const int nspec = static_cast<int>(specs.size()), ndir = static_cast<int>(dirs.size());
  int ierr = 0;
  if (Trimmed(action).find("RCS") != std::string::npos) {
    std::string r1, r2;
    if (!resp::compute::GetText("Resp1", r1, 8) || !resp::compute::GetText("Resp2", r2, 8)) return void(status = 1);
    RSCRSP(2, r1, r2, ndir, nspec, dirs.data(), list.data(), spr, ierr);
    if (ierr != 0) status = 1;
  } else {
    std::vector<std::string> names;
    if (!resp::compute::GetTexts("ResNam", names, 8, kMaxSelect) || names.empty()) {
      return refuse("No response variable is selected.");
    }
    for (const auto& n : names) {
      RSCRSP(1, n, " ", ndir, nspec, dirs.data(), list.data(), spr, ierr);
      // RSCRSP sets IERR back to 0 at its start, so a failure has to be carried into STATUS after
      // every variable, or a later success would hide it.
      if (ierr != 0) status = 1;
    }
  }
  resp::compute::ClearRequestCaches();
}

// Gives the type of the spreading function SPRNAM and its weights for the N directions DIRS about
// the main direction DIR0. W belongs to the caller and must have room for N values. A negative N
// is taken as 0.
void STRSPR(float dir0, int n, const float* dirs, std::string_view sprnam, FText sprtyp, float* w, int& ierr) {
  ierr = 0;
  resp::compute::Spreading spr;
  if (!resp::compute::LoadSpreading(sprnam, spr)) return void(ierr = -1);
  sprtyp.assign(spr.type);
  std::vector<float> weights;
  if (!resp::compute::SpreadWeights(spr, dir0, std::vector<float>(dirs, dirs + std::max(n, 0)), weights)) {
    ierr = -1;
  }
  // This also runs after a failure, so W may then hold whatever weights had been formed and must
  // not be used unless IERR is 0.
  std::copy(weights.begin(), weights.end(), w);
}

// Computes one point of a short-term response: the sea state's period TZSEA, the response's period
// TZRESP and RESULT, the significant value or, for a drift force, twice the zeroth moment. With
// spreading the moments are summed over the N directions DIRS with weights W; without it DIRS and
// W are not read.
void STRDIR(std::string_view resp, float dir0, float fn, int n, const float* dirs, std::string_view spec,
            std::string_view sprnam, const float* w, int drift, float& tzsea, float& tzresp, float& result, int& ierr) {
  ierr = 0;
  tzsea = tzresp = result = 0.0f;
  const bool spread = Trimmed(sprnam) != "NONE" && !Trimmed(sprnam).empty();
  // The directions, the weights and DRIFT are not part of the key. SHTRSP derives them from the
  // response, DIR0 and the spreading function, which are; a caller passing others under the same
  // key while caching is on would get the earlier values.
  const resp::compute::ShortTermKey key{FPadded(resp, 8), fn, dir0, FPadded(Trimmed(spec), 16), Trimmed(sprnam)};
  auto& cache = resp::compute::ShortTermCache();
  if (resp::compute::Caching()) {
    auto it = cache.find(key);
    if (it != cache.end()) {
      tzsea = it->second.tzsea;
      tzresp = it->second.tzresp;
      result = it->second.result;
      // Failures are kept too, so a repeated call returns the same error without loading anything
      // or reporting again.
      ierr = it->second.ierr;
      return;
    }
  }
  // The values kept, for the request's later calls; a significant value or
  // period that is not a finite number is refused.
  auto remember = [&]() {
    // An unusable number is turned into a failure before it is kept, so that later calls see the
    // error and not the number. Every return after the cache lookup goes through here.
    if (ierr == 0 && (!resp::Fits(result) || !resp::Fits(tzresp))) {
      resp::NotKept({"The short-term response of " + Trimmed(resp) + " " + resp::AtDirection(dir0) +
                         " under wave spectrum " + Trimmed(spec) + ":",
                     "its significant value or its period is not a finite number within single precision",
                     "No result is formed from it"});
      result = tzresp = 0.0f;
      ierr = -1;
    }
    if (resp::compute::Caching()) cache[key] = {tzsea, tzresp, result, ierr};
  };
  resp::compute::WaveSpectrum s;
  // A directional spectrum is refused along with a missing one, since a single set of frequencies
  // and densities is used for all directions below.
  if (!resp::compute::LoadSpectrum(FPadded(Trimmed(spec), 8), s) || s.directional()) {
    NoSpectrum(spec);
    ierr = -1;
    return remember();
  }
  tzsea = s.par.size() > 2 ? s.par[2] : 0.0f;
  std::vector<float> set = {dir0}, weights = {1.0f};
  if (spread) {
    set.assign(dirs, dirs + std::max(n, 0));
    weights.assign(w, w + std::max(n, 0));
  }
  float m0 = 0.0f, m2 = 0.0f;
  for (std::size_t k = 0; k < set.size(); ++k) {
    if (spread && weights[k] == 0.0f) continue;
    resp::compute::TransferData t;
    if (!resp::compute::FetchTransfer(resp, set[k], fn, t)) {
      ierr = -1;
      return remember();
    }
    float m[4];
    if (!resp::compute::Moments(t, s, s.w, s.s, drift == 1, fn, dir0, m, nullptr)) {
      ierr = -1;
      return remember();
    }
    // One direction under a tabulated spectrum is finished here, with the tabulated rule, whose
    // thresholds look at m2 and m4. A general gamma spectrum or a spread sea goes on to the sums
    // and the closed-form thresholds on m0 and m2.
    if (!spread && !s.gamma()) {
      float sig = 0, bw = 0;
      Derived(m, false, sig, tzresp, bw);
      result = drift == 1 ? 2.0f * m[0] : sig;
      return remember();
    }
    m0 += weights[k] * m[0];
    m2 += weights[k] * m[2];
  }
  // Below both thresholds RESULT and TZRESP keep the 0 set at the start, and IERR stays 0. For a
  // drift force with weights 0.5 and 0.5 and moments 1 and 3, m0 is 2 and RESULT 4.
  if (m0 >= 1e-15f || m2 >= 1e-15f) {
    result = drift == 1 ? 2.0f * m0 : static_cast<float>(env::Significant(m0));
    tzresp = static_cast<float>(env::UpcrossingPeriod(m0, m2));
  }
  remember();
}

// Creates one function for each usable pair of direction and Froude number, with a point per sea
// state: its period as abscissa and the response as ordinate. SPECS is laid out as for RSCRSP. The
// points stay in the order of the sea states and are not sorted by period.
void SHTRSP(std::string_view resp, int ndir, int nspec, const float* dirs, const char* specs, std::string_view sprnam,
            int& ierr) {
  ierr = 0;
  if (nspec > kMaxSeaStates) {
    MSGPUT("A short term response holds at most $$ sea states; $$$$ are selected");
    MSGINT(kMaxSeaStates);
    MSGINT(nspec);
    MSGPUT("No short term response is created for $$$$$$$$");
    MSGTXT(Trimmed(resp));
    MSGUSE(2);
    return void(ierr = -1);
  }
  const int dataset = resp::compute::CurrentDataSet();
  int counter = resp::compute::IntAt("MAX_ST_RESP", dataset);
  const float tol = resp::compute::Real("TOLER DIR DEG");
  Control c;
  std::vector<float> d, fros;
  if (!GetControl(resp, c) || !GetPairs(resp, d, fros)) return void(ierr = -1);
  const bool drift = resp::compute::IsDrift(c.type);
  const bool spread = Trimmed(sprnam) != "NONE";
  if (!EveryDirectionHeld("Response variable " + Trimmed(resp) + " has", ndir, dirs, d, tol, "short term response"))
    ierr = -1;
  bool first = true;
  for (int id = 0; id < ndir; ++id) {
    const float dir0 = dirs[id];
    if (EFFTOL(dir0, d.data(), static_cast<int>(d.size()), tol) < 0) continue;
    // The weights depend on the direction but not on the Froude number, so they are formed once,
    // outside the inner loop. Without spreading they stay 0, which does no harm as STRDIR then
    // does not read them.
    std::vector<float> w(d.size(), 0.0f);
    if (spread) {
      std::string typ(16, ' ');
      int st = 0;
      STRSPR(dir0, static_cast<int>(d.size()), d.data(), sprnam, FText(typ), w.data(), st);
      if (st != 0) {
        ierr = -1;
        continue;
      }
    }
    for (float fro : fros) {
      std::vector<float> x(static_cast<std::size_t>(nspec)), y(static_cast<std::size_t>(nspec));
      bool failed = false;
      for (int j = 0; j < nspec; ++j) {
        float tzresp = 0;
        int st = 0;
        const std::string spec = FPadded(std::string_view(specs + 72 * j, 72), 16);
        STRDIR(resp, dir0, fro, static_cast<int>(d.size()), d.data(), spec, sprnam, w.data(), drift ? 1 : 0,
               x[static_cast<std::size_t>(j)], tzresp, y[static_cast<std::size_t>(j)], st);
        // The loop does not stop at a failure, so the problems of all the sea states come out in
        // one run.
        failed = failed || st != 0;
      }
      // A single failed sea state drops the whole function, as its point would otherwise stand in
      // it as zeros. This is decided before a number is taken.
      if (failed) {
        ierr = -1;
        continue;
      }
      const std::string first_spec = FPadded(Trimmed(std::string_view(specs, 72)), 8);
      // The legend names just the first and last sea state, which stand for the range between
      // them.
      const std::string last_spec = FPadded(Trimmed(std::string_view(specs + 72 * (nspec - 1), 72)), 8);
      const std::string legend = Legend(resp, " ", dir0, first_spec, last_spec, spread ? sprnam : "NONE", fro);
      std::string name;
      if (!NextName(counter, 6, name)) {
        ierr = -1;
        break;
      }
      if (!StoreFunction(name, "SHO-TRM-RESP", legend, "Zero upcrossing period (s)",
                         drift ? "Expected value (unit per HS*HS)" : "Significant response (unit per HS)",
                         {static_cast<float>(nspec)})) {
        ierr = -1;
        break;
      }
      rt::NoteChange();
      int st = 0;
      EFGFRD(name, nspec, x.data(), y.data(), st);
      if (st != 0) {
        ierr = -1;
        break;
      }
      if (first) {
        MSGPUT("Created short term response");
        first = false;
      }
      MSGPUT("  Number: $$$$");
      MSGINT(counter);
      MSGATX(2, "using:");
      MSGATX(1, Trimmed(legend));
      MSGUSE(0);
    }
  }
  resp::compute::SetIntAt("MAX_ST_RESP", dataset, counter);
}

// Runs a request for short-term responses. The sea states are not picked by name but built from a
// prefix and the numbers MinS to MaxS: prefix SEA with 1 to 3 gives SEA1, SEA2 and SEA3. ACTION
// has no influence.
void CRESTR(std::string_view action, int& status) {
  (void)action;
  status = 0;
  resp::compute::ClearRequestCaches();
  std::vector<float> dirs;
  std::string prefix, spr;
  int lo = 0, hi = 0;
  if (!resp::compute::GetReals("WavDir", dirs, kMaxSelect) || dirs.empty()) {
    MSGPUT("No wave directions selected.");
    MSGUSE(2);
    return void(status = 1);
  }
  if (!resp::compute::GetText("Prefix", prefix, 4) || !resp::compute::GetInt("MinS", lo) ||
      !resp::compute::GetInt("MaxS", hi) || !resp::compute::GetText("WavSpr", spr, 8)) {
    return void(status = 1);
  }
  if (SpreadingMissing(spr)) return void(status = 1);
  std::string list;
  int nspec = 0;
  // The loop ends after 26 names at the latest: 1 to 40 stops with NSPEC = 26, enough for SHTRSP
  // to refuse it, while a huge range does not build a huge list.
  for (int k = lo; k <= hi && nspec <= kMaxSeaStates; ++k, ++nspec)
    list += FPadded(Trimmed(prefix) + std::to_string(k), 72);
  std::vector<std::string> names;
  if (!resp::compute::GetTexts("ResNam", names, 8, kMaxSelect) || names.empty()) {
    MSGPUT("No response variable is selected.");
    MSGUSE(2);
    return void(status = 1);
  }
  for (const auto& n : names) {
    int ierr = 0;
    SHTRSP(n, static_cast<int>(dirs.size()), nspec, dirs.data(), list.data(), spr, ierr);
    // One variable's failure marks the request but does not keep the remaining variables from
    // being computed.
    if (ierr != 0) status = 1;
  }
  resp::compute::ClearRequestCaches();
}
