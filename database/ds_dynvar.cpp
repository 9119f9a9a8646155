// Name index and dynamic variables: arrays of varying length kept in chains
// of records of the table VAR, reached through a six-integer descriptor.
#include <algorithm>
#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"

namespace db {

// Wraps one integer field as a one-element argument list for DSXXXX. In this code entry 7 goes
// with integer arrays and entry 1 with single integers, as in GetInt.
void GetInts(int entry, int idtab, int iarec, int idfld, int* a, int ndim, int& nused) {
  const FieldArg g = Iar(idfld, a, ndim, nused);
  DSXXXX(JGET, idtab, iarec, entry, std::span<const FieldArg>(&g, 1));
}

void PutInts(int entry, int idtab, int iarec, int idfld, const int* a, int n) {
  int nused = n;
  // The const_cast is needed because the same FieldArg type serves both directions; with JPUT the
  // array is the source.
  const FieldArg g = Iar(idfld, const_cast<int*>(a), n, nused);
  DSXXXX(JPUT, idtab, iarec, entry, std::span<const FieldArg>(&g, 1));
}

int GetInt(int idtab, int iarec, int idfld) {
  int v = 0;
  const FieldArg g = Iva(idfld, v);
  DSXXXX(JGET, idtab, iarec, 1, std::span<const FieldArg>(&g, 1));
  return v;
}

void PutInt(int idtab, int iarec, int idfld, int v) {
  const FieldArg g = Iva(idfld, v);
  DSXXXX(JPUT, idtab, iarec, 1, std::span<const FieldArg>(&g, 1));
}

namespace {

// Highest field number whose kind can be remembered. DEDYDF stops the program when the directory
// allows more fields than this.
constexpr int kMaxKinds = 576;
// Both the most values append puts in one VAR record and the size of the transfer buffers, so a
// numeric record fits a buffer. 12000 values make records of 5000, 5000 and 2000.
constexpr int kChunk = 5000;

// State shared by the functions below, made of plain values so that a snapshot is a simple copy.
// The two cached parts each keep their own unit and id pair, so renewing one does not hide a
// directory change from the other.
struct DynState {
  // Indexed by field number from 1. DEDYDF fills it with -1, DEDYFD enters the kind of a dynamic
  // field, and DEDCID copies the kinds into the name index.
  std::array<int, kMaxKinds + 1> kinds{};
  // Field numbers of VAR and the name index, renewed when the directory changes.
  int dir_unit = -1, dir_id = -1;
  int var_tab = 0, var_point = 0, var_int = 0, var_rea = 0, var_dbl = 0, var_chr = 0;
  bool have_names = false;
  // First name-index record of each table's fields.
  int tf_unit = -1, tf_id = -1;
  // Indexed by table number 1 to 256; -1 means that no field entry was found for the table.
  std::array<int, 257> first{};
  // Highest table number present in first. Zero also marks the list as not built and makes DEDYTF
  // scan again.
  int largest = 0;
};

DynState& D() {
  static DynState d;
  return d;
}

// Compares and updates in one step: after a false result the caller's pair already holds the new
// directory, so a second call returns true. The caller must renew its data on the first false.
bool SameDirectory(int& unit, int& id) {
  int u = 0, i = 0;
  DSCDIR(u, i);
  if (u == unit && i == id) return true;
  unit = u;
  id = i;
  return false;
}

void Renew() {
  DynState& d = D();
  // SameDirectory stands first so that the pair is brought up to date even when the names are
  // missing.
  if (SameDirectory(d.dir_unit, d.dir_id) && d.have_names) return;
  int t = 0, k = 0;
  // The chain stops at the first name not found and have_names stays false, so the next call tries
  // again even in the same directory.
  d.have_names = NameLookup("VAR.POINT", d.var_tab, d.var_point, k) && NameLookup("VAR.INT", t, d.var_int, k) &&
                 NameLookup("VAR.REA", t, d.var_rea, k) && NameLookup("VAR.DBL", t, d.var_dbl, k) &&
                 NameLookup("VAR.CHR", t, d.var_chr, k);
}

void Say(const char* text) {
  MSGPUT(text);
  MSGUSE(2);
}

// The six words are: 0 the kind, 1 the first VAR record or -1, 2 the VAR table, 3 the value field,
// 4 the total number of values, 5 the last VAR record or -1. Words 1, 4 and 5 must change together
// whenever the chain does.
void ReadDesc(int idtab, int iarec, int idfld, int* dsc) {
  int n = 0;
  GetInts(7, idtab, iarec, idfld, dsc, 6, n);
}

void WriteDesc(int idtab, int iarec, int idfld, const int* dsc) { PutInts(7, idtab, iarec, idfld, dsc, 6); }

// Answers from the cached field numbers, so Renew has to run first. An unknown kind gives 0, which
// is no field number.
int ValueField(int kind) {
  const DynState& d = D();
  switch (kind) {
    case JIARD: return d.var_int;
    case JRARD: return d.var_rea;
    case JDARD: return d.var_dbl;
    case JCARD: return d.var_chr;
    default: return 0;
  }
}

// Creates a VAR record with capacity m in the value field of KIND.
int NewVar(int kind, int m) {
  const DynState& d = D();
  // The four value fields are all sized, but only the one for this kind gets m; the others get no
  // room. For characters m is the length of one entry, for the other kinds a number of values.
  const int aid[4] = {d.var_int, d.var_rea, d.var_dbl, d.var_chr};
  int asz[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    if (aid[i] == ValueField(kind)) asz[i] = m;
  }
  int a = -1, ierr = 0;
  DSRECV(d.var_tab, 4, asz, aid, a, ierr);
  return ierr == 0 ? a : -1;
}

int Count(int rec, int valfld) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(D().var_tab, rec, valfld, lamax, laused, lsmax, lsused);
  // A negative used length counts as no values, which keeps the position sums in locate from
  // running backwards.
  return std::max(laused, 0);
}

// The pointer field holds the number of the following VAR record, or -1 at the end of the chain.
int Next(int rec) { return GetInt(D().var_tab, rec, D().var_point); }

// Values of one VAR record, as 32-bit words (reals by bit copy).
template <class T>
void Fetch(int rec, int valfld, T* out, int n) {
  int nused = 0;
  // Both arms are compiled for either type, which is why each needs its cast; just the arm
  // matching T is evaluated, and the entry number below follows the same choice.
  const FieldArg g = std::is_same_v<T, float> ? Rar(valfld, reinterpret_cast<float*>(out), n, nused)
                                              : Iar(valfld, reinterpret_cast<int*>(out), n, nused);
  DSXXXX(JGET, D().var_tab, rec, std::is_same_v<T, float> ? 19 : 7, std::span<const FieldArg>(&g, 1));
}

template <class T>
void Store(int rec, int valfld, const T* in, int n) {
  int nused = n;
  const FieldArg g = std::is_same_v<T, float> ? Rar(valfld, reinterpret_cast<float*>(const_cast<T*>(in)), n, nused)
                                              : Iar(valfld, reinterpret_cast<int*>(const_cast<T*>(in)), n, nused);
  DSXXXX(JPUT, D().var_tab, rec, std::is_same_v<T, float> ? 19 : 7, std::span<const FieldArg>(&g, 1));
}

// The next record along the chain of table IDT; a chain longer than the
// table's record count leads in a circle: the file it came from is damaged.
void NextRecord(int idt, int& a, int& steps) {
  DSADAD(idt, JALLNX, a);
  // The caller starts steps at 0 and keeps it through the walk. With three records a walk makes at
  // most two moves to a further record, so the fourth counted move proves a circle.
  if (a != -1 && ++steps > RCA(idt, kNOREC)) Err(-3, "DSADAD", {a, steps});
}

// Starts at the table's first field entry and stops at the first entry of another table, so the
// index entries for the fields of one table must stand next to each other. The callback gets field
// number and kind for the four dynamic kinds.
void ForEachDynamicField(int idtab, int iarec, void (*fn)(int idtab, int iarec, int idfld, int kind)) {
  int a = -1;
  DEDYTF(idtab, a);
  // Read after DEDYTF, because that call may first have to set these numbers for the current
  // directory.
  const int idt = St().id_tab, tbl = St().id_tbl;
  if (idt <= 0) return;
  int steps = 0;
  while (a != -1) {
    int v[3] = {0, 0, 0}, n = 0;
    GetInts(7, idt, a, tbl, v, 3, n);
    if (v[0] != idtab) break;
    if (v[2] == JIARD || v[2] == JRARD || v[2] == JDARD || v[2] == JCARD) fn(idtab, iarec, v[1], v[2]);
    NextRecord(idt, a, steps);
  }
}

// The words of one VAR record, read or rewritten: one buffer a type for
// all calls, which do not nest; only the words a record holds are used.
struct ChunkBuffers {
  std::vector<float> reals = std::vector<float>(kChunk);
  std::vector<int> ints = std::vector<int>(kChunk);
};

template <class V>
std::vector<V>& ChunkBuffer() {
  static ChunkBuffers chunks;
  if constexpr (std::is_same_v<V, float>)
    return chunks.reals;
  else
    return chunks.ints;
}

template <class V>
void Values(int want_kind, const char* kind_msg, int jxxx, int idtab, int iarec, int idfld, int ipos, int& n,
            std::span<V> vals) {
  // Field numbers of VAR must be current before ValueField or a walk along the chain uses them.
  Renew();
  // Mode 5 replaces the contents: the old chain is released and the values are appended to the
  // empty field. This has to precede ReadDesc, or dsc would still point to deleted records.
  if (jxxx == 5) {
    DEDYRL(idtab, iarec, idfld);
    jxxx = JAPP;
  }
  int dsc[6];
  ReadDesc(idtab, iarec, idfld, dsc);
  if (dsc[0] != want_kind) {
    Say(kind_msg);
    return;
  }
  const int valfld = ValueField(want_kind);
  int T = dsc[4];
  if (jxxx == JGET && (dsc[1] == -1 || T < 1)) {
    n = 0;
    return;
  }
  // The span may be longer than an int can count, so the capacity is capped before it is compared
  // with n.
  const int cap = static_cast<int>(std::min<std::size_t>(vals.size(), JMXINT));
  // Adds count values at the end of the chain, one new record per chunk. Shared by JAPP and by a
  // first JPUT, and it changes the local descriptor and T as it goes.
  auto append = [&](int from, int count) {
    if (count < 1) return;
    int done = 0;
    while (done < count) {
      const int m = std::min(kChunk, count - done);
      const int rec = NewVar(want_kind, m);
      if (rec == -1) {
        Say("ERROR: from DSRECV");
        return;
      }
      T += m;
      if (dsc[1] == -1) {
        dsc[1] = rec;
      } else {
        // dsc[5] is still the old last record here; linking has to happen before it is overwritten
        // below.
        PutInt(D().var_tab, dsc[5], D().var_point, rec);
      }
      dsc[5] = rec;
      dsc[4] = T;
      // Written once per chunk, so if a later NewVar fails the descriptor still covers the chunks
      // already added.
      WriteDesc(idtab, iarec, idfld, dsc);
      // Marks the new record as the end, since the walks stop at -1.
      PutInt(D().var_tab, rec, D().var_point, -1);
      Store(rec, valfld, vals.data() + from + done, m);
      done += m;
    }
  };
  // Finds the record that holds position pos and the position of its first value.
  auto locate = [&](int pos, int& rec, int& base) {
    // base is the 1-based position of a record's first value. With records of 5000 and 2000
    // values, position 5001 fails the test 1 + 5000 > 5001, so the second record is returned with
    // base 5001. Past the end rec is -1.
    rec = dsc[1];
    base = 1;
    while (rec != -1) {
      const int c = Count(rec, valfld);
      if (base + c > pos) return;
      base += c;
      rec = Next(rec);
    }
  };
  if (jxxx == JPUT || jxxx == JAPP) {
    if (n > cap) {
      Say(jxxx == JPUT ? "ERROR: JPUT, N exceeds the size of the array given"
                       : "ERROR: JAPP, N exceeds the size of the array given");
      return;
    }
  }
  if (jxxx == JPUT && dsc[1] == -1) {
    // An empty field has no positions yet, so a first JPUT must begin at 1 and is then handled as
    // an append.
    if (ipos != 1) {
      Say("ERROR: JPUT, Creating a new record with wrong IPOS");
      return;
    }
    append(0, n);
    return;
  }
  if (jxxx == JPUT) {
    // JPUT overwrites and does not extend. With T = 7000 and ipos = 6999, two values fit and three
    // are refused; the sum is 64 bits wide because ipos + n may overflow an int.
    if (ipos < 1 || static_cast<std::int64_t>(ipos) + n - 1 > T) {
      Say("ERROR: JPUT, Storing beyond the allocated area");
      return;
    }
    if (n < 1) return;
    int rec = -1, base = 1;
    locate(ipos, rec, base);
    std::vector<V>& buf = ChunkBuffer<V>();
    int done = 0;
    int pos = ipos;
    while (done < n) {
      if (rec == -1) {
        Say("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
        return;
      }
      const int c = Count(rec, valfld);
      const int from = pos - base;  // index in the record
      // Takes the smaller of what is left in the record and what is left to store. With records of
      // 5000 and 2000, ipos = 4999 and n = 4, the first pass has from = 4998 and k = 2, the second
      // from = 0 and k = 2.
      const int k = std::min(c - from, n - done);
      if (from == 0 && k == c) {
        Store(rec, valfld, vals.data() + done, c);
      } else {
        // A partly covered record is read, patched and stored with its full count, so that the
        // values outside the range keep their contents. A fully covered one needs no reading.
        Fetch(rec, valfld, buf.data(), c);
        std::copy(vals.begin() + done, vals.begin() + done + k, buf.begin() + from);
        Store(rec, valfld, buf.data(), c);
      }
      done += k;
      pos += k;
      base += c;
      rec = Next(rec);
    }
    return;
  }
  if (jxxx == JAPP) {
    append(0, n);
    return;
  }
  if (jxxx != JGET) return;
  // Position 0 asks for as much from the start as the array can take. A count of 0 asks for the
  // rest from ipos: T = 10 and ipos = 4 give n = 7. ipos is turned into 1 only after both cases
  // have been told apart.
  if (ipos == 0) n = std::min(T, cap);
  if (n == 0) n = T - ipos + 1;
  if (n > cap) {
    Say("ERROR: JGET, N exceeds the size of the array given");
    n = 0;
    return;
  }
  if (ipos == 0) ipos = 1;
  if (n < 1 || ipos < 1) {
    n = 0;
    return;
  }
  int rec = -1, base = 1;
  locate(ipos, rec, base);
  if (rec == -1) {
    Say("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
    return;
  }
  const int want = std::min(n, T);
  std::vector<V>& buf = ChunkBuffer<V>();
  int c = Count(rec, valfld);
  Fetch(rec, valfld, buf.data(), c);
  // The first record may be entered in the middle; the records after it are copied from their
  // first value.
  int got = std::min(c - (ipos - base), want);
  std::copy(buf.begin() + (ipos - base), buf.begin() + (ipos - base) + got, vals.begin());
  while (got < want) {
    rec = Next(rec);
    if (rec == -1) {
      Say("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
      return;
    }
    c = Count(rec, valfld);
    const int k = std::min(c, want - got);
    Fetch(rec, valfld, buf.data(), c);
    std::copy(buf.begin(), buf.begin() + k, vals.begin() + got);
    got += k;
  }
  n = got;
}

}  // namespace

void ResetDynamicVariables() { D() = DynState{}; }
// Copies the state now and returns a function that puts it back, cached field numbers and
// directory pairs included. The chunk buffers are left out, as they hold nothing between calls.
std::function<bool()> SnapshotDynamicVariables() {
  return [kept = D()] {
    D() = kept;
    return true;
  };
}

namespace {

// Makes the shared name-index numbers those of the current directory (its
// table named "ID"); false when it has none.
bool CurrentIndex() {
  State& s = St();
  if (!s.initialised || Cur() < 1) return false;
  int idt = s.id_tab;
  // Compares four packed words, that is the blank-filled 16-character name, so a table whose name
  // merely begins with ID does not match. Unused table numbers are ruled out by ICODE.
  auto is_id = [](int t) {
    std::int32_t w[4];
    PackText("ID", 4, w);
    return t >= 1 && t <= DCT(kMXTAB) && TAB(t, kICODE) != 0 && std::equal(w, w + 4, &TAB(t, kNMTAB));
  };
  // The number from the last call is tried first; the scan runs only when it does not fit the
  // current directory.
  if (!is_id(idt)) {
    idt = 0;
    for (int t = 1; t <= DCT(kMXTAB); ++t) {
      if (is_id(t)) {
        idt = t;
        break;
      }
    }
    if (idt == 0) return false;
    s.id_tab = idt;
  }
  // The two fields are found by position: the table's first field is the key and the one after it
  // holds the three integers. DEDIDT must therefore define ID.KEY before ID.TBL.
  s.id_key = TAB(idt, kIFFLD);
  s.id_tbl = s.id_key > 0 ? FLD(s.id_key, kINFLD) : 0;
  return s.id_key > 0 && s.id_tbl > 0;
}

}  // namespace

// Gives table, field and kind for a name. When it returns false the three results are unchanged,
// so callers have to test it.
bool NameLookup(std::string_view name, int& idtab, int& idfld, int& kind) {
  if (!CurrentIndex()) return false;
  State& s = St();
  const int idt = s.id_tab;
  // The key is cut to 16 characters and blank-filled, exactly as DEDCID stores it: "VAR.INT" gets
  // nine blanks. Names alike in their first 16 characters cannot be told apart.
  std::string key(FTrim(name).substr(0, 16));
  key.resize(16, ' ');
  int ipos = 0, a = -1;
  DSFCKY(idt, s.id_key, key, ipos, a);
  if (a == -1) return false;
  int v[3] = {0, 0, 0}, n = 0;
  GetInts(7, idt, a, s.id_tbl, v, 3, n);
  idtab = v[0];
  idfld = v[1];
  kind = v[2];
  return true;
}

}  // namespace db

using namespace db;

// Defines the table behind the name index: a 16-character key and three integers for table, field
// and kind. The numbers it gets are shared through St() and used by DEDCID to fill the table.
void DEDIDT(int& ierr) {
  ierr = 0;
  State& s = St();
  DSTAB(s.id_tab, "ID", JINIT, std::string(72, ' '));
  s.id_ktab = 0;
  DSFLD(s.id_key, "ID.KEY", JCKEY, s.id_ktab, 100, JNONE, 16, std::string(72, ' '));
  int kt = JNONE;
  DSFLD(s.id_tbl, "ID.TBL", JIARF, kt, JNONE, 3, JNONE, std::string(72, ' '));
}

void DEDCID(int& ierr) {
  ierr = 0;
  State& s = St();
  const int idt = s.id_tab;
  // Enters one name, or leaves it alone if it is already there, so a repeated call adds just the
  // new names. False means that no record could be created; ierr is then -1 and the caller stops.
  auto enter = [&](std::string_view name, int a0, int a1, int a2) {
    std::string key(name.substr(0, 16));
    key.resize(16, ' ');
    int ipos = 0, a = -1;
    DSFCKY(idt, s.id_key, key, ipos, a);
    if (a != -1) return true;
    int e = 0;
    DSRECN(idt, a, e);
    if (e != 0) {
      ierr = -1;
      return false;
    }
    int nchar = 16;
    const FieldArg g = Cva(s.id_key, FText(key), nchar);
    DSXXXX(JPUT, idt, a, 25, std::span<const FieldArg>(&g, 1));
    const int v[3] = {a0, a1, a2};
    PutInts(7, idt, a, s.id_tbl, v, 3);
    return true;
  };
  for (int t = 1; t <= DCT(kMXTAB); ++t) {
    if (TAB(t, kICODE) != JAPPL) continue;
    // A table entry has field number -1, by which DEDYTF tells it from a field entry.
    if (!enter(UnpackText(&TAB(t, kNMTAB), 16), t, -1, 0)) return;
  }
  for (int f = 1; f <= DCT(kMXFLD); ++f) {
    if (FLD(f, kKDFLD) <= 0) continue;
    // Fields with no remembered kind are entered with -1, and so is a kind of 0, so they do not
    // count as dynamic.
    const int kind = f <= kMaxKinds ? D().kinds[static_cast<std::size_t>(f)] : -1;
    if (!enter(UnpackText(&FLD(f, kNMFLD), 16), FLD(f, kIDTBF), f, kind == 0 ? -1 : kind)) return;
  }
  // The index has changed, so both caches are marked stale even though the directory is the same.
  D().tf_unit = -1;
  D().have_names = false;
}

void DEDYDF(int& ierr) {
  ierr = 0;
  if (DCT(kMXFLD) > kMaxKinds) {
    MSGPUT(" ERROR from dedydf, to many fields");
    MSGUSE(2);
    BREXIT(1);
  }
  // Wipes the kinds remembered so far, so this call has to come before the DEDYFD calls that enter
  // them.
  D().kinds.fill(-1);
  int t = 0, kt = JNONE;
  const std::string blank(72, ' ');
  DSTAB(t, "VAR", JINIT, blank);
  struct F {
    const char* name;
    int kind;
  };
  // One pointer field and one value field for each storable kind; a record gets room in just one
  // of the four.
  for (const F& f :
       {F{"VAR.POINT", JAVAR}, F{"VAR.INT", JIARV}, F{"VAR.REA", JRARV}, F{"VAR.DBL", JDARV}, F{"VAR.CHR", JCVAV}}) {
    int id = 0;
    kt = JNONE;
    DSFLD(id, f.name, f.kind, kt, JNONE, JNONE, JNONE, blank);
  }
  D().have_names = false;
  D().dir_unit = D().tf_unit = -1;
}

// In the directory a dynamic field is simply an array of six integers, its descriptor. The real
// kind is remembered in memory and reaches the database when DEDCID writes the index, so that call
// must follow.
void DEDYFD(int& idfld, std::string_view name, int kind, std::string_view text) {
  idfld = 0;
  int kt = JNONE;
  DSFLD(idfld, name, JIARF, kt, JNONE, 6, JNONE, text);
  if (idfld >= 1 && idfld <= kMaxKinds) D().kinds[static_cast<std::size_t>(idfld)] = kind;
}

// Writes the descriptor of an empty field. Meant for a fresh record: a chain hanging from an
// earlier descriptor is not released and would no longer be reachable from the field. Note the
// argument order, field before record, unlike the access routines.
void DEDYIF(int idtab, int idfld, int iarec, int kind) {
  Renew();
  int vf = ValueField(kind);
  if (vf == 0) {
    MSGPUT("DEDYIF only implements JIARD,JRARD,JDARD,JCARD");
    MSGUSE(3);
    vf = JNONE;
  }
  const int dsc[6] = {kind, -1, D().var_tab, vf, 0, -1};
  WriteDesc(idtab, iarec, idfld, dsc);
}

void DERECN(int idtab, int& iarec, int& ierr) {
  DSRECN(idtab, iarec, ierr);
  if (ierr != 0) return;
  // A new record needs an empty descriptor in each dynamic field before those fields can be read
  // or appended to. The lambda swaps record and field to suit DEDYIF.
  ForEachDynamicField(idtab, iarec, [](int t, int a, int f, int k) { DEDYIF(t, f, a, k); });
}

void DERECV(int idtab, int nvfld, const int* aszfld, const int* aidfld, int& iarec, int& ierr) {
  ierr = 0;
  iarec = -1;
  DSRECV(idtab, nvfld, aszfld, aidfld, iarec, ierr);
  if (ierr != 0) return;
  ForEachDynamicField(idtab, iarec, [](int t, int a, int f, int k) { DEDYIF(t, f, a, k); });
}

void DEDYAR(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, std::span<float> rval) {
  Values<float>(JRARD, "ERROR: DEDYAR can only access REAL fields", jxxx, idtab, iarec, idfld, ipos, n, rval);
}

void DEDYIA(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, std::span<int> ival) {
  Values<int>(JIARD, "ERROR: DEDYIA can only access integer fields", jxxx, idtab, iarec, idfld, ipos, n, ival);
}

// Character counterpart of Values. Here a VAR record holds a single array element, so the number
// of records equals the number of values and a position is found by counting links.
void DEDYAC(int jxxx, int idtab, int iarec, int idfld, int ipos, int& n, db::TextArray cval) {
  Renew();
  if (jxxx == 5) {
    DEDYRL(idtab, iarec, idfld);
    jxxx = JAPP;
  }
  if (jxxx == JPUT && n < 1) {
    Say("ERROR: JPUT, N is ZERO");
    return;
  }
  int dsc[6];
  ReadDesc(idtab, iarec, idfld, dsc);
  if (dsc[0] != JCARD) {
    Say("ERROR: DEDYAC can only access Character fields");
    return;
  }
  if (jxxx == JGET && (dsc[1] == -1 || dsc[4] < 1)) {
    n = 0;
    return;
  }
  const int L = cval.len;
  const DynState& d = D();
  auto elem = [&](int k) { return cval.data + static_cast<std::ptrdiff_t>(k) * L; };
  // The room for characters in a record, fixed when it was created from the element length used
  // then; later calls may come with another length.
  auto cap_of = [&](int rec) {
    int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
    DSFLDL(d.var_tab, rec, d.var_chr, lamax, laused, lsmax, lsused);
    return lsmax;
  };
  if ((jxxx == JPUT || jxxx == JAPP) && n > cval.count) {
    Say(jxxx == JPUT ? "ERROR: JPUT, N exceeds the size of the array given"
                     : "ERROR: JAPP, N exceeds the size of the array given");
    return;
  }
  auto append = [&]() {
    for (int k = 0; k < n; ++k) {
      const int rec = NewVar(JCARD, L);
      if (rec == -1) {
        Say("ERROR: from DSRECV");
        break;
      }
      dsc[4] += 1;
      if (dsc[1] == -1) {
        dsc[1] = rec;
      } else {
        PutInt(d.var_tab, dsc[5], d.var_point, rec);
      }
      dsc[5] = rec;
      int nchar = L;
      const FieldArg g = Cva(d.var_chr, FText(elem(k), L), nchar);
      DSXXXX(JPUT, d.var_tab, rec, 25, std::span<const FieldArg>(&g, 1));
    }
    // Descriptor and end mark are written once after the loop. When a NewVar fails the loop
    // breaks, and this still records the elements added before it.
    WriteDesc(idtab, iarec, idfld, dsc);
    if (dsc[5] != -1) PutInt(d.var_tab, dsc[5], d.var_point, -1);
  };
  const int T = dsc[4];
  if (jxxx == JPUT && dsc[1] == -1) {
    if (ipos != 1) {
      Say("ERROR: JPUT, Creating a new record with wrong IPOS");
      return;
    }
    append();
    return;
  }
  if (jxxx == JAPP) {
    append();
    return;
  }
  if (jxxx == JPUT) {
    if (ipos < 1 || static_cast<std::int64_t>(ipos) + n - 1 > T) {
      Say("ERROR: JPUT, Storing beyond the allocated area");
      return;
    }
    int rec = dsc[1];
    // Follows ipos - 1 links, one per element.
    for (int i = 1; i < ipos && rec != -1; ++i) rec = Next(rec);
    for (int k = 0; k < n; ++k) {
      if (rec == -1) {
        Say("ERROR: REQUESTED LENGTH OF DATA IS TO BIG");
        return;
      }
      const int c = cap_of(rec);
      // An element longer than the stored entry is refused, not cut; entries already written by
      // this call stay changed.
      if (c < L) {
        Say("ERROR: JPUT, An entry in the array has wrong length");
        return;
      }
      // The entry keeps C characters; the element gives L, blanks the rest.
      std::string text(elem(k), static_cast<std::size_t>(L));
      text.resize(static_cast<std::size_t>(c), ' ');
      int nchar = c;
      const FieldArg g = Cva(d.var_chr, FText(text), nchar);
      DSXXXX(JPUT, d.var_tab, rec, 25, std::span<const FieldArg>(&g, 1));
      rec = Next(rec);
    }
    return;
  }
  if (jxxx != JGET) return;
  if (ipos == 0) n = std::min(T, cval.count);
  if (n == 0) n = T - ipos + 1;
  if (ipos == 0) ipos = 1;
  // A request past the end is shortened: with T = 10, ipos = 8 and n = 5, three elements are
  // returned.
  if (static_cast<std::int64_t>(ipos) + n - 1 > T) n = T - ipos + 1;
  if (n > cval.count) {
    Say("ERROR: JGET, N exceeds the size of the array given");
    n = 0;
    return;
  }
  if (n < 1 || ipos < 1) {
    n = 0;
    return;
  }
  int rec = dsc[1];
  for (int i = 1; i < ipos && rec != -1; ++i) rec = Next(rec);
  for (int k = 0; k < n; ++k) {
    if (rec == -1) {
      Say("ERROR: REQUESTED LENGTH OF DATA IS TO BIG");
      return;
    }
    const int c = cap_of(rec);
    // The whole entry is copied, so an array element shorter than the entry would be overrun.
    if (c > L) {
      Say("ERROR: JGET, An entry in the array is too short");
      return;
    }
    std::string text(static_cast<std::size_t>(c), ' ');
    int nchar = 0;
    const FieldArg g = Cva(d.var_chr, FText(text), nchar);
    DSXXXX(JGET, d.var_tab, rec, 25, std::span<const FieldArg>(&g, 1));
    std::copy(text.begin(), text.end(), elem(k));
    rec = Next(rec);
  }
}

void DEDYLN(int idtab, int iarec, int idfld, int& lamax, int& laused, int& lsmax, int& lsused) {
  int t = 0, f = 0, k = 0;
  // Called for its effect on the shared index numbers more than for its results. Without a name
  // index the four lengths are left as the caller set them.
  if (!NameLookup("ID.TBL", t, f, k)) return;
  // These lengths describe the field as stored, which for a dynamic field is the descriptor. The
  // search below replaces lamax and laused with the length of the chain.
  DSFLDL(idtab, iarec, idfld, lamax, laused, lsmax, lsused);
  if (idfld >= 1 && idfld <= kMaxKinds) {
    int a = -1;
    DEDYTF(idtab, a);
    const int idt = St().id_tab, tbl = St().id_tbl;
    int steps = 0;
    while (a != -1) {
      int v[3] = {0, 0, 0}, n = 0;
      GetInts(7, idt, a, tbl, v, 3, n);
      if (v[0] != idtab) break;
      if (v[1] == idfld && (v[2] == JIARD || v[2] == JRARD || v[2] == JDARD || v[2] == JCARD)) {
        int dsc[6];
        ReadDesc(idtab, iarec, idfld, dsc);
        if (dsc[1] == -1) {
          // An empty chain is reported as 0 allocated and -1 used, so a caller must not take
          // laused for a plain count.
          lamax = 0;
          laused = -1;
        } else {
          lamax = laused = dsc[4];
        }
        return;
      }
      NextRecord(idt, a, steps);
    }
  }
}

void DEDYNE(int idtab, int iarec, int idfld, int& n) {
  int dsc[6];
  // Takes word 4 without checking the kind, so idfld has to be a dynamic field whose descriptor
  // has been set up.
  ReadDesc(idtab, iarec, idfld, dsc);
  n = dsc[4];
}

void DEDYRL(int idtab, int iarec, int idfld) {
  int dsc[6];
  ReadDesc(idtab, iarec, idfld, dsc);
  int rec = dsc[1];
  Renew();
  while (rec != -1) {
    // The link is read before the record is deleted, as it is stored in that record.
    const int next = GetInt(dsc[2], rec, D().var_point);
    DSRECD(dsc[2], rec);
    rec = next;
  }
  // Chain, count and last record are cleared, while kind, table and value field stay, so the field
  // can be filled again without DEDYIF.
  dsc[1] = -1;
  dsc[4] = 0;
  dsc[5] = -1;
  WriteDesc(idtab, iarec, idfld, dsc);
}

void DEDELR(int idtab, int iarec) {
  // The chains go first: their starting points are in the record, and after DSRECD the VAR records
  // could no longer be found from it.
  ForEachDynamicField(idtab, iarec, [](int t, int a, int f, int) { DEDYRL(t, a, f); });
  DSRECD(idtab, iarec);
}

void DEDYTF(int idtab, int& iarec) {
  DynState& d = D();
  // A directory opened from its file has had no look-up by name yet.
  CurrentIndex();
  const int idt = St().id_tab, tbl = St().id_tbl;
  // Rebuilds the list by one pass over the index when the directory has changed or nothing was
  // found last time.
  if (!SameDirectory(d.tf_unit, d.tf_id) || d.largest == 0) {
    d.first.fill(-1);
    d.largest = 0;
    if (idt > 0) {
      int a = -1;
      DSADAD(idt, JALLNX, a);
      int steps = 0;
      while (a != -1) {
        int v[3] = {0, 0, 0}, n = 0;
        GetInts(7, idt, a, tbl, v, 3, n);
        // Entries for tables themselves have field number -1 and are passed over. Just the first
        // entry of a table is kept, and tables above 256 have no place in the list.
        if (v[1] >= 0 && v[0] >= 1 && v[0] <= 256 && d.first[static_cast<std::size_t>(v[0])] == -1) {
          d.first[static_cast<std::size_t>(v[0])] = a;
          d.largest = std::max(d.largest, v[0]);
        }
        NextRecord(idt, a, steps);
      }
    }
  }
  if (idtab <= 0) {
    iarec = -1;
  } else if (idtab <= 256) {
    iarec = d.first[static_cast<std::size_t>(idtab)];
  } else {
    iarec = -1;
    if (d.largest < 1) return;
    // For a table above 256 the search begins at the first entry of the highest listed table, not
    // at the start of the index. It depends on field entries standing in rising order of table.
    int a = d.first[static_cast<std::size_t>(d.largest)];
    int steps = 0;
    while (a != -1) {
      int v[3] = {0, 0, 0}, n = 0;
      GetInts(7, idt, a, tbl, v, 3, n);
      if (v[0] == idtab) {
        iarec = a;
        return;
      }
      NextRecord(idt, a, steps);
    }
  }
}
