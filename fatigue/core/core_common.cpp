/*
 * Gives the fatigue core typed access to database records and to the records of the results file.
 * F turns a name such as SUP.NAM into a handle of table and field, and the finders, getters and
 * setters hand that handle to the DS routines. Handles are kept per unit and directory, so one
 * belongs to the directory that was current when F made it. DataSetGuard changes the current data
 * set for a scope, and ModelOpen must succeed before a dialog uses the results data.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/core_internal.h"
#include "frame/helpers.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

// A static inside the function is made at first use, whatever the order in which other statics
// start.
std::map<std::tuple<int, int, std::string>, Fld>& Hits() {
  static std::map<std::tuple<int, int, std::string>, Fld> m;
  return m;
}

}  // namespace

void ResetLookupsForTests() { Hits().clear(); }

// The copy is taken at this call, not when the result runs. The result assigns from its kept copy
// and can therefore be called again.
std::function<bool()> SnapshotLookupsForTests() {
  return [kept = Hits()] {
    Hits() = kept;
    return true;
  };
}

// Only names that were found are kept. A failed look-up gives ok false, which the finders below
// answer with -1 and Count with 0; the getters and setters leave that test to their caller.
Fld F(std::string_view name) {
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  auto key = std::make_tuple(unit, dir, std::string(FTrim(name)));
  if (auto hit = Hits().find(key); hit != Hits().end()) return hit->second;
  Fld f;
  int status = 0;
  DSNAME(FPadded(name, 16), f.tab, f.fld, f.kind, status);
  f.ok = status == 0;
  if (f.ok) Hits()[key] = f;  // a name missing now may be defined later
  return f;
}

int FindText(Fld key, std::string_view text) {
  if (!key.ok) return -1;
  int ipos = 0, rec = -1;
  DSFCKY(key.tab, key.fld, text, ipos, rec);
  return rec;
}

int FindInt(Fld key, int value) {
  if (!key.ok) return -1;
  int ipos = 0, rec = -1;
  DSFIKY(key.tab, key.fld, value, ipos, rec);
  return rec;
}

int Count(Fld any) {
  if (!any.ok) return 0;
  int n = 0;
  DSNREC(any.tab, n);
  return n;
}

// A walk over the records starts with REC -1 and goes on while the result is above 0.
int Next(Fld any, int rec) {
  if (!any.ok) return -1;
  DSADAD(any.tab, JALLNX, rec);
  return rec;
}

int Previous(Fld any, int rec) {
  if (!any.ok) return -1;
  DSADAD(any.tab, JALLPV, rec);
  return rec;
}

// The result has LEN characters whatever the stored text, so compare it trimmed or padded.
std::string Text(Fld f, int rec, int len) {
  std::string s(static_cast<size_t>(len), ' ');
  int nchar = len;
  DSCVA1(JGET, f.tab, rec, f.fld, FText(s), nchar);
  return s;
}

void SetText(Fld f, int rec, std::string_view text, int len) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(f.tab, rec, f.fld, lamax, laused, lsmax, lsused);
  int n = len > 0 ? len : static_cast<int>(text.size());
  // The width stays within 1 and the limit of the field: a text of 20 characters with LEN 0 and
  // lsmax 16 gives n = 16.
  n = std::clamp(n, 1, std::max(lsmax, 1));
  std::string s = FPadded(text, n);
  DSCVA1(JPUT, f.tab, rec, f.fld, FText(s), n);
}

int Int(Fld f, int rec) {
  int v = 0;
  DSIVA1(JGET, f.tab, rec, f.fld, v);
  return v;
}

void SetInt(Fld f, int rec, int v) { DSIVA1(JPUT, f.tab, rec, f.fld, v); }

float Real(Fld f, int rec) {
  float v = 0;
  DSRVA1(JGET, f.tab, rec, f.fld, v);
  return v;
}

void SetReal(Fld f, int rec, float v) { DSRVA1(JPUT, f.tab, rec, f.fld, v); }

std::vector<int> Ints(Fld f, int rec, int room) {
  // At least one element, so that data() points to storage even when ROOM is 0. ROOM must not be
  // negative, as the clamp below needs a range.
  std::vector<int> v(static_cast<size_t>(std::max(room, 1)));
  int n = 0;
  DSIAR1(JGET, f.tab, rec, f.fld, v.data(), room, n);
  v.resize(static_cast<size_t>(std::clamp(n, 0, room)));
  return v;
}

std::vector<float> Reals(Fld f, int rec, int room) {
  std::vector<float> v(static_cast<size_t>(std::max(room, 1)));
  int n = 0;
  DSRAR1(JGET, f.tab, rec, f.fld, v.data(), room, n);
  v.resize(static_cast<size_t>(std::clamp(n, 0, room)));
  return v;
}

void SetInts(Fld f, int rec, std::span<const int> v) {
  int n = static_cast<int>(v.size());
  // One routine reads and writes through the same pointer, hence the const_cast; JPUT makes this
  // call the write.
  DSIAR1(JPUT, f.tab, rec, f.fld, const_cast<int*>(v.data()), n, n);
}

void SetReals(Fld f, int rec, std::span<const float> v) {
  int n = static_cast<int>(v.size());
  DSRAR1(JPUT, f.tab, rec, f.fld, const_cast<float*>(v.data()), n, n);
}

std::vector<std::string> Texts(Fld f, int rec, int len, int room) {
  std::string block(static_cast<size_t>(len) * static_cast<size_t>(std::max(room, 1)), ' ');
  int used = 0, nchar = len;
  DSCAR1(JGET, f.tab, rec, f.fld, block.data(), len, room, used, nchar);
  std::vector<std::string> out;
  // Entry i starts at i * len: with LEN 8, entry 2 is characters 16 to 23.
  for (int i = 0; i < std::clamp(used, 0, room); ++i) out.push_back(block.substr(static_cast<size_t>(i * len), len));
  return out;
}

void SetTexts(Fld f, int rec, const std::vector<std::string>& texts, int len) {
  std::string block;
  for (const std::string& t : texts) block += FPadded(t, len);
  // An empty list still hands over one blank text, so the pointer has LEN characters behind it
  // while the count stays 0.
  if (block.empty()) block.assign(static_cast<size_t>(len), ' ');
  int used = static_cast<int>(texts.size()), nchar = len;
  DSCAR1(JPUT, f.tab, rec, f.fld, block.data(), len, used, used, nchar);
}

int CurrentDataSet() {
  int n = 0;
  GETCDR(n);
  return n;
}

// The data set is noted even when N asks for no switch, so a change made later within the scope is
// undone too.
DataSetGuard::DataSetGuard(int n) : noted_(CurrentDataSet()) {
  int st = 0;
  if (n > 0 && n != noted_) SETCDR(n, st);
}

DataSetGuard::~DataSetGuard() { Restore(); }

void DataSetGuard::Restore() {
  if (!active_) return;
  // Cleared first, so the destructor does nothing after an early Restore and a data set chosen
  // since then stays.
  active_ = false;
  int st = 0;
  if (noted_ > 0 && noted_ != CurrentDataSet()) SETCDR(noted_, st);
}

std::string Pad(std::string_view text, int n) { return FPadded(text, n); }

std::string Right(std::string_view text, int n) {
  std::string_view t = FTrimBoth(text);
  if (static_cast<int>(t.size()) >= n) return std::string(t.substr(0, static_cast<size_t>(n)));
  return std::string(static_cast<size_t>(n) - t.size(), ' ') + std::string(t);
}

std::string Left(std::string_view text) { return std::string(FTrimBoth(text)); }

std::string NumberName(int value) { return Right(std::to_string(value), 8); }

std::string Pretty(float value, int ndig) {
  char buf[40];
  int len = 0;
  WFRTOC(value, "Left", "Pretty", ndig, FText(buf), 40, len);
  return std::string(buf, static_cast<size_t>(std::clamp(len, 0, 40)));
}

// The limits are tested before the conversion, because lround has no defined result outside its
// range. Halves go away from zero (2.5 gives 3, -2.5 gives -3) and NaN gives 0.
int Nearest(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483647.0) return -2147483647;
  return static_cast<int>(std::lround(v));
}

int FileRecord::i(int k) const { return Nearest(w(k)); }

int FileRecord::Read(std::string_view group, std::initializer_list<int> refs) {
  int ref[3] = {0, 0, 0}, n = 0;
  for (int r : refs)
    if (n < 3) ref[n++] = r;
  int words = 0, status = 0;
  GRES73(group, words, ref, n, buf.data(), kWords, status);
  // A record longer than the buffer counts as read, with nw held to the words that fit; another
  // status leaves nw 0.
  nw = status == 0 || status == kif::kLongerThanBuffer ? std::clamp(words, 0, kWords) : 0;
  return status;
}

int FileRecord::Next(std::string_view group) {
  FField name(8, group);
  int words = 0, room = kWords, status = 0;
  GREC73(name, words, buf.data(), room, status);
  nw = status == 0 || status == kif::kLongerThanBuffer ? std::clamp(words, 0, kWords) : 0;
  return status;
}

bool ModelOpen(int& status) {
  status = 0;
  int unit = 0, dir = 0;
  FField text(72);
  DSDIRI(2, unit, dir, text);
  if (unit != kDbUnit || dir != 2) {
    MSGPUT("WARNING - The database containing the KIN file");
    MSGATX(1, "data has not been opened. Use commands");
    MSGATX(1, "FILE OPEN and FILE TRANSFER to read .KIN file.");
    MSGUSE(2);
    status = 1;
    return false;
  }
  DataSetGuard guard(2);
  FCHSUP(status);
  return status == 0;
}

bool DataSetOpen(int dir) { return dir >= 1 && db::DirectoryOpen(kDbUnit, dir); }

void RefreshSetLists() {
  int st = 0;
  XSPINT("ElementSet", 1, st);
}

void Say(int sev, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) MSGPUT(l);
  MSGUSE(sev);
}

}  // namespace sf
