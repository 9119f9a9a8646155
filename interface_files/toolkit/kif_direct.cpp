// Direct-access results files: start-up of the toolkit with the data
// handling system, opening and closing MD-files, the results directory,
// superelement selection and reading records by reference.
//
// Every count, address and length read from a file is checked before use:
// a malformed file gives a flag and its lines, never a read outside a
// buffer, a huge allocation or an endless walk.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"

namespace kif {

void WideTextWords(std::int64_t mdf, const std::int64_t* w64, std::int32_t* w32) {
  std::memcpy(w32, w64, 48);
  // The other byte order: each integer read reversed its pair of single
  // words as well as their bytes; put the pairs back in file order.
  if (IFVL00(0, mdf) > 0)
    for (int i = 0; i < 12; i += 2) std::swap(w32[i], w32[i + 1]);
}

namespace {

using I8 = std::int64_t;

constexpr I8 kMaxWalk = 100000;      // directory entries walked at most
constexpr I8 kMaxEntryWords = 1024;  // words of one directory entry
constexpr I8 kMaxTableEntries = I8{1} << 40;

I8 DhsStatus() { return dhs::ErrorFlag(); }
void ClearDhs() {
  DhsInt v = 0;
  IDHS00("IERR", v, 1);
}
bool Failed() { return DhsStatus() < 0; }

// Reads N single words at single-word address P.
bool ReadSingles(I8 mdf, I8 p, I8 n, std::int32_t* w) {
  if (p < 1 || n < 0) return false;
  std::vector<float> f(static_cast<size_t>(n));
  DhsInt ip = p;
  MARS02(mdf, ip, n, f.data());
  if (Failed()) return false;
  std::memcpy(w, f.data(), static_cast<size_t>(n) * 4);
  return true;
}

bool ReadInts(I8 mdf, I8 p, I8 n, I8* w) {
  if (p < 1 || n < 0) return false;
  DhsInt ip = p;
  MARI02(mdf, ip, n, w);
  return !Failed();
}

// Six words at P as single words (width code 1) or integers, as 32-bit
// words of a packed text followed by the integers.
bool ReadHead6(I8 mdf, I8 p, std::int32_t* w32, I8* w64) {
  if (S().addr_width == 2) {
    if (!ReadInts(mdf, p, 6, w64)) return false;
    WideTextWords(mdf, w64, w32);
    return true;
  }
  if (!ReadSingles(mdf, p, 6, w32)) return false;
  for (int i = 0; i < 6; ++i) w64[i] = w32[i];
  return true;
}

// Unpacks the 8-character name of a packed item; NW its words.
std::string Name8(I8 mdf, std::int32_t* w, I8& nw) {
  std::string t(8, ' ');
  std::int64_t nchar = 0;
  nw = 0;
  std::int32_t item[21] = {};
  std::int32_t head = w[0];
  I8 n = head % 256;
  if (n < 2 || n > 5) {
    nw = n;
    return std::string(8, ' ');
  }
  INTX73(mdf, w);  // W holds at least 6 words
  std::memcpy(item, w, static_cast<size_t>(n) * 4);
  IADR73(FText(t), nchar, item, nw, 2);
  return t;
}

bool Direct(int e) { return e > 0 && SameText(S().file[static_cast<size_t>(e)].form, kFormDirect); }
I8 InUnit() { return S().file[static_cast<size_t>(S().infile)].unit; }

}  // namespace

// 19 blanks, the group name and the first four words of a record.
std::string RecordTrace(const std::string& name, const float* buf, I8 n) {
  std::string t = std::string(19, ' ') + name;
  for (I8 i = 0; i < std::min<I8>(n, 4); ++i) t += rt::EditE(buf[i], 16, 8, 1);
  return t;
}

namespace {

std::string Refs(const int* iref, int n) {
  std::string s;
  for (int i = 0; i < std::max(n, 1); ++i) s += rt::EditI(iref ? iref[i] : 0, 8);
  return s;
}

// Entry address of the reference values in table IND; false when a value
// lies outside the table (or its sizes are not usable).
// The entry address alone (nothing recorded).
inline bool EntryOf(int ind, int nref, const int* iref, bool used_extent, I8& e) {
  I8 iptab = D(ind, kIPTAB);
  auto in = [](I8 v, I8 hi) { return v >= 1 && v <= hi; };
  if (nref <= 1) {
    I8 hi = used_extent ? D(ind, kNWTAB) : std::max(D(ind, kNWTAB), D(ind, kNWALL));
    if (!in(iref[0], hi)) return false;
    e = iptab + iref[0];
    return true;
  }
  I8 s1 = D(ind, kNWALL), s2 = D(ind, kNWALL2), s3 = nref == 3 ? D(ind, kNWALL3) : 1;
  I8 s12 = 0, s123 = 0;
  if (s1 <= 0 || s2 <= 0 || s3 <= 0 || __builtin_mul_overflow(s1, s2, &s12) || s12 > kMaxTableEntries ||
      __builtin_mul_overflow(s12, s3, &s123) || s123 > kMaxTableEntries)
    return false;
  if (!in(iref[0], s1) || !in(iref[1], s2) || (nref == 3 && !in(iref[2], s3))) return false;
  if (nref == 2) {
    e = iptab + (iref[0] - 1) * s2 + iref[1];
  } else {
    e = iptab + ((iref[0] - 1) * s2 + iref[1] - 1) * s3 + iref[2];
  }
  return true;
}

// The reference values kept as the table's position.
void KeepPosition(int ind, int nref, const int* iref) {
  D(ind, kIDSEQ) = iref[0];
  if (nref >= 2) {
    D(ind, kIDSEQ2) = iref[1];
    if (nref == 3) D(ind, kIDSEQ3) = iref[2];
  }
}

bool EntryAddress(int ind, int nref, const int* iref, bool used_extent, I8& e) {
  if (!EntryOf(ind, nref, iref, used_extent, e)) return false;
  KeepPosition(ind, nref, iref);
  return true;
}

// The pointer-table entry at E; from the block of the previous entry when
// the pool still holds it.
bool ReadEntry(int ind, I8 e, I8& ptr) {
  DhsInt ip = e;
  if (D(ind, kIATAB) > 0) {
    NCDR01(D(ind, kIATAB), ip, 1, &ptr);
    return !Failed();
  }
  const I8 mdf = D(ind, kIFTAB);
  const State::ReadAhead& ahead = S().ahead;
  if (ahead.file == mdf && e >= ahead.first_entry && e - ahead.first_entry < static_cast<I8>(ahead.entries.size())) {
    ptr = ahead.entries[static_cast<size_t>(e - ahead.first_entry)];
    return true;
  }
  dhs::View& view = ViewOf(S().table_views, mdf, e, 10);
  DhsInt count = 0;
  if (const DhsInt* w = dhs::LongsInView(view, mdf, e, count)) {
    ptr = *w;
    return true;
  }
  if (!dhs::ReadLongInView(mdf, e, ptr, view)) MARI02(mdf, ip, 1, &ptr);
  return !Failed();
}

bool IsDouble(int ind) { return D(ind, kNRTAB) / 100 >= 2; }

constexpr int kTransferFailed = 1;  // a read of the data handling system failed

// Reads N words of the record at ADDR from word FIRST (1-based) into BUF:
// 0; kTransferFailed (the system's status set); or, for a record of
// double-width words with a number that no single word holds,
// kNumberNotRead or kBeyondSingle: the record is damaged.
int ReadWords(int ind, I8 addr, I8 first, int n, float* buf) {
  I8 mdf = D(ind, kIFTAB);
  if (n <= 0) return 0;
  if (IsDouble(ind)) {
    std::vector<double> d(static_cast<size_t>(n));
    DhsInt ip = addr + first - 1;
    MARD02(mdf, ip, n, d.data());
    if (Failed()) return kTransferFailed;
    for (int i = 0; i < n; ++i) {
      const double x = d[static_cast<size_t>(i)];
      if (const int why = SingleWord(x)) return why;
      buf[i] = static_cast<float>(x);
    }
    return 0;
  }
  DhsInt ip = addr + first - 1;
  MARS02(mdf, ip, n, buf);
  return Failed() ? kTransferFailed : 0;
}

// After a read of a record of table IND that gave WHY (not 0): the system's
// status cleared, or for a damaged record the line that tells why and a
// message (level 2) that names the record and its file, whatever reads it.
void ReadFailure(int ind, int why) {
  if (why == kTransferFailed) return ClearDhs();
  State& s = S();
  s.damage = why;
  NumberLine(why);
  std::string refs;
  for (int k = 0; k < std::clamp<int>(static_cast<int>(D(ind, kNRTAB) % 10), 1, 3); ++k)
    refs += " " + std::to_string(D(ind, k == 0 ? kIDSEQ : k == 1 ? kIDSEQ2 : kIDSEQ3));
  const I8 mdf = D(ind, kIFTAB);
  const std::string file = mdf >= 1 && mdf < static_cast<I8>(s.mdname.size()) ? s.mdname[static_cast<size_t>(mdf)] : "";
  MSGPUT("Record " + std::string(FTrim(s.ptname[static_cast<size_t>((ind + 17) / 18)])) + refs +
         " of the results file " + file + " is damaged:");
  MSGPUT(why == kBeyondSingle ? "a number is beyond single precision" : "a number does not read");
  MSGUSE(2);
}

// Where the words of a record lie in the pool (none: they are transferred).
struct InPlace {
  const void* words = nullptr;
  I8 count = 0;
};

// The first word of the record at ADDR, and its first N words into BUF
// (0 or the status of ReadWords): single-precision records are read in the
// block of the previous record while the pool still holds it. AT is valid
// until the next DHS call.
int ReadFirst(int ind, I8 addr, float& first, InPlace& at) {
  at = InPlace{};
  if (!IsDouble(ind)) {
    const I8 mdf = D(ind, kIFTAB);
    const State::ReadAhead& ahead = S().ahead;
    if (ahead.file == mdf && addr >= ahead.first_word && addr - ahead.first_word < ahead.nwords) {
      at.words = reinterpret_cast<const char*>(ahead.words.data()) + ahead.at + 4 * (addr - ahead.first_word);
      at.count = ahead.nwords - (addr - ahead.first_word);
      std::memcpy(&first, at.words, 4);
      return 0;
    }
    dhs::View& view = ViewOf(S().record_views, mdf, addr, 11);
    at.words = dhs::SinglesInView(view, mdf, addr, at.count);
    if (!at.words && dhs::ReadSingleInView(mdf, addr, first, view)) {
      if (Failed()) return kTransferFailed;
      at.words = dhs::SinglesInView(view, mdf, addr, at.count);
      return 0;
    }
    if (at.words) {
      std::memcpy(&first, at.words, 4);
      return 0;
    }
  }
  return ReadWords(ind, addr, 1, 1, &first);
}
// N single words from FROM: sixteen bytes at a time, as a record is a few
// of them.
inline void CopySingles(float* buf, const char* from, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(buf + i, from + 4 * i, 16);
  for (; i < n; ++i) std::memcpy(buf + i, from + 4 * i, 4);
}

int ReadRecord(int ind, I8 addr, int n, float* buf, const InPlace& at) {
  if (at.words && n <= at.count) {
    CopySingles(buf, static_cast<const char*>(at.words), n);
    return 0;
  }
  return ReadWords(ind, addr, 1, n, buf);
}

// The chain link before a record of a type-5 group.
bool ReadLink(int ind, I8 addr, I8& link) {
  I8 mdf = D(ind, kIFTAB);
  if (IsDouble(ind)) {
    double d = 0;
    DhsInt ip = addr - 1;
    if (ip < 1) return false;
    MARD02(mdf, ip, 1, &d);
    std::memcpy(&link, &d, 8);
    return !Failed();
  }
  I8 ll = std::max<I8>(MDIP02(mdf), 1);
  float f[2] = {0, 0};
  DhsInt ip = addr - ll;
  if (ip < 1 || ll > 2) return false;
  MARS02(mdf, ip, ll, f);
  if (Failed()) return false;
  if (ll == 2) {
    if (IFVL00(0, mdf) > 0) std::swap(f[0], f[1]);  // an integer of the other byte order
    std::memcpy(&link, f, 8);
  } else {
    std::int32_t v;
    std::memcpy(&v, f, 4);
    link = v;
  }
  return true;
}

// Reference words of a record and their expected values.
bool RefsMatch(int nref, int irec, const float* buf, int nw, const I8* want) {
  // Word WORD (1-based), where the record has it, holds value I.
  auto holds = [&](int word, int i) { return word > nw || NintWord(buf[word - 1]) == want[i]; };
  switch (nref) {
    case 1: return holds(irec == 3 ? 3 : 2, 0);
    case 2: return holds(2, 0) && holds(irec == 5 ? 6 : 3, 1);
    case 3: return holds(2, 0) && holds(3, 1) && holds(4, 2);
    default: return true;
  }
}

void EmptyRecord(std::string_view name, I8 addr, int nw, int nref, const I8* refs, const float* buf, int nread) {
  PrintLine("     Record is empty or destroyed. IDGR:" + FPadded(name, 8));
  PrintLine("     POINTER:" + rt::EditI(addr, 12) + " NWG:" + rt::EditI(nw, 8));
  std::string r;
  for (int i = 0; i < std::max(nref, 1); ++i) r += rt::EditI(refs[i], 8);
  PrintLine("     NREF:" + rt::EditI(nref, 4) + " IREF:" + r);
  std::string w = "     RECORD:";
  for (int i = 0; i < std::min(nread, 6); ++i) w += rt::EditE(buf[i], 12, 4, 1).substr(0, 12);
  PrintLine(w);
}

// Drops table K from the table set; a temporary table gives its scratch
// slot (and with it its in-memory words) back.
void DropTable(int k) {
  State& s = S();
  int ind = 18 * k - 17;
  if (D(ind, kNWALL) < 0 && D(ind, kIATAB) > 0) {
    int e = 0;
    SLRL73(static_cast<int>(D(ind, kIATAB)), e);
  }
  for (int w = 0; w < kDescWords; ++w) s.desc[static_cast<size_t>(ind + w)] = 0;
  s.ptname[static_cast<size_t>(k)] = std::string(8, ' ');
}

}  // namespace

// ---- Byte order of texts ----

}  // namespace kif

std::int64_t INTX73(std::int64_t ifile, std::int32_t* iw) {
  if (IFVL00(0, ifile) <= 0) return 0;
  std::int64_t n = iw[0] % 256;
  for (std::int64_t k = 1; k < n && k < 21; ++k) {
    std::uint32_t v;
    std::memcpy(&v, &iw[k], 4);
    v = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
    std::memcpy(&iw[k], &v, 4);
  }
  return n;
}

void TXFX73(std::string_view idgr, std::int64_t ifile, float* rec, int nw) {
  if (IFVL00(0, ifile) <= 0) return;
  int p;
  std::string key(FTrim(idgr));
  if (key == "TEXT" || key == "DATE") {
    p = 6;
  } else if (kif::PredefinedCode(idgr) == 41) {
    p = 5;
  } else {
    return;
  }
  while (p <= nw) {
    std::int32_t w[21] = {};
    int n = static_cast<std::int32_t>(kif::Bits(rec[p - 1])) % 256;
    if (n < 1 || p + n - 1 > nw || n > 21) return;
    for (int i = 0; i < n; ++i) w[i] = kif::Bits(rec[p - 1 + i]);
    std::int64_t r = INTX73(ifile, w);
    if (r == 0) return;
    for (int i = 0; i < n; ++i) rec[p - 1 + i] = kif::FromBits(w[i]);
    p += static_cast<int>(r);
  }
}

using kif::D;
using kif::S;
using I8 = std::int64_t;

// ---- Start-up ----

void KIFTOL(int iunit, int iundhs, int& ncda, const int* mcdfu, int nmd, const int* mdunt, int& ierr) {
  kif::State& s = S();
  if (s.started) return;
  s.started = true;
  int in = 5, out = iunit;
  BRUNIT(1, in, out);
  std::string n(8, ' '), t(28, ' '), v(6, ' '), a(1, ' '), b(1, ' '), d(11, ' ');
  VERS73(n, t, v, a, b, d);
  MSGPUT("Kiftool    version $$$$$$$$ $$$$$$$$$$$");
  MSGTXT(v);
  MSGTXT(d);
  MSGUSE(0);
  MSGPUT(" ");
  MSGUSE(0);
  s.print_unit = iunit;
  if (nmd > 99) {
    MSGPUT("*****    KIFTOOL ACCESS IS REFUSED      *****");
    MSGPUT("*****   TOO MANY MD-FILES SPECIFIED     *****");
    MSGPUT("*****      NMD= $$$$$$$, MAX= $$$$$     *****");
    MSGINT(nmd);
    MSGINT(99);
    MSGUSE(0);
    ierr = -1;
  } else {
    ierr = 0;
    DhsInt iw = iunit;
    if (iundhs == -1) {
      DhsInt off = -1;
      for (const char* sw : {"IPSWCD", "IPSWMD", "IPSWAL", "IPSWSA"}) IDHS00(sw, off, 1);
    } else {
      iw = iundhs;
    }
    IDHS00("IW", iw, 1);
    if (ncda == 10) ncda = 30;
    for (int k = 1; k <= kif::kSlots; ++k) s.slot[static_cast<size_t>(k)] = kif::Slot();
    for (int k = 1; k <= std::min(ncda, kif::kSlots); ++k) {
      s.slot[static_cast<size_t>(k)].owner = "<NONE>";
      s.slot[static_cast<size_t>(k)].desc = "FREE";
      s.slot[static_cast<size_t>(k)].status = 0;
    }
    auto internal = [&](int k, const char* owner, const char* desc) {
      s.slot[static_cast<size_t>(k)].owner = owner;
      s.slot[static_cast<size_t>(k)].desc = desc;
      s.slot[static_cast<size_t>(k)].status = 2;
    };
    if (ncda >= 50)
      for (int k = 10; k <= std::min(ncda, 50); ++k) internal(k, "TIRPEL", "INTERNAL TIRPEL ARRAY");
    internal(10, "KIFTOL", "INTERNAL KIFTOOL ARRAY");
    if (ncda < 50) {
      for (int k : {7, 8, 9}) internal(k, "KIFTOL", "INTERNAL KIFTOOL ARRAY");
    } else {
      for (int k = 45; k <= 50; ++k) internal(k, "KIFTOL", "INTERNAL KIFTOOL ARRAY");
    }
    s.nmdf = nmd;
    std::vector<DhsInt> units(static_cast<size_t>(std::max(nmd, 1)), 0),
        modes(static_cast<size_t>(std::max(nmd, 1)), 1);
    for (int i = 0; i < nmd; ++i) units[static_cast<size_t>(i)] = std::max(mdunt[i], 0);
    DhsInt cd[2] = {mcdfu[0], mcdfu[1]}, nsf = 0, nwr = 0;
    OPEN00(ncda, nmd, nsf, nwr, nullptr, modes.data(), cd, units.data(), nullptr);
    DhsInt back = iunit;
    IDHS00("IW", back, 1);
    for (int i = 0; i < nmd; ++i) s.mdunit[static_cast<size_t>(i + 1)] = std::abs(mdunt[i]);
    I8 st = kif::DhsStatus();
    if (st < 0) {
      MSGPUT("*****    KIFTOOL ACCESS IS REFUSED      *****");
      MSGPUT("*****    CANNOT INITIATE I/O SYSTEM     *****");
      MSGPUT("*****        (  TIRPEL/DHS  )           *****");
      MSGUSE(0);
      ierr = static_cast<int>(st);
    }
  }
  if (ierr != 0) {
    MSGPUT("ERROR RETURN FROM KIFTOL, ERROR FLAG = $$$$$$ ");
    MSGINT(ierr);
    MSGUSE(2);
  }
}

// ---- Opening an MD-file ----

void OPEN73(int imdf, std::string_view dir, std::string_view name, std::string_view ext, FText status) {
  kif::NoteInputChange();
  kif::State& s = S();
  std::string fname(512, ' ');
  BRCONC(dir, name, ext, FText(fname));
  std::string shown(FTrim(fname));
  if (imdf < 1 || imdf > s.nmdf) {
    kif::PrintLine(" Error from OPEN73: Could not open file.");
    kif::PrintLine(" File name: " + shown);
    kif::PrintLine(" Illegal MD-file number=" + rt::EditI(imdf, 5));
    status.assign("ERROR");
    return;
  }
  // A file number in use: the old file's tables and entries go first, so
  // that the new file is never read through the old file's addresses.
  for (int k = s.nptab; k >= 1; --k) {
    int ind = 18 * k - 17;
    if (D(ind, kif::kIFTAB) != imdf) continue;
    kif::DropTable(k);
    if (k == s.nptab) s.nptab = k - 1;
  }
  s.lastpt = s.lastout = 0;
  // So do the chunks of record space taken from the old file: records of
  // the new file are never written into them.
  if (s.chunks.mdf == imdf) {
    std::int64_t none = 0;
    int e = 0;
    CHNK73("CLOS73", 0, 0, 0, none, 0, e);
  }
  for (int e = 1; e <= kif::kFiles; ++e) {
    kif::FileEntry& fe = s.file[static_cast<size_t>(e)];
    if (fe.unit == imdf && FEqual(fe.form, kif::kFormDirect)) {
      fe.unit = 0;
      fe.form = std::string(11, ' ');
      fe.supel = -1;
      if (s.infile == e) s.infile = 0;
      if (s.outfile == e) s.outfile = 0;
    }
  }
  MACL02(imdf);
  if (kif::DhsStatus() > 0) kif::ClearDhs();
  std::string keep(FTrim(status.view().substr(0, std::min(status.size(), 7))));
  FField st(std::max(status.size(), 8), keep);
  DhsInt nws = 1;
  MAOP02(imdf, nws, s.mdunit[static_cast<size_t>(imdf)], fname, st.text());
  if (kif::Failed()) {
    status.assign("ERROR");
    kif::PrintLine(" Error from OPEN73: Could not open file.");
    kif::PrintLine(" File name: " + shown);
    kif::ClearDhs();
    return;
  }
  status.assign(st.view());
  s.mdname[static_cast<size_t>(imdf)] = shown;
  bool old = keep == "OLD" || keep == "READ";
  if (old && FTrim(st.view()) == "EMPTY") {
    kif::PrintLine(" Warning from OPEN73: Old file is empty.");
    kif::PrintLine(" File name: " + shown);
  }
  int ierr = 0, zero = 0, unit = imdf;
  if (old) {
    STAT73(unit, "TIRPEL", zero, "DEFAULT", 0, ierr);
    status.assign("RESULTS");
  } else {
    STAT73(zero, "DEFAULT", unit, "TIRPEL", 0, ierr);
  }
  if (ierr < 0) {
    status.assign("ERROR");
    kif::PrintLine(" Error from OPEN73: Could not open file.");
    kif::PrintLine(" File name: " + shown);
  }
}

// ---- Results directory ----

int kif::WalkDirectory(std::int64_t mdf, bool input) {
  State& s = S();
  if (s.icdtab == 0) {
    s.nptab = 0;
    s.ptname[0] = std::string(8, ' ');
    s.lastpt = 0;
    s.order = 1;
    DhsInt ncda = 0;
    IDHS00("NCDA", ncda, 2);
    if (ncda < 50) {
      s.icdtab = 7;
      s.ncdtab = 2;
      s.icdtbx = {0, 8, 9, 0, 0, 0};
    } else {
      s.icdtab = 45;
      s.ncdtab = 5;
      s.icdtbx = {0, 46, 47, 48, 49, 50};
    }
  }
  auto empty = [&] {
    if (s.iprsw > 0) PrintLine("     MD-file:" + rt::EditI(mdf, 5) + " is empty.");
  };
  int ierr = 0;
  I8 p = 1;
  std::set<I8> seen;
  struct KeepWidth {
    bool output;
    I8 width;
    ~KeepWidth() {
      if (output) S().addr_width = width;
    }
  } keep{!input, s.addr_width};
  for (I8 walk = 0; walk < kMaxWalk; ++walk) {
    std::int32_t w[6];
    if (!ReadSingles(mdf, p, 6, w)) {
      ClearDhs();
      if (input) {
        ierr = kif::kNoResultDataBase;
        empty();
      }
      return ierr;
    }
    I8 nw = 0;
    std::string name = Name8(mdf, w, nw);
    I8 l = nw >= 1 && nw <= 5 ? w[nw] : 0;
    if (l < 1 || l > 100) {
      if (input) {
        ierr = kif::kNoResultDataBase;
        empty();
      }
      ClearDhs();
      if (!input || l < 1) return ierr;
    }
    if (name == "TIRPEL  ") {
      s.addr_width = 1;
      if (l > 3) {
        std::int32_t c;
        if (ReadSingles(mdf, p + nw + 3, 1, &c)) s.addr_width = c;
      }
      p += nw + l;
    } else if (name == "SCRATCH " || name == "ALLOCATE" || name == "FILENAME" || name == "EXTEND  ") {
      p += nw + l;
    } else if (name == "IEXT    ") {
      std::vector<std::int32_t> e(static_cast<size_t>(std::max<I8>(l, 4)), 0);
      if (!ReadSingles(mdf, p + nw, l, e.data())) {
        ClearDhs();
        if (input) {
          ierr = kif::kNoResultDataBase;
          empty();
        }
        return ierr;
      }
      I8 to = static_cast<std::uint32_t>(e[2]);
      if (s.addr_width == 2) to |= static_cast<I8>(e[3]) << 32;
      if (!seen.insert(p).second || to < 1) {
        // A chain that leads back to an entry already walked.
        if (input) {
          ierr = kif::kNoResultDataBase;
          empty();
        }
        return ierr;
      }
      p = to;
    } else if (name == "RESULTS ") {
      if (input) {
        // The entry names the list of the results' pointer tables: a file
        // without that list (one cut short) holds no results.
        std::vector<std::int32_t> e(static_cast<size_t>(std::clamp<I8>(l, 4, 100)), 0);
        I8 list = 0;
        if (l >= 3 && l <= 100 && ReadSingles(mdf, p + nw, l, e.data())) {
          list = static_cast<std::uint32_t>(e[2]);
          if (s.addr_width == 2) list |= static_cast<I8>(e[3]) << 32;
        }
        std::int32_t w32[12];
        I8 w64[6], lnw = 0;
        const bool read = list >= 1 && ReadHead6(mdf, list, w32, w64);
        const std::string lname = read ? Name8(mdf, w32, lnw) : std::string();
        const I8 lh = lnw >= 1 && lnw <= 5 ? (s.addr_width == 2 ? w64[lnw] : w32[lnw]) : 0;
        if (lname != "PTAB    " || lh < 5 || lh > 9) {
          ClearDhs();
          empty();
          return kif::kNoResultDataBase;
        }
      }
      if (s.iprsw > 0) PrintLine("     MD-file:" + rt::EditI(mdf, 5) + " is direct access Results file.");
      return ierr;
    } else if (name == "IEND    ") {
      if (input) {
        empty();
        ierr = kif::kNoResultDataBase;
      }
      return ierr;
    } else {
      if (input) {
        empty();
        ierr = kif::kNoResultDataBase;
      }
      ClearDhs();
      return ierr;
    }
  }
  return input ? kif::kNoResultDataBase : 0;
}

// ---- Superelement selection ----

namespace kif {
namespace {

void ReadFail(int ierr, I8 p) {
  if (ierr == -kif::kReadDirectFailed) {
    PrintLine("     Error reading addressable result file.");
  } else {
    PrintLine("     Error reading pointer table.");
  }
  PrintLine("     File:" + rt::EditI(InUnit(), 4) + " Pointer:" + rt::EditI(p, 12));
}

void Corrupt(I8 p, const std::string& name, const I8* h, int nh) {
  PrintLine(" *** Pointer table header is empty or destroyed.");
  PrintLine("     File:" + rt::EditI(InUnit(), 4) + " Pointer:" + rt::EditI(p, 12) + " Text:" + name);
  std::string l = "     Header:";
  for (int i = 0; i < nh; ++i) l += rt::EditI(h[i], 10);
  PrintLine(l);
}

// Drops the tables of the input MD-file except the hierarchy tables with
// entries.
void DropInputTables() {
  State& s = S();
  I8 mdf = InUnit();
  for (int k = s.nptab; k >= 1; --k) {
    int ind = 18 * k - 17;
    std::string& name = s.ptname[static_cast<size_t>(k)];
    if (FUsedLength(name) != 0) {
      bool keep =
          D(ind, kIFTAB) != mdf ||
          ((FEqual(name, "HIERARCH") || FEqual(name, "HSUPTRAN") || FEqual(name, "HSUPSTAT")) && D(ind, kNWTAB) != 0);
      if (keep) continue;
      DropTable(k);
    }
    if (k == s.nptab) s.nptab = k - 1;
  }
  s.lastpt = 0;
  s.lastout = 0;
}

}  // namespace
}  // namespace kif

namespace kif {
namespace {

// One superelement selection: the caller's reference and status, the
// input file and the place in its directory.
struct SelectCall {
  int& isup;
  int& ierr;
  I8 mdf = 0;
  I8 p = 1;              // the directory record read
  I8 list = 0;           // the superelement's list of pointer tables
  bool retried = false;  // superelement 1 was absent: the first one is taken

  // The error return of a failed read at AT; false.
  bool Fail(int flag, I8 at) {
    ierr = flag;
    ReadFail(flag, at);
    ErrorReturn("CSEL73", ierr);
    return false;
  }
};

// The superelement's record in the directory, following the jumps; for a
// superelement 1 that is absent, the first one of the file. False when it
// is not found (IERR set, with the messages).
bool FindSuperelement(SelectCall& c) {
  State& s = S();
  const I8 mdf = c.mdf;
  I8& p = c.p;
  I8 skipped = 1;
  std::set<I8> seen;
  for (I8 walk = 0; walk < kMaxWalk; ++walk) {
    std::int32_t w[6];
    if (!ReadSingles(mdf, p, 6, w)) return c.Fail(-kif::kReadDirectFailed, p);
    I8 nw = 0;
    std::string name = Name8(mdf, w, nw);
    I8 l = nw >= 1 && nw <= 5 ? w[nw] : 0;
    if (s.iprsw > 2) PrintLine("     CSEL73, Text: " + name + " Record:");
    if (l < 1 || l > kMaxEntryWords) return c.Fail(-kif::kReadDirectFailed, p);
    if (name == "TIRPEL  " || name == "SCRATCH ") {
      s.addr_width = 1;
      if (l > 3) {
        std::int32_t cw;
        if (!ReadSingles(mdf, p + nw + 3, 1, &cw)) return c.Fail(-kif::kReadDirectFailed, p);
        s.addr_width = cw == 2 ? 2 : 1;
      }
      p += nw + l;
    } else if (name == "ALLOCATE") {
      p += nw + l;
    } else if (name == "RESULTS " || name == "IEXT    ") {
      std::vector<std::int32_t> e(static_cast<size_t>(std::max<I8>(l, 4)), 0);
      if (!ReadSingles(mdf, p + nw, l, e.data())) return c.Fail(-kif::kReadDirectFailed, p);
      I8 addr = static_cast<std::uint32_t>(e[2]);
      if (s.addr_width == 2) addr |= static_cast<I8>(e[3]) << 32;
      if (name == "IEXT    ") {
        if (!seen.insert(p).second || addr < 1) {
          c.ierr = -kif::kResultDataNotFound;
          if (s.iprsw > 0) PrintLine("     Superelement result data not found. IREF:" + rt::EditI(c.isup, 8));
          ClearDhs();
          ErrorReturn("CSEL73", c.ierr);
          return false;
        }
        p = addr;
        continue;
      }
      p += nw + l;
      if (s.iprsw > 4) {
        std::string r = "     CSEL73, Text: " + name + " Record:";
        for (int i = 0; i < 5 && i < l; ++i) r += rt::EditI(e[static_cast<size_t>(i)], 8);
        PrintLine(r);
      }
      if (e[1] == c.isup || c.isup == 0) {
        c.isup = e[1];
        c.list = addr;
        return true;
      }
    } else if (name == "IEND    ") {
      c.ierr = kif::kReferenceNotFound;
      ClearDhs();
      if (s.iprsw > 0) PrintLine("     Specified Reference not found. IREF:" + rt::EditI(c.isup, 8));
      if (c.isup != 1 || c.retried) return false;
      // Superelement 1 absent: the first superelement of the file is taken.
      c.isup = 0;
      c.retried = true;
      s.lastpt = 0;
      p = 1;
      seen.clear();
    } else {
      if (skipped >= 1000) {
        c.ierr = -kif::kResultDataNotFound;
        ClearDhs();
        if (s.iprsw > 0) {
          PrintLine("     Superelement result data not found. IREF:" + rt::EditI(c.isup, 8));
          PrintLine("     CSEL73, Text: " + name + " Record:");
        }
        ErrorReturn("CSEL73", c.ierr);
        return false;
      }
      ++skipped;
      p += nw + l;
    }
  }
  return c.Fail(-kif::kReadDirectFailed, p);
}

// The header HD of a pointer table (named at list entry E) loaded into a
// descriptor of its own, or the one its name has on the file; from SLOTPOS
// on for a new one. A destroyed header is skipped (IERR 7xxx); false when
// the selection ends (IERR set, with the messages).
bool LoadTableHeader(SelectCall& c, I8 hd, I8 e, int& slotpos) {
  State& s = S();
  const I8 mdf = c.mdf;
  std::int32_t w32[12];
  I8 w64[6];
  if (!ReadHead6(mdf, hd, w32, w64)) return c.Fail(-kif::kReadTableFailed, hd);
  if (w64[0] == 0) {
    c.ierr = kif::kTableCorrupt;
    Corrupt(hd, std::string(8, ' '), w64, 6);
    return true;
  }
  I8 tnw = 0;
  std::string tname = GroupName(Name8(mdf, w32, tnw));
  I8 tlh = s.addr_width == 2 ? (tnw >= 1 && tnw <= 5 ? w64[tnw] : 0) : (tnw >= 1 && tnw <= 5 ? w32[tnw] : 0);
  if (FUsedLength(tname) == 0 || tlh < 5 || tlh > 9) {
    c.ierr = -kif::kTableCorrupt;
    Corrupt(hd, tname, w64, 6);
    ErrorReturn("CSEL73", c.ierr);
    return false;
  }
  int ind = 0, nref = 0, irec = 0, look = 0;
  LOOK73(tname, ind, nref, irec, look);
  int k = 0;
  if (ind > 0 && D(ind, kIFTAB) == mdf) {
    k = (ind + 17) / 18;
  } else {
    for (int cs = slotpos + 1; cs <= kMaxTables && !k; ++cs) {
      const std::string& cn = s.ptname[static_cast<size_t>(cs)];
      I8 cf = D(18 * cs - 17, kIFTAB);
      if ((FUsedLength(cn) == 0 && cf == 0) || (cf == mdf && FEqual(cn, tname))) k = cs;
    }
    if (!k) {
      c.ierr = -kif::kTooManyTableHeaders;
      PrintLine("     Maximum number of Pointer tables exceeded.");
      ErrorReturn("CSEL73", c.ierr);
      return false;
    }
  }
  c.ierr = 0;
  slotpos = k;
  // Room for the longest header: a length of 6 or 8 leaves the words it
  // does not hold at zero.
  std::vector<I8> hh(9, 0);
  if (!ReadInts(mdf, hd + tnw, tlh, hh.data())) return c.Fail(-kif::kReadTableFailed, hd);
  // Sizes that no file can hold mark a destroyed header: skipped.
  I8 code = hh[1], nrf = ((code % 10) + 10) % 10;
  I8 nwtab = hh[3], nwall = hh[4], nwtab2 = 0, nwall2 = 0, nwtab3 = 0, nwall3 = 0;
  if (tlh > 5) {
    nwtab2 = hh[5];
    nwall2 = hh[6];
    if (s.iprsw > 2) PrintLine("     Expanded pointer table header " + tname + " read from file.");
    if (tlh >= 9) {
      nwtab3 = hh[7];
      nwall3 = hh[8];
    }
  } else if (nrf == 2) {
    nwtab = hh[3] / 100000;
    nwtab2 = hh[3] % 100000;
    nwall = hh[4] / 100000;
    nwall2 = hh[4] % 100000;
    if (s.iprsw > 0) PrintLine("     Pointer table header " + tname + " expanded in memory.");
  } else if (nrf == 3) {
    nwtab = hh[3] / 1000000;
    nwtab2 = hh[3] % 1000000 / 1000;
    nwtab3 = hh[3] % 1000;
    nwall = hh[4] / 1000000;
    nwall2 = hh[4] % 1000000 / 1000;
    nwall3 = hh[4] % 1000;
    if (s.iprsw > 0) PrintLine("     Pointer table header " + tname + " expanded in memory.");
  }
  bool sane = code >= 0 && hh[2] > 0 && nwtab >= 0 && nwtab2 >= 0 && nwtab3 >= 0 && nwall >= -1 && nwall2 >= 0 &&
              nwall3 >= 0 && nwtab <= kMaxTableEntries && nwall <= kMaxTableEntries;
  if (!sane) {
    c.ierr = kif::kTableCorrupt;
    Corrupt(hd, tname, hh.data(), static_cast<int>(std::min<I8>(tlh, 6)));
    return true;
  }
  s.nptab = std::max(s.nptab, k);
  s.ptname[static_cast<size_t>(k)] = tname;
  int ind2 = 18 * k - 17;
  for (int wd = 0; wd < kDescWords; ++wd) s.desc[static_cast<size_t>(ind2 + wd)] = 0;
  D(ind2, kIFTAB) = mdf;
  D(ind2, kIPHEAD) = hd;
  D(ind2, kNRTAB) = code;
  D(ind2, kIPTAB) = hh[2];
  D(ind2, kNWTAB) = nwtab;
  D(ind2, kNWALL) = nwall;
  D(ind2, kNWTAB2) = nwtab2;
  D(ind2, kNWALL2) = nwall2;
  D(ind2, kNWTAB3) = nwtab3;
  D(ind2, kNWALL3) = nwall3;
  D(ind2, kISORD) = s.order;
  D(ind2, kWord11) = e;
  D(ind2, kWord12) = c.isup;
  if (s.iprsw > 2)
    PrintLine("     CSEL73, Data group restored, IDGR: " + tname + rt::EditI(ind2, 8) + rt::EditI(code, 8) +
              rt::EditI(nwtab, 8));
  return true;
}

// The superelement's list of pointer tables and each table's header;
// false when the selection ends (IERR set, with the messages).
bool LoadTableList(SelectCall& c) {
  State& s = S();
  const I8 mdf = c.mdf, list = c.list;
  std::int32_t w32[12];
  I8 w64[6];
  if (!ReadHead6(mdf, list, w32, w64)) return c.Fail(-kif::kReadTableFailed, list);
  I8 nw = 0;
  std::string lname = Name8(mdf, w32, nw);
  I8 lh = s.addr_width == 2 ? (nw >= 1 && nw <= 5 ? w64[nw] : 0) : (nw >= 1 && nw <= 5 ? w32[nw] : 0);
  if (lname != "PTAB    " || lh < 5 || lh > 9) {
    c.ierr = -kif::kTableCorrupt;
    Corrupt(list, lname, w64, 6);
    ErrorReturn("CSEL73", c.ierr);
    return false;
  }
  std::vector<I8> h(static_cast<size_t>(lh));
  if (!ReadInts(mdf, list + nw, lh, h.data())) return c.Fail(-kif::kReadTableFailed, list);
  if (s.iprsw > 4) {
    std::string r = "     CSEL73, Text: " + lname + " Record:";
    for (int i = 0; i < 5; ++i) r += rt::EditI(h[static_cast<size_t>(i)], 8);
    PrintLine(r);
  }
  I8 m = h[3] % 8192;
  std::vector<I8> entries;
  if (m > 0) {
    entries.resize(static_cast<size_t>(m + 1));
    if (!ReadInts(mdf, list + nw + lh, m + 1, entries.data())) return c.Fail(-kif::kReadTableFailed, list + nw + lh);
  }
  int slotpos = 0;
  for (I8 j = 1; j <= m; ++j) {
    I8 hd = entries[static_cast<size_t>(j)];
    if (hd <= 0) continue;
    if (!LoadTableHeader(c, hd, list + nw + lh + j, slotpos)) return false;
  }
  return true;
}

}  // namespace
}  // namespace kif

void CSEL73(int& isup, int& ierr) {
  kif::NoteInputChange();
  kif::State& s = S();
  ierr = 0;
  if (!s.infile || !kif::Direct(s.infile)) return;
  kif::FileEntry& f = s.file[static_cast<size_t>(s.infile)];
  if (isup == f.supel) return;
  kif::SelectCall c{isup, ierr, f.unit};
  f.supel = -1;
  kif::DropInputTables();
  if (!kif::FindSuperelement(c)) return;
  if (c.retried) {
    MSGPUT("Superelement 1 is not on the results file; superelement $$$$$$$ is selected.");
    MSGINT(isup);
    MSGUSE(0);
  }
  // The list of pointer tables. A fall-back selection keeps 7345 until one
  // of its table headers is loaded.
  ierr = c.retried ? kif::kReferenceNotFound : 0;
  if (!kif::LoadTableList(c)) return;
  f.supel = isup;
  if (kif::Failed()) {
    ierr = -kif::kReadDirectFailed;
    kif::ReadFail(ierr, c.p);
    kif::ErrorReturn("CSEL73", ierr);
  }
}

// ---- Reading by reference ----

namespace kif {
namespace {

// GRES73 from the pointer-table entry of the reference values on, for the
// data group IND (GNREF reference values, record type IREC) that LOOK73
// found.
void ReadReferenced(std::string_view idgr, int ind, int gnref, int irec, const int* iref, int& nw, float* buf,
                    int mxbuf, int& ierr) {
  kif::State& s = S();
  auto name = [idgr] { return FPadded(idgr, 8); };  // for the messages
  I8 e = 0;
  if (!kif::EntryAddress(ind, gnref, iref, true, e)) {
    ierr = kif::kOutsidePointerTable;
    if (s.iprsw > 0)
      kif::PrintLine("     Reference outside pointer table. IDGR:" + name() + " NREF:" + rt::EditI(gnref, 4) +
                     " IREF:" + kif::Refs(iref, gnref));
    return;
  }
  I8 addr = 0;
  if (!kif::ReadEntry(ind, e, addr)) {
    ierr = -kif::kReadTableFailed;
    kif::PrintLine("     Error reading from pointer table.");
    kif::ClearDhs();
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  if (addr <= 0) {
    ierr = kif::kRecordEmpty;
    if (s.iprsw > 0)
      kif::PrintLine("     Record does not exist. IDGR:" + name() + " NREF:" + rt::EditI(gnref, 4) +
                     " IREF:" + kif::Refs(iref, gnref));
    return;
  }
  if (irec == 5) {
    I8 link = 0;
    if (!kif::ReadLink(ind, addr, link)) {
      ierr = -kif::kReadDirectFailed;
      kif::PrintLine("     Error reading from results file.");
      kif::ClearDhs();
      kif::ErrorReturn("GRES73", ierr);
      return;
    }
    D(ind, kif::kIPSEQ) = link;
    ierr = link > 0 ? kif::kMoreRecords : kif::kLastRecord;
  }
  float first = 0;
  I8 refs[3] = {iref[0], gnref >= 2 ? iref[1] : 0, gnref >= 3 ? iref[2] : 0};
  kif::InPlace at;
  if (const int why = kif::ReadFirst(ind, addr, first, at)) {
    ierr = -kif::kReadDirectFailed;
    kif::PrintLine("     Error reading from results file.");
    kif::ReadFailure(ind, why);
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  int n = kif::NintWord(first);
  nw = n;
  if (n > mxbuf) {
    ierr = kif::kLongerThanBuffer;
    nw = n = mxbuf;
  }
  if (n <= 0) {
    ierr = -kif::kRecordDestroyed;
    kif::EmptyRecord(name(), addr, n, gnref, refs, &first, 1);
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  if (const int why = kif::ReadRecord(ind, addr, n, buf, at)) {
    ierr = -kif::kReadDirectFailed;
    kif::PrintLine("     Error reading from results file.");
    kif::ReadFailure(ind, why);
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  if (!kif::RefsMatch(gnref, irec, buf, n, refs)) {
    ierr = -kif::kRecordDestroyed;
    kif::EmptyRecord(name(), addr, n, gnref, refs, buf, n);
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  TXFX73(idgr, D(ind, kif::kIFTAB), buf, n);
  if (s.iprsw > 2) kif::PrintLine(kif::RecordTrace(name(), buf, n));
}

}  // namespace
}  // namespace kif

void GRES73(std::string_view idgr, int& nw, const int* iref, int nref, float* buf, int mxbuf, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  auto name = [idgr] { return FPadded(idgr, 8); };  // for the messages
  if (!kif::Direct(s.infile)) {
    ierr = -kif::kWrongFileType;
    kif::PrintLine("     Impossible file type for operation." +
                   (s.infile ? s.file[static_cast<size_t>(s.infile)].form : std::string(11, ' ')));
    kif::ErrorReturn("GRES73", ierr);
    return;
  }
  if (s.iprsw > 3) kif::PrintLine("     GRES73, IDGR: " + name() + kif::Refs(iref, nref));
  int ind, gnref, irec, look;
  LOOK73(idgr, ind, gnref, irec, look);
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    if (s.iprsw > 0) kif::PrintLine("     Pointer table does not exist, IDGR:" + name());
    return;
  }
  if (gnref > 0 && gnref != nref) {
    kif::PrintLine("     Wrong number of Reference values. IDGR:" + name() + " NIREF:" + rt::EditI(nref, 4) +
                   " NREF:" + rt::EditI(gnref, 4));
    // Values the caller did not pass are never read.
    if (nref < gnref) {
      ierr = kif::kWrongReferenceCount;
      return;
    }
  }
  if (gnref > 3 || (D(ind, kif::kNWALL) < 0 && gnref >= 2)) {
    ierr = kif::kOutsidePointerTable;
    return;
  }
  kif::ReadReferenced(idgr, ind, gnref, irec, iref, nw, buf, mxbuf, ierr);
}

namespace kif {
namespace {

constexpr int kReadAhead = 4096;  // records read ahead together
constexpr int kLookAhead = 16;    // records whose words are asked for early
constexpr I8 kAskWords = 1024;    // words of a record asked for early at most
constexpr I8 kCopyWords = 512;    // words copied at most as one, while the first-level cache holds them

// The pointer-table entries of table IND of the M records from REF on (the
// last reference VARY counting up, so that their entries follow each
// other) where they can be read past the pool: the first E0 and their
// number N.
bool RunEntries(int ind, int gnref, const int* ref0, int vary, int m, int mxbuf, I8& e0, I8& n) {
  if (D(ind, kIATAB) > 0 || IsDouble(ind) || vary != std::max(gnref, 1) || mxbuf < 1) return false;
  if (!EntryOf(ind, gnref, ref0, true, e0)) return false;
  // The entries follow each other as far as the last reference goes.
  const I8 last = gnref <= 1 ? D(ind, kNWTAB) : D(ind, gnref == 2 ? kNWALL2 : kNWALL3);
  n = std::min<I8>(m, last - ref0[vary - 1] + 1);
  return true;
}

// The single words that hold the records of the N entries (records of at
// most MXBUF words): SPAN words from LO. False where they lie too far apart
// to be read together.
bool RunWords(const I8* entries, I8 n, int mxbuf, I8& lo, I8& span) {
  lo = 0;
  I8 hi = 0;
  for (I8 i = 0; i < n; ++i) {
    const I8 a = entries[i];
    if (a <= 0) continue;
    lo = lo == 0 ? a : std::min(lo, a);
    hi = std::max(hi, a);
  }
  span = hi - lo + mxbuf;
  return lo > 0 && span <= (n + 1) * std::max<I8>(mxbuf, 256) && span <= (I8{1} << 22);
}

// Reads ahead, past the pool, the entries of the M records from REF on
// (see RunEntries) and the words of their records, as transfers would give
// them: in the mapped file where it holds them and they were read before,
// else read into the kept words; or, with INTO, always read into INTO,
// taking what APART read where it holds the same words.
void ReadAheadRun(int ind, int gnref, const int* ref0, int vary, int m, int mxbuf, std::vector<I8>* into = nullptr,
                  State::ApartRound* apart = nullptr) {
  State& s = S();
  State::ReadAhead& ahead = s.ahead;
  ahead.file = 0;
  I8 e0 = 0, n = 0;
  if (!RunEntries(ind, gnref, ref0, vary, m, mxbuf, e0, n)) return;
  const I8 mdf = D(ind, kIFTAB);
  ahead.entries.resize(static_cast<size_t>(n));
  if (!dhs::ReadLongsDirect(mdf, e0, n, ahead.entries.data(), !into, apart ? &apart->entries : nullptr)) return;
  ahead.nwords = 0;
  I8 lo = 0, span = 0;
  if (RunWords(ahead.entries.data(), n, mxbuf, lo, span)) {
    // In place where the file holds them, else copied out.
    I8 count = 0;
    if (const void* m = into ? nullptr : dhs::SinglesMapped(mdf, lo, span, count)) {
      ahead.base = static_cast<const char*>(m);
      ahead.nwords = count;
    } else {
      std::vector<I8>& words = into ? *into : ahead.words;
      ahead.nwords = dhs::ReadSinglesDirect(mdf, lo, span, words, ahead.at, apart ? &apart->words : nullptr);
      ahead.base = reinterpret_cast<const char*>(words.data()) + ahead.at;
    }
  }
  ahead.file = mdf;
  ahead.first_entry = e0;
  ahead.first_word = lo;
}

// The records of the references REF on (the reference VARY counting up),
// the J-th (0 on) of those read ahead and up to M of them, as far as each
// lies wholly in the words read ahead and GRES73 reads it with flag 0 and
// writes no line for it (a record of 1 to MXBUF words whose reference words
// match, of a type other than 5; the caller has seen to the trace switch
// and the byte order): their words to BUF, one record each STRIDE words
// (or, with AT_WORDS, where each lies in the words read ahead to
// AT_WORDS), their numbers to NW and the position recorded. Returns how
// many; where a record follows its predecessor in the file and in BUF
// both, the two are copied as one, so that long runs copy as a plain read
// does. Nothing else is changed that GRES73 would not set again.
int ReadAheadRecords(int ind, int gnref, int irec, const int* ref, int vary, I8 j, int m, float* buf,
                     std::ptrdiff_t stride, int mxbuf, int* nw, const float** at_words = nullptr) {
  const State::ReadAhead& ahead = S().ahead;
  if (irec == 5 || j < 0) return 0;
  I8 refs[3] = {ref[0], gnref >= 2 ? ref[1] : 0, gnref >= 3 ? ref[2] : 0};
  int done = 0;
  I8 from = 0, words = 0;  // the words not yet copied: from word FROM (offset) on
  float* to = buf;
  auto flush = [&] {
    if (words > 0) std::memcpy(to, ahead.base + 4 * from, static_cast<size_t>(4 * words));
    words = 0;
  };
  // The reference words (0-based places) and the bits of their values as
  // written: a word of those bits holds its value (exact below 2^24).
  const int place[3] = {gnref <= 1 ? (irec == 3 ? 2 : 1) : 1, 2, 3};
  const int nplace = std::clamp(gnref, 0, 3);
  std::uint32_t want[3] = {};
  bool exact[3] = {};
  auto expect = [&](int i) {
    const float v = static_cast<float>(refs[i]);
    std::memcpy(&want[i], &v, 4);
    exact[i] = refs[i] < (1 << 24) && refs[i] > -(1 << 24);
  };
  for (int i = 0; i < nplace; ++i) expect(i);
  auto holds = [&](const char* at, int n) {
    for (int i = 0; i < nplace; ++i) {
      if (place[i] >= n) continue;
      std::uint32_t w;
      std::memcpy(&w, at + 4 * place[i], 4);
      if (!exact[i] || w != want[i]) return false;
    }
    return true;
  };
  std::uint32_t count_bits = 0;  // +0.0: no count
  int count = 0;
  const I8 nentries = static_cast<I8>(ahead.entries.size());
  I8 asked = -1;  // the lines before byte ASKED are asked for
  for (; done < m && j + done < nentries; ++done) {
    // The lines of a record further on, as far as the next record begins,
    // are asked for now: the checks below wait for memory otherwise, record
    // after record.
    if (j + done + kLookAhead < nentries) {
      const size_t a = static_cast<size_t>(j + done + kLookAhead);
      const I8 later = ahead.entries[a] - ahead.first_word;
      if (later >= 0 && later + 6 < ahead.nwords) {
        I8 end = later + 6;  // the sixth word may begin the next line
        if (a + 1 < ahead.entries.size() && !at_words) {
          const I8 next = ahead.entries[a + 1] - ahead.first_word;
          if (next > end && next - later <= kAskWords) end = std::min(next, ahead.nwords);
        }
        // Byte offsets from BASE, lines of 64 bytes.
        I8 line = 4 * later - static_cast<I8>(reinterpret_cast<std::uintptr_t>(ahead.base + 4 * later) % 64);
        if (asked > line && asked - line <= 4 * kAskWords) line = asked;
        for (; line < 4 * end; line += 64) __builtin_prefetch(ahead.base + line);
        asked = line;
      }
    }
    const I8 addr = ahead.entries[static_cast<size_t>(j + done)];
    const I8 off = addr - ahead.first_word;
    if (addr <= 0 || off < 0 || off >= ahead.nwords) break;
    const char* at = ahead.base + 4 * off;
    // A count word of the bits of the last one holds its number.
    std::uint32_t bits;
    std::memcpy(&bits, at, 4);
    int n = count;
    if (bits != count_bits) {
      float first;
      std::memcpy(&first, at, 4);
      n = NintWord(first);
    }
    if (n < 1 || n > mxbuf || n > ahead.nwords - off) break;
    count_bits = bits, count = n;
    if (!holds(at, n)) {
      float head[6] = {};
      std::memcpy(head, at, static_cast<size_t>(4 * std::min(n, 6)));
      if (!RefsMatch(gnref, irec, head, n, refs)) break;
    }
    if (at_words) {
      at_words[done] = reinterpret_cast<const float*>(at);
    } else {
      float* b = buf + done * stride;
      // Copied while the checked words are still at hand.
      if (!(words > 0 && off == from + words && b == to + words) || words >= kCopyWords) {
        flush();
        from = off;
        to = b;
      }
      words += n;
    }
    nw[done] = n;
    ++refs[vary - 1];
    if (vary - 1 < nplace) expect(vary - 1);
  }
  flush();
  if (done > 0) {
    int last[3] = {ref[0], ref[1], ref[2]};
    last[vary - 1] += done - 1;
    KeepPosition(ind, gnref, last);
  }
  return done;
}

}  // namespace
}  // namespace kif

int kif::ReadRecordRun(std::string_view idgr, const int* first, int nref, int vary, int count, float* buf,
                       std::ptrdiff_t stride, int mxbuf, int* nw, int* ierr) {
  State& s = S();
  int ref[3] = {0, 0, 0};
  for (int j = 0; j < std::clamp(nref, 1, 3); ++j) ref[j] = first[j];
  // Where GRES73 writes no line before the pointer-table entry and finds
  // the same data group for every record, the records are read from there
  // on; those whose entries follow each other are read ahead past the
  // pool, a few thousand at a time.
  int ind = 0, gnref = 0, irec = 0, look = 0;
  bool direct = nref >= 1 && nref <= 3 && vary >= 1 && vary <= nref && s.iprsw <= 3 && Direct(s.infile);
  if (direct) {
    LOOK73(idgr, ind, gnref, irec, look);
    direct = ind > 0 && (gnref == 0 || gnref == nref) && !(D(ind, kNWALL) < 0 && gnref >= 2);
  }
  const bool ahead = direct && (gnref <= 1 || vary == gnref);
  int done = count;
  for (int i0 = 0; i0 < count && done == count; i0 += kReadAhead) {
    const int m = std::min(kReadAhead, count - i0);
    if (ahead) ReadAheadRun(ind, gnref, ref, vary, m, mxbuf);
    // Records that read plainly from the words read ahead take the short way.
    const bool plain = s.ahead.file != 0 && s.iprsw <= 2 && IFVL00(0, s.ahead.file) <= 0;
    for (int i = i0; i < i0 + m; ++i) {
      float* b = buf + i * stride;
      if (plain && direct) {
        const int k = ReadAheadRecords(ind, gnref, irec, ref, vary, i - i0, i0 + m - i, b, stride, mxbuf, nw + i);
        if (k > 0) {
          std::fill(ierr + i, ierr + i + k, 0);
          ref[vary - 1] += k;
          i += k - 1;
          continue;
        }
      }
      if (direct) {
        ierr[i] = 0;
        ReadReferenced(idgr, ind, gnref, irec, ref, nw[i], b, mxbuf, ierr[i]);
      } else {
        GRES73(idgr, nw[i], ref, nref, b, mxbuf, ierr[i]);
      }
      ++ref[vary - 1];
      if (ierr[i] < 0) {
        done = i + 1;
        break;
      }
    }
  }
  s.ahead.file = 0;
  return done;
}

namespace kif {
namespace {

using Round = State::ApartRound;

// The row of the records from REF on of table IND (NREF references, the
// last counting up).
std::array<int, 3> RowOf(int ind, const int* ref, int nref) {
  return {ind, nref >= 2 ? ref[0] : 0, nref >= 3 ? ref[1] : 0};
}

// The round read apart for the COUNT records from REF on, where it was
// read; the row's round is dropped in any case.
std::shared_ptr<Round> TakeRound(int ind, const int* ref, int nref, int count, int mxbuf) {
  State& s = S();
  if (s.rounds.empty()) return nullptr;
  const auto it = s.rounds.find(RowOf(ind, ref, nref));
  if (it == s.rounds.end()) return nullptr;
  std::shared_ptr<Round> r = std::move(it->second);
  s.rounds.erase(it);
  const bool same = std::equal(ref, ref + nref, r->ref) && r->count == count && r->mxbuf == mxbuf;
  return same && r->done.load(std::memory_order_acquire) ? r : nullptr;
}

// The reading of round R: its entries, then the words they point to.
void ReadRound(Round& r) {
  dhs::ReadLongsApart(r.entries.file, r.e0, r.n, r.entries);
  const I8 lead = r.e0 - r.entries.p;
  I8 lo = 0, span = 0;
  if (r.entries.got >= lead + r.n && RunWords(r.entries.words.data() + lead, r.n, r.mxbuf, lo, span)) {
    // Grown here rather than by the caller, who gets these words.
    if (r.words.words.size() < r.room) r.words.words.resize(r.room);
    dhs::ReadSinglesApart(r.entries.file, lo, span, r.words);
  }
  r.done.store(true, std::memory_order_release);
}

// Has the COUNT records from REF on of table IND (as PeekRecordRun reads
// them) read apart, in the buffers of USED where given, into words of at
// least ROOM words.
void ReadRoundApart(int ind, int gnref, const int* ref, int vary, int count, int mxbuf, Round* used, size_t room) {
  constexpr size_t kMaxRounds = 4096;
  State& s = S();
  I8 e0 = 0, n = 0;
  dhs::ApartFile file;
  if (s.rounds.size() >= kMaxRounds || !RunEntries(ind, gnref, ref, vary, count, mxbuf, e0, n) || n < 1 ||
      !dhs::PlanApart(D(ind, kIFTAB), file))
    return;
  auto r = std::make_shared<Round>();
  r->ind = ind;
  std::copy(ref, ref + gnref, r->ref);
  r->count = count;
  r->mxbuf = mxbuf;
  r->e0 = e0;
  r->n = n;
  r->room = room;
  r->entries.file = file;
  if (used) {
    r->entries.words = std::move(used->entries.words);
    r->words.words = std::move(used->words.words);
  }
  s.rounds[RowOf(ind, ref, gnref)] = r;
  s.read_apart([r] { ReadRound(*r); });
}

}  // namespace
}  // namespace kif

void kif::SetReadApart(std::function<void(std::function<void()>)> tasks) {
  State& s = S();
  s.read_apart = std::move(tasks);
  s.rounds.clear();
}

int kif::PeekRecordRun(std::string_view idgr, const int* first, int nref, int vary, int count, int mxbuf,
                       std::vector<std::int64_t>& words, int* nw, const float** at) {
  State& s = S();
  if (nref < 1 || nref > 3 || vary != nref || count < 1 || s.iprsw > 2 || !Direct(s.infile)) return 0;
  int ind = 0, gnref = 0, irec = 0, look = 0;
  const int lastpt = s.lastpt;
  LOOK73(idgr, ind, gnref, irec, look);
  s.lastpt = lastpt;
  if (ind <= 0 || gnref != nref || irec == 5 || (D(ind, kNWALL) < 0 && gnref >= 2)) return 0;
  const I8 kept[3] = {D(ind, kIDSEQ), D(ind, kIDSEQ2), D(ind, kIDSEQ3)};
  int ref[3] = {0, 0, 0};
  std::copy(first, first + nref, ref);
  const std::shared_ptr<Round> apart = TakeRound(ind, ref, nref, count, mxbuf);
  const size_t room = words.size();
  ReadAheadRun(ind, gnref, ref, vary, count, mxbuf, &words, apart.get());
  int done = 0;
  if (s.ahead.file != 0 && IFVL00(0, s.ahead.file) <= 0)
    done = ReadAheadRecords(ind, gnref, irec, ref, vary, 0, count, nullptr, 0, mxbuf, nw, at);
  s.ahead.file = 0;
  D(ind, kIDSEQ) = kept[0];
  D(ind, kIDSEQ2) = kept[1];
  D(ind, kIDSEQ3) = kept[2];
  // The records after these, read apart while these are used.
  if (s.read_apart && done == count) {
    ref[vary - 1] += count;
    ReadRoundApart(ind, gnref, ref, vary, count, mxbuf, apart.get(), room);
  }
  return done;
}

bool kif::NoteRecordRead(std::string_view idgr, const int* iref, int nref) {
  State& s = S();
  if (s.iprsw > 2 || !Direct(s.infile)) return false;
  int ind = 0, gnref = 0, irec = 0, look = 0;
  LOOK73(idgr, ind, gnref, irec, look);
  if (ind <= 0 || gnref != nref || irec == 5) return false;
  KeepPosition(ind, gnref, iref);
  return true;
}

void GNRC73(std::string_view idgr, int& nrec, int* maxref, int& nref, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  nrec = 0;
  if (!kif::Direct(s.infile)) {
    ierr = -kif::kWrongFileType;
    kif::PrintLine(" *** ERROR GNRC73, FLAG=" + rt::EditI(ierr, 6) + " Impossible file type for operation.");
    return;
  }
  int ind, irec;
  LOOK73(idgr, ind, nref, irec, ierr);
  if (ierr == kif::kNoPointerTable || ierr == kif::kUnknownGroupType) {
    if (s.iprsw > 0)
      kif::PrintLine((ierr == kif::kNoPointerTable ? " No records of type " : " Unknown data group type ") +
                     FPadded(idgr, 8));
    for (int i = 0; i < std::max(std::min(nref, 3), 1); ++i) maxref[i] = 0;
    return;
  }
  I8 used[3] = {D(ind, kif::kNWTAB), D(ind, kif::kNWTAB2), D(ind, kif::kNWTAB3)};
  int nr = std::min(std::max(nref, 1), 3);
  for (int i = 0; i < nr; ++i) maxref[i] = static_cast<int>(std::clamp<I8>(used[i], 0, 2147483647));
  if (nref == 0) {
    nrec = maxref[0];
    return;
  }
  I8 s2 = nr >= 2 ? D(ind, kif::kNWALL2) : 1, s3 = nr >= 3 ? D(ind, kif::kNWALL3) : 1;
  I8 u2 = nr >= 2 ? used[1] : 1, u3 = nr >= 3 ? used[2] : 1;
  if (used[0] <= 0 || u2 <= 0 || u3 <= 0 || s2 <= 0 || s3 <= 0 || (nr >= 2 && D(ind, kif::kNWALL) <= 0)) return;
  if (u2 > s2 || u3 > s3) {
    ierr = -kif::kReadTableFailed;
    kif::PrintLine(" *** ERROR GNRC73, FLAG=" + rt::EditI(ierr, 6) + "     Error reading pointer table.");
    return;
  }
  std::vector<I8> block(300);
  I8 count = 0;
  for (I8 i1 = 1; i1 <= used[0]; ++i1)
    for (I8 i2 = 1; i2 <= u2; ++i2) {
      I8 base = D(ind, kif::kIPTAB) + ((i1 - 1) * s2 + i2 - 1) * s3;
      for (I8 i3 = 1; i3 <= u3; i3 += 300) {
        I8 n = std::min<I8>(300, u3 - i3 + 1);
        DhsInt ip = base + i3;
        if (D(ind, kif::kIATAB) > 0) {
          NCDR01(D(ind, kif::kIATAB), ip, n, block.data());
        } else {
          MARI02(D(ind, kif::kIFTAB), ip, n, block.data());
        }
        if (kif::Failed()) {
          kif::ClearDhs();
          ierr = -kif::kReadTableFailed;
          kif::PrintLine(" *** ERROR GNRC73, FLAG=" + rt::EditI(ierr, 6) + "     Error reading pointer table.");
          return;
        }
        for (I8 k = 0; k < n; ++k) count += block[static_cast<size_t>(k)] > 0;
      }
    }
  nrec = static_cast<int>(std::min<I8>(count, 2147483647));
  if (s.iprsw > 3)
    kif::PrintLine("     GNRC73, IDGR: " + FPadded(idgr, 8) + " NREC:" + rt::EditI(nrec, 8) +
                   " IREF:" + kif::Refs(maxref, nr));
}

void POSI73(std::string_view idgr, int iord, int& ierr) {
  kif::State& s = S();
  ierr = 0;
  if (!kif::Direct(s.infile)) return;
  if (iord != 0) s.order = iord;
  int ind, nref, irec, look;
  LOOK73(idgr, ind, nref, irec, look);
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    if (s.iprsw > 0) kif::PrintLine("     Pointer table does not exist, IDGR:" + FPadded(idgr, 8));
    return;
  }
  if (iord != 0) D(ind, kif::kISORD) = iord;
  if (D(ind, kif::kNWTAB) != 0) {
    D(ind, kif::kIDSEQ) = D(ind, kif::kIPSEQ) = D(ind, kif::kIDSEQ2) = D(ind, kif::kIDSEQ3) = 0;
  } else {
    ierr = kif::kEndOfGroupType;
    if (s.iprsw > 0) kif::PrintLine("     End of data group type." + FPadded(idgr, 8));
  }
}

void GTXT73(std::string_view idgr, const int* iref, int nref, FText cname, int& nname, int mxline,
            std::span<const FText> text, int& nline, int& ierr) {
  kif::State& s = S();
  nname = nline = 0;
  std::string name = FPadded(idgr, 8);
  auto fail = [&](int flag) {
    ierr = flag;
    kif::ErrorReturn("GTXT73", ierr);
  };
  if (!kif::Direct(s.infile)) {
    kif::PrintLine("     Impossible file type for operation." +
                   (s.infile ? s.file[static_cast<size_t>(s.infile)].form : std::string(11, ' ')));
    return fail(-kif::kWrongFileType);
  }
  if (s.iprsw > 3) kif::PrintLine("     GTXT73, IDGR: " + name + kif::Refs(iref, nref));
  std::vector<float> rec(1024);
  int nw = 0;
  GRES73(idgr, nw, iref, nref, rec.data(), 1024, ierr);
  if (ierr < 0) return fail(ierr);
  if (ierr == kif::kOutsidePointerTable || ierr == kif::kRecordEmpty || ierr == kif::kNoPointerTable) return;
  int ind, gnref, irec;
  LOOK73(idgr, ind, gnref, irec, ierr);
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    if (s.iprsw > 0) kif::PrintLine("     Pointer table does not exist, IDGR:" + name);
    return;
  }
  if (irec != 4) {
    kif::PrintLine("     Impossible data group type.");
    return fail(-kif::kEndOfFile);
  }
  int limit = std::min(nw, 1024);
  int p, namelen = 0, linelen = 72;
  int lines = 0;
  mxline = std::min<int>(mxline, static_cast<int>(text.size()));
  if (gnref == 0) {
    if (limit < 5) return fail(-kif::kReferenceTooLarge);
    lines = kif::Nint(rec[3]);
    linelen = kif::Nint(rec[4]);
    if (linelen > (text.empty() ? 0 : text[0].size()) || lines > mxline) {
      if (s.iprsw > 2) kif::PrintLine("     Data group longer than buffer.");
    }
    lines = std::clamp(lines, 0, std::max(mxline, 0));
    p = 6;
  } else if (gnref == 1) {
    if (limit < 4) return fail(-kif::kReferenceTooLarge);
    int c1 = std::max(kif::Nint(rec[2]), 0), c2 = std::max(kif::Nint(rec[3]), 0);
    nname = c1 / 100;
    namelen = c1 % 100;
    lines = c2 / 100;
    linelen = c2 % 100;
    if (nname > 1 || lines > mxline || namelen > cname.size() || (!text.empty() && linelen > text[0].size())) {
      if (s.iprsw > 2) kif::PrintLine("     Data group longer than buffer.");
    }
    nname = std::min(nname, 1);
    lines = std::clamp(lines, 0, std::max(mxline, 0));
    if (mxline > 0 && lines == 0) text[0].fill();
    cname.fill();
    p = 5;
  } else {
    return;
  }
  auto item = [&](FText out, int line) -> bool {
    if (p > limit) {
      kif::PrintLine("     Error decoding Text record, IDGR:" + name);
      kif::PrintLine("     IPB" + rt::EditI(p, 12) + " NWR" + rt::EditI(nw, 12) + " TNAME" + std::string(cname.view()));
      kif::PrintLine("     ILINE" + rt::EditI(line, 12));
      return false;
    }
    std::int32_t w[21] = {};
    w[0] = kif::Bits(rec[static_cast<size_t>(p - 1)]);
    int n = w[0] % 256;
    if (n < 1 || n > 21 || p + n - 1 > limit) {
      kif::PrintLine("     Error decoding Text record, IDGR:" + name);
      kif::PrintLine("     IPB" + rt::EditI(p, 12) + " NWR" + rt::EditI(nw, 12) + " TNAME" + std::string(cname.view()));
      kif::PrintLine("     ILINE" + rt::EditI(line, 12));
      return false;
    }
    for (int i = 1; i < n; ++i) w[i] = kif::Bits(rec[static_cast<size_t>(p - 1 + i)]);
    std::int64_t nchar, nwr;
    IADR73(out, nchar, w, nwr, 2);
    if (s.iprsw > 2) kif::PrintLine(std::string(out.trimmed()));
    p += n;
    return true;
  };
  if (nname == 1 && !item(cname, 0)) return fail(-kif::kReferenceTooLarge);
  for (int l = 0; l < lines; ++l) {
    if (!item(text[static_cast<size_t>(l)], l + 1)) return fail(-kif::kReferenceTooLarge);
    nline = l + 1;
  }
  nline = lines;
}

// ---- Sequential reading of a data group ----

void kif::DirectGrec(std::string_view idgr, int& nw, float* buf, int& mxbuf, int& ierr) {
  State& s = S();
  std::string name = FPadded(idgr, 8);
  if (s.iprsw >= 4) PrintLine("     GREC73, IDGR: " + name);
  int ind, nref, irec;
  LOOK73(idgr, ind, nref, irec, ierr);
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    if (s.iprsw >= 1) PrintLine("     Pointer table does not exist. IDGR: " + name);
    return;
  }
  auto exhausted = [&] {
    D(ind, kIDSEQ) = D(ind, kIDSEQ2) = D(ind, kIDSEQ3) = 0;
    D(ind, kIPSEQ) = 0;
    ierr = kif::kEndOfGroupType;
    if (s.iprsw >= 1) PrintLine("     End of data group type." + name);
  };
  I8 addr = 0;
  if (irec == 5 && D(ind, kIPSEQ) > 0) {
    addr = D(ind, kIPSEQ);
    if (!s.chain_seen[ind].insert(addr).second) {
      D(ind, kIPSEQ) = 0;
      s.chain_seen.erase(ind);
      ierr = -kif::kRecordDestroyed;
      PrintLine("     Record is empty or destroyed. IDGR:" + name);
      PrintLine("     POINTER:" + rt::EditI(addr, 12) + " NWG:" + rt::EditI(0, 8));
      return;
    }
  } else {
    if (nref >= 2 && D(ind, kNWALL) <= 0) {
      ierr = kif::kTableTemporary;
      if (s.iprsw >= 1) PrintLine("     Pointer table is temporary and not completed." + name);
      return;
    }
    // Positions are walked until an entry names a record; every position
    // is visited at most once per walk.
    for (;;) {
      I8 e;
      if (nref <= 1) {
        I8 p = D(ind, kIDSEQ) + 1;
        if (p > D(ind, kNWTAB) || p < 1) return exhausted();
        D(ind, kIDSEQ) = p;
        e = D(ind, kIPTAB) + p;
      } else {
        I8 sz[3] = {D(ind, kNWALL), D(ind, kNWALL2), nref == 3 ? D(ind, kNWALL3) : 1};
        if (sz[1] <= 0 || sz[2] <= 0 || sz[0] > kMaxTableEntries / sz[1] || sz[0] * sz[1] > kMaxTableEntries / sz[2])
          return exhausted();
        I8 pos[3] = {D(ind, kIDSEQ), D(ind, kIDSEQ2), nref == 3 ? D(ind, kIDSEQ3) : 1};
        I8 order = D(ind, kISORD);
        // Index order, fastest first.
        int seq[3];
        if (nref == 2) {
          if (order == 2) {
            seq[0] = 0, seq[1] = 1;
          } else {
            seq[0] = 1, seq[1] = 0;
          }
          seq[2] = 2;
        } else if (order == 2) {
          seq[0] = 2, seq[1] = 0, seq[2] = 1;
        } else if (order == 3) {
          seq[0] = 0, seq[1] = 1, seq[2] = 2;
        } else {
          seq[0] = 2, seq[1] = 1, seq[2] = 0;
        }
        int n = nref;
        bool start = pos[0] == 0 || pos[1] == 0;
        if (start) {
          pos[0] = pos[1] = 1;
          pos[2] = 1;
        } else {
          int k = 0;
          for (; k < n; ++k) {
            int i = seq[k];
            if (pos[i] < sz[i]) {
              ++pos[i];
              break;
            }
            pos[i] = 1;
          }
          if (k == n) return exhausted();
        }
        for (int i = 0; i < n; ++i)
          if (pos[i] < 1 || pos[i] > sz[i]) return exhausted();
        D(ind, kIDSEQ) = pos[0];
        D(ind, kIDSEQ2) = pos[1];
        if (nref == 3) D(ind, kIDSEQ3) = pos[2];
        e = nref == 2 ? D(ind, kIPTAB) + (pos[0] - 1) * sz[1] + pos[1]
                      : D(ind, kIPTAB) + ((pos[0] - 1) * sz[1] + pos[1] - 1) * sz[2] + pos[2];
      }
      if (!ReadEntry(ind, e, addr)) {
        ierr = -kif::kReadTableFailed;
        PrintLine("     Error reading pointer table.");
        ClearDhs();
        return;
      }
      if (addr > 0) break;
    }
    if (irec == 5) s.chain_seen[ind] = {addr};
  }
  if (irec == 5) {
    I8 link = 0;
    if (!ReadLink(ind, addr, link)) {
      ierr = -kif::kReadDirectFailed;
      PrintLine("     Error reading addressable results file." + name);
      ClearDhs();
      return;
    }
    D(ind, kIPSEQ) = link;
    ierr = link > 0 ? kif::kMoreRecords : kif::kLastRecord;
  }
  float first = 0;
  InPlace at;
  if (const int why = ReadFirst(ind, addr, first, at)) {
    ierr = -kif::kReadDirectFailed;
    PrintLine("     Error reading addressable results file." + name + rt::EditI(nref, 8) + rt::EditI(irec, 8) +
              rt::EditI(ind, 8) + rt::EditI(D(ind, kIDSEQ), 8));
    ReadFailure(ind, why);
    return;
  }
  int n = Nint(first);
  if (n <= 0) {
    ierr = -kif::kRecordDestroyed;
    PrintLine("     Record is empty or destroyed. IDGR:" + name);
    PrintLine("     POINTER:" + rt::EditI(addr, 12) + " NWG:" + rt::EditI(n, 8));
    PrintLine("     NREF:" + rt::EditI(nref, 4) + " IREF:" + rt::EditI(D(ind, kIDSEQ), 8));
    return;
  }
  if (n > mxbuf) {
    ierr = kif::kLongerThanBuffer;
    n = mxbuf;
  }
  nw = n;
  if (const int why = ReadRecord(ind, addr, n, buf, at)) {
    ierr = -kif::kReadDirectFailed;
    PrintLine("     Error reading addressable results file." + name + rt::EditI(nref, 8) + rt::EditI(irec, 8) +
              rt::EditI(ind, 8) + rt::EditI(D(ind, kIDSEQ), 8));
    ReadFailure(ind, why);
    return;
  }
  TXFX73(idgr, D(ind, kIFTAB), buf, n);
  if (s.iprsw >= 4) PrintLine(RecordTrace(name, buf, n));
}

void kif::DirectGrem(std::string_view idgr, int& nw, const int* iref, int nref, int ipos, float* buf, int& mxbuf,
                     int& ierr) {
  State& s = S();
  std::string name = FPadded(idgr, 8);
  if (s.iprsw >= 4) PrintLine("     GREM73, IDGR: " + name + Refs(iref, nref));
  int ind, gnref, irec, look;
  LOOK73(idgr, ind, gnref, irec, look);
  if (ind == 0) {
    ierr = kif::kNoPointerTable;
    if (s.iprsw >= 1) PrintLine("     Pointer table does not exist, IDGR: " + name);
    return;
  }
  int n = gnref <= 1 ? 1 : std::min(gnref, 3);
  if (std::max(nref, 1) < n) {
    ierr = kif::kWrongReferenceCount;
    if (s.iprsw >= 1)
      PrintLine("     Wrong number of Reference values. IDGR:" + name + " NIREF:" + rt::EditI(nref, 4) +
                " NREF:" + rt::EditI(gnref, 4));
    return;
  }
  if (n >= 2 && D(ind, kNWALL) <= 0) {
    ierr = kif::kTableTemporary;
    if (s.iprsw >= 1) PrintLine("     Pointer table is temporary and not completed." + name);
    return;
  }
  I8 e = 0;
  if (!EntryAddress(ind, n, iref, true, e)) {
    ierr = kif::kOutsidePointerTable;
    if (s.iprsw >= 1)
      PrintLine("     Reference outside pointer table. IDGR: " + name + " NREF:" + rt::EditI(n, 4) +
                " IREF:" + Refs(iref, n));
    return;
  }
  I8 addr = 0;
  if (!ReadEntry(ind, e, addr)) {
    ierr = -kif::kReadTableFailed;
    PrintLine("     Error reading from pointer table. IDGR: " + name);
    ClearDhs();
    return;
  }
  if (addr <= 0) {
    ierr = kif::kRecordEmpty;
    if (s.iprsw >= 1)
      PrintLine("     Record does not exist. IDGR: " + name + " NREF:" + rt::EditI(n, 4) + " IREF:" + Refs(iref, n));
    return;
  }
  float first = 0;
  if (const int why = ReadWords(ind, addr, 1, 1, &first)) {
    ierr = -kif::kReadDirectFailed;
    PrintLine("     Error reading from results file. IDGR: " + name + Refs(iref, std::min(n, 2)));
    ReadFailure(ind, why);
    return;
  }
  int l = Nint(first);
  if (l <= 0) {
    ierr = -kif::kRecordDestroyed;
    PrintLine("     Record is empty or destroyed. IDGR:" + name);
    return;
  }
  if (ipos < 1 || ipos > l) {
    ierr = kif::kPointerOutsideRecord;
    if (s.iprsw >= 1)
      PrintLine("     Pointer is outside record size. " + name + rt::EditI(iref[0], 8) + rt::EditI(ipos, 8));
    return;
  }
  nw = l - ipos + 1;
  if (nw > mxbuf) {
    ierr = kif::kLongerThanBuffer;
    nw = mxbuf;
  }
  if (const int why = ReadWords(ind, addr, ipos, nw, buf)) {
    ierr = -kif::kReadDirectFailed;
    PrintLine("     Error reading from results file. IDGR: " + name + Refs(iref, std::min(n, 2)));
    ReadFailure(ind, why);
  }
}

// ---- Closing ----

void kif::CloseDirect(int& ierr) {
  State& s = S();
  bool out_direct = Direct(s.outfile), in_direct = Direct(s.infile);
  if (!out_direct && !in_direct) return;
  I8 none = 0;
  CHNK73("CLOS73", 0, 0, 0, none, 0, ierr);
  for (int k = s.nptab; k >= 1; --k) {
    int ind = 18 * k - 17;
    if (s.iprsw > 2)
      PrintLine("     CLOS73, Release of data group, IDGR: " + FPadded(s.ptname[static_cast<size_t>(k)], 8) +
                rt::EditI(D(ind, kNRTAB) % 10, 8) + rt::EditI(ind, 8) + rt::EditI(D(ind, kNWALL), 8));
    if (D(ind, kNWALL) < 0 && D(ind, kIATAB) > 0) {
      int e = 0;
      SLRL73(static_cast<int>(D(ind, kIATAB)), e);
      if (e < 0) {
        ierr = -kif::kNoScratchArray;
        PrintLine(" *** ERROR CLOS73, FLAG=" + rt::EditI(ierr, 6) + " Scratch array not located.");
        return;
      }
    }
    for (int w = 0; w < kDescWords; ++w) s.desc[static_cast<size_t>(ind + w)] = 0;
    s.ptname[static_cast<size_t>(k)] = std::string(8, ' ');
    s.lastpt = s.lastout = 0;
    s.nptab = k - 1;
  }
  auto close = [&](int e) {
    FileEntry& f = s.file[static_cast<size_t>(e)];
    MACL02(f.unit);
    if (DhsStatus() > 0) ClearDhs();
    f.unit = 0;
    f.form = std::string(11, ' ');
    f.supel = -1;
  };
  if (out_direct && in_direct &&
      s.file[static_cast<size_t>(s.outfile)].unit == s.file[static_cast<size_t>(s.infile)].unit) {
    int in = s.infile;
    close(s.outfile);
    FileEntry& f = s.file[static_cast<size_t>(in)];
    f.unit = 0;
    f.form = std::string(11, ' ');
    f.supel = -1;
  } else {
    if (out_direct) close(s.outfile);
    if (in_direct) close(s.infile);
  }
  if (Failed()) {
    ClearDhs();
    ierr = -kif::kCloseDirectFailed;
    PrintLine(" *** ERROR CLOS73, FLAG=" + rt::EditI(ierr, 6) + " Error closing result file.");
  }
}

namespace kif {
namespace {

// Reads every record of the tables of the current direct-access input file
// that TAKE names (by table index), their first MXBUF words, as GRES73
// reads them; with WORDS each word read must be one that a single-precision
// word holds as a finite number. False after the lines that name the first
// damaged record; a record that does not read for another reason is left to
// its reader. Positions of the walks are left at the start.
bool WalkRecords(int mxbuf, const std::function<bool(int ind)>& take, bool words) {
  State& s = S();
  if (!Direct(s.infile)) return true;
  const I8 mdf = s.file[static_cast<size_t>(s.infile)].unit;
  std::vector<float> buf(static_cast<size_t>(std::max(mxbuf, 1)));
  s.damage = 0;
  for (int k = 1; k <= s.nptab && s.damage == 0; ++k) {
    const int ind = 18 * k - 17;
    if (D(ind, kIFTAB) != mdf || !take(ind)) continue;
    const std::string name = s.ptname[static_cast<size_t>(k)];
    int ierr = 0;
    POSI73(name, 0, ierr);
    // The walk visits each position and each chained record once.
    const auto read = [&] {
      return ierr == 0 || ierr == kLongerThanBuffer || ierr == kMoreRecords || ierr == kLastRecord;
    };
    while (s.damage == 0 && read()) {
      int nw = 0, room = static_cast<int>(buf.size());
      DirectGrec(name, nw, buf.data(), room, ierr);
      if (!words || !read()) continue;
      for (int i = 0; i < std::clamp(nw, 0, room); ++i) {
        if (const int why = SingleWord(buf[static_cast<size_t>(i)])) {
          ReadFailure(ind, why);
          break;
        }
      }
    }
    POSI73(name, 0, ierr);
  }
  return s.damage == 0;
}

}  // namespace
}  // namespace kif

bool kif::DoubleRecordsRead(int mxbuf) {
  return WalkRecords(
      mxbuf, [](int ind) { return IsDouble(ind); }, false);
}

bool kif::NumberRecordsRead(std::span<const std::string_view> groups, int mxbuf) {
  const State& s = S();
  return WalkRecords(
      mxbuf,
      [&](int ind) {
        const std::string_view key = FTrim(GroupKey(s.ptname[static_cast<size_t>((ind + 17) / 18)]));
        return !IsDouble(ind) &&
               std::any_of(groups.begin(), groups.end(), [&](std::string_view g) { return FTrim(GroupKey(g)) == key; });
      },
      true);
}
