// Record areas and the deleted-area list.
#include <algorithm>
#include <cstdlib>

#include "database/ds.h"
#include "database/ds_internal.h"

namespace db {

namespace {

// Hands out and takes back areas of words in a directory, and keeps the records of a table in a
// two-way chain. An address is 8 times the word offset plus a generation of 1 to 7, so an area
// reused whole gets a new address at the same offset. DSIDAL searches the ring of deleted areas,
// then extends the directory; DSIRLK then writes head, links, length and tail and chains the
// record. DSIRCD undoes the chaining, and DSIDLB negates head and tail, merges deleted neighbours
// and puts the area into the ring.
int NextGeneration(int a) {
  const int g = a & 7;
  return (a & ~7) | (g >= 7 ? 1 : g + 1);
}

int At(int a) {
  int x = a;
  return DSIADR(x);
}

// Takes area A (block word B) out of the deleted-area list.
void Unlink(int a, int b) {
  const int p = W(b + 1), s = W(b + 2);
  // An area that is its own successor is alone in the ring, so the list becomes empty. The counts
  // kSDDIR and kNDDIR are left to the caller.
  if (s == a) {
    DCT(kIADEL) = -1;
    return;
  }
  W(At(p) + 2) = s;
  MarkModified(p);
  W(At(s) + 1) = p;
  MarkModified(s);
  if (DCT(kIADEL) == a) DCT(kIADEL) = s;
}

}  // namespace

void DSIDAL(int& len, int& idx, int& iarec, int& ierr) {
  iarec = -1;
  idx = kUnset;
  ierr = 0;
  len = std::max(len, 6);
  len = (len + 1) & ~1;
  if (len > kPage) len = (len + kPage - 1) / kPage * kPage;
  const int k = Cur();
  if (DCT(kIADEL) != -1 && DCT(kMXDEL) >= len) {
    const int start = DCT(kIADEL);
    int a = start, largest = 0, found = -1, steps = 0;
    do {
      const int b = At(a);
      const int A = W(b + 4);
      // A deleted area of several pages is not cut up for a request that fits in one page, though
      // its length still counts in largest.
      if (A >= len && !(A > kPage && len <= kPage)) {
        found = a;
        break;
      }
      largest = std::max(largest, A);
      a = W(b + 2);
    } while (a != start && ++steps <= DCT(kNDDIR) + 1);
    if (found < 0) {
      DCT(kMXDEL) = largest;
    } else {
      int b = At(found);
      if (W(b) >= 0) Err(-3, "DSIDAL", {found, 0});
      const int A = W(b + 4);
      const int R = A - len;
      const int v = found >> 3;
      // With len 6 and an area of 20 words R is 14: if kSZMIN is at most 14 the area is split,
      // otherwise it is handed out whole and len grows to 20.
      if (R < DCT(kSZMIN) || R < len) {
        if (W(b + 2) == found) {
          DCT(kIADEL) = -1;
          DCT(kSDDIR) = 0;
          DCT(kNDDIR) = 0;
          DCT(kMXDEL) = 0;
        } else {
          const int p = W(b + 1), s = W(b + 2);
          W(At(p) + 2) = s;
          MarkModified(p);
          W(At(s) + 1) = p;
          MarkModified(s);
          DCT(kIADEL) = s;
          DCT(kSDDIR) -= A;
          DCT(kNDDIR) -= 1;
        }
        len = A;
        iarec = NextGeneration(found);
      } else {
        // The front R words stay deleted under the old address and the new area takes the end, so
        // the links and kNDDIR need no change.
        W(b + 4) = R;
        W(b + R - 1) = -found;
        MarkModified(found);
        DCT(kIADEL) = found;
        DCT(kSDDIR) -= len;
        iarec = 8 * (v + R) + (NextGeneration(found) & 7);
        if (R >= kPage) {
          if (v % kPage != 0 || R % kPage != 0) Err(-3, "DSIDAL", {found, R});
          const int q = v / kPage, qn = (v + R) / kPage;
          if (DBA(q) != kUnset) DBA(qn) = DBA(q) + R / kPage;
          if (CMA(q) != kUnset) {
            CMA(qn) = CMA(q) + R;
            SetTMPAG((CMA(qn) - 1) / kPage, C(kTIMEC));
          }
        }
      }
      int x = -iarec;
      idx = DSIADR(x);
      return;
    }
  }
  int S = DCT(kSZDIR);
  if (S % 2 != 0) Err(-3, "DSIDAL", {S, 2});
  const bool fresh = S % kPage == 0 || len > kPage || (S % kPage) + len > kPage;
  // Areas up to a page long may not cross a page end, and longer ones start on a page boundary.
  // The rest of the page becomes a deleted area that later requests can use.
  if (fresh && S % kPage != 0) {
    const int rest = kPage - S % kPage;
    const int fa = 8 * S + 1;
    int x = -fa;
    const int b = DSIADR(x);
    // Head, length and tail only: the other words keep the unset mark of the
    // page, links come from the list.
    W(b) = fa;
    W(b + 4) = rest;
    W(b + rest - 1) = fa;
    MarkModified(fa);
    DSIDLB(b, fa);
    S += rest;
    DCT(kSZDIR) = S;
  }
  // Summed in 64 bits so that it cannot overflow. With S 990 and MSDIR 1000 a len of 10 still fits
  // and 12 is refused.
  if (static_cast<std::int64_t>(S) + len - 1 >= MSDIR(k)) {
    Err(-9, "DSIDAL", {len, MSDIR(k)});
    ierr = -9;
    return;
  }
  if (fresh) {
    const int npag = (len - 1) / kPage + 1;
    const int owner = UNDIR(k) > 0 ? k : -k;
    int first = 0;
    DSIPAL(1, npag, owner, -1, S / kPage, first, ierr);
    if (ierr != 0) return;
    for (int w = 0; w < npag * kPage; ++w) W(first + w) = kUnset;
    int rec = kUnset;
    // CMA, DBA and kSZDIR are set after both allocations succeed, so a failure here has just the
    // core pages to give back.
    if (UNDIR(k) > 0) {
      DSIFAL(UNDIR(k), npag, 1, rec, ierr);
      if (ierr != 0) {
        DSIPFR(npag, owner, first);
        return;
      }
    }
    CMA(S / kPage) = first;
    DBA(S / kPage) = rec;
  }
  if (len <= kPage) {
    const int F = kPage - 1 - ((S + len - 1) % kPage);
    // F is the number of words left in the page. With F 10 and len 12 the area takes them all and
    // len becomes 22.
    if (F < DCT(kSZMIN) || F < len) len += F;
  }
  DCT(kSZDIR) = S + len;
  iarec = 8 * S + 1;
  int x = -iarec;
  idx = DSIADR(x);
}

void DSIRLK(int idtab, int len, int idx, int iarec) {
  W(idx) = iarec;
  W(idx + 1) = RCA(idtab, kIALST);
  W(idx + 2) = -1;
  W(idx + 3) = idtab;
  W(idx + 4) = len;
  W(idx + len - 1) = iarec;
  Fix f(iarec);
  f.modified();
  const int last = RCA(idtab, kIALST);
  if (last != -1) {
    W(At(last) + 2) = iarec;
    MarkModified(last);
  }
  RCA(idtab, kIALST) = iarec;
  if (RCA(idtab, kNOREC) == 0) RCA(idtab, kIAFST) = iarec;
  RCA(idtab, kNOREC) += 1;
  RCA(idtab, kSZREC) += len;
}

void DSIRNI(int idtab, int idx) {
  for (int f = TAB(idtab, kIFFLD); f > 0; f = FLD(f, kINFLD)) {
    const int kind = FLD(f, kKDFLD);
    const int d = idx + FLD(f, kIOFLD);
    if (kind == JAVAR) {
      W(d) = -1;
    } else if (kind == JAARF) {
      for (int j = 0; j < FLD(f, kLAFLD); ++j) W(d + j) = -1;
    } else if (kind == JAARV) {
      // The field holds its element count in word 0 and the data offset, relative to the field, in
      // word 2; both must be set before this runs.
      const int c = W(d), o = W(d + 2);
      for (int j = 0; j < c; ++j) W(d + o + j) = -1;
    }
  }
}

void DSIRCD(int idtab, int idx, int iarec) {
  if (W(idx + 3) != idtab) Err(-76, "DSIRCD", {idtab, iarec, W(idx + 3)});
  const int pred = W(idx + 1), succ = W(idx + 2);
  RCA(idtab, kNOREC) -= 1;
  RCA(idtab, kSZREC) -= W(idx + 4);
  RCA(idtab, kNDREC) += 1;
  if (RCA(idtab, kIAFST) == iarec && RCA(idtab, kIALST) == iarec) {
    RCA(idtab, kIAFST) = RCA(idtab, kIALST) = -1;
  } else if (RCA(idtab, kIAFST) == iarec) {
    RCA(idtab, kIAFST) = succ;
  } else if (RCA(idtab, kIALST) == iarec) {
    RCA(idtab, kIALST) = pred;
  }
  if (pred != -1) {
    W(At(pred) + 2) = succ;
    MarkModified(pred);
  }
  if (succ != -1) {
    W(At(succ) + 1) = pred;
    MarkModified(succ);
  }
}

void DSIDLB(int /*idx*/, int iarec) {
  Fix f(iarec);
  f.modified();
  const int b = f.at();
  const int L = W(b + 4);
  int ca = iarec, cb = b, cl = L, merged = 0;
  const int v = iarec >> 3;
  if (L <= kPage) {
    if (v % kPage != 0) {
      // The word before the area is the neighbour's tail, which repeats its head. A tail of -225
      // means a deleted area at offset 28 (225 >> 3), so with v 40 its block word is b - 12.
      const int tail = W(b - 1);
      const int pa = std::abs(tail);
      const int pb = b - ((v - (pa >> 3)));
      if (pb < 1 || W(pb) != tail) Err(-3, "DSIDLB", {tail, pb >= 1 ? W(pb) : 0});
      if (tail < 0) {
        Unlink(pa, pb);
        DCT(kSDDIR) -= W(pb + 4);
        cl = W(pb + 4) + L;
        ca = pa;
        cb = pb;
        ++merged;
      }
    }
    const int cv = ca >> 3;
    const int end = cv + cl;
    if (end % kPage != 0 && end - 1 != DCT(kSZDIR) - 1) {
      const int nb = cb + cl;
      const int head = W(nb);
      const int na = std::abs(head);
      if (TranslateNoFault(na) != nb) Err(-3, "DSIDLB", {na, nb});
      if (head < 0) {
        Unlink(na, nb);
        DCT(kSDDIR) -= W(nb + 4);
        cl += W(nb + 4);
        ++merged;
      }
    }
  }
  W(cb + 4) = cl;
  if (DCT(kIADEL) == -1) {
    W(cb + 1) = W(cb + 2) = ca;
  } else {
    const int h = DCT(kIADEL);
    const int s = W(At(h) + 2);
    W(cb + 1) = h;
    W(cb + 2) = s;
    W(At(h) + 2) = ca;
    MarkModified(h);
    W(At(s) + 1) = ca;
    MarkModified(s);
  }
  DCT(kIADEL) = ca;
  W(cb) = -ca;
  W(cb + cl - 1) = -ca;
  DCT(kSDDIR) += cl;
  // Merged neighbours have left the list above, so with two of them the count falls by one.
  DCT(kNDDIR) += 1 - merged;
  DCT(kMXDEL) = std::max(DCT(kMXDEL), cl);
}

}  // namespace db
