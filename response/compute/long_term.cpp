// Long-term responses and slamming: the request, the Weibull route and the
// direct route.
#include "response/store/long_term.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "environment/access.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/distributions.h"
#include "response/compute/long_term.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/response_spectra.h"
#include "response/compute/spectral_internal.h"
#include "response/compute/variables.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace {

using resp::compute::Fixed;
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

// The long-term computation of one variable (slamming when ISLAM is 1),
// shared by the two routes.
void LongTerm(bool direct, std::string_view name, int ndir, int islam, int ispeed, float rho, float gravity, float l,
              float thres, float slam, float zrel, int& ierr) {
  ierr = 0;
  auto& work = Work();
  const float eps = SMACHC(1);
  const int nrsp = direct ? 200 : 10;
  std::vector<int> exps;
  std::vector<float> periods;
  Levels(direct, exps, periods);
  if (exps.empty()) {
    MSGPUT("No probability levels are given in L_T_PROBABILITY");
    MSGUSE(2);
    return void(ierr = -1);
  }
  const std::string var = islam == 1 ? Fixed(kMotion, 8) : Fixed(name, 8);
  resp::compute::TfControl c, cv;
  if (!resp::compute::GetTfControl(var, c) || (islam == 1 && !resp::compute::GetTfControl(kVelocity, cv))) {
    VariableFailed(name);
    return void(ierr = 1);
  }
  if (resp::compute::IsDrift(c.type)) {
    MSGPUT("Cannot create long term response for drift forces");
    MSGUSE(0);
    return;
  }
  std::vector<float> tfdirs, fros;
  if (!resp::compute::GetTfPairs(var, tfdirs, fros) || fros.empty()) {
    VariableFailed(name);
    return void(ierr = 1);
  }
  work.tfdirs = tfdirs;
  int kind = 3, kindv = 3;
  float f = l, fv = l;
  RSPKND(var, c.type, rho, gravity, l, kind, f);
  if (islam == 1) {
    RSPKND(kVelocity, cv.type, rho, gravity, l, kindv, fv);
    kind = 0;
  }
  const float f2 = RSPKNDF2(kind, rho, gravity, l);
  for (int d = 0; d < ndir; ++d) {
    LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
    ld.spread.assign(tfdirs.size(), 0.0f);
    if (ld.sprname != "NONE" && !ld.pair_tz.empty()) {
      std::string typ(16, ' ');
      int st = 0;
      STRSPR(ld.angle, static_cast<int>(tfdirs.size()), tfdirs.data(), ld.sprname, FText(typ), ld.spread.data(), st);
      if (st != 0) return void(ierr = -1);
    }
  }
  const std::vector<float> loop = ispeed == 1 ? std::vector<float>{fros.front()} : fros;
  const std::string crest =
      work.dirs.empty() || work.dirs.back().sprname == "NONE" ? "using long crested sea" : "using short crested sea";
  const float r22 = 2.0f * std::sqrt(2.0f);
  for (std::size_t fi = 0; fi < loop.size(); ++fi) {
    const float fro = loop[fi];
    // The short-term values of every pair's unit spectrum.
    for (int d = 0; d < ndir; ++d) {
      LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      ld.sig_prev = ld.sig;
      ld.sigv_prev = ld.sigv;
      ld.tzn_prev = ld.tzn;
      for (std::size_t p = 0; p < ld.pair_tz.size(); ++p) {
        float tzsea = 0, tz = 0, r = 0;
        int st = 0;
        STRDIR(var, ld.angle, fro, static_cast<int>(tfdirs.size()), tfdirs.data(), ld.spname[p], ld.sprname,
               ld.spread.data(), 0, tzsea, tz, r, st);
        if (st != 0) {
          VariableFailed(name);
          return void(ierr = 1);
        }
        ld.sig[p] = r * f;
        ld.tzn[p] = tz * std::sqrt(gravity / l);
        if (islam == 1) {
          STRDIR(kVelocity, ld.angle, fro, static_cast<int>(tfdirs.size()), tfdirs.data(), ld.spname[p], ld.sprname,
                 ld.spread.data(), 0, tzsea, tz, r, st);
          if (st != 0) {
            VariableFailed(name);
            return void(ierr = 1);
          }
          ld.sigv[p] = r * fv;
        }
      }
    }
    std::vector<DirectionResult> res(static_cast<std::size_t>(ndir));
    std::vector<int> switches(static_cast<std::size_t>(ndir) + 1, 1);
    for (int d = 1; d <= ndir; ++d) {
      LtDirection& ld = work.dirs[static_cast<std::size_t>(d - 1)];
      DirectionResult& dr = res[static_cast<std::size_t>(d - 1)];
      const int iswstd = islam == 1 ? 2 : ld.iswstd, iswltd = islam == 1 ? 2 : ld.iswltd;
      switches[static_cast<std::size_t>(d - 1)] = iswltd;
      const float nlast = static_cast<float>(exps.back());
      float qhigh = islam == 1 ? 100.0f * std::pow(10.0f, -nlast) : std::pow(10.0f, -nlast);
      if (qhigh >= 1.0f) qhigh = 0.1f;
      const float qlow = islam == 1 ? qhigh / 10.0f : qhigh / 100.0f;
      float factor = 1.0f;
      if (ispeed == 1) {
        MSGPUT("Speed Reduction is inferred. Wave direction: $$$$F$$$");
        MSGREA(ld.angle);
      } else {
        MSGPUT("Forward speed $$$F$$$$ and wave direction $$$$F$$$");
        MSGREA(fro);
        MSGREA(ld.angle);
      }
      MSGUSE(0);
      std::vector<float> lev(static_cast<std::size_t>(nrsp));
      std::vector<double> qlong(static_cast<std::size_t>(nrsp));
      double total = 0.0;
      const float xlimit = islam == 1 ? thres * thres * 2.0f * slam * l * gravity : 0.0f;
      for (;;) {
        ++dr.passes;
        int st = 0;
        INIRSP(islam, ispeed, d, iswstd, nrsp, gravity, ld.hsmax, l, factor, thres, slam, lev.data(), st);
        if (st != 0) {
          VariableFailed(name);
          return void(ierr = 1);
        }
        std::fill(qlong.begin(), qlong.end(), 0.0);
        total = 0.0;
        for (std::size_t s = 0; s < ld.hs.size(); ++s) {
          const float p = ld.ksea == 2 ? ld.prob[s] : PRSEAS(d, static_cast<int>(s) + 1);
          const int k = ld.pair[s] + 1;
          float t = 0.0f, parstd[3] = {0, 0, 0};
          if (ispeed == 1) {
            float sigu = 0.0f;
            STPARS(d, ld.hs[s], fros.data(), static_cast<int>(fros.size()), var,
                   ld.spname[static_cast<std::size_t>(k - 1)], 0, t, sigu, st);
            if (st != 0) {
              VariableFailed(name);
              return void(ierr = 1);
            }
            parstd[0] = sigu * f * ld.hs[s] / (l * r22);
            parstd[1] = t;
          } else {
            STDPAR(islam, ispeed, d, k, iswstd, gravity, thres, ld.hs[s], l, slam, zrel, t, parstd);
          }
          if (t <= eps) continue;
          bool skip = false;
          for (int i = 0; i < nrsp; ++i) {
            const float q = CDFSTD(lev[static_cast<std::size_t>(i)], parstd, iswstd);
            if (q == -5.0f) {
              VariableFailed(name);
              return void(ierr = 1);
            }
            if (q == -2.0f || q == -3.0f || q == -4.0f) {
              skip = true;
              break;
            }
            if (q == -1.0f) continue;
            qlong[static_cast<std::size_t>(i)] += static_cast<double>(q) * p / t;
          }
          if (!skip) total += static_cast<double>(p) / t;
        }
        if (total <= eps) break;
        for (double& q : qlong) q /= total;
        if (dr.passes >= 5) break;
        int iflag = 0;
        CHCKPR(lev.data(), qlong.data(), nrsp, xlimit, iswltd, qlow, qhigh, factor, iflag, st);
        if (st < 0) {
          VariableFailed(name);
          return void(ierr = 1);
        }
        if (iflag != 1) break;
      }
      if (total <= eps) {
        dr.levels = lev;
        continue;
      }
      dr.tmean = static_cast<float>(1.0 / total);
      if (direct) {
        for (float& x : lev) x *= f2;
        for (double q : qlong) dr.logq.push_back(q > 1e-38 ? static_cast<float>(-std::log10(q)) : 38.0f);
      } else {
        FITLTP(lev.data(), qlong.data(), nrsp, xlimit, iswltd, dr.dstpar.data());
      }
      dr.levels = lev;
    }
    // The levels of every direction and of all directions together.
    const std::size_t nprb = exps.size(), nval = nprb + periods.size();
    std::vector<float> xdm(10 * (static_cast<std::size_t>(ndir) + 1), 0.0f);
    std::vector<float> qjf;
    for (int e : exps) qjf.push_back(static_cast<float>(e));
    qjf.insert(qjf.end(), periods.begin(), periods.end());
    std::vector<float> prbd, tmean;
    for (int d = 0; d < ndir; ++d) {
      prbd.push_back(work.dirs[static_cast<std::size_t>(d)].prb);
      tmean.push_back(res[static_cast<std::size_t>(d)].tmean);
    }
    float xmax = 0.0f;
    for (const DirectionResult& dr : res) {
      if (!dr.levels.empty() && dr.tmean > 0.0f) xmax = std::max(xmax, dr.levels.back());
    }
    float tall = 0.0f;
    std::array<float, 4> all{};
    if (!direct) {
      std::vector<float> dst;
      for (const DirectionResult& dr : res) dst.insert(dst.end(), dr.dstpar.begin(), dr.dstpar.end());
      if (work.allok == 1) {
        FITLTL(dst.data(), tmean.data(), prbd.data(), ndir, xmax, nrsp, switches.front(), switches.front(), all.data(),
               tall);
        if (tall > eps) {
          dst.insert(dst.end(), all.begin(), all.end());
          switches[static_cast<std::size_t>(ndir)] = switches.front();
        }
      }
      std::vector<float> values;
      for (int e : exps) values.push_back(-static_cast<float>(e) * std::log(10.0f));
      const int ncol = tall > eps && work.allok == 1 ? ndir + 1 : ndir;
      GETRSP(dst.data(), ncol, values.data(), static_cast<int>(nprb), switches.data(), f2, xdm.data());
    } else {
      std::vector<float> levels, logq;
      for (int d = 0; d < ndir; ++d) {
        DirectionResult& dr = res[static_cast<std::size_t>(d)];
        std::vector<float> xq;
        for (int e : exps) xq.push_back(static_cast<float>(e));
        for (float r : periods) xq.push_back(dr.tmean > 0.0f ? -std::log10(dr.tmean / (r * 3.1536e7f)) : 0.0f);
        if (dr.tmean > 0.0f) {
          int st = 0;
          INTLEV(dr.logq.data(), dr.levels.data(), nrsp, xq.data(), xdm.data() + 10 * d, static_cast<int>(xq.size()),
                 st);
        }
        dr.logq.resize(static_cast<std::size_t>(nrsp), 0.0f);
        dr.levels.resize(static_cast<std::size_t>(nrsp), 0.0f);
        levels.insert(levels.end(), dr.levels.begin(), dr.levels.end());
        logq.insert(logq.end(), dr.logq.begin(), dr.logq.end());
      }
      if (work.allok == 1) {
        // The all-direction levels at the values XQ, five at a time
        // through the second list of the table routine.
        auto all_levels = [&](const std::vector<float>& xq, float* to) {
          std::vector<float> out(10 * (static_cast<std::size_t>(ndir) + 1), 0.0f);
          const int none[5] = {0, 0, 0, 0, 0};
          for (std::size_t at = 0; at < xq.size(); at += 5) {
            const int chunk = static_cast<int>(std::min<std::size_t>(5, xq.size() - at));
            PRBLEV(levels.data(), logq.data(), tmean.data(), prbd.data(), ndir, xmax, nrsp, none, xq.data() + at, chunk,
                   out.data(), tall);
            std::copy_n(out.begin() + 10 * ndir + 5, chunk, to + at);
          }
        };
        float* column = xdm.data() + 10 * ndir;
        std::vector<float> xq;
        for (int e : exps) xq.push_back(static_cast<float>(e));
        all_levels(xq, column);
        if (tall > eps && !periods.empty()) {
          xq.clear();
          for (float r : periods) xq.push_back(-std::log10(tall / (r * 3.1536e7f)));
          const float keep = tall;
          all_levels(xq, column + nprb);
          tall = keep;
        }
      }
    }
    // The records.
    if (fi == 0) {
      std::string typ = Fixed(islam == 1 ? "SLAMMING" : "RESPONSE", 16);
      const std::string prefix = islam == 1 ? "Long term slamming in: " : "Long term response for: ";
      const std::string line =
          direct ? prefix + Trimmed(name) + " " + crest : Fixed(prefix + Fixed(name, 8), 33) + crest;
      std::string txt = Fixed(line, 72) + Fixed("-Log(Q)", 72) + Fixed("Long term response", 72);
      int st = 0;
      LTCACC("PUT", Fixed(name, 8), FText(typ), FText(txt), st);
      if (st != 0) {
        VariableFailed(name);
        return void(ierr = 1);
      }
    }
    const float stored_fro = ispeed == 1 ? 0.0f : fro;
    for (int d = 0; d < ndir; ++d) {
      const DirectionResult& dr = res[static_cast<std::size_t>(d)];
      const LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
      std::array<float, 9> par{f2,       ld.prb, static_cast<float>(dr.passes),
                               dr.tmean, 0,      0,
                               0,        0,      static_cast<float>(switches[static_cast<std::size_t>(d)])};
      if (direct) {
        par[5] = static_cast<float>(nprb);
      } else {
        par[4] = f2 * dr.dstpar[0];
        std::copy(dr.dstpar.begin() + 1, dr.dstpar.end(), par.begin() + 5);
      }
      int n = static_cast<int>(nval), st = 0;
      PUTLTR(Fixed(name, 8), ld.angle, stored_fro, n, qjf.data(), xdm.data() + 10 * d, 9, par.data(), st);
      if (st != 0) return void(ierr = -1);
    }
    if (work.allok == 1 && tall > eps) {
      std::array<float, 8> par{f2, 0, 0, tall, 0, 0, 0, 0};
      if (direct) {
        par[5] = static_cast<float>(nprb);
      } else {
        par[4] = f2 * all[0];
        std::copy(all.begin() + 1, all.end(), par.begin() + 5);
      }
      int n = static_cast<int>(nval), st = 0;
      PUTLTR(Fixed(name, 8), 361.0f, stored_fro, n, qjf.data(), xdm.data() + 10 * ndir, 8, par.data(), st);
      if (st != 0) return void(ierr = -1);
    }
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
      if (EFFEXT("TRC.NAM", " ", Fixed(v, 8))) {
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
  auto exists = [](std::string_view n) { return EFFEXT("LTC.NAM", " ", Fixed(n, 8)); };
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
      if (!create) resp::compute::DeleteLongTerm(n);
      MSGPUT("Creating long term response for variable $$$$$$$$ ");
      MSGTXT(Trimmed(n));
      MSGUSE(0);
      if (weibull) {
        LTRWEI(n, ndir, 0, ispeed, rho, gravity, l, 0.0f, dirs.data(), 0.0f, 0.0f, ierr);
      } else {
        LTRSUM(n, ndir, 0, ispeed, rho, gravity, l, 0.0f, dirs.data(), 0.0f, 0.0f, ierr);
      }
      if (ierr != 0) status = 1;
      if (ierr < 0) break;
    }
  } else if (create && exists(point)) {
    refuse("It can be modified by use of the CHANGE command", point);
  } else if (!create && !exists(point)) {
    refuse("It can be created by use of the CREATE command", point);
  } else {
    if (!create) resp::compute::DeleteLongTerm(point);
    float slam = 0.0f, thres = 0.0f;
    if (!resp::compute::GetReal("Slam", slam) || !resp::compute::GetReal("Thres", thres)) {
      resp::compute::EndRequest();
      return void(status = 1);
    }
    int nm = 0;
    const std::string motions = RigidMotions(nm);
    float z = 0.0f;
    int e1 = 0, e2 = 0;
    RVRIGM(kMotion, "Internal relative motion in point: " + Trimmed(point), point, motions.data(), nm, 2, 2, 3, 1, z,
           e1);
    RVRIGM(kVelocity, "Internal relative velocity in point: " + Trimmed(point), point, motions.data(), nm, 3, 2, 3, 1,
           z, e2);
    if (e1 != 0 || e2 != 0) {
      VariableFailed(point);
      status = 1;
    } else {
      MSGPUT("Creating long term slamming in station $$$$$$$$ ");
      MSGTXT(Trimmed(point));
      MSGUSE(0);
      LTRWEI(point, ndir, 1, 0, rho, gravity, l, thres, dirs.data(), slam, -z / l, ierr);
      if (ierr != 0) status = 1;
    }
    resp::compute::DeleteTransferFunction(kMotion);
    resp::compute::DeleteTransferFunction(kVelocity);
  }
  resp::compute::EndRequest();
}
