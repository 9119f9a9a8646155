// The dialog lists on the plate database: entries, order, and what a list
// shows when it has nothing.
#include "fatigue/hotspots/lists.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"

namespace sf::test {
namespace {

// Each test fills a list with Fill and reads it back by its key. The readers Texts, Reals and Ints
// hide the record readers of the same names, so calls inside these tests go to the list versions.
class Lists : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{});
  }
  static void Fill(const std::string& id) { EXPECT_EQ(Call(SFCLST, id + "+Fil"), 0) << id; }
  // "UND" undefined, "" untouched, else the value type.
  static std::string Kind(const std::string& key) {
    char* t = FiAiTypeText(key.c_str());
    // A null type text means that nothing is stored under the key. Otherwise the text belongs to
    // the caller and is freed after copying.
    if (!t) return "";
    std::string s(t);
    free(t);
    return s;
  }
  static std::vector<std::string> Texts(const std::string& key) {
    std::vector<std::string> out;
    // Stops at the first entry that cannot be read, so a failure shows as a list that is too
    // short.
    for (int i = 0; i < FiAiNumValues(key.c_str()); ++i) {
      char* t = nullptr;
      if (FiAiGetText1(key.c_str(), i, t) != 0) break;
      out.emplace_back(FTrim(t));
      free(t);
    }
    return out;
  }
  static std::vector<float> Reals(const std::string& key) {
    float* v = nullptr;
    int n = 0;
    std::vector<float> out;
    if (FiAiGetRealVec(key.c_str(), v, n) == 0) out.assign(v, v + n);
    // The pointer is still null when nothing was handed over, and free accepts that.
    free(v);
    return out;
  }
  static std::vector<int> Ints(const std::string& key) {
    int* v = nullptr;
    int n = 0;
    std::vector<int> out;
    if (FiAiGetIntVec(key.c_str(), v, n) == 0) out.assign(v, v + n);
    free(v);
    return out;
  }
  // Adds a run record and returns its number. The lists show later records first, so the order of
  // the calls decides the expected order. The check text is passed already padded to 8 characters.
  static int AddRun(const std::string& name, const std::string& check, bool saved) {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    // Right-justified in 8 characters, the form in which the tests also set the current run's
    // name.
    SetText(nam, rec, Right(name, 8), 8);
    SetText(F("RUN.CHK"), rec, check, 8);
    std::vector<int> lrs(100, 0);
    // A zero at this index marks a run with saved results; the 1 keeps run B out of the saved
    // lists.
    lrs[9] = saved ? 0 : 1;
    SetInts(F("RUN.LRS"), rec, lrs);
    return rec;
  }
  // Serves both weld normal lines ("WNL") and hotspots ("HOT"), whose tables each have a NME and a
  // STA field of 12 characters. The record number returned lets a run refer to the hotspot.
  static int AddNamed(const std::string& table, const std::string& name, bool active) {
    DataSetGuard guard(2);
    const Fld nme = F(table + ".NME");
    int rec = -1, st = 0;
    DSRECN(nme.tab, rec, st);
    SetText(nme, rec, name, 12);
    SetText(F(table + ".STA"), rec, active ? "ACTIVE" : "INACTIVE", 12);
    return rec;
  }
};

// Before a fill: a text list holds the one entry "~" (a vector of no
// entries put over it empties it), a number list nothing.
void Mark(const std::string& id) {
  // Removes what an earlier pass left, so an old result cannot pass for a new one.
  FiAiDelete(id.c_str());
  // The bars around each name make the search below match whole names, not a part of a longer one.
  static const std::string numbers =
      "|SeaStates|SeaWavDir|AngFrq|WavDir|WavDirUse|WavDirRun|ElThc|ElStrPnt|UsrPrbExp|"
      "UsrRtnPrd|";
  if (numbers.find("|" + id + "|") != std::string::npos) return;
  // With this entry in place, a fill that puts no entries ("[]") can be told from one that does
  // nothing ("~").
  const char* mark[] = {"~"};
  FiAiPutTextVec(id.c_str(), mark, 1);
}

// What a fill left under its Ident: "UND" undefined, "~" untouched, "[]" no
// entries, else the entries joined with "|".
std::string Shown(const std::string& id) {
  char* t = FiAiTypeText(id.c_str());
  const std::string type = t ? t : "";
  free(t);
  // A number list was deleted by Mark and has no type if the fill skipped it. Untouched text lists
  // reach the same "~" through their marker entry.
  if (type.empty()) return "~";
  if (type == "UND") return "UND";
  const int n = FiAiNumValues(id.c_str());
  // For example "ElStrCmp" on the bare database: its marker is replaced by a vector of no entries.
  if (n <= 0) return "[]";
  std::string out;
  for (int i = 0; i < n; ++i) {
    char* v = nullptr;
    if (type == "IVC") {
      int* ints = nullptr;
      int count = 0;
      FiAiGetIntVec(id.c_str(), ints, count);
      out += (i ? "|" : "") + std::to_string(ints[i]);
      free(ints);
    } else if (type == "RVC") {
      float* reals = nullptr;
      int count = 0;
      FiAiGetRealVec(id.c_str(), reals, count);
      char buf[32];
      // "%g" gives six significant digits, so the expected texts in the table are written that
      // way, such as 28.6479 and 0.02.
      std::snprintf(buf, sizeof buf, "%g", reals[i]);
      out += (i ? "|" : "") + std::string(buf);
      free(reals);
    } else if (FiAiGetText1(id.c_str(), i, v) == 0) {
      out += (i ? "|" : "") + std::string(FTrim(v ? v : ""));
    }
    // Set only by the text branch; for number lists it is still null and the call does nothing.
    free(v);
  }
  return out;
}

// Every list of the filler on the bare plate database and on one that holds
// a complete wave environment, runs, weld normal lines and hotspots.
TEST_F(Lists, EveryListOnABareAndOnAPopulatedDatabase) {
  // The two expected texts are in the notation of Shown, one for each pass of fillAll.
  struct Case {
    const char* id;
    const char* bare;
    const char* populated;
  } const cases[] = {
      {"SeaStates", "UND", "1"},
      {"SeaWavDir", "UND", "1"},
      {"AngFrq", "0.2|0.4|0.6", "0.2|0.4|0.6"},
      {"WavDir", "28.6479", "28.6479"},
      {"WavDirUse", "UND", "28.6479"},
      {"WavDirUseSRD", "UND", "ALL|28.6"},
      {"WavDirRun", "UND", "28.6479"},
      {"WavDirRunSRD", "UND", "ALL|28.6"},
      {"ExeRuns", "UND", "C|B|A"},
      {"EleRuns", "UND", "A"},
      {"HotRuns", "UND", "C|B"},
      {"SavedExeRuns", "UND", "C|A"},
      {"SavedLtrRuns", "UND", "A"},
      {"SavedEleRuns", "UND", "A"},
      {"SavedHotRuns", "UND", "C"},
      {"ElTyp", "FQUS24|LHEX21", "FQUS24|LHEX21"},
      {"ElThc", "0.02|0.03", "0.02|0.03"},
      {"ElMat", "1|2", "1|2"},
      {"SnCrv", "ZQBC-I", "ZQBC-I"},
      {"WNLine", "UND", "W1"},
      {"AllWNLine", "UND", "W1|W2"},
      {"HotLst", "UND", "H1"},
      {"AllHot", "UND", "H1|H2"},
      {"RunHot", "UND", "H2|H1"},
      {"ElStrCmp", "[]", "Sp1|Sp2|Sp3|Seq|SxxRe|SxxIm|SyyRe|SyyIm|SxyRe|SxyIm|PhaSp1|PhaSeq|PhaSxx|PhaSyy|PhaSxy"},
      {"HotStrCmp", "UND", "Sp1|Sp2|Sp3|Seq|SxxRe|SxxIm|SyyRe|SyyIm|SxyRe|SxyIm|PhaSp1|PhaSeq|PhaSxx|PhaSyy|PhaSxy"},
      {"ElStrPnt", "UND", "1|2|3|4"},
      {"HotStrPnt", "Hotspot|1t/2|3t/2", "Hotspot|1t/2|3t/2"},
      {"UsrPrbExp", "2|4|6|7|8", "2|4|6|7|8"},
      {"UsrRtnPrd", "0.5|1|5|20|50", "0.5|1|5|20|50"},
      {"LngTrmStrInp", "Sp1|Seq|Sxx|Syy|Szz|Sxy|Szx|Syz|Sp2|Sp3", "Sp1|Seq|Sxx|Syy|Szz|Sxy|Szx|Syz|Sp2|Sp3"},
      {"LngTrmStrUse", "~", "Seq"},
      {"LngTrmStrVtfRun", "~", "Sxx|Syy"},
      {"LngTrmStrPrtRun", "~", "Sp1|Sxx|Syy"},
      {"VtfStrRngPar", "Stress Range|Return Period|Exceedance|Weibull Scale q|Weibull Shape h",
       "Stress Range|Return Period|Exceedance|Weibull Scale q|Weibull Shape h"},
      {"LtrPrbPrtPar",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Return Period|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Return Period|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress"},
      {"LtrRtnPrtPar",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Probability Level|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Probability Level|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress"},
      {"LtrPrbVtfPar",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Return Period|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress|Max Amplitude Point",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Return Period|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress|Max Amplitude Point"},
      {"LtrRtnVtfPar",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Probability Level|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress|Max Amplitude Point",
       "Max Stress|Min Stress|Stress Amplitude|StaDyn Factor|Probability Level|Exceedance|Weibull Scale|Weibull "
       "Shape|Static Stress|Max Amplitude Point"},
  };
  // Ties the table to its number of lists: a row added or lost by accident fails here, and a new
  // list needs the count changed too.
  ASSERT_EQ(std::size(cases), 39u);
  // On the populated database the current run is A, except for the list
  // of the current run's hotspots, filled with C current.
  auto fillAll = [&](bool populated) {
    for (const Case& c : cases) {
      Mark(c.id);
      // Only run C is given hotspot references below, so this one list needs C as the current run.
      const bool runHot = populated && std::string(c.id) == "RunHot";
      if (runHot) RunPar().run_name.set(Right("C", 8));
      Fill(c.id);
      // Put back before the comparison, so that the lists after this one again see run A.
      if (runHot) RunPar().run_name.set(Right("A", 8));
      EXPECT_EQ(Shown(c.id), populated ? c.populated : c.bare) << c.id << (populated ? " populated" : " bare");
    }
  };
  // Has to run before the database is populated, since nothing below is taken back.
  fillAll(false);

  // A complete wave environment: the plate's direction with probability 1
  // and a scatter diagram of one sea state.
  ASSERT_TRUE(WaveStatistics("SCAT", {{2.0f, 6.0f, 1.0f}}));
  {
    DataSetGuard guard(1);
    const Fld prb = F("FWD.PRB");
    const int rec = Next(prb, -1);
    // Probability and scatter diagram name together make the direction usable; the bare pass shows
    // "SeaStates" and "WavDirUse" undefined without them.
    SetReal(prb, rec, 1.0f);
    SetText(F("FWD.STA"), rec, "SCAT", 8);
  }
  // Runs: A a saved long-term element run with two long-term components,
  // B a hotspot run without saved results, C a saved hotspot run of H2, H1.
  const int a = AddRun("A", "ELEMENT ", true);
  const int b = AddRun("B", "HOTSPOT ", false);
  const int c = AddRun("C", "HOTSPOT ", true);
  AddNamed("WNL", "W1", true);
  AddNamed("WNL", "W2", false);
  const int h1 = AddNamed("HOT", "H1", true);
  const int h2 = AddNamed("HOT", "H2", false);
  {
    DataSetGuard guard(2);
    std::vector<int> irs(650, 1);
    // B and C must be written before the two entries change below, because the same vector is
    // reused for A.
    SetInts(F("RUN.IRS"), b, irs);
    SetInts(F("RUN.IRS"), c, irs);
    // These entries set A apart from B and C, which is why only A shows up in "SavedLtrRuns".
    irs[2] = 2;
    irs[87] = 0;
    SetInts(F("RUN.IRS"), a, irs);
    // The long-term components; the components written to a VTF file
    // are not among them.
    std::vector<std::string> trs(100, "");
    trs[48] = "Sxx";
    trs[49] = "Syy";
    // Appears in neither run component list of the table; the "Seq" in "LngTrmStrUse" comes from
    // the run parameters set further down.
    trs[68] = "Seq";
    SetTexts(F("RUN.TRS"), a, trs, 72);
    const Fld hot = F("RUN.HOT");
    // Deliberately not in creation order: "RunHot" must give H2 before H1 as the run holds them,
    // while "AllHot" gives H1 first. The inactive H2 is included.
    std::vector<int> refs = {h2, h1};
    int n = 2;
    DEDYIA(JAPP, hot.tab, c, hot.fld, 0, n, std::span<int>(refs));
  }
  RunParameters& p = RunPar();
  // Name and record number must point at the same run.
  p.run_name.set(Right("A", 8));
  p.run_record = a;
  p.lt_component_count = 1;
  p.lt_component_names[0].set("Seq");
  StressDisplay() = DisplayState{0, 0, 24, 4, 0};
  fillAll(true);
  // Under the long-term response switch the saved element and hotspot runs
  // are only the long-term ones.
  p.lt_response_switch = true;
  Fill("SavedEleRuns");
  EXPECT_EQ(Shown("SavedEleRuns"), "A");
  Fill("SavedHotRuns");
  EXPECT_EQ(Shown("SavedHotRuns"), "UND");
}

TEST_F(Lists, ModelListsOfThePlate) {
  Fill("ElTyp");
  EXPECT_EQ(Texts("ElTyp"), (std::vector<std::string>{"FQUS24", "LHEX21"}));
  Fill("ElMat");
  EXPECT_EQ(Texts("ElMat"), (std::vector<std::string>{"1", "2"}));
  Fill("ElThc");
  EXPECT_EQ(Reals("ElThc"), (std::vector<float>{0.02f, 0.03f}));
  Fill("SnCrv");
  EXPECT_EQ(Texts("SnCrv").size(), 1u);
  // Filled in one go and read afterwards, which works because each list is kept under its own key.
  for (const char* id : {"HotStrPnt", "VtfStrRngPar", "LtrPrbPrtPar", "LtrRtnVtfPar", "LngTrmStrInp"}) Fill(id);
  EXPECT_EQ(Texts("HotStrPnt"), (std::vector<std::string>{"Hotspot", "1t/2", "3t/2"}));
  EXPECT_EQ(Texts("VtfStrRngPar").size(), 5u);
  // The fifth entry is where the two families differ: lists by probability offer the return period
  // there, lists by return period the probability level.
  EXPECT_EQ(Texts("LtrPrbPrtPar")[4], "Return Period");
  // The Vtf variants have ten entries, the nine of the Prt variants plus "Max Amplitude Point" at
  // the end.
  EXPECT_EQ(Texts("LtrRtnVtfPar").size(), 10u);
  EXPECT_EQ(Texts("LtrRtnVtfPar")[4], "Probability Level");
  EXPECT_EQ(Texts("LtrRtnVtfPar")[9], "Max Amplitude Point");
  EXPECT_EQ(Texts("LngTrmStrInp").front(), "Sp1");
  EXPECT_EQ(Texts("LngTrmStrInp").back(), "Sp3");
}

TEST_F(Lists, RunListsNewestFirstAndUndefinedWithoutRuns) {
  for (const char* id : {"ExeRuns", "EleRuns", "HotRuns", "SavedExeRuns", "RunHot", "WavDirRun", "SeaWavDir"}) {
    Fill(id);
    EXPECT_EQ(Kind(id), "UND") << id;
  }
  AddRun("A", "ELEMENT ", true);
  AddRun("B", "HOTSPOT ", false);
  AddRun("C", "HOTSPOT ", true);
  Fill("ExeRuns");
  EXPECT_EQ(Texts("ExeRuns"), (std::vector<std::string>{"C", "B", "A"}));
  Fill("HotRuns");
  EXPECT_EQ(Texts("HotRuns"), (std::vector<std::string>{"C", "B"}));
  Fill("SavedExeRuns");
  EXPECT_EQ(Texts("SavedExeRuns"), (std::vector<std::string>{"C", "A"}));
  Fill("SavedHotRuns");
  EXPECT_EQ(Texts("SavedHotRuns"), (std::vector<std::string>{"C"}));
  // Deleted first, so the three entries found afterwards must come from the dialog action and not
  // from the fill above.
  FiAiDelete("ExeRuns");
  EXPECT_EQ(Call(SFCLST, "Pri+Fcf+Upd"), 0);
  EXPECT_EQ(Texts("ExeRuns").size(), 3u);
  FiAiDelete("ExeRuns");
  // This action and the unknown one after it both return 0 but leave the list unwritten, so the
  // status alone does not show that a list was filled.
  EXPECT_EQ(Call(SFCLST, "Pri+Add+Upd"), 0);
  EXPECT_EQ(Call(SFCLST, "ExeRuns+Xyz"), 0);
  EXPECT_EQ(Kind("ExeRuns"), "");
}

TEST_F(Lists, HotspotAndWeldLineListsWhenNoneIsActive) {
  for (const char* id : {"WNLine", "AllWNLine", "HotLst", "AllHot"}) {
    Fill(id);
    EXPECT_EQ(Kind(id), "UND") << id;
  }
  // Records that exist but are inactive give a different result from no records at all: "NONE" for
  // weld lines, a single blank entry for hotspots, against undefined above. The "All" lists ignore
  // activity.
  AddNamed("WNL", "W1", false);
  AddNamed("HOT", "H1", false);
  AddNamed("HOT", "H2", true);
  Fill("WNLine");
  EXPECT_EQ(Texts("WNLine"), (std::vector<std::string>{"NONE"}));
  Fill("AllWNLine");
  EXPECT_EQ(Texts("AllWNLine"), (std::vector<std::string>{"W1"}));
  Fill("HotLst");
  EXPECT_EQ(Texts("HotLst"), (std::vector<std::string>{"H2"}));
  Fill("AllHot");
  EXPECT_EQ(Texts("AllHot"), (std::vector<std::string>{"H1", "H2"}));
  {
    // The guard is confined to this block, so it has ended before the next fill.
    DataSetGuard guard(2);
    SetText(F("HOT.STA"), FindText(F("HOT.NME"), Pad("H2", 12)), "INACTIVE", 12);
  }
  Fill("HotLst");
  EXPECT_EQ(Texts("HotLst"), (std::vector<std::string>{""}));
}

TEST_F(Lists, LongTermDefaultsAreStoredOnce) {
  // A count of zero makes the fill store the defaults; once the count is 5, a second fill finds
  // them present.
  RunPar().lt_exponent_count = 0;
  RunPar().lt_return_period_count = 0;
  Fill("UsrPrbExp");
  EXPECT_EQ(Ints("UsrPrbExp"), (std::vector<int>{2, 4, 6, 7, 8}));
  EXPECT_EQ(Ints("Prob"), (std::vector<int>{2, 4, 6, 7, 8}));
  EXPECT_EQ(RunPar().lt_exponent_count, 5);
  // Deleting the matrix makes a rewrite visible: it must still be missing after the second fill.
  FiAiDelete("Prob");
  Fill("UsrPrbExp");
  EXPECT_EQ(Kind("Prob"), "") << "a second fill leaves the matrix alone";
  Fill("UsrRtnPrd");
  EXPECT_EQ(Reals("RetPrd"), (std::vector<float>{0.5f, 1, 5, 10, 100}));
  FiAiDelete("RetPrd");
  Fill("UsrRtnPrd");
  // Here the second fill does write the matrix again, in contrast to "Prob" above.
  EXPECT_EQ(Reals("RetPrd").size(), 5u);
  Fill("LngTrmStrUse");
  // No long-term components are set in this test, so the fill leaves the key unwritten; with one
  // component, the populated pass above gets "Seq".
  EXPECT_EQ(Kind("LngTrmStrUse"), "");
}

TEST_F(Lists, WaveListsNeedDirectionsWithStatistics) {
  // The plate's direction has no probability and no statistics yet.
  for (const char* id : {"SeaStates", "WavDirUse", "WavDirUseSRD"}) {
    Fill(id);
    EXPECT_EQ(Kind(id), "UND") << id;
  }
  // Frequencies and plain directions come from the model alone and are filled even though the
  // lists above are undefined.
  Fill("AngFrq");
  EXPECT_EQ(Reals("AngFrq"), (std::vector<float>{0.2f, 0.4f, 0.6f}));
  Fill("WavDir");
  EXPECT_EQ(Reals("WavDir").size(), 1u);
}

}  // namespace
}  // namespace sf::test
