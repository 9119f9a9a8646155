/*
 * Keeps matrices as a control record with two parallel lists, frequencies and addresses of data
 * records, and keeps specific points in one record each. A matrix call first turns owner and kind
 * into a stored name, changing directory for a coupling matrix; it then finds the control record,
 * searches the frequency list and follows the address at the same position. PUTMAT needs a control
 * record that MACACC with PUT has made before. The field tables are shared static objects, and
 * Ready has to run in the directory now current before their numbers are used.
 */
#include "response/store/matrices.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "response/store/store_internal.h"
#include "runtime/messages/messag.h"

namespace {

constexpr const char* kObject = "Matrix";

// The values are positions in the name list of Matrices below, so the two must change together.
// kDim and kMat belong to the data record, the others to the control record.
enum { kNam, kTxt, kPar, kFrq, kMad, kDim, kMat };
resp::Fields& Matrices() {
  static resp::Fields f({"MAC.NAM", "MAC.TXT", "MAC.PAR", "MAC.FRQ", "MAC.MAD", "MAD.DIM", "MAD.MAT"});
  return f;
}

// The matrix named by an owner code and a kind: a coupling matrix makes the
// common directory current while the selection lives.
struct Selection {
  // With KIND "ADDMASS" and BODY " 1. 2" the third character is a point, so the name becomes "ADD"
  // followed by " 1. 2", exactly the eight characters of the key. The directory is changed here,
  // before any lookup by the caller.
  Selection(std::string_view body, std::string_view kind) {
    if (body.size() >= 3 && body[2] == '.') {
      common.emplace();
      name = FPadded(kind, 3) + FPadded(body, 5);
    } else {
      name = FPadded(kind, 8);
    }
  }
  // Its destructor goes back to the caller's directory, so a Selection has to stay alive until the
  // last database access for its matrix.
  std::optional<resp::CommonDirectory> common;
  std::string name;
};

// The texts of a missing matrix and of a missing frequency by the first
// three letters of the matrix name.
struct KindText {
  const char* prefix;
  const char* missing;
  // Null where GETMAT answers a missing frequency with its status alone.
  const char* no_frequency;
};
// Three letters are enough to serve both forms of name, the plain "ADDMASS" and the coupling "ADD
// 1. 2".
const KindText kKindTexts[] = {
    {"BOD", "Body mass matrix does not exist", nullptr},
    {"RES", "Restoring matrix does not exist", nullptr},
    {"ANC", "Anchoring matrix does not exist", nullptr},
    {"ADD", "Added mass matrix does not exist", "Added mass matrix for frequency $$$$G$$$ does not exist."},
    {"DAM", "Total damping matrix does not exist", "Total damping matrix for frequency $$$$G$$$ does not exist."},
    {"VIS", "Viscous damping matrix does not exist", nullptr},
    {"POT", "Potential damping matrix does not exist", "Potential damping for frequency $$$$G$$$ does not exist."},
};

const KindText* TextOf(std::string_view name) {
  for (const KindText& k : kKindTexts) {
    if (name.substr(0, 3) == k.prefix) return &k;
  }
  return nullptr;
}

// Reports a missing matrix by its kind text, followed by the line THEN;
// nothing for a name of another kind.
void Missing(std::string_view name, const char* then) {
  const KindText* k = TextOf(name);
  if (k == nullptr) return;
  MSGPUT(k->missing);
  if (then != nullptr) MSGPUT(then);
  MSGUSE(2);
}

// The control record of the selected matrix; -1 when it is missing or the
// tables are not defined.
int Control(const Selection& s) {
  // Ready comes first because the selection may just have changed the directory, and the numbers
  // held may belong to another one. JNOADR thus has two meanings, which MACACC tells apart by
  // asking Ready again.
  resp::Fields& f = Matrices();
  return f.Ready() ? resp::FindByKey(f.tab(kNam), f.fld(kNam), s.name, 8) : JNOADR;
}

// The address list of control record REC and the position in it of the
// first stored frequency within "TOLERANCE FR" of FREQ (-1 when none);
// false, after a report and with STATUS -5, when the frequency and address
// lists differ in length.
bool FindFrequency(const Selection& s, int rec, float freq, std::vector<int>& mad, int& at, int& status) {
  // Position i of both lists describes one frequency, so lists of different length cannot be
  // paired and are refused before any search.
  resp::Fields& f = Matrices();
  const std::vector<float> frq = resp::Reals(f.tab(kNam), rec, f.fld(kFrq));
  mad = resp::Ints(f.tab(kNam), rec, f.fld(kMad));
  if (resp::UnequalLists(kObject, s.name, {"MAC.FRQ", "MAC.MAD"}, {frq.size(), mad.size()})) {
    status = resp::kDamagedStatus;
    return false;
  }
  const float tol = RealSetting("TOLERANCE FR", 0.001f);
  // The first match is taken, not the nearest. With 0.5 and 0.5015 stored and a tolerance of
  // 0.001, a request for 0.5008 gives the entry of 0.5 although the other is closer.
  const auto i = std::find_if(frq.begin(), frq.end(), [&](float v) { return std::fabs(freq - v) <= tol; });
  at = i == frq.end() ? -1 : static_cast<int>(i - frq.begin());
  return true;
}

// The data record ADR of the frequency FREQ of matrix NAME when it is one
// and holds an NROW x NCOL matrix; -1 after a report otherwise (STATUS -5
// or -3).
int MatrixRecord(std::string_view name, int adr, float freq, int nrow, int ncol, int& status) {
  resp::Fields& f = Matrices();
  // The address comes from a stored list, so it is tested before anything is read through it.
  if (!resp::DataRecord(adr, f.tab(kDim), kObject, name, "MAC.MAD")) {
    status = resp::kDamagedStatus;
    return JNOADR;
  }
  int dim[2] = {0, 0}, n = 0;
  DSIAR1(JGET, f.tab(kDim), adr, f.fld(kDim), dim, 2, n);
  // Both dimensions must agree, not just their product: a stored 6 x 3 matrix holds 18 values like
  // a 3 x 6 one, but stored by columns they would land in other places.
  if (dim[0] == nrow && dim[1] == ncol) return adr;
  MSGPUT("Matrix $$$$$$$$, for frequency $$$$G$$$ has the dimension");
  MSGTXT(FTrim(name));
  MSGREA(freq);
  MSGPUT("MATRIX($$,$$) stored. This does not match requested");
  MSGINT(dim[0]);
  MSGINT(dim[1]);
  MSGPUT("dimension MATRIX($$,$$). No matrix data returned");
  MSGINT(nrow);
  MSGINT(ncol);
  MSGUSE(2);
  status = -3;
  return JNOADR;
}

}  // namespace

void MACACC(std::string_view opt, std::string_view body, std::string_view kind, FText txt, int& npar, float* par,
            int& status) {
  status = 0;
  const bool put = FEqual(opt, "PUT");
  const Selection s(body, kind);
  resp::Fields& f = Matrices();
  int rec = Control(s);
  // Without this test PUT would take undefined tables for a missing record and try to create one.
  // Ready has already reported the field concerned.
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(kNam);
  if (rec == JNOADR) {
    if (!put) {
      static const std::pair<const char*, const char*> kNames[] = {
          {"ADDMASS", "Added mass matrix"},          {"POTENTIA", "Potential damping matrix"},
          {"DAMPING", "Total damping matrix"},       {"VISCOUS", "Viscous damping matrix"},
          {"BODYMASS", "Body mass matrix"},          {"RESTORIN", "Hydrostatic restoring matrix"},
          {"ANCHORIN", "Anchoring restoring matrix"}};
      // The search uses KIND and not the stored name, so a coupling matrix is reported with the
      // same words as a body's own.
      const auto* k = std::find_if(std::begin(kNames), std::end(kNames),
                                   [&](const auto& e) { return FEqual(FPadded(kind, 8), e.first); });
      if (k != std::end(kNames)) {
        MSGPUT(k->second);
      } else {
        MSGPUT("Matrix named");
        MSGATX(1, FTrim(s.name));
      }
      MSGATX(1, "does not exist");
      MSGUSE(2);
      status = -1;
      return;
    }
    if ((rec = resp::NewRecord(tab, f.fld(kNam), s.name, status)) == JNOADR) return;
  }
  // Field number 0 says that there is no type to move, which is why an empty text can stand in its
  // place.
  resp::TypeAndText(put, tab, rec, 0, FText(nullptr, 0), f.fld(kTxt), txt, 2);
  // PAR needs room for eight values in both directions, whatever NPAR was on entry.
  int n = 8;
  DSRAR1(put ? JPUT : JGET, tab, rec, f.fld(kPar), par, 8, n);
  npar = std::min(n, 8);
}

void MATFRQ(std::string_view body, std::string_view kind, int& n, float* frq, int& status) {
  status = 0;
  const Selection s(body, kind);
  const int rec = Control(s);
  if (rec == JNOADR) {
    Missing(s.name, nullptr);
    n = 0;
    status = -1;
    return;
  }
  resp::Fields& f = Matrices();
  const std::vector<float> v = resp::Reals(f.tab(kNam), rec, f.fld(kFrq));
  // With room for 5 and 8 frequencies stored, N becomes 5; with 3 stored it becomes 3. A negative
  // room counts as none.
  n = std::clamp(static_cast<int>(v.size()), 0, std::max(n, 0));
  std::copy_n(v.begin(), n, frq);
}

void GETMAT(std::string_view body, std::string_view kind, float freq, int& nrow, int& ncol, float* mat, int& status) {
  status = 0;
  const Selection s(body, kind);
  const int rec = Control(s);
  if (rec == JNOADR) {
    Missing(s.name, "No matrix data returned");
    status = -1;
    return;
  }
  std::vector<int> mad;
  int at = -1;
  if (!FindFrequency(s, rec, freq, mad, at, status)) return;
  if (at < 0) {
    const KindText* k = TextOf(s.name);
    if (k != nullptr && k->no_frequency != nullptr) {
      MSGPUT(k->no_frequency);
      MSGREA(freq);
      MSGUSE(1);
    }
    status = -2;
    return;
  }
  // From here on NROW and NCOL equal the stored dimensions, since any difference has ended the
  // call with -3.
  const int adr = MatrixRecord(s.name, mad[static_cast<std::size_t>(at)], freq, nrow, ncol, status);
  if (adr == JNOADR) return;
  resp::Fields& f = Matrices();
  const std::vector<float> v = resp::Reals(f.tab(kDim), adr, f.fld(kMat));
  // The signs are tested before the product because -2 x -3 would also give 6. The product is
  // formed in 64 bits so that large dimensions cannot overflow, and MAT is written only after this
  // last check.
  if (nrow < 0 || ncol < 0 || static_cast<long long>(nrow) * ncol != static_cast<long long>(v.size())) {
    resp::ReportDamaged(kObject, s.name,
                        "its dimensions " + std::to_string(nrow) + " x " + std::to_string(ncol) + " do not give the " +
                            std::to_string(v.size()) + " values stored");
    status = resp::kDamagedStatus;
    return;
  }
  std::copy(v.begin(), v.end(), mat);
}

void PUTMAT(std::string_view body, std::string_view kind, float freq, int nrow, int ncol, const float* mat,
            int& status) {
  status = 0;
  constexpr const char* kNothing = "No matrix data stored";
  const Selection s(body, kind);
  const int rec = Control(s);
  if (rec == JNOADR) {
    MSGPUT("Matrix named $$$$$$$$ does not exist");
    MSGTXT(FTrim(s.name));
    MSGPUT(kNothing);
    MSGUSE(2);
    status = -1;
    return;
  }
  // Formed in 64 bits and checked before anything is written; a count within the limit also fits
  // the int that ReplaceReals takes.
  const long long values = static_cast<long long>(std::max(nrow, 0)) * std::max(ncol, 0);
  if (values > resp::kMaxMatrixValues) {
    resp::ReportLimit(kObject, s.name, values, "values", resp::kMaxMatrixValues, kNothing);
    status = resp::kLimitStatus;
    return;
  }
  std::vector<int> mad;
  int at = -1;
  if (!FindFrequency(s, rec, freq, mad, at, status)) return;
  resp::Fields& f = Matrices();
  const int tab = f.tab(kNam), dtab = f.tab(kDim);
  int adr = JNOADR;
  if (at >= 0) {
    // A matching frequency keeps its record and its place in the lists; only the values are
    // replaced further down, and the frequency stays as first stored.
    adr = MatrixRecord(s.name, mad[static_cast<std::size_t>(at)], freq, nrow, ncol, status);
    if (adr == JNOADR) return;
  } else {
    // The data record is made before the lists grow, so a refusal leaves the control record as it
    // was.
    adr = resp::NewDataRecord(dtab, static_cast<int>(mad.size()), resp::kMaxEntries, "frequencies", kObject, s.name,
                              kNothing, status);
    if (adr == JNOADR) return;
    // Both lists must grow together: with only one of them longer, FindFrequency would refuse the
    // whole matrix as damaged.
    resp::AppendReal(tab, rec, f.fld(kFrq), freq);
    resp::AppendInt(tab, rec, f.fld(kMad), adr);
    int dim[2] = {nrow, ncol}, two = 2;
    DSIAR1(JPUT, dtab, adr, f.fld(kDim), dim, 2, two);
  }
  resp::ReplaceReals(dtab, adr, f.fld(kMat), mat, static_cast<int>(values));
}

namespace {

// Positions in the name list of Points, in the same order.
enum { kPointName, kPointText, kPointPar };
resp::Fields& Points() {
  static resp::Fields f({"SPP.NAM", "SPP.TXT", "SPP.PAR"});
  return f;
}

}  // namespace

void PUTSPP(int mode, std::string_view nam, std::string_view txt, const float* par, int& status) {
  status = 0;
  resp::Fields& f = Points();
  if (!f.Ready()) {
    status = 1;
    return;
  }
  const int tab = f.tab(kPointName);
  int rec = resp::FindByKey(tab, f.fld(kPointName), nam, 8);
  // Stays null when the mode suits the state of the record; otherwise it holds the two lines of
  // the report sent below.
  const char* refusal[2] = {nullptr, nullptr};
  if (mode == 1 && rec != JNOADR) {
    refusal[0] = "Specific point named $$$$$$$$ already exist";
    refusal[1] = "Creation of specific point terminated";
  } else if (mode == 2 && rec == JNOADR) {
    refusal[0] = "Specific point named $$$$$$$$ does not exist";
    refusal[1] = "Changing the specific point is terminated";
  } else if (mode != 1 && mode != 2) {
    MSGPUT("Specific point $$$$$$$$: mode $$$$ is neither 1 (create) nor 2 (change)");
    MSGTXT(FTrim(nam));
    MSGINT(mode);
    MSGUSE(2);
    status = 1;
    return;
  }
  if (refusal[0] != nullptr) {
    MSGPUT(refusal[0]);
    MSGTXT(FTrim(nam));
    MSGPUT(refusal[1]);
    MSGUSE(2);
    status = 1;
    return;
  }
  // Only mode 1 can arrive here without a record, as mode 2 has been refused above. A failure to
  // create it returns the status of the database.
  if (rec == JNOADR && (rec = resp::NewRecord(tab, f.fld(kPointName), nam, status)) == JNOADR) return;
  resp::PutText(tab, rec, f.fld(kPointText), txt);
  // PAR is read-only, while the transfer call takes an array that it also fills when getting,
  // hence the local copy.
  float xyz[3] = {par[0], par[1], par[2]};
  int three = 3;
  DSRAR1(JPUT, tab, rec, f.fld(kPointPar), xyz, 3, three);
}

void GETSPP(std::string_view nam, FText txt, float* par, int& status) {
  status = 0;
  resp::Fields& f = Points();
  // Undefined tables are treated like a missing point and end in the same report and status.
  const int rec = f.Ready() ? resp::FindByKey(f.tab(kPointName), f.fld(kPointName), nam, 8) : JNOADR;
  if (rec == JNOADR) {
    MSGPUT("Specific point: $$$$$$$$ does not exist");
    MSGTXT(FTrim(nam));
    MSGUSE(2);
    status = -1;
    return;
  }
  txt.assign(resp::GetText(f.tab(kPointName), rec, f.fld(kPointText), 72));
  // Three values go to PAR whatever count comes back, so the array starts from zeros.
  float xyz[3] = {0, 0, 0};
  int n = 0;
  DSRAR1(JGET, f.tab(kPointName), rec, f.fld(kPointPar), xyz, 3, n);
  std::copy_n(xyz, 3, par);
}
