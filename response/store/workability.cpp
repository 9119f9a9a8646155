/*
 * Stores and returns workability analyses and speed-reduction curves kept in database records. An
 * analysis is one control record with parallel lists for its directions and for its response
 * variables; each variable also points to a data record of its own in a second table. Entries find
 * the record by an 8-character name, check that parallel lists agree in length, and only then copy
 * into the caller's arrays, cut to their room. Results are reported through STATUS, and message
 * texts are built and delivered in the same call. Curves and their assigned directions are
 * separate records, joined by the curve name.
 */
#include "response/store/workability.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "response/store/store_internal.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace {

constexpr const char* kWorkability = "Workability analysis";
constexpr int kMaxVariables = 10000;

// Positions in the list given to Fields below, so both must keep the same order. The last one lies
// in another table, WAD, which is why data records go through tab(kWam) and control records
// through tab(kNam).
enum { kNam, kTxt, kDir, kSca, kOcc, kRva, kRms, kWad, kWam };
resp::Fields& Analyses() {
  static resp::Fields f(
      {"WAC.NAM", "WAC.TXT", "WAC.DIR", "WAC.SCA", "WAC.OCC", "WAC.RVA", "WAC.RMS", "WAC.WAD", "WAD.WAM"});
  return f;
}

// The analysis NAM; -1, after the report "Workability analysis named NAM
// does not exist" and the line THEN (when given), when it is missing.
int Analysis(std::string_view nam, const char* then) {
  resp::Fields& f = Analyses();
  // A table that is not ready takes the same path as an unknown name, so callers test only for
  // JNOADR.
  const int rec = f.Ready() ? resp::FindByKey(f.tab(kNam), f.fld(kNam), nam, 8) : JNOADR;
  if (rec == JNOADR) {
    MSGPUT("Workability analysis named $$$$$$$$ does not exist");
    MSGTXT(FTrim(nam));
    // Must come before MSGUSE, which delivers the pending lines and clears the buffer.
    if (then != nullptr) MSGPUT(then);
    MSGUSE(2);
  }
  return rec;
}

// The response variables of an analysis with their levels and data records.
struct Variables {
  // Entry i of the three lists describes one variable: its name, its level and the address of its
  // data record.
  std::vector<std::string> rva;
  std::vector<float> rms;
  std::vector<int> wad;
  // The position of RVA, -1 when absent.
  int Find(std::string_view name) const {
    // The name is padded to the 8 columns of the stored names, so "ROLL" is compared as "ROLL" and
    // four blanks. Of equal names the first position wins.
    const auto at = std::find(rva.begin(), rva.end(), FPadded(name, 8));
    return at == rva.end() ? -1 : static_cast<int>(at - rva.begin());
  }
};

// Reads the response variables of analysis REC; false, after a report and
// with STATUS -5, when the lists differ in length.
bool ReadVariables(std::string_view nam, int rec, Variables& v, int& status) {
  resp::Fields& f = Analyses();
  const int tab = f.tab(kNam);
  v.rva = resp::Names(tab, rec, f.fld(kRva), 8);
  v.rms = resp::Reals(tab, rec, f.fld(kRms));
  v.wad = resp::Ints(tab, rec, f.fld(kWad));
  if (!resp::UnequalLists(kWorkability, nam, {"WAC.RVA", "WAC.RMS", "WAC.WAD"},
                          {v.rva.size(), v.rms.size(), v.wad.size()})) {
    return true;
  }
  status = resp::kDamagedStatus;
  return false;
}

}  // namespace

// PUT and get share the lookup and then part. Directions are radians in the database and degrees
// at the interface, so both branches convert.
void WACACC(std::string_view opt, std::string_view nam, FText txt, int& n, float* dir, char* sca, int scalen,
            float* occ, int& status) {
  status = 0;
  const bool put = FEqual(opt, "PUT");
  n = std::max(n, 0);
  resp::Fields& f = Analyses();
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(kNam);
  // Looked up directly, not through Analysis(), because a missing name is normal for PUT and must
  // not be reported.
  int rec = resp::FindByKey(tab, f.fld(kNam), nam, 8);
  if (rec == JNOADR && !put) {
    // Called only for its report; the result is already known.
    Analysis(nam, "No workability analysis control data returned");
    status = -1;
    return;
  }
  if (put) {
    if (rec == JNOADR && (rec = resp::NewRecord(tab, f.fld(kNam), nam, status)) == JNOADR) return;
    // The caller's array is converted in place, 180 becoming about 3.14159, and turned back right
    // after the store.
    for (int i = 0; i < n; ++i) dir[i] *= resp::kDegToRad;
    resp::PutText(tab, rec, f.fld(kTxt), txt.view());
    resp::ReplaceReals(tab, rec, f.fld(kDir), dir, n);
    for (int i = 0; i < n; ++i) dir[i] *= resp::kRadToDeg;
    resp::ReplaceNames(tab, rec, f.fld(kSca), sca, n, scalen);
    resp::ReplaceReals(tab, rec, f.fld(kOcc), occ, n);
    return;
  }
  txt.assign(resp::GetText(tab, rec, f.fld(kTxt), txt.size()));
  const std::vector<float> d = resp::Reals(tab, rec, f.fld(kDir)), o = resp::Reals(tab, rec, f.fld(kOcc));
  const std::vector<std::string> s = resp::Names(tab, rec, f.fld(kSca), scalen);
  // Checked before any element is copied, since the loop below indexes all three lists with the
  // length of the first.
  if (resp::UnequalLists(kWorkability, nam, {"WAC.DIR", "WAC.SCA", "WAC.OCC"}, {d.size(), s.size(), o.size()})) {
    n = 0;
    status = resp::kDamagedStatus;
    return;
  }
  // With room for 5 and 3 stored, n becomes 3; with room for 2 it stays 2 and the rest is left out
  // without a report.
  n = std::min(n, static_cast<int>(d.size()));
  for (int i = 0; i < n; ++i) {
    dir[i] = d[static_cast<std::size_t>(i)] * resp::kRadToDeg;
    // Names lie end to end without a terminating NUL: with scalen 8, name 2 starts at character
    // 16.
    s[static_cast<std::size_t>(i)].copy(sca + static_cast<std::ptrdiff_t>(i) * scalen,
                                        static_cast<std::size_t>(scalen));
    occ[i] = o[static_cast<std::size_t>(i)];
  }
}

void PUTWAC(std::string_view nam, std::string_view rva, float rms, int& n, const float* wam, int& status) {
  status = 0;
  constexpr const char* kNothing = "No workability analysis data stored";
  const int rec = Analysis(nam, kNothing);
  if (rec == JNOADR) {
    n = 0;
    status = -1;
    return;
  }
  Variables v;
  // Also guards the appends below: a new variable is added only to lists that agree in length.
  if (!ReadVariables(nam, rec, v, status)) return;
  resp::Fields& f = Analyses();
  const int tab = f.tab(kNam), dtab = f.tab(kWam);
  const int i = v.Find(rva);
  int adr = JNOADR;
  if (i >= 0) {
    adr = v.wad[static_cast<std::size_t>(i)];
    // The stored address is checked against the WAD table before its values are replaced.
    if (!resp::DataRecord(adr, dtab, kWorkability, nam, "WAC.WAD")) {
      status = resp::kDamagedStatus;
      return;
    }
  } else {
    // The data record is made before the control record changes, so a refusal here leaves the
    // three lists as they were.
    adr = resp::NewDataRecord(dtab, static_cast<int>(v.wad.size()), kMaxVariables, "response variables", kWorkability,
                              nam, kNothing, status);
    if (adr == JNOADR) return;
    // These three appends belong together and in step with Variables; with one left out,
    // ReadVariables would refuse the analysis with -5.
    resp::AppendName(tab, rec, f.fld(kRva), rva);
    resp::AppendReal(tab, rec, f.fld(kRms), rms);
    resp::AppendInt(tab, rec, f.fld(kWad), adr);
  }
  resp::ReplaceReals(dtab, adr, f.fld(kWam), wam, n);
}

// Reads the name list alone, without the length comparison of ReadVariables, and so gives names
// even when the other lists disagree.
void WACRVL(std::string_view nam, int& n, char* rva, int len, int& status) {
  status = 0;
  const int rec = Analysis(nam, nullptr);
  if (rec == JNOADR) {
    n = 0;
    status = -1;
    return;
  }
  resp::Fields& f = Analyses();
  const std::vector<std::string> names = resp::Names(f.tab(kNam), rec, f.fld(kRva), len);
  // With 12 names stored and room for 10, n becomes 10; a negative n counts as no room.
  n = std::clamp(static_cast<int>(names.size()), 0, std::max(n, 0));
  for (int i = 0; i < n; ++i) {
    names[static_cast<std::size_t>(i)].copy(rva + static_cast<std::ptrdiff_t>(i) * len, static_cast<std::size_t>(len));
  }
}

void GETWAD(std::string_view nam, std::string_view rva, float& rms, int& n, float* wam, int& status) {
  status = 0;
  constexpr const char* kNoData = "No workability analysis data returned";
  // The room is saved first so that n can be 0 on each early return.
  const int room = std::max(n, 0);
  n = 0;
  const int rec = Analysis(nam, kNoData);
  if (rec == JNOADR) {
    status = -1;
    return;
  }
  Variables v;
  if (!ReadVariables(nam, rec, v, status)) return;
  const int i = v.Find(rva);
  if (i < 0) {
    MSGPUT("Workability analysis named $$$$$$$$ for response");
    MSGTXT(FTrim(nam));
    MSGPUT("variable $$$$$$$$ does not exist");
    MSGTXT(FTrim(rva));
    MSGPUT(kNoData);
    MSGUSE(2);
    status = -1;
    return;
  }
  resp::Fields& f = Analyses();
  const int adr = v.wad[static_cast<std::size_t>(i)];
  if (!resp::DataRecord(adr, f.tab(kWam), kWorkability, nam, "WAC.WAD")) {
    status = resp::kDamagedStatus;
    return;
  }
  // Set only after the data record has passed its check; on the failures above, rms and wam keep
  // the caller's values.
  rms = v.rms[static_cast<std::size_t>(i)];
  const std::vector<float> values = resp::Reals(f.tab(kWam), adr, f.fld(kWam));
  n = std::min(room, static_cast<int>(values.size()));
  std::copy_n(values.begin(), n, wam);
}

void SPDACC(std::string_view opt, std::string_view nam, FText txt, int& n, std::span<float> hs, std::span<float> fro,
            int& status) {
  status = 0;
  const bool get = FEqual(opt, "GET");
  // Has to exist before the first table access and live until the return, because the lookups
  // below are meant for the common directory.
  resp::CommonDirectory common;
  enum { kSNam, kSTxt, kSHs, kSFro };
  static resp::Fields f({"SPD.NAM", "SPD.TXT", "SPD.HS", "SPD.FRO"});
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(kSNam);
  int rec = resp::FindByKey(tab, f.fld(kSNam), nam, 8);
  if (rec == JNOADR) {
    if (get) {
      MSGPUT("Speed-reduction curve named $$$$$$$$ does not exist");
      MSGTXT(FTrim(nam));
      MSGPUT("No speed reduction data returned");
      MSGUSE(2);
      n = 0;
      status = -1;
      return;
    }
    if ((rec = resp::NewRecord(tab, f.fld(kSNam), nam, status)) == JNOADR) return;
  }
  resp::TypeAndText(!get, tab, rec, 0, FText(nullptr, 0), f.fld(kSTxt), txt, 3);
  if (!get) {
    // Limited by the shorter span so neither is read past its end: n 12 with spans of 10 and 8
    // stores 8 points, and the caller sees 8.
    n = std::clamp(n, 0, static_cast<int>(std::min(hs.size(), fro.size())));
    resp::ReplaceReals(tab, rec, f.fld(kSHs), hs.data(), n);
    resp::ReplaceReals(tab, rec, f.fld(kSFro), fro.data(), n);
    return;
  }
  const std::vector<float> h = resp::Reals(tab, rec, f.fld(kSHs)), r = resp::Reals(tab, rec, f.fld(kSFro));
  if (resp::UnequalLists("Speed-reduction curve", nam, {"SPD.HS", "SPD.FRO"}, {h.size(), r.size()})) {
    n = 0;
    status = resp::kDamagedStatus;
    return;
  }
  // The entry value of n plays no part here; the spans are the room. h.size() stands for both
  // lists, found equal above.
  const std::size_t m = std::min({h.size(), hs.size(), fro.size()});
  std::copy_n(h.begin(), m, hs.begin());
  std::copy_n(r.begin(), m, fro.begin());
  n = static_cast<int>(m);
}

// Directions are stored in degrees just as passed, unlike those of WACACC. An assignment works on
// copies read up front and writes NAM's list once at the end.
void SPCACC(std::string_view opt, std::string_view nam, int& n, float* dir, int& status) {
  status = 0;
  const float tol = RealSetting("TOLER DIR DEG", 0.005f);
  enum { kCNam, kCDir };
  static resp::Fields f({"SPC.NAM", "SPC.DIR"});
  if (!f.Ready()) {
    status = -1;
    return;
  }
  const int tab = f.tab(kCNam);
  auto record = [&](std::string_view name) { return resp::FindByKey(tab, f.fld(kCNam), name, 8); };
  if (FEqual(opt, "GET")) {
    const int rec = record(nam);
    if (rec == JNOADR) {
      status = -1;
      return;
    }
    const std::vector<float> v = resp::Reals(tab, rec, f.fld(kCDir));
    n = std::clamp(static_cast<int>(v.size()), 0, std::max(n, 0));
    std::copy_n(v.begin(), n, dir);
    return;
  }
  // The directions of every other curve with an assignment, read once.
  constexpr int kMaxCurves = 2000;
  std::string curves(static_cast<std::size_t>(kMaxCurves) * 8, ' ');
  int ncurve = 0;
  // Names come from the curves themselves; record() then tells which of them have an assignment.
  RSTFNL("SPD.NAM", " ", kMaxCurves, ncurve, curves.data(), 8);
  std::vector<std::pair<int, std::vector<float>>> others;
  for (int c = 0; c < ncurve; ++c) {
    const std::string_view other = std::string_view(curves).substr(static_cast<std::size_t>(c) * 8, 8);
    // NAM is skipped, so it cannot lose its own assignment in the loop below.
    const int rec = FEqual(other, FPadded(nam, 8)) ? JNOADR : record(other);
    if (rec != JNOADR) others.emplace_back(rec, resp::Reals(tab, rec, f.fld(kCDir)));
  }
  // With the default tolerance of 0.005, 90.004 counts as 90.
  auto holds = [&](const std::vector<float>& v, float d) {
    return std::any_of(v.begin(), v.end(), [&](float x) { return std::fabs(x - d) <= tol; });
  };
  int rec = record(nam);
  std::vector<float> own = rec == JNOADR ? std::vector<float>() : resp::Reals(tab, rec, f.fld(kCDir));
  for (int k = 0; k < n; ++k) {
    const float d = dir[k];
    // Another curve that holds the direction loses its whole assignment.
    for (auto& [other, dirs] : others) {
      if (other != JNOADR && holds(dirs, d)) {
        DEDELR(tab, other);
        // Marks the record as gone, so a later direction that also matches does not delete it
        // again.
        other = JNOADR;
      }
    }
    if (rec == JNOADR) {
      // Created at the first direction, so a call with n 0 for an unassigned curve stores nothing.
      if ((rec = resp::NewRecord(tab, f.fld(kCNam), nam, status)) == JNOADR) return;
    } else if (holds(own, d)) {
      continue;
    } else if (static_cast<int>(own.size()) >= resp::kMaxEntries) {
      resp::ReportLimit("Speed-reduction curve", nam, resp::kMaxEntries + 1LL, "wave directions", resp::kMaxEntries,
                        "No further direction stored");
      status = resp::kLimitStatus;
      // Leaves the loop rather than the function, so the directions accepted so far are still
      // stored below.
      break;
    }
    own.push_back(d);
  }
  if (rec != JNOADR) resp::ReplaceReals(tab, rec, f.fld(kCDir), own.data(), static_cast<int>(own.size()));
}
