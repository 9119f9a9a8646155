/*
 * Creates, edits and mirrors response variables: complex transfer functions stored by wave
 * direction, Froude number and frequency. CRERVA reads a request from the dialog values and hands
 * it to the builder for its kind. Rigid-body motions and general combinations share Combine, which
 * decides where all inputs have values, lines up their rows and calls a Former for the arithmetic;
 * derivatives and typed rows are stored pair by pair. Builders write the control record before any
 * values, so what fails later must either delete it or report an error. Transfer functions are
 * read from the current data set, while points and wave directions belong to the common area,
 * reached under a guard.
 */
#include "response/compute/variables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "environment/access.h"
#include "environment/spreading.h"
#include "numerics/matrix.h"
#include "response/compute/compute_internal.h"
#include "response/compute/frequency_rows.h"
#include "response/store/finite.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

using resp::compute::kGridPoints;
using resp::compute::Trimmed;

// Bounds the rows read from a dialog column over all directions and Froude numbers together; the
// limit for a single record, resp::kMaxFrequencies, is checked separately.
constexpr int kMaxRows = 21600;
constexpr const char* kFreqLabel = "Angular Frequency (rad/s)";

using Control = resp::compute::TfControl;

bool GetControl(std::string_view name, Control& c) { return resp::compute::GetTfControl(name, c); }

// The text holds three 72-character fields at offsets 0, 72 and 144: description, frequency label,
// amplitude label. The padding of each keeps the next one in its place.
bool PutControl(std::string_view name, std::string_view type, std::string_view descr, int cpx, float depth) {
  std::string t = FPadded(type, 16);
  std::string text = FPadded(descr, 72) + FPadded(kFreqLabel, 72) + FPadded("Amplitude", 72);
  int st = 0;
  TRCACC("PUT", FPadded(name, 8), FText(t), FText(text), cpx, depth, st);
  return st == 0;
}

// Directions and Froude numbers of a transfer function.
struct Pairs {
  // The two lists are independent: a direction and a Froude number that both occur need not have
  // values together, so each pair is still read and its status tested.
  std::vector<float> dirs, fros;
};

bool GetPairs(std::string_view name, Pairs& p) { return resp::compute::GetTfPairs(name, p.dirs, p.fros); }

// The data of one direction and Froude number.
struct Values {
  // The three vectors run in parallel: entry k of each belongs to the same frequency.
  std::vector<float> w, re, im;
};

// The vectors are given their full size before the read because it fills them in place, then cut
// to the count returned. The count is clamped so that a negative or too large one cannot spoil the
// resizing.
bool GetValues(std::string_view name, float dir, float fro, Values& v) {
  v.w.assign(kGridPoints, 0.0f);
  v.re.assign(kGridPoints, 0.0f);
  v.im.assign(kGridPoints, 0.0f);
  int n = 0, st = 0;
  GETTRD(FPadded(name, 8), dir, fro, n, v.w, v.re, v.im, st);
  n = std::clamp(n, 0, kGridPoints);
  v.w.resize(static_cast<std::size_t>(n));
  v.re.resize(static_cast<std::size_t>(n));
  v.im.resize(static_cast<std::size_t>(n));
  return st == 0;
}

// The count is taken from the frequencies alone, so RE and IM must be at least as long as W.
bool PutValues(std::string_view name, float dir, float fro, Values& v) {
  int n = static_cast<int>(v.w.size()), st = 0;
  PUTTRF(FPadded(name, 8), dir, fro, n, v.w.data(), v.re.data(), v.im.data(), st);
  return st == 0;
}

// Enters DIR (degrees) in the wave-direction table of the common area when
// it is not there; a direction already there keeps its climate.
void EnterDirection(float dir) {
  // Callers go on reading and storing transfer functions of the body after this, so the current
  // data set has to be the same on return.
  const resp::compute::DataSetGuard guard;
  int st = 0;
  EnterWaveDirection(dir, st);
}

// Gives the position 1 to 6 of a motion, which less one is its row in the motion matrix: HEAVE
// gives 3, row 2. A name not listed gives 6, the place of yaw.
int Freedom(std::string_view name) {
  static const char* const kNames[] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH"};
  const std::string n = Trimmed(name);
  for (int i = 0; i < 5; ++i) {
    if (n == kNames[i]) return i + 1;
  }
  return 6;
}

// Multiplies the values by (i w_e)^ORDER.
void Derive(Values& v, int order, float fro, float dir) {
  // ENCFRQ turns the frequencies into encounter frequencies in place, so it works on a copy: the
  // rows must stay stored under the wave frequency.
  std::vector<float> we(v.w);
  ENCFRQ(static_cast<int>(we.size()), fro, dir * resp::compute::kDegToRad, we.data());
  for (std::size_t k = 0; k < we.size(); ++k) {
    // Both parts are read before either is written, since each new part of a first derivative
    // needs the other old one. For 2 + 1i at w = 0.5 the first derivative is -0.5 + 1i and the
    // second -0.5 - 0.25i.
    const float r = v.re[k], i = v.im[k], w = we[k];
    if (order == 1) {
      v.re[k] = -w * i;
      v.im[k] = w * r;
    } else {
      v.re[k] = -w * w * r;
      v.im[k] = -w * w * i;
    }
  }
}

// Number type, depth and pairs are taken over from SOURCE, which must exist before a control
// record is written for NAME. Each stored pair is derived on its own.
void Derivative(int order, std::string_view name, std::string_view descr, std::string_view source, int& ierr) {
  ierr = 0;
  Control c;
  Pairs p;
  if (!GetControl(source, c) || !GetPairs(source, p) ||
      !PutControl(name, order == 1 ? "RES-VAR-FIR-DER" : "RES-VAR-SEC-DER", descr, c.cpx, c.depth)) {
    ierr = 1;
    return;
  }
  for (float fro : p.fros) {
    for (float dir : p.dirs) {
      Values v;
      // A pair that cannot be read is skipped and the rest still done, so an error code of 1 can
      // go with a variable that is partly stored.
      if (!GetValues(source, dir, fro, v)) {
        ierr = 1;
        continue;
      }
      Derive(v, order, fro, dir);
      if (!PutValues(name, dir, fro, v)) ierr = 1;
    }
  }
}

// FIELD fills the run of $ signs in LINES, so one of the lines must contain such a run when a
// field is given. The lines are collected first and issued together by the last call.
void Refuse(std::initializer_list<const char*> lines, std::string_view field = {}) {
  for (const char* l : lines) MSGPLN(l, 2);
  if (!field.empty()) MSGTXT(Trimmed(field));
  MSGUSE(2);
}

bool Exists(std::string_view name) { return EFFEXT("TRC.NAM", " ", FPadded(Trimmed(name), 8)); }

// A run of user rows stored as one direction and Froude number: rows
// [BEGIN, END) of the ordered rows, at FRO and DIR.
struct UserRun {
  std::size_t begin, end;
  float fro, dir;
};

// Orders the user rows of Froude numbers FRO, directions DIR and
// frequencies W: O the rows in their new order, by runs of Froude numbers
// within kUserRowTolerance of the run's first (its lowest), in each by runs
// of directions alike, in each by frequency. The same runs are checked and
// stored, each at its first Froude number and direction, so that rows of
// close Froude numbers are stored together in frequency order.
std::vector<UserRun> OrderUserRows(const std::vector<float>& fro, const std::vector<float>& dir,
                                   const std::vector<float>& w, std::vector<std::size_t>& o) {
  const float tol = resp::compute::kUserRowTolerance;
  o.resize(w.size());
  // Only row numbers are sorted; the three key vectors stay as given, so the caller can apply the
  // same order to other columns.
  std::iota(o.begin(), o.end(), 0);
  // Sorts rows [A, B) of O by KEY, then calls EACH on each run of them.
  const auto runs = [&](std::size_t a, std::size_t b, const std::vector<float>& key, const auto& each) {
    std::stable_sort(o.begin() + static_cast<std::ptrdiff_t>(a), o.begin() + static_cast<std::ptrdiff_t>(b),
                     [&](std::size_t x, std::size_t y) { return key[x] < key[y]; });
    // Closeness is measured from the first row of the run, not from the previous row, so a chain
    // of small steps cannot grow without end. With tolerance t, the keys 0, 0.6t and 1.2t make two
    // runs: the first two, then the third.
    for (std::size_t i = a; i < b;) {
      std::size_t j = i + 1;
      while (j < b && std::fabs(key[o[j]] - key[o[i]]) <= tol) ++j;
      each(i, j);
      i = j;
    }
  };
  std::vector<UserRun> out;
  runs(0, o.size(), fro, [&](std::size_t a, std::size_t b) {
    // Taken before the sort by direction moves another row to position A; it would then no longer
    // be the lowest of the run.
    const float f = fro[o[a]];
    // Sorts only within [a, b), so the Froude number runs found outside keep their places.
    runs(a, b, dir, [&](std::size_t c, std::size_t d) {
      // Read before the sort by frequency, for the same reason as the Froude number above.
      const float at = dir[o[c]];
      std::stable_sort(o.begin() + static_cast<std::ptrdiff_t>(c), o.begin() + static_cast<std::ptrdiff_t>(d),
                       [&](std::size_t x, std::size_t y) { return w[x] < w[y]; });
      out.push_back({c, d, f, at});
    });
  });
  return out;
}

// Whether user rows of variable NAME, in their RUNS, give one frequency
// twice at a direction and Froude number, or more than a record holds;
// the first such run is reported. SPEED: the rows give Froude numbers.
bool RefusesRows(std::string_view name, bool speed, const std::vector<UserRun>& runs, const std::vector<float>& w) {
  // W must already be in the order of the runs. Nothing has been stored when this is asked, so a
  // refusal leaves no trace of the variable.
  const float tol = resp::compute::FrequencyTolerance();
  for (const UserRun& r : runs) {
    const std::optional<float> repeated =
        resp::compute::RepeatedFrequency(std::vector<float>(w.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                                            w.begin() + static_cast<std::ptrdiff_t>(r.end)),
                                         tol);
    if (repeated) {
      char at[120];
      std::snprintf(at, sizeof at, "at wave direction %.2f and Froude number %.4f", static_cast<double>(r.dir),
                    static_cast<double>(r.fro));
      resp::compute::RefuseRepeated(*repeated, {at, "The variable is not stored"});
      return true;
    }
    // The limit holds for one direction and Froude number; the rows of the whole variable may be
    // more.
    if (r.end - r.begin > static_cast<std::size_t>(resp::kMaxFrequencies)) {
      resp::compute::RefuseTooMany("Response variable " + Trimmed(name), r.dir,
                                   speed ? std::optional<float>(r.fro) : std::nullopt,
                                   static_cast<int>(r.end - r.begin), "The variable is not stored");
      return true;
    }
  }
  return false;
}

// Pairs each row of A with the row of B at its frequency (within TOL), one
// to one: AT[i] the row of B of row i of A. False when a frequency of
// either has no partner: ODD the lowest such, IN_A whether it is one of A.
bool PairRows(const std::vector<float>& a, const std::vector<float>& b, float tol, std::vector<std::size_t>& at,
              float& odd, bool& in_a) {
  // Gives the positions in ascending order of value and leaves the rows themselves where they are.
  auto ascending = [](const std::vector<float>& v) {
    std::vector<std::size_t> o(v.size());
    std::iota(o.begin(), o.end(), 0);
    std::stable_sort(o.begin(), o.end(), [&](std::size_t x, std::size_t y) { return v[x] < v[y]; });
    return o;
  };
  const std::vector<std::size_t> oa = ascending(a), ob = ascending(b);
  at.assign(a.size(), 0);
  std::size_t i = 0, j = 0;
  // Walks both lists upwards in step, so the first pair that differs holds the lowest frequency
  // without a partner. For {0.2, 0.5, 1.1} and {0.2, 0.5, 1.2} it stops at 1.1 and blames A.
  for (; i < oa.size() && j < ob.size(); ++i, ++j) {
    const float x = a[oa[i]], y = b[ob[j]];
    // Written as a negation so that a frequency that is not a number counts as unpaired.
    if (!(std::fabs(x - y) <= tol)) {
      in_a = x < y;
      odd = in_a ? x : y;
      return false;
    }
    at[oa[i]] = ob[j];
  }
  if (i == oa.size() && j == ob.size()) return true;
  // One list ended first; the next row of the longer one is the odd one. {0.2, 0.5} against {0.2}
  // reports 0.5 of A.
  in_a = i < oa.size();
  odd = in_a ? a[oa[i]] : b[ob[j]];
  return false;
}

std::string Number(const char* format, float v) {
  char t[48];
  std::snprintf(t, sizeof t, format, static_cast<double>(v));
  return t;
}

// Forms the row of a combination at a direction and Froude number from the
// rows of its variables, each paired with the first's rows.
using Former = std::function<void(float dir, float fro, const std::vector<Values>& rows, Values& out)>;

// Stores the combination NAME (its control record stored) of the variables
// VARS at every direction and Froude number that all of them hold, FORM
// making each row. A direction or Froude number that a variable lacks is
// left out and said at SEVERITY; frequencies that cannot be paired within
// "TOLERANCE FR" refuse the whole combination. SEVERITY below 0 makes an
// internal variable: nothing left out is said, nor its name when refused.
// HEADINGS, when given, are the directions (degrees) at which alone it is
// formed. 0 all formed, 1 formed with some left out, -1 refused or failed:
// nothing of NAME is kept.
int Combine(std::string_view name, const std::vector<std::string>& vars, int severity, const Former& form,
            std::span<const float> headings = {}) {
  const float tdir = resp::compute::Real("TOLER DIR DEG"), tfro = resp::compute::Real("TOLER FROUDE"),
              tfr = resp::compute::FrequencyTolerance();
  const std::string made = Trimmed(name);
  // Callers have stored the control record already, so each refusal goes through here to delete it
  // along with any rows formed so far. An empty list of lines refuses without a message.
  auto refused = [&](std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) MSGPUT(l);
    if (lines.size() > 0) {
      if (severity >= 0) MSGPUT("Response variable " + made + " is not created");
      MSGUSE(2);
    }
    resp::compute::DeleteTransferFunction(name);
    return -1;
  };
  std::vector<Pairs> held(vars.size());
  for (std::size_t m = 0; m < vars.size(); ++m) {
    if (!GetPairs(vars[m], held[m])) return refused({});
  }
  int left = 0;
  auto lacks = [&](std::size_t m, const std::string& where, const char* what) {
    // Counted before the test for silence, so an internal variable still returns 1 when something
    // was left out.
    ++left;
    if (severity < 0) return;
    MSGPUT("Response variable " + Trimmed(vars[m]) + " has no values " + where + ":");
    MSGPUT(std::string(what) + " left out of " + made);
    MSGUSE(severity);
  };
  auto has = [](const std::vector<float>& v, float x, float tol) {
    return std::any_of(v.begin(), v.end(), [&](float y) { return std::fabs(x - y) <= tol; });
  };
  // The values of the first variable that every one holds; each one a
  // variable lacks said.
  auto shared = [&](std::vector<float> Pairs::*list, float tol, auto where, const char* what) {
    // ALL gathers each different value over the variables, EVERY those that none of them lacks.
    // With directions {0, 90}, {0, 90} and {0}, ALL is {0, 90}; 90 is reported for the third
    // variable and EVERY is {0}. Values within the tolerance count as one, represented by the
    // first met.
    std::vector<float> all, every;
    for (const Pairs& p : held) {
      for (float x : p.*list) {
        if (!has(all, x, tol)) all.push_back(x);
      }
    }
    for (float x : all) {
      bool in_all = true;
      for (std::size_t m = 0; m < vars.size(); ++m) {
        if (has(held[m].*list, x, tol)) continue;
        lacks(m, where(x), what);
        in_all = false;
      }
      if (in_all) every.push_back(x);
    }
    return every;
  };
  std::vector<float> dirs = shared(
      &Pairs::dirs, tdir, [](float d) { return resp::AtDirection(d); }, "the direction is");
  // Applied after the comparison of the variables, so a direction one of them lacks is counted as
  // left out even if it was not selected. An empty list means no restriction.
  if (!headings.empty()) {
    const std::vector<float> selected(headings.begin(), headings.end());
    std::erase_if(dirs, [&](float d) { return !has(selected, d, tdir); });
  }
  const std::vector<float> fros = shared(
      &Pairs::fros, tfro, [](float f) { return Number("at Froude number %.4f", f); }, "the Froude number is");
  int stored = 0;
  for (float dir : dirs) {
    for (float fro : fros) {
      const std::string where = resp::AtDirection(dir) + Number(" and Froude number %.4f", fro);
      std::vector<Values> rows(vars.size());
      bool all = true;
      for (std::size_t m = 0; m < vars.size() && all; ++m) {
        // A direction and a Froude number can each be held by a variable without the pair having
        // values. The loop stops at the first variable without them, and only this pair is
        // skipped.
        all = GetValues(vars[m], dir, fro, rows[m]);
        if (!all) lacks(m, where, "they are");
      }
      if (!all) continue;
      for (std::size_t m = 1; m < vars.size(); ++m) {
        std::vector<std::size_t> at;
        float odd = 0.0f;
        bool in_first = false;
        if (!PairRows(rows[0].w, rows[m].w, tfr, at, odd, in_first)) {
          const std::string a = Trimmed(vars[0]), b = Trimmed(vars[m]);
          return refused({(in_first ? a : b) + " has a value at frequency " + Number("%.3f", odd) + " and " +
                              (in_first ? b : a) + " none",
                          where + ": their rows cannot be paired"});
        }
        // Puts the rows of variable m in the order of the first variable's rows. The Former
        // depends on this: it adds entry k of each without looking at frequencies.
        Values paired;
        for (std::size_t k : at) {
          paired.w.push_back(rows[m].w[k]);
          paired.re.push_back(rows[m].re[k]);
          paired.im.push_back(rows[m].im[k]);
        }
        rows[m] = std::move(paired);
      }
      Values out;
      form(dir, fro, rows, out);
      if (!PutValues(name, dir, fro, out)) return refused({});
      ++stored;
    }
  }
  // Without this the control record would remain with no values under it.
  if (stored == 0) {
    return refused({"No wave direction and Froude number is held by " +
                    (severity >= 0 ? "every variable of " + made : std::string("every rigid-body motion"))});
  }
  return left > 0 ? 1 : 0;
}

}  // namespace

// Gives one component of the motion at point P from the six rigid-body motions. A has 6 rows and 2
// columns per frequency, real then imaginary, stored column by column: for k = 1 heave lies at 14
// and 20. A is overwritten on the way. OUT receives 2N values, real and imaginary in turn.
void RIGTRF(int n, const float* p, float* a, const float* frq, float gravity, float depth, float dir, float froude,
            int mtype, int relabs, int amode, float* out) {
  const float beta = dir * 2.0f * resp::compute::kPi / 360.0f;
  // The wave elevation is taken from the heave row, so the relative motion is meaningful along the
  // vertical axis (AMODE 3). It must be done before the differentiation below, which then covers
  // the wave as well.
  if (relabs == 2) {
    const float xb = p[0] * std::cos(beta) + p[1] * std::sin(beta);
    for (int k = 0; k < n; ++k) {
      float wk = 0.0f;
      // A depth of zero or less means deep water, where the wave number is w squared over g;
      // otherwise it has to be iterated.
      if (depth <= 0.0f) {
        wk = frq[k] * frq[k] / gravity;
      } else {
        int it = 0;
        EFWNUM(frq[k], wk, gravity, depth, 1e-5f, it);
      }
      // Subtracts the wave exp(-i k xb), whose parts are cos and -sin, hence the plus sign on the
      // next line. With w = 0.5, g = 9.81 and xb = 50 the phase is 1.274 and the changes are -0.29
      // and +0.96.
      a[2 * k * 6 + 2] -= std::cos(wk * xb);
      a[(2 * k + 1) * 6 + 2] += std::sin(wk * xb);
    }
  }
  // 1 is acceleration and 3 velocity; 2, displacement, needs no factor. The encounter frequency is
  // used here, while the wave number above comes from the wave frequency.
  if (mtype == 1 || mtype == 3) {
    std::vector<float> we(frq, frq + n);
    ENCFRQ(n, froude, beta, we.data());
    for (int k = 0; k < n; ++k) {
      for (int r = 0; r < 6; ++r) {
        float& re = a[2 * k * 6 + r];
        float& im = a[(2 * k + 1) * 6 + r];
        const float w = we[static_cast<std::size_t>(k)];
        if (mtype == 3) {
          // The old real part is needed for the imaginary part after it has been overwritten.
          const float t = re;
          re = -w * im;
          im = w * t;
        } else {
          re *= -w * w;
          im *= -w * w;
        }
      }
    }
  }
  // Row of the relation motion = translation + rotation x lever arm, for small angles. For the
  // point (50, 0, 4) the z component is heave - 50 pitch and the x component surge + 4 pitch.
  std::array<float, 6> t{};
  const float x = p[0], y = p[1], z = p[2];
  switch (amode) {
    case 1: t = {1, 0, 0, 0, z, -y}; break;
    case 2: t = {0, 1, 0, -z, 0, x}; break;
    default: t = {0, 0, 1, y, -x, 0}; break;
  }
  MXMULT(t.data(), a, out, 1, 6, 2 * n);
}

// RNAMES holds NR names of 8 characters each, at most six. Number type and depth come from the
// first motion. Motions and point are looked up before the control record is written, so a failure
// there stores nothing; later failures are cleaned up by Combine. HEADINGS, in degrees, limits the
// directions formed.
void RVRIGM(std::string_view name, std::string_view descr, std::string_view point, const char* rnames, int nr,
            int mtype, int relabs, int amode, int keel, float& zpoint, int& ierr, std::span<const float> headings) {
  ierr = 0;
  nr = std::clamp(nr, 0, 6);
  if (nr < 1) return void(ierr = -1);
  const float g = resp::compute::Real("GRAVITY");
  std::vector<std::string> motions;
  for (int i = 0; i < nr; ++i) motions.push_back(FPadded(std::string_view(rnames + 8 * i, 8), 8));
  Control c;
  if (!GetControl(motions[0], c)) return void(ierr = -1);
  float p[3] = {0, 0, 0};
  {
    const resp::compute::DataSetGuard guard;
    // The point is kept in the common area. The block ends before the motions are read, which
    // needs the caller's data set current again.
    guard.Common();
    std::string txt(72, ' ');
    int st = 0;
    GETSPP(FPadded(point, 8), FText(txt), p, st);
    if (st != 0) return void(ierr = -1);
  }
  // Hands back the z of the point and goes on with (x, 0, 0). This mode also makes the variable
  // internal: Combine gets severity -1 and reports nothing left out.
  if (keel == 1) {
    zpoint = p[2];
    p[1] = 0.0f;
    p[2] = 0.0f;
  }
  // The order follows the MTYPE codes 1 to 3 that RIGTRF also uses.
  static constexpr const char* kTypes[] = {"RES-VAR-ACCEL", "RES-VAR-DISP", "RES-VAR-VELOCITY"};
  if (!PutControl(name, kTypes[std::clamp(mtype, 1, 3) - 1], descr, c.cpx, c.depth)) return void(ierr = -1);
  const Former form = [&](float dir, float fro, const std::vector<Values>& rows, Values& out) {
    const std::size_t n = rows[0].w.size();
    // Starts at zero, so a motion that was not named contributes nothing to the point.
    std::vector<float> a(12 * n, 0.0f), t(2 * n);
    for (std::size_t m = 0; m < rows.size(); ++m) {
      // The row follows from the name of the motion, so the order in which the motions are listed
      // does not matter.
      const auto row = static_cast<std::size_t>(Freedom(motions[m]) - 1);
      for (std::size_t k = 0; k < n; ++k) {
        a[2 * k * 6 + row] = rows[m].re[k];
        a[(2 * k + 1) * 6 + row] = rows[m].im[k];
      }
    }
    RIGTRF(static_cast<int>(n), p, a.data(), rows[0].w.data(), g, c.depth, dir, fro, mtype, relabs, amode, t.data());
    out.w = rows[0].w;
    for (std::size_t k = 0; k < n; ++k) {
      out.re.push_back(t[2 * k]);
      out.im.push_back(t[2 * k + 1]);
    }
  };
  ierr = Combine(name, motions, keel == 1 ? -1 : 2, form, headings);
}

void RVDER1(std::string_view name, std::string_view descr, std::string_view source, int& ierr) {
  Derivative(1, name, descr, source, ierr);
}

void RVDER2(std::string_view name, std::string_view descr, std::string_view source, int& ierr) {
  Derivative(2, name, descr, source, ierr);
}

// NAMES holds N names of 72 characters each, and FACTORS[m] belongs to the m-th of them, so the
// two lists must keep the same order. Number type and depth are those of the first variable.
void RVCOMB(std::string_view name, std::string_view descr, const char* names, const float* factors, int n, int& ierr) {
  ierr = 0;
  if (n < 1) return void(ierr = -1);
  std::vector<std::string> vars;
  for (int i = 0; i < n; ++i) vars.push_back(FPadded(Trimmed(std::string_view(names + 72 * i, 72)), 8));
  Control c;
  if (!GetControl(vars[0], c) || !PutControl(name, "RES-VAR-GENERAL", descr, c.cpx, c.depth)) return void(ierr = -1);
  const Former form = [&](float, float, const std::vector<Values>& rows, Values& out) {
    out.w = rows[0].w;
    out.re.assign(out.w.size(), 0.0f);
    out.im.assign(out.w.size(), 0.0f);
    for (std::size_t m = 0; m < rows.size(); ++m) {
      for (std::size_t k = 0; k < out.w.size(); ++k) {
        // Works by position because Combine has lined up the rows. Factors 2 and -3 on real parts
        // 1.5 and 0.1 give 2.7.
        out.re[k] += factors[m] * rows[m].re[k];
        out.im[k] += factors[m] * rows[m].im[k];
      }
    }
  };
  ierr = Combine(name, vars, 2, form);
}

// Sorts KEY2 within runs of rows whose KEY1 differ by at most TOL from the row before, ascending
// for OPT 1, otherwise descending. KEY1 is not moved and must already be in order. IDX gets the
// old positions counted from 1: KEY1 {0, 0, 90} and KEY2 {0.9, 0.4, 0.5} with OPT 1 give KEY2
// {0.4, 0.9, 0.5} and IDX {2, 1, 3}.
void USRSRT(int opt, float tol, int n, const float* key1, float* key2, int* idx) {
  std::iota(idx, idx + std::max(n, 0), 1);
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && std::fabs(key1[b] - key1[b - 1]) <= tol) ++b;
    std::vector<std::pair<float, int>> run;
    for (int i = a; i < b; ++i) run.emplace_back(key2[i], idx[i]);
    std::stable_sort(run.begin(), run.end(),
                     [opt](const auto& x, const auto& y) { return opt == 1 ? x.first < y.first : x.first > y.first; });
    for (int i = a; i < b; ++i) {
      key2[i] = run[static_cast<std::size_t>(i - a)].first;
      idx[i] = run[static_cast<std::size_t>(i - a)].second;
    }
    a = b;
  }
}

// Stores typed rows in any order as a variable. The rows are ordered and checked as a whole before
// the control record is written, so a refused table leaves nothing behind; a failure while storing
// a run sets IERR but keeps the other runs.
void RVUSER(std::string_view name, std::string_view descr, float depth, std::string_view speedopt, int& ierr) {
  ierr = 0;
  const bool speed = Trimmed(speedopt) == "Speed-included";
  std::vector<float> fro, dir, w, re, im;
  bool ok = true;
  if (speed) {
    ok = ui::GetRealColumn("SFronu", fro, kMaxRows) && ui::GetRealColumn("SUDir", dir, kMaxRows) &&
         ui::GetRealColumn("SUFreq", w, kMaxRows) && ui::GetRealColumn("SReal", re, kMaxRows) &&
         ui::GetRealColumn("SImag", im, kMaxRows);
  } else {
    ok = ui::GetRealColumn("UDir", dir, kMaxRows) && ui::GetRealColumn("UFreq", w, kMaxRows) &&
         ui::GetRealColumn("Real", re, kMaxRows) && ui::GetRealColumn("Imag", im, kMaxRows);
  }
  if (!ok) return void(ierr = 1);
  // Columns can differ in length; only rows filled in all of them count.
  std::size_t m = std::min({dir.size(), w.size(), re.size(), im.size()});
  if (speed) m = std::min(m, fro.size());
  // Without speed all rows get Froude number 0 and so fall into one Froude number run.
  if (!speed) fro.assign(m, 0.0f);
  if (m == 0) {
    Refuse({"No values for a user specifed response", "variable given. The variable is not stored"});
    return void(ierr = 1);
  }
  for (auto* v : {&fro, &dir, &w, &re, &im}) v->resize(m);
  std::vector<std::size_t> o;
  const std::vector<UserRun> runs = OrderUserRows(fro, dir, w, o);
  // Froude numbers and directions are not reordered: from here on they are taken from the runs.
  for (auto* v : {&w, &re, &im}) {
    std::vector<float> t(m);
    for (std::size_t i = 0; i < m; ++i) t[i] = (*v)[o[i]];
    v->swap(t);
  }
  if (RefusesRows(name, speed, runs, w)) return void(ierr = 1);
  if (!PutControl(name, speed ? "RES-VAR-USER-FWS" : "RES-VAR-USER", descr, 1, depth)) return void(ierr = 1);
  int froude_numbers = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const UserRun& r = runs[k];
    const auto part = [&](const std::vector<float>& v) {
      return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(r.begin),
                                v.begin() + static_cast<std::ptrdiff_t>(r.end));
    };
    Values v{part(w), part(re), part(im)};
    if (PutValues(name, r.dir, r.fro, v)) {
      // The direction enters the wave-direction table only once values exist for it.
      EnterDirection(r.dir);
    } else {
      ierr = 1;
    }
    // Runs of one Froude number follow each other and carry the identical value, so a change marks
    // a new one. Runs at (0, 0), (0, 90) and (0.1, 90), Froude number first, count 2.
    if (k == 0 || runs[k - 1].fro != r.fro) ++froude_numbers;
  }
  if (speed) resp::compute::SetIntAt("FORWARD SPEED", resp::compute::CurrentDataSet(), froude_numbers);
}

// Extends a variable of a body symmetric about its centreline to the other side: values at d are
// copied to 360 - d with the sign that belongs to the name. Names without a sign and variables
// without data are skipped and do not count as errors.
void MIRRVA(int n, const char* names, int& ierr) {
  ierr = 0;
  const float tol = resp::compute::Real("TOLER DIR DEG");
  for (int i = 0; i < n; ++i) {
    const std::string full = FPadded(std::string_view(names + 20 * i, 20), 20);
    const std::string t = Trimmed(full);
    int sign = 0;
    // Longitudinal and vertical components and pitch are the same for waves from either side; the
    // transverse one, roll and yaw change sign. The numbered forces follow the same pattern, odd
    // alike and even opposite.
    if (t == "SURGE" || t == "HEAVE" || t == "PITCH" || t == "FORCE1" || t == "FORCE3" || t == "FORCE5") sign = 1;
    if (t == "SWAY" || t == "ROLL" || t == "YAW" || t == "FORCE2" || t == "FORCE4" || t == "FORCE6") sign = -1;
    // The last character of such a name decides in the same way: 1, 3 or 5 keeps the sign,
    // anything else reverses it.
    if (resp::compute::Begins(t, "SECL")) sign = (t.back() == '1' || t.back() == '3' || t.back() == '5') ? 1 : -1;
    if (sign == 0) continue;
    Pairs p;
    if (!GetPairs(t, p)) continue;
    for (float fro : p.fros) {
      // The list was read before anything was stored, so directions added by this loop are not
      // mirrored in turn.
      for (auto it = p.dirs.rbegin(); it != p.dirs.rend(); ++it) {
        const float d = *it;
        // These lie on the centreline and are their own mirror images, 0 and 360 being the same
        // heading.
        if (std::fabs(d) <= tol || std::fabs(d - 180.0f) <= tol || std::fabs(d - 360.0f) <= tol) continue;
        Values v;
        if (!GetValues(t, d, fro, v)) continue;
        const float to = 360.0f - d;
        EnterDirection(to);
        for (std::size_t k = 0; k < v.w.size(); ++k) {
          v.re[k] *= static_cast<float>(sign);
          v.im[k] *= static_cast<float>(sign);
        }
        if (!PutValues(t, to, fro, v)) {
          ierr = 1;
          continue;
        }
        // The fields of $ signs are filled in the order of the text, so each number has to follow
        // the piece that holds its field.
        MSGPUT("Response variable");
        MSGATX(1, t);
        MSGATX(1, "for Froude number: $.$$$");
        MSGREA(fro);
        MSGPUT("and direction: $$$.$$");
        MSGREA(d);
        MSGPUT("is mirrored onto direction $$$.$$");
        MSGREA(to);
        MSGUSE(0);
      }
    }
  }
}

// Replaces the rows of an existing variable at one direction and one Froude number. All checks
// come before the first write, so a refused edit leaves the stored rows and the description as
// they were.
void EDIRVA(std::string_view name, std::string_view descr, int& ierr) {
  ierr = 0;
  Control c;
  Pairs p;
  if (!GetControl(name, c) || !GetPairs(name, p) || p.fros.empty()) return void(ierr = 1);
  // With a single Froude number there is nothing to choose, and the "Froud" value is not even
  // read.
  float fro = p.fros[0], dir = 0.0f;
  if (p.fros.size() > 1) {
    float chosen = 0.0f;
    if (!resp::compute::GetReal("Froud", chosen)) return void(ierr = 1);
    const std::optional<float> own = NamedFroude(p.fros, chosen);
    if (!own) {
      MSGPUT("Response variable");
      MSGATX(1, Trimmed(name));
      MSGATX(1, "has no Froude number");
      MSGARE(1, chosen, "Pretty", 6);
      MSGPUT("The reponse variable is not changed");
      MSGUSE(2);
      return void(ierr = 1);
    }
    fro = *own;
  }
  std::vector<float> w, re, im;
  // The rows as given, beyond the limit too: rows typed at stored
  // frequencies may bring them back within it.
  if (!resp::compute::GetReal("WavDir", dir) || !ui::GetRealColumn("Freq", w, kMaxRows) ||
      !ui::GetRealColumn("RPart", re, kMaxRows) || !ui::GetRealColumn("IPart", im, kMaxRows)) {
    return void(ierr = 1);
  }
  // The direction in the dialog may be a rounded one; this turns it back into the stored value, or
  // the rows would go in as a new direction next to the old one.
  dir = NamedDirection(p.dirs, dir);
  const std::size_t m = std::min({w.size(), re.size(), im.size()});
  if (m == 0) {
    Refuse({"All values of the response variable removed", "The reponse variable is not changed"});
    return void(ierr = 1);
  }
  // Each frequency once: a row typed at a stored frequency replaces the
  // stored row.
  std::vector<resp::compute::KeyedRow> given;
  for (std::size_t i = 0; i < m; ++i) given.push_back({w[i], re[i], im[i]});
  resp::compute::JoinedRows joined = resp::compute::JoinTypedRows(resp::compute::StoredRows(name, dir, fro), given,
                                                                  resp::compute::FrequencyTolerance());
  if (joined.repeated) {
    resp::compute::RefuseRepeated(*joined.repeated, {"The response variable is not changed"});
    return void(ierr = 1);
  }
  // Counted after the joining, so rows that replaced stored ones are not counted twice.
  if (joined.rows.size() > static_cast<std::size_t>(resp::kMaxFrequencies)) {
    resp::compute::RefuseTooMany("Response variable " + Trimmed(name), dir,
                                 p.fros.size() > 1 ? std::optional<float>(fro) : std::nullopt,
                                 static_cast<int>(joined.rows.size()), "The response variable is not changed");
    return void(ierr = 1);
  }
  // Stable, so that a repeated stored frequency which was given back unchanged keeps its rows in
  // their order.
  std::stable_sort(joined.rows.begin(), joined.rows.end(), [](const auto& a, const auto& b) { return a.w < b.w; });
  Values v;
  for (const resp::compute::KeyedRow& r : joined.rows) {
    v.w.push_back(r.w);
    v.re.push_back(r.a);
    v.im.push_back(r.b);
  }
  // The type is written back unchanged; of the control record only the description can differ.
  if (!PutControl(name, c.type, descr, c.cpx, c.depth) || !PutValues(name, dir, fro, v)) return void(ierr = 1);
  // Said only after the storing succeeded, since the message states that rows were replaced.
  resp::compute::SayReplaced(joined.replaced);
}

namespace {
// The hundredth of a degree of DEGREES into KEY: the environment's key of
// a direction; false beyond any direction.
bool Hundredth(float degrees, long long& key) {
  // The negated test also turns away a value that is not a number, and the bound keeps a hundred
  // times the value well inside the range of the rounding below.
  if (!(std::fabs(degrees) < 1e9f)) return false;
  key = std::llround(100.0 * degrees);
  return true;
}
}  // namespace

// Rounds to the hundredth: 12.3456 becomes key 1235 and is shown as 12.35. A value for which no
// key can be formed is returned as it is.
float ShownDirection(float degrees) {
  long long key = 0;
  if (!Hundredth(degrees, key)) return degrees;
  const float d = static_cast<float>(key) / 100.0f;
  return d == 0.0f ? 0.0f : d;
}

// Finds the stored direction with the same hundredth as CHOSEN, the nearest if there are several:
// from {45.004, 45.001} the choice 45.00 gives 45.001. With no match CHOSEN itself is returned,
// which lets an edit add a new direction.
float NamedDirection(const std::vector<float>& dirs, float chosen) {
  float named = chosen;
  double nearest = INFINITY;
  long long want = 0, key = 0;
  if (!Hundredth(chosen, want)) return chosen;
  for (float d : dirs) {
    if (!Hundredth(d, key) || key != want) continue;
    const double off = std::fabs(static_cast<double>(d) - chosen);
    if (off < nearest) nearest = off, named = d;
  }
  return named;
}

// Gives the stored number nearest to CHOSEN within the tolerance, the first in the list on a tie.
// An empty result means none is close enough, and unlike a direction it is not replaced by CHOSEN:
// the caller must refuse.
std::optional<float> NamedFroude(const std::vector<float>& fros, float chosen) {
  const float tol = resp::compute::Real("TOLER FROUDE");
  std::optional<float> named;
  for (float f : fros) {
    const float off = std::fabs(f - chosen);
    if (off <= tol && (!named || off < std::fabs(*named - chosen))) named = f;
  }
  return named;
}

// Carries out a create request from the dialog values. Each kind reads only its own values, checks
// that what it refers to exists, and then calls its builder. STATUS is 0 or 1; reasons are given
// as messages.
void CRERVA(int& status) {
  status = 0;
  std::string name, descr, rtype;
  if (!resp::compute::GetText("Name", name, 8) || !resp::compute::GetText("Descr", descr, 72) ||
      !resp::compute::GetText("RType", rtype, 20)) {
    return void(status = 1);
  }
  // Checked before anything else is read, because the builders write under NAME without asking
  // whether it is taken.
  if (Exists(name)) {
    Refuse({"Response variable $$$$$$$$ already exist", "Combination terminated"}, name);
    return void(status = 1);
  }
  static constexpr std::string_view kKinds[] = {"Combined Motion", "First Derivated", "General Combination",
                                                "Second Derivated", "User Specified"};
  // Gives the position in the list counted from 1, so the order of kKinds has to match the case
  // numbers below.
  const int kind = WFABBR(Trimmed(rtype), kKinds, 5);
  int ierr = 0;
  switch (kind) {
    case 1: {
      std::string point, mtype, relabs, amode = "Z";
      std::vector<std::string> motions;
      if (!resp::compute::GetText("PoiNam", point, 8)) return void(status = 1);
      bool found = false;
      {
        const resp::compute::DataSetGuard guard;
        // Points are kept in the common area, while the motions are looked up later in the data
        // set the guard brings back.
        guard.Common();
        found = EFFEXT("SPP.NAM", " ", FPadded(point, 8));
      }
      if (!found) {
        Refuse({"Specific point $$$$$$$$ does not exist", "Please use the CREATE SPECIFIC-POINT command"}, point);
        return void(status = 1);
      }
      // A motion named that matches none leaves no combination: it would
      // lack that term.
      const std::vector<std::string> unmatched = ui::UnmatchedValues("ResNam");
      if (!unmatched.empty()) {
        for (const std::string& m : unmatched) MSGPLN("Rigid body motion " + Upper(Trimmed(m)) + " does not exist", 2);
        Refuse({"Combination terminated"});
        return void(status = 1);
      }
      if (!resp::compute::GetTexts("ResNam", motions, 8, 6) || motions.empty()) {
        Refuse({"No rigid body response variables selected", "Combination terminated"});
        return void(status = 1);
      }
      if (!resp::compute::GetText("MType", mtype, 20) || !resp::compute::GetText("RelAbs", relabs, 20)) {
        return void(status = 1);
      }
      // The order gives the codes RVRIGM expects: 1 acceleration, 2 displacement, 3 velocity.
      static constexpr std::string_view kTypes[] = {"Acceleration", "Displacement", "Velocity"};
      static constexpr std::string_view kRel[] = {"Absolute", "Relative"};
      static constexpr std::string_view kAxes[] = {"X", "Y", "Z"};
      const int mt = WFABBR(Trimmed(mtype), kTypes, 3), ra = WFABBR(Trimmed(relabs), kRel, 2);
      if (mt < 1 || ra < 1) return void(status = 1);
      // A relative motion is always taken along z, since the wave is subtracted from heave; the
      // axis is asked for only with an absolute motion.
      int am = 3;
      if (ra == 1) {
        if (!resp::compute::GetText("AMode", amode, 20)) return void(status = 1);
        am = WFABBR(Trimmed(amode), kAxes, 3);
        if (am < 1) return void(status = 1);
      }
      std::string list;
      for (const auto& m : motions) list += FPadded(m, 8);
      float z = 0.0f;
      RVRIGM(name, descr, point, list.data(), static_cast<int>(motions.size()), mt, ra, am, 0, z, ierr);
      break;
    }
    case 2:
    case 4: {
      std::string source;
      if (!resp::compute::GetText(kind == 2 ? "FirNam" : "SecNam", source, 8)) return void(status = 1);
      if (!Exists(source)) {
        Refuse({"Response variable $$$$$$$$ does not exist", "Derivation terminated"}, source);
        return void(status = 1);
      }
      if (kind == 2) {
        RVDER1(name, descr, source, ierr);
      } else {
        RVDER2(name, descr, source, ierr);
      }
      break;
    }
    case 3: {
      std::vector<std::string> vars;
      std::vector<float> factors;
      if (!ui::GetTextColumn("GResp", vars, 72, 2000)) return void(status = 1);
      std::string list;
      for (auto& v : vars) {
        // Stored names are looked up in upper case, so the name is converted before the test and
        // passed on in that form.
        v = Upper(v);
        if (!Exists(Trimmed(v))) {
          Refuse({"Response variable $$$$$$$$ does not exist", "Combination terminated"}, Trimmed(v));
          return void(status = 1);
        }
        list += FPadded(v, 72);
      }
      if (!ui::GetRealColumn("Fact", factors, 2000) || factors.empty()) {
        Refuse({"No response variables selected", "Combination terminated"});
        return void(status = 1);
      }
      // Names and factors are matched by position; a name without a factor, or the reverse, at the
      // end of the longer list is not used.
      const int n = static_cast<int>(std::min(factors.size(), vars.size()));
      if (n < 1) {
        Refuse({"No response variables selected", "Combination terminated"});
        return void(status = 1);
      }
      RVCOMB(name, descr, list.data(), factors.data(), n, ierr);
      break;
    }
    case 5: {
      std::string opt, sdepth;
      float depth = 0.0f;
      if (!resp::compute::GetText("Spedopt", opt, 20)) return void(status = 1);
      const bool s = Trimmed(opt).substr(0, 1) == "S";
      if (!resp::compute::GetReal(s ? "SDepth" : "Depth", depth)) return void(status = 1);
      RVUSER(name, descr, depth, opt, ierr);
      break;
    }
    default:
      MSGPUT("Error in calling S/R CRERVA. Type of response");
      MSGPUT("varialble requested $$. No variable created");
      MSGINT(kind);
      MSGUSE(5);
      return void(status = 1);
  }
  // A combination formed with some directions left out also comes back as 1, so a status of 1 does
  // not prove that nothing was stored. That is why the existence of NAME is tested afresh here
  // instead of relying on the status.
  status = ierr == 0 ? 0 : 1;
  // What a refused request stored stays: the command is journaled so.
  if (Exists(name)) rt::NoteChange();
}
