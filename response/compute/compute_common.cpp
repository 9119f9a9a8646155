/*
 * Helpers the response computations share for reaching the database: single values and lists by
 * key, transfer function data, frequency grids, and the removal or replacement of stored results.
 * The keyed reads turn a failure into a fallback or an empty list, while the Get functions return
 * whether the call succeeded. Results are removed by finding the record by name, deleting the data
 * records it lists and then the record itself. KeptResult builds on those steps to set an old
 * result aside and to choose between old and new at its end. The database helpers act on the
 * current directory, which DataSetGuard notes and brings back.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/helpers.h"
#include "response/compute/compute_internal.h"
#include "response/store/transfer_functions.h"
#include "ui/appif.h"

namespace resp::compute {

// Notes the current directory, so that the destructor can return to it on whichever way the scope
// is left.
DataSetGuard::DataSetGuard() { GETCDR(noted_); }
DataSetGuard::~DataSetGuard() { Restore(); }
void DataSetGuard::Common() const {
  int st = 0;
  SETCDR(1, st);
}
// Does nothing when no directory was current at the start. The note is kept, so Common and Restore
// can alternate, and the destructor still undoes a later switch.
void DataSetGuard::Restore() const {
  int st = 0;
  if (noted_ > 0) SETCDR(noted_, st);
}

// At least 1, so the result can serve as a position counted from 1 even when no directory is
// current.
int CurrentDataSet() {
  int dir = 0;
  GETCDR(dir);
  return std::max(dir, 1);
}

// Positions count from 1 and a smaller POS reads the first. The fallback is returned unless the
// status is 0 and exactly one value came back.
float RealAt(std::string_view key, int pos, float fallback) {
  float v = fallback;
  int n = 1, st = 0;
  DAGERA(key, 1, std::max(pos, 1), n, &v, st);
  return st == 0 && n == 1 ? v : fallback;
}

int IntAt(std::string_view key, int pos, int fallback) {
  int v = fallback, n = 1, st = 0;
  DAGEIA(key, 1, std::max(pos, 1), n, &v, st);
  return st == 0 && n == 1 ? v : fallback;
}

void SetIntAt(std::string_view key, int pos, int value) {
  int st = 0;
  DACHIA(key, 1, &value, std::max(pos, 1), st);
}

// Only a negative status empties the list; a positive one keeps the values read. The count is held
// to MAX, the size of the buffer.
std::vector<float> Reals(std::string_view key, int max) {
  std::vector<float> v(static_cast<std::size_t>(max), 0.0f);
  int n = 0, st = 0;
  DAGERA(key, max, 1, n, v.data(), st);
  v.resize(static_cast<std::size_t>(st < 0 ? 0 : std::clamp(n, 0, max)));
  return v;
}

std::vector<int> Ints(std::string_view key, int max) {
  std::vector<int> v(static_cast<std::size_t>(max), 0);
  int n = 0, st = 0;
  DAGEIA(key, max, 1, n, v.data(), st);
  v.resize(static_cast<std::size_t>(st < 0 ? 0 : std::clamp(n, 0, max)));
  return v;
}

// The text keeps its full length LEN with trailing blanks; Trimmed takes them off.
bool GetText(std::string_view key, std::string& text, int len) {
  text.assign(static_cast<std::size_t>(len), ' ');
  int st = 0;
  XSGTXT(key, FText(text), st);
  return st == 0;
}

bool GetReal(std::string_view key, float& value) {
  int st = 0;
  XSGREA(key, value, st);
  return st == 0;
}

bool GetInt(std::string_view key, int& value) {
  int st = 0;
  XSGINT(key, value, st);
  return st == 0;
}

// VALUES is cut to the count received even when the result is false, so the return value has to be
// tested, not the size.
bool GetReals(std::string_view key, std::vector<float>& values, int room) {
  values.assign(static_cast<std::size_t>(room), 0.0f);
  int n = 0, st = 0;
  XSGRVC(key, values.data(), room, n, st);
  values.resize(static_cast<std::size_t>(std::clamp(n, 0, room)));
  return st == 0;
}

// The entries lie end to end in one buffer: with WIDTH 8 the third starts at character 16. Each
// keeps its trailing blanks.
bool GetTexts(std::string_view key, std::vector<std::string>& texts, int width, int room) {
  std::string buf(static_cast<std::size_t>(width) * static_cast<std::size_t>(room), ' ');
  int n = 0, st = 0;
  XSGTVC(key, buf.data(), width, room, n, st);
  texts.clear();
  n = std::clamp(n, 0, room);
  for (int i = 0; i < n; ++i) texts.push_back(buf.substr(static_cast<std::size_t>(i * width), width));
  return st == 0;
}

std::string Trimmed(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return std::string(text.substr(0, n));
}

// A text shorter than the prefix gives false, as substr stops at its end; an empty prefix matches
// any text.
bool Begins(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The limits are stored by data set number, and EFLINS takes the upper one first.
void Grid(int dataset, float* grid) {
  const float lo = RealAt("LOWER FREQ", dataset), hi = RealAt("UPPER FREQ", dataset);
  std::fill_n(grid, kGridPoints, 0.0f);
  EFLINS(hi, lo, grid, kGridPoints);
}

bool GetTfControl(std::string_view name, TfControl& c) {
  int st = 0;
  TRCACC("GET", FPadded(name, 8), FText(c.type), FText(c.text), c.cpx, c.depth, st);
  return st == 0;
}

// Both lists are given their full room before the call and cut to the counts afterwards.
bool GetTfPairs(std::string_view name, std::vector<float>& dirs, std::vector<float>& fros) {
  constexpr int kMaxList = 360;
  dirs.assign(kMaxList, 0.0f);
  fros.assign(kMaxList, 0.0f);
  int nd = 0, nf = 0, st = 0;
  TRFDFR(FPadded(name, 8), nd, dirs, nf, fros, st);
  dirs.resize(static_cast<std::size_t>(std::clamp(nd, 0, kMaxList)));
  fros.resize(static_cast<std::size_t>(std::clamp(nf, 0, kMaxList)));
  return st == 0;
}

// Trimmed first, because a type held in 16 characters carries blanks that would spoil the
// comparison: "DRIFT-FORCE" has five.
bool IsDrift(std::string_view type) {
  const std::string t = Trimmed(type);
  return t == "DRIFT-FORCE" || t == "MEAN-DRIFT-FORCE";
}

namespace {

// The record of key NAME in the table of the key field KEY, with the table
// number; -1 when there is none.
int Find(std::string_view key, std::string_view name, int& tab, int& fld) {
  int kind = 0, st = 0;
  DSNAME(FPadded(key, 16), tab, fld, kind, st);
  if (st != 0) return JNOADR;
  int pos = 0, rec = JNOADR;
  DSFCKY(tab, fld, FPadded(name, 8), pos, rec);
  return rec;
}

// Removes the record NAME of KEY and the data records of table DATA whose
// addresses its list LIST holds.
void DeleteWithData(std::string_view key, std::string_view list, std::string_view data, std::string_view name) {
  int tab = 0, fld = 0;
  const int rec = Find(key, name, tab, fld);
  if (rec == JNOADR) return;
  int ltab = 0, lfld = 0, dtab = 0, dfld = 0, kind = 0, st = 0;
  DSNAME(FPadded(list, 16), ltab, lfld, kind, st);
  int st2 = 0;
  DSNAME(FPadded(data, 16), dtab, dfld, kind, st2);
  if (st == 0 && st2 == 0) {
    int n = 0;
    DEDYNE(tab, rec, lfld, n);
    std::vector<int> adr(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) {
      // The addresses are copied out before anything is deleted, and those DSADOK turns down for
      // the data table are passed over.
      DEDYIA(JGET, tab, rec, lfld, 1, n, std::span<int>(adr));
      for (int a : adr) {
        if (DSADOK(a, dtab)) DEDELR(dtab, a);
      }
    }
  }
  // Deleted last, since the list of data addresses is read from this record. It goes even when the
  // list or data name is not known.
  DEDELR(tab, rec);
}

}  // namespace

void DeleteFunction(std::string_view name) {
  int tab = 0, fld = 0;
  const int rec = Find("FUN.NAM", name, tab, fld);
  if (rec != JNOADR) DEDELR(tab, rec);
}

void DeleteTransferFunction(std::string_view name) { DeleteWithData("TRC.NAM", "TRC.TFD", "TRD", name); }
void DeleteLongTerm(std::string_view name) { DeleteWithData("LTC.NAM", "LTC.LTD", "LTD", name); }
void DeleteFatigue(std::string_view name) { DeleteWithData("FAC.NAM", "FAC.FAD", "FAD", name); }

namespace {

// The name a replaced result is held under: lower-case letters, which no
// name of a result holds.
constexpr std::string_view kKeptName = "(kept)";

// The names in the order DeleteWithData takes them: key field, address list field, data table.
struct ResultTables {
  const char* key;
  const char* list;
  const char* data;
};
ResultTables Tables(KeptResult::Kind kind) {
  return kind == KeptResult::Kind::kLongTerm ? ResultTables{"LTC.NAM", "LTC.LTD", "LTD"}
                                             : ResultTables{"FAC.NAM", "FAC.FAD", "FAD"};
}

// Gives the record of key FROM in the table of the key field KEY the key
// TO; false when there is no such record.
bool Rename(std::string_view key, std::string_view from, std::string_view to) {
  int tab = 0, fld = 0;
  const int rec = Find(key, from, tab, fld);
  if (rec == JNOADR) return false;
  std::string s = FPadded(to, 8);
  int nchar = static_cast<int>(s.size());
  DSCVA1(JPUT, tab, rec, fld, FText(s), nchar);
  return true;
}

}  // namespace

// Moves an existing result out of the way so that a new one can be stored under its name. Without
// one, kept_ is false and the destructor leaves the tables alone.
KeptResult::KeptResult(Kind kind, std::string_view name) : kind_(kind), name_(name) {
  const ResultTables t = Tables(kind_);
  // One held before by a run that did not end is no result.
  DeleteWithData(t.key, t.list, t.data, kKeptName);
  kept_ = Rename(t.key, name_, kKeptName);
}

KeptResult::~KeptResult() {
  if (!kept_) return;
  const ResultTables t = Tables(kind_);
  int tab = 0, fld = 0;
  // The old result is given up only when the new one was declared to stand and is really in the
  // table.
  if (stands_ && Find(t.key, name_, tab, fld) != JNOADR) {
    DeleteWithData(t.key, t.list, t.data, kKeptName);
    return;
  }
  // Whatever the run stored under the name goes first, so that the old result does not return
  // beside a second record with the same key.
  DeleteWithData(t.key, t.list, t.data, name_);
  Rename(t.key, kKeptName, name_);
}

// Spans the grid from the first to the last of the M abscissas, so M must be at least 1, and
// interpolates Y on it. ORD receives kGridPoints square roots; negative values count as zero, so 4
// gives 2 and -0.1 gives 0.
void UserGrid(int m, const float* x, const float* y, float* grid, float* ord) {
  std::fill_n(grid, kGridPoints, 0.0f);
  EFLINS(x[m - 1], x[0], grid, kGridPoints);
  const std::vector<float> ones(kGridPoints, 1.0f);
  EFINT2(m, x, y, kGridPoints, grid, ones.data(), ord);
  for (int i = 0; i < kGridPoints; ++i) ord[i] = std::sqrt(std::max(ord[i], 0.0f));
}

}  // namespace resp::compute
