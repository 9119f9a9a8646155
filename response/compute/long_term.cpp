// Long-term responses and slamming: the request, the Weibull route and the
// direct route.
#include "response/store/long_term.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/helpers.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/distributions.h"
#include "response/compute/long_term.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/response_spectra.h"
#include "response/compute/spectral_internal.h"
#include "response/compute/variables.h"
#include "response/store/finite.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"

namespace {

using resp::compute::LtDirection;
using resp::compute::Trimmed;
using resp::compute::Work;

constexpr int kMaxSelect = 2000;
constexpr const char* kMotion = "SLAM__RM";
constexpr const char* kVelocity = "SLAM__RV";

// What a long-term route computes for one direction.
struct DirectionResult {
  std::array<float, 4> dstpar{};
  float tmean = 0.0f;
  int passes = 0;
  std::vector<float> levels;  // the level grid (times F2 for the direct route)
  std::vector<float> logq;    // -log10 Q (direct route)
};

// Reports that the long-term result of NAME was not computed.
void VariableFailed(std::string_view name) {
  MSGPUT("No long term result is computed for $$$$$$$$");
  MSGTXT(Trimmed(name));
  MSGUSE(2);
}

// The probability exponents of "L_T_PROBABILITY" (the list ends at the
// first entry below 1) and, for the direct route, the return periods of
// "RETURN PERIOD" (ending at the first entry not above 0), at most 10 in
// all.
void Levels(bool direct, std::vector<int>& exps, std::vector<float>& periods) {
  exps.clear();
  periods.clear();
  for (int e : resp::compute::Ints("L_T_PROBABILITY", 10)) {
    if (e < 1) break;
    exps.push_back(e);
  }
  if (!direct) return;
  for (float r : resp::compute::Reals("RETURN PERIOD", 10)) {
    if (!(r > 0.0f) || exps.size() + periods.size() >= 10) break;
    periods.push_back(r);
  }
}

// One variable's long-term computation (slamming when ISLAM is 1), shared
// by the two routes: its inputs and what its first steps find.
struct LongTermRun {
  bool direct = false;
  std::string_view name;
  int ndir = 0, islam = 0, ispeed = 0;
  float rho = 0, gravity = 0, l = 0, thres = 0, slam = 0, zrel = 0;
  float eps = 0;
  int nrsp = 0;  // response levels of a distribution
  std::vector<int> exps;
  std::vector<float> periods;
  std::string var;  // the transfer function's name
  std::vector<float> tfdirs, fros;
  float f = 0, fv = 0, f2 = 0;  // the scale factors of the response, velocity and levels
};

// The levels asked for, the transfer functions, the scale factors and the
// spreading of every direction; false when the computation ends here (IERR
// set on a failure, 0 for a drift force, which has no long-term response).
bool PrepareLongTerm(LongTermRun& r, int& ierr) {
  auto& work = Work();
  Levels(r.direct, r.exps, r.periods);
  if (r.exps.empty()) {
    MSGPUT("No probability levels are given in L_T_PROBABILITY");
    MSGUSE(2);
    ierr = -1;
    return false;
  }
  r.var = r.islam == 1 ? FPadded(kMotion, 8) : FPadded(r.name, 8);
  resp::compute::TfControl c, cv;
  if (!resp::compute::GetTfControl(r.var, c) || (r.islam == 1 && !resp::compute::GetTfControl(kVelocity, cv))) {
    VariableFailed(r.name);
    ierr = 1;
    return false;
  }
  if (resp::compute::IsDrift(c.type)) {
    MSGPUT("Cannot create long term response for drift forces");
    MSGUSE(0);
    return false;
  }
  if (!resp::compute::GetTfPairs(r.var, r.tfdirs, r.fros) || r.fros.empty()) {
    VariableFailed(r.name);
    ierr = 1;
    return false;
  }
  work.tfdirs = r.tfdirs;
  int kind = 3, kindv = 3;
  r.f = r.l, r.fv = r.l;
  RSPKND(r.var, c.type, r.rho, r.gravity, r.l, kind, r.f);
  if (r.islam == 1) {
    RSPKND(kVelocity, cv.type, r.rho, r.gravity, r.l, kindv, r.fv);
    kind = 0;
  }
  r.f2 = RSPKNDF2(kind, r.rho, r.gravity, r.l);
  for (int d = 0; d < r.ndir; ++d) {
    LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
    ld.spread.assign(r.tfdirs.size(), 0.0f);
    if (ld.sprname != "NONE" && !ld.pair_tz.empty()) {
      std::string typ(16, ' ');
      int st = 0;
      STRSPR(ld.angle, static_cast<int>(r.tfdirs.size()), r.tfdirs.data(), ld.sprname, FText(typ), ld.spread.data(),
             st);
      if (st != 0) {
        ierr = -1;
        return false;
      }
    }
  }
  return true;
}

// Refuses the long-term response of R in direction DIR (degrees; 361 all
// directions) for WHY; false.
bool NotFinite(const LongTermRun& r, float dir, const std::string& why) {
  resp::NotKept({"The long-term response of " + Trimmed(r.name) + " " +
                     (dir > 360.0f ? std::string("of all directions") : resp::AtDirection(dir)) + ":",
                 why, "No long-term response is stored for it"});
  return false;
}

// The short-term values of every pair's unit spectrum at forward speed FRO
// (the previous ones kept); false when one cannot be had.
bool ShortTermValues(const LongTermRun& r, float fro) {
  auto& work = Work();
  const int ntf = static_cast<int>(r.tfdirs.size());
  for (int d = 0; d < r.ndir; ++d) {
    LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
    ld.sig_prev = ld.sig;
    ld.sigv_prev = ld.sigv;
    ld.tzn_prev = ld.tzn;
    for (std::size_t p = 0; p < ld.pair_tz.size(); ++p) {
      float tzsea = 0, tz = 0, rv = 0;
      int st = 0;
      STRDIR(r.var, ld.angle, fro, ntf, r.tfdirs.data(), ld.spname[p], ld.sprname, ld.spread.data(), 0, tzsea, tz, rv,
             st);
      if (st != 0) return false;
      ld.sig[p] = rv * r.f;
      ld.tzn[p] = tz * std::sqrt(r.gravity / r.l);
      if (!resp::Fits(ld.sig[p]) || !resp::Fits(ld.tzn[p]))
        return NotFinite(r, ld.angle, "its short-term values are not finite numbers within single precision");
      if (r.islam == 1) {
        STRDIR(kVelocity, ld.angle, fro, ntf, r.tfdirs.data(), ld.spname[p], ld.sprname, ld.spread.data(), 0, tzsea, tz,
               rv, st);
        if (st != 0) return false;
        ld.sigv[p] = rv * r.fv;
      }
    }
  }
  return true;
}

// The exceedance probabilities QLONG of the levels LEV of direction D over
// its sea states, weighted by their probabilities and mean periods; TOTAL
// the sum of the weights. False when a short-term distribution fails.
bool ExceedanceOverSeas(const LongTermRun& r, int d, int iswstd, const std::vector<float>& lev,
                        std::vector<double>& qlong, double& total) {
  const LtDirection& ld = Work().dirs[static_cast<std::size_t>(d - 1)];
  const float r22 = 2.0f * std::sqrt(2.0f);
  std::fill(qlong.begin(), qlong.end(), 0.0);
  total = 0.0;
  for (std::size_t s = 0; s < ld.hs.size(); ++s) {
    const float p = ld.ksea == 2 ? ld.prob[s] : PRSEAS(d, static_cast<int>(s) + 1);
    const int k = ld.pair[s] + 1;
    float t = 0.0f, parstd[3] = {0, 0, 0};
    if (r.ispeed == 1) {
      float sigu = 0.0f;
      int st = 0;
      STPARS(d, ld.hs[s], r.fros.data(), static_cast<int>(r.fros.size()), r.var,
             ld.spname[static_cast<std::size_t>(k - 1)], 0, t, sigu, st);
      if (st != 0) return false;
      parstd[0] = sigu * r.f * ld.hs[s] / (r.l * r22);
      parstd[1] = t;
    } else {
      STDPAR(r.islam, r.ispeed, d, k, iswstd, r.gravity, r.thres, ld.hs[s], r.l, r.slam, r.zrel, t, parstd);
    }
    if (t <= r.eps) continue;
    bool skip = false;
    for (int i = 0; i < r.nrsp; ++i) {
      const float q = CDFSTD(lev[static_cast<std::size_t>(i)], parstd, iswstd);
      if (q == -5.0f) return false;
      if (q == -2.0f || q == -3.0f || q == -4.0f) {
        skip = true;
        break;
      }
      if (q == -1.0f) continue;
      qlong[static_cast<std::size_t>(i)] += static_cast<double>(q) * p / t;
    }
    if (!skip) total += static_cast<double>(p) / t;
  }
  return true;
}

// The long-term distribution of direction D (from 1) at forward speed FRO:
// the levels are widened until the probabilities span the range asked for
// (five passes at most), then fitted (Weibull route) or kept as -log10 Q
// (direct route). ISWLTD receives the direction's long-term switch; false
// when a step fails.
bool DirectionDistribution(const LongTermRun& r, int d, float fro, DirectionResult& dr, int& iswltd) {
  LtDirection& ld = Work().dirs[static_cast<std::size_t>(d - 1)];
  const int iswstd = r.islam == 1 ? 2 : ld.iswstd;
  iswltd = r.islam == 1 ? 2 : ld.iswltd;
  const float nlast = static_cast<float>(r.exps.back());
  float qhigh = r.islam == 1 ? 100.0f * std::pow(10.0f, -nlast) : std::pow(10.0f, -nlast);
  if (qhigh >= 1.0f) qhigh = 0.1f;
  const float qlow = r.islam == 1 ? qhigh / 10.0f : qhigh / 100.0f;
  float factor = 1.0f;
  if (r.ispeed == 1) {
    MSGPUT("Speed Reduction is inferred. Wave direction: $$$$F$$$");
    MSGREA(ld.angle);
  } else {
    MSGPUT("Forward speed $$$F$$$$ and wave direction $$$$F$$$");
    MSGREA(fro);
    MSGREA(ld.angle);
  }
  MSGUSE(0);
  std::vector<float> lev(static_cast<std::size_t>(r.nrsp));
  std::vector<double> qlong(static_cast<std::size_t>(r.nrsp));
  double total = 0.0;
  const float xlimit = r.islam == 1 ? r.thres * r.thres * 2.0f * r.slam * r.l * r.gravity : 0.0f;
  for (;;) {
    ++dr.passes;
    int st = 0;
    INIRSP(r.islam, r.ispeed, d, iswstd, r.nrsp, r.gravity, ld.hsmax, r.l, factor, r.thres, r.slam, lev.data(), st);
    if (st != 0) return false;
    if (!ExceedanceOverSeas(r, d, iswstd, lev, qlong, total)) return false;
    if (total <= r.eps) break;
    for (double& q : qlong) q /= total;
    if (dr.passes >= 5) break;
    int iflag = 0;
    CHCKPR(lev.data(), qlong.data(), r.nrsp, xlimit, iswltd, qlow, qhigh, factor, iflag, st);
    if (st < 0) return false;
    if (iflag != 1) break;
  }
  if (total <= r.eps) {
    dr.levels = lev;
    return true;
  }
  dr.tmean = static_cast<float>(1.0 / total);
  if (r.direct) {
    for (float& x : lev) x *= r.f2;
    for (double q : qlong) dr.logq.push_back(q > 1e-38 ? static_cast<float>(-std::log10(q)) : 38.0f);
  } else {
    FITLTP(lev.data(), qlong.data(), r.nrsp, xlimit, iswltd, dr.dstpar.data());
  }
  dr.levels = lev;
  return true;
}

// The response levels of every direction and of all directions together:
// ten values per column (the probability levels, then the return periods),
// one column per direction and one for all.
struct LevelTable {
  std::vector<float> xdm;
  std::vector<float> qjf;      // the probability exponents, then the return periods
  float tall = 0.0f;           // the mean period of all directions (0: none)
  std::array<float, 4> all{};  // the fit of all directions (Weibull route)
  std::vector<float> prbd, tmean;
  float xmax = 0.0f;
};

// The Weibull route: the levels of the fitted distributions, the fit of all
// directions from those of the directions.
void WeibullLevels(const LongTermRun& r, const std::vector<DirectionResult>& res, std::vector<int>& switches,
                   LevelTable& lt) {
  const float eps = r.eps;
  std::vector<float> dst;
  for (const DirectionResult& dr : res) dst.insert(dst.end(), dr.dstpar.begin(), dr.dstpar.end());
  if (Work().allok == 1) {
    FITLTL(dst.data(), lt.tmean.data(), lt.prbd.data(), r.ndir, lt.xmax, r.nrsp, switches.front(), switches.front(),
           lt.all.data(), lt.tall);
    if (lt.tall > eps) {
      dst.insert(dst.end(), lt.all.begin(), lt.all.end());
      switches[static_cast<std::size_t>(r.ndir)] = switches.front();
    }
  }
  std::vector<float> values;
  for (int e : r.exps) values.push_back(-static_cast<float>(e) * std::log(10.0f));
  const int ncol = lt.tall > eps && Work().allok == 1 ? r.ndir + 1 : r.ndir;
  GETRSP(dst.data(), ncol, values.data(), static_cast<int>(r.exps.size()), switches.data(), r.f2, lt.xdm.data());
}

// The direct route: each direction's levels interpolated at the
// probability levels and return periods, those of all directions from the
// table routine.
void DirectLevels(const LongTermRun& r, std::vector<DirectionResult>& res, LevelTable& lt) {
  const int ndir = r.ndir, nrsp = r.nrsp;
  std::vector<float> levels, logq;
  for (int d = 0; d < ndir; ++d) {
    DirectionResult& dr = res[static_cast<std::size_t>(d)];
    std::vector<float> xq;
    for (int e : r.exps) xq.push_back(static_cast<float>(e));
    for (float rp : r.periods) xq.push_back(dr.tmean > 0.0f ? -std::log10(dr.tmean / (rp * 3.1536e7f)) : 0.0f);
    if (dr.tmean > 0.0f) {
      int st = 0;
      INTLEV(dr.logq.data(), dr.levels.data(), nrsp, xq.data(), lt.xdm.data() + 10 * d, static_cast<int>(xq.size()),
             st);
    }
    dr.logq.resize(static_cast<std::size_t>(nrsp), 0.0f);
    dr.levels.resize(static_cast<std::size_t>(nrsp), 0.0f);
    levels.insert(levels.end(), dr.levels.begin(), dr.levels.end());
    logq.insert(logq.end(), dr.logq.begin(), dr.logq.end());
  }
  if (Work().allok != 1) return;
  // The all-direction levels at the values XQ, five at a time through the
  // second list of the table routine.
  auto all_levels = [&](const std::vector<float>& xq, float* to) {
    std::vector<float> out(10 * (static_cast<std::size_t>(ndir) + 1), 0.0f);
    const int none[5] = {0, 0, 0, 0, 0};
    for (std::size_t at = 0; at < xq.size(); at += 5) {
      const int chunk = static_cast<int>(std::min<std::size_t>(5, xq.size() - at));
      PRBLEV(levels.data(), logq.data(), lt.tmean.data(), lt.prbd.data(), ndir, lt.xmax, nrsp, none, xq.data() + at,
             chunk, out.data(), lt.tall);
      std::copy_n(out.begin() + 10 * ndir + 5, chunk, to + at);
    }
  };
  float* column = lt.xdm.data() + 10 * ndir;
  std::vector<float> xq;
  for (int e : r.exps) xq.push_back(static_cast<float>(e));
  all_levels(xq, column);
  if (lt.tall > r.eps && !r.periods.empty()) {
    xq.clear();
    for (float rp : r.periods) xq.push_back(-std::log10(lt.tall / (rp * 3.1536e7f)));
    const float keep = lt.tall;
    all_levels(xq, column + r.exps.size());
    lt.tall = keep;
  }
}

LevelTable ResponseLevels(const LongTermRun& r, std::vector<DirectionResult>& res, std::vector<int>& switches) {
  LevelTable lt;
  lt.xdm.assign(10 * (static_cast<std::size_t>(r.ndir) + 1), 0.0f);
  for (int e : r.exps) lt.qjf.push_back(static_cast<float>(e));
  lt.qjf.insert(lt.qjf.end(), r.periods.begin(), r.periods.end());
  for (int d = 0; d < r.ndir; ++d) {
    lt.prbd.push_back(Work().dirs[static_cast<std::size_t>(d)].prb);
    lt.tmean.push_back(res[static_cast<std::size_t>(d)].tmean);
  }
  for (const DirectionResult& dr : res) {
    if (!dr.levels.empty() && dr.tmean > 0.0f) lt.xmax = std::max(lt.xmax, dr.levels.back());
  }
  if (!r.direct) {
    WeibullLevels(r, res, switches, lt);
  } else {
    DirectLevels(r, res, lt);
  }
  return lt;
}

// Whether the levels and distribution parameters of every direction (and
// of all) are finite numbers; false after the report of the first that is
// not.
bool LevelsFit(const LongTermRun& r, const std::vector<DirectionResult>& res, const LevelTable& lt) {
  for (int d = 0; d <= r.ndir; ++d) {
    const bool all = d == r.ndir;
    const float dir = all ? 361.0f : Work().dirs[static_cast<std::size_t>(d)].angle;
    if (!resp::AllFit(std::span<const float>(lt.xdm).subspan(10 * static_cast<std::size_t>(d), 10)))
      return NotFinite(r, dir, "a response level is not a finite number within single precision");
    const std::span<const float> par =
        all ? std::span<const float>(lt.all) : std::span<const float>(res[static_cast<std::size_t>(d)].dstpar);
    if (!resp::AllFit(par) || !resp::Fits(all ? lt.tall : res[static_cast<std::size_t>(d)].tmean))
      return NotFinite(r, dir, "a parameter of its distribution is not a finite number within single precision");
  }
  return true;
}

// The variable's long-term record: its type and the three lines of its
// texts; false when it cannot be written.
bool PutLongTermHeader(const LongTermRun& r, std::string_view crest) {
  std::string typ = FPadded(r.islam == 1 ? "SLAMMING" : "RESPONSE", 16);
  const std::string prefix = r.islam == 1 ? "Long term slamming in: " : "Long term response for: ";
  const std::string line = r.direct ? prefix + Trimmed(r.name) + " " + std::string(crest)
                                    : FPadded(prefix + FPadded(r.name, 8), 33) + std::string(crest);
  std::string txt = FPadded(line, 72) + FPadded("-Log(Q)", 72) + FPadded("Long term response", 72);
  int st = 0;
  LTCACC("PUT", FPadded(r.name, 8), FText(typ), FText(txt), st);
  return st == 0;
}

// The results of forward speed FRO: one record per direction and one for
// all directions; false when one cannot be stored.
bool PutLongTermResults(const LongTermRun& r, float fro, const std::vector<DirectionResult>& res,
                        const std::vector<int>& switches, LevelTable& lt) {
  const auto& work = Work();
  const std::size_t nprb = r.exps.size(), nval = nprb + r.periods.size();
  const float stored_fro = r.ispeed == 1 ? 0.0f : fro;
  for (int d = 0; d < r.ndir; ++d) {
    const DirectionResult& dr = res[static_cast<std::size_t>(d)];
    const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
    std::array<float, 9> par{r.f2,     ld.prb, static_cast<float>(dr.passes),
                             dr.tmean, 0,      0,
                             0,        0,      static_cast<float>(switches[static_cast<std::size_t>(d)])};
    if (r.direct) {
      par[5] = static_cast<float>(nprb);
    } else {
      par[4] = r.f2 * dr.dstpar[0];
      std::copy(dr.dstpar.begin() + 1, dr.dstpar.end(), par.begin() + 5);
    }
    int n = static_cast<int>(nval), st = 0;
    PUTLTR(FPadded(r.name, 8), ld.angle, stored_fro, n, lt.qjf.data(), lt.xdm.data() + 10 * d, 9, par.data(), st);
    if (st != 0) return false;
  }
  if (work.allok == 1 && lt.tall > r.eps) {
    std::array<float, 8> par{r.f2, 0, 0, lt.tall, 0, 0, 0, 0};
    if (r.direct) {
      par[5] = static_cast<float>(nprb);
    } else {
      par[4] = r.f2 * lt.all[0];
      std::copy(lt.all.begin() + 1, lt.all.end(), par.begin() + 5);
    }
    int n = static_cast<int>(nval), st = 0;
    PUTLTR(FPadded(r.name, 8), 361.0f, stored_fro, n, lt.qjf.data(), lt.xdm.data() + 10 * r.ndir, 8, par.data(), st);
    if (st != 0) return false;
  }
  return true;
}

// The long-term computation of one variable (slamming when ISLAM is 1),
// shared by the two routes: for each forward speed the short-term values,
// each direction's distribution, the levels and the records.
void LongTerm(bool direct, std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l,
              float thres, float slam, float zrel, int& ierr) {
  ierr = 0;
  LongTermRun r;
  r.direct = direct, r.name = name, r.ndir = ndir, r.islam = islam, r.ispeed = ispeed;
  r.rho = rho, r.gravity = gravity, r.l = l, r.thres = thres, r.slam = slam, r.zrel = zrel;
  r.eps = SMACHC(1);
  r.nrsp = direct ? 200 : 10;
  if (!PrepareLongTerm(r, ierr)) return;
  auto& work = Work();
  const std::vector<float> loop = ispeed == 1 ? std::vector<float>{r.fros.front()} : r.fros;
  const std::string crest =
      work.dirs.empty() || work.dirs.back().sprname == "NONE" ? "using long crested sea" : "using short crested sea";
  // A variable refused at any forward speed leaves none of its records:
  // those of the speeds before would be a result that its message calls
  // not computed.
  auto refused = [&](int code) {
    resp::compute::DeleteLongTerm(name);
    ierr = code;
  };
  auto failed = [&]() {
    VariableFailed(name);
    refused(1);
  };
  for (std::size_t fi = 0; fi < loop.size(); ++fi) {
    const float fro = loop[fi];
    if (!ShortTermValues(r, fro)) return failed();
    std::vector<DirectionResult> res(static_cast<std::size_t>(ndir));
    std::vector<int> switches(static_cast<std::size_t>(ndir) + 1, 1);
    for (int d = 1; d <= ndir; ++d) {
      if (!DirectionDistribution(r, d, fro, res[static_cast<std::size_t>(d - 1)],
                                 switches[static_cast<std::size_t>(d - 1)])) {
        return failed();
      }
    }
    LevelTable lt = ResponseLevels(r, res, switches);
    if (!LevelsFit(r, res, lt)) return failed();
    if (fi == 0 && !PutLongTermHeader(r, crest)) return failed();
    if (!PutLongTermResults(r, fro, res, switches, lt)) return refused(-1);
  }
}

// The rigid-body motions of the current data set (at most six names).
std::string RigidMotions(int& n) {
  std::string names(6 * 8, ' ');
  n = 0;
  RSTFNL("TRC.NAM", "RIGID-MOTION", 6, n, names.data(), 8);
  n = std::clamp(n, 0, 6);
  return names;
}

// True when each of the NM rigid-body motions MOTIONS (8 characters each)
// holds every direction that takes part in the request; each one a motion
// lacks is said, no slamming formed in POINT.
bool MotionsHoldTheDirections(const std::string& motions, int nm, std::string_view point) {
  const float tol = resp::compute::Real("TOLER DIR DEG");
  bool all = true;
  for (int m = 0; m < nm; ++m) {
    const std::string motion = motions.substr(8 * static_cast<std::size_t>(m), 8);
    std::vector<float> dirs, fros;
    if (!resp::compute::GetTfPairs(motion, dirs, fros)) continue;  // the combination refuses it
    for (const LtDirection& d : Work().dirs) {
      if (d.hs.empty() || EFFTOL(d.angle, dirs.data(), static_cast<int>(dirs.size()), tol) >= 1) continue;
      MSGPUT("Response variable " + Trimmed(motion) + " has no values " + resp::AtDirection(d.angle) + ":");
      MSGPUT("no long term slamming is formed in " + Trimmed(point));
      MSGUSE(2);
      all = false;
    }
  }
  return all;
}

}  // namespace

void LTRWEI(std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l, float thres,
            const float* dir, float slam, float zrel, int& ierr) {
  (void)dir;
  LongTerm(false, name, ndir, islam, ispeed, rho, gravity, l, thres, slam, zrel, ierr);
}

void LTRSUM(std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l, float thres,
            const float* dir, float slam, float zrel, int& ierr) {
  (void)dir;
  LongTerm(true, name, ndir, islam, ispeed, rho, gravity, l, thres, slam, zrel, ierr);
}

void CRELTR(std::string_view action, int& status) {
  status = 0;
  const bool create = Trimmed(action).rfind("Cre", 0) == 0;
  const float l = resp::compute::RealAt("CHAR LENGTH", 1, 1.0f), rho = resp::compute::Real("WATER DENSITY"),
              gravity = resp::compute::Real("GRAVITY"), toltz = resp::compute::Real("TOLERANCE TZ");
  const int ispeed = resp::compute::IntAt("SPEED_REDUCT", 1);
  std::string type;
  if (!resp::compute::GetText("LTRTyp", type, 20)) return void(status = 1);
  const std::string t = Trimmed(type);
  const bool weibull = t == "Response Variable", plain = t == "No Weibull-fit", slamming = !weibull && !plain;
  std::vector<float> dirs;
  if (!resp::compute::GetReals(weibull ? "WavDi1" : (plain ? "WavDi1NW" : "WavDi2"), dirs, kMaxSelect) ||
      dirs.empty()) {
    MSGPUT("No wave directions selected.");
    MSGUSE(2);
    return void(status = 1);
  }
  const int ndir = static_cast<int>(dirs.size());
  std::vector<std::string> names;
  std::string point;
  if (slamming) {
    if (!resp::compute::GetText("PoiNam", point, 8)) return void(status = 1);
    for (const char* v : {kMotion, kVelocity}) {
      if (EFFEXT("TRC.NAM", " ", FPadded(v, 8))) {
        MSGPUT("A response variable named $$$$$$$$ exists: a slamming request needs this name");
        MSGTXT(v);
        MSGUSE(2);
        return void(status = 1);
      }
    }
  } else if (!resp::compute::GetTexts(weibull ? "ResNam" : "ResNamNW", names, 8, kMaxSelect) || names.empty()) {
    MSGPUT("No response variable is selected.");
    MSGUSE(2);
    return void(status = 1);
  }
  std::vector<char> stanam(static_cast<std::size_t>(ndir) * 8, ' ');
  std::vector<float> spar3(static_cast<std::size_t>(ndir), 0.0f);
  int ierr = 0;
  ENVDIR(1, ndir, dirs.data(), toltz, gravity, l, stanam.data(), spar3.data(), ierr);
  if (ierr != 0) {
    resp::compute::EndRequest();
    return void(status = 1);
  }
  // Every direction skipped (probability 0): a result would be one of no
  // sea state, and a stored one stays as it is.
  const auto& work = Work();
  if (std::all_of(work.dirs.begin(), work.dirs.end(), [](const LtDirection& d) { return d.hs.empty(); })) {
    MSGPUT("Every selected wave direction is skipped: no sea state takes part.");
    MSGPUT(slamming ? "Cannot calculate long term slamming" : "Cannot calculate long term response");
    if (!create) MSGPUT("The long term results stored before are kept");
    MSGUSE(2);
    resp::compute::EndRequest();
    return void(status = 1);
  }
  auto exists = [](std::string_view n) { return EFFEXT("LTC.NAM", " ", FPadded(n, 8)); };
  auto refuse = [&](const char* what, std::string_view n) {
    const std::string noun = slamming ? "Long term slamming" : "Long term response";
    const std::string prep = slamming ? " in " : " for ";
    MSGPUT(noun + (create ? " already exist" : " does not exist") + prep + "$$$$$$$$ ");
    MSGTXT(Trimmed(n));
    MSGPUT(what);
    MSGUSE(2);
    status = 1;
  };
  if (!slamming) {
    for (const std::string& n : names) {
      if (create && exists(n)) {
        refuse("It can be modified by use of the CHANGE command", n);
        continue;
      }
      if (!create && !exists(n)) {
        refuse("It can be created by use of the CREATE command", n);
        continue;
      }
      if (resp::compute::SpeedReductionRefused(dirs, n)) {
        status = 1;
        continue;
      }
      std::optional<resp::compute::KeptResult> old;
      if (!create) old.emplace(resp::compute::KeptResult::Kind::kLongTerm, n);
      MSGPUT("Creating long term response for variable $$$$$$$$ ");
      MSGTXT(Trimmed(n));
      MSGUSE(0);
      if (weibull) {
        LTRWEI(n, ndir, 0, ispeed, rho, gravity, l, 0.0f, dirs.data(), 0.0f, 0.0f, ierr);
      } else {
        LTRSUM(n, ndir, 0, ispeed, rho, gravity, l, 0.0f, dirs.data(), 0.0f, 0.0f, ierr);
      }
      if (old) old->Stands(ierr == 0);
      if (ierr == 0 && exists(n)) rt::NoteChange();
      if (ierr != 0) status = 1;
      if (ierr < 0) break;
    }
  } else if (create && exists(point)) {
    refuse("It can be modified by use of the CHANGE command", point);
  } else if (!create && !exists(point)) {
    refuse("It can be created by use of the CREATE command", point);
  } else {
    std::optional<resp::compute::KeptResult> old;
    if (!create) old.emplace(resp::compute::KeptResult::Kind::kLongTerm, point);
    float slam = 0.0f, thres = 0.0f;
    if (!resp::compute::GetReal("Slam", slam) || !resp::compute::GetReal("Thres", thres)) {
      resp::compute::EndRequest();
      return void(status = 1);
    }
    int nm = 0;
    const std::string motions = RigidMotions(nm);
    float z = 0.0f;
    // Formed over the request's own directions, which all motions hold:
    // rows that do not pair at another direction are none of its concern.
    int e1 = MotionsHoldTheDirections(motions, nm, point) ? 0 : -1, e2 = 0;
    if (e1 == 0)
      RVRIGM(kMotion, "Internal relative motion in point: " + Trimmed(point), point, motions.data(), nm, 2, 2, 3, 1, z,
             e1, dirs);
    if (e1 >= 0)
      RVRIGM(kVelocity, "Internal relative velocity in point: " + Trimmed(point), point, motions.data(), nm, 3, 2, 3, 1,
             z, e2, dirs);
    if (e1 < 0 || e2 < 0) {
      VariableFailed(point);
      status = 1;
    } else {
      MSGPUT("Creating long term slamming in station $$$$$$$$ ");
      MSGTXT(Trimmed(point));
      MSGUSE(0);
      LTRWEI(point, ndir, 1, 0, rho, gravity, l, thres, dirs.data(), slam, -z / l, ierr);
      if (old) old->Stands(ierr == 0);
      if (ierr == 0 && exists(point)) rt::NoteChange();
      if (ierr != 0) status = 1;
    }
    resp::compute::DeleteTransferFunction(kMotion);
    resp::compute::DeleteTransferFunction(kVelocity);
  }
  resp::compute::EndRequest();
}
