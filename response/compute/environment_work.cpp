// The environment of a long-term request and the short-term parameters of
// its sea states.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/moments.h"
#include "environment/spectra.h"
#include "numerics/machine.h"
#include "response/compute/compute_internal.h"
#include "response/compute/long_term.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/response_spectra.h"
#include "response/compute/spectral_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace resp::compute {

namespace {

// The single work area behind ENVDIR and the routines that follow it, so two requests cannot be in
// progress together. EndRequest assigns a fresh value into this same object, which keeps
// references from Work() valid across it.
WorkArea& Area() {
  static WorkArea w;
  return w;
}

}  // namespace

WorkArea& Work() { return Area(); }

// The temporary spectra were stored while the common area was current, so it is made current for
// the removal; the guard switches back on return.
void DeleteTemporaries() {
  const DataSetGuard guard;
  guard.Common();
  for (const std::string& n : Work().created) DeleteFunction(n);
  // Emptying the list keeps a second call from deleting a function that has since been stored
  // under the same name.
  Work().created.clear();
}

// The order matters: resetting the work area discards the list of created names, so the deletions
// must come first.
void EndRequest() {
  DeleteTemporaries();
  ClearRequestCaches();
  Work() = WorkArea{};
}

}  // namespace resp::compute

namespace {

using resp::compute::kGridPoints;
using resp::compute::LtDirection;
using resp::compute::Trimmed;
using resp::compute::Work;

const char* ModeText(int mode) {
  return mode == 1 ? "Cannot calculate long term response" : "Cannot perform workability analysis";
}

// A wave statistics record of the common area.
struct Statistics {
  bool found = false;
  std::string type;
  std::vector<float> par, hs, tz, prb;
  std::vector<std::string> spc, spr;
};

// Looks up the table and field numbers of a "TABLE.FIELD" name; the field is -1 when the lookup
// fails.
std::pair<int, int> Id(const char* name) {
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME(FPadded(name, 16), t, f, k, st);
  return {t, st == 0 ? f : -1};
}

// Reads the record through its name key. FOUND stays false when the table's name field cannot be
// looked up or no record has the key; the caller reports that.
Statistics ReadStatistics(std::string_view name) {
  Statistics w;
  const auto nam = Id("WST.NAM"), typ = Id("WST.TYP"), par = Id("WST.PAR"), hsi = Id("WST.HSI"), tzi = Id("WST.TZI"),
             prb = Id("WST.PRB"), spc = Id("WST.SPC"), spr = Id("WST.SPR");
  if (nam.second < 0) return w;
  int pos = 0, rec = JNOADR;
  DSFCKY(nam.first, nam.second, FPadded(name, 8), pos, rec);
  if (rec == JNOADR) return w;
  w.found = true;
  std::string t(72, ' ');
  int nchar = 72;
  DSCVA1(JGET, nam.first, rec, typ.second, FText(t), nchar);
  w.type = Trimmed(t.substr(0, 16));
  w.par.assign(150, 0.0f);
  int n = 0;
  DSRAR1(JGET, nam.first, rec, par.second, w.par.data(), 150, n);
  w.par.resize(static_cast<std::size_t>(std::clamp(n, 0, 150)));
  // At least 15 values are guaranteed, zero-filled, because ENVDIR reads the parameters up to
  // index 14 without checking the length.
  w.par.resize(std::max<std::size_t>(w.par.size(), 15), 0.0f);
  // The stored element count is clamped to the capacity before reading, so a longer list is cut.
  // An empty list skips the read and gives an empty vector.
  auto reals = [&](int fld, std::vector<float>& v) {
    v.assign(resp::compute::kMaxSeaStates, 0.0f);
    int m = 0;
    DEDYNE(nam.first, rec, fld, m);
    m = std::clamp(m, 0, resp::compute::kMaxSeaStates);
    if (m > 0) DEDYAR(JGET, nam.first, rec, fld, 1, m, std::span<float>(v.data(), static_cast<std::size_t>(m)));
    v.resize(static_cast<std::size_t>(m));
  };
  auto names = [&](int fld, std::vector<std::string>& v) {
    int m = 0;
    DEDYNE(nam.first, rec, fld, m);
    m = std::clamp(m, 0, resp::compute::kMaxSeaStates);
    std::string buf(static_cast<std::size_t>(m) * 8, ' ');
    if (m > 0) DEDYAC(JGET, nam.first, rec, fld, 1, m, db::TextArray{buf.data(), m, 8});
    v.clear();
    // The names keep their blank padding to 8 characters; ENVDIR compares shapes in this padded
    // form.
    for (int i = 0; i < m; ++i) v.push_back(buf.substr(static_cast<std::size_t>(i) * 8, 8));
  };
  reals(hsi.second, w.hs);
  reals(tzi.second, w.tz);
  reals(prb.second, w.prb);
  names(spc.second, w.spc);
  names(spr.second, w.spr);
  return w;
}

// The unit-Hs spectrum of pair P of direction D (both from 0).
bool PairSpectrum(LtDirection& dir, int p, float gravity) {
  const std::string& name = dir.spname[static_cast<std::size_t>(p)];
  const std::string& shape = dir.shape[static_cast<std::size_t>(p)];
  const float tz = dir.pair_tz[static_cast<std::size_t>(p)];
  std::string type(16, ' '), text(216, ' ');
  std::vector<float> spar(9, 0.0f);
  int scale[2] = {1, 1}, npar = 9, st = 0;
  // A missing shape is only a warning: the Gamma type is used with all shape parameters 0.
  if (!EFFEXT("FUN.NAM", " ", FPadded(shape, 8))) {
    MSGPUT("Wave spectrum shape with name $$$$$$$$ does not exist");
    MSGTXT(Trimmed(shape));
    MSGPUT("General Gamma shape assumed");
    MSGUSE(1);
    type = FPadded("WAV-SHA-GAMMA", 16);
  } else {
    EFPFUN("GET", FPadded(shape, 8), FText(type), FText(text), scale, npar, spar.data(), st);
  }
  std::string t = Trimmed(type);
  const std::size_t at = t.find("SHA");
  // The shape type becomes the matching spectrum type, for example WAV-SHA-PM turns into
  // WAV-SPC-PM.
  if (at != std::string::npos) t.replace(at, 3, "SPC");
  std::string newtype = FPadded(t, 16);
  // The text holds three fields of 72 characters: the shape's first one is kept and the other two
  // are replaced by the axis labels of a spectrum.
  std::string newtext =
      text.substr(0, 72) + FPadded("Angular Frequency (rad/s)", 72) + FPadded("Energy density ((l**2)*s)", 72);
  scale[0] = scale[1] = 1;
  const std::string shape_type = Trimmed(type);
  // Code 0 marks a shape that is not evaluated here; such a spectrum is stored by its parameters
  // alone, with a point count of 0.
  int code = 0;
  if (shape_type == "WAV-SHA-PM") code = 1;
  if (shape_type == "WAV-SHA-JONSWAP") code = 2;
  if (shape_type == "WAV-SHA-ISSC") code = 4;
  std::vector<float> par;
  std::array<float, kGridPoints> s{};
  if (code != 0) {
    // Hs is 1, so one spectrum serves all sea states of the pair: INIRSP and STDPAR multiply the
    // response values by the actual wave height afterwards.
    float hs = 1.0f, period = tz, alpha = 0.0f, wp = 0.0f;
    EFSPEC(code, kGridPoints, Work().frq.data(), s.data(), hs, period, alpha, wp, 0.0f, spar[1], spar[2], spar[3],
           gravity, st);
    par = {static_cast<float>(kGridPoints), 1.0f, tz, wp};
    if (code == 2) par.insert(par.end(), {alpha, spar[1], spar[2], spar[3], 1.0f});
  } else {
    par = {0.0f, 1.0f, tz, 0.0f, spar[1], spar[2]};
  }
  npar = static_cast<int>(par.size());
  EFPFUN("PUT", name, FText(newtype), FText(newtext), scale, npar, par.data(), st);
  if (st != 0) return false;
  // Noted only after the store has accepted the function, so that cleaning up never removes a
  // function this request did not make, and before the ordinates are written, so that a failure
  // there still leaves the function listed for removal.
  Work().created.push_back(name);
  if (code != 0) {
    EFGFRD(name, kGridPoints, Work().frq.data(), s.data(), st);
    if (st != 0) return false;
  }
  return true;
}

}  // namespace

// Prepares everything the later routines read from the work area: per direction the probability,
// the sea states, the distinct pairs of period and spectrum shape, and one stored spectrum per
// pair. IERR is -1 after a report that stops the request; spectra made by then stay listed and go
// with the next EndRequest.
void ENVDIR(int mode, int ndir, const float* dir, float toltz, float gravity, float l, char* stanam, float* spar3,
            int& ierr) {
  ierr = 0;
  resp::compute::EndRequest();
  auto& work = Work();
  if (ndir > resp::compute::kMaxLongTermDirections) {
    MSGPUT("At most $$ wave directions can be selected; $$$$ are selected");
    MSGINT(resp::compute::kMaxLongTermDirections);
    MSGINT(ndir);
    MSGPUT(ModeText(mode));
    MSGUSE(2);
    return void(ierr = -1);
  }
  // This must come before Common(): the frequency limits belong to the data set that is current on
  // entry.
  resp::compute::Grid(resp::compute::CurrentDataSet(), work.frq.data());
  work.l = l;
  // The guard makes the entry data set current again on each of the returns below.
  const resp::compute::DataSetGuard guard;
  guard.Common();
  MSGPUT("Establishing environmental data for $$ wave directions");
  MSGINT(ndir);
  MSGUSE(0);
  float sum = 0.0f;
  work.dirs.assign(static_cast<std::size_t>(std::max(ndir, 0)), LtDirection{});
  for (int d = 0; d < ndir; ++d) {
    LtDirection& ld = work.dirs[static_cast<std::size_t>(d)];
    ld.angle = dir[d];
    std::string txt(72, ' '), sta(8, ' ');
    float prb = 0.0f;
    int st = 0;
    FWDACC("GET", dir[d], FText(txt), prb, FText(sta), st);
    // A failed lookup is treated as a direction without statistics and ends in the report further
    // down.
    if (st != 0) sta = FPadded("NONE", 8);
    // STANAM receives exactly 8 characters per direction, without a terminating NUL.
    std::copy_n(sta.data(), 8, stanam + 8 * d);
    // In long-term mode a direction of zero probability is skipped: its entry keeps only the
    // angle, has no sea states, and SPAR3 is not set for it. Workability goes on, since it does
    // not need the probability.
    if (st == 0 && prb == 0.0f && mode == 1) {
      MSGPUT("Direction probability is set to zero. Long term");
      MSGPUT("response is not performed for wave direction $$$$$$F$$");
      MSGREA(dir[d]);
      MSGUSE(1);
      continue;
    }
    const std::string name = Trimmed(sta);
    if (name == "NONE" || name == "$NONE" || name.empty()) {
      MSGPUT("Wave statistics have not been assigned to wave direction $$$$$F$$");
      MSGREA(dir[d]);
      MSGPUT(ModeText(mode));
      MSGUSE(2);
      return void(ierr = -1);
    }
    Statistics w = ReadStatistics(name);
    if (!w.found) {
      MSGPUT("Wave statistics with name $$$$$$$$ does not exist");
      MSGTXT(name);
      MSGPUT("but is referred from direction $$$$$$$$E$$$");
      MSGREA(dir[d]);
      MSGPUT(ModeText(mode));
      MSGUSE(2);
      return void(ierr = -1);
    }
    ld.prb = prb;
    sum += prb;
    spar3[d] = w.par[2];
    if (w.type == "ALL-PARAM-SCATTE") {
      MSGPUT("Wave statistics with name $$$$$$$$ is an All-Parameter");
      MSGTXT(name);
      MSGPUT("scatter diagram. This is not handled in Dalmurin");
      MSGUSE(2);
      return void(ierr = -1);
    }
    if (w.type == "NORDENSTROM") {
      if (mode == 2) {
        MSGPUT("Wave statistics with name $$$$$$$$ is a Nordenstroems");
        MSGTXT(name);
        MSGPUT("model. It cannot be used in a workability analysis");
        MSGUSE(2);
        return void(ierr = -1);
      }
      const std::vector<float>& p = w.par;
      ld.ksea = 1;
      ld.iswsea = static_cast<int>(p[0]);
      ld.iswltd = static_cast<int>(p[1]);
      ld.iswstd = static_cast<int>(p[2]);
      // The limits of 25 match the 25 by 25 table filled below. NHS is at least 1 because the
      // class width divides by it.
      ld.nk = std::clamp(static_cast<int>(std::lround(p[3])), 0, 25);
      ld.nhs = std::clamp(static_cast<int>(std::lround(p[4])), 1, 25);
      ld.nj = std::clamp(static_cast<int>(std::lround(p[5])), 2, 25);
      ld.hsmax = p[8];
      ld.s = p[9];
      ld.t = p[10];
      std::vector<float> tv;
      for (int k = 0; k < ld.nk; ++k) {
        // The classes follow the 15 leading values, five numbers each, so class 2 (from 0)
        // occupies indices 25 to 29. Values past the end of a short record count as 0.
        const std::size_t at = 15 + 5 * static_cast<std::size_t>(k);
        const float v[5] = {at < p.size() ? p[at] : 0, at + 1 < p.size() ? p[at + 1] : 0,
                            at + 2 < p.size() ? p[at + 2] : 0, at + 3 < p.size() ? p[at + 3] : 0,
                            at + 4 < p.size() ? p[at + 4] : 0};
        tv.push_back(v[0]);
        ld.w1.push_back(v[1]);
        ld.a.push_back(v[2]);
        ld.b.push_back(v[3]);
        ld.c.push_back(v[4]);
      }
      std::vector<float> tzn(static_cast<std::size_t>(ld.nj)), prob(25 * 25, 0.0f);
      ld.hlim.assign(static_cast<std::size_t>(ld.nj), 0.0f);
      float step = 0.0f;
      EFNORD(ld.nj, ld.nk, p[6], p[7], l, p[14], p[11], gravity, p[12], p[13], tv.data(), step, tzn.data(),
             ld.hlim.data());
      EFLTWS(tzn.data(), step, ld.nj, tv.data(), ld.nk, p[12], p[13], p[14], l, p[6], gravity, 1.0e-5f, prob.data());
      // Weights of class K and period J stand at K + 25 J, the layout PRSEAS relies on, whatever
      // NK is.
      ld.w2 = prob;
      const std::string shape = w.spc.empty() ? FPadded("PDPM1", 8) : w.spc[0];
      ld.sprname = w.spr.empty() ? "NONE" : Trimmed(w.spr[0]);
      for (int j = 0; j < ld.nj; ++j) {
        // The periods from EFNORD are dimensionless; sqrt(L/g) turns them into seconds. L = 245.25
        // and g = 9.81 give a factor of 5, so 2 becomes 10 s.
        ld.pair_tz.push_back(tzn[static_cast<std::size_t>(j)] * std::sqrt(l / gravity));
        ld.shape.push_back(shape);
      }
      for (int j = 0; j < ld.nj; ++j) {
        for (int i = 0; i < ld.nhs; ++i) {
          // Each class is represented by its midpoint: HSMAX 20 in 10 classes gives 1, 3, ... 19.
          // Height runs fastest within a period, and PRSEAS numbers its table the same way, so
          // both orders must change together.
          ld.hs.push_back((static_cast<float>(i) + 0.5f) * ld.hsmax / static_cast<float>(ld.nhs));
          // Only a placeholder; PRSEAS works out the probability of these sea states.
          ld.prob.push_back(0.0f);
          ld.pair.push_back(j);
        }
      }
    } else {
      ld.ksea = 2;
      // A scatter diagram carries no switches of its own, so the two-parameter Weibull and the
      // Rayleigh distribution are set.
      ld.iswltd = ld.iswstd = 1;
      // Only sea states present in all three lists are used.
      const std::size_t n = std::min({w.hs.size(), w.tz.size(), w.prb.size()});
      for (std::size_t c = 0; c < n; ++c) {
        const std::string shape = c < w.spc.size() ? w.spc[c] : FPadded("", 8);
        int found = -1;
        for (std::size_t p = 0; p < ld.pair_tz.size(); ++p) {
          // Sea states with nearly equal periods and the same shape share one spectrum, at the
          // period met first: with TOLTZ 0.01, 8.005 joins 8.000. The comparison is strict, so
          // TOLTZ 0 lets nothing be shared.
          if (std::fabs(ld.pair_tz[p] - w.tz[c]) < toltz && ld.shape[p] == shape) {
            found = static_cast<int>(p);
            break;
          }
        }
        if (found < 0) {
          if (ld.pair_tz.size() >= static_cast<std::size_t>(resp::compute::kMaxPairs)) {
            MSGPUT("Total number of TZ-values/wave spectrum shape too large.");
            MSGPUT("Number of different pairs values must be less than $$$$$");
            MSGINT(resp::compute::kMaxPairs);
            MSGPUT(ModeText(mode));
            MSGUSE(2);
            return void(ierr = -1);
          }
          found = static_cast<int>(ld.pair_tz.size());
          ld.pair_tz.push_back(w.tz[c]);
          ld.shape.push_back(shape);
        }
        ld.hs.push_back(w.hs[c]);
        ld.prob.push_back(w.prb[c]);
        ld.pair.push_back(found);
        ld.hsmax = std::max(ld.hsmax, w.hs[c]);
      }
      // One spreading function serves the whole direction: the last one listed within the N sea
      // states.
      if (n > 0 && !w.spr.empty()) ld.sprname = Trimmed(w.spr[std::min(n, w.spr.size()) - 1]);
    }
    if (ld.sprname.empty()) ld.sprname = "NONE";
    // The pair spectra: every name new and of at most 8 characters.
    for (std::size_t p = 0; p < ld.pair_tz.size(); ++p) {
      // Direction 3 with pair 12 gives L_3_12. All names of a direction are checked before its
      // first spectrum is stored, so an existing function is neither overwritten nor later deleted
      // as a temporary.
      const std::string nm = "L_" + std::to_string(d + 1) + "_" + std::to_string(p + 1);
      if (nm.size() > 8 || EFFEXT("FUN.NAM", " ", FPadded(nm, 8))) {
        MSGPUT(nm.size() > 8 ? "The temporary wave spectrum name $$$$$$$$$ does not fit 8 characters"
                             : "A function named $$$$$$$$ exists: the request needs this name");
        MSGTXT(nm);
        MSGPUT(ModeText(mode));
        MSGUSE(2);
        return void(ierr = -1);
      }
      ld.spname.push_back(FPadded(nm, 8));
    }
    for (std::size_t p = 0; p < ld.pair_tz.size(); ++p) {
      if (!PairSpectrum(ld, static_cast<int>(p), gravity)) return void(ierr = -1);
    }
    const std::size_t np = ld.pair_tz.size();
    // One entry per pair, all zero until the responses are computed; INIRSP and STDPAR index them
    // by pair.
    ld.sig.assign(np, 0.0f);
    ld.sigv.assign(np, 0.0f);
    ld.tzn.assign(np, 0.0f);
    ld.sig_prev = ld.sigv_prev = ld.tzn_prev = ld.sig;
  }
  if (mode == 1) {
    // ALLOK tells whether the directions may be combined. The probabilities must add up to 1
    // within 0.001; otherwise only a warning is given, IERR stays 0 and the single directions
    // remain usable.
    work.allok = 1;
    if (sum < 0.001f) {
      MSGPUT("Sum of wave direction probabilities is zero. Cannot");
      MSGPUT("calculate long term response for all directions included");
      MSGUSE(1);
      work.allok = 0;
    } else if (std::fabs(sum - 1.0f) > 0.001f) {
      MSGPUT("Sum of wave direction probabilities is $$$$$F$$$$ Cannot");
      MSGREA(sum);
      MSGPUT("calculate long term response for all directions included");
      MSGUSE(1);
      work.allok = 0;
    }
  }
}

// Classifies a response and gives the factor F that makes it dimensionless. F times the value of
// RSPKNDF2 is L for each of the kinds 1 to 9, so a change to one routine needs its counterpart in
// the other. An unknown type leaves KIND and F as the caller set them.
void RSPKND(std::string_view name, std::string_view type, float rho, float gravity, float l, int& kind, float& f) {
  const std::string t = Trimmed(FPadded(type, 16)), n = Trimmed(FPadded(name, 8));
  if (t == "EXCITATION-FORCE" || t == "SECTIONAL-FORCE") {
    // The last character of the name decides: digits up to 3, or no digit, give kind 6, while 4 to
    // 9 give kind 7, whose factor has one more length in the divisor.
    const int last = n.empty() || !std::isdigit(static_cast<unsigned char>(n.back())) ? 0 : n.back() - '0';
    kind = last <= 3 ? 6 : 7;
    f = l / ((l / 6.5f) * rho * l * l * (kind == 7 ? l : 1.0f));
  } else if (t == "RIGID-MOTION") {
    kind = (n == "HEAVE" || n == "SURGE" || n == "SWAY") ? 1 : 2;
    f = kind == 1 ? 1.0f : l;
  } else if (t == "GENERAL-RESPONSE") {
    kind = 3;
    f = l;
  } else if (t == "RES-VAR-DISP") {
    kind = 1;
    f = 1.0f;
  } else if (t == "RES-VAR-VELOCITY") {
    kind = 4;
    f = l / std::sqrt(gravity * l);
  } else if (t == "RES-VAR-ACCEL") {
    kind = 5;
    f = l / gravity;
  } else if (resp::compute::Begins(t, "RES-VAR")) {
    kind = 3;
    f = l;
  } else if (t == "PANEL-PRESSURE") {
    kind = 8;
    f = 1.0f;
  } else if (t == "SEA-SURFACE-ELEV") {
    kind = 9;
    f = 1.0f;
  }
}

float RSPKNDF2(int kind, float rho, float gravity, float l) {
  switch (kind) {
    // RSPKND does not set kind 0; it can only come from elsewhere.
    case 0: return gravity * 10000.0f;
    case 1: return l;
    case 4: return std::sqrt(l * gravity);
    case 5: return gravity;
    case 6: return (l / 6.5f) * rho * l * l;
    case 7: return (l / 6.5f) * rho * l * l * l;
    case 8:
    case 9: return l;
    default: return 1.0f;
  }
}

// Lays NRSP equidistant levels over the range reached in the severest case, the largest response
// value combined with the largest wave height. D counts from 1. With ISPEED 1 the values of the
// previous speed are included, so that one grid covers both.
void INIRSP(int islam, int ispeed, int d, int iswstd, int nrsp, float gravity, float hsmax, float l, float factor,
            float thres, float slam, float* rsplev, int& ierr) {
  ierr = 0;
  const LtDirection& ld = Work().dirs[static_cast<std::size_t>(d - 1)];
  const std::vector<float>& v = islam == 1 ? ld.sigv : ld.sig;
  const std::vector<float>& vp = islam == 1 ? ld.sigv_prev : ld.sig_prev;
  float smax = 0.0f;
  for (float x : v) smax = std::max(smax, x);
  if (ispeed == 1) {
    for (float x : vp) smax = std::max(smax, x);
  }
  const float r22 = 2.0f * std::sqrt(2.0f);
  if (iswstd == 1) {
    // The top level is 2 FACTOR times the largest Rayleigh parameter STDPAR would give, so with
    // FACTOR 1 its short-term Q is exp(-4) = 0.018 there.
    const float u = 2.0f * hsmax * smax * factor / (l * r22);
    for (int i = 1; i <= nrsp; ++i) rsplev[i - 1] = static_cast<float>(i) * u / static_cast<float>(nrsp);
  } else if (iswstd == 2) {
    const float x2 = smax * hsmax / (l * r22);
    const float pstar = gravity * l * 2.0f * slam * thres * thres;
    // X2 squared times 2 SLAM L g is the scale STDPAR forms from the velocity response, so the
    // grid ends 3 FACTOR scales above the threshold, where Q is exp(-3) = 0.05 for FACTOR 1.
    const float r = 3.0f * factor * l * 2.0f * slam * x2 * x2 * gravity;
    for (int i = 1; i <= nrsp; ++i) rsplev[i - 1] = pstar + static_cast<float>(i) * r / static_cast<float>(nrsp);
  } else {
    MSGPUT("UNKNOWN SHORT TERM DISTRIBUTION AS");
    MSGPUT("INPUT TO S/R INIRSP, ISWSTD= $$$");
    MSGINT(iswstd);
    MSGUSE(2);
    std::fill_n(rsplev, std::max(nrsp, 0), 0.0f);
    ierr = -1;
  }
}

// Probability of sea state S (from 1) in direction D (from 1) of a Nordenstrom model. The whole
// table of a direction is built on its first request and kept until another direction is asked
// for, so calls should be grouped by direction.
float PRSEAS(int d, int s) {
  auto& work = Work();
  const LtDirection& ld = work.dirs[static_cast<std::size_t>(d - 1)];
  if (ld.iswsea != 1) {
    MSGPUT("Unknown wave statistics, ISWSEA = $$$");
    MSGINT(ld.iswsea);
    MSGUSE(2);
    return 0.0f;
  }
  if (work.table_dir != d) {
    work.table_dir = d;
    work.table.assign(resp::compute::kMaxSeaStates, 0.0);
    const double dh = static_cast<double>(ld.hsmax) / ld.nhs;
    for (int j = 0; j < ld.nj; ++j) {
      for (int k = 0; k < ld.nk; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        // G is the probability of exceeding the upper bound of a height class. It stays 1 until
        // the transformed height V passes the location A, so lower classes receive nothing.
        double g_prev = 1.0, v_prev = ld.a[kk];
        for (int i = 1; i <= ld.nhs; ++i) {
          const double v = std::pow(i * dh / ld.s, 1.0 / ld.t);
          double g = g_prev;
          if (v > v_prev) {
            g = std::pow(std::exp(-(v - ld.a[kk]) / ld.b[kk]), static_cast<double>(ld.c[kk]));
            v_prev = v;
          }
          // Classes whose midpoint lies above the height limit of this period are left empty;
          // their share is not spread over the others.
          const bool in = (i - 0.5) * dh <= static_cast<double>(ld.hlim[static_cast<std::size_t>(j)]) * work.l;
          if (in) {
            // A class gets the drop in G between its bounds: values 1, 0.6 and 0.3 give 0.4 and
            // 0.3, each times the two weights.
            work.table[static_cast<std::size_t>(j * ld.nhs + i - 1)] +=
                static_cast<double>(ld.w1[kk]) * ld.w2[kk + 25 * static_cast<std::size_t>(j)] * (g_prev - g);
          }
          g_prev = g;
        }
      }
    }
    double sum = 0.0;
    for (double p : work.table) sum += p;
    // A low sum shows how much the height limits and HSMAX cut away. The table is used as it is,
    // without rescaling, and the report comes once per build.
    if (sum < 0.99) {
      MSGPUT("Warning from routine PRSEAS, sum of scatter diagram");
      MSGPUT("is low: DPRSUM = $$$$$$G$$$");
      MSGDBL(sum);
      MSGUSE(2);
    }
  }
  const auto at = static_cast<std::size_t>(s - 1);
  // A number of 0 wraps to a huge index and so gives 0, as does one past the table.
  return at < work.table.size() ? static_cast<float>(work.table[at]) : 0.0f;
}

// Scales the unit-height responses of pair K (from 1) to wave height HS and puts them in the form
// CDFSTD expects. T is the mean period between events, which for switch 2 are impacts and not
// motion cycles.
void STDPAR(int islam, int ispeed, int d, int k, int iswstd, float gravity, float thres, float hs, float l, float slam,
            float zrel, float& t, float* parstd) {
  (void)islam;
  (void)ispeed;
  const LtDirection& ld = Work().dirs[static_cast<std::size_t>(d - 1)];
  const auto kk = static_cast<std::size_t>(k - 1);
  const float r22 = 2.0f * std::sqrt(2.0f);
  const float a = ld.sig[kk] * hs / (l * r22);
  const float period = std::sqrt(l / gravity) * ld.tzn[kk];
  if (iswstd == 1) {
    parstd[0] = a;
    parstd[1] = period;
    t = period;
  } else if (iswstd == 2) {
    const float av = ld.sigv[kk] * hs / (l * r22);
    // The load is 2 SLAM L g times the velocity squared. A Rayleigh velocity makes it exponential,
    // with the load at velocity THRES as threshold and the load at AV as scale.
    const float pstar = thres * thres * 2.0f * slam * l * gravity;
    const float pscale = av * av * 2.0f * slam * l * gravity;
    // Stands for "practically never" and is still below the largest single-precision number.
    float ts = 1.0e38f;
    if (a > 0.0f && av > 0.0f) {
      // An impact needs the motion to exceed ZREL and the velocity to exceed THRES; the product of
      // both Rayleigh probabilities is exp(-E). With E = 2 and a period of 8 s, one comes every 8
      // * 7.39 = 59 s.
      const float e = (thres / av) * (thres / av) + (zrel / a) * (zrel / a);
      // The two tests keep exp(-E) from vanishing and the quotient from overflowing; in both cases
      // TS keeps its large value.
      if (!(e >= 87.0f) && !(period > 1.0e38f * std::exp(-e))) ts = period / std::exp(-e);
    }
    parstd[0] = pscale;
    parstd[1] = pstar;
    parstd[2] = ts;
    t = ts;
  } else {
    MSGPUT("UNKNOWN DISTRIBUTION IN S/R STDPAR");
    MSGPUT("ISWSTD = $$$");
    MSGINT(iswstd);
    MSGUSE(2);
    parstd[0] = parstd[1] = parstd[2] = 0.0f;
    t = 0.0f;
  }
  if (t <= SMACHC(1)) t = 0.0f;
}

// Obtains period and response for a wave height by linear interpolation between the two Froude
// numbers SPDDIR returns: periods 8 and 10 with W = 0.25 give 8.5. T and SIGU remain 0 on each
// early return, so the caller must look at IERR to tell a failure from the IFLAG case.
void STPARS(int d, float hs, const float* fro, int nfro, std::string_view resp, std::string_view spec, int drift,
            float& t, float& sigu, int& ierr) {
  ierr = 0;
  t = sigu = 0.0f;
  const LtDirection& ld = Work().dirs[static_cast<std::size_t>(d - 1)];
  float f1 = 0, f2 = 0, w = 0;
  int iflag = 0;
  SPDDIR(ld.angle, hs, fro, nfro, f1, f2, w, iflag, ierr);
  if (iflag == 1) return;
  const std::vector<float>& dirs = Work().tfdirs;
  float tzsea = 0, t1 = 0, r1 = 0, t2 = 0, r2 = 0;
  STRDIR(resp, ld.angle, f1, static_cast<int>(dirs.size()), dirs.data(), spec, ld.sprname, ld.spread.data(), drift,
         tzsea, t1, r1, ierr);
  if (ierr != 0) return;
  STRDIR(resp, ld.angle, f2, static_cast<int>(dirs.size()), dirs.data(), spec, ld.sprname, ld.spread.data(), drift,
         tzsea, t2, r2, ierr);
  if (ierr != 0) return;
  t = t1 + (t2 - t1) * w;
  sigu = r1 + (r2 - r1) * w;
}
