/*
 * Gives the fatigue code its view of stored S-N curves: the segments for the damage sum, the
 * thickness factor, the library codes, and access to the records. EFGSNC fetches the parameters
 * that EFSNSG lays out as segments and the thickness values that EFSNTK turns into a factor.
 * EFTSNC reads or replaces those thickness values alone, and EFSLKF keeps a switch in state shared
 * through env.
 */
#include "environment/sn_curves.h"

#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "environment/env_internal.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"

// Takes par in the order stored by the curve command. A first slope alone ends at S0, two slopes
// with S1 end at S1, and these stresses become the no-damage limit seg[8]. In the other cases
// seg[8] is not written, so the caller must set it beforehand. For example m0 3, m1 5 and S1 0
// give two segments and no limit.
void EFSNSG(const float* par, float* seg, int& nseg) {
  seg[0] = par[3];
  seg[1] = par[0];
  nseg = 1;
  if (par[4] < 0.001f) {
    seg[8] = par[1];
    return;
  }
  seg[2] = par[7];
  seg[3] = par[4];
  seg[4] = par[1];
  nseg = 2;
  if (par[8] < 0.001f && par[5] > 0.001f) {
    seg[8] = par[5];
    return;
  }
  if (par[8] > 0.001f) {
    seg[5] = par[9];
    seg[6] = par[8];
    seg[7] = par[5];
    nseg = 3;
  }
}

void EFSNTK(const float* thi, float t, float& factor, int& status) {
  status = 0;
  factor = 1.0f;
  const float eps = SMACHC(4);
  // Tested before the thickness, so a curve without correction needs none and gets factor 1.
  if (thi[0] <= eps) return;
  if (t <= eps) {
    MSGPUT("SN curve with thickness correction, but no nominal thickness");
    MSGUSE(2);
    status = 1;
    return;
  }
  // Thickness below thi[1] counts as thi[1]. With thi 25, 25, 0.25 a thickness of 50 gives 2^0.25,
  // about 1.19, and 10 gives 1.
  factor = std::pow((t <= thi[1] ? thi[1] : t) / thi[0], thi[2]);
}

void EFSNLC(std::string_view code, int& found) {
  static const char* const kCodes[] = {
      "NO-B1-S",  "NO-B2-S",  "NO-C-S",   "NO-C1-S",  "NO-C2-S",  "NO-D-S",   "NO-E-S",   "NO-F-S",   "NO-F1-S",
      "NO-F3-S",  "NO-G-S",   "NO-W1-S",  "NO-W2-S",  "NO-W3-S",  "NO-T-S",   "HSE-T-IA", "HSE-T-FC", "HSE-T-CP",
      "HSE-P-CP", "HSE-E-CP", "HSE-F-CP", "HSE-F2CP", "HSE-G-CP", "HSE-W-CP", "HSE-C-CP", "HSE-P-FC", "HSE-E-FC",
      "HSE-F-FC", "HSE-F2FC", "HSE-G-FC", "HSE-W-FC", "HSE-C-FC", "HSE-P-IA", "HSE-E-IA", "HSE-F-IA", "HSE-F2IA",
      "HSE-G-IA", "HSE-W-IA", "HSE-C-IA", "DOE-E",    "DOE-F",    "DOE-F2",   "DOE-T",    "ABS-T-A",  "ABS-T-FC",
      "ABS-T-CP", "ABS-B-A",  "ABS-C-A",  "ABS-D-A",  "ABS-E-A",  "ABS-F-A",  "ABS-F2A",  "ABS-G-A",  "ABS-W-A",
      "ABS-B-CP", "ABS-C-CP", "ABS-D-CP", "ABS-E-CP", "ABS-F-CP", "ABS-F2CP", "ABS-G-CP", "ABS-W-CP", "ABS-B-FC",
      "ABS-C-FC", "ABS-D-FC", "ABS-E-FC", "ABS-F-FC", "ABS-F2FC", "ABS-G-FC", "ABS-W-FC"};
  // Change this count together with the list: it also catches a forgotten comma, which would
  // silently join two codes into one.
  static_assert(sizeof kCodes / sizeof kCodes[0] == 70);
  found = 0;
  const std::string_view c = FTrim(code);
  for (const char* k : kCodes)
    if (c == k) found = 1;
}

// An unknown name gives status -1 and leaves the outputs untouched. NPAR is the room in PAR on
// entry and the count read on return; 0 skips the parameters. THI needs room for three values.
void EFGSNC(std::string_view name, FText typ, FText txt, FText opt, float* par, int& npar, float* thi, int& status) {
  status = 0;
  const env::SncFields f;
  const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
  if (a == -1) {
    MSGPUT("SN-curve named $$$$$$$$ does not exist");
    MSGTXT(FTrim(name));
    MSGPUT("Cannot get SN-curve data");
    MSGUSE(2);
    status = -1;
    return;
  }
  typ.assign(env::GetText(f.nam.tab, a, f.typ.fld, 72));
  txt.assign(env::GetText(f.nam.tab, a, f.txt.fld, 72));
  // OPT holds both options, so each gets half of its length.
  const int line = opt.size() / 2;
  if (line > 0) {
    int nused = 0, nchar = 0;
    DSCAR1(JGET, f.nam.tab, a, f.opt.fld, opt.data(), line, 2, nused, nchar);
  }
  if (npar > 0) npar = env::GetReals(f.nam.tab, a, f.par.fld, par, npar);
  env::GetReals(f.nam.tab, a, f.thi.fld, thi, 3);
}

// A completed GET or PUT returns from its branch; the failures fall through to the common message
// at the end.
void EFTSNC(std::string_view action, std::string_view name, float* thi, int& status) {
  status = 0;
  const env::SncFields f;
  const std::string_view act = FTrim(action), nam = FTrim(name);
  const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
  if (a == -1 || !DSADOK(a, f.nam.tab)) {
    MSGPUT(nam);
    MSGATX(1, "is not an SN curve");
    status = -1;
  } else if (act == "GET") {
    env::GetReals(f.nam.tab, a, f.thi.fld, thi, 3);
    return;
  } else if (act == "PUT") {
    const float zero[3] = {0, 0, 0};
    // Without a positive reference thickness all three values are stored as zero, so no stray
    // limit or exponent remains.
    env::PutReals(f.nam.tab, a, f.thi.fld, thi[0] > 0 ? thi : zero, 3);
    return;
  } else {
    MSGPUT("PROGRAMMING ERROR: Illegal ACTION in EFTSNC");
    MSGPUT("EFTSNC called with ACTION:");
    MSGATX(1, act);
    MSGATX(0, ", SNCNAM:");
    MSGATX(1, nam);
    status = -2;
  }
  MSGPUT("Cannot access thickness correction for");
  MSGATX(1, nam);
  MSGUSE(2);
}

// Any action other than GET stores the flag, reduced to on or off: after storing 5, GET gives 1.
void EFSLKF(std::string_view action, int& flag) {
  if (FTrim(action) == "GET")
    flag = env::KeptState().slk_switch ? 1 : 0;
  else
    env::KeptState().slk_switch = flag != 0;
}
