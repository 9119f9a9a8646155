/*
 * Stores and reads long-term responses and long-term fatigue results by name. A control record per
 * name carries parallel lists, one entry per pair of DIR and FRO, and one of these lists leads to
 * the data record of the pair. Control records are created by LTCACC and FACACC, which must
 * therefore run before PUTLTR and PUTFAC; those two refuse an unknown name. GETLTR and GETLTX
 * share one checked read, Levels, and differ only in what they take from its lists. Field lookups
 * are held in two static objects, one for responses and one for fatigue.
 */
#include "response/store/long_term.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "response/store/store_internal.h"
#include "runtime/messages/messag.h"

namespace {

constexpr const char* kResponse = "Long term response";
constexpr const char* kNoResponseData = "No long term response data returned";
// Limits the readers only: GETLTR returns no more levels than this and GETLTX searches no further,
// while PUTLTR stores the N it is given.
constexpr int kMaxLevels = 10;

// These are positions in the field list below, so the two must be changed together. The first six
// belong to table LTC and the last three to LTD.
enum { kNam, kTyp, kTxt, kDir, kFws, kLtd, kPar, kQjf, kXdm };
resp::Fields& Responses() {
  static resp::Fields f(
      {"LTC.NAM", "LTC.TYP", "LTC.TXT", "LTC.DIR", "LTC.FWS", "LTC.LTD", "LTD.PAR", "LTD.QJF", "LTD.XDM"});
  return f;
}
// The pairs of the long-term responses (their fields looked up).
resp::PairTable ResponsePairs() {
  resp::Fields& f = Responses();
  return {f.tab(kNam), f.fld(kDir), f.fld(kFws), f.fld(kLtd), f.tab(kPar), {"LTC.DIR", "LTC.FWS", "LTC.LTD"},
          kResponse};
}

// "Long term response named NAM does not exist" (the readers of the data
// write it with a small first letter) and the line THEN.
void NoResponse(std::string_view nam, const char* then, bool small = false) {
  MSGPUT(small ? "long term response named $$$$$$$$ does not exist"
               : "Long term response named $$$$$$$$ does not exist");
  MSGTXT(FTrim(nam));
  if (then != nullptr) MSGPUT(then);
  MSGUSE(2);
}

int Response(std::string_view nam) {
  resp::Fields& f = Responses();
  // JNOADR means either an undefined table or an unknown name; a caller that must tell them apart
  // asks Ready itself, as LTCACC does.
  return f.Ready() ? resp::FindByKey(f.tab(kNam), f.fld(kNam), nam, 8) : JNOADR;
}

// The levels and values of the LTD record of NAM for DIR and FRO; false,
// after a report, when the name or the pair is missing (STATUS -1) or the
// record is damaged (-5).
bool Levels(std::string_view nam, float dir, float fro, int& adr, std::vector<float>& qjf, std::vector<float>& xdm,
            int& status) {
  const int rec = Response(nam);
  if (rec == JNOADR) {
    NoResponse(nam, kNoResponseData, true);
    status = -1;
    return false;
  }
  adr = resp::ReadEntry(ResponsePairs(), rec, nam, dir, fro, kNoResponseData, status);
  if (adr == JNOADR) return false;
  resp::Fields& f = Responses();
  qjf = resp::Reals(f.tab(kPar), adr, f.fld(kQjf));
  xdm = resp::Reals(f.tab(kPar), adr, f.fld(kXdm));
  // Levels and values belong together by position, so lists of different lengths cannot be matched
  // up and nothing is returned from them.
  if (resp::UnequalLists(kResponse, nam, {"LTD.QJF", "LTD.XDM"}, {qjf.size(), xdm.size()})) {
    status = resp::kDamagedStatus;
    return false;
  }
  return true;
}

}  // namespace

void LTCACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& status) {
  status = 0;
  const bool put = FEqual(opt, "PUT");
  resp::Fields& f = Responses();
  int rec = Response(nam);
  if (!f.Ready()) {
    status = -1;
    return;
  }
  if (rec == JNOADR && !put) {
    NoResponse(nam, "No long term response control data returned");
    status = -1;
    return;
  }
  // Only PUT gets here without a record, and it creates one. If that fails, NewRecord has set
  // STATUS and no field is touched.
  if (rec == JNOADR && (rec = resp::NewRecord(f.tab(kNam), f.fld(kNam), nam, status)) == JNOADR) return;
  resp::TypeAndText(put, f.tab(kNam), rec, f.fld(kTyp), typ, f.fld(kTxt), txt, 3);
}

void PUTLTR(std::string_view nam, float dir, float fro, int& n, const float* qjf, const float* xdm, int npar,
            const float* par, int& status) {
  status = 0;
  constexpr const char* kNothing = "No long term response data stored";
  const int rec = Response(nam);
  if (rec == JNOADR) {
    NoResponse(nam, kNothing);
    n = 0;
    status = -1;
    return;
  }
  const resp::PairTable t = ResponsePairs();
  const int adr = resp::StoreEntry(t, rec, dir, fro, nam, kNothing, status);
  if (adr == JNOADR) return;
  resp::Fields& f = Responses();
  const int dtab = t.dtab;
  resp::ReplaceReals(dtab, adr, f.fld(kPar), par, npar);
  // Both lists are written with the same N, which keeps the equal lengths that Levels insists on.
  // The parameters have a count of their own.
  resp::ReplaceReals(dtab, adr, f.fld(kQjf), qjf, n);
  resp::ReplaceReals(dtab, adr, f.fld(kXdm), xdm, n);
}

void LTCDFR(std::string_view nam, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros, int& status) {
  status = 0;
  ndir = nfro = 0;
  const int rec = Response(nam);
  if (rec == JNOADR) {
    NoResponse(nam, nullptr);
    status = -1;
    return;
  }
  resp::Pairs p;
  // Both counts were set to 0 above and stay so when the pairs cannot be read.
  if (resp::ReadPairs(ResponsePairs(), rec, nam, p, status)) resp::DistinctPairs(p, ndir, dirs, nfro, fros);
}

void GETLTR(std::string_view nam, float dir, float fro, int& n, std::span<float> qjf, std::span<float> xdm, int& npar,
            float* par, int& status) {
  status = 0;
  n = 0;
  int adr = JNOADR;
  std::vector<float> q, x;
  if (!Levels(nam, dir, fro, adr, q, x, status)) return;
  resp::Fields& f = Responses();
  const std::vector<float> p = resp::Reals(f.tab(kPar), adr, f.fld(kPar));
  // NPAR comes in as the room in PAR and goes out as the number copied: with 8 stored, room for 5
  // gives 5 and a negative room gives 0.
  npar = std::clamp(static_cast<int>(p.size()), 0, std::max(npar, 0));
  std::copy_n(p.begin(), npar, par);
  // The list x needs no test here because Levels has checked that it is as long as q. With 12
  // levels stored and room for 20, 10 are returned.
  const std::size_t m = std::min({q.size(), static_cast<std::size_t>(kMaxLevels), qjf.size(), xdm.size()});
  std::copy_n(q.begin(), m, qjf.begin());
  std::copy_n(x.begin(), m, xdm.begin());
  n = static_cast<int>(m);
}

void GETLTX(std::string_view nam, float dir, float fro, float prob, float& xval, int& status) {
  status = 0;
  int adr = JNOADR;
  std::vector<float> q, x;
  if (!Levels(nam, dir, fro, adr, q, x, status)) return;
  const std::size_t m = std::min(q.size(), static_cast<std::size_t>(kMaxLevels));
  for (std::size_t k = 0; k < m; ++k) {
    // The first level within the tolerance wins: a request for 2.0 accepts 2.00005 but not 2.001.
    // Without a match XVAL is left as it was and STATUS is -2.
    if (std::fabs(q[k] - prob) <= 1.0e-4f) {
      xval = x[k];
      return;
    }
  }
  status = -2;
}

namespace {

constexpr const char* kFatigue = "Long term fatigue";

// Positions in the field list below, FAC first and FAD from kHsv on. The extra F keeps names such
// as kFNam apart from the response enumerators in the same namespace.
enum { kFNam, kFTxt, kFSnc, kFTdm, kFDir, kFFws, kFSca, kFPro, kFSdm, kFFad, kHsv, kTzv, kOcc, kPdm };
resp::Fields& Fatigue() {
  static resp::Fields f({"FAC.NAM", "FAC.TXT", "FAC.SNC", "FAC.TDM", "FAC.DIR", "FAC.FWS", "FAC.SCA", "FAC.PRO",
                         "FAC.SDM", "FAC.FAD", "FAD.HSV", "FAD.TZV", "FAD.OCC", "FAD.PDM"});
  return f;
}

void NoFatigue(std::string_view nam, const char* then) {
  MSGPUT("Long term fatigue named $$$$$$$$ does not exist");
  MSGTXT(FTrim(nam));
  MSGPUT(then);
  MSGUSE(2);
}

}  // namespace

void FACACC(std::string_view opt, std::string_view nam, FText txt, FText snc, int& n, float* tdm, int& status) {
  status = 0;
  const bool get = FEqual(opt, "GET");
  resp::Fields& f = Fatigue();
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(kFNam);
  int rec = resp::FindByKey(tab, f.fld(kFNam), nam, 8);
  // Only GET needs an existing record; with any other option an unknown name is created.
  if (rec == JNOADR && get) {
    NoFatigue(nam, "No long term fatigue control data returned");
    status = -1;
    return;
  }
  if (rec == JNOADR && (rec = resp::NewRecord(tab, f.fld(kFNam), nam, status)) == JNOADR) return;
  // GET reads both texts and the TDM list, PUT writes the texts alone, TDM writes the list alone,
  // and any other option writes all three.
  if (!FEqual(opt, "TDM")) {
    if (get) {
      txt.assign(resp::GetText(tab, rec, f.fld(kFTxt), txt.size()));
      snc.assign(resp::GetText(tab, rec, f.fld(kFSnc), snc.size()));
    } else {
      resp::PutText(tab, rec, f.fld(kFTxt), txt.view());
      resp::PutText(tab, rec, f.fld(kFSnc), snc.view());
    }
  }
  if (FEqual(opt, "PUT")) return;
  if (get) {
    const std::vector<float> v = resp::Reals(tab, rec, f.fld(kFTdm));
    n = std::clamp(static_cast<int>(v.size()), 0, std::max(n, 0));
    std::copy_n(v.begin(), n, tdm);
  } else {
    resp::ReplaceReals(tab, rec, f.fld(kFTdm), tdm, n);
  }
}

void PUTFAC(std::string_view nam, float dir, float fro, std::string_view sca, float pro, float sdm, int n,
            const float* hsv, const float* tzv, const float* occ, const float* pdm, int& status) {
  status = 0;
  constexpr const char* kNothing = "No long term fatigue data stored";
  resp::Fields& f = Fatigue();
  const int rec = f.Ready() ? resp::FindByKey(f.tab(kFNam), f.fld(kFNam), nam, 8) : JNOADR;
  if (rec == JNOADR) {
    NoFatigue(nam, kNothing);
    status = -1;
    return;
  }
  const int tab = f.tab(kFNam), dtab = f.tab(kHsv);
  const resp::PairTable t{tab,     f.fld(kFDir), f.fld(kFFws), f.fld(kFFad), dtab, {"FAC.DIR", "FAC.FWS", "FAC.FAD"},
                          kFatigue};
  resp::Pairs p;
  // The order matters, as the comparison uses the addresses that ReadPairs fills in. Four lists
  // must have one entry per pair: 6 addresses with 5 entries in FAC.SCA end the call before
  // anything is written.
  if (!resp::ReadPairs(t, rec, nam, p, status) ||
      resp::UnequalLists(kFatigue, nam, {"FAC.FAD", "FAC.SCA", "FAC.PRO", "FAC.SDM"},
                         {p.adr.size(), static_cast<std::size_t>(resp::Count(tab, rec, f.fld(kFSca))),
                          static_cast<std::size_t>(resp::Count(tab, rec, f.fld(kFPro))),
                          static_cast<std::size_t>(resp::Count(tab, rec, f.fld(kFSdm)))})) {
    status = resp::kDamagedStatus;
    return;
  }
  bool added = false;
  const int adr = resp::StoreEntry(t, rec, p, dir, fro, nam, kNothing, added, status);
  if (adr == JNOADR) return;
  // Entry k of these lists belongs to pair k, so they grow only together with the pairs. Appending
  // for a pair already there would make them longer than FAC.FAD, and the length check above would
  // refuse the next call.
  if (added) {
    resp::AppendName(tab, rec, f.fld(kFSca), sca);
    resp::AppendReal(tab, rec, f.fld(kFPro), pro);
    resp::AppendReal(tab, rec, f.fld(kFSdm), sdm);
  }
  // The four lists of the data record are replaced whether the pair is new or not, each with the
  // same N values.
  for (const auto& [fld, v] :
       {std::pair{kHsv, hsv}, std::pair{kTzv, tzv}, std::pair{kOcc, occ}, std::pair{kPdm, pdm}}) {
    resp::ReplaceReals(dtab, adr, f.fld(fld), v, n);
  }
}
