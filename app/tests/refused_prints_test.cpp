// A print to a file that it would make anew (NEW), refused by its own
// checks: the file a print before it wrote stays as it was, byte for byte,
// and no backup of it is made; the next print goes on from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/tests/command_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The example's run R1 (without long-term statistics, its elements) and
// H1 (its hotspot), then run R2 with the long-term statistics of Sp1 and
// Sxx and a dump defined; made once.
class RefusedPrints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new vtest::TempDir("refused_prints");
    const std::string setup = ExampleFolder(Base(), Example::kFatigue) +
                              "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
                              "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n"
                              "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n"
                              "SELECT ELEMENTS ONLY ALL\n"
                              "RUN FATIGUE-CHECK R2 'lt' ELEMENT-FATIGUE-CHECK YES\n";
    const RunResult made = RunIn(Base(), Example::kFatigue, "New", "setup.txt", setup);
    ASSERT_EQ(made.code, 0) << made.out;
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  static fs::path Base() { return base_->path() / "base"; }
  static vtest::TempDir* base_;
  vtest::TempDir dir_{"refused_print"};
};
vtest::TempDir* RefusedPrints::base_ = nullptr;

TEST_F(RefusedPrints, LeaveTheFileTheyWouldHaveReplacedAsItWas) {
  const std::string lt = "PRINT LONG-TERM-RESPONSE 'LT' ";
  const std::string levels = " ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL ";
  const std::string vtf = "PRINT FATIGUE-RESULTS-VTF-FILE ";
  const struct {
    const char* what;
    const char* file;
    std::string print;    // writes FILE
    std::string refused;  // the print refused, FILE as its file (NEW)
    int code;             // the status of the refusal
    const char* said;
    std::string next;  // the print after it, which goes on from FILE
  } cases[] = {
      {"the long-term response of a run without the long-term option", "LT.lis",
       lt + "NEW R2" + levels + "SXX ( 'Max Stress' 'Stress Amplitude' )\n",
       lt + "NEW R1" + levels + "SP1 ( 'Max Stress' 'Stress Amplitude' )\n", 2,
       "Long term fatigue option is turned off for run", lt + "OLD R2" + levels + "SP1 'Max Stress'\n"},
      {"the dump of an element the model lacks", "DMPDmp.lis", "PRINT FATIGUE-RESULTS-DUMP R2 ELEMENT DEFAULT\n",
       "PRINT FATIGUE-RESULTS-DUMP R2 ELEMENT 9\n", 2, "9 does not exist", ""},
      // The run's components are those its command takes: a run without
      // any has nothing to offer, and the command is refused there.
      {"a long-term VTF file of a run without the long-term option", "V.vtf",
       vtf + "R2 V NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SXX 'Max Stress'\n",
       vtf + "R1 V NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SP1 'Max Stress'\n", 2,
       "Stress component: Cannot match: SP1", ""},
  };
  const fs::path d = dir_.path();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* f : {"EXAMPLE.KIN", "FATIGUE.MOD"}) fs::copy_file(Base() / f, d / f);
    const RunResult printed = RunIn(d, Example::kFatigue, "Old", "print.txt", c.print);
    ASSERT_EQ(printed.code, 0) << printed.out;
    const std::string before = vtest::ReadWholeFile((d / c.file).string());
    ASSERT_GT(before.size(), 100u) << printed.out;

    const RunResult refused = RunIn(d, Example::kFatigue, "Old", "refused.txt", c.refused + c.next);
    EXPECT_EQ(refused.code, c.code) << refused.out;
    EXPECT_NE(refused.out.find(c.said), std::string::npos) << refused.out;
    const std::string after = vtest::ReadWholeFile((d / c.file).string());
    if (c.next.empty()) {
      EXPECT_TRUE(after == before) << after.size() << " bytes, were " << before.size();
    } else {
      EXPECT_EQ(after.substr(0, before.size()), before) << refused.out;
      EXPECT_GT(after.size(), before.size()) << refused.out;
    }
    EXPECT_FALSE(fs::exists(d / (std::string(c.file) + ".bak")));
  }
}

}  // namespace
