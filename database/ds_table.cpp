// Tables and fields: definition, verification, checks.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "database/ds.h"
#include "database/ds_internal.h"

namespace db {

// Builds the dictionary of tables and fields held in TAB, FLD and DCT, and checks identifiers and
// record addresses against it. A table is opened first and becomes the current one; a field
// defined after that is placed at the end of its record and linked behind the last field handled.
// Both steps create an entry or verify an existing one, and an identifier of 0 in JCOMON mode is
// looked up by name. Key and dynamic fields also claim a table entry of their own. How much is
// checked depends on Level().
int KindAlign(int kind) { return (kind >= JDVAR && kind <= JDARV) ? 8 : 4; }

// Bytes the field takes in the record. A negative result marks a variable kind, and its absolute
// value is the fixed space to reserve; DSFLD relies on that sign. String lengths are rounded up to
// whole words, so lsfld 5 gives 8 bytes.
int KindSize(int kind, int lafld, int lsfld) {
  const int sw = 4 * ((std::max(lsfld, 0) + 3) / 4);
  switch (kind) {
    case JIARF:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAAKY:
    case JAAK2:
    case JRARF: return 4 * lafld;
    case JDARF: return 8 * lafld;
    case JIARV:
    case JAARV:
    case JRARV:
    case JCVAV:
    case JCAVF: return -12;
    case JDARV: return -24;
    case JIARD:
    case JAARD:
    case JRARD:
    case JDARD: return 8;
    case JDVAR: return 8;
    case JCVAF:
    case JCKEY: return sw;
    case JCAFF: return sw * lafld;
    default: return 4;
  }
}

// Integer and address kinds share classes 1 to 3, and string keys count as plain strings. Kinds
// not listed give 0.
int AccessClass(int kind) {
  switch (kind) {
    case JIVAR:
    case JIKEY:
    case JAVAR:
    case JAKEY: return 1;
    case JIARF:
    case JIARV:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAARV:
    case JAAKY:
    case JAAK2: return 2;
    case JIARD:
    case JAARD: return 3;
    case JRVAR: return 4;
    case JRARF:
    case JRARV: return 5;
    case JRARD: return 6;
    case JDVAR: return 7;
    case JDARF:
    case JDARV: return 8;
    case JDARD: return 9;
    case JCVAF:
    case JCVAV:
    case JCKEY: return 10;
    case JCAFF:
    case JCAVF: return 11;
    default: return 0;
  }
}

bool IsKeyKind(int k) {
  return k == JIKEY || k == JIAKY || k == JIAK2 || k == JAKEY || k == JAAKY || k == JAAK2 || k == JCKEY;
}
bool IsDynKind(int k) { return k == JIARD || k == JAARD || k == JRARD || k == JDARD; }
bool IsVarKind(int k) { return k == JIARV || k == JAARV || k == JRARV || k == JDARV || k == JCVAV || k == JCAVF; }

namespace {

bool FixedArrayKind(int k) {
  return k == JIARF || k == JIAKY || k == JIAK2 || k == JAARF || k == JAAKY || k == JAAK2 || k == JRARF || k == JDARF ||
         k == JCAFF;
}
bool StringKind(int k) { return k == JCVAF || k == JCAFF || k == JCAVF || k == JCKEY; }

// Compares in the packed four-word form in which DSTAB and DSFLD store names, so both sides have
// gone through the same conversion.
bool SameName(const std::int32_t* stored, std::string_view name) {
  std::int32_t w[4];
  PackText(name, 4, w);
  return std::equal(w, w + 4, stored);
}

// The cast matters where char is signed: a byte above 127 would be negative there and pass the
// test.
bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// Masks byte by byte, so a two-byte UTF-8 character shows as two question marks.
void NotAscii(bool field, const char* routine, std::string_view name) {
  std::string shown(FTrim(name));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) >= 128) c = '?';
  }
  DescriptionError(field, routine, {"Name has characters outside 7-bit ASCII", shown});
}

// Turns the open state into the imode of DSICTB and DSICFL: JNEWRW wants an entry still free,
// JOLDR one already defined, and JOLDRW accepts either.
int OpenModeCheck() {
  switch (DOSTA(Cur())) {
    case JNEWRW: return 4;
    case JOLDRW: return 3;
    case JOLDR: return 2;
    default: Err(-2, "DSTAB"); return 3;
  }
}

}  // namespace

}  // namespace db

using namespace db;

// An entry is free while its kICODE is 0. Mode 2 wants a defined table, mode 3 only an identifier
// in range, mode 4 a free entry; these also return the error code in ierr, while mode 1 leaves
// ierr at 0.
void DSICTB(int imode, int idtab, int& ierr) {
  ierr = 0;
  if (Cur() < 1) Err(-71, "DSICTB");
  const int mxtab = DCT(kMXTAB);
  const bool in = idtab >= 1 && idtab <= mxtab;
  switch (imode) {
    case 1:
      if (!in) Err(-36, "DSICTB", {idtab, mxtab});
      if (TAB(idtab, kICODE) == 0) Err(-37, "DSICTB", {idtab});
      return;
    case 2:
      if (!in) {
        Err(-31, "DSICTB", {idtab, mxtab});
        ierr = -31;
      } else if (TAB(idtab, kICODE) == 0) {
        Err(-33, "DSICTB", {idtab});
        ierr = -33;
      }
      return;
    case 3:
      if (!in) {
        Err(-31, "DSICTB", {idtab, mxtab});
        ierr = -31;
      }
      return;
    case 4:
      if (!in) {
        Err(-31, "DSICTB", {idtab, mxtab});
        ierr = -31;
      } else if (TAB(idtab, kICODE) != 0) {
        Err(-32, "DSICTB", {idtab});
        ierr = -32;
      }
      return;
    default: Err(-2, "DSICTB");
  }
}

// Field counterpart of DSICTB, where kKDFLD 0 marks a free entry.
void DSICFL(int imode, int idfld, int& ierr) {
  ierr = 0;
  if (Cur() < 1) Err(-71, "DSICFL");
  const int mxfld = DCT(kMXFLD);
  if (imode < 1 || imode > 4) Err(-2, "DSICFL");
  if (idfld < 1 || idfld > mxfld) {
    if (imode == 1) Err(-41, "DSICFL", {idfld, mxfld});
    Err(-55, "DSICFL", {idfld, mxfld});
    ierr = -55;
    return;
  }
  if (imode <= 2 && FLD(idfld, kKDFLD) == 0) {
    if (imode == 1) Err(-42, "DSICFL", {idfld});
    Err(-57, "DSICFL", {idfld});
    ierr = -57;
    return;
  }
  if (imode == 4 && FLD(idfld, kKDFLD) != 0) {
    Err(-56, "DSICFL", {idfld});
    ierr = -56;
    return;
  }
  // Modes 3 and 4 go with defining a field, which needs a current table set by DSTAB.
  if (imode >= 3 && DCT(kIDTBC) <= 0) {
    Err(-44, "DSICFL");
    ierr = -44;
  }
}

void DSICAD(int idtab, int iarec, int& ierr) {
  ierr = 0;
  const int k = Cur();
  if (k < 1) Err(-71, "DSICAD");
  // Without its low three bits the address is a word index: the quotient by kPage is the page, the
  // remainder the offset in it.
  const int v = iarec >> 3;
  const int q = v / kPage;
  // The page must be known before DSIADR turns the address into a place in W.
  if (iarec <= 0 || q >= NPV(MSDIR(k)) || (CMA(q) == kUnset && DBA(q) == kUnset) ||
      (CMA(q) == kUnset && UNDIR(k) <= 0)) {
    Err(-75, "DSICAD", {idtab, iarec});
  }
  int a = iarec;
  const int b = DSIADR(a);
  // A head with the negated address gets its own code, apart from a head that holds anything else.
  if (W(b) == -iarec) Err(-74, "DSICAD", {idtab, iarec});
  if (W(b) != iarec) Err(-75, "DSICAD", {idtab, iarec});
  // The area must lie in its page (or fill whole pages from a page start),
  // end in a copy of its head and hold a record of its table: else the file
  // it came from is damaged.
  const int len = W(b + 4), off = v % kPage;
  const bool fits = len >= 6 && (len <= kPage ? off + len <= kPage : off == 0 && len % kPage == 0);
  const int t = W(b + 3);
  // An undefined table gives no length to compare with, so it passes. Otherwise the bytes are
  // rounded up to words and one word is added for the closing copy of the head: ILTAB 20 needs 19
  // / 4 + 2 = 6 words, 24 needs 7.
  const bool holds = t < 1 || t > DCT(kMXTAB) || TAB(t, kICODE) == 0 || len >= (std::abs(TAB(t, kILTAB)) - 1) / 4 + 2;
  if (!fits || !holds || W(b + len - 1) != iarec) Err(-3, "DSICAD", {iarec, len});
}

namespace db {
// Does nothing below level 2. The local ierr can be dropped because DSICAD reports through Err and
// only sets it to 0.
void CheckAddress(int idtab, int iarec) {
  int ierr = 0;
  if (Level() >= 2) DSICAD(idtab, iarec, ierr);
}
}  // namespace db

void DSTAB(int& idtab, std::string_view nmtab, int inist, std::string_view txtab) {
  const int k = Cur();
  if (k < 1) Err(-71, "DSTAB");
  int ierr = 0;
  // Only the first 16 characters count, as many as four words can hold.
  if (!Ascii(nmtab.substr(0, std::min<std::size_t>(16, nmtab.size())))) {
    NotAscii(false, "DSTAB", nmtab);
    return;
  }
  if (Level() == 5) {
    if (PMDIR(k) == JPARAM) DSICTB(OpenModeCheck(), idtab, ierr);
    if (inist != JINIT && inist != JNONE) Err(-34, "DSTAB", {inist, idtab});
  }
  const int mxtab = DCT(kMXTAB);
  bool existing = false;
  if (idtab == 0 && PMDIR(k) == JCOMON) {
    int free_t = 0;
    // The search goes on past the first free entry, since the name may come later: with entry 2
    // free and the name in entry 3, the result is 3.
    for (int t = 1; t <= mxtab; ++t) {
      if (TAB(t, kICODE) != 0) {
        if (SameName(&TAB(t, kNMTAB), nmtab)) {
          idtab = t;
          existing = true;
          break;
        }
      } else if (free_t == 0) {
        free_t = t;
      }
    }
    if (!existing) {
      if (free_t == 0) {
        Err(-31, "DSTAB", {mxtab + 1, mxtab});
        return;
      }
      idtab = free_t;
    }
  } else {
    if (idtab < 1 || idtab > mxtab) {
      // At level 5 in JPARAM mode DSICTB has already reported the range error, so it is not
      // reported twice.
      if (Level() < 5 || PMDIR(k) != JPARAM) Err(-31, "DSTAB", {idtab, mxtab});
      return;
    }
    existing = TAB(idtab, kICODE) != 0;
    if (existing && !SameName(&TAB(idtab, kNMTAB), nmtab)) {
      Err(-54, "DSTAB", {0, 0, idtab}, "NMTAB of IKTAB");
      return;
    }
  }
  const int cur = DCT(kIDTBC);
  if (cur == 0) {
    DCT(kSZMIN) = 6;
  } else {
    // Smallest record of the table being left, in words and rounded up to even: ILTAB 24 gives 7,
    // then 8. The absolute value is needed because DSFLD makes ILTAB negative once a variable
    // field is present.
    int m = (std::abs(TAB(cur, kILTAB)) - 1) / 4 + 2;
    m = (m + 1) & ~1;
    DCT(kSZMIN) = DCT(kSZMIN) == 6 ? m : std::min(DCT(kSZMIN), m);
  }
  DCT(kIDTBC) = idtab;
  if (!existing) {
    // Makes the first field start a chain of its own instead of being linked to the last field of
    // the previous table.
    DCT(kIDFLC) = 0;
    // Fields start after the five head words, 20 bytes.
    TAB(idtab, kILTAB) = 20;
    TAB(idtab, kINIST) = inist;
    TAB(idtab, kICODE) = JAPPL;
    PackText(nmtab, 4, &TAB(idtab, kNMTAB));
    for (int w : {kIAFST, kIALST, kISKEY, kIATBL, kIATB2}) RCA(idtab, w) = -1;
  } else {
    if (TAB(idtab, kINIST) != inist) Err(-34, "DSTAB", {inist, idtab});
    // A key table carries the kind of its field here, so it cannot be reopened as an application
    // table.
    if (TAB(idtab, kICODE) != JAPPL) Err(-35, "DSTAB", {22, TAB(idtab, kICODE), idtab}, "ICODE");
  }
  PackText(txtab, 18, &TAB(idtab, kTXTAB));
}

void DSFLD(int& idfld, std::string_view nmfld, int kdfld, int& iktab, int lblck, int lafld, int lsfld,
           std::string_view txfld) {
  const int k = Cur();
  if (k < 1) Err(-71, "DSFLD");
  int ierr = 0;
  const int ct = DCT(kIDTBC);
  if (!Ascii(nmfld.substr(0, std::min<std::size_t>(16, nmfld.size())))) {
    NotAscii(true, "DSFLD", nmfld);
    return;
  }
  // These kinds need a table of their own, found or claimed below.
  const bool keyish = IsKeyKind(kdfld) || IsDynKind(kdfld);
  // Checks made at every level where a wrong value would damage the layout.
  bool bad = false;
  if (Level() == 5) {
    if (PMDIR(k) == JPARAM) DSICFL(OpenModeCheck(), idfld, ierr);
  }
  if (ct <= 0) {
    Err(-44, "DSFLD");
    return;
  }
  if (kdfld < JIVAR || kdfld > JCKEY) {
    Err(-45, "DSFLD", {kdfld, idfld});
    return;
  }
  if (keyish) {
    if (Level() == 5 && PMDIR(k) == JPARAM) DSICTB(OpenModeCheck(), iktab, ierr);
    if (lblck < 2) Err(-46, "DSFLD", {lblck, idfld}), bad = true;
  } else {
    if (iktab != JNONE && Level() == 5) Err(-47, "DSFLD", {iktab, idfld});
    if (lblck != JNONE && Level() == 5) Err(-48, "DSFLD", {lblck, idfld});
  }
  if (FixedArrayKind(kdfld)) {
    if (lafld < 1) Err(-49, "DSFLD", {lafld, idfld}), bad = true;
  } else if (lafld != JNONE && Level() == 5) {
    Err(-50, "DSFLD", {lafld, idfld});
  }
  if (kdfld == JCKEY) {
    if (lsfld < 1 || lsfld > JMXCKY) Err(-51, "DSFLD", {lsfld, JMXCKY, idfld}), bad = true;
  } else if (StringKind(kdfld)) {
    if (lsfld < 1) Err(-52, "DSFLD", {lsfld, idfld}), bad = true;
  } else if (lsfld != JNONE && Level() == 5) {
    Err(-53, "DSFLD", {lsfld, idfld});
  }
  // Waits until here so that one call can report several wrong arguments before anything is
  // stored.
  if (bad) return;
  const int mxfld = DCT(kMXFLD), mxtab = DCT(kMXTAB);
  bool existing = false;
  if (idfld == 0 && PMDIR(k) == JCOMON) {
    int free_f = 0;
    for (int f = 1; f <= mxfld; ++f) {
      if (FLD(f, kKDFLD) != 0) {
        if (SameName(&FLD(f, kNMFLD), nmfld)) {
          idfld = f;
          existing = true;
          break;
        }
      } else if (free_f == 0) {
        free_f = f;
      }
    }
    if (!existing) {
      if (free_f == 0) {
        Err(-55, "DSFLD", {mxfld + 1, mxfld});
        return;
      }
      idfld = free_f;
    }
  } else {
    if (idfld < 1 || idfld > mxfld) {
      if (Level() < 5 || PMDIR(k) != JPARAM) Err(-55, "DSFLD", {idfld, mxfld});
      return;
    }
    existing = FLD(idfld, kKDFLD) != 0;
    if (existing && !SameName(&FLD(idfld, kNMFLD), nmfld)) {
      Err(-54, "DSFLD", {0, 0, idfld}, "NMFLD of IDFLD");
      return;
    }
  }
  if (TAB(ct, kIFFLD) == 0) TAB(ct, kIFFLD) = idfld;
  // An existing field is only compared, and each difference is reported under its argument's name;
  // the stored definition stays as it is.
  if (existing) {
    auto cmp = [&](const char* name, int arg, int stored) {
      if (arg != stored) Err(-54, "DSFLD", {arg, stored, idfld}, name);
    };
    cmp("KDFLD", kdfld, FLD(idfld, kKDFLD));
    cmp("IDTBC", ct, FLD(idfld, kIDTBF));
    cmp("LAFLD", lafld, FLD(idfld, kLAFLD));
    cmp("LSFLD", lsfld, FLD(idfld, kLSFLD));
    // Hands the caller the stored key table, which should bear the name of the field.
    if (keyish && PMDIR(k) == JCOMON && iktab == 0) {
      iktab = FLD(idfld, kIKTAB);
      if (iktab >= 1 && iktab <= mxtab && !SameName(&TAB(iktab, kNMTAB), nmfld)) {
        Err(-54, "DSFLD", {iktab, 0, idfld}, "NMTAB of IKTAB");
      }
    }
    cmp("IKTAB", iktab, FLD(idfld, kIKTAB));
    cmp("LBLCK", lblck, FLD(idfld, kLBLCK));
    // A new field defined next is then linked in right behind this one.
    DCT(kIDFLC) = idfld;
    return;
  }
  // Key table of a new key or dynamic field.
  int kt = JNONE;
  if (keyish) {
    if (iktab == 0 && PMDIR(k) == JCOMON) {
      int free_t = 0;
      for (int t = 1; t <= mxtab; ++t) {
        if (TAB(t, kICODE) != 0) {
          if (SameName(&TAB(t, kNMTAB), nmfld)) {
            Err(-54, "DSFLD", {t, 0, idfld}, "NMTAB of IKTAB");
            kt = t;
            break;
          }
        } else if (free_t == 0) {
          free_t = t;
        }
      }
      if (kt == JNONE) {
        if (free_t == 0) {
          Err(-31, "DSFLD", {mxtab + 1, mxtab});
          return;
        }
        kt = free_t;
      }
    } else {
      if (iktab < 1 || iktab > mxtab) {
        Err(-31, "DSFLD", {iktab, mxtab});
        return;
      }
      // A key table serves a single field, so the entry given must still be free.
      if (TAB(iktab, kICODE) != 0) {
        Err(-32, "DSFLD", {iktab});
        return;
      }
      kt = iktab;
    }
  }
  FLD(idfld, kKDFLD) = kdfld;
  FLD(idfld, kIDTBF) = ct;
  FLD(idfld, kLAFLD) = lafld;
  FLD(idfld, kLSFLD) = lsfld;
  FLD(idfld, kLBLCK) = lblck;
  PackText(nmfld, 4, &FLD(idfld, kNMFLD));
  PackText(txfld, 18, &FLD(idfld, kTXFLD));
  const int prev = DCT(kIDFLC);
  FLD(idfld, kIPFLD) = prev;
  // The successor must be read before the next line overwrites it. Inserting 4 after 1 in the
  // chain 1, 3 gives 1, 4, 3 with the back links set to match.
  FLD(idfld, kINFLD) = prev != 0 ? FLD(prev, kINFLD) : 0;
  if (prev != 0) FLD(prev, kINFLD) = idfld;
  if (FLD(idfld, kINFLD) != 0) FLD(FLD(idfld, kINFLD), kIPFLD) = idfld;
  DCT(kIDFLC) = idfld;
  if (keyish) {
    iktab = kt;
    FLD(idfld, kIKTAB) = kt;
    TAB(kt, kINIST) = JNONE;
    TAB(kt, kICODE) = kdfld;
    TAB(kt, kILTAB) = 20;
    TAB(kt, kIFFLD) = idfld;
    // Table and field share one name, which is what the lookups by nmfld above depend on.
    PackText(nmfld, 4, &TAB(kt, kNMTAB));
    for (int w : {kIAFST, kIALST, kIATBL, kIATB2}) RCA(kt, w) = -1;
    RCA(kt, kISKEY) = (kdfld == JIAK2 || kdfld == JAAK2) ? 3 : 1;
  } else {
    FLD(idfld, kIKTAB) = JNONE;
  }
  // Place in the record.
  const int size = KindSize(kdfld, lafld, lsfld);
  const int align = KindAlign(kdfld);
  int L = TAB(ct, kILTAB);
  int aL = std::abs(L);
  // Rounds up to the alignment, and the offset is stored in units of it: an 8-byte field at byte
  // 20 moves to 24 and gets offset 3.
  aL = (aL + align - 1) / align * align;
  FLD(idfld, kIOFLD) = aL / align;
  // Once negative, ILTAB stays negative: a 12-byte variable field at 36 gives -48, and a 4-byte
  // field after it gives -52.
  if (L >= 0 && size >= 0) {
    TAB(ct, kILTAB) = aL + size;
  } else {
    TAB(ct, kILTAB) = -(aL + std::abs(size));
  }
  if (size < 0) TAB(ct, kIVFLD) += 1;
  // Dynamic fields have a key table too but are not counted as keys.
  if (IsKeyKind(kdfld)) {
    TAB(ct, kNOKEY) += 1;
    if (TAB(ct, kNOKEY) == 1) TAB(ct, kIFKEY) = idfld;
  }
}
