// Workability analyses, long-term fatigue and speed-reduction curves.
#include "response/store/workability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/sn_curves.h"
#include "numerics/gamma.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/long_term.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/response_spectra.h"
#include "response/store/finite.h"
#include "response/store/long_term.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"

namespace {

using resp::compute::LtDirection;
using resp::compute::Trimmed;
using resp::compute::Work;

// Upper limit passed to the readers of directions, response names and allowable levels.
constexpr int kMaxSelect = 2000;
// Shared by the reader in CRESPR and the buffers in SPDDIR: raising it in one place alone would
// let a stored curve outgrow the arrays it is read back into.
constexpr int kMaxCurvePoints = 10;

// The lines together form one message, and FIELD is handed over once, so the lines may hold at
// most one text placeholder. An empty FIELD leaves it out.
void Say(std::initializer_list<const char*> lines, int severity, std::string_view field = {}) {
  for (const char* l : lines) MSGPUT(l);
  if (!field.empty()) MSGTXT(Trimmed(field));
  MSGUSE(severity);
}

// The spreading weights of every direction of the work area over the
// directions TFDIRS of a transfer function; false when a set-up fails.
bool Spread(const std::vector<float>& tfdirs) {
  // PairValue reads these directions from the work area, so Spread has to run for a response
  // before its first PairValue, and again whenever the response changes.
  Work().tfdirs = tfdirs;
  for (LtDirection& ld : Work().dirs) {
    // Zeroed before the skip below, so that a direction without spreading still gives STRDIR an
    // array of the length of TFDIRS and no weights of an earlier response.
    ld.spread.assign(tfdirs.size(), 0.0f);
    if (ld.sprname == "NONE" || ld.pair_tz.empty()) continue;
    std::string typ(16, ' ');
    int st = 0;
    STRSPR(ld.angle, static_cast<int>(tfdirs.size()), tfdirs.data(), ld.sprname, FText(typ), ld.spread.data(), st);
    if (st != 0) return false;
  }
  return true;
}

// The short-term value of pair P of direction LD for RESP at FRO.
bool PairValue(std::string_view resp, const LtDirection& ld, std::size_t p, float fro, float& sig, float& tz) {
  // SIG comes back per unit of significant wave height: the callers multiply it by the height of
  // the sea state. Sea states sharing a pair therefore need one evaluation only.
  const std::vector<float>& tfdirs = Work().tfdirs;
  float tzsea = 0;
  int st = 0;
  STRDIR(resp, ld.angle, fro, static_cast<int>(tfdirs.size()), tfdirs.data(), ld.spname[p], ld.sprname,
         ld.spread.data(), 0, tzsea, tz, sig, st);
  return st == 0;
}

void NotAnalysed(std::string_view name) {
  MSGPUT("Response variable $$$$$$$$ is not analysed");
  MSGTXT(Trimmed(name));
  MSGUSE(2);
}

}  // namespace

// For each response and direction, sums the probabilities of the sea states whose response stays
// within its level. Work().dirs must already hold the NDIR directions in the order of DIR, which
// is why CREWOR calls ENVDIR first. IERR 0 when all is stored; 1 when a variable was skipped or
// the control record could not be written; -1 when the analysis was broken off. Rows stored before
// a break stay.
void WRKCMP(std::string_view name, std::string_view descr, int nresp, const char* resp, const float* allow, int ndir,
            const float* dir, const char* stanam, const float* spar3, int& ierr) {
  ierr = 0;
  auto& work = Work();
  // The names lie 72 characters apart, while the store is keyed by 8.
  auto var = [&](int r) { return FPadded(Trimmed(std::string_view(resp + 72 * r, 72)), 8); };
  std::vector<float> tfdirs, fros;
  if (nresp < 1 || !resp::compute::GetTfPairs(var(0), tfdirs, fros) || fros.empty()) {
    NotAnalysed(nresp < 1 ? "" : var(0));
    return void(ierr = 1);
  }
  // The first variable sets the Froude number for all of them, so that the combined result refers
  // to one speed. Without a readable first variable nothing is analysed.
  const float fro = fros.front();
  // One flag per direction and sea state, shared by all responses: it starts at 1, and a single
  // exceedance by any response clears it for good.
  std::vector<std::vector<int>> ok(static_cast<std::size_t>(ndir));
  for (int d = 0; d < ndir; ++d)
    ok[static_cast<std::size_t>(d)].assign(work.dirs[static_cast<std::size_t>(d)].hs.size(), 1);
  bool control = false;
  // Whether every response variable was analysed: the combined result
  // counts a sea state only where all are known to be within their levels.
  bool every = true;
  std::vector<float> w(static_cast<std::size_t>(ndir));
  for (int r = 0; r < nresp; ++r) {
    resp::compute::TfControl c;
    std::vector<float> rd, rf;
    if (!resp::compute::GetTfControl(var(r), c) || !resp::compute::GetTfPairs(var(r), rd, rf)) {
      NotAnalysed(var(r));
      ierr = 1;
      every = false;
      continue;
    }
    // Drift ends the whole request, unlike a variable that cannot be read, which is passed over.
    if (resp::compute::IsDrift(c.type)) {
      Say({"Cannot included drift forces in a workability analysis"}, 0);
      return void(ierr = -1);
    }
    MSGPUT("Response variable $$$$$$$$ is analysed");
    MSGTXT(Trimmed(var(r)));
    MSGUSE(0);
    if (!Spread(rd)) return void(ierr = -1);
    bool failed = false;
    // Filled in the order of the pairs, so that ld.pair[s] indexes it directly in the summation
    // below.
    std::vector<std::vector<float>> sig(static_cast<std::size_t>(ndir));
    for (int d = 0; d < ndir && !failed; ++d) {
      const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      for (std::size_t p = 0; p < ld.pair_tz.size() && !failed; ++p) {
        float s = 0, tz = 0;
        failed = !PairValue(var(r), ld, p, fro, s, tz);
        sig[static_cast<std::size_t>(d)].push_back(s);
      }
    }
    if (failed) {
      NotAnalysed(var(r));
      ierr = 1;
      every = false;
      continue;
    }
    for (int d = 0; d < ndir; ++d) {
      const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      float sum = 0.0f;
      for (std::size_t s = 0; s < ld.hs.size(); ++s) {
        const float resp_value = ld.hs[s] * sig[static_cast<std::size_t>(d)][static_cast<std::size_t>(ld.pair[s])];
        // A response equal to its level counts as workable. With height 4 and 0.5 per metre the
        // response is 2.0: a level of 2.0 adds the probability, a level of 1.9 clears the flag. A
        // NaN compares false and so counts as an exceedance.
        if (resp_value <= allow[r]) {
          sum += ld.prob[s];
        } else {
          ok[static_cast<std::size_t>(d)][s] = 0;
        }
      }
      w[static_cast<std::size_t>(d)] = sum;
    }
    // The control record is written once, ahead of the first result row, and only after a variable
    // has been evaluated: if none can be, no empty analysis is left behind.
    if (!control) {
      std::string txt = FPadded(descr, 72);
      std::vector<float> dirs(dir, dir + ndir), occ(spar3, spar3 + ndir);
      std::string sca(stanam, stanam + 8 * ndir);
      int n = ndir, st = 0;
      WACACC("PUT", FPadded(name, 8), FText(txt), n, dirs.data(), sca.data(), 8, occ.data(), st);
      if (st != 0) {
        NotAnalysed(var(r));
        return void(ierr = 1);
      }
      control = true;
    }
    int n = ndir, st = 0;
    PUTWAC(FPadded(name, 8), var(r), allow[r], n, w.data(), st);
    if (st != 0) return void(ierr = -1);
    rt::NoteChange();
  }
  if (nresp >= 2 && control && !every) {
    resp::NotKept({"The combined workability of " + Trimmed(name) + ":",
                   "not every response variable of it is analysed", "No combined result is stored"});
  } else if (nresp >= 2 && control) {
    // The combined share cannot be had from the single ones. Take probabilities 0.5, 0.3 and 0.2,
    // the first response exceeding in the third state and the second in the second: singly they
    // give 0.8 and 0.7, together 0.5.
    for (int d = 0; d < ndir; ++d) {
      const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      float sum = 0.0f;
      for (std::size_t s = 0; s < ld.hs.size(); ++s) {
        if (ok[static_cast<std::size_t>(d)][s] == 1) sum += ld.prob[s];
      }
      w[static_cast<std::size_t>(d)] = sum;
    }
    int n = ndir, st = 0;
    // The row has room for one level and takes that of the last variable, although the flags were
    // set with each variable's own.
    PUTWAC(FPadded(name, 8), "WAA_COMB", allow[nresp - 1], n, w.data(), st);
    if (st != 0) ierr = -1;
  }
}

// Reads and checks the whole request before anything is computed, then lets ENVDIR prepare the
// directions and WRKCMP form and store the results. STATUS becomes 1 even when WRKCMP skipped only
// some of the variables, so rows may have been stored all the same.
void CREWOR(std::string_view action, int& status) {
  (void)action;
  status = 0;
  const float l = resp::compute::RealAt("CHAR LENGTH", resp::compute::CurrentDataSet(), 1.0f);
  const float gravity = resp::compute::Real("GRAVITY"), toltz = resp::compute::Real("TOLERANCE TZ");
  std::string name, descr;
  std::vector<std::string> resp;
  if (!resp::compute::GetText("Name", name, 8) || !resp::compute::GetText("Descr", descr, 72)) {
    return void(status = 1);
  }
  if (!resp::compute::GetTexts("Resp", resp, 72, kMaxSelect) || resp.empty()) {
    Say({"No response variables specified"}, 2);
    return void(status = 1);
  }
  std::string list;
  std::vector<std::string> named;
  for (std::string& r : resp) {
    r = Upper(Trimmed(r));
    if (!EFFEXT("TRC.NAM", " ", FPadded(r, 8))) {
      Say({"Response variable $$$$$$$$ does not exist", "Combination terminated"}, 2, r);
      return void(status = 1);
    }
    // One result row is kept per variable: a second would overwrite the
    // first one's result and leave its limit.
    if (std::find(named.begin(), named.end(), FPadded(r, 8)) != named.end()) {
      Say({"Response variable $$$$$$$$ is named twice in the analysis", "Combination terminated"}, 2, r);
      return void(status = 1);
    }
    named.push_back(FPadded(r, 8));
    // WRKCMP steps through this list 72 characters at a time, hence the wider padding than in the
    // key.
    list += FPadded(r, 72);
  }
  std::vector<float> allow, dirs;
  if (!resp::compute::GetReals("Allow", allow, kMaxSelect)) return void(status = 1);
  if (!resp::compute::GetReals("WavDir", dirs, kMaxSelect) || dirs.empty()) {
    Say({"No wave directions selected."}, 2);
    return void(status = 1);
  }
  // Missing levels repeat the last one given and surplus ones are dropped: levels 2 and 5 for
  // three responses become 2, 5, 5. With none given every level is 0.
  allow.resize(resp.size(), allow.empty() ? 0.0f : allow.back());
  const int ndir = static_cast<int>(dirs.size());
  std::vector<char> stanam(static_cast<std::size_t>(ndir) * 8, ' ');
  std::vector<float> spar3(static_cast<std::size_t>(ndir), 0.0f);
  int ierr = 0;
  ENVDIR(2, ndir, dirs.data(), toltz, gravity, l, stanam.data(), spar3.data(), ierr);
  if (ierr == 0) {
    WRKCMP(name, descr, static_cast<int>(resp.size()), list.data(), allow.data(), ndir, dirs.data(), stanam.data(),
           spar3.data(), ierr);
  }
  if (ierr != 0) status = 1;
  resp::compute::EndRequest();
}

// Damage for a Weibull distribution of scale X and shape B over N cycles, on an S-N curve of two
// slopes meeting at s0. With z = (s0/x)^b it is N times the sum of x^m0 / 10^loga0 Gamma(1 + m0/b,
// z) for the part above s0 and x^m1 / 10^loga1 times the lower gamma function for the part below.
// IERR 1 without an aligned tail, 2 or 3 when the gamma function of the first or second slope
// fails; DAMAGE is then 0.
void DAMGAM(float x, float b, float n, const float* par, const char* opt, int optlen, float& damage, int& ierr,
            std::string* report) {
  ierr = 0;
  damage = 0.0f;
  const std::string t1(opt, 3), t2(opt + optlen, 3);
  const bool a1 = t1 == "Ali", a2 = t2 == "Ali";
  if (!a1 && !a2) return void(ierr = 1);
  // No response does no damage and is no error; the logarithm and the division by X below need it
  // positive.
  if (x <= 0.0f) return;
  const double m0 = par[0], s0 = par[1], loga0 = par[3], m1 = par[4], loga1 = par[7];
  const double lx = std::log(static_cast<double>(x)), ln10 = std::log(10.0);
  const double z = std::pow(s0 / x, static_cast<double>(b));
  // The logarithm of z, formed apart from z because the lower gamma integral takes its limits as
  // logarithms.
  const double lz = static_cast<double>(b) * (std::log(std::abs(s0)) - lx);
  // Each segment's gamma functions in a trial of their own: a slope the
  // family cannot evaluate forms no damage.
  const auto segment = [&](int code, const auto& gammas, double& g) {
    num::ErrorTrial trial(num::ErrorTrial::Warnings::kDeliver);
    g = gammas();
    if (!trial.failed()) return true;
    if (report != nullptr) *report = trial.report();
    ierr = code;
    return false;
  };
  // With both tails aligned one slope covers the whole range, and the limit 0 turns the incomplete
  // function into the complete one. For m0 = 4 and b = 2 that is Gamma(3) = 2, so the damage is 2
  // n x^4 / 10^loga0.
  const bool one = a1 && a2;
  double g0 = 0.0;
  if (!segment(
          2, [&] { return DGAMIC(1.0 + m0 / b, one ? 0.0 : z); }, g0))
    return;
  // Each share X^m / A G formed in logarithms, so that neither overflows
  // apart.
  double d = g0 == 0 ? 0.0 : std::copysign(std::exp(m0 * lx - loga0 * ln10 + std::log(std::abs(g0))), g0);
  // The lower term is left out for a single slope, already integrated from 0, and for a horizontal
  // first option with an aligned second, where ranges below s0 do no damage.
  if (!one && !(t1 == "Hor" && a2)) {
    // The lower function Gamma(a) - Gamma(a, z) formed directly: for a
    // steep slope the two are near each other and their difference keeps
    // no digit.
    const double a = 1.0 + m1 / b, lg1 = num::LogGammaIntegral(a, -std::numeric_limits<double>::infinity(), lz);
    // Minus infinity is let through: it means an empty integral, and the exponential below makes
    // it a zero share.
    if (std::isnan(lg1) || lg1 == std::numeric_limits<double>::infinity()) {
      if (report != nullptr) *report = "its lower incomplete gamma function has no finite value";
      return void(ierr = 3);
    }
    d += std::exp(m1 * lx - loga1 * ln10 + lg1);
  }
  // A sum too large for a float arrives as infinity with IERR 0; LTFCMP tests for that itself.
  damage = static_cast<float>(n * d);
}

// Long-term fatigue of one response on one S-N curve: damage per sea state, summed by probability
// within a direction, then over the directions for each Froude number. Needs Work().dirs prepared
// for DIR. IERR 1 when this response is refused, -1 when the caller should stop altogether.
void LTFCMP(std::string_view resp, std::string_view snc, int ndir, const float* dir, const char* stanam, int& ierr) {
  ierr = 0;
  auto& work = Work();
  const float toltz = resp::compute::Real("TOLERANCE TZ");
  const int ispeed = resp::compute::IntAt("SPEED_REDUCT", 1);
  std::string typ(72, ' '), txt(72, ' '), opt(2 * 72, ' ');
  std::vector<float> par(10, 0.0f);
  float thi[3] = {0, 0, 0};
  int npar = 10, st = 0;
  {
    // The curve is read from the common area; the block ends the guard before the transfer
    // functions are read below.
    const resp::compute::DataSetGuard guard;
    guard.Common();
    EFGSNC(FPadded(snc, 8), FText(typ), FText(txt), FText(opt), par.data(), npar, thi, st);
  }
  if (st != 0) {
    NotAnalysed(resp);
    return void(ierr = 1);
  }
  // The same test as in DAMGAM, made once here, so that its code 1 cannot arise in the loop, which
  // looks for 2 and 3 only.
  if (opt.substr(0, 3) != "Ali" && opt.substr(72, 3) != "Ali") {
    MSGPUT("S-N curve $$$$$$$$ has no tail aligned with a segment");
    MSGTXT(Trimmed(snc));
    MSGPUT("No long term fatigue is computed for $$$$$$$$");
    MSGTXT(Trimmed(resp));
    MSGUSE(2);
    return void(ierr = 1);
  }
  std::vector<float> tfdirs, fros;
  resp::compute::TfControl c;
  if (!resp::compute::GetTfControl(resp, c) || !resp::compute::GetTfPairs(resp, tfdirs, fros) || fros.empty()) {
    NotAnalysed(resp);
    return void(ierr = 1);
  }
  if (resp::compute::IsDrift(c.type)) {
    Say({"Cannot include drift forces in a fatigue analysis"}, 0);
    return void(ierr = -1);
  }
  if (!Spread(tfdirs)) return void(ierr = -1);
  // Under speed reduction the speed follows from each sea state, so one pass is made, filed under
  // the first Froude number; otherwise each Froude number gets a pass and a total of its own.
  const std::vector<float> loop = ispeed == 1 ? std::vector<float>{fros.front()} : fros;
  std::vector<float> tdm(loop.size(), 0.0f);
  // A sea state that cannot be had, or a damage that overflows, leaves no
  // partial result: its control record would show no damage.
  auto dropped = [&]() {
    resp::compute::DeleteFatigue(resp);
    ierr = 1;
  };
  auto refused = [&]() {
    NotAnalysed(resp);
    dropped();
  };
  for (std::size_t fi = 0; fi < loop.size(); ++fi) {
    const float fro = loop[fi];
    MSGPUT("Response variable $$$$$$$$ is analysed");
    MSGTXT(Trimmed(resp));
    MSGUSE(0);
    // The control record goes in before the direction rows, its totals still zero; the "TDM" call
    // at the end fills them in.
    if (fi == 0) {
      std::string text = FPadded("Long term fatigue for: " + Trimmed(resp), 72), curve = FPadded(snc, 8);
      int n = static_cast<int>(tdm.size());
      FACACC("PUT", FPadded(resp, 8), FText(text), FText(curve), n, tdm.data(), st);
      if (st != 0) {
        NotAnalysed(resp);
        return void(ierr = 1);
      }
    }
    for (int d = 0; d < ndir; ++d) {
      const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      std::vector<float> t0, dmg;
      float sdm = 0.0f;
      for (std::size_t s = 0; s < ld.hs.size(); ++s) {
        const auto p = static_cast<std::size_t>(ld.pair[s]);
        t0.push_back(ld.pair_tz[p]);
        float sig = 0, t = 0;
        // Speed reduction depends on the wave height, so the response is evaluated for each sea
        // state and not once per pair. STPARS counts directions from 1.
        if (ispeed == 1) {
          STPARS(d + 1, ld.hs[s], fros.data(), static_cast<int>(fros.size()), resp, ld.spname[p], 0, t, sig, st);
          if (st != 0) return refused();
        } else if (!PairValue(resp, ld, p, fro, sig, t)) {
          return refused();
        }
        // Scale of the distribution, sig hs / sqrt(2): for sig 10 and height 2 it is 14.14. The
        // shape 2 given to DAMGAM makes it a Rayleigh distribution.
        const float x = sig * std::sqrt(2.0f) * ld.hs[s] * 0.5f;
        // Cycles per unit of time, 0.125 for a period of 8. A period under the tolerance, or not
        // positive, counts no cycles, which also avoids a division by zero.
        const float n = t >= toltz && t > 0.0f ? 1.0f / t : 0.0f;
        float damage = 0.0f;
        int e = 0;
        std::string report;
        DAMGAM(x, 2.0f, n, par.data(), opt.data(), 72, damage, e, &report);
        if (e == 2 || e == 3) {
          MSGPUT("S-N curve");
          MSGATX(1, Trimmed(snc));
          MSGATX(1, "of slope");
          // Names the slope that failed: code 2 belongs to the first segment, par[0], code 3 to
          // the second, par[4].
          MSGARE(1, par[e == 2 ? 0 : 4], "Pretty", 0);
          MSGATX(1, "cannot be evaluated in the long term fatigue of");
          MSGATX(1, Trimmed(resp));
          MSGATX(0, ":");
          MSGATX(1, report + ".");
          MSGPUT("No long term fatigue is computed for $$$$$$$$");
          MSGTXT(Trimmed(resp));
          MSGUSE(2);
          return dropped();
        }
        if (!std::isfinite(damage)) {
          MSGPUT("The fatigue damage of $$$$$$$$ overflows in direction $$$$F$$");
          MSGTXT(Trimmed(resp));
          MSGREA(ld.angle);
          MSGPUT("No further long term fatigue is computed for it");
          MSGUSE(2);
          return dropped();
        }
        dmg.push_back(damage * ld.prob[s]);
        sdm += damage * ld.prob[s];
      }
      PUTFAC(FPadded(resp, 8), dir[d], fro, std::string_view(stanam + 8 * d, 8), ld.prb, sdm,
             static_cast<int>(ld.hs.size()), ld.hs.data(), t0.data(), ld.prob.data(), dmg.data(), st);
      if (st != 0) return void(ierr = -1);
      // The stored direction sum is free of the direction's own probability, which enters here
      // only. Sums 0.2 and 0.4 with probabilities 0.25 and 0.75 give 0.05 + 0.30 = 0.35.
      tdm[fi] += sdm * ld.prb;
    }
  }
  std::string text(72, ' '), curve = FPadded(snc, 8);
  int n = static_cast<int>(tdm.size());
  FACACC("TDM", FPadded(resp, 8), FText(text), FText(curve), n, tdm.data(), st);
}

// Creates or, for any action not starting with "Cre", replaces the fatigue results of the selected
// responses. A refused response sets STATUS and the next one is tried; only a missing curve name
// or a negative code from LTFCMP ends the loop.
void CRELTF(std::string_view action, int& status) {
  status = 0;
  const bool create = Trimmed(action).rfind("Cre", 0) == 0;
  const float l = resp::compute::RealAt("CHAR LENGTH", 1, 1.0f), gravity = resp::compute::Real("GRAVITY"),
              toltz = resp::compute::Real("TOLERANCE TZ");
  std::vector<float> dirs;
  if (!resp::compute::GetReals("WavDi1", dirs, kMaxSelect) || dirs.empty()) {
    Say({"No wave directions selected."}, 2);
    return void(status = 1);
  }
  const int ndir = static_cast<int>(dirs.size());
  std::vector<char> stanam(static_cast<std::size_t>(ndir) * 8, ' ');
  std::vector<float> spar3(static_cast<std::size_t>(ndir), 0.0f);
  int ierr = 0;
  ENVDIR(2, ndir, dirs.data(), toltz, gravity, l, stanam.data(), spar3.data(), ierr);
  std::vector<std::string> names;
  // After either failure NAMES is empty or unread, or the loop has nothing to do, so control still
  // reaches EndRequest.
  if (ierr != 0) {
    status = 1;
  } else if (!resp::compute::GetTexts("ResNam", names, 8, kMaxSelect) || names.empty()) {
    Say({"No response variable is selected."}, 2);
    status = 1;
  }
  for (const std::string& n : names) {
    const bool exists = EFFEXT("FAC.NAM", " ", FPadded(n, 8));
    if (create && exists) {
      Say({"Long term fatigue already exist for $$$$$$$$ ", "It can be modified by use of the CHANGE command"}, 2, n);
      status = 1;
      continue;
    }
    if (!create && !exists) {
      Say({"Long term fatigue does not exist for $$$$$$$$ ", "It can be created by use of the CREATE command"}, 2, n);
      status = 1;
      continue;
    }
    // Asked before the old result is taken up, so a refusal leaves what is stored untouched.
    if (resp::compute::SpeedReductionRefused(dirs, n)) {
      status = 1;
      continue;
    }
    // Has to be taken before LTFCMP, which writes over the stored result and deletes it when a sea
    // state fails. Stands then tells it whether the new result is good.
    std::optional<resp::compute::KeptResult> old;
    if (!create) old.emplace(resp::compute::KeptResult::Kind::kFatigue, n);
    std::string curve;
    if (!resp::compute::GetText("SncD", curve, 8)) {
      status = 1;
      break;
    }
    MSGPUT("Creating long term fatigue for variable $$$$$$$$ ");
    MSGTXT(Trimmed(n));
    MSGUSE(0);
    int e = 0;
    LTFCMP(n, curve, ndir, dirs.data(), stanam.data(), e);
    if (old) old->Stands(e == 0);
    if (e == 0) rt::NoteChange();
    if (e != 0) status = 1;
    if (e < 0) break;
  }
  resp::compute::EndRequest();
}

void CRESPR(std::string_view name, std::string_view descr, int& status) {
  status = 0;
  std::vector<float> hs, fro;
  if (!resp::compute::GetReals("UHs", hs, kMaxCurvePoints) || !resp::compute::GetReals("UFro", fro, kMaxCurvePoints) ||
      fro.empty()) {
    Say({"No values for a user specifed Speed-reduction", "curve given. The curve is not stored"}, 2);
    return void(status = 1);
  }
  bool increasing = true;
  // Strictly increasing, since SPDDIR divides by the difference of neighbouring heights: two equal
  // ones would give a zero divisor.
  for (std::size_t i = 1; i < hs.size(); ++i) increasing = increasing && hs[i] > hs[i - 1];
  if (hs.size() != fro.size() || !increasing) {
    Say({"A speed-reduction curve needs one Froude number per wave height,",
         "the heights increasing. The curve is not stored"},
        2);
    return void(status = 1);
  }
  // Three fields of 72 characters, the description and the two axis titles; SPDDIR reads them back
  // into 216.
  std::string txt = FPadded(descr, 72) + FPadded("Significant wave height", 72) + FPadded("Froude number", 72);
  int n = static_cast<int>(fro.size()), st = 0;
  SPDACC("PUT", FPadded(name, 8), FText(txt), n, hs, fro, st);
  if (st != 0) status = 1;
}

namespace resp::compute {

// The link is stored from curve to directions, so every curve of the common area is looked through
// for one holding DIRANG within the tolerance. Several may match; they come in the order of the
// name list.
std::vector<std::string> CurvesOfDirection(float dirang) {
  const float tol = Real("TOLER DIR DEG");
  const DataSetGuard guard;
  guard.Common();
  std::vector<char> names(360 * 8, ' ');
  int n = 0;
  RSTFNL("SPD.NAM", " ", 360, n, names.data(), 8);
  std::vector<std::string> curves;
  for (int i = 0; i < n; ++i) {
    const std::string curve(names.data() + 8 * i, 8);
    std::vector<float> dirs(360);
    int nd = 360, st = 0;
    SPCACC("GET", curve, nd, dirs.data(), st);
    if (st == 0 && EFFTOL(dirang, dirs.data(), nd, tol) >= 1) curves.push_back(curve);
  }
  return curves;
}

// A single direction with a curve is enough to go on; SPDDIR gives the others the first Froude
// number. With speed reduction off nothing is refused.
bool SpeedReductionRefused(const std::vector<float>& dirs, std::string_view name) {
  if (IntAt("SPEED_REDUCT", 1) != 1) return false;
  for (float d : dirs)
    if (!CurvesOfDirection(d).empty()) return false;
  resp::NotKept({"Speed reduction is on and no speed-reduction curve is assigned to any of the",
                 "selected wave directions: no long-term result is formed for " + Trimmed(name)});
  return true;
}

}  // namespace resp::compute

// Turns a wave height into a speed by the curve of the direction and places it between two Froude
// numbers of FRO, which must ascend: the value wanted is (1 - W) at FRO1 plus W at FRO2. IFLAG 0
// when a curve gave the speed; 1 when none applies or HS lies above its last height, FRO1 and FRO2
// then being the first Froude number.
void SPDDIR(float dirang, float hs, const float* fro, int nfro, float& fro1, float& fro2, float& w, int& iflag,
            int& ierr) {
  ierr = 0;
  iflag = 1;
  w = 0.0f;
  fro1 = fro2 = nfro > 0 ? fro[0] : 0.0f;
  if (nfro < 1) return;
  const resp::compute::DataSetGuard guard;
  guard.Common();
  std::vector<float> chs(kMaxCurvePoints), cfr(kMaxCurvePoints);
  int np = 0;
  for (const std::string& curve : resp::compute::CurvesOfDirection(dirang)) {
    std::string txt(216, ' ');
    np = kMaxCurvePoints;
    SPDACC("GET", curve, FText(txt), np, chs, cfr, ierr);
    // A curve that cannot be read counts as empty, so the next one of the direction gets its turn;
    // the first with points is used.
    if (ierr != 0) np = 0;
    if (np != 0) break;
  }
  // Past this test some height of the curve is at least HS, which lets the search below stop
  // inside the curve.
  if (np == 0 || hs > chs[static_cast<std::size_t>(np - 1)]) return;
  int g = 0;
  while (g < np && !(hs <= chs[static_cast<std::size_t>(g)])) ++g;
  const auto gg = static_cast<std::size_t>(g);
  // Linear between the points and constant below the first. Heights 2, 4, 6 with Froude numbers
  // 0.2, 0.1, 0 give for height 5 0.1 - 0.1 * 1 / 2 = 0.05.
  const float fr =
      g == 0 ? cfr[0] : cfr[gg - 1] + (cfr[gg] - cfr[gg - 1]) * (hs - chs[gg - 1]) / (chs[gg] - chs[gg - 1]);
  iflag = 0;
  int i = 0;
  while (i < nfro && fro[i] < fr) ++i;
  // A speed outside the range of FRO is held at its nearest end, not extrapolated; W stays 0.
  if (i == nfro) {
    fro1 = fro2 = fro[nfro - 1];
    return;
  }
  if (nfro == 1 || i == 0) {
    fro1 = fro2 = fro[i];
    return;
  }
  fro1 = fro[i - 1];
  fro2 = fro[i];
  // The search leaves fro1 < fr <= fro2, so the divisor is positive and W lies above 0 and up to
  // 1: for 0.05 between 0 and 0.2 it is 0.25.
  w = (fr - fro1) / (fro2 - fro1);
}
