/*
 * Supplies the stores with field lookup, text and list transfer, record creation, directory
 * changes and damage reports. For data kept per direction and Froude number, a control record
 * holds three parallel lists; they are read into Pairs, searched for the first match, and the
 * address at that position leads to the data record. A new pair gets its data record first and its
 * three list entries afterwards. Directions are stored in radians but compared and handed out in
 * degrees. Failures come back as JNOADR or false, and functions with a STATUS set it only when
 * they fail, so callers clear it beforehand.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "response/store/store_internal.h"
#include "runtime/messages/messag.h"

namespace resp {

namespace {

// The most values read from one list: far beyond any list the stores
// write, so that a damaged count cannot exhaust the memory.
constexpr int kMaxRead = 1 << 20;
// Names of a text list are stored with 8 characters and read through
// entries of up to 80.
constexpr int kNameLength = 8;
constexpr int kReadLength = 80;

}  // namespace

Fields::Fields(std::initializer_list<const char*> names) : ids_(names.size()) {
  for (const char* n : names) names_.push_back(FPadded(n, 16));
}

// Looks the name up afresh and compares the result with the numbers held, which shows whether the
// tables have changed since.
bool Fields::Same(int i) const {
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME(names_[static_cast<std::size_t>(i)], t, f, k, st);
  return st == 0 && t == tab(i) && f == fld(i);
}

bool Fields::Ready() {
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  const int last = static_cast<int>(names_.size()) - 1;
  // The held numbers are reused only for the same unit and directory, and only while the first and
  // last names still give the same table and field. Checking these two spares a lookup of the full
  // list on every call.
  if (ok_ && unit == unit_ && dir == dir_ && Same(0) && Same(last)) return true;
  // Cleared before the lookups so that a failure halfway leaves the object invalid and the next
  // call tries again.
  ok_ = false;
  unit_ = unit;
  dir_ = dir;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    int k = 0, st = 0;
    DSNAME(names_[i], ids_[i].tab, ids_[i].fld, k, st);
    if (st != 0) {
      MSGPUT("Field $$$$$$$$$$$$$$$$ is not defined in the current data set");
      MSGTXT(FTrim(names_[i]));
      MSGUSE(2);
      return false;
    }
  }
  ok_ = true;
  return true;
}

int FindByKey(int tab, int fld, std::string_view name, int len) {
  // The result starts as JNOADR, which callers test for a missing record. The name is padded to
  // the key length LEN before the search.
  int ipos = 0, iarec = JNOADR;
  DSFCKY(tab, fld, FPadded(name, len), ipos, iarec);
  return iarec;
}

namespace {

// Capacity and text length of a fixed field.
void Sizes(int tab, int rec, int fld, int& lamax, int& lsmax) {
  int laused = 0, lsused = 0;
  DSFLDL(tab, rec, fld, lamax, laused, lsmax, lsused);
}

}  // namespace

void PutText(int tab, int rec, int fld, std::string_view text) {
  int lamax = 0, lsmax = 0;
  Sizes(tab, rec, fld, lamax, lsmax);
  // Padding to the full field length lets a shorter text cover the tail of an older one: 10
  // characters in a field of 72 are followed by 62 blanks.
  std::string s = FPadded(text, std::max(lsmax, 1));
  int nchar = static_cast<int>(s.size());
  DSCVA1(JPUT, tab, rec, fld, FText(s), nchar);
}

std::string GetText(int tab, int rec, int fld, int len) {
  std::string s(static_cast<std::size_t>(std::max(len, 0)), ' ');
  int nchar = 0;
  DSCVA1(JGET, tab, rec, fld, FText(s), nchar);
  return s;
}

void PutTexts(int tab, int rec, int fld, const char* texts, int n, int len) {
  int lamax = 0, lsmax = 0;
  Sizes(tab, rec, fld, lamax, lsmax);
  lsmax = std::max(lsmax, 1);
  const int count = std::max(lamax, 1);
  // The buffer covers the whole field, so lines past N are stored as blanks and do not keep
  // earlier contents.
  std::string buf(static_cast<std::size_t>(count) * static_cast<std::size_t>(lsmax), ' ');
  for (int k = 0; k < std::min(n, count); ++k) {
    // The two sides have different strides. With LEN 40 and a field of 72 characters, the second
    // line starts at offset 40 in TEXTS but at 72 in the buffer.
    const std::string_view t(texts + static_cast<std::ptrdiff_t>(k) * len, static_cast<std::size_t>(std::max(len, 0)));
    FPadded(t, lsmax).copy(buf.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(lsmax),
                           static_cast<std::size_t>(lsmax));
  }
  int nused = count, nchar = lsmax;
  DSCAR1(JPUT, tab, rec, fld, buf.data(), lsmax, count, nused, nchar);
}

void GetTexts(int tab, int rec, int fld, char* texts, int n, int len) {
  int lamax = 0, lsmax = 0;
  Sizes(tab, rec, fld, lamax, lsmax);
  lsmax = std::max(lsmax, 1);
  const int count = std::max(lamax, 1);
  std::string buf(static_cast<std::size_t>(count) * static_cast<std::size_t>(lsmax), ' ');
  int nused = 0, nchar = 0;
  DSCAR1(JGET, tab, rec, fld, buf.data(), lsmax, count, nused, nchar);
  for (int k = 0; k < n; ++k) {
    std::string t;
    // A line that the record does not hold is assigned an empty text rather than skipped.
    if (k < std::min(nused, count))
      t = buf.substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(lsmax), static_cast<std::size_t>(lsmax));
    FText(texts + static_cast<std::ptrdiff_t>(k) * len, len).assign(t);
  }
}

void TypeAndText(bool put, int tab, int rec, int ftyp, FText typ, int ftxt, FText txt, int nlines) {
  // TXT is one block of NLINES equal lines, so 144 characters in two lines give 72 each. NLINES
  // must not be zero.
  const int len = txt.size() / nlines;
  if (put) {
    if (ftyp != 0) PutText(tab, rec, ftyp, typ.view());
    PutTexts(tab, rec, ftxt, txt.data(), nlines, len);
    return;
  }
  if (ftyp != 0) typ.assign(GetText(tab, rec, ftyp, typ.size()));
  GetTexts(tab, rec, ftxt, txt.data(), nlines, len);
}

int Count(int tab, int rec, int fld) {
  int n = 0;
  DEDYNE(tab, rec, fld, n);
  // A negative count becomes 0 and a damaged huge one is cut to 1048576, so the result can size a
  // buffer directly.
  return std::clamp(n, 0, kMaxRead);
}

namespace {

template <class T, class Get>
std::vector<T> ReadList(int tab, int rec, int fld, Get get) {
  const int count = Count(tab, rec, fld);
  std::vector<T> v(static_cast<std::size_t>(count));
  if (count == 0) return v;
  // N goes in as the room and comes back as the number given. It is clamped before the resize, so
  // the vector can only shrink.
  int n = count;
  get(tab, rec, fld, 1, n, std::span<T>(v));
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, count)));
  return v;
}

}  // namespace

std::vector<float> Reals(int tab, int rec, int fld) {
  return ReadList<float>(tab, rec, fld, [](int t, int r, int f, int pos, int& n, std::span<float> s) {
    DEDYAR(JGET, t, r, f, pos, n, s);
  });
}

std::vector<int> Ints(int tab, int rec, int fld) {
  return ReadList<int>(
      tab, rec, fld, [](int t, int r, int f, int pos, int& n, std::span<int> s) { DEDYIA(JGET, t, r, f, pos, n, s); });
}

std::vector<std::string> Names(int tab, int rec, int fld, int len) {
  const int count = Count(tab, rec, fld);
  std::vector<std::string> names;
  if (count == 0) return names;
  // Each entry has a slot of 80 characters, the third one starting at offset 160; the slots are
  // then brought to LEN characters each.
  std::string buf(static_cast<std::size_t>(count) * kReadLength, ' ');
  int n = count;
  DEDYAC(JGET, tab, rec, fld, 1, n, db::TextArray{buf.data(), count, kReadLength});
  n = std::clamp(n, 0, count);
  for (int k = 0; k < n; ++k) {
    names.push_back(FPadded(std::string_view(buf).substr(static_cast<std::size_t>(k) * kReadLength, kReadLength), len));
  }
  return names;
}

void ReplaceReals(int tab, int rec, int fld, const float* v, int n) {
  // A negative count is taken as 0, as the range from V to V + N would otherwise be invalid. The
  // values are copied because the list call needs a span it may write to.
  n = std::max(n, 0);
  std::vector<float> copy(v, v + n);
  DEDYAR(5, tab, rec, fld, 1, n, std::span<float>(copy));
}

void ReplaceNames(int tab, int rec, int fld, const char* texts, int n, int len) {
  n = std::max(n, 0);
  std::string buf;
  // Names are LEN characters apart in TEXTS but are packed 8 apart in the buffer, so anything past
  // the eighth character is dropped.
  for (int k = 0; k < n; ++k) {
    buf += FPadded(std::string_view(texts + static_cast<std::ptrdiff_t>(k) * len, static_cast<std::size_t>(len)),
                   kNameLength);
  }
  DEDYAC(5, tab, rec, fld, 1, n, db::TextArray{buf.data(), n, kNameLength});
}

// A value appended by writing the list anew keeps it in one stretch of the
// database (appending alone chains one area per value), so that reading the
// key lists of a control record stays cheap as it grows.
void AppendReal(int tab, int rec, int fld, float v) {
  std::vector<float> all = Reals(tab, rec, fld);
  all.push_back(v);
  ReplaceReals(tab, rec, fld, all.data(), static_cast<int>(all.size()));
}

void AppendInt(int tab, int rec, int fld, int v) {
  std::vector<int> all = Ints(tab, rec, fld);
  all.push_back(v);
  int n = static_cast<int>(all.size());
  DEDYIA(5, tab, rec, fld, 1, n, std::span<int>(all));
}

// Adds the one entry at the end without rereading the list, unlike the two functions above.
void AppendName(int tab, int rec, int fld, std::string_view name) {
  std::string s = FPadded(name, kNameLength);
  int n = 1;
  DEDYAC(JAPP, tab, rec, fld, 0, n, db::TextArray{s.data(), 1, kNameLength});
}

CommonDirectory::CommonDirectory() {
  // The caller's place has to be noted before the change, since the destructor returns to it.
  DSCDIR(unit_, dir_);
  int st = 0;
  SETCDR(1, st);
}

CommonDirectory::~CommonDirectory() {
  // A number below 1 means that there was no current directory to go back to.
  if (dir_ < 1) return;
  int ierr = 0;
  DSDIRC(unit_, dir_, ierr);
}

bool DirectoryOpen(int dir) {
  if (dir < 1) return false;
  const int unit = db::ModelDatabaseUnit();
  char text[80];
  // Slots of open directories; the slot table is never longer than this.
  for (int n = 1; n <= 4096; ++n) {
    int u = 0, d = 0;
    // The call also delivers a text, which is not used; only unit and directory decide.
    DSDIRI(n, u, d, FText(text));
    if (u == unit && d == dir) return true;
  }
  return false;
}

int NewRecord(int tab, int fnam, std::string_view name, int& status) {
  int a = JNOADR, ierr = 0;
  DERECN(tab, a, ierr);
  if (ierr != 0) {
    status = ierr;
    return JNOADR;
  }
  // The key is written at once, so that FindByKey can find the new record from here on.
  PutText(tab, a, fnam, name);
  return a;
}

namespace {

// Both tolerances are read from the settings at each use, so a changed setting takes effect with
// the next call.
float TolDir() { return RealSetting("TOLER DIR DEG", 0.005f); }
float TolFro() { return RealSetting("TOLER FROUDE", 0.0005f); }

}  // namespace

bool ReadPairs(const PairTable& t, int rec, std::string_view name, Pairs& p, int& status) {
  p.dir = Reals(t.tab, rec, t.fdir);
  p.fro = Reals(t.tab, rec, t.ffro);
  p.adr = Ints(t.tab, rec, t.fadr);
  // Entry i of the three lists forms one pair, so unequal lengths make the record unusable and are
  // refused before the conversion.
  if (UnequalLists(t.object, name, {t.lists[0], t.lists[1], t.lists[2]}, {p.dir.size(), p.fro.size(), p.adr.size()})) {
    status = kDamagedStatus;
    return false;
  }
  // From here on P holds degrees, a stored 3.14159 having become about 180. Anything written back
  // has to be converted again, as StoreEntry does.
  for (float& d : p.dir) d *= kRadToDeg;
  return true;
}

namespace {

int MatchPair(const Pairs& p, float dir, float fro) {
  const float tol_dir = TolDir(), tol_fro = TolFro();
  // The shortest length bounds the search, so lists of unequal length are not read past their end.
  const std::size_t n = std::min({p.dir.size(), p.fro.size(), p.adr.size()});
  for (std::size_t i = 0; i < n; ++i) {
    // Both numbers must agree within their tolerances, which also absorb the rounding of degrees
    // turned to radians and back. Directions are compared as plain numbers: 0 and 360 are two
    // different ones.
    if (std::fabs(dir - p.dir[i]) <= tol_dir && std::fabs(fro - p.fro[i]) <= tol_fro) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int ReadEntry(const PairTable& t, int rec, std::string_view name, float dir, float fro, std::string_view then,
              int& status) {
  Pairs p;
  if (!ReadPairs(t, rec, name, p, status)) return JNOADR;
  const int i = MatchPair(p, dir, fro);
  if (i < 0) {
    MSGPUT(std::string(t.object) + " $$$$$$$$, for wave direction $$$$G$$$");
    MSGTXT(FTrim(name));
    MSGREA(dir);
    MSGPUT("and Froude number $$$$G$$$ does not exist.");
    MSGREA(fro);
    MSGPUT(then);
    MSGUSE(2);
    status = -1;
    return JNOADR;
  }
  const int adr = p.adr[static_cast<std::size_t>(i)];
  // A pair that is found can still carry a bad address, so it is checked before the caller reads
  // through it.
  if (DataRecord(adr, t.dtab, t.object, name, t.lists[2])) return adr;
  status = kDamagedStatus;
  return JNOADR;
}

int StoreEntry(const PairTable& t, int rec, const Pairs& p, float dir, float fro, std::string_view name,
               std::string_view nothing, bool& added, int& status) {
  const int i = MatchPair(p, dir, fro);
  // Tells the caller whether the record is new and still needs its fixed data, or is an existing
  // one whose contents are to be replaced.
  added = i < 0;
  if (!added) {
    const int adr = p.adr[static_cast<std::size_t>(i)];
    if (DataRecord(adr, t.dtab, t.object, name, t.lists[2])) return adr;
    status = kDamagedStatus;
    return JNOADR;
  }
  // Made before the lists are touched, so that a refusal leaves the control record unchanged.
  const int adr = NewDataRecord(t.dtab, static_cast<int>(p.adr.size()), kMaxEntries, "data records", t.object, name,
                                nothing, status);
  if (adr == JNOADR) return JNOADR;
  // The three lists must grow together, or the next ReadPairs reports damage. P itself is not
  // extended, so a caller storing several pairs has to read it again to see this one.
  AppendReal(t.tab, rec, t.fdir, dir * kDegToRad);
  AppendReal(t.tab, rec, t.ffro, fro);
  AppendInt(t.tab, rec, t.fadr, adr);
  return adr;
}

int StoreEntry(const PairTable& t, int rec, float dir, float fro, std::string_view name, std::string_view nothing,
               int& status) {
  Pairs p;
  bool added = false;
  return ReadPairs(t, rec, name, p, status) ? StoreEntry(t, rec, p, dir, fro, name, nothing, added, status) : JNOADR;
}

int NewDataRecord(int dtab, int count, int limit, std::string_view what, std::string_view object, std::string_view name,
                  std::string_view nothing, int& status) {
  // COUNT is the number already present. With a limit of 360, a count of 359 still passes and 360
  // is refused, the report then naming 361.
  if (count >= limit) {
    ReportLimit(object, name, count + 1LL, what, limit, nothing);
    status = kLimitStatus;
    return JNOADR;
  }
  int a = JNOADR, ierr = 0;
  DERECN(dtab, a, ierr);
  if (ierr != 0) {
    status = ierr;
    return JNOADR;
  }
  return a;
}

void DistinctPairs(const Pairs& p, int& ndir, std::span<float> dirs, int& nfro, std::span<float> fros) {
  ndir = nfro = 0;
  const float tol_dir = TolDir(), tol_fro = TolFro();
  // Adds V unless the room is used up or a value within the tolerance is already listed. The
  // fullness test comes first, so nothing is written past the end of the span.
  auto add = [](float v, float tol, int& n, std::span<float> to) {
    const auto listed = to.first(static_cast<std::size_t>(n));
    if (static_cast<std::size_t>(n) == to.size() ||
        std::any_of(listed.begin(), listed.end(), [&](float x) { return std::fabs(v - x) <= tol; })) {
      return;
    }
    to[static_cast<std::size_t>(n++)] = v;
  };
  // Directions and Froude numbers are collected independently: the pairs (0, 0), (0, 0.1) and (90,
  // 0) give the directions 0 and 90 and the Froude numbers 0 and 0.1.
  for (std::size_t i = 0; i < std::min(p.dir.size(), p.fro.size()); ++i) {
    add(p.dir[i], tol_dir, ndir, dirs);
    add(p.fro[i], tol_fro, nfro, fros);
  }
}

void ReportDamaged(std::string_view object, std::string_view name, std::string_view detail) {
  MSGPUT(object);
  MSGATX(1, "named");
  MSGATX(1, FTrim(name));
  MSGATX(1, "is damaged:");
  MSGPUT(detail);
  MSGUSE(2);
}

bool UnequalLists(std::string_view object, std::string_view name, std::initializer_list<const char*> fields,
                  std::initializer_list<std::size_t> counts) {
  // FIELDS and COUNTS must be equally long, as one index runs through both below. Empty COUNTS
  // pass as equal.
  if (std::all_of(counts.begin(), counts.end(), [&](std::size_t c) { return c == *counts.begin(); })) return false;
  std::string names, numbers;
  std::size_t k = 0;
  for (const char* f : fields) {
    // Three lists of 3, 3 and 2 entries give names joined by a comma and "and", and the numbers
    // "3, 3 and 2" in the same order.
    const char* sep = k == 0 ? "" : (k + 1 == fields.size() ? " and " : ", ");
    names += sep + std::string(f);
    numbers += sep + std::to_string(counts.begin()[k]);
    ++k;
  }
  ReportDamaged(object, name, "its lists " + names + " hold " + numbers + " entries");
  return true;
}

bool DataRecord(int adr, int tab, std::string_view object, std::string_view name, std::string_view field) {
  // The address must be a valid record of the table TAB; the report names the list it came from,
  // so that the damaged field can be found.
  if (DSADOK(adr, tab)) return true;
  ReportDamaged(
      object, name,
      "its list " + std::string(field) + " holds the address " + std::to_string(adr) + ", which is no data record");
  return false;
}

// COUNT is wider than LIMIT because the product of two matrix dimensions may exceed an int.
// Setting the status is left to the caller.
void ReportLimit(std::string_view object, std::string_view name, long long count, std::string_view what, int limit,
                 std::string_view nothing) {
  MSGPUT(object);
  MSGATX(1, FTrim(name));
  MSGATX(1, "would hold");
  MSGATX(1, std::to_string(count) + " " + std::string(what) + ";");
  MSGPUT("at most");
  MSGAIN(1, limit);
  MSGATX(1, "are allowed.");
  MSGPUT(nothing);
  MSGUSE(2);
}

}  // namespace resp
