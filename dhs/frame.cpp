// DHS frame: parameters, work array, opening of the DHS, version text,
// set-up header records and the submatrix copy.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dhs/dhs_internal.h"
#include "dhs/dhs_testing.h"
#include "print/page_print.h"
#include "runtime/system/assert.h"
#include "runtime/system/kept_pages.h"
#include "runtime/system/units.h"

namespace dhs {

// Holds the module's one state object and the code that prepares it: the sizing and clearing of
// the work array, the links of the buffer chains, parameter access, the opening of the system and
// a separate submatrix copy. Nearly everything works on the object behind S(), so callers set
// parameters through IDHS00 before OPEN00 uses them. OPEN00 writes the header words, checks its
// arguments, then runs the openers in a fixed order and stops at the first that leaves a negative
// IERR. SCRH00 comes last and writes the first header records of a new run.
State g_state;

// The data follows the three packet words, and IBUF starts at word -8, so buffer P = 20 has its
// data at position 31 of the vector. The whole block of NWR words must fit; otherwise the caller
// gets a zeroed spare block and bad_index is set, and what it writes there never reaches IBUF. The
// pointer holds only until the array is resized.
I8* DATA(I8 p) {
  State& s = S();
  I8 k = p + 3 + 8;
  if (k < 0 || k + s.nwr > static_cast<I8>(s.buf.size())) {
    s.bad_index = true;
    s.sink_data.assign(static_cast<size_t>(std::max<I8>(s.nwr, 1)), 0);
    return s.sink_data.data();
  }
  return s.buf.data() + k;
}

// The chain rule: a buffer on a chain is its successor's predecessor and its
// predecessor's successor, and so is every chain's head.
void Unlink(I8 p) {
  // Both neighbours are checked before any link changes. When P is alone on its chain, N and Q are
  // both the head, which ends up linked to itself: that is the form of an empty chain. P's own
  // links keep their old values, so P must be linked again before it is unlinked again.
  I8 n = NEXT_LINK(p), q = PREV_LINK(p);
  VERGOL_ASSERT(n > 0 && q > 0 && NEXT_LINK(q) == p && PREV_LINK(n) == p);
  NEXT_LINK(q) = n;
  PREV_LINK(n) = q;
}

// The head must already be linked, to itself if the chain is empty. With H = 19 empty and P = 100,
// F is 19, so both links of P and both links of the head come to name each other without a special
// case.
void LinkFront(I8 h, I8 p) {
  I8 f = NEXT_LINK(h);
  VERGOL_ASSERT(f > 0 && PREV_LINK(f) == h);
  NEXT_LINK(p) = f;
  PREV_LINK(p) = h;
  PREV_LINK(f) = p;
  NEXT_LINK(h) = p;
}

// Mirror of LinkFront: P goes between the last buffer and the head. On an empty chain L is the
// head itself and both functions give the same result.
void LinkTail(I8 h, I8 p) {
  I8 l = PREV_LINK(h);
  VERGOL_ASSERT(l > 0 && NEXT_LINK(l) == h);
  NEXT_LINK(p) = h;
  PREV_LINK(p) = l;
  NEXT_LINK(l) = p;
  PREV_LINK(h) = p;
}

void SizeWorkArea() {
  State& s = S();
  I8 top = s.lengt;
  if (s.ext_last > 0) {
    // The link words of the first extended buffer start at ext_firstp - 2, and that word must lie
    // above LENGT. With LENGT = 1000 a first buffer at 1003 stays usable, while one at 1002 does
    // not.
    if (s.ext_firstp - 2 <= s.lengt) {
      // The work area grew over the extended area: it is no longer usable.
      s.ext_firstp = s.ext_last = 0;
    } else {
      top = std::max(top, s.ext_last + 2);
    }
  }
  // Words -8 to TOP make TOP + 9 words: LENGT = 100 without an extended area needs 109.
  size_t need = static_cast<size_t>(top + 8 + 1);
  // The array only grows here. Growing may move it, so references from B and pointers from DATA
  // taken earlier must not be used afterwards.
  if (s.buf.size() < need) s.buf.resize(need, 0);
  B(-8) = s.lengt;
  B(0) = kNwfe;
}

void ClearWorkArea() {
  State& s = S();
  // Words the area grows by come zeroed: only the words it had are cleared.
  const size_t had = s.buf.size();
  SizeWorkArea();
  // Word 1 lies at position 9, so the header words -8 to 0 are left alone. If the array had 50
  // words and LENGT is 100, only positions 9 to 49 need clearing.
  const size_t end = std::min(had, static_cast<size_t>(9 + s.lengt));
  if (end > 9) std::fill(s.buf.begin() + 9, s.buf.begin() + static_cast<std::ptrdiff_t>(end), 0);
  // The table's keys are the OWNER and ADDR words of the buffers, which have just been zeroed, so
  // its entries can no longer be matched.
  HeldClear();
}

void Put(std::string_view line) { rt::WriteLine(static_cast<int>(S().iw), line); }

void Blank(int n) {
  for (int i = 0; i < n; ++i) Put("");
}

// A value too wide for its field becomes asterisks, as in Fortran: 1234.5 with W = 5 and D = 1
// needs six characters and gives "*****". Output is cut at 63 characters, which is still too wide
// for a W below 63, so huge values end as asterisks too.
std::string Fw(double v, int w, int d) {
  char b[64];
  std::snprintf(b, sizeof b, "%*.*f", w, d, v);
  std::string t = b;
  if (static_cast<int>(t.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return t;
}

void Wr(std::string_view line) {
  std::string t = FPadded(line, 132);
  WRLINE(t, 132);
}

I8& Ibuf(I8 index) { return B(index); }

void SetLogUnit(I8 unit) { S().log_unit = unit; }

void ResetForTests() {
  // Must come before the state is replaced, as the table of open descriptors goes with it.
  CloseAllDescriptors();
  const I8 epoch = S().epoch;
  std::vector<I8> room = std::move(S().buf);
  room.clear();
  S() = State();
  S().buf = std::move(room);  // empty, its memory kept for the next start
  // A fresh state would restart the count at 0, and a view made earlier could then match it by
  // chance.
  S().epoch = epoch + 1;
}

namespace {
// The mappings of the open direct files dropped (they are made again as
// words are read; a kept copy holding one could outlive it).
void UnmapAll() {
  for (int fd : S().descriptors.numbers())
    if (Descriptor* d = S().descriptors.find(fd)) Unmap(*d);
}
}  // namespace

std::function<bool()> SnapshotForTests() {
  // The work array is kept page by page, the rest whole.
  UnmapAll();
  // The array is moved out while the state is copied, so the copy holds none of it. Moving a
  // vector keeps its memory in place, so the address taken below is the one the array had before.
  std::vector<I8> buf = std::move(S().buf);
  State kept = S();
  S().buf = std::move(buf);
  const I8* const data = S().buf.data();
  const std::size_t size = S().buf.size();
  return [kept, data, size, pages = rt::KeepPagesForTests(S().buf.data(), size * sizeof(I8))] {
    // The pages are put back at their old address, so a work array that has since moved or changed
    // size cannot be restored; the caller gets false and the state is untouched.
    if (S().buf.data() != data || S().buf.size() != size) return false;
    const I8 epoch = std::max(S().epoch, kept.epoch);
    UnmapAll();
    // The kept state has an empty array. Without moving the live one aside, the assignment would
    // lose the memory that the pages are restored into.
    std::vector<I8> buf = std::move(S().buf);
    S() = kept;
    S().buf = std::move(buf);
    pages();
    S().epoch = epoch + 1;  // no view taken since holds
    return true;
  };
}

namespace test {
void InjectWriteErrno(int err, int after) {
  S().inject_errno = err;
  S().inject_after = after;
}
void SetBlockLookup(I8 (*lookup)(I8 k, I8 ist, I8& u)) { S().block_lookup = lookup; }
void FailMdWrite(int after) { S().fail_md_after = after; }
}  // namespace test

namespace {

std::string Name6(std::string_view n) { return FPadded(n, 6); }

void PrintSet(std::string_view name, I8 v) {
  State& s = S();
  std::string l;
  if (name == "IERR")
    l = "Error Flag:        IERR =" + rt::EditI(v, 3);
  else if (name == "IW")
    l = "Print unit:        IW     =" + rt::EditI(v, 6);
  else if (name == "MAXSUB")
    l = "Submatrix size:    MAXSUB =" + rt::EditI(v, 6);
  else if (name == "NWORK")
    l = "Real work area:    NWORK  =" + rt::EditI(v, 8);
  else if (name == "NIWORK")
    l = "Integer work area: NIWORK =" + rt::EditI(v, 8);
  else if (name == "LENGT")
    l = "Buffer area:       LENGT  =" + rt::EditI(v, 12);
  else if (name == "NWR")
    l = "Buffer size:       NWR    =" + rt::EditI(v, 6);
  else if (name == "LENEXT")
    l = "Extended buffer:   LENEXT =" + rt::EditI(v, 12);
  else if (name == "DIRTRA")
    l = "Direct transfer:   IDRTRA =" + rt::EditI(v, 6);
  else if (name == "LZERO") {
    // Reads the state and not V, so the new value has to be stored before PrintSet is called, as
    // IDHS00 does.
    if (s.lzero == 0)
      l = "Files Not cleared: LZERO  = F";
    else
      l = "Zeroing of files:  IZERO  =" + rt::EditI(s.izero, 10);
  }
  if (!l.empty()) Put("     " + l);
}

void OpenTrace(I8 ncda, I8 nmdf, I8 nsf, I8 nwr, const I8* mnwsr, const I8* mnws, const I8* mcdfu, const I8* mmdfu,
               const I8* msfu) {
  Put("     ENTERING OPEN00 : NCDA=" + rt::EditI(ncda, 4) + " NMDF=" + rt::EditI(nmdf, 4) +
      " NSF=" + rt::EditI(nsf, 4) + " NWR=" + rt::EditI(nwr, 5));
  // Prints 20 values to a line: 45 values give lines of 20, 20 and 5. After an exact multiple of
  // 20 nothing is left over, so no empty line follows.
  auto list = [](const char* name, const I8* v, I8 n) {
    if (n <= 0 || v == nullptr) return;
    Put(std::string("     ") + name);
    std::string l;
    for (I8 i = 0; i < n; ++i) {
      l += rt::EditI(v[i], 6);
      if ((i + 1) % 20 == 0) {
        Put("     " + l);
        l.clear();
      }
    }
    if (!l.empty()) Put("     " + l);
  };
  list(" MNWSR=", mnwsr, nsf);
  list(" MNWS=", mnws, nmdf);
  if (ncda > 0) list(" MCDFU=", mcdfu, 2);
  list(" MMDFU=", mmdfu, nmdf);
  list(" MSFU=", msfu, nsf);
}

}  // namespace

}  // namespace dhs

using namespace dhs;

void IDLE00() {}

// The text has 7 + 7 + 1 + 11 + 3 = 29 characters and fits the 30 of version_text.
void VTXT00(FText text) {
  // Module "TIRPELD", version "8.3-11", date " 9-MAR-2009".
  std::string t = "TIRPEL " + FPadded("8.3-11", 7) + "/" + " 9-MAR-2009" + "/DP";
  text.assign(t);
}

// IOP 1 sets the parameter from IPAR and 2 gets it into IPAR. Refusals are only printed: they do
// not touch IERR, and IPAR keeps its value. IERR and the IPSW switches are answered before the
// table is built.
void IDHS00(std::string_view cpar, I8& ipar, I8 iop) {
  State& s = S();
  // Called around every transfer by the toolkits: no heap work here.
  const std::string_view name = FTrim(cpar);
  if (s.ipswal > 2)
    Put("Entering IDHS00: CPAR=" + Name6(name) + " IPAR=" + rt::EditI(ipar, 10) + " IOP=" + rt::EditI(iop, 4));
  auto done = [&] {
    if (s.ipswal > 2)
      Put("Leaving IDHS00: CPAR=" + Name6(name) + " IPAR=" + rt::EditI(ipar, 10) + " IOP=" + rt::EditI(iop, 4));
  };
  if (iop != 1 && iop != 2) {
    Put("Option value not recognized :" + rt::EditI(iop, 10));
    done();
    return;
  }
  bool set = iop == 1;
  if (name == "IERR") {  // the common case
    if (set) {
      s.ierr = ipar;
      PrintSet(name, ipar);
    } else {
      ipar = s.ierr;
    }
    done();
    return;
  }
  if (name.size() >= 4 && name.compare(0, 4, "IPSW") == 0) {
    static constexpr std::string_view sw[] = {"IPSW01", "IPSW02", "IPSW03", "IPSW04", "IPSW05",
                                              "IPSW06", "IPSW07", "IPSW08", "IPSW09"};
    I8* v = nullptr;
    for (int i = 0; i < 9; ++i)
      if (name == sw[i]) v = &s.ipsw[static_cast<size_t>(i)];
    if (name == "IPSWCD") v = &s.ipswcd;
    if (name == "IPSWMD") v = &s.ipswmd;
    if (name == "IPSWAL") v = &s.ipswal;
    if (name == "IPSWSA") v = &s.ipswsa;
    // A name that begins with IPSW but matches no switch leaves V null; the call then ends with
    // nothing changed and no message.
    if (v) {
      if (set)
        *v = ipar;
      else
        ipar = *v;
    }
    done();
    return;
  }
  struct P {
    std::string_view n;
    I8* v;
    bool settable;
    bool printed;
    int logical;  // 1: only 0 or 1 accepted
  };
  // Values of the header words that are got only.
  I8 nmdf = 0, nsf = 0, ncdf = 0;
  const bool header = name == "NMDF" || name == "NSF" || name == "NCDF";
  // Before the work array exists the counts read as 0; going through B would set bad_index.
  if (header && !s.buf.empty()) {
    nmdf = NMDF();
    nsf = NSF();
    ncdf = NCDF();
  }
  // Built on each call because three rows point at this call's copies of header words. Those rows
  // are not settable, so the header cannot be changed from here.
  const P table[] = {
      {"IERR", &s.ierr, true, true, 0},    {"IW", &s.iw, true, true, 0},         {"MAXSUB", &s.maxsub, true, true, 0},
      {"NWORK", &s.nwork, true, true, 0},  {"NIWORK", &s.niwork, true, true, 0}, {"LENGT", &s.lengt, true, true, 0},
      {"NWR", &s.nwr, true, true, 0},      {"NMDF", &nmdf, false, false, 0},     {"NSF", &nsf, false, false, 0},
      {"NCDF", &ncdf, false, false, 0},    {"NCDA", &s.ncda, false, false, 0},   {"NWS", &s.nws, true, false, 0},
      {"NIPRL", &s.niprl, true, false, 0}, {"LENEXT", &s.lenext, true, true, 0}, {"NBYIN", &s.nbyin, true, false, 0},
      {"LMASY", &s.lmasy, true, false, 1}, {"LASY", &s.lasy, true, false, 1},    {"LZERO", &s.lzero, true, true, 1},
      {"IZERO", &s.izero, true, false, 0}, {"DIRTRA", &s.dirtra, true, true, 0}, {"FSAVE", &s.fsave, true, false, 0},
      {"NSPI", &s.nspi, true, false, 0},   {"MEMA", &s.mema, true, false, 0},    {"MEMH", &s.memh, true, false, 0},
      {"MEMR", &s.memr, true, false, 0},   {"MEMP", &s.memp, true, false, 0},    {"MEMV", &s.memv, true, false, 0},
  };
  for (const P& p : table) {
    if (name != p.n) continue;
    if (!set) {
      // A logical parameter is always returned as 0 or 1, whatever non-zero value is stored.
      ipar = p.logical ? (*p.v != 0 ? 1 : 0) : *p.v;
      done();
      return;
    }
    // Leaves the loop for the refusal below, which a set of an unknown name also reaches; both get
    // the same message.
    if (!p.settable) break;
    if (p.logical && ipar != 0 && ipar != 1) {
      done();
      return;
    }
    *p.v = ipar;
    if (p.printed) PrintSet(p.n, ipar);
    done();
    return;
  }
  if (set)
    Put("Not allowed to change parameter: " + std::string(name));
  else
    Put("Parameter name not recognized :" + std::string(name));
  Blank(2);
  Put(" *** ERROR return from IDHS00 ***");
  done();
}

// NSF and NWR are also results: NSF comes back without its restart sign and NWR as the block size
// in force. Success or failure is told by IERR in the state.
void OPEN00(I8 ncda, I8 nmdf, I8& nsf, I8& nwr, I8* mnwsr, I8* mnws, const I8* mcdfu, const I8* mmdfu, const I8* msfu) {
  State& s = S();
  ++s.epoch;
  s.ierr = 0;
  FText vt(s.version_text);
  VTXT00(vt);
  s.restart = false;
  // A negative count asks for a restart: -3 means restart with three SAVE-files. Zero has no sign,
  // so a run without SAVE-files always opens as new.
  if (nsf < 0) {
    s.restart = true;
    nsf = -nsf;
  }
  if (s.ipswal >= 0) {
    Put("1    CONTROL INFORMATION FROM TIRPEL DATA HANDLING SYSTEM.");
    Put("     " + std::string(53, '*'));
    Put("");
    Put("     Subroutine library version : " + s.version_text);
  }
  if (s.ipswal > 2) OpenTrace(ncda, nmdf, nsf, nwr, mnwsr, mnws, mcdfu, mmdfu, msfu);
  s.ncda = ncda;
  s.lib_counter = std::max<I8>(s.lib_counter, 3);
  // Nine words are just enough for words -8 to 0; with fewer, the header writes below would go to
  // the sink.
  if (s.buf.size() < 9) s.buf.assign(9, 0);
  B(-8) = s.lengt;
  B(0) = kNwfe;
  NEXT() = 0;
  NMDF() = 0;
  NSF() = 0;
  NCDF() = 0;
  // An NWR of 1 or less means that the caller leaves the size to the parameter; a larger one
  // replaces the parameter.
  if (nwr <= 1)
    nwr = s.nwr;
  else
    s.nwr = nwr;
  NWR_W() = s.nwr;
  if (s.ipswal >= 0) Put("     ");

  auto fail = [&](I8 code) {
    s.ierr = code;
    Blank(3);
    Put(" *** ERROR RETURN FROM OPEN00 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(code, 3));
    OpenTrace(ncda, nmdf, nsf, nwr, mnwsr, mnws, mcdfu, mmdfu, msfu);
    if (s.ipswal > 2) Put("LEAVING OPEN00");
    IDLE00();
  };
  if (ncda < 0 || ncda > 200) return fail(dhs::kBadCdArrayCount);
  if (nmdf < 0 || nmdf > 25) return fail(dhs::kBadMdFileCount);
  if (nsf < 0 || nsf > 25) return fail(dhs::kBadSaveFileCount);
  bool buffered = ncda > 0;
  for (I8 i = 0; i < nmdf; ++i)
    if (mnws[i] > 0) buffered = true;
  // The block size matters only when there are CD-arrays or an MD-file with a positive MNWS;
  // without them any NWR passes.
  if (buffered && !(s.nwr > 0 && s.nwr < s.lengt)) return fail(dhs::kBadBlockSizeArg);
  // With the default NIWORK of 1000000 the longest record is 499944, since 2 * 499944 + 111 =
  // 999999.
  for (I8 i = 0; i < nsf; ++i)
    if (!(mnwsr[i] > 0 && 2 * mnwsr[i] + 111 <= s.niwork)) return fail(dhs::kBadSaveRecord);
  if (ncda > 0 && (mcdfu[0] < 0 || mcdfu[1] < 0)) return fail(dhs::kBadCdUnits);
  for (I8 i = 0; i < nmdf; ++i)
    if (mmdfu[i] <= 0 && ncda < 10) return fail(dhs::kBadCdArrayCount);
  // Keeps at least one word, so that data() points at storage even without MD-files. The same
  // array goes to MDOP00 and later to the allocation and header steps.
  std::vector<I8> lmax(static_cast<size_t>(std::max<I8>(nmdf, 1)), 0);
  if (nmdf > 0) {
    MDOP00(nmdf, nwr, mnws, mmdfu, lmax.data());
    // The opener's own negative code is replaced by -1 in IERR.
    if (s.ierr < 0) return fail(-1);
  }
  if (s.ipswal >= 0) Put("     ");
  nwr = s.nwr;
  if (nsf > 0) {
    SAOP00(nsf, mnwsr, msfu);
    if (s.ierr < 0) return fail(-1);
    if (s.ipswal >= 0) Put("     ");
  }
  if (ncda > 0) {
    I8 n = s.restart ? -ncda : ncda;
    CDOP00(n, s.nwr, mcdfu);
    if (s.ierr < 0) return fail(-1);
  }
  BUOP01();
  if (s.ierr < 0) return fail(-1);
  if (ncda > 0 && mcdfu[0] > 0 && mcdfu[1] > 0) {
    if (s.restart)
      ALRE03(s.nwr, mmdfu, lmax.data());
    else
      ALOP03(s.nwr, mmdfu, lmax.data());
    if (s.ierr < 0) return fail(-1);
    if (s.ipswal >= 0) Put("     ");
  }
  // SCRH00 writes from the first word of each file, so on a restart it would overwrite the header
  // records already there.
  if (ncda > 0 && !s.restart) {
    SCRH00(s.nwr, mmdfu, lmax.data());
    if (s.ierr < 0) return fail(-1);
    if (s.ipswal >= 0) Put("     ");
  }
  nwr = s.nwr;
  if (s.ipswal > 2) Put("LEAVING OPEN00");
}

void SCRH00(I8 /*nwr*/, const I8* /*mmdfu*/, const I8* /*lmax*/) {
  State& s = S();
  if (s.ierr < 0) return;
  for (I8 f = 1; f <= NMDF(); ++f) {
    I8 k = kNwfe * f;
    // Only files that are not open are passed over; a protected one, with a negative KMAX, goes
    // on.
    if (KMAX(k) == 0) continue;
    I8 pos = 1;
    // Records lie back to back: POS moves on by the record's length, and only after a write that
    // succeeded.
    auto put_record = [&](std::string_view name, const std::vector<std::int32_t>& values) {
      std::vector<std::int32_t> rec = PackName(name);
      rec.insert(rec.end(), values.begin(), values.end());
      if (HeaderWrite(f, pos, static_cast<I8>(rec.size()), rec.data())) pos += static_cast<I8>(rec.size());
    };
    // The first value of each record counts the values including itself: 6 here, 5 for IEND, and
    // 10 * NSPI + 1 for ALLOCATE, which is 21 with NSPI = 2.
    put_record("SCRATCH ", {6, static_cast<std::int32_t>(MRC(k)), static_cast<std::int32_t>(NIPREA(k)),
                            static_cast<std::int32_t>(s.nspi), 0, 0});
    // File F has its account words at 10F + 1 to 10F + 10 of CD-array 10, so file 2 uses 21 to 30.
    // The record is written only when the first of them is positive.
    if (s.ncda >= 10 && ICDR00(10, 10 * f + 1) > 0) {
      std::vector<std::int32_t> v = {static_cast<std::int32_t>(10 * s.nspi + 1)};
      for (int w = 1; w <= 10; ++w) {
        I8 a = ICDR00(10, 10 * f + w);
        AppendAccountWord(v, a, s.nspi);
      }
      put_record("ALLOCATE", v);
    }
    put_record("IEND    ", {5, 0, 0, 0, 0});
    if (s.ierr < 0) return;
  }
}

// Copies the MB by NB block whose first element is A(IA,JA), counted from 1, into B packed without
// gaps. Both matrices are stored by columns and must not overlap. The result code goes to the
// argument and not to the state's IERR.
void EXTM11(const double* a, double* b, I8 ma, I8 na, I8 mb, I8 nb, I8 ia, I8 ja, I8& ierr) {
  State& s = S();
  ierr = 0;
  std::string vals =
      rt::EditI(ma, 5) + rt::EditI(na, 5) + rt::EditI(mb, 5) + rt::EditI(nb, 5) + rt::EditI(ia, 5) + rt::EditI(ja, 5);
  if (s.ipsw[0] > 0) {
    Put("");
    Put(" ENTERING TIRPEL ROUTINE EXTM11 WITH MA,NA,MB,NB,IA,JA=" + vals);
    Put("");
  }
  // Empty sizes are errors too. With MA = 10 and MB = 4 the largest IA is 7.
  bool ok = ma > 0 && na > 0 && mb > 0 && nb > 0 && ia > 0 && ja > 0 && ia + mb - 1 <= ma && ja + nb - 1 <= na;
  if (!ok) {
    ierr = dhs::kFailed;
    Put("");
    Put(" *** ERROR RETURN FROM TIRPEL ROUTINE EXTM11 ***");
    Put("     ERROR FLAG IERR = " + rt::EditI(ierr, 4));
    Put("");
    Put(" ENTERING TIRPEL ROUTINE EXTM11 WITH MA,NA,MB,NB,IA,JA=" + vals);
    return;
  }
  // One copy per column. With MA = 10, MB = 4, IA = 3 and JA = 2 the first column goes from a[12]
  // to b[0] and the next from a[22] to b[4].
  for (I8 j = 0; j < nb; ++j)
    std::memcpy(b + j * mb, a + (ja - 1 + j) * ma + (ia - 1), static_cast<size_t>(mb) * sizeof(double));
  if (s.ipsw[0] > 0) {
    Put("");
    Put(" LEAVING TIRPEL ROUTINE EXTM11 WITH MA,NA,MB,NB,IA,JA=" + vals);
    Put("");
  }
}
