/*
 * Keeps complex response values of named transfer functions in two database stores, one keyed by a
 * direction and a Froude number, the other by two directions and a Froude number. Each request
 * finds the control record by name, searches its parallel lists for the matching entry and follows
 * that entry's address to a data record of equally long lists. A PUT through TRCACC or TR2ACC has
 * to create the control record before PUTTRF or PUTTR2 can add data, since those two refuse an
 * unknown name. Both stores reach their fields through tables set up once and shared by the
 * routines. Name listing, encounter frequencies and the wave direction table stand beside this
 * path.
 */
#include "response/store/transfer_functions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/helpers.h"
#include "environment/lists.h"
#include "response/store/store_internal.h"
#include "runtime/messages/messag.h"

namespace {

constexpr const char* kObject = "Transfer function";
constexpr const char* kNoData = "No transfer function data returned";
// Applies to both sides: PUTTR2 refuses a longer list outright, while GETTR2 cuts what it returns
// at this length.
constexpr int kMaxSecondOrder = 2500;
// Data records of one second-order transfer function: 360 direction pairs
// for each of ten body conditions.
constexpr int kMaxSecondOrderRecords = 3600;

// The fields of the first-order store.
enum { kNam, kTyp, kTxt, kCpx, kDep, kDir, kFws, kTfd, kFrq, kRea, kIma };
// Built on the first call and shared from then on. The enumerators above are positions in this
// list, so a name added or moved here needs the same change there.
resp::Fields& First() {
  static resp::Fields f({"TRC.NAM", "TRC.TYP", "TRC.TXT", "TRC.CPX", "TRC.DEP", "TRC.DIR", "TRC.FWS", "TRC.TFD",
                         "TRD.FRQ", "TRD.REA", "TRD.IMA"});
  return f;
}
// The pairs of the first-order store (its fields looked up).
resp::PairTable FirstPairs() {
  // Callers run Control first, which checks Ready, so the fields are known to be usable before
  // their tables and numbers are taken here.
  resp::Fields& f = First();
  return {f.tab(kNam), f.fld(kDir), f.fld(kFws), f.fld(kTfd), f.tab(kFrq), {"TRC.DIR", "TRC.FWS", "TRC.TFD"}, kObject};
}

// The fields of the second-order store.
enum { k2Nam, k2Typ, k2Txt, k2Cpx, k2Dep, k2Di1, k2Di2, k2Fws, k2Tfd, k2Fr1, k2Fr2, k2Rea, k2Ima };
// Positions 0 to 4 hold the same kinds of field as in the first-order list, which lets
// ControlAccess serve both stores by plain index. The fields from the second direction on are
// shifted and need the k2 enumerators.
resp::Fields& Second() {
  static resp::Fields f({"2TC.NAM", "2TC.TYP", "2TC.TXT", "2TC.CPX", "2TC.DEP", "2TC.DI1", "2TC.DI2", "2TC.FWS",
                         "2TC.TFD", "2TD.FR1", "2TD.FR2", "2TD.REA", "2TD.IMA"});
  return f;
}

// THEN may be null, as when TRFDFR calls, and the report then has no closing line about what was
// not done.
void NoName(std::string_view nam, const char* then) {
  MSGPUT("Transfer function named $$$$$$$$ does not exist");
  MSGTXT(FTrim(nam));
  if (then != nullptr) MSGPUT(then);
  MSGUSE(2);
}

// Unlike NoName, this passes THEN on without a null test, so callers have to supply a closing
// line.
void NoSecondOrderName(std::string_view nam, const char* then) {
  MSGPUT("Second order transfer function named");
  MSGATX(1, FTrim(nam));
  MSGATX(1, "does not exist.");
  MSGPUT(then);
  MSGUSE(2);
}

// The control record of NAM in the current directory; -1, after a report
// ending with the line THEN, when it is missing.
int Control(resp::Fields& f, int nam_field, std::string_view nam, void (*missing)(std::string_view, const char*),
            const char* then) {
  // Fields that are not ready take the same path as an absent name: the caller gets JNOADR and the
  // same report.
  const int rec = f.Ready() ? resp::FindByKey(f.tab(nam_field), f.fld(nam_field), nam, 8) : JNOADR;
  if (rec == JNOADR && missing != nullptr) missing(nam, then);
  return rec;
}

// The data record of NAM for DIR and FRO; -1, after a report, when the name
// or the pair is missing (STATUS -1) or the record is damaged (-5).
int DataRecordOf(std::string_view nam, float dir, float fro, int& status) {
  const int rec = Control(First(), kNam, nam, NoName, kNoData);
  if (rec == JNOADR) {
    status = -1;
    return JNOADR;
  }
  // From here the outcome rests with ReadEntry, which sets STATUS itself; only the missing name is
  // settled above.
  return resp::ReadEntry(FirstPairs(), rec, nam, dir, fro, kNoData, status);
}

// The three lists of the TRD record of NAM for DIR and FRO; false, after a
// report, when the name or the pair is missing (STATUS -1) or the records
// are damaged (-5).
bool ReadData(std::string_view nam, float dir, float fro, std::vector<float>& frq, std::vector<float>& rea,
              std::vector<float>& ima, int& status) {
  const int adr = DataRecordOf(nam, dir, fro, status);
  if (adr == JNOADR) return false;
  resp::Fields& f = First();
  const int tab = f.tab(kFrq);
  frq = resp::Reals(tab, adr, f.fld(kFrq));
  rea = resp::Reals(tab, adr, f.fld(kRea));
  ima = resp::Reals(tab, adr, f.fld(kIma));
  // Equal lengths are required because later steps use one index for all three lists: GETTRV finds
  // a position in the frequencies and reads the other two there, and CopyOut measures only the
  // first list.
  if (!resp::UnequalLists(kObject, nam, {"TRD.FRQ", "TRD.REA", "TRD.IMA"}, {frq.size(), rea.size(), ima.size()})) {
    return true;
  }
  status = resp::kDamagedStatus;
  return false;
}

// Copies at most LIMIT values of each list into the caller's arrays, within
// their room; the number copied.
int CopyOut(int limit, std::initializer_list<const std::vector<float>*> from,
            std::initializer_list<std::span<float>> to) {
  // Only the first source list is measured, so the sources must be equally long, and TO must hold
  // as many arrays as FROM. The shortest array decides for all: 201 stored values with room for
  // 201, 50 and 201 give 50 in each, which keeps the entries paired.
  std::size_t n = std::min(from.begin()[0]->size(), static_cast<std::size_t>(limit));
  for (const std::span<float>& s : to) n = std::min(n, s.size());
  for (std::size_t k = 0; k < from.size(); ++k) std::copy_n(from.begin()[k]->begin(), n, to.begin()[k].begin());
  return static_cast<int>(n);
}

// The control record access of TRCACC and TR2ACC.
void ControlAccess(resp::Fields& f, std::string_view opt, std::string_view nam, FText typ, FText txt, int& cpx,
                   float& dep, int& status, void (*missing)(std::string_view, const char*)) {
  status = 0;
  const bool put = FEqual(opt, "PUT");
  // Fields in the same order for both stores: NAM, TYP, TXT, CPX, DEP.
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(0);
  int rec = resp::FindByKey(tab, f.fld(0), nam, 8);
  // A name is reported as missing only when getting; on PUT an absent name is the normal way to
  // start a new transfer function.
  if (rec == JNOADR && !put) {
    missing(nam, "No transfer function control data returned");
    status = -1;
    return;
  }
  // NewRecord sets STATUS when it cannot create the record, so the return leaves that value for
  // the caller.
  if (rec == JNOADR && (rec = resp::NewRecord(tab, f.fld(0), nam, status)) == JNOADR) return;
  resp::TypeAndText(put, tab, rec, f.fld(1), typ, f.fld(2), txt, 3);
  // The same call stores or fetches depending on its first argument, so CPX and DEP are inputs on
  // PUT and are overwritten otherwise.
  DSIVA1(put ? JPUT : JGET, tab, rec, f.fld(3), cpx);
  DSRVA1(put ? JPUT : JGET, tab, rec, f.fld(4), dep);
}

}  // namespace

void TRCACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& cpx, float& dep, int& status) {
  ControlAccess(First(), opt, nam, typ, txt, cpx, dep, status, NoName);
}

void TR2ACC(std::string_view opt, std::string_view nam, FText typ, FText txt, int& cpx, float& dep, int& status) {
  ControlAccess(Second(), opt, nam, typ, txt, cpx, dep, status, NoSecondOrderName);
}

void GETTRD(std::string_view nam, float dir, float fro, int& n, std::span<float> frq, std::span<float> rea,
            std::span<float> ima, int& status) {
  status = 0;
  n = 0;
  std::vector<float> f, r, i;
  if (!ReadData(nam, dir, fro, f, r, i, status)) return;
  n = CopyOut(resp::kMaxFrequencies, {&f, &r, &i}, {frq, rea, ima});
}

void GETTRV(std::string_view nam, float dir, float fro, float freq, float& rea, float& ima, int& status) {
  status = 0;
  std::vector<float> f, r, i;
  if (!ReadData(nam, dir, fro, f, r, i, status)) return;
  // The position found counts from 1, hence the subtraction below, and anything under 1 means no
  // match. REA and IMA keep the caller's values when the call fails.
  const int k = EFFTOL(freq, f.data(), static_cast<int>(f.size()), RealSetting("TOLERANCE FR", 0.001f));
  if (k < 1) {
    status = -2;
    return;
  }
  rea = r[static_cast<std::size_t>(k - 1)];
  ima = i[static_cast<std::size_t>(k - 1)];
}

void PUTTRF(std::string_view nam, float dir, float fro, int& n, const float* frq, const float* rea, const float* ima,
            int& status) {
  status = 0;
  constexpr const char* kNothing = "No transfer function data stored";
  resp::Fields& f = First();
  const int rec = Control(f, kNam, nam, NoName, kNothing);
  if (rec == JNOADR) {
    n = 0;
    status = -1;
    return;
  }
  // Tested before StoreEntry so that a refused call neither creates a data record nor changes an
  // existing one. N keeps the caller's value here, whereas a missing name sets it to 0.
  if (n > resp::kMaxFrequencies) {
    resp::ReportLimit(kObject, nam, n, "frequencies in one data record", resp::kMaxFrequencies, kNothing);
    status = resp::kLimitStatus;
    return;
  }
  // A negative N counts as 0. The entry is still found or created, and its three lists are
  // replaced with no values.
  const int count = std::max(n, 0);
  const resp::PairTable t = FirstPairs();
  const int adr = resp::StoreEntry(t, rec, dir, fro, nam, kNothing, status);
  if (adr == JNOADR) return;
  resp::ReplaceReals(t.dtab, adr, f.fld(kFrq), frq, count);
  resp::ReplaceReals(t.dtab, adr, f.fld(kRea), rea, count);
  resp::ReplaceReals(t.dtab, adr, f.fld(kIma), ima, count);
}

void TRFDFR(std::string_view nam, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros, int& status) {
  status = 0;
  ndir = nfro = 0;
  resp::Fields& f = First();
  const int rec = Control(f, kNam, nam, NoName, nullptr);
  if (rec == JNOADR) {
    status = -1;
    return;
  }
  resp::Pairs p;
  // The counts were set to 0 above and stay so if the pairs cannot be read; STATUS then comes from
  // ReadPairs.
  if (resp::ReadPairs(FirstPairs(), rec, nam, p, status)) resp::DistinctPairs(p, ndir, dirs, nfro, fros);
}

void ENCFRQ(int n, float fro, float head, float* w) {
  if (n <= 0 || fro == 0.0f) return;
  const float g = RealSetting("GRAVITY", 9.81f);
  int set = 0;
  GETCDR(set);
  float length = 0;
  int got = 1, st = 0;
  // Reads a single element at the data set's position, with 1 as the lowest position asked for.
  DAGERA("CHAR LENGTH", 1, std::max(set, 1), got, &length, st);
  // The comparisons are negated so that a NaN gravity or length is rejected too. A length of
  // exactly 0 passes, gives speed 0 and so leaves finite frequencies unchanged.
  if (st != 0 || got != 1 || !(g > 0.0f) || !(length >= 0.0f)) {
    MSGPUT("Frequencies of encounter not formed: no characteristic length");
    MSGPUT("of data set $$$ in CHAR LENGTH, or no positive GRAVITY");
    MSGINT(set);
    MSGUSE(2);
    return;
  }
  const float u = fro * std::sqrt(g * length);
  // The factor is the same for every frequency, so it is formed once. With FRO 0.2, L 100 and g
  // 9.81 the speed is about 6.26 and U/g about 0.639; a frequency of 0.5 becomes about 0.660 at
  // heading 0 and about 0.340 at heading pi.
  const float c = std::cos(head) * (u / g);
  for (int i = 0; i < n; ++i) w[i] = w[i] + c * w[i] * w[i];
}

void RSTFNL(std::string_view field, std::string_view type, int max, int& n, char* names, int len) {
  n = 0;
  max = std::max(max, 0);
  const bool trc = FEqual(field, "TRC.NAM");
  // Appends the groups of TYPES in order until the list is full; the number
  // listed after group AFTER (1-based) is returned.
  auto groups = [&](std::initializer_list<const char*> types, int after) {
    int mark = 0, g = 0;
    for (const char* t : types) {
      if (n >= max) break;
      int m = 0;
      EFFLNA("TRC.NAM", t, max - n, m, names + static_cast<std::ptrdiff_t>(n) * len, len);
      n += m;
      if (++g <= after) mark = n;
    }
    return mark;
  };
  if (trc && FUsedLength(type) == 0) {
    const int sorted = groups({"RIGID-MOTION", "EXCITATION-FORCE", "MEAN-DRIFT-FORCE", "DRIFT-FORCE", "SECTIONAL-FORCE",
                               "SEA-SURFACE-ELEV", "GENERAL-RESPONSE", "RES-VAR", "PANEL-PRESSURE"},
                              2);
    // Sorts only the tail. If the first two groups gave 3 and 4 names and 20 are listed in all,
    // the 13 names from the eighth on are sorted together, across their group borders.
    if (sorted < n) EFNAMC(n - sorted, names + static_cast<std::ptrdiff_t>(sorted) * len, len);
    return;
  }
  if (trc && FEqual(type, "BASIC")) {
    groups({"RIGID-MOTION", "EXCITATION-FORCE", "SECTIONAL-FORCE"}, 0);
    return;
  }
  EFFLNA(field, type, max, n, names, len);
  // The whole list is sorted here, after it has been cut to MAX, so the sort does not affect which
  // names are included.
  if (FEqual(field, "SPP.NAM")) EFNAMC(n, names, len);
}

void GETTR2(std::string_view nam, float di1, float di2, float fro, int& n, std::span<float> fr1, std::span<float> fr2,
            std::span<float> rea, std::span<float> ima, int& status) {
  status = 0;
  n = 0;
  constexpr const char* kSecond = "Second order transfer function";
  resp::Fields& f = Second();
  const int rec = Control(f, k2Nam, nam, NoSecondOrderName, kNoData);
  if (rec == JNOADR) {
    status = -1;
    return;
  }
  const int tab = f.tab(k2Nam), dtab = f.tab(k2Fr1);
  std::vector<float> d1 = resp::Reals(tab, rec, f.fld(k2Di1)), d2 = resp::Reals(tab, rec, f.fld(k2Di2)),
                     fws = resp::Reals(tab, rec, f.fld(k2Fws));
  const std::vector<int> adr = resp::Ints(tab, rec, f.fld(k2Tfd));
  // The four lists are parallel: one position gives both directions, the Froude number and the
  // record address. Unequal lengths would pair values of different entries, so the search is not
  // begun.
  if (resp::UnequalLists(kSecond, nam, {"2TC.DI1", "2TC.DI2", "2TC.FWS", "2TC.TFD"},
                         {d1.size(), d2.size(), fws.size(), adr.size()})) {
    status = resp::kDamagedStatus;
    return;
  }
  const float tol_dir = RealSetting("TOLER DIR DEG", 0.005f), tol_fro = RealSetting("TOLER FROUDE", 0.0005f);
  std::size_t i = 0;
  for (; i < adr.size(); ++i) {
    // Directions are stored in radians, so they are converted before the comparison with a
    // tolerance in degrees. The two directions are compared in order: an entry for 30 and 60 does
    // not answer a request for 60 and 30.
    if (std::fabs(fro - fws[i]) <= tol_fro && std::fabs(di1 - d1[i] * resp::kRadToDeg) <= tol_dir &&
        std::fabs(di2 - d2[i] * resp::kRadToDeg) <= tol_dir) {
      break;
    }
  }
  if (i == adr.size()) {
    MSGPUT(kSecond);
    MSGATX(1, FTrim(nam));
    MSGATX(1, "for wave directions $$$$G$$$ $$$$G$$$");
    MSGREA(di1);
    MSGREA(di2);
    MSGATX(1, "does not exist.");
    MSGPUT(kNoData);
    MSGUSE(2);
    status = -1;
    return;
  }
  // The address comes from the control record's list, so it is checked against the data table
  // before anything is read through it.
  if (!resp::DataRecord(adr[i], dtab, kSecond, nam, "2TC.TFD")) {
    status = resp::kDamagedStatus;
    return;
  }
  const std::vector<float> a = resp::Reals(dtab, adr[i], f.fld(k2Fr1)), b = resp::Reals(dtab, adr[i], f.fld(k2Fr2)),
                           r = resp::Reals(dtab, adr[i], f.fld(k2Rea)), m = resp::Reals(dtab, adr[i], f.fld(k2Ima));
  if (resp::UnequalLists(kSecond, nam, {"2TD.FR1", "2TD.FR2", "2TD.REA", "2TD.IMA"},
                         {a.size(), b.size(), r.size(), m.size()})) {
    status = resp::kDamagedStatus;
    return;
  }
  n = CopyOut(kMaxSecondOrder, {&a, &b, &r, &m}, {fr1, fr2, rea, ima});
}

std::optional<int> FwdKey(float dir) {
  // Hundredths of a degree are rounded to the nearest whole number, so 45.5 gives 4550 and the key
  // 40550, and -10 gives -1000 and the key 35000. Directions that round to the same hundredth
  // share one record.
  const double hundredths = std::round(100.0 * static_cast<double>(dir));
  // Rejects NaN and infinity, and bounds the size so that both the conversion to int and the added
  // 36000 stay within a 32-bit int.
  if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1.0e9) return std::nullopt;
  return static_cast<int>(hundredths) + 36000;
}

void FWDACC(std::string_view opt, float dir, FText txt, float& prb, FText sta, int& status) {
  status = 0;
  const float ang = dir * 3.14159265f / 180.0f;
  // Declared before the table is touched and alive until the function returns, so it covers the
  // search as well as the later reads and writes.
  resp::CommonDirectory common;
  enum { kKey, kTxt, kAng, kPrb, kSta, kOmg, kRes };
  static resp::Fields f({"FWD.DIR", "FWD.TXT", "FWD.ANG", "FWD.PRB", "FWD.STA", "FWD.OMG", "FWD.RES"});
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const bool get = FEqual(opt, "GET");
  const std::optional<int> keyed = FwdKey(dir);
  if (!keyed) {
    // A GET for a direction without a key stays silent, like a GET for a missing record; only an
    // attempt to store is reported.
    if (!get) {
      MSGPUT("Wave direction $$$$G$$$ cannot be stored: no key holds it");
      MSGREA(dir);
      MSGUSE(2);
    }
    status = -1;
    return;
  }
  const int tab = f.tab(kKey);
  int key = *keyed, ipos = 0, rec = JNOADR;
  DSFIKY(tab, f.fld(kKey), key, ipos, rec);
  if (get) {
    if (rec == JNOADR) {
      status = -1;
      return;
    }
    DSRVA1(JGET, tab, rec, f.fld(kPrb), prb);
    txt.assign(resp::GetText(tab, rec, f.fld(kTxt), 72));
    sta.assign(resp::GetText(tab, rec, f.fld(kSta), 8));
    return;
  }
  // Key and angle are written only at creation. An existing record keeps its angle even if DIR
  // differs slightly within the same hundredth of a degree.
  if (rec == JNOADR) {
    const int sizes[2] = {1, 1}, fields[2] = {f.fld(kOmg), f.fld(kRes)};
    int ierr = 0;
    DSRECV(tab, 2, sizes, fields, rec, ierr);
    if (ierr != 0) {
      status = -1;
      return;
    }
    float a = ang;
    DSIVA1(JPUT, tab, rec, f.fld(kKey), key);
    DSRVA1(JPUT, tab, rec, f.fld(kAng), a);
    // Called only when a record has been added; new text, probability or statistics for a known
    // direction do not trigger it.
    env::DirectionsChanged();
  }
  DSRVA1(JPUT, tab, rec, f.fld(kPrb), prb);
  resp::PutText(tab, rec, f.fld(kTxt), FPadded(txt.view(), 72));
  resp::PutText(tab, rec, f.fld(kSta), FPadded(sta.view(), 8));
}

void EnterWaveDirection(float dir, int& status) {
  std::string txt(72, ' '), sta(8, ' ');
  float prb = 0.0f;
  FWDACC("GET", dir, FText(txt), prb, FText(sta), status);
  // Any failed GET leads to the store below. For a direction that has no key the GET is silent and
  // the PUT then gives the report and STATUS -1.
  if (status == 0) return;
  // Set again so that the stored values do not depend on what the GET left in these variables.
  txt.assign(72, ' ');
  sta = FPadded("NONE", 8);
  prb = 0.0f;
  FWDACC("PUT", dir, FText(txt), prb, FText(sta), status);
}

void PUTTR2(std::string_view nam, float di1, float di2, float fro, int n, const float* fr1, const float* fr2,
            const float* rea, const float* ima, int& status) {
  status = 0;
  constexpr const char* kSecond = "Second order transfer function";
  constexpr const char* kNothing = "No transfer function data stored";
  resp::Fields& f = Second();
  const int rec = Control(f, k2Nam, nam, NoSecondOrderName, kNothing);
  if (rec == JNOADR) {
    status = -1;
    return;
  }
  n = std::max(n, 0);
  // Checked before the lists are read, so a call beyond the limit changes nothing in the database.
  if (n > kMaxSecondOrder) {
    resp::ReportLimit(kSecond, nam, n, "frequency combinations in one data record", kMaxSecondOrder, kNothing);
    status = resp::kLimitStatus;
    return;
  }
  const int tab = f.tab(k2Nam), dtab = f.tab(k2Fr1);
  const std::vector<float> d1 = resp::Reals(tab, rec, f.fld(k2Di1)), d2 = resp::Reals(tab, rec, f.fld(k2Di2)),
                           fws = resp::Reals(tab, rec, f.fld(k2Fws));
  const std::vector<int> adr = resp::Ints(tab, rec, f.fld(k2Tfd));
  if (resp::UnequalLists(kSecond, nam, {"2TC.DI1", "2TC.DI2", "2TC.FWS", "2TC.TFD"},
                         {d1.size(), d2.size(), fws.size(), adr.size()})) {
    status = resp::kDamagedStatus;
    return;
  }
  const float tol_dir = RealSetting("TOLER DIR DEG", 0.005f), tol_fro = RealSetting("TOLER FROUDE", 0.0005f),
              tol_fr = RealSetting("TOLERANCE FR", 0.001f);
  int data = JNOADR;
  // Ends at the first match. A matching entry with a bad address stops the call before anything is
  // written, and no second entry is added for the same pair.
  for (std::size_t i = 0; i < adr.size() && data == JNOADR; ++i) {
    if (std::fabs(fro - fws[i]) <= tol_fro && std::fabs(di1 - d1[i] * resp::kRadToDeg) <= tol_dir &&
        std::fabs(di2 - d2[i] * resp::kRadToDeg) <= tol_dir) {
      if (!resp::DataRecord(adr[i], dtab, kSecond, nam, "2TC.TFD")) {
        status = resp::kDamagedStatus;
        return;
      }
      data = adr[i];
    }
  }
  if (data == JNOADR) {
    // The data record comes first: if it is refused, the control lists are still untouched. The
    // four appends that follow belong together, since one left out would make the lists unequal
    // and later calls would report the entry as damaged.
    data = resp::NewDataRecord(dtab, static_cast<int>(adr.size()), kMaxSecondOrderRecords, "direction pairs", kSecond,
                               nam, kNothing, status);
    if (data == JNOADR) return;
    resp::AppendReal(tab, rec, f.fld(k2Di1), di1 * resp::kDegToRad);
    resp::AppendReal(tab, rec, f.fld(k2Di2), di2 * resp::kDegToRad);
    resp::AppendReal(tab, rec, f.fld(k2Fws), fro);
    resp::AppendInt(tab, rec, f.fld(k2Tfd), data);
  }
  // Ascending by the second frequency; combinations whose second frequency
  // lies within the tolerance of their group's first one ascending by the
  // first frequency. Both sorts keep the order of equal keys.
  std::vector<int> order(static_cast<std::size_t>(n));
  // Positions are sorted rather than values, so one order rearranges all four lists alike and the
  // caller's arrays stay as they are.
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fr2[a] < fr2[b]; });
  // A group is measured from its first member, not from neighbour to neighbour. With tolerance
  // 0.001, second frequencies 0.5000, 0.5008 and 0.5015 form the groups {0.5000, 0.5008} and
  // {0.5015}, although the last two are only 0.0007 apart. Within a group the second frequencies
  // may therefore end up slightly out of order.
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start + 1;
    while (end < order.size() && fr2[order[end]] <= fr2[order[start]] + tol_fr) ++end;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start),
                     order.begin() + static_cast<std::ptrdiff_t>(end), [&](int a, int b) { return fr1[a] < fr1[b]; });
    start = end;
  }
  std::vector<float> lists[4];
  for (int k : order) {
    lists[0].push_back(fr1[k]);
    lists[1].push_back(fr2[k]);
    lists[2].push_back(rea[k]);
    lists[3].push_back(ima[k]);
  }
  const int fields[4] = {f.fld(k2Fr1), f.fld(k2Fr2), f.fld(k2Rea), f.fld(k2Ima)};
  // The new lists replace the old ones entirely, so a matching entry keeps nothing of its earlier
  // combinations, while its stored directions and Froude number stay.
  for (int l = 0; l < 4; ++l) resp::ReplaceReals(dtab, data, fields[l], lists[l].data(), n);
}
