// The record layouts of the results table and the heading above them.
#include "fatigue/reports/layouts.h"

#include <gtest/gtest.h>

#include <string>

#include "fatigue/reports/results_print.h"
#include "fatigue/reports/tests/reports_fixture.h"
#include "print/table_print.h"

namespace sf::test {
namespace {

// The layouts keep state between calls, so it is reset for each test.
class Layouts : public ReportsDatabase {
 protected:
  void SetUp() override {
    ReportsDatabase::SetUp();
    ResetLayoutsForTests();
  }
  // PTDELT comes first so that each case lays out its fields in a new table of the same name; its
  // status is not looked at, since the first case has no table to delete.
  static int Table() {
    int table = 0, exists = 0, st = 0;
    PTDELT("FATIGUE ", st);
    PTDTAB("FATIGUE ", 3, table, exists, st);
    return table;
  }
};

TEST_F(Layouts, FieldCountsLinesAndRecordWidths) {
  struct Case {
    int orient;
    const char* points;
    const char* priority;
    bool weibull;
    const char* format;
    int element_class;
    int count;  // fields (wide and long) or detail fields
    int width;  // record print width; 0: not checked
  };
  // The worst sea state and the Weibull parameters add fields: for hotspots in FULL format the
  // count goes from 20 to 29, from 12 to 18 and from 14 to 21 in orientations 3, 2 and 1.
  const Case cases[] = {
      {3, "HOTSPOTS", "MWL", false, "FULL", 1, 20, 197}, {3, "HOTSPOTS", "WSS", true, "FULL", 1, 29, 0},
      {3, "CORN-PNT", "WSS", true, "FULL", 1, 27, 0},    {3, "STRS-PNT", "WSS", true, "SUMMARY", 1, 26, 0},
      {2, "HOTSPOTS", "MWL", false, "FULL", 1, 12, 77},  {2, "HOTSPOTS", "WSS", true, "FULL", 1, 18, 0},
      {2, "STRS-PNT", "MWL", false, "SUMMARY", 2, 3, 0}, {1, "HOTSPOTS", "MWL", false, "FULL", 1, 14, 127},
      {1, "HOTSPOTS", "WSS", true, "FULL", 1, 21, 0},    {1, "STRS-PNT", "MWL", false, "FULL", 1, 10, 113},
      {1, "STRS-PNT", "MWL", true, "SUMMARY", 1, 6, 0},
  };
  for (const Case& c : cases) {
    LayoutInput in;
    in.table = Table();
    in.element_class = c.element_class;
    in.priority = c.priority;
    in.check_points = c.points;
    in.failure_level = 1;
    in.weibull = c.weibull;
    ResultLayout out;
    Chars<7> format;
    format.set(c.format);
    if (c.orient == 3) {
      // SFPLYW takes the format by reference and leaves FULL in it, even for the case that came in
      // as SUMMARY.
      SFPLYW(in, format, out);
      EXPECT_EQ(format.trimmed(), "FULL");
    } else if (c.orient == 2) {
      SFPLYP(in, c.format, out);
    } else {
      SFPLYL(in, c.format, out);
    }
    const std::string what = std::to_string(c.orient) + c.points + c.priority + c.format;
    EXPECT_EQ(out.count, c.count) << what;
    if (c.width) {
      // The width belongs to the layout made last and not to the orientation alone: orientation 1
      // gives 127 for HOTSPOTS and 113 for STRS-PNT. It is therefore read right after the layout
      // call.
      EXPECT_EQ(RecordPrintWidth(c.orient), c.width) << what;
    }
    // Detail fields stand on the grid line by line.
    if (c.orient != 3)
      for (int k = 0; k < out.count; ++k) {
        EXPECT_EQ(out.grid[static_cast<size_t>(k)].first, k / out.columns + 1) << what << k;
        EXPECT_EQ(out.grid[static_cast<size_t>(k)].second, k % out.columns + 1) << what << k;
      }
  }
}

TEST_F(Layouts, HeadingLines) {
  ResultPrint job;
  job.method.set("STOCHASTIC");
  job.run_name.set("  R1");
  job.priority.set("MWL");
  job.range.set("BETWEEN");
  job.thresholds = {0.2f, 0.8f};
  job.design_life = 20;
  std::vector<std::string> h = SFPHDR(job, false);
  // The usage factor line appears only with a range, so the heading has 5 lines here and 4 once
  // the range is NONE.
  ASSERT_EQ(h.size(), 5u);
  EXPECT_EQ(h[0], FPadded("STOCHASTIC     ELEMENT fatigue check results", 44));
  EXPECT_EQ(h[2], FPadded("Priority.....: Worst Usage Factor", 44));
  EXPECT_EQ(h[3].substr(0, 39), "Usage factor : Between  0.20  and  0.80");
  EXPECT_EQ(h[4].substr(0, 33), "Design Fatigue Life: 20.0   Years");
  job.range.set("NONE");
  job.priority.set("WSS");
  // The second argument selects the wording for HOTSPOT instead of ELEMENT.
  h = SFPHDR(job, true);
  ASSERT_EQ(h.size(), 4u);
  EXPECT_EQ(h[0].substr(0, 32), "STOCHASTIC     HOTSPOT fatigue c");
  EXPECT_EQ(h[2], FPadded("Priority.....: Worst Sea State", 44));
}

}  // namespace
}  // namespace sf::test
