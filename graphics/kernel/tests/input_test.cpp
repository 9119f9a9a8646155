// Locator and hit input, device windows and the device data inquiry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;
using gktest::TestAnswers;
using Lines = std::vector<std::string>;

class InputTest : public gktest::KernelTest {};

TEST_F(InputTest, LocatorRequest) {
  Open();
  float x = -1, y = -1;
  size_t from = Listing().size();
  REQLOC(201, x, y);
  EXPECT_EQ(Since(from), (Lines{"control 70/5: 1 code 513", "control 72/5: tool 513 0 2", "control 67/0"}));
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FLOAT_EQ(y, 0.75f);
  // With no locator fired the request returns normally and x keeps the -1 set before the call.
  TestAnswers().locator_index = -1;  // nothing fired
  x = y = -1;
  REQLOC(201, x, y);
  EXPECT_FLOAT_EQ(x, -1);
  TestAnswers().locator_index = 0;  // no tool active
  EXPECT_EQ(FatalCode([&] { REQLOC(201, x, y); }), 403);
  // A fatal error closes the device, so it is opened again before the next check.
  Open();
  EXPECT_EQ(FatalCode([&] { REQLOC(300, x, y); }), 113);  // not a locator
}

TEST_F(InputTest, ToolNamesItsDevice) {
  // A second device type gets the same recording driver, so that the current device and the one
  // the tool names can differ.
  gk::BindDriver(gk::TablePosition(3), gktest::RecordingEntry);
  Open();
  NITDEV(3);  // the current device
  float x = 0, y = 0;
  const size_t from = Listing().size();
  // The device number travels in the tool number above a factor of 1024: 2 * 1024 + 201 asks
  // device 2 with the same code as plain 201. Device 3 must be current again afterwards.
  REQLOC(2 * 1024 + 201, x, y);  // asks device 2
  EXPECT_EQ(Since(from).front(), "control 70/5: 1 code 513");
  EXPECT_EQ(gk::K().cur_type, 3);
}

TEST_F(InputTest, HitSample) {
  Open();
  const int names[10] = {7, 11, 12, 13, 14};
  std::copy(names, names + 10, TestAnswers().hits);
  int hits[10] = {};
  int n = -1;
  const size_t from = Listing().size();
  // Five names are on offer but the caller has room for three: n becomes 3 and hits[3] keeps its
  // zero.
  SMPHIT(3, 3, hits, n);
  EXPECT_EQ(Since(from),
            (Lines{"control 73/5: tool 3 1 0 first -2", "control 67/0", "control 72/5: tool 3 10 4", "control 67/0"}));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::vector<int>(hits, hits + 4), (std::vector<int>{7, 11, 12, 0}));
  // A zero in the first element means that nothing was hit.
  TestAnswers().hits[0] = 0;
  SMPHIT(3, 10, hits, n);
  EXPECT_EQ(n, 0);
  // The device cannot tell: picture storage resolves the hit (nothing stored).
  TestAnswers().hits[0] = -1;
  SMPHIT(3, 10, hits, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(FatalCode([&] { SMPHIT(3, 11, hits, n); }), 113);
}

TEST_F(InputTest, DeviceWindows) {
  Open();
  SELDWI(4);
  EXPECT_EQ(Since(Listing().size() - 2), (Lines{"order 2/3 4", "control 67/1"}));
  EXPECT_EQ(gk::K().slots[0].window, 4);
  std::vector<int> errors;
  // The handler captures nothing, so it reaches the local error list through this static pointer.
  static std::vector<int>* sink = nullptr;
  sink = &errors;
  gk::SetErrorReport([](int record[7]) {
    // Packs error number and severity into one value, 1003 being error 100 with severity 3.
    // Lowering the severity to 2 lets the call return instead of stopping.
    sink->push_back(record[0] * 10 + record[3]);
    record[3] = 2;
  });
  TestAnswers().status = 1003;  // the driver refuses the window
  SELDWI(5);
  EXPECT_EQ(errors, std::vector<int>{1003});
  // A refused window must not be recorded: the slot still holds 4.
  EXPECT_EQ(gk::K().slots[0].window, 4);
}

TEST_F(InputTest, DeviceData) {
  Open();
  TestAnswers().pixel_x = 0.002f;
  TestAnswers().pixel_y = 1.0f;  // no height of its own: the width stands in
  int iv[2];
  float rv[7];
  DATDEV(iv, 2, rv, 7);
  EXPECT_FLOAT_EQ(rv[0], 1);
  EXPECT_FLOAT_EQ(rv[4], 0.002f);
  EXPECT_FLOAT_EQ(rv[6], 0.002f);
  EXPECT_EQ(iv[0], 0);
  // A count of 81 is beyond the accepted range and stops with error 11, severity 3.
  EXPECT_EQ(FatalCode([&] { DATDEV(iv, 81, rv, 7); }), 113);
}

}  // namespace
