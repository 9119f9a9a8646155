// Spectra of the spectrum classes, spreading weights of the pairs and the
// direction analysis of a new run.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/formable.h"
#include "environment/spectra.h"
#include "environment/spreading.h"
#include "fatigue/core/wave_internal.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf::wave {
namespace {

// Fills arrays of a WaveEnvironment whose counts, angles, frequencies and vector sizes must
// already be set, since nothing here resizes them. FormSpectra takes each class through a trial:
// form it, test the numbers, and on failure report the shape once and zero the class.
// FormSpreading and AnalyseDirections both turn a function name into points through ReadSpreading
// and let EFRDIR spread them over the directions, the first per pair, the second per direction. A
// gamma_n of 0 is the shared mark that a class has no closed form.
constexpr float kHalfPi = 1.5707964f, kThreeHalvesPi = 4.712389f, kTwoPi = 6.2831855f;

struct FunFields {
  Fld nam = F("FUN.NAM"), typ = F("FUN.TYP"), par = F("FUN.PAR"), frq = F("FUN.FRQ"), amp = F("FUN.AMP");
};

// A dynamic real array of FUN record REC: at most 36 values from position 1.
std::vector<float> Points(Fld f, int rec) {
  // The count goes in as 36, the room of the vector, and is clamped to 0..36 afterwards, so the
  // resize can only shorten the list. A field that is not ok gives an empty list.
  std::vector<float> v(36, 0.0f);
  int n = 36;
  if (f.ok) DEDYAR(JGET, f.tab, rec, f.fld, 1, n, v);
  v.resize(static_cast<size_t>(std::clamp(f.ok ? n : 0, 0, 36)));
  return v;
}

// The spectrum of class C as its shape record gives it.
void FormClass(WaveEnvironment& e, int c, std::string& type, std::vector<float>& par) {
  const FunFields f;
  const size_t k = static_cast<size_t>(c - 1);
  const float t = e.class_period[k], h = e.class_hs[k];
  const std::string& name = e.class_shape_name[k];
  type = "WAV-SHA-PM";
  // Seven zeros first, so that a record with fewer parameters, or none, still leaves par[1] to
  // par[4] readable below.
  par.assign(7, 0.0f);
  const int rec = FindText(f.nam, name);
  if (rec < 1) {
    MSGPUT("Wave spectrum shape with name");
    MSGATX(1, FTrim(name));
    MSGATX(1, "does not exist. Pierson-Moskowitz shape");
    MSGATX(1, "assumed");
    MSGUSE(1);
  } else {
    type = std::string(FTrim(Text(f.typ, rec, 20)));
    const std::vector<float> p = Reals(f.par, rec, 7);
    std::copy(p.begin(), p.end(), par.begin());
  }
  // Set before any branch, because the early returns below rely on it to mark their class as
  // having no closed form.
  e.gamma_l[k] = e.gamma_n[k] = 0;
  float* s = &e.spectrum(1, c);
  const float* w = e.omega_grid.data();
  float hs = 1.0f, period = t, alpha = 0, wp = 0, g = 9.81f;
  DAGERC("GRAVITY", g);
  int st = 0;
  double period_of_constants = t;
  if (type == "WAV-SHA-JONSWAP") {
    EFSPEC(2, e.NGRID, w, s, hs, period, alpha, wp, 0, par[1], par[2], par[3], g, st);
    return;
  }
  if (type == "WAV-SHA-OCHIHUBB") {
    float hso = h, tzo = t;
    // The spectrum is for unit significant height, so the wind part's height is divided by the
    // class height: par[2] = 2 with h = 4 passes 0.5. A class height of 0 passes 0 instead of
    // dividing.
    EFOCHI(e.NGRID, w, 1.0f, t, par[1], h != 0 ? par[2] / h : 0.0f, par[3], par[4], hso, tzo, s);
    return;
  }
  if (type == "WAV-SHA-GAMMA") {
    EFGGSP(e.NGRID, w, 1.0f, t, par[1], par[2], s);
    e.gamma_l[k] = par[1];
    e.gamma_n[k] = par[2];
  } else if (type == "WAV-SHA-ISSC") {
    e.gamma_l[k] = 5;
    e.gamma_n[k] = 4;
    EFSPEC(4, e.NGRID, w, s, hs, period, alpha, wp, 0, 0, 0, 0, g, st);
    // Only the constants take the scaled period; the ordinates above were formed with t itself.
    // For t = 10 the constants use about 9.204.
    period_of_constants = 0.9204417 * t;
  } else {
    if (type != "WAV-SHA-PM") {
      MSGPUT("Unknown spectrum shape type.");
      MSGATX(0, ". Pierson-Moskowitz shape assumed.");
      MSGUSE(2);
    }
    e.gamma_l[k] = 5;
    e.gamma_n[k] = 4;
    EFSPEC(1, e.NGRID, w, s, hs, period, alpha, wp, 0, 0, 0, 0, g, st);
  }
  // The closed form needs L > 3 and N > 0; other exponents leave the class
  // to numerical integration.
  if (!(e.gamma_l[k] > 3 && e.gamma_n[k] > 0) || !(period_of_constants > 0)) {
    e.gamma_l[k] = e.gamma_n[k] = 0;
    return;
  }
  EFGGNC(period_of_constants, e.gamma_l[k], e.gamma_n[k], e.gamma_a[k], e.gamma_b[k]);
  // Order 4 and interpolation order 2 lie within SFGAMF's limits of 4 and 3. The tables depend on
  // gamma_b, so EFGGNC has to run first.
  SFGAMF(4, e.NOMG, 2, e.gamma_l[k], e.gamma_n[k], e.omega_table.data(), e.gamma_b[k], &e.tt(0, 0, c), &e.ti(1, 1, c));
}

template <typename T>
bool AllFinite(const T* v, size_t n) {
  return std::all_of(v, v + n, [](T x) { return std::isfinite(x); });
}

// Whether the values class C was given that carry a run are all finite
// numbers: the ordinates, or for a class of the closed form its constants
// and tables.
bool FiniteClass(WaveEnvironment& e, int c) {
  const size_t k = static_cast<size_t>(c - 1);
  // Without a closed form the ordinates decide; with one they are not looked at, only the
  // constants and tables.
  if (e.gamma_n[k] == 0) return AllFinite(&e.spectrum(1, c), static_cast<size_t>(e.NGRID));
  // The test on NOMG comes first because with no frequencies gamma_interval has no element for
  // ti(1, 1, c) to refer to.
  return std::isfinite(e.gamma_a[k]) && std::isfinite(e.gamma_b[k]) && AllFinite(&e.tt(0, 0, c), 20) &&
         (e.NOMG < 1 || AllFinite(&e.ti(1, 1, c), 8 * static_cast<size_t>(e.NOMG)));
}

// The report of the shape of class C, of TYPE with the values PAR, that
// cannot be formed for WHY.
void TellUnformed(WaveEnvironment& e, int c, const std::string& type, const std::vector<float>& par,
                  const std::string& why) {
  const size_t k = static_cast<size_t>(c - 1);
  MSGPUT("Wave spectrum shape");
  MSGATX(1, FTrim(e.class_shape_name[k]));
  MSGATX(1, "cannot be formed: its record is damaged.");
  // Each value ends in a comma and the last in a colon, which leads into the reason added after
  // the list.
  const auto value = [](const char* label, float v, bool last = false) {
    MSGATX(1, label);
    MSGARE(1, v, "Pretty", 0);
    MSGATX(0, last ? ":" : ",");
  };
  if (type == "WAV-SHA-OCHIHUBB") {
    MSGPUT("Ochi-Hubble with");
    value("Tp swell =", e.class_period[k]);
    value("shape swell =", par[1]);
    value("Hs wind =", par[2]);
    value("Tp wind =", par[3]);
    value("shape wind =", par[4], true);
  } else if (type == "WAV-SHA-GAMMA") {
    MSGPUT("General Gamma with");
    value("L =", par[1]);
    value("N =", par[2]);
    value("Tz =", e.class_period[k], true);
  } else {
    MSGPUT(std::string(FTrim(type)) + " with");
    value("period =", e.class_period[k], true);
  }
  MSGATX(1, why + ".");
  MSGUSE(2);
}

// Class C left 0.
void ClearClass(WaveEnvironment& e, int c) {
  const size_t k = static_cast<size_t>(c - 1);
  e.gamma_l[k] = e.gamma_n[k] = e.gamma_a[k] = e.gamma_b[k] = 0;
  std::fill_n(&e.spectrum(1, c), e.NGRID, 0.0f);
  std::fill_n(&e.tt(0, 0, c), 20, 0.0);
  if (e.NOMG > 0) std::fill_n(&e.ti(1, 1, c), 8 * e.NOMG, 0.0);
}

// Class C formed with the gamma-function family's fatal reports taken as
// a failure of its record; false, the class left 0, when it cannot be
// formed, told unless its shape is among TOLD (which then holds it).
bool Spectrum(WaveEnvironment& e, int c, std::vector<std::string>& told) {
  std::string type;
  std::vector<float> par;
  // The trial must exist before FormClass runs, so that fatal reports raised inside it are held as
  // a failure and can be quoted below.
  num::ErrorTrial trial(num::ErrorTrial::Warnings::kDeliver);
  FormClass(e, c, type, par);
  if (!trial.failed() && FiniteClass(e, c)) return true;
  const size_t k = static_cast<size_t>(c - 1);
  const std::string& name = e.class_shape_name[k];
  // Several classes can share a shape name and differ in period, so a damaged shape is reported
  // for the first failing class only. The later ones are still cleared and still return false.
  if (std::find(told.begin(), told.end(), name) == told.end()) {
    told.push_back(name);
    std::string why = trial.failed() ? trial.report() : "its values are not finite numbers";
    // Here the numbers came out non-finite without a fatal report. For a closed-form class, a
    // fault found in the exponents for moment order 4 is a more precise reason than the general
    // text.
    if (!trial.failed() && e.gamma_n[k] != 0) {
      const std::string tail = env::GammaMomentFault(e.gamma_l[k], e.gamma_n[k], 4);
      if (!tail.empty()) why = tail;
    }
    TellUnformed(e, c, type, par, why);
  }
  ClearClass(e, c);
  return false;
}

}  // namespace

// Starts from the defaults, one point at relative angle 0 with weight 1, which is a long-crested
// sea. "NONE" and a missing record both return these, the latter with found false.
Spreading ReadSpreading(const std::string& name, const Spreading& previous) {
  Spreading s;
  if (IsNone(name)) return s;
  const FunFields f;
  const int rec = FindText(f.nam, name);
  if (rec < 1) {
    s.found = false;
    return s;
  }
  s.type = std::string(FTrim(Text(f.typ, rec, 20)));
  const std::vector<float> par = Reals(f.par, rec, 3);
  const float p1 = par.empty() ? 0.0f : par[0];
  if (s.type == "WAV-SPR-COS") {
    s.cosine = true;
    s.points = 0;
    s.power = Nearest(p1);
    return s;
  }
  if (s.type == "WAV-SPR-USER") {
    s.angles = Points(f.frq, rec);
    s.weights = Points(f.amp, rec);
    const int held = static_cast<int>(std::min(s.angles.size(), s.weights.size()));
    // The stated point count cannot exceed the shorter list: 10 stated with 8 angles and 9 weights
    // gives 8.
    s.points = std::clamp(Nearest(p1), 0, held);
    return s;
  }
  // An unknown type keeps the points and power of PREVIOUS, so what it amounts to depends on the
  // caller: the defaults in FormSpreading, the last function found for the same direction in
  // AnalyseDirections.
  Spreading other = previous;
  other.known = false;
  other.type = s.type;
  return other;
}

bool FormSpectra(WaveEnvironment& e) {
  bool formed = true;
  std::vector<std::string> told;
  // Spectrum stands to the left of && so that it runs for every class even after one has failed;
  // the other way round, later classes would be left unformed.
  for (int c = 1; c <= e.NTSP; ++c) formed = Spectrum(e, c, told) && formed;
  return formed;
}

void FormSpreading(WaveEnvironment& e) {
  for (int k = 1; k <= e.NDSP; ++k) {
    const float main = e.pair_angle[static_cast<size_t>(k - 1)];
    const std::string& name = e.pair_spreading_name[static_cast<size_t>(k - 1)];
    Spreading s = ReadSpreading(name, Spreading{});
    if (!s.found) {
      MSGPUT("Wave spreading function");
      MSGATX(1, FTrim(name));
      MSGATX(1, "does not exist. Long crested sea assumed");
      MSGUSE(2);
    } else if (!s.known) {
      MSGPUT("Unknown spreading function shape type");
      MSGATX(1, s.type);
      MSGATX(0, ". Long crested sea assumed.");
      MSGUSE(2);
      // Reset only after the message, which still needs s.type.
      s = Spreading{};
    }
    int st = 0;
    EFRDIR(s.points, s.power, s.angles.data(), s.weights.data(), e.NDIR, e.dir_angle.data(), main, kAngleTolerance,
           &e.weight(1, k), st);
    if (st != 0) {
      MSGPUT("Error discretising spreading function");
      MSGATX(1, FTrim(name));
      MSGATX(1, "for wave dir");
      MSGATX(1, Pretty(main * kDegrees, 2));
      MSGUSE(1);
    }
  }
}

void AnalyseDirections(WaveEnvironment& e) {
  const float tol = kAngleTolerance;
  e.even_spacing = 1;
  if (e.NDIR > 1) {
    const float d = std::fabs(e.dir_angle[1] - e.dir_angle[0]);
    for (int i = 0; i + 1 < e.NDIR && e.even_spacing; ++i)
      if (std::fabs(std::fabs(e.dir_angle[static_cast<size_t>(i + 1)] - e.dir_angle[static_cast<size_t>(i)]) - d) > tol)
        e.even_spacing = 0;
    if (e.even_spacing) {
      // The gap that closes the circle must match too. Angles 0, 90, 180, 270 degrees give 0 - 270
      // + 360 = 90, equal to the step; 0, 90, 180 give 180 and clear the flag.
      float gap = e.dir_angle[0] - e.dir_angle[static_cast<size_t>(e.NDIR - 1)];
      if (gap < 0) gap += kTwoPi;
      if (std::fabs(gap - d) > tol) e.even_spacing = 0;
    }
  }
  e.statistics_dir_count = e.cosine_dir_count = e.uncovered_dir_count = 0;
  e.cosine_spreading_used = e.other_spreading_used = 0;
  std::fill(e.own_spreading_weight.begin(), e.own_spreading_weight.end(), 0.0f);
  const Fld dir = F("FWD.DIR"), sta = F("FWD.STA"), wst = F("WST.NAM");
  int i = 1;
  // Record and index advance together, because dir_angle is in FWD record order.
  for (int rec = Next(dir, -1); rec > 0 && i <= e.NDIR; rec = Next(dir, rec), ++i) {
    const float a = e.dir_angle[static_cast<size_t>(i - 1)];
    for (int m = 1; m <= 5; ++m) e.coverage(m, i) = 0;
    e.uncovered_dir_angle[static_cast<size_t>(i - 1)] = 0;
    for (int j = 1; j <= e.NDIR; ++j) {
      float r = e.dir_angle[static_cast<size_t>(j - 1)] - a;
      if (r < 0) r += kTwoPi;
      // r is the angle from direction i, turned into 0 to 2 pi. Rows 2 and 3 note a direction at
      // 270 and at 90 degrees, rows 4 and 5 count those within a quarter turn on either side.
      // Direction i itself, at r = 0, enters neither count.
      if (std::fabs(r - kThreeHalvesPi) < tol) e.coverage(2, i) = 1;
      if (std::fabs(r - kHalfPi) < tol) e.coverage(3, i) = 1;
      if (r >= kThreeHalvesPi - tol && r < kTwoPi) {
        ++e.coverage(4, i);
      } else if (r > 0 && r <= kHalfPi + tol) {
        ++e.coverage(5, i);
      }
    }
    const std::string name = Text(sta, rec, 8);
    if (IsNone(name)) {
      // -1 marks a direction without statistics, as distinct from the 0 left when the named
      // statistics are not found.
      for (int j = 1; j <= e.NDIR; ++j) e.own_weight(j, i) = -1;
    } else if (const int srec = FindText(wst, name); srec > 0) {
      ++e.statistics_dir_count;
      Spreading s;
      const std::vector<std::string> names = SpreadingNames(srec);
      for (size_t n = 0; n < names.size(); ++n) {
        if (IsNone(names[n])) {
          if (n == 0)
            for (int j = 1; j <= e.NDIR; ++j) e.own_weight(j, i) = j == i ? 1.0f : 0.0f;
          continue;
        }
        // Each function found writes the same column, so the last one stands, unless a cosine
        // comes up, which ends the search. S is passed on as the fallback for an unknown type.
        const Spreading next = ReadSpreading(names[n], s);
        if (!next.found) continue;
        s = next;
        int st = 0;
        EFRDIR(s.points, s.power, s.angles.data(), s.weights.data(), e.NDIR, e.dir_angle.data(), a, tol,
               &e.own_weight(1, i), st);
        if (!s.cosine) {
          e.other_spreading_used = 1;
          continue;
        }
        e.cosine_spreading_used = 1;
        ++e.cosine_dir_count;
        e.coverage(1, i) = 1;
        break;
      }
    }
    if (e.coverage(1, i) == 1) {
      // A cosine direction is cleared when both quarter-turn directions exist and the two sides
      // hold equally many. With 12 directions 30 degrees apart each side has 3, so none is listed
      // as uncovered.
      if (e.coverage(2, i) != 0 && e.coverage(3, i) != 0 && e.coverage(4, i) == e.coverage(5, i)) {
        e.coverage(1, i) = 0;
      } else {
        ++e.uncovered_dir_count;
        e.uncovered_dir_angle[static_cast<size_t>(i - 1)] = a;
      }
    }
  }
}

}  // namespace sf::wave
