/*
 * Fills the selection lists of the dialogs. SFCLST turns an action into a list ident, and FillList
 * picks the builder for that ident, then puts the entries under it or undefines it. The model and
 * run builders collect entries from the database tables, and for thicknesses from the results
 * file, into vectors that FillList stores. Two pieces of state outlive a call: the run components,
 * which SFRGET must refresh before they are read, and the display state, which decides the stress
 * component names and point numbers. Some fills also write to the run parameters, for example
 * defaults for values not yet given.
 */
#include "fatigue/hotspots/lists.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tables.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "frame/helpers.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf {
namespace {

struct ListState {
  RunComponents run_components;
  DisplayState display;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other sources are initialized.
ListState& State() {
  static ListState s;
  return s;
}

// Texts shown for the element types. A type without a row here gets eight blanks from TypeText, so
// several such types would share one blank entry in the "Typ" list.
constexpr std::array<std::pair<int, const char*>, 10> kTypeTexts = {{{20, "IHEX20"},
                                                                     {21, "LHEX21"},
                                                                     {24, "FQUS24"},
                                                                     {25, "FTRS25"},
                                                                     {26, "SCTS26"},
                                                                     {28, "SCQS28"},
                                                                     {30, "IPRI30"},
                                                                     {31, "ITET31"},
                                                                     {32, "TPRI32"},
                                                                     {33, "TETR33"}}};

std::string TypeText(int type) {
  for (const auto& [t, text] : kTypeTexts)
    if (t == type) return Pad(text, 8);
  return Pad("", 8);
}

// The entries go over as one block of fixed-width fields without separators, so every text has to
// be padded to len first: with len 8 the second entry starts at byte 8, the third at byte 16.
void PutTexts(const std::string& key, const std::vector<std::string>& texts, int len) {
  std::string block;
  for (const std::string& t : texts) block += Pad(t, len);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), len, static_cast<int>(texts.size()), stored, st);
}
void PutReals(const std::string& key, const std::vector<float>& v) {
  int stored = 0, st = 0;
  XSPRVC(key, v.data(), static_cast<int>(v.size()), stored, st);
}
void PutDirections(const std::string& key, const std::vector<float>& degrees) {
  int stored = 0, st = 0;
  XSPDIR(key, degrees.data(), static_cast<int>(degrees.size()), stored, st);
}
void PutInts(const std::string& key, const std::vector<int>& v) {
  int stored = 0, st = 0;
  XSPIVC(key, v.data(), static_cast<int>(v.size()), stored, st);
}
void Undefine(const std::string& key) {
  int st = 0;
  XSUNDF(key, st);
}

// The fatigue elements (MEM.KEY not negative) in table order.
template <typename Fn>
void ForElements(Fn f) {
  // A record number of -1 both starts the walk and ends it. Without a MEM.KEY field no element is
  // filtered out.
  const Fld nam = F("MEM.NAM"), key = F("MEM.KEY");
  for (int rec = Next(nam, -1); rec != -1; rec = Next(nam, rec))
    if (!key.ok || Int(key, rec) >= 0) f(rec);
}

// Keeps the order of first appearance. The comparison is exact, so callers pad a text to its final
// width before adding it, or the same name could be listed twice.
void AddOnce(std::vector<std::string>& v, const std::string& s) {
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

// Entry 10 of RUN.LRS not 1: the run saved its part results.
bool Saved(int rec) {
  // lrs[9] is entry 10. A run whose vector is too short to hold that entry counts as saved.
  const std::vector<int> lrs = Ints(F("RUN.LRS"), rec, 100);
  return lrs.size() < 10 || lrs[9] != 1;
}
// Integer run parameter 88 equal to 0: a long-term response run.
bool LongTerm(int rec) {
  // irs[87] is parameter 88. Here a vector that is too short means no, the opposite of the default
  // in Saved.
  const std::vector<int> irs = Ints(F("RUN.IRS"), rec, 650);
  return irs.size() >= 88 && irs[87] == 0;
}

// The names of the hotspots of the current run (the last run when none is
// current), and the application states of its kind.
void RunHotspots(std::vector<std::string>& texts, int& status) {
  const Fld hotnam = F("HOT.NME"), runnam = F("RUN.NAM"), runhot = F("RUN.HOT");
  // With no hotspots or no runs the application states stay as they were; only the status tells
  // the caller.
  if (Count(hotnam) == 0 || Count(runnam) == 0) {
    status = 1;
    return;
  }
  RunParameters& p = RunPar();
  // The name found is stored in the run parameters, so the last run stays the current one for
  // later callers too.
  if (FTrim(p.run_name.view()).empty()) p.run_name.set(Text(runnam, Previous(runnam, -1), 8));
  const int run = FindText(runnam, p.run_name.view());
  // Sets one state and clears the other in one go, so that the two never stay set together. Both
  // texts must be exactly 18 characters, the length passed on.
  auto states = [](const char* set, const char* clear) {
    int stored = 0, st = 0;
    XSPTVC("SetAppState", set, 18, 1, stored, st);
    XSPTVC("ClrAppState", clear, 18, 1, stored, st);
  };
  // An element run or an unknown run leaves texts empty with status 0, and FillList then undefines
  // the list.
  if (run == -1 || Text(F("RUN.CHK"), run, 8) != "HOTSPOT ") {
    states("ElementRun        ", "HotspotRun        ");
    return;
  }
  // The length is asked for first because the vector must be large enough before DEDYIA fills it;
  // a negative length is taken as none.
  int n = 0;
  DEDYNE(runhot.tab, run, runhot.fld, n);
  std::vector<int> refs(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) DEDYIA(JGET, runhot.tab, run, runhot.fld, 1, n, refs);
  // Only neighbouring repeats are dropped, and a zero in between resets the comparison: references
  // 4, 4, 0, 4 give hotspot 4 twice.
  int previous = 0;
  for (int r : refs) {
    if (r <= 0 || r == previous) {
      previous = r;
      continue;
    }
    previous = r;
    if (DSADOK(r, hotnam.tab)) texts.push_back(Pad(Text(hotnam, r, 12), 30));
  }
  // A hotspot run without usable references still gets one blank entry, which keeps FillList from
  // undefining the list.
  if (texts.empty()) texts.push_back(Pad("", 30));
  states("HotspotRun        ", "ElementRun        ");
}

}  // namespace

const RunComponents& CurrentRunComponents() { return State().run_components; }
// Hands out the state itself, so what a caller writes here steers the next SFFTXT and SFSPNT.
DisplayState& StressDisplay() { return State().display; }
void ResetListsForTests() { State() = ListState{}; }

}  // namespace sf

void SFNLST(std::string_view kind, std::vector<std::string>& texts, std::vector<float>& reals, int& status) {
  status = 0;
  const std::string k(FCut(kind, 3));
  sf::DataSetGuard guard(2);
  // These two kinds take reals as input, so they must be handled before the vectors are cleared
  // below. Directions 0 and 45 give three texts: "ALL" and one for each direction.
  if (k == "WUS" || k == "WRS") {
    texts.assign(1, sf::Pad("ALL", 8));
    for (float d : reals) {
      char buf[8];
      int len = 0;
      WFRTOC(d, "Left", "Pretty", 3, FText(buf), 8, len);
      // buf has no terminating null, so its length of 8 is given explicitly.
      texts.emplace_back(buf, 8);
    }
    return;
  }
  texts.clear();
  reals.clear();
  const std::vector<int> types = sf::hs::TreatedTypes();
  // Material names are compared and sorted as numbers and turned back into text last; sorted as
  // text, "10" would come before "9". Only the first name of an element counts.
  if (k == "Mat") {
    const sf::Fld mat = sf::F("MEM.MAT");
    std::vector<int> numbers;
    sf::ForElements([&](int rec) {
      const std::vector<std::string> names = sf::Texts(mat, rec, 8, 5);
      if (names.empty()) return;
      int st = 0;
      const int v = WFCTOI(sf::Left(names[0]), st);
      if (std::find(numbers.begin(), numbers.end(), v) == numbers.end()) numbers.push_back(v);
    });
    std::sort(numbers.begin(), numbers.end());
    for (int v : numbers) texts.push_back(sf::Pad(std::to_string(v), 8));
  } else if (k == "Typ") {
    const sf::Fld typ = sf::F("MEM.TYP");
    sf::ForElements([&](int rec) {
      const int t = sf::Int(typ, rec);
      if (sf::hs::Treated(types, t)) sf::AddOnce(texts, sf::TypeText(t));
    });
  } else if (k == "Thc") {
    // Thicknesses come from the results file, not from the database. If the record count can't be
    // had, n becomes 0 and the list stays empty.
    int n = 0, maxref[3] = {}, nref = 0, st = 0;
    GNRC73("GELMNT1", n, maxref, nref, st);
    if (st != 0) n = 0;
    sf::FileRecord e, r, g;
    for (int i = 1; i <= n; ++i) {
      st = e.Read("GELMNT1", {i});
      // A record longer than the buffer is accepted, since only its leading words are used. Any
      // other failure on an element ends the loop, while a failure further down the chain skips
      // just that element.
      if (st != 0 && st != kif::kLongerThanBuffer) break;
      int eclass = 0, es = 0;
      ELTCLS(e.i(4), eclass, es);
      if (es != 0 || eclass != 2 || !sf::hs::Treated(types, e.i(4))) continue;
      // The thickness is reached in two steps: the element's word 3 selects its GELREF1 record,
      // and word 10 of that selects the GELTH record, whose word 3 is the thickness.
      st = r.Read("GELREF1", {e.i(3)});
      if (st != 0 && st != kif::kLongerThanBuffer) continue;
      st = g.Read("GELTH", {r.i(10)});
      if (st != 0 && st != kif::kLongerThanBuffer) continue;
      // Values are compared exactly, so two thicknesses that differ only in the last digit both
      // appear.
      if (std::find(reals.begin(), reals.end(), g.w(3)) == reals.end()) reals.push_back(g.w(3));
    }
    std::sort(reals.begin(), reals.end());
  } else if (k == "Snc") {
    const sf::Fld fck = sf::F("MEM.FCK"), possnc = sf::F("POS.SNC"), memsnc = sf::F("MEM.SNC");
    sf::ForElements([&](int rec) {
      std::vector<std::string> names;
      // When MEM.FCK exists, the curve is taken from the position record it points to, and MEM.SNC
      // is not consulted even if the element has no position. MEM.SNC serves only when the field
      // is absent.
      if (fck.ok) {
        const int pos = sf::Int(fck, rec);
        if (pos > 0 && possnc.ok) names = sf::Texts(possnc, pos, 8, 5);
      } else if (memsnc.ok) {
        names = sf::Texts(memsnc, rec, 8, 5);
      }
      if (!names.empty()) sf::AddOnce(texts, sf::Pad(sf::Left(names[0]), 8));
    });
  } else if (k == "Wnl" || k == "AWn" || k == "Hot" || k == "AHt") {
    // Weld lines and hotspots share one loop; the kinds starting with "A" list all records, the
    // other two only those whose status is ACTIVE.
    const bool weld = k == "Wnl" || k == "AWn", active_only = k == "Wnl" || k == "Hot";
    const sf::Fld nme = sf::F(weld ? "WNL.NME" : "HOT.NME"), sta = sf::F(weld ? "WNL.STA" : "HOT.STA");
    if (sf::Count(nme) == 0) {
      status = 1;
      return;
    }
    for (int rec = sf::Next(nme, -1); rec != -1; rec = sf::Next(nme, rec))
      if (!active_only || sf::Text(sta, rec, 12) == sf::Pad("ACTIVE", 12))
        texts.push_back(sf::Pad(sf::Text(nme, rec, 12), 30));
    // The table has records but none qualified. One placeholder entry keeps the list defined,
    // unlike the empty table above, which ends in an undefined list.
    if (texts.empty()) texts.push_back(sf::Pad(weld ? "NONE" : "", 30));
  } else if (k == "RHt") {
    sf::RunHotspots(texts, status);
  }
}

void SFRLST(std::string_view kind, std::vector<std::string>& names, int& status) {
  status = 0;
  names.clear();
  const std::string k(FCut(kind, 3));
  sf::DataSetGuard guard(2);
  const sf::Fld nam = sf::F("RUN.NAM"), chk = sf::F("RUN.CHK");
  if (!nam.ok) return;
  for (int rec = sf::Next(nam, -1); rec != -1; rec = sf::Next(nam, rec)) {
    const std::string c = sf::Text(chk, rec, 8);
    const bool element = c == "ELEMENT ", hotspot = c == "HOTSPOT ";
    // The 650 run integers are read only for the three kinds that ask for long-term runs.
    const bool longterm = (k == "SEr" || k == "SEt" || k == "SHt") && sf::LongTerm(rec);
    const bool saved = sf::Saved(rec);
    // Each condition beyond "Exe" narrows the choice. A saved element run without long-term
    // response is kept for "Exe", "SEx", "Ele" and "SEl", but not for "SEr" or "SEt".
    const bool keep = k == "Exe" || (k == "SEx" && saved) || (k == "SEr" && saved && longterm) ||
                      (k == "Ele" && element) || (k == "SEl" && element && saved) ||
                      (k == "SEt" && element && saved && longterm) || (k == "Hot" && hotspot) ||
                      (k == "SHo" && hotspot && saved) || (k == "SHt" && hotspot && saved && longterm);
    if (keep) names.push_back(sf::Pad(sf::Left(sf::Text(nam, rec, 8)), 8));
  }
  std::reverse(names.begin(), names.end());
}

void SFRGET(std::string_view option) {
  if (FCut(option, 3) != "GET") return;
  sf::RunComponents& c = sf::State().run_components;
  // Cleared before anything can fail, so an early return leaves found false instead of the
  // components of the run read before.
  c = sf::RunComponents{};
  const int run = sf::RunPar().run_record;
  sf::DataSetGuard guard(2);
  const sf::Fld irs = sf::F("RUN.IRS"), trs = sf::F("RUN.TRS");
  if (run <= 0 || !irs.ok || !DSADOK(run, irs.tab)) return;
  const std::vector<int> ints = sf::Ints(irs, run, 650);
  const std::vector<std::string> texts = sf::Texts(trs, run, 72, 100);
  c.found = true;
  // The count in the record header, the names in the long-term component
  // slots 49 to 58.
  c.count = ints.size() >= 3 ? std::clamp(ints[2], 0, 10) : 0;
  // Slots 49 to 58 are indexes 48 to 57; the first three characters of each are the name.
  for (size_t i = 48; i < 58 && i < texts.size(); ++i) c.names.push_back(texts[i].substr(0, 3));
  // Keeps count within names, which FillList relies on when it indexes them. A header count of 4
  // with only 50 texts stored gives two names and a count of 2.
  c.count = std::min(c.count, static_cast<int>(c.names.size()));
}

void SFFTXT(std::string_view option, int length, int room, std::vector<std::string>& texts, int& shortfall) {
  texts.clear();
  shortfall = 0;
  if (FCut(option, 3) != "Str") return;
  // The layouts hold 15, 21 and 24 names. The second adds the Szx and Syz shears to the first, and
  // the third adds Szz as well.
  static const std::vector<std::string> layouts[3] = {
      {"Sp1", "Sp2", "Sp3", "Seq", "SxxRe", "SxxIm", "SyyRe", "SyyIm", "SxyRe", "SxyIm", "PhaSp1", "PhaSeq", "PhaSxx",
       "PhaSyy", "PhaSxy"},
      {"Sp1",   "Sp2",   "Sp3",   "Seq",    "SxxRe",  "SxxIm",  "SyyRe",  "SyyIm",  "SxyRe",  "SxyIm", "SzxRe",
       "SzxIm", "SyzRe", "SyzIm", "PhaSp1", "PhaSeq", "PhaSxx", "PhaSyy", "PhaSxy", "PhaSzx", "PhaSyz"},
      {"Sp1",    "Sp2",    "Sp3",    "Seq",    "SxxRe",  "SxxIm",  "SyyRe",  "SyyIm",
       "SzzRe",  "SzzIm",  "SxyRe",  "SxyIm",  "SzxRe",  "SzxIm",  "SyzRe",  "SyzIm",
       "PhaSp1", "PhaSeq", "PhaSxx", "PhaSyy", "PhaSzz", "PhaSxy", "PhaSzx", "PhaSyz"}};
  sf::DisplayState& d = sf::StressDisplay();
  // The layout is stored in the display state. With type 0 and a source other than 2 the one
  // chosen earlier stays in force, and if there is none, no names are returned.
  if (d.source == 2) {
    d.layout = 3;
  } else if (d.type != 0) {
    // The shorter layouts apply only in the local system: type 28 gives 21 names with system 0 but
    // all 24 with system 1.
    d.layout = d.system == 0 && (d.type == 24 || d.type == 25)   ? 1
               : d.system == 0 && (d.type == 26 || d.type == 28) ? 2
                                                                 : 3;
  }
  if (d.layout == 0) return;
  const std::vector<std::string>& names = layouts[d.layout - 1];
  const int n = static_cast<int>(names.size());
  // Names are dropped from the end of the layout: room for 10 of 15 leaves a shortfall of 5. A
  // negative room counts as zero.
  const int given = std::min(n, std::max(room, 0));
  if (given < n) {
    shortfall = n - given;
    MSGPUT(" ");
    MSGPUT("Message from subroutine SFFTXT. Text vector too");
    MSGATX(1, "small to take all fill-in values of");
    MSGATX(1, "stress component names.");
    MSGAIN(1, shortfall);
    MSGATX(1, "values ignored.");
    MSGUSE(0);
  }
  int cut = 0;
  // Counts the characters lost over the names that are given. With length 5 the first layout loses
  // 5, one from each of its "Pha" names.
  for (int i = 0; i < given; ++i) {
    const std::string& s = names[static_cast<size_t>(i)];
    if (length < 8) cut += std::max(0, static_cast<int>(s.size()) - std::max(length, 0));
    texts.push_back(sf::Pad(s, std::max(length, 0)));
  }
  // FillList asks for length 8 and room 800, so neither message arises from a list fill.
  if (length < 8) {
    MSGPUT("Message from subroutine SFFTXT. Character");
    MSGATX(1, "length of text vector too small to take");
    MSGATX(1, "whole length of");
    MSGATX(1, "stress component names.");
    MSGAIN(1, cut);
    MSGATX(1, "characters ignored.");
    MSGUSE(0);
    if (shortfall == 0) shortfall = cut;
  }
}

void SFSPNT(int& status) {
  status = 0;
  const int n = sf::StressDisplay().points;
  if (n <= 0) {
    sf::Undefine("ElStrPnt");
    return;
  }
  std::vector<int> numbers(static_cast<size_t>(n));
  // The points are numbered from 1, so three points give 1, 2, 3.
  std::iota(numbers.begin(), numbers.end(), 1);
  sf::PutInts("ElStrPnt", numbers);
}

namespace sf {
namespace {

// The wave environment of a wave list is complete: some direction has a
// positive probability and every such direction has wave statistics.
bool WavesComplete() {
  DataSetGuard guard(1);
  const Fld prb = F("FWD.PRB"), sta = F("FWD.STA");
  bool any = false;
  for (int rec = Next(prb, -1); rec != -1; rec = Next(prb, rec)) {
    // A direction with no probability needs no wave statistics. Blank, "NONE" and "$NONE" all mean
    // that statistics are lacking, and one such direction with positive probability is enough to
    // fail.
    if (Real(prb, rec) <= 0) continue;
    any = true;
    const std::string s(FTrimBoth(Text(sta, rec, 8)));
    if (s.empty() || s == "NONE" || s == "$NONE") return false;
  }
  return any;
}

void WaveList(const std::string& id) {
  const bool run_based = id == "SeaWavDir" || id == "WavDirRun" || id == "WavDirRunSRD";
  // The frequency list depends on neither runs nor wave statistics, so it skips both checks.
  if (id != "AngFrq") {
    if (run_based) {
      DataSetGuard guard(2);
      if (Count(F("RUN.NAM")) == 0) {
        Undefine(id);
        return;
      }
    }
    if (!WavesComplete()) {
      Undefine(id);
      return;
    }
  }
  int st = 0;
  SFGENV(run_based ? "GET" : "NON", 0, st);
  // On failure the list keeps its former content instead of being undefined. Frequencies already
  // held in the wave environment are still good enough for "AngFrq".
  if (st != 0 && !(id == "AngFrq" && WaveEnv().NOMG > 0)) return;
  const WaveEnvironment& e = WaveEnv();
  // The vectors are sized for the largest of the counts, with 800 as the lower bound, and the same
  // room is passed to SFFENV as its limit.
  const int room = std::max({800, e.NOMG, e.NDIR, e.NSEA});
  std::vector<float> reals(static_cast<size_t>(room));
  std::vector<int> ints(static_cast<size_t>(room));
  int count = 0, ignored = 0;
  const std::string kind = id == "SeaStates"                           ? "Sea"
                           : id == "SeaWavDir"                         ? "SeW"
                           : id == "AngFrq"                            ? "Frq"
                           : id == "WavDirUse" || id == "WavDirUseSRD" ? "WaU"
                                                                       : "WaR";
  SFFENV(kind, room, count, reals.data(), ints.data(), ignored);
  // The count bounds the iterator ranges below, so it must lie within the vectors.
  count = std::clamp(count, 0, room);
  if (id == "SeaStates" || id == "SeaWavDir") {
    PutInts(id, std::vector<int>(ints.begin(), ints.begin() + count));
  } else if (id == "WavDirUseSRD" || id == "WavDirRunSRD") {
    // The "SRD" lists show directions as text with "ALL" in front. With no directions the list is
    // left alone, so "ALL" never stands by itself.
    if (count <= 0) return;
    std::vector<float> dirs(reals.begin(), reals.begin() + count);
    std::vector<std::string> texts;
    int ns = 0;
    SFNLST(id == "WavDirUseSRD" ? "WUS" : "WRS", texts, dirs, ns);
    PutTexts(id, texts, 8);
  } else if (id == "AngFrq") {
    PutReals(id, std::vector<float>(reals.begin(), reals.begin() + count));
  } else {
    PutDirections(id, std::vector<float>(reals.begin(), reals.begin() + count));
  }
}

void FillList(const std::string& id) {
  RunParameters& p = RunPar();
  static const char* const kWaveLists[] = {"SeaStates",    "SeaWavDir", "WavDirRunSRD", "WavDirRun",
                                           "WavDirUseSRD", "AngFrq",    "WavDirUse"};
  for (const char* w : kWaveLists)
    if (id == w) return WaveList(id);
  // Unlike the lists above, this one takes the wave environment as it stands, without SFGENV or
  // the completeness check.
  if (id == "WavDir") {
    const WaveEnvironment& e = WaveEnv();
    const int room = std::max(800, e.NDIR);
    std::vector<float> reals(static_cast<size_t>(room));
    std::vector<int> ints(static_cast<size_t>(room));
    int count = 0, ignored = 0;
    SFFENV("Wav", room, count, reals.data(), ints.data(), ignored);
    PutDirections(id, std::vector<float>(reals.begin(), reals.begin() + std::clamp(count, 0, room)));
    return;
  }
  struct RunList {
    const char* id;
    const char* kind;
    const char* longterm;
  } const runs[] = {{"ExeRuns", "Exe", "Exe"},      {"EleRuns", "Ele", "Ele"},      {"HotRuns", "Hot", "Hot"},
                    {"SavedExeRuns", "SEx", "SEx"}, {"SavedLtrRuns", "SEr", "SEr"}, {"SavedEleRuns", "SEl", "SEt"},
                    {"SavedHotRuns", "SHo", "SHt"}};
  for (const RunList& r : runs) {
    if (id != r.id) continue;
    std::vector<std::string> names;
    int st = 0;
    // With the long-term response switch on, the saved lists of element and hotspot runs shrink to
    // long-term runs: "SavedEleRuns" asks for "SEt" instead of "SEl". The other rows give the same
    // kind either way.
    SFRLST(p.lt_response_switch ? r.longterm : r.kind, names, st);
    if (names.empty()) {
      Undefine(id);
    } else {
      PutTexts(id, names, 8);
    }
    return;
  }
  struct ModelList {
    const char* id;
    const char* kind;
  } const models[] = {{"ElTyp", "Typ"},     {"ElThc", "Thc"},  {"ElMat", "Mat"},  {"SnCrv", "Snc"}, {"WNLine", "Wnl"},
                      {"AllWNLine", "AWn"}, {"HotLst", "Hot"}, {"AllHot", "AHt"}, {"RunHot", "RHt"}};
  for (const ModelList& m : models) {
    if (id != m.id) continue;
    std::vector<std::string> texts;
    std::vector<float> reals;
    int st = 0;
    SFNLST(m.kind, texts, reals, st);
    const std::string k = m.kind;
    // Thicknesses, types, materials and curves are put even when there are none, as a list of zero
    // entries. The 30-character lists are undefined instead, which also covers status 1, since
    // texts is then empty.
    if (k == "Thc") {
      PutReals(id, reals);
    } else if (k == "Typ" || k == "Mat" || k == "Snc") {
      PutTexts(id, texts, 8);
    } else if (texts.empty()) {
      Undefine(id);
    } else if (st == 0) {
      PutTexts(id, texts, 30);
    }
    return;
  }
  if (id == "UsrPrbExp") {
    // A count of 0 means no exponents were given. The defaults are then stored in the run
    // parameters, and "Prob" is set along with the list; exponents already given leave "Prob"
    // alone.
    const bool defaults = p.lt_exponent_count == 0;
    if (defaults) {
      p.lt_exponent_count = 5;
      p.lt_exponents = {2, 4, 6, 7, 8};
    }
    const std::vector<int> v(p.lt_exponents.begin(), p.lt_exponents.begin() + std::clamp(p.lt_exponent_count, 0, 5));
    PutInts(id, v);
    if (defaults) PutInts("Prob", v);
  } else if (id == "UsrRtnPrd") {
    if (p.lt_return_period_count == 0) {
      p.lt_return_period_count = 5;
      p.lt_return_periods = {0.5f, 1.0f, 5.0f, 10.0f, 100.0f};
    }
    const std::vector<float> v(p.lt_return_periods.begin(),
                               p.lt_return_periods.begin() + std::clamp(p.lt_return_period_count, 0, 5));
    PutReals(id, v);
    // "RetPrd" follows the list on every fill, not just when the defaults were taken.
    PutReals("RetPrd", v);
  } else if (id == "LngTrmStrInp") {
    std::vector<std::string> names;
    // Filling this list also resets the ten labels in the run parameters to the standard ones.
    for (int k = 0; k < 10; ++k) {
      p.component_labels[static_cast<size_t>(k)].set(kComponentLabels[k]);
      names.emplace_back(kComponentLabels[k]);
    }
    PutTexts(id, names, 3);
  } else if (id == "LngTrmStrUse") {
    const int n = std::clamp(p.lt_component_count, 0, 10);
    if (n <= 0) return;
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) names.emplace_back(p.lt_component_names[static_cast<size_t>(k)].view());
    PutTexts(id, names, 3);
  } else if (id == "LngTrmStrVtfRun" || id == "LngTrmStrPrtRun") {
    // Must come before the components are read, or they would be those of an earlier run.
    SFRGET("GET");
    const RunComponents& c = CurrentRunComponents();
    if (!c.found) return;
    // The principal stress response prints for every run, then the run's
    // long-term stress components; the VTF print reads the run's
    // components only.
    const bool print = id == "LngTrmStrPrtRun";
    std::vector<std::string> names;
    if (print) names.emplace_back("Sp1");
    // For the print list "Sp1" already stands first, so the run's own "Sp1" is skipped to avoid
    // listing it twice.
    for (int k = 0; k < c.count; ++k)
      if (!print || FTrim(c.names[static_cast<size_t>(k)]) != "Sp1") names.push_back(c.names[static_cast<size_t>(k)]);
    if (names.empty()) {
      Undefine(id);
    } else {
      PutTexts(id, names, 3);
    }
  } else if (id == "ElStrCmp" || id == "HotStrCmp") {
    std::vector<std::string> texts;
    int shortfall = 0;
    SFFTXT("Str", 8, 800, texts, shortfall);
    if (texts.empty() && id == "HotStrCmp") {
      Undefine(id);
    } else {
      PutTexts(id, texts, 8);
    }
  } else if (id == "HotStrPnt") {
    PutTexts(id, {"Hotspot", "1t/2", "3t/2"}, 8);
  } else if (id == "ElStrPnt") {
    int st = 0;
    SFSPNT(st);
  } else if (id == "VtfStrRngPar") {
    PutTexts(id, {"Stress Range", "Return Period", "Exceedance", "Weibull Scale q", "Weibull Shape h"}, 30);
  } else {
    const std::vector<std::string> prb = {"Max Stress",    "Min Stress",    "Stress Amplitude",
                                          "StaDyn Factor", "Return Period", "Exceedance",
                                          "Weibull Scale", "Weibull Shape", "Static Stress"};
    // The return period lists differ from the probability lists in the fifth entry only. The two
    // "Vtf" idents add a tenth entry, and an ident that matches nothing puts nothing.
    std::vector<std::string> rtn = prb;
    rtn[4] = "Probability Level";
    if (id == "LtrPrbPrtPar") PutTexts(id, prb, 30);
    if (id == "LtrRtnPrtPar") PutTexts(id, rtn, 30);
    if (id == "LtrPrbVtfPar" || id == "LtrRtnVtfPar") {
      std::vector<std::string> v = id == "LtrPrbVtfPar" ? prb : rtn;
      v.emplace_back("Max Amplitude Point");
      PutTexts(id, v, 30);
    }
  }
}

}  // namespace
}  // namespace sf

void SFCLST(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  int unit = 0, dir = 0;
  FField text(72);
  DSDIRI(2, unit, dir, text);
  // Without the database at data set 2 in this state there is nothing to fill from. The lists stay
  // unchanged and the status is still 0.
  if (unit != sf::kDbUnit || dir != 2) return;
  {
    // The guard ends with this block, before FillList, whose builders set up their own.
    sf::DataSetGuard guard(2);
    int st = 0;
    FCHSUP(st);
    if (st != 0) return;
  }
  std::string id;
  if (a == "Dis+Fcr+Upd" || a == "Del+Run+Upd" || a == "Pri+Fcf+Upd") {
    id = "ExeRuns";
  } else if (a.size() > 4 && a.substr(a.size() - 4) == "+Fil") {
    // The ident is what precedes the suffix: "ElMat+Fil" fills "ElMat". A bare "+Fil" has no ident
    // and is ignored.
    id = a.substr(0, a.size() - 4);
  } else {
    return;
  }
  sf::FillList(id);
}
