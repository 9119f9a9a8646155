// Records (create, delete, count, walk) and field access.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "database/ds.h"
#include "database/ds_internal.h"

using namespace db;

namespace {

// The status from DSICTB is dropped, so callers still run SafeTable for the tests that must hold
// at every level.
void CheckTable(int idtab) {
  int ierr = 0;
  DSICTB(1, idtab, ierr);
}

// Checks whose failure would make a routine touch memory outside the
// tables: made at every level.
void SafeTable(const char* routine, int idtab) {
  // The order matters: a current directory comes first, and the table's entry is read only after
  // its number has been tested against DCT(kMXTAB). A zero kICODE marks a number without a usable
  // table.
  if (Cur() < 1) Err(-71, routine);
  if (idtab < 1 || idtab > DCT(kMXTAB)) Err(-36, routine, {idtab, DCT(kMXTAB)});
  if (TAB(idtab, kICODE) == 0) Err(-37, routine, {idtab});
}

void SafeField(const char* routine, int idfld) {
  // The number is tested before FLD is read with it, and only kinds from JIVAR to JCKEY pass, the
  // range that the switches on kind below are written for.
  if (idfld < 1 || idfld > DCT(kMXFLD)) Err(-41, routine, {idfld, DCT(kMXFLD)});
  const int kind = FLD(idfld, kKDFLD);
  if (kind < JIVAR || kind > JCKEY) Err(-42, routine, {idfld});
}

// Counts kept as floating-point numbers are rounded to the nearest integer, since a plain cast
// would turn 2.9999 into 2.
int Rounded(float x) { return static_cast<int>(std::lround(x)); }
int Rounded(double x) { return static_cast<int>(std::llround(x)); }

// Descriptor of a variable-length field at block word d: capacity, used,
// data offset in words from d.
struct Desc {
  // A used count of -1 means that no count has been set yet. The offset is in 4-byte words even
  // for a field of doubles.
  int cap, used, off_words;
};

// A descriptor is stored in the field's own number type, so that of JDARV takes six words instead
// of three and its offset counts doubles: a stored 5 gives off_words 10.
Desc ReadDesc(int kind, std::int64_t d) {
  if (kind == JRARV) return {Rounded(GetF(d)), Rounded(GetF(d + 1)), Rounded(GetF(d + 2))};
  if (kind == JDARV) return {Rounded(GetD(d)), Rounded(GetD(d + 2)), 2 * Rounded(GetD(d + 4))};
  return {W(d), W(d + 1), W(d + 2)};
}

// A field's data word, room and count in use: a variable field's
// descriptor at AT gives them (the count cut to the room), a fixed field's
// are AT and FIXED.
struct Extent {
  std::int64_t data;
  int cap, used;
};

Extent FieldExtent(int kind, std::int64_t at, int fixed, bool variable) {
  if (!variable) return {at, fixed, fixed};
  const Desc d = ReadDesc(kind, at);
  // A count that was never set stands for the full room: room 10 gives 10 for used -1, and also
  // for used 12. The inner max keeps the upper bound of clamp from falling below its lower bound
  // when the room is negative.
  return {at + d.off_words, d.cap, std::clamp(d.used == -1 ? d.cap : d.used, 0, std::max(d.cap, 0))};
}

// The used count is the second number of the descriptor, which for doubles lies two words in.
// DSXXXX stores the counts of character fields itself, at word 1.
void WriteUsed(int kind, std::int64_t d, int used) {
  if (kind == JRARV) {
    PutF(d + 1, static_cast<float>(used));
  } else if (kind == JDARV) {
    PutD(d + 2, static_cast<double>(used));
  } else {
    W(d + 1) = used;
  }
}

}  // namespace

// Creates a record of fixed length: the area is obtained, linked to the table, initialised and
// only then entered in the keys. iarec stays -1 until all of this has succeeded, so a caller never
// receives the address of a half-made record.
void DSRECN(int idtab, int& iarec, int& ierr) {
  iarec = -1;
  ierr = 0;
  if (Level() == 5) {
    CheckTable(idtab);
    if (TAB(idtab, kILTAB) < 1) Err(-81, "DSRECN", {idtab});
  }
  SafeTable("DSRECN", idtab);
  if (TAB(idtab, kILTAB) < 1) Err(-81, "DSRECN", {idtab});
  // kILTAB is a length in bytes that includes the head; it is rounded up to words and one word is
  // added for the tail. A length of 30 gives 29 / 4 + 2 = 9 words.
  int nw = (TAB(idtab, kILTAB) - 1) / 4 + 2;
  int idx = 0, a = -1;
  DSIDAL(nw, idx, a, ierr);
  if (ierr != 0) return;
  DSIRLK(idtab, nw, idx, a);
  {
    // The fix keeps the page in the block while b is in use. It ends with this scope, before the
    // key work, and b must not be used after that.
    Fix f(a);
    const int b = f.at();
    if (TAB(idtab, kINIST) == JINIT) {
      // Words 0 to 4 are the head and word nw - 1 is the tail, so neither is cleared; with nw = 9
      // only words 5 to 7 are set to zero.
      for (int w = 5; w < nw - 1; ++w) W(b + w) = 0;
      DSIRNI(idtab, b);
      f.modified();
    }
  }
  if (TAB(idtab, kNOKEY) > 0) {
    DSIKYA(TAB(idtab, kNOKEY), idtab, RCA(idtab, kNOREC), a, ierr);
    if (ierr != 0) {
      // When a key cannot be entered, the record is unlinked and its area released, while ierr
      // keeps the status of DSIKYA. DSIADR takes its argument by reference and may change its
      // sign, hence the copy.
      int x = a;
      DSIRCD(idtab, DSIADR(x), a);
      DSIDLB(0, a);
      return;
    }
  }
  iarec = a;
}

// Creates a record with variable-length fields. The list is validated, a first pass adds up the
// size, and a second pass lays the data out in list order and writes each descriptor. Both passes
// must use the same order, padding and element sizes, or data would run past the area obtained.
void DSRECV(int idtab, int nvfld, const int* aszfld, const int* aidfld, int& iarec, int& ierr) {
  iarec = -1;
  ierr = 0;
  SafeTable("DSRECV", idtab);
  if (Level() == 5) CheckTable(idtab);
  // The sign of kILTAB tells the two sorts of table apart: positive for fixed records, which
  // belong to DSRECN. Otherwise its absolute value is the length in bytes of the fixed part.
  if (TAB(idtab, kILTAB) > 0) Err(-82, "DSRECV", {idtab});
  // The field list decides where data go: checked at every level.
  if (nvfld != TAB(idtab, kIVFLD)) Err(-86, "DSRECV", {nvfld, TAB(idtab, kIVFLD)});
  for (int i = 0; i < nvfld; ++i) {
    const int f = aidfld[i];
    SafeField("DSRECV", f);
    if (!IsVarKind(FLD(f, kKDFLD))) Err(-83, "DSRECV", {f});
    if (FLD(f, kIDTBF) != idtab) Err(-84, "DSRECV", {f, idtab});
    if (aszfld[i] < 0) Err(-85, "DSRECV", {i + 1, aszfld[i], f});
    // A repeated field would have its descriptor written twice, while the matching total would
    // hide that another field was left out.
    for (int j = 0; j < i; ++j) {
      if (aidfld[j] == f) Err(-87, "DSRECV", {f, j + 1, i + 1});
    }
  }
  const int fixed = std::abs(TAB(idtab, kILTAB));
  std::int64_t bytes = fixed;
  for (int i = 0; i < nvfld; ++i) {
    const int f = aidfld[i], kind = FLD(f, kKDFLD);
    const std::int64_t n = aszfld[i];
    // Doubles start on a multiple of 8 bytes from the head: after 44 bytes, 3 doubles begin at 48
    // and end at 72. Texts fill whole words, so 5 characters take 8 bytes, and in a JCAVF field
    // each string is rounded up by itself.
    if (kind == JDARV) {
      bytes = (bytes + 7) / 8 * 8 + 8 * n;
    } else if (kind == JCVAV) {
      bytes += 4 * ((n + 3) / 4);
    } else if (kind == JCAVF) {
      bytes += n * 4 * ((FLD(f, kLSFLD) + 3) / 4);
    } else {
      bytes += 4 * n;
    }
  }
  // The sum is kept in 64 bits because a count of 1,000,000,000 words already exceeds 32 bits as
  // bytes. It is narrowed only after the comparison with MSDIR, and a request that is too large
  // ends before any area is obtained.
  const std::int64_t nw64 = (bytes - 1) / 4 + 2;
  if (nw64 > MSDIR(Cur())) {
    Err(-9, "DSRECV", {static_cast<int>(std::min<std::int64_t>(nw64, JMXINT)), MSDIR(Cur())});
    ierr = -9;
    return;
  }
  int nw = static_cast<int>(nw64);
  int idx = 0, a = -1;
  DSIDAL(nw, idx, a, ierr);
  if (ierr != 0) return;
  DSIRLK(idtab, nw, idx, a);
  {
    Fix fx(a);
    // The page is marked whatever kINIST says, because the head's descriptors are written below in
    // either case.
    fx.modified();
    const int b = fx.at();
    // Clearing must come before the descriptors are written, as it would wipe them out.
    if (TAB(idtab, kINIST) == JINIT) {
      for (int w = 5; w < nw - 1; ++w) W(b + w) = 0;
    }
    std::int64_t off = fixed;  // bytes from the head
    for (int i = 0; i < nvfld; ++i) {
      const int f = aidfld[i], kind = FLD(f, kKDFLD);
      const int n = aszfld[i];
      const int align = kind == JDARV ? 8 : 4;
      off = (off + align - 1) / align * align;
      const int io = FLD(f, kIOFLD);
      // kIOFLD counts in units of the field's alignment, so a JDARV field with offset 4 has its
      // descriptor at word b + 8.
      const std::int64_t d = b + static_cast<std::int64_t>(io) * align / 4;
      // The stored offset runs from the descriptor, not from the record, and counts elements of
      // the field's type. For doubles at byte 72 with io = 4 it is 72 / 8 - 4 = 5, which ReadDesc
      // turns into 10 words: b + 8 + 10 = b + 18, byte 72 again. The -1 says that no count has
      // been set.
      if (kind == JRARV) {
        PutF(d, static_cast<float>(n));
        PutF(d + 1, -1.0f);
        PutF(d + 2, static_cast<float>(off / 4 - io));
      } else if (kind == JDARV) {
        PutD(d, static_cast<double>(n));
        PutD(d + 2, -1.0);
        PutD(d + 4, static_cast<double>(off / 8 - io));
      } else {
        W(d) = n;
        W(d + 1) = -1;
        W(d + 2) = static_cast<int>(off / 4 - io);
      }
      if (kind == JDARV) {
        off += 8LL * n;
      } else if (kind == JCVAV) {
        off += 4LL * ((n + 3) / 4);
      } else if (kind == JCAVF) {
        off += static_cast<std::int64_t>(n) * 4 * ((FLD(f, kLSFLD) + 3) / 4);
      } else {
        off += 4LL * n;
      }
    }
    if (TAB(idtab, kINIST) == JINIT) DSIRNI(idtab, b);
  }
  if (TAB(idtab, kNOKEY) > 0) {
    DSIKYA(TAB(idtab, kNOKEY), idtab, RCA(idtab, kNOREC), a, ierr);
    if (ierr != 0) {
      int x = a;
      DSIRCD(idtab, DSIADR(x), a);
      DSIDLB(0, a);
      return;
    }
  }
  iarec = a;
}

// Deletes in the reverse order of creation: keys first, while the record is still intact, then the
// links, and the area last.
void DSRECD(int idtab, int iarec) {
  const int lvl = Level();
  if (lvl == 5) CheckTable(idtab);
  SafeTable("DSRECD", idtab);
  int ierr = 0;
  if (lvl >= 2) DSICAD(idtab, iarec, ierr);
  int a = iarec;
  const int b = DSIADR(a);
  // This test is made at every level, since unlinking a record through the wrong table would
  // damage the chains and counts of both.
  if (W(b + 3) != idtab) Err(-76, "DSRECD", {idtab, iarec, W(b + 3)});
  if (TAB(idtab, kNOKEY) > 0) DSIKYD(1, TAB(idtab, kNOKEY), idtab, RCA(idtab, kNOREC), iarec);
  // The address is translated again because the record is not fixed, and the key work may have
  // moved its page to another place in the block.
  a = iarec;
  DSIRCD(idtab, DSIADR(a), iarec);
  DSIDLB(0, iarec);
}

void DSNREC(int idtab, int& nrec) {
  if (Level() == 5) CheckTable(idtab);
  SafeTable("DSNREC", idtab);
  nrec = RCA(idtab, kNOREC);
}

// Walks a table's records through the links in their heads, word 2 forwards and word 1 backwards;
// an iarec of -1 starts at the matching end. The link is read from the record given, so a caller
// that deletes while walking must step on before it deletes.
void DSADAD(int idtab, int jall, int& iarec) {
  if (Level() == 5) CheckTable(idtab);
  SafeTable("DSADAD", idtab);
  int ierr = 0;
  if (iarec != -1) {
    if (Level() >= 2) DSICAD(idtab, iarec, ierr);
  }
  if (jall == JALLNX) {
    if (iarec == -1) {
      iarec = RCA(idtab, kIAFST);
    } else {
      int a = iarec;
      iarec = W(DSIADR(a) + 2);
    }
  } else if (jall == JALLPV) {
    if (iarec == -1) {
      iarec = RCA(idtab, kIALST);
    } else {
      int a = iarec;
      iarec = W(DSIADR(a) + 1);
    }
  } else {
    Err(-89, "DSADAD", {jall});
  }
}

// ------------------------------------------------------------ field access

namespace {

// Doubles and character fields match only their own family. The looser pairs matter below level 5,
// as DSXXXX has already demanded equality at that level.
bool Compatible(int family, int cls) {
  if (family == cls) return true;
  // Equal element sizes: below level 5 the family decides how the bits are
  // read and written.
  return (family == kIva && cls == 4) || (family == kRva && cls == 1) || (family == kIar && cls == 5) ||
         (family == kRar && cls == 2);
}

// Words taken by one string, rounded up: 5 characters need 2 words.
int Slot(int lsfld) { return (lsfld + 3) / 4; }

// Only the words that nchar characters need are written, so a shorter text leaves the words behind
// it as they were, and an nchar of 0 writes nothing.
void PackInto(std::int64_t at, std::string_view text, int nchar) {
  const int nw = (nchar + 3) / 4;
  if (nw > 0) PackText(text.substr(0, static_cast<std::size_t>(nchar)), nw, &W(at));
}

}  // namespace

// Moves a list of fields between one record and the caller's buffers. The field numbers, kinds and
// families of the whole list are checked before anything moves; ranges and counts depend on the
// record and are checked field by field, after earlier fields have been moved.
void DSXXXX(int jxxx, int idtab, int iarec, int entry, std::span<const db::FieldArg> groups) {
  const int lvl = Level();
  if (lvl == 5) {
    if (jxxx != JPUT && jxxx != JGET &&
        !((jxxx == JINS || jxxx == JREM) && (entry == 10 || entry == 20 || entry == 40))) {
      Err(-102, "DSXXXX", {entry, jxxx});
    }
    CheckTable(idtab);
    for (const auto& g : groups) {
      if (g.idfld == JNONE) continue;
      if (g.idfld < 1 || g.idfld > DCT(kMXFLD)) Err(-41, "DSXXXX", {g.idfld, DCT(kMXFLD)});
      const int kind = FLD(g.idfld, kKDFLD);
      if (kind < JIVAR || kind > JCKEY) Err(-42, "DSXXXX", {g.idfld});
      if (AccessClass(kind) != g.family) Err(-103, "DSXXXX", {entry, g.idfld});
      if (FLD(g.idfld, kIDTBF) != idtab) Err(-84, "DSXXXX", {g.idfld, idtab});
    }
  }
  SafeTable("DSXXXX", idtab);
  // Counted once per call, however many fields are moved.
  if (lvl >= 4) RCA(idtab, kNAREC) += 1;
  int ierr = 0;
  if (lvl >= 2) DSICAD(idtab, iarec, ierr);
  for (const auto& g : groups) {
    if (g.idfld == JNONE) continue;
    SafeField("DSXXXX", g.idfld);
    if (!Compatible(g.family, AccessClass(FLD(g.idfld, kKDFLD)))) Err(-103, "DSXXXX", {entry, g.idfld});
  }
  // The fix covers the whole transfer because rec and the positions derived from it are plain
  // indexes into the block, and key updates in between may bring in other pages.
  Fix fx(iarec);
  if (jxxx == JPUT) fx.modified();
  const int rec = fx.at();
  const int reclen = W(rec + 4);
  const bool put = jxxx == JPUT;
  // A range of words of the record must lie between head and tail.
  auto inside = [&](std::int64_t first, std::int64_t count, int idfld) {
    // Data may use words 5 to reclen - 2. In a record of 12 words, 2 words starting at word 9 fit,
    // but starting at word 10 they would reach the tail.
    if (first < rec + 5 || first + count > rec + reclen - 1) Err(-103, "DSXXXX", {entry, idfld});
  };
  for (const auto& g : groups) {
    const int f = g.idfld;
    if (f == JNONE) continue;
    const int kind = FLD(f, kKDFLD);
    const int lafld = FLD(f, kLAFLD), lsfld = FLD(f, kLSFLD);
    const std::int64_t at = rec + static_cast<std::int64_t>(FLD(f, kIOFLD)) * KindAlign(kind) / 4;
    const int kt = FLD(f, kIKTAB);
    // DSIKYX is called only for a key field whose key table has kISKEY above zero; otherwise the
    // new key is merely stored in the record.
    const bool sorted = IsKeyKind(kind) && kt >= 1 && RCA(kt, kISKEY) > 0;
    switch (g.family) {
      case kIva:
      case kRva: {
        inside(at, 1, f);
        std::int32_t v;
        if (put) {
          // The value travels as a bit pattern, so integers and reals share this path without
          // conversion. DSIKYX runs while the record still holds the old key and gets the new one
          // as an argument; storing first would lose the old one. An unchanged key skips that
          // work.
          std::memcpy(&v, g.values, 4);
          if ((kind == JIKEY || kind == JAKEY) && sorted && v != W(at))
            DSIKYX(idtab, iarec, static_cast<int>(at), f, 1, &v);
          W(at) = v;
        } else {
          v = W(at);
          std::memcpy(g.values, &v, 4);
        }
        break;
      }
      case kDva: {
        inside(at, 2, f);
        if (put) {
          double d;
          std::memcpy(&d, g.values, 8);
          PutD(at, d);
        } else {
          const double d = GetD(at);
          std::memcpy(g.values, &d, 8);
        }
        break;
      }
      case kIar:
      case kRar:
      case kDar: {
        const int esz = g.family == kDar ? 2 : 1;
        const bool var = IsVarKind(kind);
        // The descriptor must itself lie inside the record before it is read; the data range it
        // names is tested next.
        if (var) inside(at, kind == JDARV ? 6 : 3, f);
        const auto [data, cap, length] = FieldExtent(kind, at, lafld, var);
        inside(data, static_cast<std::int64_t>(std::max(cap, 0)) * esz, f);
        if (!put) {
          // The copy stops at the caller's dimension but nused reports the full count, so a caller
          // can see that its array was too short: 10 in use and ndim 4 copy 4 and report 10.
          const int n = std::min(length, std::max(g.ndim, 0));
          if (n > 0) std::memcpy(g.values, &W(data), static_cast<std::size_t>(n) * esz * 4);
          *g.nused = length;
          break;
        }
        const bool arraykey = kind == JIAKY || kind == JIAK2 || kind == JAAKY || kind == JAAK2;
        if (arraykey) {
          // An array key is replaced as a whole, so nused is not consulted and the caller's array
          // must supply all lafld elements.
          if (g.ndim < lafld) Err(-97, "DSXXXX", {g.ndim, lafld, idtab, f});
          const auto* nk = static_cast<const std::int32_t*>(g.values);
          if (sorted && std::memcmp(nk, &W(data), static_cast<std::size_t>(lafld) * 4) != 0) {
            DSIKYX(idtab, iarec, static_cast<int>(data), f, lafld, nk);
          }
          std::memcpy(&W(data), nk, static_cast<std::size_t>(lafld) * 4);
          break;
        }
        // A variable field may be emptied with a count of 0; a fixed one needs at least 1, and its
        // elements beyond those copied keep their old values.
        const int lo = var ? 0 : 1;
        if (*g.nused < lo || *g.nused > cap) Err(-104, "DSXXXX", {*g.nused, lo, cap, idtab, f});
        if (var) WriteUsed(kind, at, *g.nused);
        const int n = std::min(*g.nused, std::max(g.ndim, 0));
        if (n > 0) std::memcpy(&W(data), g.values, static_cast<std::size_t>(n) * esz * 4);
        break;
      }
      case kCva: {
        const bool var = kind == JCVAV;
        if (var) inside(at, 3, f);
        const auto [data, room, length] = FieldExtent(kind, at, lsfld, var);
        const int cap = var ? std::max(room, 0) : room;
        inside(data, (cap + 3) / 4, f);
        auto* text = static_cast<char*>(g.values);
        if (!put) {
          FText(text, g.len).assign(UnpackText(&W(data), length));
          *g.nchar = length;
          break;
        }
        const int nchar = *g.nchar;
        const int lo = kind == JCVAV ? 0 : 1;
        // The count is also held to g.len, because the characters are taken from the caller's
        // buffer of that length.
        if (nchar < lo || nchar > cap || nchar > g.len) Err(-106, "DSXXXX", {nchar, lo, cap, idtab, f});
        const std::string_view sv(text, static_cast<std::size_t>(g.len));
        if (kind == JCKEY) {
          // The key is packed to its full width in a local buffer, so the comparison and DSIKYX
          // see all its words before the record changes. A 10-character key takes 3 words even
          // when nchar is 4.
          const int nw = Slot(lsfld);
          std::int32_t key[JMXCKY / 4];
          PackText(sv.substr(0, static_cast<std::size_t>(nchar)), nw, key);
          if (sorted && std::memcmp(key, &W(data), static_cast<std::size_t>(nw) * 4) != 0) {
            DSIKYX(idtab, iarec, static_cast<int>(data), f, nw, key);
          }
          std::memcpy(&W(data), key, static_cast<std::size_t>(nw) * 4);
          break;
        }
        if (kind == JCVAV) W(at + 1) = nchar;
        PackInto(data, sv, nchar);
        break;
      }
      case kCar: {
        const bool var = kind == JCAVF;
        if (var) inside(at, 3, f);
        const auto [data, room, count] = FieldExtent(kind, at, lafld, var);
        const int cap = var ? std::max(room, 0) : room;
        // Each string starts on a word of its own: with lsfld 6 the slot is 2 words, so string 3,
        // counted from 0, begins at data + 6.
        const int slot = Slot(lsfld);
        inside(data, static_cast<std::int64_t>(cap) * slot, f);
        auto* texts = static_cast<char*>(g.values);
        if (!put) {
          const int n = std::min(count, std::max(g.ndim, 0));
          for (int k = 0; k < n; ++k) {
            FText(texts + static_cast<std::ptrdiff_t>(k) * g.len, g.len)
                .assign(UnpackText(&W(data + static_cast<std::int64_t>(k) * slot), lsfld));
          }
          *g.nchar = lsfld;
          *g.nused = count;
          break;
        }
        const int nchar = *g.nchar, nused = *g.nused;
        // One nchar applies to all strings of the call and is limited by the declared string
        // length as well as by the caller's.
        if (nchar < 1 || nchar > lsfld || nchar > g.len) Err(-106, "DSXXXX", {nchar, 1, lsfld, idtab, f});
        const int lo = kind == JCAVF ? 0 : 1;
        if (nused < lo || nused > cap) Err(-104, "DSXXXX", {nused, lo, cap, idtab, f});
        if (kind == JCAVF) W(at + 1) = nused;
        const int n = std::min(nused, std::max(g.ndim, 0));
        for (int k = 0; k < n; ++k) {
          PackInto(data + static_cast<std::int64_t>(k) * slot,
                   std::string_view(texts + static_cast<std::ptrdiff_t>(k) * g.len, static_cast<std::size_t>(g.len)),
                   nchar);
        }
        break;
      }
      default: Err(-103, "DSXXXX", {entry, f});
    }
  }
}

void DSFLDL(int idtab, int iarec, int idfld, int& lamax, int& laused, int& lsmax, int& lsused) {
  int ierr = 0;
  const int lvl = Level();
  if (lvl == 5) {
    CheckTable(idtab);
    DSICFL(1, idfld, ierr);
  }
  if (lvl >= 2) DSICAD(idtab, iarec, ierr);
  SafeTable("DSFLDL", idtab);
  if (idfld < 1 || idfld > DCT(kMXFLD)) Err(-41, "DSFLDL", {idfld, DCT(kMXFLD)});
  // Set before the tests on the kind, so lengths that do not apply, and all four after an early
  // return, read JNONE.
  lamax = laused = lsmax = lsused = JNONE;
  const int kind = FLD(idfld, kKDFLD);
  if (IsDynKind(kind)) {
    Err(-110, "DSFLDL", {kind, idfld});
    return;
  }
  if (kind < JIVAR || kind > JCKEY) {
    Err(-2, "DSFLDL");
    return;
  }
  int a = iarec;
  const int rec = DSIADR(a);
  const std::int64_t at = rec + static_cast<std::int64_t>(FLD(idfld, kIOFLD)) * KindAlign(kind) / 4;
  const int lafld = FLD(idfld, kLAFLD), lsfld = FLD(idfld, kLSFLD);
  switch (kind) {
    case JIARF:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAAKY:
    case JAAK2:
    case JRARF:
    case JDARF: lamax = laused = lafld; break;
    case JIARV:
    case JAARV:
    case JRARV:
    case JDARV: {
      const Desc d = ReadDesc(kind, at);
      lamax = d.cap;
      // The count is passed on as stored, so a field never given one yields -1 here, where a get
      // through DSXXXX reports the capacity.
      laused = d.used;
      break;
    }
    case JCVAF:
    case JCKEY: lsmax = lsused = lsfld; break;
    case JCVAV: {
      const Desc d = ReadDesc(kind, at);
      lsmax = d.cap;
      lsused = d.used;
      break;
    }
    case JCAFF:
      lamax = laused = lafld;
      lsmax = lsused = lsfld;
      break;
    case JCAVF: {
      const Desc d = ReadDesc(kind, at);
      lamax = d.cap;
      laused = d.used;
      lsmax = lsused = lsfld;
      break;
    }
    default: break;
  }
}

// ------------------------------------------------------------------ DSFLDA

namespace db {

// Locates a field's data and keeps its page fixed for as long as the object lives, so that callers
// can work on the words in place.
FieldPlace::FieldPlace(int idtab, int iarec, int idfld) : iarec_(iarec) {
  int ierr = 0;
  const int lvl = Level();
  if (lvl == 5) {
    CheckTable(idtab);
    DSICFL(1, idfld, ierr);
  }
  SafeTable("DSFLDA", idtab);
  SafeField("DSFLDA", idfld);
  if (lvl >= 4) RCA(idtab, kNAREC) += 1;
  if (lvl >= 2) DSICAD(idtab, iarec, ierr);
  const int kind = FLD(idfld, kKDFLD);
  if (IsDynKind(kind)) Err(-110, "DSFLDA", {kind, idfld});
  int a = iarec;
  const int rec = DSIADR(a);
  // The page is fixed as soon as the record is located, and pin_word_ remembers which page the
  // destructor has to release.
  AddFXPAG((rec - 1) / kPage, 1);
  pin_word_ = rec;
  held_ = true;
  const int io = FLD(idfld, kIOFLD);
  const int lafld = FLD(idfld, kLAFLD), lsfld = FLD(idfld, kLSFLD);
  doubles_ = kind >= JDVAR && kind <= JDARV;
  const int R = rec;
  // Double number D covers words 2D - 1 and 2D. For a record at word 9, D is 5; a field with io =
  // 2 gets F = 7, which is word 13, four words into the record.
  const int D = (R - 1) / 2 + 1;
  const int F = (doubles_ ? D : R) + io;
  auto desc = [&]() { return ReadDesc(kind, doubles_ ? 2LL * F - 1 : F); };
  switch (kind) {
    case JIARF:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAAKY:
    case JAAK2:
    case JRARF:
    case JDARF:
      first_ = F;
      last_ = F + lafld - 1;
      break;
    case JIARV:
    case JAARV:
    case JRARV: {
      const Desc d = desc();
      first_ = F + d.off_words;
      last_ = first_ + d.cap - 1;
      break;
    }
    case JDARV: {
      const Desc d = desc();
      // ReadDesc gives words, while first_ counts doubles here, so the offset is halved again.
      first_ = F + d.off_words / 2;
      last_ = first_ + d.cap - 1;
      break;
    }
    case JCVAF:
    case JCKEY:
      first_ = F;
      last_ = F + (lsfld - 1) / 4;
      break;
    case JCVAV: {
      const Desc d = desc();
      first_ = F + d.off_words;
      last_ = first_ + (d.cap - 1) / 4;
      // Integer division makes (0 - 1) / 4 zero, which would leave one word for an empty text;
      // last_ is therefore set just before first_.
      if (d.cap == 0) last_ = first_ - 1;
      break;
    }
    case JCAFF:
      first_ = F;
      last_ = F + lafld * Slot(lsfld) - 1;
      break;
    case JCAVF: {
      const Desc d = desc();
      first_ = F + d.off_words;
      last_ = first_ + d.cap * Slot(lsfld) - 1;
      break;
    }
    default: first_ = last_ = F; break;
  }
  // Never a place outside the record.
  const int reclen = W(rec + 4);
  const std::int64_t w0 = doubles_ ? 2LL * first_ - 1 : first_;
  const std::int64_t w1 = doubles_ ? 2LL * last_ : last_;
  // An empty place has no words to test. Otherwise the bounds are those of DSXXXX: after the head
  // and before the tail.
  if (last_ >= first_ && (w0 < rec + 5 || w1 > rec + reclen - 2)) Err(-3, "DSFLDA", {iarec, idfld});
}

FieldPlace::FieldPlace(FieldPlace&& o) noexcept
    : iarec_(o.iarec_),
      pin_word_(o.pin_word_),
      first_(o.first_),
      last_(o.last_),
      doubles_(o.doubles_),
      modified_(o.modified_),
      held_(o.held_) {
  // The source gives up its hold, so the fix count is lowered once and not by both objects.
  o.held_ = false;
}

FieldPlace::~FieldPlace() {
  // A moved-from object has nothing to release, and once the store is no longer initialised its
  // page words must not be touched.
  if (!held_ || !St().initialised) return;
  const int p = (pin_word_ - 1) / kPage;
  // The page is gone when its directory was closed meanwhile.
  if (ALPAG(p) == 0 || FXPAG(p) < 1) return;
  AddFXPAG(p, -1);
  if (modified_) CDPAG(p) = -1;
  Touch(p);
}

// Counts 4-byte words, so a place of 3 doubles gives 6 and an empty one gives 0.
int FieldPlace::word_count() const {
  const int n = last_ - first_ + 1;
  return n <= 0 ? 0 : (doubles_ ? 2 * n : n);
}

// The span points into the block and must not outlive this object, whose fix keeps the page there.
// Unlike words(), it leaves the page unmarked.
std::span<const std::int32_t> FieldPlace::view() const {
  const std::int64_t w0 = doubles_ ? 2LL * first_ - 1 : first_;
  return {&W(w0), static_cast<std::size_t>(word_count())};
}

std::span<std::int32_t> FieldPlace::words() {
  // Asking for writable words counts as a change, since later writes through the span cannot be
  // seen; the page itself is marked by the destructor.
  modified_ = true;
  const std::int64_t w0 = doubles_ ? 2LL * first_ - 1 : first_;
  return {&W(w0), static_cast<std::size_t>(word_count())};
}

double FieldPlace::get_double(int k) const {
  // k counts from 0, and the place must hold doubles, because first_ is a word index for other
  // kinds.
  if (!doubles_ || k < 0 || first_ + k > last_) Err(-3, "DSFLDA", {iarec_, k});
  return GetD(2LL * (first_ + k) - 1);
}

void FieldPlace::set_double(int k, double v) {
  if (!doubles_ || k < 0 || first_ + k > last_) Err(-3, "DSFLDA", {iarec_, k});
  modified_ = true;
  PutD(2LL * (first_ + k) - 1, v);
}

}  // namespace db

// The caller must keep the result while it uses the field; a discarded result releases the page at
// once.
db::FieldPlace DSFLDA(int idtab, int iarec, int idfld) { return db::FieldPlace(idtab, iarec, idfld); }
