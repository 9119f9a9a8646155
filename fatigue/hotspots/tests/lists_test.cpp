// The dialog lists on the plate database: entries, order, and what a list
// shows when it has nothing.
#include "fatigue/hotspots/lists.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"

namespace sf::test {
namespace {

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
    if (!t) return "";
    std::string s(t);
    free(t);
    return s;
  }
  static std::vector<std::string> Texts(const std::string& key) {
    std::vector<std::string> out;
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
  static int AddRun(const std::string& name, const std::string& check, bool saved) {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    SetText(nam, rec, Right(name, 8), 8);
    SetText(F("RUN.CHK"), rec, check, 8);
    std::vector<int> lrs(100, 0);
    lrs[9] = saved ? 0 : 1;
    SetInts(F("RUN.LRS"), rec, lrs);
    return rec;
  }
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

TEST_F(Lists, ModelListsOfThePlate) {
  Fill("ElTyp");
  EXPECT_EQ(Texts("ElTyp"), (std::vector<std::string>{"FQUS24", "LHEX21"}));
  Fill("ElMat");
  EXPECT_EQ(Texts("ElMat"), (std::vector<std::string>{"1", "2"}));
  Fill("ElThc");
  EXPECT_EQ(Reals("ElThc"), (std::vector<float>{0.02f, 0.03f}));
  Fill("SnCrv");
  EXPECT_EQ(Texts("SnCrv").size(), 1u);
  for (const char* id : {"HotStrPnt", "VtfStrRngPar", "LtrPrbPrtPar", "LtrRtnVtfPar", "LngTrmStrInp"}) Fill(id);
  EXPECT_EQ(Texts("HotStrPnt"), (std::vector<std::string>{"Hotspot", "1t/2", "3t/2"}));
  EXPECT_EQ(Texts("VtfStrRngPar").size(), 5u);
  EXPECT_EQ(Texts("LtrPrbPrtPar")[4], "Return Period");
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
  FiAiDelete("ExeRuns");
  EXPECT_EQ(Call(SFCLST, "Pri+Fcf+Upd"), 0);
  EXPECT_EQ(Texts("ExeRuns").size(), 3u);
  FiAiDelete("ExeRuns");
  EXPECT_EQ(Call(SFCLST, "Pri+Add+Upd"), 0);
  EXPECT_EQ(Call(SFCLST, "ExeRuns+Xyz"), 0);
  EXPECT_EQ(Kind("ExeRuns"), "");
}

TEST_F(Lists, HotspotAndWeldLineListsWhenNoneIsActive) {
  for (const char* id : {"WNLine", "AllWNLine", "HotLst", "AllHot"}) {
    Fill(id);
    EXPECT_EQ(Kind(id), "UND") << id;
  }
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
    DataSetGuard guard(2);
    SetText(F("HOT.STA"), FindText(F("HOT.NME"), Pad("H2", 12)), "INACTIVE", 12);
  }
  Fill("HotLst");
  EXPECT_EQ(Texts("HotLst"), (std::vector<std::string>{""}));
}

TEST_F(Lists, LongTermDefaultsAreStoredOnce) {
  RunPar().lt_exponent_count = 0;
  RunPar().lt_return_period_count = 0;
  Fill("UsrPrbExp");
  EXPECT_EQ(Ints("UsrPrbExp"), (std::vector<int>{2, 4, 6, 7, 8}));
  EXPECT_EQ(Ints("Prob"), (std::vector<int>{2, 4, 6, 7, 8}));
  EXPECT_EQ(RunPar().lt_exponent_count, 5);
  FiAiDelete("Prob");
  Fill("UsrPrbExp");
  EXPECT_EQ(Kind("Prob"), "") << "a second fill leaves the matrix alone";
  Fill("UsrRtnPrd");
  EXPECT_EQ(Reals("RetPrd"), (std::vector<float>{0.5f, 1, 5, 10, 100}));
  FiAiDelete("RetPrd");
  Fill("UsrRtnPrd");
  EXPECT_EQ(Reals("RetPrd").size(), 5u);
  Fill("LngTrmStrUse");
  EXPECT_EQ(Kind("LngTrmStrUse"), "");
}

TEST_F(Lists, WaveListsNeedDirectionsWithStatistics) {
  // The plate's direction has no probability and no statistics yet.
  for (const char* id : {"SeaStates", "WavDirUse", "WavDirUseSRD"}) {
    Fill(id);
    EXPECT_EQ(Kind(id), "UND") << id;
  }
  Fill("AngFrq");
  EXPECT_EQ(Reals("AngFrq"), (std::vector<float>{0.2f, 0.4f, 0.6f}));
  Fill("WavDir");
  EXPECT_EQ(Reals("WavDir").size(), 1u);
}

}  // namespace
}  // namespace sf::test
