/*
 * Creates wave spectra from the values of the input frames, stores them as named records, and
 * reads them back for change. Parametric kinds share one path: Create or Change reads the inputs,
 * Formed evaluates the formula on the common grid and reports what cannot be formed, and Store
 * writes type, texts, parameters and points. User spectra take their points from typed columns
 * instead, sorted by frequency before Hs and Tz are computed from them. CHAWSP is the link between
 * the two halves: it loads a stored spectrum into the frame fields that Change and CHAUSR then
 * read, so the parameter positions written at creation must match those it picks out. Failures are
 * handed back through STATUS.
 */
#include "response/compute/spectra.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/access.h"
#include "environment/formable.h"
#include "environment/helpers.h"
#include "environment/spectra.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/frequency_rows.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

using resp::compute::kGridPoints;
using resp::compute::Trimmed;

// The limits hang together: 625 is 25 x 25, and 72360 is 360 headings of 201 frequencies each, the
// most rows a directional spectrum can need. Changing the class or heading limit means changing
// its product too, as well as the messages that spell out 25 and 360.
constexpr int kMaxClasses = 25;
constexpr int kMaxCells = 625;
constexpr int kMaxRows = 72360;
constexpr int kMaxDirections = 360;
constexpr const char* kFreqLabel = "Angular Frequency (rad/s)";
constexpr const char* kDensLabel = "Energy density ((l**2)*s)";

// The order of the enumerators is used as an index into the table of Info and into the titles of
// Formed. A new kind needs an entry at the same position in both, or every later kind picks up its
// neighbour's type and texts.
enum class Kind { kGamma, kJonswap, kPm, kTorsethaugen, kOchi, kIssc };

struct KindInfo {
  const char* typ;
  const char* title;      // series message title
  const char* created;    // mode-3 message
  const char* label;      // series parameter label: "Tz", "Tp", "T1"
  const char* limits[3];  // Full Range keys: minimum, maximum, increment
  const char* diagram;    // Scatter Diagram key of the wave statistics name
};

// Null entries mark what a kind does not offer: Ochi-Hubble has no range keys, and neither it nor
// Torsethaugen has a scatter diagram key. Create refuses those modes before it uses the keys, so a
// mode opened for such a kind needs its keys filled in here first.
const KindInfo& Info(Kind k) {
  static const KindInfo kInfo[] = {
      {"WAV-SPC-GAMMA",
       "Creating full range of General Gamma spectra",
       "Created General Gamma spectrum",
       "Tz",
       {"GTzMin", "GTzMax", "GInc"},
       "GSDNam"},
      {"WAV-SPC-JONSWAP",
       "Creating full range of Jonswap spectra",
       "Created Jonswap spectrum",
       "Tz",
       {"JTzMin", "JTzMax", "JTInc"},
       "JSDNam"},
      {"WAV-SPC-PM",
       "Creating full range of Pierson Moskowitz spectra",
       "Created Pierson Moskowitz spectrum",
       "Tz",
       {"PTzMin", "PTzMax", "PInc"},
       "PSDNam"},
      {"WAV-SPC-TH",
       "Creating full range of Torsethaugen spectra",
       "Created Torsethaugen spectrum",
       "Tp",
       {"TTpMin", "TTpMax", "TInc"},
       nullptr},
      {"WAV-SPC-OCHIHUBB", "", "Created Ochi-Hubble spectrum", "", {nullptr, nullptr, nullptr}, nullptr},
      {"WAV-SPC-ISSC",
       "Creating full range of ISSC spectra",
       "Created ISSC spectrum",
       "T1",
       {"IT1Min", "IT1Max", "IInc"},
       "ISDNam"},
  };
  return kInfo[static_cast<int>(k)];
}

// The inputs of one parametric spectrum. JONSWAP by alpha and omega_p
// (code 12) takes the series parameter as omega_p, the others as the
// period.
struct Inputs {
  float hs = 1.0f;
  float alpha = 1.0f;
  float gamma = 3.3f, sa = 0.07f, sb = 0.09f;
  float l = 5.0f, n = 4.0f;
  std::array<float, 6> ochi{};
  int code = 2;         // JONSWAP formula code: 2 by Hs and Tz, 12 by alpha and omega_p
  float param9 = 1.0f;  // JONSWAP parameterisation stored
};

// The ordinates S at GRID of the spectrum of kind K with the series value V
// and its parameters PAR; false when the formula refuses.
bool Evaluate(Kind k, const Inputs& in, float v, const float* grid, float* s, std::vector<float>& par) {
  const float g = resp::compute::Real("GRAVITY");
  const float n = static_cast<float>(kGridPoints);
  // Working copies, so that IN stays as read and serves the next spectrum of a series unchanged.
  // PAR takes hs from them after the formula has run, and for JONSWAP, PM and ISSC the peak
  // frequency wp as well.
  float hs = in.hs, t = v, alpha = in.alpha, wp = 0.0f;
  int st = 0;
  switch (k) {
    case Kind::kGamma:
      EFGGSP(kGridPoints, grid, hs, v, in.l, in.n, s);
      par = {0.0f, hs, v, 0.0f, in.l, in.n};
      return true;
    case Kind::kJonswap:
      // By alpha the series value is a frequency, so it moves to wp and the period is set to 0. By
      // Hs and Tz, t already holds the value and wp starts at 0.
      if (in.code == 12) {
        wp = v;
        t = 0.0f;
      }
      EFSPEC(in.code, kGridPoints, grid, s, hs, t, alpha, wp, 0.0f, in.gamma, in.sa, in.sb, g, st);
      par = {n, hs, t, wp, alpha, in.gamma, in.sa, in.sb, in.param9};
      break;
    case Kind::kPm:
      EFSPEC(1, kGridPoints, grid, s, hs, t, alpha, wp, 0.0f, 0, 0, 0, g, st);
      par = {n, hs, v, wp};
      break;
    case Kind::kTorsethaugen:
      // The frame gives a peak period but the formula is handed a peak frequency: Tp = 10 s gives
      // 2 pi / 10 = 0.628 rad/s. PAR keeps both, the frequency at position 3 and the period itself
      // at 4, which is where CHAWSP finds Tp.
      wp = 2.0f * resp::compute::kPi / v;
      EFSPEC(3, kGridPoints, grid, s, hs, t, alpha, wp, 0.0f, 0, 0, 0, g, st);
      par = {n, hs, t, 2.0f * resp::compute::kPi / v, v};
      break;
    // No series value here: V is not used, and the six inputs carry everything. The overall h and
    // tz start at 0, are handed to EFOCHI and are stored at positions 1 and 2, ahead of the six
    // inputs at 3 to 8.
    case Kind::kOchi: {
      const auto& o = in.ochi;
      float h = 0.0f, tz = 0.0f;
      EFOCHI(kGridPoints, grid, o[0], o[1], o[2], o[3], o[4], o[5], h, tz, s);
      par = {n, h, tz, o[0], o[1], o[2], o[3], o[4], o[5]};
      return true;
    }
    case Kind::kIssc:
      EFSPEC(4, kGridPoints, grid, s, hs, t, alpha, wp, 0.0f, 0, 0, 0, g, st);
      par = {n, hs, v, wp};
      break;
  }
  return st == 0;
}

// Stores the function record NAME with the type, description line,
// parameters, grid and ordinates; false when the store refuses.
bool Store(std::string_view name, std::string_view typ, std::string_view descr, std::string_view line2,
           std::string_view line3, std::vector<float>& par, const float* x, const float* y, int n) {
  std::string type = FPadded(typ, 16);
  // The text is one string of three fields of exactly 72 characters: the description at 0, the
  // abscissa label at 72 and the ordinate label at 144. Change and CHAUSR cut the labels out again
  // at these offsets, so the padding must stay.
  std::string text = FPadded(descr, 72) + FPadded(line2, 72) + FPadded(line3, 72);
  int scale[2] = {1, 1};
  int npar = static_cast<int>(par.size()), st = 0;
  EFPFUN("PUT", FPadded(name, 8), FText(type), FText(text), scale, npar, par.data(), st);
  if (st != 0) return false;
  EFGFRD(FPadded(name, 8), n, x, y, st);
  return st == 0;
}

// Reports a name in use and does no more; the caller sets its own status. The eight $ are the
// field for the name, as long as the longest name the frames accept.
void NameUsed(std::string_view name) {
  MSGPUT("Cannot create wave spectrum $$$$$$$$");
  MSGTXT(Trimmed(name));
  MSGATX(2, "The name has already been used.");
  MSGUSE(2);
}

// Whether a wave spectrum, one-dimensional or directional, has NAME.
bool Exists(std::string_view name) {
  // Both tables are searched because the two sorts of spectrum share one set of names: CHAWSP
  // looks a name up among the directional ones first, so a one-dimensional spectrum of the same
  // name would be hidden there. Names are padded to 8 characters for the comparison.
  return EFFEXT("FUN.NAM", " ", FPadded(name, 8)) || EFFEXT("DWC.NAM", " ", FPadded(name, 8));
}

std::string Pretty(float v, int ndig, int room) {
  std::string t(static_cast<std::size_t>(room), ' ');
  int len = 0;
  WFRTOC(v, "Left", "Pretty", ndig, FText(t), room, len);
  return Trimmed(t);
}

// The values of kind K (inputs IN, series value V) that name a spectrum.
std::vector<std::pair<const char*, float>> Values(Kind k, const Inputs& in, float v) {
  switch (k) {
    case Kind::kGamma: return {{"Hs =", in.hs}, {"Tz =", v}, {"L =", in.l}, {"N =", in.n}};
    case Kind::kJonswap:
      if (in.code == 12)
        return {
            {"Alpha =", in.alpha}, {"OmegaP =", v}, {"Gamma =", in.gamma}, {"Sigma A =", in.sa}, {"Sigma B =", in.sb}};
      return {{"Hs =", in.hs}, {"Tz =", v}, {"Gamma =", in.gamma}, {"Sigma A =", in.sa}, {"Sigma B =", in.sb}};
    case Kind::kPm: return {{"Hs =", in.hs}, {"Tz =", v}};
    case Kind::kTorsethaugen: return {{"Hs =", in.hs}, {"Tp =", v}};
    case Kind::kOchi:
      return {{"Hs swell =", in.ochi[0]}, {"Tp swell =", in.ochi[1]}, {"shape swell =", in.ochi[2]},
              {"Hs wind =", in.ochi[3]},  {"Tp wind =", in.ochi[4]},  {"shape wind =", in.ochi[5]}};
    case Kind::kIssc: return {{"Hs =", in.hs}, {"T1 =", v}};
  }
  return {};
}

// Why the spectrum of kind K with the inputs IN and the series value V
// cannot be formed on GRID: a shape of the Ochi-Hubble spectrum beyond the
// gamma function's reach, the first fatal report of the gamma-function
// family, or values (ordinates S, parameters PAR) that are not finite
// numbers; empty when formed.
std::string Unformed(Kind k, const Inputs& in, float v, const float* grid, float* s, std::vector<float>& par,
                     bool& refused) {
  // REFUSED tells apart the two ways to fail. An empty return with REFUSED set means the formula
  // gave a bad status without a reason to print, and Formed then returns false with no report of
  // its own; a text means Formed must write one.
  refused = false;
  const float bound = env::OchiShapeBound();
  // Tested ahead of Evaluate, so that a shape beyond the bound does not reach the formula. Both
  // shapes count, swell at index 2 and wind at index 5, and a shape equal to the bound is
  // accepted.
  if (k == Kind::kOchi && (in.ochi[2] > bound || in.ochi[5] > bound))
    return "a shape must not exceed " + Pretty(bound, 5, 16);
  // Must be declared before Evaluate, since it is asked afterwards whether the evaluation or the
  // gamma check reported a failure. Its report takes precedence over the texts made here.
  num::ErrorTrial trial;
  refused = !Evaluate(k, in, v, grid, s, par);
  std::string why;
  // Its responses take the moments 0 to 2 of a transfer function linear
  // between its points (EFSMDR).
  if (k == Kind::kGamma && !trial.failed()) why = env::GammaFault(in.l, in.n, {&v, 1}, {grid, kGridPoints}, 2, 1);
  if (trial.failed()) return trial.report();
  // The responses to a general gamma spectrum take its closed form, not
  // its ordinates.
  const auto finite = [](float x) { return std::isfinite(x); };
  // For the general gamma kind the ordinates are left out of the test, but the parameters are
  // tested for every kind, because its responses still depend on them. One infinite or NaN value
  // anywhere is enough to reject the spectrum.
  if (why.empty() &&
      !((k == Kind::kGamma || std::all_of(s, s + kGridPoints, finite)) && std::all_of(par.begin(), par.end(), finite)))
    why = "its values are not finite numbers";
  return why;
}

// The ordinates S and parameters PAR of the spectrum NAME of kind K as
// Evaluate forms them; false when the formula refuses, or after the report
// of a spectrum that cannot be formed (CHANGE: the one changed).
bool Formed(Kind k, const Inputs& in, float v, const float* grid, float* s, std::vector<float>& par,
            std::string_view name, bool change) {
  static constexpr const char* kTitles[] = {"General Gamma", "JONSWAP",     "Pierson Moskowitz",
                                            "Torsethaugen",  "Ochi-Hubble", "ISSC"};
  bool refused = false;
  const std::string why = Unformed(k, in, v, grid, s, par, refused);
  if (why.empty()) return !refused;
  MSGPUT(std::string(kTitles[static_cast<int>(k)]) + " spectrum");
  MSGATX(1, Trimmed(name));
  MSGATX(1, "cannot be formed with");
  const auto values = Values(k, in, v);
  for (std::size_t j = 0; j < values.size(); ++j) {
    // Separators go before each value but the first: "and" before the last, a comma before the
    // others. Two values read "Hs = 2 and Tz = 8"; with three or more, commas come first and "and"
    // stands before the last.
    if (j > 0) MSGATX(j + 1 == values.size() ? 1 : 0, j + 1 == values.size() ? "and" : ",");
    MSGATX(1, values[j].first);
    MSGARE(1, values[j].second, "Pretty", 0);
  }
  MSGATX(0, ":");
  MSGATX(1, why + ".");
  MSGPUT(change ? "The wave spectrum is not changed" : "No wave spectrum is created");
  MSGUSE(2);
  return false;
}

void Refuse(std::initializer_list<const char*> lines) {
  for (const char* l : lines) MSGPUT(l);
  MSGUSE(2);
}

// Reads the reals KEYS into OUT; false at the first that cannot be read.
bool ReadAll(std::initializer_list<std::pair<const char*, float*>> keys) {
  // Reading stops at the first failure, so the outputs before it are already overwritten and those
  // after it keep their earlier values. Callers leave on false and do not use the half-filled
  // inputs.
  for (const auto& [key, out] : keys) {
    if (!resp::compute::GetReal(key, *out)) return false;
  }
  return true;
}

// Reads the Single items of kind K into IN and the series value V (the
// period, or omega_p for JONSWAP by alpha); false when one cannot be read.
bool ReadSingle(Kind k, bool by_alpha, Inputs& in, float& v) {
  switch (k) {
    case Kind::kGamma: return ReadAll({{"GHs", &in.hs}, {"GTz", &v}, {"GSL", &in.l}, {"GSN", &in.n}});
    case Kind::kJonswap:
      return by_alpha
                 ? ReadAll({{"JAlp", &in.alpha},
                            {"JOmP", &v},
                            {"JSAGam", &in.gamma},
                            {"JSASiA", &in.sa},
                            {"JSASiB", &in.sb}})
                 : ReadAll(
                       {{"JHs", &in.hs}, {"JTz", &v}, {"JSHGam", &in.gamma}, {"JSHSiA", &in.sa}, {"JSHSiB", &in.sb}});
    case Kind::kPm: return ReadAll({{"PHs", &in.hs}, {"PTz", &v}});
    case Kind::kTorsethaugen: return ReadAll({{"THs", &in.hs}, {"TTp", &v}});
    case Kind::kOchi:
      return ReadAll({{"OHHss", &in.ochi[0]},
                      {"OHTps", &in.ochi[1]},
                      {"OHShs", &in.ochi[2]},
                      {"OHHsw", &in.ochi[3]},
                      {"OHTpw", &in.ochi[4]},
                      {"OHShw", &in.ochi[5]}});
    case Kind::kIssc: return ReadAll({{"IHs", &in.hs}, {"IT1", &v}});
  }
  return false;
}

// The series values of a range: (k - 1) inc + min, clamped to max, while
// below max.
std::vector<float> Range(float lo, float hi, float inc) {
  std::vector<float> v;
  for (int k = 1;; ++k) {
    // Each value is computed from its index rather than added to the last one, so rounding does
    // not build up. The maximum is always the final value: 4 to 10 by 2.5 gives 4, 6.5, 9 and then
    // 11.5 cut to 10. Equal limits give one value. The increment must be above 0 for the loop to
    // advance; Create checks that.
    float x = static_cast<float>(k - 1) * inc + lo;
    if (x >= hi) x = hi;
    v.push_back(x);
    if (!(x < hi)) break;
  }
  return v;
}

// The parametric creation frame of kind K.
void Create(Kind k, int mode, int param, int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  const KindInfo& info = Info(k);
  const bool series = mode == 1 || mode == 2;
  if (mode < 1 || mode > 3 || (k == Kind::kOchi && series) || (k == Kind::kTorsethaugen && mode == 2)) {
    MSGPUT("Cannot create wave spectrum: the mode $ is not offered for this spectrum type");
    MSGINT(mode);
    MSGUSE(2);
    status = 1;
    return;
  }
  std::array<float, kGridPoints> grid{}, s{};
  resp::compute::Grid(guard.noted(), grid.data());
  std::string name, descr, diagram;
  // The form "return void(status = 1)" sets the status and leaves in one statement; it is used
  // throughout for refusals. Nothing has been stored at any of those that come before the loop.
  if (!resp::compute::GetText("Name", name, 8)) return void(status = 1);
  // In a series the name typed is a stem: four characters at most are kept, which leaves at least
  // four of the eight for the running number.
  const std::string prefix = Trimmed(name).substr(0, 4);
  if (mode == 2 && !resp::compute::GetText(info.diagram, diagram, 8)) return void(status = 1);
  if (!resp::compute::GetText("Descr", descr, 72)) return void(status = 1);

  Inputs in;
  // The scatter diagram holds Tz values, so mode 2 forms JONSWAP by Hs and Tz whatever PARAM says.
  const bool by_alpha = k == Kind::kJonswap && mode != 2 && param != 1;
  if (k == Kind::kJonswap) {
    in.code = by_alpha ? 12 : 2;
    in.param9 = mode == 2 ? 0.0f : static_cast<float>(param);
  }
  const char* label = by_alpha ? "OmegaP" : info.label;
  float lo = 0.0f, hi = 0.0f, inc = 1.0f;
  std::vector<float> values;
  bool ok = true;
  if (mode == 3) {
    float v = 0.0f;
    if (!ReadSingle(k, by_alpha, in, v)) return void(status = 1);
    // One value makes the common loop run once. For Ochi-Hubble, v has not been read and stays 0,
    // which is harmless because the formula does not use it.
    values = {v};
  } else if (mode == 1) {
    const char* const* keys = info.limits;
    static const char* const kAlphaKeys[3] = {"JOmPMin", "JOmPMax", "JAInc"};
    if (by_alpha) keys = kAlphaKeys;
    if (!ReadAll({{keys[0], &lo}, {keys[1], &hi}, {keys[2], &inc}})) return void(status = 1);
    if (k == Kind::kGamma && !ReadAll({{"GFL", &in.l}, {"GFN", &in.n}})) return void(status = 1);
    if (hi < lo) {
      if (by_alpha) {
        Refuse({"Maximum peak frequency must be greater or", "equal to minimum peak frequency specified"});
      } else {
        const std::string l = info.label;
        MSGPUT("Maximum " + l + " value must be greater or");
        MSGPUT("equal to minimum " + l + " value specified");
        MSGUSE(2);
      }
      return void(status = 1);
    }
    // Written as a negated comparison so that a NaN increment is refused along with 0 and negative
    // ones. Range would not get from minimum to maximum without a positive step.
    if (!(inc > 0.0f)) {
      Refuse({"The increment of a full range must be greater than 0", "No wave spectrum is created"});
      return void(status = 1);
    }
    if (k == Kind::kJonswap) {
      ok = by_alpha ? ReadAll({{"JFAGam", &in.gamma}, {"JFASiA", &in.sa}, {"JFASiB", &in.sb}})
                    : ReadAll({{"JFHGam", &in.gamma}, {"JFHSiA", &in.sa}, {"JFHSiB", &in.sb}});
      if (!ok) return void(status = 1);
    }
    // The spectra of a range are formed for unit Hs, or unit alpha for JONSWAP by alpha; the
    // frame's range varies the period or peak frequency alone.
    in.hs = 1.0f;
    in.alpha = 1.0f;
    values = Range(lo, hi, inc);
  } else {
    // The buffers have room for 625 values per axis, far more than the 25 classes accepted, and
    // the counts are tested after the fetch. That order allows a diagram with too many classes to
    // be reported for what it is.
    std::vector<float> hs(kMaxCells), tz(kMaxCells), p(static_cast<std::size_t>(kMaxClasses) * kMaxCells);
    int nhs = 0, ntz = 0, st = 0;
    EFGWSC(Trimmed(diagram), kMaxClasses, resp::compute::Real("TOLERANCE HS"), resp::compute::Real("TOLERANCE TZ"), nhs,
           hs.data(), ntz, tz.data(), p.data(), st);
    if (st != 0 || ntz < 1) {
      MSGPUT("Wave statistics $$$$$$$$ does not exist or holds no Tz value");
      MSGTXT(Trimmed(diagram));
      MSGPUT("No wave spectrum is created");
      MSGUSE(2);
      return void(status = 1);
    }
    if (nhs > kMaxClasses || ntz > kMaxClasses) {
      MSGPUT("Wave statistics $$$$$$$$ has more than 25 distinct Hs or Tz values");
      MSGTXT(Trimmed(diagram));
      MSGPUT("No wave spectrum is created");
      MSGUSE(2);
      return void(status = 1);
    }
    if (k == Kind::kGamma) ok = ReadAll({{"GSDL", &in.l}, {"GSDN", &in.n}});
    if (k == Kind::kJonswap) ok = ReadAll({{"JSDGam", &in.gamma}, {"JSDSiA", &in.sa}, {"JSDSiB", &in.sb}});
    if (!ok) return void(status = 1);
    // Of the diagram only the distinct Tz values go on: one spectrum of unit Hs per Tz. A diagram
    // with 12 Hs and 9 Tz classes gives 9 spectra, not 108.
    in.hs = 1.0f;
    values.assign(tz.begin(), tz.begin() + ntz);
  }

  const int count = static_cast<int>(values.size());
  if (series) {
    // The message goes out ahead of the loop, so it announces the names planned, from the stem
    // with 1 to the stem with the count. Names refused later get reports of their own.
    const std::string lab = std::string("(") + label + " =";
    MSGPUT(info.title);
    if (mode == 1) {
      MSGATX(1, k == Kind::kJonswap ? "named from" : "named");
      MSGPUT(k == Kind::kJonswap ? prefix : "from " + prefix);
    } else {
      MSGATX(1, "using the scatter diagram");
      MSGATX(1, Trimmed(diagram));
      MSGATX(0, ". The spectra are named from");
      MSGATX(1, prefix);
    }
    MSGAIN(0, 1);
    MSGATX(1, lab);
    MSGARE(1, values.front(), "Pretty", 0);
    MSGATX(0, ") to");
    MSGATX(1, prefix);
    MSGAIN(0, count);
    MSGATX(1, lab);
    MSGARE(1, values.back(), "Pretty", 0);
    MSGATX(0, ")");
    MSGUSE(0);
  }
  // Cut to 25 characters so that the value always fits behind it: 25, 2 for the colon, 7 for the
  // longest label, 3 for the equals sign and at most 16 for the number make 53 of the 72
  // available.
  const std::string short_descr = Trimmed(descr).substr(0, 25);
  const std::string desc_label = by_alpha ? "Omega P" : info.label;
  // A spectrum of the series refused (its name used, or not formed or
  // stored) is a refusal; the others are stored.
  for (int c = 1; c <= count; ++c) {
    const float v = values[static_cast<std::size_t>(c - 1)];
    std::string nm = name, ds = descr;
    if (series) {
      std::string digits = std::to_string(c);
      // Keeps the name within 8 characters. With the stem "ABCD", spectrum 12 becomes "ABCD12"; a
      // stem shorter than four characters leaves more room for digits.
      digits.resize(std::min(digits.size(), 8 - prefix.size()));
      nm = prefix + digits;
      ds = short_descr.empty() ? desc_label + " = " + Pretty(v, 3, 16)
                               : short_descr + ": " + desc_label + " = " + Pretty(v, 3, 16);
    }
    // The name must be tested here, because Store does not do it: Change uses the same Store to
    // write over a spectrum that exists. The test is made anew for each name of a series.
    if (Exists(nm)) {
      NameUsed(nm);
      status = 1;
      continue;
    }
    std::vector<float> par;
    if (!Formed(k, in, v, grid.data(), s.data(), par, nm, false) ||
        !Store(nm, info.typ, ds, kFreqLabel, kDensLabel, par, grid.data(), s.data(), kGridPoints)) {
      status = 1;
      continue;
    }
    rt::NoteChange();
    if (mode == 3) {
      MSGPUT(info.created);
      MSGATX(1, Trimmed(nm));
      if (k == Kind::kOchi) {
        const auto& o = in.ochi;
        MSGATX(1, "with Hs swell =");
        MSGARE(1, o[0], "Pretty", 0);
        MSGATX(0, ", Tp swell =");
        MSGARE(1, o[1], "Pretty", 0);
        MSGATX(0, ", Hs wind =");
        MSGARE(1, o[3], "Pretty", 0);
        MSGATX(1, "and Tp wind =");
        MSGARE(1, o[4], "Pretty", 0);
      } else if (by_alpha) {
        MSGATX(1, "with Alpha =");
        MSGARE(1, in.alpha, "Pretty", 0);
        MSGATX(1, "and OmegaP =");
        MSGARE(1, v, "Pretty", 0);
      } else {
        MSGATX(1, "with Hs =");
        MSGARE(1, par[1], "Pretty", 0);
        MSGATX(1, k == Kind::kIssc ? "and T1 =" : "and Tz =");
        MSGARE(1, par[2], "Pretty", 0);
      }
      MSGUSE(0);
    }
  }
}

// Hs and Tz of M ascending points by the trapezoid over 201 points between
// their ends.
void UserHsTz(int m, const float* x, const float* y, float& hs, float& tz) {
  std::array<float, kGridPoints> grid{}, ord{};
  resp::compute::UserGrid(m, x, y, grid.data(), ord.data());
  float m0 = 0, m1 = 0, m2 = 0, m4 = 0, eps = 0;
  EFSMOM(kGridPoints, grid.data(), grid.data(), ord.data(), m0, m1, m2, m4, hs, tz, eps);
}

// False, after the report, when the Hs or Tz (HS, TZ) of the user spectrum
// NAME of M points is not a finite number (CHANGE: the one changed).
bool UserStatisticsFinite(std::string_view name, int m, float hs, float tz, bool change) {
  if (std::isfinite(hs) && std::isfinite(tz)) return true;
  MSGPUT("User Specified spectrum");
  MSGATX(1, Trimmed(name));
  MSGATX(1, "cannot be formed of its");
  MSGAIN(1, m);
  MSGATX(1, "points: its Hs and Tz are not finite numbers.");
  MSGPUT(change ? "The wave spectrum is not changed" : "No wave spectrum is created");
  MSGUSE(2);
  return false;
}

// Sorts the points by frequency (then by the second key), the densities
// moving with them.
void SortPoints(std::vector<float>& key1, std::vector<float>* key2, std::vector<float>& dens) {
  // Sorts an index and then moves every column by it, so that a density stays with its frequency:
  // 3, 1, 2 gives the index 1, 2, 0. The sort is stable, so points with equal keys keep the order
  // typed. The key columns must be as long as the densities.
  std::vector<std::size_t> idx(dens.size());
  std::iota(idx.begin(), idx.end(), 0);
  std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
    if (key1[a] != key1[b]) return key1[a] < key1[b];
    return key2 != nullptr && (*key2)[a] < (*key2)[b];
  });
  auto apply = [&](std::vector<float>& v) {
    std::vector<float> o(v.size());
    for (std::size_t i = 0; i < idx.size(); ++i) o[i] = v[idx[i]];
    v.swap(o);
  };
  apply(key1);
  if (key2 != nullptr) apply(*key2);
  apply(dens);
}

// The points stored of the user spectrum NAME (of the current directory),
// as rows.
std::vector<resp::compute::KeyedRow> StoredPoints(std::string_view name) {
  std::vector<float> x(kGridPoints), y(kGridPoints);
  int n = 0, st = 0;
  EFGFRA(FPadded(name, 8), n, x.data(), y.data(), st);
  std::vector<resp::compute::KeyedRow> rows;
  // A failed fetch gives no rows rather than an error, and the count is held to the size of the
  // buffers. The third member of a row is not used for spectra and is set to 0.
  for (int i = 0; st == 0 && i < std::clamp(n, 0, kGridPoints); ++i) rows.push_back({x[i], y[i], 0.0f});
  return rows;
}

// The points of a user spectrum: "Freq" and "Dens" of room 201 (an emptied
// table has none); false when a value cannot be read (STATUS set) or, after
// the report, when there is none.
bool UserPoints(std::vector<float>& f, std::vector<float>& d, bool change, std::string_view name) {
  int n = 0, st = 0;
  f.assign(kGridPoints, 0.0f);
  XSGRVC("Freq", f.data(), kGridPoints, n, st);
  st = ui::ColumnStatus(st, n);
  if (st != 0) {
    if (change && st == -3) {
      MSGPUT("Maximum number of frequencies is: $$$");
      MSGINT(kGridPoints);
      MSGPUT("This number has been exceeded. Change of");
      MSGPUT("wave spectrum $$$$$$$$ is terminated");
      MSGTXT(Trimmed(name));
      MSGUSE(2);
    }
    return false;
  }
  int m = 0;
  d.assign(kGridPoints, 0.0f);
  XSGRVC("Dens", d.data(), kGridPoints, m, st);
  if (ui::ColumnStatus(st, m) != 0) return false;
  // Pairs exist only as far as the shorter column reaches: 10 frequencies with 8 densities give 8
  // points. The cut is made before sorting, while the rows of the two columns still stand side by
  // side as typed.
  m = std::clamp(std::min(m, n), 0, kGridPoints);
  f.resize(static_cast<std::size_t>(m));
  d.resize(static_cast<std::size_t>(m));
  if (m == 0) {
    if (change) {
      Refuse({"All wave frequencies removed", "The wave spectrum is not changed"});
    } else {
      Refuse({"No wave frequencies specified", "The wave spectrum is not stored"});
    }
    return false;
  }
  SortPoints(f, nullptr, d);
  return true;
}

// The stored control data of function NAME.
struct Control {
  std::string type = std::string(16, ' ');
  std::string text = std::string(3 * 72, ' ');
  int scale[2] = {1, 1};
  // Nine is the longest parameter list stored, that of JONSWAP and of Ochi-Hubble. For a shorter
  // list the rest starts at 0, so reading position 8 stays within the vector for every kind.
  std::vector<float> par = std::vector<float>(9, 0.0f);
  int npar = 9;
};

bool GetControl(std::string_view name, Control& c, bool directional) {
  int st = 0;
  // Reset on each call because the count is handed over as a variable the fetch can change, and
  // CHAWSP uses one Control for two attempts, directional first and then one-dimensional.
  c.npar = 9;
  if (directional) {
    EFPDWC("GET", FPadded(name, 8), FText(c.type), FText(c.text), c.scale, c.npar, c.par.data(), st);
  } else {
    EFPFUN("GET", FPadded(name, 8), FText(c.type), FText(c.text), c.scale, c.npar, c.par.data(), st);
  }
  return st == 0;
}

// The accept of a parametric spectrum of kind K.
void Change(Kind k, int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::string name;
  if (!resp::compute::GetText("Name", name, 8)) return void(status = 1);
  Control c;
  if (!GetControl(name, c, false)) {
    MSGPUT("Wave spectrum $$$$$$$$ does not exist");
    MSGTXT(Trimmed(name));
    MSGUSE(2);
    return void(status = 1);
  }
  std::array<float, kGridPoints> grid{}, s{};
  std::string descr;
  if (!resp::compute::GetText("Descr", descr, 72)) return void(status = 1);
  resp::compute::Grid(guard.noted(), grid.data());
  Inputs in;
  float v = 0.0f;
  // The parameterisation comes from the stored record, not from the frame, and is written back
  // unchanged. A change can thus give new values but cannot turn a spectrum by alpha into one by
  // Hs and Tz. It also decides which set of fields ReadSingle reads.
  if (k == Kind::kJonswap) {
    const int kk = static_cast<int>(std::lround(c.par[8]));
    in.param9 = static_cast<float>(kk);
    in.code = kk == 1 ? 2 : 12;
  }
  const bool ok = ReadSingle(k, in.code == 12, in, v);
  std::vector<float> par;
  // Formed comes before Store in the chain, so a spectrum that cannot be formed leaves the stored
  // one untouched. The type and both axis labels are carried over from the record; the
  // description, parameters and points are replaced.
  if (!ok || !Formed(k, in, v, grid.data(), s.data(), par, name, true) ||
      !Store(name, c.type, descr, c.text.substr(72, 72), c.text.substr(144, 72), par, grid.data(), s.data(),
             kGridPoints)) {
    status = 1;
  }
}

// This order differs from that of Kind, since the two user types stand at 3 and 4. The position
// found here also indexes kLabels and kStates and selects the case in CHAWSP, so all four must be
// changed together.
const char* const kTypes[8] = {"WAV-SPC-GAMMA", "WAV-SPC-JONSWAP", "WAV-SPC-PM",       "WAV-SPC-USER",
                               "WAV-SPC-US2D",  "WAV-SPC-TH",      "WAV-SPC-OCHIHUBB", "WAV-SPC-ISSC"};
const char* const kLabels[8] = {"General Gamma",     "JONSWAP",      "Pierson Moskowitz", "User Specified",
                                "2D User Specified", "Torsethaugen", "Ochi Hubble",       "ISSC"};
const char* const kStates[8] = {"SpcGamma", "SpcJonswap", "SpcPM",       "SpcUser",
                                "SpcUS2D",  "SpcTh",      "SpcOcciHubb", "SpcISSC"};

// The name and description of a new user spectrum; false when a value
// cannot be read or, after a report, the name is used.
bool NewUserSpectrum(std::string& name, std::string& descr) {
  if (!resp::compute::GetText("Name", name, 8)) return false;
  if (Exists(name)) {
    NameUsed(name);
    return false;
  }
  return resp::compute::GetText("Descr", descr, 72);
}

}  // namespace

void CREGAM(int mode, int& status) { Create(Kind::kGamma, mode, 0, status); }
void CREJON(int mode, int param, int& status) { Create(Kind::kJonswap, mode, param, status); }
void CREPM(int mode, int& status) { Create(Kind::kPm, mode, 0, status); }
void CRETOR(int mode, int& status) { Create(Kind::kTorsethaugen, mode, 0, status); }
void CREOCH(int mode, int& status) { Create(Kind::kOchi, mode, 0, status); }
void CREISS(int mode, int& status) { Create(Kind::kIssc, mode, 0, status); }

void CREUSR(int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::string name, descr;
  if (!NewUserSpectrum(name, descr)) return void(status = 1);
  std::vector<float> f, d;
  if (!UserPoints(f, d, false, name)) return void(status = 1);
  // Points are already sorted by frequency when they get here. Frequencies that count as equal
  // within the tolerance are refused, not merged, since a new spectrum has no stored point that
  // the second value could replace.
  if (const std::optional<float> w = resp::compute::RepeatedFrequency(f, resp::compute::FrequencyTolerance())) {
    resp::compute::RefuseRepeated(*w, {"The wave spectrum is not stored"});
    return void(status = 1);
  }
  const int m = static_cast<int>(f.size());
  float hs = 0, tz = 0;
  UserHsTz(m, f.data(), d.data(), hs, tz);
  if (!UserStatisticsFinite(name, m, hs, tz, false)) return void(status = 1);
  std::vector<float> par = {static_cast<float>(m), hs, tz};
  if (!Store(name, "WAV-SPC-USER", descr, kFreqLabel, kDensLabel, par, f.data(), d.data(), m)) return void(status = 1);
  MSGPUT("Created user defined wave spectrum:");
  MSGATX(1, Trimmed(name));
  MSGUSE(0);
}

void CREU2D(int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::string name, descr;
  if (!NewUserSpectrum(name, descr)) return void(status = 1);
  std::vector<float> h, f, d;
  if (!ui::GetRealColumn("Head", h, kMaxRows) || !ui::GetRealColumn("Freq-2D", f, kMaxRows) ||
      !ui::GetRealColumn("Dens-2D", d, kMaxRows)) {
    return void(status = 1);
  }
  const std::size_t m = std::min({h.size(), f.size(), d.size()});
  h.resize(m);
  f.resize(m);
  d.resize(m);
  if (m == 0) {
    Refuse({"Density not given for any headings                  or frequencies", "The wave spectrum is not stored"});
    return void(status = 1);
  }
  // Sorting by heading first brings the rows of one heading together, and by frequency within it
  // gives the ascending points UserHsTz needs. Both the count of headings and the loop below rely
  // on this order.
  SortPoints(h, &f, d);
  std::size_t directions = 1;
  for (std::size_t i = 1; i < m; ++i) directions += h[i] != h[i - 1] ? 1 : 0;
  if (directions > kMaxDirections) {
    Refuse({"More than 360 headings given", "The wave spectrum is not stored"});
    return void(status = 1);
  }
  std::string type = FPadded("WAV-SPC-US2D", 16);
  std::string text = FPadded(descr, 72) + FPadded(kFreqLabel, 72) + FPadded(kDensLabel, 72);
  // Each pass handles one heading, the rows from a up to b. Headings 0, 0, 0, 90, 90 give the
  // groups 0 to 2 and 3 to 4, each with its own point count, Hs and Tz. Headings are compared
  // exactly, without a tolerance.
  for (std::size_t a = 0; a < m;) {
    std::size_t b = a;
    while (b < m && h[b] == h[a]) ++b;
    const int mh = static_cast<int>(b - a);
    float hs = 0, tz = 0;
    UserHsTz(mh, f.data() + a, d.data() + a, hs, tz);
    float par[3] = {static_cast<float>(mh), hs, tz};
    int scale[2] = {1, 1}, npar = 3, st = 0;
    // A store that fails after the first leaves the headings stored before
    // it: a change of stored data.
    EFPDWC("PUT", FPadded(name, 8), FText(type), FText(text), scale, npar, par, st);
    if (st != 0) return void(status = 1);
    rt::NoteChange();
    EFPDWS(FPadded(name, 8), mh, h[a], f.data() + a, d.data() + a, st);
    if (st != 0) return void(status = 1);
    a = b;
  }
  MSGPUT("Created user defined 2D wave spectrum:");
  MSGATX(1, Trimmed(name));
  MSGUSE(0);
}

void CHAWSP(std::string_view action, int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  const std::string act = Trimmed(action);
  // Acts only on an action that ends in "UPD" in any case of letters; for the rest it returns with
  // status 0 and the fields as they were.
  if (act.size() < 3 || Upper(act.substr(act.size() - 3)) != "UPD") return;
  std::string name;
  if (!resp::compute::GetText("Name", name, 8)) return void(status = 1);
  Control c;
  const bool directional = GetControl(name, c, true);
  if (!directional && !GetControl(name, c, false)) {
    MSGPUT("Change wave spectrum: Wave spectrum");
    MSGATX(1, Trimmed(name));
    MSGATX(1, "does not exists or is not supported by the");
    MSGATX(1, "command.");
    MSGUSE(2);
    XSNTRY(1);
    return void(status = 1);
  }
  int type = -1;
  for (int i = 0; i < 8; ++i) {
    // Both sides are padded to 16 characters, as Store writes the type; the bare constant would
    // not match. A type not in the list leaves -1 and is refused below.
    if (FPadded(kTypes[i], 16) == c.type) type = i;
  }
  if (type < 0) {
    MSGPUT("Change wave spectrum: Wave spectrum");
    MSGATX(1, Trimmed(name));
    MSGATX(1, "does not exists or is not supported by the");
    MSGATX(1, "command.");
    MSGUSE(2);
    XSNTRY(1);
    return void(status = 1);
  }
  const bool jonswap = type == 1;
  const bool by_hs = jonswap && c.par[8] == 1.0f;
  // Room for 10 state names of 18 characters each, handed over whole, so the unused places stay
  // blank. At most 3 are set and 8 cleared: the type found goes in the first list and the other
  // seven in the second.
  std::string set(10 * 18, ' '), clr(10 * 18, ' ');
  int ns = 0, nc = 0;
  auto add = [](std::string& list, int& n, const char* state) {
    list.replace(static_cast<std::size_t>(n++) * 18, 18, FPadded(state, 18));
  };
  add(set, ns, kStates[type]);
  for (int i = 0; i < 8; ++i) {
    if (i != type) add(clr, nc, kStates[i]);
  }
  // A JONSWAP spectrum enables the fields of its own parameterisation and clears the other, in
  // step with Change, which keeps the parameterisation. For other types both states are set.
  if (jonswap) {
    add(set, ns, by_hs ? "JonHsTz" : "JonOmega");
    add(clr, nc, by_hs ? "JonOmega" : "JonHsTz");
  } else {
    add(set, ns, "JonHsTz");
    add(set, ns, "JonOmega");
  }
  int st = 0, stored = 0;
  XSPTVC("SetAppState", set.data(), 18, 10, stored, st);
  XSPTVC("ClrAppState", clr.data(), 18, 10, stored, st);
  bool ok = true;
  auto put = [&](const char* key, float v) {
    int s2 = 0;
    XSPREA(key, v, s2);
    // A failure is remembered but does not stop the loading: the fields after it are still filled,
    // and the status is set once at the end.
    ok = ok && s2 == 0;
  };
  auto text = [&](const char* key, std::string_view v) {
    int s2 = 0;
    XSPTXT(key, v, s2);
    ok = ok && s2 == 0;
  };
  text("Descr", Trimmed(c.text.substr(0, 72)));
  text("SpcTyp", kLabels[type]);
  const std::vector<float>& p = c.par;
  switch (type) {
    case 0: put("GHs", p[1]), put("GTz", p[2]), put("GSL", p[4]), put("GSN", p[5]); break;
    case 1:
      if (by_hs) {
        text("SHsAl", "Hs Tz");
        put("JHs", p[1]), put("JTz", p[2]), put("JSHGam", p[5]), put("JSHSiA", p[6]), put("JSHSiB", p[7]);
      } else {
        text("SHsAl", "Alpha OmegaP");
        put("JAlp", p[4]), put("JOmP", p[3]), put("JSAGam", p[5]), put("JSASiA", p[6]), put("JSASiB", p[7]);
      }
      break;
    case 2: put("PHs", p[1]), put("PTz", p[2]); break;
    case 3: {
      const int n = static_cast<int>(p[0]);
      if (n >= 1) {
        std::vector<float> x(kGridPoints), y(kGridPoints);
        int got = 0;
        EFGFRA(FPadded(name, 8), got, x.data(), y.data(), st);
        // The count stored in the parameters and the count fetched may differ, so the smaller one
        // is used. Both columns get the same length, which keeps frequencies and densities paired.
        const int m = std::min(n, got);
        int s2 = 0;
        XSPRVC("Freq", x.data(), m, stored, s2);
        ok = ok && s2 == 0;
        XSPRVC("Dens", y.data(), m, stored, s2);
        ok = ok && s2 == 0;
      }
      break;
    }
    // The rotation field starts at 0 because it is a turn relative to the stored directions,
    // applied by CHADWS; accepting it untouched leaves them where they are.
    case 4: put("Rot", 0.0f); break;
    case 5: put("THs", p[1]), put("TTp", p[4]); break;
    case 6:
      put("OHHss", p[3]), put("OHTps", p[4]), put("OHShs", p[5]), put("OHHsw", p[6]), put("OHTpw", p[7]);
      put("OHShw", p[8]);
      break;
    case 7: put("IHs", p[1]), put("IT1", p[2]); break;
  }
  if (!ok) status = 1;
}

void CHAGAM(int& status) { Change(Kind::kGamma, status); }
void CHAJON(int& status) { Change(Kind::kJonswap, status); }
void CHAPM(int& status) { Change(Kind::kPm, status); }
void CHATOR(int& status) { Change(Kind::kTorsethaugen, status); }
void CHAOCH(int& status) { Change(Kind::kOchi, status); }
void CHAISS(int& status) { Change(Kind::kIssc, status); }

void CHAUSR(int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::string name, descr;
  if (!resp::compute::GetText("Name", name, 8)) return void(status = 1);
  Control c;
  if (!GetControl(name, c, false)) {
    MSGPUT("Wave spectrum $$$$$$$$ does not exist");
    MSGTXT(Trimmed(name));
    MSGUSE(2);
    return void(status = 1);
  }
  if (!resp::compute::GetText("Descr", descr, 72)) return void(status = 1);
  std::vector<float> f, d;
  if (!UserPoints(f, d, true, name)) return void(status = 1);
  // Each frequency once: a point typed at a stored frequency replaces the
  // stored point.
  std::vector<resp::compute::KeyedRow> given;
  for (std::size_t i = 0; i < f.size(); ++i) given.push_back({f[i], d[i], 0.0f});
  const resp::compute::JoinedRows joined =
      resp::compute::JoinTypedRows(StoredPoints(name), given, resp::compute::FrequencyTolerance());
  if (joined.repeated) {
    resp::compute::RefuseRepeated(*joined.repeated, {"The wave spectrum is not changed"});
    return void(status = 1);
  }
  f.clear();
  d.clear();
  for (const resp::compute::KeyedRow& r : joined.rows) {
    f.push_back(r.w);
    d.push_back(r.a);
  }
  const int m = static_cast<int>(f.size());
  float hs = 0, tz = 0;
  // Hs and Tz are computed from the joined points, not just the typed ones, so the stored
  // parameters describe the whole spectrum. The point count is renewed for the same reason.
  UserHsTz(m, f.data(), d.data(), hs, tz);
  if (!UserStatisticsFinite(name, m, hs, tz, true)) return void(status = 1);
  std::vector<float> par = {static_cast<float>(m), hs, tz};
  if (!Store(name, c.type, descr, c.text.substr(72, 72), c.text.substr(144, 72), par, f.data(), d.data(), m)) {
    return void(status = 1);
  }
  resp::compute::SayReplaced(joined.replaced);
}

void CHADWS(int& status) {
  status = 0;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::string name;
  float rot = 0.0f;
  if (!resp::compute::GetText("Name", name, 8) || !resp::compute::GetReal("Rot", rot)) return void(status = 1);
  int tab = 0, fdir = 0, fwfd = 0, fnam = 0, kind = 0, st = 0;
  DSNAME(FPadded("DWC.NAM", 16), tab, fnam, kind, st);
  int pos = 0, rec = JNOADR;
  // The record keeps its "not found" value when the table lookup itself fails, so one test covers
  // both a missing table and a missing name.
  if (st == 0) DSFCKY(tab, fnam, FPadded(name, 8), pos, rec);
  if (rec == JNOADR) {
    MSGPUT("Directional wave spectrum named $$$$$$$$ does not exist");
    MSGTXT(Trimmed(name));
    MSGPUT("No Directional wave spectrum data fetched");
    MSGUSE(2);
    return void(status = 1);
  }
  DSNAME(FPadded("DWC.DIR", 16), tab, fdir, kind, st);
  DSNAME(FPadded("DWC.WFD", 16), tab, fwfd, kind, st);
  int nw = 0, nd = 0;
  DEDYNE(tab, rec, fwfd, nw);
  DEDYNE(tab, rec, fdir, nd);
  // The smallest of the two stored lengths and the limit of 360, so neither column is read past
  // its end. A record without directions is left alone with status 0.
  nd = std::min({nd, nw, kMaxDirections});
  if (nd < 1) return;
  std::vector<float> dir(static_cast<std::size_t>(nd));
  DEDYAR(JGET, tab, rec, fdir, 1, nd, std::span<float>(dir));
  // A direction turned below 0 comes back by a whole turn; one of 360 or
  // more is kept as it is.
  for (float& d : dir) {
    // Stored directions are in radians while the rotation is typed in degrees, so the turn is made
    // in degrees and converted back. A direction of 10 turned by 30 gives -20, stored as 340. The
    // order of the directions is kept, so each stays at its position in the record.
    d = d * resp::compute::kRadToDeg - rot;
    if (d < 0.0f) d += 360.0f;
    d *= resp::compute::kDegToRad;
  }
  DEDYAR(JPUT, tab, rec, fdir, 1, nd, std::span<float>(dir));
}
