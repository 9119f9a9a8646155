// The progress report of element runs, on a fake CPU clock.
#include "fatigue/reports/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/reports/reports_internal.h"
#include "testing/message_capture.h"

namespace sf::test {
namespace {

// Seconds of CPU time used so far. Only the loop in Run advances it, so every time in the expected
// texts can be worked out by hand.
float g_cpu = 0;  // the fake CPU clock

// Mode 0 stores the present time in the caller's variables; another mode turns the stored c into
// the time since then, so the caller must pass back the same c. A start at 60 read at 120 gives
// 60. The other two times stay 0.
void FakeClock(float& w, float& c, float& s, int mode) {
  if (mode == 0) {
    w = 0;
    c = g_cpu;
    s = 0;
  } else {
    w = 0;
    c = g_cpu - c;
    s = 0;
  }
}

class Progress : public ::testing::Test {
 protected:
  // Also called by hand between the cases of a test, so it has to bring back every state a loop
  // leaves behind: run parameters, progress state, captured lines and the clock.
  void SetUp() override {
    ResetRunParametersForTests();
    ResetProgressForTests();
    test_stub::ClearCaptured();
    SetProgressClockForTests(FakeClock);
    g_cpu = 0;
  }
  void TearDown() override {
    ResetProgressForTests();
    ResetRunParametersForTests();
  }
  // Runs a loop of TOTAL elements in PHASE; element i costs SLOW seconds
  // from FROM on, 1.5 before. The report lines delivered, and the counts
  // at which a message came.
  struct Loop {
    std::vector<std::string> lines;
    std::vector<int> reports;
  };
  // The default FROM lies beyond every total used here, so SLOW then has no effect.
  static Loop Run(const std::string& phase, int total, int from = 1 << 30, float slow = 1.5f) {
    RunPar().run_phase.set(phase);
    Loop out;
    for (int i = 1; i <= total; ++i) {
      // The clock moves before the report call, so a report at element i includes the cost of i:
      // 15 elements give 22.5 seconds.
      g_cpu += i >= from ? slow : 1.5f;
      const size_t before = test_stub::CapturedLines().size();
      SFPROG(7, i, total);
      // Growth of the captured lines marks a report. The header lines come in the same call as the
      // first report, so they add no count of their own.
      if (test_stub::CapturedLines().size() != before) out.reports.push_back(i);
    }
    out.lines = test_stub::CapturedLines();
    return out;
  }
};

// Report k of n falls at k * total / n rounded to the nearest element: 12345 elements in 100
// reports step by 123.45, giving 123, 247 and 370. The estimate scales by elements, not reports:
// 184.5 s for 123 elements gives 18517.5 s, or 05:08:37.5.
TEST_F(Progress, ReportPointsHeadersAndTimes) {
  struct Case {
    std::string phase;
    int total;
    int reports;
    std::vector<int> first_points;
    std::vector<std::string> head;  // the first lines delivered
    std::string last;               // the last report line
  };
  // The dashed line grows by two for each further digit of the total: 52 for 15, 54 for 300, 56
  // for 1000, 58 for 12345.
  const std::string dash52(52, '-');
  const Case cases[] = {
      {"ANA",
       15,
       1,
       {15},
       {"", "Fatigue analysis process:", std::string(25, '-'),
        "                   CPU time measurements (hours:min:sec)",
        "Elements:          Increment/  Estimate  /  Accumlated", "Done/ All          Done     /  All       /  Run",
        dash52, "  15/ 15 (100%)   0:00:22.5/  00:00:22.5/  00:00:22.5"},
       "  15/ 15 (100%)   0:00:22.5/  00:00:22.5/  00:00:22.5"},
      {"ANA",
       1000,
       25,
       {40, 80, 120},
       {"", "Fatigue analysis process:", std::string(25, '-'),
        "                   CPU time measurements (hours:min:sec)",
        "Elements:          Increment/  Estimate  /  Accumlated", "Done/ All          Done     /  All       /  Run",
        std::string(56, '-'), "  40/ 1000 (  4%)   0:01:00.0/  00:25:00.0/  00:01:00.0"},
       "1000/ 1000 (100%)   0:01:00.0/  00:25:00.0/  00:25:00.0"},
      {"ANA",
       12345,
       100,
       {123, 247, 370},
       {"", "Fatigue analysis process:", std::string(25, '-'),
        "                     CPU time measurements (hours:min:sec)",
        " Elements:           Increment/  Estimate  /  Accumlated", " Done/ All           Done     /  All       /  Run",
        std::string(58, '-'), "  123/ 12345 (  1%)   0:03:04.5/  05:08:37.5/  00:03:04.5"},
       "12345/ 12345 (100%)   0:03:04.5/  05:08:37.5/  05:08:37.5"},
      // Slower elements from 151 on: the estimate scales the mean up to
      // report 3 and adds the remaining increments at the mean of the last
      // four from report 4 on.
      {"POS",
       300,
       4,
       {75, 150, 225, 300},
       {"", "Printing case 7 to the VTF file:", std::string(32, '-'),
        "                   CPU time measurements (hours:min:sec)",
        "Elements:          Increment/  Estimate  /  Accumlated", "Done/ All          Done     /  All       /  Run",
        std::string(54, '-'), "  75/ 300 ( 25%)   0:01:52.5/  00:07:30.0/  00:01:52.5",
        " 150/ 300 ( 50%)   0:01:52.5/  00:07:30.0/  00:03:45.0",
        " 225/ 300 ( 75%)   0:03:45.0/  00:10:00.0/  00:07:30.0"},
       " 300/ 300 (100%)   0:03:45.0/  00:11:15.0/  00:11:15.0"},
  };
  for (const Case& c : cases) {
    // Without this, the clock and lines of the previous case would run on into this one.
    SetUp();
    const Loop loop = c.phase == "POS" ? Run(c.phase, c.total, 151, 3.0f) : Run(c.phase, c.total);
    EXPECT_EQ(static_cast<int>(loop.reports.size()), c.reports) << c.total;
    // Stops the test before the loop below could index past the end.
    ASSERT_GE(loop.reports.size(), c.first_points.size());
    for (size_t i = 0; i < c.first_points.size(); ++i) EXPECT_EQ(loop.reports[i], c.first_points[i]) << c.total;
    EXPECT_EQ(loop.reports.back(), c.total);
    ASSERT_GE(loop.lines.size(), c.head.size());
    for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(loop.lines[i], c.head[i]) << c.total << " line " << i;
    EXPECT_EQ(loop.lines.back(), c.last) << c.total;
  }
}

TEST_F(Progress, TimeTexts) {
  struct Case {
    float seconds;
    const char* increment;
    const char* total;
  };
  // Times round to tenths before they are split, so 59.96 s carries into a full minute. Hours too
  // long for their field keep their leading digits: 123 hours shows 12 as an increment, 1234 hours
  // shows 123 as a total.
  const Case cases[] = {
      {3725.04f, " 1:02:05.0", " 01:02:05.0"},      {5 * 3600 + 7 * 60 + 3.2f, " 5:07:03.2", " 05:07:03.2"},
      {0.04f, " 0:00:00.0", " 00:00:00.0"},         {59.96f, " 0:01:00.0", " 00:01:00.0"},
      {123 * 3600.0f, "12:00:00.0", "123:00:00.0"}, {1234 * 3600.0f, "12:00:00.0", "123:00:00.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressIncrement(c.seconds), c.increment) << c.seconds;
    EXPECT_EQ(ProgressTotal(c.seconds), c.total) << c.seconds;
  }
}

}  // namespace
}  // namespace sf::test
