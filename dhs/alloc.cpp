// Allocation accounts of MD-files kept in CD-array 10, allocation and release
// of file areas in whole granules, and areas of CD-arrays.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "dhs/dhs_internal.h"

namespace dhs {

namespace {

I8 Cd(I8 el) { return ICDR00(10, el); }

void CdSet(I8 el, I8 v) {
  I8 ip = el;
  NCDW01(10, ip, 1, &v);
}

// Writes in parts of at most ten elements and stops once the error flag is negative. The loop does
// not move ip itself: it relies on NCDW01 to advance it past each part.
void CdSetRun(I8 el, const std::vector<I8>& v) {
  I8 ip = el;
  for (size_t i = 0; i < v.size() && S().ierr >= 0; i += 10) {
    I8 n = static_cast<I8>(std::min<size_t>(10, v.size() - i));
    std::vector<I8> part(v.begin() + static_cast<long>(i), v.begin() + static_cast<long>(i) + n);
    NCDW01(10, ip, n, part.data());
  }
}

}  // namespace

// Word K (1 to 10) of file J's account is element 10 * J + K, so file 2 has elements 21 to 30.
// Word 1 is the flag (0 none, 3 protected), 2 the place of the account in the file, 3 and 4 the
// start and end of the hole, 5 the end of the used area, 6 the limit, 7 the lowest position to
// hand out, 8 the first record of the free-area list. Ends and limit are exclusive.
I8 AccountWord(I8 j, int k) { return Cd(10 * j + k); }
void SetAccountWord(I8 j, int k, I8 v) { CdSet(10 * j + k, v); }

}  // namespace dhs

using namespace dhs;

namespace {

// First element after the accounts. From here on there is one next-free pointer for each CD-array;
// array 10's own is at LFF + 9. With 2 files LFF is 31.
I8 Lff() { return 10 * NMDF() + 11; }

// Folds a negative error flag to -1 before reporting it, then calls IDLE00. Callers return right
// after it.
void AccountFail(const char* name) {
  State& s = S();
  s.ierr = s.ierr < 0 ? -1 : s.ierr;
  Blank(3);
  Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
  Put("");
  Put("     ERROR FLAG =" + rt::EditI(s.ierr, 3));
  IDLE00();
}

}  // namespace

// Builds the head of CD-array 10 in memory: the constants in elements 1, 2 and 10, the accounts,
// the pointers of the CD-arrays, and one empty list record for each file with mmdfu above 0. mmdfu
// and lmax must hold NMDF() entries. Files without mmdfu keep flag 0 and so count as having no
// account.
void ALOP03(I8 nwr, const I8* mmdfu, const I8* lmax) {
  State& s = S();
  if (s.ierr < 0) return;
  I8 r = nwr - 3;
  I8 lff = Lff();
  I8 nmdf = NMDF(), ncda = s.ncda;
  // R is the length of a list record and a divisor below, so it must be positive.
  if (r <= 0) {
    s.ierr = dhs::kFailed;
    return AccountFail("ALOP03");
  }
  // Rounds the head up to whole list records. With 2 files and 10 CD-arrays the head has 40
  // elements; for R = 16 that is (39 / 16 + 1) * 16 + 1 = 49, and the next record starts at 65.
  I8 p0 = r * ((lff + ncda - 2) / r + 1) + 1;
  I8 p = p0;
  std::vector<I8> el(static_cast<size_t>(lff + ncda - 1), 0);  // elements 1 .. LFF+NCDA-1
  el[0] = nwr;
  el[1] = r;
  el[9] = lff;
  for (I8 j = 1; j <= nmdf; ++j) {
    I8* a = &el[static_cast<size_t>(10 * j)];
    if (mmdfu[j - 1] > 0) {
      a[0] = 1;
      a[7] = p;
      p += r;
    }
    // The used area starts after the first NWR words, so these are not handed out.
    a[4] = a[6] = nwr + 1;
    a[5] = lmax[j - 1] + 1;
  }
  for (I8 i = 0; i < ncda; ++i) el[static_cast<size_t>(lff - 1 + i)] = 1;
  el.resize(static_cast<size_t>(p - 1), 0);  // the list records start empty
  CdSetRun(1, el);
  // Must follow the run above, which wrote 1 into this pointer as into the others. It now stands
  // behind the list records, so IACD03 will not give them away.
  CdSet(lff + 9, p);
  if (s.ierr < 0) {
    s.ierr = dhs::kFailed;
    return AccountFail("ALOP03");
  }
  if (s.ipswal >= 0) {
    Put("     ALLOCATION ACCOUNT OPENED FOR" + rt::EditI(ncda, 4) + " CD-ARRAYS");
    for (I8 j = 1; j <= nmdf; ++j)
      if (mmdfu[j - 1] > 0) Put("     ALLOCATION ACCOUNT OPENED FOR MD-FILE NO." + rt::EditI(j, 4));
  }
}

// Recomputes the limits after a change of the file lengths. Here the length is divided by the
// words of a unit, MDPR02: a length of 1000 with 2 gives a limit of 501. Without CD-array 10 there
// are no accounts and nothing is done.
void ALRE03(I8 nwr, const I8* mmdfu, const I8* lmax) {
  State& s = S();
  if (s.ierr < 0 || s.ncda < 10) return;
  CdSet(2, nwr - 3);
  for (I8 j = 1; j <= NMDF(); ++j) {
    if (lmax[j - 1] > 0 && mmdfu[j - 1] > 0) {
      I8 w = MDPR02(j);
      if (w <= 0) w = 1;
      SetAccountWord(j, 6, lmax[j - 1] / w + 1);
    }
  }
  if (s.ierr < 0) {
    s.ierr = dhs::kFailed;
    return AccountFail("ALRE03");
  }
  if (s.ipswal >= 0)
    for (I8 j = 1; j <= NMDF(); ++j)
      if (mmdfu[j - 1] > 0) Put("     ALLOCATION ACCOUNT MODIFIED FOR MD-FILE NO." + rt::EditI(j, 4));
}

namespace {

// Writes the account of file j into CD-array 10.
void PutAccount(I8 j, const std::array<I8, 10>& a) {
  std::vector<I8> v(a.begin(), a.end());
  CdSetRun(10 * j + 1, v);
}

std::array<I8, 10> GetAccount(I8 j) {
  std::array<I8, 10> a{};
  for (int k = 0; k < 10; ++k) a[static_cast<size_t>(k)] = AccountWord(j, k + 1);
  return a;
}

// The account gets a new, empty list record at Q.
void NewListRecord(I8 j, std::array<I8, 10> a, I8 q) {
  // A comes by value, so the caller's copy keeps its old word 8. The pointer of CD-array 10 moves
  // past the record in the same step; if it did not, the next reservation would overlap the list.
  State& s = S();
  I8 r = s.nwr - 3;
  a[7] = q;
  PutAccount(j, a);
  I8 ip = q;
  CDAC01(10, ip, r, 0);
  CdSet(Lff() + 9, q + r);
}

// Writes the allocation record of file j at single word ipos.
void WriteAllocRecord(I8 j, I8& ipos, const std::array<I8, 10>& a) {
  // The length word counts itself and the ten numbers, 10 * nspi + 1. ipos moves on just when the
  // write succeeds.
  State& s = S();
  std::vector<std::int32_t> rec = PackName("ALLOCATE");
  rec.push_back(static_cast<std::int32_t>(10 * s.nspi + 1));
  for (I8 v : a) {
    AppendAccountWord(rec, v, s.nspi);
  }
  if (HeaderWrite(j, ipos, static_cast<I8>(rec.size()), rec.data())) ipos += static_cast<I8>(rec.size());
}

// Reads a record-name header at single word ipos: the name, NWH and the
// length word. False on a read failure.
bool ReadRecordHead(I8 j, I8 ipos, std::string& name, I8& nwh, I8& n) {
  // The first word holds 256 times the number of characters plus NWH; the name fills the words up
  // to NWH, and the length word follows at w[NWH]. A first word that cannot be a header gives an
  // empty name and True. So does a failed read that leaves the error flag at zero or above, as
  // long as the caller passed an empty name.
  State& s = S();
  std::int32_t w[6] = {};
  if (!HeaderRead(j, ipos, 6, w)) return s.ierr >= 0;
  nwh = w[0] % 256;
  I8 nch = w[0] / 256;
  if (nwh < 2 || nwh > 4) {
    name.clear();
    n = 0;
    return true;
  }
  if (DescriptorSwapped(INDU_OF(kNwfe * j))) SwapBytes(w + 1, nwh - 1, 4);
  name = UnpackName(w, nwh, nch);
  n = w[nwh];
  return true;
}

// Reads the ten account words at single word ipos (advanced past them).
bool ReadAccountWords(I8 j, I8& ipos, I8 q, std::array<I8, 10>& a) {
  // Q is the number of 32-bit words for each account number in the file. For a swapped file the
  // first word of a pair is the high half: 1 and 5 give 4294967301. ipos stays where it was when
  // the read fails.
  std::vector<std::int32_t> w(static_cast<size_t>(10 * q));
  if (!HeaderRead(j, ipos, 10 * q, w.data())) return false;
  ipos += 10 * q;
  bool swapped = DescriptorSwapped(INDU_OF(kNwfe * j));
  for (int k = 0; k < 10; ++k) {
    if (q == 1) {
      a[static_cast<size_t>(k)] = w[static_cast<size_t>(k)];
    } else if (swapped) {
      a[static_cast<size_t>(k)] =
          static_cast<I8>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(w[2 * k])) << 32) |
                          static_cast<std::uint32_t>(w[2 * k + 1]));
    } else {
      std::memcpy(&a[static_cast<size_t>(k)], &w[static_cast<size_t>(2 * k)], 8);
    }
  }
  return true;
}

// An account read from a file is taken only when its words can describe the
// file: the header words are never handed out, the held area lies below the
// top, and the top below the limit IPL2.
bool SoundAccount(const std::array<I8, 10>& a, I8 ipl2, I8 nwr) {
  // The hole may be absent, with both ends 0, or must be a real area inside the used part. With
  // NWR = 512 and a used end of 801, a hole from 600 to 700 passes, while one from 600 to 900 or
  // from 100 to 200 is refused.
  I8 lo = nwr + 1, s = a[2], e = a[3], ipl1 = a[4], iplu = a[6];
  if (ipl1 < lo || ipl1 > ipl2 || iplu < lo) return false;
  return (s == 0 && e == 0) || (s >= lo && s < e && e <= ipl1);
}

// A damaged account is refused: the file keeps no account, so nothing is
// handed out over its data and nothing is written back at its close.
void Damaged(I8 ifile) {
  State& s = S();
  for (int k = 1; k <= 10; ++k) SetAccountWord(ifile, k, 0);
  Put("     MD-FILE" + rt::EditI(ifile, 5) + " ALLOCATION ACCOUNT IS DAMAGED");
  s.ierr = dhs::kFailed;
  AccountFail("ALMD03");
}

}  // namespace

// Opens the account of one file according to its status. New files get a fresh account, written to
// the file at IPOS; OLD, READ and RESTART read the record found there. IPOS is moved past what was
// read or written. MAXLEN is replaced when an account stored in 32-bit numbers is opened where
// integers take two words.
void ALMD03(I8 ifile, I8 nwr, I8 iunit, I8& maxlen, std::string_view status, I8& ipos) {
  State& s = S();
  if (s.ierr < 0) return;
  I8 r = nwr - 3;
  (void)r;
  std::string st(FTrim(status));
  I8 q_el = 0;
  if (st != "RESTART") {
    // The next free element of CD-array 10, where a new list record will go. RESTART reuses the
    // records it has and does not need it.
    q_el = Cd(Lff() + 9);
    if (s.ierr < 0) {
      s.ierr = dhs::kFailed;
      return AccountFail("ALMD03");
    }
  }
  std::array<I8, 10> zero{};
  // Clears the account and puts the pointer back as it was read, so no list record is used up.
  auto no_account = [&] {
    PutAccount(ifile, zero);
    CdSet(Lff() + 9, q_el);
  };
  auto end = [&] {
    if (s.ierr < 0) {
      s.ierr = dhs::kFailed;
      return AccountFail("ALMD03");
    }
    if (s.ipswal >= 0) Put("     MD-FILE" + rt::EditI(ifile, 5) + " ALLOCATION ACCOUNT OPENED");
  };
  I8 k = kNwfe * ifile;
  if (st == "ANY" || st == "SCRATCH" || st == "UNKNOWN" || st == "NEW" || st == "EMPTY") {
    bool flag2 = st == "NEW" || st == "EMPTY";
    if (iunit <= 0) {
      no_account();
      return end();
    }
    // A file that already holds a leading record with one of these two names keeps it: the account
    // goes behind it. The length word counts itself, so NWH + N is the whole record.
    if (flag2 && ipos == 1 && MRC(k) >= 1) {
      std::string name;
      I8 nwh = 0, n = 0;
      if (!ReadRecordHead(ifile, 1, name, nwh, n)) return end();
      if (name == "TIRPEL  " || name == "SCRATCH ") ipos += nwh + n;
    }
    std::array<I8, 10> a{};
    a[0] = flag2 ? 2 : 1;
    a[4] = a[6] = nwr + 1;
    a[5] = maxlen + 1;
    // The position of the first account number: the three name words and the length word come
    // first. It has to be set before WriteAllocRecord moves ipos on.
    if (flag2) a[1] = ipos + 4;
    WriteAllocRecord(ifile, ipos, a);
    NewListRecord(ifile, a, q_el);
    return end();
  }
  if (st == "OLD" || st == "READ" || st == "RESTART") {
    std::string name;
    I8 nwh = 0, n = 0;
    if (!ReadRecordHead(ifile, ipos, name, nwh, n)) return end();  // a read error is reported
    if (name != "ALLOCATE") {
      // An OLD file without the record is used without an account. For READ and RESTART the words
      // in CD-array 10 stay as they are.
      if (st == "OLD") no_account();
      return end();
    }
    ipos += nwh + 1;
    I8 q = st == "RESTART" ? s.nspi : MDIP02(ifile);
    if (q < 1) q = s.nspi;
    std::array<I8, 10> a{};
    if (!ReadAccountWords(ifile, ipos, q, a)) return end();
    bool narrow = q == 1 && s.nspi == 2;
    // Noted before the conversion below, which would turn an absent hole of 0 and 0 into 1 and 0.
    bool held_empty = a[2] == 0 && a[3] == 0;
    if (st == "RESTART") {
      // Checked before anything is stored, against the limit that the length now in force gives,
      // not the one in the file.
      if (a[0] == 2 && !SoundAccount(a, (maxlen < 0 ? -maxlen : maxlen) + 1, nwr)) return Damaged(ifile);
      if (a[0] == 1) {
        SetAccountWord(ifile, 6, maxlen + 1);
        // Unless the account in CD-array 10 has flag 2, the file's record count is set to the last
        // word of the used area, one below its exclusive end.
        if (AccountWord(ifile, 1) != 2) MRC(k) = AccountWord(ifile, 5) - 1;
      } else if (a[0] == 2) {
        a[5] = (maxlen < 0 ? -maxlen : maxlen) + 1;
        PutAccount(ifile, a);
      }
      if (s.ipswal >= 0 && (a[0] == 1 || a[0] == 2))
        Put("     MD-FILE" + rt::EditI(ifile, 5) + " ALLOCATION ACCOUNT MODIFIED");
      return;
    }
    if (st == "READ" || maxlen < 0) {
      // Read only: the account is kept protected, nothing is handed out.
      if (narrow) maxlen = a[5] - 1;
      // Flag 3 makes TakeRoom and Release refuse the file, and without a list pointer there is no
      // list to search.
      a[0] = 3;
      a[7] = 0;
      PutAccount(ifile, a);
      return end();
    }
    if (narrow) {
      // Turns positions in 32-bit words into positions in 64-bit words. Starts of free space round
      // up and ends round down, so that a word shared with data is not taken as free: a start of
      // 513 becomes 257 and 514 becomes 258, while an end of 1025 becomes 513 and 1024 becomes
      // 512.
      a[2] = a[2] / 2 + 1;
      a[3] = (a[3] + 1) / 2;
      a[4] = a[4] / 2 + 1;
      a[6] = (a[6] + 1) / 2;
      maxlen = (a[5] - 1) / 2;
      if (held_empty) a[2] = a[3] = 0;
    }
    if (a[0] == 1) {
      // An account that was never brought up to date: hand out only after the written data.
      I8 g = NWSI02(ifile);
      g = g < 0 ? -g : (g == 0 ? 1 : g);
      // Rounds the written length up to a whole granule, but not below the first NWR words. 1000
      // words with a granule of 512 give 1025. Both the used end and the lowest position get this
      // value, so gaps before it are not handed out.
      I8 top = std::max(nwr + 1, (MRC(k) + g - 1) / g * g + 1);
      std::array<I8, 10> b{};
      b[0] = 1;
      b[4] = b[6] = top;
      b[5] = (maxlen < 0 ? -maxlen : maxlen) + 1;
      NewListRecord(ifile, b, q_el);
      return end();
    }
    if (a[0] == 2) {
      a[5] = (maxlen < 0 ? -maxlen : maxlen) + 1;
      if (!SoundAccount(a, a[5], nwr)) return Damaged(ifile);
      NewListRecord(ifile, a, q_el);
      return end();
    }
    // Another flag in the file, such as 0 or 3, leaves the file without an account.
    no_account();
    return end();
  }
  Put("");
  Put("     UNKNOWN FILE STATUS KEYWORD:" + st);
  s.ierr = dhs::kBadArgument;
  Blank(3);
  Put(" *** ERROR RETURN FROM ALMD03 ***");
  Put("");
  Put("     ERROR FLAG =" + rt::EditI(dhs::kBadArgument, 3));
}

namespace {

// TO - FROM; at the end of the words' range where the distance lies beyond
// it (the areas of a damaged account are dumped as they stand).
I8 Span(I8 from, I8 to) {
  // Subtracts with an overflow test because the ends may come from a damaged account; the result
  // sticks at the largest or smallest value instead of wrapping.
  I8 d = 0;
  if (!__builtin_sub_overflow(to, from, &d)) return d;
  return to > from ? std::numeric_limits<I8>::max() : std::numeric_limits<I8>::min();
}

// Whether the words from FROM up to TO hold N words; not for a pair (of a
// damaged account) whose distance is beyond the words' range.
bool Holds(I8 from, I8 to, I8 n) {
  // A negative distance fails as well, since the callers ask for at least one word. That is how
  // the cleared pair 0 and 0 is passed over in the searches.
  I8 d = 0;
  return !__builtin_sub_overflow(to, from, &d) && d >= n;
}

}  // namespace

// Prints the main words, the hole and then the list. It refuses to work under a negative error
// flag, so the error paths set the flag to zero around the call.
void ALDU03(I8 ifile) {
  State& s = S();
  Put("");
  Put(" Dump of allocation account of file" + rt::EditI(ifile, 3));
  if (s.ierr < 0) {
    Put("");
    Put("     Dump is prohibited by the error flag");
    return;
  }
  std::array<I8, 10> a = GetAccount(ifile);
  if (a[0] <= 0) {
    Put("");
    Put("     This is a Non-Allocation file");
    return;
  }
  Put("     Main parameters: ISAV=" + rt::EditI(a[1], 6) + " IPSL1=" + rt::EditI(a[2], 15) +
      " IPSL2=" + rt::EditI(a[3], 15));
  Put(std::string(33, ' ') + " IPL1 =" + rt::EditI(a[4], 15) + " IPL2 =" + rt::EditI(a[5], 15));
  Put(std::string(21, ' ') + " IPLU=" + rt::EditI(a[6], 6) + " IPRFI=" + rt::EditI(a[7], 12));
  Put("");
  Put("     Internal free areas:   START      LENGTH    DISTANCE");
  if (Span(a[2], a[3]) > 0) Put(std::string(21, ' ') + rt::EditI(a[2], 12) + rt::EditI(Span(a[2], a[3]), 12));
  I8 counted = 0, total = 0, empty = 0, prev_end = 0;
  bool any = false, first = true;
  // The guard ends the walk when damaged links form a loop.
  for (I8 p = a[7], guard = 0; p > 0 && guard < 100000 && s.ierr >= 0; p = Cd(p), ++guard) {
    I8 n = Cd(p + 1);
    if (n > 0) any = true;
    for (I8 k = 1; k <= n; ++k) {
      I8 st = Cd(p + 2 * k), en = Cd(p + 2 * k + 1);
      if (Span(st, en) > 0) {
        ++counted;
        if (__builtin_add_overflow(total, Span(st, en), &total)) total = std::numeric_limits<I8>::max();
        // Beyond 999 areas the lines are left out unless the print switch is above 2; the totals
        // still count them.
        if (counted <= 999 || s.ipswal > 2)
          Put(std::string(21, ' ') + rt::EditI(st, 12) + rt::EditI(Span(st, en), 12) +
              rt::EditI(first ? 0 : Span(prev_end, st), 12));
      } else {
        ++empty;
      }
      first = false;
      prev_end = en;
    }
  }
  if (!any) {
    Put(std::string(26, ' ') + "None");
  } else {
    Put("");
    Put("     Internal free areas total length:" + rt::EditI(total, 10) + "   Number of empty entries" +
        rt::EditI(empty, 6));
  }
}

// ---- Free-area list -------------------------------------------------------------------

void ALGT03(I8 f) {
  // Refills the hole from the list with the area that starts highest, or with 0 and 0 when the
  // list has none. This keeps the rule that the hole lies above the areas in the list, on which
  // Release and TakeRoom depend. The old hole is overwritten, so it must be used up or already
  // stored.
  State& s = S();
  if (s.ierr < 0) return;
  I8 best_p = 0, best_k = 0, best_s = 0, best_e = 0;
  for (I8 p = AccountWord(f, 8), guard = 0; p > 0 && guard < 100000; p = Cd(p), ++guard) {
    I8 n = Cd(p + 1);
    for (I8 k = 1; k <= n; ++k) {
      I8 st = Cd(p + 2 * k);
      if (st > 0 && st > best_s) {
        best_s = st;
        best_e = Cd(p + 2 * k + 1);
        best_p = p;
        best_k = k;
      }
    }
  }
  if (best_p > 0) {
    CdSet(best_p + 2 * best_k, 0);
    CdSet(best_p + 2 * best_k + 1, 0);
    I8 n = Cd(best_p + 1);
    // The count shrinks past empty entries at the tail, which shortens later searches. If entry 3
    // of 3 is taken and entry 2 is empty, the count becomes 1. Empty entries in the middle stay
    // for ALPT03 to reuse.
    if (best_k == n) {
      --n;
      while (n > 0 && Cd(best_p + 2 * n) <= 0) --n;
      CdSet(best_p + 1, n);
    }
  }
  SetAccountWord(f, 3, best_s);
  SetAccountWord(f, 4, best_e);
}

// Stores a free area in the first place that will take it: the hole when there is none, a cleared
// entry, a new entry at the end of a record, or a new record. It does not merge neighbours;
// Release does that before calling.
void ALPT03(I8 f, I8 start, I8 end) {
  State& s = S();
  if (s.ierr < 0) return;
  if (AccountWord(f, 3) <= 0) {
    SetAccountWord(f, 3, start);
    SetAccountWord(f, 4, end);
    return;
  }
  I8 r = Cd(2);
  I8 last = 0;
  for (I8 p = AccountWord(f, 8), guard = 0; p > 0 && guard < 100000; p = Cd(p), ++guard) {
    I8 n = Cd(p + 1);
    for (I8 k = 1; k <= n; ++k) {
      if (Cd(p + 2 * k) <= 0) {
        CdSet(p + 2 * k, start);
        CdSet(p + 2 * k + 1, end);
        return;
      }
    }
    // Entry N + 1 takes offsets 2N + 2 and 2N + 3, and the last offset of a record is R - 1. With
    // R = 16, N = 6 gives 15 and still fits; N = 7 does not.
    if (2 * n + 3 < r) {
      CdSet(p + 1, n + 1);
      CdSet(p + 2 * (n + 1), start);
      CdSet(p + 2 * (n + 1) + 1, end);
      return;
    }
    last = p;
  }
  I8 np = IACD03(10, r);
  // Without room for another record the area is not stored, and the error flag from IACD03 stays
  // set.
  if (s.ierr != 0) return;
  I8 ip = np;
  CDAC01(10, ip, r, 0);
  if (last > 0)
    CdSet(last, np);
  else
    SetAccountWord(f, 8, np);
  // Ends the chain at the new record, which now holds this one area.
  CdSet(np, 0);
  CdSet(np + 1, 1);
  CdSet(np + 2, start);
  CdSet(np + 3, end);
}

// ---- Allocation ------------------------------------------------------------------------

namespace {

constexpr const char* kIamNames[] = {"IAMI03", "IAMS03", "IAMD03"};

// Needs at least one word and a granule above 0. With a granule of 512, 512 words stay 512 and 513
// become 1024.
I8 RoundUp(I8 words, I8 g) { return ((words - 1) / g + 1) * g; }

// One allocation request of NW units (KIND 0 integers, 1 single, 2 double
// precision words) on the file the caller names (negative: any file of its
// granule and precision may take it).
struct AllocCall {
  int kind;
  const char* name;
  I8& ifile;
  I8 nw;
  // The file number as the caller gave it, sign included. It is kept apart because Leave
  // overwrites ifile.
  I8 caller;
  I8 f = 0;  // the file searched
  I8 result = 0;

  void ErrorReport(I8 c) const {
    Blank(2);
    Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
    Put("     ERROR FLAG =" + rt::EditI(c, 3) + "  IFILE=" + rt::EditI(caller, 5) + "  NW=" + rt::EditI(nw, 8));
  }
  // Lowers the error flag for the dump, which would otherwise refuse, and restores it afterwards.
  void Dump() const {
    State& s = S();
    Put("     Dump of allocation account of file" + rt::EditI(f, 5) + " is attempted");
    I8 keep = s.ierr;
    s.ierr = 0;
    ALDU03(f);
    s.ierr = keep;
  }
  // Writes the searched file back to the caller, so a negative request comes back as the positive
  // number of the file that served it. On failure the result is still 0.
  I8 Leave() {
    ifile = f;
    if (S().ipswal > 2) {
      Put("");
      Put(std::string("     LEAVING ") + name + " : " + name + "=" + rt::EditI(result, 15) +
          " IFILE=" + rt::EditI(f, 4));
    }
    return result;
  }
};

// What the search of one file's account saw: its flag, its limit and the
// ends of its used area; and the place P it found.
struct AccountRoom {
  I8 flag = 0, lim = 0, iplu = 0, ipl1 = 0, p = 0;
};

// Room of NWR words in the file's hole above IPLU.
bool TakeFromHole(I8 f, I8 nwr, AccountRoom& a) {
  // Takes from the low end when the whole hole may be handed out. If its start lies below IPLU, it
  // takes from the top instead, so that the rest stays one area: for a hole from 1 to 2049, IPLU
  // 1025 and 512 words the place is 1537 and the hole ends there.
  I8 hs = AccountWord(f, 3), he = AccountWord(f, 4);
  if (!Holds(hs, he, nwr)) return false;
  if (hs >= a.iplu) {
    a.p = hs;
    hs += nwr;
    SetAccountWord(f, 3, hs);
  } else if (Holds(a.iplu, he, nwr)) {
    he -= nwr;
    a.p = he;
    SetAccountWord(f, 4, he);
  } else {
    return false;
  }
  // A hole that is used up is replaced by the next area from the list.
  if (he - hs <= 0) ALGT03(f);
  return true;
}

// Room of NWR words in an area of the file's free-area list above IPLU; an
// area used up leaves the list.
bool TakeFromFreeList(I8 f, I8 nwr, AccountRoom& a) {
  // Takes the first area that is big enough, not the best fit, and cuts it at the same end as
  // TakeFromHole would.
  bool ok = false;
  for (I8 lp = AccountWord(f, 8), guard = 0; lp > 0 && !ok && guard < 100000; lp = Cd(lp), ++guard) {
    I8 n = Cd(lp + 1);
    for (I8 k = 1; k <= n && !ok; ++k) {
      I8 sk = Cd(lp + 2 * k), ek = Cd(lp + 2 * k + 1);
      if (!Holds(sk, ek, nwr)) continue;
      if (sk >= a.iplu) {
        a.p = sk;
        sk += nwr;
        CdSet(lp + 2 * k, sk);
      } else if (Holds(a.iplu, ek, nwr)) {
        ek -= nwr;
        a.p = ek;
        CdSet(lp + 2 * k + 1, ek);
      } else {
        continue;
      }
      ok = true;
      if (ek - sk <= 0) {
        // Zeros mark the entry as free for ALPT03; when it was the last one, the count shrinks as
        // well.
        CdSet(lp + 2 * k, 0);
        CdSet(lp + 2 * k + 1, 0);
        if (k == n) {
          while (n > 0 && Cd(lp + 2 * n) <= 0 && Cd(lp + 2 * n + 1) <= 0) --n;
          CdSet(lp + 1, n);
        }
      }
    }
  }
  return ok;
}

// Room of NWR words at the end of the file's used area, below its limit;
// when the end lies below IPLU, the words skipped become the hole.
bool TakeFromEnd(I8 f, I8 nwr, AccountRoom& a) {
  // With a used end of 1025, IPLU 2049 and 512 words, the place is 2049, the hole becomes 1025 to
  // 2049 and the used end 2561. The new hole starts at the old used end, above the other free
  // areas, so the old hole goes to the list first.
  a.ipl1 = AccountWord(f, 5);
  if (!Holds(a.ipl1, a.lim, nwr)) return false;
  if (a.ipl1 >= a.iplu) {
    a.p = a.ipl1;
    SetAccountWord(f, 5, a.ipl1 + nwr);
    return true;
  }
  if (!Holds(a.iplu, a.lim, nwr)) return false;
  if (AccountWord(f, 3) > 0) ALPT03(f, AccountWord(f, 3), AccountWord(f, 4));
  SetAccountWord(f, 3, a.ipl1);
  SetAccountWord(f, 4, a.iplu);
  a.p = a.iplu;
  SetAccountWord(f, 5, a.iplu + nwr);
  return true;
}

// Room of NWR words in file F of an account that may be written: the hole,
// the free-area list (not when falling back to the caller's file), then the
// end of the used area (below 80 % of the limit for a request that may go
// to another file).
bool TakeRoom(const AllocCall& c, bool fallback, I8 nwr, AccountRoom& a) {
  const I8 f = c.f;
  a.flag = AccountWord(f, 1);
  if (a.flag <= 0 || a.flag == 3) return false;
  if (S().ipswal > 3) ALDU03(f);
  a.iplu = AccountWord(f, 7);
  a.lim = AccountWord(f, 6);
  // Divides first, so the product cannot overflow: a limit of 10001 gives 8000. The last fifth is
  // held back until no other file can serve the request.
  if (c.caller < 0 && !fallback) a.lim = (a.lim / 10) * 8;
  if (!fallback) {
    const I8 hs = AccountWord(f, 3);
    if (TakeFromHole(f, nwr, a)) return true;
    // The list lies below the hole. If the hole does not start above IPLU, no area in the list
    // reaches above it either, and the search can be left out.
    if (hs > a.iplu && TakeFromFreeList(f, nwr, a)) return true;
  }
  return TakeFromEnd(f, nwr, a);
}

// The report of a request no file could take (A what the last search saw,
// NWR the words asked for): a file protected against writing, or one out
// of room with its account dumped.
I8 NoAllocation(AllocCall& c, const AccountRoom& a, I8 nwr) {
  State& s = S();
  s.ierr = dhs::kNoAllocation;
  // In both cases the file cannot be written, so this is reported as protection and not as lack of
  // room.
  if (a.flag == 3 || a.lim < 0) {
    s.ierr = dhs::kAllocationProtected;
    Blank(2);
    Put(std::string(" *** ERROR RETURN FROM ") + c.name + " ***");
    Put("     File is protected against writing. IFILE=" + rt::EditI(c.caller, 5));
    Wr("     File is protected against writing. IFILE=" + rt::EditI(c.caller, 5));
    return c.Leave();
  }
  if (s.ipswal >= 0) {
    c.ErrorReport(dhs::kNoAllocation);
    Put("     Allocation not possible or space not available in file" + rt::EditI(c.caller, 5));
    Wr("");
    Wr(" *** Error in DHS file area allocation.");
    Wr(" *** Error in DHS file area allocation.");
    if (a.iplu > a.lim - nwr || a.ipl1 > a.lim - nwr)
      Wr("     Previous allocation plus the present request will exceed");
    // Divides before multiplying to stay in range, so the figure is rounded down: 2 ** 31 words of
    // 8 bytes give 2 * 8 = 16, and a small limit gives 0.
    I8 gb = (((a.lim / 1024) + 1) / 1024) / 1024 * s.nbyin;
    Wr("     allocation limit" + rt::EditI(a.lim, 20) + " corresponding to" + rt::EditI(gb, 10) +
       (c.kind == 1 ? "GByte file size." : "GB file size."));
    Wr("     Largest integer pointer is" + rt::EditI(9223372036854775807LL, 20) +
       (c.kind == 1 ? " on the current version." : " on the current processor."));
    c.Dump();
  }
  return c.Leave();
}

// Tries the file named, then for a negative number the later files with the same granule and
// precision, then the first file again up to its full limit. It returns a position in units of
// KIND, or 0 on failure. A negative error flag from before blocks the call; a positive one is
// cleared.
I8 Allocate(int kind, I8& ifile, I8 nw) {
  State& s = S();
  const char* name = kIamNames[kind];
  if (s.ierr < 0) return 0;
  if (s.ierr > 0) s.ierr = 0;
  AllocCall c{kind, name, ifile, nw, ifile};
  if (s.ipswal > 2) {
    Put("");
    Put(std::string("     ENTERING ") + name + " : IFILE=" + rt::EditI(ifile, 5) + " NW=" + rt::EditI(nw, 8));
  }
  const I8 caller = c.caller;
  c.f = ifile < 0 ? -ifile : ifile;
  if (ifile == 0 || c.f > NMDF() || nw <= 0) {
    s.ierr = dhs::kBadArgument;
    c.ErrorReport(dhs::kBadArgument);
    return c.Leave();
  }
  I8 g0 = NWSI02(c.f);
  I8 g = g0 < 0 ? -g0 : g0;
  I8 w = MDPR02(c.f);
  I8 q = MDIP02(c.f);
  I8 nspi = s.nspi > 0 ? s.nspi : 1;
  // Integers of this file are stored in 32-bit words, so the request is passed on as one for
  // single-precision words. The file number that comes back is taken over before Leave writes it.
  if (kind == 0 && q == 1 && s.nspi != 1) {
    c.result = IAMS03(ifile, nw);
    c.f = ifile;
    return c.Leave();
  }
  if (g == 0 || (kind == 2 && w <= 0)) {
    // A file that is not open has no granule: refused.
    s.ierr = dhs::kBadArgument;
    c.ErrorReport(dhs::kBadArgument);
    Put("     Attempt to allocate area on file that was not open.");
    return c.Leave();
  }
  auto words = [&] {
    // Turns units into words and rounds to granules. 1000 single-precision units, two to a word,
    // with a granule of 256 need 500 words and get 512.
    if (kind == 0) return RoundUp(nw, g);
    if (kind == 1) return (((nw - 1) / nspi) / g + 1) * g;
    return RoundUp(w * nw, g);
  };
  I8 nwr_words = words(), code = 0;
  AccountRoom a;
  bool fallback = false;
  bool ok = false;
  for (;;) {
    if (s.ncda < 10) {
      code = dhs::kNoAllocation;
      break;
    }
    if (TakeRoom(c, fallback, nwr_words, a)) {
      ok = true;
      break;
    }
    // No room in file f.
    if (s.ierr < 0) {
      code = dhs::kFailed;
      break;
    }
    // This also ends the loop after the fallback: the flag was set to 3 before that last try, so a
    // second failure at the same file stops here.
    if (s.ierr > 0 || caller > 0) {
      code = dhs::kNoAllocation;
      break;
    }
    I8 next = 0;
    I8 want_w = MDPR02(caller < 0 ? -caller : caller);
    // Looks upward from the current file, so a file is not visited twice. The granule is compared
    // with its sign.
    for (I8 gf = c.f + 1; gf <= NMDF(); ++gf) {
      if (NWSI02(gf) == g0 && MDPR02(gf) == want_w) {
        next = gf;
        break;
      }
    }
    if (next > 0) {
      c.f = next;
      g0 = NWSI02(c.f);
      g = g0 < 0 ? -g0 : g0;
      w = MDPR02(c.f);
      nwr_words = words();
      continue;
    }
    // Stays set when the fallback succeeds, which tells the caller that space is running short.
    // The printed warning comes once for each kind.
    s.ierr = 3;
    if (s.iam_warned[static_cast<size_t>(kind)] == 0) {
      Blank(2);
      Put(std::string("   * WARNING from ") + name + (kind == 1 ? " *" : " * "));
      Put("     Remaining space in MD-file" + rt::EditI(caller, 5) + " is small.");
      Put("");
      s.iam_warned[static_cast<size_t>(kind)] = 1;
    }
    c.f = caller < 0 ? -caller : caller;
    g0 = NWSI02(c.f);
    g = g0 < 0 ? -g0 : g0;
    w = MDPR02(c.f);
    nwr_words = words();
    fallback = true;
  }
  if (ok) {
    if (s.ipswal > 3) ALDU03(c.f);
    if (s.ierr < 0) {
      code = dhs::kFailed;
    } else {
      const I8 p = a.p;
      // Turns the word position into one counted in units. Position 1025 becomes 2049 for single
      // precision with two units to a word, and 513 for units of two words.
      c.result = kind == 0 ? p : (kind == 1 ? (p - 1) * nspi + 1 : (p - 1) / w + 1);
      return c.Leave();
    }
  }
  if (code == dhs::kNoAllocation) return NoAllocation(c, a, nwr_words);
  s.ierr = dhs::kFailed;
  c.ErrorReport(-1);
  c.Dump();
  return c.Leave();
}

}  // namespace

DhsInt IAMI03(I8& ifile, I8 nw) { return Allocate(0, ifile, nw); }
DhsInt IAMS03(I8& ifile, I8 nw) { return Allocate(1, ifile, nw); }
DhsInt IAMD03(I8& ifile, I8 nw) { return Allocate(2, ifile, nw); }

// ---- Release ------------------------------------------------------------------------------

namespace {

constexpr const char* kRemNames[] = {"REMI03", "REMS03", "REMD03"};

// Gives an area back and merges it with the free space it touches. IP and NW count in the same
// units as in Allocate. Depending on where the area lies, it lowers the used end, widens the hole,
// becomes the hole or goes to the list. An area that is already free or lies beyond the used end
// gives a warning and flag 1.
void Release(int kind, I8 ifile, I8 ip, I8 nw) {
  State& s = S();
  const char* name = kRemNames[kind];
  if (s.ierr < 0) return;
  s.ierr = 0;
  int iw = kind == 0 ? 5 : 15, nww = kind == 0 ? 5 : 10;
  if (s.ipswal > 2) {
    Put("");
    Put(std::string("     ENTERING ") + name + " : IFILE=" + rt::EditI(ifile, 5) + " IP=" + rt::EditI(ip, iw) +
        " NW=" + rt::EditI(nw, nww));
  }
  I8 shown = ip;
  auto status_line = [&](I8 flagv, const char* what) {
    Put(std::string("     ") + what + rt::EditI(flagv, 3) + " IFILE=" + rt::EditI(ifile, 5) +
        " IP=" + rt::EditI(shown, iw) + " NW=" + rt::EditI(nw, nww));
  };
  auto leave = [&] {
    if (s.ipswal > 3 && ifile >= 1 && ifile <= NMDF()) ALDU03(ifile);
    if (s.ipswal > 2) {
      if (kind != 2) Put("");
      Put(std::string("     LEAVING ") + name);
    }
  };
  auto error = [&](I8 code) {
    s.ierr = code;
    Blank(kind == 2 ? 2 : 3);
    Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
    if (kind != 2) Put("");
    status_line(code, "ERROR FLAG =");
    if (kind != 2) Put("");
    Put("     DUMP OF ALLOCATION ACCOUNT OF FILE" + rt::EditI(ifile, 5) + " IS ATTEMPTED");
    I8 keep = s.ierr;
    s.ierr = 0;
    if (ifile >= 1 && ifile <= NMDF()) ALDU03(ifile);
    s.ierr = keep;
    if (s.ipswal > 2) {
      if (kind != 2) Put("");
      Put(std::string("     LEAVING ") + name);
    }
  };
  auto warn = [&](const char* text, I8 flagv, bool always) {
    // The flag is set even when the print switch suppresses the text, so callers can test it.
    s.ierr = flagv;
    if (!always && s.ipswal < 0) return;
    Blank(kind == 2 ? 2 : 3);
    Put(std::string(" *** WARNING FROM ") + name + " ***");
    Put(std::string("     ") + text);
    if (kind != 2 && !always) Put("");
    status_line(flagv, always ? "STATUS FLAG =" : "ERROR FLAG =");
  };
  if (ifile <= 0 || ifile > NMDF()) return error(dhs::kBadArgument);
  I8 g = NWSI02(ifile);
  g = g < 0 ? -g : g;
  I8 nspi = s.nspi > 0 ? s.nspi : 1;
  if (kind == 0 && MDIP02(ifile) == 1 && s.nspi != 1) {
    REMS03(ifile, ip, nw);
    if (s.ierr < 0) return error(-1);
    return leave();
  }
  if (g == 0) {
    // No granule: the file is not open.
    warn("Attempt to release area on file that was not open.", 0, true);
    s.ierr = 0;
    return leave();
  }
  I8 w = MDPR02(ifile);
  I8 flag = AccountWord(ifile, 1);
  if (flag == 3 || KMAX(kNwfe * ifile) < 0) {
    // A protected file gives nothing back.
    s.ierr = dhs::kWriteProtected;
    Blank(kind == 2 ? 2 : 3);
    Put(std::string(" *** ERROR RETURN FROM ") + name + " ***");
    Put("     File is protected against writing. IFILE=" + rt::EditI(ifile, 5));
    return leave();
  }
  if (kind == 2) {
    if (flag == 0) {
      warn("Attempt to release area on file without allocation.", 2, true);
      return leave();
    }
    if (flag < 0) return error(dhs::kBadArgument);
  }
  if (nw <= 0 || (kind == 2 && w <= 0)) return error(dhs::kBadArgument);
  // Undoes the conversion at the end of Allocate: single-precision position 2049 and
  // double-precision position 513 (two words to a unit) both give word 1025.
  I8 p = kind == 0 ? ip : (kind == 1 ? (nspi == 1 ? ip : (ip - 1) / nspi + 1) : (ip - 1) * w + 1);
  if (kind != 0) shown = p;
  I8 words = kind == 0 ? RoundUp(nw, g) : (kind == 1 ? (((nw - 1) / nspi) / g + 1) * g : RoundUp(w * nw, g));
  // The next granule start at or after P; it must be P itself. With a granule of 512, P = 1025
  // gives 1025 and is accepted, while 1026 gives 1537 and is refused.
  I8 a = ((p + g - 2) / g) * g + 1;
  I8 b = a + words;
  if (a != p || p <= 0) return error(dhs::kBadArgument);
  if (s.ipswal > 3) ALDU03(ifile);
  if (flag <= 0) return error(dhs::kBadArgument);
  I8 hs = AccountWord(ifile, 3), he = AccountWord(ifile, 4);
  const char* not_alloc = "Attempt to release area that was not allocated.";
  bool held_mode = false, list_merge = false;
  if (a < hs) {
    if (b > hs) {
      warn(not_alloc, 1, false);
      return leave();
    }
    // The area ends where the hole starts. B is stretched over the hole, and the result becomes
    // the new hole once the list has been checked for a neighbour below.
    if (b == hs) {
      b = he;
      held_mode = true;
    }
    list_merge = true;
  } else if (a >= hs && a < he) {
    warn(not_alloc, 1, false);
    return leave();
  } else if (a == he && he > 0) {
    I8 ipl1 = AccountWord(ifile, 5);
    if (b > ipl1) {
      warn(not_alloc, 1, false);
      return leave();
    }
    // Area and hole together reach the used end, so that end drops to the start of the hole, and
    // the list supplies a new hole.
    if (b == ipl1) {
      SetAccountWord(ifile, 5, hs);
      ALGT03(ifile);
    } else {
      SetAccountWord(ifile, 4, b);
    }
  } else {
    I8 ipl1 = AccountWord(ifile, 5);
    if (a >= ipl1 || b > ipl1) {
      warn(not_alloc, 1, false);
      return leave();
    }
    if (b == ipl1) {
      SetAccountWord(ifile, 5, a);
    } else {
      // The area lies above the hole but not at the used end. It becomes the new hole, as the
      // highest free area, and the old one moves to the list.
      if (hs > 0) ALPT03(ifile, hs, he);
      SetAccountWord(ifile, 3, a);
      SetAccountWord(ifile, 4, b);
    }
  }
  if (list_merge) {
    bool stop = false;
    // Compares the area with each entry and takes in those that touch it. A and B grow on the way,
    // so one pass joins a neighbour below and one above: releasing 1025 to 1537 between free areas
    // 513 to 1025 and 1537 to 2049 gives 513 to 2049. Cleared entries match none of the tests.
    for (I8 lp = AccountWord(ifile, 8), guard = 0; lp > 0 && !stop && guard < 100000; lp = Cd(lp), ++guard) {
      I8 n = Cd(lp + 1);
      for (I8 k = 1; k <= n && !stop; ++k) {
        I8 sk = Cd(lp + 2 * k), ek = Cd(lp + 2 * k + 1);
        bool clear = false;
        if (a < sk) {
          if (b == sk) {
            b = ek;
            clear = true;
          } else if (b > sk) {
            stop = true;
          }
        } else if (a == sk) {
          // The area starts at or inside a free one, so it is not in use and the search stops.
          stop = true;
        } else if (a < ek) {
          stop = true;
        } else if (a == ek) {
          a = sk;
          clear = true;
        }
        if (clear) {
          CdSet(lp + 2 * k, 0);
          CdSet(lp + 2 * k + 1, 0);
          if (k == n) {
            I8 m = n - 1;
            while (m > 0 && Cd(lp + 2 * m + 1) == 0) --m;
            CdSet(lp + 1, m);
            n = m;
          }
        }
      }
    }
    if (stop) {
      warn(not_alloc, 1, false);
      return leave();
    }
    if (held_mode) {
      SetAccountWord(ifile, 3, a);
      SetAccountWord(ifile, 4, b);
    } else {
      // The hole lies above A and is not empty here, so ALPT03 puts the area into the list.
      ALPT03(ifile, a, b);
    }
  }
  if (s.ierr < 0) return error(-1);
  leave();
}

}  // namespace

void REMI03(I8 ifile, I8 ip, I8 nw) { Release(0, ifile, ip, nw); }
void REMS03(I8 ifile, I8 ip, I8 nw) { Release(1, ifile, ip, nw); }
void REMD03(I8 ifile, I8 ip, I8 nw) { Release(2, ifile, ip, nw); }

// ---- Areas of CD-arrays ---------------------------------------------------------------------

DhsInt ICDL03(I8 iarr, I8 ip) {
  // Counts the elements CD-array IARR can still take from IP on: those up to B(d), plus NWR - 3
  // for each whole record of NWR words left in the file. With NWR 19, 190 words left, B(d) 48 and
  // IP 33 this is 160 + 16 = 176. Records of three words or less have no room for elements.
  State& s = S();
  I8 k2 = s.k2;
  if (k2 <= 0 || s.nwr <= 3) return 0;
  I8 d = k2 + 4 * iarr;
  return ((KMAX(k2) - MRC(k2) - 1) / s.nwr) * (s.nwr - 3) + B(d) - ip + 1;
}

// Reserves NW elements at the array's next-free pointer and returns the first of them: a pointer
// of 49 and a request of 16 return 49 and leave 65. NW = 0 returns the pointer without moving it.
// Failures return 0.
DhsInt IACD03(I8 iarr, I8 nw) {
  State& s = S();
  if (s.ierr < 0) return 0;
  std::string entering = "ENTERING IACD03 : IARR=" + rt::EditI(iarr, 6) + " NW=" + rt::EditI(nw, 6);
  if (s.ipswal > 2) {
    Put("");
    Put("     " + entering);
  }
  auto fail = [&](I8 code) {
    s.ierr = code;
    Blank(3);
    Put(" *** ERROR RETURN FROM IACD03 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(code, 3));
    Put("     " + entering);
    if (s.ipswal > 2) Put("     LEAVING IACD03 : IP=" + rt::EditI(0, 6));
    return I8{0};
  };
  if (iarr > s.ncda || iarr <= 0 || nw < 0 || s.k2 <= 0) return fail(dhs::kBadArgument);
  I8 lff = Cd(10);
  I8 ip = Cd(lff + iarr - 1);
  if (s.ierr < 0) return fail(-1);
  if (nw > 0) {
    if (ip <= 0) {
      Put("");
      Put("     " + entering);
      Blank(3);
      Put(" *** WARNING FROM IACD03 ***" + std::string(" FLAG =") + rt::EditI(2, 3) +
          " ALLOCATION POINTER IS NEGATIVE." + " IP=" + rt::EditI(ip, 6));
      // A pointer of zero or below is not usable, so the reservation starts again at element 1,
      // with a warning.
      ip = 1;
      Put("");
      Put("     LEAVING IACD03 : IP=" + rt::EditI(1, 6));
    }
    if (ICDL03(iarr, ip) < nw) return fail(dhs::kNoAllocation);
    CdSet(lff + iarr - 1, ip + nw);
  }
  if (s.ierr < 0) return fail(-1);
  if (s.ipswal > 2) {
    Put("");
    Put("     LEAVING IACD03 : IP=" + rt::EditI(ip, 6));
  }
  return ip;
}

// Takes elements back just from the top of the array. With a free pointer of 65, returning 16
// elements at 49 moves it to 49. An area that ends below the pointer changes nothing and gives no
// error, so its elements stay reserved; one that ends above it is refused.
void RECD03(I8 iarr, I8 ip, I8 nw) {
  State& s = S();
  if (s.ierr < 0) return;
  std::string entering =
      "ENTERING RECD03 : IARR=" + rt::EditI(iarr, 6) + " IP=" + rt::EditI(ip, 6) + " NW=" + rt::EditI(nw, 6);
  if (s.ipswal > 2) {
    Put("");
    Put("     " + entering);
  }
  // Declared ahead of the lambda, which prints it for the refusal below; it is 0 until the pointer
  // has been read.
  I8 ff = 0;
  auto fail = [&](I8 code) {
    s.ierr = code;
    Blank(3);
    Put(" *** ERROR RETURN FROM RECD03 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(code, 3));
    Put("     " + entering);
    if (code == dhs::kNoAllocation) {
      Put("");
      Put("     FIRST FREE ELEMENT IN CD-ARRAY:" + rt::EditI(ff, 6));
    }
    if (s.ipswal > 2) Put("     LEAVING RECD03");
  };
  if (iarr > s.ncda || iarr <= 0 || ip <= 0 || nw <= 0 || s.k2 <= 0) return fail(dhs::kBadArgument);
  I8 lff = Cd(10);
  ff = Cd(lff + iarr - 1);
  if (s.ierr < 0) return fail(-1);
  if (ip + nw == ff)
    CdSet(lff + iarr - 1, ip);
  else if (ip + nw > ff)
    return fail(dhs::kNoAllocation);
  if (s.ierr < 0) return fail(-1);
  if (s.ipswal > 2) {
    Put("");
    Put("     LEAVING RECD03");
  }
}
