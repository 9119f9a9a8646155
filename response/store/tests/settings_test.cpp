// The named settings of the response statistics with their defaults.
#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

using Settings = StoreDatabase;

// Reads the named settings back through typed getters and compares them with their defaults, after
// changes and after a second initialisation. The fixture has already run RSINCD with 14, so the
// defaults are in place when a test starts. The helpers prefill their buffers with markers, so a
// value that was never written cannot pass for a default.
std::string TextSetting(const char* key) {
  char v[72];
  // A getter that wrote nothing would leave question marks, which sets it apart from a setting
  // that is really blank.
  FText(v).fill('?');
  DAGETC(key, FText(v));
  return std::string(FTrim(std::string_view(v, 72)));
}

std::vector<int> IntList(const char* key) {
  std::vector<int> v(20, -99);
  int n = 0, st = 0;
  DAGEIA(key, 20, 1, n, v.data(), st);
  EXPECT_EQ(st, 0) << key;
  // Cutting the list to the returned count makes the comparisons check its length as well as its
  // values.
  v.resize(static_cast<std::size_t>(n));
  return v;
}

std::vector<float> RealList(const char* key) {
  std::vector<float> v(20, -99);
  int n = 0, st = 0;
  DAGERA(key, 20, 1, n, v.data(), st);
  EXPECT_EQ(st, 0) << key;
  v.resize(static_cast<std::size_t>(n));
  return v;
}

TEST_F(Settings, EverySettingHoldsItsDefault) {
  const std::vector<std::pair<const char*, const char*>> texts = {{"BODY NAME", "COMMON"},
                                                                  {"DISPLAY ID RVaS", ""},
                                                                  {"DISPLAY ID RVaC", ""},
                                                                  {"DISPLAY ID Body", ""},
                                                                  {"DISPLAY ID Absc", "Wave Direction"},
                                                                  {"DISPLAY ID Plane", "XZ Plane"},
                                                                  {"DISPLAY ID Order", "First Order"},
                                                                  {"DISPLAY ID 2ndType", "Surface"}};
  for (const auto& [key, want] : texts) EXPECT_EQ(TextSetting(key), want) << key;
  const std::vector<std::pair<const char*, int>> ints = {
      {"SCRATCH RIF", 14},      {"MULTIPLE BODY", 0},      {"SMOOTHING", 0},         {"AVERAGING", 1},
      {"SEA STATE DUR", 21600}, {"REMOVE MAD", 4},         {"BODY ON PLOT", 1},      {"ORDINATE VALUES", 1},
      {"ORDINATE UNITS", 1},    {"SECOND ORDER FIXED", 1}, {"SECOND ORDER SUMX", 1}, {"SECOND ORDER DIFX", 1},
      {"DISPLAY ID DoF", 1},    {"DISPLAY ID LSeq", 1},    {"DISPLAY ID USeq", 1},   {"DISPLAY ID Elem", 11}};
  for (const auto& [key, want] : ints) {
    int v = -99;
    DAGEIC(key, v);
    EXPECT_EQ(v, want) << key;
  }
  const std::vector<std::pair<const char*, float>> reals = {
      {"TOLER FROUDE", 0.0005f},   {"RVAR CONTOUR LOW", -1.0f}, {"RVAR CONTOUR HIGH", 1.0f},
      {"RVAR CONTOUR STEP", 0.2f}, {"DISPLAY ID Prob", 0.5f},   {"DISPLAY ID Fixval", 1.0f},
      {"STRUCT ORIENT", 0.0f},     {"TOLER DIR DEG", 0.005f},   {"GRAVITY", 9.81f}};
  for (const auto& [key, want] : reals) {
    float v = -99;
    DAGERC(key, v);
    EXPECT_FLOAT_EQ(v, want) << key;
  }
  EXPECT_EQ(IntList("MAX_CO_SPEC"), std::vector<int>(10, 0));
  EXPECT_EQ(IntList("MAX_RE_SPEC"), std::vector<int>(10, 0));
  EXPECT_EQ(IntList("MAX_ST_RESP"), std::vector<int>(10, 0));
  EXPECT_EQ(IntList("FORWARD SPEED"), (std::vector<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(IntList("L_T_PROBABILITY"), (std::vector<int>{2, 4, 6, 8, 10, 0, 0, 0, 0, 0}));
  // This list holds one entry, unlike the ten-entry lists above, and the comparison would fail on
  // extra zeros.
  EXPECT_EQ(IntList("SPEED_REDUCT"), std::vector<int>{0});
  EXPECT_EQ(RealList("LOWER FREQ"), std::vector<float>(10, 0.1f));
  EXPECT_EQ(RealList("UPPER FREQ"), std::vector<float>(10, 1.0f));
  EXPECT_EQ(RealList("CHAR LENGTH"), std::vector<float>(10, 1.0f));
  EXPECT_EQ(RealList("RETURN PERIOD"), (std::vector<float>{1, 5, 10, 50, 100}));
  for (const char* key :
       {"DISPLAY ID WavDir", "DISPLAY ID WavDi1", "DISPLAY ID WavDi2", "DISPLAY ID WavDi3", "DISPLAY ID WavDi4"}) {
    EXPECT_EQ(RealList(key), std::vector<float>{0.0f}) << key;
  }
  // The fixture clears the captured messages last, so any line here would come from reading the
  // settings.
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Settings, LongKeysReachTheirValues) {
  DACHTC("DISPLAY ID 2ndType", "Contour");
  EXPECT_EQ(TextSetting("DISPLAY ID 2ndType"), "Contour");
  DACHIC("SECOND ORDER FIXED", 3);
  int v = 0;
  DAGEIC("SECOND ORDER FIXED", v);
  EXPECT_EQ(v, 3);
  // The five remembered wave directions keep five values.
  const char* keys[] = {"DISPLAY ID WavDir", "DISPLAY ID WavDi1", "DISPLAY ID WavDi2", "DISPLAY ID WavDi3",
                        "DISPLAY ID WavDi4"};
  // The five keys share their first sixteen characters and differ only in the seventeenth. All are
  // written before any is read, so keys cut at sixteen would all return the last value, 150,
  // instead of 30, 60, 90, 120 and 150.
  for (int k = 0; k < 5; ++k) {
    const float d = 30.0f * static_cast<float>(k + 1);
    int st = 0;
    DACHRA(keys[k], 1, &d, 1, st);
  }
  for (int k = 0; k < 5; ++k) EXPECT_EQ(RealList(keys[k]), std::vector<float>{30.0f * static_cast<float>(k + 1)});
}

// Running RSINCD again keeps single values, but writes the default entries of a list over its head
// and leaves entries beyond them alone.
TEST_F(Settings, SecondRunKeepsSinglesAndResetsListHeads) {
  DACHTC("BODY NAME", "SHIP");
  DACHIC("MULTIPLE BODY", 1);
  // Twelve entries are two more than the default list has, so the last two show what happens past
  // its end.
  const int forward[12] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  int st = 0;
  DACHIA("FORWARD SPEED", 12, forward, 1, st);
  const float period = 7.0f;
  // Position 7 lies beyond the five default periods. The value is expected directly after them as
  // the sixth entry, with no gap.
  DACHRA("RETURN PERIOD", 1, &period, 7, st);
  RSINCD(99, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(TextSetting("BODY NAME"), "SHIP");
  int v = 0;
  DAGEIC("MULTIPLE BODY", v);
  EXPECT_EQ(v, 1);
  DAGEIC("SCRATCH RIF", v);
  // The second call passed 99, but the stored 14 from the first call wins.
  EXPECT_EQ(v, 14);
  // The ten default entries are back at the head, and the two fives after them remain.
  EXPECT_EQ(IntList("FORWARD SPEED"), (std::vector<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5}));
  EXPECT_EQ(RealList("RETURN PERIOD"), (std::vector<float>{1, 5, 10, 50, 100, 7}));
}

// One key can name both a single value and a list. Defining the single as 120 leaves the list at
// its defaults, and changing the third entry to 80 leaves the single alone.
TEST_F(Settings, CharLengthListAndSingleStayApart) {
  int st = 0;
  DADERC("CHAR LENGTH", 120.0f, " ", st);
  const float l3 = 80.0f;
  DACHRA("CHAR LENGTH", 1, &l3, 3, st);
  float single = 0;
  DAGERC("CHAR LENGTH", single);
  EXPECT_FLOAT_EQ(single, 120.0f);
  EXPECT_EQ(RealList("CHAR LENGTH"), (std::vector<float>{1, 1, 80, 1, 1, 1, 1, 1, 1, 1}));
}

}  // namespace
}  // namespace resp::test
