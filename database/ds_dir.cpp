// Directories: slots, administration areas, open, create, save, close, and
// the closing of database files.
#include <algorithm>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/system/units.h"

namespace db {

int DSIDRL(int mode, int dbuni, int iddir, int& ierr) {
  ierr = 0;
  const int mcdir = C(kMCDIR);
  if (mode != 0 && C(kNODIR) == mcdir) Err(-64, "DSIDRL", {dbuni, iddir, mcdir});
  int used = 0, free_slot = 0, k = 1;
  for (; k <= mcdir && used < C(kNODIR); ++k) {
    if (IDDIR(k) == 0) {
      if (free_slot == 0) free_slot = k;
      continue;
    }
    ++used;
    if (UNDIR(k) == dbuni && IDDIR(k) == iddir) {
      if (mode == 0) return k;
      Err(-66, "DSIDRL", {dbuni, iddir});
    }
  }
  if (mode == 0) Err(-67, "DSIDRL", {dbuni, iddir});
  const int slot = free_slot ? free_slot : k;
  if (dbuni < 1) return -slot;
  std::string text;
  int dbdir = 0, szddt = 0, msdir = 0;
  DSIDRR(1, dbuni, iddir, text, dbdir, szddt, msdir, ierr);
  if (ierr != 0) return 0;
  if (dbdir > 0) {
    if (mode == JNEWRW) Err(-61, "DSIDRL", {dbuni, iddir});
  } else if (mode != JNEWRW) {
    Err(-63, "DSIDRL", {dbuni, iddir});
  }
  return -slot;
}

void DSIDRR(int op, int dbuni, int iddir, std::string& text, int& dbdir, int& szddt, int& msdir, int& ierr) {
  std::int32_t hdr[28];
  ReadHeader(dbuni, hdr, ierr);
  if (ierr != 0) return;
  if (iddir < 1 || iddir > hdr[26]) Err(-62, "DSIDRR", {dbuni, iddir, iddir, hdr[26]});
  const std::int64_t w0 = hdr[2] + static_cast<std::int64_t>(hdr[3]) * (iddir - 1) + 1;
  std::int32_t rec[23];
  if (op == 1) {
    DSIFRD(dbuni, 1, 1 - w0, 0, 22, rec, ierr);
    if (ierr != 0) return;
    dbdir = rec[0];
    szddt = rec[1];
    msdir = rec[2];
    text = UnpackText(rec + 3, 80);
  } else {
    rec[0] = dbdir;
    rec[1] = szddt;
    rec[2] = msdir;
    PackText(text, 20, rec + 3);
    DSIFWR(dbuni, 1, 1 - w0, 0, 22, rec, ierr);
  }
}

namespace {
void PutTime(int word) {
  std::string t = TimeText();
  PackText(t, 5, &DCT(word));
}

// True when the administration area read into block words FIRST.. (MT
// tables, MF fields, MS words of virtual array) can be used: every number
// that serves as a table, field, record or file-record index lies in its
// range and the field chains end. LAST is the file's last record.
bool AdminConsistent(int first, int mt, int mf, int ms, int header_records, int last) {
  const std::int64_t npv = NPV(ms);
  auto dct = [&](int j) { return W(first + j); };
  auto tab = [&](int t, int j) { return W(first + 1 + 29LL * t + j); };
  const std::int64_t offld = first + 29LL * mt - 1;
  auto fld = [&](int f, int j) { return W(offld + 31LL * f + j); };
  const std::int64_t ofrca = offld + 31LL * mf + 21;
  auto rca = [&](int t, int j) { return W(ofrca + 10LL * t + j); };
  const std::int64_t ofdba = ofrca + 10LL * mt + 10;
  const int szdir = dct(kSZDIR);
  auto address = [&](int a) { return a == -1 || (a > 0 && (a >> 3) < szdir); };
  if (dct(kIDTBC) < 0 || dct(kIDTBC) > mt || dct(kIDFLC) < 0 || dct(kIDFLC) > mf) return false;
  if (szdir < 0 || szdir > ms || szdir % 2 != 0 || !address(dct(kIADEL))) return false;
  if (dct(kSDDIR) < 0 || dct(kSDDIR) > szdir || dct(kNDDIR) < 0 || dct(kMXDEL) < 0 || dct(kSZMIN) < 0 ||
      dct(kSZMIN) > kPage) {
    return false;
  }
  auto field_index = [&](int f) { return f >= 0 && f <= mf; };
  for (int t = 1; t <= mt; ++t) {
    const int code = tab(t, kICODE);
    if (code == 0) continue;
    if (code != JAPPL && !IsKeyKind(code) && !IsDynKind(code)) return false;
    const std::int64_t lt = std::abs(static_cast<std::int64_t>(tab(t, kILTAB)));
    if (lt < 20 || lt > 4LL * ms) return false;
    for (int j : {kIFFLD, kIVFLD, kNOKEY, kIFKEY}) {
      if (!field_index(tab(t, j))) return false;
    }
    if (rca(t, kNOREC) < 0 || rca(t, kSZREC) < 0 || rca(t, kNDREC) < 0 || rca(t, kNLEVL) < 0 || rca(t, kNLEVL) > 64) {
      return false;
    }
    for (int j : {kIAFST, kIALST, kIATBL, kIATB2}) {
      if (!address(rca(t, j))) return false;
    }
  }
  for (int f = 1; f <= mf; ++f) {
    const int kind = fld(f, kKDFLD);
    if (kind == 0) continue;
    if (kind < JIVAR || kind > JCKEY) return false;
    const int t = fld(f, kIDTBF);
    if (t < 1 || t > mt || tab(t, kICODE) == 0) return false;
    if (!field_index(fld(f, kIPFLD)) || !field_index(fld(f, kINFLD))) return false;
    const int la = fld(f, kLAFLD), ls = fld(f, kLSFLD);
    if (la < JNONE || la > ms || ls < JNONE || ls > 4 * kPage) return false;
    const std::int64_t size = std::abs(static_cast<std::int64_t>(KindSize(kind, std::max(la, 0), std::max(ls, 0))));
    const std::int64_t at = static_cast<std::int64_t>(fld(f, kIOFLD)) * KindAlign(kind);
    if (fld(f, kIOFLD) < 0 || at + size > std::abs(static_cast<std::int64_t>(tab(t, kILTAB)))) return false;
    if (IsKeyKind(kind) || IsDynKind(kind)) {
      const int kt = fld(f, kIKTAB);
      if (kt < 1 || kt > mt || tab(kt, kICODE) != kind || fld(f, kLBLCK) < 2 || fld(f, kLBLCK) > kPage - 6) {
        return false;
      }
    }
  }
  // Field chains end within the number of fields and hold defined fields
  // only, and the field a new one is linked after is one: a free slot that
  // a chain still held would be linked into it again, in a ring.
  for (int t = 1; t <= mt; ++t) {
    if (tab(t, kICODE) == 0) continue;
    int f = tab(t, kIFFLD), steps = 0;
    while (f != 0 && steps++ <= mf && fld(f, kKDFLD) != 0) f = fld(f, kINFLD);
    if (f != 0) return false;
  }
  if (dct(kIDFLC) != 0 && fld(dct(kIDFLC), kKDFLD) == 0) return false;
  for (std::int64_t q = 0; q < npv; ++q) {
    const int r = W(ofdba + q);
    if (r != kUnset && (r <= header_records || r > last)) return false;
  }
  return true;
}

// Writes the administration area of slot k (current) and its directory record.
int SaveAdmin(int k) {
  int ierr = 0;
  const std::int64_t n = SZDDT(k) + static_cast<std::int64_t>(NPV(MSDIR(k)));
  const int cm = CMDIR(k);
  DSIFWR(UNDIR(k), DBDIR(k), 0, 0, n - 1, &W(cm), ierr);
  return ierr;
}
}  // namespace

}  // namespace db

using namespace db;

void DSDIRO(int dbuni, int iddir, int mode, int xxuni, int pmdir, FText text, int& mxtab, int& mxfld, int& msdir,
            int& ierr) {
  ierr = 0;
  if (dbuni < 0) Err(-28, "DSDIRO", {dbuni});
  if (mode != JNEWRW && mode != JOLDRW && mode != JOLDR) Err(-27, "DSDIRO", {mode});
  if (dbuni == 0 && mode != JNEWRW) Err(-27, "DSDIRO", {mode});
  if (xxuni < 0) Err(-28, "DSDIRO", {xxuni});
  if (xxuni > 0 && rt::InquireUnit(xxuni).open) Err(-29, "DSDIRO", {xxuni});
  if (pmdir != JCOMON && pmdir != JPARAM) Err(-30, "DSDIRO", {pmdir});
  if (dbuni > 0 && !St().files.count(dbuni)) Err(-65, "DSDIRO", {dbuni});
  if (mode == JNEWRW) {
    if (msdir > (1 << 28)) Err(-39, "DSDIRO", {msdir, 4, 3});
    const int slot = DSIDRL(JNEWRW, dbuni, iddir, ierr);
    if (ierr != 0) return;
    const int k = -slot;
    if (mxtab <= 0) mxtab = 48;
    if (mxfld <= 0) mxfld = 144;
    if (msdir <= 0) {
      msdir = 16777216;
    } else {
      msdir = static_cast<int>((static_cast<std::int64_t>(msdir) + kPage - 1) / kPage * kPage);
    }
    const int szddt = 30 + 39 * mxtab + 31 * mxfld;
    const int npv = NPV(msdir);
    const int npag = (szddt + 2 * npv - 1) / kPage + 1;
    int first = 0;
    DSIPAL(1, npag, -k, -1, -1, first, ierr);
    if (ierr != 0) return;
    int dbdir = 0;
    const int nrec = (szddt + npv - 1) / kPage + 1;
    if (dbuni > 0) {
      DSIFAL(dbuni, nrec, 1, dbdir, ierr);
      if (ierr != 0) {
        DSIPFR(npag, -k, first);
        return;
      }
    }
    W(kNODIR) += 1;
    UNDIR(k) = dbuni;
    IDDIR(k) = iddir;
    DOSTA(k) = mode;
    XXUNI(k) = xxuni;
    PMDIR(k) = pmdir;
    PackText(text.view(), 20, TXDIR(k));
    CMDIR(k) = first;
    DBDIR(k) = dbdir;
    SZDDT(k) = szddt;
    MSDIR(k) = msdir;
    LSTRC(k) = dbuni > 0 ? dbdir + nrec - 1 : 0;
    if (dbuni > 0) {
      for (int j = 1; j <= C(kMCDIR); ++j) {
        if (j != k && IDDIR(j) != 0 && UNDIR(j) == dbuni) LSTRC(j) = LSTRC(k);
      }
    }
    NEDIR(k) = 0;
    FillWords(&W(first), szddt, 0);
    W(first + kMXTAB) = mxtab;
    W(first + kMXFLD) = mxfld;
    DSISDC(k);
    FillWords(&DBA(0), npv, kUnset);
    FillWords(&CMA(0), npv, kUnset);
    DCT(kIADEL) = -1;
    if (dbuni > 0) {
      for (int w : {kITIME, kCTIME, kWTIME, kRTIME}) PutTime(w);
      ierr = SaveAdmin(k);
      if (ierr != 0) return;
      std::string t(text.view());
      int sz = szddt;
      DSIDRR(2, dbuni, iddir, t, dbdir, sz, msdir, ierr);
    }
    return;
  }
  text.fill(' ');
  mxtab = mxfld = msdir = 0;
  const int slot = DSIDRL(mode, dbuni, iddir, ierr);
  if (ierr != 0) return;
  const int k = -slot;
  std::string tx;
  int dbdir = 0, szddt = 0, ms = 0;
  DSIDRR(1, dbuni, iddir, tx, dbdir, szddt, ms, ierr);
  if (ierr != 0) return;
  if (szddt < 30 || ms < kPage || ms > (1 << 28)) {
    Err(-13, "DSDIRO", {0}, St().files[dbuni].path);
    ierr = -13;
    return;
  }
  const int npv = NPV(ms);
  const int npag = (szddt + 2 * npv - 1) / kPage + 1;
  int first = 0;
  DSIPAL(1, npag, -k, 1, -1, first, ierr);
  if (ierr != 0) return;
  DSIFRD(dbuni, dbdir, 0, 0, szddt + npv - 1, &W(first), ierr);
  if (ierr != 0) {
    Err(-13, "DSDIRO", {ierr}, St().files[dbuni].path);
    DSIPFR(npag, -k, first);
    return;
  }
  const int mt = W(first + kMXTAB), mf = W(first + kMXFLD);
  std::int32_t fhdr[28] = {};
  int herr = 0;
  ReadHeader(dbuni, fhdr, herr);
  int last = fhdr[27];
  for (int j = 1; j <= C(kMCDIR); ++j) {
    if (IDDIR(j) != 0 && UNDIR(j) == dbuni && LSTRC(j) > 0) last = LSTRC(j);
  }
  if (mt < 1 || mf < 1 || 30 + 39LL * mt + 31LL * mf != szddt || herr != 0 ||
      !AdminConsistent(first, mt, mf, ms, St().files[dbuni].header_records, last)) {
    Err(-13, "DSDIRO", {0}, St().files[dbuni].path);
    DSIPFR(npag, -k, first);
    ierr = -13;
    return;
  }
  W(kNODIR) += 1;
  int lstrc = 0;
  for (int j = 1; j <= C(kMCDIR); ++j) {
    if (IDDIR(j) != 0 && UNDIR(j) == dbuni && LSTRC(j) > 0) {
      lstrc = LSTRC(j);
      break;
    }
  }
  if (lstrc == 0) {
    std::int32_t hdr[28];
    ReadHeader(dbuni, hdr, ierr);
    lstrc = hdr[27];
  }
  UNDIR(k) = dbuni;
  IDDIR(k) = iddir;
  DOSTA(k) = mode;
  XXUNI(k) = xxuni;
  PMDIR(k) = pmdir;
  PackText(tx, 20, TXDIR(k));
  CMDIR(k) = first;
  DBDIR(k) = dbdir;
  SZDDT(k) = szddt;
  MSDIR(k) = ms;
  LSTRC(k) = lstrc;
  NEDIR(k) = 0;
  DSISDC(k);
  FillWords(&CMA(0), npv, kUnset);
  PutTime(kRTIME);
  DSIFWR(dbuni, dbdir, 0, 0, 29, &W(first), ierr);
  // The time of opening stays on the file, also when the directory is then
  // closed without saving.
  if (ierr == 0) ierr = CommitFile(dbuni, iddir);
  text.assign(tx);
  mxtab = mt;
  mxfld = mf;
  msdir = ms;
}

namespace db {
namespace {

// The records a save of directory K overwrites: its modified pages, the
// records of its administration that changed (the first always: it holds
// the time of the save), the file's first record (its last record number)
// and the records of the directory's entry. Anything else a save writes is
// journaled when written.
std::vector<RecordRange> SavedRecords(int k) {
  const int unit = UNDIR(k), iddir = IDDIR(k);
  const int header = St().files[unit].header_records;
  std::vector<RecordRange> recs;
  for (int p = 0; p < C(kMXPAG); ++p) {
    if (ALPAG(p) != k || TMPAG(p) <= 0 || CDPAG(p) != -1) continue;
    const std::int64_t b = static_cast<std::int64_t>(kPage) * p + 1;
    const int q = (std::abs(W(b)) >> 3) / kPage;
    const int len = W(b + 4);
    recs.push_back({DBA(q), len > 0 ? (len - 1) / kPage + 1 : 1, 0});
  }
  const std::int64_t words = SZDDT(k) + static_cast<std::int64_t>(NPV(MSDIR(k)));
  for (std::int64_t w = 0; w < words; w += kPage) {
    const int r = DBDIR(k) + static_cast<int>(w / kPage);
    if (w == 0 || !RecordHolds(unit, r, &W(CMDIR(k) + w), static_cast<int>(std::min<std::int64_t>(kPage, words - w))))
      recs.push_back({r, 1, 0});
  }
  const std::int64_t entry = 28 + 23LL * (iddir - 1);  // file words from 0
  recs.push_back({1, 1, 0});
  recs.push_back({static_cast<int>(entry / kPage) + 1, static_cast<int>((entry + 22) / kPage - entry / kPage) + 1, 0});
  for (RecordRange& r : recs) r.tag = r.first <= header ? 0 : iddir;
  return recs;
}

// DSDIRS; a save journals the records it overwrites and commits the file
// unless COMMIT is false (the caller has journaled them and commits it).
void CloseDirectory(int dbuni, int iddir, int option, bool commit, int& ierr) {
  ierr = 0;
  if (option == 4 || option < 0 || option > 5) Err(-27, "DSDIRS", {option});
  if (dbuni < 0 || (dbuni == 0 && option <= 2)) Err(-28, "DSDIRS", {dbuni});
  const int was = Cur();
  const int was_unit = was > 0 ? UNDIR(was) : 0, was_id = was > 0 ? IDDIR(was) : 0;
  const int k = DSIDRL(0, dbuni, iddir, ierr);
  DSISDC(k);
  const bool save = option <= 2;
  // The directory current before the call stays current when it is still
  // open; else there is none.
  auto restore = [&]() { DSISDC(was > 0 && IDDIR(was) == was_id && UNDIR(was) == was_unit ? was : 0); };

  if (save && dbuni > 0 && commit) {
    // Every record this save overwrites goes into the journal first, with one
    // flush to disk for all of them.
    ierr = JournalProtect(dbuni, SavedRecords(k));
    if (ierr != 0) {
      Err(-14, "DSDIRS", {ierr}, St().files[dbuni].path);
      restore();
      return;
    }
  }
  for (int p = 0; p < C(kMXPAG); ++p) {
    if (ALPAG(p) != k || TMPAG(p) <= 0) continue;
    const std::int64_t b = static_cast<std::int64_t>(kPage) * p + 1;
    const int q = (std::abs(W(b)) >> 3) / kPage;
    const int len = W(b + 4);
    const int n = len > 0 ? (len - 1) / kPage + 1 : 1;
    if (q >= NPV(MSDIR(k)) || p + n > C(kMXPAG)) Err(-3, "DSDIRS", {W(b), len});
    if (save && CDPAG(p) == -1) {
      DSIPWR(dbuni, DBA(q), n, b, ierr);
      if (ierr != 0) {
        Err(-14, "DSDIRS", {ierr}, St().files[dbuni].path);
        restore();
        return;
      }
      for (int j = 0; j < n; ++j) CDPAG(p + j) = 1;
    }
    if (option != 2) CMA(q) = kUnset;
  }
  if (save) {
    PutTime(kWTIME);
    ierr = SaveAdmin(k);
    std::string tx = UnpackText(TXDIR(k), 80);
    int dbdir = DBDIR(k), szddt = SZDDT(k), msdir = MSDIR(k);
    if (ierr == 0) DSIDRR(2, dbuni, iddir, tx, dbdir, szddt, msdir, ierr);
    std::int32_t hdr[28];
    if (ierr == 0) ReadHeader(dbuni, hdr, ierr);
    if (ierr == 0) {
      hdr[27] = LSTRC(k);
      WriteHeader(dbuni, hdr, ierr);
    }
    if (ierr == 0 && commit) ierr = CommitFile(dbuni, iddir);
    if (ierr != 0) {
      Err(-14, "DSDIRS", {ierr}, St().files[dbuni].path);
      restore();
      return;
    }
  } else if (dbuni > 0) {
    // Closing without saving: what replaced pages wrote since the last save
    // is undone, so that the file holds the directory as saved.
    ierr = RollbackDirectory(dbuni, iddir);
    if (ierr != 0) Err(-14, "DSDIRS", {ierr}, St().files[dbuni].path);
  }
  if (option != 2) {
    if (option != 0) UNDIR(k) = 0;
    IDDIR(k) = 0;
    CMDIR(k) = DBDIR(k) = SZDDT(k) = MSDIR(k) = LSTRC(k) = 0;
    DSISDC(0);
    W(kNODIR) -= 1;
    DSIPFR(0, k, 0);
  }
  if (option == 5 && dbuni > 0) {
    std::string blank(80, ' ');
    int z1 = 0, z2 = 0, z3 = 0;
    DSIDRR(2, dbuni, iddir, blank, z1, z2, z3, ierr);
  }
  restore();
}

// The saves of DSDBFS are one save of each file: the records of all its
// directories go into the journal under one flush, and the file is committed
// once when all are written, so that a session killed in the save finds
// every directory as saved before it or every one as saved by it.
int JournalDirectories(const std::map<int, std::vector<int>>& saves) {
  const int was = Cur();
  std::map<int, std::vector<RecordRange>> recs;
  for (const auto& [unit, slots] : saves) {
    for (int k : slots) {
      DSISDC(k);
      const std::vector<RecordRange> r = SavedRecords(k);
      recs[unit].insert(recs[unit].end(), r.begin(), r.end());
    }
  }
  DSISDC(was);
  for (const auto& [unit, r] : recs) {
    const int ierr = JournalProtect(unit, r);
    if (ierr != 0) {
      Err(-14, "DSDIRS", {ierr}, St().files[unit].path);
      return ierr;
    }
  }
  return 0;
}

}  // namespace
}  // namespace db

void DSDIRS(int dbuni, int iddir, int option, int& ierr) { CloseDirectory(dbuni, iddir, option, true, ierr); }

void DSDIRU(int dbuni, int iddir, int istat, std::string_view /*text*/, int& ierr) {
  ierr = 0;
  if (dbuni < 0) Err(-28, "DSDIRU", {dbuni});
  if (istat != 0) Err(-27, "DSDIRU", {istat});
  const int k = DSIDRL(0, dbuni, iddir, ierr);
  if (NEDIR(k) >= 1) {
    Err(-60, "DSDIRU", {NEDIR(k), dbuni, iddir});
    int e2 = 0;
    DSDIRS(dbuni, iddir, 3, e2);
    ierr = -60;
  }
}

void DSDIRQ(FText text, FText itime, FText ctime, FText wtime, FText rtime, int& mxtab, int& mxfld, int& msdir,
            int& szdir, int& sddir, int& nddir) {
  const int k = Cur();
  if (k < 1) Err(-71, "DSDIRQ");
  text.assign(UnpackText(TXDIR(k), 80));
  itime.assign(UnpackText(&DCT(kITIME), 20));
  ctime.assign(UnpackText(&DCT(kCTIME), 20));
  wtime.assign(UnpackText(&DCT(kWTIME), 20));
  rtime.assign(UnpackText(&DCT(kRTIME), 20));
  mxtab = DCT(kMXTAB);
  mxfld = DCT(kMXFLD);
  msdir = MSDIR(k);
  szdir = DCT(kSZDIR);
  sddir = DCT(kSDDIR);
  nddir = DCT(kNDDIR);
}

void DSDIRI(int n, int& dbuni, int& iddir, FText text) {
  dbuni = iddir = 0;
  text.fill(' ');
  if (n < 1 || n > C(kMCDIR)) return;
  dbuni = UNDIR(n);
  iddir = IDDIR(n);
  text.assign(UnpackText(TXDIR(n), 80));
}

namespace db {
bool DirectoryOpen(int dbuni, int iddir) {
  if (!St().initialised || iddir == 0) return false;
  for (int k = 1; k <= C(kMCDIR); ++k)
    if (IDDIR(k) == iddir && UNDIR(k) == dbuni) return true;
  return false;
}

bool DirectoryFree(int dbuni, int iddir) {
  if (!St().initialised || dbuni < 1 || iddir < 1 || !St().files.count(dbuni) || DirectoryOpen(dbuni, iddir))
    return false;
  std::int32_t hdr[28];
  int ierr = 0;
  ReadHeader(dbuni, hdr, ierr);
  if (ierr != 0 || iddir > hdr[26]) return false;
  std::string text;
  int dbdir = 0, szddt = 0, msdir = 0;
  DSIDRR(1, dbuni, iddir, text, dbdir, szddt, msdir, ierr);
  return ierr == 0 && dbdir <= 0;
}

long WriteMark() { return St().write_failures; }

int WriteFailedSince(int dbuni, long mark, bool await) {
  if (!St().initialised) return 0;
  if (await) AwaitWrites(dbuni);
  if (St().write_failures != mark) return St().write_failure_status != 0 ? St().write_failure_status : -1;
  return WriteFailed(dbuni);
}

void TakeBackToSave(int dbuni, int& ierr) {
  ierr = 0;
  if (!St().initialised || !St().files.count(dbuni)) return;
  const int was = Cur();
  const int was_unit = was > 0 ? UNDIR(was) : 0, was_id = was > 0 ? IDDIR(was) : 0;
  struct Opened {
    int iddir, mode, xxuni, pmdir;
  };
  std::vector<Opened> opened;
  for (int k = 1; k <= C(kMCDIR); ++k)
    if (IDDIR(k) != 0 && UNDIR(k) == dbuni) opened.push_back({IDDIR(k), DOSTA(k), XXUNI(k), PMDIR(k)});
  // Closed without saving, each directory's pages are dropped and what
  // they wrote is undone; then the rest of the file.
  for (const Opened& o : opened) {
    int e = 0;
    CloseDirectory(dbuni, o.iddir, 3, true, e);
    if (ierr == 0) ierr = e;
  }
  if (ierr == 0) {
    ierr = RollbackFile(dbuni);
    if (ierr != 0) Err(-14, "DSDBFS", {ierr}, St().files[dbuni].path);
  }
  // The directories the file holds as saved are open again, in the order
  // they were, as read-only ones were.
  for (const Opened& o : opened) {
    if (ierr != 0 || DirectoryFree(dbuni, o.iddir)) continue;
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(dbuni, o.iddir, o.mode == JOLDR ? JOLDR : JOLDRW, o.xxuni, o.pmdir, FText(text), mxtab, mxfld, msdir, ierr);
  }
  int st = 0;
  if (was_unit != dbuni) {
    DSISDC(was);
  } else if (DirectoryOpen(dbuni, was_id)) {
    DSDIRC(dbuni, was_id, st);
  } else {
    DSISDC(0);
  }
}
}  // namespace db

void DSCDIR(int& dbuni, int& iddir) {
  const int k = St().initialised ? Cur() : 0;
  dbuni = k > 0 ? UNDIR(k) : 0;
  iddir = k > 0 ? IDDIR(k) : 0;
}

void DSDIRC(int dbuni, int iddir, int& ierr) {
  ierr = 0;
  if (dbuni == 0 && iddir == 0) return;
  const int k = DSIDRL(0, dbuni, iddir, ierr);
  DSISDC(k);
}

bool db::SaveFailed() { return !St().unsaved.empty(); }

void DSDBFS(int dbuni, int istat, int& ierr) {
  ierr = 0;
  if (!St().initialised) return;
  if (istat != 0 && istat != 1 && istat != 2 && istat != 3 && istat != 5) Err(-27, "DSDBFS", {istat});
  if (dbuni < 0 || (dbuni == 0 && istat != 0)) Err(-28, "DSDBFS", {dbuni});
  const int open = C(kNODIR);
  // The directories saved, by file: slots before the saves, ids after.
  std::map<int, std::vector<int>> slots, saved;
  int seen = 0, matched = 0;
  for (int k = 1; k <= C(kMCDIR) && seen < open; ++k) {
    if (IDDIR(k) <= 0) continue;
    ++seen;
    if (istat != 0 && UNDIR(k) != dbuni) continue;
    ++matched;
    if (istat <= 2 && UNDIR(k) > 0) slots[UNDIR(k)].push_back(k);
  }
  // A file stays among the unsaved until its save is committed: a save
  // that stops on the way leaves it there.
  for (const auto& [unit, ks] : slots) {
    St().unsaved.insert(unit);
    ierr = NumberSave(unit);
    if (ierr != 0) {
      Err(-14, "DSDBFS", {ierr}, St().files[unit].path);
      return;
    }
  }
  if (!slots.empty()) {
    ierr = JournalDirectories(slots);
    if (ierr != 0) return;
  }
  seen = 0;
  for (int k = 1; k <= C(kMCDIR) && seen < open; ++k) {
    if (IDDIR(k) <= 0) continue;
    ++seen;
    if (istat != 0 && UNDIR(k) != dbuni) continue;
    const int code = (istat == 0 && UNDIR(k) == 0) ? 3 : istat;
    const int unit = UNDIR(k), iddir = IDDIR(k);
    CloseDirectory(unit, iddir, code, false, ierr);
    if (ierr != 0) return;
    if (code <= 2) saved[unit].push_back(iddir);
  }
  for (const auto& [unit, ids] : saved) {
    ierr = CommitFile(unit, ids);
    if (ierr != 0) {
      Err(-14, "DSDIRS", {ierr}, St().files[unit].path);
      return;
    }
    St().unsaved.erase(unit);
    SaveCommitted(unit);
  }
  if (istat != 0 && matched == 0) Err(-65, "DSDBFS", {dbuni});
  // A file is closed even when its close count cannot be written (a full
  // disk): it opens next time with the warning of a file not closed.
  // IERR: the first failure.
  auto close_file = [&](int unit, bool keep) {
    int e = 0;
    if (keep) {
      std::int32_t hdr[28];
      ReadHeader(unit, hdr, e);
      if (e == 0) {
        hdr[5] += 1;
        WriteHeader(unit, hdr, e);
      }
    }
    int closed = 0;
    DSIFCL(unit, keep, closed);
    if (ierr == 0) ierr = e != 0 ? e : closed;
  };
  if (istat == 1 || istat == 3) {
    close_file(dbuni, true);
  } else if (istat == 5) {
    DSIFCL(dbuni, false, ierr);
  } else if (istat == 0) {
    for (int k = 1; k <= C(kMCDIR); ++k) {
      const int unit = UNDIR(k);
      if (unit == 0) continue;
      if (St().files.count(unit)) close_file(unit, true);
      for (int j = k; j <= C(kMCDIR); ++j) {
        if (UNDIR(j) == unit) UNDIR(j) = 0;
      }
    }
    // Files without an open directory are closed too, with their close count.
    std::vector<int> units;
    for (const auto& [unit, f] : St().files) units.push_back(unit);
    for (int unit : units) close_file(unit, true);
  }
}
