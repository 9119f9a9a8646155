/*
 * Looks up, for one element's check, the model values kept under names: the material of each check
 * position and the S-N curve of the member. The member record gives the names, and these find the
 * rows in the material and curve tables. The material rows have to come first, because ReadSnCurve
 * takes the modulus for a library curve from the first value of each row. A name that is not found
 * is reported and gives status 1, while a wrong mode or a row too small ends in ProgrammingError,
 * which does not return.
 */
#include "fatigue/run_store/inputs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/engine/run.h"
#include "frame/geometry.h"
#include "runtime/messages/messag.h"

void SFMNAM(int iarec, FText name) { name.assign(sf::Text(sf::F("MEM.NAM"), iarec, 8)); }

void SFGMEM(int iarec, int& count, int& itype, int* refs, int room) {
  count = sf::Int(sf::F("MEM.NSP"), iarec);
  itype = sf::Int(sf::F("MEM.TYP"), iarec);
  const std::vector<int> con = sf::Ints(sf::F("MEM.CON"), iarec, 5);
  const int ref = con.empty() ? 0 : con[0];
  std::fill(refs, refs + std::clamp(count, 0, room), ref);
}

namespace {

[[noreturn]] void ProgrammingError(std::string_view routine, std::string_view mode, int nout, int imax) {
  MSGPUT("Programming error. Sorry!");
  MSGPUT("Routine " + std::string(routine) + " with a $$$ argument.");
  MSGTXT(FCut(mode, 3));
  if (nout >= 0) {
    MSGPUT("NOUT is $$$$$, IMAX declared as $$$$$");
    MSGINT(nout);
    MSGINT(imax);
  }
  MSGPUT(nout >= 0 ? "Program deliberately crashed for traceback" : "Program deliberetly crashed for traceback");
  MSGPUT("Please contact your KALIX representative");
  MSGUSE(0);
  MSGSYS(routine);
}

}  // namespace

void FGTMRM(std::string_view mode, int iarec, std::string_view element, int n, const float* relpos, int& imax,
            float* rows, int& status) {
  status = 0;
  if (FTrim(FCut(mode, 3)) != "MAT") ProgrammingError("FGTMRM", mode, -1, imax);
  // IMAX is overwritten with each material's length, so the declared size is kept as the row
  // stride: with 20 declared, the third position's row starts at value 40.
  const int declared = imax;
  sf::DataSetGuard guard(0);
  std::vector<int> seg(static_cast<size_t>(std::max(n, 0)), 1);
  if (n > 0) FGMSEG(iarec, n, relpos, seg.data());
  const std::vector<std::string> names = sf::Texts(sf::F("MEM.MAT"), iarec, 8, 150);
  const sf::Fld nam = sf::F("MAT.NAM"), pro = sf::F("MAT.PRO");
  for (int p = 0; p < n; ++p) {
    const int s = seg[static_cast<size_t>(p)];
    // A segment number outside the stored names gives a blank name, which then goes through the
    // same lookup and not-found report.
    const std::string name =
        s >= 1 && s <= static_cast<int>(names.size()) ? names[static_cast<size_t>(s - 1)] : std::string(8, ' ');
    const int rec = sf::FindText(nam, FPadded(name, 8));
    if (rec == -1) {
      MSGPUT("Material reference number");
      MSGATX(1, FTrimBoth(name));
      MSGATX(1, "for element");
      MSGATX(1, FTrimBoth(element));
      MSGATX(1, "is not found!!");
      MSGPUT("Note that Vergol");
      MSGATX(1, "reads only the MISOSEL material");
      MSGATX(1, "records on the KIN file, i.e.");
      MSGATX(1, "linear elastic isotropic");
      MSGATX(1, "materials. NO OTHER material types");
      MSGATX(1, "can be applied in Vergol.");
      MSGUSE(3);
      status = 1;
      return;
    }
    const std::vector<float> v = sf::Reals(pro, rec, 20);
    imax = static_cast<int>(v.size());
    // The length is tested before the copy, since a longer material would run into the next
    // position's row.
    if (imax > declared) ProgrammingError("SFTMRM", mode, imax, declared);
    std::copy(v.begin(), v.end(), rows + static_cast<std::ptrdiff_t>(p) * declared);
  }
}

namespace sf {

// E at 1.05e11 gives a factor of 0.5, so par[1] halves, and with a slope of 3 the intercept par[3]
// falls by about 0.903. A modulus of zero or below leaves the curve as it is.
void MoveCurveToModulus(float* par, float e) {
  const float f = e / 2.1e11f;
  if (!(f > 0)) return;
  const float lf = std::log10(f);
  par[1] *= f;
  par[3] += par[0] * lf;
  if (par[4] >= 0.001f) {
    par[7] += par[4] * lf;
    if (par[5] > 0) par[5] *= f;
    if (par[8] > 0.001f) par[9] += par[8] * lf;
  }
}

}  // namespace sf

std::string sf::MemberCurveName(int iarec) {
  std::string name(8, ' ');
  const sf::Fld fck = sf::F("MEM.FCK"), snc = sf::F("MEM.SNC");
  bool from_default = true;
  if (fck.ok) {
    const int pos = sf::Int(fck, iarec);
    const sf::Fld possnc = sf::F("POS.SNC");
    if (pos > 0 && possnc.ok) {
      const std::vector<std::string> v = sf::Texts(possnc, pos, 8, 10);
      if (!v.empty()) name = v[0];
      // An existing check-position record settles the name even when its list is empty: the name
      // stays blank and the default is not asked.
      from_default = false;
    }
  } else if (snc.ok) {
    const std::vector<std::string> v = sf::Texts(snc, iarec, 8, 150);
    if (!v.empty()) name = v[0];
    from_default = false;
  }
  if (from_default) {
    char def[8];
    DAGETC("DEFAULT SN CURVE", FText(def));
    name.assign(def, 8);
  }
  return FPadded(name, 8);
}

void SFGSNC(int iarec, int n, const float* mats, int matrow, int& npar, char* names, int nlen, float* pars,
            float* thick, int& status) {
  sf::ReadSnCurve(sf::CurrentRun().par, iarec, n, mats, matrow, npar, names, nlen, pars, thick, status);
}

void sf::ReadSnCurve(RunParameters& run, int iarec, int n, const float* mats, int matrow, int& npar, char* names,
                     int nlen, float* pars, float* thick, int& status) {
  status = 0;
  const int room = npar;
  sf::DataSetGuard guard(0);
  // Every position takes the same curve.
  const std::string name = MemberCurveName(iarec);
  for (int p = 0; p < n; ++p) FText(names + static_cast<std::ptrdiff_t>(p) * nlen, nlen).assign(name);
  // The member's fields are read before this switch, because the curve table is taken from data
  // set 1.
  SETCDR(1, status);
  if (status != 0) return;
  const sf::Fld nam = sf::F("SNC.NAM"), typ = sf::F("SNC.TYP"), par = sf::F("SNC.PAR"), thi = sf::F("SNC.THI");
  const int rec = sf::FindText(nam, name);
  for (int p = 0; p < n; ++p) {
    float* row = pars + static_cast<std::ptrdiff_t>(p) * room;
    if (rec == -1) {
      MSGPUT("Cannot find SN curve $$$$$$$$$$$$$$$");
      MSGTXT(name);
      MSGUSE(2);
      std::fill(row, row + room, 0.0f);
      status = 1;
      continue;
    }
    const std::vector<float> v = sf::Reals(par, rec, std::min(room, 10));
    std::copy(v.begin(), v.end(), row);
    npar = static_cast<int>(v.size());
    const bool library = FEqual(sf::Text(typ, rec, 20), "LIBRARY");
    run.library_curve = library;
    // The move reaches par[9], so a curve with fewer than ten values stays unmoved.
    if (library && npar >= 10) sf::MoveCurveToModulus(row, mats[static_cast<std::ptrdiff_t>(p) * matrow]);
    const std::vector<float> t = sf::Reals(thi, rec, 3);
    std::copy(t.begin(), t.end(), thick + static_cast<std::ptrdiff_t>(p) * 3);
  }
}
