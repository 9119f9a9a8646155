// The capacity check of a running fatigue check and the utilisation print,
// with the space query of the directories replaced by a table.
#include "fatigue/hotspots/capacity.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"

namespace sf::test {
namespace {

// Total and used words of directories 1 to 5, as the test sets them.
std::array<std::array<int, 2>, 5>& Space() {
  // Shared by FakeSpace and the tests, which change it between two checks to imitate a growing
  // data base. It outlives each test, so SetUp fills it anew.
  static std::array<std::array<int, 2>, 5> s{};
  return s;
}

// Stands in for the space query. Directory 1 is at index 0 and only 1 to 5 have an entry, so
// another number would read outside the table. FREE is derived, so a test sets just total and
// used.
void FakeSpace(int dataset, int& total, int& used, int& free, int& status) {
  status = 0;
  const auto& d = Space()[static_cast<size_t>(dataset - 1)];
  total = d[0];
  used = d[1];
  free = total - used;
}

// An element run with saved results, 8 positions per element and 10 elements in the run, in
// directories with ample space. Each test tightens one directory at a time.
class Capacity : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{});
    SetSpaceQueryForTests(FakeSpace);
    Space() = {{{100000, 1000}, {100000, 2000}, {100000, 3000}, {100000, 4000}, {100000, 5000}}};
    RunParameters& p = RunPar();
    p.check_kind.set("ELEMENT ");
    p.run_name.set(Right("RUN1", 8));
    p.save_results = true;
    p.run_record_count = 2;
    // 0 stands for the first check, before any element is completed, when there is no earlier
    // element to measure growth by.
    p.check_object_index = 0;
    p.NPOS = 8;
    // The value the printed reports give as the number of elements in the run.
    DACHIC("ELEMENTS SO FAR", 10);
  }
  int Check(const std::string& mode) {
    // Starts at a value that none of the tests expects, so a mode that left the flag unset would
    // fail them.
    int flag = -7;
    SFCAPC(mode, flag);
    return flag;
  }
  std::vector<std::string> Lines() { return test_stub::CapturedLines(); }
};

TEST_F(Capacity, StopReportWhenTheNextElementDoesNotFitAndItsGoldenLines) {
  // First check: no growth; directory 2 needs 2 runs + 0 completed + 543
  // words, and a requirement equal to the free space is a shortage.
  EXPECT_EQ(Check("run"), 0);
  // Leaves 2545 - 2000 = 545 words free, exactly the 2 + 0 + 543 required, and so must stop.
  Space()[1][0] = 2000 + 545;
  EXPECT_EQ(Check("run"), 1);
  // With 3 elements completed directory 2 now needs 2 + 3 + 543 = 548 words, the number in the
  // report below.
  RunPar().check_object_index = 3;
  Space()[1][0] = 100000;
  Space()[2][1] += 400;  // directory 3 grew by 400 words with the last element
  // 3801 - 3400 = 401 words are free against 400 required: one word to spare is enough to go on.
  Space()[2][0] = 3400 + 401;
  Clear();
  EXPECT_EQ(Check("run"), 0) << Joined();
  // Growth counts from the previous check, not from the first: used goes from 3400 to 3800, so 400
  // words are required and not 800. The next line leaves exactly 400 free, which stops the run.
  Space()[2][1] += 400;
  Space()[2][0] = 3800 + 400;
  Clear();
  EXPECT_EQ(Check("run"), 1) << Joined();
  // Directories 1 and 4 did not grow between the checks and so require 0.
  const std::vector<std::string> expected = {"",
                                             "STOP OF EXECUTION !!!!   Run: RUN1",
                                             "==================================",
                                             "Capacity of the data base is too small for saving results of next",
                                             "element to be analysed. Reduce problem size and split the fatigue check",
                                             "into smaller runs.",
                                             "",
                                             "Utilization of database. Required saving space for Next Element:",
                                             std::string(64, '-'),
                                             "                Space       Space       Space       Space",
                                             "Directory   available        used        free    required",
                                             std::string(57, '-'),
                                             "       1:      100000        1000       99000           0",
                                             "       2:      100000        2000       98000         548",
                                             "       3:        4200        3800         400         400",
                                             "       4:      100000        4000       96000           0",
                                             "    5-10:      100000        5000       95000           0",
                                             "",
                                             "Number of elements completed:      3",
                                             "Number of elements in run   :     10"};
  EXPECT_EQ(Lines(), expected) << Joined();
}

TEST_F(Capacity, ResultDirectoriesScaleWithThePositionRatioRoundedUp) {
  struct Case {
    // The requirement is growth times next over previous positions, rounded up: 100 * 8 / 4 = 200,
    // 100 * 12 / 8 = 150, and 101 * 4 / 8 = 50.5 becomes 51.
    int previous, next, growth, required;
  } cases[] = {{4, 8, 100, 200}, {8, 12, 100, 150}, {8, 4, 101, 51}, {8, 8, 100, 100}};
  // The check of the next element after a first one of PREVIOUS positions
  // that made directory 4 grow by GROWTH, with FREE words left there.
  auto next = [this](const Case& c, int free) {
    RunParameters& p = RunPar();
    // Every call starts from the same figures and repeats the first check, so the growth of the
    // case before does not leak into this one.
    Space() = {{{100000, 1000}, {100000, 2000}, {100000, 3000}, {100000, 4000}, {100000, 5000}}};
    p.check_object_index = 0;
    p.NPOS = c.previous;
    EXPECT_EQ(Check("run"), 0);
    p.check_object_index = 1;
    p.NPOS = c.next;
    Space()[3][1] += c.growth;
    // Total is set after the growth was added to used, so that exactly FREE words remain.
    Space()[3][0] = Space()[3][1] + free;
    return Check("run");
  };
  for (const Case& c : cases) {
    // Both sides of the limit: free space equal to the requirement stops the run, and one word
    // more lets it go on.
    EXPECT_EQ(next(c, c.required), 1) << c.previous << " " << c.next;
    EXPECT_EQ(next(c, c.required + 1), 0) << c.previous << " " << c.next;
  }
}

TEST_F(Capacity, UtilisationAfterARunAndAfterADeletion) {
  RunPar().check_object_index = 7;
  WaveEnv().NDIR = 4;
  WaveEnv().NOMG = 12;
  WaveEnv().NSEA = 30;
  // 2000 of 8000 words used gives the 25.00% in the report.
  Space()[0] = {8000, 2000};
  EXPECT_EQ(Check("pos"), 0);
  const std::vector<std::string> pos = {"",
                                        "Utilization of database directories: Run RUN1",
                                        std::string(45, '-'),
                                        "            Total space       Space       Space   Percent",
                                        "Directory     available        used        free     usage",
                                        std::string(57, '-'),
                                        "       1:          8000        2000        6000    25.00%",
                                        "       2:        100000        2000       98000     2.00%",
                                        "       3:        100000        3000       97000     3.00%",
                                        "       4:        100000        4000       96000     4.00%",
                                        "    5-10:        100000        5000       95000     5.00%",
                                        "",
                                        "Number of elements completed:     7",
                                        "Number of elements in run   :    10",
                                        "Number of wave directions   :     4",
                                        "Number of wave frequencies  :    12",
                                        "Number of sea states        :    30"};
  EXPECT_EQ(Lines(), pos) << Joined();
  // The report also stores the number of completed elements, taken from the index of 7, in the run
  // parameters.
  EXPECT_EQ(RunPar().elements_so_far, 7);

  // A hotspot run counts its points in threes; a deletion names no run; a
  // run without saved results shows the first two directories only.
  RunPar().check_kind.set("HOTSPOT ");
  RunPar().save_results = false;
  Clear();
  EXPECT_EQ(Check("del"), 0);
  // No run name, no counts and no directories from 3 upwards, while the figures of the first two
  // are those of the report before.
  const std::vector<std::string> del = {"",
                                        "Utilization of database directories:",
                                        std::string(36, '-'),
                                        "            Total space       Space       Space   Percent",
                                        "Directory     available        used        free     usage",
                                        std::string(57, '-'),
                                        "       1:          8000        2000        6000    25.00%",
                                        "       2:        100000        2000       98000     2.00%"};
  EXPECT_EQ(Lines(), del) << Joined();
  RunPar().save_results = true;
  Clear();
  EXPECT_EQ(Check("pos"), 0);
  // The index is still 7, and 7 / 3 in whole numbers gives 2 completed hotspots.
  EXPECT_TRUE(Said("Number of hotspots completed:     2")) << Joined();
  EXPECT_TRUE(Said("Number of hotspots in run   :     0")) << Joined();
}

TEST_F(Capacity, OtherModesDoNothingAndTheDirectoryIsRestored) {
  // Taken before any check, so the comparison at the end covers the modes that do nothing as well
  // as the real one.
  const int before = CurrentDataSet();
  EXPECT_EQ(Check("xyz"), 0);
  // Modes are told apart by case: "RUN" does nothing, while "run" is the check. Both idle modes
  // still set the flag to 0 and print no line.
  EXPECT_EQ(Check("RUN"), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Check("run"), 0);
  EXPECT_EQ(CurrentDataSet(), before);
}

}  // namespace
}  // namespace sf::test
