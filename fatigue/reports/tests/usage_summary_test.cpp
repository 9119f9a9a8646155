// The highest-usage-factor summary at the end of a check.
#include "fatigue/reports/usage_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/reports/tests/reports_fixture.h"
#include "testing/message_capture.h"

namespace sf::test {
namespace {

// Both stored maxima start at 0, so the scales come from the arguments unless a test raises the
// settings. The run name is set with its leading blanks, which the closing text has to trim.
class UsageSummary : public ReportsDatabase {
 protected:
  void SetUp() override {
    ReportsDatabase::SetUp();
    DACHRC("MAX FACTOR", 0.0f);
    DACHRC("MAX SEA USAGE FACTOR", 0.0f);
    // The runs' level, 1.0, counts; the setting may have changed since.
    DACHRC("DAMAGE FAILURE CRITERION", 5.0f);
    DACHTC("RUN NAME", "      R1");
  }
  // SFHUSE on RUN with the run's own maxima; the lines it delivered.
  static std::vector<std::string> Summarise(const std::string& kind, int run, float scale, float sea) {
    Clear();
    // scale and sea are this helper's own copies, so what SFHUSE writes back is lost; a test that
    // needs the adjusted scales calls SFHUSE itself.
    EXPECT_EQ(SFHUSE(kind, run, scale, sea), 0);
    return test_stub::CapturedLines();
  }
  static std::string Lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
  }
};

constexpr char kMemberHead[] =
    "\n"
    "---------------------------------------------\n"
    "|  H I G H E S T  U S A G E  F A C T O R S  |\n"
    "|-------------------------------------------|\n"
    "|  **FAIL** = Usage Factor >  1.000         |\n"
    "|...........................................|\n"
    "|  Member          Usage       Conclusion   |\n"
    "|                  Factor                   |\n"
    "|-------------------------------------------|\n";
constexpr char kClosing[] =
    "\n"
    "To print the results from the run R1, use command:\n"
    "PRINT FATIGUE-CHECK-RESULTS <run name> and select sorting method.\n";

// The 9.0 of run R0 is the highest factor in the table: it must stay out of the rows and list of
// R1, yet the keys are scaled by it. MAX FACTOR at 9 overrules the argument 7.25, so the 2.5 of
// record a gets a key near 277.8 million.
TEST_F(UsageSummary, FailingMembersWorstFirstOtherRunsLeftOut) {
  const int old = StoreRun("R0");
  const int run = StoreRun("R1");
  const int a = AddUse({run, "    1001", 2.5f, 0.4f});
  const int b = AddUse({run, "    1002", 0.5f, 0.1f});
  const int o = AddUse({old, "    1003", 9.0f, 0.2f});
  const int c = AddUse({run, "    1004", 7.25f, 0.3f});
  const int d = AddUse({run, "    1005", 1.0f, 0.3f});  // equal to the criterion: passes
  DACHRC("MAX FACTOR", 9.0f);
  const auto lines = Summarise("MEMBER", run, 7.25f, 0.4f);
  EXPECT_EQ(Lines(lines), std::string(kMemberHead) +
                              "|  1004       |     7.25000 |  **Fail**     |\n"
                              "|  1001       |     2.50000 |  **Fail**     |\n"
                              "---------------------------------------------\n" +
                              kClosing);
  EXPECT_EQ(Int(F("RUN.NFL"), run), 2);
  EXPECT_EQ(Worst(run), (std::vector<int>{c, a, d, b}));
  EXPECT_TRUE(Worst(old).empty());
  // Keys of every run against the scales used, in single precision.
  for (int rec : {a, b, o, c, d}) {
    const float value = Real(F("USE.REA"), rec);
    // These are the float steps of UsageKey, one at a time; a product taken in double could
    // truncate to another integer and fail the exact comparison.
    float q = value / 9.0f;
    q *= 1.0e9f;
    EXPECT_EQ(Int(F("USE.INT"), rec), static_cast<int>(std::trunc(std::fabs(q)))) << rec;
    float s = Real(F("USE.SSU"), rec) / 0.4f;
    s *= 1.0e9f;
    EXPECT_EQ(Int(F("USE.SSI"), rec), static_cast<int>(std::trunc(std::fabs(s)))) << rec;
  }
}

TEST_F(UsageSummary, PassingMemberRunShowsItsHighestFactorAsStored) {
  const int run = StoreRun("R1");
  AddUse({run, "      17", 0.25f});
  AddUse({run, "       9", 0.75f});
  const auto lines = Summarise("MEMBER", run, 0.75f, 0.0f);
  // The passing row shows the name with its stored leading blanks, while failing rows show it
  // trimmed to the left edge.
  EXPECT_EQ(Lines(lines), std::string(kMemberHead) +
                              "|         9   |     0.75000 |    Pass       |\n"
                              "---------------------------------------------\n"
                              "\n"
                              "All elements in the check have passed without fatigue failure\n" +
                              kClosing);
  EXPECT_EQ(Int(F("RUN.NFL"), run), 0);
}

// The point kind is USE.HTP divided by 10000. At level 1.0 the 1.5 of point 20001 fails and is
// printed under the label of kind 2. In the second case 0.9 ranks first but is of kind 3, so the
// passing row goes to the 0.4 of point 10002.
TEST_F(UsageSummary, HotspotRowsLabelTheirPoints) {
  const int run = StoreRun("R1", "HOTSPOT ");
  const int h1 = AddHotspot("HS-A"), h2 = AddHotspot("HS-B");
  struct Case {
    std::string name;
    std::vector<Use> records;
    std::string rows;
  };
  // A failing t/2 point, and a passing 3t/2 point ranked above the hotspot
  // point: the summary row is the highest point of kind 1.
  const Case cases[] = {
      {"failing t/2",
       {{run, "", 1.5f, 0, h1, 20001}, {run, "", 0.5f, 0, h1, 10001}},
       "|  HS-A       |  Intp1t/2  |   1.50000 |  **Fail**    |\n"},
      {"passing 3t/2 above",
       {{run, "", 0.9f, 0, h2, 30002}, {run, "", 0.4f, 0, h2, 10002}, {run, "", 0.2f, 0, h1, 10001}},
       "|  HS-B       |  Hotspot   |   0.40000 |    Pass      |\n"},
  };
  for (const Case& c : cases) {
    const Fld use = F("USE.RUN");
    // Asks for the first record again after each deletion, because the record just deleted cannot
    // serve as the place to go on from.
    for (int rec = Next(use, -1); rec > 0; rec = Next(use, -1)) DSRECD(use.tab, rec);
    for (const Use& u : c.records) AddUse(u);
    const auto lines = Summarise("HOTSPOTS", run, 2.0f, 0.0f);
    ASSERT_GT(lines.size(), 11u) << c.name;
    EXPECT_EQ(lines[2], "|       H I G H E S T  U S A G E  F A C T O R S       |");
    EXPECT_EQ(lines[4], "|  **FAIL** = Usage Factor >  1.000                   |");
    EXPECT_EQ(lines[9] + "\n", c.rows) << c.name;
    EXPECT_EQ(lines[10], std::string(55, '-')) << c.name;
  }
}

TEST_F(UsageSummary, EdgeCasesOfTheTable) {
  // No USE record at all: the note, no rows, the run left as it was.
  const int run = StoreRun("R1");
  // The 7 is a marker: it shows whether the summary wrote RUN.NFL.
  SetInt(F("RUN.NFL"), run, 7);
  auto lines = Summarise("HOTSPOTS", run, 0.0f, 0.0f);
  // Nine lines of blank, rule and heading, then a blank with two lines of note, then a blank with
  // two closing lines.
  ASSERT_EQ(lines.size(), 9u + 3u + 3u);
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "Each hotspot checked has zero damage and fatigue lifes are");
  EXPECT_EQ(lines[11], "infinite. Are you sure your Wave/SN/Scf data are correct?");
  EXPECT_EQ(Int(F("RUN.NFL"), run), 7);
  EXPECT_TRUE(Worst(run).empty());

  // All factors 0 and no maxima stored: the scale becomes 100, keys 0; a
  // sea-state scale of 0 gives keys 0.
  const int a = AddUse({run, "       1", 0.0f, 0.0f});
  float scale = 0, sea = 0;
  Clear();
  ASSERT_EQ(SFHUSE("MEMBER", run, scale, sea), 0);
  EXPECT_EQ(scale, 100.0f);
  EXPECT_EQ(sea, 0.0f);
  EXPECT_EQ(Int(F("USE.INT"), a), 0);
  EXPECT_EQ(Int(F("USE.SSI"), a), 0);
  EXPECT_EQ(Int(F("RUN.NFL"), run), 0);

  // Records of other runs only: the note, and no failures.
  const int other = StoreRun("R2");
  // The table now holds a record of R1, so unlike the first case the summary walks the records; it
  // finds none of R2 and stores a failure count of 0.
  lines = Summarise("MEMBER", other, 0.0f, 0.0f);
  EXPECT_TRUE(test_stub::Captured("Each element checked has zero damage"));
  EXPECT_EQ(Int(F("RUN.NFL"), other), 0);
  EXPECT_TRUE(Worst(other).empty());
}

TEST_F(UsageSummary, LargeRunsAreListedInBlocksWorstFirst) {
  const int run = StoreRun("R1");
  // More than two blocks of 5000, so the list is built from two full appends and a last one of
  // 2000.
  constexpr int kRecords = 12000;
  std::vector<int> recs;
  for (int i = 0; i < kRecords; ++i) {
    // 7919 and 12000 share no factor, so the remainder takes every value from 0 to 11999 once: the
    // factors are distinct and stored out of order. The largest product, about 95 million, fits an
    // int.
    const float f = static_cast<float>((i * 7919) % kRecords) / kRecords;
    recs.push_back(AddUse({run, "       " + std::to_string(i % 10), f}));
  }
  float scale = 1, sea = 0;
  Clear();
  ASSERT_EQ(SFHUSE("MEMBER", run, scale, sea), 0);
  const std::vector<int> worst = Worst(run);
  ASSERT_EQ(worst.size(), static_cast<size_t>(kRecords));
  for (size_t i = 1; i < worst.size(); ++i)
    EXPECT_GE(Real(F("USE.REA"), worst[i - 1]), Real(F("USE.REA"), worst[i])) << i;
}

// The run is checked before any key is written. Had the walk begun, the 123 would have become
// 500000000, the key of 0.5 on scale 1.
TEST_F(UsageSummary, ARunThatIsNoRecordChangesNothing) {
  const int run = StoreRun("R1");
  const int a = AddUse({run, "       1", 0.5f});
  SetInt(F("USE.INT"), a, 123);
  float scale = 1, sea = 1;
  Clear();
  EXPECT_EQ(SFHUSE("MEMBER", 999999, scale, sea), 1);
  EXPECT_TRUE(test_stub::Captured("no run record"));
  EXPECT_EQ(Int(F("USE.INT"), a), 123);
}

}  // namespace
}  // namespace sf::test
