// CD-arrays: blocks in the CD-file found through index blocks of the master
// file, and access to the elements through the buffer pool.
#include <algorithm>
#include <vector>

#include "dhs/dhs_internal.h"

using namespace dhs;

namespace {

// A CD block starts with three header words: the number of its first element, the address of the
// block before it and that of the block after it (0 for none). Index blocks also keep three words
// ahead of their entries, so this is both the elements per CD block and the entries per index
// block.
I8 R() { return S().nwr - 3; }

// Words read from the master file and the CD-file: a block address is
// n*NWR + 1, and the first element of a CD block q*R + 1.
bool BlockAddress(I8 a) { return a > 0 && (a - 1) % S().nwr == 0; }
bool FirstElement(I8 f) { return f > 0 && (f - 1) % R() == 0; }

// One word of the master file (K1) or the CD-file (K2) at a 1-based address.
bool ReadWord(I8 k, I8 adr, I8& v) {
  I8 ip = adr;
  return IBRD02(k, 1, &v, ip) == 1;
}

I8 WriteWordsAt(I8 k, I8 adr, I8 n, const I8* v) {
  // The transfer takes the position by reference, so a copy goes in and the caller's address stays
  // as it was.
  I8 ip = adr;
  return IBWT02(k, n, v, ip);
}

// Address of the index entry of CD block q of array ia; 0 when an overflow
// index block is missing and create is false; negative on failure.
I8 EntryAddress(I8 ia, I8 q, bool create, I8& code) {
  State& s = S();
  I8 r = R();
  // Index block IA is the IA-th block of the master file and holds entries 0 to R-1; later ones
  // lie in overflow blocks chained through word 3. With NWR 8 (R 5), entry 7 is not in the first
  // block: qq is 2, and the result is word cur+5 of the first overflow block.
  I8 base = (ia - 1) * s.nwr + 1;
  if (q < r) return base + 3 + q;
  I8 qq = q - r, cur = base;
  // The bound ends the walk with an error if the overflow links form a loop.
  for (int guard = 0; guard < 1 << 20; ++guard) {
    I8 w3 = 0;
    if (!ReadWord(s.k1, cur + 2, w3)) {
      code = dhs::kOutsideWritten;
      return -1;
    }
    if (w3 < 0 || (w3 > 0 && !BlockAddress(w3))) {
      code = dhs::kBadArgument;
      return -1;
    }
    if (w3 == 0) {
      if (!create) return 0;
      I8 adr = s.master_blocks * s.nwr + 1;
      std::vector<I8> blk(static_cast<size_t>(s.nwr), 0);
      blk[1] = cur;
      // The zeroed block is written before its predecessor links to it, so a failure between the
      // two leaves no link to an unwritten block. Zero entries mean CD blocks not yet made.
      if (WriteWordsAt(s.k1, adr, s.nwr, blk.data()) != s.nwr) {
        code = dhs::kOutsideWritten;
        return -1;
      }
      ++s.master_blocks;
      if (WriteWordsAt(s.k1, cur + 2, 1, &adr) != 1) {
        code = dhs::kOutsideWritten;
        return -1;
      }
      w3 = adr;
    }
    cur = w3;
    if (qq < r) return cur + 3 + qq;
    qq -= r;
  }
  code = dhs::kBadArgument;
  return -1;
}

// Makes CD blocks up to block q of array ia. 0 or a code.
I8 MakeBlocks(I8 ia, I8 q) {
  State& s = S();
  I8 code = 0;
  I8 last = 0, lastq = -1;
  // Walks back to the nearest block that exists, since the new blocks must be linked behind it. A
  // missing overflow index block means that entry has no CD block either, so the search goes on.
  for (I8 j = q - 1; j >= 0; --j) {
    I8 a = EntryAddress(ia, j, false, code);
    if (a < 0) return code;
    if (a == 0) continue;
    I8 e = 0;
    if (!ReadWord(s.k1, a, e)) return dhs::kOutsideWritten;
    if (e < 0 || (e > 0 && !BlockAddress(e))) return dhs::kBadArgument;
    if (e > 0) {
      last = e;
      lastq = j;
      break;
    }
  }
  for (I8 k = lastq + 1; k <= q; ++k) {
    I8 adr = s.cd_blocks * s.nwr + 1;
    // Each new block goes at the end of the CD-file. Its header comes first, then the forward link
    // of its predecessor, then its index entry, so the index names a block only once its header is
    // written. Only the header is set here, not the elements.
    I8 hdr[3] = {k * R() + 1, last, 0};
    I8 w = WriteWordsAt(s.k2, adr, 3, hdr);
    if (w != 3) return w == dhs::kPastRecords ? dhs::kOutsideLimit : dhs::kBadArgument;
    ++s.cd_blocks;
    if (last > 0 && WriteWordsAt(s.k2, last + 2, 1, &adr) != 1) return dhs::kBadArgument;
    I8 ea = EntryAddress(ia, k, true, code);
    if (ea <= 0) return code ? code : dhs::kOutsideWritten;
    w = WriteWordsAt(s.k1, ea, 1, &adr);
    if (w != 1) return w == dhs::kPastRecords ? dhs::kOutsideLimit : dhs::kOutsideWritten;
    last = adr;
  }
  return 0;
}

// Hands the whole circular chain of one descriptor to another and leaves the first empty, that is,
// linked to itself. The old links of the receiver are overwritten, so it must have no buffers of
// its own.
void MoveChain(I8 from, I8 to) {
  if (NEXT_LINK(from) == from) {
    NEXT_LINK(to) = PREV_LINK(to) = to;
    return;
  }
  I8 first = NEXT_LINK(from), last = PREV_LINK(from);
  NEXT_LINK(to) = first;
  PREV_LINK(to) = last;
  PREV_LINK(first) = to;
  NEXT_LINK(last) = to;
  NEXT_LINK(from) = PREV_LINK(from) = from;
}

void IwrbReport(I8 code, I8 ia, I8 jj, I8 indi, I8 status) {
  if (code == dhs::kOutsideWritten) Put("     Error reading from Master-file. ISTUS=" + rt::EditI(status, 6));
  if (code == dhs::kBadArgument) Put("     Error reading from CD-file. ISTUS=" + rt::EditI(status, 6));
  if (code == -1) Put("     A buffer pointer has an impossible value.");
  Blank(3);
  Put(" *** ERROR RETURN FROM IWRB01 ***");
  Put("     ERROR FLAG =" + rt::EditI(code, 3));
  Put("");
  Put("     INPUT ARGUMENTS : IA=" + rt::EditI(ia, 4) + " JJ=" + rt::EditI(jj, 8) + " INDI=" + rt::EditI(indi, 5));
  IDLE00();
}

// Finds the buffer of the chain of descriptor d whose block holds element j.
I8 FindInChain(I8 d, I8 j) {
  I8 r = R();
  I8 n = 0;
  // The count stops the walk if damaged links never lead back to the descriptor.
  for (I8 p = NEXT_LINK(d); p != d && p > 0 && n <= NBUF(); p = NEXT_LINK(p), ++n) {
    I8 f = DATA(p)[0];
    if (FirstElement(f) && j - f >= 0 && j - f <= r - 1) return p;
  }
  return 0;
}

}  // namespace

// Brings the block of element JJ into the pool. The buffer is left in pk.indi, and the result is
// the 0-based place of JJ among the block's elements, or a negative code. Both callers here come
// only after FindInChain has found nothing.
DhsInt IWRB01(I8 ia, I8 jj, I8 indi) {
  State& s = S();
  I8 k2 = s.k2, r = R();
  if (r <= 0 || k2 <= 0) {
    IwrbReport(-1, ia, jj, indi, 0);
    return -1;
  }
  if (NEXT_LINK(indi) != indi && (NEXT_LINK(indi) < NEXT() || PREV_LINK(indi) < NEXT())) {
    IwrbReport(-1, ia, jj, indi, 0);
    return -1;
  }
  // The array's chain is lent to the CD-file's own descriptor during the search, because the block
  // is read as file K2 and the next round looks for it in that chain.
  MoveChain(indi, k2);
  I8 code = 0;
  I8 flag = 0;
  I8 found = 0;
  // A round either finds the block in the chain or works out its address and reads it, so a block
  // not held needs at least a second round to be found.
  for (int round = 0; round < 8 && code == 0 && found == 0; ++round) {
    I8 adr = 0;
    for (I8 p = NEXT_LINK(k2), n = 0; p != k2 && n <= NBUF(); p = NEXT_LINK(p), ++n) {
      if (p < NEXT()) {
        code = -1;
        break;
      }
      if (!FirstElement(DATA(p)[0])) {
        code = dhs::kBadArgument;
        break;
      }
      I8 d = jj - DATA(p)[0];
      if (d >= 0 && d < r) {
        found = p;
        break;
      }
      // A neighbouring block in the chain gives the address without a look at the index. With R 5
      // and a buffer starting at element 6, JJ 12 gives d = 6 and takes the next link, JJ 3 gives
      // d = -3 and takes the previous one. A next link of 0 falls through to the index, which
      // makes the block.
      if (d >= r && d < 2 * r) {
        I8 nx = DATA(p)[2];
        if (nx < 0 || (nx > 0 && !BlockAddress(nx)))
          code = dhs::kBadArgument;
        else
          adr = nx;
        break;
      }
      if (d < 0 && d >= -r) {
        I8 pv = DATA(p)[1];
        if (!BlockAddress(pv))
          code = dhs::kBadArgument;
        else
          adr = pv;
        break;
      }
    }
    if (code || found) break;
    if (adr == 0) {
      I8 q = (jj - 1) / r;
      I8 ea = EntryAddress(ia, q, true, code);
      if (ea <= 0) {
        if (code == 0) code = dhs::kOutsideWritten;
        break;
      }
      I8 e = 0;
      if (!ReadWord(s.k1, ea, e)) {
        code = dhs::kOutsideWritten;
        break;
      }
      if (e < 0 || (e > 0 && !BlockAddress(e))) {
        code = dhs::kBadArgument;
        break;
      }
      if (e == 0) {
        code = MakeBlocks(ia, q);
        if (code) break;
        // MakeBlocks has written the entry on the file, so it is read again; its address ea still
        // holds.
        if (!ReadWord(s.k1, ea, e) || e <= 0) {
          code = dhs::kOutsideWritten;
          break;
        }
      }
      adr = e;
    }
    I8 tmp = 0, ip = adr;
    // One word is enough to fetch the block; its value is not used.
    I8 st = IBRD02(k2, 1, &tmp, ip);
    if (st == dhs::kPastRecords) {
      Blank(3);
      Put(" *** WARNING FROM IWRB01 ***");
      flag -= 20;
      Put("     FLAG =" + rt::EditI(flag, 3));
      Put("     INPUT ARGUMENTS : IA=" + rt::EditI(ia, 4) + " JJ=" + rt::EditI(jj, 8) + " INDI=" + rt::EditI(indi, 5));
      s.ierr = 0;
      if (flag < -1000) code = dhs::kBadArgument;
      continue;
    }
    if (st != 1) code = dhs::kBadArgument;
  }
  if (code == 0 && found == 0) code = dhs::kBadArgument;
  // The chain goes back to the array on success and failure alike, before any report or return.
  MoveChain(k2, indi);
  if (code) {
    IwrbReport(code, ia, jj, indi, 0);
    return code;
  }
  s.pk.indi = found;
  return jj - DATA(found)[0];
}

namespace {

void CdTrace(const std::string& l) {
  Put("");
  Put("     " + l);
}

}  // namespace

// Reads, or writes when direction is 1, which NCDW01 sets just before the call. Every exit puts
// direction back to 2, so a later direct call reads.
void NCDR01(I8 ia, I8& ip, I8 nw, I8* a) {
  State& s = S();
  if (s.ierr < 0) {
    s.direction = 2;
    return;
  }
  bool write = s.direction == 1;
  std::string entering =
      "ENTERING NCDR01 : IA=" + rt::EditI(ia, 4) + " IP=" + rt::EditI(ip, 8) + " NW=" + rt::EditI(nw, 6);
  if (s.ierr > 0 || s.ipswcd >= 2) CdTrace(entering);
  I8 code = 0;
  I8 d = s.k2 + 4 * ia;
  I8 r = R();
  if (ia < 1 || ia > s.ncda || ip < 1 || nw < 0 || s.k2 <= 0) {
    code = dhs::kBadArgument;
  } else if (nw > 0) {
    // B(d) is the highest element written so far. With B(d) 12, a read of 3 words from 10 is
    // allowed and one of 4 is refused before anything is copied.
    if (!write && ip + nw - 1 > B(d)) {
      code = dhs::kOutsideWritten;
    } else {
      I8 j = ip, pos = 0, rem = nw;
      while (rem > 0) {
        I8 p = FindInChain(d, j);
        I8 v;
        if (p == 0) {
          v = IWRB01(ia, j, d);
          if (v < 0) {
            code = v == dhs::kOutsideLimit ? dhs::kOutsideLimit : -1;
            break;
          }
          p = s.pk.indi;
        } else {
          v = j - DATA(p)[0];
        }
        // Each pass stops at the end of a block. With R 5, IP 4 and NW 9, the pieces are 2, 5 and
        // 2 words.
        I8 n = std::min(rem, r - v);
        if (write) {
          MVWD00(a + pos, DATA(p) + v + 3, n);
          OWNER(p) = s.k2;
        } else {
          MVWD00(DATA(p) + v + 3, a + pos, n);
        }
        j += n;
        pos += n;
        rem -= n;
        // The buffer just used goes to the front of the chain, where the next search meets it
        // first.
        if (NEXT_LINK(d) != p) {
          Unlink(p);
          LinkFront(d, p);
        }
        if (STAMP(p) != s.clock) STAMP(p) = ++s.clock;
      }
    }
  }
  if (code) {
    s.ierr = code;
    Put("");
    if (code == dhs::kBadArgument) Put(" *** Input argument in error.");
    if (code == dhs::kOutsideWritten) Put(" *** Attempt to read outside written data.");
    if (code == dhs::kOutsideLimit) Put(" *** Attempt to write outside file limit.");
    Put(" *** ERROR RETURN FROM NCDR01 ***");
    Put("     ERROR FLAG =" + rt::EditI(code, 3));
    CdTrace(entering);
    IDLE00();
    if (s.ipswcd >= 2) CdTrace("LEAVING NCDR01 : IP=" + rt::EditI(ip, 8));
    s.direction = 2;
    return;
  }
  // Reached only on success: after a failure IP and B(d) are unchanged, even if some pieces were
  // already copied.
  ip += nw;
  if (ip - 1 > B(d)) B(d) = ip - 1;
  if (s.ipswcd >= 2) {
    CdTrace("LEAVING NCDR01 : IP=" + rt::EditI(ip, 8));
    if (s.ipswcd >= 3 && nw < 50)
      for (I8 i = 0; i < nw; ++i) Put(std::string(25, ' ') + rt::EditI(a[i], 8));
  }
  s.direction = 2;
}

void NCDW01(I8 ia, I8& ip, I8 nw, I8* a) {
  State& s = S();
  if (s.ierr < 0) return;
  if (s.ipswcd >= 2)
    CdTrace("ENTERING NCDW01 : IA=" + rt::EditI(ia, 4) + " IP=" + rt::EditI(ip, 7) + " NW=" + rt::EditI(nw, 6));
  s.direction = 1;
  NCDR01(ia, ip, nw, a);
  if (s.ierr < 0) {
    Blank(3);
    Put(" *** ERROR RETURN FROM NCDW01 ***");
  }
  if (s.ipswcd >= 2 || s.ierr > 0) CdTrace("LEAVING NCDW01 : IP=" + rt::EditI(ip, 7));
}

// Gives 0 on failure too, so only the error flag tells that from a stored 0.
DhsInt ICDR00(I8 ia, I8 ip) {
  State& s = S();
  if (s.ierr < 0) return 0;
  std::string entering = "ENTERING ICDR00 : IA=" + rt::EditI(ia, 4) + " IP=" + rt::EditI(ip, 7);
  if (s.ipswcd > 0) CdTrace(entering);
  I8 code = 0, value = 0;
  I8 d = s.k2 + 4 * ia;
  if (ia < 1 || ia > s.ncda || ip < 1 || s.k2 <= 0) {
    code = dhs::kBadArgument;
  } else if (ip > B(d)) {
    code = dhs::kOutsideWritten;
  } else {
    I8 p = FindInChain(d, ip);
    if (p == 0) {
      I8 v = IWRB01(ia, ip, d);
      if (v < 0)
        code = -1;
      else
        p = s.pk.indi;
    }
    if (p != 0) {
      value = DATA(p)[ip - DATA(p)[0] + 3];
      if (NEXT_LINK(d) != p) {
        Unlink(p);
        LinkFront(d, p);
      }
      STAMP(p) = ++s.clock;
    }
  }
  if (code) {
    s.ierr = code;
    Blank(3);
    Put(" *** ERROR RETURN FROM ICDR00 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(code, 3));
    CdTrace(entering);
    return 0;
  }
  if (s.ipswcd > 0) CdTrace("LEAVING ICDR00 : ICDR00=" + rt::EditI(value, 8));
  return value;
}

void CDAC01(I8 iarr, I8& ip, I8 nw, I8 icd) {
  State& s = S();
  if (s.ierr < 0) return;
  std::string entering = "ENTERING CDAC01 : IARR=" + rt::EditI(iarr, 6) + " IP=" + rt::EditI(ip, 6) +
                         " NW=" + rt::EditI(nw, 6) + " ICD=" + rt::EditI(icd, 6);
  if (s.ipswcd > 0) CdTrace(entering);
  // The fill buffer is loaded once, with at most 300 copies of the value, and serves every piece:
  // NW 700 is written as 300, 300 and 100. A negative NW loads nothing and is refused by the
  // transfer.
  I8 piece = std::min<I8>(std::max<I8>(nw, 0), 300);
  std::fill(s.fill.begin(), s.fill.begin() + std::max<I8>(piece, 0), icd);
  if (nw <= 300) {
    NCDW01(iarr, ip, nw, s.fill.data());
  } else {
    for (I8 i = 0; i < nw / 300 && s.ierr >= 0; ++i) NCDW01(iarr, ip, 300, s.fill.data());
    if (nw % 300 != 0 && s.ierr >= 0) NCDW01(iarr, ip, nw % 300, s.fill.data());
  }
  if (s.ierr < 0) {
    // The code of the failed transfer is replaced by the routine's own flag. IP stays behind the
    // last piece that was written whole.
    s.ierr = dhs::kFailed;
    Blank(3);
    Put(" *** ERROR RETURN FROM CDAC01 ***");
    Put("");
    Put("     ERROR FLAG =" + rt::EditI(dhs::kFailed, 3));
    CdTrace(entering);
  }
  if (s.ipswcd > 0) CdTrace("LEAVING CDAC01 : IP=" + rt::EditI(ip, 6));
}
