// Buffer pool: set-up, hashing table, lookup, buffer get with LRU
// replacement, reading and writing through the pool, direct transfers past
// it, write-behind, the pool check and the transfer trace.
//
// Buffer packet P (words of IBUF): PREV_LINK(P) and NEXT_LINK(P) at P-2 and
// P-1, ADDR(P) the word address of the block held, OWNER(P) the slot index K
// of its file (positive: modified, negative: unmodified, 0: free), STAMP(P)
// the clock of its last use, then the NWR data words (DATA(P)).
//
// Chains: every file slot K heads a circular chain of the buffers that hold
// its blocks, most recently used first (NEXT_LINK(K) the first, PREV_LINK(K)
// the last); the free buffers hang on the chain headed at IXHASH. A buffer is
// taken from there, else the least recently used of the chains' last buffers
// is taken over (written back first when modified).
//
// Hashing table: entry (OWNER + ADDR) mod NWHASH holds 0 (no buffer), P (the
// one buffer of that hash) or -n (n buffers share it). A shared entry is
// resolved by the block-holding table (an open-addressing table of buffer
// indices keyed by the buffers' own OWNER and ADDR words: HeldEnter, HeldLeave)
// for a block of an MD-file, else by searching the file's chain.
//
// Write-behind: with LASY set, the oldest modified buffer of an MD-file is
// written asynchronously. While the transfer runs the buffer is off its chain
// (both links hold -Q, Q its old successor) and BEHIND(K) holds -P;
// CompleteWriteBehind waits for the transfer, marks the buffer unmodified and
// links it back before Q.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dhs/dhs_internal.h"
#include "runtime/system/assert.h"

namespace dhs {

namespace {

I8 Nwhash() { return B(IXHASH() + 1); }
I8& Entry(I8 h) { return B(IXHASH() + 3 + h); }
// The C++ remainder takes the sign of A, so a negative one is lifted into 0..M-1: Mod(-3, 10) is
// 7.
I8 Mod(I8 a, I8 m) {
  I8 r = a % m;
  return r < 0 ? r + m : r;
}
// The end of the block at word POS, in units of 1024 words plus one, times the bytes a word, which
// gives kilobytes; the two divisions turn them into gigabytes.
double SizeGb(I8 pos) {
  State& s = S();
  I8 a = (pos + s.nwr) / 1024 + 1;
  return static_cast<double>(a) * static_cast<double>(s.nbyin) / 1024.0 / 1024.0;
}

I8 Abs(I8 v) { return v < 0 ? -v : v; }

// Home slot of the block-holding table for file entry K and block A.
size_t HeldHome(I8 k, I8 a, size_t mask) {
  const std::uint64_t h =
      static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(k) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h >> 20) & mask;
}

// A table of at least 4 slots a buffer, the entries kept.
void HeldRebuild(size_t want) {
  State& s = S();
  size_t cap = 64;
  while (cap < 4 * want) cap *= 2;
  std::vector<Held> old;
  old.swap(s.held);
  s.held.assign(cap, Held{});
  const size_t mask = cap - 1;
  for (const Held& h : old) {
    if (h.p == 0) continue;
    size_t i = HeldHome(h.k, h.a, mask);
    while (s.held[i].p != 0) i = (i + 1) & mask;
    s.held[i] = h;
  }
}

// The slot of buffer P, or of the empty slot ending its probe run.
size_t HeldSlot(I8 p, I8 k, I8 a) {
  const State& s = S();
  const size_t mask = s.held.size() - 1;
  size_t i = HeldHome(k, a, mask);
  while (s.held[i].p != 0 && s.held[i].p != p) i = (i + 1) & mask;
  return i;
}

}  // namespace

void HeldEnter(I8 p) {
  State& s = S();
  ++s.held_changes;
  // Grows when the new entry would fill more than half the slots. With 64 slots the 33rd entry
  // triggers it and 256 slots result; a table of size 0 is set up by the first entry in the same
  // way.
  if (static_cast<size_t>(4 * (s.held_count + 1)) > 2 * s.held.size()) {
    HeldRebuild(static_cast<size_t>(s.held_count + 1));
  }
  const I8 k = Abs(OWNER(p)), a = ADDR(p);
  Held& h = s.held[HeldSlot(p, k, a)];
  // A buffer found again under the same block is overwritten and not counted twice.
  if (h.p == 0) ++s.held_count;
  h = Held{p, k, a};
}

// OWNER and ADDR must still name the block held, because they lead to the slot. Once they are
// cleared, the entry can no longer be found from the packet.
void HeldLeave(I8 p) {
  State& s = S();
  ++s.held_changes;
  if (s.held.empty()) return;
  const size_t mask = s.held.size() - 1;
  size_t i = HeldSlot(p, Abs(OWNER(p)), ADDR(p));
  if (s.held[i].p == 0) return;
  // Later entries of the probe run move back into the gap.
  for (size_t j = (i + 1) & mask; s.held[j].p != 0; j = (j + 1) & mask) {
    const size_t home = HeldHome(s.held[j].k, s.held[j].a, mask);
    const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (!between) {
      s.held[i] = s.held[j];
      // The moved entry leaves a gap of its own, so the scan goes on with that one.
      i = j;
    }
  }
  s.held[i] = Held{};
  --s.held_count;
}

void HeldClear() {
  State& s = S();
  ++s.held_changes;
  std::fill(s.held.begin(), s.held.end(), Held{});
  s.held_count = 0;
}

// Probes by block instead of by buffer index, and also finds a buffer whose write-behind is still
// running. 0 means that no buffer holds the block.
I8 HeldBy(I8 k, I8 a) {
  const State& s = S();
  if (s.held.empty()) return 0;
  const size_t mask = s.held.size() - 1;
  for (size_t i = HeldHome(k, a, mask); s.held[i].p != 0; i = (i + 1) & mask)
    if (s.held[i].k == k && s.held[i].a == a) return s.held[i].p;
  return 0;
}

// Buffers off their chain are left out: during write-behind both links are negative, and such a
// buffer must not be unlinked or moved before the transfer is completed.
I8 HeldBuffer(I8 k, I8 a) {
  const I8 q = HeldBy(k, a);
  return q != 0 && NEXT_LINK(q) > 0 && PREV_LINK(q) > 0 ? q : 0;
}

void HashEnter(I8 p, I8 k, I8 a) {
  // The packet names the block it is entered for (its OWNER and ADDR words
  // find the entry again when it leaves), and the entry holds no buffer, a
  // buffer of the same hash, or a count.
  VERGOL_ASSERT(Abs(OWNER(p)) == k && ADDR(p) == a);
  HeldEnter(p);
  I8 n = Nwhash();
  if (n <= 0) return;
  // The entry goes from 0 to P, then to -2 and on to -3. The index of the first buffer is lost at
  // -2, which is why shared entries need the block-holding table or the chain.
  I8& e = Entry(Mod(k + a, n));
  VERGOL_ASSERT(e <= 0 || HashOf(e) == Mod(k + a, n));
  if (e == 0)
    e = p;
  else if (e > 0)
    e = -2;
  else
    e = e - 1;
}

// Must agree with Mod(k + a, n) in HashEnter. The sign of OWNER is dropped, so marking a buffer
// modified does not move it to another entry.
I8 HashOf(I8 p) {
  I8 n = Nwhash();
  I8 o = OWNER(p) < 0 ? -OWNER(p) : OWNER(p);
  return n > 0 ? Mod(o + ADDR(p), n) : 0;
}

I8 HashEntry(I8 h) { return Entry(h); }

// Undoes HashEnter and must run before OWNER and ADDR are cleared. A count of -2 becomes -1: one
// buffer is left, but its index is unknown until IBTS02 or HCHK02 meets it and stores it again.
// False means there is no table, or the entry is 0 or names another buffer.
bool HashLeave(I8 p) {
  HeldLeave(p);
  I8 n = Nwhash();
  if (n <= 0) return false;
  I8 o = OWNER(p) < 0 ? -OWNER(p) : OWNER(p);
  I8& e = Entry(Mod(o + ADDR(p), n));
  if (e == p)
    e = 0;
  else if (e < 0)
    e = e + 1;
  else
    return false;
  return true;
}

// Returns 0 at once when no transfer is pending, else the status of the wait, which the caller has
// to test. With RELINK false the buffer stays off its chain with negative links, and the caller
// must place it; IBGT02 does so.
I8 CompleteWriteBehind(I8 k, bool relink) {
  I8 w = -BEHIND(k);
  if (w <= 0) return 0;
  I8 indu = INDU_OF(k);
  I8 st = IWAT00(indu, indu);
  ISTP00(indu);
  BEHIND(k) = 0;
  OWNER(w) = -k;
  if (relink && NEXT_LINK(w) < 0 && PREV_LINK(w) < 0) {
    I8 q = -NEXT_LINK(w);
    NEXT_LINK(w) = q;
    PREV_LINK(w) = PREV_LINK(q);
    // The old predecessor is reached through PREV_LINK(Q), so that word may be overwritten only
    // afterwards.
    NEXT_LINK(PREV_LINK(q)) = w;
    PREV_LINK(q) = w;
  }
  return st;
}

}  // namespace dhs

using namespace dhs;

// Lays out the work area from NEXT upwards: head of the free chain, hashing table, then the
// buffers. The table size depends on the number of buffers and the room for buffers on the table,
// so the buffers are first estimated, then the table is sized, and then they are counted for good.
void BUOP01() {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswal >= 2) {
    Put("");
    Put("     ENTERING BUOP01");
  }
  s.clock = 1;
  // Five words go before the data of a buffer: two links, ADDR, OWNER and STAMP.
  I8 lbuf = s.nwr + 5;
  if (NEXT() < 1) {
    ClearWorkArea();
    NEXT() = 1;
  }
  // The extended area is worked out on the first call only; later calls reuse its limits.
  // EXT_LAST=0 stands for no such area.
  if (s.ext_first) {
    s.ext_first = false;
    s.ext_firstp = s.ext_last = 0;
    I8 bytes = s.lenext * s.nbyin;
    if (s.lenext > s.nwr && s.nbyin > 0) {
      // The extended area continues the IBUF numbering after the work area.
      I8 d = s.lengt * s.nbyin;
      // The division gives back LENGT, so the first buffer index is LENGT+3, and its two links at
      // P-2 and P-1 still fall behind the work area.
      s.ext_firstp = d / s.nbyin + 3;
      s.ext_last = (d + bytes) / s.nbyin - 1;
      if ((s.ext_last - s.ext_firstp) / lbuf <= 0) {
        Put("   * WARNING FROM BUOP01 * EXTENDED BUFFER AREA NOT ALLOCATED.");
        Put("     REQUESTED BYTES:" + rt::EditI(bytes, 10) + "  GRANTED BYTES:" + rt::EditI(bytes, 10));
      }
    }
  }
  SizeWorkArea();
  I8 n0 = NEXT();
  // The head's own links take the two words in front of IXHASH, hence the step of 2.
  IXHASH() = n0 + 2;
  I8 ix = IXHASH();
  // A head linked to itself is an empty chain; the searches rely on this.
  PREV_LINK(ix) = NEXT_LINK(ix) = ix;
  NEXT() = n0 + 3;
  I8 nx = std::max<I8>(0, (s.ext_last - s.ext_firstp + 1) / lbuf);
  if (s.ext_last == 0) nx = 0;
  // A buffer costs its LBUF words and about three hash entries. The extended buffers lie
  // elsewhere, but their entries are taken from the work area too.
  I8 nb0 = (s.lengt - NEXT() - 3 * nx - 199) / (lbuf + 3);
  NBUF() = nb0;
  if (nb0 < 3) {
    s.ierr = dhs::kTooFewBuffers;
    Blank(3);
    Put(" *** ERROR RETURN FROM BUOP01 *** ERROR FLAG =" + rt::EditI(dhs::kTooFewBuffers, 3));
    Put("");
    Put("     Insufficient buffer area: LENGTH=" + rt::EditI(s.lengt, 6) + " NEXT=" + rt::EditI(NEXT(), 5) +
        " LNGTBF=" + rt::EditI(lbuf, 5));
    Put("     BUFFER AREA=" + rt::EditI(s.lengt - NEXT(), 8) + " BUFFER SIZE=" + rt::EditI(s.nwr, 6) +
        " NUMBER OF BUFFERS=" + rt::EditI(NBUF(), 5));
    Put("");
    Put("     LEAVING BUOP01");
    IDLE00();
    return;
  }
  I8 nt = nx + nb0;
  // Three entries a buffer, made odd, then the next prime from two above. For 10 buffers H is 31;
  // 33 and 35 have divisors, so the table gets 37 entries. Since C is odd, trying odd divisors is
  // enough.
  I8 h = 3 * nt;
  if (h % 2 == 0) h += 1;
  I8 c = h + 2;
  for (;; c += 2) {
    bool prime = true;
    I8 lim = static_cast<I8>(std::llround(std::sqrt(static_cast<double>(c)))) + 1;
    for (I8 d = 3; d <= lim; d += 2)
      if (c % d == 0 && c != d) {
        prime = false;
        break;
      }
    if (prime) break;
  }
  B(ix + 1) = c;
  // Fewer than three extended buffers are not used, and the word is then 0. The loop further down
  // tests the same limit.
  B(ix) = nx >= 3 ? s.ext_firstp : 0;
  HeldClear();
  // NEXT stood one word past IXHASH, so this brings it just behind the last entry, which is at
  // IXHASH+2+C.
  NEXT() = NEXT() + c + 2;
  for (I8 i = 0; i < c; ++i) B(ix + 3 + i) = 0;
  if (s.ipswal >= 0) Put("     HASHING TABLE WITH " + rt::EditI(c, 6) + " ENTRIES AT INDEX" + rt::EditI(ix, 5));
  I8 nb = (s.lengt - NEXT() - 199) / lbuf;
  // Leaves room for the links of the first buffer. From here on NEXT is the lowest buffer index;
  // IBGT02 and TRAC02 use it to tell buffers from chain heads.
  NEXT() = NEXT() + 2;
  NBUF() = nb;
  for (I8 k = 0; k < nb; ++k) {
    I8 p = NEXT() + k * lbuf;
    ADDR(p) = OWNER(p) = STAMP(p) = 0;
    LinkTail(ix, p);
  }
  s.nb_work = std::max<I8>(nb, 0);
  s.nb_ext = 0;
  if (s.ipswal >= 0)
    Put("     BUFFER AREA=" + rt::EditI(s.lengt - NEXT(), 8) + " BUFFER SIZE=" + rt::EditI(s.nwr, 6) +
        " NUMBER OF BUFFERS=" + rt::EditI(NBUF(), 5));
  if (nx >= 3) {
    for (I8 k = 0; k < nx; ++k) {
      I8 p = s.ext_firstp + k * lbuf;
      ADDR(p) = OWNER(p) = STAMP(p) = 0;
      LinkTail(ix, p);
    }
    if (s.ipswal >= 0) {
      Put("     EXTENDED BUFFER AREA=" + rt::EditI(s.ext_last - s.ext_firstp + 1, 12) +
          " BUFFER SIZE=" + rt::EditI(s.nwr, 6) + " NUMBER OF BUFFERS=" + rt::EditI(nx, 5));
      Put("");
    }
    // NBUF has to include the extended buffers, because the chain walks take a count above it as a
    // loop.
    NBUF() += nx;
    s.nb_ext = nx;
  }
  if (s.ipswal >= 2) {
    Put("");
    Put("     LEAVING BUOP01");
  }
}

// Looks for the block holding word IST of file K. A hit returns its buffer, moved to the front of
// the chain, with U set to 0. Otherwise -P names a pooled block that starts later within the U
// words, and U becomes the distance to it. 0 means none was found, or an error that may have set
// IERR. Callers pass a copy of their length, since U is changed.
DhsInt IBTS02(I8 k, I8 ist, I8& u) {
  State& s = S();
  if (s.block_lookup) return s.block_lookup(k, ist, u);
  I8 nwh = Nwhash();
  if (IXHASH() <= 0 || nwh <= 0) {
    Put(" *** ERROR Hashing table is corrupted. IXHASH:" + rt::EditI(IXHASH(), 8) + " NWHASH:" + rt::EditI(nwh, 8));
    return 0;
  }
  if (s.nwr <= 0) {
    Put(" *** ERROR NWR is wrong: " + rt::EditI(s.nwr, 8));
    return 0;
  }
  I8 v = ist >= 0 ? InBlock(ist) : Mod(ist, s.nwr);
  I8 b0 = ist - v;
  I8 hit = 0;
  // Visits the blocks that overlap the U words. With NWR=100, IST=250 and U=200, V is 50 and
  // blocks 200, 300 and 400 are tried; finding only 300 returns its negative index with U=50.
  for (I8 b = b0; b == b0 || b - b0 < u + v; b += s.nwr) {
    I8 e = Entry(Mod(b + k, nwh));
    if (e == 0) continue;
    if (e > 0) {
      I8 o = OWNER(e) < 0 ? -OWNER(e) : OWNER(e);
      // A positive entry belongs to the only buffer of that hash, so a mismatch proves that this
      // block is not pooled, and the next block is tried.
      if (ADDR(e) == b && o == k) {
        if (b == b0) {
          hit = e;
          break;
        }
        u = b - ist;
        return -e;
      }
      continue;
    }
    // Shared entry: the buffer of the file's chain that holds the block
    // decides. Within one block of an MD-file the block-holding table finds
    // it; across blocks, or for the CD-files, whose chains move, the chain
    // is walked for the nearest block too.
    if (u + v <= s.nwr && k % kNwfe == 0 && k <= kNwfe * NMDF()) {
      I8 p = HeldBuffer(k, b0);
      // Also reached while the block's buffer is being written behind. IBRD02 and IBWT02 then
      // complete the transfer and search again.
      if (p == 0) return 0;
      // At -1 a single buffer is left under this hash, and it is now known, so later lookups take
      // the short way.
      if (e == -1) Entry(Mod(b0 + k, nwh)) = p;
      hit = p;
      break;
    }
    I8 c = 0, n = 0;
    I8 p = NEXT_LINK(k);
    for (;;) {
      if (p == k) return c;
      if (p < k) {
        if (p == 0) return c;
        s.ierr = dhs::kFailed;
        Put("     ERROR RETURN FROM IBTS02 ERROR FLAG:" + rt::EditI(dhs::kFailed, 4));
        Put("     A buffer in front of control packet. INDX:" + rt::EditI(k, 8) + " LAD:" + rt::EditI(p, 12));
        IDLE00();
        s.ipswmd = 4;
        s.pk.op = 3;
        TRAC02(0);
        return 0;
      }
      // D is the block's start relative to IST. With NWR=100 and IST=250, block 200 gives -50 and
      // holds the word; block 300 gives 50 and is kept as the nearest ahead, U shrinking with each
      // closer one.
      I8 d = ADDR(p) - ist;
      if (d <= 0 && d + s.nwr > 0) {
        I8& own = Entry(Mod(ADDR(p) + k, nwh));
        if (own == -1) own = p;
        hit = p;
        break;
      }
      if (d > 0 && d < u) {
        c = -p;
        u = d;
      }
      // A chain cannot hold more buffers than the pool has, so a higher count means the links run
      // in a circle.
      if (++n > NBUF()) {
        s.ierr = dhs::kChainLoop;
        Put("     ERROR RETURN FROM IBTS02 ERROR FLAG:" + rt::EditI(dhs::kChainLoop, 4));
        Put("     Chain of buffers is linked in loop. N:" + rt::EditI(n, 8));
        IDLE00();
        return 0;
      }
      p = NEXT_LINK(p);
    }
    break;
  }
  if (hit == 0) return 0;
  // A buffer still being written has negative links. Completing the transfer puts it back on its
  // chain, so that the unlinking below can move it.
  if (BEHIND(k) != 0 && -BEHIND(k) == hit) CompleteWriteBehind(k);
  if (NEXT_LINK(hit) > 0 && PREV_LINK(hit) > 0) Unlink(hit);
  LinkFront(k, hit);
  u = 0;
  return hit;
}

// Returns a buffer at the front of the chain of H with ADDR, OWNER and STAMP cleared, or a
// negative value on failure. The caller must set ADDR and OWNER before HashEnter. I0 above 0 names
// the buffer to take over; otherwise a free one is preferred to the least recently used.
DhsInt IBGT02(I8 h, I8 a, I8 i0) {
  State& s = S();
  s.pk.indx = h;
  s.pk.indi = i0;
  I8 ix = IXHASH();
  I8 i = 0;
  if (i0 > 0) {
    i = i0;
  } else if (NEXT_LINK(ix) > ix && PREV_LINK(ix) > ix) {
    i = NEXT_LINK(ix);
    VERGOL_ASSERT(OWNER(i) == 0);  // the free chain holds the buffers of no file
    if (s.ipswmd < -3)
      Put(" IBGT02 FREE BUFFER: I=" + rt::EditI(h, 6) + " K=" + rt::EditI(OWNER(i), 6) + " LAD=" + rt::EditI(i, 6) +
          rt::EditI(NEXT_LINK(i), 6) + rt::EditI(PREV_LINK(i), 6));
    Unlink(i);
    LinkFront(h, i);
    s.pk.indi = i;
    return i;
  } else {
    i = NEXT();
    auto consider = [&](I8 t) {
      // The tail of an empty chain is its head, which lies below NEXT and is passed over. Each
      // tail is the oldest of its chain, so comparing tails is enough to find the smallest stamp.
      if (t >= NEXT() && STAMP(t) < STAMP(i)) i = t;
    };
    for (I8 f = 1; f <= NMDF(); ++f) {
      I8 k = kNwfe * f;
      if (BMODE(k) >= 0) consider(PREV_LINK(k));
    }
    if (NCDF() > 0) {
      consider(PREV_LINK(s.k1));
      for (I8 j = 1; j <= s.ncda; ++j) consider(PREV_LINK(s.k2 + 4 * j));
      if (s.ipswmd < -3)
        Put(" IBGT02 STOLEN BUFFER: I=" + rt::EditI(h, 6) +
            " K=" + rt::EditI(s.ncda > 0 ? s.k2 + 4 * s.ncda : s.k2, 6) + " LAD=" + rt::EditI(i, 6) +
            rt::EditI(NEXT_LINK(i), 6) + rt::EditI(PREV_LINK(i), 6));
    }
  }
  s.pk.indi = i;
  bool detached = false;
  I8 f = OWNER(i) < 0 ? -OWNER(i) : OWNER(i);
  if (f != 0 && BEHIND(f) != 0) {
    I8 w = -BEHIND(f);
    // The wait comes first because the file's pending buffer may be the better choice. It stays
    // unlinked here until the stamps have been compared.
    I8 st = CompleteWriteBehind(f, false);
    if (st < 0) {
      Blank(3);
      Put(" *** ERROR RETURN FROM IBGT02 ***");
      Put("     ERROR FLAG =" + rt::EditI(st, 3));
      Put("     Wrong status from asynchronous IO ");
      Put("     Buffer index" + rt::EditI(OWNER(w), 8) + " File address" + rt::EditI(ADDR(w), 12) + " MRC" +
          rt::EditI(MRC(f), 12));
      IDLE00();
      return -(st < 0 ? -st : st);
    }
    if (STAMP(w) <= STAMP(i)) {
      i = w;
      NEXT_LINK(w) = PREV_LINK(w) = 0;
      detached = true;
    } else {
      I8 q = -NEXT_LINK(w);
      NEXT_LINK(w) = q;
      PREV_LINK(w) = PREV_LINK(q);
      NEXT_LINK(PREV_LINK(q)) = w;
      PREV_LINK(q) = w;
    }
  }
  if (!detached) {
    I8 o = OWNER(i);
    if (o > 0) {
      // Written back before it leaves its chain, so a failed write loses nothing.
      Trace(2);
      I8 indu = INDU_OF(o);
      I8 st = IOUT00(indu, s.nwr, DATA(i), ADDR(i), indu);
      if (st != s.nwr) {
        Put(" *** ERROR FROM IBGT02 *** ERROR WRITING BUFFER TO FILE" + rt::EditI(st, 10) + rt::EditI(a, 10) +
            rt::EditI(s.nwr, 10));
        s.ipswmd = 3;
        s.pk.op = 3;
        TRAC02(3);
        s.ipswmd = 0;
        if (st == dhs::kNoFileSpace) s.ierr = dhs::kNoFileSpace;
        Wr("     Error writing to file" + rt::EditI(o / kNwfe, 2) + " at pointer" + rt::EditI(ADDR(i), 20) + " length" +
           rt::EditI(s.nwr, 10) + " file size" + Fw(SizeGb(ADDR(i)), 8, 3) + "GB");
        IDLE00();
        // Failure must come out negative: a short transfer of 40 words returns -40, and 0 returns
        // -1.
        return st < 0 ? st : -(st == 0 ? 1 : st);
      }
    }
    if (PREV_LINK(i) > 0 && NEXT_LINK(i) > 0) Unlink(i);
  }
  if (OWNER(i) != 0) {
    // The old OWNER and ADDR find the hash entry, so they are cleared only after this step.
    if (!HashLeave(i)) {
      I8 h = HashOf(i);
      Put(" IBGT02 Undetected error in hashing table." + rt::EditI(Entry(h), 6) + rt::EditI(i, 6) + rt::EditI(h, 6) +
          rt::EditI(IXHASH(), 6));
      HCHK02();
      IDLE00();
      return dhs::kHashTableCorrupt;
    }
  }
  ADDR(i) = OWNER(i) = STAMP(i) = 0;
  LinkFront(h, i);
  s.pk.indi = i;
  return i;
}

// N counts words, not bytes. The areas may overlap, and N of 0 or less moves nothing.
void MVWD00(const I8* src, I8* dst, I8 n) {
  if (n > 0) std::memmove(dst, src, static_cast<size_t>(n) * sizeof(I8));
}

namespace {

void ReadReport(I8 code, I8 k, I8 nw, I8 ip) {
  Blank(3);
  Put(" *** ERROR RETURN FROM IBRD02 ***");
  Put("");
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  if (code == dhs::kNoFileSpace) {
    Put("     Unable to extend file size.");
    Put(" Buffer index");
  }
  Put("");
  Put("     INPUT ARGUMENTS : INDX=" + rt::EditI(k, 4) + " NW=" + rt::EditI(nw, 5) + " IP=" + rt::EditI(ip, 15));
  IDLE00();
}

void WriteReport(I8 code, I8 k, I8 nw, I8 ip, const std::string& specific) {
  Blank(2);
  Put(" *** ERROR RETURN FROM IBWT02 ***");
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  if (!specific.empty()) Put(specific);
  Put("     Input arguments: INDX=" + rt::EditI(k, 4) + " NW=" + rt::EditI(nw, 8) + " IP=" + rt::EditI(ip, 12));
  IDLE00();
}

void SizeLine(I8 k, I8 pos) {
  State& s = S();
  Wr(" *** Error writing to file" + rt::EditI(k / kNwfe, 2) + " at pointer" + rt::EditI(pos, 20) + " length" +
     rt::EditI(s.nwr, 10) + " file size" + Fw(SizeGb(pos), 8, 3) + "GB");
}

// Starts the write-behind of the least recently used modified buffer of
// MD-file K; the transfer status, or 0 when nothing was started.
I8 WriteBehind(I8 k) {
  State& s = S();
  if (s.lasy == 0 || k > kNwfe * NMDF() || BEHIND(k) < 0) return 0;
  I8 t = PREV_LINK(k);
  if (t == k || OWNER(t) <= 0 || NEXT_LINK(t) <= 0 || PREV_LINK(t) <= 0) return 0;
  // T is the last buffer, so Q is the chain head K, and linking T back before Q makes it the last
  // again.
  I8 q = NEXT_LINK(t);
  Unlink(t);
  // The negative links mark the buffer as off its chain and at the same time keep Q for
  // CompleteWriteBehind.
  NEXT_LINK(t) = PREV_LINK(t) = -q;
  BEHIND(k) = -t;
  I8 f = OWNER(t);
  I8 indu = INDU_OF(f);
  ISTA00(indu);
  s.pk.ist = ADDR(t);
  Trace(7);
  I8 st = IOUT00(indu, s.nwr, DATA(t), ADDR(t), indu);
  if (st < 0) {
    // Not written: the buffer goes back to its chain, still modified.
    BEHIND(k) = 0;
    ISTP00(indu);
    NEXT_LINK(t) = q;
    PREV_LINK(t) = PREV_LINK(q);
    NEXT_LINK(PREV_LINK(q)) = t;
    PREV_LINK(q) = t;
    SizeLine(k, ADDR(t));
  }
  return st;
}

// A buffer whose block failed to read leaves its block and goes back to the free list.
void DropBuffer(I8 b) {
  // Leaving the tables needs OWNER and ADDR, so it comes before they are cleared.
  if (OWNER(b) != 0) HashLeave(b);
  ADDR(b) = OWNER(b) = STAMP(b) = 0;
  Unlink(b);
  LinkTail(IXHASH(), b);
}

}  // namespace

// Reads NW words from word IPC, counted from 1, into A and returns NW with IPC moved past them, or
// an error code. The packet holds the position from 0 in IP and the place in A from 1 in IA. Each
// turn serves either a run of whole blocks straight from the file or the part of one block that
// lies in a buffer.
DhsInt IBRD02(I8 k, I8 nw, void* a, I8& ipc) {
  State& s = S();
  Packet& pk = s.pk;
  char* dst = static_cast<char*>(a);
  pk.indx = k;
  pk.n = nw;
  pk.ip = ipc - 1;
  pk.ia = 1;
  pk.indi = 0;
  pk.op = 2;
  Trace(0);
  I8 e = k - 18;
  I8 indu = INDU_OF(k);
  auto fail = [&](I8 code) {
    ReadReport(code, k, nw, ipc);
    return code;
  };
  if (MRC(k) - pk.ip - pk.n + 1 < 0) return fail(dhs::kPastRecords);
  if (pk.n < 0) return fail(dhs::kOutsideLimit);
  I8 m = BMODE(k);
  while (pk.n > 0) {
    I8 v = InBlock(pk.ip);
    I8 u = pk.n;
    I8 b = IBTS02(k, pk.ip, u);
    if (s.ierr < 0 && b == 0 && (s.ierr == -1 || s.ierr == dhs::kChainLoop)) return fail(dhs::kOutsideWritten);
    if (b <= 0) {
      // The block may be missing only because its buffer is being written, so the transfer is
      // completed and the search repeated before the file is read.
      if (BEHIND(k) < 0) {
        if (CompleteWriteBehind(k) < 0) return fail(dhs::kEarlierWriteFailed);
        continue;
      }
      // With M above 1 a multiple of M is enough to start a direct transfer; otherwise it has to
      // start on a block boundary.
      bool aligned = m <= 1 ? v == 0 : pk.ip % m == 0;
      bool direct_done = false;
      if (pk.n >= s.dirtra && s.dirtra >= 0 && pk.n >= s.nwr && aligned) {
        // The words up to the end of the last block that is filled. With NWR=100, V=0 and 250
        // words wanted, 200 go directly and the last 50 through a buffer.
        I8 c = ((v + pk.n) / s.nwr) * s.nwr - v;
        // Copies of the position are advanced here, so that on end of file the buffered read can
        // start over from the unchanged packet.
        I8 p = pk.ip, j = pk.ia, t = 0;
        bool eof = false;
        while (c > 0) {
          I8 st = IINP00(indu, c, dst + (j - 1) * 8, p, e);
          pk.ist = st;
          Trace(5);
          if (st == dhs::kOutsideWritten) {
            eof = true;
            break;
          }
          if (st <= 0) return fail(-1);
          p += st;
          j += st;
          t += st;
          c -= st;
          if (c < 0) return fail(dhs::kOutsideLimit);
        }
        if (!eof) {
          // Modified blocks in the pool override the words read from the file.
          while (t > 0) {
            I8 uu = t;
            I8 bb = IBTS02(k, pk.ip, uu);
            // UU is now the distance to the next pooled block, 0 on a hit, or still all of T when
            // none is pooled. Those words stand as read from the file.
            pk.ia += uu;
            pk.ip += uu;
            pk.n -= uu;
            t -= uu;
            if (bb == 0) break;
            bb = bb < 0 ? -bb : bb;
            I8 cc = std::min(t, s.nwr);
            if (OWNER(bb) == 0) return fail(dhs::kNoFileSpace);
            // An unmodified buffer equals the file, so only modified ones are copied over the
            // words read.
            if (OWNER(bb) > 0) {
              Trace(1);
              std::memcpy(dst + (pk.ia - 1) * 8, DATA(bb), static_cast<size_t>(cc) * 8);
            }
            pk.ia += cc;
            pk.ip += cc;
            pk.n -= cc;
            t -= cc;
            STAMP(bb) = s.clock++;
          }
          if (pk.n < 0) return fail(dhs::kOutsideLimit);
          direct_done = true;
        }
      }
      if (direct_done) continue;
      // Buffered read of the block.
      I8 blk = pk.ip - v;
      b = IBGT02(k, blk, 0);
      if (b < 0) return fail(b == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kTransferError);
      ADDR(b) = blk;
      // Negative marks the block as unmodified. HashEnter asserts on OWNER and ADDR, so both are
      // set first.
      OWNER(b) = -k;
      HashEnter(b, k, blk);
      Trace(3);
      I8 st = IINP00(indu, s.nwr, DATA(b), blk, e);
      pk.ist = st;
      if (st != s.nwr) {
        if (st > s.nwr || (st < 0 && st != dhs::kOutsideWritten)) {
          DropBuffer(b);
          return fail(dhs::kOutsideWritten);
        }
        // Reading beyond the written part counts as zero words read, not as an error. After a
        // short read of 60 words out of 100, words 60 to 99 are filled with IZERO.
        if (st == dhs::kOutsideWritten) st = 0;
        Trace(1);
        std::fill(DATA(b) + st, DATA(b) + s.nwr, s.izero);
      }
    }
    // Copy from the buffer.
    pk.indi = b;
    // Stops at the end of the block or of the request. With NWR=100, V=20 and 250 words, the turns
    // copy 80, 100 and 70.
    I8 c = std::min(s.nwr - v, pk.n);
    Trace(1);
    std::memcpy(dst + (pk.ia - 1) * 8, DATA(b) + v, static_cast<size_t>(c) * 8);
    pk.ia += c;
    pk.ip += c;
    pk.n -= c;
    // IBGT02 compares stamps across the files' chains, so each use takes a new clock value.
    STAMP(b) = s.clock++;
    if (pk.n < 0) return fail(dhs::kOutsideLimit);
  }
  ipc = pk.ip + 1;
  // Started only after the words have been copied. IPC has already moved on, even when this step
  // fails.
  if (I8 st = WriteBehind(k); st < 0) {
    I8 code = st == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kFinishFailed;
    ReadReport(code, k, nw, ipc);
    return code;
  }
  return nw;
}

// Writes through the pool block by block, or directly for long aligned runs, and raises MRC to the
// highest word written. A block changed in a buffer reaches the file later, by write-behind or
// when IBGT02 takes the buffer over.
DhsInt IBWT02(I8 k, I8 nw, const void* a, I8& ipc) {
  State& s = S();
  Packet& pk = s.pk;
  const char* src = static_cast<const char*>(a);
  pk.indx = k;
  pk.n = nw;
  pk.ip = ipc - 1;
  pk.ia = 1;
  pk.indi = 0;
  pk.op = 1;
  pk.ist = 0;
  Trace(0);
  I8 e = k - 18;
  I8 indu = INDU_OF(k);
  auto fail = [&](I8 code, const std::string& specific = std::string()) {
    WriteReport(code, k, nw, ipc, specific);
    return code;
  };
  if (pk.n < 0) return fail(dhs::kOutsideLimit);
  I8 m = BMODE(k);
  while (pk.n > 0) {
    I8 v = InBlock(pk.ip);
    I8 blk = pk.ip - v;
    // The search starts at the block's beginning, so the V words before the position are added to
    // the length.
    I8 u = v + pk.n;
    I8 b = IBTS02(k, blk, u);
    if (b <= 0) {
      if (BEHIND(k) < 0) {
        I8 st = CompleteWriteBehind(k);
        if (st < 0)
          return fail(dhs::kEarlierWriteFailed,
                      "     Error from finish of asyncronous transfer. IST=" + rt::EditI(st, 8) +
                          " INDF=" + rt::EditI(indu, 5) + " L=" + rt::EditI(0, 10));
        continue;
      }
      I8 mrc = MRC(k);
      if (mrc < 0) return fail(dhs::kNegativeRecords);
      // The end of the last block in use: with NWR=100, MRC=250 gives 300, MRC=300 also 300 and
      // MRC=301 gives 400.
      I8 lb = mrc == 0 ? 0 : ((mrc - 1) / s.nwr + 1) * s.nwr;
      bool aligned = m <= 1 ? v == 0 : pk.ip % m == 0;
      // With LZERO set, a block beyond LB would leave a gap that must be cleared first, so it
      // takes the buffered way.
      if ((s.lzero == 0 || blk <= lb) && pk.n >= s.dirtra && pk.n >= s.nwr && aligned) {
        I8 c = ((v + pk.n) / s.nwr) * s.nwr - v;
        I8 uu = v + c;
        b = IBTS02(k, blk, uu);
        // Pooled blocks later in the run are about to be overwritten whole on the file. They are
        // released without being written, or their old contents could later replace the new words.
        // C and UU are set again because the search shortens UU.
        while (b < 0) {
          I8 d = -b;
          if (!HashLeave(d)) {
            I8 h = HashOf(d);
            return fail(dhs::kHashTableCorrupt, "     Undetected error in hashing table." + rt::EditI(Entry(h), 8) +
                                                    rt::EditI(d, 8) + rt::EditI(h, 8) + rt::EditI(IXHASH(), 8));
          }
          ADDR(d) = OWNER(d) = STAMP(d) = 0;
          Unlink(d);
          LinkTail(IXHASH(), d);
          c = ((v + pk.n) / s.nwr) * s.nwr - v;
          uu = v + c;
          b = IBTS02(k, blk, uu);
        }
        if (b == 0) {
          while (c > 0) {
            I8 st = IOUT00(indu, c, src + (pk.ia - 1) * 8, pk.ip, e);
            pk.ist = st;
            Trace(5);
            if (st <= 0) {
              SizeLine(k, pk.ip);
              if (st == dhs::kNoFileSpace) return fail(dhs::kNoFileSpace);
              return fail(-1, "     Error from direct transfer. IST=" + rt::EditI(st, 8) + " INDF=" +
                                  rt::EditI(indu, 5) + " IP=" + rt::EditI(pk.ip, 12) + " NO=" + rt::EditI(c, 8));
            }
            pk.n -= st;
            pk.ip += st;
            pk.ia += st;
            c -= st;
            if (c < 0) return fail(-1);
          }
          // IP counts from 0 and is already past the last word, so it equals the number of words
          // in use.
          MRC(k) = std::max(MRC(k), pk.ip);
          continue;
        }
      } else {
        b = IBGT02(k, blk, 0);
        if (b < 0) return fail(b == dhs::kNoFileSpace ? dhs::kNoFileSpace : dhs::kTransferError);
        ADDR(b) = blk;
        OWNER(b) = -k;
        HashEnter(b, k, blk);
        if (blk < lb) {
          // The old contents are needed only when part of the block survives; a block that is
          // overwritten completely is not read.
          if (v != 0 || pk.n < s.nwr) {
            Trace(3);
            I8 st = IINP00(indu, s.nwr, DATA(b), blk, e);
            pk.ist = st;
            if (st != s.nwr) {
              if (st > s.nwr || (st < 0 && st != dhs::kOutsideWritten)) {
                DropBuffer(b);
                return fail(dhs::kOutsideWritten);
              }
              if (st == dhs::kOutsideWritten) st = 0;
              Trace(1);
              std::fill(DATA(b) + st, DATA(b) + s.nwr, s.izero);
            }
          }
        } else {
          Trace(1);
          std::fill(DATA(b), DATA(b) + s.nwr, s.izero);
          if (s.lzero != 0 && blk > lb) {
            // Writes the IZERO-filled buffer over the blocks between the old end and this one.
            // With NWR=100, MRC=250 and a write at word 520, LB is 300 and BLK 500, so the blocks
            // at 300 and 400 are cleared.
            I8 q = lb;
            while (q < blk) {
              I8 st = IOUT00(indu, s.nwr, DATA(b), q, e);
              pk.ist = st;
              Trace(4);
              if (st <= 0 || st > s.nwr) {
                DropBuffer(b);
                SizeLine(k, q);
                if (st == dhs::kNoFileSpace) return fail(dhs::kNoFileSpace);
                return fail(dhs::kClearFailed, "     Error clearing a block on file. IST=" + rt::EditI(st, 8) +
                                                   " INDF=" + rt::EditI(indu, 5) + " L=" + rt::EditI(q, 10) +
                                                   " NWR=" + rt::EditI(s.nwr, 8));
              }
              q += st;
            }
            if (q != blk) return fail(dhs::kOutsideLimit);
          }
        }
      }
    }
    // Copy into the buffer.
    OWNER(b) = k;
    pk.indi = b;
    I8 c = std::min(s.nwr - v, pk.n);
    Trace(1);
    std::memcpy(DATA(b) + v, src + (pk.ia - 1) * 8, static_cast<size_t>(c) * 8);
    pk.ia += c;
    pk.ip += c;
    pk.n -= c;
    STAMP(b) = s.clock++;
    MRC(k) = std::max(MRC(k), pk.ip);
    if (pk.n < 0) return fail(dhs::kOutsideLimit);
  }
  ipc = pk.ip + 1;
  if (I8 st = WriteBehind(k); st < 0) {
    if (st == dhs::kNoFileSpace)
      return fail(dhs::kNoFileSpace, "     Unable to extend file. IST=" + rt::EditI(st, 8) +
                                         " INDF=" + rt::EditI(indu, 5) + " MRC=" + rt::EditI(MRC(k), 12) +
                                         " KMAX=" + rt::EditI(KMAX(k), 12));
    return fail(dhs::kFinishFailed, "     Error from finish of asyncronous transfer. IST=" + rt::EditI(st, 8) +
                                        " INDF=" + rt::EditI(indu, 5) + " L=" + rt::EditI(0, 10));
  }
  return nw;
}

// Puts a copy of the packet of K into a free slot and links it directly behind K in the circular
// chain. Returns the slot's index, or 0 when none is free.
DhsInt PKGT02(I8 k) {
  State& s = S();
  // The last data word of the last work-area buffer. Slots are tried from LENGT downwards and must
  // stay above it.
  I8 top_buffer = NEXT() + (s.nb_work > 0 ? (s.nb_work - 1) * (s.nwr + 5) + s.nwr + 2 : 0);
  for (I8 sidx = s.lengt; sidx - 18 > top_buffer; sidx -= kNwfe) {
    if (NEXT_LINK(sidx) == 0 && PREV_LINK(sidx) == 0 && DIRECT_WORDS(sidx) == 0) {
      for (I8 w = 0; w < kNwfe; ++w) B(sidx - 18 + w) = B(k - 18 + w);
      I8 f = NEXT_LINK(k);
      NEXT_LINK(sidx) = f;
      PREV_LINK(sidx) = k;
      PREV_LINK(f) = sidx;
      NEXT_LINK(k) = sidx;
      // The count came along with the copied packet and must start at 0. The slot still reads as
      // taken, because its links are no longer 0.
      DIRECT_WORDS(sidx) = 0;
      return sidx;
    }
  }
  return 0;
}

// Counts the table entries first, then walks the chains of the files and checks each buffer
// against its entry. It also changes state: pending write-behinds are completed, and the packet's
// N and INDI are overwritten.
void HCHK02() {
  State& s = S();
  Packet& pk = s.pk;
  I8 nwh = Nwhash();
  I8 active = 0, prev = 0, coll = 0, empty = 0;
  for (I8 h = 0; nwh > 0 && h < nwh; ++h) {
    I8 e = Entry(h);
    pk.indi = e;
    if (e > 0) {
      ++active;
      I8 o = OWNER(e) < 0 ? -OWNER(e) : OWNER(e);
      I8 ic = Mod(o + ADDR(e), nwh);
      if (ic != h) {
        Put(" ERROR  HCHK02 Hash table entry is wrong.");
        Put("        IC =" + rt::EditI(ic, 6) + " is not equal to  IH =" + rt::EditI(h, 6));
        Put("        LAD=" + rt::EditI(e, 8) + " NRBUF=" + rt::EditI(OWNER(e), 8) + " IBUF=" + rt::EditI(ADDR(e), 12));
      }
    } else if (e == -1) {
      ++prev;
    } else if (e < -1) {
      // A count of -3 stands for three buffers, so the free buffers can be found by subtracting
      // the three sums from NBUF.
      coll += -e;
    } else {
      ++empty;
    }
  }
  Put("     Hashing table size" + rt::EditI(nwh, 6));
  Put("     Active entries    " + rt::EditI(active, 6));
  Put("     Previous collision" + rt::EditI(prev, 6));
  Put("     Collision entries " + rt::EditI(coll, 6));
  Put("     Unused entries    " + rt::EditI(empty, 6));
  Put("     Free Buffers      " + rt::EditI(NBUF() - active - prev - coll, 6));
  if (active + prev + coll > NBUF()) Put(" ERROR  HCHK02 Number of Entries exceed Buffers.");
  if (s.ipswmd > 2) {
    Put("");
    Put("     ENTERING HCHK02 : IFILE=" + rt::EditI(1, 5));
  }
  auto finish = [&] {
    if (s.ierr < 0) {
      Blank(3);
      Put(" *** ERROR RETURN FROM HCHK02 ***");
      Put("");
      Put("     ERROR FLAG =" + rt::EditI(s.ierr, 5));
    }
    if (s.ipswmd > 0) {
      Put("");
      Put("     LEAVING HCHK02 : NW=" + rt::EditI(pk.n, 8));
    }
  };
  std::vector<I8> files;
  for (I8 f = 1; f <= NMDF(); ++f) files.push_back(kNwfe * f);
  if (NCDF() > 0 && s.k1 > 0) files.push_back(s.k1);
  for (I8 k : files) {
    if ((MRC(k) == 0 && KMAX(k) == 0) || BMODE(k) < 0) continue;
    pk.n = MRC(k);
    // The buffer being written is off its chain and would be missed by the walk below.
    if (BEHIND(k) < 0) {
      I8 st = CompleteWriteBehind(k);
      pk.ist = st;
      if (st < 0) {
        s.ierr = dhs::kWriteBehindFailed;
        Put(" *** Error from finish of asyncronous transfer. IST:" + rt::EditI(st, 6));
        finish();
        return;
      }
    }
    I8 n = 0;
    // Ends at the head itself, and also at a zero or negative link.
    for (I8 p = NEXT_LINK(k); p > k; p = NEXT_LINK(p)) {
      pk.indi = p;
      I8 h = Mod(ADDR(p) + k, nwh);
      I8& e = Entry(h);
      if (e == -1) {
        e = p;
      } else if (!(e == p || e < -1)) {
        s.ierr = dhs::kHashTableCorrupt;
        Put(" HCHK02 Undetected error in hashing table.");
        Put("        Hash value        " + rt::EditI(h, 8));
        Put("        Hash table index  " + rt::EditI(IXHASH(), 8));
        Put("        Hash table entry L" + rt::EditI(e, 8));
        Put("        Buffer index   LAD" + rt::EditI(p, 8));
        Put("        NRBUF             " + rt::EditI(OWNER(p), 8));
        Put("        Record Address" + rt::EditI(ADDR(p), 12));
        I8 op = pk.op;
        // Operation 3 makes TRAC02 print whatever the trace switches say; the old value is put
        // back afterwards.
        pk.op = 3;
        TRAC02(0);
        pk.op = op;
        Put("     Hashing table");
        std::string l;
        for (I8 i = 0; i < nwh; ++i) {
          l += rt::EditI(Entry(i), 10);
          if ((i + 1) % 10 == 0 || i + 1 == nwh) {
            Put("     " + l);
            l.clear();
          }
        }
        IDLE00();
        finish();
        return;
      }
      if (++n > NBUF()) {
        s.ierr = dhs::kChainLoopAtClose;
        Put("     CHAIN OF BUFFERS IS LINKED IN LOOP. N:" + rt::EditI(n, 8));
        finish();
        return;
      }
    }
  }
  finish();
}

void TRAC02(I8 phase) {
  State& s = S();
  Packet& pk = s.pk;
  I8 amd = s.ipswmd < 0 ? -s.ipswmd : s.ipswmd;
  I8 acd = s.ipswcd < 0 ? -s.ipswcd : s.ipswcd;
  // The sign of the switches is ignored. A magnitude of 3 prints the packet line, 4 adds the
  // file's chain, and operation 3 prints both.
  if (!(pk.op == 3 || amd >= 3 || acd >= 3)) return;
  if (s.trace_lines % 25 == 0)
    Put(" TEXT OP UNIT INDX    N      IP   IA    LAD     IST       MRC     L       IRD    ISKR    IBUF NBUF"
        "   IACCL LADASY");
  static constexpr const char* names[] = {"????", "IBWT", "IBRD", "IERR", "MAWT", "MARD", "FLSH"};
  const char* nm = pk.op >= 1 && pk.op <= 6 ? names[pk.op] : names[0];
  I8 k = pk.indx;
  Put(std::string(" ") + nm + rt::EditI(phase, 3) + rt::EditI(k > 0 ? INDU_OF(k) : 0, 5) + rt::EditI(k, 5) +
      rt::EditI(pk.n, 5) + rt::EditI(pk.ip, 8) + rt::EditI(pk.ia, 5) + rt::EditI(pk.indi, 7) + rt::EditI(pk.ist, 8) +
      rt::EditI(k > 0 ? MRC(k) : 0, 10) + std::string(8, ' ') + rt::EditI(k > 0 ? PREV_LINK(k) : 0, 8) +
      rt::EditI(k > 0 ? NEXT_LINK(k) : 0, 8) + std::string(21, ' ') + rt::EditI(k > 0 ? BEHIND(k) : 0, 8));
  if ((pk.op == 3 || amd >= 4 || acd >= 4) && k > 0 && NEXT_LINK(k) > 0) {
    I8 n = 0;
    // The walk ends at the head, which lies below NEXT, and the count against NBUF stops it on a
    // chain that loops.
    for (I8 p = NEXT_LINK(k); p >= NEXT() && p > 0 && n <= NBUF(); p = NEXT_LINK(p), ++n) {
      std::string l = std::string(61, ' ') + rt::EditI(p, 8) + rt::EditI(PREV_LINK(p), 8) + rt::EditI(NEXT_LINK(p), 8) +
                      rt::EditI(ADDR(p), 8) + rt::EditI(OWNER(p), 5) + rt::EditI(STAMP(p), 8);
      I8 o = OWNER(p) < 0 ? -OWNER(p) : OWNER(p);
      if (o > kNwfe * NMDF()) l += rt::EditI(DATA(p)[0], 8) + rt::EditI(DATA(p)[1], 8) + rt::EditI(DATA(p)[2], 8);
      Put(l);
      if (NEXT_LINK(p) <= 0) break;
    }
  }
  ++s.trace_lines;
}
