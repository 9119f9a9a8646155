/*
 * Serves the dialogs that create and change wave statistics, moving data between the dialog's data
 * buffer and the WST and FUN tables. EFCWST picks the work from the action text: filling the items
 * with defaults or a stored record, checking or listing names, or storing. The three scatter kinds
 * share one path driven by a table of item names, while Nordenstrom packs its input into one
 * parameter array. Storing reads and checks the whole input before it writes. The replaced record
 * is read into memory first, since its spreading and shape names are carried over to the new
 * cells.
 */
#include "environment/wave_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/env_internal.h"
#include "environment/formable.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

// Upper limits handed to the column readers: cells of a scatter diagram and rows of Nordenstrom
// weather data.
constexpr int kMaxCells = 625;
constexpr int kMaxRows = 20;
// Length of WST.PAR for Nordenstrom. The scalars take places 1 to 15 and the weather rows five
// each after them, so 20 rows reach 15 + 5 * 20 = 115 and the remaining places stay zero.
constexpr int kNordRoom = 215;

// The four kinds: the "Type" alternative, the WST.TYP text and the
// application state of the Change dialog.
struct Kind {
  std::string_view alternative, type, state;
};
// The order is fixed: a kind is the position here counted from 1, and Load, Store and StoreScatter
// index with kind - 1.
constexpr std::array<Kind, 4> kKinds = {{{"Scatter Diagram", "SCATTER", "ScatDia"},
                                         {"ISSC Scatter Diagram", "ISSC-SCATTER", "IsscScat"},
                                         {"Nordenstrom", "NORDENSTROM", "NordS"},
                                         {"All Param Scatter", "ALL-PARAM-SCATTER", "AllParScat"}}};
// A stored WST.INP counts as occurrences when it equals this text exactly. Respelling it would
// make such records load as probabilities.
constexpr std::string_view kProbability = "Probability", kOccurrence = "Occurence";

// The dialog items of a scatter kind: the real columns, then the
// probability (or occurrence) column, for each input kind.
struct ScatterItems {
  int columns;  // real columns before the probabilities
  // The entry at index columns is the probability or occurrence item. With two real columns that
  // is index 2, and the places after it stay null.
  std::array<const char*, 7> prob, occ;
  const char* input;  // input kind item of the Create dialog
  const char* shape;  // spectrum shape of every cell (kind 4: its own)
  const char* total;  // start of the total probability message
};
const ScatterItems kScatter = {2,
                               {"ProHs", "ProTz", "Prob"},
                               {"OccHs", "OccTz", "Occur"},
                               "Input",
                               "PDPM1",
                               "Total probability of scatter diagram"};
const ScatterItems kIssc = {2,      {"IProHs", "IProT1", "IProb"},         {"IOccHs", "IOccT1", "IOccur"}, "IInput",
                            "PDIS", "Total probability of scatter diagram"};
// Columns run Hs, Tp and shape of the swell, then the same three of the wind sea. The first two go
// to WST.HSI and WST.TZI, the other four to the Ochi-Hubble shape record of the cell.
const ScatterItems kAllParam = {6,
                                {"PHss", "PTps", "PShs", "PHsw", "PTpw", "PShw", "AProb"},
                                {"OHss", "OTps", "OShs", "OHsw", "OTpw", "OShw", "AOcc"},
                                "InpSpc",
                                nullptr,
                                "Total probability of all parameter scatter"};
// Kind 3 has no entry and would get the all-parameter items, so callers must branch off
// Nordenstrom first, as Load and Store do.
const ScatterItems& ItemsOf(int kind) { return kind == 1 ? kScatter : kind == 2 ? kIssc : kAllParam; }

// The order is also that of the five values of a weather row in WST.PAR.
constexpr std::array<const char*, 5> kWeather = {"Tv", "ProTv", "H0", "HcH0", "Gamma"};

// Nordenstrom scalars and their places in WST.PAR (from 1); integers are
// stored as reals.
struct Scalar {
  const char* ident;
  // Counted from 1, so the value sits at par[index - 1] in the code below.
  int index;
  bool integer;
  // Put in the dialog by Defaults; a change takes the stored value instead.
  float fallback;
};
// Places 1 to 4 and 7 are missing because StoreNordenstrom fills them itself: three ones, the
// number of weather rows and the Tz distribution.
constexpr std::array<Scalar, 10> kNordScalars = {{{"NTz", 6, true, 20},
                                                  {"NSD", 8, true, 3},
                                                  {"AT", 13, false, 2.83f},
                                                  {"BT", 14, false, 0.44f},
                                                  {"Cond", 15, false, 0.12f},
                                                  {"NHs", 5, true, 11},
                                                  {"MaxHs", 9, false, 21.0f},
                                                  {"AH", 10, false, 1.68f},
                                                  {"BH", 11, false, 0.75f},
                                                  {"Steep", 12, false, 0.143f}}};
// Stored in place 7 of WST.PAR as the position from 0: 0 for Normal, 1 for Log Normal.
constexpr std::array<std::string_view, 2> kTzDistributions = {"Normal", "Log Normal"};

struct WstFields {
  env::Field nam = env::Lookup("WST.NAM"), txt = env::Lookup("WST.TXT"), typ = env::Lookup("WST.TYP"),
             par = env::Lookup("WST.PAR"), hsi = env::Lookup("WST.HSI"), tzi = env::Lookup("WST.TZI"),
             prb = env::Lookup("WST.PRB"), spc = env::Lookup("WST.SPC"), spr = env::Lookup("WST.SPR"),
             asp = env::Lookup("WST.ASP"), inp = env::Lookup("WST.INP");
};
struct FunFields {
  env::Field nam = env::Lookup("FUN.NAM"), typ = env::Lookup("FUN.TYP"), par = env::Lookup("FUN.PAR");
};

// These names are refused both when loading for a change and when storing, and for a create as
// well.
bool BuiltIn(std::string_view name) {
  const std::string_view n = FTrim(name);
  return n == "ZQB-NA" || n == "ZQB-WW";
}

void CannotChange(std::string_view name) {
  MSGPUT(std::string(FTrim(name)) + " scatter can not be changed.");
  MSGUSE(2);
}

// The kind (1..4) of a stored WST.TYP.
int KindOfType(std::string_view type) {
  const std::string_view t = FTrim(type);
  if (t == "SCATTER") return 1;
  if (t == "ISSC-SCATTER") return 2;
  if (t == "NORDENSTROM") return 3;
  // Whatever matches none of the three texts, blank text included, is taken as the all-parameter
  // kind.
  return 4;
}

// Texts of dynamic text array FLD of record A (8 characters each).
std::vector<std::string> GetNames(int tab, int a, int fld) {
  int n = 0;
  DEDYNE(tab, a, fld, n);
  std::vector<std::string> out;
  if (n <= 0) return out;
  std::string texts(static_cast<std::size_t>(n) * 8, ' ');
  // The read gets its own count variable, so n still tells the size of the buffer and the loop
  // below stays within both.
  int m = n;
  DEDYAC(JGET, tab, a, fld, 0, m, db::TextArray{texts.data(), n, 8});
  for (int i = 0; i < std::min(m, n); ++i) out.push_back(texts.substr(static_cast<std::size_t>(i) * 8, 8));
  return out;
}

// Each name is padded to 8 characters because the array is passed as one block of fixed-width
// texts. An empty list writes nothing, so names already in the record would stay.
void PutNames(int tab, int a, int fld, const std::vector<std::string>& names) {
  std::string texts;
  for (const std::string& s : names) texts += FPadded(s, 8);
  int n = static_cast<int>(names.size());
  if (n > 0) DEDYAC(JPUT, tab, a, fld, 1, n, db::TextArray{texts.data(), n, 8});
}

// Gives an empty vector when the array has no values. The count is clamped after the read so that
// the result cannot grow beyond what was allocated.
std::vector<float> GetDynamic(int tab, int a, int fld) {
  int n = 0;
  DEDYNE(tab, a, fld, n);
  std::vector<float> v(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) DEDYAR(JGET, tab, a, fld, 0, n, v);
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(v.size()))));
  return v;
}

// An empty vector writes nothing and leaves stored values in place; StoreScatter does not meet
// this, as ReadCells refuses a diagram without cells.
void PutDynamic(int tab, int a, int fld, std::vector<float> v) {
  int n = static_cast<int>(v.size());
  if (n > 0) DEDYAR(JPUT, tab, a, fld, 1, n, v);
}

// Number of distinct values, two values within 0.001 counting as one.
int Classes(const std::vector<float>& v) {
  // Each value is compared with the first member of each class found so far, so the order can
  // matter. For 1.0, 1.0008, 1.0016 the last is 0.0016 from 1.0 and opens a second class; starting
  // with 1.0008 all three fall in one.
  std::vector<float> seen;
  for (float x : v)
    if (std::none_of(seen.begin(), seen.end(), [x](float s) { return std::fabs(x - s) <= 0.001f; })) seen.push_back(x);
  return static_cast<int>(seen.size());
}

// ---- data buffer ----

bool PutColumn(const char* ident, const std::vector<float>& v) {
  int stored = 0, st = 0;
  XSPRVC(ident, v.data(), static_cast<int>(v.size()), stored, st);
  return st == 0;
}

bool PutIntColumn(const char* ident, const std::vector<int>& v) {
  int stored = 0, st = 0;
  XSPIVC(ident, v.data(), static_cast<int>(v.size()), stored, st);
  return st == 0;
}

// Puts the application states of NAMES under the request KEY.
bool Request(const char* key, const std::vector<std::string_view>& names) {
  // The names go over as one block of 12-character entries, so a state name must not be longer
  // than that.
  std::string flat;
  for (std::string_view s : names) flat += FPadded(s, 12);
  int stored = 0, st = 0;
  XSPTVC(key, flat.data(), 12, static_cast<int>(names.size()), stored, st);
  return st == 0;
}

// ---- the cells of a scatter kind, as read or stored ----

struct Cells {
  // Indexed by column first, then by cell; ReadCells makes sure that all columns are as long as p.
  std::vector<std::vector<float>> columns;  // Hs, period, and for kind 4 the four wind-sea values
  std::vector<float> p;                     // probabilities
  // Sum of the probabilities or occurrences as entered. It is stored as the third WST.PAR value,
  // and LoadScatter needs it to turn probabilities back into occurrences.
  float total = 0;
  int size() const { return static_cast<int>(p.size()); }
};

void Refuse(std::string_view first, std::string_view second) {
  MSGPUT(first);
  MSGPUT(second);
  MSGUSE(2);
}

using env::AskAgain;

// Reads the diagram of a scatter kind from the dialog (OCC: occurrences):
// kStored; kYes when an item cannot be read or the diagram is refused with
// its message; kNo when it has no cells.
AskAgain ReadCells(int kind, bool occ, std::string_view name, Cells& c) {
  const ScatterItems& it = ItemsOf(kind);
  const auto& ids = occ ? it.occ : it.prob;
  c.columns.assign(static_cast<std::size_t>(it.columns), {});
  for (int j = 0; j < it.columns; ++j)
    if (!ui::GetRealColumn(ids[static_cast<std::size_t>(j)], c.columns[static_cast<std::size_t>(j)], kMaxCells))
      return AskAgain::kYes;
  const char* last = ids[static_cast<std::size_t>(it.columns)];
  if (occ) {
    std::vector<int> count;
    if (!ui::GetIntColumn(last, count, kMaxCells)) return AskAgain::kYes;
    // Summed in double, which holds the sum of 625 32-bit counts exactly.
    double total = 0;
    bool negative = false;
    for (int v : count) {
      total += v;
      negative = negative || v < 0;
    }
    c.total = static_cast<float>(total);
    c.p.clear();
    // Occurrences are kept as shares of their total: counts 3 and 1 give 0.75 and 0.25 with total
    // 4. Without a positive total the shares are set to zero instead of dividing by it; the checks
    // below then refuse the diagram unless it is empty.
    for (int v : count) c.p.push_back(total > 0 ? static_cast<float>(v / total) : 0.0f);
    // The sign is tracked per cell because the sum can hide it: 5 and -2 add up to 3.
    if (negative) {
      Refuse("Occurrences must not be negative. The", "scatter diagram is not stored");
      return AskAgain::kYes;
    }
    // An empty column is let through here, so that the length and no-cells checks below give the
    // fitting message.
    if (!count.empty() && total <= 0) {
      Refuse("The total number of occurrences is zero. The", "scatter diagram is not stored");
      return AskAgain::kYes;
    }
  } else {
    if (!ui::GetRealColumn(last, c.p, kMaxCells)) return AskAgain::kYes;
    double total = 0;
    for (float v : c.p) total += v;
    c.total = static_cast<float>(total);
    // The total is reported for information; no value of it refuses the diagram.
    MSGPUT(it.total);
    MSGATX(1, FTrim(name));
    MSGATX(1, "is: $$$$$$G$$$");
    MSGREA(c.total);
    MSGUSE(0);
  }
  // Comes before the test for no cells, so filled Hs values beside an empty probability column are
  // reported as a difference in length.
  for (const std::vector<float>& col : c.columns)
    if (col.size() != c.p.size()) {
      Refuse("The columns of the diagram differ in length. The", "scatter diagram is not stored");
      return AskAgain::kYes;
    }
  // With equal lengths established, an empty p means that every column is empty.
  if (c.p.empty()) {
    Refuse("No cells in the diagram specified. The", "scatter diagram is not stored");
    return AskAgain::kNo;
  }
  return AskAgain::kStored;
}

// ---- spectrum shapes ----

void MakeFunction(std::string_view name, std::string_view type, int room, const float* par, int n) {
  const FunFields f;
  int a = -1, ierr = 0;
  // The room given here is the length of the FUN.PAR array, which must hold the n values written
  // below.
  DERECV(f.nam.tab, 1, &room, &f.par.fld, a, ierr);
  if (ierr != 0) return;
  env::PutText(f.nam.tab, a, f.nam.fld, name, 8);
  env::PutText(f.nam.tab, a, f.typ.fld, type, 16);
  if (n > 0) env::PutReals(f.nam.tab, a, f.par.fld, par, n);
}

// Makes PDIS, the shape that the ISSC kind names for its cells, if no function has that name yet.
// Store calls this after each successful store, whatever the kind.
void EnsureShapes() {
  env::EnsurePiersonMoskowitzShape();
  const FunFields f;
  if (env::FindByName(f.nam.tab, f.nam.fld, "PDIS") == -1) MakeFunction("PDIS", "WAV-SHA-ISSC", 4, nullptr, 0);
}

// Takes -1 as well, so the result of a name search can be passed straight in.
bool IsOchiHubble(int a) {
  const FunFields f;
  return a != -1 && FTrim(env::GetText(f.nam.tab, a, f.typ.fld, 16)) == "WAV-SHA-OCHIHUBB";
}

// Names of N new Ochi-Hubble shapes "PDOH<k>", numbered after the largest
// number in use and never the name of a stored function.
std::vector<std::string> NewShapeNames(int n) {
  const FunFields f;
  long largest = 0;
  for (const std::string& name : env::NameList("FUN.NAM", "WAV-SHA-OCHIHUBB", 1000)) {
    const int a = env::FindByName(f.nam.tab, f.nam.fld, name);
    // The number is held twice, as the first parameter and in the name, and the larger counts. A
    // function PDOH7 whose parameter is 9 makes the next number 10.
    float k = 0;
    env::GetReals(f.nam.tab, a, f.par.fld, &k, 1);
    largest = std::max(largest, std::lround(k));
    const std::string_view t = FTrim(name);
    // There must be at least one character after PDOH and all of them digits, otherwise std::stol
    // could throw.
    if (t.starts_with("PDOH") && t.size() > 4 && t.find_first_not_of("0123456789", 4) == std::string_view::npos)
      largest = std::max(largest, std::stol(std::string(t.substr(4))));
  }
  std::vector<std::string> out;
  // The search above covers Ochi-Hubble functions, so each candidate is also looked up among all
  // functions, and a name taken by another type is skipped.
  for (long k = largest + 1; static_cast<int>(out.size()) < n; ++k) {
    std::string name = FPadded("PDOH" + std::to_string(k), 8);
    if (env::FindByName(f.nam.tab, f.nam.fld, name) == -1) out.push_back(name);
  }
  return out;
}

// Whether the Ochi-Hubble spectrum of a cell of the all-parameter scatter
// NAME (cells C) cannot be formed, as a fatigue run forms it over the
// frequencies of the data set's wave directions (with none, the gamma
// functions of its shapes only); true after the report of the first
// (on CREATE, else CHANGE).
bool OchiRefused(std::string_view name, const Cells& c, bool create) {
  const float bound = env::OchiShapeBound();
  const std::vector<float> grid = env::RunGrid(env::RunFrequencies());
  for (int i = 0; i < c.size(); ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    float v[6];
    for (std::size_t j = 0; j < 6; ++j) v[j] = c.columns[j][u];
    // Shapes over the bound are sorted out first, so OchiFault is not called with them and the
    // message states the bound instead.
    const bool beyond = v[2] > bound || v[5] > bound;
    // The spectrum is tried for a swell height of 1 with the wind sea height as a ratio to it:
    // swell 2 and wind 1 give 0.5. A zero swell height gives ratio 0 and avoids the division.
    const std::string why =
        beyond ? std::string() : env::OchiFault(1.0f, v[1], v[2], v[0] != 0 ? v[3] / v[0] : 0.0f, v[4], v[5], grid);
    if (!beyond && why.empty()) continue;
    MSGPUT("The Ochi-Hubble spectrum of cell");
    MSGAIN(1, i + 1);
    MSGATX(1, "of wave statistics");
    MSGATX(1, FTrim(name));
    MSGATX(1, "cannot be formed with");
    static constexpr const char* kLabels[6] = {
        "Hs swell =", "Tp swell =", "shape swell =", "Hs wind =", "Tp wind =", "shape wind ="};
    for (std::size_t j = 0; j < 6; ++j) {
      // Joins the six values as a sentence: a comma before the second to the fifth, "and" before
      // the sixth.
      if (j > 0) MSGATX(j == 5 ? 1 : 0, j == 5 ? "and" : ",");
      MSGATX(1, kLabels[j]);
      MSGARE(1, v[j], "Pretty", 0);
    }
    MSGATX(0, ":");
    if (beyond) {
      MSGATX(1, "a shape must not exceed");
      MSGARE(1, bound, "Pretty", 0);
      MSGATX(0, ".");
    } else {
      MSGATX(1, why + ".");
    }
    MSGPUT(create ? "The wave statistics are not stored." : "The wave statistics are not changed.");
    MSGUSE(2);
    // Stops at the first bad cell, so a diagram of many bad cells gives one message.
    return true;
  }
  return false;
}

// ---- the stored record being changed ----

struct Old {
  // Stays -1 on create, which the storing functions take as nothing to reuse or delete.
  int rec = -1;
  int kind = 0;
  // Number of stored Hs values; together with the kind it decides whether the record can be
  // rewritten in place.
  int cells = 0;
  std::vector<std::string> spc, spr;
};

Old LoadOld(const WstFields& w, int a) {
  Old o;
  o.rec = a;
  // Kind 0 is left here and equals no real kind, so nothing is carried over by kind.
  if (a == -1) return o;
  o.kind = KindOfType(env::GetText(w.nam.tab, a, w.typ.fld, 20));
  DEDYNE(w.nam.tab, a, w.hsi.fld, o.cells);
  o.spc = GetNames(w.nam.tab, a, w.spc.fld);
  o.spr = GetNames(w.nam.tab, a, w.spr.fld);
  return o;
}

// The names of N cells carried over from those of the old record's cells
// (OLD): cell i keeps the old cell i's while the old record has as many,
// else every cell takes the old first cell's; NONE without old cells.
std::vector<std::string> Carried(const std::vector<std::string>& old, int n, std::string_view none) {
  // With old names A, B, C, two cells get A, B, while four cells get A four times, since the old
  // record says nothing about the fourth.
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    if (old.empty())
      out.push_back(FPadded(none, 8));
    else
      out.push_back(n <= static_cast<int>(old.size()) ? old[static_cast<std::size_t>(i)] : old[0]);
  }
  return out;
}

// The spreading of N cells carried over from the old record.
std::vector<std::string> Spreading(const Old& o, int n) { return Carried(o.spr, n, "NONE"); }

// Deletes the old record and the Ochi-Hubble shapes it names that KEEP
// does not.
void DeleteOld(const WstFields& w, const Old& o, const std::vector<std::string>& keep) {
  const FunFields f;
  if (o.kind == 4)
    for (const std::string& s : o.spc) {
      // The comparison is on full 8-character names, so both lists must be padded alike.
      if (std::find(keep.begin(), keep.end(), s) != keep.end()) continue;
      const int a = env::FindByName(f.nam.tab, f.nam.fld, s);
      // The type is checked because the name may by now belong to no function, or to one of
      // another type that must stay.
      if (IsOchiHubble(a)) DEDELR(f.nam.tab, a);
    }
  DEDELR(w.nam.tab, o.rec);
}

// ROOM is the length of WST.PAR: 3 for the scatter kinds, kNordRoom for Nordenstrom. Returns -1
// when the record cannot be made.
int NewRecord(const WstFields& w, int room) {
  int a = -1, ierr = 0;
  DERECV(w.nam.tab, 1, &room, &w.par.fld, a, ierr);
  return ierr != 0 ? -1 : a;
}

// Stores a scatter kind. OLD is the record changed (rec -1 on create).
void StoreScatter(int kind, std::string_view name, std::string_view text, std::string_view input,
                  std::string_view spectrum, const Cells& c, const Old& old) {
  const WstFields w;
  const int tab = w.nam.tab, n = c.size();
  // Rewriting in place needs the same kind and the same number of cells. A 12-cell diagram changed
  // to 12 cells keeps its record; with 10 cells a new record is written and the old one deleted at
  // the end.
  const bool reuse = old.rec != -1 && old.kind == kind && old.cells == n;
  // Shapes of the cells: a change keeps those of the stored cells by the
  // rule of the spreading (kind 4 then names its own records below).
  const bool carried = old.rec != -1 && old.kind == kind;
  std::vector<std::string> spc =
      Carried(carried ? old.spc : std::vector<std::string>{}, n, ItemsOf(kind).shape ? ItemsOf(kind).shape : "");
  if (kind == 4) {
    const FunFields f;
    std::vector<int> fresh;
    for (int i = 0; i < n; ++i) {
      // A cell keeps its old shape record only if the WST record is reused and the name still
      // leads to an Ochi-Hubble function. Otherwise it gets a fresh one, and DeleteOld later
      // removes the old shapes.
      const bool have = reuse && i < static_cast<int>(old.spc.size()) &&
                        IsOchiHubble(env::FindByName(f.nam.tab, f.nam.fld, old.spc[static_cast<std::size_t>(i)]));
      if (have)
        spc[static_cast<std::size_t>(i)] = old.spc[static_cast<std::size_t>(i)];
      else
        fresh.push_back(i);
    }
    // All fresh names are drawn in one call. The old shapes are still stored at this point, so the
    // new names cannot collide with them.
    const std::vector<std::string> names = NewShapeNames(static_cast<int>(fresh.size()));
    for (std::size_t j = 0; j < fresh.size(); ++j) spc[static_cast<std::size_t>(fresh[j])] = names[j];
    for (int i = 0; i < n; ++i) {
      const std::string& s = spc[static_cast<std::size_t>(i)];
      const std::size_t u = static_cast<std::size_t>(i);
      // Place 1 is the shape's number, filled below; places 2 to 5 are swell shape, wind Hs, wind
      // Tp and wind shape. LoadScatter reads them back in this order.
      float par[5] = {0, c.columns[2][u], c.columns[3][u], c.columns[4][u], c.columns[5][u]};
      const int a = env::FindByName(f.nam.tab, f.nam.fld, s);
      if (a == -1) {
        // The number is taken from the name, so "PDOH12" stores 12 and NewShapeNames can find it
        // again.
        par[0] = static_cast<float>(std::stol(std::string(FTrim(s).substr(4))));
        MakeFunction(s, "WAV-SHA-OCHIHUBB", 5, par, 5);
      } else {
        // Reads back just the first value, which keeps the shape's number while the other four are
        // replaced.
        env::GetReals(f.nam.tab, a, f.par.fld, par, 1);
        env::PutReals(f.nam.tab, a, f.par.fld, par, 5);
      }
    }
  }
  const int a = reuse ? old.rec : NewRecord(w, 3);
  if (a == -1) return;
  env::PutText(tab, a, w.txt.fld, text, 72);
  env::PutText(tab, a, w.typ.fld, kKinds[static_cast<std::size_t>(kind - 1)].type, 20);
  if (kind == 4) env::PutText(tab, a, w.asp.fld, spectrum, 20);
  env::PutText(tab, a, w.inp.fld, input, 20);
  // Number of Hs classes, number of period classes and the total as entered.
  const float par[3] = {static_cast<float>(Classes(c.columns[0])), static_cast<float>(Classes(c.columns[1])), c.total};
  env::PutReals(tab, a, w.par.fld, par, 3);
  PutDynamic(tab, a, w.hsi.fld, c.columns[0]);
  PutDynamic(tab, a, w.tzi.fld, c.columns[1]);
  PutDynamic(tab, a, w.prb.fld, c.p);
  PutNames(tab, a, w.spc.fld, spc);
  PutNames(tab, a, w.spr.fld, Spreading(old, n));
  // The old record goes after the new one is filled. Its shapes named in spc are kept, because the
  // new record refers to them.
  if (!reuse && old.rec != -1) {
    DeleteOld(w, old, spc);
    // A change of kind with the same number of cells gives no message, since each cell then keeps
    // its own spreading.
    if (old.cells != n) {
      MSGPUT("The number of wave statistics data for");
      MSGATX(1, FTrim(name));
      MSGATX(1, "has changed. Check assigned wave spreading.");
      MSGUSE(0);
    }
  }
  // The key last, once the record it replaces is gone.
  env::PutText(tab, a, w.nam.fld, name, 8);
}

// ---- actions ----

int Defaults() {
  int st = 0;
  XSPALT("Type", kKinds[0].alternative, st);
  if (st == 0) XSPALT("Input", kProbability, st);
  // The columns of the three scatter kinds but the all-parameter one, and of the weather data,
  // start without values.
  for (const char* key : {"ProHs", "ProTz", "Prob", "OccHs", "OccTz", "Occur", "IProHs", "IProT1", "IProb", "IOccHs",
                          "IOccT1", "IOccur", "Tv", "ProTv", "H0", "HcH0", "Gamma"})
    if (st == 0) XSUNDF(key, st);
  // Each step runs while the status is 0, so the first failure ends the filling.
  for (const Scalar& s : kNordScalars) {
    if (st != 0) break;
    if (s.integer)
      XSPINT(s.ident, static_cast<int>(s.fallback), st);
    else
      XSPREA(s.ident, s.fallback, st);
  }
  if (st == 0) XSPALT("TzDis", kTzDistributions[0], st);
  return st != 0 ? 1 : 0;
}

int LoadScatter(const WstFields& w, int a, int kind, bool& occ) {
  const int tab = w.nam.tab;
  const std::vector<float> hs = GetDynamic(tab, a, w.hsi.fld), tz = GetDynamic(tab, a, w.tzi.fld),
                           p = GetDynamic(tab, a, w.prb.fld);
  // Uses the shortest of the three arrays, so a record with unequal lengths still loads as whole
  // cells.
  const std::size_t n = std::min({hs.size(), tz.size(), p.size()});
  float par[3] = {0, 0, 0};
  env::GetReals(tab, a, w.par.fld, par, 3);
  occ = FTrim(env::GetText(tab, a, w.inp.fld, 20)) == kOccurrence;
  const ScatterItems& it = ItemsOf(kind);
  const auto& ids = occ ? it.occ : it.prob;
  std::vector<std::vector<float>> cols = {std::vector<float>(hs.begin(), hs.begin() + static_cast<long>(n)),
                                          std::vector<float>(tz.begin(), tz.begin() + static_cast<long>(n))};
  if (kind == 4) {
    const std::string spectrum = env::GetText(tab, a, w.asp.fld, 20);
    int st = 0;
    if (!FTrim(spectrum).empty()) XSPALT("SpcTyp", spectrum, st);
    if (st != 0) return 1;
    const FunFields f;
    const std::vector<std::string> spc = GetNames(tab, a, w.spc.fld);
    cols.resize(6);
    for (std::size_t i = 0; i < n; ++i) {
      float shape[5] = {0, 0, 0, 0, 0};
      // A cell without a shape name, or whose function is gone, loads with zeros for its last four
      // values.
      const int fa = i < spc.size() ? env::FindByName(f.nam.tab, f.nam.fld, spc[i]) : -1;
      if (fa != -1) env::GetReals(f.nam.tab, fa, f.par.fld, shape, 5);
      for (int j = 0; j < 4; ++j) cols[static_cast<std::size_t>(2 + j)].push_back(shape[1 + j]);
    }
  }
  for (int j = 0; j < it.columns; ++j)
    if (!PutColumn(ids[static_cast<std::size_t>(j)], cols[static_cast<std::size_t>(j)])) return 1;
  const char* last = ids[static_cast<std::size_t>(it.columns)];
  if (occ) {
    std::vector<int> count;
    // Undoes the division made in ReadCells: total 3 and a stored 0.3333 give about 1, and
    // rounding removes the float error that plain truncation could turn into 0.
    for (std::size_t i = 0; i < n; ++i) count.push_back(static_cast<int>(std::lround(par[2] * p[i])));
    return PutIntColumn(last, count) ? 0 : 1;
  }
  return PutColumn(last, std::vector<float>(p.begin(), p.begin() + static_cast<long>(n))) ? 0 : 1;
}

int LoadNordenstrom(const WstFields& w, int a) {
  std::vector<float> par(kNordRoom, 0.0f);
  env::GetReals(w.nam.tab, a, w.par.fld, par.data(), kNordRoom);
  // The stored row count is clamped to 0..20 before it is used as an index, which keeps the reads
  // below inside the array.
  const int rows = static_cast<int>(std::clamp(std::lround(par[3]), 0L, static_cast<long>(kMaxRows)));
  for (std::size_t j = 0; j < kWeather.size(); ++j) {
    std::vector<float> col;
    // Row i starts at par[15 + 5 * i]. The H0 value (j = 2) of the second row (i = 1) is thus
    // par[22].
    for (int i = 0; i < rows; ++i) col.push_back(par[15 + 5 * static_cast<std::size_t>(i) + j]);
    if (!PutColumn(kWeather[j], col)) return 1;
  }
  int st = 0;
  for (const Scalar& s : kNordScalars) {
    const float v = par[static_cast<std::size_t>(s.index - 1)];
    if (s.integer)
      XSPINT(s.ident, static_cast<int>(std::lround(v)), st);
    else
      XSPREA(s.ident, v, st);
    if (st != 0) return 1;
  }
  // A stored 1 means Log Normal; any other value shows as Normal.
  XSPALT("TzDis", kTzDistributions[std::lround(par[6]) == 1 ? 1 : 0], st);
  return st != 0 ? 1 : 0;
}

int Load() {
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  const WstFields w;
  const int a = env::FindByName(w.nam.tab, w.nam.fld, name);
  if (a == -1) {
    MSGPUT("Wave statistics");
    MSGATX(1, FTrim(name));
    MSGATX(1, "does not exists");
    MSGUSE(2);
    XSNTRY(1);
    return 1;
  }
  if (BuiltIn(name)) {
    CannotChange(name);
    return 1;
  }
  const int kind = KindOfType(env::GetText(w.nam.tab, a, w.typ.fld, 20));
  XSPTXT("Name", name, st);
  if (st == 0) XSPTXT("Descr", env::GetText(w.nam.tab, a, w.txt.fld, 72), st);
  if (st == 0) XSPALT("Type", kKinds[static_cast<std::size_t>(kind - 1)].alternative, st);
  if (st != 0) return 1;
  bool occ = false;
  if ((kind == 3 ? LoadNordenstrom(w, a) : LoadScatter(w, a, kind, occ)) != 0) return 1;
  // The kind's own state must come first in the set, because the loop below clears every kind
  // state that differs from set[0].
  std::vector<std::string_view> set = {kKinds[static_cast<std::size_t>(kind - 1)].state}, clear;
  for (const Kind& k : kKinds)
    if (k.state != set[0]) clear.push_back(k.state);
  if (kind == 3) {
    // Nordenstrom has no choice between probabilities and occurrences, so both input states are
    // set and neither is cleared.
    set.insert(set.end(), {"InpProb", "InpOccu"});
  } else {
    set.push_back(occ ? "InpOccu" : "InpProb");
    clear.push_back(occ ? "InpProb" : "InpOccu");
  }
  return Request("SetAppState", set) && Request("ClrAppState", clear) ? 0 : 1;
}

int CheckNew() {
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return 1;
  const WstFields w;
  // A free name is the good case here and gives status 0; a name in use is reported and gives 1.
  if (env::FindByName(w.nam.tab, w.nam.fld, name) == -1) return 0;
  MSGPUT("Wave statistics $$$$$$$$$$$$ already exists");
  MSGTXT(FTrim(name));
  MSGUSE(2);
  XSNTRY(1);
  return 1;
}

// Reads an alternative of ITEM and matches it against LIST; 0 when it
// cannot be read or matches none. TEXT gets the alternative as chosen.
int Choose(const char* item, std::span<const std::string_view> list, std::string& text) {
  text.assign(20, ' ');
  int st = 0;
  XSGALT(item, FText(text), st);
  if (st != 0) return 0;
  // The match gives the position in the list from 1, so callers can use it directly as a kind or
  // subtract 1 for an index.
  const int m = WFABBR(FTrim(text), list);
  return m >= 1 ? m : 0;
}

AskAgain StoreNordenstrom(std::string_view name, std::string_view text, const Old& old) {
  std::vector<float> par(kNordRoom, 0.0f);
  // Takes the places where a scatter record holds its two class counts and its total; here each is
  // 1.
  par[0] = par[1] = par[2] = 1.0f;
  std::array<std::vector<float>, 5> cols;
  for (std::size_t j = 0; j < kWeather.size(); ++j)
    if (!ui::GetRealColumn(kWeather[j], cols[j], kMaxRows)) return AskAgain::kYes;
  const std::size_t rows = cols[0].size();
  for (const std::vector<float>& c : cols)
    if (c.size() != rows) {
      Refuse("The columns of the weather data differ in length. The", "wave statistics are not stored");
      return AskAgain::kYes;
    }
  // The row count that LoadNordenstrom reads to know how many of the rows are filled.
  par[3] = static_cast<float>(rows);
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < 5; ++j) par[15 + 5 * i + j] = cols[j][i];
  int st = 0;
  for (const Scalar& s : kNordScalars) {
    if (s.integer) {
      // Integer items are read into an int and then kept as float, since WST.PAR holds reals only.
      int v = 0;
      XSGINT(s.ident, v, st);
      par[static_cast<std::size_t>(s.index - 1)] = static_cast<float>(v);
    } else {
      XSGREA(s.ident, par[static_cast<std::size_t>(s.index - 1)], st);
    }
    if (st != 0) return AskAgain::kYes;
  }
  std::string dist;
  const int m = Choose("TzDis", kTzDistributions, dist);
  if (m == 0) return AskAgain::kYes;
  par[6] = static_cast<float>(m - 1);
  // Tested after the scalars, so an unreadable scalar asks again before the missing weather data
  // is reported.
  if (rows == 0) {
    Refuse("No weather data specified. The", "wave statistics are not stored");
    return AskAgain::kNo;
  }
  const WstFields w;
  // The room is fixed and there is no cell count to compare, so any old Nordenstrom record can be
  // rewritten in place.
  const bool reuse = old.rec != -1 && old.kind == 3;
  const int a = reuse ? old.rec : NewRecord(w, kNordRoom);
  if (a == -1) return AskAgain::kYes;
  const int tab = w.nam.tab;
  env::PutText(tab, a, w.txt.fld, text, 72);
  env::PutText(tab, a, w.typ.fld, kKinds[2].type, 20);
  env::PutReals(tab, a, w.par.fld, par.data(), kNordRoom);
  // The whole record has one shape and one spreading, unlike a scatter diagram with one of each
  // per cell.
  PutNames(tab, a, w.spc.fld, {"PDPM1"});
  PutNames(tab, a, w.spr.fld, Spreading(old, 1));
  // Nothing is kept, so all Ochi-Hubble shapes of a former all-parameter record are deleted with
  // it.
  if (!reuse && old.rec != -1) DeleteOld(w, old, {});
  env::PutText(tab, a, w.nam.fld, name, 8);
  return AskAgain::kStored;
}

AskAgain Store(std::string_view act) {
  const bool create = act.starts_with("Cre");
  std::string name(8, ' ');
  int st = 0;
  XSGTXT("Name", FText(name), st);
  if (st != 0) return AskAgain::kYes;
  if (BuiltIn(name)) {
    CannotChange(name);
    return AskAgain::kYes;
  }
  const WstFields w;
  const int a = env::FindByName(w.nam.tab, w.nam.fld, name);
  // A create needs a free name and a change a stored one. Both mismatches end here: create with a
  // record found, and change with none.
  if (create == (a != -1)) return AskAgain::kYes;
  std::string text(72, ' ');
  XSGTXT("Descr", FText(text), st);
  if (st != 0) return AskAgain::kYes;
  std::string type;
  static constexpr std::array<std::string_view, 4> kAlternatives = {kKinds[0].alternative, kKinds[1].alternative,
                                                                    kKinds[2].alternative, kKinds[3].alternative};
  const int kind = Choose("Type", kAlternatives, type);
  if (kind == 0) return AskAgain::kYes;
  // Loaded before anything is written, as a reused record is overwritten while its old names are
  // still needed.
  const Old old = LoadOld(w, a);
  if (kind == 3) {
    if (const AskAgain r = StoreNordenstrom(name, text, old); r != AskAgain::kStored) return r;
    if (create) env::CallHook("WSSNEW", name);
    EnsureShapes();
    return AskAgain::kStored;
  }
  std::string spectrum;
  if (kind == 4) {
    static constexpr std::array<std::string_view, 1> kSpectra = {"Ochi Hubble"};
    if (Choose("SpcTyp", kSpectra, spectrum) != 1) return AskAgain::kYes;
  }
  // The input kind: chosen on create; on change that of the stored record.
  std::string input;
  static constexpr std::array<std::string_view, 2> kInputs = {kProbability, kOccurrence};
  bool occ = false;
  // On change the stored input kind decides which columns are read, whatever the dialog shows. The
  // text is then set from the constants, so the same kind is written back.
  if (create) {
    const int m = Choose(ItemsOf(kind).input, kInputs, input);
    if (m == 0) return AskAgain::kYes;
    occ = m == 2;
  } else {
    occ = FTrim(env::GetText(w.nam.tab, a, w.inp.fld, 20)) == kOccurrence;
    input = std::string(occ ? kOccurrence : kProbability);
  }
  Cells c;
  // Nothing has been written up to the checks here and below, so a refused diagram leaves the old
  // record as it was.
  if (const AskAgain r = ReadCells(kind, occ, name, c); r != AskAgain::kStored) return r;
  if (kind == 4 && OchiRefused(name, c, create)) return AskAgain::kNo;
  StoreScatter(kind, name, text, input, spectrum, c, old);
  env::CallHook("WSSNEW", name);
  EnsureShapes();
  return AskAgain::kStored;
}

}  // namespace

void EFCWST(FText action, int& status) {
  status = 0;
  const std::string_view act = FTrim(action);
  if (act == "Cre+WSt+Upd") {
    status = Defaults();
  } else if (act == "Cha+WSt+Upd") {
    status = 0;
  } else if (act == "Cha+WSt+Nam+Upd") {
    status = Load();
  } else if (act == "Cre+WSt+Nam+Acc") {
    status = CheckNew();
  } else if (act == "Cha+WSt+Nam+Fil") {
    // At most 1000 names are asked for the selection list.
    status = env::PutNameList("Name", env::NameList("WST.NAM", "", 1000));
  } else if ((act.find("Cre+WSt") != std::string_view::npos || act.find("Cha+WSt") != std::string_view::npos) &&
             act.find("Acc") != std::string_view::npos) {
    // Reached by the remaining accept actions. "Cre+WSt+Nam+Acc" would also match this condition,
    // so its own branch must stay ahead of it.
    status = env::AcceptStatus(Store(act));
  } else {
    env::Illegal("EFCWST", act);
    status = 1;
  }
}
