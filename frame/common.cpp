/*
 * Wraps the calls of the database and the results file in small functions that work with plain
 * values. Lookup turns a field name into addresses for the current data set and remembers them,
 * and the get, put and find functions work on such addresses. DataSetSwitch makes another data set
 * current for a scope, so a Lookup made inside it answers for that data set.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "frame/frame_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace frm {
namespace {

// Fields found so far, by database unit, directory and name.
std::map<std::tuple<int, int, std::string>, Field>& Found() {
  static std::map<std::tuple<int, int, std::string>, Field> m;
  return m;
}

}  // namespace

void ResetLookupsForTests() { Found().clear(); }
std::function<bool()> SnapshotLookupsForTests() {
  // The copy is held by value in the returned function, so later lookups do not alter it and it
  // can be restored more than once.
  return [kept = Found()] {
    Found() = kept;
    return true;
  };
}

Field Lookup(std::string_view name) {
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  // Unit and directory belong to the key because the same name can have other addresses in another
  // data set. Trimming makes a padded and an unpadded name share one entry.
  auto key = std::make_tuple(unit, dir, std::string(FTrim(name)));
  auto hit = Found().find(key);
  if (hit != Found().end()) return hit->second;
  Field f;
  int status = 0;
  DSNAME(FPadded(name, 16), f.tab, f.fld, f.kind, status);
  f.found = status == 0;
  // A field missing now may be defined later: only hits are kept.
  if (f.found) Found()[key] = f;
  return f;
}

int CurrentDataSet() {
  int n = 0;
  GETCDR(n);
  return n;
}

// Goes through the directory list by index. An empty entry (unit 0, directory 0) among the first
// 64 is passed over as a gap; beyond them it ends the search. A number below 1 never exists.
bool DataSetExists(int n) {
  const int unit = db::ModelDatabaseUnit();
  for (int k = 1; k <= 1000; ++k) {
    int u = 0, d = 0;
    std::string text(80, ' ');
    DSDIRI(k, u, d, FText(text));
    if (u == unit && d == n && n > 0) return true;
    if (u == 0 && d == 0 && k > 64) break;
  }
  return false;
}

DataSetSwitch::DataSetSwitch(int n) : noted_(CurrentDataSet()) {
  if (n != noted_) {
    int st = 0;
    SETCDR(n, st);
    switched_ = true;
  }
}

DataSetSwitch::~DataSetSwitch() { Restore(); }

void DataSetSwitch::Restore() {
  if (!switched_) return;
  // Clearing the flag first makes a second call do nothing, so an explicit Restore followed by the
  // destructor switches back once.
  switched_ = false;
  if (noted_ < 1) return;
  int st = 0;
  SETCDR(noted_, st);
}

std::string RightAdjusted(std::string_view text, int n) {
  std::string_view t = FTrimBoth(text);
  // A text too long loses its end: "ABCDE" in 4 gives "ABCD", while "A1" in 4 gives two blanks and
  // "A1".
  if (static_cast<int>(t.size()) >= n) return std::string(t.substr(0, static_cast<size_t>(n)));
  return std::string(static_cast<size_t>(n) - t.size(), ' ') + std::string(t);
}

int FindByKey(int tab, int fld, std::string_view key) {
  int ipos = 0, iarec = -1;
  DSFCKY(tab, fld, key, ipos, iarec);
  return iarec;
}

int FindByInt(int tab, int fld, int key) {
  int ipos = 0, iarec = -1;
  DSFIKY(tab, fld, key, ipos, iarec);
  return iarec;
}

int FindByName(std::string_view name, std::string_view key) {
  Field f = Lookup(name);
  if (!f.found) return -1;
  return FindByKey(f.tab, f.fld, key);
}

std::string GetText(int tab, int rec, int fld, int len) {
  std::string s(static_cast<size_t>(len), ' ');
  int nchar = len;
  DSCVA1(JGET, tab, rec, fld, FText(s), nchar);
  return s;
}

void PutText(int tab, int rec, int fld, std::string_view text) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(tab, rec, fld, lamax, laused, lsmax, lsused);
  // The text is cut to the field's largest length, and at least one character is stored: ten
  // characters into a field of eight store eight, and an empty text stores one blank.
  int len = std::max(1, std::min(static_cast<int>(text.size()), lsmax > 0 ? lsmax : 1));
  std::string s = FPadded(text, len);
  DSCVA1(JPUT, tab, rec, fld, FText(s), len);
}

int GetInt(int tab, int rec, int fld) {
  int v = 0;
  DSIVA1(JGET, tab, rec, fld, v);
  return v;
}

void PutInt(int tab, int rec, int fld, int v) { DSIVA1(JPUT, tab, rec, fld, v); }

float GetReal(int tab, int rec, int fld) {
  float v = 0;
  DSRVA1(JGET, tab, rec, fld, v);
  return v;
}

void PutReal(int tab, int rec, int fld, float v) { DSRVA1(JPUT, tab, rec, fld, v); }

int GetInts(int tab, int rec, int fld, int* v, int room) {
  int n = 0;
  DSIAR1(JGET, tab, rec, fld, v, room, n);
  // The count is held within 0 and ROOM, so a caller can loop to it without leaving its own array.
  return std::clamp(n, 0, room);
}

int GetReals(int tab, int rec, int fld, float* v, int room) {
  int n = 0;
  DSRAR1(JGET, tab, rec, fld, v, room, n);
  return std::clamp(n, 0, room);
}

// DSIAR1 serves both directions through one argument and so takes a pointer that is not const.
void PutInts(int tab, int rec, int fld, const int* v, int n) { DSIAR1(JPUT, tab, rec, fld, const_cast<int*>(v), n, n); }

void PutReals(int tab, int rec, int fld, const float* v, int n) {
  DSRAR1(JPUT, tab, rec, fld, const_cast<float*>(v), n, n);
}

void PutTexts(int tab, int rec, int fld, std::string block, int len, int count) {
  int used = count, nchar = len;
  DSCAR1(JPUT, tab, rec, fld, block.data(), len, count, used, nchar);
}

int GetTexts(int tab, int rec, int fld, std::string& block, int len, int room) {
  // The block is a run of ROOM texts of LEN characters without separators: text K, from 0, starts
  // at K * LEN.
  block.assign(static_cast<size_t>(len) * static_cast<size_t>(room), ' ');
  int used = 0, nchar = len;
  DSCAR1(JGET, tab, rec, fld, block.data(), len, room, used, nchar);
  return std::clamp(used, 0, room);
}

int Round(float v) { return static_cast<int>(std::lround(v)); }
bool Found(int status) { return status == 0 || status == kif::kMoreRecords || status == kif::kLastRecord; }

// Gives the number of words in BUF, cut to ROOM, or -1 when no record was found; 0 thus means a
// record without words.
int ReadRecord(const char* group, int ref, float* buf, int room) {
  int nw = 0, st = 0;
  GRES73(group, nw, &ref, 1, buf, room, st);
  return Found(st) ? std::clamp(nw, 0, room) : -1;
}
// W counts from 1. A word beyond the record reads as 0, and so does any word when NW is the -1 of
// a failed ReadRecord.
float Word(const float* rec, int nw, int w) { return w >= 1 && w <= nw ? rec[w - 1] : 0.0f; }

int SelectFile(int number, int& last, unsigned long long& generation) {
  // LAST and GENERATION are the caller's memory of its previous selection. The file is selected
  // again when the number differs or the input generation has moved on; a failure leaves LAST at
  // 0, so the next request for a file tries afresh.
  if (number == last && generation == kif::InputGeneration()) return 0;
  int in = number, out = number, st = 0;
  SRES73(in, "TIRPEL", out, "TIRPEL", 0, st);
  last = st == 0 ? number : 0;
  generation = kif::InputGeneration();
  return st;
}

void Say(int sev, std::string_view line) {
  MSGPUT(line);
  MSGUSE(sev);
}

}  // namespace frm
