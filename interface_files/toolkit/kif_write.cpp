// Writing direct-access results files: table headers, creating, enlarging
// and completing pointer tables, and writing records by the references they
// carry.
#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace kif {
namespace {

using I8 = std::int64_t;
constexpr I8 kMaxProduct = 2147300000;
// Entries of a temporary one-reference table cleared in its scratch array at
// most; a wider gap makes the table a table on the file first.
constexpr I8 kWideGap = 65536;

I8 Status() {
  DhsInt v = 0;
  IDHS00("IERR", v, 2);
  return v;
}
void Clear() {
  DhsInt v = 0;
  IDHS00("IERR", v, 1);
}
I8 Nspi() {
  DhsInt v = 2;
  IDHS00("NSPI", v, 2);
  return v;
}

bool OutDirect() {
  State& s = S();
  return s.outfile && FEqual(s.file[static_cast<size_t>(s.outfile)].form, kFormDirect);
}
I8 OutUnit() { return S().file[static_cast<size_t>(S().outfile)].unit; }

// Maps a failed operation of the data handling system to a toolkit flag:
// the file may not be written (-319 on allocation, -219 on a write), or
// FLAG.
int DhsFlag(int flag) {
  I8 st = Status();
  if (st == -319 || st == -219) {
    Clear();
    PrintLine("     Writing is not allowed on this file.");
    return -kif::kWriteNotAllowed;
  }
  Clear();
  return flag;
}

void DumpDescriptor(std::string_view name, int ind) {
  PrintLine("     Pointer table is empty or corrupted, IDGR:" + FPadded(name, 8));
  const char* labels[] = {"IATAB", "IPTAB", "NWTAB", "NWALL", "IDSEQ", "IFTAB", "NRTAB", "IPSEQ"};
  for (int i = 0; i < 8; ++i)
    PrintLine(std::string(9, ' ') + labels[i] + rt::EditI(S().desc[static_cast<size_t>(ind + i)], 10));
}

// Integer words of the entry memory of table IND (its CD-array or file).
bool ReadEntries(int ind, I8 at, I8 n, I8* w, I8 iatab, I8 iftab) {
  DhsInt ip = at;
  if (iatab > 0) {
    NCDR01(iatab, ip, n, w);
  } else {
    MARI02(iftab, ip, n, w);
  }
  (void)ind;
  return Status() >= 0;
}
bool WriteEntries(I8 at, I8 n, I8* w, I8 iatab, I8 iftab) {
  DhsInt ip = at;
  if (iatab > 0) {
    NCDW01(iatab, ip, n, w);
  } else {
    MAWI02(iftab, ip, n, w);
  }
  return Status() >= 0;
}

bool Compatible(int nref, I8 a1, I8 a2, I8 a3) {
  if (nref == 2) return a1 <= 21473 && a2 <= 99999;
  return a1 <= 2147 && a2 <= 999 && a3 <= 999;
}

// Releases the in-memory area of a temporary table.
bool ReleaseTemp(I8 iatab) {
  int e = 0;
  SLRL73(static_cast<int>(iatab), e);
  return e >= 0;
}

}  // namespace
}  // namespace kif

using kif::D;
using kif::S;
using I8 = std::int64_t;

void PHED73(std::string_view name, int ind, int nref, int& ierr) {
  ierr = 0;
  auto fail = [&](int flag) {
    ierr = flag;
    kif::ErrorReturn("PHED73", ierr);
  };
  if (!kif::OutDirect()) {
    kif::PrintLine("     Impossible file type.");
    return fail(-kif::kWrongFileType);
  }
  if (nref < 0 || nref > 3) return;
  I8 mdf = D(ind, kif::kIFTAB);
  I8 q = std::max<I8>(MDIP02(mdf), 1);
  I8 lh = 5;
  const I8 k = 3;
  std::string n8 = kif::GroupName(name);
  I8 head = D(ind, kif::kIPHEAD);
  if (head > 0) {
    std::int32_t w32[12] = {};
    I8 w64[6] = {};
    bool ok;
    if (q == 2) {
      DhsInt ip = head;
      MARI02(mdf, ip, 6, w64);
      kif::WideTextWords(mdf, w64, w32);
      ok = kif::Status() >= 0;
    } else {
      std::vector<float> f(6);
      DhsInt ip = head;
      MARS02(mdf, ip, 6, f.data());
      std::memcpy(w32, f.data(), 24);
      for (int i = 0; i < 6; ++i) w64[i] = w32[i];
      ok = kif::Status() >= 0;
    }
    if (!ok) {
      kif::Clear();
      kif::PrintLine("     Error reading from to pointer table.");
      return fail(-kif::kReadTableFailed);
    }
    if (w32[0] % 256 >= 2 && w32[0] % 256 <= 5) INTX73(mdf, w32);  // a name fits in W32
    std::string t(8, ' ');
    std::int64_t nchar, nw;
    IADR73(FText(t), nchar, w32, nw, 2);
    if (FUsedLength(t) == 0 || !FEqual(t, n8)) {
      kif::DumpDescriptor(name, ind);
      return fail(-kif::kTableCorrupt);
    }
    lh = w64[3];
  } else if (FUsedLength(n8) == 0) {
    kif::DumpDescriptor(name, ind);
    return fail(-kif::kTableCorrupt);
  }
  int nr = std::max(nref, 1);
  I8 a1 = D(ind, kif::kNWALL), a2 = D(ind, kif::kNWALL2), a3 = D(ind, kif::kNWALL3);
  I8 u1 = D(ind, kif::kNWTAB), u2 = D(ind, kif::kNWTAB2), u3 = D(ind, kif::kNWTAB3);
  if (nr >= 2 && a1 < 0) {
    kif::DumpDescriptor(name, ind);
    return fail(-kif::kTableCorrupt);
  }
  auto put1 = [&](I8 word, I8 v) -> bool {
    DhsInt ip = head + k + word - 1;
    MAWI02(mdf, ip, 1, &v);
    return kif::Status() >= 0;
  };
  if (head > 0) {
    if (D(ind, kif::kIATAB) > 0 || mdf <= 0) return;
    bool ok = true;
    if (nr == 1) {
      if (lh != 5) {
        kif::Clear();
        kif::PrintLine("     Error in pointer table header on file.");
        return fail(-kif::kInconsistent);
      }
      ok = put1(4, u1);
    } else if (lh == 5) {
      ok = put1(4, nr == 2 ? u1 * 100000 + u2 : u1 * 1000000 + u2 * 1000 + u3);
    } else {
      ok = put1(4, u1) && put1(6, u2) && (nr == 2 || put1(8, u3));
    }
    if (!ok) {
      int f = kif::DhsFlag(-kif::kWriteTableFailed);
      if (f == -kif::kWriteTableFailed) kif::PrintLine("     Error writing to pointer table.");
      return fail(f);
    }
    return;
  }
  if (mdf <= 0) return;
  // A new header and table area.
  std::vector<I8> h;
  I8 entries = a1;
  if (nr == 1) {
    h = {5, 0, 0, u1, a1};
  } else {
    // Sizes whose packed words would not fit a 32-bit header word take the
    // expanded format.
    bool compat = kif::Compatible(nr, a1, a2, a3) && (nr == 2 || a1 * 1000000 + a2 * 1000 + a3 <= 2147483647);
    entries = nr == 2 ? a1 * a2 : a1 * a2 * a3;
    if (compat) {
      h = {5, 0, 0, nr == 2 ? u1 * 100000 + u2 : u1 * 1000000 + u2 * 1000 + u3,
           nr == 2 ? a1 * 100000 + a2 : a1 * 1000000 + a2 * 1000 + a3};
    } else if (nr == 2) {
      h = {7, 0, 0, u1, a1, u2, a2};
    } else {
      h = {9, 0, 0, u1, a1, u2, a2, u3, a3};
    }
    if (S().iprsw >= (nr == 3 && !compat ? -1 : 1))
      kif::PrintLine("     Pointer table for " + n8 +
                     (compat ? " in compatible form on file." : " in expanded format on file."));
  }
  lh = static_cast<I8>(h.size());
  I8 code = D(ind, kif::kNRTAB);
  h[1] = code >= 100 && code < 200 ? code - 100 : code;
  DhsInt f = mdf;
  I8 area = IAMI03(f, k + lh + entries + 1);
  if (kif::Status() < 0 || area <= 0) {
    I8 st = kif::Status();
    if (st == -319) {
      kif::Clear();
      kif::PrintLine("     Writing is not allowed on this file.");
      return fail(-kif::kWriteNotAllowed);
    }
    kif::PrintLine(" *** ERROR PHED73, FLAG=" + rt::EditI(-kif::kAllocateTableFailed, 6) +
                   " DHS ERROR FLAG=" + rt::EditI(st, 6));
    kif::PrintLine("     Error in allocation of pointer table." + rt::EditI(ind, 8) +
                   rt::EditI(D(ind, kif::kIATAB), 8) + rt::EditI(D(ind, kif::kIPTAB), 8) +
                   rt::EditI(D(ind, kif::kNWTAB), 8));
    kif::Clear();
    return fail(-kif::kAllocateTableFailed);
  }
  const I8 iptab = D(ind, kif::kIPTAB);
  D(ind, kif::kIPHEAD) = area;
  if (nr == 1 || D(ind, kif::kIPTAB) == 0) D(ind, kif::kIPTAB) = area + k + lh;
  h[2] = D(ind, kif::kIPTAB);
  std::int32_t name32[21] = {};
  std::int64_t nchar, nw;
  IADR73(FText(n8), nchar, name32, nw, 1);
  bool ok;
  if (q == 2) {
    std::vector<I8> all(static_cast<size_t>(k + lh), 0);
    std::memcpy(all.data(), name32, 12);
    for (I8 i = 0; i < lh; ++i) all[static_cast<size_t>(k + i)] = h[static_cast<size_t>(i)];
    DhsInt ip = area;
    MAWI02(mdf, ip, k + lh, all.data());
    ok = kif::Status() >= 0;
  } else {
    float f3[3];
    std::memcpy(f3, name32, 12);
    DhsInt ip = area;
    MAWS02(mdf, ip, 3, f3);
    DhsInt ip2 = area + k;
    MAWI02(mdf, ip2, lh, h.data());
    ok = kif::Status() >= 0;
  }
  if (!ok) {
    // The header and table area are given back; the table has no header.
    int fl = kif::DhsFlag(-kif::kWriteTableFailed);
    REMI03(mdf, area, k + lh + entries + 1);
    kif::Clear();
    D(ind, kif::kIPHEAD) = 0;
    D(ind, kif::kIPTAB) = iptab;
    if (fl == -kif::kWriteTableFailed) kif::PrintLine("     Error writing to pointer table.");
    return fail(fl);
  }
}

void PTCL73(std::string_view name, int& ierr) {
  kif::State& s = S();
  I8 nspi = kif::Nspi();
  if (!kif::OutDirect()) return;
  int ind, nref, irec;
  LOUT73(name, ind, nref, irec, ierr);
  if (ind == 0 || D(ind, kif::kNWALL) >= 0) return;
  ierr = 0;
  std::string n8 = FPadded(name, 8);
  auto fail = [&](int flag, const std::string& line) {
    ierr = flag;
    kif::PrintLine(" *** ERROR FROM PTCL73, ERROR FLAG=" + rt::EditI(ierr, 6));
    kif::PrintLine("     " + line);
  };
  I8 mdf = kif::OutUnit();
  I8 iatab = D(ind, kif::kIATAB), mem = D(ind, kif::kIPTAB);
  if (nref <= 1) {
    D(ind, kif::kNWALL) = D(ind, kif::kNWTAB);
    D(ind, kif::kIPHEAD) = 0;
    D(ind, kif::kIPTAB) = 0;
    D(ind, kif::kIFTAB) = mdf;
    D(ind, kif::kIATAB) = 0;
    PHED73(name, ind, nref, ierr);
    if (ierr < 0) {
      D(ind, kif::kIATAB) = iatab;
      return;
    }
    std::vector<I8> block(300);
    for (I8 i = 0; i <= D(ind, kif::kNWTAB); i += 300) {
      I8 n = std::min<I8>(300, D(ind, kif::kNWTAB) + 1 - i);
      if (!kif::ReadEntries(ind, mem + i, n, block.data(), iatab, 0)) {
        kif::Clear();
        return fail(-kif::kReadTableFailed, "Error reading from pointer table.");
      }
      if (!kif::WriteEntries(D(ind, kif::kIPTAB) + i, n, block.data(), 0, mdf)) {
        kif::Clear();
        return fail(-kif::kWriteTableFailed, "Error writing to pointer table.");
      }
    }
    D(ind, kif::kIDSEQ) = 0;
  } else {
    I8 listed = D(ind, kif::kIDSEQ);
    D(ind, kif::kNWALL) = D(ind, kif::kNWTAB);
    D(ind, kif::kNWALL2) = D(ind, kif::kNWTAB2);
    if (nref == 3) D(ind, kif::kNWALL3) = D(ind, kif::kNWTAB3);
    D(ind, kif::kIPHEAD) = 0;
    D(ind, kif::kIPTAB) = 0;
    D(ind, kif::kIFTAB) = mdf;
    D(ind, kif::kIATAB) = 0;
    I8 s1 = std::max<I8>(D(ind, kif::kNWALL), 0), s2 = std::max<I8>(D(ind, kif::kNWALL2), 0),
       s3 = nref == 3 ? std::max<I8>(D(ind, kif::kNWALL3), 0) : 1;
    PHED73(name, ind, nref, ierr);
    if (ierr < 0) {
      D(ind, kif::kIATAB) = iatab;
      return;
    }
    DhsInt ip = D(ind, kif::kIPTAB);
    MDCI02(mdf, ip, s1 * s2 * s3 + 1, 0);
    if (kif::Status() < 0) {
      kif::Clear();
      return fail(-kif::kAllocateTableFailed, "Error in allocation of pointer table.");
    }
    std::vector<I8> block(300);
    int m = std::max(nref, irec) + 1;
    for (I8 i = 0; i < listed; i += 300) {
      I8 n = std::min<I8>(300, listed - i);
      if (!kif::ReadEntries(ind, mem + 1 + i, n, block.data(), iatab, 0)) {
        kif::Clear();
        return fail(-kif::kReadTableFailed, "Error reading from pointer table.");
      }
      for (I8 j = 0; j < n; ++j) {
        I8 a = block[static_cast<size_t>(j)];
        if (a == 0) continue;
        std::vector<float> head(static_cast<size_t>(m));
        DhsInt hp = a;
        if (D(ind, kif::kNRTAB) / 100 >= 2) {
          std::vector<double> d(static_cast<size_t>(m));
          MARD02(mdf, hp, m, d.data());
          for (int i = 0; i < m; ++i) head[static_cast<size_t>(i)] = static_cast<float>(d[static_cast<size_t>(i)]);
        } else {
          MARS02(mdf, hp, m, head.data());
        }
        if (kif::Status() < 0) {
          kif::Clear();
          return fail(-kif::kReadTableFailed, "Error reading from pointer table.");
        }
        I8 r1 = kif::Nint(head[1]), r2 = kif::Nint(head[irec == 5 && nref == 2 ? 5 : 2]);
        I8 r3 = nref == 3 ? kif::Nint(head[irec == 5 ? 5 : 3]) : 1;
        if (r1 < 1 || r1 > s1 || r2 < 1 || r2 > s2 || r3 < 1 || r3 > s3) continue;
        I8 e = nref == 2 ? D(ind, kif::kIPTAB) + (r1 - 1) * s2 + r2
                         : D(ind, kif::kIPTAB) + ((r1 - 1) * s2 + r2 - 1) * s3 + r3;
        I8 cur = 0;
        if (!kif::ReadEntries(ind, e, 1, &cur, 0, mdf)) {
          kif::Clear();
          return fail(-kif::kReadTableFailed, "Error reading from pointer table.");
        }
        if (cur == 0) {
          if (!kif::WriteEntries(e, 1, &a, 0, mdf)) {
            kif::Clear();
            return fail(-kif::kWriteTableFailed, "Error writing to pointer table.");
          }
          D(ind, kif::kIPSEQ) = e;
        } else if (irec == 5 && nref == 2) {
          // Appended at the end of the chain of its references.
          I8 x = cur;
          std::set<I8> met;
          for (;;) {
            if (!met.insert(x).second) {
              kif::Clear();
              return fail(-kif::kInconsistent, "Error in chaining of records. IDGR:" + n8);
            }
            I8 link = 0;
            float lf[2] = {0, 0};
            DhsInt lp = x - nspi;
            MARS02(mdf, lp, nspi, lf);
            if (kif::Status() < 0) {
              kif::Clear();
              return fail(-kif::kInconsistent, "Error in chaining of records. IDGR:" + n8);
            }
            std::memcpy(&link, lf, 8);
            if (link <= 0) break;
            x = link;
          }
          float lf[2];
          std::memcpy(lf, &a, 8);
          DhsInt lp = x - nspi;
          MAWS02(mdf, lp, nspi, lf);
          I8 zero = 0;
          std::memcpy(lf, &zero, 8);
          DhsInt lp2 = a - nspi;
          MAWS02(mdf, lp2, nspi, lf);
          if (kif::Status() < 0) {
            kif::Clear();
            return fail(-kif::kWriteTableFailed, "Error writing to pointer table.");
          }
          D(ind, kif::kIPSEQ) = x - nspi;
        } else {
          ierr = kif::kRecordExists;
          if (s.iprsw >= 1)
            kif::PrintLine("     Record is already established. IDGR:" + n8 + rt::EditI(nref, 8) + rt::EditI(r1, 8) +
                           rt::EditI(r2, 8));
        }
      }
    }
    D(ind, kif::kIDSEQ) = 0;
  }
  if (!kif::ReleaseTemp(iatab)) {
    ierr = -kif::kNoScratchArray;
    kif::PrintLine(" *** ERROR PTCL73, FLAG=" + rt::EditI(ierr, 6) + " Scratch array not available.");
    return;
  }
  D(ind, kif::kIATAB) = 0;
  if (!FEqual(name, "PTAB") && D(ind, kif::kWord11) > 0) {
    I8 v = D(ind, kif::kIPHEAD);
    DhsInt ip = D(ind, kif::kWord11);
    MAWI02(mdf, ip, 1, &v);
    kif::Clear();
  }
  if (s.iprsw >= 2) kif::PrintLine("     Pointer table completed. IDGR: " + n8 + rt::EditI(D(ind, kif::kNWTAB), 8));
}

namespace kif {
namespace {

// A new table's descriptor, the next one named N8, its kind from the table
// code NTAB when the group type is unknown (ST); false (IERR set) when no
// table can be made.
bool ClaimDescriptor(const std::string& n8, int st, int ntab, int& ind, int& nref, int& irec, int& h, int& ierr) {
  State& s = S();
  if (st == kif::kNoPointerTable) {
    h = std::max(ntab / 100, 1);
  } else if (st == kif::kUnknownGroupType) {
    h = std::max(ntab / 100, 1);
    irec = ntab % 100 / 10;
    nref = ntab % 10;
  } else {
    ierr = -kif::kCreateTableFailed;
    PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) + " Failure to create pointer table. IDGR: " + n8);
    return false;
  }
  if (nref < 0 || nref > 3) {
    ierr = -kif::kCreateTableFailed;
    PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) + " Failure to create pointer table. IDGR: " + n8);
    return false;
  }
  if (s.nptab >= kMaxTables) {
    ierr = -kif::kTooManyTableHeaders;
    PrintLine(" *** ERROR PTAB73, ERROR FLAG=" + rt::EditI(ierr, 6) + " NGROUP:" + rt::EditI(201, 4));
    PrintLine("     Too many pointer tables. IDGR: " + n8);
    return false;
  }
  int k = ++s.nptab;
  s.ptname[static_cast<size_t>(k)] = n8;
  ind = 18 * k - 17;
  for (int w = 0; w < kDescWords; ++w) s.desc[static_cast<size_t>(ind + w)] = 0;
  if (s.iprsw >= 3) PrintLine("     Pointer table to be created. IDGR: " + n8 + " IND:" + rt::EditI(ind, 8));
  return true;
}

// An existing table asked for again: a temporary one is completed first;
// OLD receives its descriptor and IERR says that it exists. False when the
// request would shrink it or asks for the size it has (nothing changes).
bool ReopenTable(std::string_view name, const std::string& n8, const int* itab, int ind, int nref, int irec, int& h,
                 std::vector<I8>& old, int& ierr) {
  State& s = S();
  h = irec == 4 ? 1 : static_cast<int>(std::max<I8>(D(ind, kNRTAB) / 100, 1));
  if (D(ind, kNWALL) < 0) {
    int e = 0;
    PTCL73(name, e);
    if (e < 0) {
      ierr = e;
      return false;
    }
  }
  old.assign(s.desc.begin() + ind, s.desc.begin() + ind + kDescWords);
  ierr = kif::kPointerTableExists;
  if (s.iprsw >= 1) PrintLine(" Pointer table already exists. IDGR: " + n8);
  int nr = std::max(nref, 1);
  I8 used[3] = {D(ind, kNWTAB), D(ind, kNWTAB2), D(ind, kNWTAB3)};
  I8 all[3] = {D(ind, kNWALL), D(ind, kNWALL2), D(ind, kNWALL3)};
  bool same = true;
  for (int i = 0; i < nr; ++i) {
    if (itab[i] > 0 && itab[i] < used[i]) {
      ierr = kif::kTableReduceIgnored;
      if (s.iprsw >= 0) {
        PrintLine("WARNING PTAB73, IDGR: " + n8);
        PrintLine("Attempt to reduce pointer table size is ignored.");
      }
      return false;
    }
    if (itab[i] != all[i]) same = false;
  }
  if (same) {
    if (s.iprsw >= 1) PrintLine("     Pointer table already has requested size. IDGR: " + n8);
    return false;
  }
  return true;
}

// The descriptor of an empty table of the kind (H, IREC, NREF) on file MDF.
void ResetDescriptor(int ind, I8 mdf, int h, int irec, int nref) {
  D(ind, kIFTAB) = mdf;
  D(ind, kNRTAB) = 100 * h + 10 * irec + nref;
  D(ind, kIATAB) = 0;
  D(ind, kIPSEQ) = 0;
  D(ind, kISORD) = S().order;
  D(ind, kIPHEAD) = 0;
  D(ind, kIPTAB) = 0;
  D(ind, kNWTAB) = D(ind, kNWTAB2) = D(ind, kNWTAB3) = 0;
  D(ind, kIDSEQ) = D(ind, kIDSEQ2) = D(ind, kIDSEQ3) = 0;
}

// A table that cannot be made again keeps its old descriptor OLD, so that
// the records it names stay reachable; a new one (OLD empty) is dropped
// again.
void RestoreDescriptor(int ind, const std::vector<I8>& old) {
  State& s = S();
  if (!old.empty()) {
    std::copy(old.begin(), old.end(), s.desc.begin() + ind);
    return;
  }
  int k = (ind + 17) / 18;
  std::fill(s.desc.begin() + ind, s.desc.begin() + ind + kDescWords, 0);
  s.ptname[static_cast<size_t>(k)] = std::string(8, ' ');
  if (k == s.nptab) s.nptab = k - 1;
}

// A temporary table in a scratch array (when all are in use, the temporary
// table in the lowest slot is completed to free one); false (IERR set) when
// none can be had.
bool MakeTemporaryTable(const std::string& n8, int ind, int& ierr) {
  int slot = 0, e = 0;
  std::string desc = "POINTER TABLE " + n8;
  SLAL73("PTAB73", desc, slot, e);
  if (e != 0) {
    std::string d(50, ' ');
    d.replace(0, 13, "POINTER TABLE");
    int k = 1;
    SLFN73("PTAB73", FText(d), k, e);
    if (e == 0) {
      int c = 0;
      PTCL73(std::string_view(d).substr(14, 8), c);
      SLAL73("PTAB73", desc, slot, e);
    }
  }
  if (e != 0) {
    ierr = -kif::kNoScratchArray;
    PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) + " Scratch array not available.");
    return false;
  }
  D(ind, kIATAB) = slot;
  D(ind, kIPTAB) = IACD03(slot, 0);
  D(ind, kNWALL) = -1;
  I8 zero = 0;
  DhsInt ip = D(ind, kIPTAB);
  NCDW01(slot, ip, 1, &zero);
  if (Status() < 0) {
    Clear();
    ierr = -kif::kAllocateTableFailed;
    PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) + " Error in allocation of pointer table.");
    return false;
  }
  return true;
}

// A table of the sizes ITAB on the output file MDF: its header, its cleared
// entries and, for a chained table of two references, its chains; false
// (IERR set) on a failure, the room taken given back.
bool MakeFileTable(std::string_view name, int ind, int nref, int irec, int h, const int* itab, I8 mdf, int& ierr) {
  const int nr = std::max(nref, 1);
  D(ind, kNWALL) = itab[0];
  if (nr >= 2) D(ind, kNWALL2) = itab[1];
  if (nr == 3) D(ind, kNWALL3) = itab[2];
  if (nr >= 2) D(ind, kIDSEQ) = 1;
  int e = 0;
  PHED73(name, ind, nref, e);
  if (e != 0) {
    ierr = e;
    return false;
  }
  I8 n = static_cast<I8>(itab[0]) * (nr >= 2 ? itab[1] : 1) * (nr == 3 ? itab[2] : 1) + 1;
  DhsInt ip = D(ind, kIPTAB);
  MDCI02(mdf, ip, n, 0);
  if (Status() < 0) {
    ierr = DhsFlag(-kif::kAllocateTableFailed);
    REMI03(mdf, D(ind, kIPHEAD), D(ind, kIPTAB) - D(ind, kIPHEAD) + n);  // header and table given back
    Clear();
    return false;
  }
  if (nref == 2 && h == 1 && irec == 0) {
    I8 none = 0;
    int cerr = 0;
    CHNK73(name, itab[0], 0, mdf, none, 0, cerr);
    if (cerr < 0) {
      ierr = cerr;
      return false;
    }
  }
  return true;
}

// The entries of the old table (descriptor OLD) carried over to the new
// one, its counts kept and its room given back; false (IERR set) on a
// failure.
bool CarryOverTable(std::string_view name, int ind, int nref, bool temp, const std::vector<I8>& old, I8 mdf,
                    int& ierr) {
  const int nr = std::max(nref, 1);
  I8 oa = old[kIATAB], of = old[kIFTAB];
  std::vector<I8> block(300);
  auto copy = [&](I8 from, I8 to, I8 n) -> bool {
    for (I8 i = 0; i < n; i += 300) {
      I8 c = std::min<I8>(300, n - i);
      if (!ReadEntries(ind, from + i, c, block.data(), oa, of)) return false;
      if (!WriteEntries(to + i, c, block.data(), D(ind, kIATAB), mdf)) return false;
    }
    return true;
  };
  bool ok = true;
  if (nr == 1) {
    ok = copy(old[kIPTAB], D(ind, kIPTAB), old[kNWTAB] + 1);
  } else if (!temp) {
    I8 o2 = old[kNWALL2], o3 = nr == 3 ? old[kNWALL3] : 1, n2 = D(ind, kNWALL2), n3 = nr == 3 ? D(ind, kNWALL3) : 1;
    for (I8 r1 = 1; ok && r1 <= old[kNWTAB]; ++r1)
      for (I8 r2 = 1; ok && r2 <= (nr == 3 ? old[kNWTAB2] : 1); ++r2) {
        I8 from = nr == 2 ? old[kIPTAB] + (r1 - 1) * o2 + 1 : old[kIPTAB] + ((r1 - 1) * o2 + r2 - 1) * o3 + 1;
        I8 to = nr == 2 ? D(ind, kIPTAB) + (r1 - 1) * n2 + 1 : D(ind, kIPTAB) + ((r1 - 1) * n2 + r2 - 1) * n3 + 1;
        ok = copy(from, to, nr == 2 ? old[kNWTAB2] : old[kNWTAB3]);
      }
  }
  if (!ok) {
    ierr = DhsFlag(-kif::kWriteTableFailed);
    PrintLine(" *** ERROR PTAB73, ERROR FLAG=" + rt::EditI(ierr, 6));
    PrintLine("     Error writing to pointer table.");
    return false;
  }
  D(ind, kNWTAB) = old[kNWTAB];
  D(ind, kNWTAB2) = old[kNWTAB2];
  D(ind, kNWTAB3) = old[kNWTAB3];
  D(ind, kIDSEQ) = old[kIDSEQ];
  D(ind, kIDSEQ2) = old[kIDSEQ2];
  D(ind, kIDSEQ3) = old[kIDSEQ3];
  D(ind, kISORD) = old[kISORD];
  if (!temp) {
    int e = 0;
    PHED73(name, ind, nref, e);
  }
  if (old[kNWALL] > 0 && oa <= 0) {
    I8 n = old[kNWALL] * (nr >= 2 ? old[kNWALL2] : 1) * (nr == 3 ? old[kNWALL3] : 1) + (old[kIPTAB] - old[kIPHEAD]) + 1;
    REMI03(of, old[kIPHEAD], n);
    if (Status() < 0) {
      ierr = DhsFlag(-kif::kReleaseTableFailed);
      PrintLine(" *** ERROR PTAB73, ERROR FLAG=" + rt::EditI(ierr, 6));
      PrintLine("     Error releasing pointer table.");
      return false;
    }
  } else if (old[kNWALL] < 0 && oa > 0 && !ReleaseTemp(oa)) {
    ierr = -kif::kNoScratchArray;
    PrintLine(" *** ERROR PTAB73, FLAG=" + rt::EditI(ierr, 6) + " Scratch array not available.");
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kif

// Creation and enlargement of a table on a direct-access output file.
void kif::DirectPtab(std::string_view name, const int* itab, int ntab, int& ierr) {
  State& s = S();
  std::string n8 = GroupName(name);
  int ind, nref, irec, st;
  LOUT73(name, ind, nref, irec, st);
  int h = 0;
  std::vector<I8> old;
  if (ind == 0) {
    if (!ClaimDescriptor(n8, st, ntab, ind, nref, irec, h, ierr)) return;
  } else if (!ReopenTable(name, n8, itab, ind, nref, irec, h, old, ierr)) {
    return;
  }
  I8 mdf = OutUnit();
  int nr = std::max(nref, 1);
  bool temp = itab[0] <= 0 || (nr >= 2 && itab[1] <= 0) || (nr == 3 && itab[2] <= 0);
  if (temp && nr >= 2 && !old.empty() && old[kNWTAB] > 0) {
    // A table of two or three references keeps its entries: it is not
    // turned back into a list of records.
    ierr = kif::kTableReduceIgnored;
    if (s.iprsw >= 0) {
      PrintLine("WARNING PTAB73, IDGR: " + n8);
      PrintLine("Attempt to reduce pointer table size is ignored.");
    }
    return;
  }
  if (!temp) {
    I8 p = static_cast<I8>(itab[0]) * (nr >= 2 ? itab[1] : 1) * (nr == 3 ? itab[2] : 1);
    if (p > (nr == 1 ? kMaxOneRefEntries : kMaxProduct)) {
      ierr = -kif::kReferenceTooLarge;
      PrintLine(" *** ERROR PTAB73, ERROR FLAG=" + rt::EditI(ierr, 6));
      PrintLine("     Maximum reference value exceeded. IDGR: " + n8 + " NTAB:" + rt::EditI(ntab, 4));
      RestoreDescriptor(ind, old);
      return;
    }
  }
  int keep = ierr;
  ResetDescriptor(ind, mdf, h, irec, nref);
  if (temp ? !MakeTemporaryTable(n8, ind, ierr) : !MakeFileTable(name, ind, nref, irec, h, itab, mdf, ierr)) {
    RestoreDescriptor(ind, old);
    return;
  }
  ierr = keep;
  if (s.iprsw >= 2) PrintLine("     Pointer table created. IDGR: " + n8 + " IND:" + rt::EditI(ind, 8));
  // Entries of the old table are carried over.
  if (!old.empty() && old[kIPTAB] > 0 && !CarryOverTable(name, ind, nref, temp, old, mdf, ierr)) return;
  if (!FEqual(name, "PTAB") && D(ind, kWord11) > 0) {
    I8 v = D(ind, kIATAB) > 0 ? 0 : D(ind, kIPHEAD);
    DhsInt ip = D(ind, kWord11);
    MAWI02(mdf, ip, 1, &v);
    Clear();
  }
}

namespace kif {
namespace {

// One record placed by PRES73: its table and references, and the entry that
// will name it.
struct PresCall {
  std::string_view name;
  std::string n8;
  int& ierr;
  int ind = 0, nref = 0, irec = 0;
  int r[3] = {0, 0, 0};
  I8 iatab = 0, iftab = 0;
  bool temp = false;   // the table is a temporary one
  I8 e = 0;            // the table entry
  bool isnew = false;  // an entry past the table's end: it names nothing yet

  void ErrorExit(int flag) {
    ierr = flag;
    PrintLine(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + rt::EditI(ierr, 6) + rt::EditI(Status(), 6));
    if (S().iprsw >= 0) PrintLine("     Pointer table error. IDGR:" + n8 + rt::EditI(nref, 8));
  }
  // The table made as large as SIZES; false (IERR set) when it cannot be.
  bool Extend(std::vector<int> sizes) {
    int err = 0;
    PTAB73(name, sizes.data(), static_cast<int>(D(ind, kNRTAB)), err);
    if (err < 0 || Status() < 0) {
      ierr = err < 0 ? err : DhsFlag(-kif::kAllocateTableFailed);
      return false;
    }
    ierr = kif::kOutsidePointerTable;
    if (S().iprsw >= 1) PrintLine("     Pointer table extended. IDGR: " + n8 + rt::EditI(nref, 8));
    iatab = D(ind, kIATAB);
    return true;
  }
};

// The table of the group, made as a temporary one when it has none (ST the
// status of its look-up); false after an error exit.
bool PresTable(PresCall& p, int st) {
  if (st != kif::kNoPointerTable && st != kif::kUnknownGroupType) return true;
  if (st == kif::kUnknownGroupType) p.nref = 1;
  int code = p.irec <= 1 ? p.nref : (p.irec == 4 ? 10 * p.irec + p.nref : 10 * p.irec);
  int dims[3] = {-1, 0, 0}, e = 0;
  PTAB73(p.name, dims, code, e);
  if (e < 0) {
    p.ErrorExit(e);
    return false;
  }
  LOUT73(p.name, p.ind, p.nref, p.irec, st);
  if (p.ind == 0) {
    p.ErrorExit(-kif::kCreateTableFailed);
    return false;
  }
  return true;
}

// The entry of a table of no or one reference: the next one, or that of
// the reference, the table grown to hold it; false after an error exit.
bool OneReferenceEntry(PresCall& p) {
  const int ind = p.ind;
  I8 pos = p.nref == 0 ? D(ind, kNWTAB) + 1 : p.r[0];
  // A table beyond the bound, or beyond the room of its scratch array, is
  // refused before anything is cleared or allocated.
  if (pos > kMaxOneRefEntries || (p.temp && pos + 1 > ICDL03(p.iatab, D(ind, kIPTAB)))) {
    PrintLine("     Maximum reference value exceeded. IDGR: " + p.n8 + " IREF:" + rt::EditI(pos, 12));
    p.ErrorExit(-kif::kReferenceTooLarge);
    return false;
  }
  if (p.temp && pos - D(ind, kNWTAB) - 1 > kWideGap) {
    // A wide gap is cleared on the file, where clearing costs a fraction of
    // clearing in the scratch array: the table is completed and made as
    // large as the reference. The record is written as into a temporary
    // table.
    int keep = p.ierr;
    if (!p.Extend({static_cast<int>(pos)})) {
      p.ErrorExit(p.ierr);
      return false;
    }
    p.ierr = keep;
    p.temp = false;
  } else if (p.temp) {
    if (pos > D(ind, kNWTAB)) {
      if (pos > D(ind, kNWTAB) + 1) {
        DhsInt ip = D(ind, kIPTAB) + D(ind, kNWTAB) + 1;
        CDAC01(p.iatab, ip, pos - D(ind, kNWTAB) - 1, 0);
      }
      p.isnew = true;
    }
  } else if (D(ind, kNWALL) <= 0 && D(ind, kNWALL) != -1) {
    DumpDescriptor(p.name, ind);
    p.ErrorExit(-kif::kTableCorrupt);
    return false;
  } else if (pos > D(ind, kNWALL)) {
    if (!p.Extend({static_cast<int>(std::max<I8>(pos, D(ind, kNWALL)))})) {
      p.ErrorExit(p.ierr);
      return false;
    }
  }
  D(ind, kIDSEQ) = pos;
  p.e = D(ind, kIPTAB) + pos;
  if (pos > D(ind, kNWTAB)) {
    D(ind, kNWTAB) = pos;
    if (!p.temp) {
      int err = 0;
      PHED73(p.name, ind, p.nref, err);
      if (err < 0) {
        p.ErrorExit(err);
        return false;
      }
    }
  }
  return true;
}

// The entry of a temporary table of two or three references: the next in
// the list of records, the references' ranges widened.
void TemporaryEntry(PresCall& p) {
  const int ind = p.ind;
  D(ind, kIDSEQ) += 1;
  p.e = D(ind, kIPTAB) + D(ind, kIDSEQ);
  D(ind, kIPSEQ) = p.e;
  p.isnew = true;
  D(ind, kNWTAB) = std::max<I8>(D(ind, kNWTAB), p.r[0]);
  D(ind, kNWTAB2) = std::max<I8>(D(ind, kNWTAB2), p.r[1]);
  if (p.nref == 3) D(ind, kNWTAB3) = std::max<I8>(D(ind, kNWTAB3), p.r[2]);
}

// The entry of the references in a table of two or three on the file, the
// table grown to hold them; false after an error exit.
bool ManyReferenceEntry(PresCall& p) {
  const int ind = p.ind, nref = p.nref;
  const int* r = p.r;
  if (D(ind, kNWALL) <= 0) {
    DumpDescriptor(p.name, ind);
    p.ErrorExit(-kif::kTableCorrupt);
    return false;
  }
  if (r[0] > D(ind, kNWALL) || r[1] > D(ind, kNWALL2) || (nref == 3 && r[2] > D(ind, kNWALL3))) {
    std::vector<int> sz = {static_cast<int>(std::max<I8>(D(ind, kNWALL), r[0])),
                           static_cast<int>(std::max<I8>(D(ind, kNWALL2), r[1])),
                           static_cast<int>(std::max<I8>(D(ind, kNWALL3), r[2]))};
    if (!p.Extend(sz)) {
      p.ErrorExit(p.ierr);
      return false;
    }
  }
  I8 s2 = D(ind, kNWALL2), s3 = nref == 3 ? D(ind, kNWALL3) : 1;
  p.e = nref == 2 ? D(ind, kIPTAB) + (r[0] - 1) * s2 + r[1] : D(ind, kIPTAB) + ((r[0] - 1) * s2 + r[1] - 1) * s3 + r[2];
  D(ind, kIDSEQ) = r[0];
  D(ind, kIDSEQ2) = r[1];
  if (nref == 3) D(ind, kIDSEQ3) = r[2];
  bool grow = r[0] > D(ind, kNWTAB) || r[1] > D(ind, kNWTAB2) || (nref == 3 && r[2] > D(ind, kNWTAB3));
  D(ind, kNWTAB) = std::max<I8>(D(ind, kNWTAB), r[0]);
  D(ind, kNWTAB2) = std::max<I8>(D(ind, kNWTAB2), r[1]);
  if (nref == 3) D(ind, kNWTAB3) = std::max<I8>(D(ind, kNWTAB3), r[2]);
  if (grow) {
    int err = 0;
    PHED73(p.name, ind, nref, err);
    if (err < 0) {
      p.ErrorExit(err);
      return false;
    }
  }
  return true;
}

// The record written whole to its new area of WORDS words (AREA, its first
// LINK words the link of a chained record, 0 in it) and then named: by the
// table entry, or at the end of the chain starting at PTR. A failure gives
// the area back; false after an error exit.
bool WriteNewRecord(PresCall& p, I8 ptr, I8 area, I8 words, I8 link, const float* buf, int n) {
  const I8 nspi = Nspi();
  const I8 iftab = p.iftab;
  const bool dbl = D(p.ind, kNRTAB) / 100 >= 2;
  const I8 addr = area + link;
  auto fail_write = [&](int flag, const char* text) {
    int fl = DhsFlag(flag);
    if (dbl) {
      REMD03(iftab, area, words);
    } else {
      REMS03(iftab, area, words);
    }
    Clear();
    if (fl == flag && *text) PrintLine(text);
    p.ErrorExit(fl);
    return false;
  };
  auto setlink = [&](I8 at, I8 v) {
    if (dbl) {
      double d;
      std::memcpy(&d, &v, 8);
      DhsInt ip = at - 1;
      MAWT02(iftab, ip, 1, &d);
    } else {
      float lf[2];
      std::memcpy(lf, &v, 8);
      DhsInt ip = at - nspi;
      MAWS02(iftab, ip, nspi, lf);
    }
    return Status() >= 0;
  };
  const char* const kRecordText = "     Error writing to addressable results file.";
  if (p.irec == 5 && !setlink(addr, 0)) return fail_write(-kif::kWriteDirectFailed, kRecordText);
  DhsInt ip = addr;
  if (dbl) {
    std::vector<double> d(buf, buf + n);
    MAWT02(iftab, ip, n, d.data());
  } else {
    MAWS02(iftab, ip, n, buf);
  }
  if (Status() < 0) return fail_write(-kif::kWriteDirectFailed, kRecordText);
  if (p.irec != 5 || ptr <= 0 || (p.nref != 1 && p.temp)) {
    I8 a = addr;
    if (!WriteEntries(p.e, 1, &a, p.iatab, iftab))
      return fail_write(-kif::kWriteTableFailed, "     Error writing to pointer table.");
    return true;
  }
  I8 x = ptr;
  std::set<I8> met;
  for (;;) {
    if (!met.insert(x).second) {
      PrintLine("     Error in chaining of records. IDGR:" + p.n8);
      return fail_write(-kif::kInconsistent, "");
    }
    I8 next = 0;
    if (dbl) {
      double d = 0;
      DhsInt rp = x - 1;
      MARD02(iftab, rp, 1, &d);
      std::memcpy(&next, &d, 8);
    } else {
      float lf[2] = {0, 0};
      DhsInt rp = x - nspi;
      MARS02(iftab, rp, nspi, lf);
      std::memcpy(&next, lf, 8);
    }
    if (Status() < 0) return fail_write(-kif::kReadTableFailed, "");
    if (next <= 0) break;
    x = next;
  }
  if (!setlink(x, addr)) return fail_write(-kif::kWriteDirectFailed, kRecordText);
  return true;
}

}  // namespace
}  // namespace kif

// A record on the direct-access output file, placed by the references it
// carries.
void kif::DirectPres(std::string_view name, int nw, float* buf, int& mxbuf, int& ierr) {
  State& s = S();
  I8 nspi = Nspi();
  PresCall p{name, FPadded(name, 8), ierr};
  const std::string& n8 = p.n8;
  int st;
  LOUT73(name, p.ind, p.nref, p.irec, st);
  if (!PresTable(p, st)) return;
  const int ind = p.ind, nref = p.nref, irec = p.irec;
  if (nw < 1) return p.ErrorExit(-kif::kRecordDestroyed);
  auto word = [&](int k) { return k <= nw ? Nint(buf[k - 1]) : 0; };
  int* r = p.r;
  if (nref == 1) r[0] = word(irec == 3 ? 3 : 2);
  if (nref == 2) {
    r[0] = word(2);
    r[1] = word(irec == 5 ? 6 : 3);
  }
  if (nref == 3) {
    r[0] = word(2);
    r[1] = word(3);
    r[2] = word(4);
  }
  if (s.iprsw >= (nref == 0 ? 2 : 4)) {
    std::string t = "     PRES73, IDGR: " + n8;
    for (int i = 0; i < nref && i < 3; ++i) t += rt::EditI(r[i], 8);
    PrintLine(t);
  }
  for (int i = 0; i < nref; ++i)
    if (r[i] < 1) {
      PrintLine("     Reference is zero or negative. IDGR:" + n8 + "  NREF:" + rt::EditI(nref, 8) +
                "  IREF:" + rt::EditI(r[i], 8));
      return p.ErrorExit(-kif::kReferenceNotPositive);
    }
  p.iatab = D(ind, kIATAB), p.iftab = D(ind, kIFTAB);
  p.temp = D(ind, kNWALL) == -1;
  if (nref <= 1) {
    if (!OneReferenceEntry(p)) return;
  } else if (p.temp) {
    TemporaryEntry(p);
  } else if (!ManyReferenceEntry(p)) {
    return;
  }
  const I8 iftab = p.iftab;
  I8 ptr = 0;
  if (!p.isnew && !ReadEntries(ind, p.e, 1, &ptr, p.iatab, iftab)) {
    Clear();
    PrintLine("     Error reading from pointer table.");
    return p.ErrorExit(-kif::kReadTableFailed);
  }
  bool dbl = D(ind, kNRTAB) / 100 >= 2;
  int n = std::min(nw, mxbuf);
  if (nw > mxbuf) ierr = kif::kLongerThanBuffer;
  I8 len = std::min<I8>(nw, std::max(word(1), 1));
  n = static_cast<int>(std::min<I8>(n, len));
  DhsInt f = iftab;
  if (irec != 5 && ptr != 0) {
    ierr = kif::kRecordExists;
    if (s.iprsw >= 0)
      PrintLine("     Record is already established. IDGR:" + n8 + rt::EditI(nref, 8) + rt::EditI(r[0], 8));
    return;
  }
  if (irec == 5 && nref == 1 && ptr < 0) {
    ierr = kif::kRecordExists;
    return;
  }
  // The record goes to a new area first; the table (or the chain) names it
  // only when it is written whole. A failed write gives the area back.
  I8 area = 0, words = len, link = 0;
  if (irec != 5) {
    if (!dbl && nref == 2) {
      int cerr = 0;
      CHNK73(name, r[0], 0, iftab, area, len, cerr);
      if (cerr < 0) return p.ErrorExit(cerr);
    } else {
      area = dbl ? IAMD03(f, len) : IAMS03(f, len);
    }
  } else {
    // Chained records: a link before each; the new record ends the chain.
    link = dbl ? 1 : nspi;
    words = len + link;
    area = dbl ? IAMD03(f, words) : IAMS03(f, words);
  }
  if (Status() < 0) {
    int fl = DhsFlag(-kif::kAllocateRecordFailed);
    if (fl == -kif::kAllocateRecordFailed) PrintLine("     Error in allocation of result file record.");
    return p.ErrorExit(fl);
  }
  if (!WriteNewRecord(p, ptr, area, words, link, buf, n)) return;
  if (irec == 5 && !p.temp) D(ind, kIPSEQ) = area + link;
  if (ierr == kif::kLongerThanBuffer) mxbuf = n;
}

namespace kif {
namespace {

// One piece of a record written by PREM73: its table and the caller's
// references.
struct PremCall {
  std::string_view name;
  std::string n8;
  const int* iref;
  int niref;
  int& ierr;
  int ind = 0, nref = 0, irec = 0;

  std::string Refs() const {
    std::string r;
    for (int i = 0; i < std::max(std::min(niref, 3), 1); ++i) r += rt::EditI(iref[i], 8);
    return r;
  }
  void ErrorExit(int flag) {
    ierr = flag;
    PrintLine(" *** ERROR RETURN FROM PREM73, ERROR FLAG =" + rt::EditI(ierr, 6));
  }
  void Outside() {
    ierr = kif::kOutsidePointerTable;
    if (S().iprsw >= 1)
      PrintLine("     Reference outside pointer table. IDGR:" + n8 + " NIREF:" + rt::EditI(niref, 8) +
                " IREF:" + Refs());
  }
  void Negative() {
    PrintLine("     Reference is zero or negative. IDGR:" + n8 + "  NREF:" + rt::EditI(niref, 8) + "  IREF:" + Refs());
    ErrorExit(-kif::kReferenceNotPositive);
  }
};

// The entry of two references in a table on the file, the table grown to
// hold them; false after an error exit.
bool TwoReferenceEntry(PremCall& p, I8& e) {
  const int ind = p.ind;
  const int* iref = p.iref;
  if (iref[0] > D(ind, kNWALL) || iref[1] > D(ind, kNWALL2)) {
    int sz[2] = {static_cast<int>(std::max<I8>(D(ind, kNWALL), iref[0])),
                 static_cast<int>(std::max<I8>(D(ind, kNWALL2), iref[1]))};
    int err = 0;
    PTAB73(p.name, sz, static_cast<int>(D(ind, kNRTAB)), err);
    if (err < 0 || Status() < 0) {
      p.ErrorExit(err < 0 ? err : DhsFlag(-kif::kAllocateTableFailed));
      return false;
    }
    p.ierr = kif::kOutsidePointerTable;
    if (S().iprsw >= 1)
      PrintLine("     Reference outside pointer table. IDGR:" + p.n8 + " NIREF:" + rt::EditI(p.niref, 8) +
                " IREF:" + p.Refs());
  }
  if (iref[0] > D(ind, kNWTAB) || iref[1] > D(ind, kNWTAB2)) {
    D(ind, kNWTAB) = std::max<I8>(D(ind, kNWTAB), iref[0]);
    D(ind, kNWTAB2) = std::max<I8>(D(ind, kNWTAB2), iref[1]);
    int err = 0;
    PHED73(p.name, ind, p.nref, err);
    if (err < 0) {
      p.ErrorExit(err);
      return false;
    }
  }
  e = D(ind, kIPTAB) + (iref[0] - 1) * D(ind, kNWALL2) + iref[1];
  D(ind, kIDSEQ) = iref[0];
  D(ind, kIDSEQ2) = iref[1];
  return true;
}

// The table entry E of the caller's references: in a temporary table the
// numbered or the current one, else the one they address; false when there
// is none (after a message or an error exit).
bool PremEntry(PremCall& p, I8& e) {
  const int ind = p.ind, niref = p.niref;
  const int* iref = p.iref;
  I8 nwall = D(ind, kNWALL);
  if (nwall == 0) return p.Outside(), false;
  if (nwall == -1) {
    if (niref == 1) {
      if (iref[0] < 1 || iref[0] > D(ind, kNWTAB)) return p.Outside(), false;
      e = D(ind, kIPTAB) + iref[0];
      D(ind, kIDSEQ) = iref[0];
    } else if (niref == 0) {
      e = D(ind, kIPTAB) + D(ind, kIDSEQ);
    } else {
      e = D(ind, kIPSEQ);
      if (e <= 0) return p.Outside(), false;
    }
    return true;
  }
  if (nwall < -1) {
    DumpDescriptor(p.name, ind);
    p.ErrorExit(-kif::kTableCorrupt);
    return false;
  }
  if (niref <= 1) {
    if (D(ind, kNWTAB) == 0 || iref[0] > D(ind, kNWTAB)) return p.Outside(), false;
    if (iref[0] < 0 || (niref == 1 && iref[0] == 0)) return p.Negative(), false;
    if (iref[0] == 0) {
      e = D(ind, kIPTAB) + D(ind, kIDSEQ);
    } else {
      e = D(ind, kIPTAB) + iref[0];
      D(ind, kIDSEQ) = iref[0];
    }
    return true;
  }
  // Two or three values address the entry through the table's own sizes:
  // they must be as many as the table has references.
  if (niref != p.nref) {
    PrintLine("     Wrong number of Reference values. IDGR:" + p.n8 + " NIREF:" + rt::EditI(niref, 4) +
              " NREF:" + rt::EditI(p.nref, 4));
    p.ErrorExit(-kif::kWrongReferenceCount);
    return false;
  }
  for (int i = 0; i < niref; ++i)
    if (iref[i] <= 0) return p.Negative(), false;
  if (niref == 2) return TwoReferenceEntry(p, e);
  if (iref[0] > D(ind, kNWALL) || iref[1] > D(ind, kNWALL2) || iref[2] > D(ind, kNWALL3)) return p.Outside(), false;
  e = D(ind, kIPTAB) + ((iref[0] - 1) * D(ind, kNWALL2) + iref[1] - 1) * D(ind, kNWALL3) + iref[2];
  D(ind, kIDSEQ) = iref[0];
  D(ind, kIDSEQ2) = iref[1];
  D(ind, kIDSEQ3) = iref[2];
  return true;
}

// The record at A (NW words, none when A is 0) grown to NWG words: copied
// whole to a new area that entry E names once the copy is complete, the old
// area given back. TARGET receives the new area; false after an error exit,
// the new area given back.
bool GrowRecord(PremCall& p, I8 e, I8 a, I8 nw, int nwg, I8& target) {
  const I8 iatab = D(p.ind, kIATAB), mdf = D(p.ind, kIFTAB);
  const bool dbl = D(p.ind, kNRTAB) / 100 >= 2;
  DhsInt f = mdf;
  I8 area = dbl ? IAMD03(f, nwg) : IAMS03(f, nwg);
  if (Status() < 0) {
    int fl = DhsFlag(-kif::kAllocateRecordFailed);
    if (fl == -kif::kAllocateRecordFailed) PrintLine("     Error in allocation of result file record.");
    p.ErrorExit(fl);
    return false;
  }
  // The new area given back, and the error exit with FLAG unless the file
  // may not be written.
  auto fail = [&](int flag, const char* text) {
    int fl = DhsFlag(flag);
    Clear();
    if (dbl) {
      REMD03(mdf, area, nwg);
    } else {
      REMS03(mdf, area, nwg);
    }
    Clear();
    if (fl == flag) PrintLine(text);
    p.ErrorExit(fl);
    return false;
  };
  const char* const kRecordText = "     Error writing to addressable results file.";
  if (a > 0 && nw > 0) {
    // The old words first, then the new length: the table still names the
    // old record until the copy is complete.
    std::vector<double> d(300);
    std::vector<float> sgl(300);
    for (I8 i = 2; i <= nw; i += 300) {
      I8 c = std::min<I8>(300, nw - i + 1);
      DhsInt rp = a + i - 1, wp = area + i - 1;
      if (dbl) {
        MARD02(mdf, rp, c, d.data());
        if (Status() >= 0) MAWT02(mdf, wp, c, d.data());
      } else {
        MARS02(mdf, rp, c, sgl.data());
        if (Status() >= 0) MAWS02(mdf, wp, c, sgl.data());
      }
      if (Status() < 0) return fail(-kif::kWriteDirectFailed, kRecordText);
    }
    DhsInt wp = area;
    if (dbl) {
      double v = nwg;
      MAWT02(mdf, wp, 1, &v);
    } else {
      float v = static_cast<float>(nwg);
      MAWS02(mdf, wp, 1, &v);
    }
    if (Status() < 0) return fail(-kif::kWriteDirectFailed, kRecordText);
  }
  if (!WriteEntries(e, 1, &area, iatab, mdf))
    return fail(-kif::kWriteTableFailed, "     Error writing to pointer table.");
  if (a > 0 && nw > 0) {
    if (dbl) {
      REMD03(mdf, a, nw);
    } else {
      REMS03(mdf, a, nw);
    }
    if (Status() < 0) Clear();  // the old area stays allocated; the record is whole
  }
  target = area;
  return true;
}

}  // namespace
}  // namespace kif

// A piece of a record on the direct-access output file, found by the
// caller's references. A record that must grow is copied whole to its new
// area before the table names it; a failure leaves the old record as it
// was and gives the new area back.
void kif::DirectPrem(std::string_view name, int nwg, const int* iref, int niref, int iprec, const float* buf, int& nrec,
                     int& ierr) {
  State& s = S();
  PremCall p{name, FPadded(name, 8), iref, niref, ierr};
  const std::string& n8 = p.n8;
  int st;
  LOUT73(name, p.ind, p.nref, p.irec, st);
  const int ind = p.ind;
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    PrintLine("     Pointer table does not exist, IDGR:" + n8);
    return;
  }
  if (niref < 0 || niref > 3) {
    PrintLine("     Wrong number of Reference values. IDGR:" + n8 + " NIREF:" + rt::EditI(niref, 4));
    return p.ErrorExit(-kif::kWrongReferenceCount);
  }
  I8 e = 0;
  if (!PremEntry(p, e)) return;
  I8 iatab = D(ind, kIATAB), mdf = D(ind, kIFTAB);
  I8 a = 0;
  if (!ReadEntries(ind, e, 1, &a, iatab, mdf)) {
    Clear();
    PrintLine("     Error reading from pointer table.");
    return p.ErrorExit(-kif::kReadTableFailed);
  }
  if (a < 0) {
    ierr = kif::kRecordEmpty;
    if (s.iprsw >= 1)
      PrintLine("     Record does not exist. IDGR:" + n8 + " NIREF:" + rt::EditI(niref, 8) + " IREF:" + p.Refs());
    return;
  }
  bool dbl = D(ind, kNRTAB) / 100 >= 2;
  I8 nw = 0;
  if (a > 0) {
    DhsInt ip = a;
    if (dbl) {
      double d = 0;
      MARD02(mdf, ip, 1, &d);
      nw = Nint(d);
    } else {
      float f = 0;
      MARS02(mdf, ip, 1, &f);
      nw = Nint(f);
    }
    if (Status() < 0) {
      Clear();
      PrintLine("     Error reading from results file.");
      return p.ErrorExit(-kif::kReadDirectFailed);
    }
  }
  I8 target = a;
  if (nw < nwg) {
    if (p.irec == 5) {
      PrintLine("     Data group type 5. IDGR: " + n8 + " cannot be extended by PREM73");
      PrintLine(std::string(24, ' ') + "NWR: " + rt::EditI(nw, 8) + " NWG: " + rt::EditI(nwg, 8));
      return p.ErrorExit(-kif::kType5NotExtendable);
    }
    if (!GrowRecord(p, e, a, nw, nwg, target)) return;
    nw = nwg;
  }
  if (iprec > nw || iprec < 1) {
    ierr = kif::kPointerOutsideRecord;
    if (s.iprsw >= 1) {
      PrintLine("     Pointer is outside record size. IDGR:" + n8 + " NIREF:" + rt::EditI(niref, 8) +
                " IREF:" + p.Refs());
      PrintLine(std::string(36, ' ') + " IPREC:" + rt::EditI(iprec, 8) + " NREC:" + rt::EditI(nrec, 8) +
                " NWR: " + rt::EditI(nw, 8));
    }
    return;
  }
  I8 n = nw - iprec + 1;
  if (nrec < n) {
    n = std::max(nrec, 0);
    ierr = kif::kLongerThanBuffer;
  }
  DhsInt wp = target + iprec - 1;
  if (dbl) {
    std::vector<double> d(buf, buf + n);
    MAWT02(mdf, wp, n, d.data());
  } else {
    MAWS02(mdf, wp, n, buf);
  }
  if (Status() < 0) {
    int fl = DhsFlag(-kif::kWriteDirectFailed);
    if (fl == -kif::kWriteDirectFailed) PrintLine("     Error writing to addressable results file.");
    return p.ErrorExit(fl);
  }
}

// ---- Record chunks ----

namespace kif {
namespace {

ChunkPool& Pool() { return S().chunks; }

}  // namespace

}  // namespace kif

void CHNK73(std::string_view name, int igrp, int /*iarg4*/, std::int64_t mdfile, std::int64_t& iadr,
            std::int64_t nwords, int& ierr) {
  kif::ChunkPool& p = kif::Pool();
  ierr = 0;
  auto check = [&]() -> bool {
    I8 st = kif::Status();
    if (st >= 0) return true;
    if (st == -319) {
      kif::Clear();
      ierr = -kif::kWriteNotAllowed;
      kif::PrintLine("     Writing is not allowed on this file.");
    } else {
      ierr = -kif::kAllocateRecordFailed;
      kif::PrintLine(" *** ERROR CHNK73, FLAG=" + rt::EditI(ierr, 6) + " DHS ERROR FLAG=" + rt::EditI(st, 6));
      kif::PrintLine("     Error in allocation of result file record." + FPadded(name, 8) + rt::EditI(mdfile, 8) +
                     rt::EditI(nwords, 8));
      kif::Clear();
    }
    return false;
  };
  if (mdfile < 0) return;
  if (mdfile == 0) {
    if (p.mdf != 0) {
      for (I8 k = 1; k <= std::min<I8>(p.used, 50); ++k)
        if (p.rest[static_cast<size_t>(k)] > 0)
          REMS03(p.mdf, p.addr[static_cast<size_t>(k)], p.rest[static_cast<size_t>(k)]);
      if (!check()) return;
    }
    kif::Pool() = kif::ChunkPool();
    return;
  }
  if (p.mdf == 0 && FUsedLength(p.name) == 0) {
    p = kif::ChunkPool();
    p.mdf = mdfile;
    p.name = FPadded(name, 8);
    DhsInt v = 4096;
    IDHS00("NWR", v, 2);
    p.chunk = v;
    v = 1;
    IDHS00("NSPI", v, 2);
    p.nspi = std::max<I8>(v, 1);
    p.chunk *= p.nspi;
  }
  DhsInt f = mdfile;
  if (p.mdf != mdfile) {
    if (nwords > 0) iadr = IAMS03(f, nwords);
    check();
    return;
  }
  auto fresh = [&](I8 slot) -> bool {
    I8 a = IAMS03(f, p.chunk);
    if (!check()) return false;
    p.addr[static_cast<size_t>(slot)] = a;
    p.rest[static_cast<size_t>(slot)] = p.chunk;
    I8 r = a % p.chunk;
    if (r > 1) {
      REMS03(mdfile, a + p.chunk - (r - 1), r - 1);
      if (!check()) return false;
      p.rest[static_cast<size_t>(slot)] = p.chunk - (r - 1);
    }
    return true;
  };
  I8 k = igrp;
  if (k > p.used) {
    for (I8 slot = p.used + 1; slot <= std::min<I8>(k, 50); ++slot)
      if (!fresh(slot)) return;
    p.used = k;
  }
  if (nwords >= p.chunk) {
    iadr = IAMS03(f, nwords);
    check();
    return;
  }
  if (nwords <= 0 || k < 1) return;
  I8 slot = p.used <= 50 ? k : 50 * (k - 1) / p.used + 1;
  I8 n = ((nwords - 1) / p.nspi + 1) * p.nspi;
  while (p.rest[static_cast<size_t>(slot)] < n)
    if (!fresh(slot)) return;
  iadr = p.addr[static_cast<size_t>(slot)];
  p.addr[static_cast<size_t>(slot)] += n;
  p.rest[static_cast<size_t>(slot)] -= n;
}
